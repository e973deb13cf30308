// The derived nodes of the numeric pass: a coupled group that the numeric
// system solved as well defined (numeric_node), or whose rank deficiency it
// resolved (partial_numeric_node).  Each owns its numeric_system; the
// group's geometry names the node as its owner, and placing the node runs
// the system's iteration in the current configuration.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_NUMERIC_NODE_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_NUMERIC_NODE_H

#include <memory>

#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/numeric_system.h"

namespace ksl {

class numeric_node : public geometry_node {
 public:
  // Takes the system over; every geometry of it gets the node as owner.
  numeric_node(std::unique_ptr<numeric_system> system, node_list* list);

  void erase() override;
  int is_internal() const override { return 1; }
  int placement_kind() override { return 3; }
  void spread_not_changed() override;
  void spread_not_consistent() override;
  bool place(int final_pass, int mode, int flag) override;
  void set_under_defined() override;
  void touch_constraints() override;

  std::unique_ptr<numeric_system> system;
};

class partial_numeric_node : public geometry_node {
 public:
  // The system's geometry, and the unfixed part of its boundary, first go
  // into the extra list; then the group is set to state 6 (not changed).
  partial_numeric_node(std::unique_ptr<numeric_system> system, node_list* list,
                       node_list* extra);

  void erase() override;
  int is_internal() const override { return 1; }
  int placement_kind() override { return 4; }
  bool place(int final_pass, int mode, int flag) override;
  void set_under_defined() override;

  std::unique_ptr<numeric_system> system;
};

}  // namespace ksl

#endif
