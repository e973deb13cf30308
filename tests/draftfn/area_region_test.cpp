// The area test of the area pick over a rectangle stored in GPCOM.
#include <gtest/gtest.h>

#include <vector>

#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

class AreaRegionTest : public ModelTest {
 protected:
  // The corners (x1, y1), (x1, y2), (x2, y2), (x2, y1) and the first again.
  static void area(double x1, double y1, double x2, double y2) {
    const double corners[5][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    for (int i = 0; i < 5; ++i) GPCOM.area_points[i][0] = corners[i][0], GPCOM.area_points[i][1] = corners[i][1];
    C_fkgp2_initrp();
  }
};

TEST_F(AreaRegionTest, ElementsWhollyInsideTheAreaAreIn) {
  area(0, 0, 10, 10);
  struct Case {
    ElemPtr element;
    int32_t in;
  } cases[] = {
      {point(5, 5), 1},
      {point(10, 10), 1},          // on a corner
      {point(11, 5), 0},
      {line(1, 1, 9, 9), 1},
      {line(1, 1, 12, 9), 0},      // one end outside
      {circle(5, 5, 4, 0, 6.28), 1},
      {circle(5, 5, 6, 0, 6.28), 0},
      {circle(5, 12, 6, 4.0, 5.4), 1},  // only its lower part is shown
      {qvw::draft_text(5, 5, "AB", 0, 0), 1},
      {qvw::draft_text(15, 5, "AB", 0, 0), 0},
      {ElemPtr{view.model, 0}, 0},  // no element
  };
  for (const Case& c : cases) EXPECT_EQ(C_fkgp2_trpchk(&c.element), c.in) << c.element.elem;
}

TEST_F(AreaRegionTest, CornersTakenInEitherOrder) {
  ElemPtr p = point(5, 5);
  area(10, 10, 0, 0);
  EXPECT_EQ(C_fkgp2_trpchk(&p), 1);
  area(6, 6, 20, 20);
  EXPECT_EQ(C_fkgp2_trpchk(&p), 0);
}

}  // namespace
