// The dimension kinds that are not plain distances: angles with their
// vertex point, radii and diameters, symmetric distances about a centre
// line and chamfers with the joints made between a chamfer line and its
// neighbours.
#include <cmath>
#include <utility>

#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Each interactive routine prompts, waits in dk_pick for its elements, finds or makes the extra
// points the set needs and passes everything to a pdu_add call, whose result goes through
// fkpd_add_result. An attention that ends a pick is returned unchanged. What is made on the way is
// kept in two file-wide records so that a refusal can take it back: g_angle_vertex starts afresh
// with each vertex search, while g_joinaux fills up until fkpd_joinaux_undo empties it. The
// geometric tests work on records: a line as its unit normal and offset, a circle as its centre
// and radius.
constexpr int32_t kDkMsgSame = 191;
constexpr int32_t kDkMsgInsideOut = 91;
constexpr int32_t kDkAttnPick = 1;
constexpr int32_t kDkLine = 2;
constexpr int32_t kDkCircle = 3;
constexpr int32_t kDkPoint = 1;

ElemPtr g_angle_vertex{0, 0};

// The joints made for the current chamfer.
struct JoinAux {
  // Two joints need at most two new points and four vertex sets, and they touch three lines: the
  // chamfer and its two neighbours. An element number of 0 marks a free slot.
  ElemPtr points[2] = {};
  ElemPtr sets[4] = {};
  ElemPtr lines[3] = {};
  // records[i] is the geometry of lines[i], read when the line first entered the list, so that
  // fkpd_joinaux_undo can write it back.
  double records[3][kFkpdGeomDoubles] = {};
};
JoinAux g_joinaux;

double dk_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }

// Waits for a stand-alone pick of one of the types (0 ends the list) with
// the given elements lit: 0 and the element, else the attention result.
int32_t dk_pick(int32_t mask, const ElemPtr* lit1, const ElemPtr* lit2, int32_t t1, int32_t t2, ElemPtr* e,
                int32_t* type, double* at) {
  // A pick of another type, or one where the element hit is not the element itself, is ignored and
  // the wait starts again. Every try overwrites e, type and at, so they count only after a return
  // of 0.
  for (;;) {
    int32_t attn = 0;
    if (lit1) C_disp_bright(2, lit1);
    if (lit2) C_disp_bright(2, lit2);
    DLM_attn_attn(mask, &attn);
    if (lit1) C_disp_bright(1, lit1);
    if (lit2) C_disp_bright(1, lit2);
    if (attn != kDkAttnPick) {
      if (attn >= kFkpdAttnMenu) return attn;
      continue;
    }
    ElemPtr hit{};
    int32_t tt[2] = {}, hit_type[2] = {};
    DLM_attn_select(e, tt, &hit, hit_type, at);
    *type = tt[0];
    if (hit == *e && (tt[0] == t1 || tt[0] == t2)) return 0;
  }
}

// Points on the line satisfy rec[0]*x + rec[1]*y = rec[2], and with a unit normal the difference
// is the distance. The line (0, 1, 5) and the point (3, 7) give 2.
double dk_line_gap(const double* rec, const double* p) { return std::fabs(rec[0] * p[0] + rec[1] * p[1] - rec[2]); }

bool dk_record(const ElemPtr& e, double* rec) { return C_mgqry_retrve(&e, 5, 0, rec) == 0; }

bool dk_ends(const ElemPtr& e, double* s, double* t) {
  int32_t status = 1;
  return C_mgqry_endpts(&e, s, t, nullptr, nullptr, &status) == 0 && status == 0;
}

bool dk_position(const ElemPtr& e, double* p) { return C_mgqry_retrve(&e, 2, 0, p) == 0; }

void dk_remove_vertex_set(const ElemPtr& set) {
  ElemPtr s = set;
  pdu_cset_delete_linked(&s);
}

// A vertex set of the point at the line's side, recorded as a joint: 0,
// -2 for a store failure, -1 for another refusal.
int32_t dk_join_at(const ElemPtr& point, const ElemPtr& line, int32_t side, ElemPtr* set) {
  int32_t rc = pdu_add_vtx(&point, &line, side, set);
  if (rc == 0) return 0;
  return rc == 7 ? -2 : -1;
}

}  // namespace

