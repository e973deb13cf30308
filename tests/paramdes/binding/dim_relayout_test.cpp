// The rules of the dimension re-layout on small cases: reading angles,
// angle pairs, the relative text place, the line transfer's clamp, the
// refusals, coincident measured points, radial lengths, reference values
// and the text fit.
#include "paramdes/binding/dim_relayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "binding_fixture.h"
#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/dim_radial.h"
#include "paramdes/binding/set_makers.h"
#include "platform/coredata/coredata.h"

namespace binding_test {
namespace {

constexpr double kPiD = std::numbers::pi;

std::vector<double> relayout_line_rec(double x1, double y1, double x2, double y2) {
  double p[2] = {x1, y1}, q[2] = {x2, y2}, l[5];
  int32_t st = 0;
  C_geom_ptlpt(p, q, l, &st);
  return {l, l + 5};
}

// A line record of direction `degrees` through the origin, from 0 to 10.
pdu::Line direction_line(double degrees) {
  double a = degrees * kPiD / 180.0;
  return {-std::sin(a), std::cos(a), 0.0, 0.0, 10.0};
}

TEST(ReadingAngle, TenthsOfADegreeWithTheHalfTurnRules) {
  struct Case {
    double degrees;
    int32_t tenths;
  };
  for (Case k : {Case{0, 0}, Case{359.99, 0}, Case{359.9, 3600}, Case{45, 449}, Case{100, 2800}, Case{200, 201},
                 Case{90.1, 901}}) {
    pdu::Line l = direction_line(k.degrees);
    EXPECT_EQ(pdu::reading_angle(l.data()), k.tenths) << k.degrees;
  }
  // A line run backwards reads along its direction of travel.
  pdu::Line back = direction_line(45);
  std::swap(back[3], back[4]);
  EXPECT_EQ(pdu::reading_angle(back.data()), pdu::reading_angle(direction_line(225).data()));
}

TEST(AnglePair, BringsTheStartIntoAHalfTurnAndTheSweepIntoAFullTurn) {
  struct Case {
    double a, b, a_out, b_out;
  };
  for (Case k : {Case{0, 1, 0, 1}, Case{4, 5, 4 - 2 * kPiD, 5 - 2 * kPiD}, Case{1, 0, 1, 2 * kPiD},
                 Case{-4, 3, -4 + 2 * kPiD, 3}, Case{0, 7, 0, 7 - 2 * kPiD}}) {
    double a = k.a, b = k.b;
    pdu::angle_pair(&a, &b);
    EXPECT_NEAR(a, k.a_out, 1e-12) << k.a << " " << k.b;
    EXPECT_NEAR(b, k.b_out, 1e-12) << k.a << " " << k.b;
  }
}

// Text at 40 % of the old line lies at 40 % of the new one; beyond the end
// it lies outside (the caller falls back to the midpoint); at the start
// or on a line shorter than the tolerance it goes to the middle.
TEST(RelativePlace, KeepsTheFractionAlongTheLine) {
  const pdu::Pt a{0, 0}, b{10, 0}, a2{0, 5}, b2{30, 5};
  struct Case {
    pdu::Pt t;
    bool inside;
    double x;
  };
  for (Case k : {Case{{4, 0}, true, 12}, Case{{12, 0}, false, 0}, Case{{0, 0}, true, 15}, Case{{10, 0}, true, 30}}) {
    pdu::Pt out{};
    EXPECT_EQ(pdu::relative_place(a, b, k.t, a2, b2, nullptr, &out), k.inside) << k.t[0];
    if (k.inside) {
      EXPECT_NEAR(out[0], k.x, 1e-9);
      EXPECT_NEAR(out[1], 5, 1e-9);
    }
  }
}

class RelayoutTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
  }
  std::vector<double> dim_line(ElemPtr dim) {
    C_fkdm2_dmprim(&dim);
    return doubles(DMSPC.component[0], 5);
  }
};

