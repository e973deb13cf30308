// Erasing a detail with everything drawn in it.
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Erases a detail by first collecting every element whose chain of owners leads to it, so that the
// walk is finished before anything is erased, and then erasing the collected elements and the
// detail itself. The detail's instance is made current for the work and the earlier one restored.
constexpr int32_t kEraseDetailType = 3007;

// Whether the element lies in the detail at some depth.
bool erase_inside(const ElemPtr& element, const ElemPtr& detail) {
  ElemPtr cur = element;
  // The bound ends the climb if the owners form a loop.
  for (int32_t guard = 0; guard < 1000; ++guard) {
    ElemPtr up{0, 0};
    if (C_mgqry_getvwptr(&cur, &up) != 0 || elem_is_null(up) || up == cur) return false;
    if (up == detail) return true;
    cur = up;
  }
  return false;
}

}  // namespace

extern "C" {

int32_t C_meers_erased(const ElemPtr* detail) {
  if (!detail || C_mgqry_getgt(detail) != kEraseDetailType) return 1;
  const int32_t saved = MD.current_instance;
  if (detail->model != saved) C_mltmi_micrnt(detail->model);
  std::vector<ElemPtr> inside;
  ElemPtr prev{0, 0}, next{};
  while (C_mgqry_nextall2(4, &prev, &next) == 0 && !elem_is_null(next)) {
    if (erase_inside(next, *detail)) inside.push_back(next);
    prev = next;
  }
  int32_t status = 0;
  // Goes backwards, so elements the walk found last are erased first.
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) C_mgers_erasxx(&*it, &status);
  C_mgers_erasxx(detail, &status);
  if (MD.current_instance != saved) C_mltmi_micrnt(saved);
  return status == 0 ? 0 : 1;
}

}  // extern "C"
