// Cell information of views and details, part indexes and part counts.
#include <cstring>
#include <string>

#include "model_fixture.h"

namespace {

class CellsTest : public ModelTest {
 protected:
  // The record is filled with 0x5A bytes first, so a field the call leaves unwritten shows up as
  // junk and cannot pass for a zero. The null last argument shows that the number output may be
  // left out.
  CelInfo info_of_view(int32_t mode, int32_t which, int32_t expect_rc = 0) {
    CelInfo info;
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(C_cel_gtavinf(mode, which, &info, nullptr), expect_rc);
    return info;
  }
  ElemPtr detail() { return store_words(ELEM_DETAIL, 0, std::vector<int32_t>(30, 0)); }
  ElemPtr part_header() { return store_words(ELEM_PART_HEADER, 10, std::vector<int32_t>(33, 0)); }
};

// Mode 0 looks a view up by its number, counted from 1, and mode 1 by its elem; mode 2 is refused.
// The fixture's own view is number 1, so the one made here is 2 and number 3 does not exist. Names
// come back padded with blanks to four characters.
TEST_F(CellsTest, ViewsAreFoundByNumberOrPointerWithTheirNames) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr second = coreutil_host::make_view("S", axis);
  int32_t number = 0;
  CelInfo info;
  ASSERT_EQ(C_cel_gtavinf(0, 2, &info, &number), 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(info.element, second.elem);
  EXPECT_EQ(std::string(info.name, 4), "S   ");
  EXPECT_EQ(std::string(info.list_name, 4), "S   ");
  info = info_of_view(1, view.elem);
  EXPECT_EQ(info.number, 1);
  EXPECT_EQ(std::string(info.name, 4), "V1  ");
  EXPECT_EQ(info.flags, 0);
  EXPECT_EQ(info.part, 0);

  info_of_view(0, 3, 1);
  info_of_view(1, second.elem + 1, 1);
  info_of_view(2, 1, 1);
}

// The element 999 and number 7 passed in are wrong on purpose: the query must still answer with
// the view's own elem and number 2, while flags 3 and part 61 come back as stored.
TEST_F(CellsTest, StoredStateIsKeptPerCellAndOnlyFlagsAndPartAreTaken) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr second = coreutil_host::make_view("S", axis);
  CelInfo in{};
  in.element = 999;
  in.number = 7;
  in.flags = 3;
  in.part = 61;
  ASSERT_EQ(C_cel_adavinf(1, second.elem, &in), 0);
  CelInfo out = info_of_view(0, 2);
  EXPECT_EQ(out.flags, 3);
  EXPECT_EQ(out.part, 61);
  EXPECT_EQ(out.element, second.elem);
  EXPECT_EQ(out.number, 2);
  EXPECT_EQ(info_of_view(0, 1).flags, 0);  // the other view keeps its own
  EXPECT_EQ(C_cel_adavinf(0, 9, &in), 1);
  EXPECT_EQ(C_cel_adavinf(0, 1, nullptr), 1);
}

// State is stored by number 2 and read back through d2's elem, which ties the numbering to the
// pointer order.
TEST_F(CellsTest, DetailsAreNumberedInPointerOrderAndAnErasedOneTakesNothingAlong) {
  ElemPtr d1 = detail();
  ElemPtr d2 = detail();
  CelInfo in{};
  in.flags = 1;
  in.part = 25;
  ASSERT_EQ(C_cel_addtinf(0, 2, &in), 0);
  CelInfo out;
  int32_t number = 0;
  ASSERT_EQ(C_cel_gtdtinf(1, d2.elem, &out, &number), 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(out.part, 25);
  EXPECT_EQ(std::string(out.name, 4), "    ");
  ASSERT_EQ(C_cel_gtdtinf(1, d1.elem, &out, &number), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(C_cel_gtdtinf(1, view.elem, &out, &number), 1);  // a view is no detail
  EXPECT_EQ(C_cel_gtavinf(1, d1.elem, &out, &number), 1);    // and a detail no view

  // The slot of an erased detail taken by a new one starts without state.
  int32_t st = 0;
  C_mgers_erasee(&d2, &st);
  // Ends the step so that the erasure stands and the slot can be taken again.
  C_mgqry_update(1);
  EXPECT_EQ(C_cel_gtdtinf(1, d2.elem, &out, &number), 1);
  ElemPtr d3 = detail();
  // Without the same slot being reused, the zero checks below would say nothing about state left
  // behind by d2.
  ASSERT_EQ(d3.elem, d2.elem);
  ASSERT_EQ(C_cel_gtdtinf(1, d3.elem, &out, &number), 0);
  EXPECT_EQ(out.flags, 0);
  EXPECT_EQ(out.part, 0);
}

// A plain TEST, because the fixture's model already holds a view. It therefore resets the host
// itself, before and after.
TEST(CellsModelHeader, AModelWithoutViewsKeepsItsStateOnTheModelHeader) {
  coreutil_host::reset();
  int32_t model = coreutil_host::new_model();
  int32_t flag = 0;
  ElemPtr cell{};
  ASSERT_EQ(C_meqry_getvdt(&flag, &cell), 0);
  ASSERT_EQ(flag, 1);
  CelInfo in{};
  in.flags = 1;
  in.part = 37;
  ASSERT_EQ(C_cel_addtinf(1, cell.elem, &in), 0);
  CelInfo out;
  int32_t number = -1;
  ASSERT_EQ(C_cel_gtdtinf(1, cell.elem, &out, &number), 0);
  // The number was preset to -1, so the 0 for the model header must have been written by the call.
  EXPECT_EQ(number, 0);
  EXPECT_EQ(out.part, 37);
  EXPECT_EQ(out.element, cell.elem);
  EXPECT_EQ(cell.model, model);
  coreutil_host::reset();
}

TEST_F(CellsTest, PartIndexGoesToTheHeadersEntryOfTheSlotTable) {
  ElemPtr header = part_header();
  ASSERT_EQ(C_cel_adpaidx(&header, 3), 0);
  // The row is the model number less one and the column is elem divided by 12, so an elem of 120
  // would use entry 10.
  EXPECT_EQ(AVWDTL.slot_table[model - 1][header.elem / 12], 3);
  ElemPtr other = point(1, 2);
  EXPECT_EQ(C_cel_adpaidx(&other, 4), 1);
  ElemPtr none{0, 0};
  EXPECT_EQ(C_cel_adpaidx(&none, 4), 1);
}

// The count of 2 is fixed by the step mark, so taking back the running step undoes only the change
// to 5. For a point the change is refused, yet the query gives 0, the same answer as for a header
// whose count was never set.
TEST_F(CellsTest, PartCountBelongsToTheHeaderAndFollowsTheStep) {
  ElemPtr header = part_header();
  EXPECT_EQ(C_meqry_getpacnt(&header), 0);
  ASSERT_EQ(C_merpl_chgpacnt(&header, 2), 0);
  C_mgqry_update(1);
  EXPECT_EQ(C_meqry_getpacnt(&header), 2);
  ASSERT_EQ(C_merpl_chgpacnt(&header, 5), 0);
  EXPECT_EQ(C_meqry_getpacnt(&header), 5);
  C_mgqry_update(0);
  EXPECT_EQ(C_meqry_getpacnt(&header), 2);

  ElemPtr other = point(1, 2);
  EXPECT_EQ(C_merpl_chgpacnt(&other, 1), 1);
  EXPECT_EQ(C_meqry_getpacnt(&other), 0);
}

}  // namespace
