/*
 * Turns links to already placed neighbours into pair_problem records, forms an integer key from
 * geometry types or measure kinds, and switches on that key to a closed-form routine. Recorders
 * and placers share the two-link and three-link tables, so a row changed for one family changes
 * for the other as well. Recording comes first, because the placers read the sides kept with the
 * dimensions and take the sense code as an argument. A placer reports motion through out, with any
 * carried motion composed before the placement itself; the free-radius circle rows then apply out
 * to copies of the stored geometry to check the result. Radii matched by radius_step are the
 * exception, being written straight into the nodes.
 */
#include "paramdes/solver/nodes/pair_dispatch.h"

#include <cmath>
#include <numbers>

#include "paramdes/solver/geometry/circle_two_dimensions.h"
#include "paramdes/solver/geometry/curve_pairs.h"
#include "paramdes/solver/geometry/mirror_placements.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/geometry/triangle_sense.h"
#include "paramdes/solver/geometry/two_dimension_placements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

namespace {

geometry_node* end_node(d_link* l) { return l->holder(); }
geometry_node* far_end(d_link* l) { return l->far_node(); }
// Answers 1 when the link is the dimension's link1 and 0 otherwise; the problems carry this so
// that a routine can tell which end of the dimension is moving.
int first_end_of(d_link* l) { return dimension_of(l)->link1() == l ? 1 : 0; }
int rt(const geometry_record& g) { return g_reduced_type(g.type); }
bool point_like_or_ellipse(const geometry_record& g) {
  return rt(g) == 0 || g.type == KSL_ELLIPSE;
}

// The far-end geometry of a link as the placement sees it: the node's own
// record, or with a mirror a copy reflected in the symmetric dimension's
// axis (unless the link's end node is the mirror itself).
const geometry_record* far_geometry(d_link* l, const mirror_context& m, geometry_record& copy) {
  // The result points either at the live node record or at copy, so the caller's copy has to
  // outlive every problem built from it. Without a mirror, copy is left unwritten.
  const geometry_record& g = far_end(l)->geometry;
  if (!m.mirror) return &g;
  copy = g;
  geometry_node* axis = m.symmetric ? m.symmetric->axis() : nullptr;
  // The reflection is skipped when the link already ends on the mirror: its far end is then on the
  // mirror's own side of the axis and reflecting it would put it on the wrong side.
  if (end_node(l) != m.mirror && axis) g_reflect(copy, axis->geometry);
  return &copy;
}

// The moving geometry of a sense-recording problem.
const geometry_record* moving_geometry(d_link* l, const mirror_context& m) {
  return m.mirror ? &m.mirror->geometry : &end_node(l)->geometry;
}

// A sense-recording problem: the d_node's own record, orientation 0 and
// value 0.
pair_problem recording_problem(d_link* l, const geometry_record* moving,
                               const geometry_record* reference) {
  return {moving, reference, dimension_of(l)->record(), first_end_of(l), 0, 0.0};
}

// A false answer means there is no usable target; the placers turn it into -1 before composing a
// placement.
bool target_of(d_link* l, int* kind, double* value) {
  return dimension_of(l)->measure_with_sense(kind, value);
}

// Whether a dimension reaches the circle directly: its placed end lies in
// the circle's rigid group and it does not act on that end as on a point.
bool is_direct(d_link* l, geometry_node* circle) {
  // Both conditions are needed: an end in the circle's rigid group still counts as indirect when
  // the dimension acts on the centre only, since changing the radius then cannot help to meet it.
  return end_node(l)->rigid_part == circle->rigid_part && !l->acts_on_centre_only();
}

// The plain value plus offset, without the sense handling of target_of; the radius fits, the
// two-line row and the direct dimensions of the triangle rows use this one.
double own_value(d_link* l) {
  dimension_record* r = dimension_of(l)->solver_record();
  return r->value() + r->offset;
}

// The checks after a circle placement: every direct dimension must hold
// between its moved end geometry and the far end, and a moved circle must
// keep a radius.
bool placement_holds(d_link* const* links, const pair_problem* problems, int n,
                     geometry_node* circle, const mirror_context& m, const transform_record& out,
                     bool radius_check) {
  // The stored geometry is copied and moved by the whole of out, so a motion that was already in
  // out on entry counts in the check too.
  for (int i = 0; i < n; ++i) {
    geometry_record moved = m.mirror ? m.mirror->geometry : end_node(links[i])->geometry;
    g_apply_transform(out, moved);
    // This test comes before the skip below, so a circle at the end of an indirect link is also
    // refused when its radius has shrunk under the linear resolution.
    if (radius_check && g_is_circle(moved.type) && g_circle_radius(moved) < res_linear())
      return false;
    // Indirect dimensions concern the centre and are left out here; with a mirror no link is
    // treated as indirect, so every one is tested.
    if (!m.mirror && !is_direct(links[i], circle)) continue;
    // d_is_satisfied takes the moved geometry first and puts the two into
    // the dimension's order itself.
    const pair_problem& p = problems[i];
    if (!d_is_satisfied(moved, *p.reference, *p.dimension, p.orientation, p.first_end != 0))
      return false;
  }
  return true;
}

// The indirect dimensions of a circle placement hold their target value as
// a distance of the moved centre (or of the moved end geometry, when it
// moves with the circle) from the reference: a placement that met only the
// rim dimensions is not a success.
bool centre_dimensions_hold(d_link* const* links, const pair_problem* problems, int n,
                            geometry_node* circle, const transform_record& out) {
  for (int i = 0; i < n; ++i) {
    // Complements placement_holds, which covers the direct dimensions; between them the two tests
    // cover all three links of place_three.
    if (is_direct(links[i], circle)) continue;
    geometry_node* end = end_node(links[i]);
    // An end outside the circle's rigid group does not move with out, so the circle itself is
    // moved and its position is measured instead.
    geometry_record moved = end->rigid_part == circle->rigid_part ? end->geometry : circle->geometry;
    g_apply_transform(out, moved);
    const pair_problem& p = problems[i];
    vec x = g_position(moved);
    double d;
    // Against a line the cross product with the unit direction gives the perpendicular distance:
    // for the point (3, 4), a line through (0, 0) and direction (2, 0), the unit is (1, 0), the
    // cross product -4 and the distance 4.
    if (rt(*p.reference) == 1)
      d = std::fabs(vec_cross(vec_sub(x, g_line_point(*p.reference)),
                              vec_unit(g_line_direction(*p.reference))));
    else
      d = vec_length(vec_sub(x, g_position(*p.reference)));
    // Signs are dropped because the distance measured here has no side: a target of -5 is met by a
    // distance of 5. The comparison is written so that a NaN distance would not count as a
    // difference.
    if (std::fabs(d - std::fabs(p.value)) >= res_linear()) return false;
  }
  return true;
}

}  // namespace

