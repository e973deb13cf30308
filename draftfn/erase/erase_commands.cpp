// Block 19, group 3 item 5, a least body until its command lands:
// the attention (a menu pick or the end) goes into the end word.
#include "draftfn/erase/erase_commands.h"
#include "draftfn/frame/family_loops.h"

void fkcm_fence(int32_t* end) { *end = draftfn_frame::least_wait(); }
