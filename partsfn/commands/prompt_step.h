// One prompt step of a parts command: the prompt shown, the operator's
// attention awaited, the refusal shown before taken back, and the
// attention checked by the command's handler, which takes it (the step's
// answer), refuses it with a message or passes it over (the step waits
// again), or hands it back to the step.  The step then treats a menu pick
// (a pick of its own menu item waits again, any other is handed on with
// 5) and leaves with every other attention as it came (the end key 6).
// What the step brightened the command puts back: it knows what that was.
#ifndef TARVEX_PARTSFN_COMMANDS_PROMPT_STEP_H
#define TARVEX_PARTSFN_COMMANDS_PROMPT_STEP_H

#include <cstdint>

#include "partsfn/commands/menu_loop.h"
#include "partsfn/display/messages.h"
#include "platform/dlgmgr/dlgmgr.h"

extern "C" {

// Shows the prompt (0: the caller has shown it), waits for an attention
// the mask admits and clears the refusal word's message: the attention.
int32_t parts_step_attention(MsgId prompt, int32_t mask, int32_t* refusal);

}  // extern "C"

namespace parts_steps {

// What a handler answers besides the step's own answer (0 or more).
constexpr int32_t kAgain = -1;  // refused or passed over: the step waits again
constexpr int32_t kPass = -2;   // the step treats the attention (see above)

// The prompt and mask of one wait.
struct Wait {
  MsgId prompt;
  int32_t mask;
};

// The step's own menu item: its pick waits again, a pick of another row
// leaves the row unmarked (its mark alone when weak is 1, else with
// nothing chosen).  No own item (weak -1, as {} gives): every menu pick
// is handed on as it came.
struct OwnItem {
  int32_t row = 0;
  int32_t item = 0;
  int32_t weak = -1;
};

// Runs the step until the handler answers or the step leaves; ask() gives
// the wait before each attention (and may show what goes with it).
template <class Ask, class Handle>
int32_t prompt_step_asking(int32_t* refusal, OwnItem own, Ask&& ask, Handle&& handle) {
  for (;;) {
    const Wait wait = ask();
    const int32_t code = parts_step_attention(wait.prompt, wait.mask, refusal);
    const int32_t answer = handle(code);
    if (answer == kAgain) continue;
    if (answer != kPass) return answer;
    if (code == DLM_ATTN_MENU && own.weak >= 0 && parts_step_menu_pick(own.row, own.item, own.weak) == 0) continue;
    return code;
  }
}

// The same with one prompt and mask for every wait.
template <class Handle>
int32_t prompt_step(int32_t* refusal, Wait wait, OwnItem own, Handle&& handle) {
  return prompt_step_asking(refusal, own, [wait] { return wait; }, static_cast<Handle&&>(handle));
}

}  // namespace parts_steps

#endif
