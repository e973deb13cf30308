// Mirror relations and reflection tests of the analysis rules.
#include "paramdes/solver/analysis/mirror_rules.h"

#include <cmath>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/ellipse.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"

namespace ksl {

namespace {

// Carries relations between two geometries over to their mirror images, and judges from present
// positions whether a configuration agrees with a reflection. The carrying side walks symmetric
// links recursively from pair to pair; two parallel stacks remember the pairs met and so end the
// walk, while relations of the image pairs are either added and marked or retired. The judging
// side only reads geometry records: a reflection reverses cross products and keeps components
// along the axis, so the tests compare signs, and triple_test picks among them by geometry type.
int sign_of(double v) { return (v > 0.0) - (v < 0.0); }

vec unit_direction(const geometry_record& g) { return vec_unit(g_direction(g)); }

// Signed side of p from the line: cross(dir, p - line point).
double side_of(const vec& p, const geometry_record& line) {
  // The direction has unit length, so the result is a distance as well as a side. Reversing the
  // stored line direction flips its sign.
  return vec_cross(unit_direction(line), vec_sub(p, g_line_point(line)));
}

// Both magnitudes above the tolerance and the signs opposite (or, with
// same, equal).
bool strictly_signed(double u, double v, bool same) {
  double tol = res_linear();
  // Written as a negated test so that a NaN also answers false, which the callers take as no
  // disagreement.
  if (!(std::fabs(u) > tol && std::fabs(v) > tol)) return false;
  return same ? sign_of(u) == sign_of(v) : sign_of(u) != sign_of(v);
}

// The offset of p from its nearest point on the line.
vec offset_from(const vec& p, const geometry_record& line) { return vec_sub(p, line_foot(p, line)); }

// Signed distance of p from the circle's or ellipse's rim (positive
// outside).
double rim_distance(const vec& p, const geometry_record& c) {
  if (c.type == KSL_ELLIPSE) return ellipse_signed_distance(p, c);
  // A point 3 from the centre of a circle of radius 5 gives -2, inside the rim.
  return vec_length(vec_sub(p, g_circle_center(c))) - g_circle_radius(c);
}

// A protected constraint: its first geometry carries a raised ordinal.
bool is_protected(d_node* d) { return d->first_end()->ordinal != 0; }

// Whether the pair (x, y), in either order, was met at one depth.
bool visited_pair(const pointer_stack& va, const pointer_stack& vb, geometry_node* x,
                  geometry_node* y) {
  // The stacks are filled together, so equal indices belong to one pair. Matching either order
  // keeps (b, a) from being expanded after (a, b).
  for (int i = 0, n = va.count(); i < n; ++i) {
    void* p;
    void* q;
    va.get(i, &p);
    vb.get(i, &q);
    if ((p == x && q == y) || (p == y && q == x)) return true;
  }
  return false;
}

// An existing visible constraint of type t from x's rigid part into y's
// (popped last-first), else from y's into x's.
d_node* relation_between(geometry_node* x, geometry_node* y, int32_t t) {
  for (geometry_node* from : {x, y}) {
    geometry_node* to = from == x ? y : x;
    pointer_stack links;
    from->collect_links_of_type(t, links, nullptr);
    void* p;
    while (links.pop(&p)) {
      auto* l = static_cast<d_link*>(p);
      // Ends are compared by rigid part, not by node, so the constraint returned may be tied to
      // another geometry of the same rigid part as x or y.
      if (l->far_node()->rigid_part == to->rigid_part) return l->constraint->as_d_node();
    }
  }
  return nullptr;
}

// One walk over mirror pairs. A non-null list selects adding and marking; a null list selects
// retiring, and mark is then unused. The stacks are held by reference and not popped on return, so
// a pair met in one branch of the recursion is known in the others.
struct propagation {
  d_node* keep;
  d_node* start;  // the constraint whose images are sought; never retired
  int32_t type;
  pointer_stack& va;
  pointer_stack& vb;
  uint32_t mark;
  constraint_list* list;
  bool added = false;

  // Handles one image pair; false when it was skipped.
  bool image(geometry_node* a2, geometry_node* b2) {
    // A pair already met stops here, which ends the recursion when symmetric links lead back to
    // where the walk came from.
    if (!a2 || !b2 || a2 == b2 || visited_pair(va, vb, a2, b2)) return false;
    d_node* found = relation_between(a2, b2, type);
    if (list) {
      if (!found) {
        found = a2->add_internal_d_node(b2, type, list, nullptr, true);
        added = true;
      }
      found->mark |= mark;
    } else if (found && found != keep && found != start && !is_protected(found)) {
      // keep and start are excluded by identity because relation_between matches rigid parts and
      // can return either of them for a pair of other geometries.
      found->retire(kStateRetired);
    }
    // The walk goes on even when no relation was found or the one found was spared, so images
    // further along the chain are still reached.
    run(a2, b2);
    return true;
  }

