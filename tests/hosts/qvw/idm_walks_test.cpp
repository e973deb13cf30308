// Two operators on one drawing server, one stand-in main program run after
// the other: a check-out that holds off the other's copy and unlock until
// the owner checks the model back in, then copy, move and delete through
// the data manager's walks; and a copy whose program is killed in the
// transfer.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "server_session.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvList;
using testsupport::ProgramRun;

// Plays two operators against one drawing server by running qvw once per logon, so that what
// passes between them is the state the server keeps. The first test carries a model through
// check-out, refusal, check-in, copy, move and delete, each session building on the one before.
// The second starts qvw itself instead of through session(), because it has to kill the program
// halfway, and then inspects the server's files directly.
class IdmTwoOperators : public ServerSessionTest {
 protected:
  void SetUp() override {
    add_hosts();
    admin({"group", "add", "SRV1", "GRP1", "USR001", "USR002"});
    admin({"account", "add", "SRV1", "USER01"}, "pass01\n");
    admin({"account", "add", "SRV1", "USER02"}, "pass02\n");
    admin({"grant", "SRV1", "USER01", "GRP1", "*", "1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12", "15", "16"});
    // USER02 is granted USR001 alone, while USER01's grant has a star for the user, so the later
    // move into USR002 is run as USER01.
    admin({"grant", "SRV1", "USER02", "GRP1", "USR001", "1", "2", "3", "7", "16"});
    ASSERT_TRUE(daemon_.start());
    for (char drive : {'C', 'S'}) std::filesystem::create_directories(dir_.file(std::string("drive_") + drive));
    std::filesystem::create_directories(dir_.file("drive_S/TARVEX"));
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVFILE4.SYS"), "QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\n");
    testsupport::write_file(dir_.file("drive_S/TARVEX/TARVEX4.SYS"), "");
  }

  // Shared by session() and by the forked child of the kill test, so both reach the same server
  // and drives.
  EnvList env(const std::string& password) {
    return {{"QVDRIVE_C", dir_.file("drive_C")},      {"QVDRIVE_S", dir_.file("drive_S")},
            {"QVVOL", "S"},                            {"TARVEX_REGISTRY", dir_.file("settings.ini")},
            {"TARVEX_PASSWORD", password}};
  }

  ProgramRun session(const std::string& script, const std::string& password) {
    std::string path = dir_.file("session.qvs");
    testsupport::write_file(path, script);
    return testsupport::run_program("qvw", {path}, env(password));
  }

  // Finds where the server keeps USR001's drawings by searching its root for a directory of that
  // name. An empty string means none was found, which the caller must check before building paths
  // from it.
  std::string user_dir() const {
    for (const auto& e : std::filesystem::recursive_directory_iterator(daemon_.root()))
      if (e.is_directory() && e.path().filename() == "USR001") return e.path().string();
    return "";
  }

  static bool has(const ProgramRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }

};

