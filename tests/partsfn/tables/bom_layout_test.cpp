// The bill-of-materials layout from a format, the table items, the reset
// and release of the table state, and the point and element lookups.
#include <gtest/gtest.h>

#include <cstring>

#include "partsfn/tables/bom_table.h"
#include "platform/coreutil/coreutil.h"
#include "tests/partsfn/tables/bom_fixture.h"

namespace {

// Feeds hand-built format records to C_parts_tblset and checks what lands in the table state that
// bom_layout(), bom_state(), bom_slots(), bom_rows() and TABLE share. C_parts_tblset derives the
// column edges and titles, and the point lookups then read them together with the direction and
// the row and column counts. Most tests draw no picture, so they write counts and slots by hand
// where a lookup needs them. C_parts_tblinit puts the state back to its start values, while
// C_parts_tblend releases the tables and leaves their pointers null.
PartsBomRecord layout_format(std::initializer_list<PartsBomColumn> columns) {
  PartsBomRecord r{};
  std::strcpy(r.seq_title, "SEQNO");
  std::strcpy(r.id_title, "PARTSID");
  std::strcpy(r.qty_title, "QTY");
  std::memcpy(r.format_name, "FORMAT-NAME-OF-20-CH", 20);  // fills the field, no terminator
  std::strcpy(r.field_titles[2], "MATERIAL");
  std::strcpy(r.list_titles[1], "REMARK");
  r.rule_kinds[0] = 2;
  r.rule_kinds[1] = 1;
  r.text_height = 7.0;
  r.direction = 1;
  r.row_height = 10.0;
  r.row_attribute_kind = 9;
  for (const PartsBomColumn& c : columns) r.columns[r.column_count++] = c;
  return r;
}

class BomLayoutTest : public BomTest {};

TEST_F(BomLayoutTest, WidthsBecomeEdgesUpToANegativeWidth) {
  // The edges are running sums of the widths: 0, 0+20=20, 20+30=50. The width of -1 ends the table
  // at two columns, so the 40 after it adds no edge.
  PartsBomRecord r = layout_format({{10000, 20.0, 2}, {1001, 30.0, 1}, {10001, -1.0, 3}, {2, 40.0, 1}});
  ASSERT_EQ(C_parts_tblset(4, r), 0);
  const BomLayout& l = *bom_layout();
  EXPECT_EQ(l.column_count, 2);
  EXPECT_DOUBLE_EQ(l.edges[0], 0.0);
  EXPECT_DOUBLE_EQ(l.edges[1], 20.0);
  EXPECT_DOUBLE_EQ(l.edges[2], 50.0);
  EXPECT_EQ(l.format_number, 4);
  EXPECT_STREQ(l.titles[0], "SEQNO");
  EXPECT_STREQ(l.titles[1], "PARTSID");
  // Titles are filled past the cut too: column 3 has code 2 and takes field_titles[2].
  EXPECT_STREQ(l.titles[3], "MATERIAL");
  // The record's 20 characters carry no terminator, so the layout's copy has to add its own for
  // this comparison to end.
  EXPECT_STREQ(l.format_name, "FORMAT-NAME-OF-20-CH");
  EXPECT_EQ(l.outer_rule, 2);
  EXPECT_EQ(l.inner_rule, 1);
  EXPECT_EQ(l.row_attribute_kind, 9);
}

TEST_F(BomLayoutTest, ColumnCountsAndDirectionsFromOutsideAreBounded) {
  struct Case {
    // A count is clamped to 0..50, so 60 gives 50 and -3 gives 0. A direction other than 1 becomes
    // -1, as 0 and 7 show.
    int32_t count, direction, want_columns, want_direction;
  } cases[] = {{60, 1, 50, 1}, {-3, -1, 0, -1}, {50, 0, 50, -1}, {2, 7, 2, -1}};
  for (const Case& c : cases) {
    PartsBomRecord r = layout_format({});
    // Every column gets a usable width and the second list code, so only the count can shorten the
    // table and title 0 must be list_titles[1].
    for (int32_t i = 0; i < kBomColumns; ++i) r.columns[i] = {BOM_CODE_LIST_FIRST + 1, 2.0, 1};
    r.column_count = c.count;
    r.direction = c.direction;
    C_parts_tblinit();
    C_parts_tblset(1, r);
    EXPECT_EQ(bom_layout()->column_count, c.want_columns) << c.count;
    EXPECT_EQ(bom_layout()->direction, c.want_direction) << c.direction;
    if (c.want_columns) {
      EXPECT_STREQ(bom_layout()->titles[0], "REMARK");
    }
  }
}

TEST_F(BomLayoutTest, ItemsSetAndGetTheListFileAndFillCharacters) {
  char text[128] = "ab";
  // Function 21 stores an item and 31 reads it back. Item 5 holds a single character, so "ab"
  // comes back as "a".
  EXPECT_EQ(C_parts_tbitmctl(21, 5, text), 0);
  char got[128] = "xyz";
  EXPECT_EQ(C_parts_tbitmctl(31, 5, got), 0);
  EXPECT_STREQ(got, "a");
  std::strcpy(text, "C:\\TARVEX\\BOM.LST");
  EXPECT_EQ(C_parts_tbitmctl(21, 9, text), 0);
  EXPECT_EQ(C_parts_tbitmctl(31, 9, got), 0);
  EXPECT_STREQ(got, "C:\\TARVEX\\BOM.LST");
  std::strcpy(text, "q");
  EXPECT_EQ(C_parts_tbitmctl(21, 7, text), 1);
  EXPECT_EQ(C_parts_tbitmctl(22, 6, text), 1);
  // The refused calls return 1 and must leave the fill character unset.
  EXPECT_STREQ(TABLE.fill2, "");
}

TEST_F(BomLayoutTest, ResetKeepsRowsInWindowAndTheCellBox) {
  bom_state()->rows_in_window = 12;
  bom_state()->display_mode = 2;
  bom_slots()->slot[BOM_SLOT_CELL_BOX] = ElemPtr{1, 13};
  bom_slots()->slot[0] = ElemPtr{1, 25};
  std::memcpy(bom_rows()[3].data, "XYZ", 3);
  TABLE.row_count = 4;
  C_parts_tblinit();
  const BomTableState& s = *bom_state();
  // -1 means that not even the header is drawn; 0 would mean a header without rows.
  EXPECT_EQ(s.row_count, -1);
  EXPECT_EQ(s.column_count, -1);
  EXPECT_EQ(s.first_row, 1);
  EXPECT_EQ(s.display_mode, 0);
  EXPECT_EQ(s.rows_in_window, 12);
  EXPECT_DOUBLE_EQ(s.view_scale, 1.0);
  EXPECT_EQ(bom_layout()->direction, 1);
  EXPECT_EQ(bom_slots()->slot[BOM_SLOT_CELL_BOX], (ElemPtr{1, 13}));
  EXPECT_TRUE(elem_is_null(bom_slots()->slot[0]));
  EXPECT_EQ(bom_rows()[3].data[0], '\0');
  // This counter is separate from the state's row_count: the reset blanks the row data but leaves
  // the 4 here.
  EXPECT_EQ(TABLE.row_count, 4);
}

TEST_F(BomLayoutTest, CellAtTakesRowBandsByDirectionAndEdgesStrictly) {
  C_parts_tblset(1, layout_format({{10000, 20.0, 2}, {1001, 30.0, 1}}));
  // No picture is drawn, so the counts are set by hand. Three rows of height 10 make a band of 30:
  // y=25 is row 2, while y=30 is already outside.
  bom_state()->column_count = 2;
  bom_state()->row_count = 3;
  struct Case {
    int32_t direction;
    double x, y;
    int32_t rc, column, row;
  } cases[] = {
      {-1, 5.0, -25.0, 0, 0, 2},  {1, 5.0, 25.0, 0, 0, 2},   {1, 5.0, -5.0, -1, 0, 0},
      {1, 20.0, 5.0, -1, 0, 0},   {1, 35.0, 0.0, 0, 1, 0},   {-1, 35.0, 5.0, -1, 0, 0},
      {1, 35.0, 30.0, -1, 0, 0},  {1, 50.0, 5.0, -1, 0, 0},  {1, 49.9, 29.9, 0, 1, 2},
  };
  for (const Case& c : cases) {
    bom_layout()->direction = c.direction;
    double p[2] = {c.x, c.y};
    int32_t column = -9, row = -9;
    int32_t rc = parts_tbl_cellat(0, p, &column, &row);
    EXPECT_EQ(rc, c.rc) << c.direction << " " << c.x << " " << c.y;
    if (rc == 0) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
    }
  }
  double p[2] = {5.0, 5.0};
  int32_t column = 0, row = 0;
  // Direction 1 is left over from the last case, so this point lies in cell 0,0 and the result 1
  // comes from the first argument alone.
  EXPECT_EQ(parts_tbl_cellat(2, p, &column, &row), 1);
  const double in_id[2] = {25.0, 0.0}, in_seq[2] = {5.0, 0.0}, on_edge[2] = {20.0, 0.0};
  // x=25 lies between the edges 20 and 50 of the PARTSID column, x=5 lies in another column, and
  // x=20 is on an edge and so in no cell.
  EXPECT_EQ(parts_tbl_iscode(1001, in_id), 1);
  EXPECT_EQ(parts_tbl_iscode(1001, in_seq), 0);
  EXPECT_EQ(parts_tbl_iscode(1001, on_edge), -1);
}

