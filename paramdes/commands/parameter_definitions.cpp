// Menu 3 and its item 1: parameters keyed in by name and value or deleted
// by name, and definition sets made from a picked name text and value text
// or deleted by a pick.  The parameter table and the sets are changed in
// place: nothing here is recorded for an undo.
#include "paramdes/commands/parameter_definitions.h"

#include <cstring>
#include <string>

#include "common/param_command_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/param_popup.h"
#include "paramdes/commands/program_commands.h"
#include "paramdes/commands/value_modification.h"
#include "paramdes/commands/value_restore.h"
#include "paramdes/commands/value_texts.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Lets the operator add and delete parameters by key-in or by picking texts, and keeps the pop-up
// list in step with the table. fkpd_prmdef_menu passes control to the chosen item; item 1 is the
// loop of fkpd_prmdef_items, which holds its state in an ItemsRun and hands picks to the create
// and delete functions. Those return the attention that interrupted them, and the loop handles it
// next. The pop-up's state and window number belong to the caller and are changed through
// pointers, so they outlast a visit.
constexpr int32_t kPdExtraMask = 0x20040;
constexpr int32_t kPdMaskItems = 5;
// 13 is 5 + 8: the reply key is admitted in addition to picks and key-ins, but only while a
// parameter is shown for deletion.
constexpr int32_t kPdMaskShown = 13;
constexpr int32_t kPdMaskPick = 0x41;
constexpr int32_t kPdMaskConfirm = 0x48;
constexpr int32_t kPdKeyMax = 256;
constexpr int32_t kPdText = 1000;
constexpr int32_t kPdModeCreate = 1;
constexpr int32_t kPdModeDelete = 2;
constexpr int32_t kPdEventClose = 4;
constexpr int32_t kPdEventLine = 7;
constexpr char kPdBlankName[] = "                    ";

// What C_pdu_qrypls makes of a text of a parameter set.
constexpr int32_t kPdDefinitionText = 2;
constexpr int32_t kPdListValueText = 3;
constexpr int32_t kPdGroupNameText = 4;
constexpr int32_t kPdListNameText = 5;

}  // namespace

namespace fkpd {

// Counts the table's entries; a table that cannot be had counts as empty.
int32_t param_named() {
  ElemPtr table{};
  int32_t used = 0;
  return C_pdu_qrycptb(1, &table, &used) < 0 ? 0 : used;
}

bool param_entry(int32_t index, char* name, double* value, int32_t* fields) {
  ElemPtr table{};
  int32_t used = 0;
  char text[kPduParamTextChars];
  if (C_pdu_qrycptb(1, &table, &used) < 0) return false;
  // The caller's buffer needs one character more than a table name. Clearing it all leaves a
  // terminator even after a name of full length.
  std::memset(name, 0, kPduParamNameChars + 1);
  return C_pdu_rtcprm(&table, index, name, text, value, fields) == 0;
}

// Sets the definition flag of a parameter by reading its whole entry and writing it back, so the
// text, value and other fields stay as they were. An unknown name changes nothing.
void param_defined(const char* name, int32_t flag) {
  ElemPtr table{};
  int32_t used = 0;
  int32_t index = C_pdu_prmfind(name);
  if (index < 0 || C_pdu_qrycptb(1, &table, &used) < 0) return;
  char entry_name[kPduParamNameChars], text[kPduParamTextChars];
  double value = 0.0;
  int32_t fields[4] = {};
  if (C_pdu_rtcprm(&table, index, entry_name, text, &value, fields) != 0) return;
  fields[0] = flag;
  pdu_putcprm(&table, index, entry_name, text, value, fields);
}

}  // namespace fkpd

namespace {

// The messages for a text that already belongs to a parameter set; false
// for any other text.
bool pd_owned_text(int32_t kind) {
  int32_t message = kind == kPdDefinitionText                                   ? 63
                    : kind == kPdListValueText || kind == kPdListNameText ? 62
                    : kind == kPdGroupNameText                              ? 61
                                                                            : 0;
  if (message == 0) return false;
  DLM_msg_pcmsg(message);
  DLM_msg_pcmsg(kFkpdMsgNameExists);
  return true;
}

void pd_clear_lines() {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
}

// Row 3 of menu 3 (the pop-up item) is offered while the pop-up is closed.
void pd_popup_row(int32_t popup_state) {
  DLM_menu_enabled(popup_state == 1 ? 0 : 1, kFkpdParamMenu, 3, -2);
}

// One visit of item 1.
struct ItemsRun {
  int32_t* popup_state;
  int32_t* popup_window;
  int32_t mode = kPdModeCreate;
  int32_t mask = kPdMaskItems;
  // The number of table entries, which bounds the lines accepted from the pop-up, so it has to be
  // read again after each addition or deletion.
  int32_t named = 0;
  int32_t shown = -1;  // the parameter shown for deletion

