// The library list window 65 and its sort window 75.
#include "partsfn/display/library_windows.h"

#include <cstdio>
#include <cstring>

#include "partsfn/display/callback_frame.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/sorted_libraries.h"
#include "partsfn/display/window_admin.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/display/window_records.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Runs the library list window 65 and the sort window 75 it opens. For each window a content
// routine fills the objects and an event routine loops until a choice, a cancel or a failure. The
// two windows share no variables: window 75 leaves the chosen order and a confirmed bit in the
// flags word of its stored record, and window 65 reads that record afterwards and lists the
// libraries again if the bit is set.
constexpr int32_t kSortWindowCode = PARTS_WIN_SORT;
constexpr int32_t kSortWindow = 75;
constexpr int32_t kListScrollTo = 1;    // DLM_pop_SetListPosition: the line comes into view
constexpr int32_t kListMakeCurrent = 2; // the line becomes the current one
constexpr int32_t kHighlightOne = 3;

bool show_text(int32_t window, int32_t object, uint32_t number) {
  char text[kPartsTextBytes];
  // A number that names no text leaves the buffer empty, so the label is then blanked and the
  // result is still true.
  C_parts_gttxtdat(parts_text_id(8, number), text);
  return DLM_pop_SetLabel(window, object, text) == 0;
}

// The radio button of a sort order.
int32_t order_button(int32_t order) {
  // A value that is neither ascending nor descending, 0 included, falls to the registration order.
  return order == kSortAscending    ? WOD_PARTS_SORT_RBT_ATOZ
         : order == kSortDescending ? WOD_PARTS_SORT_RBT_ZTOA
                                    : WOD_PARTS_SORT_RBT_REGIST;
}

// Keeps the flags word in window 75's record: 0, or the code of the
// creation when neither the update nor the creation succeeds.
int32_t store_sort_word(int32_t word) {
  ListWinDef def{};
  // Read first so that an update keeps the record's other fields; only the window number and the
  // flags are replaced.
  parts_pop_getrec(kSortWindow, &def);
  def.window = kSortWindow;
  def.flags = word;
  if (parts_pop_putrec(&def) == POP_DONE) return POP_DONE;
  return parts_pop_addrec(&def);
}

int32_t with_order(int32_t word, int32_t order) {
  // The two order bits are cleared before the new ones go in: with 2 stored, adding 1 without
  // clearing would give 3. The other bits, kSortConfirmed among them, stay.
  return (word & ~(3 << kSortOrderShift)) | ((order & 3) << kSortOrderShift);
}

}  // namespace

extern "C" {

int32_t parts_lib_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                          int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  if (!parts_pop_layout(window, flags, &code)) {
    *result = code;
    return 0;
  }
  // In the extended pop-up mode the block button is hidden; it stays
  // enabled.
  if (parts_pop_extmode() != 0 && DLM_pop_SetShowFlag(window, WOD_PARTS_LIB_PBT_BLOCK, 0) != 0) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  // Also leaves the number of listed libraries in request->line, which the count label below
  // shows.
  if (!parts_pop_sortlist(result, window, WOD_PARTS_LIB_LST_CHOOSE, request)) return 0;
  char count[24];
  std::snprintf(count, sizeof count, "%ld", static_cast<long>(request->line));
  if (DLM_pop_SetLabel(window, WOD_PARTS_LIB_TA_CNT, count) != 0 || !show_text(window, WOD_PARTS_LIB_TA_MSG, 301)) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  *result = POP_DONE;
  return 1;
}

