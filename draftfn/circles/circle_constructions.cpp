// The circle constructions after the first point, circle or line: each
// asks for its last input, computes the circle into the command's record
// and answers the command's result (0 store, 1 to 3 an attention to start
// again with, 5 menu pick, 6 end, 7 restart, 9 no solution).
#include <cmath>
#include <initializer_list>

#include "draftfn/circles/circle_steps.h"
#include "draftfn/circles/radius_kernels.h"
#include "draftfn/circles/tangent_kernels.h"

namespace fkci_steps {
namespace build __attribute__((visibility("hidden"))) {

// Exact comparison without a tolerance; points that differ slightly count as two and are left to
// the later radius checks.
bool same(const double* p, const double* q) { return p[0] == q[0] && p[1] == q[1]; }
// An element word of 0 matches nothing, so two empty items are not taken for the same element.
bool same_elem(const ElemPtr& a, const ElemPtr& b) { return a.elem != 0 && a.elem == b.elem && a.model == b.model; }
bool leave(int32_t a) { return a == DLM_ATTN_MENU || a == DLM_ATTN_END; }

// The radius step: line 3 cleared and the step's prompt shown, waited at
// until a menu pick or the end, the step back (DLM_ATTN_REPLY) or a radius
// keyed (DLM_ATTN_KEYIN, the radius in *v): that attention.
template <class Prompt>
int32_t radius_or_back(Prompt prompt, double* v) {
  for (;;) {
    DLM_msg_clrlin(3);
    prompt();
    const int32_t a = wait(12);
    if (leave(a) || a == DLM_ATTN_REPLY) return a;
    int32_t n = 0;
    // Two values keyed here lead back to the prompt, since the step has no use for a point. *v
    // counts only with DLM_ATTN_KEYIN.
    if (a == DLM_ATTN_KEYIN && DLM_attn_keydbl(1, &n, v) == 0 && n == 1) return a;
  }
}

// A point as a circle of radius 0.
void zero_circle(const double* p, double* c) {
  c[0] = p[0];
  c[1] = p[1];
  c[2] = 0.0;
  full(c);
}

// A keyed point of two view coordinates in the model; false when fewer
// came.
bool keyed_point(int32_t n, const double* v, double* p) {
  // Any count other than two leaves *p untouched, so the caller can go on to read a single value
  // as a radius.
  if (n != 2) return false;
  to_model(v, p);
  return true;
}

// The radius of the circle found, offered as the next default.
int32_t found(double* rec, const double* circle) {
  C_tool1_dpsto(circle, rec, 5);
  // Turned back to view units, as store() multiplies by scale() again: a found radius of 10 at
  // scale 2 is kept as 5. Without this the stored circle would take the previous default instead
  // of the radius found.
  FKCICM.radius = circle[2] / scale();
  return kDone;
}

// A line's first three words are a unit normal and its distance from the origin along that normal.
// For the line y = 2, held as (0, 1, 2), the point (3, 5) has side 3 and foot (3, 2).
void foot(const double* line, const double* p, double* f) {
  const double e = side(line, p);
  f[0] = p[0] - e * line[0];
  f[1] = p[1] - e * line[1];
}

// The meeting point of two lines by Cramer's rule; false for parallel ones.
bool meet(const double* l1, const double* l2, double* x) {
  // With unit normals det is the sine of the angle between the lines, so a tiny value means nearly
  // parallel, and x is left unset. The lines (1, 0, 3) and (0, 1, 4) give det 1 and the point (3,
  // 4).
  const double det = l1[0] * l2[1] - l1[1] * l2[0];
  if (std::fabs(det) < UNITS.unit_length * kLineBound) return false;
  x[0] = (l1[2] * l2[1] - l1[1] * l2[2]) / det;
  x[1] = (l1[0] * l2[2] - l1[2] * l2[0]) / det;
  return true;
}

// The arc between the feet of the centre on two lines.
void arc_between_lines(const double* l1, const double* l2, double* rec) {
  // Outside arc mode angles_given stays 0 and store() makes a full circle. rec must already hold
  // the final centre, because the feet measured from it are the points of contact.
  if (!FKCIC2.arc_mode) return;
  double f1[2], f2[2];
  foot(l1, rec, f1);
  foot(l2, rec, f2);
  const double a[2] = {direction(rec, f1), direction(rec, f2)};
  fkci_arcang(a, rec);
}

// The three-point circle of fkci_twopnt.
int32_t three_points(const double* p1, const double* p2, const double* p3, double* rec) {
  echo(43, 44, p3);
  // The first two points were compared by fkci_twopnt; here the third must differ from both.
  if (same(p3, p1) || same(p3, p2)) return kNoSolution;
  double c[5];
  if (fkci_threept(p1, p2, p3, c) != 0 || min_radius() > c[2]) return kNoSolution;
  found(rec, c);
  say(6, FKCICM.radius);
  // The first point lies on the circle and is not its centre, so no centre point is to be stored.
  FKCIC2.centre_point = 0;
  if (FKCIC2.arc_mode) {
    // The arc runs between the first two points; the third serves to fix the circle.
    const double a[2] = {direction(rec, p1), direction(rec, p2)};
    fkci_arcang(a, rec);
  }
  return kDone;
}

// A point for fkci_tan3 from a pick, a position or a keyed pair: 0 with
// it, 1 when the attention brought none.
int32_t third_point(int32_t a, const fkcv_steps::Pick* p, double* at) {
  // p is read for a pick only, which is why callers pass nullptr with a position. Keyed pairs are
  // turned into points by the callers, and any other attention answers 1.
  if (a == DLM_ATTN_PICK) return p->type == 1 && C_mgqry_retrve(&p->sel, 2, 0, at) == 0 ? 0 : 1;
  if (a == DLM_ATTN_POSITION) return DLM_attn_ind(at) == 0 ? 0 : 1;
  return 1;
}

// The third item of fkci_twolin: another line or curve, a point or a
// circle.  -1 when it is refused (the prompt comes again).
int32_t lines_third(const FkciItem& l1, const FkciItem& l2, const fkcv_steps::Pick& p, double* rec) {
  double c[5];
  if (p.type == 2 || curve_type(p.type)) {
    double l3[5];
    int32_t seg = 0;
    if (p.type == 2) {
      if (same_elem(p.sel, l1.elem) || same_elem(p.sel, l2.elem) || C_mgqry_retrve(&p.sel, 5, 0, l3) != 0) return -1;
    } else {
      if (curve_tangent(p.sel, p.type, p.at, l3, &seg) != 0) return -1;
      // A second tangent of a curve already used is accepted when it belongs to another segment.
      if ((same_elem(p.sel, l1.elem) && seg == l1.segment) || (same_elem(p.sel, l2.elem) && seg == l2.segment))
        return -1;
    }
    // Three lines can have up to four circles touching all of them, so a position is asked for to
    // choose one. With a point or circle as third item the earlier picks on the lines go to the
    // kernel instead.
    double ind[2];
    const int32_t a = fkci_indicate(ind);
    if (a != 0) return a;
    if (fkci_lll(l1.rec, l2.rec, l3, ind, c) != 0) return kNoSolution;
    FKCIC2.centre_point = 0;
    found(rec, c);
    arc_between_lines(l1.rec, l2.rec, rec);
    return kDone;
  }
  if (p.type == 1) {
    double at[2];
    if (C_mgqry_retrve(&p.sel, 2, 0, at) != 0) return -1;
    echo(4, 5, at);
    if (fkci_llp(at, l1.rec, l2.rec, l1.pick, l2.pick, c) != 0) return kNoSolution;
  } else if (p.type == 3) {
    double circle[5];
    if (C_mgqry_retrve(&p.sel, 5, 0, circle) != 0) return -1;
    if (fkci_llc(l1.rec, l2.rec, l1.pick, l2.pick, circle, p.at, c) != 0) return kNoSolution;
  } else {
    return -1;
  }
  FKCIC2.centre_point = 0;
  return found(rec, c);
}

// Two parallel lines: the circle between them about the mid-line at the
// foot of the perpendicular through a point.  -1 starts again.
int32_t parallel_lines(const FkciItem& l1, const FkciItem& l2, double* rec) {
  DLM_msg_pcmsg(31);
  const int32_t a = wait(7);
  if (leave(a)) return a;
  double p[2];
  if (a == DLM_ATTN_PICK) {
    const fkcv_steps::Pick pick = fkcv_steps::read_pick();
    // A line, curve or circle is handled as the third item of any two lines. If it is refused, the
    // -1 brings this prompt back through the loop in fkci_twolin.
    if (pick.type == 2 || curve_type(pick.type) || pick.type == 3) return lines_third(l1, l2, pick, rec);
    if (pick.type != 1 || C_mgqry_retrve(&pick.sel, 2, 0, p) != 0) return -1;
  } else if (a == DLM_ATTN_POSITION) {
    if (DLM_attn_ind(p) != 0) return -1;
  } else if (a == DLM_ATTN_KEYIN) {
    DLM_msg_clrlin(3);
    double v[2] = {0.0, 0.0};
    int32_t n = 0;
    DLM_attn_keydbl(2, &n, v);
    if (n < 1) return -1;
    say(4, v[0]);
    // With one coordinate keyed the other is waited for; a wrong count asks again without losing
    // the first.
    while (n < 2) {
      DLM_msg_pcmsg(8);
      const int32_t b = wait(4);
      if (leave(b)) return b;
      int32_t m = 0;
      if (b == DLM_ATTN_KEYIN && DLM_attn_keydbl(1, &m, v + 1) == 0 && m == 1) n = 2;
    }
    say(5, v[1]);
    to_model(v, p);
  } else {
    return -1;
  }
  double f1[2], f2[2], c[5];
  foot(l1.rec, p, f1);
  foot(l2.rec, p, f2);
  // For the lines y = 0 and y = 4 and the point (3, 1) the feet are (3, 0) and (3, 4), which gives
  // the centre (3, 2) and the radius 2. The point fixes the place along the lines and need not lie
  // between them.
  c[0] = (f1[0] + f2[0]) / kHalf;
  c[1] = (f1[1] + f2[1]) / kHalf;
  c[2] = fkci_dist(c, f2);
  // Lines that coincide have the same foot and leave no radius.
  if (c[2] < UNITS.unit_length * kLineBound) return kNoSolution;
  full(c);
  FKCIC2.centre_point = 0;
  found(rec, c);
  arc_between_lines(l1.rec, l2.rec, rec);
  return kDone;
}

}  // namespace build
}  // namespace fkci_steps

