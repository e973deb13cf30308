// The readers of parameter texts.  C_fkpd_asignprm and C_fkpd_asignval are
// exported (common/param_command_services.h); this header gives the check
// that the parameter commands add for a keyed assignment.
#ifndef TARVEX_PARAMDES_COMMANDS_VALUE_TEXTS_H
#define TARVEX_PARAMDES_COMMANDS_VALUE_TEXTS_H

#include <cstdint>

namespace fkpd {

// Whether the value part of an assignment (the text after its first "=")
// is a number: the number check of C_fkpd_asignval, at least one digit,
// and no limit on the blanks around it.
bool value_part_is_number(const char* text, int32_t length);

}  // namespace fkpd

#endif
