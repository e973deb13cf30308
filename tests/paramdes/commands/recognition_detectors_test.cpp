// The collectors and detectors of recognition run as passes over small
// drawings: points filed under one representative, meeting ends made into
// vertices, the ends a curve offers, and the coincidence and concentric
// cases with their options.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "recognition_fixture.h"

namespace {

using RecognitionDetectorTest = RecognitionTest;

// The set to far makes b the most constrained of the three close points, so a and c are joined to
// b although a was drawn first.
TEST_F(RecognitionDetectorTest, PointsWithinToleranceShareTheMostConstrainedOne) {
  ElemPtr a = qvw::draft_point(0, 0), b = qvw::draft_point(0.0005, 0), c = qvw::draft_point(0, 0.0006);
  ElemPtr far = qvw::draft_point(50, 50), set{};
  ASSERT_EQ(pdu_add_gcon(6, &b, &far, &set), 0);
  ASSERT_EQ(passes(0x4, 0), 0);
  // The three are the set made by hand between b and far, and the new ones a-b and c-b.
  EXPECT_EQ(coincidences(), 3);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 6, &a, &b, &set), 1);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 6, &c, &b, &set), 1);
  // The points a and c are also less than 0.001 apart, but they meet only through b; a set between
  // them would repeat what the other two say.
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 6, &a, &c, &set), 0);
}

TEST_F(RecognitionDetectorTest, WithCoincidenceOffEndsStillJoinPoints) {
  ElemPtr p = qvw::draft_point(0, 0);
  qvw::draft_point(0.0005, 0);
  // The start of the line lies between the two points, 0.0002 from p and 0.0003 from the other. It
  // becomes a vertex on p, while the points themselves stay unjoined because only kind 0x1 is
  // asked for.
  ElemPtr l = qvw::draft_line(0.0002, 0, 10, 0), set{};
  ASSERT_EQ(passes(0x1, 0), 0);
  EXPECT_EQ(coincidences(), 0);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3030, 3, &l, &p, &set), 1);
}

TEST_F(RecognitionDetectorTest, MeetingEndsMakeOnePointAndAThirdEndJoinsIt) {
  qvw::draft_line(0, 0, 10, 0);
  qvw::draft_line(10, 0, 10, 10);
  qvw::draft_line(10.0004, 0, 20, 5);
  ASSERT_EQ(passes(0x1, 0), 0);
  EXPECT_EQ(points(), 1);
  // One vertex set for each line, all on the same point: the third end, 0.0004 away, takes the
  // point made for the first two.
  EXPECT_EQ(vertices(), 3);
  double at[2] = {};
  ASSERT_FALSE(elem_is_null(PDAUTO.first_point));
  ASSERT_EQ(C_mgqry_retrve(&PDAUTO.first_point, 2, 0, at), 0);
  // The tolerance leaves room for the point to sit at either 10 or 10.0004.
  EXPECT_NEAR(at[0], 10.0, 1e-3);
  EXPECT_NEAR(at[1], 0.0, 1e-3);
}

// A return of 0 comes with the free ends: 0 for the start, 1 for the end, 2 for both. A return of
// -1 means that no end is left to offer. Ends already held by a vertex set are not offered again.
TEST_F(RecognitionDetectorTest, TheEndsACurveOffers) {
  ElemPtr circle = qvw::draft_circle(0, 0, 5), arc = qvw::draft_arc(20, 0, 5, 0, 1.5);
  ElemPtr line = qvw::draft_line(0, 20, 10, 20), held = qvw::draft_line(0, 30, 10, 30);
  ElemPtr p = qvw::draft_point(0, 20), q = qvw::draft_point(0, 30), r = qvw::draft_point(10, 30), s{};
  ASSERT_EQ(pdu_add_vtx(&p, &line, 0, &s), 0);
  ASSERT_EQ(pdu_add_vtx(&q, &held, 0, &s), 0);
  ASSERT_EQ(pdu_add_vtx(&r, &held, 1, &s), 0);
  struct Case {
    const char* what;
    ElemPtr curve;
    int32_t rc, ends;
  } cases[] = {
      {"full circle: its start", circle, 0, 0},
      {"arc: both", arc, 0, 2},
      {"point at the start: the end", line, 0, 1},
      {"both ends held: none", held, -1, -1},
  };
  for (const Case& c : cases) {
    int32_t ends = -1;
    EXPECT_EQ(fkpd_auto_freeends(C_mgqry_getgt(&c.curve), 0, &c.curve, &ends), c.rc) << c.what;
    // The ends are compared only where the call succeeds; for a curve with both ends held the
    // return value is the whole answer.
    if (c.rc == 0) {
      EXPECT_EQ(ends, c.ends) << c.what;
    }
  }
  const double origin[2] = {0, 0};
  EXPECT_EQ(fkpd_auto_onextent(origin, 1, origin, 1.0), -1);
}

