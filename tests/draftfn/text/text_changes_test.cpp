// Item 3 of the text family, choices 1 and 8 to 10: the characters of
// texts and of a dimension's text, fitting, stepped values and the
// arrangement of texts in rows and columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

void text_test_parametric(const ElemPtr& e);

namespace {

class TextChanges : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    text_test_parametric(ElemPtr{0, 0});
    KANJI.current_set = 0;
    FKTXST = FktxstBlock{};
  }
  void TearDown() override {
    text_test_parametric(ElemPtr{0, 0});
    FrameTest::TearDown();
  }
  // A text of sub-kind `sub` with height 3 and the given width and
  // spacing.
  static ElemPtr text(double x, double y, const std::string& chars, double width = 2, double spacing = 1,
                      int32_t sub = 0) {
    int32_t params[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, params);
    const float sizes[4] = {3, static_cast<float>(width), static_cast<float>(spacing), 1};
    std::memcpy(params, sizes, sizeof sizes);
    const double at[6] = {x, y, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, sub, at, params, static_cast<int32_t>(chars.size()), chars.data(), &e, &status);
    C_mgqry_update(1);
    return e;
  }
  static std::string chars(const ElemPtr& e) {
    std::vector<char> c(4096);
    double positions[6];
    int32_t sub = 0, length = 0, status = 0, params[kTextParamWords];
    C_cptxt_brktxt(0, &e, &sub, positions, params, &length, c.data(), &status);
    return std::string(c.data(), static_cast<size_t>(length));
  }
  static std::vector<double> position(const ElemPtr& e) {
    double p[6] = {};
    int32_t status = 0;
    C_cptxt_brktxt(1, &e, nullptr, p, nullptr, nullptr, nullptr, &status);
    return {p[0], p[1]};
  }
  static float param(const ElemPtr& e, int i) {
    int32_t params[kTextParamWords] = {}, status = 0;
    C_cptxt_brktxt(2, &e, nullptr, nullptr, params, nullptr, nullptr, &status);
    return fktx::param_float(params, i);
  }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fktx_maintx(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << dlgmgr_host::transcript_text();
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }

  // A horizontal dimension of the drafting layout measuring the lines at
  // x = 0 and x = 100, its line at y = -15 and its text `chars` at
  // (46, -14); of type 3015 unless `type` says otherwise.
  struct Dim {
    ElemPtr dim, text, line, left, right;
  };
  Dim dimension(const std::string& chars, int32_t type = ELEM_DIM_3015) {
    Dim d;
    auto line = [](int32_t sub, double x1, double y1, double x2, double y2) {
      const double p[2] = {x1, y1}, q[2] = {x2, y2};
      double rec[5];
      int32_t st = 0;
      C_geom_ptlpt(p, q, rec, &st);
      int32_t tmpl[kElemAttrWords] = {ELEM_LINE, sub, 1};
      ElemPtr e{};
      C_mgcrt_stoelm(tmpl, 5, rec, nullptr, &e, &st);
      return e;
    };
    auto data = [](int32_t sub, double a, double b) {
      int32_t tmpl[kElemAttrWords] = {ELEM_SET_DATA, sub, 1}, st = 0;
      const double v[2] = {a, b};
      ElemPtr e{};
      C_mgcrt_stoelm(tmpl, 2, v, nullptr, &e, &st);
      return e;
    };
    d.left = line(0, 0, 0, 0, 20);
    d.right = line(0, 100, 0, 100, 20);
    d.line = line(DRAFT_ROLE_DIM_LINE, 0, -15, 100, -15);
    const ElemPtr ext1 = line(DRAFT_ROLE_EXT_LINE1, 0, 0, 0, -17), ext2 = line(DRAFT_ROLE_EXT_LINE2, 100, 0, 100, -17);
    d.text = text(46, -14, chars, 2.5, 0, 3);
    std::vector<ElemPtr> members = {data(DRAFT_ROLE_VALUE, 100, 0), d.line, ext1, ext2, d.text,
                                    data(DRAFT_ROLE_ARROW, 0, -15), data(DRAFT_ROLE_ARROW, 100, -15)};
    int32_t st = 0;
    C_mecrt_makset(type, DRAFT_DIM_HORIZONTAL, static_cast<int32_t>(members.size()), members.data(), &d.dim,
                   &st);
    C_mgqry_update(1);
    return d;
  }
};

