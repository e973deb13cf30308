/*
 * Runs the port layer's file, lock, stream, process and sleep calls against temporary directories
 * and a fake clock. Most failing calls return -1 and leave a service code behind, which has to be
 * read before the next call replaces it. The tests therefore check each result and its code as a
 * pair. Status results are compared as mode words and converted times.
 */
#include "idmsys/dwgformat/port_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "idmsys/dwgformat/service_codes.h"
#include "support/env_guard.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

using testsupport::TempDir;

// The combinations show which attribute wins. A directory keeps its word even when read-only, and
// read-only narrows the mode to 0x124 only when it stands alone: with the archive bit the result
// is 0x1B6, the same as for no attributes.
TEST(PortFiles, AttributeModeWords) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {DWG_ATTR_DIRECTORY, 0x41FF},
      {DWG_ATTR_ARCHIVE, 0x81B6},
      {DWG_ATTR_READONLY, 0x124},
      {0, 0x1B6},
      {DWG_ATTR_ARCHIVE | DWG_ATTR_READONLY, 0x1B6},
      {DWG_ATTR_DIRECTORY | DWG_ATTR_READONLY, 0x41FF},
  };
  for (auto [attrs, mode] : cases) EXPECT_EQ(dwg_os_attrmode(attrs), mode) << attrs;
}

TEST(PortFiles, OpenAndPathCallsRecordTheirCodes) {
  TempDir dir;
  std::string missing = dir.file("missing");
  EXPECT_EQ(dwg_os_open(missing.c_str(), O_RDONLY, 0), -1);
  EXPECT_EQ(dwg_errcode_get(), 2);
  // Code 2 has no text of its own, so the general one comes back.
  EXPECT_STREQ(dwg_errtext(dwg_errcode_get()), "Undefined Error");

  std::string sub = dir.file("sub");
  EXPECT_EQ(dwg_os_mkdir(sub.c_str()), 0);
  // The 2 from the failed open is gone: success resets the code.
  EXPECT_EQ(dwg_errcode_get(), 0);
  EXPECT_EQ(dwg_os_mkdir(sub.c_str()), -1);
  EXPECT_EQ(dwg_errcode_get(), 80);
  // A missing parent gives 3, unlike the 80 for a name already taken.
  EXPECT_EQ(dwg_os_mkdir(dir.file("no/such").c_str()), -1);
  EXPECT_EQ(dwg_errcode_get(), 3);
  testsupport::write_file(sub + "/f", "x");
  EXPECT_EQ(dwg_os_rmdir(sub.c_str()), -1);
  EXPECT_EQ(dwg_errcode_get(), 80);  // not empty
  // The code depends on the call as well as the cause: a missing path is 3 here, 31 for rename and
  // 2 for remove.
  EXPECT_EQ(dwg_os_rmdir(missing.c_str()), -1);
  EXPECT_EQ(dwg_errcode_get(), 3);
  EXPECT_EQ(dwg_os_rename(missing.c_str(), dir.file("x").c_str()), -1);
  EXPECT_EQ(dwg_errcode_get(), 31);
  EXPECT_EQ(dwg_os_access(missing.c_str(), 0), -1);
  EXPECT_EQ(dwg_errcode_get(), 2);
  EXPECT_EQ(dwg_os_chmod(missing.c_str(), 0600), -1);
  EXPECT_EQ(dwg_errcode_get(), 2);
  int32_t times[2] = {1000, 2000};
  EXPECT_EQ(dwg_os_utime((sub + "/f").c_str(), times), 0);
  EXPECT_EQ(dwg_os_remove(missing.c_str()), -1);
  EXPECT_EQ(dwg_errcode_get(), 2);
  EXPECT_EQ(dwg_os_remove((sub + "/f").c_str()), 0);
  EXPECT_EQ(dwg_os_nop(), 0);

  // At 601 characters the path is refused as a bad parameter, 55, and not reported as missing.
  std::string too_long = "/" + std::string(600, 'a');
  EXPECT_EQ(dwg_os_open(too_long.c_str(), O_RDONLY, 0), -1);
  EXPECT_EQ(dwg_errcode_get(), 55);
}

TEST(PortFiles, DrivePathsMapToTheDriveTable) {
  TempDir dir;
  testsupport::EnvGuard drive("QVDRIVE_Q", dir.path().c_str());
  testsupport::write_file(dir.file("A.DWG"), "12345");
  DwgFileStatus st;
  // Q: is replaced by the directory in QVDRIVE_Q, so this reaches the A.DWG written above through
  // its host path.
  ASSERT_EQ(dwg_os_stat("Q:\\A.DWG", &st), 0);
  EXPECT_EQ(st.size, 5);
  EXPECT_EQ(st.mode, 0x81B6);
  EXPECT_EQ(dwg_os_stat("Q:\\NONE.DWG", &st), -1);
  EXPECT_EQ(dwg_errcode_get(), 2);
  DwgDiskSpace space;
  ASSERT_EQ(dwg_os_statfs("Q:\\A.DWG", &space), 0);
  EXPECT_GT(space.bytes_per_sector, 0u);
  EXPECT_EQ(space.free_sectors, space.free_sectors2);
}