TEST_F(BomLayoutTest, FrameGroupsEndAtTheFirstEmptySlot) {
  ElemPtr title = line(0, 0, 1, 0), base = line(0, 0, 2, 0), rule = line(0, 0, 3, 0), late = line(0, 0, 4, 0);
  BomElementSlots& s = *bom_slots();
  s.slot[BOM_SLOT_HEADER_TITLES] = title;
  s.slot[BOM_SLOT_HEADER_BASE] = base;
  s.slot[BOM_SLOT_HEADER_RULES] = rule;
  s.slot[BOM_SLOT_HEADER_RULES + 2] = late;  // after an empty slot
  EXPECT_EQ(parts_tbl_isframe(4, &title), 1);
  EXPECT_EQ(parts_tbl_isframe(1, &title), 0);
  EXPECT_EQ(parts_tbl_isframe(2, &base), 1);
  EXPECT_EQ(parts_tbl_isframe(1, &rule), 1);
  // 7 is the sum of the group numbers used above, yet the late line is not found: the empty slot
  // before it ends the rules group.
  EXPECT_EQ(parts_tbl_isframe(7, &late), 0);
}

TEST_F(BomLayoutTest, EndReleasesEverythingAndClosesThePicture) {
  ASSERT_EQ(C_dwgut_tempdraw_start(), 0);
  // Starting the temporary drawing makes it the current instance, so its number can be picked up
  // here.
  int32_t picture = MD.current_instance;
  // The picture is found by the number 7002, so the drawing must carry it before C_parts_tblend
  // can close it.
  ASSERT_EQ(C_mltmi_miattr(picture, 1, 7002), 0);
  ASSERT_EQ(C_mltmi_mifind(7002), picture);
  EXPECT_EQ(C_parts_tblend(), 0);
  EXPECT_EQ(TABLE.layout, nullptr);
  EXPECT_EQ(TABLE.state, nullptr);
  EXPECT_EQ(TABLE.element_slots, nullptr);
  EXPECT_EQ(TABLE.rows, nullptr);
  EXPECT_EQ(C_mltmi_mifind(7002), 0);
  EXPECT_EQ(MD.current_instance, model);
  EXPECT_EQ(C_parts_mkbomtbl_close(), 0);
}

}  // namespace
