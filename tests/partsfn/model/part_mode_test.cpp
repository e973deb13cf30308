// Part mode: activation and its refusals, levels, the shared-use rule,
// leaving part mode with an empty part dropped, the active part kept across
// another module's command, unexpected attentions, start-up, the part
// colours and the target mark.
#include "partsfn/model/part_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "partsfn/model/active_part.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_colours.h"
#include "partsfn/model/part_pick.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/nlslib/nlslib.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

// Part mode and the scripted operator input outlive a single test, so both are reset before and
// after each one. The base class is set up first and torn down last, because the resets run while
// its model exists.
class PartModeTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    dlgmgr_host::reset();
    C_parts_reflectp(0, 0);
  }
  void TearDown() override {
    C_parts_reflectp(0, 0);
    dlgmgr_host::reset();
    PartsTest::TearDown();
  }
  // Reads the cell record kept for a view. In the tests below, bit 1 of its flags stands for part
  // mode being on and bit 2 for an unexpected attention, while its part field holds the number of
  // the active part element.
  static CelInfo cell(const ElemPtr& v) {
    CelInfo info{};
    C_cel_gtavinf(1, v.elem, &info, nullptr);
    return info;
  }
  // The level is spread over two bytes, the first being the high one: bytes 0 and 3 give 0 * 256 +
  // 3 = 3.
  static int32_t level(const ElemPtr& part) { return C_mgqry_gethend1(&part) * 256 + C_mgqry_gethend2(&part); }
  // The id matters beyond naming. A part with neither id nor contents counts as empty and would be
  // dropped when another part is activated.
  Part named(int32_t kind, const char* id, const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p = make_part_in(kind, parent);
    PartId pid{};
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
    C_mgqry_update(1);
    return p;
  }
};

TEST_F(PartModeTest, AnOwnPartBecomesActiveWithItsLevelsRewritten) {
  Part other = named(PART_KIND_OWN, "O");
  Part p = named(PART_KIND_OWN, "P");
  Part child = named(PART_KIND_OWN, "C", p.header);
  Part grandchild = named(PART_KIND_OWN, "G", child.header);
  // All four parts get the same wrong level first, so the levels checked below can only come from
  // the activation itself.
  for (const Part& q : {other, p, child, grandchild}) C_mgrpl_chghend2(&q.element, 9);
  ASSERT_EQ(C_parts_stactive(1, &p.element), 0);
  CelInfo info = cell(view);
  EXPECT_EQ(info.flags & 1, 1);
  EXPECT_EQ(info.part, p.element.elem);
  // The view's cell records the part element, while the model's current part is the header. Mixing
  // up the two numbers would point at the wrong element.
  EXPECT_EQ(C_mgqry_getmcurp(model), p.header.elem);
  EXPECT_EQ(MODEL.current_part, p.header.elem);
  EXPECT_EQ(C_parts_gtpartsm(), 1);
  EXPECT_NE(C_parts_ckpartmd(1, model), 0);
  ElemPtr active{};
  EXPECT_EQ(C_parts_gtactpa(&active), 0);
  EXPECT_EQ(active, p.element);
  // Levels count from the active part: it gets 1, its child 2 and its grandchild 3, while a part
  // outside that nesting gets 0.
  EXPECT_EQ(level(other.element), 0);
  EXPECT_EQ(level(p.element), 1);
  EXPECT_EQ(level(child.element), 2);
  EXPECT_EQ(level(grandchild.element), 3);
  // Part colours: the nested parts 0x80, the others 0x81.
  EXPECT_EQ(C_mgqry_gethcolr(&child.element), kPartsColourInCurrent);
  EXPECT_EQ(C_mgqry_gethcolr(&grandchild.element), kPartsColourInCurrent);
  EXPECT_EQ(C_mgqry_gethcolr(&other.element), kPartsColourOther);
}

TEST_F(PartModeTest, RefusalsLeaveEverythingAsItWas) {
  Part lib = named(PART_KIND_LIBRARY, "L");
  Part marked = named(PART_KIND_OWN, "M");
  C_mgrpl_chghlw(&marked.element, 1);
  Part hidden = named(PART_KIND_OWN, "H");
  C_mgrpl_sho(2, &hidden.element);
  const double axis[5] = {0, 0, 1, 0, 1};
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  C_mgoper_activv(&v2);
  Part elsewhere = named(PART_KIND_OWN, "E");
  // Going back to the first view leaves part E in a view that is not active, which is the reason
  // it is refused below.
  C_mgoper_activv(&view);
  // The codes tell the reasons apart: 1 for a library part or a part of another view, 16 for a
  // marked part and 15 for a hidden one.
  EXPECT_EQ(C_parts_stactive(1, &lib.element), 1);
  EXPECT_EQ(C_parts_stactive(1, &elsewhere.element), 1);
  EXPECT_EQ(C_parts_stactive(1, &marked.element), 16);
  EXPECT_EQ(C_parts_stactive(1, &hidden.element), 15);
  // The checks have to come before any state is written, since the cell, the part mode and the
  // model's current part must all be untouched after four refusals.
  EXPECT_EQ(cell(view).flags & 1, 0);
  EXPECT_EQ(C_parts_gtpartsm(), 0);
  EXPECT_EQ(C_mgqry_getmcurp(model), 0);
}

