#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftfn/construction/construction_kernels.h"
#include "platform/coredata/construction_blocks.h"
#include "platform/coredata/offset_blocks.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

constexpr double kFlPi = M_PI;

class FilletKernelTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FKCNCM = {};
    FKCNC2 = {};
  }
  struct Result {
    int32_t status, separate;
    double arc[5], corner[2], t1[2], t2[2];
  };
  // The fillet, checked for what every call owes: the caller's pointers
  // back and no work element left.
  Result fillet(ElemPtr a, ElemPtr b, int32_t encircle, int32_t opposite, double radius, std::vector<double> pick) {
    const size_t before = elements(1).size() + elements(2).size() + elements(3).size();
    const ElemPtr a0 = a, b0 = b;
    Result r{};
    r.status = -1;
    fkcn_fillet(&a, &b, encircle, opposite, &r.separate, radius, pick.data(), r.arc, r.corner, r.t1, r.t2,
                &r.status);
    EXPECT_EQ(a.elem, a0.elem);
    EXPECT_EQ(b.elem, b0.elem);
    EXPECT_EQ(elements(1).size() + elements(2).size() + elements(3).size(), before) << "work elements stay";
    return r;
  }
};

double distance_to_line(const std::vector<double>& l, const double* p) {
  return std::fabs(l[0] * p[0] + l[1] * p[1] - l[2]);
}

// Two lines crossing at right angles at the origin, radius 10: the centre
// at 10 from both lines in R2's quadrant (the opposite one with the
// opposite-side flag), the touching points the feet of the centre, a
// quarter turn (three quarters with the encircle flag), the corner the
// crossing.  A negative radius counts as its absolute value.
TEST_F(FilletKernelTest, RightAngleInEachQuadrant) {
  struct Case {
    double sx, sy;
    int32_t encircle, opposite;
    double radius, cx, cy, span;
  } cases[] = {
      {20, 20, 0, 0, 10, 10, 10, kFlPi / 2},     {-20, 20, 0, 0, 10, -10, 10, kFlPi / 2},
      {-20, -20, 0, 0, 10, -10, -10, kFlPi / 2}, {20, -20, 0, 0, -10, 10, -10, kFlPi / 2},
      {20, 20, 0, 1, 10, -10, -10, kFlPi / 2},   {20, 20, 1, 0, 10, 10, 10, 3 * kFlPi / 2},
  };
  for (const Case& c : cases) {
    const ElemPtr h = line(-100, 0, 100, 0), v = line(0, -100, 0, 100);
    const Result r = fillet(h, v, c.encircle, c.opposite, c.radius, {50, 0, c.sx, c.sy});
    ASSERT_EQ(r.status, 0) << c.sx << " " << c.sy;
    EXPECT_EQ(r.separate, 0);
    EXPECT_NEAR(r.arc[0], c.cx, 1e-9);
    EXPECT_NEAR(r.arc[1], c.cy, 1e-9);
    EXPECT_NEAR(r.arc[2], 10, 1e-12);
    EXPECT_NEAR(distance_to_line(data(h), r.arc), 10, 1e-9);
    EXPECT_NEAR(distance_to_line(data(v), r.arc), 10, 1e-9);
    EXPECT_NEAR(r.t1[0], c.cx, 1e-9);
    EXPECT_NEAR(r.t1[1], 0, 1e-9);
    EXPECT_NEAR(r.t2[0], 0, 1e-9);
    EXPECT_NEAR(r.t2[1], c.cy, 1e-9);
    EXPECT_NEAR(r.arc[4] - r.arc[3], c.span, 1e-9) << c.sx << " " << c.sy << " " << c.encircle;
    // The arc's ends are the touching points.
    for (double a : {r.arc[3], r.arc[4]}) {
      const double p[2] = {c.cx + 10 * std::cos(a), c.cy + 10 * std::sin(a)};
      const bool at1 = std::hypot(p[0] - r.t1[0], p[1] - r.t1[1]) < 1e-9;
      const bool at2 = std::hypot(p[0] - r.t2[0], p[1] - r.t2[1]) < 1e-9;
      EXPECT_TRUE(at1 || at2) << a;
    }
    EXPECT_NEAR(r.corner[0], 0, 1e-9);
    EXPECT_NEAR(r.corner[1], 0, 1e-9);
  }
}

// Parallel lines do not meet: the separate flag, and no fillet on the far
// side of both.
TEST_F(FilletKernelTest, ParallelLines) {
  const ElemPtr a = line(0, 0, 100, 0), b = line(0, 20, 100, 20);
  Result r = fillet(a, b, 0, 0, 10, {50, 0, 50, 10});
  EXPECT_EQ(r.separate, 1);
  r = fillet(a, b, 0, 1, 10, {50, 0, 50, 10});
  EXPECT_EQ(r.separate, 1);
  EXPECT_EQ(r.status, 1);
}

