// Parts moved under the active part and back, and the refusal of a move
// that would hang a part under a part nested in it.
#include "partsfn/commands/part_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "partsfn/display/messages.h"
#include "partsfn/display/tree_windows.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_tree.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class PartMovesTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    DLM_menu_setid(6);
    plate = make_part(PART_KIND_OWN);
    bolt = make_part(PART_KIND_OWN);
    member_of(bolt.header);
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
  static bool holds(const ElemPtr& container, const ElemPtr& e) {
    const std::vector<ElemPtr> m = members(container);
    return std::find(m.begin(), m.end(), e) != m.end();
  }
  ElemPtr current_view() {
    ElemPtr v{0, 0};
    C_parts_getvdp(&v);
    return v;
  }
  Part plate{}, bolt{};
};

TEST_F(PartMovesTest, AttentionFourHangsThePartsUnderTheActivePartAndBack) {
  ASSERT_EQ(C_parts_stactive(1, &plate.element), 0);
  struct Case {
    const char* replies;
    bool under_plate;
  } cases[] = {
      {"back\n", true},        // moved, and left so
      {"back\nback\n", false},  // and hung back where it was
  };
  for (const Case& c : cases) {
    script(pick(bolt.element) + c.replies + "end\n");
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_move_parts(2, 2, &refusal), 6) << c.replies;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.replies << dlgmgr_host::failure() << "\n" << transcript();
    EXPECT_TRUE(transcript_has("message 7 302")) << c.replies << "\n" << transcript();
    EXPECT_EQ(holds(plate.header, bolt.element), c.under_plate) << c.replies;
    EXPECT_EQ(holds(current_view(), bolt.element), !c.under_plate) << c.replies;
    if (c.under_plate) {  // the next case starts with the bolt in the view again
      ElemPtr view = current_view();
      ASSERT_EQ(C_parts_associmv(&view, &bolt.element), 0);
      C_mgqry_update(1);
    }
  }
}

TEST_F(PartMovesTest, APartIsNotMovedUnderAPartNestedInIt) {
  Part inner = make_part_in(PART_KIND_OWN, plate.header);
  ASSERT_EQ(C_parts_stactive(1, &inner.element), 0);
  script(pick(plate.element) + "end\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_move_parts(2, 2, &refusal), 6);
  EXPECT_TRUE(transcript_has("message 7 314")) << transcript();
  EXPECT_TRUE(holds(current_view(), plate.element));
}

// Picking a part nested in a chosen part takes back its choice and that
// of the part holding it: only what is chosen afterwards moves.
TEST_F(PartMovesTest, TakingBackANestedPartTakesBackThePartHoldingIt) {
  Part inner = make_part_in(PART_KIND_OWN, plate.header), box = make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_stactive(1, &box.element), 0);
  script(pick(plate.element) + pick(inner.element) + pick(bolt.element) + "back\nend\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_move_parts(2, 2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << transcript();
  EXPECT_TRUE(holds(box.header, bolt.element)) << transcript();
  EXPECT_TRUE(holds(current_view(), plate.element));
  EXPECT_TRUE(holds(plate.header, inner.element));
}

// The tree item opens the window in selection mode: a line chooses its
// part, and attention 4 in the window moves what is chosen.
TEST_F(PartMovesTest, ThePartChosenInTheTreeWindowMoves) {
  Part box = make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_stactive(1, &box.element), 0);
  parts_pop_set_callbacks(67, ListWinCallback{&parts_tree_content}, ListWinCallback{&parts_tree_event});
  PARTSCOM.tree_size[0] = 80;
  PARTSCOM.tree_size[1] = 10;
  script("menu 3 1\nwindow 67 2 list 2\nback\nend\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_move_parts(2, 2, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << transcript();
  EXPECT_TRUE(transcript_has("message 7 302")) << transcript();
  EXPECT_TRUE(holds(box.header, bolt.element)) << transcript();
  EXPECT_TRUE(holds(current_view(), plate.element));
}

}  // namespace
