/*
 * Decides, step by step, how walks over the node graph go on, and does each walk's work on the
 * way. The two state walks keep nothing of their own and write straight into the nodes and
 * constraints they reach. The collecting walk pushes onto a stack its caller owns, and the moving
 * walk changes geometry by two transforms set up in its constructor.
 */
#include "paramdes/solver/nodes/model_visitors.h"

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {
// Unchecked cast: the link must really be the end of a dimension, since the callers go on to read
// its partner.
d_link* as_d_link(node_link* l) { return static_cast<d_link*>(l); }
}  // namespace

// A fixed node is still marked itself; only the expansion beyond it is refused.
bool not_changed_visitor::visit(geometry_node* node) {
  node->set_not_changed();
  return !node->is_fixed();
}

bool not_changed_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
  // A dimension hidden at both ends is crossed only if the far node's owner accepts it. Refusal
  // returns before the lowering below, so a refused constraint keeps its state.
  if (l->hidden && l->partner->hidden) {
    geometry_node* far = l->far_node();
    if (!far->owner || !far->owner->check_hook(link->constraint)) return false;
  }
  link->constraint->lower_state(kStateNotChanged);
  return true;
}

bool not_changed_visitor::see_constraint(constraint_node* constraint) {
  constraint->lower_state(kStateNotChanged);
  return true;
}

bool not_changed_visitor::follow_copied_node(geometry_node* copy) {
  return copy->copy_joined() != 0;
}

bool not_changed_visitor::follow_copy(geometry_node* copy) { return copy->copy_joined() != 0; }

geometry_node* not_changed_visitor::third_geometry(node_link* link) {
  d_node* d = link->constraint->as_d_node();
  d_node* next = d ? d->chain_next() : nullptr;
  return next && next->ends_in_sets() ? next->first_end() : nullptr;
}

bool not_changed_visitor::follow_owner_node(geometry_node* node) {
  geometry_node* owner = node->owner;
  int kind = owner->placement_kind();
  // Kind 3 counts only once its state has reached solved; below that the owner is left untouched.
  if (kind == 1 || kind == 2 || kind == 5 || kind == 6 ||
      (kind == 3 && owner->state >= kStateSolved))
    owner->set_not_changed();
  return false;
}

geometry_node* not_changed_visitor::internal13_partner(node_link* link) {
  d_node* d = link->constraint->as_d_node();
  return d ? corresponding_end(link, d->partner_half()) : nullptr;
}

bool not_consistent_visitor::visit(geometry_node* node) {
  if (node->is_variable()) node->set_not_consistent();
  return true;
}

bool not_consistent_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
  // One-way rule: the walk crosses from the visible end to the hidden one, not back. The fallback
  // below lets chain heads through without lowering their state here.
  if (!l->hidden && l->partner->hidden) {
    link->constraint->lower_state(kStateNotConsistent);
    return true;
  }
  d_node* d = link->constraint->as_d_node();
  return d && d->measures_own_value() && d->is_chain_head();
}

void not_consistent_visitor::see_radius(constraint_node* radius) {
  radius->lower_state(kStateNotConsistent);
}

bool not_consistent_visitor::see_constraint(constraint_node* constraint) {
  constraint->lower_state(kStateNotConsistent);
  return true;
}

bool not_consistent_visitor::follow_value_variable(node_link* value_link) {
  return value_link->hidden != 0;
}

bool not_consistent_visitor::follow_equation(node_link* term) { return term->hidden == 0; }

bool not_consistent_visitor::follow_owner_node(geometry_node* node) {
  geometry_node* owner = node->owner;
  if (owner->placement_kind() != 5) return false;
  owner->set_not_consistent();
  return true;
}

geometry_node* not_consistent_visitor::internal13_partner(node_link* link) {
  d_node* d = link->constraint->as_d_node();
  d_node* half = d ? d->partner_half() : nullptr;
  // A half exists only if d does, so d needs no test of its own.
  if (!half || half->is_chain_head() == d->is_chain_head()) return nullptr;
  return corresponding_end(link, half);
}

bool dimension_collect_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
  if (l->hidden || l->partner->hidden) return false;
  d_node* d = link->constraint->as_d_node();
  // A matching dimension is walked through and not pushed; a constraint that is no dimension is
  // pushed too.
  if (d && d->is_kind(kind_)) return true;
  stack_.push(link);
  return false;
}

move_visitor::move_visitor(const transform_record& t, geometry_node* carrier, int kind)
    : t_(t), rigid_(t), carrier_(carrier), kind_(kind) {
  // With a radius scale of 2 in t, t_ keeps the 2 while rigid_ holds 1.
  rigid_.radius_scale = 1.0;
  rigid_.minor_radius_scale = 1.0;
}

bool move_visitor::visit(geometry_node* node) {
  // Tested before set membership, so a solved or fixed set member stops the walk too.
  if (node->state == kStateSolved || node->is_fixed()) return false;
  if (node->owning_set()) return true;
  if (carrier_ && node->rigid_part == carrier_->rigid_part)
    g_apply_transform(t_, node->geometry);
  else
    node->copy_geometry_to(rigid_);
  return true;
}

bool move_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
  if (l->hidden && l->partner && l->partner->hidden) return false;
  d_node* d = link->constraint->as_d_node();
  if (d && d->fixes_kind(kind_)) return true;
  // Compares with the raw holder, not the set that may own it.
  return l->partner && l->far_node()->wrapped_node() == l->holder();
}

bool move_visitor::follow_copied_node(geometry_node* copy) { return copy->copy_joined() != 0; }

bool move_visitor::follow_copy(geometry_node* copy) { return copy->copy_joined() != 0; }

}  // namespace ksl
