/*
 * Solves two geometries that must be mirror images about an axis as one node, together with the
 * dimensions that place them. Reduction comes first: pair_reduce has the record routines read the
 * present geometry, keeps their answer in root_choice, hides the chain's links and hands the
 * neighbours to the work list. Later, place solves one member for the target values and gets the
 * other by mirroring, then shows the links again. A record routine and its place routine must read
 * root_choice the same way; from both, -1 means that the pair cannot be placed.
 */
#include "paramdes/solver/nodes/symmetric_pair_node.h"

#include <cmath>
#include <utility>

#include "paramdes/solver/geometry/mirror_placements.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/pair_problem.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/geometry/two_dimension_placements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/pair_dispatch.h"

namespace ksl {

namespace {

bool joins(const d_link* l, const geometry_node* x, const geometry_node* y) {
  geometry_node* a = l->holder();
  geometry_node* b = l->far_node();
  return (a == x && b == y) || (a == y && b == x);
}

int first_end_of(const d_link* l) { return l == l->constraint->first_link ? 1 : 0; }

// The direct problem of a link: its own end moving against its far end.
pair_problem direct_problem(d_link* l, dimension_record* record) {
  return {&l->holder()->geometry, &l->far_node()->geometry, record, first_end_of(l), 0, 0.0};
}

// The same with the dimension's target value; false when it has none.
bool direct_target(d_link* l, dimension_record* record, pair_problem* p) {
  *p = direct_problem(l, record);
  // The problem keeps the value 0 until the measurement succeeds, so a caller must not solve it
  // after false.
  int kind = 0;
  double value = 0.0;
  if (!dimension_of(l)->measure_with_sense(&kind, &value)) return false;
  p->value = value;
  return true;
}

// A problem of the geometry against the axis line.
pair_problem axis_problem(const geometry_record* moving, const geometry_record& axis,
                          dimension_record* record, double value) {
  return {moving, &axis, record, 1, 0, value};
}

// The member whose geometry the record is, and the other member.
geometry_node* member_of(const geometry_record* g, geometry_node* x, geometry_node* y) {
  // The address of the record decides, so g must point into one of the two nodes; a pointer to a
  // copy would be taken for y's.
  return g == &x->geometry ? x : y;
}
geometry_node* other_member(const geometry_record* g, geometry_node* x, geometry_node* y) {
  return g == &x->geometry ? y : x;
}

double angle_in_turn(double v) {
  // fmod keeps the sign of v: -pi/2 stays -pi/2 and the added turn makes it 3pi/2, while 5pi/2
  // comes out as pi/2.
  v = std::fmod(v, 2.0 * kPi);
  if (v < 0.0) v += 2.0 * kPi;
  return v;
}

int radius_constraints(const geometry_node* n) {
  return n->radius_links ? n->radius_links->visible : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The node.

symmetric_pair_node::symmetric_pair_node(pointer_stack& stack, d_node* symmetric_dimension,
                                         node_list* list)
    : geometry_node(nullptr, list, 0), symmetric(symmetric_dimension) {
  geometry_node* x = first_member();
  geometry_node* y = second_member();
  int n = stack.count();
  links.reserve(n);
  for (int i = n - 1; i >= 0; --i) {  // bottom first: the order collected
    void* p = nullptr;
    stack.get(i, &p);
    auto* l = static_cast<d_link*>(p);
    d_node* d = dimension_of(l);
    // An equal radius between the members follows from the mirroring, so it places nothing. It is
    // kept out of the links, and pair_reduce retires it as solved.
    if (d->d_type() == KSL_EQUAL_RADIUS && d->same_ends(symmetric)) {
      equal_radius = d;
      continue;
    }
    links.push_back(l);
  }
  link_count = static_cast<int>(links.size());
  line_triple = link_count == 3 && links[0]->holder()->geometry.type == KSL_LINE ? 1 : 0;
  // A link between the two members goes to the front, because the direct routines take links[0] as
  // the dimension across the axis. In a line triple an angle between the members does not make the
  // pair direct.
  for (int j = 0; j < link_count; ++j) {
    if (!joins(links[j], x, y)) continue;
    if (line_triple && dimension_of(links[j])->is_angular()) continue;
    direct = 1;
    std::swap(links[0], links[j]);
  }
  // In a line triple the angle goes last, and one between the members wins over an angle to
  // another geometry. With angles at 0 and 1, the second joining the pair, links[1] changes places
  // with links[2]. A direct distance stays at 0, since it is not angular.
  if (line_triple) {
    int angular = -1;
    for (int j = 0; j < link_count; ++j) {
      if (!dimension_of(links[j])->is_angular()) continue;
      if (angular < 0 || joins(links[j], x, y)) angular = j;
    }
    if (angular >= 0) std::swap(links[angular], links[2]);
  }
}

geometry_node* symmetric_pair_node::first_member() const { return symmetric->first_end(); }
geometry_node* symmetric_pair_node::second_member() const { return symmetric->second_end(); }
geometry_node* symmetric_pair_node::axis_node() const { return symmetric->axis(); }

void symmetric_pair_node::erase() {
  links.clear();
  link_count = 0;
  geometry_node::erase();
}

void symmetric_pair_node::spread_not_changed() {
  first_member()->set_not_changed();
  second_member()->set_not_changed();
  symmetric->lower_state(kStateNotChanged);
  first_member()->spread_not_changed();
}

void symmetric_pair_node::spread_not_consistent() {
  pointer_stack stack;
  for (d_link* l : links) stack.push(l);
  // An empty chain has no group to mark, yet the members and the symmetry still change state
  // below.
  if (stack.count() > 0) mark_group_not_consistent(stack);
  first_member()->set_not_consistent();
  second_member()->set_not_consistent();
  symmetric->set_state(kStateNotConsistent);
}

// Answers the root that place will need, or -1 when no routine fits: a direct pair takes one or
// two placing links, a mirrored one up to three. For two mirrored links on circles, with_radius
// tells the routine that neither circle has a radius equation; place must judge this by the same
// test.
int symmetric_pair_node::place_by_pairs() {
  int n = placing_count();
  geometry_node* x = first_member();
  if (direct) {
    if (n == 1) return record_direct_one(symmetric, links[0]);
    if (n == 2) return record_direct_two(symmetric, links[0], links[1]);
    return -1;
  }
  switch (n) {
    case 1:
      return record_mirrored_one(x, symmetric, links[0]);
    case 2: {
      int with_radius = g_is_circle(x->geometry.type) && x->radius_equation_count() == 0 &&
                        second_member()->radius_equation_count() == 0;
      return record_mirrored_two(x, symmetric, links[0], links[1], with_radius);
    }
    case 3:
      return record_mirrored_three(x, symmetric, links[0], links[1], links[2]);
    default:
      return -1;
  }
}

bool symmetric_pair_node::place(int, int, int record_moves) {
  // A node that is not solved is left as it is and counts as success, so false means a placement
  // that was tried and failed.
  if (state != kStateSolved) return true;
  geometry_node* x = first_member();
  geometry_node* y = second_member();
  int with_radius = 0;
  int r = 0;
  // The radii are dealt with before the position is solved. When settle_pair_radius finds no
  // radius constraint to use it answers 0, which does not stop the placement; only -1 does.
  if (g_is_circle(x->geometry.type)) {
    if (x->radius_equation_count() == 0 && y->radius_equation_count() == 0) {
      with_radius = 1;
      g_match_radius(y->geometry, x->geometry);
    } else if (settle_pair_radius(x, y) == -1) {
      r = -1;
    }
  }
  transform_record t;
  t.set_identity();
  int n = placing_count();
  if (r != -1) {
    if (direct) {
      r = n == 1   ? place_direct_one(symmetric, links[0], root_choice)
          : n == 2 ? place_direct_two(symmetric, links[0], links[1], root_choice)
                   : -1;
    } else {
      switch (n) {
        case 1:
          r = place_mirrored_one(x, symmetric, links[0], t);
          break;
        case 2:
          r = place_mirrored_two(x, symmetric, links[0], links[1], root_choice, t, with_radius);
          break;
        case 3:
          r = place_mirrored_three(x, symmetric, links[0], links[1], links[2], root_choice, t);
          break;
        default:
          r = -1;
          break;
      }
    }
  }
  if (r < 0) {
    // Failure also lowers the solved states and shows the links, so the chain does not stay hidden
    // behind a pair that was not placed.
    set_under_defined();
    return false;
  }
  // The direct routines move the members themselves and leave t as the identity, so this moves x
  // only in the mirrored case. With an axis, y is then rebuilt from x in both cases.
  g_apply_transform(t, x->geometry);
  geometry_node* axis = axis_node();
  if (axis) g_mirror_of(y->geometry, x->geometry, axis->geometry, symmetric->record()->flags1);
  set_under_defined();
  if (record_moves && (!current_config(x->geometry).is_identity() ||
                       !current_config(y->geometry).is_identity()))
    moved = 1;
  return true;
}

// Only a node still solved is lowered, so another state set meanwhile, such as not consistent,
// survives. The links are shown whatever the states are.
void symmetric_pair_node::set_under_defined() {
  for (geometry_node* n : {first_member(), second_member(), static_cast<geometry_node*>(this)})
    if (n->state == kStateSolved) n->set_state(kStateUnderDefined);
  unhide_chain_links();
}

void symmetric_pair_node::hide_chain_links() {
  symmetric->hide_links();
  // Either hook may be null. unhide_chain_links must go through the same dimensions, or a link
  // hidden here would stay hidden after placing.
  for (d_node* h : {symmetric->symmetric_hook58(), symmetric->symmetric_hook59()})
    if (h) h->hide_links();
}

void symmetric_pair_node::unhide_chain_links() {
  symmetric->unhide_links();
  for (d_node* h : {symmetric->symmetric_hook58(), symmetric->symmetric_hook59()})
    if (h) h->unhide_links();
}

int pair_reduce(symmetric_pair_node* node, node_list* work_list) {
  // The root is sought before lists, states or owners change, so an answer of 0 leaves the members
  // in their lists with their states.
  int r = node->place_by_pairs();
  if (r == -1) return 0;
  if (node->equal_radius) node->equal_radius->retire(kStateSolved);
  node->root_choice = r;
  node_list* home = node->list();
  for (geometry_node* m : {node->first_member(), node->second_member()}) {
    m->move_to_list(home);
    m->set_state(kStateSolved);
    m->root_choice = -1;
    retire_radius_values(m);
  }
  // The symmetry's own equations (an ellipse pair's) go to the work list
  // with their variables, which still have to be solved.
  node->symmetric->retire_and_queue(work_list);
  node->hide_chain_links();
  node->first_member()->owner = node;
  node->second_member()->owner = node;
  for (d_link* l : node->links) {
    l->constraint->set_state(kStateSolved);
    l->partner->hide();
    l->partner->notify_hook();
    l->constraint->retire_value_link();
  }
  // This loop runs after the one that hides the links, so no neighbour is reduced while a later
  // link of the chain still shows. A dimension between the members is passed over, because its far
  // end is the other member, already in the home list.
  for (d_link* l : node->links) {
    l->constraint->queue_value_variable(work_list);
    if (!dimension_of(l)->same_ends(node->symmetric))
      reduce_into(l->partner->geometry(), work_list);
  }
  if (geometry_node* axis = node->axis_node()) reduce_into(axis, work_list);
  node->set_state(kStateSolved);
  return 1;
}

// x is the source when it has exactly one visible radius constraint, otherwise y on the same test;
// 0 means neither has. The radius is value plus offset, so 5 and -1 give both circles 4. A sum
// below res_linear, or a constraint without a record, gives -1 with both radii unchanged.
int settle_pair_radius(geometry_node* x, geometry_node* y) {
  geometry_node* source = radius_constraints(x) == 1 ? x : radius_constraints(y) == 1 ? y : nullptr;
  if (!source) return 0;
  constraint_node* r = source->radius_links->first_link()->constraint;
  dimension_record* rec = r->record();
  double v = rec ? rec->value() + rec->offset : 0.0;
  if (v < res_linear()) return -1;
  g_set_circle_radius(v, x->geometry);
  g_set_circle_radius(v, y->geometry);
  return 1;
}

// ---------------------------------------------------------------------------
// Direct routines.

int record_direct_one(d_node* symmetric, d_link* l) {
  geometry_node* axis = symmetric->axis();
  if (!axis) return -1;
  // The problem carries the symmetry's record, not that of the link's dimension. place_direct_one
  // passes the same one, so both routines work with the same flags.
  pair_problem p = direct_problem(l, symmetric->record());
  int32_t t = l->holder()->geometry.type;
  if (t == KSL_POINT) return record_symmetric_point(p, axis->geometry);
  if (t == KSL_LINE && dimension_of(l)->is_angular())
    return record_symmetric_lines(p, axis->geometry);
  return -1;
}

int record_symmetric_point(pair_problem& p, const geometry_record& axis) {
  pair_problem q = axis_problem(p.moving, axis, p.dimension, 0.0);
  record_point_line_side(q);
  // No root has to be told apart here: place_symmetric_points takes no sense code.
  return 0;
}

int record_symmetric_lines(pair_problem& p, const geometry_record& axis) {
  pair_problem q = axis_problem(p.moving, axis, nullptr, 0.0);
  record_symmetric_side(p, q);
  vec a = g_line_direction(*p.moving);
  vec b = g_line_direction(*p.reference);
  // The turn is measured from the first end to the second. Taken the other way, 90 degrees would
  // read as 270 and the bisector would point the opposite way.
  if (!p.first_end) std::swap(a, b);
  double phi = std::atan2(a.y, a.x);
  double theta = angle_in_turn(std::atan2(vec_cross(a, b), vec_dot(a, b)));
  // u is the bisector of the turn. With a at 0 and b at 90 degrees it points to 45, so an axis at
  // 45 gives 1 and one at 225 gives 2. On side 2 the perpendicular of the bisector is compared
  // instead.
  vec u{std::cos(phi + theta / 2.0), std::sin(phi + theta / 2.0)};
  if (problem_side(p) == 2) u = vec_perp(u);
  return vec_dot(u, g_line_direction(axis)) >= 0.0 ? 1 : 2;
}

int place_direct_one(d_node* symmetric, d_link* l, int sense_code) {
  geometry_node* axis = symmetric->axis();
  if (!axis) return -1;
  pair_problem p;
  if (!direct_target(l, symmetric->record(), &p)) return -1;
  geometry_node* x = symmetric->first_end();
  geometry_node* y = symmetric->second_end();
  int32_t t = l->holder()->geometry.type;
  if (t == KSL_POINT) return place_symmetric_points(p, axis->geometry, x, y);
  if (t == KSL_LINE && dimension_of(l)->is_angular())
    return place_symmetric_lines(p, axis->geometry, sense_code, x, y);
  return -1;
}

int place_symmetric_points(pair_problem& p, const geometry_record& axis, geometry_node* x,
                           geometry_node* y) {
  // Each point lies half the distance from the axis: for 10 between them, one is placed at 5 and
  // the mirroring supplies the other 5.
  pair_problem q = axis_problem(p.moving, axis, p.dimension, p.value / 2.0);
  transform_record t;
  t.set_identity();
  if (place_point_line(q, t) == -1) return -1;
  geometry_node* moving = member_of(p.moving, x, y);
  g_apply_transform(t, moving->geometry);
  g_mirror_of(other_member(p.moving, x, y)->geometry, moving->geometry, axis, 0);
  return 1;
}

int place_symmetric_lines(pair_problem& p, const geometry_record& axis, int sense_code,
                          geometry_node* x, geometry_node* y) {
  int side = problem_side(p);
  double v = angle_in_turn(p.value);
  // h is the angle of one line to the axis. On side 1, 90 degrees gives 45 for sense 1 and 225 for
  // sense 2. On side 2 it becomes -90 and then -45, and the half turn is added for sense 2 if the
  // moving line is the first end, for sense 1 if it is the second.
  if (side == 2) v -= kPi;
  double h = v / 2.0;
  if ((side == 2 && sense_code == p.first_end + 1) || (side == 1 && sense_code == 2)) h += kPi;
  pair_problem q = axis_problem(p.moving, axis, p.dimension, h);
  // axis_problem takes the moving geometry as the first end; the angle's sense depends on the real
  // order, so it is restored.
  q.first_end = p.first_end;
  transform_record t;
  t.set_identity();
  if (solve_line_line(q, t) == -1) return -1;
  geometry_node* moving = member_of(p.moving, x, y);
  g_apply_transform(t, moving->geometry);
  g_mirror_of(other_member(p.moving, x, y)->geometry, moving->geometry, axis, side);
  return 1;
}

int record_direct_two(d_node* symmetric, d_link* la, d_link* lb) {
  geometry_node* axis = symmetric->axis();
  if (!axis) return -1;
  pair_problem a = direct_problem(la, dimension_of(la)->record());
  pair_problem b = direct_problem(lb, dimension_of(lb)->record());
  int32_t t = la->holder()->geometry.type;
  if (t == KSL_POINT) return record_point_pair_and_one(a, b, axis->geometry);
  if (t != KSL_LINE) return -1;
  // la is the dimension across the pair, and its kind picks the routine. place_direct_two must
  // branch in the same way, since the meaning of the root differs between them.
  if (dimension_of(la)->is_angular()) return record_line_pair_and_point(a, b, axis->geometry);
  return record_line_pair_distance(a, b, axis->geometry);
}

int place_direct_two(d_node* symmetric, d_link* la, d_link* lb, int sense_code) {
  geometry_node* axis = symmetric->axis();
  if (!axis) return -1;
  pair_problem a, b;
  // Both targets are fetched before any geometry moves, so a dimension without a value leaves the
  // members where they are.
  if (!direct_target(la, dimension_of(la)->record(), &a) ||
      !direct_target(lb, dimension_of(lb)->record(), &b))
    return -1;
  geometry_node* x = symmetric->first_end();
  geometry_node* y = symmetric->second_end();
  int32_t t = la->holder()->geometry.type;
  if (t == KSL_POINT) return place_point_pair_and_one(a, b, axis->geometry, sense_code, x, y);
  if (t != KSL_LINE) return -1;
  if (dimension_of(la)->is_angular())
    return place_line_pair_and_point(a, b, axis->geometry, sense_code, x, y);
  return place_line_pair_distance(a, b, axis->geometry, *symmetric->record(), sense_code, x, y);
}

int record_point_pair_and_one(pair_problem& a, pair_problem& b, const geometry_record& axis) {
  // Built on the member that b moves, so that q and b constrain the same point; a lends only its
  // record.
  pair_problem q = axis_problem(b.moving, axis, a.dimension, 0.0);
  record_point_line_side(q);
  return record_two_distances(q, b, 0);
}

int place_point_pair_and_one(pair_problem& a, pair_problem& b, const geometry_record& axis,
                             int sense_code, geometry_node* x, geometry_node* y) {
  pair_problem q = axis_problem(b.moving, axis, a.dimension, a.value / 2.0);
  transform_record t;
  t.set_identity();
  if (place_two_distances(q, b, sense_code, t, 0) == -1) {
    // The half distance may lie on the other side of the axis.
    q = axis_problem(b.moving, axis, a.dimension, -a.value / 2.0);
    // The second try starts from the identity again, so nothing the failed one left in t is
    // carried over. For 10 between the points the tries use 5, then -5.
    t.set_identity();
    if (place_two_distances(q, b, sense_code, t, 0) == -1) return -1;
  }
  geometry_node* moving = member_of(b.moving, x, y);
  g_apply_transform(t, moving->geometry);
  g_mirror_of(other_member(b.moving, x, y)->geometry, moving->geometry, axis, 0);
  return 2;
}

int record_line_pair_and_point(pair_problem& a, pair_problem& b, const geometry_record& axis) {
  int r = record_symmetric_lines(a, axis);
  if (g_reduced_type(b.reference->type) != 0) return -1;
  if (record_line_point_side(b) == -1) return -1;
  return r;
}

int place_line_pair_and_point(pair_problem& a, pair_problem& b, const geometry_record& axis,
                              int sense_code, geometry_node* x, geometry_node* y) {
  // The angle comes first. The problems point to the members' own geometry, so b is solved for the
  // line as turned here, and a later -1 returns with the lines already turned.
  if (place_symmetric_lines(a, axis, sense_code, x, y) == -1) return -1;
  if (g_reduced_type(b.reference->type) != 0) return -1;
  transform_record t;
  t.set_identity();
  if (place_line_point(b, t) == -1) return -1;
  geometry_node* moving = member_of(b.moving, x, y);
  g_apply_transform(t, moving->geometry);
  // b has moved only one of the lines, which breaks the symmetry just made, so the other is
  // mirrored once more.
  g_mirror_of(other_member(b.moving, x, y)->geometry, moving->geometry, axis, problem_side(a));
  return 2;
}

int record_line_pair_distance(pair_problem&, pair_problem& b, const geometry_record& axis) {
  dimension_record fresh(nullptr, nullptr);
  pair_problem q = axis_problem(b.moving, axis, &fresh, 0.0);
  record_line_line_side(q);
  // The record lives only for this call, so the side leaves through the answer. It is kept as
  // root_choice, and place_line_pair_distance writes it into a new record as sense_code.
  return fresh.flags1;
}

int place_line_pair_distance(pair_problem& a, pair_problem& b, const geometry_record& axis,
                             const dimension_record& symmetric_record, int sense_code,
                             geometry_node* x, geometry_node* y) {
  dimension_record fresh(nullptr, nullptr);
  fresh.flags1 = sense_code;
  pair_problem q = axis_problem(b.moving, axis, &fresh, a.value / 2.0);
  transform_record t;
  t.set_identity();
  if (place_distance_angle(q, b, t) == -1) return -1;
  geometry_node* moving = member_of(b.moving, x, y);
  g_apply_transform(t, moving->geometry);
  // Mirrors with the symmetry's own flags1, as place does afterwards, and not with the side of a
  // problem.
  g_mirror_of(other_member(b.moving, x, y)->geometry, moving->geometry, axis,
              symmetric_record.flags1);
  return 2;
}

}  // namespace ksl
