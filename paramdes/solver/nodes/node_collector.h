// Gathers a cluster of the graph in two passes: the count pass only counts
// what is offered, the fill pass stores each node in the next entry of the
// arrays that the count sized (a constraint once, by its mark bit).
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NODE_COLLECTOR_H
#define TARVEX_PARAMDES_SOLVER_NODES_NODE_COLLECTOR_H

#include <cstdint>
#include <vector>

namespace ksl {

class geometry_node;
class constraint_node;

struct node_collector {
  int32_t fill = 0;   // 0 count pass, 1 fill pass
  uint32_t mark = 0;  // marks the constraints stored in the fill pass
  int32_t geometry_count = 0;
  int32_t constraint_count = 0;
  int32_t neighbour_count = 0;
  std::vector<geometry_node*> geometries;
  std::vector<constraint_node*> constraints;
  std::vector<geometry_node*> neighbours;
};

// Fill mode, all counts 0.
void collector_reset(node_collector& c);
void collector_add_geometry(node_collector& c, geometry_node* node);
// Counted each time it is offered; stored once.
void collector_add_constraint(node_collector& c, constraint_node* constraint);
void collector_add_neighbour(node_collector& c, geometry_node* node);
// Clears the mark bit on every stored constraint.
void collector_unmark(node_collector& c);

}  // namespace ksl

#endif
