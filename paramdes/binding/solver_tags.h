// Solver tags: the application data (code 4001, two 32-bit words) that marks
// an element as a geometry of the solver.
//
//   word 0   the element's geometry node handle in its view's system, 0
//            while the model is not linked
//   byte 4   update-failure flag: 1 when applying the last solve failed
//   byte 5   the last g_status the solver reported
//   byte 6   a third state byte, kept as read
//   byte 7   0
//
// The bytes of word 1 are numbered from its low end, as the drawing file
// stores words.  A compound element (3018) carries its tag on its member 0;
// every function here goes through that rule (pdu_tag_owner).
#ifndef TARVEX_PARAMDES_BINDING_SOLVER_TAGS_H
#define TARVEX_PARAMDES_BINDING_SOLVER_TAGS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kPduTagCode = 4001,
  kPduTagWords = 2,
};

// The element that carries the tag of `element`: member 0 of a compound
// element 3018, else the element itself.
void pdu_tag_owner(const ElemPtr* element, ElemPtr* owner);

// Attaches a zeroed tag to the owner (added as new data): 1 when the store
// fails, else 0.
int32_t C_pdu_apgsb(const ElemPtr* element);
// 1 when the owner carries a tag, else 0.
int32_t C_pdu_qrygsb(const ElemPtr* element);

// Rewrites word 0 of the tag with `node` (0 clears it), the state bytes
// kept: 0, or 1 when the element has no tag.
int32_t pdu_tag_setnode(const ElemPtr* element, int32_t node);
// Word 0 of the tag, or -1 when the element has no tag.
int32_t pdu_tag_getnode(const ElemPtr* element);

// Mode 0 reads bytes 4, 5 and 6 into flag, status and third and answers
// the third; mode 1 writes them (byte 7 = 0), word 0 kept, and answers 0.
// -1 when the element has no tag (nothing read or written) or for another
// mode.
int32_t pdu_tag_state(int32_t mode, const ElemPtr* element, int32_t* flag, int32_t* status, int32_t* third);

}  // extern "C"

#endif
