// Converting dimension sets between the old form (the expression only in
// the dimension's text) and the current form (a hidden copy of the
// expression as the set's last member and a display state).
#ifndef TARVEX_PARAMDES_BINDING_OLD_FORM_H
#define TARVEX_PARAMDES_BINDING_OLD_FORM_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Converts one set, the first dimension set of its dimension only: mode 0
// to the current form (-2 when the copy cannot be stored), another mode
// back to the old form.  0 otherwise.
int32_t pdu_filver_set(int32_t mode, const ElemPtr* set);
// Converts the drawing, its details and its parts: 0, or -1 when a set
// could not be converted (the rest is left).  View, traversal and current
// part are left as they were.
int32_t C_pdu_filver(int32_t mode);
// 1 when a dimension set of the drawing, a detail or a part has a display
// state, else 0.
int32_t C_pdu_chkver(void);
// Converts the current model unless its attribute word has bit 0x20: 0, or
// 1 when the conversion failed.
int32_t C_pdu_cvtpdset(void);

}  // extern "C"

#endif
