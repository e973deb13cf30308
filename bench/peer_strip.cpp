// peer-strip: the peer solver (SolveSpace's solver library) on a strip
// sketch, as one whole process, so that its time can be set beside the
// sketch tool's on the same file:
//
//   peer-strip SKETCH [wI=value]
//
// SKETCH is a strip as "generate_sketch.py strip N" or "generate_sketch.py
// point_strip N" writes it; it is read with the sketch reader and given to
// the peer in bench_solver_peer's form of the same drawing, from the same
// start.  The strip is solved and, with a change, the width wI changed and
// solved again; one line per free parameter of the peer is printed.  Exit 0
// when the solves succeeded, 1 when one failed, 2 for a bad command line or
// sketch.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/solver_peer_drawing.h"
#include "tools/sketch/sketch_file.h"

namespace {

constexpr const char* kUsage =
    "usage: peer-strip SKETCH [wI=value]\n"
    "Solves the strip SKETCH (generate_sketch.py strip N or point_strip N)\n"
    "with SolveSpace's solver library and, with wI=value, again after the\n"
    "width wI takes the value; prints each free parameter of the peer.\n"
    "Exit status: 0 when the solves succeeded, 1 when one failed, 2 for a\n"
    "bad command line or sketch.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A wrong use names the word at fault before the usage.
  auto wrong = [](const std::string& message) {
    std::fprintf(stderr, "peer-strip: %s\n", message.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  };
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0') return wrong(std::string("unknown option ") + argv[i]);
  if (argc < 2) return wrong("no sketch");
  if (argc > 3) return wrong(std::string("one change at a time: ") + argv[3] + " is one word too many");
  const std::string path = argv[1];
  std::string change;
  double change_value = 0;
  if (argc == 3) {
    const char* eq = std::strchr(argv[2], '=');
    if (!eq || eq == argv[2]) return wrong(std::string("the change takes wI=value, not '") + argv[2] + "'");
    if (!sketch::parse_number(eq + 1, &change_value))
      return wrong(std::string("the change ") + argv[2] + ": '" + (eq + 1) + "' is not a number");
    change.assign(argv[2], static_cast<size_t>(eq - argv[2]));
  }

  sketch::sketch s;
  std::string error;
  if (!sketch::read_sketch_file(path, &s, &error)) {
    std::fprintf(stderr, "peer-strip: %s\n", error.c_str());
    return 2;
  }
  peer::peer_drawing p;
  const std::vector<size_t> widths = peer::strip_of_sketch(p, s);
  if (widths.empty()) {
    std::fprintf(stderr, "peer-strip: %s: not a strip (no upright v1 or corner B1)\n", path.c_str());
    return 2;
  }
  size_t changed = 0;  // the width asked a new value, counted from 1
  if (!change.empty()) {
    if (change[0] == 'w') changed = std::strtoul(change.c_str() + 1, nullptr, 10);
    if (changed < 1 || changed > widths.size() || change != "w" + std::to_string(changed)) {
      std::fprintf(stderr, "peer-strip: the change names a width w1..wN of the strip\n");
      return 2;
    }
  }

  // A failed solve says why on the standard error stream.
  auto solve = [&p](const char* which) {
    static const char* const kResults[] = {"okay", "inconsistent", "did not converge",
                                           "too many unknowns"};
    int r = p.solve();
    if (r != SLVS_RESULT_OKAY)
      std::fprintf(stderr, "peer-strip: the %s solve failed: %s\n", which,
                   r >= 0 && r <= 3 ? kResults[r] : "unknown result");
    return r == SLVS_RESULT_OKAY;
  };
  bool ok = solve("first");
  if (changed) {
    p.set_value(widths[changed - 1], change_value);
    ok = solve("changed") && ok;
  }
  for (const Slvs_Param& param : p.params())
    if (param.group == peer::peer_drawing::kFree) std::printf("p%u %.10g\n", param.h, param.val);
  return ok ? 0 : 1;
}
