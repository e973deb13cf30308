// Items 2 and 3 of the parameter menu under scripts: value lists made and
// extended, value groups taking one value of each list, and deletions
// that keep what a group still uses.
#include <gtest/gtest.h>

#include <string>

#include "modify_fixture.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/parameter_definitions.h"

namespace {

class ValueListTest : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    const char* texts[][2] = {{"Wn", "W"}, {"w80", "80"}, {"w100", "100"}, {"w120", "120"},
                              {"Hn", "H"}, {"h40", "40"},  {"h50", "50"},   {"Gn", "SMALL"}};
    double x = 0;
    for (const auto& t : texts) {
      names[t[0]] = qvw::draft_text(x, 70, t[1], 0, 0);
      x += 30;
    }
    C_mgqry_update(1);
  }
  int32_t lists(const std::string& text) {
    return run(text, [] {
      DLM_menu_setid(kFkpdParamMenu);
      return fkpd_vlist_menu(&fkpd_popup_state, &fkpd_popup_window);
    });
  }
  int32_t groups(const std::string& text) {
    return run(text, [] {
      DLM_menu_setid(kFkpdParamMenu);
      return fkpd_vgroup_menu(&fkpd_popup_state, &fkpd_popup_window);
    });
  }
  // The members of the parameter set of `kind` whose member 1 is `name`,
  // -1 when there is none.
  int32_t members(const char* name, int32_t kind) {
    ElemPtr set{};
    if (C_pdu_tstpcs(&names[name], ELEM_PARAM_SET, kind, &set) != 1) return -1;
    int32_t is_set = 0, n = 0, parents = 0;
    C_meqry_qryset(&set, &is_set, &n, &parents);
    return n;
  }
  static int32_t flag(const char* name) {
    char n[kPduParamNameChars + 1];
    double v = 0;
    int32_t fields[4] = {};
    int32_t index = C_pdu_prmfind(name);
    return index >= 0 && fkpd::param_entry(index, n, &v, fields) ? fields[0] : -1;
  }
};

TEST_F(ValueListTest, ListsMadeAndExtendedTheirParametersAddedOrKept) {
  ASSERT_EQ(C_pdu_prmadd("H", 45), 0);
  EXPECT_EQ(lists("menu 2 1\npick @Wn\nexpect message 6 6\npick @w80\nexpect message 6 58\nexpect message 6 59\n"
                  "pick @w100\npick @Wn\nexpect message 6 78\nmenu 1 2\n"),
            kFkpdAttnMenu);
  EXPECT_EQ(param("W"), 80);  // added with the first value
  EXPECT_EQ(flag("W"), 2);
  EXPECT_EQ(members("Wn", 101), 4);
  EXPECT_EQ(lists("menu 2 1\npick @Wn\npick @w120\npick @w80\nexpect message 6 62\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(members("Wn", 101), 5);  // extended
  EXPECT_EQ(lists("menu 2 1\npick @Hn\npick @h40\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(param("H"), 45);  // it existed: its value stays
  EXPECT_EQ(flag("H"), 2);
}

TEST_F(ValueListTest, GroupsTakeOneValueOfEachListAndGuardThem) {
  ASSERT_EQ(lists("menu 2 1\npick @Wn\npick @w80\npick @w100\nend\n"), kFkpdAttnEnd);
  ASSERT_EQ(lists("pick @Hn\npick @h40\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(groups("menu 2 1\npick @Gn\nexpect message 6 20\npick @w80\nexpect message 6 60\n"
                   "pick @w100\nexpect message 6 80\npick @h40\nback\nend\n"),
            kFkpdAttnEnd);
  EXPECT_EQ(members("Gn", 102), 4);
  // A value or a list that the group uses stays.
  const std::string before = unlinked_dump();
  for (const char* script : {"menu 2 2\npick @w80\nback\nexpect message 6 61\nexpect message 6 48\nend\n",
                             "menu 2 2\npick @Hn\nexpect message 6 26\nback\nexpect message 6 61\nend\n"}) {
    EXPECT_EQ(lists(script), kFkpdAttnEnd);
    EXPECT_EQ(unlinked_dump(), before);
  }
  // Removing its values one by one deletes the group with the last.
  EXPECT_EQ(groups("menu 2 2\npick @Gn\nexpect message 6 11\npick @w80\nback\nexpect message 6 56\n"
                   "pick @h40\nback\nexpect message 6 57\nend\n"),
            kFkpdAttnEnd);
  EXPECT_EQ(members("Gn", 102), -1);
  // The only value of H's list: the list goes, the parameter stays.
  EXPECT_EQ(lists("menu 2 2\npick @h40\nexpect message 6 7\nback\nexpect message 6 56\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(members("Hn", 101), -1);
  EXPECT_EQ(param("H"), 40);
  EXPECT_EQ(flag("H"), 0);
  // One value of a longer list goes alone.
  EXPECT_EQ(lists("menu 2 2\npick @w100\nback\nexpect message 6 56\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(members("Wn", 101), 3);
}

TEST_F(ValueListTest, AGroupThatGotNoValueIsNotKept) {
  EXPECT_EQ(groups("menu 2 1\npick @Gn\npick @Wn\nexpect message 6 95\nend\n"), kFkpdAttnEnd);
  EXPECT_EQ(members("Gn", 102), -1);
}

}  // namespace
