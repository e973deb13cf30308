// The constraint sub-menu's entry checks and menu loop, and the definition
// cycle that its sub-commands share, run with a kind of the test's own:
// a pick fixes the picked point, or makes a point that already coincides
// with one fixed point coincide with another, fixed apart from the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/main_command.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

TEST(ConstraintCycle, DiagnosisStepsToTheNextNonZeroCount) {
  struct Case {
    std::vector<int32_t> counts;
    int32_t from, next;
  } cases[] = {
      {{0, 2, 0, 0, 1, 0}, 5, 1},  // the first non-zero count
      {{0, 2, 0, 0, 1, 0}, 1, 4},
      {{0, 2, 0, 0, 1, 0}, 4, 1},  // and round again
      {{3, 0, 0, 0, 0, 0}, 0, 0},  // one count: it stays
      {{0, 0, 0, 0, 0, 7}, 5, 5},
      {{1, 1, 1, 1, 1, 1}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(fkpd::next_diag(c.counts.data(), c.from), c.next);
  }
  // The rows in count order: category and message.
  std::vector<std::pair<int32_t, int32_t>> rows;
  for (const FkpdDiagRow& r : fkpd_diag_table) rows.emplace_back(r.category, r.message);
  EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int32_t>>{{2, 87}, {3, 86}, {4, 85}, {5, 84}, {8, 83}, {7, 82}}));
}

class ConstraintMenuTest : public CommandTest {
 protected:
  int32_t con_menu(const std::string& text) { return run(text, [] { return fkpd_con_menu(); }); }
};

TEST_F(ConstraintMenuTest, CreationResultsAndTheirMessages) {
  struct Case {
    int32_t result, answer;
    const char* message;  // the transcript line, "" for none
  } cases[] = {
      {0, 0, ""}, {1, 0, ""}, {2, -1, "message 6 191"}, {3, -1, ""}, {4, -1, ""}, {5, -1, ""},
      {6, -1, "message 6 192"}, {7, -1, "message 6 99"}, {8, -1, "message 6 96"}, {9, -1, "message 6 85"},
      {10, -1, ""},
  };
  DLM_msg_setblock(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    dlgmgr_host::clear_transcript();
    EXPECT_EQ(fkpd_add_result(c.result), c.answer);
    EXPECT_EQ(transcript(), *c.message ? std::string(c.message) + "\n" : "");
  }
  DLM_msg_endblock(6);
}

TEST_F(ConstraintMenuTest, AViewWithoutATableGetsOneAndItsSystemOnce) {
  DLM_menu_setblock(6);
  DLM_msg_setblock(6);
  ASSERT_EQ(view_table(), -1);
  EXPECT_EQ(con_menu("end\n"), 6);
  EXPECT_EQ(view_table(), 8);
  int32_t system = view_system();
  EXPECT_NE(system, 0);
  EXPECT_EQ(transcript(),
            "menu show 6 6\n"
            "clear line 2\n"
            "clear line 3\n"
            "message 6 1\n"
            "attn 0x0: end\n");
  EXPECT_EQ(con_menu("end\n"), 6);
  EXPECT_EQ(view_system(), system);

  // An item of no sub-command says so and counts as nothing chosen.
  EXPECT_EQ(con_menu("menu 1 11\nend\n"), 6);
  EXPECT_NE(transcript().find("attn 0x0: menu 1 11\nmessage 6 191\nmenu show 6 6\nmenu change 6 6 1 0\n"),
            std::string::npos)
      << transcript();
  // A pick outside the menu leaves it.
  EXPECT_EQ(con_menu("menu -1 0\n"), 0);
  C_pdu_mbreak();
  DLM_msg_endblock(6);
  DLM_menu_endblock(6);
}

TEST_F(ConstraintMenuTest, TheMenuIsRefusedWhenTheViewCannotTakeConstraints) {
  DLM_menu_setblock(6);
  DLM_msg_setblock(6);
  DLM_menu_setid(1);  // the main menu, current when the sub-menu is called
  // A table that cannot be stored.
  coreutil_host::fail_stores(1);
  EXPECT_EQ(con_menu("menu -1 0\n"), 5);
  EXPECT_EQ(transcript(),
            "menu change 6 1 1 0\n"
            "message 6 99\n"
            "message 6 1\n"
            "attn 0x0: menu -1 0\n");
  EXPECT_EQ(view_table(), -1);
  // The view's axis word names another element than the one that holds
  // the view's axis.
  ElemPtr other = point(5, 5);
  ASSERT_EQ(C_mgrpl_replce_l(&view, 1, 24, &other.elem), 0);
  EXPECT_EQ(con_menu("end\n"), 6);
  EXPECT_EQ(transcript(),
            "menu change 6 1 1 0\n"
            "message 6 97\n"
            "message 6 1\n"
            "attn 0x0: end\n");
  C_pdu_mbreak();
  DLM_msg_endblock(6);
  DLM_menu_endblock(6);
}

