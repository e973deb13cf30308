// The flowed-text command, item 7 of the text family, run under scripts:
// the double-byte facility off, no room for a new flowed text, a refused
// confirmation, a flowed text made and poured into an adjusted rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draftfn/text/flow_store.h"
#include "draftfn/text/text_routines.h"
#include "idmsys/sys/sys_clock.h"
#include "platform/nlslib/nlslib.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class FlowCommand : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    charset = NLS_code_asptxsgt(NLS_CS_SINGLE);
    nlslib_set_language(-1, NLS_CS_SINGLE);
    // The clock stands still but for the waits of a second flowed text,
    // each of which moves it on by a second.
    SYS_clock_set_wall(1796122800);
    static const SysClockHooks hooks{[](void*) -> int64_t { return 0; },
                                     [](void*, int64_t) { SYS_clock_set_wall(SYS_clock_wall_s() + 1); }, nullptr};
    SYS_clock_set_hooks(&hooks);
    KANJI.double_byte_input = 1;
    // The settings a flowed text starts with: characters 4 wide, 8 high,
    // lines 10 apart.
    int32_t p[kTextParamWords];
    C_cptxt_txtprm(1, p);
    fktx::set_param_float(p, fktx::kParamHeight, 8);
    fktx::set_param_float(p, fktx::kParamWidth, 4);
    fktx::set_param_float(p, fktx::kParamSpacing, 0);
    fktx::set_param_float(p, fktx::kParamLineGap, 2);
    C_cptxt_txtprm(0, p);
    // The drawn text is small enough to lie inside the frames.
    fktx::set_param_float(p, fktx::kParamHeight, 2);
    fktx::set_param_float(p, fktx::kParamWidth, 1);
    int32_t status = 0;
    const double at[6] = {1, 20, 0, 0, 0, 0};
    C_cptxt_maktxt(0, NLS_CS_SINGLE, at, p, 10, "ABCDEFGHIJ", &source, &status);
    C_mgqry_update(1);
  }
  void TearDown() override {
    KANJI.double_byte_input = 0;
    FKTXEN.words[4] = 0;
    SYS_clock_set_wall(0);
    SYS_clock_set_hooks(nullptr);
    nlslib_set_language(-1, charset);
    coreutil_host::set_set_number_max(32767);
    FrameTest::TearDown();
  }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fktx_maintx(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
  static std::string chars_of(const ElemPtr& t) {
    char buf[64];
    int32_t sub = 0, length = 0, status = 0;
    if (C_cptxt_brktxt(3, &t, &sub, nullptr, nullptr, &length, nullptr, &status) != 0 || length > 64) return "?";
    C_cptxt_brktxt(0, &t, &sub, nullptr, nullptr, &length, buf, &status);
    return std::string(buf, static_cast<size_t>(length));
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const ElemPtr& t : elements(ELEM_TEXT)) out.push_back(chars_of(t));
    return out;
  }
  // Item 7, choice 2: the settings as they are, the frame kind switched
  // from the polygon to the rectangle from (0, 30) to (w, 0), the texts
  // inside selected as they are.
  static std::string make_script(int w, int h = 30, const char* settings = "back") {
    return "menu 14 7\nmenu 1 2\n" + std::string(settings) + "\nmenu 2 1\npoint 0 " + std::to_string(h) + "\npoint " +
           std::to_string(w) + " 0\nback\nmenu 1 2\n";
  }
  ElemPtr source{};
  int32_t charset = 0;
};

}  // namespace

void text_test_parametric(const ElemPtr& e);

