// Geometric predicates, the total order of geometries and their keys.
#include "paramdes/solver/geometry/predicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

using ksl_test::circle_at;
using ksl_test::line_through;
using ksl_test::point_at;

// Checks the yes-or-no relations between geometries, the order used to sort them and the number
// that sums one up. Each test builds application geometries, wraps them in geometry_record objects
// that point at them, and passes the records to the predicates. Many relations take their
// tolerances as arguments, while the order and the placement comparison take none. The order has
// two forms, one reading the records and one reading keys made from them, and the two must agree
// on each pair.
class PredicatesTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  // The offsets of 0.5e-8 used in these tests are chosen to lie within this linear resolution, so
  // they must count as no difference.
  const double lin = kDefaultResLinear;
  const double ang = kDefaultResAngular;
};

TEST_F(PredicatesTest, DirectionsAndIntersection) {
  // The second direction is off by about 1e-12 radians, inside the 1e-11 passed as the angular
  // tolerance below; the steep line is off by some 53 degrees.
  geometry a = line_through({0, 0}, {1, 0}), nearly = line_through({0, 0}, {1, 1e-12});
  geometry steep = line_through({0, 0}, {0.6, 0.8}), vertical = line_through({2, 5}, {0, 1});
  geometry parallel = line_through({0, 3}, {-2, 0});
  geometry_record ra_(&a), rn(&nearly), rs(&steep), rv(&vertical), rp(&parallel);
  EXPECT_EQ(g_parallel(ra_, rn, lin, 1e-11), TRUE);
  EXPECT_EQ(g_parallel(ra_, rs, lin, 1e-11), FALSE);
  EXPECT_EQ(g_parallel(ra_, rp, lin, ang), TRUE);  // sense does not matter
  EXPECT_EQ(g_perpendicular(ra_, rv, lin, ang), TRUE);
  EXPECT_EQ(g_perpendicular(ra_, rs, lin, ang), FALSE);
  // The first argument is a plain vector, not a record. (0, 3) is three units long and still
  // passes, so it need not be a unit vector.
  EXPECT_EQ(g_perpendicular_to({0, 3}, ra_), TRUE);
  EXPECT_EQ(g_perpendicular_to({1, 1}, ra_), FALSE);

  // The -7 values mark the output as unwritten. They are set again before the parallel case
  // because the crossing case overwrites them.
  vec out{-7, -7};
  EXPECT_EQ(line_intersection(ra_, rv, &out), TRUE);  // y = 0 and x = 2
  EXPECT_DOUBLE_EQ(out.x, 2);
  EXPECT_DOUBLE_EQ(out.y, 0);
  out = {-7, -7};
  EXPECT_EQ(line_intersection(ra_, rp, &out), FALSE);
  EXPECT_EQ(out.x, -7);  // untouched
}

TEST_F(PredicatesTest, CoincidenceByType) {
  geometry p1 = point_at(1, 1), p2 = point_at(1, 1 + 0.5e-8), c1 = circle_at(1, 1, 2);
  geometry c2 = circle_at(1, 1, 2), c3 = circle_at(1, 1, 2.1);
  geometry l1 = line_through({0, 0}, {1, 0}), l2 = line_through({5, 0}, {-1, 0});
  geometry l3 = line_through({0, 1}, {1, 0});
  geometry e1{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1}, e2{KSL_ELLIPSE, {0, 0}, {-1, 0}, 3, 1};
  // The two set records below share this one geometry and are still not coincident: a set never
  // matches here, even against itself.
  geometry e3{KSL_ELLIPSE, {0, 0}, {0, 1}, 3, 1}, set{KSL_SET};
  geometry_record rp1(&p1), rp2(&p2), rc1(&c1), rc2(&c2), rc3(&c3), rl1(&l1), rl2(&l2),
      rl3(&l3), re1(&e1), re2(&e2), re3(&e3), rs(&set), rs2(&set);
  // The record is built from a plain circle and only its type is changed, so a difference in the
  // answer could come from the type alone.
  geometry_record carried(&c2);
  carried.type = kCarriedRadiusCircle;
  struct row {
    const geometry_record *a, *b;
    logical want;
    const char* what;
  } rows[] = {
      {&rp1, &rp2, TRUE, "points within lin"},
      {&rp1, &rc1, FALSE, "point and circle at the same place"},
      {&rc1, &rc2, TRUE, "equal circles"},
      {&rc1, &carried, TRUE, "circle and carried-radius circle"},
      {&rc1, &rc3, FALSE, "other radius"},
      {&rl1, &rl2, TRUE, "same line, opposite sense"},
      {&rl1, &rl3, FALSE, "parallel lines apart"},
      {&re1, &re2, TRUE, "ellipses, major axis reversed"},
      {&re1, &re3, FALSE, "ellipses turned"},
      {&rs, &rs2, FALSE, "sets"},
  };
  for (const row& r : rows) EXPECT_EQ(g_coincident(*r.a, *r.b, lin, ang), r.want) << r.what;
}

