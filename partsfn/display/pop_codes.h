// The result codes of the parts pop-up layer: what the pop-up lists, the
// window records and the definitions answer, and what a window callback
// leaves in its result word.  Each maps to a result of C_parts_winadmin
// (parts_pop_rescode, window_run.h).
#ifndef TARVEX_PARTSFN_DISPLAY_POP_CODES_H
#define TARVEX_PARTSFN_DISPLAY_POP_CODES_H

#include <cstdint>

extern "C" {

enum PopCode : int32_t {
  POP_DONE = 0,
  POP_NO_MEMORY = 1,
  POP_READ_FAILED = 3,      // a read of library data failed (file error 205)
  POP_WRITE_FAILED = 4,     // writing a work file failed
  POP_EMPTY_RECORD = 5,     // an empty record was given to a pop-up list
  POP_NO_NODE = 6,          // no node was given to a pop-up list
  POP_BAD_ARG = 10,         // bad count or argument
  POP_NO_WINDOW = 11,       // the window code names no window
  POP_NOT_FOUND = 12,       // no record, part or entry
  POP_NOTHING_TO_LIST = 20,
  POP_NOT_SERVED = 22,      // the window id is not one the function serves
  POP_INCOMPLETE = 23,      // some lines were not added, or texts cut
  POP_UNSUPPORTED = 24,     // window kind not supported
  POP_DLGMGR_FAILED = 27,   // a dialog-manager call failed
  POP_DEFAULTS = 28,        // a definition built from defaults alone (not a failure)
  POP_UNHANDLED = 29,       // the window ended on an event it does not handle
  POP_CANCELLED = 30,
  POP_MENU_PICK = 31,       // attention 5 while the window was open
  POP_LEFT_PART_MODE = 32,  // attention 4
  POP_QUIT = 33,            // attention 6
  POP_NOTHING = 34,         // nothing chosen, nothing found, or another failure; a record dropped
  POP_ATTN3 = 35,
  POP_ATTN2 = 36,
  POP_ATTN1 = 37,
  POP_ACTIVATE = 38,        // the operator asked to activate the chosen part
};

}  // extern "C"

#endif
