// The text family's items 1 and 2 and the shared picks, driven through the
// family's entry under the scripted dialog manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draftfn/text/text_routines.h"
#include "tests/draftfn/frame/frame_fixture.h"

// The parametric layer's refusal of an element, as the text family asks
// it: the one element the test marks is parametric.
namespace {
ElemPtr parametric{0, 0};
}  // namespace

// The selection-mask stack stands in the family's other test file; any
// other op than 0, 1 and 2 reads its depth.
extern "C" int32_t C_pdu_selcnt(int32_t op);

extern "C" int32_t C_pdu_pdelm(const ElemPtr* e, int32_t, int32_t, int32_t) {
  return e && parametric.elem != 0 && e->elem == parametric.elem ? 1 : 0;
}

// The family's other test files mark their parametric element here.
void text_test_parametric(const ElemPtr& e) { parametric = e; }

namespace {

// What a text holds: its first position, height, width, angle word,
// origin code and characters.
struct TextRecord {
  double x = 0, y = 0, height = 0, width = 0, spacing = 0, gap = 0;
  int32_t angle = 0, origin = 0;
  std::string chars;
};

class TextCommands : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    parametric = ElemPtr{0, 0};
    FKTXC2.saved_scaled = 0;
    FKTXCM.outside_scale = 0;
    FKTXPS.scale = 0.0;
    FKTXST = FktxstBlock{};
    FKTXC2.height = 0.0;
    KANJI.current_set = 0;
  }
  // The parametric mark outlives no test: the next one's elements reuse
  // the same numbers.
  void TearDown() override {
    parametric = ElemPtr{0, 0};
    FrameTest::TearDown();
  }
  // A finished text of the standard look.
  static ElemPtr text(double x, double y, const std::string& chars) {
    int32_t params[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, params);
    const double at[6] = {x, y, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, 0, at, params, static_cast<int32_t>(chars.size()), chars.data(), &e, &status);
    C_mgqry_update(1);
    return e;
  }
  static TextRecord record(const ElemPtr& e) {
    TextRecord r;
    double positions[6] = {};
    int32_t sub = 0, params[kTextParamWords] = {}, length = 0, status = 0;
    char chars[64] = {};
    if (C_cptxt_brktxt(0, &e, &sub, positions, params, &length, chars, &status) != 0) return r;
    r.x = positions[0], r.y = positions[1];
    r.height = fktx::param_float(params, fktx::kParamHeight);
    r.width = fktx::param_float(params, fktx::kParamWidth);
    r.spacing = fktx::param_float(params, fktx::kParamSpacing);
    r.gap = fktx::param_float(params, fktx::kParamLineGap);
    r.angle = params[fktx::kParamAngle];
    r.origin = params[fktx::kParamOrigin];
    r.chars.assign(chars, static_cast<size_t>(length));
    return r;
  }
  // The texts left in the drawing, in the order they were made.
  static std::vector<TextRecord> texts() {
    std::vector<TextRecord> out;
    for (const ElemPtr& e : elements(ELEM_TEXT)) out.push_back(record(e));
    return out;
  }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fktx_maintx(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << dlgmgr_host::transcript_text();
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
};

