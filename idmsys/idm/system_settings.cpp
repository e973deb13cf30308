// Server mode and system mask.
#include "idmsys/idm/system_settings.h"

#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"

namespace {

unsigned char g_mask[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

extern "C" {

int IDM_idm_system_getservermode(void) {
  // The drawing-file client answers the stand-alone flag; its result code
  // carries nothing.
  int standalone = 0;
  C_dwg_ChkStandAlone(&standalone);
  return standalone ? 0 : 1;
}

int IDM_idm_system_qvsocket(int mode) {
  if (mode == 1) {
    if (C_dwg_socket(1) != 0) return 0;
    C_dwg_iofast(2, -1, 0);
    return 1;
  }
  if (idm_socket_disconnect_all() != 1) return 0;
  C_dwg_iofast(1, -1, 0);
  if (C_dwg_socket(2) == 0) return 1;
  C_dwg_iofast(2, -1, 0);
  return 0;
}

int IDM_idm_system_setmask(const void* mask) {
  if (mask) std::memcpy(g_mask, mask, sizeof g_mask);
  return 1;
}

int IDM_idm_system_getmask(void* mask) {
  if (mask) std::memcpy(mask, g_mask, sizeof g_mask);
  return 1;
}

}  // extern "C"
