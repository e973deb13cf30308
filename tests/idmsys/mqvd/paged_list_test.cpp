/*
 * Checks how a long list is filled one page at a time. Opening counts the entries and sizes the
 * page table, blank placeholder rows then stand in for the entries, and a load overwrites the rows
 * of one page and marks it. A page is known by the number of its first row (1, 121, 241), and 0
 * means not loaded. The page table is state shared behind the calls, not an object passed to them,
 * so it is freed or reset when a test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialog_fixture.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/paged_list.h"
#include "platform/qvtcpt41/server/drawing_samples.h"

namespace {

TEST(PagedListTable, OneEntryPerPageOf120Rows) {
  const struct {
    int count, pages;
  } cases[] = {{0, 0}, {1, 1}, {120, 1}, {240, 2}, {241, 3}};
  for (const auto& c : cases) {
    // A new table may replace the old one with no free in between. A count of 0 also answers 1 and
    // gives no pages.
    ASSERT_EQ(mqvd_pagelist_table_new(c.count), 1);
    EXPECT_EQ(mqvd_pagelist_pages(), c.pages) << c.count;
  }
  // The last case left 241 rows, so the pages start at 1, 121 and 241. The mark answers for rows
  // 121 to 240 and not for their neighbours.
  mqvd_pagelist_mark(121);
  EXPECT_EQ(mqvd_pagelist_loaded(120), 0);
  EXPECT_EQ(mqvd_pagelist_loaded(121), 121);
  EXPECT_EQ(mqvd_pagelist_loaded(240), 121);
  EXPECT_EQ(mqvd_pagelist_loaded(241), 0);
  mqvd_pagelist_mark(361);  // beyond the table: nothing
  EXPECT_EQ(mqvd_pagelist_loaded(361), 0);
  mqvd_pagelist_table_free();
  EXPECT_EQ(mqvd_pagelist_pages(), 0);
}

// A directory of 241 drawings on the local volume, listed through the
// paged list into a list box of the test's own.
class PagedListTest : public testsupport::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    std::ofstream(tmp_.file("pages.res")) << "window 1 400 300\nobject 1 1 list\nobject 1 2 label\n";
    UI_uiapi_SetResourceSearchPath(tmp_.path().c_str(), "en");
    const int handle = UI_uiapi_LoadResourceFile("pages");
    UiObject* w = UI_uiapi_FindWinById(handle, 1);
    list_ = UI_uiapi_FindObjectByWin(w, 1);
    label_ = UI_uiapi_FindObjectByWin(w, 2);
    // Passing 0 starts the walk over the volumes, and a returned 0 ends it.
    for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v))
      if (IDM_idm_vvtbl_vvtype(v, 4) == 4 && std::string(IDM_idm_vvtbl_vvname(v, 1)) == "QVLOCAL") where_.vol = v;
    // Id 0 means no such volume was found. A fatal failure here skips the test body, but TearDown
    // still runs.
    ASSERT_NE(where_.vol, 0);
    const std::string dir = drive_dir('C') + "/DWG";
    std::filesystem::create_directories(dir);
    // Starting at 1000 keeps the numbers at four digits, so name order is number order and row n
    // is expected to show D(999 + n).
    for (int i = 0; i < 241; ++i)
      testsupport::write_file(dir + "/d" + std::to_string(1000 + i) + ".qvd", drawingsamples::drawing({}));
    std::strcpy(where_.path, "C:\\DWG");
  }
  void TearDown() override {
    // The tests leave the list open, so it is closed here, even when an assertion ended a test
    // early.
    mqvd_pagelist_close(IDM_REC_XC);
    mqvd_pagelist_reset(list_);
    DialogFixture::TearDown();
  }

  std::string row(int n) {
    UiListInfo info{};
    if (UI_uiapi_ListGetInfo(list_, n, 1, &info) != 0) return "<none>";
    std::string text = info.texts[0] ? info.texts[0] : "<null>";
    for (char* t : info.texts) std::free(t);
    return text;
  }
  std::string label() {
    const char* text = nullptr;
    UI_uiapi_VaGetValues(label_, UI_ATTR_LABEL, &text, 0);
    return text ? text : "";
  }

  UiObject* list_ = nullptr;
  UiObject* label_ = nullptr;
  IdmModelSC where_{};
};

TEST_F(PagedListTest, PlaceholdersUntilTheirPageIsRead) {
  IdmSearchCriteria criteria{};
  int count = -1;
  ASSERT_EQ(mqvd_pagelist_open(label_, IDM_REC_XC, &where_, &criteria, &count), 1);
  EXPECT_EQ(count, 241);
  EXPECT_EQ(label(), "241");
  EXPECT_EQ(mqvd_pagelist_pages(), 3);
  ASSERT_EQ(mqvd_pagelist_placeholders(list_, count), 1);
  EXPECT_EQ(row(241), " ");

  ASSERT_EQ(mqvd_pagelist_load(list_, 1, IDM_REC_XC, &where_, 121), 1);
  EXPECT_EQ(row(120), " ");
  // The name starts at offset 5, in upper case and padded with blanks; row 121 is file 1000 + 120.
  EXPECT_EQ(row(121).substr(5, 20), "D1120               ");
  EXPECT_EQ(row(240).substr(5, 5), "D1239");
  EXPECT_EQ(row(241), " ");
  EXPECT_EQ(mqvd_pagelist_loaded(200), 121);
  EXPECT_EQ(mqvd_pagelist_loaded(1), 0);

  // The short last page.
  ASSERT_EQ(mqvd_pagelist_load(list_, 1, IDM_REC_XC, &where_, 241), 1);
  EXPECT_EQ(row(241).substr(5, 5), "D1240");
  EXPECT_EQ(mqvd_pagelist_loaded(241), 241);
  EXPECT_EQ(row(242), "<none>");

  mqvd_pagelist_reset(list_);
  EXPECT_EQ(mqvd_pagelist_pages(), 0);
  EXPECT_EQ(row(1), "<none>");
}

TEST_F(PagedListTest, AListThatCannotBeMadeCountsZero) {
  std::strcpy(where_.path, "C:\\NODIR");
  IdmSearchCriteria criteria{};
  // Starting at -1 shows that the failed open itself writes the 0.
  int count = -1;
  EXPECT_EQ(mqvd_pagelist_open(label_, IDM_REC_XC, &where_, &criteria, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(label(), "0");
  EXPECT_EQ(mqvd_pagelist_pages(), 0);
  EXPECT_EQ(mqvd_pagelist_placeholders(list_, count), 1);
  EXPECT_EQ(row(1), "<none>");
  EXPECT_EQ(mqvd_pagelist_load(list_, 1, 7, &where_, 1), 0);
}

}  // namespace