// The index serves as a base-4 digit in the two-kind key 4 * k1 + k2, so it has to stay in 0..3,
// and -1 has to be caught before the key is formed.
int kind_index(int kind) {
  switch (kind) {
    case KSL_DISTANCE:
      return 0;
    case KSL_ANGLE:
      return 1;
    case KSL_SYMMETRIC:
      return 2;
    case kSymmetricHalf:
      return 3;
    default: return -1;
  }
}

// ---------------------------------------------------------------------------
// One dimension.

int solve_pair(d_link* link) {
  d_node* d = dimension_of(link);
  const geometry_record& a = end_node(link)->geometry;
  const geometry_record& b = far_end(link)->geometry;
  int32_t type = d->d_type();
  // A symmetric dimension that matches neither return in this block, such as a line without an
  // axis, falls through to the general rules below.
  if (type == KSL_SYMMETRIC) {
    // Point-like: nothing to record; lines and curves record which of the
    // two mirrored senses the drawing shows.
    geometry_node* axis = d->axis();
    pair_problem p1{&a, &b, d->record(), 1, 0, 0.0};
    // The second problem carries no dimension; it exists only to hand the axis to the recorder as
    // a reference, and is null-referenced when there is no axis.
    pair_problem p2{&a, axis ? &axis->geometry : nullptr, nullptr, 1, 0, 0.0};
    if (rt(a) == 0) return record_symmetric_none(p1, p2);
    if ((rt(a) == 1 || rt(a) == 3) && axis) return record_symmetric_side(p1, p2);
  }
  if (type == KSL_EQUAL_RADIUS || type == kSymmetricHalf) return 0;
  // One equation can leave a choice of side, so the type table decides. Several equations between
  // point-like geometry or ellipses leave nothing to record, and other combinations are refused
  // below.
  if (d->equation_count == 1) return record_pair_sense(link);
  int n = d->equation_count;
  if (point_like_or_ellipse(a) && point_like_or_ellipse(b) && (n == 2 || n == 3 || n == 5))
    return 0;
  return -1;
}

int record_pair_sense(d_link* link, const mirror_context& m) {
  geometry_record copy;
  pair_problem p = recording_problem(link, moving_geometry(link, m), far_geometry(link, m, copy));
  bool angular = dimension_of(link)->is_angular();
  // The moving type is the high digit and the reference type the low one: a curve moved against a
  // line gives 4 * 3 + 1 = 13, while a line moved against a curve gives 4 * 1 + 3 = 7.
  switch (4 * rt(*p.moving) + rt(*p.reference)) {
    case 0:
      return 0;
    case 1:
      return record_point_line_side(p);
    case 4:
      return record_line_point_side(p);
    case 5:
      if (angular) return 0;
      // A distance between two lines: the side is recorded, but one
      // dimension does not place such a line.
      record_line_line_side(p);
      return -1;
    case 3:
      return record_point_curve_side(p);
    case 7:
      return angular ? 0 : record_line_curve_side(p);
    case 12:
      return record_curve_point_side(p);
    case 13:
      return angular ? 0 : record_curve_line_side(p);
    case 15:
      return angular ? 0 : record_curve_curve_side(p);
    default:
      return -1;
  }
}

