// draftfn: the drafting module's dimension services (declared in
// common/drafting_services.h) and the layout of a drafting dimension that
// they, the main program's drafting and the parametric layer share.
//
// A drafting dimension is a set element of type 3015 whose sub-type is its
// style (DraftDimStyle): 1 horizontal, 2 vertical and 3 aligned distance
// with two extension lines; 4 distance from point to point without
// extension lines; 5 radius from the centre to the rim; 6 diameter; 7
// angle.  Its members, in order:
//
//   0  the value element: type 3009 sub-kind 1, two doubles: the value
//      (v >= 0 plain; v < 0 an expression's value -v, 0 stored as -1e-10)
//      and the oblique angle in degrees
//   1  the dimension line: type 2 sub-kind 1 between the two measured
//      places (for a radius from the centre out to the rim; for a diameter
//      through the centre from rim to rim); for an angle an arc, type 3
//      sub-kind 1, about the lines' crossing, counter-clockwise from the
//      first line's direction to the second's (the value is its sweep in
//      degrees)
//   2  the extension lines, type 2 sub-kinds 2 and 3, each starting at its
//      measured point and running out past the dimension line (for an
//      angle from the far end of its measured line along it out to the
//      arc); none for styles 4, 5 and 6
//   3  the value text, type 1000 (single-byte, sub-kind 3)
//   4  the arrow heads, type 3009 sub-kind 3, the tip as two doubles: at
//      the start and the end of the dimension line (a radius has one, at
//      the rim)
//
// Other sub-kinds (4 leader, 5 text base line, 6 second dimension line, 7
// auxiliary line) are read by C_fkdm2_dmprim when present; this layout
// makes none of them.  The display draws an arrow head as two strokes
// back from its tip along the dimension line.
#ifndef TARVEX_DRAFTFN_DRAFTFN_H
#define TARVEX_DRAFTFN_DRAFTFN_H

#include "common/drafting_services.h"

#endif
