// Functions of the parts command layer above the tables that the bill of
// materials and the hidden-line command call: the tree window run as a
// sub-command, the greying of the calling menu item, the z-value command
// and the view's pass state.  They are declared here because the tables lie
// below that layer; each is defined in partsfn/commands and resolved in the
// shared library partsfn.
#ifndef TARVEX_PARTSFN_TABLES_COMMAND_CALLS_H
#define TARVEX_PARTSFN_TABLES_COMMAND_CALLS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The part tree window run from a menu item (mode 2: the parts chosen are
// handled by the window's kind); the item is greyed meanwhile and the
// refusal shown by code and kept in the slot.
int32_t C_parts_mntree(int32_t mode, int32_t kind, int32_t flag, int32_t row, int32_t item, int32_t* refusal,
                       ElemPtr* part);
// 21 greys, 11 enables the item of every menu of the block.
int32_t C_parts_graymenu(int32_t op, int32_t row, int32_t item);
// The z-value command for one part (0 when a value was taken).
int32_t C_parts_mnheight(const ElemPtr* part, int32_t row, int32_t item, int32_t* refusal);
// The pass state of the view or detail: whether it holds parts.
int32_t C_parts_postproc(const ElemPtr* view, int32_t* parts_exist, int32_t* own_parts_in_view,
                         int32_t* part_submode, int32_t* part_mode);

}  // extern "C"

#endif
