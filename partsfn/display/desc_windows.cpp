// The description window 66 and the search window 68, and the key-in
// layout they share with the library search window 70.
#include "partsfn/display/desc_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "partsfn/display/callback_frame.h"
#include "partsfn/display/desc_layouts.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/pop_lists.h"
#include "partsfn/display/window_records.h"
#include "partsfn/display/window_run.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_searches.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Runs the description and search windows as pairs of callbacks: a content callback lays out and
// fills the key-ins, then an event callback loops over window events until something ends the
// window. The event callbacks first copy the line layout out of the request's choice data, so the
// content callback must have run before them. In the search window that data is then cleared and
// carries the part found instead. Next, previous and log choices all work on the one state in
// g_search, which is reset at every opening, while the keys last compared outlive it.
constexpr int32_t kDescMostLines = 20;
constexpr int32_t kSearchMostLines = 21;
constexpr int32_t kDescKeyinCharWidth = 7;
constexpr int32_t kDescHighlightOne = 3;
constexpr int32_t kDescScrollTo = 1;
constexpr int32_t kDescKeyReadBytes = 4100;  // room for any key-in the dialog manager hands out

// Returns false so that a caller can set the code and leave in one statement; in the functions
// with an integer result it becomes 0.
bool desc_fail(int32_t* result, int32_t code = POP_DLGMGR_FAILED) {
  *result = code;
  return false;
}

// Windows 66 and 70 both have their first key-in at object 4; in window 68 object 4 is the accept
// button and the key-in is 5.
int32_t first_keyin(int32_t window) { return window == 68 ? WOD_PARTS_SRCH_KEY_DESC1 : 4; }
int32_t keyin_object(int32_t window, int32_t line) { return line == 0 ? first_keyin(window) : 99 + line; }

// The flags word's bits of a description window: multi-column layout,
// kept position, display only.
bool multi_column(int32_t window, int32_t flags) {
  // Window 66 spends its first option bit on display only, so its other options sit one bit higher
  // than in windows 68 and 70.
  return (flags & (window == 66 ? kListWinOption2 : kListWinOption1)) != 0;
}
bool keep_position(int32_t window, int32_t flags) {
  return (flags & (window == 66 ? kListWinOption3 : kListWinOption2)) != 0;
}
bool display_only(int32_t window, int32_t flags) { return window == 66 && (flags & kListWinOption1) != 0; }

// The protection and national characters of one key-in.
bool keyin_flags(int32_t window, int32_t object, int32_t flags) {
  if (DLM_pop_SetKeyinNLSFlag(window, object, 1) != 0) return false;
  // Only window 66 has its protection set, and it is set both ways, so a window shown again as
  // editable loses an earlier protection.
  return window != 66 || DLM_pop_SetKeyinEditFlag(window, object, display_only(window, flags) ? 1 : 0) == 0;
}

bool show_parts_text(int32_t window, int32_t object, uint32_t number) {
  int32_t rc = POP_DONE;
  return parts_pop_label(&rc, window, object, parts_text_id(8, number), 0, nullptr) != 0;
}

// The hidden button is disabled as well, but the shown one keeps its enabled state; the accept
// button is enabled later, once there is a part to accept.
bool show_one(int32_t window, int32_t shown, int32_t hidden) {
  return DLM_pop_SetShowFlag(window, shown, 1) == 0 && DLM_pop_SetShowFlag(window, hidden, 0) == 0 &&
         DLM_pop_SetEnabledFlag(window, hidden, 0) == 0;
}

// The search window's state while its event callback runs, and the keys
// of the last comparison (kept for the module's life).
struct SearchRun {
  // 0 until the first search; parts_srch_next raises it before searching, so the first hit is
  // number 1.
  int32_t counter = 0;
  bool log_shown = false;   // the log was listed at the opening
  bool on_record = false;   // a search was made or a log line chosen
  bool log_choice = false;  // the request holds a chosen log line's part
  PartDesc desc{};          // the layout the set-up left in the choice data
};
SearchRun g_search;
// Not part of SearchRun, so a new opening does not reset it: the first comparison there is made
// against the keys of the previous opening.
char g_kept_keys[kSearchMostLines][kKeySlotBytes];