int place_pair(d_link* link, int carry, int translate_only, transform_record& out,
               const mirror_context& m) {
  d_node* d = dimension_of(link);
  int first_end = first_end_of(link);
  dimension_record* rec = d->solver_record();
  const geometry_record& a = end_node(link)->geometry;
  // A dimension with several equations fixes a whole offset, so it is placed by its offset vector
  // straight away; target value, carry and mirror play no part in this branch.
  if (d->equation_count >= 2) {
    pair_problem p{&a, &far_end(link)->geometry, rec, 1, 0, 0.0};
    return place_point_offset(p, d->offset_vector(first_end ? 1 : 2), out);
  }
  int kind = KSL_DISTANCE;
  double value = 0.0;
  if (!target_of(link, &kind, &value)) return -1;
  // A working copy, since the carry below moves it while the node's own record has to stay where
  // it is.
  geometry_record moving = m.mirror ? m.mirror->geometry : a;
  geometry_record copy;
  const geometry_record* reference = far_geometry(link, m, copy);
  if (m.mirror && d->record_class() == KSL_ANGLE)
    mirror_adjust(d, end_node(link), m.symmetric, value);
  // Starting from the motion the reference has already made keeps the moving geometry near its old
  // relation to it. Angles and pure translations are not carried.
  if (carry && kind != KSL_ANGLE && !translate_only) {
    transform_record t = current_config(const_cast<geometry_record&>(*reference));
    // The reference may have changed size as well as position; resetting both scales keeps its
    // growth from being passed on to the moving geometry.
    t.radius_scale = 1.0;
    t.minor_radius_scale = 1.0;
    g_apply_transform(t, moving);
    // The same motion goes into out as into the copy, because the routine below adds only the step
    // from the carried position.
    t.compose(out);
  }
  pair_problem p{&moving, reference, rec, first_end, d->current_sense(), value};
  // The key uses the type of the link's own end, while the problem moves the mirror's geometry
  // when there is one, so the two are expected to be of the same reduced type.
  switch (4 * rt(a) + rt(*reference)) {
    case 0:
      return place_point_point(p, out);
    case 1:
      return place_point_line(p, out);
    case 4:
      return place_line_point(p, out);
    case 5:
      return solve_line_line(p, out);
    case 3:
      return place_point_curve(p, out);
    case 7:
      if (kind == KSL_ANGLE) return place_line_curve_angle(p, out);
      return translate_only ? place_line_curve_shift(p, out) : place_line_curve(p, out);
    case 13:
      return kind == KSL_ANGLE ? place_curve_line_angle(p, out) : -1;
    case 15:
      return kind == KSL_ANGLE ? place_curve_curve_angle(p, out) : -1;
    default:
      return -1;
  }
}

// ---------------------------------------------------------------------------
// Two dimensions by their kinds.

void carry_between(transform_record& out, d_link* link1, d_link* link2) {
  d_link* links[2] = {link1, link2};
  transform_record t[2];
  bool angle_like[2];
  for (int i = 0; i < 2; ++i) {
    geometry_node* f = far_end(links[i]);
    t[i] = current_config(f->geometry);
    angle_like[i] = d_measure_kind(*dimension_of(links[i])->record()) == 1;
    if (f->geometry.type == KSL_ELLIPSE && !angle_like[i]) {
      vec v = t[i].translation();
      t[i].set_translation(v);
    }
  }
  // Only distance-like dimensions have a say in the carry: two of them give the halfway motion, a
  // single one gives its own far end's motion. When both are angle-like no branch assigns, and out
  // keeps what the caller passed in apart from the scales.
  if (!angle_like[0] && !angle_like[1])
    out.set_halfway(t[0], t[1]);
  else if (!angle_like[0])
    out = t[0];
  else if (!angle_like[1])
    out = t[1];
  out.radius_scale = 1.0;
  out.minor_radius_scale = 1.0;
}

bool mirror_adjust(d_node* d, geometry_node* end, d_node* symmetric, double& value) {
  // Without a symmetric dimension the side is 0, which matches neither 1 nor 2 below: two lines
  // then flip only if end is not the first end, and other pairs flip.
  int symmetric_side = symmetric ? symmetric->record()->flags1 : 0;
  dimension_record* r = d->solver_record();
  if (d->record_class() == 1) {
    // Reflection reverses the sense of rotation. A value of 0.5 becomes -0.5, and on side 2 it
    // becomes pi - 0.5, about 2.64.
    value = -value;
    if (symmetric_side == 2) value += std::numbers::pi;
    return false;
  }
  bool flip;
  if (d->first_end()->geometry.type == KSL_LINE && d->second_end()->geometry.type == KSL_LINE)
    flip = end != d->first_end() || symmetric_side == 1;
  else
    flip = symmetric_side != 2;
  // Subtracting from 3 exchanges sides 1 and 2, so applying it twice restores the record. The
  // change is made in the live solver record, and the return value tells the caller whether there
  // is something to undo.
  if (flip) r->flags1 = 3 - r->flags1;
  return flip;
}

