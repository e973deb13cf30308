// Menu 16: what driving and reference dimensions show, and their texts
// edited in place.  A switch of every dimension is bracketed by the
// scratch model so that the operator can take it back; an edited text is
// kept with the dimension's member geometry until it is confirmed, and a
// text taken back is written as it was with the geometry restored.
#include "paramdes/commands/dimension_display.h"

#include <cmath>
#include <cstring>
#include <string>

#include "common/drafting_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/value_restore.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The two drafting types that dd_is_dimension accepts; a pick of any other type is passed over
// without a message and the prompt comes round again.
constexpr int32_t kDdLinear = 3015;
constexpr int32_t kDdAngular = 3016;
constexpr int32_t kDdTextMax = 600;
// Bit n - 1 of a mask lets attention n through: 1 admits a pick (attention 1), 8 admits attention
// 4, and 9 admits both. 0x20000C therefore adds attention 3 to 0x200008, which steps to the next
// kind of failure and has no use when only one was counted.
constexpr int32_t kDdMaskFailedOne = 0x200008;
constexpr int32_t kDdMaskFailed = 0x20000C;
constexpr int32_t kDdMsgShown = 65;  // the value of the dimension being edited

// The text kept by fkpd_dimtext_save until it is restored.
struct SavedText {
  bool saved = false;
  std::string text;
  int32_t charset = 0;
  // Kept with its sign, because the sign is a flag: a value below zero marks a text that is
  // treated as an expression.
  double value = 0.0;
  int32_t negative = 0;
  FkpdDimRecord records[kFkpdDimRecords] = {};
};
// There is one slot for the whole module, so saving a second dimension drops the first. The caller
// has to pass fkpd_dimtext_restore the same dimension it saved last, since the slot does not
// record which one that was.
SavedText dd_saved;

void dd_show(const ElemPtr& element, bool shown) {
  int32_t status = 0;
  SSR_ssr_ssr(5, shown ? 0 : 1, &element, &status);
}

void dd_classes() { C_mgoper_sttrvs(2, 3, 5, 0, 0, 0, 0, 0, 0); }

// Compares the element's general type only; whether the dimension carries a constraint set is a
// separate question, answered by pdu_dimset_find.
bool dd_is_dimension(const ElemPtr& element) {
  int32_t type = C_mgqry_getgt(&element);
  return type == kDdLinear || type == kDdAngular;
}

// The picked drafting dimension: false for any other pick.
bool dd_picked_dimension(ElemPtr* dimension) {
  int32_t type[2] = {};
  DLM_attn_select(dimension, type, nullptr, nullptr, nullptr);
  return dd_is_dimension(*dimension);
}

// The characters and character set of a text; false when it cannot be read.
bool dd_text(const ElemPtr& text, std::string* chars, int32_t* charset) {
  return fkpd::text_chars(text, chars, charset);
}

// Items 1 and 2 differ only by these.
struct DispItem {
  int32_t from, target, already, nothing;
};

