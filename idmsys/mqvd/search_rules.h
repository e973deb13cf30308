// The rules of the criteria dialog that need no window: a date recomputed
// from its three typed fields with a spin, and the state of a toggle group
// (the drawing kinds or the model flags) after one of its toggles changed.
#ifndef TARVEX_IDMSYS_MQVD_SEARCH_RULES_H
#define TARVEX_IDMSYS_MQVD_SEARCH_RULES_H

#include "idmsys/idm/idm_dates.h"

extern "C" {

// Which date field fired and the spin of its event.
enum MqvdDatePart { kMqvdDateYear = 0, kMqvdDateMonth = 1, kMqvdDateDay = 2 };
enum MqvdSpin { kMqvdSpinNone = 0, kMqvdSpinDown = 13, kMqvdSpinUp = 14 };

// Recomputes *date from the texts of its year, month and day fields: the
// fired part moves by the spin, two-digit years become 2001-2064 or
// 1965-1999, a year out of 1964-9999, a month out of 1-12 and a day beyond
// the month wrap on a spin of their own field and are brought into range
// otherwise; the date's hour and minute are kept.  Unreadable text reads 0.
void mqvd_search_date_compute(IdmDate* date, int part, int spin, const char* year, const char* month,
                              const char* day);

// A toggle group: the group toggle and three member toggles with their
// values (kinds 7, 8, 16 or flags 2, 4, 1) and the option bit of the group.
struct MqvdToggleGroup {
  int values[3];
  int bit;
};
// The group's word and option bit after toggle `source` (0 the group
// toggle, 1 to 3 a member) changed to the states given.
void mqvd_search_toggle_rule(const MqvdToggleGroup* group, int source, int group_on, const int member_on[3],
                             int* options, int* word);
// Shown states: the group toggle on when the bit is set; member i enabled
// when the bit is set and on when the word holds any bit of its value.
void mqvd_search_toggle_show(const MqvdToggleGroup* group, int options, int word, int* group_on,
                             int member_enabled[3], int member_on[3]);

}  // extern "C"

#endif