// A placed text keeps the position, the current height (standard or
// scaled), the angle in tenths and the origin code chosen in menu 3; a
// single keyed value changes only the height and its proportional sizes,
// the no-change height with a second value only the angle.
TEST_F(TextCommands, PlacedTextRecords) {
  struct Case {
    const char* name;
    const char* before;  // operator input before the position
    double scale;        // FKTXPS's factor of the scaled size
    double height, width;
    int32_t angle, origin;
  } cases[] = {
      {"standard", "", 0, 1, 1, 0, 0},
      {"origin item 2", "menu 3 2\n", 0, 1, 1, 0, 1},
      {"origin item 3", "menu 3 3\n", 0, 1, 1, 0, 2},
      {"origin item 4", "menu 3 4\n", 0, 1, 1, 0, 3},
      {"origin item 1 after 4", "menu 3 4\nmenu 3 1\n", 0, 1, 1, 0, 0},
      {"scaled size", "back\n", 2.5, 2.5, 2.5, 0, 0},
      {"scaled, then standard", "back\nback\n", 2.5, 1, 1, 0, 0},
      // A scale factor never set would give a text no height: the
      // standard height stays.
      {"scaled size without a factor", "back\n", 0, 1, 1, 0, 0},
      {"scaled with origin", "back\nmenu 3 3\n", 4, 4, 4, 0, 2},
      {"keyed height", "key 3\n", 0, 3, 3, 0, 0},
      {"keyed angle only", "key 0 90\n", 0, 1, 1, 900, 0},
      {"keyed height and angle", "key 2 450\n", 0, 2, 2, 900, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    FKTXC2.saved_scaled = 0;
    FKTXPS.scale = c.scale;
    run(std::string("menu 14 1\n") + c.before + "point 12 7\ntext AB\nend\n");
    const std::vector<TextRecord> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].chars, "AB");
    EXPECT_DOUBLE_EQ(t[0].x, 12);
    EXPECT_DOUBLE_EQ(t[0].y, 7);
    EXPECT_DOUBLE_EQ(t[0].height, c.height);
    EXPECT_DOUBLE_EQ(t[0].width, c.width);
    EXPECT_EQ(t[0].angle, c.angle);
    EXPECT_EQ(t[0].origin, c.origin);
  }
}

// With the scaled size on and the outside scale flag off the prompt is 3;
// with both alike it is 2.
TEST_F(TextCommands, PromptFollowsTheScaledSize) {
  run("menu 14 1\nexpect message 17 1\nexpect message 17 5\nexpect message 17 2\nback\n"
      "expect message 17 1\nexpect message 17 1\nexpect message 17 5\nexpect message 17 3\nend\n");
  EXPECT_EQ(FKTXC2.saved_scaled, 1);
  FKTXCM.outside_scale = 1;
  run("menu 14 1\nexpect message 17 1\nexpect message 17 5\nexpect message 17 2\nend\n");
}

// The reply key while a new text is keyed turns it by a right angle, and
// a second one turns it back; the angle stays for the next texts.
TEST_F(TextCommands, RightAngleTurnAndBack) {
  run("menu 14 1\npoint 5 5\nback\nexpect message 17 1\nexpect message 17 5\nexpect message 17 10\ntext A\n"
      "point 5 9\ntext B\nend\n");
  std::vector<TextRecord> t = texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].angle, 900);
  EXPECT_EQ(t[1].angle, 900);
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  run("menu 14 1\npoint 5 5\nback\nback\nexpect message 17 1\nexpect message 17 5\nexpect message 17 9\n"
      "text C\nend\n");
  t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].angle, 0);
}

// A text picked while a new one is keyed gives it its characters; the
// picked text stays as it was.
TEST_F(TextCommands, CopiesThePickedTextsCharacters) {
  const ElemPtr source = text(40, 40, "HELLO");
  run("menu 14 1\npoint 10 10\n" + pick(source) + "end\n");
  const std::vector<TextRecord> t = texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].chars, "HELLO");
  EXPECT_DOUBLE_EQ(t[0].x, 40);
  EXPECT_EQ(t[1].chars, "HELLO");
  EXPECT_DOUBLE_EQ(t[1].x, 10);
  EXPECT_DOUBLE_EQ(t[1].y, 10);
}

// A taken-over text moves by the keyed displacement; a key-in of one
// value moves it again by the previous displacement.  A parametric text
// is not moved: message 70.
TEST_F(TextCommands, TakenOverTextMoves) {
  const ElemPtr t = text(10, 10, "ABC");
  run("menu 14 1\n" + pick(t) + "back\nkey 3 4\nkey 7\nback\nend\n");
  TextRecord r = record(t);
  EXPECT_DOUBLE_EQ(r.x, 16);
  EXPECT_DOUBLE_EQ(r.y, 18);
  run("menu 14 1\n" + pick(t) + "point 30 30\nend\n");
  r = record(t);
  EXPECT_DOUBLE_EQ(r.x, 30);
  EXPECT_DOUBLE_EQ(r.y, 30);

  parametric = t;
  dlgmgr_host::clear_transcript();
  run("menu 14 1\n" + pick(t) + "point 50 50\nexpect message 17 70\nback\nexpect message 17 70\nend\n");
  r = record(t);
  EXPECT_DOUBLE_EQ(r.x, 30);
  EXPECT_DOUBLE_EQ(r.y, 30);
  EXPECT_EQ(count("tin start"), 0);  // nor are its characters opened for editing
}

