// Item 4 of the text family: the display flag of texts, its three items
// and the display setting that menu 2 switches while the item waits.
#include <gtest/gtest.h>

#include <string>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/ssrlib/ssrlib.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class TextDisplayFlag : public FrameTest {
 protected:
  void run(const std::string& text) {
    script("menu 14 4\n" + text + "end\n");
    EXPECT_EQ(C_fktx_maintx(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure() << "\n" << dlgmgr_host::transcript_text();
  }
  static ElemPtr text(double y, int32_t sub, bool flagged) {
    int32_t params[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, params);
    const double at[6] = {0, y, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, sub, at, params, 2, "AB", &e, &status);
    if (flagged) C_merpl_settxdf(1, &e);
    C_mgqry_update(1);
    return e;
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
};

// Item 1 takes flagged texts off the display, item 2 sets their flag and
// shows them; item 3 clears the flag of a picked text, the alternative
// action of all.  A text of sub-kind 4 is never concerned, an unflagged
// one never changes.
TEST_F(TextDisplayFlag, Items) {
  struct Case {
    const char* name;
    const char* input;  // @A, @B pick the flagged texts
    int a_shown, a_flag, b_flag;
  } cases[] = {
      {"item 1 hides", "menu 1 1\n", 0, 1, 1},
      {"item 1 then 2", "menu 1 1\nmenu 1 2\n", 1, 1, 1},
      {"item 3 on a pick", "menu 1 3\n@A", 1, 0, 1},
      {"item 3 on all", "menu 1 3\nback\n", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr a = text(0, 0, true), b = text(10, 0, true), four = text(20, 4, true), plain = text(30, 0, false);
    std::string input = c.input;
    for (size_t i; (i = input.find("@A")) != std::string::npos;) input.replace(i, 2, pick(a));
    run(input);
    EXPECT_EQ(C_mgqry_getshob(&a), c.a_shown);
    EXPECT_EQ(C_mgqry_gettxdf(&a), c.a_flag);
    EXPECT_EQ(C_mgqry_gettxdf(&b), c.b_flag);
    EXPECT_EQ(C_mgqry_gettxdf(&four), 1);
    EXPECT_EQ(C_mgqry_getshob(&four), 1);
    EXPECT_EQ(C_mgqry_gettxdf(&plain), 0);
    EXPECT_EQ(C_mgqry_getshob(&plain), 1);
  }
}

// With no flagged text item 3 shows message 84 and a pick changes
// nothing; a pick in menu 2 switches the display setting without ending
// the wait.
TEST_F(TextDisplayFlag, NoneFlaggedAndTheSetting) {
  SSR_scnt_TextFlagDisp(0);
  const ElemPtr plain = text(0, 0, false);
  run("menu 1 3\nmenu 2 1\n" + pick(plain));
  EXPECT_TRUE(shown("17/84"));
  EXPECT_EQ(C_mgqry_gettxdf(&plain), 0);
  EXPECT_EQ(SSR_qcnt_TextFlagDisp(), 1);
  SSR_scnt_TextFlagDisp(0);
}

}  // namespace
