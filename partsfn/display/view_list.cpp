// The view list window 72: its lines (one per view of the current model,
// with the view's id and element pointer in the extended pop-up mode), the
// chosen view, and the window's events.
#include "partsfn/display/view_list.h"

#include <cstdio>
#include <cstring>

#include "partsfn/display/callback_frame.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_records.h"
#include "partsfn/model/global_values.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Fills a list with one line per view and then turns the operator's selection into a view in the
// request record. Views are added in index order from 1, and filling stops at the first failure,
// so a line's number is also its view index. The pick routine depends on that when it passes the
// selected line straight to C_cel_gtavinf. Both routines write the same request fields, so a pick
// replaces the drawing name and line count left by the fill.
constexpr int32_t kViewList = 5;    // WOD_PARTS_VIEW_LST_CHOOSE
constexpr int32_t kViewCancel = 6;  // WOD_PARTS_VIEW_PBT_CANCEL

// The view's name as C_cel_gtavinf gives it (two characters, blank-padded).
void view_name(const CelInfo& info, char (&out)[5]) {
  std::memcpy(out, info.name, 4);
  out[4] = '\0';
  // Trims from the end only, so "A1  " becomes "A1" and an all-blank name becomes an empty string.
  for (int i = 3; i >= 0 && out[i] == ' '; --i) out[i] = '\0';
}

}  // namespace

extern "C" {

int32_t parts_pop_viewlist(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t views = 0;
  if (C_cel_gtavcnt(&views) != 0 || views <= 0) {
    *result = POP_NOTHING_TO_LIST;
    return 0;
  }
  int32_t listed = 0;
  for (int32_t i = 1; i <= views; ++i) {
    CelInfo info{};
    if (C_cel_gtavinf(0, i, &info, nullptr) != 0) {
      if (i == 1) {
        *result = POP_NOTHING_TO_LIST;
        return 0;
      }
      // Skipping the view instead would shift later lines away from their view indexes.
      break;
    }
    char name[5];
    view_name(info, name);
    char line[96];
    if (parts_pop_extmode() != 0)
      std::snprintf(line, sizeof line, "  %s      [VIEW_ID/%10d] [VIEW_PTR/%12ld]", name, info.number,
                    static_cast<long>(info.element));
    else
      std::snprintf(line, sizeof line, "%s", name);
    if (DLM_pop_LBoxAddEnd(window, list, line) != 0) {
      if (i == 1) {
        *result = POP_DLGMGR_FAILED;
        return 0;
      }
      break;
    }
    ++listed;
  }
  // The zeroed buffer supplies the terminator, since the copies below bring none.
  std::memset(request->choice, 0, 513);
  char drawing[40] = {};
  C_parts_paglval(PARTS_GV_GET, 4, drawing);
  size_t n = strnlen(drawing, 20);
  while (n > 0 && drawing[n - 1] == ' ') --n;
  if (n == 0)
    std::memcpy(request->choice, "No name", 7);
  else
    std::memcpy(request->choice, drawing, n);
  // With 5 views and a failure at the third, this is 2 and the result is POP_INCOMPLETE, still
  // returning 1.
  request->line = listed;
  *result = listed == views ? POP_DONE : POP_INCOMPLETE;
  return 1;
}

int32_t parts_pop_pickview(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t line = 0;
  char text[256] = {};
  CelInfo info{};
  // The view is looked up only after the selection succeeds, because line is its index.
  if (DLM_pop_SelListItem(window, list, &line, text) != 0 || C_cel_gtavinf(0, line, &info, nullptr) != 0) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  std::memset(request->choice, 0, 513);
  std::memcpy(request->choice, info.list_name, 4);
  request->element.elem = info.element;
  request->line = line;
  *result = POP_DONE;
  return 1;
}

int32_t parts_view_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                         ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  if (parts_pop_list_events(window, kViewList) != POP_DONE) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  // Other list codes and event kinds are ignored and the wait goes on; a button always ends it.
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, kPopAttnMode, 0, &event, &code)) {
      *result = code;
      return 0;
    }
    if (event.kind == DLM_KIND_LIST && event.object == kViewList && (event.code == 13 || event.code == 21))
      return parts_pop_pickview(result, window, kViewList, request);
    if (event.kind == DLM_KIND_BUTTON) {
      *result = event.object == kViewCancel ? POP_CANCELLED : POP_UNHANDLED;
      return 0;
    }
  }
}

}  // extern "C"
