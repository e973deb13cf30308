// A strip of rectangles sharing their sides: long groups of uprights joined
// by distances, which the analysis classifies from what the group as a
// whole holds, sparing walks over the group where a line's own links or an
// earlier walk settle the answer.  Whatever else hangs on the group (a
// second upright square to the base, points on uprights, rails of their
// own, an upright fixed, circles of equal radius), the strip solves exactly
// as it does with every walk taken; where it is well defined, every upright
// is where the hand puts it, as drawn and after a width changes.  Points
// that share a long top line or a pitch circle solve as they do with every
// walk taken too.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

constexpr int kUprights = 300;

// The strip as the benchmark draws it, with extra statements after it;
// square keeps each upright square to the base instead of parallel to the
// one before (every upright then hangs on the base alone).
std::string strip_text(const std::function<void(std::ostream&)>& extra, bool square) {
  std::ostringstream t;
  t << "point A 0 0\nline base 0 0 1 0\nline top 0 9.5 1 0.01\nfix A base\n"
    << "parallel top_level base top\ndistance h base top 10\n"
    << "line v0 0.2 0 0.02 1\ncoincident v0_at_A A v0\nperpendicular v0_square base v0\n";
  for (int i = 1; i <= kUprights; ++i)
    t << "line v" << i << ' ' << 20.0 * i + 0.4 << " 0 0.01 1\n"
      << (square ? "perpendicular v" : "parallel v") << i << (square ? "_square base v" : "_upright v")
      << (square ? i : i - 1) << (square ? "" : " v" + std::to_string(i)) << '\n'
      << "distance w" << i << " v" << i - 1 << " v" << i << " 20\n";
  extra(t);
  return t.str();
}

// Solves with the analysis's shortcuts on or off, putting the switch back.
bool solve_with_shortcuts(bool on, sketch* s, const run_options& options, run_result* r,
                          std::string* error) {
  const bool was = ksl::kit().walk_shortcuts;
  ksl::kit().walk_shortcuts = on;
  bool ok = run_sketch(*s, options, r, error);
  ksl::kit().walk_shortcuts = was;
  return ok;
}

// Every position and status the same, to the last bit.
void expect_same_results(const run_result& walked, const run_result& spared) {
  ASSERT_EQ(walked.after.size(), spared.after.size());
  int differing = 0;
  for (size_t i = 0; i < walked.after.size(); ++i)
    if (walked.after[i].values != spared.after[i].values ||
        walked.after[i].status != spared.after[i].status ||
        walked.after[i].underdefined != spared.after[i].underdefined)
      ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(walked.dimension_status, spared.dimension_status);
}

struct strip_case {
  const char* name;
  std::function<void(std::ostream&)> extra;
  bool well_defined;
  bool square = false;
};

