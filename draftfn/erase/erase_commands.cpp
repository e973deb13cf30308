// Block 19's items, least bodies until their commands land: the attention
// (a menu pick or the end) goes into the end word.
#include "draftfn/erase/erase_commands.h"

namespace {

void erase_least(int32_t* end) { *end = draftfn_frame::least_wait(); }

}  // namespace

void fkcm_swapsel(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_pickset(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_elmdel(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_restore(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_pntdel(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_dimmode(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_dimdel(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_fence(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_kindsel(int32_t* end, EraseWork*) { erase_least(end); }
void fkcm_purge(int32_t* end, EraseWork*) { erase_least(end); }