// The line transfer clamps a distance or start beyond 1e10.
TEST_F(RelayoutTest, ATransferredLineIsClampedAtTenToTheTen) {
  pdu::Frames f(0.0);
  f.at({0, 0}, {0, 3e10});
  pdu::Line moved = f.transfer({0, 1, 5, 2e10, 2e10 + 4});
  EXPECT_EQ(moved[2], 1e10);
  EXPECT_EQ(moved[3], 1e10);
  EXPECT_EQ(moved[4], 1e10 + 4);
  f.at({0, 0}, {0, -3e10});
  moved = f.transfer({0, 1, 5, -2e10, -2e10 + 4});
  EXPECT_EQ(moved[2], -1e10);
  EXPECT_EQ(moved[3], -1e10);
}

// A distance set whose member 2 is a line is refused and the dimension is
// left as it was.
TEST_F(RelayoutTest, AKindOneSetOverALineIsRefused) {
  ElemPtr p = qvw::draft_point(0, 0), l = qvw::draft_line(10, 0, 10, 10);
  ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 10, 0, 0, "");
  ElemPtr set{};
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &d, &l, &p, &set), 0);
  std::vector<double> before = dim_line(d);
  EXPECT_EQ(pdu_dim_relayout(&d), -1);
  EXPECT_EQ(dim_line(d), before);
}

// Point-to-point dimensions follow their points; coincident points give a
// line of length tol in the old direction.
TEST_F(RelayoutTest, APointToPointDimensionFollowsItsPoints) {
  ElemPtr p = qvw::draft_point(0, 0), q = qvw::draft_point(10, 0);
  ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 10, 0, 0, "");
  ElemPtr set{};
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &d, &p, &q, &set), 0);
  double moved[2] = {0, 20};
  ASSERT_EQ(C_mgrpl_replce(&q, 2, 0, moved), 0);
  ASSERT_EQ(pdu_dim_relayout(&d), 0);
  expect_ends(member(d, 1), 0, 0, 0, 20);
  double same[2] = {0, 0};
  ASSERT_EQ(C_mgrpl_replce(&q, 2, 0, same), 0);
  ASSERT_EQ(pdu_dim_relayout(&d), 0);
  std::vector<double> l = dim_line(d);
  EXPECT_NEAR(l[4] - l[3], UNITS.distance_tol, 1e-15);
  EXPECT_NEAR(l[0], -1, 1e-12) << "still along the old direction (0, 1)";
}

// Radius and diameter lines of a circle of radius 0 are tol long; a
// reference diameter of a circle of radius 5 in a view of scale 2 reads
// 5, and an expression-form reference value of 0 is stored as -1e-10.
TEST_F(RelayoutTest, RadialLinesAndReferenceValues) {
  ElemPtr v2 = add_view("V2", {0, 0, 1, 0, 2});
  ASSERT_EQ(C_mgoper_activv(&v2), 0);
  ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
  ElemPtr c = qvw::draft_circle(0, 0, 5);
  ElemPtr rad = qvw::draft_dim_radial(DRAFT_DIM_RADIUS, c, 30, "");
  ElemPtr dia = qvw::draft_dim_radial(DRAFT_DIM_DIAMETER, c, 30, "(10)");
  ElemPtr s{};
  ASSERT_EQ(pdu_mkset_radius(ELEM_CONSTR_SET_3031, 6, &rad, &c, &s), 0);
  ElemPtr ref{};
  ASSERT_EQ(pdu_mkset_radius(ELEM_CONSTR_SET_3032, 10, &dia, &c, &ref), 0);
  ASSERT_EQ(pdu_dim_relayout(&dia), 0);
  double v = 0;
  pdu::dim_value(dia, &v);
  EXPECT_DOUBLE_EQ(v, 5.0);

  double zero[3] = {0, 0, 0};
  ASSERT_EQ(C_mgrpl_replce(&c, 3, 0, zero), 0);
  ASSERT_EQ(pdu_dim_relayout(&rad), 0);
  std::vector<double> l = dim_line(rad);
  EXPECT_NEAR(std::fabs(l[4] - l[3]), UNITS.distance_tol, 1e-15);
  ASSERT_TRUE(pdu::set_dim_value(dia, -3.0));
  ASSERT_EQ(pdu_dim_relayout(&dia), 0);
  l = dim_line(dia);
  EXPECT_NEAR(std::fabs(l[4] - l[3]), UNITS.distance_tol, 1e-15);
  pdu::dim_value(dia, &v);
  EXPECT_EQ(v, -1e-10);
}

}  // namespace
}  // namespace binding_test

