// The launch bridge and the stand-in main program as a PDM system runs
// them: separate processes meeting in the queue file and the window table.
#include <gtest/gtest.h>
#include <signal.h>

#include "idmsys/sys/window_table.h"

#include "pdm_test_env.h"

namespace {

using pdmtest::fixture;
using pdmtest::PdmEnv;
using pdmtest::program;
using pdmtest::run_program;
using testsupport::EnvGuard;
using testsupport::read_file;

// Every wait of both programs is divided by 1000: a 30 s poll takes 30 ms.
class PdmRoundTrip : public ::testing::Test {
 protected:
  PdmEnv env;
  EnvGuard fast{"TARVEX_SLEEP_DIVISOR", "1000"};
  // A test that needs another outcome lays its own guard over this one; the inner guard ends with
  // the test body, before the fixture's members are destroyed.
  EnvGuard outcome{"QVW_PDM_OUTCOME", nullptr};
};

TEST_F(PdmRoundTrip, StartsTheProgramAndWaitsUntilTheEntryIsDone) {
  int status = run_program(program("pdmlaunch"),
                           {"-TO", "BASE", "-MODEL", "VOL1:GRP1,USER01/MODEL1", "-ERR"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Complete.\n\n");
  // The entry remains in the file after the run. Its header reads as number 000, not new, not
  // listed, done: the last 0 became 1 when the program carried it out.
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), "000001\nQV_MODEL(VOL1:GRP1,USER01/MODEL1)\n");
}

// Each target has its own queue file, so both runs get number 000. The target name is accepted in
// lower case too, and -NEW sets the first flag after the number, giving 000101 once done.
TEST_F(PdmRoundTrip, ViewerAndSolidModeller) {
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-TO", "viewer", "-ERR", "H:/d/a.dwg"}), 0);
  EXPECT_EQ(read_file(env.file("PDMVIEW.DAT")), "000001\nQV_FILE(H:/d/a.dwg)\n");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-TO", "SOLID", "-ERR", "-NEW", "V:G,U/M"}), 0);
  EXPECT_EQ(read_file(env.file("PDMSOLID.DAT")), "000101\nQV_MODEL(V:G,U/M)\n");
  EXPECT_EQ(read_file(env.file("PDMSOLID.ERR")), "Complete.\n\n");
}

TEST_F(PdmRoundTrip, ExitCodesArriveModulo256) {
  // A process exit status keeps the low eight bits: 10001 - 39 * 256 = 17. The bad option stands
  // before -ERR, yet the result file is still written.
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-BOGUS", "-ERR"}), 10001 % 256);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Option \"-BOGUS\" is invalid.\n\n");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-ERR", "-MODEL"}), 10003 % 256);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Parameter not defined for option \"-MODEL\".\n\n");

  // The locale selects the message language but leaves the exit status at 17.
  EnvGuard japanese("LC_ALL", "ja_JP.SJIS");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-BOGUS", "-ERR"}), 17);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), read_file(fixture("result_10001_ja.txt")));
}

TEST_F(PdmRoundTrip, AProgramThatEndsWithoutMarkingFailsTheRun) {
  EnvGuard failing("QVW_PDM_OUTCOME", "exit");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-ERR", "-MODEL", "V:G,U/M"}), 10008 % 256);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Module can not execute.\n\n");
  // The entry stays pending here, since the program did start; an entry is taken back when the
  // start itself fails.
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), "000000\nQV_MODEL(V:G,U/M)\n");
}

TEST_F(PdmRoundTrip, RunsStartedAtOnceStartTheProgramOnce) {
  // The program notes every start of it, then runs the stand-in, which
  // stays until the test ends it.
  std::filesystem::create_directories(env.file("install"));
  const std::string wrapper = env.file("install/qvw");
  testsupport::write_file(wrapper, "#!/bin/sh\necho start >> \"$TEMP/starts\"\nexec " +
                                       program("qvw") + " \"$@\"\n");
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  EnvGuard install("PDM_TARGET_DIR", env.file("install").c_str());
  EnvGuard stay("QVW_IDLE_POLLS", "1000000");

  constexpr int kRuns = 20;
  std::vector<pid_t> runs;
  // All the runs are spawned before the first is waited for, so they compete to find no window and
  // start the program.
  for (int i = 0; i < kRuns; ++i)
    runs.push_back(pdmtest::spawn_program(program("pdmlaunch"),
                                          {"-MODEL", "V:G,U/M" + std::to_string(i)}));
  // Status 0 from each run means that its own entry was carried out, including those of runs that
  // did not start the program.
  for (pid_t pid : runs) EXPECT_EQ(pdmtest::wait_program(pid), 0);
  EXPECT_EQ(read_file(env.file("starts")), "start\n");

  uint32_t windows[SYS_WIN_CAPACITY];
  int n = SYS_win_list(windows, SYS_WIN_CAPACITY);
  EXPECT_EQ(n, 1);
  // The program outlives the runs and is no child of this test, so its process id has to come from
  // the window table.
  for (int i = 0; i < n; ++i) kill(SYS_win_pid(windows[i]), SIGTERM);
}

}  // namespace
