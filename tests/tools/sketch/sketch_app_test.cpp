// The sketch application: every statement reaches the solver, and the
// result is printed one line per geometry and dimension.
#include "tools/sketch/sketch_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/temp_dir.h"

namespace sketch {
namespace {

sketch parsed(const std::string& text) {
  std::istringstream in(text);
  sketch s;
  std::string error;
  EXPECT_TRUE(parse_sketch(in, "t.sketch", &s, &error)) << error;
  return s;
}

std::string printed(const sketch& s, const run_result& r) {
  char* buf = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&buf, &size);
  print_result(s, r, f);
  std::fclose(f);
  std::string out(buf, size);
  std::free(buf);
  return out;
}

const char* kSketch =
    "point P 0 0\n"
    "point Q 10 0\n"
    "line L 0 0 1 0\n"
    "circle C 20 0 4\n"
    "ellipse E 0 20 1 0 6 3\n"
    "distance d P Q 10\n"
    "radius r C 4\n"
    "major_radius ra E 6\n"
    "radius bad P 3\n"
    "coincident co P L\n"
    "fix P L\n";

TEST(SketchApp, PrintsOneLinePerGeometryAndDimension) {
  sketch s = parsed(kSketch);
  run_result r;
  std::string error;
  ASSERT_TRUE(run_sketch(s, {}, &r, &error)) << error;
  EXPECT_EQ(r.refused, (std::vector<bool>{false, false, false, true, false}));
  // Q is placed by its distance to P and the circle and the ellipse by no
  // dimension: all under defined.  The radius dimensions are settled with
  // their circle and ellipse and report solved.  The coincidence between two
  // fixed geometries is retired before the rules run and reports not
  // changed.
  EXPECT_EQ(printed(s, r),
            "P 0 0 G_FIXED\n"
            "Q 10 0 G_UNDER_DEFINED\n"
            "L 0 0 1 0 G_FIXED\n"
            "C 20 0 4 G_UNDER_DEFINED\n"
            "E 0 20 1 0 6 3 G_UNDER_DEFINED\n"
            "d D_SOLVED\n"
            "r D_SOLVED\n"
            "ra D_SOLVED\n"
            "bad D_UNKNOWN\n"
            "co D_NOT_CHANGED\n");
}

TEST(SketchApp, ChangesNeedADimensionWithAValue) {
  sketch s = parsed(kSketch);
  run_result r;
  std::string error;
  run_options o;
  o.changes = {{"co", 1.0}};
  EXPECT_FALSE(run_sketch(s, o, &r, &error));
  EXPECT_EQ(error, "--change: no dimension with a value named 'co'");
  o.changes = {{"d", 12.0}};
  EXPECT_TRUE(run_sketch(s, o, &r, &error)) << error;
}

TEST(SketchApp, DistancesAgainstALineAreDirected) {
  // A distance named against a line reaches the solver as directed: its
  // transmit file records the direction and the line.
  struct {
    const char* tail;
    ksl::dir_type kind;
  } cases[] = {{"perp L", ksl::KSL_PERPENDICULAR_TO_LINE}, {"par L", ksl::KSL_PARALLEL_TO_LINE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    sketch s = parsed(std::string("point P 0 0\n"
                                  "point Q 3 4\n"
                                  "line L 0 0 1 0\n"
                                  "distance d P Q 5 ") +
                      c.tail + "\nfix P L\n");
    ASSERT_EQ(s.dimensions[0].direction_kind, c.kind);
    testsupport::TempDir dir;
    run_options o;
    o.xmit_path = dir.file("t.xmt");
    run_result r;
    std::string error;
    ASSERT_TRUE(run_sketch(s, o, &r, &error)) << error;
    ASSERT_TRUE(r.xmit_written);
    std::string xmit = testsupport::read_file(o.xmit_path);
    EXPECT_NE(xmit.find("FDIR_LINE"), std::string::npos);
    EXPECT_NE(xmit.find("FDIRECTED"), std::string::npos);
  }
}

TEST(SketchApp, DirectedDistancesPlaceAlongTheirDirection) {
  // Q starts 3 along L and 4 across it; the distance of 5 is met along the
  // direction it names, and a distance between fixed points that cannot be
  // met is never reported solved.
  struct {
    const char* points;
    const char* tail;
    const char* q;
    const char* d;
  } cases[] = {
      {"point Q 3 4\nfix P L\n", "par L", "Q 5 4 G_UNDER_DEFINED\n", "d D_SOLVED\n"},
      {"point Q 3 4\nfix P L\n", "perp L", "Q 3 5 G_UNDER_DEFINED\n", "d D_SOLVED\n"},
      {"point Q 3 4\nfix P L\n", "dir 0 1", "Q 3 5 G_UNDER_DEFINED\n", "d D_SOLVED\n"},
      // No fixed line across (1, 1): the solver makes its own.
      {"point Q 3 4\nfix P L\n", "dir 1 1", "Q 3.035533906 4.035533906 G_UNDER_DEFINED\n",
       "d D_SOLVED\n"},
      {"point Q 3 4\nfix P Q L\n", "par L", "Q 3 4 G_FIXED\n", "d D_OVER_DEFINED\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    sketch s = parsed(std::string("point P 0 0\nline L 0 0 1 0\n") + c.points +
                      "distance d P Q 5 " + c.tail + "\n");
    run_result r;
    std::string error;
    ASSERT_TRUE(run_sketch(s, {}, &r, &error)) << error;
    std::string out = printed(s, r);
    EXPECT_NE(out.find(c.q), std::string::npos) << out;
    EXPECT_NE(out.find(c.d), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace sketch
