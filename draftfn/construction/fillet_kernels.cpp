// The fillet kernel of the construction family: the arc of a radius that
// touches two lines, circles or polyline segments, its two touching
// points and the corner of the two elements.  It stores nothing that
// outlives the call: its offsets and probes are work elements, erased on
// every way out, and the caller's elements are given back.
#include <cmath>

#include "draftfn/construction/construction_kernels.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kFlSignBound = 1.0e-12;  // the zero of the sign tests
constexpr double kFlTurn = 2.0 * M_PI;

struct FlWork {
  ElemPtr* elements[2];
  ElemPtr caller[2];
  ElemPtr segment[2];   // a polyline's picked segment stored as a line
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

// The crossing of two elements nearest the two reference points.
bool fl_cross(const ElemPtr* a, const ElemPtr* b, double* out) {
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
    // Curves are reached through work copies and offsets, which this
    // kernel does not build: they are refused.
    if (type[i] != 2 && type[i] != 3) return 1;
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
  // far side of a circle that the fillet encloses).
  double c[2][2];
  for (int i = 0; i < 2; ++i) {
    if (!fl_cross(&w->probe, w->elements[i], c[i])) return 1;
    if (enclosing && type[i] == 3)
      c[i][0] = 2.0 * circle[i][0] - c[i][0], c[i][1] = 2.0 * circle[i][1] - c[i][1];
  }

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
  } else if (type[0] != type[1]) {
    const int li = type[0] == 2 ? 0 : 1;
    double l[5];
    if (C_mgqry_retrve(w->elements[li], 5, 0, l) != 0) return 1;
    const double* cc = circle[1 - li];
    const double h = l[0] * cc[0] + l[1] * cc[1] - l[2];
    corner[0] = cc[0] - h * l[0], corner[1] = cc[1] - h * l[1];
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
