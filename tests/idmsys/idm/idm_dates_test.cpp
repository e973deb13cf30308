/*
 * Converts calendar fields to a packed date and back, where the date is year * 1000 + day of the
 * year and the time is hour * 100 + minute. Tables of cases go both ways, feed packed dates that
 * name no real day, and ask for month lengths; the last test compares two readings of the current
 * local time. The conversions and the month lengths answer 1 or 0, and the cases also pin what the
 * output holds after a 0.
 */
#include "idmsys/idm/idm_dates.h"

#include <gtest/gtest.h>

namespace {

TEST(IdmDatesTest, CalendarToIdmDateAndBack) {
  struct Case {
    IdmCalendar calendar;
    int result;
    // 8 May 1997 is day 31 + 28 + 31 + 30 + 8 = 128, so it packs to 1997128, and 17:29 packs to 17
    // * 100 + 29 = 1729.
    IdmDate date;
  } cases[] = {
      {{1997, 5, 8, 17, 29}, 1, {1997128, 1729}},
      {{2000, 2, 29, 0, 0}, 1, {2000060, 0}},
      {{2000, 12, 31, 23, 59}, 1, {2000366, 2359}},
      {{1999, 12, 31, 12, 0}, 1, {1999365, 1200}},
      {{1900, 2, 29, 0, 0}, 0, {}},  // 1900 is not a leap year
      {{1997, 4, 31, 0, 0}, 0, {}},
      {{1997, 0, 1, 0, 0}, 0, {}},   // months outside 1 to 12
      {{1997, 13, 1, 0, 0}, 0, {}},
      {{1997, -5, 1, 0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.calendar.year << "-" << c.calendar.month << "-" << c.calendar.day);
    IdmDate date{-1, -1};
    EXPECT_EQ(IDM_idm1_idmdate_toidmdate(&c.calendar, &date), c.result);
    if (!c.result) {
      EXPECT_EQ(date.date, -1);  // untouched
      continue;
    }
    EXPECT_EQ(date.date, c.date.date);
    EXPECT_EQ(date.time, c.date.time);
    IdmCalendar back{};
    EXPECT_EQ(IDM_idm1_idmdate_tocalendar(date.date, date.time, &back), 1);
    EXPECT_EQ(back.year, c.calendar.year);
    EXPECT_EQ(back.month, c.calendar.month);
    EXPECT_EQ(back.day, c.calendar.day);
    EXPECT_EQ(back.hour, c.calendar.hour);
    EXPECT_EQ(back.minute, c.calendar.minute);
  }
}

TEST(IdmDatesTest, DatesThatAreNoDays) {
  struct Case {
    // A result of 0 still fills the output with the place where the walk ended: 1997366 has 366 -
    // 334 = 32 days left once the eleven months before December are taken off.
    int date, result, month, day;
  } cases[] = {
      {1997000, 0, 1, 0},    // day 0
      {0, 0, 1, 0},          // year 0
      {1997365, 1, 12, 31},
      {1997366, 0, 12, 32},  // beyond the year: the walk stops at December
      {2000366, 1, 12, 31},
      {1997999, 0, 12, 665},
  };
  for (const Case& c : cases) {
    IdmCalendar calendar{};
    // The time 905 is split into 9:05 even when the date is refused.
    EXPECT_EQ(IDM_idm1_idmdate_tocalendar(c.date, 905, &calendar), c.result) << c.date;
    EXPECT_EQ(calendar.month, c.month) << c.date;
    EXPECT_EQ(calendar.day, c.day) << c.date;
    EXPECT_EQ(calendar.hour, 9);
    EXPECT_EQ(calendar.minute, 5);
  }
}

TEST(IdmDatesTest, MonthLengths) {
  struct Case {
    int year, month, result, days;
  } cases[] = {{2000, 2, 1, 29}, {2004, 2, 1, 29}, {1900, 2, 1, 28}, {1997, 2, 1, 28}, {1997, 4, 1, 30},
               {1997, 12, 1, 31}, {1997, 0, 0, -1}, {1997, 13, 0, -1}};
  for (const Case& c : cases) {
    // Months 0 and 13 must leave this -1 in place.
    int days = -1;
    EXPECT_EQ(IDM_idm1_idmdate_returndays(c.year, c.month, &days), c.result) << c.year << "-" << c.month;
    EXPECT_EQ(days, c.days) << c.year << "-" << c.month;
  }
}

TEST(IdmDatesTest, TodayInBothForms) {
  // The two readings agree unless a minute ends between them; then try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    IdmCalendar calendar{};
    IdmDate date{}, converted{};
    IDM_idm1_idmdate_localcalender(&calendar);
    IDM_idm1_idmdate_localidmdate(&date);
    ASSERT_EQ(IDM_idm1_idmdate_toidmdate(&calendar, &converted), 1);
    if (converted.date == date.date && converted.time == date.time) {
      EXPECT_GE(calendar.year, 2024);
      return;
    }
  }
  FAIL() << "today's date differs between its two forms";
}

}  // namespace
