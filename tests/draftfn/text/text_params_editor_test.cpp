// The text-parameter window as item 5 of the text family: the field rules,
// cancel and close, and the settings applied to a picked text.
#include <gtest/gtest.h>

#include <string>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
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

}  // namespace
