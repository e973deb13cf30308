// The BOM list file: the texts of the table picture written line by line in
// the three output modes, the line break at the limit, the default name,
// texts that lie in no cell, and writing over an existing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/volume_table.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "tests/partsfn/model/sysfile_builder.h"
#include "tests/partsfn/tables/bom_fixture.h"

namespace {

namespace sb = sysfile_builder;

// A format of SEQNO (right), PARTSID (centred) and QTY (right) columns of
// 2, `id_chars` and 3 characters at a text height of 7; the QTY column has
// no title.
sb::Record list_format(const std::string& name, int32_t id_chars) {
  using namespace sb;
  Record r{name, {}};
  r.items.push_back(text_item(kBom, 101, "NO", 50));
  r.items.push_back(text_item(kBom, 201, "PART", 50));
  r.items.push_back(text_item(kBom, 501, "", 50));
  r.items.push_back(int_item(kBom, 1001, 1));
  r.items.push_back(int_item(kBom, 1002, 0));
  r.items.push_back(double_item(kBom, 1101, 7.0));
  r.items.push_back(int_item(kBom, 1201, 1));
  r.items.push_back(double_item(kBom, 1202, 10.0));
  const int32_t codes[3] = {BOM_CODE_SEQNO, BOM_CODE_PARTSID, BOM_CODE_QTY};
  const double widths[3] = {14.0, 7.0 * id_chars, 21.0};
  const int32_t alignments[3] = {3, 2, 3};
  for (int c = 0; c < 3; ++c) {
    r.items.push_back(int_item(kBom, 700, codes[c]));
    r.items.push_back(double_item(kBom, 800, widths[c]));
    r.items.push_back(int_item(kBom, 900, alignments[c]));
  }
  r.items.push_back(int_item(kBom, 1301, 4));
  return r;
}

class BomListFileTest : public BomTest {
 protected:
  void SetUp() override {
    BomTest::SetUp();
    dlgmgr_host::reset();
    ssrlib_host::reset();
    KANJI.next_text_set = 0;
    parts_tbl_libforget();
    ASSERT_EQ(DLM_pop_MakeWindow(kBomWindow), 0);
    ASSERT_EQ(DLM_pop_DisplayWindow(kBomWindow), 0);
    PARTSC3.current_window = kBomWindow;
    DLM_pop_SetObjectSize(kBomWindow, 6, 10, 36, 464, 520);
    IDM_idm_vvtbl_vvinit();
    const int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    ASSERT_NE(volume, 0);
    QVFILE.system_drive = static_cast<char>(volume);
    DRVCM.parts_list_drive = static_cast<char>(volume);
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    UNITS.unit_length = 25.4;
    UNITS.distance_tol = 0.01;
    sb::Section bom{"BOM", {sb::text_item(sb::kBom, 1401, "PARTS LIST", 20)}, true, {}};
    bom.records = {list_format("NARROW", 6), list_format("WIDE", 500)};
    const sb::Bytes bytes = sb::build({bom});
    testsupport::write_file(dir_.file("TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(C_parts_readsysf(), 0);
    C_parts_tbitmctl(21, 9, const_cast<char*>(out_name_.c_str()));
  }
  void TearDown() override {
    BomTest::TearDown();
    PARTSC3.current_window = 0;
    IDM_idm_vvtbl_vvinit();
    dlgmgr_host::reset();
    ssrlib_host::reset();
  }
  // The picture of a format with ABC twice, a part whose id ends in a
  // double-byte character across the id column's edge, and ZZ.
  void picture(int32_t format) {
    PartsBomRecord r{};
    ASSERT_EQ(parts_sysf_bomrec(format, &r), 0);
    C_parts_tblinit();
    C_parts_tblset(format, r);
    place("LIB", "ABC");
    place("LIB", "ABC");
    place("LIB", "ABCDE\x82\xA0");
    place("LIB", "ZZ");
    int32_t found = 0, added = 0;
    ASSERT_EQ(bom_collect_all(0, &found, &added), 0);
    WinRequest request{};
    ASSERT_EQ(C_parts_mkbomtbl(kBomWindow, 0, 0, 0, 0, nullptr, 0, ListWinCallback{}, ListWinCallback{}, nullptr,
                               &request),
              0);
  }
  std::string written() { return testsupport::read_file(dir_.file("OUT.TXT")); }
  static int32_t dialogs(int32_t number) {
    int32_t n = 0;
    for (const auto& r : dlgmgr_host::transcript()) n += r.message && r.block == 7 && r.number == number;
    return n;
  }

  testsupport::TempDir dir_;
  testsupport::EnvGuard drive_{"QVDRIVE_Q", dir_.path().c_str()};
  std::string out_name_ = "Q:\\OUT.TXT";
};

TEST_F(BomListFileTest, EachOutputModeWritesTheTitleAndOneLinePerRow) {
  struct Case {
    int32_t mode;
    char fill1, fill2;
    const char* want;
  } cases[] = {
      // Fixed columns: a centred 3 in 6 gets one blank before and two
      // after; the double-byte character is cut whole and leaves a blank;
      // the empty title adds nothing, so the title line is shorter.
      {1, ' ', ' ', "NO PART \n 1 ABC    2\n 2ABCDE   1\n 3  ZZ    1\n"},
      {2, ';', ' ', "NO;PART;;\n1;ABC;2;\n2;ABCDE\x82\xA0;1;\n3;ZZ;1;\n"},
      {3, ',', '"', "\"NO\",\"PART\",\"\",\n1,\"ABC\",2,\n2,\"ABCDE\x82\xA0\",1,\n3,\"ZZ\",1,\n"},
  };
  picture(1);
  for (const Case& c : cases) {
    TABLE.output_mode = c.mode;
    TABLE.title_switch = 1;
    TABLE.fill1[0] = c.fill1;
    TABLE.fill2[0] = c.fill2;
    std::remove(dir_.file("OUT.TXT").c_str());
    ASSERT_EQ(C_parts_tbloutpt(), 0) << c.mode;
    EXPECT_EQ(written(), c.want) << c.mode;
  }
}

TEST_F(BomListFileTest, ALineLongerThanTheLimitBreaksBetweenCells) {
  // The id column is 500 characters wide, so the limit is 500: each row
  // breaks before the id cell and again before the quantity.
  picture(2);
  TABLE.output_mode = 1;
  TABLE.title_switch = 0;
  ASSERT_EQ(C_parts_tbloutpt(), 0);
  std::string abc(248, ' ');
  abc.append("ABC").append(249, ' ');
  const std::string text = written();
  std::string want = " 1\n";
  want += abc;
  want += "\n  2\n";
  EXPECT_EQ(text.substr(0, want.size()), want);
}

TEST_F(BomListFileTest, TextsInNoCellAreSkippedAndEmptyCellsFilled) {
  picture(1);
  // A stray text left of the first column in the first row, and the
  // quantity of the last row gone.
  C_mltmi_micrnt(C_mltmi_mifind(7002));
  int32_t rec[kTextParamWords];
  parts_tbl_txtattr(rec);
  const double at[2] = {-30.0, 2.0};
  ElemPtr made{};
  int32_t status = 0;
  ASSERT_EQ(C_merpl_puttxt(1, at, rec, 5, "STRAY", &made, &status), 0);
  ElemPtr qty{};
  ASSERT_EQ(parts_tbl_celltext(2, 2, &qty), 1);
  C_mgers_erasee(&qty, &status);
  TABLE.output_mode = 3;
  TABLE.title_switch = 0;
  TABLE.fill1[0] = ',';
  TABLE.fill2[0] = '\'';
  ASSERT_EQ(C_parts_tbloutpt(), 0);
  EXPECT_EQ(written(), "1,'ABC',2,\n2,'ABCDE\x82\xA0',1,\n3,'ZZ',,\n");
}

TEST_F(BomListFileTest, WritingOverAFileAsksFirstAndTheDefaultNameIsInTheListDirectory) {
  picture(1);
  TABLE.output_mode = 2;
  TABLE.title_switch = 0;
  TABLE.fill1[0] = ';';
  testsupport::write_file(dir_.file("OUT.TXT"), "OLD\n");
  dlgmgr_host::answer_message_box(16);  // the second button: no
  EXPECT_EQ(C_parts_tbloutpt(), 2);
  EXPECT_EQ(written(), "OLD\n");
  dlgmgr_host::answer_message_box(4);
  EXPECT_EQ(C_parts_tbloutpt(), 0);
  EXPECT_EQ(written(), "1;ABC;2;\n2;ABCDE\x82\xA0;1;\n3;ZZ;1;\n");
  EXPECT_EQ(dialogs(147), 2);

  C_parts_bomini();
  char name[132] = {};
  C_parts_tbitmctl(31, 9, name);
  C_parts_gtflpath(0, name);
  EXPECT_STREQ(name, "Q:\\TARVEX\\PARTSLST.TXT");
  mkdir(dir_.file("TARVEX").c_str(), 0700);
  EXPECT_EQ(C_parts_tbloutpt(), 0);
  EXPECT_EQ(testsupport::read_file(dir_.file("TARVEX/PARTSLST.TXT")), "1;ABC;2;\n2;ABCDE\x82\xA0;1;\n3;ZZ;1;\n");
}

TEST(BomPadField, CutsWholeCharactersAndPadsByAlignment) {
  struct Case {
    int32_t alignment, width;
    const char* text;
    int32_t rc;
    const char* want;
  } cases[] = {
      {1, 5, "AB", 0, "AB   "},
      {2, 6, "ABC", 0, " ABC  "},
      {3, 4, "AB", 0, "  AB"},
      {1, 3, "ABCD", 0, "ABC"},
      {1, 3, "A\x82\xA0\x82\xA0", 0, "A\x82\xA0"},
      {1, 2, "A\x82\xA0", 0, "A "},
      {4, 3, "A", -1, ""},
      {1, 0, "A", -1, ""},
  };
  for (const Case& c : cases) {
    char out[16] = {};
    EXPECT_EQ(bom_pad_field(c.alignment, c.width, static_cast<int32_t>(std::strlen(c.text)), c.text, out), c.rc);
    if (c.rc == 0) {
      EXPECT_STREQ(out, c.want) << c.text;
    }
  }
  char out[4] = {};
  EXPECT_EQ(bom_pad_field(1, 3, 0, "A", out), -1);
}

TEST(BomTextList, SortsIntoLinesWithinHalfTheToleranceFirstRowFirst) {
  TABLE = TableBlock{};
  UNITS.distance_tol = 0.2;
  struct Text {
    double x, y;
    const char* text;
  } texts[] = {{5, 20.05, "B2"}, {1, 10.0, "A1"}, {1, 20.0, "B1"}, {3, 9.95, "A3"}, {3, 10.0, "A2"}, {1, 30.2, "C"}};
  for (int direction : {1, -1}) {
    int32_t i = 0;
    for (const Text& t : texts) {
      BomTextData d{{t.x, t.y}, 0, {}};
      std::strcpy(d.text, t.text);
      ASSERT_EQ(bom_textlist_ctl(21, ++i, &d), 0);
    }
    ASSERT_EQ(bom_textlist_sort(direction), 0);
    std::string got;
    BomTextData d{};
    for (int32_t k = 1; bom_textlist_ctl(31, k, &d) == 0; ++k) got += std::string(d.text) + " ";
    // A3 (9.95) starts the lowest line; A2 ties A3's x and comes later.
    EXPECT_EQ(got, direction == 1 ? "A1 A3 A2 B1 B2 C " : "C B1 B2 A1 A3 A2 ") << direction;
    EXPECT_EQ(bom_textlist_ctl(11, 1, nullptr), 0);
    EXPECT_EQ(TABLE.text_count, 0);
  }
  BomTextData d{};
  EXPECT_EQ(bom_textlist_ctl(31, 0, &d), BOM_BAD_INDEX);
  EXPECT_EQ(bom_textlist_ctl(31, 1, &d), BOM_BAD_INDEX);
  EXPECT_EQ(bom_textlist_ctl(41, 1, &d), BOM_BAD_KIND);
  EXPECT_EQ(bom_textlist_sort(0), BOM_BAD_KIND);
}

}  // namespace
