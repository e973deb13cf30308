// The parametric data of a part as it is dropped: constraint sets,
// parameter texts and the parameter table, with the part's kind made plain
// again.
#ifndef TARVEX_PARTSFN_MODEL_PART_PARAMS_H
#define TARVEX_PARTSFN_MODEL_PART_PARAMS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The user symbol that holds a part's parameter table.
constexpr char kPartsParamTableSymbol[] = "QV_PARAMETER_TABLE  ";

// Frees the parametric data of the part (constraint sets and parameter
// texts of the current view or part), erases the current view's parameter
// table, and turns kind 20 into 10 and 21 into 11 on the part element and
// its header.  0.
int32_t parts_drop_param(const ElemPtr* part);
// Frees the parameter texts and deletes the parameter-table symbol.  0.
int32_t parts_drop_paramtbl(const ElemPtr* part);

}  // extern "C"

#endif
