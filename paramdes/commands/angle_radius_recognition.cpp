// Angle, radius and chamfer dimension recognition: an angle dimension
// matched to the two lines its rays lie along, a radius or diameter to the
// circle it measures, a chamfer dimension to the chamfer line between two
// joined lines; and one driving radius carried over the other arcs of
// equal radius of a closed chain of curves.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_relayout.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/recognition.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kArVertex = 3, kArCoincident = 6;
constexpr int32_t kArAngle = 5, kArRadius = 6, kArChamfer = 9, kArDiameter = 10;

double ar_dist(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }
double ar_cross(const double* a, const double* b) { return std::fabs(a[0] * b[1] - a[1] * b[0]); }
bool ar_pass_on(int32_t rc) { return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted; }

std::vector<FkpdCurveCand*> ar_list(bool circles) {
  std::vector<FkpdCurveCand*> out;
  fkpd::cand_walk(fkpd::curve_head(circles), [&](FkpdCurveCand& e) {
    out.push_back(&e);
    return true;
  });
  return out;
}

bool ar_record(const ElemPtr& e, double* rec) { return C_mgqry_retrve(&e, 5, 0, rec) == 0; }

// The first member of the dimension of the type and sub-kind.
ElemPtr ar_part(const ElemPtr& dimension, int32_t type, int32_t sub) {
  for (int32_t i = 1, n = pdu::member_count(dimension); i < n; ++i) {
    ElemPtr m{};
    if (pdu::set_member(dimension, i, &m) && C_mgqry_getgt(&m) == type && C_mgqry_getsgt(&m) == sub) return m;
  }
  return ElemPtr{0, 0};
}

// The geometry of an angle dimension: its vertex and two rays, each a line
// record and its start.
struct AngleRays {
  double vertex[2];
  double ray[2][5];
  double start[2][2];
  bool arc_only = false;
};

bool ar_anglegeom(const ElemPtr& dimension, AngleRays* g) {
  const ElemPtr arc = ar_part(dimension, ELEM_CIRCLE, 1);
  const ElemPtr ext[2] = {ar_part(dimension, ELEM_LINE, 2), ar_part(dimension, ELEM_LINE, 3)};
  const bool both = ext[0].elem != 0 && ext[1].elem != 0;
  const bool dim16 = C_mgqry_getgt(&dimension) == ELEM_DIM_3016;
  if (arc.elem == 0 || (!both && !dim16)) return false;
  if (both) {
    if (C_mgqry_retrve(&arc, 2, 0, g->vertex) != 0) return false;
    for (int32_t k = 0; k < 2; ++k) {
      double unused[2];
      if (!ar_record(ext[k], g->ray[k])) return false;
      pdu_line_endpts(g->ray[k], g->start[k], unused);
    }
    return true;
  }
  // Only the arc: the rays run from its centre through the points of the
  // dimension's two angles on it.
  double circle[5], angle[2];
  if (!ar_record(arc, circle) || circle[2] < UNITS.distance_tol || C_meqry_getsdt(&dimension, 2, 2, angle) != 0)
    return false;
  g->arc_only = true;
  g->vertex[0] = circle[0], g->vertex[1] = circle[1];
  for (int32_t k = 0; k < 2; ++k) {
    g->start[k][0] = circle[0] + circle[2] * std::cos(angle[k]);
    g->start[k][1] = circle[1] + circle[2] * std::sin(angle[k]);
    int32_t status = 1;
    C_geom_ptlpt(g->start[k], g->vertex, g->ray[k], &status);
    if (status != 0) return false;
  }
  return true;
}

struct AngleJob {
  int32_t scope = 0;
  ElemPtr dimension{0, 0};
  FkpdDimValue record{};
  AngleRays g{};

