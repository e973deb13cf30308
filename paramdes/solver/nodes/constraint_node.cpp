#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

constraint_node::constraint_node(constraint_list* list) : list_element(list, nullptr) {}

constraint_node::~constraint_node() { delete record_; }

void constraint_node::erase() {
  if (value_link) {
    geometry_node* variable = value_variable();
    value_link = nullptr;
    if (variable) variable->erase();
  }
  delete record_;
  record_ = nullptr;
  remove();
}

d_status constraint_node::status_of_state() const {
  switch (state) {
    case 0:
      return D_NON_ALGEBRAIC;
    case 1:
    case 2:
    case 3:
      return D_OVER_DEFINED;
    case 4:
    case 6:
      return D_NOT_CHANGED;
    case 5:
      return D_NOT_CONSISTENT;
    case 7:
    case 8:
    case 9:
      return D_SOLVED;
    default:
      return D_UNKNOWN;
  }
}

namespace {
int d_rank(d_status s) {
  switch (s) {
    case D_OVER_DEFINED: return 1;
    case D_NON_ALGEBRAIC: return 2;
    case D_NOT_CONSISTENT: return 3;
    case D_NOT_CHANGED: return 4;
    case D_SOLVED: return 5;
    default: return 6;
  }
}
}  // namespace

// The lower rank wins; on equal rank the newly given status.
d_status constraint_node::better_d_status(d_status present, d_status given) {
  return d_rank(given) <= d_rank(present) ? given : present;
}

d_status constraint_node::merge_status(d_status s) { return status = better_d_status(status, s); }

int constraint_node::reset() {
  previous_state = state;
  state = kStateReset;
  previous_status = status;
  status = D_UNKNOWN;
  if (record_) record_->prepare();
  type_field = d_type();
  group = nullptr;
  return 0;
}

void constraint_node::save_state() {
  previous_state = state;
  previous_status = status;
}

void constraint_node::swap_saved() {
  int32_t s = state;
  set_state(previous_state);
  previous_state = s;
  d_status d = status;
  status = previous_status;
  previous_status = d;
}

void constraint_node::prepare_rerun() {
  if (state == 3 || state == 5 || state == 6) set_state(kStateSolved);
  status = D_UNKNOWN;
}

void constraint_node::report_changed_status() {
  if (status != previous_status && record()) record()->report_status(previous_status, status);
}

void constraint_node::set_longevity_default(bool flag) {
  if (!(flag && longevity != kChangedUntilReEvaluate)) longevity = kNoPendingChange;
}

geometry_node* constraint_node::value_variable() const {
  if (!value_link || !value_link->list()) return nullptr;
  return value_link->list()->owner;
}

d_node::d_node(ad_candidate* candidate, geometry_node* first, geometry_node* second,
               constraint_list* list, void* app_dimension)
    : constraint_node(list) {
  record_ = new dimension_record(app_dimension, candidate);
  auto* l1 = new d_link(this, first->dimension_links);
  auto* l2 = new d_link(this, second->dimension_links);
  l1->partner = l2;
  l2->partner = l1;
  first_link = l1;
  record_->prepare();
  type_field = d_type();
  compute_rigid();
  if (app_dimension || candidate) count_equations();
  initial_first = first;
  initial_second = second;
}

void d_node::compute_rigid() {
  rigid = d_type() == KSL_COINCIDENT &&
          first_end()->geometry.type == second_end()->geometry.type;
}

void d_node::count_equations() {
  dimension_record* r = record();
  if (!r->app && !r->candidate) {
    equation_count = 1;
    return;
  }
  int32_t t1 = first_end()->geometry.type;
  int32_t t2 = second_end()->geometry.type;
  switch (r->type) {
    case KSL_CONCENTRIC:
    case 14:
      equation_count = 2;
      break;
    case 13:
      equation_count = t1 == KSL_ELLIPSE ? 2 : 1;
      break;
    case KSL_COINCIDENT:
      equation_count = (t1 == t2 && t1 != KSL_LINE) ? g_freedoms(t1) : 1;
      break;
    default:
      equation_count = (r->type < 0 || r->type > 14) ? ((t1 == t2 && t1 != KSL_LINE) ? g_freedoms(t1) : 1) : 1;
      break;
  }
}

void d_node::activate() {
  count_equations();
  first_link->unhide();
  link1()->partner->unhide();
  if (value_link) value_link->unhide();
}

void d_node::capture_sense() {
  // The orientation code comes from the pair measurements; until a pair can
  // be measured no arrangement is recorded.
  sense = 0;
}

void d_node::erase() {
  d_link* l1 = link1();
  d_link* l2 = l1->partner;
  l2->remove();
  l1->remove();
  first_link = nullptr;
  record_->drop_candidate();
  constraint_node::erase();
}

int d_node::reset() {
  activate();
  substitute = nullptr;
  constraint_node::reset();
  if (type_field == KSL_CONCENTRIC && first_end()->geometry.type == KSL_POINT &&
      second_end()->geometry.type == KSL_POINT)
    type_field = KSL_COINCIDENT;
  compute_rigid();
  return 0;
}

void d_node::restore_ends() {
  substitute = nullptr;
  d_link* l1 = link1();
  d_link* l2 = l1->partner;
  if (l1->list()->owner != initial_first) l1->move_to_node(initial_first);
  if (l2->list()->owner != initial_second) l2->move_to_node(initial_second);
}

void d_node::retire(int32_t code) {
  set_state(code);
  first_link->hide();
  link1()->partner->hide();
}

r_node::r_node(ad_candidate* candidate, geometry_node* node, constraint_list* list,
               void* app_dimension)
    : constraint_node(list) {
  record_ = new dimension_record(app_dimension, candidate);
  node->ensure_radius_list();
  first_link = new r_link(this, node->radius_links);
  type_field = d_type();
}

void r_node::erase() {
  if (first_link) first_link->remove();
  first_link = nullptr;
  constraint_node::erase();
}

}  // namespace ksl