TEST_F(PredicatesTest, IncidenceAndEquivalence) {
  geometry ln = line_through({0, 0}, {1, 0}), pt = point_at(3, 0.5e-8), c = circle_at(0, 5, 1);
  geometry far = line_through({0, 10}, {1, 0}), on_circle = point_at(0, 6);
  geometry_record rl(&ln), rp(&pt), rc(&c), rf(&far), ro(&on_circle);
  // The value -1 cannot be a distance, so it shows whether g_incident wrote one. It writes for the
  // point and line, and leaves the variable alone when no point is involved.
  double d = -1;
  EXPECT_EQ(g_incident(rl, rp, &d, lin, ang), TRUE);
  EXPECT_DOUBLE_EQ(d, 0.5e-8);
  d = -1;
  EXPECT_EQ(g_incident(rl, rc, &d, lin, ang), FALSE);  // lower type not a point
  EXPECT_EQ(d, -1);
  // The point (0, 6) is 1 from the centre (0, 5), equal to the radius. The distance output may be
  // null when the caller needs only the answer.
  EXPECT_EQ(g_incident(ro, rc, nullptr, lin, ang), TRUE);
  EXPECT_EQ(g_incident(rl, rf, &d, lin, ang), FALSE);  // same type: coincidence
  EXPECT_EQ(d, -1);
  // Equivalence takes no tolerances and ignores how far apart the lines are, unlike coincidence,
  // which fails for the same pair just above.
  EXPECT_EQ(g_equivalent(rl, rf), TRUE);  // parallel lines 10 apart
  EXPECT_EQ(g_equivalent(rp, rl), FALSE);
  EXPECT_EQ(g_touching(rc, ro, lin), TRUE);
  EXPECT_EQ(g_touching(rc, rl, lin), FALSE);
}

TEST_F(PredicatesTest, SymmetryAboutAnAxis) {
  geometry axis = line_through({0, 0}, {1, 0}), a = point_at(1, 1), b = point_at(1, -1);
  // The mirror image of (1, 1) is (1, -1), so this point misses it by 0.5. The test allows twice
  // the linear tolerance: 0.3 gives 0.6 and passes, 0.2 gives 0.4 and fails.
  geometry b2 = point_at(1, -1.5);
  // The mirror image of the first line runs along (1, -1) while the second runs along (-1, 1), so
  // the sense of a line does not count.
  geometry la = line_through({0, 1}, {1, 1}), lb = line_through({5, -6}, {-1, 1});
  // This line, y = -x - 2, is parallel to the mirror image y = -x - 1 but lies apart from it, so a
  // matching direction alone is not enough.
  geometry lc = line_through({0, -2}, {1, -1});
  geometry ca = circle_at(2, 3, 1), cb = circle_at(2, -3, 1), cc = circle_at(2, -3, 1.5);
  geometry_record rx(&axis), rA(&a), rB(&b), rB2(&b2), rla(&la), rlb(&lb), rlc(&lc), rca(&ca),
      rcb(&cb), rcc(&cc);
  EXPECT_EQ(g_symmetric(rA, rB, rx, lin, ang), TRUE);
  EXPECT_EQ(g_symmetric(rA, rB2, rx, 0.3, ang), TRUE);  // 2 x 0.3 > 0.5
  EXPECT_EQ(g_symmetric(rA, rB2, rx, 0.2, ang), FALSE);
  EXPECT_EQ(g_symmetric(rla, rlb, rx, lin, ang), TRUE);  // y = x + 1 and y = -x - 1
  EXPECT_EQ(g_symmetric(rla, rlc, rx, lin, ang), FALSE);
  EXPECT_EQ(g_symmetric(rca, rcb, rx, lin, ang), TRUE);
  EXPECT_EQ(g_symmetric(rca, rcc, rx, lin, ang), FALSE);
  EXPECT_EQ(g_symmetric(rA, rca, rx, lin, ang), FALSE);  // types differ
}

