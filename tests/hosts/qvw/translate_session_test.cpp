// The stand-in main program hands managed drawings to the stand-in
// translator program and takes one back, against a drawing server: the
// translator started from the translator directory with exactly its two
// arguments, the trace's banners shown and the password never.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "server_session.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvList;
using testsupport::ProgramRun;

class TranslateSession : public ServerSessionTest {
 protected:
  void SetUp() override {
    add_hosts();
    admin({"group", "add", "SRV1", "GRP1", "USR001", "USR002"});
    admin({"group", "add", "SRV1", "GRP2", "USR001"});
    admin({"account", "add", "SRV1", "USER01"}, "Pw4trans\n");
    admin({"grant", "SRV1", "USER01", "GRP1", "*", "1", "2", "3", "4", "5", "6", "7"});
    admin({"grant", "SRV1", "USER01", "GRP2", "*", "1", "2", "3", "4", "5", "6", "7"});
    ASSERT_TRUE(daemon_.start());
    for (const char* d : {"drive_C", "drive_S/TARVEX", "work"}) std::filesystem::create_directories(dir_.file(d));
    // The translator on this machine over loopback TCP, on a port of its
    // own for each run.
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVFILE4.SYS"),
                            "QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\nDFMODULE=DFI_localhost,DFTRANS\n");
    services_ = "DFTRANS=" + std::to_string(20000 + getpid() % 20000);
    testsupport::write_file(dir_.file("drive_S/TARVEX/TARVEX4.SYS"), "");
  }

  ProgramRun session(const std::string& script, const EnvList& more = {}) {
    std::string path = dir_.file("session.qvs");
    testsupport::write_file(path, script);
    EnvList env = {{"QVDRIVE_C", dir_.file("drive_C")},
                   {"QVDRIVE_S", dir_.file("drive_S")},
                   {"QVVOL", "S"},
                   {"TARVEX_REGISTRY", dir_.file("settings.ini")},
                   {"TARVEX_PASSWORD", "Pw4trans"},
                   {"QVSTANDALONE", "no"},
                   {"DFSERVICES", services_},
                   // The bridge waits 2 s before each of its connection
                   // attempts; a tenth of that still gives a translator
                   // built with the sanitizers on a busy machine time to
                   // listen.
                   {"TARVEX_SLEEP_DIVISOR", "10"},
                   {"KVTR_WORKDIR", dir_.file("work")},
                   {"KVTR_ARGV_LOG", dir_.file("argv")},
                   {"KVTR_TRFILE", "C:\\KVTR.WXL"},
                   {"KVTR_IDLE", "10"},
                   {"DFIDM_TRACE", "stdout"}};
    for (const auto& e : more) env.push_back(e);
    return testsupport::run_program("qvw", {path}, env);
  }

  void drawings_there_and_back();
  void translator_faults();

  std::string services_;
};

// Both scenarios run in one test: the bridge finds a running translator by
// its program name alone, so two sessions' translators at once would meet.
TEST_F(TranslateSession, DrawingsThereAndBackAndFaults) {
  drawings_there_and_back();
  translator_faults();
}

void TranslateSession::drawings_there_and_back() {
  std::string svg = dir_.file("back.svg");
  ProgramRun run = session(
      "logon USER01\n"
      "new\ndraw circle C1 50 50 20\nsave model K:GRP1,USR001/PLAN1\nexpect idm 0\n"
      "new\ndraw line L1 0 0 100 40\nsave model K:GRP1,USR001/PLAN2\nexpect idm 0\n"
      "translate check\nexpect idm 0\n"
      "translate version\nexpect idm 0\n"
      "translate defaults\nexpect idm 0\n"
      "translate qvgx K:GRP1,USR001/PLAN1 K:GRP1,USR001/PLAN2\nexpect idm 0\n"
      "translate list\nexpect listed 2\n"
      "translate gxqv K:GRP2,USR001 1\nexpect idm 0\n"
      "open model K:GRP2,USR001/PLAN1\nexpect idm 0\n"
      "svg V1 " + svg + "\n"
      "translate end\nexpect idm 0\n"
      "translate free\nexpect idm 0\n");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line :
       {"host: translate check: result 1, error 0\n", "host: translate version: result 1, error 0\n",
        "host: translate qvgx K:GRP1,USR001/PLAN1 K:GRP1,USR001/PLAN2: result 1, error 0\n",
        "host: translate list: result 1, error 0, 2 listed\nhost:   PLAN1\nhost:   PLAN2\n",
        "host: translate gxqv K:GRP2,USR001 1: result 1, error 0\n",
        "spawn : >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>Start\n",
        "execmulti : ==============================>Start\n",
        "execmulti : <==============================End\n",
        "execmulti : Send_data = [M][EXT=IDM DFBAT=", " ID=USER01, DFMSG2=]\n",
        "host: translate end: code 0\nhost: translate free: result 1, error 0\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("Pw4trans"), std::string::npos);
  EXPECT_NE(testsupport::read_file(svg).find("<circle"), std::string::npos);
  // The program saw exactly its path and the stand-alone port.
  std::string bin = testsupport::read_file(dir_.file("argv"));
  EXPECT_EQ(bin.substr(0, 2), "1\n");
  EXPECT_NE(bin.find("/KVTRW_C.EXE\nDFTRANS\n"), std::string::npos) << bin;
  // The batch file stays in the work directory.
  EXPECT_TRUE(std::filesystem::exists(dir_.file("work/DFWK0000.BCH")));
  EXPECT_TRUE(std::filesystem::exists(dir_.file("work/DFWK0001.BCH")));
}

void TranslateSession::translator_faults() {
  struct Case {
    const char* fault;
    const char* script;
    const char* expect;
  } cases[] = {
      {"2=10", "translate version\nexpect idm 500\n", nullptr},
      {"2=LENGTH", "translate version\nexpect idm 520\n", "execute : Length of Received Data is Illegal\n"},
      {"P=30", "translate defaults\nexpect idm 532\n", nullptr},
      {"M=20", "translate defaults\ntranslate qvgx K:GRP1,USR001/PLAN1\nexpect idm 501\n", nullptr},
      {"L=31", "translate defaults\ntranslate list\nexpect idm 513\n", nullptr},
  };
  for (const auto& c : cases) {
    std::string script = std::string("logon USER01\ntranslate check\n") + c.script + "translate end\n";
    ProgramRun run = session(script, {{"KVTR_FAULT", c.fault}});
    EXPECT_EQ(run.status, 0) << c.fault << "\n" << run.output;
    if (c.expect) { EXPECT_NE(run.output.find(c.expect), std::string::npos) << c.fault; }
  }
  ProgramRun run = session("logon USER01\ntranslate check\ntranslate version\nexpect idm 503\ntranslate end\n",
                           {{"KVTR_VERSION", "4099"}});
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
