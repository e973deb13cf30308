// The modify sub-menu and the value modification: picks and key-ins change
// dimensions and parameters one after the other, each first change recorded
// in the undo list; the reply key solves them together and the result is
// kept or the drawing restored from the scratch model.
#include "paramdes/commands/value_modification.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/drafting_services.h"
#include "common/param_command_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/program_run.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/param_popup.h"
#include "paramdes/commands/program_commands.h"
#include "paramdes/commands/value_restore.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Changes dimension and parameter values from picks and key-ins, keeps the first old value of each
// in the undo list and solves on the reply key. ModifyRun holds the prompt, mask and awaited
// parameter between attentions; its handlers return an attention to serve next, or 0. The undo
// list is cleared and a snapshot taken before the first change. Leaving puts unsolved changes
// back, while a solve ends by keeping its result or restoring the snapshot, then starts over with
// an empty list and a new snapshot. Picking a changed dimension or definition again takes back its
// change.
constexpr int32_t kMvExtraMask = 0x20040;
// kMvExtraMask and kMvMaskValue already joined: 0x20040 | 12 = 0x2004C.
constexpr int32_t kMvValueMask = 0x2004C;
constexpr int32_t kMvPromptPick = 204;
constexpr int32_t kMvPromptPickPopup = 221;
constexpr int32_t kMvPromptValue = 16;
constexpr int32_t kMvMaskPick = 5;
constexpr int32_t kMvMaskValue = 12;
constexpr int32_t kMvMaskSolve = 13;
// The kinds of undo record. None may be 0, which marks a free slot in the list.
constexpr int32_t kMvKindDimension = 1;
constexpr int32_t kMvKindDefinition = 2;
constexpr int32_t kMvKindParameter = 3;
constexpr int32_t kMvKeyMax = 256;
constexpr int32_t kMvDefKeyMax = 512;
constexpr int32_t kMvDisplayMax = 32;
constexpr int32_t kMvEventClose = 4;
constexpr int32_t kMvEventLine = 7;
constexpr char kMvBlanks[] = "    ";

void mv_clear_lines() {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
}

// The number of named parameters of the drawing's table.
int32_t mv_named() {
  ElemPtr table{};
  int32_t used = 0;
  // A negative result counts as no parameters, so callers need no separate test for a missing
  // table.
  return C_pdu_qrycptb(1, &table, &used) < 0 ? 0 : used;
}

// Entry `index` of the drawing's table: false when there is none.
bool mv_entry(int32_t index, char* name, double* value, int32_t* fields) {
  ElemPtr table{};
  int32_t used = 0;
  char text[kPduParamTextChars];
  if (C_pdu_qrycptb(1, &table, &used) < 0) return false;
  // The caller's buffer must hold kPduParamNameChars + 1 bytes, as all of them are cleared here.
  std::memset(name, 0, kPduParamNameChars + 1);
  return C_pdu_rtcprm(&table, index, name, text, value, fields) == 0;
}

// Row 3 of menu 5 (the pop-up item) is offered while the pop-up is closed.
void mv_popup_row(int32_t popup_state) { DLM_menu_enabled(popup_state == 1 ? 0 : 1, kFkpdModifyMenu, 3, -2); }

// Opens the pop-up again when the command closed it.
void mv_popup_reopen(int32_t* state, int32_t* window) {
  // Only state 2 is reopened; after the user has closed the window the state is 0 and it stays
  // closed.
  if (*state != 2) return;
  C_fkpd_prmpop_open(window);
  *state = *window != 0 ? 1 : 0;
  mv_popup_row(*state);
}

// For a close asked for by the user: state 0, unlike 2, keeps mv_popup_reopen from bringing the
// window back.
void mv_popup_closed(int32_t* state, int32_t* window) {
  DLM_pop_CloseWindow(kFkpdPopupWindow);
  *window = 0;
  *state = 0;
  mv_popup_row(0);
}

