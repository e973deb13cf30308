#include "paramdes/solver/nodes/far_link_index.h"

#include <memory>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

const far_link_index* far_links_of(geometry_node* n) {
  const link_list* links = n->dimension_links;
  if (!kit().walk_shortcuts || !links || links->visible < kLeastFarIndexedLinks) return nullptr;
  std::unique_ptr<far_link_index>& kept = n->rare_memos_of().far_links;
  if (!kept) kept = std::make_unique<far_link_index>();
  far_link_index& x = *kept;
  if (x.epoch != kit().growth_epoch || x.removals != links->removals) {
    // Building costs more than the one walk it replaces: build only for a
    // node asked a second time before its links change, else let the
    // caller walk (a hub whose links change between every two asks).
    if (x.asked_epoch != kit().growth_epoch || x.asked_removals != links->removals) {
      x.asked_epoch = kit().growth_epoch;
      x.asked_removals = links->removals;
      return nullptr;
    }
    x.by_far.clear();
    x.unequal.clear();
    int32_t place = 0;
    each_visible_dimension(n, [&](d_link* l, d_node* d) {
      x.by_far[l->far_node()].push_back({place++, l});
      if (d->d_type() != KSL_EQUAL_RADIUS) x.unequal.push_back(l);
    });
    x.epoch = kit().growth_epoch;
    x.removals = links->removals;
  }
  return &x;
}

}  // namespace ksl
