// The contours of a part: boundaries kept one after another in a contour
// data element (type 3130) that the part header names in its data word 28.
// The element's data word 0 is the number of contours (at most 50); each
// contour is a header word (its length in words, itself included, in the
// low 16 bits, its number of boundary pieces in the high 16 bits) and the
// segments fnlib2 writes for each piece.
#ifndef TARVEX_PARTSFN_MODEL_CONTOURS_H
#define TARVEX_PARTSFN_MODEL_CONTOURS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

constexpr int32_t kPartContoursMax = 50;

// Adds a contour of `count` boundary pieces (each with the element picked
// for it and its direction) to the part; *number becomes the number of
// contours.  0; the header check's code; 11 when the part has 50 contours;
// 100 when the model is full or a piece cannot be stored (nothing of the
// contour stays).
int32_t C_parts_ctcont(const ElemPtr* header, int32_t count, const ElemPtr* picked, const ElemPtr* pieces,
                       const int32_t* directions, int32_t* number);
// Removes contour n (from 1); the only contour goes with its data element.
// 0, also for a part without contours; 10 when n is not one of them.
int32_t parts_del_contour(const ElemPtr* header, int32_t n);

}  // extern "C"

#endif
