// The parts command's menu updates as the model sees them before the
// command layer defines them: they change no menu.  The command layer
// replaces this file.
#include "partsfn/model/upper_calls.h"

extern "C" {

int32_t C_parts_dsblmenu(int32_t) { return 0; }
int32_t C_parts_chngmenu(int32_t) { return 0; }

}  // extern "C"
