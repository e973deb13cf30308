#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

class LineQueries : public ModelTest {
 protected:
  ElemPtr compound(int32_t kind, std::vector<ElemPtr> members) {
    ElemPtr c{};
    int32_t st = -1;
    C_mecrt_makset(ELEM_COMPOUND_TEXT, kind, static_cast<int32_t>(members.size()), members.data(), &c, &st);
    EXPECT_EQ(st, 0);
    return c;
  }
  ElemPtr text(double x, double y) {
    double pos[2] = {x, y};
    ElemPtr e{};
    int32_t st = -1;
    C_cptxt_maktxt(2, 3, pos, nullptr, 1, "A", &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

// A line's normal; any other element has none.
TEST_F(LineQueries, LineNormal) {
  const ElemPtr line = store(ELEM_LINE, 0, {0.6, 0.8, 5, 0, 10});
  const ElemPtr circle = store(ELEM_CIRCLE, 0, {0, 0, 1, 0, 2 * kPi});
  double n[2] = {0, 0};
  ASSERT_EQ(C_mgqry_lnnorm(&line, n), 0);
  EXPECT_EQ(n[0], 0.6);
  EXPECT_EQ(n[1], 0.8);
  EXPECT_EQ(C_mgqry_lnnorm(&circle, n), 1);
}

// The direction between two points as the view sees it: the model angle
// less the view's axis angle, in [0, 2 pi); none for one point twice.
TEST_F(LineQueries, DirectionAngleInViewTerms) {
  struct Case {
    double axis_degrees, from[2], to[2], want_degrees;
  } cases[] = {{0, {1, 1}, {2, 2}, 45},     {0, {0, 0}, {0, -3}, 270},
               {30, {0, 0}, {1, 0}, 330},   {90, {5, 5}, {5, 9}, 0},
               {-45, {0, 0}, {-1, -1}, 270}};
  for (const Case& c : cases) {
    const double a = c.axis_degrees * kPi / 180;
    const double axis[5] = {7, -3, std::cos(a), std::sin(a), 2};
    double angle = -1;
    ASSERT_EQ(C_geom_v2ang(axis, c.from, c.to, &angle), 0) << c.axis_degrees;
    EXPECT_NEAR(angle, c.want_degrees * kPi / 180, 1e-12) << c.axis_degrees;
  }
  const double axis[5] = {0, 0, 1, 0, 1}, p[2] = {4, 4};
  double angle = 0;
  EXPECT_EQ(C_geom_v2ang(axis, p, p, &angle), 1);
}

// A compound text's reference point: of sub-type 1 its first line's start
// (texts passed over), of other sub-types its first text's anchor (lines
// passed over); points and circles count for both; without a usable member
// or for another element there is none.
TEST_F(LineQueries, CompoundReferencePoint) {
  const ElemPtr t = text(3, 4);
  const ElemPtr line = store(ELEM_LINE, 0, {0, 1, 2, 5, 9});  // y = 2 from x = 5
  const ElemPtr circle = store(ELEM_CIRCLE, 0, {-1, -2, 1, 0, 2 * kPi});
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<ElemPtr> members;
    int32_t result;
    double want[2];
  } cases[] = {
      {"sub-type 1: the line's start", 1, {t, line}, 0, {5, 2}},
      {"other: the text's anchor", 5, {line, t}, 0, {3, 4}},
      {"a circle first", 1, {circle, line}, 0, {-1, -2}},
      {"sub-type 1 with a text alone", 1, {t}, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElemPtr comp = compound(c.kind, c.members);
    double p[2] = {0, 0};
    ASSERT_EQ(C_meqry_cmpref(&comp, p), c.result);
    if (c.result != 0) continue;
    EXPECT_NEAR(p[0], c.want[0], 1e-12);
    EXPECT_NEAR(p[1], c.want[1], 1e-12);
  }
  double p[2];
  EXPECT_EQ(C_meqry_cmpref(&line, p), 1);
}

}  // namespace
