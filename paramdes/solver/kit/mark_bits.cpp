/*
 * Tracks the bits that are out in one mask in the kit state, shared by every holder.
 */
#include "paramdes/solver/kit/mark_bits.h"

#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

uint32_t mark_bit::take() {
  give_back();
  uint32_t& mask = kit().mark_mask;
  for (int i = 0; i < kMarkBitCount; ++i) {
    uint32_t b = 1u << i;
    // With mask 0b1011 the first clear bit is 4.
    if (!(mask & b)) {
      mask |= b;
      bit_ = b;
      return b;
    }
  }
  return 0;
}

void mark_bit::give_back() {
  uint32_t& mask = kit().mark_mask;
  if (bit_ && (mask & bit_)) mask &= ~bit_;
  bit_ = 0;
}

void clear_mark_mask() { kit().mark_mask = 0; }

}  // namespace ksl