  // The line (the entry's or one coincident with it) that holds ray k's
  // start, parallel to the ray, and the place on it: false when none.
  bool holds(const FkpdCurveCand& entry, int32_t k, ElemPtr* line, double* rec, double* place) const {
    if (ar_cross(entry.rec, g.ray[k]) > std::fabs(std::sin(PDTOLER.tol_dim_direction))) return false;
    const ElemPtr e = fkpd::cand_element(entry.handle);
    const double p = PDTOLER.tol_dim_position;
    const double* q = g.start[k];
    int32_t side = -1;
    if (g.arc_only) {
      side = fkpd::line_or_coincident(scope, e, entry.rec, line, rec, [&](const double* r) {
        if (fkpd_auto_onextent(q, ELEM_LINE, r, p) != 0) return -1;
        // The end on the ray's side of the vertex, the farther one when
        // the line runs through the vertex.
        double s[2], t[2];
        pdu_line_endpts(r, s, t);
        const double w[2] = {q[0] - g.vertex[0], q[1] - g.vertex[1]};
        const double ds = (s[0] - g.vertex[0]) * w[0] + (s[1] - g.vertex[1]) * w[1];
        const double dt = (t[0] - g.vertex[0]) * w[0] + (t[1] - g.vertex[1]) * w[1];
        if (ds < 0.0 && dt < 0.0) return -1;
        return dt > ds ? 1 : 0;
      });
    } else {
      side = fkpd_autodim_endat(scope, &e, entry.rec, q, p, line, rec);
    }
    if (side < 0) return false;
    double s[2], t[2];
    pdu_line_endpts(rec, s, t);
    const double* at = side == 0 ? s : t;
    place[0] = at[0], place[1] = at[1];
    return true;
  }

  int32_t second(const std::vector<FkpdCurveCand*>& lines, size_t after, int32_t k, const ElemPtr& line1,
                 const double* rec1, const double* place1);
};

// The second line of an angle, along the other ray, and the set: 0, -1
// none found, -2 or -3.
int32_t AngleJob::second(const std::vector<FkpdCurveCand*>& lines, size_t after, int32_t k, const ElemPtr& line1,
                         const double* rec1, const double* place1) {
  for (size_t i = after + 1; i < lines.size(); ++i) {
    ElemPtr line2{};
    double rec2[5], place2[2];
    if (!holds(*lines[i], 1 - k, &line2, rec2, place2) || line2 == line1) continue;
    double corner[2] = {g.vertex[0], g.vertex[1]};
    int32_t error = 0;
    if (C_intsc_lnxln(rec1, rec2, corner, &error) != 0 || error != 0) corner[0] = g.vertex[0], corner[1] = g.vertex[1];
    // The lines in the order of the dimension's rays, so that the angle
    // runs from the first to the second as the dimension's does.
    const bool swap = k == 1;
    const ElemPtr& a = swap ? line2 : line1;
    const ElemPtr& b = swap ? line1 : line2;
    const double* ra = swap ? rec2 : rec1;
    const double* rb = swap ? rec1 : rec2;
    const double* qa = swap ? place2 : place1;
    const double* qb = swap ? place1 : place2;
    if (fkpd_autodim_anglecheck(&record, record.value, corner, ra, qa, rb, qb) != 0) continue;
    if (record.type == ELEM_CONSTR_SET_3031 && fkpd_auto_dirtied_dim(&a, &b) == 1) continue;
    ElemPtr vertex{0, 0};
    const int32_t got = fkpd_angle_vertex(&a, &b, qa, qb, &vertex);
    if (got == -2) return kFkpdRunStoreFailed;
    if (got < 0) continue;
    const ElemPtr members[3] = {a, b, vertex};
    int32_t rc = fkpd_auto_adddim(record.type, kArAngle, &dimension, members);
    if (rc != 0 && got == 1) fkpd_angle_vertex_erase();
    return ar_pass_on(rc) ? rc : 0;
  }
  return -1;
}

// Appends a record to the radius list: false when no block was allocated.
bool ar_radius_append(const ElemPtr& dimension, const ElemPtr& circle, double value) {
  auto** link = reinterpret_cast<FkpdRadiusBlock**>(&PDAUTO.radius_list);
  for (;;) {
    if (*link == nullptr) {
      *link = static_cast<FkpdRadiusBlock*>(calloc(1, sizeof(FkpdRadiusBlock)));
      if (*link == nullptr) return false;
    }
    for (FkpdRadiusRecord& r : (*link)->record) {
      if (r.dimension != 0) continue;
      r.dimension = dimension.elem, r.circle = circle.elem, r.value = value;
      return true;
    }
    link = &(*link)->next;
  }
}

