// The description window 66 and the search window 68: one key-in per
// description line of a library's layout under the line's title (the part
// id first in the search window), laid out in one, two or three columns.
// The description window shows or edits one part's description; the
// search window finds parts of the current model one after the other and
// logs them.  Functions with a result word return 1 on success, else 0
// with the code in the word.
#ifndef TARVEX_PARTSFN_DISPLAY_DESC_WINDOWS_H
#define TARVEX_PARTSFN_DISPLAY_DESC_WINDOWS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/list_windows.h"
#include "partsfn/model/descriptions.h"

extern "C" {

enum DescWindowObject : int32_t {
  WOD_PARTS_DESC_TA_MSG = 1,
  WOD_PARTS_DESC_TA_DESCTL1 = 2,
  WOD_PARTS_DESC_CLOSE = 3,  // the close button of the display-only window
  WOD_PARTS_DESC_KEY_DESC1 = 4,
  WOD_PARTS_DESC_PBT_OK = 10,
  WOD_PARTS_DESC_PBT_CANCEL = 11,
};

enum SearchWindowObject : int32_t {
  WOD_PARTS_SRCH_TA_KEYTL = 1,
  WOD_PARTS_SRCH_TA_DESCTL1 = 2,
  WOD_PARTS_SRCH_MSG = 3,     // the message label
  WOD_PARTS_SRCH_ACCEPT = 4,  // the accept button of modes 3, 4 and 5
  WOD_PARTS_SRCH_KEY_DESC1 = 5,
  WOD_PARTS_SRCH_TA_LISTTL = 10,
  WOD_PARTS_SRCH_TA_RESULTTL = 11,
  WOD_PARTS_SRCH_LST_LOGGING = 12,
  WOD_PARTS_SRCH_TA_RESULT = 13,
  WOD_PARTS_SRCH_PBT_NEXT = 14,
  WOD_PARTS_SRCH_PBT_PREV = 15,
  WOD_PARTS_SRCH_PBT_CANCEL = 16,
  WOD_PARTS_SRCH_PBT_ACTIVE = 17,
};

// The key-ins of window 66, 68 or 70 for its flags word: when the window
// is new (shown bit clear) the first key-in gets its width and the other
// lines are copies of the first line (key-in 100 + j, label 200 + j),
// arranged in rows and the window placed (unless its position is kept);
// otherwise only the key-ins' flags are set.  Every key-in takes national
// characters; in the display-only window 66 they are protected.
int32_t parts_pop_keylayout(int32_t* result, int32_t window, int32_t flags);

// Window 66.
int32_t parts_desc_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                           void* extra, WinRequest* request);
int32_t parts_desc_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                         const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                         void* extra, WinRequest* request);
// Reads the n key-ins into the description's line fields (a line whose
// key-in cannot be read keeps its field) and stores it for the part: the
// code of C_parts_stdesc.
int32_t parts_desc_store(int32_t window, int32_t n, const ElemPtr* part, PartDesc* desc);

// Window 68.
int32_t parts_srch_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                           void* extra, WinRequest* request);
int32_t parts_srch_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                         const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                         void* extra, WinRequest* request);
// The next and the previous hit of the keys (the counter counts the hits;
// previous at the first hit shows that nothing is found and keeps it).
int32_t parts_srch_next(int32_t* result, int32_t window, int32_t flags, WinRequest* request);
int32_t parts_srch_prev(int32_t* result, int32_t window, int32_t flags, WinRequest* request);
// The counter-th part matching the keys in direction 4 (forward) or 5:
// into the request, the log and the result label.  Nothing found: the
// counter goes back by one (not below 1) and the window says so; 1.
int32_t parts_srch_show_hit(int32_t* result, int32_t window, int32_t direction, char (*keys)[kKeySlotBytes],
                            int32_t* counter, WinRequest* request);
// 1 when the key-ins differ from those of the last call (the new ones are
// kept), else 0.
int32_t parts_srch_keys_changed(int32_t window, int32_t flags, const PartDesc* desc);
// The hit counter of the search window (for tests and the tree windows).
int32_t parts_srch_counter(void);

}  // extern "C"

#endif
