#include "paramdes/solver/resolve/resolving_links.h"

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/nodes/visible_links.h"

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
// A leaf that the analysis placed while it stays rigidly tied to a node still
// to be placed (a circle concentric with a free point): the tie gives its
// position, so the other dimensions it was placed by gave only its own
// freedoms (the radius), not a relation between its group and theirs.
bool placed_leaf_on_rigid_tie(geometry_node* leaf) {
  if (leaf->state != kStateSolved) return false;
  bool tied = false;
  each_dimension_link(leaf, [&](d_link* l) {
    const d_node* d = l->constraint->as_d_node();
    if (d && !l->hidden && rigid_link(d) && l->far_node()->state != kStateSolved) tied = true;
  });
  return tied;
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
  // Such a dimension, hidden here when the leaf was placed, would join the
  // leaf's group to this node as if it fixed their relation.
  if (link->hidden && !rigid_link(d) && placed_leaf_on_rigid_tie(link->far_node())) return false;
  return !link->partner->hidden;
}

}  // namespace ksl
