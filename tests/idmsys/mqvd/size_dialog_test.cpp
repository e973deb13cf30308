// The size command over the report fixture: the detail chosen per level,
// totals per user, group and volume, and the lines of what cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/mqvd/size_dialog.h"
#include "report_fixture.h"

namespace {

class SizeCommandTest : public testsupport::ReportFixture {
 protected:
  void TearDown() override {
    EXPECT_EQ(uikit::take_failure(), "");
    ReportFixture::TearDown();
  }
  static void event(int object, const char* action) { uikit::queue_event(MQVD_SIZE_WINDOW, object, action); }
};

TEST_F(SizeCommandTest, ReportsModelsAndTotalsByTheChosenDetail) {
  // Volumes a total per user (as given), groups every model (switched to),
  // users a total.
  MqvdSizeOptions options{1, 1, 1};
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A1");
  add(sel, "K", "GRP1", "USR001", "NONE");  // cannot be read
  add(sel, "K", "GRP1", "USR001", "");
  add(sel, "K", "GRP1", "USR002", "");      // no models
  add(sel, "K", "GRP2", "", "");
  add(sel, "K", "", "", "");
  event(MQVD_SIZE_GROUP_TOTALS, "toggle");
  event(MQVD_SIZE_GROUP_MODELS, "toggle");
  event(MQVD_SIZE_OK, "press");
  ASSERT_EQ(MQVD_mqvd_size(&options, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(options.volumes, 1);
  EXPECT_EQ(options.groups, 2);
  EXPECT_EQ(options.users, 1);
  EXPECT_EQ(read_file(report_), golden("size_report.golden"));
}

TEST_F(SizeCommandTest, CancelWritesNothingAndKeepsTheOptions) {
  MqvdSizeOptions options{2, 2, 2};
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  event(MQVD_SIZE_USER_MODELS, "toggle");
  event(MQVD_SIZE_USER_TOTALS, "toggle");
  event(MQVD_SIZE_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_size(&options, &sel.mem, report_.c_str()), 0);
  EXPECT_EQ(options.users, 2);
  EXPECT_EQ(read_file(report_), "");
}

}  // namespace
