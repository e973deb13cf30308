// The callbacks of the bill-of-materials windows: they lay the windows
// out, fill them and dispatch their events to the table functions, which
// do the work.  Also the content of the hidden-line style window.
#include "partsfn/display/bom_windows.h"

#include <cstdio>
#include <cstring>

#include "partsfn/display/callback_frame.h"
#include "partsfn/display/drawing_areas.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/table_calls.h"
#include "partsfn/display/window_admin.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/model/global_values.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Objects of window 100.
constexpr int32_t kBomArea = 6, kBomRowsKeyin = 8;
constexpr int32_t kBomEdit = 14, kBomAdd = 15, kBomMove = 16, kBomDelete = 17, kBomClose = 18;
constexpr int32_t kBomDetail = 20, kBomListFile = 21, kBomExecute = 25, kBomListOut = 26;
// Objects of window 101.
constexpr int32_t kOutMode1 = 2, kOutMode2 = 3, kOutMode3 = 4, kOutFill1 = 5, kOutFill2 = 6, kOutTitle = 7;
constexpr int32_t kOutName = 9, kOutHidden = 12;
// Objects of window 102.
constexpr int32_t kFmtList = 1, kFmtApply = 2, kFmtInfo = 3, kFmtClose = 4, kFmtLabel = 5;
// Objects of window 103.
constexpr int32_t kInfoClose = 14;
// Window 127.
constexpr int32_t kStyleArea = 1, kStyleMenuSize = 5;

using TableCommand = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 int32_t);

// Any button other than add, move or delete gives the edit command, so edit is the fallback as
// well as the choice for its own button.
TableCommand bom_command_of(int32_t button) {
  switch (button) {
    case kBomAdd: return &C_parts_tbladd;
    case kBomMove: return &C_parts_tblmove;
    case kBomDelete: return &C_parts_tbldelet;
    default: return &C_parts_tbledit;
  }
}

