#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

class CurveElements : public ModelTest {
 protected:
  // A sub-type 0 curve through the points with the given tangents.
  ElemPtr smooth(const std::vector<double>& pts, const std::vector<double>& tans) {
    const int32_t n = static_cast<int32_t>(pts.size() / 2);
    std::vector<double> chords;
    for (int32_t i = 0; i + 1 < n; ++i)
      chords.push_back(std::hypot(pts[2 * i + 2] - pts[2 * i], pts[2 * i + 3] - pts[2 * i + 1]));
    int32_t header[10] = {15, 0, 1};
    ElemPtr e{};
    int32_t st = -1;
    EXPECT_EQ(C_mgcrt_stocrv(header, n, pts.data(), tans.data(), chords.data(), &e, &st), 0);
    EXPECT_EQ(st, 0);
    return e;
  }
  ElemPtr chain(const std::vector<double>& pts) {
    std::vector<double> d = {1, 0, static_cast<double>(pts.size() / 2 - 1), 1};
    d.insert(d.end(), pts.begin(), pts.end());
    return store(15, 3, d);
  }
  ElemPtr ellipse(const EllipseRecord& r) {
    int32_t header[10] = {15, 1, 1};
    ElemPtr e{};
    int32_t st = -1;
    EXPECT_EQ(C_mgcrt_stoell(header, &r, &e, &st), 0);
    return e;
  }
  void show(const ElemPtr& e, double s0, double f0, double s1, double f1) {
    const double h[4] = {s0, f0, s1, f1};
    ASSERT_EQ(C_mgrpl_replce(&e, 4, 0, h), 0);
  }
};

TEST_F(CurveElements, StoredLayoutOfASmoothCurve) {
  // Two points: 34 words; point k at double 10k - 6; derivatives are the
  // tangents times the chord.
  ElemPtr two = smooth({0, 0, 3, 4}, {1, 0, 0, 1});
  EXPECT_EQ(C_mgqry_getdleng(&two), 34);
  double d[17];
  ASSERT_EQ(C_mgqry_retrve(&two, 17, 0, d), 0);
  const double want[17] = {1, 0, 1, 1, 0, 0, 5, 0, 1, 0, 1, 0, 0, 5, 3, 4, 0};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(d[i], want[i]) << i;
  std::vector<double> pts, tans;
  for (int k = 0; k < 200; ++k) pts.insert(pts.end(), {k * 1.0, (k % 2) * 1.0}), tans.insert(tans.end(), {1, 0});
  ElemPtr big = smooth(pts, tans);
  EXPECT_EQ(C_mgqry_getdleng(&big), 3994);
  double p2[2];
  ASSERT_EQ(C_mgqry_retrve(&big, 2, 14, p2), 0);
  EXPECT_EQ(p2[0], 1.0);
  EXPECT_EQ(p2[1], 1.0);
  int32_t spans = 0;
  double u0 = 0, u1 = 0;
  ASSERT_EQ(C_splin_range(&big, &spans, &u0, &u1), 0);
  EXPECT_EQ(spans, 199);
  EXPECT_EQ(u0, 1.0);
  EXPECT_EQ(u1, 200.0);
  // 201 points are refused.
  pts.insert(pts.end(), {500, 0});
  tans.insert(tans.end(), {1, 0});
  int32_t header[10] = {15, 0, 1}, st = 0;
  std::vector<double> chords(200, 1.0);
  ElemPtr none{};
  EXPECT_NE(C_mgcrt_stocrv(header, 201, pts.data(), tans.data(), chords.data(), &none, &st), 0);
}

