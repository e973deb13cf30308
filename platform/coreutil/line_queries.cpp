// Queries the line constructions make of picked elements: a line's normal,
// the direction angle between two points as a view sees it, and the
// reference point of a compound element.
#include <cmath>

#include "platform/coreutil/coreutil.h"

namespace {

// A point of a member of a compound: a point's coordinates, a circle's
// centre, a line's start (when lines count), a text's anchor (when texts
// count).
bool compound_member_point(const ElemPtr& m, bool lines, double* point) {
  const int32_t type = C_mgqry_getgt(&m);
  if (type == ELEM_POINT || type == ELEM_CIRCLE) return C_mgqry_retrve(&m, 2, 0, point) == 0;
  if (type == ELEM_LINE && lines) {
    double l[5];
    if (C_mgqry_retrve(&m, 5, 0, l) != 0) return false;
    point[0] = l[3] * l[1] + l[2] * l[0];
    point[1] = -l[3] * l[0] + l[2] * l[1];
    return true;
  }
  if (type == ELEM_TEXT && !lines) return C_cptxt_gettxt(&m, nullptr, nullptr, point, nullptr) == 0;
  return false;
}

}  // namespace

extern "C" {

int32_t C_mgqry_lnnorm(const ElemPtr* element, double* normal) {
  if (C_mgqry_getgt(element) != ELEM_LINE) return 1;
  return C_mgqry_retrve(element, 2, 0, normal) == 0 ? 0 : 1;
}

int32_t C_geom_v2ang(const double* axis, const double* from, const double* to, double* angle) {
  double a[2], b[2];
  C_geom_t2dpt(2, axis, from, a);
  C_geom_t2dpt(2, axis, to, b);
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  if (dx == 0.0 && dy == 0.0) return 1;
  *angle = C_func1_atanx(dy, dx);
  return 0;
}

int32_t C_meqry_cmpref(const ElemPtr* compound, double* point) {
  if (C_mgqry_getgt(compound) != ELEM_COMPOUND_TEXT) return 1;
  const bool lines = C_mgqry_getsgt(compound) == 1;
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(compound, &is_set, &members, &parents);
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(compound, 1, i, &m) == 1 && compound_member_point(m, lines, point)) return 0;
  }
  return 1;
}

}  // extern "C"