  // Records the pair before expanding it, so that an image leading back to it is recognised. With
  // a mirrored to a' and b to b' in one axis, the second loop takes (a', b'); links from there
  // back to (a, b) find that pair recorded and go no further.
  void run(geometry_node* a, geometry_node* b) {
    va.push(a);
    vb.push(b);
    pointer_stack sa, sb;
    a->collect_links_of_type(KSL_SYMMETRIC, sa, nullptr);
    b->collect_links_of_type(KSL_SYMMETRIC, sb, nullptr);
    // Pairs in which a is its own image: the k-th of b's symmetric links
    // whose axis leaves a in place gives (a, b's image), for as long as the
    // pairs are taken.
    for (int k = 0;; ++k) {
      d_link* hit = nullptr;
      for (int i = 0, seen = 0; i < sb.count(); ++i) {
        d_link* l = link_at(sb, i);
        geometry_node* axis = l->constraint->as_d_node()->axis();
        if (!axis || !is_own_mirror(a, axis)) continue;
        if (seen++ == k) {
          hit = l;
          break;
        }
      }
      if (!hit || !image(a, hit->far_node())) break;
    }
    for (int i = 0; i < sa.count(); ++i) {
      d_link* l = link_at(sa, i);
      geometry_node* x = l->constraint->as_d_node()->axis();
      geometry_node* b2 = nullptr;
      if (!x) continue;
      // An axis that leaves b in place needs no symmetric link of b: the image pair is a's image
      // with b itself.
      if (is_own_mirror(b, x)) {
        b2 = b;
      } else {
        for (int j = 0; j < sb.count() && !b2; ++j) {
          d_link* m = link_at(sb, j);
          geometry_node* y = m->constraint->as_d_node()->axis();
          // Axes are matched by rigid part, so two symmetric constraints naming different
          // geometries of one rigid part count as having the same axis. The first match is used.
          if (y && y->rigid_part == x->rigid_part) b2 = m->far_node();
        }
      }
      // Unlike in the first loop, a skipped pair does not end this one; a's remaining links still
      // get their turn.
      if (b2) image(l->far_node(), b2);
    }
  }
};

bool propagate(d_node* keep, d_node* start, int32_t t, geometry_node* a, geometry_node* b,
               pointer_stack& va, pointer_stack& vb, uint32_t mark, constraint_list* list) {
  // The initialisers follow the field order. keep and start share a type, as do va and vb, so
  // swapping those fields would still compile but exchange their roles.
  propagation p{keep, start, t, va, vb, mark, list};
  p.run(a, b);
  return p.added;
}

}  // namespace

int mirror_group_kind(int32_t g_type) {
  if (g_type == KSL_POINT || g_is_circle(g_type)) return 1;
  if (g_type == KSL_LINE || g_type == KSL_ELLIPSE) return 2;
  return 0;
}

bool is_contact_relation(int32_t t) {
  return t == KSL_CONCENTRIC || t == KSL_COINCIDENT || t == KSL_TANGENT;
}

bool is_plain_relation(int32_t t) {
  return is_contact_relation(t) || t == KSL_PARALLEL || t == KSL_PERPENDICULAR;
}

bool are_mirrors(geometry_node* g, geometry_node* h, geometry_node* axis) {
  // Types are compared exactly, so a KSL_CIRCLE and a kCarriedRadiusCircle are not mirrors here,
  // although triple_test treats them alike for C.
  if (g->geometry.type != h->geometry.type) return false;
  if (g->rigid_part == h->rigid_part) return is_own_mirror(g, axis);
  return reaches_symmetric(g, h, axis, nullptr);
}

bool propagate_to_mirrors(d_node* keep, int32_t t, geometry_node* a, geometry_node* b,
                          pointer_stack& visited_a, pointer_stack& visited_b, uint32_t mark,
                          constraint_list* list) {
  // No starting constraint is given, so when retiring only keep and the protected constraints are
  // spared. The caller owns the stacks; handing them to a further call makes it skip the image
  // pairs already met.
  return propagate(keep, nullptr, t, a, b, visited_a, visited_b, mark, list);
}

void retire_mirrors(d_node* c, d_node* keep) {
  pointer_stack va, vb;
  // The null list selects retiring. keep may be null, since it is only compared with the
  // constraint found.
  propagate(keep, c, c->d_type(), c->first_end(), c->second_end(), va, vb, 0, nullptr);
}

void retire_mirrors_except(d_node* c, std::span<d_node* const> protect) {
  // The ordinal is raised, not set, so two protected constraints sharing a first geometry take it
  // from 0 to 2 and the last loop brings it back to 0.
  for (d_node* d : protect)
    if (d) ++d->first_end()->ordinal;
  pointer_stack va, vb;
  propagate(c, c, c->d_type(), c->first_end(), c->second_end(), va, vb, 0, nullptr);
  // Must cover the same entries as the first loop and run after the walk; an ordinal left raised
  // would go on shielding constraints in later walks.
  for (d_node* d : protect)
    if (d) --d->first_end()->ordinal;
}

bool find_mirrored_relation(geometry_node* g, geometry_node* h, geometry_node* axis,
                            std::span<geometry_node* const> avoid, bool angular, d_link** g_link,
                            d_link** h_link) {
  auto wanted = [&](int32_t t) {
    return is_contact_relation(t) || (angular && (t == KSL_PARALLEL || t == KSL_PERPENDICULAR));
  };
  auto avoided = [&](const geometry_node* n) {
    for (geometry_node* a : avoid)
      if (a && a->rigid_part == n->rigid_part) return true;
    return false;
  };
  pointer_stack gs, hs;
  g->collect_links(gs, nullptr);
  h->collect_links(hs, nullptr);
  void* p;
  // gs is used up by popping, while hs is read by index because it is scanned afresh for each
  // wanted link of g.
  while (gs.pop(&p)) {
    auto* lg = static_cast<d_link*>(p);
    int32_t t = lg->constraint->as_d_node()->d_type();
    geometry_node* d = lg->far_node();
    // A far end in h's rigid part would be a relation between g and h themselves, not one half of
    // a mirrored pair.
    if (!wanted(t) || d->rigid_part == h->rigid_part || avoided(d)) continue;
    for (int i = 0; i < hs.count(); ++i) {
      d_link* lh = link_at(hs, i);
      geometry_node* d2 = lh->far_node();
      if (lh->constraint->as_d_node()->d_type() != t) continue;
      if (d2->rigid_part == g->rigid_part || avoided(d2)) continue;
      if (!are_mirrors(d, d2, axis)) continue;
      *g_link = lg;
      *h_link = lh;
      return true;
    }
  }
  return false;
}

// With acute angles s and t to the axis this asks cos s cos t < sin s sin t, that is, s + t above
// 90 degrees. Angles of 30 and 70 pass (0.30 < 0.47); 30 and 30 do not (0.75 against 0.25).
bool nearer_perpendicular(geometry_node* g, geometry_node* h, geometry_node* axis) {
  vec u = unit_direction(g->geometry);
  vec v = unit_direction(h->geometry);
  vec x = unit_direction(axis->geometry);
  return std::fabs(vec_dot(u, x) * vec_dot(v, x)) < std::fabs(vec_cross(u, x) * vec_cross(v, x));
}

bool wide_angle(geometry_node* l1, geometry_node* l2) {
  // The absolute value makes the sense of the lines irrelevant. An exact 45 degrees gives 0.7071
  // and is not wide.
  return std::fabs(vec_dot(unit_direction(l1->geometry), unit_direction(l2->geometry))) < 0.707;
}

int mirror_test_circle_point(const geometry_record& k, const geometry_record& k2,
                             const geometry_record& p, const geometry_record& p2,
                             const geometry_record& x) {
  vec dx = unit_direction(x);
  double u = vec_dot(vec_sub(g_position(k), g_position(p)), dx);
  double v = vec_dot(vec_sub(g_position(k2), g_position(p2)), dx);
  // A reflection keeps the component along the axis, so the two must not have opposite signs: 3
  // and -2 fail, 3 and 0 pass. The sense of the axis cancels out in the product.
  return u * v >= 0.0 ? 1 : 0;
}

int mirror_test_point_line(const geometry_record& g, const geometry_record& g2,
                           const geometry_record& l, const geometry_record& l2,
                           const geometry_record& x) {
  vec dl = unit_direction(l);
  vec dl2 = unit_direction(l2);
  vec image;
  reflect_direction(&image, dl2, x);
  // The stored directions of l and l2 may not correspond under the reflection. s is -1 when the
  // image of l2 runs against l, which undoes the extra sign change in v.
  double s = vec_dot(dl, image) >= 0.0 ? 1.0 : -1.0;
  double u = vec_cross(dl, vec_sub(g_position(g), g_line_point(l)));
  double v = vec_cross(dl2, vec_sub(g_position(g2), g_line_point(l2)));
  // A true mirror pair lies on opposite signed sides once s is applied: u = 0.7, v = -0.7, s = 1
  // gives -0.49 and goes on, while v = 0.7 fails.
  if (s * u * v > 0.0) return 0;
  vec dx = unit_direction(x);
  double a = vec_dot(offset_from(g_position(g), l), dx);
  double b = vec_dot(offset_from(g_position(g2), l2), dx);
  // The offsets from the lines must also not point in strictly opposite ways along the axis, since
  // a reflection keeps that component.
  return strictly_signed(a, b, false) ? 0 : 1;
}

// Compares the turning sense of the corners at q and q2, which a reflection reverses. For p (1,0),
// q (0,0), r (0,1), u is 1; mirroring p to (-1,0) makes v -1, so the test passes. Collinear points
// give 0 and pass too.
int mirror_test_triangle(const geometry_record& p, const geometry_record& p2,
                         const geometry_record& q, const geometry_record& q2,
                         const geometry_record& r, const geometry_record& r2) {
  vec qp = g_position(q), qp2 = g_position(q2);
  double u = vec_cross(vec_sub(qp, g_position(p)), vec_sub(qp, g_position(r)));
  double v = vec_cross(vec_sub(qp2, g_position(p2)), vec_sub(qp2, g_position(r2)));
  return u * v > 0.0 ? 0 : 1;
}

int mirror_test_points_line(const geometry_record& p, const geometry_record& p2,
                            const geometry_record& q, const geometry_record& q2,
                            const geometry_record& l, const geometry_record& l2,
                            const geometry_record& x) {
  if (is_circle(p) && !mirror_test_point_line(p, p2, l, l2, x)) return 0;
  if (is_circle(q) && !mirror_test_point_line(q, q2, l, l2, x)) return 0;
  vec dx = unit_direction(x);
  vec e = vec_sub(g_position(p), g_position(q));
  vec e2 = vec_sub(g_position(p2), g_position(q2));
  if (strictly_signed(vec_dot(e, dx), vec_dot(e2, dx), false)) return 0;
  // Here equal signs fail, because the component across the axis changes sign in a reflection
  // while the one along it does not.
  if (strictly_signed(vec_cross(e, dx), vec_cross(e2, dx), true)) return 0;
  return 1;
}

int mirror_test_line_points(const geometry_record& p, const geometry_record& p2,
                            const geometry_record& l, const geometry_record& l2,
                            const geometry_record& r, const geometry_record& r2,
                            const geometry_record& x) {
  if (is_point(p) && is_point(r)) return 1;
  vec rp = vec_sub(g_position(r), g_position(p));
  vec rp2 = vec_sub(g_position(r2), g_position(p2));
  const geometry_record* circles[2][2] = {{&p, &p2}, {&r, &r2}};
  for (auto& c : circles) {
    if (!is_circle(*c[0])) continue;
    if (!mirror_test_point_line(*c[0], *c[1], l, l2, x)) return 0;
    int u = sign_of(vec_cross(rp, offset_from(g_position(*c[0]), l)));
    int v = sign_of(vec_cross(rp2, offset_from(g_position(*c[1]), l2)));
    // The turn from p-r to the offset from the line must reverse in the image. The comparison uses
    // exact signs, without a tolerance, and a zero on either side passes.
    if (u != 0 && u == v) return 0;
  }
  return 1;
}

int mirror_test_line_lines(const geometry_record& p, const geometry_record& p2,
                           const geometry_record& l, const geometry_record& l2,
                           const geometry_record& m, const geometry_record& m2,
                           const geometry_record& x) {
  vec dl = unit_direction(l);
  vec dl2 = unit_direction(l2);
  vec image;
  reflect_direction(&image, dl2, x);
  double s = vec_dot(dl, image) >= 0.0 ? 1.0 : -1.0;
  if (is_circle(p) && !mirror_test_point_line(p, p2, l, l2, x)) return 0;
  double u = vec_cross(dl, vec_sub(g_line_point(m), g_line_point(l)));
  double v = vec_cross(dl2, vec_sub(g_line_point(m2), g_line_point(l2)));
  // The side of l on which the point of m lies must reverse, with s correcting for the stored
  // directions as in mirror_test_point_line.
  return s * u * v > 0.0 ? 0 : 1;
}

int mirror_test_circle_triple(const geometry_record& c, const geometry_record& c2,
                              const geometry_record& a, const geometry_record& b,
                              const geometry_record& d, const geometry_record& d2,
                              const geometry_record& e, const geometry_record& e2,
                              const geometry_record& x) {
  if (!is_circle(c)) return 0;
  const geometry_record* pairs[3][2] = {{&a, &b}, {&d, &d2}, {&e, &e2}};
  for (auto& pr : pairs) {
    // A pair that is neither point-like nor a line leaves ok at 0 and so fails the whole test.
    int ok = 0;
    if (is_point_like(*pr[0]))
      ok = mirror_test_circle_point(c, c2, *pr[0], *pr[1], x);
    else if (is_line(*pr[0]))
      ok = mirror_test_point_line(c, c2, *pr[0], *pr[1], x);
    if (!ok) return 0;
  }
  return 1;
}

int mirror_test_lines_point(const geometry_record& l1, const geometry_record& l2,
                            const geometry_record& a, const geometry_record& b,
                            const geometry_record& x) {
  if (is_point(a)) return 1;
  if (is_circle(a)) return mirror_test_point_line(a, b, l1, l2, x);
  return 0;
}

int mirror_circles_coincide(const geometry_record& k, const geometry_record& k2,
                            const geometry_record&) {
  vec n, on_k;
  nearest_points(&n, &on_k, k, k2, nullptr);
  double d = vec_dot(vec_sub(n, g_circle_center(k)), vec_sub(n, g_circle_center(k2)));
  // With centres at 0 and 1 and n at 3 the product is 3 * 2, touching from inside; with centres at
  // 0 and 5 it is 3 * -2. A zero product answers 0.
  return d > 0.0 ? 1 : 0;
}

int triple_test(const geometry_record& c, const geometry_record& c2, const geometry_record& a,
                const geometry_record& b, int32_t t_ab, const geometry_record& d,
                const geometry_record& d2, int32_t t_cd, const geometry_record& x, bool same) {
  int type_c = c.type;
  if (type_c == kCarriedRadiusCircle) type_c = KSL_CIRCLE;
  if (type_c != KSL_POINT && type_c != KSL_LINE && type_c != KSL_CIRCLE) return 0;
  // The key holds C, A and D as base-4 digits, as long as reduced types stay within 0 to 3: 33 is
  // 2*16 + 0*4 + 1. Types of C other than point, line and circle have left above, so they cannot
  // reach a key.
  int key = g_reduced_type(d.type) + 16 * type_c + 4 * g_reduced_type(a.type);
  switch (key) {
    case 0:
    case 3:
    case 15:
      return mirror_test_triangle(a, b, c, c2, d, d2);
    case 12:
      return mirror_test_triangle(d, d2, c, c2, a, b);
    case 1:
    case 13:
      return mirror_test_points_line(a, b, c, c2, d, d2, x);
    case 4:
    case 7:
      // A and D change places here so that the pair with digit 1 fills the line arguments of the
      // test.
      return mirror_test_points_line(d, d2, c, c2, a, b, x);
    case 5:
      return 1;
    case 16:
    case 19:
    case 28:
    case 31:
      return mirror_test_line_points(a, b, c, c2, d, d2, x);
    case 17:
    case 29:
      return mirror_test_line_lines(a, b, c, c2, d, d2, x);
    case 20:
    case 23:
      return mirror_test_line_lines(d, d2, c, c2, a, b, x);
    case 32:
      // A concentric pair shares C's centre, so the other pair has to decide. This check comes
      // first, so when both relations are concentric D is the pair tested.
      if (t_ab == KSL_CONCENTRIC) return mirror_test_circle_point(c, c2, d, d2, x);
      if (t_cd == KSL_CONCENTRIC) return mirror_test_circle_point(c, c2, a, b, x);
      if (same) return 0;
      return mirror_test_triangle(a, b, c, c2, d, d2);
    case 33:
      if (t_ab == KSL_CONCENTRIC) return mirror_test_point_line(c, c2, d, d2, x);
      return mirror_test_points_line(a, b, c, c2, d, d2, x);
    case 35:
      if (t_ab != KSL_CONCENTRIC && t_cd == KSL_CONCENTRIC)
        return mirror_test_circle_point(c, c2, a, b, x);
      return 0;
    case 36:
      if (t_cd == KSL_CONCENTRIC) return mirror_test_point_line(c, c2, a, b, x);
      return mirror_test_points_line(d, d2, c, c2, a, b, x);
    case 37:
      if (same) return 0;
      return mirror_test_point_line(c, c2, a, b, x) && mirror_test_point_line(c, c2, d, d2, x)
                 ? 1
                 : 0;
    case 39:
      return mirror_test_point_line(c, c2, a, b, x);
    default:
      // Combinations without a test answer 0 as well, so a caller cannot tell them from a
      // disagreement.
      return 0;
  }
}

int on_axis_test(const geometry_record& a, const geometry_record& b, const geometry_record& c,
                 const geometry_record& x) {
  switch (c.type) {
    case KSL_POINT:
      return is_line(a) || is_circle(a) || a.type == KSL_ELLIPSE;
    case KSL_LINE: {
      if (is_point(a)) return 1;
      if (!is_circle(a)) return 0;
      vec ca = g_position(a), cb = g_position(b);
      // Both centres must lie strictly on the same side of c. For the line y = 0, centres at
      // heights 3 and 3 give 9 and pass; 3 and -3 give -9 and fail.
      return vec_dot(vec_sub(line_foot(ca, c), ca), vec_sub(line_foot(cb, c), cb)) > 0.0;
    }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      if (!is_line(a)) return 0;
      vec centre = g_circle_center(c);
      vec crossing;
      if (line_intersection(a, b, &crossing)) {
        // Nearer the line along the axis through the crossing than to A or B.
        double along = std::fabs(vec_cross(unit_direction(x), vec_sub(centre, crossing)));
        // This tells the two bisectors of A and B apart. For lines through the origin at 30
        // degrees either side of a horizontal axis, a centre at (4,0) is 0 from the axis line and
        // 2 from A, and passes; (0,4) is 4 against 3.46, and fails.
        return along < std::fabs(side_of(centre, a)) || along < std::fabs(side_of(centre, b));
      }
      vec fa = line_foot(centre, a), fb = line_foot(centre, b);
      // Without a crossing, the centre must lie strictly between the lines, so that its feet fall
      // on opposite sides.
      return vec_dot(vec_sub(fa, centre), vec_sub(fb, centre)) < 0.0;
    }
    case KSL_ELLIPSE:
    case KSL_PARAMETRIC:
      return is_point(a) || is_line(a);
    default:
      return 0;
  }
}

