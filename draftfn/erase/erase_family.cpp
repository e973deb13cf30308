// Block 19, erase: the entry and its item groups.
#include "draftfn/erase/erase_commands.h"

namespace {

constexpr draftfn_frame::EraseItems kEraseItems = {
    {fkcm_swapsel, fkcm_pickset, fkcm_elmdel},
    fkcm_restore,
    {fkcm_pntdel, fkcm_dimmode, fkcm_dimmode, fkcm_dimdel, fkcm_fence, fkcm_kindsel, fkcm_purge},
};

}  // namespace

extern "C" int32_t C_fkcm_maincm(void) { return draftfn_frame::erase_loop(kEraseItems); }