namespace binding_test {
namespace {

// An angle between two lines from a vertex: when the second line turns
// from 90 to 135 degrees, the arc spans 0 to 135 degrees about the vertex
// at its old radius, the second extension line runs out to the arc's new
// end, the text keeps its place along the arc, and a reference angle
// reads 135.
TEST_F(RelayoutTest, AnAngleFollowsItsLines) {
  ElemPtr vertex = qvw::draft_point(0, 0);
  ElemPtr l1 = qvw::draft_line(0, 0, 20, 0), l2 = qvw::draft_line(0, 0, 0, 20);
  ElemPtr driving = qvw::draft_dim_angle(l1, l2, 8, "");
  ElemPtr reference = qvw::draft_dim_angle(l1, l2, 12, "(90)");
  ElemPtr s{};
  ASSERT_EQ(pdu_add_ang(ELEM_CONSTR_SET_3031, &driving, &l1, &l2, &vertex, &s), 0);
  ASSERT_EQ(pdu_add_ang(ELEM_CONSTR_SET_3032, &reference, &l1, &l2, &vertex, &s), 0);
  C_fkdm2_dmprim(&driving);
  ElemPtr text = DMSPC.component[4];
  pdu::Pt t0{};
  ASSERT_TRUE(pdu::text_origin(text, &t0));
  const double along = std::atan2(t0[1], t0[0]) / (kPiD / 2.0);  // the text's fraction of the old arc

  std::vector<double> r = relayout_line_rec(0, 0, -20, 20);
  ASSERT_EQ(C_mgrpl_replce(&l2, 5, 0, r.data()), 0);
  ASSERT_EQ(pdu_dim_relayout(&driving), 0);
  std::vector<double> arc = dim_line(driving);
  EXPECT_NEAR(arc[0], 0, 1e-9);
  EXPECT_NEAR(arc[1], 0, 1e-9);
  EXPECT_NEAR(arc[2], 8, 1e-9);
  EXPECT_NEAR(arc[3], 0, 1e-9);
  EXPECT_NEAR(arc[4], 3 * kPiD / 4, 1e-9);
  C_fkdm2_dmprim(&driving);
  std::vector<double> ext2 = doubles(DMSPC.component[3], 5);
  pdu::Line e2{ext2[0], ext2[1], ext2[2], ext2[3], ext2[4]};
  pdu::Pt far_end = pdu::line_start(e2), arc_end{8 * std::cos(3 * kPiD / 4), 8 * std::sin(3 * kPiD / 4)};
  EXPECT_NEAR(far_end[0], -20, 1e-9);
  EXPECT_NEAR(far_end[1], 20, 1e-9);
  EXPECT_NEAR(std::fabs(C_geom_reldis(e2.data(), arc_end.data())), 0, 1e-9) << "it runs through the arc's end";
  pdu::Pt t1{};
  ASSERT_TRUE(pdu::text_origin(text, &t1));
  EXPECT_NEAR(std::atan2(t1[1], t1[0]), along * 3 * kPiD / 4, 1e-9);

  ASSERT_EQ(pdu_dim_relayout(&reference), 0);
  double v = 0;
  pdu::dim_value(reference, &v);
  EXPECT_NEAR(v, 135, 1e-9);
}

}  // namespace
}  // namespace binding_test

