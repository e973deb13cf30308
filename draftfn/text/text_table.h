// The table command of the text family: what its tests and the benchmark
// reach besides the command itself (text_list.h).
#ifndef TARVEX_DRAFTFN_TEXT_TEXT_TABLE_H
#define TARVEX_DRAFTFN_TEXT_TEXT_TABLE_H

#include <cstdint>

#include "common/elem.h"

// A cell would hold more texts than a row keeps: nothing was moved.
constexpr int32_t kTableCellFull = 203;

extern "C" {
#define FKTB_INTERNAL __attribute__((visibility("hidden")))
// One framing of a table and its arrangement.
FKTB_INTERNAL int32_t fktx_tblrun(void);
FKTB_INTERNAL int32_t fktx_tblloop(void);
// 0 arranges (1 with the records and grid of the last arrangement), 2
// undoes, 3 frees; 0, -1, 202 no grid or no text, 203 a cell too full.
FKTB_INTERNAL int32_t fktx_tbldo(int32_t op);
FKTB_INTERNAL int32_t fktx_tblwait(int32_t mask, int32_t* result);
FKTB_INTERNAL int32_t fktx_tblevent(void);
// 0 opens the options window, 1 closes it.
FKTB_INTERNAL int32_t fktx_tblpop(int32_t op);
FKTB_INTERNAL double fktx_tblxref(double x1, double x2);
// The y of the k-th of n texts of a cell between y1 and y2; the row is
// measured at k = 0 into `state`, which the calls of one cell share.
FKTB_INTERNAL double fktx_tblyref(int32_t k, int32_t n, const ElemPtr* cell, double y1, double y2, double* scale,
                                  void* state);
FKTB_INTERNAL int32_t fktx_tblprm(const ElemPtr* text, int32_t* params, double width, double scale);
}

namespace fktx __attribute__((visibility("hidden"))) {
// Each cell scans every record for its texts (as first written) instead
// of every text finding its cell once; both give the same arrangement
// (tests, benchmark).
void table_scan_every_cell(bool on);
}  // namespace fktx

#endif  // TARVEX_DRAFTFN_TEXT_TEXT_TABLE_H
