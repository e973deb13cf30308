// What the drawing areas of list windows ask of the model: the extents of
// every element, an element's header marks, whether an element may join
// the temporary group, brightening a picked element, and making a view the
// active one.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_area {

// Widens the box by the points that bound an element: a point or a text
// anchor, the ends of a line or curve, the box of an arc's full circle.
bool add_element(const ElemPtr& e, double* lo, double* hi) {
  double d[3] = {};
  auto take = [&](double x, double y) {
    lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
    hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
  };
  switch (C_mgqry_getgt(&e)) {
    case 1:
    case 1000:
      if (C_mgqry_retrve(&e, 2, 0, d) != 0) return false;
      take(d[0], d[1]);
      return true;
    case 3:
      if (C_mgqry_retrve(&e, 3, 0, d) != 0) return false;
      take(d[0] - std::fabs(d[2]), d[1] - std::fabs(d[2]));
      take(d[0] + std::fabs(d[2]), d[1] + std::fabs(d[2]));
      return true;
    default: {
      double s[2] = {}, t[2] = {}, u[2] = {}, v[2] = {};
      int32_t status = 1;
      C_mgqry_endpts(&e, s, t, u, v, &status);
      if (status != 0) return false;
      take(s[0], s[1]);
      take(t[0], t[1]);
      return true;
    }
  }
}

}  // namespace cu_area

extern "C" {

int32_t C_mgqry_alelmnmx(double* minimum, double* maximum, int32_t* failed) {
  const double big = std::numeric_limits<double>::max();
  double lo[2] = {big, big}, hi[2] = {-big, -big};
  bool any = false;
  int32_t k = MD.current_instance;
  Instance* in = instance(k);
  if (in) {
    for (int32_t p = 1; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords)
      if (hdr(ElemPtr{k, p}) && cu_area::add_element(ElemPtr{k, p}, lo, hi)) any = true;
  }
  if (failed) *failed = any ? 0 : 1;
  if (!any) lo[0] = lo[1] = hi[0] = hi[1] = 0.0;
  if (minimum) minimum[0] = lo[0], minimum[1] = lo[1];
  if (maximum) maximum[0] = hi[0], maximum[1] = hi[1];
  return any ? 0 : 1;
}

int32_t C_mgqry_rtrvhd(const ElemPtr* element, int32_t* type, int32_t* shown) {
  int32_t* h = element ? hdr(*element) : nullptr;
  if (type) *type = h ? h[kHType] : 0;
  if (shown) *shown = h && (h[kHFlags] & kFShown) ? 1 : 0;
  return h ? 0 : 1;
}

int32_t C_group_valide(const ElemPtr* element) {
  int32_t* h = element ? hdr(*element) : nullptr;
  return h && !(h[kHFlags] & kFHidden) ? 0 : 1;
}

int32_t C_disp_compbr(int32_t mode, const ElemPtr* element) { return C_disp_bright(mode, element); }

int32_t C_mgoper_activvp(const ElemPtr* view) {
  Instance* in = view ? instance(view->model) : nullptr;
  if (!in) return 1;
  for (const View& v : in->views) {
    if (v.elem != view->elem) continue;
    in->current_view = view->elem;
    in->current_detail = 0;
    return 0;
  }
  return 1;
}

}  // extern "C"
