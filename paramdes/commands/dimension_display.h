// Menu 16 of the parametric command: dimensions switched between showing
// their parameter expression and their value, and a dimension's text
// edited in place, solved and confirmed or taken back.
#ifndef TARVEX_PARAMDES_COMMANDS_DIMENSION_DISPLAY_H
#define TARVEX_PARAMDES_COMMANDS_DIMENSION_DISPLAY_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdDispMenu = 16,
  kFkpdDispExpression = 1,  // display state: the parameter expression
  kFkpdDispValue = 2,       // display state: the value
};

// Items 1 and 2: single dimensions switched to their value (item 1) or
// their expression (item 2), or all of them after the reply key.  The
// attention that ended them; -1 when a switch of all found nothing to
// switch or could not save the model.
int32_t fkpd_dimdisp_value(void);
int32_t fkpd_dimdisp_expr(void);
// Every dimension set to the target state after confirmation, taken back
// by a second reply key: -1 nothing to switch, -2 the model could not be
// saved, else the last attention (0 when the switch was taken back).
int32_t fkpd_dimdisp_allcmd(int32_t target);

// Item 3: dimension texts edited in place.
int32_t fkpd_dimtext_edit(void);
// One edit: 0 applied and to be solved, -2 applied without a solve, -1
// refused or failed, or the attention that cancelled it.
int32_t fkpd_dimtext_input(const ElemPtr* dimension);
// 1 when changing the set to `new_type` conflicts with another dimension
// set of the same measured element, else 0.
int32_t fkpd_dimtext_conflict(const ElemPtr* set, int32_t new_type, int32_t kind);
// Keeps the dimension's text, value and member geometry for a restore:
// 1 when the stored value is negative (the text is an expression), else 0.
// `text` receives at most 600 bytes of the text (no terminator).
int32_t fkpd_dimtext_save(const ElemPtr* dimension, ElemPtr* value_member, ElemPtr* text_member,
                          int32_t* length, char* text);
// Writes the kept text back: 0, or -1 when nothing is kept.
int32_t fkpd_dimtext_restore(const ElemPtr* dimension);

}  // extern "C"

#endif
