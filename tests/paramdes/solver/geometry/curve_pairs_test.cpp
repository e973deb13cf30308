// One dimension between a curve and a point, a line or another curve:
// placements, side recording and the signed measures, on an ellipse and on
// a parametric curve that the test application answers.
#include "paramdes/solver/geometry/curve_pairs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/pair_dispatch.h"
#include "tests/paramdes/solver/graph_fixture.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

class CurvePairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    curve.curve = ksl_test::parabola;
  }
  // x^2/100 + y^2/36 = 1; its normal perp(tangent) points outwards.
  geometry ellipse{KSL_ELLIPSE, {0, 0}, {1, 0}, 10, 6};
  geometry curve{KSL_PARAMETRIC};
  ksl_test::dimension dim5 = ksl_test::dimension_of(KSL_DISTANCE, 5.0);
};

using ksl_test::moved_position;

TEST_F(CurvePairsTest, PointReachesTheSignedOffsetOfAnEllipse) {
  // A point 3 outside the top of the ellipse, dimension value 5: side 1
  // aims 5 outside, side 2 five inside.  Either way the measure then gives
  // the value back and the distance is 5.
  geometry pt{KSL_POINT, {0.5, 9}};
  geometry_record rp(&pt), re(&ellipse);
  for (int side : {1, 2}) {
    dimension_record rec(&dim5, nullptr);
    rec.flags1 = side;
    pair_problem p{&rp, &re, &rec, 1, 0, 5.0};
    transform_record out;
    ASSERT_EQ(place_point_curve(p, out), 1) << side;
    vec x = moved_position(rp, out);
    EXPECT_NEAR(point_distance(x, re), 5.0, 1e-8) << side;
    bool inside = x.x * x.x / 100 + x.y * x.y / 36 < 1;
    EXPECT_EQ(inside, side == 2);
    geometry moved{KSL_POINT, x};
    geometry_record rm(&moved);
    pair_problem m{&rm, &re, &rec, 1, 0, 0.0};
    double v = 0;
    EXPECT_EQ(measure_point_curve(m, &v), 1);
    EXPECT_NEAR(v, 5.0, 1e-8) << side;
  }
}

TEST_F(CurvePairsTest, PointPlacementStopsAfterOnePassForSignOrientations) {
  // The target (4) differs from the record's own value (5): the satisfaction
  // test never holds, so forty passes fail; a sign-combination orientation
  // takes the single pass.
  geometry pt{KSL_POINT, {0.5, 9}};
  geometry_record rp(&pt), re(&ellipse);
  dimension_record rec(&dim5, nullptr);
  rec.flags1 = 1;
  transform_record out;
  pair_problem plain{&rp, &re, &rec, 1, 0, 4.0};
  EXPECT_EQ(place_point_curve(plain, out), -1);
  EXPECT_TRUE(out.is_identity());
  pair_problem signs{&rp, &re, &rec, 1, 12, 4.0};
  ASSERT_EQ(place_point_curve(signs, out), 1);
  EXPECT_NEAR(point_distance(moved_position(rp, out), re), 4.0, 1e-6);
}

TEST_F(CurvePairsTest, PointOnAParametricCurveByItsHelpPoint) {
  // The ksl_test::parabola y = x^2 carries the dimension's help point; the contact
  // found from it is the foot of the point, and the placement leaves the
  // point on the normal there at offset 0.5, storing the parameter.
  geometry pt{KSL_POINT, {-1.5, 3.5}};
  geometry_record rp(&pt), rc(&curve);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 0.5);
  dimension_record_hp1 rec(&d, nullptr, rc);
  rec.help_point_of(rc)->set_parameter(-1.0);  // as read from the application
  rec.flags1 = 2;  // the point lies above: cross(X - P, D1) < 0
  pair_problem p{&rp, &rc, &rec, 1, 0, 0.5};
  EXPECT_EQ(record_point_curve_side(p), 0);
  EXPECT_EQ(rec.flags1, 2);
  transform_record out;
  ASSERT_EQ(place_point_curve(p, out), 1);
  double t = rec.get_help_parameter(rc);
  vec at{t, t * t}, n = vec_perp(vec_unit({1, 2 * t}));
  vec x = moved_position(rp, out);
  EXPECT_NEAR(x.x, at.x - 0.5 * n.x, 1e-8);
  EXPECT_NEAR(x.y, at.y - 0.5 * n.y, 1e-8);

  // Without a help point a parametric curve gives no contact: nothing is
  // recorded or placed.
  dimension_record plain(&d, nullptr);
  pair_problem q{&rp, &rc, &plain, 1, 0, 0.5};
  transform_record none;
  EXPECT_EQ(place_point_curve(q, none), -1);
  EXPECT_EQ(record_point_curve_side(q), -1);
  EXPECT_EQ(plain.flags1, 0);
}

