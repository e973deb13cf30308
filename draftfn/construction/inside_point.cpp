// The point just inside the corner that two picked elements form, on the
// side of the picks: the crossing of the two elements each nudged a little
// towards the other's pick.  The construction routines use it as the side
// point of their offsets and crossings.
#include <cmath>

#include "draftfn/construction/construction_kernels.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr double kIpNudge = 10.0;          // the nudge in tolerances of the display
constexpr double kIpSignBound = 1.0e-12;
constexpr double kIpCurveStep = 0.05;     // fkcn_crvstep's parameter step

void ip_erase(ElemPtr* e) {
  if (e->elem == 0) return;
  int32_t st = 0;
  C_mgers_erasee(e, &st);
  *e = ElemPtr{0, 0};
}

int32_t ip_body(int32_t mode, ElemPtr** elements, ElemPtr* segment, double** picks, double* result,
                ElemPtr* offset, int32_t** directions) {
  const double g = UNITS.distance_tol * SSR_qval_MMPixel() * kIpNudge;
  for (int i = 0; i < 2; ++i) {
    if (C_mgqry_getgt(elements[i]) != 21) continue;
    int32_t k = 0, pst = 2;
    double line[5];
    if (C_mgqry_plseg(1, elements[i], i == 0 ? FKCNCM.pick1 : FKCNCM.pick2, &k, line, &pst) != 0 || pst == 2)
      return 1;
    int32_t tmpl[kElemAttrWords] = {2};
    int32_t st = 0;
    C_mgcrt_stoelt(tmpl, 5, line, nullptr, &segment[i], &st);
    if (st != 0) return st;
    *elements[i] = segment[i];
  }
  int32_t type[2] = {C_mgqry_getgt(elements[0]), C_mgqry_getgt(elements[1])};
  const bool curves = type[0] == 15 || type[1] == 15;
  if (curves) {
    // A pick on a curve moves onto it, one step beside the crossing on
    // the pick's side; the direction says which way that was.
    double x[2];
    int32_t st = 1;
    C_intsc_point(elements[0], elements[1], picks[1], picks[1], x, &st);
    if (st != 0) return st;
    for (int i = 0; i < 2; ++i) {
      if (type[i] != 15) continue;
      double u = 0.0, u1 = 0.0, foot[2];
      if (C_splin_nearpt(elements[i], x, &u, foot) != 0 || C_splin_nearpt(elements[i], picks[i], &u1, foot) != 0)
        return 1;
      const double s = std::floor(u), s1 = std::floor(u1);
      fkcn_crvstep(elements[i], static_cast<int32_t>(s), u - s, static_cast<int32_t>(s1), u1 - s1, picks[i],
                   directions[i]);
    }
  }
  const double entry[2][2] = {{picks[0][0], picks[0][1]}, {picks[1][0], picks[1][1]}};
  if (mode == 1 && (type[0] == 3) != (type[1] == 3) && (type[0] == 2 || type[1] == 2)) {
    // A line's pick on the far side of the circle's centre would nudge the
    // line away from the corner: the pick moves between centre and crossing.
    double x[2];
    int32_t st = 1;
    C_intsc_point(elements[0], elements[1], picks[1], picks[1], x, &st);
    if (st != 0) return st;
    const int ci = type[0] == 3 ? 0 : 1;
    double c[5];
    if (C_mgqry_retrve(elements[ci], 5, 0, c) != 0) return 1;
    double* q = picks[1 - ci];
    if (std::hypot(c[0] - q[0], c[1] - q[1]) < c[2] ||
        (c[0] - x[0]) * (q[0] - x[0]) + (c[1] - x[1]) * (q[1] - x[1]) > kIpSignBound)
      q[0] = 0.5 * (c[0] + x[0]), q[1] = 0.5 * (c[1] + x[1]);
  }
  for (int i = 0; i < 2; ++i) {
    if ((i == 0 && mode == 0) || (i == 1 && mode == 2)) continue;
    const double reference[4] = {picks[1 - i][0], picks[1 - i][1], 0.0, 0.0};
    double distance = g;
    int32_t st = 0;
    if (curves && type[i] == 15 && C_mgqry_elmchk(elements[i]) == 0) {
      // A curve the offset cannot take is replaced for good by a usable
      // substitute, which is offset instead.
      ElemPtr substitute{}, base_copy{};
      if ((st = fkcn_crvsub(elements[i], picks[1 - i], &substitute, &base_copy)) != 0) return st;
      C_mgqry_update(1);
      C_fkos1_ofselm(0, &substitute, reference, &distance, &offset[i], &st);
      C_disp_bright(1, elements[i]);
      *elements[i] = substitute;
      C_disp_bright(2, elements[i]);
    } else {
      C_fkos1_ofselm(0, elements[i], reference, &distance, &offset[i], &st);
    }
    picks[1 - i][0] = entry[1 - i][0], picks[1 - i][1] = entry[1 - i][1];
    if (st != 0) return st;
  }
  const ElemPtr* a = mode == 0 ? elements[0] : &offset[0];
  const ElemPtr* b = mode == 2 ? elements[1] : &offset[1];
  const double* near = mode == 0 && !curves ? picks[0] : picks[1];
  int32_t st = 1;
  C_intsc_point(a, b, near, near, result, &st);
  return st;
}

}  // namespace

void fkcn_inpoint(int32_t mode, ElemPtr* first, ElemPtr* second, double* first_pick, double* second_pick,
                  double* result, int32_t* first_direction, int32_t* second_direction, int32_t* status) {
  int32_t* directions[2] = {first_direction, second_direction};
  ElemPtr* elements[2] = {first, second};
  const ElemPtr caller[2] = {*first, *second};
  ElemPtr segment[2] = {}, offset[2] = {};
  double* picks[2] = {first_pick, second_pick};
  *status = ip_body(mode, elements, segment, picks, result, offset, directions);
  for (int i = 0; i < 2; ++i) {
    ip_erase(&offset[i]);
    if (segment[i].elem != 0) {
      ip_erase(&segment[i]);
      *elements[i] = caller[i];
    }
  }
}

void fkcn_crvstep(const ElemPtr* curve, int32_t s, double u, int32_t s1, double u1, double* point,
                  int32_t* direction) {
  if (s1 < s || (s1 == s && u1 <= u)) {
    u -= kIpCurveStep;
    if (u < 0.0) s -= 1, u = 1.0;
    *direction = 0;
  } else {
    u += kIpCurveStep;
    if (u > 1.0) s += 1, u = 0.0;
    *direction = 1;
  }
  double d1[2], d2[2];
  C_splin_evlpar(curve, s + u, point, d1, d2);
}
