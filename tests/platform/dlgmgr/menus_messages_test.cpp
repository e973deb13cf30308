// Menu blocks and choice groups, messages and texts.
#include <cstring>

#include "dlgmgr_fixture.h"

namespace {

// The rules are tried in the order given and the latest one that fits a pick decides it, so a
// narrow exception has to follow the wide rule it cuts into. The calls take flag, menu, group and
// item, where -1 covers the menus and -2 the items of a group.
TEST_F(DlgTest, EnableRulesForEveryMenuAndEveryItem) {
  DLM_menu_setblock(16);
  DLM_menu_setid(2);
  DLM_menu_enabled(0, -1, 3, -2);  // group 3 greyed in every menu
  DLM_menu_enabled(1, 2, 3, 4);    // but item 4 of menu 2
  DLM_menu_enabled(0, 2, 1, 1);
  std::string s;
  for (const char* line : {"menu 3 1", "menu 3 4", "menu 1 2", "menu 1 1"}) s += std::string(line) + "\n";
  script(s);
  // The first scripted pick already meets the group 3 rule, so attn gives 6 and the failure quotes
  // that script line.
  EXPECT_EQ(attn(0), 6);
  EXPECT_NE(dlgmgr_host::failure().find("'menu 3 1': the menu item is greyed"), std::string::npos);
  // The failure and the rules have to go before the second half, so the block, the menu and the
  // first three rules are set up anew.
  dlgmgr_host::reset();
  DLM_menu_setblock(16);
  DLM_menu_setid(2);
  DLM_menu_enabled(0, -1, 3, -2);
  DLM_menu_enabled(1, 2, 3, 4);
  DLM_menu_enabled(0, 2, 1, 1);
  DLM_menu_enabled(1, -1, 1, -2);  // a later, wider rule enables group 1 again
  // Item 4 of group 3 passes through its exception. Item 1 of group 1, greyed for menu 2, passes
  // because the wider rule came later.
  script("menu 3 4\nmenu 1 1\n");
  EXPECT_EQ(attn(0), 5);
  EXPECT_EQ(attn(0), 5);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
}

TEST_F(DlgTest, ChoiceGroupsAndBlocks) {
  EXPECT_EQ(DLM_menu_query(1), -1);  // no menu
  DLM_menu_setblock(6);
  DLM_menu_setid(1);
  EXPECT_EQ(DLM_menu_query(1), 0);
  DLM_menu_change(-1, 1, 2);
  // Menu 1 is named here by its number, while -1 reaches the current menu. A query answers the
  // chosen item, 0 for no choice and -1 without a menu.
  DLM_menu_change(1, 4, 1);
  EXPECT_EQ(DLM_menu_query(1), 2);
  EXPECT_EQ(DLM_menu_query(4), 1);
  script("menu 4 2\nmenu -1 5\n");
  ASSERT_EQ(attn(0), 5);
  int32_t g = 0, i = 0;
  DLM_attn_mnuslt(&g, &i);
  EXPECT_EQ(g, 4);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(DLM_menu_query(4), 2);  // the pick chose it
  ASSERT_EQ(attn(0), 5);
  DLM_attn_mnuslt(&g, &i);
  EXPECT_EQ(g, -1);  // outside the current menu
  EXPECT_EQ(i, -1);
  DLM_menu_change(-1, 4, 0);
  EXPECT_EQ(DLM_menu_query(4), 0);

  // A family's block over another's, then back.
  DLM_menu_setblock(7);
  // Block 7 starts without a menu of its own. Ending it uncovers block 6 with menu 1 and the
  // choice 2 made earlier, and a second end of block 7 is refused.
  EXPECT_EQ(DLM_menu_query(1), -1);
  DLM_menu_setid(3);
  DLM_menu_endblock(7);
  EXPECT_EQ(DLM_menu_query(1), 2);
  EXPECT_EQ(DLM_menu_endblock(7), 1);
  DLM_mbar_atchange(26, 0, 1);
  EXPECT_EQ(last(), "menu bar 26 0 1");
}

TEST_F(DlgTest, MessagesWithValuesAreRecordedWithTheirBlock) {
  DLM_msg_setblock(17);
  int32_t iv[3] = {1, -2, 3};
  double dv[2] = {0.5, 1e-3};
  DLM_msg_pcmsg(1);
  DLM_msg_pcmsgi(2, 3, iv);
  DLM_msg_pcmsgd(3, 2, dv);
  DLM_msg_pcmsgc(109, 1, "P-12");
  // The block is passed explicitly, so 7 is recorded although 17 is set. The values follow as
  // pairs of kind and value, 1 for a string, 2 for an integer and 3 for a double, until a kind of
  // 0 ends them.
  DLM_msg_pcmsgxb(7, 40, 1, "part", 2, 12, 3, 2.25, 0);
  DLM_msg_clrmsg(3);
  DLM_msg_clrlin(10);
  EXPECT_EQ(DLM_msg_msgboxxb(7, 41, 3, 6, 0), 6);
  DLM_msg_endblock(17);
  DLM_msg_pcmsg(1);
  DLM_attn_busy(1);
  DLM_attn_busy(0);
  const char* want =
      "msg block 17\n"
      "message 17 1\n"
      "message 17 2 1 -2 3\n"
      "message 17 3 0.5 0.001\n"
      "message 17 109 P-12\n"
      "message 7 40 part 12 2.25\n"
      "withdraw 17 3\n"
      "clear line 10\n"
      "message 7 41\n"
      "message box 3 answered 6\n"
      "msg endblock 17\n"
      "message 0 1\n"
      "busy on\n"
      "busy off\n";
  EXPECT_EQ(dlgmgr_host::transcript_text(), want);
  EXPECT_EQ(DLM_msg_pcmsgi(2, -1, iv), 1);
  EXPECT_EQ(DLM_msg_pcmsgxb(7, 40, 9, 1, 0), 1);  // an unknown kind
}

TEST_F(DlgTest, TextsOfTextBlocks) {
  dlgmgr_host::set_text(8, 3, "part %1 of %2");
  DLM_text_setblock(4);
  char buf[512];
  ASSERT_EQ(DLM_text_gettext(12, sizeof buf, buf), 0);
  // Without a text from the host, the answer is built from block and number; values would follow
  // in parentheses, as in T4/5(1.5) below.
  EXPECT_STREQ(buf, "T4/12");
  DLM_text_setblock(8);  // another block around one fetch
  ASSERT_EQ(DLM_text_gettextx(3, sizeof buf, buf, 1, "A-1", 2, 4, 0), 0);
  EXPECT_STREQ(buf, "part A-1 of 4");
  char small[6];
  // Six bytes hold five characters and the terminator, so "part A-1 of 4" is cut to "part " and
  // the call answers 1.
  EXPECT_EQ(DLM_text_gettextx(3, sizeof small, small, 1, "A-1", 2, 4, 0), 1);
  EXPECT_STREQ(small, "part ");
  DLM_text_endblock(8);
  ASSERT_EQ(DLM_text_gettextx(5, sizeof buf, buf, 3, 1.5, 0), 0);
  EXPECT_STREQ(buf, "T4/5(1.5)");
}

}  // namespace
