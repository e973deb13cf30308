// The hidden-line style window 127: a visual menu of eight style pictures
// from which the operator picks the model's hidden-line style.
#ifndef TARVEX_PARTSFN_TABLES_HDSTYLE_WINDOW_H
#define TARVEX_PARTSFN_TABLES_HDSTYLE_WINDOW_H

#include <cstdint>

#include "partsfn/display/list_windows.h"

extern "C" {

// The style of a menu item (1 to 8) and the item of a style (8 for any
// other style).
int32_t parts_hdstyle_of_item(int32_t item);
int32_t parts_hdstyle_item(int32_t style);

// The event callback of window 127: the model's style shown brightened; a
// picked picture sets its style with the display off around the change;
// button 2 accepts (0 and 1), another button ends with 29, attentions 5
// and 6 with 31 and 33.  The request's element gets the chosen picture.
int32_t parts_hdstyle_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                            const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                            void* extra, WinRequest* request);

}  // extern "C"

#endif
