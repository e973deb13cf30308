// The parts submenu, the active-part menu, the tree-window choice and the
// menu-bar choice of the active part.
#include "partsfn/commands/active_part_menu.h"

#include "partsfn/commands/contour_commands.h"
#include "partsfn/commands/define_menus.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/members_menu.h"
#include "partsfn/commands/place_menu.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Makes a part active through a step-by-step walk of the part tree, a choice in the tree window or
// the CAD menu bar. The walk and the tree window of menu 5 call make_active as soon as a part is
// accepted. The menu bar works in two stages: C_parts_mbchoose fills the shared record g_mbar with
// a part or an error, and mbar_apply acts on that record at a later event. During one run of menu
// 5 a PartsWalk carries the start of the current cycle from step to step, so that a full round can
// be reported.
constexpr int32_t kSubmenu = 2;
constexpr int32_t kActiveMenu = 5;
constexpr int32_t kActiveMenuBlock = 7;
constexpr int32_t kTreeItem = 32;
constexpr int32_t kOwnPartsOnly = 2;
constexpr int32_t kActiveDrawingModel = 3;
constexpr int32_t kChoiceTree = 10;
constexpr int32_t kChoiceLeave = 0;
constexpr int32_t kChoiceNone = -1;

MsgId msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }
MsgId dialog7(uint32_t number) { return parts_dialog_id(kPartsMessageBlock, number, 1, 1); }

// The pair starts as {0, 0}, and callers take elem == 0 to mean that no part is active.
ElemPtr active_part() {
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  return active;
}

// The part the cell information of the current view or detail records.
ElemPtr cell_part(const ElemPtr& view, bool detail) {
  CelInfo info{};
  int32_t rc = detail ? C_cel_gtdtinf(1, view.elem, &info, nullptr) : C_cel_gtavinf(1, view.elem, &info, nullptr);
  return rc == 0 && info.part != 0 ? ElemPtr{view.model, info.part} : ElemPtr{0, 0};
}

ElemPtr header_of(const ElemPtr& part) {
  ElemPtr header{0, 0};
  C_meqry_getpahdr(&part, &header);
  return header;
}

// Status starts at 1, so an element counts as present only when the check itself succeeds and
// reports 0.
bool exists(const ElemPtr& e) {
  int32_t status = 1;
  return e.elem != 0 && C_mgqry_ptrchk(&e, &status) == 0 && status == 0;
}

void make_active(const ElemPtr& part) {
  C_parts_stactive(1, &part);
  C_parts_dsblmenu(0);
}

// --- Menu 5 -------------------------------------------------------------------

}  // namespace

extern "C" int32_t parts_active_entry(void) {
  ElemPtr view{0, 0};
  const bool detail = C_parts_getvdp(&view) == 1;
  PartsPassState pass{};
  C_parts_postproc(&view, &pass.parts_exist, &pass.own_parts_in_view, &pass.part_submode, &pass.part_mode);
  if (!pass.part_mode) {
    ElemPtr part = cell_part(view, detail);
    if (part.elem == 0) {
      ElemPtr header{};
      int32_t rc = C_parts_gtnxpart(PARTS_STEP_FIRST, kOwnPartsOnly, &view, &part, &header);
      // Code 28 goes on to the tests below, which choose the message for the part found. Other
      // failures end here and are all answered as 28, whatever the step returned.
      if (rc != 0 && rc != 28) {
        C_parts_dspmsg(msg7(27));
        return 28;
      }
    }
    // The class is tested before visibility, so a part that fails both tests gets message 39 and
    // result 17.
    if (C_parts_ckpaclas(&part) != PART_CLASS_OWN) {
      C_parts_dspmsg(msg7(39));
      return 17;
    }
    if (C_parts_chkshopa(&part) != 1) {
      C_parts_dspmsg(msg7(37));
      return 15;
    }
    make_active(part);
  }
  // Only a successful entry reaches this line; the refusals return earlier and leave their message
  // standing.
  DLM_msg_clrlin(2);
  return 0;
}

