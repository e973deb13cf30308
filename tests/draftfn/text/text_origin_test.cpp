// The origin window as item 6 of the text family and from the parameter
// window: the grid, the positions and the code set into the current text
// parameters; picked texts taking the origin.
#include <gtest/gtest.h>

#include <string>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class TextOrigin : public FrameTest {
 protected:
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fktx_maintx(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << dlgmgr_host::transcript_text();
  }
  static void origin(int32_t* h, int32_t* v, int32_t* code, const ElemPtr* text = nullptr) {
    int32_t p[kTextParamWords] = {}, status = 0;
    if (text) C_cptxt_brktxt(2, text, nullptr, nullptr, p, nullptr, nullptr, &status);
    else C_cptxt_txtprm(2, p);
    *h = p[fktx::kParamHorizontal], *v = p[fktx::kParamVertical], *code = p[fktx::kParamOrigin];
  }
  static ElemPtr text(double x, double y, int32_t sub) {
    int32_t params[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, params);
    const double at[6] = {x, y, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, sub, at, params, 2, "AB", &e, &status);
    C_mgqry_update(1);
    return e;
  }
  // A pick of item n of the window's visual menu (its pictures lie in a
  // row, one unit each).
  static std::string item(int32_t n) { return "window 57 1 draw " + std::to_string(n) + ".5 0\n"; }
};

// Each item sets its part of the origin, the others kept: the grid both
// positions (row by row from the top), items 1 to 5 the vertical one, 6 to
// 10 the horizontal one, 36 to 40 the code.
TEST_F(TextOrigin, WindowItems) {
  struct Case {
    int32_t item, h, v, code;
  } cases[] = {
      {11, 0, 4, 1}, {15, 4, 4, 1}, {31, 0, 0, 1}, {35, 4, 0, 1}, {23, 2, 2, 1},
      {3, 1, 2, 1},  {8, 2, 1, 1},  {36, 1, 1, 0}, {40, 1, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(1, p);
    p[fktx::kParamHorizontal] = p[fktx::kParamVertical] = p[fktx::kParamOrigin] = 1;
    C_cptxt_txtprm(0, p);
    run("menu 14 6\n" + item(c.item) + "end\n");
    int32_t h = 0, v = 0, code = 0;
    origin(&h, &v, &code);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(v, c.v);
    EXPECT_EQ(code, c.code);
  }
}

// A current origin the window cannot show gives way to the standard one;
// picked texts take the chosen origin, also after the window is closed,
// but a text of sub-kind 4 is left alone.
TEST_F(TextOrigin, PickedTexts) {
  int32_t p[kTextParamWords] = {}, standard[kTextParamWords] = {};
  C_cptxt_txtprm(1, standard);
  C_cptxt_txtprm(1, p);
  p[fktx::kParamHorizontal] = 9;
  C_cptxt_txtprm(0, p);
  const ElemPtr a = text(0, 0, 0), b = text(0, 10, 0), four = text(0, 20, 4);
  run("menu 14 6\n" + item(35) + "pick @" + std::to_string(a.elem) + "\nwindow 57 2 button\npick @" +
      std::to_string(b.elem) + "\npick @" + std::to_string(four.elem) + "\nend\n");
  int32_t h = 0, v = 0, code = 0;
  origin(&h, &v, &code, &a);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(v, 0);
  origin(&h, &v, &code, &b);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(v, 0);
  origin(&h, &v, &code, &four);
  EXPECT_EQ(h, standard[fktx::kParamHorizontal]);
  EXPECT_EQ(v, standard[fktx::kParamVertical]);
}

// From the parameter window (button 26) the origin only sets the current
// parameters; its close hands the wait back, and the parameter window's
// close keeps the choice.
TEST_F(TextOrigin, FromTheParameterWindow) {
  const ElemPtr a = text(0, 0, 0);
  run("menu 14 5\nwindow 29 26 button\n" + item(11) + "pick @" + std::to_string(a.elem) +
      "\nwindow 57 2 button\nwindow 29 18 button\nend\n");
  int32_t h = 0, v = 0, code = 0;
  origin(&h, &v, &code);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(FKTXW1.word, 6);
}

}  // namespace
