// The fillet kernel of the construction family: the arc of a radius that
// touches two lines, circles or polyline segments, its two touching
// points and the corner of the two elements.  It stores nothing that
// outlives the call: its offsets and probes are work elements, erased on
// every way out, and the caller's elements are given back.
#include <cmath>
#include <initializer_list>

#include "draftfn/construction/construction_kernels.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/offset_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/style_groups.h"

namespace {

constexpr double kFlSignBound = 1.0e-12;  // the zero of the sign tests
constexpr double kFlTurn = 2.0 * M_PI;
constexpr double kFlOffCircle = 10.0;      // times tol: a point off the fillet circle
constexpr double kFlSearchStep = 0.05;     // radians per try of the tangency search
constexpr double kFlTangency = 1.0e-3;     // |n x t| below it: the circle touches the curve
constexpr double kFlCurveStep = 0.25;      // the parameter step of the line-curve walk
// The re-centring passes of the ellipse refinement: a tangency search that
// does not settle within them fails instead of running on.
constexpr int kFlRecentrePasses = 32;

struct FlWork {
  ElemPtr* elements[2];
  ElemPtr caller[2];
  ElemPtr segment[2];   // a polyline's picked segment stored as a line
  ElemPtr substitute[2];  // a copy standing for a curve the check refuses
  ElemPtr base_copy[2];   // the copied base under a re-offset offset curve
  ElemPtr offset[2];
  ElemPtr probe;
};

void fl_erase(ElemPtr* e) {
  if (e->elem == 0) return;
  int32_t st = 0;
  C_mgers_erasee(e, &st);
  *e = ElemPtr{0, 0};
}

// Erases the work elements and gives the caller's elements back.
void fl_end(FlWork* w) {
  for (int i = 0; i < 2; ++i) {
    fl_erase(&w->offset[i]);
    if (w->substitute[i].elem != 0) {
      fl_erase(&w->substitute[i]);
      fl_erase(&w->base_copy[i]);
      *w->elements[i] = w->caller[i];
    }
    if (w->segment[i].elem != 0) {
      fl_erase(&w->segment[i]);
      *w->elements[i] = w->caller[i];
    }
  }
  fl_erase(&w->probe);
}

int32_t fl_point(const double* p, ElemPtr* out) {
  int32_t tmpl[kElemAttrWords] = {1, 0, 1};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, 2, p, nullptr, out, &st);
  return st;
}

// The crossing of two elements nearest the two reference points; for a
// point element and a curve, the foot of the point on the curve.
bool fl_cross(const ElemPtr* a, const ElemPtr* b, double* out) {
  if (C_mgqry_getgt(a) == 1 && C_mgqry_getgt(b) == 15) {
    double p[2], u = 0.0;
    return C_mgqry_retrve(a, 2, 0, p) == 0 && C_splin_nearpt(b, p, &u, out) == 0;
  }
  int32_t st = 1;
  C_intsc_point(a, b, FKCNC2.p1, FKCNC2.p2, out, &st);
  return st == 0;
}

void fl_set_refs(const double* p1, const double* p2) {
  FKCNC2.p1[0] = p1[0], FKCNC2.p1[1] = p1[1];
  FKCNC2.p2[0] = p2[0], FKCNC2.p2[1] = p2[1];
}