TEST_F(PredicatesTest, SamePlacementLeavesConfigurationsAlone) {
  geometry s1{KSL_SET}, s2{KSL_SET};
  geometry_record a(&s1), b(&s2);
  a.config[0].rotate(0.3);
  a.config[0].translate({1, 2});
  b.config[0] = a.config[0];
  // Kept so that the checks below can show that the comparison left the configuration as it found
  // it.
  transform_record before = a.config[0];
  EXPECT_EQ(g_same_placement(a, b), TRUE);
  EXPECT_EQ(a.config[0].c, before.c);
  EXPECT_EQ(a.config[0].tx, before.tx);
  // A shift of 1e-6 is already a different placement, although the rotation still matches exactly.
  b.config[0].translate({1e-6, 0});
  EXPECT_EQ(g_same_placement(a, b), FALSE);
}

TEST_F(PredicatesTest, SidesAndOrientation) {
  // A and C lie on the x axis; the two upper points are both above it and the third is below.
  geometry a = point_at(0, 0), c = point_at(4, 0), up = point_at(1, 1), up2 = point_at(3, 2);
  geometry down = point_at(2, -1), ln = line_through({0, 0}, {1, 0});
  geometry_record rA(&a), rC(&c), rU(&up), rU2(&up2), rD(&down), rL(&ln);
  EXPECT_EQ(same_side(rA, rU, rC, rU2), TRUE);
  EXPECT_EQ(same_side(rA, rU, rC, rD), FALSE);
  EXPECT_EQ(same_side(rL, rU, rC, rU2), FALSE);  // a must be point-like

  // The centres are 0.5 apart and the radii differ by 0.2, which makes 0.7. The shortest side of
  // the first triangle, from (0, 0) to (1, 1), is about 1.41, so the circles pass.
  geometry c1 = circle_at(1, 1, 1), c2 = circle_at(1.5, 1, 1.2);
  geometry_record rc1(&c1), rc2(&c2);
  // 0.5 + 0.2 against the shortest side of the triangle (4, 1, ...).
  EXPECT_EQ(circles_within_points(rc1, rc2, rA, rC, rU), TRUE);
  // Moving the third point here cuts the shortest side to 0.57, below the 0.7 of the same two
  // circles, so the answer turns to FALSE.
  geometry q = point_at(0.4, 0.4);  // 0.57 from A
  geometry_record rq(&q);
  EXPECT_EQ(circles_within_points(rc1, rc2, rA, rC, rq), FALSE);

  geometry l2 = line_through({0, 5}, {1, 0}), lv = line_through({0, 0}, {0, 1});
  geometry cbelow = circle_at(3, 4, 0.5);
  geometry_record rl2(&l2), rlv(&lv), rcb(&cbelow);
  // c1 above y = 0, cbelow below y = 5: measured from their lines, the
  // centres lie on opposite sides.
  EXPECT_EQ(circles_same_side(rc1, rcb, rL, rl2, nullptr, nullptr), FALSE);
  EXPECT_EQ(circles_same_side(rc1, rc2, rL, rL, nullptr, nullptr), TRUE);
  EXPECT_EQ(circles_same_side(rc1, rc2, rL, rlv, nullptr, nullptr), FALSE);  // perpendicular
  point_help_point h;
  // The help point takes the place of the second line as the reference: the centre (3, 4) is above
  // (3, 3), as the first centre is above y = 0, so the sides now agree.
  h.set_point({3, 3});  // measured from a help point below the centre
  EXPECT_EQ(circles_same_side(rc1, rcb, rL, rl2, nullptr, &h), TRUE);
}

