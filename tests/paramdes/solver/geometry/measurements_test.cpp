// Measurements between geometries: orientation codes, present values and
// target values, the fit rule of dimension types, contact points and their
// failure answers, and extremes.
#include "paramdes/solver/geometry/measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

using ksl_test::circle_at;
using ksl_test::line_through;
using ksl_test::point_at;

// Measured points come within 1e-9.
void expect_measured_vec(const vec& v, double x, double y, const char* what = "") {
  EXPECT_NEAR(v.x, x, 1e-9) << what;
  EXPECT_NEAR(v.y, y, 1e-9) << what;
}

// A kit dimension (candidate) that carries help points on the geometries
// it is given, matched by handle: a point for points, lines and circles, a
// parameter for curves.
class hp_record : public dimension_record {
 public:
  // Type and value live in the candidate, and the first argument is null because no application
  // dimension stands behind the record.
  hp_record(int32_t type, double value) : dimension_record(nullptr, new ad_candidate(type, value)) {}
  struct slot {
    // The geometry is held by pointer, so it must outlive this record.
    const geometry_record* g;
    vec p;
    double t;
    // Nonzero when the parameter counts as changed. It is what help_parameter returns, and points
    // start with 0.
    int changed;
  };
  void add_point(const geometry_record& g, vec p) { slots.push_back({&g, p, 0.0, 0}); }
  void add_parameter(const geometry_record& g, double t, int changed) {
    slots.push_back({&g, {0, 0}, t, changed});
  }
  // Handles are compared rather than record addresses, so a copy of a geometry record finds the
  // same slot. With two slots for one handle the first one wins.
  const slot* find(const geometry_record& g) const {
    for (const slot& s : slots)
      if (s.g->handle == g.handle) return &s;
    return nullptr;
  }
  slot* find(const geometry_record& g) {
    // The cast is sound because this overload runs only on a non-const record, whose slots are
    // themselves not const.
    return const_cast<slot*>(static_cast<const hp_record*>(this)->find(g));
  }
  bool has_help_point(const geometry_record& g) const override { return find(g) != nullptr; }
  void help_point(vec* out, const geometry_record& g) const override {
    const slot* s = find(g);
    if (!s) return dimension_record::help_point(out, g);
    // For reduced type 3 the point is worked out from the parameter, so the {0, 0} that
    // add_parameter stores is not handed out here. Other types return the stored point.
    if (g_reduced_type(g.type) == 3)
      g_curve_evaluate(out, nullptr, nullptr, g, s->t);
    else
      *out = s->p;
  }
  int help_parameter(const geometry_record& g, double* t) const override {
    const slot* s = find(g);
    // The answer 0 means either no slot or an unchanged parameter, and *t is left alone without a
    // slot. Ask has_help_point to tell the two apart.
    if (!s) return 0;
    *t = s->t;
    return s->changed;
  }
  void copy_help_point(const geometry_record& g, const ksl::help_point& from) override {
    if (slot* s = find(g)) {
      // Both forms are copied, whichever the geometry uses. A point help point answers 0.0 as its
      // parameter, so t becomes 0 for points, lines and circles. The changed flag stays as it was,
      // unlike in set_help_parameter.
      s->p = from.point();
      s->t = from.parameter();
    }
  }
  void set_help_parameter(const geometry_record& g, double t) override {
    if (slot* s = find(g)) {
      s->t = t;
      s->changed = 1;
    }
  }
  int help_point_count() const override { return static_cast<int>(slots.size()); }
  std::vector<slot> slots;
};

class MeasurementsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  void TearDown() override { ksl_test::reset_kit(); }
  // A record with neither an application dimension nor a candidate. It has no help points, so the
  // measurements fall back to their rules for that case.
  dimension_record plain{nullptr, nullptr};
};

TEST_F(MeasurementsTest, OrientationCodesEncodeAndDecode) {
  // Every sign triple: its plain code from the table and its sign code.
  struct row {
    // The sign code is 10, plus 1 if s1 is positive, plus 2 if s2 is, plus 4 if s3 is. For -1, +1,
    // +1 that gives 10 + 2 + 4 = 16. The plain codes 1 to 8 follow no such sum and need the table.
    int s1, s2, s3, plain, sign;
  } rows[] = {
      {-1, 1, 1, 1, 16},  {1, -1, -1, 2, 11}, {-1, -1, 1, 3, 14}, {1, 1, 1, 4, 17},
      {1, 1, -1, 5, 13},  {-1, -1, -1, 6, 10}, {-1, 1, -1, 7, 12}, {1, -1, 1, 8, 15},
  };
  for (const row& r : rows) {
    EXPECT_EQ(encode_orientation(false, r.s1, r.s2, r.s3), r.plain);
    EXPECT_EQ(encode_orientation(true, r.s1, r.s2, r.s3), r.sign);
    for (int code : {r.plain, r.sign}) {
      int s1, s2, s3;
      decode_orientation(code, &s1, &s2, &s3);
      EXPECT_EQ(s1, r.s1) << code;
      EXPECT_EQ(s2, r.s2) << code;
      EXPECT_EQ(s3, r.s3) << code;
    }
  }
  // Codes outside both ranges decode to 0, 0, +1, including 9, which lies between the plain codes
  // 0 to 8 and the sign codes 10 to 17.
  for (int code : {0, 9, 18, -3}) {
    int s1, s2, s3;
    decode_orientation(code, &s1, &s2, &s3);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(s3, 1);
  }
  EXPECT_TRUE(is_plain_orientation(0));
  EXPECT_TRUE(is_plain_orientation(8));
  EXPECT_FALSE(is_plain_orientation(9));
  EXPECT_TRUE(is_sign_orientation(10));
  EXPECT_FALSE(is_sign_orientation(18));

  // The second argument selects what is negated: 0 all three signs, 1 to 3 just that sign. Code 5
  // is +, +, -, which becomes -, -, + or code 3. The result stays in the family of the input, so
  // 14 becomes 15 and not a plain code.
  EXPECT_EQ(flip_orientation(5, 0), 3);
  EXPECT_EQ(flip_orientation(14, 1), 15);
  EXPECT_EQ(flip_orientation(0, 0), 6);  // 0, 0, +1 becomes 0, 0, -1
  EXPECT_EQ(flip_orientation(1, 3), 7);
  EXPECT_EQ(flip_orientation(17, 2), 15);

  EXPECT_TRUE(orientation_sign(4, true));    // s1 s3 > 0
  EXPECT_FALSE(orientation_sign(1, true));
  EXPECT_TRUE(orientation_sign(3, false));   // s2 s3 < 0
  EXPECT_FALSE(orientation_sign(4, false));
}