// One run of the value modification.
struct ModifyRun {
  // Both pointers belong to the caller, so a change of state made here is seen by the menu loops
  // above as well.
  int32_t* popup_state;
  int32_t* popup_window;
  int32_t prompt = kMvPromptPick;
  int32_t mask = kMvMaskPick;
  bool waiting = false;  // a parameter's new value is awaited
  int32_t wait_index = -1;
  // The limit for pop-up lines; read again after a solve or a program command, either of which may
  // change the table.
  int32_t named = 0;

  bool popup_open() const { return *popup_state == 1; }

  // Mask 5, or 13 with message 244 while changes wait to be solved.
  void mask_for_changes() {
    if (C_fkpd_uduse() > 0) {
      mask = kMvMaskSolve;
      DLM_msg_pcmsg(kFkpdMsgWaiting);
    } else {
      mask = kMvMaskPick;
    }
  }

  // Gives up the wait without changing a value. It must come before wait_index is reused, or the
  // old pop-up line would stay highlighted.
  void drop_waiting() {
    if (!waiting) return;
    if (popup_open()) C_fkpd_prmpop_brt(0, wait_index);
    waiting = false;
  }

  void put_back() { fkpd::put_back(popup_open()); }

  // A parameter chosen by name or pop-up line: one with a definition set
  // is changed through it, any other waits for its number.
  int32_t choose(int32_t index) {
    char name[kPduParamNameChars + 1];
    double value = 0.0;
    int32_t fields[4] = {};
    if (!mv_entry(index, name, &value, fields)) return 0;
    // A first field of 1 marks a parameter with a definition set, whose value text has to change
    // together with the table.
    if (fields[0] == 1) {
      ElemPtr set{};
      if (C_pdu_fndparm(name, &set) != 1) return 0;
      int32_t at = 0;
      int32_t result = fkpd_modify_prmdef(popup_open() ? 1 : 0, &set, &at);
      prompt = kMvPromptPick;
      // The call may have added a record or taken one back, so the mask must follow the new count.
      mask_for_changes();
      return result;
    }
    waiting = true;
    wait_index = index;
    DLM_msg_clrlin(2);
    prompt = kMvPromptValue;
    fkpd::show_param(name, value);
    mask = kMvMaskValue;
    if (popup_open()) C_fkpd_prmpop_brt(1, index);
    return 0;
  }

  // The new value into the table, the old one recorded once; a parameter
  // with a definition set gets its value text rewritten with `shown`.
  void exchange(const char* name, double value, const ElemPtr& set, const std::string& old_text,
                const std::string& shown) {
    // Mode 3 of C_pdu_prmval exchanges: going from 10 to 12, old goes in as 12 and comes back as
    // 10.
    double old = value;
    int32_t index = C_pdu_prmval(3, name, &old);
    if (index < 0) return;
    bool defined = set.elem != 0;
    // Only the first change is recorded. Going from 10 to 12 to 15 keeps 10, the value that
    // putting back must restore.
    if (!fkpd::param_recorded(index)) {
      int32_t words[2];
      // The list holds a double as two 32-bit halves; fkpd::words_value joins them again.
      fkpd::value_words(old, words);
      int32_t added = defined ? C_fkpd_udadd(kMvKindDefinition, &set, index, words[0], words[1], old_text.data(),
                                             static_cast<int32_t>(old_text.size()))
                              : C_fkpd_udadd(kMvKindParameter, &set, index, words[0], words[1], kMvBlanks, 4);
      if (added < 0) {
        // Without a record the change could not be put back, so a second exchange returns the old
        // value to the table.
        C_pdu_prmval(3, name, &old);
        return;
      }
    }
    if (defined) {
      ElemPtr value_text{};
      std::string now;
      int32_t sub = 0, status = 0;
      // Reading the text also gives sub, which C_cptxt_modtxt needs to replace the characters.
      if (C_meqry_getmem(&set, 1, 2, &value_text) == 1 && fkpd::text_chars(value_text, &now, &sub)) {
        SSR_ssr_ssr(5, 1, &value_text, &status);
        C_cptxt_modtxt(3, &value_text, sub, nullptr, nullptr, static_cast<int32_t>(shown.size()), shown.data(),
                       &status);
      }
      C_pdu_brtset(2, &set);
    }
    fkpd::show_param(name, value);
    prompt = kMvPromptPick;
    waiting = false;
    mask_for_changes();
    if (popup_open()) C_fkpd_prmpop_brt(0, index);
  }

