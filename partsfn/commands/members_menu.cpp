// The members menu, the add/remove command and the end of sharing.
#include "partsfn/commands/members_menu.h"

#include <vector>

#include "common/param_data_services.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/menu_updates.h"
#include "partsfn/commands/part_moves.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_kinds.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_membership.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kMembersMenu = 6;
constexpr int32_t kCommandRow = 2;
constexpr int32_t kEditItem = 1, kMoveItem = 2, kEndSharingItem = 4;
constexpr int32_t kCurveType = 15;
constexpr int32_t kDetailType = 2001, kSymbolType = 2002;
constexpr int32_t kLastShownType = 3010;  // data elements above it are shown by utility state
constexpr int32_t kUtilityRemoved = 4;
constexpr int32_t kChangedList = 2;  // work buffer 2 marks the changed elements
constexpr int32_t kMaskChosen = 0x1000009, kMaskNothing = 0x1000001;
constexpr int32_t kError = 100, kNoMemory = 212, kNestedTooDeep = 11, kRefused = 12;

MsgId members_msg7(uint32_t number) { return parts_message_id(kPartsMessageBlock, number); }

ElemPtr members_active_part() {
  ElemPtr p{0, 0};
  C_parts_gtactpa(&p);
  return p;
}

bool members_part_mode() { return C_parts_gtpartsm() == 1; }

std::vector<ElemPtr> members_sub_group() { return parts_links::sub_group(); }
std::vector<ElemPtr> members_temp_group() { return parts_links::temp_group(); }

// The element and its split pieces into the sub-temporary group,
// brightened.
void members_choose(const ElemPtr& e) {
  parts_tmpgrp_addsplit(&e);
  ElemPtr piece{0, 0};
  if (C_meqry_splchk(&e, 1, &piece) != 0) {
    C_disp_bright(2, &e);
    return;
  }
  for (int32_t i = 1; C_meqry_splchk(&e, i, &piece) == 0; ++i) C_disp_bright(2, &piece);
}

void members_unbrighten_chosen() {
  for (const ElemPtr& e : members_sub_group()) C_disp_bright(1, &e);
}

// The part holding an element (0/0 when it lies in none).
ElemPtr members_part_of(const ElemPtr& e) {
  ElemPtr part{0, 0}, header{0, 0};
  if (C_parts_ckinpart(&e, &part, &header) != 0) return ElemPtr{0, 0};
  return part;
}

bool members_may_join(const ElemPtr& e) { return C_parts_ckelmptr(&e) != 0; }

// A part whose elements the command may take: an own part that is not
// shared.
bool members_part_may_change(const ElemPtr& part) {
  return C_parts_ckpaclas(&part) == PART_CLASS_OWN && C_parts_ckshared(&part) == 0;
}

// The nesting an element brings into a part: a detail's from its detail,
// a symbol's 1; 0 for any other element (it brings none).
int32_t members_nesting_brought(const ElemPtr& e) {
  const int32_t type = C_mgqry_getgt(&e), subtype = C_mgqry_getsgt(&e);
  if (type == kSymbolType) return subtype == 0 || subtype == 1 ? 1 : 0;
  if (type != kDetailType) return 0;
  int32_t word = 0, count = 0, depth = 0;
  if (C_mgqry_retrve_l(&e, 1, 11, &word) != 0 || word == 0) return 1;
  const ElemPtr detail{e.model, word};
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  C_mecrt_ststoelm(&view);
  if (C_meqry_dtpchk(3, 1, &detail, &count, nullptr, &depth) != 0) C_meqry_dtpchk(3, 0, &detail, &count, nullptr, &depth);
  C_mecrt_ststoelm(nullptr);
  return depth > 0 ? depth : 1;
}

// Erases the former elements the change replaced: elements first, then
// the data elements (set to utility state 4).
void members_erase_former(const std::vector<ElemPtr>& former) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const ElemPtr& e : former) {
      const int32_t type = C_mgqry_getgt(&e);
      if (type == 0 || (type <= kLastShownType) != (pass == 0) || C_mgqry_getworkb(kChangedList, &e) != 0) continue;
      int32_t status = 0;
      if (type <= kLastShownType) C_mgers_erasez(&e, &status);
      else C_meers_setutl(&e, kUtilityRemoved);
    }
  }
}

