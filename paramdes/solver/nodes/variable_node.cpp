/*
 * Holds one scalar unknown as a stored value plus the x offset of the current configuration, so it
 * is moved, compared and restored like a position. Its links lead to the constraint that owns the
 * value, if there is one, and to the equations that relate it to other variables. Reduction marks
 * the variable solved when at most one link is visible, and place() later computes the value from
 * that link. set_value() also writes the candidate value of the owner's dimension record.
 */
#include "paramdes/solver/nodes/variable_node.h"

#include <cmath>

#include "paramdes/solver/kit/callback_gateway.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/model_visitors.h"
#include "paramdes/solver/nodes/node_collector.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {
variable_record* record_of(const geometry_record& r) {
  return static_cast<variable_record*>(r.handle);
}

int32_t unowned_value_terms = 0;

void note_value_term(node_list* list) {
  if (list && list->system)
    ++list->system->value_terms;
  else
    ++unowned_value_terms;
}
}  // namespace

// Errs towards true: a node without a list or system cannot be checked, and erase() lowers neither
// count, so true does not prove that a value term still exists.
bool value_terms_possible(const geometry_node* node) {
  node_list* list = node->list();
  return unowned_value_terms > 0 || !list || !list->system || list->system->value_terms > 0;
}

void v_attach(geometry_record& r, void* variable, int32_t start_flag) {
  auto* v = new variable_record;
  v->variable = variable;
  v->start_flag = start_flag;
  r.handle = v;
  g_reset_configuration(r);
}

double v_value(const geometry_record& r) {
  double v = record_of(r)->stored;
  if (const transform_record* t = current_transform(r)) v += t->tx;
  return v;
}

// Moves the current configuration and leaves the stored value alone: with 5 stored and an offset
// of 2 the value is 7, and setting 10 translates by 3. Without a current transform nothing
// happens.
void v_set_value(double x, geometry_record& r) {
  if (!current_transform(r)) return;
  current_config(r).translate({x - v_value(r), 0.0});
}

void v_set_start_value(double x, geometry_record& r) {
  variable_record* v = record_of(r);
  if (v->start_flag) x = call_variable_start_value(v->variable);
  v->stored = x;
}

void v_store_value(double x, geometry_record& r) { record_of(r)->stored = x; }

// Mirrors the value about the stored one: 10 stored with offset 3 reads 13 before and 7 after. The
// shift is copied first because set_identity() wipes the offset it is built from.
void v_negate_offset(geometry_record& r) {
  transform_record& t = current_config(r);
  vec shift{-t.tx, t.ty};
  t.set_identity();
  t.set_translation(shift);
}

void v_report_value(const geometry_record& r) {
  call_variable_new_value(v_value(r), record_of(r)->variable);
}

void v_report_status(g_status previous, g_status now, const geometry_record& r) {
  if (previous != now) call_v_status(previous, now, record_of(r)->variable);
}

// ---------------------------------------------------------------------------

variable_node::variable_node(void* variable, node_list* list, constraint_node* constraint,
                             int32_t internal)
    : geometry_node(nullptr, list, internal),
      term_links(new link_list(this)),
      tolerance(res_angular()) {
  v_attach(geometry, variable, 0);
  freedoms = 1;
  if (constraint) {
    if (dimension_record* r = constraint->record()) r->ensure_candidate();
    value_term = new equation_term(constraint, term_links);
    constraint->value_link = value_term;
    note_value_term(list);
  }
  start_value();
}

variable_node::~variable_node() {
  delete term_links;
  delete record_of(geometry);
}

constraint_node* variable_node::owner_constraint() const {
  return value_term ? value_term->constraint : nullptr;
}

bool variable_node::angular_owner() const {
  constraint_node* c = owner_constraint();
  return c && c->is_angular_d_node();
}

