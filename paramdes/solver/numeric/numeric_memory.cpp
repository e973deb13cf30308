#include "paramdes/solver/numeric/numeric_memory.h"

#include <new>

#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

namespace {
long countdown = 0;  // 0: disarmed
long failed = 0;
}  // namespace

void numeric_fail_allocation(long n) {
  countdown = n > 0 ? n : 0;
  failed = 0;
}

long numeric_failed_allocations() { return failed; }

void numeric_allocation_point() {
  if (countdown == 0) return;
  if (--countdown > 0) return;
  ++failed;
  throw std::bad_alloc();
}

// The abort latch is what every step of the driver polls; once set it
// stays set until the next operation starts.
void numeric_out_of_memory() { kit().abort_latch = true; }

}  // namespace ksl
