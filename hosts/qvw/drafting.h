// The main program's drafting: points, lines, circles, arcs, texts and
// drafting dimensions stored into the current view, dimensions in the
// layout of draftfn/draftfn.h.  Each function answers the new element, or
// 0/0 when a store failed or the geometry does not allow it (nothing of a
// failed dimension is left behind).
#ifndef TARVEX_HOSTS_QVW_DRAFTING_H
#define TARVEX_HOSTS_QVW_DRAFTING_H

#include <cstdint>
#include <string>

#include "common/elem.h"

namespace qvw {

// Sizes of the drafting: text height and character pitch, how far an
// extension line runs past the dimension line, the gap between a
// dimension line and its text.
constexpr double kDraftTextHeight = 3.5;
constexpr double kDraftTextPitch = 2.5;
constexpr double kDraftExtensionOvershoot = 2.0;
constexpr double kDraftTextGap = 1.0;

ElemPtr draft_point(double x, double y);
ElemPtr draft_line(double x1, double y1, double x2, double y2);
ElemPtr draft_circle(double x, double y, double r);
// Angles in degrees, counter-clockwise from a1 to a2.
ElemPtr draft_arc(double x, double y, double r, double a1, double a2);
// A single-byte text with its origin at (x, y), angle in tenths of a degree;
// sub-kind 3 as a dimension's value text, 0 for a plain note.
ElemPtr draft_text(double x, double y, const std::string& text, int32_t tenths = 0, int32_t subtype = 3);

// A dimension.  `text` empty: the measured value formatted by
// C_fkdm1_digits; otherwise the text shown (a text wholly in parentheses
// makes a reference dimension for the parametric layer).  The value
// element holds the measured value either way.
//   horizontal, vertical: the two points and the dimension line's height
//     (y) or place (x), in `at`
//   aligned: the two points and the offset to the left of p1 -> p2
//   points: the two points
ElemPtr draft_dim_linear(int32_t style, double x1, double y1, double x2, double y2, double at,
                         const std::string& text);
// Radius or diameter of a drawn circle or arc, the dimension line at the
// angle in degrees.
ElemPtr draft_dim_radial(int32_t style, const ElemPtr& circle, double angle, const std::string& text);
// The angle from the first line to the second about their crossing, the
// arc at the radius.
ElemPtr draft_dim_angle(const ElemPtr& line1, const ElemPtr& line2, double radius, const std::string& text);

}  // namespace qvw

#endif
