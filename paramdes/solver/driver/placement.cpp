// The second half of an evaluation: anchors for given geometry, the
// preparation and perturbation of the solved nodes, the placement passes in
// the generic-position and the real configuration, the settling of
// under-defined geometry, the report, the undo and the failure path.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "paramdes/solver/analysis/anchors.h"
#include "paramdes/solver/analysis/visitors.h"
#include "paramdes/solver/driver/evaluation_chain.h"
#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/extent_box.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/numeric/partial_kernels.h"

namespace ksl {

namespace {

// Fetching ahead of a walk over a list's copied order.  The walks fetch
// the first two lines of the node some places ahead; an operation that
// reads further into a node, or through its pointers into other blocks,
// waits on each of them in turn on a drawing larger than the cache.  A
// lookout, asked at each node of such a walk, fetches those too: the
// element `d` places ahead is handed to a fetch stage, the nearer stages
// following pointers that the farther ones fetched.  The order is read
// only while the list is unchanged since the lookout was made, and a fetch
// only reads; what the walk does is not changed.
template <typename E, typename L>
class lookout {
 public:
  explicit lookout(L& list) : list_(list), order_(list.order.of(list)), stamp_(list.changes()) {}
  // The element d places after the present one, or null.
  E* ahead(size_t d) const {
    if (list_.changes() != stamp_ || at_ + d >= order_.size()) return nullptr;
    return static_cast<E*>(order_[at_ + d]);
  }
  void next() { ++at_; }

 private:
  L& list_;
  const std::vector<list_element*>& order_;
  uint64_t stamp_;
  size_t at_ = 0;
};

inline void fetch(const void* p) {
  if (p) __builtin_prefetch(p);
}

// The lines of a node past the two a walk fetches itself.
void fetch_node_lines(const geometry_node* n) {
  const char* p = reinterpret_cast<const char*>(n);
  for (size_t line = 128; line < sizeof(geometry_node); line += 64) fetch(p + line);
}

// Node walks whose operation reads the whole node (its motions, states and
// statuses lie past the first two lines): each_top_node and each_node,
// fetching the whole node some nodes ahead.
template <typename F>
void each_whole_top_node(node_list& list, F f) {
  lookout<geometry_node, node_list> look(list);
  each_top_node(list, [&](geometry_node* n) {
    if (geometry_node* a = look.ahead(list_order::kAhead)) fetch_node_lines(a);
    look.next();
    f(n);
  });
}

template <typename F>
void each_whole_node(node_list& list, F f) {
  each_whole_top_node(list, [&](geometry_node* n) {
    f(n);
    if (node_list* m = n->members()) each_node(*m, f);
  });
}

// each_placed_list with each_whole_node.
template <typename F>
void each_whole_placed_node(constraint_system& sys, F f) {
  for (node_list* l : {&sys.geometry_list, &sys.solved_list, &sys.coupled_list})
    each_whole_node(*l, f);
}

// A constraint walk whose operation reads each constraint's record, a
// block of its own: the record is fetched some constraints ahead.
template <typename F>
void each_constraint_and_record(constraint_list& list, F f) {
  lookout<constraint_node, constraint_list> look(list);
  each_constraint(list, [&](constraint_node* c) {
    if (constraint_node* a = look.ahead(list_order::kAhead / 2)) fetch(a->record_);
    look.next();
    f(c);
  });
}

template <typename F>
void each_d_node_and_record(constraint_list& list, F f) {
  each_constraint_and_record(list, [&](constraint_node* c) {
    if (d_node* d = c->as_d_node()) f(d);
  });
}

// One record per group of given geometry.
class anchor_record : public list_element {
 public:
  anchor_record(list_head* anchors, geometry_node* given, const anchor_pair& pair, int pass)
      : list_element(anchors, nullptr), given(given), pair(pair), pass(pass) {
    move_to_back();
  }
  geometry_node* given;
  anchor_pair pair;
  int pass;
};

void set_given_indices(constraint_system& sys, int count, geometry_node* given[]) {
  auto clear = [](geometry_node* n) { n->group_index = -1; };
  each_node(sys.solved_list, clear);
  each_node(sys.coupled_list, clear);
  each_node(sys.geometry_list, clear);
  for (int i = 0; i < count; ++i)
    if (given[i]) given[i]->group_index = i;
}

// Whether the given geometry may start a group: free, not yet reached, and
// (for a set member) in a free set not yet reached.
bool may_start_group(geometry_node* s, uint32_t bit) {
  if (!s || (s->mark & bit) || s->is_fixed()) return false;
  geometry_node* set = s->owning_set();
  return !set || (!set->is_fixed() && !(set->mark & bit));
}

void anchor_pass(constraint_system& sys, int count, geometry_node* given[], int pass) {
  mark_bit bit;
  if (!bit.take()) return;
  int group = 0;
  for (int i = 0; i < count; ++i) {
    geometry_node* s = given[i];
    if (!may_start_group(s, bit.bit())) continue;
    ++group;
    anchor_visitor v(pass, group, bit.bit());
    s->traverse(&v, nullptr, 0);
    s->visit_and_release(&v);
    for (int k = i; k < count && !anchor_complete(&v.pair); ++k)
      if (given[k] && given[k]->group_index == group) anchor_add(&v.pair, given[k]);
    new anchor_record(&sys.anchors, s, anchor_copy(&v.pair), pass);
  }
  // Every given geometry is unmarked and its group cleared again.
  for (int i = 0; i < count; ++i) {
    geometry_node* s = given[i];
    if (!s) continue;
    s->mark &= ~bit.bit();
    if (s->group_index < 0) continue;
    clear_index_visitor v(pass, bit.bit());
    s->traverse(&v, nullptr, 0);
    s->visit_and_release(&v);
  }
}

void restore(geometry_node* n) {
  n->restore_position();
  n->end_copy();
}

// Advances the perturbation step 1, 2, ... 10, 1, ...
void next_step(int* i) {
  if (++*i > 10) *i = 1;
}

void report_statuses(constraint_system& sys) {
  each_whole_placed_node(sys, [](geometry_node* n) { n->report_status(); });
  auto report = [](constraint_node* c) { c->report_changed_status(); };
  for (constraint_list* l : {&sys.dimension_list, &sys.radius_list, &sys.equation_list})
    each_constraint_and_record(*l, report);
}

void hand_back(constraint_system& sys) {
  each_d_node_and_record(sys.dimension_list, [](d_node* d) { d->update_application(); });
  each_whole_placed_node(sys, [](geometry_node* n) { n->apply_to_application(); });
  sys.set_configuration(0);
}

}  // namespace

bool build_anchors(constraint_system& sys, int count, geometry_node* given[]) {
  if (sys.mode == KSL_MINIMUM_MOVE_SOLVE || count <= 0 || !given) {
    set_given_indices(sys, 0, given);
    return true;
  }
  if (poll_abort(false)) return false;
  anchor_pass(sys, count, given, 1);
  if (poll_abort(false)) return false;
  anchor_pass(sys, count, given, 0);
  set_given_indices(sys, count, given);
  return true;
}

void apply_anchors(constraint_system& sys) {
  for (list_element* e = sys.anchors.first(); e; e = sys.anchors.after(e)) {
    auto* a = static_cast<anchor_record*>(e);
    transform_record t;
    anchor_apply(&a->pair, &t, a->pass);
    if (t.is_identity()) continue;
    free_transform_visitor v(t, a->pass);
    a->given->traverse(&v, nullptr, 0);
    a->given->visit_and_release(&v);
  }
}

bool before_placement(constraint_system& sys) {
  if (poll_abort(false)) return false;
  each_node(sys.solved_list, [](geometry_node* n) { n->unhide_member_links(); });
  return true;
}

bool prepare_placement(constraint_system& sys) {
  // Restoring touches a node's position and copy only, marking it solved
  // its state and its members' states: with the shortcuts one walk does both.
  if (kit().walk_shortcuts) {
    each_whole_node(sys.solved_list, [](geometry_node* n) {
      restore(n);
      n->mark_solved();
    });
  } else {
    each_node(sys.solved_list, restore);
    each_node(sys.solved_list, [](geometry_node* n) { n->mark_solved(); });
  }
  each_whole_node(sys.coupled_list, restore);
  each_whole_node(sys.parked_list, restore);
  // Of all dimensions only the symmetric halves and the typed internal ones
  // hide chain links.  Where the lists hold none, a plain geometry node's
  // hiding calls nothing but empty hooks, and its dimensions are not read.
  bool chain_dimensions = !kit().walk_shortcuts;
  // Every constraint list, as each_constraint_list walks them.
  for (constraint_list* l : {&sys.dimension_list, &sys.internal_dimension_list, &sys.radius_list,
                             &sys.internal_radius_list, &sys.equation_list,
                             &sys.internal_equation_list})
    each_constraint_and_record(*l, [&](constraint_node* c) {
      c->prepare_rerun();
      chain_dimensions = chain_dimensions || typeid(*c) == typeid(symmetric_half_d_node) ||
                         typeid(*c) == typeid(typed_internal_d_node);
    });
  each_top_node(sys.coupled_list, [](geometry_node* n) { n->set_state_v(n->state); });
  each_node(sys.solved_list, [&](geometry_node* n) {
    if (chain_dimensions || typeid(*n) != typeid(geometry_node)) n->hide_chain_links();
  });
  return true;
}

void perturb(constraint_system& sys) {
  int i = 1;
  each_whole_top_node(sys.solved_list, [&](geometry_node* n) {
    if (n->move_by(i * 0.1, 1.0, 0)) next_step(&i);
  });

  // Components of the coupled list that fixed geometry does not reach move
  // rigidly, each by its own step.
  fixed_count_visitor fixed;
  mark_bit moved;
  if (!fixed.bit() || !moved.take()) return;
  uint32_t bits = fixed.bit() | moved.bit();
  each_top_node(sys.coupled_list, [&](geometry_node* n) {
    if ((n->mark & fixed.bit()) || n->geometry.type == kNoGeometry) return;
    if (n->is_fixed() || n->freedoms <= 0) n->traverse(&fixed, nullptr, 0);
  });
  each_top_node(sys.coupled_list, [&](geometry_node* n) {
    if ((n->mark & bits) || n->geometry.type == kNoGeometry) return;
    transform_record t;
    double radius = 0.0;
    double minor = 0.0;
    generic_transform(i * 0.1, 1.0, &t, &radius, &minor);
    early_move_visitor v(t, moved.bit());
    n->traverse(&v, nullptr, 0);
    n->visit_and_release(&v);
    next_step(&i);
  });
  // The walks may have reached beyond the coupled list.
  for (node_list* l : {&sys.geometry_list, &sys.solved_list, &sys.coupled_list, &sys.parked_list})
    l->clear_marks(bits);
}

// A rigid node carries its block onto its hinge as the hinge lies when the
// node is placed.  The hinge may itself sit in the block of a rigid node
// placed later (its copy was split off after that block was made), and
// then moves again with that block.  So each carried node is noted by its
// hinges, and when a later placement moves one of them, the carry is made
// once more right there: the nodes placed in between have read the block
// where its first carry put it, and the block ends on the hinge's final
// place.
namespace {
class hinge_followers {
 public:
  bool empty() const { return on_hinge_.empty(); }
  bool hinge(geometry_node* n) const { return on_hinge_.contains(n); }