TEST(StripSketch, SolvedAsWithEveryWalkAndWhereTheHandPutsIt) {
  const int mid = kUprights / 2;
  const strip_case cases[] = {
      {"plain", [](std::ostream&) {}, true},
      {"far end square too",
       [](std::ostream& t) { t << "perpendicular end_square base v" << kUprights << '\n'; }, true},
      {"point on a middle upright and the top",
       [&](std::ostream& t) {
         t << "point P " << 20.0 * mid << " 9\ncoincident P_on_v v" << mid
           << " P\ncoincident P_on_top top P\n";
       },
       true},
      {"corners on every fourth upright",
       [](std::ostream& t) {
         for (int i = 0; i <= kUprights; i += 4)
           t << "point C" << i << ' ' << 20.0 * i << " 10\ncoincident C" << i << "_v v" << i
             << " C" << i << "\ncoincident C" << i << "_t top C" << i << '\n';
       },
       true},
      {"rails of their own",
       [](std::ostream& t) {
         t << "line r0 0 20 1 0.01\nparallel r0_level base r0\ndistance r0_h top r0 10\n";
         for (int i = 1; i <= 5; ++i)
           t << "line r" << i << " 0 " << 20 + 10.0 * i << " 1 0.01\nparallel r" << i << "_p r"
             << i - 1 << " r" << i << "\ndistance r" << i << "_d r" << i - 1 << " r" << i
             << " 10\n";
       },
       true},
      {"an upright fixed", [&](std::ostream& t) { t << "fix v" << mid << '\n'; }, false},
      {"circles of equal radius between uprights",
       [](std::ostream& t) {
         t << "circle K1 30 5 9\ncircle K2 70 5 11\ntangent K1_a v1 K1\ntangent K1_b v2 K1\n"
           << "equal_radius K12 K1 K2\ntangent K2_a v3 K2\ntangent K2_b v4 K2\n";
       },
       false},
      {"a line at an angle hung off an upright",
       [](std::ostream& t) { t << "line s 5 5 1 1.1\nangle s_ang base s 45\ndistance s_d v1 s 3\n"; },
       false},
      {"squared to the base", [](std::ostream&) {}, true, true},
      {"squared, corners on every fourth upright",
       [](std::ostream& t) {
         for (int i = 0; i <= kUprights; i += 4)
           t << "point C" << i << ' ' << 20.0 * i << " 10\ncoincident C" << i << "_v v" << i
             << " C" << i << "\ncoincident C" << i << "_t top C" << i << '\n';
       },
       true, true},
      {"squared, an upright fixed", [&](std::ostream& t) { t << "fix v" << mid << '\n'; }, false,
       true},
  };
  for (const strip_case& c : cases) {
    for (double w1 : {20.0, 25.0}) {
      SCOPED_TRACE(std::string(c.name) + (w1 == 20.0 ? "" : ", w1 = 25"));
      solved_sketch x, walked;
      std::istringstream in(strip_text(c.extra, c.square)), again(strip_text(c.extra, c.square));
      std::string error;
      ASSERT_TRUE(parse_sketch(in, "strip", &x.s, &error)) << error;
      ASSERT_TRUE(parse_sketch(again, "strip", &walked.s, &error)) << error;
      run_options options;
      if (w1 != 20.0) options.changes.emplace_back("w1", w1);
      ASSERT_TRUE(solve_with_shortcuts(true, &x.s, options, &x.r, &error)) << error;
      ASSERT_TRUE(solve_with_shortcuts(false, &walked.s, options, &walked.r, &error)) << error;
      expect_same_results(walked.r, x.r);
      if (!c.well_defined) continue;
      int misplaced = 0, not_well_defined = 0;
      for (int i = 0; i <= kUprights; ++i) {
        const std::string name = "v" + std::to_string(i);
        const auto& v = x.values(name.c_str());
        const double at = i == 0 ? 0.0 : 20.0 * i + (w1 - 20.0);
        // Upright through (at, 0): the line's point lies there across.
        if (std::fabs(v[2] * v[1] - v[3] * (v[0] - at)) > 1e-7 || std::fabs(v[2] / v[3]) > 1e-9)
          ++misplaced;
        if (x.status(name.c_str()) != ksl::G_WELL_DEFINED) ++not_well_defined;
      }
      EXPECT_EQ(misplaced, 0);
      EXPECT_EQ(not_well_defined, 0);
      EXPECT_EQ(x.status("top"), ksl::G_WELL_DEFINED);
      EXPECT_NEAR(x.values("top")[1], 10.0, 1e-7);
      for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
    }
  }
}

// The point strip: corners as points on one fixed base line and one free
// top line (every top corner hangs on the top's links), each upright a line
// through its two corners square to the base, the uprights width apart.
std::string point_strip_text(int n, const std::function<void(std::ostream&)>& extra, double width = 10.0) {
  std::ostringstream t;
  t.precision(12);
  t << "point B0 0 0\nline base 0 0 1 0\nfix B0 base\nline top 0 9.5 1 0.01\ndistance h base top 10\n";
  for (int i = 0; i <= n; ++i) {
    if (i > 0)
      t << "point B" << i << ' ' << width * i + 0.3 << " 0.1\ncoincident bb" << i << " B" << i
        << " base\ndistance w" << i << " B" << i - 1 << " B" << i << ' ' << width << '\n';
    t << "point T" << i << ' ' << width * i + 0.2 << " 9.6\nline v" << i << ' '
      << (i ? width * i + 0.3 : 0.2) << " 0 0.01 1\ncoincident bv" << i << " B" << i << " v" << i
      << "\ncoincident tv" << i << " T" << i << " v" << i << "\ncoincident tt" << i << " T" << i
      << " top\nperpendicular pv" << i << " base v" << i << '\n';
  }
  extra(t);
  return t.str();
}

