// Choosing the numbered library item placed along a path.
#include "draftfn/placement/numbered_choice.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"

namespace fkap {
namespace {

// Lets the user choose a numbered library item and a scale, and remembers the choice between
// calls. fkap_picknum drives it: the item comes from a list window, a keyed name or number, or a
// reply that repeats the remembered one. numbered_lookup confirms it and stores it, and
// fkap_chknum may still refuse it. A result of 0 means that number and scale are set; other
// results are attention codes for the caller to handle.
constexpr int32_t kChoiceMenu = 3;

struct NumberedChoice {
  int32_t number = -1;
  char name[kNmitNameLength] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// A single function-local static, so all callers share one choice until numbered_choice_reset
// clears it.
NumberedChoice& numbered_choice() {
  static NumberedChoice choice;
  return choice;
}

void numbered_choose_item(bool enabled) { DLM_menu_enabled(enabled ? 1 : 0, kChoiceMenu, 2, 1); }

void numbered_clear_lines() {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
}

// Looks the chosen number up and keeps its name; false when there is none.
bool numbered_lookup(int32_t number) {
  NumberedChoice& c = numbered_choice();
  ElemPtr element{0, 0};
  char name[kNmitNameLength];
  // The name goes to a local first, so a failed lookup leaves the remembered choice unchanged.
  if (number < 1 || C_nmit_getnum(number, &element, name) != 0) return false;
  c.number = number;
  std::memcpy(c.name, name, sizeof c.name);
  return true;
}

// A keyed name or number: 0 found (the number set), 1 nothing keyed,
// 2 refused (message 50).
int32_t numbered_keyed(int32_t count, int32_t* number) {
  char text[kNmitNameLength + 2] = {};
  int32_t length = -1;
  // One character more than a name may have is asked for, so an overlong entry is refused instead
  // of being cut to a valid name.
  DLM_attn_keytext(kNmitNameLength + 1, &length, text);
  if (length <= 0) return 1;
  if (length > kNmitNameLength) return 2;
  char padded[kNmitNameLength];
  std::memset(padded, ' ', sizeof padded);
  // Names are matched in capitals and padded with blanks: ab1 is looked up as AB1 and blanks.
  for (int32_t i = 0; i < length; ++i) padded[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  // Names come first, so an item named 12 is found before item number 12.
  if (C_nmit_getname(padded, number) == 0) return 0;
  // Not a name: a number from 1 to the item count.
  const std::string digits(text, static_cast<size_t>(length));
  char* end = nullptr;
  const long n = std::strtol(digits.c_str(), &end, 10);
  // The whole entry must be a number: with 20 items 12 is taken, while 12A, 0 and 21 are refused.
  // An overflowing entry becomes the largest long and fails the count test.
  if (end == digits.c_str() || *end != '\0' || n < 1 || n > count) return 2;
  *number = static_cast<int32_t>(n);
  return 0;
}

// The scale of an accepted item: 0 with the scale, else the code.
int32_t numbered_scale(double* scale) {
  *scale = 1.0;
  for (;;) {
    DLM_msg_pcmsgd(37, 1, scale);
    DLM_msg_pcmsg(36);
    const int32_t a = draftfn_frame::attention(12);
    // A reply hands back 0.0, not the 1.0 on display, so callers must be ready for a zero scale.
    if (a == DLM_ATTN_REPLY) {
      DLM_msg_pcmsg(60);
      *scale = 0.0;
      return 0;
    }
    if (a != DLM_ATTN_KEYIN) return a;
    double value = *scale;
    int32_t keyed = 0;
    DLM_attn_keydbl(1, &keyed, &value);
    // A smaller value, or none, repeats the prompt with the scale unchanged.
    if (keyed == 1 && value >= kSmallestItemScale) {
      *scale = value;
      DLM_msg_pcmsgd(37, 1, scale);
      return 0;
    }
  }
}

}  // namespace

int32_t numbered_choice_number() { return numbered_choice().number; }

void numbered_choice_reset() { numbered_choice() = NumberedChoice{}; }

// Callback handed to the list window.
int32_t fkap_numcb(int32_t number) {
  (void)number;
  return 0;
}

int32_t fkap_chknum(int32_t number) {
  ElemPtr item{0, 0};
  bool refused = C_nmit_getnum(number, &item, nullptr) != 0;
  ElemPtr current{0, 0};
  // Without a current element there is nothing to compare with, and an item that exists is
  // accepted.
  if (!refused && C_meqry_gtstoelm(&current) == 0 && current.elem != 0) {
    refused = (current.model == item.model && current.elem == item.elem) ||
              C_nmit_check(&current, &item, FKMODE.no_display) != 0;
  }
  if (!refused) return 0;
  DLM_msg_pcmsg(18);
  return 1;
}

int32_t fkap_picknum(int32_t* number, double* scale, int32_t list_flag) {
  NumberedChoice& c = numbered_choice();
  C_mltmi_micrnt(MD.current_instance);
  // The remembered item may have gone since the last call; when it is still there, the lookup
  // refreshes its name.
  if (c.number > 0 && !numbered_lookup(c.number)) c.number = -1;
  const int32_t count = C_nmit_count();
  if (count < 1) {
    numbered_choose_item(false);
    DLM_msg_pcmsg(87);
    DLM_msg_pcmsg(9);
    // With no items there is nothing to choose: the attention goes back to the caller, number and
    // scale untouched.
    const int32_t a = draftfn_frame::attention(0);
    numbered_clear_lines();
    return a;
  }
  numbered_choose_item(true);
  bool list = list_flag != 0;
  for (;;) {
    if (list) {
      // Cleared so that the window opens once per request; a failed choice falls through to the
      // keyed prompt. A choice from the list skips numbered_scale, hence the 1.0 set here.
      list = false;
      *scale = 1.0;
      numbered_choose_item(false);
      int32_t chosen = 0;
      const int32_t r = C_nmit_lstwin(64, fkap_numcb, &chosen);
      numbered_choose_item(true);
      if (r == DLM_ATTN_MENU || r == DLM_ATTN_END) return r;
      if (r != 0) {
        c.number = -1;
      } else if (!numbered_lookup(chosen)) {
        DLM_msg_pcmsg(50);
      } else if (fkap_chknum(c.number) == 0) {
        *number = c.number;
        return 0;
      }
    }
    DLM_msg_pcmsgc(38, kNmitNameLength, c.name);
    const int32_t a = draftfn_frame::attention(12);
    numbered_clear_lines();
    if (a == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      // This is the item numbered_choose_item enables; picking it reopens the list without leaving
      // the loop.
      if (group == 2 && item == 1) {
        list = true;
        continue;
      }
      return a;
    }
    if (a != DLM_ATTN_KEYIN && a != DLM_ATTN_REPLY) return a;
    if (a == DLM_ATTN_KEYIN) {
      int32_t keyed_number = 0;
      const int32_t k = numbered_keyed(count, &keyed_number);
      if (k == 1) continue;
      if (k == 2 || !numbered_lookup(keyed_number)) {
        DLM_msg_pcmsg(50);
        continue;
      }
    } else if (c.number < 1 || !numbered_lookup(c.number)) {
      DLM_msg_pcmsg(50);
      continue;
    }
    // A refused item stays remembered, but the user is asked again before any scale is requested.
    if (fkap_chknum(c.number) != 0) continue;
    const int32_t r = numbered_scale(scale);
    if (r != 0) return r;
    *number = c.number;
    return 0;
  }
}

}  // namespace fkap
