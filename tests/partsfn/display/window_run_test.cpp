// Opening, running and closing list windows, their result codes, and the
// placement of windows.
#include "partsfn/display/window_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"

namespace {

// What the test callbacks do, and what they saw.
struct RunScript {
  int32_t content_answer = 1, content_code = POP_DONE;
  int32_t event_code = POP_DONE;
  int32_t content_calls = 0, event_calls = 0;
  int32_t flags_seen = 0;
  const char* title_seen = nullptr;
};
RunScript g_run;

int32_t run_test_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char* title,
                         int32_t flags, ListWinCallback, ListWinCallback, void*, WinRequest*) {
  ++g_run.content_calls;
  g_run.flags_seen = flags;
  g_run.title_seen = title;
  DLM_pop_LBoxAddEnd(window, 2, "PART-A");
  DLM_pop_LBoxAddEnd(window, 2, "PART-B");
  *result = g_run.content_code;
  return g_run.content_answer;
}

// Waits for a pick in the tree list and hands its line back; a menu pick
// ends the window with the menu's code.
int32_t run_test_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                       ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  ++g_run.event_calls;
  if (g_run.event_code != POP_DONE) {
    *result = g_run.event_code;
    return 0;
  }
  for (;;) {
    int32_t attention = 0;
    DLM_attn_attn(DLM_MASK_WINDOW, &attention);
    if (attention == DLM_ATTN_MENU || attention == DLM_ATTN_END) {
      *result = attention == DLM_ATTN_MENU ? POP_MENU_PICK : POP_QUIT;
      return 0;
    }
    int32_t w = 0, object = 0, record[3] = {};
    if (DLM_pop_QryEventType(&w, &object, record) != DLM_EVENT_LINE || w != window) continue;
    char text[256];
    DLM_pop_SelListItem(window, object, &request->line, text);
    *result = POP_DONE;
    return 1;
  }
}

class WindowRunTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    g_run = RunScript{};
    parts_pop_set_callbacks(67, ListWinCallback{&run_test_content}, ListWinCallback{&run_test_event});
    parts_pop_set_callbacks(71, ListWinCallback{&run_test_content}, ListWinCallback{&run_test_event});
  }

  // Defines, opens, runs and closes a window as the window administration
  // does; the run's result, or the opening's when it failed.
  int32_t open_run_close(int32_t code, WinRequest* request, ListWinDef* def) {
    int32_t rc = parts_pop_seldef(code, def);
    if (rc != POP_DONE && rc != POP_DEFAULTS) return PARTS_DSP_WINDOW_FAILED;
    const ListWinDef& d = *def;
    rc = parts_pop_open(d.window, d.x, d.y, d.width, d.height, d.title, d.flags, d.content, d.event, d.extra,
                        request);
    if (rc != 0) return rc;
    parts_pop_getrec(d.window, def);
    rc = parts_pop_run(d.window, d.x, d.y, d.width, d.height, d.title, d.flags, d.content, d.event, d.extra,
                       request);
    if (parts_pop_close(d.window) != 0 && rc == 0) rc = PARTS_DSP_WINDOW_FAILED;
    return rc;
  }
};

TEST_F(WindowRunTest, OneListWindowOpenedRunWithAListPickAndClosed) {
  script("window 67 2 list 2\n");
  WinRequest request{};
  ListWinDef def{};
  EXPECT_EQ(open_run_close(0x10001, &request, &def), 0);
  EXPECT_EQ(request.line, 2);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  std::string shown = transcript();
  std::printf("%s", shown.c_str());  // the transcript of the window
  EXPECT_EQ(shown,
            "window make 67\n"
            "window label 67 TREE\n"
            "list add 67 2 1 PART-A\n"
            "list add 67 2 2 PART-B\n"
            "window display 67\n"
            "attn 0x40: window 67 2 kind 7 2\n"
            "window close 67\n");
  ListWinDef kept{};
  ASSERT_EQ(parts_pop_getrec(67, &kept), POP_DONE);
  EXPECT_NE(kept.flags & kListWinShown, 0);
  EXPECT_EQ(g_run.flags_seen & kListWinShown, 0);  // laid out the first time

  // Opened again, the window keeps its definition and its callbacks see it
  // was shown.
  script("menu -1 -1\n");
  EXPECT_EQ(open_run_close(0x10001, &request, &def), 5);  // a menu pick: the menu loop takes it
  EXPECT_NE(g_run.flags_seen & kListWinShown, 0);
}

