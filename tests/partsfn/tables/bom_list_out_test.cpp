// The list-out window: keyed list-file names split into drive, directory
// and an 8.3 name, the checks against the disk, the fill characters, and
// cancel putting every setting back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "idmsys/idm/volume_table.h"
#include "partsfn/model/global_values.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

// Runs the list-out window from scripted operator actions and checks the settings left in TABLE,
// the list file on disk and the messages shown. The fixture registers drive Q, which an
// environment variable points at a temporary directory, and displays window 101. A test queues its
// message box answers and its script first, then calls run(), which returns 1 for OK and 0 for
// other endings and passes back the ending code. Two tests skip the window and call the name
// splitting and the disk check directly.
constexpr int32_t kListOut = 101;

// True for directories as well as files; a failed stat counts as not there.
bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

class BomListOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgmgr_host::reset();
    TABLE = TableBlock{};
    IDM_idm_vvtbl_vvinit();
    const int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    ASSERT_NE(volume, 0);
    // This drive completes names keyed without one: "list.txt" becomes Q:\TARVEX\LIST.TXT.
    DRVCM.parts_list_drive = static_cast<char>(volume);
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    mkdir(dir_.file("WORK").c_str(), 0700);
    ASSERT_EQ(DLM_pop_MakeWindow(kListOut), 0);
    ASSERT_EQ(DLM_pop_DisplayWindow(kListOut), 0);
  }
  // The volume table, the dialog host and TABLE are global, so they are cleared for the tests that
  // follow.
  void TearDown() override {
    IDM_idm_vvtbl_vvinit();
    dlgmgr_host::reset();
    TABLE = TableBlock{};
  }
  // A failed assertion here returns from this helper only; the calling test goes on.
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
  }
  // Runs the window as the window administrator does: 1 or 0, and the
  // ending code.
  int32_t run(int32_t* ending) {
    return C_parts_tbllsout(ending, kListOut, 0, 0, 0, 0, nullptr, 0, ListWinCallback{}, ListWinCallback{}, nullptr,
                            nullptr);
  }
  // The stored name is expanded in place to its full path, so tests compare drive, directory and
  // name together.
  static std::string kept_name() {
    char name[132] = {};
    C_parts_tbitmctl(31, 9, name);
    C_parts_gtflpath(0, name);
    return name;
  }
  // Counts over the whole transcript since the last reset, so a second run in the same test adds
  // to the first.
  static int32_t dialogs(int32_t number) {
    int32_t n = 0;
    for (const auto& r : dlgmgr_host::transcript()) n += r.message && r.block == 7 && r.number == number;
    return n;
  }

  testsupport::TempDir dir_;
  // Has to stay below dir_: members are built in order of declaration, and this one needs the
  // directory's path.
  testsupport::EnvGuard drive_{"QVDRIVE_Q", dir_.path().c_str()};
};

TEST_F(BomListOutTest, KeyedNamesSplitIntoDriveDirectoryAndAnEightThreeName) {
  // The result is 0 for a usable name, 1 for an empty one, 2 for a missing or malformed file name
  // and 3 for a bad drive or directory part. The name part is limited to eight characters and the
  // extension to three, so "ABCDEFGHI" and "A.TEXT" both give 2.
  struct Case {
    const char* keyed;
    int32_t rc;
    const char* directory;
    const char* name;
  } cases[] = {
      {"list.txt", 0, "Q:\\TARVEX", "LIST.TXT"},
      {"C:\\work\\a.b", 0, "C:\\WORK", "A.B"},
      {"d:list", 0, "D:\\TARVEX", "LIST"},
      {"\\work\\x", 0, "Q:\\WORK", "X"},
      {"c:\\x.t", 0, "C:", "X.T"},
      {"name  ", 0, "Q:\\TARVEX", "NAME"},  // trailing blanks dropped
      {"\x95\x5C.TXT", 0, "Q:\\TARVEX", "\x95\x5C.TXT"},  // the trail byte is no separator
      {"", 1, "", ""},
      {"\\", 2, "", ""},
      {":", 2, "", ""},
      {"C:", 2, "", ""},
      {"C:\\", 2, "", ""},
      {"ABCDEFGHI", 2, "", ""},
      {"ABCDEFGHI.T", 2, "", ""},
      {"A.TEXT", 2, "", ""},
      {".TXT", 2, "", ""},
      {"NAME .TXT", 2, "", ""},
      {"1:\\A.B", 3, "", ""},
      {"C:WORK\\A.B", 3, "", ""},
  };
  for (const Case& c : cases) {
    char full[132] = {}, directory[132] = {}, name[16] = {};
    EXPECT_EQ(bom_listname_split(static_cast<int32_t>(std::strlen(c.keyed)), c.keyed, full, directory, name), c.rc)
        << c.keyed;
    // The three outputs are compared only for a name that was accepted.
    if (c.rc != 0) continue;
    EXPECT_STREQ(directory, c.directory) << c.keyed;
    EXPECT_STREQ(name, c.name) << c.keyed;
    // The root directory is given as "C:" without a backslash, so the same joining rule yields
    // C:\X.T there too.
    EXPECT_EQ(std::string(full), std::string(c.directory) + "\\" + c.name) << c.keyed;
  }
}