extern "C" {

// Returns 0 when the two records coincide within tolerance, 1 when they touch tangentially and -1
// otherwise. tol holds the distance, angle and tangency limits in that order. Swapping into
// ascending type order means each mixed pair needs one test.
int32_t fkpd_tol_relation(int32_t type_a, const double* a, int32_t type_b, const double* b, const double* tol) {
  if (type_a > type_b) {
    std::swap(type_a, type_b);
    std::swap(a, b);
  }
  const double t0 = tol[0], t1 = tol[1], t2 = tol[2];
  if (type_a == kDkPoint && type_b == kDkPoint) return std::hypot(a[0] - b[0], a[1] - b[1]) <= t0 ? 0 : -1;
  if (type_a == kDkPoint && type_b == kDkLine) return dk_line_gap(b, a) <= t0 ? 0 : -1;
  if (type_a == kDkPoint && type_b == kDkCircle)
    return std::fabs(std::hypot(a[0] - b[0], a[1] - b[1]) - b[2]) <= t0 ? 0 : -1;
  if (type_a == kDkLine && type_b == kDkLine) {
    double cross = std::fabs(a[0] * b[1] - a[1] * b[0]);
    // The cross product of two unit normals is the sine of the angle between the lines. A positive
    // limit is an angle and is converted; a limit of zero or below is used by its magnitude as the
    // sine itself.
    if (cross > (t1 > 0.0 ? std::sin(t1) : std::fabs(t1))) return -1;
    // The same line can be recorded with opposite normals, which also flips the sign of its
    // offset. For (1, 0, 5) and (-1, 0, -5) the dot product is -1, and 5 + (-5) gives a gap of 0.
    double gap = dk_dot(a, b) > 0.0 ? a[2] - b[2] : a[2] + b[2];
    return std::fabs(gap) <= t0 ? 0 : -1;
  }
  if (type_a == kDkLine && type_b == kDkCircle) return std::fabs(dk_line_gap(a, b) - b[2]) <= t2 ? 1 : -1;
  if (type_a == kDkCircle && type_b == kDkCircle) {
    double e = std::hypot(a[0] - b[0], a[1] - b[1]), dr = std::fabs(a[2] - b[2]);
    if (e <= t0 && dr <= t0) return 0;
    // Circles touch from inside when the centre distance equals the difference of the radii and
    // from outside when it equals their sum: radii 5 and 3 touch at distances 2 and 8.
    if (std::fabs(e - dr) <= t2 || std::fabs(e - (a[2] + b[2])) <= t2) return 1;
  }
  return -1;
}

// Searches the sets the line belongs to for a point they already use at this position, so that the
// caller need not store a second one there. The lowest priority number wins, and the first found
// among equals. On -1 *point is untouched.
int32_t fkpd_point_at(const ElemPtr* line, const double* position, ElemPtr* point) {
  int32_t best = 0;
  for (const ElemPtr& set : pdu::all_parents(*line)) {
    int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set), priority = 0, member = -1;
    if ((type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) && kind == 5) priority = 1, member = 4;
    else if (type == ELEM_CONSTR_SET_3031 && kind == 8) priority = 1, member = 6;
    else if (type == ELEM_CONSTR_SET_3030 && kind == 3) priority = 2, member = 1;
    else if (type == ELEM_CONSTR_SET_3030 && kind == 5) priority = 4, member = 1;
    else if (type == ELEM_CONSTR_SET_3030 && kind == 6) priority = 3;
    else continue;
    ElemPtr candidate{0, 0};
    if (member < 0) {
      // The line may be either of the two members here, so the one that is not the line is taken,
      // and it must be a point.
      for (int32_t i = 1; i <= 2; ++i) {
        ElemPtr m{};
        if (pdu::set_member(set, i, &m) && !(m == *line)) candidate = m;
      }
      if (C_mgqry_getgt(&candidate) != kDkPoint) continue;
    } else if (!pdu::set_member(set, member, &candidate)) {
      continue;
    }
    double at[2];
    if (!dk_position(candidate, at) || std::hypot(at[0] - position[0], at[1] - position[1]) > UNITS.distance_tol)
      continue;
    // Priority 1 cannot be bettered, so the walk ends here; a weaker candidate is held while later
    // sets are tried.
    if (priority == 1) {
      *point = candidate;
      return 0;
    }
    if (best == 0 || priority < best) best = priority, *point = candidate;
  }
  return best == 0 ? -1 : 0;
}

