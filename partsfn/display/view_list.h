// The view list window 72, from which the operator picks a view of the
// current drawing.  Functions with a result word return 1 on success, else
// 0 with the code in the word.
#ifndef TARVEX_PARTSFN_DISPLAY_VIEW_LIST_H
#define TARVEX_PARTSFN_DISPLAY_VIEW_LIST_H

#include <cstdint>

#include "partsfn/display/list_windows.h"

extern "C" {

// One line per view (its name; in the extended pop-up mode also its id and
// element pointer in fixed columns); the request's choice data gets the
// drawing name ("No name" without one), its line the number of lines.
// 20 without views; 23 (success) when a later view could not be listed.
int32_t parts_pop_viewlist(int32_t* result, int32_t window, int32_t list, WinRequest* request);
// The chosen view: its name into the choice data, its element pointer word
// and line into the request.  27 when no line or view can be read.
int32_t parts_pop_pickview(int32_t* result, int32_t window, int32_t list, WinRequest* request);
// The event callback of window 72: a chosen line ends it with the view;
// cancel with 30, another button with 29.
int32_t parts_view_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                         const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                         void* extra, WinRequest* request);

}  // extern "C"

#endif
