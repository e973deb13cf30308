/*
 * Runs the search dialog on queued operator events and checks what comes back in the caller's
 * criteria. The events must be queued before the dialog is called, because the call returns only
 * when OK or Cancel has been handled. OK gives 1 and stores the edited values; Cancel gives 0 and
 * leaves the criteria untouched. The name and text fields also feed a history that outlives one
 * dialog run, so later runs within a test see the entries of earlier ones.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <cstdlib>

#include "idmsys/idm/idm_dates.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/search_history.h"
#include "tests/idmsys/mqvd/dialog_fixture.h"

namespace {

class SearchDialogTest : public testsupport::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    // The history and the part-number table are shared by the whole process. Without these resets
    // the item lists and the match-all pattern would depend on which tests ran before.
    mqvd_history_reset();
    idm::reset_pnfields();
    criteria_.options = IDM_SEARCH_FROM | IDM_SEARCH_TO;
    // Day 100 of a leap year: January to March take 31 + 29 + 31 = 91 days, which leaves 9 April.
    criteria_.from = IdmDate{2020100, 1200};  // 9 April 2020
    criteria_.to = IdmDate{2021031, 1800};    // 31 January 2021
  }
  void TearDown() override {
    EXPECT_EQ(uikit::take_failure(), "");
    mqvd_history_reset();
    DialogFixture::TearDown();
  }
  static void event(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_SEARCH_WINDOW, object, action, std::move(values));
  }
  // Turns the stored year and day of the year into year, month and day, so that tests can check
  // the parts the operator edits.
  static IdmCalendar calendar(const IdmDate& d) {
    IdmCalendar cal{};
    IDM_idm1_idmdate_tocalendar(d.date, d.time, &cal);
    return cal;
  }
  IdmSearchCriteria criteria_{};
};

TEST_F(SearchDialogTest, CancelLeavesTheCriteriaAsTheyWere) {
  event(MQVD_SEARCH_KINDS_TOGGLE, "toggle");
  event(MQVD_SEARCH_FROM_YEAR, "text", {"5"});
  event(MQVD_SEARCH_CANCEL, "press");
  // The copy is taken before the dialog runs, and the whole record is compared, so an edit that
  // leaked into any field would show.
  IdmSearchCriteria before = criteria_;
  EXPECT_EQ(MQVD_mqvd1_search_dialog(0, &criteria_), 0);
  EXPECT_EQ(std::memcmp(&before, &criteria_, sizeof before), 0);
}

TEST_F(SearchDialogTest, EditsReachTheCallerOnOk) {
  // The mask is 0 when the kinds are switched on. Searching for no kind would be pointless, so the
  // five kind bits are set: 1 + 2 + 4 + 8 + 16 = 31.
  event(MQVD_SEARCH_KINDS_TOGGLE, "toggle");   // no kind on: all kinds
  event(MQVD_SEARCH_FROM_YEAR, "text", {"5"});  // typed year 5
  // The day has to follow the month: 31 does not exist in February, so it drops to 28, as 2021 is
  // no leap year.
  event(MQVD_SEARCH_TO_MONTH, "text", {"2"});   // 31 January to February
  // One step up takes April to May. The day 9 and the time 1200 are not edited and must come back
  // unchanged.
  event(MQVD_SEARCH_FROM_MONTH, "spin", {"up"});
  event(MQVD_SEARCH_OK, "press");
  ASSERT_EQ(MQVD_mqvd1_search_dialog(0, &criteria_), 1);
  EXPECT_EQ(criteria_.options & IDM_SEARCH_KIND, IDM_SEARCH_KIND);
  EXPECT_EQ(criteria_.kind_mask, 31);
  IdmCalendar from = calendar(criteria_.from);
  EXPECT_EQ(from.year, 2005);
  EXPECT_EQ(from.month, 5);
  EXPECT_EQ(from.day, 9);
  EXPECT_EQ(criteria_.from.time, 1200);
  IdmCalendar to = calendar(criteria_.to);
  EXPECT_EQ(to.year, 2021);
  EXPECT_EQ(to.month, 2);
  EXPECT_EQ(to.day, 28);
}

TEST_F(SearchDialogTest, LastKindSwitchedOffSwitchesTheKindsOff) {
  criteria_.options |= IDM_SEARCH_KIND;
  // Only the W3 bit is set, so the toggle below empties the mask, and the kind option has to go
  // with it.
  criteria_.kind_mask = 8;
  event(MQVD_SEARCH_KIND_W3, "toggle");
  event(MQVD_SEARCH_OK, "press");
  ASSERT_EQ(MQVD_mqvd1_search_dialog(0, &criteria_), 1);
  EXPECT_EQ(criteria_.options & IDM_SEARCH_KIND, 0);
  EXPECT_EQ(criteria_.kind_mask, 0);
}

struct SearchNameCase {
  const char* what;
  int mode;
  const char* typed;
  const char* stored;
  bool bit;
};

TEST_F(SearchDialogTest, NameFieldOnOk) {
  // The part-number table at load has two fields.
  const SearchNameCase cases[] = {
      {"models, empty: match-all", 0, "", "*,*", false},
      {"models, one field completed", 0, "AB", "AB,*", true},
      {"files, only stars", 1, "***", "***", false},
      {"files, empty", 1, "", "*", false},
      {"files, a pattern", 1, "PART*", "PART*", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh criteria for each case, with the name option on, so that a cleared bit is the work of
    // the dialog.
    IdmSearchCriteria crit{};
    crit.options = IDM_SEARCH_NAME;
    crit.from = crit.to = IdmDate{2020100, 0};
    if (c.typed[0] != '\0') event(MQVD_SEARCH_NAME, "text", {c.typed});
    else event(MQVD_SEARCH_NAME, "text");
    event(MQVD_SEARCH_OK, "press");
    ASSERT_EQ(MQVD_mqvd1_search_dialog(c.mode, &crit), 1);
    EXPECT_STREQ(crit.name, c.stored);
    // A pattern that matches everything is stored but its option is cleared, as there is nothing
    // to filter. With two part-number fields AB becomes AB,* and still filters, so its bit stays.
    EXPECT_EQ((crit.options & IDM_SEARCH_NAME) != 0, c.bit);
  }
}

// The fields show their history as item lists; a confirmed text enters it,
// a text only typed does not.
TEST_F(SearchDialogTest, ConfirmedTextsEnterTheFieldsHistory) {
  // Reads the field's list from row 1 until the toolkit reports no such row. The texts of each row
  // belong to the caller and are freed here.
  auto items = [](int object) {
    UiObject* field = UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_SEARCH_WINDOW), object);
    std::vector<std::string> out;
    UiListInfo info{};
    for (int row = 1; UI_uiapi_ListGetInfo(field, row, 1, &info) == 0; ++row) {
      out.push_back(info.texts[0] ? info.texts[0] : "");
      for (char* t : info.texts) std::free(t);
    }
    return out;
  };
  criteria_.options |= IDM_SEARCH_NAME | IDM_SEARCH_TEXT;
  event(MQVD_SEARCH_NAME, "confirm", {"AB"});
  event(MQVD_SEARCH_TEXT, "confirm", {"BOLT*"});
  event(MQVD_SEARCH_TEXT, "text", {"NUT"});
  event(MQVD_SEARCH_OK, "press");
  ASSERT_EQ(MQVD_mqvd1_search_dialog(0, &criteria_), 1);
  // The newest entry comes first: AB was confirmed after the opening had seeded the match-all
  // pattern.
  EXPECT_EQ(items(MQVD_SEARCH_NAME), (std::vector<std::string>{"AB", "*,*"}));  // seeded when opened empty
  EXPECT_EQ(items(MQVD_SEARCH_TEXT), (std::vector<std::string>{"BOLT*"}));
  EXPECT_STREQ(criteria_.text, "NUT");

  // Drawing files: a file name, given or confirmed, enters without its
  // extension ("*" came with the seeding above).
  std::snprintf(criteria_.name, sizeof criteria_.name, "PART0.DWG");
  event(MQVD_SEARCH_NAME, "confirm", {"PART1.DWG"});
  event(MQVD_SEARCH_OK, "press");
  ASSERT_EQ(MQVD_mqvd1_search_dialog(1, &criteria_), 1);
  EXPECT_EQ(items(MQVD_SEARCH_NAME), (std::vector<std::string>{"PART1", "PART0", "*"}));
  EXPECT_STREQ(criteria_.name, "PART1");
  // Even with the name option off, the name given by the caller loses its extension.
  criteria_.options &= ~IDM_SEARCH_NAME;
  std::snprintf(criteria_.name, sizeof criteria_.name, "PART2.DWG");
  event(MQVD_SEARCH_OK, "press");
  ASSERT_EQ(MQVD_mqvd1_search_dialog(1, &criteria_), 1);
  EXPECT_STREQ(criteria_.name, "PART2");
}

}  // namespace
