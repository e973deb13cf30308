// The layout, event loop and buttons of the parts list windows.
#include "partsfn/display/callback_frame.h"

#include <vector>

#include "partsfn/display/list_windows.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_run.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// A window's row of the layout table: its default columns and lines, the
// units one column and one line take, the grown object (0: the window is
// only placed) and the objects moved down, and down and right.
struct FrameLayout {
  int32_t window;
  int32_t columns, lines;
  int32_t column_unit, line_unit;
  int32_t grown;
  std::vector<int32_t> down;
  std::vector<int32_t> down_right;
};

const std::vector<FrameLayout>& frame_layouts() {
  static const std::vector<FrameLayout> rows = {
      {65, 80, 10, 7, 24, 1, {9, 8, 6}, {7}},
      {67, 80, 10, 7, 24, 2, {3, 4, 6, 5}, {7}},
      {69, 80, 10, 7, 24, 4, {5, 6}, {8}},
      {72, 20, 10, 7, 24, 5, {}, {6, 7}},
      {71, 25, 23, 20, 20, 3, {4, 5, 6, 9}, {}},
      {73, 25, 23, 20, 20, 5, {14, 10, 13, 15}, {}},
      {74, 25, 23, 20, 20, 4, {8, 5, 17, 20, 18, 19, 6}, {}},
      {100, 25, 25, 20, 20, 6, {12, 9, 19, 25, 18, 27}, {}},
      {102, 50, 10, 7, 24, 1, {2, 3, 4, 6}, {}},
      {103, 55, 4, 7, 24, 13, {14, 15}, {}},
      {127, 8, 21, 20, 20, 1, {2, 3}, {}},
      {75, 0, 0, 0, 0, 0, {}, {}},
      {101, 0, 0, 0, 0, 0, {}, {}},
  };
  return rows;
}

const FrameLayout* frame_layout_of(int32_t window) {
  for (const FrameLayout& row : frame_layouts())
    if (row.window == window) return &row;
  return nullptr;
}

struct FrameRect {
  int32_t object, x, y, width, height;
};

bool frame_read(int32_t window, int32_t object, FrameRect* r) {
  r->object = object;
  return DLM_pop_GetObjectSize(window, object, &r->x, &r->y, &r->width, &r->height) == 0;
}

// The window's rectangle at the position of its placement code.
bool frame_place(int32_t window, int32_t placement, FrameRect* r) {
  return parts_pop_place(placement, r->width, r->height, &r->x, &r->y) == 0 &&
         DLM_pop_SetObjectSize(window, 0, r->x, r->y, r->width, r->height) == 0;
}

// The change of one side of the grown object: the asked change, but a
// shrink stops at the least side (one unit), or takes nothing from a side
// that is no longer than that already.
int32_t frame_change(int32_t side, int32_t asked, int32_t least) {
  if (asked >= 0 || side + asked >= least) return asked;
  return side > least ? least - side : 0;
}

// The window code of an attention the filter ended the window on.
int32_t frame_filter_code(int32_t attention) {
  switch (attention) {
    case 1: return POP_ATTN1;
    case 2: return POP_ATTN2;
    case 3: return POP_ATTN3;
    case 4: return POP_LEFT_PART_MODE;
    case 5: return POP_MENU_PICK;
    case 6: return POP_QUIT;
    default: return POP_NOTHING;
  }
}

}  // namespace

