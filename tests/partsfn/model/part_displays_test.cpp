// Part displays: the window, contours one by one, isolation, nested parts
// dimmed and highlighted, part colours, show codes on lists and the
// brightening of picks.
#include "partsfn/model/part_displays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partsfn/model/contours.h"
#include "partsfn/model/mode_words.h"
#include "parts_fixture.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace {

class PartDisplaysTest : public PartsTest {
 protected:
  // The journal is emptied after the base set-up and again before the base tear-down, so each test
  // starts with no window calls from another.
  void SetUp() override {
    PartsTest::SetUp();
    ssrlib_host::reset();
  }
  void TearDown() override {
    ssrlib_host::reset();
    PartsTest::TearDown();
  }
  // Gives the model/element form the journal uses, so the expected lines can be built from
  // pointers.
  static std::string name(const ElemPtr& e) { return std::to_string(e.model) + "/" + std::to_string(e.elem); }
  static bool bright(const ElemPtr& e) {
    // The words are zeroed first, so an element that cannot be read counts as not bright.
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, attr);
    return (attr[9] & 0x800) != 0;
  }
  // A contour of one line added to the part.
  void add_contour(const Part& p) {
    // One line serves as both first and last element, the shortest contour possible. ASSERT in a
    // helper leaves just the helper; the calling test goes on.
    ElemPtr l = line(0, 0, 1, 0);
    int32_t dir = 1, number = 0;
    ASSERT_EQ(C_parts_ctcont(&p.header, 1, &l, &l, &dir, &number), 0);
  }
  ElemPtr contour_of(const Part& p) {
    ElemPtr c{};
    C_meqry_gtcntptr(&p.header, &c);
    return c;
  }
};

TEST_F(PartDisplaysTest, TheWindowIsClearedAndRedrawnByMode) {
  struct Case {
    // The low half is the mode and the high half picks the steps: 1 clears, 2 redraws, 3 does both
    // in that order. So 0x30002 clears and then exposes view 1, while 0x10004 and 0x30000 do
    // nothing, as modes 4 and 0 match no action.
    int32_t flags;
    std::vector<std::string> journal;
  } cases[] = {
      {0x10001, {"clear"}},
      {0x20001, {"redraw 1 0"}},
      {0x30002, {"clear", "expose " + std::to_string(1) + " 1"}},
      {0x20003, {"expose all 1"}},
      {0x10004, {}},
      {0x30000, {}},
  };
  for (const Case& c : cases) {
    ssrlib_host::reset();
    C_parts_wdwssr(c.flags);
    EXPECT_EQ(ssrlib_host::journal(), c.journal) << std::hex << c.flags;
  }
}

TEST_F(PartDisplaysTest, AllContoursAreDrawnOneByOne) {
  Part p = make_part(PART_KIND_OWN);
  // A part with no contour sits among the parts looked at and must add nothing to the journal and
  // cause no error.
  Part none = make_part(PART_KIND_OWN);
  for (int i = 0; i < 3; ++i) add_contour(p);
  // All three contours live in one element, so the journal names the same element three times and
  // just the contour number changes.
  ElemPtr contour = contour_of(p);
  ASSERT_EQ(C_parts_shocntal(), 0);
  std::string c = name(contour);
  EXPECT_EQ(ssrlib_host::journal(),
            (std::vector<std::string>{"draw " + c + " contour 1", "draw " + c + " contour 2", "draw " + c + " contour 3"}));
  // The number steers which contour is drawn, so it must be back at 0 afterwards or later draws
  // would show one contour alone.
  EXPECT_EQ(PARTSC2.contour_number, 0);
  EXPECT_EQ(C_parts_gtelctsh(), 1);
  EXPECT_EQ(C_parts_gtcontpk(), 0);
  ssrlib_host::reset();
  ASSERT_EQ(C_parts_rstcntal(), 0);
  EXPECT_EQ(C_parts_gtelctsh(), 0);
  EXPECT_EQ(C_parts_gtcontsh(), 0);
  EXPECT_EQ(ssrlib_host::journal(), (std::vector<std::string>{"clear", "redraw 1 0"}));
  ssrlib_host::reset();
  EXPECT_EQ(C_parts_rstcntal(), 0);  // nothing shown: nothing to end
  EXPECT_TRUE(ssrlib_host::journal().empty());
  (void)none;
}

TEST_F(PartDisplaysTest, OnePartsContourAlone) {
  Part p = make_part(PART_KIND_OWN);
  // Two refusals are kept apart: 2022 for a proper header that has no contour yet, 22 for a
  // pointer that is no header at all.
  EXPECT_EQ(parts_show_contour(&p.header), 2022);
  EXPECT_EQ(parts_show_contour(&p.element), 22);
  EXPECT_EQ(parts_end_contour(&p.header), 0);  // the contour-show word is 0
  EXPECT_TRUE(ssrlib_host::journal().empty());
  add_contour(p);
  ASSERT_EQ(parts_show_contour(&p.header), 0);
  EXPECT_EQ(C_parts_gtcontsh(), 1);
  ElemPtr c = contour_of(p);
  EXPECT_EQ(C_mgrpl_elmsho(&c), 1);
  ASSERT_EQ(parts_end_contour(&p.header), 0);
  EXPECT_EQ(C_parts_gtcontsh(), 0);
  // The first clear comes from the show; the second clear and the redraw come from ending it. The
  // refused calls before added nothing.
  EXPECT_EQ(ssrlib_host::journal(), (std::vector<std::string>{"clear", "clear", "redraw 1 0"}));
}

