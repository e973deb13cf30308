// Whole runs of the launch bridge against what a shared TEMP, a hostile
// request file, a dying program or a kill can do to them.
#include "pdmlaunch/launch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "idmsys/sys/window_table.h"
#include "pdm_test_env.h"
#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/queue_file.h"
#include "pdmlaunch/target.h"
#include "support/fake_clock.h"

namespace pdm {
namespace {

using pdmtest::PdmEnv;
using testsupport::read_file;
using testsupport::write_file;

int run_launch(std::vector<const char*> words) {
  words.insert(words.begin(), "pdmlaunch");
  return pdm_main(static_cast<int>(words.size()), words.data());
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(PdmLaunch, PlantedQueueFilesAreRefusedAndNotWrittenThrough) {
  PdmEnv env;
  testsupport::TempDir elsewhere;
  const std::string victim = elsewhere.file("victim"), queue = env.file("PDMBASE.DAT");
  const std::string result = env.file("PDMBASE.ERR");
  struct Case {
    const char* what;
    std::function<bool()> plant;
  } cases[] = {
      {"link", [&] { return symlink(victim.c_str(), queue.c_str()) == 0; }},
      {"dangling link", [&] { return symlink(elsewhere.file("new").c_str(), queue.c_str()) == 0; }},
      {"hard link", [&] { return link(victim.c_str(), queue.c_str()) == 0; }},
      {"FIFO", [&] { return mkfifo(queue.c_str(), 0600) == 0; }},
      {"another user's file",
       [&] {
         write_file(queue, "");
         return geteuid() == 0 && chown(queue.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const Case& c : cases) {
    write_file(victim, "precious\n");
    std::filesystem::remove(queue);
    if (!c.plant()) continue;  // another user's file needs root
    // The result file is a link to the victim as well.
    std::filesystem::remove(result);
    ASSERT_EQ(symlink(victim.c_str(), result.c_str()), 0);
    testsupport::FakeClock clock;
    EXPECT_EQ(run_launch({"-ERR", "-FILE", "H:f"}), PDM_EXIT_OPEN) << c.what;
    EXPECT_TRUE(clock.sleeps().empty()) << c.what;  // refused, not waited for
    EXPECT_EQ(read_file(victim), "precious\n") << c.what;
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("new"))) << c.what;
    EXPECT_FALSE(is_link(result)) << c.what;
    EXPECT_EQ(read_file(result), "Data file can not open.\n\n") << c.what;
  }
}

TEST(PdmLaunch, ARequestFileThatIsNoPlainFileEndsTheRunAtOnce) {
  PdmEnv env;
  const std::string fifo = env.file("fifo.que"), big = env.file("big.que");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_file(big, "");
  std::filesystem::resize_file(big, kPdmRequestFileMax + 1);
  for (const std::string& que : {std::string("/dev/zero"), fifo, big, env.dir()}) {
    testsupport::FakeClock clock;
    EXPECT_EQ(run_launch({"-ERR", "-QUE", que.c_str()}), PDM_EXIT_BAD_VALUE) << que;
    EXPECT_TRUE(clock.sleeps().empty()) << que;
    EXPECT_FALSE(std::filesystem::exists(env.file("PDMBASE.DAT"))) << que;
    EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Parameter \"" + que + "\" is invalid.\n\n");
  }
}

// A -QUE file holding a line that the command line would refuse as a value
// (a NUL, the end-of-text byte, an over-long line) or that is no request
// (a header of its own) is refused whole, as the command line refuses the
// value: nothing is queued and the result names the line, its control
// characters shown.
TEST(PdmLaunch, RequestFilesWithLinesNoValueMayHoldAreRefusedWhole) {
  PdmEnv env;
  const std::string queue = env.file("PDMBASE.DAT");
  struct {
    const char* fixture;
    std::string shown;
  } cases[] = {
      {"refused_nul.que", "QV_MODEL(V:G,U/NUL<0x00>X)"},
      {"refused_eot.que", "QV_MODEL(V:G,U/EOT<0x1A>after)"},
      {"refused_long.que", "QV_FILE(H:/" + std::string(100, 'a')},  // cut to the message's room
      {"refused_header.que", "999000"},
  };
  for (const auto& c : cases) {
    write_file(queue, "001000\nQV_FILE(H:earlier)\n");
    const std::string que = pdmtest::fixture(c.fixture);
    testsupport::FakeClock clock;
    EXPECT_EQ(run_launch({"-ERR", "-QUE", que.c_str()}), PDM_EXIT_BAD_VALUE) << c.fixture;
    EXPECT_EQ(read_file(queue), "001000\nQV_FILE(H:earlier)\n") << c.fixture;
    std::string result = read_file(env.file("PDMBASE.ERR"));
    EXPECT_EQ(result.substr(0, 11 + c.shown.size()), "Parameter \"" + c.shown) << c.fixture;
    EXPECT_EQ(result.find('\x1A'), std::string::npos) << c.fixture;
    EXPECT_EQ(result.back(), '\n') << c.fixture;
  }
  // The command line's refused value is shown the same way.
  EXPECT_EQ(run_launch({"-ERR", "-FILE", "a:one\x1Atail"}), PDM_EXIT_BAD_VALUE);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Parameter \"a:one<0x1A>tail\" is invalid.\n\n");
}

TEST(PdmLaunch, AProgramKilledWhileWaitedForEndsTheWait) {
  PdmEnv env;
  // The running program, which this run does not start: another process
  // with the main window open.
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  pid_t target = fork();
  ASSERT_GE(target, 0);
  if (target == 0) {
    SYS_win_open((std::string(pdm_target_title(1)) + " - A").c_str(), SYS_SW_SHOWNORMAL);
    char c = 0;
    if (write(ready[1], &c, 1) != 1 || read(hold[0], &c, 1) < 0) _exit(1);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  testsupport::FakeClock clock;
  clock.on_sleep = [&](int64_t) {
    if (clock.sleeps().size() == 2) {
      // Killed, and not reaped: its window still stands in the table.
      kill(target, SIGKILL);
      siginfo_t info;
      waitid(P_PID, static_cast<id_t>(target), &info, WEXITED | WNOWAIT);
    } else if (clock.sleeps().size() == 5) {
      write_file(env.file("PDMBASE.DAT"), "");  // a wait that went on ends here
    }
  };
  EXPECT_EQ(run_launch({"-ERR", "-MODEL", "V:G,U/M"}), PDM_EXIT_START);
  EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{30000, 30000}));
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Module can not execute.\n\n");
  waitpid(target, nullptr, 0);
  for (int fd : {ready[0], ready[1], hold[0], hold[1]}) close(fd);
}

TEST(PdmLaunch, AKilledRunLeavesNoEarlierOutcome) {
  PdmEnv env;
  const std::string result = env.file("PDMBASE.ERR");
  uint32_t window = SYS_win_open(pdm_target_title(1), SYS_SW_SHOWNORMAL);
  const char* argv[] = {"pdmlaunch", "-ERR", "-MODEL", "V:G,U/M"};

  // Killed while it waits for the program.
  write_file(result, "Complete.\n\n");
  int status = pdmtest::in_child([&] {
    testsupport::FakeClock clock;
    clock.on_sleep = [](int64_t) { _exit(pdmtest::kKilled); };
    return pdm_main(4, argv);
  });
  EXPECT_EQ(status, pdmtest::kKilled);
  EXPECT_FALSE(std::filesystem::exists(result));

  // Killed at any step of writing its own result: none, or all of it.
  for (int n = 1;; ++n) {
    write_file(result, "Module not found.\n\n");
    status = pdmtest::in_child([&] {
      testsupport::FakeClock clock;
      // The program takes the entry.
      clock.on_sleep = [&](int64_t) { write_file(env.file("PDMBASE.DAT"), ""); };
      pdmtest::io_kill_at(n);
      return pdm_main(4, argv);
    });
    bool exists = std::filesystem::exists(result);
    if (exists) {
      EXPECT_EQ(read_file(result), "Complete.\n\n") << n;
    }
    if (status != pdmtest::kKilled) {
      EXPECT_EQ(status, PDM_EXIT_OK);
      EXPECT_TRUE(exists);
      break;
    }
  }
  SYS_win_close(window);
}

}  // namespace
}  // namespace pdm
