// The drag callbacks run where the script moves the cursor, and what they
// show is gone once the attention comes.
#include <cstring>

#include "dlgmgr_fixture.h"

namespace {

// A show callback that draws a temporary line from the origin to the
// cursor (event 2) or to the picked element's pick (event 1), and notes
// what it was told; a g_answer set is answered instead (-1: 0).
int32_t g_event = 0, g_word = 0, g_answer = 0;
ElemPtr g_picked{};
ElemPtr g_last{};

int32_t show_line(int32_t event, int32_t word, ElemPtr* elements) {
  g_event = event, g_word = word;
  double at[2] = {0.0, 0.0};
  if (event == 1) {
    int32_t type[2] = {0, 0};
    DLM_attn_select(&g_picked, type, nullptr, nullptr, at);
  } else {
    DLM_attn_ind(at);
  }
  if (g_answer != 0) return g_answer < 0 ? 0 : g_answer;
  const double len = std::hypot(at[0], at[1]);
  const double line[5] = {-at[1] / len, at[0] / len, 0.0, 0.0, len};
  int32_t tmpl[kElemAttrWords] = {2, 0, 0}, status = 1;
  C_mgcrt_stoelt(tmpl, 5, line, nullptr, &elements[0], &status);
  g_last = elements[0];
  return status == 0 ? 1 : DLM_DRAG_STOP;
}

int32_t snap_two(int32_t, int32_t room, void* candidates) {
  unsigned char* c = static_cast<unsigned char*>(candidates);
  for (int32_t i = 0; i < 2 && i < room; ++i) {
    const int32_t code = 7 + i;
    const double p[2] = {1.5 * i, -2.0};
    std::memcpy(c + i * DLM_DRAG_ENTRY, &code, sizeof code);
    std::memcpy(c + i * DLM_DRAG_ENTRY + 8, p, sizeof p);
  }
  return 2;
}

bool has(const std::string& text) {
  for (const auto& r : dlgmgr_host::transcript())
    if (r.text == text) return true;
  return false;
}

TEST_F(DlgTest, DragShowsUnderTheCursorAndLeavesNothingBehind) {
  g_answer = 0;
  script("drag 30 40\ndrag 6 8\npoint 1 1\n");
  ASSERT_EQ(DLM_drag_register(3, show_line, nullptr, 0), 0);
  EXPECT_EQ(attn(0x2), DLM_ATTN_POSITION);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(g_event, 2);
  EXPECT_EQ(g_word, 3);
  // The line of the first move was erased before the second move (which
  // would lie on it), and the second when the position came; the position
  // is the attention's.
  EXPECT_TRUE(has("drag register 3 mode 0 show"));
  EXPECT_TRUE(has("drag to 30 40 event 2"));
  EXPECT_TRUE(has("drag to 6 8 event 2"));
  EXPECT_EQ(C_mgqry_getgt(&g_last), 0);
  double at[2];
  ASSERT_EQ(DLM_attn_ind(at), 0);
  EXPECT_EQ(at[0], 1.0);
  EXPECT_EQ(at[1], 1.0);
  // The registration held for that attention only.
  g_event = 0;
  script("drag 5 5\nend\n");
  attn(0x2);
  EXPECT_EQ(g_event, 0);
}

TEST_F(DlgTest, DragOverAnElementIsAPickAtTheCursor) {
  g_answer = 0;
  const ElemPtr circle = store(3, {50, 0, 10, 0, 6.283185307179586});
  // Within the aperture of the circle, then well outside it.
  script("drag 50.5 10\nend\n");
  DLM_drag_register(3, show_line, snap_two, 0);
  attn(0x1);
  EXPECT_EQ(g_event, 1);
  EXPECT_EQ(g_picked, circle);
  EXPECT_TRUE(has("drag snap 2; 7 0 -2; 8 1.5 -2"));
  // The attention that came is no pick: the drag's pick does not stay.
  ElemPtr e{1, 1};
  EXPECT_EQ(DLM_attn_select(&e, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(e.elem, 0);
}

TEST_F(DlgTest, DragAnswersStopOrNothing) {
  struct Case {
    int32_t answer;
    const char* line;
  } cases[] = {{DLM_DRAG_STOP, "drag stopped"}, {-1, "drag show 0"}};
  for (const Case& c : cases) {
    dlgmgr_host::reset();
    g_answer = c.answer;
    g_event = 0;
    script("drag 3 4\ndrag 6 8\nend\n");
    DLM_drag_register(3, show_line, nullptr, 5);
    attn(0x2);
    EXPECT_TRUE(has(c.line));
    // After a stop the second move calls nothing.
    EXPECT_EQ(has("drag to 6 8 event 2"), c.answer != DLM_DRAG_STOP);
  }
  g_answer = 0;
  EXPECT_EQ(DLM_drag_register(4, show_line, nullptr, 0), 1);
  const double v[2] = {40, 20};
  EXPECT_EQ(DLM_drag_data(8, v), 0);
  EXPECT_EQ(last(), "drag data 8 40 20");
  EXPECT_EQ(DLM_drag_data(3, v), 1);
}

TEST_F(DlgTest, SeldataAnswersTheQuarterOfAnEllipsePick) {
  // An ellipse about (10, 20) whose first axis runs at 90 degrees: its own
  // x is the model's y, its own y the model's -x.
  const EllipseRecord r = {{10, 20}, {0, 8}, {-4, 0}, 0.0, 6.283185307179586};
  int32_t header[kElemAttrWords] = {15, 1, 1}, status = 1;
  ElemPtr ell{};
  C_mgcrt_stoell(header, &r, &ell, &status);
  ASSERT_EQ(status, 0);
  const ElemPtr line = store(2, {0, 1, -50, 0, 10});
  struct Case {
    double x, y;
    int32_t quarter;  // 0: refused
  } cases[] = {{8, 26, 1}, {8, 14, 2}, {12, 14, 3}, {12, 26, 4}, {5, -50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    script("pick " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    attn(0x1);
    ElemPtr picked{};
    DLM_attn_select(&picked, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(picked, c.quarter ? ell : line);
    int32_t q = -1;
    EXPECT_EQ(DLM_attn_seldata(4, &q), c.quarter ? 0 : 1);
    if (c.quarter) {
      EXPECT_EQ(q, c.quarter);
    }
  }
  EXPECT_EQ(DLM_attn_seldata(1, nullptr), 1);
}

}  // namespace
