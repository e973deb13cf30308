/*
 * Runs tables of inputs through the search dialog's date and toggle rules and compares what comes
 * back. The date rule takes the three fields as typed text, the field being edited and a spin
 * direction, and writes the result into an IdmDate that is then turned back into year, month and
 * day. The toggle rule goes from switches to an options word and a bit word, and the show function
 * goes the other way.
 */
#include <gtest/gtest.h>

#include "idmsys/idm/idm_dates.h"
#include "idmsys/mqvd/search_rules.h"

namespace {

struct SearchDateCase {
  const char* what;
  const char* year;
  const char* month;
  const char* day;
  int part;
  int spin;
  int want_year, want_month, want_day;
};

TEST(SearchDateRules, TypedAndSpunFieldsGiveTheDate) {
  // A changed year or month keeps the day only as far as the new month allows: 31 becomes 28 in
  // February 2021 and 29 in February 2020. Month and day spins wrap within their own field, so
  // month 12 spun up gives month 1 of the same year. A year spun down from 1965 gives 9999, and
  // one spun up from 9999 gives 1964.
  const SearchDateCase cases[] = {
      {"year 5 typed", "5", "3", "10", kMqvdDateYear, kMqvdSpinNone, 2005, 3, 10},
      {"year 64 typed", "64", "3", "10", kMqvdDateYear, kMqvdSpinNone, 2064, 3, 10},
      {"year 70 typed", "70", "3", "10", kMqvdDateYear, kMqvdSpinNone, 1970, 3, 10},
      {"year 1900 typed", "1900", "3", "10", kMqvdDateYear, kMqvdSpinNone, 1964, 3, 10},
      {"year 12345 typed", "12345", "3", "10", kMqvdDateYear, kMqvdSpinNone, 9999, 3, 10},
      {"year unreadable", "abc", "3", "10", kMqvdDateYear, kMqvdSpinNone, 1964, 3, 10},
      {"spin down from 1965", "1965", "3", "10", kMqvdDateYear, kMqvdSpinDown, 9999, 3, 10},
      {"spin up from 9999", "9999", "3", "10", kMqvdDateYear, kMqvdSpinUp, 1964, 3, 10},
      {"spin up from 1999", "1999", "3", "10", kMqvdDateYear, kMqvdSpinUp, 2000, 3, 10},
      {"spin down on month 1", "2020", "1", "10", kMqvdDateMonth, kMqvdSpinDown, 2020, 12, 10},
      {"spin up on month 12", "2020", "12", "10", kMqvdDateMonth, kMqvdSpinUp, 2020, 1, 10},
      {"month 13 typed", "2020", "13", "10", kMqvdDateMonth, kMqvdSpinNone, 2020, 12, 10},
      {"spin up on 31 January", "2021", "1", "31", kMqvdDateDay, kMqvdSpinUp, 2021, 1, 1},
      {"spin down on day 1", "2021", "4", "1", kMqvdDateDay, kMqvdSpinDown, 2021, 4, 30},
      {"day 0 typed", "2021", "4", "0", kMqvdDateDay, kMqvdSpinNone, 2021, 4, 1},
      {"January 31 to February", "2021", "2", "31", kMqvdDateMonth, kMqvdSpinNone, 2021, 2, 28},
      {"January 31 to February, leap year", "2020", "2", "31", kMqvdDateMonth, kMqvdSpinNone, 2020, 2, 29},
      {"spin up from January 31", "2021", "1", "31", kMqvdDateMonth, kMqvdSpinUp, 2021, 2, 28},
      {"year change from a leap day", "2021", "2", "29", kMqvdDateYear, kMqvdSpinNone, 2021, 2, 28},
      {"other date recomputed with no spin", "2021", "2", "30", kMqvdDateDay, kMqvdSpinNone, 2021, 2, 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same start value is used for every case: the date part must be replaced entirely by the
    // fields, while the time part 1745 must come through unchanged.
    IdmDate date{2019100, 1745};
    mqvd_search_date_compute(&date, c.part, c.spin, c.year, c.month, c.day);
    IdmCalendar cal{};
    ASSERT_EQ(IDM_idm1_idmdate_tocalendar(date.date, date.time, &cal), 1);
    EXPECT_EQ(cal.year, c.want_year);
    EXPECT_EQ(cal.month, c.want_month);
    EXPECT_EQ(cal.day, c.want_day);
    EXPECT_EQ(date.time, 1745) << "hour and minute are kept";
  }
}

struct SearchToggleCase {
  const char* what;
  int source;
  int group_on;
  int member_on[3];
  int options_in, word_in;
  int options_out, word_out;
};

TEST(SearchToggleRules, KindsGroupFollowsItsToggles) {
  const MqvdToggleGroup kinds{{7, 8, 16}, 4};
  // The three numbers of the group are the bits each member stands for, and the 4 is the group's
  // own bit in the options. All members on gives 7 + 8 + 16 = 31; the first and third give 7 + 16
  // = 23. The 1 in some options is a foreign bit the rule has to leave alone: 1 becomes 5 and goes
  // back to 1.
  const SearchToggleCase cases[] = {
      {"group on with no kind selects all", 0, 1, {0, 0, 0}, 1, 0, 5, 31},
      {"group off clears the word", 0, 0, {0, 0, 0}, 5, 31, 1, 0},
      {"members give the word", 2, 1, {1, 0, 1}, 5, 31, 5, 23},
      {"one member alone", 3, 1, {0, 0, 1}, 4, 0, 4, 16},
      {"last member switched off clears the group", 2, 1, {0, 0, 0}, 5, 8, 1, 0},
      {"a member on with the group toggle off keeps the bit off", 1, 0, {1, 0, 0}, 4, 0, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int options = c.options_in;
    int word = c.word_in;
    mqvd_search_toggle_rule(&kinds, c.source, c.group_on, c.member_on, &options, &word);
    EXPECT_EQ(options, c.options_out);
    EXPECT_EQ(word, c.word_out);
  }
}

TEST(SearchToggleRules, FlagsGroupSelectsAllFlagsAndShowsThem) {
  const MqvdToggleGroup flags{{2, 4, 1}, 64};
  int options = 0;
  int word = 0;
  const int none[3] = {0, 0, 0};
  mqvd_search_toggle_rule(&flags, 0, 1, none, &options, &word);
  EXPECT_EQ(options, 64);
  EXPECT_EQ(word, 7);

  int group_on = 0;
  int enabled[3] = {};
  int on[3] = {};
  // The word 4 is the second member's bit, so only on[1] is set, while all three are enabled
  // because options hold the group's 64.
  mqvd_search_toggle_show(&flags, 64, 4, &group_on, enabled, on);
  EXPECT_EQ(group_on, 1);
  EXPECT_EQ(enabled[0] + enabled[1] + enabled[2], 3);
  EXPECT_EQ(on[0], 0);
  EXPECT_EQ(on[1], 1);
  EXPECT_EQ(on[2], 0);
  // The same word with the group's bit missing: the members are disabled even though the word
  // still has a bit set.
  mqvd_search_toggle_show(&flags, 0, 4, &group_on, enabled, on);
  EXPECT_EQ(group_on, 0);
  EXPECT_EQ(enabled[0] + enabled[1] + enabled[2], 0);
}

}  // namespace
