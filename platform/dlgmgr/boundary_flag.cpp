// The window manager's boundary flag: on while a command takes boundary
// input, so that picks are taken as boundary pieces.
#include "platform/dlgmgr/dlgmgr.h"

namespace {
int32_t g_boundary_flag = 0;
}  // namespace

extern "C" {

int32_t DWM_mwh_SetBoundaryFlag(int32_t on) {
  g_boundary_flag = on != 0 ? 1 : 0;
  return 0;
}

int32_t DWM_mwh_GetBoundaryFlag() { return g_boundary_flag; }

}  // extern "C"