// Goes on from two points by the next input: a reply takes the first as centre and the second as a
// point on the circle, one number is a radius through both, and a point, line or circle is the
// third condition. An unsuitable pick brings the prompt again.
int32_t fkci_twopnt(const double* p1, const double* p2, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::build;
  if (same(p1, p2)) return kNoSolution;
  // p1 can be the same memory as rec, so both points are copied before the record is written.
  const double P1[2] = {p1[0], p1[1]}, P2[2] = {p2[0], p2[1]};
  for (;;) {
    DLM_msg_pcmsg(12);
    DLM_msg_clrmsg(10);
    const int32_t a = wait(15);
    DLM_msg_clrlin(3);
    DLM_msg_clrmsg(11);
    if (leave(a)) return a;
    double p3[2];
    if (a == DLM_ATTN_REPLY) {
      // From (0, 0) to (3, 4) the radius is 5. centre_point is left alone because the first point
      // is the centre here.
      const double r = std::sqrt(npow(P2[0] - P1[0], 2) + npow(P2[1] - P1[1], 2));
      if (min_radius() > r) return kNoSolution;
      FKCICM.radius = r / scale();
      C_geom_v2sto(P1, rec);
      return kDone;
    }
    if (a == DLM_ATTN_KEYIN) {
      double v[2] = {0.0, 0.0};
      int32_t n = 0;
      DLM_attn_keydbl(2, &n, v);
      if (keyed_point(n, v, p3)) return three_points(P1, P2, p3, rec);
      if (n != 1) continue;
      double r = 0.0;
      if (fkci_radius(true, v[0], true, &r) != 0) return kNoSolution;
      // Two points further apart than the diameter cannot both lie on the circle.
      if (r * r * kChord < npow(fkci_dist(P1, P2), 2)) return kNoSolution;
      say(7, FKCICM.radius);
      double ind[2], c[2];
      const int32_t b = fkci_indicate(ind);
      if (b != 0) return b;
      // Every centre lies r away from both points, so the circles of radius r about them cross at
      // the candidates. For (0, 0) and (6, 0) with radius 5 these are (3, 4) and (3, -4), and the
      // one nearer the indicated position is taken.
      const double c1[3] = {P1[0], P1[1], r}, c2[3] = {P2[0], P2[1], r};
      double pts[2][2];
      const int32_t k = fkci_cxc(c1, c2, pts);
      if (k == 0) return kNoSolution;
      C_geom_v2sto(k == 2 && C_geom_nearpt(pts[0], pts[1], ind) == 2 ? pts[1] : pts[0], c);
      C_geom_v2sto(c, rec);
      rec[2] = r;
      full(rec);
      FKCIC2.centre_point = 0;
      if (FKCIC2.arc_mode) {
        const double ang[2] = {direction(c, P1), direction(c, P2)};
        fkci_arcang(ang, rec);
      }
      return kDone;
    }
    if (a == DLM_ATTN_POSITION && third_point(a, nullptr, p3) == 0) return three_points(P1, P2, p3, rec);
    if (a != DLM_ATTN_PICK) continue;
    const fkcv_steps::Pick p = fkcv_steps::read_pick();
    if (third_point(a, &p, p3) == 0) return three_points(P1, P2, p3, rec);
    double z1[5], z2[5], third[5];
    // fkci_tan3 takes circles, so each point goes in with radius 0 and as its own pick. The last
    // argument is 1 when the third item is a line or tangent, 0 when it is a circle.
    zero_circle(P1, z1);
    zero_circle(P2, z2);
    if (p.type == 3 && C_mgqry_retrve(&p.sel, 5, 0, third) == 0) return fkci_tan3(z1, P1, z2, P2, third, p.at, 0);
    int32_t seg = 0;
    if ((p.type == 2 && C_mgqry_retrve(&p.sel, 5, 0, third) == 0) ||
        (curve_type(p.type) && curve_tangent(p.sel, p.type, p.at, third, &seg) == 0))
      return fkci_tan3(z1, P1, z2, P2, third, p.at, 1);
  }
}

