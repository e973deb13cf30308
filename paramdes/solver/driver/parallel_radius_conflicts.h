// Radius values said for circles that equal radii tie to a circle touching
// two fixed parallel lines: the lines settle that circle's radius (half
// their distance), and with it the radius of its whole chain.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_PARALLEL_RADIUS_CONFLICTS_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_PARALLEL_RADIUS_CONFLICTS_H

#include <vector>

namespace ksl {

class constraint_node;
class constraint_system;

// Appends to out, for each radius value that disagrees with the radius its
// chain's sides settle, the one constraint given up for it: the latest made
// of those whose leaving out alone ends that value's contradiction (the
// value itself where its value was changed), leaving out those already
// there.  A circle no equal radius ties to another, chains with a fixed
// circle, a circle the pass does not read, or sides that disagree among
// themselves are left to the analysis, and so are values that only
// contradict other values.
void find_parallel_radius_conflicts(constraint_system& sys, std::vector<constraint_node*>* out);

}  // namespace ksl

#endif