void variable_node::erase() {
  if (value_term)
    if (dimension_record* r = value_term->constraint->record()) r->release_candidate();
  // The value term is itself one of the links removed below, so the pointer is dropped first,
  // after its last use for the candidate.
  value_term = nullptr;
  while (node_link* l = term_links->first_link()) {
    l->constraint->drop_value_variable(l);
    l->remove();
  }
  delete term_links;
  term_links = nullptr;
  delete record_of(geometry);
  geometry.handle = nullptr;
  geometry_node::erase();
}

void variable_node::set_value(double v) {
  v_set_value(v, geometry);
  if (value_term)
    if (dimension_record* r = value_term->constraint->record()) r->set_candidate_value(v);
}

void variable_node::start_value() {
  if (!value_term) {
    v_set_start_value(0.0, geometry);
    return;
  }
  double v = 0.0;
  value_term->constraint->measure(&v);
  v_set_start_value(v, geometry);
  // An offset left in the configuration would still add to the new stored value: measured 5 with
  // offset 2 reads 7, so this translates by -2. It also fills the owner's candidate value.
  set_value(v);
}

void variable_node::set_not_changed() {
  lower_state(kStateNotChanged);
  if (constraint_node* c = owner_constraint()) c->lower_state(kStateNotChanged);
  restore_position();
}

void variable_node::set_not_consistent() {
  lower_state(kStateNotConsistent);
  if (value_term && !value_term->hidden) value_term->constraint->lower_state(kStateNotConsistent);
}

void variable_node::spread_not_consistent() {
  lower_state(kStateNotConsistent);
  not_consistent_visitor v;
  traverse(&v, nullptr, 0);
  visit_and_release(&v);
}

int32_t variable_node::rotation_freedoms() const { return angular_owner() ? 1 : 0; }

void variable_node::settle_definition(int) {
  int32_t saved = kit().configuration_index;
  // value() reads the current configuration, so the index is switched for each reading and then
  // put back. Values of 10 and 10.5 differ by 0.5, and with a smaller tolerance the variable is
  // under-defined.
  kit().configuration_index = 1;
  double real = value();
  kit().configuration_index = 2;
  double generic = value();
  kit().configuration_index = saved;
  set_state(std::fabs(real - generic) > tolerance ? kStateUnderDefined : kStateWellDefined);
}

// Gives -1 when the other node is a variable with a smaller value: 5 against 3 gives -1. A tie
// gives 1, never 0.
int variable_node::compare_position(geometry_node* other) {
  if (other->is_variable() && !(static_cast<variable_node*>(other)->value() >= value())) return -1;
  return 1;
}

int variable_node::classify(geometry_node** partner, pointer_stack*) {
  if (visible_terms() > 1) return kNotReducible;
  if (partner) *partner = this;
  return kPlacedByLinks;
}

int variable_node::reduce(node_list* target, node_list* pending, constraint_list*) {
  set_state(kStateSolved);
  if (visible_terms() > 0) {
    node_link* p = term_links->first_link();
    constraint_node* q = p->constraint;
    if (p == value_term) {
      q->retire_solved();
      q->queue_geometries(pending);
    } else if (e_node* e = q->as_e_node()) {
      e->for_each_term([&](equation_term* t) {
        if (t == p) {
          e->set_state(kStateSolved);
        } else {
          // Hiding the other terms leaves their variables one visible link fewer, so they may
          // become reducible and are queued. The term p stays visible because place() finds the
          // value through it.
          t->hide();
          reduce_into(t->list()->owner, pending);
        }
      });
    }
  }
  move_to_list(target);
  queue_constraints(pending);
  return 1;
}

// Answers -1 when the variable cannot be reduced, 0 when nothing visible holds it, 1 for a
// nonlinear equation and 3 for a linear one or the value's own constraint.
int variable_node::resolve_step(geometry_node** partner, int) {
  if (classify(partner, nullptr) == kNotReducible) return -1;
  class_code = kPlacedByLinks;
  if (visible_terms() == 0) return 0;
  e_node* e = term_links->first_link()->constraint->as_e_node();
  if (!e) return 3;
  return e->is_linear() ? 3 : 1;
}

