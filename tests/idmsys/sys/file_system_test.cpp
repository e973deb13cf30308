/*
 * Checks the file functions, which take drive paths such as T:\SUB, against a host directory that
 * stands for the drive. The tests prepare and inspect files through host paths and call the
 * functions with drive paths, so the mapping between the two is exercised throughout. Failures are
 * read back with SYS_file_error straight after the call concerned, before another call can replace
 * the code. Drive letters and their kinds come from environment variables, which guards set for a
 * test or a block.
 */
#include "idmsys/sys/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "idmsys/sys/sys_error.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "support/text_match.h"

namespace {

using testsupport::EnvGuard;
using testsupport::TempDir;
using testsupport::write_file;

// Drive T: is a fresh directory for each test.
class FileSystem : public ::testing::Test {
 protected:
  // tmp_ must stay declared ahead of drive_, because members are initialised in declaration order
  // and drive_ takes its path. The unset type makes T: a fixed disk.
  FileSystem() : drive_("QVDRIVE_T", tmp_.path().c_str()), type_("QVDRIVETYPE_T", nullptr) {}
  TempDir tmp_;
  EnvGuard drive_;
  EnvGuard type_;
};

// Changes the working directory for one test.
class InDir {
 public:
  // A constructor cannot use ASSERT, so the outcome is kept for the test to check through ok().
  explicit InDir(const std::string& dir) {
    if (getcwd(old_, sizeof old_) == nullptr) old_[0] = '\0';
    ok_ = chdir(dir.c_str()) == 0;
  }
  // An unknown old directory is left as an empty string, and then there is nothing to go back to.
  // The object is local to the test, so the process leaves the directory while the fixture's tmp_
  // still exists.
  ~InDir() {
    if (old_[0] != '\0' && chdir(old_) != 0) perror("chdir");
  }
  bool ok() const { return ok_; }

 private:
  char old_[PATH_MAX];
  bool ok_;
};

TEST_F(FileSystem, ListsMakesAndRemovesDirectories) {
  ASSERT_EQ(SYS_file_mkdir("T:\\SUB"), 0);
  EXPECT_EQ(SYS_file_mkdir("T:\\SUB"), 1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_EXISTS);
  write_file(tmp_.file("SUB/A.DWG"), "x");
  write_file(tmp_.file("SUB/.hidden"), "x");

  SysDir* dir = SYS_file_opendir("T:\\SUB", 0);
  ASSERT_NE(dir, nullptr);
  // A set, because the order in which a directory lists its entries is not fixed.
  std::set<std::string> names;
  char name[SYS_PATH_SIZE];
  while (SYS_file_readdir(dir, name) == 0) names.insert(name);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_OTHER);  // the end of the listing
  SYS_file_closedir(dir);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "A.DWG", ".hidden"}));

  EXPECT_EQ(SYS_file_opendir("T:\\SUB\\A.DWG", 0), nullptr);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTDIR);
  EXPECT_EQ(SYS_file_opendir("T:\\NONE", 0), nullptr);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
  // A null listing is accepted by both calls: reading reports the end at once and closing does
  // nothing.
  EXPECT_EQ(SYS_file_readdir(nullptr, name), 1);
  SYS_file_closedir(nullptr);

  EXPECT_EQ(SYS_file_rmdir("T:\\SUB"), 1);  // not empty
  unlink(tmp_.file("SUB/A.DWG").c_str());
  unlink(tmp_.file("SUB/.hidden").c_str());
  EXPECT_EQ(SYS_file_rmdir("T:\\SUB"), 0);
  EXPECT_EQ(SYS_file_chkdir("T:\\SUB"), 1);
  EXPECT_EQ(SYS_file_mkdir("Q:\\X"), 1);  // no drive Q
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
}

