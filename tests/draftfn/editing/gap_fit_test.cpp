#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using Seg = std::array<double, 4>;

class GapFit : public EditingTest {
 protected:
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string dump() { return coreutil_host::dump(1); }
  // The live lines on y = 0, each as its two ends.
  static std::vector<Seg> horizontal() {
    std::vector<Seg> out;
    for (const ElemPtr& e : elements(ELEM_LINE)) {
      const std::vector<double> d = row(e);
      double p[2], q[2];
      fked::line_point(d.data(), d[3], p);
      fked::line_point(d.data(), d[4], q);
      if (std::fabs(p[1]) < 1e-9 && std::fabs(q[1]) < 1e-9) out.push_back({p[0], p[1], q[0], q[1]});
    }
    return out;
  }
};

// The gap reaches the half-width beyond the outermost crossings (a circle
// crossed twice, a line, a point's foot); a line starting inside a circle
// keeps only the piece outside; a keyed value takes effect at once; the
// fit runs between the crossings the clearance inside them (outside them
// for a negative one).  The crossings are the test's own: x = 50 -/+ 10.
TEST_F(GapFit, GapsAndFits) {
  struct Case {
    int item;
    double value;
    std::vector<double> line;
    std::string boundary;  // c circle r 10 about (50, 0), l the line x = 60, p the point (30, 7)
    std::string dialogue;
    std::vector<Seg> want;
  } cases[] = {
      {2, 2, {0, 0, 100, 0}, "c", "pick 10 0\npick 50 10\n", {{0, 0, 38, 0}, {62, 0, 100, 0}}},
      {2, 2, {0, 0, 100, 0}, "l", "pick 10 0\npick 60 20\n", {{0, 0, 58, 0}, {62, 0, 100, 0}}},
      {2, 2, {0, 0, 100, 0}, "p", "pick 10 0\npick 30 7\n", {{0, 0, 28, 0}, {32, 0, 100, 0}}},
      {2, 9, {0, 0, 100, 0}, "c", "key 3\npick 10 0\npick 50 10\n", {{0, 0, 37, 0}, {63, 0, 100, 0}}},
      {2, 2, {50, 0, 100, 0}, "c", "pick 90 0\npick 50 10\n", {{62, 0, 100, 0}}},
      {3, 1, {0, 0, 100, 0}, "c", "pick 10 0\npick 50 10\n", {{41, 0, 59, 0}}},
      {3, -1, {0, 0, 100, 0}, "c", "pick 10 0\npick 50 10\n", {{39, 0, 61, 0}}},
      {3, -1, {45, 0, 55, 0}, "c", "pick 50 0\npick 50 10\n", {{39, 0, 61, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + c.boundary + c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(c.line[0], c.line[1], c.line[2], c.line[3]);
    if (c.boundary == "c") arc(50, 0, 10, 0, kTurn);
    if (c.boundary == "l") line(60, -30, 60, 30);
    if (c.boundary == "p") store(ELEM_POINT, {30, 7});
    (c.item == 2 ? FKEDCM.gap_half_width : FKEDCM.clearance) = c.value;
    run("menu 1 2\nmenu 1 " + std::to_string(c.item) + "\n" + c.dialogue + "end\n");
    const std::vector<Seg> got = horizontal();
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], c.want[i][k], 1e-9) << i << " " << k;
  }
}

// In a view of scale 2 the keyed values act doubled with FKEDOP's switch
// set; a gap moved off the line's start takes the half-width times the
// view scale with the switch or without it.  Crossings x = 40 and 60.
TEST_F(GapFit, ViewScale) {
  struct Case {
    int item;
    int32_t scale_switch;
    std::vector<double> line;
    std::vector<Seg> want;
  } cases[] = {
      {2, 1, {0, 0, 100, 0}, {{0, 0, 36, 0}, {64, 0, 100, 0}}},
      {2, 0, {0, 0, 100, 0}, {{0, 0, 38, 0}, {62, 0, 100, 0}}},
      {3, 1, {0, 0, 100, 0}, {{42, 0, 58, 0}}},
      {3, 0, {0, 0, 100, 0}, {{41, 0, 59, 0}}},
      {2, 0, {39, 0, 100, 0}, {{39, 0, 58, 0}, {62, 0, 100, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + std::to_string(c.scale_switch) + " " + std::to_string(c.line[0]));
    start({0.0, 0.0, 1.0, 0.0, 2.0});
    FKEDOP.scale_switch = c.scale_switch;
    line(c.line[0], c.line[1], c.line[2], c.line[3]);
    arc(50, 0, 10, 0, kTurn);
    FKEDCM.gap_half_width = 2;
    FKEDCM.clearance = 1;
    run("menu 1 2\nmenu 1 " + std::to_string(c.item) + "\npick 90 0\npick 50 10\nend\n");
    FKEDOP.scale_switch = 0;
    const std::vector<Seg> got = horizontal();
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], c.want[i][k], 1e-9) << i << " " << k;
  }
}

// A curve boundary: the crossings nearest the line's two ends (a curve
// crossed once gives one crossing).  A dimension boundary: its member
// lines of sub-kind 2 and 3 (x = 40 and 60), not its others (x = 50).
TEST_F(GapFit, CurveAndDimensionBoundaries) {
  struct Case {
    int item;
    char boundary;  // c the curve along y = 0 from x = 0 to 30, d the dimension
    std::vector<double> line;
    std::vector<Seg> want;  // the live lines but the dimension's, as their ends
  } cases[] = {
      {2, 'c', {15, -50, 15, 50}, {{15, -50, 15, -2}, {15, 2, 15, 50}}},
      {2, 'd', {0, 0, 100, 0}, {{0, 0, 38, 0}, {62, 0, 100, 0}}},
      {3, 'd', {0, 0, 100, 0}, {{41, 0, 59, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.boundary) + std::to_string(c.item));
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr l = line(c.line[0], c.line[1], c.line[2], c.line[3]);
    ElemPtr boundary{};
    std::vector<ElemPtr> members;
    if (c.boundary == 'c') boundary = straight_curve(3);
    if (c.boundary == 'd') {
      const int32_t subs[3] = {2, 3, 0};
      const double xs[3] = {40, 60, 50};
      for (int i = 0; i < 3; ++i) {
        members.push_back(line(xs[i], 10, xs[i], 30));
        C_mgrpl_chgsgt(&members.back(), subs[i]);
      }
      int32_t status = 1;
      C_mecrt_makset(ELEM_DIM_3015, 0, 3, members.data(), &boundary, &status);
    }
    FKEDCM.gap_half_width = 2;
    FKEDCM.clearance = 1;
    run("menu 1 2\nmenu 1 " + std::to_string(c.item) + "\npick @" + std::to_string(l.elem) + "\npick @" +
        std::to_string(boundary.elem) + "\nend\n");
    std::vector<Seg> got;
    for (const ElemPtr& e : elements(ELEM_LINE)) {
      if (std::find(members.begin(), members.end(), e) != members.end()) continue;
      const std::vector<double> d = row(e);
      double p[2], q[2];
      fked::line_point(d.data(), d[3], p);
      fked::line_point(d.data(), d[4], q);
      got.push_back({p[0], p[1], q[0], q[1]});
    }
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], c.want[i][k], 1e-9) << i << " " << k;
  }
}

