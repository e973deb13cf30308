// Geometry, intersections, transforms and the arithmetic evaluator against
// values worked out by hand.
#include <cmath>
#include <numbers>

#include "model_fixture.h"

namespace {

// Pins plane geometry, crossings, angle helpers and the expression evaluator to values that can be
// worked out on paper. The plain tests use bare arrays: an axis is origin, cosine, sine and scale;
// a line is its normal, its offset along that normal and two parameters along its direction; a
// circle is centre, radius, start and end angle. The ModelTest cases store such shapes as
// elements, run the element-level calls on them and read the stored data back.
constexpr double kEps = 1e-12;

void expect_pt(const double* got, double x, double y) {
  EXPECT_NEAR(got[0], x, kEps);
  EXPECT_NEAR(got[1], y, kEps);
}

TEST(Geometry, AxisTransforms) {
  // Axis at (10, 5), turned a quarter, scale 2: axis (1, 0) is model (10, 7).
  const double axis[5] = {10, 5, 0, 1, 2};
  struct Case { double in[2], model[2]; };
  // The last case traced: (3, -2) scales to (6, -4), turns to (4, 6) and lands at (14, 11) once
  // the origin is added.
  const Case cases[] = {{{1, 0}, {10, 7}}, {{0, 1}, {8, 5}}, {{0, 0}, {10, 5}}, {{3, -2}, {14, 11}}};
  for (const Case& c : cases) {
    double out[2], back[2];
    C_geom_t2dpt(1, axis, c.in, out);
    expect_pt(out, c.model[0], c.model[1]);
    // Mode 2 inverts mode 1, so the model point has to come back to the input.
    C_geom_t2dpt(2, axis, out, back);
    expect_pt(back, c.in[0], c.in[1]);
  }
  double v[2] = {1, 0}, out[2];
  C_geom_t2dvc(1, axis, v, out);
  expect_pt(out, 0, 1);  // directions turn, without translation or scale
  C_geom_t2dvc(2, axis, out, v);
  expect_pt(v, 1, 0);
}

TEST(Geometry, LineThroughTwoPoints) {
  struct Case { double p[2], q[2], line[5]; int32_t status; };
  const Case cases[] = {
      {{0, 0}, {4, 0}, {0, 1, 0, 0, 4}, 0},     // along x: normal (0, 1), d = (1, 0)
      {{1, 1}, {1, 5}, {-1, 0, -1, 1, 5}, 0},   // up: d = (0, 1), n = (-1, 0)
      {{0, 2}, {3, 6}, {-0.8, 0.6, 1.2, 1.6, 6.6}, 0},  // d = (0.6, 0.8)
      {{2, 2}, {2, 2}, {}, 1},
  };
  for (const Case& c : cases) {
    double l[5];
    int32_t st;
    C_geom_ptlpt(c.p, c.q, l, &st);
    EXPECT_EQ(st, c.status);
    // Coincident points give no direction; status 1 is the whole expectation, and l is not read.
    if (st) continue;
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(l[i], c.line[i], kEps) << i;
    // point(t1) is p and point(t2) is q.
    EXPECT_NEAR(l[2] * l[0] + l[3] * l[1], c.p[0], kEps);
    // The direction is (l[1], -l[0]), so point(t) = t * direction + l[2] * normal. For (0, 2) to
    // (3, 6), t2 = 6.6 gives y = 1.2 * 0.6 + 6.6 * 0.8 = 6.
    EXPECT_NEAR(l[2] * l[1] - l[4] * l[0], c.q[1], kEps);
  }
}

TEST(Geometry, Intersections) {
  double lx[5], ly[5], ld[5], pt[2], x1[2], x2[2];
  int32_t st, err;
  double o[2] = {0, 0}, a[2] = {4, 0}, b[2] = {0, 3}, c[2] = {1, 1}, d[2] = {5, 1};
  C_geom_ptlpt(o, a, lx, &st);
  C_geom_ptlpt(o, b, ly, &st);
  C_geom_ptlpt(c, d, ld, &st);  // parallel to lx
  ASSERT_EQ(C_intsc_lnxln(lx, ly, pt, &err), 0);
  expect_pt(pt, 0, 0);
  EXPECT_EQ(C_intsc_lnxln(lx, ld, pt, &err), 1);
  EXPECT_EQ(err, 1);

  // y = 1 against the circle of radius 2 at the origin: x = -+sqrt(3).
  const double circle[5] = {0, 0, 2, 0, 2 * kPi};
  // ld runs towards +x, and x1 is the crossing it meets first.
  ASSERT_EQ(C_intsc_lnxcr2(ld, circle, x1, x2, &st), 0);
  expect_pt(x1, -std::sqrt(3.0), 1);
  expect_pt(x2, std::sqrt(3.0), 1);
  const double far[5] = {0, 10, 2, 0, 2 * kPi};
  // The centre lies 9 from the line, more than the radius of 2, so there is no crossing.
  EXPECT_EQ(C_intsc_lnxcr2(ld, far, x1, x2, &st), 1);
  EXPECT_EQ(st, -1);
  // The upper-right quarter arc holds only the second crossing.
  const double quarter[5] = {0, 0, 2, 0, kPi / 2};
  // The crossings sit at 150 and 30 degrees and the arc spans 0 to 90. Status 2 means only the
  // second is on the arc, 3 means both, and -2 a line that misses the circle.
  C_intsc_lnxcr3(ld, quarter, x1, x2, &st);
  EXPECT_EQ(st, 2);
  C_intsc_lnxcr3(ld, circle, x1, x2, &st);
  EXPECT_EQ(st, 3);
  C_intsc_lnxcr3(ld, far, x1, x2, &st);
  EXPECT_EQ(st, -2);

  double p[2] = {3, 7}, foot[2];
  C_intsc_ptxln(p, lx, foot);
  expect_pt(foot, 3, 0);
  C_intsc_ptxln(p, ld, foot);
  expect_pt(foot, 3, 1);
  double q[2] = {3, 4};
  C_intsc_ptxcr(q, circle, q);  // in and out alias
  expect_pt(q, 1.2, 1.6);
  C_intsc_ptxpt(a, b, pt);
  expect_pt(pt, 2, 1.5);

  // Two circles of radius 5 with centres 6 apart cross at (3, -+4).
  const double c1[5] = {0, 0, 5, 0, 2 * kPi}, c2[5] = {6, 0, 5, 0, 2 * kPi};
  // Half the centre distance is 3, so the crossings lie sqrt(25 - 9) = 4 off the centre line, the
  // upper one first.
  ASSERT_EQ(C_bnd_crxcr2(c1, c2, x1, x2, &st), 0);
  expect_pt(x1, 3, 4);
  expect_pt(x2, 3, -4);
  const double c3[5] = {20, 0, 5, 0, 2 * kPi};
  EXPECT_EQ(C_bnd_crxcr2(c1, c3, x1, x2, &st), 1);
}

TEST(Geometry, AnglesAndNumbers) {
  struct Atan { double dy, dx, angle; };
  // The arguments are dy, then dx. Angles run from 0 up to 2 pi instead of turning negative, and
  // the undefined (0, 0) gives 0.
  for (const Atan& c : {Atan{0, 1, 0}, Atan{1, 0, kPi / 2}, Atan{0, -1, kPi}, Atan{-1, 0, 1.5 * kPi},
                        Atan{-1, 1, 1.75 * kPi}, Atan{0, 0, 0}})
    EXPECT_NEAR(C_func1_atanx(c.dy, c.dx), c.angle, kEps);
  struct Fix { double a1, a2, s, e; };
  // The start is brought into the first turn and the end is kept above it: (1, 0.5) gains a turn
  // at its end, while 0 to 2 pi stays a full circle and does not collapse to nothing.
  for (const Fix& c : {Fix{-kPi / 2, 0, 1.5 * kPi, 2 * kPi}, Fix{3 * kPi, 3.5 * kPi, kPi, 1.5 * kPi},
                       Fix{1, 0.5, 1, 0.5 + 2 * kPi}, Fix{0, 2 * kPi, 0, 2 * kPi}}) {
    double s, e;
    C_func1_angfix(1, c.a1, c.a2, &s, &e);
    EXPECT_NEAR(s, c.s, 1e-9);
    EXPECT_NEAR(e, c.e, 1e-9);
  }
  const double arc[5] = {0, 0, 1, 1.5 * kPi, 2.5 * kPi};  // across angle 0
  // 0.1 is below the start angle but counts as 0.1 + 2 pi, about 6.38, which lies between 4.71 and
  // 7.85. For pi neither 3.14 nor 9.42 does.
  EXPECT_EQ(C_geom_crangchk(arc, 0.1), 1);
  EXPECT_EQ(C_geom_crangchk(arc, 1.6 * kPi), 1);
  EXPECT_EQ(C_geom_crangchk(arc, kPi), 0);
  EXPECT_EQ(npow(2.0, 10), 1024.0);
  EXPECT_EQ(npow(2.0, -2), 0.25);
  EXPECT_EQ(npow(-3.0, 3), -27.0);
  EXPECT_EQ(npow(5.0, 0), 1.0);
  // Halves round away from zero on both sides; rounding to even would give 2 and -2.
  EXPECT_EQ(C_func1_nint(2.5), 3);
  EXPECT_EQ(C_func1_nint(-2.5), -3);
  EXPECT_EQ(C_func1_nint(-2.4), -2);
  double v[2] = {3, 4}, w[2] = {-4, 3}, u[2], len;
  EXPECT_EQ(C_geom_v2dot(v, w), 0.0);
  EXPECT_EQ(C_geom_v2cros(v, w), 25.0);
  EXPECT_EQ(C_geom_v2dist(v, w), std::sqrt(50.0));
  C_geom_v2norm(v, u, &len);
  expect_pt(u, 0.6, 0.8);
  EXPECT_EQ(len, 5.0);
  double zero[2] = {0, 0};
  // A zero vector reports 1 but still yields the usable unit vector (1, 0).
  EXPECT_EQ(C_geom_v2norm(zero, u, &len), 1);
  expect_pt(u, 1, 0);
  // Both points are 5 from the origin, and the tie goes to the first.
  EXPECT_EQ(C_geom_nearpt(v, w, zero), 1);
  double ref[2] = {-4, 2};
  EXPECT_EQ(C_geom_nearpt(v, w, ref), 2);
}

TEST(Geometry, ArithmeticTexts) {
  struct Case { const char* text; int32_t max; int32_t count; double v0, v1; };
  // A result is the number of values read, or -1 for a refused text. The power binds tighter than
  // the leading minus, so -2^2 is -4. More values than max, division by zero, an empty text and
  // values without a comma between them are all refused.
  const Case cases[] = {
      {"1+2*3", 1, 1, 7, 0},     {"(1+2)*3", 1, 1, 9, 0},   {" -2^2 ", 1, 1, -4, 0},
      {"2**3/4", 1, 1, 2, 0},    {"1.5e2", 1, 1, 150, 0},   {"10,-0.5", 2, 2, 10, -0.5},
      {".25", 1, 1, 0.25, 0},    {"1,2", 1, -1, 0, 0},      {"1/0", 1, -1, 0, 0},
      {"abc", 1, -1, 0, 0},      {"", 1, -1, 0, 0},         {"(1+2", 1, -1, 0, 0},
      {"3 4", 2, -1, 0, 0},
  };
  for (const Case& c : cases) {
    double v[2] = {};
    EXPECT_EQ(C_adm_varary(c.text, c.max, v), c.count) << c.text;
    if (c.count >= 1) {
      EXPECT_DOUBLE_EQ(v[0], c.v0) << c.text;
    }
    if (c.count >= 2) {
      EXPECT_DOUBLE_EQ(v[1], c.v1) << c.text;
    }
  }
}

TEST_F(ModelTest, RigidMovesOfElements) {
  // Frame F0 at the origin, F1 at (10, 0) turned a quarter: (x, y) -> (10 - y, x).
  const double f0[5] = {0, 0, 1, 0, 1}, f1[5] = {10, 0, 0, 1, 1};
  ElemPtr p = point(1, 2);
  ElemPtr l = line(0, 0, 2, 0);
  ElemPtr c = circle(1, 0, 1, 0, kPi / 2);
  ElemPtr pl = store(21, 0, {2, 0, 0, 1, 1});
  // e is a copy of each pointer, and the reads below use the originals, so the move has to change
  // the stored data under the same pointer.
  for (ElemPtr e : {p, l, c, pl}) ASSERT_EQ(C_geom_telem(f0, f1, &e), 0);
  double d[5], s[2], t[2];
  int32_t st;
  C_mgqry_retrve(&p, 2, 0, d);
  expect_pt(d, 8, 1);
  C_mgqry_endpts(&l, s, t, nullptr, nullptr, &st);
  expect_pt(s, 10, 0);
  expect_pt(t, 10, 2);
  C_mgqry_retrve(&c, 5, 0, d);
  expect_pt(d, 10, 1);
  EXPECT_NEAR(d[3], kPi / 2, kEps);
  EXPECT_NEAR(d[4], kPi, kEps);
  C_mgqry_retrve(&pl, 5, 0, d);
  // d[0] is the polyline's point count, so the coordinates start at d + 1.
  expect_pt(d + 1, 10, 0);
  expect_pt(d + 3, 9, 1);
  // A copy between frames leaves the source where it was.
  ElemPtr copy{};
  // Going from f1 to f0 undoes the move above, so the copy is back at (1, 2) while p stays at (8,
  // 1).
  ASSERT_EQ(C_mgrpl_trelem(11, f1, f0, &p, &copy, &st), 0);
  EXPECT_NE(copy, p);
  C_mgqry_retrve(&copy, 2, 0, d);
  expect_pt(d, 1, 2);
  C_mgqry_retrve(&p, 2, 0, d);
  expect_pt(d, 8, 1);
}

TEST_F(ModelTest, CrossingOfTwoElements) {
  ElemPtr lx = line(-5, 0, 5, 0);
  ElemPtr c = circle(0, 0, 2, 0, 2 * kPi);
  ElemPtr p = point(1, 3);
  double near_right[2] = {1.5, 0.2}, near_left[2] = {-3, 0}, out[2];
  int32_t st;
  // The line meets the circle at x = -2 and x = 2; the pick points decide which crossing is
  // returned, whichever element comes first.
  ASSERT_EQ(C_intsc_point(&lx, &c, near_right, near_right, out, &st), 0);
  expect_pt(out, 2, 0);
  ASSERT_EQ(C_intsc_point(&c, &lx, near_left, near_left, out, &st), 0);
  expect_pt(out, -2, 0);
  ASSERT_EQ(C_intsc_point(&p, &lx, near_left, near_left, out, &st), 0);
  expect_pt(out, 1, 0);  // a point gives its foot
  ElemPtr far = line(-5, 9, 5, 9);
  EXPECT_EQ(C_intsc_point(&far, &c, out, out, out, &st), 1);
  EXPECT_EQ(st, 1);
}

}  // namespace
