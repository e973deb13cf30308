// The curve library on hand-computed Hermite spans, and the line and
// circle crossings that the hiding geometry relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/curve_library.h"

namespace {

constexpr double kCurvePi = 3.141592653589793;

void expect_all_near(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

TEST(CurveLibraryTest, PointsProjectionsAndLengthsOfHermiteSpans) {
  // P0 (0, 0), D0 (1, 0), P1 (1, 1), D1 (0, 1).
  const double span[12] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1};
  double bez[12];
  ASSERT_EQ(C_splin_blnbay(span, 0, bez), 0);
  expect_all_near(std::vector<double>(bez, bez + 12), {0, 0, 1, 1.0 / 3, 0, 1, 1, 2.0 / 3, 1, 1, 1, 1}, 1e-12);
  double p[2];
  ASSERT_EQ(C_splin_baypt(bez, 0, 0.5, p), 0);
  expect_all_near({p[0], p[1]}, {0.625, 0.375}, 1e-12);
  // The normal at 0.5 is (-1, 1) / sqrt 2: a point off it projects back.
  const double off[2] = {0.625 - 0.1, 0.375 + 0.1};
  double f = 0;
  int32_t status = 1;
  ASSERT_EQ(C_splin_prjrp2(bez, 0, off, 0, 1, &f, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(f, 0.5, 1e-6);
  // Outside the range asked for, the nearest end is no foot.
  ASSERT_EQ(C_splin_prjrp2(bez, 0, off, 0.7, 1, &f, &status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(f, 0.7, 1e-9);
  EXPECT_EQ(C_splin_prjrp2(bez, 0, off, 0.7, 0.6, &f, &status), 1);
  // A straight span at even speed: length 3, one line piece.
  const double straight[12] = {0, 0, 3, 0, 1, 0, 1, 0, 3, 0, 3, 0};
  ASSERT_EQ(C_splin_blnbay(straight, 0, bez), 0);
  EXPECT_NEAR(C_splin_baylnx(bez, 0, 0, 1), 3, 1e-9);
  EXPECT_NEAR(C_splin_baylnx(bez, 0, 0.5, 1), 1.5, 1e-9);
  int32_t kind = -1;
  double piece[5], reached = 0;
  ASSERT_EQ(C_getcr(bez, 0, 1e-6, 0, 1, &kind, piece, &reached), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(reached, 1.0);
  expect_all_near(std::vector<double>(piece, piece + 5), {0, 1, 0, 0, 3}, 1e-12);
  // Weights of 2 with doubled derivatives are the same curve; a weight
  // that is not above 0 is refused.
  const double weighted[12] = {0, 0, 2, 0, 2, 0, 2, 0, 0, 2, 1, 1};
  double wb[12], q[2];
  ASSERT_EQ(C_splin_blnbay(weighted, 1, wb), 0);
  ASSERT_EQ(C_splin_blnbay(span, 0, bez), 0);
  for (double t : {0.1, 0.5, 0.9}) {
    C_splin_baypt(bez, 0, t, p);
    C_splin_baypt(wb, 1, t, q);
    expect_all_near({p[0], p[1]}, {q[0], q[1]}, 1e-12);
  }
  const double unweighted[12] = {0, 0, 2, 0, 0, 0, 2, 0, 0, 2, 1, 1};
  EXPECT_EQ(C_splin_blnbay(unweighted, 1, wb), 1);
}

TEST(CurveLibraryTest, ArcPiecesOfAQuarterCircleAndTheirDirections) {
  const double k = 5 * 4 * (std::sqrt(2.0) - 1);  // derivative of a quarter of radius 5
  const double quarter[12] = {5, 0, 0, k, 1, 0, 1, 0, -k, 0, 0, 5};
  double bez[12], piece[5], reached = 0;
  ASSERT_EQ(C_splin_blnbay(quarter, 0, bez), 0);
  double from = 0;
  int pieces = 0;
  int32_t kind = -1;
  while (from < 1.0 && pieces < 100) {
    ASSERT_EQ(C_getcr(bez, 0, 1e-4, from, 1.0, &kind, piece, &reached), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_NEAR(piece[2], 5, 0.1);
    EXPECT_GT(piece[4], piece[3]);
    from = reached;
    ++pieces;
  }
  EXPECT_EQ(from, 1.0);
  EXPECT_GT(pieces, 1);
  // No piece at all within a tolerance of 0.
  EXPECT_EQ(C_getcr(bez, 0, 0, 0, 1, &kind, piece, &reached), 1);
  EXPECT_EQ(kind, 2);

  const double arcs[10] = {0, 0, 1, 0, kCurvePi / 2, 0, 0, 1, kCurvePi / 2, kCurvePi};
  int32_t flags[2] = {-1, -1};
  const double along[6] = {1, 0, 0, 1, -1, 0};
  ASSERT_EQ(C_bnd_getdirs(arcs, 2, along, 1e-9, flags), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  const double back[6] = {-1, 0, 0, 1, 1, 0};
  const double back_arcs[10] = {0, 0, 1, kCurvePi / 2, kCurvePi, 0, 0, 1, 0, kCurvePi / 2};
  ASSERT_EQ(C_bnd_getdirs(back_arcs, 2, back, 1e-9, flags), 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);
  const double astray[6] = {0, 1, 1, 0, 0, 1};
  EXPECT_EQ(C_bnd_getdirs(arcs, 2, astray, 1e-9, flags), 1);
}

TEST(CurveLibraryTest, LineAndCircleCrossingsAnswerFourCases) {
  // The line y = 0 from x = -10 to 10; the first point is the one at the
  // smaller line parameter.
  const double line[5] = {0, 1, 0, -10, 10};
  struct Case {
    std::vector<double> circle;
    int32_t status;
  };
  for (const auto& c : {Case{{0, 0, 5, kCurvePi / 4, kCurvePi / 2}, 0}, Case{{0, 0, 5, kCurvePi / 2, 3 * kCurvePi / 2}, 1},
                        Case{{0, 0, 5, -kCurvePi / 2, kCurvePi / 2}, 2}, Case{{0, 0, 5, 0, 2 * kCurvePi}, 3},
                        Case{{0, 20, 5, 0, 2 * kCurvePi}, -2}}) {
    double x1[2], x2[2];
    int32_t status = 9;
    C_intsc_lnxcr3(line, c.circle.data(), x1, x2, &status);
    EXPECT_EQ(status, c.status);
    if (status >= 0) {
      EXPECT_NEAR(x1[0], -5, 1e-12);
      EXPECT_NEAR(x2[0], 5, 1e-12);
    }
  }
}

}  // namespace
