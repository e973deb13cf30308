#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using CvPt = std::array<double, 2>;
using CvRange = std::array<double, 4>;  // start segment, parameter, end segment, parameter

class CurveEnds : public EditingTest {
 protected:
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string at(CvPt p) { return std::to_string(p[0]) + " " + std::to_string(p[1]); }
  // A curve of straight segments 10 long along y = `y` from x = 0: the
  // position (s, f) lies at x = 10 (s - 1) + 10 f.
  static ElemPtr straight(int32_t segments, double y) {
    std::vector<double> pts, tangents, chords;
    for (int32_t i = 0; i <= segments; ++i) {
      pts.insert(pts.end(), {10.0 * i, y});
      tangents.insert(tangents.end(), {1.0, 0.0});
      chords.push_back(10.0);
    }
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    int32_t status = 1;
    C_mgcrt_stocrv(header, segments + 1, pts.data(), tangents.data(), chords.data(), &c, &status);
    EXPECT_EQ(status, 0);
    return c;
  }
  static CvRange position_of_x(double x) {
    const double u = x / 10.0;
    const double s = std::floor(u);
    return {s + 1, u - s, 0, 0};
  }
  // A closed loop through four points of the circle of radius 10 about the
  // origin, starting and ending at (10, 0), counter-clockwise.
  static ElemPtr loop() {
    const double k = 10.0 * 3.141592653589793 / 2.0;
    std::vector<double> pts{10, 0, 0, 10, -10, 0, 0, -10, 10, 0};
    std::vector<double> tangents{0, 1, -1, 0, 0, -1, 1, 0, 0, 1};
    std::vector<double> chords{k, k, k, k, k};
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    int32_t status = 1;
    C_mgcrt_stocrv(header, 5, pts.data(), tangents.data(), chords.data(), &c, &status);
    EXPECT_EQ(status, 0);
    return c;
  }
  // The whole ellipse x = 20 cos t, y = 10 sin t.
  static ElemPtr ellipse() {
    EllipseRecord r{{0, 0}, {20, 0}, {0, 10}, 0.0, kTurn};
    ElemPtr e{};
    int32_t status = 1;
    C_mgcrt_stoell(nullptr, &r, &e, &status);
    EXPECT_EQ(status, 0);
    return e;
  }
  static CvPt on_ellipse(double degrees) {
    const double t = degrees * 3.141592653589793 / 180.0;
    return {20 * std::cos(t), 10 * std::sin(t)};
  }
  static CvRange shown(const ElemPtr& c) { return CvRange{row(c)[0], row(c)[1], row(c)[2], row(c)[3]}; }
  static void set_shown(const ElemPtr& c, CvRange r) {
    ASSERT_EQ(C_splin_setrng(&c, static_cast<int32_t>(r[0]), r[1], static_cast<int32_t>(r[2]), r[3], nullptr), 0);
  }
  static void expect_range(const ElemPtr& c, CvRange want) {
    const CvRange got = shown(c);
    EXPECT_EQ(got[0], want[0]);
    EXPECT_NEAR(got[1], want[1], 1e-7);
    EXPECT_EQ(got[2], want[2]);
    EXPECT_NEAR(got[3], want[3], 1e-7);
  }
  static std::array<CvPt, 2> ends(const ElemPtr& c) {
    double s[2], e[2];
    fked_endpts(&c, s, e);
    return {CvPt{s[0], s[1]}, CvPt{e[0], e[1]}};
  }
  static void expect_point(CvPt got, CvPt want) {
    EXPECT_NEAR(got[0], want[0], 1e-6);
    EXPECT_NEAR(got[1], want[1], 1e-6);
  }
};

// A curve's end nearest the pick goes to where the curve meets the
// boundary: cut away when the boundary lies within it, lengthened over its
// hidden part when it lies beyond, with the start moved past the far end
// when the pick was near the start; the boundary drawn either way.
TEST_F(CurveEnds, CurveEndsToABoundary) {
  struct Case {
    CvRange before;
    double boundary_x;
    double pick_x;
    bool start_moves;
    bool past_far_end;  // the range runs from the old far end to the cut
  };
  const Case cases[] = {
      {{1, 0, 5, 1}, 32, 45, false, false},  // trimmed: the part beyond 32 goes
      {{1, 0, 5, 1}, 32, 5, true, false},    // the part before 32 goes
      {{1, 0, 3, 1}, 42, 28, false, false},  // lengthened over the hidden part
      {{1, 0, 3, 1}, 42, 2, true, true},     // the start moved past the end
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::to_string(c.pick_x) + " " + std::to_string(c.boundary_x) + (reversed ? " reversed" : ""));
      start({0.0, 0.0, 1.0, 0.0, 1.0});
      const ElemPtr curve = straight(5, 0);
      set_shown(curve, c.before);
      line(c.boundary_x, reversed ? 30 : -30, c.boundary_x, reversed ? -30 : 30);
      run("menu 1 1\nmenu 1 1\npick " + at({c.pick_x, 0}) + "\npick " + at({c.boundary_x, 20}) + "\nend\n");
      const CvRange cut = position_of_x(c.boundary_x);
      CvRange want = c.before;
      if (c.past_far_end) {
        want = {c.before[2], c.before[3], cut[0], cut[1]};
      } else if (c.start_moves) {
        want[0] = cut[0], want[1] = cut[1];
      } else {
        want[2] = cut[0], want[3] = cut[1];
      }
      expect_range(curve, want);
    }
  }
}