TEST_F(PartModeTest, AnEmptyPartIsDroppedWhenAnotherIsActivatedButNotWhenItIsActivatedAgain) {
  // This part is made without an id on purpose, because an id alone would keep it.
  Part empty = make_part(PART_KIND_OWN);
  Part full = named(PART_KIND_OWN, "F");
  EXPECT_EQ(C_parts_ckdoersp(&empty.element), 1);
  EXPECT_EQ(C_parts_ckdoersp(&full.element), 0);
  ASSERT_EQ(C_parts_stactive(1, &empty.element), 0);
  // Activating the part that is already active must not treat it as the one being left, or it
  // would erase the very part it is about to use.
  ASSERT_EQ(C_parts_stactive(1, &empty.element), 0);
  EXPECT_EQ(C_mgqry_getgt(&empty.element), PARTS_TYPE_ELEMENT);
  // Now the empty part really is left, and it is erased as part of activating the other one. A
  // type of 0 afterwards means that the element is gone.
  ASSERT_EQ(C_parts_stactive(1, &full.element), 0);
  C_mgqry_update(1);
  EXPECT_EQ(C_mgqry_getgt(&empty.element), 0);
  // A member, an id or a contour keeps a part.
  Part with_member = make_part(PART_KIND_OWN);
  member_of(with_member.header);
  EXPECT_EQ(C_parts_ckdoersp(&with_member.element), 0);
  // A view is no part at all, so it must not be reported as one to drop.
  EXPECT_EQ(C_parts_ckdoersp(&view), 0);
}

TEST_F(PartModeTest, ASharedPartMustLieInAnotherUseAtALevelThePreviousPartHas) {
  Part a = named(PART_KIND_OWN, "A");
  Part a1 = named(PART_KIND_OWN, "A1", a.header);
  Part b = named(PART_KIND_OWN, "B");
  Part b1 = named(PART_KIND_OWN, "B1", b.header);
  Part c = named(PART_KIND_OWN, "C");
  // Two independent sets are built: one pairs the nested a1 and b1, the other pairs the top parts
  // a and c. The part b that holds b1 is in neither.
  share(a1.header, b1.header);
  share(a.header, c.header);
  ASSERT_EQ(C_parts_stactive(1, &a1.element), 0);
  // b1 is the other use of a1 at the same level: allowed.
  EXPECT_EQ(C_parts_stactive(1, &b1.element), 0);
  // c is shared with a, which lies in no use of b1's set.
  EXPECT_EQ(C_parts_stactive(1, &c.element), PARTS_PICK_13);
  ElemPtr active{};
  C_parts_gtactpa(&active);
  // The refusal leaves b1 active instead of ending part mode.
  EXPECT_EQ(active, b1.element);
}

TEST_F(PartModeTest, LeavingPartModeDropsAnEmptyPart) {
  Part empty = make_part(PART_KIND_OWN);
  ASSERT_EQ(C_parts_stactive(1, &empty.element), 0);
  EXPECT_EQ(C_parts_exitpmod(), 0);
  C_mgqry_update(1);
  EXPECT_EQ(C_mgqry_getgt(&empty.element), 0);
  EXPECT_EQ(cell(view).flags & 1, 0);
  EXPECT_EQ(C_parts_gtpartsm(), 0);
  EXPECT_EQ(C_mgqry_getmcurp(model), 0);
  // Leaving part mode also sets these two switches to 1, so the display of an isolated part and
  // the highlighting of nested parts do not linger.
  EXPECT_EQ(PARTSC2.isolated_display_off, 1);
  EXPECT_EQ(PARTSC2.nested_highlight_off, 1);
}

TEST_F(PartModeTest, TheActivePartIsKeptAcrossAnotherModulesCommand) {
  Part p = named(PART_KIND_OWN, "P");
  Part q = named(PART_KIND_OWN, "Q");
  ASSERT_EQ(C_parts_stactive(1, &p.element), 0);
  // Moment 11 leaves part mode but notes the active part, and moment 21 further down brings it
  // back.
  C_parts_reflectp(11, 0);
  EXPECT_EQ(C_parts_gtpartsm(), 0);
  // A second moment 11 keeps the first part.
  ASSERT_EQ(C_parts_stactive(1, &q.element), 0);
  C_parts_reflectp(11, 0);
  // q was active last, but p comes back because the first note was not overwritten by the second
  // moment 11.
  C_parts_reflectp(21, 1);
  ElemPtr active{};
  C_parts_gtactpa(&active);
  EXPECT_EQ(active, p.element);
  // After the part was erased, moment 21 does nothing.
  C_parts_reflectp(11, 0);
  int32_t status = 0;
  // The note outlives the part it refers to, so moment 21 has to check that the part still exists
  // before activating it.
  C_mgers_erasee(&p.element, &status);
  C_mgqry_update(1);
  C_parts_reflectp(21, 1);
  EXPECT_EQ(C_parts_gtpartsm(), 0);
  EXPECT_EQ(cell(view).flags & 1, 0);
}

