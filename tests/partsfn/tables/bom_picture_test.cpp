// The table picture in the BOM window: the temporary drawing made once and
// refreshed, its binding and detail number, the display modes, the scroll
// bars over rows and columns, the rows-to-show key-in and the wait of the
// editing commands, the labels, and pictures of a table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "partsfn/display/list_windows.h"
#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/partsfn/tables/bom_fixture.h"

namespace {

class BomPictureTest : public BomTest {
 protected:
  void SetUp() override {
    BomTest::SetUp();
    dlgmgr_host::reset();
    ssrlib_host::reset();
    KANJI.next_text_set = 0;
    parts_tbl_libforget();
    ASSERT_EQ(DLM_pop_MakeWindow(kBomWindow), 0);
    ASSERT_EQ(DLM_pop_DisplayWindow(kBomWindow), 0);
    PARTSC3.current_window = kBomWindow;
    // 520 pixels of 0.25: the header's row and 12 rows of 10.
    DLM_pop_SetObjectSize(kBomWindow, 6, 10, 36, 464, 520);
  }
  void TearDown() override {
    BomTest::TearDown();
    PARTSC3.current_window = 0;
    dlgmgr_host::reset();
    ssrlib_host::reset();
  }
  // SEQNO, PARTSID and QTY columns of the widths given; text height 7.
  void layout(int32_t direction, double seq = 20.0, double id = 60.0, double qty = 20.0) {
    three_column_layout(direction, 10.0, seq, id, qty);
  }
  // A new picture of the layout of a direction, every part of the drawing
  // collected anew.
  void recollect(int32_t direction) {
    C_parts_mkbomtbl_close();
    layout(direction);
    TABLE.row_count = 0;
    C_group_sbclrtmp();
    int32_t found = 0, added = 0;
    ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  }
  // n parts with ids P00, P01, ..., collected.
  void collect(int32_t n, int32_t first = 0) {
    for (int32_t i = first; i < first + n; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "P%02d", i);
      place("LIB", id);
    }
    int32_t found = 0, added = 0;
    ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  }
  int32_t make(WinRequest* request = nullptr) {
    WinRequest local{};
    return C_parts_mkbomtbl(kBomWindow, 0, 0, 0, 0, nullptr, 0, ListWinCallback{}, ListWinCallback{}, nullptr,
                            request ? request : &local);
  }
  // The text of a cell of the picture, trailing blanks dropped.
  std::string cell(int32_t column, int32_t row) {
    const int32_t saved = MD.current_instance;
    C_mltmi_micrnt(C_mltmi_mifind(7002));
    ElemPtr text{};
    std::string out = "<none>";
    if (parts_tbl_celltext(column, row, &text) == 1) {
      std::vector<char> chars(4096);
      int32_t n = 0;
      C_cptxt_gettxt(&text, chars.data(), &n, nullptr, nullptr);
      C_func1_kjchng(3, chars.data(), &n);
      out = trimmed(chars.data(), static_cast<size_t>(n));
    }
    C_mltmi_micrnt(saved);
    return out;
  }
  static int32_t thumb(int32_t bar) {
    int32_t at = 0;
    DLM_pop_GetScrollThumbPos(kBomWindow, bar, &at);
    return at;
  }
  // The highest position a bar takes.
  static int32_t bar_end(int32_t bar) {
    const int32_t at = thumb(bar);
    DLM_pop_SetScrollThumbPos(kBomWindow, bar, 1 << 20);
    const int32_t end = thumb(bar);
    DLM_pop_SetScrollThumbPos(kBomWindow, bar, at);
    return end;
  }
  // The last enabled flag the transcript gives an object.
  static int32_t enabled(int32_t object) {
    const std::string prefix = "enabled " + std::to_string(kBomWindow) + " " + std::to_string(object) + " ";
    int32_t flag = -1;
    for (const auto& r : dlgmgr_host::transcript())
      if (r.text.rfind(prefix, 0) == 0) flag = std::stoi(r.text.substr(prefix.size()));
    return flag;
  }
  static int32_t messages(int32_t block, int32_t number) {
    int32_t n = 0;
    for (const auto& r : dlgmgr_host::transcript()) n += r.message && r.block == block && r.number == number;
    return n;
  }
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
  }
};

