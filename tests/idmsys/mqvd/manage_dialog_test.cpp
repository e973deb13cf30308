// The model management hub against a drawing server: the list gathered
// with the model selection (the same model twice, a cancelled selection),
// Remove and Clear with the buttons kept in step, and two commands in a row
// feeding one report viewer, with a cancelled command showing nothing, the
// copy's choices remembered and the viewer opened again after its frame
// was closed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/mqvd/copy_move_dialog.h"
#include "idmsys/mqvd/delete_dialog.h"
#include "idmsys/mqvd/manage_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DrawingFilesFixture;

class MqvdManageTest : public DrawingFilesFixture {
 protected:
  void SetUp() override {
    DrawingFilesFixture::SetUp();
    idm::reset_pnfields();
    mqvd::reset_manage();
    for (const char* name : {"A1", "A2", "A3"}) store("K", "GRP1", "USR001", name, drawing_);
    location_ = place("K", "GRP1", "USR001");
    options_.words[4] = options_.words[5] = options_.words[6] = 1;
    testsupport::write_file(report_, "");
  }
  void TearDown() override {
    mqvd::reset_manage();
    DrawingFilesFixture::TearDown();
  }
  int run() { return MQVD_mqvd_manage(0, &options_, &location_, &criteria_, report_.c_str()); }
  static uikit::OperatorInput hub(int object, const std::string& action = "press",
                                  std::vector<std::string> values = {}) {
    return ui(MQVD_MANAGE_WINDOW, object, action, std::move(values));
  }
  // Select, and in the model selection the row of the model activated.
  static std::vector<Step> pick(int row, std::function<void()> check = nullptr) {
    return {{std::move(check), hub(MQVD_MANAGE_SELECT)},
            {nullptr, ui(MQVD_MDLSEL_WINDOW, MQVD_MDLSEL_MODELS, "activate", {std::to_string(row)})}};
  }
  // The hub's rows, blanks cut at the end.
  static std::vector<std::string> hub_rows() {
    std::vector<std::string> out = rows(MQVD_MANAGE_WINDOW, MQVD_MANAGE_LIST);
    for (std::string& r : out) r.erase(r.find_last_not_of(' ') + 1);
    return out;
  }
  static int enabled(int object) { return value(MQVD_MANAGE_WINDOW, object, UI_ATTR_ENABLED); }
  // The enabled states of the six command buttons, Remove and Clear.
  static std::vector<int> buttons() {
    std::vector<int> out;
    for (int b : {MQVD_MANAGE_COPY, MQVD_MANAGE_MOVE, MQVD_MANAGE_DELETE, MQVD_MANAGE_RENAME, MQVD_MANAGE_FLAGS,
                  MQVD_MANAGE_PASSWORD, MQVD_MANAGE_REMOVE, MQVD_MANAGE_CLEAR})
      out.push_back(enabled(b));
    return out;
  }
  static bool row_selected(int row) {
    UiListInfo info{};
    if (UI_uiapi_ListGetInfo(object(MQVD_MANAGE_WINDOW, MQVD_MANAGE_LIST), row, 1, &info) != 0) return false;
    const bool selected = info.words[2] == 1;
    mqvd_listinfo_free(&info);
    return selected;
  }
  // The report's lines from a byte position on.
  std::vector<std::string> report_lines(size_t from) const {
    std::istringstream in(read_file(report_).substr(from));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  MqvdModelSelOptions options_{};
  IdmModelS location_{};
  IdmSearchCriteria criteria_{};
};

TEST_F(MqvdManageTest, ListEditsKeepTheButtonsInStep) {
  const std::string k1 = "K    GRP1 USR001 A1", k2 = "K    GRP1 USR001 A2", k3 = "K    GRP1 USR001 A3";
  std::vector<Step> steps;
  auto add = [&steps](std::vector<Step> more) { steps.insert(steps.end(), more.begin(), more.end()); };
  add(pick(1, [] {
    EXPECT_EQ(buttons(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(text(MQVD_MANAGE_WINDOW, MQVD_MANAGE_COUNT, UI_ATTR_LABEL), "0");
  }));
  add(pick(1));  // the same model again: a second row
  add(pick(3));
  // A cancelled selection leaves the list as it was.
  add({{nullptr, hub(MQVD_MANAGE_SELECT)}, {nullptr, ui(MQVD_MDLSEL_WINDOW, MQVD_MDLSEL_CANCEL, "press")}});
  add({{[&] {
          EXPECT_EQ(hub_rows(), (std::vector<std::string>{k1, k1, k3}));
          EXPECT_EQ(text(MQVD_MANAGE_WINDOW, MQVD_MANAGE_COUNT, UI_ATTR_LABEL), "3");
          EXPECT_EQ(buttons(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
        },
        hub(MQVD_MANAGE_LIST, "select", {"2", "3"})},
       {nullptr, hub(MQVD_MANAGE_REMOVE)},
       // The last two rows of three removed: the one left is selected.
       {[&] {
          EXPECT_EQ(hub_rows(), std::vector<std::string>{k1});
          EXPECT_TRUE(row_selected(1));
          EXPECT_EQ(text(MQVD_MANAGE_WINDOW, MQVD_MANAGE_COUNT, UI_ATTR_LABEL), "1");
          EXPECT_EQ(enabled(MQVD_MANAGE_REMOVE), 1);
        },
        hub(MQVD_MANAGE_LIST, "select", {})},
       {[] { EXPECT_EQ(enabled(MQVD_MANAGE_REMOVE), 0); }, hub(MQVD_MANAGE_SELECT)},
       {nullptr, ui(MQVD_MDLSEL_WINDOW, MQVD_MDLSEL_MODELS, "activate", {"2"})},
       {[&] { EXPECT_EQ(hub_rows(), (std::vector<std::string>{k1, k2})); }, hub(MQVD_MANAGE_CLEAR)},
       {[] {
          EXPECT_EQ(hub_rows(), std::vector<std::string>{});
          EXPECT_EQ(buttons(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
          EXPECT_EQ(text(MQVD_MANAGE_WINDOW, MQVD_MANAGE_COUNT, UI_ATTR_LABEL), "0");
        },
        hub(MQVD_MANAGE_CLOSE)}});
  drive(std::move(steps));
  criteria_.options = 0;
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(all_steps_taken());
  // The hub's rows go when it closes; the selection's choices come back.
  EXPECT_EQ(hub_rows(), std::vector<std::string>{});
  EXPECT_EQ(options_.words[4], 1);
}

TEST_F(MqvdManageTest, TwoCommandsInARowFeedOneViewer) {
  size_t first = 0, second = 0;
  std::vector<std::string> first_lines;
  std::vector<Step> steps = pick(1);
  const std::vector<Step> more = pick(2);
  steps.insert(steps.end(), more.begin(), more.end());
  auto copy_window = [](int object, const std::string& action = "press", std::vector<std::string> values = {}) {
    return ui(MQVD_COPYMOVE_WINDOW, object, action, std::move(values));
  };
  auto delete_window = [](int object) { return ui(MQVD_DELETE_WINDOW, object, "press"); };
  const std::vector<Step> rest = {
      // Copy both to USR002, one at a time.
      {nullptr, hub(MQVD_MANAGE_COPY)},
      {nullptr, copy_window(MQVD_COPYMOVE_USER, "text", {"USR002"})},
      {nullptr, copy_window(MQVD_COPYMOVE_ONE)},
      {nullptr, copy_window(MQVD_COPYMOVE_ONE)},
      // The viewer shows the copy's lines; delete A1, skip A2.
      {[&] {
         EXPECT_TRUE(mapped(MQVD_VIEWER_WINDOW));
         EXPECT_TRUE(mapped(MQVD_MANAGE_WINDOW));
         first_lines = report_lines(0);
         EXPECT_EQ(rows(MQVD_VIEWER_WINDOW, MQVD_VIEWER_LINES), first_lines);
         second = read_file(report_).size();
       },
       hub(MQVD_MANAGE_DELETE)},
      {nullptr, delete_window(MQVD_DELETE_ONE)},
      {nullptr, delete_window(MQVD_DELETE_SKIP)},
      // Both listings in one viewer, the second inserted from the top.
      {[&] {
         std::vector<std::string> want = report_lines(second);
         ASSERT_FALSE(want.empty());
         want.insert(want.end(), first_lines.begin(), first_lines.end());
         EXPECT_EQ(rows(MQVD_VIEWER_WINDOW, MQVD_VIEWER_LINES), want);
         first = rows(MQVD_VIEWER_WINDOW, MQVD_VIEWER_LINES).size();
       },
       hub(MQVD_MANAGE_COPY)},
      // The copy opens with the destination of the first; cancelled, it
      // shows nothing.
      {[] { EXPECT_EQ(text(MQVD_COPYMOVE_WINDOW, MQVD_COPYMOVE_USER), "USR002"); },
       copy_window(MQVD_COPYMOVE_CANCEL)},
      {[&] { EXPECT_EQ(rows(MQVD_VIEWER_WINDOW, MQVD_VIEWER_LINES).size(), first); },
       ui(MQVD_VIEWER_WINDOW, 0, "close")},
      // Closed by its frame, the viewer opens again with the next listing.
      {[] { EXPECT_FALSE(mapped(MQVD_VIEWER_WINDOW)); }, hub(MQVD_MANAGE_DELETE)},
      {nullptr, delete_window(MQVD_DELETE_SKIP)},
      {nullptr, delete_window(MQVD_DELETE_SKIP)},
      {[] { EXPECT_TRUE(mapped(MQVD_VIEWER_WINDOW)); }, ui(MQVD_VIEWER_WINDOW, MQVD_VIEWER_CLOSE, "press")},
      {[] { EXPECT_FALSE(mapped(MQVD_VIEWER_WINDOW)); }, hub(MQVD_MANAGE_CLOSE)},
  };
  steps.insert(steps.end(), rest.begin(), rest.end());
  drive(std::move(steps));
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(all_steps_taken());
  EXPECT_EQ(journal_lines("map 18").size(), 2u);
  EXPECT_EQ(journal_lines("parent 18"), (std::vector<std::string>{"parent 18 17", "parent 18 17"}));
  EXPECT_EQ(fetch("K", "GRP1", "USR001", "A1"), "missing");
  EXPECT_NE(fetch("K", "GRP1", "USR002", "A1"), "missing");
  EXPECT_NE(fetch("K", "GRP1", "USR002", "A2"), "missing");
}

}  // namespace
