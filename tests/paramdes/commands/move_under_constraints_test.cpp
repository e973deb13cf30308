// Moving under constraints: the selection chain kept packed, the nodes the
// solve hands over, translations measured from a base point that moves
// with them and back, and the temporary group initialised after a group
// move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modify_fixture.h"
#include "paramdes/commands/move_under_constraints.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

class MoveTest : public ModifyTest {
 protected:
  void TearDown() override {
    fkpd_sel_free();
    ModifyTest::TearDown();
  }
  // A free line from Q0 to Q1 held at both ends with a driving distance of
  // 50 between them.
  void free_bar() {
    names["M"] = qvw::draft_line(0, 30, 50, 30);
    names["Q0"] = qvw::draft_point(0, 30);
    names["Q1"] = qvw::draft_point(50, 30);
    names["E"] = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 30, 50, 30, 40, "");
    ElemPtr s{};
    ASSERT_EQ(pdu_add_vtx(&names["Q0"], &names["M"], 0, &s), 0);
    ASSERT_EQ(pdu_add_vtx(&names["Q1"], &names["M"], 1, &s), 0);
    ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &names["E"], &names["Q0"], &names["Q1"], &s), 0);
    C_mgqry_update(1);
    C_pdu_mbreak();
    ASSERT_EQ(C_pdu_mlink(), 0);
  }
  std::vector<int32_t> selected() {
    std::vector<int32_t> out;
    ElemPtr e{};
    fkpd_sel_rewind();
    while (fkpd_sel_next(&e) == 0) out.push_back(e.elem);
    return out;
  }
  double distance(const char* a, const char* b) {
    double p[2] = {}, q[2] = {};
    C_mgqry_retrve(&names[a], 2, 0, p);
    C_mgqry_retrve(&names[b], 2, 0, q);
    return std::hypot(p[0] - q[0], p[1] - q[1]);
  }
};

TEST_F(MoveTest, TheSelectionStaysPackedAndASecondToggleRemoves) {
  std::vector<ElemPtr> points;
  std::vector<int32_t> words;
  for (int i = 0; i < 150; ++i) {
    points.push_back(qvw::draft_point(i, 0));
    ASSERT_EQ(fkpd_sel_toggle(&points.back()), 0);
    words.push_back(points.back().elem);
  }
  ASSERT_EQ(fkpd_sel_toggle(&points[10]), 0);
  words.erase(words.begin() + 10);
  EXPECT_EQ(selected(), words);  // the 101st moved into the first block
  ASSERT_EQ(fkpd_sel_toggle(&points[10]), 0);
  words.push_back(points[10].elem);
  EXPECT_EQ(selected(), words);
  EXPECT_EQ(fkpd_sel_show(0), 150);
}

TEST_F(MoveTest, AtMostTwoHundredNodesGoToTheSolveAndOneHundredAreFixed) {
  for (int i = 0; i < 230; ++i) {
    ElemPtr p = qvw::draft_point(i, 100);
    ASSERT_EQ(fkpd_sel_toggle(&p), 0);
  }
  int32_t counts[6] = {};
  EXPECT_GE(fkpd_move_solve(counts), 0);
  EXPECT_EQ(fkpd::last_move_solve().listed, 200);
  EXPECT_EQ(fkpd::last_move_solve().fixed, 100);
  EXPECT_EQ(fkpd_move_flag(1), 1);
  EXPECT_EQ(fkpd_move_flag(0), 0);
}

TEST_F(MoveTest, TranslationsFromABasePointThatMovesWithThemAndBack) {
  free_bar();
  ASSERT_EQ(fkpd_sel_toggle(&names["Q0"]), 0);
  // Base Q0; to (10, 30); then (5, 5) more from the moved base, taken back
  // with the reply key; then 10 along from the base as it was.
  std::string script =
      "pick @Q0\npoint 10 30\nexpect message 6 260\nrun probe\npoint 15 35\nback\npoint 20 30\nend\n";
  int probes = 0;
  probe = [&] {
    ++probes;
    double at[2] = {};
    C_mgqry_retrve(&names["Q0"], 2, 0, at);
    EXPECT_NEAR(at[0], 10, 1e-6);
    EXPECT_NEAR(at[1], 30, 1e-6);
  };
  EXPECT_EQ(run(script, [] { return fkpd_move_translate(); }), 6);
  EXPECT_EQ(probes, 1);
  double at[2] = {};
  C_mgqry_retrve(&names["Q0"], 2, 0, at);
  EXPECT_NEAR(at[0], 20, 1e-6);
  EXPECT_NEAR(at[1], 30, 1e-6);
  EXPECT_NEAR(distance("Q0", "Q1"), 50, 1e-6);
}

TEST_F(MoveTest, FixedElementsAndElementsWithoutSolverDataAreRefused) {
  bar();
  ElemPtr loose = qvw::draft_point(70, 70);
  EXPECT_EQ(fkpd_move_check(&names["P0"]), -2);
  EXPECT_EQ(fkpd_move_check(&loose), -1);
  EXPECT_EQ(fkpd_move_check(&names["P1"]), 0);
}

TEST_F(MoveTest, AGroupMoveInitialisesTheTemporaryGroup) {
  free_bar();
  coreutil_host::select(names["Q0"]);
  ASSERT_EQ(C_group_chktmp(), 1);
  EXPECT_EQ(run("back\nback\nback\npoint 5 30\nend\n", [] {
              DLM_menu_setid(kFkpdModifyMenu);
              DLM_menu_change(kFkpdModifyMenu, 4, 1);
              return fkpd_move_menu();
            }),
            6);
  EXPECT_EQ(C_group_chktmp(), 0);
}

}  // namespace