// The view as the storing element while a removal is shown or settled.
struct MembersRemovalStorer {
  explicit MembersRemovalStorer(bool on) : on_(on) {
    if (!on_) return;
    ElemPtr view{0, 0};
    C_parts_getvdp(&view);
    C_mecrt_ststoelm(&view);
  }
  ~MembersRemovalStorer() {
    if (on_) C_mecrt_ststoelm(nullptr);
  }
  bool on_;
};

// The state of one run of the add/remove command.
struct MembersEditState {
  bool preselected = false;
  bool chosen = false;
  bool executed = false;
  bool shown = false;      // the changed elements are shown, not the former ones
  bool remove_mode = false;
  bool removal = false;
  int32_t element_mode = 1;  // 0: copy mode, through the parametric copy
  bool saved = false;      // the drawing is kept as the scratch model
  bool in_part = false;
  ElemPtr from_part{0, 0};  // the part the first chosen element lies in
  ElemPtr recorded{0, 0};   // the part of the first parametric element
};

int32_t members_execute_elements(MembersEditState& s);

// Flips between the changed elements and the former ones.  A change in
// element mode moves the chosen elements themselves: it is taken back to
// the step mark and made again.  A copy keeps both, and the display flips.
int32_t members_show_change(MembersEditState& s, bool changed) {
  MembersRemovalStorer storer(s.removal);
  int32_t rc = 0;
  if (s.element_mode && s.executed) {
    if (changed) rc = members_execute_elements(s);
    else C_mgqry_update(0);
  } else {
    parts_list_show(changed ? 1 : 2);
    parts_tmpgrp_show(changed ? 2 : 1);
  }
  s.shown = changed && rc == 0;
  return rc;
}

void members_show_change_message(const MembersEditState& s, int32_t* refusal) {
  if (s.shown) parts_show_refusal(refusal, members_msg7(s.removal ? 341 : 340));
}

// The preselection: the temporary group's elements that may join a part,
// when its first one lies in an own part that is not shared or, outside
// every part, part mode is set.
void members_preselect(MembersEditState& s) {
  if (C_group_chktmp() == 0) return;
  const std::vector<ElemPtr> group = members_temp_group();
  const ElemPtr* first = nullptr;
  for (const ElemPtr& e : group)
    if (members_may_join(e)) {
      first = &e;
      break;
    }
  if (!first) return;
  const ElemPtr part = members_part_of(*first);
  if (part.elem != 0 ? !members_part_may_change(part) : !members_part_mode()) return;
  bool parametric = false;
  for (const ElemPtr& e : group) {
    if (!members_may_join(e)) continue;
    // An element marked for erasing is taken only for its parametric data.
    const bool param = C_mgqry_getpdb(&e) != 0;
    if (C_mgqry_getersb(&e) != 0 ? !param : C_mgrpl_elmsho(&e) != 1) continue;
    if (param && !parametric) {
      s.recorded = members_part_of(e);
      parametric = true;
    }
    members_choose(e);
  }
  s.preselected = !members_sub_group().empty();
  if (!s.preselected || !parametric) return;
  if (C_pdu_pdtmp_chk(1) == 0) {
    s.element_mode = 0;
    return;
  }
  for (const ElemPtr& e : members_sub_group()) {
    if (C_mgqry_getpdb(&e) == 0) continue;
    C_disp_bright(1, &e);
    C_group_sbdeltmp(&e);
  }
  s.preselected = !members_sub_group().empty();
}

