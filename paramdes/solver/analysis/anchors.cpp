#include "paramdes/solver/analysis/anchors.h"

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

void anchor_add(anchor_pair* pair, geometry_node* node) {
  if (pair->complete) return;
  if (!pair->started) {
    pair->started = TRUE;
    pair->first = node;
    if (g_rigid_freedoms(node->geometry.type) == 3) pair->complete = TRUE;
    return;
  }
  if (node == pair->first || node->same_position(pair->first) || node->same_class(pair->first))
    return;
  int32_t t = node->geometry.type;
  if (t != KSL_ELLIPSE && t != KSL_PARAMETRIC && t != KSL_SET) pair->second = node;
  pair->complete = TRUE;
}

logical anchor_complete(const anchor_pair* pair) {
  return pair->started && pair->complete ? TRUE : FALSE;
}

anchor_pair anchor_copy(const anchor_pair* pair) {
  anchor_pair copy = *pair;
  copy.complete = TRUE;
  copy.started = TRUE;
  return copy;
}

// The motion back to the application's position is not worked out yet: the
// anchors keep the identity and move nothing.
void anchor_apply(const anchor_pair*, transform_record* out, int) { out->set_identity(); }

}  // namespace ksl
