// What the node model asks of the numeric layer above it.  The constraint
// nodes answer the numeric system's calls about the group it solves, and
// local classification (the local numeric classes) hands the small cluster around a
// node to a local numeric system: both are numeric work that the nodes only
// call.  The numeric layer answers through the two interfaces here; the
// front door installs the local group's operations when it makes a system.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NUMERIC_HOOKS_H
#define TARVEX_PARAMDES_SOLVER_NODES_NUMERIC_HOOKS_H

namespace ksl {

class constraint_node;
class geometry_node;
class node_list;

// The group of a numeric system, as its constraint nodes ask about it.
class numeric_group {
 public:
  virtual bool has_geometry(const geometry_node* node, bool also_boundary) const = 0;
  virtual bool has_constraint(const constraint_node* node) const = 0;
  // The node that stands for the geometry inside the system.
  virtual geometry_node* representative(geometry_node* node) = 0;

 protected:
  ~numeric_group() = default;
};

// The local numeric group around one node.
struct local_numeric_ops {
  // kLocalNumeric when the cluster's freedoms balance its constraints,
  // kLocalNumericLine for a single line whose rotation alone is
  // over-constrained, kNotReducible otherwise.
  int (*classify)(geometry_node* node);
  // Solves the cluster on trial (mode 1: only the first angular dimension
  // kept); whether it came out well defined, its weight given out.
  bool (*solves)(geometry_node* node, double* weight, int mode);
  // Hands the cluster to a numeric node in the done list and settles the
  // local solution at once; 0 when no cluster can be gathered (nothing is
  // built then).
  int (*build)(geometry_node* node, node_list* done_list, node_list* work_list);
};

// The operations stay installed for the life of the process.
void install_local_numeric(const local_numeric_ops* ops);
const local_numeric_ops& local_numeric();

}  // namespace ksl

#endif