  // Notes a top-level rigid node that has just been placed.
  void carried(geometry_node* n) {
    if (n->geometry.type != kNoGeometry) return;
    auto* r = dynamic_cast<rigid_node*>(n);
    if (!r) return;
    geometry_node* h[2];
    r->hinges(h);
    for (geometry_node* g : h)
      if (g) on_hinge_[g].push_back(r);
  }

  // After node n was placed with the watch open: every rigid node carried
  // before whose hinge the placement moved is carried again, each once;
  // the watch stays open, so what these carries move is followed in turn.
  template <typename F>
  void follow(geometry_node* n, carry_watch& watch, F place_again) {
    std::unordered_set<rigid_node*> again;
    for (size_t i = 0; i < watch.moved.size(); ++i) {
      auto it = on_hinge_.find(watch.moved[i]);
      if (it == on_hinge_.end()) continue;
      std::vector<rigid_node*> hung = std::move(it->second);
      on_hinge_.erase(it);
      for (rigid_node* r : hung) {
        if (r == n || !again.insert(r).second) continue;
        place_again(r);
        carried(r);
      }
    }
  }

 private:
  std::unordered_map<geometry_node*, std::vector<rigid_node*>> on_hinge_;
};
}  // namespace

bool place_pass(constraint_system& sys, int real_pass) {
  sys.placement_flag = TRUE;
  if (sys.solved_list.empty()) return true;
  int other_modes = sys.mode != KSL_MINIMUM_MOVE_SOLVE ? 1 : 0;
  bool aborted = false;
  auto place_one = [&](geometry_node* n) {
    if (aborted || (aborted = poll_abort(false))) return;
    // Given geometry placed from the rest of its group is not carried by
    // their motion: it goes to the nearest place from where the
    // application holds it.
    bool placed = n->place(real_pass, n->group_index >= 0 ? 0 : other_modes, 0);
    if (poll_abort(false)) {
      aborted = true;
      return;
    }
    if (placed) return;
    sys.placement_flag = FALSE;
    if (real_pass) {
      ++(n->placement_kind() == 3 ? sys.numeric_misses : sys.placement_misses);
      n->spread_not_changed();
      if (n->state != kStateReset) n->spread_not_consistent();
    }
  };
  hinge_followers followers;
  // Placing a node reads its type, motions and radius links, beyond the
  // lines the walk fetches, and the radius links' list.
  lookout<geometry_node, node_list> look(sys.solved_list);
  each_top_node(sys.solved_list, [&](geometry_node* n) {
    if (geometry_node* far = look.ahead(list_order::kAhead)) fetch_node_lines(far);
    if (geometry_node* near = look.ahead(list_order::kAhead / 2)) fetch(near->radius_links);
    look.next();
    // Until a rigid node has been carried there is no hinge to follow.
    if (followers.empty()) {
      place_one(n);
    } else {
      carry_watch watch;
      place_one(n);
      // A hinge placed after the block hung on it was carried is followed
      // as a hinge a carry moved.
      if (!aborted && followers.hinge(n)) watch.moved.push_back(n);
      if (!aborted && !watch.moved.empty()) followers.follow(n, watch, place_one);
    }
    if (!aborted) followers.carried(n);
  });
  if (aborted) return false;
  return !poll_abort(false);
}

namespace {

bool settled(const geometry_node* n) {
  return !n->is_internal() && n->state >= kStateSolved && n->state <= kStateUnderDefined;
}

// The scale at which the real solution is compared with the generic one.
double definition_scale_of(constraint_system& sys) {
  // The real solution's extent: a large drawing is placed with the rounding
  // of its size, which the comparison with the generic solution allows, up
  // to a drawing of a million units (the resolution then stays hundreds of
  // times below the generic perturbation, which does not grow with size).
  constexpr double kLargestScale = kLargestDrawingScale;
  extent_box box;
  const int32_t saved = kit().configuration_index;
  kit().configuration_index = 1;
  each_whole_top_node(sys.solved_list, [&](geometry_node* n) {
    if (settled(n)) g_extend_box(n->geometry, box);
  });
  kit().configuration_index = saved;
  return extent_valid(box) ? std::fmin(kLargestScale, std::fmax(1.0, extent_size(box) / res_size())) : 1.0;
}

}  // namespace

void settle_definitions(constraint_system& sys, int mode) {
  kit().definition_scale = definition_scale_of(sys);
  each_whole_top_node(sys.solved_list, [&](geometry_node* n) {
    if (settled(n)) n->settle_definition(mode);
  });
  kit().definition_scale = 1.0;
}

uint32_t left_free(constraint_system& sys, geometry_node* n) {
  if (!settled(n)) return 0;
  kit().definition_scale = definition_scale_of(sys);
  const uint32_t mask = g_config_changes(n->geometry);
  kit().definition_scale = 1.0;
  return mask;
}

bool satisfaction_check(constraint_system& sys, int mode) {
  if (satisfaction_check_switch == 0) return true;
  int level = (mode == 2 || sys.placement_flag) ? 2 : 1;
  auto check = [&](constraint_node* c) {
    if (c->state == kStateSolved) c->satisfied(mode, level);
  };
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (d->substitute && d->directed_direction(nullptr) != KSL_NOT_DIRECTED &&
        d->acting_node()->state != kStateSolved)
      return;
    check(d);
  });
  each_constraint(sys.internal_dimension_list, check);
  each_constraint(sys.radius_list, check);
  each_constraint(sys.internal_radius_list, check);
  each_constraint(sys.equation_list, check);
  each_constraint(sys.internal_equation_list, check);
  return true;
}

