// The geometry of the placement along a path: a picked element entered
// into the chain, the parameters of a base and an end point on one
// element, and the copies placed along one element.
#include "draftfn/placement/path_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkap {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
constexpr double kHalfTurn = std::numbers::pi;
// The connection tolerance is this many distance tolerances.
constexpr double kJoinFactor = 10.0;
// Angles below this bound are raised by a full turn.
constexpr double kLowerAngle = 0.0;
// A circle run may not exceed a full turn by more than this (radians);
// from a full turn less this on, the run is closed.
constexpr double kCircleSlack = 1e-9;
// A numbered item's scale and reference length compare against this.
constexpr double kZeroMarker = 0.0;
// The path direction from a line's normal or a circle's radius.
constexpr double kQuarterTurn = 0.5 * std::numbers::pi;
// The part copy that places a part by a copy record.
constexpr int32_t kPartCopyCode = 121;
constexpr int32_t kAxisDoubles = 5;

double tolerance() { return UNITS.distance_tol > 0.0 ? UNITS.distance_tol : 1e-6; }

bool near(const double* p, const double* q, double tol) {
  return std::fabs(p[0] - q[0]) <= tol && std::fabs(p[1] - q[1]) <= tol;
}

// The line's, circle's or curve's geometry as the path reads it.
struct PathShape {
  int32_t type = 0;
  double d[5] = {};  // line a, b, c, t0, t1; circle cx, cy, r, a0, a1
  double u0 = 0.0, u1 = 0.0, length = 0.0;  // a curve's shown range and length
  bool read(const ElemPtr& e) {
    type = C_mgqry_getgt(&e);
    if (type == ELEM_LINE || type == ELEM_CIRCLE) return C_mgqry_retrve(&e, 5, 0, d) == 0;
    if (type != ELEM_CURVE_15) return false;
    int32_t spans = 0;
    return C_splin_range(&e, &spans, &u0, &u1) == 0 && C_splin_crvlen(&e, &length) == 0;
  }
  // The point at a line parameter, an angle or an arc length.
  bool at(const ElemPtr& e, double t, double* p, double* tangent) const {
    if (type == ELEM_LINE) {
      p[0] = d[2] * d[0] + d[1] * t, p[1] = d[2] * d[1] - d[0] * t;
      if (tangent) tangent[0] = d[1], tangent[1] = -d[0];
      return true;
    }
    if (type == ELEM_CIRCLE) {
      p[0] = d[0] + d[2] * std::cos(t), p[1] = d[1] + d[2] * std::sin(t);
      if (tangent) tangent[0] = -std::sin(t), tangent[1] = std::cos(t);
      return true;
    }
    double u = 0.0, tg[2] = {1.0, 0.0};
    int32_t st = 0;
    if (t <= 0.0) return C_splin_evlpar(&e, u0, p, tangent, nullptr) == 0;
    C_splin_advnce(&e, u0, t, &u, p, tg, &st);
    if (tangent) tangent[0] = tg[0], tangent[1] = tg[1];
    return true;
  }
  // The parameter of a point: along a line, its angle, its arc length.
  bool param(const ElemPtr& e, const double* p, double* t) const {
    if (type == ELEM_LINE) {
      *t = p[0] * d[1] - p[1] * d[0];
      return true;
    }
    if (type == ELEM_CIRCLE) {
      *t = C_func1_atanx(p[1] - d[1], p[0] - d[0]);
      return true;
    }
    double u = 0.0, foot[2];
    if (C_splin_nearpt(&e, p, &u, foot) != 0) return false;
    return C_splin_parlen(&e, u0, u, t) == 0;
  }
  bool ends(const ElemPtr& e, double* a, double* b) const {
    if (type == ELEM_LINE) return at(e, d[3], a, nullptr) && at(e, d[4], b, nullptr);
    if (type == ELEM_CIRCLE) return at(e, d[3], a, nullptr) && at(e, d[4], b, nullptr);
    return at(e, 0.0, a, nullptr) && at(e, length, b, nullptr);
  }
};

