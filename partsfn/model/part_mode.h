// Start-up and part mode: the library location copied at start-up, the
// active part of the current view or detail made and left, an empty part
// dropped when it is left, the active part kept across a command of
// another module, and an attention the running command did not expect.
//
// Part mode lives in three places, changed together: the cell information
// of the current view or detail (part-mode bit and the active part
// element), the model's current-part pointer, and the part-mode word.
#ifndef TARVEX_PARTSFN_MODEL_PART_MODE_H
#define TARVEX_PARTSFN_MODEL_PART_MODE_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Bits of a cell's flags word beside the part-mode bit.
constexpr int32_t kPartsCellAttention = 2;  // an attention the running command did not expect
// The double-byte key-in bit of an attention mask.
constexpr int32_t kPartsDoubleByteKeyin = 0x10000;

// Kind 1 reads the parts system file (0, -999 or -111) and checks the
// library volume; 2 copies the library location, marks the module
// initialised and drops the saved pop-up window records; 3 only copies the
// location; any other kind gives 0.
int32_t C_parts_initsysr(int32_t kind);
// Configuration items 3 to 6 become global values 1 to 4, items 7 to 9
// global values 17 to 19; 0.
int32_t parts_copy_drm_location();
// The attention mask with the double-byte key-in bit when key-ins are
// admitted (4) and the national language is Japanese.
int32_t C_parts_paatnkey(int32_t mask);
// Makes an own part of the current view or detail the active part (mode 1
// also redraws); 0 or a refusal: 1 (another class or elsewhere), 13 (not
// among the shared uses of the previous active part), 16 (marked), 15 (not
// shown), or the view check's code.
int32_t C_parts_stactive(int32_t mode, const ElemPtr* part);
// Leaves part mode; the result of making the saved current model current.
int32_t C_parts_exitpmod();
// Mode 1 removes part mode from the current view or detail and the model;
// mode 2 only clears the model's current-part pointer.  0.
int32_t C_parts_rmpartmd(int32_t mode);
// 1 when the part may be dropped as empty: no member but its origin, blank
// id, suffix and own description, no contour.
int32_t C_parts_ckdoersp(const ElemPtr* part);
// An attention outside the expected mask (1: attention 1, 4: 3, 0x10: 5)
// is remembered in the cell flags of the current view or detail.  0.
int32_t C_parts_ckattn(int32_t mask, int32_t attention);
// Moment 11 before and 21 after a command of another module: part mode is
// left and taken up again with the same part; any other moment forgets it.
int32_t C_parts_reflectp(int32_t moment, int32_t redraw);

}  // extern "C"

#endif
