// The boundary of a region collected from picks or around a position, and
// walked into the integrator: lines in either sense, full circles, arcs as
// chords that keep the area, and the walk's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draftfn/analysis/boundary_collection.h"
#include "draftfn/analysis/mass_properties.h"
#include "platform/coreutil/boundary_builder.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace boundary_collection_test __attribute__((visibility("hidden"))) {

using namespace draftfn_analysis;

class BoundaryCollection : public FrameTest {
 protected:
  const BoundaryMenu menu_{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  int32_t ctl_[kBndCtlWords] = {};
  ElemPtr list_[kBoundaryMaxElements] = {};
  int32_t sides_[kBoundaryMaxElements] = {};
  char work_[kBoundaryWorkBytes] = {};

  void SetUp() override {
    FrameTest::SetUp();
    DLM_menu_setblock(16);
    DLM_msg_setblock(16);
    DLM_menu_setid(6);
    FKANCM = FkancmBlock{};
    FKANCM.region_item = 1;
    FKANCM.weight = 1.0;
    mp_session() = MpSession{};
    mp_session().density = 1.0;
    mp_session().intercepts[1] = 1.0;
    fkan_mpinit();
    coreutil_host::set_chord_tolerance(1e-6);  // fine chords: the errors below are theirs
    for (int32_t& w : ctl_) w = 0;
    for (int32_t& s : sides_) s = kSideFree;
  }
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return store(2, {nx, ny, nx * x0 + ny * y0, x0 * ny - y0 * nx, x1 * ny - y1 * nx});
  }
  ElemPtr arc(double cx, double cy, double r, double a0, double a1) { return store(3, {cx, cy, r, a0, a1}); }
  static std::string at(const ElemPtr& e) { return "@" + std::to_string(e.elem); }
  // Collects a boundary by picks (way A2) or positions (way A0) under the
  // script; the collection's result.
  int32_t collect(bool picks, const std::string& text) {
    DLM_menu_change(-1, 1, picks ? 3 : 1);
    script(text);
    const int32_t r = fkan_bndpick(menu_, 0.0, ctl_, work_, list_, sides_);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return r;
  }
  // Walks the collected boundary and closes the loop; the region's sums.
  RegionMoments walk_and_close() {
    const double axis[5] = {0, 0, 1, 0, 1};
    EXPECT_EQ(fkan_bndwalk(axis, ctl_[2], list_, sides_, FKANCM.exchange), 0);
    FKANCM.state = 3;
    fkan_bndacc();
    return saved_moments();
  }
};

// Four lines drawn in mixed senses and picked in boundary order (the first
// against the sense): the rectangle's area, centre and outline.
TEST_F(BoundaryCollection, PickedLinesInEitherSense) {
  const ElemPtr a = line(1, 0, 3, 0), b = line(3, 1, 3, 0), c = line(3, 1, 1, 1), d = line(1, 0, 1, 1);
  EXPECT_EQ(collect(true, "pick " + at(d) + "\npick " + at(a) + "\npick " + at(b) + "\npick " + at(c) + "\n"),
            kBoundaryComplete);
  EXPECT_EQ(ctl_[2], 4);
  EXPECT_EQ(std::vector<int32_t>(sides_, sides_ + 4), (std::vector<int32_t>{kSideBackward, kSideForward,
                                                                            kSideBackward, kSideForward}));
  EXPECT_EQ(messages(), std::vector<std::string>{"16/261"});
  const RegionMoments s = walk_and_close();
  EXPECT_NEAR(s.v[0], 2.0, 1e-12);
  EXPECT_NEAR(s.v[1], 4.0, 1e-12);
  EXPECT_NEAR(s.v[2], 1.0, 1e-12);
  EXPECT_NEAR(s.v[10], 6.0, 1e-12);
  // The walk recorded the first region's start point.
  EXPECT_DOUBLE_EQ(FKANCM.origin[0], 1.0);
  EXPECT_DOUBLE_EQ(FKANCM.origin[1], 1.0);
}

// A pick that does not continue the chain is refused and the builder asks
// again; the reply takes the last pick back.
TEST_F(BoundaryCollection, PicksThatDoNotContinueAndStepBack) {
  const ElemPtr a = line(0, 0, 2, 0), b = line(2, 0, 2, 2), c = line(2, 2, 0, 2), d = line(0, 2, 0, 0);
  const ElemPtr stray = line(5, 5, 6, 6);
  EXPECT_EQ(collect(true, "pick " + at(a) + "\npick " + at(stray) + "\npick " + at(b) + "\npick " + at(d) +
                              "\npick " + at(c) + "\nback\npick " + at(c) + "\npick " + at(d) + "\n"),
            kBoundaryComplete);
  EXPECT_EQ(ctl_[2], 4);
  EXPECT_EQ(list_[2].elem, c.elem);
  EXPECT_NEAR(walk_and_close().v[0], 4.0, 1e-12);
}

// Choosing a way of giving the boundary again after picks were collected
// releases their highlight and collects the boundary afresh.
TEST_F(BoundaryCollection, AnotherWayCollectsAfresh) {
  const ElemPtr a = line(0, 0, 2, 0), b = line(2, 0, 2, 2), c = line(2, 2, 0, 2), d = line(0, 2, 0, 0);
  EXPECT_EQ(collect(true, "pick " + at(c) + "\npick " + at(b) + "\nmenu 1 3\npick " + at(a) + "\npick " + at(b) +
                              "\npick " + at(c) + "\npick " + at(d) + "\n"),
            kBoundaryComplete);
  EXPECT_EQ(ctl_[2], 4);
  EXPECT_EQ(list_[0].elem, a.elem);
  const std::vector<std::string> r = records();
  EXPECT_EQ(std::count(r.begin(), r.end(), "highlight release 1 0"), 1);
  EXPECT_NEAR(walk_and_close().v[0], 4.0, 1e-12);
}

