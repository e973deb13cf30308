// Labels with fields, the blank test of key-in texts, the set-up and
// read-back of description and search key-ins, and the tree list width.
#include "partsfn/display/key_labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"

namespace {

// Checks the text side of the parts windows: filling caret fields in labels, testing and trimming
// blanks, carrying search key-ins between windows and slots, and sizing the tree list. Calls are
// judged by their answer, the result word and the lines added to the dialog manager's transcript.
// SetUp selects the text block and opens the windows used, then clears the transcript so that
// later matches come from the test itself. In the search tests slot 0 is the part id and the slots
// after it are the description lines in order.
class KeyLabelsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_text_setblock(kPartsTextBlock);  // the parts command works in its text block 8
    for (int32_t w : {66, 67, 68, 70}) ASSERT_EQ(DLM_pop_MakeWindow(w), 0);
    dlgmgr_host::clear_transcript();
  }
  // Lays the lines end to end from column 1 and gives the line at index i the key 10 + i:
  // layout({4, 6}) puts its second line at column 5 with key 11. The display order counts from 1,
  // not 0.
  static LibRecord layout(std::initializer_list<int32_t> lengths) {
    LibRecord lib{};
    int32_t column = 1, i = 0;
    for (int32_t length : lengths) {
      lib.lines[i] = LibLine{column, length, 10 + i, {}};
      std::string title = "TITLE" + std::to_string(i + 1);
      std::memcpy(lib.lines[i].title, title.data(), title.size());
      lib.display_order[i] = i + 1;
      column += length;
      ++i;
    }
    lib.line_count = i;
    return lib;
  }
};

TEST_F(KeyLabelsTest, RunsOfCaretsAreFilledFromTheFieldTexts) {
  dlgmgr_host::set_text(8, 340, "Id ^^^^ of ^^^^ (^^)");
  char fields[2][kLabelFieldBytes] = {"AB", "LONGTEXT"};
  struct Case {
    int32_t count;
    const char* label;
  } cases[] = {
      {2, "label 66 2 Id AB   of LONG (^^)"},  // short text padded, long text cut, third run kept
      {1, "label 66 2 Id AB   of ^^^^ (^^)"},
      {0, "label 66 2 Id ^^^^ of ^^^^ (^^)"},
  };
  for (const Case& c : cases) {
    dlgmgr_host::clear_transcript();
    int32_t result = -1;
    EXPECT_EQ(parts_pop_label(&result, 66, 2, parts_text_id(8, 340), c.count, fields), 1);
    EXPECT_EQ(result, POP_DONE);
    EXPECT_TRUE(transcript_has(c.label)) << transcript();
  }
  // A field text that fills its 32 bytes without a terminator stays within them.
  char full[1][kLabelFieldBytes];
  std::memset(full[0], 'x', sizeof full[0]);
  dlgmgr_host::set_text(8, 341, std::string(40, '^'));
  int32_t result = -1;
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(parts_pop_label(&result, 66, 2, parts_text_id(8, 341), 1, full), 1);
  EXPECT_TRUE(transcript_has("label 66 2 " + std::string(32, 'x') + std::string(8, ' '))) << transcript();
  EXPECT_EQ(parts_pop_label(&result, 99, 2, parts_text_id(8, 341), 0, nullptr), 0);  // no such window
  EXPECT_EQ(result, POP_DLGMGR_FAILED);
}

TEST_F(KeyLabelsTest, BlankTextsAndTrailingBlanks) {
  char blank[8] = "       ";
  EXPECT_TRUE(parts_pop_isblank(blank, 7));
  char text[8] = "ab c   ";
  EXPECT_FALSE(parts_pop_isblank(text, 7));
  // The blank test also cuts trailing blanks in the caller's buffer, so it has to be given
  // writable text.
  EXPECT_STREQ(text, "ab c");
  char only_first[8] = "  x    ";
  EXPECT_TRUE(parts_pop_isblank(only_first, 2));  // only the first two bytes count
}

