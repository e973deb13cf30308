// The launch bridge and the stand-in main program as a PDM system runs
// them: separate processes meeting in the queue file and the window table.
#include <gtest/gtest.h>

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
  EnvGuard outcome{"QVW_PDM_OUTCOME", nullptr};
};

TEST_F(PdmRoundTrip, StartsTheProgramAndWaitsUntilTheEntryIsDone) {
  int status = run_program(program("pdmlaunch"),
                           {"-TO", "BASE", "-MODEL", "VOL1:GRP1,USER01/MODEL1", "-ERR"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Complete.\n\n");
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), "000001\nQV_MODEL(VOL1:GRP1,USER01/MODEL1)\n");
}

TEST_F(PdmRoundTrip, ViewerAndSolidModeller) {
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-TO", "viewer", "-ERR", "H:/d/a.dwg"}), 0);
  EXPECT_EQ(read_file(env.file("PDMVIEW.DAT")), "000001\nQV_FILE(H:/d/a.dwg)\n");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-TO", "SOLID", "-ERR", "-NEW", "V:G,U/M"}), 0);
  EXPECT_EQ(read_file(env.file("PDMSOLID.DAT")), "000101\nQV_MODEL(V:G,U/M)\n");
  EXPECT_EQ(read_file(env.file("PDMSOLID.ERR")), "Complete.\n\n");
}

TEST_F(PdmRoundTrip, ExitCodesArriveModulo256) {
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-BOGUS", "-ERR"}), 10001 % 256);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Option \"-BOGUS\" is invalid.\n\n");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-ERR", "-MODEL"}), 10003 % 256);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Parameter not defined for option \"-MODEL\".\n\n");

  EnvGuard japanese("LC_ALL", "ja_JP.SJIS");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-BOGUS", "-ERR"}), 17);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), read_file(fixture("result_10001_ja.txt")));
}

TEST_F(PdmRoundTrip, AProgramThatEndsWithoutMarkingFailsTheRun) {
  EnvGuard failing("QVW_PDM_OUTCOME", "exit");
  EXPECT_EQ(run_program(program("pdmlaunch"), {"-ERR", "-MODEL", "V:G,U/M"}), 10008 % 256);
  EXPECT_EQ(read_file(env.file("PDMBASE.ERR")), "Module can not execute.\n\n");
  EXPECT_EQ(read_file(env.file("PDMBASE.DAT")), "000000\nQV_MODEL(V:G,U/M)\n");
}

}  // namespace
