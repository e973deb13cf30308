// What the parts module asks of an element before it turns it into a part:
// whether it lies in the current part, and the single text of a text or
// compound text.
#include "platform/coreutil/coreutil.h"

extern "C" {

int32_t C_parts_actpelm(const ElemPtr* element) {
  if (!element || element->elem == 0) return 0;
  const int32_t current = C_mgqry_getmcurp(element->model);
  ElemPtr owner{0, 0};
  if (current == 0 || C_mgqry_getvwptr(element, &owner) != 0) return 0;
  return owner.model == element->model && owner.elem == current ? 1 : 0;
}

int32_t C_cptxt_spttxt(const ElemPtr* element, ElemPtr* text) {
  constexpr int32_t kText = 1000, kCompoundText = 3018;
  *text = ElemPtr{0, 0};
  if (!element || element->elem == 0) return 1;
  const int32_t type = C_mgqry_getgt(element);
  if (type == kText) {
    *text = *element;
    return 0;
  }
  if (type != kCompoundText) return 1;
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(element, &is_set, &members, &parents);
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{0, 0};
    if (C_meqry_getmem(element, 1, i, &m) == 1 && C_mgqry_getgt(&m) == kText) {
      *text = m;
      return 0;
    }
  }
  return 1;
}

}  // extern "C"
