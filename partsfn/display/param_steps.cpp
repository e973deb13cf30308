// The steps of the parametric preview: one dimension value or one
// parameter value changed by a key-in (or its change taken back), and the
// execute step that solves the part with the changes and lets the operator
// accept or revert them.  Every change goes into the modification undo
// list of the parametric design module, which also puts all of them back.
#include <cstring>
#include <string>

#include "common/drafting_services.h"
#include "common/param_command_services.h"
#include "common/param_data_services.h"
#include "common/param_solve_services.h"
#include "partsfn/display/drawing_areas.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/param_preview.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Changes one dimension or parameter value at a time on the part being previewed, then solves the
// part and waits for the operator's answer. A value step saves the old value and text in the
// shared undo list before it writes the new ones; choosing the same element again finds that
// entry, puts the old data back and drops it. The execute step solves with the changes in force,
// then either restores from the undo list or clears it so that the changes stay. The value steps
// must therefore come first, and the list must stay intact until the answer is known.
constexpr int32_t kWaitMask = 72;           // window events and attention 4
// Holds the bits of kWaitMask (0x48 is 72) and adds bits 18 and 21.
constexpr int32_t kBadWaitMask = 0x240048;  // the same while bad statuses are shown
// Stored with each undo entry and handed back as the return value of C_fkpd_udget, which is how
// the execute step tells a definition set from a dimension.
constexpr int32_t kUndoDimension = 1, kStepUndoDefinition = 2;
constexpr int32_t kDimensionSet = 3031;
constexpr int32_t kAngleKind = 7;
// The bad-status kind each solve counter stands for, and its text 8/322 on.
constexpr int32_t kBadKinds[6] = {2, 3, 4, 5, 8, 7};

void step_label(int32_t window, int32_t object, uint32_t number) {
  int32_t result = 0;
  parts_pop_label(&result, window, object, parts_text_id(8, number), 0, nullptr);
}

// A text's characters (mode 3 of the text reader).
bool text_chars(const ElemPtr& text, std::string* chars, int32_t* subtype) {
  int32_t sub = 0, length = 0, status = 0;
  // The first call has no buffer and gets only the length; the second fills a buffer of that
  // length plus one. An empty text skips the second call and still counts as read. On failure the
  // caller's string is left as it was.
  if (C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, nullptr, &status) != 0 || length < 0) return false;
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  if (length > 0 && C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, buffer.data(), &status) != 0)
    return false;
  chars->assign(buffer.data(), static_cast<size_t>(length));
  if (subtype) *subtype = sub;
  return true;
}

// Reads the text first only to learn its subtype, which the rewrite has to pass back. A text that
// cannot be read is left unchanged.
void rewrite(const ElemPtr& text, const std::string& chars) {
  std::string now;
  int32_t sub = 0, status = 0;
  if (text_chars(text, &now, &sub))
    C_cptxt_modtxt(3, &text, sub, nullptr, nullptr, static_cast<int32_t>(chars.size()), chars.data(), &status);
}

// The two words must be adjacent and in memory order, as the undo list returns them. Copying the
// bytes avoids reading a double through an int32_t pointer.
double words_value(const int32_t* words) {
  double v = 0.0;
  std::memcpy(&v, words, sizeof v);
  return v;
}

// The parameter a definition set names (its first member's text).
bool set_param_name(const ElemPtr& set, char* name) {
  ElemPtr text{};
  std::string chars;
  double value = 0.0;
  // The caller's buffer must have at least 21 bytes; it is cleared first, so it holds no old name
  // when the member or its text cannot be read.
  std::memset(name, 0, 21);
  return C_meqry_getmem(&set, 1, 1, &text) == 1 && text_chars(text, &chars, nullptr) &&
         C_fkpd_asignprm(chars.data(), static_cast<int32_t>(chars.size()), name, &value) == 2;
}

// The window event behind attention 10: its window, object and kind.
struct Event {
  int32_t window = 0, object = 0, kind = 0;
};
Event event_now() {
  Event e;
  int32_t record[3] = {};
  DLM_pop_QryEventType(&e.window, &e.object, record);
  e.kind = record[0];
  return e;
}

}  // namespace

