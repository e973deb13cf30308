// The parameter pop-up: window 46 of the dialog manager, whose list 1
// shows every parameter of the drawing's table with its value, one line a
// parameter (line = parameter index + 1).  The exported calls are declared
// in common/param_command_services.h.
#ifndef TARVEX_PARAMDES_COMMANDS_PARAM_POPUP_H
#define TARVEX_PARAMDES_COMMANDS_PARAM_POPUP_H

#include <cstdint>

extern "C" {

enum {
  kFkpdPopupWindow = 46,
  kFkpdPopupList = 1,
  kFkpdPopupLineBytes = 513,
};

// The state of the pop-up as the command keeps it, for as long as the
// library lives: 0 closed (never opened, or closed by the operator), 1
// open, 2 closed by the command itself, to be opened again.
extern int32_t fkpd_popup_state;
// The window number of the open pop-up, 0 after the operator closed it.
extern int32_t fkpd_popup_window;

// Builds the line of one parameter into `line` (513 bytes): column 0 "*"
// when the use count (flags[1]) is above 0, 1 to 8 the first 8 characters
// of the 20-character name, 10 "N" when the definition flag (flags[0]) is
// above 0, and the value with "%G" from column 12, terminated after it.
void fkpd_prmpop_line(const char* name, double value, const int32_t* flags, char* line);
// Deletes the line of one parameter.
void fkpd_prmpop_delline(int32_t index);
// Deletes every line.
void fkpd_prmpop_clear();

}  // extern "C"

namespace fkpd {

// The pending pop-up event: false when it is not the parameter pop-up's.
// `kind` is the object kind (4 the close button, 7 a line of the list),
// `line` the picked line.
bool popup_event(int32_t* kind, int32_t* line);

}  // namespace fkpd

#endif