// Returns 0 for a point already in use on one of the lines, 1 for a point stored here, -1 when the
// lines give no vertex and -2 when storing failed. Only a point stored here enters g_angle_vertex,
// so fkpd_angle_vertex_erase leaves older points alone.
int32_t fkpd_angle_vertex(const ElemPtr* line1, const ElemPtr* line2, const double* at1, const double* at2,
                          ElemPtr* point) {
  g_angle_vertex = ElemPtr{0, 0};
  double r1[5], r2[5], v[2];
  int32_t error = 0;
  if (!dk_record(*line1, r1) || !dk_record(*line2, r2)) return -1;
  if (C_intsc_lnxln(r1, r2, v, &error) != 0 || error != 0) {
    const double d = UNITS.distance_tol, tol[3] = {d, d, d};
    // Lines without an intersection are accepted only when they lie on one another. The vertex is
    // then the middle between the line ends nearest to the two picks: ends at (4, 0) and (6, 0)
    // give (5, 0).
    if (fkpd_tol_relation(kDkLine, r1, kDkLine, r2, tol) != 0) return -1;
    double e1[2], e2[2];
    fkpd_nearest_end(line1, at1, e1);
    fkpd_nearest_end(line2, at2, e2);
    C_intsc_ptxpt(e1, e2, v);
  }
  if (fkpd_point_at(line1, v, point) == 0 || fkpd_point_at(line2, v, point) == 0) return 0;
  if (!fkpd::store_point(v, point)) return -2;
  g_angle_vertex = *point;
  return 1;
}

void fkpd_angle_vertex_erase(void) {
  // The type test skips a point that no longer exists, and clearing the record makes a second call
  // do nothing.
  if (g_angle_vertex.elem != 0 && C_mgqry_getgt(&g_angle_vertex) != 0) fkpd::erase_point(g_angle_vertex);
  g_angle_vertex = ElemPtr{0, 0};
}

int32_t fkpd_dim_angle(int32_t centre_held, int32_t reference, const ElemPtr* dimension, const ElemPtr* centre,
                       ElemPtr* set) {
  DLM_msg_pcmsg(centre_held ? 173 : reference ? 181 : 168);
  DLM_msg_pcmsg(111);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  ElemPtr l1{}, l2{};
  int32_t type = 0;
  double at1[2] = {}, at2[2] = {};
  if (int32_t attn = dk_pick(1, nullptr, nullptr, kDkLine, 0, &l1, &type, at1); attn != 0) return attn;
  DLM_msg_pcmsg(132);
  if (int32_t attn = dk_pick(1, &l1, nullptr, kDkLine, 0, &l2, &type, at2); attn != 0) return attn;
  ElemPtr vertex{0, 0};
  switch (fkpd_angle_vertex(&l1, &l2, at1, at2, &vertex)) {
    case -2: DLM_msg_pcmsg(kFkpdMsgStoreFailed); return -1;
    case -1: DLM_msg_pcmsg(kDkMsgSame); return -1;
    default: break;
  }
  // With a held centre line pdu_add_ang8 builds the set and the reference flag has no influence;
  // otherwise the flag chooses between set types 3032 and 3031.
  int32_t rc = centre_held ? pdu_add_ang8(dimension, centre, &l1, &l2, &vertex, set)
                           : pdu_add_ang(reference ? ELEM_CONSTR_SET_3032 : ELEM_CONSTR_SET_3031, dimension, &l1,
                                         &l2, &vertex, set);
  // Without its set, a vertex point stored for it would stay loose in the model.
  if (rc != 0) fkpd_angle_vertex_erase();
  return fkpd_add_result(rc);
}

