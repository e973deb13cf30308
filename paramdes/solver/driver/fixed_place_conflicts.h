// Relations of the application that put one place at two fixed places: a
// point or centre tied by coincidences and concentrics to fixed geometry at
// two places, or a line put through fixed points (or onto a fixed line) and
// then through a fixed point off it.  And the ties that bring a place to a
// fixed place after a value that a conflict then gives up.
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

// A constraint a round gave up as a conflict, and the tie (a coincidence
// or a concentric) made after it that brought one of its geometries to a
// fixed place: the analysis took that place in as fixed, so the tie had no
// part in the weighing, though it is the one made last.
struct later_place_tie {
  constraint_node* given_up;
  constraint_node* tie;
};

// Those of the constraints given up (not consistent, with no changed value)
// that such a later tie reaches, each with the latest tie that brought one
// of its ends to its fixed place; the ties in aside are left out.
std::vector<later_place_tie> find_later_place_ties(constraint_system& sys,
                                                   const std::vector<constraint_node*>& given_up,
                                                   const std::vector<constraint_node*>& aside);

}  // namespace ksl

#endif
