// Block 20, views: the entry's menu loop over its eleven items, and the
// routines about views that the sub-commands share.
#include <cctype>
#include <cmath>
#include <cstring>

#include "draftfn/frame/family_loops.h"
#include "draftfn/frame/prompt_step.h"
#include "draftfn/views/view_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkce {

int32_t wait(int32_t mask) { return draftfn_frame::attention(mask); }

Pick read_pick() {
  Pick p;
  DLM_attn_select(&p.element, p.type, &p.under, p.under_type, p.at);
  return p;
}

// Fills pick only when the attention is DLM_ATTN_PICK; after any other answer it keeps its old
// contents, so callers test the returned attention before they use it.
int32_t ask_pick(int32_t message, int32_t mask, Pick* pick) {
  DLM_msg_pcmsg(message);
  const int32_t a = wait(mask);
  DLM_msg_clrlin(2);
  if (a == DLM_ATTN_PICK) *pick = read_pick();
  return a;
}

// False when the query fails or leaves state at 1. In that case axis and space are not filled, so
// the records must not be used.
bool active_view(ViewRecords* out) {
  int32_t state = 1;
  if (C_meqry_actvw(&state, &out->view) != 0 || state == 1) return false;
  C_meqry_vwaxis(&out->view, out->axis);
  C_meqry_vwdef(&out->view, out->space);
  return true;
}

// A failed query gives {0, 0}, so callers can test elem for zero instead of handling an error
// code.
ElemPtr view_of(const ElemPtr& element) {
  ElemPtr view{};
  if (C_meqry_elmvw(&element, &view) != 0) return ElemPtr{0, 0};
  return view;
}

// Axis and space are asked of the element itself, not of the view found for it, and neither result
// is checked here.
void view_records(const ElemPtr& element, ViewRecords* out) {
  out->view = view_of(element);
  C_meqry_vwaxis(&element, out->axis);
  C_meqry_spcmtx(&element, out->space);
}

ElemPtr base_view() {
  char name[3] = {kBaseName[0], kBaseName[1], '\0'};
  ElemPtr view{MD.current_instance, 0};
  int32_t error = 1;
  C_meqry_vwname(1, name, &view, &error);
  return error == 0 ? view : ElemPtr{0, 0};
}

// Returns nonzero only for a menu pick or the end. Any other answer to the warning gives 0, the
// same as no warning, and the caller goes on.
int32_t creation_warning(int32_t mask) {
  if (C_mecrt_crtest(129, 1) != 1) return 0;
  DLM_msg_pcmsg(C_meqry_mkind() == 3 ? kMsgCreationKind : kMsgRefused);
  const int32_t a = wait(mask);
  return a == DLM_ATTN_MENU || a == DLM_ATTN_END ? a : 0;
}

void report_change() {
  DLM_disp_instupd();
  SSR_ssr_inst(0, 1, FKOVY2.mode == 1 ? C_ovut2_getact() : MD.current_instance);
}

WindowRecord window_record() {
  WindowRecord w;
  DLM_disp_window(2, w.words);
  return w;
}

// Callers pass the same record with flag 1 before their change and flag 0 after it, so both calls
// decide alike whether to act.
void window_bracket(const WindowRecord& w, int32_t flag) {
  if (!w.refresh()) return;
  int32_t scratch = 0;
  SSR_ssr_ssr(5, flag, w.words, &scratch);
}

// Returns 0 with scale set, or the attention that broke off the prompt with scale untouched. A
// reply takes the shown value as it is, without the range limits. A keyed value of nearly zero is
// asked for again. With absolute set, a keyed -2.5 becomes 2.5 before the limits are applied.
int32_t ask_scale(double shown, bool absolute, double* scale) {
  for (;;) {
    DLM_msg_pcmsgd(kMsgScale, 1, &shown);
    const int32_t a = wait(kMaskKeyin | kMaskBack);
    DLM_msg_clrlin(2);
    // This relies on the order of the attention codes: a key-in must not be above DLM_ATTN_REPLY,
    // or keyed values would be returned as a break-off.
    if (a > DLM_ATTN_REPLY) return a;
    double v = shown;
    if (a == DLM_ATTN_KEYIN) {
      int32_t n = 0;
      DLM_attn_keydbl(1, &n, &v);
      if (n < 1) continue;
      if (absolute) v = std::fabs(v);
      if (std::fabs(v) <= kZero) continue;
      if (v < kScaleLow) v = kLowScale;
      else if (v > kScaleHigh) v = kHighScale;
    }
    *scale = v;
    DLM_msg_pcmsgd(kMsgScaleShown, 1, scale);
    return 0;
  }
}

// Makes the two-character, upper-case form in which views are looked up: "a" gives "A ", and
// "front" gives "FR" because later characters are ignored. name needs room for three chars, and an
// all-blank text overwrites it before false is returned.
bool name_of_text(const char* text, int32_t length, char* name) {
  if (length < 1) return false;
  auto single = [](char c) {
    int32_t word = 0;
    std::memcpy(&word, &c, 1);
    return NLS_code_sbcschk(0, word) != 0;
  };
  if (!single(text[0]) || (length >= 2 && !single(text[1]))) return false;
  name[0] = text[0];
  name[1] = length >= 2 ? text[1] : ' ';
  name[2] = '\0';
  if (name[0] == ' ' && name[1] == ' ') return false;
  // The cast to unsigned char is needed because toupper is undefined for a negative char value.
  for (int i = 0; i < 2; ++i) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return true;
}