// A closed curve or an ellipse picked past the middle of its length (as
// near its start as its end by straight distance) has its end moved; one
// picked before the middle its start.
TEST_F(CurveEnds, ClosedCurvesSideByLength) {
  struct Case {
    bool is_ellipse;
    double pick_degrees;
    bool start_moves;
  };
  const Case cases[] = {{true, 330, false}, {true, 30, true}, {false, 300, false}, {false, 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.is_ellipse) + " " + std::to_string(c.pick_degrees));
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr curve = c.is_ellipse ? ellipse() : loop();
    const double bx = c.is_ellipse ? 10.0 : -5.0;
    line(bx, -30, bx, 30);
    const double t = c.pick_degrees * 3.141592653589793 / 180.0;
    const CvPt pick = c.is_ellipse ? on_ellipse(c.pick_degrees) : CvPt{10 * std::cos(t), 10 * std::sin(t)};
    const double side_y = c.start_moves ? 20 : -20;
    const std::array<CvPt, 2> before = ends(curve);
    run("menu 1 1\nmenu 1 1\npick " + at(pick) + "\npick " + at({bx, side_y}) + "\nend\n");
    const std::array<CvPt, 2> after = ends(curve);
    const CvPt moved = c.start_moves ? after[0] : after[1], kept = c.start_moves ? after[1] : after[0];
    expect_point(kept, c.start_moves ? before[1] : before[0]);
    EXPECT_NEAR(moved[0], bx, 1e-6);
    EXPECT_GT(moved[1] * side_y, 0.0);
    if (c.is_ellipse) {
      EXPECT_NEAR(std::fabs(moved[1]), 10 * std::sqrt(1.0 - 0.25), 1e-6);  // on x = 10 of the ellipse
    }
  }
}

// New ends of a curve at a cut point against hand values: an ellipse whose
// range would collapse to one position is written whole, a closed curve
// too, an open curve is refused and left as it was.
TEST_F(CurveEnds, NewRangeAtACut) {
  struct Case {
    bool is_ellipse;
    CvRange before;
    double cut_u;  // where the cut lies, as segment plus parameter
    int32_t side;
    int32_t status;
    CvRange after;
  };
  const Case cases[] = {
      {true, {1, 0, 3, 0.5}, 2.5, 1, 0, {2, 0.5, 3, 0.5}},
      {true, {1, 0, 3, 0.5}, 2.5, 2, 0, {1, 0, 2, 0.5}},
      {true, {1, 0, 3, 0.5}, 3.5, 1, 0, {1, 0, 4, 1}},  // collapses: the whole ellipse
      {true, {2, 0.5, 4, 1}, 2.5, 2, 0, {1, 0, 4, 1}},
      {false, {1, 0, 3, 0.5}, 1.0, 2, 1, {1, 0, 3, 0.5}},  // open: refused
      {false, {2, 0.5, 3, 0.5}, 2.2, 1, 0, {2, 0.2, 3, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.is_ellipse) + " " + std::to_string(c.cut_u) + " " + std::to_string(c.side));
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr curve = c.is_ellipse ? ellipse() : straight(5, 0);
    set_shown(curve, c.before);
    FKEDCM = FkedcmBlock{};
    double cut[2];
    ASSERT_EQ(C_splin_evlpar(&curve, c.cut_u, cut, nullptr, nullptr), 0);
    const double pick[2] = {1000, 1000};
    int32_t side = c.side, status = -1;
    fked_trimcv(&curve, false, false, true, &side, pick, cut, &status);
    EXPECT_EQ(status, c.status);
    expect_range(curve, c.after);
  }
  // A closed curve whose range would collapse: whole again.
  const ElemPtr closed = loop();
  set_shown(closed, {1, 0, 3, 0.5});
  FKEDCM = FkedcmBlock{};
  double cut[2];
  C_splin_evlpar(&closed, 3.5, cut, nullptr, nullptr);
  const double pick[2] = {1000, 1000};
  int32_t side = 1, status = -1;
  FKEDCM.closed = 1;  // as the first change of the whole loop found it
  fked_trimcv(&closed, false, false, true, &side, pick, cut, &status);
  EXPECT_EQ(status, 0);
  expect_range(closed, {1, 0, 4, 1});
}

