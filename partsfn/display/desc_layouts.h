// The row layouts of the description window 66 and the search windows 68
// and 70: one title label and one key-in per line, in one, two or three
// columns, with the window's fixed objects placed after the rows.  The
// layouts compute placements only; the content callback applies them.
#ifndef TARVEX_PARTSFN_DISPLAY_DESC_LAYOUTS_H
#define TARVEX_PARTSFN_DISPLAY_DESC_LAYOUTS_H

#include <cstddef>
#include <cstdint>

#include "partsfn/display/pop_lists.h"

extern "C" {

// One object's rectangle, an entry of a placement list (a pop-up list
// applied in order with DLM_pop_SetObjectSize).
struct PopPlacement {
  int32_t object, x, y, width, height;
};
static_assert(sizeof(PopPlacement) == 20, "a placement entry is 20 bytes");

// The rows of a window (66, 68 or 70; the row count in the low 16 bits of
// rows) in one, two or three columns, then the window's tail: the placement
// list (first entry first; null when nothing is placed) and the window's
// width and height.  Line j + 2 is label 200 + j and key-in 100 + j; the
// first line keeps its place.  0; POP_NOT_SERVED for another window;
// POP_DLGMGR_FAILED when an object's rectangle cannot be read; the code of
// a failed append.  On failure no list is given.
int32_t parts_pop_rows1(int32_t window, int32_t rows, PopNode** list, int32_t* width, int32_t* height);
int32_t parts_pop_rows2(int32_t window, int32_t rows, PopNode** list, int32_t* width, int32_t* height);
int32_t parts_pop_rows3(int32_t window, int32_t rows, PopNode** list, int32_t* width, int32_t* height);

// The tails: the fixed objects of windows 66, 68 and 70 placed below (or
// beside) rows whose bottom is `bottom`, given the width so far; they set
// the width and height and extend the list (*list null: a new one).  Each
// window's fixed objects keep the x (and for some their size) read at the
// first layout of the module's life.
int32_t parts_pop_desctail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                           PopNode** list);
int32_t parts_pop_srchtail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                           PopNode** list);
int32_t parts_pop_srchimptail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                              PopNode** list);

}  // extern "C"

#endif
