/*
 * Tests how the system volume is chosen and how the system files on it are read, queried and
 * applied. The file tests write text into the TARVEX directory on the fixture's drive S, have it
 * read into a cache by file number, then query single keys or let a table of keyword records call
 * a handler. Both the volume and the file contents are kept until they are reset, so a changed
 * variable or file has no effect before that.
 */
#include "idmsys/sys/system_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "system_files_fixture.h"

namespace {

using testsupport::SystemFilesFixture;

class SystemFilesTest : public SystemFilesFixture {};

TEST_F(SystemFilesTest, SystemVolumeFromQvvolOrTheCurrentDrive) {
  char name[2];
  EXPECT_EQ(CFU_init_GetSvol(name), CFU_SVOL_OK);
  EXPECT_STREQ(name, "S");
  char path[32];
  EXPECT_EQ(CFU_init_MakePath(5, path), 0);
  EXPECT_STREQ(path, "S:\\TARVEX\\QVFILE4.DEF");
  EXPECT_EQ(CFU_init_MakePath(7, path), -1);

  // The answer is kept until the system volume is determined again.
  set_env("QVVOL", "C");
  EXPECT_EQ(CFU_init_GetSvol(name), CFU_SVOL_OK);
  EXPECT_STREQ(name, "S");

  // The order of the cases matters: C's TARVEX directory, once made, stays for the later ones, so
  // those that need C without it come first.
  struct {
    const char* qvvol;
    bool c_has_tarvex;
    const char* name;
    int state;
  } cases[] = {
      {"s", false, "S", CFU_SVOL_OK},    // one letter, either case
      {"DD", false, "C", CFU_SVOL_NO_TARVEX},
      {"Q", false, "C", CFU_SVOL_NO_TARVEX},  // no such drive
      {"C", false, "C", CFU_SVOL_NO_TARVEX},  // C has no TARVEX: the current drive, C
      {"C", true, "C", CFU_SVOL_OK},
      {nullptr, true, "C", CFU_SVOL_OK},
  };
  for (const auto& c : cases) {
    set_env("QVVOL", c.qvvol);
    if (c.c_has_tarvex) std::filesystem::create_directories(drive_dir('C') + "/TARVEX");
    cfu::forget_system_volume();
    EXPECT_EQ(CFU_init_GetSvol(name), c.state) << (c.qvvol ? c.qvvol : "(unset)");
    EXPECT_STREQ(name, c.name) << (c.qvvol ? c.qvvol : "(unset)");
  }
  // A volume that is not ready leaves no path to build, even for a valid file number, until a
  // usable one is set.
  EXPECT_EQ(CFU_init_SetSvol("q:"), CFU_SVOL_NOT_READY);
  EXPECT_EQ(CFU_init_MakePath(1, path), -1);
  EXPECT_EQ(CFU_init_SetSvol("s"), CFU_SVOL_OK);
  EXPECT_EQ(CFU_init_SetSvol_Defaults("C"), 0);
  std::filesystem::remove(drive_dir('C') + "/TARVEX");
  EXPECT_EQ(CFU_init_SetSvol_Defaults("C"), 2);
}

TEST_F(SystemFilesTest, LinesCommentsMarksAndBlanks) {
  write_system_file("TARVEX4.SYS",
                    "NDFLST=1A,2-15\n"
                    "* a comment line\n"
                    "   SHOTXT = Yes\r\n"
                    "#PRVLST=Y\n"
                    "no equals sign\n"
                    "\n"
                    "KE\x82\xA0Y=va\x88\x9Flue * trailing comment\n"
                    "LONGKEYWORDNAME=x\n");
  // Reading drops the # mark and the bytes above 0x7F, and cuts keys to 11 characters, so
  // LONGKEYWORDNAME is found as LONGKEYWORD. The key asked for is not folded to upper case: shotxt
  // finds nothing.
  ASSERT_EQ(CFU_init_ReadFileData(1), 0);
  char value[256];
  struct {
    const char* key;
    int rc;
    const char* value;
  } cases[] = {
      {"NDFLST", 0, "1A,2-15"}, {"SHOTXT", 0, "Yes"}, {"shotxt", 0, ""}, {"PRVLST", 0, "Y"},
      {"KEY", 0, "value"},      {"LONGKEYWORD", 0, "x"}, {"MISSING", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFU_init_QueryFileData(1, c.key, value), c.rc) << c.key;
    EXPECT_STREQ(value, c.value) << c.key;
  }
  // QueryFileData reports a missing key just by an empty value with code 0; QueryFileData2 tells
  // it apart with -2.
  EXPECT_EQ(CFU_init_QueryFileData2(1, "SHOTXT", 0, value), 0);
  EXPECT_EQ(CFU_init_QueryFileData2(1, "NOPE", 0, value), -2);
  EXPECT_EQ(CFU_init_QueryFileData(2, "NDFLST", value), -1);  // file 2 not read
}

TEST_F(SystemFilesTest, RepeatedKeysLongValuesAndTheCache) {
  // Keys in the file are folded to upper case, so k=two counts as a second value of K.
  write_system_file("QVFILE4.SYS", "K=one\nk=two\nOTHER=x\nK=three\nLONG=" + std::string(300, 'v') + "\n");
  ASSERT_EQ(CFU_init_ReadFileData(2), 0);
  char value[256];
  EXPECT_EQ(CFU_init_QueryFileData(2, "K", value), 0);
  EXPECT_STREQ(value, "three");
  std::vector<std::string> seen;
  int rc;
  // The index picks one of the repeated lines, in file order. Past the last one the code is -3,
  // not the -2 of an unknown key.
  for (int k = 0; (rc = CFU_init_QueryFileData2(2, "K", k, value)) == 0; ++k) seen.push_back(value);
  EXPECT_EQ(rc, -3);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(CFU_init_QueryFileData(2, "LONG", value), 0);
  // The 300 characters are cut to 255, which leaves room for the terminator in value[256].
  EXPECT_EQ(std::string(value), std::string(255, 'v'));

  write_system_file("QVFILE4.SYS", "K=changed\n");
  EXPECT_EQ(CFU_init_ReadFileData(2), -1);  // kept
  CFU_init_QueryFileData(2, "K", value);
  EXPECT_STREQ(value, "three");
  CFU_init_ResetFileData(2);
  EXPECT_EQ(CFU_init_ReadFileData(2), 0);
  CFU_init_QueryFileData(2, "K", value);
  EXPECT_STREQ(value, "changed");
  EXPECT_EQ(CFU_init_ReadFileData(3), -4);  // QVHC4.SYS is missing
  EXPECT_EQ(CFU_init_ReadFileData(9), -4);
}

// The handler gets no context argument, so its calls are gathered here; the test clears them
// before each pass.
std::vector<std::vector<std::string>> g_calls;

void record(int kind, CfuValueArea area) {
  std::vector<std::string> fields{std::to_string(kind)};
  for (int i = 0; i < CFU_VALUE_FIELDS; ++i) fields.push_back(area[i]);
  g_calls.push_back(fields);
}

TEST_F(SystemFilesTest, KeywordRecordsShapeValuesAndFallBackToDefaults) {
  write_system_file("QVFILE4.SYS",
                    "SPLIT=,a b,,C d ,e,f,g,h\n"
                    "UPPER=ab c  \n"
                    "TWICE=first\n"
                    "TWICE=second\n");
  ASSERT_EQ(CFU_init_ReadFileData(2), 0);
  const CfuKeywordRecord records[] = {
      {"SPLIT", {0, 0, 1, 1, 1}, record, 0, {}},
      {"UPPER", {0, 0, 0, 1, 0}, record, 0, {}},
      {"TWICE", {1, 0, 0, 0, 0}, record, 0, {}},
      {"ABSENT", {1, 0, 0, 0, 0}, record, 2, {"d1", "d2"}},
      {"NOHANDLER", {0, 0, 0, 0, 0}, nullptr, 0, {}},
  };
  g_calls.clear();
  EXPECT_EQ(CFU_init_InitSystemFile(2, records, 5), 0);
  ASSERT_EQ(g_calls.size(), 4u);
  // The leading empty field is kept and the later one dropped, blanks inside fields go, and h is
  // lost because the area holds six fields.
  EXPECT_EQ(g_calls[0], (std::vector<std::string>{"1", "", "AB", "CD", "E", "F", "G"}));
  EXPECT_EQ(g_calls[1], (std::vector<std::string>{"1", "AB C", "", "", "", "", ""}));
  // The first pass makes one call per record, with the last of the repeated lines.
  EXPECT_EQ(g_calls[2], (std::vector<std::string>{"1", "second", "", "", "", "", ""}));
  EXPECT_EQ(g_calls[3], (std::vector<std::string>{"1", "d1", "d2", "", "", "", ""}));

  // Re-applying calls the handler once per line and skips missing keys.
  g_calls.clear();
  // SPLIT and UPPER are in the file too, but their first flag is 0 and they are passed over. The
  // two calls both come from TWICE.
  EXPECT_EQ(CFU_init_ReInitSystemFile(2, records, 5), 0);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0][1], "first");
  EXPECT_EQ(g_calls[1][1], "second");

  // A file that is not cached gives every record its defaults.
  g_calls.clear();
  CFU_init_InitSystemFile(1, records + 3, 1);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0][2], "d2");
}

TEST_F(SystemFilesTest, VolumeNames) {
  for (const char* ok : {"c:", "C:"}) EXPECT_EQ(CFU_init_CheckVname(ok), 0) << ok;
  for (const char* bad : {"C", "CC:", "1:", "", "C:\\"}) EXPECT_EQ(CFU_init_CheckVname(bad), -1) << bad;
}

}  // namespace
