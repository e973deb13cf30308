// The choice of the numbered library item for the placement along a path:
// by name, by number and by the list window, the refusals and the scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/placement/numbered_choice.h"
#include "platform/fnlib2/fnlib2.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace numbered_choice_test {

// Drives the numbered item choice, fkap_picknum, through scripted answers and a prepared answer of
// the list window, and checks fkap_chknum directly. The item table and the remembered choice are
// shared state that outlasts a call, so begin clears both before it defines items. Result 0 means
// an item was chosen, 5 that another menu pick was handed back and 6 that the dialogue was ended.
class NumberedChoice : public FrameTest {
 public:
  void begin(bool with_items) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    DLM_menu_setblock(1);
    DLM_msg_setblock(1);
    DLM_menu_setid(3);
    fnlib2_numitem_clear();
    fkap::numbered_choice_reset();
    // Without items the table stays empty, and nut and bolt keep their zero pointers.
    if (!with_items) return;
    nut = store(ELEM_POINT, {1.0, 2.0});
    bolt = store(ELEM_POINT, {3.0, 4.0});
    fnlib2_numitem_define("nut", &nut, nullptr, 0);
    // Items are numbered in the order they are defined, so nut is 1 and BOLT is 2. The capitals
    // let the keyed name bolt show that case is ignored.
    fnlib2_numitem_define("BOLT", &bolt, nullptr, 1);
  }
  void TearDown() override {
    // The item table does not belong to the fixture, so it is emptied here before the base class
    // takes the rest down.
    fnlib2_numitem_clear();
    FrameTest::TearDown();
  }
  ElemPtr nut{0, 0}, bolt{0, 0};
};

TEST_F(NumberedChoice, Dialogue) {
  struct Row {
    const char* name;
    bool items;
    // The first two are the prepared answer of the list window; list_flag 1 opens that window at
    // once, without a prompt.
    int32_t list_result, list_number, list_flag;
    const char* script;
    int32_t result, number;
    // 0.0 stands for the item's own size, and -1.0 marks rows where no scale is checked.
    double scale;
    std::vector<std::string> messages;  // shown, in any order
  };
  const std::vector<Row> rows = {
      {"no items: told so, the next attention ends it", false, 6, 0, 0, "end\n", 6, -1, -1.0, {"1/87", "1/9"}},
      {"a name in other case, then a scale", true, 6, 0, 0, "key bolt\nkey 2.5\n", 0, 2, 2.5, {"1/38", "1/37", "1/36"}},
      {"eleven characters refused, then a number, the item's own size",
       true, 6, 0, 0, "key ABCDEFGHIJK\nkey 1\nback\n", 0, 1, 0.0, {"1/50", "1/60"}},
      {"a number past the item count refused", true, 6, 0, 0, "key 3\nend\n", 6, -1, -1.0, {"1/50"}},
      {"number 0 refused", true, 6, 0, 0, "key 0\nend\n", 6, -1, -1.0, {"1/50"}},
      {"a scale below the smallest asked again", true, 6, 0, 0, "key 2\nkey 0\nkey 3\n", 0, 2, 3.0, {"1/37"}},
      {"attention 4 without a remembered item refused", true, 6, 0, 0, "back\nend\n", 6, -1, -1.0, {"1/50"}},
      {"the list window straight away", true, 0, 2, 1, "", 0, 2, 1.0, {}},
      {"the list window from the menu, left with the end", true, 6, 0, 0, "menu 2 1\n", 6, -1, -1.0, {"1/38"}},
      {"another menu pick returns it", true, 6, 0, 0, "menu 1 1\n", 5, -1, -1.0, {"1/38"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin(row.items);
    // The answer must be in place before the call, because the window may open without any script
    // line being read.
    fnlib2_numitem_list_answer(row.list_result, row.list_number);
    script(row.script);
    int32_t number = -1;
    double scale = -1.0;
    EXPECT_EQ(fkap::fkap_picknum(&number, &scale, row.list_flag), row.result);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    // Rows that choose nothing expect -1, so the caller's number must be left untouched.
    EXPECT_EQ(number, row.number);
    if (row.result == 0) {
      EXPECT_DOUBLE_EQ(scale, row.scale);
    }
    for (const std::string& m : row.messages) EXPECT_TRUE(shown(m)) << m;
    EXPECT_FALSE(row.result != 0 && shown("1/18"));
  }
}

TEST_F(NumberedChoice, RememberedItemOfferedAgain) {
  begin(true);
  script("key nut\nkey 1\n");
  int32_t number = -1;
  double scale = 0.0;
  ASSERT_EQ(fkap::fkap_picknum(&number, &scale, 0), 0);
  // The first back takes the remembered item and the second answers the scale prompt with the
  // item's own size. There is no begin in between, since it would forget the item.
  script("back\nback\n");
  // Cleared so that the 1 left by the first call cannot pass for a new answer.
  number = -1;
  EXPECT_EQ(fkap::fkap_picknum(&number, &scale, 0), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(scale, 0.0);
}

TEST_F(NumberedChoice, ItemRefusedInsideItself) {
  begin(true);
  EXPECT_EQ(fkap::fkap_chknum(1), 0);
  // Only two items are defined, so 3 is past the end of the table.
  EXPECT_EQ(fkap::fkap_chknum(3), 1);
  // New elements now go under bolt, so placing item 2 would put it inside itself, while item 1 is
  // still allowed.
  ASSERT_EQ(C_mecrt_ststoelm(&bolt), 0);
  EXPECT_EQ(fkap::fkap_chknum(2), 1);
  EXPECT_EQ(fkap::fkap_chknum(1), 0);
  EXPECT_TRUE(shown("1/18"));
}

}  // namespace numbered_choice_test
