/*
 * Solves recognised pieces of structure as single nodes of the solved list and puts their geometry
 * where the dimensions ask for it. A constructor walks the links, makes the reached nodes its own
 * and marks itself solved. Placing later reads the states of the measured ends, releases the
 * hidden links, and then either settles states, scales the structure about a computed centre or
 * maps it through a construction frame. Which links belong to a piece is decided in the follow
 * methods of the visitors, and states decide which nodes are touched. Steps that list carriers
 * have to be reordered before the solved list is placed.
 */
#include "paramdes/solver/resolve/derived_nodes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "paramdes/solver/geometry/frame_constructions.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/pair_routines.h"
#include "paramdes/solver/nodes/variable_node.h"

namespace ksl {

namespace {

// A constraint that is not a d_node counts as not angular, so the walks that test only for this
// still cross it.
bool is_angular_constraint(constraint_node* c) {
  d_node* d = c->as_d_node();
  return d && d->is_angular();
}

// Walks from the node with the visitor and clears its marks again.
void walk(geometry_node* from, node_visitor* v) {
  from->traverse(v, nullptr, 0);
  from->visit_and_release(v);
}

// Every reached node gets the step node as owner; angular links and
// hidden links are not crossed.
class owner_visitor : public node_visitor {
 public:
  explicit owner_visitor(geometry_node* owner) : owner_(owner) {}
  // Takes the node over whatever owner it had before and always expands it; only the follow
  // methods bound the walk.
  bool visit(geometry_node* node) override {
    node->owner = owner_;
    return true;
  }
  bool follow(node_link* link) override {
    return !link->hidden && !is_angular_constraint(link->constraint);
  }
  bool follow_value_variable(node_link*) override { return true; }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }

 private:
  geometry_node* owner_;
};

// The links the scaling crosses, shared by the scaling and the test of
// what it reaches: no angular dimension, and no dimension hidden on both
// sides but the step node's own; the copies of the scaled circle, which
// stand for it in the blocks that a split made, are entered too.
class scale_walk : public node_visitor {
 public:
  scale_walk(constraint_node* own, geometry_node* circle) : own_(own), circle_(circle) {}
  bool follow(node_link* link) override {
    if (is_angular_constraint(link->constraint)) return false;
    auto* l = static_cast<d_link*>(link);
    // A link hidden on one side only is still crossed. The step's own dimension is let through
    // even when both of its sides are hidden, since the geometry at its far end has to scale too.
    if (l->hidden && l->partner && l->partner->hidden) return link->constraint == own_;
    return true;
  }
  bool follow_value_variable(node_link*) override { return true; }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node* copy) override {
    // With no circle given, as for a dimension step, no copy is entered. With one, only copies
    // that stand for that very circle are, so the walk does not leak into other split blocks.
    return circle_ && copy->underlying_node() == circle_;
  }

 protected:
  constraint_node* own_;
  geometry_node* circle_;
};

// Scales every reached node that is not solved about the record's centre.
// The copies of the scaled circle take its new radius before anything is
// placed from them, and their blocks are carried onto it afterwards.
class scale_visitor : public scale_walk {
 public:
  scale_visitor(const scaling_record& s, constraint_node* own, geometry_node* circle)
      : scale_walk(own, circle), s_(s) {}
  bool visit(geometry_node* node) override {
    // A copy of the circle that is not placed yet may already be measured
    // from by what its block places before it: it takes the new radius now.
    bool copy = circle_ && node != circle_ && node->underlying_node() == circle_;
    // A solved node here is one whose own placing is still to come, so it is neither scaled nor
    // expanded. Copies of the circle are the exception.
    if (node->state == kStateSolved && !copy) return false;
    if (is_unit_scale(s_)) return true;
    if (copy && node->state == kStateSolved) {
      // Not placed yet: its placing in the block puts it where it belongs,
      // so only the radius changes, about its own centre.
      scaling_record own = s_;
      // Scaling about its own position leaves the copy where it stands: with factor 2.5 a radius
      // of 4 becomes 10 and the centre does not move. The record is copied first so that the other
      // nodes keep the common centre.
      own.centre = g_position(node->geometry);
      g_scale_about(own, node->geometry);
      return true;
    }
    if (!node->is_variable()) {
      g_scale_about(s_, node->geometry);
      return true;
    }
    // A length carried by a variable scales with the structure; an angle
    // does not.
    auto* v = static_cast<variable_node*>(node);
    constraint_node* owner = v->owner_constraint();
    // With factor 1.5 a length of 20 becomes 30, while an angle of 20 stays as it is. A variable
    // without an owning constraint is treated as a length.
    if (!(owner && is_angular_constraint(owner))) v->set_value(v->value() * s_.factor);
    return true;
  }
 private:
  scaling_record s_;
};

