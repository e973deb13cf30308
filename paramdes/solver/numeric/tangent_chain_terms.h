// The touching point of a tangent as a term of its own.  A point P that is
// coincident with a line or circle L and with a circle or curve C that L
// touches is the touching point of L and C: its row keeps P on the normal
// through the touching point (kind 7), which stays regular at the
// tangency where the plain point-on-C row has a double root.  On an
// ellipse or parametric curve the iteration takes the touching point at
// the curve parameter of the tangent's own term (kind 10).
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_TANGENT_CHAIN_TERMS_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_TANGENT_CHAIN_TERMS_H

#include "paramdes/solver/numeric/residual_term.h"

namespace ksl {

// Kind 10.
class tangent_chain_point_residual : public tangent_chain_residual {
 public:
  tangent_chain_point_residual(numeric_system* system, int first_row, numeric_entry* point,
                               numeric_entry* curve, numeric_entry* third,
                               dimension_record* record, d_node* tangent);
  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  void commit() override;
  int kind() const override { return 10; }

  d_node* tangent;                              // between C and L
  curve_parameter_unknown* parameter = nullptr;  // C's, owned by the tangent's term

 private:
  // Asks the other terms, from the next one round to the previous one.
  void find_curve_parameter();
};

// Kind 11: P coincident with two curves C and C2 that touch each other is
// the midpoint of the tangent's two curve points (two rows, x and y).  The
// second coincident (P to C2) is taken over with the set-up's mark bit.
class point_on_curve_residual : public tangent_chain_residual {
 public:
  point_on_curve_residual(numeric_system* system, int first_row, numeric_entry* point,
                          numeric_entry* curve, numeric_entry* second_curve,
                          dimension_record* record, d_node* tangent, d_node* second);
  void add_jacobian_rows(double* jacobian, double* limits) override;
  void residuals(double* r) override;
  void commit() override;
  void clear_marks(uint32_t bit) override;
  int kind() const override { return 11; }

  d_node* tangent;  // between C and C2
  d_node* second;   // P to C2
  curve_parameter_unknown* parameters[2] = {nullptr, nullptr};  // of C and C2, not owned

 private:
  // The iteration uses the tangent term's parameters; the rank test the
  // tangent's contact parameters as they stand.
  bool curve_parameters(double* t1, double* t2);
};

// Kind 11 for a coincident d_node between a point and a curve, when the
// configuration is there and the second coincident has no row yet (null
// otherwise); marks the second coincident with the bit.
residual_term* point_on_curve_term_for(numeric_system* system, d_node* d, uint32_t bit);

// The chain term for a coincident d_node between a point and a circle or
// curve, when the configuration is there (null otherwise).
residual_term* tangent_chain_term_for(numeric_system* system, d_node* d);

}  // namespace ksl

#endif