TEST_F(IdmTwoOperators, CheckOutHoldsOffTheOtherUntilCheckIn) {
  // PLAN1 is saved empty and PLAN2 with a circle and a line, so a later copy of PLAN2 over PLAN1
  // changes what PLAN1 shows. Setting flag 4 then checks PLAN1 out for USER01.
  ProgramRun run = session(
      "logon USER01\nnew\nsave model K:GRP1,USR001/PLAN1\nexpect idm 0\n"
      "new\ndraw circle C1 50 50 20\ndraw line L1 0 0 100 40\nsave model K:GRP1,USR001/PLAN2\nexpect idm 0\n"
      "idm flags 4 K:GRP1,USR001/PLAN1\nexpect idm 0\nexpect report 1\n",
      "pass01");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run, "host:   K    GRP1 USR001 PLAN1                 -> K    GRP1 USR001 PLAN1                 "
                       "code 1 status 1 -> 4\n"))
      << run.output;

  // Both refusals are written as expected reports, 109 for the copy and 107 for the unlock, so the
  // script ends with status 0 only if the server turned both away.
  const std::string blocked =
      "logon USER02\n"
      "idm copy K:GRP1,USR001/PLAN2 K:GRP1,USR001/PLAN1 4\n"
      "expect report 109\n"
      "idm flags 1 K:GRP1,USR001/PLAN1\n"
      "expect report 107\n";
  run = session(blocked, "pass02");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run, "host: idm copy K:GRP1,USR001/PLAN2 K:GRP1,USR001/PLAN1 4: result 0, error 1, 1 listed\n"))
      << run.output;

  // The owner sets the status back to 1, after which the very copy that was refused must report 1.
  run = session("logon USER01\nidm flags 1 K:GRP1,USR001/PLAN1\nexpect report 1\n", "pass01");
  ASSERT_EQ(run.status, 0) << run.output;

  std::string copied = dir_.file("copied.svg"), source = dir_.file("source.svg");
  run = session("logon USER02\n"
                "idm copy K:GRP1,USR001/PLAN2 K:GRP1,USR001/PLAN1 4\n"
                "expect report 1\n"
                "expect idm 0\n"
                "open model K:GRP1,USR001/PLAN1\n"
                "expect idm 0\n"
                "svg V1 " + copied + "\n",
                "pass02");
  ASSERT_EQ(run.status, 0) << run.output;
  run = session("logon USER02\nopen model K:GRP1,USR001/PLAN2\nsvg V1 " + source + "\n", "pass02");
  ASSERT_EQ(run.status, 0) << run.output;
  std::string copied_svg = testsupport::read_file(copied);
  // Two empty pictures would also compare equal, so the size is checked first.
  EXPECT_GT(copied_svg.size(), 200u);
  EXPECT_EQ(copied_svg, testsupport::read_file(source));

  // The move empties USR001 of PLAN2, and the delete names PLAN1 and a PLAN9 that does not exist.
  // The missing model gives report 212 and idm 1, yet PLAN1 is still deleted: USR001 lists 0
  // models and USR002 lists 1.
  run = session("logon USER01\n"
                "idm move K:GRP1,USR001/PLAN2 K:GRP1,USR002/PLAN2 1\n"
                "expect report 1\n"
                "idm delete K:GRP1,USR001/PLAN1 K:GRP1,USR001/PLAN9\n"
                "expect report 212\n"
                "expect idm 1\n"
                "idm list K:GRP1,USR001\n"
                "expect listed 0\n"
                "idm list K:GRP1,USR002\n"
                "expect listed 1\n",
                "pass01");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run, "host:   K    GRP1 USR002 PLAN2 ")) << run.output;

  // A failed check stops the script.
  run = session("logon USER01\nidm answer 2\nidm delete K:GRP1,USR001/PLAN9\nexpect report 1\n", "pass01");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run, "the model reported last carried 212, not 1")) << run.output;
}

// The operator's program dies while the drawing's blocks travel: the
// server abandons the write and the target keeps its old bytes.
TEST_F(IdmTwoOperators, ACopyKilledInTheTransferLeavesTheTarget) {
  ProgramRun run = session("logon USER01\nnew\nsave model K:GRP1,USR001/OLD\nexpect idm 0\n", "pass01");
  ASSERT_EQ(run.status, 0) << run.output;
  std::string dir = user_dir();
  ASSERT_FALSE(dir.empty());
  std::string old_bytes = testsupport::read_file(dir + "/OLD.dwg");
  // A large drawing beside it: the old one's header and 64 MB behind it.
  std::string big = old_bytes;
  // resize keeps the old bytes at the front and fills with 'z' up to 67,108,864 bytes in total.
  // The size makes the transfer last long enough for the polling below to catch it.
  big.resize(64u << 20, 'z');
  testsupport::write_file(dir + "/BIG.dwg", big);

  std::string script = dir_.file("copy.qvs");
  testsupport::write_file(script, "logon USER01\nidm copy K:GRP1,USR001/BIG K:GRP1,USR001/OLD 4\n");
  // The test needs the process id while the copy is still running, so it forks here and goes on in
  // parallel with the child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (const auto& [k, v] : env("pass01")) setenv(k.c_str(), v.c_str(), 1);
    std::string qvw = std::string(TARVEX_BIN_DIR) + "/qvw";
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(qvw.c_str(), "qvw", script.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child without running the test program's own
    // exit handlers or flushing its copied buffers.
    _exit(127);
  }
  // Wait until the server writes the target's temporary file, then kill.
  bool seen = false;
  // Bounds the wait, so a copy that never starts fails the test after 60 seconds instead of
  // hanging it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().rfind(".qvtmp.", 0) == 0 && e.file_size() > 0) seen = true;
    if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // SIGKILL cannot be caught, so qvw gets no chance to cancel the copy or log off in order. The
  // child is killed and reaped before the assertion on seen, so a failure there leaves no process
  // behind.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(seen) << "the transfer was not seen";
  EXPECT_EQ(testsupport::read_file(dir + "/OLD.dwg"), old_bytes);
  // The server removes the abandoned write once it notices the end.
  bool gone = false;
  // Up to 400 rounds with 10 ms pauses give the server about 4 seconds. Each round assumes the
  // file is gone until a name with the prefix proves otherwise.
  for (int i = 0; i < 400 && !gone; ++i) {
    gone = true;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().rfind(".qvtmp.", 0) == 0) gone = false;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
  // Compared again after the clean-up, since removing the temporary file must not touch the target
  // either.
  EXPECT_EQ(testsupport::read_file(dir + "/OLD.dwg"), old_bytes);
}

}  // namespace