// The radius or diameter set the dimension belongs to already: 1 found
// (with its circle), 0 none.
int32_t ar_radius_set(const ElemPtr& dimension, ElemPtr* circle) {
  for (const ElemPtr& set : pdu::all_parents(dimension)) {
    const int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
    if (type != ELEM_CONSTR_SET_3031 && type != ELEM_CONSTR_SET_3032) continue;
    if (kind != kArRadius && kind != kArDiameter) return 0;
    return pdu::set_member(set, 2, circle) ? 1 : 0;
  }
  return 0;
}

// The radius dimension's two points A and B and whether B is the centre
// (for a diameter, A and B are both on the circle about the centre).
bool ar_radgeom(const ElemPtr& dimension, double* a, double* b, bool* centred, double* line) {
  const ElemPtr dim_line = ar_part(dimension, ELEM_LINE, 1), second = ar_part(dimension, ELEM_LINE, 6);
  if (dim_line.elem == 0 || !ar_record(dim_line, line)) return false;
  double second_rec[5];
  ElemPtr range{0, 0};
  if (C_mgqry_getgt(&dimension) == ELEM_DIM_3016 && C_meqry_getmem(&dim_line, 1, 0, &range) == 1 &&
      C_mgqry_getdleng(&range) == 8) {
    // This kind of dimension keeps the drawn extent of its dimension line
    // in the line's own data member (its last two doubles), and that
    // extent, not the stored line's, gives the two points.
    double t[2];
    if (C_mgqry_retrve(&range, 2, 2, t) != 0) return false;
    line[3] = t[0], line[4] = t[1];
  } else if (second.elem != 0 && ar_record(second, second_rec)) {
    // A dimension line broken in two: it reaches to the far end of the
    // second part when neither of its ends meets that part.
    double s[2], e[2], s2[2], e2[2];
    pdu_line_endpts(line, s, e);
    pdu_line_endpts(second_rec, s2, e2);
    if (ar_dist(s, e2) > UNITS.distance_tol && ar_dist(e, s2) > UNITS.distance_tol)
      line[4] = line[1] * e2[0] - line[0] * e2[1];
  }
  const int32_t sub = C_mgqry_getsgt(&dimension);
  double s[2], e[2];
  pdu_line_endpts(line, s, e);
  const bool forward = sub == 25 || sub == 26;
  for (int32_t i = 0; i < 2; ++i) a[i] = forward ? s[i] : e[i], b[i] = forward ? e[i] : s[i];
  *centred = !(sub == 14 || sub == 25 || sub == 26);
  return true;
}

// The point elements at both ends of a line or arc.
bool ar_end_points(const ElemPtr& curve, ElemPtr* start, ElemPtr* end) {
  *start = *end = ElemPtr{0, 0};
  pdu_line_endelms(&curve, start, end);
  return start->elem != 0 && end->elem != 0;
}

}  // namespace

