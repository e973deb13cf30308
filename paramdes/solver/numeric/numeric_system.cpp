#include "paramdes/solver/numeric/numeric_system.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <new>
#include <tuple>
#include <utility>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/extent_box.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/nodes/visible_links.h"
#include "paramdes/solver/numeric/curve_dimension_residual.h"
#include "paramdes/solver/numeric/dense_matrix.h"
#include "paramdes/solver/numeric/equation_residual.h"
#include "paramdes/solver/numeric/numeric_memory.h"
#include "paramdes/solver/numeric/set_tangent_residual.h"
#include "paramdes/solver/numeric/tangent_chain_terms.h"

namespace ksl {

namespace {

constexpr double kOneOverPi = 0.3183098861837907;
constexpr double kOneOverTwoPi = 0.15915494309189535;
constexpr int kIterationLimit = 40;

// How far off the tolerance a row may be and still count as met, as a
// multiple of the terms' own tightest test: the placement accepts a row
// this far off where the iteration can go no closer.  The trials that
// decide which rows are redundant and which conflict ask a hair more, so
// that a row they took as met is met by the placement too, whatever the
// rounding of the place it stops at (a value off by just the tolerance
// would otherwise be taken as redundant and then fail the placement, the
// group left unsolved).
constexpr double kPlacingFactor = 1000.0;
constexpr double kDecidingFactor = 0.99 * kPlacingFactor;
constexpr double kStandInFactor = 0.1 * kDecidingFactor;

bool has_position_point(const numeric_entry& e) {
  if (e.node) return e.node->has_position_point();
  const int r = g_reduced_type(e.record->type);
  return r == 0 || r == 3;
}

bool has_free_rotation(const numeric_entry& e) {
  if (e.node) return e.node->has_free_rotation();
  return rotation_parameter_index(e.record->type) >= 0;
}

// The rotation centre of a parametric curve: the midpoint of two points
// inside its parameter range.
vec parametric_centre(const geometry_record& g) {
  double upper = 0.0, lower = 0.0;
  if (!g_parametric_limits(&upper, &lower, g)) {
    lower = 0.0;
    upper = kPi;
  }
  const double f = 0.69827;
  const double range = upper - lower;
  vec a{0.0, 0.0}, b{0.0, 0.0};
  g_curve_evaluate(&a, nullptr, nullptr, g, lower + f * range);
  g_curve_evaluate(&b, nullptr, nullptr, g, upper - f * range);
  return vec_scale(vec_add(a, b), 0.5);
}

// The rotation centre of a set: the centroid of its members' positions.
vec set_centre(const numeric_entry& e) {
  node_list* members = e.node ? e.node->members() : nullptr;
  vec sum{0.0, 0.0};
  int count = 0;
  for (geometry_node* m = members ? members->first_node() : nullptr; m; m = members->next_node(m)) {
    if (m->geometry.type == kNoGeometry) continue;
    sum = vec_add(sum, g_position(m->geometry));
    ++count;
  }
  return count ? vec_scale(sum, 1.0 / count) : sum;
}

}  // namespace

numeric_system::numeric_system(geometry_node* start, int first_pass)
    : start(start), first_pass(first_pass) {
  kit().angle_scale = res_size() * kInitialAngleScaleFactor;
}

// The nodes' back pointers are gone already (detach_entries): the nodes
// themselves may be gone by now.
numeric_system::~numeric_system() { delete_terms(); }

numeric_entry* numeric_system::set_entry_of(numeric_entry& member) {
  if (!member.node) return nullptr;
  geometry_node* set = member.node->owning_set();
  return set ? static_cast<numeric_entry*>(set->numeric_entry) : nullptr;
}

namespace {

// Placed already: the group reaches it but does not move it.  A node taken
// by another numeric system counts as placed too.
bool is_boundary_node(const geometry_node* n) {
  return n->is_fixed() || n->state == kStateSolved || n->state == kStateNonAlgebraic;
}

// Walks a coupled group from its start node: free geometry becomes an
// entry and is expanded, placed geometry a boundary entry that is not, and
// every constraint met on the way (through links visible on both sides, and
// the visible radius constraints) a constraint entry, once.
class numeric_fill_visitor : public node_visitor {
 public:
  explicit numeric_fill_visitor(numeric_system& system) : system_(system) {}

  bool visit(geometry_node* n) override {
    if (n->geometry.type == kNoGeometry && !n->is_variable()) return false;
    if (n != system_.start && is_boundary_node(n)) {
      system_.add_boundary(&n->geometry, n);
      return false;
    }
    // A free set member moves only with its set, whose entry holds the
    // unknowns; the member's entry only carries its partials to the set.
    if (n->owning_set())
      system_.add_member(&n->geometry, n);
    else
      system_.add_geometry(&n->geometry, n);
    return true;
  }
  bool follow(node_link* link) override {
    auto* l = static_cast<d_link*>(link);
    if (l->hidden || !l->partner || l->partner->hidden) return false;
    d_node* d = link->constraint->as_d_node();
    if (!d || d->is_analysis_only()) return false;
    take(d);
    return true;
  }
  void see_radius(constraint_node* radius) override {
    if (!take(radius)) return;
    r_node* r = radius->as_r_node();
    if (!r || !r->is_radius_link()) return;
    system_.radius_links.push_back(r);
    // A radius that nothing gives is one unknown of every circle tied to
    // it: the circles it ties are solved together, or the group that
    // settles it first would take it from the others unseen.
    const radius_helper_node* h = static_cast<radius_link_node*>(r)->helper_node();
    if (h->radius_given()) return;
    each_visible_link(h->helper_links, [&](node_link* l) {
      geometry_node* other = l->constraint->as_r_node()->circle();
      if (other != r->circle() && !is_boundary_node(other)) other->traverse(this, nullptr, 0);
    });
  }
  // An equation marks itself with the walk's bit before it asks here.
  bool see_constraint(constraint_node* c) override {
    if (c->is_e_node()) system_.add_constraint(c);
    return true;
  }
  bool follow_equation(node_link* term) override { return !term->hidden; }
  bool follow_value_variable(node_link* value_link) override { return !value_link->hidden; }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }
  // A member reached by a link brings in its set, which carries its
  // unknowns.
  bool follow_set(geometry_node*) override { return true; }

 private:
  // Answers whether the constraint is new to the group.
  bool take(constraint_node* c) {
    if (c->mark & bit()) return false;
    c->mark |= bit();
    system_.add_constraint(c);
    return true;
  }
  numeric_system& system_;
};

}  // namespace

bool numeric_system::collect() {
  if (!start || !entries.empty()) return !entries.empty();
  numeric_fill_visitor v(*this);
  if (!v.bit()) return false;
  try {
    start->traverse(&v, nullptr, 0);
  } catch (const std::bad_alloc&) {
    // Half a group is no group: the marks and the walk are undone and
    // nothing collected is kept.
    for (auto& c : constraints) c.node->mark &= ~v.bit();
    start->visit_and_release(&v);
    entries.clear();
    boundary.clear();
    members.clear();
    constraints.clear();
    radius_links.clear();
    throw;
  }
  for (auto& c : constraints) c.node->mark &= ~v.bit();
  start->visit_and_release(&v);
  return !entries.empty();
}

constraint_entry& numeric_system::add_constraint(constraint_node* node) {
  numeric_allocation_point();
  constraint_entry e;
  e.node = node;
  constraints.push_back(e);
  return constraints.back();
}

bool numeric_system::refused() {
  if (entries.empty()) return true;
  for (auto& c : constraints)
    if (d_node* d = c.node->as_d_node())
      if (d->ends_in_sets()) return true;
  if (entries.size() == 1 && entries[0]->node) {
    geometry_node* only = entries[0]->node;
    if (only->geometry.type == KSL_SET && constraints.empty()) return true;
    if (only->is_variable()) return true;
  }
  return false;
}

namespace {

template <typename F>
void each_entry_node(std::vector<std::unique_ptr<numeric_entry>>& list, F f) {
  for (auto& e : list)
    if (e->node) f(e->node);
}

}  // namespace

void numeric_system::set_states(int32_t code) {
  each_entry_node(entries, [&](geometry_node* n) {
    n->set_state(code);
    n->set_member_states(code);
    if (n->radius_links)
      for (node_link* l = n->radius_links->first_link(); l; l = n->radius_links->next_link(l))
        l->constraint->set_state(code);
  });
  for (auto& c : constraints) c.node->set_state(code);
}

void numeric_system::release(node_list* list) {
  each_entry_node(entries, [&](geometry_node* n) { n->move_to_list(list); });
  // Placed boundary geometry stays where it was placed.
  each_entry_node(boundary, [&](geometry_node* n) {
    if (!n->is_fixed_geometry()) n->move_to_list_unless_home(list);
  });
}

void numeric_system::accept(node_list* list, node_list* second) {
  each_entry_node(entries, [&](geometry_node* n) {
    n->set_state(kStateNonAlgebraic);
    n->move_to_list(list);
  });
  for (auto& c : constraints) {
    c.node->finish(kStateNonAlgebraic);
    c.node->queue_dependants(second);
  }
  // Nothing is placed yet: a conflict or a value said again is told once
  // the group is solved, and until then stays non-algebraic with the rest.
  // (Marked over-defined now, the value would go into the placement as
  // solved and be measured on geometry nothing placed.)
}

void numeric_system::settle(node_list* list, node_list* second) {
  each_entry_node(entries, [&](geometry_node* n) {
    n->set_solved();
    n->move_to_list(list);
  });
  for (auto& c : constraints) {
    c.node->finish(kStateSolved);
    c.node->hide_unsolved_links(this);
    c.node->queue_dependants(second);
    c.node->queue_unsolved(this, second);
  }
  for (constraint_node* r : radius_links) {
    r->set_state(kStateSolved);
    r->notify_hook();
    r->hide_unsolved_links(this);
    r->queue_unsolved(this, second);
  }
  delete_terms();
  compute_scales();
  order_entries();
}

bool numeric_system::has_geometry(const geometry_node* node, bool also_boundary) const {
  for (auto* list : {&entries, &members})
    for (auto& e : *list)
      if (e->node == node) return true;
  if (also_boundary)
    for (auto& e : boundary)
      if (e->node == node) return true;
  return false;
}

