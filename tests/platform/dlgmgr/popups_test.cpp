// Pop-up windows and their scripted events.
#include <cstring>

#include "dlgmgr_fixture.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// Gives each test a displayed window 47 with a list (6), a key-in (10) and a button (37). The
// tests count on this content: two list lines, the text "5" with room for 8 characters, and a
// button flag of 0. Changing any of it shifts the line numbers and values they expect.
class PopupTest : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    ASSERT_EQ(DLM_pop_MakeWindow(47), 0);
    DLM_pop_SetWindowLabel(47, "Constraints");
    DLM_pop_LBoxAddEnd(47, 6, "distance 10");
    // A last argument of 0 appends a line for column 1, but for column 2 it fills the line added
    // last. The list so has two lines, and the second reads back with a tab between its columns.
    DLM_pop_AddListItem(47, 6, 1, "angle 30", 3, 0);
    DLM_pop_AddListItem(47, 6, 2, "fixed", 3, 0);  // a second column of the last line
    DLM_pop_SetKeyinText(47, 10, "5");
    DLM_pop_SetKeyinMax(47, 10, 8);
    DLM_pop_SetButtonFlag(47, 37, 0);
    ASSERT_EQ(DLM_pop_DisplayWindow(47), 0);
  }
};

// Each attn call takes one line of the script, and the queries after it describe that event until
// the next call. The order of the attn calls must therefore match the order of the script lines.
TEST_F(PopupTest, EventsReachTheObjects) {
  script("window 47 6 list 2\nwindow 47 10 keyin 12.5\nwindow 47 37 button\nwindow 47 0 close\n");
  int32_t w = 0, o = 0, rec[3] = {};
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), -1);  // no event yet

  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_LINE);
  EXPECT_EQ(w, 47);
  EXPECT_EQ(o, 6);
  // The record holds the kind of the object first and, for a list, the picked line in its third
  // word.
  EXPECT_EQ(rec[0], DLM_KIND_LIST);
  EXPECT_EQ(rec[2], 2);
  int32_t line = 0;
  char text[256];
  DLM_pop_SelListItem(47, 6, &line, text);
  EXPECT_EQ(line, 2);
  EXPECT_STREQ(text, "angle 30\tfixed");
  EXPECT_EQ(DLM_pop_GetListHighlightCount(47, 6), 1);

  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_KEYED);
  // The scripted key-in has replaced the "5" of SetUp before the event is reported, so the value
  // is already the new one.
  double v = 0;
  ASSERT_EQ(DLM_pop_GetKeyinValue(47, 10, &v), 0);
  EXPECT_EQ(v, 12.5);

  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_PRESSED);
  EXPECT_EQ(rec[0], DLM_KIND_BUTTON);
  // The press itself turned the flag from the 0 of SetUp to 1; the program does not set it.
  EXPECT_EQ(DLM_pop_GetButtonFlag(47, 37), 1);

  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_CLOSED);
  EXPECT_EQ(rec[0], DLM_KIND_CLOSED);
  EXPECT_EQ(o, 0);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
}

