// Where a point lies on a line, an arc or a curve: the parameter along the
// line, the angle about the arc's centre, the segment and parameter on the
// curve, each with whether the point lies on the element's extent.  The
// editing items and the relimit services answer from these.
#include <cmath>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"

int32_t fked_lnparm(const double* line, const double* point, double* t) {
  *t = fked::line_param(line, point);
  // Measured from the start towards the end, whichever way the range runs.
  const double way = line[4] >= line[3] ? 1.0 : -1.0, tol = UNITS.distance_tol;
  const double along = (*t - line[3]) * way, length = (line[4] - line[3]) * way;
  if (along < -tol) return FKED_BEFORE;
  if (along > length + tol) return FKED_AFTER;
  return FKED_ON;
}

int32_t fked_arcparm(const double* arc, const double* point, double* angle) {
  const double dx = point[0] - arc[0], dy = point[1] - arc[1];
  if (arc[2] <= 0.0 || std::hypot(dx, dy) <= UNITS.distance_tol) return FKED_AFTER;  // no angle
  double a = C_func1_atanx(dy, dx);
  const double tol = UNITS.distance_tol / arc[2];
  // Into the turn that starts at the arc's start.
  while (a < arc[3] - tol) a += fked::kFullTurn;
  while (a - fked::kFullTurn >= arc[3] - tol) a -= fked::kFullTurn;
  *angle = a;
  return a <= arc[4] + tol ? FKED_ON : FKED_BEFORE;
}

int32_t fked_cvparm(const ElemPtr* curve, const double* point, int32_t* segment, double* fraction) {
  fked::CurveRange range;
  double u = 0.0, near[2] = {};
  if (!fked::curve_range(curve, &range) || C_splin_nearpt(curve, point, &u, near) != 0) return FKED_AFTER;
  int32_t s = static_cast<int32_t>(std::floor(u));
  double f = u - s;
  if (s > range.segments) {  // the end of the last segment
    s = range.segments;
    f = 1.0;
  }
  *segment = s;
  *fraction = f;
  return std::hypot(near[0] - point[0], near[1] - point[1]) <= UNITS.distance_tol ? FKED_ON : FKED_BEFORE;
}