TEST_F(FileSystem, KindsAndFlagsOfPaths) {
  write_file(tmp_.file("F.TXT"), "x");
  write_file(tmp_.file(".cfg"), "x");
  mkdir(tmp_.file("D").c_str(), 0755);
  // The mode is set outright because the one given at creation depends on the umask.
  chmod(tmp_.file("F.TXT").c_str(), 0644);
  struct Case {
    const char* path;
    int chkdir, chkdir_err, chkfile, chkfile_err, stat;
    int flags[4];
  };
  // SYS_file_stat gives 1 for a file, 2 for a directory and 0 for a missing path. Flag 2 marks a
  // directory and flag 3 a name with a leading dot, though the "." in T:\D\. does not count as
  // one.
  const Case cases[] = {
      {"T:\\F.TXT", 1, SYS_ERR_NOTDIR, 0, SYS_OK, 1, {1, 1, 0, 0}},
      {"T:\\D", 0, SYS_OK, 1, SYS_ERR_NOTDIR, 2, {1, 1, 1, 0}},
      {"T:\\D\\.", 0, SYS_OK, 1, SYS_ERR_NOTDIR, 2, {1, 1, 1, 0}},
      {"T:\\.cfg", 1, SYS_ERR_NOTDIR, 0, SYS_OK, 1, {1, 1, 0, 1}},
      {"T:\\MISSING", 1, SYS_ERR_NOTFOUND, 1, SYS_ERR_NOTFOUND, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SYS_file_chkdir(c.path), c.chkdir) << c.path;
    EXPECT_EQ(SYS_file_error(), c.chkdir_err) << c.path;
    EXPECT_EQ(SYS_file_chkfile(c.path), c.chkfile) << c.path;
    EXPECT_EQ(SYS_file_error(), c.chkfile_err) << c.path;
    // Starting from 9 shows that the flags are written in every case, with zeros for the missing
    // path.
    int flags[4] = {9, 9, 9, 9};
    EXPECT_EQ(SYS_file_stat(c.path, 0, flags), c.stat) << c.path;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(flags[i], c.flags[i]) << c.path << " flag " << i;
  }
}

TEST_F(FileSystem, DatesOfTheLastWrite) {
  std::string host = tmp_.file("F.TXT");
  write_file(host, "x");
  struct Case {
    int year, month, day, hour, minute, second;
    int fields[6], day_of_year;
  };
  const Case cases[] = {
      {2000, 3, 1, 13, 45, 58, {2000, 3, 1, 13, 45, 58}, 61},
      {2023, 12, 31, 23, 59, 59, {2023, 12, 31, 23, 59, 58}, 365},  // two-second steps
      {2024, 2, 29, 0, 0, 1, {2024, 2, 29, 0, 0, 0}, 60},
  };
  for (const Case& c : cases) {
    struct tm local = {};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // Lets mktime decide whether daylight saving time applies on that date, so the local hour
    // comes back unchanged.
    local.tm_isdst = -1;
    struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
    int fields[6];
    SYS_file_cdate("T:\\F.TXT", 0, 0, fields);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fields[i], c.fields[i]) << c.year << " field " << i;
    SYS_file_cdate("T:\\F.TXT", 0, 1, fields);
    // In this form the third field holds the day of the year: 1 March 2000 is 31 + 29 + 1 = 61.
    EXPECT_EQ(fields[2], c.day_of_year) << c.year;
  }
  // Filled with ones so that the zero expected for a missing file must have been stored by the
  // call.
  int fields[6] = {1, 1, 1, 1, 1, 1};
  SYS_file_cdate("T:\\MISSING", 0, 0, fields);
  EXPECT_EQ(fields[0], 0);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
}

TEST(DayOfYear, CountsLeapYears) {
  struct Case {
    int y, m, d, want;
  };
  // Century years are leap years only when 400 divides them: 1 March is day 61 in 2000 but day 60
  // in 1900.
  const Case cases[] = {{2000, 3, 1, 61}, {1900, 3, 1, 60}, {2023, 1, 1, 1},
                        {2024, 2, 29, 60}, {2024, 12, 31, 366}, {2100, 12, 31, 365}};
  for (const Case& c : cases) EXPECT_EQ(sys::day_of_year(c.y, c.m, c.d), c.want) << c.y;
}