int32_t fl_body(FlWork* w, int32_t encircle, int32_t opposite, int32_t* separate, double radius,
                const double* pick, double* arc, double* corner, double* tan1, double* tan2) {
  const double* r1 = pick;
  const double* r2 = pick + 2;
  int32_t type[2];
  bool ellipse[2] = {false, false}, curve[2] = {false, false};
  double circle[2][5] = {};
  for (int i = 0; i < 2; ++i) {
    if (C_mgqry_getgt(w->elements[i]) == 21) {
      const double* at = i == 0 ? FKCNCM.pick1 : FKCNCM.pick2;
      int32_t k = 0, pst = 2;
      double line[5];
      if (C_mgqry_plseg(1, w->elements[i], at, &k, line, &pst) != 0 || pst == 2) return 1;
      int32_t tmpl[kElemAttrWords] = {2};
      int32_t st = 0;
      C_mgcrt_stoelm(tmpl, 5, line, nullptr, &w->segment[i], &st);
      if (st != 0) return 2;
      *w->elements[i] = w->segment[i];
    }
    type[i] = C_mgqry_getgt(w->elements[i]);
    const int32_t sub = C_mgqry_getsgt(w->elements[i]);
    if (type[i] == 15) {
      ellipse[i] = sub == 1;
      curve[i] = sub != 1;
      // A curve the usable check refuses is worked on through a copy (of
      // its base for an offset curve).
      if (C_mgqry_elmchk(w->elements[i]) == 0) {
        const int32_t st = fkcn_crvsub(w->elements[i], i == 0 ? r1 : r2, &w->substitute[i], &w->base_copy[i]);
        if (st != 0) return st;
        *w->elements[i] = w->substitute[i];
      }
    } else if (type[i] != 2 && type[i] != 3) {
      return 1;
    }
    if (type[i] == 3 && C_mgqry_retrve(w->elements[i], 5, 0, circle[i]) != 0) return 1;
  }

  // Do the elements meet?
  *separate = 0;
  bool enclosing = false;
  double x[2];
  if (!fl_cross(w->elements[0], w->elements[1], x)) {
    *separate = 1;
    if (opposite) return 1;
    enclosing = encircle != 0;
  }

  // The centre: the crossing of the two offsets at the radius.
  const double rho = std::fabs(radius);
  double d[2] = {rho, rho};
  for (int i = 0; i < 2; ++i)
    if (enclosing && type[i] == 3) d[i] = rho - 2.0 * circle[i][2];
  fl_set_refs(r1, r2);
  for (int i = 0; i < 2; ++i) {
    if (i == 1) FKCNC2.p2[0] = r2[0], FKCNC2.p2[1] = r2[1];
    if (opposite) d[i] = -d[i];
    ElemPtr o1{}, o2{};
    int32_t st = 0;
    fkcn_offstep(&o1, &o2, 0, w->elements[i], &d[i], &w->offset[i], i == 0 ? FKCNCM.pick1 : FKCNCM.pick2, &st);
    if (st == 1 || st == 2) return 1;
    if (st != 0) return 2;
  }
  fl_set_refs(r2, r2);
  for (int i = 0; i < 2; ++i) {
    if (!enclosing || type[i] != 3) continue;
    double* p = i == 0 ? FKCNC2.p1 : FKCNC2.p2;
    p[0] = 2.0 * circle[i][0] - p[0], p[1] = 2.0 * circle[i][1] - p[1];
  }
  double t[2];
  if (!fl_cross(&w->offset[0], &w->offset[1], t)) return 1;
  if (fl_point(t, &w->probe) != 0) return 2;
  fl_set_refs(t, t);

  // The touching points: the feet of the centre on the elements (on the
  // far side of a circle that the fillet encloses).  On an ellipse the
  // centre is moved along the other element's offset until the circle
  // touches; on another curve the foot is searched round the circle.
  double c[2][2];
  double t0[2] = {t[0], t[1]};
  int k = 0;
  for (int pass = 0;; ++pass) {
    if (pass >= kFlRecentrePasses) return 1;
    bool again = false;
    for (int i = 0; i < 2 && !again; ++i) {
      if (i == 1) FKCNC2.p1[0] = FKCNC2.p2[0], FKCNC2.p1[1] = FKCNC2.p2[1];
      const bool ok = fl_cross(&w->probe, w->elements[i], c[i]);
      if (ellipse[i] && (i == 0 ? k < 2 : k == 0)) {
        if (ok && fkcn_tanchk(w->elements[i], t, c[i], rho) == 0) continue;
        double moved[2];
        ElemPtr circle_probe{};
        if (fkcn_recentre(&w->offset[i], &w->offset[1 - i], rho, t, moved, &circle_probe) == 0) {
          if (std::hypot(moved[0] - t0[0], moved[1] - t0[1]) > UNITS.distance_tol) {
            fl_erase(&w->probe);
            w->probe = circle_probe;
            t[0] = moved[0], t[1] = moved[1];
            fl_set_refs(i == 0 && k == 0 ? r1 : r2, i == 0 && k == 0 ? r1 : r2);
            again = true;
            continue;
          }
          fl_erase(&circle_probe);
        }
        t0[0] = t[0], t0[1] = t[1];
        k = i == 0 ? k + 1 : 2;
        fl_erase(&w->probe);
        if (fl_point(t, &w->probe) != 0) return 2;
        fl_set_refs(t, t);
        again = true;
        continue;
      }
      if (!ok) return 1;
      const double* centre = i == 0 ? FKCNC2.p1 : FKCNC2.p2;
      if (curve[i] && rho > kFlSignBound && fkcn_offcirc(centre, c[i], rho) == 1 &&
          fkcn_tansrch(&w->probe, w->elements[i], rho, c[i]) != 0)
        return 1;
    }
    if (!again) break;
  }
  for (int i = 0; i < 2; ++i)
    if (enclosing && type[i] == 3)
      c[i][0] = 2.0 * circle[i][0] - c[i][0], c[i][1] = 2.0 * circle[i][1] - c[i][1];

  // The arc record.
  const double v1[2] = {c[0][0] - t[0], c[0][1] - t[1]}, v2[2] = {c[1][0] - t[0], c[1][1] - t[1]};
  const double th1 = C_func1_atanx(v1[1], v1[0]), th2 = C_func1_atanx(v2[1], v2[0]);
  const double wv = v1[0] * v2[1] - v1[1] * v2[0];
  bool forward = wv > kFlSignBound;
  if (std::fabs(wv) < UNITS.distance_tol) {
    double l[5], f[2];
    int32_t st = 1;
    C_geom_ptlpt(c[0], c[1], l, &st);
    C_intsc_ptxln(r1, l, f);
    forward = l[0] * (f[0] - r1[0]) + l[1] * (f[1] - r1[1]) < kFlSignBound;
  }
  double start = forward ? th1 : th2, end = forward ? th2 : th1;
  while (start >= end) end += kFlTurn;
  if (end - (start + M_PI) > UNITS.distance_tol) return 1;
  if (encircle && !enclosing) {
    std::swap(start, end);
    if (start > M_PI) start -= kFlTurn;
    while (start >= end) end += kFlTurn;
    if (start + kFlTurn < end) end -= kFlTurn;
  }
  arc[0] = t[0], arc[1] = t[1], arc[2] = rho, arc[3] = start, arc[4] = end;
  tan1[0] = c[0][0], tan1[1] = c[0][1];
  tan2[0] = c[1][0], tan2[1] = c[1][1];

  // The corner point.
  if (*separate == 0) {
    fl_set_refs(r2, r2);
    if (!fl_cross(w->elements[0], w->elements[1], corner)) return 1;
  } else if (type[0] == 3 && type[1] == 3) {
    corner[0] = 0.5 * (circle[0][0] + circle[1][0]), corner[1] = 0.5 * (circle[0][1] + circle[1][1]);
  } else if ((type[0] == 2 && type[1] == 3) || (type[0] == 3 && type[1] == 2)) {
    const int li = type[0] == 2 ? 0 : 1;
    double l[5];
    if (C_mgqry_retrve(w->elements[li], 5, 0, l) != 0) return 1;
    const double* cc = circle[1 - li];
    const double h = l[0] * cc[0] + l[1] * cc[1] - l[2];
    corner[0] = cc[0] - h * l[0], corner[1] = cc[1] - h * l[1];
  } else if ((ellipse[0] || ellipse[1]) && (type[0] != 15 || type[1] != 15 || (ellipse[0] && ellipse[1]))) {
    // An ellipse with a line, a circle or another ellipse: the offsets'
    // second crossing, found through the reflected reference points,
    // halves the way to the corner.
    double centre[2][2];
    for (int i = 0; i < 2; ++i) {
      if (type[i] == 3) {
        centre[i][0] = circle[i][0], centre[i][1] = circle[i][1];
      } else if (ellipse[i]) {
        double u[2], v[2];
        int32_t st = 1;
        if (C_mgqry_ellaxs(w->elements[i], centre[i], u, v, &st) != 0 || st != 0) return 1;
      }
    }
    const int li = type[0] == 2 ? 0 : type[1] == 2 ? 1 : -1;
    double l[5] = {}, mirror[2];
    if (li >= 0) {
      if (C_mgqry_retrve(w->elements[li], 5, 0, l) != 0) return 1;
      C_intsc_ptxln(centre[1 - li], l, mirror);
    } else {
      mirror[0] = 0.5 * (centre[0][0] + centre[1][0]), mirror[1] = 0.5 * (centre[0][1] + centre[1][1]);
    }
    FKCNC2.p1[0] = 2.0 * mirror[0] - FKCNC2.p1[0], FKCNC2.p1[1] = 2.0 * mirror[1] - FKCNC2.p1[1];
    FKCNC2.p2[0] = 2.0 * mirror[0] - FKCNC2.p2[0], FKCNC2.p2[1] = 2.0 * mirror[1] - FKCNC2.p2[1];
    double g[2];
    if (!fl_cross(&w->offset[0], &w->offset[1], g)) return 1;
    const double m[2] = {0.5 * (t[0] + g[0]), 0.5 * (t[1] + g[1])};
    if (li >= 0) {
      fl_set_refs(m, m);
      C_intsc_ptxln(m, l, corner);
    } else {
      corner[0] = m[0], corner[1] = m[1];
    }
  } else {
    corner[0] = t[0], corner[1] = t[1];
  }
  return 0;
}

}  // namespace

