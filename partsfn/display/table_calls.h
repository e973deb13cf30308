// Functions of the tables layer above the display that the display's
// windows call.  They are declared here because the display lies below
// that layer; each is defined in partsfn/tables and resolved in the
// shared library partsfn.
#ifndef TARVEX_PARTSFN_DISPLAY_TABLE_CALLS_H
#define TARVEX_PARTSFN_DISPLAY_TABLE_CALLS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Collects (remove 0) or releases (remove nonzero) the bill-of-materials
// rows of a part and, in mode 1, of the parts nested in it; the collected
// parts are those in the temporary group.  1 when a row was added or
// reduced (partsfn/tables/bom_table.h).
int32_t C_parts_dscrecs(int32_t mode, int32_t remove, ElemPtr* part);

}  // extern "C"

#endif
