// An equation node: a linear equation over variable nodes, the sum of
// coefficient times value over its terms plus a constant is zero.  The kit
// makes equations only for the equal major and minor radii of a symmetric
// pair of ellipses.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_EQUATION_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_EQUATION_NODE_H

#include <cstdint>
#include <vector>

#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

class variable_node;

struct equation_record {
  double constant = 0.0;
  int32_t flags = 1;  // 1: the kit's own equation
  double offset = 0.0;
  int32_t e_type = KSL_LINEAR_EQUATION;
  void* equation = nullptr;  // the application's; null for the kit's own

  double constant_value() const { return constant + offset; }
};

class e_node : public constraint_node {
 public:
  e_node(constraint_list* list, double constant);

  void erase() override;
  int reset() override;
  bool drop_value_variable(node_link* link) override;
  void retire(int32_t code) override;
  e_node* as_e_node() override { return this; }
  double residual(numeric_group* ns) override;
  void traverse(node_visitor* visitor, uint32_t argument) override;
  bool value_for(node_link* term, double* value) override;
  // An equation does not mix angle values and length values.
  bool consistent_with(geometry_node* variable) override;
  void finish(int32_t code) override;
  void hide_unsolved_links(numeric_group* ns) override;
  void queue_unsolved(numeric_group* ns, node_list* list) override;
  // Mode 2 writes a warning to the standard error stream when not satisfied.
  bool satisfied(int ignored, int mode) override;
  bool value_free() override;
  void report_all(int32_t longevity_value) override;

  // Added operations.
  virtual bool has_angular_variable();
  virtual bool is_active();
  virtual bool is_linear() const { return equation.e_type == KSL_LINEAR_EQUATION; }
  virtual int e_hook40() { return 0; }
  virtual int e_hook41() { return 0; }
  virtual void e_hook42() {}

  // Nothing reaches the application: every equation is the kit's own.
  void report_changed_status() {}
  // Consumes the equation with its variables, which go into the list as
  // placed nodes.
  void retire_with_variables(node_list* list);

  void push_term(equation_term* term) { terms.push_back(term); }
  // Most recent term first.
  template <typename F>
  void for_each_term(F f) {
    for (auto it = terms.rbegin(); it != terms.rend(); ++it) f(*it);
  }
  static variable_node* variable_of(const node_link* term);
  static double coefficient(const equation_term* term) { return term->term ? term->term->coefficient : 0.0; }

  std::vector<equation_term*> terms;  // in the order pushed
  equation_record equation;
};

// Equal radii of the given kind (KSL_MAJOR_RADIUS or KSL_MINOR_RADIUS) on
// two ellipses: a radius constraint on each, a variable carrying each one's
// value, and the equation r1 - r2 = 0 over the two variables.
e_node* add_radius_equality(geometry_node* first, geometry_node* second, int32_t kind,
                            node_list* geometry_list, constraint_list* radius_list,
                            constraint_list* equation_list);

}  // namespace ksl

#endif