void fkcn_fillet(ElemPtr* first, ElemPtr* second, int32_t encircle, int32_t opposite, int32_t* separate,
                 double radius, const double* pick, double* arc, double* corner, double* tangency1,
                 double* tangency2, int32_t* status) {
  FlWork w{};
  w.elements[0] = first, w.elements[1] = second;
  w.caller[0] = *first, w.caller[1] = *second;
  *separate = 0;
  *status = fl_body(&w, encircle, opposite, separate, radius, pick, arc, corner, tangency1, tangency2);
  fl_end(&w);
}

int32_t fkcn_crvsub(const ElemPtr* curve, const double* reference, ElemPtr* substitute, ElemPtr* base_copy) {
  *substitute = *base_copy = ElemPtr{0, 0};
  int32_t st = 0;
  if (C_mgqry_getsgt(curve) != 2) {
    C_mgcrt_cpyelt(curve, substitute, &st);
    if (st != 0) return st == kCoreStoreRefused ? 2 : 1;
    C_mgrpl_sho(12, substitute);
    return 0;
  }
  // An offset curve: a copy of its base, in the curve's style, offset
  // again by nothing and given the curve's own distance.
  ElemPtr base{};
  if (C_meqry_crvbas(curve, &base) != 0) return 1;
  C_mgcrt_cpyelt(&base, base_copy, &st);
  if (st != 0) return st == kCoreStoreRefused ? 2 : 1;
  int32_t from[kElemAttrWords] = {}, to[kElemAttrWords] = {}, acode = 0, bcode = 0, bint = 0;
  double areal = 0.0, breal = 0.0, data[5];
  bool ok = C_mgqry_retrvh(curve, from) == 0 && C_mgqry_retrvh(base_copy, to) == 0 &&
            C_mgqry_retrve(curve, 5, 0, data) == 0;
  if (ok) {
    // Word 6 is the owner pointer in this model database: it stays.
    for (int k : {3, 4, 5, 7}) to[k] = from[k];
    ok = C_mgrpl_replch(base_copy, to) == 0;
  }
  if (ok && from[3] > 200)
    ok = C_styl2_rdstya(curve, &acode, &areal) == 0 && C_styl2_wrstya(base_copy, acode, areal) == 0;
  if (ok && from[4] == 100)
    ok = C_styl2_rdstyb(curve, &bcode, &bint, &breal) == 0 && C_styl2_wrstyb(base_copy, bcode, bint, breal) == 0;
  if (ok) {
    C_mgrpl_sho(12, base_copy);
    // The offset words ask the offset for the source's header while the
    // copy is offset, and are cleared at once after it.
    FKOSCM.active = FKOSCM.header_copy = 1;
    const double ref[4] = {reference[0], reference[1], 0.0, 0.0};
    double none = 0.0;
    C_fkos1_ofselm(0, base_copy, ref, &none, substitute, &st);
    FKOSCM.active = FKOSCM.header_copy = 0;
    ok = st == 0 && C_mgrpl_replce(substitute, 1, 4, &data[4]) == 0;
  }
  if (!ok) {
    fl_erase(substitute);
    fl_erase(base_copy);
    return 1;
  }
  C_disp_bright(1, curve);
  C_mgrpl_sho(12, substitute);
  return 0;
}