// The change in element mode: the chosen elements join the active part or
// leave their part one by one, curves first; the moved elements are marked
// in work buffer 2 and the former ones stay in the sub-temporary group.
// 0, 11 when some were dropped for nesting too deep, 100 a failed move.
int32_t members_execute_elements(MembersEditState& s) {
  const bool mode = members_part_mode();
  const ElemPtr active = members_active_part();
  ElemPtr target{0, 0};
  if (mode) C_parts_gtactph(&target);
  else C_parts_getvdp(&target);
  C_mgrpl_clrworkb(kChangedList);
  int32_t result = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const ElemPtr& e : members_sub_group()) {
      if ((C_mgqry_getgt(&e) == kCurveType) != (pass == 0)) continue;
      if (C_mgqry_getersb(&e) != 0 || !members_may_join(e)) {
        C_group_sbdeltmp(&e);
        continue;
      }
      ElemPtr moved = e;
      int32_t rc = 0;
      if (mode && s.remove_mode) {
        rc = C_parts_rmelem(1, &active, &moved);
      } else if (mode) {
        if (int32_t depth = members_nesting_brought(e); depth > 0 && C_parts_cknestpa(&target, depth) != 0) {
          C_disp_bright(1, &e);
          C_group_sbdeltmp(&e);
          result = kNestedTooDeep;
          continue;
        }
        rc = C_parts_addelem(1, &active, &moved);
      } else {
        rc = C_parts_rmelem(1, &s.from_part, &moved);
      }
      if (rc != 0) {
        C_parts_wdwssr(PARTS_WDW_CLEAR | PARTS_WDW_REDRAW | 1);
        return kError;
      }
      C_mgrpl_setworkb(kChangedList, 1, &moved);
    }
  }
  return result;
}

// The change in copy mode: the temporary group's elements with their
// parametric data copied into the active part (adding in part mode) or
// the current view; the copies are marked in work buffer 2.
int32_t members_execute_copy(MembersEditState& s) {
  std::vector<ElemPtr> group = members_temp_group();
  for (const ElemPtr& e : group)
    if (!members_may_join(e)) C_group_deltmp(&e);
  C_group_sbclrtmp();
  parts_tmpgrp_expand();
  ElemPtr target{0, 0};
  if (members_part_mode() && !s.remove_mode) C_parts_gtactph(&target);
  else C_parts_getvdp(&target);
  const int32_t rc = C_pdu_pdcopy(&target);
  if (rc == -1) return kNoMemory;
  if (rc == -2) return kError;
  if (rc != 0) return rc;
  C_mgrpl_clrworkb(kChangedList);
  const int32_t mode = C_parts_gtmodelm();
  C_parts_stmodelm(1);
  for (const ElemPtr& e : members_sub_group()) {
    const ElemPtr copy{e.model, C_mgqry_getwork(&e)};
    if (copy.elem != 0) C_mgrpl_setworkb(kChangedList, 1, &copy);
  }
  C_parts_stmodelm(mode);
  return 0;
}

// Runs the change: 0 executed (also when some elements were dropped for
// nesting and others remain), or the code that ended it with its message
// shown; a failure leaves the model as it was.
int32_t members_execute(MembersEditState& s, int32_t* refusal) {
  const std::vector<ElemPtr> chosen = members_sub_group();
  for (const ElemPtr& e : chosen)
    if (members_may_join(e)) {
      s.from_part = members_part_of(e);
      s.in_part = s.from_part.elem != 0;
      s.remove_mode = s.in_part && s.from_part == members_active_part();
      break;
    }
  const int32_t instance = MD.active_instance;
  // The step mark: taking the change back takes back nothing before it.
  if (s.element_mode) C_mgqry_update(1);
  if (s.element_mode == 0) {
    if (C_mdlut_mdlsave(instance, kPartsScratchModel) != 0) return C_parts_dsperror(1);
    s.saved = true;
  }
  int32_t rc = s.element_mode ? members_execute_elements(s) : members_execute_copy(s);
  const bool some_left = !members_sub_group().empty();
  if (rc != 0 && !(rc == kNestedTooDeep && some_left)) {
    if (s.element_mode) C_mgqry_update(0);  // what moved before the failure goes back
    if (s.saved) {
      C_parts_dwgclose(C_mltmi_mifind(kPartsScratchModel));
      s.saved = false;
    }
    if (rc == kError) return C_parts_dsperror(2);
    if (rc == kNoMemory) return C_parts_dsperror(1);
    parts_show_refusal(refusal, members_msg7(rc == kNestedTooDeep ? 35 : 335));
    return kRefused;
  }
  if (rc == kNestedTooDeep) parts_show_refusal(refusal, members_msg7(35));
  s.executed = true;
  s.removal = s.remove_mode || !members_part_mode();
  if (s.element_mode) {
    C_group_inttmp();
  } else {
    parts_list_show(1);
    parts_tmpgrp_show(2);
  }
  s.shown = true;
  return 0;
}