// A reached node in state 0 or 1 becomes the construction's and is
// expanded; others are not.
class construction_owner_visitor : public node_visitor {
 public:
  explicit construction_owner_visitor(geometry_node* owner) : owner_(owner) {}
  bool visit(geometry_node* node) override {
    // This also holds for the start node: if it is in another state, nothing is taken over at all,
    // because the walk ends there.
    if (node->state != kStateNonAlgebraic && node->state != kStateReset) return false;
    node->owner = owner_;
    return true;
  }
  bool follow(node_link* link) override { return !link->hidden; }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }

 private:
  geometry_node* owner_;
};

// The walks of a placed construction: through its three dimensions and
// rigid ones, expanding no solved node.  A slot dimension whose far end is
// not solved is lowered to the walk's state.
class construction_walk : public node_visitor {
 public:
  construction_walk(const construction_node* c, int32_t lower_to) : c_(c), lower_to_(lower_to) {}
  bool visit(geometry_node* node) override {
    // Solved nodes bound the group. They are neither acted on nor expanded, so geometry beyond
    // them keeps its place and state.
    if (node->state == kStateSolved) return false;
    act(node);
    return true;
  }
  bool follow(node_link* link) override {
    // Constraints other than d_nodes are never crossed. The test also guarantees that d is not
    // null below, so an empty slot cannot match it in the search.
    d_node* d = link->constraint->as_d_node();
    if (!d) return false;
    if (std::find(std::begin(c_->slots), std::end(c_->slots), d) != std::end(c_->slots)) {
      // Lowering happens while the link is being judged, so it takes effect only for slot
      // dimensions that the walk meets. The link is crossed whatever the far end's state; visit
      // then stops at a solved node. Hidden links are not filtered out here.
      if (static_cast<d_link*>(link)->far_node()->state != kStateSolved) d->lower_state(lower_to_);
      return true;
    }
    return d->rigid != 0;
  }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }

 protected:
  virtual void act(geometry_node* node) = 0;

 private:
  const construction_node* c_;
  int32_t lower_to_;
};

// Undoes the group: each node reached goes back to the reset state and to its restored position,
// and slot dimensions are lowered to match.
class construction_reset_visitor : public construction_walk {
 public:
  explicit construction_reset_visitor(const construction_node* c)
      : construction_walk(c, kStateReset) {}
  void act(geometry_node* node) override {
    node->set_state(kStateReset);
    node->restore_position();
  }
};

// Marks the group as not changed without touching its positions.
class construction_mark_visitor : public construction_walk {
 public:
  explicit construction_mark_visitor(const construction_node* c)
      : construction_walk(c, kStateNotChanged) {}
  void act(geometry_node* node) override { node->set_not_changed(); }
};

class construction_transform_visitor : public construction_walk {
 public:
  construction_transform_visitor(const construction_node* c, const point_mapping& map)
      : construction_walk(c, kStateUnsolved), map_(map) {}
  void act(geometry_node* node) override { g_apply_construction(map_, node->geometry); }

 private:
  // Held by reference, so the mapping must outlive the walk; place keeps it in a local for that
  // long.
  const point_mapping& map_;
};

// The direction is normalised before it is scaled, so the offset is as long as t. For t = 10 it is
// about (5.96, 8.03).
vec scale_offset(double t) { return vec_scale(vec_unit({kScaleOffsetX, kScaleOffsetY}), t); }

