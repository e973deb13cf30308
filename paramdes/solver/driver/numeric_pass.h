// The numeric pass of the analysis: each coupled group that no reduction
// or resolving step could place is handed to a numeric system, which
// decides whether the group is numerically well defined.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_NUMERIC_PASS_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_NUMERIC_PASS_H

namespace ksl {

class constraint_system;

// True when a group was taken up and left work for another reduction
// cycle; false when nothing was (or an abort came).
bool numeric_pass(constraint_system& sys, int first_pass);

}  // namespace ksl

#endif
