// Parts moved under another part: the choice of parts (each with the
// parts nested in it), the move under the target and the move back.
#include "partsfn/commands/part_moves.h"

#include <vector>

#include "partsfn/commands/active_part_menu.h"
#include "partsfn/commands/element_parts.h"
#include "partsfn/commands/members_menu.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_colours.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kMovesMenu = 6, kMovesTreeRow = 3, kMovesTreeItem = 1;
constexpr int32_t kMovesList = 2;  // work list 2: the parts moved and their former containers
constexpr int32_t kMovesNone = 28, kMovesNewPick = 1, kMovesNotInPart = 25;
constexpr int32_t kMovesRefused = 12;

MsgId moves_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

// The target and the state of the running command.
struct MovesState {
  ElemPtr view{0, 0};
  ElemPtr target{0, 0};       // the active part's header (part mode) or the view
  ElemPtr target_part{0, 0};  // the active part element in part mode
  ElemPtr last{0, 0};         // the part picked or keyed last
  bool moved = false;
};

std::vector<ElemPtr> moves_chosen() { return parts_links::sub_group(); }

ElemPtr moves_header(const ElemPtr& part) {
  ElemPtr h{0, 0};
  C_meqry_getpahdr(&part, &h);
  return h;
}

// The part directly enclosing a part (0/0 at the top).
ElemPtr moves_enclosing(const ElemPtr& part) {
  ElemPtr owner{0, 0}, up{0, 0};
  C_mgqry_getvwptr(&part, &owner);
  if (C_mgqry_getgt(&owner) != PARTS_TYPE_HEADER || C_meqry_getpaptr(&owner, &up) != 0) return ElemPtr{0, 0};
  return up;
}

// The part with the parts nested in it, chosen (2) or taken back (1).
void moves_choose(const ElemPtr& part, bool on) {
  const ElemPtr header = moves_header(part);
  std::vector<ElemPtr> parts{part};
  if (C_parts_gtnestpa(4, kMovesList, &header, 0) == 0) {
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kMovesList)); n && n->element != 0; n = n->forward) {
      const ElemPtr h{part.model, n->element};
      ElemPtr p{0, 0};
      if (h != header && C_meqry_getpaptr(&h, &p) == 0) parts.push_back(p);
    }
  }
  C_parts_clrarea(1 << kMovesList);
  for (const ElemPtr& p : parts) {
    int32_t in = 0;
    C_group_sbinqtmp(&p, &in);
    if (on && !in) C_group_sbaddtmp(&p);
    if (!on && in) C_group_sbdeltmp(&p);
  }
  C_parts_paelmbrt(on ? 2 : 1, 0, &header);
}

// Taking back a part's choice.  A shared part is taken back from the
// first part above it that is not shared; the part goes with the parts
// nested in it, and every chosen part above it goes too, since a part
// moves only with all it holds.
void moves_unchoose(ElemPtr part) {
  constexpr int32_t kMovesClimbGuard = 64;
  for (int32_t guard = 0; guard < kMovesClimbGuard && C_parts_ckshared(&part) != 0; ++guard) {
    const ElemPtr up = moves_enclosing(part);
    if (up.elem == 0) break;
    part = up;
  }
  moves_choose(part, false);
  ElemPtr up = moves_enclosing(part);
  for (int32_t guard = 0; guard < kMovesClimbGuard && up.elem != 0; ++guard, up = moves_enclosing(up)) {
    int32_t in = 0;
    C_group_sbinqtmp(&up, &in);
    if (!in) continue;
    C_group_sbdeltmp(&up);
    const ElemPtr h = moves_header(up);
    C_parts_paelmbrt(1, 0, &h);
  }
}

void moves_release(bool unbrighten) {
  if (unbrighten)
    for (const ElemPtr& p : moves_chosen()) {
      const ElemPtr h = moves_header(p);
      C_parts_paelmbrt(1, 0, &h);
    }
  C_group_sbclrtmp();
}

// The nesting a part brings into the target; 0 when the target takes it.
int32_t moves_nesting_check(const MovesState& s, const ElemPtr& part) {
  const ElemPtr header = moves_header(part);
  int32_t count = 0, depth = 1;
  C_mecrt_ststoelm(&s.view);
  C_meqry_dtpchk(3, 1, &header, &count, nullptr, &depth);
  C_mecrt_ststoelm(nullptr);
  return C_parts_cknestpa(&s.target, depth > 0 ? depth : 1);
}