namespace binding_test {
namespace {

// A second dimension arc decides which end a text outside the arc turns
// with.  The first line turns from 0 to -30 degrees, the second stays at
// 90, so a text that goes with the start turns by -30 degrees and one that
// goes with the end stays.  Type 3016: a second arc that shares the old
// end stands for the shorter way to the text.  Type 3015: a second arc
// whose ends both meet the old arc's ends hangs where the text is nearer.
TEST_F(RelayoutTest, ASecondArcTakesATextOutsideTheArcToOneSide) {
  struct Case {
    const char* what;
    int32_t type;
    double second_a1, second_a2;  // degrees
    double text_at, text_after;   // degrees
  };
  const Case cases[] = {
      {"3016, text just before the start", ELEM_DIM_3016, 90, 150, -45, -75},
      {"3016, text just after the end", ELEM_DIM_3016, 90, 150, 135, 135},
      {"3015, both ends met, text near the old start", ELEM_DIM_3015, 90, 360, 330, 300},
      {"3015, both ends met, text near the old end", ELEM_DIM_3015, 90, 360, 120, 120},
  };
  const double deg = kPiD / 180.0;
  for (const Case& k : cases) {
    ElemPtr vertex = qvw::draft_point(0, 0);
    ElemPtr l1 = qvw::draft_line(0, 0, 20, 0), l2 = qvw::draft_line(0, 0, 0, 20);
    ElemPtr dim = qvw::draft_dim_angle(l1, l2, 8, "");
    ElemPtr s{};
    ASSERT_EQ(pdu_add_ang(ELEM_CONSTR_SET_3031, &dim, &l1, &l2, &vertex, &s), 0);
    ASSERT_EQ(C_mgrpl_chggt(&dim, k.type), 0);
    ElemPtr second = store(ELEM_CIRCLE, DRAFT_ROLE_DIM_LINE2, {0, 0, 8, k.second_a1 * deg, k.second_a2 * deg});
    ASSERT_EQ(C_merpl_addmem(&dim, 1, &second), 0);
    C_fkdm2_dmprim(&dim);
    ElemPtr text = DMSPC.component[4];
    ASSERT_TRUE(pdu::set_text_origin(text, {8 * std::cos(k.text_at * deg), 8 * std::sin(k.text_at * deg)}));
    std::vector<double> r = relayout_line_rec(0, 0, 20 * std::cos(-30 * deg), 20 * std::sin(-30 * deg));
    ASSERT_EQ(C_mgrpl_replce(&l1, 5, 0, r.data()), 0);

    ASSERT_EQ(pdu_dim_relayout(&dim), 0) << k.what;
    std::vector<double> arc = dim_line(dim);
    EXPECT_NEAR(arc[3], -30 * deg, 1e-9) << k.what;
    EXPECT_NEAR(arc[4], 90 * deg, 1e-9) << k.what;
    pdu::Pt t{};
    ASSERT_TRUE(pdu::text_origin(text, &t));
    EXPECT_NEAR(t[0], 8 * std::cos(k.text_after * deg), 1e-9) << k.what;
    EXPECT_NEAR(t[1], 8 * std::sin(k.text_after * deg), 1e-9) << k.what;
  }
}

// Text fit: for sub-kind 11 without a text base, auxiliary or second
// dimension line, the dimension line runs from its start to the text and
// on by the text's length; another sub-kind leaves it.
TEST_F(RelayoutTest, TheTextFitOfSubKindElevenProlongsTheDimensionLine) {
  for (int32_t sub : {11, 12}) {
    std::vector<double> l = relayout_line_rec(0, 0, 10, 0);
    ElemPtr members[3] = {store(ELEM_SET_DATA, 1, {10, 0}), store(ELEM_LINE, 1, l), text(14, 0, "10.5")};
    ElemPtr dim{};
    int32_t st = 1;
    ASSERT_EQ(C_mecrt_makset(ELEM_DIM_3015, sub, 3, members, &dim, &st), 0);
    double lambda = 0;
    C_fkdm2_dmtlen(&members[2], &lambda);
    ASSERT_GT(lambda, 0);
    EXPECT_EQ(pdu_dim_retext(&dim), 0);
    if (sub == 11) expect_ends(members[1], 0, 0, 14 + lambda, 0);
    else expect_ends(members[1], 0, 0, 10, 0);
  }
}

}  // namespace
}  // namespace binding_test

