// The circle and arc command run through the family entry under a script
// on a fixed drawing.  Every circle a construction leaves is checked on
// its own: it passes through its points and touches its lines and circles
// (distances worked out here from the stored data), and against the hand
// values where there are some; the dead ends show message 16 and leave
// nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/draftfn/frame/frame_fixture.h"

// The parametric layer's refusal of an element: the test names the one
// circle that lies in a constraint set.
ElemPtr g_circles_in_set{0, 0};

extern "C" int32_t C_pdu_pdelm(const ElemPtr* element, int32_t, int32_t, int32_t) {
  return element && element->elem != 0 && element->elem == g_circles_in_set.elem ? 1 : 0;
}

namespace circle_command_test {

constexpr double kTol = 1e-6;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kFullTurn = 6.283185307179586;

struct Circle {
  double cx, cy, r, a0, a1;
};

class CircleCommand : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    drawing();
  }
  // Lines y = 0, x = 0, y = 10; circles of radius 5 about (30, 30) and
  // (50, 30); a point at (40, 60); a polyline along y = -20.
  void drawing() {
    lx = line(0, 0, 100, 0);
    ly = line(0, 0, 0, 100);
    lt = line(0, 10, 100, 10);
    c1 = store(3, {30, 30, 5, 0, kFullTurn});
    c2 = store(3, {50, 30, 5, 0, kFullTurn});
    store(1, {40, 60});
    store(21, {2, 0, -20, 100, -20});
    before = circles().size();
    FKCICM.radius = 4.0;
  }
  // The command under the family entry: item 1, the inputs, the end.
  void run(const std::string& inputs) {
    script("menu 1 1\n" + inputs + "end\n");
    EXPECT_EQ(C_fkci_mainci(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
  static std::vector<ElemPtr> of_type(int32_t type) {
    std::vector<ElemPtr> out;
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      if (C_mgqry_getgt(&next) == type) out.push_back(next);
      at = next;
    }
    return out;
  }
  static std::vector<Circle> circles() {
    std::vector<Circle> out;
    for (const ElemPtr& e : of_type(3)) {
      Circle c{};
      C_mgqry_retrve(&e, 5, 0, &c.cx);
      out.push_back(c);
    }
    return out;
  }
  // The circles the command added.
  std::vector<Circle> made() const {
    std::vector<Circle> all = circles();
    return std::vector<Circle>(all.begin() + static_cast<long>(before), all.end());
  }
  static bool shown16() {
    for (const std::string& m : messages())
      if (m == "3/16") return true;
    return false;
  }

  ElemPtr lx{}, ly{}, lt{}, c1{}, c2{};
  size_t before = 0;
};

double gap_to_point(const Circle& c, double x, double y) { return std::fabs(std::hypot(x - c.cx, y - c.cy) - c.r); }
double gap_to_line(const Circle& c, const ElemPtr& line) {
  double l[5];
  C_mgqry_retrve(&line, 5, 0, l);
  return std::fabs(std::fabs(l[0] * c.cx + l[1] * c.cy - l[2]) - c.r);
}
double gap_to_circle(const Circle& c, const ElemPtr& other) {
  double o[5];
  C_mgqry_retrve(&other, 5, 0, o);
  const double d = std::hypot(o[0] - c.cx, o[1] - c.cy);
  return std::min(std::fabs(d - (o[2] + c.r)), std::fabs(d - std::fabs(o[2] - c.r)));
}

struct Row {
  const char* name;
  const char* inputs;
  double cx, cy, r;                  // kNone: checked only by incidence
  std::vector<double> through;       // points (x, y) on the circle
  std::vector<const char*> touches;  // "lx", "ly", "lt", "c1", "c2", "lp" (the polyline)
  int points;                        // point elements stored with it
};

TEST_F(CircleCommand, ConstructionsGiveCirclesThroughAndTouchingTheirInputs) {
  const Row rows[] = {
      {"indicated centre, keyed radius", "point 0 0\nkey 5\n", 0, 0, 5, {}, {}, 1},
      {"picked point centre, offered radius", "pick 40 60\nback\n", 40, 60, 4, {}, {}, 0},
      {"two points and a radius, side below", "point 0 0\npoint 10 0\nkey 13\npoint 5 -20\n", 5, -12, 13, {0, 0, 10, 0},
       {}, 0},
      {"two points and a radius, side above", "point 0 0\npoint 10 0\nkey 13\npoint 5 20\n", 5, 12, 13, {0, 0, 10, 0},
       {}, 0},
      {"centre and a point on it", "point 3 4\npoint 6 8\nback\n", 3, 4, 5, {6, 8}, {}, 1},
      {"three points", "point 0 0\npoint 10 0\npoint 0 10\n", 5, 5, std::sqrt(50.0), {0, 0, 10, 0, 0, 10}, {}, 0},
      {"point on a line, offered radius", "point 20 0\npick 50 0\nback\npoint 20 -9\n", 20, -4, 4, {20, 0}, {"lx"},
       0},
      {"point off a line, touching it", "point 20 7\npick 50 0\nback\n", 20, 7, 7, {}, {"lx"}, 1},
      {"point off a polyline, touching its segment", "point 20 -13\npick 50 -20\nback\n", 20, -13, 7, {}, {"lp"},
       1},
      {"point and a line, keyed radius", "point 20 7\npick 50 0\nkey 10\npoint 30 5\n", 20 + std::sqrt(91.0), 10, 10,
       {20, 7}, {"lx"}, 0},
      {"centre touching a circle", "point 30 50\npick 30 35\nback\n", 30, 50, 15, {}, {"c1"}, 1},
      {"point and a circle, keyed radius", "point 30 50\npick 35 30\nkey 8\npoint 35 45\n", kNone, kNone, 8, {30, 50},
       {"c1"}, 1},
      {"two circles, keyed radius", "pick 30 35\npick 50 35\nkey 6\npoint 40 40\n", kNone, kNone, 6, {},
       {"c1", "c2"}, 0},
      {"two crossing lines, keyed radius", "pick 50 0\npick 0 50\nkey 5\npoint 20 20\n", 5, 5, 5, {}, {"lx", "ly"},
       0},
      {"two parallel lines and a point", "pick 50 0\npick 50 10\npoint 30 3\n", 30, 5, 5, {}, {"lx", "lt"}, 0},
      {"two crossing lines and a point", "pick 50 0\npick 0 50\npoint 2 1\n", kNone, kNone, kNone, {2, 1},
       {"lx", "ly"}, 0},
      {"three lines, two parallel", "pick 50 0\npick 0 50\npick 50 10\npoint 20 5\n", 5, 5, 5, {},
       {"lx", "ly", "lt"}, 0},
      {"three lines, indicated outside the strip", "pick 50 0\npick 0 50\npick 50 10\npoint 20 40\n", 5, 5, 5, {},
       {"lx", "ly", "lt"}, 0},
      {"two lines and a circle", "pick 50 0\npick 0 50\npick 25 30\n", kNone, kNone, kNone, {},
       {"lx", "ly", "c1"}, 0},
      {"a line and a circle, keyed radius", "pick 50 0\npick 33 26\nkey 15\n", kNone, kNone, 15, {}, {"lx", "c1"}, 0},
      {"two points and a circle", "point 30 40\npoint 40 30\npick 34 33\n", kNone, kNone, kNone, {30, 40, 40, 30},
       {"c1"}, 0},
      {"two points and a line", "point 10 20\npoint 20 20\npick 50 0\n", kNone, kNone, kNone, {10, 20, 20, 20},
       {"lx"}, 0},
      {"a line, a circle and a point", "pick 50 0\npick 30 25\npoint 40 3\n", kNone, kNone, kNone, {40, 3},
       {"lx", "c1"}, 0},
      {"two circles and a point", "pick 30 35\npick 50 35\npoint 40 50\n", kNone, kNone, kNone, {40, 50},
       {"c1", "c2"}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    drawing();
    const size_t points_before = of_type(1).size();
    run(row.inputs);
    const std::vector<Circle> m = made();
    ASSERT_EQ(m.size(), 1u);
    const Circle& c = m.back();
    if (!std::isnan(row.cx)) {
      EXPECT_NEAR(c.cx, row.cx, kTol);
      EXPECT_NEAR(c.cy, row.cy, kTol);
    }
    if (!std::isnan(row.r)) { EXPECT_NEAR(c.r, row.r, kTol); }
    EXPECT_DOUBLE_EQ(c.a0, 0.0);
    EXPECT_DOUBLE_EQ(c.a1, kFullTurn);
    for (size_t i = 0; i + 1 < row.through.size(); i += 2)
      EXPECT_LT(gap_to_point(c, row.through[i], row.through[i + 1]), kTol);
    for (const char* t : row.touches) {
      const std::string s = t;
      const double gap = s == "lx"   ? gap_to_line(c, lx)
                         : s == "ly" ? gap_to_line(c, ly)
                         : s == "lt" ? gap_to_line(c, lt)
                         : s == "c1" ? gap_to_circle(c, c1)
                         : s == "c2" ? gap_to_circle(c, c2)
                                     : std::fabs(std::fabs(c.cy + 20) - c.r);
      EXPECT_LT(gap, kTol) << t;
    }
    EXPECT_EQ(of_type(1).size() - points_before, static_cast<size_t>(row.points));
    if (row.points == 1) {
      double at[2];
      C_mgqry_retrve(&of_type(1).back(), 2, 0, at);
      EXPECT_NEAR(at[0], c.cx, kTol);
      EXPECT_NEAR(at[1], c.cy, kTol);
    }
  }
}

// Every dead end shows message 16 and stores nothing.
TEST_F(CircleCommand, DeadEndsShowMessage16AndStoreNothing) {
  const struct {
    const char* name;
    const char* inputs;
  } rows[] = {
      {"two equal points", "point 3 3\npoint 3 3\n"},
      {"three collinear points", "point 0 0\npoint 5 0\npoint 10 0\n"},
      {"two points, radius below half their distance", "point 0 0\npoint 10 0\nkey 4\n"},
      {"a radius below the minimum", "point 0 0\nkey 0\n"},
      {"a point inside a circle and one outside it", "point 31 30\npoint 60 60\npick 30 35\n"},
      {"two circles, one of them picked twice", "pick 30 35\npick 50 35\npick 50 35\n"},
      {"a point and a line, a radius that cannot reach it", "point 20 7\npick 50 0\nkey 3\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    drawing();
    const size_t points_before = of_type(1).size();
    run(row.inputs);
    EXPECT_TRUE(shown16());
    EXPECT_TRUE(made().empty());
    EXPECT_EQ(of_type(1).size(), points_before);
  }
}

// Three keyed values store the circle at once: the centre in view
// coordinates, the radius |r| times the view scale, a point at the centre.
TEST_F(CircleCommand, ThreeKeyedValuesStoreTheCircleInViewTerms) {
  const double axis[5] = {100.0, 50.0, 0.0, 1.0, 2.0};
  start({axis, axis + 5});
  drawing();
  const size_t points_before = of_type(1).size();
  run("key 3,4,-5\n");
  const std::vector<Circle> m = made();
  ASSERT_EQ(m.size(), 1u);
  const double view[2] = {3.0, 4.0};
  double centre[2];
  C_geom_t2dpt(1, axis, view, centre);
  EXPECT_NEAR(m[0].cx, centre[0], kTol);
  EXPECT_NEAR(m[0].cy, centre[1], kTol);
  EXPECT_NEAR(m[0].r, 10.0, kTol);
  EXPECT_DOUBLE_EQ(FKCICM.radius, 5.0);
  EXPECT_EQ(of_type(1).size(), points_before + 1);
}

// A negative radius keyed after a picked circle changes that circle into
// a full circle of the keyed size; attention 4 toggles between its old
// and new radius and angles, and the next input keeps the new one.  A
// circle held by a constraint set is refused with message 86.
TEST_F(CircleCommand, KeyedNegativeRadiusChangesThePickedCircle) {
  const ElemPtr arc = store(3, {10, 20, 5, 0.5, 2.0});
  before = circles().size();
  auto data = [&] {
    Circle c{};
    C_mgqry_retrve(&arc, 5, 0, &c.cx);
    return std::vector<double>{c.r, c.a0, c.a1};
  };
  // The circle as each "run probe" finds it.
  std::vector<std::vector<double>> seen;
  dlgmgr_host::set_host_handler([&](const dlgmgr_host::Action& a, std::string*) {
    if (a.word != "run") return false;
    seen.push_back(data());
    return true;
  });
  run("pick 15 20\nkey -8\nrun probe\nback\nrun probe\nback\nrun probe\npoint 200 200\n");
  dlgmgr_host::set_host_handler(nullptr);
  const std::vector<double> changed{8.0, 0.0, kFullTurn}, old{5.0, 0.5, 2.0};
  EXPECT_EQ(seen, (std::vector<std::vector<double>>{changed, old, changed}));
  EXPECT_EQ(data(), (std::vector<double>{8.0, 0.0, kFullTurn}));
  EXPECT_TRUE(made().empty());

  g_circles_in_set = arc;
  run("pick 15 20\nkey -3\n");
  g_circles_in_set = ElemPtr{0, 0};
  bool refused = false;
  for (const std::string& m : messages()) refused |= m == "3/86";
  EXPECT_TRUE(refused);
  EXPECT_EQ(data(), (std::vector<double>{8.0, 0.0, kFullTurn}));
}

// Arc mode: a construction that fixes no angles asks for the start and
// the end angle, keyed, from picked points or, for the end, from an
// indicated side and a keyed angular length; the clockwise side writes
// the arc with start and end swapped.
TEST_F(CircleCommand, ArcModeSetsTheAnglesInteractively) {
  const double q = std::atan(1.0);  // 45 degrees
  const struct {
    const char* name;
    const char* angles;
    double a0, a1;
  } rows[] = {
      {"keyed", "key 0\nkey 90\n", 0.0, 2 * q},
      {"picked points", "pick 80 50\npick 50 90\n", 0.0, 2 * q},
      {"indicated end, counter-clockwise", "key 0\npoint 50 70\nkey 45\n", 0.0, q},
      {"indicated end, clockwise", "key 0\npoint 50 30\nkey 45\n", 7 * q, 8 * q},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    drawing();
    store(1, {80, 50});
    store(1, {50, 90});
    run(std::string("menu 2 2\nkey 50,50\nkey 10\n") + row.angles);
    const std::vector<Circle> m = made();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NEAR(m[0].cx, 50.0, kTol);
    EXPECT_NEAR(m[0].r, 10.0, kTol);
    EXPECT_NEAR(m[0].a0, row.a0, kTol);
    EXPECT_NEAR(m[0].a1, row.a1, kTol);
    std::vector<std::string> shown = messages();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "3/33"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "3/35"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "3/38") != shown.end(), std::string(row.name).find("indicated") == 0);
  }
}

// Several circles touching three items are offered best fit first, each
// stored while it is shown: 48 for each but the last, 85 for the last, a
// step after the last back to the first; the one shown at the end stays,
// unless it was taken back.  A single circle is offered with message 2.
TEST_F(CircleCommand, CandidatesAreSteppedThroughAndTheShownOneKept) {
  auto presented = [] {
    std::vector<std::string> out;
    for (const std::string& m : messages())
      if (m == "3/48" || m == "3/85" || m == "3/2") out.push_back(m);
    return out;
  };
  run("pick 30 35\npick 50 35\npick 50 10\n");  // c1, c2 and the line y = 10
  const std::vector<Circle> first = made();
  ASSERT_EQ(first.size(), 1u);
  const std::vector<std::string> once = presented();
  ASSERT_EQ(once, std::vector<std::string>{"3/48"});

  // Stepping through all of them and once more comes back to the first.
  std::string steps;
  int count = 0;
  for (;;) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    drawing();
    run("pick 30 35\npick 50 35\npick 50 10\n" + steps);
    ++count;
    if (presented().back() == "3/85") break;
    ASSERT_LT(count, 16);
    steps += "menu 1 1\n";
  }
  ASSERT_GT(count, 1);
  for (const Circle& c : made()) {
    EXPECT_LT(gap_to_circle(c, c1), kTol);
    EXPECT_LT(gap_to_circle(c, c2), kTol);
    EXPECT_LT(gap_to_line(c, lt), kTol);
  }
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  drawing();
  run("pick 30 35\npick 50 35\npick 50 10\n" + steps + "menu 1 1\n");
  const std::vector<Circle> wrapped = made();
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_DOUBLE_EQ(wrapped[0].cx, first[0].cx);
  EXPECT_DOUBLE_EQ(wrapped[0].cy, first[0].cy);
  EXPECT_DOUBLE_EQ(wrapped[0].r, first[0].r);

  // Taken back: nothing stays.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  drawing();
  run("pick 30 35\npick 50 35\npick 50 10\nback\n");
  EXPECT_TRUE(made().empty());

  // Through (0, 0) and (0, 10) touching y = 0 at the first: one circle.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  drawing();
  run("point 0 0\npoint 0 10\npick 50 0\n");
  EXPECT_EQ(presented(), std::vector<std::string>{"3/2"});
  ASSERT_EQ(made().size(), 1u);
  EXPECT_NEAR(made()[0].cy, 5.0, kTol);
  EXPECT_NEAR(made()[0].r, 5.0, kTol);
}

}  // namespace circle_command_test
