#include "paramdes/solver/numeric/numeric_system.h"

namespace ksl {

void numeric_system::place_mirror_partners() {}

}  // namespace ksl
