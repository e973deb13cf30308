// The nearest-element query behind an operator's pick.
#include "platform/coreutil/elem_shape.h"

#include <cmath>

#include "model_fixture.h"

namespace {

class NearestTest : public ModelTest {};

TEST_F(NearestTest, NearestElementOfTheAdmittedClasses) {
  ElemPtr p = point(0, 10);
  ElemPtr l = line(0, 0, 100, 0);
  ElemPtr c = circle(50, 50, 10, 0, 3.14159265358979);  // upper half
  struct Case {
    double x, y;
    ElemPtr want;
    double dist;
  } cases[] = {
      {1, 9, p, std::hypot(1, 1)},
      {50, 3, l, 3},
      {150, 4, l, std::hypot(50, 4)},    // past the end: to the end point
      {50, 58, c, 2},
      {50, 38, c, std::hypot(10, 12)},   // below the half arc: to its end points, not its carrier
  };
  for (const Case& k : cases) {
    double at[2] = {k.x, k.y}, d = -1;
    ElemPtr e{}, m{};
    ASSERT_EQ(C_mgqry_nearelm(at, &e, &m, &d), 0);
    EXPECT_EQ(e, k.want) << k.x << " " << k.y;
    EXPECT_EQ(m, k.want);
    EXPECT_NEAR(d, k.dist, 1e-9);
  }
  // Only circles admitted: the pick goes to the arc however near the line is.
  C_mgoper_sttrvs(3, 0, 0, 0, 0, 0, 0, 0, 1);
  double at[2] = {50, 1};
  ElemPtr e{}, m{};
  ASSERT_EQ(C_mgqry_nearelm(at, &e, &m, nullptr), 0);
  EXPECT_EQ(e, c);
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(C_mgqry_nearelm(at, &e, &m, nullptr), 1);
  EXPECT_EQ(e, (ElemPtr{0, 0}));
}

TEST_F(NearestTest, DimensionIsPickedByItsNearestMember) {
  ElemPtr dim_line = line(0, -10, 100, -10);
  ElemPtr ext = line(0, -12, 0, -2);
  ElemPtr members[2] = {dim_line, ext};
  ElemPtr dim{};
  int32_t st = 1;
  ASSERT_EQ(C_mecrt_makset(3015, 0, 2, members, &dim, &st), 0);
  double at[2] = {1, -5};
  ElemPtr e{}, m{};
  ASSERT_EQ(C_mgqry_nearelm(at, &e, &m, nullptr), 0);
  EXPECT_EQ(e, dim);  // the dimension wins the tie with its own member
  EXPECT_EQ(m, ext);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 1);  // lines only
  ASSERT_EQ(C_mgqry_nearelm(at, &e, &m, nullptr), 0);
  EXPECT_EQ(e, ext);
}

TEST_F(NearestTest, CurvesAreMeasuredAlongTheirSpans) {
  // A smooth point curve through (0, 0), (10, 10), (20, 0) and a chain.
  std::vector<double> smooth = {1, 0, 2, 1, 0, 0, 10, 10, 1, 0, 1, 0, 10, 0, 10, 10, 10, 0, 1, 0, 1, 0, 10, -10, 20, 0, 0};
  ElemPtr s = store(15, 0, smooth);
  ElemPtr chain = store(15, 3, {1, 0, 1, 1, 100, 0, 120, 0});
  coreutil_shape::Shape shape;
  ASSERT_TRUE(coreutil_shape::shape_of(s, &shape));
  ASSERT_EQ(shape.pieces.size(), 1u);
  EXPECT_EQ(shape.pieces[0].kind, coreutil_shape::Piece::kCubic);
  EXPECT_EQ(shape.pieces[0].xy.size(), 14u);  // start point, two segments of three points
  EXPECT_NEAR(coreutil_shape::distance(shape, 10, 10), 0.0, 1e-9);  // passes its middle point
  double at[2] = {110, 1};
  ElemPtr e{}, m{};
  ASSERT_EQ(C_mgqry_nearelm(at, &e, &m, nullptr), 0);
  EXPECT_EQ(e, chain);
  // A curve whose counts run past its data has no drawn form.
  ElemPtr bad = store(15, 3, {1, 0, 40, 1, 0, 0, 1, 1});
  EXPECT_FALSE(coreutil_shape::shape_of(bad, &shape));
}

}  // namespace
