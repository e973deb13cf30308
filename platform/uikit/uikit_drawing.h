// The stand-in's drawing: every canvas and every list whose cells are
// drawn by a handler keeps a picture (one colour value per pixel) that the
// drawing calls paint, the texts drawn into it, and the list cells drawn on
// request.  Shared by the objects' side (uikit.cpp) and the drawing side
// (uikit_canvas.cpp).
#ifndef TARVEX_PLATFORM_UIKIT_UIKIT_DRAWING_H
#define TARVEX_PLATFORM_UIKIT_UIKIT_DRAWING_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/uikit/uikit.h"

namespace uikit {

struct Picture;

// The objects' side.
Picture*& picture_of(UiObject* object);
void note_line(const std::string& line);
// Delivers the event to the handlers registered for its kind on the
// object; the number called.
int deliver(UiObject* object, UiEvent* event);
// Whether any handler is registered on the object for the event kind.
bool has_handler(UiObject* object, int kind);
const std::vector<UiRgb>& adaptive_colours();
// Whether a list may draw now: its window is mapped and its drawing is on.
bool list_shows(UiObject* list);

// The drawing side.
void drop_picture(Picture* picture);
// Draws the shown cells of a list through its draw handler (nothing when
// no handler is registered for the list drawing events or the list does
// not show); a request while the list is drawing is dropped.
void draw_list(UiObject* list);

// The tests' and sessions' side.
// The window (object 0) or one of its objects; null when there is none.
UiObject* find_object(int window, int object);
// The size and pixels (colour values, rows from the top) of what was drawn
// into the object; false when nothing was.
bool picture_pixels(UiObject* object, int* width, int* height, std::vector<uint8_t>* pixels);
// Writes what was drawn into the object as a Windows bitmap (8 bits, the
// adaptive colours as its palette) to `file`, and an SVG that shows that
// bitmap to `file` with its extension replaced by ".svg" (appended when it
// has none).  False with the reason when nothing was drawn into it or a
// file cannot be written.
bool save_picture(UiObject* object, const std::string& file, std::string* why);

}  // namespace uikit

#endif