// Splits on whether the point lies on the line. On it, the circle touches the line at that point;
// off it, the point is the centre after a reply, or lies on the circle when a radius is keyed.
int32_t fkci_cenlin(const double* p, const double* line, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::build;
  // p may be rec itself, so it is copied before rec is written.
  const double P[2] = {p[0], p[1]};
  double l[5];
  C_tool1_dpsto(line, l, 5);
  C_geom_v2sto(P, rec);
  const double e = side(l, P);
  double r = 0.0, ind[2];
  if (std::fabs(e) <= bound()) {
    double v = 0.0;
    const int32_t a = radius_or_back([] { say(30, FKCICM.radius); }, &v);
    if (leave(a)) return a;
    if (a == DLM_ATTN_KEYIN) FKCICM.radius = v;
    // The answer is dropped because r is tested against bound() next; the call is there to clean
    // the sign and scale the radius.
    fkci_radius(false, 0.0, true, &r);
    if (r < bound()) return kNoSolution;
    say(7, FKCICM.radius);
    const int32_t b = fkci_indicate(ind);
    if (b != 0) return b;
    const double u = side(l, ind);
    if (std::fabs(u) <= bound()) return kNoSolution;
    // The centre stands on the normal through the point, r away on the indicated side. For y = 0,
    // the point (2, 0), radius 3 and a position above, it is (2, 3).
    const double s = u >= kAngleLow ? r : -r;
    rec[0] = P[0] + s * l[0];
    rec[1] = P[1] + s * l[1];
    rec[2] = r;
    full(rec);
    FKCIC2.centre_point = 0;
    return kDone;
  }
  double v = 0.0;
  const int32_t a = radius_or_back([] { DLM_msg_pcmsg(29); }, &v);
  if (leave(a)) return a;
  if (a == DLM_ATTN_REPLY) {
    // The distance to the line is the radius: the point (2, 5) over y = 0 gives 5. centre_point
    // keeps its value, as the point remains the centre.
    FKCICM.radius = std::fabs(e / scale());
    if (std::fabs(e) < bound()) return kNoSolution;
    rec[2] = std::fabs(e);
    full(rec);
    return kDone;
  }
  fkci_radius(true, v, true, &r);
  // A circle touching the line reaches no further than its diameter from it, so a point 8 away
  // cannot lie on one of radius 3.
  if (std::fabs(e) / kHalf > r || r < bound()) return kNoSolution;
  say(7, FKCICM.radius);
  const int32_t b = fkci_indicate(ind);
  if (b != 0) return b;
  const double d[2] = {ind[0] - P[0], ind[1] - P[1]};
  // The indicated position measured from the point along the line. Two centres lie to either side,
  // and a position straight across from the point would favour neither.
  const double along_v = d[0] * l[1] - d[1] * l[0];
  if (std::fabs(along_v) <= bound()) return kNoSolution;
  double moved[5];
  C_tool1_dpsto(l, moved, 5);
  // The line is turned if need be so that the point lies on its positive side; adding r then moves
  // it towards the point. The centre lies on this moved line and r away from the point: for y = 0,
  // the point (0, 2) and radius 5 that gives (4, 5) and (-4, 5).
  if (e <= kAngleLow)
    for (int i = 0; i < 3; ++i) moved[i] = -moved[i];
  moved[2] += r;
  const double circle[5] = {P[0], P[1], r, 0.0, kTurn};
  double pts[2][2];
  const int32_t k = fkci_lxc(circle, moved, pts);
  if (k == 0) return kNoSolution;
  C_geom_v2sto(k == 2 && C_geom_nearpt(pts[0], pts[1], ind) == 2 ? pts[1] : pts[0], rec);
  rec[2] = r;
  full(rec);
  FKCIC2.centre_point = 0;
  if (FKCIC2.arc_mode) {
    double t[2];
    foot(l, rec, t);
    const double w = d[0] * l[0] + d[1] * l[1];
    if (std::fabs(w) < bound() || std::fabs(along_v) < bound()) return kNoSolution;
    const double to_p = direction(rec, P), to_t = direction(rec, t);
    // The signs decide which end comes first. In the example with centre (4, 5), the point lies at
    // about 217 degrees and the contact at 270. A position at (3, 1), below the point, gives the
    // short arc from 217 to 270; one at (3, 3) gives the rest of the circle, from 270 to 217.
    const double ang[2] = {(w > 0) == (along_v > 0) ? to_t : to_p, (w > 0) == (along_v > 0) ? to_p : to_t};
    fkci_arcang(ang, rec);
  }
  return kDone;
}