int32_t accept_button(int32_t flags) {
  return list_win_mode(flags) == 0 ? WOD_PARTS_SRCH_PBT_ACTIVE : WOD_PARTS_SRCH_ACCEPT;
}

// The request's part unbrightened and forgotten.
void drop_request_part(WinRequest* request) {
  // The display is touched only when the part passes the check, but the pointer is cleared in
  // either case, so the next search starts without a part.
  if (request->element.elem != 0 && C_parts_chkshopa(&request->element) == 1)
    C_parts_brtparts(1, &request->element);
  request->element = ElemPtr{0, 0};
}

void put_hit(WinRequest* request, const ElemPtr& part, const PartId& id) {
  // The choice data is zeroed before the id goes in, so no bytes of an earlier content remain
  // behind it.
  request->element = part;
  request->line = 1;
  std::memset(request->choice, 0, sizeof request->choice);
  std::memcpy(request->choice, &id, sizeof id);
}

// The end of the search window: the key-ins kept for the next opening,
// the message and result labels blanked, the id key emptied.
void search_end(int32_t window, int32_t flags, const LibRecord* lib) {
  // Slots start empty and the read's result is ignored: closing goes on even when key-ins cannot
  // be read. The read needs g_search.desc, so g_search must still hold this opening's layout.
  char slots[kSearchMostLines][kKeySlotBytes] = {};
  int32_t ignored = POP_DONE;
  parts_pop_readkeys(&ignored, window, flags, &g_search.desc, slots);
  if (lib) parts_pop_keytexts(1, lib, slots);
  const int32_t labels[] = {WOD_PARTS_SRCH_MSG, WOD_PARTS_SRCH_TA_RESULT};
  parts_pop_blanklabels(window, 2, labels);
  DLM_pop_SetKeyinText(window, WOD_PARTS_SRCH_KEY_DESC1, "");
}

}  // namespace

