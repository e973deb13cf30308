#include "platform/uikit/uikit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/uikit/uikit_journal.h"
#include "platform/uikit/bmp_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::make_bmp;
using testsupport::TempDir;
using testsupport::write_file;

class UikitTest : public ::testing::Test {
 protected:
  void SetUp() override { uikit::reset(); }
  void TearDown() override { uikit::reset(); }
  TempDir tmp_;
};

int g_clicks = 0;
void count_click(UiObject*, UiEvent* ev, void* client) {
  g_clicks += *static_cast<int*>(client);
  EXPECT_EQ(ev->kind, UI_EV_ACTIVATE);
}

TEST_F(UikitTest, ResourceFilesOnTheSearchPath) {
  std::filesystem::create_directories(tmp_.file("JPN"));
  write_file(tmp_.file("JPN/dlg.res"),
             "# a dialog\n"
             "window 3 200 100 modal\r\n"
             "object 3 1 button\n"
             "string 7 Hello  world\n");
  write_file(tmp_.file("bad.res"), "window 1 x y\n");
  EXPECT_EQ(UI_uiapi_SetResourceSearchPath(nullptr, nullptr), 1);
  ASSERT_EQ(UI_uiapi_SetResourceSearchPath((tmp_.path() + ";" + tmp_.path() + "\\%L").c_str(), "JPN"), 0);
  EXPECT_EQ(UI_uiapi_LoadResourceFile("missing"), 0);
  EXPECT_EQ(UI_uiapi_LoadResourceFile("bad"), 0);
  int h = UI_uiapi_LoadResourceFile("dlg");
  ASSERT_GT(h, 0);
  EXPECT_STREQ(UI_uiapi_FindStringById(h, 7), "Hello  world");
  EXPECT_EQ(UI_uiapi_FindStringById(h, 8), nullptr);
  UiObject* win = UI_uiapi_FindWinById(h, 3);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(UI_uiapi_FindWinById(h, 4), nullptr);
  UiObject* button = UI_uiapi_FindObjectByWin(win, 1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(uikit::window_number(button), 3);
  EXPECT_EQ(uikit::object_number(button), 1);

  int geometry[4];
  UI_uiapi_VaGetValues(win, UI_ATTR_GEOMETRY, geometry, 0);
  EXPECT_EQ(geometry[2], 200);
  EXPECT_EQ(geometry[3], 100);
  UI_uiapi_VaSetValues(button, UI_ATTR_LABEL, "OK", UI_ATTR_ENABLED, 0, 0);
  const char* label = nullptr;
  int enabled = -1;
  UI_uiapi_VaGetValues(button, UI_ATTR_LABEL, &label, UI_ATTR_ENABLED, &enabled, 0);
  EXPECT_STREQ(label, "OK");
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(UI_uiapi_VaSetValues(button, 999, 1, 0), 1);

  int weight = 2;
  UI_uiapi_RegisterEventHandler(button, UI_EV_ACTIVATE, count_click, &weight);
  g_clicks = 0;
  EXPECT_EQ(uikit::fire_event(button, UI_EV_ACTIVATE), 1);
  EXPECT_EQ(uikit::fire_event(button, UI_EV_EXPOSE), 0);
  UI_uiapi_UnregisterEventHandler(button, UI_EV_ACTIVATE, count_click);
  EXPECT_EQ(uikit::fire_event(button, UI_EV_ACTIVATE), 0);
  EXPECT_EQ(g_clicks, 2);

  EXPECT_EQ(uikit::journal(), (std::vector<std::string>{"load dlg", "set 3/1 520 OK", "set 3/1 516 0"}));
  UI_uiapi_UnloadResourceFile(h);
  EXPECT_EQ(UI_uiapi_FindWinById(h, 3), nullptr);
}

TEST_F(UikitTest, ReadsPaletteBitmaps) {
  using testsupport::Rgb;
  std::vector<Rgb> pal{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
  std::vector<uint8_t> px{0, 1, 2, 1, 2, 0};  // 3 x 2, rows from the top
  for (int bits : {8, 4, 1}) {
    std::vector<uint8_t> p = px;
    if (bits == 1)
      for (auto& v : p) v &= 1;
    write_file(tmp_.file("p.bmp"), make_bmp(3, 2, bits, bits == 1 ? std::vector<Rgb>(pal.begin(), pal.begin() + 2) : pal, p));
    UiDsImage img;
    ASSERT_EQ(UI_uidsp_Read_MSBMP_File(tmp_.file("p.bmp").c_str(), &img), 0) << bits;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.bits, bits);
    EXPECT_EQ(std::vector<uint8_t>(img.pixels, img.pixels + 6), p) << bits;
    EXPECT_EQ(img.palette[1].red, 255);
    EXPECT_EQ(img.palette[1].green, 0);
    UI_uidsp_FreeDSImage(&img);
  }

  // Truncated, compressed and true-colour files are refused.
  std::string good = make_bmp(3, 2, 8, pal, px);
  std::string compressed = good;
  compressed[30] = 1;
  std::string deep = good;
  deep[28] = 24;
  for (const std::string& bad : {good.substr(0, good.size() - 1), compressed, deep, std::string("BM")}) {
    write_file(tmp_.file("bad.bmp"), bad);
    UiDsImage img;
    EXPECT_EQ(UI_uidsp_Read_MSBMP_File(tmp_.file("bad.bmp").c_str(), &img), 1);
    EXPECT_EQ(img.pixels, nullptr);
  }
  UiDsImage img;
  EXPECT_EQ(UI_uidsp_Read_MSBMP_File(tmp_.file("none.bmp").c_str(), &img), 1);
}

TEST_F(UikitTest, AdaptiveColoursAreSharedAndBounded) {
  int red = UI_uidsp_SetAdaptiveRGBValue(255, 0, 0);
  EXPECT_EQ(UI_uidsp_SetAdaptiveRGBValue(0, 0, 255), red + 1);
  EXPECT_EQ(UI_uidsp_SetAdaptiveRGBValue(255, 0, 0), red);
  for (int i = 0; i < 300; ++i) {
    int v = UI_uidsp_SetAdaptiveRGBValue(i % 256, i / 256, 7);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
}

}  // namespace
