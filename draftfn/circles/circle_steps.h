// What the circle command and its constructions share: the inputs they
// hand each other, the view transforms of echoed and keyed points, the
// keyed radius, the indicate step and the routines of the other files.
//
// Circle records are five doubles (cx, cy, r, a0, a1), line records
// (a, b, c, t0, t1) with a.x + b.y = c and (a, b) of unit length.
#ifndef TARVEX_DRAFTFN_CIRCLES_CIRCLE_STEPS_H
#define TARVEX_DRAFTFN_CIRCLES_CIRCLE_STEPS_H

#include <cmath>
#include <cstdint>

#include "draftfn/curves/curve_steps.h"
#include "draftfn/frame/drafting_calls.h"
#include "platform/ssrlib/ssrlib.h"

// A picked item: its element, type, record (a circle, a line, or a point
// in its first two doubles), the pick position and, for a curve, the
// segment whose tangent stands for it.
struct FkciItem {
  ElemPtr elem{};
  int32_t type = 0;
  double rec[5] = {};
  double pick[2] = {};
  int32_t segment = 0;
};

namespace fkci_steps __attribute__((visibility("hidden"))) {

constexpr double kTurn = 6.283185307179586;
constexpr double kAngleLow = 0.0;         // lower bound of the angle range (and the zero of side tests)
constexpr double kMinRadius = 1.0e-3;     // minimum radius, factor of UNITS+0
constexpr double kChangeFactor = 1.0e-3;  // smallest changed radius, factor of UNITS+0
constexpr double kSignThreshold = 0.0;    // a keyed radius above it makes a new circle
constexpr double kOnLine = 1.0e-3;        // on-line bound, factor of UNITS+0
constexpr double kHalf = 2.0;             // half factor of the range tests
constexpr double kChord = 4.0;            // chord factor of two points and a radius
constexpr double kParallel = 1.0;         // parallel factor of the two lines, of UNITS+24
constexpr double kLineBound = 1.0e-6;     // the one bound of the two-line circles, of UNITS+0
constexpr int32_t kModeShow = 1, kModeOff = 2, kModeAway = 3;
constexpr int32_t kStoreFull = kCoreStoreRefused;

// Results of the constructions.
constexpr int32_t kDone = 0, kRestart = 7, kNoSolution = 9, kNotShown = 10;

inline double scale() { return FKCIC2.view[4] != 0.0 ? FKCIC2.view[4] : 1.0; }
inline double min_radius() { return UNITS.unit_length * kMinRadius; }
inline double bound() { return UNITS.unit_length * kOnLine; }
inline void to_model(const double* view, double* model) { C_geom_t2dpt(1, FKCIC2.view, view, model); }
inline void to_view(const double* model, double* view) { C_geom_t2dpt(2, FKCIC2.view, model, view); }
inline int32_t wait(int32_t mask) { return fkcv_steps::wait(mask); }
inline double side(const double* line, const double* p) { return line[0] * p[0] + line[1] * p[1] - line[2]; }
inline double along(const double* line, const double* p) { return line[1] * p[0] - line[0] * p[1]; }

// Messages m1 and m2 with a model point in view coordinates.
inline void echo(int32_t m1, int32_t m2, const double* p) {
  double v[2];
  to_view(p, v);
  DLM_msg_pcmsgd(m1, 1, &v[0]);
  DLM_msg_pcmsgd(m2, 1, &v[1]);
}
inline void say(int32_t number, double value) { DLM_msg_pcmsgd(number, 1, &value); }

// The angle brought into [low, turn].
inline double in_range(double a) {
  while (a < kAngleLow) a += kTurn;
  while (a > kTurn) a -= kTurn;
  return a;
}
inline double direction(const double* from, const double* to) {
  return C_func1_atanx(to[1] - from[1], to[0] - from[0]);
}
inline void full(double* rec) {
  rec[3] = 0.0;
  rec[4] = kTurn;
}

// The tangent line of a curve (type 15) or polyline (type 21) at a pick
// and the segment there; 1 when there is none.
inline int32_t curve_tangent(const ElemPtr& e, int32_t type, const double* pick, double* line, int32_t* segment) {
  if (type == 21) {
    int32_t status = 2;
    if (C_mgqry_plseg(1, &e, pick, segment, line, &status) != 0 || status == 2) return 1;
    return 0;
  }
  return C_splin_tanpck(&e, pick, line, segment) == 0 ? 0 : 1;
}
inline bool curve_type(int32_t type) { return type == 15 || type == 21; }

// A whole ellipse about centre: semi-axis a along the unit direction, b
// across it.
inline EllipseRecord ellipse_record(const double* centre, double a, double b, const double* unit) {
  EllipseRecord e{};
  C_geom_v2sto(centre, e.centre);
  e.major[0] = a * unit[0];
  e.major[1] = a * unit[1];
  e.minor[0] = -b * unit[1];
  e.minor[1] = b * unit[0];
  e.start = 0.0;
  e.end = kTurn;
  return e;
}

// Draws one element (SSR_ssr_ssr mode 5); 1 when it is shown.  The
// display answers status 0 for an element it drew.
inline int32_t drawn(const ElemPtr& e) {
  int32_t st = 1;
  return SSR_ssr_ssr(5, 0, &e, &st) == 0 && st == 0 ? 1 : 0;
}

// The parametric layer's refusal of an element (C_pdu_pdelm), found in
// the program when paramdes is loaded; without it nothing refuses.
inline int32_t pdelm(const ElemPtr& e) {
  using Fn = int32_t (*)(const ElemPtr*, int32_t, int32_t, int32_t);
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_pdu_pdelm"));
  return fn ? fn(&e, 1, 0, 0) : 0;
}

}  // namespace fkci_steps

