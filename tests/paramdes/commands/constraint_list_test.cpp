// Menu 4 under scripts: an element's sets stepped through and deleted,
// the kinds counted over the drawing or the temporary group, the list
// window kept between runs, and the status solve taken back.
#include <gtest/gtest.h>

#include <string>

#include "modify_fixture.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/commands/constraint_list.h"
#include "paramdes/commands/main_command.h"

namespace {

class ConListTest : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    fkpd_conwin_state = 0;
    fkpd_conwin_id = 0;
    C_group_inttmp();
  }
  int32_t list(const std::string& text) {
    return run(text, [] { return fkpd_conlist_menu(); });
  }
  static std::string row(int32_t n) {
    char text[600] = {};
    return DLM_pop_GetListItem(kFkpdListWindow, 1, n, text) == 0 ? std::string(text) : "<none>";
  }
  int32_t sets_of(const char* name) { return C_pdu_qrycsp(1, &names[name]); }
};

// The line L of the bar is in two vertex sets and a parallel set, in
// that order.
TEST_F(ConListTest, StepsThroughAnElementsSetsWrappingAtBothEnds) {
  bar();
  EXPECT_EQ(list("menu 1 1\nmenu 2 1\npick @L\nexpect message 6 154\nexpect message 6 353\nexpect message 6 109\n"
                 "menu 3 2\nexpect message 6 155\nmenu 3 1\nexpect message 6 154\nmenu 3 1\nexpect message 6 154\n"
                 "menu 3 1\nexpect message 6 155\nmenu 3 3\nexpect message 6 353\n"
                 "menu 3 1\nexpect message 6 155\nend\n"),
            kFkpdAttnEnd);
  EXPECT_EQ(sets_of("L"), 3);
}

TEST_F(ConListTest, DeletingAnElementsOnlySetAndThenAllOfAnother) {
  bar();
  names["lone"] = qvw::draft_line(0, 60, 50, 60);
  ElemPtr s{};
  ASSERT_EQ(pdu_add_fix(&names["lone"], &s), 0);
  C_mgqry_update(1);
  EXPECT_EQ(list("menu 1 1\nmenu 2 2\npick @lone\nexpect message 6 175\nexpect message 6 353\n"
                 "expect message 6 305\nback\nexpect message 6 50\nexpect message 6 397\n"
                 "pick @B\nmenu 3 3\nback\nexpect message 6 50\nend\n"),
            kFkpdAttnEnd);
  EXPECT_EQ(sets_of("lone"), 0);
  EXPECT_EQ(sets_of("B"), 0);
  EXPECT_EQ(sets_of("L"), 2);  // its vertex sets stay
}

TEST_F(ConListTest, TheWindowClosedOnLeavingOpensAgainWithTheNextList) {
  bar();
  probe = [&] {
    EXPECT_EQ(fkpd_conwin_state, 1);
    EXPECT_NE(row(3), "<none>");  // a row for each of the line's sets
    EXPECT_EQ(row(4), "<none>");
  };
  EXPECT_EQ(list("menu 1 1\nmenu 2 1\npick @L\nmenu 4 1\nexpect message 6 304\nrun probe\nmenu -1 1\n"), 5);
  EXPECT_EQ(fkpd_conwin_state, 2);
  probe = [&] {
    EXPECT_EQ(fkpd_conwin_state, 1);
    // Vertex sets first: two of them, marked.
    EXPECT_EQ(row(1).substr(0, 2), "* ");
    EXPECT_EQ(row(1).substr(row(1).size() - 2), "\t2");
    EXPECT_EQ(row(29).substr(0, 2), "  ");
  };
  EXPECT_EQ(list("menu 1 2\nrun probe\nmenu 3 2\nexpect message 6 181\nexpect message 6 397\nend\n"), kFkpdAttnEnd);
}

TEST_F(ConListTest, KindsCountedOverTheTemporaryGroupAndDeleted) {
  bar();
  ASSERT_EQ(C_group_addtmp(&names["P1"]), 0);
  DLM_menu_change(kFkpdListMenu, 2, 1);  // listing without deletion
  // Without deletion mode the reply key restricts to the group: P1 is in
  // one vertex set and the dimension's set.
  probe = [&] {
    EXPECT_EQ(fkpd_cset_mark_kind(1, 9, 3030, 3), 1);
  };
  EXPECT_EQ(list("menu 1 2\nexpect message 6 154\nexpect message 6 353\nexpect message 6 309\nback\n"
                 "expect message 6 154\nexpect message 6 353\nrun probe\nmenu 2 2\nback\nexpect message 6 50\nend\n"),
            kFkpdAttnEnd);
  EXPECT_EQ(C_group_chktmp(), 0);
  EXPECT_EQ(sets_of("P1"), 1);  // only the dimension's set is left
  EXPECT_EQ(sets_of("P0"), 3);
}

TEST_F(ConListTest, TheStatusOfASolvedDrawingLeavesItsGeometry) {
  bar();
  names["P2"] = qvw::draft_point(40, 40);
  C_mgqry_update(1);
  EXPECT_EQ(list("menu 1 3\nexpect message 6 31\nback\nexpect message 6 383\nend\n"), kFkpdAttnEnd);
  for (const char* p : {"P0", "P1", "P2"}) {
    double at[2] = {};
    ASSERT_EQ(C_mgqry_retrve(&names[p], 2, 0, at), 0);
    EXPECT_EQ(at[0], p[1] == '1' ? 100 : p[1] == '2' ? 40 : 0) << p;
    EXPECT_EQ(at[1], p[1] == '2' ? 40 : 0) << p;
  }
}

}  // namespace
