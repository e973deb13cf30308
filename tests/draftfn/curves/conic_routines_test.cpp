#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftfn/curves/curve_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The normal angle of a tangent direction given in degrees.
double normal_of(double degrees) { return (degrees + 90.0) * kPi / 180.0; }

// The test's own form of a built span: the rational quadratic Bezier arc
// with control points P0, T, P1 and weights w0, w1, w2 recovered from the
// Hermite rows (w1 from the weight's start slope w0' = 2 (w1 - w0)).
struct Arc {
  double p0[2], t[2], p1[2], w0, w1, w2;
  void at(double s, double* out) const {
    const double g = 1 - s, b0 = g * g * w0, b1 = 2 * g * s * w1, b2 = s * s * w2, w = b0 + b1 + b2;
    for (int c = 0; c < 2; ++c) out[c] = (b0 * p0[c] + b1 * t[c] + b2 * p1[c]) / w;
  }
  // The least of a function along the arc: a dense sampling, then a
  // golden-section search about the best sample.
  template <class F>
  double least(F f) const {
    constexpr int kSamples = 4000;
    double best = INFINITY, at = 0, p[2];
    for (int i = 0; i <= kSamples; ++i) {
      this->at(static_cast<double>(i) / kSamples, p);
      if (f(p) < best) best = f(p), at = static_cast<double>(i) / kSamples;
    }
    double lo = std::max(0.0, at - 1.0 / kSamples), hi = std::min(1.0, at + 1.0 / kSamples);
    for (int i = 0; i < 200; ++i) {
      const double m1 = lo + (hi - lo) * 0.381966, m2 = lo + (hi - lo) * 0.618034;
      double a[2], b[2];
      this->at(m1, a);
      this->at(m2, b);
      if (f(a) < f(b)) hi = m2;
      else lo = m1;
    }
    this->at(0.5 * (lo + hi), p);
    return std::min(best, f(p));
  }
  double distance(const double* q) const {
    return least([&](const double* p) { return std::hypot(p[0] - q[0], p[1] - q[1]); });
  }
};

Arc arc_of(const double* val, const double* der) {
  Arc a{};
  const double w0 = val[3], w2 = val[7], w1 = w0 + der[3] / 2;
  for (int c = 0; c < 2; ++c) {
    a.p0[c] = val[c];
    a.p1[c] = val[4 + c];
    a.t[c] = val[c] + der[c] * w0 / (2 * w1);  // D0 = 2 w1 (T - P0) / w0
  }
  a.w0 = w0, a.w1 = w1, a.w2 = w2;
  return a;
}