TEST_F(MeasurementsTest, OrientedCombinations) {
  geometry c = circle_at(0, 0, 2), pt = point_at(5, 0), ln = line_through({0, 7}, {1, 0});
  geometry_record rc(&c), rp(&pt), rl(&ln);
  // Code 1: s1 -1, s2 +1, s3 +1.
  EXPECT_DOUBLE_EQ(oriented_circle_distance(rc, rp, 1, true), 1 * (-2 + 5));
  // The line is 7 from the centre and the circle reaches 2, so the arrangement of code 1 leaves a
  // gap of 5, just as the point at distance 5 leaves 3 above.
  EXPECT_DOUBLE_EQ(oriented_circle_distance(rc, rl, 1, false), -(2 - 7));
  EXPECT_DOUBLE_EQ(oriented_radius_value(rc, 10, true, 1), 1 * (10 + 2));
  // A point counts with radius 0, so only the value 10 is left.
  EXPECT_DOUBLE_EQ(oriented_radius_value(rp, 10, false, 1), -(0 - 10));
  EXPECT_DOUBLE_EQ(oriented_offset(1, true, 3, 5, 7), 1 * (3 - 5 - 7));
  EXPECT_DOUBLE_EQ(oriented_offset(1, false, 3, 5, 7), 1 * (-5 + 3 - 7));
  // Both calls come to -4. The flag says whether the circle takes the first or the second place in
  // the combination.
  EXPECT_DOUBLE_EQ(oriented_radius_term(rc, 1, true, 3, 5), -2 - 5 + 3);
  EXPECT_DOUBLE_EQ(oriented_radius_term(rc, 1, false, 3, 5), 3 - 2 - 5);
}

// Radii and centre distance decide the code when no help points exist. With radii 3 and 1 and
// centres 0.5 apart, 0.5 + 1 is below 3, so the second circle lies inside. With radii 2 and 2 and
// centres 3 apart, 3 is below 2 + 2 but above either radius, so they cross with both centres
// outside.
TEST_F(MeasurementsTest, OrientationOfCirclesWithoutHelpPoints) {
  struct row {
    geometry g1, g2;
    int want;
    const char* what;
  } rows[] = {
      {circle_at(0, 0, 3), circle_at(0.5, 0, 1), 5, "second inside first"},
      {circle_at(0, 0, 1), circle_at(0.5, 0, 3), 6, "first inside second"},
      {circle_at(0, 0, 1), circle_at(0, 0, 1), 4, "concentric, equal radii"},
      {circle_at(0, 0, 1), circle_at(5, 0, 1), 1, "apart"},
      {circle_at(0, 0, 2), circle_at(3, 0, 2), 2, "crossing, centres outside"},
      {circle_at(0, 0, 3), circle_at(2, 0, 2), 3, "crossing, centre inside, second smaller"},
      {circle_at(0, 0, 2), circle_at(1.5, 0, 3), 4, "crossing, centre inside, second larger"},
  };
  for (row& r : rows) {
    geometry_record a(&r.g1), b(&r.g2);
    EXPECT_EQ(measure_orientation(a, b, plain), r.want) << r.what;
  }
  geometry l1 = line_through({0, 0}, {1, 0}), l2 = line_through({0, 1}, {1, 0});
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1};
  geometry_record rl1(&l1), rl2(&l2), re(&el);
  // Lines have no radius, so a pair without a circle gets one of two special answers instead of a
  // code: one for two lines, another once an ellipse takes part.
  EXPECT_EQ(measure_orientation(rl1, rl2, plain), kNoOrientation);  // nothing counts
  EXPECT_EQ(measure_orientation(rl1, re, plain), kNoCircleOrientation);
}

