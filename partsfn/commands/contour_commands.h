// The contour menu (menu 11) of the parts submenu: contours of the active
// part made from boundaries the operator builds (menu 12), and the
// contours shown, deleted and the z value and contour switch set (menu 13).
#ifndef TARVEX_PARTSFN_COMMANDS_CONTOUR_COMMANDS_H
#define TARVEX_PARTSFN_COMMANDS_CONTOUR_COMMANDS_H

#include <cstdint>

extern "C" {

// Menu 11: 10 outside part mode, else 5 a pending pick the menu does not
// own, 6 the end.
int32_t parts_contour_menu(int32_t* refusal);

// Row 2 item 1: boundaries built one after another become contours of the
// active part; the first contour asks for the z value.  Every contour
// stored (and a z value set) is committed at once, so the end of the
// command, which takes back the step's work, keeps them.  5 a pick outside
// the command, 6 the end, 11 the part has 50 contours (7/308), the answer
// of the general error dialog when a contour or z value is not stored.
int32_t parts_contour_make(int32_t row, int32_t* refusal);

// Row 2 item 2: the contours shown one at a time; attention 1 picks the
// current one, attention 4 deletes it; the menu sets the z value, shows the
// part's contour alone and sets the contour switch.  28 a part without
// contours (7/306), 31 the last contour was deleted, else 5 or 6.
int32_t parts_contour_show(int32_t row, int32_t* refusal);

}  // extern "C"

#endif