// The button is lit before the command starts, and `current` follows it, so the caller can later
// switch off whichever button was lit last. The return value is the attention that stopped the
// command, which parts_bom_event tests next.
int32_t bom_run(int32_t window, int32_t button, int32_t* current) {
  parts_radio_select(window, button, current);
  return bom_command_of(button)(window, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Shows a message of the parts text block in a label. The result code is dropped, so a label that
// cannot be set does not stop the window.
void bom_label(int32_t window, int32_t object, uint32_t text) {
  int32_t ignored = 0;
  parts_pop_label(&ignored, window, object, parts_text_id(kPartsTextBlock, text), 0, nullptr);
}

}  // namespace

extern "C" {

// Returns 1 with POP_DONE when the window is ready. On 0 the reason is in *result: the layout's
// own code, or POP_DLGMGR_FAILED when the key-in or the table could not be made.
int32_t parts_bom_content(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                          const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                          void* extra, WinRequest* request) {
  int32_t code = POP_DONE;
  if (parts_pop_layout(window, flags, &code) == 0) {
    *result = code;
    return 0;
  }
  // A window reopened with its kept geometry keeps the name the operator
  // gave the list file.
  if ((flags & kListWinShown) == 0) C_parts_bomini();
  // Bits 2 and 3 of the flags word choose which of three buttons starts lit: 1 lights object 11, 2
  // lights object 7, and 0 or 3 light object 10. A flags word of 0x4, for example, gives 1 and so
  // object 11.
  const int32_t display = (flags >> 2) & 0x3;
  DLM_pop_SetButtonFlag(window, display == 1 ? 11 : display == 2 ? 7 : 10, 1);
  char rows[16];
  // The number is left-justified in three places, so the key-in gets "10" followed by one blank.
  std::snprintf(rows, sizeof rows, "%-3d", 10);
  // The order counts: the table is made only once the key-in holds its text, because && stops at
  // the first failure.
  const bool ok = DLM_pop_SetKeyinText(window, kBomRowsKeyin, rows) == 0 &&
                  C_parts_mkbomtbl(window, x, y, width, height, title, flags, content, event, extra, request) == 0;
  *result = ok ? POP_DONE : POP_DLGMGR_FAILED;
  return ok ? 1 : 0;
}

// Each turn handles the attention that stopped the last table command and then starts a command
// again. The command itself does the waiting, so there is no separate wait call in this loop.
// Returns 1 only after execute; every other way out returns 0 with its code in *result.
int32_t parts_bom_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                        ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  // The window opens in edit mode, and `current` must name a real button from the start because
  // parts_radio_select switches it off first.
  int32_t current = kBomEdit;
  int32_t rc = bom_run(window, kBomEdit, &current);
  int32_t end = -1;
  for (;;) {
    if (rc == DLM_ATTN_MENU || rc == DLM_ATTN_END) {
      end = rc == DLM_ATTN_MENU ? POP_MENU_PICK : POP_QUIT;
      break;
    }
    // Cleared on each turn, so that after an attention that is not a window event nothing of an
    // earlier event is left to match below.
    int32_t w = 0, o = 0, rec[3] = {};
    if (rc == DLM_ATTN_WINDOW) DLM_pop_QryEventType(&w, &o, rec);
    if (w == window && rec[0] == DLM_KIND_CLOSED) {
      end = POP_CANCELLED;
      break;
    }
    if (w == window && rec[0] == DLM_KIND_BUTTON) {
      if (o == kBomEdit || o == kBomAdd || o == kBomMove || o == kBomDelete) {
        // The new command's return value becomes the attention for the next turn. The `continue`
        // is needed, since the end of the loop would put the window back into edit mode at once.
        rc = bom_run(window, o, &current);
        continue;
      }
      if (o == kBomClose) {
        end = POP_CANCELLED;
        break;
      }
      if (o == kBomDetail) {
        // The switch drives the prompt too: turning detail on shows text 417 with the request's
        // line number, turning it off clears that text again.
        if (TABLE.detail_switch) {
          TABLE.detail_switch = 0;
          C_parts_clrtxt(parts_text_id(kPartsTextBlock, 417));
        } else {
          C_parts_dsptxti(parts_text_id(kPartsTextBlock, 417), MsgIntRecord{1, {request->line}});
          TABLE.detail_switch = 1;
        }
        DLM_pop_SetButtonFlag(window, kBomDetail, TABLE.detail_switch);
        // Execute is usable while at least one of the two outputs is on. If the list switch is
        // already on, execute is enabled and must stay so, hence the test. With list off, detail
        // going 0 to 1 enables it and going back to 0 greys it.
        if (!TABLE.list_switch) DLM_pop_SetEnabledFlag(window, kBomExecute, TABLE.detail_switch);
      } else if (o == kBomListFile) {
        // The mirror image of the detail button: execute is touched only while detail is off.
        TABLE.list_switch = TABLE.list_switch ? 0 : 1;
        DLM_pop_SetButtonFlag(window, kBomListFile, TABLE.list_switch);
        if (!TABLE.detail_switch) DLM_pop_SetEnabledFlag(window, kBomExecute, TABLE.list_switch);
      } else if (o == kBomExecute && (TABLE.list_switch || TABLE.detail_switch)) {
        // With neither output chosen the button does nothing and the
        // window stays.
        if (TABLE.list_switch) C_parts_tbloutpt();
        // With both switches on the list file is written first and the detail follows; both run
        // before the window ends.
        if (TABLE.detail_switch) C_parts_tbldetl(request->line);
        end = POP_DONE;
        break;
      } else if (o == kBomListOut) {
        WinRequest out{};
        // The list-out window runs on top of this one. A menu pick or an end inside it also ends
        // the BOM window, while any other return goes back to editing.
        const int32_t r = C_parts_winadmin(PARTS_WIN_BOM + 0x8, 1, TABLE.output_placement, 0, 0, &out);
        if (r == DLM_ATTN_MENU || r == DLM_ATTN_END) {
          end = r == DLM_ATTN_MENU ? POP_MENU_PICK : POP_QUIT;
          break;
        }
      }
    }
    // Events that neither end the window nor start a command land here, so after a toggle or an
    // event of another window the edit button is lit and its command runs again.
    rc = bom_run(window, kBomEdit, &current);
  }
  // Every exit from the loop passes here, so the lit command button is switched off and the
  // drawing area freed whatever ended the window.
  DLM_pop_SetButtonFlag(window, current, 0);
  DLM_pop_FreeDrawArea(window, kBomArea);
  *result = end;
  return end == POP_DONE ? 1 : 0;
}

int32_t parts_bomfmt_apply(int32_t* result, int32_t window, int32_t list) {
  int32_t line = 0;
  char text[256] = {};
  // A line below 1 counts as unreadable too, as records are numbered from 1.
  if (DLM_pop_SelListItem(window, list, &line, text) != 0 || line < 1) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  int32_t rc = POP_DONE;
  // The list line is used directly as the record number, so the list must show the formats in
  // record order. The lookup comes before C_parts_tblinit, so a missing record returns before
  // either table call is made.
  const PartsBomRecord* record = parts_pop_bomrec(&rc, line);
  if (!record) {
    *result = POP_NOTHING;
    return 0;
  }
  C_parts_tblinit();
  C_parts_tblset(line, *record);
  *result = POP_DONE;
  return 1;
}

int32_t parts_bomfmt_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                             int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  if (parts_pop_layout(window, flags, &code) == 0) {
    *result = code;
    return 0;
  }
  // Read before the list is filled, because parts_pop_bomrecs is handed the same request and
  // writes to it.
  const int32_t asked_text = request->opener;
  int32_t filled = POP_DONE;
  if (parts_pop_bomrecs(&filled, window, kFmtList, request) == 0) {
    *result = filled;
    return 0;
  }
  // By now request->line holds the number of names and no longer the line asked for. Apply is
  // therefore greyed when there is just one format to choose.
  DLM_pop_SetEnabledFlag(window, kFmtApply, request->line > 1 ? 1 : 0);
  // An incomplete list takes precedence over the other two messages. Only a full list shows 422 or
  // 301, depending on whether the request named an opener.
  bom_label(window, kFmtLabel, filled == POP_INCOMPLETE ? 349 : asked_text ? 422 : 301);
  *result = POP_DONE;
  return 1;
}