extern "C" {

int32_t parts_pop_keylayout(int32_t* result, int32_t window, int32_t flags) {
  *result = POP_DONE;
  if (window != 66 && window != 68 && window != 70) return desc_fail(result, POP_NOT_SERVED);
  const int32_t most = window == 66 ? kDescMostLines : kSearchMostLines;
  // The line count travels in the width field of the flags word; it is forced to at least 1 and at
  // most what the window can hold.
  const int32_t n = std::clamp(list_win_width(flags), 1, most);
  // A window already shown has its copies and its rows, so only the flags of each key-in are
  // renewed.
  if (flags & kListWinShown) {
    for (int32_t line = 0; line < n; ++line)
      if (!keyin_flags(window, keyin_object(window, line), flags)) return desc_fail(result);
    return 1;
  }
  // The first key-in is sized and flagged before the loop below because the other lines are copied
  // from it. The height field of the flags word holds a width in characters: 30 gives 30 * 7 = 210
  // units.
  const int32_t key = first_keyin(window);
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (DLM_pop_GetObjectSize(window, key, &x, &y, &w, &h) != 0 ||
      DLM_pop_SetObjectSize(window, key, x, y, list_win_height(flags) * kDescKeyinCharWidth, h) != 0 ||
      !keyin_flags(window, key, flags))
    return desc_fail(result);
  // The first line exists already, so n lines need n - 1 copies: n = 1 makes none, n = 3 makes
  // key-ins 100 and 101 with labels 200 and 201.
  for (int32_t j = 0; j + 2 <= n; ++j) {
    // Copies left from an earlier layout of the window give way.
    DLM_pop_DeleteObject(window, 100 + j);
    // The results of both deletions are ignored, since at a first layout there is nothing to
    // delete.
    DLM_pop_DeleteObject(window, 200 + j);
    if (DLM_pop_CopyObject(window, key, 100 + j) != 0 || DLM_pop_CopyObject(window, 2, 200 + j) != 0)
      return desc_fail(result);
  }
  // With the multi-column option, up to 7 lines stay in one column, 8 to 14 take two and 15 or
  // more take three; without it there is one column whatever the count.
  auto rows = !multi_column(window, flags) || n <= 7 ? parts_pop_rows1 : n <= 14 ? parts_pop_rows2 : parts_pop_rows3;
  PopNode* list = nullptr;
  int32_t width = 0, height = 0;
  // A failed layout gives no list, so this early return has nothing to free.
  if (int32_t rc = rows(window, n, &list, &width, &height); rc != POP_DONE) return desc_fail(result, rc);
  bool ok = true;
  int32_t fx = 0, fy = 0, fw = 0, fh = 0;
  // Object 0 stands for the window itself. Its present x and y are read first and stay in use when
  // the position is to be kept; otherwise parts_pop_place replaces them.
  ok = DLM_pop_GetObjectSize(window, 0, &fx, &fy, &fw, &fh) == 0;
  if (ok && !keep_position(window, flags))
    ok = parts_pop_place(list_win_placement(flags), width, height, &fx, &fy) == 0;
  ok = ok && DLM_pop_SetWindowMinSize(window, width, height) == 0 &&
       DLM_pop_SetObjectSize(window, 0, fx, fy, width, height) == 0;
  // The entries are applied in list order, and the first failure stops the walk without leaving
  // the function, so that the list is still freed below.
  for (PopNode* node = list; ok && node; node = node->following) {
    const PopPlacement& p = *static_cast<const PopPlacement*>(node->data);
    ok = DLM_pop_SetObjectSize(window, p.object, p.x, p.y, p.width, p.height) == 0;
  }
  if (list) parts_pop_lfree(list);
  return ok ? 1 : desc_fail(result);
}

int32_t parts_desc_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                           int32_t flags, ListWinCallback, ListWinCallback, void* extra, WinRequest* request) {
  // The extra pointer carries the library record the key-ins are filled from; without it the
  // window is not touched.
  if (!extra) return desc_fail(result, POP_BAD_ARG);
  if (!parts_pop_keylayout(result, window, flags)) return 0;
  // Display only swaps the buttons: OK and Cancel are hidden and Close is shown.
  const bool shown_only = display_only(window, flags);
  bool ok = DLM_pop_SetShowFlag(window, WOD_PARTS_DESC_PBT_OK, shown_only ? 0 : 1) == 0 &&
            DLM_pop_SetShowFlag(window, WOD_PARTS_DESC_PBT_CANCEL, shown_only ? 0 : 1) == 0 &&
            DLM_pop_SetShowFlag(window, WOD_PARTS_DESC_CLOSE, shown_only ? 1 : 0) == 0;
  if (!ok) return desc_fail(result);
  // The same limits as in parts_pop_keylayout, so the count passed on matches the key-ins that
  // were made.
  const int32_t n = std::clamp(list_win_width(flags), 1, kDescMostLines);
  if (!parts_pop_desckeys(result, window, n, static_cast<const LibRecord*>(extra), request)) return 0;
  ok = shown_only ? show_parts_text(window, WOD_PARTS_DESC_TA_MSG, 303)
                  : DLM_pop_SetLabel(window, WOD_PARTS_DESC_TA_MSG, " ") == 0;
  if (!ok) return desc_fail(result);
  *result = POP_DONE;
  return 1;
}

int32_t parts_desc_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                         int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  PartDesc desc{};
  // Taken as a copy: the edits go into this local description, and the request's choice data stays
  // as it was.
  std::memcpy(&desc, request->choice, sizeof desc);
  const int32_t n = std::clamp(list_win_width(flags), 1, kDescMostLines);
  const int32_t mode = display_only(window, flags) ? kPopAttnModeReply : kPopAttnMode;
  int32_t rc = 0;
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    // When no further event is delivered the window ends with the loop's own code and a return of
    // 0.
    if (!parts_pop_next_event(window, mode, POP_LOOP_ENDS_ON_4 | POP_LOOP_PASSES_ATTENTIONS, &event, &code)) {
      // Leaving the part's description ends the search's log too.
      if (code == POP_LEFT_PART_MODE) PARTS_POP_clear_log();
      *result = code;
      break;
    }
    // A completed key-in counts as pressing OK, so either one stores all lines, not just the one
    // keyed.
    if ((event.kind == DLM_KIND_KEYIN && event.code == DLM_EVENT_KEYED) ||
        (event.kind == DLM_KIND_BUTTON && event.object == WOD_PARTS_DESC_PBT_OK)) {
      parts_desc_store(window, n, &request->element, &desc);
      *result = POP_DONE;
      rc = 1;
      break;
    }
    if (event.kind == DLM_KIND_BUTTON &&
        (event.object == WOD_PARTS_DESC_CLOSE || event.object == WOD_PARTS_DESC_PBT_CANCEL)) {
      *result = POP_CANCELLED;
      break;
    }
  }
  // Reached by every way out of the loop, so the first key-in is blank for the next opening.
  DLM_pop_SetKeyinText(window, WOD_PARTS_DESC_KEY_DESC1, "");
  return rc;
}