int record_two_by_kinds(d_link* link1, d_link* link2, int translate_only,
                        const mirror_context& m) {
  geometry_record c1, c2;
  pair_problem p1 = recording_problem(link1, moving_geometry(link1, m), far_geometry(link1, m, c1));
  pair_problem p2 = recording_problem(link2, moving_geometry(link2, m), far_geometry(link2, m, c2));
  int k1 = kind_index(d_measure_kind(*dimension_of(link1)->record()));
  int k2 = kind_index(d_measure_kind(*dimension_of(link2)->record()));
  // Unhandled kinds must leave before the key is formed: a symmetric with an unknown kind would
  // give 4 * 2 - 1 = 7, which is the row for an angle with a symmetric half.
  if (k1 < 0 || k2 < 0) return -1;
  // Compares rigid parts instead of nodes, so different lines of one rigid group count as a shared
  // axis; a missing node on either side counts as not shared.
  auto same_group = [](geometry_node* a, geometry_node* b) {
    return a && b && a->rigid_part == b->rigid_part;
  };
  switch (4 * k1 + k2) {
    case 0:
      return record_two_distances(p1, p2, translate_only);
    // Keys 1 and 4 are a distance with an angle, 7 and 13 an angle with a symmetric half, in
    // either order; none of them has a side to record.
    case 1:
    case 4:
    case 7:
    case 13:
      return 0;
    // A symmetric with a half is recorded only when both refer to axes in one rigid group. Key 14
    // is the same pair in the other order, so its problems are exchanged to put the symmetric
    // first.
    case 11:
      return same_group(dimension_of(link1)->axis(), dimension_of(link2)->second_end())
                 ? record_symmetric_half(p1, p2)
                 : -1;
    case 14:
      return same_group(dimension_of(link2)->axis(), dimension_of(link1)->second_end())
                 ? record_symmetric_half(p2, p1)
                 : -1;
    case 15:
      return same_group(dimension_of(link1)->second_end(), dimension_of(link2)->second_end())
                 ? record_two_halves(p1, p2)
                 : -1;
    default:
      return -1;
  }
}

int place_two_by_kinds(d_link* link1, d_link* link2, int sense_code, int carry,
                       int translate_only, transform_record& out, const mirror_context& m) {
  d_link* links[2] = {link1, link2};
  int kind[2];
  double value[2];
  // Both targets are read before any side is flipped, so this early return leaves the solver
  // records as they were.
  for (int i = 0; i < 2; ++i)
    if (!target_of(links[i], &kind[i], &value[i])) return -1;
  geometry_record moving[2], copy[2];
  const geometry_record* reference[2];
  bool flipped[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    moving[i] = m.mirror ? m.mirror->geometry : end_node(links[i])->geometry;
    reference[i] = far_geometry(links[i], m, copy[i]);
    // A link that ends on the mirror itself is already expressed on its side, and far_geometry
    // does not reflect it either, so its value and recorded side must stay as they are.
    if (m.mirror && end_node(links[i]) != m.mirror)
      flipped[i] = mirror_adjust(dimension_of(links[i]), end_node(links[i]), m.symmetric, value[i]);
  }
  // Both copies receive one common motion, since they stand for the same moving body; moving them
  // separately would change their relation to each other. It enters out before the placement does.
  if (carry && !translate_only) {
    transform_record t;
    carry_between(t, link1, link2);
    t.compose(out);
    g_apply_transform(t, moving[0]);
    g_apply_transform(t, moving[1]);
  }
  // Orientation stays 0 here, unlike in place_pair, which passes the dimension's current sense;
  // for two distances the choice comes in through sense_code.
  pair_problem p1{
      &moving[0], reference[0], dimension_of(link1)->solver_record(), first_end_of(link1),
      0,          value[0]};
  pair_problem p2{
      &moving[1], reference[1], dimension_of(link2)->solver_record(), first_end_of(link2),
      0,          value[1]};
  int k1 = kind_index(kind[0]), k2 = kind_index(kind[1]);
  int r = -1;
  // Reversed pairs share a routine by exchanging the problems: an angle followed by a distance has
  // key 4 * 1 + 0 = 4 and is passed on with the distance first. Two angles have key 5 and no row,
  // so r stays -1.
  if (k1 >= 0 && k2 >= 0) {
    switch (4 * k1 + k2) {
      case 0: r = place_two_distances(p1, p2, sense_code, out, translate_only); break;
      case 1: r = place_distance_angle(p1, p2, out); break;
      case 4: r = place_distance_angle(p2, p1, out); break;
      case 7: r = place_angle_half(p1, p2, out); break;
      case 13: r = place_angle_half(p2, p1, out); break;
      case 11: r = place_symmetric_half(p1, p2, out); break;
      case 14: r = place_symmetric_half(p2, p1, out); break;
      case 15: r = place_two_halves(p1, p2, out); break;
      default: break;
    }
  }
  // Undoes the flips made for the mirror, on failure as well as success. A return added between
  // the flip and this loop would leave a dimension with its side reversed for the next solve.
  for (int i = 0; i < 2; ++i)
    if (flipped[i]) {
      dimension_record* rec = dimension_of(links[i])->solver_record();
      rec->flags1 = 3 - rec->flags1;
    }
  return r;
}

// ---------------------------------------------------------------------------
// A circle with a free radius by two dimensions.

two_row two_table_row(int key) {
  switch (key) {
    case 0: return two_row::two_points;
    case 1: return two_row::point_line;
    case 4: return two_row::line_point;
    case 5: return two_row::two_lines;
    case 16: case 17: return two_row::centre_point_first;
    case 20: case 21: return two_row::centre_line_first;
    case 32: case 36: return two_row::centre_point_second;
    case 33: case 37: return two_row::centre_line_second;
    case 3: case 7: case 12: case 13: case 15: case 19: case 23: case 28: case 29: case 31:
    case 35: case 39: case 44: case 45: case 47: case 48: case 49: case 52: case 53:
      return two_row::by_kinds;
    default:
      return two_row::none;
  }
}

