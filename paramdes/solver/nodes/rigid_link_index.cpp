#include "paramdes/solver/nodes/rigid_link_index.h"

#include <cstddef>
#include <memory>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {
// Whether the choice still holds: nothing destroyed, no rigidity changed and
// no plainly rigid link gone, no plainly rigid link come, and, where the
// order of the choice matters, no link moved within the list.  Each link
// that comes adds one to the change count and one to the count, each that
// goes one to the change count and minus one to the count; a move within
// the list adds two to the change count and leaves the count.
bool still_good(const rigid_link_index& x, const link_list* links) {
  if (!x.built || x.removals != links->removals || x.rigid_changes != links->rigid_changes) return false;
  for (node_link* l : x.arrived) {
    d_node* d = l->constraint->as_d_node();
    if (d && (d->is_plain_rigid() || d->rigid)) return false;
  }
  if (x.links.size() < 2) return true;
  const int64_t lost = static_cast<int64_t>(x.count) - links->count();
  const int64_t counted = lost + 2 * static_cast<int64_t>(x.arrivals);
  return counted >= 0 && links->changes() - x.changes == static_cast<uint64_t>(counted);
}

rigid_link_index* index_of(const link_list* links) {
  geometry_node* n = links ? links->owner : nullptr;
  return n && n->dimension_links == links && n->rare_kept() ? n->rare_kept()->plain_rigid.get() : nullptr;
}
}  // namespace

void note_link_arrived(node_link* l) {
  if (rigid_link_index* x = index_of(l->list())) {
    x->arrived.push_back(l);
    ++x->arrivals;
  }
}

void note_link_left(node_link* l, geometry_node* from) {
  rigid_link_index* x = from && from->rare_kept() ? from->rare_kept()->plain_rigid.get() : nullptr;
  if (!x) return;
  for (size_t i = 0; i < x->arrived.size(); ++i)
    if (x->arrived[i] == l) {
      x->arrived.erase(x->arrived.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

const rigid_link_index* plain_rigid_links_of(geometry_node* n) {
  link_list* links = n->dimension_links;
  if (!kit().walk_shortcuts || !links || links->count() < kLeastRigidIndexedLinks) return nullptr;
  std::unique_ptr<rigid_link_index>& kept = n->rare_memos_of().plain_rigid;
  if (!kept) kept = std::make_unique<rigid_link_index>();
  rigid_link_index& x = *kept;
  if (!still_good(x, links)) {
    x.links.clear();
    x.any_flagged = false;
    each_dimension_link(n, [&](d_link* l) {
      d_node* d = l->constraint->as_d_node();
      if (d && d->is_plain_rigid()) x.links.push_back(l);
      if (d && d->rigid) x.any_flagged = true;
    });
    x.built = true;
  }
  x.arrived.clear();
  x.arrivals = 0;
  x.changes = links->changes();
  x.count = links->count();
  x.removals = links->removals;
  x.rigid_changes = links->rigid_changes;
  return &x;
}

}  // namespace ksl