extern "C" {

// Works as a toggle: an undo entry for the dimension means it was changed before, so the change is
// taken back; otherwise a new value is awaited. A null kind means an ordinary value, not an angle.
int32_t parts_drawpd_dimvalue(int32_t window, int32_t area, const ElemPtr* dimension, const int32_t* kind) {
  ElemPtr value{}, text{};
  C_pdu_getdmem(dimension, &value, &text);
  int32_t status = 0;
  const int32_t index = C_fkpd_udelm(dimension);
  if (index >= 0) {
    // Chosen again: the change is taken back without a key-in.
    ElemPtr element{};
    int32_t key = 0, old[2] = {}, length = 0;
    char payload[kFkpdUndoPayloadMax] = {};
    // The entry is copied out before it is deleted, because the old value and text below come from
    // that copy.
    C_fkpd_udget(index, &element, &key, old, payload, &length);
    C_fkpd_uddel(index);
    C_disp_bright(1, dimension);
    SSR_ssr_ssr(5, 0, dimension, &status);
    C_mgrpl_replce_l(&value, 2, 0, old);
    C_fkgp1_strdtx(&text, words_value(old));
    std::string now;
    int32_t sub = 0;
    if (text_chars(text, &now, &sub)) C_cptxt_modtxt(4, &text, sub, nullptr, nullptr, length, payload, &status);
    SSR_ssr_ssr(5, 1, dimension, &status);
    return 0;
  }
  C_disp_bright(2, dimension);
  double keyed = 0.0;
  for (;;) {
    const int32_t attention = parts_pop_areawait(kWaitMask, window, area);
    // The event is queried only for a window attention; for others the fields stay 0.
    const Event e = attention == DLM_ATTN_WINDOW ? event_now() : Event{};
    if (attention != DLM_ATTN_WINDOW || (e.window == window && e.kind == DLM_KIND_BUTTON)) {
      C_disp_bright(1, dimension);
      // A reply ends the step with 0, just like a finished change, but nothing has been written or
      // put in the undo list.
      return attention == DLM_ATTN_REPLY ? 0 : attention;
    }
    if (e.window != window || e.kind != DLM_KIND_KEYIN) continue;
    int32_t read = 1;
    if (kind && kind[1] == kAngleKind) {
      double radians = 0.0;
      int32_t dms = 0;
      // Either branch leaves the number to store in keyed; the radians are not used.
      read = DLM_pop_GetKeyinAngle(window, PARTS_DRAWPD_KEYIN, &radians, &keyed, &dms);
    } else {
      read = DLM_pop_GetKeyinValue(window, PARTS_DRAWPD_KEYIN, &keyed);
    }
    if (read != 0) continue;
    // A value the dimension's constraint forbids is refused and kept out
    // of the drawing; the step waits for another key-in.
    ElemPtr set{};
    int32_t type = 0, sub = 0, third = 0, length = 0;
    // The check runs only when the dimension has such a set and its header can be read; otherwise
    // the value goes on unchecked.
    if (C_pdu_tstpcs(dimension, kDimensionSet, -1, &set) == 1 &&
        C_mgqry_gethdr(&set, &type, &sub, &third, &length) == 0 && C_pdu_chkdmval(1, type, sub, keyed) != 0) {
      step_label(window, PARTS_DRAWPD_MSG, 315);
      C_disp_bright(1, dimension);
      continue;
    }
    break;
  }
  int32_t old[2] = {};
  std::string old_text;
  // The old value and text must be read before the writes below. If 25.0 is keyed over 20.0, the
  // undo entry gets the two words of 20.0 and its text, and only then does the value element
  // receive 25.0.
  C_mgqry_retrve_l(&value, 2, 0, old);
  text_chars(text, &old_text, nullptr);
  C_fkpd_udadd(kUndoDimension, dimension, 0, old[0], old[1], old_text.data(), static_cast<int32_t>(old_text.size()));
  SSR_ssr_ssr(5, 1, dimension, &status);
  int32_t words[2];
  std::memcpy(words, &keyed, sizeof words);
  C_mgrpl_replce_l(&value, 2, 0, words);
  C_fkgp1_strdtx(&text, keyed);
  SSR_ssr_ssr(5, 0, dimension, &status);
  return 0;
}

int32_t parts_drawpd_prmvalue(int32_t window, int32_t area, int32_t popup_shown, const ElemPtr* set,
                              int32_t* index) {
  step_label(window, PARTS_DRAWPD_STATE, 308);
  char name[21] = {};
  ElemPtr value_text{};
  C_meqry_getmem(set, 1, 2, &value_text);
  const int32_t undo = C_fkpd_udelm(set);
  int32_t status = 0;
  if (undo < 0) {
    // Without a name there is no parameter to change: the step ends with 0 before any
    // highlighting, and *index is not written.
    if (!set_param_name(*set, name)) return 0;
    *index = C_pdu_prmfind(name);
    C_pdu_brtset(2, set);
    if (popup_shown) C_fkpd_prmpop_brt(1, *index);
    step_label(window, PARTS_DRAWPD_STATE, 317);
    char typed[256] = {};
    double value = 0.0;
    for (;;) {
      const int32_t attention = parts_pop_areawait(kWaitMask, window, area);
      const Event e = attention == DLM_ATTN_WINDOW ? event_now() : Event{};
      if (attention != DLM_ATTN_WINDOW) {
        C_pdu_brtset(1, set);
        if (popup_shown) C_fkpd_prmpop_brt(0, *index);
        return attention == DLM_ATTN_REPLY ? 0 : attention;
      }
      if (e.window != window || e.kind != DLM_KIND_KEYIN) continue;
      DLM_pop_GetKeyinText(window, PARTS_DRAWPD_KEYIN, typed);
      // An entry that does not give a value is ignored and the wait goes on.
      if (C_fkpd_asignval(typed, static_cast<int32_t>(strnlen(typed, sizeof typed)), &value) == 0) break;
    }
    std::string old_chars;
    double old_value = 0.0;
    text_chars(value_text, &old_chars, nullptr);
    // The old number is worked out from the old text, so the undo entry's value and characters
    // belong together.
    C_fkpd_asignval(old_chars.data(), static_cast<int32_t>(old_chars.size()), &old_value);
    int32_t old[2];
    std::memcpy(old, &old_value, sizeof old);
    // The index is saved as the entry's key, so that a later take-back can return it without
    // looking the name up again.
    C_fkpd_udadd(kStepUndoDefinition, set, *index, old[0], old[1], old_chars.data(),
                 static_cast<int32_t>(old_chars.size()));
    SSR_ssr_ssr(5, 1, &value_text, &status);
    // The text takes the characters as typed while the parameter takes the number: 2.50 stays
    // "2.50" in the text and is passed on as 2.5.
    rewrite(value_text, std::string(typed, strnlen(typed, sizeof typed)));
    C_pdu_prmval(2, name, &value);
  } else {
    // Chosen again: the old value and its text come back.
    ElemPtr element{};
    int32_t old[2] = {}, length = 0;
    char payload[kFkpdUndoPayloadMax] = {};
    C_fkpd_udget(undo, &element, index, old, payload, &length);
    C_fkpd_uddel(undo);
    C_pdu_brtset(1, set);
    double old_value = words_value(old);
    if (set_param_name(*set, name)) C_pdu_prmval(2, name, &old_value);
    SSR_ssr_ssr(5, 1, &value_text, &status);
    rewrite(value_text, std::string(payload, static_cast<size_t>(length)));
  }
  SSR_ssr_ssr(5, 0, &value_text, &status);
  if (popup_shown) C_fkpd_prmpop_brt(0, *index);
  return 0;
}

int32_t parts_drawpd_execute(int32_t window, int32_t label, int32_t popup_shown) {
  C_pdu_varyutl_set(0);
  const int32_t taken = C_pdu_newdim(1);
  // Either code means the new dimensions were not taken; the form is then not solved, and a later
  // revert must not call C_pdu_oldform.
  const bool failed = taken == 2 || taken == 100;
  int32_t counts[6] = {}, result = 0, mask = kWaitMask, shown = -1;
  // The next kind after `from` (cyclically) whose counter is not 0.
  auto show_bad = [&](int32_t from) {
    // Starting after from and ending on it, the search visits all six counters once. From 1 the
    // order is 2, 3, 4, 5, 0, 1, so a lone nonzero counter is shown again. If all are 0, shown
    // keeps its value.
    for (int32_t k = 1; k <= 6; ++k) {
      const int32_t at = (from + k) % 6;
      if (counts[at] == 0) continue;
      C_pdu_showbad(kBadKinds[at]);
      step_label(window, PARTS_DRAWPD_MSG, 322 + static_cast<uint32_t>(at));
      shown = at;
      return;
    }
  };
  if (failed) {
    step_label(window, PARTS_DRAWPD_MSG, 324);
    mask = kBadWaitMask;
    result = 1;
  } else {
    C_pdu_dspctl(0, 0);
    const ElemPtr none{0, 0};
    result = C_pdu_newform(1, &none, counts);
    ElemPtr element{};
    int32_t key = 0, old[2] = {}, length = 0, kind = 0;
    char payload[kFkpdUndoPayloadMax];
    // Walks the undo list until a negative kind marks its end and removes the highlight the
    // parameter step put on definition sets.
    for (int32_t i = 0; (kind = C_fkpd_udget(i, &element, &key, old, payload, &length)) >= 0; ++i)
      if (kind == kStepUndoDefinition) C_pdu_brtset(1, &element);
    if (result != 0) {
      // Starting from 5 makes counter 0 the first one tried.
      show_bad(5);
      mask = kBadWaitMask;
    } else {
      C_pdu_dspctl(1, 0);
      step_label(window, PARTS_DRAWPD_MSG, 320);
    }
  }
  step_label(window, label, result > 1 ? 330 : 329);
  int32_t answer = 0;
  for (;;) {
    int32_t attention = 0;
    DLM_attn_attn(mask, &attention);
    if (attention == DLM_ATTN_WINDOW) {
      const Event e = event_now();
      // While a bad kind is on show, a key-in moves to the next one instead of ending the step.
      if (e.window == window && e.kind == DLM_KIND_KEYIN && shown >= 0) {
        show_bad(shown);
        continue;
      }
      // Clearing the list without restoring from it is what makes the changes permanent.
      C_fkpd_udclear();
      answer = DLM_ATTN_WINDOW;
      break;
    }
    if (attention == DLM_ATTN_REPLY) {
      C_pdu_dspctl(0, 0);
      // The old values must be back before C_pdu_newdim(0) runs, and the list may be cleared only
      // after this call has used it.
      C_fkpd_restall();
      C_pdu_newdim(0);
      if (!failed) C_pdu_oldform();
      C_pdu_dspctl(1, 0);
      if (popup_shown) C_fkpd_prmpop_draw();
      C_fkpd_udclear();
      answer = 0;
      break;
    }
    C_fkpd_udclear();
    answer = attention;
    break;
  }
  // The loop is left only by break, so the setting made at the start is reversed on every way out.
  C_pdu_varyutl_set(1);
  return answer;
}

}  // extern "C"
