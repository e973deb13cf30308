#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/lines/line_routines.h"
#include "platform/coredata/drafting_blocks.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class LineRoutines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    UNITS.angle_tol = 0.0001;
    FKLCMN = FklcmnBlock{};
    FKDIRV = FkdirvBlock{};
  }
  // The horizontal line y = 0 from x = 0 to x = 8.
  static constexpr double kBase[5] = {0, 1, 0, 0, 8};
};

// The key point of a picked line: the quarters at its ends give the ends,
// a pick exactly on a quarter mark or inside gives the middle; while the
// line through two points runs, the nearer end always.  A polyline gives
// the key point of its piece at the pick.
TEST_F(LineRoutines, KeyPointOfAPickedElement) {
  ElemPtr line = store(2, {kBase, kBase + 5});
  ElemPtr poly = store(21, {3, 0, 0, 8, 0, 8, 8});
  struct Case {
    ElemPtr* elem;
    int32_t type, item, choice;
    double pick[2], want[2];
  } cases[] = {
      {&line, 2, 1, 1, {1.9, 1}, {0, 0}},  {&line, 2, 1, 1, {2, 1}, {4, 0}},
      {&line, 2, 1, 1, {6, -1}, {4, 0}},   {&line, 2, 1, 1, {6.1, 0}, {8, 0}},
      {&line, 2, 6, 3, {3.9, 0}, {0, 0}},  {&line, 2, 6, 3, {4.1, 0}, {8, 0}},
      {&poly, 21, 1, 1, {9, 4}, {8, 4}},   {&poly, 21, 1, 1, {7.5, 7}, {8, 8}},
  };
  for (const Case& c : cases) {
    FKLCMN.item = c.item;
    FKLCMN.item6_choice = c.choice;
    double p[2] = {-99, -99};
    ASSERT_EQ(fklc_keypoint(c.elem, c.type, c.pick, p), 0);
    EXPECT_NEAR(p[0], c.want[0], 1e-12) << c.pick[0] << "," << c.pick[1];
    EXPECT_NEAR(p[1], c.want[1], 1e-12) << c.pick[0] << "," << c.pick[1];
  }
  ElemPtr circle = store(3, {0, 0, 1, 0, 2 * kPi});
  double p[2], pick[2] = {1, 0};
  EXPECT_EQ(fklc_keypoint(&circle, 3, pick, p), 1);
  ElemPtr point = store(1, {3, 4});
  ASSERT_EQ(fklc_keypoint(&point, 1, pick, p), 0);
  EXPECT_EQ(p[0], 3.0);
}

// Spans: points closer than the tolerance are refused, reversed points
// turn the line round; a full span covers the reference parameter too.
TEST_F(LineRoutines, Spans) {
  double l[5] = {0, 1, 2, 0, 0};
  const double p[2] = {5, 2}, q[2] = {5.0005, 2}, r[2] = {-3, 2};
  EXPECT_EQ(fklc_spanpts(l, p, q), 1);
  ASSERT_EQ(fklc_spanpts(l, p, r), 0);
  EXPECT_LT(l[3], l[4]);
  double a[2], b[2];
  fklc_pointat(l, l[3], a);
  fklc_pointat(l, l[4], b);
  EXPECT_NEAR(a[0], 5, 1e-12);  // starts at P, runs to R
  EXPECT_NEAR(b[0], -3, 1e-12);
  EXPECT_NEAR(a[1], 2, 1e-12);

  FKDIRV.direction[0] = 40;  // inside the default range: unchanged
  double f[5] = {0, 1, 0, 0, 0};
  fklc_fullspan(f);
  EXPECT_EQ(f[3], -1000.0);
  EXPECT_EQ(f[4], 1000.0);
  FKDIRV.direction[0] = 5000;
  fklc_fullspan(f);
  EXPECT_EQ(f[3], -1000.0);
  EXPECT_EQ(f[4], 5000.0);
  double v[5] = {1, 0, 0, 0, 0};  // x = 0: t = -y
  FKDIRV.direction[1] = 3000;
  fklc_fullspan(v);
  EXPECT_EQ(v[3], -3000.0);

  int32_t sp = 1, sq = 1;
  const double c[2] = {2, 0};
  fklc_ctrspan(&sp, &sq, 6, c, f);
  EXPECT_EQ(f[3], -1.0);
  EXPECT_EQ(f[4], 5.0);
  EXPECT_EQ(sp + sq, 0);
}

// Normals snap onto the axes within the angle tolerance, exactly.
TEST_F(LineRoutines, NormalSnapsToTheAxes) {
  struct Case {
    double degrees, off, nx, ny;
    bool exact;
  } cases[] = {{0, 0, 0, 1, true},          {90, 0, -1, 0, true},       {180, 0, 0, -1, true},
               {270, 0, 1, 0, true},        {90, 1e-6, -1, 0, true},    {270, -1e-6, 1, 0, true},
               {0, 1e-3, -1e-3, 1, false},  {180, 1e-3, 1e-3, -1, false}};
  for (const Case& c : cases) {
    double n[2];
    fklc_normal(c.degrees * kPi / 180 + c.off, n);
    if (c.exact) {
      EXPECT_EQ(n[0], c.nx) << c.degrees << " " << c.off;
      EXPECT_EQ(n[1], c.ny) << c.degrees << " " << c.off;
    } else {
      EXPECT_NEAR(n[0], c.nx, 1e-6) << c.degrees;
      EXPECT_NE(n[0], 0.0) << c.degrees;
      EXPECT_NEAR(std::hypot(n[0], n[1]), 1.0, 1e-15);
    }
  }
}