namespace {
int two_key(geometry_node* node, d_link* l1, d_link* l2, const geometry_record* f1,
            const geometry_record* f2, const mirror_context& m) {
  int key = 4 * rt(*f1) + rt(*f2);
  // With a mirror the additions are left out, so only the rows below 16 can be reached and no
  // dimension is taken as acting on the centre.
  if (!m.mirror) {
    if (!is_direct(l1, node)) key += 16;
    if (!is_direct(l2, node)) key += 32;
  }
  return key;
}
}  // namespace

int record_two_sense(geometry_node* node, d_link* link1, d_link* link2, const mirror_context& m) {
  geometry_record c1, c2;
  const geometry_record* moving = m.mirror ? &m.mirror->geometry : &node->geometry;
  pair_problem p1 = recording_problem(link1, moving, far_geometry(link1, m, c1));
  pair_problem p2 = recording_problem(link2, moving, far_geometry(link2, m, c2));
  // The circle is handed to the recorders as the first end whichever end of the dimension it
  // really is.
  p1.first_end = 1;
  p2.first_end = 1;
  switch (two_table_row(two_key(node, link1, link2, p1.reference, p2.reference, m))) {
    case two_row::two_points:
      return record_two_points(p1, p2);
    case two_row::point_line:
      return record_point_line(p1, p2);
    case two_row::line_point:
      return record_point_line(p2, p1);
    case two_row::two_lines:
      return record_two_lines(p1, p2);
    // Fixing the centre by a point leaves no side to record, and the radius fit that follows uses
    // no recorded side; a centre placed from a line does have one, hence the two rows below.
    case two_row::centre_point_first:
    case two_row::centre_point_second:
      return 0;
    case two_row::centre_line_first:
      return record_point_line_side(p1);
    case two_row::centre_line_second:
      return record_point_line_side(p2);
    case two_row::by_kinds:
      return record_two_by_kinds(link1, link2, 0);
    default:
      return -1;
  }
}

int place_two(geometry_node* node, d_link* link1, d_link* link2, int sense_code, int carry,
              transform_record& out, const mirror_context& m) {
  d_link* links[2] = {link1, link2};
  // The problems hold a pointer to this copy, so moving g later moves it for all of them without
  // rebuilding anything.
  geometry_record g = m.mirror ? m.mirror->geometry : node->geometry;
  geometry_record copy[2];
  const geometry_record* far[2] = {far_geometry(link1, m, copy[0]), far_geometry(link2, m, copy[1])};
  // The circle starts half way between the motions of its two neighbours. Scales are reset so that
  // only position and direction are carried and the radius is left to the placement.
  if (carry) {
    transform_record t;
    t.set_halfway(current_config(far_end(link1)->geometry), current_config(far_end(link2)->geometry));
    t.radius_scale = 1.0;
    t.minor_radius_scale = 1.0;
    t.compose(out);
    g_apply_transform(t, g);
  }
  pair_problem a[2], b[2];
  for (int i = 0; i < 2; ++i) {
    int kind = 0;
    double target = 0.0;
    if (!target_of(links[i], &kind, &target)) return -1;
    d_node* d = dimension_of(links[i]);
    // Two variants of each problem: a has the target with its sense, for placing, and b the
    // dimension's own value with its offset, for the radius fits and for the two-line row.
    a[i] = {&g, far[i], d->solver_record(), first_end_of(links[i]), d->current_sense(), target};
    b[i] = a[i];
    b[i].value = own_value(links[i]);
  }
  two_row row = two_table_row(two_key(node, link1, link2, far[0], far[1], m));
  if (row == two_row::by_kinds) {
    // Clears the carry composed above, because place_two_by_kinds starts from the stored geometry
    // and works out its own carry; keeping it would apply the carried motion twice.
    out.set_identity();
    return place_two_by_kinds(link1, link2, sense_code, carry, 0, out);
  }
  // The rows that place the centre by one dimension and then fit the
  // radius to the other.
  auto centre_then_fit = [&](int by, bool to_line) {
    transform_record centre;
    int placed = to_line ? place_point_line(a[by], centre) : place_point_point(a[by], centre);
    if (placed == -1) return -1;
    g_apply_transform(centre, g);
    centre.compose(out);
    return fit_circle_radius(g, b[1 - by], out);
  };
  int r;
  switch (row) {
    case two_row::two_points: r = place_circle_two_points(a[0], a[1], sense_code, out); break;
    case two_row::point_line: r = place_circle_point_line(a[0], a[1], sense_code, out); break;
    case two_row::line_point: r = place_circle_point_line(a[1], a[0], sense_code, out); break;
    case two_row::two_lines: r = place_circle_two_lines(b[0], b[1], sense_code, out); break;
    case two_row::centre_point_first: r = centre_then_fit(0, false); break;
    case two_row::centre_line_first: r = centre_then_fit(0, true); break;
    case two_row::centre_point_second: r = centre_then_fit(1, false); break;
    case two_row::centre_line_second: r = centre_then_fit(1, true); break;
    default: return -1;
  }
  if (r == -1) return -1;
  // A routine can succeed and still leave a direct dimension unmet or the circle without a radius,
  // so the result counts only after this check. The by_kinds row has returned before reaching it.
  if (!placement_holds(links, a, 2, node, m, out, true)) return -1;
  return r;
}

