// Definition sub-commands of the constraint sub-menu that are not offered
// yet: each answers 0, as a sub-command does that ended with nothing
// chosen.
#include "paramdes/commands/constraint_menu.h"

extern "C" {

int32_t fkpd_con_mid(void) { return 0; }
int32_t fkpd_con_conc(void) { return 0; }

}  // extern "C"
