// Kind 9: a dimension that is not angular with one or two ends on a curve
// (ellipse or parametric curve).  The dimension is measured at curve points
// whose parameters are extra unknowns of the iteration; each such
// parameter is held by a foot-point row that keeps the curve point where
// the dimension meets the curve.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_CURVE_DIMENSION_RESIDUAL_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_CURVE_DIMENSION_RESIDUAL_H

#include "paramdes/solver/numeric/residual_term.h"

namespace ksl {

class curve_dimension_residual : public dimension_residual {
 public:
  // Rows: the dimension, then one foot row per curve end.  The starting
  // parameters are the dimension's contact parameters.
  curve_dimension_residual(numeric_system* system, int first_row, numeric_entry* first,
                           numeric_entry* second, dimension_record* record, int sense);

  int allocate_parameters(int next_column) override;
  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  int clamp_parameters() override;
  double step_fraction(const double* step) override;
  void apply_parameter_step(const double* step) override;
  int is_satisfied(const double* r, double factor) override;
  void commit() override;
  int kind() const override { return 9; }
  curve_parameter_unknown* parameter_for(d_node* d, geometry_node* g) override;

  curve_parameter_unknown params[2];
  bool sign_sense = false;  // a sign-combination sense on a circle end

 private:
  // Rows of the two foot rows (-1: the end has no column).
  int foot_row(int end) const;
};

// Kind 9 for a d_node of the graph (null when an end has no entry).
curve_dimension_residual* curve_dimension_residual_for(numeric_system* system, d_node* d);

}  // namespace ksl

#endif
