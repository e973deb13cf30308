/*
 * Drives the about box and the bulletin board against a toolkit that journals its calls as text
 * lines; the tests look for exact lines, or fire events and alarms by hand. The fixture supplies a
 * resource file, a small bitmap and the environment variables that lead to them, which must be in
 * place before LOGO_logo_InitEnv runs. The display calls in turn need that init to have succeeded.
 * A separate test covers the version, date and product numbers taken from the environment.
 */
#include "idmsys/sys/about_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/envlib/product_info.h"
#include "platform/uikit/bmp_fixture.h"
#include "platform/uikit/uikit_journal.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvGuard;
using testsupport::write_file;

// The blanks inside the strings count: "About " + "ABC" + " ..." gives the title "About ABC ..."
// expected below.
constexpr const char* kResource =
    "window 1 300 200\n"
    "object 1 1 canvas\n"
    "object 1 2 button\n"
    "object 1 3 label\n"
    "object 1 4 label\n"
    "object 1 5 field\n"
    "window 2 100 50\n"
    "object 2 1 canvas\n"
    "string 5 About \n"
    "string 6  ...\n";

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uikit::reset();
    write_file(tmp_.file("qvlogo.res"), kResource);
    write_file(tmp_.file("velta.bmp"), testsupport::make_bmp(2, 1, 8, {{1, 2, 3}, {4, 5, 6}}, {0, 1}));
  }
  // Runs after a failed assertion too, so a test that returns early does not leave the environment
  // open for the next one.
  void TearDown() override {
    LOGO_logo_ExitEnv();
    uikit::reset();
  }
  bool journal_has(const std::string& line) const {
    const auto& j = uikit::journal();
    return std::find(j.begin(), j.end(), line) != j.end();
  }
  // Declared before the guards because they build their values from its path; members are made in
  // this order and destroyed in reverse.
  testsupport::TempDir tmp_;
  EnvGuard registry_{"TARVEX_REGISTRY", tmp_.file("settings.ini").c_str()};
  EnvGuard resource_{"QVRESOURCE", (tmp_.path() + ";/elsewhere").c_str()};
  EnvGuard version_{"QVVERSION", "V4R1M0"};
  EnvGuard date_{"QVBLTDATE", "97-05-12"};
};

TEST_F(AboutBoxTest, ShowsTitleVersionLineValueAndPicture) {
  ASSERT_EQ(LOGO_logo_InitEnv(), 0);
  uikit::set_screen(1000, 800);
  EXPECT_EQ(LOGO_logo_DisplayAbout(nullptr, "ABC", "licence 7"), 0);
  // x is (1000 - 300) / 2 = 350 and y is (800 - 200) / 2 = 300; the window's own size follows.
  EXPECT_TRUE(journal_has("set 1/0 519 350 300 300 200"));  // centred
  EXPECT_TRUE(journal_has("set 1/0 520 About ABC ..."));
  EXPECT_TRUE(journal_has("set 1/3 520 Velta"));
  // Modification 0 is left out, so V4R1M0 shows as V4R1, and month 05 is padded with a blank
  // instead of a zero.
  EXPECT_TRUE(journal_has("set 1/4 520 ABC  V4R1     97- 5-12"));
  EXPECT_TRUE(journal_has("set 1/5 1793 licence 7"));
  EXPECT_TRUE(journal_has("map 1"));
  // The expose of the update draws the picture.
  auto draw = std::find_if(uikit::journal().begin(), uikit::journal().end(),
                           [](const std::string& l) { return l.rfind("draw 1/1 2x1 at 0,0 ", 0) == 0; });
  EXPECT_NE(draw, uikit::journal().end());

  UiObject* win = UI_uiapi_FindWinById(1, 1);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(uikit::is_mapped(win));
  EXPECT_EQ(uikit::fire_event(UI_uiapi_FindObjectByWin(win, 2), UI_EV_ACTIVATE), 1);
  EXPECT_FALSE(uikit::is_mapped(win));
  EXPECT_FALSE(uikit::is_initialised(win));
  // Closing took the handlers away.
  EXPECT_EQ(uikit::fire_event(UI_uiapi_FindObjectByWin(win, 1), UI_EV_EXPOSE), 0);
}

TEST_F(AboutBoxTest, VersionLineWithModificationAndWithoutPicture) {
  EnvGuard v("QVVERSION", "V4R2M3");
  std::filesystem::remove(tmp_.file("velta.bmp"));
  ASSERT_EQ(LOGO_logo_InitEnv(), 0);
  LOGO_logo_DisplayAbout(nullptr, "ABC", "");
  EXPECT_TRUE(journal_has("set 1/4 520 ABC  V4R2M3  97- 5-12"));
  for (const auto& l : uikit::journal()) EXPECT_NE(l.rfind("draw", 0), 0u) << l;
}

TEST_F(AboutBoxTest, BulletinBoardShowsAndClosesOnTheAlarm) {
  ASSERT_EQ(LOGO_logo_InitEnv(), 0);
  EXPECT_EQ(LOGO_logo_DisplayBBoard("missing"), 1);
  EXPECT_EQ(LOGO_logo_DisplayBBoard("velta"), 0);
  EXPECT_TRUE(journal_has("alarm 1000"));
  UiObject* board = UI_uiapi_FindWinById(1, 2);
  EXPECT_TRUE(uikit::is_mapped(board));
  EXPECT_EQ(uikit::fire_alarms(), 1);
  EXPECT_FALSE(uikit::is_mapped(board));
  EXPECT_EQ(uikit::fire_alarms(), 0);  // the alarm took itself away
}

TEST_F(AboutBoxTest, InitFailsWithoutTheResourceFile) {
  EnvGuard r("QVRESOURCE", nullptr);
  EXPECT_EQ(LOGO_logo_InitEnv(), 1);  // ".;.\%L" holds no qvlogo here
  // The bitmap velta.bmp does exist, so this failure comes from the init that did not succeed.
  EXPECT_EQ(LOGO_logo_DisplayBBoard("velta"), 1);
}

TEST(ProductInfo, SettingsAndDefaults) {
  testsupport::TempDir tmp;
  EnvGuard reg("TARVEX_REGISTRY", tmp.file("settings.ini").c_str());
  EnvGuard v("QVVERSION", nullptr), d("QVBLTDATE", "bad"), t("QVPRODTYPE", "39");
  int a, b, c;
  CFU_init_version(&a, &b, &c);
  // The three results are packed into one number: 4, 1 and 0 give 410, the default for an unset
  // QVVERSION.
  EXPECT_EQ(a * 100 + b * 10 + c, 410);
  CFU_init_bltdate(&a, &b, &c);
  // "bad" is no date, so the default comes back: 98 * 10000 + 4 * 100 + 1 = 980401.
  EXPECT_EQ(a * 10000 + b * 100 + c, 980401);
  EXPECT_EQ(CFU_init_prodtype(), 39);
  EXPECT_EQ(CFU_init_KWTorZE(), 0);
  char name[16];
  CFU_init_setverstr("mqvd???", name);
  EXPECT_STREQ(name, "mqvd410");
}

}  // namespace