TEST_F(MeasurementsTest, OrientationOfATangentCircleAndEllipse) {
  // The ellipse counts with radius 0 at its contact point (its help point).
  geometry c = circle_at(0, 0, 2);
  geometry outside{KSL_ELLIPSE, {10, 0}, {1, 0}, 3, 1};  // parameter pi: (7, 0)
  geometry inside{KSL_ELLIPSE, {3, 0}, {1, 0}, 2, 1};    // parameter pi: (1, 0)
  geometry_record rc(&c), ro(&outside), ri(&inside);
  hp_record on_outside(KSL_TANGENT, 0), on_inside(KSL_TANGENT, 0);
  // Parameter pi is the end of the major axis facing the origin: 10 - 3 = 7 for the outer ellipse
  // and 3 - 2 = 1 for the inner one. The contact is beyond the circle's radius of 2 in the first
  // case, which gives code 1, and within it in the second, which gives code 5.
  on_outside.add_parameter(ro, kPi, 0);
  on_inside.add_parameter(ri, kPi, 0);
  EXPECT_EQ(measure_orientation(rc, ro, on_outside), 1);
  EXPECT_EQ(measure_orientation(rc, ri, on_inside), 5);
}

TEST_F(MeasurementsTest, OrientationSignCodesFromHelpPoints) {
  geometry c1 = circle_at(0, 0, 1), c2 = circle_at(5, 0, 1);
  geometry_record r1(&c1), r2(&c2);
  hp_record facing(KSL_DISTANCE, 3), far_side(KSL_DISTANCE, 5);
  // Only the side of the centre on which a help point lies matters, so the offsets of 0.1 change
  // nothing. Moving the first point from the facing side to the far side turns s1 from -1 to +1,
  // and the code from 16 to 17.
  facing.add_point(r1, {1, 0.1});
  facing.add_point(r2, {4, -0.1});
  far_side.add_point(r1, {-1, 0.1});
  far_side.add_point(r2, {4, 0});
  EXPECT_EQ(measure_orientation(r1, r2, facing), 16);    // -, +, + as plain code 1
  EXPECT_EQ(measure_orientation(r1, r2, far_side), 17);  // +, +, +
}

TEST_F(MeasurementsTest, MeasureDimensionByTypes) {
  // The line is y = 1. The point at (3, 4) is 3 above it, and that distance is the answer even
  // when an angle is asked for.
  geometry pt = point_at(3, 4), c = circle_at(0, 0, 1), ln = line_through({0, 1}, {1, 0});
  // This line runs against the first one at y = -2. Opposite directions still count as parallel,
  // and the distance 1 + 2 = 3 has no sign.
  geometry ln2 = line_through({5, -2}, {-1, 0}), lv = line_through({0, 0}, {0, 1});
  geometry set{KSL_SET}, far_c = circle_at(0, 5, 1);
  // The major axis is upright, so the ellipse spans y from -3 to 3. The line y = 1 is 2 from the
  // top tangent point and 4 from the bottom one. The answer is 2 and not 0, although the line cuts
  // the ellipse.
  geometry el{KSL_ELLIPSE, {0, 0}, {0, 1}, 3, 1};
  geometry_record rp(&pt), rc(&c), rl(&ln), rl2(&ln2), rv(&lv), rs(&set), rf(&far_c), re(&el);
  struct row {
    int kind;
    const geometry_record *a, *b;
    bool ok;
    double want;
    const char* what;
  } rows[] = {
      {0, &rp, &rc, true, 5, "point-like: centre distance"},
      {KSL_ANGLE, &rp, &rl, true, 3, "point and line: distance for any kind"},
      {0, &rl, &rp, true, 3, "line and point"},
      {0, &rs, &rl, false, 0, "set"},
      {KSL_ANGLE, &rl, &rv, true, kPi / 2, "angle of lines"},
      {KSL_ANGLE, &rv, &rl, true, 3 * kPi / 2, "angle counter-clockwise"},
      {KSL_ANGLE, &rl, &re, true, kPi / 2, "angle with an ellipse's major axis"},
      {0, &rl, &rl2, true, 3, "parallel lines"},
      {0, &rl, &rf, true, 4, "line and circle: from the centre"},
      {KSL_CONCENTRIC, &rl, &re, false, 0, "curves: only distances"},
      {0, &re, &rl, true, 2, "ellipse and line: the nearer tangent point"},
      {0, &rc, &rf, true, 5, "two circles: centres"},
  };
  for (const row& r : rows) {
    double v = -1;
    EXPECT_EQ(measure_dimension(r.kind, &v, *r.a, *r.b), r.ok) << r.what;
    if (r.ok) {
      EXPECT_NEAR(v, r.want, 1e-12) << r.what;
    }
  }
  double v = -1;
  // Crossing lines have no single distance. The call fails but still overwrites v with 0, so a
  // caller cannot count on its old value surviving.
  EXPECT_FALSE(measure_dimension(0, &v, rl, rv));  // crossing lines
  EXPECT_EQ(v, 0);
}

TEST_F(MeasurementsTest, DirectionRelations) {
  geometry x = line_through({0, 0}, {1, 0}), nx = line_through({0, 0}, {-1, 0});
  geometry y = line_through({0, 0}, {0, 1}), ny = line_through({0, 0}, {0, -1});
  geometry d = line_through({0, 0}, {1, 1});
  geometry_record rx(&x), rnx(&nx), ry(&y), rny(&ny), rd(&d);
  // The codes are 1 for the same direction, 2 for the opposite one, -1 when the second is a
  // quarter turn counter-clockwise from the first, -2 when it is clockwise, and 0 for the rest.
  EXPECT_EQ(direction_relation(rx, rx), 1);
  EXPECT_EQ(direction_relation(rx, rnx), 2);
  EXPECT_EQ(direction_relation(rx, ry), -1);
  EXPECT_EQ(direction_relation(rx, rny), -2);
  EXPECT_EQ(direction_relation(rx, rd), 0);
  // The quadrant comes from the counter-clockwise angle from the first direction to the second,
  // but the numbers do not run round the circle: 45 degrees gives 1, 135 gives 2, 315 gives 3 and
  // 225 gives 4.
  EXPECT_EQ(direction_quadrant(rx, rd), 1);
  EXPECT_EQ(direction_quadrant(rd, rnx), 2);
  EXPECT_EQ(direction_quadrant(rd, rx), 3);
  EXPECT_EQ(direction_quadrant(rd, rny), 4);
  EXPECT_NEAR(direction_angle(rx, rny), 1.5 * kPi, 1e-15);
  // The sine comes first. A negative zero must answer 0 and not wrap to a full turn, while a truly
  // negative sine does wrap, so -1 gives three quarters of a turn instead of minus a quarter.
  EXPECT_DOUBLE_EQ(full_angle(-0.0, 1), 0.0);
  EXPECT_DOUBLE_EQ(full_angle(-1, 0), 1.5 * kPi);
}

