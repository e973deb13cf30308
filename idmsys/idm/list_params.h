// The list parameter record that the list-file services take, built from
// the dialogs' search criteria, with the sort and range records that go
// before it; and the wrappers that make, read and delete list files.
#ifndef TARVEX_IDMSYS_IDM_LIST_PARAMS_H
#define TARVEX_IDMSYS_IDM_LIST_PARAMS_H

#include <cstddef>
#include <cstdint>

#include "idmsys/idm/search_criteria.h"
#include "platform/qvtcpt41/qvtcpt41.h"

extern "C" {

// Bits of the flag word.
enum IdmListFlag : int32_t {
  IDM_LIST_NAME = 1,
  IDM_LIST_TEXT = 2,
  IDM_LIST_KINDS = 4,
  IDM_LIST_FILTER = 8,
  IDM_LIST_FROM = 16,
  IDM_LIST_TO = 32,
  IDM_LIST_FLAGS = 64,
  IDM_LIST_SERVER = 512,  // layout 4: the server's list alone
};

// Layout 3 (list 3) and layout 4 (list 4) of IdmListParams, the records
// that the transport reads (platform/qvtcpt41/qvtcpt41.h): flags, kind mask
// (31 when not given), a reserved 0, flag mask (0 when not given), from and
// to date (year, month, day, hour, minute; the to date the day after the
// one given), name and text pattern, filter text (blank padded, no
// terminator).
typedef QvListParams3 IdmListParams3;
typedef QvListParams4 IdmListParams4;

// The sort record (i16 order, i16 key) and the range record (i16 first,
// i16 last), 40 bytes each, zeroed.
struct IdmSortRecord {
  int16_t order;  // sort code % 10: 1 ascending, 2 descending
  int16_t key;    // sort code / 10
  char zero[36];
};
struct IdmRangeRecord {
  int16_t first, last;
  char zero[36];
};
static_assert(sizeof(IdmSortRecord) == kQvSortRecordSize && sizeof(IdmRangeRecord) == kQvSortRecordSize,
              "sort and range records");

// Kinds of list: a volume's models (the name pattern in the server's form
// with the current part-number fields), or a directory's drawing files.
enum IdmListKind : int { IDM_LIST_OF_MODELS = 0, IDM_LIST_OF_FILES = 1 };

void idm_list_sort_records(const IdmSearchCriteria* criteria, IdmSortRecord* sort, IdmRangeRecord* range);
void idm_list_params3(const IdmSearchCriteria* criteria, int kind, IdmListParams3* params);
void idm_list_params4(const IdmSearchCriteria* criteria, int kind, IdmListParams4* params);

// List files (0 or the drawing-service map's code).  A make sets the sort
// first; with debug bit 2 makes and deletes are counted and traced.
int idm_list_make4(const char* host, const char* dir, const char* group, const char* user,
                   const IdmSearchCriteria* criteria, int* count, int* handle);
int idm_list_make3(const char* host, const char* dir, const char* group, const char* user,
                   const IdmSearchCriteria* criteria, int* count, int* handle);
int idm_list_delete4(int handle);
int idm_list_delete3(int handle);
int idm_clist_make4(const char* host, const char* path, const IdmSearchCriteria* criteria, int* count,
                    int* handle);
int idm_clist_make3(const char* host, const char* path, const IdmSearchCriteria* criteria, int* count,
                    int* handle);
// Entries from number first (0-based): 0 with *error set when the service
// fails; 1 with *error 164 at the end of the list; else 1 with *error 0.
int idm_clist_get4(int handle, int first, int n, int* got, void* entries, int* error);
int idm_clist_get3(int handle, int first, int n, int* got, void* entries, int* error);
int idm_clist_delete4(int handle);
int idm_clist_delete3(int handle);

}  // extern "C"

#endif
