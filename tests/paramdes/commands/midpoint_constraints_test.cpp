// Mid-point and concentric constraints through sub-menus 11 and 12, run
// against scripts: the point made for the first element, the move of an
// arc onto the point before its set (turned, shifted, or left when fixed),
// and undo giving back the drawing as it was before the pick.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "command_fixture.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/midpoint_constraints.h"
#include "platform/coreutil/coreutil.h"

namespace {

class MidpointTest : public ConstraintCommandTest {
 protected:
  int32_t mid(const std::string& text) { return run(text, [] { return fkpd_con_mid(); }); }
  int32_t conc(const std::string& text) { return run(text, [] { return fkpd_con_conc(); }); }
  size_t sets(const char* name, int32_t kind) {
    return pdu::parent_sets(names[name], ELEM_CONSTR_SET_3030, kind).size();
  }
  // The middle of an arc.
  static void arc_middle(const ElemPtr& arc, double* m) {
    double r[5] = {};
    ASSERT_EQ(C_mgqry_retrve(&arc, 5, 0, r), 0);
    double a = (r[3] + r[4]) / 2.0;
    m[0] = r[0] + r[2] * std::cos(a), m[1] = r[1] + r[2] * std::sin(a);
  }
};

TEST_F(MidpointTest, ALinePickedTwiceMakesOneMidPointSetOnItself) {
  names["L"] = qvw::draft_line(0, 0, 10, 0);
  EXPECT_EQ(mid("menu 1 1\npick @L 5 0\npick @L 5 0\nend\n"), 6);
  EXPECT_EQ(sets("L", 5), 1u);
  ElemPtr set = pdu::parent_sets(names["L"], ELEM_CONSTR_SET_3030, 5).front(), point{};
  ASSERT_TRUE(pdu::set_member(set, 1, &point));
  double at[2] = {};
  ASSERT_EQ(C_mgqry_retrve(&point, 2, 0, at), 0);
  EXPECT_NEAR(at[0], 5, 1e-6);
  EXPECT_NEAR(at[1], 0, 1e-6);
}

TEST_F(MidpointTest, AnArcIsBroughtOntoThePointBeforeItsSet) {
  struct Case {
    const char* what;
    double cx, cy;  // the arc's centre; radius 10, from 0 to 90 degrees
    bool fixed;
    double mx, my;  // its middle before the solve
  } cases[] = {
      {"its circle runs through the point: turned", 0, 0, false, 10, 0},
      {"elsewhere: shifted", 30, 30, false, 10, 0},
      {"held by a fix set: left", 30, 30, true, 30 + 10 * std::cos(kPi / 4), 30 + 10 * std::sin(kPi / 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElemPtr p = qvw::draft_point(10, 0), arc = circle(c.cx, c.cy, 10, 0, kPi / 2), fix{};
    if (c.fixed) { ASSERT_EQ(pdu_add_fix(&arc, &fix), 0); }
    double m[2] = {};
    ASSERT_EQ(fkpd_mid_place(0, &p, &arc), 0);
    arc_middle(arc, m);
    EXPECT_NEAR(m[0], c.mx, 1e-6);
    EXPECT_NEAR(m[1], c.my, 1e-6);
    // Put back, it is where it was.
    ASSERT_EQ(fkpd_mid_place(2, &p, &arc), 0);
    arc_middle(arc, m);
    EXPECT_NEAR(m[0], c.cx + 10 * std::cos(kPi / 4), 1e-6);
    EXPECT_NEAR(m[1], c.cy + 10 * std::sin(kPi / 4), 1e-6);
  }
}

TEST_F(MidpointTest, UndoGivesBackThePointsAndTheMovedArc) {
  names["P"] = qvw::draft_point(40, 0);
  names["A"] = qvw::draft_arc(0, 0, 10, 0, 90);
  C_mgqry_update(1);
  const std::string before = unlinked_dump();
  EXPECT_EQ(mid("menu 1 1\npick @P\npick @A\nback\nend\n"), 6);
  EXPECT_NE(transcript().find("message 6 152\n"), std::string::npos) << transcript();
  EXPECT_EQ(unlinked_dump(), before);
  EXPECT_EQ(mid("menu 1 1\npick @P\npick @A\nend\n"), 6);
  EXPECT_EQ(sets("A", 5), 1u);
  double m[2];
  arc_middle(names["A"], m);
  EXPECT_NEAR(m[0], 40, 1e-6);
  EXPECT_NEAR(m[1], 0, 1e-6);
}

TEST_F(MidpointTest, ACircleFirstGetsACentrePointThatUndoRemoves) {
  names["C"] = qvw::draft_circle(0, 0, 10);
  names["D"] = qvw::draft_circle(3, 4, 5);
  const std::string before = unlinked_dump();
  EXPECT_EQ(conc("menu 1 1\npick @C\npick @D\nback\nend\n"), 6);
  EXPECT_EQ(unlinked_dump(), before);
  EXPECT_EQ(conc("menu 1 2\npick @C\npick @D\nend\n"), 6);
  ASSERT_EQ(sets("C", 4), 1u);
  ASSERT_EQ(sets("D", 4), 1u);
  ElemPtr pc{}, pd{};
  ASSERT_TRUE(pdu::set_member(pdu::parent_sets(names["C"], ELEM_CONSTR_SET_3030, 4).front(), 1, &pc));
  ASSERT_TRUE(pdu::set_member(pdu::parent_sets(names["D"], ELEM_CONSTR_SET_3030, 4).front(), 1, &pd));
  EXPECT_EQ(pc, pd);
  EXPECT_EQ(C_mgqry_getgt(&pc), ELEM_POINT);
}

}  // namespace

namespace {

TEST_F(MidpointTest, AFailedSolveIsTriedOnceMoreAndUndoGivesBackTheDrawing) {
  // The point and both ends of the line are fixed: the middle cannot meet
  // the point either way.
  names["P"] = qvw::draft_point(5, 3);
  names["L"] = qvw::draft_line(0, 0, 10, 0);
  ElemPtr set{};
  ElemPtr a = qvw::draft_point(0, 0), b = qvw::draft_point(10, 0);
  ASSERT_EQ(pdu_add_vtx(&a, &names["L"], 0, &set), 0);
  ASSERT_EQ(pdu_add_vtx(&b, &names["L"], 1, &set), 0);
  for (ElemPtr* p : {&names["P"], &a, &b}) ASSERT_EQ(pdu_add_fix(p, &set), 0);
  C_mgqry_update(1);
  const std::string before = unlinked_dump();
  EXPECT_EQ(mid("menu 1 2\npick @P\npick @L 5 0\nback\nend\n"), 6);
  EXPECT_EQ(transcript().find("message 6 152\n"), std::string::npos) << transcript();
  EXPECT_EQ(unlinked_dump(), before);
  // While the failure is shown only the second try's set is there; ending
  // the command then takes it back too.
  size_t shown = 9;
  probe = [&] { shown = sets("L", 5); };
  EXPECT_EQ(mid("menu 1 2\npick @P\npick @L 5 0\nrun probe\nend\n"), 6);
  EXPECT_EQ(shown, 1u);
  EXPECT_EQ(sets("L", 5), 0u);
}

}  // namespace