TEST_F(MeasurementsTest, TargetValues) {
  // The radii 3 and 1 enter the targets, but the present centre distance of 10 does not: a target
  // is the distance that the dimension asks for.
  geometry big = circle_at(0, 0, 3), small = circle_at(10, 0, 1), l1 = line_through({0, 0}, {1, 0});
  geometry l2 = line_through({0, 2}, {1, 0});
  geometry_record rb(&big), rs(&small), rl1(&l1), rl2(&l2);
  struct row {
    int32_t type;
    double value;
    // For the circle rows the target fits s3 * (value - s1 * r1 + s2 * r2). Code 1 gives 1 + 3 + 1
    // = 5, and code 5 gives -(1 - 3 + 1) = 1. Code 0 leaves the radii out and returns the value
    // itself.
    int code;
    const geometry_record *a, *b;
    bool ok;
    double want;
    const char* what;
  } rows[] = {
      {KSL_PERPENDICULAR, 0, 2, &rl1, &rl2, true, kPi / 2, "perpendicular code 2"},
      {KSL_PERPENDICULAR, 0, 3, &rl1, &rl2, true, -kPi / 2, "perpendicular code 3"},
      {KSL_PERPENDICULAR, 0, 0, &rl1, &rl2, true, kPi / 2, "perpendicular code 0"},
      {KSL_PARALLEL, 0, 0, &rl1, &rl2, true, kPi, "parallel even"},
      {KSL_PARALLEL, 0, 3, &rl1, &rl2, true, 0, "parallel odd"},
      {KSL_CONCENTRIC, 0, 5, &rb, &rs, true, 0, "concentric"},
      {kOffsetConcentric, 0, 5, &rb, &rs, true, 0, "internal 14"},
      {KSL_DISTANCE, 1, 1, &rb, &rs, true, 5, "apart: centres 5 apart"},
      {KSL_DISTANCE, 1, 5, &rb, &rs, true, 1, "second inside first"},
      {KSL_DISTANCE, 1, 16, &rb, &rs, true, 5, "sign code of apart"},
      {KSL_DISTANCE, 5, 4, &rb, &rs, false, 3, "crossing cannot reach 5"},
      {KSL_DISTANCE, 2, 0, &rb, &rs, true, 2, "no arrangement"},
      {KSL_DISTANCE, 2, 1, &rl1, &rl2, true, 2, "points and lines"},
      {KSL_ANGLE, 0.5, 1, &rb, &rs, true, 0.5, "angle kind"},
  };
  for (const row& r : rows) {
    hp_record rec(r.type, r.value);
    int kind = -1;
    double v = -1;
    EXPECT_EQ(d_target_value(&kind, &v, r.code, *r.a, *r.b, rec), r.ok) << r.what;
    // Kind and value are checked on the failing row too: both outputs are written even when the
    // target cannot be reached.
    EXPECT_EQ(kind, r.type) << r.what;
    EXPECT_NEAR(v, r.want, 1e-12) << r.what;
  }
  // The offset is added before the sign is applied: with flag 1 the result is -(2 + 0.5) = -2.5.
  // Code 0 keeps the radii out of it.
  hp_record negated(KSL_DISTANCE, 2);
  negated.offset = 0.5;
  negated.flags2 = 1;
  int kind;
  double v;
  EXPECT_TRUE(d_target_value(&kind, &v, 0, rb, rs, negated));
  EXPECT_DOUBLE_EQ(v, -2.5);
  EXPECT_DOUBLE_EQ(min_radius_combination(5, 3, 1), 1);
}

