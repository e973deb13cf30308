// The ellipse by axes run through the family entry under a script: the
// stored ellipses, read back from the model, against hand values for keyed
// axes, four picked lines, a centre with conjugate ends, a scaled copy of a
// picked ellipse and the edits of a picked one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil_host.h"
#include "tests/draftfn/circles/ellipse_session.h"

namespace ellipse_axes_test {

constexpr double kTol = 1e-6;
using Shape = EllipseShape;

class EllipseAxes : public EllipseSession {
 protected:
  void run(const std::string& inputs) { run_item(2, inputs); }
};

TEST_F(EllipseAxes, StoredEllipsesMatchTheirInputs) {
  const struct {
    const char* name;
    bool rectangle;  // the four sides of (0, 0) to (40, 20) drawn first
    const char* inputs;
    std::vector<Shape> want;
    const char* refused;  // the message of a refused input, or ""
  } rows[] = {
      {"keyed axes are whole lengths", false, "key 0,0\nkey 60\nkey 40\nkey 0\n", {{0, 0, 30, 20, 0}}, ""},
      {"a direction in the view", false, "key 5,5\nkey 20\nkey 10\nkey 30\n", {{5, 5, 10, 5, 30}}, ""},
      {"a first axis at the tolerance asked again", false, "key 0,0\nkey 0.0001\nkey 60\nkey 40\nkey 0\n",
       {{0, 0, 30, 20, 0}}, "3/84"},
      {"four lines", true, "pick 20 0\npick 0 10\npick 20 20\npick 40 10\n", {{20, 10, 20, 10, 0}}, ""},
      {"conjugate ends", false, "key 0,0\nkey 10,0\npoint 5 5\n",
       {{0, 0, 11.44122806, 4.37016024, 13.28252559}}, ""},
      {"a scaled copy of a picked ellipse", false,
       "key 0,0\nkey 60\nkey 40\nkey 30\npick 0 0\nkey 100,0\nkey 30\n",
       {{0, 0, 30, 20, 30}, {100, 0, 15, 10, 30}}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    if (row.rectangle) {
      const double corners[5][2] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}};
      for (int i = 0; i < 4; ++i) {
        double l[5];
        int32_t st = 1;
        C_geom_ptlpt(corners[i], corners[i + 1], l, &st);
        store(2, {l, l + 5});
      }
    }
    run(row.inputs);
    const std::vector<Shape> e = ellipses();
    ASSERT_EQ(e.size(), row.want.size());
    for (size_t i = 0; i < e.size(); ++i) {
      EXPECT_NEAR(e[i].cx, row.want[i].cx, kTol);
      EXPECT_NEAR(e[i].cy, row.want[i].cy, kTol);
      EXPECT_NEAR(e[i].a, row.want[i].a, 1e-6);
      EXPECT_NEAR(e[i].b, row.want[i].b, 1e-6);
      EXPECT_NEAR(e[i].degrees, row.want[i].degrees, 1e-6);
    }
    if (*row.refused) {
      EXPECT_TRUE(shown(row.refused));
    }
  }
}

// Attention 4 after picking an editable ellipse changes it through menu 4:
// a direction keyed as 450 is stored as 90.
TEST_F(EllipseAxes, EditedDirectionIsReducedToOneTurn) {
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  run("key 0,0\nkey 60\nkey 40\nkey 0\npick 30 0\nback\nmenu 1 4\nkey 450\n");
  const std::vector<Shape> e = ellipses();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(e[0].a, 30, kTol);
  EXPECT_NEAR(e[0].degrees, 90, 1e-6);
  EXPECT_NEAR(FKCICM.axis_angle, 90, 1e-9);
}

// A change the model refuses leaves the ellipse and the values held for it
// as they were, so the next edit starts from the ellipse as stored.
TEST_F(EllipseAxes, RefusedChangeKeepsTheHeldEllipse) {
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  coreutil_host::fail_stores_after(1, 1);
  run("key 0,0\nkey 60\nkey 40\nkey 0\npick 30 0\nback\nmenu 1 4\nkey 450\nmenu 1 2\nkey 100\n");
  const std::vector<Shape> e = ellipses();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(e[0].a, 50, kTol);
  EXPECT_NEAR(e[0].b, 20, kTol);
  EXPECT_NEAR(e[0].degrees, 0, 1e-6);
  EXPECT_NEAR(FKCICM.axis_angle, 0, 1e-9);
}

}  // namespace ellipse_axes_test