// The stepping patterns: the first texts of a run at the positions the
// pattern gives, by the test's own arithmetic.
TEST_F(TextCommands, SteppingPatterns) {
  struct Case {
    const char* name;
    const char* pattern;  // the input that gives the pattern
    std::vector<std::pair<double, double>> at;
  } cases[] = {
      {"line pitch 10", "key 10\n", {{0, 100}, {0, 110}, {0, 120}, {0, 130}}},
      {"negative line pitch", "key -10\n", {{0, 100}, {0, 90}, {0, 80}, {0, 70}}},
      // Columns of three: y grows by the advance (the pitch, the texts
      // being one line of the family's height), then the next column.
      {"columns of three", "key 10 50 3\n", {{0, 100}, {0, 110}, {0, 120}, {50, 100}, {50, 110}}},
      // A count at or below the limit: rows of three texts 50 apart.
      {"rows of three", "key 10 50 -3\n", {{0, 100}, {50, 100}, {100, 100}, {0, 110}, {50, 110}}},
      {"column pitch alone", "key 10 50\n", {{0, 100}, {50, 110}, {100, 120}}},
      // The direction given by a position below the start: the last
      // pitch's magnitude, downwards.
      {"direction below the start", "point 3 40\n", {{0, 100}, {0, 90}, {0, 80}}},
      {"direction above the start", "point 3 140\n", {{0, 100}, {0, 110}, {0, 120}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    FKTXST = FktxstBlock{};
    FKTXST.line_pitch = 10;
    FKTXST.mode = 1;
    // As in a new drawing: the family's height not yet set by anything.
    FKTXC2.height = 0;
    std::string s = std::string("menu 14 2\npoint 0 100\n") + c.pattern;
    for (size_t i = 0; i < c.at.size(); ++i) s += "text T" + std::to_string(i) + "\n";
    run(s + "end\n");
    const std::vector<TextRecord> t = texts();
    ASSERT_EQ(t.size(), c.at.size());
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i].chars, "T" + std::to_string(i));
      EXPECT_DOUBLE_EQ(t[i].x, c.at[i].first) << i;
      EXPECT_DOUBLE_EQ(t[i].y, c.at[i].second) << i;
    }
  }
}

// A height keyed in the item becomes the family's height too: a text of
// one line of it adds no extra height to the line advance of a column run.
TEST_F(TextCommands, KeyedHeightIsTheFamilysHeight) {
  FKTXC2.height = 1;
  run("menu 14 2\nkey 3\npoint 0 0\nkey 10 50 3\ntext A\ntext B\nend\n");
  const std::vector<TextRecord> t = texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_DOUBLE_EQ(t[0].height, 3);
  EXPECT_DOUBLE_EQ(FKTXC2.height, 3);
  EXPECT_DOUBLE_EQ(t[1].y, 10);
}

// A typed text longer than the 516 bytes of the command state's buffer is
// not taken over: the input is reset and the item keeps keying the same
// text, which then takes a text that fits and can be changed afterwards.
TEST_F(TextCommands, TextLongerThanTheBufferIsNotTakenOver) {
  const std::string long_text(600, 'W');
  run("menu 14 1\npoint 10 10\ntext " + long_text + "\ntext SHORT\nend\n");
  std::vector<TextRecord> t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].chars, "SHORT");
  const ElemPtr placed = elements(ELEM_TEXT).front();
  run("menu 14 1\n" + pick(placed) + "point 40 40\nend\n");
  t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_DOUBLE_EQ(t[0].x, 40);
  EXPECT_DOUBLE_EQ(t[0].y, 40);
}

