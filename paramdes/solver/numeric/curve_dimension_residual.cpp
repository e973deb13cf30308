/*
 * Contributes the equations of a dimension that ends on one or two curves: a row for the dimension
 * error and a foot row for each curve end whose parameter has a column. The constructor decides
 * which parameters are free, and allocate_parameters() must give them columns before the foot rows
 * can be written. Residuals and partials are then evaluated at the current parameters, steps move
 * them, and commit() hands the moved ones back to the dimension record.
 */
#include "paramdes/solver/numeric/curve_dimension_residual.h"

#include <cmath>

#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/parametric_curve.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "paramdes/solver/numeric/partial_kernels.h"

namespace ksl {

namespace {

bool is_curve_record(const geometry_record& g) { return g_reduced_type(g.type) == 3; }

// Counts the foot rows needed: a line and an ellipse give 1, so 2 rows in all; two curves give 3
// rows.
int curve_ends(const numeric_entry* a, const numeric_entry* b) {
  return (is_curve_record(*a->record) ? 1 : 0) + (is_curve_record(*b->record) ? 1 : 0);
}

}  // namespace

curve_dimension_residual::curve_dimension_residual(numeric_system* system, int first_row,
                                                   numeric_entry* first, numeric_entry* second,
                                                   dimension_record* record, int sense)
    : dimension_residual(system, first_row, 1 + curve_ends(first, second), first, second, record,
                         sense) {
  // An end that is not a curve has nothing to move along, so its parameter is fixed and gets no
  // foot row.
  params[0].fixed = is_curve_record(*first->record) ? 0 : 1;
  params[1].fixed = is_curve_record(*second->record) ? 0 : 1;
  initial_curve_parameters(*first->record, *second->record, *record, &params[0].value,
                           &params[1].value);
}

int curve_dimension_residual::allocate_parameters(int next_column) {
  const int taken = parameter_allocate(params[0], next_column);
  // The second parameter starts after whatever the first took: from column 7, one column taken
  // puts it at 8.
  return taken + parameter_allocate(params[1], next_column + taken);
}

int curve_dimension_residual::foot_row(int end) const {
  if (params[end].fixed || params[end].column < 0) return -1;
  // With first_row 10 and columns for both ends, the foot rows are 11 and 12; if only the second
  // end has a column, its row closes up to 11.
  const int row = first_row + 1 + (end == 1 && params[0].column >= 0 && !params[0].fixed ? 1 : 0);
  return row < first_row + row_count ? row : -1;
}

void curve_dimension_residual::residuals(double* r) {
  const geometry_record& g1 = *ends[0]->record;
  const geometry_record& g2 = *ends[1]->record;
  double m = curve_dimension_value(g1, g2, params[0].value, params[1].value, *record);
  double target = 0.0;
  int kind = 0;
  this->target(&target, &kind);
  // A circle end measured by a sign combination enters with its radius.
  if (dimension && dimension->sense_in_range()) {
    for (int end = 0; end < 2; ++end) {
      if (ends[end]->record->type != KSL_CIRCLE) continue;
      m = oriented_radius_term(*ends[end]->record, sense, end == 0, m, 0.0);
      target = record->value() + record->offset;
    }
  }
  r[first_row] = m - target;
  // The flag is true only for the second end of two curves. add_jacobian_rows() has to pass the
  // same one, or the partials would belong to another residual.
  const bool three = row_count == 3;
  if (int row = foot_row(0); row >= 0)
    r[row] = curve_foot_residual(g1, g2, params[0].value, params[1].value, false);
  if (int row = foot_row(1); row >= 0)
    r[row] = curve_foot_residual(g2, g1, params[1].value, params[0].value, three);
}

void curve_dimension_residual::add_jacobian_rows(double* jacobian, double* limits) {
  partials& b1 = *ends[0]->block;
  partials& b2 = *ends[1]->block;
  auto add_row = [&](int row) {
    add_geometry_partials(jacobian, limits, row, ends[0]);
    add_geometry_partials(jacobian, limits, row, ends[1]);
    add_parameter_column(jacobian, limits, row, params[0], b1);
    add_parameter_column(jacobian, limits, row, params[1], b2);
  };
  // Both blocks are filled again for each row, so a row has to be added before the next partials
  // are computed.
  curve_dimension_partials(b1, b2, params[0].value, params[1].value, *record, sense);
  add_row(first_row);
  add_value_variable_column(jacobian, first_row, value_entry, value_column);
  if (int row = foot_row(0); row >= 0) {
    curve_foot_jacobian(b1, b2, params[0].value, params[1].value, false);
    add_row(row);
  }
  if (int row = foot_row(1); row >= 0) {
    // Ends and parameters change places here, as in residuals(), because this foot point lies on
    // the second curve.
    curve_foot_jacobian(b2, b1, params[1].value, params[0].value, row_count == 3);
    add_geometry_partials(jacobian, limits, row, ends[0]);
    add_geometry_partials(jacobian, limits, row, ends[1]);
    // Here the second end's block holds the derivative by its own
    // parameter, the first end's by the first parameter.
    add_parameter_column(jacobian, limits, row, params[1], b2);
    add_parameter_column(jacobian, limits, row, params[0], b1);
  }
}

int curve_dimension_residual::clamp_parameters() {
  // The single bar makes both clamps run even when the first already gives a nonzero result.
  return parameter_clamp(params[0], *ends[0]->record) |
         parameter_clamp(params[1], *ends[1]->record);
}

double curve_dimension_residual::step_fraction(const double* step) {
  return std::fmin(parameter_step_fraction(params[0], *ends[0]->record, step),
                   parameter_step_fraction(params[1], *ends[1]->record, step));
}

void curve_dimension_residual::apply_parameter_step(const double* step) {
  parameter_apply_step(params[0], step);
  parameter_apply_step(params[1], step);
}

// The dimension row strictly, the foot rows a thousand times looser.
int curve_dimension_residual::is_satisfied(const double* r, double factor) {
  if (std::fabs(r[first_row]) > 0.001 * factor * res_linear()) return 0;
  for (int i = 1; i < row_count; ++i)
    if (std::fabs(r[first_row + i]) > factor * res_linear()) return 0;
  return 1;
}

// The parameters the iteration moved become the dimension's help
// parameters on their curves.
void curve_dimension_residual::commit() {
  for (int end = 0; end < 2; ++end)
    if (!params[end].fixed && params[end].column >= 0)
      d_set_help_parameter(*ends[end]->record, *record, params[end].value);
}

curve_parameter_unknown* curve_dimension_residual::parameter_for(d_node* d, geometry_node* g) {
  if (!d || d != dimension || !g) return nullptr;
  for (int end = 0; end < 2; ++end) {
    geometry_node* n = ends[end]->node;
    // A negative rigid_part means no part, so the test for zero or more keeps two unattached nodes
    // from matching. When both ends match, the first one is returned.
    if (n && (n == g || (n->rigid_part >= 0 && n->rigid_part == g->rigid_part)))
      return &params[end];
  }
  return nullptr;
}

curve_dimension_residual* curve_dimension_residual_for(numeric_system* system, d_node* d) {
  numeric_entry* first = entry_of(d->link1()->holder());
  numeric_entry* second = entry_of(d->link2()->holder());
  // Checked before take_rows(), so a refused dimension takes up no rows.
  if (!first || !second) return nullptr;
  // Must equal the count the constructor computes, since that many rows are reserved here.
  const int rows = 1 + curve_ends(first, second);
  auto* t = new curve_dimension_residual(system, system->take_rows(rows), first, second,
                                         d->record(), d->current_sense());
  t->subject = d;
  t->dimension = d;
  t->constraint = d;
  t->centre_only[0] = d->link1()->acts_on_centre_only();
  t->centre_only[1] = d->link2()->acts_on_centre_only();
  t->value_entry = entry_of(d->value_variable());
  return t;
}

}  // namespace ksl
