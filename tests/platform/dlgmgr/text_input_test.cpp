// Text input on an element, a list's selection flag, a menu block that
// forgets its choices when it ends, and a refused window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dlgmgr_fixture.h"

namespace {

// Builds the elements that the inputs edit and reads their characters back from the model, so the
// tests see what was really stored and not just what the transcript says.
class TextInputTest : public DlgTest {
 protected:
  ElemPtr text(const std::string& chars) {
    double pos[2] = {1.0, 2.0};
    ElemPtr e{};
    // The status starts at -1, so a call that never writes it fails the check too.
    int32_t st = -1;
    C_cptxt_maktxt(2, 3, pos, nullptr, static_cast<int32_t>(chars.size()), chars.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static std::string chars(const ElemPtr& t) {
    char buf[256] = {};
    int32_t length = 0;
    C_cptxt_brktxt(3, &t, nullptr, nullptr, nullptr, &length, buf, nullptr);
    // The string is cut by the reported length and does not rely on a terminator.
    return std::string(buf, static_cast<size_t>(length));
  }
  // A dimension-like compound: a value element and its text.
  ElemPtr dimension(const ElemPtr& shown) {
    ElemPtr members[2] = {store(ELEM_SET_DATA, {12.0}), shown};
    ElemPtr dim{};
    int32_t st = -1;
    C_mecrt_makset(ELEM_DIM_3015, 1, 2, members, &dim, &st);
    EXPECT_EQ(st, 0);
    return dim;
  }
};

// The input is put on the dimension, yet the keyed text ends up in its text member, which is why
// the check reads shown. The transcript names the dimension.
TEST_F(TextInputTest, FinishedInputBecomesTheTextOfTheDimension) {
  ElemPtr shown = text("12");
  ElemPtr dim = dimension(shown);
  script("back\nback outscale\ntext 15.5\n");
  DLM_tin_start();
  ASSERT_EQ(DLM_tin_putelm(&dim, 0), 0);
  EXPECT_EQ(DLM_tin_getelm(), 1);  // nothing keyed yet
  EXPECT_EQ(last(), "tin getelm: not finished");
  // The mask 0xC lets both replies and texts through: attn gives 4 for a back line and 3 for a
  // text. DLM_tin_outscale then tells the two replies apart, answering 0 just for "back outscale".
  ASSERT_EQ(attn(0xC), 4);
  EXPECT_EQ(DLM_tin_outscale(), 1);  // a plain reply
  ASSERT_EQ(attn(0xC), 4);
  EXPECT_EQ(DLM_tin_outscale(), 0);
  ASSERT_EQ(attn(0xC), 3);
  EXPECT_EQ(DLM_tin_getelm(), 0);
  EXPECT_EQ(chars(shown), "15.5");
  DLM_tin_end();
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  std::string t = dlgmgr_host::transcript_text();
  std::string d = std::to_string(dim.model) + "/" + std::to_string(dim.elem);
  // The putelm line ends with the mode 0 and the characters found at the put, the getelm line with
  // those stored.
  const std::string lines[] = {"tin start",    "tin putelm " + d + " 0 12", "tin reply",
                               "tin outscale", "tin getelm " + d + " 15.5", "tin end"};
  for (const std::string& line : lines)
    EXPECT_NE(t.find(line + "\n"), std::string::npos) << line << "\n" << t;
}

// The put remembers the characters it found, so the cancel can bring back ABC even after getelm
// has stored XY. That memory lasts as long as the input; after the end a cancel is refused.
TEST_F(TextInputTest, CancelGivesBackTheTextOfThePut) {
  ElemPtr t = text("ABC");
  script("text XY\n");
  DLM_tin_start();
  ASSERT_EQ(DLM_tin_putelm(&t, 0), 0);
  ASSERT_EQ(attn(0x4), 3);
  ASSERT_EQ(DLM_tin_getelm(), 0);
  EXPECT_EQ(chars(t), "XY");
  EXPECT_EQ(DLM_tin_reselm(), 0);
  EXPECT_EQ(chars(t), "ABC");
  EXPECT_EQ(last(), "tin reselm " + std::to_string(t.model) + "/" + std::to_string(t.elem) + " ABC");
  DLM_tin_end();
  EXPECT_EQ(DLM_tin_reselm(), 1);  // no input runs
  ElemPtr point = store(ELEM_POINT, {0.0, 0.0});
  DLM_tin_start();
  EXPECT_EQ(DLM_tin_putelm(&point, 0), 1);  // no text to edit
  EXPECT_EQ(last(), "tin putelm " + std::to_string(point.model) + "/" + std::to_string(point.elem) + " 0: no text");
}

// With the flag at 0 a scripted pick on the list fails the run and attn gives 6; with 1 the same
// pick arrives as a window event, 10. The reset between the halves drops the window, so it is made
// and filled again.
TEST_F(TextInputTest, ListSelectionFlag) {
  DLM_pop_MakeWindow(46);
  DLM_pop_AddListItem(46, 1, 1, "A", 3, 1);
  DLM_pop_DisplayWindow(46);
  EXPECT_EQ(DLM_pop_SelListFlag(46, 1, 0), 0);
  EXPECT_EQ(last(), "list select 46 1 0");
  script("window 46 1 list 1\n");
  EXPECT_EQ(attn(DLM_MASK_WINDOW), 6);
  EXPECT_NE(dlgmgr_host::failure().find("the list takes no picks"), std::string::npos);
  dlgmgr_host::reset();
  DLM_pop_MakeWindow(46);
  DLM_pop_AddListItem(46, 1, 1, "A", 3, 1);
  DLM_pop_DisplayWindow(46);
  DLM_pop_SelListFlag(46, 1, 1);
  script("window 46 1 list 1\n");
  EXPECT_EQ(attn(DLM_MASK_WINDOW), 10);
}

// Ending a block differs from laying another block over it: a covered block keeps its choices, an
// ended one loses them even when the same number is set again.
TEST_F(TextInputTest, EndingABlockForgetsItsChoices) {
  DLM_menu_setblock(6);
  DLM_menu_setid(1);
  script("menu 1 3\n");
  ASSERT_EQ(attn(0), 5);
  EXPECT_EQ(DLM_menu_query(1), 3);
  DLM_menu_endblock(6);
  DLM_menu_setblock(6);
  DLM_menu_setid(1);
  EXPECT_EQ(DLM_menu_query(1), 0);  // a command called again starts with nothing chosen
  EXPECT_NE(dlgmgr_host::transcript_text().find("menu endblock 6\nmenu block 6\nmenu show 6 1\n"), std::string::npos);
}

TEST_F(TextInputTest, RefusedWindow) {
  // The refusal is used up by the next attempt to make the window.
  dlgmgr_host::refuse_window(46);
  EXPECT_EQ(DLM_pop_MakeWindow(46), 1);
  EXPECT_EQ(DLM_pop_MakeWindow(46), 0);  // once
}

// The typed characters are read within the caller's room, only while an
// input runs; the input's mode outlives the inputs and takes 0 to 3 only.
TEST_F(TextInputTest, TypedCharactersModeAndCharacterType) {
  ElemPtr t = text("AB");
  script("text HELLO\n");
  char buffer[8] = {};
  int32_t length = -1;
  EXPECT_EQ(DLM_tin_getstr(8, buffer, &length), 1);  // no input runs
  EXPECT_EQ(length, 0);
  DLM_tin_start();
  // The 3 belongs to this put alone: DLM_tin_getmode still answers 0 after the input has ended.
  ASSERT_EQ(DLM_tin_putelm(&t, 3), 0);
  EXPECT_EQ(DLM_tin_getstr(8, buffer, &length), 1);  // nothing typed yet
  ASSERT_EQ(attn(0x4), 3);
  // Reading does not use up the typed text, so the same HELLO can be fetched with room for 8, 3
  // and 0 characters.
  struct Case {
    int32_t maximum;
    std::string got;
  } cases[] = {{8, "HELLO"}, {3, "HEL"}, {0, ""}};
  for (const Case& c : cases) {
    // The buffer is cleared for each case, so the check after the loop can tell that a room of 0
    // wrote nothing.
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_EQ(DLM_tin_getstr(c.maximum, buffer, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), c.got);
  }
  EXPECT_EQ(buffer[0], 0);  // a room of 0 takes nothing
  EXPECT_EQ(DLM_tin_chartype(2), 0);
  EXPECT_EQ(last(), "tin chartype 2");
  DLM_tin_end();

  EXPECT_EQ(DLM_tin_getmode(), 0);
  // The mode is set while no input runs and must survive a start and an end. The refused 4 and -1
  // leave it at 2, and a reset puts it back to 0.
  EXPECT_EQ(DLM_tin_mode(2), 0);
  DLM_tin_start();
  DLM_tin_end();
  EXPECT_EQ(DLM_tin_getmode(), 2);
  EXPECT_EQ(DLM_tin_mode(4), 1);
  EXPECT_EQ(DLM_tin_mode(-1), 1);
  EXPECT_EQ(DLM_tin_getmode(), 2);
  dlgmgr_host::reset();
  EXPECT_EQ(DLM_tin_getmode(), 0);
}

}  // namespace