int32_t fkcn_offcirc(const double* centre, const double* point, double radius) {
  return std::fabs(std::hypot(point[0] - centre[0], point[1] - centre[1]) - radius) >
                 UNITS.distance_tol * kFlOffCircle
             ? 1
             : 0;
}

int32_t fkcn_tansrch(const ElemPtr* probe, const ElemPtr* element, double radius, double* point) {
  const double centre[2] = {FKCNC2.p1[0], FKCNC2.p1[1]};
  double theta = std::atan2(point[1] - centre[1], point[0] - centre[0]);
  for (int i = 0; i < 3; ++i) {
    theta += kFlSearchStep;
    const double near[2] = {centre[0] + radius * std::cos(theta), centre[1] + radius * std::sin(theta)};
    int32_t st = 1;
    C_intsc_point(probe, element, near, near, point, &st);
    if (st == 0 && fkcn_offcirc(centre, point, radius) == 0) return 0;
  }
  return 1;
}

int32_t fkcn_tanchk(const ElemPtr* curve, const double* centre, const double* point, double radius) {
  const double r = std::hypot(point[0] - centre[0], point[1] - centre[1]);
  if (std::fabs(radius - r) > UNITS.distance_tol || r <= 0.0) return 1;
  // The normal of the line through the centre and the point, against the
  // curve's tangent there.
  const double n[2] = {-(point[1] - centre[1]) / r, (point[0] - centre[0]) / r};
  double u = 0.0, foot[2], d1[2], d2[2];
  if (C_splin_nearpt(curve, point, &u, foot) != 0 || C_splin_evlpar(curve, u, foot, d1, d2) != 0) return 1;
  const double len = std::hypot(d1[0], d1[1]);
  if (len <= 0.0) return 1;
  return std::fabs(n[0] * d1[1] - n[1] * d1[0]) / len >= kFlTangency ? 1 : 0;
}

