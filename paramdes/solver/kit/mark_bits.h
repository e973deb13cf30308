// The kit-wide pool of fourteen traversal mark bits.  A walk that must not
// visit an element twice takes a bit, sets it on what it passes, clears it
// again where it went, and gives it back.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_MARK_BITS_H
#define TARVEX_PARAMDES_SOLVER_KIT_MARK_BITS_H

#include <cstdint>

namespace ksl {

inline constexpr int kMarkBitCount = 14;

// Holds at most one bit while it exists; gives it back when destroyed.
class mark_bit {
 public:
  mark_bit() = default;
  ~mark_bit() { give_back(); }
  mark_bit(const mark_bit&) = delete;
  mark_bit& operator=(const mark_bit&) = delete;

  // Takes the lowest free bit of 0 to 13 and answers its mask.  When all
  // fourteen are out the holder gets none and the answer is 0; a walk must
  // then not start.
  uint32_t take();
  void give_back();
  uint32_t bit() const { return bit_; }
  // TRUE when (the bit is set in the word) equals expected (0 or 1).
  bool test(uint32_t word, int expected) const { return ((word & bit_) != 0) == (expected != 0); }

 private:
  uint32_t bit_ = 0;
};

// Clears the kit-wide mask (a new system, the end of a report).
void clear_mark_mask();

}  // namespace ksl

#endif