TEST_F(MeasurementsTest, FreedomsRemoved) {
  geometry c = circle_at(0, 0, 1), c2 = circle_at(1, 0, 1), l = line_through({0, 0}, {1, 0});
  geometry l2 = line_through({0, 1}, {1, 0}), e{KSL_ELLIPSE, {0, 0}, {1, 0}, 2, 1};
  geometry_record rc(&c), rc2(&c2), rl(&l), rl2(&l2), re(&e);
  struct row {
    // The order of the pair matters for kSymmetricHalf: an ellipse in first place loses 2
    // freedoms, a circle there only 1. Coincident ellipses lose 5, as many as the values that fix
    // an ellipse: two for the centre, one for the axis direction and two radii.
    int32_t type;
    const geometry_record *a, *b;
    int want;
  } rows[] = {
      {KSL_CONCENTRIC, &rc, &rc2, 2},
      {kOffsetConcentric, &rl, &rl2, 2},
      {kSymmetricHalf, &re, &rc, 2},
      {kSymmetricHalf, &rc, &re, 1},
      {KSL_COINCIDENT, &rc, &rc2, 3},
      {KSL_COINCIDENT, &rl, &rl2, 1},
      {KSL_COINCIDENT, &rc, &rl, 1},
      {KSL_COINCIDENT, &re, &re, 5},
      {20, &rc, &rc2, 3},
      {KSL_DISTANCE, &rc, &rc2, 1},
      {KSL_TANGENT, &rc, &rl, 1},
  };
  for (const row& r : rows) {
    hp_record rec(r.type, 0);
    EXPECT_EQ(d_freedoms_removed(*r.a, *r.b, rec), r.want) << r.type;
  }
  // A record without a dimension still answers 1, not 0.
  EXPECT_EQ(d_freedoms_removed(rc, rc2, plain), 1);  // no dimension
  // Kind 1 stands for the types measured as an angle, parallel among them, and kind 0 for those
  // measured as a length, tangent among them.
  EXPECT_EQ(d_measure_kind(hp_record(KSL_PARALLEL, 0)), 1);
  EXPECT_EQ(d_measure_kind(hp_record(KSL_TANGENT, 0)), 0);
  EXPECT_EQ(d_measure_kind(hp_record(KSL_ANGLE, 0)), 1);
  EXPECT_EQ(d_measure_kind(hp_record(KSL_DISTANCE, 0)), 0);
}

TEST_F(MeasurementsTest, TypeFitsEveryPair) {
  // Rows g1, columns g2, types 0 point, 1 line, 2 circle, 3 ellipse, 4
  // parametric, 5 set, 6 carried-radius circle.
  struct table {
    // The types in one list share one table. Row g1, character g2 is '1' where the type fits, and
    // each table reads the same with the two geometries exchanged. Sets fit nothing, and the last
    // table is empty because those types take no pair at all.
    std::vector<int32_t> types;
    const char* rows[7];
  } tables[] = {
      {{KSL_DISTANCE},
       {"1111101", "1111101", "1111101", "1111101", "1111101", "0000000", "1111101"}},
      {{KSL_ANGLE, KSL_PARALLEL, KSL_PERPENDICULAR},
       {"0000000", "0101100", "0000000", "0101100", "0101100", "0000000", "0000000"}},
      {{KSL_CONCENTRIC},
       {"1011001", "0000000", "1011001", "1011001", "0000000", "0000000", "1011001"}},
      {{KSL_COINCIDENT},
       {"1111101", "1100000", "1010001", "1001000", "1000100", "0000000", "1010001"}},
      {{KSL_TANGENT},
       {"0000000", "0011101", "0111101", "0111101", "0111101", "0000000", "0111101"}},
      {{KSL_EQUAL_RADIUS},
       {"0000000", "0000000", "0010001", "0000000", "0000000", "0000000", "0010001"}},
      {{KSL_IDENTICAL, KSL_SYMMETRIC, KSL_RADIUS, KSL_MAJOR_RADIUS, KSL_MINOR_RADIUS,
        kSymmetricHalf, kOffsetConcentric, 15, -1},
       {"0000000", "0000000", "0000000", "0000000", "0000000", "0000000", "0000000"}},
  };
  for (const table& t : tables)
    for (int32_t type : t.types)
      for (int g1 = 0; g1 < 7; ++g1)
        for (int g2 = 0; g2 < 7; ++g2)
          EXPECT_EQ(d_type_fits(type, g1, g2), t.rows[g1][g2] == '1')
              << "type " << type << " g1 " << g1 << " g2 " << g2;
  // One geometry: only the radius kinds, on their own type.
  for (int g = 0; g < 7; ++g) {
    // A radius needs a true circle. Type 6, the circle with a carried radius, passes as a circle
    // in the pair tables but not here.
    EXPECT_EQ(d_type_fits(KSL_RADIUS, g, kNoSecondGeometry), g == KSL_CIRCLE) << g;
    EXPECT_EQ(d_type_fits(KSL_MAJOR_RADIUS, g, kNoSecondGeometry), g == KSL_ELLIPSE) << g;
    EXPECT_EQ(d_type_fits(KSL_MINOR_RADIUS, g, kNoSecondGeometry), g == KSL_ELLIPSE) << g;
    EXPECT_FALSE(d_type_fits(KSL_DISTANCE, g, kNoSecondGeometry)) << g;
  }
}

