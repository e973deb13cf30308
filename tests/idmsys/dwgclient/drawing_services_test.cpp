// Drawings written and read back through the services, the transport
// stand-in and a drawing server of the test's own, on a volume of the local
// host: a directory of the drive table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvGuard;

// Gives each test an empty user directory on drive Q and a server of its own. The tests write
// through the services and then look at the files directly, so they check both what a caller gets
// back and what lies on the volume.
class DrawingServices : public testing::Test {
 protected:
  void SetUp() override {
    dwgtp::reset_for_tests();
    mkdir((vol_.path() + "/GRP").c_str(), 0755);
    mkdir((vol_.path() + "/GRP/USER1").c_str(), 0755);
  }
  void TearDown() override { dwgtp::reset_for_tests(); }

  // Fixes the address to the user directory made in SetUp. In these tests mode 1 writes and mode 2
  // reads; the size is the length announced for writing and is 0 for reading.
  int open(const char* name, int mode, int size, int* handle) {
    return C_dwg_open("QVLOCAL", "Q:\\", "GRP ", "USER1 ", name, mode, "0000......", 1, size,
                      handle);
  }

  testsupport::QvDaemon daemon_;
  testsupport::TempDir vol_;
  // Reads the path of vol_, which therefore has to be declared before it.
  EnvGuard drive_{"QVDRIVE_Q", vol_.path().c_str()};
  EnvGuard no_path_{"QVSVPATH", nullptr};
};

std::string pattern(size_t n) {
  std::string s(n, '\0');
  // The i / 251 term breaks the period of 256 that i * 7 alone would have. Byte 262144 is 1044 cut
  // to eight bits, 20, while byte 0 is 0, so swapped or repeated blocks do not compare equal.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

}  // namespace

TEST_F(DrawingServices, WrittenDrawingReadsBackBlockByBlock) {
  const std::string data = pattern(300000);
  int h = 0;
  ASSERT_EQ(open("PLAN A", 1, static_cast<int>(data.size()), &h), 0);
  EXPECT_GT(h, 0);
  int count = 0;
  ASSERT_EQ(C_dwg_write(h, data.data(), 200000, &count), 0);
  EXPECT_EQ(count, 200000);
  // The second write carries on where the first ended; the two together make up the 300000 bytes
  // announced at opening.
  ASSERT_EQ(C_dwg_write(h, data.data() + 200000, 100000, &count), 0);
  std::string file = vol_.path() + "/GRP/USER1/PLAN A.dwg";
  struct stat st;
  EXPECT_NE(stat(file.c_str(), &st), 0);  // appears only when closed
  ASSERT_EQ(C_dwg_close(h), 0);
  ASSERT_EQ(testsupport::read_file(file), data);

  ASSERT_EQ(open("PLAN A", 2, 0, &h), 0);
  int pos = 0;
  ASSERT_EQ(C_dwg_seek(h, 2, 0, &pos), 0);
  EXPECT_EQ(pos, 300000);
  // Asking for the length moved the position to the end, so it must go back before the first read.
  ASSERT_EQ(C_dwg_seek(h, 0, 0, &pos), 0);
  std::string back, block(262144, '\0');
  int r = C_dwg_read(h, block.data(), 262144, &count);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(count, 262144);
  back.append(block, 0, static_cast<size_t>(count));
  // 300000 - 262144 = 37856 bytes are left, so the answer is 37956. A caller must not take every
  // answer other than 0 for a failure: from 100 up it tells that the end was reached, with the
  // count added.
  r = C_dwg_read(h, block.data(), 262144, &count);
  EXPECT_EQ(count, 300000 - 262144);
  EXPECT_EQ(r, 100 + count);  // the end came first: not an error
  back.append(block, 0, static_cast<size_t>(count));
  r = C_dwg_read(h, block.data(), 262144, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r, 100);
  EXPECT_EQ(C_dwg_close(h), 0);
  EXPECT_EQ(back, data);
}

TEST_F(DrawingServices, RewritingKeepsTheOldDrawingUntilClosed) {
  int h = 0, count = 0;
  ASSERT_EQ(open("P1", 1, 3, &h), 0);
  ASSERT_EQ(C_dwg_write(h, "old", 3, &count), 0);
  ASSERT_EQ(C_dwg_close(h), 0);
  // Both versions have three bytes, so only the content can tell which one is on the volume.
  ASSERT_EQ(open("P1", 1, 3, &h), 0);
  ASSERT_EQ(C_dwg_write(h, "new", 3, &count), 0);
  EXPECT_EQ(testsupport::read_file(vol_.path() + "/GRP/USER1/P1.dwg"), "old");
  ASSERT_EQ(C_dwg_close(h), 0);
  EXPECT_EQ(testsupport::read_file(vol_.path() + "/GRP/USER1/P1.dwg"), "new");
}

