// The area test of the area pick: the four-corner polygon that the caller
// stored in GPCOM (words 88 to 103, the first point again behind them) is
// taken once, then each element is tested against it.  An element lies in
// the area when every point that bounds it lies in the polygon or on its
// sides: a point's position, a text's anchor, the box of an arc's full
// circle, and the two ends of a line or any other curve.
#include <cmath>

#include "common/drafting_services.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kCorners = 4;
double g_area[kCorners][2];
bool g_prepared = false;

// Inside a convex polygon (either turning sense), sides included.
bool inside(double x, double y) {
  int sign = 0;
  for (int i = 0; i < kCorners; ++i) {
    const double* a = g_area[i];
    const double* b = g_area[(i + 1) % kCorners];
    double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    int s = cross > 1e-9 ? 1 : cross < -1e-9 ? -1 : 0;
    if (s == 0) continue;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

}  // namespace

extern "C" {

void C_fkgp2_initrp(void) {
  for (int i = 0; i < kCorners; ++i) {
    g_area[i][0] = GPCOM.area_points[i][0];
    g_area[i][1] = GPCOM.area_points[i][1];
  }
  g_prepared = true;
}

int32_t C_fkgp2_trpchk(const ElemPtr* element) {
  if (!g_prepared || !element) return 0;
  double d[5] = {};
  switch (C_mgqry_getgt(element)) {
    case 1:
    case 1000:
      if (C_mgqry_retrve(element, 2, 0, d) != 0) return 0;
      return inside(d[0], d[1]) ? 1 : 0;
    case 3: {
      if (C_mgqry_retrve(element, 3, 0, d) != 0) return 0;
      double r = std::fabs(d[2]);
      return inside(d[0] - r, d[1] - r) && inside(d[0] + r, d[1] - r) && inside(d[0] + r, d[1] + r) &&
                     inside(d[0] - r, d[1] + r)
                 ? 1
                 : 0;
    }
    case 0: return 0;
    default: {
      double start[2] = {}, end[2] = {}, t1[2] = {}, t2[2] = {};
      int32_t status = 1;
      C_mgqry_endpts(element, start, end, t1, t2, &status);
      if (status != 0) return 0;
      return inside(start[0], start[1]) && inside(end[0], end[1]) ? 1 : 0;
    }
  }
}

}  // extern "C"