TEST_F(BomPictureTest, ThePictureIsMadeOnceAndLaterOpeningsAddOnlyNewRows) {
  layout(-1);
  collect(3);
  C_merpl_setupi(2.0);
  WinRequest request{};
  ASSERT_EQ(make(&request), 0);
  const int32_t picture = C_mltmi_mifind(7002);
  ASSERT_GT(picture, 0);
  EXPECT_EQ(MD.current_instance, model);
  EXPECT_EQ(coreutil_host::area_drawing(kBomWindow, 6), picture);
  EXPECT_EQ(bom_state()->row_count, 3);
  EXPECT_EQ(bom_state()->column_count, 3);
  EXPECT_EQ(request.line, 1);  // a model without details
  C_mltmi_micrnt(picture);
  double upi = 0.0;
  C_meqry_getupi(&upi);
  C_mltmi_micrnt(model);
  EXPECT_EQ(upi, 2.0);

  place("LIB", "P01");  // a second placement
  collect(1, 3);
  ASSERT_EQ(make(), 0);
  EXPECT_EQ(C_mltmi_mifind(7002), picture);
  EXPECT_EQ(bom_state()->row_count, 4);
  EXPECT_EQ(cell(1, 3), "P03");
  EXPECT_EQ(cell(2, 1), "2");
  EXPECT_EQ(cell(0, 3), "4");
  // An expose applies the display mode again.
  EXPECT_EQ(dlgmgr_host::expose(kBomWindow, 6), 0);
  EXPECT_EQ(C_parts_mkbomtbl_close(), 0);
  EXPECT_EQ(C_mltmi_mifind(7002), 0);
  EXPECT_LE(C_parts_mkbomtbl_close(), 0);
}

TEST_F(BomPictureTest, WithoutATemporaryDrawingNothingIsBuilt) {
  layout(1);
  collect(2);
  ASSERT_EQ(C_dwgut_tempdraw_start(), 0);  // another window's
  C_mltmi_micrnt(model);
  EXPECT_EQ(make(), -1);
  EXPECT_EQ(bom_state()->row_count, -1);
  EXPECT_EQ(C_mltmi_mifind(7002), 0);
  EXPECT_EQ(MD.current_instance, model);
  C_dwgut_tempdraw_close();
}

TEST_F(BomPictureTest, ATableResetSinceGetsANewPictureWithItsHeader) {
  layout(1);
  collect(2);
  ASSERT_EQ(make(), 0);
  layout(-1, 30.0);  // another format: the state starts over
  ASSERT_EQ(make(), 0);
  ASSERT_GT(C_mltmi_mifind(7002), 0);
  EXPECT_EQ(bom_state()->row_count, 0);  // the header, not rows at row -1
  const int32_t saved = MD.current_instance;
  C_mltmi_micrnt(C_mltmi_mifind(7002));
  ElemPtr title = bom_slots()->slot[BOM_SLOT_HEADER_TITLES];
  double anchor[2] = {};
  ASSERT_EQ(C_cptxt_gettxt(&title, nullptr, nullptr, anchor, nullptr), 0);
  C_mltmi_micrnt(saved);
  EXPECT_DOUBLE_EQ(anchor[0], 15.0);  // centred in the new first column
  EXPECT_GT(anchor[1], 0.0);          // above the rows, as they go down
}

TEST_F(BomPictureTest, RowsPastTheAreaLeaveTheWindowWithoutItsPicture) {
  layout(1);
  collect(2);
  bom_state()->row_count = kBomMaxRows - 1;  // as if the header and 499 rows were drawn
  ASSERT_EQ(make(), 0);
  EXPECT_EQ(coreutil_host::area_drawing(kBomWindow, 6), 0);
  EXPECT_EQ(bom_state()->row_count, kBomMaxRows - 1);
  EXPECT_EQ(messages(7, 117), 1);
  EXPECT_EQ(bom_rows()[0].flags & BOM_ROW_DRAWN, 0);
}

TEST_F(BomPictureTest, TheDetailNumberIsTheFirstFreeDetailWord) {
  layout(1);
  struct Case {
    std::vector<int32_t> words;
    int32_t number;
  } cases[] = {
      {{9, 4, 6, 0, 2, 0}, 3},    // words 1 to 3 are looked at
      {{0, 0, 6, 5, 0, 0}, 1},
      {{0, 1, 2, 3, 0, 0}, 4},    // none free: length - 2
  };
  for (const Case& c : cases) {
    const int32_t tmpl[kElemAttrWords] = {3003, 0, 1};
    ElemPtr details{};
    int32_t status = 0;
    ASSERT_EQ(C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(c.words.size()), c.words.data(), &details, &status), 0);
    WinRequest request{};
    ASSERT_EQ(make(&request), 0);
    EXPECT_EQ(request.line, c.number);
    C_mgers_erasez(&details, &status);
  }
}

