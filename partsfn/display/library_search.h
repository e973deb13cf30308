// The library search window 70: the part id and description key-ins of a
// library's layout, a search button and the list of the entries that
// match.  Mode 1 searches the current library's registry, mode 2 filters
// the library part tree's work file.  Functions with a result word return
// 1 on success, else 0 with the code in the word.
#ifndef TARVEX_PARTSFN_DISPLAY_LIBRARY_SEARCH_H
#define TARVEX_PARTSFN_DISPLAY_LIBRARY_SEARCH_H

#include <cstdint>

#include "partsfn/display/key_labels.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/display/list_windows.h"
#include "partsfn/display/pop_lists.h"
#include "partsfn/model/descriptions.h"

extern "C" {

enum LibrarySearchObject : int32_t {
  WOD_PARTS_SRCHIMP_TA_KEYTL = 1,
  WOD_PARTS_SRCHIMP_TA_DESCTL1 = 2,
  WOD_PARTS_SRCHIMP_MSG = 3,  // the message label
  WOD_PARTS_SRCHIMP_KEY_DESC1 = 4,
  WOD_PARTS_SRCHIMP_TA_LISTTL = 10,
  WOD_PARTS_SRCHIMP_LST_RESULT = 11,
  WOD_PARTS_SRCHIMP_PBT_EXEC = 12,
  WOD_PARTS_SRCHIMP_PBT_CANCEL = 13,
};

int32_t parts_srchimp_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                              const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                              void* extra, WinRequest* request);
int32_t parts_srchimp_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                            const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                            void* extra, WinRequest* request);

// 1 when an item record matches the key texts (slot 0 the id key, slot
// i the key of description line i, n of them), each key over its own
// length at the start of its field; an empty key matches anything.
int32_t parts_srchimp_match(const ListItem* record, const char (*keys)[kKeySlotBytes], int32_t n,
                            const PartDesc* desc);

// The actions of a mode: the search (the key texts against the entries,
// the matches listed in the result list object; the first node of the
// list of matches, null on failure, with the number of lines listed) and
// the pick of a result line.
typedef PopNode* (*SrchImpSearch)(int32_t* result, int32_t window, int32_t list, int32_t n, const PartDesc* desc,
                                  const char (*keys)[kKeySlotBytes], int32_t* lines);
typedef int32_t (*SrchImpPick)(int32_t* result, int32_t window, int32_t list, PopNode* matches,
                               WinRequest* request);
struct SrchImpActions {
  SrchImpPick pick;
  SrchImpSearch search;
};
void parts_pop_srchimptable(SrchImpActions* table);

// Mode 2: the records of the pop-up list work file that match, written to
// a work file of their own while they are listed (the file is always
// deleted again and the list file stays current).  12 none, 3 a read,
// 4 a write failed.
PopNode* parts_srchimp_filter(int32_t* result, int32_t window, int32_t list, int32_t n, const PartDesc* desc,
                              const char (*keys)[kKeySlotBytes], int32_t* lines);
int32_t parts_srchimp_pick(int32_t* result, int32_t window, int32_t list, PopNode* matches, WinRequest* request);
// Mode 1: the current library's registered entries, page by page.
PopNode* parts_srchimp_search(int32_t* result, int32_t window, int32_t list, int32_t n, const PartDesc* desc,
                              const char (*keys)[kKeySlotBytes], int32_t* lines);
int32_t parts_srchimp_pickres(int32_t* result, int32_t window, int32_t list, PopNode* matches, WinRequest* request);
// The current library's entries into a list, pages of 25, from the work
// file while the pop-up window record word is 1, else from the registry.
int32_t parts_pop_listlibparts(int32_t* result, int32_t window, int32_t list, WinRequest* request);

// Closes and deletes a work file.
void parts_workfile_drop(int32_t file, const char* name);

}  // extern "C"

#endif
