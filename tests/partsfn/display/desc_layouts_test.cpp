// Row layouts of the description and search windows, over the rectangles
// of the dialog manager's window definitions: label 2 at (10, 34) 120 x 20,
// the first key-in at x 135, 20 high (215 wide in window 66, 160 in 68 and
// 70); a row pitch of 25.
#include "partsfn/display/desc_layouts.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"

namespace {

class DescLayoutsTest : public DisplayTest {
 protected:
  struct Layout {
    int32_t rc = -1, width = 0, height = 0;
    std::vector<PopPlacement> entries;
    std::map<int32_t, PopPlacement> by_object;
  };
  static Layout run(int32_t (*rows)(int32_t, int32_t, PopNode**, int32_t*, int32_t*), int32_t window, int32_t n) {
    Layout out;
    PopNode* list = nullptr;
    out.rc = rows(window, n, &list, &out.width, &out.height);
    for (PopNode* node = list; node; node = node->following) {
      PopPlacement p = *static_cast<PopPlacement*>(node->data);
      out.entries.push_back(p);
      out.by_object[p.object] = p;
    }
    if (list) parts_pop_lfree(list);
    return out;
  }
  static void expect_at(const Layout& l, int32_t object, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto it = l.by_object.find(object);
    ASSERT_NE(it, l.by_object.end()) << object;
    EXPECT_EQ(it->second.x, x) << object;
    EXPECT_EQ(it->second.y, y) << object;
    EXPECT_EQ(it->second.width, w) << object;
    EXPECT_EQ(it->second.height, h) << object;
  }
  // The kept definition of a search window, with or without option 1.
  static void keep_search_def(int32_t window, bool option1) {
    ListWinDef d{};
    d.window = window;
    d.flags = kListWinShown | (option1 ? kListWinOption1 : 0);
    ASSERT_EQ(parts_pop_addrec(&d), POP_DONE);
  }
};

TEST_F(DescLayoutsTest, TwoRowsInTwoColumnsSitSideBySide) {
  Layout l = run(parts_pop_rows2, 66, 2);
  ASSERT_EQ(l.rc, POP_DONE);
  // No copy in column 1; copy 0 beside the first row, one shift of
  // 215 + 120 + 20 to the right.
  ASSERT_GE(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[0].object, 200);
  EXPECT_EQ(l.entries[1].object, 100);
  expect_at(l, 200, 365, 34, 120, 20);
  expect_at(l, 100, 490, 34, 215, 20);
  EXPECT_EQ(l.width, 10 + 2 * 355);
  // The tail: OK, close, cancel and the fourth button in one row at the
  // bottom of column 1.
  for (int32_t o : {10, 3, 11, 5}) EXPECT_EQ(l.by_object.at(o).y, 59) << o;
  expect_at(l, 11, 190, 59, 80, 26);
  EXPECT_EQ(l.height, 59 + 26 + 35);
}

TEST_F(DescLayoutsTest, ThreeColumnsShareTheRowsFirstColumnsFirst) {
  struct Case {
    int32_t n, per[3];
  } cases[] = {{15, {5, 5, 5}}, {16, {6, 5, 5}}, {17, {6, 6, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Layout l = run(parts_pop_rows3, 66, c.n);
    ASSERT_EQ(l.rc, POP_DONE);
    int32_t per[3] = {1, 0, 0};  // the first row of column 1 stays where it is
    for (int32_t j = 0; j < c.n - 1; ++j) {
      const PopPlacement& label = l.by_object.at(200 + j);
      const PopPlacement& key = l.by_object.at(100 + j);
      int32_t col = (label.x - 10) / 355;
      EXPECT_EQ(key.x, 135 + col * 355);
      EXPECT_EQ(label.y, 34 + per[col] * 25) << j;  // numbering runs down each column
      EXPECT_EQ(key.y, label.y);
      ++per[col];
    }
    EXPECT_EQ(per[0], c.per[0]);
    EXPECT_EQ(per[1], c.per[1]);
    EXPECT_EQ(per[2], c.per[2]);
    EXPECT_EQ(l.width, 10 + 3 * 355);
    EXPECT_EQ(l.by_object.at(10).y, 34 + (c.per[0] - 1) * 25 + 25);
  }
}

TEST_F(DescLayoutsTest, EightSearchRowsStackedInTwoColumnsOrBesideInOne) {
  keep_search_def(68, true);
  Layout l = run(parts_pop_rows2, 68, 8);  // 4 and 4 rows; the objects stacked below
  ASSERT_EQ(l.rc, POP_DONE);
  expect_at(l, 200 + 6, 310, 34 + 3 * 25, 120, 20);  // the last copy: column 2, row 4
  expect_at(l, 10, 10, 134, 180, 20);
  expect_at(l, 11, 200, 134, 90, 20);
  expect_at(l, 12, 10, 159, 180, 110);
  expect_at(l, 13, 200, 159, 185, 20);
  expect_at(l, 17, 200, 184, 90, 26);
  expect_at(l, 4, 295, 184, 90, 26);
  expect_at(l, 16, 200, 215, 90, 26);
  expect_at(l, 6, 295, 246, 90, 26);
  expect_at(l, 7, 10, 274, 180, 20);
  EXPECT_EQ(l.width, 610);
  EXPECT_EQ(l.height, 274 + 20 + 35);

  PARTS_POP_clear_wininfo();
  keep_search_def(68, false);
  l = run(parts_pop_rows1, 68, 8);  // one column of 8 rows; the list beside, the buttons at the bottom right
  ASSERT_EQ(l.rc, POP_DONE);
  expect_at(l, 206, 10, 34 + 7 * 25, 120, 20);
  expect_at(l, 11, 315, 8, 90, 20);
  expect_at(l, 13, 315, 33, 185, 20);
  expect_at(l, 10, 315, 58, 180, 20);
  expect_at(l, 12, 315, 83, 180, 110);
  expect_at(l, 7, 315, 198, 180, 20);
  EXPECT_EQ(l.width, 505);
  expect_at(l, 6, 405, 248, 90, 26);
  expect_at(l, 16, 305, 248, 90, 26);
  expect_at(l, 17, 205, 248, 90, 26);
  expect_at(l, 4, 205, 248, 90, 26);
  EXPECT_EQ(l.height, 248 + 26 + 35);
  std::vector<int32_t> order;
  for (size_t i = l.entries.size() - 9; i < l.entries.size(); ++i) order.push_back(l.entries[i].object);
  EXPECT_EQ(order, (std::vector<int32_t>{11, 13, 10, 12, 7, 6, 16, 17, 4}));
}

TEST_F(DescLayoutsTest, ImportSearchTailAndOneRowAndRememberedPositions) {
  Layout l = run(parts_pop_rows1, 70, 3);
  ASSERT_EQ(l.rc, POP_DONE);
  expect_at(l, 201, 10, 84, 120, 20);
  expect_at(l, 10, 10, 109, 360, 20);
  expect_at(l, 11, 10, 129, 360, 170);
  EXPECT_EQ(l.width, 390);
  for (int32_t o : {12, 13, 5}) EXPECT_EQ(l.by_object.at(o).y, 304) << o;
  EXPECT_EQ(l.height, 304 + 26 + 35);

  // One row: the first row's objects as they are.
  l = run(parts_pop_rows1, 66, 1);
  ASSERT_EQ(l.rc, POP_DONE);
  expect_at(l, 2, 10, 34, 120, 20);
  expect_at(l, 4, 135, 34, 215, 20);
  EXPECT_EQ(l.width, 135 + 215 + 20);

  // The fixed objects keep the x of the first layout; their size follows.
  DLM_pop_SetObjectSize(66, 11, 999, 5, 70, 30);
  l = run(parts_pop_rows1, 66, 1);
  expect_at(l, 11, 190, 59, 70, 30);

  EXPECT_EQ(run(parts_pop_rows1, 67, 3).rc, POP_NOT_SERVED);
  EXPECT_TRUE(run(parts_pop_rows2, 65, 3).entries.empty());
}

TEST_F(DescLayoutsTest, TailsExtendTheListTheyAreGiven) {
  PopPlacement first{42, 1, 2, 3, 4};
  PopNode* list = nullptr;
  ASSERT_EQ(parts_pop_lnew(&first, sizeof first, &list), POP_DONE);
  int32_t w = 0, h = 0;
  ASSERT_EQ(parts_pop_desctail(400, 100, 1, &w, &h, &list), POP_DONE);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 100 + 26 + 35);
  std::vector<int32_t> objects;
  for (PopNode* n = list; n; n = n->following) objects.push_back(static_cast<PopPlacement*>(n->data)->object);
  EXPECT_EQ(objects, (std::vector<int32_t>{42, 10, 3, 11, 5}));
  parts_pop_lfree(list);

  // A failed append frees the list.
  list = nullptr;
  ASSERT_EQ(parts_pop_lnew(&first, sizeof first, &list), POP_DONE);
  coreutil_host::limit_malloc(8);
  EXPECT_EQ(parts_pop_srchimptail(400, 100, 1, &w, &h, &list), POP_NO_MEMORY);
  coreutil_host::limit_malloc(-1);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
