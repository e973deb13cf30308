// The ellipse by centre, radius, inclination and direction run through the
// family entry under a script: the semi-axes and the axis direction of
// every stored ellipse, read back from the model, against hand values; the
// refused inputs show their message and are asked again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/draftfn/circles/ellipse_session.h"

namespace ellipse_inclined_test {

constexpr double kTol = 1e-6;

using Shape = EllipseShape;

class EllipseInclined : public EllipseSession {
 protected:
  void run(const std::string& inputs) { run_item(3, inputs); }
};

TEST_F(EllipseInclined, AxesFollowFromRadiusInclinationAndMode) {
  const struct {
    const char* name;
    const char* inputs;
    Shape want;
    const char* refused;  // the message of a refused input, or ""
  } rows[] = {
      {"mode 0", "key 50,50\nkey 20\nkey 60\nkey 30\n", {50, 50, 20, 20 / std::sqrt(3.0), 30}, ""},
      {"mode 1", "menu 1 2\nkey 0,0\nkey 20\nkey 30\nkey 0\n", {0, 0, 40, 20, 0}, ""},
      {"mode 1 at 90 degrees: a circle", "menu 1 2\nkey 0,0\nkey 20\nkey 90\nkey 0\n", {0, 0, 20, 20, 0}, ""},
      {"mode 0 refuses 90 degrees", "key 0,0\nkey 20\nkey 90\nkey 45\nkey 0\n", {0, 0, 20, 20, 0}, "3/55"},
      {"mode 0 refuses 0 degrees", "key 0,0\nkey 20\nkey 0\nkey 45\nkey 0\n", {0, 0, 20, 20, 0}, "3/55"},
      {"mode 1 refuses 180 degrees", "menu 1 2\nkey 0,0\nkey 20\nkey 180\nkey 90\nkey 0\n", {0, 0, 20, 20, 0},
       "3/55"},
      {"a radius at the tolerance", "key 0,0\nkey 0.001\nkey 5\nkey 45\nkey 0\n", {0, 0, 5, 5, 0}, "3/56"},
      {"attention 4 at the centre switches the mode", "back\nkey 0,0\nkey 20\nkey 30\nkey 0\n", {0, 0, 40, 20, 0},
       ""},
      {"a picked line's direction", "key 0,0\nkey 20\nkey 60\npick 5 5\n", {0, 0, 20, 20 / std::sqrt(3.0), 45}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    store(2, {-std::sqrt(0.5), std::sqrt(0.5), 0, 0, 20});  // the line y = x, (0, 0) to (14.1, 14.1)
    run(row.inputs);
    const std::vector<Shape> e = ellipses();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NEAR(e[0].cx, row.want.cx, kTol);
    EXPECT_NEAR(e[0].cy, row.want.cy, kTol);
    EXPECT_NEAR(e[0].a, row.want.a, kTol);
    EXPECT_NEAR(e[0].b, row.want.b, kTol);
    if (row.want.a != row.want.b) { EXPECT_NEAR(e[0].degrees, row.want.degrees, kTol); }
    if (*row.refused) { EXPECT_TRUE(shown(row.refused)); }
  }
}

// In a view of scale 2 turned by 90 degrees a keyed radius is multiplied
// by the scale and a picked circle's radius taken as it is; the direction
// is measured from the view's axis.
TEST_F(EllipseInclined, ViewScaleAndAngle) {
  start({0.0, 0.0, 0.0, 1.0, 2.0});
  store(3, {100, 100, 7, 0, 6.283185307179586});
  run("key 0,0\nkey 5\nkey 60\nkey 0\n");
  run("key 0,0\npick 107 100\nkey 60\nkey 0\n");
  const std::vector<Shape> e = ellipses();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_NEAR(e[0].a, 10.0, kTol);
  EXPECT_NEAR(e[0].degrees, 90.0, kTol);
  EXPECT_NEAR(e[1].a, 7.0, kTol);
  EXPECT_NEAR(e[1].b, 7.0 / std::sqrt(3.0), kTol);
  EXPECT_DOUBLE_EQ(FKCICM.radius, 3.5);
}

// After a store attention 4 takes the ellipse back and shows it again; a
// position there is the next centre at once.
TEST_F(EllipseInclined, AfterTheStoreTakeBackAndTheNextCentre) {
  run("key 0,0\nkey 20\nkey 60\nkey 0\nback\n");
  EXPECT_TRUE(ellipses().empty());
  run("key 0,0\nkey 20\nkey 60\nkey 0\nback\nback\npoint 30 40\nback\nback\nback\n");
  const std::vector<Shape> e = ellipses();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_NEAR(e[0].cx, 0.0, kTol);
  EXPECT_NEAR(e[1].cx, 30.0, kTol);
  EXPECT_NEAR(e[1].cy, 40.0, kTol);
  EXPECT_NEAR(e[1].a, 20.0, kTol);
}

}  // namespace ellipse_inclined_test
