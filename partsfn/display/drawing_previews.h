// The previews of a library drawing before a part is taken from it: the
// part preview (window 71), which shows the called drawing or only the
// part, offers the part's description and ends with import or cancel, and
// the full drawing preview (window 73), in which the operator moves,
// scales and frames the view and may pick a group of elements first.
#ifndef TARVEX_PARTSFN_DISPLAY_DRAWING_PREVIEWS_H
#define TARVEX_PARTSFN_DISPLAY_DRAWING_PREVIEWS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/list_windows.h"

extern "C" {

// The objects of window 71.
enum DrawPreviewObject : int32_t {
  PARTS_DRAW_PARTSTL = 1,  // title of the name (mode 0)
  PARTS_DRAW_PARTS = 2,    // the drawing name, or the part id
  PARTS_DRAW_AREA = 3,
  PARTS_DRAW_IMPORT = 4,
  PARTS_DRAW_DESC = 5,
  PARTS_DRAW_CANCEL = 6,
  PARTS_DRAW_PARTTL = 7,   // title of the name (modes 1 and 2)
  PARTS_DRAW_MSG = 8,
};

// The objects of window 73.
enum DrawfulObject : int32_t {
  PARTS_DRAWFUL_MSG = 1,
  PARTS_DRAWFUL_OPE = 2,     // the operation's prompt
  PARTS_DRAWFUL_DWG = 3,     // the drawing name
  PARTS_DRAWFUL_AREA = 5,
  PARTS_DRAWFUL_WINOP = 6,   // key-in of the operation's values
  PARTS_DRAWFUL_MOVE = 7,    // the three operations, one of many
  PARTS_DRAWFUL_SIZE = 8,
  PARTS_DRAWFUL_FRAME = 9,
  PARTS_DRAWFUL_IMPORT = 10,
  PARTS_DRAWFUL_GROUP = 11,  // pick a group of elements
  PARTS_DRAWFUL_WINDOW = 12, // run the window operations
  PARTS_DRAWFUL_CANCEL = 13,
  PARTS_DRAWFUL_SCALE = 16,  // the scale
};

// The window operations of window 73 (flags bits 2-3).
enum DrawfulOperation : int32_t { PARTS_DRAWFUL_OP_MOVE = 0, PARTS_DRAWFUL_OP_SIZE = 1, PARTS_DRAWFUL_OP_FRAME = 2 };

// The callbacks of window 71 and its area's expose callback.
int32_t parts_draw_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                           void* extra, WinRequest* request);
int32_t parts_draw_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                         const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                         void* extra, WinRequest* request);
int32_t parts_draw_expose(int32_t, int32_t window, int32_t object);

// The callbacks of window 73 and its area's expose callback.
int32_t parts_drawful_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                              const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                              void* extra, WinRequest* request);
int32_t parts_drawful_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                            const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                            void* extra, WinRequest* request);
int32_t parts_drawful_expose(int32_t, int32_t window, int32_t object);

// The window operations of window 73.  The operation's prompt and key-in
// form; the operation controls enabled (1) or not (0); the numbers of a
// completed key-in (1 when it changed the view); a frame from the
// indicated corner to the next indication in the area (the attention that
// broke it off, else 0); the indicated point as the centre, and the scale
// grown by the indication's height (1 when done); the centre and scale
// shown.
void parts_drawful_opmode(int32_t window, int32_t operation);
void parts_drawful_enable(int32_t window, int32_t on);
int32_t parts_drawful_keyvalues(int32_t window, int32_t operation, const ElemPtr* element);
int32_t parts_drawful_frame(int32_t window, const ElemPtr* element);
int32_t parts_drawful_centre(int32_t window);
int32_t parts_drawful_resize(int32_t window);
void parts_drawful_show_parms(int32_t window);

}  // extern "C"

#endif