// Points on one pitch circle around a fixed centre, each on a line through
// the centre turned from the one before: the circle carries every point's
// link, the centre every line's.
std::string bolt_circle_text(int n, const std::function<void(std::ostream&)>& extra) {
  std::ostringstream t;
  t.precision(12);
  const double r = 40.0, turn = 360.0 / n;
  t << "point O 0 0\nline base 0 0 1 0\nfix O base\ncircle pitch 0 0 38\n"
    << "concentric pitch_at pitch O\nradius pitch_r pitch " << r << '\n';
  for (int i = 0; i < n; ++i) {
    const double a = (i + 0.6) * turn * kDeg;
    t << "line R" << i << " 0 0 " << std::cos(a) << ' ' << std::sin(a) << "\ncoincident R" << i
      << "_at_O O R" << i << "\nangle R" << i << "_turn " << (i ? "R" + std::to_string(i - 1) : "base")
      << " R" << i << ' ' << (i ? turn : 0.5 * turn) << "\npoint Q" << i << ' ' << 41 * std::cos(a)
      << ' ' << 41 * std::sin(a) << "\ncoincident Q" << i << "_on_R Q" << i << " R" << i
      << "\ncoincident Q" << i << "_on_pitch Q" << i << " pitch\n";
  }
  extra(t);
  return t.str();
}

// Circles of radius 1 in a row, each touching the line M, held at 5 from
// the fixed F, and each at its own distance from the fixed upright V: V
// and M carry one link per circle.
std::string touching_row_text(int n, const std::function<void(std::ostream&)>& extra) {
  std::ostringstream t;
  t << "line F 0 0 1 0\nline V 0 0 0 1\nfix F V\nline M 0 5.2 1 0\nparallel pm F M\n"
    << "distance dm F M 5\n";
  for (int i = 0; i < n; ++i)
    t << "circle C" << i << ' ' << 3 * i + 2.1 << " 6.1 1.05\nradius r" << i << " C" << i
      << " 1\ntangent t" << i << " C" << i << " M\ndistance d" << i << " V C" << i << ' ' << 3 * i + 2
      << '\n';
  extra(t);
  return t.str();
}

// The circle K between the fixed parallels Q and R, at 20 from the fixed
// V, and a fan of lines touching K, each turned from Q: K and Q carry one
// link per line.
std::string circle_between_text(int n, const std::function<void(std::ostream&)>& extra) {
  std::ostringstream t;
  t.precision(12);
  t << "line Q 0 10 1 0\nline R 0 -10 1 0\nline V 0 0 0 1\nfix Q R V\ncircle K 20.5 0.2 9.8\n"
    << "tangent tq K Q\ntangent tr K R\ndistance dk V K 20\n";
  for (int i = 0; i < n; ++i) {
    const double a = 5 + 40.0 * i / n;
    t << "line L" << i << ' ' << 20 + 10 * std::sin(a * kDeg) + 0.1 << ' ' << -10 * std::cos(a * kDeg) - 0.1
      << ' ' << std::cos(a * kDeg) << ' ' << std::sin(a * kDeg) << "\ntangent t" << i << " L" << i
      << " K\nangle a" << i << " Q L" << i << ' ' << a << '\n';
  }
  extra(t);
  return t.str();
}

// A ring of lines kept at 10 from the fixed centre O, each turned from the
// one before, and a circle of radius 1 in each corner touching both lines:
// O carries one link per line and loses one with every line reduced.
std::string ring_text(int n, const std::function<void(std::ostream&)>& extra) {
  std::ostringstream t;
  t.precision(12);
  const double turn = 360.0 / n, corner = 10.0 / std::cos(std::numbers::pi / n);
  t << "point O 0 0\nline base 0 0 1 0\nfix O base\n";
  for (int i = 0; i < n; ++i) {
    const double a = (i + 0.1) * turn * kDeg;
    t << "line L" << i << ' ' << 10.1 * std::cos(a) << ' ' << 10.1 * std::sin(a) << ' ' << -std::sin(a) << ' '
      << std::cos(a) << "\ndistance R" << i << " O L" << i << " 10\nangle L" << i << "_turn "
      << (i ? "L" + std::to_string(i - 1) : "base") << " L" << i << ' ' << (i ? turn : 90.0) << '\n';
  }
  for (int i = 0; i < n; ++i) {
    const double a = (i + 0.5) * turn * kDeg, c = corner - 1.05 / std::cos(std::numbers::pi / n);
    t << "circle C" << i << ' ' << c * std::cos(a) << ' ' << c * std::sin(a) << " 1.1\nradius r" << i << " C" << i
      << " 1\ntangent C" << i << "_a C" << i << " L" << i << "\ntangent C" << i << "_b C" << i << " L"
      << (i + 1) % n << '\n';
  }
  extra(t);
  return t.str();
}