// Runs one display item until an attention above 4 ends it, and returns that attention. kStart
// offers a pick or, by attention 4, all dimensions at once; kSwitched offers a pick or taking the
// last switch back; kRefused takes only a pick. An attention that fkpd_dimdisp_allcmd hands back
// is put in pending and acted on in the next round instead of asking again.
int32_t dd_switch(const DispItem& item) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  enum { kStart, kSwitched, kRefused } state = kStart;
  ElemPtr last_dimension{0, 0}, last_set{0, 0};
  int32_t attn = 0, pending = 0;
  while (attn <= 4) {
    attn = pending;
    pending = 0;
    if (attn == 0) {
      int32_t mask = 9;
      if (state == kStart) {
        DLM_msg_pcmsg(30);
      } else if (state == kSwitched) {
        DLM_msg_pcmsg(13);
        DLM_msg_pcmsg(64);
      } else {
        DLM_msg_pcmsg(13);
        mask = 1;
      }
      dd_classes();
      DLM_attn_attn(mask, &attn);
    }
    if (attn == 4 && state == kStart) {
      int32_t all = fkpd_dimdisp_allcmd(item.target);
      // -1 means no set was in the other state, -2 that the snapshot could not be taken; in both
      // cases nothing was switched.
      if (all == -1 || all == -2) {
        DLM_msg_pcmsg(all == -1 ? item.nothing : 70);
        return -1;
      }
      if (all == 0) return 0;
      pending = all;
    } else if (attn == 4 && state == kSwitched) {
      // Taking back needs only the last set and the state it came from, as each switch goes from
      // item.from to item.target. The dimension is hidden before the change and shown after it, so
      // that the old picture goes and the new one is drawn.
      dd_show(last_dimension, false);
      pdu_dimdisp_set(item.from, &last_set);
      dd_show(last_dimension, true);
      state = kRefused;
    } else if (attn == 1) {
      ElemPtr dimension{}, set{};
      // A pick that is no dimension leaves the state alone, so the offer to take back the last
      // switch still stands. From the next line on that offer is dropped, even if this dimension
      // turns out not to be switchable.
      if (!dd_picked_dimension(&dimension)) continue;
      state = kRefused;
      if (pdu_dimset_find(&dimension, &set) < 0) {
        DLM_msg_pcmsg(76);
        continue;
      }
      int32_t shown = pdu_dimdisp_get(&set);
      if (shown == 0) {
        DLM_msg_pcmsg(68);
      } else if (shown == item.target) {
        DLM_msg_pcmsg(item.already);
      } else {
        dd_show(dimension, false);
        int32_t rc = pdu_dimdisp_set(item.target, &set);
        dd_show(dimension, true);
        // On a store failure the state stays kRefused, so attention 4 cannot take back a switch
        // that was not made.
        if (rc == -2) {
          DLM_msg_pcmsg(kFkpdMsgStoreFailed);
        } else {
          state = kSwitched;
          last_dimension = dimension;
          last_set = set;
        }
      }
    }
  }
  return attn;
}

// The dimension belongs to more than one constraint set.
bool dd_shared(const ElemPtr& dimension) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&dimension, &is_set, &members, &parents);
  int32_t sets = 0;
  // Parents outside types 3030 to 3032 are not counted, nor are those that cannot be read. One
  // constraint set is the normal case, so sharing begins at two.
  for (int32_t i = 0; i < parents; ++i) {
    ElemPtr parent{};
    if (C_mgqry_getpar(&dimension, 1, i, &parent) < 1) continue;
    int32_t type = C_mgqry_getgt(&parent);
    if (type >= ELEM_CONSTR_SET_3030 && type <= ELEM_CONSTR_SET_3032) ++sets;
  }
  return sets > 1;
}

// One edit of a dimension's text, from the work copy to the confirmation.
struct TextEdit {
  ElemPtr dimension;
  ElemPtr value_member{0, 0}, text_member{0, 0};
  int32_t outscale = 0;
  int32_t mask = 12;

  // Sets the prompt and mask to match outscale. Once the text is an expression the mask falls from
  // 12 to 4, which shuts out attention 4, because there is no second change to make.
  void ask() {
    if (outscale) {
      mask = 4;
      DLM_msg_pcmsg(15);
    } else {
      mask = 12;
      DLM_msg_pcmsg(14);
    }
  }

  // -1 after a refusal with its message: the dimension is drawn again.
  int32_t refuse(int32_t message) {
    if (message != 0) DLM_msg_pcmsg(message);
    dd_show(dimension, true);
    return -1;
  }

  // The operator keys the new text into the copy: 0 with the text, or the
  // attention that cancelled it.
  int32_t key_text(const ElemPtr& copy, std::string* text, int32_t* charset) {
    // outscale may turn to 1 in this loop, so run must read it after key_text and not rely on the
    // value it had before. Attention 3 ends the loop only when the element was taken over and its
    // text is readable and not empty; otherwise the operator is asked again. The work copy is
    // disposed of here whether the text was accepted or cancelled.
    DLM_tin_start();
    DLM_tin_putelm(&copy, 0);
    int32_t cancelled = 0;
    for (;;) {
      int32_t attn = 0;
      DLM_attn_attn(mask, &attn);
      if (attn == 4) {
        if (DLM_tin_outscale() == 0) {
          outscale = 1;
          ask();
        }
        continue;
      }
      if (attn != 3) {
        DLM_tin_reselm();
        cancelled = attn;
        break;
      }
      ElemPtr first{}, copy_text{};
      C_pdu_getdmem(&copy, &first, &copy_text);
      if (DLM_tin_getelm() == 0 && dd_text(copy_text, text, charset) && !text->empty()) break;
    }
    DLM_tin_end();
    C_meers_setutl(&copy, 5);
    return cancelled;
  }

