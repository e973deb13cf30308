// Hidden information on elements: the model's hidden-line style (application
// data 5100 on the model header), the hidden intervals of points, lines,
// arcs and curves (application data 5101), the element's hidden mark and
// the work bits of a selective hidden-line run.
//
// Record 5101 in words (32-bit, little-endian; doubles low word first):
// word 0 the count n; a point has nothing more (n is 0 or 1); a line or arc
// has n records of 6 words (style word, 0, start, end), a curve of type 15
// or 21 n records of 10 words (style word, 0, start segment, start
// fraction, end segment, end fraction).
#ifndef TARVEX_PARTSFN_TABLES_HIDDEN_INFO_H
#define TARVEX_PARTSFN_TABLES_HIDDEN_INFO_H

#include <cstdint>

#include "common/elem.h"
#include "common/parts_services.h"

// Result codes of the hidden-information functions.
enum HiddenInfoResult : int32_t {
  kHdOk = 0,
  kHdBadPointer = -1,
  kHdBadType = -2,
  kHdNone = -3,
  kHdNoStyle = -4,
  kHdBadStyle = -5,
  kHdNoMemory = -6,
  kHdBadCount = -7,
  kHdRefused = -9,
};

constexpr int32_t kHiddenStyleCode = 5100;
constexpr int32_t kHiddenInfoCode = 5101;
// Closes the parameter lists that are merged.
constexpr double kHiddenEndMark = 9999999.9;
// Work bits of a selective run.
constexpr int32_t kHidingMemberBit = 1;
constexpr int32_t kHiddenMemberBit = 2;

extern "C" {

int32_t C_parts_gethdsty(int32_t model);
int32_t C_parts_sethdsty(int32_t style);
int32_t C_parts_gethdnum(const ElemPtr* element);
// Fills `records` with every word after the count (as 8-byte slots).
int32_t C_parts_gethdinf(const ElemPtr* element, double* records);
int32_t C_parts_sethdinf(const ElemPtr* element, int32_t count, const double* records);
// Merges `count` parameters (start, end of each interval) into the
// element's intervals and gives every interval the style word.
int32_t C_parts_addhdxpt(const ElemPtr* element, const double* params, int32_t count, int32_t style);
int32_t C_parts_gethdls(const ElemPtr* element, int32_t k);
int32_t C_parts_sethdls(const ElemPtr* element, int32_t k, int32_t style);
int32_t C_parts_chkhdls(const ElemPtr* element, int32_t k, int32_t default_style, int32_t* style);
int32_t C_parts_adsublen(const ElemPtr* element, int32_t occurrence, int32_t code, int32_t* length);
int32_t C_parts_SetHidingMember(const ElemPtr* element);
int32_t C_parts_ResetHidingMember(const ElemPtr* element);
int32_t C_parts_SetHiddenMember(const ElemPtr* element);
int32_t C_parts_ResetHiddenMember(const ElemPtr* element);
int32_t C_parts_ClearWorkAll();

}  // extern "C"

bool parts_is_hiding_member(const ElemPtr* element);
bool parts_is_hidden_member(const ElemPtr* element);

// The union of two sorted lists of intervals (start, end pairs; na and nb
// values): overlapping and touching intervals become one.  `out` holds at
// least na + nb values; answers its count.
int32_t parts_union_intervals(const double* a, int32_t na, const double* b, int32_t nb, double* out);

// One tenth of the distance tolerance: the comparison tolerance of the
// hidden-line geometry.
double parts_hidden_tol();

#endif
