// The parts system file: the start-up read into the parts blocks, the
// record readers, the items by key, and files that are bad.
#include "partsfn/model/sysfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/volume_table.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_mode.h"
#include "parts_fixture.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "sysfile_builder.h"

namespace {

namespace sb = sysfile_builder;

// The parts system directory on drive Q, which maps to a directory of the
// test: the file lies in its folder TARVEX.
class SysfileTest : public PartsTest {
 protected:
  // The order matters: the volume table is emptied before drive Q is added, and the number the
  // table returns goes into system_drive, from which the start-up finds its path. A volume of 0
  // means the drive was not added, and the tests could then find no file.
  void SetUp() override {
    PartsTest::SetUp();
    IDM_idm_vvtbl_vvinit();
    int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    ASSERT_NE(volume, 0);
    QVFILE.system_drive = static_cast<char>(volume);
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    UNITS.unit_length = 25.4;  // a model in millimetres
    // These blocks are globals and outlive a test. Without the reset, a value read by an earlier
    // test could pass for one read by the next.
    HIDDEN = HiddenBlock{};
    PMNC = PmncBlock{};
    TABLE = TableBlock{};
  }
  // The volume table is emptied again so that drive Q does not stay known to tests of other
  // fixtures.
  void TearDown() override {
    IDM_idm_vvtbl_vvinit();
    PartsTest::TearDown();
  }
  void write(const sb::Bytes& bytes) {
    testsupport::write_file(dir_.file("TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
  }
  // The fields have a fixed width and need not end in a zero, so the length is passed in. Blanks
  // and zeros at the end are cut off. For a field of nothing else find_last_not_of gives npos,
  // npos + 1 is 0, and the whole string is erased. The set of characters needs its explicit length
  // 2, or it would end before the zero.
  static std::string text(const char* field, size_t n) {
    std::string t(field, n);
    t.erase(t.find_last_not_of(std::string(" \0", 2)) + 1);
    return t;
  }
  // It has to be declared before drive_: members are initialised in the order of declaration, and
  // drive_ takes the path of this directory.
  testsupport::TempDir dir_;
  testsupport::EnvGuard drive_{"QVDRIVE_Q", dir_.path().c_str()};
};

TEST_F(SysfileTest, StartUpFillsTheBlocksAndTakesTheFirstLibrary) {
  write(sb::build(sb::standard_sections()));
  // The counter runs on across tests, so only its growth during the read is checked, not its
  // value.
  int before = coreutil_host::drmmgc_calls();
  ASSERT_EQ(C_parts_readsysf(), 0);
  EXPECT_GT(coreutil_host::drmmgc_calls(), before);
  EXPECT_EQ(std::string(PARTSSYS.path), "Q:\\TARVEX\\QVPARTS4.BIN");
  // Together 0x30F3. The bits are set as the read gets on: MissingAndBadFiles finds 0x1 alone
  // after a bad magic and 0x3 after a file cut inside a section.
  EXPECT_EQ(PARTSSYS.flags, 0x1 | 0x2 | 0x10 | 0x20 | 0xC0 | 0x3000);
  EXPECT_EQ(PARTSCOM.separator[0], '|');
  EXPECT_EQ(PARTSCOM.tree_indent, 2);
  EXPECT_EQ(text(PARTSCOM.tree_title, 20), "PARTS TREE");
  EXPECT_EQ(text(HIDDEN.title, 20), "HIDDEN LINES");
  EXPECT_EQ(HIDDEN.placement, 3);
  // Each text has its own presence flag, so a text missing from the file can be told from a blank
  // one.
  EXPECT_EQ(PMNC.present2, 1);
  EXPECT_EQ(PMNC.present1, 0);
  EXPECT_EQ(text(PMNC.text2, 80), "PMN TEXT");
  // The bill-of-materials defaults come with the first format read.
  EXPECT_EQ(TABLE.bom_placement, 0);
  PartsBomRecord bom;
  ASSERT_EQ(parts_sysf_bomrec(1, &bom), 0);
  EXPECT_EQ(text(TABLE.bom_title, 20), "PARTS LIST");
  EXPECT_EQ(TABLE.bom_placement, 2);
  EXPECT_EQ(PARTSLIB.value101, 7);
  EXPECT_EQ(text(PARTSLIB.window_title, 20), "LIBRARIES");
  // Library record 1 is taken twice, as the current library and as the one for import, and both
  // copies have to be complete, tables included.
  for (const LibRecord* lib : {&PARTSLIB.current, &PARTSLIB.import}) {
    EXPECT_EQ(text(lib->name, 8), "MECH");
    EXPECT_EQ(text(lib->group, 4), "G1");
    EXPECT_EQ(lib->line_count, 2);
    EXPECT_EQ(lib->lines[1].column, 41);
    EXPECT_EQ(text(lib->lines[1].title, 20), "LINE 2");
    EXPECT_EQ(lib->display_order[1], 2);
  }
}

TEST_F(SysfileTest, MissingAndBadFiles) {
  // No file has been written yet. The start-up and the count report this as -999, the record
  // reader as 202; for a damaged file the same functions give -111 and 205.
  EXPECT_EQ(C_parts_readsysf(), -999);
  EXPECT_EQ(PARTSSYS.flags, 0);
  int32_t count = -1;
  EXPECT_EQ(C_parts_gtlibcnt(&count), -999);
  LibRecord lib;
  EXPECT_EQ(C_parts_getlibdt(1, &lib), 202);

  sb::Bytes good = sb::build(sb::standard_sections());
  sb::Bytes bad_magic = good;
  bad_magic[3] = 'X';
  write(bad_magic);
  EXPECT_EQ(C_parts_readsysf(), -111);
  EXPECT_EQ(PARTSSYS.flags, 0x1);
  // The count reads the file again by itself and finds the damage on its own, so a caller has to
  // check its result even after the start-up has run.
  EXPECT_EQ(C_parts_gtlibcnt(&count), 205);

  write(sb::Bytes(good.begin(), good.begin() + 100));  // a short header
  EXPECT_EQ(C_parts_readsysf(), -111);
  write(sb::Bytes(good.begin(), good.begin() + 300));  // cut inside a section
  EXPECT_EQ(C_parts_readsysf(), -111);
  EXPECT_EQ(PARTSSYS.flags, 0x3);
  write(sb::Bytes(good.begin(), good.end() - 30));  // cut inside the last record
  EXPECT_EQ(C_parts_readsysf(), 0);  // start-up reads record 1 alone
  // The 30 bytes are missing at the end of the file, so the damage shows only when the third
  // library record is asked for.
  EXPECT_EQ(C_parts_getlibdt(3, &lib), 205);

  // 33 sections are too many, though each is sound.
  std::vector<sb::Section> many(33, sb::Section{"EXTRA", {}, false, {}});
  write(sb::build(many));
  EXPECT_EQ(C_parts_readsysf(), -111);
  // 32 sections are the largest number accepted; one more makes the whole file bad.
  many.resize(32);
  write(sb::build(many));
  EXPECT_EQ(C_parts_readsysf(), 0);
}

TEST_F(SysfileTest, AnUnknownSectionIsSkipped) {
  std::vector<sb::Section> s = sb::standard_sections();
  // The extra section stands second and carries an item with a key of the common section and the
  // value 9. The section's name therefore has to decide whether its items are read, not the keys
  // inside it, and the sections behind it must still be found.
  s.insert(s.begin() + 1, sb::Section{"NOTES", {sb::int_item(sb::kCommon, 2501, 9)}, false, {}});
  write(sb::build(s));
  ASSERT_EQ(C_parts_readsysf(), 0);
  EXPECT_EQ(PARTSCOM.tree_indent, 2);  // the other section's item is not read
  EXPECT_EQ(text(HIDDEN.title, 20), "HIDDEN LINES");
  EXPECT_EQ(text(PARTSLIB.current.name, 8), "MECH");
}

TEST_F(SysfileTest, AWrongLengthIsSkippedAtStartUpButRefusedInTheLibraryDefaults) {
  std::vector<sb::Section> s = sb::standard_sections();
  // An integer item has 4 bytes; the added zero makes it 5. It is put in front of the right items,
  // so the checks below also show that the reader steps over it by its real length and still finds
  // the following ones.
  sb::Item wrong = sb::int_item(sb::kCommon, 2501, 5);
  wrong.value.push_back(0);
  s[0].items.insert(s[0].items.begin(), wrong);
  write(sb::build(s));
  ASSERT_EQ(C_parts_readsysf(), 0);
  EXPECT_EQ(PARTSCOM.tree_indent, 2);
  EXPECT_EQ(text(PARTSCOM.tree_title, 20), "PARTS TREE");

  // Here the item is one byte short, 3 instead of 4. The library defaults are read ahead of a
  // record, so one bad default spoils record 1 and the defaults read as record 0, while the
  // start-up itself still returns 0.
  sb::Item lib_wrong = sb::int_item(sb::kLibrary, 901, 5);
  lib_wrong.value.pop_back();
  s[4].items.push_back(lib_wrong);
  write(sb::build(s));
  ASSERT_EQ(C_parts_readsysf(), 0);
  EXPECT_EQ(text(PARTSLIB.current.name, 8), "");  // record 1 could not be read
  LibRecord lib;
  EXPECT_EQ(C_parts_getlibdt(1, &lib), 205);
  EXPECT_EQ(C_parts_getlibdt(0, &lib), 205);
}

TEST_F(SysfileTest, RecordsAreReadOneByOne) {
  write(sb::build(sb::standard_sections()));
  ASSERT_EQ(C_parts_readsysf(), 0);
  int32_t count = 0;
  ASSERT_EQ(C_parts_gtlibcnt(&count), 0);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(C_parts_gtbomcnt(&count), 0);
  EXPECT_EQ(count, 2);
  LibRecord libs[4];
  // Records 2 to 5 are asked for but the file has three, so the range is cut to 2 and 3 and the
  // count says how many entries of libs were filled. A range that begins behind the last record
  // gives 11, and a reversed or negative one gives 10.
  ASSERT_EQ(C_parts_gtlibdt(2, 5, &count, libs), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(text(libs[0].name, 8), "ELEC");
  EXPECT_EQ(text(libs[1].name, 8), "Pipe");
  EXPECT_EQ(libs[1].line_count, 3);
  EXPECT_EQ(C_parts_gtlibdt(5, 6, &count, libs), 11);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(C_parts_gtlibdt(3, 1, &count, libs), 10);
  EXPECT_EQ(C_parts_getlibdt(-1, libs), 10);
  ASSERT_EQ(C_parts_gtlibdt(0, 0, &count, libs), 0);  // the defaults alone
  EXPECT_EQ(text(libs[0].name, 8), "");
  PartsBomRecord boms[2];
  // Record 0 stands for the defaults only with libraries; for the bill of materials the same
  // number is a bad argument.
  EXPECT_EQ(C_parts_gtbomdt(0, 1, &count, boms), 10);
  ASSERT_EQ(C_parts_gtbomdt(1, 2, &count, boms), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(text(boms[1].format_name, 20), "WIDE");
  EXPECT_EQ(text(boms[1].id_title, 50), "PART ID");
  EXPECT_EQ(boms[1].column_count, 2);
  EXPECT_EQ(boms[1].columns[1].width, 50.0);
  EXPECT_EQ(boms[1].columns[1].alignment, 2);
  EXPECT_EQ(boms[1].field_count, 1);
  EXPECT_EQ(boms[1].row_attribute_kind, 5);

  // Without the sections: no records.
  std::vector<sb::Section> s = sb::standard_sections();
  // The first three sections stay, which drops the bill of materials and the libraries. The count
  // then succeeds with 0, while asking for a record gives 28.
  s.resize(3);
  write(sb::build(s));
  ASSERT_EQ(C_parts_gtlibcnt(&count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(C_parts_getlibdt(1, libs), 28);
  EXPECT_EQ(parts_sysf_bomrec(1, boms), 28);
}

TEST_F(SysfileTest, LengthsAreConvertedFromTheFilesUnit) {
  std::vector<sb::Section> s = sb::standard_sections();
  // This replaces the unit item of the common section, so the numbers in the records now count as
  // inches: a width of 10.0 becomes 10.0 * 25.4 = 254.0.
  s[0].items[1] = sb::int_item(sb::kCommon, 1901, 3);  // inch
  write(sb::build(s));
  ASSERT_EQ(C_parts_readsysf(), 0);
  PartsBomRecord bom;
  ASSERT_EQ(parts_sysf_bomrec(1, &bom), 0);
  EXPECT_DOUBLE_EQ(bom.columns[0].width, 254.0);  // 10.0 inches
  EXPECT_DOUBLE_EQ(bom.text_height, 3.5 * 25.4);
  // The record reader takes the unit from PARTSCOM at the time of the call, so the change works
  // without a new start-up read: 7.0 feet are 7.0 * 12 * 25.4 = 2133.6.
  PARTSCOM.length_unit = 4;  // foot
  ASSERT_EQ(parts_sysf_bomrec(1, &bom), 0);
  EXPECT_DOUBLE_EQ(bom.row_height, 7.0 * 25.4 * 12.0);
}

TEST_F(SysfileTest, LibrariesByName) {
  write(sb::build(sb::standard_sections()));
  ASSERT_EQ(C_parts_readsysf(), 0);
  // Both results are filled without an ending zero, which is why the strings below are built with
  // explicit lengths.
  char group[4], user[6];
  ASSERT_EQ(C_parts_gtlibgu("pipe    ", group, user), 0);  // "Pipe" in upper case
  EXPECT_EQ(std::string(group, 2), "G3");
  EXPECT_EQ(std::string(user, 6), "USER03");
  EXPECT_EQ(C_parts_gtlibgu("NONE    ", group, user), 46);
  Part lib = make_part(PART_KIND_LIBRARY);
  Part own = make_part(PART_KIND_OWN);
  LibRecord found;
  // The name is stored on the library part and looked up from there. This search compares case,
  // unlike C_parts_gtlibgu above, so the stored name has to match the file's spelling exactly.
  C_parts_stlibnam(&lib.element, "pipe    ");
  EXPECT_EQ(C_parts_srlibdt(&lib.element, &found), 11);  // the names differ in case
  C_parts_stlibnam(&lib.element, "Pipe    ");
  ASSERT_EQ(C_parts_srlibdt(&lib.element, &found), 0);
  EXPECT_EQ(text(found.title, 40), "PIPING");
  EXPECT_EQ(C_parts_srlibdt(&own.element, &found), 1);
}

// Counts and lengths from the file are checked against the block they
// stand in before anything is read by them.
TEST_F(SysfileTest, CountsAndLengthsThatRunPastTheirBlocksMakeTheFileBad) {
  // The builder notes where counts and lengths stand in the file, so each case can overwrite one
  // 32-bit number of an otherwise sound file.
  sb::Layout at;
  const sb::Bytes good = sb::build(sb::standard_sections(), &at);
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
    int32_t start_up, library1, library3;
  } cases[] = {
      {"item count of COMMON", at.section_at[0] + 4, 1000, -111, 0, 0},
      {"value length of COMMON", at.section_at[0] + 12, 4000, -111, 0, 0},
      {"negative value length", at.section_at[0] + 12, -8, -111, 0, 0},
      {"block of more than 4096 bytes", at.section_at[1], 5000, -111, 0, 0},
      {"item count of a library record", at.record_at[4][0] + 4 + 20, 500, 0, 205, 0},
      {"record count beyond the record part", at.record_part_at[4] + 4, 1000, -111, 205, 205},
      {"record running past the record part", at.record_at[4][2], 2000, 0, 0, 205},
      {"negative record length", at.record_at[4][1], -4, 0, 0, 205},
  };
  // Each case starts from a fresh copy of the good bytes. Damage in the common section stops the
  // start-up but not the library readers, which do not depend on it. A bad length in record 2
  // spoils record 3 as well, since later records are reached by stepping over the earlier ones,
  // while record 1 stays readable.
  for (const Case& c : cases) {
    sb::Bytes bad = good;
    sb::set32(bad, c.offset, c.value);
    write(bad);
    EXPECT_EQ(C_parts_readsysf(), c.start_up) << c.what;
    LibRecord lib;
    EXPECT_EQ(C_parts_getlibdt(1, &lib), c.library1) << c.what;
    EXPECT_EQ(C_parts_getlibdt(3, &lib), c.library3) << c.what;
  }
}

TEST_F(SysfileTest, ItemsByKey) {
  PartsBomRecord bom;
  LibRecord lib;
  // The two records are plain locals without initial values. These calls prepare them and have to
  // come before items are stored, because the storing counts up columns and lines from what it
  // finds in the record.
  C_parts_stkeyinf(1, 0, 0, nullptr, &bom, nullptr);
  C_parts_stkeyinf(2, 0, 0, nullptr, nullptr, &lib);
  sb::Item seven = sb::int_item(sb::kCommon, 2501, 7);
  EXPECT_EQ(C_parts_stkeyinf(0, seven.key, 4, seven.value.data(), &bom, &lib), 0);
  EXPECT_EQ(PARTSCOM.tree_indent, 7);
  // For a known section a wrong length or an unknown item gives -1. An unknown section is passed
  // over with 0, in keeping with the start-up, which skips such sections.
  EXPECT_EQ(C_parts_stkeyinf(0, seven.key, 5, seven.value.data(), &bom, &lib), -1);
  EXPECT_EQ(C_parts_stkeyinf(0, sb::kCommon * 65536 + 2502, 4, seven.value.data(), &bom, &lib), -1);
  EXPECT_EQ(C_parts_stkeyinf(0, 3 * 65536 + 2501, 4, seven.value.data(), &bom, &lib), 0);  // no such section
  // Tables never run over: 21 display-order values, 51 columns, 21 lines.
  for (int i = 0; i < 21; ++i) {
    sb::Item v = sb::int_item(sb::kLibrary, 400, i + 1);
    C_parts_stkeyinf(0, v.key, 4, v.value.data(), &bom, &lib);
    sb::Item title = sb::text_item(sb::kLibrary, 304, "T", 20);
    C_parts_stkeyinf(0, title.key, 20, title.value.data(), &bom, &lib);
  }
  EXPECT_EQ(lib.display_order[19], 20);
  EXPECT_EQ(lib.line_count, 20);
  for (int i = 0; i < 51; ++i) {
    sb::Item a = sb::int_item(sb::kBom, 900, 1);
    C_parts_stkeyinf(0, a.key, 4, a.value.data(), &bom, &lib);
  }
  EXPECT_EQ(bom.column_count, 50);
  // This call clears the display order and also sets its fill position back, so the next value
  // lands at index 0 and not behind the 20 earlier ones.
  C_parts_stkeyinf(3, 0, 0, nullptr, nullptr, &lib);
  EXPECT_EQ(lib.display_order[0], 0);
  sb::Item v = sb::int_item(sb::kLibrary, 400, 9);
  C_parts_stkeyinf(0, v.key, 4, v.value.data(), &bom, &lib);
  EXPECT_EQ(lib.display_order[0], 9);
  EXPECT_EQ(C_parts_swapbyte(0x01020304), 0x04030201);
}

// C_parts_initsysr with kind 1 passes on the codes of C_parts_readsysf unchanged: -999 without a
// file, -111 for a bad one and 0 for a good one.
TEST_F(SysfileTest, TheStartUpReadsTheFileThroughItsKindOne) {
  EXPECT_EQ(C_parts_initsysr(1), -999);
  sb::Bytes good = sb::build(sb::standard_sections());
  sb::Bytes bad_magic = good;
  bad_magic[3] = 'X';
  write(bad_magic);
  EXPECT_EQ(C_parts_initsysr(1), -111);
  write(good);
  EXPECT_EQ(C_parts_initsysr(1), 0);
}

}  // namespace
