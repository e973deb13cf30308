// Coincidence and concentric recognition: collinear lines, identical
// circles, points and free ends lying on lines and circles, and circle
// centres meeting points, ends or other centres; with the position tests
// that the "only where the elements meet" options use.
#include <cmath>
#include <vector>

#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/recognition.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Each of these option bits demands that elements really meet, not merely share a carrier. The
// curve passes compare a line or circle with nearby curves of its own type, the concentric pass
// pairs circle centres with points, ends and other centres, and the last walks test the collected
// points and ends against each curve. They work on shared candidate lists, which the concentric
// pass also extends. Where a meeting is required, fkpd_auto_findon and fkpd_auto_onextent decide
// it.
constexpr int32_t kCrMeetLines = 0x1, kCrMeetCircles = 0x2, kCrMeetPoints = 0x4;
constexpr int32_t kCrCoincident = 6, kCrConcentric = 4;

// Only a failed store and an interruption survive as results; every other answer of a creating
// call becomes 0, so one refused constraint does not end a walk over the remaining candidates.
int32_t cr_pass_on(int32_t rc) { return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted ? rc : 0; }

bool cr_record(const ElemPtr& e, double* rec) { return C_mgqry_retrve(&e, 5, 0, rec) == 0; }

// A type other than line gets the circle tolerances, so callers must pass one of the two curve
// types.
void cr_tolerances(int32_t type, double* tol) {
  type == ELEM_LINE ? fkpd::line_tolerances(tol) : fkpd::circle_tolerances(tol);
}

// The other of members 1 and 2 of a set.
bool cr_other(const ElemPtr& set, const ElemPtr& self, ElemPtr* other) {
  // Member 2 is answered only when self is member 1; in every other case the answer is member 1,
  // so self is expected to belong to the set. When a member cannot be read, other is left
  // unwritten.
  ElemPtr m1{}, m2{};
  if (!pdu::set_member(set, 1, &m1) || !pdu::set_member(set, 2, &m2)) return false;
  *other = m1 == self ? m2 : m1;
  return true;
}

// A point on an element's carrier: skipped when (with the extent option)
// it lies off every extent, or when it is held already; else the
// coincidence.  The extent test comes first: it is the cheaper one, and on
// a drawing of aligned geometry most points on a carrier lie far off it.
int32_t cr_point_on(int32_t scope, const ElemPtr& element, int32_t type, const double* record,
                    const ElemPtr& point, const double* at) {
  // The target may change: when the point lies on the extent of a coincident partner instead of
  // the element itself, fkpd_auto_findon puts that partner here and the constraint goes to it.
  ElemPtr target = element;
  if ((PDTOLER.options & kCrMeetPoints) &&
      fkpd_auto_findon(scope, type, &element, at, PDTOLER.tol_point, &target) != 0)
    return 0;
  ElemPtr common{};
  if (pdu_cset_common(ELEM_CONSTR_SET_3030, 3, &element, &point, &common) == 1) return 0;
  // Even without a direct link the point may be held by another element on the same carrier, and a
  // second coincidence would then add nothing.
  if (fkpd_auto_heldby(scope, &element, type, record, &point) == -1) return 0;
  return cr_pass_on(fkpd_auto_addgcon(kCrCoincident, &point, &target));
}

// The line or circle walk of the second curve pass: the elements and ends
// lying on each entry.
int32_t cr_on_entries(int32_t scope, bool circles) {
  // The entries are gathered before the first one is handled, so no walk is in progress while the
  // steps below create constraints.
  std::vector<FkpdCurveCand*> entries;
  fkpd::cand_walk(fkpd::curve_head(circles), [&](FkpdCurveCand& e) {
    entries.push_back(&e);
    return true;
  });
  const int32_t type = circles ? ELEM_CIRCLE : ELEM_LINE;
  for (FkpdCurveCand* e : entries) {
    ElemPtr element = fkpd::cand_element(e->handle);
    int32_t rc = fkpd_auto_pointson(scope, &element, type, e->rec);
    if (rc == 0) rc = fkpd_auto_endson(scope, &element, type, e->rec);
    if (rc < 0) return rc;
  }
  return 0;
}

}  // namespace

