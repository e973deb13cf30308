/*
 * Covers the script lines used by drafting sessions, first in the parser alone and then in a
 * running dialog. The parser test needs no fixture, since parse_script turns text into actions or
 * an error without a model. The pick test stores a line, installs a resolver that maps a script
 * name to it, and reads the picked element and position back through DLM_attn_select.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dlgmgr/session_script.h"
#include "tests/platform/dlgmgr/dlgmgr_fixture.h"

namespace {

using dlgmgr_host::Action;

// The lines that drafting sessions add: read as host actions with their
// words, or refused naming the line and the form they take.
TEST(DraftingScript, LinesReadAndRefused) {
  // Forms with optional words appear with and without them, such as the type and subtype after
  // last and the tolerance of expect on.
  const char* good[] = {
      "name N last", "name N last line", "name N last 21 0", "expect data C 0 25 0 10", "expect words P 0 0",
      "expect points P 0 0 10 0", "expect on P 5 0", "expect on P 5 0 0.1", "expect segment L 0 0 1 1",
      "expect touches L C", "expect gone P", "expect shown L 1", "expect header L 0 2",
      "expect block FKCMC2 92 int 0", "expect block UNITS 0 double 1 0.001", "draw polyline P 0 0 1 1",
  };
  for (const char* line : good) {
    std::vector<Action> a;
    std::string error;
    ASSERT_TRUE(dlgmgr_host::parse_script(std::string(line) + "\n", &a, &error)) << line << ": " << error;
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].kind, Action::kHost) << line;
  }
  struct Bad {
    const char* text;
    const char* error;
  };
  // Errors are compared in full, so a changed wording in the parser must be changed here too. Once
  // last is read, the message names that form alone; a bare "name N" gets both forms.
  const Bad bad[] = {
      {"name N last 1 0 0\n", "line 1: name takes NAME last [TYPE [SUBTYPE]]"},
      {"name N\n", "line 1: name takes NAME X Y [TYPE] or NAME last [TYPE [SUBTYPE]]"},
      {"expect data C 0\n", "line 1: expect data takes NAME FIRST V..."},
      {"expect words P\n", "line 1: expect words takes NAME FIRST W..."},
      {"expect points P 0 0 10\n", "line 1: expect points takes NAME X1 Y1 ..."},
      {"expect on P 5\n", "line 1: expect on takes NAME X Y [TOL]"},
      {"expect on P 5 0 1 2\n", "line 1: expect on takes NAME X Y [TOL]"},
      {"expect segment L 0 0 1\n", "line 1: expect segment takes NAME X1 Y1 X2 Y2"},
      {"expect touches L\n", "line 1: expect touches takes NAME1 NAME2"},
      {"expect gone\n", "line 1: expect gone takes NAME"},
      {"expect shown L\n", "line 1: expect shown takes NAME 0|1"},
      {"expect header L 0\n", "line 1: expect header takes NAME WORD VALUE"},
      {"expect block FKCMC2 92 int\n", "line 1: expect block takes BLOCK OFFSET double|int V..."},
      {"pick @L 1\n", "line 1: pick takes X Y or @ELEMENT (or @NAME [X Y])"},
      {"pick @L 1 y\n", "line 1: pick @NAME takes X Y"},
  };
  for (const Bad& c : bad) {
    std::vector<Action> a;
    std::string error;
    EXPECT_FALSE(dlgmgr_host::parse_script(c.text, &a, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// pick @NAME X Y picks the named element with the pick position given;
// without the position it is a point of the element.
TEST_F(DlgTest, NamedPickTakesThePickPosition) {
  ElemPtr line = store(2, {0.0, 1.0, 10.0, 0.0, 50.0});  // y = 10, from (0, 10) to (50, 10)
  // The resolver answers false for a name it does not know and writes the element only on a match.
  // It holds its own copy of the element.
  dlgmgr_host::set_pick_names([line](const std::string& name, ElemPtr* e) {
    if (name != "L") return false;
    *e = line;
    return true;
  });
  // Both lines pick the same element, so the position is what tells them apart.
  script("pick @L 40 10\npick @L\n");
  ElemPtr picked{};
  double at[2] = {};
  ASSERT_EQ(attn(1), DLM_ATTN_PICK);
  DLM_attn_select(&picked, nullptr, nullptr, nullptr, at);
  EXPECT_EQ(picked.elem, line.elem);
  // The position is the one given, (40, 10), and not the line's start at (0, 10), which the pick
  // without a position yields below.
  EXPECT_EQ(at[0], 40);
  EXPECT_EQ(at[1], 10);
  ASSERT_EQ(attn(1), DLM_ATTN_PICK);
  DLM_attn_select(&picked, nullptr, nullptr, nullptr, at);
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[1], 10);
  // Takes the resolver out again, so that no later test finds L through it.
  dlgmgr_host::set_pick_names(nullptr);
}

}  // namespace
