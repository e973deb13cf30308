// Straight-line helpers of the model database: the reversal of a line
// record, the straight pieces of a polyline, and the style switch that a
// store of a styled line runs around it.
#include <cmath>

#include "platform/coreutil/coreutil.h"

namespace {

// The style switch's state: 1 while a styled store is under way.
int32_t line_style_switch_state = 0;

// Point k (0-based) of a polyline's data: count, then x, y pairs.
bool polyline_point(const ElemPtr* element, int32_t count, int32_t k, double* p) {
  if (k < 0 || k >= count) return false;
  return C_mgqry_retrve(element, 2, 1 + 2 * k, p) == 0;
}

int32_t polyline_count(const ElemPtr* element) {
  double n = 0.0;
  if (C_mgqry_retrve(element, 1, 0, &n) != 0) return 0;
  return n > 0.0 ? static_cast<int32_t>(n) : 0;
}

}  // namespace

extern "C" {

int32_t C_geom_lnrev(double* line) {
  const double t0 = line[3];
  line[0] = -line[0];
  line[1] = -line[1];
  line[2] = -line[2];
  line[3] = -line[4];
  line[4] = -t0;
  return 0;
}

int32_t C_mgqry_plsegp(const ElemPtr* element, int32_t k, double* p0, double* p1) {
  const int32_t count = polyline_count(element);
  if (k < 1 || k >= count) return 1;
  return polyline_point(element, count, k - 1, p0) && polyline_point(element, count, k, p1) ? 0 : 1;
}

int32_t C_mgqry_plseg(int32_t operation, const ElemPtr* element, const double* pick, int32_t* k, double* line,
                      int32_t* status) {
  if (status) *status = 2;
  if (C_mgqry_getgt(element) != 21) return 1;
  const int32_t count = polyline_count(element);
  const int32_t segments = count > 1 ? count - 1 : 0;
  if (operation == 2) {
    *k = segments;
    if (status) *status = 0;
    return 0;
  }
  double p0[2], p1[2];
  int32_t ps = 0;
  if (operation == 3) {
    if (C_mgqry_plsegp(element, *k, p0, p1) != 0) return 1;
    C_geom_ptlpt(p0, p1, line, &ps);
    if (status) *status = ps == 0 ? 0 : 2;
    return 0;
  }
  if (operation != 1 || pick == nullptr) return 1;
  // The segment nearest the pick; status 1 when the pick's foot falls on
  // one of its ends.
  double best = INFINITY;
  for (int32_t s = 1; s <= segments; ++s) {
    if (C_mgqry_plsegp(element, s, p0, p1) != 0) continue;
    double rec[5];
    C_geom_ptlpt(p0, p1, rec, &ps);
    if (ps != 0) continue;
    const double t = rec[1] * pick[0] - rec[0] * pick[1];
    const double tc = std::fmin(std::fmax(t, rec[3]), rec[4]);
    const double foot[2] = {tc * rec[1] + rec[2] * rec[0], -tc * rec[0] + rec[2] * rec[1]};
    const double d = C_geom_v2dist(foot, pick);
    if (d < best) {
      best = d;
      *k = s;
      for (int i = 0; i < 5; ++i) line[i] = rec[i];
      if (status) *status = (t <= rec[3] || t >= rec[4]) ? 1 : 0;
    }
  }
  return 0;
}

int32_t C_mgrpl_stysw(int32_t mode, int32_t kind) {
  if (kind != 2 || (mode != 1 && mode != 2)) return 1;
  line_style_switch_state = mode == 1 ? 1 : 0;
  return 0;
}

int32_t C_mgqry_stysw(void) { return line_style_switch_state; }

}  // extern "C"