  // A key-in: a name, name=value, or the waiting parameter's number.
  int32_t key_in() {
    if (named <= 0) return 0;
    if (waiting) {
      int32_t keyed = 0;
      double value = 0.0;
      DLM_attn_keydbl(1, &keyed, &value);
      if (keyed < 1) return 0;
      char name[kPduParamNameChars + 1];
      double held = 0.0;
      int32_t fields[4] = {};
      // The null set is right here, since choose sends parameters with a definition set to
      // fkpd_modify_prmdef and never lets them wait.
      if (mv_entry(wait_index, name, &held, fields)) exchange(name, value, ElemPtr{0, 0}, std::string(), std::string());
      return 0;
    }
    char text[kMvKeyMax + 1] = {};
    int32_t length = 0;
    DLM_attn_keytext(kMvKeyMax, &length, text);
    if (length <= 0) return 0;
    char name[kPduParamNameChars + 1] = {};
    int32_t offset = 0;
    int32_t lexed = C_pdu_lexprm(text, length, name, &offset);
    // Result 1 is ignored and 2 is a bare name, handled below like a chosen pop-up line. Otherwise
    // the value part starts at offset: with offset 2 in the 4 characters W=12, part is 2.
    if (lexed == 1) return 0;
    int32_t index = C_pdu_prmfind(name);
    if (index < 0) return 0;
    if (lexed == 2) return choose(index);
    char entry_name[kPduParamNameChars + 1];
    double held = 0.0;
    int32_t fields[4] = {};
    if (!mv_entry(index, entry_name, &held, fields)) return 0;
    char shown[kMvDisplayMax + 1] = {};
    int32_t shown_length = 0;
    double value = 0.0;
    int32_t part = length - offset;
    // A value part that names parameters takes their values; one that
    // cannot be evaluated is ignored like an unknown name.
    int32_t lettered = C_pdu_rtext(text + offset, part, shown, &shown_length, &value);
    if (lettered < 0) return 0;
    ElemPtr set{0, 0};
    std::string old_text;
    if (fields[0] == 1) {
      ElemPtr value_text{};
      // A parameter with a definition set takes only a value without letters and of at most 32
      // characters, because that value is written into its text. The old text is read now for the
      // undo record.
      if (lettered != 0 || part > kMvDisplayMax || C_pdu_fndparm(name, &set) != 1 ||
          C_meqry_getmem(&set, 1, 2, &value_text) != 1 || !fkpd::text_chars(value_text, &old_text, nullptr))
        return 0;
    }
    exchange(name, value, set, old_text, std::string(shown, static_cast<size_t>(shown_length)));
    return 0;
  }

  // A pick, by what C_pdu_qrypls makes of it.
  int32_t pick() {
    DLM_msg_clrlin(2);
    ElemPtr element{}, owner{};
    int32_t type[2] = {};
    DLM_attn_select(&element, type, nullptr, nullptr, nullptr);
    // Done for every pick, so that a number keyed later cannot reach a parameter chosen before it.
    drop_waiting();
    int32_t result = 0, index = 0;
    switch (C_pdu_qrypls(&element, &owner)) {
      case 1: result = fkpd_modify_dim(&element, type); break;
      case 2: result = fkpd_modify_prmdef(popup_open() ? 1 : 0, &owner, &index); break;
      case 3:
        // index is used only on a 0 result, which gives the table entry to show.
        if (C_fkpd_selenum(&owner, &element, &index) == 0) {
          char name[kPduParamNameChars + 1];
          double value = 0.0;
          int32_t fields[4] = {};
          if (mv_entry(index, name, &value, fields)) fkpd::show_param(name, value);
          if (popup_open()) C_fkpd_prmpop_brt(0, index);
        }
        DLM_msg_pcmsg(62);
        break;
      case 4:
        C_fkpd_selfind(&owner);
        if (popup_open()) C_fkpd_prmpop_draw();
        DLM_msg_pcmsg(61);
        break;
      case -1: DLM_msg_pcmsg(282); break;
      case -2: DLM_msg_pcmsg(280); break;
      case -3: DLM_msg_pcmsg(284); break;
      case -4: DLM_msg_pcmsg(76); break;
      default: DLM_msg_pcmsg(191); break;
    }
    prompt = kMvPromptPick;
    // Taking back the last recorded change brings the mask from 13 down to 5 again.
    mask_for_changes();
    return result;
  }