  // Returns 0 when the text was confirmed and the model must be evaluated, -2 when it was
  // confirmed and needs no evaluation, -1 after a refusal, or the attention that stopped it. The
  // original is saved first, because the restore after an unconfirmed text and the later one in
  // fkpd_dimtext_edit both draw on that save.
  int32_t run() {
    char saved[kDdTextMax + 1] = {};
    int32_t saved_length = 0;
    outscale = fkpd_dimtext_save(&dimension, &value_member, &text_member, &saved_length, saved);
    double axis[5] = {};
    int32_t view = 0, status = 0;
    C_meqry_getax(&view, axis);
    ElemPtr copy{0, 0};
    if (C_mgrpl_trelem(11, axis, axis, &dimension, &copy, &status) != 0 || elem_is_null(copy)) {
      DLM_msg_pcmsg(kFkpdMsgStoreFailed);
      return -1;
    }
    C_mgqry_update(1);
    if (outscale) {
      // An expression is keyed afresh: the copy's text loses its marks.
      ElemPtr first{}, copy_text{};
      C_pdu_getdmem(&copy, &first, &copy_text);
      std::string chars;
      int32_t charset = 0;
      if (dd_text(copy_text, &chars, &charset)) {
        // The terminator is added for the call but not counted in the length passed: a text of 5
        // bytes makes size() 6 and passes 5. From here on the length that C_tool1_delff returns is
        // the valid one.
        chars.push_back('\0');
        int32_t length = C_tool1_delff(4, charset, static_cast<int32_t>(chars.size()) - 1, chars.data());
        C_cptxt_modtxt(3, &copy_text, charset, nullptr, nullptr, length, chars.data(), &status);
        if (status == 100) {
          C_meers_setutl(&copy, 5);
          DLM_msg_pcmsg(kFkpdMsgStoreFailed);
          return -1;
        }
      }
    }
    // The original is hidden while its copy is keyed. Each return after this line has to show the
    // dimension again, which is why the refusals go through refuse; the earlier ones return
    // directly because it is still drawn.
    dd_show(dimension, false);
    C_disp_bright(2, &copy);
    // The sign only marks an expression, so the operator is shown the magnitude: a stored -25.0
    // appears as 25.0.
    double shown = std::fabs(dd_saved.value);
    DLM_msg_pcmsgd(kDdMsgShown, 1, &shown);
    ask();
    ElemPtr set{};
    int32_t type = pdu_dimset_find(&dimension, &set);
    int32_t kind = C_mgqry_getsgt(&set);

    std::string text;
    int32_t charset = 0;
    int32_t cancelled = key_text(copy, &text, &charset);
    if (cancelled != 0) {
      dd_show(dimension, true);
      return cancelled;
    }
    int32_t byte_mode = NLS_code_aspstxdm(charset) == NLS_CS_DOUBLE ? 2 : 1;
    int32_t length = static_cast<int32_t>(text.size());
    int32_t new_type = C_pdu_chkrdim(byte_mode, text.data(), length) == 1 ? ELEM_CONSTR_SET_3032
                                                                          : ELEM_CONSTR_SET_3031;
    // A plain text keeps the stored value; an expression gives its own.
    double value = dd_saved.value;
    // Only a driving expression gets a new value. It must be single-byte text, and the result must
    // also pass the check for this kind of set before anything is written to the dimension.
    if (new_type == ELEM_CONSTR_SET_3031 && outscale) {
      if (byte_mode != 1) return refuse(96);
      switch (pdu_txt_value(text.data(), length, &value)) {
        case 0: break;
        case 1: return refuse(96);
        case 2: return refuse(88);
        default: return refuse(0);
      }
      DLM_msg_pcmsgd(kDdMsgShown, 1, &value);
      if (C_pdu_chkdmval(0, ELEM_CONSTR_SET_3031, kind, value) != 0) return refuse(88);
    }
    // A driving set of kind 7, 8 or 9 cannot become a reference one, and neither can a dimension
    // that several constraint sets use, as the others would lose the value they rely on.
    if (new_type == ELEM_CONSTR_SET_3032 &&
        ((type == ELEM_CONSTR_SET_3031 && kind >= 7 && kind <= 9) || dd_shared(dimension)))
      return refuse(91);
    // Changing type could give the same elements two sets of one type, so this is tested before
    // the rewrite, while a refusal still costs nothing but a redraw.
    if (new_type != type && fkpd_dimtext_conflict(&set, new_type, kind) == 1)
      return refuse(new_type == ELEM_CONSTR_SET_3031 ? 49 : 91);

    if (pdu_dimtxt_rewrite(&dimension, outscale, charset, text.data(), length, value) == -2)
      return refuse(kFkpdMsgStoreFailed);
    C_fkdm2_dmprim(&dimension);
    int32_t sub = C_mgqry_getsgt(&dimension);
    if (C_mgqry_getgt(&dimension) == kDdAngular ||
        (C_utdim_gt5dimgt(&dimension) == kDraftFamilyIso && (sub == 25 || sub == 26 || sub == 7))) {
      C_fkdm2_isoans(&dimension, &status);
    } else {
      pdu_dim_retext(&dimension);
    }
    dd_show(dimension, true);
    C_disp_bright(2, &dimension);
    DLM_msg_pcmsg(17);
    int32_t answer = 0;
    DLM_attn_attn(8, &answer);
    DLM_msg_clrlin(2);
    C_disp_bright(1, &dimension);
    // Anything but attention 4 rejects the new text. The saved one is written back and the
    // attention is returned, so that the caller still acts on it.
    if (answer != 4) {
      dd_show(text_member, false);
      fkpd_dimtext_restore(&dimension);
      dd_show(text_member, true);
      return answer;
    }
    // A reference dimension drives nothing, and a plain text of unchanged type keeps its stored
    // value, so neither calls for a new evaluation. An expression, or a change from reference to
    // driving, does.
    if (new_type == ELEM_CONSTR_SET_3032) return -2;
    if (!outscale && new_type == type) return -2;
    return 0;
  }
};

}  // namespace

