// Block 2's sub-commands still to come, least bodies: 0 after a menu
// pick, 1 at the end.
#include "draftfn/frame/family_loops.h"

namespace {

int32_t line_least() { return draftfn_frame::least_wait() == DLM_ATTN_END ? 1 : 0; }

}  // namespace

extern "C" {

int32_t C_fklc_polygon(void) { return line_least(); }

}  // extern "C"