int32_t parts_lib_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                        int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  if (parts_pop_list_events(window, WOD_PARTS_LIB_LST_CHOOSE) != POP_DONE) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  const int32_t height = list_win_height(flags);
  int32_t presses = 0;
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, kPopAttnMode, 0, &event, &code)) {
      *result = code;
      return 0;
    }
    if (event.kind == DLM_KIND_LIST) {
      // Only these two event codes count as a choice; other events of the list are passed over.
      if (event.object != WOD_PARTS_LIB_LST_CHOOSE || (event.code != 13 && event.code != 21)) continue;
      return parts_pop_picklib(result, window, WOD_PARTS_LIB_LST_CHOOSE, request);
    }
    if (event.kind != DLM_KIND_BUTTON) continue;
    switch (event.object) {
      case WOD_PARTS_LIB_PBT_BLOCK: {
        // Each press moves on by one window height: with a height of 10 the lines are 1, 11, 21.
        int32_t line = height * presses + 1;
        DLM_pop_SetListPosition(window, WOD_PARTS_LIB_LST_CHOOSE, kListScrollTo, 0, line);
        DLM_pop_SetListHighlight(window, WOD_PARTS_LIB_LST_CHOOSE, kHighlightOne, line);
        DLM_pop_SetListPosition(window, WOD_PARTS_LIB_LST_CHOOSE, kListMakeCurrent, 0, line);
        ++presses;
        break;
      }
      case WOD_PARTS_LIB_PBT_CANCEL:
        // The request still holds the line count from the content routine, which must not be taken
        // for a chosen line.
        request->line = 0;
        *result = POP_CANCELLED;
        return 0;
      case WOD_PARTS_LIB_PBT_SORT: {
        if (!parts_pop_sortactive()) {
          show_text(window, WOD_PARTS_LIB_TA_MSG, 305);
          break;
        }
        WinRequest sort{};
        int32_t rc = C_parts_winadmin(kSortWindowCode, 1, PARTSCOM.sort_placement, 0, 0, &sort);
        // A menu pick or a quit inside the sort window ends this window as well. Other nonzero
        // codes, a cancelled sort among them, leave the list as it is.
        if (rc == 5 || rc == 6) {
          *result = rc == 5 ? POP_MENU_PICK : POP_QUIT;
          return 0;
        }
        if (rc != 0) break;
        ListWinDef def{};
        parts_pop_getrec(kSortWindow, &def);
        // The order comes from the stored record, since the sort window's request carries none. If
        // listing again fails, the window ends with the code that parts_pop_sortshow put in
        // *result.
        if ((def.flags & kSortConfirmed) &&
            !parts_pop_sortshow(result, window, WOD_PARTS_LIB_LST_CHOOSE, parts_sort_order(def.flags)))
          return 0;
        break;
      }
      default:
        *result = POP_UNHANDLED;
        return 0;
    }
  }
}

int32_t parts_sort_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                           int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest*) {
  int32_t code = POP_DONE;
  if (!parts_pop_layout(window, flags, &code)) {
    *result = code;
    return 0;
  }
  // The event routine derives its current button from the same flags, so the two agree on which
  // button is on at the start.
  if (DLM_pop_SetButtonFlag(window, order_button(parts_sort_order(flags)), 1) != 0) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  *result = POP_DONE;
  return 1;
}

int32_t parts_sort_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                         int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest*) {
  const int32_t opened_with = parts_sort_order(flags);
  // Clicks change only this copy; the record is written on OK or Cancel, so a failed event leaves
  // it untouched.
  int32_t word = flags;
  int32_t current = order_button(opened_with);
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, kPopAttnMode, 0, &event, &code)) {
      *result = code;
      return 0;
    }
    if (event.kind != DLM_KIND_BUTTON) continue;
    switch (event.object) {
      case WOD_PARTS_SORT_RBT_ZTOA:
      case WOD_PARTS_SORT_RBT_ATOZ:
      case WOD_PARTS_SORT_RBT_REGIST: {
        int32_t order = event.object == WOD_PARTS_SORT_RBT_ZTOA   ? kSortDescending
                        : event.object == WOD_PARTS_SORT_RBT_ATOZ ? kSortAscending
                                                                  : 0;
        word = with_order(word, order);
        // Gets the address of current so that the button to switch off next time is known.
        parts_radio_select(window, event.object, &current);
        break;
      }
      case WOD_PARTS_SORT_PBT_OK: {
        // The bit tells window 65 to sort; without it a new order would be stored but not shown.
        int32_t rc = store_sort_word(word | kSortConfirmed);
        *result = rc;
        return rc == POP_DONE ? 1 : 0;
      }
      case WOD_PARTS_SORT_PBT_CANCEL: {
        // Opened as ascending, switched to descending and cancelled, the record ends up ascending
        // and unconfirmed. It is written even when nothing was clicked, which clears a confirmed
        // bit left by an earlier OK.
        int32_t rc = store_sort_word(with_order(word & ~kSortConfirmed, opened_with));
        *result = rc == POP_DONE ? POP_CANCELLED : rc;
        return 0;
      }
      default: break;
    }
  }
}

}  // extern "C"