extern "C" {

// Stays in the menu until the end attention or a choice from another menu (row -1). A result of 0
// or less resets the menu and waits for a new choice; a positive result that is neither end nor
// menu runs the same item again.
int32_t fkpd_disp_menu(void) {
  DLM_menu_setid(kFkpdDispMenu);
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
    if (row == -1) return kFkpdAttnMenu;
  }
  for (;;) {
    int32_t result = item == 1 ? fkpd_dimdisp_value() : item == 2 ? fkpd_dimdisp_expr() : item == 3 ? fkpd_dimtext_edit() : 0;
    if (result <= 0) {
      DLM_menu_change(-1, 1, 0);
      DLM_msg_clrlin(2);
      DLM_msg_pcmsg(kFkpdMsgChoose);
      DLM_attn_attn(0, &result);
    }
    if (result == kFkpdAttnEnd) return result;
    if (result == kFkpdAttnMenu) {
      int32_t row = 0, picked = 0;
      DLM_attn_mnuslt(&row, &picked);
      if (row == -1) return kFkpdAttnMenu;
      item = picked;
    }
  }
}

int32_t fkpd_dimdisp_value(void) { return dd_switch(DispItem{kFkpdDispExpression, kFkpdDispValue, 73, 74}); }

int32_t fkpd_dimdisp_expr(void) { return dd_switch(DispItem{kFkpdDispValue, kFkpdDispExpression, 71, 72}); }