TEST_F(KeyLabelsTest, SearchKeyInsAreCutToTheirLengths) {
  PartDesc desc{};
  desc.lines[0].length = 3;
  desc.lines[1].length = 5;
  ASSERT_EQ(DLM_pop_SetKeyinText(68, 5, std::string(25, 'P').c_str()), 0);
  ASSERT_EQ(DLM_pop_SetKeyinText(68, 100, "ABCDE"), 0);
  ASSERT_EQ(DLM_pop_SetKeyinText(68, 101, "FGH"), 0);
  char slots[3][kKeySlotBytes] = {};
  int32_t result = -1;
  // The number of key-ins travels in the width bits of the window word: 3 stands for the part id
  // plus two description lines.
  const int32_t three_keys = list_win_with(0, kListWinWidthShift, 0xFF, 3);
  EXPECT_EQ(parts_pop_readkeys(&result, 68, three_keys, &desc, slots), 0);
  // ABCDE is longer than its line's 3 bytes, and the 25 P's come back as 21. The cut texts are
  // still delivered, but the answer is 0 with POP_INCOMPLETE.
  EXPECT_EQ(result, POP_INCOMPLETE);
  EXPECT_EQ(std::string(slots[0]), std::string(21, 'P'));
  EXPECT_STREQ(slots[1], "ABC");
  EXPECT_STREQ(slots[2], "FGH");
  // Window 70 starts at object 4; texts that fit read back whole.
  ASSERT_EQ(DLM_pop_SetKeyinText(70, 4, "ID1"), 0);
  ASSERT_EQ(DLM_pop_SetKeyinText(70, 100, "XY"), 0);
  const int32_t two_keys = list_win_with(0, kListWinWidthShift, 0xFF, 2);
  EXPECT_EQ(parts_pop_readkeys(&result, 70, two_keys, &desc, slots), 1);
  EXPECT_EQ(result, POP_DONE);
  EXPECT_STREQ(slots[0], "ID1");
  EXPECT_STREQ(slots[1], "XY");
}

TEST_F(KeyLabelsTest, SearchKeyInsComeFromTheKeptTexts) {
  LibRecord lib = layout({4, 6});
  char slots[3][kKeySlotBytes] = {};
  std::strcpy(slots[0], "BOLT");
  std::strcpy(slots[1], "M8  ");
  std::memset(slots[2], ' ', 6);
  // parts_pop_srchkeys is given no slots and shows the texts kept by this call, so this one has to
  // come first.
  ASSERT_EQ(parts_pop_keytexts(1, &lib, slots), 0);
  WinRequest request{};
  int32_t result = -1;
  dlgmgr_host::set_text(8, 3, "Part id");
  ASSERT_EQ(parts_pop_srchkeys(&result, 68, 3, &lib, &request), 1) << result;
  std::string shown = transcript();
  EXPECT_TRUE(transcript_has("label 68 2 Part id")) << shown;
  EXPECT_TRUE(transcript_has("keyin 68 5 BOLT")) << shown;
  EXPECT_TRUE(transcript_has("keyin 68 100 M8")) << shown;  // trailing blanks cut
  EXPECT_EQ(shown.find("keyin 68 101"), std::string::npos) << shown;  // blank: left empty
  EXPECT_TRUE(transcript_has("label 68 200 TITLE1")) << shown;
  EXPECT_TRUE(transcript_has("label 68 201 TITLE2")) << shown;
  PartDesc desc{};
  // The description built for the key-ins comes back as bytes in request.choice, hence the copy
  // into a PartDesc.
  std::memcpy(&desc, request.choice, sizeof desc);
  EXPECT_EQ(desc.line_count, 2);
  EXPECT_EQ(desc.lines[1].key, 11);
  EXPECT_EQ(desc.lines[1].position, 5);
  EXPECT_EQ(desc.lines[1].length, 6);
}

// With an indent of 2 the expected widths are 2079 plus 14 per level of depth: depth 1 gives 2093
// and depth 100 gives 3479. Depth -200 would come to -721 by the same sum, and there the answer is
// 0.
TEST_F(KeyLabelsTest, TreeListWidthFollowsIndentAndDepth) {
  PARTSCOM.tree_indent = 2;
  struct Case {
    int32_t depth, answer;
    const char* line;
  } cases[] = {{1, 1, "list width 67 2 2093"}, {100, 1, "list width 67 2 3479"}, {-200, 0, nullptr}};
  for (const Case& c : cases) {
    dlgmgr_host::clear_transcript();
    PARTSC3.tree_depth = c.depth;
    EXPECT_EQ(parts_pop_treewidth(67, 2), c.answer) << c.depth;
    if (c.line) {
      EXPECT_TRUE(transcript_has(c.line)) << transcript();
    }
  }
  // PARTSC3 is global and outlives the test, so the depth is not left behind in it.
  PARTSC3.tree_depth = 0;
}

}  // namespace
