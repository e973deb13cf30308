// The stand-in's window definitions, the display and cursor, message-box
// answers, and drawing windows shown through the model database.
#include <gtest/gtest.h>

#include <string>

#include "dlgmgr_fixture.h"

namespace {

struct Rect {
  int32_t x, y, width, height;
};

Rect rect_of(int32_t window, int32_t object) {
  Rect r{-1, -1, -1, -1};
  EXPECT_EQ(DLM_pop_GetObjectSize(window, object, &r.x, &r.y, &r.width, &r.height), 0) << window << "/" << object;
  return r;
}

TEST_F(DlgTest, EveryPartsWindowIsDefinedAtItsNominalSize) {
  EXPECT_EQ(dlgmgr_host::window_definitions_error(), "");
  struct Case {
    int32_t window, width, height;
  } cases[] = {
      {65, 510, 310}, {66, 370, 100}, {67, 580, 295}, {68, 395, 260},  {69, 580, 295},  {70, 380, 310},
      {71, 500, 460}, {72, 360, 260}, {73, 500, 460}, {74, 500, 460},  {75, 265, 150},  {100, 500, 500},
      {101, 390, 205}, {102, 380, 235}, {103, 495, 250}, {127, 175, 430},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DLM_pop_MakeWindow(c.window), 0);
    Rect frame = rect_of(c.window, 0);
    EXPECT_EQ(frame.width, c.width) << c.window;
    EXPECT_EQ(frame.height, c.height) << c.window;
  }
}

TEST_F(DlgTest, DefinedObjectsHaveTheirKindsAndRectangles) {
  ASSERT_EQ(DLM_pop_MakeWindow(68), 0);
  Rect label = rect_of(68, 2), key = rect_of(68, 5);
  EXPECT_EQ(label.y, key.y);  // the first description line is one row
  EXPECT_GT(key.x, label.x + label.width - 1);
  EXPECT_GT(rect_of(68, 10).x, 0);

  // Events reach objects of their own kind only.
  DLM_pop_DisplayWindow(68);
  script("window 68 12 button\n");
  EXPECT_EQ(attn(DLM_MASK_WINDOW), DLM_ATTN_END);
  EXPECT_NE(dlgmgr_host::failure().find("object 12 is of another kind"), std::string::npos);
  dlgmgr_host::reset();
  DLM_pop_MakeWindow(73);
  DLM_pop_DisplayWindow(73);
  script("window 73 7 button\nwindow 73 1 button\n");
  EXPECT_EQ(attn(DLM_MASK_WINDOW), DLM_ATTN_WINDOW);  // a toggle is a button
  EXPECT_EQ(attn(DLM_MASK_WINDOW), DLM_ATTN_END);     // a label takes no events
}

TEST_F(DlgTest, ADefinedWindowKeepsGeometryAndModeBetweenMakings) {
  int32_t mode = -1;
  EXPECT_EQ(DLM_pop_GetWindowMode(67, &mode), 0);  // answers before it is made
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(DLM_pop_SetWindowMode(67, 1), 0);
  ASSERT_EQ(DLM_pop_MakeWindow(67), 0);
  ASSERT_EQ(DLM_pop_SetObjectSize(67, 2, 5, 6, 700, 300), 0);
  ASSERT_EQ(DLM_pop_SetObjectSize(67, 0, 40, 50, 720, 380), 0);
  DLM_pop_LBoxAddEnd(67, 2, "PART-A");
  EXPECT_EQ(DLM_pop_DisplayWindow(67), 0);
  ASSERT_EQ(DLM_pop_CloseWindow(67), 0);
  EXPECT_EQ(DLM_pop_CloseWindow(67), 1);    // not made
  EXPECT_EQ(DLM_pop_DisplayWindow(67), 1);  // not made
  EXPECT_EQ(rect_of(67, 2).width, 700);    // asked while closed
  EXPECT_EQ(DLM_pop_DeleteObject(67, 7), 0);
  ASSERT_EQ(DLM_pop_MakeWindow(67), 0);
  EXPECT_EQ(rect_of(67, 0).x, 40);
  EXPECT_EQ(rect_of(67, 2).height, 300);
  char text[256];
  EXPECT_EQ(DLM_pop_GetListItem(67, 2, 1, text), 1);  // the list is filled anew
  EXPECT_EQ(DLM_pop_GetWindowMode(67, &mode), 0);
  EXPECT_EQ(mode, 1);
  int32_t x, y, w, h;
  EXPECT_EQ(DLM_pop_GetObjectSize(67, 99, &x, &y, &w, &h), 0);  // a new object is made on first use
  dlgmgr_host::reset();  // back to the definition
  EXPECT_EQ(rect_of(67, 2).width, 560);
}

TEST_F(DlgTest, TheMainWindowsDrawingAreaIsObjectZeroOfWindowZero) {
  Rect area = rect_of(0, 0);
  EXPECT_GT(area.width, 0);
  EXPECT_GT(area.height, 0);
  EXPECT_EQ(DLM_pop_MakeWindow(0), 1);
}

TEST_F(DlgTest, DisplaySizeAndCursorFromTheHostAndTheScript) {
  int32_t w = 0, h = 0;
  ASSERT_EQ(DLM_ulib_QryDisplaySize(&w, &h), 0);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  dlgmgr_host::set_display_size(0, 0);
  w = h = -7;
  EXPECT_EQ(DLM_ulib_QryDisplaySize(&w, &h), 1);
  EXPECT_EQ(w, -7);  // left as it was

  int32_t x = -1, y = -1;
  DLM_ulib_qrycrpos(&x, &y);
  EXPECT_EQ(x, 0);
  dlgmgr_host::set_cursor(900, 700);
  DLM_ulib_qrycrpos(&x, &y);
  EXPECT_EQ(x, 900);
  EXPECT_EQ(y, 700);

  // A cursor line moves the cursor where the script reaches it: at the
  // head of the script for a query, or passed over by an attention.
  script("cursor 10 20\nmenu 1 1\ncursor 30 40\nend\n");
  DLM_ulib_qrycrpos(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  DLM_menu_setblock(7);
  DLM_menu_setid(1);
  EXPECT_EQ(attn(0), DLM_ATTN_MENU);
  EXPECT_EQ(attn(0), DLM_ATTN_END);
  DLM_ulib_qrycrpos(&x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  std::string error;
  EXPECT_FALSE(dlgmgr_host::load_script_text("cursor 1\n", "t", &error));
  EXPECT_NE(error.find("cursor takes X Y"), std::string::npos) << error;
}

TEST_F(DlgTest, MessageBoxesTakeTheAnswersGiven) {
  dlgmgr_host::answer_message_box(16);
  dlgmgr_host::answer_message_box(0);
  EXPECT_EQ(DLM_msg_msgboxxb(7, 147, 20, 4, 0), 16);
  EXPECT_EQ(DLM_msg_msgboxxb(7, 147, 20, 4, 0), 0);
  EXPECT_EQ(DLM_msg_msgboxxb(7, 147, 20, 4, 0), 4);  // then the default
  EXPECT_EQ(last(), "message box 20 answered 4");
}

TEST_F(DlgTest, DrawingWindowsAreShownThroughTheModelDatabase) {
  EXPECT_EQ(C_dwgut_DisplayWindow(71), 1);  // not made
  ASSERT_EQ(DLM_pop_MakeWindow(71), 0);
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(C_dwgut_DisplayWindow(71), 0);
  EXPECT_EQ(dlgmgr_host::transcript_text(), "window display 71\ndraw area 71 3\n");
}

}  // namespace
