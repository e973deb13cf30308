// Direction recognition over small drawings: lines tied to the view's
// axes, parallel groups with one reference, perpendicular sets with and
// without the corner option, and pairs already tied left alone.
#include <gtest/gtest.h>

#include <functional>

#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "recognition_fixture.h"

namespace {

using DirectionRecognitionTest = RecognitionTest;

// Small drawings are run through the recognition passes, and the constraint sets left behind are
// counted by kind: 10 along the axis, 11 across it, 8 parallel, 9 perpendicular. A mask picks the
// passes, and a line tied by an earlier one is not tied again by a later one where that would add
// nothing. This closed 100 by 40 rectangle has two lines in each axis direction, so it shows which
// pass claimed them.
void rectangle() {
  qvw::draft_line(0, 0, 100, 0), qvw::draft_line(100, 0, 100, 40);
  qvw::draft_line(100, 40, 0, 40), qvw::draft_line(0, 40, 0, 0);
}

TEST_F(DirectionRecognitionTest, AxesParallelGroupsAndPerpendicularSets) {
  // Bits 0x40 and 0x80 turn on the ties along and across the axis, 0x10 parallel and 0x20
  // perpendicular sets. Option 0x100 keeps perpendicular sets to lines that meet. The slanted
  // pairs are square to each other: 10 * -0.9 + 3 * 3 = 0.
  struct Case {
    const char* what;
    std::function<void()> draw;
    int32_t kinds, options;
    int32_t along, across, parallel, square;
  } cases[] = {
      {"a rectangle tied to both axes only", rectangle, 0xC0, 0, 2, 2, 0, 0},
      {"axes first: no parallel or perpendicular set besides", rectangle, 0xF0, 0, 2, 2, 0, 0},
      {"along the axis only: the first horizontal line is the reference", rectangle, 0x60, 0, 2, 0, 0, 2},
      {"a parallel group gets one reference",
       [] { qvw::draft_line(0, 0, 10, 5), qvw::draft_line(0, 10, 10, 15), qvw::draft_line(0, 20, 10, 25); }, 0x10, 0,
       0, 0, 2, 0},
      {"a T meets at a corner", [] { qvw::draft_line(0, 0, 10, 3), qvw::draft_line(4.7, 1.4, 3.8, 4.4); }, 0x20,
       0x100, 0, 0, 0, 1},
      {"perpendicular lines apart, corners only",
       [] { qvw::draft_line(0, 0, 10, 3), qvw::draft_line(20, 5, 19.1, 8); }, 0x20, 0x100, 0, 0, 0, 0},
      {"perpendicular lines apart", [] { qvw::draft_line(0, 0, 10, 3), qvw::draft_line(20, 5, 19.1, 8); }, 0x20, 0, 0,
       0, 0, 1},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets from one case would be counted in the next, so each case after the first gets a new
    // drawing.
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    c.draw();
    ASSERT_EQ(passes(c.kinds, c.options), 0);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 10), c.along);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 11), c.across);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 8), c.parallel);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 9), c.square);
  }
}

TEST_F(DirectionRecognitionTest, TheHeaviestMemberLeadsAndTiedPairsAreLeft) {
  ElemPtr a = qvw::draft_line(0, 0, 10, 5), b = qvw::draft_line(0, 10, 10, 15);
  ElemPtr held = qvw::draft_line(0, 20, 10, 25), d = qvw::draft_line(0, 30, 10, 35), e = qvw::draft_line(0, 40, 10, 45);
  ElemPtr square = qvw::draft_line(30, 0, 25, 10), set{};
  // Two parallel sets make held the member with the most ties, though a and b were drawn before
  // it.
  ASSERT_EQ(pdu_add_gcon(8, &held, &d, &set), 0);
  ASSERT_EQ(pdu_add_gcon(8, &held, &e, &set), 0);
  ASSERT_EQ(pdu_add_gcon(9, &square, &a, &set), 0);
  ASSERT_EQ(passes(0x30, 0), 0);
  // The two sets made above plus one each for a and b against held.
  EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 8), 4);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 8, &a, &held, &set), 1);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 8, &b, &held, &set), 1);
  EXPECT_EQ(fkpd_auto_dirtied(&d, &held), 1);
  // Both lines are tied to held but share no set, and only a direct tie counts.
  EXPECT_EQ(fkpd_auto_dirtied(&a, &b), 0);
  // The perpendicular line tied to a already gets no second set with a,
  // only one with the group's reference.
  EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 9), 2);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 9, &square, &held, &set), 1);
}

}  // namespace