// A dimension's member line of sub-kind 2 or 3 is taken as the line to cut
// (the gap about the circle's crossings x = 50 -/+ 10); another member, or
// a dimension of sub-kind 12, is refused with 32 and nothing changes.
TEST_F(GapFit, DimensionMemberAsTheLine) {
  struct Case {
    int32_t dimension_sub;
    double pick[2];
    std::vector<Seg> want;  // the member lines on y = 0
  } cases[] = {
      {0, {20, 0}, {{0, 0, 38, 0}, {62, 0, 100, 0}}},
      {0, {0, 4}, {{0, 0, 100, 0}}},
      {12, {20, 0}, {{0, 0, 100, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick[1] + c.dimension_sub);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    std::vector<ElemPtr> members{line(0, 0, 100, 0), line(0, -5, 0, 5)};
    C_mgrpl_chgsgt(&members[0], 2);
    ElemPtr dimension{};
    int32_t status = 1;
    C_mecrt_makset(ELEM_DIM_3015, c.dimension_sub, 2, members.data(), &dimension, &status);
    ASSERT_EQ(status, 0);
    const ElemPtr circle = arc(50, 0, 10, 0, kTurn);
    FKEDCM.gap_half_width = 2;
    run("menu 1 2\nmenu 1 2\npick " + std::to_string(c.pick[0]) + " " + std::to_string(c.pick[1]) +
        (c.want.size() == 2 ? "\npick @" + std::to_string(circle.elem) : std::string()) + "\nend\n");
    const std::vector<Seg> got = horizontal();
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], c.want[i][k], 1e-9) << i << " " << k;
    EXPECT_EQ(shown("8/32"), c.want.size() == 1);
  }
}