// Returns 1 only when a format was applied. Failures to apply or to read a line are reported in
// the label and leave the window open for another try.
int32_t parts_bomfmt_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                           ListWinCallback, ListWinCallback, void*, WinRequest*) {
  // Without this the list would not report chosen lines, and the label could not follow the
  // selection.
  if (parts_pop_list_events(window, kFmtList) != POP_DONE) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  int32_t last_line = 0;
  char chosen[256] = {};
  // Remembers the line highlighted at the start, so that an event for that same line does not
  // replace the opening message.
  DLM_pop_SelListItem(window, kFmtList, &last_line, chosen);
  for (;;) {
    PopWindowEvent e{};
    int32_t code = POP_DONE;
    // Attention 4 applies the highlighted format also when the apply
    // button is greyed for a single format.
    const bool got = parts_pop_next_event(window, kPopAttnModeReply, POP_LOOP_ENDS_ON_4, &e, &code) != 0;
    // POP_LEFT_PART_MODE is the code for attention 4 and is let through to the apply step; any
    // other code ends the window.
    if (!got && code != POP_LEFT_PART_MODE) {
      *result = code;
      return 0;
    }
    if (!got || (e.kind == DLM_KIND_BUTTON && e.object == kFmtApply)) {
      int32_t applied = POP_DONE;
      if (parts_bomfmt_apply(&applied, window, kFmtList) != 0) {
        *result = POP_DONE;
        return 1;
      }
      // Text 352 is for a line that could not be read, 351 for a line without a record.
      bom_label(window, kFmtLabel, applied == POP_DLGMGR_FAILED ? 352 : 351);
      continue;
    }
    if (e.kind == DLM_KIND_BUTTON && e.object == kFmtInfo) {
      int32_t line = 0;
      char text[256] = {};
      if (DLM_pop_SelListItem(window, kFmtList, &line, text) != 0 || line < 1) {
        bom_label(window, kFmtLabel, 352);
        continue;
      }
      WinRequest info{};
      info.line = line;
      // The information window gets a request of its own, carrying only the line, so this window's
      // request is left alone.
      const int32_t r = C_parts_winadmin(PARTS_WIN_BOM + 0x4, 1, TABLE.info_placement, TABLE.info_size[0],
                                         TABLE.info_size[1], &info);
      if (r == DLM_ATTN_MENU || r == DLM_ATTN_END) {
        *result = r == DLM_ATTN_MENU ? POP_MENU_PICK : POP_QUIT;
        return 0;
      }
      // Returns of 0 and 3001 leave the label as it is; any other value that has not ended the
      // window shows text 350.
      if (r != 0 && r != 3001) bom_label(window, kFmtLabel, 350);
      continue;
    }
    if (e.kind == DLM_KIND_BUTTON && e.object == kFmtClose) {
      *result = POP_CANCELLED;
      return 0;
    }
    // Moving to another line replaces an earlier error message with text 358. Choosing the same
    // line again keeps the message.
    if (e.kind == DLM_KIND_LIST && e.object == kFmtList && e.value != last_line) {
      last_line = e.value;
      bom_label(window, kFmtLabel, 358);
    }
  }
}

