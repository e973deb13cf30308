#include "paramdes/solver/analysis/visitors.h"

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {
d_link* as_d_link(node_link* l) { return static_cast<d_link*>(l); }
}  // namespace

bool not_changed_visitor::visit(geometry_node* node) {
  node->set_not_changed();
  return !node->is_fixed();
}

bool not_changed_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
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

bool not_consistent_visitor::visit(geometry_node* node) {
  if (node->is_variable()) node->set_not_consistent();
  return true;
}

bool not_consistent_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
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

bool dimension_collect_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
  if (l->hidden || l->partner->hidden) return false;
  d_node* d = link->constraint->as_d_node();
  if (d && d->is_kind(kind_)) return true;
  stack_.push(link);
  return false;
}

bool anchor_visitor::visit(geometry_node* node) {
  node->group_index = group_;
  node->mark |= given_bit_;
  if (node->is_fixed()) {
    anchor_add(&pair, node);
    return false;
  }
  return true;
}

bool anchor_visitor::follow(node_link* link) {
  return pass_ != 0 || !link->constraint->is_angular_d_node();
}

bool clear_index_visitor::visit(geometry_node* node) {
  node->group_index = -1;
  node->mark &= ~given_bit_;
  return !node->is_fixed();
}

bool clear_index_visitor::follow(node_link* link) {
  return pass_ != 0 || !link->constraint->is_angular_d_node();
}

bool free_transform_visitor::visit(geometry_node* node) {
  if (node->is_fixed()) return false;
  node->copy_geometry_to(t_);
  return true;
}

bool fixed_count_visitor::visit(geometry_node* node) {
  if (node->is_fixed()) ++fixed_count;
  return true;
}

bool early_move_visitor::visit(geometry_node* node) {
  node->mark |= moved_bit_;
  if (node->is_fixed()) return false;
  node->copy_geometry_to(t_);
  return true;
}

}  // namespace ksl
