// Running out of memory inside the numeric system.
//
// Every allocation of the numeric system (entries, terms, work arrays)
// passes an allocation point first.  An allocation that fails, or an
// allocation point that a test has armed, raises std::bad_alloc; `solve`,
// `iterate` and the numeric pass catch it inside the module, put every
// geometry back where the system found it, free what the set-up built and
// abandon the evaluation: the kit's abort latch is set, so the driver takes
// its failure path (nothing reported, every node unsolved).
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_NUMERIC_MEMORY_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_NUMERIC_MEMORY_H

namespace ksl {

// Test seam: the n-th allocation point from now fails (1: the next one);
// 0 disarms it.
void numeric_fail_allocation(long n);
// How many allocation points the armed seam has failed so far.
long numeric_failed_allocations();

// Passed before each allocation of the numeric system; throws
// std::bad_alloc when the seam is armed for this one.
void numeric_allocation_point();

// Abandons the evaluation after an allocation failure.
void numeric_out_of_memory();

}  // namespace ksl

#endif