namespace {

// The display options of row 4 (nested parts) and row 5 (isolated part).
void display_option(int32_t row, int32_t item) {
  ElemPtr active = active_part();
  if (active.elem == 0 || (item != 1 && item != 2)) return;
  int32_t rc = 0;
  if (row == 4) {
    PARTSC2.nested_highlight_off = item == 1 ? 1 : 0;
    C_parts_chngmenu(kActiveMenu);
    rc = parts_nested_display(item, &active);
  } else {
    PARTSC2.isolated_display_off = item == 1 ? 1 : 0;
    // Item 1 of row 5 also sets the flag of row 4, while item 2 leaves the nested flag as it was.
    // The flags are set before C_parts_chngmenu and before the display call.
    if (item == 1) PARTSC2.nested_highlight_off = 1;
    C_parts_chngmenu(kActiveMenu);
    rc = parts_isolate_display(item, &active);
  }
  if (rc != 0) C_parts_dsperror(1);
}

int32_t active_menu_dispatch(PartsWalk* walk, int32_t* refusal, int32_t row, int32_t item) {
  if (row == 2 && item >= 1 && item <= 5) {
    // The item number is the walk state itself. last_state is stored only after a successful step,
    // because parts_tree_walk compares the new state with the previous one to notice a change of
    // direction.
    if (parts_tree_walk(walk, item) == 0) walk->last_state = item;
    DLM_menu_change(kActiveMenu, 2, 0);
    return 0;
  }
  if (row == 3 && item == 1) {
    ElemPtr part = active_part();
    int32_t rc = C_parts_mntree(1, 1, 1, 3, 1, refusal, &part);
    if (rc == 0) walk->not_shown = 0;
    // Refusals become 0 because C_parts_mntree has already reported them; only the end, 6, has to
    // leave the menu loop.
    return rc == 6 ? 6 : 0;
  }
  if (row == 4 || row == 5) display_option(row, item);
  return 0;
}

// --- Menu 2 -------------------------------------------------------------------

int32_t submenu_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item) {
  int32_t* refusal = loop->refusal;
  if (row == 24 && item == 1) {
    loop->exit_request = 1;
    return 0;
  }
  if (row != 1) return 0;
  int32_t rc = 0;
  switch (item) {
    case 1:
      rc = parts_define_menu(refusal);
      if (rc == 5) return 5;
      break;
    case 2: rc = parts_placement_menu(refusal); break;
    case 3: rc = parts_active_menu(refusal); break;
    // Items 4 and 5 return their result directly and so skip the reset of row 1 below.
    case 4: return parts_members_menu(refusal);
    case 5: return parts_place_menu(refusal);
    case 6: rc = parts_contour_menu(refusal); break;
    default: return 0;
  }
  if (rc == 5 || rc == 6) return rc;
  DLM_menu_change(kSubmenu, 1, 0);
  return 0;
}

// The submenu's rules for its chosen item: nothing while an exit is asked
// for; outside part mode item 3 only marks the row, and item 2 runs only
// when the row takes the mark.
int32_t submenu_query(PartsMenuLoop* loop, int32_t item) {
  int32_t answer = item;
  if (loop->exit_request) {
    answer = 0;
  } else if (!loop->pass.part_mode && loop->last == 0) {
    if (item == 3) {
      DLM_menu_weakchg(kSubmenu, 1, 0);
      answer = 0;
    } else if (item == 2 && DLM_menu_weakchg(kSubmenu, 1, 2) != 0) {
      DLM_menu_change(kSubmenu, 1, 0);
      answer = 0;
    }
  }
  C_parts_dsblmenu(kSubmenu);
  return answer;
}

// --- Menu bar -----------------------------------------------------------------

PartsMenuBarChoice g_mbar{};

// A zero number is stored as no dialog instead of being turned into a message id, so mbar_apply
// can tell a silent error from one to show.
void mbar_error(int32_t error, uint32_t dialog_number) {
  g_mbar.error = error;
  g_mbar.dialog = dialog_number ? dialog7(dialog_number) : 0;
}