namespace binding_test {
namespace {

// The arrow tips of a dimension (members 3009 of sub-kind 3), in order.
std::vector<pdu::Pt> arrow_tips(ElemPtr dim) {
  std::vector<pdu::Pt> tips;
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(&dim, &is_set, &count, &parents);
  for (int32_t i = 0; i < count; ++i) {
    ElemPtr m{};
    pdu::Pt tip{};
    if (C_meqry_getmem(&dim, 1, i, &m) == 1 && C_mgqry_getgt(&m) == ELEM_SET_DATA &&
        C_mgqry_getsgt(&m) == DRAFT_ROLE_ARROW && C_mgqry_retrve(&m, 2, 0, tip.data()) == 0)
      tips.push_back(tip);
  }
  return tips;
}

// The ends of a dimension's line or arc (slot 1).
std::vector<pdu::Pt> line_ends(ElemPtr dim) {
  C_fkdm2_dmprim(&dim);
  pdu::Pt s{}, e{};
  int32_t st = 1;
  EXPECT_EQ(C_mgqry_endpts(&DMSPC.component[0], s.data(), e.data(), nullptr, nullptr, &st), 0);
  return {s, e};
}

void expect_tips_at_ends(ElemPtr dim, const char* what) {
  SCOPED_TRACE(what);
  std::vector<pdu::Pt> tips = arrow_tips(dim), ends = line_ends(dim);
  ASSERT_FALSE(tips.empty());
  // Two heads sit at the start and the end; a radius's one at the rim.
  std::vector<pdu::Pt> want = tips.size() == 1 ? std::vector<pdu::Pt>{ends[1]} : ends;
  ASSERT_EQ(tips.size(), want.size());
  for (size_t i = 0; i < tips.size(); ++i) {
    EXPECT_NEAR(tips[i][0], want[i][0], 1e-9) << "tip " << i;
    EXPECT_NEAR(tips[i][1], want[i][1], 1e-9) << "tip " << i;
  }
}

// The drafting module keeps the arrow heads apart from the dimension line;
// every re-layout that moves the line carries them along: distances with
// and without extension lines, a radius and an angle, each after the
// geometry it measures moved, and the undo back.
TEST_F(RelayoutTest, ArrowTipsFollowTheDimensionLine) {
  ElemPtr p = qvw::draft_point(0, 0), q = qvw::draft_point(10, 0);
  ElemPtr horizontal = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 10, 0, -5, "");
  ElemPtr points = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 10, 0, 0, "");
  ElemPtr c = qvw::draft_circle(40, 0, 5);
  ElemPtr radius = qvw::draft_dim_radial(DRAFT_DIM_RADIUS, c, 30, "");
  ElemPtr diameter = qvw::draft_dim_radial(DRAFT_DIM_DIAMETER, c, 60, "");
  ElemPtr vertex = qvw::draft_point(0, 50);
  ElemPtr l1 = qvw::draft_line(0, 50, 20, 50), l2 = qvw::draft_line(0, 50, 0, 70);
  ElemPtr angle = qvw::draft_dim_angle(l1, l2, 8, "");
  ElemPtr s{};
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &horizontal, &p, &q, &s), 0);
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &points, &p, &q, &s), 0);
  ASSERT_EQ(pdu_mkset_radius(ELEM_CONSTR_SET_3031, 6, &radius, &c, &s), 0);
  ASSERT_EQ(pdu_mkset_radius(ELEM_CONSTR_SET_3031, 10, &diameter, &c, &s), 0);
  ASSERT_EQ(pdu_add_ang(ELEM_CONSTR_SET_3031, &angle, &l1, &l2, &vertex, &s), 0);
  const ElemPtr all[] = {horizontal, points, radius, diameter, angle};
  const char* names[] = {"horizontal", "points", "radius", "diameter", "angle"};
  std::vector<std::vector<pdu::Pt>> before;
  for (ElemPtr d : all) before.push_back(arrow_tips(d));

  double moved_q[2] = {25, 0}, bigger[3] = {40, 0, 9};
  ASSERT_EQ(C_mgrpl_replce(&q, 2, 0, moved_q), 0);
  ASSERT_EQ(C_mgrpl_replce(&c, 3, 0, bigger), 0);
  std::vector<double> turned = relayout_line_rec(0, 50, -20, 70);
  ASSERT_EQ(C_mgrpl_replce(&l2, 5, 0, turned.data()), 0);
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(pdu_dim_relayout(&all[i]), 0) << names[i];
    expect_tips_at_ends(all[i], names[i]);
  }
  EXPECT_NEAR(arrow_tips(horizontal)[1][0], 25, 1e-9);
  EXPECT_NEAR(arrow_tips(radius)[0][0], 40 + 9 * std::cos(30 * kPiD / 180), 1e-9);

  // Back as drawn: the tips are where they were.
  double back_q[2] = {10, 0}, back_c[3] = {40, 0, 5};
  std::vector<double> back_l2 = relayout_line_rec(0, 50, 0, 70);
  ASSERT_EQ(C_mgrpl_replce(&q, 2, 0, back_q), 0);
  ASSERT_EQ(C_mgrpl_replce(&c, 3, 0, back_c), 0);
  ASSERT_EQ(C_mgrpl_replce(&l2, 5, 0, back_l2.data()), 0);
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(pdu_dim_relayout(&all[i]), 0) << names[i];
    std::vector<pdu::Pt> tips = arrow_tips(all[i]);
    ASSERT_EQ(tips.size(), before[i].size()) << names[i];
    for (size_t k = 0; k < tips.size(); ++k) {
      EXPECT_NEAR(tips[k][0], before[i][k][0], 1e-9) << names[i] << " tip " << k;
      EXPECT_NEAR(tips[k][1], before[i][k][1], 1e-9) << names[i] << " tip " << k;
    }
  }
}