namespace {

// Whether the node's motion cannot be trusted to the resolution: it is not
// finite, or its translation is so long that adding it to the
// application's position cancels digits the resolution needs (a point
// drawn at x = 1e16 moved to x = 5 lands on 4).
bool motion_may_miss(const geometry_node* n) {
  if (!n || n->is_internal()) return false;
  const transform_record* t = current_transform(n->geometry);
  if (!t) return false;
  if (!std::isfinite(t->c) || !std::isfinite(t->s) || !std::isfinite(t->tx) ||
      !std::isfinite(t->ty) || !std::isfinite(t->radius_scale) ||
      !std::isfinite(t->minor_radius_scale))
    return true;
  const double eps = std::numeric_limits<double>::epsilon();
  return 8.0 * eps * (std::fabs(t->tx) + std::fabs(t->ty)) > res_linear();
}

// The application's node of a dimension's end: the end itself, or the
// geometry the dimension was given between where the end is an internal
// node standing for it (a rigid block's copy).
geometry_node* application_end(geometry_node* end, geometry_node* initial) {
  return end->is_internal() && initial && !initial->is_internal() ? initial : end;
}

// A distance from a point to a line is measured signed, to the line's
// left, so that the drawing's side is kept; a line that an angle of a half
// turn (or a distance to a line so turned) reversed against its drawing has
// the point on its other hand, at the very distance asked, where the
// placement that did not read this distance put it.  The dimension holds.
bool reversed_line_keeps_distance(d_node* d, const geometry_record& a, const geometry_record& b) {
  if (d->d_type() != KSL_DISTANCE || d->value_link || d->directed_direction(nullptr) != KSL_NOT_DIRECTED)
    return false;
  const dimension_record* r = d->record();
  if (!r || r->has_help_point(a) || r->has_help_point(b)) return false;
  const bool point_line = (a.type == KSL_POINT && b.type == KSL_LINE) || (a.type == KSL_LINE && b.type == KSL_POINT);
  if (!point_line) return false;
  double m = 0.0;
  if (!d->check_measure(a, b, &m, true)) return false;
  return std::fabs(m + d->present_value()) < res_linear();
}

// Whether the application's geometry handed back meets the dimension or
// radius.
bool meets(constraint_node* c) {
  if (r_node* r = c->as_r_node()) return r->satisfied(0, 0);
  d_node* d = c->as_d_node();
  if (!d) return true;
  geometry_node* a = application_end(d->first_end(), d->initial_first);
  geometry_node* b = application_end(d->second_end(), d->initial_second);
  if (d->satisfied_between(a->geometry, b->geometry, 0)) return true;
  return reversed_line_keeps_distance(d, a->geometry, b->geometry);
}

// Whether the solution meets a constraint the analysis left out.  An angle
// that says again what a parallel or perpendicular says is met where the
// lines make it up to a half turn.
bool left_out_met(constraint_system& sys, constraint_node* c) {
  d_node* d = c->as_d_node();
  // A distance between two lines is measured only where they are parallel
  // (the measure is then taken as met); left out against an angle that
  // turned them apart, it is missed.
  if (d && d->d_type() == KSL_DISTANCE && d->is_line_distance()) {
    const vec u = g_line_direction(application_end(d->first_end(), d->initial_first)->geometry);
    const vec v = g_line_direction(application_end(d->second_end(), d->initial_second)->geometry);
    if (std::fabs(vec_cross(u, v)) > res_angular() * vec_length(u) * vec_length(v)) return false;
  }
  if (meets(c)) return true;
  if (!d || std::find(sys.restated.begin(), sys.restated.end(), c) == sys.restated.end())
    return false;
  const geometry_record& a = application_end(d->first_end(), d->initial_first)->geometry;
  const geometry_record& b = application_end(d->second_end(), d->initial_second)->geometry;
  const vec u = g_line_direction(a), v = g_line_direction(b);
  const double m = std::atan2(vec_cross(u, v), vec_dot(u, v));
  return std::fabs(std::remainder(m - d->present_value(), std::numbers::pi)) <= res_angular();
}

// Every solved dimension of the application is measured on the solved
// geometry: one that the geometry does not meet, and that geometry, are not
// consistent, so that no dimension is reported solved that the solution
// misses.  A directed distance is measured too, between its ends' extremes:
// its substitute's construction may have been met by a copy of an end
// rather than by the end handed back.
//
// Geometry the analysis left non-algebraic keeps that state: it was not
// placed, and geometry hanging off it through copies may have been placed
// from a copy moved with the group's hinge or from the drawn geometry,
// as the order of the nodes fell.  Its status is what asks the
// application for non-algebraic solving, whatever that order.
void check_solved_dimensions(constraint_system& sys) {
  auto not_met = [](geometry_node* n) {
    if (n && !n->is_internal() && n->freedoms > 0 && n->state != kStateNonAlgebraic)
      n->set_state(kStateNotConsistent);
  };
  // Each dimension's ends are read through its first link, the links'
  // lists and their holders: three fetches one after another, made at
  // three distances ahead.
  lookout<constraint_node, constraint_list> look(sys.dimension_list);
  each_constraint(sys.dimension_list, [&](constraint_node* c) {
    if (constraint_node* far = look.ahead(6)) {
      fetch(far->first_link);
      fetch(far->record_);
    }
    if (constraint_node* mid = look.ahead(4); mid && mid->first_link) {
      fetch(mid->first_link->owning_list());
      if (d_node* d = mid->as_d_node()) fetch(d->link1()->partner);
    }
    if (constraint_node* close = look.ahead(2); close && close->first_link) {
      if (link_list* l = static_cast<node_link*>(close->first_link)->list()) fetch(l->owner);
      if (d_node* d = close->as_d_node(); d && d->link1()->partner)
        fetch(d->link1()->partner->owning_list());
    }
    look.next();
    d_node* d = c->as_d_node();
    if (!d || d->status_of_state() != D_SOLVED) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    // A block's copy may meet the dimension where the application's
    // geometry handed back does not (the copy kept a radius the hinge
    // changed): the application's geometry is measured.
    if (meets(d)) return;
    d->set_state(kStateNotConsistent);
    not_met(application_end(a, d->initial_first));
    not_met(application_end(b, d->initial_second));
  });
  // A radius is measured on its circle or ellipse the same way.
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* r = c->as_r_node();
    if (!r || r->status_of_state() != D_SOLVED || meets(r)) return;
    r->set_state(kStateNotConsistent);
    not_met(r->circle());
  });
  auto non_finite = [](geometry_node* n) {
    const transform_record* t = current_transform(n->geometry);
    if (t && motion_may_miss(n) && !(std::isfinite(t->tx) && std::isfinite(t->ty) &&
                                     std::isfinite(t->c) && std::isfinite(t->s)))
      n->set_state(kStateNotConsistent);
  };
  each_whole_node(sys.solved_list, non_finite);
  each_whole_node(sys.coupled_list, non_finite);
}

