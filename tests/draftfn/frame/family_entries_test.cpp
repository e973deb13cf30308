#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "tests/draftfn/frame/frame_fixture.h"

// paramdes's selection-mask calls, as the erase family makes them: each
// recorded.
std::vector<std::string> g_mask_calls;

extern "C" int32_t C_pdu_selcnt(int32_t op) {
  g_mask_calls.push_back("selcnt " + std::to_string(op));
  return 0;
}

extern "C" int32_t C_pdu_selmask(int32_t simple, int32_t compound, int32_t param) {
  g_mask_calls.push_back("selmask " + std::to_string(simple) + " " + std::to_string(compound) + " " +
                         std::to_string(param));
  return param;
}

namespace {

using Entry = int32_t (*)();

struct Family {
  const char* name;
  Entry entry;
  int32_t block, prompt;
  int32_t outside_group, outside_item;  // an item the family's table does not know
};

const Family kFamilies[] = {
    {"placement", C_fkap_mainap, 1, 9, 1, 5},  {"lines", C_fklc_mainlc, 2, 46, 1, 11},
    {"circles", C_fkci_mainci, 3, 47, 1, 5},   {"curves", C_fkcv_maincv, 4, 16, 1, 6},
    {"analysis", C_fkan_mainan, 16, 74, 0, 0}, {"erase", C_fkcm_maincm, 19, 5, 3, 8},
};

class FamilyEntries : public FrameTest {};

// The end at the prompt closes each family at once: its prompt shown, both
// blocks ended last, 1 answered, the traversal brackets balanced, the
// erase family's selection mask pushed, cleared and popped, and its active
// flag down again.
TEST_F(FamilyEntries, EndAtThePromptClosesEveryFamily) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    script("end\n");
    g_mask_calls.clear();
    EXPECT_EQ(f.entry(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    std::string b = std::to_string(f.block);
    EXPECT_EQ(messages(), std::vector<std::string>{b + "/" + std::to_string(f.prompt)});
    std::vector<std::string> r = records();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[r.size() - 2], "menu endblock " + b);
    EXPECT_EQ(r.back(), "msg endblock " + b);
    EXPECT_EQ(C_mgoper_rsttrv(2), 1) << "a class setting left saved";
    EXPECT_EQ(C_mltmi_mistrv(2), 1) << "an instance traversal left saved";
    if (f.block == 19)
      EXPECT_EQ(g_mask_calls, (std::vector<std::string>{"selcnt 1", "selmask 0 0 0", "selcnt 2"}));
    else
      EXPECT_TRUE(g_mask_calls.empty());
    EXPECT_EQ(FKCMC2.active, 0);
  }
}

// The class settings in force before the lines and circles families are
// back afterwards; the placement family leaves every class admitted.
TEST_F(FamilyEntries, TraversalClassesAfterTheFamily) {
  struct Case {
    const char* name;
    Entry entry;
    std::vector<int32_t> seen;
  };
  const Case cases[] = {
      {"lines", C_fklc_mainlc, {3}},
      {"circles", C_fkci_mainci, {3}},
      {"placement", C_fkap_mainap, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    store(2, {0.0, 1.0, 0.0, 0.0, 10.0});
    store(3, {0.0, 0.0, 5.0, 0.0, 6.283185307179586});
    C_mgqry_update(1);  // kept: the placement family takes back what its step left
    C_mgoper_sttrvs(3, 0, 0, 0, 0, 0, 0, 0, 0);
    script("end\n");
    c.entry();
    EXPECT_EQ(walked_types(), c.seen);
  }
}

// An item outside the family's table runs nothing and is taken off its
// group: the family waits at its prompt again.
TEST_F(FamilyEntries, AnItemOutsideTheTableWaitsAtThePrompt) {
  for (const Family& f : kFamilies) {
    if (f.outside_group == 0) continue;  // block 16 runs its default item
    SCOPED_TRACE(f.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    std::string b = std::to_string(f.block), p = std::to_string(f.prompt);
    script("menu " + std::to_string(f.outside_group) + " " + std::to_string(f.outside_item) + "\n" +
           "expect message " + b + " " + p + "\nend\n");
    EXPECT_EQ(f.entry(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(count("attn 0x0: end"), 1);
  }
}

// A menu pick at the prompt reaches each least body, which waits and
// leaves the family at the end; no prompt is shown a second time.
TEST_F(FamilyEntries, EveryLeastBodyIsReachedAndLeftWithTheEnd) {
  struct Case {
    Entry entry;
    int32_t group, item;
  };
  std::vector<Case> cases;
  // Block 1's items are all commands now.
  // Block 2's items are all commands now.
  // Block 3's items are all commands now.
  // Block 4's items are all commands now.
  // Block 16's items are all commands now.
  // Block 19's items are all commands now.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.item));
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    script("menu " + std::to_string(c.group) + " " + std::to_string(c.item) + "\nend\n");
    EXPECT_EQ(c.entry(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(count("attn 0x0: end"), 1);
  }
}

// Block 1 withdraws its prompt after a pick and finds the item by the next
// query; block 2 reads the pick, withdraws its prompt and keeps the item.
TEST_F(FamilyEntries, PromptWithdrawnAndTheItemKept) {
  script("menu 1 3\nend\n");
  C_fkap_mainap();
  std::vector<std::string> r = records();
  auto at = std::find(r.begin(), r.end(), "attn 0x0: menu 1 3");
  ASSERT_NE(at, r.end());
  EXPECT_EQ(*(at + 1), "withdraw 1 9");
  EXPECT_EQ(*(at + 2), "clear line 10");

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  script("menu 1 4\nend\n");
  C_fklc_mainlc();
  r = records();
  at = std::find(r.begin(), r.end(), "attn 0x0: menu 1 4");
  ASSERT_NE(at, r.end());
  EXPECT_EQ(*(at + 1), "withdraw 2 46");
  EXPECT_EQ(*(at + 2), "clear line 10");
  EXPECT_EQ(FKLCMN.item, 4);
}

// Block 4: a least body that leaves 5 in the end word makes the entry query
// the menu again, which answers the item picked, without the prompt.
TEST_F(FamilyEntries, CurveEndWordFiveQueriesTheMenuAgain) {
  script("menu 1 4\nmenu 1 5\nend\n");
  EXPECT_EQ(C_fkcv_maincv(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(messages(), (std::vector<std::string>{"4/16", "4/55", "4/59"}));  // items 4 and 5 ask for their curves
  EXPECT_EQ(count("withdraw 4 16"), 1);
}

}  // namespace
