// The recognition run through its prompts: the scope question, a drawing
// with nothing to recognise, a clean result accepted or discarded, an
// interruption, the temporary group, step mode's trial solve and the
// review's automatic correction.
#include <gtest/gtest.h>

#include <string>

#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/view_param_data.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "recognition_fixture.h"

namespace {

class RecognitionRunTest : public RecognitionTest {
 protected:
  // A line held at both ends by fixed points and a fixed point just off
  // it: a coincidence of the point with the line cannot be solved.
  void held_line() {
    ElemPtr line = qvw::draft_line(0, 0, 10, 0), s{};
    ElemPtr ends[2] = {qvw::draft_point(0, 0), qvw::draft_point(10, 0)};
    for (int32_t side = 0; side < 2; ++side) {
      ASSERT_EQ(pdu_add_vtx(&ends[side], &line, side, &s), 0);
      ASSERT_EQ(pdu_add_fix(&ends[side], &s), 0);
    }
    names["L"] = line;
    names["B"] = qvw::draft_point(5, 0.0005);
    ASSERT_EQ(pdu_add_fix(&names["B"], &s), 0);
  }
  void rectangle() {
    qvw::draft_line(0, 0, 10, 0);
    qvw::draft_line(10, 0, 10, 5);
    qvw::draft_line(10, 5, 0, 5);
    qvw::draft_line(0, 5, 0, 0);
  }
};

// Answers the abort poll with 2 on its n-th call, counting from the set-up.
int g_rt_polls = 0, g_rt_stop_at = 0, g_rt_points_at_stop = -1;
int32_t rt_counting_poll() {
  if (++g_rt_polls != g_rt_stop_at) return 0;
  g_rt_points_at_stop = RecognitionTest::count(ELEM_POINT);
  return 2;
}
int32_t rt_script_poll() { return DLM_attn_peek(DLM_PEEK_INTERRUPT) != 0 ? 2 : 0; }

TEST_F(RecognitionRunTest, TheScopeQuestion) {
  rectangle();
  const std::string before = unlinked_dump();
  EXPECT_EQ(recognise("end\n"), 6);
  EXPECT_TRUE(has_message(31));
  EXPECT_NE(transcript().find("attn 0x8: end"), std::string::npos);
  EXPECT_EQ(pdu_snapshot_held(), 0);
  EXPECT_EQ(unlinked_dump(), before);
  // With a temporary group a key-in chooses it: only its elements are
  // looked at, and the group is reset at the end.
  ElemPtr g1 = qvw::draft_line(50, 50, 60, 50), g2 = qvw::draft_line(60, 50, 60, 60);
  C_group_addtmp(&g1);
  C_group_addtmp(&g2);
  EXPECT_EQ(recognise("text G\nend\n"), 6);
  EXPECT_TRUE(has_message(338));
  EXPECT_NE(transcript().find("attn 0xc: text G"), std::string::npos);
  EXPECT_EQ(vertices(), 2);
  EXPECT_EQ(C_group_chktmp(), 0);
}

TEST_F(RecognitionRunTest, NothingToRecogniseLeavesTheModel) {
  qvw::draft_line(0, 0, 10, 3);  // slanted: no axis to tie it to
  qvw::draft_circle(30, 30, 5);
  const std::string before = unlinked_dump();
  EXPECT_EQ(recognise("back\nend\n"), 6);
  EXPECT_TRUE(has_message(339));
  EXPECT_EQ(unlinked_dump(), before);
}

TEST_F(RecognitionRunTest, ACleanResultIsHighlightedAndTheReplyKeyDiscardsIt) {
  rectangle();
  const std::string before = unlinked_dump();
  EXPECT_EQ(recognise("back\nback\n"), 0);
  EXPECT_TRUE(has_message(32));
  EXPECT_TRUE(has_message(152));
  EXPECT_EQ(unlinked_dump(), before);
  EXPECT_EQ(recognise("back\nend\n"), 6);
  EXPECT_EQ(points(), 4);
  EXPECT_EQ(vertices(), 8);
  EXPECT_FALSE(has_message(339));
}

TEST_F(RecognitionRunTest, AnInterruptTakesBackThePointsMadeAtMeetingEnds) {
  rectangle();
  const std::string before = unlinked_dump();
  // Polls: after each point traversal, after the first curve pass, after
  // the second (where the corners were made).
  g_rt_polls = 0, g_rt_stop_at = 4, g_rt_points_at_stop = -1;
  coreutil_host::set_abort_poll(rt_counting_poll);
  int32_t rc = recognise("back\nend\n");
  coreutil_host::set_abort_poll(rt_script_poll);
  EXPECT_EQ(rc, 6);
  EXPECT_EQ(g_rt_points_at_stop, 4);
  EXPECT_TRUE(has_message(291));
  EXPECT_EQ(unlinked_dump(), before);
}

TEST_F(RecognitionRunTest, StepModeDeletesAConstraintWhoseTrialFails) {
  held_line();
  const std::string before = unlinked_dump();
  PDAUTO.step_mode = 1;
  EXPECT_EQ(fkpd_auto_addgcon(6, &names["B"], &names["L"]), -1);
  EXPECT_EQ(coincidences(), 0);
  EXPECT_TRUE(elem_is_null(PDAUTO.first_set));
  EXPECT_EQ(unlinked_dump(), before);
  // A constraint that solves stays, and its members are marked.
  ElemPtr c = qvw::draft_point(20, 0), d = qvw::draft_point(20.0005, 0);
  EXPECT_EQ(fkpd_auto_addgcon(6, &c, &d), 0);
  EXPECT_EQ(coincidences(), 1);
  EXPECT_TRUE(PDAUTO.step_marks[0] == c);
  EXPECT_TRUE(PDAUTO.step_marks[1] == d);
  PDAUTO.step_mode = 0;
}

// A run whose solve reports problems: the coincidence of the fixed point
// with the held line cannot be solved, the corner of the two free lines
// can.  Each way through the review, from the scope question on.
TEST_F(RecognitionRunTest, TheReviewOfAResultThatDoesNotSolve) {
  struct Case {
    const char* what;
    const char* script;
    int32_t rc;
    bool restored;  // the drawing as before the run
    int32_t coincident, vertex;
  } cases[] = {
      {"item 1 rejects the result", "back\nmenu 1 1\nback\n", 0, true, 0, 2},
      {"item 2 deletes until the drawing solves", "back\nmenu 1 2\nback\nend\n", 6, false, 0, 4},
      {"item 3 re-runs step by step and drops the failing one", "back\nmenu 1 3\nback\nend\n", 6, false, 0, 4},
      {"item 4 deletes the troublesome set the operator confirms", "back\nmenu 1 4\nback\nend\n", 6, false, 0, 4},
      {"the end during item 4 discards everything", "back\nmenu 1 4\nend\n", 6, true, 0, 2},
      {"the end at the review discards everything", "back\nend\n", 6, true, 0, 2},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    held_line();
    qvw::draft_line(10, 10, 20, 10);
    qvw::draft_line(20, 10, 20, 20);
    const std::string before = unlinked_dump();
    EXPECT_EQ(recognise(c.script), c.rc);
    EXPECT_TRUE(has_message(370));
    EXPECT_FALSE(has_message(152));
    if (c.restored) {
      EXPECT_EQ(unlinked_dump(), before);
    }
    EXPECT_EQ(coincidences(), c.coincident);
    EXPECT_EQ(vertices(), c.vertex);
  }
}

}  // namespace
