// Menu 16 under scripts: single dimensions switched between expression and
// value with their refusals, every dimension switched and taken back, and
// dimension texts edited in place, confirmed or taken back.
#include <gtest/gtest.h>

#include <string>

#include "modify_fixture.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/commands/dimension_display.h"
#include "paramdes/commands/main_command.h"
#include "platform/nlslib/nlslib.h"

namespace {

// Each test draws the bar with its dimension D, then plays a script into one of three menu entries
// through item(). Script lines supply picks, reply keys and texts, and their expect lines check
// the messages on the way. The outcome is read back from D's set, its text, the position of P1 or
// a dump of the drawing. States that a later key takes back are visible only to a probe, which
// must be assigned before the script runs.
class DimDispTest : public ModifyTest {
 protected:
  // The bar's dimension D driven by the parameter W = 100, showing W.
  void expression_bar() {
    bar();
    ASSERT_EQ(C_pdu_prmadd("W", 100), 0);
    ASSERT_EQ(pdu_dimtxt_rewrite(&names["D"], 1, NLS_CS_SINGLE, "W", 1, 0.0), 0);
    C_mgqry_update(1);
  }
  // Gives 1 while D shows its expression, 2 while it shows its value, and -1 when D is in no set.
  int32_t display_state() {
    ElemPtr set{};
    if (pdu_dimset_find(&names["D"], &set) < 0) return -1;
    return pdu_dimdisp_get(&set);
  }
  // The lookup's return value is itself the element type of the set, so it tells a reference
  // dimension from a driving one; a negative value means no set.
  int32_t set_type() {
    ElemPtr set{};
    return pdu_dimset_find(&names["D"], &set);
  }
  // The entries are called without the main menu, so the menu id is set here first. Any number
  // other than 1 or 2 runs the text edit.
  int32_t item(int32_t which, const std::string& text) {
    return run(text, [which] {
      DLM_menu_setid(kFkpdDispMenu);
      return which == 1 ? fkpd_dimdisp_value() : which == 2 ? fkpd_dimdisp_expr() : fkpd_dimtext_edit();
    });
  }
};

TEST_F(DimDispTest, SingleSwitchesAndTheirRefusals) {
  expression_bar();
  names["plain"] = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 50, 40, 50, 10, "");
  C_mgqry_update(1);
  // The cases share one drawing and must stay in this order, as each starts from the state the one
  // before left: D goes from 1 to 2 in the second case and is still at 2 after the last.
  struct Case {
    const char* what;
    int32_t item;
    const char* script;
    int32_t state_after;
  } cases[] = {
      {"item 2 on a dimension showing its expression", 2, "pick @D\nexpect message 6 71\n", 1},
      {"item 1 switches it to its value", 1, "pick @D\nexpect message 6 13\nexpect message 6 64\n", 2},
      {"item 1 on a dimension showing its value", 1, "pick @D\nexpect message 6 73\n", 2},
      {"item 1 reply key with nothing to switch", 1, "back\nexpect message 6 74\n", 2},
      {"item 2 switches back, its reply key undoes that", 2, "pick @D\nback\nexpect message 6 13\n", 2},
      {"a dimension without a set", 2, "pick @plain\nexpect message 6 76\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item(c.item, std::string(c.script) + "end\n");
    EXPECT_EQ(display_state(), c.state_after);
  }
}

TEST_F(DimDispTest, EveryDimensionSwitchedAndTakenBackLeavesTheDrawingAsBefore) {
  expression_bar();
  const std::string before = unlinked_dump();
  // Runs while the question of message 32 is open. After the run D is back at 1, so only here can
  // the switch to 2 be seen.
  probe = [&] { EXPECT_EQ(display_state(), 2); };
  EXPECT_EQ(item(1, "back\nexpect message 6 31\nback\nexpect message 6 32\nrun probe\nback\n"), 0);
  EXPECT_EQ(display_state(), 1);
  EXPECT_EQ(unlinked_dump(), before);
  // Kept when the second question is answered otherwise.
  EXPECT_EQ(item(1, "back\nback\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(display_state(), 2);
}

TEST_F(DimDispTest, ATextInParenthesesMakesAReferenceDimensionWithoutASolve) {
  bar();
  EXPECT_EQ(item(3, "pick @D\nexpect message 6 65\nexpect message 6 14\ntext (100)\nexpect message 6 17\nback\n"
                    "expect message 6 13\nexpect message 6 64\nend\n"),
            kFkpdAttnEnd);
  EXPECT_EQ(set_type(), ELEM_CONSTR_SET_3032);
  EXPECT_EQ(dim_text(), "(100)");
}

TEST_F(DimDispTest, AnEditNotConfirmedOrTakenBackKeepsTheOldText) {
  bar();
  // W differs from the bar's 100, so an edit to W that was solved moves P1 to 130 and a leftover
  // would show in the dump.
  ASSERT_EQ(C_pdu_prmadd("W", 130), 0);
  C_mgqry_update(1);
  const std::string before = unlinked_dump();
  struct Case {
    const char* what;
    const char* script;
  } cases[] = {
      {"answered otherwise at the confirmation", "pick @D\ntext (100)\nexpect message 6 17\nend\n"},
      {"cancelled during the text input", "pick @D\nend\n"},
      {"solved, then taken back by the reply key",
       "pick @D\nback outscale\nexpect message 6 15\ntext W\nexpect message 6 65\nexpect message 6 17\nback\n"
       "expect message 6 13\nexpect message 6 64\nrun probe\nback\nend\n"},
  };
  probe = [&] {
    EXPECT_EQ(dim_text(), "W");
    EXPECT_NEAR(x_of("P1"), 130, 1e-6);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(item(3, c.script), kFkpdAttnEnd);
    EXPECT_EQ(dim_text(), "100");
    EXPECT_EQ(unlinked_dump(), before);
  }
}

TEST_F(DimDispTest, AnExpressionKeyedOutOfScaleDrivesTheDrawing) {
  bar();
  ASSERT_EQ(C_pdu_prmadd("W", 130), 0);
  // With W = 130 the second text evaluates to -130. Both refusals must leave D at 100, which the
  // accepted edit below starts from.
  struct Case {
    const char* what;
    const char* text;
    int32_t message;
  } refusals[] = {
      {"an unknown name", "Q", 96},
      {"a negative value", "-W", 88},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(item(3, std::string("pick @D\nback outscale\ntext ") + c.text + "\nexpect message 6 " +
                          std::to_string(c.message) + "\nend\n"),
              kFkpdAttnEnd);
    EXPECT_EQ(dim_text(), "100");
  }
  // Here the reply key confirms and end then keeps the result, where a second reply key would take
  // it back.
  EXPECT_EQ(item(3, "pick @D\nback outscale\ntext W\nback\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(dim_text(), "W");
  EXPECT_EQ(display_state(), 1);
  EXPECT_NEAR(x_of("P1"), 130, 1e-6);
}

}  // namespace