// ---------------------------------------------------------------------------
// A circle with a free radius by three dimensions.

triangle_entry triangle_table_entry(int key) {
  using L = triangle_label;
  // The low three bits say which problems refer to a line, with 4 for the first, 2 for the second
  // and 1 for the third. Orders put points before lines: index 5 is line, point, line and gives
  // pll with {1, 0, 2}.
  static const triangle_entry direct[8] = {
      {L::ppp, {0, 1, 2}}, {L::ppl, {0, 1, 2}}, {L::ppl, {0, 2, 1}}, {L::pll, {0, 1, 2}},
      {L::ppl, {1, 2, 0}}, {L::pll, {1, 0, 2}}, {L::pll, {2, 0, 1}}, {L::lll, {0, 1, 2}}};
  // In the three indirect tables the indirect problem comes last in the order, and ip or il
  // follows its own type bit. Here index 2 has an indirect point first, then a line, then a point,
  // giving pl_ip with {2, 1, 0}.
  static const triangle_entry first_indirect[8] = {
      {L::pp_ip, {1, 2, 0}}, {L::pl_ip, {1, 2, 0}}, {L::pl_ip, {2, 1, 0}}, {L::ll_ip, {1, 2, 0}},
      {L::pp_il, {1, 2, 0}}, {L::pl_il, {1, 2, 0}}, {L::pl_il, {2, 1, 0}}, {L::ll_il, {1, 2, 0}}};
  static const triangle_entry second_indirect[8] = {
      {L::pp_ip, {0, 2, 1}}, {L::pl_ip, {0, 2, 1}}, {L::pp_il, {0, 2, 1}}, {L::pl_il, {0, 2, 1}},
      {L::pl_ip, {2, 0, 1}}, {L::ll_ip, {0, 2, 1}}, {L::pl_il, {2, 0, 1}}, {L::ll_il, {0, 2, 1}}};
  static const triangle_entry third_indirect[8] = {
      {L::pp_ip, {0, 1, 2}}, {L::pp_il, {0, 1, 2}}, {L::pl_ip, {0, 1, 2}}, {L::pl_il, {0, 1, 2}},
      {L::pl_ip, {1, 0, 2}}, {L::pl_il, {1, 0, 2}}, {L::ll_ip, {0, 1, 2}}, {L::ll_il, {0, 1, 2}}};
  // Keys 56 to 63 mean that all three dimensions are indirect; nothing would then determine the
  // radius, so they have no row.
  if (key < 0 || key > 55) return {L::none, {0, 1, 2}};
  int low = key & 7;
  // The upper bits tell which dimensions are indirect. Values 3, 5 and 6 have two of them, which
  // fix the centre, and the order names those two before the direct one: key 40 is 8 + 32, so the
  // first and third come first.
  switch (key >> 3) {
    case 0: return direct[low];
    case 1: return first_indirect[low];
    case 2: return second_indirect[low];
    case 3: return {L::fallback, {0, 1, 2}};
    case 4: return third_indirect[low];
    case 5: return {L::fallback, {0, 2, 1}};
    default: return {L::fallback, {1, 2, 0}};
  }
}

namespace {
// Key of the triangle table with the indirect additions; -1 when a far end
// is a curve, a set or empty (their reduced types would run into the
// indirect keys).
int triangle_key(geometry_node* node, d_link* const* links, const geometry_record* const* far,
                 const mirror_context& m) {
  static const int weight[3] = {4, 2, 1};
  static const int indirect[3] = {8, 16, 32};
  int key = 0;
  for (int i = 0; i < 3; ++i) {
    int t = rt(*far[i]);
    // Each link has only one type bit in this key. A curve on the first link would add 4 * 3 = 12,
    // which reads as an indirect line.
    if (t != 0 && t != 1) return -1;
    key += weight[i] * t;
    if (!m.mirror && !is_direct(links[i], node)) key += indirect[i];
  }
  return key;
}
}  // namespace

int record_three_sense(geometry_node* node, d_link* link1, d_link* link2, d_link* link3,
                       const mirror_context& m) {
  d_link* links[3] = {link1, link2, link3};
  geometry_record copy[3];
  const geometry_record* far[3];
  for (int i = 0; i < 3; ++i) far[i] = far_geometry(links[i], m, copy[i]);
  int key = triangle_key(node, links, far, m);
  if (key < 0) return -1;
  triangle_entry e = triangle_table_entry(key);
  switch (e.label) {
    case triangle_label::none:
      return -1;
    case triangle_label::fallback:
      // Only the two indirect dimensions are recorded; the third merely sets the radius once the
      // centre is known.
      return record_two_by_kinds(links[e.order[0]], links[e.order[1]], 0);
    default: {
      // The triangle recorders take the orientation codes as well.
      const geometry_record* moving = m.mirror ? &m.mirror->geometry : &node->geometry;
      pair_problem p[3];
      for (int i = 0; i < 3; ++i) {
        p[i] = recording_problem(links[i], moving, far[i]);
        p[i].orientation = dimension_of(links[i])->current_sense();
      }
      return record_triangle(e.label, p[e.order[0]], p[e.order[1]], p[e.order[2]]);
    }
  }
}

