// Item 1 of the parameter menu under scripts: parameters keyed in and
// deleted by name, definition sets made from a name text and a value text
// and deleted by a pick, and the refusals that leave the drawing as it was.
#include <gtest/gtest.h>

#include <string>

#include "modify_fixture.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/parameter_definitions.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Each test hands item 1 of the parameter menu a script whose "expect message" lines check the
// answers in order, then looks at the table and the sets. The value returned tells which input
// ended the item: kFkpdAttnEnd for "end", kFkpdAttnMenu for a pick of another menu entry.
class ParamDefTest : public ModifyTest {
 protected:
  int32_t items(const std::string& text) {
    return run(text, [] {
      // The item is called directly and not through a menu pick, so the parameter menu is made
      // current first.
      DLM_menu_setid(kFkpdParamMenu);
      return fkpd_prmdef_items(&fkpd_popup_state, &fkpd_popup_window);
    });
  }
  // Gives one of the four number words kept with a parameter, so which runs from 0 to 3. The
  // result is -1 when the name or the table is not there. Word 0 is 0 for a parameter that was
  // keyed in and 1 once a definition set holds it.
  static int32_t field(const char* name, int32_t which) {
    ElemPtr table{};
    int32_t used = 0, fields[4] = {};
    char n[kPduParamNameChars], t[kPduParamTextChars];
    double v = 0;
    int32_t index = C_pdu_prmfind(name);
    if (index < 0 || C_pdu_qrycptb(1, &table, &used) < 0) return -1;
    C_pdu_rtcprm(&table, index, n, t, &v, fields);
    return fields[which];
  }
  // The parameter sets of kind 100 that hold `text`.
  static int32_t definition_sets(const ElemPtr& text) {
    ElemPtr parents[8] = {};
    int32_t is_set = 0, members = 0, count = 0, found = 0;
    C_meqry_qryset(&text, &is_set, &members, &count);
    C_mgqry_getpar(&text, count, 0, parents);
    for (int32_t i = 0; i < count && i < 8; ++i)
      if (C_mgqry_getgt(&parents[i]) == ELEM_PARAM_SET && C_mgqry_getsgt(&parents[i]) == 100) ++found;
    return found;
  }
};

// The name is keyed as "w = 100" and found as W, so letters are raised to capitals and the blanks
// around the sign are dropped. A name already there gives 93; a name without a value, or one that
// starts with a digit, gives 97. The closing menu pick is what makes the item return
// kFkpdAttnMenu.
TEST_F(ParamDefTest, KeyInsAddParametersAndTheFirstEndsTheEmptyTableNote) {
  EXPECT_EQ(items("expect message 6 2\nexpect message 6 51\nkey w = 100\nexpect message 6 58\n"
                  "expect message 6 54\nexpect message 6 2\n"
                  "key W=5\nexpect message 6 93\nkey W\nexpect message 6 97\nkey 1A=3\nexpect message 6 97\n"
                  "menu 1 2\n"),
            kFkpdAttnMenu);
  // Still 100, since the later W=5 was refused and not taken as a new value.
  EXPECT_EQ(param("W"), 100);
  EXPECT_EQ(field("W", 0), 0);
}

