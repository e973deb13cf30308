// Block 4, curves: the entry and its item table.
#include "draftfn/frame/family_loops.h"

namespace {

constexpr draftfn_frame::EndCommand kCurveItems[5] = {C_fkcv_splpts, C_fkcv_conic, C_fkcv_polyln,
                                                      C_fkcv_convert, C_fkcv_edit};

}  // namespace

extern "C" int32_t C_fkcv_maincv(void) { return draftfn_frame::curve_loop(kCurveItems); }