// A relation without a number that neither asks nor reads a radius nor a
// direction: a coincidence or a concentric of points and centres.  (A
// parallel or a perpendicular may be one of relations that contradict as
// a loop, which stay over-defined.)
bool holds_apart_from_radii(d_node* d) {
  const int32_t type = d->d_type();
  if (type != KSL_CONCENTRIC && type != KSL_COINCIDENT) return false;
  for (d_link* l : {d->link1(), d->link2()})
    if (l->holder()->radius_freedoms() > 0 && !l->acts_on_centre_only()) return false;
  return true;
}

// Geometry that hangs off a radius no holding dimension settles (values
// said twice on an equal-radius chain with nothing to tell which) is never
// placed: it keeps its drawn place, and its constraints stay as the
// analysis reset them, which reads over-defined.  A relation among them
// that no radius enters is no part of that contradiction: where the
// geometry as it stands meets it, it is solved.
void settle_relations_apart_from_radii(constraint_system& sys) {
  each_d_node(sys.dimension_list, [](d_node* d) {
    const dimension_record* r = d->record();
    if (d->state != kStateReset || !r || !r->app || !holds_apart_from_radii(d)) return;
    if (meets(d)) d->set_state(kStateSolved);
  });
}

// The constraints the evaluation left out (values given again, conflicts
// given up) are told by what the solution of the rest does with them: a
// value it meets is only redundant, one it misses is the conflict.  The
// geometry stays as the rest placed it.
void judge_left_out(constraint_system& sys) {
  for (auto* list : {&sys.set_aside, &sys.repeated})
    for (constraint_node* c : *list)
      c->set_state(left_out_met(sys, c) ? kStateNumericOver : kStateNotConsistent);
}

// Classes of geometry (by handle) kept as a union-find.
struct handle_classes {
  std::unordered_map<const void*, const void*> up;
  const void* root(const void* n) {
    const void* r = n;
    for (auto it = up.find(r); it != up.end(); it = up.find(r)) r = it->second;
    while (n != r) n = std::exchange(up[n], r);
    return r;
  }
  // Joins the classes of a and b; false where they were one already.
  bool join(const void* a, const void* b) {
    a = root(a), b = root(b);
    if (a == b) return false;
    up[a] = b;
    return true;
  }
};

// Whether the application made the constraint (not the analysis).
bool applied(constraint_node* c) {
  const dimension_record* r = c->record();
  return r && r->app;
}

// When the application made the constraint: a substitute stands in the
// place of the dimension it replaced.
uint64_t made_serial(constraint_node* c) {
  d_node* d = c->as_d_node();
  if (!d) return c->serial();
  d = d->represented_dimension();
  if (d->substitute_hook()) return static_cast<substitute_d_node*>(d)->replaced->serial();
  return d->serial();
}

// The end of a dimension that is not fixed, where the other is; null
// where both or neither are.
geometry_node* free_end_to_fixed(d_node* d) {
  geometry_node* a = application_end(d->first_end(), d->initial_first);
  geometry_node* b = application_end(d->second_end(), d->initial_second);
  if (a->is_fixed() == b->is_fixed()) return nullptr;
  return a->is_fixed() ? b : a;
}

