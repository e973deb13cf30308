/*
 * Starts real shell children and collects their exit codes. An invoke enters the child in a table
 * of limited size; SYS_proc_wait waits until the table is empty, while SYS_proc_1wait hands out
 * one child, and both answer -999 when there is none. A fake clock records the pauses the waits
 * ask for.
 */
#include "idmsys/sys/process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "idmsys/sys/sys_error.h"
#include "support/env_guard.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace {

using testsupport::FakeClock;

int start_shell(const char* script) {
  const char* argv[] = {"sh", "-c", script, nullptr};
  return SYS_proc_invoke("/bin/sh", argv);
}

TEST(Process, WaitReadsTheExitCodeOfEveryKindOfEnd) {
  FakeClock clock;
  struct Case {
    const char* script;
    int code;
  };
  // A child ended by a signal counts as 128 plus the signal number, the convention of the shells,
  // so signal 9 gives 137.
  const Case cases[] = {
      {"exit 7", 7},
      {"exit 0", 0},
      // The host keeps the low eight bits: 259 comes back as 3, and the child
      // is seen to end whatever its code.
      {"exit 259", 3},
      {"kill -9 $$", 128 + 9},
  };
  for (const Case& c : cases) {
    int pid = start_shell(c.script);
    ASSERT_GT(pid, 0) << c.script;
    EXPECT_EQ(SYS_proc_wait(), c.code) << c.script;
    EXPECT_EQ(SYS_proc_1wait(nullptr), -999) << "table left empty after " << c.script;
  }
}

TEST(Process, WaitOnAnEmptyTablePausesOnceAndAnswersNoCode) {
  FakeClock clock;
  EXPECT_EQ(SYS_proc_wait(), -999);
  EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{100});
}

TEST(Process, WaitForOneHandsOutEachChildOnce) {
  FakeClock clock;
  int a = start_shell("exit 3");
  int b = start_shell("exit 5");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // The children may end in either order, so the pairs are gathered in a set. The handle is the
  // number that the invoke returned.
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 2; ++i) {
    int handle = 0;
    int code = SYS_proc_1wait(&handle);
    seen.insert({handle, code});
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{a, 3}, {b, 5}}));
  EXPECT_EQ(SYS_proc_1wait(nullptr), -999);
}

TEST(Process, TableHoldsThirtyAndFailedStartsTakeNoPlace) {
  FakeClock clock;
  const char* argv[] = {"prog", nullptr};
  EXPECT_EQ(SYS_proc_invoke("/nonexistent/prog", argv), -1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_NOTFOUND);
  // All places must still be free after the failed start above, or the last round would fail. A
  // place is freed by a wait and not by the child's end: the next start is refused even if some
  // children have already exited.
  for (int i = 0; i < SYS_PROC_MAX; ++i) ASSERT_GT(start_shell("exit 1"), 0) << i;
  EXPECT_EQ(start_shell("exit 1"), -1);
  EXPECT_EQ(SYS_file_error(), SYS_ERR_BADARG);
  EXPECT_EQ(SYS_proc_wait(), 1);
  // The waits emptied the table.
  EXPECT_GT(start_shell("exit 2"), 0);
  EXPECT_EQ(SYS_proc_wait(), 2);
}

TEST(Process, ArgumentsArriveAsGivenAndProgramPathsMayBeSystemPaths) {
  FakeClock clock;
  testsupport::TempDir tmp;
  testsupport::EnvGuard c("QVDRIVE_C", nullptr);  // C: is the host root
  std::string out = tmp.file("args.txt");
  std::string script = "printf '%s|' \"$@\" > '" + out + "'";
  // The second "sh" becomes $0 of the script, so "$@" begins with "a b". The script puts a bar
  // after each argument, which makes the empty one visible as two bars in a row.
  const char* argv[] = {"sh", "-c", script.c_str(), "sh", "a b", "x\"y", "", "\"q z\"", nullptr};
  ASSERT_GT(SYS_proc_invoke("C:\\bin\\sh", argv), 0);
  EXPECT_EQ(SYS_proc_wait(), 0);
  EXPECT_EQ(testsupport::read_file(out), "a b|x\"y||\"q z\"|");
}

TEST(Process, GetpidIsThisProcess) { EXPECT_EQ(SYS_proc_getpid(), getpid()); }

}  // namespace