TEST_F(PartDisplaysTest, BrighteningForPicks) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  Part own = make_part(PART_KIND_OWN);
  Part lib = make_part(PART_KIND_LIBRARY);
  ElemPtr m1 = member_of(own.header), m2 = member_of(own.header), lm = member_of(lib.header);
  Part nested = make_part_in(PART_KIND_OWN, own.header);
  // Mode 2 brightens and mode 1 takes it back. Any other mode, here 3, gives 10 and must leave the
  // element as it was.
  EXPECT_EQ(C_parts_brtparts(3, &own.element), 10);
  EXPECT_FALSE(bright(own.element));
  ASSERT_EQ(C_parts_brtparts(2, &own.element), 0);
  EXPECT_TRUE(bright(own.element));
  ASSERT_EQ(C_parts_brtparts(1, &own.element), 0);
  EXPECT_FALSE(bright(own.element));
  // A part in a second view is a sound part, yet it gets 21 because it does not lie in the current
  // view; a header gets the same code.
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  Part far = make_part_in(PART_KIND_OWN, v2);
  EXPECT_EQ(C_parts_brtparts(2, &far.element), 21);
  EXPECT_EQ(C_parts_brtparts(2, &own.header), 21);

  // Members are brightened, part elements within are not.
  ASSERT_EQ(C_parts_paelmbrt(2, 0, &own.header), 0);
  EXPECT_TRUE(bright(m1));
  EXPECT_TRUE(bright(m2));
  EXPECT_FALSE(bright(nested.element));
  C_parts_paelmbrt(1, 0, &own.header);
  EXPECT_FALSE(bright(m1));
  // The filtered-out library part still returns 0: a skipped part is no error, so the brightness
  // has to be checked as well.
  ASSERT_EQ(C_parts_paelmbrt(2, 1, &lib.header), 0);  // the class filter takes own parts only
  EXPECT_FALSE(bright(lm));
  // The highlight mark changes what is brightened, from the part's members to the part element
  // itself.
  C_mgrpl_chghlw(&lib.element, 1);  // marked: its part element alone
  ASSERT_EQ(C_parts_paelmbrt(2, 0, &lib.header), 0);
  EXPECT_TRUE(bright(lib.element));
  EXPECT_FALSE(bright(lm));
  C_mgrpl_sho(2, &own.element);  // hidden: nothing
  C_parts_paelmbrt(2, 0, &own.header);
  EXPECT_FALSE(bright(m1));

  // The sub-temporary group: all brightened, own parts released.
  C_mgrpl_sho(11, &own.element);
  C_mgrpl_chghlw(&lib.element, 0);
  C_disp_bright(1, &lib.element);
  C_group_sbaddtmp(&own.element);
  C_group_sbaddtmp(&lib.element);
  parts_tmpgrp_bright(2);
  EXPECT_TRUE(bright(m1));
  EXPECT_TRUE(bright(lm));
  // The release treats the two differently: the own part loses its brightness, the library part
  // keeps it, and the group is left empty.
  parts_tmpgrp_release();
  EXPECT_FALSE(bright(m1));
  EXPECT_TRUE(bright(lm));
  // Starting from 0/0 asks for the first entry; the expression is false when the call fails or
  // hands back no element, and either means an empty group.
  ElemPtr prev{0, 0}, next{};
  EXPECT_EQ(C_group_sbnxttmp(&prev, &next) == 0 && next.elem != 0, false);
}

TEST_F(PartDisplaysTest, IsolationDimsEverythingOutsideThePart) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr inside = member_of(p.header);
  // Five places are covered: direct member, nested part, its member, another part and a loose
  // line. Only the direct member and the part itself count as inside.
  Part nested = make_part_in(PART_KIND_OWN, p.header);
  ElemPtr deep = member_of(nested.header);
  Part other = make_part(PART_KIND_OWN);
  ElemPtr outside = member_of(other.header);
  ElemPtr loose = line(7, 7, 8, 8);
  EXPECT_EQ(parts_isolate_display(5, &p.element), 10);
  ASSERT_EQ(parts_isolate_display(4, &p.element), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&p.element), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&inside), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&nested.element), 1);  // the owner of what lies outside
  EXPECT_EQ(C_mgqry_getpsho2(&deep), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&outside), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&other.element), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&loose), 1);
  EXPECT_TRUE(ssrlib_host::journal().empty());  // mode 4 does not redraw
  // Mode 1 lifts all the dimming again and, unlike mode 4, also clears and exposes the window.
  ASSERT_EQ(parts_isolate_display(1, &p.element), 0);
  for (const ElemPtr& e : {deep, nested.element, outside, other.element, loose}) EXPECT_EQ(C_mgqry_getpsho2(&e), 0);
  EXPECT_EQ(ssrlib_host::journal(), (std::vector<std::string>{"clear", "expose 1 1"}));
}