// Two points fixed 40 apart and a point on the first, linked; the kind
// fixes a picked point, or puts the point on the first on the second too
// (which cannot be).
class CycleTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    DLM_menu_setblock(6);
    DLM_msg_setblock(6);
    ASSERT_EQ(C_pdu_putcptb(0, 8), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
    p0 = qvw::draft_point(0, 0);
    p1 = qvw::draft_point(40, 0);
    free_point = qvw::draft_point(10, 10);
    on_first = qvw::draft_point(20, 5);
    ElemPtr s{};
    ASSERT_EQ(pdu_add_fix(&p0, &s), 0);
    ASSERT_EQ(pdu_add_fix(&p1, &s), 0);
    ASSERT_EQ(pdu_add_gcon(6, &on_first, &p0, &s), 0);
    C_mgqry_update(1);
    int32_t counts[6] = {};
    ElemPtr none{0, 0};
    ASSERT_EQ(C_pdu_newform(1, &none, counts), 0);
    kind.base_mask = 1;
    kind.prompt = [](int32_t) { DLM_msg_pcmsg(120); };
    kind.pick = [this](ElemPtr* solve_element) {
      ElemPtr picked{}, member{};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2] = {};
      DLM_attn_select(&picked, type, &member, member_type, at);
      *solve_element = picked;
      int32_t rc = picked.elem == on_first.elem ? pdu_add_gcon(6, &on_first, &p1, &kind.last_set)
                                                : pdu_add_fix(&picked, &kind.last_set);
      return fkpd_add_result(rc);
    };
  }
  void TearDown() override {
    C_pdu_mbreak();
    DLM_msg_endblock(6);
    DLM_menu_endblock(6);
    CommandTest::TearDown();
  }
  int32_t cycle(const std::string& text) { return run(text, [this] { return fkpd::con_cycle(kind); }); }
  std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
  int32_t fixes(const ElemPtr& e) {
    ElemPtr set{};
    return C_pdu_tstpcs(&e, ELEM_CONSTR_SET_3030, 13, &set);
  }

  ElemPtr p0{}, p1{}, free_point{}, on_first{};
  fkpd::ConKind kind;
};

TEST_F(CycleTest, ACleanSolveKeepsTheSetAndTheReplyKeyTakesItBack) {
  const std::string before = unlinked_dump();
  EXPECT_EQ(cycle(pick(free_point) + "back\nend\n"), 6);
  EXPECT_EQ(transcript(),
            "message 6 120\n"
            "attn 0x1: pick 1/" + std::to_string(free_point.elem) + " member 1/" + std::to_string(free_point.elem) + "\n"
            "clear line 2\n"
            "clear line 3\n"
            "message 6 152\n"
            "message 6 120\n"
            "message 6 147\n"
            "attn 0x9: back\n"
            "clear line 2\n"
            "clear line 3\n"
            "message 6 120\n"
            "attn 0x1: end\n"
            "clear line 2\n"
            "clear line 3\n");
  EXPECT_EQ(fixes(free_point), 0);
  EXPECT_EQ(unlinked_dump(), before);

  // Ending after a clean solve keeps the set.
  EXPECT_EQ(cycle(pick(free_point) + "end\n"), 6);
  EXPECT_EQ(fixes(free_point), 1);
  EXPECT_EQ(fkpd::last_cycle().state, 1);
}

TEST_F(CycleTest, AFailedSolveIsDiagnosedAndUndoneWhenTheCommandEnds) {
  const std::string before = unlinked_dump();
  EXPECT_EQ(cycle(pick(on_first) + "end\n"), 6);
  const fkpd::CycleTrace& t = fkpd::last_cycle();
  EXPECT_EQ(t.state, 2);
  ASSERT_NE(t.result, 0);
  std::string s = transcript();
  // The mask and the message by the number of problems.
  const char* wait = t.result == 1 ? "attn 0x200008: end" : "attn 0x20000c: end";
  const char* said = t.result == 1 ? "message 6 32\n" : "message 6 35\n";
  EXPECT_NE(s.find(said), std::string::npos) << s;
  EXPECT_NE(s.find(wait), std::string::npos) << s;
  EXPECT_NE(s.find("message 6 " + std::to_string(fkpd_diag_table[t.diag].message) + "\n" + wait), std::string::npos)
      << s;
  // The set is gone again.
  ElemPtr set{};
  EXPECT_EQ(C_pdu_tstpcs(&p1, ELEM_CONSTR_SET_3030, 6, &set), 0);
  // Taken back with the reply key, the same.
  EXPECT_EQ(cycle(pick(on_first) + "back\nend\n"), 6);
  EXPECT_EQ(C_pdu_tstpcs(&p1, ELEM_CONSTR_SET_3030, 6, &set), 0);
  EXPECT_EQ(unlinked_dump(), before);
  EXPECT_EQ(unlinked_dump(), before);
}

}  // namespace
