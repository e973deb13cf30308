#include "paramdes/solver/analysis/pair_routines.h"

#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

int solve_pair(d_link* first, geometry_node* target) {
  (void)target;
  if (!first) return -1;
  int32_t type = first->constraint->d_type();
  if (type == KSL_EQUAL_RADIUS || type == kSymmetricHalf) return 0;
  // No pair routine is installed yet: nothing applies and no branch is
  // recorded.
  return -1;
}

}  // namespace ksl