TEST_F(PartModeTest, UnexpectedAttentionsAreRemembered) {
  struct Case {
    int32_t mask, attention, remembered;
  };
  // Attention n is expected when bit n - 1 of the mask is set. Attention 5 needs 0x10, so mask 1
  // does not cover it and it is remembered. Mask 0x15 covers 1, 3 and 5, so attention 2 is
  // remembered.
  for (const Case& c : {Case{1, 1, 0}, Case{1, 5, 2}, Case{4, 3, 0}, Case{0x10, 5, 0}, Case{0x15, 2, 2}}) {
    CelInfo info = cell(view);
    // Bit 2 is cleared before each case, otherwise one remembered attention would show up in all
    // later cases.
    info.flags = 0;
    C_cel_adavinf(1, view.elem, &info);
    C_parts_ckattn(c.mask, c.attention);
    EXPECT_EQ(cell(view).flags & 2, c.remembered) << c.mask << " " << c.attention;
  }
}

TEST_F(PartModeTest, ActivationByPickEndToEnd) {
  Part p = named(PART_KIND_OWN, "P");
  ElemPtr member = member_of(p.header);
  std::string error;
  ASSERT_TRUE(dlgmgr_host::load_script_text("pick @" + std::to_string(member.elem) + "\n", "t", &error)) << error;
  int32_t code = 0;
  // The scripted pick has to be taken as an attention first, because C_parts_partact works on the
  // pick already made.
  DLM_attn_attn(0xF, &code);
  ElemPtr out{};
  ASSERT_EQ(C_parts_partact(1, 1, &out), 0);
  // The member was picked, but the part that holds it is returned and activated.
  EXPECT_EQ(out, p.element);
  ElemPtr active{};
  EXPECT_EQ(C_parts_gtactpa(&active), 0);
  EXPECT_EQ(active, p.element);
}

TEST_F(PartModeTest, StartUpAndTheDoubleByteKeyIn) {
  coreutil_host::set_drm_item(3, "K");
  coreutil_host::set_drm_item(4, "GRP1");
  coreutil_host::set_drm_item(5, "USR001");
  // The flag starts at 0 so that the two start-up calls can be told apart: the call with 3 leaves
  // it at 0, and the call with 2 sets it to 1.
  C_parts_stinitfl(0);
  EXPECT_EQ(C_parts_initsysr(3), 0);
  EXPECT_EQ(C_parts_gtinitfl(), 0);
  char group[4];
  C_parts_paglval(31, 2, group);
  // The group is four characters without a terminating zero, so the length must be given
  // explicitly.
  EXPECT_EQ(std::string(group, 4), "GRP1");
  EXPECT_EQ(C_parts_initsysr(2), 0);
  EXPECT_EQ(C_parts_gtinitfl(), 1);
  EXPECT_EQ(C_parts_initsysr(7), 0);
  // With this language, attention mask 4 gains the double-byte key-in flag, while mask 1 is passed
  // through unchanged.
  nlslib_set_language(1, 0);
  EXPECT_EQ(C_parts_paatnkey(4), 4 | kPartsDoubleByteKeyin);
  EXPECT_EQ(C_parts_paatnkey(1), 1);
  // The language is a global setting. Putting it back keeps later tests unaffected and shows that
  // the flag goes away with it.
  nlslib_set_language(0, 0);
  EXPECT_EQ(C_parts_paatnkey(4), 4);
}

TEST_F(PartModeTest, TheTargetMark) {
  Part p = make_part(PART_KIND_OWN);
  // The pointer also serves as input: it carries the model to be searched, which is why it is
  // filled anew before each call.
  ElemPtr found{model, 0};
  EXPECT_EQ(C_parts_gettarpa(model, &found), PARTS_NO_PART);
  ASSERT_EQ(C_parts_settarpa(&p.element), 0);
  found = ElemPtr{model, 0};
  EXPECT_EQ(C_parts_gettarpa(model, &found), 0);
  EXPECT_EQ(found, p.element);
  // Finding the mark also removes it, so it can be read once for each time it is set.
  found = ElemPtr{model, 0};
  EXPECT_EQ(C_parts_gettarpa(model, &found), PARTS_NO_PART) << "the mark was taken off";
  found = ElemPtr{99, 0};
  EXPECT_EQ(C_parts_gettarpa(99, &found), PARTS_NOT_CURRENT);
}

}  // namespace