// A reply makes the point the centre of a circle touching the picked one; a keyed radius makes a
// circle through the point that touches it, with the pick and an indicated position passed on to
// choose the solution.
int32_t fkci_pntcir(const double* p, const FkciItem& c, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::build;
  const double P[2] = {p[0], p[1]};
  double out[5], r = 0.0, ind[2], v = 0.0;
  const int32_t a = radius_or_back([] { DLM_msg_pcmsg(29); }, &v);
  if (leave(a)) return a;
  if (a == DLM_ATTN_REPLY) {
    if (fkci_centan(P, c.rec, c.pick, out) != 0) return kNoSolution;
    return found(rec, out);
  }
  if (fkci_radius(true, v, false, &r) != 0) return kNoSolution;
  const int32_t b = fkci_indicate(ind);
  if (b != 0) return b;
  if (fkci_radpc(r, P, c.rec, c.pick, ind, out) != 0) return kNoSolution;
  // A plain copy is enough, as fkci_radius has already put this radius into FKCICM.
  C_tool1_dpsto(out, rec, 5);
  return kDone;
}

int32_t fkci_twocir(const FkciItem& c1, const FkciItem& c2, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::build;
  // The same centre and radius mean one circle picked twice. Circles with a common centre but
  // different radii go on.
  if (same(c1.rec, c2.rec) && c1.rec[2] == c2.rec[2]) return kNoSolution;
  for (;;) {
    say(28, FKCICM.radius);
    DLM_msg_clrlin(3);
    const int32_t a = wait(15);
    if (leave(a)) return a;
    double p3[2], third[5];
    // A reply stands for the default radius, one keyed number for a new one; both meet in the
    // radius branch below. Two keyed numbers are a point.
    bool radius = a == DLM_ATTN_REPLY;
    double v[2] = {0.0, 0.0};
    if (a == DLM_ATTN_KEYIN) {
      int32_t n = 0;
      DLM_attn_keydbl(2, &n, v);
      if (keyed_point(n, v, p3)) {
        echo(4, 5, p3);
        zero_circle(p3, third);
        return fkci_tan3(c1.rec, c1.pick, c2.rec, c2.pick, third, p3, 0);
      }
      if (n != 1) continue;
      radius = true;
    }
    if (radius) {
      double r = 0.0, ind[2], out[5];
      if (fkci_radius(a == DLM_ATTN_KEYIN, v[0], false, &r) != 0) return kNoSolution;
      const int32_t b = fkci_indicate(ind);
      if (b != 0) return b;
      double k1[5], k2[5];
      // The kernel gets copies, so the picked items keep their records.
      C_tool1_dpsto(c1.rec, k1, 5);
      C_tool1_dpsto(c2.rec, k2, 5);
      if (fkci_radcc(r, k1, c1.pick, k2, c2.pick, ind, out) != 0) return kNoSolution;
      C_tool1_dpsto(out, rec, 5);
      return kDone;
    }
    if (a == DLM_ATTN_POSITION && third_point(a, nullptr, p3) == 0) {
      echo(4, 5, p3);
      zero_circle(p3, third);
      return fkci_tan3(c1.rec, c1.pick, c2.rec, c2.pick, third, p3, 0);
    }
    if (a != DLM_ATTN_PICK) continue;
    const fkcv_steps::Pick p = fkcv_steps::read_pick();
    if (third_point(a, &p, p3) == 0) {
      echo(4, 5, p3);
      zero_circle(p3, third);
      return fkci_tan3(c1.rec, c1.pick, c2.rec, c2.pick, third, p3, 0);
    }
    int32_t seg = 0;
    if ((p.type == 2 && C_mgqry_retrve(&p.sel, 5, 0, third) == 0) ||
        (curve_type(p.type) && curve_tangent(p.sel, p.type, p.at, third, &seg) == 0))
      return fkci_tan3(c1.rec, c1.pick, c2.rec, c2.pick, third, p.at, 1);
    if (p.type == 3 && C_mgqry_retrve(&p.sel, 5, 0, third) == 0) {
      if (same_elem(p.sel, c2.elem)) return kNoSolution;
      return fkci_tan3(c1.rec, c1.pick, c2.rec, c2.pick, third, p.at, 0);
    }
  }
}

