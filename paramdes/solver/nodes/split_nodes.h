// The nodes that reduction splits off a geometry (local codes 1 and 2): a
// direction node takes over a line's angular links, a centre node a
// circle's centre links; the geometry is then placed by what it keeps.
// Both sit in node lists like any other geometry node.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_SPLIT_NODES_H
#define TARVEX_PARAMDES_SOLVER_NODES_SPLIT_NODES_H

#include <cstdint>

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

class d_node;

// Stands for the direction of the line it wraps.
class direction_node : public geometry_node {
 public:
  direction_node(geometry_node* wrapped, node_list* list);

  int is_internal() const override { return 1; }
  geometry_node* wrapped_node() override { return wrapped; }
  geometry_node* underlying_node() override { return wrapped->underlying_node(); }
  void merge_status(g_status s) override { wrapped->merge_status(s); }
  // Passes the state to the line it wraps when the lead link's line has it
  // and the two directions differ.
  void set_state_v(int32_t code) override;
  // The line's direction as the line is placed from: where the analysis
  // turned the line round against its drawing, the direction node is
  // turned with it, or the internal parallel, read between the two, asks
  // the line to run against the direction its angles give it.
  bool turned_round_as_drawn() const override { return wrapped->turned_round_as_drawn(); }

  geometry_node* wrapped;
  node_link* lead_link = nullptr;   // set by the builder
  d_node* parallel = nullptr;       // internal parallel to the wrapped line
};

// Stands for the centre of the circle it wraps.
class centre_node : public geometry_node {
 public:
  centre_node(geometry_node* wrapped, node_list* list);

  // Reads the wrapped circle's geometry, which it must not free.
  void erase() override;
  int is_internal() const override { return 1; }
  geometry_node* underlying_node() override { return wrapped->underlying_node(); }
  void merge_status(g_status s) override { wrapped->merge_status(s); }

  geometry_node* wrapped;
};

}  // namespace ksl

#endif
