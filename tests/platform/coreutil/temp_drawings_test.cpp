// The temporary drawing of a window, the list of instances a traversal
// covers, the ring of part headers and the sub-temporary group.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

class TempDrawingTest : public ModelTest {};

TEST_F(TempDrawingTest, StartsOnceTakesAModelIdAndClosesBackToTheActiveDrawing) {
  ASSERT_EQ(C_dwgut_tempdraw_start(), 0);
  // The start makes the temporary drawing current but leaves model active, which is where the
  // close returns.
  int32_t temp = MD.current_instance;
  EXPECT_NE(temp, model);
  EXPECT_EQ(MD.active_instance, model);
  EXPECT_EQ(C_dwgut_tempdraw_start(), 1);
  int32_t flag = -1;
  ElemPtr cell{};
  ASSERT_EQ(C_meqry_getvdt(&flag, &cell), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(C_mltmi_mifind(7002), 0);
  ASSERT_EQ(C_mltmi_miattr(temp, 1, 7002), 0);
  EXPECT_EQ(C_mltmi_mifind(7002), temp);
  EXPECT_EQ(C_mltmi_miattr(model, 1, 7002), 0);  // a drawing keeps its number
  // miattr answered 0 without renumbering model, so the lookup is what shows that 7002 still leads
  // to temp.
  EXPECT_EQ(C_mltmi_mifind(7002), temp);
  EXPECT_EQ(C_dwgut_tempdraw_close(), 0);
  EXPECT_EQ(C_mltmi_mifind(7002), 0);
  EXPECT_EQ(MD.current_instance, model);
  EXPECT_EQ(C_dwgut_tempdraw_close(), 1);
  coreutil_host::reset();
  EXPECT_EQ(C_dwgut_tempdraw_close(), 1);
}

int g_temp_clears = 0;
// The comma expression counts the call first and then yields 0, the answer expected from clrwdw
// below.
int32_t temp_count_clear() { return ++g_temp_clears, 0; }

TEST_F(TempDrawingTest, DrawingAreasBindOpenInstancesAndUnitsPerInchGoOver) {
  double upi = 0.0;
  ASSERT_EQ(C_meqry_getupi(&upi), 0);
  EXPECT_EQ(upi, 25.4);
  // NaN is listed because it compares false with every number, so a test for values at or below
  // zero alone would accept it.
  for (double refused : {0.0, -1.0, std::nan("")}) EXPECT_EQ(C_merpl_setupi(refused), 1) << refused;
  // Set before the start, so that the 25.4 read in temp shows the value is not inherited.
  ASSERT_EQ(C_merpl_setupi(1.0), 0);
  ASSERT_EQ(C_dwgut_tempdraw_start(), 0);
  const int32_t temp = MD.current_instance;
  C_meqry_getupi(&upi);
  EXPECT_EQ(upi, 25.4);  // each instance has its own
  C_mltmi_micrnt(model);
  C_meqry_getupi(&upi);
  EXPECT_EQ(upi, 1.0);

  EXPECT_EQ(C_dwgut_allocate_dwg(0, 100, 0, 0, 3, temp), 1);
  EXPECT_EQ(C_dwgut_allocate_dwg(0, 100, 6, 0, 3, temp + 7), 1);
  // Zero means nothing is bound: neither refused call, one with 0 in place of 6 and one with an
  // instance that is not open, left a binding.
  EXPECT_EQ(coreutil_host::area_drawing(100, 6), 0);
  ASSERT_EQ(C_dwgut_allocate_dwg(0, 100, 6, 0, 3, temp), 0);
  EXPECT_EQ(coreutil_host::area_drawing(100, 6), temp);
  EXPECT_EQ(C_dwgut_tempdraw_close(), 0);
  EXPECT_EQ(coreutil_host::area_drawing(100, 6), 0);  // closed since

  EXPECT_EQ(C_disp_clrwdw(), 1);  // no display handed in
  coreutil_host::set_window_clear(&temp_count_clear);
  EXPECT_EQ(C_disp_clrwdw(), 0);
  EXPECT_EQ(g_temp_clears, 1);
  // Taken out again so that later tests do not run this callback.
  coreutil_host::set_window_clear(nullptr);
}

TEST_F(TempDrawingTest, TraversalListNamesTheWalkedInstances) {
  int32_t second = coreutil_host::new_model();
  ASSERT_NE(second, 0);
  int32_t list[kCoredataMaxInstances] = {};
  int32_t count = -1;
  C_mltmi_mitrvs(1, 0, 1);
  ASSERT_EQ(C_mltmi_migtrv(list, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], second);
  // Mode 3 lists both instances, model first although second is the current one; mode 1 gave only
  // second.
  C_mltmi_mitrvs(3, 0, 1);
  ASSERT_EQ(C_mltmi_migtrv(list, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], model);
  EXPECT_EQ(list[1], second);
}

TEST_F(TempDrawingTest, PartHeaderRingTellsTheFirstFromTheLaterOnes) {
  ElemPtr h1 = store_words(3410, 10, std::vector<int32_t>(33, 0));
  point(0, 0);
  ElemPtr h2 = store_words(3410, 10, std::vector<int32_t>(33, 0));
  ElemPtr start{model, 0}, next{};
  int32_t status = -1;
  ASSERT_EQ(C_meqry_nextp(&start, &next, &status), 0);
  EXPECT_EQ(next, h1);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(C_meqry_nextp(&h1, &next, &status), 0);
  EXPECT_EQ(next, h2);
  EXPECT_EQ(status, 2);
  // The ring closes: after the last header comes h1 again with status 1, so a walk has to stop on
  // that status rather than wait for a null pointer.
  ASSERT_EQ(C_meqry_nextp(&h2, &next, &status), 0);
  EXPECT_EQ(next, h1);
  EXPECT_EQ(status, 1);
  int32_t st = 0;
  C_mgers_erasee(&h1, &st);
  C_mgers_erasee(&h2, &st);
  EXPECT_EQ(C_meqry_nextp(&start, &next, &status), 1);
  EXPECT_EQ(status, 0);
}

TEST_F(TempDrawingTest, SubGroupMembershipFollowsAddRemoveClearAndErase) {
  ElemPtr a = point(0, 0), b = point(1, 1);
  int32_t flag = -1;
  EXPECT_EQ(C_group_sbaddtmp(&a), 0);
  EXPECT_EQ(C_group_sbaddtmp(&a), 0);
  EXPECT_EQ(C_group_sbaddtmp(&b), 0);
  C_group_sbinqtmp(&a, &flag);
  EXPECT_EQ(flag, 1);
  // Adding a twice made it a member once, so one removal is enough and the next answers 1.
  EXPECT_EQ(C_group_sbdeltmp(&a), 0);
  EXPECT_EQ(C_group_sbdeltmp(&a), 1);
  C_group_sbinqtmp(&a, &flag);
  EXPECT_EQ(flag, 0);
  int32_t st = 0;
  C_mgers_erasee(&b, &st);
  C_mgqry_update(1);
  C_group_sbinqtmp(&b, &flag);
  EXPECT_EQ(flag, 0);
  ElemPtr next{};
  // The null start asks for the first member; a was removed and b erased, so the group has none to
  // give.
  EXPECT_EQ(C_group_sbnxttmp(nullptr, &next), 1);
  C_group_sbaddtmp(&a);
  C_group_sbclrtmp();
  C_group_sbinqtmp(&a, &flag);
  EXPECT_EQ(flag, 0);
}

}  // namespace