  bool popup_open() const { return *popup_state == 1; }

  // Shows parameter `index` for deletion by the reply key.
  void show(int32_t index) {
    char name[kPduParamNameChars + 1];
    double value = 0.0;
    int32_t fields[4] = {};
    // An entry that cannot be read leaves `shown` and the mask alone, so the reply key has nothing
    // to delete.
    if (!fkpd::param_entry(index, name, &value, fields)) return;
    fkpd::show_param(name, value);
    if (popup_open()) C_fkpd_prmpop_brt(1, index);
    shown = index;
    mask = kPdMaskShown;
  }

  // Deletion only looks the name up and shows the parameter; the reply key must follow. Creation
  // needs both a name and a value, and adds the parameter at once.
  void key_in() {
    char text[kPdKeyMax + 1] = {};
    int32_t length = 0;
    DLM_attn_keytext(kPdKeyMax, &length, text);
    if (length < 0) length = 0;
    char name[kPduParamNameChars + 1] = {};
    double value = 0.0;
    int32_t read = C_fkpd_asignprm(text, length, name, &value);
    if (mode == kPdModeDelete) {
      // Result 1 means that no name could be had from the text. A value keyed along with the name
      // is ignored here, so W=5 finds W just as W does.
      int32_t index = read == 1 ? -1 : C_pdu_prmfind(name);
      if (index < 0) DLM_msg_pcmsg(96);
      else show(index);
      return;
    }
    // The conversion reads letters as 0: a value part that is no number
    // (W=1OO, V=ABC) is refused here, and the table stays as it was.
    if (read != 0 || !fkpd::value_part_is_number(text, length)) {
      DLM_msg_pcmsg(97);
      return;
    }
    switch (C_pdu_prmadd(name, value)) {
      case 0:
        fkpd::show_param(name, value);
        // The whole list is drawn again from the table, with the new entry in its place.
        if (popup_open()) C_fkpd_prmpop_draw();
        named = fkpd::param_named();
        DLM_msg_pcmsg(kFkpdMsgAdded);
        break;
      case 2: DLM_msg_pcmsg(kFkpdMsgNameExists); break;
      default: DLM_msg_pcmsg(kFkpdMsgStoreFailed); break;
    }
  }

  // The reply key deletes the shown parameter unless a set defines it or a
  // dimension uses it.
  void reply(int32_t index) {
    // The index is passed in because the loop has already cleared `shown`. Entry and flags are
    // read again here, so the refusals rest on the table's present contents.
    char name[kPduParamNameChars + 1];
    double value = 0.0;
    int32_t fields[4] = {};
    if (index < 0 || !fkpd::param_entry(index, name, &value, fields)) return;
    if (fields[0] > 0) {
      DLM_msg_pcmsg(94);
    } else if (fields[1] > 0) {
      DLM_msg_pcmsg(98);
    } else if (pdu_prmdel(name) == 0) {
      named = fkpd::param_named();
      // This is the index from before the deletion, which is the line the list still shows.
      if (popup_open()) fkpd_prmpop_delline(index);
      DLM_msg_pcmsg(kFkpdMsgDeleted);
    }
  }

  void popup_event() {
    int32_t kind = 0, line = 0;
    if (!fkpd::popup_event(&kind, &line)) return;
    if (kind == kPdEventClose) {
      // Closing by the operator sets state 0, not 2, so the next visit of item 1 does not open the
      // window again by itself.
      DLM_pop_CloseWindow(kFkpdPopupWindow);
      *popup_window = 0;
      *popup_state = 0;
      pd_popup_row(0);
    } else if (kind == kPdEventLine && line - 1 >= 0 && line - 1 < named) {
      if (mode == kPdModeDelete) show(line - 1);
      else C_fkpd_prmpop_brt(0, line - 1);
    }
  }
};

}  // namespace

