// peer-strip: the peer solver (SolveSpace's solver library) on a strip
// sketch, as one whole process, so that its time can be set beside the
// sketch tool's on the same file:
//
//   peer-strip SKETCH [wI=value]
//
// SKETCH is a strip as "generate_sketch.py strip N" writes it; it is read
// with the sketch reader, and each upright v1..vN gives the foot of an
// upright of the peer's strip (bench_solver_peer's form of the same
// drawing).  The strip is solved, the width wI changed, and solved again;
// one line per free parameter of the peer is printed.  Exit 0 when both
// solves succeeded, 1 when one failed, 2 for a bad command line or sketch.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/solver_peer_drawing.h"
#include "tools/sketch/sketch_file.h"

int main(int argc, char** argv) {
  const char* kUsage = "usage: peer-strip SKETCH [wI=value]\n";
  if (argc < 2 || argc > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string path = argv[1];
  std::string change;
  double change_value = 0;
  if (argc == 3) {
    const char* eq = std::strchr(argv[2], '=');
    if (!eq || eq == argv[2] || !sketch::parse_number(eq + 1, &change_value)) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    change.assign(argv[2], static_cast<size_t>(eq - argv[2]));
  }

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
    if (changed < 1 || changed > feet.size() || change != "w" + std::to_string(changed)) {
      std::fprintf(stderr, "peer-strip: the change names a width w1..wN of the strip\n");
      return 2;
    }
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
