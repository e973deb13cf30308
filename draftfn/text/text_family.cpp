// Block 17, texts: the entry's menu loop over the eight items of menu 14,
// with the command state set up on entry and taken down in full on every
// way out.
#include <dlfcn.h>

#include "draftfn/draftfn.h"
#include "draftfn/text/flow_store.h"
#include "draftfn/text/text_list.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// The parametric layer's selection-mask stack lies above this module: it
// is reached by name when it is loaded, and its refusals (-1) are ignored.
void selection_mask(int32_t op) {
  using Count = int32_t (*)(int32_t);
  using Mask = int32_t (*)(int32_t, int32_t, int32_t);
  static const auto count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "C_pdu_selcnt"));
  static const auto mask = reinterpret_cast<Mask>(dlsym(RTLD_DEFAULT, "C_pdu_selmask"));
  if (count) count(op);
  if (op == 1 && mask) mask(0, 0, 0);  // texts are picked whatever set holds them
}

int32_t run_item(int32_t item) {
  if (item == 1) return fktx_place();
  if (item == 2) return fktx_series();
  if (item == 3) return fktx_modify();
  if (item == 5) return C_fktx1_prmedt(17, 0, nullptr, nullptr);
  if (item == 4) return fktx_dspflag();
  if (item == 6) return fktx_origin(0);
  if (item == 7) return fktx_flwmain();
  if (item == 8) return fktx_tblmain();
  return 0;  // an item outside 1 to 8 runs nothing
}

}  // namespace

extern "C" int32_t C_fktx_maintx(void) {
  C_fktx_bsyrst();
  FKACTV.active = 1;
  FKTXCM.entry = 0;
  C_mgoper_rsttrv(1);  // the command bracket: the traversal settings come back at the end
  C_mltmi_mitrvs(2, 0, 1);
  // The caller's selection mask is pushed and given back on exit, so that
  // the depth of its stack is the same after the command as before.
  selection_mask(1);
  DLM_menu_setblock(fktx::kBlock);
  DLM_msg_setblock(fktx::kBlock);
  FKTXCM.scaled = FKTXC2.saved_scaled;
  FKTXCM.start_height = FKTXSZ.size[3] + FKTXSZ.size[0];
  FKTXCM.reset[0] = FKTXCM.reset[1] = 0;
  FKTXCM.taken_over = 0;
  FKTXCM.changed = 0;
  FKTXCM.attention = 0;
  while (FKTXCM.attention != DLM_ATTN_END) {
    FKTXCM.length = 0;
    int32_t params[kTextParamWords] = {};
    C_cptxt_txtprm(2, params);
    // The family's settings are kept in step with the current parameters
    // from the first pass on, not only once the parameter window opened.
    fktx::settings_from_params(params);
    DLM_menu_setid(1);
    DLM_msg_clrlin(10);
    FKTXCM.current_item = DLM_menu_query(fktx::kItemMenu);
    // No item chosen, or one the family does not have: the prompt waits
    // for a menu pick or the end, so that the loop never queries the same
    // answer again without the operator.
    if (FKTXCM.current_item < 1 || FKTXCM.current_item > 8) {
      DLM_msg_pcmsg(fktx::kPromptItem);
      FKTXCM.attention = 0;
      DLM_attn_attn(0, &FKTXCM.attention);
      DLM_msg_clrmsg(fktx::kPromptItem);
      if (FKTXCM.attention != DLM_ATTN_MENU) break;
      DLM_attn_mnuslt(&FKTXCM.picked_menu, &FKTXCM.current_item);
    }
    run_item(FKTXCM.current_item);
    C_fktx_bsyend();
    fktx::marker_remove();
  }
  KANJI.next_text_set = 0;
  KANJI.current_set = 0;
  FKTXCM.text = ElemPtr{0, 0};
  FKTXC2.saved_scaled = FKTXCM.scaled;
  if (FKTXCM.changed == 1) C_disp_redrvw(1);
  DLM_menu_endblock(fktx::kBlock);
  DLM_msg_endblock(fktx::kBlock);
  C_mgqry_update(0);
  FKACTV.active = 0;
  selection_mask(2);
  C_mgoper_rsttrv(2);
  C_fktx_bsyend();
  return 1;
}
