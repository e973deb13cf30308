// Block 3, circles and ellipses: the entry and its item table.
#include "draftfn/frame/family_loops.h"

namespace {

constexpr draftfn_frame::IntCommand kCircleItems[4] = {C_fkci_circle, C_fkci_ellaxes, C_fkci_ellinc,
                                                       C_fkci_ellpic};

}  // namespace

extern "C" int32_t C_fkci_mainci(void) { return draftfn_frame::circle_loop(kCircleItems); }
