// The two sub-commands of parametric program files: the loaded program's
// text shown or discarded, and a program picked from the catalogue,
// applied to the drawing's parameters and solved.
#ifndef TARVEX_PARAMDES_COMMANDS_PROGRAM_COMMANDS_H
#define TARVEX_PARAMDES_COMMANDS_PROGRAM_COMMANDS_H

#include <cstdint>

extern "C" {

// Row 4 of menu 3: item 1 shows the loaded program in its list window,
// item 2 discards it.  The attention that ended it.
int32_t fkpd_prog_menu(void);
// Row 2 of the modify menu: the catalogue window, and the picked program
// run and solved.  The attention that ended it, 0 when none.
int32_t fkpd_prog_cmd(int32_t* popup_state, int32_t* popup_window);

}  // extern "C"

#endif