extern "C" {

int32_t parts_pop_layout(int32_t window, int32_t flags, int32_t* code) {
  *code = POP_DONE;
  if (flags & kListWinShown) return 1;
  const FrameLayout* row = frame_layout_of(window);
  if (!row) {
    *code = POP_NOT_SERVED;
    return 0;
  }
  const int32_t w = list_win_width(flags), h = list_win_height(flags);
  const int32_t placement = list_win_placement(flags);
  FrameRect frame{};
  if (!frame_read(window, 0, &frame)) {
    *code = POP_DLGMGR_FAILED;
    return 0;
  }
  if (row->grown == 0 || (w == row->columns && h == row->lines)) {
    if (frame_place(window, placement, &frame)) return 1;
    *code = POP_DLGMGR_FAILED;
    return 0;
  }
  // The grown object shrinks at most to one column and one line of its
  // window (a list still shows a line, a drawing area a unit square): a
  // window asked far below its default, as a stored size of 0 asks for the
  // least one, would otherwise give the list a height of nothing or less.
  // What lies below or right of it follows the change it really takes.
  FrameRect grown{};
  if (!frame_read(window, row->grown, &grown)) {
    *code = POP_DLGMGR_FAILED;
    return 0;
  }
  const int32_t dw = frame_change(grown.width, (w - row->columns) * row->column_unit, row->column_unit);
  const int32_t dh = frame_change(grown.height, (h - row->lines) * row->line_unit, row->line_unit);
  grown.width += dw, grown.height += dh;
  std::vector<FrameRect> kept{grown};
  auto take = [&](int32_t object, int32_t move_x, int32_t move_y) {
    FrameRect r{};
    if (!frame_read(window, object, &r)) return false;
    r.x += move_x, r.y += move_y;
    kept.push_back(r);
    return true;
  };
  bool ok = true;
  for (int32_t object : row->down) ok = ok && take(object, 0, dh);
  for (int32_t object : row->down_right) ok = ok && take(object, dw, dh);
  frame.width += dw, frame.height += dh;
  ok = ok && parts_pop_place(placement, frame.width, frame.height, &frame.x, &frame.y) == 0 &&
       DLM_pop_SetWindowMinSize(window, frame.width, frame.height) == 0 &&
       DLM_pop_SetObjectSize(window, 0, frame.x, frame.y, frame.width, frame.height) == 0;
  for (const FrameRect& r : kept)
    ok = ok && DLM_pop_SetObjectSize(window, r.object, r.x, r.y, r.width, r.height) == 0;
  if (ok) return 1;
  *code = POP_DLGMGR_FAILED;
  return 0;
}

int32_t parts_pop_list_events(int32_t window, int32_t list) {
  return DLM_pop_SetObjectEvent(window, list, DLM_EVENT_LINE) == 0 ? POP_DONE : POP_DLGMGR_FAILED;
}

int32_t parts_pop_next_event(int32_t window, int32_t mode, int32_t rules, PopWindowEvent* event, int32_t* code) {
  using Filter = int32_t (*)(int32_t attention);
  Filter filter = reinterpret_cast<Filter>(PARTSC3.filter_callback);
  if (filter) mode = PARTSC3.filter_mode;
  for (;;) {
    int32_t attention = 0;
    DLM_attn_attn(mode, &attention);
    if (filter && filter(attention) != 0) {
      *code = frame_filter_code(attention);
      return 0;
    }
    switch (attention) {
      case DLM_ATTN_WINDOW: {
        int32_t from = 0, object = 0, record[3] = {};
        int32_t event_code = DLM_pop_QryEventType(&from, &object, record);
        if (from != window) continue;
        *event = PopWindowEvent{object, record[0], event_code, record[2]};
        return 1;
      }
      case DLM_ATTN_MENU: *code = POP_MENU_PICK; return 0;
      case DLM_ATTN_END: *code = POP_QUIT; return 0;
      case 4:
        if (!(rules & POP_LOOP_ENDS_ON_4)) continue;
        *code = POP_LEFT_PART_MODE;
        return 0;
      case 1:
      case 2:
      case 3:
        if (!(rules & POP_LOOP_PASSES_ATTENTIONS)) continue;
        *code = frame_filter_code(attention);
        return 0;
      default: continue;
    }
  }
}

void parts_radio_select(int32_t window, int32_t button, int32_t* current) {
  DLM_pop_SetButtonFlag(window, *current, 0);
  DLM_pop_SetButtonFlag(window, button, 1);
  *current = button;
}

void parts_pair_buttons(int32_t state, int32_t window, int32_t button, int32_t other) {
  DLM_pop_SetButtonFlag(window, button, state == 1 ? 1 : 0);
  DLM_pop_SetButtonFlag(window, other, 0);
}

int32_t parts_keyin_drop_copies(int32_t* result, int32_t window, int32_t count) {
  if (window != 66 && window != 68 && window != 70) {
    *result = POP_NOT_SERVED;
    return 0;
  }
  for (int32_t i = 1; i <= count; ++i) {
    if (DLM_pop_DeleteObject(window, 99 + i) != 0 || DLM_pop_DeleteObject(window, 199 + i) != 0) {
      *result = POP_DLGMGR_FAILED;
      return 0;
    }
  }
  *result = POP_DONE;
  return 1;
}

}  // extern "C"
