// List parameters from search criteria.
#include "idmsys/idm/list_params.h"

#include <cstring>
#include <string>

#include "idmsys/idm/idm_dates.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/pn_layout.h"

namespace {

constexpr int kParamsNameWidth = 20;

// The fields that both layouts share, filled in place.
struct ParamFields {
  // The pointers lead straight into the caller's parameter record, which lets params_fill serve
  // both layouts without knowing either record type.
  int32_t* flags;
  int32_t* kind_mask;
  int32_t* flag_mask;
  int32_t* from;  // five words: year, month, day, hour, minute
  int32_t* to;
  char* name;
  char* text;
  char* filter;
};

// params_fill copies whole IdmCalendar values over the five date words, which works only while the
// sizes and the order of the words agree.
static_assert(sizeof(IdmCalendar) == 5 * sizeof(int32_t), "a calendar date is the five words of the record");

// Cuts a text that is too long and terminates it in every case; room counts the terminator and
// must be at least 1. No more than room - 1 bytes of the source are read.
void params_copy_field(char* out, size_t room, const char* text) {
  size_t n = strnlen(text, room - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The calendar date of the day after.
void params_next_day(IdmCalendar* c) {
  int days = 0;
  if (!IDM_idm1_idmdate_returndays(c->year, c->month, &days)) return;
  if (++c->day <= days) return;
  c->day = 1;
  if (++c->month <= 12) return;
  c->month = 1;
  ++c->year;
}

// Each option bit copies its criterion and sets the matching flag. The record must be zeroed
// beforehand, as the text, filter and date fields are written only when their option is set.
void params_fill(const IdmSearchCriteria* c, int layout, int kind, const ParamFields& f) {
  int32_t options = c->options;
  int32_t flags = 0;
  // The name pattern (at most 20 characters of the field's 21 bytes).
  char pattern[sizeof c->name];
  params_copy_field(pattern, sizeof pattern, c->name);
  if (kind == IDM_LIST_OF_MODELS) {
    if (options & IDM_SEARCH_NAME) {
      IdmPnFields table;
      idm_system_get_pnfields(&table);
      char server[kParamsNameWidth + 1];
      IDM_idm1_idmstr_wildtostr(pattern, &table, server);
      params_copy_field(f.name, kParamsNameWidth + 1, server);
      flags |= IDM_LIST_NAME;
    } else {
      // Without a name option the field is filled with 20 commas and IDM_LIST_NAME stays off.
      std::memset(f.name, ',', kParamsNameWidth);
      f.name[kParamsNameWidth] = '\0';
    }
  } else {
    if (layout == 4 && !(options & IDM_SEARCH_NAME)) {
      // Without a name option only the ending of the pattern counts, from its last dot: "A.B.DWG"
      // becomes "*.DWG", and a pattern without a dot becomes "*".
      const char* dot = std::strrchr(pattern, '.');
      std::string any = std::string("*") + (dot ? dot : "");
      params_copy_field(f.name, kParamsNameWidth + 1, any.c_str());
    } else {
      params_copy_field(f.name, kParamsNameWidth + 1, pattern);
    }
    flags |= IDM_LIST_NAME;
  }
  if ((options & IDM_SEARCH_TEXT) && c->text[0] != '\0') {
    params_copy_field(f.text, sizeof c->text, c->text);
    flags |= IDM_LIST_TEXT;
  }
  *f.kind_mask = 31;
  if (options & IDM_SEARCH_KIND) {
    *f.kind_mask = c->kind_mask;
    flags |= IDM_LIST_KINDS;
  }
  if (options & IDM_SEARCH_USER) {
    // The filter is a blank-padded field of 8 bytes without a terminator, so a string copy would
    // not do here.
    std::memset(f.filter, ' ', 8);
    std::memcpy(f.filter, c->user_id, strnlen(c->user_id, 8));
    flags |= IDM_LIST_FILTER;
  }
  if (options & IDM_SEARCH_FROM) {
    IdmCalendar from;
    IDM_idm1_idmdate_tocalendar(c->from.date, c->from.time, &from);
    std::memcpy(f.from, &from, sizeof from);
    flags |= IDM_LIST_FROM;
  }
  if (options & IDM_SEARCH_TO) {
    IdmCalendar to;
    IDM_idm1_idmdate_tocalendar(c->to.date, c->to.time, &to);
    // The upper limit is moved on by one day with its time kept: 1997128 and 1729 become 9 May
    // 1997, 17:29.
    params_next_day(&to);
    std::memcpy(f.to, &to, sizeof to);
    flags |= IDM_LIST_TO;
  }
  *f.flag_mask = 0;
  if (options & IDM_SEARCH_FLAGS) {
    *f.flag_mask = c->flag_mask;
    flags |= IDM_LIST_FLAGS;
  }
  // This assigns instead of adding a bit, so the flags collected above are dropped, although the
  // fields they stood for remain filled. It must therefore stay after all the other options.
  if (layout == 4 && (options & IDM_SEARCH_SERVER)) flags = IDM_LIST_SERVER;
  *f.flags = flags;
}

}  // namespace

extern "C" {

// The sort code carries two numbers in one: 12 gives order 2 (descending) and key 1. Clearing both
// records first also zeroes their unused tails.
void idm_list_sort_records(const IdmSearchCriteria* criteria, IdmSortRecord* sort, IdmRangeRecord* range) {
  std::memset(sort, 0, sizeof *sort);
  std::memset(range, 0, sizeof *range);
  auto code = static_cast<int16_t>(criteria->sort);
  sort->order = static_cast<int16_t>(code % 10);
  sort->key = static_cast<int16_t>(code / 10);
  range->first = static_cast<int16_t>(criteria->first);
  range->last = static_cast<int16_t>(criteria->last);
}

// Clearing the record first keeps its reserved word and all fields without an option at 0.
void idm_list_params3(const IdmSearchCriteria* criteria, int kind, IdmListParams3* p) {
  std::memset(p, 0, sizeof *p);
  params_fill(criteria, 3, kind, ParamFields{&p->flags, &p->kinds, &p->flag_mask, p->from, p->to, p->name, p->text, p->filter});
}

void idm_list_params4(const IdmSearchCriteria* criteria, int kind, IdmListParams4* p) {
  std::memset(p, 0, sizeof *p);
  params_fill(criteria, 4, kind, ParamFields{&p->flags, &p->kinds, &p->flag_mask, p->from, p->to, p->name, p->text, p->filter});
}

}  // extern "C"
