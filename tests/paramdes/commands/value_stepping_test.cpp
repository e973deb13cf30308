// Value stepping: the values a walk applies, its pauses through the
// service layer's clock, an interrupt, a refused value, the key-ins of the
// step and the interval, the traces, and going back after a walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modify_fixture.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/value_stepping.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/fake_clock.h"

namespace {

// Walks a dimension or a parameter through a range of values and checks the model on the way and
// afterwards. walk() calls fkpd_step_dim directly with a StepRecord of start, end, step and
// interval, while step() plays a script through the fkpd_step command. Both pause through the fake
// clock, whose on_sleep hook is where tests read the dimension into seen or raise an interrupt.
// Tests that use D or P1 call bar() first.
class StepTest : public ModifyTest {
 protected:
  // Walks D with the record, noting the dimension's value at every pause.
  int32_t walk(StepRecord* r) {
    ElemPtr value{}, text{}, set{};
    C_pdu_getdmem(&names["D"], &value, &text);
    C_pdu_tstpcs(&names["D"], ELEM_CONSTR_SET_3031, -1, &set);
    int32_t counts[6] = {};
    return fkpd_step_dim(ELEM_CONSTR_SET_3031, C_mgqry_getsgt(&set), &value, r, counts);
  }
  int32_t step(const std::string& text) {
    return run(text, [] { return fkpd_step(&fkpd_popup_state, &fkpd_popup_window); });
  }
  testsupport::FakeClock clock;
  std::vector<double> seen;
};

// A step that would pass the end is cut to it: 109 + 3 = 112 becomes 110. The step stays positive
// on the way down, so the direction comes from start and end, and equal ends apply the one value
// once.
TEST_F(StepTest, AWalkAppliesEveryStepThenExactlyTheEndValue) {
  bar();
  struct Case {
    double start, end, step;
    std::vector<double> values;
  } cases[] = {
      {100, 110, 3, {100, 103, 106, 109, 110}},
      {110, 100, 3, {110, 107, 104, 101, 100}},
      {100, 100, 3, {100}},
  };
  clock.on_sleep = [&](int64_t) { seen.push_back(dim_value()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    seen.clear();
    StepRecord r{c.start, c.end, c.step, 0.25};
    EXPECT_EQ(walk(&r), 0);
    EXPECT_EQ(seen, c.values);
    EXPECT_NEAR(x_of("P1"), c.end, 1e-6);
  }
  // The interval is in seconds and the clock counts milliseconds: 0.25 becomes 250.
  EXPECT_EQ(clock.sleeps().back(), 250);
}

TEST_F(StepTest, AnInterruptKeepsTheValueReached) {
  bar();
  clock.on_sleep = [&](int64_t) {
    seen.push_back(dim_value());
    std::string error;
    // The third pause comes after 106 is applied, so the walk must stop before 109 and write 106
    // into r.end.
    if (seen.size() == 3) {
      EXPECT_TRUE(dlgmgr_host::load_script_text("interrupt\n", "t", &error)) << error;
    }
  };
  StepRecord r{100, 110, 3, 0};
  EXPECT_EQ(walk(&r), 1);
  EXPECT_EQ(seen, (std::vector<double>{100, 103, 106}));
  EXPECT_EQ(r.end, 106);
  EXPECT_NEAR(x_of("P1"), 106, 1e-6);
}

// The values run 5, 3, 1 and then -1, which is refused; r.end reports 1, the last value that held.
TEST_F(StepTest, AnImpossibleFourthValuePutsTheThirdBack) {
  bar();
  StepRecord r{5, -1, 2, 0};
  EXPECT_EQ(walk(&r), 4);
  EXPECT_EQ(r.end, 1);
  EXPECT_EQ(dim_value(), 1);
}

TEST_F(StepTest, StepAndIntervalKeyInsAreCheckedAndTheWalkPausesForTheInterval) {
  bar();
  // A step of 0 and an interval of 60.5 are refused, while 60 passes. From 100 to 106 by 3 gives
  // three values, hence three pauses.
  EXPECT_EQ(step("pick @D\nkey 106\nmenu 1 2\nkey 0\nexpect message 6 288\nkey 3\n"
                 "menu 1 3\nkey 60.5\nexpect message 6 288\nkey 60\nback\nexpect message 6 211\nexpect message 6 250\nexpect message 6 222\nexpect message 6 243\nend\n"),
            6);
  EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{60000, 60000, 60000}));
  EXPECT_NEAR(x_of("P1"), 106, 1e-6);
  EXPECT_EQ(dim_text(), "106");
}

