/*
 * Finds the nearest point on a curve element with its unit tangent, and checks that an offset
 * curve has a usable base. Both entry points take the base pointer and distance from one helper.
 * The spline search runs on the base, and its result is then shifted sideways.
 */
#include "platform/coreutil/offset_curves.h"

#include <cmath>

#include "platform/coreutil/coreutil.h"

namespace {

// The base of an offset curve and its distance; false for a broken one.
bool ofc_base(const ElemPtr* curve, ElemPtr* base, double* distance) {
  int32_t word = 0;
  if (C_mgqry_getdleng(curve) < kOffsetCurveWords || C_mgqry_retrve_l(curve, 1, 10, &word) != 0 ||
      C_mgqry_retrve(curve, 1, 4, distance) != 0 || word == 0)
    return false;
  *base = ElemPtr{curve->model, word};
  return C_mgqry_getgt(base) == 15 && C_mgqry_getsgt(base) != 2;
}

}  // namespace

extern "C" {

int32_t C_mgqry_crvnpt(const ElemPtr* curve, const double* point, double* foot, double* tangent,
                       int32_t* status) {
  *status = 1;
  if (C_mgqry_getgt(curve) != 15) return 1;
  ElemPtr on = *curve;
  double distance = 0.0;
  if (C_mgqry_getsgt(curve) == 2 && !ofc_base(curve, &on, &distance)) return 1;
  double u = 0.0, at[2], d1[2], d2[2];
  if (C_splin_nearpt(&on, point, &u, at) != 0 || C_splin_evlpar(&on, u, at, d1, d2) != 0) return 1;
  const double len = std::hypot(d1[0], d1[1]);
  // The negated test refuses a NaN length as well as zero, before the divisions below.
  if (!(len > 0.0)) return 1;
  tangent[0] = d1[0] / len;
  tangent[1] = d1[1] / len;
  // With tangent (1, 0) and distance 2 the foot moves by (0, 2); a plain curve keeps distance 0.
  foot[0] = at[0] - distance * tangent[1];
  foot[1] = at[1] + distance * tangent[0];
  *status = 0;
  return 0;
}

int32_t C_mgcrt_ofsfin(const ElemPtr* curve, int32_t* status) {
  ElemPtr base{};
  double distance = 0.0;
  *status = C_mgqry_getgt(curve) == 15 && C_mgqry_getsgt(curve) == 2 && ofc_base(curve, &base, &distance) ? 0 : 1;
  return *status;
}

}  // extern "C"