TEST_F(WindowRunTest, AWindowThatFailsToOpenIsClosedAndDefinedAnewNextTime) {
  std::memcpy(PARTSCOM.tree_title, "MY TREE", 8);
  g_run.content_answer = 0;
  g_run.content_code = POP_DLGMGR_FAILED;
  WinRequest request{};
  ListWinDef def{};
  EXPECT_EQ(open_run_close(0x10001, &request, &def), PARTS_DSP_WINDOW_FAILED);
  EXPECT_EQ(transcript(),
            "window make 67\nwindow label 67 MY TREE\nlist add 67 2 1 PART-A\nlist add 67 2 2 PART-B\n"
            "window close 67\n");  // never displayed
  EXPECT_EQ(g_run.event_calls, 0);
  EXPECT_EQ(parts_pop_findrec(67, &def), POP_NOTHING);  // the record of the failed opening goes

  // Next time from the defaults again.
  PARTSCOM.tree_title[0] = '\0';
  EXPECT_EQ(parts_pop_seldef(0x10001, &def), POP_DEFAULTS);
  EXPECT_STREQ(def.title, "TREE");

  // A window without callbacks cannot be opened.
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(open_run_close(0x400000, &request, &def), PARTS_DSP_WINDOW_FAILED);
  EXPECT_EQ(transcript(), "window make 72\nwindow label 72 VIEW-LIST\nwindow close 72\n");
  EXPECT_EQ(parts_pop_run(72, 0, 0, 0, 0, "", 0, ListWinCallback{}, ListWinCallback{}, nullptr, &request),
            PARTS_DSP_WINDOW_FAILED);
  EXPECT_EQ(parts_pop_close(72), PARTS_DSP_WINDOW_FAILED);  // not made
}

TEST_F(WindowRunTest, DrawingWindowsAreShownThroughTheModelDatabase) {
  WinRequest request{};
  ListWinDef def{};
  g_run.event_code = POP_CANCELLED;
  EXPECT_EQ(open_run_close(0x40001, &request, &def), PARTS_DSP_CANCELLED);
  EXPECT_TRUE(transcript_has("window display 71")) << transcript();
  EXPECT_TRUE(transcript_has("draw area 71 3")) << transcript();
  // A title field is read up to its 20 characters.
  std::memcpy(PARTSCOM.preview_title, "PREVIEW-OF-A-LIBRARY-DRAWING", 20);
  PARTS_POP_clear_wininfo();
  dlgmgr_host::clear_transcript();
  open_run_close(0x40001, &request, &def);
  EXPECT_TRUE(transcript_has("window label 71 PREVIEW-OF-A-LIBRARY")) << transcript();
}

TEST_F(WindowRunTest, CallbackCodesAndResultsMapBothWays) {
  struct Case {
    int32_t code, result, back;  // a callback's code, its result, and the code for that result
  } cases[] = {
      {0, 0, 0},     {1, 212, 1},   {3, 205, 3},   {4, 3003, 34},  {5, 3003, 34},  {6, 3003, 34},  {10, 3003, 34},
      {11, 3003, 34}, {12, 3003, 34}, {20, 3003, 34}, {22, 3003, 34}, {23, 3003, 34}, {24, 3003, 34}, {27, 3003, 34},
      {28, 3003, 34}, {29, 3003, 34}, {30, 3001, 30}, {31, 5, 31},    {32, 4, 32},    {33, 6, 33},    {34, 3003, 34},
      {35, 3, 35},   {36, 2, 36},   {37, 1, 37},   {38, 3002, 38}, {99, 3003, 34}, {-1, 3003, 34},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parts_pop_rescode(c.code), c.result) << c.code;
    EXPECT_EQ(parts_pop_cbcode(c.result), c.back) << c.code;
  }
  EXPECT_EQ(parts_pop_cbcode(300), POP_NOTHING);

  // The event callback's code reaches the window administration.
  WinRequest request{};
  ListWinDef def{};
  for (const Case& c : cases) {
    g_run.event_code = c.code;
    PARTS_POP_clear_wininfo();
    if (c.code != 0) {
      EXPECT_EQ(open_run_close(0x10001, &request, &def), c.result) << c.code;
    }
  }
}

TEST_F(WindowRunTest, PlacementByCode) {
  DLM_pop_SetObjectSize(0, 0, 100, 50, 800, 600);  // the main window's drawing area
  dlgmgr_host::set_display_size(1024, 768);
  dlgmgr_host::set_cursor(900, 700);
  struct Case {
    int32_t code, w, h, x, y;
  } cases[] = {
      {5, 400, 300, 500, 350},   // lower right of the drawing area
      {0, 300, 200, 724, 568},   // at the cursor, kept on the display
      {10, 100, 50, 900, 700},
      {1, 400, 300, 100, 50},   {2, 400, 300, 100, 200},  {3, 400, 300, 100, 350}, {4, 400, 300, 300, 350},
      {6, 400, 300, 500, 200},  {7, 400, 300, 500, 50},   {8, 400, 300, 300, 50},  {9, 401, 301, 300, 200},
      {11, 400, 300, 0, 0},     {12, 400, 300, 0, 234},   {13, 400, 300, 0, 468},  {14, 400, 300, 312, 468},
      {15, 400, 300, 624, 468}, {16, 400, 300, 624, 234}, {17, 400, 300, 624, 0},  {18, 400, 300, 312, 0},
      {19, 400, 300, 312, 234}, {20, 400, 300, 312, 234},
      {15, 1200, 900, -176, -132},  // larger than the display: a negative corner
  };
  for (const Case& c : cases) {
    int32_t x = -1, y = -1;
    EXPECT_EQ(parts_pop_place(c.code, c.w, c.h, &x, &y), 0);
    EXPECT_EQ(x, c.x) << c.code;
    EXPECT_EQ(y, c.y) << c.code;
  }
  dlgmgr_host::set_display_size(0, 0);  // not given: 1024 by 768
  int32_t x = -1, y = -1;
  parts_pop_place(19, 24, 8, &x, &y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 380);
}

}  // namespace