// A circle concentric with fixed geometry keeps one freedom, its radius,
// and each constraint of one row between it and fixed geometry (a radius
// value, a tangency to a fixed line or circle) says that radius: all of
// them but the first made are repeats, however many there are.  The
// relations set aside on it (held) and the values the placement read as
// said again (told) count those repeats between them, but name them by
// how they were found, not by when they were made: a value made first and
// two tangencies after it are read as the value said again and the last
// tangency held, where the two tangencies are the repeats.  Answers false,
// leaving every status as it was, where the circle is not so held or
// anything else on it is over-defined or not consistent.
bool tell_radius_sayers(constraint_system& sys, geometry_node* circle, size_t held_count) {
  if (!g_is_circle(circle->geometry.type) || circle->is_fixed()) return false;
  // A sayer the evaluation left out and the rest miss is the conflict given
  // up: it says nothing of the radius the rest placed, and the repeats are
  // counted among the others.
  std::unordered_set<const constraint_node*> given_up;
  for (auto* list : {&sys.set_aside, &sys.repeated})
    for (constraint_node* c : *list)
      if (c->state == kStateNotConsistent) given_up.insert(c);
  std::vector<constraint_node*> sayers;
  bool centre_held = false, sound = true;
  size_t told = 0;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    if (!sound || !r || !r->app || given_up.contains(d)) return;
    geometry_node* a = application_end(d->first_end(), d->initial_first);
    geometry_node* b = application_end(d->second_end(), d->initial_second);
    if (a != circle && b != circle) return;
    const d_status status = d->status_of_state();
    const bool to_fixed = free_end_to_fixed(d) == circle;
    if (status == D_OVER_DEFINED) ++told;
    if (to_fixed && d->d_type() == KSL_CONCENTRIC && status == D_SOLVED) {
      centre_held = true;
    } else if (to_fixed && d->equation_count == 1 && (status == D_SOLVED || status == D_OVER_DEFINED)) {
      sayers.push_back(d);
    } else if (status != D_SOLVED) {
      sound = false;
    }
  });
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* r = c->as_r_node();
    if (!sound || !r || r->circle() != circle || given_up.contains(c)) return;
    const d_status status = r->status_of_state();
    if (status != D_SOLVED && status != D_OVER_DEFINED) sound = false;
    if (status == D_OVER_DEFINED) ++told;
    sayers.push_back(r);
  });
  // The held relations still read solved; the count must close.
  if (!sound || !centre_held || told == 0 || told + held_count + 1 != sayers.size()) return false;
  if (!std::all_of(sayers.begin(), sayers.end(), [](constraint_node* c) { return meets(c); })) return false;
  std::stable_sort(sayers.begin(), sayers.end(),
                   [](constraint_node* x, constraint_node* y) { return made_serial(x) < made_serial(y); });
  sayers.front()->set_state(kStateSolved);
  for (size_t i = 1; i < sayers.size(); ++i) sayers[i]->set_state(kStateNumericOver);
  return true;
}

// Relations to fixed geometry that the analysis set aside as already held
// by the part's other relations (a circle concentric with a fixed point
// and touching two fixed lines 2r apart: one tangency says the radius
// again).  The part is over-defined by them; where another constraint on
// the part reports it (a radius value made after them, read over-defined
// by the placement), that one is the repeat and they stay solved, else
// they are the repeat, met by the geometry as placed.  On a circle about
// fixed geometry every one of its radius's sayers but the first made is.
void tell_held_repeats(constraint_system& sys, const std::vector<d_node*>& held) {
  std::unordered_set<const geometry_node*> told;
  auto note = [&](constraint_node* c) {
    if (c->status_of_state() != D_OVER_DEFINED) return;
    if (d_node* d = c->as_d_node()) {
      told.insert(d->first_end());
      told.insert(d->second_end());
    } else if (r_node* r = c->as_r_node()) {
      told.insert(r->circle());
    }
  };
  each_constraint(sys.dimension_list, note);
  each_constraint(sys.radius_list, note);
  std::unordered_map<geometry_node*, size_t> held_on;
  for (d_node* d : held)
    if (geometry_node* n = free_end_to_fixed(d)) ++held_on[n];
  std::unordered_set<geometry_node*> settled;
  for (auto [circle, count] : held_on)
    if (told.contains(circle) && tell_radius_sayers(sys, circle, count)) settled.insert(circle);
  for (d_node* d : held) {
    if (geometry_node* n = free_end_to_fixed(d); n && settled.contains(n)) continue;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if ((!a->is_fixed() && told.contains(a)) || (!b->is_fixed() && told.contains(b))) continue;
    geometry_node* app_a = application_end(a, d->initial_first);
    geometry_node* app_b = application_end(b, d->initial_second);
    if (d->satisfied_between(app_a->geometry, app_b->geometry, 0)) d->set_state(kStateNumericOver);
  }
}