struct shared_case {
  const char* name;
  std::string text;
  const char* change;  // a dimension and its new value, or none
  double value;
};

// Drawings whose points share long lines and circles solve as they do with
// every walk taken, as drawn and after a change; the plain point strip is
// where the hand puts it.  Rows of circles touching one line and fans of
// lines touching one circle load two geometries with a link each, both
// ends of every member's placing.
TEST(StripSketch, SharedLinesAndCirclesSolvedAsWithEveryWalk) {
  const int n = 150, mid = n / 2;
  auto none = [](std::ostream&) {};
  const shared_case cases[] = {
      {"point strip", point_strip_text(n, none), "w1", 15},
      {"point strip, top level too",
       point_strip_text(n, [](std::ostream& t) { t << "parallel top_level base top\n"; }), "h", 12},
      {"point strip, a top corner fixed",
       point_strip_text(n, [&](std::ostream& t) { t << "fix T" << mid << '\n'; }), "w1", 15},
      {"point strip, a corner on a circle of its own",
       point_strip_text(n,
                        [&](std::ostream& t) {
                          t << "circle K " << 10.0 * mid << " 12 2.5\ncoincident K_on T" << mid
                            << " K\nradius rK K 2\ndistance K_h K top 2\n";
                        }),
       "w1", 15},
      {"bolt circle", bolt_circle_text(n, none), "pitch_r", 50},
      {"bolt circle, points on a second circle",
       bolt_circle_text(n,
                        [](std::ostream& t) {
                          t << "circle K 40 10 9\ncoincident K0 Q0 K\ncoincident K1 Q1 K\n"
                            << "coincident K2 Q2 K\n";
                        }),
       "pitch_r", 50},
      {"bolt circle, a circle of equal radius through a point",
       bolt_circle_text(n,
                        [](std::ostream& t) {
                          t << "circle K 70 5 30\nequal_radius K_eq pitch K\ncoincident K_on Q0 K\n";
                        }),
       "pitch_r", 50},
      {"bolt circle, an ellipse on its centre",
       bolt_circle_text(n,
                        [](std::ostream& t) {
                          t << "ellipse E 0.5 0 1 0 61 29\nconcentric E_at pitch E\n"
                            << "major_radius E_a E 60\nminor_radius E_b E 30\n";
                        }),
       "pitch_r", 50},
      {"circles touching a line held from a fixed one", touching_row_text(n, none), "dm", 7},
      {"circles touching a line, one radius given twice",
       touching_row_text(n, [&](std::ostream& t) { t << "radius r_again C" << mid << " 2\n"; }), "dm", 7},
      {"circles touching a line held only by its direction",
       touching_row_text(n, [](std::ostream& t) { t << "line W 1 1 0 1\ndistance dw F W 3\n"; }), "d1", 9},
      {"circles touching a line, of one radius with the first",
       touching_row_text(n,
                         [](std::ostream& t) {
                           for (int i = 1; i < n; i += 2) t << "equal_radius e" << i << " C0 C" << i << '\n';
                         }),
       "r0", 1.5},
      {"lines touching a circle between parallels", circle_between_text(n, none), "dk", 30},
      {"lines touching a circle between parallels, its radius given",
       circle_between_text(n, [](std::ostream& t) { t << "radius rk K 10\n"; }), "dk", 30},
      {"lines touching a circle between parallels, a second circle of its size",
       circle_between_text(n,
                           [](std::ostream& t) {
                             t << "circle K2 60.4 -0.1 10.2\nequal_radius ek K K2\ntangent t2q K2 Q\n"
                               << "distance d2 V K2 60\n";
                           }),
       "dk", 30},
      {"a ring of lines about a fixed centre", ring_text(n, none), "r0", 1.5},
      {"a ring of lines, one held from the centre twice",
       ring_text(n, [&](std::ostream& t) { t << "distance R_again O L" << mid << " 10\n"; }), "R1", 12},
      {"a ring of lines, a corner circle on the centre's far side too",
       ring_text(n, [&](std::ostream& t) { t << "distance K_far O C" << mid << " 8.9\n"; }), "r0", 1.5},
  };
  for (const shared_case& c : cases) {
    for (bool changed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (changed ? ", changed" : ""));
      solved_sketch x, walked;
      std::istringstream in(c.text), again(c.text);
      std::string error;
      ASSERT_TRUE(parse_sketch(in, "shared", &x.s, &error)) << error;
      ASSERT_TRUE(parse_sketch(again, "shared", &walked.s, &error)) << error;
      run_options options;
      if (changed) options.changes.emplace_back(c.change, c.value);
      ASSERT_TRUE(solve_with_shortcuts(true, &x.s, options, &x.r, &error)) << error;
      ASSERT_TRUE(solve_with_shortcuts(false, &walked.s, options, &walked.r, &error)) << error;
      expect_same_results(walked.r, x.r);
      if (&c != &cases[0]) continue;
      int misplaced = 0;
      for (int i = 0; i <= n; ++i) {
        const double at = i == 0 ? 0.0 : 10.0 * i + (changed ? 5.0 : 0.0);
        const auto& b = x.values(("B" + std::to_string(i)).c_str());
        const auto& t = x.values(("T" + std::to_string(i)).c_str());
        if (std::fabs(b[0] - at) > 1e-7 || std::fabs(b[1]) > 1e-7 || std::fabs(t[0] - at) > 1e-7 ||
            std::fabs(t[1] - 10.0) > 1e-7 || x.status(("T" + std::to_string(i)).c_str()) != ksl::G_WELL_DEFINED)
          ++misplaced;
      }
      EXPECT_EQ(misplaced, 0);
    }
  }
}

