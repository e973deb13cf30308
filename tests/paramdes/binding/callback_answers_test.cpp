// The solver's callbacks as the binding answers them: geometry types,
// positions in axis coordinates, dimension types and values, and the moves
// and radii handed back.
#include "paramdes/binding/callback_answers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "binding_fixture.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/solver/ksl.h"

namespace binding_test {
namespace {

using CallbackTest = BindingTest;

// The callbacks take an opaque pointer, and an element travels in it as its number. No memory
// stands behind such a pointer, so it must not be dereferenced.
void* cb_ptr(ElemPtr e) { return reinterpret_cast<void*>(static_cast<intptr_t>(e.elem)); }
// Widening through intptr_t keeps the sign, so -1 is still a negative value in a 64-bit pointer,
// as the code records below need.
void* cb_ptr(int32_t p) { return reinterpret_cast<void*>(static_cast<intptr_t>(p)); }

// A quarter turn counter-clockwise about the axis origin, then (1, 2).
const double kQuarterTurn[3][3] = {{0, -1, 1}, {1, 0, 2}, {0, 0, 1}};

// A text answers as a line, which is why the compound test further down can ask a text for its
// line direction.
TEST_F(CallbackTest, GeometryTypesByElementType) {
  const std::pair<ElemPtr, ksl::g_type> cases[] = {
      {point(0, 0), ksl::KSL_POINT},
      {line(0, 0, 1, 0), ksl::KSL_LINE},
      {circle(0, 0, 1), ksl::KSL_CIRCLE},
      {text(0, 0, "T"), ksl::KSL_LINE},
      {store(ELEM_GEOM_2000, 0, {0, 0, 1, 0, 1}), ksl::KSL_POINT},
      {store(ELEM_GEOM_2001, 0, {0, 0, 1, 0, 1, 0}), ksl::KSL_LINE},
      {store(ELEM_GEOM_2002, 0, {0, 0, 1, 0, 1, 0}), ksl::KSL_LINE},
      {store(ELEM_CURVE_21, 0, {2, 0, 0, 1, 1}), ksl::KSL_POINT},
  };
  for (const auto& [e, type] : cases) EXPECT_EQ(KSL_g_identify(cb_ptr(e)), type) << C_mgqry_getgt(&e);
}

// No element is built here: the code alone yields both type and value. Codes -6 and -7 are both
// angles and differ in the value, 0 against pi, so the type check by itself would not tell them
// apart.
TEST_F(CallbackTest, GeomConCodeRecordsByTheirPointer) {
  struct Case {
    int32_t pointer;
    ksl::d_type type;
    double value;
  };
  const Case cases[] = {
      {-1, ksl::KSL_COINCIDENT, 0.0}, {-2, ksl::KSL_TANGENT, 0.0},    {-3, ksl::KSL_CONCENTRIC, 0.0},
      {-4, ksl::KSL_PARALLEL, 0.0},   {-5, ksl::KSL_PERPENDICULAR, 0.0}, {-6, ksl::KSL_ANGLE, 0.0},
      {-7, ksl::KSL_ANGLE, kPi},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KSL_dimension_type(cb_ptr(c.pointer)), c.type) << c.pointer;
    EXPECT_DOUBLE_EQ(KSL_dimension_value(cb_ptr(c.pointer)), c.value) << c.pointer;
  }
}

// The expected values follow from the stored ones: -12.5 loses its sign, differing senses add half
// a turn (30 + 180 = 210), 400 is reduced by a full turn to 40, and a diameter or a symmetric
// distance of 10 is halved to 5. The angle about an axis agrees with (30 + 180) / 2 = 105, its
// senses being 1 and 0.
TEST_F(CallbackTest, DimensionValuesByKind) {
  ElemPtr l1 = line(0, 0, 10, 0), l2 = line(0, 0, 0, 10), l3 = line(0, 0, 10, 10), l4 = line(5, 0, 5, 9);
  ElemPtr p1 = point(0, 0), p2 = point(10, 0), c = circle(0, 0, 5);
  // Dimensions store angles in degrees, while the solver is answered in radians.
  constexpr double kDeg = kPi / 180.0;
  struct Case {
    const char* what;
    double stored;
    std::function<int32_t(ElemPtr dim, ElemPtr* set)> make;
    ksl::d_type type;
    double value;
  };
  const Case cases[] = {
      {"a distance in expression form", -12.5,
       [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_dim1(3031, &d, &p1, &p2, s); }, ksl::KSL_DISTANCE, 12.5},
      {"an angle with equal senses", 30,
       [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_angle(3031, &d, &l1, &l2, &p1, 1, 1, s); }, ksl::KSL_ANGLE,
       30 * kDeg},
      {"an angle with differing senses", 30,
       [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_angle(3031, &d, &l1, &l2, &p1, 0, 1, s); }, ksl::KSL_ANGLE,
       210 * kDeg},
      {"an angle over a turn", 400,
       [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_angle(3031, &d, &l1, &l2, &p1, 0, 0, s); }, ksl::KSL_ANGLE,
       40 * kDeg},
      {"half an angle about an axis", 30,
       [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_angle8(&d, &l1, &l2, &l3, &l4, &p1, 1, 0, s); },
       ksl::KSL_ANGLE, 105 * kDeg},
      {"a diameter", 10, [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_radius(3031, 10, &d, &c, s); },
       ksl::KSL_RADIUS, 5},
      {"a radius", 4, [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_radius(3031, 6, &d, &c, s); }, ksl::KSL_RADIUS,
       4},
      {"points symmetric about a line", 10,
       [&](ElemPtr d, ElemPtr* s) { return pdu_mkset_dim7(&d, &l4, &p1, &p2, s); }, ksl::KSL_DISTANCE, 5},
  };
  for (const Case& k : cases) {
    ElemPtr set{};
    // Each case gets a dimension of its own, so no dimension ends up in two sets.
    ASSERT_EQ(k.make(dimension(k.stored), &set), 0) << k.what;
    EXPECT_EQ(KSL_dimension_type(cb_ptr(set)), k.type) << k.what;
    EXPECT_NEAR(KSL_dimension_value(cb_ptr(set)), k.value, kEps) << k.what;
  }
}

// The axis record puts the origin at (2, 2), the direction at (1, 0) and the scale at 2. The model
// point (10, 6) therefore reads as ((10 - 2) / 2, (6 - 2) / 2) = (4, 2), and the radius 4 as 2.
TEST_F(CallbackTest, AViewOfScaleTwoDividesOnTheWayInAndMultipliesOnTheWayOut) {
  ElemPtr v2 = add_view("V2", {2.0, 2.0, 1.0, 0.0, 2.0});
  ASSERT_EQ(C_mgoper_activv(&v2), 0);
  ElemPtr c = circle(10, 6, 4), p = point(10, 6);
  EXPECT_DOUBLE_EQ(KSL_circle_radius(cb_ptr(c)), 2.0);
  ksl::vec q{};
  KSL_point_point(&q, cb_ptr(p));
  EXPECT_NEAR(q.x, 4.0, kEps);
  EXPECT_NEAR(q.y, 2.0, kEps);
  KSL_circle_center(&q, cb_ptr(c));
  EXPECT_NEAR(q.x, 4.0, kEps);
  EXPECT_EQ(KSL_set_radius(2.0, cb_ptr(c)), ksl::KSL_DONE);
  // The third double of a circle record is its radius in model units, so the solver's 2 is stored
  // as 4.
  EXPECT_DOUBLE_EQ(doubles(c, 3)[2], 4.0);
  // A move of one axis unit is two model units.
  const double right[3][3] = {{1, 0, 1}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(KSL_transform(right, cb_ptr(p)), ksl::KSL_DONE);
  expect_point(doubles(p, 2).data(), 12, 6);
}

TEST_F(CallbackTest, ALineRunningBackwardKeepsItsOrderAfterAMove) {
  // From (10, 0) to (0, 0): normal (0, 1), t1 = 10 > t2 = 0.
  ElemPtr l = store(ELEM_LINE, 0, {0, 1, 0, 10, 0});
  ksl::vec d{}, m{};
  KSL_line_direction(&d, cb_ptr(l));
  EXPECT_NEAR(d.x, -1.0, kEps);
  EXPECT_NEAR(d.y, 0.0, kEps);
  // The point handed out for a line is its middle, here (5, 0), and not one of its ends.
  KSL_line_point(&m, cb_ptr(l));
  EXPECT_NEAR(m.x, 5.0, kEps);
  // The turn maps (x, y) to (1 - y, x + 2), so the start (10, 0) lands on (1, 12) and the end (0,
  // 0) on (1, 2).
  ASSERT_EQ(KSL_transform(kQuarterTurn, cb_ptr(l)), ksl::KSL_DONE);
  std::vector<double> rec = doubles(l, 5);
  // Sorting the two parameters after the move would swap start and end, and the vertex sets that
  // name an end by its side would then refer to the wrong one. The difference of 10 is the
  // unchanged length.
  EXPECT_GT(rec[3], rec[4]);
  EXPECT_NEAR(rec[3] - rec[4], 10.0, kEps);
  double s[2], e[2];
  int32_t st = 1;
  ASSERT_EQ(C_mgqry_endpts(&l, s, e, nullptr, nullptr, &st), 0);
  expect_point(s, 1, 12);
  expect_point(e, 1, 2);
  KSL_line_direction(&d, cb_ptr(l));
  EXPECT_NEAR(d.x, 0.0, kEps);
  EXPECT_NEAR(d.y, -1.0, kEps);
}

TEST_F(CallbackTest, PointsCirclesAndElements2000MoveAsPoints) {
  ElemPtr p = point(1, 0), c = circle(1, 0, 3, 0.5, 1.5), o = store(ELEM_GEOM_2000, 0, {1, 0, 1, 0, 1});
  for (ElemPtr e : {p, c, o}) ASSERT_EQ(KSL_transform(kQuarterTurn, cb_ptr(e)), ksl::KSL_DONE);
  expect_point(doubles(p, 2).data(), 1, 3);
  EXPECT_EQ(doubles(c, 5), (std::vector<double>{1, 3, 3, 0.5, 1.5})) << "radius and angles stay";
  EXPECT_EQ(doubles(o, 5), (std::vector<double>{1, 3, 1, 0, 1})) << "only the position of a 2000 moves";
  ElemPtr curve = store(ELEM_CURVE_21, 0, {2, 0, 0, 1, 1});
  // A curve of type 21 is identified as a point, yet a move of it is refused and its record must
  // stay untouched.
  EXPECT_EQ(KSL_transform(kQuarterTurn, cb_ptr(curve)), ksl::KSL_NOT_DONE);
  EXPECT_EQ(doubles(curve, 5), (std::vector<double>{2, 0, 0, 1, 1}));
}

TEST_F(CallbackTest, ATextTurnsWithItsCompound) {
  ElemPtr t0 = text(10, 0, "A"), t1 = text(20, 0, "B");
  // The compound's handle is not kept, because membership alone makes the second text follow the
  // first.
  compound({t0, t1});
  ksl::vec d{};
  KSL_line_direction(&d, cb_ptr(t0));
  EXPECT_NEAR(d.x, 1.0, kEps);
  const double turn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  // Only the first text is handed to the callback. The turn about the origin must still take both
  // along, from (10, 0) to (0, 10) and from (20, 0) to (0, 20).
  ASSERT_EQ(KSL_transform(turn, cb_ptr(t0)), ksl::KSL_DONE);
  double pos[2];
  int32_t w[4], tenths = 0;
  for (auto [t, y] : {std::pair{t0, 10.0}, std::pair{t1, 20.0}}) {
    // A text's record is read as 32-bit words: word 2 is the angle in tenths of a degree, and
    // words 3 to 6 hold the two doubles of the position, hence the memcpy.
    ASSERT_EQ(C_mgqry_retrve_l(&t, 4, 3, w), 0);
    std::memcpy(pos, w, sizeof pos);
    expect_point(pos, 0, y);
    C_mgqry_retrve_l(&t, 1, 2, &tenths);
    EXPECT_EQ(tenths, 900);
  }
  KSL_line_direction(&d, cb_ptr(t0));
  EXPECT_NEAR(d.x, 0.0, kEps);
  EXPECT_NEAR(d.y, 1.0, kEps);
}

TEST_F(CallbackTest, StatusesGoToByteFiveAndMovesDropHiddenLines) {
  ElemPtr l = tagged(line(0, 0, 10, 0));
  // The node word is set first so that the later checks can show that neither a status nor a move
  // overwrites it.
  ASSERT_EQ(pdu_tag_setnode(&l, 55), 0);
  KSL_g_status(ksl::G_UNKNOWN, ksl::G_WELL_DEFINED, cb_ptr(l));
  EXPECT_EQ(tag_status(l), ksl::G_WELL_DEFINED);
  EXPECT_EQ(pdu_tag_getnode(&l), 55);
  // The hidden lines consist of two parts, the attribute data 5101 and the hidden mark on the
  // element. Both are set here, and the move has to remove both.
  const int32_t hidden[7] = {1, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(C_mgrpl_repadta(&l, 0, 5101, 7, hidden), 0);
  ASSERT_EQ(C_merpl_sthiden(1, &l), 0);
  ASSERT_EQ(KSL_transform(kQuarterTurn, cb_ptr(l)), ksl::KSL_DONE);
  int32_t n = 0, buf[8];
  // The answer 1 means that no such data was found. The tag is checked last, because dropping the
  // hidden lines must not take the solver's node with it.
  EXPECT_EQ(C_mgqry_retadta(&l, 8, 1, 5101, &n, buf), 1);
  EXPECT_EQ(C_mgqry_gthiden(&l), 0);
  EXPECT_EQ(pdu_tag_getnode(&l), 55);
}

}  // namespace
}  // namespace binding_test