// An indicated position finds the smallest closed chain around it among
// the view's elements; outside every chain the builder asks again.
TEST_F(BoundaryCollection, PositionFindsTheSmallestChainAround) {
  line(0, 0, 4, 0), line(4, 0, 4, 4), line(4, 4, 0, 4), line(0, 4, 0, 0);  // the outer square
  line(1, 1, 2, 1), line(2, 2, 2, 1), line(2, 2, 1, 2), line(1, 2, 1, 1);  // the inner one
  line(6, 0, 7, 1);                                                         // loose
  EXPECT_EQ(collect(false, "point 9 9\npoint 1.5 1.5\n"), kBoundaryComplete);
  EXPECT_EQ(BOUND.error, -1);
  EXPECT_EQ(ctl_[2], 4);
  EXPECT_EQ(messages(), std::vector<std::string>{"16/262"});
  const RegionMoments s = walk_and_close();
  EXPECT_NEAR(s.v[0], 1.0, 1e-12);
  EXPECT_NEAR(s.v[1], 1.5, 1e-12);
}

// A full circle is a boundary of its own.  Its chords keep the area of
// every sector, and a circle revolved about a line off it is the torus
// 2 pi^2 R r^2, both within the chord error.
TEST_F(BoundaryCollection, CircleAndTorus) {
  const double r = 0.5, R = 3.0;
  const ElemPtr circle = arc(R, 0, r, 0, 2 * M_PI);
  EXPECT_EQ(collect(true, "pick " + at(circle) + "\n"), kBoundaryComplete);
  EXPECT_EQ(ctl_[2], 1);
  MpSession& ms = mp_session();
  ms.mode = kModeRevolved;
  ms.axis_line[0] = 1;  // x = 0
  ms.axis_line[1] = 0;
  ms.sweep = 2 * M_PI;
  const RegionMoments s = walk_and_close();
  EXPECT_NEAR(s.v[0], M_PI * r * r, 1e-8);
  EXPECT_NEAR(s.v[1], R * M_PI * r * r, 1e-6);
  EXPECT_NEAR(ms.totals.v[12], 2 * M_PI * M_PI * R * r * r, 1e-5);
  EXPECT_NEAR(s.v[10], 2 * M_PI * r, 1e-5);
}

// A half disc (an arc and its diameter) revolved about the diameter is the
// sphere, whichever sense the arc is walked in.
TEST_F(BoundaryCollection, HalfDiscRevolvedIsTheSphere) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    SetUp();
    const ElemPtr top = arc(0, 0, 1, 0, M_PI);
    const ElemPtr diameter = reversed ? line(1, 0, -1, 0) : line(-1, 0, 1, 0);
    ASSERT_EQ(collect(true, "pick " + at(diameter) + "\npick " + at(top) + "\n"), kBoundaryComplete);
    MpSession& ms = mp_session();
    ms.mode = kModeRevolved;
    ms.axis_line[0] = 0;  // y = 0
    ms.axis_line[1] = -1;
    ms.sweep = 2 * M_PI;
    walk_and_close();
    EXPECT_NEAR(ms.totals.v[12], 4.0 / 3 * M_PI, 1e-5);
    EXPECT_NEAR(ms.totals.v[2], 0.0, 1e-5);  // centred on the origin
  }
}

// The walk refuses an element that cannot bound a region, and walks no
// point for an empty list.
TEST_F(BoundaryCollection, WalkRefusalsAndEmptyList) {
  const double axis[5] = {0, 0, 1, 0, 1};
  const ElemPtr a = line(0, 0, 1, 0), p = store(1, {0.5, 0.5});
  ElemPtr list[2] = {a, p};
  const int32_t sides[2] = {kSideForward, kSideForward};
  EXPECT_EQ(fkan_bndwalk(axis, 2, list, sides, FKANCM.exchange), -1);
  FKANCM.exchange[0] = 7.0;
  FKANCM.exchange[1] = 8.0;
  EXPECT_EQ(fkan_bndwalk(axis, 0, list, sides, FKANCM.exchange), 0);
  EXPECT_EQ(FKANCM.exchange[0], 7.0);
  EXPECT_EQ(FKANCM.exchange[1], 8.0);
}

// The region's view may be turned and scaled: the walk takes every point
// into the view's coordinates, arcs included.
TEST_F(BoundaryCollection, TurnedAndScaledView) {
  const double axis[5] = {10, 5, std::cos(0.5), std::sin(0.5), 2.0};
  double c[2], q[2] = {1, 1};
  C_geom_t2dpt(1, axis, q, c);  // the circle's centre at (1, 1) in the view
  const ElemPtr circle = arc(c[0], c[1], 2.0, 0.3, 0.3 + 2 * M_PI);  // radius 1 in the view
  list_[0] = circle;
  sides_[0] = kSideForward;
  EXPECT_EQ(fkan_bndwalk(axis, 1, list_, sides_, FKANCM.exchange), 0);
  FKANCM.state = 3;
  fkan_bndacc();
  EXPECT_NEAR(saved_moments().v[0], M_PI, 1e-5);
  EXPECT_NEAR(saved_moments().v[1], M_PI, 1e-5);
  EXPECT_NEAR(saved_moments().v[2], M_PI, 1e-5);
}

}  // namespace boundary_collection_test
