/*
 * Tests the table of windows that processes share through a named shared memory object. The
 * fixture puts a fresh object name in the environment, and the SYS_win calls find the table
 * through it, in the test process and in a forked child alike. The tests follow windows from
 * opening through reordering, renaming and minimising to closing, or to the end of the process
 * that opened them.
 */
#include "idmsys/sys/window_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/env_guard.h"

namespace {

// Each test works on a table of its own.
class WindowTable : public ::testing::Test {
 protected:
  WindowTable()
      : name_("/tarvex-test-wt-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name()),
        env_("TARVEX_WINDOW_TABLE", name_.c_str()) {}
  // The body runs before the members are destroyed, so name_ is still there to unlink.
  ~WindowTable() override { shm_unlink(name_.c_str()); }

  static std::vector<uint32_t> list() {
    uint32_t w[SYS_WIN_CAPACITY];
    int n = SYS_win_list(w, SYS_WIN_CAPACITY);
    return std::vector<uint32_t>(w, w + n);
  }
  static std::string title(uint32_t w) {
    char buf[SYS_WIN_TITLE_MAX + 1];
    return SYS_win_gettitle(w, buf, sizeof buf) < 0 ? "(gone)" : buf;
  }

  // Must stay declared before env_, which is initialised from its characters.
  std::string name_;
  testsupport::EnvGuard env_;
};

TEST_F(WindowTable, ZOrderTitlesAndForeground) {
  EXPECT_TRUE(list().empty());  // no table yet
  uint32_t a = SYS_win_open("First", SYS_SW_SHOWNORMAL);
  uint32_t b = SYS_win_open("Second", SYS_SW_SHOWNORMAL);
  uint32_t c = SYS_win_open("Third", SYS_SW_SHOWNORMAL);
  ASSERT_TRUE(a && b && c);
  // The newest window comes first. Bringing a to the front below turns c, b, a into a, c, b: the
  // others keep their order.
  EXPECT_EQ(list(), (std::vector<uint32_t>{c, b, a}));
  EXPECT_EQ(title(b), "Second");
  EXPECT_EQ(SYS_win_pid(b), getpid());

  EXPECT_EQ(SYS_win_setforeground(a), 1);
  EXPECT_EQ(list(), (std::vector<uint32_t>{a, c, b}));
  EXPECT_EQ(SYS_win_settitle(c, "Renamed"), 0);
  EXPECT_EQ(title(c), "Renamed");

  EXPECT_EQ(SYS_win_close(c), 0);
  EXPECT_EQ(SYS_win_close(c), 1);
  EXPECT_EQ(list(), (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(title(c), "(gone)");
  EXPECT_EQ(SYS_win_setforeground(c), 0);
  // Handles are not reused.
  uint32_t d = SYS_win_open("Fourth", SYS_SW_SHOWNORMAL);
  EXPECT_NE(d, c);
  EXPECT_EQ(list().front(), d);
}

TEST_F(WindowTable, TitlesAreCut) {
  uint32_t w = SYS_win_open(std::string(1500, 'T').c_str(), SYS_SW_SHOWNORMAL);
  EXPECT_EQ(title(w), std::string(SYS_WIN_TITLE_MAX, 'T'));
  char small[5];
  // Five bytes hold four characters and the terminator; the result counts the characters copied.
  EXPECT_EQ(SYS_win_gettitle(w, small, sizeof small), 4);
  EXPECT_STREQ(small, "TTTT");
}

TEST_F(WindowTable, MinimiseAndRestoreThroughPlacement) {
  uint32_t w = SYS_win_open("Drawing", SYS_SW_MINIMIZE);
  EXPECT_EQ(SYS_win_isiconic(w), 1);
  SysWindowPlacement p{};
  ASSERT_EQ(SYS_win_getplacement(w, &p), 1);
  EXPECT_EQ(p.show_state, SYS_SW_SHOWMINIMIZED);
  // Restore is a command, not a state: it is read back as SHOWNORMAL, just as MINIMIZE above came
  // back as SHOWMINIMIZED.
  p.show_state = SYS_SW_RESTORE;
  p.left = 10;
  p.right = 300;
  ASSERT_EQ(SYS_win_setplacement(w, &p), 1);
  EXPECT_EQ(SYS_win_isiconic(w), 0);
  ASSERT_EQ(SYS_win_getplacement(w, &p), 1);
  EXPECT_EQ(p.show_state, SYS_SW_SHOWNORMAL);
  EXPECT_EQ(p.left, 10);
  EXPECT_EQ(p.right, 300);
}

TEST_F(WindowTable, SharedBetweenProcessesAndDroppedWithTheirProcess) {
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child must drop its own copy of the write end, or its read below would not end when the
    // parent closes the other.
    close(down[1]);
    close(up[0]);
    uint32_t w = SYS_win_open("Child window", SYS_SW_SHOWNORMAL);
    ssize_t put = write(up[1], &w, sizeof w);
    char c;
    ssize_t got = read(down[0], &c, 1);  // until the parent has looked
    // End of file gives got == 0, which counts as success. Using _exit skips the fixture's
    // destructor, which would unlink the table the parent still uses.
    _exit(put == sizeof w && got >= 0 ? 0 : 1);
  }
  uint32_t w = 0;
  ASSERT_EQ(read(up[0], &w, sizeof w), static_cast<ssize_t>(sizeof w));
  ASSERT_NE(w, 0u);
  EXPECT_EQ(list(), std::vector<uint32_t>{w});
  EXPECT_EQ(title(w), "Child window");
  EXPECT_EQ(SYS_win_pid(w), child);
  EXPECT_EQ(SYS_win_close(w), 1);  // not this process's window

  // Lets the child end without closing its window. Waiting for it first makes sure the process is
  // gone when the list is read.
  close(down[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(title(w), "(gone)");
  for (int fd : {up[0], up[1], down[0]}) close(fd);
}

TEST_F(WindowTable, OnlyAPrivateTableIsUsed) {
  uint32_t w = SYS_win_open("Mine", SYS_SW_SHOWNORMAL);
  ASSERT_NE(w, 0u);
  int fd = shm_open(name_.c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A table that others could change is not trusted.
  fchmod(fd, 0666);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(SYS_win_open("Other", SYS_SW_SHOWNORMAL), 0u);
  fchmod(fd, 0600);
  // The window is back and "Other" is not there, so the refused calls left the table's contents
  // alone.
  EXPECT_EQ(list(), std::vector<uint32_t>{w});
  close(fd);
}

}  // namespace
