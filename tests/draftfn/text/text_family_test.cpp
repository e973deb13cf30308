#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/text/text_routines.h"
#include "tests/draftfn/frame/frame_fixture.h"

// paramdes's selection-mask stack, as the text family uses it: a depth
// and the flags of the current level.
namespace {
int mask_depth = 0;
int mask_flags[3] = {1, 1, 1};
}  // namespace

extern "C" int32_t C_pdu_selcnt(int32_t op) {
  if (op == 0) mask_depth = 0;
  else if (op == 1) {
    if (mask_depth > 14) return -1;
    ++mask_depth;
  } else if (op == 2) {
    if (mask_depth == 0) return -1;
    --mask_depth;
  }
  return mask_depth;
}

extern "C" int32_t C_pdu_selmask(int32_t a, int32_t b, int32_t c) {
  mask_flags[0] = a;
  mask_flags[1] = b;
  mask_flags[2] = c;
  return c;
}

namespace {

class TextFamily : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    C_fktx_bsyrst();
    KANJI.two_byte_units = 0;
  }
  void TearDown() override {
    KANJI.two_byte_units = 0;
    FrameTest::TearDown();
  }
  static std::vector<std::string> busy_calls() {
    std::vector<std::string> out;
    for (const std::string& r : records())
      if (r == "busy on" || r == "busy off") out.push_back(r);
    return out;
  }
};