  // The reply key: drops a waiting parameter, else tests the loaded
  // program's conditions and solves.
  int32_t reply() {
    mask = kMvMaskPick;
    DLM_msg_clrlin(2);
    int32_t result = 0;
    if (waiting) {
      drop_waiting();
      mask_for_changes();
    } else {
      ChkexeResult check{};
      int32_t held = C_fkpd_chkexe(&check);
      // 0 and -2 let the solve go ahead. Any other result reports the program line concerned and
      // puts the changes back unsolved.
      if (held == 0 || held == -2) {
        result = fkpd_modify_solve(popup_state, popup_window);
        named = mv_named();
      } else {
        DLM_msg_pcmsgi(kFkpdMsgCondition, 1, &check.line);
        put_back();
      }
    }
    prompt = kMvPromptPick;
    return result;
  }

  // Row 2: the program file sub-command, unsolved changes put back first.
  int32_t program() {
    PDFILE.read_from_memory = 0;
    // Comes before the sub-command, so that it does not work on values that were changed but never
    // solved.
    put_back();
    if (popup_open()) {
      DLM_pop_CloseWindow(*popup_window);
      *popup_state = 2;
    }
    int32_t result = fkpd_prog_cmd(popup_state, popup_window);
    mv_popup_reopen(popup_state, popup_window);
    named = mv_named();
    // Menu and end attentions are passed on; any other result is dropped and picking starts
    // afresh.
    if (result == kFkpdAttnMenu || result == kFkpdAttnEnd) return result;
    prompt = kMvPromptPick;
    mask = kMvMaskPick;
    return 0;
  }

  int32_t popup_event() {
    int32_t kind = 0, line = 0;
    if (!fkpd::popup_event(&kind, &line)) return 0;
    if (kind == kMvEventClose) {
      mv_popup_closed(popup_state, popup_window);
      // The state is already 0 here, so drop_waiting makes no call to redraw a line in the closed
      // window.
      drop_waiting();
      DLM_msg_clrlin(2);
      prompt = kMvPromptPick;
      mask_for_changes();
    } else if (kind == kMvEventLine && line - 1 >= 0 && line - 1 < named) {
      // Lines count from 1 and table entries from 0; the test above keeps the index below named.
      return choose(line - 1);
    }
    return 0;
  }
};

}  // namespace

namespace fkpd {

void show_param(const char* name, double value) {
  char n[16], v[40];
  // Right-aligned in 8 characters and cut there, so longer names show only their first 8.
  std::snprintf(n, sizeof n, "%8.8s", name);
  // Left-aligned in at least 12 characters with six significant digits: 12.5 stays 12.5, and
  // 1234567 shows as 1.23457E+06.
  std::snprintf(v, sizeof v, "%-12G", value);
  DLM_msg_pcmsgxb(kFkpdBlock, kFkpdMsgParamValue, 1, n, 1, v, 0);
}

}  // namespace fkpd