int place_three(geometry_node* node, d_link* link1, d_link* link2, d_link* link3, int sense_code,
                int carry, transform_record& out, const mirror_context& m) {
  d_link* links[3] = {link1, link2, link3};
  geometry_record c = m.mirror ? m.mirror->geometry : node->geometry;
  geometry_record copy[3];
  const geometry_record* far[3];
  pair_problem e[3];
  for (int i = 0; i < 3; ++i) far[i] = far_geometry(links[i], m, copy[i]);
  // A curve reference is refused here as in the recorder: its reduced type
  // would land on the key of an indirect dimension and run the wrong
  // routine.
  int key = triangle_key(node, links, far, m);
  if (key < 0) return -1;
  for (int i = 0; i < 3; ++i) {
    d_node* d = dimension_of(links[i]);
    double value = own_value(links[i]);
    // Indirect dimensions act as centre distances and need the target with its sense, while direct
    // ones keep the plain value with offset, as b does in place_two.
    if (!m.mirror && !is_direct(links[i], node)) {
      int kind = 0;
      if (!target_of(links[i], &kind, &value)) return -1;
    }
    e[i] = {&c, far[i], d->solver_record(), first_end_of(links[i]), d->current_sense(), value};
  }
  triangle_entry entry = triangle_table_entry(key);
  int r;
  switch (entry.label) {
    case triangle_label::none:
      return -1;
    case triangle_label::fallback: {
      // This is the only place where carry has an effect in a three-dimension placement; the
      // triangle routines start from the stored geometry.
      if (place_two_by_kinds(links[entry.order[0]], links[entry.order[1]], sense_code, carry, 0,
                             out) == -1)
        return -1;
      // The radius from the remaining direct dimension, seen from the
      // circle where the two indirect ones put it.
      geometry_record placed = c;
      // The fit needs the circle as the two indirect dimensions left it, so a copy is moved and
      // replaces the problem's moving geometry; the problems in e still point at the unmoved c.
      g_apply_transform(out, placed);
      pair_problem direct = e[entry.order[2]];
      direct.moving = &placed;
      r = fit_circle_radius(placed, direct, out);
      break;
    }
    default:
      r = place_triangle(entry.label, e[entry.order[0]], e[entry.order[1]], e[entry.order[2]],
                         sense_code, out);
      break;
  }
  if (r == -1) return -1;
  if (!placement_holds(links, e, 3, node, m, out, false)) return -1;
  // With a mirror no link counts as indirect in the key and placement_holds has already tested all
  // three, so the centre test is left out.
  if (!m.mirror && !centre_dimensions_hold(links, e, 3, node, out)) return -1;
  return r;
}

// ---------------------------------------------------------------------------
// Two and three dimensions from the reduction.

int solve_pair_two(d_link* link1, d_link* link2, int flag) {
  geometry_node* n = end_node(link1);
  bool free_radius = n->has_free_radius();
  if (free_radius) {
    int count = dimension_of(link1)->equation_count + dimension_of(link2)->equation_count;
    // When the equations use up exactly the remaining freedoms, for instance two dimensions of one
    // equation each on a node with 2, the answer is that nothing is to be chosen and no side is
    // written.
    if ((n->freedoms > 0 && count == n->freedoms) || (n->freedoms <= 0 && count == 0)) return 0;
  }
  // When both dimensions act on the centre only, neither can determine the radius, so the pair
  // goes to the table by kinds like any other node; a set flag forces the same path.
  if (!flag && free_radius && !(link1->acts_on_centre_only() && link2->acts_on_centre_only()))
    return record_two_sense(n, link1, link2);
  return record_two_by_kinds(link1, link2, 0);
}

int solve_pair_three(d_link* link1, d_link* link2, d_link* link3) {
  geometry_node* n = end_node(link1);
  // The triangle table covers only a circle whose radius is still free; other nodes with three
  // dimensions are refused.
  if (!n->has_free_radius()) return -1;
  return record_three_sense(n, link1, link2, link3);
}

// ---------------------------------------------------------------------------
// Entries by kind.

int record_by_one(int kind, d_link* link, geometry_node*) {
  return kind == 1 || kind == 2 ? record_pair_sense(link) : -1;
}

int record_by_two(int kind, d_link* link1, d_link* link2, int translate_only, geometry_node* node) {
  // A circle that may only be translated keeps its radius, so it is handled by measure kinds like
  // an ordinary node.
  if (kind == 2) return translate_only ? record_two_by_kinds(link1, link2, 1)
                                       : record_two_sense(node, link1, link2);
  if (kind == 1) return record_two_by_kinds(link1, link2, translate_only);
  return -1;
}

int record_by_three(int kind, d_link* link1, d_link* link2, d_link* link3, geometry_node* node) {
  return kind == 2 ? record_three_sense(node, link1, link2, link3) : -1;
}