// A part picked or keyed for the move: the outermost part that is not an
// own part below an own part stands for it; it is refused (7/314) when it
// is marked for erasing, not shown, under a shared part or would hang
// under itself, and (7/35) when it would nest too deep.  Its choice is
// toggled.  0, 28 when nothing is left chosen, 1 a pick outside every
// part, or a refusal code.
int32_t moves_pick(MovesState& s, int32_t code, int32_t* refusal) {
  ElemPtr part{0, 0};
  const int32_t rc = C_parts_partact(code, PARTS_PICK_EVEN_HIDDEN, &part);
  if (rc != 0) {
    if (rc == kMovesNotInPart && code == DLM_ATTN_PICK) return kMovesNewPick;
    const uint32_t why = rc == kMovesNotInPart ? 34 : rc == 2 ? 31 : rc == 28 ? 314 : 26;
    parts_show_refusal(refusal, moves_msg7(why));
    return rc;
  }
  while (C_parts_ckpaclas(&part) != PART_CLASS_OWN) {
    const ElemPtr up = moves_enclosing(part);
    if (up.elem == 0 || C_parts_ckpaclas(&up) == PART_CLASS_OWN) break;
    part = up;
  }
  C_parts_msgid3(21, &part);
  s.last = part;
  const ElemPtr up = moves_enclosing(part);
  int32_t loop = 0;
  if (s.target_part.elem != 0) C_parts_ilogmove(&s.target_part, &part, &loop);
  if (C_mgqry_getersb(&part) != 0 || C_parts_chkshopa(&part) != 1 ||
      (up.elem != 0 && C_parts_ckshared(&up) != 0) || loop != 0) {
    parts_show_refusal(refusal, moves_msg7(314));
    return kMovesRefused;
  }
  if (moves_nesting_check(s, part) != 0) {
    parts_show_refusal(refusal, moves_msg7(35));
    return kMovesRefused;
  }
  int32_t in = 0;
  C_group_sbinqtmp(&part, &in);
  if (in) moves_unchoose(part);
  else moves_choose(part, true);
  return moves_chosen().empty() ? kMovesNone : 0;
}

// Attention 4: the chosen parts hang under the target, or back under the
// containers they came from.
int32_t moves_execute(MovesState& s, int32_t* refusal) {
  if (!s.moved) {
    for (const ElemPtr& p : moves_chosen()) {
      const ElemPtr h = moves_header(p);
      C_parts_paelmbrt(1, 0, &h);
    }
    if (int32_t rc = parts_wlist_from_tmpgrp(kMovesList, &s.view); rc != 0) return rc;
    for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kMovesList)); n && n->element != 0; n = n->forward) {
      const ElemPtr header{s.view.model, n->element};
      ElemPtr part{0, 0};
      if (C_meqry_getpaptr(&header, &part) != 0) continue;
      if (int32_t rc = C_parts_associmv(&s.target, &part); rc != 0) {
        C_mgqry_update(0);
        return rc;
      }
    }
    C_mgqry_update(1);
    C_parts_setphcol();
    s.moved = true;
    parts_show_refusal(refusal, moves_msg7(302));
    return 0;
  }
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kMovesList)); n && n->element != 0; n = n->forward) {
    const ElemPtr header{s.view.model, n->element}, container{s.view.model, n->enclosing};
    ElemPtr part{0, 0};
    if (C_meqry_getpaptr(&header, &part) != 0) continue;
    if (int32_t rc = C_parts_associmv(&container, &part); rc != 0) {
      C_mgqry_update(0);
      return rc;
    }
  }
  C_mgqry_update(1);
  C_parts_setphcol();
  s.moved = false;
  for (const ElemPtr& p : moves_chosen()) {
    const ElemPtr h = moves_header(p);
    C_parts_paelmbrt(2, 0, &h);
  }
  return 0;
}

// A move is final before a new choice and at the end: the choice is
// cleared.
void moves_settle(MovesState& s) {
  if (!s.moved) return;
  C_parts_clrarea(1 << kMovesList);
  moves_release(false);
  s.moved = false;
}