// A parameter walked to an end keyed as an expression of parameters: W=2*L
// ends at 120, not at 0.
TEST_F(StepTest, AnEndNamingParametersTakesTheirValues) {
  bar();
  ASSERT_EQ(C_pdu_prmadd("W", 100), 0);
  ASSERT_EQ(C_pdu_prmadd("L", 60), 0);
  // With W in its text, D follows the parameter, so P1 shows that the walk reached the geometry
  // too.
  ASSERT_EQ(pdu_dimtxt_rewrite(&names["D"], 1, 0, "W", 1, 100), 0);
  C_mgqry_update(1);
  EXPECT_EQ(step("key W=2*L\nmenu 1 2\nkey 10\nback\nexpect message 6 211\nexpect message 6 250\n"
                 "expect message 6 222\nexpect message 6 243\nend\n"),
            6);
  EXPECT_EQ(param("W"), 120);
  EXPECT_NEAR(x_of("P1"), 120, 1e-6);
}

TEST_F(StepTest, TheReplyKeyAfterAWalkGivesBackTheDrawing) {
  bar();
  const std::string before = unlinked_dump();
  // The first back leaves the trace picks, the second starts the walk, and the third is the reply
  // that undoes it.
  EXPECT_EQ(step("menu 1 4\npick @P1\nback\npick @D\nkey 130\nback\nexpect message 6 211\nexpect message 6 250\nexpect message 6 222\nexpect message 6 243\nback\nend\n"), 6);
  EXPECT_EQ(fkpd::trace_count(), 0);
  EXPECT_EQ(unlinked_dump(), before);
}

TEST_F(StepTest, ATracedPointLeavesItsPathAsACurve) {
  bar();
  ASSERT_EQ(fkpd_trace_toggle(&names["P1"]), 1);
  StepRecord r{100, 150, 10, 0};
  EXPECT_EQ(walk(&r), 0);
  ElemPtr curve = fkpd::trace_point(0).curve;
  EXPECT_EQ(C_mgqry_getgt(&curve), 15);
  double start[2], end[2], t1[2], t2[2];
  int32_t status = 0;
  ASSERT_EQ(C_mgqry_endpts(&curve, start, end, t1, t2, &status), 0);
  EXPECT_NEAR(start[0], 100, 1e-6);
  EXPECT_NEAR(end[0], 150, 1e-6);
  EXPECT_EQ(fkpd::trace_point(0).count, 0);
}

// The toggle answers 1 for a point added, 0 for one dropped and 2 when ten are held. Dropping the
// first moves the others down a place.
TEST_F(StepTest, TenPointsAtMostAndAPointPickedAgainIsDropped) {
  std::vector<ElemPtr> points;
  for (int i = 0; i < 11; ++i) {
    points.push_back(qvw::draft_point(i, 0));
    ElemPtr s{};
    ASSERT_EQ(pdu_add_fix(&points.back(), &s), 0);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fkpd_trace_toggle(&points[i]), 1);
  EXPECT_EQ(fkpd_trace_toggle(&points[10]), 2);
  EXPECT_EQ(fkpd_trace_toggle(&points[0]), 0);
  EXPECT_EQ(fkpd::trace_count(), 9);
  EXPECT_EQ(fkpd::trace_point(0).point, points[1]);
  // Nine points leave a place free, so the 4 is about this point, which lacks the constraint the
  // others were given.
  ElemPtr loose = qvw::draft_point(50, 50);
  EXPECT_EQ(fkpd_trace_toggle(&loose), 4);
  names["E"] = loose;
  EXPECT_EQ(step("menu 1 4\npick @E\nexpect message 6 289\nend\n"), 6);
}

}  // namespace
