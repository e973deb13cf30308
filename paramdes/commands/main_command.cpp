// The parametric design command's entry: the blocks and the selection mask
// around the main menu, the parameter table and the solver link made
// before the first sub-menu runs, and the clean-up when it ends.
#include "paramdes/commands/main_command.h"

#include "common/drafting_services.h"
#include "common/param_data_services.h"
#include "common/parts_services.h"
#include "paramdes/binding/dependent_elements.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/param_popup.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Runs the command as a loop over the main menu: each turn takes an item already chosen or waits
// for a pick, sends it to its sub-menu and uses the returned attention code to decide whether to
// go on. The pop-up's state and window words are shared with items 1 to 3 and outlive each single
// call. Solver link and parameter table are set up once, before the first dispatch, and undone
// after the loop.
constexpr int32_t kMcMainTableEntries = 8;

void mc_clear_lines() {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
}

void mc_close_popup() {
  // The loop and the clean-up close the window only in state 1, so setting 2 here keeps it from
  // being closed twice.
  DLM_pop_CloseWindow(fkpd_popup_window);
  fkpd_popup_state = 2;
}

// The sub-menu of a main menu item; 0 for an item that names none.
int32_t mc_dispatch(int32_t item) {
  switch (item) {
    case 1: return fkpd_modify_menu(&fkpd_popup_state, &fkpd_popup_window);
    case 2: return fkpd_step(&fkpd_popup_state, &fkpd_popup_window);
    case 3: return fkpd_prmdef_menu(&fkpd_popup_state, &fkpd_popup_window);
    case 4: return fkpd_con_menu();
    case 5: return fkpd_conlist_menu();
    case 6: return fkpd_disp_menu();
    default: return 0;
  }
}

void mc_end_blocks() {
  C_pdu_selcnt(2);
  DLM_menu_endblock(kFkpdBlock);
  DLM_msg_endblock(kFkpdBlock);
}

}  // namespace

extern "C" {

int32_t C_fkpd_mainpd(void) {
  DLM_menu_setblock(kFkpdBlock);
  DLM_msg_setblock(kFkpdBlock);
  mc_clear_lines();
  C_pdu_selcnt(1);
  C_pdu_selmask(0, 0, 0);
  C_utdim_dmint2();
  fkpd_tol_init();

  int32_t code = 0;
  bool linked = false;
  while (code != kFkpdAttnEnd) {
    DLM_menu_setid(kFkpdMainMenu);
    int32_t item = DLM_menu_query(1);
    // Only items 1 to 3 work with the pop-up. Any other item, including 0 for none chosen, closes
    // it before the prompt or the next sub-menu.
    if (fkpd_popup_state == 1 && (item < 1 || item > 3)) mc_close_popup();
    if (item == 0) {
      mc_clear_lines();
      DLM_msg_pcmsg(kFkpdMsgChoose);
      int32_t attn = 0;
      DLM_attn_attn(0, &attn);
      if (attn != kFkpdAttnMenu) break;
      int32_t row = 0;
      DLM_attn_mnuslt(&row, &item);
    }
    // Done on the first item only, so ending the command at the first prompt leaves nothing to
    // unlink. A negative query result leads to a new table of 8 entries; if that fails, the
    // command ends before linking.
    if (!linked) {
      ElemPtr table{};
      int32_t used = 0;
      if (C_pdu_qrycptb(0, &table, &used) < 0 && C_pdu_putcptb(0, kMcMainTableEntries) != 0) {
        mc_clear_lines();
        DLM_msg_pcmsg(kFkpdMsgStoreFailed);
        int32_t attn = 0;
        DLM_attn_attn(kFkpdAckMask, &attn);
        mc_end_blocks();
        return 1;
      }
      C_pdu_varyutl_set(0);
      C_pdu_mlink();
      linked = true;
    }
    code = mc_dispatch(item);
    // Code 0 resets the menu here. Code 5 skips this, so the query at the top of the loop can read
    // the pick made inside the sub-menu.
    if (code == 0) {
      DLM_menu_setid(kFkpdMainMenu);
      DLM_menu_change(-1, 1, 0);
    }
  }

  if (fkpd_popup_state == 1) mc_close_popup();
  // Reverses the set-up in the opposite order: link first, then the setting.
  if (linked) {
    C_pdu_mbreak();
    C_pdu_varyutl_set(1);
  }
  pdu_pdclean();
  int32_t model = MD.current_model;
  if (C_parts_ckpartmd(1, model) != 0) {
    ElemPtr part{model, C_mgqry_getmcurp(model)};
    C_parts_chparmpa(&part);
  }
  mc_end_blocks();
  return 1;
}

}  // extern "C"
