#include "paramdes/solver/nodes/numeric_hooks.h"

#include <cstdlib>

namespace ksl {

namespace {
const local_numeric_ops* installed_ops = nullptr;
}  // namespace

void install_local_numeric(const local_numeric_ops* ops) { installed_ops = ops; }

const local_numeric_ops& local_numeric() {
  // Classification cannot go on without its numeric half.
  if (!installed_ops) std::abort();
  return *installed_ops;
}

}  // namespace ksl
