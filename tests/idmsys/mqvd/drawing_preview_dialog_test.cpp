/*
 * Opens the drawing preview dialog on a small drawing directory, feeds it operator steps and
 * compares what it shows, returns and writes back. A test sets the options, location or criteria
 * members, hands its steps to drive() and calls run(), which returns once the dialog has closed.
 * In a step the lambda looks at the dialog as it stands before that step's own input arrives. The
 * chosen drawings land in selection_, which chosen() turns into readable paths, while options,
 * location and criteria may come back changed and are then the input of the next run in the same
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/mqvd/drawing_preview_dialog.h"

namespace {

constexpr int kPvWin = MQVD_QVDSELPV_WINDOW;

class DrawingPreviewTest : public testsupport::DrawingFilesFixture {
 protected:
  void SetUp() override {
    DrawingFilesFixture::SetUp();
    // Five drawings, A1 and A3 with thumbnails.
    drawing("DWG/A1.DWG", 1);
    drawing("DWG/A2.DWG");
    drawing("DWG/A3.DWG", 3);
    drawing("DWG/A4.DWG");
    drawing("DWG/B1.DWG");
    drawing("DWG/OLD/C1.DWG");
    // The record type has to match the cast in chosen(): this dialog hands back IdmModelXC
    // records, whose sc part holds volume, path and name.
    IDM_idm_idmmem_init(&selection_, IDM_REC_XC);
    location_ = at(local_, "C:\\DWG");
    std::strcpy(options_.extension, ".DWG");
    options_.words[4] = 1;
    grid(2, 0);
  }
  void TearDown() override {
    IDM_idm_idmmem_free(&selection_);
    DrawingFilesFixture::TearDown();
  }
  // Must run before the dialog opens, as the dialog reads the list's columns and visible rows from
  // this object.
  static void grid(int columns, int view) {
    UI_uiapi_VaSetValues(object(kPvWin, MQVD_QVDSELPV_CELLS), UI_ATTR_LIST_COLUMNS, columns, UI_ATTR_LIST_VIEW, view, 0);
  }
  static uikit::OperatorInput ui(int object, const std::string& action, std::vector<std::string> values = {}) {
    return DrawingFilesFixture::ui(kPvWin, object, action, std::move(values));
  }
  int run() {
    const int result = MQVD_mqvd_qvdselpv(&options_, &location_, &criteria_, nullptr, &selection_);
    EXPECT_TRUE(all_steps_taken()) << "steps left over";
    return result;
  }
  std::vector<std::string> chosen() const {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < selection_.used; ++i) {
      const IdmModelXC& r = static_cast<const IdmModelXC*>(selection_.storage)[i];
      EXPECT_EQ(r.sc.vol, local_);
      out.push_back(std::string(r.sc.path) + "/" + r.sc.name);
    }
    return out;
  }

  MqvdDrawingSelOptions options_{};
  IdmModelSC location_{};
  IdmSearchCriteria criteria_{};
  IdmMem selection_{};
};

TEST_F(DrawingPreviewTest, OkWithoutASelectedCellKeepsTheDialogOpen) {
  // Cells are named row:column. In two columns the names lie as A1 A2, A3 A4 and B1, so 2:2 is A4
  // and 1:2 is A2.
  drive({{[&] {
            EXPECT_EQ(text(kPvWin, MQVD_QVDSELPV_COUNT, UI_ATTR_LABEL), "5");
            EXPECT_EQ(text(kPvWin, MQVD_QVDSELPV_EXTENSION, UI_ATTR_LABEL), "DWG");
            EXPECT_EQ(value(kPvWin, MQVD_QVDSELPV_CELLS, UI_ATTR_LIST_SELMODE), 2);
          },
          ui(MQVD_QVDSELPV_OK, "press")},
         {[&] { EXPECT_TRUE(mapped(kPvWin)); }, ui(MQVD_QVDSELPV_CELLS, "select", {"2:2", "1:2"})},
         {nullptr, ui(MQVD_QVDSELPV_OK, "press")}});
  ASSERT_EQ(run(), 1);
  // Cells in the list's order, names with the extension.
  EXPECT_EQ(chosen(), (std::vector<std::string>{"C:\\DWG/A2.DWG", "C:\\DWG/A4.DWG"}));
  EXPECT_EQ(criteria_.options & IDM_SEARCH_NAME, 0);
  // The criteria went in zeroed and come back as a pattern that matches every name, with the name
  // bit off.
  EXPECT_STREQ(criteria_.name, "*");
}

TEST_F(DrawingPreviewTest, GridRowsFromTheColumnsAndTheFirstVisibleRow) {
  // words[11] goes in as the wanted first visible grid row and comes back corrected. With three
  // rows 100 becomes 3; with two of them visible the last useful start is 3 - 2 + 1 = 2, so 3
  // becomes 2; and 0 is raised to 1.
  struct Case {
    int columns, view, word11, first, selmode_bits;
  };
  // Five drawings: three grid rows of two; a list that reports no columns
  // has one column, five rows.
  for (const Case& c : {Case{2, 0, 100, 3, 0}, Case{2, 2, 3, 2, 0}, Case{0, 0, 100, 5, 2}, Case{0, 0, 0, 1, 2}}) {
    SCOPED_TRACE(c.columns * 1000 + c.word11);
    options_.words[11] = c.word11;
    options_.words[1] = c.selmode_bits;
    grid(c.columns, c.view);
    drive({{[&] { EXPECT_EQ(value(kPvWin, MQVD_QVDSELPV_CELLS, UI_ATTR_LIST_SELMODE), c.selmode_bits ? 0 : 2); },
            ui(MQVD_QVDSELPV_CELLS, "select", {"1:1"})},
           {nullptr, ui(MQVD_QVDSELPV_OK, "press")}});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(options_.words[11], c.first);
  }
}

TEST_F(DrawingPreviewTest, ADoublePickTakesOnlyTheFirstSelectedCell) {
  // The double pick arrives for cell 2:1 while 1:1 is the first selected cell, so it chooses
  // nothing and the dialog is still there for Cancel.
  drive({{nullptr, ui(MQVD_QVDSELPV_CELLS, "select", {"1:1", "2:1"})},
         {[&] { uikit::fire_item_event(object(kPvWin, MQVD_QVDSELPV_CELLS), UI_EV_ACTIVATE, 2, 1, 4); },
          ui(MQVD_QVDSELPV_CANCEL, "press")}});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(selection_.used, 0u);
  drive({{nullptr, ui(MQVD_QVDSELPV_CELLS, "activate", {"3:1"})}});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(chosen(), std::vector<std::string>{"C:\\DWG/B1.DWG"});
}

TEST_F(DrawingPreviewTest, PatternAndLocationChanges) {
  // A failed location leaves the old listing in place, so the count stays 4 after the message. The
  // pattern outlives a change of location: A* finds nothing in OLD, which holds just C1.
  drive({{nullptr, ui(MQVD_QVDSELPV_PATTERN, "text", {"A*"})},
         {[&] { EXPECT_EQ(text(kPvWin, MQVD_QVDSELPV_COUNT, UI_ATTR_LABEL), "4"); },
          ui(MQVD_QVDSELPV_LOCATION, "text", {"NOHOST:C:\\DWG"})},
         {[&] { EXPECT_EQ(messages().size(), 1u); }, answer()},
         {[&] { EXPECT_EQ(text(kPvWin, MQVD_QVDSELPV_COUNT, UI_ATTR_LABEL), "4"); },
          ui(MQVD_QVDSELPV_LOCATION, "text", {"QVLOCAL:C:\\DWG\\OLD"})},
         {[&] { EXPECT_EQ(text(kPvWin, MQVD_QVDSELPV_COUNT, UI_ATTR_LABEL), "0"); },
          ui(MQVD_QVDSELPV_PATTERN, "text", {"C1"})}});
  ASSERT_EQ(run(), 1);  // exactly one drawing begins with the typed text
  EXPECT_EQ(chosen(), std::vector<std::string>{"C:\\DWG\\OLD/C1.DWG"});
  EXPECT_STREQ(location_.path, "C:\\DWG\\OLD");
  EXPECT_STREQ(criteria_.name, "C1");
  EXPECT_EQ(criteria_.options & IDM_SEARCH_NAME, 1);
}

TEST_F(DrawingPreviewTest, CancelAfterALocationChangeKeepsTheCallersLocation) {
  drive({{nullptr, ui(MQVD_QVDSELPV_LOCATION, "text", {"QVLOCAL:C:\\DWG\\OLD"})},
         {nullptr, ui(MQVD_QVDSELPV_CANCEL, "press")}});
  EXPECT_EQ(run(), 0);
  EXPECT_STREQ(location_.path, "C:\\DWG");
}

}  // namespace
