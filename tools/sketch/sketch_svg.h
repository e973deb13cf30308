// A picture of a sketch before and after the evaluation, side by side, with
// the solved geometry coloured by its status.
#ifndef TARVEX_TOOLS_SKETCH_SKETCH_SVG_H
#define TARVEX_TOOLS_SKETCH_SKETCH_SVG_H

#include <string>

#include "tools/sketch/sketch_app.h"

namespace sketch {

std::string sketch_svg(const run_result& r);
bool write_sketch_svg(const std::string& path, const run_result& r, std::string* error);

}  // namespace sketch

#endif
