// The section properties of a plane region: loops picked one after another
// as chains of lines, arcs and curves, integrated exactly and added to the
// totals (or taken from them as holes) by the parallel-axis rule, then the
// extreme fibres of the outline, the section moduli and the results shown,
// placed as a table or written into placeholder texts.
#ifndef TARVEX_DRAFTFN_ANALYSIS_SECTION_PROPERTIES_H
#define TARVEX_DRAFTFN_ANALYSIS_SECTION_PROPERTIES_H

#include <cstdint>

#include "common/elem.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

// Integration states (FKANCM 296) and direction words.
constexpr int32_t kLoopPoint = 0, kLoopDone = 1, kLoopClose = 3, kLoopNoArea = -1;
constexpr int32_t kDirAdds = 1, kDirHole = 2, kDirAccept = 3;
// Values shown and tabled: the fourteen published ones, then the moduli.
constexpr int32_t kSectionValues = 22;
constexpr int32_t kMaxLoops = 500;

// --- Loop tracing and integrals ----------------------------------------------
// Walks the picked chain into the loop integrator (points relative to the
// origin, which the first point of the first loop becomes) and leaves the
// chain's far end in the exchange point for the closing call.  0, or -1
// for an element that is no line, circle or curve.
int32_t fkan_trace(const double* axis, int32_t count, const ElemPtr* picks, const int32_t* sides, double chain_length,
                   int32_t* direction);
// One integrator step as FKANCM 296 says (a point, or close the loop).
void fkan_lopint();
// The step, and at a close the loop added to the totals and published.
void fkan_lopadd(double chain_length, int32_t* direction);

// --- Results -------------------------------------------------------------------
int32_t fkan_result(int32_t mode, int32_t attention);
int32_t fkan_rsttbl(int32_t mode, double* position);
void fkan_tplupd();
// The 22 values in table order (published values, then the moduli).
void section_values(double* v);
// A table line: label, separator and the value in nine characters (a zero
// byte before each value character in the double-byte set).  Its length.
int32_t fkan_tblline(int32_t i, double value, int32_t double_byte, char* out);
// Formats v into exactly width characters (the placeholder fill).
void fkan_numtxt(double v, int32_t width, char* out);
// The placeholder codes: the value number 1..22 whose placeholder the text
// matches, or 0.
int32_t fkan_plcmatch(const char* chars, int32_t length);
const char* fkan_plccode(int32_t value);

}  // namespace draftfn_analysis

#endif