bool numeric_system::has_constraint(const constraint_node* node) const {
  for (auto& c : constraints)
    if (c.node == node) return true;
  return false;
}

geometry_node* numeric_system::representative(geometry_node* node) {
  if (!node || node->owning_set()) return node;
  for (auto& e : entries) {
    if (e->node != node) continue;
    const int k = e->representative;
    geometry_node* r = nullptr;
    if (k > 0 && k <= static_cast<int>(entries.size())) r = entries[k - 1]->node;
    if (k < 0 && -k <= static_cast<int>(boundary.size())) r = boundary[-k - 1]->node;
    return r ? r : node;
  }
  return node;
}

bool numeric_system::needs_node() {
  for (auto& c : constraints) {
    if (c.node->is_e_node()) return true;
    d_node* d = c.node->as_d_node();
    if (!d) continue;
    const int32_t type = d->d_type();
    if (type == KSL_SYMMETRIC || type == kSymmetricHalf) return true;
    if (d->first_end()->is_curve() || d->second_end()->is_curve()) return true;
  }
  return false;
}

// The terms of the constraint entries, in entry order: a row for a linear
// equation, a radius row for a radius constraint, a symmetric pair's rows
// on the symmetric node; nothing for a dimension the shared columns hold;
// the recognised configurations (a tangent between set members in the
// rank test, the touching point of a tangent, two points on one line) in
// their own rows; curve dimensions of the iteration at curve points of
// their own; the dimension's rows for every other dimension.
void numeric_system::build_terms() {
  if (term_builder) {
    term_builder(*this);
    return;
  }
  // Constraints that a term takes over (the halves of a symmetric pair)
  // carry the bit and build no term of their own.
  mark_bit taken;
  const uint32_t bit = taken.take();
  for (auto& c : constraints) {
    c.term = nullptr;
    if (c.duplicate || (c.node->mark & bit)) continue;
    if (e_node* e = c.node->as_e_node()) {
      if (e->is_linear()) c.term = new linear_equation_residual(this, take_rows(1), e);
    } else if (r_node* r = c.node->as_r_node()) {
      // A tie whose helper reads this very circle holds nothing here: its
      // residual is zero wherever the radius goes, and a row of it would
      // stand in for the real radius rows in the rank test.  A tie of
      // another circle (a block's copy) to a radius given by a dimension
      // holds that circle to the value: the dimension's row there.
      if (r->is_radius_link()) {
        const radius_helper_node* h = static_cast<radius_link_node*>(r)->helper_node();
        const bool given_elsewhere = h->radius_given() && h->circle != r->circle();
        if (!given_elsewhere && h->radius_source() == r->circle()) continue;
        // Tied to a circle of this group whose radius it shares, the tie
        // is held by the shared column.
        geometry_node* source = h->radius_source();
        if (!h->radius_given() && source && has_geometry(source, false) && r->circle()->same_radius(source) &&
            (!relations_apart || radius_shared(r->circle(), source)))
          continue;
      }
      c.term = radius_residual_for(this, r);
    } else if (d_node* d = c.node->as_d_node()) {
      const int32_t type = d->d_type();
      if (held_by_shares(d)) continue;
      const bool curve_end = d->first_end()->is_curve() || d->second_end()->is_curve();
      if (bit && (type == KSL_SYMMETRIC || type == kSymmetricHalf))
        c.term = symmetric_residual_for(this, d, bit);
      else if (is_set_tangent(d))
        c.term = rank_test ? static_cast<residual_term*>(set_tangent_angle_residual_for(this, d))
                           : set_tangent_residual_for(this, d);
      else if (residual_term* mid = point_on_curve_term_for(this, d, bit))
        c.term = mid;
      else if (residual_term* chain = tangent_chain_term_for(this, d))
        c.term = chain;
      else if (point_pair_residual* pair = point_pair_residual_for(this, d))
        c.term = pair;
      else if (!rank_test && curve_end && !d->is_angular() && d_measure_kind(*d->record()) == 0)
        // The iteration measures at curve points of its own.
        c.term = curve_dimension_residual_for(this, d);
      else
        c.term = dimension_residual_for(this, d);
    }
  }
  if (bit)
    for (list_element* t = terms.first(); t; t = terms.after(t))
      static_cast<residual_term*>(t)->clear_marks(bit);
  // A constraint taken over shares the term of the one that took it.
  for (auto& c : constraints)
    if (!c.term && c.node->as_d_node())
      if (d_node* parent = c.node->as_d_node()->symmetric_parent())
        for (auto& o : constraints)
          if (o.node == parent) c.term = o.term;
}

// Every node of the group points at its entry of this system while the
// system is set up, boundary nodes included (another system may have
// pointed them at its own entries).
//
// A split of a later resolving pass may move the end of a constraint the
// group holds from the group's geometry onto a copy standing in for it in
// a block (a fixed side that the group's circle and the next group's both
// touch).  The group was built and solved on the geometry itself: the
// copy, with no entry of its own, reads the entry of the node it copies,
// else the constraint built no row, the iteration left its geometry where
// drawn, and the constraint came out solved and missed.
void numeric_system::attach_entries() {
  for (auto* list : {&entries, &boundary, &members})
    for (auto& e : *list)
      if (e->node) e->node->numeric_entry = e.get();
  stand_ins.clear();
  for (constraint_entry& c : constraints) {
    d_node* d = c.node->as_d_node();
    if (!d || !d->first_link) continue;
    for (d_link* l : {d->link1(), d->link2()}) {
      geometry_node* h = l->holder();
      if (!h || h->numeric_entry) continue;
      for (geometry_node* o = h->copied_node(); o; o = o->copied_node()) {
        if (!has_geometry(o, true)) continue;
        h->numeric_entry = o->numeric_entry;
        stand_ins.push_back(h);
        break;
      }
    }
  }
}

void numeric_system::detach_entries() {
  for (geometry_node* h : stand_ins) h->numeric_entry = nullptr;
  stand_ins.clear();
  for (auto* list : {&entries, &boundary, &members})
    for (auto& e : *list)
      if (e->node && e->node->numeric_entry == e.get()) e->node->numeric_entry = nullptr;
}

namespace {

numeric_entry& append_entry(std::vector<std::unique_ptr<numeric_entry>>& list,
                            geometry_record* record, geometry_node* node) {
  numeric_allocation_point();
  auto e = std::make_unique<numeric_entry>();
  e->record = record;
  e->node = node;
  e->block = std::make_unique<partials>(record);
  list.push_back(std::move(e));
  return *list.back();
}

}  // namespace

numeric_entry& numeric_system::add_geometry(geometry_record* record, geometry_node* node) {
  return append_entry(entries, record, node);
}

numeric_entry& numeric_system::add_boundary(geometry_record* record, geometry_node* node) {
  numeric_entry& e = append_entry(boundary, record, node);
  e.boundary = 1;
  return e;
}

numeric_entry& numeric_system::add_member(geometry_record* record, geometry_node* node) {
  return append_entry(members, record, node);
}

int numeric_system::take_rows(int count) {
  int first = row_count;
  row_count += count;
  return first;
}

void numeric_system::delete_terms() {
  while (list_element* t = terms.first()) t->remove();
  for (auto& c : constraints) c.term = nullptr;
}

// Back to the positions the set-up saved.  A node's own restore takes it to
// the identity (and resets what it carries, like a variable's value); the
// saved motion is then put back, so that a perturbed configuration keeps
// its perturbation.
void numeric_system::restore_positions() {
  for (auto& e : entries) {
    if (e->node) {
      e->node->restore_position();
      if (!e->saved.is_identity()) e->node->copy_geometry_to(e->saved);
    } else {
      current_config(*e->record) = e->saved;
    }
  }
}

namespace {

// Every geometry record of the list, a set's members in place of the set.
template <typename F>
void each_record(const std::vector<std::unique_ptr<numeric_entry>>& list, F f) {
  for (const auto& e : list) {
    node_list* members = e->node && e->record->type == KSL_SET ? e->node->members() : nullptr;
    if (!members) {
      f(*e->record);
      continue;
    }
    for (geometry_node* m = members->first_node(); m; m = members->next_node(m))
      if (m->geometry.type != kNoGeometry) f(m->geometry);
  }
}

}  // namespace

// Length scale, reference point and angle scale from the extent of the
// group (a set by its members).  Lines alone have no extent: their points
// and crossings stand in.
void numeric_system::compute_scales() {
  extent_box box;
  int solid = 0;
  auto scan = [&](const geometry_record& g) {
    g_extend_box(g, box);
    if (g.type != KSL_LINE && g.type != KSL_SET) ++solid;
  };
  each_record(boundary, scan);
  each_record(entries, scan);
  if (solid < 2) {
    const geometry_record* previous = nullptr;
    auto lines = [&](const geometry_record& g) {
      if (g.type != KSL_LINE) return;
      vec p = g_line_point(g);
      extent_add(box, p.x, p.y);
      vec x;
      if (previous && line_intersection(*previous, g, &x)) extent_add(box, x.x, x.y);
      previous = &g;
    };
    each_record(boundary, lines);
    each_record(entries, lines);
  } else {
    // Sets and variables alone: the values stand in as points.
    bool only_sets_and_variables = true;
    for (const auto& e : entries)
      if (e->record->type != KSL_SET && !(e->node && e->node->is_variable()))
        only_sets_and_variables = false;
    if (only_sets_and_variables)
      for (const auto& e : entries)
        if (e->node && e->node->is_variable()) {
          const double v = static_cast<variable_node*>(e->node)->value();
          extent_add(box, v, v);
        }
  }
  length_scale = res_size() * 0.36;
  if (extent_valid(box) && extent_size(box) > res_linear()) length_scale = extent_size(box);
  if (box.count > 0) reference = extent_centre(box);
  kit().angle_scale = length_scale * kOneOverTwoPi;
}

