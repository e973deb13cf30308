/*
 * Reports a broken invariant on standard error, flushes it and aborts, so control never returns.
 */
#include "paramdes/solver/kit/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace ksl {

void invariant_broken(const char* condition, const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: solver invariant broken: %s (%s)\n", file, line, what, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace ksl
