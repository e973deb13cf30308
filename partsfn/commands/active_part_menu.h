// The parts submenu (menu 2), the active-part menu (menu 5) that walks the
// part tree, the tree-window choice of a part several menus share, and the
// choice of the active part from the CAD menu bar, applied at the next
// function-key event.
#ifndef TARVEX_PARTSFN_COMMANDS_ACTIVE_PART_MENU_H
#define TARVEX_PARTSFN_COMMANDS_ACTIVE_PART_MENU_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Menu loops: 5 a pending pick the menu does not own, 6 the end, else 0.
int32_t parts_submenu(int32_t* refusal);
int32_t parts_active_menu(int32_t* refusal);
// The entry of menus 4 and 5: outside part mode the current part of the
// view or detail, else its first own part, made active.  0, or 28 (no own
// part, 7/27), 17 (not an own part, 7/39) or 15 (not shown, 7/37) with
// the message shown.
int32_t parts_active_entry(void);

// The walk of menu 5 from the active part in a state of C_parts_gtnxpart
// (1 outermost, 2 enclosing, 3 first inside, 4 next, 5 previous beside):
// 0 (the part reached is active), 10 nothing there, 28 not shown, or the
// walk's code; the messages of the walk are shown.
struct PartsWalk {
  ElemPtr anchor;      // where a cycle of next or previous steps started
  int32_t last_state;  // the last state that succeeded
  int32_t not_shown;   // the part reached counts as shown only through its parts
  int32_t moved;       // the anchor or the start was replaced by the part reached
};
int32_t parts_tree_walk(PartsWalk* walk, int32_t state);

// The tree window's choice of a part: mode 1 makes it active.  Kind and
// flag as C_parts_dsptree takes them; row and item name the menu item that
// opened the window (greyed while it is open); *part in: the current
// choice, out: the chosen part (or the old one).  0 chosen, 13 not a part,
// 15, 16 or 17 refused (mode 1), 3001 cancelled, 4 to 6 passed on, else
// the window's result with its message kept in the refusal word.
int32_t C_parts_mntree(int32_t mode, int32_t kind, int32_t flag, int32_t row, int32_t item, int32_t* refusal,
                       ElemPtr* part);

// The menu-bar items 32 (tree window), 33 to 37 (walk states 1 to 5) and
// 38 (leave part mode): the choice is made now and applied at the next
// function-key event.  3 when the general error dialog asked to quit,
// else 0.
int32_t C_parts_mbchoose(int32_t item);

// The record the menu-bar choice leaves for the function-key event.
struct PartsMenuBarChoice {
  int32_t item;
  int32_t choice;   // 10 tree window, 1 to 5 walk states, 0 leave part mode, -1 none
  ElemPtr part;     // the part chosen
  int32_t error;
  uint32_t dialog;  // the dialog to show for the error, 0 none
};
static_assert(sizeof(PartsMenuBarChoice) == 24, "the menu-bar choice is six words");
const PartsMenuBarChoice* parts_mbar_choice(void);

}  // extern "C"

#endif
