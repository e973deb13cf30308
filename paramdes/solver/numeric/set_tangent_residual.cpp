/*
 * Builds the residual rows for tangents between curves of two different sets. One term has a
 * single tangent row and switches to another Jacobian when its constructor finds a fitting rigid
 * link between point members of the sets. The other has three rows and two curve parameters, and
 * reselect_members moves it between forms: ordinary curve rows, one held parameter with two foot
 * rows, or two member rows with one foot row once a link is chosen. Residuals, Jacobian and the
 * satisfied test branch on that same choice, so it must not change between the calls that build
 * one step.
 */
#include "paramdes/solver/numeric/set_tangent_residual.h"

#include <cmath>

#include "paramdes/solver/geometry/parametric_curve.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "paramdes/solver/numeric/partial_kernels.h"

namespace ksl {

// Both ends must be curves with an owning set, and the sets must differ; a tangent inside one set,
// or to a free curve, answers false.
bool is_set_tangent(d_node* d) {
  if (d->d_type() != KSL_TANGENT) return false;
  geometry_node* a = d->first_end();
  geometry_node* b = d->second_end();
  return a->is_curve() && b->is_curve() && a->owning_set() && b->owning_set() &&
         a->owning_set() != b->owning_set();
}

// The point members of the first set are walked in member order; the first
// rigid link of each that reaches a member of the second set is taken when
// the tangent's contact points lie near both members.
set_tangent_angle_residual::set_tangent_angle_residual(numeric_system* system, int first_row,
                                                       numeric_entry* first,
                                                       numeric_entry* second, d_node* tangent)
    : dimension_residual(system, first_row, 1, first, second, tangent->record(),
                         tangent->current_sense()) {
  geometry_node* set1 = tangent->link1()->geometry();
  geometry_node* set2 = tangent->link2()->geometry();
  node_list* members = set1 ? set1->members() : nullptr;
  // Returning early leaves no link chosen, so the term keeps the plain dimension Jacobian.
  if (!members || !set2) return;
  const geometry_record& c1 = tangent->first_end()->geometry;
  const geometry_record& c2 = tangent->second_end()->geometry;
  for (geometry_node* m = members->first_node(); m && !chosen; m = members->next_node(m)) {
    if (m->geometry.type != KSL_POINT) continue;
    for (d_link* l = first_dimension_link(m); l; l = next_dimension_link(m, l)) {
      d_node* d = l->constraint->as_d_node();
      geometry_node* far = l->far_node();
      if (!d || !d->rigid || !far || far->owning_set() != set2) continue;
      if (set_tangent_angle_fits(c1, c2, m->geometry, far->geometry, *tangent->record()))
        chosen = l;
      // Reached whether or not the fit succeeded: a member whose first such link does not fit
      // gives way to the next point, and its later links are not tried.
      break;
    }
  }
}

void set_tangent_angle_residual::add_jacobian_rows(double* jacobian, double* limits) {
  if (!chosen) {
    dimension_residual::add_jacobian_rows(jacobian, limits);
    return;
  }
  // The kernel has to fill both blocks first, because the two calls after it copy the partials
  // from there into the row.
  set_tangent_angle_partials(*ends[0]->block, *ends[1]->block, *record);
  add_geometry_partials(jacobian, limits, first_row, ends[0]);
  add_geometry_partials(jacobian, limits, first_row, ends[1]);
}

// Both entries are checked before take_rows, so a null answer leaves the system's row count
// untouched.
set_tangent_angle_residual* set_tangent_angle_residual_for(numeric_system* system, d_node* d) {
  numeric_entry* first = entry_of(d->link1()->holder());
  numeric_entry* second = entry_of(d->link2()->holder());
  if (!first || !second) return nullptr;
  auto* t = new set_tangent_angle_residual(system, system->take_rows(1), first, second, d);
  t->subject = d;
  t->dimension = d;
  t->constraint = d;
  t->value_entry = entry_of(d->value_variable());
  return t;
}

// --- kind 12 -----------------------------------------------------------------------

set_tangent_residual::set_tangent_residual(numeric_system* system, int first_row,
                                           numeric_entry* first, numeric_entry* second,
                                           dimension_record* record, int sense)
    : curve_dimension_residual(system, first_row, first, second, record, sense) {}

namespace {

geometry_node* set_of(const numeric_entry* e) { return e->node ? e->node->owning_set() : nullptr; }

}  // namespace

// Answers 1 when the choice of members changed. A chosen link is final: later calls return 0 at
// once. Otherwise parameters held at a curve end pin a member first, and the link search then
// respects those pins.
int set_tangent_residual::reselect_members() {
  if (link) return 0;
  geometry_node* sets[2] = {set_of(ends[0]), set_of(ends[1])};
  if (!sets[0] || !sets[1] || !sets[0]->members() || !sets[1]->members()) return 0;
  int changed = 0;
  // A parameter held at an end of its curve: the member standing there.
  for (int end = 0; end < 2; ++end) {
    if (members[end] || !params[end].fixed) continue;
    node_list* list = sets[end]->members();
    for (geometry_node* m = list->first_node(); m; m = list->next_node(m)) {
      double foot = 0.0;
      // For a parameter held at 1.0, a point whose foot is at 1.0 is taken, while one at 0.4 is
      // passed over because the difference exceeds the angular resolution.
      if (m->geometry.type == KSL_POINT &&
          member_foot_parameter(*ends[end]->record, m->geometry, params[end].value, &foot) &&
          std::fabs(foot - params[end].value) <= res_angular()) {
        members[end] = m;
        changed = 1;
        break;
      }
    }
  }
  node_list* list = sets[0]->members();
  for (geometry_node* m = list->first_node(); m; m = list->next_node(m)) {
    // With the first end pinned, only that member's links may be used.
    if (m->geometry.type != KSL_POINT || (members[0] && m != members[0])) continue;
    for (d_link* l = first_dimension_link(m); l; l = next_dimension_link(m, l)) {
      d_node* d = l->constraint->as_d_node();
      geometry_node* far = l->far_node();
      if (!d || !d->rigid || !far || far->geometry.type != KSL_POINT) continue;
      if (far->owning_set() != sets[1] || !system->has_constraint(d)) continue;
      // A pinned second member need not be the link's own end: any point of the same rigid part
      // will do, and it replaces the pinned one below.
      if (members[1] && far->rigid_part != members[1]->rigid_part) continue;
      double f1 = 0.0, f2 = 0.0;
      if (!member_foot_parameter(*ends[0]->record, m->geometry, params[0].value, &f1) ||
          !member_foot_parameter(*ends[1]->record, far->geometry, params[1].value, &f2))
        continue;
      link = l;
      members[0] = m;
      members[1] = far;
      // A free parameter jumps to the foot of its member; a fixed one keeps its place at the
      // limit.
      if (!params[0].fixed) params[0].value = f1;
      if (!params[1].fixed) params[1].value = f2;
      return 1;
    }
  }
  // Both ends are pinned but no link joins them, so both pins are dropped and the ordinary curve
  // rows apply. This keeps the rule that without a link at most one member is set, which the
  // held-parameter row relies on.
  if (members[0] && members[1]) {
    members[0] = members[1] = nullptr;
    changed = 1;
  }
  return changed;
}

// End 1 is the mirror case: curves and parameters trade places and the last flag is true. The
// Jacobian must swap in the same way.
void set_tangent_residual::foot_residual(double* r, int end, int row) {
  const geometry_record& g1 = *ends[0]->record;
  const geometry_record& g2 = *ends[1]->record;
  r[row] = end == 0 ? curve_foot_residual(g1, g2, params[0].value, params[1].value, false)
                    : curve_foot_residual(g2, g1, params[1].value, params[0].value, true);
}

void set_tangent_residual::foot_jacobian(double* jacobian, double* limits, int end, int row) {
  partials& b1 = *ends[0]->block;
  partials& b2 = *ends[1]->block;
  if (end == 0)
    curve_foot_jacobian(b1, b2, params[0].value, params[1].value, false);
  else
    curve_foot_jacobian(b2, b1, params[1].value, params[0].value, true);
  // Only the kernel call above depends on the end; each block still belongs to its own entry, so
  // the columns are added in the same order for both.
  add_geometry_partials(jacobian, limits, row, ends[0]);
  add_geometry_partials(jacobian, limits, row, ends[1]);
  add_parameter_column(jacobian, limits, row, params[0], b1);
  add_parameter_column(jacobian, limits, row, params[1], b2);
}

void set_tangent_residual::residuals(double* r) {
  if (!link && !members[0] && !members[1]) {
    curve_dimension_residual::residuals(r);
    return;
  }
  if (link) {
    r[first_row] = set_tangent_value(*ends[0]->record, params[0].value, members[0]->geometry);
    r[first_row + 1] = set_tangent_value(*ends[1]->record, params[1].value, members[1]->geometry);
  } else {
    // The held parameter's row has no error; with the 1 in its Jacobian column, the row asks for a
    // zero step.
    r[first_row] = 0.0;
    foot_residual(r, 0, first_row + 1);
  }
  foot_residual(r, 1, first_row + 2);
}

void set_tangent_residual::add_jacobian_rows(double* jacobian, double* limits) {
  if (!link && !members[0] && !members[1]) {
    curve_dimension_residual::add_jacobian_rows(jacobian, limits);
    return;
  }
  if (link) {
    for (int end = 0; end < 2; ++end) {
      partials& b = *ends[end]->block;
      // Only parameter columns are added for these rows, not geometry partials. Each row must be
      // added before foot_jacobian runs, since that refills the same blocks.
      set_tangent_partials(b, params[end].value, members[end]->geometry);
      add_parameter_column(jacobian, limits, first_row + end, params[end], b);
    }
  } else {
    // The chosen member's parameter is held where it is.
    const int end = members[0] ? 0 : 1;
    // The matrix is stored row by row, order() values to a row: with order 10, row 4 and column 7
    // the index is 47. A parameter without an unknown has column -1 and must not be written.
    if (params[end].column >= 0)
      jacobian[static_cast<size_t>(first_row) * order() + params[end].column] = 1.0;
    foot_jacobian(jacobian, limits, 0, first_row + 1);
  }
  foot_jacobian(jacobian, limits, 1, first_row + 2);
}

int set_tangent_residual::is_satisfied(const double* r, double factor) {
  // With a single pinned member the first row is zero by construction and proves nothing about the
  // tangent, so this form never counts as satisfied.
  if (!link && (members[0] || members[1])) return 0;
  return curve_dimension_residual::is_satisfied(r, factor);
}

// Takes three rows because every form of the term writes first_row to first_row + 2; changing form
// therefore never changes the system's size.
set_tangent_residual* set_tangent_residual_for(numeric_system* system, d_node* d) {
  numeric_entry* first = entry_of(d->link1()->holder());
  numeric_entry* second = entry_of(d->link2()->holder());
  if (!first || !second) return nullptr;
  auto* t = new set_tangent_residual(system, system->take_rows(3), first, second, d->record(),
                                     d->current_sense());
  t->subject = d;
  t->dimension = d;
  t->constraint = d;
  t->value_entry = entry_of(d->value_variable());
  return t;
}

}  // namespace ksl
