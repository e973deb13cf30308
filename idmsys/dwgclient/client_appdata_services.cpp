// The APLC family: application data of drawing files in operating-system
// directories.  Streams opened here are read, moved and closed through
// the APL procedures.
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"

extern "C" {

// Works as C_apl_getnum does, with a directory and a file name in place of the volume directory,
// group, user and drawing name.
int C_apl_c_getnum(DwgText host, DwgText dir, DwgText file, int* number) {
  if (!number) return DWG_ERR_MISSING;
  // The cell must stay 16 bits wide to match what _C_APLC01 writes; the assignment below then
  // widens it with its sign.
  int16_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_APLC01)>(dwgtp::kAPLC01);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, file, &cell));
  *number = cell;
  return r;
}

int C_apl_c_getlen(DwgText host, DwgText dir, DwgText file, int id, int* length) {
  DWG_TP_FORWARD(APLC02, host, dir, file, id, length);
}

int C_apl_c_getida(DwgText host, DwgText dir, DwgText file, void* ids) {
  DWG_TP_FORWARD(APLC03, host, dir, file, ids);
}

int C_apl_c_getadt(DwgText host, DwgText dir, DwgText file, int id, int offset, int length,
                   void* buffer, int* count) {
  DWG_TP_FORWARD(APLC04, host, dir, file, id, offset, length, buffer, count);
}

int C_apl_c_putadt(DwgText host, DwgText dir, DwgText file, int id, int length,
                   const void* buffer, int mode) {
  DWG_TP_FORWARD(APLC05, host, dir, file, id, length, buffer, mode);
}

int C_apl_c_deladt(DwgText host, DwgText dir, DwgText file, int id) {
  DWG_TP_FORWARD(APLC06, host, dir, file, id);
}

int C_apl_c_getcmi(DwgText host, DwgText dir, DwgText file, int item, void* info) {
  DWG_TP_FORWARD(APLC07, host, dir, file, item, info);
}

// Only the opening differs from the server-volume family, because only here is the drawing named.
// The number put in *stream is afterwards used without host, directory or file.
int C_apl_c_opnapd(DwgText host, DwgText dir, DwgText file, int record_id, int a, int b, int c,
                   int* stream) {
  // Without a place for the stream number nothing is opened, since the caller would have no number
  // to close it with.
  if (!stream) return DWG_ERR_MISSING;
  int16_t cell = 0;
  auto* fn = dwgtp::bind_as<decltype(_C_APLC08)>(dwgtp::kAPLC08);
  if (!fn) return DWG_ERR_MISSING;
  int r = dwgtp::widen16(fn(host, dir, file, record_id, a, b, c, &cell));
  *stream = cell;
  return r;
}

// Binds through APL09, so the count is a 32-bit cell and a null count is refused before the read.
int C_apl_c_redapd(int stream, void* buffer, int length, int* count) {
  return C_apl_redapd(stream, buffer, length, count);
}

int C_apl_c_wrtapd(int stream, const void* buffer, int length) {
  return C_apl_wrtapd(stream, buffer, length);
}

// The new position arrives by way of stream_call, which also writes *position when the seek
// reports an error.
int C_apl_c_sekapd(int stream, int origin, int offset, int* position) {
  return C_apl_sekapd(stream, origin, offset, position);
}

// The null test on status in C_apl_clsapd holds here too: without a status pointer the stream is
// not closed.
int C_apl_c_clsapd(int stream, int* status) { return C_apl_clsapd(stream, status); }

}  // extern "C"
