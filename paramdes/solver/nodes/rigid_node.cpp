#include "paramdes/solver/nodes/rigid_node.h"

#include <cmath>
#include <vector>

#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/prepass_probes.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {
// A node the walk stops at keeps no mark: the release walk would otherwise
// go through it, over all its links and copies, and a fixed line that holds
// every block of a long chain, copied once for each, made every carry as
// long as the chain.  Nothing past it was reached from it, so the release
// clears the same nodes; met again, it is stopped at again.
bool pass_by(geometry_node* node, uint32_t bit) {
  node->mark &= ~bit;
  return false;
}

// Applies a rigid motion to every reached free node of the block that is
// not solved; stays inside the block (copies and copied nodes are not
// followed) and crosses no equal-radius dimension, nor an angular one when
// the block may only translate.  A pair's hinge that was not copied is
// shared by the block and the rest: the walk neither moves it nor goes on
// through it, nor through geometry of its class (a side parallel to a
// hinge side), which would lead out of the block into the rest and move
// what the rest has placed.
class block_transform_visitor : public node_visitor {
 public:
  block_transform_visitor(const transform_record& t, bool translation_only, geometry_node* skip)
      : t_(t), translation_only_(translation_only), skip_(skip) {}
  bool visit(geometry_node* node) override {
    if (node->is_fixed() || node->state == kStateSolved ||
        (skip_ && (node == skip_ || node->same_class(skip_))))
      return pass_by(node, bit());
    node->copy_geometry_to(t_);
    carry_watch::note(node);
    return true;
  }
  bool follow(node_link* link) override {
    auto* l = static_cast<d_link*>(link);
    if (l->hidden && l->partner->hidden) return false;
    d_node* d = link->constraint->as_d_node();
    if (!d || d->d_type() == KSL_EQUAL_RADIUS) return false;
    return !(translation_only_ && d->is_angular());
  }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }

 private:
  const transform_record& t_;
  bool translation_only_;
  geometry_node* skip_;
};

// Puts what a carry left half-settled back to the start: every reached
// node that is not solved and not on the skipped node's carrier drops from
// a settled state (above 4) to 0, with its position restored when asked,
// and so do its radius constraints and the dimensions crossed.
class reset_visitor : public node_visitor {
 public:
  reset_visitor(geometry_node* skip, bool restore) : skip_(skip), restore_(restore) {}
  bool visit(geometry_node* node) override {
    if (node->state == kStateSolved || (skip_ && node->same_carrier(skip_))) return pass_by(node, bit());
    if (node->state > kStateTakenOver) {
      node->set_state(kStateNonAlgebraic);
      if (restore_) node->restore_position();
    }
    return true;
  }
  bool follow(node_link* link) override {
    constraint_node* c = link->constraint;
    if (c->state > kStateTakenOver) c->set_state(kStateNonAlgebraic);
    return true;
  }
  void see_radius(constraint_node* r) override {
    if (r->state > kStateTakenOver) r->set_state(kStateNonAlgebraic);
  }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }

 private:
  geometry_node* skip_;
  bool restore_;
};

void reset_from(geometry_node* from, geometry_node* skip, bool restore) {
  reset_visitor v(skip, restore);
  from->traverse(&v, nullptr, 0);
  from->visit_and_release(&v);
}

void move_block(geometry_node* from, const transform_record& t, bool translation_only,
                geometry_node* skip) {
  block_transform_visitor v(t, translation_only, skip);
  from->traverse(&v, nullptr, 0);
  from->visit_and_release(&v);
}

// Moves the block from both of its copies with one visit, so that a node
// reached from both moves once: a block that hangs together from one copy
// to the other would otherwise take the motion twice.
void move_block_from(geometry_node* first, geometry_node* second, const transform_record& t,
                     bool translation_only, geometry_node* skip) {
  block_transform_visitor v(t, translation_only, skip);
  for (geometry_node* from : {first, second})
    if (from) from->traverse(&v, nullptr, 0);
  for (geometry_node* from : {first, second})
    if (from) from->traverse(nullptr, nullptr, v.bit());
  v.give_back();
}

