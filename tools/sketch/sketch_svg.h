// A picture of a sketch before and after the evaluation, side by side and
// at one scale, drawn as a drafting picture: lines as segments over what
// lies on them, every distance, angle and radius as a dimension labelled
// with its name and value (before: the value measured on the drawing;
// after: the value asked), the solved geometry and dimensions coloured by
// their status, and a key of the colours.
#ifndef TARVEX_TOOLS_SKETCH_SKETCH_SVG_H
#define TARVEX_TOOLS_SKETCH_SKETCH_SVG_H

#include <string>

#include "tools/sketch/sketch_app.h"
#include "tools/sketch/sketch_file.h"

namespace sketch {

// The run's changes (options.changes) are the values asked after it.
std::string sketch_svg(const sketch& s, const run_options& options, const run_result& r);
bool write_sketch_svg(const std::string& path, const sketch& s, const run_options& options,
                      const run_result& r, std::string* error);

}  // namespace sketch

#endif