// The characters of one picked text typed over; a parametric text is
// refused at the pick (69); a text longer than the 512-byte copy kept
// while its input is open is refused (28) and stays as it was.
TEST_F(TextChanges, ContentOfOnePickedText) {
  struct Case {
    const char* name;
    size_t length;    // of the text, "AB" when 2
    bool parametric;
    const char* result;  // "" when unchanged
    const char* message;
  } cases[] = {
      {"typed over", 2, false, "XYZ", ""},
      {"parametric", 2, true, "", "17/69"},
      {"longer than the copy", 514, false, "", "17/28"},
      {"as long as the copy", 512, false, "XYZ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const std::string before = c.length == 2 ? "AB" : std::string(c.length, 'M');
    const ElemPtr t = text(10, 10, before);
    text_test_parametric(c.parametric ? t : ElemPtr{0, 0});
    run("menu 14 3\nmenu 1 1\n" + pick(t) + (c.parametric ? "" : "text XYZ\n") + "end\n");
    EXPECT_EQ(chars(t), *c.result ? std::string(c.result) : before);
    if (*c.message) {
      EXPECT_TRUE(shown(c.message));
    }
  }
}

// One keyed text for the selection: every text takes it but the
// parametric one, which is skipped and shown normal, and texts of
// sub-kind 4 and 5, which leave the selection.
TEST_F(TextChanges, ContentOfTheSelection) {
  const ElemPtr a = text(0, 0, "A"), b = text(0, 10, "B"), p = text(0, 20, "P");
  const ElemPtr four = text(0, 30, "F", 2, 1, 4), five = text(0, 40, "G", 2, 1, 5);
  text_test_parametric(p);
  for (const ElemPtr& e : {four, a, b, p, five}) C_group_addtmp(&e);
  run("menu 14 3\nmenu 1 1\nback\ntext NEW\nend\n");
  EXPECT_EQ(chars(a), "NEW");
  EXPECT_EQ(chars(b), "NEW");
  EXPECT_EQ(chars(p), "P");
  EXPECT_EQ(chars(four), "F");
  EXPECT_EQ(chars(five), "G");
  EXPECT_EQ(C_group_inqtmp(&four), 0);
  EXPECT_EQ(C_group_inqtmp(&five), 0);
  EXPECT_EQ(elements(ELEM_TEXT).size(), 5u);  // the scratch text of the input is gone
}

// A dimension's text edited to 120: the value element and the text hold
// it, the dimension's second end, its arrow head and extension line move
// 20 on, and the lines it measures are untouched.  0xFF marks of its text
// are dropped before the input opens.
TEST_F(TextChanges, DimensionText) {
  Dim d = dimension("100");
  const std::vector<double> left = data(d.left), right = data(d.right);
  run("menu 14 3\nmenu 1 1\npick 46 -14\ntext 120\nend\n");
  double value = 0.0;
  ASSERT_EQ(C_fkut_dimval(4, &d.dim, &value), 0);
  EXPECT_DOUBLE_EQ(value, 120);
  EXPECT_EQ(chars(d.text), "120");
  double s[2], e[2], t1[2], t2[2];
  int32_t st = 0;
  C_mgqry_endpts(&d.line, s, e, t1, t2, &st);
  EXPECT_NEAR(s[0], 0, 1e-9);
  EXPECT_NEAR(e[0], 120, 1e-9);
  EXPECT_NEAR(position(d.text)[0], 56, 1e-9);
  EXPECT_EQ(data(d.left), left);
  EXPECT_EQ(data(d.right), right);
  std::vector<double> tips;
  for (const ElemPtr& m : elements(ELEM_SET_DATA, DRAFT_ROLE_ARROW)) tips.push_back(data(m)[0]);
  EXPECT_EQ(tips, (std::vector<double>{0, 120}));

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  d = dimension(std::string("1\xFF") + "00");
  run("menu 14 3\nmenu 1 1\npick 46 -14\nend\n");
  // The input opens on the text without its marks.
  EXPECT_EQ(count("tin putelm 1/" + std::to_string(d.text.elem) + " 0 100"), 1);
}

// A dimension of type 3016 is rebuilt from its new text instead of moved:
// its value element takes 120, its picture stays, and it is hidden while
// the member is rebuilt and shown again after.
TEST_F(TextChanges, DimensionTextRebuilt) {
  const Dim d = dimension("100", ELEM_DIM_3016);
  const std::vector<double> line = data(d.line);
  run("menu 14 3\nmenu 1 1\npick 46 -14\ntext 120\nend\n");
  double value = 0.0;
  ASSERT_EQ(C_fkut_dimval(4, &d.dim, &value), 0);
  EXPECT_DOUBLE_EQ(value, 120);
  EXPECT_EQ(chars(d.text), "120");
  EXPECT_EQ(data(d.line), line);
  EXPECT_EQ(position(d.text), (std::vector<double>{46, -14}));
  EXPECT_EQ(C_meqry_getutl(&d.dim), 6);
}

// A text of extent 20 (4 characters of width 4 and spacing 1) fitted to a
// length: width and spacing scale by length / 20 up to the ratio limit 2
// either way; beyond it, or for a text of no width, message 28 and no
// change.
TEST_F(TextChanges, Fitting) {
  struct Case {
    double width, spacing, length;
    int32_t rc;
    double e_width, e_spacing;
  } cases[] = {
      {4, 1, 30, 0, 6, 1.5}, {4, 1, 40, 0, 8, 2}, {4, 1, 10, 0, 2, 0.5},
      {4, 1, 50, 1, 4, 1},   {4, 1, 9, 1, 4, 1},  {0, 0, 30, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr t = text(0, 0, "ABCD", c.width, c.spacing);
    double extent[2] = {};
    C_cptxt_txtext(&t, extent);
    if (c.width != 0) {
      ASSERT_DOUBLE_EQ(extent[0], 20);
    }
    DLM_msg_setblock(fktx::kBlock);
    double old = 0.0;
    EXPECT_EQ(fktx_fit(c.length, &t, &old), c.rc);
    EXPECT_FLOAT_EQ(param(t, fktx::kParamWidth), c.e_width);
    EXPECT_FLOAT_EQ(param(t, fktx::kParamSpacing), c.e_spacing);
    EXPECT_EQ(shown("17/28"), c.rc != 0);
  }
}

// Choice 8 on the selection works on a copy (scratch model 5210); the
// operator ending while the copy is shown keeps the fitted texts.
TEST_F(TextChanges, FittingTheSelectionOnACopy) {
  const ElemPtr a = text(0, 0, "ABCD", 4, 1), b = text(0, 10, "EFGH", 4, 1);
  C_group_addtmp(&a);
  C_group_addtmp(&b);
  run("menu 14 3\nmenu 1 8\nkey 30\nback\nend\n");
  EXPECT_EQ(C_mltmi_mifind(5210), 0);  // released
  EXPECT_FLOAT_EQ(param(a, fktx::kParamWidth), 6);
  EXPECT_FLOAT_EQ(param(b, fktx::kParamWidth), 6);
}

// The pattern 10, 40, 3 from the base point (0, 100): down a column, the
// fourth text at the next column; an empty key-in leaves a position free;
// a parametric text is not arranged (70).
TEST_F(TextChanges, Arrangement) {
  struct Case {
    const char* name;
    const char* between;  // input after the second text
    double x3, y3, x4, y4;
  } cases[] = {
      {"one after another", "", 0, 120, 40, 100},
      {"a position left free", "text\n", 40, 100, 40, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    ElemPtr t[5];
    for (int i = 0; i < 5; ++i) t[i] = text(200, 10.0 * i, std::string(1, static_cast<char>('A' + i)));
    text_test_parametric(t[4]);
    run("menu 14 3\nmenu 1 10\npoint 0 100\nkey 10 40 3\n" + pick(t[0]) + pick(t[1]) + c.between + pick(t[2]) +
        pick(t[3]) + pick(t[4]) + "end\n");
    EXPECT_EQ(position(t[0]), (std::vector<double>{0, 100}));
    EXPECT_EQ(position(t[1]), (std::vector<double>{0, 110}));
    EXPECT_EQ(position(t[2]), (std::vector<double>{c.x3, c.y3}));
    EXPECT_EQ(position(t[3]), (std::vector<double>{c.x4, c.y4}));
    EXPECT_EQ(position(t[4]), (std::vector<double>{200, 40}));
    EXPECT_TRUE(shown("17/70"));
  }
}

// The pattern keyed: fields separated by blanks or commas, an empty field
// keeping its step, a count only above 0.
TEST_F(TextChanges, ArrangementPattern) {
  struct Case {
    const char* keyed;
    double row, column;
    int32_t rows;
  } cases[] = {
      {"10 40 3", 10, 40, 3}, {"10,40,3", 10, 40, 3}, {",20", 5, 20, 2},
      {"7", 7, 6, 2},         {"5,,4", 5, 6, 4},      {"1 2 0", 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyed);
    FKTXST.row_step = 5, FKTXST.column_step = 6, FKTXST.rows = 2;
    fktx_arrpattern(c.keyed);
    EXPECT_EQ(FKTXST.row_step, c.row);
    EXPECT_EQ(FKTXST.column_step, c.column);
    EXPECT_EQ(FKTXST.rows, c.rows);
  }
}

// Stepped values keyed: 0 clears, STEP to MAX are snapped to the steps,
// anything else is refused with message 61.
TEST_F(TextChanges, SteppedValueKeyed) {
  struct Case {
    const char* keyed;
    int32_t rc;
    double value;
  } cases[] = {
      {"0", 0, 0},    {"1000", 0, 1000}, {"0.5", 0, 0.5},  {"1.3", 0, 1.5},
      {"2.2", 0, 2},  {"-1", 1, 9},      {"0.2", 1, 9},    {"1000.5", 1, 9},
      {"1 2", 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyed);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    script(std::string("key ") + c.keyed + "\n");
    int32_t code = 0;
    DLM_attn_attn(4, &code);
    DLM_msg_setblock(fktx::kBlock);
    double value = 9;
    EXPECT_EQ(fktx_keystep(&value), c.rc);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(shown("17/61"), c.rc != 0);
  }
}

// Choice 9: a picked text, then a keyed value; a parametric text refused.
TEST_F(TextChanges, SteppedValueOfTexts) {
  const ElemPtr t = text(0, 0, "A"), p = text(0, 10, "P");
  text_test_parametric(p);
  run("menu 14 3\nmenu 1 9\n" + pick(t) + "key 2.5\n" + pick(p) + "end\n");
  EXPECT_FLOAT_EQ(param(t, fktx::kParamStepped), 2.5);
  EXPECT_FLOAT_EQ(param(p, fktx::kParamStepped), 0);
  EXPECT_TRUE(shown("17/70"));
}

}  // namespace

namespace {

// The stepped-value window from the parameter window (button 22): 0 and
// MAX taken, a negative value refused with 129 keeping the stored one,
// values snapped from the window's margin on; ending the marking redraws
// the whole display when the highlight mode is not 2.
TEST_F(TextChanges, SteppedValueWindow) {
  struct Case {
    const char* keyed;
    double stored;
    bool refused;
  } cases[] = {
      {"0", 0, false}, {"1000", 1000, false}, {"-1", 2.5, true}, {"1.3", 1.5, false}, {"0.05", 0.05, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyed);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    ssrlib_host::reset();
    FKDISP.highlight = 1;
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(1, p);
    fktx::set_param_float(p, fktx::kParamStepped, 2.5);
    C_cptxt_txtprm(0, p);
    run(std::string("menu 14 5\nwindow 29 22 button\nwindow 28 2 keyin ") + c.keyed +
        "\nwindow 28 5 button\nwindow 29 18 button\nend\n");
    EXPECT_DOUBLE_EQ(FKTXC2.stepped, c.stored);
    EXPECT_EQ(shown("13/129"), c.refused);
    bool redrawn = false;
    for (const std::string& j : ssrlib_host::journal()) redrawn = redrawn || j == "redraw 1 0";
    EXPECT_TRUE(redrawn);
  }
}

}  // namespace
