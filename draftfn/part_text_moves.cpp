// What the parts module asks of the drafting texts when it moves a part's
// members: whether a moved text must be laid out again.
#include "common/drafting_services.h"
#include "platform/coreutil/coreutil.h"

extern "C" {

int32_t C_fkgp1_stcabort(const ElemPtr* element, int32_t type) {
  constexpr int32_t kTextType = 1000;
  return type == kTextType && element && C_mgqry_getgt(element) == kTextType ? 0 : 1;
}

}  // extern "C"
