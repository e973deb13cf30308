// Mirror propagation and the reflection tests.
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "tests/paramdes/solver/analysis_rule_fixture.h"

namespace ksl {
namespace {

using ksl_test::AnalysisRuleTest;

class MirrorRulesTest : public AnalysisRuleTest {};

// A point a on the axis with a line b mirrored onto b2: the relation a-b is
// carried to (a, b2) only, a being its own image.
TEST_F(MirrorRulesTest, RelationOfAPointOnTheAxisGoesToThePartnersImageOnly) {
  geometry_node* x = line(0, 0, 90);
  geometry_node* a = point(0, 2);
  geometry_node* b = line(0, 2, 30);
  geometry_node* b2 = line(0, 2, 150);
  join(KSL_COINCIDENT, a, x);
  d_node* ab = join(KSL_COINCIDENT, a, b);
  symmetric(b, b2, x);
  prepare();
  pointer_stack va, vb;
  EXPECT_TRUE(propagate_to_mirrors(nullptr, KSL_COINCIDENT, a, b, va, vb, 0, i()));
  EXPECT_EQ(count_type(i(), KSL_COINCIDENT), 1);
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, a, b2), 1);
  // Found the second time, not added again.
  pointer_stack wa, wb;
  EXPECT_FALSE(propagate_to_mirrors(nullptr, KSL_COINCIDENT, a, b, wa, wb, 0, i()));

  // Retiring the images leaves the starting constraint alone; a protected
  // first geometry keeps the image too.
  d_node* image = i()->first_node()->as_d_node();
  d_node* protect[] = {image};
  retire_mirrors_except(ab, protect);
  EXPECT_FALSE(image->link1()->hidden);
  EXPECT_EQ(a->ordinal, 0);
  retire_mirrors(ab, nullptr);
  EXPECT_EQ(image->state, kStateRetired);
  EXPECT_FALSE(ab->link1()->hidden);
}

TEST_F(MirrorRulesTest, MirrorsAndMirroredRelations) {
  geometry_node* x = line(0, 0, 90);
  geometry_node* p = point(-2, 1);
  geometry_node* p2 = point(2, 1);
  geometry_node* k = circle(-3, 3, 1);
  geometry_node* k2 = circle(3, 3, 1);
  geometry_node* stray = point(5, 5);
  symmetric(p, p2, x);
  join(KSL_COINCIDENT, p, k);
  join(KSL_COINCIDENT, p2, k2);
  join(KSL_COINCIDENT, stray, k2);
  prepare();
  EXPECT_TRUE(are_mirrors(p, p2, x));
  EXPECT_FALSE(are_mirrors(p, stray, x));
  EXPECT_FALSE(are_mirrors(p, k, x));
  d_link* from_k = nullptr;
  d_link* from_k2 = nullptr;
  ASSERT_TRUE(find_mirrored_relation(k, k2, x, {}, false, &from_k, &from_k2));
  EXPECT_EQ(from_k->far_node(), p);
  EXPECT_EQ(from_k2->far_node(), p2);
  geometry_node* avoid[] = {p};
  EXPECT_FALSE(find_mirrored_relation(k, k2, x, avoid, false, &from_k, &from_k2));
}

TEST_F(MirrorRulesTest, DirectionTests) {
  geometry_node* x = line(0, 0, 90);
  EXPECT_TRUE(wide_angle(line(0, 0, 0), line(0, 0, 60)));
  EXPECT_FALSE(wide_angle(line(0, 0, 0), line(0, 0, 30)));
  EXPECT_TRUE(nearer_perpendicular(line(0, 0, 10), line(0, 0, 170), x));
  EXPECT_FALSE(nearer_perpendicular(line(0, 0, 80), line(0, 0, 100), x));
}

TEST_F(MirrorRulesTest, CirclesThatTouchFromInsideCoincide) {
  const geometry_record& x = line(0, 0, 90)->geometry;
  EXPECT_EQ(mirror_circles_coincide(circle(-1, 0, 3)->geometry, circle(1, 0, 1)->geometry, x), 1);
  EXPECT_EQ(mirror_circles_coincide(circle(-1, 0, 1)->geometry, circle(1, 0, 1)->geometry, x), 0);
}