// A floating group starts from the geometry nearest its centre, the
// straightest free direction and the smallest circle, which makes the
// grounding choose well-conditioned unknowns.
void numeric_system::order_entries() {
  if (!boundary.empty() || entries.size() < 2) return;
  const int n = static_cast<int>(entries.size());
  double best = res_size();
  int found = -1;
  for (int i = 0; i < n; ++i) {
    if (!has_position_point(*entries[i])) continue;
    double d = point_distance(reference, *entries[i]->record);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  if (found > 0) std::swap(entries[0], entries[found]);
  best = res_size();
  found = -1;
  for (int i = 0; i < n; ++i) {
    if (!has_free_rotation(*entries[i])) continue;
    vec d = g_direction(*entries[i]->record);
    double a = std::fabs(std::atan2(d.y, d.x));
    if (a < best) {
      best = a;
      found = i;
    }
  }
  if (found >= 2) std::swap(entries[1], entries[found]);
  if (boundary.size() <= 1) {
    best = res_size();
    found = -1;
    for (int i = 0; i < n; ++i) {
      if (entries[i]->record->type != KSL_CIRCLE) continue;
      double r = g_circle_radius(*entries[i]->record);
      if (r < best) {
        best = r;
        found = i;
      }
    }
    if (found >= 3) std::swap(entries[2], entries[found]);
  }
}

void numeric_system::generic_position(double factor) {
  const double a = factor * 0.004;
  int i = 5;
  for (auto& e : entries) {
    const double k = 1.0 + 0.1 * i;
    transform_record t;
    t.rotate_about(reference, std::sin(i * a), std::cos(i * a));
    t.translate({a * length_scale * k * 1.23456789, a * length_scale * (2.1 - k) * 1.87654321});
    t.radius_scale = 1.0 + a * k * 0.92837465;
    t.minor_radius_scale = 1.0 + a * k * 0.564378219;
    if (e->node)
      e->node->copy_geometry_to(t);
    else
      g_apply_transform(t, *e->record);
    i = i == 10 ? 1 : i + 1;
  }
  moved = 1;
}

// The work block of an entry: rotation centre and scale by type.
void numeric_system::setup_block(numeric_entry& e) {
  const double s = angle_scale();
  partials& b = *e.block;
  b.centre = {0.0, 0.0};
  b.scale = 1.0;
  b.normal_sign = 0;
  switch (e.record->type) {
    case KSL_LINE:
      b.centre = reference;
      b.scale = s;
      break;
    case KSL_ELLIPSE:
      g_ellipse_center(&b.centre, *e.record);
      b.scale =
          std::fmax(g_ellipse_major_radius(*e.record), g_ellipse_minor_radius(*e.record)) * kOneOverPi;
      break;
    case KSL_PARAMETRIC:
      b.centre = parametric_centre(*e.record);
      b.scale = s;
      break;
    case KSL_SET:
      b.centre = set_centre(e);
      b.scale = s;
      break;
    default:
      if (e.node && e.node->rotation_freedoms() > 0) b.scale = s;
      break;
  }
  init_partials(b);
}

void numeric_system::setup_entries() {
  for (auto& e : entries) {
    const int count = entry_freedoms(*e);
    for (int k = 0; k < kMaxFreedoms; ++k) {
      e->column[k] = -1;
      e->frozen[k] = k >= count ? 1 : 0;
    }
    e->representative = 0;
    e->sign = 0;
    e->opposite = 0;
    e->dependent = 0;
    setup_block(*e);
  }
  // Members have no unknowns: their partials go to their set's columns.
  for (auto& e : members) {
    for (int k = 0; k < kMaxFreedoms; ++k) {
      e->column[k] = -1;
      e->frozen[k] = 1;
    }
    setup_block(*e);
  }
  for (auto& e : boundary) {
    for (int k = 0; k < kMaxFreedoms; ++k) {
      e->column[k] = -1;
      e->frozen[k] = 1;
    }
  }
}

// The rigid motion of a floating group is removed in the iteration: the
// first geometry with a position point keeps its place, the first with a
// free rotation its direction.
void numeric_system::ground(bool iteration) {
  if (iteration && boundary.empty()) {
    for (auto& e : entries) {
      if (has_position_point(*e) || e->record->type == KSL_SET) {
        e->frozen[0] = e->frozen[1] = 1;
        break;
      }
    }
    for (auto& e : entries) {
      if (has_free_rotation(*e)) {
        int rot = rotation_parameter_index(e->record->type);
        if (rot >= 0) e->frozen[rot] = 1;
        break;
      }
    }
  }
  ground_scale();
}

namespace {

// Measure kinds whose rows move a geometry's position.
bool moves_position(const dimension_record& record) {
  switch (d_measure_kind(record)) {
    case 0:
    case KSL_CONCENTRIC:
    case KSL_IDENTICAL:
    case KSL_SYMMETRIC:
    case kSymmetricHalf:
    case kOffsetConcentric:
      return true;
    default:
      return false;
  }
}

// The position and radius slots of a geometry type: bit k for slot k.
constexpr unsigned kPositionSlotBits = 0x3;
unsigned radius_slots(int32_t type) {
  if (type == KSL_CIRCLE) return 0x4;
  if (type == KSL_ELLIPSE) return 0x18;
  return 0;
}

}  // namespace

// A freedom of a node that no constraint of the group moves is frozen, so
// that its column cannot make the matrix singular: positions are needed
// when a distance-like, concentric or symmetric constraint reaches the
// geometry, radii when a constraint acts on more than a circle's centre,
// an ellipse has a dimension that is neither concentric nor angular, or a
// radius constraint holds them.  Rotations, variables, sets and bare
// records keep every freedom.
void numeric_system::freeze_unneeded() {
  std::vector<unsigned> needed(entries.size(), 0);
  auto index_of = [&](geometry_node* n) -> int {
    numeric_entry* e = entry_of(n);
    for (size_t i = 0; e && i < entries.size(); ++i)
      if (entries[i].get() == e) return static_cast<int>(i);
    return -1;
  };
  for (auto& c : constraints) {
    if (r_node* r = c.node->as_r_node()) {
      if (!r->first_link) continue;
      int i = index_of(r->first_link->holder());
      if (i < 0) continue;
      const int32_t t = r->d_type();
      needed[i] |= t == KSL_MAJOR_RADIUS ? 0x8u : t == KSL_MINOR_RADIUS ? 0x10u
                                                  : radius_slots(entries[i]->record->type);
      continue;
    }
    d_node* d = c.node->as_d_node();
    if (!d) continue;
    for (d_link* l : {d->link1(), d->link2()}) {
      int i = index_of(l->holder());
      if (i < 0) continue;
      const int32_t type = entries[i]->record->type;
      if (moves_position(*d->record())) needed[i] |= kPositionSlotBits;
      if (type == KSL_CIRCLE && !l->acts_on_centre_only()) needed[i] |= radius_slots(type);
      if (type == KSL_ELLIPSE && !d->is_concentric() && !d->is_angular())
        needed[i] |= radius_slots(type);
    }
  }
  // A freedom shared with another entry is needed when either needs it.
  numeric_allocation_point();
  std::map<const numeric_entry*, size_t> index;
  for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].get(), i);
  auto spread_needed = [&](size_t i) {
    for (int k = 0; k < kMaxFreedoms; ++k) {
      const numeric_entry* q = entries[i]->share[k];
      auto it = q ? index.find(q) : index.end();
      if (it == index.end()) continue;
      const unsigned qbit = 1u << entries[i]->share_slot[k];
      if (needed[i] & (1u << k)) needed[it->second] |= qbit;
      if (needed[it->second] & qbit) needed[i] |= 1u << k;
    }
  };
  for (size_t i = entries.size(); i-- > 0;) spread_needed(i);
  for (size_t i = 0; i < entries.size(); ++i) spread_needed(i);
  for (size_t i = 0; i < entries.size(); ++i) {
    numeric_entry& e = *entries[i];
    if (!e.node || e.node->is_variable() || e.record->type == KSL_SET) continue;
    const unsigned optional = kPositionSlotBits | radius_slots(e.record->type);
    for (int k = 0; k < kMaxFreedoms; ++k) {
      const unsigned bit = 1u << k;
      if ((optional & bit) && !(needed[i] & bit)) e.frozen[k] = 1;
    }
  }
}

// Groups that nothing holds in scale (no boundary that fixes it, only
// value-free constraints, only free simple geometry) keep the radius of
// their first free circle.
void numeric_system::ground_scale() {
  bool loose = boundary.empty();
  if (boundary.size() == 1) {
    loose = boundary[0]->node && boundary[0]->node->is_free_simple2();
  } else if (boundary.size() == 2) {
    geometry_node* a = boundary[0]->node;
    geometry_node* b = boundary[1]->node;
    loose = a && b && a->geometry.type == KSL_LINE && b->geometry.type == KSL_LINE &&
            (!a->same_direction(b) || a->rigid_part == b->rigid_part);
  }
  if (!loose) return;
  for (auto& c : constraints)
    if (!c.node->value_free()) return;
  for (auto& e : entries)
    if (!e->node || !e->node->is_free_simple2()) return;
  for (auto& e : entries) {
    if (e->record->type == KSL_CIRCLE && e->node->free_count(0) == 3) {
      e->frozen[2] = 1;
      return;
    }
  }
}

// The application's dimension that a constraint of the group stands for:
// a radius tie to a helper whose circle has its radius given stands for
// that radius dimension (its row holds the tied circle to it); any other
// stands for itself.
constraint_node* stood_for(constraint_node* c) {
  r_node* r = c->as_r_node();
  if (!r || !r->is_radius_link()) return c;
  r_node* given = static_cast<radius_link_node*>(r)->helper_node()->radius_dimension();
  return given ? given : c;
}

namespace {

// Whether the constraint is a radius tie that reads the radius as drawn
// although a dimension gives the helper's circle its radius.
bool ties_drawn_radius(constraint_node* c) {
  r_node* r = c->as_r_node();
  if (!r || !r->is_radius_link()) return false;
  const radius_helper_node* h = static_cast<radius_link_node*>(r)->helper_node();
  double radius = 0.0;
  return h->radius_dimension() && !h->radius_of(&radius, r->circle());
}

// When the application made the constraint: a substitute stands in the
// place of the dimension it replaced, a block's copy of a dimension in
// the place of the dimension it stands for.
uint64_t made_serial(constraint_node* c) {
  c = stood_for(c);
  d_node* d = c->as_d_node();
  if (!d) return c->serial();
  d = d->represented_dimension();
  if (d->substitute_hook()) return static_cast<substitute_d_node*>(d)->replaced->serial();
  return d->serial();
}

}  // namespace

