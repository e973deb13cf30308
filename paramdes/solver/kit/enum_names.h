// Names of the interface's enumeration values, as the kit prints them.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_ENUM_NAMES_H
#define TARVEX_PARAMDES_SOLVER_KIT_ENUM_NAMES_H

#include "paramdes/solver/ksl.h"

namespace ksl {

// The names of the interface's own enumerations are declared in ksl.h
// (d_type_name has none for the kit's internal types 13 and 14); null for
// a value outside the enumeration.
//
// Enumerations that no operation of the interface takes; the call journal
// still names their values.
const char* longevity_name(int32_t v);
const char* drag_opt_name(int32_t v);
const char* ad_g_type_name(int32_t v);
const char* ad_d_type_name(int32_t v);
const char* ad_mask_name(int32_t v);

}  // namespace ksl

#endif
