/*
 * Carries moved points into the elements tied to them by sets of type 3030. For lines, arcs and
 * curves, pdu_line_endelms finds the points at the start and the end, and its count decides the
 * method: two points refit the element between them, one point carries it along with its shape
 * kept. These updates clear the element's failure flag before computing and raise it again through
 * upd_fail, which returns -1; 0 means that no usable tie was found. Texts, 2001, 2002 and compound
 * texts instead take the position of a coincident element, without touching the flag.
 */
#include "paramdes/binding/element_updates.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "common/parts_services.h"
#include "paramdes/binding/element_geometry.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
constexpr int32_t kMoveBetweenFrames = 10;
constexpr int32_t kDefinitionWord = 11;   // a 2001's definition
constexpr int32_t kDefinitionPoints = 24;  // the definition's two points, words 24 and 25

double upd_tolerance() { return UNITS.distance_tol; }

// The state is read first so that the other two values go back unchanged; if the read fails,
// nothing is written.
void upd_set_failure(const ElemPtr& e, int32_t value) {
  int32_t flag = 0, status = 0, third = 0;
  if (pdu_tag_state(0, &e, &flag, &status, &third) < 0) return;
  flag = value;
  pdu_tag_state(1, &e, &flag, &status, &third);
}

int32_t upd_fail(const ElemPtr& e) {
  upd_set_failure(e, 1);
  return -1;
}

// The first member index from 2 on that holds the element, -1 none.
int32_t upd_member_index(const ElemPtr& set, const ElemPtr& e) {
  // Member 1 of a vertex set is the point itself, so the search for tied elements begins at 2.
  int32_t members = pdu::member_count(set);
  for (int32_t i = 2; i < members; ++i) {
    ElemPtr m{};
    if (pdu::set_member(set, i, &m) && m == e) return i;
  }
  return -1;
}

// The record of the first group that belongs to member i of a vertex set.
bool upd_vertex_record(const ElemPtr& set, int32_t i, pdu::SetData* sd, pdu::SetRecord* out) {
  bool found = false;
  // This also catches the -1 that upd_member_index returns for an element not in the set.
  if (i < 2 || !pdu::sdata_load(set, sd)) return false;
  pdu::sdata_walk(sd->words, true, [&](const pdu::SetRecord& r) {
    // Group indices count from 0 at member 2, so member 5 belongs to index 3.
    if (r.index == i - 2) {
      *out = r;
      found = true;
    }
  });
  return found;
}

bool upd_position(const ElemPtr& e, double p[2]) { return !elem_is_null(e) && pdu::ref_point(e, p); }

double upd_angle_about(const double c[2], const double p[2]) { return C_func1_atanx(p[1] - c[1], p[0] - c[0]); }

// Measures the gap between two arc ends as a length, so it can be compared with the distance
// tolerance. For r = 10 a half turn gives 20, while both a zero sweep and a full turn give about
// 0.
double upd_chord(double r, double a0, double a1) { return 2.0 * r * std::fabs(std::sin(std::fabs(a1 - a0) / 2.0)); }

// Two frames made here in the same view differ only in origin, so a move between them is a pure
// shift.
void upd_axis_frame(const double origin[2], double frame[5]) {
  double axis[5];
  pdu::view_axis(axis);
  pdu::make_frame(origin, axis[2], axis[3], axis[4], frame);
}

// A point carried from frame f0 to frame f1, scales included.
void upd_map(const double f0[5], const double f1[5], const double p[2], double out[2]) {
  // A zero scale counts as 1, which keeps the division below defined. From an unturned unit frame
  // at (0, 0) to one at (10, 0) with cos 0, sin 1 and scale 2, the point (3, 0) lands on (10, 6).
  double s0 = f0[4] != 0.0 ? f0[4] : 1.0, s1 = f1[4] != 0.0 ? f1[4] : 1.0;
  double dx = p[0] - f0[0], dy = p[1] - f0[1];
  double lx = (dx * f0[2] + dy * f0[3]) / s0, ly = (-dx * f0[3] + dy * f0[2]) / s0;
  out[0] = f1[0] + s1 * (lx * f1[2] - ly * f1[3]);
  out[1] = f1[1] + s1 * (lx * f1[3] + ly * f1[2]);
}