// A value part that is no number (the letter O for a zero, letters, a sign
// alone, blanks, arithmetic) is refused with message 97 and adds nothing;
// numbers in every form the number check takes are added.
TEST_F(ParamDefTest, AKeyedValueThatIsNoNumberIsRefused) {
  // L exists, so "Z=2*L" is refused because it is arithmetic and not because a name in it is
  // unknown.
  ASSERT_EQ(C_pdu_prmadd("L", 60), 0);
  for (const char* text : {"W=1OO", "V=abc", "X = -", "Y =   ", "Z=2*L", "U=1 2", "T=5+"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(items(std::string("key ") + text + "\nexpect message 6 97\nend\n"), kFkpdAttnEnd);
    // Only L is counted, which shows that no refused name was left behind in the table.
    EXPECT_EQ(fkpd::param_named(), 1);
  }
  // Accepted forms include blanks on both sides of the number, a leading sign, no digit before the
  // point and none after it.
  struct Case {
    const char* text;
    const char* name;
    double value;
  } cases[] = {{"A = -1.5", "A", -1.5}, {"B=+.5", "B", 0.5}, {"C=  2e-3  ", "C", 0.002}, {"D=1.E2", "D", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(items(std::string("key ") + c.text + "\nexpect message 6 58\nexpect message 6 54\nend\n"),
              kFkpdAttnEnd);
    // The comparison is exact, so the text must be read to the same double as the literal in the
    // case.
    EXPECT_EQ(param(c.name), c.value);
  }
}

// The name text and the value text become members of one new set, and the parameter takes its
// value from the second text, "40" giving 40.
TEST_F(ParamDefTest, ADefinitionSetFromANameTextAndAValueText) {
  names["Hname"] = qvw::draft_text(0, 50, "H", 0, 0);
  names["Hvalue"] = qvw::draft_text(10, 50, "40", 0, 0);
  // The name text picked again is no value: the value text is still awaited.
  EXPECT_EQ(items("menu 2 1\npick @Hname\nexpect message 6 6\npick @Hname\nexpect message 6 78\n"
                  "pick @Hvalue\nexpect message 6 58\nexpect message 6 54\nend\n"),
            kFkpdAttnEnd);
  EXPECT_EQ(param("H"), 40);
  EXPECT_EQ(field("H", 0), 1);
  // Exactly one set per text: picking the name text twice must not have started a second
  // definition.
  EXPECT_EQ(definition_sets(names["Hname"]), 1);
  EXPECT_EQ(definition_sets(names["Hvalue"]), 1);
  ElemPtr set{}, member{};
  ASSERT_EQ(C_pdu_fndparm("H", &set), 1);
  // Member 2 is the value text. The fixture's defined adds its texts in the same order, name
  // first.
  ASSERT_EQ(C_meqry_getmem(&set, 1, 2, &member), 1);
  EXPECT_EQ(member, names["Hvalue"]);
}

TEST_F(ParamDefTest, RefusedDefinitionsChangeNothing) {
  // A has a definition set and W has none, so picking the text "A" is answered by 63 and then 93,
  // while the text "W" gets 93 alone.
  defined("A", 7, "7", 0);
  ASSERT_EQ(C_pdu_prmadd("W", 5), 0);
  names["Wname"] = qvw::draft_text(0, 80, "W", 0, 0);
  names["assign"] = qvw::draft_text(20, 80, "K=4", 0, 0);
  names["line"] = qvw::draft_line(0, 90, 50, 90);
  C_mgqry_update(1);
  // One dump serves all the cases, because each must leave the drawing exactly as it found it for
  // the next.
  const std::string before = unlinked_dump();
  struct Case {
    const char* what;
    const char* script;
  } cases[] = {
      {"a name that exists", "pick @Wname\nexpect message 6 93\n"},
      {"a text that holds a value", "pick @assign\nexpect message 6 79\n"},
      {"a text of a definition set", "pick @Aname\nexpect message 6 63\nexpect message 6 93\n"},
      {"no text", "pick @line\nexpect message 6 95\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(items(std::string(c.script) + "end\n"), kFkpdAttnEnd);
    EXPECT_EQ(unlinked_dump(), before);
  }
}

TEST_F(ParamDefTest, DeletionsByNameAndThroughTheSet) {
  defined("A", 7, "7", 0);
  defined("B", 3, "3", 40);
  ASSERT_EQ(C_pdu_prmadd("U", 1), 0);
  ASSERT_EQ(C_pdu_prmadd("P", 2), 0);
  // The added references put U and A in use, and B and P stay unused. U has no definition set and
  // A has one, so the refusal for use can be tried by name and through a set.
  ASSERT_EQ(pdu_prm_addref("U", 1), 0);
  ASSERT_EQ(pdu_prm_addref("A", 1), 0);
  names["plain"] = qvw::draft_text(0, 80, "P", 0, 0);
  C_mgqry_update(1);
  // In the refusals that follow, a keyed name is first answered by 58 and refused only after
  // "back" when it is in use (98) or has a definition set (94). A picked set whose parameter is in
  // use is refused at once. In the last case the pick of a text without a set comes while the
  // deletion of B still waits, and B must survive it.
  const std::string before = unlinked_dump();
  struct Case {
    const char* what;
    const char* script;
  } cases[] = {
      {"in use, by name", "key U\nexpect message 6 58\nback\nexpect message 6 98\n"},
      {"with a definition set, by name", "key B\nexpect message 6 58\nback\nexpect message 6 94\n"},
      {"in use, through its set", "pick @Avalue\nexpect message 6 98\n"},
      {"not a parameter", "key Q\nexpect message 6 96\n"},
      {"a text of no set", "key B\nexpect message 6 58\npick @plain\nexpect message 6 77\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(items(std::string("menu 2 2\n") + c.script + "end\n"), kFkpdAttnEnd);
    EXPECT_EQ(unlinked_dump(), before);
  }
  // The handle is copied before the deletion so that the set itself can be asked for afterwards;
  // type 0 then shows that the element is gone.
  ElemPtr set = names["Bset"];
  EXPECT_EQ(items("menu 2 2\nkey P\nback\nexpect message 6 55\n"
                  "pick @Bname\nexpect message 6 58\nexpect message 6 7\nback\nexpect message 6 55\nend\n"),
            kFkpdAttnEnd);
  EXPECT_LT(C_pdu_prmfind("P"), 0);
  EXPECT_LT(C_pdu_prmfind("B"), 0);
  EXPECT_EQ(C_mgqry_getgt(&set), 0);
  // A and U, the two in use, come through both the refusals and the real deletions with their
  // values unchanged.
  EXPECT_EQ(param("A"), 7);
  EXPECT_EQ(param("U"), 1);
}

}  // namespace
