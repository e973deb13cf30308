// The list command over the report fixture: the options dialog and the
// LIST report of models, users, groups and a volume at the chosen depths.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/mqvd/list_dialog.h"
#include "report_fixture.h"

namespace {

class ListCommandTest : public testsupport::ReportFixture {
 protected:
  void TearDown() override {
    EXPECT_EQ(uikit::take_failure(), "");
    ReportFixture::TearDown();
  }
  static void event(int object, const char* action) { uikit::queue_event(MQVD_LIST_WINDOW, object, action); }
};

TEST_F(ListCommandTest, ReportsEachLevelAtItsDepth) {
  // Down to models with texts and overlays; the volume switched to users.
  MqvdListOptions options{4, 4, 1, 1, 0};
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A6");    // two overlays
  add(sel, "K", "GRP1", "USR001", "NONE");  // cannot be read
  add(sel, "K", "GRP1", "USR001", "");
  add(sel, "K", "GRP1", "USR002", "");      // no models
  add(sel, "K", "GRP2", "", "");            // C4's overlays cannot be listed
  add(sel, "K", "", "", "");
  event(MQVD_LIST_VOLUME_MODELS, "toggle");
  event(MQVD_LIST_VOLUME_USERS, "toggle");
  event(MQVD_LIST_OK, "press");
  ASSERT_EQ(MQVD_mqvd_list(&options, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(options.volume_depth, 3);

  // Groups only under the volume, users only under a group, sorted by key 2
  // downwards; no texts, no overlays.
  options = MqvdListOptions{2, 3, 0, 0, 22};
  Selection second;
  add(second, "K", "GRP1", "", "");
  add(second, "K", "", "", "");
  add(second, "K", "GRP2", "USR003", "");
  event(MQVD_LIST_OK, "press");
  ASSERT_EQ(MQVD_mqvd_list(&options, &second.mem, report_.c_str()), 1);
  EXPECT_EQ(options.sort, 22);
  EXPECT_EQ(read_file(report_), golden("list_report.golden"));
}

TEST_F(ListCommandTest, CancelWritesNothingAndKeepsTheOptions) {
  MqvdListOptions options{4, 4, 0, 0, 0};
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  event(MQVD_LIST_TEXTS, "toggle");
  event(MQVD_LIST_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_list(&options, &sel.mem, report_.c_str()), 0);
  EXPECT_EQ(options.texts, 0);
  EXPECT_EQ(read_file(report_), "");
}

}  // namespace
