#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

// The display switch of one element: each sequence of modes from a shown
// element, and whether the element is then shown and still there.
TEST_F(ModelTest, ShowModesOnOneElement) {
  struct Case {
    std::vector<int32_t> modes;
    int32_t shown;
    bool exists;
  };
  const Case cases[] = {
      {{2}, 0, true},        {{2, 11}, 1, true},     {{2, 12}, 1, true},  {{2, 1}, 1, true},
      {{2, 3}, 0, false},    {{3}, 1, true},         {{1}, 1, true},      {{2, 11, 3}, 1, true},
      {{2, 2, 11}, 1, true}, {{12, 2, 3}, 0, false},
  };
  for (const Case& c : cases) {
    std::string name;
    for (int32_t m : c.modes) name += std::to_string(m) + " ";
    SCOPED_TRACE(name);
    ElemPtr e = point(1, 2);
    C_mgqry_update(1);
    for (int32_t m : c.modes) EXPECT_EQ(C_mgrpl_sho(m, &e), 0);
    int32_t st = -1;
    EXPECT_EQ(C_mgqry_ptrchk(&e, &st) == 0, c.exists);
    if (c.exists) { EXPECT_EQ(C_mgrpl_elmsho(&e), c.shown); }
  }
  ElemPtr e = point(0, 0);
  EXPECT_NE(C_mgrpl_sho(5, &e), 0);
  ElemPtr gone{MD.current_instance, 999999};
  EXPECT_NE(C_mgrpl_sho(1, &gone), 0);
}

// The null element stands for the running step's new elements: the step
// back key alternates 2 and 1 on it, and a command that leaves while its
// step is taken back calls 3 before the step mark.  Elements of earlier
// steps are never touched.
TEST_F(ModelTest, ShowModesOnTheStepAndTheStepMark) {
  const ElemPtr none{0, 0};
  struct Case {
    const char* name;
    std::vector<int32_t> modes;
    int32_t mark;
    bool new_kept;
  };
  const Case cases[] = {
      {"taken back and shown again, kept", {2, 1, 2, 1}, 1, true},
      {"left while taken back", {2, 1, 2, 3}, 1, false},
      {"shown, then the step taken back", {2, 1}, 0, false},
      {"mode 12 shows again", {2, 12}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElemPtr old = point(5, 5);
    C_mgqry_update(1);
    ElemPtr a = point(1, 1), b = line(0, 0, 10, 0);
    for (int32_t m : c.modes) {
      C_mgrpl_sho(m, &none);
      EXPECT_EQ(C_mgrpl_elmsho(&old), 1);
    }
    C_mgqry_update(c.mark);
    int32_t st = -1;
    EXPECT_EQ(C_mgqry_ptrchk(&a, &st) == 0, c.new_kept);
    EXPECT_EQ(C_mgqry_ptrchk(&b, &st) == 0, c.new_kept);
    if (c.new_kept) { EXPECT_EQ(C_mgrpl_elmsho(&a), 1); }
    EXPECT_EQ(C_mgqry_ptrchk(&old, &st), 0);
    EXPECT_EQ(C_mgrpl_elmsho(&old), 1);
  }
}

// The step mark with 0 takes back every change since the last mark: new
// elements go, replaced data and erased elements come back; with 1 they
// stay for good.
TEST_F(ModelTest, StepMarkKeepsOrTakesBackEveryChange) {
  for (int32_t mark : {0, 1}) {
    SCOPED_TRACE(mark);
    ElemPtr kept = point(1, 1), erased = point(2, 2);
    C_mgqry_update(1);
    ElemPtr fresh = point(3, 3);
    const double moved[2] = {7, 8};
    C_mgrpl_replce(&kept, 2, 0, moved);
    int32_t st = -1;
    C_mgers_erasee(&erased, &st);
    C_mgqry_update(mark);
    double at[2] = {};
    C_mgqry_retrve(&kept, 2, 0, at);
    EXPECT_EQ(at[0], mark ? 7 : 1);
    EXPECT_EQ(C_mgqry_ptrchk(&erased, &st) == 0, mark == 0);
    EXPECT_EQ(C_mgqry_ptrchk(&fresh, &st) == 0, mark == 1);
    C_mgqry_update(0);  // nothing left to take back
    C_mgqry_retrve(&kept, 2, 0, at);
    EXPECT_EQ(at[0], mark ? 7 : 1);
  }
}

}  // namespace
