// The main window's model information: the drawing it shows, saved while
// a pop-up drawing area is drawn and put back afterwards.  The main window
// is not drawn again when it is put back, so only the record notes it.
#include <string>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

extern "C" {

int32_t DWM_mwh_QueryModelInfo(int32_t* info) {
  if (!info) return 1;
  info[0] = MD.current_instance;
  info[1] = MD.active_instance;
  info[2] = info[3] = 0;
  dlgmgr_state::record("mwh query " + std::to_string(info[0]) + "/" + std::to_string(info[1]));
  return 0;
}

int32_t DWM_mwh_SetNoExpose(const int32_t* info) {
  if (!info) return 1;
  if (info[0] != 0 && info[0] != MD.current_instance) C_mltmi_micrnt(info[0]);
  dlgmgr_state::record("mwh noexpose " + std::to_string(info[0]) + "/" + std::to_string(info[1]));
  return 0;
}

}  // extern "C"
