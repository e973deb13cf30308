/*
 * Checks how the launcher finds, activates or starts the target program, and how it waits for a
 * queue entry to be carried out. Tests open entries in the window table to stand for running
 * programs, and small executable files to stand for installed ones. In the wait tests a fake clock
 * calls a hook at each sleep, and the hook plays the other side by marking, locking or removing
 * the queue file. The last tests run the whole main function, where queueing, compaction,
 * activation and waiting must happen in the right order.
 */
#include "pdmlaunch/target.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "idmsys/sys/line_file.h"
#include "idmsys/sys/window_table.h"
#include "pdm_test_env.h"
#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/launch.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/queue_file.h"
#include "support/fake_clock.h"

namespace pdm {
namespace {

using pdmtest::PdmEnv;
using testsupport::EnvGuard;
using testsupport::read_file;
using testsupport::write_file;

const std::string kBase = "QV Velta Design & Drafting";

// The window list starts with the frontmost window; 0 stands for an empty table.
uint32_t top_window() {
  uint32_t w[SYS_WIN_CAPACITY];
  return SYS_win_list(w, SYS_WIN_CAPACITY) > 0 ? w[0] : 0;
}

void make_program(const std::string& path, const std::string& text = "#!/bin/sh\n") {
  write_file(path, text);
  chmod(path.c_str(), 0755);
}

// Marks every pending header of the file done, as the CAD program does.
void mark_done(const std::string& path) {
  // The text must end in a newline, as it does in these tests, because the loop steps on from the
  // newline it finds. Index 5 is the done flag, so 001000 becomes 001001, and a header already
  // done is unchanged. Request lines pass through as they are.
  std::string text = read_file(path), out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (pdm_parse_header(line.c_str(), nullptr)) line[5] = '1';
    out += line + "\n";
    start = end + 1;
  }
  write_file(path, out);
}

TEST(PdmTarget, WindowSearchByTitlePrefix) {
  PdmEnv env;
  EXPECT_EQ(pdm_target_open(1), 0);
  uint32_t lower = SYS_win_open("qv velta design & drafting", SYS_SW_SHOWNORMAL);
  // The lower-case title does not count, so the comparison is case-sensitive.
  EXPECT_EQ(pdm_target_open(1), 0);
  uint32_t base = SYS_win_open((kBase + " - PART1.DWG").c_str(), SYS_SW_SHOWNORMAL);
  uint32_t viewer = SYS_win_open("TARVEX V4", SYS_SW_SHOWMINIMIZED);
  EXPECT_EQ(pdm_target_open(1), 1);
  // A minimised window counts as open just as a shown one does.
  EXPECT_EQ(pdm_target_open(2), 1);
  EXPECT_EQ(pdm_target_open(3), 0);
  for (uint32_t w : {lower, base, viewer}) SYS_win_close(w);
}

TEST(PdmTarget, ActivationPrefersAShownWindow) {
  PdmEnv env;
  uint32_t shown = SYS_win_open(kBase.c_str(), SYS_SW_SHOWNORMAL);
  uint32_t minimised = SYS_win_open(kBase.c_str(), SYS_SW_SHOWMINIMIZED);
  // Opened last, so that the check on the top window does not pass merely because the wanted
  // window was the latest.
  uint32_t other = SYS_win_open("Editor", SYS_SW_SHOWNORMAL);
  pdm_activate_target(1);
  EXPECT_EQ(top_window(), shown);
  EXPECT_EQ(SYS_win_isiconic(minimised), 1);
  for (uint32_t w : {shown, minimised, other}) SYS_win_close(w);
}

TEST(PdmTarget, ActivationRestoresTheFirstMinimisedWindow) {
  PdmEnv env;
  // Opened before the window named first: among minimised windows the later one comes earlier in
  // the search. Only that one is restored, and this one stays an icon.
  uint32_t second = SYS_win_open(kBase.c_str(), SYS_SW_MINIMIZE);
  uint32_t first = SYS_win_open(kBase.c_str(), SYS_SW_SHOWMINIMIZED);
  uint32_t other = SYS_win_open("Editor", SYS_SW_SHOWNORMAL);
  pdm_activate_target(1);
  EXPECT_EQ(top_window(), first);
  EXPECT_EQ(SYS_win_isiconic(first), 0);
  EXPECT_EQ(SYS_win_isiconic(second), 1);
  for (uint32_t w : {first, second, other}) SYS_win_close(w);
}

TEST(PdmTarget, ProgramFromInstallDirThenPathNeverCurrentDir) {
  PdmEnv env;
  std::filesystem::create_directories(env.file("install"));
  std::filesystem::create_directories(env.file("onpath"));
  std::filesystem::create_directories(env.file("cwd"));
  make_program(env.file("cwd/qvw"));
  make_program(env.file("onpath/qvviewer"));
  make_program(env.file("install/qvw"));

  OptionStore store;
  store.id_given = true;
  store.id = "12";
  store.dwg_given = true;
  store.dwg = "C:\\MY DRAWINGS\\a b.dwg";
  std::string path;
  std::vector<std::string> args;
  EnvGuard install("PDM_TARGET_DIR", env.file("install").c_str());
  // The relative entries must be skipped. The "." would otherwise lead to the qvw in the current
  // directory, which the test enters below.
  EnvGuard search("PATH", (".:cwd:" + env.file("onpath")).c_str());
  std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(env.file("cwd"));

  EXPECT_EQ(pdm_target_args(store, 1, &path, &args), PDM_START_OK);
  EXPECT_EQ(path, env.file("install/qvw"));
  // The path comes first, as a program's own name does, and the drawing name with blanks stays a
  // single argument without quoting.
  EXPECT_EQ(args, (std::vector<std::string>{path, "-ID", "12", "-DWG", "C:\\MY DRAWINGS\\a b.dwg"}));
  EXPECT_EQ(pdm_target_args(OptionStore{}, 2, &path, &args), PDM_START_OK);
  // The viewer is missing from the install directory, so the search goes on to the absolute entry
  // of PATH.
  EXPECT_EQ(path, env.file("onpath/qvviewer"));
  EXPECT_EQ(args, std::vector<std::string>{path});

  std::filesystem::remove(env.file("install/qvw"));
  EXPECT_EQ(pdm_target_args(store, 1, &path, &args), PDM_START_NOT_FOUND);  // only in cwd
  EXPECT_EQ(pdm_target_args(store, 3, &path, &args), PDM_START_NOT_FOUND);
  // The working directory belongs to the whole process, so later tests would otherwise run in this
  // one.
  std::filesystem::current_path(old_cwd);
}

// Entry 000 is done and entry 001 is pending, and the tests wait for 001. With the fake clock the
// half-minute intervals pass at once.
class PdmWait : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(env.file("PDMBASE.DAT"), "000001\nQV_FILE(H:old)\n001000\nQV_FILE(H:mine)\n");
    // The program's window, of a process that lives: this one.
    window = SYS_win_open(kBase.c_str(), SYS_SW_SHOWNORMAL);
  }
  // Runs before the members are destroyed, so the window is closed while the environment still
  // exists.
  void TearDown() override { SYS_win_close(window); }
  PdmEnv env;
  uint32_t window = 0;
  testsupport::FakeClock clock;
};

