// Chains of circles each concentric with the one before, and of points each
// on the one before, from fixed geometry.  The reduction remembers, for the
// nodes a walk went through, that they reach fixed geometry, and forgets it
// when a link of the way is hidden, moved or removed, a dimension's type or
// rigidity changes or the fixed end is fixed no more.  Whatever the chain
// holds (a conflict at its end or in its middle, a second fixed end, an
// anchor that a change moves, a second evaluation after a change), it solves
// exactly as it does with every walk taken, drawn anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

constexpr int kCircles = 60;

std::string number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return std::string(b);
}

// The drawing in its own coordinates (u, v), scaled, turned and moved.
struct placing {
  double scale, turn, x, y;
  std::string point(double u, double v) const {
    const double c = std::cos(turn), s = std::sin(turn);
    return " " + number(x + scale * (c * u - s * v)) + " " + number(y + scale * (s * u + c * v));
  }
  std::string length(double v) const { return " " + number(scale * v); }
};

// A fixed line and the anchor A on it at `at` from the fixed O; the chain
// C1..Cn, C1 concentric with A (or points P1..Pn, P1 on A), then `extra`.
std::string chain_text(const placing& p, bool points, const std::string& extra) {
  std::ostringstream t;
  t << "point O" << p.point(0, 0) << "\nline base" << p.point(0, 0) << " " << number(std::cos(p.turn)) << " "
    << number(std::sin(p.turn)) << "\nfix O base\npoint A" << p.point(3.2, 0.1)
    << "\ncoincident A_on base A\ndistance at O A" << p.length(3) << "\n";
  for (int i = 1; i <= kCircles; ++i) {
    const std::string me = (points ? "P" : "C") + std::to_string(i);
    const std::string before = i == 1 ? "A" : (points ? "P" : "C") + std::to_string(i - 1);
    if (points) {
      t << "point " << me << p.point(3.1 + 0.01 * (i % 7), 0.2 - 0.01 * (i % 5)) << "\n"
        << "coincident k" << i << " " << me << " " << before << "\n";
    } else {
      t << "circle " << me << p.point(3.1, -0.1) << p.length(i + 0.3) << "\n"
        << "concentric c" << i << " " << me << " " << before << "\nradius r" << i << " " << me
        << p.length(i) << "\n";
    }
  }
  t << extra;
  return t.str();
}

bool solve_with_shortcuts(bool on, sketch* s, const run_options& options, run_result* r, std::string* error) {
  const bool was = ksl::kit().walk_shortcuts;
  ksl::kit().walk_shortcuts = on;
  bool ok = run_sketch(*s, options, r, error);
  ksl::kit().walk_shortcuts = was;
  return ok;
}

struct chain_case {
  const char* name;
  bool points;
  std::string extra;
  std::vector<std::pair<std::string, double>> changes = {};
};

TEST(ConcentricChainSketch, SolvedAsWithEveryWalkTaken) {
  const int mid = kCircles / 2;
  const std::string last = std::to_string(kCircles);
  const chain_case cases[] = {
      {"plain", false, ""},
      {"anchor moved by a change", false, "", {{"at", 5}}},
      {"radius changed", false, "", {{"r7", 2.5}}},
      {"conflict at the end", false, "equal_radius e C" + last + " C" + std::to_string(kCircles - 1) + "\n"},
      {"conflict in the middle", false,
       "point Q 9 9\nfix Q\nconcentric cq C" + std::to_string(mid) + " Q\n"},
      {"fixed in the middle", false, "fix C" + std::to_string(mid) + "\n"},
      {"second fixed end agreeing", false, "point Z 3 0\nfix Z\nconcentric cz C" + last + " Z\n"},
      // The searches behind relations remember their way only where the
      // free circles joined by concentricity form a tree: branches, and a
      // loop (a second way round) where they may not.
      {"branches", false,
       "circle D1 3 0 0.5\nconcentric d1 D1 C10\ncircle D2 3 0 0.7\nconcentric d2 D2 C10\n"
       "circle D3 3 0 0.9\nconcentric d3 D3 D2\n"},
      {"a loop", false, "concentric cl C" + std::to_string(mid - 10) + " C" + std::to_string(mid + 10) + "\n"},
      {"points", true, ""},
      {"points, anchor moved by a change", true, "", {{"at", -4}}},
      {"points, conflict at the end", true, "point Q 9 9\nfix Q\ncoincident kq P" + last + " Q\n"},
  };
  const placing placings[] = {{1, 0, 0, 0}, {0.01, 0.65, 7e4, 7e4}, {30, 2.0, -50, 20}};
  for (const placing& at : placings) {
    for (const chain_case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + number(at.scale));
      const std::string text = chain_text(at, c.points, c.extra);
      run_options options;
      options.changes = c.changes;
      for (auto& change : options.changes) change.second *= at.scale;
      sketch walked_s, spared_s;
      std::string error;
      std::istringstream a(text), b(text);
      ASSERT_TRUE(parse_sketch(a, "inline", &walked_s, &error)) << error;
      ASSERT_TRUE(parse_sketch(b, "inline", &spared_s, &error)) << error;
      run_result walked, spared;
      ASSERT_TRUE(solve_with_shortcuts(false, &walked_s, options, &walked, &error)) << error;
      ASSERT_TRUE(solve_with_shortcuts(true, &spared_s, options, &spared, &error)) << error;
      ASSERT_EQ(walked.after.size(), spared.after.size());
      int differing = 0;
      for (size_t i = 0; i < walked.after.size(); ++i)
        if (walked.after[i].values != spared.after[i].values || walked.after[i].status != spared.after[i].status)
          ++differing;
      EXPECT_EQ(differing, 0);
      EXPECT_EQ(walked.dimension_status, spared.dimension_status);
    }
  }
}

// The plain chain from a fixed point: every circle well defined, about the
// point, of its radius.
TEST(ConcentricChainSketch, PlainChainIsWellDefinedAboutTheFixedPoint) {
  const placing at{1, 0, 0, 0};
  sketch s;
  std::string error;
  std::istringstream in(chain_text(at, false, ""));
  ASSERT_TRUE(parse_sketch(in, "inline", &s, &error)) << error;
  run_result r;
  ASSERT_TRUE(run_sketch(s, {}, &r, &error)) << error;
  for (int i = 1; i <= kCircles; ++i) {
    const auto& g = r.after[s.find_geometry("C" + std::to_string(i))];
    EXPECT_EQ(g.status, ksl::G_WELL_DEFINED) << i;
    EXPECT_NEAR(g.values[0], 3, 1e-9) << i;
    EXPECT_NEAR(g.values[1], 0, 1e-9) << i;
    EXPECT_NEAR(g.values[2], i, 1e-9) << i;
  }
}

}  // namespace
}  // namespace sketch
