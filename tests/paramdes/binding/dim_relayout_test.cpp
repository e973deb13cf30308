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
