// peer-strip: the peer solver (SolveSpace's solver library) on a strip
// sketch, as one whole process, so that its time can be set beside the
// sketch tool's on the same file:
//
//   peer-strip [--change wI=value] SKETCH
//
// SKETCH is a strip as "generate_sketch.py strip N" writes it; it is read
// with the sketch reader, and each upright v1..vN gives the foot of an
// upright of the peer's strip (bench_solver_peer's form of the same
// drawing).  The strip is solved, the width wI changed, and solved again;
// one line per free parameter of the peer is printed.  Exit 0 when both
// solves succeeded, 1 when one failed, 2 for a bad command line or sketch.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/solver_peer_drawing.h"
#include "tools/sketch/sketch_file.h"

namespace {

int usage(const char* message) {
  if (message) std::fprintf(stderr, "peer-strip: %s\n", message);
  std::fputs("usage: peer-strip [--change wI=value] SKETCH\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path, change;
  double change_value = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--change") == 0) {
      if (i + 1 >= argc) return usage("--change lacks its argument");
      const char* value = argv[++i];
      const char* eq = std::strchr(value, '=');
      if (!eq || eq == value || !sketch::parse_number(eq + 1, &change_value))
        return usage("--change takes NAME=value");
      change.assign(value, eq);
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return usage("unknown option");
    } else if (path.empty()) {
      path = argv[i];
    } else {
      return usage("one sketch at a time");
    }
  }
  if (path.empty()) return usage(nullptr);

  sketch::sketch s;
  std::string error;
  if (!sketch::read_sketch_file(path, &s, &error)) {
    std::fprintf(stderr, "peer-strip: %s\n", error.c_str());
    return 2;
  }
  std::vector<double> feet;
  for (int i = 1;; ++i) {
    int g = s.find_geometry("v" + std::to_string(i));
    if (g < 0 || s.geometries[g].type != ksl::KSL_LINE) break;
    feet.push_back(s.geometries[g].values[0]);
  }
  if (feet.empty()) {
    std::fprintf(stderr, "peer-strip: %s: not a strip (no upright v1)\n", path.c_str());
    return 2;
  }
  size_t changed = 0;  // the width asked a new value, counted from 1
  if (!change.empty()) {
    if (change[0] == 'w') changed = std::strtoul(change.c_str() + 1, nullptr, 10);
    if (changed < 1 || changed > feet.size() || change != "w" + std::to_string(changed))
      return usage("--change names a width w1..wN of the strip");
  }

  peer::peer_drawing p;
  const std::vector<size_t> widths = peer::upright_chain(p, feet);
  bool ok = p.solve() == SLVS_RESULT_OKAY;
  if (changed) {
    p.set_value(widths[changed - 1], change_value);
    ok = p.solve() == SLVS_RESULT_OKAY && ok;
  }
  for (const Slvs_Param& param : p.params())
    if (param.group == peer::peer_drawing::kFree) std::printf("p%u %.10g\n", param.h, param.val);
  return ok ? 0 : 1;
}