int32_t fkcn_lncvnext(int32_t mode, const double* line, const ElemPtr* curve, const double* near, double* out) {
  // The crossing of the line with the curve a step past the curve point
  // nearest `near`, in the curve's direction.
  double u = 0.0, foot[2], d1[2], d2[2];
  if (C_splin_nearpt(curve, near, &u, foot) != 0) return 1;
  int32_t spans = 0;
  double u0 = 0.0, u1 = 0.0;
  if (C_splin_range(curve, &spans, &u0, &u1) != 0) return 1;
  double seed[2];
  double next = u + kFlCurveStep;
  if (next > u1) next = u1;
  if (C_splin_evlpar(curve, next, seed, d1, d2) != 0) return 1;
  int32_t st = 1;
  C_intsc_cvxln(curve, line, seed, out, &st);
  if (st != 0) return 1;
  if (mode == 1) {
    const double tau = line[1] * out[0] - line[0] * out[1];
    if ((tau - line[4]) * (tau - line[3]) > 0.0) return 1;
  }
  return 0;
}

int32_t fkcn_recentre(const ElemPtr* curve, const ElemPtr* line, double radius, const double* centre, double* moved,
                      ElemPtr* probe) {
  if (C_mgqry_getgt(line) != 2 || C_mgqry_getgt(curve) != 15) return 1;
  double l[5];
  if (C_mgqry_retrve(line, 5, 0, l) != 0 || fkcn_lncvnext(0, l, curve, centre, moved) != 0) return 1;
  const double data[5] = {moved[0], moved[1], radius, 0.0, kFlTurn};
  int32_t tmpl[kElemAttrWords] = {3, 0, 1};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, 5, data, nullptr, probe, &st);
  return st != 0 ? 1 : 0;
}
