/*
 * Moves the target by the transform that place_pair computes for the link's dimension;
 * equal-radius and symmetric-half types return 0 before that, so no placement is tried for them.
 */
#include "paramdes/solver/nodes/pair_routines.h"

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/pair_dispatch.h"

namespace ksl {

int solve_pair(d_link* first, geometry_node* target) {
  if (!first) return -1;
  if (!target) return solve_pair(first);
  int32_t type = first->constraint->d_type();
  if (type == KSL_EQUAL_RADIUS || type == kSymmetricHalf) return 0;
  transform_record t;
  int r = place_pair(first, 0, 0, t);
  if (r < 0) return -1;
  if (r == 0) return 0;
  g_apply_transform(t, target->geometry);
  return 1;
}

}  // namespace ksl
