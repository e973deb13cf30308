// Residual terms: the rows that one constraint contributes to a numeric
// system's residual vector and Jacobian.  A term knows the geometry entries
// its rows depend on, writes its residuals, adds its partial derivatives
// (through the per-entry `partials` blocks the kernels fill) and lowers the
// step limits of the unknowns it moves, and says when its rows count as
// satisfied.  Every residual is a length: angular rows are multiplied by the
// angle scale.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_RESIDUAL_TERM_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_RESIDUAL_TERM_H

#include <cstdint>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/nodes/numeric_entry.h"

namespace ksl {

class constraint_node;
class d_node;
class geometry_node;
class numeric_system;
class r_node;

// The entry a node has in the numeric system that is being set up (null:
// none).
numeric_entry* entry_of(const geometry_node* node);

// A curve parameter that a term adds as an extra unknown.
struct curve_parameter_unknown {
  double value = 0.0;
  int column = -1;  // -1: no unknown
  int fixed = 0;    // not a curve, or clamped at a limit
};

// Curve-parameter operations shared by the terms that own parameters (the
// curve record answers the limits).
int parameter_allocate(curve_parameter_unknown& p, int next);
double parameter_step_fraction(const curve_parameter_unknown& p, const geometry_record& curve,
                               const double* step);
void parameter_apply_step(curve_parameter_unknown& p, const double* step);
int parameter_clamp(curve_parameter_unknown& p, const geometry_record& curve);

class residual_term : public list_element {
 public:
  residual_term(numeric_system* system, int first_row, int row_count);

  // In slot order; the numeric system is the only caller.
  virtual int allocate_parameters(int next_column) { return 0; }
  virtual void add_jacobian_rows(double* jacobian, double* limits) {}
  virtual void residuals(double* r) {}
  virtual int reselect_members() { return 0; }
  virtual int clamp_parameters() { return 0; }
  virtual double step_fraction(const double* step) { return 2.0; }
  virtual void apply_parameter_step(const double* step) {}
  // Every own row within 0.001 x factor x res_linear.
  virtual int is_satisfied(const double* r, double factor);
  virtual void commit() {}
  virtual void mark_dependent() {}
  // Reads again the targets that are read once (see dimension_residual).
  virtual void hold_target() {}
  virtual int kind() const { return 0; }
  virtual void clear_marks(uint32_t bit) {}
  virtual curve_parameter_unknown* parameter_for(d_node* d, geometry_node* g) { return nullptr; }

  int first_row;
  int row_count;
  void* subject = nullptr;  // the constraint node, or the first geometry node
  numeric_system* system;

 protected:
  // Adds the partials of the entry's block to row `row` (a set member's
  // into its set); answers the freedom count added.
  int add_geometry_partials(double* jacobian, double* limits, int row, numeric_entry* entry);
  // J[row, column] = -1 for a value variable: the first column of its
  // entry, else the given column (-1: none).
  void add_value_variable_column(double* jacobian, int row, const numeric_entry* variable,
                                 int column);
  // J[row, column] = curve partial, and the curve's step limit.
  void add_parameter_column(double* jacobian, double* limits, int row,
                            const curve_parameter_unknown& p, const partials& block);
  int order() const;
  bool rank_test() const;
};

// Kind 1: a dimension between two geometries, one row per equation.
class dimension_residual : public residual_term {
 public:
  dimension_residual(numeric_system* system, int first_row, int row_count, numeric_entry* first,
                     numeric_entry* second, dimension_record* record, int sense);

  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  int is_satisfied(const double* r, double factor) override;
  void mark_dependent() override;
  int kind() const override { return 1; }

  // The target value and measure kind (1: angle) of the dimension: the
  // d_node's when there is one; false when it cannot be measured (the
  // target is then 0).
  virtual bool target(double* value, int* measure_kind);
  // A relation that keeps a pair as it now stands (an internal dimension
  // that is the open member of its chain) measures its target between the
  // very geometry this term moves.  Read at each step, the target would
  // follow every move, and a perturbation of the iteration's own (the
  // move off a singular start) would stay in the result.  Such a target is
  // read here, where the geometry lies when the system is set up or put
  // back, and held while the iteration runs.
  void hold_target() override;