extern "C" {

int32_t fkpd_autodim_angle(int32_t scope, int32_t kinds, const ElemPtr* dimension) {
  if (!(kinds & 0x200)) return 0;
  AngleJob job;
  job.scope = scope, job.dimension = *dimension;
  if (!ar_anglegeom(*dimension, &job.g) || fkpd_autodim_value(dimension, kArAngle, &job.record) != 0) return 0;
  if (fkpd_autodim_angleprecheck(&job.record, job.record.value, job.g.vertex, job.g.ray[0], job.g.start[0],
                                 job.g.ray[1], job.g.start[1]) != 0)
    return 0;
  std::vector<FkpdCurveCand*> lines = ar_list(false);
  for (size_t i = 0; i < lines.size(); ++i) {
    for (int32_t k = 0; k < 2; ++k) {
      ElemPtr line{};
      double rec[5], place[2];
      if (!job.holds(*lines[i], k, &line, rec, place)) continue;
      int32_t rc = job.second(lines, i, k, line, rec, place);
      if (rc == 0 || ar_pass_on(rc)) return rc;
    }
  }
  return 0;
}

int32_t fkpd_autodim_radshared(const ElemPtr* circle) {
  auto has_radius = [](const ElemPtr& c) {
    for (const ElemPtr& set : pdu::all_parents(c)) {
      const int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
      if ((type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) &&
          (kind == kArRadius || kind == kArDiameter))
        return true;
    }
    return false;
  };
  if (has_radius(*circle)) return 1;
  for (const ElemPtr& set : pdu::parent_sets(*circle, ELEM_CONSTR_SET_3030, kArCoincident)) {
    ElemPtr a{}, b{};
    if (!pdu::set_member(set, 1, &a) || !pdu::set_member(set, 2, &b)) continue;
    const ElemPtr other = a == *circle ? b : a;
    if (C_mgqry_getgt(&other) == ELEM_CIRCLE && has_radius(other)) return 1;
  }
  return 0;
}

int32_t fkpd_autodim_radius(int32_t scope, int32_t kinds, const ElemPtr* dimension, int32_t cls) {
  if (!(kinds & 0x400)) return 0;
  FkpdDimValue record{};
  ElemPtr held{0, 0};
  if (ar_radius_set(*dimension, &held) == 1) {
    // Made by hand or by an earlier run: it still leads a radius chain.
    if (cls == kArRadius && fkpd_autodim_value(dimension, cls, &record) == 0 &&
        record.type == ELEM_CONSTR_SET_3031 && !ar_radius_append(*dimension, held, record.value))
      return kFkpdRunNoBlock;
    return 0;
  }
  double a[2], b[2], line[5];
  bool centred = true;
  if (!ar_radgeom(*dimension, a, b, &centred, line) || fkpd_autodim_value(dimension, cls, &record) != 0) return 0;
  if (centred && fkpd_autodim_radprecheck(&record, record.value, a, b) != 0) return 0;
  const double p = PDTOLER.tol_dim_position;
  const bool diameter = cls == kArDiameter;
  for (FkpdCurveCand* entry : ar_list(true)) {
    const ElemPtr circle = fkpd::cand_element(entry->handle);
    if (centred) {
      double centre[2] = {b[0], b[1]};
      if (diameter) C_intsc_ptxpt(a, b, centre);
      if (ar_dist(centre, entry->rec) > p) continue;
    } else {
      const double tol[3] = {p, 0.0, 0.0};
      if (fkpd_tol_relation(ELEM_POINT, entry->rec, ELEM_LINE, line, tol) != 0) continue;
    }
    ElemPtr found{};
    if (fkpd_auto_findon(scope, ELEM_CIRCLE, &circle, a, p, &found) != 0 &&
        !(diameter && centred && fkpd_auto_findon(scope, ELEM_CIRCLE, &circle, b, p, &found) == 0))
      continue;
    double rec[5];
    if (!ar_record(found, rec) || fkpd_autodim_radcheck(&record, record.value, rec) != 0) continue;
    if (record.type == ELEM_CONSTR_SET_3031 && fkpd_autodim_radshared(&found) == 1) continue;
    int32_t rc = fkpd_auto_adddim(record.type, cls, dimension, &found);
    if (ar_pass_on(rc)) return rc;
    if (rc == 0 && cls == kArRadius && record.type == ELEM_CONSTR_SET_3031 &&
        !ar_radius_append(*dimension, found, record.value))
      return kFkpdRunNoBlock;
    return 0;
  }
  return 0;
}

int32_t fkpd_autodim_chamfer(int32_t scope, int32_t kinds, const ElemPtr* dimension) {
  if (!(kinds & 0x800)) return 0;
  const ElemPtr leader = ar_part(*dimension, ELEM_LINE, 1);
  double lrec[5], tip[2], unused[2];
  FkpdDimValue record{};
  if (leader.elem == 0 || !ar_record(leader, lrec) || fkpd_autodim_value(dimension, kArChamfer, &record) != 0)
    return 0;
  pdu_line_endpts(lrec, tip, unused);
  const double p = PDTOLER.tol_dim_position, square = std::fabs(std::cos(PDTOLER.tol_dim_direction));
  for (FkpdCurveCand* entry : ar_list(false)) {
    if (std::fabs(lrec[0] * entry->rec[0] + lrec[1] * entry->rec[1]) > square) continue;
    const ElemPtr line = fkpd::cand_element(entry->handle);
    ElemPtr chamfer{};
    double crec[5];
    if (fkpd_auto_findon(scope, ELEM_LINE, &line, tip, p, &chamfer) != 0 || !ar_record(chamfer, crec)) continue;
    if (fkpd_autodim_chamfercheck(record.type, record.value, crec) != 0) continue;
    if (record.type != ELEM_CONSTR_SET_3031) return 0;
    // The chamfer line's ends each joined to exactly one other line, the
    // neighbours, which meet at a corner as far from both ends.
    ElemPtr ends[2], n[2];
    if (!ar_end_points(chamfer, &ends[0], &ends[1])) continue;
    if (fkpd_line_end_neighbours(&chamfer, &ends[0], &n[0]) != 1 ||
        fkpd_line_end_neighbours(&chamfer, &ends[1], &n[1]) != 1 || n[0] == n[1] ||
        fkpd_auto_ingroup(scope, &n[0]) != 0 || fkpd_auto_ingroup(scope, &n[1]) != 0)
      continue;
    double na[5], nb[5], corner[2], s[2], e[2];
    int32_t error = 0;
    if (!ar_record(n[0], na) || !ar_record(n[1], nb) || std::fabs(na[0] * nb[0] + na[1] * nb[1]) > square ||
        C_intsc_lnxln(na, nb, corner, &error) != 0 || error != 0)
      continue;
    pdu_line_endpts(crec, s, e);
    if (std::fabs(ar_dist(corner, s) - ar_dist(corner, e)) > p) continue;
    if (fkpd_chamfer_check(&chamfer, &n[0], &n[1], &ends[0], &ends[1]) != 0) continue;
    const ElemPtr members[3] = {chamfer, n[0], n[1]};
    int32_t rc = fkpd_auto_adddim(ELEM_CONSTR_SET_3031, kArChamfer, dimension, members);
    return ar_pass_on(rc) ? rc : 0;
  }
  return 0;
}

}  // extern "C"

