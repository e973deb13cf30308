// One prompt step of a drafting command: the prompt shown, the operator's
// attention awaited, a pick or position checked and taken or refused with
// a message, a menu pick ending the step (the menu's end, group -1) or
// waiting again, and the end key leaving.  What the step accepts is the
// command's handler; the brightening of what the step showed is put back
// by the command, which knows what it brightened.
#ifndef TARVEX_DRAFTFN_FRAME_PROMPT_STEP_H
#define TARVEX_DRAFTFN_FRAME_PROMPT_STEP_H

#include <cstdint>

#include "draftfn/frame/drafting_calls.h"

namespace draftfn_frame __attribute__((visibility("hidden"))) {

// What a step's handler made of one attention.
enum class StepAnswer {
  kTaken,  // taken: the step ends with 0
  kAgain,  // refused or passed over: the step waits again
  kLeave,  // the step ends with the attention as it came
  kPass,   // not the handler's: the step treats it (menu pick, end key)
};

struct PromptStep {
  int32_t prompt = 0;         // shown on a cleared line 2 before every wait; 0: the command shows it
  int32_t mask = 0;           // what the wait admits
  bool traverse = false;      // the traversal set to every element before every wait
  bool clear_reply = false;   // line 3 cleared after every attention
  bool reply_ends = false;    // the reply key ends the step as the end key does
  void (*also)() = nullptr;   // shown after the prompt, every time
};

// Waits for the operator's attention in the mask; the attention.
inline int32_t attention(int32_t mask) {
  int32_t a = 0;
  DLM_attn_attn(mask, &a);
  return a;
}

// Shows a message and waits for the operator's attention in the mask; the
// attention.
inline int32_t ask(int32_t message, int32_t mask) {
  DLM_msg_pcmsg(message);
  return attention(mask);
}

// Waits through `wait` (which shows what the step shows, waits and answers
// the attention) until an attention comes that is not a menu pick `take`
// takes: that attention.  `take` reads the pick; a pick it takes (a choice
// the step keeps, such as a way or a mode on the command's own menu) leaves
// the step waiting again, any other is handed on.
template <class Wait, class Take>
int32_t wait_past_menu(Wait&& wait, Take&& take) {
  for (;;) {
    const int32_t a = wait();
    if (a != DLM_ATTN_MENU || !take()) return a;
  }
}

// A refusal: its message, and the step waits again.
inline StepAnswer refuse(int32_t message) {
  DLM_msg_pcmsg(message);
  return StepAnswer::kAgain;
}

// Reads the menu pick: true when it is the menu's end (group -1).
inline bool menu_ends_step() {
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  return group == -1;
}

// Runs the step: 0 when the handler took an answer, else the attention
// that ended it (a menu pick, the end key, the reply key when it ends the
// step, or whatever the handler left with).  Attentions the handler passes
// and the step does not know are waited past.
template <class Handle>
int32_t prompt_step(const PromptStep& step, Handle&& handle) {
  for (;;) {
    if (step.prompt != 0) {
      DLM_msg_clrlin(2);
      DLM_msg_pcmsg(step.prompt);
    }
    if (step.also != nullptr) step.also();
    if (step.traverse) C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
    int32_t r = 0;
    DLM_attn_attn(step.mask, &r);
    if (step.clear_reply) DLM_msg_clrlin(3);
    switch (handle(r)) {
      case StepAnswer::kTaken: return 0;
      case StepAnswer::kAgain: continue;
      case StepAnswer::kLeave: return r;
      case StepAnswer::kPass: break;
    }
    if (r == DLM_ATTN_MENU) {
      if (menu_ends_step()) return r;
      continue;
    }
    if (r == DLM_ATTN_END || (step.reply_ends && r == DLM_ATTN_REPLY)) return r;
  }
}

}  // namespace draftfn_frame

#endif
