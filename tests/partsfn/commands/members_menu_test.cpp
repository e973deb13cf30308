// The members menu: elements added to the active part or taken out of
// their part, the change flipped with attention 4 and settled when the
// command ends, and the end of a part's sharing.
#include "partsfn/commands/members_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "partsfn/display/messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_queries.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class MembersMenuTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    DLM_menu_setid(6);
    plate = make_part(PART_KIND_OWN);
    member = member_of(plate.header);
    free_line = line(10, 0, 20, 0);
    C_mgqry_update(1);
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
  static bool shown(uint32_t number) { return transcript_has("message 7 " + std::to_string(number)); }
  // The lines (type 2) among the direct members of a container.
  static int32_t lines_in(const ElemPtr& container) {
    int32_t n = 0;
    for (const ElemPtr& e : members(container)) n += C_mgqry_getgt(&e) == 2;
    return n;
  }
  ElemPtr current_view() {
    ElemPtr v{0, 0};
    C_parts_getvdp(&v);
    return v;
  }
  Part plate{};
  ElemPtr member{}, free_line{};
};

// In part mode a free line joins the active part and a member leaves it;
// attention 4 flips between the change and the former elements, and the
// change stays only when the command ends with it shown.
TEST_F(MembersMenuTest, AChangeStaysOnlyWhenLeftShown) {
  ASSERT_EQ(C_parts_stactive(1, &plate.element), 0);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  ASSERT_EQ(C_mdlut_mdlsave(model, 9000), 0);  // each case starts from it
  struct Case {
    const char* name;
    bool add;             // pick the free line, else the part's member
    const char* replies;  // attentions 4 after the pick
    bool kept;
    uint32_t message;  // shown after the change
  } cases[] = {
      {"added", true, "back\n", true, 340},
      {"added and taken back", true, "back\nback\n", false, 340},
      {"added, flipped twice", true, "back\nback\nback\n", true, 340},
      {"removed", false, "back\n", true, 341},
      {"removed and taken back", false, "back\nback\n", false, 341},
  };
  for (const Case& c : cases) {
    script(pick(c.add ? free_line : member) + c.replies + "end\n");
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_edit_members(2, 1, &refusal), 6) << c.name;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.name << dlgmgr_host::failure();
    EXPECT_TRUE(shown(c.message)) << c.name << "\n" << transcript();
    if (!c.kept) {
      EXPECT_EQ(coreutil_host::dump(model), before) << c.name;
      continue;
    }
    EXPECT_EQ(lines_in(plate.header), c.add ? 2 : 0) << c.name;
    EXPECT_EQ(lines_in(current_view()), c.add ? 0 : 2) << c.name;
    ASSERT_EQ(C_mdlut_mdlrstr(model, 9000), 0);
    C_mltmi_miactv(model);
  }
  C_mltmi_miclos(C_mltmi_mifind(9000));
}

