/*
 * Turns constraint nodes into rows of a numeric solve and evaluates them. Each term owns a run of
 * rows from first_row on, claimed from the system after its factory's checks pass; a geometry
 * without a numeric entry gives no term. residuals writes measured minus target into those rows,
 * and add_jacobian_rows has a kernel fill the geometries' partials blocks, then sums them into the
 * columns of the freedoms that still move. Those blocks are scratch space, so each row must be
 * added before the next kernel runs. is_satisfied reads back the rows residuals wrote, so both
 * must keep the same row order.
 */
#include "paramdes/solver/numeric/residual_term.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/numeric/numeric_memory.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "paramdes/solver/numeric/partial_kernels.h"

namespace ksl {

// Adds or takes off a single turn, so only differences within three half turns of zero land in the
// range -pi to pi. 3.5 becomes about -2.783, but 10 becomes about 3.717 and is still outside.
// Exactly pi or -pi stays as it is.
double wrap_angle_once(double d) {
  if (d > kPi) return d - kTwoPi;
  if (d < -kPi) return d + kTwoPi;
  return d;
}

// --- curve parameters ---------------------------------------------------------

int parameter_allocate(curve_parameter_unknown& p, int next) {
  p.column = p.fixed ? -1 : next;
  return p.fixed ? 0 : 1;
}

// The share of the step after which the parameter meets the end of its curve. With value 0.9, step
// 0.4 and upper limit 1, the full step would reach 1.3, so the result is 0.1 / 0.4 = 0.25. The
// answer 2.0 means that the full step stays within the limits, or that there is nothing to limit;
// being above 1, it never shortens a step when the smallest fraction is taken.
double parameter_step_fraction(const curve_parameter_unknown& p, const geometry_record& curve,
                               const double* step) {
  double upper = 0.0, lower = 0.0;
  if (p.fixed || p.column < 0 || !g_parametric_limits(&upper, &lower, curve)) return 2.0;
  double dt = step[p.column];
  double t = p.value + dt;
  if (t > upper) return (upper - p.value) / dt;
  if (t < lower) return (lower - p.value) / dt;
  return 2.0;
}

void parameter_apply_step(curve_parameter_unknown& p, const double* step) {
  // The column test keeps a parameter without a column from indexing step at -1.
  if (!p.fixed && p.column >= 0) p.value += step[p.column];
}

// Pins a parameter that has reached an end of its curve, or come within res_angular of it, exactly
// onto that end. It returns 1 only when this call did the fixing; a parameter already fixed, or a
// curve without limits, gives 0.
int parameter_clamp(curve_parameter_unknown& p, const geometry_record& curve) {
  double upper = 0.0, lower = 0.0;
  if (p.fixed || !g_parametric_limits(&upper, &lower, curve)) return 0;
  if (p.value > upper - res_angular()) {
    p.value = upper;
  } else if (p.value < lower + res_angular()) {
    p.value = lower;
  } else {
    return 0;
  }
  // From here on the parameter is a constant: its old column number remains until the next
  // parameter_allocate, but the step and Jacobian functions test fixed first and leave that column
  // alone.
  p.fixed = 1;
  return 1;
}

// --- the base term --------------------------------------------------------------

residual_term::residual_term(numeric_system* system, int first_row, int row_count)
    // The allocation point comes before the term joins the list, so that a
    // failure leaves the list as it was.
    : list_element((numeric_allocation_point(), &system->terms), nullptr), first_row(first_row),
      row_count(row_count), system(system) {
  // The terms keep the order in which they were built.
  move_to_back();
}

int residual_term::order() const { return system->order; }
bool residual_term::rank_test() const { return system->rank_test != 0; }

// The common test for rows measured as lengths: every row must lie within a thousandth of
// res_linear, scaled by factor. Terms with angular rows override it, since those rows carry the
// angle scale. A term without rows counts as satisfied.
int residual_term::is_satisfied(const double* r, double factor) {
  const double tol = 0.001 * factor * res_linear();
  for (int i = 0; i < row_count; ++i)
    if (std::fabs(r[first_row + i]) > tol) return 0;
  return 1;
}

// Adds one geometry's share of a row and returns its number of freedoms, counting frozen ones too,
// or 0 for a null entry. The entry's block must already hold the partials of this very row.
int residual_term::add_geometry_partials(double* jacobian, double* limits, int row,
                                         numeric_entry* entry) {
  if (!entry) return 0;
  // A set member moves only with its set.
  if (numeric_entry* set = system->set_entry_of(*entry)) {
    // Two ends may belong to the same set and then convert into the same set block, so each
    // conversion has to be summed into the row before the next one is made.
    member_partials_to_set(*entry->block, *set->block);
    entry = set;
  }
  const partials& b = *entry->block;
  const int type = entry->record->type;
  const int count = entry_freedoms(*entry);
  const int rot = rotation_parameter_index(type);
  double* out = jacobian + static_cast<size_t>(row) * order();
  for (int i = 0; i < count; ++i) {
    if (entry->frozen[i] || entry->column[i] < 0) continue;
    const int c = entry->column[i];
    double a = b.partial[i];
    // An entry with its sign flag set turns the opposite way to its column's unknown, so only the
    // rotation partial changes sign; the translations are left alone.
    if (entry->sign && i == rot) a = -a;
    // Summed, not assigned, because both ends of a row can share a column. Two members of one set
    // with partials 1 and -1 in the same freedom leave 0, as moving the set does not change the
    // distance between them.
    out[c] += a;
    // A freedom lowers the step limit of its column only if this row really depends on it;
    // otherwise a row with a zero partial would shorten steps for no gain. The limit kept is the
    // smallest over all rows added.
    if (std::fabs(b.partial[i]) > res_angular() && b.step_limit[i] < limits[c])
      limits[c] = b.step_limit[i];
  }
  return count;
}

// The rows are measured minus target, so where the target is itself an unknown its derivative is
// -1. An entry given as variable overrides the column passed in, and a frozen one leaves the row
// without this column.
void residual_term::add_value_variable_column(double* jacobian, int row,
                                              const numeric_entry* variable, int column) {
  if (variable) column = variable->frozen[0] ? -1 : variable->column[0];
  if (column >= 0) jacobian[static_cast<size_t>(row) * order() + column] = -1.0;
}

numeric_entry* entry_of(const geometry_node* node) {
  return node ? static_cast<numeric_entry*>(node->numeric_entry) : nullptr;
}

// Unlike the geometry partials this assigns, so a second call for the same row and parameter
// replaces the first. The step limit is lowered even where the derivative is zero.
void residual_term::add_parameter_column(double* jacobian, double* limits, int row,
                                         const curve_parameter_unknown& p, const partials& block) {
  if (p.fixed || p.column < 0) return;
  jacobian[static_cast<size_t>(row) * order() + p.column] = block.curve_partial;
  if (block.curve_step_limit < limits[p.column]) limits[p.column] = block.curve_step_limit;
}

namespace {

// State 3 on the geometry an end stands for (a set member marks its set).
void mark_entry(numeric_system* system, numeric_entry* e) {
  if (!e) return;
  if (numeric_entry* set = system->set_entry_of(*e)) e = set;
  // The flag and state go to the set's entry when there is one, because a member has no motion of
  // its own. An entry may have no node, in which case only the flag is kept.
  e->dependent = 1;
  if (e->node) e->node->set_state(kStateNumericOver);
}

void mark_constraint(constraint_node* c) {
  if (c) c->set_state(kStateNumericOver);
}

}  // namespace

// --- kind 1 -----------------------------------------------------------------------

dimension_residual::dimension_residual(numeric_system* system, int first_row, int row_count,
                                       numeric_entry* first, numeric_entry* second,
                                       dimension_record* record, int sense)
    : residual_term(system, first_row, row_count), ends{first, second}, record(record),
      sense(sense) {
  // A default read off the record type; dimension_residual_for replaces it with the node's own
  // answer. It selects the tolerance in is_satisfied, while the wrapping and scaling of the rows
  // follow the measure kind.
  angular = record->type == KSL_ANGLE || record->type == KSL_PARALLEL ||
            record->type == KSL_PERPENDICULAR;
}

// Looks for the target in a fixed order: the held value, then the dimension node, then the record
// alone. On failure the value is set to 0, so a caller that ignores the result measures against 0.
bool dimension_residual::target(double* value, int* measure_kind) {
  if (held) {
    *value = held_value;
    *measure_kind = held_kind;
    return true;
  }
  if (dimension) {
    bool ok = dimension->measure_with_sense(measure_kind, value);
    if (!ok) *value = 0.0;
    return ok;
  }
  int kind = 0;
  bool ok = d_target_value(&kind, value, sense, *ends[0]->record, *ends[1]->record, *record);
  *measure_kind = d_measure_kind(*record);
  if (!ok) *value = 0.0;
  return ok;
}

// Freezes the target for a dimension that measures its own value and is its own open member.
// Without this, target would ask the node again at each evaluation, and the goal could move while
// the geometry is being solved. If the measuring fails, nothing is held.
void dimension_residual::hold_target() {
  // Cleared first, as the call to target below would otherwise return the old held value instead
  // of measuring afresh.
  held = false;
  if (!dimension || !dimension->measures_own_value()) return;
  // The cast relies on the measures_own_value test just above and must not be moved before it.
  auto* own = static_cast<typed_internal_d_node*>(dimension);
  if (own->open_member() != own) return;
  double value = 0.0;
  int kind = 0;
  if (!target(&value, &kind)) return;
  held_value = value;
  held_kind = kind;
  held = true;
}

void dimension_residual::residuals(double* r) {
  const geometry_record& g1 = *ends[0]->record;
  const geometry_record& g2 = *ends[1]->record;
  double t = 0.0;
  int kind = 0;
  target(&t, &kind);
  // A line or circle touching a curve, set up for the rank test, has no
  // rows of its own for the curve's contact point (the iteration's term has
  // them): its row is the signed gap at the contact point, the value its
  // partials are of, so that a trial solve at the rank test (which
  // constraints of a conflict leave a solution) steps through the
  // touching, not onto a gap measured without its side.
  double gap = 0.0;
  if (rank_test() && record->type == KSL_TANGENT && row_count == 1 &&
      curve_contact_value(g1, g2, *record, sense, &gap)) {
    r[first_row] = gap;
    return;
  }
  for (int i = 0; i < row_count; ++i) {
    double d = dimension_row_value(g1, g2, *record, i) - t;
    if (kind == 1) {
      // The difference is wrapped before scaling so that directions on either side of the half
      // turn count as close: measured 3.1 against target -3.1 gives 6.2, which wraps to about
      // -0.083 rather than asking for almost a full turn.
      r[first_row + i] = wrap_angle_once(d) * angle_scale();
    } else if (record->has_dimension() && is_sign_orientation(sense)) {
      // Circles measured through their contact points.
      double m = 0.0;
      // The contact distance is the fallback when the current value cannot be measured.
      if (!d_current_value(&m, g1, g2, *record, sense, false, 0.0))
        m = d_contact_distance(sense, g1, g2, true, *record);
      // This row is set against the record's own value and offset, not against t: measured 12 with
      // value 10 and offset 1.5 leaves 0.5.
      r[first_row + i] = m - record->value() - record->offset;
    } else {
      r[first_row + i] = d;
    }
  }
}

void dimension_residual::add_jacobian_rows(double* jacobian, double* limits) {
  double t = 0.0;
  int kind = 0;
  target(&t, &kind);
  for (int i = 0; i < row_count; ++i) {
    partials& b1 = *ends[0]->block;
    partials& b2 = *ends[1]->block;
    // The kernel overwrites both blocks for each row, so the changes below and the additions to
    // the Jacobian have to happen inside this pass of the loop.
    dimension_partials(b1, b2, *record, sense, i, rank_test() ? 1 : 0);
    if (kind != 1) {
      // Partial 2 of a circle is its radius. Where the dimension acts on the centre only, it is
      // cleared after the kernel has written it and before it is added, or the solver could meet
      // the dimension by resizing the circle.
      if (centre_only[0] && g_is_circle(ends[0]->record->type)) b1.partial[2] = 0.0;
      if (centre_only[1] && g_is_circle(ends[1]->record->type)) b2.partial[2] = 0.0;
    }
    const int row = first_row + i;
    add_geometry_partials(jacobian, limits, row, ends[0]);
    add_geometry_partials(jacobian, limits, row, ends[1]);
    add_value_variable_column(jacobian, row, value_entry, value_column);
  }
}

int dimension_residual::is_satisfied(const double* r, double factor) {
  if (angular) {
    if (row_count < 1) return 1;
    // Residuals of angles carry the angle scale, so the tolerance is multiplied by it as well;
    // only then does the test compare plain angles with res_angular. The first row alone decides.
    return std::fabs(r[first_row]) <= 0.001 * factor * angle_scale() * res_angular() ? 1 : 0;
  }
  return residual_term::is_satisfied(r, factor);
}

void dimension_residual::mark_dependent() {
  mark_entry(system, ends[0]);
  mark_entry(system, ends[1]);
  mark_constraint(constraint);
}

// Both ends are checked before take_rows, so a dimension that yields no term claims no rows. The
// new term joins the system's list in its base constructor.
dimension_residual* dimension_residual_for(numeric_system* system, d_node* d) {
  numeric_entry* first = entry_of(d->link1()->holder());
  numeric_entry* second = entry_of(d->link2()->holder());
  if (!first || !second) return nullptr;
  int rows = d->equation_count;
  auto* t = new dimension_residual(system, system->take_rows(rows), rows, first, second,
                                   d->record(), d->current_sense());
  t->subject = d;
  t->dimension = d;
  t->constraint = d;
  t->angular = d->is_angular();
  t->centre_only[0] = d->link1()->acts_on_centre_only();
  t->centre_only[1] = d->link2()->acts_on_centre_only();
  t->value_entry = entry_of(d->value_variable());
  // Has to follow the assignment of dimension, since hold_target does nothing for a term without a
  // node.
  t->hold_target();
  return t;
}

// --- kind 2 -----------------------------------------------------------------------

radius_residual::radius_residual(numeric_system* system, int first_row, numeric_entry* circle,
                                 dimension_record* record)
    : residual_term(system, first_row, 1), circle(circle), record(record) {}

double radius_residual::residual_value() {
  // With a constraint the node supplies the residual and the record is not read, which is what
  // lets a tie have a null record. A term without a constraint needs a valid one.
  if (constraint) return constraint->residual(system);
  const geometry_record& g = *circle->record;
  double radius = 0.0;
  if (record->type == KSL_MAJOR_RADIUS)
    radius = g_ellipse_major_radius(g);
  else if (record->type == KSL_MINOR_RADIUS)
    radius = g_ellipse_minor_radius(g);
  else
    radius = g_circle_radius(g);
  return radius - (record->value() + record->offset);
}

void radius_residual::residuals(double* r) { r[first_row] = residual_value(); }

// A tie to a shared radius has no record of its own: it acts on the
// plain radius.
void radius_residual::add_jacobian_rows(double* jacobian, double* limits) {
  const int32_t type = record ? record->type : KSL_RADIUS;
  // Freedom 3 is the major radius, 4 the minor and 2 the plain one. The row is a radius minus its
  // target, so its derivative is 1.
  const int slot = type == KSL_MAJOR_RADIUS ? 3 : type == KSL_MINOR_RADIUS ? 4 : 2;
  if (!circle->frozen[slot] && circle->column[slot] >= 0)
    jacobian[static_cast<size_t>(first_row) * order() + circle->column[slot]] = 1.0;
  // A tie to a radius nothing gives reads it off the helper's source
  // circle: where that circle is solved in this group too, the row holds
  // the two radii equal and moves with both.
  if (r_node* r = constraint ? constraint->as_r_node() : nullptr; r && r->is_radius_link()) {
    const radius_helper_node* h = static_cast<radius_link_node*>(r)->helper_node();
    geometry_node* source = h->radius_given() ? nullptr : h->radius_source();
    numeric_entry* s = source && source != circle->node && system->has_geometry(source, false)
                           ? entry_of(source)
                           : nullptr;
    // With the circle in column 4 and the source in column 7, the row gets 1 and -1. If both share
    // a column the term is left out, because it would cancel the 1 just written and leave the row
    // empty.
    if (s && !s->frozen[2] && s->column[2] >= 0 && s->column[2] != circle->column[slot])
      jacobian[static_cast<size_t>(first_row) * order() + s->column[2]] -= 1.0;
  }
  add_value_variable_column(jacobian, first_row, value_entry, value_column);
}

void radius_residual::mark_dependent() { mark_constraint(constraint); }

radius_residual* radius_residual_for(numeric_system* system, r_node* r) {
  numeric_entry* circle = entry_of(r->circle());
  if (!circle) return nullptr;
  auto* t = new radius_residual(system, system->take_rows(1), circle, r->record());
  t->subject = r;
  t->constraint = r;
  t->value_entry = entry_of(r->value_variable());
  return t;
}

// --- kind 8 -----------------------------------------------------------------------

point_pair_residual::point_pair_residual(numeric_system* system, int first_row,
                                         numeric_entry* first, numeric_entry* second,
                                         numeric_entry* line, dimension_record* record,
                                         double target)
    : residual_term(system, first_row, 1), points{first, second}, line(line), record(record),
      target_value(target) {}

// The target was measured once, when the term was built, and stays the same through all
// evaluations.
void point_pair_residual::residuals(double* r) {
  r[first_row] =
      point_pair_value(*points[0]->record, *points[1]->record, *line->record, *record) -
      target_value;
}

void point_pair_residual::add_jacobian_rows(double* jacobian, double* limits) {
  point_pair_partials(*points[0]->block, *points[1]->block, *line->block, *record);
  add_geometry_partials(jacobian, limits, first_row, points[0]);
  add_geometry_partials(jacobian, limits, first_row, points[1]);
  add_geometry_partials(jacobian, limits, first_row, line);
  add_value_variable_column(jacobian, first_row, value_entry, value_column);
}

namespace {

// The lines a point sits on through its open coincident links (and those
// of the points rigidly at its place).
void lines_under(geometry_node* point, d_node* arrival, pointer_stack& lines) {
  pointer_stack links;
  point->collect_open_links_of_type(KSL_COINCIDENT, links, arrival);
  for (int i = links.count() - 1; i >= 0; --i) {
    void* p = nullptr;
    links.get(i, &p);
    geometry_node* far = static_cast<d_link*>(p)->far_node();
    // Lines without a numeric entry are dropped here, and point_pair_residual_for depends on it:
    // it passes the entry of the line it finds to the term, which dereferences it unchecked.
    if (far && far->geometry.type == KSL_LINE && entry_of(far)) lines.push(far);
  }
}

}  // namespace

// Replaces a plain distance between two points by one measured along a line both sit on. Angular
// dimensions are refused, and so are those with a value variable, because the target is stored as
// a fixed number.
point_pair_residual* point_pair_residual_for(numeric_system* system, d_node* d) {
  if (d->equation_count != 1 || d->is_angular() || d->value_variable()) return nullptr;
  geometry_node* a = d->link1()->holder();
  geometry_node* b = d->link2()->holder();
  if (!a || !b || a->geometry.type != KSL_POINT || b->geometry.type != KSL_POINT) return nullptr;
  numeric_entry* first = entry_of(a);
  numeric_entry* second = entry_of(b);
  if (!first || !second) return nullptr;
  pointer_stack under_a, under_b;
  lines_under(a, d, under_a);
  lines_under(b, d, under_b);
  geometry_node* line = nullptr;
  for (int i = 0; i < under_a.count() && !line; ++i) {
    void* la = nullptr;
    under_a.get(i, &la);
    auto* l1 = static_cast<geometry_node*>(la);
    for (int j = 0; j < under_b.count() && !line; ++j) {
      void* lb = nullptr;
      under_b.get(j, &lb);
      auto* l2 = static_cast<geometry_node*>(lb);
      // Two different lines also serve if they belong to the same rigid part, since they cannot
      // move against each other; the one under the first point is then used. Part numbers of 0 or
      // less mean no part, so two lines both at 0 do not match.
      if (l1 == l2 || (l1->rigid_part > 0 && l1->rigid_part == l2->rigid_part)) line = l1;
    }
  }
  if (!line) return nullptr;
  // The rank test runs at a generic position near the real one: the side
  // of the two points along the line found there is the branch the
  // iteration keeps.
  if (system->rank_test) line_side(a->geometry, b->geometry, line->geometry, *d->record());
  int kind = 0;
  double target = 0.0;
  // Measured before take_rows, so a failure here leaves the system's row count unchanged.
  if (!d->measure_with_sense(&kind, &target)) return nullptr;
  auto* t = new point_pair_residual(system, system->take_rows(1), first, second, entry_of(line),
                                    d->record(), target);
  t->subject = a;
  t->constraint = d;
  return t;
}

void point_pair_residual::mark_dependent() {
  mark_entry(system, points[0]);
  mark_entry(system, points[1]);
  mark_constraint(constraint);
}

// --- kind 6 -----------------------------------------------------------------------

symmetric_residual::symmetric_residual(numeric_system* system, int first_row,
                                       numeric_entry* first, numeric_entry* second,
                                       numeric_entry* axis, dimension_record* own_record,
                                       dimension_record* record, int axis_rows,
                                       bool axis_angular)
    : residual_term(system, first_row, (own_record ? 1 : 0) + axis_rows), ends{first, second},
      axis(axis), own_record(own_record), record(record), axis_rows(axis_rows),
      axis_index(axis_angular ? 1 : 0) {}

// The row for own_record comes first if there is one, then the axis rows. Their index starts at
// axis_index: two rows without the angular flag use indexes 0 and 1, a single angular row uses
// index 1.
void symmetric_residual::residuals(double* r) {
  const geometry_record& g1 = *ends[0]->record;
  const geometry_record& g2 = *ends[1]->record;
  const geometry_record& ga = *axis->record;
  int row = first_row;
  if (own_record) r[row++] = symmetric_value(g1, g2, ga, *own_record);
  for (int j = 0; j < axis_rows; ++j)
    r[row++] = symmetric_axis_value(g1, g2, ga, *record, axis_index + j);
}

void symmetric_residual::add_jacobian_rows(double* jacobian, double* limits) {
  partials& b1 = *ends[0]->block;
  partials& b2 = *ends[1]->block;
  partials& ba = *axis->block;
  int row = first_row;
  // Must run after each kernel call, because the next kernel resets the same three blocks.
  auto add_all = [&](int at) {
    add_geometry_partials(jacobian, limits, at, ends[0]);
    add_geometry_partials(jacobian, limits, at, ends[1]);
    add_geometry_partials(jacobian, limits, at, axis);
  };
  if (own_record) {
    symmetric_partials(b1, b2, ba, *own_record);
    add_all(row++);
  }
  for (int j = 0; j < axis_rows; ++j) {
    symmetric_axis_partials(b1, b2, ba, *record, axis_index + j);
    add_all(row++);
  }
}

int symmetric_residual::is_satisfied(const double* r, double factor) {
  const double lin = 0.001 * factor * res_linear();
  const double ang = 0.001 * factor * angle_scale() * res_angular();
  int row = first_row;
  // own_record is tested first, so row moves on only if that row exists and the axis rows are then
  // read from the right place.
  if (own_record && std::fabs(r[row++]) > lin) return 0;
  // Axis index 1 is the angular row and gets the scaled angular tolerance; the others are judged
  // as lengths. The sum is formed before the comparison with 1.
  for (int j = 0; j < axis_rows; ++j)
    if (std::fabs(r[row++]) > (axis_index + j == 1 ? ang : lin)) return 0;
  return 1;
}

void symmetric_residual::mark_dependent() {
  mark_entry(system, ends[0]);
  mark_entry(system, ends[1]);
  mark_entry(system, axis);
  mark_constraint(constraint);
}

// Only the given bit is cleared, so other marks on the nodes survive; parts that are null are
// skipped.
void symmetric_residual::clear_marks(uint32_t bit) {
  for (d_node* d : parts)
    if (d) d->mark &= ~bit;
}

symmetric_residual* symmetric_residual_for(numeric_system* system, d_node* d, uint32_t bit) {
  // A half leads back to its parent, so the same term is built whichever of the nodes the caller
  // starts from.
  if (d->d_type() == kSymmetricHalf && d->symmetric_parent()) d = d->symmetric_parent();
  d_node* half = d->symmetric_hook58();
  numeric_entry* first = entry_of(d->link1()->holder());
  numeric_entry* second = entry_of(d->link2()->holder());
  numeric_entry* axis = entry_of(d->axis());
  if (!first || !second || !axis) return nullptr;
  d_node* own = d->equation_count > 0 ? d : nullptr;
  d_node* axis_part = half && half->equation_count > 0 ? half : nullptr;
  const int axis_rows = axis_part ? axis_part->equation_count : 0;
  if (!own && !axis_rows) return nullptr;
  const int rows = (own ? 1 : 0) + axis_rows;
  // The record is passed twice: the first is null when the parent has no equation, which drops the
  // first row, while the axis rows need the record in either case.
  auto* t = new symmetric_residual(system, system->take_rows(rows), first, second, axis,
                                   own ? d->record() : nullptr, d->record(), axis_rows,
                                   axis_part && axis_part->is_angular());
  t->subject = d;
  t->constraint = d;
  t->parts[0] = own;
  t->parts[1] = axis_part;
  t->parts[2] = axis_part ? axis_part->partner_half() : nullptr;
  // The bit goes on the parent, the half and its partner, including those without equations, to
  // show that this term stands for all of them. The null returns above leave no marks.
  for (d_node* p : {d, half, half ? half->partner_half() : nullptr})
    if (p) p->mark |= bit;
  return t;
}

// --- kind 7 -----------------------------------------------------------------------

tangent_chain_residual::tangent_chain_residual(numeric_system* system, int first_row,
                                               numeric_entry* point, numeric_entry* curve,
                                               numeric_entry* third, dimension_record* record)
    : residual_term(system, first_row, 1), point(point), curve(curve), third(third),
      record(record) {}

void tangent_chain_residual::residuals(double* r) {
  r[first_row] = tangent_chain_value(*point->record, *curve->record, *third->record);
}

// One kernel call fills all three blocks for the single row, so they can be added one after
// another without being recomputed.
void tangent_chain_residual::add_jacobian_rows(double* jacobian, double* limits) {
  tangent_chain_partials(*point->block, *curve->block, *third->block, *record);
  add_geometry_partials(jacobian, limits, first_row, point);
  add_geometry_partials(jacobian, limits, first_row, curve);
  add_geometry_partials(jacobian, limits, first_row, third);
}

// Uses res_angular itself as the bound and ignores factor, so loosening the factor does not loosen
// this term. The comparison is strict, and a term without rows passes.
int tangent_chain_residual::is_satisfied(const double* r, double) {
  return row_count < 1 || std::fabs(r[first_row]) < res_angular() ? 1 : 0;
}

void tangent_chain_residual::mark_dependent() {
  mark_entry(system, point);
  mark_entry(system, curve);
  mark_constraint(constraint);
}

}  // namespace ksl
