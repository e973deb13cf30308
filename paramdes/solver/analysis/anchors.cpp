#include "paramdes/solver/analysis/anchors.h"

#include "paramdes/solver/geometry/moves.h"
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

// The reset copy of an anchor lies where the application holds it; the
// motion carries the anchor from where it lies now onto that copy.  A
// second anchor settles what the first leaves free only when one of the
// two is point-like: a turn about a point, or the slide along a line; two
// lines (or a line and a curve) are held by the first alone.  With pass
// flag 0 the group was gathered without its angular dimensions, so the
// motion may only translate.
void anchor_apply(const anchor_pair* pair, transform_record* out, int pass_flag) {
  out->set_identity();
  if (!pair->first) return;
  const geometry_record& first = pair->first->geometry;
  geometry_record first_reset = first;
  g_reset_configuration(first_reset);
  const geometry_record* second = nullptr;
  geometry_record second_reset;
  if (pair->second &&
      (is_point_like(first) || is_point_like(pair->second->geometry))) {
    second = &pair->second->geometry;
    second_reset = *second;
    g_reset_configuration(second_reset);
  }
  g_onto_transform(*out, first, first_reset, second, second ? &second_reset : nullptr,
                   pass_flag != 0);
}

}  // namespace ksl
