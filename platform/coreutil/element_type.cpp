// Changing an element's type word in its header record.
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

extern "C" {

int32_t C_mgrpl_chggt(const ElemPtr* element, int32_t type) {
  int32_t* h = element ? cu::hdr(*element) : nullptr;
  if (!h || type <= 0) return 1;
  cu::touch(*element);
  h = cu::hdr(*element);
  h[cu::kHType] = type;
  return 0;
}

}  // extern "C"