// Makes the change final when it is shown and takes it back otherwise;
// the sub-temporary group is emptied.
void members_settle(MembersEditState& s) {
  const std::vector<ElemPtr> former = members_sub_group();
  bool committed = false;
  {
    MembersRemovalStorer storer(s.executed && s.removal);
    members_unbrighten_chosen();
    if (s.executed && s.shown) {
      if (s.saved) C_pdu_pdfree();
      C_mgqry_update(1);
      members_erase_former(former);
      C_mgqry_update(1);
      committed = s.saved;
    } else if (s.executed && s.saved) {
      const int32_t instance = MD.active_instance;
      C_mdlut_mdlrstr(instance, kPartsScratchModel);
      C_mltmi_miactv(instance);
      C_parts_wdwssr(PARTS_WDW_CLEAR | PARTS_WDW_REDRAW | 1);
    } else if (s.executed) {
      C_mgqry_update(0);
      parts_tmpgrp_show(1);
    }
    if (s.saved) C_parts_dwgclose(C_mltmi_mifind(kPartsScratchModel));
  }
  C_group_sbclrtmp();
  C_mgrpl_clrworkb(kChangedList);
  if (committed) {
    const ElemPtr active = members_active_part();
    if (active.elem != 0) C_parts_chparmpa(&active);
    if (s.recorded.elem != 0 && s.recorded != active) C_parts_chparmpa(&s.recorded);
  }
  s = MembersEditState{};
}

// One pick (attention 1): the element joins the choice, or a refusal.
void members_pick_element(MembersEditState& s, int32_t* refusal) {
  ElemPtr e{0, 0}, member{0, 0};
  int32_t type[2] = {0, 0}, member_type[2] = {0, 0};
  double at[2] = {0.0, 0.0};
  DLM_attn_select(&e, type, &member, member_type, at);
  DLM_msg_detect();
  if (e.elem == 0) return;
  const ElemPtr part = members_part_of(e);
  if (part.elem != 0) {
    if (C_parts_ckpaclas(&part) != PART_CLASS_REFERENCE) C_parts_msgid3(21, &part);
    if (!members_part_may_change(part)) {
      parts_show_refusal(refusal, members_msg7(314));
      return;
    }
  }
  if (C_parts_ckelmtyp(C_mgqry_getgt(&e)) == 0) return;
  const ElemPtr active = members_active_part();
  if (part.elem != 0 && part == active && members_part_mode()) s.remove_mode = true;
  if (part.elem == 0 && !members_part_mode()) {
    parts_show_refusal(refusal, members_msg7(34));
    return;
  }
  if (C_mgqry_getersb(&e) != 0) {
    parts_show_refusal(refusal, members_msg7(314));
    return;
  }
  members_choose(e);
  s.chosen = true;
  s.removal = s.remove_mode || !members_part_mode();
}

void members_enable_end_sharing(PartsMenuLoop*) {
  const ElemPtr active = members_active_part();
  const bool shared = members_part_mode() && active.elem != 0 && C_parts_ckshared(&active) != 0;
  DLM_menu_enabled(shared ? 1 : 0, kMembersMenu, kCommandRow, kEndSharingItem);
}

int32_t members_dispatch(PartsMenuLoop* loop, int32_t row, int32_t item) {
  if (row != kCommandRow) return 0;
  int32_t rc = 0;
  switch (item) {
    case kEditItem: rc = parts_edit_members(row, item, loop->refusal); break;
    case kMoveItem: rc = parts_move_parts(row, item, loop->refusal); break;
    case kEndSharingItem: rc = parts_end_sharing(row, item, loop->refusal); break;
    default: return 0;
  }
  if (rc == 5 || rc == 6) return rc;
  DLM_menu_change(kMembersMenu, kCommandRow, 0);
  return 0;
}

}  // namespace