// Circles between two fixed parallel lines, each touching both, their
// radii joined by equal radii and said by radius values: each touching of
// the second line, the values and the equal radii all say a radius, and of
// what says one twice the one made last is the repeat.  The analysis leaves
// out a touching where equal circles share both lines and tells the equal
// radius made after it the repeat instead; but where the placement found
// that equal radius said twice by a value as well, the touching stayed the
// repeat, though made before the value (or before the touching of a circle
// further along the chain), and the wrong one of the radius's sayers was
// reported.  Read as a graph of radii, each saying joins two radii (an
// equal radius) or a radius to the lines' width (a value, a circle's
// second touching): a saying that closes a loop over those made before it
// is a repeat.  The statuses are told again so, where the class agrees
// (every saying solved or a repeat) and as many repeats are found as were
// reported among its sayings, so that nothing else of the report changes.
void tell_radius_repeats(constraint_system& sys) {
  struct saying {
    constraint_node* c;
    const void *a, *b;  // the radii joined; b null: a value, the same to the graph whatever it is
  };
  struct circle_of_class {
    geometry_node* node = nullptr;
    std::vector<std::pair<d_node*, geometry_node*>> lines;  // its touchings of fixed lines
    bool other = false;  // another constraint reads its radius
    // Its centre held at fixed geometry, which says nothing of the radius;
    // but then a touching says the radius, read here only between sides.
    bool centred = false;
  };
  std::unordered_map<const void*, circle_of_class> circles;
  std::vector<saying> sayings;
  std::vector<std::pair<constraint_node*, const void*>> between;  // touchings of two circles
  std::unordered_set<const void*> touching;  // circles that touch another
  std::vector<std::pair<constraint_node*, const void*>> placers;  // the first touching of two sides
  // The classes: circles joined by equal radii or touching each other.
  handle_classes classes;
  auto root = [&](const void* n) { return classes.root(n); };
  auto join = [&](const void* a, const void* b) { classes.join(a, b); };
  auto circle = [&](geometry_node* n) -> circle_of_class& {
    circle_of_class& k = circles[n->geometry.handle];
    k.node = n;
    if (!n->geometry.handle || n->geometry.internal) k.other = true;
    return k;
  };
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (!applied(d)) return;
    geometry_node* a = application_end(d->first_end(), d->initial_first);
    geometry_node* b = application_end(d->second_end(), d->initial_second);
    const bool ca = is_circle(a->geometry) && !a->is_fixed(), cb = is_circle(b->geometry) && !b->is_fixed();
    if (!ca && !cb) return;
    if ((d->d_type() == KSL_EQUAL_RADIUS || d->d_type() == KSL_TANGENT) && ca && cb) {
      circle(a), circle(b);
      join(a->geometry.handle, b->geometry.handle);
      if (d->d_type() == KSL_EQUAL_RADIUS) {
        sayings.push_back({d, a->geometry.handle, b->geometry.handle});
      } else {
        between.emplace_back(d, a->geometry.handle);
        touching.insert(a->geometry.handle);
        touching.insert(b->geometry.handle);
      }
      return;
    }
    geometry_node* k = ca ? a : b;
    geometry_node* line = ca ? b : a;
    if (d->d_type() == KSL_TANGENT && ca != cb && is_line(line->geometry) && line->is_fixed())
      circle(k).lines.emplace_back(d, line);
    else if (d->d_type() == KSL_CONCENTRIC && ca != cb && line->is_fixed())
      circle(k).centred = true;
    else
      for (geometry_node* n : {a, b})
        if (is_circle(n->geometry) && !n->is_fixed()) circle(n).other = true;
  });
  if (sayings.empty()) return;
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* r = c->as_r_node();
    if (!r || !applied(c)) return;
    geometry_node* k = r->circle();
    if (r->is_radius_link() || r->d_type() != KSL_RADIUS || !is_circle(k->geometry) || k->is_fixed()) {
      if (k->geometry.handle) circle(k).other = true;
      return;
    }
    circle(k);
    sayings.push_back({c, k->geometry.handle, nullptr});
  });
  // A circle between two parallel fixed lines, touching both, says its
  // radius by the touching made second; the first places it across.
  // Touchings of lines across those place it along.
  std::unordered_set<const void*> unsound;
  for (auto& [app, k] : circles) {
    if (k.other || (k.centred && (!k.lines.empty() || touching.contains(app)))) unsound.insert(root(app));
    std::vector<std::pair<d_node*, geometry_node*>> pair;
    for (size_t i = 0; i < k.lines.size(); ++i) {
      int parallel = 0;
      const vec u = g_line_direction(k.lines[i].second->geometry);
      for (size_t j = 0; j < k.lines.size(); ++j)
        parallel += std::fabs(vec_cross(u, g_line_direction(k.lines[j].second->geometry))) <= res_angular();
      if (parallel > 1) pair.push_back(k.lines[i]);
    }
    if (pair.empty()) continue;
    if (pair.size() != 2) {
      unsound.insert(root(app));
      continue;
    }
    const vec u = g_line_direction(pair[0].second->geometry);
    const vec p = g_line_point(pair[0].second->geometry), q = g_line_point(pair[1].second->geometry);
    const double w = std::fabs(vec_cross(u, vec{q.x - p.x, q.y - p.y}));
    double r = 0.0;
    if (!g_radius_of_kind(KSL_RADIUS, &r, k.node->geometry) || w <= res_linear() ||
        std::fabs(w - 2 * r) > res_linear() * std::max(1.0, w))
      unsound.insert(root(app));
    const bool second_later = pair[1].first->serial() > pair[0].first->serial();
    sayings.push_back({pair[second_later ? 1 : 0].first, app, nullptr});
    placers.emplace_back(pair[second_later ? 0 : 1].first, app);
  }
  for (auto& [c, app] : between)
    if (c->status != D_SOLVED) unsound.insert(root(app));
  // The touching made first places its circle across whatever came before:
  // it is never a repeat, though the placement may have found it so.
  std::unordered_map<const void*, int> reported;
  for (auto& [c, app] : placers) {
    if (c->status != D_SOLVED && c->status != D_OVER_DEFINED) unsound.insert(root(app));
    reported[root(app)] += c->status == D_OVER_DEFINED;
  }
  // Each class agrees, or is left as reported.
  for (const saying& s : sayings) {
    if (s.c->status != D_SOLVED && s.c->status != D_OVER_DEFINED) unsound.insert(root(s.a));
    reported[root(s.a)] += s.c->status == D_OVER_DEFINED;
  }
  std::ranges::sort(sayings, [](const saying& x, const saying& y) { return x.c->serial() < y.c->serial(); });
  // The graph of radii, the values all one null radius: a loop closed over
  // the sayings made before is a repeat.
  handle_classes said;
  std::unordered_map<const void*, std::vector<constraint_node*>> repeats;
  for (const saying& s : sayings)
    if (!said.join(s.a, s.b)) repeats[root(s.a)].push_back(s.c);
  for (const saying& s : sayings) {
    const void* k = root(s.a);
    if (unsound.contains(k) || repeats[k].size() != static_cast<size_t>(reported[k])) continue;
    s.c->status = D_SOLVED;
  }
  for (auto& [c, app] : placers)
    if (!unsound.contains(root(app)) && repeats[root(app)].size() == static_cast<size_t>(reported[root(app)]))
      c->status = D_SOLVED;
  for (auto& [k, list] : repeats)
    if (!unsound.contains(k) && list.size() == static_cast<size_t>(reported[k]))
      for (constraint_node* c : list) c->status = D_OVER_DEFINED;
}

