// Relations of the application that put one place at two fixed places: a
// point or centre tied by coincidences and concentrics to fixed geometry at
// two places, or a line put through fixed points (or onto a fixed line) and
// then through a fixed point off it.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_FIXED_PLACE_CONFLICTS_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_FIXED_PLACE_CONFLICTS_H

#include <vector>

namespace ksl {

class constraint_node;
class constraint_system;

// Appends to out, in the order made, each relation that closes such a
// contradiction with relations made before it, leaving out those already
// there.  A relation whose two ends are both fixed geometry is no conflict
// between relations and is never named.
void find_fixed_place_conflicts(constraint_system& sys, std::vector<constraint_node*>* out);

}  // namespace ksl

#endif