TEST_F(PartDisplaysTest, NestedPartsDimmedAndHighlighted) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr own_member = member_of(p.header);
  Part a = make_part_in(PART_KIND_OWN, p.header);
  ElemPtr am = member_of(a.header);
  // The tree is p with a and boxed below it, and under_boxed inside boxed. Each has one member, so
  // every level can be checked alone.
  Part boxed = make_part_in(PART_KIND_REFERENCE, p.header);
  ElemPtr bm = member_of(boxed.header);
  Part under_boxed = make_part_in(PART_KIND_OWN, boxed.header);
  ElemPtr um = member_of(under_boxed.header);
  C_mgrpl_setnbxb(1, &boxed.element);
  // The members of nested parts, a boxed part's members left alone.
  EXPECT_EQ(parts_nested_members_display(5, &p.element), 10);
  // The box mark protects just the boxed part's direct members: bm stays 0, yet um one level down
  // goes to 1, because its part is handled by itself.
  ASSERT_EQ(parts_nested_members_display(4, &p.element), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&own_member), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&a.element), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&am), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&boxed.element), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&bm), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&um), 1);  // a level deeper, its own list entry
  ASSERT_EQ(parts_nested_members_display(1, &p.element), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&am), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&um), 0);
  // The highlight skips the sub-tree of a boxed part.
  ssrlib_host::reset();
  EXPECT_EQ(parts_nested_display(3, &p.element), 10);
  // Here the box ends the descent. The boxed element is still set, but nothing below it is, so um
  // stays 0 where the call before gave 1.
  ASSERT_EQ(parts_nested_display(2, &p.element), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&am), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&boxed.element), 1);
  EXPECT_EQ(C_mgqry_getpsho2(&bm), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&under_boxed.element), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&um), 0);
  EXPECT_EQ(ssrlib_host::journal(), (std::vector<std::string>{"off " + name(p.element), "draw " + name(p.element)}));
  ASSERT_EQ(parts_nested_display(1, &p.element), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&am), 0);
  EXPECT_EQ(C_mgqry_getpsho2(&a.element), 0);
}

TEST_F(PartDisplaysTest, PartColoursFollowTheDisplaysCounter) {
  ASSERT_EQ(parts_set_partcolor(1), 0);
  EXPECT_EQ(C_parts_gtpartcl(), 1);
  EXPECT_EQ(PARTSC2.part_colour, 1);
  // Switching on twice and off once ends at 0, so the two modes set the state and do not add up.
  parts_set_partcolor(1);
  EXPECT_EQ(C_parts_gtpartcl(), 1);
  parts_set_partcolor(2);
  EXPECT_EQ(C_parts_gtpartcl(), 0);
  EXPECT_EQ(PARTSC2.part_colour, 0);
  // The counter is set by hand, and mode 0 then brings part_colour into line with it and redraws.
  C_parts_stpartcl(1);
  parts_set_partcolor(0);  // re-reads the counter
  EXPECT_EQ(PARTSC2.part_colour, 1);
  EXPECT_EQ(ssrlib_host::journal().back(), "expose 1 1");
  C_parts_stpartcl(0);
}

TEST_F(PartDisplaysTest, ShowCodesOnListsAndTheGroup) {
  ElemPtr a = line(0, 0, 1, 0), b = line(0, 1, 1, 1);
  // Type 3011 takes the show code in another form: its word becomes the code plus 5, so 2 gives 7
  // and 11 gives 16. The lines are read back as 0 or 1.
  ElemPtr set = store_words(3011, 0, {});
  // a and the set are put on the list and b is not, so b must keep its state when the list is
  // hidden.
  C_mgrpl_setworkb(2, 1, &a);
  C_mgrpl_setworkb(2, 1, &set);
  ASSERT_EQ(parts_list_show(2), 0);
  EXPECT_EQ(C_mgrpl_elmsho(&a), 0);
  EXPECT_EQ(C_mgrpl_elmsho(&b), 1);
  EXPECT_EQ(C_meqry_getutl(&set), 7);
  C_group_sbaddtmp(&a);
  C_group_sbaddtmp(&set);
  ASSERT_EQ(parts_tmpgrp_show(11), 0);
  EXPECT_EQ(C_mgrpl_elmsho(&a), 1);
  EXPECT_EQ(C_meqry_getutl(&set), 16);
  // Redrawing everything goes through the elements in order and draws both lines; the set has no
  // draw entry of its own.
  ASSERT_EQ(parts_redisplay_all(), 0);
  EXPECT_EQ(ssrlib_host::journal(), (std::vector<std::string>{"draw " + name(a), "draw " + name(b)}));
}

}  // namespace
