// The search command over the report fixture: the criteria asked for, the
// SEARCH report of a selection of models, a user, a group and a volume.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/idm/idm_dates.h"
#include "idmsys/mqvd/search_command.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/search_history.h"
#include "report_fixture.h"

namespace {

class SearchCommandTest : public testsupport::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    mqvd_history_reset();
  }
  void TearDown() override {
    EXPECT_EQ(uikit::take_failure(), "");
    mqvd_history_reset();
    ReportFixture::TearDown();
  }
  static void press(int object) { uikit::queue_event(MQVD_SEARCH_WINDOW, object, "press"); }
};

TEST_F(SearchCommandTest, ReportsTheModelsOfASelectionThatMeetTheCriteria) {
  IdmSearchCriteria criteria{};
  criteria.options = IDM_SEARCH_KIND;
  criteria.kind_mask = 16;  // LD drawings
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A2");    // an LD drawing
  add(sel, "K", "GRP1", "USR001", "A1");    // not LD
  add(sel, "K", "GRP1", "USR001", "NONE");  // no such model
  add(sel, "K", "GRP1", "USR002", "");      // a user without models
  add(sel, "K", "GRP2", "", "");
  add(sel, "K", "", "", "");
  press(MQVD_SEARCH_OK);
  ASSERT_EQ(MQVD_mqvd_search(&sel.mem, &criteria, report_.c_str()), 1);
  EXPECT_EQ(read_file(report_), golden("search_report.golden"));
  // The dates that were unset read today.
  IdmDate today{};
  IDM_idm1_idmdate_localidmdate(&today);
  EXPECT_EQ(criteria.from.date, today.date);
  EXPECT_EQ(criteria.to.date, today.date);
}

TEST_F(SearchCommandTest, CancelWritesNothing) {
  testsupport::write_file(report_, "before\n");
  IdmSearchCriteria criteria{};
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_SEARCH_CANCEL);
  EXPECT_EQ(MQVD_mqvd_search(&sel.mem, &criteria, report_.c_str()), 0);
  EXPECT_EQ(read_file(report_), "before\n");
  EXPECT_NE(criteria.from.date, 0);  // set to now all the same
}

}  // namespace
