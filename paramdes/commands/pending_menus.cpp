// Sub-menus of the command that are not offered yet: each answers 0, as a
// sub-menu does that ended with nothing chosen.
#include "paramdes/commands/main_command.h"

extern "C" {

int32_t fkpd_prmdef_menu(int32_t*, int32_t*) { return 0; }
int32_t fkpd_conlist_menu(void) { return 0; }
int32_t fkpd_disp_menu(void) { return 0; }
int32_t fkpd_auto(void) { return 0; }

}  // extern "C"
