// The layout, event loop and buttons shared by the list windows.
#include "partsfn/display/callback_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/display/list_windows.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/model/sysfile.h"
#include "platform/coredata/coredata.h"
#include "support/env_guard.h"

namespace {

struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};
Rect rect_of(int32_t window, int32_t object) {
  Rect r;
  DLM_pop_GetObjectSize(window, object, &r.x, &r.y, &r.w, &r.h);
  return r;
}

int32_t flags_for(int32_t columns, int32_t lines, int32_t placement) {
  int32_t f = list_win_with(0, kListWinWidthShift, 0xFF, columns);
  f = list_win_with(f, kListWinHeightShift, 0xFF, lines);
  return list_win_with(f, kListWinPlacementShift, 0xFF, placement);
}

class CallbackFrameTest : public DisplayTest {};

TEST_F(CallbackFrameTest, LibraryListGrowsAndShrinksByItsUnits) {
  ASSERT_EQ(DLM_pop_MakeWindow(65), 0);
  const Rect list = rect_of(65, 1), below = rect_of(65, 9), corner = rect_of(65, 7), frame = rect_of(65, 0);
  int32_t code = -1;
  // The default size only places the window.
  ASSERT_EQ(parts_pop_layout(65, flags_for(80, 10, 1), &code), 1);
  EXPECT_EQ(rect_of(65, 1), list);
  EXPECT_EQ(rect_of(65, 0).w, frame.w);
  // 70 columns and 12 lines: 70 units narrower, 48 taller.
  ASSERT_EQ(parts_pop_layout(65, flags_for(70, 12, 1), &code), 1);
  EXPECT_EQ(rect_of(65, 1), (Rect{list.x, list.y, list.w - 70, list.h + 48}));
  EXPECT_EQ(rect_of(65, 9), (Rect{below.x, below.y + 48, below.w, below.h}));
  EXPECT_EQ(rect_of(65, 7), (Rect{corner.x - 70, corner.y + 48, corner.w, corner.h}));
  EXPECT_EQ(rect_of(65, 0).w, frame.w - 70);
  EXPECT_TRUE(transcript_has("window min size 65 " + std::to_string(frame.w - 70) + " " +
                             std::to_string(frame.h + 48)))
      << transcript();
  // A window shown before keeps the operator's geometry.
  const Rect kept = rect_of(65, 1);
  ASSERT_EQ(parts_pop_layout(65, flags_for(40, 20, 1) | kListWinShown, &code), 1);
  EXPECT_EQ(rect_of(65, 1), kept);
  EXPECT_EQ(parts_pop_layout(66, flags_for(40, 20, 1), &code), 0);
  EXPECT_EQ(code, POP_NOT_SERVED);
}

// Far below its default the list keeps one line and the drawing area one
// unit: what lies below them moves by what they really gave, and the
// window keeps the same room for them.
TEST_F(CallbackFrameTest, AShrinkStopsAtOneLineOrUnit) {
  struct Case {
    int32_t window, object, below, columns, lines, unit;
  } cases[] = {
      {102, 1, 2, 50, 1, 24},   // the format list: 150 - 9 x 24 would be below 0
      {67, 2, 3, 60, 1, 24},    // the tree: 222 - 216 leaves 6
      {72, 5, 6, 20, 1, 24},    // the view list (its buttons move down and right)
      {74, 4, 17, 25, 11, 20},  // the parametric preview's drawing area: 250 - 240
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    ASSERT_EQ(DLM_pop_MakeWindow(c.window), 0);
    const Rect grown = rect_of(c.window, c.object), below = rect_of(c.window, c.below),
               frame = rect_of(c.window, 0);
    int32_t code = -1;
    ASSERT_EQ(parts_pop_layout(c.window, flags_for(c.columns, c.lines, 0), &code), 1) << code;
    const Rect now = rect_of(c.window, c.object);
    EXPECT_EQ(now.h, c.unit);
    const int32_t taken = grown.h - c.unit;
    EXPECT_EQ(rect_of(c.window, c.below).y, below.y - taken);
    EXPECT_EQ(rect_of(c.window, 0).h, frame.h - taken);
  }
  // A list already no higher than a line keeps its height.
  ASSERT_EQ(DLM_pop_SetObjectSize(102, 1, 10, 34, 360, 20), 0);
  int32_t code = -1;
  ASSERT_EQ(parts_pop_layout(102, flags_for(50, 1, 0), &code), 1);
  EXPECT_EQ(rect_of(102, 1).h, 20);
}

