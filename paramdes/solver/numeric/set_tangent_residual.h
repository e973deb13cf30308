// Tangents between curves that are members of two sets.  In the rank test
// such a tangent is one angular-style row on a pair of point members that a
// rigid dimension joins across the two sets: the row turns the two sets
// against each other while the curves' contact stays where it is.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_SET_TANGENT_RESIDUAL_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_SET_TANGENT_RESIDUAL_H

#include "paramdes/solver/numeric/curve_dimension_residual.h"
#include "paramdes/solver/numeric/residual_term.h"

namespace ksl {

class d_link;

// Kind 13: the tangent's row as kind 1; with a chosen member link its
// partials are those of the angle between the two curves' tangents at
// their contact points (redirected to the sets).
class set_tangent_angle_residual : public dimension_residual {
 public:
  set_tangent_angle_residual(numeric_system* system, int first_row, numeric_entry* first,
                             numeric_entry* second, d_node* tangent);
  void add_jacobian_rows(double* jacobian, double* limits) override;
  int kind() const override { return 13; }

  d_link* chosen = nullptr;  // the rigid link between the sets' point members
};

// Kind 12, the iteration's rows: as kind 9 (the tangent at curve points,
// each held by a foot row) until the touching members are chosen.  A
// parameter clamped at a curve end picks the point member of its set that
// stands there; a rigid link of the group between point members of the two
// sets that both lie on their curves is then taken for good, and each
// curve's parameter is held at its member's foot.
class set_tangent_residual : public curve_dimension_residual {
 public:
  set_tangent_residual(numeric_system* system, int first_row, numeric_entry* first,
                       numeric_entry* second, dimension_record* record, int sense);
  int reselect_members() override;
  void residuals(double* r) override;
  void add_jacobian_rows(double* jacobian, double* limits) override;
  int is_satisfied(const double* r, double factor) override;
  int kind() const override { return 12; }

  d_link* link = nullptr;
  geometry_node* members[2] = {nullptr, nullptr};  // chosen point members of the two sets

 private:
  void foot_residual(double* r, int end, int row);
  void foot_jacobian(double* jacobian, double* limits, int end, int row);
};

// Whether the d_node is a tangent between two curves that are members of
// two sets.
bool is_set_tangent(d_node* d);
set_tangent_angle_residual* set_tangent_angle_residual_for(numeric_system* system, d_node* d);
set_tangent_residual* set_tangent_residual_for(numeric_system* system, d_node* d);

}  // namespace ksl

#endif
