// The delete mark of an element: set on a part that a placement step has
// dropped and will erase when it ends.
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

extern "C" {

int32_t C_merpl_setdelb(int32_t flag, const ElemPtr* element) { return cu::set_flag(element, cu::kFDelete, flag); }
int32_t C_mgqry_getdelb(const ElemPtr* element) { return cu::get_flag(element, cu::kFDelete); }

}  // extern "C"