TEST_F(MeasurementsTest, PlacedHelpPointsFollowTheConfiguration) {
  geometry c = circle_at(0, 0, 2);
  geometry_record rc(&c);
  hp_record rec(KSL_DISTANCE, 1);
  rec.add_point(rc, {0, 1});  // inside: projected onto the circle
  point_help_point h;
  EXPECT_TRUE(d_place_help_point(rc, rec, h));
  expect_measured_vec(h.point(), 0, 2);
  rc.config[0].translate({5, 0});  // the stored point moves with the circle
  vec now;
  // The stored point itself is not rewritten by the move. It is carried through the current
  // configuration at each call, so (0, 1) on the circle now centred at (5, 0) gives (5, 2).
  d_help_point_now(&now, rc, rec);
  expect_measured_vec(now, 5, 2);
  // Mirroring goes through the moved centre (5, 0), so (5, 2) becomes (5, -2). The two ends have
  // separate bits, 2 for the first and 4 for the second.
  rec.flags2 = 2;  // the first end taken mirrored through the centre
  EXPECT_TRUE(d_place_help_point_mirrored(rc, rec, true, h));
  expect_measured_vec(h.point(), 5, -2);
  EXPECT_TRUE(d_place_help_point_mirrored(rc, rec, false, h));  // bit 4 not set
  expect_measured_vec(h.point(), 5, 2);
  // Without a help point: the position, and false.
  EXPECT_FALSE(d_place_help_point(rc, plain, h));
  expect_measured_vec(h.point(), 5, 0);

  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1};
  geometry_record re(&el);
  hp_record on_curve(KSL_DISTANCE, 1);
  on_curve.add_parameter(re, 0.25, 0);
  curve_help_point ch(re);
  // On a curve the parameter is taken as it stands, with no projection.
  EXPECT_TRUE(d_place_help_point(re, on_curve, ch));
  EXPECT_DOUBLE_EQ(ch.parameter(), 0.25);
  double t = 0;
  // The slot was added with changed 0, so this succeeds because a help point exists and not
  // because its parameter was changed.
  EXPECT_TRUE(d_help_parameter_if(&t, re, on_curve));
  EXPECT_DOUBLE_EQ(t, 0.25);
  // This goes through set_help_parameter, which is what marks the slot as changed.
  d_set_help_parameter(re, on_curve, 1.5);
  EXPECT_EQ(on_curve.slots[0].changed, 1);
  // The record holds a slot for the ellipse alone, so asking about the circle finds nothing.
  EXPECT_FALSE(d_help_parameter_if(&t, rc, on_curve));
}

TEST_F(MeasurementsTest, ContactSearchAndDistances) {
  geometry c = circle_at(0, 0, 1), ln = line_through({-5, 3}, {1, 0});
  geometry_record rc(&c), rl(&ln);
  hp_record below(KSL_DISTANCE, 4);
  below.add_point(rc, {0.1, -1});
  point_help_point o1, o2;
  // The help point below the centre: the contact on the far side, in the
  // arrangement the code records (17: the line beyond the far side).
  int far_code = measure_orientation(rc, rl, below);
  EXPECT_EQ(far_code, 17);
  // The answer 3 means contacts in the arrangement asked for. The help point at x = 0.1 only picks
  // the side: the contact itself lies on the perpendicular from the centre to the line, at (0,
  // -1), and its partner at (0, 3).
  EXPECT_EQ(d_contact_search(rc, rl, below, far_code, o1, o2), 3);
  expect_measured_vec(o1.point(), 0, -1);
  expect_measured_vec(o2.point(), 0, 3);
  // Seen against another arrangement the same contacts answer 2.
  EXPECT_EQ(d_contact_search(rc, rl, below, 16, o1, o2), 2);
  // From (0, -1) up to the line y = 3 is 4, the value of the dimension, so it counts as satisfied.
  EXPECT_DOUBLE_EQ(d_contact_distance(far_code, rc, rl, true, below), 4);
  EXPECT_TRUE(d_is_satisfied(rc, rl, below, far_code, true));
  hp_record above(KSL_DISTANCE, 2);
  // The help point on the near side puts the contact at (0, 1). The distance is then 3 - 1 = 2 and
  // the code 16 instead of 17.
  above.add_point(rc, {0, 1});
  int near_code = measure_orientation(rc, rl, above);
  EXPECT_EQ(near_code, 16);
  EXPECT_TRUE(d_is_satisfied(rc, rl, above, near_code, true));
  // The far side is in another arrangement: there the distance counts
  // negative, so 4 does not hold and -4 does.
  hp_record above4(KSL_DISTANCE, 4), minus4(KSL_DISTANCE, -4);
  above4.add_point(rc, {0, 1});
  minus4.add_point(rc, {0, 1});
  EXPECT_FALSE(d_is_satisfied(rc, rl, above4, near_code, true));
  EXPECT_TRUE(d_is_satisfied(rc, rl, minus4, near_code, true));

  // Without help points: code 0 with a circle measures from the centre.
  geometry pt = point_at(0, 7);
  geometry_record rp(&pt);
  hp_record none(KSL_DISTANCE, 7);
  // The first call gives the full 7 from the centre. The second, with a nonzero code, gives 7 - 1
  // = 6 from the circle itself, so the value 7 is met only under code 0.
  EXPECT_DOUBLE_EQ(d_contact_distance(0, rc, rp, true, none), 7);
  EXPECT_DOUBLE_EQ(d_contact_distance(3, rc, rp, false, none), 6);  // nearest pair
  EXPECT_TRUE(d_is_satisfied(rc, rp, none, 0, true));

  // No pair with a set.
  geometry set{KSL_SET};
  geometry_record rs(&set);
  // This function has no success flag, so a failure shows up in the distance itself, as
  // -res_size().
  EXPECT_DOUBLE_EQ(d_contact_distance(0, rs, rp, true, none), -res_size());
  // An ellipse: the nearest pair without help points; with them the
  // contact found from the help parameter (the top tangent point under the
  // line y = 3).
  geometry el{KSL_ELLIPSE, {10, 0}, {1, 0}, 3, 1};
  geometry_record re(&el);
  EXPECT_NEAR(d_contact_distance(0, re, rp, true, none), point_distance({0, 7}, re), 1e-12);
  hp_record on_ellipse(KSL_DISTANCE, 1);
  // Parameter 0.5 is only the start of the search. It ends at the top point (10, 1), which is 3 -
  // 1 = 2 below the line. The help point on the line at x = 0 need not be the foot of that
  // contact.
  on_ellipse.add_parameter(re, 0.5, 1);
  on_ellipse.add_point(rl, {0, 3});
  EXPECT_NEAR(d_contact_distance(0, re, rl, true, on_ellipse), 2, 1e-12);
  double v = -9;
  EXPECT_TRUE(d_current_value(&v, re, rl, on_ellipse, 5, false, 0));
  EXPECT_NEAR(v, 2, 1e-12);
}

