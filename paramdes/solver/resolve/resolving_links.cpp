#include "paramdes/solver/resolve/resolving_links.h"

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/rigid_node.h"

namespace ksl {

namespace {
bool has_half_symmetric_link(const geometry_node* n) {
  link_list* links = n->dimension_links;
  for (node_link* l = links->first_link(); l; l = links->next_link(l))
    if (l->constraint->d_type() == kSymmetricHalf) return true;
  return false;
}

void number_list(node_list* list, int& next) {
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    n->ordinal = next++;
    if (node_list* m = n->members()) number_list(m, next);
  });
}

// Answers whether a node of the list was negated for its half-symmetric
// link.
bool negate_list(node_list* list, bool members) {
  bool any_half = false;
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    bool half = has_half_symmetric_link(n);
    bool member_half = false;
    if (node_list* m = n->members()) member_half = negate_list(m, true);
    if (half || members || member_half) n->ordinal = -n->ordinal;
    any_half |= half;
  });
  return any_half;
}
}  // namespace

int number_for_resolving(node_list* list) {
  int next = 1;
  number_list(list, next);
  negate_list(list, false);
  return next - 1;
}

bool is_resolving_link(const d_link* link) {
  const d_node* d = link->constraint->as_d_node();
  if (!d || d->d_type() == KSL_EQUAL_RADIUS || d->state == kStateNonAlgebraic) return false;
  // A dimension measured from another pair whose two ends are set members.
  if (d->measures_own_value() && d->first_end()->owning_set() && d->second_end()->owning_set())
    return false;
  if (d->is_analysis_only() && !rigid_link(d)) return false;
  return !link->partner->hidden;
}

}  // namespace ksl
