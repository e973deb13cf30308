// The constraint sub-menu: the view made ready for constraints, then the
// menu loop over the definition sub-commands and the recognition.
#include "paramdes/commands/constraint_menu.h"

#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/commands/main_command.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Checks that the view can take constraints, then runs the chosen items in a loop. The check may
// itself store the constraint table and create the solver system; if it gives a message, that is
// shown and one attention is returned without the menu. Otherwise each item goes through cm_run,
// and the answer decides whether the loop goes on.
constexpr int32_t kCmConTableEntries = 8;
constexpr int32_t kCmMsgUnknownItem = 191;

// The message that keeps the menu from being offered, 0 when it may be.
int32_t cm_entry_check() {
  ElemPtr table{};
  int32_t used = 0;
  // A negative answer is taken as a view without a table, so the table and then the system are
  // made, once per view.
  if (C_pdu_qrycptb(0, &table, &used) < 0) {
    if (C_pdu_putcptb(0, kCmConTableEntries) != 0) return kFkpdMsgStoreFailed;
    if (pdu_sys_create_view() != 0) return kFkpdMsgNoSystem;
  }
  bool test = C_parts_ckpartmd(1, MD.current_instance) != 0;
  if (!test) {
    int32_t flag = 1;
    ElemPtr current{};
    C_meqry_getvdt(&flag, &current);
    // The axis elements are compared when either query asks for it; otherwise a difference is let
    // pass.
    test = flag == 0;
  }
  if (test) {
    ElemPtr named{}, found{};
    C_meqry_getaxelm(1, &named);
    C_meqry_getaxelm(4, &found);
    if (named.elem != found.elem) return kFkpdMsgAxisDiffers;
  }
  return 0;
}

int32_t cm_run(int32_t item) {
  switch (item) {
    case 1: return fkpd_con_dim();
    case 2: return fkpd_con_vertex();
    case 3: return fkpd_con_coin();
    case 4: return fkpd_con_tangent();
    case 5: return fkpd_con_mid();
    case 6: return fkpd_con_conc();
    case 7: return fkpd_con_par();
    case 8: return fkpd_con_perp();
    case 9: return fkpd_auto();
    case 10: return fkpd_autotol();
    default: DLM_msg_pcmsg(kCmMsgUnknownItem); return 0;
  }
}

}  // namespace

extern "C" {

int32_t fkpd_con_menu(void) {
  if (int32_t message = cm_entry_check(); message != 0) {
    DLM_menu_change(-1, 1, 0);
    DLM_msg_pcmsg(message);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    int32_t attn = 0;
    DLM_attn_attn(0, &attn);
    return attn;
  }
  DLM_menu_setid(kFkpdConMenu);
  int32_t result = 0;
  while (result != kFkpdAttnEnd) {
    int32_t item = DLM_menu_query(1);
    if (item == 0) {
      DLM_msg_clrlin(2);
      DLM_msg_clrlin(3);
      DLM_msg_pcmsg(kFkpdMsgChoose);
      int32_t attn = 0;
      DLM_attn_attn(0, &attn);
      if (attn != kFkpdAttnMenu) return attn;
      int32_t row = 0;
      DLM_attn_mnuslt(&row, &item);
    }
    if (item == -1) return 0;
    result = cm_run(item);
    // Sub-commands such as fkpd_con_dim set a menu of their own, so this one is set again before
    // its item is queried.
    DLM_menu_setid(kFkpdConMenu);
    // Without clearing the mark, the next query would find the same item and run it again instead
    // of waiting.
    if (result == 0) DLM_menu_change(-1, 1, 0);
  }
  return result;
}

}  // extern "C"
