// The identify command's walk over the model (identify_walk.cpp).
#ifndef TARVEX_DRAFTFN_ANALYSIS_IDENTIFY_WALK_H
#define TARVEX_DRAFTFN_ANALYSIS_IDENTIFY_WALK_H

#include <cstdint>

// The element before (direction 1) or after (2) the record's component in
// the model, found by walking from the model's end or start: the record
// (model, pointer, component) gets it, its pointer its owner's when it has
// one; 0, or 1 when there is none.
int32_t fkan_idnext(int32_t direction, int32_t* record);
// The same answer stepping from the component itself: a step costs the
// elements passed, not the whole model before them.
int32_t fkan_idstep(int32_t direction, int32_t* record);

#endif
