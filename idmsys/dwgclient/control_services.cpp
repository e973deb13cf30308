// The CTL family: connection, versions, server type, sort mode and client
// id of the transport, with the start of the transport and the
// stand-alone query.
#include "idmsys/dwgclient/dll_stubs.h"
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"

// Asks the transport for one of its settings; `size` travels as 16 bits.
int dwg_tp_ctl13(DwgText host, DwgText name, int size, char* buffer) {
  DWG_TP_FORWARD(CTL13, host, name, static_cast<int16_t>(size), buffer);
}

int dwg_tp_ctl14(DwgText host, int value) { DWG_TP_FORWARD(CTL14, host, value); }

extern "C" {

int C_dwg_socket(int mode) {
  if (dwgtp::connected() || mode != 1) return DWG_OK;
  int code = dwg_tp_load();
  if (code != 0) return code;
  dwg_tp_dll33();
  if (dwg_tp_dll16() != 0) return DWG_ERR_SOCKET;
  dwgtp::set_connected();
  return DWG_OK;
}

int C_dwg_ChkStandAlone(int* flag) {
  if (!flag) return DWG_OK;
  *flag = 0;
  char answer[8] = {};
  if (dwg_tp_ctl13(nullptr, "QVSTANDALONE", 7, answer) == DWG_OK &&
      (answer[0] == 'Y' || answer[0] == 'y'))
    *flag = 1;
  return DWG_OK;
}

int C_dwg_cltver(DwgText host, int major, int minor) { DWG_TP_FORWARD(CTL01, host, major, minor); }

int C_dwg_dwgver(DwgText host, int option, const int* pair1, const int* pair2) {
  // The first two integers of each pair go to the transport as 16-bit
  // cells; nothing comes back.  A missing pair reads as zeros.
  int16_t c1[2] = {0, 0}, c2[2] = {0, 0};
  if (pair1) c1[0] = static_cast<int16_t>(pair1[0]), c1[1] = static_cast<int16_t>(pair1[1]);
  if (pair2) c2[0] = static_cast<int16_t>(pair2[0]), c2[1] = static_cast<int16_t>(pair2[1]);
  DWG_TP_FORWARD(CTL02, host, option, c1, c2);
}

int C_dwg_socketct(DwgText host) { DWG_TP_FORWARD(CTL03, host); }

int C_dwg_getsvtp(DwgText host) { DWG_TP_FORWARD(CTL04, host); }

int C_dwg_getsvtp2(DwgText host, int* type, int* major, int* minor) {
  if (!type || !major || !minor) return DWG_ERR_MISSING;
  int16_t c_type = 0, c_major = 0, c_minor = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_CTL05)>(dwgtp::kCTL05);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, &c_type, &c_major, &c_minor));
  *type = c_type;
  *major = c_major;
  *minor = c_minor;
  return r;
}

int C_dwg_idset(DwgText host, int word0, int word1, int word2) {
  DWG_TP_FORWARD(CTL06, host, word0, word1, word2);
}

int C_dwg_apiver(int* major, int* minor) {
  if (!major || !minor) return DWG_ERR_MISSING;
  int16_t c_major = 0, c_minor = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_CTL07)>(dwgtp::kCTL07);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(&c_major, &c_minor));
  *major = c_major;
  *minor = c_minor;
  return r;
}

int C_dwg_srtmod(DwgText host, DwgText dir, DwgText group, DwgText user, void* block1,
                 void* block2, void* block3) {
  DWG_TP_FORWARD(CTL08, host, dir, group, user, block1, block2, block3);
}

int C_dwg_iofast(int mode, int a, int b) { DWG_TP_FORWARD(CTL09, mode, a, b); }

int C_dwg_idchg_r(DwgText host, DwgText id) { DWG_TP_FORWARD(CTL10, host, id); }

int C_dwg_sctlmd(DwgText host, char* record) { DWG_TP_FORWARD(CTL11, host, record); }

int C_dwg_v4dwgbgn(DwgText host) { DWG_TP_FORWARD(CTL12A, host); }

int C_dwg_v4dwgend(DwgText host) { DWG_TP_FORWARD(CTL12B, host); }

}  // extern "C"
