// Putting back the changes recorded in the modification undo list, and
// giving parameters the values of picked value texts.  The exported calls
// are declared in common/param_command_services.h; this header gives the
// helpers the value commands share.
#ifndef TARVEX_PARAMDES_COMMANDS_VALUE_RESTORE_H
#define TARVEX_PARAMDES_COMMANDS_VALUE_RESTORE_H

#include <cstdint>
#include <string>

#include "common/elem.h"

namespace fkpd {

// The characters and sub-type of a text element; false when it cannot be
// read.
bool text_chars(const ElemPtr& text, std::string* chars, int32_t* subtype);
// The parameter name that a text reads as (NUL-terminated, 20 characters
// blank-padded); false when the text names none.
bool text_param_name(const ElemPtr& text, char* name);
// Whether the undo list holds the change of the parameter at table index
// `index` already: a record of a parameter (kind 2 or 3) with that key.
// The key alone does not tell: a dimension's record has the key 0 too.
bool param_recorded(int32_t index);
// A double as the two 32-bit words the undo list keeps, and back.
void value_words(double value, int32_t* words);
double words_value(const int32_t* words);
// Puts every recorded change back between the display's erase and redraw,
// clears the list and redraws an open parameter pop-up; nothing when the
// list is empty.
void put_back(bool popup_open);

}  // namespace fkpd

#endif
