// The main program's drafting in a session script: host actions that draw
// into the current view, each naming the element it makes, and the names
// that `pick @NAME` picks.
//
//   draw point NAME X Y
//   draw line NAME X1 Y1 X2 Y2
//   draw circle NAME X Y R
//   draw arc NAME X Y R A1 A2          degrees, counter-clockwise
//   draw polyline NAME X1 Y1 X2 Y2 ...  type 21, two points or more
//   draw curve NAME X1 Y1 X2 Y2 ...    type 15 sub-type 0: the smooth curve
//                                      with free ends through the points
//   draw chain NAME X1 Y1 X2 Y2 ...    type 15 sub-type 3: the chain of
//                                      segments through the points
//   draw ellipse NAME CX CY A B DEG    type 15 sub-type 1: a whole ellipse,
//                                      semi-axis A along DEG degrees, B across
//   draw text NAME X Y TEXT            the rest of the line (sub-kind 3, as
//                                      a dimension's value text)
//   draw note NAME X Y TEXT            the same as a plain text (sub-kind 0)
//   draw dim NAME STYLE ... [text TEXT]
//     horizontal X1 Y1 X2 Y2 Y         dimension line at height Y
//     vertical X1 Y1 X2 Y2 X
//     aligned X1 Y1 X2 Y2 OFFSET       to the left of first -> second
//     chamfer X1 Y1 X2 Y2 OFFSET       as aligned, along a chamfer line
//                                      (sub-type 11)
//     points X1 Y1 X2 Y2
//     radius CIRCLE ANGLE | diameter CIRCLE ANGLE
//     angle LINE1 LINE2 RADIUS
//   CIRCLE and LINE name drawn elements; `text TEXT` gives the value text
//   (wholly in parentheses: a reference dimension), else the measured
//   value is shown.
//
// Each drawing is kept at once (the step mark with 1), so that a command's
// take-back of its own step leaves it, and drawn on the display.  Names live until the next `new` or
// `open`; a name drawn again names the new element.
#ifndef TARVEX_HOSTS_QVW_DRAW_ACTIONS_H
#define TARVEX_HOSTS_QVW_DRAW_ACTIONS_H

#include <string>

#include "common/elem.h"
#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Carries out a draw action: false with a reason when it is not understood
// or nothing could be drawn.
bool draw_host_action(const dlgmgr_host::Action& a, std::string* why);

// The element drawn under a name (false: none); forgetting every name.
bool drawn_element(const std::string& name, ElemPtr* element);
// The element drawn under a name, live or not.
bool drawn_pointer(const std::string& name, ElemPtr* element);
void forget_drawn_names();

}  // namespace qvw

#endif