TEST_F(PopupTest, EventsTheWindowCannotTakeFailTheRun) {
  struct Case {
    const char* action;
    const char* reason;
  } cases[] = {
      {"window 48 1 button", "window 48 is not shown"},
      {"window 47 6 list 3", "the list has no line 3"},
      {"window 47 10 keyin 123456789", "longer than the field takes"},
      {"window 47 6 button", "object 6 is of another kind"},
      {"window 47 37 button", "object 37 is disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // A failed run must not carry over into the next case, so the state is dropped and the window
    // built again by calling SetUp directly.
    dlgmgr_host::reset();
    SetUp();
    // This matters to the last case alone; the others name another window or object and fail
    // before the button counts.
    DLM_pop_SetEnabledFlag(47, 37, 0);
    script(std::string(c.action) + "\n");
    EXPECT_EQ(attn(0x40), DLM_ATTN_END);
    EXPECT_NE(dlgmgr_host::failure().find(c.reason), std::string::npos) << dlgmgr_host::failure();
  }
}

TEST_F(PopupTest, ListsKeyInsAndDrawingAreas) {
  DLM_pop_AddListItem(47, 6, 1, "first", 3, 1);  // replaces line 1
  DLM_pop_LBoxAddEnd(47, 6, "third");
  DLM_pop_SetListHighlight(47, 6, 3, 3);
  DLM_pop_SetListHighlight(47, 6, 3, 1);
  DLM_pop_DelListItem(47, 6, 1, 1);  // highlights follow their lines
  int32_t pos[4] = {};
  ASSERT_EQ(DLM_pop_GetListHighlightPos(47, 6, pos), 1);
  EXPECT_EQ(pos[0], 2);
  char text[256];
  ASSERT_EQ(DLM_pop_GetListItem(47, 6, 2, text), 0);
  EXPECT_STREQ(text, "third");
  EXPECT_EQ(DLM_pop_GetListItem(47, 6, 3, text), 1);
  DLM_pop_DelListItem(47, 6, 0, 0);
  EXPECT_EQ(DLM_pop_GetListHighlightCount(47, 6), 0);

  DLM_pop_SetKeyinText(47, 10, "30.5");
  double rad = 0, deg = 0;
  int32_t dms[3];
  // 30.5 degrees are 30 degrees and 30 minutes, hence the 30 in the second word of dms.
  ASSERT_EQ(DLM_pop_GetKeyinAngle(47, 10, &rad, &deg, dms), 0);
  EXPECT_EQ(deg, 30.5);
  EXPECT_EQ(dms[1], 30);
  DLM_pop_SetKeyinText(47, 10, "thirty");
  double v = 7;
  EXPECT_EQ(DLM_pop_GetKeyinValue(47, 10, &v), 1);
  // Setting a text shortens it silently, unlike a scripted key-in of the same field, which fails
  // the run when it is too long.
  DLM_pop_SetKeyinText(47, 10, "a very long text");  // cut to the field's maximum
  DLM_pop_GetKeyinText(47, 10, text);
  EXPECT_STREQ(text, "a very l");

  double parms[4] = {10, 20, 7, 0.5}, back[4] = {};
  ASSERT_EQ(DLM_pop_ChgDrawActive(47, 12), 0);
  DLM_pop_SetDrawParms(47, 12, parms);
  DLM_pop_GetDrawParms(47, 12, back);
  EXPECT_EQ(std::memcmp(parms, back, sizeof parms), 0);
  int32_t dw = 0, dobj = 0;
  dlgmgr_host::draw_target(&dw, &dobj);
  EXPECT_EQ(dw, 47);
  // The display is told, so that clearing its window clears the area.
  int32_t cw = 0, carea = 0;
  EXPECT_TRUE(coreutil_host::draw_target(&cw, &carea));
  // Window and object are folded into one number to compare both at once: 47 * 100 + 12 = 4712.
  EXPECT_EQ(cw * 100 + carea, 4712);
  // A draw event also leaves its point as the attention's position, which DLM_attn_ind then reads.
  script("window 47 12 draw 3 4\n");
  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  double p[2];
  ASSERT_EQ(DLM_attn_ind(p), 0);
  EXPECT_EQ(p[0], 3.0);
  // Closing the window that holds the drawing target must clear the target both here and in the
  // display, or later drawing would go to a window that is gone.
  ASSERT_EQ(DLM_pop_CloseWindow(47), 0);
  dlgmgr_host::draw_target(&dw, &dobj);
  EXPECT_EQ(dw, 0);
  EXPECT_FALSE(coreutil_host::draw_target(nullptr, nullptr));
  EXPECT_EQ(DLM_pop_DisplayWindow(47), 1);
  // The start value 9 shows that the failing call writes the 0 itself.
  int32_t mode = 9;
  EXPECT_EQ(DLM_pop_GetWindowMode(47, &mode), 1);
  EXPECT_EQ(mode, 0);  // failure counts as mode 0
}

TEST_F(PopupTest, HighlightModeFiveLeavesOneHighlightedLine) {
  DLM_pop_LBoxAddEnd(47, 6, "third");
  DLM_pop_SetListHighlight(47, 6, 3, 1);
  // Two highlights are set first so that the switch to mode 5 has something to clear.
  DLM_pop_SetListHighlight(47, 6, 3, 3);
  ASSERT_EQ(DLM_pop_GetListHighlightCount(47, 6), 2);  // until mode 5 a list keeps several
  EXPECT_EQ(DLM_pop_SetListHighlight(47, 6, 5, 0), 0);
  EXPECT_EQ(DLM_pop_GetListHighlightCount(47, 6), 0);
  script("window 47 6 list 1\nwindow 47 6 list 3\n");
  int32_t pos[4] = {};
  for (int32_t line : {1, 3}) {
    ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
    ASSERT_EQ(DLM_pop_GetListHighlightPos(47, 6, pos), 1);  // a pick replaces the highlight
    EXPECT_EQ(pos[0], line);
  }
  DLM_pop_SetListHighlight(47, 6, 3, 2);
  ASSERT_EQ(DLM_pop_GetListHighlightPos(47, 6, pos), 1);
  EXPECT_EQ(pos[0], 2);
}

}  // namespace