// The first point of the block that the carry moves and that was placed on
// or at a distance from a fixed line: the block was solved against that
// line, in its own frame, so the carry must keep the point where it stands
// to the line.  The walk reaches what move_block moves.
class fixed_tie_visitor : public node_visitor {
 public:
  bool visit(geometry_node* node) override {
    if (point) return false;
    if (node->is_fixed() || node->state == kStateSolved) return pass_by(node, bit());
    if (node->geometry.type != KSL_POINT) return true;
    each_dimension_link(node, [&](d_link* l) {
      const d_node* d = l->constraint->as_d_node();
      geometry_node* far = l->far_node();
      if (point || l->hidden || !d || !far || !far->is_fixed_geometry() || far->geometry.type != KSL_LINE) return;
      if (d->d_type() != KSL_COINCIDENT && d->d_type() != KSL_DISTANCE) return;
      point = node;
      line = far;
    });
    return !point;
  }
  bool follow(node_link* link) override {
    auto* l = static_cast<d_link*>(link);
    if (point || (l->hidden && l->partner->hidden)) return false;
    d_node* d = link->constraint->as_d_node();
    return d && d->d_type() != KSL_EQUAL_RADIUS;
  }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }

  geometry_node* point = nullptr;
  geometry_node* line = nullptr;
};

// The side distance of the point from the line, along the line's normal.
double side_of(const vec& p, const geometry_record& line) {
  return vec_cross(vec_unit(g_line_direction(line)), vec_sub(p, g_line_point(line)));
}

void rigid_group(geometry_node* node, uint32_t bit, pointer_stack& out) {
  node->collect_group(bit, &out);
  node->collect_group(bit, nullptr);
}
}  // namespace

rigid_node::rigid_node(node_list* list, int32_t translation_only)
    : geometry_node(nullptr, list, 1), translation_only(translation_only) {}

bool blocks_match(geometry_node* block_node, geometry_node* hinge_node) {
  if (block_node->owning_set() || hinge_node->owning_set()) return true;
  mark_bit bit;
  if (!bit.take()) return true;
  pointer_stack block, hinge;
  rigid_group(block_node, bit.bit(), block);
  rigid_group(hinge_node, bit.bit(), hinge);
  void* p;
  while (block.pop(&p)) {
    auto* x = static_cast<geometry_node*>(p);
    for (int i = 0; hinge.get(i, &p); ++i) {
      auto* y = static_cast<geometry_node*>(p);
      if (y->underlying_node() != x->underlying_node()) continue;
      if (x->geometry.type != KSL_SET && !g_equivalent(x->geometry, y->geometry)) return false;
      break;
    }
  }
  return true;
}

namespace {
displaced_watch* open_watch = nullptr;
carry_watch* open_carry_watch = nullptr;
}  // namespace

carry_watch::carry_watch() : outer_(open_carry_watch) { open_carry_watch = this; }
carry_watch::~carry_watch() { open_carry_watch = outer_; }

void carry_watch::note(geometry_node* moved) {
  if (open_carry_watch) open_carry_watch->moved.push_back(moved);
}

displaced_watch::displaced_watch() : outer_(open_watch) { open_watch = this; }
displaced_watch::~displaced_watch() { open_watch = outer_; }

void displaced_watch::note(d_node* moved) {
  if (!open_watch) return;
  auto* chained = dynamic_cast<typed_internal_d_node*>(moved);
  if (!chained) return;
  auto* owner = dynamic_cast<rigid_node*>(chained->owner);
  if (!owner) return;
  if (open_watch->noted_.insert(owner).second) open_watch->displaced.push_back(owner);
}

bool rigid_link(const d_node* d) {
  int32_t a = d->first_end()->ordinal;
  int32_t b = d->second_end()->ordinal;
  if (a >= 0 && b >= 0) return d->is_plain_rigid();
  return a == b;
}

void mark_rigid_for_offer(geometry_node* node, uint32_t bit, bool clear) {
  auto wanted = [&](geometry_node* n) { return clear ? (n->mark & bit) != 0 : !(n->mark & bit); };
  if (!wanted(node)) return;
  std::vector<geometry_node*> todo{node};
  node->mark ^= bit;
  while (!todo.empty()) {
    geometry_node* n = todo.back();
    todo.pop_back();
    each_visible_link(n->radius_links, [&](node_link* l) {
      if (r_node* r = l->constraint->as_r_node(); r && r->is_radius_link())
        clear ? r->clear_sides() : r->mark_sides();
    });
    each_visible_dimension(n, [&](d_link* l, d_node* d) {
      geometry_node* far = l->far_node();
      if (!d->is_plain_rigid() || !wanted(far)) return;
      far->mark ^= bit;
      todo.push_back(far);
    });
  }
}

