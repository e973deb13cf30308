// The view an element lies in, the view's axis, its drawing plane and its
// plane, and the 3-D transform of a plane point into space (the definition
// record itself is kept by view_family.cpp).
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kViewDefType = 3005;

cu::View* view_def_record(const ElemPtr& view) {
  cu::Instance* in = cu::instance(view.model);
  if (!in || !cu::hdr(view)) return nullptr;
  for (cu::View& v : in->views)
    if (v.elem == view.elem) return &v;
  return nullptr;
}


}  // namespace

extern "C" {

int32_t C_meqry_elmvw(const ElemPtr* element, ElemPtr* view) {
  *view = ElemPtr{0, 0};
  ElemPtr at = *element;
  // Up the owners until a view; a few levels at most (members of
  // compounds, of parts).
  for (int depth = 0; depth < 64 && at.elem != 0 && cu::hdr(at); ++depth) {
    if (C_mgqry_getgt(&at) == kViewDefType) {
      *view = at;
      return 0;
    }
    ElemPtr up{};
    if (C_mgqry_getvwptr(&at, &up) != 0 || (up.elem == at.elem && up.model == at.model)) break;
    at = up;
  }
  return 1;
}

int32_t C_meqry_vwaxis(const ElemPtr* element, double* axis) {
  ElemPtr view{};
  const cu::View* v = C_meqry_elmvw(element, &view) == 0 ? view_def_record(view) : nullptr;
  if (!v) return C_meqry_getax(nullptr, axis);
  std::copy(v->axis.begin(), v->axis.end(), axis);
  return 0;
}

int32_t C_meqry_plnaxis(const ElemPtr* element, double* axis) {
  static const double kPlaneAxis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  std::copy(kPlaneAxis, kPlaneAxis + 5, axis);
  return element && cu::hdr(*element) ? 0 : 1;
}

int32_t C_geom_t3dpt(int32_t mode, const double* matrix, const double* in, double* out) {
  if (mode != 3) return 1;
  double r[3];
  for (int i = 0; i < 3; ++i)
    r[i] = matrix[3 * i] * in[0] + matrix[3 * i + 1] * in[1] + matrix[3 * i + 2] * in[2] + matrix[9 + i];
  std::copy(r, r + 3, out);
  return 0;
}

int32_t C_meqry_mdltbl(int32_t type, int32_t max_words, int32_t* words, int32_t* nwords) {
  *nwords = 0;
  ElemPtr table{MD.current_instance, cu::model_header(MD.current_instance, type)};
  if (table.elem == 0 || !cu::hdr(table)) return 1;
  const int32_t n = cu::data_len(table);
  const int32_t* w = cu::data_words(table);
  *nwords = n;
  if (words && w) std::copy(w, w + std::min(n, std::max(max_words, 0)), words);
  return 0;
}

}  // extern "C"
