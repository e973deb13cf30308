// Rows of the bill of materials: the filter, the key order, merging,
// taking parts out, the pass marks and their undo, and the bound of the
// row area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "partsfn/tables/bom_table.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/tables/bom_fixture.h"

namespace {

// Checks what collecting, adding, removing, marking and undoing leave in the shared row area.
// Placed parts become rows keyed by library and id, and a row holds a quantity beside separate
// counts for the current pass and for what is still pending, which the marks reset and the undos
// take back. A collection works on TABLE.row_count; tests that add rows by hand keep a local count
// and store it there when later calls must see it.
class BomRowsTest : public BomTest {
 protected:
  // The counts land in locals first, so a caller may leave out either pointer; those given are
  // filled even when the collection fails.
  int32_t collect_all(int32_t* found = nullptr, int32_t* added = nullptr) {
    int32_t f = 0, a = 0;
    int32_t rc = bom_collect_all(0, &f, &a);
    if (found) *found = f;
    if (added) *added = a;
    return rc;
  }
};

// Where char is signed, byte 0xB1 is negative and would sort before A, so the expected order holds
// only with unsigned comparison. The part without a library sorts first, which makes A|1 row 1.
TEST_F(BomRowsTest, RowsSortByLibraryThenIdAsUnsignedBytes) {
  place("B", "1");
  place("A", "2");
  place("A", "1");
  place(nullptr, "Z");
  place("\xB1", "1");  // a half-width katakana name sorts after the letters
  ASSERT_EQ(collect_all(), 0);
  EXPECT_EQ(rows_text(), "|Z|1\nA|1|1\nA|2|1\nB|1|1\n\xB1|1|1\n");
  const BomRow& r = bom_rows()[1];
  EXPECT_EQ(std::string(r.data, 8), "DESC 1  ");
  EXPECT_EQ(r.flags, BOM_ROW_CHANGED);
  EXPECT_EQ(r.pass_count, 1);
  EXPECT_EQ(r.pending_count, 1);
}

// Two equal parts make one row, so added is 1 while the quantity is 2. The second collection must
// leave it at 2, not 4.
TEST_F(BomRowsTest, ASecondPlacementRaisesTheQuantityAndACollectedPartCountsOnce) {
  place("MECH", "BOLT");
  place("MECH", "BOLT");
  int32_t found = 0, added = 0;
  ASSERT_EQ(collect_all(&found, &added), 0);
  EXPECT_EQ(rows_text(), "MECH|BOLT|2\n");
  EXPECT_EQ(added, 1);
  ASSERT_EQ(collect_all(&found, &added), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(rows_text(), "MECH|BOLT|2\n");
}

TEST_F(BomRowsTest, TheFilterLeavesOutPartsWithoutIdsReferencesHiddenAndDetailParts) {
  ElemPtr kept = place("L", "KEPT");
  ElemPtr no_id = place("L", nullptr);
  ElemPtr blank = place("L", "   ");
  ElemPtr reference = place(nullptr, nullptr, 0, 0, ElemPtr{0, 0}, PART_KIND_REFERENCE);
  ElemPtr hidden_outer = place("L", "OUTER");
  // INNER is not hidden itself but lies under the hidden OUTER, so the filter must also look at
  // what a part belongs to.
  ElemPtr hidden_inner = place("L", "INNER", 0, 0, header_of(hidden_outer));
  C_mgrpl_setshob(0, &hidden_outer);
  int32_t status = 0;
  ElemPtr detail{};
  int32_t dtmpl[kElemAttrWords] = {3007, 0, 1};
  std::vector<int32_t> dwords(30, 0);
  C_mgcrt_stodata(dtmpl, 30, dwords.data(), &detail, &status);
  for (int32_t w = 17; w <= 19; ++w) C_mgrpl_replce_l(&detail, 1, w, &detail.elem);
  ElemPtr in_detail = place("L", "DETAIL", 0, 0, detail);
  EXPECT_EQ(C_parts_choshoff(&kept), 0);
  for (const ElemPtr& p : {no_id, blank, reference, hidden_outer, hidden_inner, in_detail})
    EXPECT_EQ(C_parts_choshoff(&p), 1) << p.elem;
}

TEST_F(BomRowsTest, TakingAPartOutLowersItsRowAndDropsItAtZero) {
  ElemPtr a = place("M", "A");
  ElemPtr b = place("M", "A");
  ElemPtr c = place("M", "C");
  ASSERT_EQ(collect_all(), 0);
  EXPECT_EQ(bom_row_remove_one(&a), 0);
  EXPECT_EQ(rows_text(), "M|A|1\nM|C|1\n");
  EXPECT_EQ(bom_row_remove_one(&b), 0);
  EXPECT_EQ(rows_text(), "M|C|1\n");
  // The row is found by key: with M|A gone, removing b once more reports a missing row and must
  // leave M|C alone.
  EXPECT_EQ(bom_row_remove_one(&b), BOM_ROW_MISSING);
  EXPECT_EQ(rows_text(), "M|C|1\n");
  int32_t count = TABLE.row_count;
  // Valid indexes run from 0 to count - 1. With one row, 1 and -1 are refused; with a count of
  // zero even 0 is.
  EXPECT_EQ(bom_row_delete(1, &count), BOM_BAD_INDEX);
  EXPECT_EQ(bom_row_delete(-1, &count), BOM_BAD_INDEX);
  count = 0;
  EXPECT_EQ(bom_row_delete(0, &count), BOM_BAD_INDEX);
  (void)c;
}

TEST_F(BomRowsTest, UndoOfAPassKeepsDrawnRowsAndDropsTheRowsItMade) {
  place("M", "A");
  ASSERT_EQ(collect_all(), 0);
  bom_rows_mark(2, TABLE.row_count);  // the table has been drawn
  EXPECT_EQ(bom_rows()[0].flags, BOM_ROW_DRAWN);
  // A drawn row whose quantity fell to zero (as the table's row commands
  // leave it) stays at zero when its part is collected again.
  bom_rows()[0].quantity = 0;
  C_group_sbclrtmp();
  place("M", "B");
  ASSERT_EQ(collect_all(), 0);
  EXPECT_EQ(rows_text(), "M|A|0\nM|B|1\n");
  // CHANGED beside DRAWN shows that A did reach its row again, although the quantity stayed at 0.
  EXPECT_EQ(bom_rows()[0].flags, BOM_ROW_DRAWN | BOM_ROW_CHANGED);
  // B's row was made in this pass and goes; A's was drawn before it and stays, with its pass count
  // back at 0.
  EXPECT_EQ(bom_rows_undo(1, &TABLE.row_count), 0);
  EXPECT_EQ(rows_text(), "M|A|0\n");
  EXPECT_EQ(bom_rows()[0].pass_count, 0);
  EXPECT_EQ(bom_rows_undo(3, &TABLE.row_count), BOM_BAD_KIND);
  EXPECT_EQ(bom_rows_mark(3, TABLE.row_count), BOM_BAD_KIND);
}

TEST_F(BomRowsTest, MarksStartAPassCommitAndMakeEverythingPending) {
  BomRow r = row_of("L", "X");
  int32_t count = 0;
  ASSERT_EQ(bom_row_add(&count, r), 0);
  // The same key raises the quantity instead of making a row, so count stays 1 and x remains the
  // right row throughout.
  ASSERT_EQ(bom_row_add(&count, r), 0);
  TABLE.row_count = count;
  BomRow& x = bom_rows()[0];
  EXPECT_EQ(x.quantity, 2);
  EXPECT_EQ(x.pending_count, 2);
  bom_rows_mark(1, count);
  EXPECT_EQ(x.pass_count, 0);
  EXPECT_EQ(x.pending_count, 2);
  bom_rows_mark(4, count);
  EXPECT_EQ(x.pass_count, 2);
  EXPECT_EQ(x.flags, BOM_ROW_CHANGED);
  bom_rows_mark(2, count);
  EXPECT_EQ(x.pending_count, 0);
  EXPECT_EQ(x.flags, BOM_ROW_DRAWN);
  // Undoing what is pending after the drawing takes back only new parts.
  ASSERT_EQ(bom_row_add(&count, r), 0);
  // The add made the quantity 3 with 1 pending; the undo subtracts that 1, giving 2, and keeps the
  // drawn row.
  EXPECT_EQ(bom_rows_undo(2, &count), 0);
  EXPECT_EQ(x.quantity, 2);
  EXPECT_EQ(count, 1);
}

TEST_F(BomRowsTest, TheRowAreaRefusesA501stRowAndThePassIsUndone) {
  int32_t count = 0;
  char id[17];
  for (int32_t i = 0; i < kBomMaxRows - 1; ++i) {
    std::snprintf(id, sizeof id, "Z%05d", i);
    ASSERT_EQ(bom_row_add(&count, row_of("ZZ", id)), 0);
  }
  TABLE.row_count = count;
  // Marking the 499 rows as drawn keeps them out of the coming undo, which drops only rows the
  // failed pass made.
  bom_rows_mark(2, count);
  // One of these two new keys fits as row 500 and the other would be row 501, so the whole pass is
  // taken back to 499 rows. An A row left behind would sort first, which the library check on row
  // 0 would catch.
  place("A", "1");
  place("A", "2");
  place("ZZ", "Z00003");  // an existing row takes a part without a new row
  int32_t found = 0, added = 0;
  EXPECT_EQ(bom_collect_all(0, &found, &added), BOM_ROWS_FULL);
  EXPECT_EQ(TABLE.row_count, kBomMaxRows - 1);
  EXPECT_EQ(std::string(bom_rows()[0].library, 2), "ZZ");
  BomRow full = row_of("ZZ", "ZZZ");
  count = kBomMaxRows;
  EXPECT_EQ(bom_row_add(&count, full), BOM_ROWS_FULL);
  EXPECT_EQ(count, kBomMaxRows);
  // A full area still accepts a key it already holds, since only the quantity grows.
  EXPECT_EQ(bom_row_add(&count, row_of("ZZ", "Z00001")), 0);
}

TEST_F(BomRowsTest, TheTreeWindowsCollectShowsThatTheRowsAreFull) {
  // The transcript is emptied so that the message count at the end covers this test alone.
  dlgmgr_host::reset();
  int32_t count = 0;
  char id[17];
  for (int32_t i = 0; i < kBomMaxRows; ++i) {
    std::snprintf(id, sizeof id, "Z%05d", i);
    ASSERT_EQ(bom_row_add(&count, row_of("ZZ", id)), 0);
  }
  TABLE.row_count = count;
  bom_rows_mark(2, count);
  ElemPtr part = place("A", "1");
  EXPECT_EQ(C_parts_dscrecs(2, 0, &part), BOM_ROWS_FULL);
  EXPECT_EQ(TABLE.row_count, kBomMaxRows);
  EXPECT_EQ(bom_collected_mark(3, &part), 0);
  int32_t shown = 0;
  for (const auto& r : dlgmgr_host::transcript()) shown += r.message && r.block == 7 && r.number == 117;
  EXPECT_EQ(shown, 1);
  dlgmgr_host::reset();
}

}  // namespace
