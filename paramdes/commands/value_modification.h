// The modify sub-menu (menu 5) and its value modification: changes of
// driving dimensions and parameters recorded in the undo list, solved
// together, the result kept or the drawing put back as it was.
#ifndef TARVEX_PARAMDES_COMMANDS_VALUE_MODIFICATION_H
#define TARVEX_PARAMDES_COMMANDS_VALUE_MODIFICATION_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdModifyMenu = 5,
  kFkpdMsgParamValue = 58,  // the parameter name ("%8.8s") and value ("%-12G")
  kFkpdMsgWaiting = 244,    // changes wait to be solved
  kFkpdMsgCondition = 277,  // a program condition failed, with its line
};

// The value modification; the attention that ended it (5 a menu pick, 6
// the end of the command).
int32_t fkpd_modify_values(int32_t* popup_state, int32_t* popup_window);
// Solves the changes made and shows the result; the attention that ended
// it (0 after going back with the reply key).
int32_t fkpd_modify_solve(int32_t* popup_state, int32_t* popup_window);
// One change of a driving dimension's value, or its change taken back;
// `pick` is the type record of the pick (word 1 is 7 for an angular
// dimension).  0, or the attention that ended it.
int32_t fkpd_modify_dim(const ElemPtr* dimension, const int32_t* pick);
// One change of a parameter through its definition set, or the change
// taken back; the parameter's index is written out.
int32_t fkpd_modify_prmdef(int32_t popup_open, const ElemPtr* set, int32_t* index);

// Item 2 of the modify menu: moves and rotations under constraints.
int32_t fkpd_move_menu(void);

}  // extern "C"

namespace fkpd {

// Message 58 for a parameter: its name and value.
void show_param(const char* name, double value);

}  // namespace fkpd

#endif
