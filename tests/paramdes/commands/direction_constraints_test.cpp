// Tangent, parallel and perpendicular constraints through sub-menus 10, 13
// and 14, run against scripts: what the second pick is offered, lines set
// along the view's axis lines with key 4 (the axis set made when missing),
// item 2 chaining, and a text aligned with a line that runs against it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "command_fixture.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/direction_constraints.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

class DirectionTest : public ConstraintCommandTest {
 protected:
  int32_t run_entry(int32_t (*entry)(), const std::string& text) { return run(text, [entry] { return entry(); }); }
  // The set of a kind that holds the element, 0/0 for none.
  ElemPtr set_of(const char* name, int32_t kind) {
    ElemPtr set{0, 0};
    C_pdu_tstpcs(&names[name], ELEM_CONSTR_SET_3030, kind, &set);
    return set;
  }
  ElemPtr member_of(const ElemPtr& set, int32_t i) {
    ElemPtr m{0, 0};
    pdu::set_member(set, i, &m);
    return m;
  }
  ElemPtr axis_line(int32_t i) {
    ElemPtr axis{};
    EXPECT_EQ(pdu_axis_ensure_linked(&axis), 1);
    return member_of(axis, i);
  }
};

TEST_F(DirectionTest, ATangentToALineIsOfferedOnlyCircles) {
  names["L"] = qvw::draft_line(0, 0, 10, 0);
  names["C"] = qvw::draft_circle(5, 8, 5);
  names["M"] = qvw::draft_line(0, 1, 10, 1);
  // A pick right at the second line takes the circle: lines are not offered.
  EXPECT_EQ(run_entry(fkpd_con_tangent, "menu 1 1\npick @L 5 0\npick 5 1\nend\n"), 6);
  EXPECT_NE(set_of("C", 7).elem, 0);
  EXPECT_EQ(set_of("M", 7).elem, 0);
  // With a circle first, the line is taken.
  names["D"] = qvw::draft_circle(30, 5, 5);
  EXPECT_EQ(run_entry(fkpd_con_tangent, "pick @D 35 5\npick 5 1\nend\n"), 6);
  EXPECT_NE(set_of("M", 7).elem, 0);
}

TEST_F(DirectionTest, KeyFourSetsLinesAlongTheAxisLines) {
  names["A"] = qvw::draft_line(0, 0, 10, 1);
  names["B"] = qvw::draft_line(0, 5, 10, 7);
  names["V"] = qvw::draft_line(20, 0, 21, 10);
  ElemPtr axis_element{}, axis{};
  ASSERT_EQ(C_meqry_getaxelm(1, &axis_element), 0);
  ASSERT_EQ(C_pdu_tstpcs(&axis_element, ELEM_CONSTR_SET_3030, 1, &axis), 0);  // no axis set yet
  // Parallel, item 2: the first line along the first axis line (the axis
  // set is made now), then every further line picked.
  EXPECT_EQ(run_entry(fkpd_con_par, "menu 1 2\npick @A\nback\npick @B\nend\n"), 6);
  const ElemPtr first = axis_line(2);
  for (const char* n : {"A", "B"}) {
    SCOPED_TRACE(n);
    ElemPtr s = set_of(n, 10);
    ASSERT_NE(s.elem, 0);
    EXPECT_EQ(member_of(s, 2), first);
  }
  // Perpendicular: key 4 sets the line along the second axis line.
  EXPECT_EQ(run_entry(fkpd_con_perp, "menu 1 1\npick @V\nback\nend\n"), 6);
  ElemPtr s = set_of("V", 11);
  ASSERT_NE(s.elem, 0);
  EXPECT_EQ(member_of(s, 2), axis_line(3));
}

TEST_F(DirectionTest, PairsOfLines) {
  names["A"] = qvw::draft_line(0, 0, 10, 0);
  names["B"] = qvw::draft_line(0, 5, 10, 6);
  names["C"] = qvw::draft_line(0, 10, 10, 12);
  names["P"] = qvw::draft_line(20, 0, 20, 10);
  EXPECT_EQ(run_entry(fkpd_con_par, "menu 1 2\npick @A\npick @B\npick @C\nend\n"), 6);
  EXPECT_NE(set_of("B", 8).elem, 0);
  EXPECT_NE(set_of("C", 8).elem, 0);
  EXPECT_EQ(run_entry(fkpd_con_perp, "menu 1 1\npick @A\npick @P\nend\n"), 6);
  EXPECT_NE(set_of("P", 9).elem, 0);
  // A line picked twice is refused and leaves no set.
  names["Q"] = qvw::draft_line(30, 0, 30, 10);
  EXPECT_EQ(run_entry(fkpd_con_perp, "pick @Q\npick @Q\nend\n"), 6);
  EXPECT_NE(transcript().find("message 6 191\n"), std::string::npos) << transcript();
  EXPECT_EQ(set_of("Q", 9).elem, 0);
}

TEST_F(DirectionTest, ATextIsAlignedWithALineThatRunsAgainstIt) {
  double pos[2] = {5, 5};
  int32_t params[kTextParamWords] = {};
  float height = 3.0f;
  std::memcpy(&params[0], &height, sizeof height);
  std::memcpy(&params[1], &height, sizeof height);
  ElemPtr text{};
  int32_t st = 1;
  C_cptxt_maktxt(0, 0, pos, params, 4, "NOTE", &text, &st);
  ASSERT_EQ(st, 0);
  names["T"] = text;
  names["L"] = qvw::draft_line(10, 0, 0, 0);  // runs towards -x
  int32_t before = 0;
  ASSERT_EQ(C_mgqry_retrve_l(&text, 1, 2, &before), 0);
  // Item 2 takes no text first.
  EXPECT_EQ(run_entry(fkpd_con_par, "menu 1 2\npick @T\nend\n"), 6);
  EXPECT_NE(transcript().find("message 6 191\n"), std::string::npos) << transcript();
  EXPECT_EQ(run_entry(fkpd_con_par, "menu 1 1\npick @T\npick @L\nend\n"), 6);
  EXPECT_NE(set_of("T", 12).elem, 0);
  // At angle pi to the line the text keeps its own direction.
  int32_t after = -1;
  ASSERT_EQ(C_mgqry_retrve_l(&text, 1, 2, &after), 0);
  EXPECT_EQ(after, before);
}

}  // namespace
