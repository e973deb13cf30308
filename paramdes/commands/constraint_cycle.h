// What the constraint definition sub-commands share: the diagnosis table,
// the messages of a set-creating operation's result, the entry of their
// sub-menus and the cycle of prompt, pick, set, solve, diagnosis and undo.
#ifndef TARVEX_PARAMDES_COMMANDS_CONSTRAINT_CYCLE_H
#define TARVEX_PARAMDES_COMMANDS_CONSTRAINT_CYCLE_H

#include <cstdint>
#include <functional>

#include "common/elem.h"

extern "C" {

enum { kFkpdDiagRows = 6 };

// One row a solve count: the category of C_pdu_showbad that highlights its
// elements and the message that names it.
struct FkpdDiagRow {
  int32_t category;
  int32_t message;
};
extern const FkpdDiagRow fkpd_diag_table[kFkpdDiagRows];

// The message of a set-creating operation's result: 0 or 1 show nothing
// and answer 0; 2 (191), 6 (192), 7 (99), 8 (96) and 9 (85) show their
// message; every result but 0 and 1 answers -1.
int32_t fkpd_add_result(int32_t result);

}  // extern "C"

namespace fkpd {

// The index after `from` (modulo 6) whose count is not 0; `from` when no
// other is.  The first non-zero count is next_diag(counts, 5).
int32_t next_diag(const int32_t* counts, int32_t from);

// The entry of a definition sub-menu: makes the sub-menu current and takes
// its chosen item, prompting for one when none is chosen.  -1 with the item
// to run, else the attention result to return.
int32_t submenu_entry(int32_t menu, int32_t* item);

// A menu pick during a sub-command: true with the new item when it names an
// item of the sub-menu, false when the sub-command is to return 5.
bool submenu_repick(int32_t* item);

// What a kind of constraint brings to the cycle.  Hooks left empty do
// nothing.
struct ConKind {
  int32_t base_mask = 1;     // attention mask of the prompts
  int32_t mask_extra = 0;    // added to every mask of the cycle
  bool clear_line3 = true;   // line 3 is cleared with line 2 after a wait
  // The first pass goes straight to the pick, without prompt or wait (the
  // kind's pick waits for its element itself).
  bool start_with_pick = false;
  // The prompt of cycle states 0 and 1 (state 1 is followed by message
  // 147); the traversal classes are set here in every state.
  std::function<void(int32_t state)> prompt;
  // 2 highlights the element the kind holds, 1 draws it normally again.
  std::function<void(int32_t mode)> highlight;
  // The pick: 0 a set was made (last_set written, solve_element the element
  // the solve is given), above 0 the pick is ignored, below 0 refused.
  std::function<int32_t(ElemPtr* solve_element)> pick;
  std::function<void()> save;      // before the solve
  std::function<void()> restore;   // on undo, after the geometry is put back
  std::function<void()> drop;      // on undo: deletes the last set(s); default the last set
  std::function<void()> remove_aux;  // on undo, after the sets are gone
  // After a failed solve: the kind may take the set back and try again;
  // the result of its last solve.
  std::function<int32_t(int32_t result, int32_t* counts)> resolve;
  // After a clean solve: false when the kind took the set back itself (the
  // cycle starts over at state 0 without the message of a clean solve).
  std::function<bool()> solved;
  // The mode of the solve after a made set (C_pdu_newform); the pick may
  // change it for its set.
  int32_t solve_mode = 1;
  ElemPtr last_set{0, 0};
  int32_t attn = 0;  // the attention being answered
  // A hook that sets this to 0 or more ends the cycle with that result (6
  // when the attention was the end of the command).
  int32_t leave = -1;
};

// The answer of a pick of a kind that pairs a first element with others:
// before the first pair (and with item 1 after it: `new_first` takes the
// pick as the next first element, false to ignore it) `pick(0)` makes a
// pair; with item 2 after it `pick(1)` chains.  A pick above 1 leaves the
// cycle with it, a refusal leaves item 1; a made set is the kind's last
// set, solved with the first element.
int32_t pair_pick(ConKind& k, int32_t item, bool* first_pair, const std::function<bool()>& new_first,
                  const std::function<int32_t(int32_t chained)>& pick, const ElemPtr& set, const ElemPtr& first,
                  ElemPtr* solve_element);

// A first pick of a definition sub-command.
struct FirstPick {
  ElemPtr element{0, 0};
  int32_t type = 0, sub = 0;
  double at[2] = {};
  bool alone = false;  // the element hit is the element picked itself
};

// The entry and first-pick loop of a definition sub-command: the sub-menu
// entry, then `prompt` and a wait with `mask` until a pick that `accept`
// takes runs `cycle`; a pick that ended a cycle (1) is the next first
// element.  Answers 5 or 6 as the sub-command does.
int32_t first_picks(int32_t menu, int32_t mask, const std::function<void()>& prompt,
                    const std::function<bool(int32_t item, const FirstPick&)>& accept,
                    const std::function<int32_t(int32_t item, const FirstPick&)>& cycle);

// The cycle: passes of prompt, wait and the answer to the attention while
// the attention result is below 5; answers the result that ended it (or
// the kind's leave).
int32_t con_cycle(ConKind& kind);

// The cycle's state at its last wait, for tests: the state (0, 1, 2), the
// solve result, the diagnosis index and the attention mask.
struct CycleTrace {
  int32_t state = 0, result = 0, diag = 0, mask = 0;
};
const CycleTrace& last_cycle();

}  // namespace fkpd

#endif
