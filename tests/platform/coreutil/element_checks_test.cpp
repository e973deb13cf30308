#include <gtest/gtest.h>

#include <vector>

#include "platform/coreutil/coreutil.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

class ElementChecks : public ModelTest {};

// An element may be worked on while it exists and is not hidden.
TEST_F(ElementChecks, CheckAcceptsOnlyLiveShownElements) {
  const ElemPtr c = store(3, 0, {0, 0, 1, 0, 2 * kPi});
  EXPECT_NE(C_mgqry_elmchk(&c), 0);
  C_mgrpl_sethidb(1, &c);
  EXPECT_EQ(C_mgqry_elmchk(&c), 0);
  const ElemPtr gone = store(1, 0, {1, 2});
  int32_t st = 1;
  C_mgers_erasee(&gone, &st);
  EXPECT_EQ(C_mgqry_elmchk(&gone), 0);
  const ElemPtr none{0, 0};
  EXPECT_EQ(C_mgqry_elmchk(&none), 0);
}

// The update brings an arc rewritten in place back to a start in one turn
// and an end after it; a full circle and other elements stay as they are.
TEST_F(ElementChecks, UpdateNormalisesARewrittenArc) {
  const struct {
    std::vector<double> angles, want;
  } rows[] = {
      {{-kPi / 4, 0.0}, {7 * kPi / 4, 2 * kPi}},  // written swapped from the clockwise side
      {{3.0, 1.0}, {3.0, 1.0 + 2 * kPi}},         // end before start
      {{0.0, 2 * kPi}, {0.0, 2 * kPi}},           // full circle
  };
  for (const auto& row : rows) {
    const ElemPtr arc = store(3, 0, {5, 5, 2, 0, 1});
    C_mgrpl_replce(&arc, 2, 3, row.angles.data());
    int32_t st = 1;
    EXPECT_EQ(C_mgrpl_elmupd(&arc, &st), 0);
    EXPECT_EQ(st, 0);
    double a[2];
    C_mgqry_retrve(&arc, 2, 3, a);
    EXPECT_NEAR(a[0], row.want[0], 1e-12);
    EXPECT_NEAR(a[1], row.want[1], 1e-12);
  }
  const ElemPtr p = point(1, 2);
  int32_t st = 1;
  EXPECT_EQ(C_mgrpl_elmupd(&p, &st), 0);
  const ElemPtr none{0, 0};
  EXPECT_EQ(C_mgrpl_elmupd(&none, &st), 1);
  EXPECT_EQ(st, 1);
}

}  // namespace
