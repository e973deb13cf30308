// Block 8, element editing: the entry's menu loop over its five items.
#include "draftfn/editing/editing_routines.h"
#include "draftfn/frame/family_loops.h"

namespace {

using fked_item = int32_t (*)();

// Items 1 to 5 of the main menu; a result of 1 ends the command.
constexpr fked_item kFkedItems[5] = {fked_trimext, fked_divmnu, fked_rstmnu, fked_brkelm, fked_chain};

}  // namespace

extern "C" int32_t C_fked_mained(void) {
  DLM_menu_setblock(fked::kBlock);
  DLM_msg_setblock(fked::kBlock);
  C_mgoper_rsttrv(1);  // the traversal bracket: the classes in force are put back at the end
  C_mgoper_sttrvs(1, 2, 3, 4, 6, 7, 0, 0, 0);
  FKEDCM.group_used = 0;
  for (;;) {
    DLM_menu_setid(draftfn_calls::kItemMenu);
    C_mgqry_update(1);  // every pass starts on the changes of the last one kept
    FKEDCM.group_flag = C_group_chktmp() == 1 ? 1 : 0;
    C_mltmi_mitrvs(1, 0, 1);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    const int32_t item = DLM_menu_query(1);
    if (item == 0) {
      if (draftfn_frame::prompt_wait(fked::kMsgItem) == DLM_ATTN_END) break;
      DLM_msg_clrmsg(fked::kMsgItem);  // the pick made its item the chosen one
      continue;
    }
    if (item < 1 || item > 5) {
      draftfn_frame::drop_item(1);  // an item the menu cannot offer: wait at the prompt again
      continue;
    }
    if (kFkedItems[item - 1]() == 1) break;
  }
  if (FKEDCM.group_used == 1) C_group_inttmp();
  C_mgoper_rsttrv(2);
  C_mgqry_update(1);
  DLM_menu_endblock(fked::kBlock);
  DLM_msg_endblock(fked::kBlock);
  return 1;
}