TEST(ConicRoutines, ShoulderFromTheFullness) {
  const double p0[2] = {0, 0}, p1[2] = {20, 0};
  double s[2];
  int32_t status = -1;
  // Symmetric tangents, apex (10, 10): halfway between (10, 0) and the apex.
  fkcv_cnrho(p0, p1, normal_of(45), normal_of(-45), 0.5, s, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(s[0], 10, 1e-12);
  EXPECT_NEAR(s[1], 5, 1e-12);
  fkcv_cnrho(p0, p1, normal_of(45), normal_of(-135), 0.5, s, &status);
  EXPECT_EQ(status, 1);  // parallel tangents
}

TEST(ConicRoutines, SpansPassTheirConditions) {
  struct Case {
    double p0[2], p1[2], a0, a1;  // tangent directions in degrees
    double s[2];                  // a through point inside the triangle
  };
  const Case cases[] = {
      {{0, 0}, {20, 0}, 45, -45, {10, 5}},
      {{0, 0}, {20, 0}, 30, -70, {8, 3}},    // not symmetric: normalised
      {{-3, 2}, {9, 11}, 100, 10, {1, 9}},
      {{0, 0}, {10, 0}, 80, -80, {5, 12}},   // fuller than a parabola
  };
  for (const Case& c : cases) {
    const double v = normal_of(c.a0), u = normal_of(c.a1);
    int32_t status = -1;
    fkcv_cnpoint(c.p0, c.p1, c.s, v, u, &status);
    ASSERT_EQ(status, 0) << c.s[0];
    double val[8], der[8];
    fkcv_cnbuild(c.p0, c.p1, c.s, v, u, 0.0, 2, val, der, &status);
    ASSERT_EQ(status, 0);
    Arc arc = arc_of(val, der);
    EXPECT_LT(arc.distance(c.s), 1e-6) << c.s[0];
    // Normalised: the shoulder on the diameter lies at the middle
    // parameter, so the end weights agree.
    EXPECT_NEAR(val[3], val[7], 1e-9 * std::fabs(val[3]));
    // The arc leaves P0 along its tangent.
    EXPECT_NEAR(std::atan2(der[1], der[0]), c.a0 * kPi / 180, 1e-9);
  }
  // Outside the triangle P0 T P1; parallel tangents.
  const double p0[2] = {0, 0}, p1[2] = {20, 0}, out[2] = {10, 11}, below[2] = {10, -1};
  int32_t status = -1;
  fkcv_cnpoint(p0, p1, out, normal_of(45), normal_of(-45), &status);
  EXPECT_EQ(status, 2);
  fkcv_cnpoint(p0, p1, below, normal_of(45), normal_of(-45), &status);
  EXPECT_EQ(status, 2);
  fkcv_cnpoint(p0, p1, out, normal_of(45), normal_of(45), &status);
  EXPECT_EQ(status, 1);
}

class ConicTouching : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
  }
  void TearDown() override { coreutil_host::reset(); }
  ElemPtr line(double x1, double y1, double x2, double y2) {
    const double a[2] = {x1, y1}, b[2] = {x2, y2};
    double l[5];
    int32_t st = 1, header[kElemAttrWords] = {2, 0, 1};
    C_geom_ptlpt(a, b, l, &st);
    ElemPtr e{};
    C_mgcrt_stoelm(header, 5, l, nullptr, &e, &st);
    return e;
  }
};

TEST_F(ConicTouching, ATouchingLineTouchesTheArc) {
  const double p0[2] = {0, 0}, p1[2] = {20, 0};
  struct Case {
    double x1, y1, x2, y2;
    int32_t status;
  };
  const Case cases[] = {
      {0, 6, 20, 6, 0},     // across both tangent segments
      {0, 4, 20, 8, 0},     // slanted
      {-5, 12, 25, 12, 1},  // above the apex: misses the segments
      {0, -1, 20, -1, 1},   // below the chord: outside the segments
  };
  for (const Case& c : cases) {
    ElemPtr l = line(c.x1, c.y1, c.x2, c.y2);
    double s[2];
    int32_t status = -1;
    fkcv_cntanel(p0, p1, normal_of(45), normal_of(-45), &l, s, &status);
    ASSERT_EQ(status, c.status) << c.y1;
    if (status != 0) continue;
    double val[8], der[8];
    fkcv_cnbuild(p0, p1, s, normal_of(45), normal_of(-45), 0.0, 2, val, der, &status);
    ASSERT_EQ(status, 0);
    // The dense sampling stays on one side of the line and comes to it
    // (a least distance of 0), at S.
    Arc arc = arc_of(val, der);
    double ln[5];
    C_mgqry_retrve(&l, 5, 0, ln);
    const double side = ln[0] * 10 + ln[1] * 0 - ln[2] < 0 ? -1.0 : 1.0;  // the chord's midpoint's side
    const double nearest = arc.least([&](const double* p) { return side * (ln[0] * p[0] + ln[1] * p[1] - ln[2]); });
    EXPECT_NEAR(nearest, 0.0, 1e-9) << c.y1;
    EXPECT_LT(arc.distance(s), 1e-6);
  }
}

}  // namespace
