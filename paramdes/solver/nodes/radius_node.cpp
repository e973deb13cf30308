/*
 * Carries radius constraints on circles. An r_node takes its target from a dimension record, while
 * a radius_link_node ties its circle to a shared helper and takes the target from there. Each
 * hangs on its circle by first_link, and a tie has a second link in the helper's list; hiding
 * these links as constraints are used up is what the helper's counts of visible ties respond to.
 * mark_sides overrides the number of equations the ties report until clear_sides hands the
 * question back to the helper. Two free functions compare the radii asked on circles and walk
 * chains of equal radius.
 */
#include "paramdes/solver/nodes/radius_node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/numeric_hooks.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

r_node::r_node(ad_candidate* candidate, geometry_node* node, constraint_list* list,
               void* app_dimension)
    : constraint_node(list) {
  // Ties pass null for both arguments and get no record here, so methods that read record_ have to
  // test it first.
  if (app_dimension || candidate) {
    set_record(new dimension_record(app_dimension, candidate));
    record_->prepare();
  }
  type_field = d_type();
  ++kit().growth_epoch;
  // The list must exist before the link below is made, because the link is constructed on
  // node->radius_links.
  node->ensure_radius_list();
  first_link = new r_link(this, node->radius_links);
}

void r_node::erase() {
  if (first_link) first_link->remove();
  first_link = nullptr;
  if (record_ && record_->candidate) record_->drop_candidate();
  constraint_node::erase();
}

int r_node::reset() {
  // Retiring the constraint or queueing its circle hides this link; a reset has to show it again.
  first_link->unhide();
  return constraint_node::reset();
}

void r_node::retire_solved() {
  retire(kStateRetired);
  set_state(kStateSolved);
}

// The code is ignored and the state ends as solved whatever is passed, unlike finish, which stores
// its code.
void r_node::retire(int32_t) {
  first_link->hide();
  set_state(kStateSolved);
}

void r_node::queue_value_variable(node_list* list) {
  if (geometry_node* variable = value_variable()) reduce_into(variable, list);
}

// Inside a numeric group the representative's geometry is measured in place of the circle's own,
// if there is one. The result is measured minus asked, so 5.2 against 5 gives 0.2; a radius that
// cannot be measured gives 0 and so counts as met.
double r_node::residual(numeric_group* ns) {
  geometry_node* node = circle();
  if (ns)
    if (geometry_node* rep = ns->representative(node)) node = rep;
  double radius = 0.0;
  if (!g_radius_of_kind(d_type(), &radius, node->geometry)) return 0.0;
  int kind = 0;
  double target = 0.0;
  target_value(&kind, &target);
  return radius - target;
}

void r_node::queue_geometries(node_list* list) { reduce_into(first_link->geometry(), list); }

void r_node::traverse(node_visitor* visitor, uint32_t argument) {
  circle()->traverse(visitor, nullptr, argument);
}

// A radius that cannot be measured leaves the value as it was.
bool r_node::measure(double* value) {
  g_radius_of_kind(d_type(), value, circle()->geometry);
  return true;
}

void r_node::finish(int32_t code) { set_state(code); }

void r_node::queue_dependants(node_list* list) {
  if (!value_link) queue_value_variable(list);
}

// A value held by a variable is undetermined only while the circle is not fixed, has no owning set
// and is not of the carried-radius type.
bool r_node::value_determined() {
  if (!value_link) return true;
  geometry_node* c = circle();
  bool free = !c->is_fixed_geometry();
  return !(free && !c->owning_set() && c->geometry.type != kCarriedRadiusCircle);
}

bool r_node::satisfied(int, int mode) {
  if (value_link || !record_) return true;
  double v = record_->value();
  double m = 0.0;
  // The sign of the recorded value is dropped, so -5 is met by a measured radius of 5.
  bool ok = g_radius_of_kind(d_type(), &m, circle()->geometry) &&
            std::fabs(std::fabs(v) - m) < res_linear();
  if (!ok && mode == 2) std::fputs("*** WARNING - Internal r_node not satisfied ***\n", stderr);
  return ok;
}

void r_node::report_all(int32_t longevity_value) {
  longevity = longevity_value;
  // The record must receive the status before the next lines overwrite it with D_UNKNOWN.
  if (record_) record_->report_status(status, D_UNKNOWN);
  status = D_UNKNOWN;
  previous_status = D_UNKNOWN;
  if (geometry_node* variable = value_variable()) variable->report_all(longevity_value);
}

bool r_node::record_test_for(const dimension_record* r, const geometry_node* node) {
  return node == circle() && record_ && r && record_->same_as(*r);
}

void r_node::retire_solved_link() {
  set_state(kStateSolved);
  first_link->hide();
}

void r_node::retire_value_link2() {
  set_state(kStateSolved);
  if (value_link) value_link->hide();
}

// Answers true even without a record, with a value of 0, so callers that need a real radius must
// check the value themselves.
bool r_node::target_value(int* kind, double* value) const {
  *kind = d_type();
  *value = record_ ? record_->value() + record_->offset : 0.0;
  return true;
}

void r_node::queue_circle(node_list* list) {
  if (state == kStateSolved) return;
  first_link->hide();
  reduce_into(first_link->geometry(), list);
}

bool r_node::set_candidate_value(double value) {
  if (value_link || !record_ || !record_->candidate) return false;
  record_->set_candidate_value(value);
  return true;
}

// ---------------------------------------------------------------------------

radius_link_node::radius_link_node(geometry_node* circle, radius_helper_node* helper,
                                   constraint_list* list)
    : r_node(nullptr, circle, list, nullptr),
      link_to_helper(new helper_link(this, helper->helper_links)) {}

