/*
 * Checks how the text of a session script becomes a list of actions, without running any of them.
 * parse_script reads the text line by line, fills the caller's vector with one Action per action
 * line, and on a line it cannot read returns false with a message that starts with the line
 * number. Which fields of an Action mean something depends on its kind, so each check looks at
 * just those its line sets. The accepted forms come first, then the settings and host actions,
 * then the refused lines with their messages.
 */
#include "platform/dlgmgr/session_script.h"

#include <gtest/gtest.h>

#include "platform/dlgmgr/dlgmgr.h"

namespace {

using dlgmgr_host::Action;

TEST(SessionScript, ReadsEveryActionWithItsLine) {
  std::vector<Action> a;
  std::string error;
  ASSERT_TRUE(dlgmgr_host::parse_script(
      "# comment\r\n\nmenu 2 3\npick 1.5 -2\npick @13\npick @2/25\npoint 4 5  # where\nkey 10, 20\n"
      "text  a # b  \nback\nend\nack\ninterrupt\nwindow 46 3 keyin 12.5 mm\nwindow 47 6 list 2\n"
      "window 136 5 draw 1 2\nwindow 46 0 close\nexpect message 6 12\nnew\nopen a.txt\nrun C_x\nsave b.txt\n"
      "svg V1 c.svg\n",
      &a, &error))
      << error;
  ASSERT_EQ(a.size(), 21u);
  EXPECT_EQ(a[0].kind, Action::kMenu);
  EXPECT_EQ(a[0].line, 3);
  EXPECT_EQ(a[0].group, 2);
  EXPECT_EQ(a[0].item, 3);
  EXPECT_DOUBLE_EQ(a[1].y, -2.0);
  EXPECT_FALSE(a[1].by_pointer);
  EXPECT_TRUE(a[2].by_pointer);
  // A pointer without a slash leaves the model 0, while @2/25 gives model 2 and element 25.
  EXPECT_EQ(a[2].elem, (ElemPtr{0, 13}));
  EXPECT_EQ(a[3].elem, (ElemPtr{2, 25}));
  EXPECT_EQ(a[4].kind, Action::kPoint);
  // The rest of a key line is kept as one text, comma included. A text line also loses its outer
  // blanks, so "  a # b  " becomes "a # b".
  EXPECT_EQ(a[5].text, "10, 20");
  EXPECT_EQ(a[6].text, "a # b");  // a text keeps its '#'
  EXPECT_EQ(a[7].kind, Action::kBack);
  EXPECT_EQ(a[10].kind, Action::kInterrupt);
  EXPECT_EQ(a[11].object_kind, DLM_KIND_KEYIN);
  EXPECT_EQ(a[11].text, "12.5 mm");
  EXPECT_EQ(a[12].item, 2);
  EXPECT_DOUBLE_EQ(a[13].x, 1.0);
  EXPECT_EQ(a[14].object_kind, DLM_KIND_CLOSED);
  EXPECT_EQ(a[15].kind, Action::kExpect);
  EXPECT_EQ(a[15].item, 12);
  EXPECT_EQ(a[16].kind, Action::kHost);
  // The action's own word is not among its arguments: svg V1 c.svg leaves V1 and c.svg.
  EXPECT_EQ(a[20].args.size(), 2u);
}

TEST(SessionScript, EnvLinesLeadAndHostActionsTakeTheirWords) {
  std::vector<Action> a;
  std::string error;
  ASSERT_TRUE(dlgmgr_host::parse_script("# settings\nenv A ./a.ini\nenv B 2\nnew\n", &a, &error)) << error;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].kind, Action::kHost);
  EXPECT_EQ(a[0].args, (std::vector<std::string>{"A", "./a.ini"}));
  EXPECT_EQ(a[1].word, "env");
  // The vector is reused on purpose: the second parse replaces the earlier actions, so index 1 is
  // now the run line and not env B.
  ASSERT_TRUE(dlgmgr_host::parse_script("new 5\nrun C_parts_mbchoose 33\n", &a, &error)) << error;
  EXPECT_EQ(a[1].args, (std::vector<std::string>{"C_parts_mbchoose", "33"}));
}

TEST(SessionScript, LinesNotUnderstoodAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"end\nmenu 1\n", "line 2: menu takes GROUP ITEM"},
      {"pick @0\n", "line 1: pick takes X Y or @ELEMENT"},
      {"pick 1 x\n", "line 1: pick takes X Y or @ELEMENT"},
      {"key\n", "line 1: key takes one value or more"},
      {"back 2\n", "line 1: back takes nothing or outscale"},
      {"expect at P 1\n", "line 1: expect at takes NAME X Y"},
      {"expect text P\n", "line 1: expect text takes NAME TEXT"},
      {"expect count 2 0\n", "line 1: expect count takes TYPE SUBTYPE N"},
      {"name P 1\n", "line 1: name takes NAME X Y [TYPE]"},
      {"dump\n", "line 1: dump takes FILE"},
      {"window 46 3 slider\n", "line 1: window: KIND is button"},
      {"window 46 3 list 0\n", "line 1: window ... list takes the line number"},
      {"window 46 3 draw 1\n", "line 1: window ... draw takes X Y"},
      {"window 46 3 list 1 15\n", "line 1: window ... list takes the line number [13|21]"},
      {"window 46 3 draw 1 2 3\n", "line 1: window ... draw takes X Y [1|2|14]"},
      {"expect menu 1 2\n", "line 1: expect takes message BLOCK NUMBER"},
      {"svg V1\n", "line 1: svg takes VIEW FILE"},
      {"jump\n", "line 1: unknown action 'jump'"},
      {"env A\n", "line 1: env takes NAME VALUE"},
      {"new x\n", "line 1: new takes nothing or a model type"},
      {"run\n", "line 1: run takes ENTRY [ARG...]"},
      {"env A 1\n# set\nnew\nenv B 2\n", "line 4: env comes before the first action"},
      {"menu 99999999999 1\n", "line 1: menu takes GROUP ITEM"},
      {"ui 6 press\n", "line 1: ui takes WINDOW OBJECT EVENT"},
      {"ui 6 3 spin\n", "line 1: ui: EVENT is press"},
      {"ui 6 3 press 1\n", "line 1: ui: EVENT is press"},
      {"ui 6 3 select\n", "line 1: ui: EVENT is press"},
      {"answer yes\n", "line 1: answer takes a number"},
      {"uisave 1 out.bmp\n", "line 1: uisave takes WINDOW/OBJECT FILE"},
      {"dialog\n", "line 1: dialog takes ENTRY WORD"},
      {"expect returned\n", "line 1: expect returned takes a number"},
      {"expect file out.txt\n", "line 1: expect file takes FILE GOLDEN"},
  };
  for (const Case& c : cases) {
    std::vector<Action> a;
    std::string error;
    EXPECT_FALSE(dlgmgr_host::parse_script(c.text, &a, &error)) << c.text;
    // rfind from position 0 matches at the start alone, so a message may go on after the expected
    // part, as the lists of kinds and events do.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  std::vector<Action> a;
  std::string error;
  // An overlong line is refused for its length, whatever its word, and the message is compared
  // whole.
  EXPECT_FALSE(dlgmgr_host::parse_script("end\n" + std::string(5000, 'x') + "\n", &a, &error));
  EXPECT_EQ(error, "line 2: too long");
}

}  // namespace
