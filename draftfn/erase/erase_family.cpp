// Block 19, erase: the entry, its per-cycle set check, the choice of the
// next item and the restore sequence of group 2.
#include "draftfn/erase/erase_commands.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

using namespace draftfn_erase;  // NOLINT: the family's own helpers

constexpr int32_t kPrompt = 5;
constexpr int32_t kRestoreFailed = 20;
constexpr int32_t kRestoredOverlay = 55;
constexpr int32_t kRestored = 4;

// The chosen item of the first of groups 1, 3 and 2 that has one.
bool erase_chosen(int32_t* group, int32_t* item) {
  for (int32_t g : {1, 3, 2}) {
    int32_t i = DLM_menu_query(g);
    if (i > 0) {
      *group = g;
      *item = i;
      return true;
    }
  }
  // Group and item are left untouched here, so the entry keeps its zeros and turns to the prompt.
  return false;
}

void erase_read_pick(int32_t* group, int32_t* item) { DLM_attn_mnuslt(group, item); }

// Group 2: the model as it was before the family's changes.
void erase_restore(int32_t* status) {
  DLM_msg_mmdisp();
  C_mgrst_status(status);
  // Statuses 0 and 20 go on to the restore. Any other leaves the model and the fence as they are,
  // and fkcm_nextcmd makes the same test to report it.
  if (*status != 0 && *status != 20) return;
  FKCMLK.restoring = 1;
  const int32_t n = MD.current_instance;
  C_mgrst_begin(n);
  C_mgrst_bring(5, n);
  C_mgrst_end();
  FKCMLK.restoring = 0;
  // With the handle cleared, the next fkcm_fence stores a new fence element instead of reusing one
  // from before the restore.
  FKCMCM.fence = ElemPtr{0, 0};
}

// Items 5 and 6 run with the erase setting at 1.
void erase_with_setting(void (*item)(int32_t*), int32_t* end) {
  int32_t kept = 0;
  C_mgcur_getset(&kept);
  C_mgcur_putset(1, FKCMC2.slot_index);
  item(end);
  C_mgcur_putset(kept, FKCMC2.slot_index);
}

// Runs group 3's item; true when the family goes back to its outer loop.
bool erase_group3(int32_t item, int32_t* set_flag, int32_t* end) {
  switch (item) {
    case 1:
      fkcm_pntdel(set_flag, end);
      break;
    case 2:
      fkcm_dimmode(1);
      break;
    case 3:
      fkcm_dimmode(2);
      break;
    case 4:
      fkcm_dimdel(end);
      break;
    case 5: {
      erase_with_setting(fkcm_fence, end);
      // The fence element lasts no longer than the item. Its handle is cleared with it, since
      // fkcm_fence stores a new element only when elem is 0.
      if (FKCMCM.fence.elem != 0) {
        int32_t st = 0;
        C_mgers_erasee(&FKCMCM.fence, &st);
        FKCMCM.fence = ElemPtr{0, 0};
      }
      refresh_set();
      // The fence worked on menu 2. Going back to the outer loop lets fkcm_setchk return to menu 1
      // and erase_chosen look for the item there.
      if (*end == DLM_ATTN_MENU) {
        DLM_menu_showgrp(1, 1, 3);
        return true;
      }
      break;
    }
    case 6: {
      erase_with_setting(fkcm_kindsel, end);
      refresh_set();
      // This test is narrower than set_flag_now: state 0 with a current set present gives 0 here
      // but 1 there.
      int32_t st = 0;
      C_mgcur_qrystt(&st);
      *set_flag = st == 1 || (st == 2 && C_mgcur_qrycur() != 0) ? 1 : 0;
      break;
    }
    case 7:
      fkcm_purge(end);
      break;
    default:
      *end = 0;  // an item the family does not know: ask anew
      break;
  }
  return false;
}

}  // namespace

namespace draftfn_erase {

void show_pair(const ElemPtr& e, int32_t type, int32_t ordinary, int32_t compound) {
  if (is_compound(type)) {
    C_meers_setutl(&e, compound);
  } else {
    C_mgrpl_sho(ordinary, &e);
  }
}

void refresh_set() {
  // The flag ends at 1 whatever it was before, so this suits calls made while the family runs, not
  // after the entry has put it down.
  FKCMC2.active = 0;
  C_mgcur_refrsh();
  FKCMC2.active = 1;
}

std::vector<ElemPtr> defining_points(const ElemPtr& curve) {
  std::vector<ElemPtr> points;
  const int32_t n = C_mgcur_crvdpc(&curve);
  if (n <= 0) return points;
  const Header h = header_of(curve);
  int32_t word = 0;
  // The offset counts from 0, so a curve with 12 data words has its list element named at offset
  // 11.
  C_mgqry_retrve_l(&curve, 1, h.length - 1, &word);
  const ElemPtr list{curve.model, word};
  std::vector<int32_t> words(static_cast<size_t>(n));
  // A failed read gives an empty list, which a caller can't tell from a curve without points.
  if (C_mgqry_retrve_l(&list, n, 0, words.data()) != 0) return points;
  // The points are given the current instance as their model, while the list itself was read from
  // the curve's model.
  for (int32_t w : words) points.push_back(ElemPtr{MD.current_instance, w});
  return points;
}

bool display_walk_begin() {
  if (C_mgcur_qrydls() != 0) {
    C_mgcur_dlsbeg();
    return true;
  }
  C_mgcur_mrkend(-1);
  return false;
}

void display_walk_end(bool display_list) {
  if (!display_list) return;
  int32_t st = 0;
  SSR_ssr_ssr(7, 0, nullptr, &st);
}

int32_t set_flag_now() {
  int32_t st = 0;
  C_mgcur_qrystt(&st);
  return st != 1 && C_mgcur_qrycur() == 0 ? 0 : 1;
}

}  // namespace draftfn_erase

