// Window stacking and the saved states of the dialog manager.
#include <string>

#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using namespace dlgmgr_state;

extern "C" {

// Window 1 is the base and needs no lookup; any other lower window must have been made. The order
// itself goes only into the transcript.
int32_t DLM_pop_StackWindow(int32_t w, int32_t over) {
  State& s = state();
  if (over != 1) {
    auto it = s.windows.find(over);
    if (it == s.windows.end() || !it->second.made) return 1;
  }
  record("window stack " + std::to_string(w) + " on " + (over == 1 ? std::string("base") : std::to_string(over)));
  return 0;
}

// Saved states form a stack, so saves may be nested.
int32_t DLM_ulib_SaveState(void) {
  State& s = state();
  s.saved_states.push_back({s.menu_blocks, s.msg_blocks, s.text_blocks, s.draw_window, s.draw_object});
  record("state save");
  return 0;
}

// Returns 1 and changes nothing when no state is saved.
int32_t DLM_ulib_RestoreState(void) {
  State& s = state();
  if (s.saved_states.empty()) return 1;
  const State::SavedState& saved = s.saved_states.back();
  s.menu_blocks = saved.menu_blocks;
  s.msg_blocks = saved.msg_blocks;
  s.text_blocks = saved.text_blocks;
  s.draw_window = saved.draw_window, s.draw_object = saved.draw_object;
  // Passes the restored drawing target on to coreutil, which is told of it separately.
  coreutil_host::set_draw_target(s.draw_window, s.draw_object);
  // Must come after the copying, as saved refers to the entry removed here.
  s.saved_states.pop_back();
  record("state restore");
  return 0;
}

}  // extern "C"
