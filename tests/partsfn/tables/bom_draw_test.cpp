// Drawing the bill-of-materials table: the cell geometry and text record,
// fitting texts into cells, the row attributes that tie texts to their
// parts, the row pass kept or dropped whole, and pictures of a table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "tests/partsfn/tables/bom_fixture.h"

namespace {

float rec_float(const int32_t* rec, int i) {
  float f;
  std::memcpy(&f, &rec[i], sizeof f);
  return f;
}

class BomDrawTest : public BomTest {
 protected:
  void SetUp() override {
    BomTest::SetUp();
    KANJI.next_text_set = 0;
    parts_tbl_libforget();
  }
  // SEQNO 20 centred, PARTSID 60 left, QTY 20 right; text height 7.
  void layout(int32_t direction, double row_height = 10.0) { three_column_layout(direction, row_height); }
  // The text of a cell, converted back and without trailing blanks.
  std::string cell(int32_t column, int32_t row) {
    ElemPtr text{};
    if (parts_tbl_celltext(column, row, &text) != 1) return "<none>";
    std::vector<char> chars(4096);
    int32_t n = 0;
    C_cptxt_gettxt(&text, chars.data(), &n, nullptr, nullptr);
    C_func1_kjchng(3, chars.data(), &n);
    return trimmed(chars.data(), static_cast<size_t>(n));
  }
  ElemPtr text_with(const char* chars, float width, float gap, double x = 0.0, double y = 0.0) {
    int32_t rec[kTextParamWords] = {};
    float h = 7.0f;
    std::memcpy(&rec[0], &h, sizeof h);
    std::memcpy(&rec[1], &width, sizeof width);
    std::memcpy(&rec[2], &gap, sizeof gap);
    const double at[2] = {x, y};
    ElemPtr t{};
    int32_t status = 0;
    EXPECT_EQ(C_merpl_puttxt(1, at, rec, static_cast<int32_t>(std::strlen(chars)), chars, &t, &status), 0);
    return t;
  }
};

TEST_F(BomDrawTest, TextRecordAndAnchorsFollowTheLayout) {
  layout(1, 8.0);
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  EXPECT_FLOAT_EQ(rec_float(rec, 0), 7.0f);
  EXPECT_FLOAT_EQ(rec_float(rec, 1), 5.0f);
  EXPECT_FLOAT_EQ(rec_float(rec, 2), 2.0f);
  EXPECT_FLOAT_EQ(rec_float(rec, 3), 3.5f);
  EXPECT_EQ(rec[11], 3);
  struct Case {
    int32_t direction, column, row;
    double x, y;
  } cases[] = {{1, 1, 0, 20.0 + 4.5, 4.0}, {-1, 1, 0, 24.5, -4.0}, {1, 0, 2, 10.0, 20.0}, {1, 2, 1, 100.0 - 4.5, 12.0}};
  for (const Case& c : cases) {
    bom_layout()->direction = c.direction;
    double p[2];
    int32_t alignment = 0;
    ASSERT_EQ(parts_tbl_anchor(c.column, c.row, rec, p, &alignment), 0);
    EXPECT_DOUBLE_EQ(p[0], c.x) << c.column;
    EXPECT_DOUBLE_EQ(p[1], c.y) << c.column;
    EXPECT_EQ(rec[kBomTextAlignWord], bom_layout()->alignments[c.column]);
  }
  double p[2];
  EXPECT_EQ(parts_tbl_anchor(4, 0, rec, p, nullptr), -1);
  EXPECT_EQ(parts_tbl_anchor(-1, 0, rec, p, nullptr), -1);
  bom_layout()->alignments[0] = 4;
  EXPECT_EQ(parts_tbl_anchor(0, 0, rec, p, nullptr), -1);
}

TEST_F(BomDrawTest, FittingCompressesALongTextAndRefusesWhatCannotBePlaced) {
  layout(1);
  // Four characters 6.0 wide without gaps: 24.0 into a cell of 20.0 with
  // margins of 2.0 leaves 16.0.
  ElemPtr text = text_with("ABCD", 6.0f, 0.0f);
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  rec[1] = 0;
  float six = 6.0f;
  std::memcpy(&rec[1], &six, sizeof six);
  rec[kBomTextAlignWord] = 2;
  double anchor[2] = {0.0, 5.0};
  ASSERT_EQ(parts_tbl_fittxt(&text, 0, anchor, rec), 0);
  EXPECT_FLOAT_EQ(rec_float(rec, 1), 6.0f * 16.0f / 24.0f);
  EXPECT_FLOAT_EQ(rec_float(rec, 0), 7.0f);
  EXPECT_DOUBLE_EQ(anchor[0], 10.0);
  // A short text keeps its width; a left-aligned one moves with it.
  ElemPtr short_text = text_with("AB", 5.0f, 2.0f);
  parts_tbl_txtattr(rec);
  rec[kBomTextAlignWord] = 1;
  ASSERT_EQ(parts_tbl_fittxt(&short_text, 1, anchor, rec), 0);
  EXPECT_FLOAT_EQ(rec_float(rec, 1), 5.0f);
  EXPECT_DOUBLE_EQ(anchor[0], 20.0 + 2.0 + 2.5);
  ElemPtr blank = text_with("   ", 5.0f, 2.0f);
  EXPECT_EQ(parts_tbl_fittxt(&blank, 1, anchor, rec), -1);
  bom_layout()->edges[1] = 0.0;
  EXPECT_EQ(parts_tbl_fittxt(&short_text, 0, anchor, rec), -1);
}

TEST_F(BomDrawTest, ARowAttributeGivesItsTextsTheirKey) {
  layout(-1);
  ElemPtr attr{};
  ASSERT_EQ(parts_tbl_newattr("MECH    ", "BOLT-M8         ", &attr), 0);
  ElemPtr text = text_with("X", 5.0f, 2.0f, 30.0, -5.0);
  ElemPtr loose = text_with("Y", 5.0f, 2.0f, 30.0, -15.0);
  ASSERT_EQ(C_merpl_attatt(&attr, 1, &text), 0);
  EXPECT_NE(C_merpl_attatt(&attr, 3, &text), 0);  // three slots, one per column
  ElemPtr got{};
  char library[8], part_id[16];
  ASSERT_EQ(parts_tbl_rowkey(&text, &got, library, part_id), 0);
  EXPECT_EQ(got, attr);
  EXPECT_EQ(std::string(library, 8), "MECH    ");
  EXPECT_EQ(std::string(part_id, 16), "BOLT-M8         ");
  EXPECT_EQ(parts_tbl_rowkey(&loose, &got, library, part_id), 8);
  bom_state()->column_count = 3;
  bom_state()->row_count = 2;
  EXPECT_EQ(parts_tbl_rowattr(0, &got, library, part_id), 1);
  EXPECT_EQ(parts_tbl_rowattr(1, &got, library, part_id), 0);
  int32_t value = 0;
  ElemPtr number = text_with("042", 5.0f, 2.0f);
  EXPECT_EQ(parts_tbl_number(&number, &value), 1);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(parts_tbl_number(&text, &value), 0);
  EXPECT_EQ(parts_tbl_number(&attr, &value), 2);
}

TEST_F(BomDrawTest, TheRowPassDrawsNewRowsAndRefreshesDrawnQuantities) {
  layout(-1);
  ASSERT_EQ(parts_tbl_frame(), 0);
  EXPECT_EQ(bom_state()->row_count, 0);
  place("MECH", "BOLT");
  place("MECH", "NUT");
  int32_t found = 0, added = 0;
  ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  ASSERT_EQ(parts_tbl_rowspass(), 0);
  EXPECT_EQ(bom_state()->row_count, 2);
  EXPECT_EQ(cell(0, 0), "1");
  EXPECT_EQ(cell(1, 0), "BOLT");
  EXPECT_EQ(cell(2, 1), "1");
  EXPECT_EQ(cell(0, 2), "<none>");
  EXPECT_EQ(bom_rows()[0].flags, BOM_ROW_DRAWN);
  // A second bolt and a washer: the bolt's quantity is drawn again, the
  // washer's row comes between them in key order but is drawn last.
  place("MECH", "BOLT");
  place("MECH", "WASHER");
  ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  ASSERT_EQ(parts_tbl_rowspass(), 0);
  EXPECT_EQ(bom_state()->row_count, 3);
  EXPECT_EQ(cell(2, 0), "2");
  EXPECT_EQ(cell(1, 2), "WASHER");
  EXPECT_EQ(cell(0, 2), "3");
  ElemPtr qty{};
  ASSERT_EQ(parts_tbl_celltext(2, 0, &qty), 1);
  ElemPtr attr{};
  char library[8], part_id[16];
  ASSERT_EQ(parts_tbl_rowkey(&qty, &attr, library, part_id), 0);
  EXPECT_EQ(std::string(part_id, 4), "BOLT");
}

TEST_F(BomDrawTest, AFailedRowPassIsDroppedWholeAndItsRowsUndone) {
  layout(1);
  ASSERT_EQ(parts_tbl_frame(), 0);
  place("MECH", "BOLT");
  place("MECH", "NUT");
  int32_t found = 0, added = 0;
  ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  coreutil_host::fail_stores(4);  // the first row gets some way, then a store is refused
  EXPECT_NE(parts_tbl_rowspass(), 0);
  EXPECT_EQ(bom_state()->row_count, 0);
  EXPECT_EQ(coreutil_host::dump(model), before);
  EXPECT_EQ(rows_text(), "");  // nothing was drawn, so nothing pending stays
  // At 500 drawn rows a new row is refused the same way.
  coreutil_host::fail_stores(0);
  place("MECH", "PIN");
  ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  bom_state()->row_count = kBomMaxRows;
  EXPECT_EQ(parts_tbl_rowspass(), BOM_ROWS_FULL);
  EXPECT_EQ(bom_state()->row_count, kBomMaxRows);
}

TEST_F(BomDrawTest, RowsMoveRenumberParkAndEraseByTheirBands) {
  layout(-1);
  ASSERT_EQ(parts_tbl_frame(), 0);
  for (const char* id : {"A", "B", "C"}) place("L", id);
  int32_t found = 0, added = 0;
  ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  ASSERT_EQ(parts_tbl_rowspass(), 0);
  ASSERT_EQ(bom_state()->row_count, 3);
  // The operator edited row 2's number: it keeps its text when moved.
  ElemPtr edited{};
  ASSERT_EQ(parts_tbl_celltext(0, 2, &edited), 1);
  C_mgrpl_chgwork(&edited, 1);
  bom_state()->row_count = 5;
  ASSERT_EQ(parts_tbl_shiftrows(2, 1, 1), 0);
  EXPECT_EQ(cell(1, 1), "<none>");
  EXPECT_EQ(cell(1, 2), "B");
  EXPECT_EQ(cell(0, 2), "3");
  EXPECT_EQ(cell(1, 3), "C");
  EXPECT_EQ(cell(0, 3), "3");
  EXPECT_EQ(cell(0, 0), "1");
  // Parked rows leave the table hidden and come back renumbered.
  ASSERT_EQ(parts_tbl_park(1, 0, 0, 0), 0);
  EXPECT_EQ(cell(1, 0), "<none>");
  ASSERT_EQ(parts_tbl_park(2, 0, 0, 1), 0);
  EXPECT_EQ(cell(1, 1), "A");
  EXPECT_EQ(cell(0, 1), "2");
  ElemPtr back{};
  ASSERT_EQ(parts_tbl_celltext(1, 1, &back), 1);
  EXPECT_EQ(C_mgqry_gethidb(&back), 0);
  EXPECT_EQ(parts_tbl_park(3, 0, 0, 0), -1);
  // Erasing: the texts of a band, then the rules of the last rows.
  ASSERT_EQ(parts_tbl_erserows(8, 3, 3), 0);
  EXPECT_EQ(cell(1, 3), "<none>");
  EXPECT_EQ(cell(1, 2), "B");
  bom_state()->row_count = 3;
  ASSERT_EQ(parts_tbl_erserows(4, 0, 1), 0);
  double body[5];
  C_mgqry_retrve(&bom_slots()->slot[BOM_SLOT_BODY_RULES + 1], 5, 0, body);
  EXPECT_DOUBLE_EQ(body[3], 20.0);  // now covering heights 0 to -20
  double header[5];
  C_mgqry_retrve(&bom_slots()->slot[BOM_SLOT_HEADER_RULES + 1], 5, 0, header);
  EXPECT_DOUBLE_EQ(header[3], -10.0);  // marked: the header's rules stay
  EXPECT_EQ(parts_tbl_erserows(5, 0, 1), -1);
}

}  // namespace
