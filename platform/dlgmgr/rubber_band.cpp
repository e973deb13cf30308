// The rubber band: a figure the display draws from an anchor to the cursor
// while the operator moves it, up to the next attention.  The scripted
// operator has no cursor to follow, so the band goes into the transcript.
#include <string>

#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

extern "C" int32_t DLM_smart_rbstd(int32_t mode, const double* anchor) {
  if ((mode != 1 && mode != 2) || !anchor) return 1;
  dlgmgr_state::record("rubber band " + std::to_string(mode) + " " + dlgmgr_state::fmt_double(anchor[0]) + " " +
                       dlgmgr_state::fmt_double(anchor[1]));
  return 0;
}