TEST(PortFiles, StatModeWordsAndTimes) {
  TempDir dir;
  DwgFileStatus st;
  ASSERT_EQ(dwg_os_stat(dir.path().c_str(), &st), 0);
  // Only the directory bit is tested, as the permission bits depend on how the temporary directory
  // was made.
  EXPECT_TRUE(st.mode & 0x4000);
  std::string ro = dir.file("ro");
  testsupport::write_file(ro, "abc");
  chmod(ro.c_str(), 0444);
  ASSERT_EQ(dwg_os_stat(ro.c_str(), &st), 0);
  // 0x124 is octal 0444, the mode just set.
  EXPECT_EQ(st.mode, 0x124);
  EXPECT_EQ(dwg_os_pathmode(ro.c_str()), 0x124);
  // Access time comes first, then modification time. The two differ so that a swap would show.
  int32_t times[2] = {100000, 200000};
  ASSERT_EQ(dwg_os_utime(ro.c_str(), times), 0);
  ASSERT_EQ(dwg_os_stat(ro.c_str(), &st), 0);
  EXPECT_EQ(st.mtime, dwg_os_filetime(200000));
  EXPECT_EQ(st.atime, dwg_os_filetime(100000));
  int fd = dwg_os_open(ro.c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  DwgFileStatus fst;
  ASSERT_EQ(dwg_os_fstat(fd, &fst), 0);
  EXPECT_EQ(fst.size, 3);
  EXPECT_EQ(fst.mode, 0x124);
  dwg_os_close(fd);
  // Nothing is opened after the close, so the descriptor number cannot have been reused by another
  // file.
  EXPECT_EQ(dwg_os_fstat(fd, &fst), -1);
  EXPECT_EQ(dwg_errcode_get(), 31);
}

// Both descriptors belong to one process and still exclude each other, so a lock goes with the
// open file. Ordinary POSIX record locks belong to the process and would let b through.
TEST(PortFiles, WholeFileLocksKeepOthersOutAndThePosition) {
  TempDir dir;
  std::string path = dir.file("lock");
  testsupport::write_file(path, "0123456789");
  int a = dwg_os_open(path.c_str(), O_RDWR, 0);
  int b = dwg_os_open(path.c_str(), O_RDWR, 0);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // A position other than 0 makes it visible if locking the whole file moved it.
  dwg_os_lseek(a, 4, SEEK_SET);
  int state = 9;
  EXPECT_EQ(dwg_os_testlock(b, &state), 0);
  EXPECT_EQ(state, 0);
  ASSERT_EQ(dwg_os_lock(a), 0);
  EXPECT_EQ(dwg_os_lseek(a, 0, SEEK_CUR), 4);
  // A lock held elsewhere is an immediate -1, not a wait; waiting here would hang the test, since
  // a is released further down.
  EXPECT_EQ(dwg_os_lock(b), -1);
  EXPECT_EQ(dwg_os_testlock(b, &state), 0);
  EXPECT_EQ(state, 1);
  ASSERT_EQ(dwg_os_unlock(a), 0);
  EXPECT_EQ(dwg_os_testlock(b, &state), 0);
  EXPECT_EQ(state, 0);
  dwg_os_close(a);
  dwg_os_close(b);
  EXPECT_EQ(dwg_os_testlock(b, &state), -1);
  // On failure the state is overwritten too, with -1, so it cannot be taken for free (0) or locked
  // (1).
  EXPECT_EQ(state, -1);
}

TEST(PortFiles, StreamsAndProcess) {
  TempDir dir;
  std::string path = dir.file("s.txt");
  FILE* f = dwg_os_fopen(path.c_str(), "w+");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dwg_os_fwrite("line\n", 1, 5, f), 5u);
  // C requires a reposition between writing and reading on the same stream.
  EXPECT_EQ(dwg_os_fseek(f, 0, SEEK_SET), 0);
  char buf[16];
  ASSERT_NE(dwg_os_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "line\n");
  // fgets stopped at the newline without meeting the end. Only this empty read sets the
  // end-of-file mark.
  EXPECT_EQ(dwg_os_fread(buf, 1, 1, f), 0u);
  EXPECT_NE(dwg_os_feof(f), 0);
  EXPECT_EQ(dwg_os_ftell(f), 5);
  EXPECT_EQ(dwg_os_fclose(f), 0);
  EXPECT_EQ(dwg_os_getpid(), getpid());
  int old = dwg_os_umask(022);
  // Each call returns the mask it replaces, so this one checks 022 and restores the process-wide
  // mask together.
  EXPECT_EQ(dwg_os_umask(old), 022);
  char cwd[4096];
  EXPECT_GT(dwg_os_getcwd(cwd, sizeof cwd), 0);
}

TEST(PortFiles, SleepsGoThroughTheClock) {
  testsupport::FakeClock clock;
  dwg_os_usleep(1500);
  dwg_os_sleep(2);
  ASSERT_EQ(clock.sleeps().size(), 2u);
  // The clock counts whole milliseconds: 1500 microseconds are cut to 1, and 2 seconds become
  // 2000.
  EXPECT_EQ(clock.sleeps()[0], 1);
  EXPECT_EQ(clock.sleeps()[1], 2000);
}