TEST_F(BomPictureTest, RowBarCountsFromTheLastRowsWhenRowsGoUp) {
  collect(30);
  for (int32_t direction : {1, -1}) {
    ASSERT_NO_FATAL_FAILURE(recollect(direction));
    ASSERT_EQ(make(), 0);
    EXPECT_EQ(bom_state()->rows_in_window, 12);
    EXPECT_EQ(bom_state()->row_count, 30);
    EXPECT_EQ(bar_end(22), 19);
    EXPECT_EQ(enabled(22), 1);
    EXPECT_EQ(enabled(23), 0);  // the table is narrower than the window
    EXPECT_EQ(bom_state()->first_row, 1);
    EXPECT_EQ(thumb(22), direction == 1 ? 19 : 1);
    const double y = bom_state()->view_origin[1];
    DLM_pop_SetScrollThumbPos(kBomWindow, 22, 1);
    ASSERT_EQ(parts_tbl_scroll(1), 0);
    const int32_t first = direction == 1 ? 19 : 1;
    EXPECT_EQ(bom_state()->first_row, first) << direction;
    EXPECT_DOUBLE_EQ(bom_state()->view_origin[1], y + direction * 10.0 * (first - 1));
    // Recomputing keeps a first row that leaves the window full.
    bom_state()->first_row = first;
    ASSERT_EQ(parts_tbl_scroll(0), 0);
    EXPECT_EQ(bom_state()->first_row, first);
  }
}

TEST_F(BomPictureTest, AWideTableLetsTheColumnBarReachTheLastColumnsThatFit) {
  layout(-1, 50.0, 100.0, 50.0);  // 200 wide in a window 116 wide
  collect(2);
  ASSERT_EQ(make(), 0);
  EXPECT_EQ(enabled(23), 1);
  EXPECT_EQ(bar_end(23), 3);  // from edge 1 on 150 does not fit, from edge 2 on 50 does
  EXPECT_EQ(bar_end(22), 1);
  EXPECT_EQ(enabled(22), 0);
  DLM_pop_SetScrollThumbPos(kBomWindow, 23, 2);
  const double x = bom_state()->view_origin[0];
  ASSERT_EQ(parts_tbl_scroll(2), 0);
  EXPECT_EQ(bom_state()->first_column, 2);
  EXPECT_DOUBLE_EQ(bom_state()->view_origin[0], x + 50.0);
}

TEST_F(BomPictureTest, DisplayModesFitTheWholeTableOrTheRowsToShow) {
  layout(-1);
  collect(30);
  ASSERT_EQ(make(), 0);
  struct Case {
    int32_t mode, rows_to_show, rows_in_window;
  } cases[] = {{2, 5, 5}, {2, 0, 0}, {2, 20, 20}, {0, 0, 12}};
  for (const Case& c : cases) {
    bom_state()->rows_to_show = c.rows_to_show;
    bom_state()->display_mode = c.mode;
    ASSERT_EQ(parts_tbl_view(c.mode), 0);
    EXPECT_EQ(bom_state()->rows_in_window, c.rows_in_window) << c.mode << " " << c.rows_to_show;
  }
  ASSERT_EQ(parts_tbl_view(1), 0);
  EXPECT_GE(bom_state()->rows_in_window, 30);
  EXPECT_EQ(bom_state()->first_row, 1);
  EXPECT_EQ(enabled(22), 0);
  EXPECT_EQ(parts_tbl_view(3), -1);
  // The view is the drawing area's.
  double rec[4] = {};
  DLM_pop_GetDrawParms(kBomWindow, 6, rec);
  EXPECT_EQ(rec[3], bom_state()->view_scale);
  EXPECT_EQ(rec[0], bom_state()->view_origin[0]);
}