// What one copy needs besides its position: the numbered item's element,
// reference vector and follow flag, or the part's placement and the copy
// record (position, rotation of FKAPCM, placement scale).
struct CopyTarget {
  ElemPtr item{0, 0};
  double reference[2] = {1.0, 0.0};
  int32_t follow = 0;
  double own[kAxisDoubles] = {};
  double record[kAxisDoubles] = {};
  bool prepare(const CopyRun& run) {
    if (run.object == kCopyPoint) return true;
    C_mltmi_micrnt(MD.current_instance);
    if (run.object == kCopyItem)
      return C_nmit_getnum(run.number, &item, nullptr) == 0 && C_nmit_getref(run.number, reference, &follow) == 0;
    if (C_mgqry_retrve(&run.part, kAxisDoubles, 0, own) != 0) return false;
    std::copy(own, own + kAxisDoubles, record);
    record[2] = FKAPCM.axis[2], record[3] = FKAPCM.axis[3], record[4] = run.scale;
    return true;
  }
};

// The direction the run travels at parameter t (tangent: the shape's
// direction of rising parameter there).
double travel_angle(const PathShape& s, double t, double sign, const double* tangent) {
  if (s.type == ELEM_LINE) return std::atan2(s.d[1], s.d[0]) - sign * kQuarterTurn;
  if (s.type == ELEM_CIRCLE) return t + sign * kQuarterTurn;
  return std::atan2(tangent[1], tangent[0]) + (sign < kZeroMarker ? kHalfTurn : 0.0);
}

// Places one copy at p; the store's status (0, or non-zero refused).
int32_t place_copy(const CopyRun& run, CopyTarget& target, const PathShape& s, double t, double pitch,
                   const double* p, const double* tangent) {
  ElemPtr made{};
  if (run.object == kCopyPoint) {
    if (store_point(p, &made) != 0) return 1;
  } else if (run.object == kCopyItem) {
    const double fixed[2] = {FKAPCM.axis[2], FKAPCM.axis[3]};
    double data[kItemDoubles] = {p[0], p[1]};
    item_placement(run.scale, pitch, target.reference, target.follow, travel_angle(s, t, run.sign, tangent), fixed,
                   &data[4], &data[2]);
    std::memcpy(reinterpret_cast<int32_t*>(data) + kItemElementWord, &target.item.elem, sizeof(int32_t));
    if (store_item(data, &made) != 0) return 1;
  } else {
    target.record[0] = p[0], target.record[1] = p[1];
    int32_t st = 0;
    if (C_mgrpl_trelem(kPartCopyCode, target.own, target.record, &run.part, &made, &st) != 0 || st != 0) return 1;
  }
  SSR_ssr_ssr(5, 0, &made, nullptr);
  return 0;
}

}  // namespace

void item_placement(double placement_scale, double pitch, const double* reference, int32_t follow, double angle,
                    const double* fixed, double* scale, double* rotation) {
  const double length = std::hypot(reference[0], reference[1]);
  if (placement_scale != kZeroMarker) *scale = placement_scale;
  else if (follow != 0) *scale = pitch / (length == kZeroMarker ? 1.0 : length);
  else *scale = 1.0;
  if (follow == 0) {
    rotation[0] = fixed[0], rotation[1] = fixed[1];
    return;
  }
  const double turn = angle - std::atan2(reference[1], reference[0]);
  rotation[0] = std::cos(turn), rotation[1] = std::sin(turn);
}

void fkap_pathadd(const ElemPtr* element, int32_t type, double* chain, PathEntry* entry, double* start,
                  double* length, int32_t* status) {
  *status = 1;
  const double tol = tolerance() * kJoinFactor;
  PathShape s;
  double a[2], b[2];
  if (!s.read(*element) || s.type != type || !s.ends(*element, a, b)) return;
  double t0 = 0.0, t1 = 0.0;
  if (type == ELEM_LINE) t0 = s.d[3], t1 = s.d[4], *length = std::fabs(t1 - t0);
  else if (type == ELEM_CIRCLE) t0 = s.d[3], t1 = s.d[4], *length = std::fabs(t1 - t0) * s.d[2];
  else t0 = 0.0, t1 = s.length, *length = s.length;
  if (near(chain, a, tol)) {
    chain[0] = b[0], chain[1] = b[1];
    *start = t0;
    entry->type = type;
  } else if (near(chain, b, tol)) {
    chain[0] = a[0], chain[1] = a[1];
    *start = t1;
    entry->type = -type;
  } else {
    return;
  }
  entry->element = *element;
  entry->start = *start;
  entry->length = *length;
  *status = 0;
}

