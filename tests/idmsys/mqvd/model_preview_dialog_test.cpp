/*
 * Runs the dialog that shows models as cells of a grid, and checks which records it puts in the
 * selection and what it writes back to the options. Operator events are queued, or given by an
 * operator source, before run() enters the dialog, which takes them while it is open. Cells are
 * addressed by row and column, so the column count set on the grid decides which model a cell
 * means and has to be in place before run().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/model_preview_dialog.h"
#include "tests/idmsys/mqvd/report_fixture.h"

namespace {

class ModelPreviewDialogTest : public testsupport::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    idm::reset_pnfields();
    IDM_idm_idmmem_init(&selection_, IDM_REC_S);
    location_.vol = static_cast<uint8_t>(vol("K"));
    std::snprintf(location_.group, sizeof location_.group, "GRP1");
    std::snprintf(location_.user, sizeof location_.user, "USR001");
    options_.words[4] = options_.words[5] = options_.words[6] = 1;
    grid(4, 0);
  }
  void TearDown() override {
    // A failure the toolkit recorded during the test becomes a test failure here, even when the
    // test itself did not look for one.
    EXPECT_EQ(uikit::take_failure(), "");
    IDM_idm_idmmem_free(&selection_);
    ReportFixture::TearDown();
  }
  static void event(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_MDLSELPV_WINDOW, object, action, std::move(values));
  }
  static UiObject* object(int n) {
    return UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_MDLSELPV_WINDOW), n);
  }
  // Columns of the grid and grid rows in view.
  static void grid(int columns, int rows) {
    UI_uiapi_VaSetValues(object(MQVD_MDLSELPV_CELLS), UI_ATTR_LIST_COLUMNS, columns, UI_ATTR_LIST_VIEW, rows, 0);
  }
  static int value(int n, int attr) {
    int v = 0;
    UI_uiapi_VaGetValues(object(n), attr, &v, 0);
    return v;
  }
  int run() { return MQVD_mqvd_mdlselpv(&options_, &location_, &criteria_, nullptr, &selection_); }
  std::vector<std::string> selected_names() const {
    std::vector<std::string> out;
    const auto* r = static_cast<const IdmModelS*>(selection_.storage);
    for (uint32_t i = 0; i < selection_.used; ++i) {
      std::string name = r[i].name;  // padded to the part-number fields
      out.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
      EXPECT_EQ(std::string(r[i].group) + "," + r[i].user, "GRP1,USR001");
    }
    return out;
  }

  MqvdModelSelOptions options_{};
  IdmModelS location_{};
  IdmSearchCriteria criteria_{};
  IdmMem selection_{};
};

TEST_F(ModelPreviewDialogTest, OkTakesTheSelectedCellsInOrder) {
  options_.words[4] = options_.words[5] = options_.words[6] = 0;
  // With four columns, cell r:c holds model (r - 1) * 4 + c, so 1:2 is A2 and 2:2 is 4 + 2, A6.
  event(MQVD_MDLSELPV_CELLS, "select", {"1:2", "2:2"});
  event(MQVD_MDLSELPV_OK, "press");
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected_names(), (std::vector<std::string>{"A2", "A6"}));
  EXPECT_EQ(value(MQVD_MDLSELPV_GROUP, UI_ATTR_ENABLED), 0);
  EXPECT_EQ(value(MQVD_MDLSELPV_LOCATION, UI_ATTR_ENABLED), 0);
  EXPECT_EQ(value(MQVD_MDLSELPV_CELLS, UI_ATTR_LIST_SELMODE), 2);
}

TEST_F(ModelPreviewDialogTest, ExactPatternClosesWithItsModelOnly) {
  event(MQVD_MDLSELPV_CELLS, "select", {"1:1", "2:1"});
  // No OK is queued: the pattern alone has to end the dialog, and the selected cells A1 and A5
  // must not come along.
  event(MQVD_MDLSELPV_PATTERN, "text", {"A7"});
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(selected_names(), std::vector<std::string>{"A7"});
}

TEST_F(ModelPreviewDialogTest, DoubleClickActsOnlyOnTheFirstSelectedCell) {
  // Cells 1:1 and 2:1 selected; a double click on 2:1 does nothing, one on
  // 1:1 alone then takes A1.
  int step = 0;
  uikit::set_operator_source([&](uikit::OperatorInput* in, bool due_only) {
    // A due_only call gets nothing and leaves step as it is, so only full requests advance the
    // script.
    if (due_only) return false;
    UiObject* cells = object(MQVD_MDLSELPV_CELLS);
    in->window = MQVD_MDLSELPV_WINDOW;
    switch (step++) {
      case 0:
        in->object = MQVD_MDLSELPV_CELLS, in->action = "select", in->values = {"1:1", "2:1"};
        return true;
      case 1:
        // Fired straight at the grid while the selection of step 0 stands; the window still mapped
        // and selection_ still empty show that nothing was taken.
        uikit::fire_item_event(cells, UI_EV_ACTIVATE, 2, 1, 4);
        EXPECT_TRUE(uikit::is_mapped(UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_MDLSELPV_WINDOW)));
        EXPECT_EQ(selection_.used, 0u);
        in->object = MQVD_MDLSELPV_CELLS, in->action = "activate", in->values = {"1:1"};
        return true;
      default:
        return false;
    }
  });
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(selected_names(), std::vector<std::string>{"A1"});
}

TEST_F(ModelPreviewDialogTest, FirstVisibleGridRowIsClampedToTheGrid) {
  struct Case {
    int columns, view, word14, first;
  };
  // Eight models: two grid rows of four, three of three.
  for (const Case& c : {Case{4, 1, 100, 2}, Case{3, 1, 0, 1}, Case{3, 2, 3, 2}, Case{3, 1, 3, 3}}) {
    SCOPED_TRACE(c.columns * 1000 + c.word14);
    options_.words[14] = c.word14;
    grid(c.columns, c.view);
    event(MQVD_MDLSELPV_CELLS, "select", {"1:1"});
    event(MQVD_MDLSELPV_OK, "press");
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(options_.words[14], c.first);
  }
}

}  // namespace