// A dimension of the same type between the same two geometries (in either
// order) as one made before it, that asks for the same value, builds no
// term: it is the repeat, reported over-defined.  One that asks for
// another value is no duplicate: it keeps its row, and the rank test finds
// the conflict instead of the iteration quietly dropping it.
void numeric_system::find_duplicates() {
  std::map<std::tuple<int32_t, uint64_t, uint64_t>, int> seen;
  std::vector<size_t> made(constraints.size());
  for (size_t i = 0; i < made.size(); ++i) made[i] = i;
  std::stable_sort(made.begin(), made.end(), [&](size_t x, size_t y) {
    return made_serial(constraints[x].node) < made_serial(constraints[y].node);
  });
  for (size_t i : made) {
    constraint_entry& c = constraints[i];
    c.duplicate = 0;
    d_node* d = c.node->as_d_node();
    if (!d) continue;
    geometry_node* a = representative(d->first_end());
    geometry_node* b = representative(d->second_end());
    uint64_t sa = a->list_element::serial(), sb = b->list_element::serial();
    if (sb < sa) std::swap(sa, sb);
    auto [it, fresh] = seen.emplace(std::make_tuple(d->d_type(), sa, sb), static_cast<int>(i) + 1);
    if (!fresh && constraints[it->second - 1].node->as_d_node()->asks_as(d))
      c.duplicate = it->second;
  }
}

void numeric_system::assign_columns() {
  // Rows of a term builder of its own do not come from the constraint
  // entries, which then cannot tell what is needed.
  if (!term_builder) freeze_unneeded();
  settle_shared_freezes();
  unknown_count = 0;
  for (auto& e : entries) {
    for (int k = 0; k < kMaxFreedoms; ++k) {
      if (e->frozen[k])
        e->column[k] = -1;
      else if (e->share[k])
        e->column[k] = e->share[k]->column[e->share_slot[k]];  // resolved already
      else if (e->column[k] < 0)
        e->column[k] = unknown_count++;
    }
  }
  share_rotation_scales();
  if (!rank_test) {
    for (list_element* t = terms.first(); t; t = terms.after(t))
      unknown_count += static_cast<residual_term*>(t)->allocate_parameters(unknown_count);
  }
  order = unknown_count > row_count ? unknown_count : row_count;
}

void numeric_system::build_jacobian() {
  numeric_allocation_point();
  const size_t n = static_cast<size_t>(order);
  jacobian.assign(n * n, 0.0);
  limits.assign(n, res_size());
  residual.assign(n, 0.0);
  for (list_element* t = terms.first(); t; t = terms.after(t)) {
    auto* term = static_cast<residual_term*>(t);
    term->add_jacobian_rows(jacobian.data(), limits.data());
    term->residuals(residual.data());
  }
}

double numeric_system::residual_norm() {
  residual.assign(static_cast<size_t>(order), 0.0);
  for (list_element* t = terms.first(); t; t = terms.after(t))
    static_cast<residual_term*>(t)->residuals(residual.data());
  for (int row : given_up) residual[static_cast<size_t>(row)] = 0.0;
  double sum = 0.0;
  for (double r : residual) sum += r * r;
  return sum;
}

bool numeric_system::all_satisfied(double factor) {
  residual_norm();
  for (list_element* t = terms.first(); t; t = terms.after(t))
    if (!static_cast<residual_term*>(t)->is_satisfied(residual.data(), factor)) return false;
  return true;
}

void numeric_system::apply_step(const double* step) {
  for (auto& e : entries) {
    const int type = e->record->type;
    const int count = entry_freedoms(*e);
    double inc[kMaxFreedoms] = {0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < count; ++k)
      if (!e->frozen[k] && e->column[k] >= 0) inc[k] = step[e->column[k]];
    if (e->opposite) inc[0] = -inc[0];
    int rot = rotation_parameter_index(type);
    if (e->sign && rot >= 0) inc[rot] = -inc[rot];
    if (e->node)
      e->node->project_work(inc, count);
    else
      g_apply_step(*e->block, inc, count);
  }
  for (list_element* t = terms.first(); t; t = terms.after(t))
    static_cast<residual_term*>(t)->apply_parameter_step(step);
  moved = 1;
}

bool numeric_system::freeze_small_radii() {
  const double small = 2.1 * res_linear();
  for (auto& e : entries) {
    const geometry_record& g = *e->record;
    if (g.type == KSL_CIRCLE) {
      if (!e->frozen[2] && g_circle_radius(g) < small) e->frozen[2] = 1;
    } else if (g.type == KSL_ELLIPSE) {
      double major = g_ellipse_major_radius(g);
      if (major > small || e->frozen[3]) {
        if (!e->frozen[4] && g_ellipse_minor_radius(g) < small) e->frozen[4] = 1;
      } else if (major < small) {
        e->frozen[3] = 1;
      }
    }
  }
  bool clamped = false;
  for (list_element* t = terms.first(); t; t = terms.after(t))
    clamped |= static_cast<residual_term*>(t)->clamp_parameters() != 0;
  return clamped;
}

namespace {

// Largest fraction of the step that keeps a radius at 2 res_linear.
double radius_fraction(double value, double step, double a) {
  const double floor = 2.0 * res_linear();
  if (value + step < floor && step != 0.0) a = std::fmin(a, (floor - value) / step);
  return a;
}

}  // namespace

std::vector<int> numeric_system::kept_rows() const {
  std::vector<int> kept;
  bool any = false;
  for (const constraint_entry& c : constraints) any |= c.redundant_rows != 0 && c.term;
  if (!any) return kept;
  std::vector<char> left_out(static_cast<size_t>(row_count), 0);
  for (const constraint_entry& c : constraints) {
    if (!c.term || !c.redundant_rows) continue;
    for (int i = 0; i < c.term->row_count && i < 32; ++i) {
      const int row = c.term->first_row + i;
      if ((c.redundant_rows >> i & 1u) && row >= 0 && row < row_count) left_out[row] = 1;
    }
  }
  for (int row = 0; row < row_count; ++row)
    if (!left_out[row]) kept.push_back(row);
  return kept;
}

std::vector<int> numeric_system::given_up_rows() const {
  std::vector<int> rows;
  for (const constraint_entry& c : constraints) {
    const unsigned bits = probing_conflict ? c.redundant_rows : c.conflict_rows;
    if (!c.term || !bits) continue;
    for (int i = 0; i < c.term->row_count && i < 32; ++i) {
      const int row = c.term->first_row + i;
      if ((bits >> i & 1u) && row >= 0 && row < row_count) rows.push_back(row);
    }
  }
  return rows;
}

std::vector<int> numeric_system::dependent_rows(const std::vector<int>& in_order) {
  build_jacobian();
  return dependent_rows_of(jacobian, in_order);
}

bool numeric_system::rows_touch(const std::vector<int>& in_order,
                                const std::vector<int>& left_out) {
  // Curves of the group's size L that cross at a small angle a stay within
  // about a^2 L / 2 of each other along the group: below a^2 = 2 t / L the
  // tolerance t cannot tell the crossing from a touching.
  std::vector<int> rows;
  for (int row : in_order)
    if (std::find(left_out.begin(), left_out.end(), row) == left_out.end()) rows.push_back(row);
  build_jacobian();
  return !dependent_rows_of(jacobian, rows, 2.0 * res_linear() / length_scale).empty();
}

std::vector<int> numeric_system::dependent_rows_of(const std::vector<double>& matrix,
                                                   const std::vector<int>& in_order,
                                                   double parallel) const {
  // Each row is kept when it is independent of the rows kept before it, so
  // the later rows of a dependent set are the ones found dependent.
  const size_t n = static_cast<size_t>(order);
  const size_t u = static_cast<size_t>(unknown_count);
  std::vector<double> basis;
  std::vector<int> dependent;
  for (int i : in_order) {
    const size_t at = static_cast<size_t>(i) * n;
    std::vector<double> v(matrix.begin() + static_cast<std::ptrdiff_t>(at),
                          matrix.begin() + static_cast<std::ptrdiff_t>(at + u));
    double length = 0.0;
    for (double x : v) length += x * x;
    for (size_t b = 0; b < basis.size(); b += u) {
      double dot = 0.0;
      for (size_t c = 0; c < u; ++c) dot += basis[b + c] * v[c];
      for (size_t c = 0; c < u; ++c) v[c] -= dot * basis[b + c];
    }
    double rest = 0.0;
    for (double x : v) rest += x * x;
    if (length > 0.0 && rest > parallel * length) {
      const double k = 1.0 / std::sqrt(rest);
      for (double x : v) basis.push_back(x * k);
    } else {
      dependent.push_back(i);
    }
  }
  return dependent;
}

bool numeric_system::mark_redundant_rows(const std::vector<int>& rows) {
  int covered = 0;
  for (constraint_entry& c : constraints) {
    c.redundant_rows = 0;
    c.conflict_rows = 0;
    c.wholly_redundant = false;
    c.repeat_kept = c.stands_in = false;
    if (!c.term || c.term->first_row < 0) continue;
    int own = 0;
    for (int i = 0; i < c.term->row_count && i < 32; ++i) {
      const int row = c.term->first_row + i;
      if (std::find(rows.begin(), rows.end(), row) != rows.end()) {
        c.redundant_rows |= 1u << i;
        ++covered;
        ++own;
      }
    }
    c.wholly_redundant = own > 0 && own == c.term->row_count;
  }
  return covered == static_cast<int>(rows.size());
}

bool numeric_system::meets_kept_rows() {
  restore_positions();
  setup_partials_after_move();
  for (list_element* t = terms.first(); t; t = terms.after(t))
    static_cast<residual_term*>(t)->hold_target();
  probing = true;
  const bool met = newton() == 1;
  probing = false;
  return met;
}

