/*
 * Keeps two filtered lists of a node's links in the node's own memos and refills both in one pass
 * when either stamp has moved.
 */
#include "paramdes/solver/nodes/centre_tie_index.h"

#include <memory>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

const centre_tie_index* centre_ties_of(geometry_node* n) {
  const link_list* links = n->dimension_links;
  // A node that falls from 16 visible links to 15 gets null again, though its index stays in the
  // memos.
  if (!kit().walk_shortcuts || links->visible < kLeastIndexedLinks) return nullptr;
  std::unique_ptr<centre_tie_index>& kept = n->rare_memos_of().centre_ties;
  if (!kept) kept = std::make_unique<centre_tie_index>();
  centre_tie_index& x = *kept;
  // A new index holds epoch ~0, so any smaller growth epoch makes its first use fill it.
  if (x.epoch != kit().growth_epoch || x.removals != links->removals) {
    x.ties.clear();
    x.ellipse_ends.clear();
    each_visible_dimension(n, [&](d_link* l, d_node* d) {
      if (d->fixes_kind(2)) x.ties.push_back(l);
      // Tested apart from the tie, so one link can enter both lists.
      if (is_ellipse(d->first_end()) || is_ellipse(d->second_end())) x.ellipse_ends.push_back(l);
    });
    x.epoch = kit().growth_epoch;
    x.removals = links->removals;
  }
  return &x;
}

}  // namespace ksl