TEST_F(MeasurementsTest, ContactsForValueAndTheirUpdate) {
  geometry c1 = circle_at(0, 0, 1), c2 = circle_at(5, 0, 1);
  geometry_record r1(&c1), r2(&c2);
  hp_record rec(KSL_DISTANCE, 3);
  rec.add_point(r1, {1, 0});
  // This point is off the circle on purpose: the contact has to land on it at (4, 0).
  rec.add_point(r2, {4, 0.5});
  point_help_point o1, o2;
  EXPECT_EQ(d_contacts_for_value(r1, r2, rec, 16, 3, o1, o2), 1);
  expect_measured_vec(o1.point(), 1, 0);
  expect_measured_vec(o2.point(), 4, 0);
  // Both help points mirrored: the far sides, 7 apart, in the arrangement
  // seen from the reversed direction, so with the sign -1.
  EXPECT_EQ(d_contacts_for_value(r1, r2, rec, 16, -7, o1, o2), -1);
  expect_measured_vec(o1.point(), -1, 0);
  expect_measured_vec(o2.point(), 6, 0);
  // One mirrored end is another arrangement: 5 is not found.
  EXPECT_EQ(d_contacts_for_value(r1, r2, rec, 16, 5, o1, o2), 0);

  double v = 0;
  // The flag tells whether a wanted value is given. With false the trailing 0 is ignored and the
  // present distance is measured, 5 - 1 - 1 = 3.
  EXPECT_TRUE(d_current_value(&v, r1, r2, rec, 16, false, 0));
  EXPECT_DOUBLE_EQ(v, 3);
  // The wanted -7 has contacts, so it comes back with its sign and not as the measured 3.
  EXPECT_TRUE(d_current_value(&v, r1, r2, rec, 16, true, -7));
  EXPECT_DOUBLE_EQ(v, -7);
  EXPECT_TRUE(d_current_value(&v, r1, r2, rec, 16, true, 5));  // not found: measured
  EXPECT_DOUBLE_EQ(v, 3);
  double ratio = 0;
  EXPECT_TRUE(d_scale_ratio(r1, r2, rec, 0, 0, 16, &ratio));
  EXPECT_DOUBLE_EQ(ratio, 1.0);  // value 3 over the contact distance 3
  // Without a dimension the ratio comes from the two numbers passed in, the wanted one over the
  // present one: 5 / 2 = 2.5.
  EXPECT_TRUE(d_scale_ratio(r1, r2, plain, 2, 5, 0, &ratio));
  EXPECT_DOUBLE_EQ(ratio, 2.5);
  // A present length this close to zero cannot be divided by, so the call fails.
  EXPECT_FALSE(d_scale_ratio(r1, r2, plain, 0.5e-8, 5, 0, &ratio));

  // The update stores the contact points; the stored point on circle 2
  // moves onto the circle.
  d_update_contacts(r1, r2, rec, 16, false, 0);
  // The record receives the contacts through copy_help_point: slot 1 moves from (4, 0.5) to (4,
  // 0), while slot 0 was already at its contact.
  expect_measured_vec(rec.slots[1].p, 4, 0);
  expect_measured_vec(rec.slots[0].p, 1, 0);
}

// The ksl_test::parabola (t, t^2).

TEST_F(MeasurementsTest, AFailedUpdateKeepsTheStoredHelpPoints) {
  // The arc of the parameters 2 to 3 has no tangent parallel to the line:
  // the contact search fails.
  geometry arc{KSL_PARAMETRIC};
  arc.curve = ksl_test::parabola;
  // The limits are what make the search fail. The parabola's slope is 2t, which runs from 4 to 6
  // on this arc, and it is horizontal only at t = 0, outside the range.
  arc.has_limits = true;
  arc.upper = 3;
  arc.lower = 2;
  geometry ln = line_through({0, 5}, {1, 0});
  geometry_record ra(&arc), rl(&ln);
  hp_record rec(KSL_DISTANCE, 1);
  rec.add_parameter(ra, 2.5, 1);  // fixed by the solver
  rec.add_point(rl, {2, 5});
  d_update_contacts(ra, rl, rec, 0, true, 1);
  // Both ends are checked because an update must be whole or absent: moving one stored point and
  // not the other would leave a pair that belongs to no contact.
  EXPECT_DOUBLE_EQ(rec.slots[0].t, 2.5);
  expect_measured_vec(rec.slots[1].p, 2, 5);
  // An ellipse under the same line: the stored help points move to the
  // contact, the top tangent point and its foot.
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1};
  geometry_record re(&el);
  hp_record on_ellipse(KSL_DISTANCE, 1);
  on_ellipse.add_parameter(re, 0.75, 1);
  on_ellipse.add_point(rl, {2, 5});
  d_update_contacts(re, rl, on_ellipse, 0, true, 1);
  // The top of the ellipse is parameter pi / 2, the point (0, 1). The foot on the line is straight
  // above at (0, 5), so the stored x moves from 2 to 0.
  EXPECT_DOUBLE_EQ(on_ellipse.slots[0].t, kPi / 2);
  expect_measured_vec(on_ellipse.slots[1].p, 0, 5);
}

