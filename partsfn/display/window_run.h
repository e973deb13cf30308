// Opening, running and closing one list window from its definition, the
// results of its callbacks as results of C_parts_winadmin and back, and
// the placement of a window by its placement code.
#ifndef TARVEX_PARTSFN_DISPLAY_WINDOW_RUN_H
#define TARVEX_PARTSFN_DISPLAY_WINDOW_RUN_H

#include <cstdint>

#include "partsfn/display/list_windows.h"

extern "C" {

// Makes the window, labels it with the title, runs the content callback
// and shows it (windows 71, 73 and 74, whose drawing areas show a drawing,
// through the model database); marks its window record shown.  0, or 3003
// with the window closed again.
int32_t parts_pop_open(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                       int32_t flags, ListWinCallback content, ListWinCallback event, void* extra,
                       WinRequest* request);
// Runs the event callback until the window is to close: 0 when it
// succeeded, else the C_parts_winadmin result of its result word.
int32_t parts_pop_run(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                      int32_t flags, ListWinCallback content, ListWinCallback event, void* extra, WinRequest* request);
// 0, or 3003 when the dialog manager cannot close the window.
int32_t parts_pop_close(int32_t window);

// The C_parts_winadmin result of a callback's result word (a PopCode;
// codes without a result of their own give 3003), and the result word
// that stands for a C_parts_winadmin result (a nested window's result
// handed up by a callback; others give POP_NOTHING).
int32_t parts_pop_rescode(int32_t code);
int32_t parts_pop_cbcode(int32_t result);

// The corner of a window of width w and height h in pixels for a
// placement code: codes 1 to 9 within the main window's drawing area,
// 0 and 10 to 19 on the display (0 and 10 at the cursor, kept on the
// display).  0, or 27 when the reference rectangle cannot be read (the
// corner is then reckoned from an empty one).
int32_t parts_pop_place(int32_t code, int32_t w, int32_t h, int32_t* x, int32_t* y);
// The display size, 1024 by 768 when the dialog manager does not give it.
void parts_pop_dspsize(int32_t* width, int32_t* height);

}  // extern "C"

#endif