TEST_F(DrawingServices, BadAddressesAndHandles) {
  int h = 0;
  EXPECT_EQ(open("NONE", 2, 0, &h), 2);  // no such drawing
  // A missing user or directory answers 3, where a missing drawing in an existing directory
  // answers 2.
  EXPECT_EQ(C_dwg_open("QVLOCAL", "Q:\\", "GRP", "NOUSER", "M", 2, "", 1, 0, &h), 3);
  EXPECT_EQ(C_dwg_open("QVLOCAL", "Q:\\NOVOL", "GRP", "USER1", "M", 2, "", 1, 0, &h), 3);
  // A name of blanks only counts as empty. Both are refused with 55 even for writing, before a
  // file could be made.
  for (const char* name : {"", "   "})
    EXPECT_EQ(C_dwg_open("QVLOCAL", "Q:\\", "GRP", "USER1", name, 1, "", 1, 0, &h), 55) << name;
  // Group and user are names, never paths.
  EXPECT_EQ(C_dwg_open("QVLOCAL", "Q:\\", "..", "USER1", "M", 1, "", 1, 0, &h), 55);
  EXPECT_EQ(C_dwg_open("QVLOCAL", "Q:\\", "GRP", "US/R", "M", 1, "", 1, 0, &h), 55);
  EXPECT_EQ(C_dwg_open("QVLOCAL", "Q:\\", "GRP", "USER1", std::string(41, 'M').c_str(), 1, "", 1, 0,
                       &h),
            55);
  // Mode 3 is refused for drawings, though C_gfl_open takes it for general files.
  EXPECT_EQ(open("M", 3, 0, &h), 55);  // no such mode
  int count = 0;
  char buf[4];
  EXPECT_EQ(C_dwg_read(12345, buf, 4, &count), 55);
  EXPECT_EQ(C_dwg_close(12345), 55);
}

TEST_F(DrawingServices, ModelNamesOfAnyBytesStayInTheirUserDirectory) {
  // Separators, leading dots, a tab, wildcards and bytes above 0x7f, one of them followed by 0x5c,
  // the backslash. Each must lead to a file of its own.
  const std::string names[] = {"../../x", "a/b\\c", "..", ".hidden", "PLAN  A",
                               "\x83\x5c\x83\x74\x83\x67", "CON:\t*?"};
  // All names are written before any is read, and each drawing holds its own name. Two names that
  // led to one file would show as wrong content in the second loop.
  for (const std::string& name : names) {
    int h = 0, count = 0;
    ASSERT_EQ(open(name.c_str(), 1, static_cast<int>(name.size()), &h), 0) << name;
    ASSERT_EQ(C_dwg_write(h, name.data(), static_cast<int>(name.size()), &count), 0);
    ASSERT_EQ(C_dwg_close(h), 0);
  }
  for (const std::string& name : names) {
    int h = 0, count = 0;
    char buf[64] = {};
    ASSERT_EQ(open(name.c_str(), 2, 0, &h), 0) << name;
    // The buffer is larger than any of the names, so each read reaches the end: "../../x" has 7
    // bytes and answers 107.
    EXPECT_EQ(C_dwg_read(h, buf, sizeof buf, &count), 100 + static_cast<int>(name.size()));
    EXPECT_EQ(std::string(buf, static_cast<size_t>(count)), name);
    EXPECT_EQ(C_dwg_close(h), 0);
  }
  // Every drawing is one plain file of the user directory, and nothing
  // else appeared anywhere on the volume.
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(vol_.path())) {
    if (e.is_directory()) continue;
    EXPECT_EQ(e.path().parent_path().string(), vol_.path() + "/GRP/USER1") << e.path();
    std::string file = e.path().filename().string();
    EXPECT_NE(file[0], '.') << file;
    EXPECT_EQ(file.find_first_of("\\:*?\t"), std::string::npos) << file;
    ++files;
  }
  // Equal numbers mean that no two names shared a file.
  EXPECT_EQ(files, std::size(names));
}

TEST_F(DrawingServices, ClientDrawingFilesAndGeneralFiles) {
  int h = 0, count = 0;
  // A client drawing is addressed by directory and file name, without group and user, and is
  // stored under exactly that name.
  ASSERT_EQ(C_dwg_c_open("QVLOCAL", "Q:\\GRP", "FILE1.DWG", 1, "", 1, 4, &h), 0);
  ASSERT_EQ(C_dwg_c_write(h, "abcd", 4, &count), 0);
  EXPECT_EQ(C_dwg_close(h), 55);  // a client handle is not a server drawing's
  // The refused close above left the handle open, so its own family can still close it.
  ASSERT_EQ(C_dwg_c_close(h), 0);
  EXPECT_EQ(testsupport::read_file(vol_.path() + "/GRP/FILE1.DWG"), "abcd");

  ASSERT_EQ(C_gfl_open("QVLOCAL", "Q:\\GRP\\FILE1.DWG", 3, &h), 0);
  int pos = 0;
  // Mode 3 keeps the content and allows both reading and writing. Going to the end first makes the
  // write append.
  ASSERT_EQ(C_gfl_seek(h, 2, 0, &pos), 0);
  ASSERT_EQ(C_gfl_write(h, "ef", 2, &count), 0);
  ASSERT_EQ(C_gfl_seek(h, 0, 0, &pos), 0);
  char buf[16] = {};
  // Six of the sixteen bytes asked for exist, hence 106. The buffer starts zeroed, which ends the
  // string for the comparison below.
  EXPECT_EQ(C_gfl_read(h, buf, 16, &count), 100 + 6);
  EXPECT_STREQ(buf, "abcdef");
  ASSERT_EQ(C_gfl_close(h), 0);
  EXPECT_EQ(C_gfl_open("QVLOCAL", "Q:\\GRP\\NONE", 2, &h), 2);
}

TEST_F(DrawingServices, UnofferedProceduresSayNotAvailable) {
  // Starts at 9 so that the 0 written by the call can be seen.
  int n = 9;
  char dir[256];
  EXPECT_EQ(C_gfl_gettmpdir("h", dir, sizeof dir, &n), 95);
  EXPECT_EQ(n, 0);  // an out-value, 0 first
  EXPECT_EQ(C_rpr_fngrp("h", "d", "id", "pw", "G"), -2);
}