extern "C" {

// Runs the chosen item and goes on to whatever menu choice ends it, until the end key or a choice
// in row -1. If the menu has no item chosen yet, it waits for one first and returns any attention
// other than a menu choice.
int32_t fkpd_prmdef_menu(int32_t* popup_state, int32_t* popup_window) {
  DLM_menu_setid(kFkpdParamMenu);
  int32_t item = DLM_menu_query(1);
  if (item == 0) {
    pd_clear_lines();
    DLM_msg_pcmsg(kFkpdMsgChoose);
    for (int32_t row = 2; row <= 4; ++row) DLM_menu_enabled(0, kFkpdParamMenu, row, -2);
    int32_t attn = 0;
    DLM_attn_attn(0, &attn);
    if (attn != kFkpdAttnMenu) return attn;
    int32_t row = 0;
    DLM_attn_mnuslt(&row, &item);
    if (row == -1) return kFkpdAttnMenu;
  }
  pd_clear_lines();
  for (;;) {
    // Items 1 to 3 work with the pop-up, others do not. State 2 records that the command closed
    // it, and fkpd_prmdef_items then opens it again.
    if (*popup_state == 1 && (item < 1 || item > 3)) {
      DLM_pop_CloseWindow(*popup_window);
      *popup_state = 2;
    }
    int32_t result = 0;
    if (item == 1) {
      result = fkpd_prmdef_items(popup_state, popup_window);
    } else if (item == 2) {
      result = fkpd_vlist_menu(popup_state, popup_window);
    } else if (item == 3) {
      result = fkpd_vgroup_menu(popup_state, popup_window);
    } else if (item == 4) {
      // The program text is shown from the copy held in memory.
      PDFILE.read_from_memory = 1;
      result = fkpd_prog_menu();
      PDFILE.read_from_memory = 0;
    }
    // The item ended without an attention of its own, so the operator is asked for the next step
    // here.
    if (result == 0) {
      for (int32_t row = 2; row <= 4; ++row) DLM_menu_enabled(0, kFkpdParamMenu, row, -2);
      DLM_menu_change(-1, 1, 0);
      DLM_msg_clrlin(2);
      DLM_msg_pcmsg(kFkpdMsgChoose);
      DLM_attn_attn(0, &result);
    }
    if (result == kFkpdAttnEnd) return result;
    // A menu choice replaces the item; after other attentions the loop runs the same item again.
    if (result == kFkpdAttnMenu) {
      int32_t row = 0, picked = 0;
      DLM_attn_mnuslt(&row, &picked);
      if (row == -1) return kFkpdAttnMenu;
      item = picked;
    }
  }
}

// The loop of item 1. It returns only for the end key or for a menu choice in row -1 or 1; choices
// in rows 2 and 3 change the mode or open the pop-up and the loop goes on.
int32_t fkpd_prmdef_items(int32_t* popup_state, int32_t* popup_window) {
  ItemsRun run{popup_state, popup_window};
  DLM_menu_enabled(1, kFkpdParamMenu, 2, -2);
  DLM_menu_enabled(0, kFkpdParamMenu, 4, -2);
  // Nothing chosen in row 2 counts as the create mode.
  run.mode = DLM_menu_query(2) == kPdModeDelete ? kPdModeDelete : kPdModeCreate;
  run.named = fkpd::param_named();
  if (*popup_state == 2) {
    C_fkpd_prmpop_open(popup_window);
    *popup_state = *popup_window != 0 ? 1 : 0;
  }
  pd_popup_row(*popup_state);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);

  int32_t pending = 0;
  for (;;) {
    int32_t attn = pending;
    pending = 0;
    if (attn == 0) {
      int32_t prompt = 2;
      // In delete mode the prompt depends on whether a parameter awaits the reply key and whether
      // the pop-up can be used for picking.
      if (run.mode == kPdModeDelete)
        prompt = run.shown >= 0 ? (run.popup_open() ? 28 : 12) : (run.popup_open() ? 23 : 3);
      DLM_msg_pcmsg(prompt);
      if (run.named < 1) DLM_msg_pcmsg(51);
      DLM_attn_attn(run.mask | kPdExtraMask, &attn);
    }
    pd_clear_lines();
    // The shown parameter is good for the next attention only. It is copied for the reply key and
    // then cleared, so any other attention cancels the deletion.
    int32_t shown = run.shown;
    // The highlight is removed for all attentions but a window event, which sets the highlight of
    // its own line.
    if (shown >= 0 && attn != DLM_ATTN_WINDOW && run.popup_open()) C_fkpd_prmpop_brt(0, shown);
    run.shown = -1;
    run.mask = kPdMaskItems;
    switch (attn) {
      case 1:
        // The function's result becomes the pending attention; 0 brings back the prompt.
        pending = run.mode == kPdModeCreate ? fkpd_prmdef_create(run.popup_open() ? 1 : 0)
                                            : fkpd_prmdef_delete(run.popup_open() ? 1 : 0);
        run.named = fkpd::param_named();
        break;
      case 3: run.key_in(); break;
      case 4: run.reply(shown); break;
      case kFkpdAttnMenu: {
        int32_t row = 0, item = 0;
        DLM_attn_mnuslt(&row, &item);
        if (row == -1 || row == 1) return kFkpdAttnMenu;
        if (row == 2) {
          run.mode = item == kPdModeDelete ? kPdModeDelete : kPdModeCreate;
        } else if (row == 3 && !run.popup_open()) {
          C_fkpd_prmpop_open(popup_window);
          *popup_state = 1;
          pd_popup_row(1);
        }
        break;
      }
      case kFkpdAttnEnd: return kFkpdAttnEnd;
      case DLM_ATTN_WINDOW: run.popup_event(); break;
      default: break;
    }
  }
}

