// Menu 3 of the parametric command: parameters and the parameter sets
// (3012) that tie texts of the drawing to them -- definition sets (kind
// 100: a name text and a value text), value lists (101) and value groups
// (102) -- and the loaded program's text.
#ifndef TARVEX_PARAMDES_COMMANDS_PARAMETER_DEFINITIONS_H
#define TARVEX_PARAMDES_COMMANDS_PARAMETER_DEFINITIONS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdParamMenu = 3,
  kFkpdDefinitionKind = 100,
  kFkpdValueListKind = 101,
  kFkpdValueGroupKind = 102,
  kFkpdMsgAdded = 54,    // a parameter was added
  kFkpdMsgDeleted = 55,  // a parameter was deleted
  kFkpdMsgNameExists = 93,
};

// Item 1: parameters added by key-in or deleted by name or pop-up line,
// and definition sets made or deleted by picks.  Each of these answers the
// attention that ended it (0 none).
int32_t fkpd_prmdef_items(int32_t* popup_state, int32_t* popup_window);
// A definition set from a pending pick of a name text and a pick of a
// value text; `popup_open` tells whether the pop-up shows the parameters.
int32_t fkpd_prmdef_create(int32_t popup_open);
// Makes the definition set of two texts, marked and committed: 0, or 1
// when a model step failed (the update is then cancelled).
int32_t fkpd_prmdef_makeset(const ElemPtr* name_text, const ElemPtr* value_text, ElemPtr* set);
// Deletes a picked definition set and its parameter after the reply key.
int32_t fkpd_prmdef_delete(int32_t popup_open);

// Items 2 and 3: value lists and value groups.
int32_t fkpd_vlist_menu(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vgroup_menu(int32_t* popup_state, int32_t* popup_window);

}  // extern "C"

namespace fkpd {

// The number of named parameters of the drawing's table.
int32_t param_named();
// Entry `index` of the drawing's table, the name NUL-terminated (21
// bytes); false when there is none.
bool param_entry(int32_t index, char* name, double* value, int32_t* fields);
// Writes the definition flag of a parameter, the rest of its entry kept.
void param_defined(const char* name, int32_t flag);

}  // namespace fkpd

#endif
