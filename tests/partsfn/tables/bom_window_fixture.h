// The BOM window with a table picture of parts P0, P1, ... for the tests
// of the commands that work on the picture.
#ifndef TARVEX_TESTS_PARTSFN_TABLES_BOM_WINDOW_FIXTURE_H
#define TARVEX_TESTS_PARTSFN_TABLES_BOM_WINDOW_FIXTURE_H

#include <string>
#include <vector>

#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/tables/bom_fixture.h"

// Sets up a displayed BOM window with a three-column layout and gives tests the means to draw a
// table, script the operator's input and read cells back. A test calls picture first, then script,
// then the command under test. Reading a cell needs the picture's drawing to be the current one,
// which the caller must arrange.
class BomWindowTest : public BomTest {
 protected:
  void SetUp() override {
    BomTest::SetUp();
    dlgmgr_host::reset();
    KANJI.next_text_set = 0;
    parts_tbl_libforget();
    ASSERT_EQ(DLM_pop_MakeWindow(kBomWindow), 0);
    ASSERT_EQ(DLM_pop_DisplayWindow(kBomWindow), 0);
    PARTSC3.current_window = kBomWindow;
    DLM_pop_SetObjectSize(kBomWindow, 6, 10, 36, 464, 520);
    three_column_layout(1);
  }
  void TearDown() override {
    PARTSC3.current_window = 0;
    dlgmgr_host::reset();
    BomTest::TearDown();
  }
  // The picture of parts P0 ... P(n-1), one row each.
  void picture(int32_t n) {
    // Rows sort by id as bytes, so row r holds part r only up to n = 10; beyond that P10 would
    // come before P2.
    for (int32_t i = 0; i < n; ++i) place("LIB", ("P" + std::to_string(i)).c_str());
    int32_t found = 0, added = 0;
    ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
    WinRequest request{};
    ASSERT_EQ(C_parts_mkbomtbl(kBomWindow, 0, 0, 0, 0, nullptr, 0, ListWinCallback{}, ListWinCallback{}, nullptr,
                               &request),
              0);
  }
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
    // Drops earlier messages, so that later checks see only what this script caused.
    dlgmgr_host::clear_transcript();
  }
  static std::string cell(int32_t column, int32_t row) {
    ElemPtr text{};
    // A cell without a text reads as an empty string, not as a failure.
    if (parts_tbl_celltext(column, row, &text) != 1) return "";
    std::vector<char> chars(512);
    int32_t n = 0;
    C_cptxt_gettxt(&text, chars.data(), &n, nullptr, nullptr);
    C_func1_kjchng(3, chars.data(), &n);
    return trimmed(chars.data(), static_cast<size_t>(n));
  }
};

#endif