namespace {

int32_t g_exposed_window = 0, g_exposed_object = 0;
// Notes which area was exposed and answers 7, a value that cannot be confused with the -1 that
// expose gives when no callback is registered.
int32_t popup_test_expose(int32_t, int32_t window, int32_t object) {
  g_exposed_window = window;
  g_exposed_object = object;
  return 7;
}

}  // namespace

TEST_F(DlgTest, ScrollBarsKeepTheirThumbInRangeAndScriptsMoveThem) {
  ASSERT_EQ(DLM_pop_MakeWindow(100), 0);
  ASSERT_EQ(DLM_pop_DisplayWindow(100), 0);
  // The lower bound 5 lies above the upper bound 4, so the call is refused.
  EXPECT_EQ(DLM_pop_SetScrollMinMax(100, 22, 5, 4, 1), 1);  // an empty range
  ASSERT_EQ(DLM_pop_SetScrollMinMax(100, 22, 1, 19, 1), 0);
  EXPECT_EQ(DLM_pop_SetScrollThumbSize(100, 22, 0), 1);
  int32_t at = 0;
  const struct {
    int32_t set, expected;
  } positions[] = {{7, 7}, {0, 1}, {40, 19}};
  for (const auto& p : positions) {
    DLM_pop_SetScrollThumbPos(100, 22, p.set);
    ASSERT_EQ(DLM_pop_GetScrollThumbPos(100, 22, &at), 0);
    EXPECT_EQ(at, p.expected) << p.set;
  }
  ASSERT_EQ(DLM_pop_SetScrollMinMax(100, 22, 1, 10, 1), 0);
  DLM_pop_GetScrollThumbPos(100, 22, &at);
  EXPECT_EQ(at, 10);                                 // a narrowed range takes the thumb along
  EXPECT_EQ(DLM_pop_SetScrollMinMax(100, 6, 1, 3, 1), 1);  // a drawing area is no scroll bar

  // The scripted 25 lies past the end of the range and is held to 10, like a position set by the
  // program.
  script("window 100 22 scroll 25\nwindow 100 0 resize\n");
  int32_t w = 0, o = 0, rec[3] = {};
  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_SCROLLED);
  EXPECT_EQ(o, 22);
  DLM_pop_GetScrollThumbPos(100, 22, &at);
  EXPECT_EQ(at, 10);
  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_RESIZED);
  EXPECT_EQ(w, 100);
}

// The window is made but not displayed; expose runs the callback all the same and hands back its
// answer. Registering a null pointer takes the callback away again.
TEST_F(DlgTest, AnExposedDrawingAreaRunsItsCallback) {
  ASSERT_EQ(DLM_pop_MakeWindow(100), 0);
  EXPECT_EQ(dlgmgr_host::expose(100, 6), -1);  // none registered
  EXPECT_EQ(DLM_pop_SetExposeCallback(100, 8, &popup_test_expose), 1);  // a key-in
  ASSERT_EQ(DLM_pop_SetExposeCallback(100, 6, &popup_test_expose), 0);
  EXPECT_EQ(dlgmgr_host::expose(100, 6), 7);
  EXPECT_EQ(g_exposed_window, 100);
  EXPECT_EQ(g_exposed_object, 6);
  DLM_pop_SetExposeCallback(100, 6, nullptr);
  EXPECT_EQ(dlgmgr_host::expose(100, 6), -1);
}