int numeric_system::whole_repeat_row(const std::vector<double>& matrix, const std::vector<int>& in_order,
                                     int row) const {
  auto owner = std::find_if(constraints.begin(), constraints.end(), [&](const constraint_entry& c) {
    return c.term && c.term->first_row >= 0 && row >= c.term->first_row && row < c.term->first_row + c.term->row_count;
  });
  if (owner == constraints.end() || owner->term->row_count == 1) return row;
  // Tried from the latest made before it: the first the rest say is the
  // repeat, and the search ends there.
  std::vector<const constraint_entry*> earlier;
  for (const constraint_entry& c : constraints)
    if (c.term && c.term->first_row >= 0 && c.term->row_count == 1 && made_serial(c.node) < made_serial(owner->node))
      earlier.push_back(&c);
  std::stable_sort(earlier.begin(), earlier.end(), [&](const constraint_entry* a, const constraint_entry* b) {
    return made_serial(a->node) > made_serial(b->node);
  });
  for (const constraint_entry* c : earlier) {
    std::vector<int> rows;
    for (int r : in_order)
      if (r != c->term->first_row) rows.push_back(r);
    if (dependent_rows_of(matrix, rows).empty()) return c->term->first_row;
  }
  return row;
}

bool numeric_system::redundancy_is_consistent() {
  // Rows in the order their constraints were made: of a dependent set, the
  // rows of the dimension made last are the redundant ones.
  const std::vector<int> in_order = rows_firmest_first(true);
  std::vector<int> dependent = dependent_rows(in_order);
  if (dependent.empty()) return false;
  // The order finds a row of the one made last dependent, but where that
  // one has more rows than are found so, it is no repeat: the rest leave
  // what its other rows hold free (a concentric made last, the radius and a
  // tangency said before it).  The repeat is the latest one the rest say
  // whole.
  if (dependent.size() == 1) dependent = {whole_repeat_row(jacobian, in_order, dependent[0])};
  // A tie that reads its circle's radius as drawn, where a dimension not
  // yet solved gives it, holds no value the application asked: a radius
  // asked equal to the drawn one would meet it by the drawing's chance and
  // be taken as said twice, the circle kept at that radius against the
  // rest of the group.  Agreement with it tells no more than a conflict
  // with it (conflict_is_separable).
  for (const constraint_entry& c : constraints)
    if (c.term && ties_drawn_radius(c.node)) return false;

  // The later row first; with a single dependency, where the rows kept
  // would meet at a tangency (a double root the iteration crawls to),
  // each other row of the dependency in turn, from the last made.
  std::vector<std::vector<int>> trials{dependent};
  if (dependent.size() == 1)
    for (auto it = in_order.rbegin(); it != in_order.rend(); ++it)
      if (*it != dependent[0] && *it < static_cast<int>(row_flags.size()) && !row_flags[*it])
        trials.push_back({*it});
  for (const std::vector<int>& rows : trials) {
    const bool met = mark_redundant_rows(rows) && meets_kept_rows();
    // Another row given up in place of the dependent one stands only where
    // the rows that one leaves meet at a tangency: its own miss there is
    // no measure of the values.  Where they cross, the miss of the row
    // made last is the test, and what it does not meet is a conflict, be
    // another row ever so near: the one given up is the one the order
    // picks, whichever value is the further off.
    // Where the iteration without the row made last stalls (a start from
    // which it crawls away from the solution) and another row given up
    // reaches a place that meets every row, the row made last among them
    // too, the rows agree: the one made last is the repeat.  The other
    // row's miss only stands for the miss of the row made last, and a
    // smaller one (0.8 of it for a point at three distances): it must be
    // well within the tolerance, so that a value off by a little more
    // than the tolerance stays a conflict.
    if (met && &rows != &trials.front() && all_satisfied(kStandInFactor)) {
      // The generic position tells how many rows are said twice, not
      // always which: where the values bring the geometry to a special
      // place (a line through two fixed points level with a fixed side,
      // a circle touching both), the rows depend otherwise there.  Where
      // the order, read at the place met, finds the row given up the one
      // said twice, it is the repeat itself (the edge that places the
      // circle along is none, though made last).
      if (dependent_rows(in_order) == rows) return true;
      for (constraint_entry& c : constraints) {
        if (!c.term || c.term->first_row < 0) continue;
        for (int i = 0; i < c.term->row_count; ++i) {
          const int row = c.term->first_row + i;
          if (std::find(dependent.begin(), dependent.end(), row) != dependent.end()) c.repeat_kept = true;
        }
        c.stands_in = c.redundant_rows != 0;
      }
      return true;
    }
    if (met && &rows != &trials.front() && !rows_touch(in_order, dependent)) continue;
    if (met) return true;
  }
  for (constraint_entry& c : constraints) c.redundant_rows = 0;
  return false;
}

namespace {

// Whether another radius dimension says a value for the circle or for a
// circle its equal radii make one with it: the radius is then said by that
// value too.  A radius the chain's relations give (a tangency, a
// concentric) is no value said: one value against them is given up alone.
// An ellipse's major and minor radius are two values, neither the other
// said again.
bool radius_said_again_on_chain(const r_node* radius) {
  return any_on_equal_radius_chain(radius->circle(), [&](const geometry_node* c) {
    if (c->radius_links)
      for (node_link* k = c->radius_links->first_link(); k; k = c->radius_links->next_link(k)) {
        r_node* other = k->constraint->as_r_node();
        if (!other || other == radius || other->is_radius_link() || other->d_type() != radius->d_type()) continue;
        if (const dimension_record* r = other->record(); r && r->app) return true;
      }
    return false;
  });
}

// How firmly a constraint's rows are held when a conflict must give some
// up, firmest 0.  A construction's own constraints (no application
// dimension) are never given up: the application could not be told.  A
// value (a distance, an angle, a radius) may be given up; a relation
// without one (a coincidence, a tangency, a concentric) is ranked 1 here,
// which tells the values the relations settle (find_relation_given_radii)
// and leaves the relations out of the search for a choice that gives up
// fewer (conflict_choices: the values alone are moved last there), while
// the order that finds the one given up ranks it with the values, in the
// order made (rows_firmest_first).  A radius where a block's
// copy of its circle is tied to it counts as that radius: in the copy's
// group the tie is the one row by which the value asked enters.  Radii
// said by two values that equal radii make one stay over-defined together
// with them: the values said twice are the conflict, and no one of them
// is it alone, unless the group's relations give the radius all the same
// (relation_given: find_relation_given_radii): then the values are
// values against those relations, weighed with them in the order made.
constexpr int kLooseRank = 2;  // a value that may be given up
int keep_rank(constraint_node* c, const std::vector<const constraint_node*>& relation_given) {
  constraint_node* given = stood_for(c);
  dimension_record* r = given->record();
  if (!r || !r->app) return 0;
  const int32_t type = given->d_type();
  if (given->as_d_node()) return type == KSL_DISTANCE || type == KSL_ANGLE ? kLooseRank : 1;
  r_node* radius = given->as_r_node();
  if (!radius || !radius->circle() || !radius_said_again_on_chain(radius)) return kLooseRank;
  return std::find(relation_given.begin(), relation_given.end(), c) != relation_given.end() ? kLooseRank : 1;
}

// Whether the constraint is a relation of the application without a number
// (a tangency, a coincidence, a concentric, a parallel, equal radii): given
// up as a value is where it is the one made last of a conflict.
bool relation_without_value(constraint_node* c) {
  constraint_node* given = stood_for(c);
  const dimension_record* r = given->record();
  if (!r || !r->app || !given->as_d_node()) return false;
  const int32_t type = given->d_type();
  return type != KSL_DISTANCE && type != KSL_ANGLE;
}

// A radius value said again on its equal-radius chain (ranked 1 by
// keep_rank) whose rows the group's relations settle without any value.
bool said_again_radius(constraint_node* c) {
  constraint_node* given = stood_for(c);
  const dimension_record* r = given->record();
  const r_node* radius = given->as_r_node();
  return r && r->app && radius && radius->circle() && radius_said_again_on_chain(radius);
}

}  // namespace

void numeric_system::find_relation_given_radii() {
  // Values said on one chain contradict with nothing to tell which goes
  // only where nothing else gives the chain's radius.  Where the group's
  // relations (a tangency to placed geometry, equal radii to a placed
  // circle) settle it already, each value is only a value against them:
  // the ones that disagree are given up, those that agree are repeats.
  relation_given_radii.clear();
  std::vector<int> firm;
  std::vector<const constraint_entry*> candidates, earlier_values;
  for (const constraint_entry& c : constraints) {
    if (!c.term || c.term->first_row < 0) continue;
    if (said_again_radius(c.node)) {
      candidates.push_back(&c);
      continue;
    }
    if (keep_rank(c.node, relation_given_radii) == kLooseRank) {
      earlier_values.push_back(&c);
      continue;
    }
    for (int i = 0; i < c.term->row_count; ++i) firm.push_back(c.term->first_row + i);
  }
  if (candidates.empty()) return;
  build_jacobian();
  // The relations may say the radius more than once (two tangencies that
  // both give it): a value is given by them where all its rows are
  // dependent on top of theirs.  A value made before the radius value
  // (a distance that, with a tangency, sets the radius) is held before
  // it, and gives the radius with the relations.
  for (const constraint_entry* c : candidates) {
    std::vector<int> rows = firm;
    for (const constraint_entry* v : earlier_values)
      if (made_serial(v->node) < made_serial(c->node))
        for (int i = 0; i < v->term->row_count; ++i) rows.push_back(v->term->first_row + i);
    const size_t held_dependent = dependent_rows_of(jacobian, rows).size();
    for (int i = 0; i < c->term->row_count; ++i) rows.push_back(c->term->first_row + i);
    const size_t own = static_cast<size_t>(c->term->row_count);
    if (dependent_rows_of(jacobian, rows).size() == held_dependent + own)
      relation_given_radii.push_back(c->node);
  }
}

