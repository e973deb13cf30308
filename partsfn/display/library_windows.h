// The library list window 65, from which the operator chooses a library of
// the parts system file, and the sort window 75 it opens, whose choice
// orders the list.  The callbacks have the shape of ListWinCallback.
#ifndef TARVEX_PARTSFN_DISPLAY_LIBRARY_WINDOWS_H
#define TARVEX_PARTSFN_DISPLAY_LIBRARY_WINDOWS_H

#include <cstdint>

#include "partsfn/display/list_windows.h"

extern "C" {

// Objects of window 65.
enum LibWindowObject : int32_t {
  WOD_PARTS_LIB_LST_CHOOSE = 1,
  WOD_PARTS_LIB_TA_MSG = 2,
  WOD_PARTS_LIB_TA_LISTTL = 3,
  WOD_PARTS_LIB_TA_CNTTL = 4,
  WOD_PARTS_LIB_TA_CNT = 5,
  WOD_PARTS_LIB_PBT_BLOCK = 6,
  WOD_PARTS_LIB_PBT_CANCEL = 8,
  WOD_PARTS_LIB_PBT_SORT = 9,
};
// Objects of window 75.
enum SortWindowObject : int32_t {
  WOD_PARTS_SORT_PA_SORTFRM = 1,
  WOD_PARTS_SORT_RBT_ZTOA = 2,
  WOD_PARTS_SORT_RBT_ATOZ = 3,
  WOD_PARTS_SORT_RBT_REGIST = 4,
  WOD_PARTS_SORT_PBT_OK = 5,
  WOD_PARTS_SORT_PBT_CANCEL = 6,
};

// Lays window 65 out and fills it with the (sorted) library list, its
// count and its prompt.
int32_t parts_lib_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                          const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                          void* extra, WinRequest* request);
// Runs window 65: a chosen line ends it with the library (its number in
// the system file in the request's line, its name in the choice data); the
// block button walks the list a window height at a time; the sort button
// opens window 75 and shows the list in the order confirmed there.
int32_t parts_lib_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                        const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                        void* extra, WinRequest* request);
// Places window 75 and sets the button of the kept order.
int32_t parts_sort_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                           const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                           void* extra, WinRequest* request);
// Runs window 75: the order buttons choose, OK keeps the order (confirmed)
// in the window's record, cancel keeps the order it opened with.
int32_t parts_sort_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                         const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                         void* extra, WinRequest* request);

}  // extern "C"

#endif
