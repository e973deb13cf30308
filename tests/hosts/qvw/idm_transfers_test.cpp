// The stand-in main program's words for drawing passwords, conversions to
// drawing files and back, and archives, each run against a drawing server:
// the drawing password taken from the environment and found in no
// transcript.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server_session.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvList;
using testsupport::ProgramRun;

// Drives qvw through three scripted sessions against one drawing server, which SetUp stocks with a
// group, an account and its grants before starting it. Models and drawing passwords left by one
// session are what the next one works on, so the order of the sessions matters. The scripts check
// themselves through their expect lines, and the test reads the exit status and the transcript.
class IdmTransfers : public ServerSessionTest {
 protected:
  void SetUp() override {
    add_hosts();
    admin({"group", "add", "SRV1", "GRP1", "USR001", "USR002"});
    admin({"account", "add", "SRV1", "USER01"}, "pass01\n");
    admin({"grant", "SRV1", "USER01", "GRP1", "*", "1", "2", "3", "4", "5", "6", "7", "13", "14"});
    ASSERT_TRUE(daemon_.start());
    for (const char* d : {"drive_C/OUT", "drive_S/TARVEX"}) std::filesystem::create_directories(dir_.file(d));
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVFILE4.SYS"), "QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\n");
    testsupport::write_file(dir_.file("drive_S/TARVEX/TARVEX4.SYS"), "");
  }

  // Each call overwrites the same session.qvs. The logon password is fixed, so the drawing
  // password is the one thing in the environment that differs between sessions.
  ProgramRun session(const std::string& script, const std::string& dwg_password) {
    std::string path = dir_.file("session.qvs");
    testsupport::write_file(path, script);
    EnvList env = {{"QVDRIVE_C", dir_.file("drive_C")}, {"QVDRIVE_S", dir_.file("drive_S")},
                   {"QVVOL", "S"},                       {"TARVEX_REGISTRY", dir_.file("settings.ini")},
                   {"TARVEX_PASSWORD", "pass01"},       {"TARVEX_DWGPASSWORD", dwg_password}};
    return testsupport::run_program("qvw", {path}, env);
  }

};

TEST_F(IdmTransfers, PasswordsConversionsAndArchives) {
  const std::string secret = "Zq7secrt";
  // PLAN1 gets the password while PLAN2 stays without one. Copying PLAN2 over PLAN1 must then
  // report 246, although USER01 filed both.
  ProgramRun run = session(
      "logon USER01\n"
      "new\ndraw circle C1 50 50 20\nsave model K:GRP1,USR001/PLAN1\nexpect idm 0\n"
      "new\ndraw line L1 0 0 100 40\nsave model K:GRP1,USR001/PLAN2\nexpect idm 0\n"
      "idm password set K:GRP1,USR001/PLAN1\nexpect report 1\n"
      "idm copy K:GRP1,USR001/PLAN2 K:GRP1,USR001/PLAN1 2\nexpect report 246\n"
      "idm text K:GRP1,USR001/PLAN2 A NEW TEXT\nexpect report 1\n",
      secret);
  ASSERT_EQ(run.status, 0) << run.output;
  // With a different drawing password the removal must report 183, leaving PLAN1 protected for the
  // next session, whose removal with the right password expects 1.
  run = session("logon USER01\nidm password remove K:GRP1,USR001/PLAN1\nexpect report 183\n", "another");
  ASSERT_EQ(run.status, 0) << run.output;
  // The export and the restore are each run twice on the same target: the first reports 1, the
  // repeat with a trailing 1 reports 252. Opening PLAN9 at the end shows that the restored model
  // is usable.
  run = session(
      "logon USER01\nidm password remove K:GRP1,USR001/PLAN1\nexpect report 1\n"
      "idm qvos K:GRP1,USR001/PLAN1 C:\\OUT\nexpect report 1\n"
      "idm qvos K:GRP1,USR001/PLAN1 C:\\OUT 1\nexpect report 252\n"
      "idm osqv C:\\OUT PLAN1 K:GRP1,USR002/PLAN1\nexpect report 1\n"
      "idm dirlist C:\\\nexpect listed 2\n"
      "idm archive write C:\\A.RUZ new K:GRP1,USR001/PLAN1 K:GRP1,USR001/PLAN2 K:GRP1,USR002/PLAN1\n"
      "expect report 1\n"
      "idm archive list C:\\A.RUZ\nexpect listed 3\n"
      "idm archive restore C:\\A.RUZ 1 K:GRP1,USR002/PLAN9\nexpect report 1\n"
      "idm archive restore C:\\A.RUZ 1 K:GRP1,USR002/PLAN9 1\nexpect report 252\n"
      "idm archive restore C:\\A.RUZ 3 K:GRP1,USR002/PLAN8\nexpect report 160\n"
      "open model K:GRP1,USR002/PLAN9\nexpect idm 0\n",
      secret);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("1 GRP1 USR001 PLAN2"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(secret), std::string::npos);
}

}  // namespace
