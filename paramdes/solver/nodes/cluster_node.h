// A group of geometry nodes that joining dimensions of one partner kind
// already hold together (coincident or concentric points and circles,
// rigidly joined circles, lines kept apart by distances), placed as one body
// by the one to three dimensions that leave the group.  The cluster records
// its sense when it is built, takes the group over in the graph, and in the
// placing phase moves every free member by one transform.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_CLUSTER_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_CLUSTER_NODE_H

#include <cstdint>

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

class d_link;
class pointer_stack;

class cluster_node : public geometry_node {
 public:
  // Placement modes.
  static constexpr int kNotPlaceable = 0;
  static constexpr int kRigid = 1;
  static constexpr int kRadiusCarrier = 2;

  // No geometry of its own, linked at the head of the list; the leaving
  // links are copied from the stack, top first (at most three are kept; a
  // fourth makes the cluster not placeable).
  cluster_node(pointer_stack& links, node_list* list, int kind);
  ~cluster_node() override = default;

  void erase() override;
  int is_internal() const override { return 1; }
  int placement_kind() override { return 5; }
  void set_not_consistent() override;
  void spread_not_changed() override;
  void spread_not_consistent() override;
  int place_by_pairs() override;
  bool place(int ignored, int carry, int record_moves) override;
  void set_under_defined() override;
  void touch_constraints() override;
  bool check_hook(constraint_node* c) override;
  void traverse(node_visitor* visitor, node_link* arrival, uint32_t mark) override;
  void hide_chain_links() override;
  void unhide_chain_links() override;
  // Hide / unhide the leaving links only.
  void hide_member_links() override;
  void unhide_member_links() override;

  // Whether a member circle's unsettled radius keeps the cluster where it
  // was drawn (see cluster_node.cpp); the states are set when it does.
  bool hold_on_unsettled_radius(int carry, int record_moves);

  d_link* links[3] = {nullptr, nullptr, nullptr};
  int link_count = 0;
  int translate_only = 0;  // partner kind 2: the group may only be translated
  int mode = kRigid;
  int kind = 0;                      // the partner kind 0..3
  geometry_node* carrier = nullptr;  // the circle whose radius the links settle

  // Clusters that took their group over since the program started; tests
  // read it to see that a drawing was solved through a cluster.
  static uint64_t taken_over;
};

// Records the sense, retires the leaving links and takes the group over;
// 1 when done, 0 when the cluster cannot be placed in closed form (the
// caller then erases it).
int cluster_reduce(cluster_node* cluster, node_list* work_list);

// Builds a cluster from the leaving links with the node's partner kind in
// the done list and lets it reduce itself into the work list; erases it and
// answers 0 when it refuses, else 1.  No link answers 0.
int build_cluster(geometry_node* node, node_list* done_list, node_list* work_list,
                  pointer_stack& links);

}  // namespace ksl

#endif