TEST_F(CurvePairsTest, RecordersWriteTheSideAndCurvesAnswerMinusOne) {
  geometry above{KSL_POINT, {1, 8}}, below{KSL_POINT, {1, 2}};
  geometry high{KSL_LINE, {0, 9}, {1, 0}}, low{KSL_LINE, {0, -9}, {1, 0}};
  geometry_record re(&ellipse), ra(&above), rb(&below), rh(&high), rl(&low);
  struct row {
    const char* what;
    const geometry_record* a;
    const geometry_record* b;
    int (*recorder)(pair_problem&);
    int side, answer;
  } rows[] = {
      {"point outside", &ra, &re, record_point_curve_side, 1, 0},
      {"point inside", &rb, &re, record_point_curve_side, 2, 0},
      {"curve, point outside", &re, &ra, record_curve_point_side, 1, -1},
      // A line above the top: its offset (L0 - P) . perp(d) is -3.
      {"line above", &rh, &re, record_line_curve_side, 2, 0},
      {"line below", &rl, &re, record_line_curve_side, 1, 0},
      {"curve, line above", &re, &rh, record_curve_line_side, 2, -1},
  };
  for (const row& r : rows) {
    dimension_record rec(&dim5, nullptr);
    pair_problem p{r.a, r.b, &rec, 1, 0, 0.0};
    EXPECT_EQ(r.recorder(p), r.answer) << r.what;
    EXPECT_EQ(rec.flags1, r.side) << r.what;
  }
}

TEST_F(CurvePairsTest, CircleCentredOnTheCurveIsDecidedByItsRimPoint) {
  // The centre lies on the top of the ellipse; the help point on the rim
  // is above, so the opposite rim point (inside) decides: side 2.
  geometry circle{KSL_CIRCLE, {0, 6}, {1, 0}, 0.5};
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 1.0);
  geometry_record re(&ellipse), rk(&circle);
  for (auto [help_y, side] : {std::pair{6.5, 2}, std::pair{5.5, 1}}) {
    d.help[&circle] = {0, help_y};
    dimension_record_hp1 rec(&d, nullptr, rk);
    rec.prepare();
    pair_problem p{&rk, &re, &rec, 1, 0, 0.0};
    EXPECT_EQ(record_point_curve_side(p), 0);
    EXPECT_EQ(rec.flags1, side) << help_y;
  }
}

TEST_F(CurvePairsTest, RecordedLineSideIsKeptByTheShift) {
  // Record, then place at 2: the line stays on its side of the ellipse.
  for (double y : {9.0, -9.0}) {
    geometry line{KSL_LINE, {3, y}, {1, 0}};
    geometry_record rl(&line), re(&ellipse);
    dimension_record rec(&dim5, nullptr);
    pair_problem p{&rl, &re, &rec, 1, 0, 2.0};
    record_line_curve_side(p);
    transform_record out;
    ASSERT_EQ(place_line_curve_shift(p, out), 1);
    EXPECT_NEAR(moved_position(rl, out).y, y > 0 ? 8.0 : -8.0, 1e-8);
    // The full placement takes the same path when a contact is found.
    transform_record full;
    ASSERT_EQ(place_line_curve(p, full), 1);
    EXPECT_NEAR(full.ty, out.ty, 1e-12);
  }
}

TEST_F(CurvePairsTest, LineWithoutContactTurnsOntoTheTangentAtTheHelpParameter) {
  // A vertical line never runs parallel to the ksl_test::parabola's tangent, so no
  // contact exists; the line turns the short way onto the tangent at the
  // help parameter 1 and passes at the offset from the curve point there.
  geometry line{KSL_LINE, {4, 0}, {0, 1}};
  geometry_record rl(&line), rc(&curve);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 0.25);
  dimension_record_hp1 rec(&d, nullptr, rc);
  rec.help_point_of(rc)->set_parameter(1.0);
  rec.flags1 = 1;
  pair_problem p{&rl, &rc, &rec, 1, 0, 0.25};
  transform_record out;
  ASSERT_EQ(place_line_curve(p, out), 1);
  geometry_record moved = rl;
  g_apply_transform(out, moved);
  vec u = vec_unit({1, 2});
  vec d1 = g_line_direction(moved);
  EXPECT_NEAR(d1.x, u.x, 1e-12);
  EXPECT_NEAR(d1.y, u.y, 1e-12);
  EXPECT_NEAR(vec_dot(vec_sub(g_line_point(moved), {1, 1}), vec_perp(u)), 0.25, 1e-12);
}

