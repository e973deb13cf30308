// Elements brought up to date from the points they are tied to: lines,
// arcs, curves, and elements that follow a coincidence set.
#include "paramdes/binding/element_updates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "binding_fixture.h"
#include "paramdes/binding/set_makers.h"

namespace binding_test {
namespace {

// Brings lines, arcs, curves and elements with a coincidence set up to date after the points they
// depend on have moved. A test ties points to an element with tie, shifts them with move, which
// leaves the element itself untouched, and then calls the update function. The line, arc and curve
// updates return the number of tied ends they followed, or -1 on failure. A failure also sets the
// element's tag flag to 1, and the next successful update clears it, so several tests run a
// failure and a recovery in sequence.
class UpdateTest : public BindingTest {
 protected:
  // Side 0 ties the point to the element's start and side 1 to its end.
  ElemPtr tie(ElemPtr p, ElemPtr e, int side) {
    ElemPtr set{};
    EXPECT_EQ(pdu_mkset_vertex(&p, &e, side, &set), 0);
    return set;
  }
  void move(ElemPtr p, double x, double y) {
    // ASSERT in a helper leaves only the helper, so after a failed replacement the calling test
    // still runs on with the old point.
    const double q[2] = {x, y};
    ASSERT_EQ(C_mgrpl_replce(&p, 2, 0, q), 0);
  }
  // Reads the side from the third value of the set's record; -1 means that no record was visited.
  int32_t side_of(ElemPtr vertex_set) {
    int32_t side = -1;
    pdu::sdata_walk(sdata_words(vertex_set), true, [&](const pdu::SetRecord& r) { side = r.values[2]; });
    return side;
  }
};

TEST_F(UpdateTest, ALineHeldByThreeVertexSetsIsLeft) {
  ElemPtr l = tagged(line(0, 0, 10, 0));
  tie(point(0, 0), l, 0);
  tie(point(10, 0), l, 1);
  ElemPtr s{}, e{};
  EXPECT_EQ(pdu_line_endelms(&l, &s, &e), 2);
  // A second set on side 0 makes three in all. pdu_line_endelms then reports no ends instead of
  // choosing between them, and the update changes nothing.
  tie(point(5, 0), l, 0);
  EXPECT_EQ(pdu_line_endelms(&l, &s, &e), 0);
  EXPECT_TRUE(elem_is_null(s) && elem_is_null(e));
  std::vector<double> before = doubles(l, 5);
  EXPECT_EQ(pdu_line_update(&l), 0);
  EXPECT_EQ(doubles(l, 5), before);
}

TEST_F(UpdateTest, ALineFollowsItsPoints) {
  ElemPtr l = tagged(line(0, 0, 10, 0));
  ElemPtr a = point(0, 0), b = point(10, 0);
  ElemPtr sa = tie(a, l, 0), sb = tie(b, l, 1);
  move(b, 20, 0);
  EXPECT_EQ(pdu_line_update(&l), 2);
  expect_ends(l, 0, 0, 20, 0);
  // Swapped points: the normal keeps its side and the flags change.
  move(a, 20, 0);
  move(b, 0, 0);
  // The record still runs from x = 0 to x = 20 although the start point now lies at 20. The line
  // is not reversed; the sides stored in the two vertex sets are exchanged, so b becomes the start
  // element and a the end element.
  EXPECT_EQ(pdu_line_update(&l), 2);
  expect_ends(l, 0, 0, 20, 0);
  EXPECT_NEAR(doubles(l, 2)[1], 1.0, kEps);
  EXPECT_EQ(side_of(sa), 1);
  EXPECT_EQ(side_of(sb), 0);
  ElemPtr s{}, e{};
  ASSERT_EQ(pdu_line_endelms(&l, &s, &e), 2);
  EXPECT_EQ(s, b);
  EXPECT_EQ(e, a);
  // Coincident points: the line stays and its tag says so, until the
  // next update succeeds.
  std::vector<double> before = doubles(l, 5);
  move(a, 0, 0);
  EXPECT_EQ(pdu_line_update(&l), -1);
  EXPECT_EQ(doubles(l, 5), before);
  EXPECT_EQ(tag_flag(l), 1);
  move(a, 20, 0);
  EXPECT_EQ(pdu_line_update(&l), 2);
  EXPECT_EQ(tag_flag(l), 0);
}

TEST_F(UpdateTest, ALineTiedAtOneEndMovesRigidly) {
  ElemPtr l = tagged(line(0, 0, 10, 0));
  ElemPtr p = point(10, 0);
  tie(p, l, 1);
  // The tied end goes from (10, 0) to (12, 3), a shift of (2, 3), and the free start takes the
  // same shift from (0, 0) to (2, 3).
  move(p, 12, 3);
  EXPECT_EQ(pdu_line_update(&l), 1);
  expect_ends(l, 2, 3, 12, 3);
}

TEST_F(UpdateTest, ArcsTakeTheirAnglesFromTheirPoints) {
  struct Case {
    const char* what;
    bool start_tied, end_tied;
    double sx, sy, ex, ey;  // where the tied points go
    double a0, a1;
  };
  // The arc starts out from 0 to a quarter turn. With only the end tied and moved to (-5, 0), the
  // end angle is pi and the start follows at pi - pi/2 = pi/2. The (0, 0) entries belong to points
  // that are not tied in that row and have no influence.
  const Case cases[] = {
      {"both ends", true, true, 0, 5, -5, 0, kPi / 2, kPi},
      {"coincident points make a full circle", true, true, 0, 5, 0, 5, kPi / 2, kPi / 2 + 2 * kPi},
      {"the end tied keeps the span", false, true, 0, 0, -5, 0, kPi / 2, kPi},
      {"the start tied keeps the span", true, false, 0, -5, 0, 0, -kPi / 2, 0},
  };
  for (const Case& c : cases) {
    ElemPtr arc = tagged(circle(0, 0, 5, 0, kPi / 2));
    ElemPtr a = point(5, 0), b = point(0, 5);
    if (c.start_tied) tie(a, arc, 0);
    if (c.end_tied) tie(b, arc, 1);
    move(a, c.sx, c.sy);
    move(b, c.ex, c.ey);
    EXPECT_EQ(pdu_circle_update(&arc), (c.start_tied && c.end_tied) ? 2 : 1) << c.what;
    std::vector<double> d = doubles(arc, 5);
    EXPECT_NEAR(d[3], c.a0, kEps) << c.what;
    EXPECT_NEAR(d[4], c.a1, kEps) << c.what;
  }
}

TEST_F(UpdateTest, AnArcThatLosesItsMidPointFails) {
  ElemPtr arc = tagged(circle(0, 0, 5, 0, kPi));
  ElemPtr a = point(5, 0), b = point(-5, 0), mid = point(0, 5);
  tie(a, arc, 0);
  tie(b, arc, 1);
  ElemPtr aux = circle(0, 0, 5), set{};
  ASSERT_EQ(pdu_mkset_midpoint(&mid, &arc, &aux, &a, &b, &set), 0);
  EXPECT_EQ(pdu_circle_update(&arc), 2);
  // Without a mid point, ends that meet would give a full circle; with one, the update fails.
  move(b, 5, 0);  // the ends meet
  EXPECT_EQ(pdu_circle_update(&arc), -1);
  EXPECT_EQ(tag_flag(arc), 1);
  EXPECT_NEAR(doubles(arc, 5)[4], kPi, kEps) << "the arc stays as it was";
  move(b, -5, 0);  // apart again, but the mid point on the far side
  // The arc from (5, 0) to (-5, 0) passes through (0, 5), so a mid point at (0, -5) lies on the
  // half it does not cover.
  move(mid, 0, -5);
  EXPECT_EQ(pdu_circle_update(&arc), -1);
  move(mid, 0, 5);
  EXPECT_EQ(pdu_circle_update(&arc), 2);
  EXPECT_EQ(tag_flag(arc), 0);
}

TEST_F(UpdateTest, ACurveIsCarriedByItsChord) {
  ElemPtr poly = tagged(store(ELEM_CURVE_21, 0, {3, 0, 0, 5, 5, 10, 0}));
  ElemPtr a = point(0, 0), b = point(10, 0);
  tie(a, poly, 0);
  tie(b, poly, 1);
  // The chord goes from (10, 0) to (0, 20). The middle vertex (5, 5) is doubled to (10, 10) and
  // turned a quarter to (-10, 10).
  move(b, 0, 20);  // a quarter turn and twice the length
  EXPECT_EQ(pdu_curve_update(&poly), 2);
  std::vector<double> d = doubles(poly, 7);
  expect_point(&d[1], 0, 0);
  expect_point(&d[3], -10, 10);
  expect_point(&d[5], 0, 20);
  move(a, 0, 20);  // a chord of no length
  EXPECT_EQ(pdu_curve_update(&poly), -1);
  EXPECT_EQ(tag_flag(poly), 1);
}

TEST_F(UpdateTest, ElementsFollowTheirCoincidenceSet) {
  ElemPtr t0 = text(0, 0, "A"), t1 = text(5, 1, "B");
  ElemPtr c = compound({t0, t1});
  ElemPtr target = point(3, 4), set{};
  EXPECT_EQ(pdu_geom_update(&c), -1) << "no coincidence set yet";
  ASSERT_EQ(pdu_mkset_gcon(2, &c, &target, &set), 0);
  EXPECT_EQ(pdu_geom_update(&c), 0);
  double pos[2];
  int32_t w[4];
  // The whole compound shifts by (3, 4), which takes its first text to the target, so the second
  // goes from (5, 1) to (8, 5) and keeps its offset.
  for (auto [t, x, y] : {std::tuple{t0, 3.0, 4.0}, std::tuple{t1, 8.0, 5.0}}) {
    ASSERT_EQ(C_mgqry_retrve_l(&t, 4, 3, w), 0);
    // The position begins at word 3, which is not a whole number of doubles, so it is read as
    // words and copied over.
    std::memcpy(pos, w, sizeof pos);
    expect_point(pos, x, y);
  }
  ElemPtr mark = store(ELEM_GEOM_2001, 0, {1, 1, 1, 0, 1, 0});
  ASSERT_EQ(pdu_mkset_gcon(2, &mark, &target, &set), 0);
  EXPECT_EQ(pdu_geom_update(&mark), 0);
  expect_point(doubles(mark, 2).data(), 3, 4);
  ElemPtr l = line(0, 0, 1, 0);
  ASSERT_EQ(pdu_mkset_gcon(2, &l, &target, &set), 0);
  // A line is refused even though it has a coincidence set.
  EXPECT_EQ(pdu_geom_update(&l), -1);
}

TEST_F(UpdateTest, TheDirectionOfA2001TurnsWithItsDefinition) {
  ElemPtr p1 = point(0, 0), p2 = point(0, 5);
  std::vector<int32_t> def(26, 0);
  // The last two words of the definition name the points that give the direction, here from (0, 0)
  // to (0, 5), so (0, 1) replaces the element's own (1, 0).
  def[24] = p1.elem;
  def[25] = p2.elem;
  ElemPtr definition = store_words(ELEM_SET_DATA, 0, def);
  std::vector<int32_t> words(12, 0);
  const double own[5] = {7, 7, 1, 0, 1};
  std::memcpy(words.data(), own, sizeof own);
  // The five doubles fill words 0 to 9, and word 11 refers to the definition. In the lone element
  // below, the sixth double is 0 and leaves that word zero, so its own direction (0.6, 0.8) is
  // returned.
  words[11] = definition.elem;
  ElemPtr mark = store_words(ELEM_GEOM_2001, 0, words);
  double v[2] = {};
  pdu_elm_direction(&mark, v);
  expect_point(v, 0, 1);
  ElemPtr lone = store(ELEM_GEOM_2001, 0, {7, 7, 0.6, 0.8, 1, 0});
  pdu_elm_direction(&lone, v);
  expect_point(v, 0.6, 0.8);
}

}  // namespace
}  // namespace binding_test
