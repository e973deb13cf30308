// The choice of the numbered library item that the placement along a path
// places: by the library's list window, by name or by number, followed by
// its scale.
#ifndef TARVEX_DRAFTFN_PLACEMENT_NUMBERED_CHOICE_H
#define TARVEX_DRAFTFN_PLACEMENT_NUMBERED_CHOICE_H

#include <cstdint>

namespace fkap __attribute__((visibility("hidden"))) {

// The smallest scale a numbered item is placed with.
constexpr double kSmallestItemScale = 1e-6;

// Asks for the item (list_flag 1: straight to the list window) and its
// scale.  0 with the number and the scale (0.0 when the operator took the
// item's own size with attention 4); otherwise the attention code that
// ended the dialogue.
int32_t fkap_picknum(int32_t* number, double* scale, int32_t list_flag);

// 0 when the item may be placed now, 1 (message 18) when it is refused:
// its element is gone, or it is, holds or is held by the element new
// elements go into.
int32_t fkap_chknum(int32_t number);

// The list window's callback; 0.
int32_t fkap_numcb(int32_t number);

// The item chosen last (-1 none) and its blank-padded name; for tests.
int32_t numbered_choice_number();
void numbered_choice_reset();

}  // namespace fkap

#endif
