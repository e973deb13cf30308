/*
 * Builds and evaluates the rows for a point P that lies both on a curve or circle C and on a
 * geometry that C touches, where two plain coincidence rows would meet at the touching point. The
 * two factory functions at the end search the open links of P and C for that pattern, take rows
 * from the system only once it is found, and return null otherwise. The terms own no curve
 * parameter of their own: they ask the other terms in the system's list for the one that belongs
 * to the tangent, and keep the pointer. Residuals and partials do this lookup themselves, whereas
 * commit only uses what they found, so it writes nothing back if neither has run.
 */
#include "paramdes/solver/numeric/tangent_chain_terms.h"

#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/visible_links.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "paramdes/solver/numeric/partial_kernels.h"

namespace ksl {

tangent_chain_point_residual::tangent_chain_point_residual(numeric_system* system, int first_row,
                                                           numeric_entry* point,
                                                           numeric_entry* curve,
                                                           numeric_entry* third,
                                                           dimension_record* record,
                                                           d_node* tangent)
    : tangent_chain_residual(system, first_row, point, curve, third, record), tangent(tangent) {}

// Searches the term list as a ring: first from the term after this one to the end, then from the
// front up to this one, stopping at the first answer. The result is cached, so a later call
// returns at once, while a failed search is repeated on the next call. An entry without a node has
// nothing to ask for and leaves the parameter null.
void tangent_chain_point_residual::find_curve_parameter() {
  if (parameter || !curve->node) return;
  list_head& terms = system->terms;
  for (list_element* t = terms.after(this); t && !parameter; t = terms.after(t))
    parameter = static_cast<residual_term*>(t)->parameter_for(tangent, curve->node);
  for (list_element* t = terms.first(); t && t != this && !parameter; t = terms.after(t))
    parameter = static_cast<residual_term*>(t)->parameter_for(tangent, curve->node);
}

// Without the tangent's curve parameter there is no touching point: the
// row is never satisfied, so the iteration fails rather than leave P
// anywhere.
void tangent_chain_point_residual::residuals(double* r) {
  // The lookup waits until evaluation instead of running in the constructor, because the term that
  // holds the parameter may stand later in the list than this one.
  find_curve_parameter();
  r[first_row] = parameter ? tangent_chain_point_value(*point->record, *curve->record,
                                                       *third->record, parameter->value)
                           : res_size();
}

void tangent_chain_point_residual::add_jacobian_rows(double* jacobian, double* limits) {
  find_curve_parameter();
  // With no parameter the row gets no partials, which matches the constant residual: no unknown
  // can change it.
  if (!parameter) return;
  // The partials are left in the three blocks, so they must be computed before the calls below add
  // them to the row.
  tangent_chain_point_partials(*point->block, *curve->block, *third->block, parameter->value);
  add_geometry_partials(jacobian, limits, first_row, point);
  add_geometry_partials(jacobian, limits, first_row, curve);
  add_geometry_partials(jacobian, limits, first_row, third);
  add_parameter_column(jacobian, limits, first_row, *parameter, *curve->block);
}

void tangent_chain_point_residual::commit() {
  // Only a parameter that was an unknown of the matrix is written back. A fixed one, or one with a
  // negative column, was not solved for, and the record keeps the value it has.
  if (parameter && !parameter->fixed && parameter->column >= 0)
    d_set_help_parameter(*curve->record, *tangent->record(), parameter->value);
}

namespace {

// The first answer of the other terms, from the term after `self` round to
// the one before it.
curve_parameter_unknown* ask_terms(residual_term* self, d_node* d, geometry_node* g) {
  list_head& terms = self->system->terms;
  curve_parameter_unknown* found = nullptr;
  for (list_element* t = terms.after(self); t && !found; t = terms.after(t))
    found = static_cast<residual_term*>(t)->parameter_for(d, g);
  for (list_element* t = terms.first(); t && t != self && !found; t = terms.after(t))
    found = static_cast<residual_term*>(t)->parameter_for(d, g);
  return found;
}

}  // namespace

point_on_curve_residual::point_on_curve_residual(numeric_system* system, int first_row,
                                                 numeric_entry* point, numeric_entry* curve,
                                                 numeric_entry* second_curve,
                                                 dimension_record* record, d_node* tangent,
                                                 d_node* second)
    : tangent_chain_residual(system, first_row, point, curve, second_curve, record),
      tangent(tangent), second(second) {
  // Must agree with the two rows that point_on_curve_term_for takes for this term; residuals and
  // partials fill first_row and first_row + 1.
  row_count = 2;
}

bool point_on_curve_residual::curve_parameters(double* t1, double* t2) {
  if (rank_test()) {
    // Contact parameters in the tangent's own end order.
    double a = 0.0, b = 0.0;
    // In the rank test the parameters are computed from the geometry as it stands, so no other
    // term is asked and the pointers in parameters are not needed.
    d_contact_parameters(&a, &b, tangent->first_end()->geometry, tangent->second_end()->geometry,
                         *tangent->record());
    // The results come in the order of the tangent's ends, but callers want the value for curve
    // first. If curve is the tangent's second end, with a = 0.2 and b = 0.7, then t1 becomes 0.7
    // and t2 becomes 0.2.
    const bool c_first = tangent->first_end() == curve->node;
    *t1 = c_first ? a : b;
    *t2 = c_first ? b : a;
    return true;
  }
  // The two parameters are looked up and cached separately. If just one is found the call fails
  // and leaves t1 and t2 untouched, and the next call asks again only for the missing one.
  if (!parameters[0]) parameters[0] = ask_terms(this, tangent, curve->node);
  if (!parameters[1]) parameters[1] = ask_terms(this, tangent, third->node);
  if (!parameters[0] || !parameters[1]) return false;
  *t1 = parameters[0]->value;
  *t2 = parameters[1]->value;
  return true;
}

// Without the tangent's curve parameters the rows are never satisfied.
void point_on_curve_residual::residuals(double* r) {
  double t1 = 0.0, t2 = 0.0;
  const bool found = curve_parameters(&t1, &t2);
  for (int i = 0; i < 2; ++i)
    r[first_row + i] = found ? point_on_curve_value(*point->record, *curve->record,
                                                    *third->record, t1, t2, i)
                             : res_size();
}

void point_on_curve_residual::add_jacobian_rows(double* jacobian, double* limits) {
  double t1 = 0.0, t2 = 0.0;
  if (!curve_parameters(&t1, &t2)) return;
  // Each pass computes the partials of one row into the same blocks and adds them to the matrix
  // before the next pass computes its own.
  for (int i = 0; i < 2; ++i) {
    const int row = first_row + i;
    point_on_curve_partials(*point->block, *curve->block, *third->block, t1, t2,
                            *tangent->record(), i, rank_test() ? 1 : 0);
    add_geometry_partials(jacobian, limits, row, point);
    add_geometry_partials(jacobian, limits, row, curve);
    add_geometry_partials(jacobian, limits, row, third);
    // The rank test has no parameter unknowns here, and its pointers may be null, so the columns
    // are added only during the iteration.
    if (!rank_test()) {
      add_parameter_column(jacobian, limits, row, *parameters[0], *point->block);
      add_parameter_column(jacobian, limits, row, *parameters[1], *curve->block);
    }
  }
}

void point_on_curve_residual::commit() {
  numeric_entry* on[2] = {curve, third};
  for (int k = 0; k < 2; ++k) {
    // A pointer is still null here if its lookup failed or only the rank test has run; that curve
    // is then skipped.
    curve_parameter_unknown* p = parameters[k];
    if (p && !p->fixed && p->column >= 0)
      d_set_help_parameter(*on[k]->record, *tangent->record(), p->value);
  }
}

// Undoes the mark that point_on_curve_term_for set on the second coincidence when it built this
// term.
void point_on_curve_residual::clear_marks(uint32_t bit) { second->mark &= ~bit; }

namespace {

bool is_circle_kind(const geometry_node* n) {
  return n->geometry.type == KSL_CIRCLE || n->geometry.type == kCarriedRadiusCircle;
}

// Position of the node's entry in the system, or -1 if it has none. Callers must test for -1
// before comparing, since it would otherwise count as standing before every entry.
int entry_index(numeric_system* system, const geometry_node* n) {
  for (size_t i = 0; i < system->entries.size(); ++i)
    if (system->entries[i]->node == n) return static_cast<int>(i);
  return -1;
}

geometry_node* far_of(pointer_stack& links, int i) {
  void* p = nullptr;
  links.get(i, &p);
  return static_cast<d_link*>(p)->far_node();
}

// A rigid_part of zero or less names no part, so two different nodes that both hold 0 do not
// match.
bool in_part_of(const geometry_node* n, const geometry_node* g) {
  return n == g || (g->rigid_part > 0 && n->rigid_part == g->rigid_part);
}

// Whether a visible dimension of a (of the type, or of any type when the
// type is negative) reaches a geometry for which f holds.
template <typename F>
bool reaches(const geometry_node* a, int32_t type, F f) {
  bool found = false;
  // The visit cannot be stopped early; the found test keeps f from being called again after the
  // first hit.
  each_visible_dimension(a, [&](d_link* l, d_node* d) {
    if (!found && (type < 0 || d->d_type() == type)) found = f(l->far_node());
  });
  return found;
}

// A line through P (one of its coincident links) that already joins G and
// C holds the touching point: the chain would repeat it.
bool line_joins_both(pointer_stack& coincident, geometry_node* g, geometry_node* c) {
  for (int i = 0; i < coincident.count(); ++i) {
    geometry_node* m = far_of(coincident, i);
    if (!m || m == g || m->geometry.type != KSL_LINE) continue;
    if (reaches(m, -1, [&](geometry_node* n) { return n == g; }) &&
        reaches(m, -1, [&](geometry_node* n) { return n == c; }))
      return true;
  }
  return false;
}

}  // namespace

// P is coincident with G; C is tangent to a geometry L of G's rigid part.
// Two circles where G stands first, and two curves, keep their plain
// rows.
residual_term* tangent_chain_term_for(numeric_system* system, d_node* d) {
  if (d->d_type() != KSL_COINCIDENT || d->rigid) return nullptr;
  geometry_node* p = d->first_end();
  geometry_node* c = d->second_end();
  // Puts the point in p whichever end of the coincidence it was; the type test that follows
  // rejects pairs with no point or with no circle or curve.
  if (c->geometry.type == KSL_POINT) std::swap(p, c);
  if (p->geometry.type != KSL_POINT || !(is_circle_kind(c) || c->is_curve())) return nullptr;
  numeric_entry* pe = entry_of(p);
  numeric_entry* ce = entry_of(c);
  if (!pe || !ce) return nullptr;
  pointer_stack coincident, tangent;
  p->collect_open_links_of_type(KSL_COINCIDENT, coincident, d);
  c->collect_open_links_of_type(KSL_TANGENT, tangent, nullptr);
  // Candidates are tried from the last link to the first, and the first pair of G and L that
  // passes all the tests decides the term.
  for (int i = coincident.count() - 1; i >= 0; --i) {
    geometry_node* g = far_of(coincident, i);
    if (!g || g == c) continue;
    if (g->is_curve() && c->is_curve()) continue;
    // With G at entry 2 and C at entry 5 the candidate is skipped; with G at 5 and C at 2 it goes
    // on. The order thus lets only one of two such circles take the chain row.
    if (is_circle_kind(g) && is_circle_kind(c) && entry_index(system, g) >= 0 &&
        entry_index(system, g) < entry_index(system, c))
      continue;
    // A circle that meets the line G by a coincident link within G's rigid
    // part has that row already.
    if (is_circle_kind(c) && g->geometry.type == KSL_LINE &&
        reaches(c, KSL_COINCIDENT, [&](geometry_node* n) { return in_part_of(n, g); }))
      continue;
    if (line_joins_both(coincident, g, c)) continue;
    for (int j = tangent.count() - 1; j >= 0; --j) {
      geometry_node* l = far_of(tangent, j);
      if (!l || (l != g && (g->rigid_part < 0 || l->rigid_part != g->rigid_part))) continue;
      numeric_entry* le = entry_of(l);
      if (!le) continue;
      // The touching point of a line or circle; any other L keeps the
      // plain row.
      if (l->geometry.type != KSL_LINE && !is_circle_kind(l)) continue;
      void* link = nullptr;
      tangent.get(j, &link);
      d_node* touch = static_cast<d_link*>(link)->constraint->as_d_node();
      residual_term* t;
      // During the iteration a curve C needs the tangent's parameter to locate the touching point,
      // while a circle does without it. A curve in the rank test ends the whole search with null,
      // not just this candidate, and no row has been taken by then.
      if (!system->rank_test && c->is_curve())
        t = new tangent_chain_point_residual(system, system->take_rows(1), pe, ce, le,
                                             d->record(), touch);
      else if (is_circle_kind(c))
        t = new tangent_chain_residual(system, system->take_rows(1), pe, ce, le, d->record());
      else
        return nullptr;
      t->subject = p;
      static_cast<tangent_chain_residual*>(t)->constraint = d;
      return t;
    }
  }
  return nullptr;
}

// P is coincident with the curve C (this d_node) and with a second curve
// C2 that C touches.  A second coincident that already has its row (it
// stands earlier) keeps it, and so does this one.
residual_term* point_on_curve_term_for(numeric_system* system, d_node* d, uint32_t bit) {
  // A zero bit switches this term off, since a second coincidence could then not be marked as
  // taken.
  if (!bit || d->d_type() != KSL_COINCIDENT || d->rigid) return nullptr;
  geometry_node* p = d->first_end();
  geometry_node* c = d->second_end();
  if (c->geometry.type == KSL_POINT) std::swap(p, c);
  if (p->geometry.type != KSL_POINT || !c->is_curve()) return nullptr;
  numeric_entry* pe = entry_of(p);
  numeric_entry* ce = entry_of(c);
  if (!pe || !ce) return nullptr;
  pointer_stack coincident, tangent;
  p->collect_open_links_of_type(KSL_COINCIDENT, coincident, d);
  c->collect_open_links_of_type(KSL_TANGENT, tangent, nullptr);
  int own_index = -1;
  for (size_t i = 0; i < system->constraints.size(); ++i)
    if (system->constraints[i].node == d) own_index = static_cast<int>(i);
  for (int i = coincident.count() - 1; i >= 0; --i) {
    void* link = nullptr;
    coincident.get(i, &link);
    auto* to_c2 = static_cast<d_link*>(link);
    geometry_node* c2 = to_c2->far_node();
    d_node* second = to_c2->constraint->as_d_node();
    // A second coincidence that already carries the bit belongs to another term and cannot be
    // paired again.
    if (!c2 || c2 == c || !c2->is_curve() || !second || (second->mark & bit)) continue;
    int second_index = -1;
    for (size_t k = 0; k < system->constraints.size(); ++k)
      if (system->constraints[k].node == second) second_index = static_cast<int>(k);
    // With this coincidence at index 4, a second one at 2 is passed over and one at 6 can be
    // joined. A second one that is not among the system's constraints keeps -1 and is not excluded
    // by this test.
    if (second_index >= 0 && second_index < own_index) continue;
    for (int j = tangent.count() - 1; j >= 0; --j) {
      void* tl = nullptr;
      tangent.get(j, &tl);
      auto* touch_link = static_cast<d_link*>(tl);
      geometry_node* l = touch_link->far_node();
      if (!l || (l != c2 && (c2->rigid_part < 0 || l->rigid_part != c2->rigid_part))) continue;
      numeric_entry* le = entry_of(l);
      if (!le || !l->is_curve()) continue;
      auto* t = new point_on_curve_residual(system, system->take_rows(2), pe, ce, le, d->record(),
                                            touch_link->constraint->as_d_node(), second);
      t->subject = p;
      t->constraint = d;
      // Set only once the term exists, so a search that fails leaves no mark behind; clear_marks
      // takes it off again.
      second->mark |= bit;
      return t;
    }
  }
  return nullptr;
}

}  // namespace ksl
