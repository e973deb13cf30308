// The parametric part preview (window 74): the operator tries other
// dimension and parameter values of a parametric library part on the
// called drawing, solves the part with them and accepts or reverts them,
// and chooses which parametric data the imported part keeps.  Every change
// not accepted when the window ends is undone.
#ifndef TARVEX_PARTSFN_DISPLAY_PARAM_PREVIEW_H
#define TARVEX_PARTSFN_DISPLAY_PARAM_PREVIEW_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/list_windows.h"

extern "C" {

// The objects of window 74.
enum ParamPreviewObject : int32_t {
  PARTS_DRAWPD_MSG = 1,       // message label
  PARTS_DRAWPD_PARTS = 2,     // the part id
  PARTS_DRAWPD_AREA = 4,      // the drawing area
  PARTS_DRAWPD_DIMSHO = 7,    // keep the dimension display (flags bit 1)
  PARTS_DRAWPD_KEEPPRM = 9,   // keep the parametric data (bit 2)
  PARTS_DRAWPD_POPUP = 14,    // the parameter pop-up
  PARTS_DRAWPD_CHANGE = 15,   // the parameter being changed, prompts
  PARTS_DRAWPD_KEYIN = 16,    // "NAME=value" or a value
  PARTS_DRAWPD_IMPORT = 17,
  PARTS_DRAWPD_DESC = 18,
  PARTS_DRAWPD_CANCEL = 19,
  PARTS_DRAWPD_ZOOM = 20,
  PARTS_DRAWPD_STATE = 21,    // state prompt
  PARTS_DRAWPD_CHRTKEP = 22,  // keep the parameter table (bit 3)
};

// The callbacks of window 74 and its area's expose callback.
int32_t parts_drawpd_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                             const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                             void* extra, WinRequest* request);
int32_t parts_drawpd_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                           void* extra, WinRequest* request);
int32_t parts_drawpd_expose(int32_t, int32_t window, int32_t object);
// An event of the parameter pop-up: 1 with result 0 for a chosen line
// (kind 7 on object 1); 0 with 30 when it was closed (kind 4 on object 2),
// else 0 with 34.
int32_t parts_prmpop_event_kind(int32_t* result, int32_t window, int32_t object, int32_t kind);
// The zoom dialog (window 117) on the preview's area.
void parts_drawpd_zoom(int32_t window, int32_t area, const ElemPtr* element);

// The three steps.  A dimension's value changed by a key-in, or its change
// taken back when it was changed before: 0, or the attention that ended
// the key-in (10 for an event the window is to handle).  The same for the
// parameter a definition set shows (its index given back).  The execute
// step solves with the changes and waits: 0 reverted, 10 accepted, or the
// attention that ended it.
int32_t parts_drawpd_dimvalue(int32_t window, int32_t area, const ElemPtr* dimension, const int32_t* kind);
int32_t parts_drawpd_prmvalue(int32_t window, int32_t area, int32_t popup_shown, const ElemPtr* set,
                              int32_t* index);
int32_t parts_drawpd_execute(int32_t window, int32_t label, int32_t popup_shown);

// The preview drawing of a library drawing, shared by the previews: the
// model drawn in the area (mode 0 whole, else the request's part); 1 with
// result 0, or 0 with 27 when the area cannot be made.  The traversal
// limited to one part (or to the element).
int32_t parts_preview_draw(int32_t* result, int32_t window, int32_t object, int32_t model, int32_t mode,
                           WinRequest* request);
// The part id of the request's choice, in its flat form, as the label of
// the window's object.
void parts_show_part_id(int32_t window, int32_t object, const WinRequest* request);
void parts_preview_traverse(const ElemPtr* element);

}  // extern "C"

#endif