extern "C" {

int32_t fkpd_modify_menu(int32_t* popup_state, int32_t* popup_window) {
  DLM_menu_setid(kFkpdModifyMenu);
  int32_t item = DLM_menu_query(1);
  // With no item chosen yet the other rows are switched off and one attention is awaited; anything
  // but a menu choice goes straight back to the caller.
  if (item == 0) {
    for (int32_t row = 2; row <= 4; ++row) DLM_menu_enabled(0, kFkpdModifyMenu, row, -2);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    int32_t attn = 0;
    DLM_attn_attn(0, &attn);
    if (attn != kFkpdAttnMenu) return attn;
    int32_t row = 0;
    DLM_attn_mnuslt(&row, &item);
    if (row == -1) return kFkpdAttnMenu;
  }
  mv_clear_lines();
  int32_t result = 0;
  // A menu attention reads the item anew, while other results below kFkpdAttnEnd run the same item
  // again.
  while (result < kFkpdAttnEnd) {
    // Only item 1 uses the pop-up. State 2 records that it was open, so fkpd_modify_values can
    // bring it back.
    if (*popup_state == 1 && item != 1) {
      DLM_pop_CloseWindow(*popup_window);
      *popup_state = 2;
    }
    if (item == 1) result = fkpd_modify_values(popup_state, popup_window);
    else if (item == 2) result = fkpd_move_menu();
    else return 0;
    if (result == kFkpdAttnMenu) {
      int32_t row = 0;
      DLM_attn_mnuslt(&row, &item);
      if (row == -1) return kFkpdAttnMenu;
    }
  }
  return result;
}

int32_t fkpd_modify_values(int32_t* popup_state, int32_t* popup_window) {
  ModifyRun run{popup_state, popup_window};
  // Records left from earlier use would count as waiting changes and be put back in this run.
  C_fkpd_udclear();
  run.named = mv_named();
  DLM_menu_enabled(1, kFkpdModifyMenu, 2, -2);
  DLM_menu_enabled(0, kFkpdModifyMenu, 4, -2);
  mv_popup_reopen(popup_state, popup_window);
  mv_popup_row(*popup_state);
  // Must come before the first change, because a refused solve goes back to this snapshot. If it
  // cannot be taken no change is allowed, and the attention that answers the message is returned.
  if (pdu_snapshot(0) != 0) {
    DLM_msg_pcmsg(kFkpdMsgChoose);
    DLM_msg_pcmsg(70);
    int32_t attn = 0;
    DLM_attn_attn(kFkpdAckMask, &attn);
    DLM_msg_clrlin(3);
    return attn;
  }
  mv_clear_lines();
  C_mgoper_sttrvs(2, 3, 5, 0, 0, 0, 0, 0, 0);

  int32_t pending = 0, last = 0;
  bool done = false;
  while (!done) {
    // An attention returned by a handler is served at once, without a new prompt. This is how a
    // pick made after a solve reaches pick().
    int32_t attn = pending;
    pending = 0;
    if (attn == 0) {
      DLM_msg_pcmsg(run.prompt == kMvPromptPick && run.popup_open() ? kMvPromptPickPopup : run.prompt);
      DLM_attn_attn(run.mask | kMvExtraMask, &attn);
      DLM_msg_clrlin(3);
    }
    // Remembered because the attention that ends the loop is also the return value.
    last = attn;
    switch (attn) {
      case 1: pending = run.pick(); break;
      case 3: pending = run.key_in(); break;
      case 4: pending = run.reply(); break;
      case 5: {
        int32_t row = 0, item = 0;
        DLM_attn_mnuslt(&row, &item);
        if (row == -1 || row == 1) {
          last = kFkpdAttnMenu;
          done = true;
        } else if (row == 2) {
          pending = run.program();
        } else if (row == 3) {
          if (!run.popup_open()) {
            C_fkpd_prmpop_open(popup_window);
            *popup_state = 1;
            mv_popup_row(1);
          }
          run.prompt = kMvPromptPick;
          run.mask_for_changes();
        }
        break;
      }
      case kFkpdAttnEnd: done = true; break;
      case 10: pending = run.popup_event(); break;
      default: break;
    }
  }
  run.drop_waiting();
  // Changes never solved do not outlive the command. After a solve the list is already empty, so a
  // kept result is not touched.
  run.put_back();
  pdu_snapshot(2);
  return last;
}

// The first pick of a dimension asks for a new value and records the old one; picking it again
// while the record exists restores the old value and text and asks for nothing. Returns 0, or an
// attention the caller must serve.
int32_t fkpd_modify_dim(const ElemPtr* dimension, const int32_t* pick) {
  DLM_msg_pcmsg(254);
  ElemPtr value_member{}, text{};
  C_pdu_getdmem(dimension, &value_member, &text);
  int32_t status = 0;
  int32_t record = C_fkpd_udelm(dimension);
  if (record >= 0) {
    // C_fkpd_udget copies the recorded length without knowing the buffer's size, so the buffer
    // must have the largest size a record can have.
    std::vector<unsigned char> payload(kFkpdUndoPayloadMax);
    ElemPtr element{};
    int32_t key = 0, old[2] = {}, length = 0;
    C_fkpd_udget(record, &element, &key, old, payload.data(), &length);
    // Freed only after its contents are copied, as the next C_fkpd_udadd may fill the slot again.
    C_fkpd_uddel(record);
    C_disp_bright(1, dimension);
    SSR_ssr_ssr(5, 1, dimension, &status);
    C_mgrpl_replce_l(&value_member, 2, 0, old);
    std::string now;
    int32_t sub = 0;
    if (fkpd::text_chars(text, &now, &sub))
      C_cptxt_modtxt(4, &text, sub, nullptr, nullptr, length, reinterpret_cast<const char*>(payload.data()), &status);
    SSR_ssr_ssr(5, 0, dimension, &status);
    return 0;
  }
  C_disp_bright(2, dimension);
  DLM_msg_clrlin(2);
  DLM_msg_pcmsg(kMvPromptValue);
  for (;;) {
    int32_t attn = 0;
    DLM_attn_attn(kMvValueMask, &attn);
    if (attn != 3) {
      C_disp_bright(1, dimension);
      return attn == 4 ? 0 : attn;
    }
    double value = 0.0;
    // A pick whose second type word is 7 is keyed as an angle. Of the forms DLM_attn_keyang
    // returns, value is used and radians is not.
    if (pick && pick[1] == 7) {
      double radians = 0.0;
      int32_t dms[3] = {};
      if (DLM_attn_keyang(&radians, &value, dms) != 0) continue;
    } else {
      int32_t keyed = 0;
      DLM_attn_keydbl(1, &keyed, &value);
      if (keyed < 1) continue;
    }
    ElemPtr set{};
    C_pdu_tstpcs(dimension, ELEM_CONSTR_SET_3031, -1, &set);
    // Tested against the type and subtype of the owning constraint set before anything is
    // recorded, so a refused value leaves the dimension as it was.
    if (C_pdu_chkdmval(1, C_mgqry_getgt(&set), C_mgqry_getsgt(&set), value) != 0) {
      DLM_msg_pcmsg(85);
      C_disp_bright(1, dimension);
      return 0;
    }
    int32_t old[2] = {};
    std::string chars;
    // The old value and text must both be in the undo list before the first write. If reading or
    // recording fails, the dimension is left unchanged.
    if (C_mgqry_retrve_l(&value_member, 2, 0, old) != 0 || !fkpd::text_chars(text, &chars, nullptr) ||
        C_fkpd_udadd(kMvKindDimension, dimension, 0, old[0], old[1], chars.data(),
                     static_cast<int32_t>(chars.size())) < 0) {
      C_disp_bright(1, dimension);
      return 0;
    }
    int32_t words[2];
    fkpd::value_words(value, words);
    SSR_ssr_ssr(5, 1, dimension, &status);
    C_mgrpl_replce_l(&value_member, 2, 0, words);
    C_fkgp1_strdtx(&text, value);
    SSR_ssr_ssr(5, 0, dimension, &status);
    C_disp_bright(2, dimension);
    return 0;
  }
}

// Works like fkpd_modify_dim for a parameter with a definition set, except that the table entry
// changes along with the value text. *index receives the table index, or a negative number when
// the name is not found.
int32_t fkpd_modify_prmdef(int32_t popup_open, const ElemPtr* set, int32_t* index) {
  DLM_msg_clrlin(2);
  DLM_msg_pcmsg(63);
  ElemPtr name_text{}, value_text{};
  C_meqry_getmem(set, 1, 1, &name_text);
  C_meqry_getmem(set, 1, 2, &value_text);
  char name[kPduParamNameChars + 1] = {};
  int32_t status = 0;
  int32_t record = C_fkpd_udelm(set);
  if (record >= 0) {
    std::vector<unsigned char> payload(kFkpdUndoPayloadMax);
    ElemPtr element{};
    int32_t key = 0, old[2] = {}, length = 0;
    C_fkpd_udget(record, &element, &key, old, payload.data(), &length);
    C_fkpd_uddel(record);
    C_pdu_brtset(1, set);
    if (fkpd::text_param_name(name_text, name)) {
      double value = fkpd::words_value(old);
      // Mode 2 stores the value; mode 1 below reads it and mode 3 in ModifyRun exchanges it.
      C_pdu_prmval(2, name, &value);
    }
    std::string now;
    int32_t sub = 0;
    if (fkpd::text_chars(value_text, &now, &sub)) {
      SSR_ssr_ssr(5, 1, &value_text, &status);
      C_cptxt_modtxt(3, &value_text, sub, nullptr, nullptr, length, reinterpret_cast<const char*>(payload.data()),
                     &status);
      SSR_ssr_ssr(5, 0, &value_text, &status);
    }
    // The record's key is the table index given when it was added, so no search by name is needed.
    if (popup_open) C_fkpd_prmpop_brt(0, key);
    *index = key;
    return 0;
  }
  fkpd::text_param_name(name_text, name);
  int32_t at = C_pdu_prmfind(name);
  *index = at;
  C_pdu_brtset(2, set);
  if (popup_open && at >= 0) C_fkpd_prmpop_brt(1, at);
  DLM_msg_pcmsg(kMvPromptValue);
  for (;;) {
    int32_t attn = 0;
    DLM_attn_attn(kMvValueMask, &attn);
    if (attn != 3) {
      C_pdu_brtset(1, set);
      // A pop-up event is left for the caller to serve, and the line stays highlighted until then.
      if (attn == 10) return attn;
      if (popup_open && at >= 0) C_fkpd_prmpop_brt(0, at);
      return attn == 4 ? 0 : attn;
    }
    char keyed[kMvDefKeyMax + 1] = {};
    int32_t length = 0;
    double value = 0.0;
    DLM_attn_keytext(kMvDefKeyMax, &length, keyed);
    // An empty key-in, or one that cannot be evaluated, changes nothing and the wait goes on.
    if (length <= 0 || C_fkpd_asignval(keyed, length, &value) != 0) continue;
    std::string old_text;
    int32_t sub = 0;
    double old = 0.0;
    int32_t words[2];
    if (at < 0 || !fkpd::text_chars(value_text, &old_text, &sub) || C_pdu_prmval(1, name, &old) < 0) return 0;
    fkpd::value_words(old, words);
    // Text and table change only once the old state is recorded, so each change made here can be
    // put back.
    if (C_fkpd_udadd(kMvKindDefinition, set, at, words[0], words[1], old_text.data(),
                     static_cast<int32_t>(old_text.size())) >= 0) {
      SSR_ssr_ssr(5, 1, &value_text, &status);
      // The text receives the characters as keyed, while the table receives the number evaluated
      // from them.
      C_cptxt_modtxt(3, &value_text, sub, nullptr, nullptr, length, keyed, &status);
      C_pdu_prmval(2, name, &value);
      SSR_ssr_ssr(5, 0, &value_text, &status);
    }
    if (popup_open) C_fkpd_prmpop_brt(0, at);
    return 0;
  }
}

// Solves all recorded changes together, then waits for the user to go on or go back. Returns 0
// after going back with the reply key, otherwise the attention that ended the wait, for
// fkpd_modify_values to serve.
int32_t fkpd_modify_solve(int32_t* popup_state, int32_t* popup_window) {
  mv_clear_lines();
  int32_t before = mv_named();
  int32_t counts[kFkpdDiagRows] = {};
  // total stays -1 when C_pdu_newdim refuses the values and no solve is tried; failed is cleared
  // only by a total of 0.
  int32_t total = -1, mask = 0x200008, diag = 0;
  bool failed = true;
  int32_t rewritten = C_pdu_newdim(1);
  if (rewritten == 100 || rewritten == 2) {
    DLM_msg_pcmsg(rewritten == 100 ? kFkpdMsgStoreFailed : 85);
  } else {
    C_pdu_dspctl(0, 0);
    ElemPtr none{0, 0};
    total = C_pdu_newform(1, &none, counts);
    std::vector<unsigned char> payload(kFkpdUndoPayloadMax);
    ElemPtr element{};
    int32_t key = 0, old[2] = {}, length = 0, kind = 0;
    // Visits the slots by index. A freed slot gives 0 and is passed over, and only an index beyond
    // the last block gives -1, so with one block the loop ends at 128.
    for (int32_t i = 0; (kind = C_fkpd_udget(i, &element, &key, old, payload.data(), &length)) != -1; ++i)
      if (kind == kMvKindDefinition) C_pdu_brtset(1, &element);
    if (total == 0) {
      C_pdu_dspctl(1, 0);
      failed = false;
      mask = kMvMaskSolve;
    } else {
      diag = fkpd::next_diag(counts, kFkpdDiagRows - 1);
      C_pdu_showbad(fkpd_diag_table[diag].category);
      DLM_msg_pcmsg(fkpd_diag_table[diag].message);
      mask = total == 1 ? 0x200008 : 0x20000C;
    }
  }
  if (failed) {
    // Message 32 covers both a refused rewrite (-1) and a total of 1; larger totals get 35.
    DLM_msg_pcmsg(total < 2 ? 32 : 35);
  } else {
    DLM_msg_pcmsg(*popup_state == 0 ? kMvPromptPick : kMvPromptPickPopup);
    DLM_msg_pcmsg(147);
  }
  // All counts stay 0 when no solve was tried, and then there is no diagnosis to step through.
  bool any_count = false;
  for (int32_t c : counts) any_count = any_count || c > 0;

  int32_t result = 0;
  for (;;) {
    int32_t attn = 0;
    DLM_attn_attn(mask | kMvExtraMask, &attn);
    // After a failed solve the end attention goes back as well, so unsolved geometry is not left
    // behind; after a good one it keeps the result.
    bool back = attn == 4 || (attn == kFkpdAttnEnd && failed);
    if (!back) fkpd_prog_dropsave();
    if (attn == 3) {
      if (!failed) {
        // A key-in after a good solve accepts the result and is returned, so that key_in reads it
        // as the next change.
        result = 3;
        break;
      }
      if (any_count) {
        // Moves on from the diagnosis shown last, so repeated key-ins go through the rows.
        diag = fkpd::next_diag(counts, diag);
        C_pdu_showbad(fkpd_diag_table[diag].category);
        DLM_msg_pcmsg(fkpd_diag_table[diag].message);
        if (*popup_state == 1) C_fkpd_prmpop_draw();
      }
      continue;
    }
    if (back) {
      pdu_snapshot(1);
      if (*popup_state == 1) {
        // The restored table may hold a different number of parameters from the list on display,
        // so that list is emptied before it is drawn again.
        if (mv_named() != before) fkpd_prmpop_clear();
        C_fkpd_prmpop_draw();
      }
      fkpd_prog_restore();
      result = attn == 4 ? 0 : attn;
      break;
    }
    if (attn == kFkpdAttnEnd || attn == 1 || attn == 5) {
      result = attn;
      break;
    }
    if (attn == 10) {
      int32_t kind = 0, line = 0;
      if (!fkpd::popup_event(&kind, &line)) continue;
      if (kind == kMvEventClose) {
        mv_popup_closed(popup_state, popup_window);
        if (!failed) DLM_msg_pcmsg(kMvPromptPick);
      } else if (kind == kMvEventLine) {
        if (!failed) {
          // Choosing a line accepts the solved state; attention 10 then leads fkpd_modify_values
          // to its own pop-up handler.
          result = 10;
          break;
        }
        // After a failure the line is only highlighted, since no new value may be started before
        // the result is settled.
        DLM_pop_SetListHighlight(kFkpdPopupWindow, kFkpdPopupList, 5, line);
      }
    }
  }
  // The recorded old values have no use any more, whether the result was kept or the snapshot
  // restored. The new snapshot makes the present state the base for the next changes.
  C_fkpd_udclear();
  if (pdu_snapshot(0) != 0) {
    DLM_msg_pcmsg(kFkpdMsgChoose);
    DLM_msg_pcmsg(70);
    int32_t ack = 0;
    DLM_attn_attn(0, &ack);
  }
  DLM_msg_clrlin(3);
  return result;
}

}  // extern "C"
