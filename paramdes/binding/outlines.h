// Outlines of compound boundary elements (2110, and a part's contour 3130)
// whose segments lie on lines and circles of the drawing: listed with the
// carrier of every segment, and rebuilt on the carriers' new places after
// a solve.
//
// Element data (32-bit words): a 3130 holds its loop count in word 0 and
// the first loop from word 1; a 2110 its loop count in the upper half of
// word 0, its bounding circle (x, y, r) in words 1 to 6 and the first loop
// from word 17.  A loop is one word with the segment count in its upper
// half, then 12 words a segment: a word with the segment type in its
// upper half (2 line, 3 arc), the line or arc record (10 words) and the
// segment's orientation (0 from t1 or a1, 1 the other way).  Every count is
// checked against the element's data before it is read: an element that
// does not hold together is refused.
//
// The list: per element its element word, its loop count and per loop the
// segment count k, k carrier words (-1 a short free line between carried
// segments, 0 throughout a loop that is not followed) and k codes (the
// orientation, plus 10 when the corner with the previous segment is the
// second crossing of their carriers).
#ifndef TARVEX_PARAMDES_BINDING_OUTLINES_H
#define TARVEX_PARAMDES_BINDING_OUTLINES_H

#include <cstdint>
#include <vector>

#include "common/elem.h"

extern "C" {

// Replaces the element word of old_element by that of new_element
// wherever it stands in the outline list (elements and carriers): 0 when
// one was replaced, -3 when none was, -2 when there is no list.
int32_t C_pdu_varyutl_ptrswp(const ElemPtr* old_element, const ElemPtr* new_element);

}  // extern "C"

namespace pdu {

// Drops the list (afterwards there is none); starts an empty one.
void outlines_free();
void outlines_start();
// Lists an element of the current view against the lines and circles of
// the walk scope: 0, -1 refused (another type, a segment type other than 2
// or 3, or data that do not hold together).
int32_t outline_add(const ElemPtr& element, int32_t all_views);
// Rebuilds the listed outlines of the current view (every view when the
// list was made as one view): modes below 10 only those with a
// constrained carrier.  Mode 20 shows a rebuilt 2110 and hides one that
// could not be.  1 when an outline was rebuilt.
int32_t outlines_rebuild(int32_t mode, bool single);
// The outlines the rebuild of `mode` would take (3130 left out), of the
// current view.
std::vector<ElemPtr> outlines_to_show(int32_t mode, bool single);
// The carriers listed for an element, loop after loop (for tests); false
// when it is not listed.
bool outline_carriers(const ElemPtr& element, std::vector<int32_t>* carriers, std::vector<int32_t>* codes);

}  // namespace pdu

#endif