TEST_F(BomListOutTest, ThePlaceIsCheckedOnDisk) {
  testsupport::write_file(dir_.file("WORK/OLD.TXT"), "OLD\n");
  // 2032 reports a file that already exists, 2047 a directory that does not. The directory is
  // passed apart from the full name, and a bare "Q:" stands for the root.
  struct Case {
    const char* directory;
    const char* full;
    int32_t rc;
  } cases[] = {
      {"Q:\\WORK", "Q:\\WORK\\NEW.TXT", 0},
      {"Q:", "Q:\\NEW.TXT", 0},
      {"Q:\\WORK", "Q:\\WORK\\OLD.TXT", 2032},
      {"Q:\\NONE", "Q:\\NONE\\A.TXT", 2047},
      {"W:\\WORK", "W:\\WORK\\A.TXT", 2001},  // no such drive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bom_listname_check(static_cast<int32_t>(std::strlen(c.directory)), c.directory,
                                 static_cast<int32_t>(std::strlen(c.full)), c.full),
              c.rc)
        << c.full;
  }
  // Neither check leaves a file behind or changes the one there.
  EXPECT_FALSE(exists(dir_.file("WORK/NEW.TXT")));
  EXPECT_EQ(testsupport::read_file(dir_.file("WORK/OLD.TXT")), "OLD\n");
}

TEST_F(BomListOutTest, OkTakesTheNameAndAnExistingFileIsDeletedOnlyWhenConfirmed) {
  testsupport::write_file(dir_.file("WORK/OLD.TXT"), "OLD\n");
  TABLE.output_mode = 1;
  // Keyed twice and refused twice; cancel then keeps the old setting.
  dlgmgr_host::answer_message_box(16);
  // Each key-in of an existing file's name asks once, so two key-ins need two queued answers.
  dlgmgr_host::answer_message_box(16);
  int32_t ending = -1;
  script(
      "window 101 3 button\n"
      "window 101 5 keyin ;\n"
      "window 101 9 keyin q:\\work\\old.txt\n"
      "window 101 9 keyin q:\\work\\old.txt\n"
      "window 101 11 button\n");
  EXPECT_EQ(run(&ending), 0);
  EXPECT_EQ(ending, 30);
  EXPECT_EQ(dialogs(148), 2);
  EXPECT_TRUE(exists(dir_.file("WORK/OLD.TXT")));
  // Button 3 had switched to mode 2, as the second run shows, so the 1 here is the value cancel
  // restored.
  EXPECT_EQ(TABLE.output_mode, 1);

  dlgmgr_host::answer_message_box(4);  // yes
  script(
      "window 101 3 button\n"
      "window 101 5 keyin ;\n"
      "window 101 9 keyin q:\\work\\old.txt\n"
      "window 101 10 button\n");
  EXPECT_EQ(run(&ending), 1) << dlgmgr_host::failure();
  EXPECT_EQ(ending, 0);
  EXPECT_FALSE(exists(dir_.file("WORK/OLD.TXT")));
  // The name was keyed in small letters and is kept in capitals.
  EXPECT_EQ(kept_name(), "Q:\\WORK\\OLD.TXT");
  EXPECT_EQ(TABLE.output_mode, 2);
  EXPECT_STREQ(TABLE.fill1, ";");
}

TEST_F(BomListOutTest, CancelPutsEverythingBackEvenAfterOkOnABadName) {
  TABLE.output_mode = 2;
  TABLE.title_switch = 1;
  // Only the first character is written; SetUp zeroed TABLE, so the string is already terminated.
  TABLE.fill1[0] = ',';
  TABLE.fill2[0] = '"';
  C_parts_tbitmctl(21, 9, const_cast<char*>("Q:\\TARVEX\\KEPT.TXT"));
  // Taken through the same expansion as the later check, so the two can be compared directly.
  const std::string before = kept_name();
  script(
      "window 101 5 keyin ab\n"     // two characters: refused, the key-in shows ',' again
      "window 101 4 button\n"       // mode 3
      "window 101 6 keyin !\n"
      "window 101 7 button\n"       // title off
      "window 101 9 keyin ABCDEFGHIJ.TXT\n"
      "window 101 10 button\n"      // OK on a bad name: the window stays
      "window 101 11 button\n");
  int32_t ending = -1;
  EXPECT_EQ(run(&ending), 0) << dlgmgr_host::failure();
  EXPECT_EQ(ending, 30);
  // Lower bounds only: the test requires each message to appear but does not fix how often.
  EXPECT_GE(dialogs(136), 1);
  EXPECT_GE(dialogs(130), 1);
  // The script changed the mode, a fill character and the title switch before cancelling, so these
  // values must have been put back.
  EXPECT_EQ(TABLE.output_mode, 2);
  EXPECT_EQ(TABLE.title_switch, 1);
  EXPECT_STREQ(TABLE.fill1, ",");
  EXPECT_STREQ(TABLE.fill2, "\"");
  EXPECT_EQ(kept_name(), before);
}

TEST_F(BomListOutTest, OtherAttentionsEndTheWindowWithTheirCodes) {
  struct Case {
    const char* action;
    int32_t ending;
  } cases[] = {{"end\n", 33}, {"menu -1 1\n", 31}, {"back\n", 29}};
  for (const Case& c : cases) {
    // The reset clears the dialog host, so the window has to be made and displayed again for each
    // case.
    dlgmgr_host::reset();
    ASSERT_EQ(DLM_pop_MakeWindow(kListOut), 0);
    ASSERT_EQ(DLM_pop_DisplayWindow(kListOut), 0);
    script(c.action);
    // -1 is none of the expected codes, so an ending that was never written shows up as a failure.
    int32_t ending = -1;
    EXPECT_EQ(run(&ending), 0) << c.action;
    EXPECT_EQ(ending, c.ending) << c.action << dlgmgr_host::failure();
  }
}

}  // namespace
