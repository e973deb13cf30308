// Opening, running and closing a list window, its result codes, and the
// placement of windows.
#include "partsfn/display/window_run.h"

#include <cstring>

#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_records.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Windows whose drawing areas show a drawing: the model database shows
// them, so that it draws the areas.
bool run_shows_drawing(int32_t window) { return window == 71 || window == 73 || window == 74; }

// Callback result words and the C_parts_winadmin results they give; the
// first entry of a result is the word that stands for it.
struct RunCodePair {
  int32_t code, result;
};
constexpr RunCodePair kRunCodes[] = {
    {POP_DONE, 0},
    {POP_ATTN1, 1},
    {POP_ATTN2, 2},
    {POP_ATTN3, 3},
    {POP_LEFT_PART_MODE, 4},
    {POP_MENU_PICK, 5},
    {POP_QUIT, 6},
    {POP_READ_FAILED, 205},
    {POP_NO_MEMORY, 212},
    {POP_CANCELLED, PARTS_DSP_CANCELLED},
    {POP_ACTIVATE, PARTS_DSP_ABORT_ASKED},
};

}  // namespace

extern "C" {

int32_t parts_pop_open(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                       int32_t flags, ListWinCallback content, ListWinCallback event, void* extra,
                       WinRequest* request) {
  if (DLM_pop_MakeWindow(window) != 0) return PARTS_DSP_WINDOW_FAILED;
  // A title field of a shared block need not be terminated: its 20
  // characters at most.
  char label[kListWinTitleChars + 1] = {};
  if (title) std::memcpy(label, title, strnlen(title, kListWinTitleChars));
  bool shown = DLM_pop_SetWindowLabel(window, label) == 0;
  if (shown) {
    int32_t rc = POP_DONE;
    shown = content.fn &&
            content.fn(&rc, window, x, y, width, height, title, flags, content, event, extra, request) == 1;
  }
  if (shown)
    shown = (run_shows_drawing(window) ? C_dwgut_DisplayWindow(window) : DLM_pop_DisplayWindow(window)) == 0;
  if (!shown) {
    DLM_pop_CloseWindow(window);
    return PARTS_DSP_WINDOW_FAILED;
  }
  parts_pop_markrec(window);
  return 0;
}

int32_t parts_pop_run(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                      int32_t flags, ListWinCallback content, ListWinCallback event, void* extra, WinRequest* request) {
  if (!event.fn) return PARTS_DSP_WINDOW_FAILED;
  int32_t rc = POP_DONE;
  if (event.fn(&rc, window, x, y, width, height, title, flags, content, event, extra, request) == 1) return 0;
  return parts_pop_rescode(rc);
}

int32_t parts_pop_close(int32_t window) {
  return DLM_pop_CloseWindow(window) == 0 ? 0 : PARTS_DSP_WINDOW_FAILED;
}

int32_t parts_pop_rescode(int32_t code) {
  for (const RunCodePair& p : kRunCodes)
    if (p.code == code) return p.result;
  return PARTS_DSP_WINDOW_FAILED;
}

int32_t parts_pop_cbcode(int32_t result) {
  for (const RunCodePair& p : kRunCodes)
    if (p.result == result) return p.code;
  return POP_NOTHING;
}

void parts_pop_dspsize(int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  DLM_ulib_QryDisplaySize(&w, &h);
  bool given = w > 0 && h > 0;
  *width = given ? w : 1024;
  *height = given ? h : 768;
}

int32_t parts_pop_place(int32_t code, int32_t w, int32_t h, int32_t* x, int32_t* y) {
  int32_t x0 = 0, y0 = 0, rw = 0, rh = 0, rc = 0;
  if (code >= 1 && code <= 9) {
    if (DLM_pop_GetObjectSize(0, 0, &x0, &y0, &rw, &rh) != 0) {
      x0 = y0 = rw = rh = 0;
      rc = POP_DLGMGR_FAILED;
    }
  } else {
    parts_pop_dspsize(&rw, &rh);
  }
  int32_t left = x0, centre_x = x0 + rw / 2 - w / 2, right = x0 + rw - w;
  int32_t top = y0, centre_y = y0 + rh / 2 - h / 2, bottom = y0 + rh - h;
  // The row of the placement table: 0 at the cursor, 1 to 9 around the
  // reference rectangle from its top left corner; other codes centre.
  int32_t row = code == 0 || code == 10 ? 0 : (code >= 1 && code <= 19 ? code % 10 : 9);
  switch (row) {
    case 0: {
      int32_t cx = 0, cy = 0;
      DLM_ulib_qrycrpos(&cx, &cy);
      *x = cx + w > rw ? rw - w : cx;
      *y = cy + h > rh ? rh - h : cy;
      break;
    }
    case 1: *x = left, *y = top; break;
    case 2: *x = left, *y = centre_y; break;
    case 3: *x = left, *y = bottom; break;
    case 4: *x = centre_x, *y = bottom; break;
    case 5: *x = right, *y = bottom; break;
    case 6: *x = right, *y = centre_y; break;
    case 7: *x = right, *y = top; break;
    case 8: *x = centre_x, *y = top; break;
    default: *x = centre_x, *y = centre_y; break;
  }
  return rc;
}

}  // extern "C"