// The step back in state 2 gives the curve as it was; after a boundary
// edit it moves the other end to the cut instead and a second one moves it
// back; an ellipse swaps to its other part, a whole one stays whole.
TEST_F(CurveEnds, StepBacks) {
  ElemPtr curve = straight(5, 0);
  line(32, -30, 32, 30);
  const std::string before = coreutil_host::dump(1);
  run("menu 1 1\nmenu 1 1\npick 45 0\nback\nend\n");
  EXPECT_EQ(coreutil_host::dump(1), before);

  run("menu 1 1\nmenu 1 1\npick 45 0\npick 32 20\nback\nend\n");
  expect_range(curve, {4, 0.2, 5, 1});
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  curve = straight(5, 0);
  line(32, -30, 32, 30);
  run("menu 1 1\nmenu 1 1\npick 45 0\npick 32 20\nback\nback\nend\n");
  expect_range(curve, {1, 0, 4, 0.2});

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  const ElemPtr e = ellipse();
  set_shown(e, {1, 0, 3, 0.5});
  FKEDCM = FkedcmBlock{};
  int32_t side = 2, status = -1;
  fked_restore(2, &e, &side, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(side, 1);
  expect_range(e, {3, 0.5, 1, 0});
  set_shown(e, {1, 0, 4, 1});
  fked_restore(2, &e, &side, &status);
  expect_range(e, {1, 0, 4, 1});
}

// The side of a curve (0 to 50 along x) cut at x = 32 over the group or
// with the kept boundary, against each kind of boundary: the pick's part
// goes, whichever way the dividing line runs.
TEST_F(CurveEnds, CurveSideByBoundary) {
  const ElemPtr curve = straight(5, 0);
  const ElemPtr up = line(32, -30, 32, 30), down = line(32, 30, 32, -30);
  const ElemPtr circle = arc(50, 0, 18, 0, kTurn);
  const ElemPtr point = store(ELEM_POINT, {32, 5});
  struct Case {
    const char* what;
    int32_t mode;
    ElemPtr boundary;
    CvPt edit;
  };
  const Case cases[] = {
      {"line", 4, up, {32, 20}},        {"line drawn down", 4, down, {32, 20}},
      {"circle", 4, circle, {32, 20}},  {"point", 4, point, {32, 5}},
      {"position", 3, {0, 0}, {32, 10}}, {"on the cut", 3, {0, 0}, {32, 0}},
  };
  for (const Case& c : cases) {
    for (const auto& [pick, side] : {std::pair<CvPt, int32_t>{{45, 0}, 2}, {{5, 0}, 1}}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(pick[0]));
      FKEDCM.cut_point[0] = 32;
      FKEDCM.cut_point[1] = 0;
      double dividing[5];
      int32_t got = 0, status = -1;
      fked_sidcv(c.mode, &curve, &c.boundary, pick.data(), c.edit.data(), dividing, &got, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(got, side);
    }
  }
}

// Over the group a curve is cut on the side of the indicated position,
// with the kept boundary on the side the last edit took away (the line's
// part right of x = 32), wherever the curve is picked, whichever way the
// boundary runs.
TEST_F(CurveEnds, GroupAndKeptBoundary) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr curve = straight(5, 0), other = line(0, 20, 100, 20);
    line(32, reversed ? 30 : -30, 32, reversed ? -30 : 30);
    for (const ElemPtr& e : {curve, other}) C_group_addtmp(&e);
    C_mgqry_update(1);
    run("menu 1 3\nend\n");  // the group flag is taken at the entry's pass
    run("menu 1 1\nmenu 1 3\npoint 45 10\npick 32 25\nend\n");
    expect_range(curve, {1, 0, 4, 0.2});
    EXPECT_EQ(C_group_chktmp(), 0);

    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(0, 10, 100, 10);
    const ElemPtr next = straight(5, 0);
    line(32, reversed ? 30 : -30, 32, reversed ? -30 : 30);
    run("menu 1 1\nmenu 1 1\npick 90 10\npick 32 20\nmenu 1 2\npick 5 0\nend\n");
    expect_range(next, {1, 0, 4, 0.2});
  }
}

}  // namespace
