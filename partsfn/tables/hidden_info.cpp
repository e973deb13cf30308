// Hidden information on elements: what hidden-line processing records on
// the points, lines, arcs and curves that lie behind parts.
#include "common/parts_services.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kHiddenInfoCode = 5101;

bool hidden_info_type(int32_t type) {
  return type == ELEM_POINT || type == ELEM_LINE || type == ELEM_CIRCLE || type == ELEM_CURVE_15 ||
         type == ELEM_CURVE_21;
}

}  // namespace

extern "C" {

void C_parts_rmvhdinf(const ElemPtr* element) {
  if (!hidden_info_type(C_mgqry_getgt(element))) return;
  if (C_meers_deladta(element, 1, kHiddenInfoCode) == 0) C_merpl_sthiden(0, element);
}

}  // extern "C"
