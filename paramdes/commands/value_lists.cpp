// Items 2 and 3 of the parameter menu: value lists (a parameter's name
// text with texts of alternative values) and value groups (a name text
// with one value text of each of several lists), made, extended and
// deleted by picks.  Every text added gets the parametric and
// erase-protect marks; a value a group uses is not deleted from its list.
#include <cstring>
#include <string>

#include "common/param_command_services.h"
#include "common/param_data_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/param_popup.h"
#include "paramdes/commands/parameter_definitions.h"
#include "paramdes/commands/value_modification.h"
#include "paramdes/commands/value_restore.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

extern "C" {

// Runs the pick loops that build and take apart two kinds of parameter set: lists of alternative
// values and groups of values drawn from such lists. Both menu items share one loop, which hands a
// pick to a create or delete routine according to the mode of row 2. That routine reads further
// attentions itself until it is finished, then returns an attention the menu loop must still
// serve, or 0. The pop-up's state and window are shared through pointers all the way down. A list
// also has an entry in the parameter table that must be kept in step with its set; a group has
// only its set.
int32_t fkpd_vlist_create(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vlist_delete(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vgroup_create(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vgroup_delete(int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vlist_begin(const ElemPtr* name_text, const char* name, double value, ElemPtr* list);
int32_t fkpd_vlist_makeset(const ElemPtr* name_text, ElemPtr* set);
int32_t fkpd_vgroup_makeset(const ElemPtr* name_text, ElemPtr* set);
int32_t fkpd_vlist_event(int32_t attn, int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vgroup_event(int32_t attn, int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vlist_delevent(int32_t attn, int32_t* popup_state, int32_t* popup_window);
int32_t fkpd_vgroup_delevent(int32_t attn, int32_t* popup_state, int32_t* popup_window);

}  // extern "C"

namespace {

// The first type word that a pick must report to be taken as a text.
constexpr int32_t kVlText = 1000;
constexpr int32_t kVlMaskPick = 0x41;
constexpr int32_t kVlWindow = 0x40;
constexpr char kVlBlankName[] = "                    ";

// What C_pdu_qrypls makes of a text of a parameter set.
constexpr int32_t kVlDefinitionText = 2;
constexpr int32_t kVlListValue = 3;
constexpr int32_t kVlGroupName = 4;
constexpr int32_t kVlListName = 5;

// State 1 is open and 0 closed; 2 means closed for a while by a command, and vl_items opens the
// window again.
bool vl_open(const int32_t* popup_state) { return *popup_state == 1; }

// Row 3 opens the pop-up, so it is offered only while the pop-up is not open.
void vl_popup_row(int32_t popup_state) { DLM_menu_enabled(popup_state == 1 ? 0 : 1, kFkpdParamMenu, 3, -2); }

// The pop-up's events while a list or group is worked on: close, or a
// picked line drawn normally again.
void vl_popup_event(int32_t* popup_state, int32_t* popup_window) {
  int32_t kind = 0, line = 0;
  if (!fkpd::popup_event(&kind, &line)) return;
  if (kind == 4) {
    DLM_pop_CloseWindow(kFkpdPopupWindow);
    *popup_window = 0;
    *popup_state = 0;
    vl_popup_row(0);
  } else if (kind == 7 && line - 1 >= 0 && line - 1 < fkpd::param_named()) {
    C_fkpd_prmpop_brt(0, line - 1);
  }
}

// As the loops here use it, the count is one more than the index of the last value: member 1 is
// the name text and the values are members 2 to count - 1, so a list of three values counts 5.
int32_t vl_members(const ElemPtr& set) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&set, &is_set, &members, &parents);
  return members;
}

ElemPtr vl_member(const ElemPtr& set, int32_t index) {
  ElemPtr m{0, 0};
  C_meqry_getmem(&set, 1, index, &m);
  return m;
}

// The value list that holds a text, 0/0 for none.
ElemPtr vl_list_of(const ElemPtr& text) {
  ElemPtr list{0, 0};
  C_pdu_tstpcs(&text, ELEM_PARAM_SET, kFkpdValueListKind, &list);
  return list;
}

// A text that some value group holds as a value.
bool vl_in_group(const ElemPtr& text) {
  // A group's name text is a member too, so a parent group counts only when the text is not its
  // member 1.
  for (const ElemPtr& p : pdu::all_parents(text))
    if (C_mgqry_getgt(&p) == ELEM_PARAM_SET && C_mgqry_getsgt(&p) == kFkpdValueGroupKind && vl_member(p, 1) != text)
      return true;
  return false;
}

// Deletes and commits the set alone. For a list the caller must also take back the parameter's
// table entry, or the name would stay marked as defined by a list.
void vl_delete_set(const ElemPtr& set) {
  C_pdu_csetdel(&set);
  C_meers_setdel(&set);
  C_meers_delsdt(&set, 5, 0);
  C_meers_delset(&set);
  C_mgqry_update(1);
}

// A text added to a list or group: member, marks, commit; false when the
// member could not be added.
bool vl_add(const ElemPtr& set, const ElemPtr& text) {
  if (C_merpl_addmem(&set, 1, &text) != 0) {
    // Drops the failed change, so the set keeps the members committed before.
    C_mgqry_update(0);
    return false;
  }
  // The marks are set before the commit, so that the new member and its marks are committed
  // together.
  C_mgrpl_setpdb(1, &text);
  C_merpl_setersb(1, &text);
  C_mgqry_update(1);
  return true;
}

// The value may be used only when this returns true; a text that cannot be read or evaluated gives
// false.
bool vl_text_value(const ElemPtr& text, double* value) {
  std::string chars;
  return fkpd::text_chars(text, &chars, nullptr) &&
         C_fkpd_asignval(chars.data(), static_cast<int32_t>(chars.size()), value) == 0;
}

// Returns 0 with a committed set whose member 1 is the name text, or 1 with *set at 0/0.
int32_t vl_makeset(int32_t kind, const ElemPtr* name_text, ElemPtr* set) {
  int32_t status = 0;
  *set = ElemPtr{0, 0};
  // The chain stops at the first call that fails, and C_mgqry_update(0) then drops what the
  // earlier ones did, so no half-made set remains.
  if (C_mecrt_makset(ELEM_PARAM_SET, kind, 2, nullptr, set, &status) != 0 ||
      C_merpl_putnam(set, kVlBlankName, &status) != 0 || C_merpl_addmem(set, 1, name_text) != 0) {
    C_mgqry_update(0);
    *set = ElemPtr{0, 0};
    return 1;
  }
  pdu_cset_setpdb(set);
  C_mgqry_update(1);
  return 0;
}

// Returns the first type word for comparison with kVlText. The delete routines ignore it, because
// their set membership test already refuses unsuitable picks.
int32_t vl_picked(ElemPtr* text) {
  int32_t type[2] = {};
  DLM_attn_select(text, type, nullptr, nullptr, nullptr);
  return type[0];
}

// Items 2 and 3: the mode of row 2 runs `create` or `remove` on each pick.
int32_t vl_items(bool lists, int32_t* popup_state, int32_t* popup_window) {
  DLM_menu_enabled(1, kFkpdParamMenu, 2, -2);
  DLM_menu_enabled(0, kFkpdParamMenu, 4, -2);
  // Anything but 2 on row 2 counts as creating, also when no item is chosen there yet.
  int32_t mode = DLM_menu_query(2) == 2 ? 2 : 1;
  // Opens the window a command had closed; if no window comes back, the state falls to 0 and row 3
  // is offered again.
  if (*popup_state == 2) {
    C_fkpd_prmpop_open(popup_window);
    *popup_state = *popup_window != 0 ? 1 : 0;
  }
  vl_popup_row(*popup_state);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  int32_t pending = 0;
  for (;;) {
    // An attention handed back by a routine is served without prompting or waiting. It is cleared
    // at once, or the same one would be served again and again.
    int32_t attn = pending;
    pending = 0;
    if (attn == 0) {
      DLM_msg_pcmsg(lists ? (mode == 1 ? 8 : 24) : 9);
      if (fkpd::param_named() < 1) DLM_msg_pcmsg(51);
      DLM_attn_attn(kVlMaskPick, &attn);
    }
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    switch (attn) {
      case 1:
        // The routines start as if attention 1 had just arrived and fetch the pick themselves, so
        // it must not be read here.
        if (lists) pending = mode == 1 ? fkpd_vlist_create(popup_state, popup_window)
                                       : fkpd_vlist_delete(popup_state, popup_window);
        else pending = mode == 1 ? fkpd_vgroup_create(popup_state, popup_window)
                                 : fkpd_vgroup_delete(popup_state, popup_window);
        // fkpd_vlist_create returns 4 when the reply key ends it; that is a normal end, so the
        // loop waits for a fresh attention.
        if (pending == 4) pending = 0;
        break;
      case kFkpdAttnMenu: {
        int32_t row = 0, item = 0;
        DLM_attn_mnuslt(&row, &item);
        // Row 1 or -1 leaves this item, and the menu attention is passed up for the caller to
        // serve.
        if (row == -1 || row == 1) return kFkpdAttnMenu;
        if (row == 2) {
          // The new mode takes effect with the next pick; a list or group in progress has already
          // ended when its routine returned the menu attention.
          mode = item == 2 ? 2 : 1;
        } else if (row == 3 && !vl_open(popup_state)) {
          C_fkpd_prmpop_open(popup_window);
          *popup_state = 1;
          vl_popup_row(1);
        }
        break;
      }
      case kFkpdAttnEnd: return kFkpdAttnEnd;
      case DLM_ATTN_WINDOW: vl_popup_event(popup_state, popup_window); break;
      default: break;
    }
  }
}

}  // namespace

extern "C" {

int32_t fkpd_vlist_menu(int32_t* popup_state, int32_t* popup_window) {
  return vl_items(true, popup_state, popup_window);
}

int32_t fkpd_vgroup_menu(int32_t* popup_state, int32_t* popup_window) {
  return vl_items(false, popup_state, popup_window);
}

int32_t fkpd_vlist_event(int32_t attn, int32_t* popup_state, int32_t* popup_window) {
  // Passing 4 back is what ends a creation. The result 0 tells the caller to go on waiting.
  if (attn == 4 || attn == kFkpdAttnMenu || attn == kFkpdAttnEnd) return attn;
  if (attn == DLM_ATTN_WINDOW) vl_popup_event(popup_state, popup_window);
  return 0;
}

int32_t fkpd_vgroup_event(int32_t attn, int32_t* popup_state, int32_t* popup_window) {
  return fkpd_vlist_event(attn, popup_state, popup_window);
}

int32_t fkpd_vlist_delevent(int32_t attn, int32_t* popup_state, int32_t* popup_window) {
  // Unlike in a creation, 4 is not passed back, since the delete loops use it themselves as the
  // confirmation.
  if (attn == kFkpdAttnMenu || attn == kFkpdAttnEnd) return attn;
  if (attn == DLM_ATTN_WINDOW) vl_popup_event(popup_state, popup_window);
  return 0;
}

int32_t fkpd_vgroup_delevent(int32_t attn, int32_t* popup_state, int32_t* popup_window) {
  return fkpd_vlist_delevent(attn, popup_state, popup_window);
}

int32_t fkpd_vlist_makeset(const ElemPtr* name_text, ElemPtr* set) {
  return vl_makeset(kFkpdValueListKind, name_text, set);
}

int32_t fkpd_vgroup_makeset(const ElemPtr* name_text, ElemPtr* set) {
  return vl_makeset(kFkpdValueGroupKind, name_text, set);
}

// Enters the parameter and makes its list set. Returns 1 when either fails; otherwise the result
// of C_pdu_prmadd, 0 for a name entered here and another value for one already in the table, which
// the caller needs to undo the step correctly.
int32_t fkpd_vlist_begin(const ElemPtr* name_text, const char* name, double value, ElemPtr* list) {
  int32_t added = C_pdu_prmadd(name, value);
  if (added == 1) return 1;
  // Marks the entry as defined by a list; fkpd_vlist_create refuses a name whose first field is 1
  // or 2 unless its own list is being extended.
  fkpd::param_defined(name, 2);
  if (fkpd_vlist_makeset(name_text, list) != 0) {
    // An entry made above is removed again, while an earlier one only loses its list mark.
    if (added == 0) pdu_prmdel(name);
    else fkpd::param_defined(name, 0);
    return 1;
  }
  return added;
}

// The first accepted pick is the name text and later picks are its values. A new list and its
// table entry are made only when the first value is accepted, so stopping after the name leaves
// nothing behind. Picking the name of an existing list extends that list.
int32_t fkpd_vlist_create(int32_t* popup_state, int32_t* popup_window) {
  ElemPtr name_text{0, 0}, list{0, 0};
  char name[kPduParamNameChars + 1] = {};
  // begun is -1 while there is nothing to undo; between making a new list and adding its first
  // value it holds the result of fkpd_vlist_begin.
  int32_t attn = 1, result = 0, mask = 1, begun = -1;
  bool failed_add = false;
  for (;;) {
    if (attn != 1) {
      result = fkpd_vlist_event(attn, popup_state, popup_window);
      if (result != 0) break;
      DLM_attn_attn(mask | kVlWindow, &attn);
      continue;
    }
    ElemPtr picked{}, owner{};
    bool first = elem_is_null(name_text);
    if (vl_picked(&picked) != kVlText) {
      DLM_msg_pcmsg(95);
      // A wrong first pick ends the routine with 0 and the menu loop prompts again; a wrong later
      // pick keeps the list and only waits for another.
      if (first) break;
      DLM_attn_attn(mask | kVlWindow, &attn);
      continue;
    }
    int32_t kind = C_pdu_qrypls(&picked, &owner);
    if (first) {
      // A text that already serves as a definition, a list value or a group name cannot name a
      // list as well.
      if (kind == kVlDefinitionText || kind == kVlListValue || kind == kVlGroupName) {
        DLM_msg_pcmsg(kind == kVlDefinitionText ? 63 : kind == kVlListValue ? 62 : 61);
        DLM_msg_pcmsg(kFkpdMsgNameExists);
        break;
      }
      double unused = 0.0;
      std::string chars;
      if (!fkpd::text_chars(picked, &chars, nullptr) ||
          C_fkpd_asignprm(chars.data(), static_cast<int32_t>(chars.size()), name, &unused) != 2) {
        DLM_msg_pcmsg(79);
        break;
      }
      if (kind == kVlListName) {
        list = owner;  // an existing list is extended
      } else {
        char held[kPduParamNameChars + 1];
        double value = 0.0;
        int32_t fields[4] = {};
        // The name may be in the table already, as long as no definition or list is tied to it;
        // first fields 1 and 2 mark those two cases.
        int32_t index = C_pdu_prmfind(name);
        if (index >= 0 && fkpd::param_entry(index, held, &value, fields) && (fields[0] == 1 || fields[0] == 2)) {
          DLM_msg_pcmsg(kFkpdMsgNameExists);
          break;
        }
      }
      DLM_msg_pcmsg(6);
      name_text = picked;
      C_disp_bright(2, &name_text);
    } else {
      double value = 0.0;
      if (picked == name_text) {
        DLM_msg_pcmsg(78);
      } else if (kind == kVlDefinitionText || kind == kVlListValue || kind == kVlListName || kind == kVlGroupName) {
        DLM_msg_pcmsg(kind == kVlDefinitionText ? 63 : kind == kVlGroupName ? 61 : 62);
        DLM_msg_pcmsg(kFkpdMsgNameExists);
      } else if (!vl_text_value(picked, &value)) {
        DLM_msg_pcmsg(78);
      } else {
        // True only for the first value of a new list. An extended list skips this and leaves
        // begun at -1, so a failure below cannot delete it.
        if (elem_is_null(list)) {
          begun = fkpd_vlist_begin(&name_text, name, value, &list);
          if (begun == 1) {
            list = ElemPtr{0, 0};
            DLM_msg_pcmsg(kFkpdMsgStoreFailed);
            break;
          }
        }
        if (!vl_add(list, picked)) {
          DLM_msg_pcmsg(kFkpdMsgStoreFailed);
          failed_add = true;
          break;
        }
        begun = -1;  // the list holds a value now
        C_disp_bright(2, &picked);
        if (vl_open(popup_state)) C_fkpd_prmpop_draw();
        fkpd::show_param(name, value);
        DLM_msg_pcmsg(59);
        DLM_msg_pcmsg(29);
        mask = 9;
      }
    }
    DLM_attn_attn(mask | kVlWindow, &attn);
  }
  // With a list the whole set goes back to normal brightness; without one only the name text was
  // brightened.
  if (!elem_is_null(list)) C_pdu_brtset(1, &list);
  else if (!elem_is_null(name_text)) C_disp_bright(1, &name_text);
  // A list made in this run that could not take its first value goes again.
  if (failed_add && begun >= 0) {
    C_pdu_brtset(1, &list);
    vl_delete_set(list);
    // 0 means that this run entered the name, so the entry goes too; an entry that was there
    // before stays without its list mark.
    if (begun == 0) pdu_prmdel(name);
    else fkpd::param_defined(name, 0);
    if (vl_open(popup_state)) C_fkpd_prmpop_draw();
  }
  return result;
}

// A pick only chooses and attention 4 deletes. Picking the name text chooses the whole list,
// picking a value just that value, and a further pick moves the choice. Each return after a choice
// first undoes the highlighting through unshow.
int32_t fkpd_vlist_delete(int32_t* popup_state, int32_t* popup_window) {
  ElemPtr list{0, 0}, value{0, 0}, name_text{0, 0};
  char name[kPduParamNameChars + 1] = {};
  bool whole = false;
  int32_t attn = 1, mask = 1;
  auto unshow = [&] {
    if (elem_is_null(list)) return;
    if (whole) {
      C_pdu_brtset(1, &list);
    } else {
      C_disp_bright(1, &value);
      C_disp_bright(1, &name_text);
    }
  };
  for (;;) {
    if (attn == 1) {
      ElemPtr picked{}, owner{};
      vl_picked(&picked);
      if (C_pdu_tstpcs(&picked, ELEM_PARAM_SET, kFkpdValueListKind, &owner) != 1) {
        DLM_msg_pcmsg(95);
        unshow();
        return 0;
      }
      // Must run before list, value and whole are overwritten, as unshow reads them to know what
      // was brightened.
      unshow();
      list = owner;
      name_text = vl_member(list, 1);
      fkpd::text_param_name(name_text, name);
      whole = picked == name_text;
      if (whole) {
        C_pdu_brtset(2, &list);
        DLM_msg_pcmsg(26);
      } else {
        value = picked;
        C_disp_bright(2, &value);
        C_disp_bright(2, &name_text);
        DLM_msg_pcmsg(7);
      }
      mask = 8;
    } else if (attn == 4 && !elem_is_null(list)) {
      // Leaves out the name text and the extra one in the count: 5 members are 3 values.
      int32_t values = vl_members(list) - 2;
      // Deleting the last value deletes the list, so that no list is left with only a name.
      if (whole || values <= 1) {
        bool used = false;
        // One value held by a group is enough to keep the whole list.
        for (int32_t m = 2; m < values + 2; ++m) used = used || vl_in_group(vl_member(list, m));
        // The highlighting goes first, because afterwards the set may no longer exist.
        unshow();
        if (used) {
          DLM_msg_pcmsg(61);
          DLM_msg_pcmsg(48);
        } else {
          fkpd::param_defined(name, 0);
          vl_delete_set(list);
          DLM_msg_pcmsg(56);
        }
        if (vl_open(popup_state)) C_fkpd_prmpop_draw();
        return 0;
      }
      unshow();
      if (vl_in_group(value)) {
        DLM_msg_pcmsg(61);
        DLM_msg_pcmsg(48);
        if (vl_open(popup_state)) C_fkpd_prmpop_draw();
        return 0;
      }
      C_pdu_cseters(&value, &list);
      C_meers_delmem(&list, &value);
      C_mgqry_update(1);
      DLM_msg_pcmsg(56);
      return 0;
    } else {
      int32_t result = fkpd_vlist_delevent(attn, popup_state, popup_window);
      if (result != 0) {
        unshow();
        return result;
      }
    }
    DLM_attn_attn(mask | kVlWindow, &attn);
  }
}

// Unlike a list, the set of a new group is made at the first pick, before there is a value, so an
// empty one has to be removed at the end. Later picks must be values of lists.
int32_t fkpd_vgroup_create(int32_t* popup_state, int32_t* popup_window) {
  ElemPtr group{0, 0}, name_text{0, 0};
  int32_t attn = 1, result = 0, mask = 1, values = 0;
  bool made = false;
  for (;;) {
    if (attn != 1) {
      result = fkpd_vgroup_event(attn, popup_state, popup_window);
      if (result != 0) {
        // The reply key is the normal end here and already becomes 0, so only attentions the menu
        // must serve are returned.
        if (result == 4) result = 0;
        break;
      }
      DLM_attn_attn(mask | kVlWindow, &attn);
      continue;
    }
    ElemPtr picked{}, owner{};
    bool first = elem_is_null(name_text);
    if (vl_picked(&picked) != kVlText) {
      DLM_msg_pcmsg(95);
      if (first) break;
      DLM_attn_attn(mask | kVlWindow, &attn);
      continue;
    }
    int32_t kind = C_pdu_qrypls(&picked, &owner);
    if (first) {
      if (kind == kVlDefinitionText || kind == kVlListValue || kind == kVlListName) {
        DLM_msg_pcmsg(kind == kVlDefinitionText ? 63 : 62);
        DLM_msg_pcmsg(kFkpdMsgNameExists);
        break;
      }
      // Extending leaves made false, so an existing group survives even if nothing is added to it.
      if (kind == kVlGroupName) {
        group = owner;
      } else if (fkpd_vgroup_makeset(&picked, &group) != 0) {
        DLM_msg_pcmsg(kFkpdMsgStoreFailed);
        break;
      } else {
        made = true;
      }
      DLM_msg_pcmsg(20);
      name_text = picked;
      C_disp_bright(2, &name_text);
    } else if (picked == name_text) {
      DLM_msg_pcmsg(81);
    } else if (kind == kVlDefinitionText) {
      DLM_msg_pcmsg(63);
      DLM_msg_pcmsg(81);
    } else if (kind == kVlListValue) {
      // One value of each list at most.
      ElemPtr list = vl_list_of(picked);
      bool taken = false;
      // Compares the lists and not the texts, so picking a value already in the group is refused
      // by the same test as another value of its list.
      for (int32_t m = 2, n = vl_members(group); m < n && !taken; ++m) taken = vl_list_of(vl_member(group, m)) == list;
      if (taken) {
        DLM_msg_pcmsg(80);
      } else if (!vl_add(group, picked)) {
        DLM_msg_pcmsg(kFkpdMsgStoreFailed);
        break;
      } else {
        ++values;
        C_disp_bright(2, &picked);
        DLM_msg_pcmsg(60);
        DLM_msg_pcmsg(21);
        mask = 9;
      }
    } else if (kind == kVlGroupName || kind == kVlListName) {
      DLM_msg_pcmsg(kind == kVlGroupName ? 61 : 62);
      DLM_msg_pcmsg(kFkpdMsgNameExists);
    } else {
      DLM_msg_pcmsg(95);
    }
    DLM_attn_attn(mask | kVlWindow, &attn);
  }
  if (!elem_is_null(group)) {
    C_pdu_brtset(1, &group);
    // Also covers a failed first addition, since values is raised only after a successful one.
    if (made && values == 0) vl_delete_set(group);
  }
  return result;
}

// The name text must be picked first (kNamed). Attention 4 then highlights the whole group
// (kWhole) and a second 4 deletes it; picking a value (kValue) and then 4 deletes that value. A
// pick during kWhole gives up the choice and is judged as a first pick.
int32_t fkpd_vgroup_delete(int32_t* popup_state, int32_t* popup_window) {
  enum { kNone, kNamed, kValue, kWhole } chosen = kNone;
  ElemPtr group{0, 0}, name_text{0, 0}, value{0, 0};
  int32_t attn = 1, mask = 1;
  auto unshow = [&] {
    if (!elem_is_null(group)) C_pdu_brtset(1, &group);
  };
  for (;;) {
    if (attn == 1) {
      ElemPtr picked{}, owner{};
      vl_picked(&picked);
      if (chosen == kWhole) {
        C_pdu_brtset(1, &group);
        chosen = kNone;
      }
      if (chosen == kNone) {
        // Only the name text is accepted, because a value text may belong to several groups and
        // would not settle which one is meant.
        if (C_pdu_tstpcs(&picked, ELEM_PARAM_SET, kFkpdValueGroupKind, &owner) != 1 || vl_member(owner, 1) != picked) {
          DLM_msg_pcmsg(95);
          return 0;
        }
        group = owner;
        name_text = picked;
        C_disp_bright(2, &name_text);
        DLM_msg_pcmsg(11);
        chosen = kNamed;
        mask = 9;
      } else {
        bool member = false;
        for (int32_t m = 2, n = vl_members(group); m < n && !member; ++m) member = vl_member(group, m) == picked;
        if (!member) {
          DLM_msg_pcmsg(95);
        } else {
          // Only one value is chosen at a time, so the one chosen before goes back to normal
          // first.
          if (chosen == kValue) C_disp_bright(1, &value);
          value = picked;
          C_disp_bright(2, &value);
          DLM_msg_pcmsg(7);
          chosen = kValue;
          mask = 9;
        }
      }
    } else if (attn == 4 && chosen == kNamed) {
      C_pdu_brtset(2, &group);
      DLM_msg_pcmsg(7);
      chosen = kWhole;
    } else if (attn == 4 && (chosen == kWhole || (chosen == kValue && vl_members(group) - 2 <= 1))) {
      // Also reached for a single value: a count of 3 leaves one, and deleting it would leave a
      // group with only a name.
      unshow();
      vl_delete_set(group);
      DLM_msg_pcmsg(57);
      return 0;
    } else if (attn == 4 && chosen == kValue) {
      C_disp_bright(1, &value);
      C_pdu_cseters(&value, &group);
      C_meers_delmem(&group, &value);
      C_mgqry_update(1);
      DLM_msg_pcmsg(56);
      DLM_msg_pcmsg(33);
      // The group stays chosen, so that another value can be picked without picking the name
      // again.
      chosen = kNamed;
      mask = 1;
    } else {
      int32_t result = fkpd_vgroup_delevent(attn, popup_state, popup_window);
      if (result != 0) {
        unshow();
        return result;
      }
    }
    DLM_attn_attn(mask | kVlWindow, &attn);
  }
}

}  // extern "C"