int on_axis_test_pair(const geometry_record& a, const geometry_record& b,
                      const geometry_record& d, const geometry_record& c,
                      const geometry_record&) {
  vec centre = g_circle_center(c);
  if (is_circle(a) || a.type == KSL_ELLIPSE) {
    double r = g_circle_radius(c);
    double u = vec_length(vec_sub(g_position(a), centre)) - r;
    double v = vec_length(vec_sub(g_position(b), centre)) - r;
    // Both positions must be inside the circle or both outside. With radius 5, distances 7 and 3
    // fail; 7 and 5 pass, as a zero sign does not count against the pair.
    if (sign_of(u) * sign_of(v) < 0) return 0;
  }
  if (!is_line(d)) return 1;
  int s0 = sign_of(side_of(centre, d));
  int s1 = sign_of(side_of(g_position(a), d));
  int s2 = sign_of(side_of(g_position(b), d));
  // The centre of c and the positions of a and b must all be strictly on one side of d; a centre
  // exactly on d fails.
  return s0 != 0 && s0 == s1 && s0 == s2;
}

int on_axis_test_pairs(const geometry_record& a, const geometry_record& b,
                       const geometry_record& d, const geometry_record& d2,
                       const geometry_record& c, const geometry_record&) {
  if (!is_circle(c) && c.type != KSL_ELLIPSE) return 0;
  // One point among the pairs is enough to pass, even if the other pair are lines, so this must
  // stay ahead of the line check.
  if (is_point(a) || is_point(d)) return 1;
  if (is_line(a) || is_line(d)) return 0;
  double ua = rim_distance(g_position(a), c), ub = rim_distance(g_position(b), c);
  double ud = rim_distance(g_position(d), c), ud2 = rim_distance(g_position(d2), c);
  // Each pair's positions must lie on the same side of the rim. A position exactly on the rim
  // passes for a and b but not for d and d2.
  return ua * ub >= 0.0 && ud * ud2 > 0.0;
}

}  // namespace ksl