int32_t fkpd_dimdisp_allcmd(int32_t target) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  DLM_msg_pcmsg(31);
  // The sets still in the other state are the ones to switch.
  int32_t which = target == kFkpdDispValue ? 2 : 1;
  // Marks the sets about to change and counts them, so the operator sees them before confirming.
  // The marks are taken off again before the answer is looked at, whichever it is.
  if (pdu_dimdisp_mark(which, 1) < 1) return -1;
  int32_t attn = 0;
  DLM_attn_attn(8, &attn);
  pdu_dimdisp_mark(which, 0);
  if (attn != 4) return attn;
  // Mode 0 takes the snapshot before the first change, mode 1 brings the model back to it, and
  // mode 2 closes it. Mode 2 must follow on both paths, after a mode 1 if there is one.
  if (pdu_snapshot(0) != 0) return -2;
  if (pdu_dimdisp_all(target) == -2) DLM_msg_pcmsg(kFkpdMsgStoreFailed);
  DLM_msg_pcmsg(32);
  DLM_attn_attn(8, &attn);
  if (attn == 4) {
    pdu_snapshot(1);
    attn = 0;
  }
  pdu_snapshot(2);
  return attn;
}

// Picks, edits and evaluates in turn. kEdited means the last text stands and can be taken back by
// attention 4; kFailed means the evaluation reported failures, so the text must be taken back or
// the command left. `edited` names the dimension that the saved text belongs to.
int32_t fkpd_dimtext_edit(void) {
  enum { kIdle, kEdited, kFailed } state = kIdle;
  int32_t counts[kFkpdDiagRows] = {}, total = 0, diag = 0;
  bool evaluated = false;
  ElemPtr edited{0, 0};
  int32_t attn = 0, pending = 0;
  while (attn < kFkpdAttnMenu) {
    attn = pending;
    pending = 0;
    if (attn == 0) {
      int32_t mask = 1;
      if (state == kIdle) {
        DLM_msg_pcmsg(13);
        dd_classes();
      } else if (state == kEdited) {
        DLM_msg_pcmsg(13);
        DLM_msg_pcmsg(64);
        mask = 9;
      } else {
        DLM_msg_pcmsg(total < 2 ? 32 : 35);
        mask = total == 1 ? kDdMaskFailedOne : kDdMaskFailed;
      }
      for (;;) {
        if (total == 0) {
          C_pdu_dspctl(1, 0);
        } else {
          C_pdu_showbad(fkpd_diag_table[diag].category);
          DLM_msg_pcmsg(fkpd_diag_table[diag].message);
        }
        DLM_attn_attn(mask, &attn);
        DLM_msg_clrlin(3);
        if (attn != 3 || state != kFailed) break;
        diag = fkpd::next_diag(counts, diag);
      }
    }
    int32_t before = state;
    // The offer to take back lasts for one attention: a new pick gives it up even when it hits no
    // dimension, so `before` keeps the state for the test below.
    if (attn != kFkpdAttnEnd) state = kIdle;
    if (attn == 4 || (attn == kFkpdAttnEnd && before == kFailed)) {
      if (before != kIdle) {
        // The evaluated form is undone before the text is restored, and only if C_pdu_newform ran;
        // after a -2 from the input there is no such form. Leaving with the end attention after a
        // failure takes the text back too, while leaving from kEdited keeps it.
        if (evaluated) {
          C_pdu_dspctl(0, 0);
          C_pdu_oldform();
          C_pdu_dspctl(1, 0);
        }
        fkpd_dimtext_restore(&edited);
        total = 0;
        evaluated = false;
      }
      continue;
    }
    if (attn != 1) continue;
    ElemPtr dimension{}, set{}, first{}, text{};
    if (!dd_picked_dimension(&dimension)) continue;
    if (pdu_dimset_find(&dimension, &set) < 0) {
      DLM_msg_pcmsg(76);
      continue;
    }
    // Only a dimension that shows its expression can have its text edited here; one that shows its
    // value has to be switched by item 2 first.
    if (pdu_dimdisp_get(&set) == kFkpdDispValue) {
      DLM_msg_pcmsg(75);
      continue;
    }
    std::string chars;
    int32_t charset = 0;
    C_pdu_getdmem(&dimension, &first, &text);
    // Tested before the input starts, so that a double-byte text is not opened while double-byte
    // input is off.
    if (dd_text(text, &chars, &charset) && NLS_code_aspstxdm(charset) == NLS_CS_DOUBLE &&
        KANJI.double_byte_input == 0) {
      DLM_msg_pcmsg(89);
      continue;
    }
    int32_t rc = fkpd_dimtext_input(&dimension);
    if (rc == 0) {
      edited = dimension;
      C_pdu_dspctl(0, 0);
      ElemPtr none{0, 0};
      total = C_pdu_newform(1, &none, counts);
      evaluated = true;
      if (total == 0) {
        state = kEdited;
      } else {
        diag = fkpd::next_diag(counts, kFkpdDiagRows - 1);
        state = kFailed;
      }
    } else if (rc == -2) {
      edited = dimension;
      total = 0;
      evaluated = false;
      state = kEdited;
    } else if (rc > 0) {
      pending = rc;
    }
  }
  return attn;
}

