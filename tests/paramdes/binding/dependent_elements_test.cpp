// Centre lines that follow the circles they cross: the snapshot, the save
// before a solve, the move after it and the write-back after an undo.
#include "paramdes/binding/dependent_elements.h"

#include <gtest/gtest.h>

#include <vector>

#include "binding_fixture.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solve_views.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace binding_test {
namespace {

class CentreLineTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    ssrlib_host::reset();
  }
  void TearDown() override {
    C_pdu_varyutl_set(1);
    C_pdu_mbreak();
    BindingTest::TearDown();
  }
  // Puts the circle into a radius set, as a constrained circle is.
  void constrain(ElemPtr circle) {
    ElemPtr d = dimension(5), set{};
    ASSERT_EQ(pdu_mkset_radius(ELEM_CONSTR_SET_3031, 6, &d, &circle, &set), 0);
  }
  void tie(ElemPtr p, ElemPtr l, int32_t side) {
    ElemPtr set{};
    ASSERT_EQ(pdu_mkset_vertex(&p, &l, side, &set), 0);
  }
  void move_circle(ElemPtr circle, double x, double y, double r) {
    double rec[3] = {x, y, r};
    ASSERT_EQ(C_mgrpl_replce(&circle, 3, 0, rec), 0);
  }
};

// Of the circles about the line's midpoint, the one the line overshoots
// least while still longer than its diameter; the first on a tie; hidden
// circles, circles off the midpoint and lines without one are not taken.
TEST_F(CentreLineTest, TheLineIsEnteredAgainstTheLargestCircleItStillOvershoots) {
  ElemPtr l = line(-10, 0, 10, 0);
  ElemPtr small = circle(0, 0, 3), first5 = circle(0, 0, 5), second5 = circle(0, 0, 5), too_big = circle(0, 0, 12);
  ElemPtr hidden = circle(0, 0, 8), off = circle(0.5, 0, 9);
  C_mgrpl_sethidb(1, &hidden);
  ElemPtr lonely = line(100, 100, 120, 100);
  ASSERT_EQ(C_pdu_varyutl_set(0), 0);
  ElemPtr got{};
  double over = 0;
  ASSERT_TRUE(pdu::centre_line_of(l, &got, &over));
  EXPECT_EQ(got, first5);
  EXPECT_DOUBLE_EQ(over, 5.0);
  EXPECT_FALSE(pdu::centre_line_of(lonely, &got, &over));
  // Both lines of a cross over one circle are its centre lines.
  ElemPtr v = line(0, -4, 0, 4);
  ASSERT_EQ(C_pdu_varyutl_set(0), 0);
  ASSERT_TRUE(pdu::centre_line_of(v, &got, &over));
  EXPECT_EQ(got, small);
  EXPECT_DOUBLE_EQ(over, 1.0);
  (void)second5;
  (void)too_big;
  (void)off;
  // Mode 1 only frees.
  EXPECT_EQ(C_pdu_varyutl_set(1), 0);
  EXPECT_EQ(pdu::centre_line_count(), 0);
}

// A circle moved and enlarged by a solve takes its free centre lines
// along, through the new centre and radius + overshoot either side; the
// undo writes the saved lines back.
TEST_F(CentreLineTest, FreeCentreLinesFollowTheirCircleAndComeBack) {
  ElemPtr c = circle(0, 0, 5), h = line(-8, 0, 8, 0), v = line(0, 8, 0, -8);
  ElemPtr unconstrained = circle(50, 0, 5), other = line(42, 0, 58, 0);
  constrain(c);
  ASSERT_EQ(C_pdu_varyutl_set(0), 0);
  ASSERT_EQ(pdu::centre_line_count(), 3);
  pdu_varyutl_save();
  move_circle(c, 10, 4, 7);
  move_circle(unconstrained, 60, 0, 5);
  EXPECT_EQ(C_pdu_varyutl_chg(0), 1);
  expect_ends(h, 0, 4, 20, 4);
  expect_ends(v, 10, 14, 10, -6);
  expect_ends(other, 42, 0, 58, 0);
  EXPECT_EQ(C_pdu_varyutl_chg(1), 1);
  expect_ends(h, -8, 0, 8, 0);
  expect_ends(v, 0, 8, 0, -8);
}

