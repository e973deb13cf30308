// The boundary builder's list queries: where a list starts, how long it
// runs, and where a point lies on an element's ends.
#include <cmath>

#include "platform/coreutil/boundary_builder.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace boundary_builder_test {

class BoundaryQueries : public ModelTest {};

TEST_F(BoundaryQueries, StartPointAndChainLength) {
  const ElemPtr list[3] = {line(0, 0, 3, 0), circle(3, 1, 1, -kPi / 2, kPi / 2), line(3, 2, 0, 0)};
  double p[2];
  ASSERT_EQ(C_bnd_startpt(list, kSideForward, p), 0);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  ASSERT_EQ(C_bnd_startpt(list, kSideBackward, p), 0);
  EXPECT_NEAR(p[0], 3.0, 1e-12);
  EXPECT_NEAR(C_bnd_chainlen(1, 3, list, -1.0), 3.0 + kPi + std::hypot(3.0, 2.0), 1e-12);
  // A full circle starts where its angles start; a point has no length.
  const ElemPtr full[1] = {circle(0, 0, 2, kPi / 2, kPi / 2 + 2 * kPi)};
  ASSERT_EQ(C_bnd_startpt(full, kSideForward, p), 0);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_NEAR(p[1], 2.0, 1e-12);
  const ElemPtr dot[1] = {point(1, 1)};
  EXPECT_EQ(C_bnd_chainlen(1, 1, dot, 7.5), 7.5);
  EXPECT_EQ(C_bnd_startpt(dot, kSideForward, p), 1);
}

TEST_F(BoundaryQueries, EndMatch) {
  const double s[2] = {0, 0}, e[2] = {1, 0};
  const struct {
    double x, y;
    int32_t want;
  } rows[] = {{0, 0, 1}, {1, 0, 2}, {1 + 1e-9, 0, 2}, {0.5, 0, 0}, {1, 1e-3, 0}};
  for (const auto& r : rows) {
    const double q[2] = {r.x, r.y};
    EXPECT_EQ(C_geom_endmatch(s, e, q), r.want) << r.x << " " << r.y;
  }
  EXPECT_EQ(C_geom_endmatch(s, s, s), 1);  // a closed element: its start
}

}  // namespace boundary_builder_test
