// A copy of a geometry node that stands in for it inside a block of the
// graph solved in its own frame.  The block's dimensions are moved from the
// hinge geometry to the copy; a rigid node later carries the solved block
// onto the hinge, or, when the block is given up, the copy merges back into
// the node it stands for.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_COPY_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_COPY_NODE_H

#include <cstdint>

#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/set_node.h"

namespace ksl {

class geometry_copy_node : public virtual geometry_node {
 public:
  // Reads the same geometry as the node (its handle and internal flag), with
  // a full freedom count of its own, and takes over its classes, level and
  // placement weight.  The caller attaches the copy to the node.
  geometry_copy_node(geometry_node* node, node_list* list);

  geometry_node* copied_node() override { return copied_; }
  // A copy of a line the analysis turned round against its drawing is drawn
  // turned as well: the block it stands in is placed against the line as
  // the rest places it, not against its drawn sense.
  bool turned_round_as_drawn() const override { return copied_->turned_round_as_drawn(); }
  void begin_copy() override { joined_ = 1; }
  void end_copy() override { joined_ = 0; }
  int is_internal() const override { return 1; }
  geometry_node* underlying_node() override { return copied_->underlying_node(); }
  void merge_status(g_status status) override;
  void copy_hook(geometry_node* node) override { copied_ = node; }
  // Gives the copy's rigid group back to the target's: dimensions move over,
  // rigid ones between copies are erased, the copies of each copy follow.
  // Nothing happens when the target is the copy itself or has another root.
  void merge_into(geometry_node* target, int mode) override;
  int copy_joined() override { return joined_; }

 protected:
  // Only the copy part, for a set copy that initialises its node part
  // itself.
  explicit geometry_copy_node(geometry_node* node) : copied_(node) {}

 private:
  geometry_node* copied_;
  int32_t joined_ = 0;
};

// A copy of a set: its member list holds copies of those members of the set
// that carry a real dimension.  It answers as a set, except that it merges
// back as a copy and never gives its members back.
class set_copy_node : public geometry_copy_node, public set_node {
 public:
  set_copy_node(set_node* set, node_list* list);

  // Every member is erased with the set copy.
  void erase() override;
  void drop() override { erase(); }
  void begin_copy() override { geometry_copy_node::begin_copy(); }
  // The copy's links go to the target, its copies follow, and each member
  // copy merges into the member it stands for.
  void merge_into(geometry_node* target, int mode) override;
  void restore_member_copies() override {}
};

// The first node of a copy chain that is not a copy.
geometry_node* copy_root(geometry_node* node);

// The geometry kept at its drawn place for a radius no holding dimension
// settles that the node is or stands for (as a copy); null when none.
geometry_node* kept_drawn_source(geometry_node* node);

}  // namespace ksl

#endif