// Asks until an unused name is keyed. into goes to the lookup as the place to search, so the
// caller sets its instance first, and the lookup may write to it.
int32_t ask_name(char* name, ElemPtr* into) {
  for (;;) {
    DLM_msg_pcmsg(kMsgName);
    const int32_t a = wait(kMaskKeyin);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    if (a != DLM_ATTN_KEYIN) return a;
    char text[81] = {};
    int32_t length = -1;
    DLM_attn_keytext(80, &length, text);
    if (!name_of_text(text, length, name)) continue;
    int32_t error = 1;
    C_meqry_vwname(1, name, into, &error);
    // Here error 1 is the good result: no view has the name. Any other value, including 0 for a
    // view found, refuses it.
    if (error != 1) {
      DLM_msg_pcmsg(kMsgNameUsed);
      continue;
    }
    return 0;
  }
}

}  // namespace fkce

namespace {

using fkce::wait;

constexpr int32_t kMsgNoViews = 64;
constexpr int32_t kMsgProtected = 127;
constexpr int32_t kMsgReference = 125;

// Items that need a second view.
constexpr int32_t kTwoViewItems[] = {2, 5, 6, 9, 10, 11};

// Item 6, whose sub-command lands with the element projections, and item
// 11: they wait for a menu pick or the end.
void least(int32_t* attention) { *attention = draftfn_frame::least_wait(); }

// Greys the items that need a second view while the model has one view,
// and enables every item otherwise.
void enable_items() {
  int32_t state = 0;
  ElemPtr active{}, next{};
  C_meqry_actvw(&state, &active);
  C_meqry_nextv(&active, &next);
  // The views form a ring, so a next view equal to the active one means that there is no second
  // view.
  if (next == active) {
    for (int32_t item : kTwoViewItems) DLM_menu_enabled(0, 1, 1, item);
  } else {
    DLM_menu_enabled(1, 1, 1, -2);
    DLM_menu_showgrp(1, 1, 2);
  }
}

// Item 1's warnings; the attention that stops the item (5 or 6), else 0.
int32_t definition_warnings() {
  if (C_mltmi_mitest(2, MD.current_instance) == 1) {
    DLM_msg_pcmsg(kMsgReference);
    const int32_t a = wait(draftfn_calls::kMaskMenuOrEnd);
    DLM_msg_clrmsg(kMsgReference);
    if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) return a;
  }
  return fkce::creation_warning(draftfn_calls::kMaskMenuOrEnd);
}

}  // namespace

// Sets up the menu and message blocks, then runs one item per pass until an item returns
// DLM_ATTN_END. Both the refusal branch and the loop fall through to the block endings at the
// bottom, so a new exit must reach them too.
extern "C" int32_t C_fkce_maince(void) {
  C_mltmi_mitrvs(2, 0, 1);
  DLM_menu_setblock(fkce::kBlock);
  DLM_msg_setblock(fkce::kBlock);
  DLM_menu_setid(1);
  bool first_pass = DLM_menu_query(1) != 0;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 0, 0, 0, 0);
  int32_t state = 1;
  ElemPtr active{};
  C_meqry_actvw(&state, &active);
  const bool locked = C_mltmi_mitest(2, active.model) == 1;
  if (state == 1 || locked) {
    DLM_msg_pcmsg(locked ? kMsgProtected : kMsgNoViews);
    // Only the end leaves this wait; other attentions are swallowed, so no item can start.
    while (wait(draftfn_calls::kMaskAcknowledge) != DLM_ATTN_END) {
    }
  } else {
    for (;;) {
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      C_mgoper_psrst();
      // Runs before each item, so an item that wants its changes dropped must itself call the
      // update with 0 before it returns, as remove does after a failed deletion.
      C_mgqry_update(1);
      // Sub-commands switch to menus of their own, such as defmenu with 2, so the main menu is
      // selected again before its item is read.
      DLM_menu_setid(1);
      int32_t item = DLM_menu_query(1);
      // On the first pass the items are enabled or greyed even if one is already chosen, and the
      // choice is then read again.
      if (item == 0 || first_pass) {
        first_pass = false;
        enable_items();
        item = DLM_menu_query(1);
      }
      int32_t attention = 0;
      switch (item) {
        case 1:
          attention = definition_warnings();
          if (attention == 0) fkce::defmenu(&attention);
          break;
        case 2:
          // The mode passed to select is not the item number: items 2, 3 and 4 pass 2, 0 and 1.
          fkce::select(2, &attention);
          break;
        case 3:
          fkce::select(0, &attention);
          break;
        case 4:
          fkce::select(1, &attention);
          break;
        case 7:
          fkce::move(&attention);
          break;
        case 8:
          fkce::scale(&attention);
          break;
        case 9:
          fkce::remove(&attention);
          break;
        case 10:
          fkce::rebase(&attention);
          break;
        case 5:
          fkce::project_points(&attention);
          break;
        case 6:
          fkce::project_elements(&attention);
          break;
        case 11:
          least(&attention);
          break;
        default:
          DLM_msg_pcmsg(fkce::kMsgItem);
          attention = wait(draftfn_calls::kMaskMenuOrEnd);
          break;
      }
      if (attention == DLM_ATTN_END) break;
      // After a menu pick the menu is left alone, so the next query reads the item just picked.
      if (attention != DLM_ATTN_MENU) DLM_menu_change(1, 1, 0);
    }
  }
  DLM_menu_endblock(fkce::kBlock);
  DLM_msg_endblock(fkce::kBlock);
  return 1;
}
