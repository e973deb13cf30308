// The polyline methods still to come, as least bodies: each waits for a
// menu pick or the end, hands a pick to the command's menu handling and
// answers 0 when the pick leaves the method, 1 at the end.
#include "draftfn/polylines/polyline_routines.h"

namespace {

int32_t method_least(int32_t* attention) {
  for (;;) {
    DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, attention);
    if (*attention == DLM_ATTN_END) return 1;
    if (*attention == DLM_ATTN_MENU && fklc_plmenu() == 2) return 0;
  }
}

}  // namespace

int32_t fklc_plsplit(int32_t* attention) { return method_least(attention); }
