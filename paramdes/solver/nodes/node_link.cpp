#include "paramdes/solver/nodes/node_link.h"

#include "paramdes/solver/kit/invariant.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/rigid_link_index.h"

namespace ksl {

bool visible_links_lead(const link_list* links) {
  int32_t i = 0;
  for (node_link* l = links->first_link(); l; l = links->next_link(l), ++i)
    if ((i < links->visible) == (l->hidden != 0)) return false;
  return links->visible >= 0 && i >= links->visible;
}

namespace {
// A list whose visible links do not lead would send every later walk over
// it astray: each change of a list is checked where it happens.
constexpr const char* kVisibleLead = "the visible links of a list come first and are counted";
// A link that a remembered tie to fixed geometry goes by, hidden or
// removed, loosens every such tie.  So does one whose far end is moved or
// removed: the tie of its partner goes by it to that end.
void note_tie_loosened(const node_link* link, bool far_end_too) {
  geometry_node* n = link->holder();
  if (n && n->goes_to_fixed_by(link)) ++kit().loose_epoch;
  if (!far_end_too) return;
  d_node* d = link->constraint ? link->constraint->as_d_node() : nullptr;
  const node_link* partner = !d                    ? nullptr
                             : d->link1() == link ? d->link2()
                             : d->link2() == link ? d->link1()
                                                  : nullptr;
  if (partner) note_tie_loosened(partner, false);
}

}  // namespace

node_link::node_link(constraint_node* c, link_list* list) : list_element(list, nullptr), constraint(c) {
  ++list->visible;
  ++kit().growth_epoch;
  note_link_arrived(this);
  KSL_INVARIANT(visible_links_lead(list), kVisibleLead);
}

void node_link::remove() {
  link_list* l = list();
  note_tie_loosened(this, true);
  if (!hidden && l) --l->visible;
  if (l) ++l->removals;
  list_element::remove();
  KSL_INVARIANT(!l || visible_links_lead(l), kVisibleLead);
}

link_list* node_link::hide() {
  if (hidden) return nullptr;
  link_list* l = list();
  note_tie_loosened(this, false);
  move_to_back();
  hidden = 1;
  --l->visible;
  KSL_INVARIANT(visible_links_lead(l), kVisibleLead);
  return l;
}

link_list* node_link::unhide() {
  if (!hidden) return nullptr;
  link_list* l = list();
  move_to_front();
  hidden = 0;
  ++l->visible;
  ++kit().growth_epoch;
  KSL_INVARIANT(visible_links_lead(l), kVisibleLead);
  return l;
}

geometry_node* node_link::geometry() const {
  geometry_node* n = holder();
  return n ? n->owning_node() : nullptr;
}

void node_link::move_to_node(geometry_node* node) {
  ++kit().growth_epoch;
  note_tie_loosened(this, true);
  link_list* from = list();
  link_list* to = node->dimension_links;
  // The new end may change whether the dimension is plainly rigid, which
  // the list of the other end learns here; the two lists the link leaves
  // and enters see the move itself.
  d_node* d = constraint ? constraint->as_d_node() : nullptr;
  if (d && (!d->link1() || !d->link2())) d = nullptr;
  const bool was_rigid = d && d->is_plain_rigid();
  if (hidden) {
    move_to(to, nullptr);
    move_to_back();
  } else {
    --from->visible;
    move_to(to, nullptr);
    ++to->visible;
  }
  if (d && d->is_plain_rigid() != was_rigid) d->note_rigidity_change();
  // A plainly rigid link leaving is news to a kept choice of the list's
  // rigid links; one that is not may leave without it.
  if (was_rigid) ++from->rigid_changes;
  note_link_left(this, from->owner);
  note_link_arrived(this);
  KSL_INVARIANT(visible_links_lead(from) && visible_links_lead(to), kVisibleLead);
}

d_link* node_link::chain_end() const {
  const d_link* self = static_cast<const d_link*>(this);
  d_link* p = self->partner;
  if (!p) return nullptr;
  for (;;) {
    geometry_node* n = p->geometry();
    link_list* l = n->dimension_links;
    if (l->visible != 1) break;
    auto* single = static_cast<d_link*>(l->first_link());
    if (!single->partner || !single->partner->hidden) break;
    if (n->is_fixed_geometry()) break;
    // A chain that closes on itself ends where it started.
    if (single->partner == self->partner || single->partner == p) break;
    p = single->partner;
  }
  return p;
}

bool node_link::acts_on_centre_only() const {
  geometry_node* n = geometry();
  int32_t t = n->geometry.type;
  if (t != KSL_CIRCLE) return true;
  d_node* d = constraint->as_d_node();
  return d && d->centre_only_at(n);
}

bool node_link::touches_circle(const geometry_node* other) const {
  if (!g_is_circle(other->geometry.type)) return false;
  geometry_node* n = geometry();
  if (n->acts_as_point()) return true;
  d_node* d = constraint->as_d_node();
  return d && d->centre_only_at(n);
}

void node_link::notify_hook() const {
  geometry_node* n = geometry();
  if (!n) return;
  geometry_node* u = n->underlying_node();
  constraint_system* sys = u ? u->owning_system() : nullptr;
  if (!sys || !sys->notification_hook) return;
  dimension_record* r = constraint->record();
  sys->notification_hook(r ? r->app : nullptr, u->geometry.handle);
}

equation_term::equation_term(constraint_node* c, link_list* list, const term_record* t)
    : node_link(c, list) {
  if (t) term = new term_record(*t);
}

equation_term::~equation_term() { delete term; }

}  // namespace ksl
