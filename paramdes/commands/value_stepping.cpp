// Value stepping: the sub-command that chooses the target and the walk's
// values, the walks of a dimension and of a parameter with their pauses
// through the service layer's clock, the result display, and the traces.
#include "paramdes/commands/value_stepping.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/drafting_services.h"
#include "common/param_command_services.h"
#include "idmsys/sys/sys_clock.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/program_run.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/param_popup.h"
#include "paramdes/commands/value_modification.h"
#include "paramdes/commands/value_restore.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kVsExtraMask = 0x20040;
constexpr int32_t kVsPrompt = 222;
constexpr int32_t kVsPromptPopup = 223;
constexpr int32_t kVsPromptValue = 16;
constexpr int32_t kVsPromptTrace = 212;
// The masks follow the state of the sub-command: this one while there is nothing to run,
// kVsMaskValue while a value is awaited, kVsMaskRun once a walk can start or its result is shown,
// kVsMaskTrace while points are picked for traces.
constexpr int32_t kVsMaskPick = 5;
constexpr int32_t kVsMaskValue = 12;
constexpr int32_t kVsMaskRun = 13;
constexpr int32_t kVsMaskTrace = 9;
constexpr int32_t kVsMsgValues = 250;
constexpr int32_t kVsMsgBadValue = 288;
constexpr int32_t kVsKeyMax = 256;
// Display texts travel in buffers of kVsTextMax + 1 bytes that are copied whole, so a caller's
// `end_text` must have that size.
constexpr int32_t kVsTextMax = 32;
// The longest pause in seconds; the walk turns it into milliseconds.
constexpr int32_t kVsIntervalMax = 60;
constexpr int32_t kVsInterruptMask = static_cast<int32_t>(0x80100000u);
constexpr double kVsFullTurn = 6.283185307179586;

// The first g_trace_count entries are in use, without gaps. They outlive a single walk and are
// dropped when the sub-command ends.
TracePoint g_trace[kFkpdTraceMax];
int32_t g_trace_count = 0;
// Set when a parameter walk stops with result 5, and meaningful only after that result.
int32_t g_condition_line = 0;

const ElemPtr kVsNone{0, 0};

int32_t vs_named() {
  ElemPtr table{};
  int32_t used = 0;
  return C_pdu_qrycptb(1, &table, &used) < 0 ? 0 : used;
}

// `name` and `text` must hold kPduParamNameChars and kPduParamTextChars characters. A caller that
// needs a terminated name passes a zeroed buffer one byte longer.
bool vs_entry(int32_t index, ElemPtr* table, char* name, char* text, double* value, int32_t* fields) {
  int32_t used = 0;
  if (C_pdu_qrycptb(1, table, &used) < 0) return false;
  return C_pdu_rtcprm(table, index, name, text, value, fields) == 0;
}

// Entry `index` written back with a new value.
void vs_put(int32_t index, double value) {
  ElemPtr table{};
  char name[kPduParamNameChars], text[kPduParamTextChars];
  double held = 0.0;
  int32_t fields[4] = {};
  if (vs_entry(index, &table, name, text, &held, fields)) pdu_putcprm(&table, index, name, text, value, fields);
}

void vs_show_values(const StepRecord& r) {
  const double values[3] = {r.end, r.step, r.interval};
  DLM_msg_pcmsgd(kVsMsgValues, 3, values);
}

// The first four words of the point are its two coordinates as doubles, so `at` needs room for
// two.
double vs_position(const ElemPtr& point, double* at) {
  int32_t words[4] = {};
  C_mgqry_retrve_l(&point, 4, 0, words);
  std::memcpy(at, words, sizeof words);
  return at[0];
}

// Stores the collected positions of a traced point as a curve piece that
// continues the previous one: false when it cannot be stored.
bool vs_store_piece(TracePoint& t) {
  // With an earlier piece on record, its tangent is handed to the spline so that the new piece
  // carries on from it. If there is none, or the query fails, the piece starts without a given
  // tangent.
  double tangent[2] = {0.0, 0.0};
  int32_t continued = 0, status = 0;
  if (t.curve.elem != 0) {
    double start[2], end[2], first[2];
    if (C_mgqry_endpts(&t.curve, start, end, first, tangent, &status) == 0 && status == 0) continued = 1;
  }
  // Ten doubles for each span between positions and seven more: 5 positions have 4 spans and take
  // 47.
  std::vector<double> data(static_cast<size_t>(10 * (t.count - 1) + 7));
  int32_t ndoubles = 0;
  if (C_fksp1_dspl3d(2, t.count, continued, &t.positions[0][0], tangent, data.data(), &ndoubles) != 0) return false;
  // The header words of a trace curve; the rest of the record stays 0.
  int32_t tmpl[kElemAttrWords] = {15, 0, 1};
  ElemPtr piece{};
  if (C_mecrt_stospl(tmpl, ndoubles, data.data(), &piece, &status) != 0 || status != 0) return false;
  // Remembered only once stored, because the next piece of this point takes its tangent from here.
  t.curve = piece;
  SSR_ssr_ssr(5, 0, &piece, &status);
  return true;
}

