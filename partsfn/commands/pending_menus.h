// The menus the main menu and the parts submenu reach that are not built
// yet: filing into the library (14), the
// bill of materials (16) and hidden lines (18) of the main menu; contours (11) of the submenu.  Each takes the
// refusal word and answers as every parts menu loop does (5 a pending
// pick, 6 the end, else done).
#ifndef TARVEX_PARTSFN_COMMANDS_PENDING_MENUS_H
#define TARVEX_PARTSFN_COMMANDS_PENDING_MENUS_H

#include <cstdint>

extern "C" {

int32_t parts_file_menu(int32_t* refusal);
int32_t C_parts_mntable(int32_t* refusal);
int32_t C_parts_mnhidden(int32_t* refusal);
int32_t parts_contour_menu(int32_t* refusal);

}  // extern "C"

#endif
