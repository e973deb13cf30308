// Block 3's ellipse sub-commands, least bodies until their commands land:
// 0 after a menu pick, 1 at the end.
#include "draftfn/frame/family_loops.h"

namespace {

int32_t circle_least() { return draftfn_frame::least_wait() == DLM_ATTN_END ? 1 : 0; }

}  // namespace

extern "C" {

int32_t C_fkci_ellpic(void) { return circle_least(); }

}  // extern "C"
