/*
 * Works out dialog state from plain values, without touching a window or keeping anything between
 * calls. The date rule settles the year, then the month, then the day, because the length of the
 * month depends on the first two. The toggle rule turns toggle states into an option bit and a
 * word, and its counterpart turns those back into the states to show.
 */
#include "idmsys/mqvd/search_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

int mqvd_rules_read(const char* text) {
  if (text == nullptr) return 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text) return 0;
  // The bound keeps the step and century added later well inside the range of int.
  return static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
}

// A value outside [low, high]: wrapped on a spin of its own field, then
// brought into range.
int mqvd_rules_fit(int value, int low, int high, bool fired, int spin) {
  if (value >= low && value <= high) return value;
  // Month 12 spun up arrives as 13 and becomes 1; a typed 13 without a spin goes to the clamp and
  // becomes 12.
  if (fired && spin == kMqvdSpinDown) value = high;
  if (fired && spin == kMqvdSpinUp) value = low;
  return std::clamp(value, low, high);
}

}  // namespace

extern "C" {

void mqvd_search_date_compute(IdmDate* date, int part, int spin, const char* year_text, const char* month_text,
                              const char* day_text) {
  IdmCalendar kept{};
  // The three texts carry no time of day, so hour and minute are taken from the old date before it
  // is overwritten.
  IDM_idm1_idmdate_tocalendar(date->date, date->time, &kept);
  int year = mqvd_rules_read(year_text);
  int month = mqvd_rules_read(month_text);
  int day = mqvd_rules_read(day_text);
  int step = spin == kMqvdSpinDown ? -1 : spin == kMqvdSpinUp ? 1 : 0;
  if (part == kMqvdDateYear) year += step;
  if (part == kMqvdDateMonth) month += step;
  if (part == kMqvdDateDay) day += step;

  // The step is already in, so 64 spun up is 65 here and gives 1965.
  if (year >= 1 && year <= 64) {
    year += 2000;
  } else if (year >= 65 && year <= 99) {
    year += 1900;
  } else if (year < 1965 || year > 9999) {
    // 1964 itself counts as out of range here, so that a spin down from
    // 1965 wraps to 9999.
    if (part == kMqvdDateYear && spin == kMqvdSpinDown) year = 9999;
    if (part == kMqvdDateYear && spin == kMqvdSpinUp) year = 1964;
    year = std::clamp(year, 1964, 9999);
  }
  month = mqvd_rules_fit(month, 1, 12, part == kMqvdDateMonth, spin);
  int days = 31;
  IDM_idm1_idmdate_returndays(year, month, &days);
  // After a change of year or month the day is clamped, not wrapped: 31 March spun to April gives
  // 30. A day spun up from 31 March wraps to 1 and the month stays.
  if (part == kMqvdDateYear || part == kMqvdDateMonth) {
    day = std::clamp(mqvd_rules_read(day_text), 1, days);
  } else {
    day = mqvd_rules_fit(day, 1, days, part == kMqvdDateDay, spin);
  }
  IdmCalendar cal{year, month, day, kept.hour, kept.minute};
  IDM_idm1_idmdate_toidmdate(&cal, date);
}

void mqvd_search_toggle_rule(const MqvdToggleGroup* group, int source, int group_on, const int member_on[3],
                             int* options, int* word) {
  if (group_on) {
    *options |= group->bit;
  } else {
    *options &= ~group->bit;
  }
  int any = 0;
  for (int i = 0; i < 3; ++i) {
    if (member_on[i]) any |= group->values[i];
  }
  // Members that are on decide the word even with the group off, so their choice survives; kinds 7
  // and 16 give 23. With none on, switching the group on takes all three, 31, while switching the
  // last member off also clears the option bit.
  if (any != 0) {
    *word = any;
  } else if (!group_on) {
    *word = 0;
  } else if (source == 0) {
    *word = group->values[0] | group->values[1] | group->values[2];
  } else if (source >= 1 && source <= 3) {
    *word &= ~group->values[source - 1];
    *options &= ~group->bit;
  }
}

void mqvd_search_toggle_show(const MqvdToggleGroup* group, int options, int word, int* group_on,
                             int member_enabled[3], int member_on[3]) {
  *group_on = (options & group->bit) != 0;
  for (int i = 0; i < 3; ++i) {
    member_enabled[i] = *group_on;
    // Independent of the enabled state, so a disabled member still shows its choice.
    member_on[i] = (word & group->values[i]) != 0;
  }
}

}  // extern "C"