int32_t fkpd_dimtext_input(const ElemPtr* dimension) {
  TextEdit edit{*dimension};
  return edit.run();
}

int32_t fkpd_dimtext_conflict(const ElemPtr* set, int32_t new_type, int32_t kind) {
  if (new_type != ELEM_CONSTR_SET_3031 && new_type != ELEM_CONSTR_SET_3032) return 0;
  if (C_mgqry_getgt(set) == new_type) return 0;
  ElemPtr members[2] = {}, found{};
  // Kinds 1 to 5 are looked up by two members, kinds 6 and 10 by the first member alone. For other
  // kinds no conflict is reported, so the caller needs its own test for those, as run has for 7 to
  // 9.
  if (kind == 1 || kind == 5 || (kind >= 2 && kind <= 4)) {
    C_meqry_getmem(set, 2, kind == 1 || kind == 5 ? 2 : 5, members);
    return pdu_cset_common(new_type, kind, &members[0], &members[1], &found) == 1 ? 1 : 0;
  }
  if (kind == 6 || kind == 10) {
    C_meqry_getmem(set, 1, 2, members);
    return pdu_tstpcs2(&members[0], new_type, 6, 10, &found) != 0 ? 1 : 0;
  }
  return 0;
}

int32_t fkpd_dimtext_save(const ElemPtr* dimension, ElemPtr* value_member, ElemPtr* text_member,
                          int32_t* length, char* text) {
  C_pdu_getdmem(dimension, value_member, text_member);
  // The slot is cleared first, so nothing of an earlier dimension remains if this text cannot be
  // read; it then counts as empty with length 0.
  dd_saved = SavedText{};
  C_mgqry_retrve(value_member, 1, 0, &dd_saved.value);
  dd_saved.negative = dd_saved.value < 0 ? 1 : 0;
  if (!dd_text(*text_member, &dd_saved.text, &dd_saved.charset)) dd_saved.text.clear();
  // Callers hand a buffer of the longest dimension text; a longer one is
  // kept whole here and handed out cut.
  if (dd_saved.text.size() > static_cast<size_t>(kDdTextMax)) *length = kDdTextMax;
  else *length = static_cast<int32_t>(dd_saved.text.size());
  // The buffer must hold 600 bytes and gets no terminator here. A text of 650 bytes is handed out
  // as 600, yet the restore writes back all 650.
  std::memcpy(text, dd_saved.text.data(), static_cast<size_t>(*length));
  fkpd_dim_snapshot(0, dimension, dd_saved.records);
  dd_saved.saved = true;
  return dd_saved.negative;
}

// Works once for each save: the slot is released at the end, and a further call returns -1 without
// touching the dimension.
int32_t fkpd_dimtext_restore(const ElemPtr* dimension) {
  if (!dd_saved.saved) return -1;
  dd_show(*dimension, false);
  // Mode 10 or 11 carries the saved expression flag, and the value goes back with its sign. The
  // member records are written after the text, so the geometry left in the dimension is the saved
  // one, whatever the rewrite did to it.
  pdu_dimtxt_rewrite(dimension, 10 + dd_saved.negative, dd_saved.charset, dd_saved.text.data(),
                     static_cast<int32_t>(dd_saved.text.size()), dd_saved.value);
  fkpd_dim_snapshot(1, dimension, dd_saved.records);
  dd_show(*dimension, true);
  dd_saved.saved = false;
  return 0;
}

}  // extern "C"