namespace {

// With the double-byte facility off, item 7 says so (the English message
// when the environment word asks for it), prompts for an item and hands
// the operator's next attention back to the family.
TEST_F(FlowCommand, FacilityOff) {
  KANJI.double_byte_input = 0;
  for (int32_t word : {0, 81}) {
    SCOPED_TRACE(word);
    FKTXEN.words[4] = word;
    dlgmgr_host::clear_transcript();
    run("menu 14 7\nend\n");
    EXPECT_EQ(messages(), (std::vector<std::string>{"17/29", word == 81 ? "17/49" : "17/14", "17/29"}));
  }
}

// Choice 2 with fewer than two free set numbers: message 132, and the
// command goes on with choice 1.
TEST_F(FlowCommand, NoRoomForANewFlowedText) {
  coreutil_host::set_set_number_max(1);
  run("menu 14 7\nmenu 1 2\nend\n");
  EXPECT_TRUE(shown("17/132"));
  EXPECT_TRUE(shown("17/111"));  // choice 1 asks for a flowed text to edit
  EXPECT_TRUE(elements(3012).empty());
}

// A new flowed text whose confirmation is refused leaves no set and no
// new text, and the text it was made from as it was; confirmed, the text
// goes into three lines and the source text goes, and can be edited.
TEST_F(FlowCommand, ConfirmationOfANewFlowedText) {
  run(make_script(16) + "end\n");
  EXPECT_TRUE(shown("17/115"));
  EXPECT_TRUE(elements(3012).empty());
  EXPECT_EQ(texts(), (std::vector<std::string>{"ABCDEFGHIJ"}));
  EXPECT_EQ(C_mgqry_getgt(&source), ELEM_TEXT);

  run(make_script(16) + "text ok\nend\n");
  EXPECT_EQ(texts(), (std::vector<std::string>{"ABCD", "EFGH", "IJ"}));
  EXPECT_EQ(elements(3012).size(), 2u);  // the frame set and one line set
  EXPECT_EQ(C_mgqry_getgt(&source), 0);
  EXPECT_TRUE(elements(21).empty());  // no frame left behind
  EXPECT_TRUE(elements(ELEM_GEOM_2002, 6).empty());

  // Choice 1 hands the picked flowed text to the text input and confirms.
  dlgmgr_host::clear_transcript();
  run("menu 14 7\nmenu 1 1\npick @" + std::to_string(elements(ELEM_TEXT)[1].elem) + "\ntext ok\nend\n");
  EXPECT_TRUE(shown("17/115"));
  EXPECT_EQ(count("tin end"), 1);
  EXPECT_EQ(texts(), (std::vector<std::string>{"ABCD", "EFGH", "IJ"}));
  EXPECT_TRUE(elements(21).empty());
}

// Choice 3 on a flowed text framed by a rectangle adjusts that rectangle:
// one corner moved, the text is poured into six columns.
TEST_F(FlowCommand, FrameChangeStartsFromTheOldRectangle) {
  run(make_script(16) + "text ok\nend\n");
  ASSERT_EQ(texts(), (std::vector<std::string>{"ABCD", "EFGH", "IJ"}));
  const ElemPtr first = elements(ELEM_TEXT)[0];
  run("menu 14 7\nmenu 1 3\npick @" + std::to_string(first.elem) + "\npoint 16 0\npoint 24 0\nback\nback\nend\n");
  EXPECT_TRUE(shown("17/116"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"ABCDEF", "GHIJ"}));
  EXPECT_EQ(C_mgqry_getgt(&first), ELEM_TEXT);  // rewritten in place
  EXPECT_TRUE(elements(21).empty());
  EXPECT_TRUE(elements(ELEM_GEOM_2002, 6).empty());
  // Dissolved: the sets go, the texts stay.
  run("menu 14 7\nmenu 1 4\npick @" + std::to_string(first.elem) + "\nback\nend\n");
  EXPECT_TRUE(shown("17/128"));
  EXPECT_TRUE(elements(3012).empty());
  EXPECT_EQ(texts(), (std::vector<std::string>{"ABCDEF", "GHIJ"}));
}

// Choice 3 on a flowed text of any other frame starts a fresh input: the
// polygon, not the old outline.
TEST_F(FlowCommand, FrameChangeOfAPolygonStartsAfresh) {
  fktx_lsinit(kListFlow);
  C_cptxt_txtprm(2, FKTXLS.params);
  ASSERT_EQ(fktx_lninit(), 0);
  FrameRec frame{};
  const double xy[7][2] = {{0, 20}, {0, 0}, {20, 0}, {20, 10}, {40, 10}, {40, 20}, {0, 20}};
  frame.count = 7;
  std::memcpy(frame.xy, xy, sizeof xy);
  ASSERT_EQ(fktx_lnbuild(&frame.xy[0][0], 6, 8, 4, 0, 2), 0);
  ASSERT_EQ(fktx_lscollect(kListFlow, 7, &frame.xy[0][0]), 0);
  FlowGroup g{};
  ASSERT_EQ(fktx_flwnew(&frame, &g), 0);
  C_mgqry_update(1);
  const ElemPtr first = elements(ELEM_TEXT).back();  // its line: the drawn text lies above the frame
  const std::vector<std::string> before = texts();
  run("menu 14 7\nmenu 1 3\npick @" + std::to_string(first.elem) + "\nend\n");
  EXPECT_TRUE(shown("17/112"));
  EXPECT_FALSE(shown("17/104"));  // no rectangle to adjust
  EXPECT_EQ(count("point mode 1"), 1);
  EXPECT_EQ(texts(), before);
  EXPECT_TRUE(elements(21).empty());
}

// The refusals the operator sees: the texts of another flowed text inside
// a new frame, settings taken from a keyed height, a
// frame one pitch wide, a frame of more than 1000 lines, a flowed text of
// a text used by parametric data, a flowed text whose frame record is
// gone.
TEST_F(FlowCommand, RefusalMessages) {
  run(make_script(16) + "text ok\nend\n");
  const ElemPtr line = elements(ELEM_TEXT)[0];
  struct Case {
    const char* what;
    std::string script;
    const char* message;
    void (*before)(const ElemPtr&);
  } cases[] = {
      {"a text of another flowed text inside", make_script(16) + "end\n", "17/129", nullptr},
      {"a keyed height", "menu 14 7\nmenu 1 2\nkey 8\nend\n", "17/117", nullptr},
      {"one pitch wide", make_script(4) + "end\n", "17/119", nullptr},
      {"more than 1000 lines", make_script(16, 10020) + "end\n", "17/131", nullptr},
      {"parametric data", "menu 14 7\nmenu 1 1\npick @" + std::to_string(line.elem) + "\nend\n", "17/135",
       [](const ElemPtr& t) { text_test_parametric(t); }},
      {"no frame record", "menu 14 7\nmenu 1 1\npick @" + std::to_string(line.elem) + "\nend\n", "17/121",
       [](const ElemPtr&) {
         text_test_parametric(ElemPtr{0, 0});
         for (const ElemPtr& s : elements(3012)) C_meers_deladta(&s, 0, 5200);
         C_mgqry_update(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before(line);
    dlgmgr_host::clear_transcript();
    run(c.script);
    EXPECT_TRUE(shown(c.message));
  }
  text_test_parametric(ElemPtr{0, 0});
}

}  // namespace
