// The busy indicator and the part-id status lines as the model sees them
// before the command and display layers define them: nothing is shown.
// Those layers replace this file.
#include "partsfn/model/upper_calls.h"

extern "C" {

int32_t C_parts_busycurs(int32_t, int32_t, int32_t) { return 0; }
void C_parts_msgactid(int32_t, const ElemPtr*) {}
void C_parts_msgid3(int32_t, const ElemPtr*) {}

}  // extern "C"
