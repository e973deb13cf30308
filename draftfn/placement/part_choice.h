// The choice of the part that the placement along a path copies: picked,
// keyed by its id or chosen in the parts tree window, then its scale and
// angle.
#ifndef TARVEX_DRAFTFN_PLACEMENT_PART_CHOICE_H
#define TARVEX_DRAFTFN_PLACEMENT_PART_CHOICE_H

#include <cstdint>

#include "common/elem.h"

namespace fkap __attribute__((visibility("hidden"))) {

// The smallest part scale accepted, and degrees per radian of the keyed
// part angle.
constexpr double kSmallestPartScale = 1e-6;
constexpr double kPartDegreeDivisor = 57.29577951308232;

// Asks for the part (list_flag 1: straight to the parts tree window) and
// its scale and angle.  0 with the part, the placement scale multiplied by
// the part scale, and the rotation (the part angle on the view axis's
// direction) in FKAPCM's axis cosine and sine; otherwise the attention
// code that ended the dialogue.  The parts module's model mode word is 1
// while it runs.
int32_t fkap_pickpart(ElemPtr* part, double* scale, int32_t list_flag);

// The parts tree window's callback; 0.
int32_t fkap_partcb(int32_t attention);

// The part chosen last (0/0 none), its scale and angle; for tests.
ElemPtr part_choice_part();
void part_choice_reset();

}  // namespace fkap

#endif