// The part a walk state reaches from the start (the active part in part
// mode, else the view's current part); the error recorded otherwise.
void mbar_walk(const ElemPtr& view, bool detail, bool part_mode) {
  const int32_t state = g_mbar.choice;
  const ElemPtr start = part_mode ? active_part() : cell_part(view, detail);
  ElemPtr found{0, 0}, found_header{0, 0};
  int32_t rc = 0;
  // With a start part the step runs from its header in the chosen state. Without one, the search
  // takes the first own part of the view, whatever state was chosen.
  if (start.elem != 0) {
    const ElemPtr header = header_of(start);
    rc = C_parts_gtnxpart(state, kOwnPartsOnly, &header, &found, &found_header);
  } else {
    rc = C_parts_gtnxpart(PARTS_STEP_FIRST, kOwnPartsOnly, &view, &found, &found_header);
  }
  // Nothing lies in that direction. In part mode this is an error, dialog 2005 for states 1 and 2
  // and 2006 for 3 to 5; outside part mode the start part itself becomes the choice.
  if (rc == 10) {
    if (part_mode) mbar_error(10, state <= 2 ? 2005 : 2006);
    else g_mbar.part = start;
    return;
  }
  // Code 28 is a failure only if the part found is not shown; otherwise it passes the next test
  // too and the part is taken.
  if (rc == 28 && C_parts_chkshopa(&found) != 1) {
    if (part_mode) {
      // Indexed by walk state, so the choice must be 1 to 5 here. State 2 gives dialog 2007;
      // states 4 and 5 give 0, which records error 28 without a dialog, and mbar_apply then
      // changes nothing.
      constexpr uint32_t kHidden[] = {0, 2010, 2007, 2008, 0, 0};
      mbar_error(28, kHidden[state]);
    } else if (start.elem == 0) {
      mbar_error(28, 2010);
    } else {
      g_mbar.part = start;
    }
    return;
  }
  if (rc != 0 && rc != 28) {
    mbar_error(rc, 3001);
    return;
  }
  g_mbar.part = found;
}

// Runs as the function-key callback, after C_parts_mbchoose has ended its own message and text
// blocks, so it sets the blocks it needs and ends them in reverse order.
int32_t mbar_apply(void*) {
  DLM_menu_setblock(kActiveMenuBlock);
  DLM_msg_setblock(kPartsMessageBlock);
  DLM_text_setblock(kPartsTextBlock);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  if (g_mbar.error == 212) {
    C_parts_dsperror(1);
  } else if (g_mbar.error == 3001) {
  } else if (g_mbar.error != 0) {
    if (g_mbar.dialog != 0) C_parts_dspdlg(g_mbar.dialog);
  } else if (g_mbar.choice == kChoiceTree || (g_mbar.choice >= 1 && g_mbar.choice <= 5)) {
    // Only the element comes from the record; the model is the instance active now. The part is
    // tested again at this point, and the first failing test picks the dialog.
    ElemPtr part{MD.active_instance, g_mbar.part.elem};
    if (C_parts_ckpaclas(&part) != PART_CLASS_OWN) C_parts_dspdlg(dialog7(2012));
    else if (C_parts_chkshopa(&part) != 1) C_parts_dspdlg(dialog7(2010));
    else if (C_mgqry_gethlw(&part) != 0) C_parts_dspdlg(dialog7(2011));
    else C_parts_stactive(1, &part);
  } else if (g_mbar.choice == kChoiceLeave) {
    if (C_parts_ckpartmd(2, MD.active_instance) != 0) C_parts_exitpmod();
  }
  C_parts_dsblmenu(0);
  DLM_text_endblock(kPartsTextBlock);
  DLM_msg_endblock(kPartsMessageBlock);
  DLM_menu_endblock(kActiveMenuBlock);
  return 0;
}

}  // namespace

