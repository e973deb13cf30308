// The local system: a numeric system over the small cluster of free
// geometry around one node, gathered by the cluster walk.  Local
// classification asks it whether the cluster balances its freedoms (codes
// 12 and 13) and solves such a cluster at once.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_LOCAL_SYSTEM_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_LOCAL_SYSTEM_H

#include <cstdint>

#include "paramdes/solver/nodes/numeric_hooks.h"
#include "paramdes/solver/numeric/numeric_system.h"

namespace ksl {

class constraint_node;
class geometry_node;
struct node_collector;

// The cluster walk from a node over free nodes joined by dimensions that fix
// the kind, run as a count pass (counts equations against each node's
// freedoms; false when they overrun or the walk meets a node twice) and as
// a fill pass (only fills the collector).  Set members, sets and fixed
// nodes are neighbours.  The mark marks the nodes (a failed count pass
// leaves none marked), the collector's own mark the stored constraints.
bool check_cluster(geometry_node* node, node_collector& collector, int kind, uint32_t mark,
                   int* running, constraint_node* arrival);

class local_system : public numeric_system {
 public:
  // On the node, in the first pass.
  explicit local_system(geometry_node* node);

  // Gathers the cluster once; false when it cannot be gathered.
  bool collect() override;
  // 13 when the cluster's rotation, position and size freedoms balance its
  // constraints, 12 for a single line whose rotation alone is
  // over-constrained, 0 otherwise.
  int classify();
  // Remembers the mode (1: keep only the first angular dimension) and
  // solves the system.
  int solve(double* out, int mode);

  int32_t collected = 0;
  int32_t mode_value = 0;
};

// The local numeric group's operations for the node model
// (install_local_numeric): each runs a local system on the node.
const local_numeric_ops* local_system_ops();

}  // namespace ksl

#endif