// Entered with a pick already waiting, which is why `attn` starts at 1. The first accepted text
// gives the name and the next one the value, and name_text being null tells the two stages apart.
// Returns 0 when it ended by itself, or the attention that came instead of a pick.
int32_t fkpd_prmdef_create(int32_t popup_open) {
  ElemPtr name_text{0, 0};
  char name[kPduParamNameChars + 1] = {};
  int32_t attn = 1, result = 0;
  for (;;) {
    if (attn != 1) {
      result = attn;
      break;
    }
    ElemPtr picked{}, owner{};
    int32_t type[2] = {};
    DLM_attn_select(&picked, type, nullptr, nullptr, nullptr);
    if (type[0] != kPdText) {
      DLM_msg_pcmsg(95);
      break;
    }
    bool first = elem_is_null(name_text);
    // A text that belongs to a parameter set ends the command as a first pick, but as a second
    // pick it only leads to another try.
    if (pd_owned_text(C_pdu_qrypls(&picked, &owner))) {
      if (first) break;
    } else if (first) {
      std::string chars;
      double unused = 0.0;
      // Result 2 stands for a name without a value; a text that also assigns a value is refused
      // here.
      if (!fkpd::text_chars(picked, &chars, nullptr) ||
          C_fkpd_asignprm(chars.data(), static_cast<int32_t>(chars.size()), name, &unused) != 2) {
        DLM_msg_pcmsg(79);
        break;
      }
      if (C_pdu_prmfind(name) >= 0) {
        DLM_msg_pcmsg(kFkpdMsgNameExists);
        break;
      }
      name_text = picked;
      C_disp_bright(2, &name_text);
      DLM_msg_pcmsg(6);
    } else {
      std::string chars;
      double value = 0.0;
      // The name text cannot serve as its own value. After this message the name stays chosen and
      // another pick is awaited.
      if (picked == name_text || !fkpd::text_chars(picked, &chars, nullptr) ||
          C_fkpd_asignval(chars.data(), static_cast<int32_t>(chars.size()), &value) != 0) {
        DLM_msg_pcmsg(78);
      } else {
        ElemPtr set{};
        // The table entry is made before the set, and taken out again if the set fails, so no
        // parameter is left without its defining texts.
        if (C_pdu_prmadd(name, value) != 0) {
          DLM_msg_pcmsg(kFkpdMsgStoreFailed);
          break;
        }
        if (fkpd_prmdef_makeset(&name_text, &picked, &set) != 0) {
          pdu_prmdel(name);
          DLM_msg_pcmsg(kFkpdMsgStoreFailed);
          break;
        }
        // With the flag set, deletion by key-in refuses the parameter, and it has to be deleted
        // through its set.
        fkpd::param_defined(name, 1);
        if (popup_open) C_fkpd_prmpop_draw();
        fkpd::show_param(name, value);
        DLM_msg_pcmsg(kFkpdMsgAdded);
        break;
      }
    }
    DLM_attn_attn(kPdMaskPick, &attn);
  }
  // All ways out of the loop pass here, so the name text does not stay highlighted.
  if (!elem_is_null(name_text)) C_disp_bright(1, &name_text);
  return result;
}