bool numeric_system::later_relation_held(const std::vector<int>& dependent, bool* repeat_only) {
  *repeat_only = false;
  auto found_dependent = [&](const constraint_entry& c) {
    for (int i = 0; i < c.term->row_count; ++i)
      if (std::find(dependent.begin(), dependent.end(), c.term->first_row + i) != dependent.end()) return true;
    return false;
  };
  bool relation = false;
  uint64_t earliest = 0;
  // A radius value found dependent, with its circle and when it was made:
  // an equal radius made after it that brings the circle into a class whose
  // radius the rest settles is, held by the shared column, the one the
  // order cannot reach, though it is the one made last of the chain (a free
  // circle given a radius, then made equal to a circle that what it touches
  // sizes).  Set apart it has a row, and the order finds it the repeat.
  // Only where such values are all that was found dependent: set apart,
  // every relation of the group has rows of its own, and a group with
  // more said again (a slot whose radii its width gives, drawn small far
  // out) is weighed as it was.
  std::vector<std::pair<geometry_node*, uint64_t>> values;
  size_t value_rows = 0;
  bool said_twice = false;
  // A distance or an angle found dependent, the earliest made: a relation
  // held by the shares and made after it (a concentric bringing a point at
  // a distance onto a centre that a tangency places) is the one made last,
  // though the order never reads its rows.  Not where values said twice
  // were found dependent as well: those are weighed as they were, and so
  // are radius values (above).
  bool loose_value = false, later_than_value = false;
  uint64_t earliest_value = 0;
  for (const constraint_entry& c : constraints) {
    if (!c.term || c.term->first_row < 0 || !found_dependent(c)) continue;
    const uint64_t made = made_serial(c.node);
    if (relation_without_value(c.node)) {
      if (!relation || made < earliest) earliest = made;
      relation = true;
      continue;
    }
    if (stood_for(c.node)->as_d_node() && keep_rank(c.node, relation_given_radii) == kLooseRank &&
        (!loose_value || made < earliest_value)) {
      earliest_value = made;
      loose_value = true;
    }
    // Values said twice on a chain that nothing else settles are the
    // conflict together where they disagree (keep_rank): no equal radius
    // ends that.  Where they agree, an equal radius made after them that
    // joins their circles is only said again, and set apart it is found
    // so; the values stay firm (repeat_only).  A block's tie standing for
    // a value holds a copy, whose radius the equal radius does not reach.
    const dimension_record* r = c.node->record();
    r_node* radius = c.node->as_r_node();
    if (radius && !radius->is_radius_link() && radius->circle() && r && r->app && radius->d_type() == KSL_RADIUS) {
      const bool loose = keep_rank(c.node, relation_given_radii) == kLooseRank;
      said_twice |= !loose;
      values.emplace_back(radius->circle(), made);
      value_rows += static_cast<size_t>(c.term->row_count);
    }
  }
  if (value_rows != dependent.size()) values.clear();
  if (relation) said_twice = false;
  loose_value = loose_value && !said_twice;
  if (!relation && values.empty() && !loose_value) return false;
  for (const constraint_entry& c : constraints) {
    d_node* d = c.node->as_d_node();
    if (c.term || !d || c.duplicate || !relation_without_value(c.node) || !held_by_shares(d)) continue;
    const uint64_t made = made_serial(c.node);
    if (relation && made > earliest) return true;
    later_than_value |= loose_value && made > earliest_value;
    if (d->d_type() != KSL_EQUAL_RADIUS) continue;
    for (const auto& [circle, value_made] : values)
      if (made > value_made && radius_shared(d->first_end(), circle)) {
        *repeat_only = said_twice;
        return true;
      }
  }
  return later_than_value;
}