int32_t parts_desc_store(int32_t window, int32_t n, const ElemPtr* part, PartDesc* desc) {
  // A count of 0 or less reads no key-in, yet the description is still stored as it was passed in.
  n = std::clamp(n, 0, kDescMostLines);
  // One static buffer serves all lines and all calls, so calls must not overlap; it is emptied
  // before each read.
  static char text[kDescKeyReadBytes];
  for (int32_t i = 0; i < n; ++i) {
    text[0] = '\0';
    if (DLM_pop_GetKeyinText(window, keyin_object(window, i), text) != 0) continue;
    const PartDescLine& line = desc->lines[i];
    // Positions count from 1, offsets from 0, and the length is cut so that the field ends within
    // the text. Position 11 with length 30 fills bytes 10 to 39, if the text is that long;
    // position 0 is treated as 1.
    const int32_t at = std::clamp<int32_t>(line.position, 1, kPartDescTextBytes) - 1;
    const int32_t length = std::clamp<int32_t>(line.length, 0, kPartDescTextBytes - at);
    // Longer input is cut to the field. Shorter input leaves blanks behind it, because the whole
    // field is blanked first: 4 characters in a field of 30 are followed by 26 blanks.
    const size_t given = std::min(strnlen(text, sizeof text), static_cast<size_t>(length));
    std::memset(desc->text + at, ' ', static_cast<size_t>(length));
    std::memcpy(desc->text + at, text, given);
  }
  return C_parts_stdesc(1, part, *desc);
}

int32_t parts_srch_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                           int32_t flags, ListWinCallback, ListWinCallback, void* extra, WinRequest* request) {
  if (!extra) return desc_fail(result, POP_BAD_ARG);
  if (!parts_pop_keylayout(result, window, flags)) return 0;
  // Mode 0 offers the activate button and every other mode the accept button, the same choice
  // accept_button makes when one has to be enabled.
  bool ok = list_win_mode(flags) == 0 ? show_one(window, WOD_PARTS_SRCH_PBT_ACTIVE, WOD_PARTS_SRCH_ACCEPT)
                                      : show_one(window, WOD_PARTS_SRCH_ACCEPT, WOD_PARTS_SRCH_PBT_ACTIVE);
  if (!ok) return desc_fail(result);
  const int32_t keys = std::clamp(list_win_width(flags), 1, kSearchMostLines);
  return parts_pop_srchkeys(result, window, keys, static_cast<const LibRecord*>(extra), request);
}