void fkcm_setchk(int32_t* set_flag) {
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  DLM_menu_setid(1);
  if (C_mgcur_qrycur() != 0) {
    *set_flag = 1;
    return;
  }
  ElemPtr at{0, 0}, first{};
  if (C_mgcur_nextvw(&at, &first) != 0 || first.elem == 0) {
    *set_flag = 0;
    return;
  }
  // The set belongs to the current model when its first element lies in
  // the instance the model works on.
  C_mltmi_micrnt(MD.current_instance);
  if (first.model != MD.current_instance) {
    *set_flag = 0;
    C_mgcur_releas();
  } else {
    *set_flag = 1;
  }
}

void fkcm_nextcmd(int32_t* group, int32_t* item, int32_t* end, int32_t* status) {
  if (*end == DLM_ATTN_END) return;
  bool asking = false;
  // These items leave their last attention in the end word. A menu pick is therefore read at once
  // as the next item, and any other answer leads to the prompt.
  if (*group == 1 || (*group == 3 && (*item == 1 || *item == 4 || *item == 6 || *item == 7))) {
    if (*end == DLM_ATTN_MENU) {
      erase_read_pick(group, item);
    } else {
      asking = true;
    }
  } else if (*group == 2) {
    if (*status != 0 && *status != 20) {
      DLM_msg_pcmsgi(kRestoreFailed, 1, status);
    } else if (FKCMDW.restore > 0 && FKOVY2.mode == 1) {
      DLM_msg_pcmsgi(kRestoredOverlay, 1, status);
    } else {
      DLM_msg_pcmsg(kRestored);
    }
    asking = true;
  } else if (*group == 3 && *item == 5) {
    // The fence item leaves through the entry's outer loop.
  } else {
    // The display items 2 and 3 of group 3 are not given the end word, so what it holds is older
    // than the item and a new answer is needed.
    asking = true;
  }
  if (asking) {
    DLM_msg_pcmsg(kPrompt);
    for (int32_t g = 1; g <= 3; ++g) DLM_menu_change(1, g, 0);
    DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, end);
    *group = 0;
    *item = 0;
    // Without a menu pick both stay 0: the end closes the entry, and anything else runs no item
    // and comes back to the prompt.
    if (*end == DLM_ATTN_MENU) erase_read_pick(group, item);
  }
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
}

// The outer loop checks the set and finds an item, from the menu's state or by prompting. The
// inner loop runs it and lets fkcm_nextcmd choose the next, until the end attention or a fence
// left by a menu pick. The set flag, end word and status carry the results between these steps.
extern "C" int32_t C_fkcm_maincm(void) {
  DLM_menu_setblock(19);
  DLM_msg_setblock(19);
  C_mltmi_mitrvs(1, 0, 1);
  draftfn_calls::selcnt(1);
  draftfn_calls::selmask(0, 0, 0);
  int32_t st = 0;
  C_mgcur_qrystt(&st);
  if (st == 1 || C_mgcur_qrycur() != 0) {
    C_mgcur_refrsh();
  } else {
    C_mgcur_releas();
  }
  FKCMC2.active = 1;
  int32_t set_flag = 0, end = 0, status = 0;
  bool closing = false;
  while (!closing) {
    fkcm_setchk(&set_flag);
    int32_t group = 0, item = 0;
    if (!erase_chosen(&group, &item)) {
      end = draftfn_frame::prompt_wait(kPrompt);
      if (end == DLM_ATTN_MENU) erase_read_pick(&group, &item);
    }
    for (;;) {
      bool outer = false;
      if (group == 1) {
        DLM_menu_change(1, 3, 0);
        if (item == 1) {
          fkcm_swapsel(&end);
        } else if (item == 2) {
          fkcm_pickset(&set_flag, &end);
        } else if (item == 3) {
          fkcm_elmdel(&set_flag, &end);
        } else {
          end = 0;
        }
      } else if (group == 2) {
        erase_restore(&status);
      } else if (group == 3) {
        DLM_menu_change(1, 1, 0);
        outer = erase_group3(item, &set_flag, &end);
      }
      // Leaves before fkcm_nextcmd, which would make nothing of a fence item and let it run again.
      if (outer) break;
      fkcm_nextcmd(&group, &item, &end, &status);
      if (end == DLM_ATTN_END) {
        closing = true;
        break;
      }
    }
  }
  FKCMC2.active = 0;
  C_mgcur_refrsh();
  draftfn_calls::selcnt(2);
  DLM_menu_endblock(19);
  DLM_msg_endblock(19);
  return 1;
}