// A free line put through two or more fixed points stands at a fixed place,
// and the analysis takes it in as fixed there: a circle touching it and a
// fixed line at that place reads its two touchings as saying one thing, and
// the repeat is told between them, though the ties that brought the line
// there take part in the repeat too and may be made after both.  Where such
// a line is one of a group of free points, lines and circles that the
// group's constraints place wholly (and meet), the repeats are told again by
// the rows of the group at the solution taken in the order made: a row that
// those made before it already say is a repeat.  Answers without a change
// where the group holds anything else (a value given up, a constraint of
// more rows or of another kind, a geometry of another kind) or is not wholly
// placed by its rows.
void tell_line_place_repeats(constraint_system& sys) {
  struct member {
    geometry_node* node = nullptr;
    int column = -1;
  };
  struct row_source {
    constraint_node* c;
    geometry_node *a, *b;  // ends (b null: a radius value on a)
  };
  std::unordered_map<const void*, member> members;
  handle_classes classes;
  auto root = [&](const void* n) { return classes.root(n); };
  auto free_kind = [](const geometry_node* n) {
    const int32_t t = n->geometry.type;
    return (t == KSL_POINT || t == KSL_LINE || t == KSL_CIRCLE) && !n->geometry.internal && n->geometry.handle &&
           !n->owning_set();
  };
  std::unordered_set<const void*> unsound;
  std::vector<row_source> rows;
  // The fixed points each free line is put through.
  std::unordered_map<const void*, std::unordered_set<const void*>> through;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    if (!applied(d)) return;
    geometry_node* a = application_end(d->first_end(), d->initial_first);
    geometry_node* b = application_end(d->second_end(), d->initial_second);
    const bool fa = a->is_fixed_geometry(), fb = b->is_fixed_geometry();
    if (fa && fb) return;
    const int32_t type = d->d_type();
    const bool kind = d->equation_count == 1 &&
                      (type == KSL_TANGENT || type == KSL_DISTANCE || type == KSL_COINCIDENT) && !d->value_link;
    for (geometry_node* n : {a, b})
      if (!n->is_fixed_geometry()) {
        members[n->geometry.handle].node = n;
        if (!free_kind(n) || !kind) unsound.insert(n->geometry.handle);
      }
    if (!fa && !fb) {
      classes.join(a->geometry.handle, b->geometry.handle);
    }
    if (type == KSL_COINCIDENT && (fa != fb)) {
      geometry_node* line = fa ? b : a;
      geometry_node* point = fa ? a : b;
      if (line->geometry.type == KSL_LINE && point->geometry.type == KSL_POINT)
        through[line->geometry.handle].insert(point->geometry.handle);
    }
    rows.push_back({d, a, b});
  });
  bool any = false;
  for (auto& [line, points] : through) any = any || points.size() >= 2;
  if (!any) return;
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* r = c->as_r_node();
    if (!r || !applied(c)) return;
    geometry_node* k = r->circle();
    if (k->is_fixed_geometry() || !k->geometry.handle) return;
    if (r->is_radius_link() || r->d_type() != KSL_RADIUS || !members.count(k->geometry.handle))
      unsound.insert(k->geometry.handle);
    rows.push_back({c, k, nullptr});
  });
  for (const void* h : std::vector<const void*>(unsound.begin(), unsound.end())) unsound.insert(root(h));
  // The groups to read: those holding a line put through two fixed points.
  std::unordered_set<const void*> groups;
  for (auto& [line, points] : through)
    if (points.size() >= 2 && !unsound.count(root(line))) groups.insert(root(line));
  for (const void* group : groups) {
    int columns = 0;
    for (auto& [h, m] : members)
      if (root(h) == group) {
        m.column = columns;
        columns += m.node->freedoms;
        if (m.node->freedoms != g_freedoms(m.node->geometry.type)) columns = -1000000;
      }
    if (columns <= 0) continue;
    std::vector<row_source> own;
    bool sound = true;
    for (const row_source& s : rows) {
      const geometry_node* free_end = s.a->is_fixed_geometry() ? s.b : s.a;
      if (!free_end || root(free_end->geometry.handle) != group) continue;
      if ((s.c->status != D_SOLVED && s.c->status != D_OVER_DEFINED) || !meets(s.c)) sound = false;
      own.push_back(s);
    }
    constexpr size_t kLargestGroup = 64;
    if (!sound || own.size() > kLargestGroup) continue;
    std::stable_sort(own.begin(), own.end(),
                     [](const row_source& x, const row_source& y) { return made_serial(x.c) < made_serial(y.c); });
    // Gram-Schmidt over the rows in the order made, twice over against
    // the basis so far for the digits.
    std::vector<std::vector<double>> basis;
    std::vector<constraint_node*> repeats;
    for (const row_source& s : own) {
      std::vector<double> v(static_cast<size_t>(columns), 0.0);
      auto add = [&](const partials& b, const geometry_node* n) {
        if (n->is_fixed_geometry()) return;
        const member& m = members.at(n->geometry.handle);
        for (int i = 0; i < n->freedoms; ++i) v[static_cast<size_t>(m.column + i)] += b.partial[i];
      };
      if (!s.b) {
        v[static_cast<size_t>(members.at(s.a->geometry.handle).column + 2)] = 1.0;
      } else {
        partials b1(&s.a->geometry), b2(&s.b->geometry);
        // A line turns about its own point: about the origin, far from a
        // drawing placed far out, its turn and its shift read alike.
        for (partials* b : {&b1, &b2})
          if (b->geometry->type == KSL_LINE) b->centre = g_line_point(*b->geometry);
        // The side each circle is met on, as the geometry stands: a
        // touching's row holds its circle's radius with that sign.
        const int sense = measure_orientation(s.a->geometry, s.b->geometry, *s.c->record());
        dimension_partials(b1, b2, *s.c->record(), sense, 0, 1);
        add(b1, s.a);
        add(b2, s.b);
      }
      double length = 0.0;
      for (double x : v) length += x * x;
      length = std::sqrt(length);
      for (int pass = 0; pass < 2; ++pass)
        for (const std::vector<double>& q : basis) {
          double dot = 0.0;
          for (size_t i = 0; i < v.size(); ++i) dot += v[i] * q[i];
          for (size_t i = 0; i < v.size(); ++i) v[i] -= dot * q[i];
        }
      double left = 0.0;
      for (double x : v) left += x * x;
      left = std::sqrt(left);
      constexpr double kDependent = 1e-7;
      if (length == 0.0 || left <= kDependent * length) {
        repeats.push_back(s.c);
        continue;
      }
      for (double& x : v) x /= left;
      basis.push_back(std::move(v));
    }
    // Told again only where the rows place the group wholly.
    if (basis.size() != static_cast<size_t>(columns)) continue;
    for (const row_source& s : own) s.c->status = D_SOLVED;
    for (constraint_node* c : repeats) c->status = D_OVER_DEFINED;
  }
}

}  // namespace

bool left_out_all_met(constraint_system& sys, const std::vector<constraint_node*>& left_out) {
  return std::all_of(left_out.begin(), left_out.end(), [&](constraint_node* c) { return left_out_met(sys, c); });
}

bool round_gave_up(constraint_system& sys, constraint_node* c) {
  if (c->state == kStateNotConsistent) return true;
  for (auto* list : {&sys.set_aside, &sys.repeated})
    if (std::find(list->begin(), list->end(), c) != list->end()) return !left_out_met(sys, c);
  // Held by no placement (a conflict the analysis could not place): it is
  // given up where the geometry as it stands misses it.
  return (c->state == kStateReset || c->state == kStateConflict) && !meets(c);
}

