#include <gtest/gtest.h>

#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

class LineElements : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
  }
  void TearDown() override { coreutil_host::reset(); }
  ElemPtr polyline(std::vector<double> points) {
    std::vector<double> d{static_cast<double>(points.size() / 2)};
    d.insert(d.end(), points.begin(), points.end());
    int32_t tmpl[kElemAttrWords] = {21, 0, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

void point_of(const double* l, double t, double* p) {
  p[0] = t * l[1] + l[2] * l[0];
  p[1] = -t * l[0] + l[2] * l[1];
}

// The reversed record runs the same segment the other way: its start is
// the old end, its end the old start, and t0 stays below t1.
TEST(LineReversal, RunsTheSameSegmentBackwards) {
  double l[5];
  const double a[2] = {1, 2}, b[2] = {7, -3};
  int32_t st = 1;
  C_geom_ptlpt(a, b, l, &st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(C_geom_lnrev(l), 0);
  double s[2], e[2];
  point_of(l, l[3], s);
  point_of(l, l[4], e);
  EXPECT_NEAR(s[0], b[0], 1e-12);
  EXPECT_NEAR(s[1], b[1], 1e-12);
  EXPECT_NEAR(e[0], a[0], 1e-12);
  EXPECT_NEAR(e[1], a[1], 1e-12);
  EXPECT_LT(l[3], l[4]);
}

// An L-shaped polyline: the count, a segment's record and ends, and the
// segment at a pick with its status (inner, at an end).
TEST_F(LineElements, PolylineSegments) {
  ElemPtr e = polyline({0, 0, 10, 0, 10, 10});
  int32_t k = 0, st = -1;
  double l[5];
  ASSERT_EQ(C_mgqry_plseg(2, &e, nullptr, &k, l, &st), 0);
  EXPECT_EQ(k, 2);
  k = 2;
  ASSERT_EQ(C_mgqry_plseg(3, &e, nullptr, &k, l, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(l[0] * 10 + l[1] * 5, l[2], 1e-12);  // (10, 5) lies on segment 2
  double p0[2], p1[2];
  ASSERT_EQ(C_mgqry_plsegp(&e, 2, p0, p1), 0);
  EXPECT_EQ(p0[1], 0.0);
  EXPECT_EQ(p1[1], 10.0);
  EXPECT_EQ(C_mgqry_plsegp(&e, 3, p0, p1), 1);
  struct Case {
    double pick[2];
    int32_t segment, status;
  } cases[] = {{{4, 1}, 1, 0}, {{11, 6}, 2, 0}, {{-2, 0.5}, 1, 1}, {{10, 13}, 2, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(C_mgqry_plseg(1, &e, c.pick, &k, l, &st), 0);
    EXPECT_EQ(k, c.segment) << c.pick[0] << "," << c.pick[1];
    EXPECT_EQ(st, c.status) << c.pick[0] << "," << c.pick[1];
  }
}

TEST(LineStyleSwitch, OnAroundAStoreOnly) {
  EXPECT_EQ(C_mgrpl_stysw(1, 2), 0);
  EXPECT_EQ(C_mgqry_stysw(), 1);
  EXPECT_EQ(C_mgrpl_stysw(2, 2), 0);
  EXPECT_EQ(C_mgqry_stysw(), 0);
  EXPECT_EQ(C_mgrpl_stysw(3, 2), 1);
}

}  // namespace