// Each reflection test on a mirrored configuration (passes) and on the same
// configuration translated instead of mirrored (fails).  The axis is the
// vertical line x = 0.
TEST_F(MirrorRulesTest, ReflectionTestsTellMirrorsFromCopies) {
  const geometry_record& x = line(0, 0, 90)->geometry;
  auto pt = [&](double px, double py) -> const geometry_record& { return point(px, py)->geometry; };
  auto ln = [&](double px, double py, double deg) -> const geometry_record& {
    return line(px, py, deg)->geometry;
  };
  auto cr = [&](double px, double py, double r) -> const geometry_record& {
    return circle(px, py, r)->geometry;
  };
  // Mirror of (x, y) is (-x, y); a copy is shifted by (6, 0).
  EXPECT_EQ(mirror_test_triangle(pt(1, 0), pt(-1, 0), pt(2, 1), pt(-2, 1), pt(3, 0), pt(-3, 0)), 1);
  EXPECT_EQ(mirror_test_triangle(pt(1, 0), pt(7, 0), pt(2, 1), pt(8, 1), pt(3, 0), pt(9, 0)), 0);

  EXPECT_EQ(mirror_test_point_line(pt(2, 3), pt(-2, 3), ln(1, 0, 60), ln(-1, 0, 120), x), 1);
  EXPECT_EQ(mirror_test_point_line(pt(2, 3), pt(8, 3), ln(1, 0, 60), ln(7, 0, 60), x), 0);

  EXPECT_EQ(mirror_test_circle_point(cr(2, 3, 1), cr(-2, 3, 1), pt(1, 1), pt(-1, 1), x), 1);
  EXPECT_EQ(mirror_test_circle_point(cr(2, 3, 1), cr(-2, -1, 1), pt(1, 1), pt(-1, 1), x), 0);

  EXPECT_EQ(mirror_test_points_line(pt(1, 1), pt(-1, 1), pt(3, 2), pt(-3, 2), ln(0, 5, 0),
                                    ln(0, 5, 0), x),
            1);
  EXPECT_EQ(mirror_test_points_line(pt(1, 1), pt(7, 1), pt(3, 2), pt(9, 2), ln(0, 5, 0),
                                    ln(0, 5, 0), x),
            0);

  EXPECT_EQ(mirror_test_line_lines(pt(1, 1), pt(-1, 1), ln(1, 0, 60), ln(-1, 0, 120),
                                   ln(3, 0, 60), ln(-3, 0, 120), x),
            1);
  EXPECT_EQ(mirror_test_line_lines(pt(1, 1), pt(7, 1), ln(1, 0, 60), ln(7, 0, 60),
                                   ln(3, 0, 60), ln(9, 0, 60), x),
            0);

  EXPECT_EQ(mirror_test_lines_point(ln(1, 0, 60), ln(-1, 0, 120), pt(2, 2), pt(-2, 2), x), 1);
  EXPECT_EQ(mirror_test_lines_point(ln(1, 0, 60), ln(-1, 0, 120), ln(2, 2, 0), ln(-2, 2, 0), x),
            0);
}

TEST_F(MirrorRulesTest, TripleTestDispatch) {
  const geometry_record& x = line(0, 0, 90)->geometry;
  auto pt = [&](double px, double py) -> const geometry_record& { return point(px, py)->geometry; };
  auto ln = [&](double px, double py, double deg) -> const geometry_record& {
    return line(px, py, deg)->geometry;
  };
  // Three lines (key 21): no case.
  EXPECT_EQ(triple_test(ln(1, 0, 60), ln(-1, 0, 120), ln(2, 0, 60), ln(-2, 0, 120), KSL_PARALLEL,
                        ln(3, 0, 60), ln(-3, 0, 120), KSL_PARALLEL, x, false),
            0);
  // Point / line / line (key 5): always.
  EXPECT_EQ(triple_test(pt(1, 1), pt(7, 1), ln(1, 0, 60), ln(7, 0, 60), KSL_COINCIDENT,
                        ln(3, 0, 60), ln(9, 0, 60), KSL_COINCIDENT, x, false),
            1);
  // Three points (key 0): the triangle test, both ways.
  EXPECT_EQ(triple_test(pt(2, 1), pt(-2, 1), pt(1, 0), pt(-1, 0), KSL_COINCIDENT, pt(3, 0),
                        pt(-3, 0), KSL_COINCIDENT, x, false),
            1);
  EXPECT_EQ(triple_test(pt(2, 1), pt(8, 1), pt(1, 0), pt(7, 0), KSL_COINCIDENT, pt(3, 0), pt(9, 0),
                        KSL_COINCIDENT, x, false),
            0);
}

TEST_F(MirrorRulesTest, OnAxisTests) {
  const geometry_record& x = line(0, 0, 90)->geometry;
  auto pt = [&](double px, double py) -> const geometry_record& { return point(px, py)->geometry; };
  auto ln = [&](double px, double py, double deg) -> const geometry_record& {
    return line(px, py, deg)->geometry;
  };
  auto cr = [&](double px, double py, double r) -> const geometry_record& {
    return circle(px, py, r)->geometry;
  };
  // A circle between two parallel lines mirrored in the axis lies on it.
  EXPECT_EQ(on_axis_test(ln(-2, 0, 90), ln(2, 0, 90), cr(0, 0, 2), x), 1);
  EXPECT_EQ(on_axis_test(ln(-2, 0, 90), ln(2, 0, 90), cr(3, 0, 1), x), 0);
  // Two crossing lines: nearer the axis line through the crossing.
  EXPECT_EQ(on_axis_test(ln(0, 0, 60), ln(0, 0, 120), cr(0, 4, 1), x), 1);
  EXPECT_EQ(on_axis_test(ln(0, 0, 60), ln(0, 0, 120), cr(4, 0.5, 1), x), 0);
  EXPECT_EQ(on_axis_test(cr(-2, 0, 1), cr(2, 0, 1), pt(0, 3), x), 1);
  EXPECT_EQ(on_axis_test(pt(-2, 0), pt(2, 0), pt(0, 3), x), 0);

  // Points outside the circle on both sides of it, line D below all.
  EXPECT_EQ(on_axis_test_pair(cr(-4, 0, 1), cr(4, 0, 1), ln(0, -5, 0), cr(0, 0, 2), x), 1);
  EXPECT_EQ(on_axis_test_pair(cr(-1, 0, 1), cr(4, 0, 1), ln(0, -5, 0), cr(0, 0, 2), x), 0);
  EXPECT_EQ(on_axis_test_pairs(cr(-4, 0, 1), cr(4, 0, 1), cr(-5, 1, 1), cr(5, 1, 1), cr(0, 0, 2),
                               x),
            1);
  EXPECT_EQ(on_axis_test_pairs(cr(-4, 0, 1), cr(4, 0, 1), cr(-1, 0, 1), cr(5, 1, 1), cr(0, 0, 2),
                               x),
            0);
}

}  // namespace
}  // namespace ksl
