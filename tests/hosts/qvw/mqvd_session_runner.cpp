// Runs the session scripts of the model management dialogs against a
// drawing server set up here with qvserveradm: volume K on SRV1 with GRP1
// (users USR001 and USR002) and USER01 allowed every kind there, the
// drawings A1, A2, A3 of USR001 and B1, B2 of USR002 filed by a first
// session, and the script run in a fresh directory (with MQVD_HOSTDIRS
// also drawing files in a directory volume of the local host, two of them
// with data that the drawing server can compress).  Registered with CTest
// once per script (session_mqvd_*), the script named by MQVD_SESSION.  The
// model password a script types comes from the environment, and neither it
// nor the logon passwords (a wrong one included) may show in the run's
// output or files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/idm/archive_samples.h"
#include "server_session.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvList;
using testsupport::ProgramRun;

class MqvdSession : public ServerSessionTest {
 protected:
  static constexpr const char* kModelPassword = "QX7PW42";
  // A logon password the registry refuses.
  static constexpr const char* kWrongPassword = "WR9NG77";

  void SetUp() override {
    add_hosts();
    admin({"group", "add", "SRV1", "GRP1", "USR001", "USR002"});
    admin({"account", "add", "SRV1", "USER01"}, "pass01\n");
    admin({"grant", "SRV1", "USER01", "GRP1", "*", "1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12", "13", "14", "15", "16"});
    ASSERT_TRUE(daemon_.start());
    for (char drive : {'C', 'S'}) std::filesystem::create_directories(dir_.file(std::string("drive_") + drive));
    std::filesystem::create_directories(dir_.file("drive_S/TARVEX"));
    // With MQVD_HOSTDIRS the local host's directory C:\DWG is a directory
    // volume holding the drawing files P1, P2, P3 and Q1 in PROJ\REV2 and
    // the subdirectories ARCH and PROJ\OLD.
    const bool host_dirs = std::getenv("MQVD_HOSTDIRS") != nullptr;
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVFILE4.SYS"),
                            std::string("QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\nDRWVOL=K:GRP1,USR001\n") +
                                (host_dirs ? "CONNECT=WIN_QVLOCAL:C:\\DWG\n" : ""));
    if (host_dirs) {
      for (const char* d : {"ARCH", "PROJ/OLD", "PROJ/REV2"})
        std::filesystem::create_directories(dir_.file(std::string("drive_C/DWG/") + d));
      // Two drawing files with a word list that packs, D1 and D2 in ARCH.
      dwgtest::DrawingLayout layout;
      layout.list1 = dwgtest::sparse_words(400, 5);
      const dwgtest::Bytes packable = dwgtest::build_drawing(layout);
      for (const char* f : {"D1", "D2"})
        testsupport::write_file(dir_.file(std::string("drive_C/DWG/ARCH/") + f + ".QVD"),
                                std::string(packable.begin(), packable.end()));
    }
    // With MQVD_ARCHIVE the transfer archive C:\ARC\PARTS.RUZ holds the
    // drawings D1, D2 and E1.
    if (std::getenv("MQVD_ARCHIVE") != nullptr) {
      std::filesystem::create_directories(dir_.file("drive_C/ARC"));
      std::string archive;
      for (const char* name : {"D1", "D2", "E1"})
        archive += archivesamples::entry(archivesamples::drawing_v3(name), archivesamples::kV3);
      archivesamples::write_file(dir_.file("drive_C/ARC/PARTS.RUZ"), archive);
    }
    testsupport::write_file(dir_.file("drive_S/TARVEX/TARVEX4.SYS"), "");
    std::filesystem::create_directories(dir_.file("work"));
    std::string files = "logon USER01\nidm startup\nnew\n";
    for (const char* m : {"GRP1,USR001/A1", "GRP1,USR001/A2", "GRP1,USR001/A3", "GRP1,USR002/B1", "GRP1,USR002/B2"})
      files += std::string("save model K:") + m + "\nexpect idm 0\n";
    if (host_dirs)
      for (const char* f : {"P1", "P2", "P3", "Q1"}) files += std::string("save ../drive_C/DWG/PROJ/REV2/") + f + ".DWG\n";
    testsupport::write_file(dir_.file("files.qvs"), files);
    ProgramRun run = session(dir_.file("files.qvs"));
    ASSERT_EQ(run.status, 0) << run.output;
  }

  // qvw on a script, in the directory work/, with the logon password and
  // the model password the script types in the environment only.
  ProgramRun session(const std::string& script) {
    EnvList env = {{"QVDRIVE_C", dir_.file("drive_C")},       {"QVDRIVE_S", dir_.file("drive_S")},
                   {"QVVOL", "S"},                            {"TARVEX_REGISTRY", dir_.file("settings.ini")},
                   {"TARVEX_PASSWORD", "pass01"},             {"MQVD_PASSWORD", kModelPassword},
                   {"MQVD_WRONG_PASSWORD", kWrongPassword}};
    std::string back = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_.file("work"));
    ProgramRun run = testsupport::run_program("qvw", {script}, env);
    std::filesystem::current_path(back);
    return run;
  }

};

TEST_F(MqvdSession, RunsTheScript) {
  const char* name = std::getenv("MQVD_SESSION");
  ASSERT_NE(name, nullptr) << "MQVD_SESSION names the script";
  ProgramRun run = session(std::string(TARVEX_SOURCE_DIR) + "/tests/hosts/qvw/" + name);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("pass01"), std::string::npos);
  // The model password typed in the dialogs: in no output and no file the
  // run leaves (the server's included).
  EXPECT_EQ(run.output.find(kModelPassword), std::string::npos);
  EXPECT_EQ(run.output.find(kWrongPassword), std::string::npos);
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path(), ec)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(kModelPassword), std::string::npos) << e.path();
    EXPECT_EQ(bytes.find(kWrongPassword), std::string::npos) << e.path();
  }
  std::printf("%s", run.output.c_str());
}

}  // namespace
