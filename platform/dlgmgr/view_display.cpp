// The display-window record and the instance display updates that the view
// family makes around a change of views.
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using dlgmgr_state::state;

extern "C" {

int32_t DLM_disp_window(int32_t code, int32_t* record) {
  if (!record || code != 2) return 1;
  record[0] = 1;  // the one drawing window
  record[1] = state().window_refresh;
  record[2] = 0;
  record[3] = 0;
  return 0;
}

int32_t DLM_disp_state(double* record) {
  if (!record) return 1;
  for (int i = 0; i < 48; ++i) record[i] = 0.0;
  return 0;
}

int32_t DLM_disp_instupd(void) {
  ++state().instance_updates;
  return 0;
}

}  // extern "C"

namespace dlgmgr_host {

void set_window_refresh(int32_t word) { state().window_refresh = word; }
int32_t instance_updates() { return state().instance_updates; }

}  // namespace dlgmgr_host
