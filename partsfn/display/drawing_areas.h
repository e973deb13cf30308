// What the list windows with a drawing area share (the previews 71, 73 and
// 74, the hidden-line style window 127): the view saved and restored
// around a preview, the display parameters fitted to the drawing, the
// redraw of the area, the style window's picture menu, and picking
// elements of the shown drawing into the sub-temporary group one by one or
// by an area.
#ifndef TARVEX_PARTSFN_DISPLAY_DRAWING_AREAS_H
#define TARVEX_PARTSFN_DISPLAY_DRAWING_AREAS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/list_windows.h"

extern "C" {

// The display parameters of a drawing area: centre x, y, a word pair the
// dialog manager passes through, and the scale.
constexpr int32_t kDrawParms = 4;

// The preview bracket: only the first save of a preview counts; the
// restore ends it.
void parts_pop_viewsave(int32_t instance);
void parts_pop_viewrestore(void);
// While a preview is open: the saved view back as the drawing's view (when
// it was a view), then the given view made active.
void parts_pop_viewactivate(const ElemPtr* view);
// The area's parameters fitted to every element of the model, the usable
// size 0.8 of the area's: 0, or 27 with the parameters as they were read.
int32_t parts_pop_fitdraw(int32_t window, int32_t object, double* parms);
// Clears the area and draws the element (mode 5: traversed first).
void parts_pop_redraw(int32_t window, int32_t object, int32_t mode, const ElemPtr* element);
// The style window's visual menu of `size` pictures with its parameters
// set: 1, else 0 with 27 (allocation) or the fit's result.
int32_t parts_pop_drawarea(int32_t* result, int32_t window, int32_t object, int32_t size);
// The element pick in the area of a window (attention mask 72): picks add
// to the sub-temporary group or take out again, a drawing-area event of
// type 2 picks by an area; the attention that ended it.
int32_t parts_pop_pickelems(int32_t window, int32_t object, WinRequest* request);
// Waits for an attention in the mode with the drawing area inactive, and
// makes the area active again: the attention.
int32_t parts_pop_areawait(int32_t mode, int32_t window, int32_t object);
// Every element of the sub-temporary group brightened with the mode.
void parts_pop_brightgroup(int32_t mode);

}  // extern "C"

#endif