TEST_F(CurveElements, WordsInsertedAndRemoved) {
  ElemPtr c = chain({0, 0, 10, 0});
  double p[2] = {10, 10};
  int32_t w[4], st = -1;
  std::memcpy(w, p, sizeof w);
  ASSERT_EQ(C_mgcrt_inswrd(&c, 4, 16, w, &st), 0);  // after the two points
  EXPECT_EQ(st, 0);
  EXPECT_EQ(C_mgqry_getdleng(&c), 20);
  double d[10];
  ASSERT_EQ(C_mgqry_retrve(&c, 10, 0, d), 0);
  EXPECT_EQ(d[8], 10.0);
  EXPECT_EQ(d[9], 10.0);
  // In the middle: the later words move up.
  ASSERT_EQ(C_mgcrt_inswrd(&c, 4, 8, w, &st), 0);
  ASSERT_EQ(C_mgqry_retrve(&c, 2, 4, d), 0);
  EXPECT_EQ(d[0], 10.0);
  EXPECT_EQ(d[1], 10.0);
  ASSERT_EQ(C_mgers_deldat(&c, 4, 8), 0);
  ASSERT_EQ(C_mgqry_retrve(&c, 6, 4, d), 0);
  const double back[6] = {0, 0, 10, 0, 10, 10};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], back[i]);
  EXPECT_NE(C_mgcrt_inswrd(&c, 4, 21, w, &st), 0);  // past the data
}

TEST_F(CurveElements, LengthNearestAndAdvanceAgainstHandValues) {
  // A straight chain 5 + 6 long; a smooth curve on a line; a circle of
  // radius 10 as an ellipse (its quarters are exact).
  ElemPtr c = chain({0, 0, 3, 4, 3, 10});
  double length = 0;
  ASSERT_EQ(C_splin_crvlen(&c, &length), 0);
  EXPECT_NEAR(length, 11.0, 1e-12);
  ASSERT_EQ(C_splin_parlen(&c, 1.5, 2.5, &length), 0);
  EXPECT_NEAR(length, 5.5, 1e-12);
  ElemPtr s = smooth({0, 0, 4, 0, 10, 0}, {1, 0, 1, 0, 1, 0});
  double at[2] = {7, 3}, u = 0, q[2];
  ASSERT_EQ(C_splin_nearpt(&s, at, &u, q), 0);
  EXPECT_NEAR(q[0], 7.0, 1e-9);
  EXPECT_NEAR(q[1], 0.0, 1e-12);
  EXPECT_NEAR(u, 2.5, 1e-9);
  ElemPtr circle = ellipse({{0, 0}, {10, 0}, {0, 10}, 0.0, 2 * kPi});
  ASSERT_EQ(C_splin_crvlen(&circle, &length), 0);
  EXPECT_NEAR(length, 20 * kPi, 1e-9);
  struct Case {
    double from, distance, x, y;
    int32_t status;
  };
  const Case cases[] = {
      {1.0, 5 * kPi, 0, 10, 0},                     // a quarter
      {1.0, 10 * kPi / 3, 10 * std::cos(kPi / 3), 10 * std::sin(kPi / 3), 0},
      {2.0, -5 * kPi, 10, 0, 0},                    // back a quarter
      {1.0, 25 * kPi, 10, 0, 1},                    // past the end: the end
  };
  for (const Case& k : cases) {
    double out = 0, p[2], t[2];
    int32_t st = -1;
    ASSERT_EQ(C_splin_advnce(&circle, k.from, k.distance, &out, p, t, &st), 0);
    EXPECT_NEAR(p[0], k.x, 1e-8) << k.distance;
    EXPECT_NEAR(p[1], k.y, 1e-8) << k.distance;
    EXPECT_NEAR(t[0] * p[0] + t[1] * p[1], 0.0, 1e-8);  // square to the radius
    EXPECT_EQ(st, k.status);
  }
}

