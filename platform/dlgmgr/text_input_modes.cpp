// The text input's actual mode and its menu callbacks.
#include <string>

#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

extern "C" {

int32_t DLM_tin_getmode_actual() { return dlgmgr_state::state().tin_mode; }

int32_t DLM_tin_menucb_enable(int32_t on) {
  dlgmgr_state::record("tin menucb " + std::to_string(on ? 1 : 0));
  return 0;
}

}  // extern "C"
