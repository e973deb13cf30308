// Distance dimension recognition: the two places a distance dimension
// measures matched to existing points, to ends of lines across its
// dimension line, or to the two ends of the line whose length it gives,
// and the dimension set made between the points there.  Points made at
// line ends (with vertex recognition on) are joined by vertex sets and go
// again when the set cannot be made.
#include <cmath>
#include <functional>
#include <vector>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_relayout.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/recognition.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kDdVertexBit = 0x1;
constexpr int32_t kDdCoincident = 6;
constexpr int32_t kDdRefused = -4;

double dd_dist(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

bool dd_pass_on(int32_t rc) { return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted; }

// The point lies on the line's carrier within tol.
bool dd_on_carrier(const double* point, const double* rec, double tol) {
  const double t[3] = {tol, 0.0, 0.0};
  return fkpd_tol_relation(ELEM_LINE, rec, 1, point, t) == 0;
}

std::vector<FkpdCurveCand*> dd_lines() {
  std::vector<FkpdCurveCand*> out;
  fkpd::cand_walk(fkpd::curve_head(false), [&](FkpdCurveCand& e) {
    out.push_back(&e);
    return true;
  });
  return out;
}

// What one distance dimension is matched with: its record, the measured
// points, the normal of its dimension line and its reference axis line
// (classes 3 and 4), whose set is made only when a set is made on it.
struct DistanceJob {
  int32_t scope = 0, kinds = 0, cls = 1;
  ElemPtr dimension{0, 0};
  FkpdDimValue record{};
  double s[2] = {};
  double axis_rec[5] = {};  // a line along the reference axis, for measuring
  ElemPtr axis_line{0, 0};

  const double* axis() const { return cls == 1 ? nullptr : axis_rec; }
  bool across(const double* rec) const {
    return std::fabs(rec[0] * s[0] + rec[1] * s[1]) <= std::fabs(std::sin(PDTOLER.tol_dim_direction));
  }
  bool matches(const double* p, const double* q) const {
    return fkpd_autodim_lencheck(&record, record.value, axis(), p, q) == 0;
  }
  // The set on the two points: 0, -1 refused, -2 or -3.
  int32_t make(const ElemPtr& p, const ElemPtr& q) {
    if (cls != 1 && elem_is_null(axis_line)) {
      ElemPtr set{};
      if (pdu_axis_ensure_linked(&set) == 7) return kFkpdRunStoreFailed;
      if (!pdu::set_member(set, cls == 3 ? 2 : 3, &axis_line)) return -1;
    }
    const ElemPtr members[3] = {p, q, axis_line};
    return fkpd_auto_adddim(record.type, cls, &dimension, members);
  }
  // The point at a line's end: the one joined there (0), or with vertex
  // recognition a new one joined by a vertex set (1); -1 none, -2, -3.
  int32_t end_point(const ElemPtr& line, int32_t side, const double* at, ElemPtr* point) const {
    ElemPtr start{0, 0}, end{0, 0};
    pdu_line_endelms(&line, &start, &end);
    *point = side == 0 ? start : end;
    if (point->elem != 0) return 0;
    if (!(kinds & kDdVertexBit)) return -1;
    if (!fkpd::store_point(at, point)) return kFkpdRunStoreFailed;
    int32_t rc = fkpd_auto_addvtx(point, at, &line, side);
    if (rc == 0) return 1;
    fkpd_auto_droppoint(point);
    *point = ElemPtr{0, 0};
    return dd_pass_on(rc) ? rc : -1;
  }
  // After the set on points of which `made` were new: refused, they go
  // with their vertex sets; accepted, they stand for their line ends.
  static int32_t settle(int32_t rc, const ElemPtr* made0, const ElemPtr* made1) {
    if (rc == 0) {
      fkpd_auto_takeover(made0, made1);
    } else {
      if (made0) fkpd_auto_dropset(made0);
      if (made1) fkpd_auto_dropset(made1);
    }
    return rc;
  }

  int32_t line_length(const FkpdCurveCand& entry, const double* a, const double* b);
  int32_t point_line(const FkpdPointCand& e, const double* far);
  int32_t two_lines(const double* p1, const double* p2);
  int32_t second_line(const std::vector<FkpdCurveCand*>& lines, size_t after, const ElemPtr& first,
                      const double* first_at, const double* other, ElemPtr* made);
};

// The dimension measures the whole length of the line: 0 a set was made
// (or refused), 1 the length does not match, -1 the line does not fit,
// -2 or -3.
int32_t DistanceJob::line_length(const FkpdCurveCand& entry, const double* a, const double* b) {
  ElemPtr line = fkpd::cand_element(entry.handle), found{};
  double at[2][2];
  if (fkpd_autodim_endsat(scope, &line, entry.rec, a, b, PDTOLER.tol_dim_position, &found, at[0], at[1]) != 0)
    return -1;
  if (!matches(at[0], at[1])) return 1;
  ElemPtr ends[2]{}, none{0, 0};
  pdu_line_endelms(&found, &ends[0], &ends[1]);
  if ((ends[0].elem == 0 || ends[1].elem == 0) && !(kinds & kDdVertexBit)) return -1;
  bool made[2] = {false, false};
  for (int32_t side = 0; side < 2; ++side) {
    if (ends[side].elem != 0) continue;
    int32_t rc = end_point(found, side, at[side], &ends[side]);
    if (rc == 1) {
      made[side] = true;
      continue;
    }
    if (side == 1 && made[0]) fkpd_auto_dropset(&ends[0]);
    return rc;
  }
  int32_t rc = make(ends[0], ends[1]);
  if (dd_pass_on(rc)) return rc;
  settle(rc, made[0] ? &ends[0] : &none, made[1] ? &ends[1] : &none);
  return 0;
}

// The far place at an end of a line across the dimension line (or the
// near and far place at the ends of a line along it), measured from the
// point entry E at the near place: 0, -1 no line fits, -2 or -3.
int32_t DistanceJob::point_line(const FkpdPointCand& e, const double* far) {
  const double near[2] = {e.x, e.y};
  const ElemPtr pe = fkpd::cand_element(e.handle), none{0, 0};
  for (FkpdCurveCand* entry : dd_lines()) {
    if (!across(entry->rec)) {
      int32_t rc = line_length(*entry, far, near);
      if (rc == 0 || dd_pass_on(rc)) return rc;
      continue;
    }
    ElemPtr line = fkpd::cand_element(entry->handle), found{};
    double rec[5], ends[2][2];
    int32_t side = fkpd_autodim_endat(scope, &line, entry->rec, far, PDTOLER.tol_dim_position, &found, rec);
    if (side < 0) continue;
    pdu_line_endpts(rec, ends[0], ends[1]);
    if (!matches(near, ends[side])) continue;
    ElemPtr point{};
    int32_t got = end_point(found, side, ends[side], &point);
    if (dd_pass_on(got)) return got;
    if (got < 0) continue;
    int32_t rc = make(pe, point);
    if (dd_pass_on(rc)) return rc;
    settle(rc, got == 1 ? &point : &none, &none);
    return 0;
  }
  return -1;
}

int32_t DistanceJob::second_line(const std::vector<FkpdCurveCand*>& lines, size_t after, const ElemPtr& first,
                                 const double* first_at, const double* other, ElemPtr* made) {
  *made = ElemPtr{0, 0};
  size_t from = after + 1 < lines.size() ? after + 1 : 0;
  for (size_t i = from; i < lines.size(); ++i) {
    if (i == after || !across(lines[i]->rec)) continue;
    ElemPtr line = fkpd::cand_element(lines[i]->handle), found{};
    double rec[5], ends[2][2];
    int32_t side = fkpd_autodim_endat(scope, &line, lines[i]->rec, other, PDTOLER.tol_dim_position, &found, rec);
    if (side < 0) continue;
    pdu_line_endpts(rec, ends[0], ends[1]);
    if (!matches(first_at, ends[side])) continue;
    ElemPtr point{};
    int32_t got = end_point(found, side, ends[side], &point);
    if (dd_pass_on(got)) return got;
    if (got < 0) continue;
    int32_t rc = make(first, point);
    if (dd_pass_on(rc)) return rc;
    if (rc != 0) {
      if (got == 1) fkpd_auto_dropset(&point);
      return kDdRefused;
    }
    if (got == 1) *made = point;
    return got;
  }
  return -1;
}

// The two places at ends of two lines across the dimension line: 0, -1,
// -2 or -3.
int32_t DistanceJob::two_lines(const double* p1, const double* p2) {
  std::vector<FkpdCurveCand*> lines = dd_lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!across(lines[i]->rec)) continue;
    ElemPtr line = fkpd::cand_element(lines[i]->handle), found{};
    double end[2];
    int32_t code = fkpd_autodim_endat2(scope, &line, lines[i]->rec, p1, p2, PDTOLER.tol_dim_position, &found, end);
    if (code < 0) continue;
    ElemPtr point{}, second{}, none{0, 0};
    int32_t got = end_point(found, code & 1, end, &point);
    if (dd_pass_on(got)) return got;
    if (got < 0) continue;
    int32_t rc = second_line(lines, i, point, end, code < 2 ? p2 : p1, &second);
    if (rc == 0 || rc == 1) {
      fkpd_auto_takeover(got == 1 ? &point : &none, rc == 1 ? &second : &none);
      return 0;
    }
    if (got == 1) fkpd_auto_dropset(&point);
    if (dd_pass_on(rc)) return rc;
    if (rc == kDdRefused) return 0;
  }
  return 0;
}

}  // namespace

