#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

class EditingCalls : public ModelTest {
 protected:
  // A curve of three straight segments along the x axis.
  ElemPtr curve() {
    const double pts[8] = {0, 0, 10, 0, 20, 0, 30, 0}, tangents[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    const double chords[4] = {10, 10, 10, 10};
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    int32_t status = 1;
    C_mgcrt_stocrv(header, 4, pts, tangents, chords, &c, &status);
    EXPECT_EQ(status, 0);
    return c;
  }
};

// The shown range read and written as (segment, parameter) positions with
// the closure pair; positions the curve has not are refused and change
// nothing.
TEST_F(EditingCalls, CurveRangeAsPositions) {
  const ElemPtr c = curve();
  int32_t n = 0, s0 = 0, s1 = 0;
  double f0 = -1, f1 = -1, closure[2] = {-1, -1};
  ASSERT_EQ(C_splin_spinfo(&c, &n, &s0, &f0, &s1, &f1, closure), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(s0, 1);
  EXPECT_EQ(f0, 0.0);
  EXPECT_EQ(s1, 3);
  EXPECT_EQ(f1, 1.0);

  const double kept[2] = {0.5, 0.25};
  ASSERT_EQ(C_splin_setrng(&c, 2, 0.25, 3, 0.75, kept), 0);
  double u0 = 0, u1 = 0;
  ASSERT_EQ(C_splin_range(&c, &n, &u0, &u1), 0);
  EXPECT_DOUBLE_EQ(u0, 2.25);
  EXPECT_DOUBLE_EQ(u1, 3.75);
  ASSERT_EQ(C_splin_spinfo(&c, &n, &s0, &f0, &s1, &f1, closure), 0);
  EXPECT_EQ(closure[0], 0.5);
  EXPECT_EQ(closure[1], 0.25);

  struct Bad {
    int32_t s0;
    double f0;
    int32_t s1;
    double f1;
  };
  for (const Bad& b : {Bad{0, 0.0, 3, 1.0}, Bad{1, 0.0, 4, 0.0}, Bad{1, -0.1, 3, 1.0}, Bad{1, 0.0, 3, 1.5}}) {
    EXPECT_EQ(C_splin_setrng(&c, b.s0, b.f0, b.s1, b.f1, nullptr), 1);
    ASSERT_EQ(C_splin_range(&c, &n, &u0, &u1), 0);
    EXPECT_DOUBLE_EQ(u0, 2.25);
  }
  const ElemPtr ln = line(0, 0, 1, 0);
  EXPECT_EQ(C_splin_spinfo(&ln, &n, &s0, &f0, &s1, &f1, closure), 1);
  EXPECT_EQ(C_splin_setrng(&ln, 1, 0.0, 1, 1.0, nullptr), 1);
}

// Application data carried over whole, replacing the target's; a refused
// store leaves the target as it was.
TEST_F(EditingCalls, ApplicationDataCopy) {
  const ElemPtr a = line(0, 0, 1, 0), b = line(0, 1, 1, 1), empty = line(0, 2, 1, 2);
  const int32_t one[3] = {1, 2, 3}, two[1] = {9};
  ASSERT_EQ(C_mgrpl_repadta(&a, 0, 40, 3, one), 0);
  ASSERT_EQ(C_mgrpl_repadta(&b, 0, 41, 1, two), 0);
  coreutil_host::fail_stores(1);
  EXPECT_EQ(C_mgrpl_cpyadta(&a, &b), kCoreStoreRefused);
  int32_t buf[4] = {}, words = 0;
  EXPECT_EQ(C_mgqry_retadta(&b, 4, 1, 41, &words, buf), 0);
  ASSERT_EQ(C_mgrpl_cpyadta(&a, &b), 0);
  EXPECT_EQ(C_mgqry_retadta(&b, 4, 1, 41, &words, buf), 1);
  ASSERT_EQ(C_mgqry_retadta(&b, 4, 1, 40, &words, buf), 0);
  EXPECT_EQ(words, 3);
  EXPECT_EQ(buf[2], 3);
  ASSERT_EQ(C_mgrpl_cpyadta(&empty, &b), 0);
  EXPECT_EQ(C_mgqry_retadta(&b, 4, 1, 40, &words, buf), 1);
}

}  // namespace
