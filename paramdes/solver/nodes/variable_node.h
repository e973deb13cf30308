// A variable node carries one scalar value with one freedom: the value of a
// dimension or radius constraint that equations relate to other values.  The
// value moves through the ordinary configuration machinery: it is the stored
// value plus the x translation of the current configuration.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_VARIABLE_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_VARIABLE_NODE_H

#include <cstdint>

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

class constraint_node;
class e_node;
class equation_term;
struct node_collector;

// Hangs on the handle slot of a variable node's geometry record.
struct variable_record {
  void* variable = nullptr;  // the application's; null for the kit's own
  int32_t start_flag = 0;    // the start value is asked from the application
  double stored = 0.0;
};

// Variable records on a geometry record.
void v_attach(geometry_record& r, void* variable, int32_t start_flag);
double v_value(const geometry_record& r);
void v_set_value(double x, geometry_record& r);
void v_set_start_value(double x, geometry_record& r);
void v_store_value(double x, geometry_record& r);
void v_negate_offset(geometry_record& r);
void v_report_value(const geometry_record& r);
void v_report_status(g_status previous, g_status now, const geometry_record& r);

// Whether some constraint of the node's system may carry a value variable:
// false only while no variable node with a value term was made in it (one
// made on a list without a system counts for every system).
bool value_terms_possible(const geometry_node* node);

class variable_node : public geometry_node {
 public:
  // A variable that carries the value of the constraint (the kit passes no
  // application variable and the internal flag 1).
  variable_node(void* variable, node_list* list, constraint_node* constraint, int32_t internal);
  ~variable_node() override;

  void erase() override;
  void set_not_changed() override;
  void set_not_consistent() override;
  void spread_not_consistent() override;
  int32_t rotation_freedoms() const override;
  void settle_definition(int mode) override;
  int compare_position(geometry_node* other) override;
  int classify(geometry_node** partner, pointer_stack* stack) override;
  int reduce(node_list* target, node_list* pending, constraint_list* internal) override;
  int resolve_step(geometry_node** partner, int argument) override;
  bool place(int mode, int argument, int flag) override;
  void set_under_defined() override;
  void reset() override;
  void traverse(node_visitor* visitor, node_link* arrival, uint32_t mark) override;
  void apply_to_application() override;
  void report_status() override;
  void invert_motion() override;
  void copy_geometry_to(const transform_record&) override {}
  void restore_position() override;
  bool move_by(double index, double size, int flag) override;
  void project_work(const double* step, int count) override;
  double signature() override { return value(); }
  void take_constraint_value() override;
  bool is_variable() const override { return true; }
  void set_solved() override;
  void prepare_variable() override {}
  void report_all(int32_t longevity_value) override;

  double value() const { return v_value(geometry); }
  void set_value(double v);
  void start_value();
  constraint_node* owner_constraint() const;
  // A new term of the equation on this variable; null when the equation
  // would mix angle and length values.
  equation_term* add_equation_term(e_node* equation, double coefficient);
  void collect(node_collector& collector);
  void number_levels(int32_t depth);

  link_list* term_links;
  equation_term* value_term = nullptr;  // the link to the owner constraint
  double tolerance;

 private:
  bool angular_owner() const;
  int visible_terms() const { return term_links->visible; }
};

}  // namespace ksl

#endif