namespace fkpd {

// A line-end test on the line itself and then on each line tied to it by
// a coincidence set (in scope 1 only those of the temporary group): the
// test's answer for the first line that passes, that line and its record.
int32_t line_or_coincident(int32_t scope, const ElemPtr& line, const double* rec, ElemPtr* found,
                              double* found_rec, const std::function<int32_t(const double*)>& test) {
  int32_t rc = test(rec);
  if (rc >= 0) {
    *found = line;
    for (int32_t i = 0; i < 5; ++i) found_rec[i] = rec[i];
    return rc;
  }
  for (const ElemPtr& set : pdu::parent_sets(line, ELEM_CONSTR_SET_3030, kDdCoincident)) {
    ElemPtr a{}, b{};
    if (!pdu::set_member(set, 1, &a) || !pdu::set_member(set, 2, &b)) continue;
    const ElemPtr other = a == line ? b : a;
    double orec[5];
    if (other == line || C_mgqry_getgt(&other) != ELEM_LINE || fkpd_auto_ingroup(scope, &other) != 0 ||
        C_mgqry_retrve(&other, 5, 0, orec) != 0)
      continue;
    rc = test(orec);
    if (rc >= 0) {
      *found = other;
      for (int32_t i = 0; i < 5; ++i) found_rec[i] = orec[i];
      return rc;
    }
  }
  return -1;
}

}  // namespace fkpd

