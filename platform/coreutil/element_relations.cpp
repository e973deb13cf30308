// The relation of two elements (how far apart they are, or where two lines
// meet), the exchange of two element pointers and the range of a pair of
// angles.
#include <cmath>
#include <utility>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace {

// The line record an element runs along near a position: a line, or the
// segment of a polyline nearest it.
bool relation_line(const ElemPtr& e, const double* at, double* line) {
  int32_t type = C_mgqry_getgt(&e);
  if (type == 2) return C_mgqry_retrve(&e, 5, 0, line) == 0;
  if (type == 21) {
    int32_t k = 0, st = 2;
    return C_mgqry_plseg(1, &e, at, &k, line, &st) == 0 && st != 2;
  }
  return false;
}

// The point of the element as drawn nearest a position; false for an
// element whose shape is not known here.
bool relation_near(const ElemPtr& e, const double* at, double* out) {
  double d[5];
  switch (C_mgqry_getgt(&e)) {
    case 1:
      return C_mgqry_retrve(&e, 2, 0, out) == 0;
    case 2:
    case 21: {
      if (!relation_line(e, at, d)) return false;
      double t = at[0] * d[1] - at[1] * d[0];
      t = std::fmin(std::fmax(t, std::fmin(d[3], d[4])), std::fmax(d[3], d[4]));
      out[0] = d[2] * d[0] + t * d[1];
      out[1] = d[2] * d[1] - t * d[0];
      return true;
    }
    case 3: {
      if (C_mgqry_retrve(&e, 5, 0, d) != 0) return false;
      C_intsc_ptxcr(at, d, out);
      if (C_geom_crangchk(d, C_func1_atanx(out[1] - d[1], out[0] - d[0])) == 1) return true;
      double s[2], f[2];
      int32_t st = 1;
      if (C_mgqry_endpts(&e, s, f, nullptr, nullptr, &st) != 0 || st != 0) return false;
      bool first = std::hypot(s[0] - at[0], s[1] - at[1]) <= std::hypot(f[0] - at[0], f[1] - at[1]);
      out[0] = first ? s[0] : f[0], out[1] = first ? s[1] : f[1];
      return true;
    }
    case 15: {
      double u = 0.0;
      return C_splin_nearpt(&e, at, &u, out) == 0;
    }
    default:
      return false;
  }
}

}  // namespace

extern "C" {

int32_t C_meqry_elrel(const ElemPtr* a, const ElemPtr* b, const double* pa, const double* pb, double* distance,
                      double* p, double* q, int32_t* status) {
  *distance = 0.0;
  if (!cu::hdr(*a) || !cu::hdr(*b)) return *status = 3, 1;
  double la[5], lb[5];
  if (relation_line(*a, pa, la) && relation_line(*b, pb, lb)) {
    int32_t parallel = 0;
    if (C_intsc_lnxln2(la, lb, p, &parallel) == 0 && parallel == 0) {
      q[0] = p[0], q[1] = p[1];
      return *status = 1, 0;
    }
  }
  // Nearest points by turns from the pick positions: exact for points,
  // lines and circles that do not meet.
  double x[2], y[2];
  if (!relation_near(*a, pa, x) || !relation_near(*b, x, y)) return *status = 2, 1;
  for (int i = 0; i < 200; ++i) {
    double nx[2], ny[2];
    if (!relation_near(*a, y, nx) || !relation_near(*b, nx, ny)) return *status = 2, 1;
    bool still = std::hypot(nx[0] - x[0], nx[1] - x[1]) + std::hypot(ny[0] - y[0], ny[1] - y[1]) < 1e-12;
    x[0] = nx[0], x[1] = nx[1], y[0] = ny[0], y[1] = ny[1];
    if (still) break;
  }
  p[0] = x[0], p[1] = x[1], q[0] = y[0], q[1] = y[1];
  *distance = std::hypot(x[0] - y[0], x[1] - y[1]);
  return *status = 0, 0;
}

int32_t C_meoper_exchg(ElemPtr* a, ElemPtr* b) {
  std::swap(*a, *b);
  return 0;
}

int32_t C_func1_angrng(double* first, double* second) {
  for (double* a : {first, second}) {
    *a = std::fmod(*a, 360.0);
    if (*a < 0.0) *a += 360.0;
  }
  return 0;
}

}  // extern "C"
