// Statuses that tell the truth: a dimension reported solved is met by the
// geometry the application holds afterwards, however far from the origin
// the geometry was drawn.
#include <array>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

// With the changes, the values are changed and the sketch evaluated again.
void solve_status_text(const std::string& text, solved_sketch* out,
                       const std::vector<std::pair<std::string, double>>& changes = {}) {
  run_options options;
  options.changes = changes;
  std::istringstream in(text);
  std::string error;
  ASSERT_TRUE(parse_sketch(in, "inline", &out->s, &error)) << error;
  ASSERT_TRUE(run_sketch(out->s, options, &out->r, &error)) << error;
}

// A number as a sketch reads it back whole.
std::string number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return std::string(b);
}

// A figure drawn in its own coordinates (u, v), placed turned by `turn`,
// scaled by `scale` and moved to (x, y): the words of a sketch for its
// points, directions and lengths.
struct placing {
  double scale, turn, x, y;
  std::array<double, 2> place(double u, double v) const {
    const double c = std::cos(turn), s = std::sin(turn);
    return {x + scale * (c * u - s * v), y + scale * (s * u + c * v)};
  }
  // The inverse of place: a solved point in the figure's own coordinates.
  std::array<double, 2> local(double px, double py) const {
    const double c = std::cos(turn), s = std::sin(turn), u = (px - x) / scale, v = (py - y) / scale;
    return {c * u + s * v, -s * u + c * v};
  }
  std::string point(double u, double v) const {
    const auto p = place(u, v);
    return " " + number(p[0]) + " " + number(p[1]);
  }
  std::string direction(double u, double v) const {
    const double c = std::cos(turn), s = std::sin(turn);
    return " " + number(c * u - s * v) + " " + number(s * u + c * v);
  }
  std::string length(double v) const { return " " + number(scale * v) + "\n"; }
  // Changed values of lengths, in the placing's scale.
  std::vector<std::pair<std::string, double>> scaled(const std::vector<std::pair<std::string, double>>& changes) const {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& [name, v] : changes) out.push_back({name, scale * v});
    return out;
  }
  // What a solved place may miss by: the solver's resolution at the
  // placing's scale and its distance from the origin.
  double tolerance() const { return 1e-9 * scale + 1e-14 * (std::fabs(x) + std::fabs(y)); }
};

// The circle's centre and radius as solved, within tol.
void expect_circle_at(solved_sketch& x, const char* name, const std::array<double, 2>& centre, double radius,
                      double tol) {
  const auto& k = x.values(name);
  EXPECT_NEAR(k[0], centre[0], tol) << name;
  EXPECT_NEAR(k[1], centre[1], tol) << name;
  EXPECT_NEAR(k[2], radius, tol) << name;
}

// Circles C1..Cn of radius 5 standing 5 up, Ci at along(i) in the figure's
// own coordinates, each well defined.
void expect_row_of_fives(solved_sketch& x, const placing& at, int n, const std::function<double(int)>& along) {
  for (int i = 1; i <= n; ++i) {
    const std::string name = "C" + std::to_string(i);
    const auto& k = x.values(name.c_str());
    const auto p = at.local(k[0], k[1]);
    EXPECT_NEAR(p[0], along(i), 1e-7) << name;
    EXPECT_NEAR(p[1], 5, 1e-7) << name;
    EXPECT_NEAR(k[2], 5 * at.scale, 1e-9) << name;
    EXPECT_EQ(x.status(name.c_str()), ksl::G_WELL_DEFINED) << name;
  }
}

// Every dimension's status: the one given up not consistent, the repeats
// over-defined, the rest solved.
void expect_dimension_statuses(solved_sketch& x, const std::vector<std::string>& repeats, const std::string& given_up) {
  for (const dimension& d : x.s.dimensions) {
    const bool repeat = std::ranges::find(repeats, d.name) != repeats.end();
    EXPECT_EQ(x.dimension(d.name.c_str()), d.name == given_up ? ksl::D_NOT_CONSISTENT
                                           : repeat           ? ksl::D_OVER_DEFINED
                                                              : ksl::D_SOLVED)
        << d.name;
  }
}

// B is put at distance 5 from the fixed A, on the fixed base where a base
// is drawn.  Moving B from a position of 1e16 or 1e150 to one near A
// cancels the digits of the motion: the hand-back lands B at 4 or at A.
// Such a B is not reported solved; one drawn at 1e8, whose motion lands,
// still is.
TEST(StatusSketch, ADistanceReportedSolvedIsMetWhereverTheGeometryWasDrawn) {
  struct drawn {
    const char* text;
    bool lands;
  };
  const drawn cases[] = {
      {"point A 0 0\nline base 0 0 1 0\npoint B 1e16 0\nfix A base\n"
       "coincident on B base\ndistance ab A B 5\n",
       false},
      {"point A 0 0\npoint B 1e150 1e150\nfix A\ndistance ab A B 5\n", false},
      {"point A 0 0\nline base 0 0 1 0\npoint B 1e8 0\nfix A base\n"
       "coincident on B base\ndistance ab A B 5\n",
       true},
      {"point A 0 0\npoint B 3 4.5\nfix A\ndistance ab A B 5\n", true},
  };
  for (const drawn& c : cases) {
    SCOPED_TRACE(c.text);
    solved_sketch x;
    solve_status_text(c.text, &x);
    const auto& b = x.values("B");
    double measured = std::hypot(b[0], b[1]);
    ASSERT_TRUE(std::isfinite(measured));
    if (c.lands) {
      EXPECT_EQ(x.dimension("ab"), ksl::D_SOLVED);
      EXPECT_NE(x.status("B"), ksl::G_NOT_CONSISTENT);
      EXPECT_NEAR(measured, 5.0, 1e-8);
    } else {
      EXPECT_NE(x.dimension("ab"), ksl::D_SOLVED);
      EXPECT_NE(x.status("B"), ksl::G_WELL_DEFINED);
      EXPECT_NE(x.status("B"), ksl::G_UNDER_DEFINED);
    }
  }
}

// A fourth dimension that says again what three say (the height of the
// 3-4-5 triangle's corner over its base): every geometry is solved where
// the hand puts it, the dimension of the redundant four made last reports
// over-defined (the side CA, the first row of the dependency, was), and
// none reports a conflict or stays unsolved.
TEST(StatusSketch, AConsistentRedundantDimensionIsOverDefinedAndTheRestIsSolved) {
  solved_sketch x;
  ASSERT_TRUE(x.load(example("redundant_triangle.sketch")));
  EXPECT_TRUE(x.r.non_algebraic_retry);
  for (const char* g : {"B", "C"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
  EXPECT_NEAR(x.values("B")[0], 4.0, 1e-9);
  EXPECT_NEAR(x.values("B")[1], 0.0, 1e-9);
  EXPECT_NEAR(x.values("C")[0], 0.0, 1e-9);
  EXPECT_NEAR(x.values("C")[1], 3.0, 1e-9);
  EXPECT_EQ(x.dimension("height"), ksl::D_OVER_DEFINED);
  for (const char* d : {"B_on_base", "ab", "bc", "ca"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
}

// A circle on the fixed P with a radius of its own, which a rigid block
// copies (the block of Q, whose two directed distances to P say the same,
// hangs on P): the copy took the circle's radius as the generic pass had
// moved it, and the circle took the tie to the copy for a second radius
// and kept the moved one, so the circle, and L2 placed tangent to the
// copy, were reported under-defined; with the circle drawn at radius 5
// they kept 5.  The drawing of every statement, whose d_par is the
// conflict and is given up, runs its second round so.  The radius given
// holds in either pass: C1 lies on P with radius 4 and L2 touches it at
// y = 4, both well defined, and of the two directed distances the one
// made last is over-defined.
TEST(StatusSketch, ACopiedCircleTakesTheRadiusGivenInEveryPass) {
  const std::string minimal =
      "point P 0 0\npoint Q 10 0\nline L1 0 0 1 0\nline L3 3 0 0 1\nline L2 0 5 1 0.1\n"
      "distance d_PQ P Q 10\ndistance d_dir P Q 10 dir 1 0\ndistance d_perp P Q 10 perp L3\n"
      "perpendicular perp_L1L3 L1 L3\nradius r_C1 C1 4\nconcentric conc P C1\n"
      "parallel par_L1L2 L1 L2\ntangent tan_L2C1 L2 C1\nfix P L1\n";
  std::ifstream in(example("every_kind.sketch"));
  std::string every_kind, line;
  while (std::getline(in, line))
    if (line.rfind("circle C1 ", 0) != 0) every_kind += line + "\n";
  for (const char* radius : {"4", "5"}) {
    const std::string circle = std::string("circle C1 20 0 ") + radius + "\n";
    for (const std::string& text : {circle + minimal, circle + every_kind}) {
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      const auto& c1 = x.values("C1");
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(c1[i], (std::array{0.0, 0.0, 4.0})[i], 1e-9) << i;
      EXPECT_NEAR(x.values("L2")[1], 4.0, 1e-9);
      EXPECT_NEAR(x.values("Q")[0], 10.0, 1e-9);
      EXPECT_NEAR(x.values("Q")[1], 0.0, 1e-9);
      for (const char* g : {"C1", "L2", "Q"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      EXPECT_EQ(x.dimension("d_perp"), ksl::D_OVER_DEFINED);
      for (const char* d : {"d_PQ", "d_dir", "r_C1", "conc", "tan_L2C1"})
        EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      if (x.s.find_dimension("d_par") >= 0) {
        EXPECT_EQ(x.dimension("d_par"), ksl::D_NOT_CONSISTENT);
      }
    }
  }
}

// The slot whose second centre is also put on the axis: the copies of its
// circles that the resolving pass places take the shared radius of 5, so
// the whole slot lands where the hand puts it and no dimension reports a
// conflict.  Every geometry is well defined (the top was left under-defined
// while a copy of the second circle, left behind by an undone resolving
// step, held its tangency), and only the centre put on the axis once more
// is reported over-defined.
TEST(StatusSketch, AConsistentRedundantSlotIsSolvedWhereTheHandPutsIt) {
  solved_sketch x;
  ASSERT_TRUE(x.load(example("redundant_slot.sketch")));
  struct circle {
    const char* name;
    double x, y, r;
  };
  for (const circle& c : {circle{"c1", 0, 0, 5}, circle{"c2", 20, 0, 5}}) {
    const auto& v = x.values(c.name);
    EXPECT_NEAR(v[0], c.x, 1e-9) << c.name;
    EXPECT_NEAR(v[1], c.y, 1e-9) << c.name;
    EXPECT_NEAR(v[2], c.r, 1e-9) << c.name;
    EXPECT_EQ(x.status(c.name), ksl::G_WELL_DEFINED) << c.name;
  }
  EXPECT_NEAR(x.values("P2")[0], 20.0, 1e-9);
  EXPECT_NEAR(x.values("P2")[1], 0.0, 1e-9);
  EXPECT_EQ(x.status("P2"), ksl::G_WELL_DEFINED);
  // The top runs along the axis 5 above it, the bottom 5 below.
  for (const auto& [line, height] : {std::pair{"top", 5.0}, std::pair{"bottom", -5.0}}) {
    const auto& l = x.values(line);
    double length = std::hypot(l[2], l[3]);
    EXPECT_NEAR(l[3] / length, 0.0, 1e-9) << line;
    EXPECT_NEAR(l[1] - l[0] * l[3] / l[2], height, 1e-9) << line;
    EXPECT_EQ(x.status(line), ksl::G_WELL_DEFINED) << line;
  }
  for (const char* fixed : {"P1", "axis"}) EXPECT_EQ(x.status(fixed), ksl::G_FIXED) << fixed;
  for (const dimension& d : x.s.dimensions)
    EXPECT_EQ(x.dimension(d.name.c_str()),
              d.name == "P2_on_axis" ? ksl::D_OVER_DEFINED : ksl::D_SOLVED)
        << d.name;
}

// A slot of width 20 whose end circles each touch both sides: the width
// already gives the radii, so a radius of 10 on either circle says again
// what the rest says.  The numeric group that places a circle between the
// sides then holds more rows than unknowns; its iteration took no step at
// all (the minimum-norm solve of such rows is singular), and nine
// dimensions were reported not consistent.  Drawn level and tilted by 30
// degrees, away from the solution and exactly at it, the slot lands where
// the hand puts it: centres 15 and 65 along the lower side and 10 above
// it, radii 10, the upper side 20 above.  With the radius, the radii equal
// and B 65 from the edge all given, nothing moved and everything was
// reported over-defined.  With the radii equal, or the centres on an axis
// midway, the block that places one circle between the sides was carried
// on through the upper side into the rest of the drawing, and the slot
// was reported not consistent.  With the centres on the slot's own axis,
// the circle placed on its centre after the rest stood in the split as if
// its tangency held its centre to the side: its radius was left unsolved.
// The same holds with the upper side and the edge fixed instead of the
// lower side, and turned a quarter.  Each dimension said again is reported
// over-defined, every other one solved.
TEST(StatusSketch, AWideSlotWithARedundantRadiusIsSolvedWhereTheHandPutsIt) {
  // Either the lower side (through O) is fixed, or the upper side and the
  // edge are, and the lower side is drawn away instead.
  struct drawing {
    double low, low_tilt, up, up_tilt, a, b, ra, rb, edge_tilt, axis;
    bool upper_fixed;
  };
  const drawing away{0, 0, 21, 0.01, -1, 1, 9, 11, 0.02, 9, false};
  const drawing solved{0, 0, 20, 0, 0, 0, 10, 10, 0, 10, false};
  const drawing away_below{1, 0.01, 20, 0, -1, 1, 9, 11, 0, 9, true};
  const drawing solved_below{0, 0, 20, 0, 0, 0, 10, 10, 0, 10, true};
  // The level drawing turned about the origin; and drawn small, far out
  // and turned, where a circle's place between the sides was found from
  // squared coordinates that swamped the slot's size.
  const placing placings[] = {
      {1, 0, 0, 0}, {1, 30 * kDeg, 0, 0}, {1, 90 * kDeg, 0, 0}, {0.01, 0.65, 7e4, 7e4}};
  for (const placing& at : placings) {
    const double c = std::cos(at.turn), s = std::sin(at.turn);
    for (const drawing& d : {away, solved, away_below, solved_below}) {
      const std::string a = at.point(15 + d.a, 10 + d.a), b = at.point(65 + d.b, 10 + d.b);
      const std::string slot =
          "point O" + at.point(0, d.low) + "\nline low" + at.point(0, d.low) +
          at.direction(1, d.low_tilt) + (d.upper_fixed ? "" : "\nfix O low") + "\nline up" +
          at.point(0, d.up) + at.direction(1, d.up_tilt) +
          "\nparallel up_level low up\ndistance width low up" + at.length(20) + "point A" + a +
          "\npoint B" + b + "\ncircle ca" + a + at.length(d.ra) + "circle cb" + b + at.length(d.rb) +
          "concentric ca_at ca A\nconcentric cb_at cb B\n"
          "tangent ta_low ca low\ntangent ta_up ca up\ntangent tb_low cb low\n"
          "tangent tb_up cb up\nline edge" + at.point(0, 0) + at.direction(d.edge_tilt, 1) +
          "\ncoincident edge_at_O O edge\nperpendicular edge_square low edge\n"
          "distance a_from_edge edge A" + at.length(15) + "distance pitch A B" + at.length(50);
      // Each with the number of dimensions it says again, each reported
      // over-defined.  A radius given on ca reaches the block that carries
      // a copy of ca only through the tie of the copy to the shared
      // radius: that tie holds the copy to the given value and is
      // reported as the radius it stands for.
      // The radii, made last, are the ones reported.
      struct redundancy {
        std::string text;
        int over;
        std::vector<std::string> said_last = {};
      };
      std::vector<redundancy> redundant = {
          {"radius ra ca" + at.length(10), 1, {"ra"}},
          {"radius rb cb" + at.length(10), 1, {"rb"}},
          // Both radii: each is said again by its circle's tangencies.
          {"radius ra ca" + at.length(10) + "radius rb cb" + at.length(10), 2, {"ra", "rb"}},
          // The radii equal, which the two tangencies imply.
          {"equal_radius same ca cb\n", 1},
          // The centres on the slot's own axis, a line along the sides that
          // nothing else places: the double tangency says again where B is.
          {"line axis" + at.point(0, d.axis) + at.direction(1, d.up_tilt) +
               "\nparallel axis_level low axis\ncoincident A_on_axis A axis\n"
               "coincident B_on_axis B axis\n",
           1},
          // The axis also held midway between the sides: then it says
          // again where A is, too.
          {"line axis" + at.point(0, d.axis) + at.direction(1, d.up_tilt) +
               "\nparallel axis_level low axis\ndistance mid low axis" + at.length(10) +
               "coincident A_on_axis A axis\ncoincident B_on_axis B axis\n",
           2}};
      // All three at once, drawn away and drawn at the solution.
      redundant.push_back({"radius ra ca" + at.length(10) +
                               "equal_radius same ca cb\ndistance b_from_edge edge B" + at.length(65),
                           3, {"ra", "b_from_edge"}});
      for (const auto& [extra, over, said_last] : redundant) {
        const std::string text = slot + extra + (d.upper_fixed ? "fix up edge\n" : "");
        SCOPED_TRACE(text);
        solved_sketch x;
        solve_status_text(text, &x);
        for (const auto& [circle, along] : {std::pair{"ca", 15.0}, std::pair{"cb", 65.0}}) {
          const auto& v = x.values(circle);
          const auto centre = at.place(along, 10.0);
          EXPECT_NEAR(v[0], centre[0], 1e-9) << circle;
          EXPECT_NEAR(v[1], centre[1], 1e-9) << circle;
          EXPECT_NEAR(v[2], 10.0 * at.scale, 1e-9) << circle;
        }
        // The upper side: along the lower one, 20 across it.
        const auto& up = x.values("up");
        const double length = std::hypot(up[2], up[3]);
        EXPECT_NEAR((up[2] * s - up[3] * c) / length, 0.0, 1e-9);
        EXPECT_NEAR(-(up[0] - at.x) * s + (up[1] - at.y) * c, 20.0 * at.scale, 1e-9);
        const auto& low = x.values("low");
        EXPECT_NEAR(-(low[0] - at.x) * s + (low[1] - at.y) * c, 0.0, 1e-9);
        for (const char* g : {"up", "A", "B", "ca", "cb", "edge"}) {
          const bool fixed = d.upper_fixed && (g == std::string("up") || g == std::string("edge"));
          EXPECT_EQ(x.status(g), fixed ? ksl::G_FIXED : ksl::G_WELL_DEFINED) << g;
        }
        if (d.upper_fixed) { EXPECT_EQ(x.status("low"), ksl::G_WELL_DEFINED); }
        int said_again = 0;
        for (const dimension& dim : x.s.dimensions) {
          const ksl::d_status st = x.dimension(dim.name.c_str());
          EXPECT_TRUE(st == ksl::D_SOLVED || st == ksl::D_OVER_DEFINED) << dim.name;
          said_again += st == ksl::D_OVER_DEFINED;
        }
        if (over >= 0) {
          EXPECT_EQ(said_again, over);
        }
        for (const std::string& name : said_last)
          EXPECT_EQ(x.dimension(name.c_str()), ksl::D_OVER_DEFINED) << name;
      }
    }
  }
}

// A circle between two fixed parallel lines, touching both, its centre a
// given distance from a fixed edge: the lines give its radius, and a
// radius asked of it besides that says another is the conflict.  The
// radius made last alone is given up, asked at once or by a change; made
// before the second tangency, that tangency is given up instead.  The
// circle lies midway between the lines with half their gap for its
// radius, and its centre, moved to the distance asked, is well defined
// (made first, the radius asked touching the lower line).  Level lines 16 apart (radius 8, centre at (20, 8)) or
// upright ones 10 apart drawn far from the origin (radius 5, centre
// (105, 62)).  The radius was reported solved on a circle touching
// neither line, both tangencies not consistent, and the centre that moved
// not changed.  A radius asked equal to the one drawn (7.3, or 4 upright)
// is given up all the same: it was found to agree with the tie that reads
// the circle's drawn radius, and the circle was kept at it.  The centre
// held at 20 from a fixed point on the lower line instead of from the
// edge (the end of a slot) comes out the same.  Drawn small (0.01), far
// out (about 7e4) and turned, the centre's place along the lines was
// found from squared coordinates that swamped its small distance: the
// centre missed it by 2e-8, and the whole circle was reported not
// consistent.
TEST(StatusSketch, ARadiusThatContradictsADoubleTangencyIsGivenUpAlone) {
  const placing placings[] = {{1, 0, 0, 0}, {0.01, 0.65, 7e4, 7e4}};
  for (const placing& at : placings) {
    const std::string level = "line bottom" + at.point(0, 0) + at.direction(1, 0) + "\nline top" +
                              at.point(0, 16) + at.direction(1, 0) + "\nline edge" + at.point(0, 0) +
                              at.direction(0, 1) + "\nfix bottom top edge\npoint C" + at.point(21, 7) +
                              "\ncircle K" + at.point(21, 7) + at.length(7.3);
    const std::string level_rest =
        "concentric K_at K C\ntangent K_a K bottom\ntangent K_b K top\n"
        "distance C_from_edge C edge" + at.length(20);
    const std::string level_from_point =
        "point E" + at.point(0, 0) + "\nfix E\nconcentric K_at K C\ntangent K_a K bottom\n"
        "tangent K_b K top\ndistance C_from_E C E" + at.length(20);
    const std::string upright =
        "line left" + at.point(100, 50) + at.direction(0, 1) + "\nline right" + at.point(110, 50) +
        at.direction(0, 1) + "\nline edge" + at.point(100, 50) + at.direction(1, 0) +
        "\nfix left right edge\npoint C" + at.point(104, 61) + "\ncircle K" + at.point(104, 61) +
        at.length(4) + "concentric K_at K C\ntangent K_a K left\ntangent K_b K right\n"
        "distance C_from_edge C edge" + at.length(12);
    const auto radius = [&](double r) { return "radius rK K" + at.length(r); };
    const struct {
      std::string text;
      std::vector<std::pair<std::string, double>> changes;
      double x, y, r;
      const char* given_up = "rK";
    } cases[] = {
        {level + level_rest + radius(9), {}, 20, 8, 8},
        {level + level_rest + radius(7), {}, 20, 8, 8},
        // The radius made before the upper tangency: that tangency is the
        // one made last of the three, and K touches the lower line alone.
        {level + radius(9) + level_rest, {}, 20, 9, 9, "K_b"},
        {level + level_rest + radius(8), {{"rK", 9.0}}, 20, 8, 8},
        {upright + radius(6), {}, 105, 62, 5},
        {level + level_rest + radius(7.3), {}, 20, 8, 8},
        {level + level_rest + radius(8), {{"rK", 7.3}}, 20, 8, 8},
        {upright + radius(4), {}, 105, 62, 5},
        // The centre where the strip's middle crosses the circle of 20
        // about E, on the side it was drawn: (sqrt(336), 8).
        {level + level_from_point + radius(9), {}, std::sqrt(400.0 - 64.0), 8, 8},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
      const auto changes = at.scaled(c.changes);
      solved_sketch x;
      solve_status_text(c.text, &x, changes);
      const auto centre = at.place(c.x, c.y);
      const auto& k = x.values("K");
      EXPECT_NEAR(k[0], centre[0], 1e-9);
      EXPECT_NEAR(k[1], centre[1], 1e-9);
      EXPECT_NEAR(k[2], c.r * at.scale, 1e-9);
      EXPECT_NEAR(x.values("C")[0], centre[0], 1e-9);
      EXPECT_NEAR(x.values("C")[1], centre[1], 1e-9);
      for (const char* g : {"C", "K"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED)
            << d.name;
    }
    // The circle touches two fixed lines 10 apart and its centre K is held
    // at a height h: on an axis, or by a distance from the lower line.  A
    // radius of 4 at h 4 leaves the upper tangency alone in the conflict
    // (the circle touches the lower line); at h 6 the lower one.  Once that
    // one is given up, the other tangency, the hold and the radius say the
    // height and the radius three ways: the one made last of them is the
    // repeat.  The centre's run along the lines stays free.
    const auto strip = [&](double h, bool axis, const std::vector<std::string>& order, bool slot) {
      std::map<std::string, std::string> said = {
          {"t1", "tangent t1 C L1\n"},
          {"t2", "tangent t2 C L2\n"},
          {"ck", "concentric ck C K\n"},
          {"ok", axis ? "coincident ok K Y\n" : "distance ok K L1" + at.length(h)},
          {"r", "radius r C" + at.length(4)}};
      std::string text = "line L1" + at.point(0, 0) + at.direction(1, 0) + "\nline L2" + at.point(0, 10) +
                         at.direction(1, 0) + "\n";
      if (axis) text += "line Y" + at.point(-5, h) + at.direction(1, 0) + "\n";
      text += std::string("fix L1 L2") + (axis ? " Y" : "") + "\ncircle C" + at.point(0.2, 4.6) + at.length(4.4) +
              "point K" + at.point(0.4, 4.6) + "\n";
      // A second circle between the lines touching the first.
      if (slot) text += "circle D" + at.point(9.5, 5.2) + at.length(4.8);
      for (const std::string& name : order) text += said.at(name);
      if (slot) text += "tangent u1 D L1\ntangent u2 D L2\ntangent cd C D\n";
      return text;
    };
    const std::vector<std::string> t_first = {"t1", "t2", "ck", "ok", "r"}, r_first = {"r", "t2", "t1", "ck", "ok"},
                                   hold_first = {"ck", "ok", "t1", "t2", "r"};
    const struct {
      std::string text;
      std::vector<std::pair<std::string, double>> changes;
      double y, r;
      const char* given_up;
      const char* repeat;
    } held[] = {
        {strip(4, true, t_first, false), {}, 4, 4, "t2", "r"},
        {strip(4, true, r_first, false), {}, 4, 4, "t2", "ok"},
        {strip(4, true, hold_first, false), {}, 4, 4, "t2", "r"},
        {strip(6, true, t_first, false), {}, 6, 4, "t1", "r"},
        {strip(6, true, r_first, false), {}, 6, 4, "t1", "ok"},
        {strip(4, false, t_first, false), {}, 4, 4, "t2", "r"},
        {strip(4, false, r_first, false), {}, 4, 4, "t2", "ok"},
        // The radius changed to 6 on the axis at 4: now the circle touches
        // the upper line, and giving up the radius alone would not end it.
        {strip(4, true, t_first, false), {{"r", 6.0}}, 4, 6, "t1", "r"},
        {strip(4, true, t_first, true), {}, 4, 4, "t2", "r"},
        {strip(4, true, t_first, true), {{"r", 6.0}}, 4, 6, "t1", "r"},
    };
    const auto local = [&](double x, double y) {
      const double c = std::cos(at.turn), s = std::sin(at.turn);
      x -= at.x, y -= at.y;
      return std::array<double, 2>{(c * x + s * y) / at.scale, (c * y - s * x) / at.scale};
    };
    for (const auto& c : held) {
      SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
      const auto changes = at.scaled(c.changes);
      solved_sketch x;
      solve_status_text(c.text, &x, changes);
      const auto& k = x.values("C");
      const auto centre = local(k[0], k[1]);
      EXPECT_NEAR(centre[1], c.y, 1e-7);
      EXPECT_NEAR(k[2], c.r * at.scale, 1e-9);
      const auto point = local(x.values("K")[0], x.values("K")[1]);
      EXPECT_NEAR(point[0], centre[0], 1e-7);
      EXPECT_NEAR(point[1], c.y, 1e-7);
      for (const char* g : {"C", "K"}) EXPECT_EQ(x.status(g), ksl::G_UNDER_DEFINED) << g;
      if (x.s.find_geometry("D") >= 0) {
        // D between the lines, radius 5, touching C from outside.
        const auto& d = x.values("D");
        const auto at_d = local(d[0], d[1]);
        EXPECT_NEAR(at_d[1], 5, 1e-7);
        EXPECT_NEAR(d[2], 5 * at.scale, 1e-9);
        EXPECT_NEAR(std::hypot(at_d[0] - centre[0], at_d[1] - centre[1]), c.r + 5, 1e-7);
      }
      x.expect_given_up_and_repeat(c.given_up, c.repeat);
    }
    // A strip of n circles between the fixed L1 and L2 parallel to it at a
    // width of 10, each circle touching both, their radii chained equal and
    // a radius of 4 on C1.  Each circle says the radius is 5 against the
    // one radius of 4, and the numeric pass gives up one tangency on each;
    // yet giving up the radius alone (or the width alone) ends the whole
    // conflict, and no one tangency does.  The one of those two made last
    // is given up, the rest solved: with the radius, every circle of 5 and
    // L2 at 10; with the width, every circle of 4 and L2 at 8.  Of what is
    // then said twice, one tangency for each circle but one is the repeat
    // (for each circle where a radius that agrees stays).
    const auto circles = [&](int n, const std::string& first, const std::string& last, bool ascending,
                             bool touching) {
      std::string text = "line L1" + at.point(0, 0) + at.direction(1, 0) + "\nfix L1\nline L2" + at.point(0, 10.6) +
                         at.direction(0.995, 0.0998) + "\n";
      for (int i = 1; i <= n; ++i)
        text += "circle C" + std::to_string(i) + at.point(11 * (i - 1), 4.6 + 0.1 * i) + at.length(4.2 + 0.15 * i);
      text += "parallel p L2 L1\n" + first;
      for (int k = 0; k < n; ++k) {
        const std::string i = std::to_string(ascending ? k + 1 : n - k);
        if (i != "1") text += "equal_radius eq" + i + " C" + i + " C" + std::to_string(std::stoi(i) - 1) + "\n";
        text += "tangent t" + i + "1 C" + i + " L1\ntangent t" + i + "2 C" + i + " L2\n";
        if (touching && i != "1") text += "tangent ct" + i + " C" + std::to_string(std::stoi(i) - 1) + " C" + i + "\n";
      }
      return text + last;
    };
    const std::string w = "distance w L2 L1" + at.length(10), r1 = "radius r1 C1" + at.length(4);
    const struct {
      int n;
      std::string text;
      std::vector<std::pair<std::string, double>> changes;
      double width, r;
      const char* given_up;
    } strips[] = {
        {2, circles(2, w + r1, "", false, false), {}, 10, 5, "r1"},
        {3, circles(3, w + r1, "", false, false), {}, 10, 5, "r1"},
        {4, circles(4, w + r1, "", false, false), {}, 10, 5, "r1"},
        {3, circles(3, w + r1, "", true, false), {}, 10, 5, "r1"},
        {3, circles(3, w + r1, "", false, true), {}, 10, 5, "r1"},
        {4, circles(4, w + r1, "", true, true), {}, 10, 5, "r1"},
        // Longer strips: each round of the evaluation finds the next
        // circle's conflict only once the one before it is set aside.
        {5, circles(5, w + r1, "", false, false), {}, 10, 5, "r1"},
        {6, circles(6, w + r1, "", true, true), {}, 10, 5, "r1"},
        {8, circles(8, w + r1, "", false, false), {}, 10, 5, "r1"},
        {6, circles(6, r1, w, false, false), {}, 8, 4, "w"},
        {6, circles(6, w + r1, "", false, false), {{"w", 12.0}}, 12, 6, "r1"},
        {3, circles(3, w, r1, false, false), {}, 10, 5, "r1"},
        {3, circles(3, r1, w, false, false), {}, 8, 4, "w"},
        {4, circles(4, r1, w, true, false), {}, 8, 4, "w"},
        {3, circles(3, w + r1, "", false, false), {{"w", 12.0}}, 12, 6, "r1"},
        {4, circles(4, w + r1, "", false, false), {{"w", 12.0}}, 12, 6, "r1"},
        // A radius of 5 agrees: nothing is given up.
        {3, circles(3, w + r1, "", false, false), {{"r1", 5.0}}, 10, 5, ""},
    };
    for (const auto& c : strips) {
      SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
      const auto changes = at.scaled(c.changes);
      solved_sketch x;
      solve_status_text(c.text, &x, changes);
      EXPECT_NEAR(local(x.values("L2")[0], x.values("L2")[1])[1], c.width, 1e-7);
      EXPECT_EQ(x.status("L2"), ksl::G_WELL_DEFINED);
      for (int i = 1; i <= c.n; ++i) {
        const std::string name = "C" + std::to_string(i);
        const auto& k = x.values(name.c_str());
        EXPECT_NEAR(local(k[0], k[1])[1], c.r, 1e-7) << name;
        EXPECT_NEAR(k[2], c.r * at.scale, 1e-9) << name;
        EXPECT_EQ(x.status(name.c_str()), ksl::G_UNDER_DEFINED) << name;
      }
      int repeats = 0;
      for (const dimension& d : x.s.dimensions) {
        const ksl::d_status got = x.dimension(d.name.c_str());
        if (d.name == c.given_up) {
          EXPECT_EQ(got, ksl::D_NOT_CONSISTENT) << d.name;
        } else if (got == ksl::D_OVER_DEFINED && d.name[0] == 't') {
          ++repeats;
        } else {
          EXPECT_EQ(got, ksl::D_SOLVED) << d.name;
        }
      }
      EXPECT_EQ(repeats, *c.given_up ? c.n - 1 : c.n);
    }
    // A slot: L2 parallel to the fixed L1 and 10 from it, the circles C1
    // and C2 each touching both, equal, and C1 given radius 4.  Only the
    // width or the radius ends the conflict (a touching of C1 left out
    // still leaves C2 of radius 4 between lines 10 apart): the one of them
    // made last is given up.  The rest then say the common radius twice:
    // any one of the four touchings, the equal radius and the parallel is
    // said by the others, and the one made last of them is the repeat (the
    // touching of C1 found first from C2 was reported, whatever the order).
    const std::map<std::string, std::string> slot_said = {
        {"p", "parallel p L2 L1\n"},        {"w", "distance w L2 L1" + at.length(10)},
        {"r1", "radius r1 C1" + at.length(4)}, {"t11", "tangent t11 C1 L1\n"},
        {"t12", "tangent t12 C1 L2\n"},     {"eq", "equal_radius eq C2 C1\n"},
        {"t21", "tangent t21 C2 L1\n"},     {"t22", "tangent t22 C2 L2\n"},
        {"ct", "tangent ct C1 C2\n"}};
    const struct {
      std::vector<std::string> order;
      const char *given_up, *repeat;
      double r;
      std::vector<std::pair<std::string, double>> changes = {};
    } slots[] = {
        {{"p", "w", "r1", "t11", "t12", "eq", "t21", "t22"}, "r1", "t22", 5},
        {{"p", "w", "r1", "eq", "t21", "t22", "t11", "t12"}, "r1", "t12", 5},
        {{"p", "r1", "w", "t11", "t12", "eq", "t21", "t22"}, "w", "t22", 4},
        {{"p", "eq", "t21", "t22", "r1", "w", "t11", "t12"}, "w", "t12", 4},
        {{"p", "r1", "w", "t11", "t12", "eq", "t21", "t22", "ct"}, "w", "t22", 4},
        // The relations made after the touchings: the parallel made last.
        {{"t21", "t22", "t11", "t12", "eq", "p", "w", "r1"}, "r1", "p", 5},
        {{"t21", "t22", "t11", "t12", "p", "eq", "w", "r1"}, "r1", "eq", 5},
        // Drawn agreeing (radius 5), then changed to 3.
        {{"p", "w", "r1", "t11", "t12", "eq", "t21", "t22"}, "r1", "t22", 5, {{"r1", 3}}},
    };
    for (const auto& c : slots) {
      std::string text = "line L1" + at.point(0, 0) + at.direction(1, 0) + "\nline L2" + at.point(0, 10.5) +
                         at.direction(1, 0.02) + "\nfix L1\ncircle C1" + at.point(1, 4.4) + at.length(4.4) +
                         "circle C2" + at.point(10, 5.3) + at.length(4.7);
      for (const std::string& n : c.order)
        text += n == "r1" && !c.changes.empty() ? "radius r1 C1" + at.length(5) : slot_said.at(n);
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      for (const char* g : {"C1", "C2"}) {
        const auto& v = x.values(g);
        EXPECT_NEAR(local(v[0], v[1])[1], c.r, 1e-7) << g;
        EXPECT_NEAR(v[2], c.r * at.scale, 1e-9) << g;
        EXPECT_EQ(x.status(g), ksl::G_UNDER_DEFINED) << g;
      }
      const auto& l2 = x.values("L2");
      EXPECT_NEAR(local(l2[0], l2[1])[1], 2 * c.r, 1e-7);
      EXPECT_EQ(x.status("L2"), ksl::G_WELL_DEFINED);
      x.expect_given_up_and_repeat(c.given_up, c.repeat);
    }
  }
}

// A strip of n touching circles between the fixed L0 and L2 10 apart, C1
// touching the fixed edge E, their radii equal (a chain, or each to C1) and
// a radius of 4 on one circle, which each circle's two sides contradict.
// Only the radius ends the conflict: a side of one circle left out still
// leaves the next circle of 4 between sides 10 apart.  Made before all the
// rest (or changed so), it is still the one given up, though every
// relation of the chain comes after it: the circles stand at 5, 15, 25, ...
// along, 5 up, of radius 5, placed from the edge, and each equal radius is
// the repeat of what its circle's sides say.  Changed back to 5 it agrees.
TEST(StatusSketch, ARadiusMadeBeforeAStripOfEqualCirclesHeldFromAnEdgeIsGivenUpAlone) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 37 * std::numbers::pi / 180, -13.5, 27.25},
                              {0.45, -152 * std::numbers::pi / 180, 310, -45}};
  enum made { first, after_two, last };
  const struct {
    int n, k;
    made at;
    bool star;
    double drawn, changed;  // the radius as drawn; changed to, where not 0
  } strips[] = {
      {3, 1, first, false, 4, 0},  {5, 1, first, false, 4, 0}, {8, 1, first, false, 4, 0},
      {4, 3, first, false, 4, 0},  {6, 6, first, true, 4, 0},  {10, 10, after_two, true, 4, 0},
      {10, 1, first, false, 4, 0}, {6, 1, first, false, 5, 4}, {5, 2, first, true, 5, 4},
      {4, 1, first, false, 4, 5},  {3, 1, last, false, 4, 0},
  };
  for (const placing& at : placings) {
    for (const auto& c : strips) {
      std::string text = "line E" + at.point(0, 0) + at.direction(0, 1) + "\nline L0" + at.point(0, 0) +
                         at.direction(1, 0) + "\nline L2" + at.point(0, 10) + at.direction(1, 0) + "\n";
      for (int i = 1; i <= c.n; ++i)
        text += "circle C" + std::to_string(i) + at.point(5.3 + 10.3 * (i - 1), 5.2) + at.length(4.85);
      text += "fix E L0 L2\n";
      std::vector<std::string> said{"tangent tE C1 E\n"};
      for (int i = 1; i <= c.n; ++i) {
        const std::string k = std::to_string(i);
        said.push_back("tangent t" + k + "1 C" + k + " L0\ntangent t" + k + "2 C" + k + " L2\n");
        if (i > 1)
          said.push_back("equal_radius eq" + k + " C" + k + " C" + (c.star ? "1" : std::to_string(i - 1)) +
                         "\ntangent ct" + k + " C" + std::to_string(i - 1) + " C" + k + "\n");
      }
      const std::string radius = "radius rk C" + std::to_string(c.k) + at.length(c.drawn);
      said.insert(c.at == first ? said.begin() : c.at == last ? said.end() : said.begin() + 4, radius);
      for (const std::string& d : said) text += d;
      std::vector<std::pair<std::string, double>> changes;
      if (c.changed != 0) changes = at.scaled({{"rk", c.changed}});
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const bool agrees = (c.changed != 0 ? c.changed : c.drawn) == 5;
      expect_row_of_fives(x, at, c.n, [](int i) { return 5 + 10 * (i - 1); });
      for (const dimension& d : x.s.dimensions) {
        // Agreeing, the radius made first on C1 stands and C1's second
        // side is the repeat.
        ksl::d_status want = ksl::D_SOLVED;
        if (d.name == "rk")
          want = agrees ? ksl::D_SOLVED : ksl::D_NOT_CONSISTENT;
        else if (d.name.rfind("eq", 0) == 0 || (agrees && d.name == "t12"))
          want = ksl::D_OVER_DEFINED;
        EXPECT_EQ(x.dimension(d.name.c_str()), want) << d.name;
      }
    }
  }
}

// A strip of n touching circles between the fixed L0 and L2 10 apart, the
// LAST circle touching the fixed edge E from the left, their radii equal
// (a chain, or each to C1).  Each circle's two sides say its radius, so
// every equal radius is the repeat; the row is placed from its far end, Cn
// first, whatever the order of the sides or of the links.  A radius of 4
// made last on one circle contradicts the sides and alone ends the
// conflict: given up, the rest is placed as without it.
TEST(StatusSketch, AStripOfEqualCirclesHeldFromItsFarEndIsPlacedWhole) {
  const placing placings[] = {{1, 0, 0, 0}, {1.3, 23.456789123 * std::numbers::pi / 180, 41.5, -17.25},
                              {0.6, -128.765432109 * std::numbers::pi / 180, -220, 95}};
  const struct {
    int n, k;  // k: the circle with the radius, 0 for none
    bool star, sides_reversed = false, links_reversed = false;
  } strips[] = {{4, 0, false}, {4, 2, false},       {4, 4, false},              {5, 1, true},
                {7, 5, false}, {7, 0, true},        {10, 1, false},             {5, 0, false, true},
                {4, 0, false, true, true},          {5, 0, false, false, true}};
  for (const placing& at : placings) {
    for (const auto& c : strips) {
      std::string text = "line E" + at.point(0, 0) + at.direction(0, 1) + "\nline L0" + at.point(0, 0) +
                         at.direction(1, 0) + "\nline L2" + at.point(0, 10) + at.direction(-1, 0) + "\n";
      for (int i = 1; i <= c.n; ++i)
        text += "circle C" + std::to_string(i) + at.point(-4.7 - 10 * (c.n - i) - 0.04 * i, 4.83 + 0.03 * i) +
                at.length(4.8);
      text += "fix E L0 L2\n";
      for (int j = 1; j <= c.n; ++j) {
        const std::string k = std::to_string(c.sides_reversed ? c.n + 1 - j : j);
        text += "tangent b" + k + " C" + k + " L0\ntangent t" + k + " C" + k + " L2\n";
      }
      for (int i = 1; i < c.n; ++i)
        text += "tangent c" + std::to_string(i) + " C" + std::to_string(i) + " C" + std::to_string(i + 1) + "\n";
      text += "tangent e C" + std::to_string(c.n) + " E\n";
      for (int j = 1; j < c.n; ++j) {
        const int i = c.links_reversed ? c.n - j : j;
        text += "equal_radius q" + std::to_string(i) + " C" + (c.star ? "1" : std::to_string(i)) + " C" +
                std::to_string(i + 1) + "\n";
      }
      if (c.k != 0) text += "radius rk C" + std::to_string(c.k) + at.length(4);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      expect_row_of_fives(x, at, c.n, [&](int i) { return -5 - 10 * (c.n - i); });
      for (const dimension& d : x.s.dimensions) {
        ksl::d_status want = ksl::D_SOLVED;
        if (d.name == "rk")
          want = ksl::D_NOT_CONSISTENT;
        else if (d.name[0] == 'q')
          want = ksl::D_OVER_DEFINED;
        EXPECT_EQ(x.dimension(d.name.c_str()), want) << d.name;
      }
    }
  }
}

// A strip of n equal circles between the fixed L1 and L2 parallel to it,
// each touching both sides (and, touching, the one before it), C1's centre
// P1 held 5 from the fixed edge E, radius 5 on C1 and the width 10: all of
// it agrees.  Nothing is given up: the circles stand at 5, 15, 25, ...
// along, 5 up, of radius 5; of what is said twice, the width or the radius
// (the one made last) and the touching of L2 of every circle but C1 are
// the repeats.  A circle placed from a copy of the one before it (a block
// carried onto its circle) reads that copy only once it is carried there.
TEST(StatusSketch, AnAgreeingStripOfEqualCirclesHeldAlongIsPlacedWhole) {
  const placing placings[] = {{1, 0, 0, 0}, {1.5, 0.4, 15, -7}, {0.8, -2.44, -300, 120}};
  for (const placing& at : placings) {
    const auto local = [&](double x, double y) {
      const double c = std::cos(at.turn), s = std::sin(at.turn);
      x -= at.x, y -= at.y;
      return std::array<double, 2>{(c * x + s * y) / at.scale, (c * y - s * x) / at.scale};
    };
    enum made { width_last, radius_last, both_last };
    const auto strip = [&](int n, made order, bool held, bool touching, bool exact) {
      std::string text = "line L1" + at.point(0, 0) + at.direction(1, 0) + "\nline E" + at.point(0, 0) +
                         at.direction(0, 1) + "\nfix L1 E\nline L2" +
                         (exact ? at.point(0, 10) + at.direction(1, 0) : at.point(-0.3, 10.4) +
                                                                           at.direction(0.999, 0.04)) + "\n";
      if (held) text += "point P1" + (exact ? at.point(5, 5) : at.point(5.3, 4.8)) + "\n";
      for (int i = 1; i <= n; ++i)
        text += "circle C" + std::to_string(i) +
                (exact ? at.point(10 * i - 5, 5) + at.length(5)
                       : at.point(10 * i - 5 + 0.2 * i, 5 + 0.1 * i) + at.length(4.7 + 0.1 * i));
      const std::string w = "distance w L1 L2" + at.length(10), r1 = "radius r1 C1" + at.length(5);
      std::string body = "tangent t11 C1 L1\ntangent t12 C1 L2\n";
      if (held) body += "concentric c1 C1 P1\ndistance dE P1 E" + at.length(5);
      for (int i = 2; i <= n; ++i) {
        const std::string k = std::to_string(i), before = std::to_string(i - 1);
        body += "equal_radius eq" + k + " C" + k + " C" + before + "\ntangent t" + k + "1 C" + k + " L1\ntangent t" + k +
                "2 C" + k + " L2\n";
        if (touching) body += "tangent ct" + k + " C" + before + " C" + k + "\n";
      }
      text += "parallel p L2 L1\n";
      if (order == width_last) return text + r1 + body + w;
      if (order == radius_last) return text + w + body + r1;
      return text + body + r1 + w;
    };
    // Changed after the first evaluation to values that agree again (the
    // strip k times as wide), the strip reports as drawn with them: the
    // tangencies the analysis left out as implied are repeats still.
    const std::vector<std::pair<std::string, double>> wider = {{"r1", 6}, {"w", 12}}, same_width = {{"w", 10}};
    const struct {
      int n;
      std::string text;
      bool held, touching;
      const char* repeat;
      std::vector<std::pair<std::string, double>> changes = {};
      double k = 1;
    } strips[] = {
        {3, strip(3, width_last, true, true, false), true, true, "w"},
        {4, strip(4, width_last, true, true, false), true, true, "w"},
        {6, strip(6, width_last, true, true, false), true, true, "w"},
        {3, strip(3, radius_last, true, true, false), true, true, "r1"},
        {5, strip(5, both_last, true, true, false), true, true, "w"},
        // Drawn exactly where it is solved: nothing moves, all the same.
        {3, strip(3, width_last, true, true, true), true, true, "w"},
        // Free along the strip: every circle under-defined, still touching.
        {3, strip(3, width_last, false, true, false), false, true, "w"},
        {6, strip(6, radius_last, false, true, false), false, true, "r1"},
        // Not touching: only C1 is held along.
        {4, strip(4, width_last, true, false, false), true, false, "w"},
        {3, strip(3, width_last, true, true, false), true, true, "w", wider, 1.2},
        {5, strip(5, radius_last, true, true, false), true, true, "r1", wider, 1.2},
        {4, strip(4, both_last, false, true, false), false, true, "w", same_width},
        {6, strip(6, width_last, true, false, true), true, false, "w", {{"w", 12}, {"r1", 6}}, 1.2},
    };
    for (const auto& c : strips) {
      SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(c.text, &x, at.scaled(c.changes));
      const double wide = c.k;
      EXPECT_NEAR(local(x.values("L2")[0], x.values("L2")[1])[1], 10 * wide, 1e-7);
      EXPECT_EQ(x.status("L2"), ksl::G_WELL_DEFINED);
      double along = 0;
      for (int i = 1; i <= c.n; ++i) {
        const std::string name = "C" + std::to_string(i);
        const auto& k = x.values(name.c_str());
        const auto centre = local(k[0], k[1]);
        EXPECT_NEAR(centre[1], 5 * wide, 1e-7) << name;
        EXPECT_NEAR(k[2], 5 * wide * at.scale, 1e-9) << name;
        if (c.held && i == 1) {
          EXPECT_NEAR(centre[0], 5, 1e-7) << name;
        }
        if (c.touching && i > 1) {
          EXPECT_NEAR(centre[0] - along, 10 * wide, 1e-7) << name;
        }
        along = centre[0];
        const bool placed = c.held && (i == 1 || c.touching);
        EXPECT_EQ(x.status(name.c_str()), placed ? ksl::G_WELL_DEFINED : ksl::G_UNDER_DEFINED) << name;
      }
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = d.name == c.repeat || (d.name.size() == 3 && d.name[0] == 't' && d.name[1] != '1' &&
                                                   d.name[2] == '2');
        EXPECT_EQ(x.dimension(d.name.c_str()), repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << d.name;
      }
    }
  }
}

// A circle of radius 5 touches the fixed side y0, a fixed edge x0 and the
// top side, a free line through two fixed points at height 10: the top
// lies level with y0, so the radius and the two tangencies say the gap
// that the two points say again.  The repeat is the one made last of
// those; the edge alone places the circle along and is never it, made
// last or not.  Turned, the top is level only to the rounding of its
// points, and the rows at the generic position tell a repeat but not
// which.
TEST(StatusSketch, OfACircleUnderATopThroughTwoFixedPointsTheLatestToSayTheGapIsTheRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 0.647939, -13.5, 27.25}, {0.45, -2.652685, 310, -45}};
  const std::map<std::string, std::string> said = {
      {"t2", "tangent t2 C L2\n"},   {"t0", "tangent t0 C L0\n"},         {"r", "radius r C"},
      {"pP", "coincident pP P L2\n"}, {"pQ", "coincident pQ Q L2\n"}, {"tE", "tangent tE C E\n"}};
  const struct {
    std::vector<std::string> order;
    const char* repeat;
  } cases[] = {
      {{"t2", "t0", "r", "pP", "pQ", "tE"}, "pQ"}, {{"tE", "t2", "t0", "r", "pP", "pQ"}, "pQ"},
      {{"pP", "pQ", "r", "tE", "t0", "t2"}, "t2"}, {{"t0", "tE", "pP", "r", "pQ", "t2"}, "t2"},
      {{"pQ", "tE", "t2", "pP", "t0", "r"}, "r"},  {{"t2", "pP", "tE", "pQ", "t0", "r"}, "r"},
  };
  for (const placing& at : placings) {
    for (const auto& c : cases) {
      std::string text = "line E" + at.point(0, 0) + at.direction(0, 1) + "\nline L0" + at.point(0, 0) +
                         at.direction(1, 0) + "\npoint P" + at.point(-23.7, 10) + "\npoint Q" + at.point(31.3, 10) +
                         "\nline L2" + at.point(-23.7, 10.5) + at.direction(0.999, 0.04) + "\ncircle C" +
                         at.point(5.3, 5.3) + at.length(4.8) + "fix E L0 P Q\n";
      for (const std::string& n : c.order) text += n == "r" ? said.at(n) + at.length(5) : said.at(n);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      expect_circle_at(x, "C", at.place(5, 5), 5 * at.scale, 1e-7 * at.scale);
      EXPECT_EQ(x.status("C"), ksl::G_WELL_DEFINED);
      EXPECT_EQ(x.status("L2"), ksl::G_WELL_DEFINED);
      for (const std::string& n : c.order)
        EXPECT_EQ(x.dimension(n.c_str()), n == c.repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << n;
    }
  }
}

// A strip of n circles between the fixed L0 and L2 ten apart (or, twinned,
// between L2 and two separate fixed lines at L0's place, the circles
// touching them in turn), each circle touching both, the next one and
// equal to the one before, C1 touching the fixed edge E: the sides settle
// every radius at 5.  A radius value on one circle that disagrees is
// ended only by giving the value up, wherever it was made (each other
// circle's sides still say 5 through the equal radii): the value alone
// is not consistent, every circle of 5 where the strip puts it and well
// defined, and each equal radius the repeat of the sides.  Two values
// need one giving up each.  The analysis took the circles one at a time
// and gave up the tangency that closed the contradiction on the first
// one, leaving the rest over-defined, a circle that moved reported not
// changed and tangencies reported solved off their lines.  A value on a
// circle outside the strip tied to it by one equal radius made after the
// value is ended as well by that equal radius, which is given up instead.
TEST(StatusSketch, ARadiusValueOnAStripBetweenFixedSidesIsGivenUpAloneWhereverItWasMade) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 37 * std::numbers::pi / 180, -13.5, 27.25},
                              {0.45, -2.65, 310, -45}};
  for (const placing& at : placings) {
    enum made { first, middle, last };
    // values: circle and radius of each value, all made at `order`.
    const auto strip = [&](int n, const std::vector<std::pair<int, double>>& values, made order, bool twin) {
      std::string text = "line E" + at.point(0, 0) + at.direction(0, 1) + "\nline L0" + at.point(0, 0) +
                         at.direction(1, 0) + "\nline L2" + at.point(0, 10) + at.direction(1, 0) + "\n";
      if (twin) text += "line L0b" + at.point(0, 0) + at.direction(1, 0) + "\n";
      text += std::string("fix E L0 L2") + (twin ? " L0b\n" : "\n");
      for (int i = 1; i <= n; ++i)
        text += "circle C" + std::to_string(i) + at.point(10 * i - 5 + 0.3 * i, 5 - 0.2 * i) + at.length(4.85);
      std::string said;
      for (size_t k = 0; k < values.size(); ++k)
        said += "radius r" + std::to_string(k + 1) + " C" + std::to_string(values[k].first) +
                at.length(values[k].second);
      std::vector<std::string> body = {"tangent tE C1 E\n"};
      for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i), before = std::to_string(i - 1);
        body.push_back("tangent t" + k + "1 C" + k + (twin && i % 2 == 0 ? " L0b\n" : " L0\n"));
        body.push_back("tangent t" + k + "2 C" + k + " L2\n");
        if (i > 1) {
          body.push_back("equal_radius eq" + k + " C" + k + " C" + before + "\n");
          body.push_back("tangent ct" + k + " C" + before + " C" + k + "\n");
        }
      }
      const size_t at_value = order == first ? 0 : order == middle ? body.size() / 2 : body.size();
      body.insert(body.begin() + static_cast<std::ptrdiff_t>(at_value), said);
      for (const std::string& line : body) text += line;
      return text;
    };
    const struct {
      int n;
      std::string text;
      std::vector<std::string> given_up;
      std::vector<std::pair<std::string, double>> changes = {};
    } strips[] = {
        {3, strip(3, {{2, 4}}, first, false), {"r1"}},
        {3, strip(3, {{3, 6}}, first, false), {"r1"}},
        {5, strip(5, {{2, 4}}, first, false), {"r1"}},
        {5, strip(5, {{2, 4}}, middle, false), {"r1"}},
        {5, strip(5, {{4, 6}}, last, false), {"r1"}},
        {4, strip(4, {{1, 4}}, first, false), {"r1"}},
        {8, strip(8, {{2, 4}}, first, false), {"r1"}},
        {6, strip(6, {{2, 4}}, first, true), {"r1"}},
        {7, strip(7, {{3, 6}}, middle, true), {"r1"}},
        {6, strip(6, {{2, 4}, {5, 6.5}}, last, false), {"r1", "r2"}},
        {6, strip(6, {{2, 4}, {5, 6.5}}, first, true), {"r1", "r2"}},
        // Changed from one disagreeing value to another.
        {5, strip(5, {{2, 4}}, first, false), {"r1"}, {{"r1", 3}}},
        {9, strip(9, {{2, 5.5}}, last, true), {"r1"}, {{"r1", 3}}},
        // One equal radius made after the value ties its circle to the strip.
        {3,
         "circle C0" + at.point(-20, 30) + at.length(3.5) + strip(3, {{0, 4}}, first, false) +
             "equal_radius eq0 C0 C1\n",
         {"eq0"}},
    };
    for (const auto& c : strips) {
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(c.text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(c.text, &x, changes);
      expect_row_of_fives(x, at, c.n, [](int i) { return 10 * i - 5; });
      for (const dimension& d : x.s.dimensions) {
        const bool given_up = std::ranges::find(c.given_up, d.name) != c.given_up.end();
        const bool repeat = d.name.starts_with("eq") && d.name != "eq0";
        EXPECT_EQ(x.dimension(d.name.c_str()), given_up ? ksl::D_NOT_CONSISTENT
                                               : repeat ? ksl::D_OVER_DEFINED
                                                        : ksl::D_SOLVED)
            << d.name;
      }
      // The circle outside the strip keeps its own value.
      if (x.s.find_geometry("C0") >= 0) {
        EXPECT_NEAR(x.values("C0")[2], 4 * at.scale, 1e-9);
      }
    }
  }
}

// A row of n circles between the fixed L0 and L10 parallel to it at 10,
// each touching both, touching the one before it, C1 touching the fixed
// edge E: every circle stands of radius 5 at 5, 15, 25, ... along.  Their
// radii are joined by equal radii (each to the one before, or all to C1)
// and said by radius values of 5 on some of them.  Each circle's second
// touching, each value and each equal radius says a radius; of what says
// one twice, the one made last is the repeat, taken away before the others
// are weighed: values made after the touchings are the repeats, not the
// touching of their circle, and a value made first leaves its own circle's
// touching the repeat, not one further along the chain.  The touching made
// first places a circle across the row and is never a repeat.
TEST(StatusSketch, OfTheRadiiSaidOnARowOfEqualCirclesBetweenFixedSidesTheOneMadeLastIsTheRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {1.3, 23.456789123 * std::numbers::pi / 180, 41.5, -17.25},
                              {0.6, -128.765432109 * std::numbers::pi / 180, -220, 95}};
  for (const placing& at : placings) {
    // The groups in the order made: T the touchings, Q the equal radii, V
    // the values (on the circles listed, 5 unless changed from 4).
    const auto row = [&](int n, bool chain, const std::string& order, const std::vector<int>& on, bool changed) {
      std::string text = "line L0" + at.point(0, 0) + at.direction(1, 0) + "\nline L10" + at.point(0, 10) +
                         at.direction(-1, 0) + "\nline E" + at.point(0, 0) + at.direction(0, 1) + "\nfix L0 L10 E\n";
      std::string touch, links, values;
      for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        text += "circle C" + k + at.point(10 * i - 5 + 0.3 * (i % 3 - 1), 5 + 0.2 * (i % 2 - 0.5)) + at.length(4.8);
        touch += "tangent b" + k + " C" + k + " L0\ntangent t" + k + " C" + k + " L10\n";
        if (i > 1) {
          touch += "tangent c" + std::to_string(i - 1) + " C" + std::to_string(i - 1) + " C" + k + "\n";
          links += "equal_radius q" + std::to_string(i - 1) + " C" + (chain ? std::to_string(i - 1) : "1") + " C" + k +
                   "\n";
        }
      }
      touch += "tangent e C1 E\n";
      for (int k : on) values += "radius r" + std::to_string(k) + " C" + std::to_string(k) + at.length(changed ? 4 : 5);
      for (char g : order) text += g == 'T' ? touch : g == 'Q' ? links : values;
      return text;
    };
    const struct {
      int n;
      bool chain;
      std::string order;
      std::vector<int> on;
      std::vector<std::string> repeats;
      bool changed = false;
    } cases[] = {
        {4, false, "TVQ", {3}, {"r3", "q1", "q2", "q3"}},
        {3, true, "TVQ", {3}, {"r3", "q1", "q2"}},
        {3, true, "TVQ", {1}, {"r1", "q1", "q2"}},
        {5, true, "TVQ", {2, 4}, {"r2", "r4", "q1", "q2", "q3", "q4"}},
        {5, false, "TVQ", {2, 4}, {"r2", "r4", "q1", "q2", "q3", "q4"}},
        {6, true, "VTQ", {6}, {"t6", "q1", "q2", "q3", "q4", "q5"}},
        {10, true, "VTQ", {10}, {"t10", "q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9"}},
        {4, true, "VTQ", {1, 4}, {"t1", "t4", "q1", "q2", "q3"}},
        // The equal radii first: each circle's second touching is said by
        // the chain, the first circle's by the value made before it.
        {5, true, "QTV", {3}, {"t2", "t3", "t4", "t5", "r3"}},
        {5, true, "QVT", {3}, {"t1", "t2", "t3", "t4", "t5"}},
        {4, true, "TQV", {3}, {"q1", "q2", "q3", "r3"}},
        // A value that contradicted made to agree.
        {4, false, "TVQ", {3}, {"r3", "q1", "q2", "q3"}, true},
        {6, true, "VTQ", {6}, {"t6", "q1", "q2", "q3", "q4", "q5"}, true},
    };
    for (const auto& c : cases) {
      const std::string text = row(c.n, c.chain, c.order, c.on, c.changed);
      std::vector<std::pair<std::string, double>> asked;
      if (c.changed)
        for (int k : c.on) asked.emplace_back("r" + std::to_string(k), 5.0);
      const auto changes = at.scaled(asked);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      expect_row_of_fives(x, at, c.n, [](int i) { return 10 * i - 5; });
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = std::find(c.repeats.begin(), c.repeats.end(), d.name) != c.repeats.end();
        EXPECT_EQ(x.dimension(d.name.c_str()), repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << d.name;
      }
    }
  }
}

// A row of equal circles between fixed sides 10 apart, the first on a
// fixed edge, with a value on one of them, and a circle D about a fixed
// point tied by an equal radius to a circle of the row and given a value
// of its own.  Tied to the row's far circle, D's radius reached its group
// through a tie to the row's radius that read it as drawn while the values
// waited to be solved: the tie stood against the agreeing values, the
// group was left where drawn, and tangencies that do not hold were
// reported solved.  Every circle has radius 5, and of the radius's sayers
// the one made last is the repeat; a value that disagrees is given up
// alone.
TEST(StatusSketch, ASecondValueTiedFromOutsideARowBetweenFixedSidesAgreesWithIt) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 61.234567891 * std::numbers::pi / 180, -33.5, 12.75},
                              {0.45, -97.654321987 * std::numbers::pi / 180, 150, -80}};
  for (const placing& at : placings) {
    // r2 on C2 made first (or after the row), D tied to C`tie`, rD = d.
    const auto text = [&](int n, bool value_first, int tie, double d) {
      std::string t = "line L0" + at.point(0, 0) + at.direction(1, 0) + "\nline LW" + at.point(0, 10) +
                      at.direction(-1, 0) + "\nline E" + at.point(0, 0) + at.direction(0, 1) + "\n";
      for (int i = 1; i <= n; ++i)
        t += "circle C" + std::to_string(i) + at.point(10 * i - 4.8, 5.3) + at.length(4.8);
      t += "point P" + at.point(0, 40) + "\ncircle D" + at.point(0.1, 40.2) + at.length(4.8) + "fix L0 LW E P\n";
      const std::string value = "radius r2 C2" + at.length(5);
      if (value_first) t += value;
      t += "tangent e C1 E\n";
      for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        t += "tangent b" + k + " C" + k + " L0\ntangent t" + k + " LW C" + k + "\n";
        if (i < n) t += "tangent c" + k + " C" + k + " C" + std::to_string(i + 1) + "\n";
      }
      for (int i = 1; i < n; ++i)
        t += "equal_radius q" + std::to_string(i) + " C" + std::to_string(i) + " C" + std::to_string(i + 1) + "\n";
      if (!value_first) t += value;
      return t + "concentric kD D P\nequal_radius eD D C" + std::to_string(tie) + "\nradius rD D" + at.length(d);
    };
    const struct {
      int n;
      bool value_first;
      int tie;
      double d;
      std::vector<std::pair<std::string, double>> changes;
      std::vector<std::string> repeats, given_up;
    } cases[] = {
        {3, true, 3, 5, {}, {"t2", "q1", "q2", "rD"}, {}},
        {4, true, 4, 5, {}, {"t2", "q1", "q2", "q3", "rD"}, {}},
        {6, true, 6, 5, {}, {"t2", "q1", "q2", "q3", "q4", "q5", "rD"}, {}},
        {4, true, 3, 5, {}, {"t2", "q1", "q2", "q3", "rD"}, {}},
        {3, false, 3, 5, {}, {"q1", "q2", "r2", "rD"}, {}},
        {4, false, 4, 6, {}, {"q1", "q2", "q3", "r2"}, {"rD"}},
        {3, true, 3, 4, {}, {"t2", "q1", "q2"}, {"rD"}},
        // Made to agree, and a value made to disagree.
        {4, true, 4, 4, {{"rD", 5}}, {"t2", "q1", "q2", "q3", "rD"}, {}},
        {3, true, 3, 5, {{"r2", 4}}, {"q1", "q2", "rD"}, {"r2"}},
    };
    for (const auto& c : cases) {
      const std::string sketch_text = text(c.n, c.value_first, c.tie, c.d);
      SCOPED_TRACE(sketch_text + (c.changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(sketch_text, &x, at.scaled(c.changes));
      const double tol = 1e-7 * at.scale + at.tolerance();
      for (int i = 1; i <= c.n; ++i) {
        const std::string name = "C" + std::to_string(i);
        expect_circle_at(x, name.c_str(), at.place(10 * i - 5, 5), 5 * at.scale, tol);
        EXPECT_EQ(x.status(name.c_str()), ksl::G_WELL_DEFINED) << name;
      }
      expect_circle_at(x, "D", at.place(0, 40), 5 * at.scale, tol);
      EXPECT_EQ(x.status("D"), ksl::G_WELL_DEFINED);
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = std::find(c.repeats.begin(), c.repeats.end(), d.name) != c.repeats.end();
        const bool gone = std::find(c.given_up.begin(), c.given_up.end(), d.name) != c.given_up.end();
        EXPECT_EQ(x.dimension(d.name.c_str()),
                  gone ? ksl::D_NOT_CONSISTENT : repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED)
            << d.name;
      }
    }
  }
}

// Circles between fixed sides, each with a radius value that agrees with
// the sides' gap, made before (or between) its tangencies: nothing
// conflicts.  Each circle says its height three ways and the one of its
// three made last is the repeat; a circle that also touches a fixed edge
// and the circle before it in a row is well defined, one free along the
// sides under-defined.  A later resolving pass split the next circle's
// group at the shared side and moved the ends of the first circle's
// tangencies onto copies of the sides, which the first circle's own solve
// (made before) did not hold: its tangencies built no rows, it stayed where
// drawn, and the tangency to the shared side came out not consistent.
TEST(StatusSketch, AgreeingRadiusValuesMadeBeforeTheTangenciesOfCirclesOnSharedSidesConflictNowhere) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 23 * std::numbers::pi / 180, 11, -7},
                              {0.45, -104 * std::numbers::pi / 180, -260, 130}};
  for (const placing& at : placings) {
    const auto line = [&](const char* name, double v) {
      return std::string("line ") + name + at.point(0, v) + at.direction(1, 0) + "\n";
    };
    const auto circle = [&](const char* name, double u, double v, double r) {
      return std::string("circle ") + name + at.point(u, v) + at.length(r);
    };
    const auto radius = [&](const char* name, const char* c, double r) {
      return std::string("radius ") + name + " " + c + at.length(r);
    };
    const std::string sides = line("L1", 0) + line("L2", 10) + line("L3", 16) + "fix L1 L2 L3\n";
    const std::string two = circle("C1", 10, 5.2, 4.8) + circle("C2", 30, 4.9, 5.3);
    const std::string c1 = radius("r1", "C1", 5) + "tangent t11 C1 L1\ntangent t12 C1 L2\n";
    const std::string c2 = "tangent t21 C2 L1\ntangent t22 C2 L2\n";
    const std::string edge = "line E" + at.point(0, 0) + at.direction(0, 1) + "\nfix E\n";
    const std::string c12_first = radius("r1", "C1", 5) + radius("r2", "C2", 8);
    const std::string c12_touch = "tangent e1 E C1\ntangent t11 C1 L1\ntangent t12 C1 L2\n"
                                  "tangent t21 C2 L1\ntangent t23 C2 L3\ntangent c2 C1 C2\n";
    struct held {
      const char* name;
      double u, v, r;  // u < 0: free along the sides
    };
    const struct {
      std::string text;
      std::vector<std::pair<std::string, double>> changes;
      std::vector<held> circles;
      std::vector<std::string> repeats, given_up;
    } cases[] = {
        {sides + two + c1 + radius("r2", "C2", 5) + c2, {}, {{"C1", -1, 5, 5}, {"C2", -1, 5, 5}}, {"t12", "t22"}, {}},
        // A value that contradicted made to agree.
        {sides + two + c1 + radius("r2", "C2", 4) + c2, {{"r2", 5.0}}, {{"C1", -1, 5, 5}, {"C2", -1, 5, 5}},
         {"t12", "t22"}, {}},
        {sides + two + circle("C3", 50, 5.1, 4.9) + c1 + radius("r2", "C2", 5) + c2 +
             "radius r3 C3" + at.length(5) + "tangent t31 C3 L1\ntangent t32 C3 L2\n",
         {},
         {{"C1", -1, 5, 5}, {"C2", -1, 5, 5}, {"C3", -1, 5, 5}},
         {"t12", "t22", "t32"},
         {}},
        // Sides shared in part (C2 and C3 between L1 and L3), C1's value
        // between its tangencies, C3's touching the upper side first.
        {sides + circle("C1", 10, 5.2, 4.8) + circle("C2", 40, 7.7, 8.3) + circle("C3", 60, 8.2, 8.1) +
             "tangent t11 C1 L1\n" + radius("r1", "C1", 5) + "tangent t12 C1 L2\n" + radius("r2", "C2", 8) +
             "tangent t21 C2 L1\ntangent t22 C2 L3\n" + radius("r3", "C3", 8) +
             "tangent t31 C3 L3\ntangent t32 C3 L1\n",
         {},
         {{"C1", -1, 5, 5}, {"C2", -1, 8, 8}, {"C3", -1, 8, 8}},
         {"t12", "t22", "t32"},
         {}},
        // A row from a fixed edge with a radius 4 in the middle: that
        // circle's upper tangency, made last of its three, is given up.
        {sides + edge + circle("C1", 5.2, 5.3, 4.7) + circle("C2", 14, 4.6, 4.8) + circle("C3", 23, 5.2, 4.6) +
             "tangent e1 E C1\n" + c1 + "tangent c2 C1 C2\n" + radius("r2", "C2", 4) + c2 + "tangent c3 C2 C3\n" +
             radius("r3", "C3", 5) + "tangent t31 C3 L1\ntangent t32 C3 L2\n",
         {},
         {{"C1", 5, 5, 5}, {"C2", 5 + std::sqrt(80.0), 4, 4}, {"C3", 5 + 2 * std::sqrt(80.0), 5, 5}},
         {"t12", "t32"},
         {"t22"}},
        // Sides shared in part, the first circle held by a fixed edge and
        // the second touching it: only the touching places the second
        // along the sides.  Taken apart from the fixed sides, the second
        // circle slid along the lower side with the block that held the
        // first, and the touching was read as its height over that side,
        // which its tangencies said already: it stayed where drawn and
        // the touching came out not consistent.
        {edge + sides + circle("C1", 5.2, 5.3, 4.7) + circle("C2", 17, 8.3, 7.8) + c12_first + c12_touch, {},
         {{"C1", 5, 5, 5}, {"C2", 5 + std::sqrt(160.0), 8, 8}}, {"t12", "t23"}, {}},
        {edge + sides + circle("C1", 5.2, 5.3, 4.7) + circle("C2", 17, 8.3, 7.8) + radius("r2", "C2", 8) +
             radius("r1", "C1", 5) + "tangent e1 E C1\ntangent t11 C1 L1\ntangent t12 C1 L2\n" +
             "tangent t23 C2 L3\ntangent t21 C2 L1\ntangent c2 C1 C2\n",
         {},
         {{"C1", 5, 5, 5}, {"C2", 5 + std::sqrt(160.0), 8, 8}},
         {"t12", "t21"},
         {}},
        {edge + sides + circle("C1", 5.2, 5.3, 4.7) + circle("C2", 17, 8.3, 7.8) + radius("r1", "C1", 5) +
             radius("r2", "C2", 7) + c12_touch,
         {{"r2", 8.0}},
         {{"C1", 5, 5, 5}, {"C2", 5 + std::sqrt(160.0), 8, 8}},
         {"t12", "t23"},
         {}},
        // A third circle between the lower sides touching the second.
        {edge + sides + circle("C1", 5.2, 5.3, 4.7) + circle("C2", 17, 8.3, 7.8) + circle("C3", 30, 5.2, 4.9) +
             c12_first + radius("r3", "C3", 5) + c12_touch + "tangent t31 C3 L1\ntangent t32 C3 L2\ntangent c3 C2 C3\n",
         {},
         {{"C1", 5, 5, 5}, {"C2", 5 + std::sqrt(160.0), 8, 8}, {"C3", 5 + 2 * std::sqrt(160.0), 5, 5}},
         {"t12", "t23", "t32"},
         {}},
        // The second circle's value disagreeing with its sides: its upper
        // tangency, made last of the three, is given up alone.
        {edge + sides + circle("C1", 5.2, 5.3, 4.7) + circle("C2", 17, 7.3, 6.8) + radius("r1", "C1", 5) +
             radius("r2", "C2", 7) + c12_touch,
         {},
         {{"C1", 5, 5, 5}, {"C2", 5 + std::sqrt(140.0), 7, 7}},
         {"t12"},
         {"t23"}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
      const auto changes = at.scaled(c.changes);
      solved_sketch x;
      solve_status_text(c.text, &x, changes);
      // The circle's centre in the figure's own coordinates.
      const double cs = std::cos(at.turn), sn = std::sin(at.turn);
      for (const held& h : c.circles) {
        const auto& k = x.values(h.name);
        const double dx = (k[0] - at.x) / at.scale, dy = (k[1] - at.y) / at.scale;
        if (h.u >= 0) {
          EXPECT_NEAR(cs * dx + sn * dy, h.u, 1e-7) << h.name;
        }
        EXPECT_NEAR(-sn * dx + cs * dy, h.v, 1e-7) << h.name;
        EXPECT_NEAR(k[2], h.r * at.scale, 1e-9) << h.name;
        EXPECT_EQ(x.status(h.name), h.u >= 0 ? ksl::G_WELL_DEFINED : ksl::G_UNDER_DEFINED) << h.name;
      }
      for (const dimension& d : x.s.dimensions) {
        const auto in = [&](const std::vector<std::string>& names) {
          return std::find(names.begin(), names.end(), d.name) != names.end();
        };
        EXPECT_EQ(x.dimension(d.name.c_str()), in(c.given_up) ? ksl::D_NOT_CONSISTENT
                                               : in(c.repeats) ? ksl::D_OVER_DEFINED
                                                               : ksl::D_SOLVED)
            << d.name;
      }
    }
  }
}

// Of a conflict between values and a relation without a value, the one
// made last is given up, be it the relation: the values were given up
// first whatever the order made.  A point R on a fixed line A, 13 from
// fixed P and 13 from fixed Q 10 further along A: no point has all three;
// the coincidence made last leaves R at (5, 12), a distance made last
// leaves it on A 13 from the other point, on the side it was drawn.  A
// circle K about a point C on a fixed axis, radius 5, C 13 from the fixed
// O, inside the fixed circle F (radius 20 about O) and touching it: the
// tangency made last leaves C at 13, the distance made last C at 15, the
// radius made last K's radius 7.
TEST(StatusSketch, OfAConflictBetweenValuesAndARelationTheOneMadeLastIsGivenUp) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 0.4, -40, 12}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    bool point;  // R between P, Q and A, else K in F
    const char* made[3];
    const char* given_up;
    double x, y, r;  // R, or C (K's centre) and K's radius
  } cases[] = {
      {true, {"dP", "dQ", "on"}, "on", 5, 12, 0},  {true, {"on", "dP", "dQ"}, "dQ", 13, 0, 0},
      {true, {"dQ", "on", "dP"}, "dP", -3, 0, 0},  {false, {"rK", "dC", "tg"}, "tg", 13, 0, 5},
      {false, {"tg", "rK", "dC"}, "dC", 15, 0, 5}, {false, {"dC", "tg", "rK"}, "rK", 13, 0, 7},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::map<std::string, std::string> made;
      made["dP"] = "distance dP P R" + at.length(13);
      made["dQ"] = "distance dQ R Q" + at.length(13);
      made["on"] = "coincident on R A\n";
      made["rK"] = "radius rK K" + at.length(5);
      made["dC"] = "distance dC O C" + at.length(13);
      made["tg"] = "tangent tg F K\n";
      std::string text =
          c.point ? "point P" + at.point(0, 0) + "\npoint Q" + at.point(10, 0) + "\nline A" + at.point(-20, 0) +
                      at.direction(1, 0) + "\nfix P Q A\npoint R" + at.point(5.5, 3.1) + "\n"
                : "point O" + at.point(0, 0) + "\nline axis" + at.point(-20, 0) + at.direction(1, 0) +
                      "\ncircle F" + at.point(0, 0) + at.length(20) + "fix O axis F\ncircle K" +
                      at.point(14, 0.5) + at.length(4.6) + "point C" + at.point(14, 0.5) +
                      "\nconcentric kc K C\ncoincident ca C axis\n";
      for (const char* m : c.made) text += made[m];
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      const double tol = 1e-9 * std::max(at.scale, 1.0);  // at least 1e-9: the last lies 7e4 out
      const auto want = at.place(c.x, c.y);
      const char* placed = c.point ? "R" : "C";
      EXPECT_NEAR(x.values(placed)[0], want[0], tol);
      EXPECT_NEAR(x.values(placed)[1], want[1], tol);
      EXPECT_EQ(x.status(placed), ksl::G_WELL_DEFINED);
      if (!c.point) {
        EXPECT_NEAR(x.values("K")[0], want[0], tol);
        EXPECT_NEAR(x.values("K")[1], want[1], tol);
        EXPECT_NEAR(x.values("K")[2], c.r * at.scale, tol);
        EXPECT_EQ(x.status("K"), ksl::G_WELL_DEFINED);
      }
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED)
            << d.name;
    }
}

// A tie (a concentric, a coincidence) that brings a circle's centre to a
// fixed place was taken in by the analysis as a fixed centre, and the
// values on the circle were weighed without it: made last, the tie is the
// one given up where that alone ends the conflict, and the rest is solved.
// Fixed O at the origin, T the level line y = 5, V the upright axis, P at
// (3, 4), F the circle of radius 5 about (20, 0) and G the one of radius 20
// about (10, 0).  K, tied to O (through
// a point M or C where named so), touches T, and a radius of 7 says what
// the 5 from O to T does not.  With the tie made last K keeps the radius
// touching T, free along it (at x = 0.5, where it was drawn) or, with M on
// V, at (0, -2); through P, touching F outside or G inside it keeps 7
// about the point nearest its drawing.  The tie made first or in the middle keeps K at O, radius 5,
// and gives up the radius.  Two radii against each other are given up as
// before (the tie does not end their conflict), a radius of 5 is a repeat,
// and a radius changed to 7 comes out as the drawing written so.  Touching
// the fixed upright W (x = 3) as well, K at O would need radius 5 and 3:
// giving up the radius or one tangency alone leaves a clash, only the tie
// ends it, so it is given up in whatever order it was made and K touches T
// and W with radius 7 at (-4, -2).
TEST(StatusSketch, ATieToAFixedPlaceMadeLastIsGivenUpBeforeTheValuesOnTheCircle) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  const double through_p = 7 / std::hypot(2.5, 4.4), touching_f = 12 / std::hypot(19.5, 0.4),
               inside_g = 13 / std::hypot(9.5, 0.4);
  const struct {
    std::vector<const char*> made;
    std::vector<std::pair<std::string, double>> changes;
    const char* given_up;
    double x, y, r;  // K
    bool well;       // else under-defined
    const char* over = "";
  } cases[] = {
      {{"kt", "rK", "kc"}, {}, "kc", 0.5, -2, 7, false},
      {{"rK", "kt", "kc"}, {}, "kc", 0.5, -2, 7, false},
      {{"kc", "kt", "rK"}, {}, "rK", 0, 0, 5, true},
      {{"kt", "kc", "rK"}, {}, "rK", 0, 0, 5, true},
      {{"km", "kt", "rK", "mo"}, {}, "mo", 0.5, -2, 7, false},
      {{"km", "mv", "kt", "rK", "mo"}, {}, "mo", 0, -2, 7, true},
      {{"rK", "km", "mv", "kt", "mo"}, {}, "mo", 0, -2, 7, true},
      {{"mo", "mv", "kt", "rK", "km"}, {}, "km", 0.5, -2, 7, false},
      {{"pk", "rK", "kc"}, {}, "kc", 3 - 2.5 * through_p, 4 - 4.4 * through_p, 7, false},
      {{"kc", "pk", "rK"}, {}, "rK", 0, 0, 5, true},
      {{"kF", "rK", "kc"}, {}, "kc", 20 - 19.5 * touching_f, -0.4 * touching_f, 7, false},
      {{"kG", "rK", "kc"}, {}, "kc", 10 - 9.5 * inside_g, -0.4 * inside_g, 7, false},
      {{"kc", "kG", "rK"}, {}, "rK", 0, 0, 10, true},
      {{"rK", "rK2", "kc"}, {}, "rK2", 0, 0, 7, true},
      {{"kt", "r5", "kc"}, {}, "", 0, 0, 5, true, "rK"},
      {{"kt", "r5", "kc"}, {{"rK", 7.0}}, "kc", 0.5, -2, 7, false},
      {{"kc", "kt", "rK"}, {{"rK", 6.0}}, "rK", 0, 0, 5, true},
      {{"kc", "kt", "kW", "rK"}, {}, "kc", -4, -2, 7, true},
      {{"kt", "kW", "kc", "rK"}, {}, "kc", -4, -2, 7, true},
      {{"rK", "kc", "kt", "kW"}, {}, "kc", -4, -2, 7, true},
      {{"km", "mo", "kt", "kW", "rK"}, {}, "mo", -4, -2, 7, true},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::map<std::string, std::string> made;
      made["kc"] = "concentric kc K O\n";
      made["kt"] = "tangent kt K T\n";
      made["kF"] = "tangent kF K F\n";
      made["kG"] = "tangent kG K G\n";
      made["kW"] = "tangent kW K W\n";
      made["rK"] = "radius rK K" + at.length(7);
      made["r5"] = "radius rK K" + at.length(5);
      made["rK2"] = "radius rK2 K" + at.length(8);
      made["km"] = "concentric km K M\n";
      made["mo"] = "coincident mo M O\n";
      made["mv"] = "coincident mv M V\n";
      made["pk"] = "coincident pk P K\n";
      std::string text = "point O" + at.point(0, 0) + "\nline T" + at.point(-10, 5) + at.direction(1, 0) + "\nline V" +
                         at.point(0, -10) + at.direction(0, 1) + "\nline W" + at.point(3, -10) + at.direction(0, 1) +
                         "\npoint P" + at.point(3, 4) + "\ncircle F" + at.point(20, 0) + at.length(5) + "circle G" +
                         at.point(10, 0) + at.length(20) + "fix O T V W P F G\ncircle K" + at.point(0.5, -0.4) +
                         at.length(4.4) + "point M" + at.point(0.5, -0.4) + "\n";
      for (const char* m : c.made) text += made[m];
      std::vector<std::pair<std::string, double>> changes;
      for (const auto& [name, value] : c.changes) changes.push_back({name, value * at.scale});
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const double tol = 1e-9 * std::max(at.scale, 1.0);
      const auto want = at.place(c.x, c.y);
      EXPECT_NEAR(x.values("K")[0], want[0], tol);
      EXPECT_NEAR(x.values("K")[1], want[1], tol);
      EXPECT_NEAR(x.values("K")[2], c.r * at.scale, tol);
      EXPECT_EQ(x.status("K"), c.well ? ksl::G_WELL_DEFINED : ksl::G_UNDER_DEFINED);
      x.expect_given_up_and_repeat(c.given_up, c.over);
    }
}

// A circle on the fixed O touching the fixed circle F (centre 30 from O,
// radius 10) has radius 20; a circle d on the fixed D is made equal to it,
// and a point P on d lies on a fixed line through D.  A radius asked of d
// (or of c) besides, made last, is one value against relations: it alone
// is given up, and c, d and P are placed by the rest, well defined (P 20
// from D).  Made first, the relation made after it that it contradicts
// is given up instead (the tangency, or the equal radius where the value
// is d's), and the circles take the value.  Asked 20 it agrees and is
// over-defined.  It was taken
// for one of two contradicting values, all over-defined where drawn.  Two
// radii asked along the chain are each such a value: the one that agrees
// with the 20 is only said again, the ones that do not are given up, in
// either order and written or changed.  Two that agree with each other
// and not with the 20 leave the tangency the one dimension whose giving up
// ends the conflict: it is given up, and the later value is the repeat.  They were taken for two values
// with nothing to tell which goes, all over-defined where drawn.  Where
// c's centre is instead a point Q on a fixed axis 40 from a fixed E (at O
// again), the group of Q and c settles the radius on its own; it took the
// chain's radius from d unseen, and the values asked on the chain were
// then judged with nothing to give the radius, all over-defined where
// drawn.
TEST(StatusSketch, ARadiusAgainstATangencyGivenRadiusThroughAnEqualRadiusIsGivenUpAlone) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  struct asked {
    const char* name;
    const char* on;
    double value;
    bool first;  // made before the relations
    ksl::d_status status;
  };
  constexpr auto kNC = ksl::D_NOT_CONSISTENT;
  constexpr auto kOD = ksl::D_OVER_DEFINED;
  const struct {
    std::vector<asked> radii;
    std::vector<std::pair<std::string, double>> changes;
    bool centre_by_distance = false;  // c about Q, 40 from E on the axis
    const char* relation = "";        // a relation made after a value, given up
    double c_radius = 20, d_radius = 20;
  } cases[] = {
      {{{"rv", "d", 25, false, kNC}}, {}},
      {{{"rv", "c", 25, true, ksl::D_SOLVED}}, {}, false, "ct", 25, 25},
      {{{"rv", "d", 17, true, ksl::D_SOLVED}}, {}, false, "eq", 20, 17},
      {{{"rv", "d", 25, false, kOD}}, {{"rv", 20.0}}},
      {{{"rv", "d", 20, false, kNC}}, {{"rv", 25.0}}},
      {{{"rv", "c", 20, false, kOD}, {"rw", "d", 25, false, kNC}}, {}},
      {{{"rw", "d", 25, false, kNC}, {"rv", "c", 20, false, kOD}}, {}},
      {{{"rw", "c", 25, true, kNC}, {"rv", "d", 20, false, kOD}}, {}},
      {{{"rv", "c", 25, false, ksl::D_SOLVED}, {"rw", "d", 25, false, kOD}}, {}, false, "ct", 25, 25},
      {{{"rv", "d", 17, true, ksl::D_SOLVED}, {"rw", "c", 25, false, kNC}}, {}, false, "eq", 20, 17},
      {{{"rv", "c", 20, false, kOD}, {"rw", "d", 20, false, kNC}}, {{"rw", 25.0}}},
      {{{"rv", "c", 20, false, kNC}, {"rw", "d", 20, false, kOD}}, {{"rv", 25.0}}},
      {{{"rv", "d", 25, false, kNC}}, {}, true},
      {{{"rv", "d", 25, false, kOD}}, {{"rv", 20.0}}, true},
      {{{"rv", "c", 20, false, kOD}, {"rw", "d", 25, false, kNC}}, {}, true},
      {{{"rw", "d", 10, false, kNC}, {"rv", "c", 20, false, kOD}}, {}, true},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string before, after;
      for (const asked& r : c.radii)
        (r.first ? before : after) += "radius " + std::string(r.name) + " " + r.on + at.length(r.value);
      const std::string text =
          "point O" + at.point(0, 0) + "\npoint D" + at.point(0, 50) + "\ncircle F" + at.point(30, 0) +
          at.length(10) + "line h" + at.point(0, 50) + at.direction(1, 0) + "\nfix O D F h\n" +
          "circle c" + at.point(0, 0) + at.length(21) + "circle d" + at.point(0, 50) + at.length(22) +
          "point P" + at.point(22, 50) + "\n" + before +
          (c.centre_by_distance ? "point E" + at.point(-40, 0) + "\nline axis" + at.point(0, 0) +
                                      at.direction(1, 0) + "\nfix E axis\npoint Q" + at.point(1, 0) +
                                      "\nconcentric c_at c Q\ncoincident Q_on Q axis\ndistance dQ E Q" +
                                      at.length(40)
                                : std::string("concentric c_at c O\n")) +
          "tangent ct c F\nconcentric d_at d D\nequal_radius eq c d\n"
          "coincident P_on P d\ncoincident P_h P h\n" + after;
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const double tol = 1e-9 * at.scale;
      EXPECT_NEAR(x.values("c")[2], c.c_radius * at.scale, tol);
      EXPECT_NEAR(x.values("d")[2], c.d_radius * at.scale, tol);
      const auto p = at.place(c.d_radius, 50);
      EXPECT_NEAR(x.values("P")[0], p[0], tol);
      EXPECT_NEAR(x.values("P")[1], p[1], tol);
      for (const char* g : {"c", "d", "P"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      for (const dimension& d : x.s.dimensions) {
        ksl::d_status expected = d.name == c.relation ? kNC : ksl::D_SOLVED;
        for (const asked& r : c.radii)
          if (d.name == r.name) expected = r.status;
        EXPECT_EQ(x.dimension(d.name.c_str()), expected) << d.name;
      }
    }
}

// A fixed circle C1 of radius 5 about the fixed O settles the radius of
// every circle equal radii tie to it: a radius asked for C2 (drawn off O at
// radius 4) on that chain is a value against a relation, and of the two the
// one made last is given up alone, the concentric of C2 on O no part of it:
// C2 about O takes the other's radius, well defined.  A value that agrees
// is only said again where made last.  A change to the value is weighed
// as the drawing written with it.  Without the concentric C2 keeps its
// centre, and touching a fixed line it is moved onto the line.  Along a
// chain C3 = C2 = C1 the value on C3 goes so too, or the equal radius that
// brings it onto the chain.  They were all over-defined where drawn.  Two
// free circles with a value each stay so: nothing tells which value goes.
TEST(StatusSketch, ARadiusAgainstAnEqualRadiusToAFixedCircleIsGivenUpAlone) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  constexpr auto kNC = ksl::D_NOT_CONSISTENT;
  constexpr auto kOD = ksl::D_OVER_DEFINED;
  constexpr auto kWD = ksl::G_WELL_DEFINED;
  constexpr auto kUD = ksl::G_UNDER_DEFINED;
  struct said {
    const char* words;
    double value = 0;  // a radius's; 0 for a relation
  };
  const said r3{"radius r2 C2", 3}, r5{"radius r2 C2", 5}, eq{"equal_radius eq C2 C1"}, cc{"concentric cc C2 O"};
  const said tangent{"tangent t C2 L"}, eq3{"equal_radius eq3 C3 C2"};
  const struct {
    std::vector<said> made;
    std::vector<std::pair<std::string, double>> changes;
    std::map<std::string, ksl::d_status> statuses;  // the others solved
    std::array<double, 3> c2;                       // centre and radius as drawn at the origin
    ksl::g_status c2_status;
    double c3_radius = 0;  // C3 drawn where a value is asked on it
  } cases[] = {
      {{r3, eq, cc}, {}, {{"eq", kNC}}, {0, 0, 3}, kWD},
      {{r3, cc, eq}, {}, {{"eq", kNC}}, {0, 0, 3}, kWD},
      {{cc, eq, r3}, {}, {{"r2", kNC}}, {0, 0, 5}, kWD},
      {{eq, r3, cc}, {}, {{"r2", kNC}}, {0, 0, 5}, kWD},
      {{r5, cc, eq}, {}, {{"eq", kOD}}, {0, 0, 5}, kWD},
      {{eq, cc, r5}, {}, {{"r2", kOD}}, {0, 0, 5}, kWD},
      {{r5, cc, eq}, {{"r2", 3}}, {{"eq", kNC}}, {0, 0, 3}, kWD},
      {{r3, cc, eq}, {{"r2", 5}}, {{"eq", kOD}}, {0, 0, 5}, kWD},
      {{r3, eq}, {}, {{"eq", kNC}}, {0.4, 0.2, 3}, kUD},
      {{eq, r3}, {}, {{"r2", kNC}}, {0.4, 0.2, 5}, kUD},
      {{r3, eq, tangent}, {}, {{"eq", kNC}}, {0.4, -7, 3}, kUD},
      {{eq, tangent, r3}, {}, {{"r2", kNC}}, {0.4, -5, 5}, kUD},
      {{{"radius r3 C3", 3}, eq, eq3, cc}, {}, {{"eq3", kNC}}, {0, 0, 5}, kWD, 3},
      {{eq, eq3, {"radius r3 C3", 3}, cc}, {}, {{"r3", kNC}}, {0, 0, 5}, kWD, 5},
      {{eq3, {"radius r3 C3", 3}, eq, cc}, {}, {{"eq", kNC}}, {0, 0, 3}, kWD, 3},
      {{eq, eq3, {"radius r3 C3", 5}, cc}, {}, {{"r3", kOD}}, {0, 0, 5}, kWD, 5},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point O" + at.point(0, 0) + "\ncircle C1" + at.point(0, 0) + at.length(5) + "line L" +
                         at.point(0, -10) + at.direction(1, 0) + "\nfix O C1 L\ncircle C2" + at.point(0.4, 0.2) +
                         at.length(4);
      if (c.c3_radius > 0) text += "circle C3" + at.point(8, 0.2) + at.length(4);
      for (const said& s : c.made) text += s.words + (s.value > 0 ? at.length(s.value) : std::string("\n"));
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      // A place far from the origin is read to the digits it has there.
      const double tol = 1e-9 * at.scale, at_tol = tol + 1e-14 * (std::fabs(at.x) + std::fabs(at.y));
      const auto centre = at.place(c.c2[0], c.c2[1]);
      EXPECT_NEAR(x.values("C2")[0], centre[0], at_tol);
      EXPECT_NEAR(x.values("C2")[1], centre[1], at_tol);
      EXPECT_NEAR(x.values("C2")[2], c.c2[2] * at.scale, tol);
      EXPECT_EQ(x.status("C2"), c.c2_status);
      if (c.c3_radius > 0) {
        EXPECT_NEAR(x.values("C3")[2], c.c3_radius * at.scale, tol);
      }
      for (const dimension& d : x.s.dimensions) {
        const auto it = c.statuses.find(d.name);
        EXPECT_EQ(x.dimension(d.name.c_str()), it == c.statuses.end() ? ksl::D_SOLVED : it->second) << d.name;
      }
    }
  // Two free circles, a value each: all over-defined where drawn.
  for (const placing& at : placings) {
    const std::string text = "circle C1" + at.point(0, 0) + at.length(5) + "circle C2" + at.point(0.4, 0.2) +
                             at.length(4) + "radius r1 C1" + at.length(6) + "radius r2 C2" + at.length(10) +
                             "equal_radius eq C2 C1\n";
    SCOPED_TRACE(text);
    solved_sketch x;
    solve_status_text(text, &x);
    for (const char* d : {"r1", "r2", "eq"}) EXPECT_EQ(x.dimension(d), kOD) << d;
    EXPECT_NEAR(x.values("C1")[2], 5 * at.scale, 1e-9 * at.scale);
    EXPECT_NEAR(x.values("C2")[2], 4 * at.scale, 1e-9 * at.scale);
  }
}

// K2's radius settled by what it touches, not fixed: between the fixed
// parallels B and T 10 apart and touching the fixed V (radius 5), or about
// the fixed P 5 above B touching B (5), or about P at 1 from the fixed Q 7
// above it (6).  K1 about the fixed A with a radius of 4 asked, and equal
// to K2 (directly or through K3): of the value and the equal radius the
// one made last is given up alone and the rest solved, K1 well defined
// with the radius that is kept.  A changed value made first leaves the
// equal radius, made last, given up.  The value was given up whatever the
// order, and K1 took K2's radius.
TEST(StatusSketch, ARadiusAgainstAnEqualRadiusToACircleOtherGeometrySettlesIsGivenUpInTheOrderMade) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  const std::string strip = "tangent t1 K2 B\ntangent t2 K2 T\ntangent tv K2 V\n";
  const std::string about = "concentric c2 K2 P\ntangent t1 K2 B\n";
  const std::string far = "concentric c2 K2 P\n";  // with the distance to Q after it
  const std::string r1 = "radius r1 K1", eq = "equal_radius eq K1 K2\n";
  const struct {
    std::string k2;  // what settles K2
    double settled;  // K2's radius so settled
    bool value_first, chain, change;
    const char* given_up;
    double k1_radius;
  } cases[] = {
      {strip, 5, true, false, false, "eq", 4},   {strip, 5, false, false, false, "r1", 5},
      {about, 5, true, false, false, "eq", 4},   {about, 5, false, false, false, "r1", 5},
      {far, 6, true, false, false, "eq", 4},     {far, 6, false, false, false, "r1", 6},
      {strip, 5, true, true, false, "eq", 4},    {strip, 5, false, true, false, "r1", 5},
      {strip, 5, true, false, true, "eq", 3},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "line B" + at.point(0, 0) + at.direction(1, 0) + "\nline T" + at.point(0, 10) +
                         at.direction(1, 0) + "\nline V" + at.point(0, 0) + at.direction(0, 1) + "\npoint A" +
                         at.point(-20, 0) + "\npoint P" + at.point(30, 5) + "\npoint Q" + at.point(30, 12) +
                         "\nfix B T V A P Q\ncircle K1" + at.point(-20, 0) + at.length(4.5) + "circle K2" +
                         at.point(5.2, 5.4) + at.length(5.1) + "concentric c1 K1 A\n" + c.k2;
      if (c.k2 == far) text += "distance d K2 Q" + at.length(1);
      const std::string value = r1 + at.length(4);
      // Through K3 the equal radius made last is the one given up.
      const std::string tie = c.chain ? "circle K3" + at.point(-40, 0) + at.length(4.4) +
                                            "equal_radius e13 K1 K3\nequal_radius eq K3 K2\n"
                                      : eq;
      text += c.value_first ? value + tie : tie + value;
      std::vector<std::pair<std::string, double>> changes;
      if (c.change) changes.push_back({"r1", at.scale * 3});
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      // A radius settled by places far from the origin has their digits.
      const double tol = at.tolerance();
      EXPECT_NEAR(x.values("K1")[2], c.k1_radius * at.scale, tol);
      EXPECT_NEAR(x.values("K2")[2], c.settled * at.scale, tol);
      EXPECT_EQ(x.status("K1"), ksl::G_WELL_DEFINED);
      EXPECT_EQ(x.status("K2"), ksl::G_WELL_DEFINED);
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED)
            << d.name;
    }
}

// The same K2, and K1 made equal to it where the value agrees (5) or where
// a free circle K4 is made equal to K1 after all the rest.  Agreeing, the
// one made last of the value and the equal radius (or of the chain's
// equal radii through K3) is the repeat, over-defined, and the rest
// solved; K1 about A or free.  The value was told the repeat whatever the
// order: the equal radius is held by the shared radius and had no row of
// its own to be found by.  Contradicting, the one made last of the value
// and the equal radius is given up as without K4, K4 taking K1's radius:
// the latest equal radius of the class, K4's, was tried in the value's
// place, ended nothing, and the value was given up after all.
TEST(StatusSketch, OfAValueAndAnEqualRadiusToASettledCircleTheOneMadeLastIsTheRepeatOrGivenUp) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  const std::string strip = "tangent t1 K2 B\ntangent t2 K2 T\ntangent tv K2 V\n";
  const std::string about = "concentric c2 K2 P\ntangent t1 K2 B\n";
  const struct {
    std::string k2;  // what settles K2 (radius 5)
    double asked;    // the radius asked of K1
    bool value_first, chain, k1_free, k4;
    const char* left_out;
    ksl::d_status told;
    double k1_radius;
  } cases[] = {
      {strip, 5, true, false, false, false, "eq", ksl::D_OVER_DEFINED, 5},
      {strip, 5, false, false, false, false, "r1", ksl::D_OVER_DEFINED, 5},
      {about, 5, true, false, true, false, "eq", ksl::D_OVER_DEFINED, 5},
      {about, 5, false, false, true, false, "r1", ksl::D_OVER_DEFINED, 5},
      {strip, 5, true, true, false, false, "eq", ksl::D_OVER_DEFINED, 5},
      {strip, 4, true, false, false, true, "eq", ksl::D_NOT_CONSISTENT, 4},
      {strip, 4, false, false, false, true, "r1", ksl::D_NOT_CONSISTENT, 5},
      {about, 4, true, false, true, true, "eq", ksl::D_NOT_CONSISTENT, 4},
      {strip, 4, true, true, false, true, "eq", ksl::D_NOT_CONSISTENT, 4},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "line B" + at.point(0, 0) + at.direction(1, 0) + "\nline T" + at.point(0, 10) +
                         at.direction(1, 0) + "\nline V" + at.point(0, 0) + at.direction(0, 1) + "\npoint A" +
                         at.point(-20, 0) + "\npoint P" + at.point(30, 5) + "\nfix B T V A P\ncircle K1" +
                         at.point(-20, 0.5) + at.length(4.5) + "circle K2" + at.point(5.2, 5.4) + at.length(5.1) +
                         (c.k1_free ? "" : "concentric c1 K1 A\n") + c.k2;
      const std::string value = "radius r1 K1" + at.length(c.asked);
      const std::string tie = c.chain ? "circle K3" + at.point(-40, 0) + at.length(4.4) +
                                            "equal_radius e13 K1 K3\nequal_radius eq K3 K2\n"
                                      : "equal_radius eq K1 K2\n";
      text += c.value_first ? value + tie : tie + value;
      if (c.k4) text += "circle K4" + at.point(-60, 20) + at.length(3.5) + "equal_radius e4 K4 K1\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      const double tol = at.tolerance();
      EXPECT_NEAR(x.values("K1")[2], c.k1_radius * at.scale, tol);
      EXPECT_NEAR(x.values("K2")[2], 5 * at.scale, tol);
      if (c.k4) { EXPECT_NEAR(x.values("K4")[2], c.k1_radius * at.scale, tol); }
      EXPECT_EQ(x.status("K1"), c.k1_free ? ksl::G_UNDER_DEFINED : ksl::G_WELL_DEFINED);
      EXPECT_EQ(x.status("K2"), ksl::G_WELL_DEFINED);
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.left_out ? c.told : ksl::D_SOLVED) << d.name;
    }
}

// Free circles A, B and C, radius values (5) on some and equal radii
// joining them, in several orders: of each dependency the one made last is
// the repeat (over-defined) and the rest solved, every joined circle of
// radius 5, under-defined, where drawn.  An equal radius made after the
// values it joins was read solved and the later value over-defined: the
// values, said twice on the chain, were held first, and the equal radius,
// held by the shared radius, had no row for the order to find.  A value of
// 7 among them leaves all over-defined with the circles as drawn; a change
// comes out as the drawing written with the new value.
TEST(StatusSketch, OfValuesOnFreeCirclesJoinedByAnEqualRadiusTheOneMadeLastIsTheRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  const struct {
    std::vector<std::string> made;  // rX: a radius of 5 on X (rX7: of 7); eXY: X and Y equal
    std::vector<std::pair<std::string, double>> changes;
    std::vector<std::string> repeats;  // over-defined, the rest solved; none: a contradiction
  } cases[] = {
      {{"rA", "rB", "eAB"}, {}, {"eAB"}},
      {{"rB", "rA", "eAB"}, {}, {"eAB"}},
      {{"rA", "eAB", "rB"}, {}, {"rB"}},
      {{"rC", "rA", "eBC", "eAB"}, {}, {"eAB"}},
      {{"eBC", "rA", "rC", "eAB"}, {}, {"eAB"}},
      {{"rA", "eBC", "rC", "eAB"}, {}, {"eAB"}},
      {{"rA", "rB", "eAC", "eCB"}, {}, {"eCB"}},
      {{"rA", "rB", "eAB", "eBC", "rC"}, {}, {"eAB", "rC"}},
      {{"rA", "rB", "rC", "eAB", "eBC"}, {}, {"eAB", "eBC"}},
      {{"rA", "rB7", "eAB"}, {}, {}},
      {{"rA", "rB", "eAB", "eBC", "rC7"}, {}, {}},
      {{"rA", "rB7", "eAB"}, {{"rB", 5}}, {"eAB"}},
      {{"rA", "rB", "eAB"}, {{"rB", 7}}, {}},
  };
  const std::map<char, std::array<double, 3>> drawn = {{'A', {0, 0, 4.5}}, {'B', {20, 3, 5.3}}, {'C', {-15, 9, 6}}};
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text;
      for (const auto& [name, g] : drawn)
        text += std::string("circle ") + name + at.point(g[0], g[1]) + at.length(g[2]);
      std::string joined;
      for (const std::string& m : c.made) {
        joined += m.substr(1, m[0] == 'e' ? 2 : 1);
        if (m[0] == 'r')
          text += "radius " + m.substr(0, 2) + " " + m[1] + at.length(m.size() > 2 ? 7 : 5);
        else
          text += "equal_radius " + m + " " + m[1] + " " + m[2] + "\n";
      }
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const bool agree = !c.repeats.empty();
      const double tol = 1e-9 * at.scale, at_tol = tol + 1e-14 * (std::fabs(at.x) + std::fabs(at.y));
      for (const auto& [name, g] : drawn) {
        const std::string n(1, name);
        const bool on = joined.find(name) != std::string::npos;
        const auto centre = at.place(g[0], g[1]);
        EXPECT_NEAR(x.values(n.c_str())[0], centre[0], at_tol) << n;
        EXPECT_NEAR(x.values(n.c_str())[1], centre[1], at_tol) << n;
        EXPECT_NEAR(x.values(n.c_str())[2], (on && agree ? 5 : g[2]) * at.scale, tol) << n;
        EXPECT_EQ(x.status(n.c_str()), on && !agree ? ksl::G_OVER_DEFINED : ksl::G_UNDER_DEFINED) << n;
      }
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = std::find(c.repeats.begin(), c.repeats.end(), d.name) != c.repeats.end();
        EXPECT_EQ(x.dimension(d.name.c_str()), !agree || repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << d.name;
      }
    }
  // The circles about the fixed O (all about it, or B about the fixed Q
  // apart): agreeing values, the one made last of the chain is the repeat
  // and each circle is well defined about its centre with radius 5.  About
  // one centre the analysis made the circles one circle, both values on
  // it, and the value made later was told the repeat in the equal
  // radius's place.
  const struct {
    std::vector<std::string> made;
    bool b_apart;
    std::vector<std::string> repeats;
  } held[] = {
      {{"rA", "rB", "eAB"}, false, {"eAB"}},
      {{"rA", "rB", "eAB"}, true, {"eAB"}},
      {{"rA", "eAB", "rB"}, false, {"rB"}},
      {{"rA", "rB", "eBC", "eCA"}, false, {"eCA"}},
      {{"rA", "eBC", "rB", "eCA"}, false, {"eCA"}},
  };
  for (const placing& at : placings)
    for (const auto& c : held) {
      std::string text = "point O" + at.point(0, 0) + "\npoint Q" + at.point(30, 0) + "\nfix O Q\n";
      for (const auto& [name, g] : drawn)
        text += std::string("circle ") + name + at.point(g[0], g[1]) + at.length(g[2]);
      for (const char* n : {"A", "B", "C"})
        text += std::string("concentric c") + n + " " + n + (c.b_apart && n[0] == 'B' ? " Q\n" : " O\n");
      for (const std::string& m : c.made)
        text += m[0] == 'r' ? "radius " + m + " " + m[1] + at.length(5)
                            : "equal_radius " + m + " " + m[1] + " " + m[2] + "\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      const double tol = 1e-9 * at.scale, at_tol = tol + 1e-14 * (std::fabs(at.x) + std::fabs(at.y));
      for (const char* n : {"A", "B", "C"}) {
        const bool joined = std::any_of(c.made.begin(), c.made.end(),
                                        [&](const std::string& m) { return m.find(n[0], 1) != std::string::npos; });
        const auto centre = c.b_apart && n[0] == 'B' ? at.place(30, 0) : at.place(0, 0);
        EXPECT_NEAR(x.values(n)[0], centre[0], at_tol) << n;
        EXPECT_NEAR(x.values(n)[1], centre[1], at_tol) << n;
        if (!joined) continue;
        EXPECT_NEAR(x.values(n)[2], 5 * at.scale, tol) << n;
        EXPECT_EQ(x.status(n), ksl::G_WELL_DEFINED) << n;
      }
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = std::find(c.repeats.begin(), c.repeats.end(), d.name) != c.repeats.end();
        EXPECT_EQ(x.dimension(d.name.c_str()), repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << d.name;
      }
    }
}

// Circles A, B and C held about the fixed O (directly, about a free M put
// on O, or B about A and C about B with A about O), or apart about the
// fixed O, Q and R, with radius values (3, or 4: rB4) and equal radii
// joining them.  Values that contradict settle no radius: the values and
// equal radii are all over-defined and each joined circle keeps its drawn
// radius, over-defined; the centres are still held, every concentric
// solved.  Agreeing, the joined circles take the value, well defined, and
// one of their radius dimensions is the repeat; so too where giving up one
// value (4 on B, said again as 3) ends every contradiction.  Two circles
// about one centre were made one circle by the analysis whatever the
// values: the one whose concentric was read over-defined took the other's
// move onto the centre and lay about neither.
TEST(StatusSketch, OfContradictingValuesOnCirclesHeldAboutOneCentreEachKeepsItsDrawnRadiusAboutTheCentre) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  enum hold { about_o, about_m, chained, apart };
  const struct {
    hold held;
    std::vector<std::string> made;  // rX: a radius of 3 on X (rX4: of 4); eXY: X and Y equal
    std::vector<std::pair<std::string, double>> changes;
    bool agree;
    const char* given_up = "";
  } cases[] = {
      {about_o, {"rA", "rB4", "eAB"}, {}, false},
      {about_o, {"eAB", "rA", "rB4"}, {}, false},
      {about_o, {"rA", "rB4", "eAB", "eBC"}, {}, false},
      {about_o, {"rA", "eBC", "rB4", "eAB"}, {}, false},
      {about_m, {"rA", "rB4", "eAB"}, {}, false},
      {about_m, {"rA", "rB4", "eAB", "eBC"}, {}, false},
      {chained, {"rA", "rB4", "eAB"}, {}, false},
      {apart, {"rA", "rB4", "eAB"}, {}, false},
      {apart, {"rA", "rB4", "eAB", "eBC"}, {}, false},
      {about_o, {"rA", "rB4", "eAB"}, {{"rB4", 3}}, true},
      {about_o, {"rA", "rB4", "eAB", "eBC"}, {{"rB4", 3}}, true},
      {about_m, {"rA", "rB4", "eAB"}, {{"rB4", 3}}, true},
      {chained, {"rA", "rB4", "eAB"}, {{"rB4", 3}}, true},
      {about_o, {"rA", "rB4", "eAB"}, {{"rB4", 3}, {"rB4", 4}}, false},
      {about_o, {"rA", "rB", "eAB"}, {{"rB", 4}}, false},
      {about_o, {"rA", "rB4", "rB", "eAB"}, {}, true, "rB4"},
      {chained, {"rA", "rB4", "rB", "eAB"}, {}, true, "rB4"},
      {apart, {"rA", "rB4", "rB", "eAB"}, {}, true, "rB4"},
  };
  const std::map<char, std::array<double, 4>> drawn = {  // centre drawn, radius drawn, its fixed centre's x apart
      {'A', {0.1, -0.1, 3.3, 0}},
      {'B', {0.2, 0.2, 3.4, 10}},
      {'C', {-0.2, 0.1, 3.5, 20}}};
  const std::map<hold, std::string> about = {{about_o, "OOO"}, {about_m, "MMM"}, {chained, "OAB"}, {apart, "OQR"}};
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point O" + at.point(0, 0) + "\npoint Q" + at.point(10, 0) + "\npoint R" +
                         at.point(20, 0) + "\nfix O Q R\n";
      if (c.held == about_m) text += "point M" + at.point(0.05, 0.05) + "\ncoincident mo M O\n";
      for (const auto& [name, g] : drawn) {
        const std::string n(1, name);
        text += "circle " + n + at.point(g[0] + (c.held == apart ? g[3] : 0), g[1]) + at.length(g[2]) +
                "concentric k" + n + " " + n + " " + about.at(c.held)[name - 'A'] + "\n";
      }
      std::string joined;
      for (const std::string& m : c.made) {
        joined += m.substr(1, m[0] == 'e' ? 2 : 1);
        if (m[0] == 'r')
          text += "radius " + m + " " + m[1] + at.length(m.size() > 2 ? 4 : 3);
        else
          text += "equal_radius " + m + " " + m[1] + " " + m[2] + "\n";
      }
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const double tol = 1e-9 * at.scale, at_tol = tol + 1e-14 * (std::fabs(at.x) + std::fabs(at.y));
      for (const auto& [name, g] : drawn) {
        const std::string n(1, name);
        const bool on = joined.find(name) != std::string::npos;
        const auto centre = at.place(c.held == apart ? g[3] : 0, 0);
        EXPECT_NEAR(x.values(n.c_str())[0], centre[0], at_tol) << n;
        EXPECT_NEAR(x.values(n.c_str())[1], centre[1], at_tol) << n;
        EXPECT_NEAR(x.values(n.c_str())[2], (on && c.agree ? 3 : g[2]) * at.scale, tol) << n;
        EXPECT_EQ(x.status(n.c_str()), !on ? ksl::G_UNDER_DEFINED
                                       : c.agree ? ksl::G_WELL_DEFINED
                                                 : ksl::G_OVER_DEFINED)
            << n;
      }
      int repeats = 0;
      for (const dimension& d : x.s.dimensions) {
        const ksl::d_status status = x.dimension(d.name.c_str());
        if (d.name[0] == 'k' || d.name == "mo") {
          EXPECT_EQ(status, ksl::D_SOLVED) << d.name;
        } else if (d.name == c.given_up) {
          EXPECT_EQ(status, ksl::D_NOT_CONSISTENT) << d.name;
        } else if (!c.agree) {
          EXPECT_EQ(status, ksl::D_OVER_DEFINED) << d.name;
        } else {
          EXPECT_TRUE(status == ksl::D_SOLVED || status == ksl::D_OVER_DEFINED) << d.name;
          repeats += status == ksl::D_OVER_DEFINED;
        }
      }
      if (c.agree) { EXPECT_EQ(repeats, 1); }
    }
}

// C about the fixed P (directly, or about a free M put on P) and touching
// the fixed line L 3 above P (or through the fixed A 3 below it) has its
// place and radius 3; an equal radius to the fixed K (directly or through
// C2) asks K's radius as a value does.  Of a K of radius 4 the one made
// last whose giving up ends the conflict is given up and the rest solved:
// the equal radius, the tangency (C keeps K's radius about P), or the
// concentric (C of radius 4 touching L, free to slide).  Where K has
// radius 3 the one made last is only said again.  C was left where drawn
// and every one of its dimensions over-defined, in every order.  So too
// with C touching the fixed O of radius 17 about (20, 20) from outside in
// place of L (radius 3, or 37 from inside): K lies 37 + 3 from P, so that
// the analysis, placing C on trial by the concentric and the equal radius
// read as touching K, met the tangency by chance and retired it, and the
// equal radius made last read solved.
TEST(StatusSketch, AnEqualRadiusToAFixedCircleAgainstRelationsThatSettleTheRadiusGivesUpTheOneMadeLast) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 137 * std::numbers::pi / 180, -40, 12}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    std::vector<std::string> order;
    double k_radius;
    const char* given_up;
    ksl::d_status as;
    ksl::g_status c;
    double c_radius;
    double drawn_x = 21;  // C's centre drawn at (drawn_x, 1)
    bool changed = false;  // dN drawn 4 (agreeing) and asked 3 by a change
  } cases[] = {
      {{"k", "t", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"e", "k", "t"}, 4, "t", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 4},
      {{"k", "e", "t"}, 4, "t", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 4},
      {{"e", "t", "k"}, 4, "k", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"k", "t", "e"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"e", "k", "t"}, 3, "t", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"k", "on", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"mp", "kM", "t", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"k", "t", "e1", "e2"}, 4, "e2", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"k", "t", "e1", "e2"}, 3, "e2", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"k", "tO", "e"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"e", "k", "tO"}, 3, "tO", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"k", "tO", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      // The concentric made last is no repeat where the other two agree:
      // without it the centre is free.  The later of the other two is.
      {{"e", "t", "k"}, 3, "t", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"t", "e", "k"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"e", "on", "k"}, 3, "on", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"on", "e", "k"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"e", "tO", "k"}, 3, "tO", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"mp", "e", "t", "kM"}, 3, "t", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"e", "on", "k"}, 4, "k", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      // C's centre drawn straight above P: without the concentric the
      // centre is free, and kept nearest where drawn it comes to P all the
      // same (on y = 0 below it; through A, on the line AP).  Met there by
      // chance, the concentric is still no repeat.
      {{"e", "t", "k"}, 3, "t", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3, 20},
      {{"t", "e", "k"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3, 20},
      {{"e", "on", "k"}, 3, "on", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3, 20},
      {{"on", "e", "k"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3, 20},
      {{"e", "on", "k"}, 4, "k", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4, 20},
      // The concentric's point N not fixed but placed where P is: by a
      // distance from L along the fixed V, or on V and the fixed H.  The
      // group is then solved apart from the fixed geometry, and the one
      // made last of those whose giving up ends the conflict is still the
      // one given up: the concentric, the tangency, or the equal radius.
      {{"nv", "dN", "e", "t", "kN"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"nv", "dN", "t", "e", "kN"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"nv", "dN", "kN", "e", "t"}, 4, "t", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 4},
      {{"nv", "dN", "kN", "t", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"nv", "dN", "t", "kN", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"nv", "nh", "e", "t", "kN"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"nv", "dN", "e", "t", "kN"}, 3, "t", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"nv", "dN", "t", "e", "kN"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      {{"nv", "dN", "kN", "t", "e"}, 3, "e", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 3},
      // N's ties made between or after the relations that settle C: a
      // distance found dependent before a concentric the shared centre
      // holds is not the one made last.  Asked by a change from an agreeing 4,
      // the changed distance could be given up in its place; the one made
      // last is.
      {{"e", "t", "nv", "dN", "kN"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"e", "t", "dN", "kN", "nv"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"t", "nv", "e", "dN", "kN"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"t", "kN", "nv", "dN", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"kN", "t", "dN", "nv", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"e", "dN", "kN", "nv", "t"}, 4, "t", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 4},
      {{"e", "t", "nv", "nh", "kN"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4},
      {{"t", "nh", "kN", "nv", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3},
      {{"e", "t", "nv", "dN", "kN"}, 4, "kN", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED, 4, 21, true},
      {{"t", "kN", "nv", "dN", "e"}, 4, "e", ksl::D_NOT_CONSISTENT, ksl::G_WELL_DEFINED, 3, 21, true},
  };
  const std::map<std::string, std::string> said = {
      {"k", "concentric k C P\n"},     {"t", "tangent t C L\n"},         {"e", "equal_radius e C K\n"},
      {"on", "coincident on A C\n"},   {"mp", "coincident mp M P\n"},    {"kM", "concentric kM C M\n"},
      {"e1", "equal_radius e1 C C2\n"}, {"e2", "equal_radius e2 C2 K\n"}, {"tO", "tangent tO C O\n"},
      {"nv", "coincident nv N V\n"},   {"nh", "coincident nh N H\n"},    {"kN", "concentric kN C N\n"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point P" + at.point(20, 0) + "\nline L" + at.point(0, 3) + at.direction(1, 0) +
                         "\npoint A" + at.point(20, -3) + "\ncircle K" + at.point(-20, 0) + at.length(c.k_radius) +
                         "circle O" + at.point(20, 20) + at.length(17) + "fix P L A K O\ncircle C" + at.point(c.drawn_x, 1) +
                         at.length(2) + "point M" + at.point(21, 1) + "\ncircle C2" + at.point(-40, 0) + at.length(5);
      if (std::ranges::find(c.order, "nv") != c.order.end())
        text += "line V" + at.point(20, 9) + at.direction(0, 1) + "\nline H" + at.point(5, 0) + at.direction(1, 0) +
                "\nfix V H\npoint N" + at.point(20.4, 0.6) + "\n";
      for (const std::string& n : c.order)
        text += n == "dN" ? "distance dN N L" + at.length(c.changed ? 4 : 3) : said.at(n);
      SCOPED_TRACE(text + (c.changed ? " changed" : ""));
      solved_sketch x;
      std::vector<std::pair<std::string, double>> changes;
      if (c.changed) changes.emplace_back("dN", 3 * at.scale);
      solve_status_text(text, &x, changes);
      const double tol = at.tolerance();
      const auto& v = x.values("C");
      EXPECT_NEAR(v[2], c.c_radius * at.scale, tol);
      EXPECT_EQ(x.status("C"), c.c);
      if (c.c == ksl::G_WELL_DEFINED) {
        const auto p = at.place(20, 0);
        EXPECT_NEAR(v[0], p[0], tol);
        EXPECT_NEAR(v[1], p[1], tol);
      }
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.given_up ? c.as : ksl::D_SOLVED) << d.name;
    }
}

// A's centre K on the fixed axis X and A touching the fixed edge F; B
// touching the fixed lines 31 and 43 above X (radius 6), or about the fixed
// Q and through the fixed R, and A and B equal.  A value of 9 on A against
// one of 6 on B: the one made last whose giving up ends the conflict is
// given up (the value on A, or the equal radius made after it), and of the
// rest, which say B's radius twice, the one made last is the repeat.  A
// choice that found the value on A given up by taking it last after the
// value on B marked that one the repeat, though a tangency made after it
// says the same; a concentric made last is no repeat (without it B's
// centre is free) but the point on the circle made before it is.
TEST(StatusSketch, AfterARadiusValueIsGivenUpTheOneOfTheRestMadeLastIsTheRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {1.5, 31 * std::numbers::pi / 180, 8, -14}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    std::vector<std::string> order;
    const char *given_up, *repeat;
    double a_radius;
    std::vector<std::pair<std::string, double>> changes = {};
    double ra = 9;
  } cases[] = {
      {{"e", "rA", "rB", "ck", "ok", "tA", "tB1", "tB2"}, "rA", "tB2", 6},
      {{"e", "rA", "rB", "ck", "ok", "tA", "tB2", "tB1"}, "rA", "tB1", 6},
      {{"e", "rB", "rA", "ck", "ok", "tA", "tB1", "tB2"}, "rA", "tB2", 6},
      {{"rA", "e", "rB", "ck", "ok", "tA", "tB1", "tB2"}, "e", "tB2", 9},
      {{"tB1", "rA", "rB", "ck", "ok", "tA", "e", "tB2"}, "e", "tB2", 9},
      {{"rA", "ck", "ok", "tA", "tB1", "tB2", "e", "rB"}, "e", "rB", 9},
      {{"e", "rA", "rB", "ck", "ok", "tA", "cB", "oB"}, "rA", "oB", 6},
      {{"e", "rA", "rB", "ck", "ok", "tA", "oB", "cB"}, "rA", "oB", 6},
      {{"e", "rA", "rB", "ck", "ok", "tA", "tB1", "tB2"}, "rA", "tB2", 6, {{"rA", 9}}, 6},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const std::map<std::string, std::string> said = {
          {"e", "equal_radius e A B\n"},     {"rA", "radius rA A" + at.length(c.ra)},
          {"rB", "radius rB B" + at.length(6)}, {"ck", "concentric ck A K\n"},
          {"ok", "coincident ok K X\n"},     {"tA", "tangent tA A F\n"},
          {"tB1", "tangent tB1 B G1\n"},     {"tB2", "tangent tB2 B G2\n"},
          {"cB", "concentric cB B Q\n"},     {"oB", "coincident oB R B\n"},
      };
      std::string text = "line X" + at.point(0, 0) + at.direction(1, 0) + "\nline F" + at.point(30, 0) +
                         at.direction(0, 1) + "\nline G1" + at.point(0, 31) + at.direction(1, 0) + "\nline G2" +
                         at.point(0, 43) + at.direction(1, 0) + "\npoint Q" + at.point(10, 37) + "\npoint R" +
                         at.point(10, 43) + "\nfix X F G1 G2 Q R\ncircle A" + at.point(25, 1) + at.length(5) +
                         "point K" + at.point(25, 1) + "\ncircle B" + at.point(11, 36) + at.length(5);
      for (const std::string& n : c.order) text += said.at(n);
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const double tol = at.tolerance();
      expect_circle_at(x, "A", at.place(30 - c.a_radius, 0), c.a_radius * at.scale, tol);
      EXPECT_EQ(x.status("A"), ksl::G_WELL_DEFINED);
      EXPECT_NEAR(x.values("B")[2], 6 * at.scale, tol);
      const bool about = std::find(c.order.begin(), c.order.end(), "cB") != c.order.end();
      EXPECT_EQ(x.status("B"), about ? ksl::G_WELL_DEFINED : ksl::G_UNDER_DEFINED);
      x.expect_given_up_and_repeat(c.given_up, c.repeat);
    }
}

// C is concentric with the fixed Q and touches the fixed base and the fixed
// circle F outside (Q 7.5 above the base, F of radius 5 about a point 20
// above it), the fixed circle F from inside (Q 12.5 above the base, F of
// radius 20), or the fixed line 15 above the base.  Without a radius the
// relations say C's radius twice: the concentric, of two rows only one of
// which the rest say, is no repeat; the latest tangency is.  A radius that
// disagrees is given up alone and the same tangency is the repeat of the
// rest.  The analysis set the tangency aside as already held by the
// others, and nothing told the over-definition once the radius was gone.
// (A radius that agrees: below.)
TEST(StatusSketch, OnACircleAboutAFixedPointTheLatestTangencyIsTheRepeatOnceTheRadiusIsGivenUp) {
  const placing placings[] = {{1, 0, 0, 0}, {1.5, 23 * std::numbers::pi / 180, 15, -7}, {0.01, 2.2, 3e4, 7e4}};
  enum { outside, inside, strip };
  const struct {
    int kind;
    std::vector<std::string> order;
    double radius;
    const char *given_up, *repeat;
    std::vector<std::pair<std::string, double>> changes = {};
  } cases[] = {
      {outside, {"t1", "t2", "c", "r"}, 6, "r", "t2"},
      {outside, {"t1", "r", "t2", "c"}, 6, "r", "t2"},
      {outside, {"r", "c", "t2", "t1"}, 6, "r", "t1"},
      {outside, {"t1", "t2", "c"}, 0, "", "t2"},
      {outside, {"c", "t2", "t1"}, 0, "", "t1"},
      {outside, {"t1", "t2", "c", "r"}, 7.5, "r", "t2", {{"r", 6}}},
      {inside, {"t1", "t2", "c", "r"}, 11, "r", "t2"},
      {strip, {"t1", "t2", "c", "r"}, 4, "r", "t2"},
      {strip, {"c", "t2", "r", "t1"}, 4, "r", "t1"},
      {strip, {"r", "t1", "t2", "c"}, 4, "r", "t2"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const double y = c.kind == outside ? 7.5 : c.kind == inside ? 12.5 : 7.5;
      const std::map<std::string, std::string> said = {
          {"t1", "tangent t1 C B\n"},
          {"t2", "tangent t2 C F\n"},
          {"c", "concentric c C Q\n"},
          {"r", "radius r C" + at.length(c.radius)},
      };
      std::string text = "line B" + at.point(0, 0) + at.direction(1, 0) + "\npoint Q" + at.point(0, y) + "\n";
      if (c.kind == strip)
        text += "line F" + at.point(0, 15) + at.direction(1, 0) + "\n";
      else
        text += "circle F" + at.point(0, 20) + at.length(c.kind == outside ? 5 : 20);
      text += "fix B Q F\ncircle C" + at.point(0.4, y - 0.3) + at.length(y - 0.6);
      for (const std::string& n : c.order) text += said.at(n);
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      expect_circle_at(x, "C", at.place(0, y), y * at.scale, at.tolerance());
      EXPECT_EQ(x.status("C"), ksl::G_WELL_DEFINED);
      x.expect_given_up_and_repeat(c.given_up, c.repeat);
    }
}

// C is concentric with the fixed Q and touches fixed geometry that, with Q,
// gives it the radius the value r asks (as above, and a third sayer: the
// fixed circle H of radius 3 about a point 18 above the base, touching C
// from outside).  The centre is held by the concentric; each of the
// tangencies and the value says the radius: all of them but the first made
// are repeats, the concentric none.  The analysis set the latest tangencies
// aside and the placement read the value as said again, and only one of
// them was told.  A value changed to disagree is given up alone (made
// first, it is the only one that ends the conflict), and one changed to
// agree is a repeat again.  An equal radius to the fixed circle G says the
// radius too: one sayer that disagrees with the others (the value, or G's
// radius) is given up alone wherever it was made, and of the rest every one
// but the first made is a repeat.  The equal radius was set aside against
// a value made before it and the tangencies given up with it; and a sayer
// given up left only one of the rest's repeats told.
TEST(StatusSketch, OnACircleAboutAFixedPointEveryAgreeingSayerOfItsRadiusButTheFirstIsARepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {1.5, 23 * std::numbers::pi / 180, 15, -7}, {0.01, 2.2, 3e4, 7e4}};
  enum { outside, inside, strip, three };
  const struct {
    int kind;
    std::vector<std::string> order;
    std::vector<std::string> repeats;
    double drawn = 0;  // the value as drawn where not the agreeing one
    std::vector<std::pair<std::string, double>> changes = {};
    const char* given_up = "";
    double equal = 0;  // G's radius where not the agreeing one
  } cases[] = {
      {strip, {"c", "t1", "t2", "r"}, {"t2", "r"}},
      {strip, {"r", "c", "t1", "t2"}, {"t1", "t2"}},
      {strip, {"t1", "r", "t2", "c"}, {"r", "t2"}},
      {strip, {"t1", "t2", "r", "c"}, {"t2", "r"}},
      {strip, {"t2", "t1", "c", "r"}, {"t1", "r"}},
      {outside, {"c", "t1", "t2", "r"}, {"t2", "r"}},
      {outside, {"r", "t1", "t2", "c"}, {"t1", "t2"}},
      {inside, {"t2", "c", "r", "t1"}, {"r", "t1"}},
      {inside, {"r", "c", "t1", "t2"}, {"t1", "t2"}},
      {three, {"c", "t1", "t2", "t3", "r"}, {"t2", "t3", "r"}},
      {three, {"r", "c", "t3", "t1", "t2"}, {"t3", "t1", "t2"}},
      {three, {"t1", "r", "c", "t3", "t2"}, {"r", "t3", "t2"}},
      {strip, {"c", "t1", "t2", "r"}, {"t2", "r"}, 4, {{"r", 7.5}}},
      {strip, {"r", "c", "t1", "t2"}, {"t2"}, 0, {{"r", 4}}, "r"},
      {three, {"c", "eq", "t1", "t2", "r"}, {"t2", "r"}, 0, {}, "eq", 9},
      {three, {"c", "t1", "t2", "r", "eq"}, {"t2", "r"}, 0, {}, "eq", 9},
      {three, {"c", "r", "t1", "t2", "eq"}, {"t2", "eq"}, 9, {}, "r"},
      {three, {"c", "t1", "t2", "t3", "eq", "r"}, {"t2", "t3", "eq"}, 9, {}, "r"},
      {three, {"r", "c", "eq", "t3", "t1"}, {"t3", "t1"}, 9, {}, "r"},
      {outside, {"t2", "c", "r", "eq", "t1"}, {"eq", "t1"}, 9, {}, "r"},
      {three, {"c", "r", "t1", "t2", "eq"}, {"t2", "eq"}, 0, {{"r", 9}}, "r"},
      {three, {"c", "t1", "eq", "t2", "r"}, {"t2", "r"}, 0, {}, "eq", 4},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const double y = c.kind == inside ? 12.5 : 7.5;
      const std::map<std::string, std::string> said = {
          {"t1", "tangent t1 C B\n"},
          {"t2", "tangent t2 C F\n"},
          {"t3", "tangent t3 C H\n"},
          {"c", "concentric c C Q\n"},
          {"r", "radius r C" + at.length(c.drawn ? c.drawn : y)},
          {"eq", "equal_radius eq G C\n"},
      };
      std::string text = "line B" + at.point(0, 0) + at.direction(1, 0) + "\npoint Q" + at.point(0, y) + "\n";
      if (c.kind == strip || c.kind == three)
        text += "line F" + at.point(0, 15) + at.direction(-1, 0) + "\n";
      else
        text += "circle F" + at.point(0, 20) + at.length(c.kind == outside ? 5 : 20);
      text += "circle H" + at.point(0, 18) + at.length(3);
      text += "circle G" + at.point(30, 0) + at.length(c.equal ? c.equal : y);
      text += "fix B Q F H G\ncircle C" + at.point(0.4, y - 0.3) + at.length(y - 0.6);
      for (const std::string& n : c.order) text += said.at(n);
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      expect_circle_at(x, "C", at.place(0, y), y * at.scale, at.tolerance());
      EXPECT_EQ(x.status("C"), ksl::G_WELL_DEFINED);
      expect_dimension_statuses(x, c.repeats, c.given_up);
    }
}

// Two circles as above, far apart, each about its fixed point with its
// radius said by a value, two tangencies and an equal radius to a fixed
// circle, and on each one sayer that disagrees: each conflict gives up its
// own sayer alone.  Only the conflict of the sayer made last was searched,
// and the other gave up all three of the sayers that agree.
TEST(StatusSketch, TwoCirclesAboutFixedPointsEachGiveUpTheirOwnDisagreeingSayer) {
  const placing placings[] = {{1, 0, 0, 0}, {1.5, 23 * std::numbers::pi / 180, 15, -7}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    const char* order;  // the sayers of both circles, interleaved
    double ra, rb, ga, gb;
    const char* given_up[2];
    std::vector<std::string> repeats;
  } cases[] = {
      {"ca ra cb rb t1a t1b t2a t2b eqa eqb", 9, 9, 7.5, 7.5, {"ra", "rb"}, {"t2a", "t2b", "eqa", "eqb"}},
      {"cb rb t1b ca t1a eqa t2a ra t2b eqb", 7.5, 9, 4, 7.5, {"eqa", "rb"}, {"t2a", "ra", "t2b", "eqb"}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text;
      for (int k = 0; k < 2; ++k) {
        const std::string s = k ? "b" : "a";
        const double dx = 100 * k;
        text += "line B" + s + at.point(dx, 0) + at.direction(1, 0) + "\npoint Q" + s + at.point(dx, 7.5) + "\n";
        text += "line F" + s + at.point(dx, 15) + at.direction(-1, 0) + "\n";
        text += "circle G" + s + at.point(dx + 30, 0) + at.length(k ? c.gb : c.ga);
        text += "fix B" + s + " Q" + s + " F" + s + " G" + s + "\n";
        text += "circle C" + s + at.point(dx + 0.4, 7.2) + at.length(6.9);
      }
      const std::map<std::string, std::string> said = {
          {"ca", "concentric ca Ca Qa\n"}, {"cb", "concentric cb Cb Qb\n"},
          {"ra", "radius ra Ca" + at.length(c.ra)}, {"rb", "radius rb Cb" + at.length(c.rb)},
          {"t1a", "tangent t1a Ca Ba\n"}, {"t1b", "tangent t1b Cb Bb\n"},
          {"t2a", "tangent t2a Ca Fa\n"}, {"t2b", "tangent t2b Cb Fb\n"},
          {"eqa", "equal_radius eqa Ga Ca\n"}, {"eqb", "equal_radius eqb Gb Cb\n"},
      };
      std::istringstream order(c.order);
      for (std::string n; order >> n;) text += said.at(n);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      expect_circle_at(x, "Ca", at.place(0, 7.5), 7.5 * at.scale, at.tolerance());
      expect_circle_at(x, "Cb", at.place(100, 7.5), 7.5 * at.scale, at.tolerance());
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = std::find(c.repeats.begin(), c.repeats.end(), d.name) != c.repeats.end();
        const bool given_up = d.name == c.given_up[0] || d.name == c.given_up[1];
        EXPECT_EQ(x.dimension(d.name.c_str()), given_up ? ksl::D_NOT_CONSISTENT
                                               : repeat ? ksl::D_OVER_DEFINED
                                                        : ksl::D_SOLVED)
            << d.name;
      }
    }
}

// A slot: P2 on the fixed axis X at 20 from the fixed P1, the circles C1
// and C2 about them of equal radii, the free lines M1 and M2 each touching
// both, and a width w between M1 and M2.  Without w, the twelve rows fix
// everything; w made last, agreeing, is wholly said and the one repeat: the
// touching of C2 by M2, set aside as said by the other three with the lines
// parallel, is said only through the parallel w itself brings.  Made
// before M2 touches C2, w is no repeat: the touching is, and with it gone
// the rest leave M2's direction free, so the latest one-row constraint the
// rest say whole is the other.  Without a radius the width sizes the
// circles and the touching is the repeat.  A width that disagrees, made
// last, is given up alone; changed to agree it is the repeat again.
TEST(StatusSketch, AWidthMadeLastOnASlotThatTheRestSettlesIsTheOneRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {1.3, 0.4094, 41.5, -17.25}, {0.6, -2.2474, -220, 95}};
  const struct {
    std::vector<std::string> order;
    std::vector<std::string> repeats;
    double width = 10;
    std::vector<std::pair<std::string, double>> changes = {};
    const char* given_up = "";
  } cases[] = {
      {{"p", "d", "k1", "k2", "r1", "eq", "a1", "a2", "b1", "b2", "w"}, {"w"}},
      {{"r1", "p", "d", "k1", "k2", "eq", "b2", "b1", "a2", "a1", "w"}, {"w"}},
      {{"p", "d", "k1", "k2", "eq", "a1", "a2", "b1", "b2", "w", "r1"}, {"b2", "r1"}},
      {{"p", "d", "k1", "k2", "eq", "a1", "a2", "b1", "b2", "w"}, {"b2"}},
      {{"w", "p", "d", "k1", "k2", "r1", "eq", "a1", "a2", "b1", "b2"}, {"b1", "b2"}},
      {{"p", "d", "k1", "k2", "r1", "eq", "a1", "a2", "b1", "b2", "w"}, {}, 12, {}, "w"},
      {{"p", "d", "k1", "k2", "r1", "eq", "a1", "a2", "b1", "b2", "w"}, {"w"}, 12, {{"w", 10}}},
  };
  const std::map<std::string, std::string> said = {
      {"p", "coincident p P2 X\n"},   {"k1", "concentric k1 C1 P1\n"}, {"k2", "concentric k2 P2 C2\n"},
      {"eq", "equal_radius eq C1 C2\n"}, {"a1", "tangent a1 C1 M1\n"},   {"a2", "tangent a2 M1 C2\n"},
      {"b1", "tangent b1 M2 C1\n"},    {"b2", "tangent b2 C2 M2\n"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point P1" + at.point(0, 0) + "\nline X" + at.point(-3, 0) + at.direction(1, 0) +
                         "\npoint P2" + at.point(20.2, 0.1) + "\ncircle C1" + at.point(0.1, 0.1) + at.length(4.8) +
                         "circle C2" + at.point(20.1, 0.1) + at.length(4.8) + "line M1" + at.point(-1, 5.1) +
                         at.direction(1, 0.02) + "\nline M2" + at.point(-1, -5.1) + at.direction(-1, -0.02) +
                         "\nfix P1 X\n";
      for (const std::string& n : c.order)
        text += n == "d"    ? "distance d P1 P2" + at.length(20)
                : n == "r1" ? "radius r1 C1" + at.length(5)
                : n == "w"  ? "distance w M1 M2" + at.length(c.width)
                            : said.at(n);
      const auto changes = at.scaled(c.changes);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed"));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      expect_circle_at(x, "C2", at.place(20, 0), 5 * at.scale, at.tolerance());
      for (const char* g : {"P2", "C1", "C2", "M1", "M2"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      expect_dimension_statuses(x, c.repeats, c.given_up);
    }
}

// S takes its radius through A (a value on A, then A and S equal), touches
// the fixed line L or passes the fixed point Q, and is made concentric with
// the fixed P last.  Where all agree the concentric is no repeat: without it
// S's centre is free.  The repeat is the latest of the rest that the others
// say whole.  Where the value contradicts the rest, the concentric made
// last is given up and S left free on L.
TEST(StatusSketch, AConcentricMadeLastOnACircleARadiusThroughAnEqualRadiusSettlesIsNoRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {1.5, 31 * std::numbers::pi / 180, 8, -14}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    std::vector<std::string> order;
    double value;
    const char* given_up;
    ksl::d_status as;
    ksl::g_status s;
    double sx = 0.1, sy = 0.3;  // where S's centre is drawn
  } cases[] = {
      {{"rA", "eAS", "tan", "con"}, 4, "tan", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED},
      {{"rA", "tan", "eAS", "con"}, 4, "eAS", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED},
      {{"rA", "eAS", "on", "con"}, 4, "on", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED},
      {{"rA", "eAS", "tan", "con"}, 5, "con", ksl::D_NOT_CONSISTENT, ksl::G_UNDER_DEFINED},
      // S's centre drawn where, freed of the concentric, it comes to P all
      // the same: on the line PQ, or straight above P over L.
      {{"rA", "eAS", "on", "con"}, 4, "on", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 0.6, 0.8},
      {{"rA", "on", "eAS", "con"}, 4, "eAS", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 0.6, 0.8},
      {{"rA", "eAS", "tan", "con"}, 4, "tan", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 0, 0.5},
      {{"rA", "tan", "eAS", "con"}, 4, "eAS", ksl::D_OVER_DEFINED, ksl::G_WELL_DEFINED, 0, 0.5},
  };
  const std::map<std::string, std::string> said = {
      {"eAS", "equal_radius eAS A S\n"}, {"tan", "tangent tan S L\n"},
      {"on", "coincident on Q S\n"},     {"con", "concentric con S P\n"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point P" + at.point(0, 0) + "\nline L" + at.point(2, -4) + at.direction(1, 0) +
                         "\npoint Q" + at.point(2.4, 3.2) + "\nfix P L Q\ncircle S" + at.point(c.sx, c.sy) +
                         at.length(3.7) + "circle A" + at.point(7, 8) + at.length(4.2);
      for (const std::string& n : c.order)
        text += n == "rA" ? "radius rA A" + at.length(c.value) : said.at(n);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      const double tol = at.tolerance();
      const auto& v = x.values("S");
      EXPECT_NEAR(v[2], c.value * at.scale, tol);
      EXPECT_EQ(x.status("S"), c.s);
      if (c.s == ksl::G_WELL_DEFINED) {
        EXPECT_NEAR(v[0], at.x, tol);
        EXPECT_NEAR(v[1], at.y, tol);
      }
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.given_up ? c.as : ksl::D_SOLVED) << d.name;
    }
}

// The same chain with its radius given twice by relations, c touching F
// and d touching G above it: where G gives 20 as well the later tangency
// is only said again, and radii asked along the chain are values against
// the two: the ones that agree are repeats, the others given up.  Where G
// gives 25 the two tangencies contradict: the later is given up, and a
// circle e about a fixed centre touching d takes the radius the other
// gives.
// The last placing is small and far from the origin, turned as well: a
// check that moves the solved group off by a turn about the origin carried
// it further than its own size and judged it free.
TEST(StatusSketch, RadiiAskedOnAChainWhoseRadiusTwoRelationsGiveAreValuesAgainstThem) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  constexpr auto kNC = ksl::D_NOT_CONSISTENT;
  constexpr auto kOD = ksl::D_OVER_DEFINED;
  const struct {
    double g_radius;  // 10: G gives 20 too; 5: G gives 25
    double rv, rw;    // asked on c and on d, 0 for none
    ksl::d_status rv_status, rw_status;
  } cases[] = {
      {10, 0, 0, ksl::D_SOLVED, ksl::D_SOLVED}, {10, 10, 20, kNC, kOD}, {10, 20, 10, kOD, kNC},
      {10, 10, 10, kNC, kNC},                   {10, 10, 30, kNC, kNC}, {5, 0, 0, ksl::D_SOLVED, ksl::D_SOLVED},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string values;
      if (c.rv) values += "radius rv c" + at.length(c.rv);
      if (c.rw) values += "radius rw d" + at.length(c.rw);
      const std::string text =
          "point O" + at.point(0, 0) + "\npoint D" + at.point(0, 50) + "\npoint E" + at.point(-60, 50) +
          "\ncircle F" + at.point(30, 0) + at.length(10) + "circle G" + at.point(0, 80) +
          at.length(c.g_radius) + "fix O D E F G\n" + "circle c" + at.point(0, 0) + at.length(21) + "circle d" +
          at.point(0, 50) + at.length(22) + "circle e" + at.point(-60, 50) + at.length(37) +
          "concentric c_at c O\nconcentric d_at d D\nconcentric e_at e E\ntangent et e d\n"
          "equal_radius eq c d\ntangent ct c F\ntangent dt d G\n" + values;
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      const double tol = 1e-9 * at.scale;
      if (c.g_radius == 10) {
        for (const char* g : {"c", "d"}) EXPECT_NEAR(x.values(g)[2], 20 * at.scale, tol) << g;
        EXPECT_NEAR(x.values("e")[2], 40 * at.scale, tol);
        for (const char* g : {"c", "d", "e"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
        EXPECT_EQ(x.dimension("dt"), kOD);
        if (c.rv) { EXPECT_EQ(x.dimension("rv"), c.rv_status); }
        if (c.rw) { EXPECT_EQ(x.dimension("rw"), c.rw_status); }
      } else {
        // The tangencies contradict: dt, made last, is given up, and the
        // rest is solved at the radius ct gives.
        for (const char* g : {"c", "d"}) EXPECT_NEAR(x.values(g)[2], 20 * at.scale, tol) << g;
        EXPECT_NEAR(x.values("e")[2], 40 * at.scale, tol);
        for (const char* g : {"c", "d", "e"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
        EXPECT_EQ(x.dimension("dt"), kNC);
      }
    }
}

// An equal-radius chain c0..c3 on fixed centres, each tangency giving the
// chain its radius: c0 touching F gives 20, c3 touching G gives 25.  A
// circle c4 on a fixed centre hangs off c3 by a tangency, and a line L
// parallel to the fixed base touches c2.  Of two relations that contradict
// the one made last is given up alone, and the rest is solved: c4 and L
// where the kept radius puts them.  The relation made last may be an
// equal radius of the chain, which the rest of the chain holds as one
// radius: given it up, the circles on either side of it take the radius
// of their own tangency.  A value on the chain goes before either
// relation: one agreeing with the kept tangency is a repeat; one agreeing
// with c3's leaves c0's tangency the one whose giving up alone ends the
// conflict, and the value is the repeat.  A fixed point put on L says c2's
// radius too: c0's tangency, made last, is given up, and the point, made
// after c3's tangency, is the repeat.
TEST(StatusSketch, OfTwoRelationsThatGiveAChainDifferentRadiiTheLaterIsGivenUp) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    const char* made;        // the relations and values after the chain, in the order made
    double radius[4];        // c0..c3's radii once one is given up
    const char* given_up;    // not consistent
    const char* said_twice;  // over-defined
  } cases[] = {
      {"tangent t0 c0 F\ntangent t3 c3 G\n", {20, 20, 20, 20}, "t3", ""},
      {"tangent t3 c3 G\ntangent t0 c0 F\n", {25, 25, 25, 25}, "t0", ""},
      {"tangent t0 c0 F\ntangent t3 c3 G\nradius v c1 20\n", {20, 20, 20, 20}, "t3", "v"},
      {"tangent t0 c0 F\ntangent t3 c3 G\nradius v c1 25\n", {25, 25, 25, 25}, "t0", "v"},
      {"tangent t3 c3 G\npoint P 0 125\nfix P\ncoincident v P L\ntangent t0 c0 F\n", {25, 25, 25, 25}, "t0", "v"},
      // An equal radius of the chain made after both tangencies, either way
      // round, or after a value that agrees with c0's: the circles on either
      // side of it take the radius of their own tangency.  c3's tangency
      // made between the chain's links is still the one made last.
      {"-e23\ntangent t0 c0 F\ntangent t3 c3 G\nequal_radius e23 c2 c3\n", {20, 20, 20, 25}, "e23", ""},
      {"-e23\ntangent t3 c3 G\ntangent t0 c0 F\nequal_radius e23 c2 c3\n", {20, 20, 20, 25}, "e23", ""},
      {"-e23\ntangent t0 c0 F\ntangent t3 c3 G\nradius v c1 20\nequal_radius e23 c2 c3\n", {20, 20, 20, 25},
       "e23", "v"},
      {"-e12\ntangent t0 c0 F\ntangent t3 c3 G\nequal_radius e12 c1 c2\n", {20, 20, 25, 25}, "e12", ""},
      // The link at c0's end made last: c0 was placed from its tangency
      // alone and the link never reached the group that weighs the
      // conflict, so c3's tangency was given up in its place.
      {"-e01\ntangent t0 c0 F\ntangent t3 c3 G\nequal_radius e01 c0 c1\n", {20, 25, 25, 25}, "e01", ""},
      {"-e01\ntangent t3 c3 G\ntangent t0 c0 F\nequal_radius e01 c0 c1\n", {20, 25, 25, 25}, "e01", ""},
      {"-e23\ntangent t0 c0 F\nequal_radius e23 c2 c3\ntangent t3 c3 G\n", {20, 20, 20, 20}, "t3", ""},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      // A row that makes a link of the chain itself ("-e01", "-e23") has
      // the chain drawn without it; the others after the whole chain.
      std::string made = c.made,
                  chain_links = "equal_radius e01 c0 c1\nequal_radius e12 c1 c2\nequal_radius e23 c2 c3\n";
      if (made[0] == '-') {
        chain_links.erase(chain_links.find("equal_radius " + made.substr(1, 3)), 23);
        made.erase(0, 5);
      }
      // The value's length and P's place are in the figure's own units.
      if (auto p = made.find("radius v c1 "); p != std::string::npos)
        made = made.substr(0, p) + "radius v c1" + at.length(std::stod(made.substr(p + 12))) +
               made.substr(made.find('\n', p) + 1);
      if (auto p = made.find("point P 0 125\n"); p != std::string::npos)
        made.replace(p, 14, "point P" + at.point(0, 125) + "\n");
      const std::string text =
          "line base" + at.point(0, 0) + at.direction(1, 0) + "\ncircle F" + at.point(0, 0) + at.length(50) +
          "circle G" + at.point(-70, -5) + at.length(50) + "point Q0" + at.point(70, 0) + "\npoint Q1" +
          at.point(70, 70) + "\npoint Q2" + at.point(0, 100) + "\npoint Q3" + at.point(-70, 70) + "\npoint Q4" +
          at.point(-70, 130) + "\nfix base F G Q0 Q1 Q2 Q3 Q4\n" + "circle c0" + at.point(70, 0) + at.length(18) +
          "circle c1" + at.point(70, 70) + at.length(19) + "circle c2" + at.point(0, 100) + at.length(21) +
          "circle c3" + at.point(-70, 70) + at.length(22) + "circle c4" + at.point(-70, 130) + at.length(37) +
          "line L" + at.point(0, 118) + at.direction(1, 0) +
          "\nconcentric k0 c0 Q0\nconcentric k1 c1 Q1\nconcentric k2 c2 Q2\nconcentric k3 c3 Q3\n"
          "concentric k4 c4 Q4\ntangent t34 c4 c3\nparallel pL L base\ntangent tL L c2\n" + chain_links + made;
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      const double tol = 1e-9 * at.scale;
      const char* chain[] = {"c0", "c1", "c2", "c3"};
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(x.values(chain[i])[2], c.radius[i] * at.scale, tol) << chain[i];
        EXPECT_EQ(x.status(chain[i]), ksl::G_WELL_DEFINED) << chain[i];
      }
      EXPECT_NEAR(x.values("c4")[2], (60 - c.radius[3]) * at.scale, tol);
      EXPECT_EQ(x.status("c4"), ksl::G_WELL_DEFINED);
      const auto& l = x.values("L");
      const auto on = at.place(0, 100 + c.radius[2]);
      // A line far from the origin is met to the solver's absolute tolerance.
      EXPECT_NEAR((on[0] - l[0]) * l[3] - (on[1] - l[1]) * l[2], 0.0, 1e-8 * std::hypot(l[2], l[3]));
      EXPECT_EQ(x.status("L"), ksl::G_WELL_DEFINED);
      auto named = [](const char* list, const std::string& d) {
        return (" " + std::string(list) + " ").find(" " + d + " ") != std::string::npos;
      };
      for (const char* d : {"t0", "t3", "v", "t34", "tL", "pL", "e01", "e12", "e23"}) {
        if (std::string(d) == "v" && made.find(" v ") == std::string::npos) continue;
        const auto want = named(c.given_up, d)     ? ksl::D_NOT_CONSISTENT
                          : named(c.said_twice, d) ? ksl::D_OVER_DEFINED
                                                   : ksl::D_SOLVED;
        EXPECT_EQ(x.dimension(d), want) << d;
      }
    }
}

// A line put through three fixed points A (0, 0), B (10, 0) and P (5, 3)
// by three coincidences: the one made last is given up alone, and the line
// goes through the other two, well defined.  So too where a fixed line
// runs through A and B: a line through both is that line, and P off it is
// still a contradiction among the coincidences, not against fixed geometry.
TEST(StatusSketch, ALinePutThroughThreeFixedPointsGivesUpTheCoincidenceMadeLast) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    const char* made;      // the coincidences, in the order made
    const char *kept1, *kept2, *given_up;
  } cases[] = {
      {"coincident onA A L\ncoincident onB B L\ncoincident onP P L\n", "A", "B", "onP"},
      {"coincident onB B L\ncoincident onP P L\ncoincident onA A L\n", "B", "P", "onA"},
      {"coincident onP P L\ncoincident onA A L\ncoincident onB B L\n", "P", "A", "onB"},
  };
  for (const placing& at : placings)
    for (bool base : {false, true})
      for (const auto& c : cases) {
        const std::string text = (base ? "line base" + at.point(-3, 0) + at.direction(1, 0) + "\nfix base\n" : "") +
                                 "point A" + at.point(0, 0) + "\npoint B" + at.point(10, 0) + "\npoint P" +
                                 at.point(5, 3) + "\nfix A B P\nline L" + at.point(0, -1) + at.direction(1, 0) +
                                 "\n" + c.made;
        SCOPED_TRACE(text);
        solved_sketch x;
        solve_status_text(text, &x, {});
        const auto& l = x.values("L");
        for (const char* p : {c.kept1, c.kept2}) {
          const auto& q = x.values(p);
          EXPECT_NEAR((q[0] - l[0]) * l[3] - (q[1] - l[1]) * l[2], 0.0, 1e-8 * std::hypot(l[2], l[3])) << p;
        }
        EXPECT_EQ(x.status("L"), ksl::G_WELL_DEFINED);
        for (const char* d : {"onA", "onB", "onP"})
          EXPECT_EQ(x.dimension(d), d == std::string(c.given_up) ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED) << d;
      }
}

// Thirty points on the fixed base, P0 fixed at its origin, each 2 from the
// one before: Pi at 2i along the base.  Two more distances X and Y between
// points three apart close two loops, each a conflict or agreeing.  Of each
// loop that cannot hold the distance made last alone is given up (X or Y
// made last; the spacing that closes the loop where they are made first),
// and every point is placed at 2i (past X and Y made first, as they say),
// well defined.
TEST(StatusSketch, TwoConflictsOnOneLineGiveUpTheDistanceMadeLastOfEach) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  const int n = 30;
  const struct {
    int xa, ya;       // X from P(xa) to P(xa + 3), Y from P(ya) to P(ya + 3)
    double x, y;      // their values (6 holds)
    bool first;       // made before the spacings
    const char *given_up1, *given_up2;  // null: nothing more
  } cases[] = {
      {0, 26, 6.75, 5.5, false, "X", "Y"},   {10, 16, 6.5, 7, false, "X", "Y"},
      {0, 26, 6.75, 6, false, "X", nullptr}, {0, 26, 6, 5.5, false, "Y", nullptr},
      {0, 26, 6.75, 5.5, true, "d3", "d29"}, {12, 13, 6.75, 5.5, false, "X", "Y"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "line A" + at.point(-3, 0) + at.direction(1, 0) + "\nfix A\npoint P0" + at.point(0, 0) +
                         "\nfix P0\n";
      for (int i = 1; i < n; ++i)
        text += "point P" + std::to_string(i) + at.point(2 * i + (i % 3 - 1) * 0.3, (i % 2 ? 0.2 : -0.25)) + "\n";
      const std::string extra = "distance X P" + std::to_string(c.xa) + " P" + std::to_string(c.xa + 3) +
                                at.length(c.x) + "distance Y P" + std::to_string(c.ya) + " P" +
                                std::to_string(c.ya + 3) + at.length(c.y);
      if (c.first) text += extra;
      for (int i = 1; i < n; ++i)
        text += "coincident o" + std::to_string(i) + " P" + std::to_string(i) + " A\ndistance d" + std::to_string(i) +
                " P" + std::to_string(i - 1) + " P" + std::to_string(i) + at.length(2);
      if (!c.first) text += extra;
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      for (int i = 1; i < n; ++i) {
        const std::string p = "P" + std::to_string(i);
        const auto& q = x.values(p.c_str());
        // Made first, X and Y place the far ends of their loops instead.
        const double past = c.first ? (i >= c.xa + 3 ? c.x - 6 : 0) + (i >= c.ya + 3 ? c.y - 6 : 0) : 0;
        const auto along = at.place(2 * i + past, 0);
        EXPECT_NEAR(q[0], along[0], 1e-7 * at.scale) << p;
        EXPECT_NEAR(q[1], along[1], 1e-7 * at.scale) << p;
        EXPECT_EQ(x.status(p.c_str()), ksl::G_WELL_DEFINED) << p;
      }
      int not_consistent = 0;
      for (const auto& d : x.s.dimensions) {
        const bool given_up = d.name == c.given_up1 || (c.given_up2 && d.name == c.given_up2);
        if (x.dimension(d.name.c_str()) == ksl::D_NOT_CONSISTENT) ++not_consistent;
        if (given_up) {
          EXPECT_EQ(x.dimension(d.name.c_str()), ksl::D_NOT_CONSISTENT) << d.name;
        }
      }
      EXPECT_EQ(not_consistent, c.given_up2 ? 2 : 1);
    }
}

// One place tied by coincidences and concentrics to fixed A (0, 0) and B
// (5, 0): a point C, the centre of a circle K, or a chain through a second
// circle J or through C.  The relation made last on the chain between A
// and B is given up alone (none is reported solved that the geometry
// misses), and the rest places everything at the fixed place it still
// reaches: a point well defined, a circle with its radius free.  Two such
// conflicts in one drawing give up one relation each.
TEST(StatusSketch, OnePlaceTiedToTwoFixedPlacesGivesUpTheRelationMadeLast) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  struct placed {
    const char* name;
    double u, v;  // where its place ends up, in the figure's coordinates
    ksl::g_status status;
  };
  const ksl::g_status kWell = ksl::G_WELL_DEFINED, kUnder = ksl::G_UNDER_DEFINED;
  const struct {
    const char* made;  // the relations, in the order made
    std::vector<const char*> given_up;
    std::vector<placed> places;
  } cases[] = {
      {"concentric kA K A\nconcentric kB K B\n", {"kB"}, {{"K", 0, 0, kUnder}}},
      {"concentric kB K B\nconcentric kA K A\n", {"kA"}, {{"K", 5, 0, kUnder}}},
      {"coincident cA C A\ncoincident cB C B\n", {"cB"}, {{"C", 0, 0, kWell}}},
      {"coincident cB C B\ncoincident cA C A\n", {"cA"}, {{"C", 5, 0, kWell}}},
      {"concentric kC K C\ncoincident cA C A\nconcentric kB K B\n", {"kB"},
       {{"C", 0, 0, kWell}, {"K", 0, 0, kUnder}}},
      {"concentric kB K B\nconcentric kC K C\ncoincident cA C A\n", {"cA"},
       {{"C", 5, 0, kWell}, {"K", 5, 0, kUnder}}},
      {"concentric kA K A\nconcentric kJ K J\nconcentric kB J B\n", {"kB"},
       {{"K", 0, 0, kUnder}, {"J", 0, 0, kUnder}}},
      {"concentric kA K A\nconcentric kB J B\nconcentric kJ K J\n", {"kJ"},
       {{"K", 0, 0, kUnder}, {"J", 5, 0, kUnder}}},
      {"concentric kB K B\nconcentric kA K A\ncoincident cA C A\ncoincident cB C B\n", {"kA", "cB"},
       {{"K", 5, 0, kUnder}, {"C", 0, 0, kWell}}},
      // On the fixed lines F (y = 2) and V (x = 3), C is at their crossing
      // (3, 2), a fixed place: giving up either line alone leaves A off the
      // other, so the tie to A gives way wherever it was made.
      {"coincident oF C F\ncoincident oV C V\ncoincident cA C A\n", {"cA"}, {{"C", 3, 2, kWell}}},
      {"coincident cA C A\ncoincident oF C F\ncoincident oV C V\n", {"cA"}, {{"C", 3, 2, kWell}}},
      {"coincident oF C F\ncoincident cA C A\ncoincident oV C V\n", {"cA"}, {{"C", 3, 2, kWell}}},
      {"concentric kC K C\nconcentric kA K A\ncoincident oF C F\ncoincident oV C V\n", {"kA"},
       {{"C", 3, 2, kWell}, {"K", 3, 2, kUnder}}},
      // A lies on G (x = 0): tied to A, C may stay on G, and the line made
      // last ends the conflict alone.
      {"coincident cA C A\ncoincident oG C G\ncoincident oF C F\n", {"oF"}, {{"C", 0, 0, kWell}}},
      {"coincident oG C G\ncoincident oF C F\ncoincident cA C A\n", {"cA"}, {{"C", 0, 2, kWell}}},
      // W (y = -2) is parallel to F: C cannot lie on both; nor on a third
      // line off the crossing.
      {"coincident oF C F\ncoincident oW C W\ncoincident oV C V\n", {"oW"}, {{"C", 3, 2, kWell}}},
      {"coincident oF C F\ncoincident oV C V\ncoincident oG C G\n", {"oG"}, {{"C", 3, 2, kWell}}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const std::string text = "point A" + at.point(0, 0) + "\npoint B" + at.point(5, 0) + "\nline F" +
                               at.point(0, 2) + at.direction(1, 0) + "\nline V" + at.point(3, 0) +
                               at.direction(0, 1) + "\nline G" + at.point(0, 0) + at.direction(0, 1) + "\nline W" +
                               at.point(0, -2) + at.direction(1, 0) + "\nfix A B F V G W\ncircle K" +
                               at.point(1, 1) + at.length(4) + "circle J" + at.point(2, 2) + at.length(3) +
                               "point C" + at.point(1, -1) + "\n" + c.made;
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      for (const placed& p : c.places) {
        const auto& v = x.values(p.name);
        const auto want = at.place(p.u, p.v);
        EXPECT_NEAR(v[0], want[0], 1e-9 * (at.scale + std::fabs(want[0]))) << p.name;
        EXPECT_NEAR(v[1], want[1], 1e-9 * (at.scale + std::fabs(want[1]))) << p.name;
        EXPECT_EQ(x.status(p.name), p.status) << p.name;
      }
      for (const auto& d : x.s.dimensions) {
        const bool given_up = std::ranges::find_if(c.given_up, [&](const char* g) { return d.name == g; }) !=
                              c.given_up.end();
        EXPECT_EQ(x.dimension(d.name.c_str()), given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED) << d.name;
      }
    }
}

// A circle c whose centre lies on a fixed axis through a fixed point O,
// touching a circle of radius 30 about O from outside and one of radius 70
// about O from inside, one of the two fixed and the other held only by a
// concentric with O and a radius, drawn a little off O with radius 69 or
// 29: the held circle goes to O, and c gets radius 20 at 50 from O on the
// side it was drawn (30 + 20 = 70 - 20).  A radius asked of c that
// contradicts, made last, is given up alone.  The drawing sets how the
// circle is placed, across the line between the two drawn centres; the
// held circle then lies on the fixed one's centre, that line is gone, and
// the placement failed: every dimension not consistent.
TEST(StatusSketch, ACircleBetweenConcentricCirclesOneOnlyHeldThereGoesMidwayAcrossTheRing) {
  const placing placings[] = {{1, 0, 0, 0}, {1, std::numbers::pi / 2, 100, 50}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    bool inner_held;  // the inner circle is the held one, else the outer
    double side;      // +1: c drawn at (48, 2), -1: at (-48, 2)
    double asked;     // a radius asked of c, 0 for none
  } cases[] = {{false, 1, 0}, {true, 1, 0}, {false, -1, 0}, {true, -1, 0}, {false, 1, 25}, {true, -1, 25}};
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const char* held = c.inner_held ? "F" : "G";
      const char* fixed = c.inner_held ? "G" : "F";
      const double held_radius = c.inner_held ? 30 : 70;
      const double fixed_radius = c.inner_held ? 70 : 30;
      std::string text = "point O" + at.point(0, 0) + "\nline ax" + at.point(0, 0) + at.direction(1, 0) +
                         "\ncircle " + fixed + at.point(0, 0) + at.length(fixed_radius) + "circle " +
                         held + at.point(1, 1) + at.length(held_radius - 1) + "fix O ax " + fixed +
                         "\npoint C" + at.point(48 * c.side, 2) + "\ncircle c" + at.point(48 * c.side, 2) +
                         at.length(18) + "concentric kh " + held + " O\nradius rh " + held +
                         at.length(held_radius) +
                         "coincident onax C ax\nconcentric k c C\ntangent tf c F\ntangent tg c G\n";
      if (c.asked) text += "radius rr c" + at.length(c.asked);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      const double tol = 1e-7 * std::max(1.0, at.scale);
      const auto o = at.place(0, 0), centre = at.place(50 * c.side, 0);
      const auto& h = x.values(held);
      EXPECT_NEAR(h[0], o[0], tol);
      EXPECT_NEAR(h[1], o[1], tol);
      EXPECT_NEAR(h[2], held_radius * at.scale, tol);
      for (const char* g : {"c", "C"}) {
        EXPECT_NEAR(x.values(g)[0], centre[0], tol) << g;
        EXPECT_NEAR(x.values(g)[1], centre[1], tol) << g;
      }
      EXPECT_NEAR(x.values("c")[2], 20 * at.scale, tol);
      for (const char* g : {held, "C", "c"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      for (const char* d : {"kh", "rh", "onax", "k", "tf", "tg"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      if (c.asked) { EXPECT_EQ(x.dimension("rr"), ksl::D_NOT_CONSISTENT); }
    }
}

// A circle whose centre lies on a fixed axis through the centre of two
// fixed concentric circles, touching the inner one from outside and the
// outer one from inside: the ring gives it its radius, half the ring's
// width, and its centre, midway across the ring.  A radius asked of it
// besides, made last (or changed), is given up alone and the rest is
// placed: radii 10 and 30 give radius 10 at 20 from the centre, level,
// turned and moved, upright, on either side; two such circles with a
// radius each that contradicts give up both radii and nothing else; a
// radius on the outer circle, made free about the centre and made last,
// is given up in its turn; radii 8 and 32 give the 12 asked, which is
// then only said again.  The copy of a fixed circle carried in the group
// read its radius off itself, so the trials that look for a consistent
// redundancy met every row by leaving out that copy's tie and resizing
// the copy: the radius asked was kept, the circle touched neither fixed
// circle, and the concentric and the tangencies were not consistent.
TEST(StatusSketch, ARadiusThatContradictsARingBetweenConcentricCirclesIsGivenUpAlone) {
  // The fixed ring about (x, y) with radii inner and outer and its axis
  // turned by degrees, and a circle NAME drawn near the ring's middle on
  // the side along the axis (or against it) touching both.
  auto num = [](double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
  };
  auto ring = [&](double x, double y, double inner, double outer, double degrees) {
    const std::string at = num(x) + " " + num(y);
    return "circle In " + at + " " + num(inner) + "\ncircle Out " + at + " " + num(outer) +
           "\nline axis " + at + " " + num(std::cos(degrees * kDeg)) + " " +
           num(std::sin(degrees * kDeg)) + "\nfix In Out axis\n";
  };
  auto touching = [&](const std::string& name, const std::string& axis, double x, double y) {
    const std::string at = num(x) + " " + num(y);
    return "point C" + name + " " + at + "\ncircle " + name + " " + at + " 7\nconcentric " +
           name + "_at " + name + " C" + name + "\ncoincident C" + name + "_on C" + name + " " +
           axis + "\ntangent " + name + "_in " + name + " In\ntangent " + name + "_out " + name +
           " Out\n";
  };
  const double c30 = std::cos(30 * kDeg), s30 = std::sin(30 * kDeg);
  struct placed {
    const char* circle;
    double x, y, r;
  };
  const struct {
    std::string text;
    std::vector<std::pair<std::string, double>> changes;
    std::vector<placed> hand;
    std::vector<std::string> given_up;
    std::vector<std::string> said_again;
  } cases[] = {
      {ring(0, 0, 10, 30, 0) + touching("K", "axis", 19, 1) + "radius rK K 12\n", {},
       {{"K", 20, 0, 10}}, {"rK"}, {}},
      {ring(0, 0, 10, 30, 0) + touching("K", "axis", 19, 1) + "radius rK K 10\n", {{"rK", 12}},
       {{"K", 20, 0, 10}}, {"rK"}, {}},
      {ring(100, 50, 10, 30, 30) + touching("K", "axis", 100 + 19 * c30, 50 + 21 * s30) +
           "radius rK K 12\n",
       {}, {{"K", 100 + 20 * c30, 50 + 20 * s30, 10}}, {"rK"}, {}},
      {ring(0, 0, 10, 30, 90) + touching("K", "axis", 1, -19) + "radius rK K 8\n", {},
       {{"K", 0, -20, 10}}, {"rK"}, {}},
      {ring(0, 0, 10, 30, 0) + "line upright 0 0 0 1\nfix upright\n" +
           touching("K", "axis", 19, 1) + touching("L", "upright", 1, 19) +
           "radius rK K 12\nradius rL L 7\n",
       {}, {{"K", 20, 0, 10}, {"L", 0, 20, 10}}, {"rK", "rL"}, {}},
      {"circle In 0 0 10\nline axis 0 0 1 0\nfix In axis\ncircle Out 0.5 0.3 28\n"
       "concentric Out_at Out In\n" + touching("K", "axis", 19, 1) +
           "radius rK K 10\nradius rOut Out 36\n",
       {}, {{"K", 20, 0, 10}, {"Out", 0, 0, 30}}, {"rOut"}, {}},
      {ring(0, 0, 8, 32, 0) + touching("K", "axis", 19, 1) + "radius rK K 12\n", {},
       {{"K", 20, 0, 12}}, {}, {"rK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
    solved_sketch x;
    solve_status_text(c.text, &x, c.changes);
    for (const placed& p : c.hand) {
      SCOPED_TRACE(p.circle);
      const auto& v = x.values(p.circle);
      EXPECT_NEAR(v[0], p.x, 1e-9);
      EXPECT_NEAR(v[1], p.y, 1e-9);
      EXPECT_NEAR(v[2], p.r, 1e-9);
      EXPECT_EQ(x.status(p.circle), ksl::G_WELL_DEFINED);
      const std::string centre = std::string("C") + p.circle;
      if (x.s.find_geometry(centre.c_str()) < 0) continue;
      EXPECT_NEAR(x.values(centre.c_str())[0], p.x, 1e-9);
      EXPECT_NEAR(x.values(centre.c_str())[1], p.y, 1e-9);
      EXPECT_EQ(x.status(centre.c_str()), ksl::G_WELL_DEFINED);
    }
    auto among = [](const std::vector<std::string>& names, const std::string& n) {
      return std::find(names.begin(), names.end(), n) != names.end();
    };
    for (const dimension& d : x.s.dimensions)
      EXPECT_EQ(x.dimension(d.name.c_str()), among(c.given_up, d.name)    ? ksl::D_NOT_CONSISTENT
                                              : among(c.said_again, d.name) ? ksl::D_OVER_DEFINED
                                                                            : ksl::D_SOLVED)
          << d.name;
  }
}

// A triangle of free corners with sides 4, 5 and 3, each corner held by
// one distance to one of three fixed points: 5 from F1 (0, 0), 5 from F2
// (10, 0) and the square root of 5 from F3 (5, 8).  Six distances for six
// unknowns, solved by one numeric group, place A (3, 4), B (7, 4) and
// C (3, 7), the right angle at A.  Drawn there or drawn off it, the
// triangle is well defined.  From the drawing off it, the generic
// configuration (the drawing moved by a small motion) ended its iteration
// in a local minimum of the residuals, short of any solution, and the
// corners left there were judged free: reported under-defined although
// the real configuration was solved.
TEST(StatusSketch, ATriangleHeldByDistancesToThreeFixedPointsIsWellDefinedFromAnyStart) {
  const std::string fixed = "point F1 0 0\npoint F2 10 0\npoint F3 5 8\nfix F1 F2 F3\n";
  const std::string held =
      "distance ab A B 4\ndistance bc B C 5\ndistance ca C A 3\n"
      "distance dA A F1 5\ndistance dB B F2 5\ndistance dC C F3 2.2360679774997898\n";
  const std::string starts[] = {
      "point A 3 4\npoint B 7 4\npoint C 3 7\n",
      "point A 2.23 4.66\npoint B 6.75 3.07\npoint C 3.23 6.19\n",
  };
  const struct {
    const char* corner;
    double x, y;
  } hand[] = {{"A", 3, 4}, {"B", 7, 4}, {"C", 3, 7}};
  for (const std::string& start : starts) {
    SCOPED_TRACE(start);
    solved_sketch x;
    solve_status_text(fixed + start + held, &x);
    for (const auto& h : hand) {
      EXPECT_NEAR(x.values(h.corner)[0], h.x, 1e-9) << h.corner;
      EXPECT_NEAR(x.values(h.corner)[1], h.y, 1e-9) << h.corner;
      EXPECT_EQ(x.status(h.corner), ksl::G_WELL_DEFINED) << h.corner;
    }
    for (const dimension& d : x.s.dimensions)
      EXPECT_EQ(x.dimension(d.name.c_str()), ksl::D_SOLVED) << d.name;
  }
}

// Figures that their dimensions do not hold still: an equilateral
// triangle of side 10 whose corners are tied by one distance each to the
// one fixed point F (0, 0) (the square roots of 13, 53 and 83 - 20 sqrt 3
// to ten places, met at A (-3, -2), B (7, -2), C (2, 5 sqrt 3 - 2)) still
// turns about F, and one of its six distances says again what the rest
// say; a free rectangle 4 by 3 with both diagonals 5 (the second drawn
// 3e-11 long, then asked 1e-11 long) moves and turns as a whole.  Drawn off the
// solution, each is solved with every corner under-defined and one
// dimension over-defined.  The numeric group, moved off its solution to
// see which motions its constraints take back, found no solution from
// there (its Jacobian is singular), and that was read as its first
// solution: every corner reported well defined.
TEST(StatusSketch, AFigureThatCanStillTurnIsUnderDefinedFromAnyStart) {
  const std::string triangle =
      "point F 0 0\nfix F\ndistance AB A B 10\ndistance BC B C 10\ndistance CA C A 10\n"
      "distance FA F A 3.6055512755\ndistance FB F B 7.2801098893\n"
      "distance FC F C 6.9540623990\n";
  const std::string rectangle =
      "point A 0.1 0.2\npoint B 4.2 -0.1\npoint C 3.9 3.1\npoint D -0.2 2.9\n"
      "distance AB A B 4\ndistance BC B C 3\ndistance CD C D 4\ndistance DA D A 3\n"
      "distance AC A C 5\ndistance BD B D 5.00000000003\n";
  const struct {
    std::string text;
    std::vector<std::pair<std::string, double>> changes;
    std::vector<const char*> corners;
  } cases[] = {
      {"point A -2.5 -2.2\npoint B 7.3 -1.5\npoint C 2.2 6.3\n" + triangle, {}, {"A", "B", "C"}},
      {"point A -3.4 -1.6\npoint B 6.6 -2.5\npoint C 1.7 7\n" + triangle, {}, {"A", "B", "C"}},
      {rectangle, {{"BD", 5.00000000001}}, {"A", "B", "C", "D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
    solved_sketch x;
    solve_status_text(c.text, &x, c.changes);
    for (const char* g : c.corners) EXPECT_EQ(x.status(g), ksl::G_UNDER_DEFINED) << g;
    int over = 0;
    for (const dimension& d : x.s.dimensions) {
      const ksl::d_status told = x.dimension(d.name.c_str());
      over += told == ksl::D_OVER_DEFINED;
      EXPECT_TRUE(told == ksl::D_SOLVED || told == ksl::D_OVER_DEFINED) << d.name;
      const auto& p = x.r.after.at(static_cast<size_t>(d.g1)).values;
      const auto& q = x.r.after.at(static_cast<size_t>(d.g2)).values;
      EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1]), d.value, 1e-9) << d.name;
    }
    EXPECT_EQ(over, 1);
  }
}

// A free rectangle 4 by 3 with both diagonals, the second asked a little
// off 5: off by no more than the solver's tolerance (1e-8) it says again
// what the rest say and alone is over-defined; off by more it alone is
// given up.  Either way the other five dimensions are met and the corners
// are under-defined.  Off by 3e-11 to 1e-8, every dimension was reported
// not consistent: the iteration that checks the redundancy stopped where
// its line search could lower the residuals no further, short of the
// tight tolerance it aims at though within the solver's, and was taken to
// have found nothing.
TEST(StatusSketch, ADimensionWithinTheToleranceOfConsistentIsOverDefined) {
  const std::string rectangle =
      "point A 0.1 0.2\npoint B 4.2 -0.1\npoint C 3.9 3.1\npoint D -0.2 2.9\n"
      "distance AB A B 4\ndistance BC B C 3\ndistance CD C D 4\ndistance DA D A 3\n"
      "distance AC A C 5\ndistance BD B D ";
  const struct {
    const char* diagonal;
    ksl::d_status told;
  } cases[] = {
      {"5.00000000003", ksl::D_OVER_DEFINED}, {"5.000000001", ksl::D_OVER_DEFINED},
      {"4.999999997", ksl::D_OVER_DEFINED},   {"5.0000001", ksl::D_NOT_CONSISTENT},
      {"5.5", ksl::D_NOT_CONSISTENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diagonal);
    solved_sketch x;
    solve_status_text(rectangle + c.diagonal + "\n", &x);
    for (const char* g : {"A", "B", "C", "D"}) EXPECT_EQ(x.status(g), ksl::G_UNDER_DEFINED) << g;
    for (const dimension& d : x.s.dimensions) {
      const bool last = d.name == "BD";
      EXPECT_EQ(x.dimension(d.name.c_str()), last ? c.told : ksl::D_SOLVED) << d.name;
      if (last) continue;
      const auto& p = x.r.after.at(static_cast<size_t>(d.g1)).values;
      const auto& q = x.r.after.at(static_cast<size_t>(d.g2)).values;
      EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1]), d.value, 1e-8) << d.name;
    }
  }
}

// A value that what the rest of its group determines says again: said
// alike, it alone is over-defined; said otherwise, it alone is given up,
// the one made last (or a changed one), and everything else is solved
// where the rest puts it.  A circle on a fixed centre touching a fixed
// line 8 away (radius 8), or a fixed circle of radius 30 from inside with
// its centre 10 from that circle's (radius 20); a centre on a fixed axis
// 30 from a fixed edge touching a fixed circle of radius 10 from outside
// (radius 20); a point 10 from a fixed origin, 6 above a fixed base and
// 8 from a fixed edge, (8, 6).  The consistent radius was reported not
// consistent with its circle left as drawn (the group was left to the
// analysis with the radius marked over-defined and then measured on the
// circle as drawn), and the contradicting ones left every dimension of
// the group over-defined: a radius of the circle itself was never given
// up.
TEST(StatusSketch, AValueSaidAgainByTheRestOfItsGroupIsTheOneLeftOut) {
  const std::string line =
      "line bottom 0 0 1 0\npoint P 0 8\nfix bottom P\ncircle K 0 8 7\n"
      "concentric K_at K P\ntangent K_bot K bottom\n";
  const std::string inside =
      "circle O 0 0 30\npoint P 10 0\nfix O P\ncircle K 11 1 18\nconcentric K_at K P\n"
      "tangent KO K O\n";
  const std::string outside =
      "circle O 0 0 10\nline axis 0 0 1 0\nline edge 0 0 0 1\nfix O axis edge\n"
      "point C 32 1\ncircle K 32 1 18\nconcentric K_at K C\ncoincident C_on_axis C axis\n"
      "distance C_from_edge C edge 30\ntangent KO K O\n";
  const std::string three =
      "point O 0 0\nline base 0 0 1 0\nline edge 0 0 0 1\nfix O base edge\npoint K 7 5\n"
      "distance dOP O K 10\ndistance dPb K base 6\ndistance dPe K edge 8\n";
  const struct {
    std::string text;
    std::vector<std::pair<std::string, double>> changes;
    std::vector<double> k;
    const char* left_out;
    ksl::d_status told;
  } cases[] = {
      {line + "radius rK K 9\n", {}, {0, 8, 8}, "rK", ksl::D_NOT_CONSISTENT},
      {line + "radius rK K 8\n", {}, {0, 8, 8}, "rK", ksl::D_OVER_DEFINED},
      {line + "radius rK K 8\n", {{"rK", 9.0}}, {0, 8, 8}, "rK", ksl::D_NOT_CONSISTENT},
      {inside + "radius rK K 15\n", {}, {10, 0, 20}, "rK", ksl::D_NOT_CONSISTENT},
      {inside + "radius rK K 20\n", {{"rK", 15.0}}, {10, 0, 20}, "rK", ksl::D_NOT_CONSISTENT},
      {outside + "radius rK K 25\n", {}, {30, 0, 20}, "rK", ksl::D_NOT_CONSISTENT},
      {three, {}, {8, 6}, "dPe", ksl::D_OVER_DEFINED},
      {three, {{"dPe", 5.0}}, {8, 6}, "dPe", ksl::D_NOT_CONSISTENT},
      {three, {{"dOP", 12.0}}, {std::sqrt(108.0), 6}, "dPe", ksl::D_NOT_CONSISTENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed " + c.changes[0].first));
    solved_sketch x;
    solve_status_text(c.text, &x, c.changes);
    const auto& k = x.values("K");
    for (size_t i = 0; i < c.k.size(); ++i) EXPECT_NEAR(k[i], c.k[i], 1e-9) << i;
    EXPECT_EQ(x.status("K"), ksl::G_WELL_DEFINED);
    for (const dimension& d : x.s.dimensions)
      EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.left_out ? c.told : ksl::D_SOLVED)
          << d.name;
  }
}

// Radii 6 and 10 asked of two circles made equal contradict: the three
// stay over-defined and the circles as drawn.  A change that makes them
// agree (r2 to 6, or r1 to 10) solves the group as the drawing given with
// that value does: both radii the value, the equality, made after both,
// their repeat (over-defined), r1 and r2 solved; a circle on a fixed
// centre 30 from c2's, touching it from outside, follows (radius 24 or 20).  The re-evaluation
// kept the analysis in which the group had found no solution and read none
// of its values again, so it stayed as before the change.  The other way
// (agreeing radii changed to contradict) the group is over-defined as drawn.
TEST(StatusSketch, AChangeThatSettlesAContradictionSolvesAsTheDrawingWithTheNewValue) {
  const std::string pair =
      "circle c1 0 40 5\ncircle c2 30 0 9\nradius r1 c1 6\nradius r2 c2 R2\n"
      "equal_radius e c1 c2\n";
  const std::string chain =
      "point Q 30 0\npoint R 60 0\nfix Q R\ncircle c1 0 40 5\nradius r1 c1 6\n"
      "circle c2 30 0 9\nconcentric c2_at c2 Q\nradius r2 c2 R2\nequal_radius e c1 c2\n"
      "circle c4 60 0 21\nconcentric c4_at c4 R\ntangent t24 c4 c2\n";
  auto with = [](std::string text, const char* r2) { return text.replace(text.find("R2"), 2, r2); };
  const struct {
    std::string text;
    std::vector<std::pair<std::string, double>> changes;
    double radius;  // of c1 and c2; 0: contradicting, the circles as drawn
    double c4;      // radius of c4 in the chain
  } cases[] = {
      {with(pair, "10"), {}, 0, 0},
      {with(pair, "10"), {{"r2", 6.0}}, 6, 0},
      {with(pair, "10"), {{"r1", 10.0}}, 10, 0},
      {with(pair, "6"), {}, 6, 0},
      {with(pair, "6"), {{"r2", 10.0}}, 0, 0},
      {with(chain, "10"), {}, 0, 21},
      {with(chain, "10"), {{"r2", 6.0}}, 6, 24},
      {with(chain, "10"), {{"r1", 10.0}}, 10, 20},
      {with(chain, "6.001"), {{"r2", 6.0}}, 6, 24},
      {with(chain, "6"), {{"r2", 10.0}}, 0, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed " + c.changes[0].first));
    solved_sketch x;
    solve_status_text(c.text, &x, c.changes);
    const bool chained = x.s.find_geometry("c4") >= 0;
    const bool agree = c.radius > 0;
    EXPECT_NEAR(x.values("c1")[2], agree ? c.radius : 5.0, 1e-9);
    EXPECT_NEAR(x.values("c2")[2], agree ? c.radius : 9.0, 1e-9);
    EXPECT_EQ(x.status("c2"), !agree ? ksl::G_OVER_DEFINED
                              : chained ? ksl::G_WELL_DEFINED
                                        : ksl::G_UNDER_DEFINED);
    EXPECT_EQ(x.dimension("e"), ksl::D_OVER_DEFINED);
    for (const char* d : {"r1", "r2"})
      EXPECT_EQ(x.dimension(d), agree ? ksl::D_SOLVED : ksl::D_OVER_DEFINED) << d;
    if (!chained) continue;
    EXPECT_NEAR(x.values("c4")[2], c.c4, 1e-9);
    EXPECT_EQ(x.status("c4"), agree ? ksl::G_WELL_DEFINED : ksl::G_OVER_DEFINED);
    EXPECT_EQ(x.dimension("t24"), agree ? ksl::D_SOLVED : ksl::D_OVER_DEFINED);
  }
}

// A change comes out as the drawing written with the new value.  An
// equal-radius chain c0..c3 on centres Q0..Q3 (Q1..Q3 fixed), c0 touching
// a fixed circle F of radius 50 about the origin, radii v0 on c1 and v1 on
// c2; c4 about a fixed centre 60 above c3's touches c3, a line L kept
// parallel to the fixed base touches c2 (centre 100 up).  With Q0 free on
// the base the tangency gives no radius: v0 and v1 agreeing at 6 place c0
// at 56 on the base, c4 radius 54 and L at 106, v1 over-defined; v1 at 6.5
// contradicts with nothing to tell which, and all stays over-defined where
// drawn (c0 at 70 radius 18).  With Q0 fixed the tangency gives 20 and the
// values are values against it.  The change 6 to 6.5 made the analysis
// afresh from the lists in the order the last evaluation placed the
// geometry, which gave the tangency up where the drawing keeps it.
TEST(StatusSketch, AChangeOnAnEqualRadiusChainComesOutAsTheDrawingWithTheNewValue) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    bool q0_fixed;
    double v1, changed;
    double radius;  // of the chain after the change, 0: contradicting, as drawn
  } cases[] = {
      {false, 6, 6.5, 0}, {false, 6.5, 6, 6}, {false, 6.5, 7, 0}, {true, 20, 25, 20}, {true, 25, 20, 20},
  };
  auto drawing = [](const placing& at, bool q0_fixed, double v0, double v1) {
    return "point O" + at.point(0, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
           "\ncircle F" + at.point(0, 0) + at.length(50) + "point Q0" + at.point(70, 0) +
           "\npoint Q1" + at.point(70, 70) + "\npoint Q2" + at.point(0, 100) + "\npoint Q3" +
           at.point(-70, 70) + "\npoint Q4" + at.point(-70, 130) + "\nfix O base F Q1 Q2 Q3 Q4" +
           (q0_fixed ? " Q0" : "") + "\ncircle c0" + at.point(70, 0) + at.length(18) + "circle c1" +
           at.point(70, 70) + at.length(19) + "circle c2" + at.point(0, 100) + at.length(21) +
           "circle c3" + at.point(-70, 70) + at.length(22) + "circle c4" + at.point(-70, 130) +
           at.length(37) + "line L" + at.point(0, 118) + at.direction(1, 0) +
           "\nconcentric k0 c0 Q0\nconcentric k1 c1 Q1\nconcentric k2 c2 Q2\nconcentric k3 c3 Q3\n"
           "concentric k4 c4 Q4\ntangent t34 c4 c3\nparallel pL L base\ntangent tL L c2\n"
           "equal_radius e01 c0 c1\nequal_radius e12 c1 c2\nequal_radius e23 c2 c3\n"
           "coincident onb Q0 base\ntangent t c0 F\nradius v0 c1" + at.length(v0) + "radius v1 c2" + at.length(v1);
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const double v0 = c.q0_fixed ? 20 : 6;
      const std::string text = drawing(at, c.q0_fixed, v0, c.v1);
      SCOPED_TRACE(text + " changed to " + number(c.changed));
      solved_sketch changed, written;
      solve_status_text(text, &changed, {{"v1", at.scale * c.changed}});
      solve_status_text(drawing(at, c.q0_fixed, v0, c.changed), &written);
      const double tol = 1e-9 * at.scale;
      for (const geometry& g : changed.s.geometries) {
        EXPECT_EQ(changed.status(g.name.c_str()), written.status(g.name.c_str())) << g.name;
        const auto& a = changed.values(g.name.c_str());
        const auto& b = written.values(g.name.c_str());
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << g.name;
      }
      for (const dimension& d : changed.s.dimensions)
        EXPECT_EQ(changed.dimension(d.name.c_str()), written.dimension(d.name.c_str())) << d.name;
      const double r = c.radius ? c.radius : 18;
      const auto c0 = at.place(c.q0_fixed ? 70 : c.radius ? 50 + c.radius : 70, 0);
      EXPECT_NEAR(changed.values("c0")[0], c0[0], tol);
      EXPECT_NEAR(changed.values("c0")[1], c0[1], tol);
      EXPECT_NEAR(changed.values("c0")[2], at.scale * r, tol);
      EXPECT_NEAR(changed.values("c4")[2], at.scale * (c.radius ? 60 - c.radius : 37), tol);
      EXPECT_EQ(changed.status("c0"), c.radius ? ksl::G_WELL_DEFINED : ksl::G_OVER_DEFINED);
      EXPECT_EQ(changed.dimension("t"), c.radius ? ksl::D_SOLVED : ksl::D_OVER_DEFINED);
      EXPECT_EQ(changed.dimension("v1"), !c.radius                 ? ksl::D_OVER_DEFINED
                                         : c.changed == c.radius ? ksl::D_OVER_DEFINED
                                                                 : ksl::D_NOT_CONSISTENT);
    }
}

// Geometry hanging off a group whose value is said twice is placed from
// what the group gives it, as in the drawing without the repeat.  c2, on
// a fixed centre 30 from c1's (radius 10), touches c1 and so has radius
// 20; the radius r2 asked of it agrees (over-defined) or asks 25 (not
// consistent), in the file or by a change.  X, on c2 and on the fixed
// axis, lies at (50, 0), and a free line through X kept parallel to a
// fixed upright is the upright through it.  In a chain, c2 on a fixed
// centre takes the radius 6 (or 10) that r1 and r2 both give it, the
// equality made after them their repeat (over-defined), c4 on a fixed
// centre 30 away touches it (24 or 20) and c6, 40
// above c4's centre, touches c4 (16 or 20): all three well defined.  The
// same turned and moved, and a hundred times the size.  Before, the
// geometry placed from the leaf that hung first became the hinge of a
// block of its own: X was placed from a copy of c2 that still had its
// drawn radius 17 (X at (47, 0), its coincidence not consistent), and c4
// and c6 were reported under-defined.
TEST(StatusSketch, GeometryHangingOffAGroupWithAValueSaidTwiceIsPlacedAsWithoutTheRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {1, std::numbers::pi / 2, 100, 50}, {100, 0.6, -5e3, 7e3}};
  struct expected {
    const char* name;
    double u, v, r;  // r 0: a point
    ksl::g_status status;
  };
  struct drawing {
    bool on_circle;  // the point and line on c2, else the chain
    double r2;
    std::vector<std::pair<std::string, double>> changes;  // unscaled values
    ksl::d_status r2_told;  // of r2, or in the chain of the equality made last
    std::vector<expected> want;
  };
  const std::vector<expected> on_circle = {{"c1", 0, 0, 10, ksl::G_WELL_DEFINED},
                                           {"c2", 30, 0, 20, ksl::G_WELL_DEFINED},
                                           {"X", 50, 0, 0, ksl::G_WELL_DEFINED}};
  auto chain = [](double v) {
    return std::vector<expected>{{"c2", 30, 0, v, ksl::G_WELL_DEFINED},
                                 {"c4", 60, 0, 30 - v, ksl::G_WELL_DEFINED},
                                 {"c6", 60, 40, 10 + v, ksl::G_WELL_DEFINED}};
  };
  const drawing drawings[] = {
      {true, 20, {}, ksl::D_OVER_DEFINED, on_circle},
      {true, 25, {}, ksl::D_NOT_CONSISTENT, on_circle},
      {true, 25, {{"r2", 20}}, ksl::D_OVER_DEFINED, on_circle},
      {true, 20, {{"r2", 25}}, ksl::D_NOT_CONSISTENT, on_circle},
      {false, 6, {}, ksl::D_OVER_DEFINED, chain(6)},
      {false, 10, {{"r2", 6}}, ksl::D_OVER_DEFINED, chain(6)},
      {false, 10, {{"r1", 10}}, ksl::D_OVER_DEFINED, chain(10)},
  };
  for (const placing& at : placings) {
    const double c = std::cos(at.turn), s = std::sin(at.turn), k = at.scale;
    for (const drawing& d : drawings) {
      std::string text;
      if (d.on_circle) {
        text = "point P" + at.point(0, 0) + "\npoint Q" + at.point(30, 0) + "\nline axis" + at.point(0, 0) +
               at.direction(1, 0) + "\nline up" + at.point(0, 0) + at.direction(0, 1) +
               "\nfix P Q axis up\ncircle c1" + at.point(0, 0) + at.length(12) + "circle c2" +
               at.point(30, 0) + at.length(17) +
               "concentric c1_at c1 P\nconcentric c2_at c2 Q\nradius r1 c1" + at.length(10) +
               "tangent t c1 c2\nradius r2 c2" + at.length(d.r2) + "point X" + at.point(48, 1) +
               "\ncoincident X_on X c2\ncoincident X_ax X axis\nline XYL" + at.point(47, 1) +
               at.direction(0.1, 1) + "\ncoincident X_L X XYL\nparallel XYL_par XYL up\n";
      } else {
        text = "point Q" + at.point(30, 0) + "\npoint R" + at.point(60, 0) + "\npoint S" + at.point(60, 40) +
               "\nfix Q R S\ncircle c1" + at.point(0, 40) + at.length(5) + "radius r1 c1" + at.length(6) +
               "circle c2" + at.point(30, 0) + at.length(9) + "concentric c2_at c2 Q\nradius r2 c2" +
               at.length(d.r2) + "equal_radius e c1 c2\ncircle c4" + at.point(60, 0) + at.length(21) +
               "concentric c4_at c4 R\ntangent t24 c4 c2\ncircle c6" + at.point(60, 40) + at.length(19) +
               "concentric c6_at c6 S\ntangent t46 c6 c4\n";
      }
      std::vector<std::pair<std::string, double>> changes;
      for (const auto& [name, value] : d.changes) changes.emplace_back(name, k * value);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed " + changes[0].first));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const double tolerance = 1e-9 * k;
      for (const expected& e : d.want) {
        SCOPED_TRACE(e.name);
        const auto& got = x.values(e.name);
        const auto p = at.place(e.u, e.v);
        EXPECT_NEAR(got[0], p[0], tolerance);
        EXPECT_NEAR(got[1], p[1], tolerance);
        if (e.r > 0) {
          EXPECT_NEAR(got[2], k * e.r, tolerance);
        }
        EXPECT_EQ(x.status(e.name), e.status);
      }
      if (d.on_circle) {
        // The line passes through X and runs upright.
        const auto& l = x.values("XYL");
        const auto p = at.place(50, 0);
        const double n = std::hypot(l[2], l[3]);
        EXPECT_NEAR(((p[0] - l[0]) * l[3] - (p[1] - l[1]) * l[2]) / n, 0.0, tolerance);
        EXPECT_NEAR((l[2] * c + l[3] * s) / n, 0.0, 1e-9);
        EXPECT_EQ(x.status("XYL"), ksl::G_WELL_DEFINED);
      } else {
        EXPECT_EQ(x.status("c1"), ksl::G_UNDER_DEFINED);
        EXPECT_NEAR(x.values("c1")[2], x.values("c2")[2], tolerance);
      }
      // In the chain the equality, made last, is the one said again.
      const std::string told = d.on_circle ? "r2" : "e";
      for (const dimension& dim : x.s.dimensions)
        EXPECT_EQ(x.dimension(dim.name.c_str()), dim.name == told ? d.r2_told : ksl::D_SOLVED) << dim.name;
    }
  }
}

// The same with a line from the group's centre out to geometry placed from
// the circle, and with the circle's centre fixed in either order of the
// file.  O (centre (30, 40), radius 10), the axis y = 0 and the line
// y = -10 are fixed; B is on the axis 30 from the fixed A, or fixed at
// (30, 0) and declared before or after O.  cB, centred on B, touches O and
// so has radius 30 at (30, 0); the radius rB agrees (over-defined) or asks
// 33 (not consistent), in the file or by a change.  X, on cB and on
// y = -10, lies at (30 + sqrt(800), -10), and the line LB through B and X
// is well defined; X free on cB is under-defined and stays on it.  B's
// place said twice by a distance of 20 to the fixed upright x = 50 (or
// contradicted by 23) in place of the radius does the same.  The
// same turned and moved, and a hundred times the size.  Before, with the
// agreeing radius X and LB were placed from copies at cB's drawn radius
// (X at (55.75, -11), not consistent); and with the centre fixed, X hung
// from a copy moved onto the centre hid that cB was left to non-algebraic
// solving, so that nothing was solved, as the declaration order fell.
TEST(StatusSketch, ALineFromTheCentreToGeometryOnTheCircleLeavesTheRepeatAlone) {
  const placing placings[] = {{1, 0, 0, 0}, {1, std::numbers::pi / 2, 100, 50}, {100, 0.6, -5e3, 7e3}};
  enum centre_kind { on_axis, fixed_first, fixed_after_circle };
  struct drawing {
    centre_kind centre;
    bool radial;  // X on y = -10 with the line LB, else X free on cB
    double rb;
    std::vector<std::pair<std::string, double>> changes;  // unscaled values
    ksl::d_status rb_told;
    bool distance = false;  // dE, B's distance to the upright, said twice in place of rB
  };
  const drawing drawings[] = {
      {on_axis, true, 30, {}, ksl::D_OVER_DEFINED},
      {on_axis, true, 33, {}, ksl::D_NOT_CONSISTENT},
      {on_axis, true, 33, {{"rB", 30}}, ksl::D_OVER_DEFINED},
      {fixed_first, true, 33, {}, ksl::D_NOT_CONSISTENT},
      {fixed_first, true, 33, {{"rB", 30}}, ksl::D_OVER_DEFINED},
      {fixed_after_circle, true, 30, {}, ksl::D_OVER_DEFINED},
      {fixed_after_circle, false, 30, {}, ksl::D_OVER_DEFINED},
      {fixed_after_circle, false, 30, {{"rB", 33}}, ksl::D_NOT_CONSISTENT},
      {fixed_first, false, 33, {}, ksl::D_NOT_CONSISTENT},
      {on_axis, true, 20, {}, ksl::D_OVER_DEFINED, true},
      {on_axis, true, 23, {}, ksl::D_NOT_CONSISTENT, true},
      {on_axis, true, 23, {{"dE", 20}}, ksl::D_OVER_DEFINED, true},
      {on_axis, true, 20, {{"dE", 23}}, ksl::D_NOT_CONSISTENT, true},
      {on_axis, false, 20, {}, ksl::D_OVER_DEFINED, true},
  };
  for (const placing& at : placings) {
    const double k = at.scale;
    for (const drawing& d : drawings) {
      const std::string circle_o = "circle O" + at.point(30, 40) + at.length(10);
      std::string text = "point A" + at.point(0, 0) + "\nline axis" + at.point(0, 0) + at.direction(1, 0) +
                         "\nline low" + at.point(0, -10) + at.direction(1, 0) + "\n";
      if (d.centre == on_axis)
        text += circle_o + "fix A axis low O\npoint B" + at.point(28, 1) +
                "\ncoincident B_ax B axis\ndistance AB A B" + at.length(30);
      else if (d.centre == fixed_first)
        text = "point B" + at.point(30, 0) + "\n" + text + circle_o + "fix A axis low O B\n";
      else
        text += circle_o + "point B" + at.point(30, 0) + "\nfix A axis low O B\n";
      text += "circle cB" + at.point(28, 1) + at.length(28) +
              "concentric cB_at cB B\ntangent tB cB O\npoint X" + at.point(57, -9) +
              "\ncoincident X_on X cB\n";
      if (d.radial)
        text += "coincident X_low X low\nline LB" + at.point(28, 1) + at.direction(1, -0.4) +
                "\ncoincident B_LB B LB\ncoincident X_LB X LB\n";
      const char* said = d.distance ? "dE" : "rB";
      if (d.distance)
        text += "line edge" + at.point(50, 0) + at.direction(0, 1) + "\nfix edge\ndistance dE B edge" +
                at.length(d.rb);
      else
        text += "radius rB cB" + at.length(d.rb);
      std::vector<std::pair<std::string, double>> changes;
      for (const auto& [name, value] : d.changes) changes.emplace_back(name, k * value);
      SCOPED_TRACE(text + (changes.empty() ? "" : " changed " + changes[0].first));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const double tolerance = 1e-9 * k;
      const auto b = at.place(30, 0);
      EXPECT_NEAR(x.values("B")[0], b[0], tolerance);
      EXPECT_NEAR(x.values("B")[1], b[1], tolerance);
      const auto& cb = x.values("cB");
      EXPECT_NEAR(cb[0], b[0], tolerance);
      EXPECT_NEAR(cb[1], b[1], tolerance);
      EXPECT_NEAR(cb[2], 30 * k, tolerance);
      EXPECT_EQ(x.status("cB"), ksl::G_WELL_DEFINED);
      const auto& xp = x.values("X");
      if (d.radial) {
        const auto want = at.place(30 + std::sqrt(800.0), -10);
        EXPECT_NEAR(xp[0], want[0], tolerance);
        EXPECT_NEAR(xp[1], want[1], tolerance);
        EXPECT_EQ(x.status("X"), ksl::G_WELL_DEFINED);
        // The line passes through B and X.
        const auto& l = x.values("LB");
        const double n = std::hypot(l[2], l[3]);
        for (const auto& p : {b, want})
          EXPECT_NEAR(((p[0] - l[0]) * l[3] - (p[1] - l[1]) * l[2]) / n, 0.0, tolerance);
        EXPECT_EQ(x.status("LB"), ksl::G_WELL_DEFINED);
      } else {
        EXPECT_NEAR(std::hypot(xp[0] - b[0], xp[1] - b[1]), 30 * k, tolerance);
        EXPECT_EQ(x.status("X"), ksl::G_UNDER_DEFINED);
      }
      for (const dimension& dim : x.s.dimensions)
        EXPECT_EQ(x.dimension(dim.name.c_str()), dim.name == said ? d.rb_told : ksl::D_SOLVED)
            << dim.name;
    }
  }
}

// A point 10 from a fixed origin, 6 from a fixed base and 8 from a fixed
// edge lies at (8, 6); the distance to the edge, made last, is set off by
// eps, in the file or by a change.  Within the tolerance (1e-8) it alone
// is over-defined, beyond it alone is not consistent, and the point stays
// at (8, 6) either way; the same turned and moved, and at a hundred times
// and a hundredth of the size.  Off by 1.0e-8 to 1.2e-8 the distance to
// the origin, made first, was called over-defined and the point moved by
// eps: when the last made one missed, another row given up in its place
// missed by less (0.8 eps) and passed.
TEST(StatusSketch, TheDimensionMadeLastIsTheOneGivenUpAcrossTheTolerance) {
  const placing placings[] = {{1, 0, 0, 0},      {1, std::numbers::pi / 2, 100, 50},
                              {100, 2.0, -5e3, 7e3}, {0.01, -1.1, 250, 250}};
  // eps, and whether it is within the tolerance (-1: at its edge, either).
  const std::pair<double, int> offs[] = {{0, 1},         {9e-9, 1},     {-9e-9, 1},
                                         {1.0e-8, -1},   {1.1e-8, -1},  {-1.1e-8, -1},
                                         {1.2e-8, 0},    {-1.2e-8, 0},  {1.5e-8, 0},
                                         {1e-6, 0}};
  for (const placing& at : placings) {
    const double c = std::cos(at.turn), s = std::sin(at.turn), k = at.scale;
    const auto o = at.place(0, 0), p = at.place(7, 5), want = at.place(8, 6);
    const std::string figure =
        "point O " + number(o[0]) + " " + number(o[1]) + "\nline base " + number(o[0]) + " " +
        number(o[1]) + " " + number(c) + " " + number(s) + "\nline edge " + number(o[0]) + " " +
        number(o[1]) + " " + number(-s) + " " + number(c) + "\nfix O base edge\npoint P " +
        number(p[0]) + " " + number(p[1]) + "\ndistance dOP O P " + number(10 * k) +
        "\ndistance dPb P base " + number(6 * k) + "\ndistance dPe P edge ";
    for (const auto& [eps, within] : offs) {
      for (bool changed : {false, true}) {
        SCOPED_TRACE(figure + " eps " + number(eps) + (changed ? " changed" : ""));
        solved_sketch x;
        if (changed)
          solve_status_text(figure + number(8 * k) + "\n", &x, {{"dPe", 8 * k + eps}});
        else
          solve_status_text(figure + number(8 * k + eps) + "\n", &x);
        EXPECT_NEAR(x.values("P")[0], want[0], 5e-9 * std::max(1.0, k));
        EXPECT_NEAR(x.values("P")[1], want[1], 5e-9 * std::max(1.0, k));
        // At the tolerance's edge the hundredth-size figure may settle P
        // under-defined (its generic and real placements part by eps).
        if (within >= 0) {
          EXPECT_EQ(x.status("P"), ksl::G_WELL_DEFINED);
        }
        EXPECT_EQ(x.dimension("dOP"), ksl::D_SOLVED);
        EXPECT_EQ(x.dimension("dPb"), ksl::D_SOLVED);
        const ksl::d_status told = x.dimension("dPe");
        if (within >= 0) {
          EXPECT_EQ(told, within ? ksl::D_OVER_DEFINED : ksl::D_NOT_CONSISTENT);
        } else {
          EXPECT_TRUE(told == ksl::D_OVER_DEFINED || told == ksl::D_NOT_CONSISTENT) << told;
        }
      }
    }
  }
}

// The wide slot of width 20 with the radius 10 asked of its first (or
// its second) circle (the drawing of the test above, level, the lower side
// fixed), whose width is then asked 24, or asked 24 at once: one
// dimension is given up.  Either the radius, and the slot is 24 wide with
// radii 12, centres (15, 12) and (65, 12); or the width, and the slot is
// the one of width 20.  Nothing else conflicts, and every geometry is well defined where
// the rest puts it.  Before, six dimensions were reported not consistent,
// the radius solved, and B and the second circle not changed.
TEST(StatusSketch, AWideSlotWhoseRadiusContradictsItsWidthGivesUpOneDimension) {
  const std::string slot =
      "point O 0 0\nline low 0 0 1 0\nfix O low\nline up 0 21 1 0.01\n"
      "parallel up_level low up\ndistance width low up WIDTH\npoint A 14 9\npoint B 66 11\n"
      "circle ca 14 9 9\ncircle cb 66 11 11\nconcentric ca_at ca A\nconcentric cb_at cb B\n"
      "tangent ta_low ca low\ntangent ta_up ca up\ntangent tb_low cb low\ntangent tb_up cb up\n"
      "line edge 0 0 0.02 1\ncoincident edge_at_O O edge\nperpendicular edge_square low edge\n"
      "distance a_from_edge edge A 15\ndistance pitch A B 50\nradius ra ca 10\n";
  auto with_width = [&](const char* w) {
    std::string t = slot;
    t.replace(t.find("WIDTH"), 5, w);
    return t;
  };
  // The radius asked of the second circle instead.
  auto on_b = [](std::string t) { return t.replace(t.find("radius ra ca"), 12, "radius rb cb"); };
  const struct {
    std::string text;
    std::vector<std::pair<std::string, double>> changes;
  } cases[] = {{with_width("20"), {{"width", 24.0}}},
               {with_width("24"), {}},
               {on_b(with_width("20")), {{"width", 24.0}}},
               {on_b(with_width("24")), {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed"));
    solved_sketch x;
    solve_status_text(c.text, &x, c.changes);
    std::vector<std::string> given_up;
    for (const dimension& d : x.s.dimensions) {
      const ksl::d_status st = x.dimension(d.name.c_str());
      if (st == ksl::D_NOT_CONSISTENT)
        given_up.push_back(d.name);
      else
        EXPECT_EQ(st, ksl::D_SOLVED) << d.name;
    }
    ASSERT_EQ(given_up.size(), 1u);
    ASSERT_TRUE(given_up[0] == "ra" || given_up[0] == "rb" || given_up[0] == "width")
        << given_up[0];
    const double width = given_up[0] == "width" ? 20.0 : 24.0, r = width / 2;
    for (const auto& [circle, along] : {std::pair{"ca", 15.0}, std::pair{"cb", 65.0}}) {
      const auto& v = x.values(circle);
      EXPECT_NEAR(v[0], along, 1e-9) << circle;
      EXPECT_NEAR(v[1], r, 1e-9) << circle;
      EXPECT_NEAR(v[2], r, 1e-9) << circle;
    }
    EXPECT_NEAR(x.values("up")[1], width, 1e-9);
    EXPECT_NEAR(x.values("up")[3] / x.values("up")[2], 0.0, 1e-9);
    for (const char* g : {"up", "A", "B", "ca", "cb", "edge"})
      EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
  }
}

// Two circles asked radius 6 and radius 10 and made equal: the three
// stay over-defined, the circles where drawn.  The second circle's centre
// lies on a fixed axis and the circle touches a fixed edge from inside:
// its centre was placed from the radius drawn (9 short of the edge) and
// reported well defined, at a place no radius asked gives.  It keeps its
// drawn place, over-defined with the radii, level or turned a quarter and
// moved, the radii made before or after the rest.
TEST(StatusSketch, ACentreThatFollowsFromAnUnsettledRadiusKeepsItsPlace) {
  const std::string radii = "radius r1 c1 6\nradius r2 c2 10\nequal_radius same c1 c2\n";
  const std::string level =
      "line axis 0 0 1 0\nline edge 40 0 0 1\nfix axis edge\ncircle c1 0 20 5\n"
      "circle c2 29 0 9\npoint P2 29 0\n";
  const std::string turned =
      "line axis 100 100 0 1\nline edge 100 140 1 0\nfix axis edge\ncircle c1 0 20 5\n"
      "circle c2 100 129 9\npoint P2 100 129\n";
  const std::string rest = "concentric c2_at c2 P2\ncoincident P2_on P2 axis\ntangent t2 c2 edge\n";
  const struct {
    std::string text;
    double x, y;
  } cases[] = {
      {level + rest + radii, 29, 0},
      {level + radii + rest, 29, 0},
      {turned + rest + radii, 100, 129},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    solved_sketch x;
    solve_status_text(c.text, &x);
    for (const char* g : {"c2", "P2"}) {
      EXPECT_NEAR(x.values(g)[0], c.x, 1e-9) << g;
      EXPECT_NEAR(x.values(g)[1], c.y, 1e-9) << g;
      EXPECT_EQ(x.status(g), ksl::G_OVER_DEFINED) << g;
    }
    EXPECT_NEAR(x.values("c2")[2], 9.0, 1e-9);
    for (const char* d : {"r1", "r2", "same", "t2"})
      EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
  }
}

// The same unsettled radius reached one step further: a third circle made
// equal to the over-defined one, its centre on a fixed axis and touching
// a fixed edge, or a point on the over-defined circle (its centre fixed)
// and on a fixed axis.  Each was placed from the radius drawn (9) and
// reported well defined; each keeps its drawn place, over-defined with
// the radii, and the relations it would be placed by with it.
TEST(StatusSketch, GeometryPlacedFromAnUnsettledRadiusKeepsItsPlace) {
  const std::string radii = "circle c1 0 20 5\nradius r1 c1 6\nradius r2 c2 10\nequal_radius e c1 c2\n";
  const struct {
    std::string text;
    const char* geometry;
    double x, y;
    std::vector<const char*> held;
  } cases[] = {
      {"line axis 0 0 1 0\nline edge 50 0 0 1\nfix axis edge\ncircle c2 20 20 9\n" + radii +
           "point P 38 0\ncircle c3 38 0 9\nconcentric c3_at c3 P\ncoincident P_on P axis\n"
           "tangent t3 c3 edge\nequal_radius e23 c2 c3\n",
       "c3", 38, 0, {"t3", "e23"}},
      {"line axis 0 0 1 0\npoint Q 30 0\nfix axis Q\ncircle c2 30 0 9\nconcentric c2_at c2 Q\n" +
           radii + "point T 38 0.5\ncoincident T_on_c2 T c2\ncoincident T_on_axis T axis\n",
       "T", 38, 0.5, {"T_on_c2", "T_on_axis"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    solved_sketch x;
    solve_status_text(c.text, &x);
    EXPECT_NEAR(x.values(c.geometry)[0], c.x, 1e-9);
    EXPECT_NEAR(x.values(c.geometry)[1], c.y, 1e-9);
    EXPECT_EQ(x.status(c.geometry), ksl::G_OVER_DEFINED);
    for (const char* d : c.held) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
  }
}

// c2 on the fixed O with radii 6 and 10 made equal: nothing settles its
// radius, which stays the drawn 8.  What follows from it keeps its drawn
// place, not well defined: a circle of radius 3 on the fixed axis touching
// c2 from outside or inside, or 2 from its rim, drawn off the place the
// radius 8 gives (it was moved there and called well defined), and a
// circle concentric with it.  What holds whatever the radius is met and
// solved: c2 and its centre P2 drawn off the fixed axis they are put on go
// straight onto it (its tangency to the fixed edge kept), and a roof drawn
// askew that is parallel to the axis and touches c2 turns to the axis about
// its own point.
TEST(StatusSketch, DependentsOfAnUnsettledRadiusKeepTheirPlaceAndMeetWhatHoldsApart) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  struct kept {
    const char* name;
    double u, v;
  };
  const struct {
    const char* name;
    std::string (*text)(const placing&);
    std::vector<kept> geometry;
    std::vector<std::pair<const char*, ksl::d_status>> dimensions;
  } cases[] = {
      {"touching from outside",
       [](const placing& at) {
         return "circle c4" + at.point(12.5, 0) + at.length(3) + "point C4" + at.point(12.5, 0) +
                "\nconcentric k4 C4 c4\ncoincident on C4 axis\nradius r4 c4 3\ntangent t c2 c4\n";
       },
       {{"c4", 12.5, 0}, {"C4", 12.5, 0}},
       {{"on", ksl::D_SOLVED}, {"t", ksl::D_OVER_DEFINED}}},
      {"touching from inside, a concentric circle on it",
       [](const placing& at) {
         return "circle c4" + at.point(4, 0) + at.length(3) + "point C4" + at.point(4, 0) + "\ncircle c5" +
                at.point(4, 0) + at.length(1) + "concentric k4 C4 c4\nconcentric k5 c5 c4\nradius r5 c5 1\n"
                "coincident on C4 axis\nradius r4 c4 3\ntangent t c2 c4\n";
       },
       {{"c4", 4, 0}, {"C4", 4, 0}, {"c5", 4, 0}},
       {{"on", ksl::D_SOLVED}, {"k5", ksl::D_SOLVED}, {"t", ksl::D_OVER_DEFINED}}},
      {"2 from the rim",
       [](const placing& at) {
         return "circle c6" + at.point(0, -13.5) + at.length(2) + "point C6" + at.point(0, -13.5) + "\nline V" +
                at.point(0, 0) + at.direction(0, 1) + "\nfix V\nconcentric k6 C6 c6\ncoincident on C6 V\n"
                "radius r6 c6 2\ndistance t c6 c2 2\n";
       },
       {{"c6", 0, -13.5}, {"C6", 0, -13.5}},
       {{"on", ksl::D_SOLVED}, {"t", ksl::D_OVER_DEFINED}}},
      {"off the axis",
       [](const placing& at) {
         return "line edge" + at.point(-8, 0) + at.direction(0, 1) + "\npoint P2" + at.point(0, 0.5) +
                "\nfix edge\nconcentric k2 c2 P2\ncoincident on P2 axis\ntangent t edge c2\n";
       },
       {{"c2", 0, 0}, {"P2", 0, 0}},
       {{"on", ksl::D_SOLVED}, {"k2", ksl::D_SOLVED}}},
      {"a roof drawn askew",
       [](const placing& at) {
         return "line roof" + at.point(3, 8) + at.direction(1, 0.1) +
                "\nparallel on axis roof\ntangent t roof c2\n";
       },
       {},
       {{"on", ksl::D_SOLVED}, {"t", ksl::D_OVER_DEFINED}}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      // c2 is drawn where O is, on the fixed axis; the off-axis case holds
      // it by its own centre P2 instead of the fixed O.
      const bool off = std::string(c.name) == "off the axis";
      const std::string text = "point O" + at.point(0, 0) + "\nline axis" + at.point(0, 0) + at.direction(1, 0) +
                               "\nfix O axis\ncircle c1" + at.point(-30, 20) + at.length(6) + "circle c2" +
                               at.point(0, off ? 0.5 : 0) + at.length(8) + (off ? "" : "concentric k2 O c2\n") +
                               "radius r1 c1 6\nradius r2 c2 10\nequal_radius eq c1 c2\n" + c.text(at);
      SCOPED_TRACE(std::string(c.name) + "\n" + text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"r1", "r2", "eq"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const auto& [d, status] : c.dimensions) EXPECT_EQ(x.dimension(d), status) << d;
      EXPECT_NEAR(x.values("c2")[2], 8 * at.scale, 1e-9 * at.scale);
      const double tol = 1e-9 * std::max(1.0, at.scale);
      for (const kept& k : c.geometry) {
        const auto p = at.place(k.u, k.v);
        EXPECT_NEAR(x.values(k.name)[0], p[0], tol) << k.name;
        EXPECT_NEAR(x.values(k.name)[1], p[1], tol) << k.name;
        EXPECT_NE(x.status(k.name), ksl::G_WELL_DEFINED) << k.name;
      }
      if (x.s.find_geometry("roof") < 0) continue;
      // The roof turned about its drawn point to the axis's direction.
      const auto& l = x.values("roof");
      const auto p = at.place(3, 8);
      const double cs = std::cos(at.turn), sn = std::sin(at.turn);
      EXPECT_NEAR(l[0], p[0], tol);
      EXPECT_NEAR(l[1], p[1], tol);
      EXPECT_NEAR((l[2] * sn - l[3] * cs) / std::hypot(l[2], l[3]), 0.0, 1e-9) << "parallel to the axis";
      EXPECT_NE(x.status("roof"), ksl::G_WELL_DEFINED);
    }
}

// The same unsettled radius (c2 on the fixed O, radii 6 and 10 made
// equal) holds a roof parallel to the axis that touches c2, or one put
// through the point of c2 on a fixed upright: the roof keeps its drawn
// place.  What hangs off the roof with freedom of its own was kept where
// drawn too and called over-defined with the radii, its relations with it,
// though they were not met: a circle of its own radius touching the roof,
// drawn off it, a point on the roof, a line through such a point, a
// circle touching the circle on the roof.  Each now meets its relations
// on the roof as it stands, the least way from where it was drawn, and
// is under-defined, its relations solved; so is a circle touching a circle
// held on the axis.  A circle that the roof and a fixed upright place
// whole still keeps its drawn place, not well defined.  Geometry with no
// freedom of its own that hangs off held geometry goes there too: a circle
// of its own radius that the roof and a fixed side place whole, drawn off
// both (its radius was called not consistent, it and its tangents kept
// where drawn), a point on the roof and the side, a line through a point
// held on c2 and a point on that line, and a chain of such off the circle
// placed whole.  What lies on c2 itself keeps its drawn place.
TEST(StatusSketch, WhatHangsFreelyOffGeometryHeldForAnUnsettledRadiusMeetsItsRelations) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  struct kept {
    const char* name;
    double u, v, r;  // r: a circle's radius, 0 for others; u NAN: the place is not looked at
    bool free;       // under-defined; else only not well defined
  };
  const std::string touching = "parallel lp axis roof\ntangent lt roof c2\n";
  const std::string through =
      "parallel lp axis roof\ncoincident qc Q c2\ncoincident qv Q up\ncoincident ql Q roof\n";
  const struct {
    const char* name;
    std::string (*text)(const placing&);
    std::vector<kept> geometry;
    std::vector<const char*> solved;
  } cases[] = {
      {"a circle touching the roof, drawn off it",
       [](const placing& at) {
         return "circle c3" + at.point(15, 10) + at.length(3) + "radius r3 c3" + at.length(3) + "tangent t3 roof c3\n";
       },
       {{"c3", 15, 11, 3, true}, {"roof", 0, 8, 0, false}},
       {"r3", "t3", "lp"}},
      {"a circle with its centre point touching the roof, drawn off it",
       [](const placing& at) {
         return "circle c3" + at.point(15, 10) + at.length(3) + "point C3" + at.point(15, 10) +
                "\nconcentric k3 C3 c3\nradius r3 c3" + at.length(3) + "tangent t3 roof c3\n";
       },
       {{"c3", 15, 11, 3, true}, {"C3", 15, 11, 0, true}},
       {"r3", "t3", "k3"}},
      {"a point on the roof",
       [](const placing& at) { return "point P" + at.point(5, 8.5) + "\ncoincident pl P roof\n"; },
       {{"P", 5, 8, 0, true}},
       {"pl", "lp"}},
      {"a line through a point of the roof",
       [](const placing& at) {
         return "point P" + at.point(5, 8) + "\nline M" + at.point(5, 8) + at.direction(1, 1) +
                "\ncoincident pl P roof\ncoincident pm P M\n";
       },
       {{"P", 5, 8, 0, true}, {"M", NAN, NAN, 0, true}},
       {"pl", "pm"}},
      {"a circle touching the circle on the roof",
       [](const placing& at) {
         return "circle c3" + at.point(15, 11) + at.length(3) + "circle c4" + at.point(15, 18.5) + at.length(4) +
                "radius r3 c3" + at.length(3) + "tangent t3 roof c3\nradius r4 c4" + at.length(4) +
                "tangent t4 c3 c4\n";
       },
       {{"c3", 15, 11, 3, true}, {"c4", 15, 18, 4, true}},
       {"r3", "t3", "r4", "t4"}},
      {"the roof through the point of c2 on a fixed upright",
       [](const placing& at) {
         return "line up" + at.point(0, 0) + at.direction(0, 1) + "\nfix up\npoint Q" + at.point(0, 8) +
                "\ncircle c3" + at.point(15, 10) + at.length(3) + "radius r3 c3" + at.length(3) +
                "tangent t3 roof c3\n";
       },
       {{"c3", 15, 11, 3, true}, {"Q", 0, 8, 0, false}, {"roof", 0, 8, 0, false}},
       {"r3", "t3", "lp", "qv"}},
      {"a circle touching a circle held on the axis",
       [](const placing& at) {
         return "circle c4" + at.point(12.5, 0) + at.length(3) + "point C4" + at.point(12.5, 0) + "\ncircle c5" +
                at.point(12.5, 5.5) + at.length(2) +
                "concentric k4 C4 c4\ncoincident on C4 axis\nradius r4 c4" + at.length(3) + "tangent t c2 c4\n"
                "radius r5 c5" + at.length(2) + "tangent t5 c4 c5\n";
       },
       {{"c4", 12.5, 0, 3, false}, {"c5", 12.5, 5, 2, true}},
       {"on", "r4", "r5", "t5"}},
      {"a circle the roof and a fixed upright place whole",
       [](const placing& at) {
         return "line up" + at.point(15, 0) + at.direction(0, 1) + "\nfix up\ncircle c3" + at.point(15, 11) +
                at.length(3) + "point C3" + at.point(15, 11) +
                "\nradius r3 c3" + at.length(3) + "tangent t3 roof c3\nconcentric k3 C3 c3\ncoincident cu C3 up\n";
       },
       {{"c3", 15, 11, 3, false}, {"C3", 15, 11, 0, false}},
       {"r3", "k3", "cu"}},
      {"a circle of its own radius the roof and a fixed side place whole, drawn off both",
       [](const placing& at) {
         return "line side" + at.point(18, 0) + at.direction(0, 1) + "\nfix side\ncircle c3" + at.point(15.5, 11.7) +
                at.length(3.3) + "radius r3 c3" + at.length(3) + "tangent t3 roof c3\ntangent ts side c3\n";
       },
       {{"c3", 15, 11, 3, true}, {"roof", 0, 8, 0, false}},
       {"r3", "t3", "ts", "lp"}},
      {"a point the roof and a fixed side place, drawn off both",
       [](const placing& at) {
         return "line side" + at.point(3, 0) + at.direction(0, 1) + "\nfix side\npoint P" + at.point(3.5, 8.5) +
                "\ncoincident pl P roof\ncoincident ps P side\n";
       },
       {{"P", 3, 8, 0, true}},
       {"pl", "ps", "lp"}},
      {"a line through a point held on c2, parallel to a fixed side, and a point on it",
       [](const placing& at) {
         return "line side" + at.point(18, 0) + at.direction(0, 1) + "\nfix side\npoint Q" + at.point(8, 0.4) +
                "\nline M" + at.point(8.5, 5) + at.direction(0.1, 1) + "\npoint R" + at.point(8.6, 0.3) +
                "\ncoincident qc Q c2\ncoincident qa Q axis\ncoincident qm Q M\nparallel ms M side\n"
                "coincident rm R M\ncoincident ra R axis\n";
       },
       {{"Q", 8, 0.4, 0, false}, {"M", NAN, NAN, 0, true}, {"R", 8, 0, 0, true}},
       {"qm", "ms", "rm", "ra"}},
      {"a chain off a circle the roof and a fixed side place whole",
       [](const placing& at) {
         return "line side" + at.point(18, 0) + at.direction(0, 1) + "\nfix side\ncircle c3" + at.point(15.5, 11.7) +
                at.length(3.3) + "point C3" + at.point(15.3, 11.5) + "\nline N" + at.point(15.6, 0) +
                at.direction(0.05, 1) + "\npoint S" + at.point(15.8, 0.3) + "\nradius r3 c3" + at.length(3) +
                "tangent t3 roof c3\ntangent ts side c3\nconcentric k3 C3 c3\ncoincident cn C3 N\n"
                "parallel nv N side\ncoincident sn S N\ncoincident sa S axis\n";
       },
       {{"c3", 15, 11, 3, true}, {"C3", 15, 11, 0, true}, {"N", NAN, NAN, 0, true}, {"S", 15, 0, 0, true}},
       {"r3", "t3", "ts", "k3", "cn", "nv", "sn", "sa"}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const std::string name = c.name;
      const bool roof_through = name.find("upright") != std::string::npos && name.find("whole") == std::string::npos;
      const std::string text = "point O" + at.point(0, 0) + "\nline axis" + at.point(0, 0) + at.direction(1, 0) +
                               "\nfix O axis\ncircle c1" + at.point(-30, 20) + at.length(6) + "circle c2" +
                               at.point(0, 0) + at.length(8) + "line roof" + at.point(0, 8) +
                               at.direction(1, 0) + "\nconcentric k2 O c2\n" +
                               "radius r1 c1 6\nradius r2 c2 10\nequal_radius eq c1 c2\n" + c.text(at) +
                               (roof_through ? through : touching);
      SCOPED_TRACE(name + "\n" + text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"r1", "r2", "eq"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : c.solved) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      for (const char* d : {"lt", "qc", "t", "t3"})
        if (x.s.find_dimension(d) >= 0) {
          EXPECT_NE(x.dimension(d), ksl::D_NOT_CONSISTENT) << d;
        }
      EXPECT_NEAR(x.values("c2")[2], 8 * at.scale, 1e-9 * at.scale);
      const double tol = 1e-9 * std::max(1.0, at.scale);
      for (const kept& k : c.geometry) {
        if (!std::isnan(k.u)) {
          const auto p = at.place(k.u, k.v);
          EXPECT_NEAR(x.values(k.name)[0], p[0], tol) << k.name;
          EXPECT_NEAR(x.values(k.name)[1], p[1], tol) << k.name;
        }
        if (k.r > 0) {
          EXPECT_NEAR(x.values(k.name)[2], k.r * at.scale, tol) << k.name;
        }
        if (k.free) {
          EXPECT_EQ(x.status(k.name), ksl::G_UNDER_DEFINED) << k.name;
        } else {
          EXPECT_NE(x.status(k.name), ksl::G_WELL_DEFINED) << k.name;
        }
      }
    }
}

// Radii said 6 and 10 on the two ends of a chain of equal radii, nothing
// to tell which holds: one circle of the chain is about fixed A, another's
// centre Pc lies on fixed M.  Both hold whatever the radius: the circle goes
// about A at its drawn radius, Pc onto M the least way, their relations
// solved, the radii and the equal radii over-defined, nothing well defined,
// whichever circle of the chain (and of a longer one) is about A.  A circle
// about A in the chain's middle, made equal to the circle that carries the
// unsettled radius, was kept where drawn off A.
TEST(StatusSketch, CentresInAChainOfEqualRadiiHoldWhateverTheRadius) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.39, -40, 12}, {7, 3.68, 73, -5}};
  struct chain {
    int n, about_a, on_m;
  } cases[] = {{3, 1, 0}, {3, 1, 2}, {3, 2, 0}, {3, 0, 1}, {3, 2, 1}, {4, 1, 3}, {4, 2, 0}, {4, 3, 1}};
  for (const placing& at : placings)
    for (const chain& c : cases) {
      std::string text = "point A" + at.point(0, 0) + "\nline M" + at.point(0, 10) + at.direction(1, 0) + "\nfix A M\n";
      for (int i = 0; i < c.n; ++i) {
        const double u = i == c.about_a ? 0.5 : i == c.on_m ? 10.3 : 30 + 15 * i;
        const double v = i == c.about_a ? 0.3 : i == c.on_m ? 10.5 : 30;
        text += "circle K" + std::to_string(i) + at.point(u, v) + at.length(7 + i);
      }
      text += "point Pc" + at.point(10.3, 10.5) + "\nconcentric kp K" + std::to_string(c.on_m) + " Pc\nconcentric ka K" +
              std::to_string(c.about_a) + " A\ncoincident onM Pc M\nradius ra K0 6\n";
      for (int i = 0; i + 1 < c.n; ++i)
        text += "equal_radius e" + std::to_string(i) + " K" + std::to_string(i) + " K" + std::to_string(i + 1) + "\n";
      text += "radius rb K" + std::to_string(c.n - 1) + " 10\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      const double tol = 1e-9 * std::max(1.0, at.scale);
      const std::string a = "K" + std::to_string(c.about_a);
      const auto pa = at.place(0, 0), pm = at.place(10.3, 10);
      EXPECT_NEAR(x.values(a.c_str())[0], pa[0], tol);
      EXPECT_NEAR(x.values(a.c_str())[1], pa[1], tol);
      EXPECT_NEAR(x.values(a.c_str())[2], (7 + c.about_a) * at.scale, tol);
      EXPECT_NEAR(x.values("Pc")[0], pm[0], tol);
      EXPECT_NEAR(x.values("Pc")[1], pm[1], tol);
      for (const char* d : {"ka", "kp", "onM"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      for (const char* d : {"ra", "rb", "e0"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (int i = 0; i < c.n; ++i) EXPECT_NE(x.status(("K" + std::to_string(i)).c_str()), ksl::G_WELL_DEFINED) << i;
      EXPECT_NE(x.status("Pc"), ksl::G_WELL_DEFINED);
    }
}

// Equal radii said 12 and 13 with nothing to tell which holds: a point
// on the second circle and a tangent chain to a third circle are placed
// from neither value: they keep their drawn places, over-defined with the
// radii.  The line from the centre through the point follows the point as
// it stands, not well defined.  A point put 13 from the centre, with the
// circle left at its drawn 11, and the line through it called well defined,
// was the fault.
TEST(StatusSketch, GeometryOnACircleOfContradictingRadiiIsPlacedFromNeither) {
  const std::string text =
      "point B1 0 0\npoint B2 50 0\npoint B3 50 40\nline low 0 -6 1 0\nline vert 50 0 0 1\n"
      "circle c1 0 0 11\ncircle c2 50 0 11\ncircle c3 50 40 27\npoint X2 60 -5\npoint Z 50.5 13\n"
      "line L2 50 0 1 -0.5\nfix B1 B2 B3 low vert\nconcentric c1_at c1 B1\nconcentric c2_at c2 B2\n"
      "concentric c3_at c3 B3\nradius r1 c1 12\nequal_radius e12 c1 c2\ntangent t23 c2 c3\n"
      "coincident X2_on X2 c2\ncoincident X2_low X2 low\ncoincident Z_on Z c3\ncoincident Z_v Z vert\n"
      "coincident B2_L2 B2 L2\ncoincident X2_L2 X2 L2\nradius r2 c2 13\n";
  for (const auto& changes : {std::vector<std::pair<std::string, double>>{},
                              std::vector<std::pair<std::string, double>>{{"r2", 13.5}}}) {
    SCOPED_TRACE(changes.empty() ? "as drawn" : "r2 changed to 13.5");
    solved_sketch x;
    solve_status_text(text, &x, changes);
    for (const char* d : {"r1", "e12", "r2"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
    EXPECT_NEAR(x.values("c2")[2], 11, 1e-9);
    // Placed from neither radius, nor from the drawn one: where drawn.
    EXPECT_NEAR(x.values("X2")[0], 60, 1e-9);
    EXPECT_NEAR(x.values("X2")[1], -5, 1e-9);
    EXPECT_NEAR(x.values("Z")[0], 50.5, 1e-9);
    for (const char* g : {"c2", "X2", "Z"}) EXPECT_EQ(x.status(g), ksl::G_OVER_DEFINED) << g;
    const auto& l = x.values("L2");
    EXPECT_NEAR(((60 - l[0]) * l[3] - (-5 - l[1]) * l[2]) / std::hypot(l[2], l[3]), 0.0, 1e-9) << "L2 through X2";
    EXPECT_NE(x.status("L2"), ksl::G_WELL_DEFINED);
  }
}

// Three circles made equal with radii said 6, 6 and 10, the last of them
// holding a point on a fixed line and a radial line through it, and a
// chain of two tangent circles on fixed centres with points on fixed lines
// hanging off it: nothing there is settled, so all of it keeps its drawn
// place, over-defined, whichever radius the file says first.  The chain's
// second circle and the points were placed from the first one's drawn
// radius (or from a copy of the contradicted circle) and moved.  The radial
// line, through the fixed centre and the point held on c3, has no freedom
// of its own: it goes through the point as it stands, not well defined.
TEST(StatusSketch, AChainHangingOffContradictingEqualRadiiKeepsItsDrawnPlace) {
  const std::string geometry =
      "point O1 0 0\npoint O2 40 0\npoint O3 80 0\npoint O4 80 30\npoint O5 110 30\n"
      "line lo 0 -3 1 0\nline v80 80 0 0 1\nline h30 0 30 1 0\ncircle c1 0 0 5\ncircle c2 40 0 5\n"
      "circle c3 80 0 5\ncircle c4 80 30 23\ncircle c5 110 30 5\npoint P3 85 -2\nline L3 80 0 1 -0.5\n"
      "point Z 80.5 7\npoint Y 105 31\nfix O1 O2 O3 O4 O5 lo v80 h30\n";
  const std::string relations =
      "concentric a1 c1 O1\nconcentric a2 c2 O2\nconcentric a3 c3 O3\nconcentric a4 c4 O4\n"
      "concentric a5 c5 O5\nradius r1 c1 6\nequal_radius e12 c1 c2\nequal_radius e23 c2 c3\n"
      "radius r2 c2 6\ncoincident P3_on P3 c3\ncoincident P3_lo P3 lo\ncoincident O3_L3 O3 L3\n"
      "coincident P3_L3 P3 L3\ntangent t34 c3 c4\ncoincident Z_on Z c4\ncoincident Z_v Z v80\n"
      "tangent t45 c4 c5\ncoincident Y_on Y c5\ncoincident Y_h Y h30\n";
  const struct {
    const char* name;
    std::vector<double> drawn;
  } kept[] = {{"c3", {80, 0, 5}}, {"c4", {80, 30, 23}}, {"c5", {110, 30, 5}},
              {"P3", {85, -2}},   {"Z", {80.5, 7}},     {"Y", {105, 31}}};
  for (bool r3_first : {true, false}) {
    const std::string text = geometry + (r3_first ? "radius r3 c3 10\n" + relations : relations + "radius r3 c3 10\n");
    SCOPED_TRACE(text);
    solved_sketch x;
    solve_status_text(text, &x);
    for (const auto& k : kept) {
      for (size_t i = 0; i < k.drawn.size(); ++i) EXPECT_NEAR(x.values(k.name)[i], k.drawn[i], 1e-9) << k.name;
      EXPECT_EQ(x.status(k.name), ksl::G_OVER_DEFINED) << k.name;
    }
    const auto& l = x.values("L3");
    EXPECT_NEAR(l[2] * -2 - l[3] * 5, 0.0, 1e-9) << "L3 through O3 and P3 as it stands";
    EXPECT_NE(x.status("L3"), ksl::G_WELL_DEFINED);
    for (const char* d : {"O3_L3", "P3_L3"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
    for (const char* d : {"r1", "r2", "r3", "e12", "e23"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
  }
}

// A chain of four circles made equal, radii 6 and 10 said on two of them
// (either pair, either order), nothing else giving the radius: the values
// and the equal radii are over-defined and the circles keep their drawn
// place.  What places only centres on fixed geometry (the concentrics on
// fixed points, one on a point free along the fixed base) is no part of
// that and is solved; so is the point on the base.  The equal radii stay over-defined also where the
// circles are drawn equal.  Turned, scaled and moved.
TEST(StatusSketch, RelationsApartFromContradictingEqualRadiiAreSolved) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, -2.2, 3e4, -1e4}};
  const struct {
    const char* values;
    std::array<double, 4> drawn;
  } cases[] = {
      {"radius v0 c1 6\nradius v1 c2 10\n", {18, 19, 21, 22}},
      {"radius v0 c3 6\nradius v1 c1 10\n", {18, 19, 21, 22}},
      {"radius v0 c1 10\nradius v1 c2 6\n", {20, 20, 20, 20}},
  };
  const std::array<std::array<double, 2>, 4> centres{{{70, 0}, {70, 70}, {0, 100}, {-70, 70}}};
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point O" + at.point(0, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                         "\ncircle F" + at.point(0, 0) + at.length(50) + "point Q0" + at.point(70, 0) +
                         "\npoint Q1" + at.point(70, 70) + "\npoint Q2" + at.point(0, 100) + "\npoint Q3" +
                         at.point(-70, 70) + "\npoint Q4" + at.point(-70, 130) + "\nfix O base F Q1 Q2 Q3 Q4\n";
      for (int i = 0; i < 4; ++i)
        text += "circle c" + std::to_string(i) + at.point(centres[i][0], centres[i][1]) + at.length(c.drawn[i]);
      text += "circle c4" + at.point(-70, 130) + at.length(37) + "line L" + at.point(0, 118) + at.direction(1, 0) +
              "\nconcentric k0 c0 Q0\nconcentric k1 c1 Q1\nconcentric k2 c2 Q2\nconcentric k3 c3 Q3\n"
              "concentric k4 c4 Q4\ntangent t34 c4 c3\nparallel pL L base\ntangent tL L c2\n"
              "equal_radius e01 c0 c1\nequal_radius e12 c1 c2\nequal_radius e23 c2 c3\n"
              "coincident onb Q0 base\ntangent t c0 F\n" + std::string(c.values);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"v0", "v1", "e01", "e12", "e23"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : {"k0", "k1", "k2", "k3", "k4", "onb"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      const double tol = 1e-9 * at.scale;
      for (int i = 0; i < 4; ++i) {
        const std::string name = "c" + std::to_string(i);
        const auto p = at.place(centres[i][0], centres[i][1]);
        EXPECT_NEAR(x.values(name.c_str())[0], p[0], tol) << name;
        EXPECT_NEAR(x.values(name.c_str())[1], p[1], tol) << name;
        EXPECT_NEAR(x.values(name.c_str())[2], c.drawn[i] * at.scale, tol) << name;
        EXPECT_NE(x.status(name.c_str()), ksl::G_WELL_DEFINED) << name;
      }
      for (const char* g : {"c4", "L", "Q0"}) EXPECT_NE(x.status(g), ksl::G_WELL_DEFINED) << g;
    }
}

// Chains of four and five circles made equal, radii 6 and 9 said at any two
// of them (the ends, or inside), the file in either order: nothing settles
// the radius, so the values and every equal radius are over-defined and
// every circle keeps its drawn place, none well defined, as in a chain of
// three.  A free circle between two others of the chain with no value of
// its own took its neighbour's drawn radius, its equal radius solved: it
// keeps freedom of its own, and was placed from its neighbour as held.  So
// too with one circle of the chain on a fixed axis touching a fixed circle
// from inside, and where the circles are drawn agreeing and a change of a
// value makes the contradiction.  Turned, scaled and moved.
TEST(StatusSketch, FreeCirclesOfALongChainOfContradictingEqualRadiiKeepTheirDrawnPlace) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 0.4, 11, -7}, {0.45, -1.8, -260, 130}};
  const struct {
    int n, a, b, on_axis;  // circles, the two valued, the one on the axis (-1: none)
    bool reversed, agreeing;
  } cases[] = {{4, 0, 3, -1, false, false}, {4, 0, 3, -1, true, false}, {4, 1, 3, -1, false, false},
               {5, 0, 4, -1, false, false}, {5, 1, 3, -1, true, false}, {5, 0, 2, -1, false, false},
               {4, 0, 3, 1, false, false},  {4, 0, 3, 3, true, false},  {5, 0, 4, 2, false, false},
               {4, 0, 3, -1, false, true},  {4, 0, 3, 2, true, true}};
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "line X" + at.point(0, 0) + at.direction(0, 1) + "\ncircle F" + at.point(0, -20) +
                         at.length(10) + "fix X F\n";
      std::vector<std::array<double, 3>> drawn;
      for (int i = 0; i < c.n; ++i) {
        drawn.push_back(i == c.on_axis ? std::array<double, 3>{0, -16, 6}
                                       : std::array<double, 3>{15.0 * (i + 1), 30, c.agreeing ? 6 : 4 + 0.3 * i});
        text += "circle K" + std::to_string(i) + at.point(drawn[i][0], drawn[i][1]) + at.length(drawn[i][2]);
      }
      std::vector<std::string> made;
      if (c.on_axis >= 0) {
        const std::string k = "K" + std::to_string(c.on_axis);
        text += "point P" + at.point(0, -16) + "\n";
        made.push_back("concentric ck " + k + " P\ncoincident ok P X\ntangent tF " + k + " F\n");
      }
      made.push_back("radius va K" + std::to_string(c.a) + at.length(6));
      for (int i = 0; i + 1 < c.n; ++i)
        made.push_back("equal_radius e" + std::to_string(i) + " K" + std::to_string(i) + " K" + std::to_string(i + 1) +
                       "\n");
      made.push_back("radius vb K" + std::to_string(c.b) + at.length(c.agreeing ? 6 : 9));
      if (c.reversed) std::reverse(made.begin(), made.end());
      for (const std::string& m : made) text += m;
      SCOPED_TRACE(text);
      solved_sketch x;
      if (c.agreeing)
        solve_status_text(text, &x, {{"vb", 9 * at.scale}});
      else
        solve_status_text(text, &x);
      for (const char* d : {"va", "vb"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (int i = 0; i + 1 < c.n; ++i)
        EXPECT_EQ(x.dimension(("e" + std::to_string(i)).c_str()), ksl::D_OVER_DEFINED) << i;
      if (c.on_axis >= 0) {
        EXPECT_EQ(x.dimension("tF"), ksl::D_OVER_DEFINED);
      }
      const double tol = 1e-9 * std::max(1.0, at.scale);
      for (int i = 0; i < c.n; ++i) {
        const std::string name = "K" + std::to_string(i);
        const auto p = at.place(drawn[i][0], drawn[i][1]);
        EXPECT_NEAR(x.values(name.c_str())[0], p[0], tol) << name;
        EXPECT_NEAR(x.values(name.c_str())[1], p[1], tol) << name;
        EXPECT_NEAR(x.values(name.c_str())[2], drawn[i][2] * at.scale, tol) << name;
        EXPECT_NE(x.status(name.c_str()), ksl::G_WELL_DEFINED) << name;
      }
    }
}

// A line through the fixed P held square to the fixed base and then at 30
// degrees to it (drawn at 70 degrees): the angle, made last, is given up,
// and L, and what hangs on it (Q on it 10 from P, a circle on the fixed K
// touching it), stand square to the base, well defined.  The same spread
// over two lines (L parallel to a line M through the fixed F square to the
// base, L at 30 degrees to the base).  Either order of the file, turned and
// moved.
TEST(StatusSketch, GeometryHangingOffALineWhoseAngleIsGivenUpIsWellDefined) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}};
  const double c70 = std::cos(70 * std::numbers::pi / 180), s70 = std::sin(70 * std::numbers::pi / 180);
  for (const placing& at : placings)
    for (bool spread : {false, true})
      for (bool conflict_first : {false, true}) {
        const std::string conflict =
            spread ? "line M" + at.point(20, 0) + at.direction(c70, s70) +
                         "\ncoincident F_M F M\nperpendicular pe M base\nparallel pp L M\nangle an L base 30\n"
                   : "perpendicular pe L base\nangle an L base 30\n";
        std::string text = "point P" + at.point(0, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                           "\npoint K" + at.point(20, 0) + "\npoint F" + at.point(20, 0) +
                           "\nfix P base K F\nline L" + at.point(0, 0) + at.direction(c70, s70) + "\n" +
                           (conflict_first ? conflict : "") + "point Q" + at.point(10 * c70, 10 * s70) +
                           "\ncircle k" + at.point(20, 0) + at.length(15) +
                           "coincident P_L P L\ncoincident Q_L Q L\ndistance PQ P Q" + at.length(10) +
                           "concentric k_at k K\ntangent t k L\n" + (conflict_first ? "" : conflict);
        SCOPED_TRACE(text);
        solved_sketch x;
        solve_status_text(text, &x);
        for (const char* d : {"P_L", "Q_L", "PQ", "k_at", "t"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
        // The angle, made after the relations, gives way to the turn they
        // give: L square to base, Q 10 above P.
        EXPECT_EQ(x.dimension("an"), ksl::D_NOT_CONSISTENT);
        EXPECT_EQ(x.dimension("pe"), ksl::D_SOLVED);
        for (const char* g : {"L", "Q", "k"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
        if (spread) {
          EXPECT_EQ(x.dimension("pp"), ksl::D_SOLVED);
          EXPECT_EQ(x.status("M"), ksl::G_WELL_DEFINED);
        }
        const auto q_at = at.place(0, 10);
        EXPECT_NEAR(x.values("Q")[0], q_at[0], 1e-9 * at.scale);
        EXPECT_NEAR(x.values("Q")[1], q_at[1], 1e-9 * at.scale);
        // Q and k still hold on the line as it stands.
        const auto& l = x.values("L");
        const double n = std::hypot(l[2], l[3]);
        auto off = [&](double u, double v) { return ((u - l[0]) * l[3] - (v - l[1]) * l[2]) / n; };
        const auto p = at.place(0, 0);
        const auto& q = x.values("Q");
        const auto& k = x.values("k");
        EXPECT_NEAR(off(p[0], p[1]), 0.0, 1e-9 * at.scale);
        EXPECT_NEAR(off(q[0], q[1]), 0.0, 1e-9 * at.scale);
        EXPECT_NEAR(std::hypot(q[0] - p[0], q[1] - p[1]), 10 * at.scale, 1e-9 * at.scale);
        EXPECT_NEAR(std::fabs(off(k[0], k[1])), k[2], 1e-9 * at.scale);
      }
}

// A line L through the fixed P, drawn at 70 degrees, with Q on it 10 from
// P, is given its direction twice against the fixed base through P (or the
// fixed base2 ten below, drawn the same way or the other way round).  Where
// the two agree (a perpendicular and an angle of 90, -90 or 270; a parallel
// and an angle of 0 or 180; two angles of 40, or 40 and 220 against the
// reversed base2; either end of the angle on L) the later one is
// over-defined, the first solved, and L and Q are placed by it and well
// defined.  Where they contradict (a
// perpendicular and an angle of 30, or two angles) the later alone is not
// consistent, and L and Q are placed by the first.  Either
// order, by a change as by the file, turned and moved.  The same holds
// where the direction is said through the free line M (drawn at 10
// degrees, nowhere in particular) that a relation ties to base: an angle
// to L from M and one from base, or a relation from L to M and an angle
// from base, or a chain base-M-L and an angle.  Where L and M are tied
// square to each other and L is turned from base, an angle from base2 to M
// says the turn of the pair again: -60 (M keeps its drawn sense, 60 behind
// L) agrees, as does 120 from the reversed base2r; 45, or 120 from base2
// (the other sense of M), contradicts and alone is given up.  An angle
// from base to L that a chain of relations through M contradicts is given
// up, L placed by the chain.  Angles base-M, M-L and base-L close a loop:
// the one made last is over-defined where it says the sum of the others
// (up to the reversed base2r) and given up where it does not.
TEST(StatusSketch, ADirectionSaidTwiceThatAgreesIsOverDefinedAndPlacesTheLine) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 3.5, 20, -30}};
  const double drawn = 70.0;
  struct row {
    const char* first;
    const char* second;
    std::vector<std::pair<std::string, double>> changes;
    ksl::d_status second_told;  // the first is solved where the second is not over-defined
    double direction;           // where L runs, in degrees up to a half turn
  };
  const row rows[] = {
      {"perpendicular d1 L base", "angle d2 L base 90", {}, ksl::D_OVER_DEFINED, 90},
      {"perpendicular d1 L base", "angle d2 L base -90", {}, ksl::D_OVER_DEFINED, 90},
      {"angle d1 L base 270", "perpendicular d2 L base", {}, ksl::D_OVER_DEFINED, 90},
      {"angle d1 base L 90", "perpendicular d2 base L", {}, ksl::D_OVER_DEFINED, 90},
      {"angle d1 L base2r -90", "perpendicular d2 L base", {}, ksl::D_OVER_DEFINED, 90},
      {"perpendicular d1 L base", "angle d2 L base2 90", {}, ksl::D_OVER_DEFINED, 90},
      {"parallel d1 L base", "angle d2 L base2r 0", {}, ksl::D_OVER_DEFINED, 0},
      {"angle d1 L base 180", "parallel d2 L base2", {}, ksl::D_OVER_DEFINED, 0},
      {"angle d1 base2r L 0", "parallel d2 base L", {}, ksl::D_OVER_DEFINED, 0},
      {"angle d1 L base 40", "angle d2 L base2 40", {}, ksl::D_OVER_DEFINED, -40},
      {"angle d1 L base2r 220", "angle d2 L base 40", {}, ksl::D_OVER_DEFINED, -40},
      {"perpendicular d1 L base", "angle d2 L base 30", {{"d2", 90}}, ksl::D_OVER_DEFINED, 90},
      {"perpendicular d1 L base", "angle d2 L base 30", {}, ksl::D_NOT_CONSISTENT, 90},
      {"angle d1 L base 90", "perpendicular d2 L base", {{"d1", 30}}, ksl::D_NOT_CONSISTENT, -30},
      {"angle d1 L base 30", "angle d2 L base 45", {}, ksl::D_NOT_CONSISTENT, -30},
      {"angle d1 L base 30", "angle d2 L base2 45", {}, ksl::D_NOT_CONSISTENT, -30},
      {"angle d1 L base 30", "angle d2 L base2 30", {{"d2", 45}}, ksl::D_NOT_CONSISTENT, -30},
      {"parallel d0 M base\nangle d1 base L 30", "angle d2 M L 30", {}, ksl::D_OVER_DEFINED, 30},
      {"parallel d0 M base2r\nangle d1 base L 30", "angle d2 M L 30", {}, ksl::D_OVER_DEFINED, 30},
      {"parallel d0 M base\nangle d1 base L 30", "angle d2 M L 45", {}, ksl::D_NOT_CONSISTENT, 30},
      {"parallel d0 M base\nangle d1 base L 30", "angle d2 M L 45", {{"d2", 30}}, ksl::D_OVER_DEFINED, 30},
      {"parallel d0 M base\nperpendicular d1 L M", "angle d2 base L 90", {}, ksl::D_OVER_DEFINED, 90},
      {"angle d1 base L 90\nparallel d0 M base", "perpendicular d2 L M", {}, ksl::D_OVER_DEFINED, 90},
      {"perpendicular d0 M base\nparallel d1 L M", "angle d2 L base -90", {}, ksl::D_OVER_DEFINED, 90},
      {"parallel d0 M base\nperpendicular d1 L M", "angle d2 base L 30", {}, ksl::D_NOT_CONSISTENT, 90},
      {"perpendicular d0 M base\nparallel d1 L M", "angle d2 base2r L 120", {}, ksl::D_NOT_CONSISTENT, 90},
      // Given up, then changed to the turn of the chain the other way round.
      {"perpendicular d0 M base\nparallel d1 L M", "angle d2 base2r L 120", {{"d2", 90}}, ksl::D_OVER_DEFINED, 90},
      {"perpendicular d0 M base\nparallel d1 L M", "angle d2 base L 100", {{"d2", 270}}, ksl::D_OVER_DEFINED, 90},
      {"perpendicular d0 M L\nangle d1 base L 30", "angle d2 base2 M -60", {}, ksl::D_OVER_DEFINED, 30},
      {"perpendicular d0 M L\nangle d1 base L 30", "angle d2 base2 M 45", {}, ksl::D_NOT_CONSISTENT, 30},
      // A perpendicular leaves M's sense open: the angle turns M round.
      {"perpendicular d0 M L\nangle d1 base L 30", "angle d2 base2 M 120", {}, ksl::D_OVER_DEFINED, 30},
      {"perpendicular d0 M L\nangle d1 base L 30", "angle d2 base2r M 120", {}, ksl::D_OVER_DEFINED, 30},
      {"perpendicular d0 M L\nangle d1 base L 30", "angle d2 base2 M -60", {{"d2", 45}}, ksl::D_NOT_CONSISTENT, 30},
      // Angles that close a loop through three lines: the last says the sum
      // of the others again, or against it.
      {"angle d0 base M 20\nangle d1 M L 30", "angle d2 base2 L 50", {}, ksl::D_OVER_DEFINED, 50},
      {"angle d0 base M 20\nangle d1 M L 30", "angle d2 base2r L 230", {}, ksl::D_OVER_DEFINED, 50},
      {"angle d0 base M 20\nangle d1 M L 30", "angle d2 L base2 -50", {}, ksl::D_OVER_DEFINED, 50},
      {"angle d0 base M 20\nangle d1 M L 30", "angle d2 base2 L 60", {}, ksl::D_NOT_CONSISTENT, 50},
      {"angle d0 base M 20\nangle d1 M L 30", "angle d2 base2 L 230", {}, ksl::D_NOT_CONSISTENT, 50},
      {"angle d0 base M 20\nangle d1 M L 30", "angle d2 base2 L 50", {{"d2", 60}}, ksl::D_NOT_CONSISTENT, 50},
      {"angle d1 base2 L 60\nangle d0 base M 20", "angle d2 M L 30", {}, ksl::D_NOT_CONSISTENT, 60},
      {"angle d1 base2 L 50\nangle d0 base M 20", "angle d2 L M -30", {}, ksl::D_OVER_DEFINED, 50},
  };
  const double deg = std::numbers::pi / 180;
  for (const placing& at : placings)
    for (const row& r : rows) {
      const std::string text =
          "point P" + at.point(0, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) + "\nline base2" +
          at.point(0, -10) + at.direction(1, 0) + "\nline base2r" + at.point(0, -10) + at.direction(-1, 0) +
          "\nfix P base base2 base2r\nline M" + at.point(5, 20) +
          at.direction(std::cos(10 * deg), std::sin(10 * deg)) + "\nline L" + at.point(0, 0) +
          at.direction(std::cos(drawn * deg), std::sin(drawn * deg)) +
          "\npoint Q" + at.point(10 * std::cos(drawn * deg), 10 * std::sin(drawn * deg)) +
          "\ncoincident P_L P L\ncoincident Q_L Q L\ndistance PQ P Q" + at.length(10) + r.first + "\n" +
          r.second + "\n";
      SCOPED_TRACE(text + (r.changes.empty() ? "" : " changed " + r.changes[0].first));
      solved_sketch x;
      solve_status_text(text, &x, r.changes);
      const bool agree = r.second_told == ksl::D_OVER_DEFINED;
      EXPECT_EQ(x.dimension("d2"), r.second_told);
      EXPECT_EQ(x.dimension("d1"), ksl::D_SOLVED);
      for (const char* d : {"P_L", "Q_L", "PQ"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      // L runs through P in the direction asked (up to a half turn), and Q
      // lies on it 10 from P.
      const auto& l = x.values("L");
      const auto& q = x.values("Q");
      const auto p = at.place(0, 0);
      const auto w = at.place(std::cos(r.direction * deg), std::sin(r.direction * deg));
      const double n = std::hypot(l[2], l[3]);
      EXPECT_NEAR(((p[0] - l[0]) * l[3] - (p[1] - l[1]) * l[2]) / n, 0.0, 1e-9 * at.scale);
      EXPECT_NEAR(((w[0] - p[0]) * l[3] - (w[1] - p[1]) * l[2]) / n, 0.0, 1e-9 * at.scale);
      EXPECT_NEAR(((q[0] - l[0]) * l[3] - (q[1] - l[1]) * l[2]) / n, 0.0, 1e-9 * at.scale);
      EXPECT_NEAR(std::hypot(q[0] - p[0], q[1] - p[1]), 10 * at.scale, 1e-9 * at.scale);
      if (agree) {
        EXPECT_EQ(x.status("L"), ksl::G_WELL_DEFINED);
        EXPECT_EQ(x.status("Q"), ksl::G_WELL_DEFINED);
      }
    }
}

// A line M through the fixed G, parallel and square to the fixed base:
// both relations are over-defined and M stays as drawn, at 70 degrees.
// Hanging off M: P on M 10 from G, k touching M about the fixed K, N
// through P and the fixed Q, and j touching N about the fixed J.  Nothing
// settles M's direction, so none of them is well defined; drawn where the
// line as it stands puts them, they stay (P at G + 10 (cos 70, sin 70), k
// of radius 10 sin 70 + 5 cos 70 = 11.107).  k and j were called well
// defined: placed from the drawn line alike in both passes, they showed
// no change.
TEST(StatusSketch, GeometryHangingOffADirectionConflictIsNotWellDefined) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}};
  const double cm = std::cos(70 * std::numbers::pi / 180), sm = std::sin(70 * std::numbers::pi / 180);
  const double px = 20 + 10 * cm, py = 10 * sm;
  // j's radius: the distance from J (70, 0) to N through P and Q (45, 25).
  const double nx = 45 - px, ny = 25 - py, rj = std::fabs((70 - px) * ny - (0 - py) * nx) / std::hypot(nx, ny);
  for (const placing& at : placings)
    for (bool conflict_first : {false, true}) {
      const std::string conflict = "parallel pa M base\nperpendicular pp M base\n";
      std::string text = "line base" + at.point(0, 0) + at.direction(1, 0) + "\npoint G" + at.point(20, 0) +
                         "\npoint K" + at.point(30, -5) + "\npoint Q" + at.point(45, 25) + "\npoint J" +
                         at.point(70, 0) + "\nfix base G K Q J\nline M" + at.point(20, 0) +
                         at.direction(cm, sm) + "\n" + (conflict_first ? conflict : "") + "point P" +
                         at.point(px, py) + "\ncircle k" + at.point(30, -5) + at.length(10 * sm + 5 * cm) +
                         "line N" + at.point(px, py) + at.direction(nx, ny) + "\ncircle j" + at.point(70, 0) +
                         at.length(rj) +
                         "coincident G_M G M\ncoincident P_M P M\ndistance GP G P" + at.length(10) +
                         "concentric k_at k K\ntangent k_t k M\ncoincident P_N P N\ncoincident Q_N Q N\n"
                         "concentric j_at j J\ntangent j_t j N\n" +
                         (conflict_first ? "" : conflict);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"pa", "pp"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : {"G_M", "P_M", "GP", "k_at", "k_t", "P_N", "Q_N", "j_at", "j_t"})
        EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      for (const char* g : {"M", "P", "k", "N", "j"}) EXPECT_NE(x.status(g), ksl::G_WELL_DEFINED) << g;
      const auto p = at.place(px, py);
      EXPECT_NEAR(x.values("P")[0], p[0], 1e-9 * at.scale);
      EXPECT_NEAR(x.values("P")[1], p[1], 1e-9 * at.scale);
      EXPECT_NEAR(x.values("k")[2], at.scale * (10 * sm + 5 * cm), 1e-9 * at.scale);
      EXPECT_NEAR(x.values("j")[2], at.scale * rj, 1e-9 * at.scale);
    }
}

// A loop of direction relations that contradicts itself keeps the lines
// of the loop where drawn and its relations over-defined; the line where
// the loop meets the rest of the class takes the direction the rest gives
// it, well defined, and so does all that follows from that.
//  - A chain L1 || base, L2 || L1 through fixed points, its far line L3
//    both parallel and square to L2: L1 and L2 are y = -40 and y = -60, P1
//    on L1 20 from F1 is (20, -40), L5 through F4 parallel to L1 is y = 50;
//    L3 stays drawn (45 degrees through F3), and L4 parallel to it and P3
//    on it follow it as it stands, not well defined.
//  - L1 through F square to the base, L2 || L1, M through G || L2 and
//    square to L1: L1 is x = 0, well defined; L2 and M stay at their drawn
//    70 degrees, P on M 10 from G with them.
// Either order of the file, turned and moved.
TEST(StatusSketch, ADirectionLoopKeepsItsLinesDrawnAndTheRestOfTheClassSolved) {
  struct line_at {
    const char* name;
    double u, v, du, dv;  // a point it passes and its direction, unplaced
  };
  struct drawing {
    std::string (*text)(const placing&, bool conflict_first);
    std::vector<const char*> solved, over;
    std::vector<line_at> well_defined_lines, drawn_lines;
    std::vector<std::pair<const char*, std::array<double, 2>>> points;  // well defined
    std::vector<const char*> not_well_defined;
  };
  const double c70 = std::cos(70 * std::numbers::pi / 180), s70 = std::sin(70 * std::numbers::pi / 180);
  const drawing drawings[] = {
      {[](const placing& at, bool first) {
         const std::string loop = "parallel p3 L3 L2\nperpendicular q3 L3 L2\n";
         return "point F1" + at.point(0, -40) + "\npoint F2" + at.point(0, -60) + "\npoint F3" +
                at.point(0, -80) + "\npoint F4" + at.point(50, 50) + "\nline base" + at.point(0, 0) +
                at.direction(1, 0) + "\nfix F1 F2 F3 F4 base\nline L1" + at.point(0, -40) + at.direction(0.9, 0.1) +
                "\nline L2" + at.point(0, -60) + at.direction(0.8, 0.3) + "\nline L3" + at.point(0, -80) +
                at.direction(0.5, 0.5) + "\nline L4" + at.point(50, 50) + at.direction(0.1, 1) + "\nline L5" +
                at.point(50, 50) + at.direction(1, 0.2) + "\npoint P1" + at.point(20, -38) + "\npoint P3" +
                at.point(20, -70) + "\n" + (first ? loop : "") +
                "coincident c1 F1 L1\ncoincident c2 F2 L2\ncoincident c3 F3 L3\ncoincident c4 F4 L4\n"
                "coincident c5 F4 L5\nparallel p1 L1 base\nparallel p2 L2 L1\ncoincident P1L P1 L1\n"
                "distance dP1 F1 P1" + at.length(20) + "coincident P3L P3 L3\ndistance dP3 F3 P3" +
                at.length(20) + "parallel p4 L4 L3\nparallel p5 L5 L1\n" + (first ? "" : loop);
       },
       {"c1", "c2", "c3", "c4", "c5", "p1", "p2", "P1L", "dP1", "P3L", "dP3", "p4", "p5"},
       {"p3", "q3"},
       {{"L1", 0, -40, 1, 0}, {"L2", 0, -60, 1, 0}, {"L5", 50, 50, 1, 0}},
       {{"L3", 0, -80, 1, 1}, {"L4", 50, 50, 1, 1}},
       {{"P1", {20, -40}}},
       {"L3", "L4", "P3"}},
      {[](const placing& at, bool first) {
         const double c = std::cos(70 * std::numbers::pi / 180), s = std::sin(70 * std::numbers::pi / 180);
         const std::string loop = "parallel q12 L2 L1\nparallel q2M M L2\nperpendicular pM M L1\n";
         return "line base" + at.point(0, 0) + at.direction(1, 0) + "\npoint F" + at.point(0, 0) + "\npoint G" +
                at.point(20, 0) + "\nfix base F G\nline L1" + at.point(0, 0) + at.direction(c, s) + "\nline L2" +
                at.point(10, 0) + at.direction(c, s) + "\nline M" + at.point(20, 0) + at.direction(c, s) +
                "\npoint P" + at.point(20 + 10 * c, 10 * s) + "\n" + (first ? loop : "") +
                "coincident F_L F L1\ncoincident G_M G M\ncoincident P_M P M\ndistance GP G P" + at.length(10) +
                "perpendicular p1 L1 base\n" + (first ? "" : loop);
       },
       {"F_L", "G_M", "P_M", "GP", "p1"},
       {"q12", "q2M", "pM"},
       {{"L1", 0, 0, 0, 1}},
       {{"L2", 10, 0, c70, s70}, {"M", 20, 0, c70, s70}},
       {},
       {"L2", "M", "P"}},
  };
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  for (const drawing& d : drawings)
    for (const placing& at : placings)
      for (bool conflict_first : {false, true}) {
        const std::string text = d.text(at, conflict_first);
        SCOPED_TRACE(text);
        solved_sketch x;
        solve_status_text(text, &x);
        for (const char* n : d.solved) EXPECT_EQ(x.dimension(n), ksl::D_SOLVED) << n;
        for (const char* n : d.over) EXPECT_EQ(x.dimension(n), ksl::D_OVER_DEFINED) << n;
        const double tol = 1e-9 * at.scale;
        auto lies_on = [&](const line_at& want) {
          const auto& l = x.values(want.name);
          const double n = std::hypot(l[2], l[3]);
          const auto p = at.place(want.u, want.v);
          const double du = std::cos(at.turn) * want.du - std::sin(at.turn) * want.dv;
          const double dv = std::sin(at.turn) * want.du + std::cos(at.turn) * want.dv;
          EXPECT_NEAR(((p[0] - l[0]) * l[3] - (p[1] - l[1]) * l[2]) / n, 0.0, tol) << want.name;
          EXPECT_NEAR((du * l[3] - dv * l[2]) / (n * std::hypot(du, dv)), 0.0, 1e-9) << want.name;
        };
        for (const line_at& l : d.well_defined_lines) {
          EXPECT_EQ(x.status(l.name), ksl::G_WELL_DEFINED) << l.name;
          lies_on(l);
        }
        for (const line_at& l : d.drawn_lines) lies_on(l);
        for (const auto& [name, uv] : d.points) {
          EXPECT_EQ(x.status(name), ksl::G_WELL_DEFINED) << name;
          const auto p = at.place(uv[0], uv[1]);
          EXPECT_NEAR(std::hypot(x.values(name)[0] - p[0], x.values(name)[1] - p[1]), 0.0, tol) << name;
        }
        for (const char* n : d.not_well_defined) EXPECT_NE(x.status(n), ksl::G_WELL_DEFINED) << n;
      }
}

// L through the fixed F is held perpendicular and parallel to the base: a
// conflict of relations alone in its direction keeps it where drawn, through
// F.  (An angle against the perpendicular would be given up, see
// ADirectionValueAgainstARelationGivesUpTheOneMadeLast.)  Apart
// from it, A on the base at 10 from O and M2 through A parallel to the base
// are corrected; the direction nodes of base and L hang in the same blocks,
// and that correction must not shift L off F, nor Rp, where L meets the
// fixed line y = -20.
TEST(StatusSketch, ALineKeptForItsDirectionConflictStaysOnItsFixedPoint) {
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  const double c70 = std::cos(70 * std::numbers::pi / 180), s70 = std::sin(70 * std::numbers::pi / 180);
  const double rp = 20 * c70 / s70;
  for (const placing& at : placings)
    for (bool conflict_first : {false, true}) {
      const std::string conflict = "perpendicular pp L base\nparallel an L base\n";
      std::string text = "point O" + at.point(0, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                         "\npoint F" + at.point(0, -40) + "\nline ly" + at.point(0, -20) + at.direction(1, 0) +
                         "\nfix O base F ly\npoint A" + at.point(7, 0) + "\nline M2" + at.point(3, 1) +
                         at.direction(1, 0.05) + "\nline L" + at.point(0, -40) + at.direction(c70, s70) +
                         "\npoint Rp" + at.point(rp, -20) + "\n" + (conflict_first ? conflict : "") +
                         "coincident A_b A base\ndistance dA O A" + at.length(10) +
                         "coincident M2_A A M2\nparallel M2_p M2 base\ncoincident L_F F L\n" +
                         (conflict_first ? "" : conflict) + "coincident Rp_L Rp L\ncoincident Rp_y Rp ly\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"pp", "an"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : {"A_b", "dA", "M2_A", "M2_p", "L_F", "Rp_L", "Rp_y"})
        EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      for (const char* g : {"L", "Rp"}) EXPECT_NE(x.status(g), ksl::G_WELL_DEFINED) << g;
      for (const char* g : {"A", "M2"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      const double tol = 1e-9 * at.scale;
      auto off = [](const auto& l, const std::array<double, 2>& p) {
        return ((p[0] - l[0]) * l[3] - (p[1] - l[1]) * l[2]) / std::hypot(l[2], l[3]);
      };
      const auto& l = x.values("L");
      EXPECT_NEAR(off(l, at.place(0, -40)), 0.0, tol);
      const double w = at.turn + 70 * std::numbers::pi / 180;
      EXPECT_NEAR((l[2] * std::sin(w) - l[3] * std::cos(w)) / std::hypot(l[2], l[3]), 0.0, 1e-9);
      const auto& r = x.values("Rp");
      const auto r_drawn = at.place(rp, -20);
      EXPECT_NEAR(std::hypot(r[0] - r_drawn[0], r[1] - r_drawn[1]), 0.0, tol);
      const auto& a = x.values("A");
      const auto a_hand = at.place(10, 0);
      EXPECT_NEAR(std::hypot(a[0] - a_hand[0], a[1] - a_hand[1]), 0.0, tol);
      const auto& m = x.values("M2");
      EXPECT_NEAR(off(m, a_hand), 0.0, tol);
      EXPECT_NEAR(off(m, at.place(20, 0)), 0.0, tol);
    }
}

// A rectangle on the fixed corner A and base: the right side is held square
// to the base and parallel to it, a conflict kept where drawn, and tied to
// the left side by the width.  (Held at 80 or 60 degrees instead, the angle,
// made last, is given up alone.)  The left side, placed from A and
// the base, is in the group of that conflict: the width is given up, and
// never the left side's own ties to the fixed geometry.  The top follows
// from the base alone, 5 above it.
TEST(StatusSketch, AConflictBesideASidePlacedFromFixedGeometryIsNotBlamedOnItsTies) {
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  const char* conflicts[] = {"angle slant bottom right 80\n", "angle slant bottom right 60\n",
                             "parallel slant bottom right\n"};
  for (const placing& at : placings)
    for (const char* conflict : conflicts) {
      std::string text = "point A" + at.point(0, 0) + "\nline bottom" + at.point(0, 0) + at.direction(1, 0) +
                         "\nline left" + at.point(0, 0) + at.direction(0, 1) + "\nline top" + at.point(0, 4) +
                         at.direction(1, 0.02) + "\nline right" + at.point(9, 0) + at.direction(0.03, 1) +
                         "\nfix A bottom\ncoincident A_left A left\nperpendicular corner bottom left\n"
                         "parallel tb bottom top\nperpendicular br bottom right\ndistance height bottom top" +
                         at.length(5) + "distance width left right" + at.length(10) + conflict;
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      if (std::string(conflict).starts_with("angle")) {
        // A value against the perpendicular made before it: the angle alone
        // is given up, and the right side stands square, 10 from the left.
        EXPECT_EQ(x.dimension("slant"), ksl::D_NOT_CONSISTENT);
        for (const char* d : {"br", "width"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
        EXPECT_EQ(x.status("right"), ksl::G_WELL_DEFINED);
      } else {
        for (const char* d : {"br", "slant"})
          EXPECT_TRUE(x.dimension(d) == ksl::D_OVER_DEFINED || x.dimension(d) == ksl::D_NOT_CONSISTENT) << d;
        EXPECT_EQ(x.status("right"), ksl::G_OVER_DEFINED);
      }
      for (const char* d : {"A_left", "corner"})
        EXPECT_TRUE(x.dimension(d) == ksl::D_SOLVED || x.dimension(d) == ksl::D_NOT_CHANGED)
            << d << " " << x.dimension(d);
      for (const char* d : {"tb", "height"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      EXPECT_EQ(x.status("top"), ksl::G_WELL_DEFINED);
      const auto& top = x.values("top");
      const auto a = at.place(0, 0);
      const double n = std::hypot(top[2], top[3]);
      EXPECT_NEAR(std::fabs((a[0] - top[0]) * top[3] - (a[1] - top[1]) * top[2]) / n, 5 * at.scale, 1e-9 * at.scale);
      EXPECT_NEAR(std::fabs(std::sin(at.turn) * top[2] - std::cos(at.turn) * top[3]) / n, 0.0, 1e-9);
    }
}

// L through the fixed F is held in direction twice by relations (square and
// parallel to the fixed base): L stays
// where drawn, over-defined.  Apart from it, B on the base 25 from the
// fixed C and M3 through B, square to the base or at 80 degrees to it,
// follow from the fixed base and C alone: B at (35, 0), M3 through it,
// both well defined as without the conflict.  The links from the fixed
// base to B and M3 joined them to L's block, and they were reported
// under-defined.
TEST(StatusSketch, GeometryApartFromADirectionConflictIsWellDefined) {
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  const double c70 = std::cos(70 * std::numbers::pi / 180), s70 = std::sin(70 * std::numbers::pi / 180);
  const struct {
    const char* conflict;
    const char* m3;
    double m3_sine;  // |sin| of M3's angle to the base
  } rows[] = {
      {"parallel an L base\n", "perpendicular M3_p M3 base\n", 1.0},
      {"parallel an L base\n", "angle M3_p M3 base 80\n", std::sin(80 * std::numbers::pi / 180)},
  };
  for (const placing& at : placings)
    for (const auto& row : rows) {
      std::string text = "point F" + at.point(0, -40) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                         "\npoint C" + at.point(60, 0) + "\nfix F base C\nline L" + at.point(0, -40) +
                         at.direction(c70, s70) + "\ncoincident L_F F L\nperpendicular pp L base\n" +
                         row.conflict + "point B" + at.point(35, 5) + "\ncoincident B_b B base\ndistance dB C B" +
                         at.length(25) + "line M3" + at.point(35, 5) + at.direction(0.2, 1) +
                         "\ncoincident M3_B B M3\n" + row.m3;
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"pp", "an"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : {"L_F", "B_b", "dB", "M3_B", "M3_p"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      EXPECT_EQ(x.status("L"), ksl::G_OVER_DEFINED);
      for (const char* g : {"B", "M3"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      const double tol = 1e-9 * at.scale;
      const auto b = at.place(35, 0);
      EXPECT_NEAR(x.values("B")[0], b[0], tol);
      EXPECT_NEAR(x.values("B")[1], b[1], tol);
      const auto& m = x.values("M3");
      const double n = std::hypot(m[2], m[3]);
      EXPECT_NEAR(((b[0] - m[0]) * m[3] - (b[1] - m[1]) * m[2]) / n, 0.0, tol);
      const double ct = std::cos(at.turn), st = std::sin(at.turn);
      EXPECT_NEAR(std::fabs(ct * m[3] - st * m[2]) / n, row.m3_sine, 1e-9);
    }
}

// The same conflict on L, with a branch turned from L: Q on L 20 from F, M
// through Q square to L, and M3 through B parallel to M.  L stays where
// drawn; Q and M follow it as drawn (Q 20 along the drawn L, M square to
// it) and are not well defined; B, on the base 25 from C, follows from the
// fixed geometry alone, at (35, 0), well defined.  The relation M_L tied M
// to the base's direction through L, M3 with it, and B's two lines were
// taken as one direction: M_L and M3_M came out not consistent and B was
// left off the base.
TEST(StatusSketch, ABranchTurnedFromADirectionConflictFollowsTheLineAsDrawn) {
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  const double c70 = std::cos(70 * std::numbers::pi / 180), s70 = std::sin(70 * std::numbers::pi / 180);
  for (const placing& at : placings)
    for (const char* conflict : {"parallel an L base\n"}) {
      std::string text = "point F" + at.point(0, -40) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                         "\npoint C" + at.point(60, 0) + "\nfix F base C\nline L" + at.point(0, -40) +
                         at.direction(c70, s70) + "\ncoincident L_F F L\nperpendicular pp L base\n" + conflict +
                         "point Q" + at.point(8, -20) + "\nline M" + at.point(8, -20) + at.direction(1, -0.3) +
                         "\npoint B" + at.point(35, 5) + "\nline M3" + at.point(35, 5) + at.direction(0.2, 1) +
                         "\ncoincident Q_L Q L\ndistance dQ F Q" + at.length(20) +
                         "coincident M_Q Q M\nperpendicular M_L M L\ncoincident B_b B base\ndistance dB C B" +
                         at.length(25) + "coincident M3_B B M3\nparallel M3_M M3 M\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"pp", "an"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : {"L_F", "Q_L", "dQ", "M_Q", "M_L", "B_b", "dB", "M3_B", "M3_M"})
        EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      EXPECT_EQ(x.status("L"), ksl::G_OVER_DEFINED);
      EXPECT_EQ(x.status("B"), ksl::G_WELL_DEFINED);
      for (const char* g : {"Q", "M"}) EXPECT_NE(x.status(g), ksl::G_WELL_DEFINED) << g;
      const double tol = 1e-9 * at.scale;
      const auto b = at.place(35, 0);
      const auto q = at.place(20 * c70, -40 + 20 * s70);
      EXPECT_NEAR(x.values("B")[0], b[0], tol);
      EXPECT_NEAR(x.values("B")[1], b[1], tol);
      EXPECT_NEAR(x.values("Q")[0], q[0], tol);
      EXPECT_NEAR(x.values("Q")[1], q[1], tol);
      // M and M3 run square to the drawn L.
      const auto u = at.place(c70, s70), o = at.place(0, 0);
      for (const char* g : {"M", "M3"}) {
        const auto& m = x.values(g);
        EXPECT_NEAR(((u[0] - o[0]) * m[2] + (u[1] - o[1]) * m[3]) / (at.scale * std::hypot(m[2], m[3])), 0.0, 1e-9)
            << g;
      }
    }
}

// The same conflict on L, with c2 about the fixed O2 of radius 10 (and c1
// about O1 made equal to it), B on c2 and on the base, and W through B and
// Rp, where L meets the fixed line y = -20.  The radii agree: c2, B (50, 0)
// and c1 are well defined, L stays on F; only W, which follows L's drawn
// direction through Rp, is not.  B's link from the fixed base made it part
// of L's block, and c2, B and L_F came out not consistent.
TEST(StatusSketch, AValueApartFromADirectionConflictIsSolved) {
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  const double c70 = std::cos(70 * std::numbers::pi / 180), s70 = std::sin(70 * std::numbers::pi / 180);
  const double rp = 20 * c70 / s70;
  for (const placing& at : placings)
    for (bool with_w : {false, true}) {
      std::string text = "point O2" + at.point(40, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                         "\npoint F" + at.point(0, -40) + "\nline ly" + at.point(0, -20) + at.direction(1, 0) +
                         "\npoint O1" + at.point(0, 0) + "\nfix O2 base F ly O1\ncircle c2" + at.point(40, 0) +
                         at.length(8) + "point B" + at.point(48, 0) + "\nline L" + at.point(0, -40) +
                         at.direction(c70, s70) + "\npoint Rp" + at.point(rp, -20) + "\nline W" +
                         at.point(rp, -20) + at.direction(48 - rp, 20) + "\nconcentric a2 c2 O2\n"
                         "coincident B_on B c2\ncoincident B_b B base\nradius r2 c2" + at.length(10) +
                         "coincident L_F F L\nperpendicular pp L base\nparallel an L base\n"
                         "coincident Rp_L Rp L\ncoincident Rp_y Rp ly\n" +
                         (with_w ? "coincident W_R Rp W\ncoincident W_B B W\n" : "") + "circle c1" +
                         at.point(0, 0) + at.length(7) + "concentric a1 c1 O1\nequal_radius e12 c1 c2\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"pp", "an"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : {"a2", "B_on", "B_b", "r2", "L_F", "Rp_L", "Rp_y", "a1", "e12"})
        EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      for (const char* g : {"c2", "B", "c1"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
      for (const char* g : {"L", "Rp"}) EXPECT_NE(x.status(g), ksl::G_WELL_DEFINED) << g;
      const double tol = 1e-9 * at.scale;
      const auto b = at.place(50, 0);
      EXPECT_NEAR(x.values("B")[0], b[0], tol);
      EXPECT_NEAR(x.values("B")[1], b[1], tol);
      EXPECT_NEAR(x.values("c2")[2], 10 * at.scale, tol);
      const auto& l = x.values("L");
      const auto f = at.place(0, -40);
      EXPECT_NEAR(((f[0] - l[0]) * l[3] - (f[1] - l[1]) * l[2]) / std::hypot(l[2], l[3]), 0.0, tol);
      if (!with_w) continue;
      for (const char* d : {"W_R", "W_B"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      EXPECT_NE(x.status("W"), ksl::G_WELL_DEFINED);
      const auto& w = x.values("W");
      const auto r = x.values("Rp");
      const double n = std::hypot(w[2], w[3]);
      EXPECT_NEAR(((b[0] - w[0]) * w[3] - (b[1] - w[1]) * w[2]) / n, 0.0, tol);
      EXPECT_NEAR(((r[0] - w[0]) * w[3] - (r[1] - w[1]) * w[2]) / n, 0.0, tol);
    }
}

// Radii said 6 and 10 of c1 and c2 made equal, with nothing to tell which:
// c1, c2, A on c1 and the base, B on c2 and the base keep their drawn
// places, over-defined, and M3 through B square to the base stays through
// B, not well defined (it follows B as it stands), while M2 through A
// parallel to the base (drawn a little off it) and L, kept where drawn for
// its own conflict, share a block hung on the base.  Turned half round, the
// block was placed from M2's drawn direction, not from the base's copy, and
// its carry onto the base turned B off its drawn place.
TEST(StatusSketch, AGroupKeptWhereDrawnBesideADirectionConflictStaysAtAnyTurn) {
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}, {100, -2.1, -5e4, 7e4}};
  const double c70 = std::cos(70 * std::numbers::pi / 180), s70 = std::sin(70 * std::numbers::pi / 180);
  const double rp = 20 * c70 / s70;
  for (const placing& at : placings) {
    std::string text =
        "point O1" + at.point(0, 0) + "\npoint O2" + at.point(40, 0) + "\nline base" + at.point(0, 0) +
        at.direction(1, 0) + "\npoint F" + at.point(0, -40) + "\nline ly" + at.point(0, -20) + at.direction(1, 0) +
        "\nfix O1 O2 base F ly\ncircle c1" + at.point(0, 0) + at.length(7) + "circle c2" + at.point(40, 0) +
        at.length(8) + "point A" + at.point(7, 0) + "\npoint B" + at.point(48, 0) + "\nline M3" + at.point(48, 0) +
        at.direction(0.05, 1) + "\nline M2" + at.point(3, 1) + at.direction(1, 0.05) + "\nline L" +
        at.point(0, -40) + at.direction(c70, s70) + "\npoint Rp" + at.point(rp, -20) +
        "\nconcentric a1 c1 O1\nconcentric a2 c2 O2\ncoincident A_on A c1\ncoincident A_b A base\n"
        "coincident B_on B c2\ncoincident B_b B base\ncoincident M3_B B M3\nperpendicular M3_p M3 base\n"
        "coincident M2_A A M2\nparallel M2_p M2 base\nradius r1 c1" + at.length(6) +
        "equal_radius e12 c1 c2\nradius r2 c2" + at.length(10) +
        "coincident L_F F L\nperpendicular pp L base\nparallel an L base\ncoincident Rp_L Rp L\n"
        "coincident Rp_y Rp ly\n";
    SCOPED_TRACE(text);
    solved_sketch x;
    solve_status_text(text, &x);
    for (const char* d : {"r1", "e12", "r2", "pp", "an"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
    const double tol = 1e-9 * at.scale;
    const struct {
      const char* name;
      double u, v;
    } kept[] = {{"c1", 0, 0}, {"c2", 40, 0}, {"A", 7, 0}, {"B", 48, 0}, {"M3", 48, 0}};
    for (const auto& k : kept) {
      const auto p = at.place(k.u, k.v);
      const auto& g = x.values(k.name);
      EXPECT_NEAR(std::hypot(g[0] - p[0], g[1] - p[1]), 0.0, tol) << k.name;
      if (std::string(k.name) == "M3")
        EXPECT_NE(x.status(k.name), ksl::G_WELL_DEFINED) << k.name;
      else
        EXPECT_EQ(x.status(k.name), ksl::G_OVER_DEFINED) << k.name;
    }
    EXPECT_NEAR(x.values("c2")[2], 8 * at.scale, tol);
  }
}

// The same redundancy made a conflict (a height of 3.5) still solves
// nothing wrongly: no dimension of C is reported solved where C does not
// meet it.
TEST(StatusSketch, AConflictingDimensionIsNotReportedSolved) {
  solved_sketch x;
  ASSERT_TRUE(x.load(example("redundant_triangle.sketch"), {{{"height", 3.5}}, "", ""}));
  const auto& c = x.values("C");
  const auto& b = x.values("B");
  const double met[] = {std::hypot(c[0] - b[0], c[1] - b[1]) - 5.0, std::hypot(c[0], c[1]) - 3.0,
                        std::fabs(c[1]) - 3.5};
  const char* names[] = {"bc", "ca", "height"};
  for (int i = 0; i < 3; ++i)
    if (std::fabs(met[i]) > 1e-6) { EXPECT_NE(x.dimension(names[i]), ksl::D_SOLVED) << names[i]; }
}

// A plate 60 by 40 on a fixed left side, hole A 15 from the left and 10
// up with radius 5, hole B 10 up and 30 from A, and dimensions more that
// the rest contradicts: B 20 from the right (the rest gives 15), or B 25
// below the top (the rest gives 30).  The plate's sides turn in one
// numeric group and the holes lie in another that leaves the turn to it;
// such a group was not searched for a conflict, so eight dimensions were
// reported over-defined and nothing moved.  The dimension given last is
// the conflict, given up alone (B 20 from the right given before the
// pitch gives up the pitch), and everything else is solved and met: the
// holes at (15, 10) and (45, 10), hole A with its radius 5.  B given 15
// from the right, as the rest puts it, is only redundant: of it and the
// pitch the one made last is over-defined (the pitch was, either way).
// A change of a value on the reused analysis that leads into the conflict
// gave up everything; one that leads out of it left the dimension not
// consistent where the solution meets it: it is then only redundant.
TEST(StatusSketch, APlateGivesUpTheConflictingDimensionAlone) {
  const std::string plate =
      "point O 0 0\nline left 0 0 0 1\nfix O left\nline bottom 0 0 1 0.02\n"
      "line right 61 0 0.02 1\nline top 0 39 1 0.01\ncoincident O_on_bottom O bottom\n"
      "perpendicular sq_left left bottom\nperpendicular sq_right bottom right\n"
      "parallel level bottom top\ndistance width left right 60\n"
      "distance height bottom top 40\npoint A 14 11\ncircle cA 14 11 4.5\n"
      "concentric A_hole A cA\nradius rA cA 5\npoint B 44 9\n"
      "distance ax left A 15\ndistance ay bottom A 10\ndistance by bottom B 10\n";
  const std::string pitch = "distance pitch A B 30\n", bx = "distance bx right B 20\n",
                    bt = "distance bt top B 25\n", bx_met = "distance bx right B 15\n";
  const struct {
    std::string tail;
    std::vector<std::pair<std::string, double>> changes;
    std::vector<std::string> not_consistent, over_defined;
    double b_x;
  } cases[] = {
      {pitch + bx, {}, {"bx"}, {}, 45.0},
      {pitch + bt, {}, {"bt"}, {}, 45.0},
      {pitch + bx + bt, {}, {"bx", "bt"}, {}, 45.0},
      {bx + pitch, {}, {"pitch"}, {}, 40.0},
      {pitch + bx_met, {}, {}, {"bx"}, 45.0},
      {bx_met + pitch, {}, {}, {"pitch"}, 45.0},
      {pitch + bx_met, {{"bx", 20.0}}, {"bx"}, {}, 45.0},
      {pitch + bx, {{"bx", 15.0}}, {}, {"bx"}, 45.0},
      {pitch + bx, {{"pitch", 25.0}}, {}, {"bx"}, 40.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail + (c.changes.empty() ? "" : " changed " + c.changes[0].first));
    solved_sketch x;
    solve_status_text(plate + c.tail, &x, c.changes);
    auto named = [](const std::vector<std::string>& names, const std::string& n) {
      return std::find(names.begin(), names.end(), n) != names.end();
    };
    for (const dimension& d : x.s.dimensions)
      EXPECT_EQ(x.dimension(d.name.c_str()), named(c.not_consistent, d.name) ? ksl::D_NOT_CONSISTENT
                                             : named(c.over_defined, d.name) ? ksl::D_OVER_DEFINED
                                                                             : ksl::D_SOLVED)
          << d.name;
    for (const auto& [point, at] : {std::pair{"A", 15.0}, std::pair{"B", c.b_x}}) {
      EXPECT_NEAR(x.values(point)[0], at, 1e-9) << point;
      EXPECT_NEAR(x.values(point)[1], 10.0, 1e-9) << point;
    }
    EXPECT_NEAR(x.values("cA")[2], 5.0, 1e-9);
    EXPECT_NEAR(x.values("right")[0], 60.0, 1e-9);
    EXPECT_NEAR(x.values("top")[1], 40.0, 1e-9);
    for (const char* g : {"bottom", "right", "top", "A", "cA", "B"})
      EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
  }
}

// A value given again between the same geometries (a length, a radius, an
// angle) says nothing new: every copy was reported solved, and a copy
// that a change contradicted, or a radius given twice, left every copy
// not consistent.  One copy is solved, the others that agree with it are
// over-defined, and only the fewest that disagree are not consistent: of a
// length given 120, 100 and 100, the 120; of two that disagree, the one
// made last.  P1 lies on the fixed base, the circle on the fixed C.
TEST(StatusSketch, AValueGivenAgainIsOverDefinedAndOnlyTheFewestThatDisagreeConflict) {
  const std::string bar =
      "point P0 0 0\npoint P1 98 1\nline base 0 0 1 0\nfix P0 base\ncoincident p1_on P1 base\n";
  const std::string circle = "point C 0 0\nfix C\ncircle c 1 1 4\nconcentric cc C c\n";
  const std::string arm =
      "line base 0 0 1 0\npoint O 0 0\nline arm 0 0 1 0.9\nfix base O\ncoincident o_arm O arm\n";
  auto lengths = [&](double a, double b, double c) {
    std::ostringstream t;
    t << bar << "distance d1 P0 P1 " << a << "\ndistance d2 P0 P1 " << b << "\n";
    if (c > 0) t << "distance d3 P0 P1 " << c << "\n";
    return t.str();
  };
  const char S = 'S', O = 'O', N = 'N';
  const struct {
    std::string text;
    std::vector<std::pair<std::string, double>> changes;
    std::vector<std::pair<std::string, char>> statuses;
    const char* geometry;  // the geometry holding the value, or null
    int index;
    double value;
  } cases[] = {
      {lengths(100, 100, 0), {}, {{"d1", S}, {"d2", O}}, "P1", 0, 100.0},
      {lengths(100, 100, 100), {}, {{"d1", S}, {"d2", O}, {"d3", O}}, "P1", 0, 100.0},
      {lengths(100, 120, 0), {}, {{"d1", S}, {"d2", N}}, "P1", 0, 100.0},
      {lengths(120, 100, 100), {}, {{"d1", N}, {"d2", S}, {"d3", O}}, "P1", 0, 100.0},
      {lengths(100, 100, 100), {{"d1", 120}}, {{"d1", N}, {"d2", S}, {"d3", O}}, "P1", 0, 100.0},
      {lengths(100, 100, 0), {{"d1", 120}}, {{"d1", S}, {"d2", N}}, "P1", 0, 120.0},
      {lengths(100, 120, 0), {{"d2", 100}}, {{"d1", S}, {"d2", O}}, "P1", 0, 100.0},
      {circle + "radius r1 c 5\nradius r2 c 5\n", {}, {{"r1", S}, {"r2", O}}, "c", 2, 5.0},
      {circle + "radius r1 c 5\nradius r2 c 5\n", {{"r1", 6}}, {{"r1", S}, {"r2", N}}, "c", 2, 6.0},
      {arm + "angle a1 base arm 45\nangle a2 arm base -45\nangle a3 base arm 45\n",
       {{"a1", 30}}, {{"a1", N}, {"a2", S}, {"a3", O}}, nullptr, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.changes.empty() ? "" : " changed " + c.changes[0].first));
    solved_sketch x;
    solve_status_text(c.text, &x, c.changes);
    for (const auto& [name, st] : c.statuses)
      EXPECT_EQ(x.dimension(name.c_str()), st == S   ? ksl::D_SOLVED
                                           : st == O ? ksl::D_OVER_DEFINED
                                                     : ksl::D_NOT_CONSISTENT)
          << name;
    if (c.geometry) {
      EXPECT_NEAR(x.values(c.geometry)[static_cast<size_t>(c.index)], c.value, 1e-9);
      EXPECT_EQ(x.status(c.geometry), ksl::G_WELL_DEFINED);
    }
  }
}

// A triangle on a fixed corner and base line whose side AB is given twice,
// 50 and then 60: the second is the conflict.  C hangs on A and B through
// the other two sides (and, drawn with its side lines, through lines that
// pass through the corners), and must be placed from B where the rest puts
// it, not carried with B from where it was drawn.
TEST(StatusSketch, ATriangleWithASideGivenTwicePlacesItsApexFromTheSolvedSide) {
  const std::string corners =
      "point A 0 0\npoint B 48 0\npoint C 33 25\n";
  const std::string sides =
      "line ab 0 0 48 0\nline bc 48 0 -15 25\nline ca 33 25 -33 -25\n"
      "coincident a_ab A ab\ncoincident b_ab B ab\ncoincident b_bc B bc\n"
      "coincident c_bc C bc\ncoincident c_ca C ca\ncoincident a_ca A ca\n";
  const std::string bare = "line ab 0 0 1 0\ncoincident b_ab B ab\n";
  const std::string sizes =
      "fix A ab\ndistance dab A B 50\ndistance dac A C 40\ndistance dbc B C 30\n"
      "distance extra A B 60\n";
  for (const std::string& drawing : {corners + bare + sizes, corners + sides + sizes}) {
    SCOPED_TRACE(drawing);
    solved_sketch x;
    solve_status_text(drawing, &x);
    EXPECT_EQ(x.dimension("extra"), ksl::D_NOT_CONSISTENT);
    for (const char* d : {"dab", "dac", "dbc", "b_ab"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
    EXPECT_NEAR(x.values("B")[0], 50.0, 1e-9);
    EXPECT_NEAR(x.values("C")[0], 32.0, 1e-9);
    EXPECT_NEAR(x.values("C")[1], 24.0, 1e-9);
    for (const char* g : {"B", "C"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
  }
}

// A lone ellipse takes the radii asked of it, as a lone circle does; it
// kept its drawn radii and reported both dimensions solved.
TEST(StatusSketch, ALoneCurveTakesTheRadiiAskedOfIt) {
  struct asked {
    const char* dimension;
    const char* curve;
    int slot;  // of the curve's values
    double value;
  };
  const struct {
    const char* text;
    std::vector<asked> radii;
  } cases[] = {
      {"ellipse E 0 0 1 0 5 2\nmajor_radius ME E 8\nminor_radius MI E 3\n",
       {{"ME", "E", 4, 8.0}, {"MI", "E", 5, 3.0}}},
      {"ellipse E 0 0 1 0 5 2\nmajor_radius ME E 8\n", {{"ME", "E", 4, 8.0}}},
      {"circle C 0 0 4\nradius r C 5\n", {{"r", "C", 2, 5.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    solved_sketch x;
    solve_status_text(c.text, &x);
    for (const asked& a : c.radii) {
      EXPECT_EQ(x.dimension(a.dimension), ksl::D_SOLVED) << a.dimension;
      EXPECT_NEAR(x.values(a.curve)[static_cast<size_t>(a.slot)], a.value, 1e-9) << a.dimension;
    }
  }
}

// The slot whose second centre is put on the axis once more: a tangent is
// reported solved only where the circle and the line handed back touch, at
// the circle's radius as handed back.
TEST(StatusSketch, ATangentReportedSolvedTouchesTheCircleHandedBack) {
  solved_sketch x;
  ASSERT_TRUE(x.load(example("redundant_slot.sketch")));
  struct tangency {
    const char* dimension;
    const char* circle;
    const char* line;
  };
  const tangency cases[] = {
      {"t1", "c1", "top"}, {"t2", "c2", "top"}, {"b1", "c1", "bottom"}, {"b2", "c2", "bottom"}};
  for (const tangency& t : cases) {
    const auto& c = x.values(t.circle);
    const auto& l = x.values(t.line);
    double across = std::fabs((c[0] - l[0]) * l[3] - (c[1] - l[1]) * l[2]) / std::hypot(l[2], l[3]);
    if (std::fabs(across - c[2]) > 1e-6) {
      EXPECT_NE(x.dimension(t.dimension), ksl::D_SOLVED) << t.dimension;
      EXPECT_NE(x.status(t.line), ksl::G_WELL_DEFINED) << t.dimension;
    }
  }
}

// A distance from a point to a circle measured along a line runs to the
// circle's rim point nearest the point along that line.  In the drawing of
// every statement, the centre is also put on P, 10 from Q, where the rim is
// only 6 from Q: that distance must not be reported solved; it alone is
// the conflict, and the circle the rest determines stays where the rest
// puts it.  Where nothing else holds the circle, the same distance is
// solved and met.
TEST(StatusSketch, ADirectedDistanceToARimIsReportedSolvedOnlyWhereMet) {
  struct drawn {
    const char* path;  // an example, or null for the text
    const char* text;
    bool solvable;
  };
  const drawn cases[] = {
      {"every_kind.sketch", nullptr, false},
      {nullptr,
       "point Q 10 0\nline L1 0 0 1 0\ncircle C1 20 0.5 4.5\nfix Q L1\nradius r_C1 C1 4\n"
       "distance d_par Q C1 10 par L1\n",
       true},
  };
  for (const drawn& c : cases) {
    SCOPED_TRACE(c.path ? c.path : c.text);
    solved_sketch x;
    if (c.path)
      ASSERT_TRUE(x.load(example(c.path)));
    else
      solve_status_text(c.text, &x);
    const auto& q = x.values("Q");
    const auto& circle = x.values("C1");
    // Along L1, which stays the x axis: the rim's extremes lie at cx -+ r.
    const double to_rim = std::min(std::fabs(circle[0] - circle[2] - q[0]),
                                   std::fabs(circle[0] + circle[2] - q[0]));
    if (c.solvable) {
      EXPECT_EQ(x.dimension("d_par"), ksl::D_SOLVED);
      EXPECT_NEAR(to_rim, 10.0, 1e-9);
    } else if (std::fabs(to_rim - 10.0) > 1e-6) {
      EXPECT_EQ(x.dimension("d_par"), ksl::D_NOT_CONSISTENT) << "rim " << to_rim << " from Q";
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(circle[i], (std::array{0.0, 0.0, 4.0})[i], 1e-9) << i;
      EXPECT_EQ(x.status("C1"), ksl::G_WELL_DEFINED);
    }
  }
}

// A strip of 100 rectangles sharing their sides, drawn with its corner at
// (1e7, 1e7): positions there round at the 1e-9 level, and a chain of 100
// placements adds that up past the absolute resolution.  Judged against its
// distance from the origin, every line is well defined, where the hand
// puts it.
TEST(StatusSketch, AStripFarFromTheOriginIsWellDefined) {
  const double x0 = 1e7, y0 = 1e7;
  const int n = 100;
  std::ostringstream text;
  text.precision(17);
  text << "point A " << x0 << ' ' << y0 << "\nline base " << x0 << ' ' << y0 << " 1 0\n"
       << "line top " << x0 << ' ' << y0 + 9.5 << " 1 0.01\nfix A base\n"
       << "parallel top_level base top\ndistance h base top 10\n"
       << "line v0 " << x0 + 0.2 << ' ' << y0 << " 0.02 1\n"
       << "coincident v0_at_A A v0\nperpendicular v0_square base v0\n";
  for (int i = 1; i <= n; ++i)
    text << "line v" << i << ' ' << x0 + 20.0 * i + 0.4 << ' ' << y0 << " 0.01 1\n"
         << "parallel v" << i << "_upright v" << i - 1 << " v" << i << '\n'
         << "distance w" << i << " v" << i - 1 << " v" << i << " 20\n";
  solved_sketch x;
  solve_status_text(text.str(), &x);
  for (int i = 0; i <= n; ++i) {
    const std::string name = "v" + std::to_string(i);
    SCOPED_TRACE(name);
    EXPECT_EQ(x.status(name.c_str()), ksl::G_WELL_DEFINED);
    // Upright, at x0 + 20 i: the line's point lies there across.
    const auto& v = x.values(name.c_str());
    EXPECT_NEAR(v[2] * (v[1] - y0) - v[3] * (v[0] - (x0 + 20.0 * i)), 0.0, 1e-6);
    EXPECT_NEAR(v[2] / v[3], 0.0, 1e-12);
  }
  EXPECT_EQ(x.status("top"), ksl::G_WELL_DEFINED);
  EXPECT_NEAR(x.values("top")[1], y0 + 10.0, 1e-6);
  for (ksl::d_status d : x.r.dimension_status) EXPECT_NE(d, ksl::D_NOT_CONSISTENT);
}

// A direction conflict on a line of its own beside a long strip whose
// corners lie on one fixed base and one free top: the conflict stays on its
// line, and the strip, whose points the base and the distances place, is
// solved and well defined (it had been reported not consistent from end to
// end, and its base walked again for every point).
TEST(StatusSketch, ADirectionConflictBesideALongPointStripStaysOnItsLine) {
  const int n = 1000;
  std::ostringstream text;
  text << "point B0 0 0\nline base 0 0 1 0\nfix B0 base\nline top 0 9.5 1 0.02\n"
       << "distance h base top 10\n";
  for (int i = 0; i <= n; ++i) {
    const double x = 10.0 * i + 0.3 * (i % 3);
    if (i > 0) text << "point B" << i << ' ' << x << " 0.1\n";
    text << "point T" << i << ' ' << x << " 9.8\n"
         << "line v" << i << ' ' << x << " 0 0.02 1\n"
         << "coincident bb" << i << " B" << i << " base\ncoincident bv" << i << " B" << i << " v" << i
         << "\ncoincident tv" << i << " T" << i << " v" << i << "\ncoincident tt" << i << " T" << i
         << " top\nperpendicular pv" << i << " base v" << i << '\n';
    if (i > 0) text << "distance w" << i << " B" << i - 1 << " B" << i << " 10\n";
  }
  text << "point F -30 -50\nline L -30 -50 1 0.3\nfix F\ncoincident L_F F L\n"
       << "perpendicular pp L base\nparallel an L base\n";
  solved_sketch x;
  solve_status_text(text.str(), &x);
  EXPECT_EQ(x.status("L"), ksl::G_OVER_DEFINED);
  EXPECT_EQ(x.status("top"), ksl::G_WELL_DEFINED);
  EXPECT_NEAR(x.values("top")[1], 10.0, 1e-9);
  for (int i = 0; i <= n; i += 97) {
    const std::string b = "B" + std::to_string(i), t = "T" + std::to_string(i);
    SCOPED_TRACE(b);
    EXPECT_EQ(x.status(b.c_str()), i == 0 ? ksl::G_FIXED : ksl::G_WELL_DEFINED);
    EXPECT_EQ(x.status(t.c_str()), ksl::G_WELL_DEFINED);
    EXPECT_NEAR(x.values(b.c_str())[0], 10.0 * i, 1e-6);
    EXPECT_NEAR(x.values(t.c_str())[0], 10.0 * i, 1e-6);
    EXPECT_NEAR(x.values(t.c_str())[1], 10.0, 1e-9);
  }
  int over = 0;
  for (ksl::d_status d : x.r.dimension_status) {
    EXPECT_NE(d, ksl::D_NOT_CONSISTENT);
    over += d == ksl::D_OVER_DEFINED;
  }
  EXPECT_EQ(over, 2);  // pp and an
}

// A point strip of n + 1 uprights on the fixed B0 and base, drawn a little
// off: feet B_i spaced by widths of 10 on the base, tops T_i on a free top
// line held 10 above it, each upright v_i through its foot and top, square
// to the base.
std::string drawn_point_strip(const placing& at, int n) {
  std::string text = "point B0" + at.point(0, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                     "\nfix B0 base\nline top" + at.point(0, 9.5) + at.direction(1, 0.01) +
                     "\ndistance h base top" + at.length(10);
  for (int i = 0; i <= n; ++i) {
    const std::string s = std::to_string(i);
    const double x = 10.0 * i + 0.3 * (i % 3);
    if (i > 0)
      text += "point B" + s + at.point(x, 0.1) + "\ncoincident bb" + s + " B" + s + " base\ndistance w" + s + " B" +
              std::to_string(i - 1) + " B" + s + at.length(10);
    text += "point T" + s + at.point(x - 0.1, 9.6) + "\nline v" + s + at.point(x, 0) + at.direction(0.01, 1) +
            "\ncoincident bv" + s + " B" + s + " v" + s + "\ncoincident tv" + s + " T" + s + " v" + s +
            "\ncoincident tt" + s + " T" + s + " top\nperpendicular pv" + s + " base v" + s + "\n";
  }
  return text;
}

// A point strip on the fixed B0 and base, one upright (the first, the
// second, a middle one or the last) held square to the base and also
// parallel to it: the two relations stay over-defined,
// and the upright keeps its drawn direction, moved onto its foot.  The
// feet follow from the base and the widths alone, at 10 i, well defined;
// the upright's top lies where the drawn upright through its foot meets the
// top, 10 above the base, and is not well defined.  The upright's copy,
// placed from its foot and its kept direction, pulled the foot into the
// conflict's group, and every foot after it came out under-defined.
TEST(StatusSketch, ADirectionConflictOnOneUprightOfAPointStripStaysOnThatUpright) {
  const int n = 6;
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  const std::pair<const char*, const char*> relations[] = {{"parallel au base v", "\n"}};
  for (const placing& at : placings)
    for (const auto& [head, tail] : relations)
      for (int k : {0, 1, 3, n}) {
        std::string text = drawn_point_strip(at, n);
        text += head + std::to_string(k) + tail;
        SCOPED_TRACE(text);
        solved_sketch x;
        solve_status_text(text, &x);
        const std::string vk = "v" + std::to_string(k), pk = "pv" + std::to_string(k);
        for (const std::string& d : {pk, std::string("au")})
          EXPECT_EQ(x.dimension(d.c_str()), ksl::D_OVER_DEFINED) << d;
        EXPECT_EQ(x.status(vk.c_str()), ksl::G_OVER_DEFINED);
        EXPECT_EQ(x.status("top"), ksl::G_WELL_DEFINED);
        const double tol = 1e-9 * at.scale;
        // The kept upright runs along (0.01, 1) as drawn, through its foot.
        const auto& v = x.values(vk.c_str());
        const auto u = at.place(0.01, 1), o = at.place(0, 0), foot = at.place(10.0 * k, 0);
        EXPECT_NEAR(((u[0] - o[0]) * v[3] - (u[1] - o[1]) * v[2]) / (at.scale * std::hypot(v[2], v[3])), 0.0, 1e-9);
        EXPECT_NEAR(((foot[0] - v[0]) * v[3] - (foot[1] - v[1]) * v[2]) / std::hypot(v[2], v[3]), 0.0, tol);
        for (int i = 0; i <= n; ++i) {
          const std::string b = "B" + std::to_string(i), t = "T" + std::to_string(i);
          SCOPED_TRACE(b);
          EXPECT_EQ(x.status(b.c_str()), i == 0 ? ksl::G_FIXED : ksl::G_WELL_DEFINED);
          const auto bp = at.place(10.0 * i, 0), tp = at.place(10.0 * i + (i == k ? 0.1 : 0.0), 10);
          EXPECT_NEAR(x.values(b.c_str())[0], bp[0], tol);
          EXPECT_NEAR(x.values(b.c_str())[1], bp[1], tol);
          EXPECT_NEAR(x.values(t.c_str())[0], tp[0], 1e-8 * at.scale);
          EXPECT_NEAR(x.values(t.c_str())[1], tp[1], 1e-8 * at.scale);
          if (i == k) {
            EXPECT_NE(x.status(t.c_str()), ksl::G_WELL_DEFINED);
          } else {
            EXPECT_EQ(x.status(t.c_str()), ksl::G_WELL_DEFINED);
            EXPECT_EQ(x.status(("v" + std::to_string(i)).c_str()), ksl::G_WELL_DEFINED);
            EXPECT_EQ(x.dimension(("pv" + std::to_string(i)).c_str()), ksl::D_SOLVED);
          }
          if (i > 0) {
            EXPECT_EQ(x.dimension(("w" + std::to_string(i)).c_str()), ksl::D_SOLVED);
          }
        }
      }
}

// The same strip with one more line K through one of its points (the fixed
// foot B0, a free foot or a top), held square and parallel to the base.  K and the upright through that point are both square to the base
// and share the point, and were made one line: K's conflict then took the
// upright, its foot and, through them, the whole strip.  The two relations
// on K stay over-defined and K keeps its drawn direction through the point;
// the strip solves as if K were not drawn.
TEST(StatusSketch, ADirectionConflictOnALineThroughAPointOfAPointStripLeavesTheStrip) {
  const int n = 4;
  const placing placings[] = {{1, 0, 0, 0}, {1, 2.5, 30, -12}, {100, 0.6, -5e3, 7e3}};
  struct through {
    const char* point;
    double u, v;  // where the strip puts it
  };
  const through points[] = {{"B0", 0, 0}, {"B2", 20, 0}, {"T3", 30, 10}};
  for (const placing& at : placings)
    for (const through& p : points) {
      std::string text = drawn_point_strip(at, n);
      text += "line K" + at.point(p.u, p.v) + at.direction(0.5, 0.8660254037844386) + "\ncoincident cK " + p.point +
              " K\nperpendicular pk base K\nparallel ak base K\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* d : {"pk", "ak"}) EXPECT_EQ(x.dimension(d), ksl::D_OVER_DEFINED) << d;
      for (const char* d : {"cK", "h"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      EXPECT_NE(x.status("K"), ksl::G_WELL_DEFINED);
      EXPECT_EQ(x.status("top"), ksl::G_WELL_DEFINED);
      const double tol = 1e-9 * at.scale;
      // K runs along its drawn direction through the point's place.
      const auto& k = x.values("K");
      const auto u = at.place(0.5, 0.8660254037844386), o = at.place(0, 0), q = at.place(p.u, p.v);
      EXPECT_NEAR(((u[0] - o[0]) * k[3] - (u[1] - o[1]) * k[2]) / (at.scale * std::hypot(k[2], k[3])), 0.0, 1e-9);
      EXPECT_NEAR(((q[0] - k[0]) * k[3] - (q[1] - k[1]) * k[2]) / std::hypot(k[2], k[3]), 0.0, tol);
      for (int i = 0; i <= n; ++i) {
        const std::string s = std::to_string(i), b = "B" + s, t = "T" + s, v = "v" + s;
        SCOPED_TRACE(b);
        EXPECT_EQ(x.status(b.c_str()), i == 0 ? ksl::G_FIXED : ksl::G_WELL_DEFINED);
        EXPECT_EQ(x.status(t.c_str()), ksl::G_WELL_DEFINED);
        EXPECT_EQ(x.status(v.c_str()), ksl::G_WELL_DEFINED);
        const auto bp = at.place(10.0 * i, 0), tp = at.place(10.0 * i, 10);
        EXPECT_NEAR(x.values(b.c_str())[0], bp[0], tol);
        EXPECT_NEAR(x.values(b.c_str())[1], bp[1], tol);
        EXPECT_NEAR(x.values(t.c_str())[0], tp[0], 1e-8 * at.scale);
        EXPECT_NEAR(x.values(t.c_str())[1], tp[1], 1e-8 * at.scale);
        for (const std::string& d : {"bv" + s, "tv" + s, "tt" + s, "pv" + s})
          EXPECT_EQ(x.dimension(d.c_str()), ksl::D_SOLVED) << d;
        if (i > 0) {
          EXPECT_EQ(x.dimension(("w" + s).c_str()), ksl::D_SOLVED);
        }
      }
    }
}

// A distance between the base and the top of a point strip keeps them
// parallel; an angle between the same two lines that turns them apart
// contradicts it.  Both are values: the one made last is given up alone
// and the strip solves as the other one says.  Made last, the angle leaves
// the strip as without it; the distance made last leaves the top turned by
// the angle and free to slide, its points on it with it.
TEST(StatusSketch, AnAngleAgainstTheDistanceOfAPointStripsTopGivesUpTheLaterValue) {
  const int n = 100;
  auto strip = [&](bool distance) {
    std::ostringstream text;
    text << "point B0 0 0\nline base 0 0 1 0\nfix B0 base\nline top 0 9.5 1 0.02\n";
    if (distance) text << "distance h base top 10\n";
    for (int i = 0; i <= n; ++i) {
      const double x = 10.0 * i + 0.3 * (i % 3);
      if (i > 0) text << "point B" << i << ' ' << x << " 0.1\n";
      text << "point T" << i << ' ' << x << " 9.8\n"
           << "line v" << i << ' ' << x << " 0 0.02 1\n"
           << "coincident bb" << i << " B" << i << " base\ncoincident bv" << i << " B" << i
           << " v" << i << "\ncoincident tv" << i << " T" << i << " v" << i << "\ncoincident tt" << i
           << " T" << i << " top\nperpendicular pv" << i << " base v" << i << '\n';
      if (i > 0) text << "distance w" << i << " B" << i - 1 << " B" << i << " 10\n";
    }
    return text.str();
  };
  // An angle of 0 or 180 agrees with the distance, which keeps the drawn
  // senses: made last, the angle is then a repeat and the rest solves; made
  // first, the distance still places the top, which the angle leaves free.
  constexpr auto kNC = ksl::D_NOT_CONSISTENT;
  constexpr auto kOD = ksl::D_OVER_DEFINED;
  constexpr auto kS = ksl::D_SOLVED;
  struct row {
    double angle;
    bool angle_last;
    ksl::d_status at, h;
  };
  for (const row& c : {row{30.0, true, kNC, kS}, row{210.0, true, kNC, kS}, row{30.0, false, kS, kNC},
                       row{0.0, true, kOD, kS}, row{180.0, true, kOD, kS}, row{180.0, false, kS, kS}}) {
    SCOPED_TRACE(testing::Message() << c.angle << (c.angle_last ? " last" : " first"));
    std::ostringstream angle;
    angle << "angle at base top " << c.angle << '\n';
    const std::string text =
        c.angle_last ? strip(true) + angle.str() : strip(false) + angle.str() + "distance h base top 10\n";
    solved_sketch x;
    solve_status_text(text, &x);
    EXPECT_EQ(x.dimension("at"), c.at);
    EXPECT_EQ(x.dimension("h"), c.h);
    const bool agree = c.at != kNC && c.h != kNC;
    const bool held_by_h = c.h != kNC;
    const auto& top = x.values("top");
    const double turn = std::atan2(top[3], top[2]);
    if (held_by_h) {
      EXPECT_EQ(x.status("top"), ksl::G_WELL_DEFINED);
      EXPECT_NEAR(top[1] + (0.0 - top[0]) * top[3] / top[2], 10.0, 1e-9);
      EXPECT_NEAR(std::remainder(turn, std::numbers::pi), 0.0, 1e-9);
    } else {
      EXPECT_EQ(x.status("top"), ksl::G_UNDER_DEFINED);
      EXPECT_NEAR(std::remainder(turn - std::numbers::pi / 6, std::numbers::pi), 0.0, 1e-9);
    }
    for (int i = 0; i <= n; i += 7) {
      const std::string b = "B" + std::to_string(i), t = "T" + std::to_string(i);
      SCOPED_TRACE(b);
      EXPECT_EQ(x.status(b.c_str()), i == 0 ? ksl::G_FIXED : ksl::G_WELL_DEFINED);
      EXPECT_NEAR(x.values(b.c_str())[0], 10.0 * i, 1e-6);
      EXPECT_NEAR(x.values(t.c_str())[0], 10.0 * i, 1e-6);
      if (held_by_h) {
        EXPECT_EQ(x.status(t.c_str()), ksl::G_WELL_DEFINED);
        EXPECT_NEAR(x.values(t.c_str())[1], 10.0, 1e-9);
      } else {
        EXPECT_EQ(x.status(t.c_str()), ksl::G_UNDER_DEFINED);
      }
    }
    int given_up = 0, repeats = 0;
    for (ksl::d_status d : x.r.dimension_status) {
      repeats += d == kOD;
      given_up += d == kNC;
    }
    EXPECT_EQ(given_up, agree ? 0 : 1);
    EXPECT_EQ(repeats, (c.at == kOD) + (c.h == kOD));
  }
}

// A line L held by a distance of 10 from the fixed base and by the point Q
// on the fixed vertical at 10 from O, with an angle from base to L as well.
// An angle of 0 or 180 says again the parallel the distance implies: the
// one made last is the repeat, and L lies through (0, 10) along base.  Any
// other angle contradicts: the one made last is given up, and L lies as the
// other gives.  A change gives what the file with the new value gives.
TEST(StatusSketch, AnAngleOnTwoLinesADistanceHoldsIsARepeatOrAConflictByItsValue) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  constexpr auto kNC = ksl::D_NOT_CONSISTENT;
  constexpr auto kOD = ksl::D_OVER_DEFINED;
  constexpr auto kS = ksl::D_SOLVED;
  const struct {
    double angle;
    bool angle_last;
    double change;  // the angle's new value, or the angle itself for none
    ksl::d_status a, d, q;  // q: dOQ, said again where d, made before it, holds L
    double l_turn;            // L's direction from base, up to a half turn, degrees
  } cases[] = {
      {0, true, 0, kOD, kS, kOD, 0},      {180, true, 180, kOD, kS, kOD, 0},   {0, false, 0, kS, kOD, kS, 0},
      {180, false, 180, kS, kOD, kS, 0},  {30, true, 30, kNC, kS, kOD, 0},     {-150, true, -150, kNC, kS, kOD, 0},
      {30, false, 30, kS, kNC, kS, 30},   {-150, false, -150, kS, kNC, kS, 30}, {30, false, 180, kS, kOD, kS, 0},
      {180, false, 30, kS, kNC, kS, 30},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const std::string angle = "angle a base L " + number(c.angle) + "\n";
      const std::string distance = "distance d base L" + at.length(10);
      const std::string text = "point O" + at.point(0, 0) + "\nline base" + at.point(0, 0) +
                               at.direction(1, 0) + "\nline vert" + at.point(0, 0) + at.direction(0, 1) +
                               "\nfix O base vert\nline L" + at.point(-3, 9.4) +
                               at.direction(0.9986295347545738, 0.052335956242943835) + "\npoint Q" +
                               at.point(0.4, 9.3) + "\n" + (c.angle_last ? distance : angle) +
                               "coincident cQv Q vert\ncoincident cQL Q L\ndistance dOQ O Q" + at.length(10) +
                               (c.angle_last ? angle : distance);
      SCOPED_TRACE(testing::Message() << text << "change a=" << c.change);
      solved_sketch x;
      if (c.change != c.angle)
        solve_status_text(text, &x, {{"a", c.change}});
      else
        solve_status_text(text, &x);
      EXPECT_EQ(x.dimension("a"), c.a);
      EXPECT_EQ(x.dimension("d"), c.d);
      EXPECT_EQ(x.dimension("dOQ"), c.q);
      // Absolute: the small placing lies 7e4 from the origin.
      const double tol = 1e-9 * std::max(1.0, at.scale);
      const auto q = at.place(0, 10);
      EXPECT_NEAR(x.values("Q")[0], q[0], tol);
      EXPECT_NEAR(x.values("Q")[1], q[1], tol);
      const auto& l = x.values("L");
      EXPECT_NEAR(((l[0] - q[0]) * l[3] - (l[1] - q[1]) * l[2]) / std::hypot(l[2], l[3]), 0.0, tol);
      const double turn = std::atan2(l[3], l[2]) - at.turn - c.l_turn * std::numbers::pi / 180;
      EXPECT_NEAR(std::remainder(turn, std::numbers::pi), 0.0, 1e-9);
      for (const char* g : {"L", "Q"}) EXPECT_EQ(x.status(g), ksl::G_WELL_DEFINED) << g;
    }
}

// A circle between the base and the top of a long drawing (a point strip,
// or one of a row of rectangles), tangent to both, its centre on an upright,
// with a radius against the height: the radius, made last, is given up
// alone, the circle lies midway at half the height, and the drawing is
// solved as without the circle.  The same conflict made by changing the
// height of a drawing whose radius agrees gives up the radius against the
// new height.  Wherever the circle stands, the split over the conflict had
// taken in the whole drawing, a copy for each corner of the strip carried
// onto every other or every fixed base copied with each hinge, and the time
// grew with the square of the drawing.  A distance of 12 from an upright's
// foot to its top, which the square upright and the height make 10, is
// given up the same way; the feet before it, in the conflict's group, were
// carried block by block, each carry walking the fixed base's links and
// copies, and the time grew with the cube of the drawing.
TEST(StatusSketch, ARadiusAgainstTheHeightOfALongDrawingIsGivenUpAlone) {
  const int n = 30;
  struct case_ {
    bool rectangles;
    int at;  // the upright (strip) or rectangle the circle stands on
    double radius;
    double height;  // changed to, or 0 for none
    bool diagonal;  // a distance of 12 from the upright's foot to its top instead of the circle
  };
  const case_ cases[] = {{false, 0, 7, 0, false},    {false, n / 2, 5, 12, false},
                         {false, n, 7, 0, false},    {true, n / 2, 7, 0, false},
                         {true, n - 1, 5, 12, false}, {false, 1, 0, 0, true},
                         {false, n / 2, 0, 0, true}, {false, n, 0, 0, true}};
  for (const case_& c : cases) {
    std::ostringstream text;
    std::string base = "base", top = "top", upright = "v" + std::to_string(c.at), height = "h";
    double x = 10.0 * c.at;
    if (c.rectangles) {
      for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        const double a = 30.0 * i;
        text << "point A" << k << ' ' << a << " 0\nline b" << k << ' ' << a << " 0 1 0\nline l" << k
             << ' ' << a << " 0 0.03 1\nline t" << k << ' ' << a << " 9.5 1 0.02\nline r" << k << ' '
             << a + 21 << " 0 -0.02 1\nfix A" << k << " b" << k << "\ncoincident la" << k << " A"
             << k << " l" << k << "\nperpendicular ls" << k << " b" << k << " l" << k
             << "\nparallel tl" << k << " b" << k << " t" << k << "\ndistance h" << k << " b" << k
             << " t" << k << " 10\nperpendicular rs" << k << " b" << k << " r" << k
             << "\ndistance w" << k << " l" << k << " r" << k << " 20\n";
      }
      const std::string k = std::to_string(c.at);
      base = "b" + k;
      top = "t" + k;
      upright = "l" + k;
      height = "h" + k;
      x = 30.0 * c.at;
    } else {
      text << "point B0 0 0\nline base 0 0 1 0\nfix B0 base\nline top 0 9.5 1 0.01\n"
           << "distance h base top 10\n";
      for (int i = 0; i <= n; ++i) {
        const std::string k = std::to_string(i);
        const double u = 10.0 * i + 0.3 * (i % 3);
        if (i > 0)
          text << "point B" << k << ' ' << u << " 0.1\ncoincident bb" << k << " B" << k
               << " base\ndistance w" << k << " B" << i - 1 << " B" << k << " 10\n";
        text << "point T" << k << ' ' << u << " 9.6\nline v" << k << ' ' << u << " 0 0.01 1\n"
             << "coincident bv" << k << " B" << k << " v" << k << "\ncoincident tv" << k << " T"
             << k << " v" << k << "\ncoincident tt" << k << " T" << k << " top\nperpendicular pv"
             << k << " base v" << k << '\n';
      }
    }
    const std::string given_up = c.diagonal ? "dT" : "rC";
    if (c.diagonal)
      text << "distance dT B" << c.at << " T" << c.at << " 12\n";
    else
      text << "point Pc " << x + 0.2 << " 5.3\ncircle C " << x + 0.2 << " 5.3 4.5\ncoincident cPc Pc "
           << upright << "\nconcentric kC C Pc\ntangent tc1 C " << base << "\ntangent tc2 C " << top
           << "\nradius rC C " << c.radius << '\n';
    std::vector<std::pair<std::string, double>> changes;
    if (c.height > 0) changes.push_back({height, c.height});
    const double h = c.height > 0 ? c.height : 10.0;
    SCOPED_TRACE(std::string(c.rectangles ? "rectangles" : "strip") + " at " +
                 std::to_string(c.at) + (changes.empty() ? "" : " changed") +
                 (c.diagonal ? " diagonal" : ""));
    solved_sketch got;
    solve_status_text(text.str(), &got, changes);
    EXPECT_EQ(got.dimension(given_up.c_str()), ksl::D_NOT_CONSISTENT);
    if (!c.diagonal) {
      EXPECT_EQ(got.status("C"), ksl::G_WELL_DEFINED);
      EXPECT_NEAR(got.values("C")[0], x, 1e-6);
      EXPECT_NEAR(got.values("C")[1], h / 2, 1e-6);
      EXPECT_NEAR(got.values("C")[2], h / 2, 1e-6);
    }
    EXPECT_NEAR(got.values(top.c_str())[1], h, 1e-6);
    for (size_t i = 0; i < got.r.dimension_status.size(); ++i) {
      if (got.s.dimensions[i].name != given_up) {
        EXPECT_EQ(got.r.dimension_status[i], ksl::D_SOLVED) << got.s.dimensions[i].name;
      }
    }
    for (size_t i = 0; i < got.r.after.size(); ++i) {
      const ksl::g_status st = got.r.after[i].status;
      EXPECT_TRUE(st == ksl::G_WELL_DEFINED || st == ksl::G_FIXED) << got.s.geometries[i].name;
    }
    if (!c.rectangles)
      for (int i = 0; i <= n; i += 7) {
        const std::string t = "T" + std::to_string(i);
        EXPECT_NEAR(got.values(t.c_str())[0], 10.0 * i, 1e-6);
        EXPECT_NEAR(got.values(t.c_str())[1], h, 1e-6);
      }
  }
}

// An angle that makes two lines parallel says nothing of their offset: the
// line turns about its own point, keeps its offset and stays under-defined,
// instead of turning about where the lines met and lying on the other one.
// Changed to such a value after a distance made later was given up against
// it, the angle no longer contradicts the distance: the change comes out as
// the drawing written with the new value, the distance holding L at 10.
TEST(StatusSketch, AnAngleThatMakesTwoLinesParallelLeavesTheirOffsetToTheOtherDimensions) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    double drawn, change;  // the angle, and its new value (the same for none)
    bool distance;
  } cases[] = {{0, 0, false}, {180, 180, false}, {-180, -180, false}, {5, 0, false},
               {5, 0, true},  {5, 180, true},    {-5, -180, true}};
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const std::string text = "point O" + at.point(0, 0) + "\nline base" + at.point(0, 0) +
                               at.direction(1, 0) + "\nfix O base\nline L" + at.point(0, 8) +
                               at.direction(1, 0.02) + "\nangle g base L " + number(c.drawn) + "\n" +
                               (c.distance ? "distance d base L" + at.length(10) : std::string());
      SCOPED_TRACE(testing::Message() << text << "change g=" << c.change);
      solved_sketch x;
      if (c.change != c.drawn) {
        solve_status_text(text, &x, {{"g", c.change}});
      } else {
        solve_status_text(text, &x);
      }
      const auto& l = x.values("L");
      const auto o = at.place(0, 0);
      const double offset = ((l[0] - o[0]) * l[3] - (l[1] - o[1]) * l[2]) / std::hypot(l[2], l[3]);
      const double tol = 1e-9 * std::max(1.0, at.scale);
      EXPECT_NEAR(std::fabs(offset), at.scale * (c.distance ? 10 : 8), tol);
      EXPECT_NEAR(std::remainder(std::atan2(l[3], l[2]) - at.turn, std::numbers::pi), 0.0, 1e-9);
      EXPECT_EQ(x.status("L"), c.distance ? ksl::G_WELL_DEFINED : ksl::G_UNDER_DEFINED);
      EXPECT_EQ(x.dimension("g"), ksl::D_SOLVED);
      if (c.distance) {
        EXPECT_EQ(x.dimension("d"), ksl::D_SOLVED);
      }
    }
}

// An angle of no or a half turn holds a line's direction as a parallel
// does, and a distance between two lines makes them parallel.  Where such
// directions agree through a chain (the angles to base of two lines a
// distance ties, or a distance to base beside the angle), the direction is
// said again and the offsets are weighed: an offset that contradicts gives
// up the dimension made last alone, one said again is its repeat, and one
// nothing else settles is solved.  Before, the analysis took the agreeing
// directions for a conflict and left the lines where drawn.
TEST(StatusSketch, AStraightAngleAndADistanceBetweenLinesSayingOneDirectionLeaveTheOffsetsToBeWeighed) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  // Each % of the dimensions takes the next length, @ the point (0, 15).
  const struct {
    bool on_points;  // L through A at 10, L2 through B at 15
    const char* dims;
    std::vector<double> lengths;
    double l, l2;  // the offsets from base, 0 where the line is free
    std::vector<std::pair<const char*, int32_t>> statuses;
  } cases[] = {
      {true, "angle a base L 0\nangle a2 base L2 0\ndistance d L L2%", {7}, 10, 15,
       {{"a", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"d", ksl::D_NOT_CONSISTENT}}},
      {true, "parallel a base L\nangle a2 base L2 180\ndistance d L L2%", {7}, 10, 15,
       {{"a", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"d", ksl::D_NOT_CONSISTENT}}},
      {true, "angle a base L 0\nangle a2 base L2 -180\ndistance d L L2%", {5}, 10, 15,
       {{"a", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"d", ksl::D_OVER_DEFINED}}},
      {false, "angle a base L 0\ndistance d L L2%angle a2 base L2 180", {5}, 0, 0,
       {{"a", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
      {false, "point F@\nfix F\ndistance dF F L%angle a base L 0\ndistance d base L%", {3, 10}, 12,
       0, {{"dF", ksl::D_SOLVED}, {"a", ksl::D_SOLVED}, {"d", ksl::D_NOT_CONSISTENT}}},
      {false, "angle a base L 180\ndistance d base L%angle a2 base L 180", {10}, 10, 0,
       {{"a", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}, {"a2", ksl::D_OVER_DEFINED}}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point O" + at.point(0, 0) + "\nline base" + at.point(0, 0) +
                         at.direction(1, 0) + "\nfix O base\nline L" + at.point(3, 9.4) +
                         at.direction(1, 0.03) + "\nline L2" + at.point(0, 15.3) +
                         at.direction(1, -0.02) + "\n";
      if (c.on_points)
        text += "point A" + at.point(0, 10) + "\npoint B" + at.point(0, 15) +
                "\nfix A B\ncoincident ca A L\ncoincident cb B L2\n";
      size_t next = 0;
      for (const char* k = c.dims; *k; ++k) {
        if (*k == '%')
          text += at.length(c.lengths[next++]);
        else if (*k == '@')
          text += at.point(0, 15);
        else
          text += *k;
      }
      text += "\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const auto& [name, status] : c.statuses) EXPECT_EQ(x.dimension(name), status) << name;
      const auto o = at.place(0, 0);
      const double tol = 1e-9 * std::max(1.0, at.scale);
      for (const auto& [line, offset] : {std::pair{"L", c.l}, std::pair{"L2", c.l2}}) {
        if (offset == 0) continue;
        const auto& l = x.values(line);
        const double n = std::hypot(l[2], l[3]);
        EXPECT_NEAR(std::fabs(((l[0] - o[0]) * l[3] - (l[1] - o[1]) * l[2]) / n),
                    at.scale * offset, tol)
            << line;
        EXPECT_NEAR(std::remainder(std::atan2(l[3], l[2]) - at.turn, std::numbers::pi), 0.0, 1e-9)
            << line;
        EXPECT_EQ(x.status(line), ksl::G_WELL_DEFINED) << line;
      }
      if (!c.on_points && c.l == 0) {
        EXPECT_EQ(x.status("L"), ksl::G_UNDER_DEFINED);
        EXPECT_EQ(x.status("L2"), ksl::G_UNDER_DEFINED);
      }
    }
}

// Two angles from a fixed line to lines a distance ties, that agree up to
// the half turn the distance leaves open: the lines take the senses the
// angles ask, whichever the angles were made in and whichever was drawn
// the other way.  Keeping the angle that turned its own line, the distance
// placed that line from the other in its drawn sense, and the angle it
// repeated was reported not consistent.
TEST(StatusSketch, AnglesToLinesADistanceTiesTurnEachLineTheyAsk) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    const char* dims;
    double l, l2;  // the senses asked of L and L2 along base
  } cases[] = {
      {"angle a base L 180\ndistance d L L2%angle a2 base L2 0", -1, 1},
      {"distance d L L2%angle a base L 180\nangle a2 base L2 0", -1, 1},
      {"angle a2 base L2 0\nangle a base L 180\ndistance d L L2%", -1, 1},
      {"angle a base L 180\ndistance d L2 L%angle a2 base L2 0", -1, 1},
      {"angle a base L 0\ndistance d L L2%angle a2 base L2 180", 1, -1},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point O" + at.point(0, 0) + "\nline base" + at.point(0, 0) + at.direction(1, 0) +
                         "\nfix O base\nline L" + at.point(3, 9.4) + at.direction(1, 0.03) + "\nline L2" +
                         at.point(0, 15.3) + at.direction(1, -0.02) + "\n";
      for (const char* k = c.dims; *k; ++k)
        if (*k == '%')
          text += at.length(5);
        else
          text += *k;
      text += "\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const char* name : {"a", "d", "a2"}) EXPECT_EQ(x.dimension(name), ksl::D_SOLVED) << name;
      for (const auto& [line, sense] : {std::pair{"L", c.l}, std::pair{"L2", c.l2}}) {
        const auto& l = x.values(line);
        EXPECT_NEAR(std::remainder(std::atan2(l[3], l[2]) - at.turn - (sense > 0 ? 0.0 : std::numbers::pi),
                                   2.0 * std::numbers::pi),
                    0.0, 1e-9)
            << line;
        EXPECT_EQ(x.status(line), ksl::G_UNDER_DEFINED) << line;
      }
    }
}

// A loop of angles that turns a line a half turn from where a straight
// angle on the same pair, beside a distance between the two lines, says it
// points: lines are directed, so the loop is a conflict, and the angle made
// last on it is given up alone; the distance still places the offset, on
// the drawn side, and the line points the way the angles kept say, whichever
// way it was drawn.  Where the angles agree, none is given up and the line
// still takes their sense.  The distance takes the lines as parallel up to
// their senses, which lost the loop's half turn: every angle read solved,
// and the line kept its drawn sense, so that an angle read solved did not
// hold as directed.  Of a straight angle and a distance on one pair, the
// angle made last is the repeat, as without the loop; the distance made
// last still places the offset, and is solved.
TEST(StatusSketch, ALoopOfAnglesClosingOnAHalfTurnBesideADistanceGivesUpItsLastAngle) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  const struct {
    bool four;     // a fourth line L3 closes the loop
    double drawn;  // the sense L2 is drawn in against base
    const char* dims;
    double sense;  // of the line the distance places, against base
    std::vector<std::pair<const char*, int32_t>> statuses;
  } cases[] = {
      {false, -1,
       "angle a3 base L2 0\nangle a1 base L1 60\nangle a2 L1 L2 120\ndistance d base L2%",
       1,
       {{"a3", ksl::D_SOLVED}, {"a1", ksl::D_SOLVED}, {"a2", ksl::D_NOT_CONSISTENT}, {"d", ksl::D_SOLVED}}},
      {false, -1,
       "angle a3 base L2 180\nangle a1 base L1 60\nangle a2 L1 L2 -60\ndistance d base L2%",
       -1,
       {{"a3", ksl::D_SOLVED}, {"a1", ksl::D_SOLVED}, {"a2", ksl::D_NOT_CONSISTENT}, {"d", ksl::D_SOLVED}}},
      {false, -1,
       "angle a1 base L1 60\nangle a2 L1 L2 120\nangle a3 L2 base 0\ndistance d base L2%",
       -1,
       {{"a1", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"a3", ksl::D_NOT_CONSISTENT}, {"d", ksl::D_SOLVED}}},
      {false, 1,
       "angle a1 base L1 60\nangle a2 L1 L2 120\nangle a3 L2 base 0\ndistance d L2 base%",
       -1,
       {{"a1", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"a3", ksl::D_NOT_CONSISTENT}, {"d", ksl::D_SOLVED}}},
      {false, -1,
       "distance d base L2%angle a3 base L2 0\nangle a1 base L1 60\nangle a2 L1 L2 120",
       1,
       {{"d", ksl::D_SOLVED}, {"a3", ksl::D_OVER_DEFINED}, {"a1", ksl::D_SOLVED}, {"a2", ksl::D_NOT_CONSISTENT}}},
      {true, -1,
       "angle a1 base L1 60\nangle a2 L1 L2 60\nangle a3 L2 L3 60\n"
       "angle a4 base L3 0\ndistance d base L3%",
       -1,
       {{"a1", ksl::D_SOLVED},
        {"a2", ksl::D_SOLVED},
        {"a3", ksl::D_SOLVED},
        {"a4", ksl::D_NOT_CONSISTENT},
        {"d", ksl::D_SOLVED}}},
      // No conflict: the angles turn L2 round from its drawing.
      {false, 1, "angle a1 base L1 60\nangle a2 L1 L2 120\ndistance d base L2%", -1,
       {{"a1", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
      {false, -1, "angle a1 base L1 60\nangle a2 L1 L2 -60\ndistance d L2 base%", 1,
       {{"a1", ksl::D_SOLVED}, {"a2", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
      {false, -1, "angle a3 base L2 0\ndistance d base L2%", 1,
       {{"a3", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
      // Nothing says L2's sense: it keeps the one drawn.
      {false, -1, "angle a1 base L1 60\ndistance d base L2%", -1, {{"a1", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "line base" + at.point(0, 0) + at.direction(1, 0) + "\nfix base\nline L1" + at.point(0, 0) +
                         at.direction(0.5, 0.86) + "\nline L2" + at.point(5, 5) + at.direction(c.drawn, 0.1) + "\n";
      if (c.four) text += "line L3" + at.point(5, 9) + at.direction(1, 0.1) + "\n";
      for (const char* k = c.dims; *k; ++k) text += *k == '%' ? at.length(5) : std::string(1, *k);
      text += "\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const auto& [name, status] : c.statuses) EXPECT_EQ(x.dimension(name), status) << name;
      const char* line = c.four ? "L3" : "L2";
      const auto& l = x.values(line);
      const auto o = at.place(0, 0);
      const double n = std::hypot(l[2], l[3]);
      // Along base (c, s) by the sense asked, 5 to its left as drawn.
      EXPECT_NEAR((l[2] * std::cos(at.turn) + l[3] * std::sin(at.turn)) / n, c.sense, 1e-9) << line;
      EXPECT_NEAR(-(l[0] - o[0]) * std::sin(at.turn) + (l[1] - o[1]) * std::cos(at.turn), at.scale * 5,
                  1e-9 * std::max(1.0, at.scale))
          << line;
      EXPECT_EQ(x.status(line), ksl::G_WELL_DEFINED) << line;
      EXPECT_EQ(x.status("L1"), ksl::G_UNDER_DEFINED);
    }
}

// Lines are directed: a distance between two lines, a parallel, and two
// perpendiculars in a chain leave two lines parallel either way round, and
// a straight angle (or an angle through such a chain) alone says which.
// The line runs as the angle says, however it was drawn, whichever was made
// first, and the angle holds; where angles kept on a loop say the other
// sense, the one made last on the loop is given up alone.  Such an angle
// was taken as the relations' repeat and met either way round, and only a
// line that distances alone held was turned: the line kept its drawn sense,
// and an angle reported solved or repeated did not hold.
TEST(StatusSketch, AnAngleGivesTheSenseThatRelationsBetweenLinesLeaveOpen) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  struct runs {
    const char* line;
    double u, v, du, dv;  // through (u, v) along (du, dv), in the figure's own frame
    int32_t status = ksl::G_WELL_DEFINED;  // where under-defined, the place is not read
  };
  const char* chain = "perpendicular a1 L1 L2\nperpendicular a2 L3 L2\n";
  const struct {
    double du, dv;  // L3's drawn direction
    bool four;      // a line L4 drawn reversed above L3
    std::string dims;
    std::vector<runs> expect;
    std::vector<std::pair<const char*, int32_t>> statuses;
  } cases[] = {
      {1, 0.05, false, chain + std::string("distance d L1 L3 #10\nangle a3 L1 L3 180"), {{"L3", 0, 10, -1, 0}},
       {{"a3", ksl::D_OVER_DEFINED}, {"d", ksl::D_SOLVED}}},
      {1, 0.05, false, chain + std::string("distance d L1 L3 #10\nangle a3 L1 L3 -180"), {{"L3", 0, 10, -1, 0}},
       {{"a3", ksl::D_OVER_DEFINED}}},
      {-1, 0.05, false, chain + std::string("distance d L1 L3 #10\nangle a3 L1 L3 0"), {{"L3", 0, 10, 1, 0}},
       {{"a3", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false, "perpendicular a1 L1 L2\nparallel a2 L3 L1\ndistance d L1 L3 #10\nangle a3 L1 L3 180",
       {{"L3", 0, 10, -1, 0}}, {{"a3", ksl::D_OVER_DEFINED}}},
      // The angle made first, then between the relations.
      {1, 0.05, false, "angle a3 L1 L3 180\n" + std::string(chain) + "distance d L1 L3 #10", {{"L3", 0, 10, -1, 0}},
       {{"a3", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
      {1, 0.05, false, "perpendicular a1 L1 L2\nangle a3 L1 L3 180\nperpendicular a2 L3 L2\ndistance d L1 L3 #10",
       {{"L3", 0, 10, -1, 0}}, {{"a3", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
      // L3 through a fixed point, no distance.
      {1, 0.05, false, "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\n" + std::string(chain) + "angle a3 L1 L3 180",
       {{"L3", 0, 10, -1, 0}}, {{"a3", ksl::D_OVER_DEFINED}}},
      // A right angle on the perpendicular's own pair.
      {0.05, 1, false, "point P3 @9 0\nfix P3\ncoincident c3 L3 P3\nperpendicular a2 L3 L1\nangle a3 L1 L3 -90",
       {{"L3", 9, 0, 0, -1}}, {{"a3", ksl::D_OVER_DEFINED}}},
      // Two lines sensed through one chain, each its own way.
      {1, 0.05, true,
       chain + std::string("perpendicular a4 L4 L2\ndistance d L1 L3 #10\ndistance d4 L1 L4 #20\n"
                           "angle a3 L1 L3 180\nangle a5 L1 L4 0"),
       {{"L3", 0, 10, -1, 0}, {"L4", 0, 20, 1, 0}}, {{"a3", ksl::D_OVER_DEFINED}, {"a5", ksl::D_OVER_DEFINED}}},
      // A distance between L2 and L3, the angle across to L1.
      {0.05, 1, false, "perpendicular a1 L1 L2\ndistance d L2 L3 #4\nangle a3 L1 L3 -90", {{"L3", 1, 0, 0, -1}},
       {{"a3", ksl::D_SOLVED}, {"d", ksl::D_SOLVED}}},
      {0.05, 1, false, "perpendicular a1 L1 L2\nparallel a2 L3 L2\ndistance d L2 L3 #4\nangle a3 L2 L3 180",
       {{"L3", 1, 0, 0, -1}}, {{"a3", ksl::D_OVER_DEFINED}}},
      // Angles kept through L4 say L3 runs with L1: the straight angle made
      // last on the loop is the conflict, and the one made last of the
      // loop's angles where it came first.
      {1, 0.05, false,
       "line L4 @3 3 $0.1 1\nangle a0 L1 L4 90\nangle a4 L4 L3 -90\n" + std::string(chain) +
           "distance d L1 L3 #10\nangle a3 L1 L3 180",
       {{"L3", 0, 10, 1, 0}}, {{"a0", ksl::D_SOLVED}, {"a3", ksl::D_NOT_CONSISTENT}}},
      {1, 0.05, false,
       "line L4 @3 3 $0.1 1\nangle a0 L1 L4 90\nangle a3 L1 L3 180\n" + std::string(chain) +
           "distance d L1 L3 #10\nangle a4 L4 L3 -90",
       {{"L3", 0, 10, -1, 0}}, {{"a0", ksl::D_SOLVED}, {"a3", ksl::D_SOLVED}, {"a4", ksl::D_NOT_CONSISTENT}}},
      // A loop of angles turning L3 a half turn from L1, closed by a parallel
      // (and a perpendicular) made after them: the relations are the
      // repeats, the angles solved; made before, the last angle is.
      {1, 0.05, false,
       "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nangle a12 L1 L2 90\nangle a23 L2 L3 90\nparallel p13 L1 L3",
       {{"L3", 0, 10, -1, 0}}, {{"a12", ksl::D_SOLVED}, {"a23", ksl::D_SOLVED}, {"p13", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false,
       "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nparallel p13 L1 L3\nangle a12 L1 L2 90\nangle a23 L2 L3 90",
       {{"L3", 0, 10, -1, 0}}, {{"a12", ksl::D_SOLVED}, {"a23", ksl::D_OVER_DEFINED}, {"p13", ksl::D_SOLVED}}},
      {1, 0.05, false,
       "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nline L4 @3 3 $0.1 1\nangle a14 L1 L4 60\n"
       "angle a43 L4 L3 120\nline V @5 -3 $0 1\nfix V\nperpendicular q V L3\nparallel p13 L3 L1",
       {{"L3", 0, 10, -1, 0}},
       {{"a14", ksl::D_SOLVED}, {"a43", ksl::D_SOLVED}, {"q", ksl::D_OVER_DEFINED}, {"p13", ksl::D_OVER_DEFINED}}},
      // L2 square to L1 either way, L3 a quarter turn on from L2 and along
      // L1: only L2 running down meets both angles, and the direction said
      // last of the three is the repeat.  Through a parallel to L4 as well
      // (L2, which no angle meets, keeps its drawn sense), and with a
      // parallel in place of the perpendicular.
      {-1, 0.05, false, "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nperpendicular q L1 L2\nangle g1 L2 L3 90\n"
       "angle g2 L1 L3 0", {{"L2", 5, 0, 0, -1}, {"L3", 0, 10, 1, 0}},
       {{"q", ksl::D_SOLVED}, {"g1", ksl::D_SOLVED}, {"g2", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false, "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nperpendicular q L2 L1\nangle g1 L3 L2 -90\n"
       "angle g2 L3 L1 0", {{"L2", 5, 0, 0, -1}, {"L3", 0, 10, 1, 0}},
       {{"q", ksl::D_SOLVED}, {"g1", ksl::D_SOLVED}, {"g2", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false, "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nangle g1 L2 L3 90\nperpendicular q L1 L2\n"
       "angle g2 L1 L3 0", {{"L2", 5, 0, 0, -1}, {"L3", 0, 10, 1, 0}},
       {{"q", ksl::D_SOLVED}, {"g1", ksl::D_SOLVED}, {"g2", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false, "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nangle g1 L2 L3 90\nangle g2 L1 L3 0\n"
       "perpendicular q L1 L2", {{"L2", 5, 0, 0, -1}, {"L3", 0, 10, 1, 0}},
       {{"q", ksl::D_OVER_DEFINED}, {"g1", ksl::D_SOLVED}, {"g2", ksl::D_SOLVED}}},
      {1, 0.05, false, "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\npoint P4 @8 -2\nfix P4\n"
       "line L4 @8 -2 $0.1 1\ncoincident c4 L4 P4\nperpendicular q L1 L2\nparallel r L2 L4\n"
       "angle g1 L4 L3 90\nangle g2 L1 L3 0", {{"L2", 5, 0, 0, 1}, {"L4", 8, -2, 0, -1}, {"L3", 0, 10, 1, 0}},
       {{"q", ksl::D_SOLVED}, {"r", ksl::D_SOLVED}, {"g1", ksl::D_SOLVED}, {"g2", ksl::D_OVER_DEFINED}}},
      {0.05, -1, false, "point P3 @0 10\nfix P3\ncoincident c3 L3 P3\nparallel p L1 L2\nangle g1 L2 L3 -90\n"
       "angle g2 L1 L3 90", {{"L2", 5, 0, -1, 0}, {"L3", 0, 10, 0, 1}},
       {{"p", ksl::D_SOLVED}, {"g1", ksl::D_SOLVED}, {"g2", ksl::D_OVER_DEFINED}}},
      // A line put on another, or through two fixed points, and a chain of
      // perpendiculars through a free line drawn near L3's direction (which
      // turned L3 from that line as drawn, not as its own drawing): each
      // leaves the sense open, and the angle says it.
      {1, 0.05, false, "coincident on L3 L1\nangle a3 L1 L3 180", {{"L3", 0, 0, -1, 0}},
       {{"on", ksl::D_SOLVED}, {"a3", ksl::D_OVER_DEFINED}}},
      {-1, 0.05, false, "angle a3 L1 L3 0\ncoincident on L3 L1", {{"L3", 0, 0, 1, 0}},
       {{"a3", ksl::D_SOLVED}, {"on", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false, "point P3 @2 4\npoint Q3 @7 4\nfix P3 Q3\ncoincident o1 P3 L3\ncoincident o2 Q3 L3\n"
       "angle a3 L1 L3 180", {{"L3", 2, 4, -1, 0}},
       {{"o1", ksl::D_SOLVED}, {"o2", ksl::D_SOLVED}, {"a3", ksl::D_OVER_DEFINED}}},
      {-1, 0.05, false, "point P3 @2 4\npoint Q3 @7 4\nfix P3 Q3\nangle a3 L3 L1 0\ncoincident o1 P3 L3\n"
       "coincident o2 Q3 L3", {{"L3", 2, 4, 1, 0}},
       {{"o1", ksl::D_SOLVED}, {"a3", ksl::D_SOLVED}, {"o2", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false, "line M @0 -20 $0.93 0.37\nline N @0 -25 $0.89 0.45\nperpendicular q1 N M\n"
       "perpendicular q2 M L1\nangle a5 L1 N 180", {{"N", 0, 0, -1, 0, ksl::G_UNDER_DEFINED}},
       {{"q1", ksl::D_SOLVED}, {"q2", ksl::D_SOLVED}, {"a5", ksl::D_OVER_DEFINED}}},
      {1, 0.05, false, "line M @0 -20 $0.93 0.37\nline N @0 -25 $0.89 0.45\nangle a5 L1 N 0\n"
       "perpendicular q1 M N\nperpendicular q2 L1 M", {{"N", 0, 0, 1, 0, ksl::G_UNDER_DEFINED}},
       {{"q1", ksl::D_SOLVED}, {"q2", ksl::D_OVER_DEFINED}, {"a5", ksl::D_SOLVED}}},
      // Nothing says L3's sense: it keeps the one drawn.
      {-1, 0.05, false, chain + std::string("distance d L1 L3 #10"), {{"L3", 0, 10, -1, 0}}, {{"d", ksl::D_SOLVED}}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "line L1" + at.point(0, 0) + at.direction(1, 0) + "\npoint O2" + at.point(5, 0) +
                         "\nfix L1 O2\nline L2" + at.point(5, 0) + at.direction(0.1, 1) + "\nline L3" +
                         at.point(0, 9.7) + at.direction(c.du, c.dv) + "\ncoincident c2 L2 O2\n";
      if (c.four) text += "line L4" + at.point(0, 20.3) + at.direction(-1, 0.02) + "\n";
      // #v a length, @u v a point, $u v a direction, in the figure's frame.
      std::istringstream in(c.dims);
      for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string out;
        for (std::string w; words >> w;) {
          if (w[0] == '#') {
            out += " " + number(at.scale * std::stod(w.substr(1)));
          } else if (w[0] == '@' || w[0] == '$') {
            std::string v;
            words >> v;
            const double a = std::stod(w.substr(1)), b = std::stod(v);
            out += w[0] == '@' ? at.point(a, b) : at.direction(a, b);
          } else {
            out += (out.empty() ? "" : " ") + w;
          }
        }
        text += out + "\n";
      }
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const auto& [name, status] : c.statuses) EXPECT_EQ(x.dimension(name), status) << name;
      int inconsistent = 0;
      for (const auto& [name, status] : c.statuses) inconsistent += status == ksl::D_NOT_CONSISTENT;
      int reported = 0;
      for (size_t k = 0; k < x.r.dimension_status.size(); ++k)
        reported += x.r.dimension_status[k] == ksl::D_NOT_CONSISTENT;
      EXPECT_EQ(reported, inconsistent);
      for (const runs& e : c.expect) {
        const auto& l = x.values(e.line);
        const auto p = at.place(e.u, e.v);
        const double n = std::hypot(l[2], l[3]);
        const double c0 = std::cos(at.turn), s0 = std::sin(at.turn);
        // The line's direction read back in the figure's frame, and how far
        // the point asked lies off it.
        EXPECT_NEAR((l[2] * c0 + l[3] * s0) / n, e.du, 1e-9) << e.line;
        EXPECT_NEAR((-l[2] * s0 + l[3] * c0) / n, e.dv, 1e-9) << e.line;
        if (e.status == ksl::G_WELL_DEFINED) {
          EXPECT_NEAR(((p[0] - l[0]) * l[3] - (p[1] - l[1]) * l[2]) / n, 0.0, 1e-9 * std::max(1.0, at.scale))
              << e.line;
        }
        EXPECT_EQ(x.status(e.line), e.status) << e.line;
      }
    }
}

// Free lines L, L2 (and L3) drawn across the fixed base, each at its own
// angle to it, tied by distances (or a parallel, a perpendicular) that leave
// their senses open: each runs as its angle asks, however it was drawn,
// whichever order the dimensions were made in, and the distances hold.  A
// line the analysis turned round against its drawing was placed from the
// direction its angle gave, which still held the drawing (a straight angle
// to both lines gave up the one kept), and lines drawn square to a right
// angle asked of both were turned apart where only one lay past the quarter
// turn (the angle reported solved, the line running opposite).  Lines that
// a distance ties may run opposite where their angles say so; an angle that
// turns a line off the distance's parallel is the conflict, given up where
// made last.
TEST(StatusSketch, AnglesTurningLinesThatDistancesTieAreMetAsDirected) {
  const placing placings[] = {{1, 0, 0, 0}, {40, 2.3, -5e3, 7e3}, {0.02, 4.1, 3e4, -7e4}};
  struct runs {
    const char* line;
    double du, dv;  // in the figure's own frame
  };
  const struct {
    std::string dims;
    std::vector<runs> expect;
    std::vector<std::pair<const char*, int32_t>> statuses;  // the others solved
  } cases[] = {
      {"angle a base L 180\nangle a2 base L2 180\ndistance d L L2 #5", {{"L", -1, 0}, {"L2", -1, 0}}, {}},
      {"angle a base L 180\ndistance d L L2 #5\nangle a2 base L2 180", {{"L", -1, 0}, {"L2", -1, 0}}, {}},
      {"distance d L L2 #5\nangle a base L 180\nangle a2 base L2 180", {{"L", -1, 0}, {"L2", -1, 0}}, {}},
      {"angle a2 base L2 180\nangle a base L 180\ndistance d L2 L #5", {{"L", -1, 0}, {"L2", -1, 0}}, {}},
      {"angle a base L 90\nangle a2 base L2 90\ndistance d L L2 #5", {{"L", 0, 1}, {"L2", 0, 1}}, {}},
      {"angle a base L 270\ndistance d L L2 #5\nangle a2 base L2 -90", {{"L", 0, -1}, {"L2", 0, -1}}, {}},
      {"angle a base L -90\nangle a2 base L2 90\ndistance d L L2 #5", {{"L", 0, -1}, {"L2", 0, 1}}, {}},
      {"angle a base L 180\nangle a2 base L2 0\ndistance d L L2 #5", {{"L", -1, 0}, {"L2", 1, 0}}, {}},
      {"angle a base L 180\nparallel p L L2\nangle a2 base L2 180\ndistance d L L2 #5",
       {{"L", -1, 0}, {"L2", -1, 0}}, {{"a2", ksl::D_OVER_DEFINED}}},
      {"angle a base L 180\nperpendicular q L L2\nangle a2 base L2 270", {{"L", -1, 0}, {"L2", 0, -1}},
       {{"a2", ksl::D_OVER_DEFINED}}},
      {"angle a base L 90\ndistance d L L2 #5\ndistance d3 L2 L3 #4\nangle a3 base L3 90",
       {{"L", 0, 1}, {"L2", 0, 1}, {"L3", 0, 1}}, {}},
      {"angle a base L 180\ndistance d L L2 #5\ndistance d3 L2 L3 #4\nangle a2 base L2 180\n"
       "angle a3 base L3 180",
       {{"L", -1, 0}, {"L2", -1, 0}, {"L3", -1, 0}}, {}},
      // Conflicts: the angle made last gives way.
      {"distance d L L2 #5\nangle a base L 180\nangle a2 base L2 90", {{"L", -1, 0}, {"L2", -1, 0}},
       {{"a2", ksl::D_NOT_CONSISTENT}}},
      {"angle a base L 90\ndistance d L L2 #5\nangle a2 base L2 180", {{"L", 0, 1}, {"L2", 0, 1}},
       {{"a2", ksl::D_NOT_CONSISTENT}}},
  };
  // The same after a changed angle: the senses are read again from the
  // values as changed (kept from the values before, the line turned round
  // for the old value ran against the new one, reported solved).
  struct changed {
    std::string dims;
    std::pair<std::string, double> change;
    std::vector<runs> expect;
  };
  const changed changes[] = {
      {"angle a base L 180\nangle a2 base L2 180\ndistance d L L2 #5", {"a", 0}, {{"L", 1, 0}, {"L2", -1, 0}}},
      {"angle a base L 180\nangle a2 base L2 180\ndistance d L L2 #5", {"a2", 0}, {{"L", -1, 0}, {"L2", 1, 0}}},
      {"angle a base L 0\nangle a2 base L2 180\ndistance d L L2 #5", {"a", 180}, {{"L", -1, 0}, {"L2", -1, 0}}},
      {"angle a base L 90\nangle a2 base L2 90\ndistance d L L2 #5", {"a2", -90}, {{"L", 0, 1}, {"L2", 0, -1}}},
  };
  for (const placing& at : placings) {
    auto check = [&](const std::string& dims, const std::vector<std::pair<std::string, double>>& change,
                     const std::vector<runs>& expect,
                     const std::vector<std::pair<const char*, int32_t>>& statuses) {
      std::string text = "line base" + at.point(0, 0) + at.direction(1, 0) + "\nfix base\nline L" +
                         at.point(0, 3) + at.direction(1, 0.1) + "\nline L2" + at.point(0, 8) +
                         at.direction(1, -0.1) + "\nline L3" + at.point(0, 12) + at.direction(-1, 0.2) + "\n";
      std::istringstream in(dims);
      for (std::string line; std::getline(in, line);) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
          line = line.substr(0, hash) + number(at.scale * std::stod(line.substr(hash + 1)));
        text += line + "\n";
      }
      SCOPED_TRACE(text + (change.empty() ? "" : "changed " + change[0].first));
      solved_sketch x;
      solve_status_text(text, &x, change);
      for (const dimension& d : x.s.dimensions) {
        ksl::d_status want = ksl::D_SOLVED;
        for (const auto& [name, status] : statuses)
          if (d.name == name) want = static_cast<ksl::d_status>(status);
        EXPECT_EQ(x.dimension(d.name.c_str()), want) << d.name;
        // A distance reported solved: the lines parallel, as far apart as asked.
        if (d.type != ksl::KSL_DISTANCE || want != ksl::D_SOLVED) continue;
        const auto& u = x.values(x.s.geometries[static_cast<size_t>(d.g1)].name.c_str());
        const auto& v = x.values(x.s.geometries[static_cast<size_t>(d.g2)].name.c_str());
        const double n = std::hypot(u[2], u[3]);
        EXPECT_NEAR((u[2] * v[3] - u[3] * v[2]) / (n * std::hypot(v[2], v[3])), 0.0, 1e-9) << d.name;
        EXPECT_NEAR(std::fabs((v[0] - u[0]) * u[3] - (v[1] - u[1]) * u[2]) / n, d.value,
                    1e-9 * std::max(1.0, at.scale))
            << d.name;
      }
      for (const runs& e : expect) {
        const auto& l = x.values(e.line);
        const double n = std::hypot(l[2], l[3]);
        const double c0 = std::cos(at.turn), s0 = std::sin(at.turn);
        EXPECT_NEAR((l[2] * c0 + l[3] * s0) / n, e.du, 1e-9) << e.line;
        EXPECT_NEAR((-l[2] * s0 + l[3] * c0) / n, e.dv, 1e-9) << e.line;
        EXPECT_EQ(x.status(e.line), ksl::G_UNDER_DEFINED) << e.line;
      }
    };
    for (const auto& c : cases) check(c.dims, {}, c.expect, c.statuses);
    for (const changed& c : changes) check(c.dims, {c.change}, c.expect, {});
  }
}

// The under-definition test allows a large drawing the rounding of its
// size, but never so much that it stops seeing free geometry: a rectangle
// whose top is free stays under-defined beside a fixed point a million or a
// billion units away, and the rest of it stays well defined.
TEST(StatusSketch, FreeGeometryOfALargeDrawingIsStillUnderDefined) {
  for (const char* far : {"", "1e6", "1e9"}) {
    SCOPED_TRACE(far);
    std::string text =
        "point A 0 0\nline bottom 0 0 1 0\nline left 0 0 0 1\nline top 0 4 1 0.02\n"
        "line right 9 0 0.03 1\nfix A bottom\ncoincident A_left A left\n"
        "perpendicular corner bottom left\nparallel tb bottom top\n"
        "perpendicular br bottom right\ndistance width left right 10\n";
    if (*far)
      text += std::string("point P ") + far + " 0\nline Q " + far + " 0 1 0\nfix P Q\n";
    solved_sketch x;
    solve_status_text(text, &x);
    EXPECT_EQ(x.status("top"), ksl::G_UNDER_DEFINED);
    EXPECT_EQ(x.status("left"), ksl::G_WELL_DEFINED);
    EXPECT_EQ(x.status("right"), ksl::G_WELL_DEFINED);
    EXPECT_NEAR(x.values("right")[0], 10.0, 1e-9);
  }
}

// A circle put on P by a concentric, of radius 4, whose rim is also asked
// 10 from Q along L1: the rim can only be 6 from Q.  The group gives up the
// distance, which only relates C1 to Q, and places C1 by what fixes its own
// centre and radius; before, nothing moved and all three were reported
// over-defined.  The order the statements are written in does not decide.
TEST(StatusSketch, AConflictGivesUpTheDistanceAndPlacesTheRest) {
  const char* head = "point P 0 0\npoint Q 10 0\nline L1 0 0 1 0\ncircle C1 20 0 4\nfix P Q L1\n";
  const char* orders[] = {
      "distance d_par Q C1 10 par L1\nradius r_C1 C1 4\nconcentric conc P C1\n",
      "concentric conc P C1\nradius r_C1 C1 4\ndistance d_par Q C1 10 par L1\n",
  };
  for (const char* order : orders) {
    SCOPED_TRACE(order);
    solved_sketch x;
    solve_status_text(std::string(head) + order, &x);
    const auto& c = x.values("C1");
    EXPECT_NEAR(c[0], 0.0, 1e-9);
    EXPECT_NEAR(c[1], 0.0, 1e-9);
    EXPECT_NEAR(c[2], 4.0, 1e-9);
    EXPECT_EQ(x.dimension("conc"), ksl::D_SOLVED);
    EXPECT_EQ(x.dimension("r_C1"), ksl::D_SOLVED);
    EXPECT_EQ(x.dimension("d_par"), ksl::D_NOT_CONSISTENT);
  }
}

// The drawing of every statement without its perpendicular: the resolving
// passes undid a step and made it again for ever, each time leaving copies
// behind, and the evaluation never ended.  It ends now, where the hand puts
// it.  The angle makes L3 upright, so d_perp says again what d_dir says and
// Q lies at (10,0) on the circle of d_PQ; C1 lies on P with radius 4.  The
// rim of C1 is 6 or 14 from Q along L1, never 10: d_par alone is the
// conflict, given up, and the rest is placed: L2 touches C1 at y = 4 and C2,
// of C1's radius, lies 18 from C1's centre (its rim 10 from C1's, on the
// side of the help points).  Q is met at a tangency (the circle of d_PQ
// and the line of d_dir touch there), a double root the iteration reaches
// to about the square root of its tolerance.
TEST(StatusSketch, TheDrawingOfEveryStatementWithoutItsPerpendicularEnds) {
  std::ifstream in(example("every_kind.sketch"));
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind("perpendicular ", 0) != 0) text += line + "\n";
  solved_sketch x;
  solve_status_text(text, &x);
  EXPECT_EQ(x.s.find_dimension("perp_L1L3"), -1);
  EXPECT_EQ(x.status("P"), ksl::G_FIXED);
  EXPECT_NEAR(x.values("P")[0], 0.0, 1e-12);
  struct placed {
    const char* name;
    std::vector<double> values;
    double tolerance;
  };
  const placed hand[] = {
      {"Q", {10.0, 0.0}, 1e-4},
      {"C1", {0.0, 0.0, 4.0}, 1e-9},
      {"C2", {18.0, 0.0, 4.0}, 1e-9},
  };
  for (const placed& p : hand)
    for (size_t i = 0; i < p.values.size(); ++i)
      EXPECT_NEAR(x.values(p.name)[i], p.values[i], p.tolerance) << p.name << " " << i;
  const auto& l2 = x.values("L2");
  EXPECT_NEAR(l2[1], 4.0, 1e-9);
  EXPECT_NEAR(l2[3], 0.0, 1e-9);
  EXPECT_EQ(x.status("L2"), ksl::G_WELL_DEFINED);
  for (const char* g : {"L3", "C2", "E"}) EXPECT_EQ(x.status(g), ksl::G_UNDER_DEFINED) << g;
  EXPECT_EQ(x.dimension("d_par"), ksl::D_NOT_CONSISTENT);
  EXPECT_EQ(x.dimension("d_perp"), ksl::D_OVER_DEFINED);
  for (const char* d : {"d_PQ", "d_dir", "a_L1L3", "r_C1", "conc", "par_L1L2", "tan_L2C1", "eq_C",
                        "d_C2", "ra_E", "rb_E"})
    EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
}


// Points strung along a fixed base, each a distance from the one before,
// the distance given again the other way round: where the copy agrees it
// is over-defined, where it differs it is the one given up, and every
// point lies where the first distances put it.  Each pair's values are a
// group of their own however many pairs the drawing holds.
TEST(StatusSketch, EachPairsRepeatedDistanceIsLeftOutAloneAlongAStrip) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  constexpr int kPoints = 60;
  for (const placing& at : placings) {
    SCOPED_TRACE(at.scale);
    std::string text = "line base" + at.point(0, 0) + at.direction(1, 0) + "\npoint P0" + at.point(0, 0) +
                       "\nfix base P0\n";
    for (int i = 1; i < kPoints; ++i) {
      const std::string p = "P" + std::to_string(i), q = "P" + std::to_string(i - 1);
      text += "point " + p + at.point(3.0 * i + 0.4, 0.5) + "\ncoincident on" + p + " " + p + " base\n";
      text += "distance d" + p + " " + q + " " + p + at.length(3.0);
      text += "distance again" + p + " " + p + " " + q + at.length(i % 2 ? 3.5 : 3.0);
    }
    solved_sketch x;
    solve_status_text(text, &x);
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(at.x) + std::fabs(at.y) + at.scale);
    for (int i = 1; i < kPoints; ++i) {
      const std::string p = "P" + std::to_string(i);
      const auto& v = x.values(p.c_str());
      const auto want = at.place(3.0 * i, 0);
      EXPECT_NEAR(v[0], want[0], tolerance) << p;
      EXPECT_NEAR(v[1], want[1], tolerance) << p;
      EXPECT_EQ(x.status(p.c_str()), ksl::G_WELL_DEFINED) << p;
      EXPECT_EQ(x.dimension(("d" + p).c_str()), ksl::D_SOLVED) << p;
      EXPECT_EQ(x.dimension(("on" + p).c_str()), ksl::D_SOLVED) << p;
      EXPECT_EQ(x.dimension(("again" + p).c_str()), i % 2 ? ksl::D_NOT_CONSISTENT : ksl::D_OVER_DEFINED)
          << p;
    }
  }
}

// A point or a centre held at a fixed place by a coincidence or a
// concentric, and a distance from another fixed point or a fixed line: the
// distance is measured between the fixed places.  Made after the tie, it is
// a repeat where it holds there and the conflict given up where it misses;
// the tie made after the distance is the one given up, and the distance
// places the point on its circle nearest where it was drawn.  Either way
// the rest is solved: the held point never stays where drawn.
TEST(StatusSketch, ADistanceToAPointTiedToAFixedPlaceIsMeasuredBetweenTheFixedPlaces) {
  enum figure { kPoint, kCentre, kLine };
  struct drawn {
    const char* name;
    figure kind;
    double value;  // of db, from B (the line M for kLine) to P
    bool tie_first;
    double changed;  // db's value asked by a change, 0 for none
    double at_u, at_v;  // where P ends, in the figure's own coordinates
    ksl::d_status tie, distance;
  };
  // P drawn at (0.4, 0.3): 6 from B (10, 0) it lies on the ray from B.
  const double ray = 6.0 / std::hypot(9.6, 0.3);
  const drawn cases[] = {
      {"agrees", kPoint, 10, true, 0, 0, 0, ksl::D_SOLVED, ksl::D_OVER_DEFINED},
      {"misses", kPoint, 6, true, 0, 0, 0, ksl::D_SOLVED, ksl::D_NOT_CONSISTENT},
      {"tie last", kPoint, 6, false, 0, 10 - 9.6 * ray, 0.3 * ray, ksl::D_NOT_CONSISTENT, ksl::D_SOLVED},
      {"agrees, changed", kPoint, 10, true, 7, 0, 0, ksl::D_SOLVED, ksl::D_NOT_CONSISTENT},
      {"centre misses", kCentre, 4, true, 0, 0, 0, ksl::D_SOLVED, ksl::D_NOT_CONSISTENT},
      {"line agrees", kLine, 10, true, 0, 0, 0, ksl::D_SOLVED, ksl::D_OVER_DEFINED},
      {"line misses", kLine, 6, true, 0, 0, 0, ksl::D_SOLVED, ksl::D_NOT_CONSISTENT},
  };
  const placing placings[] = {{1, 0, 0, 0}, {3, 0.4, -40, 12}, {0.01, 2.2, 3e4, 7e4}};
  for (const drawn& c : cases) {
    for (const placing& at : placings) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + number(at.scale));
      std::string text, tie, far = "B";
      if (c.kind == kCentre) {
        // P is K's centre; K goes onto the fixed circle F, 6 from B.
        text = "circle F" + at.point(0, 0) + at.length(4) + "point B" + at.point(6, 0) + "\nfix F B\n" +
               "circle K" + at.point(0.3, 0.2) + at.length(2) + "point P" + at.point(0.3, 0.2) +
               "\nradius rk K" + at.length(2) + "concentric kp P K\n";
        tie = "concentric cp K F\n";
      } else {
        text = "point A" + at.point(0, 0) + "\npoint B" + at.point(10, 0) + "\nline M" + at.point(10, 0) +
               at.direction(0, 1) + "\nfix A B M\npoint P" + at.point(0.4, 0.3) + "\n";
        tie = "coincident cp P A\n";
        if (c.kind == kLine) far = "M";
      }
      const std::string distance = "distance db " + far + " P" + at.length(c.value);
      text += c.tie_first ? tie + distance : distance + tie;
      std::vector<std::pair<std::string, double>> changes;
      if (c.changed != 0) changes.emplace_back("db", at.scale * c.changed);
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const auto want = at.place(c.at_u, c.at_v);
      const auto& p = x.values("P");
      const double tolerance = 1e-9 * (at.scale + std::hypot(at.x, at.y));
      EXPECT_NEAR(p[0], want[0], tolerance);
      EXPECT_NEAR(p[1], want[1], tolerance);
      EXPECT_EQ(x.dimension("cp"), c.tie);
      EXPECT_EQ(x.dimension("db"), c.distance);
      // Placed where the tie holds; free on the circle of db where the tie
      // is given up.
      if (c.tie == ksl::D_SOLVED)
        EXPECT_EQ(x.status("P"), ksl::G_WELL_DEFINED);
      else
        EXPECT_EQ(x.status("P"), ksl::G_UNDER_DEFINED);
      if (c.kind == kCentre) {
        EXPECT_EQ(x.status("K"), ksl::G_WELL_DEFINED);
        EXPECT_EQ(x.dimension("kp"), ksl::D_SOLVED);
      }
    }
  }
  // A free line L put onto the fixed line M (through fixed points of it)
  // after a distance from D, 3 off M: the distance 3 and the ties say L's
  // place twice, and the tie made last (through E) is the repeat; the
  // distance 2 leaves that tie given up and L 2 from D.
  struct line_case {
    double value;
    ksl::d_status distance, tie;
  };
  for (const line_case& c : {line_case{3, ksl::D_SOLVED, ksl::D_OVER_DEFINED},
                             line_case{2, ksl::D_SOLVED, ksl::D_NOT_CONSISTENT}}) {
    for (const placing& at : placings) {
      SCOPED_TRACE("line 2 or 3 from D: " + number(c.value) + " at scale " + number(at.scale));
      const std::string text = "line M" + at.point(0, 0) + at.direction(1, 0) + "\npoint D" + at.point(5, 3) +
                               "\npoint A" + at.point(2, 0) + "\npoint E" + at.point(7, 0) +
                               "\nfix M D A E\nline L" + at.point(0, 0.4) + at.direction(1, 0.03) +
                               "\ndistance dd L D" + at.length(c.value) + "coincident ca A L\ncoincident ce E L\n";
      solved_sketch x;
      solve_status_text(text, &x);
      EXPECT_EQ(x.dimension("dd"), c.distance);
      EXPECT_EQ(x.dimension("ca"), ksl::D_SOLVED);
      EXPECT_EQ(x.dimension("ce"), c.tie);
      // L's distance from D, read in the figure's own frame.
      const auto& l = x.values("L");
      const double c0 = std::cos(at.turn), s0 = std::sin(at.turn);
      const double px = (l[0] - at.x) / at.scale, py = (l[1] - at.y) / at.scale;
      const double u = c0 * px + s0 * py, v = -s0 * px + c0 * py;
      const double du = c0 * l[2] + s0 * l[3], dv = -s0 * l[2] + c0 * l[3];
      EXPECT_NEAR(std::fabs((5 - u) * dv - (3 - v) * du) / std::hypot(du, dv), c.value, 1e-8);
      // Through A and 2 from D, L still has its place (one of two tangents).
      EXPECT_EQ(x.status("L"), ksl::G_WELL_DEFINED);
    }
  }
}


// Whether a solved distance (of the value asked, or the one it was changed
// to) or coincidence of points, lines and circles holds on the solved
// geometry.
bool holds(const solved_sketch& x, const dimension& d, const std::vector<std::pair<std::string, double>>& changes,
           double tol) {
  const auto& a = x.r.after.at(static_cast<size_t>(d.g1)).values;
  const auto& b = x.r.after.at(static_cast<size_t>(d.g2)).values;
  const ksl::g_type tb = x.s.geometries[static_cast<size_t>(d.g2)].type;
  double apart = 0.0, want = 0.0;
  if (tb == ksl::KSL_LINE) {
    apart = std::fabs((a[0] - b[0]) * b[3] - (a[1] - b[1]) * b[2]) / std::hypot(b[2], b[3]);
  } else {
    apart = std::hypot(a[0] - b[0], a[1] - b[1]);
    if (tb == ksl::KSL_CIRCLE) want = b[2];
  }
  if (d.type == ksl::KSL_DISTANCE) want = std::fabs(d.value);
  for (const auto& [name, value] : changes)
    if (name == d.name) want = std::fabs(value);
  return std::fabs(apart - want) <= tol;
}

// Distances and coincidences that ask for a place that does not exist (the
// circles of two distances, or a circle and a line, that do not meet): of
// the conflict the dimension made last whose giving up ends it is given up
// alone, or after a change of value the one made last all the same; the
// rest place what they determine, and what moved is never left
// unchanged.  The fixed A and B lie 10 apart, X is the fixed line 10 above
// A, K the fixed circle of radius 5 about A; P and Q are drawn at (4, 3.2)
// and (6, 3).  A point left on one circle goes to its place nearest where
// it was drawn, under-defined.  Where no one dimension ends the conflict
// (P 5 from A and 2 from B, and Q 3 from A and 1 from P made after: giving
// up either distance of P leaves P too far from A for Q), the conflict is
// reported as the placement finds it: P not consistent where drawn.
TEST(StatusSketch, ADistanceConflictWithoutAPlaceGivesUpTheDimensionMadeLast) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 0.4, -40, 12}, {0.01, 2.2, 3e4, 7e4}};
  // Where a geometry ends: well defined or under-defined at (x, y); free
  // (moved, under-defined, by the rest); or left where drawn, not
  // consistent or not changed.
  enum kind { none, defined_at, free_at, free, not_consistent, not_changed };
  struct end {
    kind k = none;
    double x = 0, y = 0;
  };
  const struct {
    std::vector<const char*> made;
    const char* given_up;  // null: no one dimension ends the conflict
    end p, q;
    std::vector<std::pair<std::string, double>> changes = {};  // in the figure's lengths
    double pb = 2;                                             // the value dPB is made with
  } cases[] = {
      {{"dAP", "dPB"}, "dPB", {free_at, 3.9043440472151514, 3.123475237772121}, {}},
      {{"dPB", "dAP"}, "dAP", {free_at, 8.235294117647058, 0.9411764705882354}, {}},
      {{"dAP", "dPQ", "qb"}, "qb", {free_at, 3.9043440472151514, 3.123475237772121}, {free}},
      {{"qb", "dAP", "dPQ"}, "dPQ", {free_at, 3.9043440472151514, 3.123475237772121}, {defined_at, 10, 0}},
      {{"dAP", "dPQ", "dQB"}, "dQB", {free_at, 3.9043440472151514, 3.123475237772121}, {free}},
      {{"dQB", "dPQ", "dAP"}, "dAP", {free}, {free_at, 9.2, 0.6}},
      {{"dAP", "dPX"}, "dPX", {free_at, 3.9043440472151514, 3.123475237772121}, {}},
      {{"dPX", "dAP"}, "dAP", {free_at, 4, 8}, {}},
      {{"onK", "dPB"}, "dPB", {free_at, 3.9043440472151514, 3.123475237772121}, {}},
      {{"dPB", "onK"}, "onK", {free_at, 8.235294117647058, 0.9411764705882354}, {}},
      {{"dAP", "dPB"}, "dPB", {free_at, 3.9043440472151514, 3.123475237772121}, {}, {{"dPB", 2}}, 6},
      {{"dAP", "dPB"}, "dPB", {free_at, 2.342606428329091, 1.874085142663273}, {}, {{"dAP", 3}}, 6},
      {{"dAP", "dPB", "dAQ", "dQP"}, nullptr, {not_consistent, 4, 3.2}, {not_changed, 6, 3}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::map<std::string, std::string> made;
      made["dAP"] = "distance dAP A P" + at.length(5);
      made["dPB"] = "distance dPB P B" + at.length(c.pb);
      made["dPQ"] = "distance dPQ P Q" + at.length(2);
      made["qb"] = "coincident qb Q B\n";
      made["dQB"] = "distance dQB Q B" + at.length(1);
      made["dPX"] = "distance dPX P X" + at.length(2);
      made["onK"] = "coincident onK P K\n";
      made["dAQ"] = "distance dAQ A Q" + at.length(3);
      made["dQP"] = "distance dQP Q P" + at.length(1);
      std::string text = "point A" + at.point(0, 0) + "\npoint B" + at.point(10, 0) + "\nline X" + at.point(0, 10) +
                         at.direction(1, 0) + "\ncircle K" + at.point(0, 0) + at.length(5) +
                         "fix A B X K\npoint P" + at.point(4, 3.2) + "\npoint Q" + at.point(6, 3) + "\n";
      for (const char* m : c.made) text += made[m];
      std::vector<std::pair<std::string, double>> changes;
      for (const auto& [name, value] : c.changes) changes.emplace_back(name, value * at.scale);
      SCOPED_TRACE(text + (changes.empty() ? "" : "changed: " + changes[0].first));
      solved_sketch x;
      solve_status_text(text, &x, changes);
      const double tol = 1e-9 * std::max(at.scale, 1.0);
      for (const auto& [name, e] : {std::pair{"P", c.p}, std::pair{"Q", c.q}}) {
        if (e.k == none) continue;
        SCOPED_TRACE(name);
        const ksl::g_status want_status = e.k == defined_at       ? ksl::G_WELL_DEFINED
                                          : e.k == not_consistent ? ksl::G_NOT_CONSISTENT
                                          : e.k == not_changed    ? ksl::G_NOT_CHANGED
                                                                  : ksl::G_UNDER_DEFINED;
        EXPECT_EQ(x.status(name), want_status);
        if (e.k == free) continue;
        const auto want = at.place(e.x, e.y);
        EXPECT_NEAR(x.values(name)[0], want[0], tol);
        EXPECT_NEAR(x.values(name)[1], want[1], tol);
      }
      for (const dimension& d : x.s.dimensions) {
        const ksl::d_status st = x.dimension(d.name.c_str());
        if (!c.given_up) {
          const bool chain = d.name == "dAP" || d.name == "dPB";
          EXPECT_EQ(st, chain ? ksl::D_NOT_CONSISTENT : ksl::D_NOT_CHANGED) << d.name;
          continue;
        }
        EXPECT_EQ(st, d.name == c.given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED) << d.name;
        EXPECT_TRUE(st != ksl::D_SOLVED || holds(x, d, changes, tol)) << d.name;
      }
    }
}

// A line's (or an ellipse axis's) direction given by a value and by a
// relation that contradict: the one made last is given up alone, and the
// rest places the line, well defined where a point holds it.  The fixed
// base L0, the fixed F at 45 degrees three above it and the fixed Q on L0
// at 5; L1 through Q, L2 and Z free, E about the fixed O with radii 10 and
// 4, the fixed circle K of radius 2 about (0, 10), which F misses.
// Relations against the base itself, angles of 90 and 180, an angle
// read from either end, a chain of two relations, a line put on another
// and two conflicts in one drawing; L1 drawn either way round.  A line put
// on a fixed line or on a line held parallel to one, after an angle that
// contradicts it, gives up the line on line.  Relations that contradict
// among themselves, where no value settles anything, keep their
// over-defined statuses.
TEST(StatusSketch, ADirectionValueAgainstARelationGivesUpTheOneMadeLast) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 137 * std::numbers::pi / 180, -40, 12}, {0.01, 2.2, 3e4, 7e4}};
  const ksl::g_status kWell = ksl::G_WELL_DEFINED, kUnder = ksl::G_UNDER_DEFINED, kOver = ksl::G_OVER_DEFINED;
  struct placed {
    const char* name;
    double degrees;  // its direction in the figure; NAN: as drawn
    bool sense;      // the sense compared too
    ksl::g_status status;
  };
  const double kDrawn = NAN;
  const struct {
    const char* made;  // in the order made
    std::vector<std::pair<std::string, double>> changes;
    std::vector<const char*> given_up;
    ksl::d_status others;  // every other dimension
    std::vector<placed> places;
  } cases[] = {
      {"parallel p L1 F\nangle a L0 L1 30\n", {}, {"a"}, ksl::D_SOLVED, {{"L1", 45, false, kWell}}},
      {"angle a L0 L1 30\nparallel p L1 F\n", {}, {"p"}, ksl::D_SOLVED, {{"L1", 30, true, kWell}}},
      {"perpendicular p L1 F\nangle a L0 L1 60\n", {}, {"a"}, ksl::D_SOLVED, {{"L1", 135, false, kWell}}},
      {"angle a L0 L1 90\nparallel p F L1\n", {}, {"p"}, ksl::D_SOLVED, {{"L1", 90, true, kWell}}},
      {"parallel p L0 L1\nangle a L1 L0 20\n", {}, {"a"}, ksl::D_SOLVED, {{"L1", 0, false, kWell}}},
      {"angle a L1 L0 -20\nparallel p L0 L1\n", {}, {"p"}, ksl::D_SOLVED, {{"L1", 20, true, kWell}}},
      {"angle a L0 L1 180\nperpendicular p L1 L0\n", {}, {"p"}, ksl::D_SOLVED, {{"L1", 180, true, kWell}}},
      {"parallel p L2 F\nangle a L0 L2 30\n", {}, {"a"}, ksl::D_SOLVED, {{"L2", 45, false, kUnder}}},
      // A value changed against the relation it agreed with is given up.
      {"parallel p L1 F\nangle a L0 L1 45\n", {{"a", 30}}, {"a"}, ksl::D_SOLVED, {{"L1", 45, false, kWell}}},
      // Through a chain of two relations.
      {"parallel p1 L1 L2\nparallel p2 L2 F\nangle a L0 L1 30\n", {}, {"a"}, ksl::D_SOLVED,
       {{"L1", 45, false, kWell}, {"L2", 45, false, kUnder}}},
      {"perpendicular p1 L2 L1\nparallel p2 L2 F\nangle a L0 L1 20\n", {}, {"a"}, ksl::D_SOLVED,
       {{"L1", 135, false, kWell}}},
      // A line put on another: the angles on the two, and the line on line.
      {"coincident x Z L1\nangle a L0 L1 30\nangle az L0 Z 32\n", {}, {"az"}, ksl::D_SOLVED,
       {{"L1", 30, true, kWell}, {"Z", 30, false, kWell}}},
      {"angle a L0 L1 30\nangle az L0 Z 32\ncoincident x Z L1\n", {}, {"x"}, ksl::D_SOLVED,
       {{"L1", 30, true, kWell}, {"Z", 32, true, kUnder}}},
      // A line put on a fixed line, made after an angle to it: the line keeps
      // the angle and slides free, or turns about Q; made first, it holds.
      {"angle a L0 L2 20\ncoincident on L2 L0\n", {}, {"on"}, ksl::D_SOLVED, {{"L2", 20, true, kUnder}}},
      {"angle a L2 L0 -20\ncoincident on L0 L2\n", {}, {"on"}, ksl::D_SOLVED, {{"L2", 20, true, kUnder}}},
      {"angle a L0 L1 20\ncoincident on L1 L0\n", {}, {"on"}, ksl::D_SOLVED, {{"L1", 20, true, kWell}}},
      {"coincident on L1 L0\nangle a L0 L1 20\n", {}, {"a"}, ksl::D_SOLVED, {{"L1", 0, false, kWell}}},
      {"angle a F L2 20\ncoincident on L2 F\n", {}, {"on"}, ksl::D_SOLVED, {{"L2", 65, true, kUnder}}},
      {"angle a F L2 20\nangle az F Z -15\ncoincident on L2 F\ncoincident oz Z F\n", {}, {"on", "oz"},
       ksl::D_SOLVED, {{"L2", 65, true, kUnder}, {"Z", 30, true, kUnder}}},
      // On a free line a parallel or a distance holds to F: the relation
      // made last goes.
      {"parallel p L2 F\nangle a F Z 20\ncoincident on Z L2\n", {}, {"on"}, ksl::D_SOLVED,
       {{"Z", 65, true, kUnder}, {"L2", 45, false, kUnder}}},
      {"coincident on Z L2\nangle a F Z 20\nparallel p L2 F\n", {}, {"p"}, ksl::D_SOLVED,
       {{"Z", 65, true, kUnder}, {"L2", 65, false, kUnder}}},
      {"coincident on Z L2\nparallel p L2 F\nangle a F Z 20\n", {}, {"a"}, ksl::D_SOLVED,
       {{"Z", 45, false, kUnder}, {"L2", 45, false, kUnder}}},
      {"distance d L2 F 2\nangle a F Z 20\ncoincident on Z L2\n", {}, {"on"}, ksl::D_SOLVED,
       {{"Z", 65, true, kUnder}, {"L2", 45, false, kWell}}},
      // An angle made before a chain of relations through free lines that
      // turns its line otherwise: the relation made last on the chain goes.
      {"angle a L0 L1 30\nparallel p L2 F\nperpendicular r1 Z L2\nperpendicular r2 L1 Z\n", {}, {"r2"},
       ksl::D_SOLVED, {{"L1", 30, true, kWell}, {"Z", 135, false, kUnder}, {"L2", 45, false, kUnder}}},
      {"parallel p L2 F\nangle a L1 L0 -30\nperpendicular r1 Z L2\nperpendicular r2 L1 Z\n", {}, {"r2"},
       ksl::D_SOLVED, {{"L1", 30, true, kWell}, {"Z", 135, false, kUnder}, {"L2", 45, false, kUnder}}},
      {"perpendicular r1 Z L2\nperpendicular r2 L1 Z\nangle a L0 L1 30\nparallel p L2 F\n", {}, {"p"},
       ksl::D_SOLVED, {{"L1", 30, true, kWell}, {"Z", 120, false, kUnder}, {"L2", 30, false, kUnder}}},
      // A distance between lines on the chain makes them parallel: the one
      // made last of those on the way goes, as a relation does, and leaves
      // the offset it gave free.  Made after them all, the angle goes.
      {"angle a L0 L2 20\ndistance d1 L0 Z 2\ndistance d2 Z L2 2\n", {}, {"d2"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 20, true, kUnder}}},
      {"distance d1 L0 Z 2\nangle a L0 L2 20\ndistance d2 Z L2 2\n", {}, {"d2"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 20, true, kUnder}}},
      {"distance d1 L0 Z 2\ndistance d2 Z L2 2\nangle a L0 L2 20\n", {}, {"a"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 0, false, kWell}}},
      {"angle a L0 L2 20\ndistance d2 Z L2 2\ndistance d1 L0 Z 2\n", {}, {"d1"}, ksl::D_SOLVED,
       {{"Z", 20, false, kUnder}, {"L2", 20, true, kUnder}}},
      {"angle a L0 L2 20\nparallel p L0 Z\ndistance d Z L2 2\n", {}, {"d"}, ksl::D_SOLVED,
       {{"Z", 0, false, kUnder}, {"L2", 20, true, kUnder}}},
      {"angle a Z L2 20\ndistance d1 L0 Z 2\ndistance d2 L0 L2 4\n", {}, {"d2"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 20, false, kUnder}}},
      {"angle a L0 L1 30\ndistance d1 L0 Z 2\ndistance d2 Z L2 2\ndistance d3 L2 L1 2\n", {}, {"d3"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 0, false, kWell}, {"L1", 30, true, kWell}}},
      {"angle a L0 L1 30\nperpendicular r Z L1\ndistance d F Z 2\n", {}, {"d"}, ksl::D_SOLVED,
       {{"Z", 120, false, kUnder}, {"L1", 30, true, kWell}}},
      {"angle a L0 L1 30\ndistance d F Z 2\nperpendicular r Z L1\n", {}, {"r"}, ksl::D_SOLVED,
       {{"Z", 45, false, kWell}, {"L1", 30, true, kWell}}},
      // Where a parallel ties the same pair as well, giving up either of the
      // two leaves the conflict: the distance before them goes (or the
      // angle, where it was made last of those that could).
      {"angle a L0 L2 20\ndistance d1 L0 Z 2\nparallel p Z L2\ndistance d2 Z L2 2\n", {}, {"d1"}, ksl::D_SOLVED,
       {{"Z", 20, false, kUnder}, {"L2", 20, true, kUnder}}},
      {"distance d1 L0 Z 2\nangle a L0 L2 20\nparallel p Z L2\ndistance d2 Z L2 2\n", {}, {"a"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 0, false, kWell}}},
      // Two such conflicts on one tree of ties: each gives up its own.
      {"angle a L0 L2 20\nangle b F L1 -15\ndistance d1 L0 Z 2\ndistance d2 Z L2 2\nparallel p Z L1\n", {},
       {"d2", "p"}, ksl::D_SOLVED, {{"Z", 0, false, kWell}, {"L2", 20, true, kUnder}, {"L1", 30, true, kWell}}},
      // Changed against the chain it agreed with, the angle keeps its value
      // and the distance made after it goes, as a relation does.
      {"angle a L0 L2 0\ndistance d1 L0 Z 2\ndistance d2 Z L2 2\n", {{"a", 20}}, {"d2"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 20, true, kUnder}}},
      // Made after the relations between its lines, the angle goes, though a
      // relation on from there is made later.
      {"perpendicular r1 Z L2\nparallel p L2 F\nangle a F Z 20\nperpendicular r2 L1 Z\n", {}, {"a"},
       ksl::D_SOLVED, {{"Z", 135, false, kUnder}, {"L2", 45, false, kUnder}, {"L1", 45, false, kWell}}},
      // A line put on F first, then an angle to F and Q or K: giving up
      // the angle alone leaves the line on F against Q (or K), giving up
      // Q (or K) leaves it against the angle; only the line on line, made
      // first, ends both.  Made last, it is given up as before.
      {"coincident cf L2 F\nangle a F L2 30\ncoincident on Q L2\n", {}, {"cf"}, ksl::D_SOLVED,
       {{"L2", 75, true, kWell}}},
      {"coincident cf L2 F\ncoincident on Q L2\nangle a F L2 30\n", {}, {"cf"}, ksl::D_SOLVED,
       {{"L2", 75, true, kWell}}},
      {"angle a F L2 30\ncoincident on Q L2\ncoincident cf L2 F\n", {}, {"cf"}, ksl::D_SOLVED,
       {{"L2", 75, true, kWell}}},
      {"coincident cf L2 F\nangle a F L2 30\ntangent t L2 K\n", {}, {"cf"}, ksl::D_SOLVED,
       {{"L2", 75, true, kWell}}},
      {"coincident cf L2 F\ntangent t L2 K\nangle a F L2 30\n", {}, {"cf"}, ksl::D_SOLVED,
       {{"L2", 75, true, kWell}}},
      // The axis of an ellipse.
      {"parallel pe E F\nangle e L0 E 30\n", {}, {"e"}, ksl::D_SOLVED, {{"E", 45, false, kWell}}},
      {"angle b F E 0\nangle e L0 E 30\n", {}, {"e"}, ksl::D_SOLVED, {{"E", 45, false, kWell}}},
      {"angle e L0 E 30\nperpendicular pe E L0\n", {}, {"pe"}, ksl::D_SOLVED, {{"E", 30, false, kWell}}},
      // Two conflicts at once.
      {"parallel p L1 F\nangle a L0 L1 30\nangle b F E 0\nangle e L0 E 30\n", {}, {"a", "e"}, ksl::D_SOLVED,
       {{"L1", 45, false, kWell}, {"E", 45, false, kWell}}},
      // A distance between two lines makes them parallel: a perpendicular on
      // the same pair, or a chain of relations and distances that turns the
      // lines apart, contradicts it, and the one made last goes, as against
      // an angle of 90.  Where giving up the one made last leaves an angle
      // beyond contradicted, the one whose giving up ends every conflict
      // alone goes.
      {"distance d L2 F 2\nperpendicular r L2 F\n", {}, {"r"}, ksl::D_SOLVED, {{"L2", 45, false, kWell}}},
      {"perpendicular r L2 F\ndistance d L2 F 2\n", {}, {"d"}, ksl::D_SOLVED, {{"L2", 135, false, kUnder}}},
      {"distance d L2 F 2\nperpendicular r L2 F\n", {{"d", 3}}, {"r"}, ksl::D_SOLVED, {{"L2", 45, false, kWell}}},
      {"distance d L2 F 2\nangle a F L2 90\n", {}, {"a"}, ksl::D_SOLVED, {{"L2", 45, false, kWell}}},
      {"distance d Z L2 2\nperpendicular r Z L2\n", {}, {"r"}, ksl::D_SOLVED,
       {{"Z", kDrawn, false, kUnder}, {"L2", kDrawn, false, kUnder}}},
      {"perpendicular r L2 Z\ndistance d Z L2 2\n", {}, {"d"}, ksl::D_SOLVED,
       {{"Z", kDrawn, false, kUnder}, {"L2", kDrawn, false, kUnder}}},
      {"distance d1 F Z 2\nperpendicular r F Z\nparallel p Z L1\n", {}, {"r"}, ksl::D_SOLVED,
       {{"Z", 45, false, kWell}, {"L1", 45, false, kWell}}},
      {"distance d1 L0 Z 2\nperpendicular r Z L2\ndistance d2 L2 L0 2\n", {}, {"d2"}, ksl::D_SOLVED,
       {{"Z", 0, false, kWell}, {"L2", 90, false, kUnder}}},
      {"distance d1 F Z 2\nperpendicular r F Z\ndistance d2 Z L2 2\nangle a F L2 90\n", {}, {"d1"},
       ksl::D_SOLVED, {{"Z", 135, false, kUnder}, {"L2", 135, false, kUnder}}},
      // An angle of no or a half turn, then a distance on the same pair: the
      // angle gives the sense, the distance the offset the angle leaves
      // free, so the distance is no repeat, either way round, changed, and
      // along a chain of such pairs.
      {"angle a L0 Z 0\ndistance d Z L0 2\n", {}, {}, ksl::D_SOLVED, {{"Z", 0, true, kWell}}},
      {"angle a L0 Z 180\ndistance d L0 Z 2\n", {}, {}, ksl::D_SOLVED, {{"Z", 180, true, kWell}}},
      {"angle a L2 F 180\ndistance d F L2 2\n", {}, {}, ksl::D_SOLVED, {{"L2", 225, true, kWell}}},
      {"angle a F L2 0\ndistance d L2 F 2\n", {{"d", 3}}, {}, ksl::D_SOLVED, {{"L2", 45, true, kWell}}},
      {"angle a L0 Z 0\ndistance d Z L0 2\n", {{"a", 180}}, {}, ksl::D_SOLVED, {{"Z", 180, true, kWell}}},
      {"angle a L0 Z 180\ndistance d1 Z L0 2\nangle a2 Z L2 0\ndistance d2 L2 Z 2\n", {}, {}, ksl::D_SOLVED,
       {{"Z", 180, true, kWell}, {"L2", 180, true, kWell}}},
      // Distances to two fixed lines that cross: the one made last goes.
      {"distance d1 L0 Z 2\ndistance d2 F Z 2\n", {}, {"d2"}, ksl::D_SOLVED, {{"Z", 0, false, kWell}}},
      // Relations alone.
      {"parallel p1 L1 F\nparallel p2 L1 L0\n", {}, {}, ksl::D_OVER_DEFINED, {{"L1", kDrawn, false, kOver}}},
  };
  const char* fixed_dimensions[] = {"q", "c", "ma", "mi"};
  for (const placing& at : placings)
    for (bool reversed : {false, true})
      for (const auto& c : cases) {
        const double sign = reversed ? -1 : 1;
        const std::string text =
            "line L0" + at.point(0, 0) + at.direction(1, 0) + "\nline F" + at.point(0, 3) + at.direction(1, 1) +
            "\npoint Q" + at.point(5, 0) + "\npoint O" + at.point(0, 0) + "\ncircle K" + at.point(0, 10) +
            at.length(2) + "fix L0 F Q O K\nline L1" +
            at.point(5.2, 0.1) + at.direction(0.9 * sign, 0.7 * sign) + "\nline L2" + at.point(3, 3) +
            at.direction(0.9, 0.7) + "\nline Z" + at.point(3, 1) + at.direction(0.84, 0.55) + "\nellipse E" +
            at.point(0.5, 0.3) + at.direction(0.85, 0.6) + " " + number(9 * at.scale) + at.length(3.5) +
            "coincident q Q L1\nconcentric c E O\nmajor_radius ma E" + at.length(10) + "minor_radius mi E" +
            at.length(4) + c.made;
        SCOPED_TRACE(text);
        solved_sketch x;
        solve_status_text(text, &x, c.changes);
        for (const placed& p : c.places) {
          const auto& v = x.values(p.name);
          EXPECT_EQ(x.status(p.name), p.status) << p.name;
          if (std::isnan(p.degrees)) continue;
          const double t = p.degrees * std::numbers::pi / 180 + at.turn;
          const double n = std::hypot(v[2], v[3]);
          EXPECT_NEAR((v[2] * std::sin(t) - v[3] * std::cos(t)) / n, 0.0, 1e-9) << p.name;
          if (p.sense) {
            EXPECT_GT(v[2] * std::cos(t) + v[3] * std::sin(t), 0.0) << p.name;
          }
        }
        // L1 stays through Q, E about O with its radii.
        const auto& l = x.values("L1");
        const auto q = at.place(5, 0);
        EXPECT_NEAR(((q[0] - l[0]) * l[3] - (q[1] - l[1]) * l[2]) / std::hypot(l[2], l[3]), 0.0,
                    1e-9 * (at.scale + std::fabs(q[0]) + std::fabs(q[1])));
        const auto& e = x.values("E");
        const auto o = at.place(0, 0);
        EXPECT_NEAR(e[0], o[0], 1e-9 * (at.scale + std::fabs(o[0])));
        EXPECT_NEAR(e[1], o[1], 1e-9 * (at.scale + std::fabs(o[1])));
        EXPECT_NEAR(e[4], 10 * at.scale, 1e-9 * at.scale);
        EXPECT_NEAR(e[5], 4 * at.scale, 1e-9 * at.scale);
        for (const char* d : fixed_dimensions) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
        for (const auto& d : x.s.dimensions) {
          if (std::ranges::find(fixed_dimensions, d.name) != std::end(fixed_dimensions)) continue;
          const bool given_up = std::ranges::find_if(c.given_up, [&](const char* g) { return d.name == g; }) !=
                                c.given_up.end();
          EXPECT_EQ(x.dimension(d.name.c_str()), given_up ? ksl::D_NOT_CONSISTENT : c.others) << d.name;
        }
      }
}

// Circles each concentric with the one before, from a point, and a circle X
// about the point held to the last by a rim distance made last.  The walks
// that look for a partner over the chain meet the fixed point far from where
// they start: they answer none however far it is, and a chain held nowhere
// is still walked whole.
TEST(StatusSketch, AChainOfConcentricCirclesIsPlacedFromItsFixedPointAndGivesUpTheDistanceMadeLast) {
  const placing placings[] = {{1, 0, 0, 0}, {100, 0.6, -5e3, 7e3}, {0.01, 2.2, 3e4, 7e4}};
  constexpr int kCircles = 12;
  const struct {
    bool fixed;          // O is fixed; else held by a distance to the fixed A
    double distance;     // of X to the last circle (their radii are 5 and 12)
    ksl::g_status circles;
    ksl::d_status x;
  } cases[] = {
      {true, 1, ksl::G_WELL_DEFINED, ksl::D_NOT_CONSISTENT},
      {true, 7, ksl::G_WELL_DEFINED, ksl::D_OVER_DEFINED},
      {false, 1, ksl::G_UNDER_DEFINED, ksl::D_NOT_CONSISTENT},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point O" + at.point(0, 0) + "\npoint A" + at.point(5, 0) + "\n" +
                         (c.fixed ? std::string("fix O\n") : "fix A\ndistance dO O A" + at.length(5));
      for (int i = 1; i <= kCircles; ++i) {
        const std::string n = std::to_string(i);
        text += "circle C" + n + at.point(0.1 * (i % 3), -0.1) + at.length(i + 0.3) + "concentric c" + n + " C" + n +
                (i > 1 ? " C" + std::to_string(i - 1) : std::string(" O")) + "\nradius r" + n + " C" + n +
                at.length(i);
      }
      text += "circle X" + at.point(0.2, 0.1) + at.length(5) + "concentric cx X O\nradius rx X" + at.length(5) +
              "distance x X C" + std::to_string(kCircles) + at.length(c.distance);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      const auto& o = x.values("O");
      for (int i = 1; i <= kCircles; ++i) {
        const std::string n = "C" + std::to_string(i);
        const auto& v = x.values(n.c_str());
        EXPECT_NEAR(v[0], o[0], 1e-9 * (at.scale + std::fabs(o[0]))) << n;
        EXPECT_NEAR(v[1], o[1], 1e-9 * (at.scale + std::fabs(o[1]))) << n;
        EXPECT_NEAR(v[2], at.scale * i, 1e-9 * at.scale * i) << n;
        EXPECT_EQ(x.status(n.c_str()), c.circles) << n;
      }
      EXPECT_EQ(x.status("X"), c.circles);
      for (const auto& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == "x" ? c.x : ksl::D_SOLVED) << d.name;
    }
}

// Twelve points on the fixed circle K (radius 10 about the fixed O), P0
// fixed where K meets the x-axis, each 2 from the one before along K, so Pi
// lies at the angle i*t with 2*10*sin(t/2) = 2.  Two distances X and Y each
// join a point to the third after it with a value that cannot be met, 0.3
// too long and 0.4 too short.  Each conflict gives up the one dimension of
// its loop made last and places the rest by what is kept: with X and Y
// made last both are given up and every point is at i*t; with the last
// step of X's loop made after X, that step goes and the points from there
// on turn by the arc X asks for.  However far apart the two conflicts are,
// neither takes the other's dimension.
TEST(StatusSketch, TwoConflictsOnPointsOfOneCircleEachGiveUpTheDimensionMadeLastOfItsLoop) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 0.4, -40, 12}, {0.01, 2.2, 3e4, 7e4}};
  constexpr int n = 12;
  const double radius = 10, t = 2 * std::asin(1 / radius);
  auto chord = [&](double a) { return 2 * radius * std::sin(a / 2); };
  const struct {
    int x, y;         // X joins Px and Px+3, Y joins Py and Py+3
    bool x_step_last;  // the step into Px+3 is made after X
  } cases[] = {{0, 8, false}, {0, 4, false}, {3, 7, false}, {2, 8, true}, {0, 3, false}};
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const double x_value = chord(3 * t) + 0.3, y_value = chord(3 * t) - 0.4;
      std::string text = "point O" + at.point(0, 0) + "\ncircle K" + at.point(0, 0) + at.length(radius) +
                         "fix O K\n";
      for (int i = 0; i < n; ++i) {
        const double a = i == 0 ? 0 : i * t + 0.01 * ((i % 3) - 1);  // P0 is fixed on the x-axis
        text += "point P" + std::to_string(i) + at.point(radius * std::cos(a), radius * std::sin(a)) + "\n";
      }
      text += "fix P0\n";
      for (int i = 1; i < n; ++i) text += "coincident c" + std::to_string(i) + " P" + std::to_string(i) + " K\n";
      const std::string x_step = "d" + std::to_string(c.x + 3);
      std::string late;
      for (int i = 1; i < n; ++i) {
        std::string d = "distance d" + std::to_string(i) + " P" + std::to_string(i - 1) + " P" +
                        std::to_string(i) + at.length(2);
        (c.x_step_last && i == c.x + 3 ? late : text) += d;
      }
      text += "distance X P" + std::to_string(c.x) + " P" + std::to_string(c.x + 3) + at.length(x_value);
      text += late;
      text += "distance Y P" + std::to_string(c.y) + " P" + std::to_string(c.y + 3) + at.length(y_value);
      SCOPED_TRACE(text);
      solved_sketch s;
      solve_status_text(text, &s, {});
      // Past a given-up step the points turn by the arc X asks for.
      const double turn = c.x_step_last ? 2 * std::asin(x_value / (2 * radius)) - 3 * t : 0;
      const double tol = 1e-9 * std::max(at.scale, 1.0);
      for (int i = 1; i < n; ++i) {
        const std::string p = "P" + std::to_string(i);
        const double a = i * t + (i >= c.x + 3 ? turn : 0);
        const auto want = at.place(radius * std::cos(a), radius * std::sin(a));
        EXPECT_NEAR(s.values(p.c_str())[0], want[0], tol) << p;
        EXPECT_NEAR(s.values(p.c_str())[1], want[1], tol) << p;
        EXPECT_EQ(s.status(p.c_str()), ksl::G_WELL_DEFINED) << p;
      }
      for (const char* fixed : {"O", "K", "P0"}) EXPECT_EQ(s.status(fixed), ksl::G_FIXED) << fixed;
      const std::string given_up = c.x_step_last ? x_step : "X";
      for (const dimension& d : s.s.dimensions)
        EXPECT_EQ(s.dimension(d.name.c_str()),
                  d.name == given_up || d.name == "Y" ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED)
            << d.name;
    }
}

// A circle K whose radius nothing gives, placed by two relations to fixed
// geometry (touching two circles, inside or out, a line and a circle, a
// circle and 5 from a point, a line and through a point), keeps a freedom:
// its centres run along a hyperbola, an ellipse or a parabola, each with
// its radius.  Drawn with a radius the two cannot meet, K was put on the
// one member whose loci just touch (on the line of centres, the same from
// any start) and reported well defined.  It is under-defined, meets both,
// and lies on the drawn side nearer its drawing than that member; so too
// when a radius made last is given up.  A radius made before the second
// relation gives that relation up instead, and K keeps the radius.
TEST(StatusSketch, ACircleTwoRelationsLeaveAFreedomIsUnderDefinedAndMovedLeast) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  // K's centre at distance c + e r from a point, or from the line y = 0.
  struct locus {
    bool line;
    double x, y, c, e;
  };
  const std::string c1c2 = "circle C1 0 0 10\ncircle C2 40 0 5\nfix C1 C2\n";
  const struct {
    std::string fixed;  // in the figure's own frame, placed below
    std::array<double, 3> drawn;
    std::vector<std::string> made;
    const char* given_up;
    std::array<locus, 2> holds;
    std::array<double, 3> touching;  // the member whose loci just touch
    bool keeps_radius = false;
  } cases[] = {
      {c1c2, {20, 6, 2.4}, {"tangent t1 K C1", "tangent t2 K C2"}, "",
       {{{false, 0, 0, 10, 1}, {false, 40, 0, 5, 1}}}, {22.5, 0, 12.5}},
      {c1c2, {20, 6, 2.4}, {"tangent t2 K C2", "tangent t1 K C1", "radius r K 2"}, "r",
       {{{false, 0, 0, 10, 1}, {false, 40, 0, 5, 1}}}, {22.5, 0, 12.5}},
      {c1c2, {20, 6, 2.4}, {"tangent t1 K C1", "radius r K 2", "tangent t2 K C2"}, "t2",
       {{{false, 0, 0, 10, 1}, {false, 0, 0, 10, 1}}}, {0, 0, 0}, true},
      {"circle G 0 0 30\ncircle C 10 0 5\nfix G C\n", {-5, 12, 3}, {"tangent kC K C", "tangent kG K G"}, "",
       {{{false, 0, 0, 30, -1}, {false, 10, 0, 5, 1}}}, {22.5, 0, 7.5}},
      {"line F 0 0 1 0\ncircle C 0 30 5\nfix F C\n", {3, 2.4, 2.3}, {"tangent tF K F", "tangent tC K C"}, "",
       {{{true, 0, 0, 0, 1}, {false, 0, 30, 5, 1}}}, {0, 12.5, 12.5}},
      {"line F 0 0 1 0\ncircle C 0 30 5\nfix F C\n", {3, 2.4, 2.3},
       {"tangent tC K C", "tangent tF K F", "radius r K 2"}, "r",
       {{{true, 0, 0, 0, 1}, {false, 0, 30, 5, 1}}}, {0, 12.5, 12.5}},
      {"circle C 0 0 10\npoint A 40 0\nfix C A\n", {14, 6, 2.2}, {"distance dA A K 5", "tangent t K C"}, "",
       {{{false, 0, 0, 10, 1}, {false, 40, 0, 5, 1}}}, {22.5, 0, 12.5}},
      {"circle C 0 0 10\npoint A 40 0\nfix C A\n", {14, 6, 2.2},
       {"tangent t K C", "distance dA A K 5", "radius r K 2"}, "r",
       {{{false, 0, 0, 10, 1}, {false, 40, 0, 5, 1}}}, {22.5, 0, 12.5}},
      {"line F 0 0 1 0\npoint P 0 10\nfix F P\n", {3, 4, 2}, {"tangent t K F", "coincident c P K"}, "",
       {{{true, 0, 0, 0, 1}, {false, 0, 10, 0, 1}}}, {0, 5, 5}},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      // The fixed geometry's words in the figure's frame, placed.
      std::string text;
      std::istringstream fixed(c.fixed);
      for (std::string line; std::getline(fixed, line);) {
        std::istringstream w(line);
        std::string kind, name;
        double x = 0, y = 0, third = 0, fourth = 0;
        w >> kind >> name;
        if (kind == "fix") {
          text += line + "\n";
          continue;
        }
        w >> x >> y >> third >> fourth;
        text += kind + " " + name + at.point(x, y);
        if (kind == "line") text += at.direction(third, fourth) + "\n";
        if (kind == "circle") text += at.length(third);
        if (kind == "point") text += "\n";
      }
      text += "circle K" + at.point(c.drawn[0], c.drawn[1]) + at.length(c.drawn[2]);
      for (const std::string& m : c.made) {
        const auto value = m.find_last_of(' ');
        const bool has_value = m.rfind("radius", 0) == 0 || m.rfind("distance", 0) == 0;
        text += has_value ? m.substr(0, value) + at.length(std::stod(m.substr(value + 1))) : m + "\n";
      }
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      EXPECT_EQ(x.status("K"), ksl::G_UNDER_DEFINED);
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED)
            << d.name;
      // K back in the figure's frame.
      const auto& k = x.values("K");
      const double cs = std::cos(at.turn), sn = std::sin(at.turn);
      const double dx = (k[0] - at.x) / at.scale, dy = (k[1] - at.y) / at.scale;
      const double u = cs * dx + sn * dy, v = -sn * dx + cs * dy, r = k[2] / at.scale;
      for (const locus& l : c.holds) {
        const double d = l.line ? std::fabs(v) : std::hypot(u - l.x, v - l.y);
        EXPECT_NEAR(d, l.c + l.e * r, 1e-8);
      }
      if (c.keeps_radius) {
        EXPECT_NEAR(r, 2, 1e-8);
        continue;
      }
      const auto moved = [&](const std::array<double, 3>& to) {
        return std::hypot(to[0] - c.drawn[0], to[1] - c.drawn[1], to[2] - c.drawn[2]);
      };
      EXPECT_LT(moved({u, v, r}), moved(c.touching) - 0.1);
      EXPECT_GT(v * c.drawn[1], 0.0);
      EXPECT_GT(u * c.drawn[0], 0.0);
    }
}

// L through the fixed A, P on L and 2 from H (a fixed line or point 5 from
// A), and L's turn given by a relation to the fixed F: P cannot reach.
// The one made last is given up; where that is the turn, L turns about A
// through P and both are left free.
TEST(StatusSketch, ATurnMadeLastAgainstADistanceThroughAFreeLineIsGivenUp) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.39, -40, 12}, {0.01, -1.1, 7e3, 5e3}};
  const struct {
    const char* turn;  // of L to F
    bool h_point;      // H a fixed point at (0, 5), else the line y = 5
    const char* order;
    const char* given_up;
  } cases[] = {
      {"parallel", false, "on d a p", "p"},     {"perpendicular", false, "on d a p", "p"},
      {"parallel", true, "on d a p", "p"},      {"parallel", false, "on a d p", "p"},
      {"parallel", false, "a p on d", "d"},     {"parallel", false, "d a p on", "on"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const bool par = std::string(c.turn) == "parallel";
      std::string text = "line F" + at.point(0, 0) + (par ? at.direction(1, 0) : at.direction(0, 1)) + "\n" +
                         "point A" + at.point(0, 0) + "\n" +
                         (c.h_point ? "point H" + at.point(0, 5) + "\n"
                                    : "line H" + at.point(0, 5) + at.direction(1, 0) + "\n") +
                         "fix F A H\nline L" + at.point(0.2, 0.02) + at.direction(0.999, 0.04) + "\n" +
                         "point P" + at.point(3, 0.3) + "\n";
      std::istringstream order(c.order);
      for (std::string w; order >> w;) {
        if (w == "on") text += "coincident on P L\n";
        if (w == "d") text += "distance d P H" + at.length(2);
        if (w == "a") text += "coincident a A L\n";
        if (w == "p") text += std::string(c.turn) + " p L F\n";
      }
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x, {});
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == c.given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED)
            << d.name;
      const bool turned = std::string(c.given_up) == "p";
      EXPECT_EQ(x.status("L"), turned ? ksl::G_UNDER_DEFINED : ksl::G_WELL_DEFINED);
      EXPECT_EQ(x.status("P"), ksl::G_UNDER_DEFINED);
    }
}

// A distance between lines says they are parallel and how far apart: an
// angle of none or a half turn made after it is its repeat.  Made before
// it, a parallel or an angle holds and the distance adds the offset: it is
// no repeat of the angle, which leaves the offset free (told the repeat, it
// read over-defined while it alone placed L).  The fixed line F, the fixed
// point A (on F, or off it across from L), the free line L 6 from F on
// either side, and a distance dx from A to L that agrees.
// A half turn reverses L against its drawing: dx then holds all the same,
// the point on L's other hand at the distance asked.
TEST(StatusSketch, AnAngleMadeAfterADistanceBetweenLinesIsItsRepeat) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.39, -40, 12}, {7, 3.68, 73, -5}};
  const struct {
    const char* order;  // 'a' the angle, 'p' the parallel, 'd' the distance, 'x' dx
    double angle;       // degrees
    const char* repeats;
  } cases[] = {
      {"dax", 180, "ax"}, {"adx", 180, "x"}, {"dax", 0, "ax"}, {"adx", 0, "x"}, {"axd", 0, "d"},
      {"ad", 180, ""},    {"da", 180, "a"},  {"ad", 0, ""},   {"pdx", 0, "x"},  {"dx", 0, "x"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases)
      for (int side : {1, -1})
        for (double a_off : {0.0, 1.5}) {
          std::string text = "line F" + at.point(0, 0) + at.direction(1, 0) + "\npoint A" +
                             at.point(2, -side * a_off) + "\nfix F A\nline L" + at.point(1, side * 6.3) +
                             at.direction(1, 0.02) + "\n";
          for (const char* k = c.order; *k; ++k) {
            if (*k == 'a') text += "angle a F L " + number(c.angle) + "\n";
            if (*k == 'p') text += "parallel p F L\n";
            if (*k == 'd') text += "distance d F L" + at.length(6);
            if (*k == 'x') text += "distance x A L" + at.length(6 + a_off);
          }
          SCOPED_TRACE(text);
          solved_sketch x;
          solve_status_text(text, &x, {});
          for (const dimension& d : x.s.dimensions)
            EXPECT_EQ(x.dimension(d.name.c_str()), std::string(c.repeats).find(d.name[0]) != std::string::npos
                                                       ? ksl::D_OVER_DEFINED
                                                       : ksl::D_SOLVED)
                << d.name;
          // L lies 6 from F on its drawn side, reversed by a half turn.
          const auto& v = x.values("L");
          const auto o = at.place(0, 0), up = at.place(0, side * 6), ahead = at.place(c.angle == 180 ? -1 : 1, 0);
          const double n[2] = {up[0] - o[0], up[1] - o[1]}, u[2] = {ahead[0] - o[0], ahead[1] - o[1]};
          const double tol = 1e-9 * at.scale;
          EXPECT_NEAR((v[0] - o[0]) * n[0] + (v[1] - o[1]) * n[1], 36 * at.scale * at.scale, 36 * tol * at.scale);
          EXPECT_NEAR(u[0] * v[3] - u[1] * v[2], 0, tol * std::hypot(v[2], v[3]));
          EXPECT_GT(u[0] * v[2] + u[1] * v[3], 0);
          EXPECT_EQ(x.status("L"), ksl::G_WELL_DEFINED);
        }
}

// An ellipse about the fixed A, its axis along the fixed F (angle a 0),
// major 6 and minor 3, touching the fixed H 4 above A: one value too many.
// Of the conflict the dimension made last whose giving up ends it is given
// up alone, a value or the tangency, and the ellipse placed by the rest:
// the minor grows to 4, or the axis turns until the 6 x 3 ellipse reaches
// H (sin^2 = 7/27), or the major, with the axis turned up (a 90), is 4.
// With the axis level the major given up ends nothing (the minor still
// misses H): the tangency, made after the minor, is the latest whose
// giving up ends it.  An ellipse's major and minor radius are two values,
// neither said again by the other.  The same with a fixed circle K in the
// place of H, its rim 4 above A.
TEST(StatusSketch, AValueAgainstATangencyOfAnEllipseGivesUpTheOneMadeLast) {
  struct order {
    std::vector<std::string> made;  // keys of the dimensions, in made order
    double axis;                    // the angle a, degrees
    const char* given_up;
    double major, minor, turn;  // the ellipse placed, its axis from F (degrees, up to the sense)
    bool circle;                // touching K, not H (the turn is not checked where it is NaN)
  };
  const double any = std::numeric_limits<double>::quiet_NaN();
  const double turned = std::asin(std::sqrt(7.0 / 27.0)) / kDeg;
  const order orders[] = {
      {{"ma", "t", "a", "mi"}, 0, "mi", 6, 4, 0, false},
      {{"t", "a", "ma", "mi"}, 0, "mi", 6, 4, 0, false},
      {{"ma", "mi", "t", "a"}, 0, "a", 6, 3, turned, false},
      {{"a", "mi", "ma", "t"}, 0, "t", 6, 3, 0, false},
      {{"a", "mi", "t", "ma"}, 0, "t", 6, 3, 0, false},
      {{"a", "t", "mi", "ma"}, 0, "mi", 6, 4, 0, false},
      {{"a", "mi", "t", "ma"}, 90, "ma", 4, 3, 90, false},
      {{"ma", "t", "a", "mi"}, 0, "mi", 6, 4, 0, true},
      {{"ma", "mi", "t", "a"}, 0, "a", 6, 3, any, true},
      {{"a", "mi", "t", "ma"}, 0, "t", 6, 3, 0, true},
  };
  const placing placings[] = {{1, 0, 0, 0}, {3, 137 * kDeg, -40, 12}, {7, 211 * kDeg, 73, -5}};
  for (const placing& at : placings) {
    for (const order& o : orders) {
      const std::map<std::string, std::string> said = {
          {"ma", "major_radius ma E" + at.length(6)},
          {"mi", "minor_radius mi E" + at.length(3)},
          {"a", "angle a F E " + number(o.axis) + "\n"},
          {"t", o.circle ? "tangent t E K\n" : "tangent t E H\n"}};
      const double drawn = (o.axis + 5) * kDeg;
      std::string text = "point A" + at.point(0, 0) + "\nline F" + at.point(0, 0) + at.direction(1, 0) +
                         "\nline H" + at.point(0, 4) + at.direction(1, 0) + "\ncircle K" + at.point(0, 10) +
                         at.length(6) + "fix A F H K\nellipse E" +
                         at.point(0.2, 0.1) + at.direction(std::cos(drawn), std::sin(drawn)) +
                         " " + number(6.5 * at.scale) + at.length(3.3) + "concentric c E A\n";
      for (const std::string& k : o.made) text += said.at(k);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      EXPECT_EQ(x.status("E"), ksl::G_WELL_DEFINED);
      for (const char* d : {"c", "ma", "mi", "a", "t"}) {
        const ksl::d_status want = std::string(d) == o.given_up ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED;
        EXPECT_EQ(x.dimension(d), want) << d;
      }
      const auto& e = x.values("E");
      const auto centre = at.place(0, 0);
      EXPECT_NEAR(e[0], centre[0], 1e-7 * at.scale);
      EXPECT_NEAR(e[1], centre[1], 1e-7 * at.scale);
      EXPECT_NEAR(e[4], o.major * at.scale, 1e-7 * at.scale);
      EXPECT_NEAR(e[5], o.minor * at.scale, 1e-7 * at.scale);
      if (std::isnan(o.turn)) continue;
      // The axis against F, either sense of it: |sin| and |cos| of the turn.
      const double length = std::hypot(e[2], e[3]);
      const double c = std::cos(at.turn), s = std::sin(at.turn);
      const double along = (e[2] * c + e[3] * s) / length, across = (e[3] * c - e[2] * s) / length;
      EXPECT_NEAR(std::fabs(along), std::fabs(std::cos(o.turn * kDeg)), 1e-7);
      EXPECT_NEAR(std::fabs(across), std::fabs(std::sin(o.turn * kDeg)), 1e-7);
    }
  }
}

// A triangle T1 T2 T3 of fixed sides with T1 and T2 on a line L that a
// relation to the fixed F turns (parallel, perpendicular, at 8 degrees), one
// corner on the fixed upright V.  Held: L also touches B, concentric with
// the fixed O, whose radius two contradicting values on B and on A (equal
// to it) leave unsettled, so B keeps its drawn radius and L its drawn point,
// turned level.  The triangle was placed against V where L was drawn and
// then turned with L about L's point, which took the corner off V and gave
// up its coincidence.  Right: the corner on V and L, the other on L 5 from
// it, T3 by its two distances on its drawn side, every dimension of the
// block solved, and nothing placed from the held radius well defined.
TEST(StatusSketch, ABlockOnALineARelationTurnsKeepsItsTieToFixedGeometry) {
  const placing placings[] = {{1, 0, 0, 0}, {3, 2.4, -40, 12}, {0.01, -0.7, 3e4, 7e4}};
  enum turn_kind { kParallel, kPerpendicular, kAngle };
  // An angle turns L from F by `degrees`, in the sense it asks; F lies
  // level, or upright where `upright`.  L is drawn running +x, or -x where
  // `reversed`; the corner on V is tied to it by a coincidence, or 1 off it
  // by a distance where `off`; the relation is made before the block, or
  // after it where `last`.  Where `made` lies within a turn, the angle is
  // made with that value and changed to `degrees`.
  const struct {
    bool held;
    turn_kind turn;
    const char* on_v;  // the corner on V
    bool exact;        // L keeps its drawn point: T1 at (3, 8.5) or T2 at (3, 8.5)
    double degrees = 8;
    bool upright = false, reversed = false, off = false, last = false;
    double made = 360;
  } cases[] = {
      {true, kParallel, "T1", true},
      {true, kParallel, "T2", true},
      {true, kPerpendicular, "T1", false},
      {true, kAngle, "T1", false},
      {true, kAngle, "T2", false},
      {false, kParallel, "T1", false},
      {false, kParallel, "T2", false},
      {false, kPerpendicular, "T2", false},
      {false, kAngle, "T1", false},
      // L runs against its drawing: the block stays on its drawn side.
      {false, kAngle, "T1", false, 188},
      {false, kAngle, "T2", false, 188, false, false, false, true},
      {false, kAngle, "T1", false, 180, false, false, true},
      {false, kAngle, "T2", false, 0, false, true},
      {false, kAngle, "T1", false, 8, false, true, false, true},
      {false, kAngle, "T1", false, 188, false, true},
      {false, kAngle, "T1", false, 90, true},
      {false, kAngle, "T2", false, 270, true, false, true},
      {false, kAngle, "T1", false, 270, true, true, false, true},
      {false, kPerpendicular, "T1", false, 0, false, true},
      {true, kAngle, "T1", false, 188},
      {true, kAngle, "T2", false, 0, false, true, true},
      {false, kAngle, "T1", false, 188, false, false, false, false, 8},
      {false, kAngle, "T2", false, 8, false, false, true, true, 188},
      {false, kAngle, "T1", false, 90, true, false, false, false, 270},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string text = "point O" + at.point(0, 0) + "\nline V" + at.point(3, 0) + at.direction(0, 1) + "\n";
      if (c.turn == kParallel) text += "line F" + at.point(0, -20) + at.direction(1, 0) + "\n";
      if (c.turn == kPerpendicular) text += "line F" + at.point(-20, 0) + at.direction(0, 1) + "\n";
      if (c.turn == kAngle)
        text += "line F" +
                (c.upright ? at.point(-20, 0) + at.direction(0, 1) : at.point(0, -20) + at.direction(1, 0.2)) + "\n";
      text += "fix O F V\nline L" + at.point(0, 8.5) + (c.reversed ? at.direction(-1, -0.05) : at.direction(1, 0.05)) +
              "\n";
      if (c.held)
        text += "circle A" + at.point(30, 0) + at.length(6.5) + "circle B" + at.point(0.4, -0.3) + at.length(8) +
                "concentric cB B O\nradius rA A" + at.length(6) + "radius rB B" + at.length(10) +
                "equal_radius e A B\ntangent tL L B\n";
      const std::string relation = c.turn == kParallel        ? "parallel pL L F\n"
                                   : c.turn == kPerpendicular ? "perpendicular pL L F\n"
                                                              : "angle pL F L " +
                                                                    number(c.made < 360 ? c.made : c.degrees) + "\n";
      if (!c.last) text += relation;
      text += "point T1" + at.point(6, 9) + "\npoint T2" + at.point(11, 9.2) + "\npoint T3" + at.point(8, 13) +
              "\ndistance d12 T1 T2" + at.length(5) + "distance d23 T2 T3" + at.length(4) + "distance d13 T1 T3" +
              at.length(4.5) + "coincident t1 T1 L\ncoincident t2 T2 L\n" +
              (c.off ? std::string("distance t3 ") + c.on_v + " V" + at.length(1)
                     : std::string("coincident t3 ") + c.on_v + " V\n");
      if (c.last) text += relation;
      SCOPED_TRACE(text);
      solved_sketch x;
      if (c.made < 360)
        solve_status_text(text, &x, {{"pL", c.degrees}});
      else
        solve_status_text(text, &x, {});
      const double tol = 1e-9 * std::max(at.scale, 1.0);
      // Back into the figure's own coordinates.
      auto local = [&](const char* g) {
        const auto& p = x.values(g);
        const double dx = (p[0] - at.x) / at.scale, dy = (p[1] - at.y) / at.scale;
        return std::array<double, 2>{std::cos(at.turn) * dx + std::sin(at.turn) * dy,
                                     -std::sin(at.turn) * dx + std::cos(at.turn) * dy};
      };
      const auto t1 = local("T1"), t2 = local("T2"), t3 = local("T3"), l = local("L");
      const auto& lv = x.values("L");
      const double c0 = std::cos(at.turn), s0 = std::sin(at.turn);
      const double lx = c0 * lv[2] + s0 * lv[3], ly = -s0 * lv[2] + c0 * lv[3], ll = std::hypot(lx, ly);
      // L turned by its relation: level, or as the angle turns it from F,
      // in the angle's sense.
      const double f_slope = c.upright ? std::numbers::pi / 2 : std::atan(0.2);
      const double slope = c.turn == kAngle ? f_slope + c.degrees * std::numbers::pi / 180 : 0.0;
      EXPECT_NEAR((lx * std::sin(slope) - ly * std::cos(slope)) / ll, 0.0, 1e-9);
      if (c.turn == kAngle) {
        EXPECT_GT(lx * std::cos(slope) + ly * std::sin(slope), 0.0);
      }
      // The line as drawn, running +x.
      const double ax = std::cos(slope) < -1e-9 ? -std::cos(slope) : std::cos(slope);
      const double ay = std::cos(slope) < -1e-9 ? -std::sin(slope) : std::sin(slope);
      auto off_l = [&](const std::array<double, 2>& p) { return ((p[0] - l[0]) * ly - (p[1] - l[1]) * lx) / ll; };
      const double ttol = tol / at.scale;
      EXPECT_NEAR(off_l(t1), 0.0, ttol);
      EXPECT_NEAR(off_l(t2), 0.0, ttol);
      EXPECT_NEAR(local(c.on_v)[0], c.off ? 4.0 : 3.0, ttol);
      EXPECT_NEAR(std::hypot(t2[0] - t1[0], t2[1] - t1[1]), 5.0, ttol);
      EXPECT_NEAR(std::hypot(t3[0] - t2[0], t3[1] - t2[1]), 4.0, ttol);
      EXPECT_NEAR(std::hypot(t3[0] - t1[0], t3[1] - t1[1]), 4.5, ttol);
      // T2 stays ahead of T1 along the line as drawn, T3 to the left,
      // whichever sense L takes.
      EXPECT_GT((t2[0] - t1[0]) * ax + (t2[1] - t1[1]) * ay, 0.0);
      EXPECT_GT((t2[0] - t1[0]) * (t3[1] - t1[1]) - (t2[1] - t1[1]) * (t3[0] - t1[0]), 0.0);
      if (c.exact) {
        const auto& v = std::string(c.on_v) == "T1" ? t1 : t2;
        EXPECT_NEAR(v[1], 8.5, ttol);
      }
      for (const char* d : {"pL", "d12", "d23", "d13", "t1", "t2", "t3"}) EXPECT_EQ(x.dimension(d), ksl::D_SOLVED) << d;
      for (const char* g : {"L", "T1", "T2", "T3"}) {
        EXPECT_NE(x.status(g), ksl::G_NOT_CONSISTENT) << g;
        if (c.held) {
          EXPECT_NE(x.status(g), ksl::G_WELL_DEFINED) << g;
        }
      }
    }
}

// The words of a sketch with each number written to 12 significant digits.
std::string to_12_digits(const std::string& text) {
  std::istringstream in(text);
  std::string out, word;
  char b[40];
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string sep;
    while (words >> word) {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end && *end == 0 && end != word.c_str()) {
        std::snprintf(b, sizeof b, "%.12g", v);
        word = b;
      }
      out += sep + word;
      sep = " ";
    }
    out += "\n";
  }
  return out;
}

// The block A B C (sides 5, 4, 3) stands on the free line L by A and B and
// on the fixed F by C, L made parallel to F: L lies 2.4 above F and the
// block slides along it.  A corner then pinned 2.6 above F (put on a fixed
// point, or 0.3 from one 2.9 above) contradicts the rest.  The analysis
// takes the corner's place and L's turn as given before it weighs the
// block, so that the conflict it finds is a corner on L; of the pin and
// the parallel the one made last is given up: the pin leaves the block
// sliding on L, the parallel leaves it turned about the pinned corner.
// Pinned 2.4 above F the pin agrees: nine equations on eight freedoms in
// one loop, every geometry at the one place they give (from some frames the
// iteration without the parallel crawls away from that place).  The pin
// has a row the rest leave free (the slide), so it is no repeat even made
// last: the parallel, which the rest say whole, is.  An angle of L to F
// made after them is then the conflict, given up alone.
TEST(StatusSketch, ABlockOnALineParallelToAFixedOneGivesUpThePinOrTheParallelMadeLast) {
  const placing placings[] = {{1, 0, 0, 0},
                              {1.5, 31 * std::numbers::pi / 180, 8, -14},
                              {0.7, -147 * std::numbers::pi / 180, 220, -90},
                              {2, 75 * std::numbers::pi / 180, -30, 50}};
  const struct {
    const char* corner;
    double px;
    bool by_distance;
    bool pin_last;
    bool agrees;  // P 2.4 above F
    bool angle;   // an angle of 30 degrees from F to L made last
  } cases[] = {
      {"A", 0, false, true, false, false},  {"B", 5, false, true, false, false}, {"A", 0, false, false, false, false},
      {"B", 5, false, false, false, false}, {"A", 0, true, true, false, false},  {"B", 5, true, true, false, false},
      {"A", 0, false, true, true, false},   {"A", 0, false, false, true, false}, {"A", 0, false, true, true, true},
      {"B", 5, false, true, true, false},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      const std::string pin = c.by_distance ? std::string("distance pa ") + c.corner + " P" + at.length(0.3)
                                            : std::string("coincident pa ") + c.corner + " P\n";
      const std::string par = "parallel t L F\n";
      const double py = c.agrees ? 2.4 : c.by_distance ? 2.9 : 2.6;
      // The agreeing block drawn a little off, L turned by a fiftieth.
      const bool off = c.agrees;
      std::string text = "line F" + at.point(0, 0) + at.direction(1, 0) + "\nfix F\npoint A" +
                         (off ? at.point(0.2, 2.5) : at.point(0.3, 2.2)) + "\npoint B" +
                         (off ? at.point(5.1, 2.3) : at.point(5.2, 2.7)) + "\npoint C" +
                         (off ? at.point(1.7, 0.1) : at.point(1.6, 0.2)) + "\nline L" +
                         (off ? at.point(0, 2.4) + at.direction(1, 0.02)
                              : at.point(0, 2.5) + at.direction(0.998, 0.06)) +
                         "\npoint P" + at.point(c.px, py) +
                         "\nfix P\ndistance ab A B" + at.length(5) + "distance bc B C" + at.length(4) +
                         "distance ca C A" + at.length(3) +
                         "coincident oa A L\ncoincident ob B L\ncoincident oc C F\n" +
                         (c.pin_last ? par + pin : pin + par) + (c.angle ? "angle x F L 30\n" : "");
      // The agreeing drawing written to 12 digits, as a drawing file holds
      // it: from some such starts the iteration without the parallel stalls.
      if (c.agrees) text = to_12_digits(text);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      const double tol = at.tolerance();
      const char* last = c.pin_last ? "pa" : "t";
      EXPECT_EQ(x.status("L"), ksl::G_WELL_DEFINED);
      if (c.agrees) {
        for (const dimension& d : x.s.dimensions) {
          const ksl::d_status want = d.name == "t" ? ksl::D_OVER_DEFINED
                                     : d.name == "x" ? ksl::D_NOT_CONSISTENT
                                                     : ksl::D_SOLVED;
          EXPECT_EQ(x.dimension(d.name.c_str()), want) << d.name;
        }
        // A and B level 2.4 above F, C 3 from A on F: the pinned corner
        // where P is.
        const struct {
          const char* g;
          double u, v;
        } places[] = {{"A", 0, 2.4}, {"B", 5, 2.4}, {"C", 1.8, 0}};
        for (const auto& p : places) {
          EXPECT_EQ(x.status(p.g), ksl::G_WELL_DEFINED) << p.g;
          const auto want = at.place(p.u, p.v);
          const auto& v = x.values(p.g);
          EXPECT_NEAR(v[0], want[0], tol) << p.g;
          EXPECT_NEAR(v[1], want[1], tol) << p.g;
        }
        continue;
      }
      for (const dimension& d : x.s.dimensions)
        EXPECT_EQ(x.dimension(d.name.c_str()), d.name == last ? ksl::D_NOT_CONSISTENT : ksl::D_SOLVED) << d.name;
      const ksl::g_status block = c.pin_last ? ksl::G_UNDER_DEFINED : ksl::G_WELL_DEFINED;
      for (const char* g : {"A", "B", "C"}) EXPECT_EQ(x.status(g), block) << g;
      if (!c.pin_last) {
        const auto p = at.place(c.px, 2.6);
        const auto& v = x.values(c.corner);
        EXPECT_NEAR(v[0], p[0], tol);
        EXPECT_NEAR(v[1], p[1], tol);
      } else {
        // Sliding on L, 2.4 above F, and level with it.
        const double c0 = std::cos(at.turn), s0 = std::sin(at.turn);
        for (const char* g : {"A", "B"}) {
          const auto& v = x.values(g);
          EXPECT_NEAR(-s0 * (v[0] - at.x) + c0 * (v[1] - at.y), 2.4 * at.scale, tol) << g;
        }
      }
    }
}


// A point that the relations made before place wholly (a fixed line, a
// fixed circle or a distance, and a distance from a fixed line; two fixed
// lines or a line and a circle alone; a distance to a point that a fixed
// line and a distance place in turn; a free circle or line that the rest
// places: C about K's centre with its radius, M through B at a turn to L),
// pinned on a fixed point made last: the pin is what is said again, and is
// the one over-defined; the rest are solved.  With one distance only the
// pin places more, and the distance is the repeat; a pin off the place the
// rest give is the one given up; a value made after the pin that the rest
// then say is the repeat.  A free circle sized by what it touches places
// as one with a radius: C about K's centre touching T; C touching L, E and
// T, A its centre; C with its centre on L touching E and K from inside.  L
// is the fixed line y = 0, E the fixed x = 0, K the fixed circle of radius
// 5 about their crossing, T the fixed line y = 6.
TEST(StatusSketch, APinMadeLastOnAPointTheRestPlaceWhollyIsTheRepeat) {
  const placing placings[] = {{1, 0, 0, 0},
                              {2, 58 * std::numbers::pi / 180, -30, 17},
                              {0.6, -121 * std::numbers::pi / 180, 400, 250}};
  const struct {
    const char* name;
    const char* rest;  // the relations before the pin; a digit after % a distance's value
    const char* pin;
    double pu, pv;     // the fixed point pinned on
    double au, av;     // where A is placed
    const char* over;  // the dimensions over-defined, if any, each followed by a space
    const char* given_up;
  } cases[] = {
      {"on L, 2 from E", "coincident aL A L\ndistance dA A E %2", "coincident pin A Pf", 2, 0, 2, 0, "pin ", ""},
      {"3 from L, 2 from E", "distance dL A L %3distance dA A E %2", "coincident pin A Pf", 2, 3, 2, 3, "pin ", ""},
      {"on circle K, 3 from E", "coincident aK A K\ndistance dA A E %3", "coincident pin A Pf", 3, 4, 3, 4, "pin ", ""},
      {"centre on L, 3 from E", "concentric cq C A\ncoincident aL A L\ndistance dA A E %3", "concentric pin C Pf", 3,
       0, 3, 0, "pin ", ""},
      {"2 from E only", "distance dA A E %2", "coincident pin A Pf", 2, 3, 2, 3, "dA ", ""},
      {"on L, 2 from E, pin off", "coincident aL A L\ndistance dA A E %2", "coincident pin A Pf", 3, 0, 2, 0, "",
       "pin"},
      {"on L and E", "coincident aL A L\ncoincident aE E A\n", "coincident pin Pf A", 0, 0, 0, 0, "pin ", ""},
      {"on K and L", "coincident aK A K\ncoincident aL A L\n", "coincident pin A Pf", 5, 0, 5, 0, "pin ", ""},
      {"on K and L, pin off", "coincident aK A K\ncoincident aL A L\n", "coincident pin A Pf", 5, 0.5, 5, 0, "",
       "pin"},
      {"4 from B on L 3 from E, 3 from E", "coincident bL B L\ndistance dB B E %3distance dBA B A %4distance dA A E %3",
       "coincident pin A Pf", 3, 4, 3, 4, "pin ", ""},
      {"on free C about K radius 5, on L", "concentric cC C K\nradius rC C %5coincident aC A C\ncoincident aL A L\n",
       "coincident pin A Pf", 5, 0, 5, 0, "pin ", ""},
      {"on free C about K radius 5, 3 from E", "concentric cC K C\nradius rC C %5coincident aC C A\ndistance dA A E %3",
       "coincident pin Pf A", 3, 4, 3, 4, "pin ", ""},
      {"on free C about K radius 5, 3 from E, pin off",
       "concentric cC K C\nradius rC C %5coincident aC C A\ndistance dA A E %3", "coincident pin Pf A", 3, 4.5, 3, 4,
       "", "pin"},
      {"on free C, radius after the pin",
       "concentric cC C K\ncoincident aC A C\ncoincident aL A L\ncoincident pin A Pf\nradius rC C %5", "", 5, 0, 5, 0,
       "rC ", ""},
      {"on M through B perpendicular to L, 4 from L",
       "coincident bL B L\ndistance dB B E %3coincident bM B M\nperpendicular pM M L\ncoincident aM A M\n"
       "distance dA A L %4",
       "coincident pin Pf A", 3, 4, 3, 4, "pin ", ""},
      {"on M through B at 45 to L, 5 from E",
       "coincident bL B L\ndistance dB B E %3coincident bM M B\nangle tM L M 45\ncoincident aM A M\n"
       "distance dA A E %5",
       "coincident pin A Pf", 5, 2, 5, 2, "pin ", ""},
      {"on M through B at 45 to L, 5 from E, pin off",
       "coincident bL B L\ndistance dB B E %3coincident bM M B\nangle tM L M 45\ncoincident aM A M\n"
       "distance dA A E %5",
       "coincident pin A Pf", 5, 2.5, 5, 2, "", "pin"},
      {"on free C about K touching T, on L",
       "concentric cC C K\ntangent tC C T\ncoincident aC A C\ncoincident aL A L\n", "coincident pin A Pf", 6, 0, 6, 0,
       "pin ", ""},
      {"on free C about K touching T, on L, pin off",
       "concentric cC C K\ntangent tC C T\ncoincident aC A C\ncoincident aL A L\n", "coincident pin A Pf", 6, 0.5, 6,
       0, "", "pin"},
      {"centre of free C touching L, E and T", "tangent tL C L\ntangent tE E C\ntangent tT C T\nconcentric cq A C\n",
       "coincident pin A Pf", 3, 3, 3, 3, "pin ", ""},
      {"centre of free C touching L, E and T, pin off",
       "tangent tL C L\ntangent tE E C\ntangent tT C T\nconcentric cq A C\n", "coincident pin A Pf", 3, 3.5, 3, 3, "",
       "pin"},
      {"centre of free C touching L, E and T, concentric after the pin",
       "tangent tL C L\ntangent tE E C\ntangent tT C T\ncoincident pin A Pf\nconcentric cq A C\n", "", 3, 3, 3, 3,
       "cq ", ""},
      {"centre of free C on L touching E and inside K",
       "concentric cq C A\ncoincident aL A L\ntangent tE C E\ntangent tK K C\n", "coincident pin Pf A", 2.5, 0, 2.5, 0,
       "pin ", ""},
      {"centre of free C on L touching E and inside K, pin off",
       "concentric cq C A\ncoincident aL A L\ntangent tE C E\ntangent tK K C\n", "coincident pin Pf A", 2, 0, 2.5, 0,
       "", "pin"},
  };
  for (const placing& at : placings)
    for (const auto& c : cases) {
      std::string rest;
      for (const char* s = c.rest; *s; ++s)
        rest += *s == '%' ? at.length(*++s - '0') : std::string(1, *s);
      const std::string text = "line L" + at.point(0, 0) + at.direction(1, 0) + "\nline E" + at.point(0, 0) +
                               at.direction(0, 1) + "\ncircle K" + at.point(0, 0) + at.length(5) + "line T" +
                               at.point(0, 6) + at.direction(1, 0) + "\npoint Pf" + at.point(c.pu, c.pv) +
                               "\nfix L E K T Pf\npoint A" + at.point(c.au + 0.3, c.av + 0.2) +
                               "\ncircle C" + at.point(c.au + 0.3, c.av + 0.2) + at.length(1) + "point B" +
                               at.point(3.4, -0.3) + "\nline M" + at.point(3.2, 0.1) + at.direction(1, 1.1) + "\n" +
                               rest + c.pin + "\n";
      SCOPED_TRACE(std::string(c.name) + "\n" + text);
      solved_sketch x;
      solve_status_text(text, &x);
      for (const dimension& d : x.s.dimensions) {
        const ksl::d_status want = (" " + std::string(c.over)).find(" " + d.name + " ") != std::string::npos
                                       ? ksl::D_OVER_DEFINED
                                   : d.name == c.given_up ? ksl::D_NOT_CONSISTENT
                                                          : ksl::D_SOLVED;
        EXPECT_EQ(x.dimension(d.name.c_str()), want) << d.name;
      }
      EXPECT_EQ(x.status("A"), ksl::G_WELL_DEFINED);
      const auto want = at.place(c.au, c.av);
      const auto& v = x.values("A");
      const double tol = at.tolerance();
      EXPECT_NEAR(v[0], want[0], tol);
      EXPECT_NEAR(v[1], want[1], tol);
    }
}

// Two circles between fixed sides, each with a radius that fits its gap,
// made before its tangencies; the lower sides are two fixed lines at one
// place.  The graph split made rigid nodes that the reduction gave back
// without placing anything, pass after pass, and the evaluation never
// ended.  Nothing is given up: each circle's tangency made last is the
// repeat, and each circle runs free along its strip.
TEST(StatusSketch, CirclesBetweenFixedLinesAtOnePlaceEndWithTheirLastTangenciesRepeated) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 23 * std::numbers::pi / 180, 11, -7},
                              {0.45, -104 * std::numbers::pi / 180, -260, 130}};
  for (const placing& at : placings) {
    const std::string text = "line La0" + at.point(0, 0) + at.direction(1, 0) + "\nline Lb0" + at.point(0, 10) +
                             at.direction(1, 0) + "\nline La1" + at.point(0, 0) + at.direction(1, 0) +
                             "\nline Lb1" + at.point(0, 16) + at.direction(1, 0) +
                             "\nfix La0 Lb0 La1 Lb1\ncircle C1" + at.point(12, 4.6) + at.length(4.7) +
                             "circle C2" + at.point(30, 7.7) + at.length(7.7) + "radius r1 C1" + at.length(5) +
                             "tangent t11 C1 La0\ntangent t12 Lb0 C1\nradius r2 C2" + at.length(8) +
                             "tangent t21 C2 La1\ntangent t22 Lb1 C2\n";
    SCOPED_TRACE(text);
    solved_sketch x;
    solve_status_text(text, &x);
    EXPECT_NEAR(x.values("C1")[2], 5 * at.scale, 1e-9);
    EXPECT_NEAR(x.values("C2")[2], 8 * at.scale, 1e-9);
    for (const char* g : {"C1", "C2"}) EXPECT_EQ(x.status(g), ksl::G_UNDER_DEFINED) << g;
    for (const dimension& d : x.s.dimensions)
      EXPECT_EQ(x.dimension(d.name.c_str()),
                d.name == "t12" || d.name == "t22" ? ksl::D_OVER_DEFINED : ksl::D_SOLVED)
          << d.name;
  }
}

// The second side a line through two fixed points, parallel to the fixed
// first side within the resolutions but not within res_angular (5e-11
// apart, as two points 9 apart written with 12 digits make it); the
// circle touches both with a radius that disagrees with the gap.  Placed
// where the two lines cross, the circle went 1e10 away and every dimension
// was reported solved.  The lines are taken as parallel: one dimension is
// given up, the one made last whose giving up alone ends it, and the
// circle stays near, free along the strip.
TEST(StatusSketch, ACircleBetweenLinesParallelWithinTheResolutionsGivesUpOneDimension) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 23 * std::numbers::pi / 180, 11, -7},
                              {0.45, -104 * std::numbers::pi / 180, -260, 130}};
  const double tilts[] = {5e-11, -5e-11};
  for (const placing& at : placings) {
    for (double tilt : tilts) {
      const std::map<std::string, std::string> said = {{"q1", "coincident q1 Q1 L2\n"},
                                                       {"q2", "coincident q2 L2 Q2\n"},
                                                       {"t1", "tangent t1 C L1\n"},
                                                       {"t2", "tangent t2 L2 C\n"},
                                                       {"r", "radius r C" + at.length(4)}};
      const auto sketch = [&](const std::vector<std::string>& order) {
        std::string text = "line L1" + at.point(0, 0) + at.direction(1, 0) + "\npoint Q1" + at.point(0, 10) +
                           "\npoint Q2" + at.point(20, 10 + 20 * tilt) + "\nfix L1 Q1 Q2\nline L2" +
                           at.point(0.2, 9.5) + at.direction(1, 0.03) + "\ncircle C" + at.point(5, 4.5) +
                           at.length(4.4);
        for (const std::string& name : order) text += said.at(name);
        return text;
      };
      // As between lines exactly parallel: a tangency given up leaves the
      // circle of radius 4 on the other side; the tie q2 given up frees L2.
      const struct {
        std::vector<std::string> order;
        const char* given_up;
        double y, r;
      } cases[] = {
          {{"q1", "q2", "r", "t2", "t1"}, "t1", 6, 4},
          {{"r", "t1", "t2", "q1", "q2"}, "q2", 4, 4},
      };
      for (const auto& c : cases) {
        const std::string text = sketch(c.order);
        SCOPED_TRACE(text);
        solved_sketch x;
        solve_status_text(text, &x);
        const auto& k = x.values("C");
        EXPECT_NEAR(k[2], c.r * at.scale, 1e-7);
        const double c0 = std::cos(at.turn), s0 = std::sin(at.turn);
        EXPECT_NEAR((c0 * (k[1] - at.y) - s0 * (k[0] - at.x)) / at.scale, c.y, 1e-6);
        EXPECT_EQ(x.status("C"), ksl::G_UNDER_DEFINED);
        x.expect_given_up_and_repeat(c.given_up, "");
      }
    }
  }
}

// A row of n equal circles between the fixed sides L1 and L2, 10 apart, the
// first touching the fixed end E and each the one before it: per circle its
// touchings of both sides, its equal radius to the one before and its
// touching of that one, made in that order ("g"), or the equal radius first
// ("e").  The sides say every radius is 5; a value of 5 on any circle agrees.
// Nothing is given up: every circle sits 5 from the sides, wherever the value
// is.  Of what each circle says twice the one made last is the repeat: the
// equal radius for "g" (through the circles before it, however far), its
// second touching for "e", and the value when made last.  The copies that
// the analysis makes of a circle to place the one after it were held at
// the circle's drawn distance from the side while the radius was settled
// in the same group: the row came out not consistent where it agrees.
TEST(StatusSketch, AnAgreeingValueAnywhereOnARowOfEqualCirclesBetweenFixedSidesGivesNothingUp) {
  const placing placings[] = {{1, 0, 0, 0}, {2.2, 71 * std::numbers::pi / 180, -55, 33},
                              {0.6, -118 * std::numbers::pi / 180, 240, -90}};
  const struct {
    int n, k;      // circles; the circle with the value (0: none)
    bool eq_first;  // order "e"
    double value;  // drawn value (changed to 5 where it differs)
  } rows[] = {
      {3, 3, false, 5}, {3, 2, false, 5}, {4, 4, false, 5}, {5, 3, false, 5}, {6, 6, false, 5},
      {10, 10, false, 5}, {4, 0, false, 5}, {6, 0, false, 5}, {5, 3, true, 5}, {6, 6, true, 5},
      {4, 4, false, 4},  // a value of 4 changed to 5
  };
  for (const placing& at : placings)
    for (const auto& c : rows) {
      std::string text = "line L1" + at.point(0, 0) + at.direction(1, 0) + "\nline E" + at.point(0, 0) +
                         at.direction(0, 1) + "\nline L2" + at.point(0, 10) + at.direction(1, 0) +
                         "\nfix L1 E L2\n";
      for (int i = 1; i <= c.n; ++i)
        text += "circle C" + std::to_string(i) + at.point(10 * i - 5 + 0.3 * i, 5 + 0.2 * i) +
                at.length(4.7 + 0.1 * i);
      text += "tangent tE C1 E\n";
      for (int i = 1; i <= c.n; ++i) {
        const std::string n = std::to_string(i), before = std::to_string(i - 1);
        const std::string eq = i > 1 ? "equal_radius eq" + n + " C" + n + " C" + before + "\n" : "";
        if (c.eq_first) text += eq;
        text += "tangent t" + n + "1 C" + n + " L1\ntangent t" + n + "2 C" + n + " L2\n";
        if (!c.eq_first) text += eq;
        if (i > 1) text += "tangent ct" + n + " C" + before + " C" + n + "\n";
      }
      if (c.k) text += "radius rk C" + std::to_string(c.k) + at.length(c.value);
      SCOPED_TRACE(text);
      std::vector<std::pair<std::string, double>> changes;
      if (c.value != 5) changes.emplace_back("rk", 5 * at.scale);
      solved_sketch x;
      solve_status_text(text, &x, changes);
      for (int i = 1; i <= c.n; ++i) {
        const std::string name = "C" + std::to_string(i);
        const auto& g = x.values(name.c_str());
        const auto want = at.place(10 * i - 5, 5);
        EXPECT_NEAR(g[0], want[0], 1e-7 * at.scale) << name;
        EXPECT_NEAR(g[1], want[1], 1e-7 * at.scale) << name;
        EXPECT_NEAR(g[2], 5 * at.scale, 1e-7 * at.scale) << name;
        EXPECT_EQ(x.status(name.c_str()), ksl::G_WELL_DEFINED) << name;
      }
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = d.name == "rk" || (c.eq_first ? d.name.size() == 3 && d.name[0] == 't' &&
                                                                d.name[1] != '1' && d.name[2] == '2'
                                                          : d.name.rfind("eq", 0) == 0);
        EXPECT_EQ(x.dimension(d.name.c_str()), repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << d.name;
      }
    }
}

// A circle C touching fixed lines that lie at one place, one drawn the
// other way round (L0a, L0b, L0c at 0; L16a, L16b at 16), each touching in
// its own statement, held from the side by a fixed edge E at 0 (x = 8) or
// by fixed circles K1 and K2 of radius 2 both about (0, 14).  Touching a
// geometry that lies on another the circle touches says nothing more: of
// the two the one made last is the repeat, whichever of them the analysis
// keeps.  A disagreeing radius is given up alone where only it ends the
// conflict (both sides doubled); else the latest made whose giving up alone
// ends it (the touching of a single line does, one of a doubled line does
// not).  The second touchings read solved, and the analysis kept the one
// walked first rather than the one made first, so that a radius made after
// them read solved as well.  A point put on two such lines is the same.
TEST(StatusSketch, ATouchingOfAGeometryLyingOnAnotherTheCircleTouchesIsTheRepeatInTheOrderMade) {
  const placing placings[] = {{1, 0, 0, 0}, {1.7, 37 * std::numbers::pi / 180, -13.5, 27.25},
                              {0.45, -152 * std::numbers::pi / 180, 310, -45}};
  const double k_side = std::sqrt(32.0);  // C of radius 7 on L0 touching K: 9 from (0, 14)
  const struct {
    const char* order;  // C's dimensions in the order made
    double value;       // the radius asked
    double changed;     // the radius it is changed to (0: none)
    double x, y, r;     // C as solved
    const char* given_up;
    std::vector<std::string> repeats;
  } rows[] = {
      {"r tE t0a t16a t0b t16b", 8, 0, 8, 8, 8, "", {"t16a", "t0b", "t16b"}},
      {"t0a t0b tE t16a r", 8, 0, 8, 8, 8, "", {"t0b", "r"}},
      {"tE t16a t0b r t0a", 8, 0, 8, 8, 8, "", {"r", "t0a"}},
      {"t0c r tE t0a t16a t0b", 8, 0, 8, 8, 8, "", {"t0a", "t16a", "t0b"}},
      {"tE t16b t0b t0c t0a r", 8, 0, 8, 8, 8, "", {"t0c", "t0a", "r"}},
      {"r tE t0a t16a t0b t16b", 7, 0, 8, 8, 8, "r", {"t0b", "t16b"}},
      {"r tE t16a t0a t0b", 7, 0, 7, 7, 7, "t16a", {"t0b"}},
      {"tE t0b t16a r t0a", 7, 0, 8, 8, 8, "r", {"t0a"}},
      {"r tE t0a t16a t0b t16b", 8, 7, 8, 8, 8, "r", {"t0b", "t16b"}},
      {"r tE t0a t16a t0b t16b", 7, 8, 8, 8, 8, "", {"t16a", "t0b", "t16b"}},
      {"r tK1 t0a t16a tK2", 8, 0, 8, 8, 8, "", {"t16a", "tK2"}},
      {"tK2 t0a t16a tK1 r", 8, 0, 8, 8, 8, "", {"tK1", "r"}},
      {"r t0a tK1 t16a tK2", 7, 0, k_side, 7, 7, "t16a", {"tK2"}},
  };
  for (const placing& at : placings)
    for (const auto& c : rows) {
      std::string text = "line E" + at.point(0, 0) + at.direction(0, 1) + "\nline L0a" + at.point(0, 0) +
                         at.direction(1, 0) + "\nline L0b" + at.point(5, 0) + at.direction(-1, 0) + "\nline L0c" +
                         at.point(-3, 0) + at.direction(1, 0) + "\nline L16a" + at.point(0, 16) +
                         at.direction(1, 0) + "\nline L16b" + at.point(4, 16) + at.direction(-1, 0) +
                         "\ncircle K1" + at.point(0, 14) + at.length(2) + "circle K2" + at.point(0, 14) +
                         at.length(2) + "circle C" + at.point(8.4, 7.6) + at.length(7.5) +
                         "fix E L0a L0b L0c L16a L16b K1 K2\n";
      std::istringstream order(c.order);
      for (std::string d; order >> d;) {
        if (d == "r") {
          text += "radius r C" + at.length(c.value);
          continue;
        }
        const std::string target = d == "tE" ? "E" : d[1] == 'K' ? d.substr(1) : "L" + d.substr(1);
        text += "tangent " + d + " C " + target + "\n";
      }
      SCOPED_TRACE(text + (c.changed ? " changed" : ""));
      std::vector<std::pair<std::string, double>> changes;
      if (c.changed) changes.emplace_back("r", c.changed * at.scale);
      solved_sketch x;
      solve_status_text(text, &x, changes);
      expect_circle_at(x, "C", at.place(c.x, c.y), c.r * at.scale, 1e-8 * at.scale + at.tolerance());
      EXPECT_EQ(x.status("C"), ksl::G_WELL_DEFINED);
      expect_dimension_statuses(x, c.repeats, c.given_up);
    }
  // P put on both lines at 0 and 5 from the fixed Q at (0, 3): at (4, 0).
  const struct {
    const char* dimensions;
    const char* repeat;
  } points[] = {
      {"distance d P Q 5\ncoincident ca P L0a\ncoincident cb P L0b\n", "cb"},
      {"coincident cb P L0b\ndistance d P Q 5\ncoincident ca P L0a\n", "ca"},
  };
  for (const placing& at : placings)
    for (const auto& c : points) {
      std::string text = "line L0a" + at.point(0, 0) + at.direction(1, 0) + "\nline L0b" + at.point(5, 0) +
                         at.direction(-1, 0) + "\npoint Q" + at.point(0, 3) + "\npoint P" + at.point(3, 1) +
                         "\nfix L0a L0b Q\n" + c.dimensions;
      if (at.scale != 1) text.replace(text.find(" 5\n"), 3, at.length(5));
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      const auto want = at.place(4, 0);
      EXPECT_NEAR(x.values("P")[0], want[0], 1e-8 * at.scale + at.tolerance());
      EXPECT_NEAR(x.values("P")[1], want[1], 1e-8 * at.scale + at.tolerance());
      EXPECT_EQ(x.status("P"), ksl::G_WELL_DEFINED);
      x.expect_given_up_and_repeat("", c.repeat);
    }
}

// A free line M put through the fixed points A (2, 0) and B (9, 0) stands at
// the place of the fixed L0; circles touching both M and L0 read the two
// touchings as saying one thing, but the ties that brought M there say it
// with them: of what says a thing twice, the one made last is the repeat,
// a tie made after the touchings included.  C (5, 5, 5) and D (15, 5, 5)
// lie between L0 and L10, each against an edge.
TEST(StatusSketch, TiesPuttingAFreeLineAtAFixedPlaceShareTheRepeatsOfItsTouchings) {
  const placing placings[] = {
      {1, 0, 0, 0}, {1.7, 61 * std::numbers::pi / 180, -33.5, 12.75}, {0.45, -98 * std::numbers::pi / 180, 150, -80}};
  const struct {
    const char* order;
    std::vector<std::string> repeats;
  } rows[] = {
      {"ma tm tl t1 e r mb", {"mb", "r"}},
      {"tl t1 e ma tm mb", {"mb"}},
      {"ma mb tm tl t1 e r", {"tl", "r"}},
      {"ma tm tl mb r t1 e", {"mb", "t1"}},
      {"t1 tm e r tl ma mb", {"mb", "tl"}},
      {"e tm tl mb t1 ma", {"ma"}},
      {"tlD mb t1 t1D tmD tm ma e eD tl", {"tl", "ma"}},
      {"tm tl tlD ma e tmD t1D eD mb t1", {"mb", "tmD"}},
      {"tmD tl mb tlD ma t1D t1 tm rD e r eD", {"r", "rD", "tm", "ma"}},
  };
  const std::map<std::string, std::string> says = {{"ma", "coincident ma A M"},  {"mb", "coincident mb M B"},
                                                   {"tm", "tangent tm C M"},     {"tl", "tangent tl L0 C"},
                                                   {"t1", "tangent t1 C L10"},   {"e", "tangent e C E"},
                                                   {"tmD", "tangent tmD M D"},   {"tlD", "tangent tlD D L0"},
                                                   {"t1D", "tangent t1D L10 D"}, {"eD", "tangent eD D E2"}};
  for (const placing& at : placings)
    for (const auto& c : rows) {
      std::string text = "point A" + at.point(2, 0) + "\npoint B" + at.point(9, 0) + "\nline L0" + at.point(0, 0) +
                         at.direction(1, 0) + "\nline L10" + at.point(0, 10) + at.direction(1, 0) + "\nline E" +
                         at.point(0, 0) + at.direction(0, 1) + "\nline E2" + at.point(20, 0) + at.direction(0, 1) +
                         "\nline M" + at.point(0.3, 0.05) + at.direction(0.99, 0.03) + "\ncircle C" +
                         at.point(5.2, 4.9) + at.length(4.8) + "circle D" + at.point(15.2, 5.1) + at.length(4.9) +
                         "fix A B L0 L10 E E2\n";
      const bool two = std::string(c.order).find('D') != std::string::npos;
      std::istringstream order(c.order);
      for (std::string d; order >> d;)
        text += d == "r" ? "radius r C" + at.length(5) : d == "rD" ? "radius rD D" + at.length(5) : says.at(d) + "\n";
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      expect_circle_at(x, "C", at.place(5, 5), 5 * at.scale, 1e-8 * at.scale + at.tolerance());
      EXPECT_EQ(x.status("M"), ksl::G_WELL_DEFINED);
      EXPECT_EQ(x.status("C"), ksl::G_WELL_DEFINED);
      if (two) expect_circle_at(x, "D", at.place(15, 5), 5 * at.scale, 1e-8 * at.scale + at.tolerance());
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = std::ranges::find(c.repeats, d.name) != c.repeats.end();
        EXPECT_EQ(x.dimension(d.name.c_str()), repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << d.name;
      }
    }
}

// A slot: C1 about the fixed P1 (0, 0), C2 about P2 put on the fixed axis at
// 20 from it, equal radii, M1 and M2 touching both, 10 apart.  The width says
// the sides parallel (the equal radius again) and, where a value gives the
// radius, their distance too: made after the equal radius, the width is then
// the one repeat, both its rows; without the value the equal radius is.
TEST(StatusSketch, AWidthMadeAfterASlotsEqualRadiusIsItsRepeat) {
  const placing placings[] = {
      {1, 0, 0, 0}, {1.7, 61 * std::numbers::pi / 180, -33.5, 12.75}, {0.45, -98 * std::numbers::pi / 180, 150, -80}};
  const struct {
    const char* order;
    std::vector<std::string> repeats;
  } rows[] = {
      {"a1 a2 b1 b2 p d k1 k2 eq rv w", {"w"}},  {"a1 a2 b1 b2 p d k1 k2 rv eq w", {"w"}},
      {"a1 a2 b1 b2 p d k1 k2 rv2 eq w", {"w"}}, {"rv a1 a2 b1 b2 p d k1 k2 eq w", {"w"}},
      {"a1 a2 b1 b2 p d k1 k2 eq w", {"eq"}},    {"a1 a2 b1 b2 p d k1 k2 eq w rv", {"eq", "rv"}},
  };
  for (const placing& at : placings)
    for (const auto& c : rows) {
      std::string text = "point P1" + at.point(0, 0) + "\nline X" + at.point(0, 0) + at.direction(1, 0) + "\npoint P2" +
                         at.point(20.3, 0.2) + "\ncircle C1" + at.point(0.1, 0.2) + at.length(4.8) + "circle C2" +
                         at.point(20.1, -0.1) + at.length(4.8) + "line M1" + at.point(0, 5.2) + at.direction(1, 0.01) +
                         "\nline M2" + at.point(0, -5.2) + at.direction(1, -0.01) + "\nfix P1 X\n";
      const std::map<std::string, std::string> says = {{"a1", "tangent a1 M1 C1\n"},
                                                       {"a2", "tangent a2 C2 M1\n"},
                                                       {"b1", "tangent b1 C1 M2\n"},
                                                       {"b2", "tangent b2 M2 C2\n"},
                                                       {"p", "coincident p X P2\n"},
                                                       {"d", "distance d P2 P1" + at.length(20)},
                                                       {"k1", "concentric k1 P1 C1\n"},
                                                       {"k2", "concentric k2 C2 P2\n"},
                                                       {"eq", "equal_radius eq C2 C1\n"},
                                                       {"rv", "radius rv C1" + at.length(5)},
                                                       {"rv2", "radius rv2 C2" + at.length(5)},
                                                       {"w", "distance w M2 M1" + at.length(10)}};
      std::istringstream order(c.order);
      for (std::string d; order >> d;) text += says.at(d);
      SCOPED_TRACE(text);
      solved_sketch x;
      solve_status_text(text, &x);
      expect_circle_at(x, "C2", at.place(20, 0), 5 * at.scale, 1e-8 * at.scale + at.tolerance());
      for (const dimension& d : x.s.dimensions) {
        const bool repeat = std::ranges::find(c.repeats, d.name) != c.repeats.end();
        EXPECT_EQ(x.dimension(d.name.c_str()), repeat ? ksl::D_OVER_DEFINED : ksl::D_SOLVED) << d.name;
      }
    }
}

}  // namespace
}  // namespace sketch