std::vector<int> numeric_system::rows_firmest_first(bool made_order) const {
  // The values and the relations without a number go in the order the
  // application made them (a substitute in its replaced dimension's
  // place): of a conflict, the one made last is found dependent and given
  // up, be it a value or a relation, whichever order the group gathered
  // them in.  A radius said twice on a chain, which no relation settles,
  // is held before them: its conflict is the values' own, and they stay
  // over-defined together (conflict_is_separable).  In made order every
  // constraint of the application goes so, after the construction's own.
  struct ranked_row {
    int rank;
    uint64_t made;
    int row;
    bool operator<(const ranked_row& o) const {
      if (rank != o.rank) return rank < o.rank;
      return made != o.made ? made < o.made : row < o.row;
    }
  };
  std::vector<ranked_row> ranked;
  for (const constraint_entry& c : constraints) {
    if (!c.term || c.term->first_row < 0) continue;
    const int kept = relation_without_value(c.node) ? kLooseRank : keep_rank(c.node, relation_given_radii);
    const int rank = made_order ? std::min(kept, 1) : kept;
    const uint64_t order = rank == (made_order ? 1 : kLooseRank) ? made_serial(c.node) : 0;
    for (int i = 0; i < c.term->row_count; ++i)
      ranked.push_back({rank, order, c.term->first_row + i});
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<int> rows;
  for (const ranked_row& r : ranked) rows.push_back(r.row);
  return rows;
}

bool numeric_system::conflict_is_separable(const std::vector<int>& dependent) {
  // Giving up a conflict is worth it only where it places geometry of the
  // drawing: a group of construction geometry alone between fixed
  // geometry places nothing the application sees, and a conflict there
  // stays the group's failure.
  bool drawn = false;
  for (const auto& e : entries) drawn |= e->record->internal == 0 && e->record->type != kNoGeometry;
  if (!drawn || dependent.empty() || !mark_redundant_rows(dependent)) return false;
  probing_conflict = true;
  const bool met = meets_kept_rows();
  probing_conflict = false;
  bool reported = met;
  if (met) {
    // The rows given up that the solution meets all the same are only
    // redundant; the others are the conflict.  A value (a distance, an
    // angle, a radius a copy is tied to) is given up as one, and so is a
    // relation without a number: the rows firmest first find a relation
    // dependent only where relations contradict among themselves, and the
    // one made last is then given up.  A radius said twice on its chain is
    // no such relation: two values with nothing to tell which stay
    // unsolved together.  A tie that reads a radius as drawn where a dimension
    // gives it (the dimension not yet solved) holds no value the
    // application asked: a conflict against it is none to tell.
    residual_norm();
    for (constraint_entry& c : constraints) {
      if (!c.redundant_rows || c.term->is_satisfied(residual.data(), kDecidingFactor)) continue;
      c.conflict_rows = c.redundant_rows;
      reported &= keep_rank(c.node, relation_given_radii) == kLooseRank || relation_without_value(c.node);
    }
    for (const constraint_entry& c : constraints) reported &= !c.term || !ties_drawn_radius(c.node);
  }
  if (!reported)
    for (constraint_entry& c : constraints) c.redundant_rows = c.conflict_rows = 0;
  return reported;
}

std::vector<std::vector<int>> numeric_system::conflict_choices(const std::vector<double>& generic,
                                                                const std::vector<int>& firmest,
                                                                const std::vector<int>& first) const {
  std::vector<char> loose_row(static_cast<size_t>(row_count), 0);
  for (const constraint_entry& c : constraints)
    if (c.term && c.term->first_row >= 0 && keep_rank(c.node, relation_given_radii) == kLooseRank)
      for (int i = 0; i < c.term->row_count; ++i)
        loose_row[static_cast<size_t>(c.term->first_row + i)] = 1;
  // The rows of values between two geometries, the later first.
  std::vector<int> loose;
  for (auto it = firmest.rbegin(); it != firmest.rend(); ++it)
    if (loose_row[static_cast<size_t>(*it)]) loose.push_back(*it);
  std::vector<std::vector<int>> choices;
  std::vector<std::vector<int>> seen{first};
  std::sort(seen[0].begin(), seen[0].end());
  // Each such row taken last of all, alone and after each other one: the
  // rank test at the generic position cannot tell which of two values that
  // coincide in the drawing (two directions that another group makes one)
  // is the redundant one, so the row before the last varies too.
  int orders = 0;
  for (int last : loose) {
    for (int before = -1; before < static_cast<int>(loose.size()); ++before) {
      if (choices.size() >= kConflictChoices || orders >= kConflictOrders) return choices;
      const int second = before < 0 ? -1 : loose[static_cast<size_t>(before)];
      if (second == last) continue;
      std::vector<int> order;
      for (int row : firmest)
        if (row != last && row != second) order.push_back(row);
      if (second >= 0) order.push_back(second);
      order.push_back(last);
      ++orders;
      std::vector<int> dependent = dependent_rows_of(generic, order);
      std::sort(dependent.begin(), dependent.end());
      if (!std::binary_search(dependent.begin(), dependent.end(), last)) continue;
      if (std::find(seen.begin(), seen.end(), dependent) != seen.end()) continue;
      seen.push_back(dependent);
      choices.push_back(std::move(dependent));
    }
  }
  return choices;
}

std::vector<std::pair<size_t, std::vector<int>>> numeric_system::made_last_choices(
    const std::vector<double>& generic, const std::vector<int>& firmest, const std::vector<int>& first) const {
  std::vector<size_t> candidates;
  for (size_t i = 0; i < constraints.size(); ++i) {
    const constraint_entry& c = constraints[i];
    if (c.term && c.term->first_row >= 0 &&
        (keep_rank(c.node, relation_given_radii) == kLooseRank || relation_without_value(c.node)))
      candidates.push_back(i);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [&](size_t x, size_t y) {
    return made_serial(constraints[x].node) > made_serial(constraints[y].node);
  });
  std::vector<int> seen = first;
  std::sort(seen.begin(), seen.end());
  std::vector<std::pair<size_t, std::vector<int>>> choices;
  for (size_t i : candidates) {
    if (choices.size() >= kConflictChoices) break;
    const constraint_entry& c = constraints[i];
    const int from = c.term->first_row, to = from + c.term->row_count;
    std::vector<int> dependent = made_last_rows(generic, firmest, i);
    bool own = false;
    for (int row = from; row < to; ++row) own |= std::binary_search(dependent.begin(), dependent.end(), row);
    if (!own || dependent == seen) continue;
    choices.emplace_back(i, std::move(dependent));
  }
  return choices;
}

std::vector<int> numeric_system::made_last_rows(const std::vector<double>& generic, const std::vector<int>& firmest,
                                                size_t index) const {
  const constraint_entry& c = constraints[index];
  const int from = c.term->first_row, to = from + c.term->row_count;
  std::vector<int> order;
  for (int row : firmest)
    if (row < from || row >= to) order.push_back(row);
  for (int row = from; row < to; ++row) order.push_back(row);
  std::vector<int> dependent = dependent_rows_of(generic, order);
  std::sort(dependent.begin(), dependent.end());
  return dependent;
}

bool numeric_system::separate_conflict(const std::vector<double>& generic,
                                       const std::vector<int>& firmest,
                                       const std::vector<int>& first,
                                       const std::function<void()>& unfreeze) {
  auto conflicts = [&] {
    int count = 0;
    for (const constraint_entry& c : constraints) count += c.conflict_rows != 0;
    return count;
  };
  // A choice that gives up one constraint settles which one; the repeats
  // among the rest are another matter.  A choice found by taking a value
  // last after another (conflict_choices) marks that other one redundant
  // where the rest say it again, though a relation made after it says the
  // same: the value given up against a circle that two lines size, the
  // radius said on the other circle of the equal radius is no repeat where
  // a tangency to the second line was made after it.  So the rows are read
  // again with the one given up taken last of all: what the rest, in their
  // order, find dependent is the repeat, the one made last.
  auto repeats_in_order = [&](const std::vector<int>& chosen) {
    if (conflicts() != 1) return true;
    size_t index = 0;
    while (!constraints[index].conflict_rows) ++index;
    const constraint_entry& given = constraints[index];
    const int from = given.term->first_row, to = from + given.term->row_count;
    std::vector<int> rows = made_last_rows(generic, firmest, index), sorted = chosen, rest, repeats;
    std::sort(sorted.begin(), sorted.end());
    for (int row : firmest)
      if (row < from || row >= to) rest.push_back(row);
    for (int row : rows)
      if (row < from || row >= to) repeats.push_back(row);
    // A single row of a constraint of more rows is no repeat: the rest
    // leave what its other rows hold free (see redundancy_is_consistent).
    if (repeats.size() == 1) {
      const int whole = whole_repeat_row(generic, rest, repeats[0]);
      std::replace(rows.begin(), rows.end(), repeats[0], whole);
      std::sort(rows.begin(), rows.end());
    }
    if (rows == sorted) return true;
    unfreeze();
    if (conflict_is_separable(rows) && conflicts() == 1 && constraints[index].conflict_rows) return true;
    unfreeze();
    return conflict_is_separable(chosen);
  };
  unfreeze();
  int best = -1, fewest = 0;
  if (conflict_is_separable(first)) {
    best = 0;
    fewest = conflicts();
  }
  // The first choice gives up one constraint (its marks stand), or the
  // group is too large for the search.
  if (best == 0 && fewest <= 1) return repeats_in_order(first);
  if (row_count > kConflictSearchRows) return best == 0;
  // Giving up the rows found dependent ends nothing: what the rank test
  // at the generic position finds dependent need not be what contradicts
  // where the geometry is (an ellipse's major made last against a minor
  // and a tangency that a level axis makes contradict).  The constraints
  // are tried from the one made last, relations too: the first whose
  // giving up alone ends the conflict is given up.  A choice that gives
  // up several is no such conflict, and keeps to the search below (values
  // said twice on an equal-radius chain are given up together, not the
  // relation they contradict).
  if (best < 0)
    for (const auto& [index, rows] : made_last_choices(generic, firmest, first)) {
      unfreeze();
      if (conflict_is_separable(rows) && conflicts() == 1 && constraints[index].conflict_rows)
        return repeats_in_order(rows);
    }
  // It gives up more than one constraint, or none: the others are tried,
  // and the one that gives up the fewest is taken.
  std::vector<std::vector<int>> choices{first};
  for (std::vector<int>& other : conflict_choices(generic, firmest, first))
    choices.push_back(std::move(other));
  for (size_t i = 1; i < choices.size() && (best < 0 || fewest > 1); ++i) {
    unfreeze();
    if (!conflict_is_separable(choices[i])) continue;
    const int count = conflicts();
    if (best < 0 || count < fewest) {
      best = static_cast<int>(i);
      fewest = count;
    }
  }
  if (best < 0) return false;
  unfreeze();
  const std::vector<int>& chosen = choices[static_cast<size_t>(best)];
  return conflict_is_separable(chosen) && repeats_in_order(chosen);
}

void numeric_system::mark_redundant(bool final) {
  // A radius tie tells its state to the radius dimension it stands for,
  // which the application reads.
  for (constraint_entry& c : constraints) {
    int32_t code = 0;
    if (c.conflict_rows)
      code = kStateNotConsistent;
    else if ((c.redundant_rows && !c.stands_in) || c.repeat_kept || (final && c.duplicate))
      code = kStateNumericOver;
    else
      continue;
    c.node->set_state(code);
    if (constraint_node* given = stood_for(c.node); given != c.node) given->set_state(code);
  }
}

int numeric_system::newton() {
  iterations = 0;
  if (row_count == 0) {
    for (list_element* t = terms.first(); t; t = terms.after(t))
      static_cast<residual_term*>(t)->commit();
    return 1;
  }
  const int n = order;
  numeric_allocation_point();
  std::vector<double> x(static_cast<size_t>(n));
  std::vector<double> compact;
  std::vector<double> kept_residual;
  std::vector<int> kept = kept_rows();
  given_up = given_up_rows();
  double norm = residual_norm();
  const double met_within = probing ? kDecidingFactor : kPlacingFactor;
  int search = 40;
  int result = -1;
  for (int it = 0; result < 0; ++it) {
    if (it >= kIterationLimit || poll_abort(false)) {
      result = all_satisfied(met_within) ? 1 : 0;
      break;
    }
    iterations = it + 1;
    if (all_satisfied(1.0)) {
      result = 1;
      break;
    }
    bool changed = false;
    for (list_element* t = terms.first(); t; t = terms.after(t))
      changed |= static_cast<residual_term*>(t)->reselect_members() != 0;
    if (changed) norm = residual_norm();

    build_jacobian();
    const double* j = jacobian.data();
    const double* r = residual.data();
    int rows = row_count;
    if (!kept.empty()) {
      // Redundant rows are left out of the step; the tests above still
      // ask every row.
      rows = static_cast<int>(kept.size());
      compact.assign(static_cast<size_t>(rows) * unknown_count, 0.0);
      kept_residual.assign(static_cast<size_t>(rows), 0.0);
      for (int k = 0; k < rows; ++k) {
        const size_t from = static_cast<size_t>(kept[k]);
        for (int c = 0; c < unknown_count; ++c)
          compact[static_cast<size_t>(k) * unknown_count + c] = jacobian[from * n + c];
        kept_residual[k] = residual[from];
      }
      j = compact.data();
      r = kept_residual.data();
    } else if (unknown_count != n) {
      // More rows than unknowns: the solver wants the rows packed.
      compact.assign(static_cast<size_t>(row_count) * unknown_count, 0.0);
      for (int r = 0; r < row_count; ++r)
        for (int c = 0; c < unknown_count; ++c)
          compact[static_cast<size_t>(r) * unknown_count + c] = jacobian[static_cast<size_t>(r) * n + c];
      j = compact.data();
    }
    std::fill(x.begin(), x.end(), 0.0);
    if (!dense_solve(rows, unknown_count, j, r, x.data())) {
      if (it == 0) {
        // A singular start: move to a generic position and go on.
        generic_position(10.0);
        setup_partials_after_move();
        norm = residual_norm();
        continue;
      }
      result = all_satisfied(met_within) ? 1 : 0;
      break;
    }

    // Step limits of every unknown, then radii kept positive and the
    // terms' own restrictions.
    double s = 1.1;
    for (int k = 0; k < unknown_count; ++k)
      if (std::fabs(x[k]) > limits[k]) s = std::fmin(s, limits[k] / std::fabs(x[k]));
    if (s < 1.0)
      for (double& v : x) v *= s;
    double a = 2.0;
    for (auto& e : entries) {
      const geometry_record& g = *e->record;
      if (g.type == KSL_CIRCLE && !e->frozen[2] && e->column[2] >= 0) {
        a = radius_fraction(g_circle_radius(g), x[e->column[2]], a);
      } else if (g.type == KSL_ELLIPSE) {
        if (!e->frozen[3] && e->column[3] >= 0)
          a = radius_fraction(g_ellipse_major_radius(g), x[e->column[3]], a);
        if (!e->frozen[4] && e->column[4] >= 0)
          a = radius_fraction(g_ellipse_minor_radius(g), x[e->column[4]], a);
      }
    }
    for (list_element* t = terms.first(); t; t = terms.after(t))
      a = std::fmin(a, static_cast<residual_term*>(t)->step_fraction(x.data()));
    if (a < res_linear()) {
      freeze_small_radii();
      continue;
    }
    if (a < 1.0)
      for (double& v : x) v *= a;

    // Line search: x + s, x + s/2, x + s/4, ... until the norm drops.
    if (it >= 5) search = 3;
    apply_step(x.data());
    double f = residual_norm();
    int trials = 1;
    // A step to a non-finite residual counts as one that did not descend.
    while (!(f <= norm)) {
      if (trials >= search) {
        // A row said again a little off the rest (within the solver's
        // tolerance, beyond the iteration's own) leaves a residual floor
        // no step lowers: stalled there, the iteration has converged as
        // far as the solver tells, as at the iteration limit.
        result = all_satisfied(met_within) ? 1 : 0;
        break;
      }
      for (double& v : x) v *= -0.5;
      apply_step(x.data());
      for (double& v : x) v = -v;
      f = residual_norm();
      ++trials;
    }
    if (result == 0) break;
    norm = freeze_small_radii() ? residual_norm() : f;
  }

  given_up.clear();
  if (result == 1) {
    if (!probing)
      for (list_element* t = terms.first(); t; t = terms.after(t))
        static_cast<residual_term*>(t)->commit();
  } else {
    restore_positions();
  }
  return result;
}

void numeric_system::setup_partials_after_move() {
  impose_shares();
  // Set members moved with their sets: their curves' centres move too.
  for (auto* list : {&entries, &members}) {
    for (auto& e : *list) {
      if (e->node && list == &entries) e->node->take_constraint_value();
      partials& b = *e->block;
      if (e->record->type == KSL_ELLIPSE)
        g_ellipse_center(&b.centre, *e->record);
      else if (e->record->type == KSL_PARAMETRIC)
        b.centre = parametric_centre(*e->record);
      else if (e->record->type == KSL_SET)
        b.centre = set_centre(*e);
    }
  }
}

namespace {

void save_positions(std::vector<std::unique_ptr<numeric_entry>>& entries) {
  for (auto& e : entries) e->saved = current_config(*e->record);
}

}  // namespace

void numeric_system::abandon() {
  restore_positions();
  delete_terms();
  detach_entries();
  rank_test = 0;
  outcome = kNumericFailed;
  numeric_out_of_memory();
}

int numeric_system::solve(double* condition, int allow_rank_handling) {
  try {
    return solve_group(condition, allow_rank_handling);
  } catch (const std::bad_alloc&) {
    abandon();
    return kNumericFailed;
  }
}

int numeric_system::solve_group(double* condition, int allow_rank_handling) {
  outcome = kNumericFailed;
  relation_given_radii.clear();
  if (!collect() || refused()) return outcome;
  if (poll_abort(false)) return outcome;
  attach_entries();
  rank_test = 1;
  save_positions(entries);
  compute_scales();
  order_entries();
  generic_position(1.0);

  auto set_up = [&] {
    setup_entries();
    share_unknowns();
    if (!first_pass) find_duplicates();
    ground(false);
    row_count = 0;
    build_terms();
    assign_columns();
  };
  set_up();
  auto rank_of_rows = [&](double* estimate) {
    build_jacobian();
    numeric_allocation_point();
    row_flags.assign(static_cast<size_t>(order), 0);
    return rank_select(jacobian.data(), row_count, unknown_count, row_flags.data(), estimate);
  };

  if (unknown_count == 0) {
    outcome = kNumericFailed;
  } else if (row_count == 0) {
    outcome = kNumericWellDefined;
  } else if (allow_rank_handling || unknown_count >= row_count) {
    double estimate = 0.0;
    const int rank = rank_of_rows(&estimate);
    if (rank == row_count) {
      outcome = kNumericWellDefined;
      if (condition) *condition = estimate;
    } else {
      // The rows a conflict would give up are read here, at the generic
      // position, before the trials move the geometry or freeze a radius.
      // The Jacobian there is kept for the other choices, read only when
      // the first gives up more than one constraint.  A group that leaves
      // some of its geometry free (rank below the unknowns) is searched as
      // well: a plate whose holes conflict in x while its sides' turn is
      // held in another group is over-defined in x all the same.
      std::vector<int> conflict, firmest;
      std::vector<double> generic;
      std::vector<std::vector<int>> frozen;
      const bool weighs = !first_pass && allow_rank_handling;
      auto read_conflict = [&] {
        find_relation_given_radii();
        firmest = rows_firmest_first(false);
        conflict = dependent_rows(firmest);
        generic = jacobian;
        frozen.clear();
        for (auto& e : entries) frozen.emplace_back(e->frozen, e->frozen + kMaxFreedoms);
      };
      auto unfreeze = [&] {
        for (size_t i = 0; i < frozen.size(); ++i)
          std::copy(frozen[i].begin(), frozen[i].end(), entries[i]->frozen);
      };
      // Set up again from the same generic position, relations apart or
      // shared.
      auto set_up_again = [&](int apart) {
        restore_positions();
        delete_terms();
        for (constraint_entry& c : constraints) {
          c.redundant_rows = c.conflict_rows = 0;
          c.repeat_kept = c.stands_in = false;
        }
        relations_apart = apart;
        generic_position(1.0);
        set_up();
        rank_of_rows(&estimate);
        read_conflict();
      };
      if (weighs) read_conflict();
      // Relations that contradict, one of them held by shared columns and
      // made after the one found dependent: every relation is given rows of
      // its own, so that the order finds the one made last.  Where that
      // settles nothing the group is weighed with its columns shared.
      // Values said twice that agree, joined by an equal radius made after
      // them, are settled only as repeats: disagreeing, they are the
      // conflict together, as with the columns shared.
      bool settled = false, repeat_only = false;
      if (weighs && later_relation_held(conflict, &repeat_only)) {
        set_up_again(1);
        settled = redundancy_is_consistent() ||
                  (!repeat_only && !conflict.empty() && separate_conflict(generic, firmest, conflict, unfreeze));
        if (!settled) set_up_again(0);
      }
      bool some_independent = false;
      for (int i = 0; i < row_count; ++i) some_independent |= row_flags[i] != 0;
      if (settled || (weighs && redundancy_is_consistent()))
        outcome = kNumericWellDefined;
      else if (!conflict.empty() && separate_conflict(generic, firmest, conflict, unfreeze))
        outcome = kNumericWellDefined;
      else if (some_independent && weighs)
        outcome = resolve_deficiency() ? kNumericDeficiencyResolved : kNumericFailed;
    }
  }

  restore_positions();
  delete_terms();
  detach_entries();
  rank_test = 0;
  return outcome;
}

// Follows the boundary when all of it has moved: the combined motion is
// applied to the group.
void numeric_system::follow_boundary() {
  if (boundary.empty()) return;
  for (auto& b : boundary) {
    const transform_record* t = current_transform(*b->record);
    if (!t || t->is_identity()) return;
  }
  transform_record combined = *current_transform(*boundary[0]->record);
  for (size_t i = 1; i < boundary.size(); ++i) {
    transform_record next;
    next.set_halfway(combined, *current_transform(*boundary[i]->record));
    combined = next;
  }
  for (auto& e : entries) {
    if (e->record->type == kNoGeometry) continue;
    if (e->node)
      e->node->copy_geometry_to(combined);
    else
      g_apply_transform(combined, *e->record);
  }
  moved = 1;
}

// A lone curve with fewer rows than freedoms keeps first its rotation
// (unless an angle holds it), then its minor radius, then its major radius
// (unless a radius constraint of that kind holds them).  Answers whether
// it froze anything.
bool numeric_system::ground_curve() {
  if (entries.size() != 1 || !entries[0]->node) return false;
  numeric_entry& e = *entries[0];
  const int32_t type = e.record->type;
  if (type != KSL_ELLIPSE && type != KSL_PARAMETRIC) return false;
  int freedoms = g_freedoms(type);
  for (int k = 0; k < freedoms; ++k)
    if (e.frozen[k]) return false;
  int rows = 0;
  bool angle = false, major = false, minor = false;
  for (auto& c : constraints) {
    if (r_node* r = c.node->as_r_node()) {
      ++rows;
      major |= r->d_type() == KSL_MAJOR_RADIUS;
      minor |= r->d_type() == KSL_MINOR_RADIUS;
    } else if (d_node* d = c.node->as_d_node()) {
      if (d->is_angular()) {
        ++rows;
        angle = true;
      } else {
        rows += d->equation_count;
      }
    }
  }
  bool grounded = false;
  auto freeze = [&](int slot) {
    if (rows >= freedoms) return;
    e.frozen[slot] = 1;
    --freedoms;
    grounded = true;
  };
  if (!angle) freeze(2);
  if (type == KSL_ELLIPSE && !minor) freeze(4);
  if (type == KSL_ELLIPSE && !major) freeze(3);
  return grounded;
}

int numeric_system::iterate(int allow_rank_handling, int spare) {
  (void)spare;
  try {
    return iterate_group(allow_rank_handling);
  } catch (const std::bad_alloc&) {
    abandon();
    return kNumericFailed;
  }
}

int numeric_system::iterate_from_real_start() {
  std::vector<transform_record> start;
  for (auto& e : entries) start.push_back(current_config(*e->record));
  auto place_at = [&](const std::vector<transform_record>& at) {
    for (size_t i = 0; i < entries.size(); ++i) {
      numeric_entry& e = *entries[i];
      if (e.node) {
        e.node->restore_position();
        if (!at[i].is_identity()) e.node->copy_geometry_to(at[i]);
      } else {
        current_config(*e.record) = at[i];
      }
    }
  };
  place_at(std::vector<transform_record>(entries.size()));
  const int first = iterate(0, 0);
  if (first == kNumericFailed) {
    place_at(start);
    return first;
  }
  // Moved off the solution, a freedom the constraints leave stays moved,
  // as from the generic start; each geometry moves by a motion of its own.
  // Only an iteration that ends somewhere tells whether the motion was
  // taken back.  One that finds nothing from there tells nothing: a group
  // that turns about a single fixed point with one of its rows dependent
  // stops on its singular Jacobian, and read as the first solution it
  // would be reported well defined.  It stays failed, as from the generic
  // start, and the group is judged free.
  // The generic motion turns about the model's origin; it is carried back
  // to turn about the group's own centre.  Turned about the origin, a group
  // drawn far from it and small is carried off by more than its own size:
  // the iteration finds nothing from there and the group, well defined,
  // would be judged free for where it happens to be drawn.
  double index = 0.1;
  for (auto& e : entries) {
    if (!e->node || !e->node->move_by(index, 1.0, 0)) continue;
    transform_record turn;
    generic_transform(index, 1.0, &turn, nullptr, nullptr);
    vec carried = reference;
    turn.apply_to_point(carried);
    transform_record back;
    back.translate({reference.x - carried.x, reference.y - carried.y});
    e->node->copy_geometry_to(back);
    index += 0.1;
  }
  const int again = iterate(0, 0);
  if (again == kNumericFailed) place_at(start);
  return again;
}

int numeric_system::iterate_group(int allow_rank_handling) {
  (void)allow_rank_handling;
  if (entries.empty()) return 0;
  attach_entries();
  save_positions(entries);
  rank_test = 0;
  int result = kNumericFailed;
  // A second attempt without the grounding only for a lone curve that the
  // first attempt grounded.
  for (int attempt = 0; attempt < 2; ++attempt) {
    moved = 0;
    follow_boundary();
    setup_entries();
    share_unknowns();
    if (!first_pass) find_duplicates();
    ground(true);
    const bool grounded = attempt == 0 && ground_curve();
    row_count = 0;
    build_terms();
    assign_columns();
    result = newton();
    delete_terms();
    if (result != kNumericFailed || !grounded) break;
  }
  detach_entries();
  return result;
}

}  // namespace ksl