TEST_F(BomPictureTest, TheRowsKeyInTakesOneTo500) {
  layout(-1);
  collect(3);
  ASSERT_EQ(make(), 0);
  script("window 100 6 draw 1 1\nwindow 100 8 keyin 0\nwindow 100 8 keyin 501\nwindow 100 8 keyin 7\n");
  int32_t attention = 0;
  EXPECT_EQ(parts_tbl_rowskeyin(&attention), 0);
  EXPECT_EQ(bom_state()->rows_to_show, 7);
  EXPECT_EQ(messages(7, 116), 2);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();

  // The end of the command ends it; the button of the display mode is
  // pressed again.
  DLM_pop_SetButtonFlag(kBomWindow, 10, 0);
  DLM_pop_SetButtonFlag(kBomWindow, 7, 1);
  script("end\n");
  EXPECT_EQ(parts_tbl_rowskeyin(&attention), -1);
  EXPECT_EQ(attention, DLM_ATTN_END);
  EXPECT_EQ(bom_state()->rows_to_show, 7);
  EXPECT_EQ(DLM_pop_GetButtonFlag(kBomWindow, 10), 1);
  EXPECT_EQ(DLM_pop_GetButtonFlag(kBomWindow, 7), 0);
}

TEST_F(BomPictureTest, TheWaitServesTheViewControlsAndReturnsEverythingElse) {
  layout(-1);
  collect(30);
  ASSERT_EQ(make(), 0);
  script(
      "window 100 11 button\n"
      "window 100 10 button\n"
      "window 100 22 scroll 4\n"
      "window 100 7 button\nwindow 100 8 keyin 6\n"
      "window 100 14 button\n"
      "end\n");
  int32_t attention = -1;
  ASSERT_EQ(parts_tbl_wait(1, &attention), 0);  // through the rows key-in
  EXPECT_EQ(attention, 0);
  EXPECT_EQ(bom_state()->display_mode, 2);
  EXPECT_EQ(bom_state()->rows_to_show, 6);
  EXPECT_EQ(bom_state()->rows_in_window, 6);
  ASSERT_EQ(parts_tbl_wait(1, &attention), 0);  // another button is the command's
  EXPECT_EQ(attention, DLM_ATTN_WINDOW);
  ASSERT_EQ(parts_tbl_wait(1, &attention), 0);
  EXPECT_EQ(attention, DLM_ATTN_END);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
}

TEST_F(BomPictureTest, LabelsShowTheRowCountAndTheFormatName) {
  layout(1);
  collect(3);
  ASSERT_EQ(make(), 0);
  parts_tbl_labels();
  // The labels of texts 8/421 and 8/420, with their values.
  std::string rows, name;
  for (const auto& r : dlgmgr_host::transcript()) {
    if (r.text.rfind("label 100 5 ", 0) == 0) rows = r.text;
    if (r.text.rfind("label 100 3 ", 0) == 0) name = r.text;
  }
  EXPECT_NE(rows.find("421(3)"), std::string::npos) << rows;
  EXPECT_NE(name.find("420(STD)"), std::string::npos) << name;
}

// Pictures of a table of a dozen parts as the BOM window shows it, once
// with rows above the header and once below it.
TEST_F(BomPictureTest, PicturesOfATableUpAndDown) {
  for (int32_t i = 0; i < 12; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "PART-%02d", i % 8);
    place(i % 8 < 3 ? "ELEC" : "MECH", id);
  }
  for (int32_t direction : {1, -1}) {
    ASSERT_NO_FATAL_FAILURE(recollect(direction));
    const int32_t rows = TABLE.row_count;
    ASSERT_EQ(rows, 8);
    ssrlib_host::reset();
    ASSERT_EQ(make(), 0);
    EXPECT_EQ(bom_state()->row_count, rows);
    EXPECT_EQ(cell(0, rows - 1), std::to_string(rows));
    const int32_t picture = C_mltmi_mifind(7002);
    C_mltmi_micrnt(picture);
    int32_t flag = 0;
    ElemPtr view{};
    C_meqry_getvdt(&flag, &view);
    C_mltmi_micrnt(model);
    std::filesystem::path dir = std::filesystem::path(TARVEX_BIN_DIR).parent_path() / "bom";
    std::filesystem::create_directories(dir);
    std::string error;
    const std::string name = direction == 1 ? "bom_table_up.svg" : "bom_table_down.svg";
    EXPECT_TRUE(ssrlib_host::write_svg(view, (dir / name).string(), &error)) << error;
    // What the window drew: three titles and three cells a row.
    const std::string svg = ssrlib_host::svg_of(view);
    size_t texts = 0;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) ++texts;
    EXPECT_EQ(texts, 3u + 3u * static_cast<size_t>(rows));
  }
}

}  // namespace