// Two circles apart, encircle flag, radius 30 > both: the fillet circle
// encloses both and touches each at its point farthest from the centre;
// the corner is the midpoint of the centres.
TEST_F(FilletKernelTest, EnclosingTwoCircles) {
  const ElemPtr a = store(3, {0, 0, 5, 0, 2 * kFlPi}), b = store(3, {30, 0, 5, 0, 2 * kFlPi});
  const Result r = fillet(a, b, 1, 0, 30, {-5, 0, 15, 5});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.separate, 1);
  EXPECT_NEAR(r.arc[0], 15, 1e-9);
  EXPECT_NEAR(r.arc[1], -20, 1e-9);
  const double* t[2] = {r.t1, r.t2};
  const double centres[2][2] = {{0, 0}, {30, 0}};
  for (int i = 0; i < 2; ++i) {
    const double to_centre = std::hypot(centres[i][0] - r.arc[0], centres[i][1] - r.arc[1]);
    EXPECT_NEAR(std::hypot(t[i][0] - centres[i][0], t[i][1] - centres[i][1]), 5, 1e-9);  // on the circle
    EXPECT_NEAR(std::hypot(t[i][0] - r.arc[0], t[i][1] - r.arc[1]), 30, 1e-9);            // on the fillet
    EXPECT_NEAR(to_centre + 5, 30, 1e-9);                                                  // the far point
  }
  EXPECT_NEAR(r.corner[0], 15, 1e-9);
  EXPECT_NEAR(r.corner[1], 0, 1e-9);
  EXPECT_LE(r.arc[4] - r.arc[3], kFlPi + 1e-9);
}

// A line and a circle that do not meet: the corner is the foot of the
// circle's centre on the line.
TEST_F(FilletKernelTest, LineAndCircleApart) {
  const ElemPtr l = line(-100, 0, 100, 0), c = store(3, {0, 30, 10, 0, 2 * kFlPi});
  const Result r = fillet(l, c, 0, 0, 15, {50, 0, 5, 10});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.separate, 1);
  EXPECT_NEAR(r.arc[0], 20, 1e-9);
  EXPECT_NEAR(r.arc[1], 15, 1e-9);
  EXPECT_NEAR(r.t1[0], 20, 1e-9);
  EXPECT_NEAR(r.t1[1], 0, 1e-9);
  EXPECT_NEAR(std::hypot(r.t2[0] - 0, r.t2[1] - 30), 10, 1e-9);
  EXPECT_NEAR(std::hypot(r.t2[0] - 20, r.t2[1] - 15), 15, 1e-9);
  EXPECT_NEAR(r.corner[0], 0, 1e-9);
  EXPECT_NEAR(r.corner[1], 0, 1e-9);
}

// A polyline works through its picked segment; a polyline whose segment
// query finds nothing refuses.
TEST_F(FilletKernelTest, PolylineSegment) {
  const ElemPtr p = store(21, {3, -100, 0, 0, 0, 0, 100});
  const ElemPtr h = line(-100, 50, 100, 50);
  FKCNCM.pick1[0] = 0, FKCNCM.pick1[1] = 80;
  const Result r = fillet(p, h, 0, 0, 10, {0, 80, 20, 30});
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.arc[0], 10, 1e-9);
  EXPECT_NEAR(r.arc[1], 40, 1e-9);
  EXPECT_NEAR(r.corner[0], 0, 1e-9);
  EXPECT_NEAR(r.corner[1], 50, 1e-9);
  const ElemPtr lone = store(21, {1, 5, 5});
  EXPECT_EQ(fillet(lone, h, 0, 0, 10, {0, 80, 20, 30}).status, 1);
}

}  // namespace

namespace {

// Two lines crossing at the origin, picked at (50, 0) and (0, 50): the
// point lies a nudge inside the picked quadrant, displaced only off the
// elements that the mode nudges; the picks and the drawing are as before.
TEST_F(FilletKernelTest, InsidePointByMode) {
  struct Case {
    int32_t mode;
    bool x_moved, y_moved;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}};
  for (const Case& c : cases) {
    ElemPtr h = line(-100, 0, 100, 0), v = line(0, -100, 0, 100);
    const size_t lines = elements(2).size();
    double p1[2] = {50, 0}, p2[2] = {0, 50}, result[2] = {-1, -1};
    int32_t d1 = -1, d2 = -1, status = -1;
    fkcn_inpoint(c.mode, &h, &v, p1, p2, result, &d1, &d2, &status);
    ASSERT_EQ(status, 0) << c.mode;
    EXPECT_EQ(c.x_moved, result[0] > 0 && result[0] < 0.1) << c.mode << " x " << result[0];
    EXPECT_EQ(c.x_moved, result[0] != 0) << c.mode;
    EXPECT_EQ(c.y_moved, result[1] > 0 && result[1] < 0.1) << c.mode << " y " << result[1];
    EXPECT_EQ(c.y_moved, result[1] != 0) << c.mode;
    EXPECT_EQ(p1[0], 50);
    EXPECT_EQ(p2[1], 50);
    EXPECT_EQ(elements(2).size(), lines);
  }
  // A polyline whose segment query finds nothing refuses.
  ElemPtr lone = store(21, {1, 5, 5}), v = line(0, -100, 0, 100);
  double p1[2] = {5, 5}, p2[2] = {0, 50}, result[2];
  int32_t d1 = 0, d2 = 0, status = -1;
  fkcn_inpoint(1, &lone, &v, p1, p2, result, &d1, &d2, &status);
  EXPECT_EQ(status, 1);
}