int32_t parts_srch_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                         int32_t flags, ListWinCallback, ListWinCallback, void* extra, WinRequest* request) {
  g_search = SearchRun{};
  // This copy must come before the choice data is cleared, since every later read of the keys
  // depends on the layout.
  std::memcpy(&g_search.desc, request->choice, sizeof g_search.desc);
  // The choice data now carries the part found.
  std::memset(request->choice, 0, sizeof request->choice);
  const auto* lib = static_cast<const LibRecord*>(extra);
  // The log can hold parts from before this opening. Listing them sets log_shown, which lets a
  // chosen line enable the accept button before any search was made.
  if (parts_srch_log_count() > 0) {
    parts_pop_listlog(window, WOD_PARTS_SRCH_LST_LOGGING);
    g_search.log_shown = true;
  }
  if (!show_parts_text(window, WOD_PARTS_SRCH_MSG, 303) ||
      parts_pop_list_events(window, WOD_PARTS_SRCH_LST_LOGGING) != POP_DONE) {
    *result = POP_DLGMGR_FAILED;
    // The key-ins are saved and the labels blanked on this early way out too.
    search_end(window, flags, lib);
    return 0;
  }
  int32_t rc = 0;
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, kPopAttnMode, 0, &event, &code)) {
      *result = code;
      break;
    }
    DLM_pop_SetLabel(window, WOD_PARTS_SRCH_MSG, " ");
    if (event.kind == DLM_KIND_BUTTON) {
      // The comparison also keeps the new keys, so a change is reported once, at the first button
      // after it.
      const bool changed = parts_srch_keys_changed(window, flags, &g_search.desc) != 0;
      if (event.object == WOD_PARTS_SRCH_PBT_NEXT || event.object == WOD_PARTS_SRCH_PBT_PREV) {
        // A chosen log line is not a hit of the keys, so its part is dropped and the counting
        // starts over.
        if (g_search.log_choice) {
          drop_request_part(request);
          g_search.log_choice = false;
          g_search.counter = 0;
        }
        // New keys start a new search: with the counter at 0, next looks for hit 1, while previous
        // finds nothing to go back to and shows message 341.
        if (changed) {
          g_search.counter = 0;
          drop_request_part(request);
        }
        int32_t step = POP_DONE;
        int32_t ok = event.object == WOD_PARTS_SRCH_PBT_NEXT ? parts_srch_next(&step, window, flags, request)
                                                              : parts_srch_prev(&step, window, flags, request);
        if (!ok) {
          *result = step;
          DLM_pop_DelListItem(window, WOD_PARTS_SRCH_LST_LOGGING, 0, 0);
          break;
        }
        g_search.on_record = true;
        // Once the counter stands at 1 a search has taken over from the old log, and choosing a
        // log line no longer touches the accept button.
        if (g_search.counter == 1) g_search.log_shown = false;
        continue;
      }
      // The request already holds the part, put there by the last hit or log choice, so accepting
      // only sets the code.
      if (event.object == WOD_PARTS_SRCH_ACCEPT) {
        *result = POP_DONE;
        rc = 1;
        break;
      }
      if (event.object == WOD_PARTS_SRCH_PBT_CANCEL) {
        *result = POP_CANCELLED;
        break;
      }
      // Activating returns 0 like a cancel; the code tells them apart, and the request keeps its
      // part.
      if (event.object == WOD_PARTS_SRCH_PBT_ACTIVE) {
        *result = POP_ACTIVATE;
        break;
      }
      continue;
    }
    if (event.kind == DLM_KIND_LIST && event.object == WOD_PARTS_SRCH_LST_LOGGING &&
        event.code == DLM_EVENT_LINE) {
      ElemPtr part{};
      // A line without a log entry is skipped before the present part is dropped, so the request
      // stays unchanged.
      if (!parts_srch_log_at(event.value, &part)) continue;
      // Has to precede put_hit, which overwrites the element that is to be unbrightened.
      drop_request_part(request);
      PartId id;
      char text[kPartFlatIdBytes] = {};
      parts_srch_idtext(&part, &id, text);
      put_hit(request, part, id);
      DLM_pop_SetLabel(window, WOD_PARTS_SRCH_TA_RESULT, text);
      if (C_parts_chkshopa(&part) == 1) C_parts_brtparts(2, &part);
      g_search.log_choice = true;
      if (g_search.log_shown) {
        DLM_pop_SetEnabledFlag(window, accept_button(flags), 1);
        g_search.on_record = true;
      }
      continue;
    }
    // Completing a key-in ends the window only when a search was made or a log line chosen; before
    // that it is ignored.
    if (event.kind == DLM_KIND_KEYIN && event.code == DLM_EVENT_KEYED && (g_search.on_record || g_search.log_choice)) {
      *result = POP_ACTIVATE;
      break;
    }
  }
  search_end(window, flags, lib);
  return rc;
}