// The definition points of a curve that must stay apart.
std::vector<double> upd_curve_points(const ElemPtr& curve) {
  int32_t type = C_mgqry_getgt(&curve), sub = C_mgqry_getsgt(&curve);
  int32_t n = C_mgqry_getdleng(&curve) / 2;
  std::vector<double> d(static_cast<size_t>(n > 0 ? n : 0));
  std::vector<double> pts;
  if (d.empty() || C_mgqry_retrve(&curve, n, 0, d.data()) != 0) return pts;
  auto take = [&](size_t i) {
    if (i + 1 < d.size()) pts.insert(pts.end(), {d[i], d[i + 1]});
  };
  if (type == ELEM_CURVE_21) {
    for (size_t i = 1; i + 1 < d.size(); i += 2) take(i);
  } else if (type == ELEM_CURVE_15 && sub == 3) {
    for (size_t i = 4; i + 1 < d.size(); i += 2) take(i);
  } else if (type == ELEM_CURVE_15 && d.size() >= 6) {
    // Spans of ten doubles from double 4, each beginning at its bay
    // point, then the end point.
    size_t spans = (d.size() - 6) / 10;
    // With 26 doubles there are two spans and the pairs at 4, 14 and 24 are taken. The size test
    // of the branch keeps the unsigned subtraction from wrapping.
    for (size_t i = 0; i <= spans; ++i) take(4 + 10 * i);
  }
  return pts;
}

}  // namespace