TEST_F(PdmWait, EndsAtTheFirstPollAfterTheEntryIsDone) {
  // Done at once still costs one full interval.
  clock.on_sleep = [&](int64_t) { mark_done(env.file("PDMBASE.DAT")); };
  EXPECT_EQ(pdm_wait_done(1, 1, true, 0), PDM_EXIT_OK);
  // The interval is 30000 ms, and the wait sleeps before it first looks at the queue.
  EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{30000});
}

TEST_F(PdmWait, KeepsPollingWhilePendingOrLocked) {
  int holder = 0;
  // The polls find 001 pending after the first sleep, the file locked after the second, pending
  // again after the third and done after the fourth. A locked file thus costs one ordinary
  // interval, with no extra pauses for retries.
  clock.on_sleep = [&](int64_t) {
    size_t n = clock.sleeps().size();
    if (n == 2) holder = SYS_file_open(env.file("PDMBASE.DAT").c_str(), "rs", 0);
    if (n == 3) SYS_file_close(holder);
    if (n == 4) mark_done(env.file("PDMBASE.DAT"));
  };
  EXPECT_EQ(pdm_wait_done(1, 1, true, 0), PDM_EXIT_OK);
  EXPECT_EQ(clock.sleeps().size(), 4u);
}

TEST_F(PdmWait, AVanishedQueueFileEndsTheWaitWithTheEntryGone) {
  // The program may remove the file once its entries are carried out.
  clock.on_sleep = [&](int64_t) {
    if (clock.sleeps().size() == 2) std::filesystem::remove(env.file("PDMBASE.DAT"));
  };
  EXPECT_EQ(pdm_wait_done(1, 1, true, 0), PDM_EXIT_OK);
  EXPECT_EQ(clock.sleeps().size(), 2u);
  // A file that is there but cannot be read is no sign that the entry went.
  write_file(env.file("PDMBASE.DAT"), "000001\nQV_FILE(H:old)\n001000\nQV_FILE(H:mine)\n");
  std::filesystem::remove(env.file("PDMBASE.DAT"));
  // A FIFO takes the place of the queue file: the path exists but cannot be read as a queue, so
  // the wait reports an open error instead of success.
  ASSERT_EQ(mkfifo(env.file("PDMBASE.DAT").c_str(), 0600), 0);
  clock.on_sleep = nullptr;
  EXPECT_EQ(pdm_wait_done(1, 1, true, 0), PDM_EXIT_OPEN);
}