// Outside part mode a free element is refused with 7/34, an element of a
// part leaves it; a shared part refuses its elements with 7/314.
TEST_F(MembersMenuTest, OutsidePartModeElementsOnlyLeaveTheirPart) {
  script(pick(free_line) + pick(member) + "back\nend\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_edit_members(2, 1, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(shown(34)) << transcript();
  EXPECT_EQ(lines_in(plate.header), 0);
  EXPECT_EQ(lines_in(current_view()), 2);

  Part other = make_part(PART_KIND_OWN);
  share(plate.header, other.header);
  const ElemPtr kept = member_of(plate.header);
  dlgmgr_host::clear_transcript();
  script(pick(kept) + "end\n");
  EXPECT_EQ(parts_edit_members(2, 1, &refusal), 6);
  EXPECT_TRUE(shown(314)) << transcript();
  EXPECT_EQ(lines_in(plate.header), 1);
}

// The temporary group is taken as a preselection; a change that fails half
// way (outside part mode, the second element lies in no part) leaves the
// model as it was, and an element that would nest too deep is dropped with
// 7/35 while the others join.
TEST_F(MembersMenuTest, APreselectionJoinsWhatItMay) {
  const ElemPtr second = line(30, 0, 40, 0);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  C_group_addtmp(&member);
  C_group_addtmp(&free_line);
  script("back\nend\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_edit_members(2, 1, &refusal), 6);  // the general error dialog ends it
  EXPECT_TRUE(shown(3001)) << transcript();
  EXPECT_EQ(coreutil_host::dump(model), before);

  // A chain of parts 100 deep: the innermost is active, and a symbol brings
  // one level more.
  C_group_inttmp();
  ASSERT_EQ(C_parts_stactive(1, &plate.element), 0);
  Part deepest = plate;
  for (int i = 1; i < 100; ++i) deepest = make_part_in(PART_KIND_OWN, deepest.header);
  ASSERT_EQ(C_parts_stactive(1, &deepest.element), 0);
  const ElemPtr symbol = store(2002, 0, {5, 5, 1, 0, 1});
  C_mgqry_update(1);
  C_group_addtmp(&symbol);
  C_group_addtmp(&second);
  dlgmgr_host::clear_transcript();
  script("back\nend\n");
  EXPECT_EQ(parts_edit_members(2, 1, &refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(shown(35)) << transcript();
  EXPECT_TRUE(shown(340)) << transcript();
  EXPECT_EQ(lines_in(deepest.header), 1);
  EXPECT_NE(C_mgqry_getgt(&symbol), 0);
}

// A preselection with parametric elements is changed by copying them with
// their parametric data, the drawing kept meanwhile as scratch model 7001:
// left shown, the copy stays in the part and the element goes; taken back,
// the drawing is restored from 7001 as it was.  7001 is closed either way.
TEST_F(MembersMenuTest, ParametricElementsAreCopiedThroughTheScratchModel) {
  ASSERT_EQ(C_parts_stactive(1, &plate.element), 0);
  C_mgrpl_setpdb(1, &free_line);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  ASSERT_EQ(C_mdlut_mdlsave(model, 9000), 0);  // each case starts from it
  struct Case {
    const char* replies;  // attention 4 copies, a second one shows the former state
    bool kept;
  } cases[] = {{"back\nend\n", true}, {"back\nback\nend\n", false}};
  for (const Case& c : cases) {
    C_group_inttmp();
    C_group_addtmp(&free_line);
    script(c.replies);
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_edit_members(2, 1, &refusal), 6) << c.replies;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.replies << dlgmgr_host::failure() << "\n" << transcript();
    EXPECT_TRUE(shown(340)) << c.replies << "\n" << transcript();
    EXPECT_EQ(C_mltmi_mifind(kPartsScratchModel), 0) << c.replies;
    if (!c.kept) {
      EXPECT_EQ(coreutil_host::dump(model), before) << c.replies;
      continue;
    }
    EXPECT_EQ(lines_in(plate.header), 2) << transcript();
    EXPECT_EQ(lines_in(current_view()), 0);
    const std::vector<ElemPtr> in_plate = members(plate.header);  // a copy, not the line itself
    EXPECT_EQ(std::find(in_plate.begin(), in_plate.end(), free_line), in_plate.end());
    ASSERT_EQ(C_mdlut_mdlrstr(model, 9000), 0);
    C_mltmi_miactv(model);
  }
  C_mltmi_miclos(C_mltmi_mifind(9000));
}

TEST_F(MembersMenuTest, EndingSharingTakesThePartOutOfItsSetWhenLeftMarked) {
  int32_t refusal = 0;
  EXPECT_EQ(parts_end_sharing(2, 4, &refusal), 25);  // no part mode
  EXPECT_EQ(refusal, static_cast<int32_t>(parts_message_id(kPartsMessageBlock, 312)));
  ASSERT_EQ(C_parts_stactive(1, &plate.element), 0);
  EXPECT_EQ(parts_end_sharing(2, 4, &refusal), 25);  // not shared

  Part other = make_part(PART_KIND_OWN);
  share(plate.header, other.header);
  // The menu offers the item for a shared active part only.
  script("menu -1 1\n");
  EXPECT_EQ(parts_members_menu(&refusal), 5);
  EXPECT_TRUE(transcript_has("menu enabled 7 6 2 4 1")) << transcript();
  struct Case {
    const char* script;
    int32_t members_after;
  } cases[] = {
      {"back\nback\nend\n", 2},  // marked and unmarked again
      {"back\nend\n", 1},
  };
  for (const Case& c : cases) {
    script(c.script);
    dlgmgr_host::clear_transcript();
    EXPECT_EQ(parts_end_sharing(2, 4, &refusal), 6) << c.script;
    EXPECT_TRUE(shown(303)) << c.script << transcript();
    EXPECT_EQ(parts_header_set_members(&plate.header), c.members_after) << c.script;
  }
  dlgmgr_host::clear_transcript();
  script("menu -1 1\n");
  EXPECT_EQ(parts_members_menu(&refusal), 5);
  EXPECT_TRUE(transcript_has("menu enabled 7 6 2 4 0")) << transcript();

  // A part inside a shared owner.
  Part owner = make_part(PART_KIND_OWN), owner2 = make_part(PART_KIND_OWN);
  share(owner.header, owner2.header);
  Part inner = make_part_in(PART_KIND_OWN, owner.header), inner2 = make_part_in(PART_KIND_OWN, owner.header);
  share(inner.header, inner2.header);
  ASSERT_EQ(C_parts_stactive(1, &inner.element), 0);
  EXPECT_EQ(parts_end_sharing(2, 4, &refusal), 25);
  EXPECT_EQ(refusal, static_cast<int32_t>(parts_message_id(kPartsMessageBlock, 313)));
}

}  // namespace