int32_t fkpd_dim_radius(int32_t reference, const ElemPtr* dimension, ElemPtr* set) {
  int32_t sub = C_mgqry_getsgt(dimension);
  // These are the sub-kinds that fkpd_autodim_class puts in class 10, and 10 is also the set kind
  // used below. Every other sub-kind is treated as a radius of kind 6, so the caller must pass a
  // radius or diameter dimension.
  bool diameter = sub == 6 || sub == 16 || sub == 24 || sub == 26;
  DLM_msg_pcmsg(reference ? (diameter ? 142 : 180) : (diameter ? 141 : 167));
  DLM_msg_pcmsg(107);
  C_mgoper_sttrvs(3, 0, 0, 0, 0, 0, 0, 0, 0);
  ElemPtr circle{};
  int32_t type = 0;
  double at[2] = {};
  if (int32_t attn = dk_pick(9, nullptr, nullptr, kDkCircle, 0, &circle, &type, at); attn != 0) return attn;
  return fkpd_add_result(pdu_add_rad(reference ? ELEM_CONSTR_SET_3032 : ELEM_CONSTR_SET_3031, diameter ? 10 : 6,
                                     dimension, &circle, set));
}

int32_t fkpd_dim_symmetric(const ElemPtr* dimension, const ElemPtr* centre, ElemPtr* set) {
  DLM_msg_pcmsg(172);
  DLM_msg_pcmsg(102);
  C_mgoper_sttrvs(1, 2, 0, 0, 0, 0, 0, 0, 0);
  ElemPtr e1{}, e2{};
  int32_t t1 = 0, t2 = 0;
  double at1[2] = {}, at2[2] = {};
  if (int32_t attn = dk_pick(0x3000001, nullptr, nullptr, kDkPoint, kDkLine, &e1, &t1, at1); attn != 0) return attn;
  DLM_msg_pcmsg(129);
  if (int32_t attn = dk_pick(0x3000001, &e1, nullptr, kDkPoint, kDkLine, &e2, &t2, at2); attn != 0) return attn;
  // pdu_add_dim7 works on two points, so each picked line is first replaced by a point found for
  // it. Picked points go through unchanged.
  ElemPtr p1 = e1, p2 = e2;
  int32_t rc = 0;
  if (t1 == kDkLine && t2 == kDkLine) rc = fkpd_dim_endpt_lines(dimension, &e1, &e2, &p1, &p2);
  else if (t1 == kDkLine) rc = fkpd_dim_endpt_line(dimension, &e2, kDkPoint, at2, &e1, &p1);
  else if (t2 == kDkLine) rc = fkpd_dim_endpt_line(dimension, &e1, kDkPoint, at1, &e2, &p2);
  if (rc != 0) {
    DLM_msg_pcmsg(kFkpdMsgStoreFailed);
    return -1;
  }
  return fkpd_add_result(pdu_add_dim7(dimension, centre, &p1, &p2, set));
}

// Notes the vertex sets just made, for a later undo: 0, or -1, -2 or -3 when no slot is free for a
// set, a point or a line. Entries of earlier calls stay, so both joints of a chamfer add up in one
// record.
int32_t fkpd_joinaux_record(int32_t first_made, const ElemPtr* first_set, int32_t second_made,
                            const ElemPtr* second_set) {
  const ElemPtr* made[2] = {first_made ? first_set : nullptr, second_made ? second_set : nullptr};
  for (const ElemPtr* set : made) {
    if (!set) continue;
    ElemPtr* slot = nullptr;
    for (ElemPtr& s : g_joinaux.sets)
      if (s.elem == 0) {
        slot = &s;
        break;
      }
    if (!slot) return -1;
    *slot = *set;
    ElemPtr line{0, 0};
    if (!pdu::set_member(*set, 2, &line)) continue;
    bool known = false;
    // The chamfer line turns up at both joints. A line already listed is skipped and so keeps the
    // geometry read the first time.
    for (const ElemPtr& l : g_joinaux.lines) known = known || l == line;
    if (known) continue;
    int32_t i = 0;
    while (i < 3 && g_joinaux.lines[i].elem != 0) ++i;
    if (i == 3) return -3;
    g_joinaux.lines[i] = line;
    dk_record(line, g_joinaux.records[i]);
  }
  // Two sets at once mean that fkpd_line_join stored a new point for them. With a single set the
  // point was there before, and recording it would make the undo erase it.
  if (first_made && second_made) {
    int32_t i = 0;
    while (i < 2 && g_joinaux.points[i].elem != 0) ++i;
    if (i == 2) return -2;
    pdu::set_member(*second_set, 1, &g_joinaux.points[i]);
  }
  return 0;
}