// Each case draws into an empty drawing, runs the passes with its kinds and options, and counts
// the sets made. In kinds, 0x1 asks for vertices, 0x2 for concentric sets and 0x4 for coincidence.
// In options, 0x1 demands that collinear lines touch and 0x4 keeps a point within the extent of
// its curve.
TEST_F(RecognitionDetectorTest, CoincidenceAndConcentricCases) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    int32_t kinds, options;
    // New points are those made by recognition. Two circles about one centre get one new point and
    // a concentric set each, giving 2 and 1, while a point already drawn at a centre is used as it
    // is, giving 1 and 0.
    int32_t coincident, concentric, vertex, new_points;
  } cases[] = {
      {"collinear lines", [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_line(20, 0, 30, 0); }, 0x4, 0, 1, 0, 0, 0},
      {"collinear lines that must touch and do not",
       [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_line(20, 0, 30, 0); }, 0x4, 0x1, 0, 0, 0, 0},
      {"collinear lines that must touch and do",
       [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_line(5, 0, 15, 0); }, 0x4, 0x1, 1, 0, 0, 0},
      {"collinear lines without coincidence", [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_line(20, 0, 30, 0); },
       0x1, 0, 0, 0, 0, 0},
      {"identical circles", [] { qvw::draft_circle(0, 0, 5), qvw::draft_circle(0.0005, 0, 5.0005); }, 0x4, 0, 1, 0,
       0, 0},
      {"one centre, two radii", [] { qvw::draft_circle(0, 0, 5), qvw::draft_circle(0, 0, 8); }, 0x6, 0, 0, 2, 0, 1},
      {"a point at a centre", [] { qvw::draft_circle(0, 0, 5), qvw::draft_point(0.0003, 0); }, 0x2, 0, 0, 1, 0, 0},
      {"a point beyond a line's end", [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_point(15, 0); }, 0x4, 0, 1, 0,
       0, 0},
      {"a point beyond a line's end, within extents only",
       [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_point(15, 0); }, 0x4, 0x4, 0, 0, 0, 0},
      {"a point on a line, within extents only", [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_point(5, 0); }, 0x4,
       0x4, 1, 0, 0, 0},
      {"a point on an arc's circle beyond the arc",
       [] { qvw::draft_arc(0, 0, 5, 0, std::numbers::pi / 2), qvw::draft_point(-5, 0); }, 0x4, 0x4, 0, 0, 0, 0},
      {"a free end lying on another line",
       [] { qvw::draft_line(0, 0, 10, 0), qvw::draft_line(5, 0, 5, 10); }, 0x5, 0, 1, 0, 1, 1},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework sets up and tears down once for the whole test, so the loop does it by hand
    // between cases. The first case is skipped because its drawing is still empty, and the last is
    // left for the framework to tear down.
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    c.draw();
    // Counted after drawing, so that points belonging to the case itself are not taken for new
    // ones.
    int32_t before = points();
    ASSERT_EQ(passes(c.kinds, c.options), 0);
    EXPECT_EQ(coincidences(), c.coincident);
    EXPECT_EQ(concentrics(), c.concentric);
    EXPECT_EQ(vertices(), c.vertex);
    EXPECT_EQ(points() - before, c.new_points);
  }
}

}  // namespace
