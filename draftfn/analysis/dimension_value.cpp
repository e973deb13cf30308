// The value a dimension shows, as the analysis family's text preview asks
// for it: read from the dimension's value element (its member 0, a data
// element whose first double is the measured value) and taken absolute,
// so that a dimension measured against its direction compares by size.
#include <cmath>

#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kDimValueMode = 4;
constexpr int32_t kDimValueElement = 3009;

// The dimension types whose member 0 holds their value.
bool dv_dimension(int32_t type) { return type == 3015 || type == 3016 || (type >= 3019 && type <= 3021); }

}  // namespace

extern "C" int32_t C_fkut_dimval(int32_t mode, const ElemPtr* dimension, double* value) {
  if (mode != kDimValueMode || !dimension || !value || !dv_dimension(C_mgqry_getgt(dimension))) return 1;
  ElemPtr member{0, 0};
  double v = 0.0;
  if (C_meqry_getmem(dimension, 1, 0, &member) != 1 || C_mgqry_getgt(&member) != kDimValueElement ||
      C_mgqry_retrve(&member, 1, 0, &v) != 0 || !std::isfinite(v))
    return 1;
  *value = std::fabs(v);
  return 0;
}