// Mode 0 keeps the joints in the model and just empties the record; mode 1 first takes them out.
// Any other mode changes nothing and gives -1.
int32_t fkpd_joinaux_undo(int32_t mode) {
  if (mode != 0 && mode != 1) return -1;
  if (mode == 1) {
    // Sets go before the points they hold, and the lines get their old geometry back last.
    // Elements without a type no longer exist and are skipped.
    for (const ElemPtr& s : g_joinaux.sets)
      if (s.elem != 0 && C_mgqry_getgt(&s) != 0) dk_remove_vertex_set(s);
    for (const ElemPtr& p : g_joinaux.points)
      if (p.elem != 0 && C_mgqry_getgt(&p) != 0) fkpd::erase_point(p);
    for (int32_t i = 0; i < 3; ++i) {
      const ElemPtr& line = g_joinaux.lines[i];
      if (line.elem == 0) continue;
      int32_t status = 0;
      SSR_ssr_ssr(5, 1, &line, &status);
      C_mgrpl_replce(&line, kFkpdGeomDoubles, 0, g_joinaux.records[i]);
      fkpd_line_fixdir(&line);
      SSR_ssr_ssr(5, 0, &line, &status);
    }
  }
  g_joinaux = JoinAux{};
  return 0;
}

// Counts the other lines that vertex sets tie to the point. *neighbour ends up as the last one
// found, so it is a clear answer only for a count of 1, and it is untouched for 0.
int32_t fkpd_line_end_neighbours(const ElemPtr* line, const ElemPtr* point, ElemPtr* neighbour) {
  int32_t count = 0;
  for (const ElemPtr& set : pdu::parent_sets(*point, ELEM_CONSTR_SET_3030, 3)) {
    ElemPtr other{};
    if (!pdu::set_member(set, 2, &other) || other == *line || C_mgqry_getgt(&other) != kDkLine) continue;
    ++count;
    *neighbour = other;
  }
  return count;
}

// Joins line a at its start (side 0) or end (side 1) to the end of b that lies nearer: 0, -1 when
// the two cannot be joined, -2 when storing the point or a set failed. What is made depends on
// whether neither, one or both ends already have a point.
int32_t fkpd_line_join(const ElemPtr* a, const ElemPtr* b, const double* at_b, int32_t side, ElemPtr* joint) {
  double as[2], at[2], bs[2], bt[2];
  if (!dk_ends(*a, as, at) || !dk_ends(*b, bs, bt)) return -1;
  (void)at_b;
  const double* a_end = side == 0 ? as : at;
  int32_t b_side = C_geom_nearpt(bs, bt, a_end) == 2 ? 1 : 0;
  ElemPtr a0{0, 0}, a1{0, 0}, b0{0, 0}, b1{0, 0};
  pdu_line_endelms(a, &a0, &a1);
  pdu_line_endelms(b, &b0, &b1);
  ElemPtr pa = side == 0 ? a0 : a1, pb = b_side == 0 ? b0 : b1;
  ElemPtr s1{0, 0}, s2{0, 0};
  if (pa.elem == 0 && pb.elem == 0) {
    if (!fkpd::store_point(a_end, joint)) return -2;
    int32_t rc = dk_join_at(*joint, *a, side, &s1);
    if (rc == 0) rc = dk_join_at(*joint, *b, b_side, &s2);
    if (rc != 0) {
      // The joint is made whole or not at all: the first set is removed before the point it refers
      // to is erased.
      if (s1.elem != 0) dk_remove_vertex_set(s1);
      fkpd::erase_point(*joint);
      return rc;
    }
    fkpd_joinaux_record(1, &s1, 1, &s2);
    return 0;
  }
  if (pa.elem != 0 && pb.elem != 0) {
    *joint = pa;
    // Two ends that already have points are joined only if it is the same point. Nothing is made,
    // so nothing is recorded.
    return pa == pb ? 0 : -1;
  }
  *joint = pa.elem != 0 ? pa : pb;
  // The existing point is reused, and only the line that lacks one gets a vertex set.
  int32_t rc = pa.elem != 0 ? dk_join_at(pa, *b, b_side, &s1) : dk_join_at(pb, *a, side, &s1);
  if (rc != 0) return rc;
  fkpd_joinaux_record(1, &s1, 0, nullptr);
  return 0;
}

