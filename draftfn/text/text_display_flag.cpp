// Block 17, texts, item 4: the display flag the model keeps on texts.
// Sub-menu 6: item 1 takes every flagged text off the display, item 2 sets
// the flag again and draws them, item 3 clears the flag of picked texts
// (or of all of them with the alternative action).  While it waits, picks
// in menu 2 switch the display library's showing of flagged texts.
#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kDspMenu = 6;
constexpr int32_t kDspSettingMenu = 2;  // the group whose picks switch the display setting
constexpr int32_t kDspMsgSome = 30, kDspMsgNone = 84;

// Plain texts of sub-kind 0 or 5 or of class 10 or 20, never of sub-kind
// 4, and none that belongs to a compound text of sub-kind 5.
bool dsp_concerned(const ElemPtr& e) {
  if (C_mgqry_getgt(&e) != ELEM_TEXT) return false;
  const int32_t sub = C_mgqry_getsgt(&e) & 0xFFFF;
  if (sub == 4) return false;
  const int32_t cls = NLS_code_aspstxdm(sub);
  if (sub != 0 && sub != 5 && cls != NLS_CS_SINGLE && cls != NLS_CS_ENGLISH) return false;
  ElemPtr parent{};
  if (C_mgqry_getpar(&e, 1, 0, &parent) == 1 && parent.elem != 0 && C_mgqry_getgt(&parent) == ELEM_COMPOUND_TEXT &&
      (C_mgqry_getsgt(&parent) & 0xFFFF) == 5)
    return false;
  return true;
}

// The flag of one text cleared: it is marked and drawn again.
void dsp_clear(const ElemPtr& e) {
  fktx::show(e, 1);
  C_mgrpl_setshob(1, &e);
  C_merpl_settxdf(0, &e);
  fktx::show(e, 0);
}

}  // namespace

int32_t fktx_dspall(int32_t op) {
  int32_t any = 0;
  ElemPtr at{0, 0}, next{};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    at = next;
    if (!dsp_concerned(at)) continue;
    const bool flagged = C_mgqry_gettxdf(&at) != 0;
    if (op == 4) {
      if (flagged) return 1;
      continue;
    }
    if (op == 3) {
      if (flagged) dsp_clear(at), any = 1;
      continue;
    }
    if (!flagged) continue;
    fktx::show(at, 1);
    if (op == 1) {
      C_mgrpl_setshob(0, &at);  // not drawn again
    } else if (op == 2) {
      C_mgrpl_setshob(1, &at);
      C_merpl_settxdf(1, &at);
      fktx::show(at, 0);
    }
    any = 1;
  }
  if (op != 4 && any) C_mgqry_update(1);
  return 0;
}

int32_t fktx_dspwait(int32_t mask) {
  for (;;) {
    FKTXCM.attention = 0;
    DLM_attn_attn(mask, &FKTXCM.attention);
    if (FKTXCM.attention != DLM_ATTN_MENU) return FKTXCM.attention;
    DLM_attn_mnuslt(&FKTXCM.picked_menu, &FKTXCM.picked_item);
    if (FKTXCM.picked_menu != kDspSettingMenu) return FKTXCM.attention;
    SSR_scnt_TextFlagDisp(FKTXCM.picked_item == 1 ? 1 : 0);
    SSR_mlsr_AllExpose(2);
  }
}

int32_t fktx_dspflag() {
  int32_t& att = FKTXCM.attention;
  C_mgoper_rsttrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  DLM_menu_setid(kDspMenu);
  DLM_menu_change(kDspMenu, kDspSettingMenu, SSR_qcnt_TextFlagDisp() == 0 ? 2 : 1);
  for (;;) {
    DLM_msg_clrlin(10);
    att = DLM_ATTN_MENU;
    int32_t item = DLM_menu_query(1), menu = 1;
    if (item == 0) {
      DLM_msg_pcmsg(29);
      fktx_dspwait(0);
      DLM_msg_clrmsg(29);
      if (att != DLM_ATTN_MENU) break;
      menu = FKTXCM.picked_menu, item = FKTXCM.picked_item;
    }
    if (menu == fktx::kItemMenu) {
      fktx::hand_item(item);
      break;
    }
    if (menu != 1) {
      if (menu == -1) FKTXCM.current_item = 0;
      break;
    }
    if (item == 1 || item == 2) {
      fktx_dspall(item);
    } else if (item == 3) {
      DLM_msg_pcmsg(fktx_dspall(4) ? kDspMsgSome : kDspMsgNone);
      for (;;) {
        fktx_dspwait(9);
        if (att == DLM_ATTN_PICK) {
          ElemPtr e{}, m{};
          int32_t t[2] = {0, 0}, mt[2] = {0, 0};
          double at[2];
          DLM_attn_select(&e, t, &m, mt, at);
          if (dsp_concerned(e) && C_mgqry_gettxdf(&e) != 0) {
            dsp_clear(e);
            C_mgqry_update(1);
          }
          continue;
        }
        if (att == DLM_ATTN_REPLY) {
          fktx_dspall(3);
          break;
        }
        if (att == DLM_ATTN_MENU && FKTXCM.picked_menu == 1 && FKTXCM.picked_item == 3) continue;
        break;
      }
    }
    DLM_menu_change(kDspMenu, 1, 0);
    if (att == DLM_ATTN_END) break;
    if (item == 3 && att == DLM_ATTN_MENU) {
      // Item 3's wait ended by a menu pick: another item of the sub-menu
      // runs next; a pick elsewhere leaves.
      if (FKTXCM.picked_menu == 1) {
        DLM_menu_change(kDspMenu, 1, FKTXCM.picked_item);
        continue;
      }
      if (FKTXCM.picked_menu == fktx::kItemMenu) fktx::hand_item(FKTXCM.picked_item);
      else FKTXCM.current_item = 0;
      break;
    }
  }
  C_mgoper_rsttrv(2);
  return att;
}
