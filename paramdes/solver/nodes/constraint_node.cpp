#include "paramdes/solver/nodes/constraint_node.h"

#include "paramdes/solver/analysis/pair_routines.h"
#include "paramdes/solver/api/constraint_system.h"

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

d_status constraint_node::status_of_state() const { return status_of(state); }

d_status constraint_node::status_of(int32_t code) {
  switch (code) {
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
  group_ = nullptr;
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

bool constraint_node::drop_value_variable(node_link* link) {
  if (!link || link != value_link) return false;
  value_link = nullptr;
  return true;
}

bool constraint_node::is_angular_d_node() {
  d_node* d = as_d_node();
  return d && d->is_angular();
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
  if (app_dimension || candidate) {
    count_equations();
    update_pair();
  }
  initial_first = first;
  initial_second = second;
}

void d_node::compute_rigid() {
  rigid = d_type() == KSL_COINCIDENT &&
          first_end()->geometry.type == second_end()->geometry.type;
}

int32_t d_node::count_equations() {
  dimension_record* r = record();
  if (!r->app && !r->candidate) return equation_count = 1;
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
      equation_count = 1;
      break;
  }
  return equation_count;
}

void d_node::activate() {
  count_equations();
  first_link->unhide();
  link2()->unhide();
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
  return update_pair();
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
  link2()->hide();
  link1()->notify_hook();
  link2()->notify_hook();
}

int d_node::update_pair() { return solve_pair(link1(), nullptr); }

void d_node::notify_hook() {
  link1()->notify_hook();
  link2()->notify_hook();
}

void d_node::traverse(node_visitor* visitor, uint32_t argument) {
  first_end()->traverse(visitor, nullptr, argument);
  second_end()->traverse(visitor, nullptr, argument);
}

int32_t d_node::record_class() const {
  switch (d_type()) {
    case KSL_ANGLE:
    case KSL_PARALLEL:
    case KSL_PERPENDICULAR:
      return 1;
    case KSL_DISTANCE:
    case KSL_COINCIDENT:
    case KSL_TANGENT:
      return 0;
    default:
      return d_type();
  }
}

bool d_node::is_angular() const {
  return type_field == KSL_ANGLE || type_field == KSL_PARALLEL || type_field == KSL_PERPENDICULAR;
}

bool d_node::centre_only_at(const geometry_node* node) const {
  return g_is_circle(node->geometry.type) && is_concentric();
}

namespace {
bool is_line(const geometry_node* n) { return n->geometry.type == KSL_LINE; }
bool is_ellipse(const geometry_node* n) { return n->geometry.type == KSL_ELLIPSE; }
// Ellipse, parametric, set or no geometry.
bool is_compound(const geometry_node* n) {
  int32_t t = n->geometry.type;
  return t == KSL_ELLIPSE || t == KSL_PARAMETRIC || t == KSL_SET || t == kNoGeometry;
}
}  // namespace

bool d_node::is_line_distance() const {
  return record_class() == 0 && is_line(first_end()) && is_line(second_end());
}

bool d_node::is_simple_relation() const {
  if (is_compound(first_end())) return false;
  return type_field == KSL_CONCENTRIC || type_field == KSL_PARALLEL ||
         (type_field == KSL_COINCIDENT && rigid);
}

bool d_node::is_plain_rigid() const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  if (a->geometry.type == KSL_ELLIPSE || a->geometry.type == KSL_PARAMETRIC ||
      a->geometry.type == KSL_SET || b->geometry.type == KSL_ELLIPSE ||
      b->geometry.type == KSL_PARAMETRIC || b->geometry.type == KSL_SET)
    return false;
  return rigid || type_field == KSL_CONCENTRIC;
}

bool d_node::is_kind(int k) const {
  switch (k) {
    case 0:
      return rigid || (type_field == KSL_DISTANCE && is_line(first_end()) && is_line(second_end()));
    case 1:
      return type_field == KSL_CONCENTRIC || rigid;
    case 2:
      return rigid != 0;
    case 3:
      return type_field == KSL_PARALLEL || type_field == KSL_PERPENDICULAR;
    default:
      return false;
  }
}

int d_node::kind_code() const {
  if (rigid) return 2;
  if (type_field == KSL_CONCENTRIC) return 1;
  if (type_field == KSL_PARALLEL || type_field == KSL_PERPENDICULAR) return 3;
  if (type_field == KSL_DISTANCE && is_line(first_end()) && is_line(second_end())) return 0;
  return 4;
}

bool d_node::fixes_kind(int k) const {
  bool no_ellipse = !is_ellipse(first_end()) && !is_ellipse(second_end());
  switch (k) {
    case 0:
      return (type_field == KSL_CONCENTRIC || rigid) && no_ellipse;
    case 1:
      return rigid != 0;
    case 2:
      return (type_field == kOffsetConcentric || type_field == KSL_CONCENTRIC || rigid) &&
             no_ellipse;
    case 3:
      return record_class() == 0 && is_line(first_end()) && is_line(second_end()) && !value_link;
    default:
      return false;
  }
}

bool d_node::ends_related(int k) const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  bool no_ellipse = !is_ellipse(a) && !is_ellipse(b);
  switch (k) {
    case 0:
      return a->same_position(b) && no_ellipse;
    case 1:
      return a->rigid_part == b->rigid_part;
    case 2:
      return a->position_class != b->position_class || no_ellipse;
    case 3:
      return a->same_line_group(b);
    default:
      return false;
  }
}

bool d_node::in_internal_list() const {
  constraint_list* l = list();
  return l && l->system && l == &l->system->internal_dimension_list;
}

void d_node::hide_links() {
  link1()->hide();
  link2()->hide();
}

void d_node::unhide_links() {
  link1()->unhide();
  link2()->unhide();
}

d_node* d_node::acting_node() {
  d_node* d = this;
  while (d->substitute) d = d->substitute;
  return d;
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
