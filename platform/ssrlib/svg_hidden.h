// Hidden stretches in SVG pictures: an element whose hidden-line
// information (application data 5101) records stretches is drawn solid
// where it is seen and dashed where it is hidden, the dash chosen by the
// model's hidden-line style (application data 5100 on the model header).
#ifndef TARVEX_PLATFORM_SSRLIB_SVG_HIDDEN_H
#define TARVEX_PLATFORM_SSRLIB_SVG_HIDDEN_H

#include <ostream>
#include <string>

#include "common/elem.h"

namespace ssrlib_svg {

// Writes the pieces of a point, line, arc or point list (type 21) that
// carries hidden stretches, seen ones plain and hidden ones in a
// <g class="hidden">; false (nothing written) for any other element or
// one with nothing hidden.  `mark` is the size of a point's mark.
bool write_hidden(std::ostream& o, const ElemPtr& e, double mark);

// A number as the pictures write it: six significant digits, a value
// within 1e-12 of 0 as 0.  One that is not finite (which no drawn form
// gives) is written as 0, so that the picture stays readable.
std::string svg_number(double v);

}  // namespace ssrlib_svg

#endif
