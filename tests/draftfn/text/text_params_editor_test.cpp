// The text-parameter window as item 5 of the text family: the field rules,
// cancel and close, and the settings applied to a picked text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "support/temp_dir.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class TextParamsEditor : public FrameTest {
 protected:
  // The current text parameters the window opens on.
  static void current(double height, double width, double spacing, double gap) {
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(1, p);
    fktx::set_param_float(p, fktx::kParamHeight, height);
    fktx::set_param_float(p, fktx::kParamWidth, width);
    fktx::set_param_float(p, fktx::kParamSpacing, spacing);
    fktx::set_param_float(p, fktx::kParamLineGap, gap);
    C_cptxt_txtprm(0, p);
    FKTXC2 = Fktxc2Block{};
  }
  void run(const std::string& text) {
    script("menu 14 5\n" + text + "end\n");
    EXPECT_EQ(C_fktx_maintx(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << dlgmgr_host::transcript_text();
  }
};

// Each case keys fields of the window and ends the command; the settings
// and the model's current parameters then hold the sizes expected.
TEST_F(TextParamsEditor, FieldRules) {
  struct Case {
    const char* name;
    double height, width, spacing, gap;  // at opening
    const char* input;
    double e_height, e_width, e_spacing, e_gap;
    int32_t e_angle, e_style;
  } cases[] = {
      // A new height keeps the line pitch: 3 + 2 = 4 + 1.
      {"height keeps the line pitch", 3, 2, 1, 2, "window 29 8 keyin 4\nwindow 29 18 button\n", 4, 2, 1, 1, 0, 0},
      {"width keeps the pitch", 3, 2, 1, 2, "window 29 2 keyin 2.5\nwindow 29 18 button\n", 3, 2.5, 0.5, 2, 0, 0},
      {"pitch and line pitch", 3, 2, 1, 2, "window 29 3 keyin 4\nwindow 29 4 keyin 6\nwindow 29 18 button\n", 3, 2,
       2, 3, 0, 0},
      {"height in proportion", 2, 1, 0.5, 1, "window 29 20 keyin 4\nwindow 29 18 button\n", 4, 2, 1, 2, 0, 0},
      {"ratios of the height", 2, 1, 0.5, 1,
       "window 29 21 keyin 1\nwindow 29 25 keyin 1.5\nwindow 29 30 keyin 2\nwindow 29 18 button\n", 2, 2, 1, 2, 0, 0},
      {"zero height refused", 3, 2, 1, 2,
       "window 29 8 keyin 0\nexpect message 13 129\nwindow 29 18 button\n", 3, 2, 1, 2, 0, 0},
      // A value that would leave a size infinite as the float a text keeps
      // is refused like zero: the old value stays and the step with it.
      {"huge height refused", 3, 2, 1, 2,
       "window 29 8 keyin 1e300\nexpect message 13 129\nwindow 29 18 button\n", 3, 2, 1, 2, 0, 0},
      {"huge proportional height refused", 3, 2, 1, 2,
       "window 29 20 keyin 1e300\nexpect message 13 129\nwindow 29 18 button\n", 3, 2, 1, 2, 0, 0},
      {"huge width, pitch and ratio refused", 3, 2, 1, 2,
       "window 29 2 keyin 1e39\nwindow 29 3 keyin -1e39\nwindow 29 30 keyin 1e300\nwindow 29 18 button\n", 3,
       2, 1, 2, 0, 0},
      {"angle 450 degrees", 3, 2, 1, 2, "window 29 6 keyin 450\nwindow 29 18 button\n", 3, 2, 1, 2, 900, 0},
      {"style 7", 3, 2, 1, 2, "window 29 7 keyin 7\nwindow 29 18 button\n", 3, 2, 1, 2, 0, 7},
      {"style 1 stores 0", 3, 2, 1, 2, "window 29 7 keyin 7\nwindow 29 7 keyin 1\nwindow 29 18 button\n", 3, 2, 1,
       2, 0, 0},
      {"style 256 stores 0", 3, 2, 1, 2, "window 29 7 keyin 7\nwindow 29 7 keyin 256\nwindow 29 18 button\n", 3, 2,
       1, 2, 0, 0},
      // Cancel after several changes puts back what the window opened on.
      {"cancel", 3, 2, 1, 2,
       "window 29 8 keyin 5\nwindow 29 20 keyin 8\nwindow 29 6 keyin 30\nwindow 29 29 button\n", 3, 2, 1, 2, 0, 0},
      {"end while open cancels", 3, 2, 1, 2, "window 29 8 keyin 5\n", 3, 2, 1, 2, 0, 0},
      {"reset", 3, 2, 1, 2, "window 29 28 button\nexpect message 13 443\nwindow 29 18 button\n", 1, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    current(c.height, c.width, c.spacing, c.gap);
    run(c.input);
    EXPECT_DOUBLE_EQ(FKTXC2.height, c.e_height);
    EXPECT_DOUBLE_EQ(FKTXC2.width, c.e_width);
    EXPECT_DOUBLE_EQ(FKTXC2.spacing, c.e_spacing);
    EXPECT_DOUBLE_EQ(FKTXC2.line_gap, c.e_gap);
    EXPECT_EQ(FKTXC2.angle, c.e_angle);
    EXPECT_EQ(FKTXC2.style, c.e_style);
    // New texts take the settings.
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(2, p);
    EXPECT_FLOAT_EQ(fktx::param_float(p, fktx::kParamHeight), static_cast<float>(c.e_height));
    EXPECT_FLOAT_EQ(fktx::param_float(p, fktx::kParamLineGap), static_cast<float>(c.e_gap));
    EXPECT_EQ(p[fktx::kParamAngle], c.e_angle);
  }
}

// A picked text takes the settings, but a parametric one keeps its angle;
// the look-taking mode makes a picked text's look the settings.
TEST_F(TextParamsEditor, PickedTexts) {
  int32_t p[kTextParamWords] = {}, status = 0;
  C_cptxt_txtprm(1, p);
  fktx::set_param_float(p, fktx::kParamHeight, 7);
  p[fktx::kParamAngle] = 150;
  const double at[6] = {10, 10, 0, 0, 0, 0};
  ElemPtr e{};
  C_cptxt_maktxt(0, 0, at, p, 3, "ABC", &e, &status);
  C_mgqry_update(1);
  const std::string pick = "pick @" + std::to_string(e.elem) + "\n";
  auto height = [&e] {
    int32_t q[kTextParamWords] = {}, st = 0;
    C_cptxt_brktxt(2, &e, nullptr, nullptr, q, nullptr, nullptr, &st);
    return fktx::param_float(q, fktx::kParamHeight);
  };

  current(3, 2, 1, 2);
  run("window 29 6 keyin 45\n" + pick + "window 29 18 button\n");
  EXPECT_FLOAT_EQ(height(), 3.0f);

  current(3, 2, 1, 2);
  run("window 29 27 button\n" + pick + "expect message 13 442\nwindow 29 18 button\n");
  EXPECT_DOUBLE_EQ(FKTXC2.height, 3.0);  // the text was given height 3 above
  EXPECT_EQ(FKTXC2.angle, 450);
}

// The compound-text family's settings (module 13, item 2: compound texts
// of sub-kind 1).  A fresh start loads the standard sizes; a keyed height
// goes to a picked compound text of sub-kind 1 and, by the alternative
// action, to those of the selection, while compound texts of another
// sub-kind keep theirs; the look-taking mode takes a plain text's look;
// a pick outside the block's menus leaves with menu 1's item, an end with
// state 6; cancel puts the settings back.
TEST_F(TextParamsEditor, CompoundTextFamily) {
  auto text = [](double x, float height, int32_t sub) {
    int32_t p[kTextParamWords] = {}, st = 0;
    C_cptxt_txtprm(1, p);
    fktx::set_param_float(p, fktx::kParamHeight, height);
    const double at[6] = {x, 0, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, sub, at, p, 3, "ABC", &e, &st);
    return e;
  };
  auto compound = [&text](double x, int32_t sub, ElemPtr* member) {
    *member = text(x, 2, 0);
    ElemPtr e{};
    int32_t st = 0;
    C_mecrt_makset(ELEM_COMPOUND_TEXT, sub, 1, member, &e, &st);
    return e;
  };
  auto height = [](const ElemPtr& e) {
    int32_t q[kTextParamWords] = {}, st = 0;
    C_cptxt_brktxt(2, &e, nullptr, nullptr, q, nullptr, nullptr, &st);
    return fktx::param_float(q, fktx::kParamHeight);
  };
  auto pick = [](const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; };
  ElemPtr m1{}, m2{}, m3{};
  const ElemPtr c1 = compound(0, 1, &m1), c2 = compound(20, 2, &m2), c3 = compound(40, 1, &m3);
  const ElemPtr plain = text(60, 9, 0);
  C_mgqry_update(1);

  struct Case {
    const char* name;
    bool select;  // c1, c2 and c3 selected
    const char* input;
    int32_t state;                 // the caller's state afterwards
    float e_m1, e_m2, e_m3;        // member heights afterwards
    double e_height;               // FKTXP3's height (the standard one is 1)
    int32_t e_p3state;             // FKTXP3's state word
    const char* message;
  } cases[] = {
      {"picked", false, "window 29 8 keyin 4\n@c1@c2window 29 18 button\nend\n", 6, 4, 2, 2, 4, 1, ""},
      // An end while the window is open puts the settings back; the texts
      // keep what they were given.
      {"selection", true, "window 29 8 keyin 4\nback\nend\n", 6, 4, 2, 4, 1, 1, ""},
      {"look of a text", false, "window 29 27 button\n@plainwindow 29 18 button\nend\n", 6, 2, 2, 2, 9, 1,
       "13/441"},
      {"look of a sample text", false,
       "window 29 27 button\nback\nwindow 58 1 draw 1 7.5\nwindow 58 2 button\nwindow 29 18 button\nend\n", 6, 2,
       2, 2, 3.5, 1, "13/440"},
      {"menu outside", false, "window 29 8 keyin 4\nmenu -1 3\n", 5, 2, 2, 2, 1, 1, ""},
      {"cancel", false, "window 29 8 keyin 4\nwindow 29 29 button\nend\n", 6, 2, 2, 2, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C_group_inttmp();
    for (const ElemPtr& m : {m1, m2, m3}) {
      int32_t q[kTextParamWords] = {}, st = 0;
      C_cptxt_brktxt(2, &m, nullptr, nullptr, q, nullptr, nullptr, &st);
      fktx::set_param_float(q, fktx::kParamHeight, 2);
      C_cptxt_modtxt(2, &m, 0, nullptr, q, 0, nullptr, &st);
    }
    C_mgqry_update(1);
    if (c.select)
      for (const ElemPtr& e : {c1, c2, c3}) C_group_addtmp(&e);
    FKTXP3 = Fktxp3Block{};
    FKACTV.compound_texts = 0;
    std::string input = c.input;
    for (auto [name, e] : {std::pair{"@c1", c1}, {"@c2", c2}, {"@plain", plain}})
      if (size_t at = input.find(name); at != std::string::npos) input.replace(at, std::strlen(name), pick(e));
    // The family's own blocks, as its entry sets them.
    DLM_menu_setblock(13);
    DLM_msg_setblock(13);
    DLM_menu_setid(1);
    DLM_menu_change(1, 1, 8);
    script(input);
    int32_t state = 100, item = 0;
    C_fktx1_prmedt(13, 2, &state, &item);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(state, c.state);
    if (c.state == 5) {
      EXPECT_EQ(item, 8);
    }
    EXPECT_FLOAT_EQ(height(m1), c.e_m1);
    EXPECT_FLOAT_EQ(height(m2), c.e_m2);
    EXPECT_FLOAT_EQ(height(m3), c.e_m3);
    EXPECT_DOUBLE_EQ(FKTXP3.height, c.e_height);
    EXPECT_EQ(FKTXP3.state, c.e_p3state);
    EXPECT_EQ(FKACTV.compound_texts, c.select ? 1 : 0);
    if (*c.message) {
      EXPECT_TRUE(shown(c.message));
    }
    // The objects of the text family's own settings are given back.
    EXPECT_EQ(count("enabled 29 6 0"), count("enabled 29 6 1"));
    DLM_msg_endblock(13);
    DLM_menu_endblock(13);
  }
}

// The sample window from the look-taking mode: the drawing scale names the
// sample drawing, a picked sample text's look becomes the settings (a
// drawing scale of no class takes the first sample, rescaled); a sample
// that cannot be opened shows 304 and the window goes on.
TEST_F(TextParamsEditor, SampleWindow) {
  struct Case {
    double scale;
    char drive;
    const char* input;
    double e_height, e_width;
    const char* message;
  } cases[] = {
      // The second sample text is 3.5 high, 2.5 wide at scale 1.
      {1, 'C', "window 58 1 draw 1 7.5\nwindow 58 2 button\n", 3.5, 2.5, "13/440"},
      {2, 'C', "window 58 1 draw 2 15\nwindow 58 2 button\n", 7, 5, "13/440"},
      {20, 'C', "window 58 1 draw 20 150\nwindow 58 2 button\n", 70, 50, "13/440"},
      {3, 'C', "window 58 1 draw 1 7.5\nwindow 58 2 button\n", 10.5, 7.5, "13/440"},
      // Closed without a take, or nothing to show: the settings stay.
      {1, 'C', "window 58 1 draw 1 7.5\nwindow 58 5 button\n", 3, 2, "13/440"},
      {1, 'D', "", 3, 2, "13/304"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    start({0.0, 0.0, 1.0, 0.0, c.scale});
    current(3, 2, 1, 2);
    FKPATH.drive = c.drive;
    run(std::string("window 29 27 button\nback\n") + c.input + "window 29 18 button\n");
    FKPATH.drive = 'C';
    EXPECT_DOUBLE_EQ(FKTXC2.height, c.e_height);
    EXPECT_DOUBLE_EQ(FKTXC2.width, c.e_width);
    EXPECT_TRUE(shown(c.message)) << dlgmgr_host::transcript_text();
    EXPECT_EQ(coreutil_host::area_drawing(58, 1), 0);  // the sample is released
  }
}

// Full size (button 6) shows the sample at scale 1 and is kept for the next
// opening; fit (button 4) fits the view to the drawing again.
TEST_F(TextParamsEditor, SampleWindowZoom) {
  auto scale = [] {
    double parms[4] = {};
    DLM_pop_GetDrawParms(58, 1, parms);
    return parms[3];
  };
  run("window 29 27 button\nback\nwindow 58 5 button\nwindow 29 18 button\n");
  const double fitted = scale();
  EXPECT_NE(fitted, 1.0);
  run("window 29 27 button\nback\nwindow 58 6 button\nwindow 58 5 button\nwindow 29 18 button\n");
  EXPECT_DOUBLE_EQ(scale(), 1.0);
  int32_t x = 0, y = 0, w = 0, h = 0;
  DLM_pop_GetObjectSize(58, 0, &x, &y, &w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 860);
  run("window 29 27 button\nback\nwindow 58 4 button\nwindow 58 5 button\nwindow 29 18 button\n");
  EXPECT_DOUBLE_EQ(scale(), fitted);
}

}  // namespace

namespace {

// The preview items of the parameter window follow the step: each `fkey`
// line of a case (a host action here) notes the preview items highlighted at that moment.  A
// completed value moves on to the next step's item; the focus coming to a
// field highlights the field's item (none for the stepped value and the
// style), but not when it only came back after the stepped-value window;
// the focus leaving a field takes its value and keeps the step; a pick in
// the canvas chooses an item; the closed window shows none.
TEST_F(TextParamsEditor, PreviewFollowsTheStep) {
  struct Case {
    const char* name;
    const char* input;
    const char* e_shown;  // one group an fkey line, '|' after each
    double e_height, e_spacing;
  } cases[] = {
      {"opening and a completed value", "fkey\nwindow 29 8 keyin 4\nfkey\n", "1|2|", 4, 1},
      {"focus moves", "window 29 4 focus\nfkey\nwindow 29 9 focus\nfkey\nwindow 29 30 focus\nfkey\n", "4||4|", 3, 1},
      {"leaving a field takes its value", "window 29 3 focus\nwindow 29 3 leave 4\nfkey\nwindow 29 8 leave 4\nfkey\n",
       "3|1|", 4, 2},
      {"a refused value leaves the step", "window 29 8 leave 0\nexpect message 13 129\nfkey\n", "1|", 3, 1},
      {"canvas pick", "window 29 1 draw 5.5 0\nfkey\n", "5|", 3, 1},
      {"focus back after the stepped-value window",
       "window 29 4 focus\nwindow 29 22 button\nwindow 28 5 button\nwindow 29 3 leave 9\nwindow 29 2 focus\nfkey\n"
       "window 29 2 focus\nfkey\n",
       "3|2|", 3, 1},
      {"closed", "window 29 18 button\nfkey\n", "|", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    current(3, 2, 1, 2);
    std::vector<ElemPtr> pictures;
    for (int32_t i = 1; i <= 6; ++i) pictures.push_back(store(ELEM_POINT, {1000.0 + i, 1000.0}));
    ASSERT_TRUE(dlgmgr_host::set_pictures(29, 1, pictures));
    // Highlighted: attribute bit 0x800 of the picture.
    auto lit = [](const ElemPtr& e) {
      int32_t attr[kElemAttrWords] = {};
      return C_mgqry_retrvh(&e, attr) == 0 && (attr[9] & 0x800) != 0;
    };
    std::string seen;
    dlgmgr_host::set_host_handler([&](const dlgmgr_host::Action& a, std::string*) {
      if (a.word != "fkey") return false;
      for (size_t i = 0; i < pictures.size(); ++i)
        if (lit(pictures[i])) seen += std::to_string(i + 1);
      seen += "|";
      return true;
    });
    // Closed (button 18) to keep the values before the command ends.
    const std::string input = c.input;
    run(input.find("29 18 button") == std::string::npos ? input + "window 29 18 button\n" : input);
    EXPECT_EQ(seen, c.e_shown) << dlgmgr_host::transcript_text();
    EXPECT_DOUBLE_EQ(FKTXC2.height, c.e_height);
    EXPECT_DOUBLE_EQ(FKTXC2.spacing, c.e_spacing);
    for (const ElemPtr& e : pictures) EXPECT_FALSE(lit(e));  // all normal once the window closed
  }
}

// The windows over the parameter window: the origin window stacks on it,
// the stepped-value and sample windows on the base; the sample window
// saves the dialog manager's state before it and puts it back after it,
// also when its drawing cannot be opened.
TEST_F(TextParamsEditor, WindowsOnTop) {
  struct Case {
    const char* input;
    char drive;
    std::vector<std::string> e_records;
  } cases[] = {
      {"window 29 26 button\nwindow 57 2 button\n", 'C', {"window stack 57 on 29", "window make 57"}},
      {"window 29 22 button\nwindow 28 5 button\n", 'C', {"window stack 28 on base", "window make 28"}},
      {"window 29 27 button\nback\nwindow 58 5 button\n", 'C',
       {"state save", "window stack 58 on base", "window make 58", "window close 58", "state restore"}},
      {"window 29 27 button\nback\n", 'D',
       {"state save", "window stack 58 on base", "window make 58", "window close 58", "state restore"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    FKPATH.drive = c.drive;
    run(std::string(c.input) + "window 29 18 button\n");
    FKPATH.drive = 'C';
    std::vector<std::string> got;
    for (const std::string& r : records())
      if (r.rfind("window stack", 0) == 0 || r.rfind("state ", 0) == 0 || r == "window make 57" ||
          r == "window make 28" || r == "window make 58" || r == "window close 58")
        got.push_back(r);
    EXPECT_EQ(got, c.e_records);
  }
}

}  // namespace

namespace {

// Switch A switched on (its button off) and a placed text picked: the text gets switch A (and
// new texts with it); the look of a text with switch B and an attribute
// word taken: the settings get both, switch A cleared.
TEST_F(TextParamsEditor, SwitchesGivenToAndTakenFromTexts) {
  int32_t p[kTextParamWords] = {}, status = 0;
  C_cptxt_txtprm(1, p);
  const double at[6] = {10, 10, 0, 0, 0, 0};
  ElemPtr plain{}, marked{};
  C_cptxt_maktxt(0, 0, at, p, 3, "ABC", &plain, &status);
  p[fktx::kParamSwitchB] = 1;
  p[fktx::kParamAttribute] = 5;
  const double at2[6] = {10, 30, 0, 0, 0, 0};
  C_cptxt_maktxt(0, 0, at2, p, 3, "DEF", &marked, &status);
  C_mgqry_update(1);
  auto params = [](const ElemPtr& e, int32_t* q) {
    int32_t st = 0;
    C_cptxt_brktxt(2, &e, nullptr, nullptr, q, nullptr, nullptr, &st);
  };

  current(3, 2, 1, 2);
  run("window 29 23 button 0\npick @" + std::to_string(plain.elem) + "\nwindow 29 18 button\n");
  int32_t q[kTextParamWords] = {};
  params(plain, q);
  EXPECT_EQ(q[fktx::kParamSwitchA], 1);
  EXPECT_EQ(q[fktx::kParamSwitchB], 0);
  EXPECT_EQ(FKTXC2.switch_a, 1);
  C_cptxt_txtprm(2, q);
  EXPECT_EQ(q[fktx::kParamSwitchA], 1);

  run("window 29 27 button\npick @" + std::to_string(marked.elem) +
      "\nexpect message 13 442\nwindow 29 18 button\n");
  EXPECT_EQ(FKTXC2.switch_a, 0);
  EXPECT_EQ(FKTXC2.switch_b, 1);
  EXPECT_EQ(FKTXC2.attrs[0], 5);
}

// The three attribute words of a text: the look of a text that carries
// them taken, then given to another text picked; cancel after taking the
// look of a text without them puts the settings' words back; the text
// given them keeps them through a save and a load, and its look taken in
// the loaded drawing brings them back.
TEST_F(TextParamsEditor, AttributeWordsGivenTakenAndSaved) {
  int32_t p[kTextParamWords] = {}, status = 0;
  C_cptxt_txtprm(1, p);
  const double a1[6] = {10, 10, 0, 0, 0, 0}, a2[6] = {10, 30, 0, 0, 0, 0}, a3[6] = {10, 50, 0, 0, 0, 0};
  ElemPtr source{}, target{}, bare{};
  C_cptxt_maktxt(0, 0, a1, p, 3, "ABC", &source, &status);
  C_cptxt_maktxt(0, 0, a2, p, 3, "DEF", &target, &status);
  C_cptxt_maktxt(0, 0, a3, p, 3, "GHI", &bare, &status);
  int32_t given[3] = {6, -40, 70000};
  ASSERT_EQ(C_cptxt_txtattr(2, &source, given), 0);
  C_mgqry_update(1);
  const std::vector<int32_t> expected(given, given + 3), none(3, 0);
  auto words = [](const ElemPtr& e) {
    std::vector<int32_t> w(3, -1);
    EXPECT_EQ(C_cptxt_txtattr(1, &e, w.data()), 0);
    return w;
  };
  auto settings = [] { return std::vector<int32_t>(FKTXC2.attrs, FKTXC2.attrs + 3); };
  auto pick = [](const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; };

  current(3, 2, 1, 2);
  run("window 29 27 button\n" + pick(source) + "expect message 13 442\n" + pick(target) + "window 29 18 button\n");
  EXPECT_EQ(settings(), expected);
  EXPECT_EQ(words(target), expected);
  EXPECT_EQ(words(bare), none);

  run("window 29 27 button\n" + pick(bare) + "window 29 29 button\n");
  EXPECT_EQ(settings(), expected) << "cancel puts the words back";

  testsupport::TempDir dir;
  const std::string path = dir.file("WORDS.DWG");
  ASSERT_EQ(coreutil_host::save_drawing(MD.current_instance, path), coreutil_host::kDrawingOk);
  coreutil_host::reset();
  int32_t loaded = 0;
  ASSERT_EQ(coreutil_host::load_drawing(path, &loaded), coreutil_host::kDrawingOk);
  C_mltmi_miactv(loaded);
  EXPECT_EQ(words(ElemPtr{loaded, target.elem}), expected);
  EXPECT_EQ(words(ElemPtr{loaded, bare.elem}), none);

  current(3, 2, 1, 2);
  run("window 29 27 button\n" + pick(target) + "expect message 13 442\nwindow 29 18 button\n");
  EXPECT_EQ(settings(), expected);
}

// The switches and the origin window are steps without a field: after
// their buttons the focus goes to the height, not back to the field the
// operator was on; a size button keeps the step's field.
TEST_F(TextParamsEditor, SwitchAndOriginStepsHaveNoField) {
  struct Case {
    const char* input;
    const char* e_focus;
  } cases[] = {
      {"window 29 4 focus\nwindow 29 23 button\n", "focus 29 8"},
      {"window 29 4 focus\nwindow 29 24 button\n", "focus 29 8"},
      {"window 29 4 focus\nwindow 29 26 button\nwindow 57 2 button\n", "focus 29 8"},
      {"window 29 4 focus\nwindow 29 28 button\n", "focus 29 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    run(std::string(c.input) + "window 29 18 button\n");
    std::string last;
    for (const std::string& r : records())
      if (r.rfind("focus 29 ", 0) == 0) last = r;
    EXPECT_EQ(last, c.e_focus);
  }
}

}  // namespace