TEST_F(PredicatesTest, CompareOrdersByTypeThenValuesThenSerial) {
  geometry p = point_at(0, 0), l = line_through({0, 0}, {1, 0}), c = circle_at(0, 0, 1);
  geometry e{KSL_ELLIPSE, {0, 0}, {1, 0}, 2, 1}, k{KSL_PARAMETRIC};
  geometry_record rp(&p), rl(&l), rc(&c), re(&e), rk(&k), carried(&c);
  carried.type = kCarriedRadiusCircle;
  // Types that differ decide before any value or serial is looked at.
  EXPECT_EQ(g_compare(rl, rp, 1, 2), -1);  // the line first
  EXPECT_EQ(g_compare(rp, rl, 1, 2), 1);
  EXPECT_EQ(g_compare(re, rl, 1, 2), -1);
  EXPECT_EQ(g_compare(rp, rc, 1, 2), 1);  // equal reduced types: a point answers 1
  EXPECT_EQ(g_compare(rc, rp, 1, 2), -1);
  EXPECT_EQ(g_compare(rc, carried, 1, 2), -1);  // -1 in both orders
  EXPECT_EQ(g_compare(carried, rc, 1, 2), -1);
  EXPECT_EQ(g_compare(re, rk, 1, 2), -1);
  EXPECT_EQ(g_compare(rk, re, 1, 2), -1);

  geometry p_right = point_at(1, 0), p_up = point_at(0.5e-8, 1), c_big = circle_at(0, 0, 2);
  geometry l_turned = line_through({0, 0}, {0.6, 0.8});
  // The serials in the next checks are set against the expected answers. For equal geometry the
  // lower serial answers 1, so 9 and 1 would give -1; an answer of 1 proves that a value decided.
  geometry_record rr(&p_right), ru(&p_up), rcb(&c_big), rlt(&l_turned);
  EXPECT_EQ(g_compare(rr, rp, 9, 1), 1);   // x first
  EXPECT_EQ(g_compare(rp, rr, 1, 9), -1);
  EXPECT_EQ(g_compare(ru, rp, 9, 1), 1);   // x within res_linear: y decides
  EXPECT_EQ(g_compare(rcb, rc, 9, 1), 1);  // then the radius
  EXPECT_EQ(g_compare(rl, rlt, 9, 1), 1);  // then |dx|
  // Equal geometry: the creation serial, never 0.
  geometry_record rp_again(&p);
  EXPECT_EQ(g_compare(rp, rp_again, 1, 2), 1);
  EXPECT_EQ(g_compare(rp_again, rp, 2, 1), -1);
  // Even equal serials give -1 and not 0, so comparing an item with itself is never greater.
  EXPECT_EQ(g_compare(rp, rp_again, 3, 3), -1);
}

TEST_F(PredicatesTest, KeysReadOnceCompareAsTheGeometry) {
  // Every pair of a table of geometries, types and values apart, within
  // the resolutions and equal: the keys order as the records do.
  std::vector<geometry> apps = {point_at(0, 0),
                                point_at(0.5e-8, 1),
                                point_at(0, 0),
                                line_through({0, 0}, {1, 0}),
                                line_through({0, 0}, {0.6, 0.8}),
                                line_through({0, 0}, {-1, 0}),
                                circle_at(0, 0, 1),
                                circle_at(0, 0, 2),
                                circle_at(0, 0, 1),
                                geometry{KSL_ELLIPSE, {0, 0}, {1, 0}, 2, 1},
                                geometry{KSL_ELLIPSE, {0, 0}, {1, 0}, 2, 1.5},
                                geometry{KSL_PARAMETRIC}};
  std::vector<std::unique_ptr<geometry_record>> recs;
  // The records hold the addresses of the vector's elements, so the vector must be complete before
  // this loop and must not grow after it.
  for (geometry& g : apps) recs.push_back(std::make_unique<geometry_record>(&g));
  // Record 8 has the same centre and radius as record 6, so this adds a pair that differs only in
  // type.
  recs[8]->type = kCarriedRadiusCircle;
  // Both orders of each pair are compared, and each record with itself, because swapping the
  // arguments does not always flip the sign. The index serves as the serial.
  for (size_t i = 0; i < recs.size(); ++i) {
    for (size_t j = 0; j < recs.size(); ++j) {
      int64_t si = static_cast<int64_t>(i), sj = static_cast<int64_t>(j);
      g_order_key ki = g_order_key_of(*recs[i], si), kj = g_order_key_of(*recs[j], sj);
      EXPECT_EQ(g_compare_keys(ki, kj), g_compare(*recs[i], *recs[j], si, sj)) << i << " " << j;
    }
  }
}

