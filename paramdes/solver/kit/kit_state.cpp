/*
 * Holds the one kit_state, built on first use, and latches the abort answer so later polls skip
 * the callback.
 */
#include "paramdes/solver/kit/kit_state.h"

#include "paramdes/solver/kit/callback_gateway.h"

namespace ksl {

kit_state& kit() {
  static kit_state state;
  return state;
}

bool poll_abort(bool reset) {
  kit_state& k = kit();
  if (reset) k.abort_latch = false;
  if (k.abort_latch) return true;
  k.abort_latch = call_abort() != 0;
  return k.abort_latch;
}

}  // namespace ksl
