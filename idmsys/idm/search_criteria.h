// The search-criteria record with which the model management dialogs ask
// the data manager for lists of models.  The dialogs own it and hand it to
// and from the CAD main program whole; the data manager reads the fields
// below and changes only the two patterns, through the accessors of
// model_record.h.  The date form and the reserved byte are the dialogs'
// alone.
#ifndef TARVEX_IDMSYS_IDM_SEARCH_CRITERIA_H
#define TARVEX_IDMSYS_IDM_SEARCH_CRITERIA_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "idmsys/idm/idm_dates.h"

extern "C" {

// Bits of the option word.
enum IdmSearchOption : int32_t {
  IDM_SEARCH_NAME = 1,        // the name pattern is in force
  IDM_SEARCH_TEXT = 2,        // the text pattern
  IDM_SEARCH_KIND = 4,        // the drawing-kind mask
  IDM_SEARCH_USER = 8,        // the user id
  IDM_SEARCH_FROM = 16,       // the from date
  IDM_SEARCH_TO = 32,         // the to date
  IDM_SEARCH_FLAGS = 64,      // the flag mask
  IDM_SEARCH_SERVER = 512,    // the server list uses this option alone
};

struct IdmSearchCriteria {
  int32_t options;        // IdmSearchOption bits; 0 no filtering
  int32_t sort;           // key * 10 + order (1 ascending, 2 descending)
  int32_t first;          // low 16 bits: first position of the range
  int32_t last;           // low 16 bits: last position of the range
  int32_t kind_mask;      // 7 the W2 kinds, 8 W3, 16 LD
  int32_t flag_mask;      // 1 overlay, 2 plot, 4 raster
  int32_t short_text;     // non-zero: listed records carry the model text
  int32_t date_form;      // how the selection dialogs' rows show dates
  char name[41];          // model name pattern, at most 40 characters
  char text[101];         // model text pattern, at most 100 characters
  char user_id[9];        // at most 8 characters
  char reserved2;
  IdmDate from;           // from date and time
  IdmDate to;             // to date and time
};
static_assert(sizeof(IdmSearchCriteria) == 200, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, sort) == 4, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, first) == 8, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, last) == 12, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, kind_mask) == 16, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, flag_mask) == 20, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, short_text) == 24, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, date_form) == 28, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, name) == 32, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, text) == 73, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, user_id) == 174, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, from) == 184, "search criteria layout");
static_assert(offsetof(IdmSearchCriteria, to) == 192, "search criteria layout");
// The numbers are little-endian, the host's own order.
static_assert(std::endian::native == std::endian::little, "records hold little-endian numbers");

}  // extern "C"

#endif
