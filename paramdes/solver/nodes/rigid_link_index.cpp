#include "paramdes/solver/nodes/rigid_link_index.h"

#include <memory>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

const rigid_link_index* plain_rigid_links_of(geometry_node* n) {
  const link_list* links = n->dimension_links;
  if (!kit().walk_shortcuts || !links || links->count() < kLeastRigidIndexedLinks) return nullptr;
  if (!n->plain_rigid) n->plain_rigid = std::make_unique<rigid_link_index>();
  rigid_link_index& x = *n->plain_rigid;
  if (x.epoch != kit().growth_epoch || x.changes != links->changes()) {
    x.links.clear();
    each_dimension_link(n, [&](d_link* l) {
      d_node* d = l->constraint->as_d_node();
      if (d && d->is_plain_rigid()) x.links.push_back(l);
    });
    x.epoch = kit().growth_epoch;
    x.changes = links->changes();
  }
  return &x;
}

}  // namespace ksl