bool reducible_pair(geometry_node* node, geometry_node* other) {
  mark_bit bit;
  if (bit.take()) mark_rigid_for_offer(node, bit.bit(), false);
  bool reducible = false;
  for (geometry_node* n : {node, other}) {
    geometry_node* partner = nullptr;
    if (n->resolve_step(&partner, 0) == 0 && n->classify(nullptr, nullptr) != kCentreSplit)
      reducible = true;
    if (reducible) break;
  }
  if (bit.bit()) mark_rigid_for_offer(node, bit.bit(), true);
  return reducible;
}

// Offers the rigid group for reduction again.  A member already placed in
// the solved list stays where it is there: reduced again, it would go to
// the head of the list, to be placed before the geometry its links place
// it from (a circle touching a copy of the one before it in a strip, the
// copy carried with its block only later).  Its radius ties are retired as
// its reduction would, so that a radius helper a later copy of it made is
// reduced all the same.  Only a circle of the equal radii stays so: other
// placed geometry (a circle sized by its touching alone, a point on it) is
// reduced again, to be held where drawn when what it is placed from turns
// out kept so for a radius nothing settles, before it is placed from it.
void offer_group(geometry_node* node, node_list* list) {
  mark_bit bit;
  if (!bit.take()) return;
  pointer_stack group;
  rigid_group(node, bit.bit(), group);
  void* p;
  while (group.pop(&p)) {
    auto* n = static_cast<geometry_node*>(p);
    constraint_system* sys = n->owning_system();
    if (!sys || n->list() != &sys->solved_list || n->state != kStateSolved ||
        n->size_equation_count() == n->radius_equation_count()) {
      n->move_to_list(list);
      continue;
    }
    std::vector<geometry_node*> helpers;
    each_visible_link(n->radius_links, [&](node_link* l) {
      r_node* r = l->constraint->as_r_node();
      if (r && r->is_radius_link()) helpers.push_back(static_cast<radius_link_node*>(r)->helper_node());
    });
    retire_radius_values(n);
    for (geometry_node* h : helpers) h->move_to_list_unless_home(list);
  }
}

rigid_member_node::rigid_member_node(geometry_node* copy, node_list* list,
                                     int32_t translation_only)
    : rigid_node(list, translation_only), copy(copy) {}

void rigid_member_node::spread_not_changed() {
  copy->spread_not_changed();
  copy->copied_node()->spread_not_changed();
}

void rigid_member_node::spread_not_consistent() {
  copy->spread_not_consistent();
  copy->copied_node()->spread_not_consistent();
}

