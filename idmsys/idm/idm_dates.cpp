// Conversions between the data manager's date form and the calendar.
#include "idmsys/idm/idm_dates.h"

#include <ctime>

namespace {

constexpr int kIdmMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Length of a month known to lie in 1 to 12.
int month_length(int year, int month) { return month == 2 && leap_year(year) ? 29 : kIdmMonthDays[month - 1]; }

void local_time_now(std::tm* out) {
  std::time_t now = std::time(nullptr);
  localtime_r(&now, out);
}

}  // namespace

extern "C" {

int IDM_idm1_idmdate_returndays(int year, int month, int* days) {
  if (month < 1 || month > 12) return 0;
  *days = month_length(year, month);
  return 1;
}

int IDM_idm1_idmdate_toidmdate(const IdmCalendar* calendar, IdmDate* date) {
  if (calendar->month < 1 || calendar->month > 12) return 0;
  if (calendar->day > month_length(calendar->year, calendar->month)) return 0;
  int before = 0;
  for (int m = 1; m < calendar->month; ++m) before += month_length(calendar->year, m);
  date->date = calendar->year * 1000 + before + calendar->day;
  date->time = calendar->hour * 100 + calendar->minute;
  return 1;
}

int IDM_idm1_idmdate_tocalendar(int date, int time, IdmCalendar* calendar) {
  int year = date / 1000;
  int day = date % 1000;
  int month = 1;
  // The walk ends at December, so a day beyond the year's length is left
  // over there instead of running past the twelve months.
  while (month < 12 && day > month_length(year, month)) {
    day -= month_length(year, month);
    ++month;
  }
  calendar->year = year;
  calendar->month = month;
  calendar->day = day;
  calendar->hour = time / 100;
  calendar->minute = time % 100;
  if (year == 0 || day <= 0 || day > month_length(year, month)) return 0;
  return 1;
}

void IDM_idm1_idmdate_localidmdate(IdmDate* date) {
  std::tm now;
  local_time_now(&now);
  date->date = (now.tm_year + 1900) * 1000 + now.tm_yday + 1;
  date->time = now.tm_hour * 100 + now.tm_min;
}

void IDM_idm1_idmdate_localcalender(IdmCalendar* calendar) {
  std::tm now;
  local_time_now(&now);
  calendar->year = now.tm_year + 1900;
  calendar->month = now.tm_mon + 1;
  calendar->day = now.tm_mday;
  calendar->hour = now.tm_hour;
  calendar->minute = now.tm_min;
}

}  // extern "C"