namespace {

// The other curve joined to the point by a vertex set, when the point is
// held by exactly two: false otherwise.
bool ar_nextcurve(const ElemPtr& point, const ElemPtr& curve, ElemPtr* next) {
  std::vector<ElemPtr> sets = pdu::parent_sets(point, ELEM_CONSTR_SET_3030, kArVertex);
  if (sets.size() != 2) return false;
  ElemPtr c[2];
  if (!pdu::set_member(sets[0], 2, &c[0]) || !pdu::set_member(sets[1], 2, &c[1])) return false;
  if (c[0] == curve && !(c[1] == curve)) *next = c[1];
  else if (c[1] == curve && !(c[0] == curve)) *next = c[0];
  else return false;
  return true;
}

}  // namespace

extern "C" {

int32_t fkpd_autodim_nextcurve(const ElemPtr* point, const ElemPtr* curve, ElemPtr* next) {
  return ar_nextcurve(*point, *curve, next) ? 0 : -1;
}

int32_t fkpd_autodim_radchains(void) {
  const double scale = fkpd::view_scale(), l = PDTOLER.tol_dim_length;
  for (auto* block = static_cast<FkpdRadiusBlock*>(PDAUTO.radius_list); block != nullptr; block = block->next) {
    for (const FkpdRadiusRecord& r : block->record) {
      if (r.dimension == 0) return 0;
      const ElemPtr dimension = fkpd::cand_element(r.dimension), arc = fkpd::cand_element(r.circle);
      ElemPtr start{}, end{};
      if (!ar_end_points(arc, &start, &end)) continue;
      // The chain from the arc's start round to the arc again; the arcs
      // of the dimension's radius on the way.  A curve met twice ends the
      // walk as open.
      std::vector<ElemPtr> chain{arc}, equal;
      ElemPtr point = start, curve = arc, next{};
      bool closed = false;
      while (ar_nextcurve(point, curve, &next)) {
        if (next == arc) {
          closed = point == end;
          break;
        }
        ElemPtr s{}, e{};
        bool seen = false;
        for (const ElemPtr& c : chain) seen = seen || c == next;
        if (seen || !ar_end_points(next, &s, &e)) break;
        chain.push_back(next);
        double rec[5];
        if (C_mgqry_getgt(&next) == ELEM_CIRCLE && ar_record(next, rec) && std::fabs(rec[2] - r.value * scale) <= l)
          equal.push_back(next);
        point = s == point ? e : s;
        curve = next;
      }
      if (!closed) continue;
      for (const ElemPtr& c : equal) {
        int32_t rc = fkpd_auto_adddim(ELEM_CONSTR_SET_3031, kArRadius, &dimension, &c);
        if (ar_pass_on(rc)) return rc;
      }
    }
  }
  return 0;
}

}  // extern "C"
