// Kind 3: a linear equation over variable nodes as one residual row.  The
// row is the equation's residual (the sum of coefficient times value plus
// its constant), in lengths: an equation over angle values is multiplied by
// the angle scale.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_EQUATION_RESIDUAL_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_EQUATION_RESIDUAL_H

#include "paramdes/solver/numeric/residual_term.h"

namespace ksl {

class e_node;

class linear_equation_residual : public residual_term {
 public:
  linear_equation_residual(numeric_system* system, int first_row, e_node* equation);

  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  void mark_dependent() override;
  int kind() const override { return 3; }

  e_node* equation;
  bool angular;
};

}  // namespace ksl

#endif