// A tip that the drafter put off the end of the line (here 2 beyond the
// start, outside the line) keeps its place at that end: turned and moved
// with it.
TEST_F(RelayoutTest, ATipOffTheLineMovesWithItsEnd) {
  ElemPtr p = qvw::draft_point(0, 0), q = qvw::draft_point(10, 0);
  ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 10, 0, 0, "");
  ElemPtr s{};
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &d, &p, &q, &s), 0);
  ElemPtr first{};
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(&d, &is_set, &count, &parents);
  for (int32_t i = 0; i < count && first.elem == 0; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&d, 1, i, &m) == 1 && C_mgqry_getgt(&m) == ELEM_SET_DATA && C_mgqry_getsgt(&m) == DRAFT_ROLE_ARROW)
      first = m;
  }
  ASSERT_NE(first.elem, 0);
  double outside[2] = {-2, 0};
  ASSERT_EQ(C_mgrpl_replce(&first, 2, 0, outside), 0);
  double up[2] = {0, 20};
  ASSERT_EQ(C_mgrpl_replce(&q, 2, 0, up), 0);
  ASSERT_EQ(pdu_dim_relayout(&d), 0);
  std::vector<pdu::Pt> tips = arrow_tips(d);
  ASSERT_EQ(tips.size(), 2u);
  EXPECT_NEAR(tips[0][0], 0, 1e-9);
  EXPECT_NEAR(tips[0][1], -2, 1e-9);
  EXPECT_NEAR(tips[1][0], 0, 1e-9);
  EXPECT_NEAR(tips[1][1], 20, 1e-9);
}

}  // namespace
}  // namespace binding_test
