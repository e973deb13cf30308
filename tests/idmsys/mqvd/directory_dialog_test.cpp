/*
 * Tests of the host directory dialog: its path arithmetic, the dialog run from start to finish by
 * scripted operator steps, and the choice of a start-up directory. A scripted test fills the step
 * list with drive() and then calls run(), which opens the dialog modally. Each step's check runs
 * just before its own input is handed over, so it sees the effect of the step before it. The
 * outcome is read from the IdmModelSC the caller passed in, which must change only when the dialog
 * returns 1. The path and start-up tests call their functions directly, without steps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/directory_dialog.h"

namespace {

// Row numbers in the steps depend on the directories and volumes set up here, so adding one can
// shift the selections in several tests. Under C:\DWG the subdirectories come out as ARCH.OLD,
// NEW.OLD, OLD, PARTS, in rows 3 to 6, after the two fixed rows for the volume's directory and
// "..".
class DirectoryDialogTest : public testsupport::DrawingFilesFixture {
 protected:
  void SetUp() override {
    // Volumes of the host list before the local one: a host that never
    // answers and the drawing server's own drive.
    system_file_ += "QVSERVER=G:GXS_GX1\nCONNECT=UNIX_WS1:/usr\nCONNECT=WIN_SRV1:K:\\\n";
    // The base appends its own CONNECT entries to the same text, so the lines above must be added
    // first for WS1 and SRV1 to come before QVLOCAL in the host list. The base also names WS1:/usr
    // again, yet the list is expected to show it once.
    DrawingFilesFixture::SetUp();
    // Two names end in .OLD and one is plain OLD, so the pattern *.OLD has both matches and a near
    // miss.
    for (const char* d : {"DWG/OLD/V1", "DWG/NEW.OLD", "DWG/ARCH.OLD", "DWG/PARTS"}) directory(d);
  }

  // These helpers fix the window number. Their names hide the base versions, so the base calls
  // must be qualified; an unqualified call would find only the one declared here.
  static UiObject* object(int n) { return DrawingFilesFixture::object(MQVD_DIRSEL_WINDOW, n); }
  static std::vector<std::string> rows(int n) { return DrawingFilesFixture::rows(MQVD_DIRSEL_WINDOW, n); }
  static std::string text(int n) { return DrawingFilesFixture::text(MQVD_DIRSEL_WINDOW, n); }
  static int enabled(int n) { return value(MQVD_DIRSEL_WINDOW, n, UI_ATTR_ENABLED); }
  static std::string label() { return DrawingFilesFixture::text(MQVD_DIRSEL_WINDOW, MQVD_DIRSEL_LABEL, UI_ATTR_LABEL); }
  static uikit::OperatorInput ui(int object, const std::string& action, std::vector<std::string> values = {}) {
    return DrawingFilesFixture::ui(MQVD_DIRSEL_WINDOW, object, action, std::move(values));
  }
  // Runs the dialog and checks the script was used up. Too many steps fail here; too few leave the
  // dialog waiting, which the toolkit records and the base TearDown reports. The option words 7
  // and 9 are arbitrary marks that must come back unchanged when a path is accepted.
  int run(IdmModelSC* path) {
    MqvdDirselOptions o{{7, 9}};
    const int result = MQVD_mqvd_dirsel(&o, path);
    EXPECT_TRUE(all_steps_taken()) << "steps left over";
    if (result == 1) {
      EXPECT_EQ(o.words[0], 7);
      EXPECT_EQ(o.words[1], 9);
    }
    return result;
  }
};

TEST_F(DirectoryDialogTest, PathOperationsKeepTheRootAndOneSeparator) {
  struct Case {
    bool unix_form;
    const char* op;  // up, down NAME, split
    const char* path;
    const char* arg;
    int result;
    const char* out;      // the path, or the split's directory
    const char* pattern;  // the split's pattern
  };
  // Three characters of root plus the maximum less 7 give the maximum less 4. A separator and
  // "ABC" then fill the limit exactly, while "ABCD" is one too many. Both strings must be named
  // variables because the table keeps only their c_str() pointers.
  const std::string long_dir = "C:\\" + std::string(kMqvdDirselPathMax - 7, 'D');
  const std::string longest = long_dir + "\\ABC";
  // Going up from a root succeeds and stays there, so result 1 does not mean the path changed. A
  // split is refused when a wildcard stands before the last component or when there is no
  // wildcard.
  const Case cases[] = {
      {false, "up", "C:\\DWG", "", 1, "C:\\", ""},
      {false, "up", "C:\\", "", 1, "C:\\", ""},
      {false, "up", "C:\\DWG\\OLD", "", 1, "C:\\DWG", ""},
      {true, "up", "/home", "", 1, "/", ""},
      {true, "up", "/", "", 1, "/", ""},
      {true, "up", "/usr/lib", "", 1, "/usr", ""},
      {false, "down", "C:\\", "DWG", 1, "C:\\DWG", ""},
      {false, "down", "C:\\DWG", "OLD", 1, "C:\\DWG\\OLD", ""},
      {true, "down", "/usr", "lib", 1, "/usr/lib", ""},
      {true, "down", "/", "usr", 1, "/usr", ""},
      {false, "down", long_dir.c_str(), "ABCD", 0, long_dir.c_str(), ""},  // 1025 characters: refused
      {false, "down", long_dir.c_str(), "ABC", 1, longest.c_str(), ""},
      {false, "split", "C:\\DWG\\*.OLD", "", 1, "C:\\DWG", "*.OLD"},
      {false, "split", "C:\\*.OLD", "", 1, "C:\\", "*.OLD"},
      {false, "split", "C:\\DWG\\P?RTS", "", 1, "C:\\DWG", "P?RTS"},
      {false, "split", "C:\\*\\OLD", "", 0, "C:\\*\\OLD", ""},
      {true, "split", "/usr/l*", "", 1, "/usr", "l*"},
      {true, "split", "/*", "", 1, "/", "*"},
      {true, "split", "/usr/lib", "", 0, "/usr/lib", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::string(c.path).substr(0, 20) + " " + c.arg);
    const int vol = c.unix_form ? unix_ : local_;
    // Zeroed for each case, so pattern compares as empty for up, down and a refused split. One
    // extra byte holds the terminator of a path at full length.
    char path[kMqvdDirselPathMax + 1] = {}, pattern[kMqvdDirselPathMax + 1] = {};
    // Loading the path first lets a refused down be checked for leaving its input alone. Split
    // reads c.path instead and writes its directory over this copy.
    std::strcpy(path, c.path);
    int result = 0;
    if (std::strcmp(c.op, "up") == 0) result = mqvd_dirsel_up(vol, path);
    if (std::strcmp(c.op, "down") == 0) result = mqvd_dirsel_down(vol, path, c.arg);
    if (std::strcmp(c.op, "split") == 0) result = mqvd_dirsel_split(vol, c.path, path, pattern);
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(path, c.out);
    EXPECT_STREQ(pattern, c.pattern);
  }
  // A host without a path form keeps the path.
  const int gx = vol("G");
  char path[16] = "K:\\X";
  EXPECT_EQ(mqvd_dirsel_up(gx, path), 0);
  EXPECT_EQ(mqvd_dirsel_down(gx, path, "Y"), 0);
  EXPECT_STREQ(path, "K:\\X");
}

// Choosing a row takes two inputs: select marks it and press acts on it. Select "5" therefore only
// marks OLD, and the path moves to C:\DWG\OLD after the press. Messages pile up in the journal, so
// the count of 2 near the end covers both refusals of C:\NONE.
TEST_F(DirectoryDialogTest, WalkingDownUpAndByPattern) {
  IdmModelSC path = at(local_, "C:\\DWG");
  const std::vector<std::string> dwg = {"[C:\\DWG]", "..", "ARCH.OLD", "NEW.OLD", "OLD", "PARTS"};
  drive({
      {[&] {
         EXPECT_EQ(rows(MQVD_DIRSEL_DIRS), dwg);
         EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG");
         EXPECT_EQ(text(MQVD_DIRSEL_DRIVES), "C:");
         EXPECT_EQ(enabled(MQVD_DIRSEL_DRIVES), 1);
         EXPECT_EQ(label(), "DOS  QVLOCAL");
         // The host rows in volume table order, the caller's selected.
         EXPECT_EQ(rows(MQVD_DIRSEL_HOSTS), (std::vector<std::string>{"QVX WS1:/usr", "QVW SRV1:K:\\",
                                                                      "QVW QVLOCAL:C:\\DWG"}));
         // Row 3 is QVLOCAL. Volume G is configured ahead of it but has no row, so host rows are
         // not volume numbers.
         EXPECT_EQ(UI_uiapi_LBoxGoSelFirst(object(MQVD_DIRSEL_HOSTS)), 3);
       },
       ui(MQVD_DIRSEL_DIRS, "select", {"5"})},
      {nullptr, ui(MQVD_DIRSEL_DIRS, "press")},  // down into OLD
      {[&] {
         EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG\\OLD");
         EXPECT_EQ(rows(MQVD_DIRSEL_DIRS), (std::vector<std::string>{"[C:\\DWG]", "..", "V1"}));
       },
       ui(MQVD_DIRSEL_DIRS, "select", {"3"})},
      {nullptr, ui(MQVD_DIRSEL_DIRS, "press")},  // down into V1: no subdirectories
      {[&] {
         EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG\\OLD\\V1");
         EXPECT_EQ(rows(MQVD_DIRSEL_DIRS), (std::vector<std::string>{"[C:\\DWG]", ".."}));
       },
       ui(MQVD_DIRSEL_DIRS, "select", {"2"})},
      {nullptr, ui(MQVD_DIRSEL_DIRS, "press")},  // up
      {[&] { EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG\\OLD"); }, ui(MQVD_DIRSEL_DIRS, "select", {"1"})},
      {nullptr, ui(MQVD_DIRSEL_DIRS, "press")},  // the volume's own directory
      {[&] { EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG"); }, ui(MQVD_DIRSEL_PATH, "text", {"C:\\DWG\\*.OLD"})},
      {[&] {
         // The matching subdirectories; the current path stays.
         EXPECT_EQ(rows(MQVD_DIRSEL_DIRS), (std::vector<std::string>{"[C:\\DWG]", "..", "ARCH.OLD", "NEW.OLD"}));
         EXPECT_EQ(enabled(MQVD_DIRSEL_OK), 1);
       },
       ui(MQVD_DIRSEL_PATH, "text", {"C:\\NONE"})},
      {[&] { EXPECT_EQ(messages(), std::vector<std::string>{"The path does not exist."}); }, answer()},
      {nullptr, ui(MQVD_DIRSEL_OK, "press")},  // OK with the same text: refused again
      {nullptr, answer()},
      {[&] { EXPECT_EQ(messages().size(), 2u); }, ui(MQVD_DIRSEL_PATH, "text", {"C:\\DWG\\PARTS"})},
  });
  // No OK press follows the last text entry: typing an existing directory there must itself end
  // the dialog with 1, unlike the pattern typed earlier, which only refilled the list.
  ASSERT_EQ(run(&path), 1);
  EXPECT_EQ(path.vol, local_);
  EXPECT_STREQ(path.path, "C:\\DWG\\PARTS");
}

TEST_F(DirectoryDialogTest, DownFromTheRootAfterAPatternAndOkTakesTheField) {
  IdmModelSC path = at(local_, "C:\\");
  drive({
      {[&] { EXPECT_EQ(rows(MQVD_DIRSEL_DIRS), (std::vector<std::string>{"[C:\\DWG]", "..", "DWG"})); },
       ui(MQVD_DIRSEL_PATH, "text", {"C:\\*.OLD"})},
      {[&] { EXPECT_EQ(rows(MQVD_DIRSEL_DIRS), (std::vector<std::string>{"[C:\\DWG]", ".."})); },
       ui(MQVD_DIRSEL_PATH, "text", {"C:\\D*"})},
      {[&] { EXPECT_EQ(rows(MQVD_DIRSEL_DIRS), (std::vector<std::string>{"[C:\\DWG]", "..", "DWG"})); },
       ui(MQVD_DIRSEL_DIRS, "select", {"3"})},
      {nullptr, ui(MQVD_DIRSEL_DIRS, "press")},
      {[&] { EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG"); }, ui(MQVD_DIRSEL_OK, "press")},
  });
  ASSERT_EQ(run(&path), 1);
  EXPECT_STREQ(path.path, "C:\\DWG");
}

// The walk into OLD shows in the field but must not reach the caller's path, so the dialog may not
// write there before it is accepted.
TEST_F(DirectoryDialogTest, CancelLeavesThePath) {
  IdmModelSC path = at(local_, "C:\\DWG");
  drive({{nullptr, ui(MQVD_DIRSEL_DIRS, "select", {"5"})},
         {nullptr, ui(MQVD_DIRSEL_DIRS, "press")},
         {[&] { EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG\\OLD"); }, ui(MQVD_DIRSEL_CANCEL, "press")}});
  EXPECT_EQ(run(&path), 0);
  EXPECT_STREQ(path.path, "C:\\DWG");
}

// The directory is removed inside the first check, when the list already shows PARTS in row 6, so
// the press acts on a stale row.
TEST_F(DirectoryDialogTest, AVanishedDirectoryResetsTheDialog) {
  IdmModelSC path = at(local_, "C:\\DWG");
  drive({
      {[&] { std::filesystem::remove_all(drive_dir('C') + "/DWG/PARTS"); }, ui(MQVD_DIRSEL_DIRS, "select", {"6"})},
      {nullptr, ui(MQVD_DIRSEL_DIRS, "press")},
      {[&] {
         EXPECT_EQ(messages(), std::vector<std::string>{"The path does not exist."});
         EXPECT_EQ(text(MQVD_DIRSEL_PATH), "");
         EXPECT_TRUE(rows(MQVD_DIRSEL_DIRS).empty());
         EXPECT_TRUE(rows(MQVD_DIRSEL_DRIVES).empty());
         EXPECT_EQ(enabled(MQVD_DIRSEL_OK), 0);
         // Zero means no host row is selected. With the lists empty and OK off, the steps below
         // recover by choosing a host again.
         EXPECT_EQ(UI_uiapi_LBoxGoSelFirst(object(MQVD_DIRSEL_HOSTS)), 0);
       },
       answer()},
      // The host row starts again from the volume's directory.
      {nullptr, ui(MQVD_DIRSEL_HOSTS, "select", {"3"})},
      {nullptr, ui(MQVD_DIRSEL_HOSTS, "press")},
      {[&] {
         EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG");
         EXPECT_EQ(enabled(MQVD_DIRSEL_OK), 1);
       },
       ui(MQVD_DIRSEL_OK, "press")},
  });
  ASSERT_EQ(run(&path), 1);
  EXPECT_STREQ(path.path, "C:\\DWG");
}

// The start is C:\DWG\OLD, but choosing host row 3 again leads to the volume's directory C:\DWG,
// not back to the starting path. A drive takes one activate input, and S: opens at its root.
TEST_F(DirectoryDialogTest, ChoosingHostsAndDrives) {
  IdmModelSC path = at(local_, "C:\\DWG\\OLD");
  drive({
      {[&] { EXPECT_EQ(rows(MQVD_DIRSEL_DRIVES), (std::vector<std::string>{"C:", "S:"})); },
       ui(MQVD_DIRSEL_HOSTS, "select", {"1"})},
      {nullptr, ui(MQVD_DIRSEL_HOSTS, "press")},  // no server answers for WS1
      {[&] {
         EXPECT_EQ(messages().size(), 1u);
         EXPECT_EQ(text(MQVD_DIRSEL_PATH), "");
         EXPECT_EQ(enabled(MQVD_DIRSEL_OK), 0);
       },
       answer()},
      {nullptr, ui(MQVD_DIRSEL_HOSTS, "select", {"3"})},
      {nullptr, ui(MQVD_DIRSEL_HOSTS, "press")},
      {[&] { EXPECT_EQ(text(MQVD_DIRSEL_PATH), "C:\\DWG"); }, ui(MQVD_DIRSEL_DRIVES, "activate", {"2"})},
      {[&] {
         EXPECT_EQ(text(MQVD_DIRSEL_PATH), "S:\\");
         // Index 2 is the first real subdirectory, after the two fixed rows.
         EXPECT_EQ(rows(MQVD_DIRSEL_DIRS)[2], "TARVEX");
       },
       ui(MQVD_DIRSEL_OK, "press")},
  });
  ASSERT_EQ(run(&path), 1);
  // Changing the drive keeps the volume, so an accepted path may lie outside the volume's own
  // directory C:\DWG.
  EXPECT_EQ(path.vol, local_);
  EXPECT_STREQ(path.path, "S:\\");
}

TEST_F(DirectoryDialogTest, AUnixHostDisablesTheDriveBox) {
  IdmModelSC path = at(unix_, "/usr");
  drive({{[&] {
            EXPECT_EQ(label(), "UNIX WS1");
            EXPECT_EQ(enabled(MQVD_DIRSEL_DRIVES), 0);
            EXPECT_EQ(UI_uiapi_LBoxGoSelFirst(object(MQVD_DIRSEL_HOSTS)), 1);
          },
          ui(MQVD_DIRSEL_CANCEL, "press")}});
  EXPECT_EQ(run(&path), 0);
  EXPECT_STREQ(path.path, "/usr");
}

// The entry is three characters over the limit, root included, and must be refused with the same
// message as a missing directory. Cancel must still work afterwards.
TEST_F(DirectoryDialogTest, AnOverLongEntryIsRefused) {
  IdmModelSC path = at(local_, "C:\\DWG");
  drive({{nullptr, ui(MQVD_DIRSEL_PATH, "text", {"C:\\" + std::string(kMqvdDirselPathMax, 'X')})},
         {[&] { EXPECT_EQ(messages(), std::vector<std::string>{"The path does not exist."}); }, answer()},
         {nullptr, ui(MQVD_DIRSEL_CANCEL, "press")}});
  EXPECT_EQ(run(&path), 0);
  EXPECT_STREQ(path.path, "C:\\DWG");
}

TEST_F(DirectoryDialogTest, StartUpDirectoryFromTheSavedHostTextOrAVolume) {
  // Zero means not found, and it is also the volume planted before each case below, so a real
  // number is needed for the comparison to prove anything.
  const int srv = CFU_osut_getdrv("SRV1");
  ASSERT_NE(srv, 0);
  struct Case {
    const char* saved;
    bool connections;
    int vol;
    const char* dir;
  };
  const Case cases[] = {
      {"QVLOCAL:C:\\DWG\\OLD", true, local_, "C:\\DWG\\OLD"},
      {"QVLOCAL:C:\\DWG\\NONE", true, local_, "C:\\DWG"},  // the volume's own directory
      {"WS1:/usr", true, srv, "K:\\"},                     // no answer there: the first volume that connects
      {"", true, srv, "K:\\"},
      {"", false, local_, "C:\\DWG"},  // nothing connects: the local host
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saved) + (c.connections ? "" : " without connections"));
    // Drops connections left by the previous case, which could otherwise make a host look
    // reachable.
    idm_socket_disconnect_all();
    reset_journal();
    if (!c.connections) fault("_C_CTL01", 60);
    IDMINI_idm_buffer_setdrwhst(c.saved);
    // Clears the volume and directory, so a result left from the previous case cannot pass for
    // this one.
    IDMINI_idm_cfinfo_cfsvol_os(0);
    IDMINI_idm_cfinfo_cfsdir_os("");
    // Success is expected even when nothing connects, since the local host is the last resort.
    EXPECT_EQ(MQVD_mqvd_hstdir(), 1);
    EXPECT_EQ(IDMINI_idm_cfinfo_cfgvol_os(), c.vol);
    EXPECT_STREQ(IDMINI_idm_cfinfo_cfgdir_os(), c.dir);
  }
}

}  // namespace