// The move step: the preselection and the picked or keyed parts chosen,
// attention 4 moving them and moving them back.  0 nothing chosen from a
// preselection, 28 nothing left chosen, 1 a pick outside every part, 5, 6,
// or a failure's code.
int32_t moves_step(MovesState& s, int32_t* refusal, int32_t* attention) {
  const ElemPtr none{0, 0};
  C_parts_msgid3(11, &none);
  if (!s.moved) C_group_sbclrtmp();
  if (*attention == 0 && C_group_chktmp() != 0) {
    for (const ElemPtr& e : parts_links::temp_group()) {
      int32_t kind = 0;
      if (C_parts_ckpakind(&e, &kind) != 0 || C_parts_chkshopa(&e) != 1 || C_mgqry_getersb(&e) != 0) continue;
      int32_t loop = 0;
      if (s.target_part.elem != 0) C_parts_ilogmove(&s.target_part, &e, &loop);
      if (loop == 0 && moves_nesting_check(s, e) == 0) moves_choose(e, true);
    }
    if (moves_chosen().empty()) return 0;
  }
  int32_t result = 0;
  if (*attention == DLM_ATTN_PICK || *attention == DLM_ATTN_KEYIN) result = moves_pick(s, *attention, refusal);
  // Entered from the tree item of the menu: the window opens at once.
  bool tree = *attention == DLM_ATTN_MENU;
  for (;;) {
    if (result == kMovesNone || result == kMovesNewPick) break;
    int32_t code = DLM_ATTN_MENU;
    if (!tree) {
      code = parts_step_attention(moves_msg7(s.moved ? 364 : 372), C_parts_paatnkey(13), refusal);
      *attention = code;
    }
    result = 0;
    if (code == DLM_ATTN_END) {
      moves_settle(s);
      result = 6;
      break;
    }
    if (code == DLM_ATTN_MENU) {
      int32_t r = kMovesTreeRow, i = kMovesTreeItem;
      if (!tree) DLM_attn_mnuslt(&r, &i);
      tree = false;
      if (r != kMovesTreeRow || i != kMovesTreeItem) {
        result = 5;
        break;
      }
      // The window toggles the choice in the sub-temporary group itself.
      ElemPtr part{0, 0};
      const int32_t rc = C_parts_mntree(2, 32, 1, kMovesTreeRow, kMovesTreeItem, refusal, &part);
      if (rc == 6) {
        result = 6;
        break;
      }
      if (rc == 5) {
        DLM_attn_mnuslt(&r, &i);
        tree = r == kMovesTreeRow && i == kMovesTreeItem;
        if (!tree) {
          result = 5;
          break;
        }
        continue;
      }
      if (rc != 4) {
        if (moves_chosen().empty()) {
          result = kMovesNone;
          break;
        }
        continue;
      }
      code = DLM_ATTN_REPLY;
    }
    if (code == DLM_ATTN_PICK || code == DLM_ATTN_KEYIN) {
      moves_settle(s);
      if (code == DLM_ATTN_KEYIN) moves_release(true);
      result = moves_pick(s, code, refusal);
      continue;
    }
    if (code == DLM_ATTN_REPLY && !moves_chosen().empty()) {
      if (int32_t rc = moves_execute(s, refusal); rc != 0) {
        result = rc;
        break;
      }
    }
  }
  if (!s.moved) moves_release(true);
  return result;
}

bool moves_parts_exist() {
  int32_t counts[5] = {}, any = 0;
  C_parts_ckpexist(MD.active_instance, counts, &any);
  return any != 0;
}

// A picked detail, symbol or compound text turned into a part.  Refused
// with 7/314 (12) when it lies in a shared part other than the current
// one or is marked for erasing, with 7/323 (52) for a symbol fnlib2 will
// not take, with 7/35 (12) when it would nest too deep under the target.
int32_t moves_convert(MovesState& s, const ElemPtr& e, const int32_t* types, int32_t* refusal) {
  ElemPtr part{0, 0}, header{0, 0};
  const bool in_part = C_parts_ckinpart(&e, &part, &header) == 0;
  if ((in_part && C_parts_ckshared(&part) != 0 && C_parts_actpelm(&e) == 0) || C_mgqry_getersb(&e) != 0) {
    parts_show_refusal(refusal, moves_msg7(314));
    return kMovesRefused;
  }
  if (types[0] == 2002 && C_fksy1_synoint(&e) != 0) {
    parts_show_refusal(refusal, moves_msg7(323));
    return 52;
  }
  const int32_t depth = parts_nesting_brought(&e);
  if (C_parts_cknestpa(&s.target, depth > 0 ? depth : 1) != 0) {
    parts_show_refusal(refusal, moves_msg7(35));
    return kMovesRefused;
  }
  return parts_make_from_element(refusal, moves_parts_exist() ? 1 : 0, &s.target, types, &e);
}