bool variable_node::place(int, int, int flag) {
  if (state != kStateSolved || root_choice == -1) return true;
  if (visible_terms() > 1) return false;
  // With no visible link the value comes from the owner constraint, even if its link is hidden;
  // with no owner either, the variable keeps its present value.
  node_link* h = visible_terms() == 1 ? term_links->first_link() : value_term;
  double v = value();
  if (h && !h->constraint->value_for(h, &v)) return false;
  if (flag && std::fabs(v - value()) > tolerance) moved = 1;
  set_value(v);
  set_under_defined();
  return true;
}

void variable_node::set_under_defined() {
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

void variable_node::reset() {
  if (value_term) {
    value_term->unhide();
    tolerance = angular_owner() ? res_angular() : res_linear();
  }
  start_value();
  geometry_node::reset();
}

void variable_node::traverse(node_visitor* v, node_link*, uint32_t mark) {
  if (visit_step(v, mark)) return;
  uint32_t m = v ? v->bit() : mark;
  for (node_link* l = term_links->first_link(); l;) {
    node_link* next = term_links->next_link(l);
    if (!v || v->follow_equation(l)) l->constraint->traverse(v, m);
    l = next;
  }
}

void variable_node::apply_to_application() {
  if (is_internal()) return;
  v_report_value(geometry);
}

void variable_node::report_status() {
  if (is_internal()) return;
  v_report_status(previous_status, status, geometry);
}

void variable_node::invert_motion() {}

void variable_node::restore_position() {
  g_reset_configuration(geometry);
  // Setting the value to itself translates by zero; the call is here to bring the owner's
  // candidate value back in line.
  set_value(value());
}

bool variable_node::move_by(double index, double size, int) {
  transform_record t;
  double radius_offset = 0.0, minor_offset = 0.0;
  generic_transform(index, size, &t, &radius_offset, &minor_offset);
  set_value(value() + t.tx);
  return true;
}

void variable_node::project_work(const double* step, int) {
  double d = step[0];
  if (angular_owner()) d /= angle_scale();
  set_value(value() + d);
}

void variable_node::take_constraint_value() {
  if (!value_term) return;
  double v = 0.0;
  value_term->constraint->measure(&v);
  // Unlike start_value() this leaves the stored value alone: stored 4 and measured 6 give an
  // offset of 2.
  set_value(v);
}

void variable_node::set_solved() {
  set_state(kStateSolved);
  // A root choice of -1 makes place() return at once, so the value stays as it is.
  root_choice = -1;
}

void variable_node::report_all(int32_t longevity_value) {
  longevity = longevity_value;
  previous_status = status;
  status = G_UNKNOWN;
  report_status();
  previous_status = G_UNKNOWN;
  geometry.config[0].set_identity();
  set_value(value());
  for (node_link* l = term_links->first_link(); l; l = term_links->next_link(l))
    if (l->constraint->is_e_node()) l->constraint->report_all(longevity_value);
}

equation_term* variable_node::add_equation_term(e_node* equation, double coefficient) {
  if (!equation->consistent_with(this)) return nullptr;
  term_record t{coefficient, nullptr};
  return new equation_term(equation, term_links, &t);
}

void variable_node::collect(node_collector& collector) {
  collector_add_geometry(collector, this);
  each_visible_link(term_links, [&](node_link* l) {
    if (l->constraint->is_e_node()) collector_add_constraint(collector, l->constraint);
  });
}

void variable_node::number_levels(int32_t depth) {
  // A variable is numbered again only by a shorter path, which also ends the recursion on loops of
  // equations: level 3 reached at depth 1 becomes 1, and its neighbours are tried at 2.
  if (level != -1 && depth >= level) return;
  level = depth;
  placement_weight = -1.0;
  for (node_link* l = term_links->first_link(); l; l = term_links->next_link(l)) {
    e_node* e = l->constraint->as_e_node();
    if (!e) continue;
    e->for_each_term([&](equation_term* t) {
      if (t == l) return;
      auto* other = static_cast<variable_node*>(t->list()->owner);
      other->number_levels(depth + 1);
    });
  }
}

}  // namespace ksl
