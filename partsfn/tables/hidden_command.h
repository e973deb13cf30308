// The hidden-line command, item 5 of the parts menu (menu 18 and the menus
// under it).
#ifndef TARVEX_PARTSFN_TABLES_HIDDEN_COMMAND_H
#define TARVEX_PARTSFN_TABLES_HIDDEN_COMMAND_H

#include <cstdint>

extern "C" {

// Takes the refusal word of the parts menus and answers as every parts menu
// loop does: 5 a pending pick, 6 the end of the command, else done.
int32_t C_parts_mnhidden(int32_t* pending);

}  // extern "C"

#endif
