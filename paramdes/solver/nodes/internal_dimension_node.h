// Dimensions the solver adds for itself while it analyses, prunes and
// resolves the graph, where they behave differently from a plain d_node:
//
//   substitute_d_node      an existing dimension whose ends pruning replaced
//   pruned_d_node          the tie between a new end and the end it replaces
//   symmetric_d_node       two geometries mirror images in an axis
//   symmetric_half_d_node  one geometry of a symmetric pair against the axis
//   transferred_d_node     a dimension moved onto other geometries
//   typed_internal_d_node  a relation two pairs of geometries share (chained)
//   analysis_d_node        an agreement that already holds between fixed
//                          geometries
#ifndef TARVEX_PARAMDES_SOLVER_NODES_INTERNAL_DIMENSION_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_INTERNAL_DIMENSION_NODE_H

#include <cstdint>

#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

class e_node;
class pruned_d_node;
class symmetric_half_d_node;

class substitute_d_node : public d_node {
 public:
  // Retires the replaced dimension and shares its value link.
  substitute_d_node(geometry_node* first, geometry_node* second, d_node* replaced,
                    constraint_list* list);

  void erase() override;
  dimension_record* record() override { return replaced->record(); }
  d_status merge_status(d_status s) override;
  bool substitute_hook() const override { return true; }
  void update_help_points() override;

  d_node* replaced;
  pruned_d_node* first_tie = nullptr;
  pruned_d_node* second_tie = nullptr;
};

class pruned_d_node : public d_node {
 public:
  pruned_d_node(geometry_node* new_end, geometry_node* replaced_end, substitute_d_node* substitute,
                constraint_list* list);

  bool pruned_hook(vec* help) override;
};

class symmetric_d_node : public d_node {
 public:
  symmetric_d_node(ad_candidate* candidate, geometry_node* first, geometry_node* second,
                   geometry_node* axis, constraint_list* list, void* app_dimension);

  int32_t set_state(int32_t code) override;
  d_status merge_status(d_status s) override;
  void restore_ends() override;
  void retire(int32_t code) override;
  void hide_unsolved_links(numeric_group* ns) override;
  bool measure_with_sense(int* kind, double* value) override;
  geometry_node* axis() const override { return axis_node; }
  void activate() override;
  void retire_and_queue(node_list* list) override;
  d_node* symmetric_hook58() override;
  d_node* symmetric_hook59() override;
  bool is_within_one_set() const override;
  void symmetric_hook61(int kind) override;
  void symmetric_hook62(int kind) override;

  geometry_node* axis_node;
  symmetric_half_d_node* first_half = nullptr;
  symmetric_half_d_node* second_half = nullptr;
  d_node* equal_radius = nullptr;
  e_node* major_equation = nullptr;
  e_node* minor_equation = nullptr;
};

class symmetric_half_d_node : public d_node {
 public:
  symmetric_half_d_node(geometry_node* geometry, geometry_node* axis, symmetric_d_node* parent,
                        constraint_list* list);

  int32_t set_state(int32_t code) override;
  d_status merge_status(d_status s) override;
  void retire_value_link() override;
  void touch() override { unhide_chain_links(); }
  void queue_value_variable(node_list* list) override;
  void finish(int32_t code) override { set_state(code); }
  void hide_unsolved_links(numeric_group* ns) override;
  bool measure_with_sense(int* kind, double* value) override;
  bool is_chain_head() const override { return open != 0; }
  bool is_angular() const override { return absorbed == 2; }
  d_node* symmetric_parent() override { return parent; }
  void symmetric_hook61(int kind) override;
  d_node* partner_half() override { return partner; }
  void hide_chain_links() override;
  void unhide_chain_links() override;

  // Whether the part of the given kind is still open here.
  bool accepts(int kind) const;

  symmetric_d_node* parent;
  symmetric_half_d_node* partner = nullptr;
  int32_t absorbed = 0;  // 1 direction part implied elsewhere, 2 position part
  int32_t open = 1;
  [[no_unique_address]] touch_census touched;

 private:
  void chain_links(bool hide);
};

class transferred_d_node : public d_node {
 public:
  transferred_d_node(geometry_node* first, geometry_node* second, d_node* dimension,
                     constraint_list* list);

  int32_t set_state(int32_t code) override;
  dimension_record* record() override { return represented->record(); }
  void lower_state(int32_t code) override;
  d_status merge_status(d_status s) override { return represented->merge_status(s); }
  int32_t d_type() const override { return represented->d_type(); }
  int32_t record_class() const override { return represented->record_class(); }
  bool measure_with_sense(int* kind, double* value) override;
  int32_t count_equations() override { return equation_count = represented->equation_count; }
  d_node* represented_dimension() override { return represented; }
  int32_t current_sense() const override { return represented->current_sense(); }
  void update_help_points() override {}
  bool centre_only_at(const geometry_node* node) const override;

  d_node* represented;
};

class typed_internal_d_node : public d_node {
 public:
  typed_internal_d_node(ad_candidate* candidate, geometry_node* first, geometry_node* second,
                        constraint_list* list);

  void retire_value_link() override;
  void touch() override;
  void queue_value_variable(node_list* list) override;
  void traverse(node_visitor* visitor, uint32_t argument) override;
  bool measure_with_sense(int* kind, double* value) override;
  vec offset_vector(int order) override;
  bool measures_own_value() const override { return true; }
  d_node* chain_next() override { return next; }
  bool is_chain_head() const override { return open != 0; }
  int chain_hook45() override;
  dimension_record* solver_record() override;
  bool centre_only_at(const geometry_node* node) const override;
  int typed_hook63() override;
  void hide_chain_links() override;
  void unhide_chain_links() override;

  // Inserts the other after this node in the circular chain.
  void chain(typed_internal_d_node* other);
  // Merges the designated member's ends into the next member's and erases
  // both.
  void dissolve(int code);
  // This node when open, else the next.
  typed_internal_d_node* open_member();
  int open_count();

  typed_internal_d_node* next;
  int32_t open = 1;
  geometry_node* owner = nullptr;  // the node that holds the chain
  // The member the owner designates as its own (the block side).
  typed_internal_d_node* designated = nullptr;
  [[no_unique_address]] touch_census touched;
};

class analysis_d_node : public d_node {
 public:
  analysis_d_node(ad_candidate* candidate, geometry_node* first, geometry_node* second,
                  constraint_list* list, void* app_dimension)
      : d_node(candidate, first, second, list, app_dimension) {}
  bool is_analysis_only() const override { return true; }
};

}  // namespace ksl

#endif
