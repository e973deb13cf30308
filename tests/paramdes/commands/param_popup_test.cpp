// The parameter pop-up on the dialog manager's transcript: its lines,
// drawing in place, deletion of one line and the highlight modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/param_command_services.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/commands/param_popup.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/platform/dlgmgr/dlgmgr_fixture.h"

namespace {

// The tests fill the parameter table with add and then look at the pop-up from two sides: line and
// lines read the list that the dialog manager now holds, while since gives the commands recorded
// on the way there. A redraw can leave the right list by the wrong commands, so some tests check
// both.
class ParamPopupTest : public DlgTest {
 protected:
  static void add(const char* name, double value) {
    ElemPtr table{};
    int32_t used = 0;
    // The table is made by the first add of a test, so a test that needs no parameters makes none
    // here.
    if (C_pdu_qrycptb(1, &table, &used) < 0) {
      ASSERT_EQ(C_pdu_putcptb(1, 2), 0);
    }
    ASSERT_EQ(C_pdu_prmadd(name, value), 0);
  }
  static std::string line(int32_t n) {
    char text[256] = {};
    return DLM_pop_GetListItem(46, 1, n, text) == 0 ? std::string(text) : "<none>";
  }
  static int32_t lines() {
    int32_t n = 0;
    char text[256];
    while (DLM_pop_GetListItem(46, 1, n + 1, text) == 0) ++n;
    return n;
  }
  // Pass the transcript's size taken before the call under test. The records come back joined in
  // order, so a missing, extra or swapped command fails the comparison.
  static std::string since(size_t from) {
    std::string out;
    const auto& t = dlgmgr_host::transcript();
    for (size_t i = from; i < t.size(); ++i) out += t[i].text + "\n";
    return out;
  }
};

TEST_F(ParamPopupTest, LineColumns) {
  struct Case {
    const char* name;
    double value;
    int32_t definition, uses;
    const char* line;
  } cases[] = {
      {"A", 1.0, 0, 0, " A          1"},
      {"WIDTH", -2.5, 1, 3, "*WIDTH    N -2.5"},
      {"LONGERNAME12", 1e-7, 2, 0, " LONGERNA N 1E-07"},  // only the first 8 characters
      {"H", 123456789.0, 0, 1, "*H          1.23457E+08"},
  };
  for (const Case& c : cases) {
    char name[20];
    // The name goes in as a field filled up with blanks and has no closing null: WIDTH is followed
    // by 15 blanks.
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, c.name, std::strlen(c.name));
    // The first word puts the N before the value and the second the leading star, each when it is
    // not zero. LONGERNAME12 with 2 and 0 gets an N and no star, H with 0 and 1 a star and no N.
    int32_t flags[4] = {c.definition, c.uses, 0, 0};
    char out[kFkpdPopupLineBytes];
    fkpd_prmpop_line(name, c.value, flags, out);
    EXPECT_EQ(std::string(out), c.line);
  }
}

TEST_F(ParamPopupTest, EmptyTableOpensAnEmptyList) {
  int32_t window = 0;
  EXPECT_EQ(C_fkpd_prmpop_open(&window), 0);
  EXPECT_EQ(window, 46);
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(dlgmgr_host::transcript_text(), "window make 46\nwindow display 46\n");
}

TEST_F(ParamPopupTest, RefusedWindowIsOnlyDisplayedAgain) {
  add("A", 1.0);
  int32_t window = 0;
  ASSERT_EQ(C_fkpd_prmpop_open(&window), 0);
  size_t from = dlgmgr_host::transcript().size();
  dlgmgr_host::refuse_window(46);
  // 7 is a value the open call does not give for this window, so any write to the caller's word
  // would show.
  window = 7;
  EXPECT_EQ(C_fkpd_prmpop_open(&window), 0);
  EXPECT_EQ(window, 7);  // the caller's word stays
  EXPECT_EQ(since(from), "window display 46\n");
}

TEST_F(ParamPopupTest, DrawRewritesEveryLineAndDeletionTakesOne) {
  add("B", 2.0);
  add("C", 3.0);
  int32_t window = 0;
  ASSERT_EQ(C_fkpd_prmpop_open(&window), 0);
  ASSERT_EQ(lines(), 2);
  add("A", 1.0);  // sorts first: every line moves
  size_t from = dlgmgr_host::transcript().size();
  C_fkpd_prmpop_draw();
  // Each add replaces the line at its number. If the three adds inserted lines instead, the list
  // would hold five after the two it had before.
  EXPECT_EQ(since(from),
            "list add 46 1 1  A          1\n"
            "list add 46 1 2  B          2\n"
            "list add 46 1 3  C          3\n"
            "list highlight 46 1 all off\n");
  EXPECT_EQ(lines(), 3);
  ASSERT_EQ(pdu_prmdel("B"), 0);
  from = dlgmgr_host::transcript().size();
  fkpd_prmpop_delline(1);
  EXPECT_EQ(since(from), "list delete 46 1 2\n");
  EXPECT_EQ(line(1), " A          1");
  EXPECT_EQ(line(2), " C          3");
  fkpd_prmpop_clear();
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(dlgmgr_host::transcript().back().text, "list delete 46 1 all");
}

TEST_F(ParamPopupTest, HighlightThenAnotherModeShowsTheCurrentValueUnhighlighted) {
  add("A", 1.0);
  add("B", 2.0);
  int32_t window = 0;
  ASSERT_EQ(C_fkpd_prmpop_open(&window), 0);
  // The second argument counts from 0 here too: index 1 lights list position 2, the line of B.
  C_fkpd_prmpop_brt(1, 1);
  EXPECT_EQ(DLM_pop_GetListHighlightCount(46, 1), 1);
  int32_t positions[4] = {};
  ASSERT_EQ(DLM_pop_GetListHighlightPos(46, 1, positions), 1);
  EXPECT_EQ(positions[0], 2);
  double v = 7.5;
  // Mode 2 stores v in the table, where mode 1 in other tests reads a value. The next call must
  // then both drop the highlight and write 7.5 into the line.
  ASSERT_GE(C_pdu_prmval(2, "B", &v), 0);
  C_fkpd_prmpop_brt(0, 1);
  EXPECT_EQ(DLM_pop_GetListHighlightCount(46, 1), 0);
  EXPECT_EQ(line(2), " B          7.5");
}

}  // namespace
