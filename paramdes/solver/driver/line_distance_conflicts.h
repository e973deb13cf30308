// Distances between points that lie on one fixed line: each says how far
// apart along the line its two points are, so that distances closing a
// loop of such points contradict one another where the lengths do not add
// up.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_LINE_DISTANCE_CONFLICTS_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_LINE_DISTANCE_CONFLICTS_H

#include <vector>

namespace ksl {

class constraint_node;
class constraint_system;

// Appends to out, in the order made, each distance that closes such a
// contradiction with distances made before it, leaving out those already
// there.  A distance that agrees is left to the analysis.
void find_line_distance_conflicts(constraint_system& sys, std::vector<constraint_node*>* out);

}  // namespace ksl

#endif
