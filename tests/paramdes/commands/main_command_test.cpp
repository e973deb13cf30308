// The command's entry: the blocks and the selection mask around the main
// menu, the view's table and the solver link made once before the first
// item, the pop-up closed for the items that do not show it, and the exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "paramdes/commands/main_command.h"

namespace {

class MainCommandTest : public CommandTest {
 protected:
  int32_t mainpd(const std::string& text) { return run(text, [] { return C_fkpd_mainpd(); }); }
};

TEST_F(MainCommandTest, EndingBeforeAnyItemLinksNothingButCleansUp) {
  const int32_t depth = C_pdu_selcnt(3);
  EXPECT_EQ(mainpd("end\n"), 1);
  EXPECT_EQ(transcript(),
            "menu block 6\n"
            "msg block 6\n"
            "clear line 2\n"
            "clear line 3\n"
            "menu show 6 1\n"
            "clear line 2\n"
            "clear line 3\n"
            "message 6 1\n"
            "attn 0x0: end\n"
            "menu endblock 6\n"
            "msg endblock 6\n");
  EXPECT_EQ(view_table(), -1);
  EXPECT_EQ(C_pdu_selcnt(3), depth);
  // The recognition tolerances got their defaults, once.
  EXPECT_EQ(PDTOLER.initialised, 1);
  EXPECT_EQ(PDTOLER.kinds, 0xFFF);
  EXPECT_EQ(PDTOLER.options, 0x117);
  EXPECT_DOUBLE_EQ(PDTOLER.tol_dim_angle, 0.001);
  PDTOLER.tol_vertex = 0.5;
  EXPECT_EQ(mainpd("end\n"), 1);
  EXPECT_DOUBLE_EQ(PDTOLER.tol_vertex, 0.5);
}

TEST_F(MainCommandTest, TheFirstItemMakesTheTableAndLinksOnce) {
  std::vector<int32_t> tables, systems;
  probe = [&] {
    tables.push_back(view_table());
    systems.push_back(view_system());
  };
  EXPECT_EQ(mainpd("menu 1 7\nrun probe\nmenu 1 8\nrun probe\nmenu 1 9\nend\n"), 1);
  EXPECT_EQ(tables, (std::vector<int32_t>{8, 8}));
  ASSERT_EQ(systems.size(), 2u);
  EXPECT_NE(systems[0], 0);
  EXPECT_EQ(systems[1], systems[0]);  // linked once
  // Each item that answered 0 had its choice cleared.
  std::string t = transcript();
  size_t cleared = 0;
  for (size_t at = 0; (at = t.find("menu change 6 1 1 0\n", at)) != std::string::npos; ++at) ++cleared;
  EXPECT_EQ(cleared, 3u);
  // The view's table held nothing: the exit cleaned it away.
  EXPECT_EQ(view_table(), -1);
}

TEST_F(MainCommandTest, ATableThatCannotBeMadeEndsTheCommandAtOnce) {
  const int32_t depth = C_pdu_selcnt(3);
  coreutil_host::fail_stores(1);
  EXPECT_EQ(mainpd("menu 1 4\nack\n"), 1);
  EXPECT_EQ(transcript(),
            "menu block 6\n"
            "msg block 6\n"
            "clear line 2\n"
            "clear line 3\n"
            "menu show 6 1\n"
            "clear line 2\n"
            "clear line 3\n"
            "message 6 1\n"
            "attn 0x0: menu 1 4\n"
            "clear line 2\n"
            "clear line 3\n"
            "message 6 99\n"
            "attn 0x200000: ack\n"
            "menu endblock 6\n"
            "msg endblock 6\n");
  EXPECT_EQ(C_pdu_selcnt(3), depth);
}

TEST_F(MainCommandTest, AnOpenPopUpIsClosedByTheCommandToBeOpenedAgain) {
  // Nothing is chosen when the command starts: the prompt is no item of
  // the three that show the pop-up, which is closed with state 2.
  fkpd_popup_state = 1;
  fkpd_popup_window = 46;
  std::vector<int32_t> seen;
  probe = [&] { seen.push_back(fkpd_popup_state); };
  EXPECT_EQ(mainpd("run probe\nend\n"), 1);
  EXPECT_EQ(seen, std::vector<int32_t>{2});
  EXPECT_EQ(fkpd_popup_state, 2);
  // A closed pop-up stays as it is.
  fkpd_popup_state = 0;
  EXPECT_EQ(mainpd("end\n"), 1);
  EXPECT_EQ(fkpd_popup_state, 0);
}

}  // namespace