extern "C" {

int32_t parts_nesting_brought(const ElemPtr* element) { return members_nesting_brought(*element); }

int32_t parts_header_set_members(const ElemPtr* header) {
  ElemPtr set{0, 0};
  if (header->elem == 0 || C_mgqry_getpar(header, 1, 0, &set) < 1 || set.elem == 0) return 1;
  int32_t is_set = 0, members = 0, parents = 0;
  if (C_meqry_qryset(&set, &is_set, &members, &parents) != 0 || !is_set) return 1;
  return members;
}

int32_t parts_members_menu(int32_t* refusal) {
  PartsMenuShape shape{kMembersMenu, kCommandRow, 0, members_dispatch};
  shape.pass_rule = members_enable_end_sharing;
  return parts_menu_loop(&shape, refusal);
}

int32_t parts_edit_members(int32_t row, int32_t item, int32_t* refusal) {
  C_mltmi_micrnt(MD.active_instance);
  C_group_sbclrtmp();
  MembersEditState s;
  members_preselect(s);
  DLM_msg_clrlin(2);
  ElemPtr active{0, 0};
  const auto ask = [&] {
    active = members_active_part();
    C_parts_msgactid(21, &active);
    const bool any = s.preselected || s.chosen || s.executed;
    const uint32_t prompt = s.executed && s.shown ? 48 : s.preselected ? 49 : any ? 47 : 46;
    return parts_steps::Wait{members_msg7(prompt), any ? kMaskChosen : kMaskNothing};
  };
  const int32_t result = parts_steps::prompt_step_asking(refusal, {row, item, 0}, ask, [&](int32_t code) {
    if (code == DLM_ATTN_PICK) {
      if (s.chosen || s.preselected || s.executed) members_settle(s);
      C_parts_msgid3(11, &active);
      members_pick_element(s, refusal);
    } else if (code != DLM_ATTN_REPLY) {
      return parts_steps::kPass;
    } else if (s.executed) {
      if (members_show_change(s, !s.shown) != 0) {
        C_mgqry_update(0);
        s.executed = false;
        return C_parts_dsperror(2);
      }
      members_show_change_message(s, refusal);
    } else if (!members_sub_group().empty()) {
      const int32_t rc = members_execute(s, refusal);
      if (rc != kRefused && rc != 0) return rc;
      if (rc == 0) members_show_change_message(s, refusal);
    }
    return parts_steps::kAgain;
  });
  members_settle(s);
  const ElemPtr none{0, 0};
  C_parts_msgid3(11, &none);
  return result;
}

int32_t parts_end_sharing(int32_t row, int32_t item, int32_t* refusal) {
  if (!members_part_mode()) {
    DLM_menu_change(-1, row, 0);
    parts_show_refusal(refusal, members_msg7(312));
    return 25;
  }
  bool marked = false;
  int32_t result = 0;
  for (bool done = false; !done;) {
    const ElemPtr active = members_active_part();
    ElemPtr header{0, 0};
    C_parts_gtactph(&header);
    const bool shared = parts_header_set_members(&header) > 1;
    bool owner_shared = false, use_marked = false;
    if (shared) {
      ElemPtr owner{0, 0};
      C_mgqry_getvwptr(&active, &owner);
      if (C_mgqry_getgt(&owner) == PARTS_TYPE_HEADER) owner_shared = parts_header_set_members(&owner) > 1;
      if (!owner_shared) {
        ElemPtr set{0, 0};
        C_mgqry_getpar(&header, 1, 0, &set);
        int32_t members = 0;
        C_meqry_qryset(&set, nullptr, &members, nullptr);
        for (int32_t i = 0; i < members && !use_marked; ++i) {
          ElemPtr h{0, 0}, use{0, 0};
          if (C_meqry_getmem(&set, 1, i, &h) != 1 || C_meqry_getpaptr(&h, &use) != 0) continue;
          use_marked = C_mgqry_gethlw(&use) != 0;
        }
      }
    }
    if (!marked) {
      const uint32_t why = !shared ? 312 : owner_shared ? 313 : use_marked ? 309 : 0;
      if (why != 0) {
        DLM_menu_change(-1, row, 0);
        parts_show_refusal(refusal, members_msg7(why));
        return 25;
      }
    }
    const int32_t code = parts_step_attention(members_msg7(marked ? 73 : 74), 0x8, refusal);
    switch (code) {
      case DLM_ATTN_REPLY:
        marked = !marked;
        if (marked) parts_show_refusal(refusal, members_msg7(303));
        break;
      case DLM_ATTN_END: result = 6, done = true; break;
      case DLM_ATTN_MENU:
        if (parts_step_menu_pick(row, item, 0) != 0) result = 5, done = true;
        break;
      default: break;
    }
  }
  if (marked) {
    const ElemPtr active = members_active_part();
    C_parts_rmshared(&active);
    C_mgqry_update(1);
  }
  return result;
}

}  // extern "C"
