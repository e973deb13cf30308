// Names of the interface's enumeration values, as the kit prints them.
#ifndef TARVEX_PARAMDES_SOLVER_API_ENUM_NAMES_H
#define TARVEX_PARAMDES_SOLVER_API_ENUM_NAMES_H

#include "paramdes/solver/ksl.h"

namespace ksl {

// Null for a value outside the enumeration.
const char* g_type_name(int32_t v);
const char* d_type_name(int32_t v);  // 13 and 14 have no name
const char* g_status_name(int32_t v);
const char* d_status_name(int32_t v);
const char* e_type_name(int32_t v);
const char* logical_name(int32_t v);
const char* solve_mode_name(int32_t v);
const char* update_result_name(int32_t v);
const char* dir_type_name(int32_t v);
// Enumerations that no operation of the interface takes; the call journal
// still names their values.
const char* longevity_name(int32_t v);
const char* drag_opt_name(int32_t v);
const char* ad_g_type_name(int32_t v);
const char* ad_d_type_name(int32_t v);
const char* ad_mask_name(int32_t v);

}  // namespace ksl

#endif