// A picked text's characters fill the text at the current position and
// the run goes on at the next one.
TEST_F(TextCommands, SeriesCopiesAPickedText) {
  const ElemPtr source = text(80, 80, "XY");
  run("menu 14 2\npoint 0 100\nkey 10\ntext A\n" + pick(source) + "text C\nend\n");
  const std::vector<TextRecord> t = texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].chars, "A");
  EXPECT_EQ(t[2].chars, "XY");
  EXPECT_DOUBLE_EQ(t[2].y, 110);
  EXPECT_EQ(t[3].chars, "C");
  EXPECT_DOUBLE_EQ(t[3].y, 120);
}

// The picks' statuses: a text of sub-kind 4 gives 98, a compound text of
// sub-kind 5 99, a point 95 with its position and the text buffer
// untouched, a plain text 0 with its characters read.
TEST_F(TextCommands, PickStatuses) {
  const ElemPtr plain = text(1, 2, "PQ");
  const ElemPtr special = text(3, 4, "S");
  C_mgrpl_chgsgt(&special, 4);
  int32_t tmpl[kElemAttrWords] = {ELEM_COMPOUND_TEXT, 5, 1}, st = 0;
  const double nothing[2] = {0, 0};
  ElemPtr compound{};
  C_mgcrt_stoelm(tmpl, 2, nothing, nullptr, &compound, &st);
  const ElemPtr point = store(ELEM_POINT, {6, 7});
  struct Case {
    ElemPtr e;
    int32_t status;
    std::string chars;
  } cases[] = {{plain, 0, "PQ"}, {special, 98, "--"}, {compound, 99, "--"}, {point, 95, "--"},
               // Longer than the command state's buffer: refused as a failed
               // read, nothing copied.
               {text(5, 5, std::string(600, 'L')), 1, "--"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    script(pick(c.e));
    int32_t code = 0;
    DLM_attn_attn(1, &code);
    std::memcpy(FKTXCM.chars, "--", 2);
    ElemPtr got{};
    double positions[6] = {};
    int32_t params[kTextParamWords] = {}, length = 0, status = -1;
    EXPECT_EQ(fktx_pickrd(3, &got, positions, params, &length, &status), c.status);
    EXPECT_EQ(std::string(FKTXCM.chars, 2), c.chars);
    if (c.status == 1) {
      EXPECT_EQ(length, 0);
      EXPECT_EQ(FKTXCM.length, 0);
    }
    if (c.status == 95) {
      EXPECT_DOUBLE_EQ(positions[0], 6);
      EXPECT_DOUBLE_EQ(positions[1], 7);
    }
  }
}

// The angle change over the selection leaves compound texts alone.
TEST_F(TextCommands, SelectionAngleLeavesCompoundTexts) {
  const ElemPtr plain = text(1, 2, "PQ");
  int32_t tmpl[kElemAttrWords] = {ELEM_COMPOUND_TEXT, 1, 1}, st = 0;
  const double data[2] = {4, 5};
  ElemPtr compound{};
  C_mgcrt_stoelm(tmpl, 2, data, nullptr, &compound, &st);
  C_group_addtmp(&plain);
  C_group_addtmp(&compound);
  const std::vector<double> before = FrameTest::data(compound);
  const double value[1] = {900};
  int32_t failed = -1;
  fktx_selapply(3, value, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(record(plain).angle, 900);
  EXPECT_EQ(FrameTest::data(compound), before);
  fktx_selapply(8, value, &failed);
  EXPECT_EQ(failed, 1);
}

// Items 1 and 2 leave the command's exit whole whatever way they end:
// the character sets 0, the active word cleared, the selection mask back
// at its depth, a begun busy indicator ended, and no text half made.
TEST_F(TextCommands, ItemsEndingLeaveTheExitWhole) {
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"item 1 ended while keying", "menu 14 1\npoint 1 1\nend\n"},
      {"item 1 left for item 2", "menu 14 1\npoint 1 1\nmenu 14 2\nend\n"},
      {"item 1 ended from a taken-over text", "menu 14 1\npoint 1 1\ntext A\nend\n"},
      {"item 2 ended in the run", "menu 14 2\npoint 0 0\nkey 10\ntext A\nend\n"},
      {"item 2 ended at the pattern", "menu 14 2\npoint 0 0\nend\n"},
      {"item 2 left by a pick outside the block", "menu 14 2\nmenu -1 -1\nend\n"},
      // A pick of another item while item 3 waits hands the family its
      // menu: item 1 runs.
      {"item 3 left for item 1", "menu 14 3\nmenu 1 2\nmenu 14 1\npoint 1 1\ntext A\nend\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const int32_t depth = C_pdu_selcnt(3);
    KANJI.current_set = 10;
    KANJI.next_text_set = 10;
    run(c.script);
    EXPECT_EQ(KANJI.current_set, 0);
    EXPECT_EQ(KANJI.next_text_set, 0);
    EXPECT_EQ(FKACTV.active, 0);
    EXPECT_EQ(C_pdu_selcnt(3), depth);
    EXPECT_EQ(count("busy on"), count("busy off"));
    for (const TextRecord& t : texts()) EXPECT_NE(t.chars, " ");
    if (std::string(c.name) == "item 3 left for item 1") {
      ASSERT_EQ(texts().size(), 1u);
      EXPECT_EQ(texts()[0].chars, "A");
    }
  }
}

// The dragged previews: a copy of the current text moved to the cursor,
// or turned towards it in tenths of a degree; the text itself unchanged.
TEST_F(TextCommands, DragPreviews) {
  const ElemPtr t = text(10, 10, "AB");
  FKTXCM.text = t;
  script("point 20 30\n");
  int32_t code = 0;
  ASSERT_EQ(DLM_attn_attn(2, &code), 0);
  ElemPtr shown[DLM_DRAG_ROOM] = {};
  ASSERT_EQ(fktx_evcb3(2, 3, shown), 1);
  TextRecord moved = record(shown[0]);
  EXPECT_DOUBLE_EQ(moved.x, 20);
  EXPECT_DOUBLE_EQ(moved.y, 30);
  EXPECT_EQ(moved.chars, "AB");
  ASSERT_EQ(fktx_evcb2(2, 2, shown), 1);
  EXPECT_EQ(record(shown[0]).angle, 634);  // atan(20 / 10)
  EXPECT_EQ(fktx_evcb2(1, 2, shown), 0);  // a turn follows free moves only
  EXPECT_EQ(fktx_evcb3(4, 3, shown), 0);
  const TextRecord r = record(t);
  EXPECT_DOUBLE_EQ(r.x, 10);
  EXPECT_EQ(r.angle, 0);
}

// Item 3's choices 2 to 7 and 11 on a text of height 3, width 2, spacing
// 1 and line gap 1 at (10, 10), picked alone or, with the alternative
// action, as the operator's selection with a second text.
TEST_F(TextCommands, ChangeChoices) {
  struct Case {
    const char* name;
    const char* input;  // after the sub-menu's choice; @T picks the text
    bool select;        // both texts in the operator's selection
    double x, y, height, width, spacing, gap;
    int32_t angle, origin;
    const char* message;  // a message that must be shown, or ""
  } cases[] = {
      {"move by a key-in", "menu 1 2\n@T\nkey 5 -2\n", false, 15, 8, 3, 2, 1, 1, 0, 0, ""},
      {"move to a position", "menu 1 2\n@T\npoint 40 30\n", false, 40, 30, 3, 2, 1, 1, 0, 0, ""},
      {"move the selection", "menu 1 2\nback\nkey 1 1\n", true, 11, 11, 3, 2, 1, 1, 0, 0, ""},
      {"height keeping proportions", "menu 1 3\n@T\nkey 6\n", false, 10, 10, 6, 4, 2, 2, 0, 0, ""},
      {"height of the selection", "menu 1 3\nback\nkey 6\n", true, 10, 10, 6, 4, 2, 2, 0, 0, ""},
      // The height chosen while the move waits for its text runs the
      // height, not the move's second step.
      {"height chosen during a move", "menu 1 2\nmenu 1 3\n@T\nkey 6\n", false, 10, 10, 6, 4, 2, 2, 0, 0, ""},
      {"scale factor", "menu 1 11\n@T\nkey 2\n", false, 10, 10, 6, 4, 2, 2, 0, 0, ""},
      {"factor 0 refused, the old one kept", "menu 1 11\n@T\nkey 2\n@T\nkey 0\nkey 0.5\n", false, 10, 10, 3, 2,
       1, 1, 0, 0, "17/61"},
      {"angle keyed 450", "menu 1 4\n@T\nkey 450\n", false, 10, 10, 3, 2, 1, 1, 900, 0, ""},
      {"angle of the selection", "menu 1 4\nback\nkey -90\n", true, 10, 10, 3, 2, 1, 1, -900, 0, ""},
      {"angle towards a position", "menu 1 4\n@T\npoint 10 20\n", false, 10, 10, 3, 2, 1, 1, 900, 0, ""},
      {"standard size", "menu 1 5\n@T\n", false, 10, 10, 1, 2.0 / 3, 1.0 / 3, 1.0 / 3, 0, 0, ""},
      {"scaled standard size", "menu 1 6\n@T\n", false, 10, 10, 2, 4.0 / 3, 2.0 / 3, 2.0 / 3, 0, 0, ""},
      {"current origin", "menu 1 7\n@T\n", false, 10, 10, 3, 2, 1, 1, 0, 2, ""},
      {"current origin to the selection", "menu 1 7\nback\n", true, 10, 10, 3, 2, 1, 1, 0, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    FKTXPS.scale = 2;
    int32_t params[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, params);
    const float sizes[4] = {3, 2, 1, 1};
    std::memcpy(params, sizes, sizeof sizes);
    const double at[6] = {10, 10, 0, 0, 0, 0};
    ElemPtr t{}, other{};
    C_cptxt_maktxt(0, 0, at, params, 2, "AB", &t, &status);
    C_cptxt_maktxt(0, 0, at, params, 2, "CD", &other, &status);
    C_mgqry_update(1);
    int32_t current[kTextParamWords] = {};
    C_cptxt_txtprm(2, current);
    current[fktx::kParamOrigin] = 2;
    C_cptxt_txtprm(0, current);
    if (c.select) C_group_addtmp(&t), C_group_addtmp(&other);
    std::string input = c.input;
    for (size_t i; (i = input.find("@T\n")) != std::string::npos;) input.replace(i, 3, pick(t));
    run("menu 14 3\n" + input + "end\n");
    const TextRecord r = record(t);
    EXPECT_NEAR(r.x, c.x, 1e-9);
    EXPECT_NEAR(r.y, c.y, 1e-9);
    EXPECT_NEAR(r.height, c.height, 1e-6);
    EXPECT_NEAR(r.width, c.width, 1e-6);
    EXPECT_NEAR(r.spacing, c.spacing, 1e-6);
    EXPECT_NEAR(r.gap, c.gap, 1e-6);
    EXPECT_EQ(r.angle, c.angle);
    EXPECT_EQ(r.origin, c.origin);
    if (*c.message) {
      EXPECT_TRUE(shown(c.message));
    }
    if (c.select) {
      const TextRecord o = record(other);
      EXPECT_NEAR(o.height, c.height, 1e-6);
      EXPECT_EQ(o.angle, c.angle);
    }
  }
}

// A parametric text is refused by the move and the angle: message 70,
// and it stays as it was.
TEST_F(TextCommands, ChangesRefuseAParametricText) {
  for (const char* choice : {"2", "4"}) {
    SCOPED_TRACE(choice);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr t = text(10, 10, "AB");
    parametric = t;
    run(std::string("menu 14 3\nmenu 1 ") + choice + "\n" + pick(t) + "end\n");
    EXPECT_TRUE(shown("17/70"));
    const TextRecord r = record(t);
    EXPECT_DOUBLE_EQ(r.x, 10);
    EXPECT_EQ(r.angle, 0);
  }
}

}  // namespace