int32_t parts_srch_next(int32_t* result, int32_t window, int32_t flags, WinRequest* request) {
  char keys[kSearchMostLines][kKeySlotBytes] = {};
  int32_t ignored = POP_DONE;
  parts_pop_readkeys(&ignored, window, flags, &g_search.desc, keys);
  // Raised in advance and corrected by parts_srch_show_hit: with 2 hits, a third next makes it 3,
  // finds nothing and sets it back to 2.
  ++g_search.counter;
  return parts_srch_show_hit(result, window, 4, keys, &g_search.counter, request);
}

int32_t parts_srch_prev(int32_t* result, int32_t window, int32_t flags, WinRequest* request) {
  char keys[kSearchMostLines][kKeySlotBytes] = {};
  int32_t ignored = POP_DONE;
  parts_pop_readkeys(&ignored, window, flags, &g_search.desc, keys);
  // From hit 3 this asks for hit 2 in direction 5. At 1 or 0 there is nothing earlier, and the
  // counter and the request stay as they are.
  if (g_search.counter > 1) {
    --g_search.counter;
    return parts_srch_show_hit(result, window, 5, keys, &g_search.counter, request);
  }
  *result = show_parts_text(window, WOD_PARTS_SRCH_MSG, 341) ? POP_DONE : POP_DLGMGR_FAILED;
  return *result == POP_DONE ? 1 : 0;
}

int32_t parts_srch_show_hit(int32_t* result, int32_t window, int32_t direction, char (*keys)[kKeySlotBytes],
                            int32_t* counter, WinRequest* request) {
  *result = POP_DONE;
  int32_t position = std::max(*counter, 1);
  // The request's present part is handed to the search along with the position; both are local
  // copies, so a miss leaves the request untouched.
  ElemPtr part = request->element;
  // Finding nothing is not a failure: the message is shown and 1 returned, so the event loop goes
  // on.
  if (parts_find_keyed_id(direction, &position, keys, &part) != PARTS_OK) {
    *counter = std::max(*counter - 1, 1);
    if (!show_parts_text(window, WOD_PARTS_SRCH_MSG, 341)) return desc_fail(result);
    return 1;
  }
  *counter = position;
  PartId id;
  char text[kPartFlatIdBytes] = {};
  parts_srch_idtext(&part, &id, text);
  put_hit(request, part, id);
  const int32_t before = parts_srch_log_count();
  const int32_t line = parts_srch_log_add(part);
  if (line == 0) return desc_fail(result, POP_NO_MEMORY);
  bool ok = line <= before || DLM_pop_LBoxAddEnd(window, WOD_PARTS_SRCH_LST_LOGGING, text) == 0;
  ok = ok && DLM_pop_SetListPosition(window, WOD_PARTS_SRCH_LST_LOGGING, kDescScrollTo, 0, line) == 0 &&
       DLM_pop_SetListHighlight(window, WOD_PARTS_SRCH_LST_LOGGING, kDescHighlightOne, line) == 0 &&
       DLM_pop_SetLabel(window, WOD_PARTS_SRCH_TA_RESULT, text) == 0;
  // No flags word is passed in, so it is taken from the window's record to tell which button
  // accepts.
  ListWinDef def{};
  parts_pop_getrec(window, &def);
  ok = ok && DLM_pop_SetEnabledFlag(window, accept_button(def.flags), 1) == 0;
  return ok ? 1 : desc_fail(result);
}

int32_t parts_srch_keys_changed(int32_t window, int32_t flags, const PartDesc* desc) {
  // Zeroed slots make unused lines compare equal, so all of them can be compared whatever the
  // window's line count.
  char keys[kSearchMostLines][kKeySlotBytes] = {};
  int32_t ignored = POP_DONE;
  parts_pop_readkeys(&ignored, window, flags, desc, keys);
  bool changed = false;
  for (int32_t j = 0; j < kSearchMostLines; ++j)
    if (std::strncmp(keys[j], g_kept_keys[j], kKeySlotBytes) != 0) changed = true;
  if (changed) std::memcpy(g_kept_keys, keys, sizeof keys);
  return changed ? 1 : 0;
}

// Keeps its last value after the window closes, until the next opening resets it.
int32_t parts_srch_counter(void) { return g_search.counter; }

}  // extern "C"
