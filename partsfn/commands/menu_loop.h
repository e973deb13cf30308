// The shape every parts menu keeps: one pass shows the menu with its items
// enabled by the model's state, runs a chosen or pending item, or shows the
// active part and the prompt and waits for one attention; a pick or key-in
// makes a part active.  The loop answers 5 when a menu pick is pending that
// the menu does not own and 6 when the operator ended the command; a menu
// item's result 6 ends it too.  The refusal word holds the message a pick
// or a command showed to refuse something; the next attention clears it.
#ifndef TARVEX_PARTSFN_COMMANDS_MENU_LOOP_H
#define TARVEX_PARTSFN_COMMANDS_MENU_LOOP_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/messages.h"

extern "C" {

// The state of one pass, as C_parts_postproc gives it.
struct PartsPassState {
  int32_t parts_exist;
  int32_t own_parts_in_view;  // an own part lies in the view or detail, or part mode is set
  int32_t part_submode;
  int32_t part_mode;
};

// The state of one running menu loop, handed to its dispatcher.
struct PartsMenuLoop {
  int32_t menu;
  int32_t* refusal;      // the refusal word of the main loop
  ElemPtr view;          // the view or detail of the pass state
  PartsPassState pass;
  int32_t last;          // the last result (5: a pick is pending)
  int32_t exit_request;  // row 24 item 1 asked to leave part mode
};

// What the loop of one menu runs: its dispatcher answers the result of
// the item of a row (a result 6 ends the loop).
typedef int32_t (*PartsMenuDispatch)(PartsMenuLoop* loop, int32_t row, int32_t item);
struct PartsMenuShape {
  int32_t menu;
  int32_t command_row;  // the row whose chosen item runs every pass (0: none)
  int32_t exit_row;     // 1: row 24 item 1 sets the exit request before dispatch
  PartsMenuDispatch dispatch;
  // Optional: turns the command row's chosen item into the item to run
  // (0: nothing chosen); the parts submenu's rules.
  int32_t (*query_rule)(PartsMenuLoop* loop, int32_t item) = nullptr;
  // Optional: enables the menu's own items after the pass state's update.
  void (*pass_rule)(PartsMenuLoop* loop) = nullptr;
};

// Runs a menu until it is left: 5 or 6 (see above).
int32_t parts_menu_loop(const PartsMenuShape* shape, int32_t* refusal);

// The pick routine of a loop: takes the part of the latest pick (code 1)
// or key-in (3) as the active part; a refusal's message is shown and kept
// in the refusal word.  The result of C_parts_partact.
int32_t parts_pick_part(int32_t code, int32_t* refusal);
// The message that shows a refusal of C_parts_partact, 0 for none.
MsgId parts_partact_refusal(int32_t result);
// Clears the refusal message shown, if any, and the word.
void parts_clear_refusal(int32_t* refusal);
// Shows a refusal message and keeps it in the refusal word.
void parts_show_refusal(int32_t* refusal, MsgId message);

// The row and item to run when nothing is pending: the chosen item of
// query_row, else prompt 7/1 waits for a menu pick.  0 with *row and
// *item, 5 when the menu was left, 6 the end, -1 for any other attention
// (the caller asks again).
int32_t parts_row_or_pick(int32_t query_row, int32_t* refusal, int32_t* row, int32_t* item);

// The menu pick a command's step waits on, read: 0 for the step's own row
// and item (the step again), else 5 (the pick is handed on).  A pick of
// another row leaves the calling row unmarked: its mark only when weak is
// 1, else with nothing chosen.
int32_t parts_step_menu_pick(int32_t row, int32_t item, int32_t weak);

// The wait of the menus that work on a part they are given (4, 5 and 8),
// after the pass has shown the active part's id: a pending pick (last
// result 5) is read, else the prompt waits for a pick, a key-in or a menu
// pick, the attention checked with C_parts_ckattn(check, ...) unless check
// is 0.  0 with the row and item of a menu pick to dispatch, 1 with a pick
// or key-in in *code (the menu's pick routine runs), 2 for the pass again,
// 5 a pick outside the menu, 6 the end.
int32_t parts_active_wait(int32_t last, MsgId prompt, int32_t check, int32_t* refusal, int32_t* row, int32_t* item,
                          int32_t* code);

// The pass state of the view or detail (the active model instance is made
// current); exported for every parts menu loop and the menu updates.
int32_t C_parts_postproc(const ElemPtr* view, int32_t* parts_exist, int32_t* own_parts_in_view,
                         int32_t* part_submode, int32_t* part_mode);

}  // extern "C"

#endif
