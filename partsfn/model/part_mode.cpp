// Part mode, as far as it is built: no part can be made active yet.
#include "partsfn/model/part_mode.h"

#include "partsfn/model/part_model.h"

extern "C" {

int32_t C_parts_stactive(int32_t, const ElemPtr*) { return PARTS_BAD_POINTER; }

}  // extern "C"