// A constrained centre line over a circle that the solve moved 2 along
// it: with both ends tied by vertex sets it is neither moved nor
// restored; with one end tied it moves only while that point lies at
// radius + overshoot (8) from the new centre on its own side; held only by
// a fix set it moves while it still passes through the new centre.
TEST_F(CentreLineTest, AConstrainedCentreLineMovesOnlyWhereItStillFits) {
  struct Case {
    const char* what;
    int ties;  // 1 the start, 2 the end, 3 both, 0 a fix set
    double sx, ex;  // where the solve left the points of the two ends
    double cy;      // the new centre is (2, cy)
    bool moves;
  };
  const Case cases[] = {
      {"both ends tied", 3, -6, 10, 0, false},
      {"start tied, 8 behind", 1, -6, 10, 0, true},
      {"start tied, 8 ahead", 1, 10, 10, 0, false},
      {"end tied, 8 ahead", 2, -6, 10, 0, true},
      {"end tied, 9 ahead", 2, -6, 11, 0, false},
      {"fixed, through the centre", 0, 0, 0, 0, true},
      {"fixed, off the centre", 0, 0, 0, 3, false},
  };
  for (const Case& k : cases) {
    ElemPtr c = circle(0, 0, 5), l = line(-8, 0, 8, 0), s = point(-8, 0), e = point(8, 0), set{};
    constrain(c);
    if (k.ties & 1) tie(s, l, 0);
    if (k.ties & 2) tie(e, l, 1);
    if (k.ties == 0) {
      ASSERT_EQ(pdu_mkset_fix(&l, &set), 0);
    }
    ASSERT_EQ(C_pdu_varyutl_set(0), 0);
    pdu_varyutl_save();
    move_circle(c, 2, k.cy, 5);
    double sp[2] = {k.sx, 0}, ep[2] = {k.ex, 0};
    ASSERT_EQ(C_mgrpl_replce(&s, 2, 0, sp), 0);
    ASSERT_EQ(C_mgrpl_replce(&e, 2, 0, ep), 0);
    EXPECT_EQ(C_pdu_varyutl_chg(0), k.moves ? 1 : 0) << k.what;
    if (k.moves) expect_ends(l, -6, 0, 10, 0);
    else expect_ends(l, -8, 0, 8, 0);
    // The undo writes back only what the save left standing.
    double moved = 50;
    ASSERT_EQ(C_mgrpl_replce(&l, 1, 2, &moved), 0);
    EXPECT_EQ(C_pdu_varyutl_chg(1), k.moves ? 1 : 0) << k.what;
    if (k.moves) expect_ends(l, -8, 0, 8, 0);
    for (ElemPtr x : {c, l, s, e}) {
      int32_t st = 0;
      C_mgers_erasee(&x, &st);
    }
  }
}

// Display: modes 0 and 10 take the centre lines of constrained circles
// off, 1 and 11 draw them, as the display calls of the solve pass them on:
// C_pdu_dspctl (0) before a change, C_pdu_dspctl (1) and C_pdu_showbad
// after it, so that every redraw shows the centre lines again.
TEST_F(CentreLineTest, CentreLinesOfConstrainedCirclesAreDrawnAndTakenOff) {
  ElemPtr c = circle(0, 0, 5), l = line(-8, 0, 8, 0);
  ElemPtr free_circle = circle(50, 0, 5), free_line = line(42, 0, 58, 0);
  constrain(c);
  ASSERT_EQ(C_pdu_varyutl_set(0), 0);
  EXPECT_EQ(C_pdu_varyutl_dsp(1), 1);
  EXPECT_TRUE(ssrlib_host::is_shown(l));
  EXPECT_FALSE(ssrlib_host::is_shown(free_line));
  EXPECT_EQ(C_pdu_varyutl_dsp(10), 1);
  EXPECT_FALSE(ssrlib_host::is_shown(l));
  EXPECT_EQ(C_pdu_varyutl_dsp(11), 1);
  EXPECT_TRUE(ssrlib_host::is_shown(l));
  EXPECT_EQ(C_pdu_varyutl_dsp(0), 1);
  EXPECT_FALSE(ssrlib_host::is_shown(l));
  EXPECT_EQ(C_pdu_varyutl_dsp(5), 0);

  ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
  ASSERT_EQ(C_pdu_mlink(), 0);
  int32_t st = 0;
  for (ElemPtr e : {c, l, free_circle, free_line}) SSR_ssr_ssr(5, 0, &e, &st);
  EXPECT_EQ(C_pdu_dspctl(0, 0), 1);
  EXPECT_FALSE(ssrlib_host::is_shown(l));
  EXPECT_TRUE(ssrlib_host::is_shown(free_line));
  EXPECT_EQ(C_pdu_dspctl(1, 0), 1);
  EXPECT_TRUE(ssrlib_host::is_shown(l));
  C_pdu_dspctl(0, 0);
  for (int32_t category : {2, 7}) {
    SCOPED_TRACE(category);
    SSR_ssr_ssr(5, 1, &l, &st);
    C_pdu_showbad(category);
    EXPECT_TRUE(ssrlib_host::is_shown(l));
  }
  EXPECT_TRUE(ssrlib_host::is_shown(free_line));
}

}  // namespace
}  // namespace binding_test
