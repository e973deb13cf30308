// Block 16, element analysis: the entry and its item table (the last
// entry runs for any item but 1 to 4).
#include "draftfn/frame/family_loops.h"

namespace {

constexpr draftfn_frame::IntCommand kAnalysisItems[5] = {C_fkan_eldata, C_fkan_secprp, C_fkan_mprops,
                                                         C_fkan_nament, C_fkan_identify};

}  // namespace

extern "C" int32_t C_fkan_mainan(void) { return draftfn_frame::analysis_loop(kAnalysisItems); }
