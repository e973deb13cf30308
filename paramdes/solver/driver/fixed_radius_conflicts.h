// Radius values said for circles that equal radii tie to a fixed circle:
// the fixed circle settles the radius of its whole chain, so that a value
// on the chain, or an equal radius that brings a circle with a value onto
// it, is a value against a relation and no longer a value against a value.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_FIXED_RADIUS_CONFLICTS_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_FIXED_RADIUS_CONFLICTS_H

#include <vector>

namespace ksl {

class constraint_node;
class constraint_system;

// Appends to out, in the order made, each radius dimension or equal radius
// that says the radius of a chain a fixed circle already settles, leaving
// out those already there: said again where it agrees, a contradiction
// where it does not; the report tells which.  Values said on a chain with
// no fixed circle are left to the analysis.
void find_fixed_radius_conflicts(constraint_system& sys, std::vector<constraint_node*>* out);

}  // namespace ksl

#endif
