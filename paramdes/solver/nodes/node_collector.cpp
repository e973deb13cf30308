#include "paramdes/solver/nodes/node_collector.h"

#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

namespace {
// Stores at the next entry; the arrays were sized by the count pass, and
// grow should a fill pass ever find more than was counted.
template <typename T>
void store(std::vector<T*>& entries, int32_t& count, T* node) {
  if (static_cast<size_t>(count) >= entries.size()) entries.resize(count + 1, nullptr);
  entries[count] = node;
}
}  // namespace

void collector_reset(node_collector& c) {
  c.fill = 1;
  c.geometry_count = c.constraint_count = c.neighbour_count = 0;
}

void collector_add_geometry(node_collector& c, geometry_node* node) {
  if (c.fill) store(c.geometries, c.geometry_count, node);
  ++c.geometry_count;
}

void collector_add_constraint(node_collector& c, constraint_node* constraint) {
  if (c.fill) {
    if (constraint->mark & c.mark) return;
    constraint->mark |= c.mark;
    store(c.constraints, c.constraint_count, constraint);
  }
  ++c.constraint_count;
}

void collector_add_neighbour(node_collector& c, geometry_node* node) {
  if (c.fill) store(c.neighbours, c.neighbour_count, node);
  ++c.neighbour_count;
}

void collector_unmark(node_collector& c) {
  for (int32_t i = 0; i < c.constraint_count; ++i) c.constraints[i]->mark &= ~c.mark;
}

}  // namespace ksl
