// Sub-menus of the command that are not offered yet: each answers 0, as a
// sub-menu does that ended with nothing chosen.  The recognition detectors
// still to come answer 0 as well: they found nothing.
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/parameter_definitions.h"
#include "paramdes/commands/recognition.h"

extern "C" {

int32_t fkpd_vlist_menu(int32_t*, int32_t*) { return 0; }
int32_t fkpd_vgroup_menu(int32_t*, int32_t*) { return 0; }

int32_t fkpd_auto_circle_tangency(int32_t, int32_t, const ElemPtr*) { return 0; }
int32_t fkpd_auto_axisdir(int32_t, int32_t) { return 0; }
int32_t fkpd_autodim(int32_t, int32_t) { return 0; }
int32_t fkpd_auto_tancircles(int32_t, int32_t) { return 0; }
int32_t fkpd_auto_tanlines(int32_t, int32_t) { return 0; }
int32_t fkpd_auto_directions(int32_t, int32_t) { return 0; }

}  // extern "C"