// A keyed length is laid from P toward the side of the shown position;
// mode 2 starts from P's foot on the line.
TEST_F(LineRoutines, LengthTowardAShownSide) {
  struct Case {
    int32_t mode;
    double p[2];
    std::string shown;
    double t0, t1, q[2];
  } cases[] = {{1, {2, 0}, "point 10 5", 2, 7, {7, 0}},
               {1, {2, 0}, "point -10 5", -3, 2, {-3, 0}},
               {2, {2, 4}, "point 10 -5", 2, 7, {7, 0}}};
  for (const Case& c : cases) {
    dlgmgr_host::reset();
    script(c.shown + "\n");
    double l[5] = {0, 1, 0, 0, 0}, p[2] = {c.p[0], c.p[1]}, q[2];
    ASSERT_EQ(fklc_lenspan(c.mode, l, p, q, 5), 0) << c.shown;
    EXPECT_EQ(l[3], c.t0) << c.shown;
    EXPECT_EQ(l[4], c.t1) << c.shown;
    EXPECT_NEAR(q[0], c.q[0], 1e-12);
    EXPECT_NEAR(q[1], c.q[1], 1e-12);
  }
  dlgmgr_host::reset();
  script("end\n");
  double l[5] = {0, 1, 0, 0, 0}, p[2] = {0, 0}, q[2];
  EXPECT_EQ(fklc_lenspan(1, l, p, q, 5), 2);
}

// A keyed point: two values at once or one after the other; one value
// while the overhang extent runs sets the overhang and gives no point.
TEST_F(LineRoutines, KeyedPoints) {
  int32_t code = 0, free_end = 0;
  double p[2] = {0, 0};
  script("key 3,4\nkey 3\nkey 4\nkey 7\n");
  DLM_attn_attn(4, &code);
  ASSERT_EQ(fklc_keypos(p, &free_end), 0);
  EXPECT_EQ(free_end, 1);
  EXPECT_NEAR(p[0], 3, 1e-12);
  EXPECT_NEAR(p[1], 4, 1e-12);
  DLM_attn_attn(4, &code);
  free_end = 0;
  ASSERT_EQ(fklc_keypos(p, &free_end), 0);
  EXPECT_EQ(free_end, 1);
  EXPECT_NEAR(p[1], 4, 1e-12);
  FKLCMN.item = 3;
  FKLCMN.extent = 4;
  DLM_attn_attn(4, &code);
  free_end = 0;
  EXPECT_EQ(fklc_keypos(p, &free_end), 3);
  EXPECT_EQ(FKLCMN.overhang, 7.0);
  EXPECT_EQ(free_end, 0);
  EXPECT_EQ(p[0], 0.0);
}

// Storing a line: its free ends as points, the length in view units, the
// style for the styled extents, and each result with a store refused.
TEST_F(LineRoutines, StoreResults) {
  const double l[5] = {0, 1, 0, 0, 8}, p[2] = {0, 0}, q[2] = {8, 0};
  FKLCMN.item = 3;
  FKLCMN.style = 5;
  ASSERT_EQ(fklc_stoline(l, 2.0, 3, 1, p, 0, q), FKLC_STORED);
  EXPECT_EQ(FKLCMN.length, 4.0);
  ASSERT_EQ(elements(2).size(), 1u);
  EXPECT_EQ(elements(1).size(), 1u);
  int32_t attr[kElemAttrWords] = {};
  C_mgqry_retrvh(&elements(2)[0], attr);
  EXPECT_EQ(attr[3], 5);
  EXPECT_EQ(C_mgqry_stysw(), 0);

  FKLCMN.length = 11;
  ASSERT_EQ(fklc_stoline(l, 2.0, 2, 0, p, 0, q), FKLC_STORED);
  EXPECT_EQ(FKLCMN.length, 11.0);

  const double tiny[5] = {0, 1, 0, 0, 0.0005};
  EXPECT_EQ(fklc_stoline(tiny, 1.0, 1, 1, p, 1, q), FKLC_TOO_SHORT);
  coreutil_host::fail_stores(1);
  EXPECT_EQ(fklc_stoline(l, 1.0, 1, 1, p, 1, q), FKLC_FULL);
  coreutil_host::fail_stores_after(2, 1);
  EXPECT_EQ(fklc_stoline(l, 1.0, 1, 1, p, 1, q), FKLC_FULL);  // the second point refused
  EXPECT_EQ(elements(2).size(), 3u);  // nothing of the refused line
  EXPECT_EQ(elements(1).size(), 2u);
}

}  // namespace
