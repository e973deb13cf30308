// The identify command's walk over the model (identify_walk.cpp).
#ifndef TARVEX_DRAFTFN_ANALYSIS_IDENTIFY_WALK_H
#define TARVEX_DRAFTFN_ANALYSIS_IDENTIFY_WALK_H

#include <cstdint>

#include "common/elem.h"

// The element before (direction 1) or after (2) the record's component in
// the model, found by walking from the model's end or start: the record
// (model, pointer, component) gets it, its pointer its owner's when it has
// one; 0, or 1 when there is none.
int32_t fkan_idnext(int32_t direction, int32_t* record);
// The same answer stepping from the component itself: a step costs the
// elements passed, not the whole model before them.
int32_t fkan_idstep(int32_t direction, int32_t* record);

// Window 110: 0 make, show and fill; 1 fill; 2 empty; 3 close.  0.
int32_t fkan_idwin(int32_t mode, int32_t* record);
// The element's 21 header words as the rows of list 1 (flag 0) or 5 (1).
void fkan_idrows(int32_t list_flag, const ElemPtr* element);
// One event of window 110: 0 nothing, 1 closed, 2 member changed, 3 an
// element found, 4 none further, 5 a pointer keyed (record 1, pointer).
int32_t fkan_idevent(int32_t* record);

#endif
