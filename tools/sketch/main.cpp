// ksl-sketch: evaluates a sketch with the constraint solver and prints one
// line per geometry and per dimension.
//
//   ksl-sketch [--change NAME=value]... [--svg FILE] SKETCH
//
// Exit 0 when the evaluation ran, whatever the statuses; 2 for a malformed
// sketch or command line (nothing is evaluated); 1 when the picture cannot
// be written.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sketch/sketch_app.h"
#include "tools/sketch/sketch_file.h"
#include "tools/sketch/sketch_svg.h"

namespace {

int usage(const char* message) {
  if (message) std::fprintf(stderr, "ksl-sketch: %s\n", message);
  std::fprintf(stderr, "usage: ksl-sketch [--change NAME=value]... [--svg FILE] SKETCH\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sketch::run_options options;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--change") == 0 || std::strcmp(a, "--svg") == 0) {
      if (i + 1 >= argc) return usage("an option lacks its argument");
      const char* value = argv[++i];
      if (a[2] == 's') {
        options.svg_path = value;
        continue;
      }
      const char* eq = std::strchr(value, '=');
      double v;
      if (!eq || eq == value || !sketch::parse_number(eq + 1, &v))
        return usage("--change takes NAME=value");
      options.changes.emplace_back(std::string(value, eq), v);
    } else if (a[0] == '-' && a[1] != '\0') {
      return usage((std::string("unknown option ") + a).c_str());
    } else if (path.empty()) {
      path = a;
    } else {
      return usage("one sketch at a time");
    }
  }
  if (path.empty()) return usage(nullptr);

  sketch::sketch s;
  std::string error;
  if (!sketch::read_sketch_file(path, &s, &error)) {
    std::fprintf(stderr, "ksl-sketch: %s\n", error.c_str());
    return 2;
  }
  sketch::run_result result;
  if (!sketch::run_sketch(s, options, &result, &error)) {
    std::fprintf(stderr, "ksl-sketch: %s\n", error.c_str());
    return 2;
  }
  for (size_t i = 0; i < s.dimensions.size(); ++i) {
    if (result.refused[i])
      std::fprintf(stderr, "ksl-sketch: %s:%d: the solver refused dimension '%s'\n", path.c_str(),
                   s.dimensions[i].line, s.dimensions[i].name.c_str());
  }
  sketch::print_result(s, result, stdout);
  if (!options.svg_path.empty() && !sketch::write_sketch_svg(options.svg_path, result, &error)) {
    std::fprintf(stderr, "ksl-sketch: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