TEST_F(PopupTest, ListAndDrawingAreaEventsCarryTheCodeGiven) {
  ASSERT_EQ(DLM_pop_MakeWindow(127) | DLM_pop_DisplayWindow(127), 0);
  // The optional last number of a list or draw line becomes the event code. With 14 a draw line
  // reports a resize, and without a number it counts as a press.
  script("window 47 6 list 1 21\nwindow 127 1 draw 3.5 1 14\nwindow 127 1 draw 3.5 1\n");
  int32_t w = 0, o = 0, rec[3] = {};
  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), 21);
  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_RESIZED);
  EXPECT_EQ(rec[0], DLM_KIND_DRAW);
  ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
  EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), DLM_EVENT_PRESSED);
}

TEST_F(PopupTest, AVisualMenuChoosesThePictureAtThePick) {
  ASSERT_EQ(DLM_pop_MakeWindow(127), 0);
  EXPECT_EQ(DLM_pop_VisualMenuAllocate(127, 2, 3), 1);  // a button is no drawing area
  ASSERT_EQ(DLM_pop_VisualMenuAllocate(127, 1, 3), 0);
  ASSERT_TRUE(dlgmgr_host::set_picture(127, 1, 2, ElemPtr{1, 25}));
  EXPECT_FALSE(dlgmgr_host::set_picture(127, 1, 4, ElemPtr{1, 25}));
  int32_t item = -1;
  EXPECT_EQ(DLM_pop_VisualMenuGetNo(127, 1, &item), 1);  // none chosen yet
  // With three items, 2.7 belongs to item 2 and is not rounded up to 3, while 4.0 is already
  // outside. The refused pick chooses nothing.
  const double at[2] = {2.7, 0.0}, outside[2] = {4.0, 0.0};
  EXPECT_EQ(DLM_pop_VisualMenuSelect(127, 1, outside), 1);
  ASSERT_EQ(DLM_pop_VisualMenuSelect(127, 1, at), 0);
  ASSERT_EQ(DLM_pop_VisualMenuGetNo(127, 1, &item), 0);
  EXPECT_EQ(item, 2);
  ElemPtr picture{};
  ASSERT_EQ(DLM_pop_VisualMenuGetPtr(127, 1, item, &picture), 0);
  EXPECT_EQ(picture.elem, 25);
  double parms[4] = {};
  ASSERT_EQ(DLM_pop_GetWindowAllParm(400, 320, 50, 25, 100, 50, 0.0, 1.0, parms), 0);
  // The scale is the smaller of 400 / 100 = 4 and 320 / 50 = 6.4, so the 100 by 50 extent fits in
  // both directions.
  EXPECT_DOUBLE_EQ(parms[3], 4.0);
  EXPECT_EQ(DLM_pop_GetWindowAllParm(0, 320, 50, 25, 100, 50, 0.0, 1.0, parms), 1);
}

// A key-in field reports the focus coming (11) and leaving (12) besides a
// completed key-in (10); the focus alone keeps the field's text, leaving
// it takes what was typed.
TEST_F(PopupTest, KeyInFieldsReportTheFocusComingAndLeaving) {
  script("window 47 10 focus\nwindow 47 10 leave 7.5\nwindow 47 10 leave\nwindow 47 10 keyin 8\n");
  // The field starts with the "5" of SetUp. Coming into it leaves 5, leaving with 7.5 takes 7.5,
  // leaving again without a text keeps 7.5, and the key-in makes it 8.
  struct Step {
    int32_t code;
    double value;
  } steps[] = {{DLM_EVENT_FOCUS_IN, 5}, {DLM_EVENT_FOCUS_OUT, 7.5}, {DLM_EVENT_FOCUS_OUT, 7.5}, {DLM_EVENT_KEYED, 8}};
  for (const Step& st : steps) {
    int32_t w = 0, o = 0, rec[3] = {};
    double v = 0;
    ASSERT_EQ(attn(0x40), DLM_ATTN_WINDOW);
    EXPECT_EQ(DLM_pop_QryEventType(&w, &o, rec), st.code);
    EXPECT_EQ(rec[0], DLM_KIND_KEYIN);
    ASSERT_EQ(DLM_pop_GetKeyinValue(47, 10, &v), 0);
    EXPECT_EQ(v, st.value);
  }
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  std::string error;
  // A focus line takes no text, so the script is already refused on loading, before any event
  // could run.
  EXPECT_FALSE(dlgmgr_host::load_script_text("window 47 10 focus 3\n", "t", &error));
}

