// Moves between frames of different scales: a similarity.
#include <gtest/gtest.h>

#include "model_fixture.h"

namespace {

TEST_F(ModelTest, FramesOfDifferentScalesScaleWhatMoves) {
  // F0 at the origin, F1 at (10, 0) turned a quarter with twice the scale:
  // (x, y) -> (10 - 2 y, 2 x).
  const double f0[5] = {0, 0, 1, 0, 1}, f1[5] = {10, 0, 0, 1, 2};
  ElemPtr p = point(1, 2);
  ElemPtr c = circle(1, 0, 1, 0, kPi / 2);
  ElemPtr pl = store(21, 0, {2, 0, 0, 1, 1});
  ElemPtr sp = store(15, 0, {1, 0, 1, 1, 0, 0, 3, 0, 1, 0, 1, 0, 3, 0, 3, 0, 0, 0});
  for (ElemPtr e : {p, c, pl, sp}) ASSERT_EQ(C_geom_telem(f0, f1, &e), 0);
  double d[18];
  C_mgqry_retrve(&p, 2, 0, d);
  EXPECT_NEAR(d[0], 6, 1e-12);
  EXPECT_NEAR(d[1], 2, 1e-12);
  C_mgqry_retrve(&c, 5, 0, d);
  EXPECT_NEAR(d[0], 10, 1e-12);
  EXPECT_NEAR(d[1], 2, 1e-12);
  EXPECT_NEAR(d[2], 2, 1e-12) << "the radius doubles";
  EXPECT_NEAR(d[3], kPi / 2, 1e-12);
  C_mgqry_retrve(&pl, 5, 0, d);
  EXPECT_NEAR(d[3], 8, 1e-12);
  EXPECT_NEAR(d[4], 2, 1e-12);
  // A spline's derivatives grow with it: (3, 0) -> (0, 6).
  C_mgqry_retrve(&sp, 18, 0, d);
  EXPECT_NEAR(d[6], 0, 1e-12);
  EXPECT_NEAR(d[7], 6, 1e-12);
  EXPECT_NEAR(d[14], 10, 1e-12);
  EXPECT_NEAR(d[15], 6, 1e-12);
}

TEST_F(ModelTest, ASmoothCurveMovesAndEndsWithAllItsSpans) {
  // Three points, two spans, the state and spare words: 27 doubles.
  ElemPtr sp = store(15, 0, {1, 0, 2, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 9, 0, 0});
  double s[2], e[2], t1[2], t2[2];
  int32_t st = 1;
  ASSERT_EQ(C_mgqry_endpts(&sp, s, e, t1, t2, &st), 0);
  EXPECT_EQ(e[0], 9);
  const double f0[5] = {0, 0, 1, 0, 1}, f1[5] = {0, 1, 1, 0, 1};
  ASSERT_EQ(C_geom_telem(f0, f1, &sp), 0);
  ASSERT_EQ(C_mgqry_endpts(&sp, s, e, t1, t2, &st), 0);
  EXPECT_EQ(s[1], 1);
  EXPECT_EQ(e[0], 9);
  EXPECT_EQ(e[1], 1) << "the last point moves too";
  double mid[2];
  C_mgqry_retrve(&sp, 2, 14, mid);
  EXPECT_EQ(mid[1], 1);
}

}  // namespace