TEST_F(FileSystem, WorkFileNamesAreReservedAndSkipWhatIsThere) {
  ASSERT_EQ(SYS_file_mkdir("T:\\TMP"), 0);
  char digits[8];
  // The middle of a work file name is the process number in five digits, so process 1234567 gives
  // 34567 and process 42 gives 00042.
  snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(getpid()) % 100000u);
  const std::string shape = std::string("T:\\\\TMP\\\\([a-z]{3})") + digits + "\\.XXX";

  char first[SYS_PATH_SIZE];
  ASSERT_EQ(SYS_file_wfname("T:\\TMP", ".XXX", 0, first), 0);
  std::vector<std::string> m;
  ASSERT_TRUE(testsupport::full_match(first, shape, &m)) << first;
  // The name is held: an empty file only its maker may use.
  struct stat st;
  std::string host_first = tmp_.file("TMP/" + m[1] + digits + ".XXX");
  // lstat looks at the entry itself, so a link in its place would not pass as a regular file.
  ASSERT_EQ(lstat(host_first.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The next two names are planted: a file and a link to a file elsewhere.
  auto next = [](std::string letters) {
    for (int i = 2; i >= 0; --i) {
      if (letters[i] != 'z') { ++letters[i]; break; }
      letters[i] = 'a';
    }
    return letters;
  };
  std::string l2 = next(m[1]), l3 = next(l2), l4 = next(l3);
  write_file(tmp_.file("TMP/" + l2 + digits + ".XXX"), "mine");
  // This file is not created, so the link planted below dangles. Opening that name for creation
  // without insisting on a new file would make the target appear, which the access check further
  // down detects.
  std::string target = tmp_.file("victim");
  ASSERT_EQ(symlink(target.c_str(), tmp_.file("TMP/" + l3 + digits + ".XXX").c_str()), 0);

  char second[SYS_PATH_SIZE];
  ASSERT_EQ(SYS_file_wfname("T:\\TMP", ".XXX", 0, second), 0);
  // Both planted names are passed over, so the call has to land on the third one after the first
  // result.
  EXPECT_EQ(std::string(second), "T:\\TMP\\" + l4 + digits + ".XXX");
  EXPECT_EQ(testsupport::read_file(tmp_.file("TMP/" + l2 + digits + ".XXX")), "mine");
  EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link was followed";

  // No directory: a bare name in the working directory.
  {
    InDir in(tmp_.file("TMP"));
    ASSERT_TRUE(in.ok());
    char bare[SYS_PATH_SIZE];
    ASSERT_EQ(SYS_file_wfname("", ".W", 0, bare), 0);
    EXPECT_TRUE(testsupport::full_match(bare, std::string("[a-z]{3}") + digits + "\\.W")) << bare;
    EXPECT_EQ(access(bare, F_OK), 0);
  }

  char name[SYS_PATH_SIZE];
  // The full name would take 247 characters, a separator and 12 more, 260 in total. The directory
  // does not exist either, so the bad-argument code shows that the length is judged before the
  // disk is looked at.
  std::string long_dir = "T:\\" + std::string(244, 'D');  // 247 characters
  EXPECT_EQ(SYS_file_wfname(long_dir.c_str(), ".XXX", 0, name), 1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_BADARG);
  EXPECT_EQ(SYS_file_wfname("T:\\NODIR", ".XXX", 0, name), 1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
}

TEST_F(FileSystem, CurrentDirectoryAndSearchAlongPath) {
  mkdir(tmp_.file("bin").c_str(), 0755);
  mkdir(tmp_.file("work").c_str(), 0755);
  write_file(tmp_.file("bin/TOOL.EXE"), "x");
  write_file(tmp_.file("work/HERE.EXE"), "x");
  InDir in(tmp_.file("work"));
  ASSERT_TRUE(in.ok());

  char buf[SYS_PATH_SIZE];
  // The working directory was entered through its host path, yet it is reported in drive form.
  EXPECT_STREQ(SYS_file_getcwd(buf), "T:\\work");

  struct Case {
    const char* path;
    const char* file;
    int result;
    const char* dir;
  };
  // PATH may also be a host-style list split at colons; the directory found still comes back in
  // drive form. The string must outlive the table, which keeps a pointer into it.
  std::string host_path = "/nonexistent:" + tmp_.file("bin");
  const Case cases[] = {
      {"T:\\bin", "HERE.EXE", 0, "T:\\work"},  // the current directory first
      {"t:\\none;T:\\bin", "TOOL.EXE", 0, "T:\\bin"},
      {host_path.c_str(), "TOOL.EXE", 0, "T:\\bin"},
      {"T:\\bin", "NONE.EXE", 1, ""},
      {nullptr, "TOOL.EXE", 1, ""},
  };
  for (const Case& c : cases) {
    EnvGuard path("PATH", c.path);
    char dir[SYS_PATH_SIZE] = "";
    EXPECT_EQ(SYS_file_getpath(c.file, dir), c.result) << c.file;
    if (c.result == 0) EXPECT_STREQ(dir, c.dir) << c.file;
    else EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
  }

  std::string syswd = SYS_file_getsyswd(buf);
  // The last character is a separator in the style of the path: a backslash after a drive letter,
  // otherwise a slash. For a bare "/" the index 1 reads the string's terminator, which is allowed.
  EXPECT_EQ(syswd.back(), syswd[1] == ':' ? '\\' : '/');
}

TEST_F(FileSystem, DriveKindsFollowTheDriveTable) {
  struct Case {
    const char* type;  // QVDRIVETYPE_T
    int isrmvbl, isremote, isnrdy, isexist, fstype;
  };
  // A result of -1 means that removable or not cannot be told. A ramdisk still exists as a drive,
  // while the unknown kind "tape" does not.
  const Case cases[] = {
      {nullptr, 0, 0, 0, 1, 4},  // a fixed disk, not FAT
      {"removable", 1, 0, 1, 1, 2},
      {"cdrom", 1, 0, 1, 1, 2},
      {"remote", 0, 1, 0, 1, 1},
      {"ramdisk", -1, 0, 1, 1, 0},
      {"tape", -1, 0, 1, 0, 0},  // undetermined
  };
  for (const Case& c : cases) {
    // Overrides the fixture's unset type for one round; a null entry leaves the variable unset,
    // which means a fixed disk.
    EnvGuard type("QVDRIVETYPE_T", c.type);
    const char* what = c.type ? c.type : "fixed";
    for (int letter : {'T', 't'}) {
      EXPECT_EQ(SYS_file_isrmvbl(letter), c.isrmvbl) << what;
      EXPECT_EQ(SYS_file_isremote(letter), c.isremote) << what;
      EXPECT_EQ(SYS_file_isnrdy(letter), c.isnrdy) << what;
      EXPECT_EQ(SYS_file_isexist(letter), c.isexist) << what;
      EXPECT_EQ(SYS_file_fstype(letter), c.fstype) << what;
    }
  }
  // A configured drive whose directory is gone has no root.
  EnvGuard gone("QVDRIVE_S", tmp_.file("gone").c_str());
  EnvGuard none("QVDRIVE_Q", nullptr);
  for (int letter : {'S', 'Q', '1'}) {
    EXPECT_EQ(SYS_file_isexist(letter), 0);
    EXPECT_EQ(SYS_file_isrmvbl(letter), -1);
    EXPECT_EQ(SYS_file_isnrdy(letter), 1);
    EXPECT_EQ(SYS_file_fstype(letter), 0);
  }
}

TEST_F(FileSystem, ProbesAndFreeSpaceOfDrives) {
  EXPECT_EQ(SYS_file_chkfloppy('t'), 0);
  SysDir* dir = SYS_file_opendir("T:\\", 0);
  ASSERT_NE(dir, nullptr);
  char name[SYS_PATH_SIZE];
  int entries = 0;
  while (SYS_file_readdir(dir, name) == 0) ++entries;
  SYS_file_closedir(dir);
  // The two entries are "." and "..", since the drive's directory is otherwise empty.
  EXPECT_EQ(entries, 2) << "the probe left a file behind";

  EnvGuard none("QVDRIVE_Q", nullptr);
  EXPECT_EQ(SYS_file_chkfloppy('Q'), 1);
  if (geteuid() != 0) {  // the superuser writes anywhere
    // The directory stays readable but takes no new files, which the probe tells apart from a
    // missing drive: 2 here, 1 for Q.
    chmod(tmp_.path().c_str(), 0555);
    EXPECT_EQ(SYS_file_chkfloppy('T'), 2);
    EXPECT_EQ(SYS_file_error(), SYS_ERR_ACCESS);
    // Write permission has to come back, because entries cannot be removed from a directory
    // without it.
    chmod(tmp_.path().c_str(), 0755);
  }

  EXPECT_GT(SYS_file_dspace("T:\\"), 0.0);
  // A drive that is not there gives -1, which cannot be mistaken for a full disk with 0 bytes
  // free.
  EXPECT_EQ(SYS_file_dspace("Q:"), -1.0);
  EXPECT_EQ(SYS_file_mask(), 0);
}

}  // namespace