TEST_F(CurvePairsTest, AngleToACurveTurnsByItsDirection) {
  // The ellipse's major axis is the curve's direction for angle kinds.
  geometry tilted{KSL_ELLIPSE, {0, 0}, {0.6, 0.8}, 10, 6};
  geometry line{KSL_LINE, {2, 1}, {1, 0}};
  geometry_record rt(&tilted), rl(&line);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_ANGLE, kPi / 6);
  dimension_record rec(&d, nullptr);
  struct row {
    const geometry_record* a;
    const geometry_record* b;
    int (*place)(pair_problem&, transform_record&);
  } rows[] = {{&rl, &rt, place_line_curve_angle}, {&rt, &rl, place_curve_line_angle}};
  for (const row& r : rows) {
    pair_problem p{r.a, r.b, &rec, 1, 0, kPi / 6};
    transform_record out;
    ASSERT_EQ(r.place(p, out), 1);
    geometry_record a = *r.a;
    g_apply_transform(out, a);
    vec da = g_direction(a), db = g_direction(*r.b);
    EXPECT_NEAR(std::atan2(vec_cross(da, db), vec_dot(da, db)), kPi / 6, 1e-12);
  }
}

TEST_F(CurvePairsTest, PairMeasureSignsByTheRecordedSide) {
  // A second ellipse whose bottom (0, 8) lies 2 above the first one's top.
  geometry upper{KSL_ELLIPSE, {0, 10}, {1, 0}, 10, 2};
  geometry pt{KSL_POINT, {0, 9}}, line{KSL_LINE, {0, 9}, {1, 0}};
  geometry_record re(&ellipse), ru(&upper), rp(&pt), rl(&line);
  struct row {
    const char* what;
    const geometry_record* a;
    const geometry_record* b;
    int first_end;
    double expected;
  } rows[] = {
      {"point-curve", &rp, &re, 1, 3.0},   {"curve-point", &re, &rp, 1, 3.0},
      {"line-curve", &rl, &re, 1, -3.0},   {"curve-line", &re, &rl, 1, -3.0},
      {"curve-curve", &re, &ru, 1, -2.0},  {"curve-curve, second end", &re, &ru, 0, -2.0},
  };
  for (const row& r : rows) {
    for (int side : {1, 2}) {
      dimension_record rec(&dim5, nullptr);
      rec.flags1 = side;
      pair_problem p{r.a, r.b, &rec, r.first_end, 0, 0.0};
      double v = 0;
      EXPECT_EQ(pair_measure(p, &v), 1) << r.what;
      EXPECT_NEAR(v, side == 2 ? -r.expected : r.expected, 1e-8) << r.what << " side " << side;
    }
  }
}

TEST_F(CurvePairsTest, CurveCurveMeasureStoresEachCurvesParameter) {
  // Both curves carry help points; with the second end moving, the measure
  // reads from the reference's contact and each curve keeps its own
  // parameter.
  geometry upper{KSL_ELLIPSE, {0, 10}, {1, 0}, 10, 2};
  geometry_record re(&ellipse), ru(&upper);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 2.0);
  d.help[&ellipse] = {1, 5.9};
  d.help[&upper] = {1, 8.1};
  dimension_record_hp2 rec(&d, nullptr, re, ru);
  rec.prepare();
  pair_problem p{&re, &ru, &rec, 0, 0, 0.0};
  double v = 0;
  ASSERT_EQ(measure_curve_curve(p, &v), 1);
  EXPECT_NEAR(std::fabs(v), 2.0, 1e-8);
  EXPECT_NEAR(std::fmod(rec.get_help_parameter(re) + 4 * kPi, 2 * kPi), kPi / 2, 1e-6);
  EXPECT_NEAR(std::fmod(rec.get_help_parameter(ru) + 4 * kPi, 2 * kPi), 3 * kPi / 2, 1e-6);
}

class CurvePairDispatchTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
};

TEST_F(CurvePairDispatchTest, PointAndEllipseThroughTheDispatch) {
  // The point end records its side and is placed; the ellipse end records
  // the side too but a distance never places the curve.
  geometry_node* p = add(KSL_POINT, {1, -8});
  geometry_node* e = add(KSL_ELLIPSE, {0, 0}, 10.0, {1, 0});
  apps.back()->minor = 6;
  d_node* d = join(KSL_DISTANCE, p, e, 4);
  d->record()->flags1 = 0;
  EXPECT_EQ(solve_pair(d->link1()), 0);
  EXPECT_EQ(d->record()->flags1, 1);  // outside: positive offset
  transform_record out;
  ASSERT_EQ(place_pair(d->link1(), 0, 0, out), 1);
  vec x = moved_position(p->geometry, out);
  EXPECT_NEAR(point_distance(x, e->geometry), 4, 1e-8);
  EXPECT_LT(x.y, -6);

  d->record()->flags1 = 0;
  EXPECT_EQ(solve_pair(d->link2()), -1);
  EXPECT_EQ(d->record()->flags1, 1);
  transform_record none;
  EXPECT_EQ(place_pair(d->link2(), 0, 0, none), -1);
  EXPECT_TRUE(none.is_identity());
}

}  // namespace
}  // namespace ksl