void rigid_member_node::set_under_defined() {
  copy->begin_copy();
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

bool rigid_member_node::carry(int mode, int flag) {
  geometry_node* hinge = copy->copied_node();
  transform_record t;
  if (hinge->wrapped_node() && hinge->geometry.type == KSL_LINE) {
    // A direction node stands for its line's direction alone: its place is
    // only where other blocks' motions left it, and the block is tied to it
    // by angles alone.  Carrying the block onto that place would shift the
    // line the block holds (kept where drawn, say, for a contradiction in
    // its direction) by another block's correction; the block only turns,
    // about the copy's point.
    vec d1 = g_line_direction(copy->geometry), d2 = g_line_direction(hinge->geometry);
    if (std::fabs(vec_cross(d2, d1)) > res_angular())
      turn_onto(t, g_line_point(copy->geometry), d1, d2);
  } else {
    g_onto_transform(t, copy->geometry, hinge->geometry, nullptr, nullptr, true);
    if (hinge->geometry.type == KSL_LINE && !t.is_rigid_identity()) {
      // Onto a line the block may still slide along it.  A point of the
      // block placed against a fixed line (the block was solved against it
      // where the line's copy was drawn) slides back to where it stood to
      // that line; a fixed line along the hinge leaves nothing to keep.
      fixed_tie_visitor tie;
      copy->traverse(&tie, nullptr, 0);
      copy->visit_and_release(&tie);
      if (tie.point) {
        vec p = g_point_position(tie.point->geometry);
        double before = side_of(p, tie.line->geometry);
        t.apply_to_point(p);
        vec along = vec_unit(g_line_direction(hinge->geometry));
        double rate = vec_cross(vec_unit(g_line_direction(tie.line->geometry)), along);
        if (std::fabs(rate) > res_angular())
          t.translate(vec_scale(along, (before - side_of(p, tie.line->geometry)) / rate));
      }
    }
  }
  if (!t.is_rigid_identity()) {
    move_block(copy, t, translation_only != 0, nullptr);
    if (flag) moved = 1;
  }
  // The copy of a circle is the circle: carried onto it, it takes its
  // radius too, which the block does not hold.
  if (copy->geometry.type == KSL_CIRCLE && hinge->geometry.type == KSL_CIRCLE)
    g_match_radius(copy->geometry, hinge->geometry);
  bool result = blocks_match(copy, hinge);
  set_under_defined();
  return result;
}

bool rigid_member_node::offer(node_list* pending) {
  geometry_node* hinge = copy->copied_node();
  if (!reducible_pair(copy, hinge)) return false;
  offer_group(copy, pending);
  offer_group(hinge, pending);
  return true;
}

void rigid_member_node::dissolve(int flag) {
  copy->merge_into(copy->copied_node(), flag);
  erase();
}

void rigid_member_node::hinges(geometry_node* out[2]) {
  out[0] = copy->copied_node();
  out[1] = nullptr;
}

geometry_node* rigid_member_node::dependant(d_node** second) {
  *second = nullptr;
  return copy;
}

rigid_pair_node::rigid_pair_node(d_node* copy_dimension, d_node* real_dimension,
                                 geometry_node* first_copy, int32_t first_copied,
                                 geometry_node* second_copy, int32_t second_copied,
                                 node_list* list, int32_t translation_only)
    : rigid_node(list, translation_only),
      copy_dimension(copy_dimension),
      real_dimension(real_dimension),
      first_copy(first_copy),
      second_copy(second_copy),
      first_copied(first_copied),
      second_copied(second_copied) {}

void rigid_pair_node::spread_not_changed() {
  geometry_node* a = copy_dimension->first_end();
  geometry_node* b = copy_dimension->second_end();
  a->spread_not_changed();
  b->spread_not_changed();
  for (geometry_node* n : {real_dimension->first_end(), real_dimension->second_end()})
    if (n != a && n != b) n->spread_not_changed();
}

// From the ends of the chain's open member, among the two pair dimensions.
void rigid_pair_node::spread_not_consistent() {
  d_node* head = real_dimension;
  if (auto* chained = dynamic_cast<typed_internal_d_node*>(copy_dimension);
      chained && chained->next == real_dimension)
    head = chained->open_member();
  geometry_node::spread_not_consistent_from(head->first_end(), head->second_end());
}

void rigid_pair_node::hide_chain_links() {
  if (copy_dimension->is_chain_head()) copy_dimension->hide_links();
}

void rigid_pair_node::set_under_defined() {
  if (first_copied) first_copy->begin_copy();
  if (second_copied) second_copy->begin_copy();
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

int rigid_pair_node::copy_joined() {
  if (first_copied) return first_copy->copy_joined();
  if (second_copied) return second_copy->copy_joined();
  return 0;
}

// A hinge that was not copied is its own block-side anchor: the block moves
// with it, so it is not listed.
void rigid_pair_node::hinges(geometry_node* out[2]) {
  out[0] = first_copied ? first_copy->copied_node() : nullptr;
  out[1] = second_copied ? second_copy->copied_node() : nullptr;
}

bool rigid_pair_node::carry(int mode, int flag) {
  geometry_node* block[2] = {copy_dimension->first_end(), copy_dimension->second_end()};
  geometry_node* hinge[2] = {real_dimension->first_end(), real_dimension->second_end()};
  if (first_copied) hinge[0] = first_copy->copied_node();
  if (second_copied) hinge[1] = second_copy->copied_node();
  if (first_copied) block[0] = first_copy;
  if (second_copied) block[1] = second_copy;
  geometry_node* skip = !first_copied ? block[0] : (!second_copied ? block[1] : nullptr);
  transform_record t;
  bool result = g_onto_transform(t, block[0]->geometry, hinge[0]->geometry, &block[1]->geometry,
                                 &hinge[1]->geometry, translation_only == 0) != FALSE;
  if (result && !t.is_rigid_identity()) {
    move_block_from(first_copied ? block[0] : nullptr, second_copied ? block[1] : nullptr, t,
                    translation_only != 0, skip);
    if (flag) moved = 1;
  }
  // One of the two pair dimensions may have settled while the other did
  // not: the side of the settled one starts again.
  bool copy_active = copy_dimension->state != kStateNonAlgebraic;
  bool real_active = real_dimension->state != kStateNonAlgebraic;
  if (!copy_active && real_active) {
    reset_from(hinge[0], skip, !result);
    reset_from(hinge[1], skip, !result);
  } else if (copy_active && !real_active) {
    reset_from(block[0], skip, !result);
    reset_from(block[1], skip, !result);
  }
  if (result) result = blocks_match(block[0], hinge[0]) && blocks_match(block[1], hinge[1]);
  set_under_defined();
  return result;
}

bool rigid_pair_node::offer(node_list* pending) {
  geometry_node* a = copy_dimension->first_end();
  geometry_node* b = copy_dimension->second_end();
  geometry_node* a_real = real_dimension->first_end();
  geometry_node* b_real = real_dimension->second_end();
  bool go = a->geometry.type == KSL_LINE && b->geometry.type == KSL_LINE;
  if (!go && first_copied && a != a_real) go = reducible_pair(a, a_real);
  if (!go && second_copied && b != b_real) go = reducible_pair(b, b_real);
  if (!go) {
    // With both block-side groups marked, their radius links count the
    // equations the block puts on their helpers.
    mark_bit bit;
    uint32_t m = bit.take();
    if (m) {
      mark_rigid_for_offer(a, m, false);
      mark_rigid_for_offer(b, m, false);
    }
    geometry_node* candidates[4] = {a, a_real, b, b_real};
    go = prepass_possible(candidates, 4);
    if (m) {
      mark_rigid_for_offer(a, m, true);
      mark_rigid_for_offer(b, m, true);
    }
  }
  if (!go) {
    bool stray = (first_copied && first_copy != a && first_copy != b) ||
                 (second_copied && second_copy != a && second_copy != b);
    return stray;
  }
  if (first_copied) {
    offer_group(a, pending);
    offer_group(a_real, pending);
  }
  if (second_copied) {
    offer_group(b, pending);
    offer_group(b_real, pending);
  }
  return true;
}

int rigid_pair_node::readiness() {
  if (copy_dimension->equation_count != 2) return 0;
  geometry_node* a = copy_dimension->first_end();
  geometry_node* a_real = real_dimension->first_end();
  if (reducible_pair(a, a_real)) return 1;
  mark_bit bit;
  uint32_t m = bit.take();
  if (m) mark_rigid_for_offer(a, m, false);
  geometry_node* candidates[2] = {a, a_real};
  int ready = prepass_possible(candidates, 2) ? 1 : 2;
  if (m) mark_rigid_for_offer(a, m, true);
  return ready;
}

// The copy dimension and the real one go, and each block-side end merges
// back into the hinge-side end it stands for: through the chain when the
// two are chained internal dimensions.
void rigid_pair_node::dissolve(int flag) {
  if (auto* chained = dynamic_cast<typed_internal_d_node*>(copy_dimension);
      chained && chained->next == real_dimension) {
    chained->dissolve(flag);
    erase();
    return;
  }
  geometry_node* block[2] = {copy_dimension->first_end(), copy_dimension->second_end()};
  geometry_node* hinge[2] = {real_dimension->first_end(), real_dimension->second_end()};
  copy_dimension->erase();
  real_dimension->erase();
  for (int i = 0; i < 2; ++i)
    if (block[i] != hinge[i]) block[i]->merge_into(hinge[i], flag);
  erase();
}

geometry_node* rigid_pair_node::dependant(d_node** second) {
  *second = copy_dimension;
  if (first_copied) return first_copy;
  if (second_copied) return second_copy;
  return nullptr;
}

}  // namespace ksl