int32_t fkpd_line_join_two(const ElemPtr* chamfer, const ElemPtr* line1, const ElemPtr* line2, const double* at1,
                           const double* at2, ElemPtr* joint1, ElemPtr* joint2) {
  double cs[2], ce[2], r1[5], r2[5];
  if (!dk_ends(*chamfer, cs, ce) || !dk_record(*line1, r1) || !dk_record(*line2, r2)) return -1;
  // The smallest of the four distances between a chamfer end and a line decides the pairing, and
  // the other line gets the other end. With s1 = 4, s2 = 0.5, e1 = 0.1 and e2 = 4 the chamfer's
  // end wins and e1 <= e2, so line1 joins at side 1 and line2 at side 0.
  double s1 = dk_line_gap(r1, cs), s2 = dk_line_gap(r2, cs), e1 = dk_line_gap(r1, ce), e2 = dk_line_gap(r2, ce);
  int32_t side1 = 0;
  if (std::fmin(s1, s2) <= std::fmin(e1, e2)) side1 = s1 <= s2 ? 0 : 1;
  else side1 = e1 <= e2 ? 1 : 0;
  int32_t rc = fkpd_line_join(chamfer, line1, at1, side1, joint1);
  if (rc != 0) return rc;
  // If this joint fails, the first one stays in the model and in g_joinaux, from where
  // fkpd_joinaux_undo(1) can remove it.
  return fkpd_line_join(chamfer, line2, at2, 1 - side1, joint2);
}

// Returns 0 when the chamfer really cuts the corner: the far ends of both neighbours lie on one
// side of the chamfer line and the neighbours' intersection on the other. Parallel neighbours have
// no corner and give -1.
int32_t fkpd_chamfer_check(const ElemPtr* chamfer, const ElemPtr* n1, const ElemPtr* n2, const ElemPtr* start,
                           const ElemPtr* end) {
  double rc_[5], r1[5], r2[5], corner[2];
  int32_t error = 0;
  if (!dk_record(*chamfer, rc_) || !dk_record(*n1, r1) || !dk_record(*n2, r2)) return -1;
  if (C_intsc_lnxln(r1, r2, corner, &error) != 0 || error != 0) return -1;
  const ElemPtr* neighbours[2] = {n1, n2};
  const ElemPtr* joined[2] = {start, end};
  double v[2][2];
  for (int32_t i = 0; i < 2; ++i) {
    double s[2], t[2], foot[2];
    ElemPtr p0{0, 0}, p1{0, 0};
    if (!dk_ends(*neighbours[i], s, t)) return -1;
    pdu_line_endelms(neighbours[i], &p0, &p1);
    const double* far = p0 == *joined[i] ? t : s;
    C_intsc_ptxln(far, rc_, foot);
    v[i][0] = far[0] - foot[0], v[i][1] = far[1] - foot[1];
  }
  // A chamfer from (2, 0) to (0, 2) whose neighbours end at (10, 0) and (0, 10) gives the vector
  // (4, 4) twice, with the product 32. The corner (0, 0) has its foot at (1, 1) and the vector
  // (-1, -1); the product -8 passes the check.
  if (dk_dot(v[0], v[1]) < 0.0) return -1;
  double foot[2];
  C_intsc_ptxln(corner, rc_, foot);
  double w[2] = {corner[0] - foot[0], corner[1] - foot[1]};
  return dk_dot(w, v[0]) < 0.0 ? 0 : -1;
}