// A point strip longer than the largest drawing the kit places: its far
// uprights cross the top line far from where the first ones were placed,
// yet within reach, so every top corner is placed at its crossing, as
// drawn and after a width changes (a bound on the crossing's distance from
// the place of interest at the size of the largest drawing left the last
// corners unplaced and gave up their ties).
TEST(StripSketch, AStripLongerThanTheLargestDrawingMeetsItsTopAtEveryUpright) {
  const int n = 4;
  const double width = 5e5;
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "w1 changed" : "as drawn");
    solved_sketch x;
    std::istringstream in(point_strip_text(n, [](std::ostream&) {}, width));
    std::string error;
    ASSERT_TRUE(parse_sketch(in, "long strip", &x.s, &error)) << error;
    run_options options;
    if (changed) options.changes.emplace_back("w1", width + 5.0);
    ASSERT_TRUE(run_sketch(x.s, options, &x.r, &error)) << error;
    for (int i = 0; i <= n; ++i) {
      const std::string name = "T" + std::to_string(i);
      SCOPED_TRACE(name);
      const double at = i == 0 ? 0.0 : width * i + (changed ? 5.0 : 0.0);
      EXPECT_NEAR(x.values(name.c_str())[0], at, 1e-6);
      EXPECT_NEAR(x.values(name.c_str())[1], 10.0, 1e-6);
      EXPECT_EQ(x.status(name.c_str()), ksl::G_WELL_DEFINED);
    }
    for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
  }
}

// The example drawings solve as they do with every walk taken.
TEST(StripSketch, ExamplesSolvedAsWithEveryWalk) {
  std::vector<std::string> paths;
  for (const auto& e : std::filesystem::directory_iterator(example("")))
    if (e.path().extension() == ".sketch") paths.push_back(e.path().string());
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    sketch spared_sketch, walked_sketch;
    std::string error;
    ASSERT_TRUE(read_sketch_file(path, &spared_sketch, &error)) << error;
    ASSERT_TRUE(read_sketch_file(path, &walked_sketch, &error)) << error;
    run_result spared, walked;
    ASSERT_TRUE(solve_with_shortcuts(true, &spared_sketch, {}, &spared, &error)) << error;
    ASSERT_TRUE(solve_with_shortcuts(false, &walked_sketch, {}, &walked, &error)) << error;
    expect_same_results(walked, spared);
  }
}

}  // namespace
}  // namespace sketch
