#include "paramdes/solver/numeric/equation_residual.h"

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/numeric/numeric_system.h"

namespace ksl {

linear_equation_residual::linear_equation_residual(numeric_system* system, int first_row,
                                                   e_node* equation)
    : residual_term(system, first_row, 1), equation(equation),
      angular(equation->has_angular_variable()) {
  subject = equation;
}

void linear_equation_residual::residuals(double* r) {
  const double v = equation->residual(system);
  r[first_row] = angular ? v * angle_scale() : v;
}

// A variable's value moves by its increment divided by its block's scale,
// so each coefficient is divided by that scale.
void linear_equation_residual::add_jacobian_rows(double* jacobian, double* limits) {
  double* out = jacobian + static_cast<size_t>(first_row) * order();
  equation->for_each_term([&](equation_term* t) {
    variable_node* v = e_node::variable_of(t);
    numeric_entry* e = entry_of(v);
    if (!e || e->frozen[0] || e->column[0] < 0) return;
    const int c = e->column[0];
    const double s = e->block->scale;
    double a = e_node::coefficient(t) / s;
    if (angular) a *= angle_scale();
    out[c] += a;
    if (v->rotation_freedoms() > 0) limits[c] = s * kEighthTurn;
  });
}

// The equation, every variable of it that the system holds, and where such
// a variable carries the value of a constraint that lies within one set,
// the geometry that constraint stands on.
void linear_equation_residual::mark_dependent() {
  equation->set_state(kStateNumericOver);
  equation->for_each_term([&](equation_term* t) {
    variable_node* v = e_node::variable_of(t);
    if (!system->has_geometry(v, true)) return;
    v->set_state(kStateNumericOver);
    if (numeric_entry* e = entry_of(v)) e->dependent = 1;
    constraint_node* owner = v->owner_constraint();
    if (!owner) return;
    geometry_node* carrier = nullptr;
    if (r_node* r = owner->as_r_node()) {
      if (geometry_node* circle = r->circle()) carrier = circle->owning_set();
    } else if (d_node* d = owner->as_d_node()) {
      if (d->is_within_one_set()) carrier = d->link1()->geometry();
    }
    if (carrier) {
      carrier->set_state(kStateNumericOver);
      if (numeric_entry* e = entry_of(carrier)) e->dependent = 1;
    }
  });
}

}  // namespace ksl