// The indicate step: message 13 until a position arrives; 0 with it, 5
// or 6 for a menu pick or the end.
DRAFTFN_INTERNAL int32_t fkci_indicate(double* at);
// A keyed radius (one value already read, or FKCICM+24 when keyed is
// false) into FKCICM+24 as its size and *radius in the model; 9 below
// the minimum, else 0 with message 7 (unless quiet).
DRAFTFN_INTERNAL int32_t fkci_radius(bool keyed, double value, bool quiet, double* radius);
// Start and end angle into a circle record; the angles are given.
DRAFTFN_INTERNAL void fkci_arcang(const double* angles, double* rec);
// Start and end angle of a stored circle set by the operator: 0, 5, 6 or 9.
DRAFTFN_INTERNAL int32_t fkci_arcset(const ElemPtr& circle, double* rec);
// A picked circle's radius changed to the keyed negative value: 0, 9 or
// 10 (not shown).
DRAFTFN_INTERNAL int32_t fkci_chgrad(const ElemPtr& circle, double* rec);

// The constructions; each answers a result of the circle command.
DRAFTFN_INTERNAL int32_t fkci_twopnt(const double* p1, const double* p2, double* rec);
DRAFTFN_INTERNAL int32_t fkci_cenlin(const double* p, const double* line, double* rec);
DRAFTFN_INTERNAL int32_t fkci_pntcir(const double* p, const FkciItem& c, double* rec);
DRAFTFN_INTERNAL int32_t fkci_twocir(const FkciItem& c1, const FkciItem& c2, double* rec);
DRAFTFN_INTERNAL int32_t fkci_twolin(const FkciItem& l1, const FkciItem& l2, double* rec);
DRAFTFN_INTERNAL int32_t fkci_lincir(const FkciItem& l, const FkciItem& c, double* rec);
// Circles through or touching three items (third a circle, flag 0, or a
// line record, flag 1), stored one by one best fit first: the attention
// that ended the presentation, or 7 when nothing was stored.
DRAFTFN_INTERNAL int32_t fkci_tan3(const double* c1, const double* q1, const double* c2, const double* q2,
                                   const double* third, const double* q3, int32_t flag);

// The ellipses of item 2 from lines (four lines, or a centre and the ends
// of two conjugate semi-diameters: mode 0 the second end indicated, mode 1
// on a picked line): the attention that ended the wait after the store, 0
// after a display refresh, -1 when no ellipse could be made, or the
// attention or position status that stopped the input.
DRAFTFN_INTERNAL int32_t fkci_ell4lin(const ElemPtr& first);
DRAFTFN_INTERNAL int32_t fkci_ellconj(int32_t mode, const double* centre, const double* end, const double* line);
// The first count of the three elements back to their normal look.
DRAFTFN_INTERNAL void fkci_unhilit(int32_t count, const ElemPtr& e1, const ElemPtr& e2, const ElemPtr& e3);
// After an ellipse is stored: message, then attention 4 toggles it
// between kept and taken back (highlighted); the step mark settles it.
// The attention that ended the wait.
DRAFTFN_INTERNAL int32_t fkci_ellnext(const ElemPtr& ellipse, int32_t message);

#endif