TEST_F(PredicatesTest, SortingWithCompareIsStableUnderSerials) {
  // Five equal points and two others: whatever the order of addresses the
  // sorted order is the same, equal geometry in creation order.
  std::vector<geometry> apps = {point_at(0, 0), point_at(0, 0), point_at(-1, 0),
                                point_at(0, 0), point_at(0, 0), point_at(2, 0), point_at(0, 0)};
  // The serial travels with its record, so it still tells the creation order after the items are
  // shuffled.
  struct item {
    geometry_record rec;
    int64_t serial;
  };
  std::vector<item> items;
  for (size_t i = 0; i < apps.size(); ++i) items.push_back({geometry_record(&apps[i]), (int64_t)i + 1});
  // Testing for greater than zero puts larger geometry first. It also gives false for an item
  // against itself, which std::sort requires of its comparison.
  auto by_compare = [](const item& a, const item& b) {
    return g_compare(a.rec, b.rec, a.serial, b.serial) > 0;
  };
  std::vector<int64_t> expected = {6, 1, 2, 4, 5, 7, 3};  // larger first, then by serial
  // Each round starts from a different arrangement: the first reverses the creation order, the
  // later ones reverse the sorted result and rotate it. std::sort does not keep equal elements in
  // place, so only the serials can make the five equal points come out alike.
  for (int round = 0; round < 3; ++round) {
    std::reverse(items.begin(), items.end());
    std::rotate(items.begin(), items.begin() + round, items.end());
    std::sort(items.begin(), items.end(), by_compare);
    std::vector<int64_t> got;
    for (const item& it : items) got.push_back(it.serial);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(PredicatesTest, Signature) {
  constexpr double pi = std::numbers::pi;
  geometry p = point_at(1, 2), l = line_through({0, 3}, {0, 2}), c = circle_at(1, 2, 3);
  geometry e{KSL_ELLIPSE, {1, 2}, {1, 0}, 3, 2}, s{KSL_SET};
  geometry_record rp(&p), rl(&l), rc(&c), re(&e), rs(&s), none;
  // Each value is weighted by its own power of pi, so values that trade places give another sum:
  // (1, 2) gives about 7.28, while (2, 1) would give about 5.14.
  EXPECT_DOUBLE_EQ(g_signature(rp), 1 + pi * 2);
  EXPECT_DOUBLE_EQ(g_signature(rl), 0.0);  // cross((0,3),(0,1)) = 0, dx = 0
  EXPECT_DOUBLE_EQ(g_signature(rc), 1 + pi * 2 + pi * pi * 3);
  EXPECT_DOUBLE_EQ(g_signature(re), 1 + pi * 2 + pi * pi * 1000 + std::pow(pi, 3) * 3 +
                                        std::pow(pi, 4) * 2);
  // The set is given no position of its own; its signature comes from the translation in its
  // configuration, here (4, 5).
  rs.config[0].translate({4, 5});
  EXPECT_DOUBLE_EQ(g_signature(rs), 4 + pi * 5);
  EXPECT_EQ(g_signature(none), 0.0);
}

}  // namespace
}  // namespace ksl