// A curve and a line: the centre at the radius from both (the curve here
// runs straight along the x axis), its touching points the feet of the
// centre, the corner the crossing.  The caller's elements come back and no
// work element stays, which the fillet helper checks.
TEST_F(FilletKernelTest, CurveAndLine) {
  const double pts[8] = {0, 0, 10, 0, 20, 0, 30, 0}, tangents[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  const double chords[4] = {10, 10, 10, 10};
  const int32_t header[kElemAttrWords] = {15, 0, 1};
  ElemPtr curve{};
  int32_t st = 1;
  C_mgcrt_stocrv(header, 4, pts, tangents, chords, &curve, &st);
  ASSERT_EQ(st, 0);
  const ElemPtr v = line(15, -20, 15, 20);
  FKCNC2.p1[0] = FKCNC2.p2[0] = 20;
  FKCNC2.p1[1] = FKCNC2.p2[1] = 5;
  const Result r = fillet(curve, v, 0, 0, 5, {25, 0, 20, 5});
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.arc[0], 20, 1e-6);
  EXPECT_NEAR(r.arc[1], 5, 1e-6);
  EXPECT_NEAR(r.arc[2], 5, 1e-12);
  EXPECT_NEAR(r.t1[0], 20, 1e-6);
  EXPECT_NEAR(r.t1[1], 0, 1e-6);
  EXPECT_NEAR(r.t2[0], 15, 1e-6);
  EXPECT_NEAR(r.t2[1], 5, 1e-6);
  EXPECT_NEAR(r.corner[0], 15, 1e-6);
  EXPECT_NEAR(r.corner[1], 0, 1e-6);
  EXPECT_TRUE(elements(15).size() == 1u) << "an offset curve stays";
}