extern "C" {

int32_t parts_tree_walk(PartsWalk* walk, int32_t state) {
  // States 1 to 3 change the level and start a new cycle, so the mark is dropped. Sideways steps
  // keep it, because the full-cycle message must cover the whole round.
  if (state >= 1 && state <= 3) walk->not_shown = 0;
  ElemPtr start = active_part();
  const ElemPtr header = header_of(start);
  ElemPtr found{0, 0}, found_header{0, 0};
  int32_t rc = C_parts_gtnxpart(state, kOwnPartsOnly, &header, &found, &found_header);
  if (rc == 10) {
    if (state <= 2) C_parts_dspmsg(msg7(40));
    else if (state == 3) C_parts_dspmsg(msg7(44));
    return 10;
  }
  if (rc == 28) {
    // Code 28 with a part that passes the visibility check still counts as reached; it only
    // switches the later full-cycle message from 42 to 43.
    if (C_parts_chkshopa(&found) == 1) {
      walk->not_shown = 1;
    } else {
      // Indexed by state: 1 to 3 give messages 37, 41 and 45, while 4 and 5 stay silent. Returning
      // here leaves the active part unchanged.
      constexpr uint32_t kHidden[] = {0, 37, 41, 45, 0, 0};
      if (kHidden[state] != 0) C_parts_dspmsg(msg7(kHidden[state]));
      return 28;
    }
  } else if (rc != 0) {
    return rc;
  }
  make_active(found);
  // The old part may be gone once another is active, so it is checked only after the switch.
  // Whichever reference pointed to it, anchor or start, is replaced by the part found. That makes
  // the part reached equal to a reference without a round having been made, and moved keeps the
  // comparisons below from reporting one.
  if (!exists(start)) {
    if (walk->anchor == start) walk->anchor = found;
    else start = found;
    walk->moved = 1;
  }
  const ElemPtr now = active_part();
  if (state <= 3) {
    walk->anchor = now;
    return 0;
  }
  const MsgId full_cycle = msg7(walk->not_shown ? 43 : 42);
  // The step came back to where it began, so there is no other part to reach beside this one.
  if (now == start && !walk->moved) {
    C_parts_dspmsg(full_cycle);
  } else if (now == walk->anchor && !walk->moved) {
    if (state == walk->last_state) C_parts_dspmsg(full_cycle);
    else walk->anchor = start;
  } else {
    walk->moved = 0;
  }
  return 0;
}

int32_t parts_submenu(int32_t* refusal) {
  DLM_msg_clrlin(2);
  const PartsMenuShape shape{kSubmenu, 1, 1, submenu_dispatch, submenu_query};
  return parts_menu_loop(&shape, refusal);
}

int32_t parts_active_menu(int32_t* refusal) {
  PartsWalk walk{};
  if (int32_t rc = parts_active_entry(); rc != 0) return rc;
  // Read after the entry, which may itself have made another part active.
  walk.anchor = active_part();
  int32_t last = 0;
  for (;;) {
    DLM_menu_setid(kActiveMenu);
    ElemPtr active = active_part();
    C_parts_msgactid(21, &active);
    int32_t row = 0, item = 0, code = 0;
    const int32_t wait = parts_active_wait(last, parts_message_id(kPartsMessageBlock, 6), 21, refusal, &row, &item, &code);
    if (wait == 5 || wait == 6) return wait;
    // A pick that succeeds starts a new cycle at the picked part. As wait is still 1, the line
    // below skips the dispatch, and the pick's result goes into the next wait.
    if (wait == 1) {
      walk.anchor = active_part();
      last = parts_pick_part(code, refusal);
      if (last == 0) walk.anchor = active_part();
    }
    if (wait != 0) continue;
    int32_t rc = active_menu_dispatch(&walk, refusal, row, item);
    if (rc == 6) return 6;
    last = rc;
  }
}

int32_t C_parts_mntree(int32_t mode, int32_t kind, int32_t flag, int32_t row, int32_t item, int32_t* refusal,
                       ElemPtr* part) {
  // Any nonzero result puts this value back, so the caller's choice survives a refusal or a
  // cancel.
  const ElemPtr kept = *part;
  // The menu-bar item and the menu item are switched off here and on again at the end, so every
  // path must run through to the single return.
  DLM_mbar_atchange(kTreeItem, 1, 0);
  C_parts_graymenu(21, row, item);
  DLM_msg_clrlin(2);
  ElemPtr view{0, 0}, chosen{0, 0};
  C_parts_getvdp(&view);
  PartId id{};
  int32_t rc = C_parts_dsptree(kind, flag, 0, &view, &chosen, &id);
  MsgId message = 0;
  if (rc == 0) {
    // Outside mode 1 an element without a part class is no error: the result stays 0 and *part
    // keeps its old value.
    if (C_parts_ckpaclas(&chosen) == PART_CLASS_NONE) {
      if (mode == 1) {
        message = msg7(36);
        rc = 13;
      }
    } else if (mode == 1) {
      if (C_parts_ckpaclas(&chosen) != PART_CLASS_OWN) message = msg7(39), rc = 17;
      else if (C_parts_chkshopa(&chosen) != 1) message = msg7(37), rc = 15;
      else if (C_mgqry_gethlw(&chosen) != 0) message = msg7(38), rc = 16;
      else {
        *part = chosen;
        make_active(chosen);
      }
    } else {
      *part = chosen;
    }
  } else if (rc == 212) {
    C_parts_dsperror(1);
  } else if (rc != PARTS_DSP_CANCELLED && !(rc >= 4 && rc <= 6)) {
    message = rc == 2100   ? parts_message_id(25, 80)
              : rc == 2022 ? msg7(26)
              : rc == 205  ? parts_message_id(25, 506)
                           : msg7(30);
  }
  if (rc != 0) *part = kept;
  if (message != 0) parts_show_refusal(refusal, message);
  C_parts_graymenu(11, row, item);
  DLM_mbar_atchange(kTreeItem, 1, 1);
  return rc;
}

int32_t C_parts_mbchoose(int32_t item) {
  g_mbar = PartsMenuBarChoice{};
  g_mbar.item = item;
  // The rest of the function works in the active instance, so the previous one must be restored at
  // the single exit.
  const int32_t kept_instance = MD.current_instance;
  C_mltmi_micrnt(MD.active_instance);
  DLM_msg_setblock(kPartsMessageBlock);
  DLM_text_setblock(kPartsTextBlock);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  // Items 33 to 37 become walk states 1 to 5, so item 35 gives state 3, the first part inside.
  g_mbar.choice = item == 32                  ? kChoiceTree
                  : item >= 33 && item <= 37 ? item - 32
                  : item == 38               ? kChoiceLeave
                                             : kChoiceNone;
  int32_t step = 0;
  if (g_mbar.choice == kChoiceTree || (g_mbar.choice >= 1 && g_mbar.choice <= 5)) {
    ElemPtr view{0, 0};
    const bool detail = C_parts_getvdp(&view) == 1;
    const bool part_mode = C_parts_ckpartmd(1, MD.active_instance) != 0;
    if (C_sgldbl_qrymtype() != kActiveDrawingModel) {
      mbar_error(10, 2003);
    } else {
      step = C_parts_gtnestpa(4, 0, &view, 0);
      auto* head = static_cast<WorkNode*>(C_parts_gethead(0));
      // The first entry hangs on the head's forward link, and an element of 0 there also means an
      // empty list. The answer is kept before C_parts_clrarea runs, so the list is not read after
      // it.
      const bool none = step != 0 || !head || !head->forward || head->forward->element == 0;
      C_parts_clrarea(1);
      if (step == 212) mbar_error(212, 0);
      else if (none) mbar_error(28, 2002);
    }
    if (g_mbar.error == 0 && g_mbar.choice != kChoiceTree) mbar_walk(view, detail, part_mode);
    if (g_mbar.error == 0 && g_mbar.choice == kChoiceTree) {
      PartId id{};
      ElemPtr chosen{0, 0};
      step = C_parts_dsptree(1, 1, 1, &view, &chosen, &id);
      if (step == 0) g_mbar.part = chosen;
      else mbar_error(step, step == 2100 ? 2013 : step == 3003 ? 2009 : step == 2022 ? 2002 : 0);
    }
  }
  int32_t result = 0;
  // Code 6 is answered as 3 at once and nothing is queued. Other errors except 3001 are queued as
  // well, because mbar_apply is what shows their dialogs.
  if (step == 6) result = 3;
  else if (g_mbar.error != 3001) DLM_mbar_fkevent(&mbar_apply, nullptr);
  DLM_text_endblock(kPartsTextBlock);
  DLM_msg_endblock(kPartsMessageBlock);
  C_mltmi_micrnt(kept_instance);
  return result;
}

// Points to the live record, which the next C_parts_mbchoose clears and fills again.
const PartsMenuBarChoice* parts_mbar_choice(void) { return &g_mbar; }

}  // extern "C"
