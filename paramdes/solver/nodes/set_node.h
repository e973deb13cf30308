// A set: an application geometry made of member geometries that move
// together by one rotation and one translation (three freedoms).  The set
// keeps its members in a member list of its own and answers the geometry
// node operations for the body as a whole.  Its classification decides from
// the dimensions on its members whether the set is placed as one body at
// once, or is first hung on one carrier geometry by a rigid node, with
// copies of the members standing in for them.
//
// Its classes (node_class, kept in class_code by resolve_step):
//   kNotReducible           not reducible now
//   kPlacedByLinks          placed as one body, by its first real dimension
//   kSetOneCarrier          one carrier group, no angular dimension
//   kSetOneCarrierAngular   one carrier group with angular dimensions
//   kSetTwoCarriers         two carrier groups, no angular dimension
//   kSetTwoCarriersAngular  two carrier groups with angular dimensions
//   kSetLineFan             lines of one direction and one non-line carrier
//                           group
//   kSetTie                 two set-to-set ties
#ifndef TARVEX_PARAMDES_SOLVER_NODES_SET_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_SET_NODE_H

#include <cstdint>

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

// geometry_node is a virtual base so that a set copy shares one node part
// between its set part and its copy part.
class set_node : public virtual geometry_node {
 public:
  // The set of the application handle, in the list, with an empty member
  // list.
  set_node(void* handle, node_list* list, int32_t internal);
  // Only the set part, for a copy that initialises its node part itself.
  set_node();
  ~set_node() override;

  void erase() override;
  void drop() override;
  void begin_copy() override {}
  bool is_fixed() const override { return has_fixed_member != 0; }
  int32_t fixed_freedoms(int32_t* free_count) override;
  void set_member_states(int32_t state) override;
  void settle_definition(int mode) override;
  void propagate_motion(int, const transform_record&, double*) override {}
  int classify(geometry_node** partner, pointer_stack* stack) override;
  int reduce(node_list* target, node_list* pending, constraint_list* internal) override;
  void queue_constraints(node_list* pending) override;
  int resolve_step(geometry_node** partner, int argument) override;
  void retire_links(int32_t state) override;
  bool place(int mode, int argument, int flag) override;
  void set_under_defined() override;
  void update_fixed_flag() override;
  void traverse(node_visitor* visitor, node_link* arrival, uint32_t mark) override;
  node_list* members() override { return members_; }
  void copy_geometry_to(const transform_record& t) override;
  void restore_position() override;
  bool move_by(double index, double size, int flag) override;
  void project_work(const double* step, int count) override;
  void restore_member_copies() override;
  void merge_member_status() override;
  void settle_internal_members() override;
  void report_all(int32_t longevity_value) override;

  // Members with a visible dimension link move to the head of the list.
  void links_first();
  // The line fan test: kSetLineFan or kNotReducible.
  int carrier_with_lines();
  // The motion that carries the set onto its first real dimension: 1 when
  // measured (t written), 0 without such a member, -1 when it cannot be
  // measured.
  int transform_from_dimension(transform_record* t);
  bool reduce_by_code(int code, node_list* target, node_list* pending, constraint_list* internal);
  void reduce_one_carrier(bool angles, node_list* target, node_list* pending,
                          constraint_list* internal);
  void reduce_two_carriers(bool angles, node_list* target, node_list* pending,
                           constraint_list* internal);
  void reduce_line_fan(node_list* target, node_list* pending, constraint_list* internal);
  // Dissolves the rigid node that owns the first set-to-set tie.
  void release_set_tie(node_list* pending);
  // The released members outside the set stay tied to the first of them.
  static void tie_released(node_list* released, constraint_list* internal);
  static void move_analysis_links(node_list* released);
  static void move_analysis_links_of_pair(node_list* first, bool copied1, node_list* second,
                                          bool copied2);
  static void move_hidden_links(node_list* released);
  // The d_type that ties two carriers, from their present geometry.
  static int32_t pair_dimension_type(const geometry_node* first, const geometry_node* second,
                                     bool angles, bool copied1, bool copied2);

  // Whether the set itself is fixed (its own freedom count), apart from
  // the has-fixed-member flag that is_fixed answers.
  bool set_is_fixed() const { return freedoms <= 0; }

  int32_t has_fixed_member = 0;

 private:
  member_list* members_;
};

// A copy of the node for a reduction, attached as its copy 0; a circle and
// its copy (and the node itself when free) become carried-radius circles.
geometry_node* make_copy(geometry_node* node, node_list* list);
// Every visible dimension link of the node carries an analysis-only
// dimension (true without visible links).
bool only_analysis_links(const geometry_node* node);

}  // namespace ksl

#endif
