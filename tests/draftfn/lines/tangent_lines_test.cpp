#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

constexpr double kTanTurn = 6.283185307179586;

// An element the test draws: a circle (cx, cy, r) or an ellipse (cx, cy,
// a, b, degrees of its first axis).
struct TanShape {
  char kind;  // 'c' circle, 'e' ellipse, 'l' line (x1, y1, x2, y2)
  double v[5];
};

class TangentLines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    UNITS.angle_tol = 1e-9;
    FKLCMN = FklcmnBlock{};
    ssrlib_host::reset();
  }
  void TearDown() override {
    ssrlib_host::reset();
    FrameTest::TearDown();
  }
  ElemPtr draw(const TanShape& s) {
    if (s.kind == 'c') return store(3, {s.v[0], s.v[1], s.v[2], 0.0, kTanTurn});
    if (s.kind == 'l') {
      double l[5];
      int32_t status = 0;
      C_geom_ptlpt(s.v, s.v + 2, l, &status);
      return store(2, std::vector<double>(l, l + 5));
    }
    const double t = s.v[4] * kTanTurn / 360.0, c = std::cos(t), sn = std::sin(t);
    const EllipseRecord r = {{s.v[0], s.v[1]}, {s.v[2] * c, s.v[2] * sn}, {-s.v[3] * sn, s.v[3] * c}, 0.0, kTanTurn};
    int32_t header[kElemAttrWords] = {15, 1, 1}, status = 1;
    ElemPtr e{};
    C_mgcrt_stoell(header, &r, &e, &status);
    EXPECT_EQ(status, 0);
    return e;
  }
  void given(const std::vector<TanShape>& shapes) {
    shapes_ = shapes;
    drawn_.clear();
    for (const TanShape& s : shapes) drawn_.push_back(draw(s));
    C_mgqry_update(1);
  }
  int32_t run(int32_t choice, const std::string& text) {
    script(text);
    DLM_menu_setblock(2);
    DLM_msg_setblock(2);
    DLM_menu_setid(7);
    FKLCMN.item = 6;
    FKLCMN.item6_choice = choice;
    const int32_t result = C_fklc_tanline(choice);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return result;
  }
  // The new lines, in the order stored.
  std::vector<std::vector<double>> made() const {
    std::vector<std::vector<double>> out;
    for (const ElemPtr& e : elements(2))
      if (std::find(drawn_.begin(), drawn_.end(), e) == drawn_.end()) out.push_back(data(e));
    return out;
  }
  // Checks, apart from the command's own geometry, that the line touches
  // every circle and ellipse drawn: a circle's centre lies r off it; an
  // ellipse meets its carrier in a double point (the discriminant of the
  // line put into the ellipse's equation is 0), on the side of the pick.
  void touches_all(const std::vector<double>& l, const std::vector<std::vector<double>>& picks) {
    for (size_t i = 0; i < shapes_.size(); ++i) {
      const TanShape& s = shapes_[i];
      SCOPED_TRACE(i);
      if (s.kind == 'c') {
        EXPECT_NEAR(std::fabs(l[0] * s.v[0] + l[1] * s.v[1] - l[2]), s.v[2], 1e-7);
      } else if (s.kind == 'e') {
        const double t = s.v[4] * kTanTurn / 360.0, ux = std::cos(t), uy = std::sin(t);
        const double p[2] = {l[2] * l[0] - s.v[0], l[2] * l[1] - s.v[1]}, d[2] = {l[1], -l[0]};
        const double x0 = (p[0] * ux + p[1] * uy) / s.v[2], y0 = (-p[0] * uy + p[1] * ux) / s.v[3];
        const double dx = (d[0] * ux + d[1] * uy) / s.v[2], dy = (-d[0] * uy + d[1] * ux) / s.v[3];
        const double a = dx * dx + dy * dy, b = 2.0 * (x0 * dx + y0 * dy), c = x0 * x0 + y0 * y0 - 1.0;
        EXPECT_NEAR((b * b - 4.0 * a * c) / (b * b + std::fabs(4.0 * a * c) + 1.0), 0.0, 1e-9);
        // The double point lies on the pick's side: nearer the pick than
        // its mirror point through the centre.
        const double tt = -b / (2.0 * a);
        const double q[2] = {(x0 + tt * dx) * s.v[2], (y0 + tt * dy) * s.v[3]};
        if (i < picks.size() && !picks[i].empty()) {
          const double pk[2] = {picks[i][0] - s.v[0], picks[i][1] - s.v[1]};
          const double px = pk[0] * ux + pk[1] * uy, py = -pk[0] * uy + pk[1] * ux;
          EXPECT_LT(std::hypot(q[0] - px, q[1] - py), std::hypot(q[0] + px, q[1] + py));
        }
      }
    }
  }
  std::vector<TanShape> shapes_;
  std::vector<ElemPtr> drawn_;
};