int32_t fkci_twolin(const FkciItem& l1, const FkciItem& l2, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::build;
  // The sine of the angle between the two normals. Its square root is compared with the tolerance,
  // which is stricter than comparing the sine: 0.0001 counts as 0.01.
  const double k = l1.rec[0] * l2.rec[1] - l1.rec[1] * l2.rec[0];
  const double b = UNITS.unit_length * kLineBound;
  if (std::sqrt(std::fabs(k)) <= UNITS.angle_tol * kParallel) {
    for (;;) {
      const int32_t r = parallel_lines(l1, l2, rec);
      if (r != -1) return r;
    }
  }
  for (;;) {
    DLM_msg_clrlin(3);
    FKCICM.radius = std::fabs(FKCICM.radius);
    say(28, FKCICM.radius);
    const int32_t a = wait(15);
    if (leave(a)) return a;
    double v[2] = {0.0, 0.0}, p[2], c[5];
    int32_t n = 0;
    if (a == DLM_ATTN_KEYIN) DLM_attn_keydbl(2, &n, v);
    if (a == DLM_ATTN_POSITION || (a == DLM_ATTN_KEYIN && n == 2)) {
      if (a == DLM_ATTN_POSITION) {
        if (DLM_attn_ind(p) != 0) continue;
      } else {
        to_model(v, p);
      }
      echo(4, 5, p);
      if (fkci_llp(p, l1.rec, l2.rec, l1.pick, l2.pick, c) != 0) return kNoSolution;
      FKCIC2.centre_point = 0;
      return found(rec, c);
    }
    if (a == DLM_ATTN_REPLY || (a == DLM_ATTN_KEYIN && n == 1)) {
      if (a == DLM_ATTN_KEYIN) FKCICM.radius = std::fabs(v[0]);
      const double r = FKCICM.radius * scale();
      // A radius that is too small brings the prompt again, where most other constructions answer
      // kNoSolution.
      if (b > std::fabs(r)) continue;
      say(7, FKCICM.radius);
      double ind[2];
      const int32_t e = fkci_indicate(ind);
      if (e != 0) return e;
      double m1[5], m2[5];
      C_tool1_dpsto(l1.rec, m1, 5);
      C_tool1_dpsto(l2.rec, m2, 5);
      for (double* m : {m1, m2}) {
        const double s = side(m, ind);
        if (std::fabs(s) < b) return kNoSolution;
        // Each line moves by r towards the indicated position, and the moved lines meet in the
        // centre. For x = 0 and y = 0 with radius 2 and a position at (5, -5) they become x = 2
        // and y = -2, so the centre is (2, -2).
        m[2] += s > kAngleLow ? r : -r;
      }
      if (!meet(m1, m2, c)) return kNoSolution;
      c[2] = r;
      full(c);
      FKCIC2.centre_point = 0;
      found(rec, c);
      // The original lines are used, since the moved ones pass through the centre and have no
      // point of contact.
      arc_between_lines(l1.rec, l2.rec, rec);
      return kDone;
    }
    if (a == DLM_ATTN_PICK) {
      const int32_t r = lines_third(l1, l2, fkcv_steps::read_pick(), rec);
      // A refused third item, -1, brings the prompt back; any other answer ends the construction.
      if (r != -1) return r;
    }
  }
}