  numeric_entry* ends[2];
  dimension_record* record;
  int sense;
  bool centre_only[2] = {false, false};  // the link acts on a circle's centre only
  bool angular = false;                  // angle, parallel or perpendicular
  int value_column = -1;                 // column of a value variable
  numeric_entry* value_entry = nullptr;  // or the value variable's entry
  constraint_node* constraint = nullptr;
  d_node* dimension = nullptr;
  bool held = false;
  double held_value = 0.0;
  int held_kind = 0;
};

// Kind 1 for a d_node of the constraint graph: its end nodes' entries, its
// record, sense, equation count, centre-only links and value variable.
dimension_residual* dimension_residual_for(numeric_system* system, d_node* d);

// Kind 2: the radius (major or minor for those types) of one circle or
// ellipse against its value.
class radius_residual : public residual_term {
 public:
  radius_residual(numeric_system* system, int first_row, numeric_entry* circle,
                  dimension_record* record);
  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  void mark_dependent() override;
  int kind() const override { return 2; }
  // The radius minus its value: the r_node's residual when there is one.
  virtual double residual_value();

  numeric_entry* circle;
  dimension_record* record;
  int value_column = -1;
  numeric_entry* value_entry = nullptr;
  constraint_node* constraint = nullptr;
};

radius_residual* radius_residual_for(numeric_system* system, r_node* r);

// Kind 8: two points on one line, their distance measured along the line.
class point_pair_residual : public residual_term {
 public:
  point_pair_residual(numeric_system* system, int first_row, numeric_entry* first,
                      numeric_entry* second, numeric_entry* line, dimension_record* record,
                      double target);
  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  void mark_dependent() override;
  int kind() const override { return 8; }

  numeric_entry* points[2];
  numeric_entry* line;
  dimension_record* record;
  double target_value;
  int value_column = -1;
  numeric_entry* value_entry = nullptr;
  constraint_node* constraint = nullptr;
};

// Kind 8 for a one-row distance between two points that sit, by
// coincident links, on one line (or lines of one rigid part); null when
// they do not.
point_pair_residual* point_pair_residual_for(numeric_system* system, d_node* d);

// Kind 6: a symmetric pair about an axis line.  The own row (when the
// symmetric constraint has equations) keeps the pair's offset along the
// axis or its mirrored directions; the axis rows (the first half's
// equations) keep the pair's midpoint on the axis, or for ellipses their
// mirrored directions, or for lines their mirrored positions.
class symmetric_residual : public residual_term {
 public:
  symmetric_residual(numeric_system* system, int first_row, numeric_entry* first,
                     numeric_entry* second, numeric_entry* axis, dimension_record* own_record,
                     dimension_record* record, int axis_rows, bool axis_angular);
  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  int is_satisfied(const double* r, double factor) override;
  void mark_dependent() override;
  int kind() const override { return 6; }

  numeric_entry* ends[2];
  numeric_entry* axis;
  dimension_record* own_record;  // null: the symmetric constraint has no row of its own
  dimension_record* record;      // the symmetric constraint's record
  int axis_rows;
  int axis_index;  // index of the first axis row: 1 when the axis part is angular
  constraint_node* constraint = nullptr;
  d_node* parts[3] = {nullptr, nullptr, nullptr};  // own part, axis part, axis partner

  void clear_marks(uint32_t bit) override;
};

// Kind 6 for a symmetric d_node (a half builds it on its parent): the own
// row when the symmetric node has equations, the rows of its first half;
// the node and both halves are taken over with the mark bit.  Null when an
// end or the axis has no entry.
symmetric_residual* symmetric_residual_for(numeric_system* system, d_node* d, uint32_t bit);

// Kind 7: a point P on a circle C where a line or circle L touches C; the
// row keeps P on the normal through the touching point, which stays
// regular at the tangency.
class tangent_chain_residual : public residual_term {
 public:
  tangent_chain_residual(numeric_system* system, int first_row, numeric_entry* point,
                         numeric_entry* curve, numeric_entry* third, dimension_record* record);
  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  // The first row within res_angular, whatever the factor.
  int is_satisfied(const double* r, double factor) override;
  void mark_dependent() override;
  int kind() const override { return 7; }

  numeric_entry* point;
  numeric_entry* curve;
  numeric_entry* third;
  dimension_record* record;
  constraint_node* constraint = nullptr;
};

// The angular-row correction: one wrap of an angle difference into
// [-pi, pi] (exactly +-pi stay).
double wrap_angle_once(double d);

}  // namespace ksl

#endif