TEST_F(MeasurementsTest, HelpPointsAgreeAndSides) {
  geometry c = circle_at(0, 0, 1), el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1};
  geometry ln = line_through({0, 0}, {1, 0}), pt = point_at(0, 0);
  geometry_record rc(&c), re(&el), rl(&ln), rp(&pt);
  point_help_point a, b;
  a.set_point({1, 0});
  // Half a degree apart on the circle still agrees and two degrees does not, so the tolerance lies
  // between them.
  b.set_point({std::cos(0.5 * kPi / 180), std::sin(0.5 * kPi / 180)});
  EXPECT_TRUE(help_points_agree(rc, a, b));
  b.set_point({std::cos(2 * kPi / 180), std::sin(2 * kPi / 180)});
  EXPECT_FALSE(help_points_agree(rc, a, b));
  EXPECT_TRUE(help_points_agree(rc, a, a));
  // The same two points that disagree on the circle agree on a line, while on a point geometry the
  // answer is false even for identical help points.
  EXPECT_TRUE(help_points_agree(rl, a, b));
  EXPECT_FALSE(help_points_agree(rp, a, a));
  curve_help_point t1(re), t2(re);
  // Parameters are compared around the full turn: 0.001 and 2 pi - 0.001 are only 0.002 apart,
  // although their plain difference is almost 2 pi.
  t1.set_parameter(0.001);
  t2.set_parameter(2 * kPi - 0.001);
  EXPECT_TRUE(help_points_agree(re, t1, t2));
  t1.set_parameter(0);
  t2.set_parameter(kPi);
  EXPECT_FALSE(help_points_agree(re, t1, t2));

  geometry c2 = circle_at(5, 0, 1);
  geometry_record rc2(&c2);
  hp_record rec(KSL_DISTANCE, 3);
  // The centres lie on the x axis, with one help point above it and the other below, which is what
  // makes them opposed. Without help points the answer is false.
  rec.add_point(rc, {0, 1});
  rec.add_point(rc2, {5, -1});
  EXPECT_TRUE(help_points_opposed(rc, rc2, rec));
  EXPECT_FALSE(help_points_opposed(rc, rc2, plain));
  // Two dimensions on one circle: one with a help point above the centre,
  // one from a point above it (nearest pair).
  geometry above = point_at(0, 9);
  geometry_record ra(&above);
  // The first circle is shared by both dimensions. The record gives (0, 1) on it, and the nearest
  // pair with the point (0, 9) also touches it at (0, 1), so both lie on one side.
  EXPECT_TRUE(help_points_same_side(rc, rc2, ra, rec, plain));
}

TEST_F(MeasurementsTest, ExtremesAlongADirection) {
  geometry c = circle_at(0, 0, 1), pt = point_at(4, 7), ln = line_through({0, 0}, {1, 0});
  geometry el{KSL_ELLIPSE, {10, 0}, {0, 1}, 3, 1};
  geometry_record rc(&c), rp(&pt), rl(&ln), re(&el);
  vec p1{}, p2{};
  int count = 0;
  // Without a record both extremes are returned, the one along the direction first.
  EXPECT_TRUE(extreme_points(rc, nullptr, {1, 0}, &p1, &p2, &count));
  EXPECT_EQ(count, 2);
  expect_measured_vec(p1, 1, 0);
  expect_measured_vec(p2, -1, 0);
  hp_record rec(KSL_DISTANCE, 1);
  // The help point has a negative x, so it selects the extreme at -x. That one is returned alone,
  // in first place, with a count of 1.
  rec.add_point(rc, {-0.5, 0.2});
  EXPECT_TRUE(extreme_points(rc, &rec, {1, 0}, &p1, &p2, &count));
  EXPECT_EQ(count, 1);
  expect_measured_vec(p1, -1, 0);
  // A line has no end along any direction, so it has no extremes, and extent_distance below fails
  // for the same reason.
  EXPECT_FALSE(extreme_points(rl, nullptr, {1, 0}, &p1, &p2, &count));
  EXPECT_TRUE(extreme_points(re, nullptr, {1, 0}, &p1, &p2, &count));  // minor axis along x
  // The count is 1 here although both points are filled in: 10 + 1 = 11 and 10 - 1 = 9. For an
  // ellipse the count does not tell how many outputs were written.
  EXPECT_EQ(count, 1);
  expect_measured_vec(p1, 11, 0);
  expect_measured_vec(p2, 9, 0);
  double first = 0, second = 0;
  EXPECT_TRUE(extreme_projections(rp, nullptr, {0, 1}, &first, &second, &count));
  EXPECT_DOUBLE_EQ(first, 7);

  // The circle's +x extreme against the ellipse's maximum along x.
  double gap = 0;
  // The direction has length 2, yet the gap is 11 - 1 = 10 and not 20, so the length of the
  // direction does not scale the result.
  EXPECT_TRUE(extent_distance(rc, re, nullptr, {2, 0}, &gap));
  EXPECT_DOUBLE_EQ(gap, 10);
  vec pa, pb;
  // Of the circle's two extremes, x = 1 is nearer than x = -1 to the point at x = 4.
  EXPECT_TRUE(nearest_extremes(rc, rp, nullptr, {1, 0}, &pa, &pb));
  expect_measured_vec(pa, 1, 0);
  EXPECT_FALSE(extent_distance(rl, rc, nullptr, {1, 0}, &gap));
}

}  // namespace
}  // namespace ksl
