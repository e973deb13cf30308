// Editing operations 1 and 2 of the curve editing command, least bodies
// until they land: the attention (a menu pick or the end) is answered.
#include "draftfn/curves/curve_routines.h"
#include "draftfn/frame/family_loops.h"

extern "C" {

int32_t fkcv_endtan(ElemPtr*, int32_t* attention) {
  *attention = draftfn_frame::least_wait();
  return 0;
}

int32_t fkcv_insert(ElemPtr*, int32_t*, int32_t* attention) {
  *attention = draftfn_frame::least_wait();
  return 0;
}

}  // extern "C"