bool reused_round_holds(constraint_system& sys) {
  bool holds = true;
  // A constraint left out with a value since changed was weighed against
  // the others at its old value (a repeat, or a contradiction of relations
  // that agree with it up to a half turn only where the analysis found
  // so): the new value is weighed by a new analysis, as the drawing written
  // with it would be.
  for (auto* list : {&sys.set_aside, &sys.repeated})
    for (constraint_node* c : *list) {
      const dimension_record* r = c->record();
      if (r && r->value_changed()) holds = false;
      if (c->previous_status != D_NOT_CONSISTENT && !left_out_met(sys, c)) holds = false;
    }
  if (!holds) return false;
  // The constraints left out take part in no placement: none of them is in
  // either state here.
  each_application_constraint(sys, [&](constraint_node* c) {
    if (!holds) return;
    if (c->state == kStateNotConsistent)
      holds = c->previous_status == D_NOT_CONSISTENT;
    else if (c->state == kStateNumericOver)
      holds = meets(c);
  });
  return holds;
}

bool report(constraint_system& sys) {
  judge_left_out(sys);
  settle_relations_apart_from_radii(sys);
  check_solved_dimensions(sys);
  std::vector<d_node*> held;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    // One set aside as held by its part's other relations stays so when
    // the analysis is reused; the rerun read it solved.
    if (d->implied == 2 && d->state == kStateSolved) {
      held.push_back(d);
      return;
    }
    if (d->state != kStateRetired && d->state != kStateImplied) return;
    d->settle_retired_state();
    // A dimension the rest implies, placed with the rest: said twice where
    // the geometry meets it, not consistent where it does not.
    if (!d->implied || d->status_of_state() != D_SOLVED) return;
    if (d->implied == 2) {
      held.push_back(d);
      return;
    }
    geometry_node* a = application_end(d->first_end(), d->initial_first);
    geometry_node* b = application_end(d->second_end(), d->initial_second);
    d->set_state(d->satisfied_between(a->geometry, b->geometry, 0) ? kStateNumericOver
                                                                   : kStateNotConsistent);
  });
  if (!held.empty()) tell_held_repeats(sys, held);
  each_constraint_list(sys, [](constraint_node* c) { c->merge_status(c->status_of_state()); });
  // An angle made first that a later relation says again was left out for
  // the relation to hold the direction: the statuses tell the order the
  // dimensions were made in, the later one the repeat.  A distance between
  // the lines says their offset too: where what came between settles that
  // again, it is a repeat as well, and the angle made before it still holds.
  // An angle that several later relations say again is told solved by the
  // first of them, and each relation the repeat.
  std::vector<constraint_node*> told;
  for (auto [angle, relation] : sys.restated_first) {
    d_node* apart = relation->as_d_node();
    const bool offset_repeated = apart && apart->d_type() == KSL_DISTANCE &&
                                 relation->status == D_OVER_DEFINED;
    const bool angle_told = std::find(told.begin(), told.end(), angle) != told.end();
    if ((angle->status == D_OVER_DEFINED || angle_told) && (relation->status == D_SOLVED || offset_repeated)) {
      angle->status = D_SOLVED;
      relation->status = D_OVER_DEFINED;
      if (!angle_told) told.push_back(angle);
    }
  }
  for (auto [relation, width] : sys.relation_before_width)
    if (relation->status == D_OVER_DEFINED && width->status == D_OVER_DEFINED) relation->status = D_SOLVED;
  for (auto [touching, width] : sys.restated_by_width)
    if (touching->status == D_OVER_DEFINED && width->status == D_OVER_DEFINED) touching->status = D_SOLVED;
  for (constraint_node* angle : sys.restated_through)
    if (angle->status == D_OVER_DEFINED) angle->status = D_SOLVED;
  tell_radius_repeats(sys);
  tell_line_place_repeats(sys);
  auto merge_application = [](geometry_node* n) {
    if (!n->is_internal()) n->merge_status(n->status_of_state());
  };
  auto merge_internal = [](geometry_node* n) {
    if (n->is_internal()) n->merge_status(n->status_of_state());
  };
  auto merge_members = [](geometry_node* n) {
    if (!n->is_internal() && n->geometry.type == KSL_SET) n->merge_member_status();
  };
  if (kit().walk_shortcuts) {
    // Merging moves no node and changes no kind, so the internal nodes and
    // the sets, gathered in list order on the first walks, are exactly the
    // nodes the later walks would act on, in the same order.
    std::vector<geometry_node*> internal, sets;
    auto merge_and_gather = [&](geometry_node* n) {
      if (n->is_internal()) {
        internal.push_back(n);
        return;
      }
      merge_application(n);
      if (n->geometry.type == KSL_SET) sets.push_back(n);
    };
    each_whole_node(sys.coupled_list, merge_and_gather);
    each_whole_node(sys.solved_list, merge_and_gather);
    for (geometry_node* n : internal) merge_internal(n);
    for (geometry_node* n : sets) merge_members(n);
  } else {
    each_node(sys.coupled_list, merge_application);
    each_node(sys.solved_list, merge_application);
    each_node(sys.coupled_list, merge_internal);
    each_node(sys.solved_list, merge_internal);
    each_node(sys.coupled_list, merge_members);
    each_node(sys.solved_list, merge_members);
  }
  each_d_node_and_record(sys.dimension_list, [](d_node* d) { d->update_help_points(); });
  each_d_node_and_record(sys.internal_dimension_list, [](d_node* d) { d->update_help_points(); });
  hand_back(sys);
  report_statuses(sys);
  sys.state = kReported;
  clear_mark_mask();
  return true;
}

void undo(constraint_system& sys) {
  sys.set_configuration(1);
  auto swap_help = [&] {
    each_d_node(sys.dimension_list, [](d_node* d) { d->swap_help_points(); });
  };
  if (sys.state == kReported || sys.state == kUndone) {
    each_placed_list(sys, [](geometry_node* n) { n->invert_motion(); });
    swap_help();
    each_placed_list(sys, [](geometry_node* n) { n->swap_saved(); });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
    sys.state = sys.state == kReported ? kUndone : kReported;
  } else {
    sys.drop_results(false);
    each_node(sys.geometry_list, [](geometry_node* n) { n->invert_motion(); });
    swap_help();
    each_node(sys.geometry_list, [](geometry_node* n) { n->swap_saved(); });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
  }
  hand_back(sys);
  report_statuses(sys);
}

void fail_evaluation(constraint_system& sys) {
  sys.drop_results(true);
  each_top_node(sys.geometry_list, [](geometry_node* n) {
    n->set_state(kStateUnsolved);
    n->take_flag();
  });
  each_application_constraint(sys, [](constraint_node* c) {
    c->set_state(kStateUnsolved);
    c->take_flag();
  });
}

}  // namespace ksl