int32_t parts_bominfo_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                              int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  int32_t code = POP_DONE;
  if (parts_pop_layout(window, flags, &code) == 0) {
    *result = code;
    return 0;
  }
  return parts_pop_fmtinfo(result, window, request);
}

// Never returns 1, since this window only shows data. With rules 0 the event loop ignores
// attentions 1 to 4 unless a filter is installed, and events other than buttons are skipped here.
int32_t parts_bominfo_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                            int32_t, ListWinCallback, ListWinCallback, void*, WinRequest*) {
  for (;;) {
    PopWindowEvent e{};
    int32_t code = POP_DONE;
    if (parts_pop_next_event(window, kPopAttnMode, 0, &e, &code) == 0) {
      *result = code;
      return 0;
    }
    if (e.kind != DLM_KIND_BUTTON) continue;
    *result = e.object == kInfoClose ? POP_CANCELLED : POP_UNHANDLED;
    return 0;
  }
}

// Shows the current output settings of TABLE in the window. Only the fill key-in that belongs to
// the chosen mode is left usable.
int32_t parts_listout_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                              int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest*) {
  int32_t code = POP_DONE;
  if (parts_pop_layout(window, flags, &code) == 0) {
    *result = code;
    return 0;
  }
  DLM_pop_SetShowFlag(window, kOutHidden, 0);
  char text[sizeof TABLE.list_file + 4] = {};
  // Modes 2 and 3 differ only in object and item numbers. Mode 3 lights object 4, puts item 6 into
  // key-in 6 and greys key-in 5. Any other value is shown as mode 1, with both key-ins greyed.
  if (TABLE.output_mode == 2 || TABLE.output_mode == 3) {
    const bool second = TABLE.output_mode == 3;
    DLM_pop_SetButtonFlag(window, second ? kOutMode3 : kOutMode2, 1);
    C_parts_tbitmctl(31, second ? 6 : 5, text);
    DLM_pop_SetKeyinText(window, second ? kOutFill2 : kOutFill1, text);
    DLM_pop_SetEnabledFlag(window, second ? kOutFill1 : kOutFill2, 0);
  } else {
    DLM_pop_SetButtonFlag(window, kOutMode1, 1);
    DLM_pop_SetEnabledFlag(window, kOutFill1, 0);
    DLM_pop_SetEnabledFlag(window, kOutFill2, 0);
  }
  DLM_pop_SetButtonFlag(window, kOutTitle, TABLE.title_switch == 1 ? 1 : 0);
  DLM_pop_SetKeyinNLSFlag(window, kOutName, 1);
  // The same buffer goes through all three calls: item 9 is fetched, C_parts_gtflpath works on it,
  // and the outcome is shown as the file name. The order must stay.
  C_parts_tbitmctl(31, 9, text);
  C_parts_gtflpath(0, text);
  DLM_pop_SetKeyinText(window, kOutName, text);
  *result = POP_DONE;
  return 1;
}

// Has no event loop of its own; C_parts_tbllsout gets all arguments unchanged and its return value
// and *result go straight to the caller.
int32_t parts_listout_event(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                            const char* title, int32_t flags, ListWinCallback content, ListWinCallback event,
                            void* extra, WinRequest* request) {
  return C_parts_tbllsout(result, window, x, y, width, height, title, flags, content, event, extra, request);
}

// Once the frame is laid out, success or failure is decided by parts_pop_drawarea, which sets
// *result itself.
int32_t parts_hdstyle_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                              int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest*) {
  int32_t code = POP_DONE;
  if (parts_pop_layout(window, flags, &code) == 0) {
    *result = code;
    return 0;
  }
  return parts_pop_drawarea(result, window, kStyleArea, kStyleMenuSize);
}

}  // extern "C"
