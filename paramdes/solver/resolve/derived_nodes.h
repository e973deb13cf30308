// Derived nodes of the resolving pre-pass: geometry nodes that stand for a
// piece of structure that the pre-pass recognised and solves as a whole.
// They sit in node lists like any other geometry node and are classified,
// reduced and placed through the geometry_node operations; the nodes they
// stand for name them as their owner.  (The nodes that reduction splits off
// a line or a circle are in nodes/split_nodes.h.)
//
//   dimension_step_node   a structure that one open dimension ties down
//   radius_step_node      a structure that one radius dimension ties down
//   construction_node     geometry placed by up to three dimensions
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_DERIVED_NODES_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_DERIVED_NODES_H

#include <cstdint>
#include <utility>
#include <vector>

#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

class d_node;
class r_node;
class constraint_node;

// A step node scales its structure about a point that lies off the
// measured pair, along this direction and at the target's distance, so
// that the centre of the scaling never falls on the geometry.
inline constexpr double kScaleOffsetX = 0.98128743;
inline constexpr double kScaleOffsetY = 1.3215432;

// A structure that one open constraint ties down: it is solved by scaling
// the whole structure about a point until the constraint holds.
class step_node : public geometry_node {
 public:
  // Owns every node reached from the wrapped node through visible links
  // that are not angular; solved from the start.
  step_node(geometry_node* wrapped, node_list* list);
  ~step_node() override;

  int is_internal() const override { return 1; }
  int placement_kind() override { return 1; }
  bool place(int final_pass, int mode, int flag) override;
  void set_under_defined() override;

  // The scaling that makes the constraint hold; false when undefined.
  virtual bool carry(scaling_record* record, int mode) { return false; }
  virtual geometry_node* lead_geometry() { return nullptr; }
  // The state the structure's ends settle at; on the real pass they (and
  // the constraint) are brought in line with it.
  virtual int32_t settle_states(int final_pass) { return wrapped->state; }
  virtual bool is_step() const { return false; }
  virtual constraint_node* constraint() { return nullptr; }
  virtual void reset_constraint() {}
  // Where the scaling walks from.
  virtual geometry_node* scale_start() { return wrapped; }
  // The circle whose radius the scaling sets, whose copies it scales too.
  virtual geometry_node* scaled_circle() { return nullptr; }
  // Whether the scaling reaches the node.
  bool scales(geometry_node* node);

  // Rigid nodes made after the step that carry a block the step scales,
  // with their creation numbers: one dissolved since is gone from the
  // solved list, and its address may have been taken by another node.
  // Added and cleared through the two calls below, which keep the count
  // steps_with_carriers answers.
  std::vector<std::pair<geometry_node*, uint64_t>> carriers;
  void add_carrier(geometry_node* rigid);
  void clear_carriers();

  geometry_node* wrapped;
};

class dimension_step_node : public step_node {
 public:
  // Records at once which solution branch the dimension's pair is on.
  dimension_step_node(node_list* list, d_node* dimension, geometry_node* wrapped);

  void set_not_changed() override;
  void spread_not_changed() override;
  void spread_not_consistent() override;
  void touch_constraints() override;
  void hide_chain_links() override;
  void unhide_chain_links() override;
  bool carry(scaling_record* record, int mode) override;
  geometry_node* lead_geometry() override;
  int32_t settle_states(int final_pass) override;
  bool is_step() const override { return true; }
  constraint_node* constraint() override;
  void reset_constraint() override;

  d_node* dimension;
};

class radius_step_node : public step_node {
 public:
  radius_step_node(node_list* list, r_node* radius, geometry_node* wrapped);

  void set_not_changed() override;
  void spread_not_changed() override;
  void spread_not_consistent() override;
  bool carry(scaling_record* record, int mode) override;
  geometry_node* lead_geometry() override;
  // From the circle: once a later split has cut the structure into blocks,
  // the circle's block is the one the radius scales.
  geometry_node* scale_start() override { return lead_geometry(); }
  geometry_node* scaled_circle() override { return lead_geometry(); }
  int32_t settle_states(int final_pass) override;
  bool is_step() const override { return true; }
  constraint_node* constraint() override;
  void reset_constraint() override;

  r_node* radius;
};

// Placing runs the solved list from its head.  A step node whose circle or
// measured geometry is placed before a rigid node that carries part of the
// scaled structure, but is itself placed after that rigid node, would scale
// the block after the carry had put it on its hinges and so pull it off
// them: such a step node moves to just before the first of those rigid
// nodes, where the block stands in its own frame.
void order_steps_before_carries(node_list* solved);
// How many step nodes, of every system, hold carriers: where none does,
// there is nothing to order and the solved list is not walked.
int64_t steps_with_carriers();

// Geometry placed by a tangent or intersection construction from up to
// three dimensions (see construction_key for the patterns).
class construction_node : public geometry_node {
 public:
  // g0 is kept always; slot 1 holds it unless a direction class was
  // recorded or both dimensions are angular (key 64), when slot 2 holds
  // the second angular dimension.
  construction_node(node_list* list, d_node* d0, d_node* d1, d_node* g0, d_node* g1, int32_t key,
                    int32_t special, int32_t direction);

  int is_internal() const override { return 1; }
  int placement_kind() override { return 2; }
  void set_not_changed() override;
  void spread_not_changed() override;
  void spread_not_consistent() override;
  bool place(int final_pass, int mode, int flag) override;
  void set_under_defined() override;
  void touch_constraints() override;
  void hide_chain_links() override;
  void unhide_chain_links() override;

  // The first end of the first filled slot, where the node's walks start.
  geometry_node* start_geometry() const;

  d_node* slots[3] = {nullptr, nullptr, nullptr};
  int32_t code = 0;
  int32_t key = 0;
  int32_t special = 0;
  int32_t direction = 0;
  d_node* first_angular = nullptr;
};

// The construction solver's answer for the filled slots: -1 no
// construction applies, 0 none found, positive the mapping was made
// (unchanged is set when it would move nothing).
struct construction_input {
  d_node* slots[3];
  int kinds[3];
  double values[3];
  int32_t key;
  int32_t special;
  int32_t code;
};
int solve_construction(const construction_input& in, point_mapping* mapping, bool* unchanged);

}  // namespace ksl

#endif