// The walk shared by dimensions and parameters: `apply` gives a value to
// the target (0, or the result 4 or 5 that refuses it), `reapply` puts a
// value back, `finish` runs with the result and may turn it into 2.
int32_t vs_walk(StepRecord* r, int32_t* counts, bool parameter, const std::function<int32_t(double)>& apply,
                const std::function<void(double)>& reapply) {
  // The direction comes from start and end, and the sign of the step is ignored. From 10 to 4 by
  // 2.5 the values are 10, 7.5, 5 and 4. The step must not be 0, or `remaining` would never
  // shrink; key_in refuses such a step.
  double remaining = r->end - r->start, s = std::fabs(r->step);
  if (remaining < 0) {
    remaining = -remaining;
    s = -s;
  }
  const int64_t pause = static_cast<int64_t>(r->interval * 1000.0);
  C_pdu_newform(1, &kVsNone, counts);
  // A parameter walk also drives the dependent dimensions: mode 10 before the first value, 11 from
  // `apply` for each value, then 12 when the walk ends, or 13 when the value was impossible.
  if (parameter) C_pdu_newdim(10);
  double value = r->start, previous = r->start;
  bool trace_failed = false;
  for (;;) {
    bool last = remaining <= 0;
    // The end value is set directly, so a last step that would overshoot, or rounding gathered
    // along the way, does not change where the walk stops.
    if (last) value = r->end;
    int32_t result = apply(value);
    // The drawing is solved only for a value that `apply` accepted; a positive return means it
    // could not be solved and becomes result 3.
    if (result == 0 && C_pdu_newform(0, &kVsNone, counts) > 0) result = 3;
    if (result == 0) {
      // Positions are collected only from solved states. The last value also closes the collected
      // positions into a curve.
      trace_failed = fkpd_trace_update(0) != 0 || trace_failed;
      if (last) trace_failed = fkpd_trace_update(1) != 0 || trace_failed;
    } else {
      // The position at the refused value is not collected; what was gathered before it is stored.
      trace_failed = fkpd_trace_update(1) != 0 || trace_failed;
    }
    // The display is on just for the pause, so each state is seen whole and the next one is worked
    // out unseen.
    C_pdu_dspctl(1, 0);
    SYS_clock_sleep_ms(pause);
    bool interrupted = DLM_attn_peek(kVsInterruptMask) == DLM_PEEK_INTERRUPT;
    C_pdu_dspctl(0, 0);
    if (result == 0 && last) {
      if (trace_failed) result = 2;
      if (parameter && C_pdu_newdim(12) == 100) result = 2;
      return result;
    }
    // Reached only before the end value, as a finished walk has returned already. The value shown
    // last stays and becomes the end, so the caller writes the text that matches it.
    if (result == 0 && interrupted) {
      r->end = value;
      if (parameter && C_pdu_newdim(12) == 100) return 2;
      return 1;
    }
    if (result != 0) {
      // An impossible value is shown on the dependent dimensions before the
      // previous value goes back.
      if (parameter && result == 4) {
        C_pdu_dspctl(1, 0);
        C_pdu_newdim(13);
      }
      // With start 10 and step 5, a refusal at 20 puts 15 back and records it as the end. A
      // refusal of the first value puts the start back.
      reapply(previous);
      r->end = previous;
      // Runs after the value went back, so the dependent dimensions follow the restored one. Its
      // 100 turns only result 5 into 2; result 3 stays as it is.
      if (parameter && result != 4 && C_pdu_newdim(12) == 100 && result == 5) return 2;
      return result;
    }
    // `remaining` is a distance and shrinks by the step's size, while `value` moves by the signed
    // step.
    remaining -= std::fabs(r->step);
    previous = value;
    value += s;
  }
}

