// The marks a command gives the model database at the end of each of its
// passes and when it is left for a menu pick.  The model keeps nothing for
// them: the stand-in answers 0.
#include "platform/coreutil/coreutil.h"

extern "C" {

int32_t C_mgoper_psend(void) { return 0; }
int32_t C_mgoper_cmdext(void) { return 0; }

}  // extern "C"