// A pick or key-in of the command: a detail, symbol or compound text that
// lies in no part or in an own part becomes a part; anything else in a
// part chooses that part for the move (a key-in chooses by id); a pick
// outside every part is refused with 7/34 (12).  A step that ends with a
// new pick or a key-in hands it on at once.
int32_t moves_on_attention(MovesState& s, int32_t* refusal, int32_t* attention) {
  for (;;) {
    int32_t result = 0;
    if (*attention == DLM_ATTN_PICK) {
      ElemPtr e{0, 0}, part{0, 0}, header{0, 0};
      int32_t types[2] = {0, 0};
      DLM_attn_select(&e, types, nullptr, nullptr, nullptr);
      const bool in_part = C_parts_ckinpart(&e, &part, &header) == 0;
      if (parts_element_convertible(types) && (!in_part || C_parts_ckpaclas(&part) == PART_CLASS_OWN)) {
        result = moves_convert(s, e, types, refusal);
      } else if (!in_part) {
        parts_show_refusal(refusal, moves_msg7(34));
        return kMovesRefused;
      } else {
        result = parts_move_selection(refusal, attention, &s.view, &s.target, &s.last);
      }
    } else {
      result = parts_move_selection(refusal, attention, &s.view, &s.target, &s.last);
    }
    if (result != DLM_ATTN_PICK && result != DLM_ATTN_KEYIN) return result;
    *attention = result;
  }
}

}  // namespace

extern "C" {

int32_t parts_move_selection(int32_t* refusal, int32_t* attention, const ElemPtr* view, const ElemPtr* target,
                             ElemPtr* last_part) {
  MovesState s;
  s.view = *view;
  s.target = *target;
  // A part as target: the loop test needs its part element.
  if (C_mgqry_getgt(target) == PARTS_TYPE_HEADER) C_meqry_getpaptr(target, &s.target_part);
  const int32_t result = moves_step(s, refusal, attention);
  // Every way out of the step is a new choice or the end of the command,
  // so a move is final here.
  moves_settle(s);
  if (last_part != nullptr) *last_part = s.last;
  return result;
}

int32_t parts_move_parts(int32_t row, int32_t item, int32_t* refusal) {
  (void)item;
  C_mltmi_mistrv(1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(6, 5, 0, 0, 0, 0, 0, 0, 0);
  C_mltmi_micrnt(MD.active_instance);
  MovesState s;
  C_parts_getvdp(&s.view);
  s.target = s.view;
  if (C_parts_gtpartsm() == 1) {
    C_parts_gtactph(&s.target);
    C_parts_gtactpa(&s.target_part);
  }
  DLM_msg_clrlin(2);
  int32_t result = 0, attention = 0;
  DLM_menu_enabled(moves_parts_exist() ? 1 : 0, kMovesMenu, kMovesTreeRow, kMovesTreeItem);
  if (C_group_chktmp() != 0) result = parts_move_selection(refusal, &attention, &s.view, &s.target, &s.last);
  if (result == kMovesNewPick) {
    attention = DLM_ATTN_PICK;
    result = moves_on_attention(s, refusal, &attention);
  }
  while (result != 5 && result != 6 && result != 100 && result != 212) {
    DLM_menu_enabled(moves_parts_exist() ? 1 : 0, kMovesMenu, kMovesTreeRow, kMovesTreeItem);
    if (C_parts_gtpartsm() == 1) C_parts_msgactid(21, &s.target_part);
    const bool any = moves_parts_exist();
    const int32_t code = parts_step_attention(moves_msg7(any ? 371 : 361), any ? C_parts_paatnkey(5) : 1, refusal);
    attention = code;
    if (code == DLM_ATTN_END) {
      result = 6;
    } else if (code == DLM_ATTN_KEYIN || code == DLM_ATTN_PICK) {
      result = moves_on_attention(s, refusal, &attention);
    } else if (code == DLM_ATTN_MENU) {
      int32_t r = 0, i = 0;
      DLM_attn_mnuslt(&r, &i);
      if (i == -1 || r != kMovesTreeRow || i != kMovesTreeItem) {
        result = 5;
      } else {
        attention = DLM_ATTN_MENU;
        result = parts_move_selection(refusal, &attention, &s.view, &s.target, &s.last);
        if (result == kMovesNewPick) {
          attention = DLM_ATTN_PICK;
          result = moves_on_attention(s, refusal, &attention);
        }
      }
    }
  }
  moves_settle(s);
  moves_release(true);
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
  const ElemPtr none{0, 0};
  C_parts_msgid3(11, &none);
  if (result == 100) return C_parts_dsperror(2);
  if (result == 212) return C_parts_dsperror(1);
  if (result != 5 && result != 6) DLM_menu_change(-1, row, 0);
  return result;
}

}  // extern "C"
