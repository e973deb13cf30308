// The pick query: where on a curve the latest pick met it.
#ifndef TARVEX_PLATFORM_DLGMGR_PICK_POSITIONS_H
#define TARVEX_PLATFORM_DLGMGR_PICK_POSITIONS_H

#include <cstdint>

extern "C" {

// Kind 4 gives the segment and kind 5 the parameter within the segment
// (0.0 to 1.0) of the point of the picked member's shown range nearest the
// pick position; the other output is left alone.  0, or 1 when the latest
// attention was no pick, the member is no curve (type 15) or the kind is
// another.
int32_t DLM_attn_pckqry(int32_t kind, int32_t* segment, double* parameter);

}  // extern "C"

#endif
