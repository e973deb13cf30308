// Block 9, construction: the entry offers the three items of menu 1 (the
// corner and fillet, the chamfer, the rework of a fillet or chamfer) and
// runs the one chosen until the family is left.  The first 40 bytes of
// FKCNCM (the keyed radius and the chamfer values) live on in a save area
// of the module, so a value keyed in one run is offered at the next even
// when other code wrote into the common in between.
#include <cstring>

#include "draftfn/construction/construction_routines.h"

namespace {

unsigned char g_saved_state[kFkcnSavedBytes];  // all zeros before the first run

// The attention masks of the entry's wait: a menu pick or the end only.
constexpr int32_t kCnMaskMenuOrEnd = 0;
constexpr int32_t kCnPrompt = 9;

}  // namespace

extern "C" int32_t C_fkcn_maincn(void) {
  DLM_menu_setblock(fkcn::kBlock);
  DLM_msg_setblock(fkcn::kBlock);
  std::memcpy(&FKCNCM, g_saved_state, kFkcnSavedBytes);
  C_mgoper_rsttrv(1);
  C_mltmi_mitrvs(2, 0, 1);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  int32_t result = 0;
  for (;;) {
    DLM_menu_setid(draftfn_calls::kItemMenu);
    const int32_t item = DLM_menu_query(1);
    if (item == 0 || item > 3) {
      // Nothing chosen, or an answer this family has no item for: wait for
      // a menu pick or the end.  Asking the menu again at once would never
      // return while the answer stays the same.
      if (item == 0) DLM_msg_pcmsg(kCnPrompt);
      DLM_attn_attn(kCnMaskMenuOrEnd, &result);
      if (result == DLM_ATTN_END) break;
      if (item == 0) DLM_msg_clrmsg(kCnPrompt);
      continue;
    }
    if (item == 1) fkcn_corner(&result);
    else if (item == 2) fkcn_chamfer(&result);
    else if (item == 3) fkcn_rework(&result);
    if (result == DLM_ATTN_END) break;
  }
  std::memcpy(g_saved_state, &FKCNCM, kFkcnSavedBytes);
  C_mgoper_rsttrv(2);
  DLM_menu_endblock(fkcn::kBlock);
  DLM_msg_endblock(fkcn::kBlock);
  return 1;
}

double fkcn_viewscale() {
  int32_t view = 0;
  double axis[5] = {};
  return C_meqry_getax(&view, axis) == 0 && axis[4] > 0.0 ? axis[4] : 1.0;
}