// The inside point of a curve and a line: the curve's pick moves onto the
// curve a step beside the crossing on the pick's side (towards the curve's
// end here), and the point lies just inside the corner of the picks.
TEST_F(FilletKernelTest, InsidePointOfACurve) {
  const double pts[8] = {0, 0, 10, 0, 20, 0, 30, 0}, tangents[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  const double chords[4] = {10, 10, 10, 10};
  const int32_t header[kElemAttrWords] = {15, 0, 1};
  ElemPtr curve{};
  int32_t st = 1;
  C_mgcrt_stocrv(header, 4, pts, tangents, chords, &curve, &st);
  ASSERT_EQ(st, 0);
  ElemPtr v = line(15, -20, 15, 20);
  const ElemPtr c0 = curve;
  double p1[2] = {25, 0}, p2[2] = {15, 10}, result[2] = {-1, -1};
  int32_t d1 = -1, d2 = -1;
  fkcn_inpoint(1, &curve, &v, p1, p2, result, &d1, &d2, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(d1, 1);
  EXPECT_NEAR(p1[0], 15.5, 1e-9);
  EXPECT_NEAR(p1[1], 0, 1e-9);
  EXPECT_GT(result[0], 15);
  EXPECT_LT(result[0], 15.1);
  EXPECT_GT(result[1], 0);
  EXPECT_LT(result[1], 0.1);
  EXPECT_EQ(curve.elem, c0.elem);
  EXPECT_EQ(elements(15).size(), 1u) << "an offset curve stays";
}

// An ellipse (semi-axes 20 and 10) and the line y = 12 above it, radius 3:
// the centre moved along the line's offset until the circle touches the
// ellipse.  Checked independently: the centre 3 from the line, the touching
// point on the ellipse at 3 from the centre, and the ellipse's normal there
// through the centre.
TEST_F(FilletKernelTest, EllipseAndLine) {
  EllipseRecord rec{{0, 0}, {20, 0}, {0, 10}, 0.0, 2 * kFlPi};
  ElemPtr e{};
  int32_t st = 1;
  C_mgcrt_stoell(nullptr, &rec, &e, &st);
  ASSERT_EQ(st, 0);
  const ElemPtr l = line(-40, 12, 40, 12);
  FKCNC2.p1[0] = FKCNC2.p2[0] = 0;
  FKCNC2.p1[1] = FKCNC2.p2[1] = 11;
  const Result r = fillet(e, l, 0, 0, 3, {5, 9.8, 8, 11});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.separate, 1);
  EXPECT_NEAR(12 - r.arc[1], 3, 1e-6);
  const double x = r.t1[0], y = r.t1[1];
  EXPECT_NEAR(x * x / 400 + y * y / 100, 1, 1e-4);
  EXPECT_NEAR(std::hypot(r.arc[0] - x, r.arc[1] - y), 3, 1e-3);
  const double gx = x / 400, gy = y / 100;  // the ellipse's normal
  EXPECT_NEAR(gx * (r.arc[1] - y) - gy * (r.arc[0] - x), 0, 1e-4);
  EXPECT_TRUE(elements(15).size() == 1u) << "an offset curve stays";
}

// An offset curve 2 above a straight curve along the x axis, in style
// words 7 and 9, that the usable check refuses (hidden).
ElemPtr hidden_offset_curve() {
  const double pts[8] = {0, 0, 10, 0, 20, 0, 30, 0}, tangents[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  const double chords[4] = {10, 10, 10, 10};
  const int32_t header[kElemAttrWords] = {15, 0, 1};
  ElemPtr curve{}, offset{};
  int32_t st = 1;
  C_mgcrt_stocrv(header, 4, pts, tangents, chords, &curve, &st);
  const double ref[4] = {5, 5, 0, 0};
  double distance = 2;
  C_fkos1_ofselm(0, &curve, ref, &distance, &offset, &st);
  EXPECT_EQ(st, 0);
  int32_t attr[kElemAttrWords] = {};
  C_mgqry_retrvh(&offset, attr);
  attr[3] = 7, attr[4] = 9;
  C_mgrpl_replch(&offset, attr);
  C_mgrpl_sethidb(1, &offset);
  EXPECT_EQ(C_mgqry_elmchk(&offset), 0);
  return offset;
}

// A refused offset curve and a line: the fillet works on a substitute
// offset curve at the same distance and leaves nothing of it behind.
// The inside point keeps its substitute in the caller's place: an offset
// curve 2 above the line's crossing, usable, in the curve's style,
// highlighted.  The offset's words are back at 0 after both.
TEST_F(FilletKernelTest, RefusedOffsetCurve) {
  const ElemPtr oc = hidden_offset_curve();
  const ElemPtr v = line(15, -20, 15, 20);
  const size_t curves = elements(15).size();
  FKCNC2.p1[0] = FKCNC2.p2[0] = 20;
  FKCNC2.p1[1] = FKCNC2.p2[1] = 7;
  const Result r = fillet(oc, v, 0, 0, 5, {25, 2, 20, 7});
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.arc[0], 20, 1e-6);
  EXPECT_NEAR(r.arc[1], 7, 1e-6);
  EXPECT_NEAR(r.t1[1], 2, 1e-6);
  EXPECT_NEAR(r.corner[0], 15, 1e-6);
  EXPECT_NEAR(r.corner[1], 2, 1e-6);
  EXPECT_EQ(elements(15).size(), curves) << "a substitute or base copy stays";
  EXPECT_EQ(FKOSCM.active, 0);
  EXPECT_EQ(FKOSCM.header_copy, 0);

  ElemPtr first = oc, second = v;
  double p1[2] = {25, 2}, p2[2] = {15, 10}, result[2] = {-1, -1};
  int32_t d1 = -1, d2 = -1, st = -1;
  fkcn_inpoint(1, &first, &second, p1, p2, result, &d1, &d2, &st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(first.elem, oc.elem);
  EXPECT_EQ(C_mgqry_getgt(&first), 15);
  EXPECT_EQ(C_mgqry_getsgt(&first), 2);
  EXPECT_EQ(C_mgqry_elmchk(&first), 1);
  double data[5];
  ASSERT_EQ(C_mgqry_retrve(&first, 5, 0, data), 0);
  EXPECT_NEAR(std::fabs(data[4]), 2, 1e-12);
  int32_t attr[kElemAttrWords] = {};
  C_mgqry_retrvh(&first, attr);
  EXPECT_EQ(attr[3], 7);
  EXPECT_EQ(attr[4], 9);
  EXPECT_NE(attr[9] & 0x800, 0) << "the substitute is highlighted";
  EXPECT_GT(result[0], 15);
  EXPECT_LT(result[0], 15.1);
  EXPECT_GT(result[1], 2);
  EXPECT_LT(result[1], 2.1);
  EXPECT_EQ(FKOSCM.active, 0);
  EXPECT_EQ(FKOSCM.header_copy, 0);
}

}  // namespace