// The busy indicator pairs the dialog manager's calls: begun once however
// often it is asked for, kept through a finish while held, ended once
// after the release, and an end while off calls nothing but drops `held`.
TEST_F(TextFamily, BusyIndicatorCallSequences) {
  using Step = void (*)();
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;
  } cases[] = {
      {"two begins and a finish", {C_fktx_bsybgn, C_fktx_bsybgn, C_fktx_bsyfin}, {"busy on"}},
      {"released, then finished", {C_fktx_bsybgn, C_fktx_bsyrel, C_fktx_bsyfin, C_fktx_bsyfin},
       {"busy on", "busy off"}},
      {"end while off", {C_fktx_bsyend}, {}},
      {"end while held", {C_fktx_bsybgn, C_fktx_bsyend, C_fktx_bsyend}, {"busy on", "busy off"}},
      // The end while off still drops `held`: the next begin shows the
      // indicator and a finish without release keeps it.
      {"end clears held", {C_fktx_bsybgn, C_fktx_bsyend, C_fktx_bsyend, C_fktx_bsybgn, C_fktx_bsyfin},
       {"busy on", "busy off", "busy on"}},
      {"reset forgets the indicator", {C_fktx_bsybgn, C_fktx_bsyrst, C_fktx_bsyend}, {"busy on"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C_fktx_bsyrst();
    dlgmgr_host::clear_transcript();
    for (Step s : c.steps) s();
    EXPECT_EQ(busy_calls(), c.calls);
  }
}

// Layout codes alone are no text; anything else, a broken pair included,
// is.  The two-byte-unit form reads the same codes in 16-bit units.
TEST_F(TextFamily, TextContentTest) {
  struct Case {
    int32_t units;
    std::string bytes;
    int32_t has;
  } cases[] = {
      {0, "", 0},
      {0, "A", 1},
      {0, "\x14\x13", 0},
      {0, "\x15\x11\x15\x01\x15\x10\x16\x24\x5B", 0},
      {0, "\x14", 1},
      {0, "\x16\x15", 1},
      {0, "\x14\x11", 1},
      {0, "\x15\x13", 1},
      {1, std::string("\0\x14\0\x13", 4), 0},
      {1, std::string("\0\x16\0\x5B", 4), 0},
      {1, std::string("\0\x14", 2), 1},
      {1, std::string("\x01\x16", 2), 1},
      {1, std::string("\0\x15\x01\x11", 4), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " units " + std::to_string(c.units));
    KANJI.two_byte_units = c.units;
    EXPECT_EQ(fktx::hastext(static_cast<int32_t>(c.bytes.size()), c.bytes.data()), c.has);
  }
}

// Whatever way the command ends, the exit runs in full: the character
// sets and the active word cleared, the scaled-size switch saved, both
// blocks ended, the caller's selection mask given back at its depth, and
// no refresh without a change.
TEST_F(TextFamily, EntryExitsInFull) {
  struct Case {
    const char* name;
    const char* script;
    int prompts;
  } cases[] = {
      {"no item chosen", "end\n", 1},
      {"an item's own wait", "menu 14 3\nend\n", 1},
      {"a pick outside the block", "menu 14 8\nmenu -1 -1\nend\n", 1},
      // Item 4 prompts in its own wait; left, the family prompts again for
      // the item its menu still names.
      {"a pick outside the block from item 4", "menu 14 4\nmenu -1 -1\nend\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    C_pdu_selcnt(0);
    C_pdu_selcnt(1);
    KANJI.current_set = 11;
    KANJI.next_text_set = 11;
    FKTXC2.saved_scaled = 1;
    FKTXSZ.size[0] = 2.5;
    FKTXSZ.size[3] = 1.0;
    script(c.script);
    EXPECT_EQ(C_fktx_maintx(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(KANJI.current_set, 0);
    EXPECT_EQ(KANJI.next_text_set, 0);
    EXPECT_EQ(FKACTV.active, 0);
    EXPECT_EQ(FKTXC2.saved_scaled, 1);
    EXPECT_DOUBLE_EQ(FKTXCM.start_height, 3.5);
    EXPECT_EQ(FKTXCM.text.elem, 0);
    EXPECT_EQ(mask_depth, 1);
    EXPECT_EQ(count("message 17 29"), c.prompts) << dlgmgr_host::transcript_text();
    EXPECT_TRUE(busy_calls().empty());
  }
}

// The placement marker is a text put at a position and gone, from the
// display and the drawing, when removed.
TEST_F(TextFamily, PlacementMarker) {
  const double at[2] = {12.0, 7.0};
  fktx::marker_put(at);
  const ElemPtr m = fktx::marker_element();
  ASSERT_NE(m.elem, 0);
  double positions[6] = {};
  int32_t type = 0, length = 0, status = 0, params[kTextParamWords] = {};
  char chars[16] = {};
  C_cptxt_brktxt(0, &m, &type, positions, params, &length, chars, &status);
  EXPECT_DOUBLE_EQ(positions[0], 12.0);
  EXPECT_DOUBLE_EQ(positions[1], 7.0);
  fktx::marker_remove();
  EXPECT_EQ(fktx::marker_element().elem, 0);
  EXPECT_TRUE(elements(1000).empty());
}

// The model's text parameters: the current ones set and read back, the
// standard ones unchanged by that.
TEST_F(TextFamily, TextParameters) {
  int32_t standard[kTextParamWords] = {}, set[kTextParamWords] = {}, back[kTextParamWords] = {};
  ASSERT_EQ(C_cptxt_txtprm(1, standard), 0);
  std::copy(standard, standard + kTextParamWords, set);
  set[5] = 900;
  set[9] = 2;
  ASSERT_EQ(C_cptxt_txtprm(0, set), 0);
  ASSERT_EQ(C_cptxt_txtprm(2, back), 0);
  EXPECT_EQ(std::vector<int32_t>(back, back + kTextParamWords), std::vector<int32_t>(set, set + kTextParamWords));
  int32_t again[kTextParamWords] = {};
  C_cptxt_txtprm(1, again);
  EXPECT_EQ(std::vector<int32_t>(again, again + kTextParamWords),
            std::vector<int32_t>(standard, standard + kTextParamWords));
  C_cptxt_txtprm(0, standard);
  EXPECT_EQ(C_cptxt_txtprm(3, back), 1);
}

// An item the family's menu does not have runs nothing and the family
// waits at its prompt for the next pick or the end, as with no item.
TEST_F(TextFamily, ItemOutsideTheMenuWaitsAtThePrompt) {
  script("menu 14 9\nmenu 14 9\nend\n");
  EXPECT_EQ(C_fktx_maintx(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  EXPECT_EQ(FKACTV.active, 0);
}

}  // namespace