// Refusals leave the drawing as it was with message 27: a line boundary
// crossing too near the end, no crossing, a fit shorter than the
// tolerance.  The step back after a gap or fit gives the drawing as it was
// before; a second one applies it again.
TEST_F(GapFit, RefusalsAndStepBacks) {
  struct Case {
    int item;
    std::string dialogue;
    bool same;  // the drawing as before
  } cases[] = {
      {2, "pick 10 0\npick 99 20\n", true},  // the line x = 99
      {2, "pick 10 0\npick 50 40\n", true},  // the circle about (50, 40) is not crossed
      {3, "pick 10 0\npick 50 40\n", true},
      {2, "pick 10 0\npick 50 10\nback\n", true},
      {3, "pick 10 0\npick 50 10\nback\n", true},
      {2, "pick 10 0\npick 50 10\nback\nback\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(0, 0, 100, 0);
    arc(50, 0, 10, 0, kTurn);
    line(99, -30, 99, 30);
    arc(50, 40, 5, 0, kTurn);
    FKEDCM.gap_half_width = 2;
    FKEDCM.clearance = 1;
    const std::string before = dump();
    run("menu 1 2\nmenu 1 " + std::to_string(c.item) + "\n" + c.dialogue + "end\n");
    EXPECT_EQ(dump() == before, c.same);
    if (!c.same) {
      const std::vector<Seg> got = horizontal();
      ASSERT_EQ(got.size(), 2u);
      EXPECT_NEAR(got[0][2], 38, 1e-9);
      EXPECT_NEAR(got[1][0], 62, 1e-9);
    }
  }
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  line(0, 0, 100, 0);
  arc(50, 0, 10, 0, kTurn);
  FKEDCM.clearance = 5;
  const std::string before = dump();
  run("menu 1 2\nmenu 1 3\npick 10 0\npick 50 10\nend\n");  // 40 + 5 to 60 - 5 is 10 long: fits
  EXPECT_NE(dump(), before);
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  line(0, 0, 100, 0);
  arc(50, 0, 10, 0, kTurn);
  FKEDCM.clearance = 10;
  const std::string whole = dump();
  run("menu 1 2\nmenu 1 3\npick 10 0\npick 50 10\nend\n");
  EXPECT_EQ(dump(), whole);
  EXPECT_TRUE(shown("8/27"));
}

// The group gap cuts every line of the temporary group at the boundary.
TEST_F(GapFit, GroupGap) {
  const ElemPtr a = line(0, 0, 100, 0), b = line(45, -30, 45, 30);
  coreutil_host::select(a);
  coreutil_host::select(b);
  arc(50, 0, 10, 0, kTurn);
  FKEDCM.gap_half_width = 2;
  run("menu 1 2\nmenu 1 2\nback\npick 50 10\nend\n");
  const std::vector<Seg> got = horizontal();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0][2], 38, 1e-9);
  EXPECT_NEAR(got[1][0], 62, 1e-9);
  EXPECT_EQ(elements(ELEM_LINE).size(), 4u);
  EXPECT_EQ(FKEDCM.group_used, 1);
}

}  // namespace
