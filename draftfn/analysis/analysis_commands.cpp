// Block 16's sub-commands, least bodies until their commands land: the
// next attention result (a menu pick or the end).
#include "draftfn/frame/family_loops.h"

extern "C" {

int32_t C_fkan_identify(void) { return draftfn_frame::least_wait(); }

}  // extern "C"