void fkap_pathprm(const ElemPtr* element, int32_t type, int32_t input_kind, const double* points, double* length,
                  double* sign, double* s0, double* s1, int32_t* status) {
  *status = 1;
  PathShape s;
  if (!s.read(*element) || s.type != type) return;
  const double* base = points;
  const double* other = points + 2;
  if (!s.param(*element, base, s0) || !s.param(*element, other, s1)) return;
  if (type == ELEM_CIRCLE) {
    if (*s0 < kLowerAngle) *s0 += kTurn, *s1 += kTurn;
    if (*s1 < kLowerAngle) *s0 += kTurn, *s1 += kTurn;
    if (input_kind == 1) {
      *sign = *s1 - *s0 >= 0.0 ? 1.0 : -1.0;
      if (std::fabs(*s1 - *s0) > kHalfTurn) *sign = -*sign;
    } else {
      *sign = 1.0;
      if (*s1 <= *s0) *s1 += kTurn;
      *length = (*s1 - *s0) * s.d[2];
    }
  } else {
    if (type == ELEM_CURVE_15 && near(base, other, tolerance())) *s1 = *s0;
    if (input_kind == 2) *length = std::fabs(*s1 - *s0);
    *sign = *s1 - *s0 >= 0.0 ? 1.0 : -1.0;
  }
  *status = 0;
}

void fkap_emitcpy(const CopyRun& run, double* pitch_used, double* last, int32_t* status) {
  *status = 0;
  *last = 0.0;
  SSR_ssr_ssr(5, 0, &run.element, nullptr);
  C_disp_bright(1, &run.element);
  const double tol = tolerance();
  const double pitch = std::fabs(run.pitch);
  *pitch_used = pitch;
  if (pitch < tol) {
    DLM_msg_pcmsg(55);
    *status = 2;
    return;
  }
  PathShape s;
  CopyTarget target;
  const int32_t type = run.type < 0 ? -run.type : run.type;
  if (!s.read(run.element) || s.type != type || !target.prepare(run)) {
    *status = 1;
    return;
  }
  double step = run.sign * pitch;
  bool closed = false;
  if (type == ELEM_CIRCLE) {
    const double turn = run.length / s.d[2];
    if (turn > kTurn + kCircleSlack) {
      DLM_msg_pcmsg(56);
      *status = 2;
      return;
    }
    step = run.sign * pitch / s.d[2];
    closed = turn >= kTurn - kCircleSlack;
  } else if (type == ELEM_CURVE_15) {
    double available = s.length;
    if (run.last && C_mgqry_getsgt(&run.element) != 1)
      available = run.sign > 0.0 ? s.length - run.start : run.start;
    if (run.length > available + tol) {
      DLM_msg_pcmsg(56);
      *status = 2;
      return;
    }
    double a[2], b[2];
    closed = s.ends(run.element, a, b) && near(a, b, tol) && run.length >= s.length - tol;
  }
  // The run ends within the tolerance of its length, but never lets a
  // pitch as small as the tolerance add a copy past the end.
  const double slack = std::min(tol, 0.5 * pitch);
  const double stop = closed ? run.length - pitch + slack : run.length + slack;
  double t = run.start;
  for (double distance = 0.0; distance <= stop; distance += pitch, t += step) {
    double p[2], tangent[2] = {1.0, 0.0};
    if (type == ELEM_CURVE_15) {
      // A run that reaches an end of the curve must have run its length
      // there; the end point is then the last position.
      if (t > s.length + tol || t < -tol) {
        DLM_msg_pcmsg(56);
        *status = 2;
        return;
      }
      t = std::clamp(t, 0.0, s.length);
    }
    if (!s.at(run.element, t, p, tangent)) {
      *status = 1;
      return;
    }
    if (place_copy(run, target, s, t, pitch, p, tangent) != 0) {
      *status = 3;
      return;
    }
    *last = distance;
  }
}

}  // namespace fkap
