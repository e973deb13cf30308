/*
 * Evaluates and solves a linear equation whose unknowns are the values of variable nodes, each
 * reached through the term link that ties it to the equation. Residual and value_for read the
 * current values, while retire and retire_with_variables hide the term links once the equation is
 * used up, and reset shows them again. The terms vector is the shared state: for_each_term walks
 * it newest first. add_radius_equality at the end builds a whole equation with its two radius
 * constraints and variables.
 */
#include "paramdes/solver/nodes/equation_node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/variable_node.h"

namespace ksl {

e_node::e_node(constraint_list* list, double constant) : constraint_node(list) {
  equation.constant = constant;
}

variable_node* e_node::variable_of(const node_link* term) {
  return static_cast<variable_node*>(term->list()->owner);
}

// Each link leaves the vector before it is removed, so terms never holds a link that is already
// gone.
void e_node::erase() {
  while (!terms.empty()) {
    equation_term* t = terms.back();
    terms.pop_back();
    t->remove();
  }
  remove();
}

int e_node::reset() {
  for (equation_term* t : terms) t->unhide();
  return constraint_node::reset();
}

bool e_node::drop_value_variable(node_link* link) {
  auto it = std::find(terms.begin(), terms.end(), link);
  if (it == terms.end()) return false;
  terms.erase(it);
  return true;
}

void e_node::retire(int32_t) {
  for (equation_term* t : terms) t->hide();
  set_state(kStateSolved);
}

// With constant 0, coefficients 1 and -1 and values 5 and 3 the result is 2; an equation without
// terms gives its constant.
double e_node::residual(numeric_group*) {
  double sum = equation.constant_value();
  for_each_term([&](equation_term* t) { sum += coefficient(t) * variable_of(t)->value(); });
  return sum;
}

// With a visitor this sets the visitor's bit on the way; without one it clears the bits in
// argument. Either way the mark changes before the variables are entered, so a loop in the graph
// ends at a node already handled.
void e_node::traverse(node_visitor* visitor, uint32_t argument) {
  if (visitor) {
    uint32_t b = visitor->bit();
    if (!b || (mark & b)) return;
    mark |= b;
    if (!visitor->see_constraint(this)) return;
  } else {
    if (!(mark & argument)) return;
    mark &= ~argument;
  }
  for_each_term([&](equation_term* t) {
    if (visitor && !visitor->follow_value_variable(t)) return;
    variable_of(t)->traverse(visitor, nullptr, argument);
  });
}

// Solves for one term with the others held. For r1 - r2 = 0 with r1 = 4, asking for r2 gives rest
// = 4 and c = -1, so -4 / -1 = 4. A coefficient near zero returns false and leaves *value
// untouched.
bool e_node::value_for(node_link* term, double* value) {
  auto* own = static_cast<equation_term*>(term);
  double c = coefficient(own);
  if (std::fabs(c) < res_angular()) return false;
  double rest = equation.constant_value();
  for_each_term([&](equation_term* t) {
    if (t != own) rest += coefficient(t) * variable_of(t)->value();
  });
  *value = -rest / c;
  return true;
}

bool e_node::consistent_with(geometry_node* variable) {
  if (terms.empty()) return true;
  constraint_node* owner = static_cast<variable_node*>(variable)->owner_constraint();
  if (!owner) return true;
  bool angular = owner->is_angular_d_node();
  bool mixed = false;
  for_each_term([&](equation_term* t) {
    constraint_node* other = variable_of(t)->owner_constraint();
    if (other && other->is_angular_d_node() != angular) mixed = true;
  });
  return !mixed;
}

void e_node::finish(int32_t code) {
  set_state(code);
  notify_hook();
}

void e_node::hide_unsolved_links(numeric_group*) {
  for (equation_term* t : terms)
    if (variable_of(t)->state != kStateSolved) t->hide();
}

void e_node::queue_unsolved(numeric_group*, node_list* list) {
  for_each_term([&](equation_term* t) {
    variable_node* v = variable_of(t);
    if (v->state != kStateSolved) reduce_into(v, list);
  });
}

bool e_node::satisfied(int, int mode) {
  bool ok = std::fabs(residual(nullptr)) < res_linear();
  if (!ok && mode == 2) std::fputs("*** WARNING - Internal e_node not satisfied ***\n", stderr);
  return ok;
}

bool e_node::value_free() {
  return has_angular_variable() || std::fabs(equation.constant_value()) <= res_linear();
}

void e_node::report_all(int32_t longevity_value) {
  longevity = longevity_value;
  status = D_UNKNOWN;
  previous_status = D_UNKNOWN;
}

bool e_node::has_angular_variable() {
  if (!is_linear() || terms.empty()) return false;
  for (equation_term* t : terms) {
    constraint_node* owner = variable_of(t)->owner_constraint();
    if (owner && owner->is_angular_d_node()) return true;
  }
  return false;
}

// Only the last pushed term is asked; retire hides all terms together, so one can answer for them.
bool e_node::is_active() { return terms.empty() || !terms.back()->hidden; }

// Unlike retire, this also settles the constraint that owns each variable and moves the variable
// into the given list.
void e_node::retire_with_variables(node_list* list) {
  for_each_term([&](equation_term* t) {
    t->hide();
    variable_node* v = variable_of(t);
    if (constraint_node* owner = v->owner_constraint()) owner->retire_solved();
    v->move_to_list(list);
    v->root_choice = -1;
    v->set_state(kStateSolved);
  });
  set_state(kStateSolved);
}

e_node* add_radius_equality(geometry_node* first, geometry_node* second, int32_t kind,
                            node_list* geometry_list, constraint_list* radius_list,
                            constraint_list* equation_list) {
  auto* r1 = new r_node(new ad_candidate(kind, 0.0), first, radius_list, nullptr);
  r1->reset();
  auto* r2 = new r_node(new ad_candidate(kind, 0.0), second, radius_list, nullptr);
  r2->reset();
  auto* v1 = new variable_node(nullptr, geometry_list, r1, 1);
  auto* v2 = new variable_node(nullptr, geometry_list, r2, 1);
  auto* e = new e_node(equation_list, 0.0);
  e->reset();
  // The opposite coefficients make the residual r1 - r2. A term that comes back null is not
  // pushed.
  if (equation_term* t = v1->add_equation_term(e, 1.0)) e->push_term(t);
  if (equation_term* t = v2->add_equation_term(e, -1.0)) e->push_term(t);
  return e;
}

}  // namespace ksl