int32_t fkci_lincir(const FkciItem& l, const FkciItem& c, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::build;
  for (;;) {
    say(45, FKCICM.radius);
    DLM_msg_clrlin(3);
    const int32_t a = wait(15);
    if (leave(a)) return a;
    double p[2], v[2] = {0.0, 0.0}, z[5];
    int32_t n = 0;
    if (a == DLM_ATTN_KEYIN) DLM_attn_keydbl(2, &n, v);
    bool point = false;
    if (a == DLM_ATTN_PICK) {
      const fkcv_steps::Pick pick = fkcv_steps::read_pick();
      point = third_point(a, &pick, p) == 0;
      // Only a point is of use as a picked third item here.
      if (!point) continue;
    } else if (a == DLM_ATTN_POSITION) {
      point = third_point(a, nullptr, p) == 0;
    } else if (a == DLM_ATTN_KEYIN && n == 2) {
      point = keyed_point(n, v, p);
    }
    if (point) {
      echo(4, 5, p);
      zero_circle(p, z);
      // The line goes last because the third item is the one that may be a line, marked by the 1;
      // the point takes the second place as a circle of radius 0.
      return fkci_tan3(c.rec, c.pick, z, p, l.rec, l.pick, 1);
    }
    if (a == DLM_ATTN_REPLY || (a == DLM_ATTN_KEYIN && n == 1)) {
      double r = 0.0, out[5], k[5];
      if (fkci_radius(a == DLM_ATTN_KEYIN, v[0], true, &r) != 0) return kNoSolution;
      C_tool1_dpsto(c.rec, k, 5);
      // No position is asked for: the picks on the line and the circle go to the kernel with the
      // radius.
      if (fkci_radlc(r, l.rec, l.pick, k, c.pick, out) != 0) return kNoSolution;
      C_tool1_dpsto(out, rec, 5);
      return kDone;
    }
  }
}