// The target of the sub-command.
struct StepTarget {
  int32_t kind = 0;  // 0 none, 1 a dimension, 2 a parameter, 3 a parameter with a definition set
  ElemPtr element{0, 0};  // the dimension or the definition set
  int32_t index = -1;
  char name[kPduParamNameChars + 1] = {};
  double value = 0.0;
};

// What the sub-command remembers between attentions. `item` is the open menu entry: 0 none, 1 the
// end value, 2 the step, 3 the interval, 4 the traces. `prompt` and `mask` set up the next wait.
// The pop-up's state and window belong to the caller.
struct StepRun {
  int32_t* popup_state = nullptr;
  int32_t* popup_window = nullptr;
  StepRecord record{0.0, 0.0, 1.0, 0.0};
  // Kept in step with `end_length`: the three characters of "0.0" at the start.
  char end_text[kVsTextMax + 1] = "0.0";
  int32_t end_length = 3;
  int32_t named = 0;
  StepTarget target;
  int32_t item = 0;
  int32_t prompt = kVsPrompt;
  int32_t mask = kVsMaskPick;

  bool popup_open() const { return *popup_state == 1; }

  // A walk is offered only with a target and an end that differs from the start; otherwise the
  // user is sent back to picking.
  void mask_for_walk() {
    if (target.kind != 0 && record.end != record.start) {
      mask = kVsMaskRun;
      DLM_msg_pcmsg(kFkpdMsgWaiting);
    } else {
      mask = kVsMaskPick;
    }
  }

  // Takes back the highlighting that fits the target's kind, so it must run before the target is
  // replaced. It leaves an empty target, and a second call does nothing more.
  void release() {
    if (target.kind == 1) C_disp_bright(1, &target.element);
    if (target.kind >= 2 && popup_open()) C_fkpd_prmpop_brt(0, target.index);
    if (target.kind == 3) C_pdu_brtset(1, &target.element);
    target = StepTarget{};
  }

  void choose_item(int32_t chosen) {
    item = chosen;
    DLM_menu_change(-1, 1, chosen);
  }

  // `alone` says that no end value came with the parameter, so the menu moves to that item and
  // waits for it. With an end value already read, the walk can be offered at once. The former
  // target is released first and is gone even if the entry cannot be read.
  void choose_param(int32_t index, bool alone) {
    release();
    ElemPtr table{};
    char text[kPduParamTextChars];
    int32_t fields[4] = {};
    StepTarget t;
    if (!vs_entry(index, &table, t.name, text, &t.value, fields)) return;
    t.index = index;
    t.kind = 2;
    record.start = t.value;
    if (popup_open()) C_fkpd_prmpop_brt(1, index);
    // A parameter with a definition set becomes kind 3, because its value text must be rewritten
    // after the walk.
    if (fields[0] == 1 && C_pdu_fndparm(t.name, &t.element) == 1) {
      t.kind = 3;
      C_pdu_brtset(2, &t.element);
    }
    target = t;
    if (alone) {
      choose_item(1);
      prompt = kVsPromptValue;
      mask = kVsMaskValue;
    } else {
      prompt = kVsPrompt;
      mask_for_walk();
    }
  }

  // The element type decides: a text must lead through its definition set to a parameter in the
  // table, a point switches its trace on or off, and a dimension becomes the target if it can be
  // stepped.
  void pick() {
    ElemPtr element{};
    int32_t type[2] = {};
    DLM_attn_select(&element, type, nullptr, nullptr, nullptr);
    if (type[0] == ELEM_TEXT) {
      ElemPtr set{}, name_text{};
      char name[kPduParamNameChars + 1];
      int32_t index = -1;
      if (C_pdu_tstpcs(&element, ELEM_PARAM_SET, 100, &set) == 1 && C_meqry_getmem(&set, 1, 1, &name_text) == 1 &&
          fkpd::text_param_name(name_text, name) && (index = C_pdu_prmfind(name)) >= 0)
        choose_param(index, true);
      else
        DLM_msg_pcmsg(284);
    } else if (type[0] == ELEM_POINT) {
      switch (fkpd_trace_toggle(&element)) {
        case 2: DLM_msg_pcmsg(290); break;
        case 3: DLM_msg_pcmsg(kFkpdMsgStoreFailed); break;
        case 4: DLM_msg_pcmsg(289); break;
        default: break;
      }
    } else if (type[0] == ELEM_DIM_3015 || type[0] == ELEM_DIM_3016) {
      double value = 0.0;
      switch (pdu_elm_stepkind(&element, &value)) {
        case -1: DLM_msg_pcmsg(282); break;
        case -2: DLM_msg_pcmsg(280); break;
        case -4: DLM_msg_pcmsg(76); break;
        // Only this answer replaces the target; the refusals above leave the present one and its
        // highlighting alone. The dimension's value becomes the start of the walk.
        case 1:
          release();
          target.kind = 1;
          target.element = element;
          C_disp_bright(2, &element);
          record.start = value;
          choose_item(1);
          DLM_msg_clrlin(2);
          prompt = kVsPromptValue;
          mask = kVsMaskValue;
          break;
        default: break;
      }
    }
  }

