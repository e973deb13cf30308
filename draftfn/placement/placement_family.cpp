// Block 1, placement: the entry and its item table.
#include "draftfn/frame/family_loops.h"

namespace {

// Item 2 sets its own traversal classes.
constexpr draftfn_frame::PlacementItem kPlacementItems[4] = {
    {C_fkap_pntcmd, true, {1, 2, 3, 4, 5, 6, 0, 0}},
    {C_fkap_plcpath, false, {}},
    {C_fkap_chrpnt, true, {2, 3, 4, 5, 6, 7, 0, 0}},
    {C_fkap_ltcset, true, {1, 0, 0, 0, 0, 0, 0, 0}},
};

}  // namespace

extern "C" int32_t C_fkap_mainap(void) { return draftfn_frame::placement_loop(kPlacementItems); }