// The pictures a host gives a visual menu are kept with the area: each
// later allocation shows them again, the first N of them for N items.
TEST_F(DlgTest, AVisualMenuKeepsThePicturesGivenIt) {
  EXPECT_FALSE(dlgmgr_host::set_pictures(127, 2, {ElemPtr{1, 5}}));  // a button
  EXPECT_FALSE(dlgmgr_host::set_pictures(999, 1, {ElemPtr{1, 5}}));  // no such window
  // The pictures are given before the window is made and outlast each close in the loop below.
  ASSERT_TRUE(dlgmgr_host::set_pictures(127, 1, {ElemPtr{1, 5}, ElemPtr{1, 6}, ElemPtr{1, 7}}));
  for (int32_t size : {2, 4}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(DLM_pop_MakeWindow(127), 0);
    ASSERT_EQ(DLM_pop_VisualMenuAllocate(127, 1, size), 0);
    ElemPtr e{};
    ASSERT_EQ(DLM_pop_VisualMenuGetPtr(127, 1, 2, &e), 0);
    EXPECT_EQ(e.elem, 6);
    // Size 2 refuses item 3 and clears e, which still held element 6. Size 4 shows element 7 there
    // and accepts item 4 too, but has no picture for it, so e is null with a good answer.
    EXPECT_EQ(DLM_pop_VisualMenuGetPtr(127, 1, 3, &e), size < 3 ? 1 : 0);
    EXPECT_EQ(e.elem, size < 3 ? 0 : 7);
    EXPECT_EQ(DLM_pop_VisualMenuGetPtr(127, 1, 4, &e), size < 4 ? 1 : 0);
    EXPECT_EQ(e.elem, 0);  // beyond the pictures given
    ASSERT_EQ(DLM_pop_CloseWindow(127), 0);
  }
}

// A window stacks over the base or over a made window; a saved state
// (blocks and drawing target) comes back as it was saved, the latest first.
TEST_F(DlgTest, StackingAndTheSavedState) {
  EXPECT_EQ(DLM_pop_StackWindow(57, 29), 1);  // 29 is not made
  ASSERT_EQ(DLM_pop_MakeWindow(29), 0);
  EXPECT_EQ(DLM_pop_StackWindow(57, 29), 0);
  EXPECT_EQ(last(), "window stack 57 on 29");
  EXPECT_EQ(DLM_pop_StackWindow(58, 1), 0);
  EXPECT_EQ(last(), "window stack 58 on base");

  EXPECT_EQ(DLM_ulib_RestoreState(), 1);  // nothing saved
  // The first saved state has block 13 and no drawing target; the second has block 17 on top of 13
  // and the target 58/1.
  DLM_msg_setblock(13);
  ASSERT_EQ(DLM_ulib_SaveState(), 0);
  DLM_msg_setblock(17);
  ASSERT_EQ(DLM_pop_MakeWindow(58), 0);
  ASSERT_EQ(DLM_pop_ChgDrawActive(58, 1), 0);
  ASSERT_EQ(DLM_ulib_SaveState(), 0);
  // Blocks and target are undone by hand, so whatever is found after the restores can come only
  // from the saved states.
  DLM_msg_endblock(17);
  DLM_msg_endblock(13);
  DLM_pop_ChgDrawActive(0, 0);
  int32_t w = -1, o = -1;
  ASSERT_EQ(DLM_ulib_RestoreState(), 0);
  dlgmgr_host::draw_target(&w, &o);
  EXPECT_EQ(w, 58);
  EXPECT_EQ(o, 1);
  coreutil_host::draw_target(&w, &o);
  // The restore must also reach the display's own target: 58 * 100 + 1 = 5801.
  EXPECT_EQ(w * 100 + o, 5801);
  ASSERT_EQ(DLM_ulib_RestoreState(), 0);
  dlgmgr_host::draw_target(&w, &o);
  EXPECT_EQ(w, 0);
  DLM_msg_pcmsg(5);  // shown in block 13 again
  EXPECT_TRUE(dlgmgr_host::transcript().back().message);
  EXPECT_EQ(dlgmgr_host::transcript().back().block, 13);
}
