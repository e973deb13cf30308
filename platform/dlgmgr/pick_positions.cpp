// The pick query on curves.  A pick carries only its position and the
// element met; the position along a picked curve is the shown curve's
// point nearest the pick, which is where the operator's pick lies on it.
#include "platform/dlgmgr/pick_positions.h"

#include <cmath>

#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kPqCurve = 15;
constexpr int32_t kPqSegment = 4;
constexpr int32_t kPqParameter = 5;

}  // namespace

extern "C" {

int32_t DLM_attn_pckqry(int32_t kind, int32_t* segment, double* parameter) {
  if (kind != kPqSegment && kind != kPqParameter) return 1;
  ElemPtr element{0, 0}, member{0, 0};
  double position[2] = {0.0, 0.0};
  if (DLM_attn_select(&element, nullptr, &member, nullptr, position) != 2 || C_mgqry_getgt(&member) != kPqCurve)
    return 1;
  int32_t spans = 0;
  double u = 0.0, near[2];
  if (C_splin_range(&member, &spans, nullptr, nullptr) != 0 || C_splin_nearpt(&member, position, &u, near) != 0)
    return 1;
  // The end of the last segment stays on that segment.
  int32_t s = static_cast<int32_t>(std::floor(u));
  double f = u - s;
  if (s > spans) {
    s = spans;
    f = 1.0;
  }
  if (kind == kPqSegment && segment) *segment = s;
  if (kind == kPqParameter && parameter) *parameter = f;
  return 0;
}

}  // extern "C"