TEST_F(CurveElements, ShownRangeRulesEveryQuery) {
  // The chain (0,0) (10,0) (10,10) shown from halfway along the first
  // segment to halfway up the second.
  ElemPtr c = chain({0, 0, 10, 0, 10, 10});
  show(c, 1, 0.5, 2, 0.5);
  double length = 0, a[2], b[2], t1[2], t2[2];
  int32_t st = -1;
  ASSERT_EQ(C_splin_crvlen(&c, &length), 0);
  EXPECT_NEAR(length, 10.0, 1e-12);
  ASSERT_EQ(C_mgqry_endpts(&c, a, b, t1, t2, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(a[0], 5, 1e-12);
  EXPECT_NEAR(b[1], 5, 1e-12);
  EXPECT_NEAR(t1[0], 1, 1e-12);
  EXPECT_NEAR(t2[1], 1, 1e-12);
  const double far[2] = {0, 0};
  double u = 0, q[2];
  ASSERT_EQ(C_splin_nearpt(&c, far, &u, q), 0);
  EXPECT_NEAR(q[0], 5, 1e-9);  // the hidden part is not found
  double at = 0;
  ASSERT_EQ(C_splin_advnce(&c, 1.5, 7.0, &at, q, t1, &st), 0);
  EXPECT_NEAR(at, 2.2, 1e-9);
  // Across the seam of a closed chain: from the last segment into the first.
  ElemPtr ring = chain({0, 0, 10, 0, 10, 10, 0, 0});
  show(ring, 3, 0.5, 1, 0.5);
  ASSERT_EQ(C_splin_crvlen(&ring, &length), 0);
  EXPECT_NEAR(length, std::hypot(10, 10) / 2 + 5, 1e-9);
  // A range past the data is no curve.
  show(ring, 1, 0, 7, 1);
  EXPECT_NE(C_splin_crvlen(&ring, &length), 0);
}

TEST_F(CurveElements, TangentsAndCrossings) {
  ElemPtr circle = ellipse({{0, 0}, {10, 0}, {0, 10}, 0.0, 2 * kPi});
  const double pick[2] = {-0.5, 12};
  double tangent[5];
  int32_t span = 0, st = -1;
  ASSERT_EQ(C_splin_tanpck(&circle, pick, tangent, &span), 0);
  EXPECT_EQ(span, 2);
  EXPECT_NEAR(std::fabs(tangent[1]), 1.0, 1e-3);  // nearly horizontal near the top
  const double dir[2] = {1, 1}, near[2] = {-10, 10};
  double p[2], u = 0;
  ASSERT_EQ(C_splin_tandir(&circle, dir, near, p, &u, &st), 0);
  EXPECT_NEAR(p[0], -10 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(p[1], 10 / std::sqrt(2.0), 1e-9);
  // Against a line, a circle and another curve, nearest the positions.
  ElemPtr l = line(-20, 6, 20, 6);
  ElemPtr r = this->circle(10, 0, 10, 0, 2 * kPi);
  ElemPtr c = chain({0, -20, 0, 20});
  struct Case {
    ElemPtr other;
    double px, py, x, y;
  };
  const Case cases[] = {
      {l, -9, 6, -8, 6},
      {l, 9, 6, 8, 6},
      {r, 5, 9, 5, 5 * std::sqrt(3.0)},
      {c, 0, -9, 0, -10},
  };
  for (const Case& k : cases) {
    const double pos[2] = {k.px, k.py};
    double x[2];
    ASSERT_EQ(C_intsc_point(&circle, &k.other, pos, pos, x, &st), 0) << k.px;
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(x[0], k.x, 1e-7);
    EXPECT_NEAR(x[1], k.y, 1e-7);
  }
  ElemPtr far = line(-20, 30, 20, 30);
  const double pos[2] = {0, 30};
  double x[2];
  EXPECT_NE(C_intsc_point(&circle, &far, pos, pos, x, &st), 0);
  EXPECT_EQ(st, 1);
}

// An offset curve (sub-type 2) is its base moved along the base's left
// normal: a counter-clockwise circle of radius 10 offset by 2 is a circle
// of radius 8, by -3 one of 13, measured, projected, walked and crossed as
// such over its own shown range.
TEST_F(CurveElements, OffsetCurvesAreTheirBaseMovedAlongItsNormal) {
  const ElemPtr circle = ellipse({{0, 0}, {10, 0}, {0, 10}, 0.0, 2 * kPi});
  auto offset = [&](int32_t base, double distance, double s0, double f0, double s1, double f1) {
    const double d[5] = {s0, f0, s1, f1, distance};
    std::vector<int32_t> w(11, 0);
    std::memcpy(w.data(), d, sizeof d);
    w[10] = base;
    return store_words(15, 2, w);
  };
  for (const double distance : {2.0, -3.0}) {
    SCOPED_TRACE(distance);
    const double radius = 10 - distance;
    const ElemPtr o = offset(circle.elem, distance, 1, 0, 4, 1);
    double length = 0, u = 0, q[2], t[2];
    ASSERT_EQ(C_splin_crvlen(&o, &length), 0);
    EXPECT_NEAR(length, 2 * kPi * radius, 1e-8);
    ASSERT_EQ(C_splin_parlen(&o, 1.0, 2.0, &length), 0);
    EXPECT_NEAR(length, kPi * radius / 2, 1e-8);
    const double far[2] = {30, 30};
    ASSERT_EQ(C_splin_nearpt(&o, far, &u, q), 0);
    EXPECT_NEAR(q[0], radius / std::sqrt(2.0), 1e-8);
    EXPECT_NEAR(q[1], radius / std::sqrt(2.0), 1e-8);
    // A walk of a third of a quarter of its own length from the start.
    int32_t st = -1;
    ASSERT_EQ(C_splin_advnce(&o, 1.0, kPi * radius / 6, &u, q, t, &st), 0);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(q[0], radius * std::cos(kPi / 6), 1e-8);
    EXPECT_NEAR(q[1], radius * std::sin(kPi / 6), 1e-8);
    EXPECT_NEAR(t[0], -std::sin(kPi / 6), 1e-8);
    // Point and derivative at a parameter: the base's, moved and scaled.
    double bp[2], bd[2], bdd[2], op[2], od[2], odd[2];
    ASSERT_EQ(C_splin_evlpar(&circle, 2.3, bp, bd, bdd), 0);
    ASSERT_EQ(C_splin_evlpar(&o, 2.3, op, od, odd), 0);
    EXPECT_NEAR(op[0], bp[0] * radius / 10, 1e-9);
    EXPECT_NEAR(op[1], bp[1] * radius / 10, 1e-9);
    EXPECT_NEAR(od[0], bd[0] * radius / 10, 1e-9);
    EXPECT_NEAR(od[1], bd[1] * radius / 10, 1e-9);
    // Crossed by the line y = 6 at x = +-sqrt(r^2 - 36).
    const ElemPtr l = line(-20, 6, 20, 6);
    const double pos[2] = {-20, 6};
    double x[2];
    ASSERT_EQ(C_intsc_point(&o, &l, pos, pos, x, &st), 0);
    EXPECT_NEAR(x[0], -std::sqrt(radius * radius - 36), 1e-7);
  }
  // Shown over the first quarter: its ends and tangents; its range read and
  // written as four doubles, the distance and the base word kept.
  const ElemPtr quarter = offset(circle.elem, 2, 1, 0, 1, 1);
  double a[2], b[2], t1[2], t2[2];
  int32_t st = -1;
  ASSERT_EQ(C_mgqry_endpts(&quarter, a, b, t1, t2, &st), 0);
  EXPECT_NEAR(a[0], 8, 1e-12);
  EXPECT_NEAR(b[1], 8, 1e-12);
  EXPECT_NEAR(t2[0], -1, 1e-12);
  const double closure[2] = {7, 7};
  ASSERT_EQ(C_splin_setrng(&quarter, 1, 0.5, 2, 0.25, closure), 0);
  int32_t segments = 0, s0 = 0, s1 = 0, word = 0;
  double f0 = 0, f1 = 0, kept[2] = {-1, -1}, distance = 0;
  ASSERT_EQ(C_splin_spinfo(&quarter, &segments, &s0, &f0, &s1, &f1, kept), 0);
  EXPECT_EQ(segments, 4);
  EXPECT_EQ(s0 + f0, 1.5);
  EXPECT_EQ(s1 + f1, 2.25);
  EXPECT_EQ(kept[0], 0.0);
  ASSERT_EQ(C_mgqry_retrve(&quarter, 1, 4, &distance), 0);
  ASSERT_EQ(C_mgqry_retrve_l(&quarter, 1, 10, &word), 0);
  EXPECT_EQ(distance, 2.0);
  EXPECT_EQ(word, circle.elem);
  // It has no span records; no base, or an offset curve as base, is no curve.
  double record[12];
  EXPECT_NE(C_splin_getspn(&quarter, 1, record, nullptr), 0);
  double length = 0;
  for (const int32_t base : {0, quarter.elem, 9999}) {
    const ElemPtr broken = offset(base, 1, 1, 0, 1, 1);
    EXPECT_NE(C_splin_crvlen(&broken, &length), 0) << base;
  }
}

TEST_F(CurveElements, EllipsesReadBackAsStored) {
  const double a = 30 * kPi / 180;
  const EllipseRecord cases[] = {
      {{5, -2}, {8 * std::cos(a), 8 * std::sin(a)}, {-3 * std::sin(a), 3 * std::cos(a)}, 0.0, 2 * kPi},
      {{0, 0}, {4, 0}, {0, 9}, 0.0, 2 * kPi},  // the longer axis second
      {{1, 1}, {0, -6}, {2, 0}, 0.0, kPi / 3},  // an arc
  };
  for (const EllipseRecord& r : cases) {
    ElemPtr e = ellipse(r);
    EXPECT_EQ(C_mgqry_getdleng(&e), 94);
    double d[47];
    ASSERT_EQ(C_mgqry_retrve(&e, 47, 0, d), 0);
    EXPECT_EQ(d[46], 0.0);
    EllipseRecord back{};
    int32_t st = -1;
    ASSERT_EQ(C_mgqry_rdell(&e, &back, &st), 0);
    EXPECT_EQ(st, 0);
    const double* w = &r.centre[0];
    const double* g = &back.centre[0];
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(g[i], w[i], 1e-12) << i;
    // The quarters lie on the ellipse.
    for (double u = 1.0; u <= 5.0; u += 0.125) {
      double p[2];
      ASSERT_EQ(C_splin_evlpar(&e, u, p, nullptr, nullptr), 0);
      const double x = p[0] - r.centre[0], y = p[1] - r.centre[1];
      const double det = r.major[0] * r.minor[1] - r.major[1] * r.minor[0];
      const double c = (x * r.minor[1] - y * r.minor[0]) / det, s = (r.major[0] * y - r.major[1] * x) / det;
      EXPECT_NEAR(c * c + s * s, 1.0, 1e-12);
    }
  }
  // A full ellipse repeats its start at doubles 44, 45; changed in place.
  ElemPtr e = ellipse(cases[0]);
  double end[2];
  ASSERT_EQ(C_mgqry_retrve(&e, 2, 44, end), 0);
  EXPECT_NEAR(end[0], 5 + 8 * std::cos(a), 1e-12);
  int32_t st = -1;
  const EllipseRecord moved = {{0, 0}, {0, 5}, {-2, 0}, 0.0, 2 * kPi};
  ASSERT_EQ(C_mgrpl_chgell(&e, &moved, &st), 0);
  double centre[2], major[2], minor[2];
  ASSERT_EQ(C_mgqry_ellaxs(&e, centre, major, minor, &st), 0);
  EXPECT_NEAR(major[1], 5, 1e-12);
  EXPECT_NEAR(minor[0], -2, 1e-12);
  ASSERT_EQ(C_mgqry_ellcen(&e, centre, &st), 0);
  EXPECT_NEAR(centre[0], 0, 1e-12);
  // Not an ellipse; a flat record.
  ElemPtr c = chain({0, 0, 1, 1});
  EllipseRecord back{};
  EXPECT_NE(C_mgqry_rdell(&c, &back, &st), 0);
  const EllipseRecord flat = {{0, 0}, {1, 0}, {2, 0}, 0.0, 2 * kPi};
  ElemPtr none{};
  int32_t header[10] = {15, 1, 1};
  EXPECT_NE(C_mgcrt_stoell(header, &flat, &none, &st), 0);
}

TEST_F(CurveElements, TheConicSpanKeepsThePointsDerivatives) {
  // The parabola from (0, 0) to (20, 0) with apex (10, 10): weights 1, 1,
  // 1; its derivatives are the point's own, 2 (T - P0) and 2 (P1 - T).
  ElemPtr conic = store(15, 4, {1, 0, 1, 1, 0, 0, 20, 20, 1, 0, 1, 0, 20, -20, 20, 0, 0});
  double p[2], d1[2], d2[2];
  ASSERT_EQ(C_splin_evlpar(&conic, 1.5, p, d1, d2), 0);
  EXPECT_NEAR(p[0], 10, 1e-12);
  EXPECT_NEAR(p[1], 5, 1e-12);
  // Rational: the quarter circle P0 (10, 0), T (10, 10), P1 (0, 10), weights
  // 1, cos 45, 1: the point derivative at the start is 2 w1 (T - P0).
  const double c = std::sqrt(0.5);
  ElemPtr arc = store(15, 4, {1, 0, 1, 1, 10, 0, 0, 20 * c, 1, 2 * (c - 1), 1, 2 * (1 - c), -20 * c, 0, 0, 10, 0});
  for (double u = 1.0; u <= 2.0; u += 0.1) {
    ASSERT_EQ(C_splin_evlpar(&arc, u, p, d1, d2), 0);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-12);
  }
}

TEST(CurveGeometry, AnglesVectorsAndInversion) {
  struct Case {
    int32_t mode;
    double radians, degrees;
    int32_t dms[3];
  };
  const Case cases[] = {
      {1, kPi / 4, 45, {45, 0, 0}},
      {2, -kPi / 2, -90, {-90, 0, 0}},
      {2, 30.5 * kPi / 180, 30.5, {30, 30, 0}},
      {3, (12 + 15 / 60.0 + 36 / 3600.0) * kPi / 180, 12 + 15 / 60.0 + 36 / 3600.0, {12, 15, 36}},
  };
  for (const Case& k : cases) {
    double r = k.mode == 1 ? k.radians : 0, d = k.mode == 2 ? k.degrees : 0;
    int32_t dms[3] = {k.dms[0], k.dms[1], k.dms[2]};
    if (k.mode != 3) dms[0] = dms[1] = dms[2] = 99;
    ASSERT_EQ(C_func1_angcnv(k.mode, &r, &d, dms), 0);
    EXPECT_NEAR(r, k.radians, 1e-15);
    EXPECT_NEAR(d, k.degrees, 1e-12);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dms[i], k.dms[i]) << k.degrees;
  }
  double v[2] = {3, -4}, out[2];
  C_geom_v2scl(-0.5, v, out);
  EXPECT_EQ(out[0], -1.5);
  EXPECT_EQ(out[1], 2.0);
  double m[9] = {2, 0, 0, 1, 1, 0, 0, 3, 4}, orig[9];
  std::memcpy(orig, m, sizeof m);
  int32_t st = -1;
  ASSERT_EQ(C_geom_inv3(m, 3, &st), 0);
  EXPECT_EQ(st, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += orig[3 * i + k] * m[3 * k + j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-15);
    }
  double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
  EXPECT_NE(C_geom_inv3(singular, 3, &st), 0);
  EXPECT_EQ(st, 1);
}

TEST_F(CurveElements, DisplayAidsAreToldFromModelPoints) {
  int32_t tmpl[kElemAttrWords] = {1, 0, 1};
  const double at[2] = {1, 2};
  ElemPtr aid{}, kept = point(1, 2);
  int32_t st = -1;
  ASSERT_EQ(C_mgcrt_stoelt(tmpl, 2, at, nullptr, &aid, &st), 0);
  EXPECT_EQ(C_mgqry_dspaid(&aid), 1);
  EXPECT_NE(C_mgqry_dspaid(&kept), 1);
  EXPECT_EQ(C_mgers_releas(0, &kept), 0);
}

}  // namespace