  // A key-in: false when the value is refused and the item stays chosen.
  void key_in() {
    if (item == 0 || item == 1) {
      char text[kVsKeyMax + 1] = {};
      int32_t length = 0;
      DLM_attn_keytext(kVsKeyMax, &length, text);
      if (length <= 0) return;
      int32_t from = 0;
      if (item == 0) {
        char name[kPduParamNameChars + 1] = {};
        // The lexer's answer sorts the key-in: 1 means no parameter name, 0 a name with a value
        // text starting at `from`, anything else a name alone.
        int32_t lexed = C_pdu_lexprm(text, length, name, &from);
        int32_t index = lexed == 1 ? -1 : C_pdu_prmfind(name);
        if (index < 0) return;
        // The value is read before the parameter is chosen, so a text that cannot be evaluated
        // leaves the former target and end value in place.
        if (lexed == 0 && !read_end(text + from, length - from)) return;
        choose_param(index, lexed != 0);
        if (lexed != 0) return;
      } else if (!read_end(text, length)) {
        return;
      }
    } else if (item == 2 || item == 3) {
      int32_t keyed = 0;
      double value = 0.0;
      DLM_attn_keydbl(1, &keyed, &value);
      if (keyed < 1) return;
      // The step must be above 0 since the walk takes its direction from the end value. The
      // interval may be 0, for no pause, up to and including kVsIntervalMax.
      bool ok = item == 2 ? value > 0.0 : value >= 0.0 && value <= kVsIntervalMax;
      if (!ok) {
        DLM_msg_pcmsg(kVsMsgBadValue);
        return;
      }
      (item == 2 ? record.step : record.interval) = value;
    } else {
      return;
    }
    // Reached only with an accepted value; a refusal has returned above and keeps the item open
    // for another try.
    choose_item(0);
    prompt = kVsPrompt;
    mask_for_walk();
  }

  // The end value and its display text; false (nothing changed) for a
  // text that cannot be evaluated.
  bool read_end(const char* text, int32_t length) {
    // Evaluated into local copies, so a failure leaves both the end value and its text as they
    // were.
    char shown[kVsTextMax + 1] = {};
    int32_t shown_length = 0;
    double end = 0.0;
    if (C_pdu_rtext(text, length, shown, &shown_length, &end) < 0) return false;
    record.end = end;
    std::memcpy(end_text, shown, sizeof end_text);
    end_length = shown_length;
    return true;
  }

  // The reply key closes an open item first; only with none open does it run the walk. The result
  // is the attention that ended the run, which fkpd_step handles as its next one.
  int32_t reply() {
    int32_t result = 0;
    if (item != 0) {
      choose_item(0);
      DLM_msg_clrlin(2);
      mask_for_walk();
    } else if (target.kind != 0) {
      result = fkpd_step_run(target.kind, &target.element, target.index, popup_state, popup_window, &record,
                             end_text, &end_length);
      // Called whichever way the run ended; fkpd_step_run itself uses mode 0 before the walk and
      // mode 1 when its result is rejected.
      pdu_snapshot(2);
      release();
      mask = kVsMaskPick;
      DLM_msg_clrlin(2);
      // Read again after the run, because it limits the list rows that popup_event accepts.
      named = vs_named();
    }
    C_mgoper_sttrvs(2, 3, 5, 0, 0, 0, 0, 0, 0);
    prompt = kVsPrompt;
    return result;
  }

  // False means that the pick leaves this menu. Row 2 opens the pop-up and then disables itself
  // until the pop-up is closed; row 1 opens an item.
  bool menu_pick() {
    int32_t row = 0, picked = 0;
    DLM_attn_mnuslt(&row, &picked);
    if (row == -1) return false;
    if (row == 2 && !popup_open()) {
      C_fkpd_prmpop_open(popup_window);
      *popup_state = 1;
      DLM_menu_enabled(0, kFkpdStepMenu, 2, -2);
    } else if (row == 1) {
      item = picked;
      if (picked == 4) {
        prompt = kVsPromptTrace;
        mask = kVsMaskTrace;
        C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
      } else {
        prompt = kVsPromptValue;
        mask = kVsMaskValue;
        C_mgoper_sttrvs(2, 3, 5, 0, 0, 0, 0, 0, 0);
      }
    }
    return true;
  }

