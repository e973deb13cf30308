// The rubber band: a figure the display draws from an anchor to the cursor
// while the operator moves it, up to the next attention.  The scripted
// operator has no cursor to follow, so the band goes into the transcript.
// The drag: where the operator dragged the cursor (a script's drag line).
#include <string>

#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

extern "C" int32_t DLM_smart_rbstd(int32_t mode, const double* anchor) {
  if ((mode != 1 && mode != 2) || !anchor) return 1;
  dlgmgr_state::record("rubber band " + std::to_string(mode) + " " + dlgmgr_state::fmt_double(anchor[0]) + " " +
                       dlgmgr_state::fmt_double(anchor[1]));
  return 0;
}

extern "C" int32_t DLM_attn_drag(double* from, double* to) {
  dlgmgr_state::take_cursor_lines();
  dlgmgr_state::State& s = dlgmgr_state::state();
  if (!s.has_drag || !from || !to) return 1;
  from[0] = s.drag[0], from[1] = s.drag[1];
  to[0] = s.drag[2], to[1] = s.drag[3];
  s.has_drag = false;
  return 0;
}