// The segment's two ends (either way round).
void tan_expect_ends(const std::vector<double>& l, const double* a, const double* b) {
  double p[2], q[2];
  p[0] = l[3] * l[1] + l[2] * l[0], p[1] = -l[3] * l[0] + l[2] * l[1];
  q[0] = l[4] * l[1] + l[2] * l[0], q[1] = -l[4] * l[0] + l[2] * l[1];
  const bool straight = std::hypot(p[0] - a[0], p[1] - a[1]) < 1e-6 && std::hypot(q[0] - b[0], q[1] - b[1]) < 1e-6;
  const bool reversed = std::hypot(p[0] - b[0], p[1] - b[1]) < 1e-6 && std::hypot(q[0] - a[0], q[1] - a[1]) < 1e-6;
  EXPECT_TRUE(straight || reversed) << p[0] << " " << p[1] << " - " << q[0] << " " << q[1];
  EXPECT_LT(l[3], l[4]);
}

TEST_F(TangentLines, ConstructionsAgainstHandValues) {
  struct Case {
    const char* name;
    std::vector<TanShape> shapes;
    const char* script;
    std::vector<std::vector<double>> ends;  // x1 y1 x2 y2 of each line; empty: only the touch check
    size_t lines;
    std::vector<std::vector<double>> picks;  // per shape, for the quarter check
  } cases[] = {
      {"point to circle", {{'c', {50, 0, 10}}}, "key 0 0\npick 50 10\nend\n", {{0, 0, 48, 9.79795897113271}}, 1, {}},
      {"four keyed values", {}, "key 0 0 30 40\nend\n", {{0, 0, 30, 40}}, 1, {}},
      {"keyed x, then the rest", {}, "key 0\nkey 0 30 40\nend\n", {{0, 0, 30, 40}}, 1, {}},
      {"three keyed values, then the fourth", {}, "key 0 0 30\nkey 40\nend\n", {{0, 0, 30, 40}}, 1, {}},
      {"two positions", {}, "point 1 1\npoint 4 5\nend\n", {{1, 1, 4, 5}}, 1, {}},
      {"line end to point", {{'l', {0, 0, 10, 0}}}, "pick 9.5 0\nkey 10 20\nend\n", {{10, 0, 10, 20}}, 1, {}},
      {"both outer tangents of two circles",
       {{'c', {0, 100, 10}}, {'c', {100, 100, 10}}},
       "pick 0 110\nback\npick 100 110\nend\n",
       {{0, 110, 100, 110}, {0, 90, 100, 90}},
       2,
       {}},
      {"crossing tangent of two circles",
       {{'c', {0, 0, 10}}, {'c', {100, 0, 10}}},
       "pick 0 10\npick 100 -10\nend\n",
       {},
       1,
       {}},
      {"equal parallel ellipses on one side",
       {{'e', {0, 200, 20, 10, 0}}, {'e', {100, 200, 20, 10, 0}}},
       "pick 0 210\npick 100 210\nend\n",
       {{0, 210, 100, 210}},
       1,
       {{0, 210}, {100, 210}}},
      {"similar ellipses on opposite sides",
       {{'e', {0, 0, 20, 10, 30}}, {'e', {100, 0, 10, 5, 30}}},
       "pick -5 9\npick 102 -5\nend\n",
       {},
       1,
       {{-5, 9}, {102, -5}}},
      {"ellipses of other shapes",
       {{'e', {0, 0, 20, 10, 0}}, {'e', {100, 10, 15, 12, 20}}},
       "pick 5 9.6\npick 100 22\nend\n",
       {},
       1,
       {{5, 9.6}, {100, 22}}},
      {"overlapping ellipses",
       {{'e', {0, 0, 20, 10, 0}}, {'e', {25, 0, 10, 15, 0}}},
       "pick -5 9.6\npick 27 14\nend\n",
       {},
       1,
       {{-5, 9.6}, {27, 14}}},
      {"point to ellipse", {{'e', {50, 0, 20, 10, 0}}}, "key 0 30\npick 45 9\nend\n", {}, 1, {{45, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    given(c.shapes);
    EXPECT_EQ(run(1, c.script), 1);
    const auto lines = made();
    ASSERT_EQ(lines.size(), c.lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i < c.ends.size()) tan_expect_ends(lines[i], c.ends[i].data(), c.ends[i].data() + 2);
      touches_all(lines[i], c.picks);
    }
  }
}

// With the switch in state 2 the second point's values are an offset from
// the first element's point along and across the view's axis, in view units.
TEST_F(TangentLines, RelativeSecondPoint) {
  start({0.0, 0.0, 0.0, 1.0, 2.0});  // the view's axis runs along y, scale 2
  given({});
  DLM_menu_setblock(2);
  DLM_menu_change(7, 4, 2);
  run(1, "point 10 10\nkey 5 1\nend\n");
  const auto lines = made();
  ASSERT_EQ(lines.size(), 1u);
  const double p[2] = {10, 10}, q[2] = {8, 20};
  tan_expect_ends(lines[0], p, q);
}

TEST_F(TangentLines, RefusedPairsShowMessage40AndLeaveNothing) {
  struct Case {
    const char* name;
    std::vector<TanShape> shapes;
    const char* script;
  } cases[] = {
      {"the same ellipse twice", {{'e', {0, 0, 20, 10, 0}}}, "pick 0 10\npick 0 -10\nend\n"},
      {"the same circle twice", {{'c', {0, 0, 10}}}, "pick 0 10\npick 0 -10\nend\n"},
      {"a point inside a circle", {{'c', {0, 0, 10}}}, "key 1 1\npick 0 10\nend\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    given(c.shapes);
    EXPECT_EQ(run(1, c.script), 1);
    EXPECT_TRUE(shown("2/40"));
    EXPECT_TRUE(made().empty());
    EXPECT_TRUE(elements(1).empty());  // the keyed point went with the step
  }
}

TEST_F(TangentLines, ClosingStepTakesBackAndContinuousModeChains) {
  // Attention 4 at the closing step, then any input: the line is erased.
  given({});
  run(1, "point 0 0\npoint 10 0\nback\nend\n");
  EXPECT_TRUE(made().empty());
  // The continuous mode: each closing input is the next second element.
  SetUp();
  given({});
  run(1, "back\npoint 0 0\npoint 10 0\npoint 10 10\npoint 0 10\nend\n");
  const auto lines = made();
  ASSERT_EQ(lines.size(), 3u);
  const double pts[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (size_t i = 0; i < 3; ++i) tan_expect_ends(lines[i], pts[i], pts[i + 1]);
}

TEST_F(TangentLines, FullLengthLinesKeepNoPositionPoints) {
  given({{'c', {50, 0, 10}}});
  run(2, "point 0 0\npick 50 10\nend\n");
  const auto lines = made();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0][4] - lines[0][3], 100.0);
  touches_all(lines[0], {});
  EXPECT_TRUE(elements(1).empty());
}

TEST_F(TangentLines, DragShowsTheLineAndOffersSnapPoints) {
  given({{'c', {50, 0, 10}}});
  // Over free space, then over the circle; then the circle is picked.
  run(1, "key 0 0\ndrag 30 40\ndrag 55 8.66\npick 50 10\nend\n");
  const auto r = records();
  auto has = [&](const std::string& text) { return std::find(r.begin(), r.end(), text) != r.end(); };
  EXPECT_TRUE(has("drag register 3 mode 0 show snap"));
  EXPECT_TRUE(has("drag data 2 50"));
  // Along the view's axis and along the line to the centre: the point where
  // y = 0 leaves the circle nearest the cursor.
  EXPECT_TRUE(has("drag snap 2; 1 60 0; 3 60 0")) << dlgmgr_host::transcript_text();
  // Nothing of the drag stays: one line, one keyed point.
  EXPECT_EQ(made().size(), 1u);
  EXPECT_EQ(elements(1).size(), 1u);
  // In the both-solutions mode no snap points are offered.
  SetUp();
  given({{'c', {50, 0, 10}}});
  run(1, "key 0 0\nback\ndrag 55 8.66\npick 50 10\nend\n");
  EXPECT_EQ(count("drag snap 0"), 1);
  EXPECT_EQ(made().size(), 2u);
}

}  // namespace
