/*
 * Walk filters for the geometry graph, each splitting its work between visit, which acts on a
 * reached node and returns whether the walk goes on from it, and follow, which accepts or refuses
 * a link. Group numbering and the later group transform share one link test, so with equal pass
 * flags they cross the same kinds of link. State passes between walks through group_index and mark
 * bits on the nodes.
 */
#include "paramdes/solver/analysis/visitors.h"

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {
d_link* as_d_link(node_link* l) { return static_cast<d_link*>(l); }

// A group held by its anchors moves rigidly, which keeps equal radii
// whatever else is tied by them, and with pass flag 0 only translates,
// which keeps every angle: such links do not join the group.
bool anchor_group_link(const node_link* link, int pass_flag) {
  constraint_node* c = link->constraint;
  return c->d_type() != KSL_EQUAL_RADIUS && (pass_flag != 0 || !c->is_angular_d_node());
}
}  // namespace

// A fixed node is numbered and marked before the walk stops at it, so one bordering two groups
// keeps the number of the last group that reached it.
bool anchor_visitor::visit(geometry_node* node) {
  node->group_index = group_;
  node->mark |= given_bit_;
  if (node->is_fixed()) {
    anchor_add(&pair, node);
    return false;
  }
  return true;
}

bool anchor_visitor::follow(node_link* link) { return anchor_group_link(link, pass_); }

bool clear_index_visitor::visit(geometry_node* node) {
  node->group_index = -1;
  node->mark &= ~given_bit_;
  return !node->is_fixed();
}

// Equal-radius links are followed here, unlike in anchor_group_link, so clearing can run past the
// group that was numbered.
bool clear_index_visitor::follow(node_link* link) {
  return pass_ != 0 || !link->constraint->is_angular_d_node();
}

bool free_transform_visitor::visit(geometry_node* node) {
  if (node->is_fixed()) return false;
  node->copy_geometry_to(t_);
  return true;
}

bool free_transform_visitor::follow(node_link* link) { return anchor_group_link(link, pass_); }

bool fixed_count_visitor::visit(geometry_node* node) {
  if (node->is_fixed()) ++fixed_count;
  return true;
}

// The bit is set before the fixed test, so a marked node has not necessarily moved.
bool early_move_visitor::visit(geometry_node* node) {
  node->mark |= moved_bit_;
  if (node->is_fixed()) return false;
  node->copy_geometry_to(t_);
  return true;
}

bool side_collect_visitor::visit(geometry_node* node) {
  node->mark |= given_bit_;
  if (is_own_mirror(node, axis_)) return false;
  stack_.push(node);
  return true;
}

bool side_collect_visitor::follow(node_link* link) {
  int32_t t = link->constraint->d_type();
  if (t != KSL_CONCENTRIC && t != KSL_COINCIDENT && t != KSL_TANGENT) return false;
  geometry_node* far = as_d_link(link)->far_node();
  // The axes are compared by rigid part, so a symmetry about another line of the same part counts
  // too.
  return find_visible_dimension(far, [&](d_link*, d_node* d) {
           geometry_node* axis = d->axis();
           return axis && axis->rigid_part == axis_->rigid_part;
         }) != nullptr;
}

bool equal_search_visitor::visit(geometry_node* node) {
  if (found) return false;
  // The start line would match its own direction, so it is excluded.
  if (node != line_ && (node->same_direction(line_) || node->perpendicular_direction(line_))) {
    found = node;
    return false;
  }
  return true;
}

bool equal_search_visitor::follow(node_link* link) {
  d_link* l = as_d_link(link);
  return !found && !l->hidden && l->partner && !l->partner->hidden &&
         link->constraint->is_angular_d_node();
}

}  // namespace ksl