// Every window the module lays out opens with the example system file,
// whose stored window sizes are all 0 (the least size of each window):
// the definition is built, the layout succeeds and the window's list or
// drawing area keeps at least one line or unit.
TEST_F(CallbackFrameTest, EveryWindowOpensWithTheExampleSystemFile) {
  testsupport::EnvGuard drive("QVDRIVE_Q", (std::string(TARVEX_SOURCE_DIR) + "/examples/sessions").c_str());
  IDM_idm_vvtbl_vvinit();
  const int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
  ASSERT_NE(volume, 0);
  QVFILE.system_drive = static_cast<char>(volume);
  ASSERT_EQ(C_parts_readsysf(), 0);
  struct Case {
    int32_t code, window, shown, unit;
  } cases[] = {
      {PARTS_WIN_LIBRARY | 0x1, 65, 1, 24},      {PARTS_WIN_TREE | 0x1, 67, 2, 24},
      {PARTS_WIN_TREE | 0x2, 69, 4, 24},         {PARTS_WIN_DRAWING | 0x1, 71, 3, 20},
      {PARTS_WIN_VIEWS, 72, 5, 24},              {PARTS_WIN_DRAWING | 0x8, 73, 5, 20},
      {PARTS_WIN_PARAMETRIC | 0x2, 74, 4, 20},   {PARTS_WIN_SORT, 75, 0, 0},
      {PARTS_WIN_BOM | 0x1, 100, 6, 20},         {PARTS_WIN_BOM | 0x8, 101, 0, 0},
      {PARTS_WIN_BOM | 0x2, 102, 1, 24},         {PARTS_WIN_BOM | 0x4, 103, 13, 24},
      {PARTS_WIN_HIDDEN | 0x1, 127, 1, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    ListWinDef def{};
    const int32_t rc = parts_pop_seldef(c.code, &def);
    ASSERT_TRUE(rc == 0 || rc == POP_DEFAULTS) << rc;
    ASSERT_EQ(def.window, c.window);
    ASSERT_EQ(DLM_pop_MakeWindow(c.window), 0);
    int32_t code = -1;
    EXPECT_EQ(parts_pop_layout(c.window, def.flags, &code), 1) << code;
    if (c.shown == 0) continue;
    const Rect r = rect_of(c.window, c.shown);
    EXPECT_GE(r.h, c.unit);
    EXPECT_GE(r.w, c.unit);
  }
  IDM_idm_vvtbl_vvinit();
}

TEST_F(CallbackFrameTest, EventLoopEndsOnAttentionsByTheWindowsRules) {
  struct Case {
    const char* script;
    int32_t mode, rules;
    int32_t answer, code, object;
  } cases[] = {
      // An event of another window is ignored.
      {"window 72 0 close\nwindow 65 9 button\n", kPopAttnMode, 0, 1, POP_DONE, 9},
      {"menu 1 1\n", kPopAttnMode, 0, 0, POP_MENU_PICK, 0},
      {"end\n", kPopAttnMode, 0, 0, POP_QUIT, 0},
      {"back\n", kPopAttnModeReply, POP_LOOP_ENDS_ON_4, 0, POP_LEFT_PART_MODE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    dlgmgr_host::reset();
    for (int32_t w : {65, 72}) ASSERT_EQ(DLM_pop_MakeWindow(w) | DLM_pop_DisplayWindow(w), 0);
    DLM_menu_setblock(7);
    DLM_menu_setid(1);
    script(c.script);
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    EXPECT_EQ(parts_pop_next_event(65, c.mode, c.rules, &event, &code), c.answer);
    EXPECT_EQ(code, c.code) << dlgmgr_host::failure();
    if (c.answer == 1) {
      EXPECT_EQ(event.object, c.object);
      EXPECT_EQ(event.kind, DLM_KIND_BUTTON);
    }
  }
}

TEST_F(CallbackFrameTest, ButtonsAndKeyInCopies) {
  ASSERT_EQ(DLM_pop_MakeWindow(66), 0);
  int32_t result = -1;
  EXPECT_EQ(parts_keyin_drop_copies(&result, 65, 1), 0);
  EXPECT_EQ(result, POP_NOT_SERVED);
  // Window 66 has no copies yet: the first deletion fails.
  EXPECT_EQ(parts_keyin_drop_copies(&result, 66, 1), 0);
  EXPECT_EQ(result, POP_DLGMGR_FAILED);
  EXPECT_EQ(parts_keyin_drop_copies(&result, 66, 0), 1);
  EXPECT_EQ(result, POP_DONE);
}

}  // namespace
