// Flowed texts of the text family: the code buffer and the line table of a
// frame, the code classes and the line breaking.  The C_ names are
// exported for other modules; the rest is the family's own.
#ifndef TARVEX_DRAFTFN_TEXT_FLOW_TEXT_H
#define TARVEX_DRAFTFN_TEXT_FLOW_TEXT_H

#include <cstdint>

#include "platform/coredata/flow_text_blocks.h"

extern "C" {

int32_t C_fktx_stlist(int32_t a, int32_t b, int32_t c);
int32_t C_fktx_svpair(int32_t mode, int32_t* pair);
int32_t C_fktx_dbcls(int32_t code);

#define FKFL_INTERNAL __attribute__((visibility("hidden")))

// The code buffer and the line table.
FKFL_INTERNAL int32_t fktx_lninit(void);
FKFL_INTERNAL int32_t fktx_cdgrow(int32_t n);
FKFL_INTERNAL int32_t fktx_cdappend(const uint16_t* codes, int32_t n);
// xy holds segments + 1 vertices (x, y pairs), the last one closing the
// outline on the first.
FKFL_INTERNAL int32_t fktx_lnbuild(const double* xy, int32_t segments, double height, double width,
                                   double spacing, double gap);
FKFL_INTERNAL int32_t fktx_frmchk(const double* xy, int32_t segments);
FKFL_INTERNAL int32_t fktx_frmext(const double* xy, int32_t segments, int32_t* highest, int32_t* lowest);
FKFL_INTERNAL int32_t fktx_lnrange(const double* xy, int32_t segments, double top);
FKFL_INTERNAL int32_t fktx_lnband(const double* xy, int32_t segments, double y, double pitch, double* left,
                                  double* right);
FKFL_INTERNAL int32_t fktx_lnscan(const double* xy, int32_t segments, double y, int32_t count, double* xs,
                                  int32_t* found);
FKFL_INTERNAL int32_t fktx_lnpos(int32_t line, int32_t column, double* x, double* y, uint16_t* codes,
                                 int32_t* n);
FKFL_INTERNAL int32_t fktx_lnget(int32_t line, double* x, double* y, uint16_t* codes, int32_t* n);
FKFL_INTERNAL int32_t fktx_lnextend(int32_t count);

// Codes, widths and line breaking.
FKFL_INTERNAL int32_t fktx_cdtag(int32_t code, int32_t next);
FKFL_INTERNAL int32_t fktx_cdclass(int32_t code);
FKFL_INTERNAL int32_t fktx_cdat(int32_t index);
FKFL_INTERNAL int32_t fktx_runwidth(int32_t tag, int32_t* pos, int32_t limit, int32_t* width);
FKFL_INTERNAL int32_t fktx_lnfill(int32_t cells, int32_t pos, int32_t* notfull, double* indent);
FKFL_INTERNAL int32_t fktx_brkadj(int32_t pos);
FKFL_INTERNAL int32_t fktx_lnflow(void);
// The same layout started again from the first line after every growth of
// the table, as a reference for the layout that goes on (tests, benchmark).
FKFL_INTERNAL int32_t fktx_lnflow_again(void);

}  // extern "C"

// Codes with a meaning of their own.
constexpr uint16_t kFlowLineBreak = 0x2400;
constexpr uint16_t kFlowParagraphEnd = 0xFE02;
constexpr uint16_t kFlowIndent = 0xFF02;
constexpr uint16_t kFlowEscape = 0x0300;
constexpr int32_t kFlowMaxLines = 1000;

#endif  // TARVEX_DRAFTFN_TEXT_FLOW_TEXT_H
