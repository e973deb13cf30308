// Block 4's conversion, a least body until its command lands: the
// attention (a menu pick or the end) goes into the end word.
#include "draftfn/frame/family_loops.h"

namespace {

void curve_least(int32_t* end) { *end = draftfn_frame::least_wait(); }

}  // namespace

extern "C" {

void C_fkcv_convert(int32_t* end) { curve_least(end); }

}  // extern "C"
