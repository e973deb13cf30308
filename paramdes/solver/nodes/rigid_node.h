// Rigid nodes: a block of the graph that hangs on the rest at one geometry
// (rigid_member_node) or at two (rigid_pair_node) is detached by copies of
// its hinge geometry, reduced in its own frame, and carried onto the real
// hinges with one rigid motion.  Only what the graph split needs is here:
// carrying, offering to reduction, readiness and dissolving.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_RIGID_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_RIGID_NODE_H

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

class rigid_node : public geometry_node {
 public:
  // Without application geometry, at the head of the list.
  rigid_node(node_list* list, int32_t translation_only);

  bool is_auxiliary() const override { return true; }
  int is_internal() const override { return 1; }
  bool place(int mode, int argument, int flag) override { return carry(mode, flag); }

  virtual bool carry(int mode, int flag) { return false; }
  // Hands the block's hinge groups to reduction; false when that would not
  // make progress.
  virtual bool offer(node_list* pending) { return true; }
  // 0 wait, 1 keep and analyse further, 2 dissolve.
  virtual int readiness() { return 0; }
  // Merges the copies back and erases the node.
  virtual void dissolve(int flag) {}
  virtual geometry_node* dependant(d_node** second) {
    *second = nullptr;
    return nullptr;
  }
  // The real geometry that the carry puts the block on through a copy of
  // it (null where there is none).
  virtual void hinges(geometry_node* out[2]) { out[0] = out[1] = nullptr; }

  int32_t translation_only;
};

class rigid_member_node : public rigid_node {
 public:
  rigid_member_node(geometry_node* copy, node_list* list, int32_t translation_only);

  void spread_not_changed() override;
  void spread_not_consistent() override;
  void set_under_defined() override;
  bool carry(int mode, int flag) override;
  bool offer(node_list* pending) override;
  void dissolve(int flag) override;
  geometry_node* dependant(d_node** second) override;
  void hinges(geometry_node* out[2]) override;

  geometry_node* copy;
};

class rigid_pair_node : public rigid_node {
 public:
  // The copy dimension joins the two block-side anchors; the real one the
  // two hinge-side anchors.  Both name the node as their owner.
  rigid_pair_node(d_node* copy_dimension, d_node* real_dimension, geometry_node* first_copy,
                  int32_t first_copied, geometry_node* second_copy, int32_t second_copied,
                  node_list* list, int32_t translation_only);

  void spread_not_changed() override;
  void spread_not_consistent() override;
  void set_under_defined() override;
  void hide_chain_links() override;
  int copy_joined() override;
  bool carry(int mode, int flag) override;
  bool offer(node_list* pending) override;
  int readiness() override;
  void dissolve(int flag) override;
  geometry_node* dependant(d_node** second) override;
  void hinges(geometry_node* out[2]) override;

  d_node* copy_dimension;
  d_node* real_dimension;
  geometry_node* first_copy;
  geometry_node* second_copy;
  int32_t first_copied;
  int32_t second_copied;
};

// While one is open, the merges that dissolve a rigid node note every other
// rigid pair whose chain dimension they move onto the merged-into geometry:
// such a pair hinged on a copy that is gone, so it no longer joins the
// geometry it was made for and must be dissolved as well.
class displaced_watch {
 public:
  displaced_watch();
  ~displaced_watch();
  displaced_watch(const displaced_watch&) = delete;
  displaced_watch& operator=(const displaced_watch&) = delete;

  // Called by a merge for each dimension link it moves.
  static void note(d_node* moved);

  // In the order noted, each once.
  std::vector<rigid_node*> displaced;

 private:
  displaced_watch* outer_;
  std::unordered_set<rigid_node*> noted_;
};

// While one is open, every carry notes the geometry its block motion moves,
// so that the placement can tell when a block moves the hinge of a block
// carried before it.
class carry_watch {
 public:
  carry_watch();
  ~carry_watch();
  carry_watch(const carry_watch&) = delete;
  carry_watch& operator=(const carry_watch&) = delete;
  // Called by a carry for each geometry it moves.
  static void note(geometry_node* moved);
  // In the order moved; a node moved twice is listed twice.
  std::vector<geometry_node*> moved;

 private:
  carry_watch* outer_;
};

// Whether the dimension joins its ends rigidly, by the ordinals that
// number_for_resolving gave them: both ends non-negative and the dimension
// plainly rigid; with a negative end, only between a node and its copy
// (equal ordinals).
bool rigid_link(const d_node* d);
// Marks the node and its group through plainly rigid links (or, with
// clear, takes the marks off again); the radius links on the way count
// their helpers' equations for the group, and forget them when cleared.
void mark_rigid_for_offer(geometry_node* node, uint32_t bit, bool clear);
// Whether, with the rigid group of the node marked, either node can be
// reduced at once.
bool reducible_pair(geometry_node* node, geometry_node* other);
// Moves the node's rigid group into the list.
void offer_group(geometry_node* node, node_list* list);
// After a carry: every geometry of the block around the block node that has
// a counterpart around the hinge node lies on it.
bool blocks_match(geometry_node* block_node, geometry_node* hinge_node);

}  // namespace ksl

#endif