TEST_F(PdmWait, WithoutAnEntryOneInterval) {
  std::filesystem::remove(env.file("PDMBASE.DAT"));
  // With no entry to watch, the missing queue file is not an error and the number is not used.
  EXPECT_EQ(pdm_wait_done(1, 0, false, 0), PDM_EXIT_OK);
  EXPECT_EQ(clock.sleeps().size(), 1u);
}

// Starts a child that ends at once; returns its pid once it has ended
// (not yet reaped).
pid_t ended_child() {
  const char* argv[] = {"/bin/true", nullptr};
  pid_t pid;
  if (posix_spawn(&pid, "/bin/true", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
  siginfo_t info;
  // WNOWAIT leaves the ended child unreaped, so its status is still there for the code under test
  // and its process id cannot be given to another process.
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  return pid;
}

TEST_F(PdmWait, AStartedProgramThatEndsWithoutMarkingIsAFailure) {
  pid_t child = ended_child();
  ASSERT_GT(child, 0);
  // Entry 001 is still pending when the child is found to have ended, so the wait fails after one
  // interval instead of polling on.
  EXPECT_EQ(pdm_wait_done(1, 1, true, child), PDM_EXIT_START);
  EXPECT_EQ(clock.sleeps().size(), 1u);

  // One that marked the entry before it ended succeeded.
  child = ended_child();
  mark_done(env.file("PDMBASE.DAT"));
  // The entry's state outranks the child's end: a done entry means success.
  EXPECT_EQ(pdm_wait_done(1, 1, true, child), PDM_EXIT_OK);
}

TEST(PdmMain, RunningProgramIsActivatedAfterCompaction) {
  PdmEnv env;
  testsupport::FakeClock clock;
  write_file(env.file("PDMBASE.DAT"), "000001\nQV_FILE(H:old)\n001000\nQV_FILE(H:other)\n");
  uint32_t cad = SYS_win_open((kBase + " - A").c_str(), SYS_SW_SHOWNORMAL);
  uint32_t other = SYS_win_open("Editor", SYS_SW_SHOWNORMAL);
  std::string queued;
  clock.on_sleep = [&](int64_t) {
    // Taken during the first wait, this shows the queue as the program would find it: the done 000
    // is dropped, the other run's 001 is kept, and this run has 002.
    queued = read_file(env.file("PDMBASE.DAT"));
    mark_done(env.file("PDMBASE.DAT"));
  };
  const char* argv[] = {"pdmlaunch", "-MODEL", "V:G,U/M", "-ERR"};
  EXPECT_EQ(pdm_main(4, argv), PDM_EXIT_OK);
  EXPECT_EQ(queued, "001000\nQV_FILE(H:other)\n002000\nQV_MODEL(V:G,U/M)\n");
  // The editor window was opened later, so the program's window is in front because it was
  // activated.
  EXPECT_EQ(top_window(), cad);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Complete.\n\n");
  for (uint32_t w : {cad, other}) SYS_win_close(w);
}

TEST(PdmMain, FailedStartRemovesOnlyThisRunsEntry) {
  PdmEnv env;
  // Numbering wraps after 999 onto another run's pending entry 000: this
  // run takes 001, and only its own entry goes.
  const std::string before = "000000\nQV_FILE(H:other)\n999001\nQV_FILE(H:done)\n";
  std::filesystem::create_directories(env.file("install"));
  EnvGuard install("PDM_TARGET_DIR", env.file("install").c_str());
  EnvGuard search("PATH", env.file("install").c_str());
  const char* argv[] = {"pdmlaunch", "-ERR", "-TO", "SOLID", "-FILE", "H:mine"};

  write_file(env.file("PDMSOLID.DAT"), before);
  EXPECT_EQ(pdm_main(6, argv), PDM_EXIT_NOT_FOUND);
  // The done entry 999 is still there as well, so a run that fails to start leaves the queue
  // uncompacted.
  EXPECT_EQ(read_file(env.file("PDMSOLID.DAT")), before);
  // The result file follows -TO although -ERR comes before it on the command line.
  EXPECT_EQ(read_file(env.file("PDMSOLID.ERR")), "Module not found.\n\n");

  // A program file that cannot be run.
  make_program(env.file("install/solid"), "not a program\n");
  // The file is found this time, being executable, but it is neither a binary nor a script with an
  // interpreter line. The code therefore differs from the not-found case, while the entry is
  // withdrawn in the same way.
  EXPECT_EQ(pdm_main(6, argv), PDM_EXIT_START);
  EXPECT_EQ(read_file(env.file("PDMSOLID.DAT")), before);
  EXPECT_EQ(read_file(env.file("PDMSOLID.ERR")), "Module can not execute.\n\n");
}

}  // namespace
}  // namespace pdm