// Whether a walk of the scaling, which crosses the same links and expands
// every node, meets the target.
class scale_reach_visitor : public scale_walk {
 public:
  scale_reach_visitor(geometry_node* target, constraint_node* own, geometry_node* circle)
      : scale_walk(own, circle), target_(target) {}
  // Unlike the scaling itself this does not look at states, so it answers for solved nodes as
  // well. Once the target is found nothing more is expanded.
  bool visit(geometry_node* node) override {
    if (node == target_) found = true;
    return !found;
  }
  bool follow(node_link* link) override { return !found && scale_walk::follow(link); }

  bool found = false;

 private:
  geometry_node* target_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Step nodes.

step_node::step_node(geometry_node* w, node_list* list)
    : geometry_node(nullptr, list, 1), wrapped(w) {
  // The base constructor does the claiming, before the derived part exists. The visitor therefore
  // gets just the node's address and asks none of the virtual methods.
  owner_visitor v(this);
  walk(w, &v);
  set_state(kStateSolved);
}

// Links are released whatever the state, but only a solved node drops to under-defined; a lower
// state set earlier is kept.
void step_node::set_under_defined() {
  unhide_chain_links();
  touch_constraints();
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

// Uses the same start, constraint and circle as the scaling in place, so the two agree on which
// links are crossed. The start node itself counts as reached.
bool step_node::scales(geometry_node* node) {
  scale_reach_visitor v(node, constraint(), scaled_circle());
  walk(scale_start(), &v);
  return v.found;
}

// Returns true when the step is dealt with, which includes the cases where nothing is moved
// because an end has a lower state. False means that the scaling could not be done. States of the
// ends and the constraint are only brought in line when final_pass is set.
bool step_node::place(int final_pass, int mode, int flag) {
  if (state != kStateSolved) {
    set_under_defined();
    return true;
  }
  // The states are read before the step gives up its own solved state, and the links are released
  // before the scaling walks, since the walk avoids dimensions hidden on both sides.
  int32_t c = settle_states(final_pass);
  set_under_defined();
  if (c == kStateNonAlgebraic) {
    if (final_pass) reset_constraint();
    return true;
  }
  if (c == kStateNotConsistent || c == kStateNotChanged) {
    if (final_pass) set_not_changed();
    return true;
  }
  // The measured geometry has not been placed yet, so there is no present size to scale from.
  if (c == kStateSolved) return false;
  scaling_record record;
  record.factor = 1.0;
  record.centre = {0.0, 0.0};
  if (!carry(&record, mode)) return false;
  // Rejects a factor that would blow the structure up beyond the size limit or collapse it towards
  // a point. This is checked before any node is touched, so a refusal leaves the geometry as it
  // was.
  if (record.factor > res_size() || record.factor < res_angular()) return false;
  if (!is_step()) return false;
  // The constraint already holds; the step returns before the moved flag is set or anything is
  // walked.
  if (is_unit_scale(record)) return true;
  if (flag) moved = 1;
  scale_visitor v(record, constraint(), scaled_circle());
  walk(scale_start(), &v);
  return true;
}

dimension_step_node::dimension_step_node(node_list* list, d_node* d, geometry_node* w)
    : step_node(w, list), dimension(d) {
  solve_pair(d->link1(), nullptr);
}

void dimension_step_node::set_not_changed() {
  dimension->lower_state(kStateNotChanged);
  geometry_node::set_not_changed();
}

void dimension_step_node::spread_not_changed() { dimension->first_end()->spread_not_changed(); }

// The dimension is lowered first, then the state is spread from both of its ends, as either side
// may be at fault.
void dimension_step_node::spread_not_consistent() {
  dimension->lower_state(kStateNotConsistent);
  geometry_node::spread_not_consistent_from(dimension->first_end(), dimension->second_end());
}

void dimension_step_node::touch_constraints() { dimension->touch(); }

void dimension_step_node::hide_chain_links() {
  dimension->hide_links();
  dimension->hide_chain_links();
}

void dimension_step_node::unhide_chain_links() {
  dimension->unhide_links();
  dimension->unhide_chain_links();
}

// Measures the pair as it stands, asks for the wanted value with its sense, and turns the two into
// a factor. Any of the three steps may fail, and the record is then left unwritten.
bool dimension_step_node::carry(scaling_record* record, int mode) {
  const geometry_record& g1 = dimension->first_end()->geometry;
  const geometry_record& g2 = dimension->second_end()->geometry;
  int kind = 0;
  double target = 0.0;
  if (!dimension->measure_with_sense(&kind, &target)) return false;
  double present = 0.0;
  if (!measure_dimension(dimension->d_type(), &present, g1, g2)) return false;
  double factor = 0.0;
  // The ratio is worked out from both geometries and the sense, not simply as target over present.
  if (!d_scale_ratio(g1, g2, *dimension->record(), present, target, dimension->sense, &factor))
    return false;
  record->factor = factor;
  // The scaling centre is the middle of the pair, shifted by the target's length.
  vec mid = vec_scale(vec_add(g_position(g1), g_position(g2)), 0.5);
  record->centre = vec_add(mid, scale_offset(target));
  return true;
}

geometry_node* dimension_step_node::lead_geometry() { return dimension->first_end(); }

// The lower of the two end states speaks for the structure. On the final pass both ends are set to
// it, with not consistent softened to not changed, in which case the dimension follows. The
// returned value is the unsoftened one; place treats those two states alike.
int32_t dimension_step_node::settle_states(int final_pass) {
  geometry_node* a = dimension->first_end();
  geometry_node* b = dimension->second_end();
  int32_t c = std::min(a->state, b->state);
  if (final_pass && c < kStateSolved) {
    int32_t settled = c == kStateNotConsistent ? kStateNotChanged : c;
    if (settled == kStateNotChanged) dimension->set_state(kStateNotChanged);
    a->set_state(settled);
    b->set_state(settled);
  }
  return c;
}

constraint_node* dimension_step_node::constraint() { return dimension; }

void dimension_step_node::reset_constraint() { dimension->set_state(kStateNonAlgebraic); }

radius_step_node::radius_step_node(node_list* list, r_node* r, geometry_node* w)
    : step_node(w, list), radius(r) {}

void radius_step_node::set_not_changed() {
  radius->circle()->lower_state(kStateNotChanged);
  radius->set_state(kStateNotChanged);
  geometry_node::set_not_changed();
}

void radius_step_node::spread_not_changed() { radius->circle()->spread_not_changed(); }

void radius_step_node::spread_not_consistent() {
  radius->lower_state(kStateNotConsistent);
  radius->circle()->lower_state(kStateNotConsistent);
}

// A radius of 4 that should be 10 gives the factor 2.5, and the scaling centre lies 10 away from
// the circle's centre. The circle's centre therefore moves as well, along with the rest of the
// structure.
bool radius_step_node::carry(scaling_record* record, int mode) {
  const geometry_record& g = radius->circle()->geometry;
  double present = g_circle_radius(g);
  int kind = 0;
  double target = 0.0;
  if (!radius->target_value(&kind, &target)) return false;
  // Both radii must reach the linear resolution. This keeps the division away from zero and
  // refuses to shrink a circle to a point.
  if (present < res_linear() || target < res_linear()) return false;
  record->factor = target / present;
  record->centre = vec_add(g_position(g), scale_offset(target));
  return true;
}

geometry_node* radius_step_node::lead_geometry() { return radius->circle(); }

// Only the radius constraint is brought in line here; the circle's state is read and left alone.
int32_t radius_step_node::settle_states(int final_pass) {
  int32_t c = radius->circle()->state;
  if (final_pass && (c == kStateNotConsistent || c == kStateNotChanged))
    radius->set_state(kStateNotChanged);
  return c;
}

constraint_node* radius_step_node::constraint() { return radius; }

void radius_step_node::reset_constraint() { radius->set_state(kStateNonAlgebraic); }

namespace {
// Counts step nodes with a non-empty carrier list, not the carriers themselves. It is shared by
// all systems, hence atomic.
std::atomic<int64_t> holding_carriers{0};
}  // namespace

// Without this a step destroyed while it holds carriers would leave the count too high for good,
// and the quick exit in order_steps_before_carries would no longer be taken.
step_node::~step_node() { clear_carriers(); }

void step_node::add_carrier(geometry_node* rigid) {
  // Only the first carrier raises the count: three carriers on one step add one. Changing the
  // vector directly would break this pairing with clear_carriers.
  if (carriers.empty()) ++holding_carriers;
  carriers.emplace_back(rigid, rigid->list_element::serial());
}

void step_node::clear_carriers() {
  // An already empty list leaves the count alone, so clearing twice does no harm.
  if (!carriers.empty()) --holding_carriers;
  carriers.clear();
}

int64_t steps_with_carriers() { return holding_carriers.load(); }

void order_steps_before_carries(node_list* solved) {
  if (steps_with_carriers() == 0) return;
  // The steps are collected first and moved later, so the list does not change while it is being
  // walked.
  std::vector<step_node*> steps;
  walk_list_next_after<geometry_node>(*solved, [&](geometry_node* n) {
    if (auto* step = dynamic_cast<step_node*>(n); step && !step->carriers.empty())
      steps.push_back(step);
  });
  if (steps.empty()) return;
  std::unordered_map<const geometry_node*, int> position;
  int i = 0;
  walk_list_next_after<geometry_node>(*solved, [&](geometry_node* n) { position[n] = i++; });
  // Gives -1 for a node that is not in the solved list.
  auto at = [&](const geometry_node* n) {
    auto p = position.find(n);
    return p == position.end() ? -1 : p->second;
  };
  // Say the lead geometry is at 2, the step at 8 and its carriers at 1, 5, 6 and 9. The one at 1
  // comes before the lead and the one at 9 after the step, so both are passed over; of 5 and 6 the
  // earlier wins, and the step moves to just before 5.
  for (step_node* step : steps) {
    int lead = at(step->lead_geometry());
    geometry_node* first = nullptr;
    for (const auto& [r, serial] : step->carriers) {
      int pr = at(r);
      // The node is dereferenced only once its address has been found in the list. A dissolved
      // carrier may be a dangling pointer, which serves as a lookup key and nothing more.
      if (pr >= 0 && r->list_element::serial() != serial) continue;
      if (lead < 0 || pr < 0 || lead > pr || pr > at(step)) continue;
      if (!first || pr < at(first)) first = r;
    }
    // Cleared whether or not the step moves, so each set of carriers is considered once. The
    // carrier chosen above is kept in first.
    step->clear_carriers();
    if (!first) continue;
    step->move_to(solved, first);
    position[step] = at(first);  // ahead of it; ties only among moved steps
  }
}

// ---------------------------------------------------------------------------
// Construction node.

construction_node::construction_node(node_list* list, d_node* d0, d_node* d1, d_node* g0,
                                     d_node* g1, int32_t k, int32_t sp, int32_t dir)
    : geometry_node(nullptr, list, 1), key(k), special(sp), direction(dir), first_angular(g0) {
  bool two_angles = key == 64;
  // With key 64 the slots are null, g1, null. Otherwise they are g0, d0, d1, with the first one
  // null when a direction is given. The methods that loop over the slots do not see g0 where it is
  // left out; it is then reachable only through first_angular.
  slots[0] = (dir != 0 || two_angles) ? nullptr : g0;
  slots[1] = two_angles ? g1 : d0;
  slots[2] = two_angles ? nullptr : d1;
  code = no_construction(key);  // a construction has no alternatives to record
  // Claiming starts from the last filled slot, whereas the later walks start from the first one.
  // With no slot filled nothing is claimed.
  d_node* last = nullptr;
  for (d_node* d : slots)
    if (d) last = d;
  if (last) {
    construction_owner_visitor v(this);
    walk(last->first_end(), &v);
  }
  set_state(kStateSolved);
}

geometry_node* construction_node::start_geometry() const {
  for (d_node* d : slots)
    if (d) return d->first_end();
  return nullptr;
}

void construction_node::set_not_changed() {
  for (d_node* d : slots)
    if (d) d->lower_state(kStateNotChanged);
  geometry_node::set_not_changed();
}

void construction_node::spread_not_changed() {
  geometry_node* start = start_geometry();
  if (!start) return;
  construction_mark_visitor v(this);
  walk(start, &v);
}

// A dimension that measures its own value spreads the states through the structure around its
// ends, first not changed and then not consistent. For others just the dimension and its two ends
// are lowered.
void construction_node::spread_not_consistent() {
  for (d_node* d : slots) {
    if (!d) continue;
    if (d->measures_own_value()) {
      d->first_end()->spread_not_changed();
      geometry_node::spread_not_consistent_from(d->first_end(), d->second_end());
    } else {
      d->lower_state(kStateNotConsistent);
      d->first_end()->lower_state(kStateNotConsistent);
      d->second_end()->lower_state(kStateNotConsistent);
    }
  }
}

void construction_node::set_under_defined() {
  unhide_chain_links();
  touch_constraints();
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

void construction_node::touch_constraints() {
  for (d_node* d : slots)
    if (d) d->touch();
}

void construction_node::hide_chain_links() {
  for (d_node* d : slots)
    if (d) {
      d->hide_links();
      d->hide_chain_links();
    }
}

void construction_node::unhide_chain_links() {
  for (d_node* d : slots)
    if (d) {
      d->unhide_links();
      d->unhide_chain_links();
    }
}

bool construction_node::place(int final_pass, int mode, int flag) {
  if (state != kStateSolved) {
    set_under_defined();
    return true;
  }
  int32_t c = kStateUnsolved;
  // The lowest state among the ends of the filled slots decides what happens, so one end that
  // failed is enough to stop the construction.
  for (d_node* d : slots)
    if (d) c = std::min({c, d->first_end()->state, d->second_end()->state});
  set_under_defined();
  if (c == kStateNonAlgebraic) {
    if (final_pass)
      for (d_node* d : slots)
        if (d) d->set_state(kStateNonAlgebraic);
    return true;
  }
  // Relies on the order of the state values: everything from reset to taken over counts as undone.
  // On the final pass the group is put back to its restored positions.
  if (c >= kStateReset && c <= kStateTakenOver) {
    geometry_node* start = start_geometry();
    if (final_pass && start) {
      construction_reset_visitor v(this);
      walk(start, &v);
    }
    return true;
  }
  if (c == kStateNotConsistent || c == kStateNotChanged) {
    set_not_changed();
    return true;
  }
  if (c == kStateSolved) return false;

  construction_input in{};
  in.key = key;
  in.special = special;
  in.code = code;
  for (int i = 0; i < 3; ++i) {
    // The first input is first_angular and not slots[0], so the solver still gets the angle when
    // the slot was left empty.
    d_node* d = i == 0 ? first_angular : slots[i];
    in.slots[i] = d;
    if (!d) continue;
    if (!d->measure_with_sense(&in.kinds[i], &in.values[i])) return false;
  }
  point_mapping mapping;
  bool unchanged = false;
  int r = solve_construction(in, &mapping, &unchanged);
  if (r == -1 || r == 0) return false;
  // The dimensions already hold, so the geometry is left untouched and the node is not flagged as
  // moved.
  if (unchanged) return true;
  if (flag) moved = 1;
  if (geometry_node* start = start_geometry()) {
    construction_transform_visitor v(this, mapping);
    walk(start, &v);
  }
  return true;
}

// The group is deformed onto its dimensions by a construction frame; the
// pattern key is the construction kind.
int solve_construction(const construction_input& in, point_mapping* mapping, bool* unchanged) {
  construction_slot slot[3];
  for (int i = 0; i < 3; ++i) {
    d_node* d = in.slots[i];
    // An empty input leaves its slot default-constructed; the constructor still receives all
    // three.
    if (!d) continue;
    slot[i].first = &d->first_end()->geometry;
    slot[i].second = &d->second_end()->geometry;
    slot[i].value = in.values[i];
    slot[i].record = d->solver_record();
  }
  construction_frame frame;
  // The argument order differs from the slot order: the angular slot 0 goes last, after slots 1
  // and 2.
  int r = construct_placement(&frame, slot[1], slot[2], slot[0], in.key, in.special);
  // On failure neither output is written, so the caller must not use the mapping unless the result
  // is positive.
  if (r < 1) return r;
  *unchanged = frame.is_identity != 0;
  *mapping = [frame](const vec& p) { return frame_point(frame, p); };
  // By now the mapping holds its own copy of the frame, so it stays valid after this function's
  // local one is gone.
  return r;
}

}  // namespace ksl