// The helper is reached through the list that holds link_to_helper, so this works only until erase
// sets that link to null.
radius_helper_node* radius_link_node::helper_node() const {
  return static_cast<radius_helper_node*>(link_to_helper->list()->owner);
}

geometry_node* radius_link_node::helper() const { return helper_node(); }

void radius_link_node::erase() {
  // The helper's own erase loops until its list has no first link, so each tie must take itself
  // off that list here.
  if (link_to_helper) link_to_helper->remove();
  link_to_helper = nullptr;
  r_node::erase();
}

void radius_link_node::queue_value_variable(node_list* list) {
  helper_node()->queue_for(this, list);
}

void radius_link_node::finish(int32_t code) {
  link_to_helper->hide();
  set_state(code);
}

void radius_link_node::retire_solved_link() {
  link_to_helper->hide();
  r_node::retire_solved_link();
}

void radius_link_node::retire_value_link2() {
  link_to_helper->hide();
  r_node::retire_value_link2();
}

// Modes 1 and 2 come from mark_sides; in mode 0 the helper decides. With both links visible, a tie
// counts 1 while other ties are visible too and 0 once it is the only one left.
int32_t radius_link_node::active_equations() const {
  if (equation_mode == 1) return 1;
  if (equation_mode == 2) return 0;
  return helper_node()->equation_test(this) ? 1 : 0;
}

bool radius_link_node::target_value(int* kind, double* value) const {
  *kind = KSL_RADIUS;
  // Whether the radius is given or merely drawn is dropped here; callers that need the difference
  // must ask the helper.
  helper_node()->radius_of(value, circle());
  return true;
}

bool radius_link_node::is_last_helper_link() const {
  const link_list* links = helper_node()->helper_links;
  const list_element* first = links->first();
  // The list is a ring: the element before the first is the last.
  return first && first->previous() == link_to_helper;
}

void radius_link_node::queue_circle(node_list* list) { helper_node()->queue_circle(list); }

int32_t radius_link_node::takes_freedom(int mode) const {
  if (mode) return active_equations();
  return helper_node()->radius_given() ? 1 : 0;
}

void radius_link_node::queue_helper(node_list* list) {
  // Hidden first because the helper's reduce refuses while a tie is still visible.
  link_to_helper->hide();
  reduce_into(helper_node(), list);
}

namespace {
// Whether a visible dimension on the circle involves its radius.
bool radius_involved(const geometry_node* circle) {
  return find_visible_link(circle->dimension_links,
                           [](node_link* l) { return !l->acts_on_centre_only(); }) != nullptr;
}
}  // namespace

void radius_link_node::mark_sides() {
  radius_helper_node* h = helper_node();
  bool given = h->radius_given();
  radius_link_node* counted = nullptr;
  int count = 0;
  each_visible_link(h->helper_links, [&](node_link* l) {
    auto* r = static_cast<radius_link_node*>(l->constraint);
    if (radius_involved(r->circle())) {
      r->equation_mode = 1;
      if (!given) {
        ++count;
        counted = r;
      }
    } else {
      r->equation_mode = 2;
    }
  });
  // When the radius is not given, a single involved circle has no other to agree with, so its tie
  // counts nothing. With three ties of which two are involved, the modes are 1, 1, 2; with one
  // involved they are all 2, unless the radius is given.
  if (count == 1) counted->equation_mode = 2;
}

void radius_link_node::clear_sides() {
  radius_helper_node* h = helper_node();
  // Walks hidden ties as well, since a tie may have been hidden after mark_sides set its mode.
  for (node_link* l = h->helper_links->first_link(); l; l = h->helper_links->next_link(l))
    static_cast<radius_link_node*>(l->constraint)->equation_mode = 0;
}

// With two ties on the helper, both and the helper are erased, as one tie would share nothing;
// otherwise only this one goes.
void radius_link_node::dissolve() { helper_node()->release_link(this); }

// The first value of each radius kind is kept in read, so passing the same read for several
// circles compares them with one another. The tolerance grows with that first value: at 200 it is
// 200 times res_linear, at 0.5 just res_linear.
bool said_radius_differs(const geometry_node* circle, said_radii* read) {
  if (!circle->radius_links) return false;
  for (node_link* k = circle->radius_links->first_link(); k; k = circle->radius_links->next_link(k)) {
    const r_node* r = k->constraint->as_r_node();
    int kind = 0;
    double value = 0.0;
    if (!r || !r->target_value(&kind, &value)) continue;
    const int at = kind == KSL_MAJOR_RADIUS ? 1 : kind == KSL_MINOR_RADIUS ? 2 : 0;
    double& first = read->first[at];
    if (!read->have[at]) {
      first = value;
      read->have[at] = true;
    } else if (std::fabs(value - first) > kit().res_linear * std::max(1.0, std::fabs(first))) {
      return true;
    }
  }
  return false;
}

bool any_on_equal_radius_chain(const geometry_node* circle,
                               const std::function<bool(const geometry_node*)>& visit) {
  std::vector<const geometry_node*> chain{circle};
  // The vector is both the queue and the record of circles reached, so loops of equal radii end.
  // It grows during the walk, which is why it is indexed. A visit that returns true stops
  // everything.
  for (size_t i = 0; i < chain.size(); ++i) {
    const geometry_node* c = chain[i];
    if (visit(c)) return true;
    each_dimension_link(c, [&](d_link* l) {
      const geometry_node* o = l->far_node();
      if (o && l->constraint->d_type() == KSL_EQUAL_RADIUS && std::find(chain.begin(), chain.end(), o) == chain.end())
        chain.push_back(o);
    });
  }
  return false;
}

}  // namespace ksl
