// The row commands of the table picture: the 500-row bound of add, an
// insert renumbering the rows after it and taken back, a deleted band
// taken back or removed from the rows for good, a band moved and moved
// back, and the parts a table text counts brightened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/tables/bom_window_fixture.h"

namespace {

class BomRowCommandsTest : public BomWindowTest {
 protected:
  using Command = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t);
  int32_t run(Command command) {
    const int32_t rc = command(kBomWindow, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return rc;
  }
  static int32_t rows_drawn() { return bom_state()->row_count; }
  // The picture's rows as "SEQNO:ID" (an empty row shows its number only).
  static std::string table() {
    const int32_t saved = MD.current_instance;
    C_mltmi_micrnt(C_mltmi_mifind(7002));
    std::string out;
    for (int32_t r = 0; r < rows_drawn(); ++r) out += cell(0, r) + ":" + cell(1, r) + " ";
    C_mltmi_micrnt(saved);
    return out;
  }
  static bool shown(int32_t number) {
    for (const auto& r : dlgmgr_host::transcript())
      if (r.message && r.block == 7 && r.number == number) return true;
    return false;
  }
  // A located point in the middle of a row of the first column.
  static std::string at_row(int32_t row) {
    return "window 100 6 draw 10 " + std::to_string(10 * row + 5) + " 2\n";
  }
};

TEST_F(BomRowCommandsTest, AddStopsAtFiveHundredRows) {
  picture(3);
  script("window 100 13 keyin 495\nback\nend\n");
  EXPECT_EQ(run(C_parts_tbladd), 6);
  ASSERT_EQ(rows_drawn(), 498);

  script(
      "window 100 13 keyin 3\n"   // 501 rows: refused
      "window 100 13 keyin 0\n"   // below 1: refused
      "window 100 13 keyin 2\n"
      "back\n"
      "end\n");
  EXPECT_EQ(run(C_parts_tbladd), 6);
  EXPECT_TRUE(shown(117));
  EXPECT_TRUE(shown(116));
  EXPECT_EQ(rows_drawn(), 500);
  const std::string t = table();
  EXPECT_EQ(t.substr(t.size() - 15), "498: 499: 500: ") << t.substr(t.size() - 40);

  // Full: the remembered count is refused on attention 4.
  script("back\nend\n");
  run(C_parts_tbladd);
  EXPECT_TRUE(shown(117));
  EXPECT_EQ(rows_drawn(), 500);
  EXPECT_EQ(TABLE.row_count, 3);  // empty rows are no collected rows
}

TEST_F(BomRowCommandsTest, AnInsertRenumbersTheRowsAfterItAndIsTakenBack) {
  picture(7);
  const std::string before = table();
  EXPECT_EQ(before, "1:P0 2:P1 3:P2 4:P3 5:P4 6:P5 7:P6 ");
  script("window 100 13 keyin 2\n" + at_row(5) + "expect message 8 408\nend\n");
  EXPECT_EQ(run(C_parts_tbladd), 6);
  EXPECT_EQ(table(), "1:P0 2:P1 3:P2 4:P3 5:P4 6: 7: 8:P5 9:P6 ");

  script("window 100 13 keyin 2\n" + at_row(5) + "back\nend\n");
  run(C_parts_tbladd);
  EXPECT_EQ(table(), "1:P0 2:P1 3:P2 4:P3 5:P4 6: 7: 8:P5 9:P6 ");
}

TEST_F(BomRowCommandsTest, ADeletedBandComesBackOnAttentionFourAndGoesForGoodAtTheNextPoint) {
  picture(7);
  script(at_row(3) + at_row(5) + "back\nback\nend\n");
  EXPECT_EQ(run(C_parts_tbldelet), 6);
  EXPECT_EQ(table(), "1:P0 2:P1 3:P2 4:P3 5:P4 6:P5 7:P6 ");
  EXPECT_EQ(TABLE.row_count, 7);

  script(at_row(3) + at_row(5) + "back\n" + at_row(0) + "end\n");
  EXPECT_EQ(run(C_parts_tbldelet), 6);
  EXPECT_EQ(table(), "1:P0 2:P1 3:P2 4:P6 ");
  EXPECT_EQ(rows_text(), "LIB|P0|1\nLIB|P1|1\nLIB|P2|1\nLIB|P6|1\n");
}

TEST_F(BomRowCommandsTest, ABandMovesBeforeTheTargetRowButNotIntoItself) {
  picture(9);
  script(at_row(2) + at_row(3) + "back\n" + at_row(4) + at_row(7) + "end\n");
  EXPECT_EQ(run(C_parts_tblmove), 6);
  EXPECT_TRUE(shown(135));
  EXPECT_EQ(table(), "1:P0 2:P1 3:P4 4:P5 5:P6 6:P2 7:P3 8:P7 9:P8 ");

  script(at_row(5) + at_row(6) + "back\n" + at_row(1) + "back\nend\n");
  EXPECT_EQ(run(C_parts_tblmove), 6);
  EXPECT_EQ(table(), "1:P0 2:P1 3:P4 4:P5 5:P6 6:P2 7:P3 8:P7 9:P8 ");
}

// Cells are located at x 30 (PARTSID) and 10 (SEQNO), y 10 r + 5.
TEST_F(BomRowCommandsTest, ACellTextIsChangedErasedAndMadeAgainEachOpenToUndo) {
  picture(3);
  // Read in the picture's drawing: whether the cell's text is tied to a
  // row, and its work mark.
  const auto in_picture = [](int32_t column, int32_t row, bool* keyed, int32_t* work) {
    const int32_t saved = MD.current_instance;
    C_mltmi_micrnt(C_mltmi_mifind(7002));
    ElemPtr t{}, attr{};
    char library[8], id[16];
    parts_tbl_celltext(column, row, &t);
    *keyed = parts_tbl_rowkey(&t, &attr, library, id) == 0;
    *work = C_mgqry_getwork(&t);
    C_mltmi_micrnt(saved);
  };
  bool keyed = false;
  int32_t work = 0;
  script("window 100 6 draw 30 5 2\ntext NEW\nend\n");
  EXPECT_EQ(run(C_parts_tbledit), 6);
  EXPECT_EQ(table(), "1:NEW 2:P1 3:P2 ");
  in_picture(1, 0, &keyed, &work);
  EXPECT_TRUE(keyed);

  script("window 100 6 draw 30 15 2\ntext X\nback\nend\n");  // changed and taken back
  run(C_parts_tbledit);
  EXPECT_EQ(table(), "1:NEW 2:P1 3:P2 ");

  // Attention 4 on a chosen text erases it; the next brings it back, tied
  // to its row again.
  script(
      "window 100 6 draw 30 25 2\n"
      "back\n"
      "expect message 8 404\n"
      "back\n"
      "expect message 8 401\n"
      "end\n");
  run(C_parts_tbledit);
  EXPECT_EQ(table(), "1:NEW 2:P1 3:P2 ");
  in_picture(1, 2, &keyed, &work);
  EXPECT_TRUE(keyed);
  script("window 100 6 draw 30 25 2\ntext \nend\n");  // an empty input erases
  run(C_parts_tbledit);
  EXPECT_EQ(table(), "1:NEW 2:P1 3: ");

  // A SEQNO keyed as its own number carries no work mark; another does.
  script("window 100 6 draw 10 15 2\ntext 7\nwindow 100 6 draw 10 25 2\ntext 3\nend\n");
  run(C_parts_tbledit);
  EXPECT_EQ(table(), "1:NEW 7:P1 3: ");
  in_picture(0, 1, &keyed, &work);
  EXPECT_NE(work, 0);
  in_picture(0, 2, &keyed, &work);
  EXPECT_EQ(work, 0);
}

// A text picked while a cell is chosen is copied into it: into an empty
// cell as a new text tied to the row, over a text as a change that
// attention 4 takes back with the text's record as it was; a picked header
// title ends the choice.  The cell box ends flat on the last cell's row
// start and hidden.
TEST_F(BomRowCommandsTest, APickedTextIsCopiedIntoTheChosenCell) {
  picture(3);
  const auto in_picture = [](auto read) {
    const int32_t saved = MD.current_instance;
    C_mltmi_micrnt(C_mltmi_mifind(7002));
    read();
    C_mltmi_micrnt(saved);
  };
  const auto record = [&](int32_t column, int32_t row) {
    std::vector<int32_t> rec(kTextParamWords);
    in_picture([&] {
      ElemPtr t{};
      parts_tbl_celltext(column, row, &t);
      C_cptxt_gettxt(&t, nullptr, nullptr, nullptr, rec.data());
    });
    return rec;
  };
  double title[2] = {};
  in_picture([&] { C_cptxt_gettxt(&bom_slots()->slot[BOM_SLOT_HEADER_TITLES + 1], nullptr, nullptr, title, nullptr); });
  const std::vector<int32_t> p1 = record(1, 1);

  script(
      "window 100 6 draw 30 25 2\ntext \n"         // P2 erased: an empty cell
      "window 100 6 draw 30 25 2\n"                // chosen
      "window 100 6 draw 30 5\n"                   // P0 picked
      "expect message 8 404\n"
      "window 100 6 draw 30 15 2\n"                // P1 chosen
      "window 100 6 draw 30 5\n"                   // and P0 copied over it
      "expect message 8 405\n"
      "back\n"
      "window 100 6 draw 30 15 2\n"
      "window 100 6 draw " + std::to_string(static_cast<int>(title[0])) + " " +
      std::to_string(static_cast<int>(title[1])) + "\n"
      "expect message 8 404\n"
      "end\n");
  EXPECT_EQ(run(C_parts_tbledit), 6);
  EXPECT_EQ(table(), "1:P0 2:P1 3:P0 ");
  EXPECT_EQ(record(1, 1), p1);  // grown back to its size, not left shrunk
  bool keyed = false;
  in_picture([&] {
    ElemPtr t{}, attr{};
    char library[8], id[16];
    parts_tbl_celltext(1, 2, &t);
    keyed = parts_tbl_rowkey(&t, &attr, library, id) == 0;
  });
  EXPECT_TRUE(keyed);

  in_picture([&] {
    const ElemPtr box = bom_slots()->slot[BOM_SLOT_CELL_BOX];
    double data[11] = {};
    ASSERT_EQ(C_mgqry_retrve(&box, 11, 0, data), 0);
    const std::vector<double> flat = {5, 20, 10, 80, 10, 80, 10, 20, 10, 20, 10};
    EXPECT_EQ(std::vector<double>(data, data + 11), flat);
    EXPECT_EQ(C_mgqry_getshob(&box), 0);
  });
}

TEST_F(BomRowCommandsTest, ATableTextBrightensThePartsOfItsRow) {
  place("LIB", "A");
  picture(1);
  const int32_t saved = MD.current_instance;
  C_mltmi_micrnt(C_mltmi_mifind(7002));
  ElemPtr text{};
  ASSERT_EQ(parts_tbl_celltext(1, 0, &text), 1);
  const ElemPtr title = bom_slots()->slot[BOM_SLOT_HEADER_TITLES + 1];
  C_mltmi_micrnt(saved);
  EXPECT_EQ(C_parts_brtptr(2, &text), 0);
  EXPECT_EQ(C_parts_brtptr(2, &title), 8);  // a title belongs to no row
}

}  // namespace
