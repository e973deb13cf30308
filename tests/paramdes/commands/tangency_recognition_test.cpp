// Tangency recognition over small drawings: circles touching inside and
// outside, lines touching circles and arcs, with and without the option
// that asks for the contact point on both elements.
#include <gtest/gtest.h>

#include <functional>

#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_queries.h"
#include "recognition_fixture.h"

namespace {

using TangencyRecognitionTest = RecognitionTest;

// Draws pairs of elements, runs the recognition passes over them and counts the constraint sets of
// kind 7 that result. Each drawing is tried without and with option 0x10, because a tangency of
// the carriers may touch at a point that one of the elements does not reach. The second test asks
// which of two arcs on one circle gets the tangency.
TEST_F(TangencyRecognitionTest, TouchingCarriersAndContactPoints) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    // 0x8 asks for tangencies and 0x4 for coincidences; 0xC asks for both, so that nearly
    // identical circles can be taken as coincident.
    int32_t kinds;
    // The counts differ where the contact misses an arc: the line y = -5 touches the circle of
    // radius 5 at (0, -5), which is at 270 degrees and outside a sweep of 0 to 90.
    int32_t plain, at_contact;  // tangencies without and with the contact point option
  } cases[] = {
      {"a line touching a full circle", [] { qvw::draft_circle(0, 0, 5), qvw::draft_line(-8, 5, 8, 5); }, 0x8, 1, 1},
      {"a line touching an arc's carrier outside its sweep",
       [] { qvw::draft_arc(0, 0, 5, 0, 90), qvw::draft_line(-3, -5, 3, -5); }, 0x8, 1, 0},
      {"a line crossing a circle", [] { qvw::draft_circle(0, 0, 5), qvw::draft_line(-8, 3, 8, 3); }, 0x8, 0, 0},
      {"circles touching outside", [] { qvw::draft_circle(0, 0, 5), qvw::draft_circle(10.0004, 0, 5); }, 0x8, 1, 1},
      {"circles touching inside", [] { qvw::draft_circle(0, 0, 10), qvw::draft_circle(5, 0, 5); }, 0x8, 1, 1},
      {"an arc whose carrier touches a circle away from the arc",
       [] { qvw::draft_arc(0, 0, 5, 90, 270), qvw::draft_circle(10, 0, 5); }, 0x8, 1, 0},
      {"identical circles are coincident, not tangent",
       [] { qvw::draft_circle(0, 0, 5), qvw::draft_circle(0.0003, 0, 5); }, 0xC, 0, 0},
      {"tangency off", [] { qvw::draft_circle(0, 0, 5), qvw::draft_line(-8, 5, 8, 5); }, 0x4, 0, 0},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    for (int32_t options : {0, 0x10}) {
      SCOPED_TRACE(std::string(c.what) + (options ? " (at the contact point)" : ""));
      // Every run but the first needs a new drawing, as the elements and constraints of the run
      // before would be counted too. The test framework has already set up the first.
      if (!fresh) TearDown(), SetUp();
      fresh = false;
      c.draw();
      ASSERT_EQ(passes(c.kinds, options), 0);
      EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 7), options ? c.at_contact : c.plain);
    }
  }
}

TEST_F(TangencyRecognitionTest, ASplitCircleTouchesTheLineThroughTheArcHoldingTheContact) {
  ElemPtr upper = qvw::draft_arc(0, 0, 5, 0, 180), lower = qvw::draft_arc(0, 0, 5, 180, 360);
  ElemPtr line = qvw::draft_line(-3, -5, 3, -5), set{};
  // Both halves share one carrier, so without the contact option the line could belong to either.
  // The contact (0, -5) lies at 270 degrees, on the lower half only.
  ASSERT_EQ(passes(0xC, 0x10), 0);
  EXPECT_EQ(coincidences(), 1);
  EXPECT_EQ(count(ELEM_CONSTR_SET_3030, 7), 1);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 7, &line, &lower, &set), 1);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 7, &line, &upper, &set), 0);
}

}  // namespace
