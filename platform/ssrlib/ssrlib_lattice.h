// The lattice display of ssrlib, as its SVG writer and journal use it.
#ifndef TARVEX_PLATFORM_SSRLIB_SSRLIB_LATTICE_H
#define TARVEX_PLATFORM_SSRLIB_SSRLIB_LATTICE_H

#include <string>

#include "common/elem.h"

namespace ssrlib_lattice __attribute__((visibility("hidden"))) {

// The lattice lines of a view, when it is the current view, as an SVG group, over its area or
// else over the picture's bounds (model x0, y0, x1, y1); empty when the
// lattice is not displayed or too fine to draw.
std::string svg_lines(const ElemPtr& view, const double* bounds, double stroke);

}  // namespace ssrlib_lattice

#endif