int32_t fkpd_dim_chamfer(const ElemPtr* dimension, ElemPtr* chamfer_line, ElemPtr* set) {
  DLM_msg_pcmsg(174);
  DLM_msg_pcmsg(105);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  ElemPtr ch{}, picked{};
  int32_t type = 0;
  double at[2] = {}, at2[2] = {};
  if (int32_t attn = dk_pick(1, nullptr, nullptr, kDkLine, 0, &ch, &type, at); attn != 0) return attn;
  *chamfer_line = ch;
  ElemPtr ps{0, 0}, pe{0, 0}, ns{0, 0}, ne{0, 0};
  pdu_line_endelms(&ch, &ps, &pe);
  int32_t count_s = ps.elem != 0 ? fkpd_line_end_neighbours(&ch, &ps, &ns) : 0;
  int32_t count_e = pe.elem != 0 ? fkpd_line_end_neighbours(&ch, &pe, &ne) : 0;
  int32_t rc = 0;
  // An end with several lines is as undecided as one with none, so the user names the neighbour in
  // both cases.
  if (!(count_s == 1 && count_e == 1)) {
    if (count_s == 1) {
      if (int32_t attn = dk_pick(1, &ch, &ns, kDkLine, 0, &picked, &type, at); attn != 0) return attn;
      // The start already has its neighbour, so the picked line belongs at side 1; the mirrored
      // branch uses side 0.
      rc = fkpd_line_join(&ch, &picked, at, 1, &pe);
      ne = picked;
    } else if (count_e == 1) {
      if (int32_t attn = dk_pick(1, &ch, &ne, kDkLine, 0, &picked, &type, at); attn != 0) return attn;
      rc = fkpd_line_join(&ch, &picked, at, 0, &ps);
      ns = picked;
    } else {
      ElemPtr second{};
      if (int32_t attn = dk_pick(1, &ch, nullptr, kDkLine, 0, &picked, &type, at); attn != 0) return attn;
      if (int32_t attn = dk_pick(1, &ch, &picked, kDkLine, 0, &second, &type, at2); attn != 0) return attn;
      ElemPtr j1{0, 0}, j2{0, 0};
      rc = fkpd_line_join_two(&ch, &picked, &second, at, at2, &j1, &j2);
      if (rc == 0) {
        // The joints gave the chamfer its end points, so these are read again. j1 belongs to the
        // first line picked; if it is not at the start, the neighbours are swapped to keep ns with
        // ps and ne with pe, as fkpd_chamfer_check needs them.
        pdu_line_endelms(&ch, &ps, &pe);
        if (ps.elem == 0 || pe.elem == 0) rc = -1;
        ns = picked, ne = second;
        if (!(ps == j1)) std::swap(ns, ne);
      }
    }
  }
  if (rc == -2) {
    DLM_msg_pcmsg(kFkpdMsgStoreFailed);
    return -1;
  }
  if (rc != 0 || ns == ne || fkpd_chamfer_check(&ch, &ns, &ne, &ps, &pe) != 0) {
    DLM_msg_pcmsg(kDkMsgSame);
    return -1;
  }
  return fkpd_add_result(pdu_add_dim9(dimension, &ch, &ns, &ne, set));
}

// Returns 0 when the set is no chamfer set, lacks a member or still passes the check, and -1 after
// an inverted chamfer has been taken out. Members 2 to 4 are the chamfer line and its neighbours,
// 6 and 7 the joints at its start and end.
int32_t fkpd_dim_chamfer_recheck(const ElemPtr* set, const ElemPtr* dimension, FkpdDimRecord* snapshot) {
  int32_t type = C_mgqry_getgt(set);
  if ((type != ELEM_CONSTR_SET_3031 && type != ELEM_CONSTR_SET_3032) || C_mgqry_getsgt(set) != 9) return 0;
  ElemPtr m[8] = {};
  for (int32_t i : {2, 3, 4, 6, 7})
    if (!pdu::set_member(*set, i, &m[i])) return 0;
  if (fkpd_chamfer_check(&m[2], &m[3], &m[4], &m[6], &m[7]) == 0) return 0;
  C_pdu_oldform();
  fkpd_dim_snapshot(1, dimension, snapshot);
  C_pdu_dspctl(1, 0);
  ElemPtr s = *set;
  // The set is deleted before the joints are undone, because it holds their points as members.
  pdu_cset_delete_linked(&s);
  fkpd_joinaux_undo(1);
  C_pdu_dspctl(0, 0);
  DLM_msg_pcmsg(kDkMsgInsideOut);
  return -1;
}

}  // extern "C"

namespace fkpd {

// Leaves the point in the model and drops only the record, so that a later fkpd_angle_vertex_erase
// cannot delete a vertex that is to stay.
void angle_vertex_forget() { g_angle_vertex = ElemPtr{0, 0}; }

}  // namespace fkpd