// The sense code is accepted but not used: place_pair takes its orientation from the dimension's
// current sense.
int place_by_one(int kind, d_link* link, int, int carry, int translate_only, geometry_node*,
                 transform_record& out) {
  return kind == 1 || kind == 2 ? place_pair(link, carry, translate_only, out) : -1;
}

int place_by_two(int kind, d_link* link1, d_link* link2, int sense_code, int carry,
                 int translate_only, geometry_node* node, transform_record& out) {
  if (kind == 2 && !translate_only) return place_two(node, link1, link2, sense_code, carry, out);
  if (kind == 1) return place_two_by_kinds(link1, link2, sense_code, carry, translate_only, out);
  // Reached only when translate_only is set, since the first line takes the other case of kind 2;
  // hence the fixed 1.
  if (kind == 2) return place_two_by_kinds(link1, link2, sense_code, carry, 1, out);
  return -1;
}

int place_by_three(int kind, d_link* link1, d_link* link2, d_link* link3, int sense_code,
                   int carry, geometry_node* node, transform_record& out) {
  return kind == 2 ? place_three(node, link1, link2, link3, sense_code, carry, out) : -1;
}

// ---------------------------------------------------------------------------
// Mirrored entries.

namespace {
bool is_equal_radius(d_link* l) { return dimension_of(l)->d_type() == KSL_EQUAL_RADIUS; }

// The mirror takes its equal-radius partner's radius, and the geometry at
// the symmetric dimension's second end takes the mirror's.
void radius_step(geometry_node* mirror, d_node* symmetric, d_link* equal) {
  // The order matters: the mirror must have its new radius before it is passed on, or the partner
  // would receive the old one. Both writes go to the nodes and not to out, so they stand even if
  // the placement that follows answers -1.
  g_match_radius(mirror->geometry, far_end(equal)->geometry);
  if (symmetric) g_match_radius(symmetric->second_end()->geometry, mirror->geometry);
}
}  // namespace

int record_mirrored_one(geometry_node* mirror, d_node* symmetric, d_link* link) {
  return record_pair_sense(link, {mirror, symmetric});
}

int record_mirrored_two(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                        int with_radius) {
  mirror_context m{mirror, symmetric};
  if (!with_radius) return record_two_by_kinds(link1, link2, 0, m);
  // An equal-radius dimension has no side to record, so only the other link can need one.
  if (is_equal_radius(link1)) return record_pair_sense(link2);
  if (is_equal_radius(link2)) return record_pair_sense(link1);
  return record_two_sense(mirror, link1, link2, m);
}

int record_mirrored_three(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                          d_link* link3) {
  mirror_context m{mirror, symmetric};
  // Taking the equal-radius link away leaves two dimensions for the table by kinds; only the first
  // such link found is taken away.
  if (is_equal_radius(link1)) return record_two_by_kinds(link2, link3, 0, m);
  if (is_equal_radius(link2)) return record_two_by_kinds(link1, link3, 0, m);
  if (is_equal_radius(link3)) return record_two_by_kinds(link1, link2, 0, m);
  return record_three_sense(mirror, link1, link2, link3, m);
}

int place_mirrored_one(geometry_node* mirror, d_node* symmetric, d_link* link,
                       transform_record& out) {
  return place_pair(link, 0, 0, out, {mirror, symmetric});
}

int place_mirrored_two(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                       int sense_code, transform_record& out, int with_radius) {
  mirror_context m{mirror, symmetric};
  if (!with_radius) return place_two_by_kinds(link1, link2, sense_code, 0, 0, out, m);
  d_link* equal = is_equal_radius(link1) ? link1 : is_equal_radius(link2) ? link2 : nullptr;
  if (!equal) return place_two(mirror, link1, link2, sense_code, 0, out, m);
  radius_step(mirror, symmetric, equal);
  int r = place_pair(equal == link1 ? link2 : link1, 0, 0, out, m);
  // The matched radius counts as one more fixed freedom, so 2 from place_pair becomes 3. A failure
  // has to be passed through unchanged, because -1 + 1 would read as a success that fixed nothing.
  return r == -1 ? -1 : r + 1;
}

int place_mirrored_three(geometry_node* mirror, d_node* symmetric, d_link* link1, d_link* link2,
                         d_link* link3, int sense_code, transform_record& out) {
  mirror_context m{mirror, symmetric};
  d_link* links[3] = {link1, link2, link3};
  for (int i = 0; i < 3; ++i) {
    if (!is_equal_radius(links[i])) continue;
    radius_step(mirror, symmetric, links[i]);
    // Picks the two other links in argument order: i = 0 gives 1 and 2, i = 1 gives 0 and 2, i = 2
    // gives 0 and 1. The order matters because sense_code was recorded for the same sequence in
    // record_mirrored_three.
    d_link* a = links[i == 0 ? 1 : 0];
    d_link* b = links[i == 2 ? 1 : 2];
    int r = place_two_by_kinds(a, b, sense_code, 0, 0, out, m);
    return r == -1 ? -1 : r + 1;
  }
  return place_three(mirror, link1, link2, link3, sense_code, 0, out, m);
}

}  // namespace ksl
