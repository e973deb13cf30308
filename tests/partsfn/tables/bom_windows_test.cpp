// The BOM format records in the format list and the format information
// window, and the execute button of the BOM window with no output chosen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/volume_table.h"
#include "partsfn/display/bom_windows.h"
#include "partsfn/display/pop_codes.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "tests/partsfn/model/sysfile_builder.h"
#include "tests/partsfn/tables/bom_window_fixture.h"

namespace {

namespace sb = sysfile_builder;

// Builds a system file with two BOM formats, reads it in through a temporary drive, and checks how
// the windows present it. The format records feed the list window and the column-by-column
// information window; the remaining tests run the BOM window's content and event handlers on a
// drawn table. The volume, the drive bytes and the file must all be in place before the system
// file is read, which the set-up does in that order.
sb::Record format(const std::string& name, const std::string& seq_title) {
  using namespace sb;
  Record r{name, {}};
  r.items.push_back(text_item(kBom, 101, seq_title, 50));
  r.items.push_back(text_item(kBom, 201, "PART", 50));
  r.items.push_back(text_item(kBom, 501, "QTY", 50));
  for (const char* t : {"F1", "F2", "F3", "F4"}) r.items.push_back(text_item(kBom, 300, t, 50));
  r.items.push_back(int_item(kBom, 1001, 2));
  r.items.push_back(int_item(kBom, 1002, 7));  // no letter
  r.items.push_back(double_item(kBom, 1101, 3.5));
  r.items.push_back(int_item(kBom, 1201, 1));
  r.items.push_back(double_item(kBom, 1202, 8.0));
  // Code 3 counts the free fields from zero, so the middle column is the fourth one: title F4,
  // shown as FIELD[ 4].
  const int32_t codes[3] = {BOM_CODE_SEQNO, 3, BOM_CODE_QTY};
  const int32_t alignments[3] = {2, 1, 4};
  for (int c = 0; c < 3; ++c) {
    r.items.push_back(int_item(kBom, 700, codes[c]));
    r.items.push_back(double_item(kBom, 800, 21.0));
    r.items.push_back(int_item(kBom, 900, alignments[c]));
  }
  return r;
}

class BomWindowsTest : public BomWindowTest {
 protected:
  void SetUp() override {
    BomWindowTest::SetUp();
    IDM_idm_vvtbl_vvinit();
    // The volume number returned here serves as the drive byte for both the system file and the
    // list file, so it must be nonzero.
    const int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    ASSERT_NE(volume, 0);
    QVFILE.system_drive = static_cast<char>(volume);
    DRVCM.parts_list_drive = static_cast<char>(volume);
    // The directory has to exist before the system file can be written into it.
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    sb::Section bom{"BOM", {}, true, {format("STD", "NO"), format("WIDE", "SEQUENCE-NUMB")}};
    const sb::Bytes bytes = sb::build({bom});
    testsupport::write_file(dir_.file("TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(C_parts_readsysf(), 0);
    for (int32_t w : {102, 103}) {
      ASSERT_EQ(DLM_pop_MakeWindow(w), 0);
      ASSERT_EQ(DLM_pop_DisplayWindow(w), 0);
    }
  }
  void TearDown() override {
    IDM_idm_vvtbl_vvinit();
    BomWindowTest::TearDown();
  }
  static std::string line(int32_t window, int32_t list, int32_t n) {
    char text[512] = {};
    return DLM_pop_GetListItem(window, list, n, text) == 0 ? std::string(text) : "<none>";
  }

  // dir_ must stay declared before drive_, whose initializer takes the path from it; members are
  // built in declaration order.
  testsupport::TempDir dir_;
  testsupport::EnvGuard drive_{"QVDRIVE_Q", dir_.path().c_str()};
};

TEST_F(BomWindowsTest, TheFormatsAreListedAndOneIsShownColumnByColumn) {
  int32_t result = -1;
  WinRequest request{};
  EXPECT_EQ(parts_pop_bomrecs(&result, 102, 1, &request), 0);  // no line asked
  EXPECT_EQ(result, POP_NOTHING);
  request.line = 3;
  EXPECT_EQ(parts_pop_bomrecs(&result, 102, 1, &request), 0);
  EXPECT_EQ(result, POP_DLGMGR_FAILED);
  DLM_pop_DelListItem(102, 1, 0, 0);
  request.line = 2;
  ASSERT_EQ(parts_pop_bomrecs(&result, 102, 1, &request), 1);
  EXPECT_EQ(result, POP_DONE);
  EXPECT_EQ(request.line, 2);
  EXPECT_EQ(line(102, 1, 1), "STD");

  // Short titles give columns 11 wide; the widest title + 2 otherwise.
  int32_t rc = 0;
  EXPECT_EQ(parts_pop_fmtcolwidth(parts_pop_bomrec(&rc, 1)), 11);
  // SEQUENCE-NUMB has 13 characters, and 13 + 2 gives 15. In STD the longest title is PART, and 4
  // + 2 stays below the minimum of 11.
  EXPECT_EQ(parts_pop_fmtcolwidth(parts_pop_bomrec(&rc, 2)), 15);
  EXPECT_EQ(parts_pop_bomrec(&rc, 3), nullptr);
  EXPECT_EQ(rc, POP_EMPTY_RECORD);

  WinRequest info{};
  info.line = 1;
  ASSERT_EQ(parts_pop_fmtinfo(&result, 103, &info), 1);
  EXPECT_EQ(line(103, 13, 1), "NO         F4         QTY        ");
  EXPECT_EQ(line(103, 13, 2), "SEQNO      FIELD[ 4]  QTY        ");
  char width[16];
  // Eight places and three blanks fill the 11-wide column. The width is taken from the record, so
  // the check does not depend on how 21.0 is stored.
  std::snprintf(width, sizeof width, "%-8.2f   ", parts_pop_bomrec(&rc, 1)->columns[0].width);
  EXPECT_EQ(line(103, 13, 3), std::string(width) + width + width);
  EXPECT_EQ(line(103, 13, 4), "C          L          ");  // alignment 4 adds nothing
  info.line = 3;
  EXPECT_EQ(parts_pop_fmtinfo(&result, 103, &info), 0);
  EXPECT_EQ(result, POP_NOTHING);
}

// Window 100's content: laid out anew it names the default list file and
// draws the table picture; shown again with its kept geometry it keeps the
// name the operator gave.
TEST_F(BomWindowsTest, TheTableWindowNamesTheDefaultListFileOnlyWhenLaidOut) {
  place("LIB", "P0");
  int32_t found = 0, added = 0;
  ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
  DLM_pop_SetObjectSize(kBomWindow, 0, 0, 0, 480, 600);
  // The definition's size: laid out without growing.
  const int32_t laid_out = (25 << kListWinWidthShift) | (25 << kListWinHeightShift);
  // Each call must end with POP_DONE; the return code goes back to the caller, which checks it for
  // the fresh layout only.
  const auto content = [](int32_t flags) {
    int32_t result = -1;
    WinRequest request{};
    const int32_t rc =
        parts_bom_content(&result, kBomWindow, 0, 0, 0, 0, "", flags, {}, {}, nullptr, &request);
    EXPECT_EQ(result, POP_DONE);
    return rc;
  };
  char name[256] = {};
  std::strcpy(name, "Q:\\KEPT.TXT");
  // Code 21 puts the name into the window's item 9 and code 31 reads it back into the same buffer.
  C_parts_tbitmctl(21, 9, name);
  EXPECT_EQ(content(laid_out), 1);
  ASSERT_EQ(C_parts_tbitmctl(31, 9, name), 0);
  // The drive part comes from the byte stored during set-up, so the KEPT name has been replaced by
  // the default one.
  EXPECT_EQ(std::string(name), std::string(1, DRVCM.parts_list_drive) + ":\\TARVEX\\PARTSLST.TXT");
  EXPECT_NE(C_mltmi_mifind(7002), 0);
  EXPECT_EQ(bom_state()->row_count, 1);

  // The read above overwrote the buffer, so the operator's name must be copied and put into the
  // window again.
  std::strcpy(name, "Q:\\KEPT.TXT");
  C_parts_tbitmctl(21, 9, name);
  C_parts_mkbomtbl_close();
  // With the shown flag added the same size no longer counts as a new layout, so the name must
  // survive.
  content(laid_out | kListWinShown);
  C_parts_tbitmctl(31, 9, name);
  EXPECT_STREQ(name, "Q:\\KEPT.TXT");
}

// Both outputs off: execute is greyed and the window stays until it is
// closed; nothing is written or placed.
TEST_F(BomWindowsTest, ExecuteWithNoOutputChosenKeepsTheWindowOpen) {
  picture(1);
  // Both switches start at 1, so one press of each button turns them to 0. The third button ends
  // the window with POP_CANCELLED.
  TABLE.detail_switch = TABLE.list_switch = 1;
  script(
      "window 100 20 button\n"  // detail off
      "window 100 21 button\n"  // list file off: execute greyed
      "window 100 18 button\n");
  // Execute is enabled first, so the "enabled 100 25 0" looked for below can only come from the
  // handler greying it.
  DLM_pop_SetEnabledFlag(kBomWindow, 25, 1);
  int32_t result = -1;
  WinRequest request{};
  request.line = 3;
  EXPECT_EQ(parts_bom_event(&result, kBomWindow, 0, 0, 0, 0, "", 0, {}, {}, nullptr, &request), 0)
      << dlgmgr_host::failure();
  EXPECT_EQ(result, POP_CANCELLED) << dlgmgr_host::failure();
  EXPECT_EQ(TABLE.detail_switch, 0);
  EXPECT_EQ(TABLE.list_switch, 0);
  EXPECT_NE(dlgmgr_host::transcript_text().find("enabled 100 25 0"), std::string::npos)
      << dlgmgr_host::transcript_text();
  EXPECT_EQ(DTCOM.detail_number, 0);
}

}  // namespace
