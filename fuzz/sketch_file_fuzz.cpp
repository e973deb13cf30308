// ksl-sketch's sketch files: the input is a sketch, read as the tool reads
// it; a sketch that reads is solved and pictured (into memory) as
// `ksl-sketch --svg` does.  A picture must hold no number that is not
// finite.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/svg_markup.h"
#include "tools/sketch/sketch_app.h"
#include "tools/sketch/sketch_file.h"
#include "tools/sketch/sketch_svg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  sketch::sketch s;
  std::string error;
  if (!sketch::parse_sketch(in, "fuzz.sketch", &s, &error)) return 0;
  // The solver's work grows with the sketch; small ones are solved.
  if (s.geometries.size() > 24) return 0;
  sketch::run_options options;
  sketch::run_result result;
  if (!sketch::run_sketch(s, options, &result, &error)) return 0;
  if (fuzzsvg::non_finite_in_markup(sketch::sketch_svg(s, options, result))) std::abort();
  return 0;
}
