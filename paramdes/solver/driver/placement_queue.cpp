#include "paramdes/solver/driver/placement_queue.h"

#include <cmath>

#include "paramdes/solver/kit/invariant.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {
int never_called(void*, void*) { return 1; }

int64_t serial_of(const geometry_node* n) {
  return static_cast<int64_t>(n->list_element::serial());
}

// The parent's order against the child's on a tie in weight: 1 when the
// child may stay below.
int compare_positions(const queue_entry& parent, const queue_entry& child) {
  if (!parent.keyed || !child.keyed)
    return parent.node->compare_position(child.node);
  KSL_INVARIANT(
      g_same_order_key(parent.key, g_order_key_of(parent.node->geometry, serial_of(parent.node))) &&
          g_same_order_key(child.key, g_order_key_of(child.node->geometry, serial_of(child.node))),
                "a queued geometry keeps its position key");
  return g_compare_keys(parent.key, child.key);
}
}  // namespace

placement_queue::placement_queue(const constraint_system* sys)
    : priority_queue(never_called, nullptr), sys_(sys) {}

bool placement_queue::may_stay_below(const queue_entry& child, const queue_entry& parent) const {
  bool minimum_move = sys_->mode == KSL_MINIMUM_MOVE_SOLVE;
  if (minimum_move) {
    bool child_level = child.node->level != -1;
    bool parent_level = parent.node->level != -1;
    if (child_level != parent_level) return parent_level;
    int child_rank = child.node->placement_rank();
    int parent_rank = parent.node->placement_rank();
    if (child_rank != parent_rank) return parent_rank > child_rank;
    if (child.node->level != parent.node->level) return parent.node->level < child.node->level;
  } else if (child.held != parent.held) {
    return parent.held < child.held;
  } else if (child.for_fixed != parent.for_fixed) {
    // A block hung on fixed geometry holds a copy of it, which the carry
    // lays onto the geometry itself.  Reduced after the rest of the block,
    // the copy is placed first and stays where the fixed geometry lies, so
    // the block is placed in the frame it is carried to: were it placed
    // from other copies whose drawn places do not meet the block's
    // relations (a group kept where drawn for a contradiction), the carry
    // would turn that group off its drawn place, by an angle that depends
    // on which copy the position order happened to take first.
    return child.for_fixed;
  }
  double dw = parent.weight - child.weight;
  if (std::fabs(dw) >= res_angular()) {
    // The smaller weight first in the minimum-move solve, the larger in the
    // other modes.
    return minimum_move ? dw < 0 : dw > 0;
  }
  return compare_positions(parent, child) == 1;
}

void placement_queue::hold(int count, geometry_node* const given[]) {
  held_.clear();
  if (sys_->mode == KSL_MINIMUM_MOVE_SOLVE || !given) return;
  // A geometry given twice keeps the rank of its first place.
  for (int i = 0; i < count; ++i)
    if (given[i] && !sys_->released_holds.count(given[i]))
      held_.emplace(given[i], count - i);
}

int32_t placement_queue::hold_rank(const geometry_node* node) const {
  if (held_.empty()) return 0;
  auto it = held_.find(node);
  return it == held_.end() ? 0 : it->second;
}

void placement_queue::push_entry(geometry_node* node, double weight) {
  queue_entry e;
  e.node = node;
  e.weight = weight;
  e.held = hold_rank(node);
  geometry_node* root = copy_root(node);
  e.for_fixed = root != node && root->is_fixed();
  e.keyed = !node->is_variable();
  if (e.keyed) e.key = g_order_key_of(node->geometry, serial_of(node));
  heap_push(entries_, e, [this](const queue_entry& a, const queue_entry& b) {
    return may_stay_below(a, b);
  });
}

geometry_node* placement_queue::pop_node() {
  queue_entry e;
  if (!heap_pop(entries_, &e, [this](const queue_entry& a, const queue_entry& b) {
        return may_stay_below(a, b);
      }))
    return nullptr;
  return e.node;
}

void placement_queue::clear() { entries_.clear(); }

placement_queue* new_placement_queue(const constraint_system& sys) {
  return new placement_queue(&sys);
}

void queue_push(constraint_system& sys, geometry_node* node, double weight) {
  static_cast<placement_queue*>(sys.placement_queue)->push_entry(node, weight);
}

geometry_node* queue_pop(constraint_system& sys) {
  auto* queue = static_cast<placement_queue*>(sys.placement_queue);
  while (geometry_node* node = queue->pop_node()) {
    if (node->list() == &sys.queue_list) {
      node->move_to_front();
      return node;
    }
  }
  return nullptr;
}

}  // namespace ksl
