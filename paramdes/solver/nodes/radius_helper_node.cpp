#include "paramdes/solver/nodes/radius_helper_node.h"

#include <algorithm>
#include <cmath>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

radius_helper_node::radius_helper_node(geometry_node* circle, node_list* list)
    : geometry_node(nullptr, list, 0), helper_links(new link_list(this)), circle(circle) {
  state = kStateReset;
}

radius_helper_node::~radius_helper_node() { delete helper_links; }

void radius_helper_node::erase() {
  if (helper_links)
    while (node_link* l = helper_links->first_link()) l->constraint->erase();
  delete helper_links;
  helper_links = nullptr;
  geometry_node::erase();
}

int radius_helper_node::reduce(node_list* target, node_list* pending, constraint_list*) {
  if (helper_links->visible > 0) return 0;
  move_to_list(target);
  set_state(kStateSolved);
  queue_constraints(pending);
  return 1;
}

int radius_helper_node::resolve_step(geometry_node** partner, int) {
  if (partner) *partner = this;
  return helper_links->visible == 0 ? 0 : -1;
}

bool radius_helper_node::place(int, int, int) {
  set_under_defined();
  return true;
}

void radius_helper_node::set_under_defined() {
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

bool radius_helper_node::radius_given() const {
  if (!circle->radius_links) return false;
  return circle->is_fixed() || radius_dimension();
}

r_node* radius_helper_node::radius_dimension() const {
  if (!circle->radius_links) return nullptr;
  node_link* l = find_visible_link(circle->radius_links, [](node_link* l) {
    r_node* r = l->constraint->as_r_node();
    return r && !r->is_radius_link();
  });
  return l ? l->constraint->as_r_node() : nullptr;
}

namespace {

// The value the radius dimensions on the helper's circles all ask, where
// there are two or more of them and they agree: the radius is then asked
// whatever waits to be solved.  False where fewer or they disagree.
bool values_agree(const radius_helper_node& h, double* radius) {
  int count = 0;
  double first = 0.0;
  bool agree = true;
  any_on_equal_radius_chain(h.circle, [&](const geometry_node* c) {
    if (!c->radius_links) return false;
    for (node_link* l = c->radius_links->first_link(); l; l = c->radius_links->next_link(l)) {
      r_node* r = l->constraint->as_r_node();
      if (!r || r->is_radius_link() || r->value_link) continue;
      const dimension_record* d = r->record();
      int kind = 0;
      double v = 0.0;
      if (!d || !d->app || !r->target_value(&kind, &v) || kind != KSL_RADIUS) continue;
      if (count++ == 0) first = v;
      agree = agree && std::fabs(v - first) <= res_linear() * std::max(1.0, std::fabs(first));
    }
    return false;
  });
  if (count < 2 || !agree || first < res_linear()) return false;
  *radius = first;
  return true;
}

}  // namespace

bool radius_helper_node::radius_of(double* radius, const geometry_node* tied) const {
  // The radius the application gives the circle is the one every tie
  // shares: a copy of the circle placed before the circle itself (a block
  // carried on a hinge) reads it so even in a pass that moved the
  // circle's radius, where the circle's own placement settles it later.
  // The tie of a copy of the circle stands for the dimension there, and
  // reads its value while the dimension still waits in the analysis too:
  // the rank test of the copy's group must meet the value asked, not the
  // radius drawn, to see a conflict with it.
  if (circle->radius_links && find_visible_link(circle->radius_links, [&](node_link* l) {
        r_node* r = l->constraint->as_r_node();
        if (!r || r->is_radius_link() || r->value_link) return false;
        // Another circle's tie reads a value still waiting too where every
        // value on the chain asks the same radius (a value on a circle
        // tied from outside a row whose sides settle it): the drawn radius
        // would stand against them all, though nothing disagrees.
        double asked = 0.0;
        if (r->state != kStateSolved &&
            (r->state != kStateReset || (!tied->is_internal() && !values_agree(*this, &asked))))
          return false;
        int kind = 0;
        double v = 0.0;
        if (!r->target_value(&kind, &v) || kind != KSL_RADIUS || v < res_linear()) return false;
        *radius = v;
        return true;
      }))
    return true;
  // A fixed circle's radius is given as the application holds it, and
  // every tie reads it there.  Read off the last tie's circle, the tie of
  // a copy placed last reads the copy's own radius: its row holds
  // whatever the copy's radius is, and a consistency trial that leaves it
  // out meets everything by letting the copy of the fixed circle take the
  // size that a contradicting radius elsewhere in the group asks.
  if (circle->is_fixed()) {
    g_radius_of_kind(KSL_RADIUS, radius, circle->geometry);
    return true;
  }
  if (geometry_node* circle = radius_source())
    g_radius_of_kind(KSL_RADIUS, radius, circle->geometry);
  return false;
}

// Reset: the first tie's circle; placed: the last tie's.
geometry_node* radius_helper_node::radius_source() const {
  const list_element* head = helper_links->first();
  if (!head) return nullptr;
  const list_element* e = state == kStateReset ? head : head->previous();
  return static_cast<r_node*>(static_cast<const node_link*>(e)->constraint)->circle();
}

void radius_helper_node::hide_helper_link(radius_link_node* r) { r->link_to_helper->hide(); }

void radius_helper_node::queue_for(radius_link_node* r, node_list* list) {
  if (helper_links->visible == 1) {
    auto* tie = static_cast<r_node*>(helper_links->first_link()->constraint);
    reduce_into(tie->circle(), list);
  } else if (helper_links->visible == 0) {
    move_to_list_unless_home(list);
    r->first_link->hide();
  }
}

bool radius_helper_node::equation_test(const radius_link_node* r) const {
  if (r->link_to_helper->hidden) return !r->first_link->hidden;
  return helper_links->visible != 1;
}

void radius_helper_node::release_link(radius_link_node* r) {
  if (helper_links->count() == 2)
    erase();
  else
    r->erase();
}

void radius_helper_node::queue_circle(node_list* list) {
  if (state == kStateSolved || helper_links->visible != 1) return;
  auto* tie = static_cast<r_node*>(helper_links->first_link()->constraint);
  reduce_into(tie->circle(), list);
}

}  // namespace ksl
