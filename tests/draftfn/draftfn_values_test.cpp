/*
 * Checks drafting routines against expected values: reading angles, number text, sign reversal and
 * the curve through given points. Results come back through pointers into buffers the tests own.
 * The decimals setting is shared state, so the digit cases put it back when done.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"

namespace {

// The direction (1, -1) lies at 315 degrees and gives 3150, while a tiny negative y rounds to 0
// rather than 3600. The upside flag is still 0 at 900 but 1 at 2700.
TEST(DraftTextAngle, ReadingAngleInTenths) {
  struct Case {
    double x, y;
    int32_t angle, upside;
  } cases[] = {
      {1, 0, 0, 0},     {0, 1, 900, 0},   {-1, 0, 1800, 1}, {0, -1, 2700, 1},
      {1, -1, 3150, 0}, {-1, 1, 1350, 1}, {1, 1e-9, 0, 0},  {1, -1e-9, 0, 0},
      {0, 0, 0, 0},     {-1, -1e-4, 1800, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    int32_t angle = -1, upside = -1;
    C_fkdm2_txtang(c.x, c.y, &angle, &upside);
    EXPECT_EQ(angle, c.angle);
    EXPECT_EQ(upside, c.upside);
  }
}

// With the setting at 0, type 1 still keeps three places, so 12.3456789 gives 12.346. The double
// nearest 2.005 lies just below it, so two places give 2.00, stripped to 2.
TEST(DraftDigits, DecimalsTrailingZerosAndPoint) {
  struct Case {
    int32_t decimals;
    int32_t type;
    double value;
    const char* text;
  } cases[] = {
      {0, 1, 40.0, "40"},       {0, 1, 12.3456789, "12.346"}, {0, 1, 0.1, "0.1"},
      {0, 7, 90.0, "90"},       {2, 1, 2.005, "2"},           {2, 1, 2.5, "2.5"},
      {5, 3, 1.0 / 3, "0.33333"}, {0, 1, -0.0001, "0"},       {0, 1, 1e40, "1e+40"},
      {0, 1, 0.0, "0"},
  };
  int32_t saved = DMDTA.decimals;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DMDTA.decimals = c.decimals;
    char buf[32];
    int32_t n = -1;
    C_fkdm1_digits(c.type, 0, c.value, buf, &n);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.text);
  }
  // EXPECT_EQ does not end the test on a mismatch, so the restore is still reached.
  DMDTA.decimals = saved;
}

TEST(DraftDigits, DisplayFormZeroLeavesTheText) {
  char buf[8] = "12.5";
  int32_t n = 4;
  C_utdim_dsply0(0, &n, buf);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "12.5");
}

TEST(DraftSign, NegatesInPlaceAndReversesALine) {
  double line[5] = {0.0, 1.0, 2.0, -3.0, 4.0};
  C_fkgp2_dpsign(line, line, 5);
  // Either sign of zero passes here, since -0.0 compares equal to 0.0.
  EXPECT_EQ(line[0], -0.0);
  EXPECT_EQ(line[1], -1.0);
  EXPECT_EQ(line[2], -2.0);
  EXPECT_EQ(line[3], 3.0);
  EXPECT_EQ(line[4], -4.0);
  EXPECT_EQ(C_utdim_dmint2(), 0);
}

TEST(DraftPointCurve, SpansThroughThePointsWithChordTangents) {
  const double pts[6] = {0, 0, 10, 0, 20, 10};
  double data[64];
  int32_t n = 0;
  ASSERT_EQ(C_fksp1_dspl3d(2, 3, 0, pts, nullptr, data, &n), 0);
  EXPECT_EQ(n, 27);
  EXPECT_EQ(data[0], 1.0);
  EXPECT_EQ(data[2], 2.0);
  EXPECT_EQ(data[3], 1.0);
  // Point k at double 10k - 6.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(data[10 * k - 6], pts[2 * k - 2]);
    EXPECT_EQ(data[10 * k - 5], pts[2 * k - 1]);
  }
  // The first tangent is the parabola's through the first three points
  // (chord-length nodes), times the chord.
  EXPECT_NEAR(data[6], 9.675382212353982, 1e-9);
  // Nodes 0, 10 and 24.142 give the slope (1.1213, -0.2929); made unit length and multiplied by
  // the chord 10, it is (9.675, -2.527).
  EXPECT_NEAR(data[7], -2.5272473256221177, 1e-9);
  // The end derivative of span 1 and the start derivative of span 2 share
  // a direction.
  double a = std::atan2(data[13], data[12]), b = std::atan2(data[17], data[16]);
  EXPECT_NEAR(a, b, 1e-12);
  // Continuing a piece starts with its end tangent.
  const double t[2] = {0.0, 2.0};
  // Only the direction of the given tangent counts: (0, 2) becomes (0, 10) over the chord of 10.
  ASSERT_EQ(C_fksp1_dspl3d(2, 2, 1, pts, t, data, &n), 0);
  EXPECT_NEAR(data[6], 0.0, 1e-12);
  EXPECT_NEAR(data[7], 10.0, 1e-12);
  // Refusals.
  EXPECT_EQ(C_fksp1_dspl3d(1, 3, 0, pts, nullptr, data, &n), 1);
  EXPECT_EQ(C_fksp1_dspl3d(2, 1, 0, pts, nullptr, data, &n), 1);
  // Coincident points leave a zero chord, which has no direction.
  const double same[4] = {1, 1, 1, 1};
  EXPECT_EQ(C_fksp1_dspl3d(2, 2, 0, same, nullptr, data, &n), 1);
}

}  // namespace