extern "C" {

// Returns the number of vertex sets, not of points found: a set whose record or point cannot be
// read still counts and leaves its end null, which the updates then refuse in upd_position. With
// no set or more than two, the result is 0 and both ends are null.
int32_t pdu_line_endelms(const ElemPtr* element, ElemPtr* start, ElemPtr* end) {
  *start = *end = ElemPtr{0, 0};
  std::vector<ElemPtr> sets = pdu::parent_sets(*element, ELEM_CONSTR_SET_3030, kPduVertexSet);
  if (sets.empty() || sets.size() > 2) return 0;
  for (const ElemPtr& set : sets) {
    pdu::SetData sd;
    pdu::SetRecord r{};
    ElemPtr point{};
    if (!upd_vertex_record(set, upd_member_index(set, *element), &sd, &r) || !pdu::set_member(set, 1, &point))
      continue;
    (r.values[2] == 0 ? *start : *end) = point;
  }
  return static_cast<int32_t>(sets.size());
}

// Swaps start and end in the vertex records of a line whose direction was reversed, so that each
// point still names the end it holds. Only the third value changes; the record is packed again in
// its own format and overwrites the old words at the same offset.
int32_t pdu_vtx_flip(const ElemPtr* line) {
  for (const ElemPtr& set : pdu::parent_sets(*line, ELEM_CONSTR_SET_3030, kPduVertexSet)) {
    pdu::SetData sd;
    pdu::SetRecord r{};
    if (!upd_vertex_record(set, upd_member_index(set, *line), &sd, &r)) continue;
    int32_t values[4] = {r.values[0], r.values[1], r.values[2] ? 0 : 1, r.values[3]};
    int32_t rec[3] = {};
    pdu_sdata_put(rec, r.format, r.node, values);
    C_mgrpl_replce_l(&sd.element, r.format == 1 ? 3 : 2, r.offset, rec);
  }
  return 0;
}

int32_t pdu_line_update(const ElemPtr* line) {
  ElemPtr ps{}, pe{};
  int32_t k = pdu_line_endelms(line, &ps, &pe);
  if (k != 1 && k != 2) return 0;
  upd_set_failure(*line, 0);
  double rec[5];
  if (!pdu::line_record(*line, rec)) return upd_fail(*line);
  if (k == 2) {
    double a[2], b[2], out[5];
    int32_t status = 0;
    if (!upd_position(ps, a) || !upd_position(pe, b) || C_geom_ptlpt(a, b, out, &status) != 0 || status != 0)
      return upd_fail(*line);
    // A negative product means the new normal points against the old one, as (0, 1) against (0,
    // -1). The line is then built from b to a to keep its normal on the old side, and the vertex
    // records must be flipped with it, or start and end would name the wrong points.
    if (out[0] * rec[0] + out[1] * rec[1] < 0.0) {
      C_geom_ptlpt(b, a, out, &status);
      pdu_vtx_flip(line);
    }
    if (C_mgrpl_replce(line, 5, 0, out) != 0) return upd_fail(*line);
  } else {
    // With one point the line keeps its direction and length and is shifted so that the held end
    // meets the point. If neither end was resolved, ps is null and the update fails here.
    bool at_end = !elem_is_null(pe);
    double from[2], to[2], f0[5], f1[5];
    if (!upd_position(at_end ? pe : ps, to)) return upd_fail(*line);
    pdu::line_point_at(rec, at_end ? rec[4] : rec[3], from);
    upd_axis_frame(from, f0);
    upd_axis_frame(to, f1);
    ElemPtr moved{};
    int32_t status = 0;
    if (C_mgrpl_trelem(kMoveBetweenFrames, f0, f1, line, &moved, &status) != 0 || status != 0)
      return upd_fail(*line);
  }
  C_parts_rmvhdinf(line);
  return k;
}

// Centre and radius stay fixed and only the two angles change. A point counts by its direction
// from the centre, so one lying off the circle does not alter the radius.
int32_t pdu_circle_update(const ElemPtr* arc) {
  upd_set_failure(*arc, 0);
  ElemPtr ps{}, pe{};
  int32_t k = pdu_line_endelms(arc, &ps, &pe);
  if (k != 1 && k != 2) return 0;
  double rec[5], a[2], b[2];
  if (C_mgqry_retrve(arc, 5, 0, rec) != 0) return upd_fail(*arc);
  const double tol = upd_tolerance();
  double a0 = rec[3], a1 = rec[4];
  if (k == 2) {
    if (!upd_position(ps, a) || !upd_position(pe, b)) return upd_fail(*arc);
    a0 = upd_angle_about(rec, a);
    a1 = upd_angle_about(rec, b);
    // Ends that meet within tolerance mean a full circle, not an arc of no length.
    if (upd_chord(rec[2], a0, a1) <= tol) a1 = a0 + kTurn;
  } else {
    // The sweep is kept and the free end follows: an arc from 0 to 1 whose end point moves to
    // angle 1.5 becomes 0.5 to 1.5.
    double span = std::fabs(a1 - a0);
    if (!elem_is_null(pe)) {
      if (!upd_position(pe, b)) return upd_fail(*arc);
      a1 = upd_angle_about(rec, b);
      a0 = a1 - span;
    } else {
      if (!upd_position(ps, a)) return upd_fail(*arc);
      a0 = upd_angle_about(rec, a);
      a1 = a0 + span;
    }
  }
  // The start into [-pi, pi), the end whole turns away until the sweep
  // lies in [0, 2 pi].
  a0 -= kTurn * std::floor((a0 + std::numbers::pi) / kTurn);
  while (a1 - a0 < 0.0) a1 += kTurn;
  while (a1 - a0 > kTurn) a1 -= kTurn;
  // Tested again because the loops above can take off a turn: a full sweep that rounding puts just
  // above 2 pi ends near 0 and must become a full turn again.
  if (upd_chord(rec[2], a0, a1) <= tol) a1 = a0 + kTurn;
  // An arc that carries a mid point must still have it on its middle.
  for (const ElemPtr& set : pdu::parent_sets(*arc, ELEM_CONSTR_SET_3030, kPduMidpointSet)) {
    ElemPtr mid{}, s{}, e{};
    double m[2], p4[2], p5[2];
    if (!pdu::set_member(set, 1, &mid) || !pdu::set_member(set, 4, &s) || !pdu::set_member(set, 5, &e) ||
        !upd_position(mid, m) || !upd_position(s, p4) || !upd_position(e, p5))
      return upd_fail(*arc);
    // The product is positive when the mid point lies within a quarter turn of the arc's middle
    // direction. For an arc from 0 to pi about (0, 0), a mid point at (0, 10) passes and one at
    // (0, -10) fails. This runs before the write, so a refused arc keeps its old angles.
    double half = (a0 + a1) / 2.0;
    if (std::hypot(p5[0] - p4[0], p5[1] - p4[1]) <= tol ||
        (m[0] - rec[0]) * std::cos(half) + (m[1] - rec[1]) * std::sin(half) <= 0.0)
      return upd_fail(*arc);
  }
  rec[3] = a0;
  rec[4] = a1;
  if (C_mgrpl_replce(arc, 5, 0, rec) != 0) return upd_fail(*arc);
  C_parts_rmvhdinf(arc);
  return k;
}

// Maps the definition points from f0 to f1 and refuses with -1 when two neighbours come within
// tolerance, as they can when the curve shrinks. At a scale ratio of 0.01, points 0.5 apart end
// 0.005 apart. Nothing is written.
int32_t pdu_curve_check(const ElemPtr* curve, const double* f0, const double* f1) {
  std::vector<double> pts = upd_curve_points(*curve);
  const double tol = upd_tolerance();
  double prev[2] = {};
  for (size_t i = 0; i + 1 < pts.size(); i += 2) {
    double q[2];
    upd_map(f0, f1, &pts[i], q);
    if (i > 0 && std::hypot(q[0] - prev[0], q[1] - prev[1]) <= tol) return -1;
    prev[0] = q[0];
    prev[1] = q[1];
  }
  return 0;
}

int32_t pdu_curve_update(const ElemPtr* curve) {
  int32_t type = C_mgqry_getgt(curve);
  if (type != ELEM_CURVE_15 && type != ELEM_CURVE_21) return 0;
  ElemPtr ps{}, pe{};
  int32_t k = pdu_line_endelms(curve, &ps, &pe);
  if (k != 1 && k != 2) return 0;
  upd_set_failure(*curve, 0);
  double s0[2], e0[2], f0[5], f1[5], a[2], b[2];
  int32_t status = 0;
  if (C_mgqry_endpts(curve, s0, e0, nullptr, nullptr, &status) != 0 || status != 0) return upd_fail(*curve);
  double axis[5];
  pdu::view_axis(axis);
  if (k == 2) {
    if (!upd_position(ps, a) || !upd_position(pe, b)) return upd_fail(*curve);
    double ox = e0[0] - s0[0], oy = e0[1] - s0[1], nx = b[0] - a[0], ny = b[1] - a[1];
    double old_len = std::hypot(ox, oy), new_len = std::hypot(nx, ny);
    // The old length is a divisor below, and a new length near zero would collapse the curve and
    // leave its direction undefined.
    if (new_len <= upd_tolerance() || old_len <= upd_tolerance()) return upd_fail(*curve);
    // The difference may lie outside -pi to pi, which does no harm because only its cosine and
    // sine are used.
    double turn = std::atan2(ny, nx) - std::atan2(oy, ox);
    double c = std::cos(turn) * axis[2] - std::sin(turn) * axis[3];
    double s = std::sin(turn) * axis[2] + std::cos(turn) * axis[3];
    pdu::make_frame(s0, axis[2], axis[3], axis[4], f0);
    // Turning the view axes by the same angle and scaling by the length ratio takes s0 to a and e0
    // to b; a chord going from 10 to 20 doubles the whole curve.
    pdu::make_frame(a, c, s, axis[4] * new_len / old_len, f1);
    if (pdu_curve_check(curve, f0, f1) != 0) return upd_fail(*curve);
  } else {
    bool at_end = !elem_is_null(pe);
    if (!upd_position(at_end ? pe : ps, a)) return upd_fail(*curve);
    // A shift leaves the distances between definition points as they were, so this branch needs no
    // pdu_curve_check.
    upd_axis_frame(at_end ? e0 : s0, f0);
    upd_axis_frame(a, f1);
  }
  ElemPtr moved{};
  if (C_mgrpl_trelem(kMoveBetweenFrames, f0, f1, curve, &moved, &status) != 0 || status != 0)
    return upd_fail(*curve);
  C_parts_rmvhdinf(curve);
  return k;
}

int32_t pdu_geom_update(const ElemPtr* element) {
  int32_t type = C_mgqry_getgt(element);
  if (type != ELEM_TEXT && type != ELEM_GEOM_2001 && type != ELEM_GEOM_2002 && type != ELEM_COMPOUND_TEXT)
    return -1;
  std::vector<ElemPtr> sets = pdu::parent_sets(*element, ELEM_CONSTR_SET_3030, kPduCoincidentSet);
  ElemPtr target{};
  double p[2];
  if (sets.empty() || !pdu::set_member(sets.front(), 2, &target) || !upd_position(target, p)) return -1;
  if (type != ELEM_COMPOUND_TEXT) return pdu::set_ref_point(*element, p) ? 0 : -1;
  // A compound: member 0 takes the position, its texts the same offset.
  ElemPtr m0{};
  double old[2];
  // The old position must be read before it is overwritten, since the texts below are shifted by p
  // - old. From (10, 10) to (15, 10), each of them moves 5 in x.
  if (!pdu::set_member(*element, 0, &m0) || !pdu::ref_point(m0, old) || !pdu::set_ref_point(m0, p)) return -1;
  int32_t members = pdu::member_count(*element);
  for (int32_t i = 1; i < members; ++i) {
    ElemPtr m{};
    double q[2];
    if (!pdu::set_member(*element, i, &m) || C_mgqry_getgt(&m) != ELEM_TEXT || !pdu::ref_point(m, q)) continue;
    q[0] += p[0] - old[0];
    q[1] += p[1] - old[1];
    pdu::set_ref_point(m, q);
  }
  return 0;
}

// Stores the element's own direction first and then turns it by the direction between its
// definition's two points. Each early return after that leaves the unturned direction in vector;
// if the first read fails, vector is untouched.
void pdu_elm_direction(const ElemPtr* element, double* vector) {
  double d[2];
  if (C_mgqry_retrve(element, 2, 2, d) != 0) return;
  vector[0] = d[0];
  vector[1] = d[1];
  ElemPtr definition{};
  int32_t type = C_mgqry_getgt(element);
  if (type == ELEM_GEOM_2002) {
    if (C_meqry_qrysym(element, &definition) != 0) return;
  } else if (type == ELEM_GEOM_2001) {
    int32_t w = 0;
    if (C_mgqry_retrve_l(element, 1, kDefinitionWord, &w) != 0 || w == 0) return;
    definition = ElemPtr{element->model, w};
  } else {
    return;
  }
  int32_t w[2];
  double a[2], b[2];
  if (C_mgqry_retrve_l(&definition, 2, kDefinitionPoints, w) != 0) return;
  const ElemPtr p1{definition.model, w[0]}, p2{definition.model, w[1]};
  if (w[0] == 0 || w[1] == 0 || !upd_position(p1, a) || !upd_position(p2, b)) return;
  double ux = b[0] - a[0], uy = b[1] - a[1], len = std::hypot(ux, uy);
  if (len <= 0.0) return;
  ux /= len;
  uy /= len;
  // Rotates d by the unit vector u, which keeps the length of d: (0, 1) turned by u = (0, 1) gives
  // (-1, 0).
  vector[0] = d[0] * ux - d[1] * uy;
  vector[1] = d[0] * uy + d[1] * ux;
}

}  // extern "C"
