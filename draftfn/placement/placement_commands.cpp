// Block 1's sub-commands, least bodies until their commands land: a menu
// pick goes on with the family, the end leaves it.
#include "draftfn/frame/family_loops.h"
#include "draftfn/placement/placement_points.h"

namespace {

int32_t placement_least() { return draftfn_frame::least_wait() == DLM_ATTN_END ? 1 : 0; }

}  // namespace

extern "C" {

// Item 1 puts the store template back to a point on entry.
int32_t C_fkap_pntcmd(void) {
  fkap::reset_template();
  return placement_least();
}
int32_t C_fkap_plcpath(void) { return placement_least(); }
int32_t C_fkap_chrpnt(void) { return placement_least(); }
int32_t C_fkap_ltcset(void) { return placement_least(); }

}  // extern "C"