  void popup_event() {
    int32_t window = 0, object = 0, record3[3] = {};
    DLM_pop_QryEventType(&window, &object, record3);
    if (window != kFkpdPopupWindow) return;
    if (record3[0] == DLM_KIND_BUTTON || record3[0] == DLM_KIND_CLOSED) {
      DLM_pop_CloseWindow(kFkpdPopupWindow);
      *popup_window = 0;
      *popup_state = 0;
      DLM_menu_enabled(1, kFkpdStepMenu, 2, -2);
    } else if (record3[0] == DLM_KIND_LIST && record3[2] - 1 >= 0 && record3[2] - 1 < named) {
      choose_param(record3[2] - 1, true);
    }
  }
};

}  // namespace

namespace fkpd {

int32_t trace_count() { return g_trace_count; }
// No range check: `i` must lie from 0 up to trace_count() - 1. The reference names a slot, and
// switching off an earlier trace moves another point into it.
const TracePoint& trace_point(int32_t i) { return g_trace[i]; }
int32_t step_condition_line() { return g_condition_line; }

}  // namespace fkpd

extern "C" {

// Waits for an attention and hands it to StepRun until the menu is left or the command ends, then
// returns that last attention. An attention that ended a run is kept in `pending` and handled
// without a new wait, so a pick made while the result is shown both keeps that result and chooses
// the next target.
int32_t fkpd_step(int32_t* popup_state, int32_t* popup_window) {
  StepRun run;
  run.popup_state = popup_state;
  run.popup_window = popup_window;
  run.named = vs_named();
  DLM_menu_setid(kFkpdStepMenu);
  DLM_menu_change(-1, 1, 0);
  // State 2 asks for the pop-up to be opened here; it becomes 1 if a window was obtained,
  // otherwise 0.
  if (*popup_state == 2) {
    C_fkpd_prmpop_open(popup_window);
    *popup_state = *popup_window != 0 ? 1 : 0;
  }
  DLM_menu_enabled(*popup_state == 1 ? 0 : 1, kFkpdStepMenu, 2, -2);
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  C_mgoper_sttrvs(2, 3, 5, 0, 0, 0, 0, 0, 0);
  int32_t pending = 0, last = 0;
  for (bool done = false; !done;) {
    int32_t attn = pending;
    pending = 0;
    if (attn == 0) {
      DLM_msg_pcmsg(run.prompt == kVsPrompt && run.popup_open() ? kVsPromptPopup : run.prompt);
      vs_show_values(run.record);
      if (run.target.kind >= 2) fkpd::show_param(run.target.name, run.target.value);
      DLM_attn_attn(run.mask | kVsExtraMask, &attn);
      DLM_msg_clrlin(3);
    }
    last = attn;
    switch (attn) {
      case 1: run.pick(); break;
      case 3: run.key_in(); break;
      case 4: pending = run.reply(); break;
      case kFkpdAttnMenu:
        if (!run.menu_pick()) done = true;
        break;
      case kFkpdAttnEnd: done = true; break;
      case 10: run.popup_event(); break;
      default: break;
    }
  }
  // Leaving clears the highlighting and erases the markers. The stored trace curves are not
  // erased.
  run.release();
  fkpd_trace_markers(0);
  fkpd_trace_clear();
  return last;
}

// Takes a snapshot, walks the target by its kind, brings the text in line with the value reached,
// then waits for the user to keep the result or go back. Returns 0 after going back with the reply
// key, otherwise the attention for the caller to handle.
int32_t fkpd_step_run(int32_t kind, const ElemPtr* target, int32_t index, int32_t* popup_state,
                      int32_t* popup_window, StepRecord* record, char* end_text, int32_t* end_length) {
  fkpd_trace_markers(0);
  C_pdu_dspctl(0, 0);
  C_mgqry_update(1);
  DLM_msg_clrlin(2);
  DLM_msg_pcmsg(211);
  // Without a snapshot there would be nothing to go back to, so the walk is not started; the
  // message is acknowledged and the target stays unchanged.
  if (pdu_snapshot(0) != 0) {
    C_pdu_dspctl(1, 0);
    fkpd_trace_markers(1);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    DLM_msg_pcmsg(70);
    int32_t ack = 0;
    DLM_attn_attn(kFkpdAckMask, &ack);
    return 0;
  }
  int32_t counts[kFkpdDiagRows] = {};
  int32_t result = 0, status = 0;
  if (kind == 1) {
    ElemPtr value_member{}, text{}, set{};
    C_pdu_getdmem(target, &value_member, &text);
    C_pdu_tstpcs(target, ELEM_CONSTR_SET_3031, -1, &set);
    // The type and kind of the dimension's constraint set decide which values are possible for it.
    result = fkpd_step_dim(C_mgqry_getgt(&set), C_mgqry_getsgt(&set), &value_member, record, counts);
    // Written after the walk, when `end` holds the value really reached, even if the walk stopped
    // early.
    if (C_fkgp1_strdtx(&text, record->end) != 0) result = 2;
    if (result == 4) {
      C_pdu_dspctl(1, 0);
      C_disp_bright(2, target);
    }
  } else if (kind == 2) {
    result = fkpd_step_prm(index, record, counts);
  } else {
    ElemPtr value_text{};
    std::string old;
    int32_t sub = 0;
    // Read before the walk for the sub-type that the rewritten text needs; an unreadable text
    // makes the result 2.
    bool readable = C_meqry_getmem(target, 1, 2, &value_text) == 1 && fkpd::text_chars(value_text, &old, &sub);
    result = fkpd_step_prm(index, record, counts);
    // A full walk keeps the text as it was keyed. One that stopped elsewhere needs a new text from
    // the value reached: 15.5 gives "15.5" and 1500000 gives "1.5E+06".
    if (result != 0) {
      char shown[kVsTextMax + 1] = {};
      int n = std::snprintf(shown, sizeof shown, "%G", record->end);
      std::memcpy(end_text, shown, sizeof shown);
      *end_length = n < kVsTextMax ? n : kVsTextMax;
    }
    if (readable) {
      SSR_ssr_ssr(5, 1, &value_text, &status);
      if (C_cptxt_modtxt(3, &value_text, sub, nullptr, nullptr, *end_length, end_text, &status) != 0) result = 2;
    } else {
      result = 2;
    }
    C_pdu_brtset(1, target);
  }

  // The sum of all diagnosis rows tells whether there is more than one to show.
  int32_t total = 0;
  for (int32_t c : counts) total += c;
  fkpd_trace_markers(1);
  vs_show_values(*record);
  DLM_msg_clrlin(2);
  // These results leave a usable drawing: the end was reached, the user interrupted, or a
  // condition failed and the previous value stands.
  bool kept = result == 0 || result == 1 || result == 5;
  int32_t mask = kVsMaskRun, diag = 0;
  if (kept) {
    C_pdu_dspctl(1, 0);
    DLM_msg_pcmsg(*popup_state == 1 ? kVsPromptPopup : kVsPrompt);
    DLM_msg_pcmsg(243);
    if (result == 1) DLM_msg_pcmsg(291);
    if (result == 5) DLM_msg_pcmsgi(kFkpdMsgCondition, 1, &g_condition_line);
  } else if (result == 3) {
    diag = fkpd::next_diag(counts, kFkpdDiagRows - 1);
    C_pdu_showbad(fkpd_diag_table[diag].category);
    DLM_msg_pcmsg(fkpd_diag_table[diag].message);
    DLM_msg_pcmsg(total == 1 ? 32 : 35);
    mask = total == 1 ? 0x200008 : 0x20000C;
  } else {
    // After result 4 the display is on already, switched on above for a dimension and in vs_walk
    // for a parameter.
    if (result == 2) C_pdu_dspctl(1, 0);
    DLM_msg_pcmsg(32);
    DLM_msg_pcmsg(result == 2 ? kFkpdMsgStoreFailed : 85);
    mask = 0x200008;
  }
  if (*popup_state == 1) C_fkpd_prmpop_draw();
  int32_t named = vs_named();

  for (;;) {
    int32_t attn = 0;
    DLM_attn_attn(mask | kVsExtraMask, &attn);
    if (attn == 3) {
      // Handed back as a key-in: the caller releases the target and then reads the text as a new
      // name, with or without a value.
      if (result <= 2) {
        C_pdu_newform(1, &kVsNone, counts);
        DLM_msg_clrlin(3);
        return 3;
      }
      if (total > 0) {
        // For an unsolved drawing each further key shows the next diagnosis.
        diag = fkpd::next_diag(counts, diag);
        C_pdu_showbad(fkpd_diag_table[diag].category);
        DLM_msg_pcmsg(fkpd_diag_table[diag].message);
        if (*popup_state == 1) C_fkpd_prmpop_draw();
      }
      continue;
    }
    // Ending the command keeps a usable result; after a failed walk the same attention falls
    // through to the branch below and puts the drawing back.
    if (attn == kFkpdAttnEnd && kept) {
      C_mgqry_update(1);
      C_pdu_newform(1, &kVsNone, counts);
      return kFkpdAttnEnd;
    }
    if (attn == 4 || attn == kFkpdAttnEnd) {
      // The reply key comes here even after a good walk. The curves must be forgotten too, or the
      // next piece would try to continue one from the rejected walk.
      pdu_snapshot(1);
      fkpd_trace_forget();
      if (kind == 1) C_disp_bright(1, target);
      if (kind == 3) C_pdu_brtset(1, target);
      if (*popup_state == 1) C_fkpd_prmpop_draw();
      DLM_msg_clrlin(3);
      return attn == 4 ? 0 : kFkpdAttnEnd;
    }
    // 0 means the event was dealt with here and the wait goes on; anything else ends the run and
    // is passed up.
    int32_t answer = fkpd_step_event(attn, named, kept ? 0 : 1, popup_state, popup_window);
    if (answer != 0) return answer;
  }
}

int32_t fkpd_step_dim(int32_t set_type, int32_t set_kind, const ElemPtr* value_member, StepRecord* record,
                      int32_t* counts) {
  // Serves both as the trial write and as the way back: the value is written before it is checked,
  // so a refused one stays in the member until vs_walk writes the previous value.
  auto write = [&](double v) {
    int32_t words[2];
    fkpd::value_words(v, words);
    C_mgrpl_replce_l(value_member, 2, 0, words);
  };
  return vs_walk(
      record, counts, false,
      [&](double v) {
        write(v);
        return C_pdu_chkdmval(1, set_type, set_kind, v) != 0 ? 4 : 0;
      },
      write);
}

// Each value passes three stages in order: the table entry is written, the dependent dimensions
// are worked out from it, then the program conditions are checked. Failing the second gives 4,
// failing the third gives 5 with the line kept for the message.
int32_t fkpd_step_prm(int32_t index, StepRecord* record, int32_t* counts) {
  return vs_walk(
      record, counts, true,
      [&](double v) {
        vs_put(index, v);
        if (C_pdu_newdim(11) == 2) return 4;
        ChkexeResult check{};
        if (C_fkpd_chkexe(&check) == -1) {
          g_condition_line = check.line;
          return 5;
        }
        return 0;
      },
      [&](double v) { vs_put(index, v); });
}

// Events while a result is shown. A pick or a menu choice keeps the result and is passed on.
// Closing the pop-up is finished here and returns 0, so the display of the result goes on.
int32_t fkpd_step_event(int32_t attn, int32_t named, int32_t failed, int32_t* popup_state, int32_t* popup_window) {
  auto keep = [] {
    int32_t counts[kFkpdDiagRows] = {};
    C_mgqry_update(1);
    C_pdu_newform(1, &kVsNone, counts);
    DLM_msg_clrlin(3);
  };
  if (attn == 1 || attn == kFkpdAttnMenu) {
    keep();
    return attn;
  }
  if (attn != 10) return 0;
  int32_t window = 0, object = 0, record[3] = {};
  DLM_pop_QryEventType(&window, &object, record);
  if (window != kFkpdPopupWindow) return 0;
  if (record[0] == DLM_KIND_BUTTON || record[0] == DLM_KIND_CLOSED) {
    DLM_pop_CloseWindow(kFkpdPopupWindow);
    *popup_window = 0;
    *popup_state = 0;
    DLM_menu_enabled(1, kFkpdStepMenu, 2, -2);
    if (!failed) DLM_msg_pcmsg(kVsPrompt);
  } else if (record[0] == DLM_KIND_LIST && record[2] - 1 >= 0 && record[2] - 1 < named) {
    // With a failed walk a list row cannot start a new target and only has its highlight set.
    // Otherwise the result is kept and 10 is returned, so popup_event queries the same event and
    // chooses the parameter.
    if (failed) {
      DLM_pop_SetListHighlight(kFkpdPopupWindow, kFkpdPopupList, 5, record[2]);
    } else {
      keep();
      return 10;
    }
  }
  return 0;
}

// Returns 1 when the trace was added, 0 when it was removed, 2 when the table is full, 3 when the
// marker could not be stored and 4 when the point is refused.
int32_t fkpd_trace_toggle(const ElemPtr* point) {
  if (C_pdu_qrycsp(0, point) == 0) return 4;
  int32_t status = 0;
  for (int32_t i = 0; i < g_trace_count; ++i) {
    if (g_trace[i].point.elem != point->elem) continue;
    SSR_ssr_ssr(5, 1, &g_trace[i].marker, &status);
    C_mgers_erasee(&g_trace[i].marker, &status);
    // Closes the gap so the used entries stay together: removing entry 1 of 4 moves entries 2 and
    // 3 to 1 and 2.
    for (int32_t j = i + 1; j < g_trace_count; ++j) g_trace[j - 1] = g_trace[j];
    --g_trace_count;
    return 0;
  }
  // Checked after the search, so a point already traced can still be switched off when the table
  // is full.
  if (g_trace_count == kFkpdTraceMax) return 2;
  double at[2];
  vs_position(*point, at);
  // The header words of a marker circle; the rest of the record stays 0.
  int32_t tmpl[kElemAttrWords] = {3, 0, 1, 1};
  const double circle[5] = {at[0], at[1], 0.0, 0.0, kVsFullTurn};
  ElemPtr marker{};
  if (C_mgcrt_stoelt(tmpl, 5, circle, nullptr, &marker, &status) != 0 || status != 0) return 3;
  // The count grows only once the marker exists, so every used entry has one.
  TracePoint& t = g_trace[g_trace_count++];
  t.point = *point;
  t.marker = marker;
  // An empty curve tells vs_store_piece that there is nothing to continue.
  t.curve = ElemPtr{0, 0};
  t.count = 0;
  SSR_ssr_ssr(5, 0, &marker, &status);
  return 1;
}

// Mode 0 collects the present positions; any other mode closes the collected ones into curves.
// Returns 1 at the first piece that cannot be stored, without going on to the remaining points.
int32_t fkpd_trace_update(int32_t mode) {
  int32_t status = 0;
  for (int32_t i = 0; i < g_trace_count; ++i) {
    TracePoint& t = g_trace[i];
    if (mode == 0) {
      double at[2];
      vs_position(t.point, at);
      // The first position is taken unconditionally, and the test of the count must come first
      // because there is no earlier one to compare. After that a point must have moved by at least
      // the distance tolerance.
      if (t.count == 0 || C_geom_v2dist(at, t.positions[t.count - 1]) >= UNITS.distance_tol) {
        t.positions[t.count][0] = at[0];
        t.positions[t.count][1] = at[1];
        ++t.count;
        int32_t words[4];
        std::memcpy(words, at, sizeof words);
        C_mgrpl_replce_l(&t.marker, 4, 0, words);
      }
      if (t.count == kFkpdTracePositions) {
        if (!vs_store_piece(t)) return 1;
        // The last position of the stored piece becomes the first of the next, so the two pieces
        // meet.
        t.positions[0][0] = t.positions[t.count - 1][0];
        t.positions[0][1] = t.positions[t.count - 1][1];
        t.count = 1;
      }
    } else {
      // A single position makes no curve and is dropped. The count restarts at 0, but the last
      // piece stays on record so that a later walk can continue it.
      if (t.count >= 2 && !vs_store_piece(t)) return 1;
      t.count = 0;
    }
  }
  (void)status;
  return 0;
}

void fkpd_trace_markers(int32_t mode) {
  int32_t status = 0;
  for (int32_t i = 0; i < g_trace_count; ++i) {
    double at[2];
    // The marker is first moved to where its point is now, since the drawing may have been solved
    // or put back since the last call.
    vs_position(g_trace[i].point, at);
    int32_t words[4];
    std::memcpy(words, at, sizeof words);
    C_mgrpl_replce_l(&g_trace[i].marker, 4, 0, words);
    SSR_ssr_ssr(5, mode == 0 ? 1 : 0, &g_trace[i].marker, &status);
  }
}

void fkpd_trace_clear(void) {
  int32_t status = 0;
  for (int32_t i = 0; i < g_trace_count; ++i) C_mgers_erasee(&g_trace[i].marker, &status);
  // Old entries need no wiping, as fkpd_trace_toggle sets each field of a slot it takes again.
  g_trace_count = 0;
}

void fkpd_trace_forget(void) {
  // Only the link to the last piece is cut: the points stay traced, keep their markers, and start
  // their next curve afresh.
  for (TracePoint& t : g_trace) t.curve = ElemPtr{0, 0};
}

}  // extern "C"