extern "C" {

int32_t fkpd_autodim_endat(int32_t scope, const ElemPtr* line, const double* rec, const double* point, double tol,
                           ElemPtr* found, double* found_rec) {
  return fkpd::line_or_coincident(scope, *line, rec, found, found_rec, [&](const double* r) {
    if (!dd_on_carrier(point, r, tol)) return -1;
    double s[2], e[2];
    pdu_line_endpts(r, s, e);
    const double ds = dd_dist(point, s), de = dd_dist(point, e);
    if (ds <= de) return ds <= tol ? 0 : -1;
    return de <= tol ? 1 : -1;
  });
}

int32_t fkpd_autodim_endat2(int32_t scope, const ElemPtr* line, const double* rec, const double* p1,
                            const double* p2, double tol, ElemPtr* found, double* end) {
  double found_rec[5];
  int32_t rc = fkpd::line_or_coincident(scope, *line, rec, found, found_rec, [&](const double* r) {
    if (!dd_on_carrier(p1, r, tol) && !dd_on_carrier(p2, r, tol)) return -1;
    double s[2], e[2];
    pdu_line_endpts(r, s, e);
    const double d[4] = {dd_dist(p1, s), dd_dist(p1, e), dd_dist(p2, s), dd_dist(p2, e)};
    int32_t best = 0;
    for (int32_t i = 1; i < 4; ++i)
      if (d[i] < d[best]) best = i;
    return d[best] <= tol ? best : -1;
  });
  if (rc >= 0) {
    double s[2], e[2];
    pdu_line_endpts(found_rec, s, e);
    const double* at = (rc & 1) ? e : s;
    end[0] = at[0], end[1] = at[1];
  }
  return rc;
}

int32_t fkpd_autodim_endsat(int32_t scope, const ElemPtr* line, const double* rec, const double* p1,
                            const double* p2, double tol, ElemPtr* found, double* start, double* end) {
  double found_rec[5];
  int32_t rc = fkpd::line_or_coincident(scope, *line, rec, found, found_rec, [&](const double* r) {
    if (!dd_on_carrier(p1, r, tol) || !dd_on_carrier(p2, r, tol)) return -1;
    double s[2], e[2];
    pdu_line_endpts(r, s, e);
    const bool p1_start = dd_dist(p2, e) + dd_dist(p1, s) < dd_dist(p1, e) + dd_dist(p2, s);
    const double* at_s = p1_start ? p1 : p2;
    const double* at_e = p1_start ? p2 : p1;
    return dd_dist(at_s, s) <= tol && dd_dist(at_e, e) <= tol ? 0 : -1;
  });
  if (rc == 0) pdu_line_endpts(found_rec, start, end);
  return rc;
}

int32_t fkpd_autodim_distance(int32_t scope, int32_t kinds, const ElemPtr* dimension, int32_t cls,
                              const double* p1, const double* p2, const double* s) {
  if (!(kinds & 0x100)) return 0;
  DistanceJob job;
  job.scope = scope, job.kinds = kinds, job.cls = cls, job.dimension = *dimension;
  job.s[0] = s[0], job.s[1] = s[1];
  if (cls != 1) {
    // Only the direction of the axis line counts in a measurement.
    int32_t view = 0;
    double axis[8] = {};
    C_meqry_getax(&view, axis);
    const double along[2] = {axis[2], axis[3]};
    const double n[2] = {cls == 3 ? -along[1] : along[0], cls == 3 ? along[0] : along[1]};
    job.axis_rec[0] = n[0], job.axis_rec[1] = n[1];
  }
  if (fkpd_autodim_value(dimension, cls, &job.record) != 0) return 0;
  if (fkpd_autodim_lenprecheck(&job.record, job.record.value, job.axis(), p1, p2) != 0) return 0;
  const double p = PDTOLER.tol_dim_position;
  std::vector<FkpdPointCand*> points;
  fkpd::cand_walk(fkpd::point_head(false), [&](FkpdPointCand& e) {
    points.push_back(&e);
    return true;
  });
  bool matched = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const FkpdPointCand& e = *points[i];
    const double at[2] = {e.x, e.y};
    const double* far = nullptr;
    if (dd_dist(at, p1) <= p) far = p2;
    else if (dd_dist(at, p2) <= p) far = p1;
    else continue;
    matched = true;
    for (size_t j = i + 1; j < points.size(); ++j) {
      const double other[2] = {points[j]->x, points[j]->y};
      if (dd_dist(other, far) > p || !job.matches(at, other)) continue;
      int32_t rc = job.make(fkpd::cand_element(e.handle), fkpd::cand_element(points[j]->handle));
      return dd_pass_on(rc) ? rc : 0;
    }
    int32_t rc = job.point_line(e, far);
    if (rc == 0 || dd_pass_on(rc)) return rc;
  }
  if (!matched) {
    for (FkpdCurveCand* entry : dd_lines()) {
      int32_t rc = job.line_length(*entry, p1, p2);
      if (rc == 0 || dd_pass_on(rc)) return rc;
    }
  }
  return job.two_lines(p1, p2);
}

}  // extern "C"
