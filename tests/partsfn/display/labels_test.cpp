// Texts of the text blocks and the labels of the current parts pop-up
// window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/mode_words.h"

namespace {

// Follows a text from its number to the label that shows it: the number decides the object,
// PARTSC3.current_window the window, and values are put into the text before it is written.
// Results are checked through return codes, buffers and the dialog manager's transcript, which
// records block selections as well as labels. SetUp selects the text block and opens window 66
// first, since the label calls depend on both.
class LabelsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The parts command works in its text block 8.
    DLM_text_setblock(kPartsTextBlock);
    ASSERT_EQ(DLM_pop_MakeWindow(66), 0);
    PARTSC3.current_window = 66;
    dlgmgr_host::clear_transcript();
  }
};

TEST_F(LabelsTest, EachTextHasTheObjectOfItsTable) {
  struct Case {
    int32_t number, object;
  } cases[] = {
      {301, 0}, {331, 0}, {333, 0}, {338, 0}, {340, 0}, {332, 2},  {336, 2}, {337, 2}, {334, 16}, {335, 1},
      {401, 1}, {416, 1}, {418, 1}, {419, 1}, {417, 24}, {420, 3}, {421, 5}, {350, 0}, {422, 0},  {300, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 proves that the call itself writes the object, also where the expected
    // answer is 0.
    LabelAttr attr{-1, -1};
    EXPECT_EQ(C_parts_gttxtatr(parts_text_id(8, c.number), &attr), 0) << c.number;
    EXPECT_EQ(attr.window, 66);
    EXPECT_EQ(attr.object, c.object) << c.number;
  }
  LabelAttr attr{-1, -1};
  EXPECT_EQ(C_parts_gttxtatr(parts_text_id(0, 417), &attr), 0);  // block 0 is block 8
  EXPECT_EQ(attr.object, 24);
  EXPECT_EQ(C_parts_gttxtatr(parts_text_id(25, 417), &attr), 0);  // the tables are block 8's
  EXPECT_EQ(attr.object, 0);

  PARTSC3.current_window = 0;
  // Without a current window the call fails and zeroes both fields, rather than leaving window 66
  // from the call before.
  EXPECT_EQ(C_parts_gttxtatr(parts_text_id(8, 417), &attr), PARTS_DSP_BAD_ARG);
  EXPECT_EQ(attr.window, 0);
  EXPECT_EQ(attr.object, 0);
}

TEST_F(LabelsTest, TextsOfAnotherBlockAreFetchedWithinASelectionOfTheirOwn) {
  dlgmgr_host::set_text(8, 3, "Part id");
  dlgmgr_host::set_text(25, 3, "Shared");
  char buffer[kPartsTextBytes];
  C_parts_gttxtdat(parts_text_id(0, 3), buffer);
  EXPECT_STREQ(buffer, "Part id");
  C_parts_gttxtdat(parts_text_id(8, 3), buffer);
  EXPECT_EQ(transcript(), "text 8 3: Part id\ntext 8 3: Part id\n");  // block 8 was not selected
  dlgmgr_host::clear_transcript();
  C_parts_gttxtdat(parts_text_id(25, 3), buffer);
  EXPECT_STREQ(buffer, "Shared");
  EXPECT_EQ(transcript(), "text block 25\ntext 25 3: Shared\ntext endblock 25\n");

  // The old contents make it visible that an id without a text empties the buffer.
  std::memcpy(buffer, "old", 4);
  C_parts_gttxtdat(parts_message_id(7, 3), buffer);  // names no text
  EXPECT_STREQ(buffer, "");
  // A text longer than the buffer's 512 characters is cut to them.
  dlgmgr_host::set_text(8, 4, std::string(600, 'w'));
  C_parts_gttxtdat(parts_text_id(8, 4), buffer);
  EXPECT_EQ(std::strlen(buffer), 511u);
}

TEST_F(LabelsTest, TextsWithValuesGoToTheirLabelsAlsoInBatchMode) {
  dlgmgr_host::set_text(8, 417, "Table %1 of %2");
  dlgmgr_host::set_text(8, 335, "Part %1");
  C_parts_stmodbat(1);
  // The record holds the count first, then the values for %1 and %2 in order.
  C_parts_dsptxti(parts_text_id(8, 417), MsgIntRecord{2, {3, 9}});
  MsgCharRecord chars{1, {}};
  std::memcpy(chars.fields[0], "ABCDEFGHIJKLMNOPQRST", 20);  // a full field, not terminated
  // The next field is filled although the count is 1: a read running past the 20 bytes of field 0
  // would bring UVWXYZ into the label.
  std::memcpy(chars.fields[1], "UVWXYZ", 7);
  C_parts_dsptxtc(parts_text_id(8, 335), chars);
  C_parts_stmodbat(0);
  EXPECT_TRUE(transcript_has("label 66 24 Table 3 of 9")) << transcript();
  EXPECT_TRUE(transcript_has("label 66 1 Part ABCDEFGHIJKLMNOPQRST")) << transcript();  // a field is 20 bytes

  dlgmgr_host::clear_transcript();
  C_parts_dsptxtd(parts_text_id(8, 417), MsgRealRecord{0, {1.0}});  // no values: nothing
  C_parts_dsptxt(parts_message_id(7, 417));                          // no text: nothing
  EXPECT_EQ(transcript(), "");
  // The length 4 cuts TREE-LIST to TREE. The test sets no text 301, so the label shows the text's
  // id with the value in brackets.
  C_parts_dsptxta(parts_text_id(8, 301), MsgTextRecord{4, "TREE-LIST"});
  EXPECT_TRUE(transcript_has("label 66 0 T8/301(TREE)")) << transcript();
  // Clearing writes an empty label to the object that belongs to text 417, which is 24.
  EXPECT_EQ(C_parts_clrtxt(parts_text_id(8, 417)), 0);
  EXPECT_TRUE(transcript_has("label 66 24 ")) << transcript();

  PARTSC3.current_window = 47;  // no such window: the label is refused
  EXPECT_EQ(C_parts_sttxtmsg(47, 1, "x"), PARTS_DSP_WINDOW_FAILED);
  EXPECT_EQ(C_parts_clrtxt(parts_text_id(8, 417)), PARTS_DSP_WINDOW_FAILED);
  PARTSC3.current_window = 0;
  // Having no current window gives a different code from a window that refuses the label.
  EXPECT_EQ(C_parts_clrtxt(parts_text_id(8, 417)), PARTS_DSP_BAD_ARG);
}

}  // namespace
