// Dates of the data manager.  An IdmDate holds the date as year * 1000 +
// day of the year (1 January is day 1: 1997128 is 8 May 1997) and the time
// as hour * 100 + minute (1729); an IdmCalendar holds the same moment as
// year, month, day of the month, hour and minute.  Model records, search
// criteria and archive entries carry IdmDates.
#ifndef TARVEX_IDMSYS_IDM_IDM_DATES_H
#define TARVEX_IDMSYS_IDM_IDM_DATES_H

#include <cstdint>

extern "C" {

struct IdmDate {
  int32_t date;  // year * 1000 + day of the year
  int32_t time;  // hour * 100 + minute
};
static_assert(sizeof(IdmDate) == 8, "a date is two 32-bit words");

struct IdmCalendar {
  int32_t year;    // four digits
  int32_t month;   // 1 to 12
  int32_t day;     // day of the month
  int32_t hour;    // 0 to 23
  int32_t minute;  // 0 to 59
};
static_assert(sizeof(IdmCalendar) == 20, "a calendar date is five 32-bit words");

// The number of days of a month (1 to 12) of a year into *days; 1, or 0 for
// a month outside 1 to 12 (*days untouched).
int IDM_idm1_idmdate_returndays(int year, int month, int* days);

// Calendar to IdmDate; 1, or 0 (out untouched) when the month lies outside
// 1 to 12 or the day is beyond the month's length.
int IDM_idm1_idmdate_toidmdate(const IdmCalendar* calendar, IdmDate* date);

// IdmDate (date and time words) to calendar.  The calendar is filled in
// every case; the result is 0 when the year is 0, the day of the year is 0
// or below, or the day lies beyond the year's length, else 1.
int IDM_idm1_idmdate_tocalendar(int date, int time, IdmCalendar* calendar);

// Today's local date and time.
void IDM_idm1_idmdate_localidmdate(IdmDate* date);
void IDM_idm1_idmdate_localcalender(IdmCalendar* calendar);

}  // extern "C"

#endif