// The order of the members matters: the name text goes in first, and fkpd_prmdef_delete reads
// member 1 to find the parameter. The result is 0 with the set made and 1 when any step failed.
int32_t fkpd_prmdef_makeset(const ElemPtr* name_text, const ElemPtr* value_text, ElemPtr* set) {
  int32_t status = 0;
  *set = ElemPtr{0, 0};
  bool made = C_mecrt_makset(ELEM_PARAM_SET, kFkpdDefinitionKind, 3, nullptr, set, &status) == 0 &&
              C_merpl_putnam(set, kPdBlankName, &status) == 0 && C_merpl_addmem(set, 1, name_text) == 0 &&
              C_merpl_addmem(set, 1, value_text) == 0;
  if (!made) {
    C_mgqry_update(0);
    return 1;
  }
  pdu_cset_setpdb(set);
  C_mgqry_update(1);
  return 0;
}

// Two passes of one loop: the first turns the pick into a set and shows it, the second deletes it
// if the reply key came. Any other attention is returned for the caller to handle.
int32_t fkpd_prmdef_delete(int32_t popup_open) {
  ElemPtr set{0, 0};
  char name[kPduParamNameChars + 1] = {};
  int32_t index = -1, attn = 1, result = 0;
  for (;;) {
    if (attn == 1 && elem_is_null(set)) {
      ElemPtr picked{}, owner{};
      int32_t type[2] = {};
      DLM_attn_select(&picked, type, nullptr, nullptr, nullptr);
      int32_t kind = C_pdu_qrypls(&picked, &owner);
      ElemPtr name_text{};
      double value = 0.0;
      int32_t fields[4] = {};
      if (kind == kPdListValueText || kind == kPdGroupNameText || kind == kPdListNameText) {
        DLM_msg_pcmsg(95);
        break;
      }
      // Each test supplies what the next one needs: the set's first member, the name in it, the
      // index of that name and then its entry.
      if (kind != kPdDefinitionText || C_meqry_getmem(&owner, 1, 1, &name_text) != 1 ||
          !fkpd::text_param_name(name_text, name) || (index = C_pdu_prmfind(name)) < 0 ||
          !fkpd::param_entry(index, name, &value, fields)) {
        DLM_msg_pcmsg(77);
        break;
      }
      // A parameter in use by a dimension is refused before anything is highlighted.
      if (fields[1] > 0) {
        DLM_msg_pcmsg(98);
        break;
      }
      fkpd::show_param(name, value);
      if (popup_open) C_fkpd_prmpop_brt(1, index);
      set = owner;
      C_pdu_brtset(2, &set);
      DLM_msg_pcmsg(7);
      DLM_attn_attn(kPdMaskConfirm, &attn);
      continue;
    }
    if (attn == 4 && !elem_is_null(set)) {
      C_pdu_brtset(1, &set);
      // The texts go with the set: released first, then their marks are
      // cleared and whatever the marks still held is released with the set.
      C_meers_setdel(&set);
      C_meers_delsdt(&set, 5, 0);
      pdu_prmdel(name);
      if (popup_open) fkpd_prmpop_delline(index);
      C_pdu_csetdel(&set);
      C_meers_setdel(&set);
      C_meers_delset(&set);
      C_mgqry_update(1);
      DLM_msg_clrlin(3);
      DLM_msg_pcmsg(kFkpdMsgDeleted);
      // Returns directly, because the set no longer exists and the clean-up below would draw it.
      return 0;
    }
    result = attn;
    break;
  }
  // Reached with a set only when the deletion was not confirmed, so the highlights of the set and
  // of its pop-up line are taken back.
  if (!elem_is_null(set)) {
    C_pdu_brtset(1, &set);
    if (popup_open) C_fkpd_prmpop_brt(0, index);
  }
  return result;
}

}  // extern "C"
