// The walk of the active-part menu over small part trees, the tree-window
// choice of the active part, and the menu-bar choice applied at the next
// function-key event.
#include "partsfn/commands/active_part_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partsfn/display/tree_windows.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_mode.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class ActivePartMenuTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    parts_pop_set_callbacks(67, ListWinCallback{&parts_tree_content}, ListWinCallback{&parts_tree_event});
    PARTSCOM.tree_size[0] = 80;
    PARTSCOM.tree_size[1] = 10;
    dlgmgr_host::clear_transcript();
  }
  Part part(int32_t kind, const char* id, const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p = make_part_in(kind, parent);
    PartId pid{};
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
    return p;
  }
  static ElemPtr active() {
    ElemPtr a{0, 0};
    C_parts_gtactpa(&a);
    return a;
  }
  static bool shown(uint32_t number) {
    return transcript_has("message 7 " + std::to_string(number));
  }
};

// One step of menu 5's walk from the active part, as its row 2 runs it.
int32_t step(PartsWalk* walk, int32_t state) {
  int32_t rc = parts_tree_walk(walk, state);
  if (rc == 0) walk->last_state = state;
  return rc;
}

TEST_F(ActivePartMenuTest, TheWalkReachesTheEnclosingAndInnerParts) {
  Part a = part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B", a.header);
  Part lone = part(PART_KIND_OWN, "L");
  struct Case {
    const Part* start;
    int32_t state;
    int32_t result;
    const Part* reached;
    uint32_t message;  // 0 none
  } cases[] = {
      {&a, 1, 10, &a, 40},    // a top-level part has no enclosing part
      {&a, 2, 10, &a, 40},
      {&lone, 3, 10, &lone, 44},  // no own part inside
      {&b, 2, 0, &a, 0},
      {&b, 1, 0, &a, 0},
      {&a, 3, 0, &b, 0},
      {&b, 4, 0, &b, 42},  // alone beside itself
  };
  for (const Case& c : cases) {
    ASSERT_EQ(C_parts_stactive(1, &c.start->element), 0);
    PartsWalk walk{};
    walk.anchor = active();
    dlgmgr_host::clear_transcript();
    EXPECT_EQ(step(&walk, c.state), c.result) << c.state;
    EXPECT_EQ(active(), c.reached->element) << c.state;
    for (uint32_t m : {40u, 42u, 44u}) EXPECT_EQ(shown(m), m == c.message) << c.state << " " << m;
  }
}

// Three parts beside one another: a full cycle of next steps comes back to
// the anchor with 7/42; turning round there starts a new cycle.
TEST_F(ActivePartMenuTest, AFullCycleBesideIsReportedAndATurnStartsANewOne) {
  Part p[3] = {part(PART_KIND_OWN, "P1"), part(PART_KIND_OWN, "P2"), part(PART_KIND_OWN, "P3")};
  ASSERT_EQ(C_parts_stactive(1, &p[0].element), 0);
  PartsWalk walk{};
  walk.anchor = active();
  std::vector<ElemPtr> reached;
  for (int i = 0; i < 3; ++i) {
    dlgmgr_host::clear_transcript();
    ASSERT_EQ(step(&walk, 4), 0);
    reached.push_back(active());
    EXPECT_EQ(shown(42), i == 2) << i;
  }
  EXPECT_EQ(reached[0], p[1].element);
  EXPECT_EQ(reached[2], p[0].element);

  // Back and forth from P2: the way back reaches the anchor against the
  // last direction and makes P2 the anchor instead of reporting a cycle.
  ASSERT_EQ(step(&walk, 4), 0);
  dlgmgr_host::clear_transcript();
  ASSERT_EQ(step(&walk, 5), 0);
  EXPECT_EQ(active(), p[0].element);
  EXPECT_FALSE(shown(42));
  EXPECT_EQ(walk.anchor, p[1].element);
}

TEST_F(ActivePartMenuTest, TheTreeChoiceRefusesALibraryPartAndKeepsTheActivePart) {
  Part own = part(PART_KIND_OWN, "OWN");
  part(PART_KIND_LIBRARY, "LIB");
  ASSERT_EQ(C_parts_stactive(1, &own.element), 0);
  script("window 67 2 list 2\n");
  int32_t refusal = 0;
  ElemPtr chosen = own.element;
  EXPECT_EQ(C_parts_mntree(1, 1, 1, 3, 1, &refusal, &chosen), 17);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(shown(39)) << transcript();
  EXPECT_EQ(chosen, own.element);
  EXPECT_EQ(active(), own.element);
  // The menu bar's tree item is greyed while the window is open.
  EXPECT_TRUE(transcript_has("menu bar 32 1 0")) << transcript();
  EXPECT_TRUE(transcript_has("menu bar 32 1 1")) << transcript();
}

// The menu-bar choice is made at once and applied at the function-key
// event: its dialog, or the part made active.
TEST_F(ActivePartMenuTest, TheMenuBarChoiceIsAppliedAtTheFunctionKey) {
  EXPECT_EQ(C_parts_mbchoose(33), 0);
  EXPECT_EQ(parts_mbar_choice()->error, 28);
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(dlgmgr_host::function_key(), 0);
  EXPECT_TRUE(shown(2002)) << transcript();
  EXPECT_EQ(dlgmgr_host::function_key(), -1);  // once

  Part a = part(PART_KIND_OWN, "A");
  coreutil_host::set_model_type(MD.current_instance, 5);
  EXPECT_EQ(C_parts_mbchoose(35), 0);
  dlgmgr_host::clear_transcript();
  dlgmgr_host::function_key();
  EXPECT_TRUE(shown(2003)) << transcript();
  coreutil_host::set_model_type(MD.current_instance, 3);

  // Outside part mode the first own part of the view is chosen.
  EXPECT_EQ(C_parts_mbchoose(35), 0);
  EXPECT_EQ(active().elem, 0);
  EXPECT_EQ(dlgmgr_host::function_key(), 0);
  EXPECT_EQ(active(), a.element);
}

}  // namespace
