// Block 19's items, which stay inside the library: each is given the
// family's end word and work words and leaves the last attention result in
// the end word.
#ifndef TARVEX_DRAFTFN_ERASE_ERASE_COMMANDS_H
#define TARVEX_DRAFTFN_ERASE_ERASE_COMMANDS_H

#include "draftfn/frame/family_loops.h"

using draftfn_frame::EraseWork;

// Group 1.
DRAFTFN_INTERNAL void fkcm_swapsel(int32_t* end, EraseWork* work);
DRAFTFN_INTERNAL void fkcm_pickset(int32_t* end, EraseWork* work);
DRAFTFN_INTERNAL void fkcm_elmdel(int32_t* end, EraseWork* work);
// Group 2: the restore sequence.
DRAFTFN_INTERNAL void fkcm_restore(int32_t* end, EraseWork* work);
// Group 3 (fkcm_dimmode serves items 2 and 3).
DRAFTFN_INTERNAL void fkcm_pntdel(int32_t* end, EraseWork* work);
DRAFTFN_INTERNAL void fkcm_dimmode(int32_t* end, EraseWork* work);
DRAFTFN_INTERNAL void fkcm_dimdel(int32_t* end, EraseWork* work);
DRAFTFN_INTERNAL void fkcm_fence(int32_t* end, EraseWork* work);
DRAFTFN_INTERNAL void fkcm_kindsel(int32_t* end, EraseWork* work);
DRAFTFN_INTERNAL void fkcm_purge(int32_t* end, EraseWork* work);

#endif
