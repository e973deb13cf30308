// Coincidence and fix constraints through sub-menu 9, run against scripts:
// key 4 fixes, item 2 chains, a text held at a point goes back where it
// stood on undo, pairs that make nothing ask again, and the view's axis
// element stands for the axis origin.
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
#include "paramdes/commands/coincidence_constraints.h"
#include "paramdes/commands/constraint_menu.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

class CoincidenceTest : public ConstraintCommandTest {
 protected:
  int32_t coin(const std::string& text) { return run(text, [] { return fkpd_con_coin(); }); }
  int32_t sets(const char* name, int32_t kind) {
    ElemPtr set{};
    return C_pdu_tstpcs(&names[name], ELEM_CONSTR_SET_3030, kind, &set);
  }
  // A plain text (sub-kind 0).
  static ElemPtr note(double x, double y) {
    double pos[2] = {x, y};
    int32_t params[kTextParamWords] = {};
    float height = 3.0f;
    std::memcpy(&params[0], &height, sizeof height);
    std::memcpy(&params[1], &height, sizeof height);
    ElemPtr e{};
    int32_t st = 1;
    C_cptxt_maktxt(0, 0, pos, params, 4, "NOTE", &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

TEST_F(CoincidenceTest, KeyFourFixesAndItemTwoFixesEveryLaterPick) {
  names["P"] = qvw::draft_point(0, 0);
  names["L"] = qvw::draft_line(10, 0, 20, 0);
  names["Q"] = qvw::draft_point(5, 5);
  EXPECT_EQ(coin("menu 1 2\npick @P\nback\npick @L\npick @Q\nend\n"), 6);
  for (const char* n : {"P", "L", "Q"}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(sets(n, 13), 1);
  }
  // Item 1 makes one fix and starts over.
  names["R"] = qvw::draft_point(7, 7);
  names["S"] = qvw::draft_point(8, 8);
  EXPECT_EQ(coin("menu 1 1\npick @R\nback\nend\n"), 6);
  EXPECT_EQ(sets("R", 13), 1);
  EXPECT_EQ(sets("S", 13), 0);
}

TEST_F(CoincidenceTest, ATextHeldAtAPointGoesBackOnUndo) {
  names["P"] = qvw::draft_point(0, 0);
  names["T"] = note(5, 5);
  // A dimension's value text is no text the picks take.
  names["D"] = qvw::draft_text(5, 5, "NOTE");
  EXPECT_EQ(coin("menu 1 1\npick @D\npick @P\nend\n"), 6);
  EXPECT_EQ(sets("D", 2), 0);
  ElemPtr s{};
  ASSERT_EQ(pdu_add_fix(&names["P"], &s), 0);
  const std::string before = unlinked_dump();
  EXPECT_EQ(coin("menu 1 1\npick @T\npick @P\nback\nend\n"), 6);
  EXPECT_EQ(sets("T", 2), 0);
  EXPECT_EQ(unlinked_dump(), before);
  EXPECT_EQ(coin("pick @T\npick @P\nend\n"), 6);
  EXPECT_EQ(sets("T", 2), 1);
  // The solve took the text to the point; the undo above put it back.
  int32_t words[4];
  double at[2];
  ASSERT_EQ(C_mgqry_retrve_l(&names["T"], 4, 3, words), 0);
  std::memcpy(at, words, sizeof at);
  EXPECT_NEAR(at[0], 0.0, 1e-6);
  EXPECT_NEAR(at[1], 0.0, 1e-6);
}

TEST_F(CoincidenceTest, PairsThatMakeNothingAskAgain) {
  names["L"] = qvw::draft_line(0, 0, 10, 0);
  names["C"] = circle(20, 0, 5, 0, 2 * kPi);
  names["M"] = qvw::draft_line(0, 5, 10, 5);
  // The circle is no partner of the line: the next pick is taken instead.
  EXPECT_EQ(coin("menu 1 1\npick @L\npick @C\npick @M\nend\n"), 6);
  EXPECT_EQ(sets("C", 6), 0);
  EXPECT_EQ(sets("M", 6), 1);
}

TEST_F(CoincidenceTest, TheAxisElementStandsForTheAxisOrigin) {
  ElemPtr axis_element{};
  ASSERT_EQ(C_meqry_getaxelm(1, &axis_element), 0);
  names["X"] = axis_element;
  names["P"] = qvw::draft_point(3, 4);
  ElemPtr axis{};
  ASSERT_LT(C_pdu_tstpcs(&axis_element, ELEM_CONSTR_SET_3030, 1, &axis), 1);
  EXPECT_EQ(coin("menu 1 1\npick @X\npick @P\nend\n"), 6);
  ElemPtr set{};
  ASSERT_EQ(C_pdu_tstpcs(&names["P"], ELEM_CONSTR_SET_3030, 6, &set), 1);
  ASSERT_EQ(pdu_axis_ensure_linked(&axis), 1);  // made by the pick
  ElemPtr origin{}, partner{};
  ASSERT_TRUE(pdu::set_member(axis, 1, &origin));
  ASSERT_TRUE(pdu::set_member(set, 1, &partner));
  ElemPtr other{};
  ASSERT_TRUE(pdu::set_member(set, 2, &other));
  EXPECT_TRUE(partner == origin || other == origin);
}

}  // namespace
