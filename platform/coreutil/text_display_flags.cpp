// The display flag of texts: a mark the model keeps on a text element for
// the display to treat flagged texts on their own.
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

extern "C" {

int32_t C_merpl_settxdf(int32_t flag, const ElemPtr* text) {
  if (!text || C_mgqry_getgt(text) != ELEM_TEXT) return 1;
  return cu::set_flag(text, cu::kFTextDisplay, flag ? 1 : 0);
}

int32_t C_mgqry_gettxdf(const ElemPtr* text) {
  if (!text || C_mgqry_getgt(text) != ELEM_TEXT) return 0;
  return cu::get_flag(text, cu::kFTextDisplay) ? 1 : 0;
}

}  // extern "C"
