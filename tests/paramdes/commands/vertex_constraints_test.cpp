// Vertex constraints: the nearer end of an element, the picks of sub-menu
// 8 run against scripts, the undo that erases a point made for the
// constraint, and the repair of a restored line's side flags.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Plays pick scripts through fkpd_con_vertex and reads back which points hold the ends of each
// line. Scripts refer to elements by their key in names, so a test fills names before it runs one,
// and ends() turns the elements found back into those keys. The nearest-end search and the side
// repair are called directly, without a script.
class VertexTest : public ConstraintCommandTest {
 protected:
  int32_t vertex(const std::string& text) { return run(text, [] { return fkpd_con_vertex(); }); }
  // The points at a curve's start and end ("-" for none).
  std::string ends(const ElemPtr& curve) {
    // An element number of 0 stands for no point, so an end that nothing is attached to comes out
    // as "-".
    ElemPtr s{0, 0}, e{0, 0};
    pdu_line_endelms(&curve, &s, &e);
    auto name = [&](const ElemPtr& p) {
      for (const auto& [n, x] : names)
        if (p.elem != 0 && x == p) return n;
      // A point that no test named must have been made by the command, hence "new".
      return std::string(p.elem != 0 ? "new" : "-");
    };
    return name(s) + " " + name(e);
  }
};

// The half circle of radius 5 runs from (5, 0) to (-5, 0), so its ends differ. A full circle
// starts and ends at (5, 0), and that point is the answer even for a pick on the opposite side.
TEST_F(VertexTest, TheNearerEndOfAnElement) {
  ElemPtr l = qvw::draft_line(0, 0, 10, 0);
  ElemPtr half = circle(0, 0, 5, 0, kPi);
  ElemPtr full = circle(0, 0, 5, 0, 2 * kPi);
  struct Case {
    const char* what;
    ElemPtr e;
    double x, y;
    int32_t answer;
    double ex, ey;
  } cases[] = {
      {"line near its start", l, 1, 1, kFkpdEndStart, 0, 0},
      {"line near its end", l, 9, -1, kFkpdEndEnd, 10, 0},
      {"half circle near its end", half, -5, 1, kFkpdEndEnd, -5, 0},
      {"full circle anywhere", full, -5, 0, kFkpdEndFullCircle, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double at[2] = {c.x, c.y}, end[2] = {};
    EXPECT_EQ(fkpd_nearest_end(&c.e, at, end), c.answer);
    EXPECT_NEAR(end[0], c.ex, 1e-9);
    EXPECT_NEAR(end[1], c.ey, 1e-9);
  }
}

TEST_F(VertexTest, APointJoinsEveryLinePickedWithItemTwo) {
  names["P"] = qvw::draft_point(0, 0);
  names["A"] = qvw::draft_line(0, 0, 10, 0);
  // B is drawn towards P, so the pick at (0, 1) is nearer its end than its start, and P must show
  // up second in ends().
  names["B"] = qvw::draft_line(0, 10, 0, 0);
  EXPECT_EQ(vertex("menu 1 2\npick @P\npick @A 1 0\npick @B 0 1\nend\n"), 6);
  EXPECT_EQ(ends(names["A"]), "P -");
  EXPECT_EQ(ends(names["B"]), "- P");
}

TEST_F(VertexTest, WithItemOneThePickAfterAConstraintIsANewFirstElement) {
  names["P"] = qvw::draft_point(0, 0);
  names["Q"] = qvw::draft_point(0, 10);
  names["A"] = qvw::draft_line(0, 0, 10, 0);
  names["B"] = qvw::draft_line(10, 10, 0, 10);
  // Had P stayed the first element, as it does with item 2, B would not end up on Q.
  EXPECT_EQ(vertex("menu 1 1\npick @P\npick @A 1 0\npick @Q\npick @B 1 10\nend\n"), 6);
  EXPECT_EQ(ends(names["A"]), "P -");
  EXPECT_EQ(ends(names["B"]), "- Q");
}

TEST_F(VertexTest, TwoLinesMeetAtANewPointThatUndoErases) {
  names["A"] = qvw::draft_line(0, 0, 10, 0);
  names["B"] = qvw::draft_line(10, 0, 10, 10);
  const std::string before = unlinked_dump();
  // The picks at (9, 0) and (10, 1) choose A's end and B's start, which are both at (10, 0).
  EXPECT_EQ(vertex("menu 1 1\npick @A 9 0\npick @B 10 1\nback\nend\n"), 6);
  EXPECT_EQ(ends(names["A"]), "- -");
  // Comparing the whole model catches a point left behind loose, which ends() would not show.
  EXPECT_EQ(unlinked_dump(), before);
  // Kept, the new point holds both ends.
  EXPECT_EQ(vertex("menu 1 1\npick @A 9 0\npick @B 10 1\nend\n"), 6);
  EXPECT_EQ(ends(names["A"]), "- new");
  EXPECT_EQ(ends(names["B"]), "new -");
}

TEST_F(VertexTest, TheSameLineTwiceIsRefused) {
  names["A"] = qvw::draft_line(0, 0, 10, 0);
  const std::string before = unlinked_dump();
  // The picks are at opposite ends of A, so it is the element that counts, not the end chosen.
  EXPECT_EQ(vertex("menu 1 1\npick @A 9 0\npick @A 1 0\nend\n"), 6);
  EXPECT_NE(transcript().find("message 6 191\n"), std::string::npos) << transcript();
  EXPECT_EQ(unlinked_dump(), before);
}

TEST_F(VertexTest, ARestoredLineThatRunsTheOtherWayFlipsItsSides) {
  ElemPtr p = qvw::draft_point(0, 0), l = qvw::draft_line(0, 0, 10, 0), s{};
  names["P"] = p;
  ASSERT_EQ(pdu_add_vtx(&p, &l, 0, &s), 0);
  EXPECT_EQ(fkpd_line_fixdir(&l), 0);
  // The line now runs from (10, 0) to (0, 0): the point sits at its end.
  ElemPtr reversed = line(10, 0, 0, 0);
  double record[5];
  ASSERT_EQ(C_mgqry_retrve(&reversed, 5, 0, record), 0);
  ASSERT_EQ(fkpd_geom_keep(0, 1, &reversed, nullptr), 0);
  // Only the geometry of l is replaced here. The constraint still has P at the start, until
  // fkpd_line_fixdir moves it to the end and answers 1.
  ASSERT_EQ(fkpd_geom_restore(&l, record), 0);
  EXPECT_EQ(fkpd_line_fixdir(&l), 1);
  EXPECT_EQ(ends(l), "- P");
}

}  // namespace