extern "C" {

// Answers 0 when p lies on the bounded curve, else -1. A line record is the normal r[0], r[1], the
// offset r[2] and the end parameters r[3], r[4]; a circle record is centre, radius, start and end
// angle. With r = {0, 1, 0, 2, 8} and tol 0.1, the point (8.05, 0) has distance 0 and t = 8.05,
// within 8.1, so it is on; (9, 0) is off.
int32_t fkpd_auto_onextent(const double* p, int32_t type, const double* r, double tol) {
  if (type == ELEM_LINE) {
    if (std::fabs(r[0] * p[0] + r[1] * p[1] - r[2]) > tol) return -1;
    double t = r[1] * p[0] - r[0] * p[1];
    // The end parameters may come in either order, hence the minimum and maximum.
    return t >= std::fmin(r[3], r[4]) - tol && t <= std::fmax(r[3], r[4]) + tol ? 0 : -1;
  }
  if (type != ELEM_CIRCLE) return -1;
  if (std::fabs(std::hypot(p[0] - r[0], p[1] - r[1]) - r[2]) > tol) return -1;
  double angle = C_func1_atanx(p[1] - r[1], p[0] - r[0]), a1 = 0.0, at = 0.0;
  C_func1_angfix(1, r[3], angle, &a1, &at);
  if (at - a1 <= r[4] - r[3]) return 0;
  // The sweep test above has no tolerance, so a point just outside an arc end gets a second chance
  // by its distance to that end. On an arc of radius 10 about the origin starting at angle 0, (10,
  // -0.05) is accepted with tol 0.1.
  for (double a : {r[3], r[4]}) {
    if (std::hypot(p[0] - r[0] - r[2] * std::cos(a), p[1] - r[1] - r[2] * std::sin(a)) <= tol) return 0;
  }
  return -1;
}

// Scope 1 restricts recognition to elements whose group bit is set; under any other scope every
// element passes.
int32_t fkpd_auto_ingroup(int32_t scope, const ElemPtr* element) {
  return scope == 1 && C_group_chkgpbit(element) != 1 ? -1 : 0;
}

// Tries the element itself, then the elements joined to it directly by a coincidence set; chains
// of such sets are not followed. The group check applies to the partners only, and found is
// written only with answer 0.
int32_t fkpd_auto_findon(int32_t scope, int32_t type, const ElemPtr* element, const double* position, double tol,
                         ElemPtr* found) {
  double rec[5];
  if (cr_record(*element, rec) && fkpd_auto_onextent(position, type, rec, tol) == 0) {
    *found = *element;
    return 0;
  }
  for (const ElemPtr& set : pdu::all_parents(*element)) {
    if (C_mgqry_getgt(&set) != ELEM_CONSTR_SET_3030 || C_mgqry_getsgt(&set) != kCrCoincident) continue;
    ElemPtr other{};
    if (!cr_other(set, *element, &other) || C_mgqry_getgt(&other) != type) continue;
    if (cr_record(other, rec) && fkpd_auto_onextent(position, type, rec, tol) == 0 &&
        fkpd_auto_ingroup(scope, &other) == 0) {
      *found = other;
      return 0;
    }
  }
  return -1;
}

// Tests the ends of a against b, then the ends of b against a, and stops at the first meeting.
// With create 1 the coincidence joins the element owning that end to the element found there,
// which may be a coincident partner. Both a meeting and a refused creation answer 0; -1 means no
// meeting.
int32_t fkpd_auto_touching(int32_t scope, int32_t create, int32_t type, const ElemPtr* a, const ElemPtr* b) {
  if (type != ELEM_LINE && type != ELEM_CIRCLE) return -1;
  const ElemPtr* pair[2][2] = {{a, b}, {b, a}};
  for (const auto& p : pair) {
    double ends[2][2];
    if (!fkpd::curve_ends(*p[0], ends[0], ends[1])) continue;
    for (const double* at : ends) {
      ElemPtr found{};
      if (fkpd_auto_findon(scope, type, p[1], at, PDTOLER.tol_point, &found) != 0) continue;
      if (create == 1) {
        int32_t rc = cr_pass_on(fkpd_auto_addgcon(kCrCoincident, p[0], &found));
        if (rc != 0) return rc;
      }
      return 0;
    }
  }
  return -1;
}

// Answers -1 when one of the point's sets ties it to an element of this type whose carrier matches
// the record within tolerance, else 0.
int32_t fkpd_auto_heldby(int32_t scope, const ElemPtr* element, int32_t type, const double* record,
                         const ElemPtr* point) {
  double tol[3], rec[5];
  cr_tolerances(type, tol);
  for (const ElemPtr& set : pdu::all_parents(*point)) {
    if (C_mgqry_getgt(&set) != ELEM_CONSTR_SET_3030 && C_mgqry_getsgt(&set) != 3) continue;
    ElemPtr other{};
    if (!cr_other(set, *point, &other) || C_mgqry_getgt(&other) != type || !cr_record(other, rec)) continue;
    if (fkpd_tol_relation(type, record, type, rec, tol) != 0) continue;
    // Under the option, a shared carrier counts as holding only if the two elements touch; create
    // 0 keeps this a pure test.
    if ((PDTOLER.options & kCrMeetPoints) && fkpd_auto_touching(scope, 0, type, element, &other) != 0) continue;
    return -1;
  }
  return 0;
}

// Bit 0x1 of kinds offers the line's ends, bit 0x4 looks for collinear lines; the two are
// independent.
int32_t fkpd_auto_line(int32_t scope, int32_t kinds, const ElemPtr* line) {
  if (!(kinds & 0x5)) return 0;
  if (kinds & 0x1) {
    int32_t rc = fkpd::offer_ends(*line);
    if (rc < 0) return rc;
  }
  if (!(kinds & 0x4)) return 0;
  double rec[5], tol[3];
  if (!cr_record(*line, rec)) return 0;
  fkpd::line_tolerances(tol);
  for (FkpdCurveCand* e : fkpd::curves_near(false, rec)) {
    if (e->handle == line->elem || fkpd_tol_relation(ELEM_LINE, e->rec, ELEM_LINE, rec, tol) != 0) continue;
    ElemPtr other = fkpd::cand_element(e->handle);
    // With the option every collinear neighbour is tried, because cr_pass_on makes "no meeting"
    // look like success. Without it the first match ends the search.
    if (PDTOLER.options & kCrMeetLines) {
      int32_t rc = cr_pass_on(fkpd_auto_touching(scope, 1, ELEM_LINE, line, &other));
      if (rc != 0) return rc;
      continue;
    }
    return cr_pass_on(fkpd_auto_addgcon(kCrCoincident, &other, line));
  }
  return 0;
}

int32_t fkpd_auto_circle(int32_t scope, int32_t kinds, const ElemPtr* circle) {
  if (!(kinds & 0xD)) return 0;
  if (kinds & 0x1) {
    int32_t rc = fkpd::offer_ends(*circle);
    if (rc < 0) return rc;
  }
  double rec[5], tol[3];
  if ((kinds & 0x4) && cr_record(*circle, rec)) {
    fkpd::circle_tolerances(tol);
    const FkpdCurveCand* own = fkpd::curve_entry(true, circle->elem);
    for (FkpdCurveCand* e : fkpd::curves_near(true, rec)) {
      // The search ends at the circle's own entry, whereas the line search merely steps over its
      // own, so candidates listed later are not compared in this call.
      if (e == own) break;
      if (fkpd_tol_relation(ELEM_CIRCLE, e->rec, ELEM_CIRCLE, rec, tol) != 0) continue;
      ElemPtr other = fkpd::cand_element(e->handle);
      if (PDTOLER.options & kCrMeetCircles) {
        int32_t rc = cr_pass_on(fkpd_auto_touching(scope, 1, ELEM_CIRCLE, circle, &other));
        if (rc != 0) return rc;
        continue;
      }
      // This return skips the tangency step below, even if the coincidence was refused; the branch
      // for the option goes on to it.
      return cr_pass_on(fkpd_auto_addgcon(kCrCoincident, &other, circle));
    }
  }
  return fkpd_auto_circle_tangency(scope, kinds, circle);
}

int32_t fkpd_auto_concentric(int32_t, int32_t kinds) {
  if (!(kinds & 0x2)) return 0;
  std::vector<FkpdCurveCand*> entries;
  fkpd::cand_walk(fkpd::curve_head(true), [&](FkpdCurveCand& e) {
    entries.push_back(&e);
    return true;
  });
  for (FkpdCurveCand* e : entries) {
    e->weight = 0;
    ElemPtr circle = fkpd::cand_element(e->handle);
    int32_t rc = fkpd_auto_centre(&circle, e->rec, kinds);
    if (rc < 0) return rc;
  }
  return 0;
}

// Looks for a partner in order of preference: a real point, then the collected ends and centres.
// If none is found, the centre is itself appended as a candidate. So of two circles centred at (5,
// 5) with nothing else there, the first leaves its centre and the second finds it.
int32_t fkpd_auto_centre(const ElemPtr* circle, const double* centre, int32_t kinds) {
  ElemPtr held{};
  if (C_pdu_tstpcs(circle, ELEM_CONSTR_SET_3030, kCrConcentric, &held) != 0) return 0;
  const double tol = PDTOLER.tol_point;
  std::vector<FkpdPointCand*> points = fkpd::points_near(false, centre, tol);
  if (!points.empty()) {
    ElemPtr point = fkpd::cand_element(points.front()->handle);
    return cr_pass_on(fkpd_auto_addgcon(kCrConcentric, &point, circle));
  }
  for (FkpdPointCand* e : fkpd::points_near(true, centre, tol)) {
    // The circle's own ends or centre must not become its partner.
    if (e->handle == circle->elem) continue;
    ElemPtr other = fkpd::cand_element(e->handle);
    if (e->word == kFkpdEndPointCode) return cr_pass_on(fkpd_auto_addgcon(kCrConcentric, &other, circle));
    if (e->word == kFkpdEndCentreCode) {
      // Two centres are joined through a common point: one callback ties it to the circle that
      // left the entry, the other to this circle.
      return fkpd::meet_point(
          e, [&](const ElemPtr& point, const double*) { return fkpd_auto_addgcon(kCrConcentric, &point, &other); },
          [&](const ElemPtr& point, const double*) { return fkpd_auto_addgcon(kCrConcentric, &point, circle); });
    }
    // What remains is a curve end, usable only when kinds also asks for ends.
    if (!(kinds & 0x1)) continue;
    const int32_t end = e->word;
    return fkpd::meet_point(
        e, [&](const ElemPtr& point, const double* at) { return fkpd_auto_addvtx(&point, at, &other, end); },
        [&](const ElemPtr& point, const double*) { return fkpd_auto_addgcon(kCrConcentric, &point, circle); });
  }
  FkpdPointCand entry{centre[0], centre[1], circle->elem, kFkpdEndCentreCode};
  return fkpd::append_point(true, entry) != nullptr ? 0 : kFkpdRunNoBlock;
}

int32_t fkpd_auto_online(int32_t scope, int32_t kinds) { return kinds & 0x4 ? cr_on_entries(scope, false) : 0; }

int32_t fkpd_auto_oncircle(int32_t scope, int32_t kinds) { return kinds & 0x4 ? cr_on_entries(scope, true) : 0; }

// Compares with the carrier first; cr_point_on then applies the extent and already-held tests. Any
// nonzero result stops the walk.
int32_t fkpd_auto_pointson(int32_t scope, const ElemPtr* element, int32_t type, const double* record) {
  double tol[3];
  fkpd::point_tolerances(tol);
  std::vector<FkpdPointCand*> entries;
  fkpd::cand_walk(fkpd::point_head(false), [&](FkpdPointCand& e) {
    entries.push_back(&e);
    return true;
  });
  for (FkpdPointCand* e : entries) {
    if (e->handle == element->elem) continue;
    const double at[2] = {e->x, e->y};
    if (fkpd_tol_relation(type, record, ELEM_POINT, at, tol) != 0) continue;
    int32_t rc = cr_point_on(scope, *element, type, record, fkpd::cand_element(e->handle), at);
    if (rc != 0) return rc;
  }
  return 0;
}

int32_t fkpd_auto_endson(int32_t scope, const ElemPtr* element, int32_t type, const double* record) {
  double tol[3], own_tol[3], rec[5];
  fkpd::point_tolerances(tol);
  cr_tolerances(type, own_tol);
  std::vector<FkpdPointCand*> entries;
  fkpd::cand_walk(fkpd::point_head(true), [&](FkpdPointCand& e) {
    entries.push_back(&e);
    return true;
  });
  for (FkpdPointCand* e : entries) {
    // Centres share this list with the ends but do not lie on the curve as ends do, so they are
    // passed over.
    if (e->handle == element->elem || e->word == kFkpdEndCentreCode) continue;
    const double at[2] = {e->x, e->y};
    if (fkpd_tol_relation(type, record, ELEM_POINT, at, tol) != 0) continue;
    ElemPtr other = fkpd::cand_element(e->handle);
    if (e->word == kFkpdEndPointCode) {
      int32_t rc = cr_point_on(scope, *element, type, record, other, at);
      if (rc != 0) return rc;
      continue;
    }
    // A curve on the same carrier has both ends on it anyway. For lines from (0, 0) to (4, 0) and
    // from (6, 0) to (9, 0), tying the ends would only restate collinearity.
    if (C_mgqry_getgt(&other) == type && cr_record(other, rec) &&
        fkpd_tol_relation(type, record, type, rec, own_tol) == 0)
      continue;
    ElemPtr target = *element;
    if ((PDTOLER.options & kCrMeetPoints) &&
        fkpd_auto_findon(scope, type, element, at, PDTOLER.tol_point, &target) != 0)
      continue;
    // Copied out so that the callback does not depend on what meet_point does with the entry.
    const int32_t end = e->word;
    // The meeting point becomes a vertex of the curve that owns the end and is made coincident
    // with the target.
    int32_t rc = fkpd::meet_point(
        e, [&](const ElemPtr& point, const double* p) { return fkpd_auto_addvtx(&point, p, &other, end); },
        [&](const ElemPtr& point, const double*) { return fkpd_auto_addgcon(kCrCoincident, &point, &target); });
    if (rc != 0) return rc;
  }
  return 0;
}

}  // extern "C"
