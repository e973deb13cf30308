// The one door of every parts list window: C_parts_winadmin turns a window
// code into its definition, makes the window the current parts pop-up
// window, switches the window mode the opener asks for, opens, runs and
// closes it, and gives the window's result.  Windows nest: a callback may
// open another window, and each level gets its own current window back.
#ifndef TARVEX_PARTSFN_DISPLAY_WINDOW_ADMIN_H
#define TARVEX_PARTSFN_DISPLAY_WINDOW_ADMIN_H

#include <cstdint>

#include "partsfn/display/list_windows.h"

extern "C" {

// code: the window code (window_defs.h); unused: passed as 1; placement,
// width, height: the caller's request (parts_pop_setreq); request: the
// window request record.  0 (a choice when request->line > 0); 1 to 6 the
// attentions passed back; 205, 212; 3001 cancelled; 3002 the window's
// alternative choice; 3003 the window failed or names no window.
int32_t C_parts_winadmin(int32_t code, int32_t unused, int32_t placement, int32_t width, int32_t height,
                         WinRequest* request);

}  // extern "C"

#endif
