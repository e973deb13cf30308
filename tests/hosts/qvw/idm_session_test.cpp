// The stand-in main program calling the data manager as the CAD main
// program does: a fixture system drive whose system files name the volume
// K on a drawing server's host, logons with the password from the
// environment, the start-up defaults, lists and drawing counts, and models
// filed under new names with their authors.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "idmsys/dwgformat/drawing_header.h"
#include "idmsys/idm/overlay_drawings.h"
#include "server_session.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvList;
using testsupport::ProgramRun;

class IdmSession : public ServerSessionTest {
 protected:
  void SetUp() override {
    // SRV1 with the volume K: groups GRP1 (USR001, USR002) and GRP2 (USR003);
    // USER01 may read GRP1's models, USER02 nothing.
    add_hosts();
    admin({"group", "add", "SRV1", "GRP1", "USR001", "USR002"});
    admin({"group", "add", "SRV1", "GRP2", "USR003"});
    admin({"account", "add", "SRV1", "USER01"}, "pass01\n");
    admin({"account", "add", "SRV1", "USER02"}, "pass02\n");
    admin({"grant", "SRV1", "USER01", "GRP1", "*", "1", "2", "3"});
    // USER03 may read and make GRP1's models, not change them.
    admin({"account", "add", "SRV1", "USER03"}, "pass03\n");
    admin({"grant", "SRV1", "USER03", "GRP1", "*", "1", "2"});
    ASSERT_TRUE(daemon_.start());
    for (char drive : {'C', 'S'}) std::filesystem::create_directories(dir_.file(std::string("drive_") + drive));
    std::filesystem::create_directories(dir_.file("drive_S/TARVEX"));
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVFILE4.SYS"),
                            "QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\nDRWVOL=K:GRP2,USR003\n");
    testsupport::write_file(dir_.file("drive_S/TARVEX/TARVEX4.SYS"), "");
  }

  // Runs qvw on a script with the password in TARVEX_PASSWORD.
  ProgramRun session(const std::string& script, const std::string& password) {
    std::string path = dir_.file("session.qvs");
    testsupport::write_file(path, script);
    EnvList env = {{"QVDRIVE_C", dir_.file("drive_C")}, {"QVDRIVE_S", dir_.file("drive_S")},
                   {"QVVOL", "S"},                        {"TARVEX_REGISTRY", dir_.file("settings.ini")},
                   {"TARVEX_PASSWORD", password},         {"IDMDEBUG", "DEBUG_ALL"}};
    return testsupport::run_program("qvw", {path}, env);
  }

};

}  // namespace

TEST_F(IdmSession, LogonStartupListsAndCounts) {
  ProgramRun run = session(
      "logon USER01\n"
      "expect idm 0\n"
      "idm startup\n"
      "idm groups K\n"
      "expect listed 2\n"
      "idm users K:GRP1\n"
      "expect listed 2\n"
      "idm pnfields K:GRP1\n"
      "idm volumes\n"
      "idm index K:GRP1,USR001\n"
      "expect idm 0\n",
      "pass01");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line :
       {"host: data manager started on system volume S, transport started\n",
        "host: logon USER01: result 1, error 0\n",
        "host: idm startup: result 1, error 0; volume K group GRP1 user USR001, OS volume *000 directory ",
        "host: idm groups K: result 1, error 0, 2 listed\nhost:   group GRP1\nhost:   group GRP2\n",
        "host: idm users K:GRP1: result 1, error 0, 2 listed\nhost:   user USR001\nhost:   user USR002\n",
        "host:   field PN 16\nhost:   field FN 4\n",
        "host: idm index K:GRP1,USR001: result 1, error 0; counts -1 and 0\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("pass01"), std::string::npos);  // with every debug line on
}

TEST_F(IdmSession, AWrongPasswordAndAnAccountWithoutRights) {
  ProgramRun run = session("logon USER01\nexpect idm 183\n", "wrong1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("wrong1"), std::string::npos);
  run = session("logon USER02\nexpect idm 0\nidm index K:GRP1,USR001\nexpect idm 107\n", "pass02");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("idm index K:GRP1,USR001: result 0, error 107"), std::string::npos) << run.output;
  run = session("logon USER02\nexpect idm 183\n", "pass02");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the last data manager action recorded 0, not 183"), std::string::npos) << run.output;
}

TEST_F(IdmSession, ManagedDrawingsCalledChangedFiledAndListed) {
  ProgramRun run = session(
      "logon USER01\n"
      "idm startup\n"
      "new\n"
      "save model K:GRP1,USR001/PLAN1\n"
      "expect idm 0\n",
      "pass01");
  ASSERT_EQ(run.status, 0) << run.output;
  // A drawing with two overlays beside the models of USR001.
  std::string user_dir;
  for (const auto& e : std::filesystem::recursive_directory_iterator(daemon_.root()))
    if (e.path().filename() == "PLAN1.dwg") user_dir = e.path().parent_path().string();
  ASSERT_FALSE(user_dir.empty());
  std::filesystem::create_directories(user_dir + "/../USR002");
  testsupport::write_file(user_dir + "/../USR002/BASE.dwg",
                          overlaytest::version3({{1, "PLAN1"}, {9, "GONE"}, {1, "PLAN1B"}}));

  std::string svg = dir_.file("plan1.svg");
  run = session(
      "logon USER01\n"
      "idm startup\n"
      "open model K:GRP1,USR001/PLAN1\n"
      "expect idm 0\n"
      "svg V1 " + svg + "\n"
      "save model K:GRP1,USR001/PLAN1B\n"
      "expect idm 0\n"
      "idm list K:GRP1,USR001\n"
      "expect listed 2\n"
      "idm list K:GRP1,USR001 PLAN1B\n"
      "expect listed 1\n"
      "idm count K:GRP1,USR001\n"
      "idm info K:GRP1,USR001/PLAN1B\n"
      "expect listed 1\n"
      "idm overlays K:GRP1,USR002/BASE\n"
      "expect listed 2\n"
      "idm overlays K:GRP1,USR001/PLAN1\n"
      "expect idm 215\n",
      "pass01");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(svg));
  for (const char* line : {"host: open model K:GRP1,USR001/PLAN1: service code 0, instance ",
                           "host: save model K:GRP1,USR001/PLAN1B: service code 0, size ",
                           "host: idm list K:GRP1,USR001: result 1, error 0, 2 listed\n"
                           "host:   K    GRP1 USR001 PLAN1                 FR W3  31 size ",
                           "host: idm count K:GRP1,USR001: result 1, error 0; count 2\n",
                           "host:   overlay PLAN1\nhost:   overlay PLAN1B\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("pass01"), std::string::npos);

  // No kind 1: neither the list nor the call; no kind 3: no filing over a
  // model, while a new one may be made.
  run = session(
      "logon USER02\n"
      "idm list K:GRP1,USR001\n"
      "expect idm 180\n"
      "open model K:GRP1,USR001/PLAN1\n"
      "expect idm 65\n",
      "pass02");
  EXPECT_EQ(run.status, 0) << run.output;
  run = session(
      "logon USER03\n"
      "open model K:GRP1,USR001/PLAN1\n"
      "expect idm 0\n"
      "save model K:GRP1,USR001/PLAN1\n"
      "expect idm 65\n"
      "save model K:GRP1,USR001/PLAN3\n"
      "expect idm 0\n",
      "pass03");
  EXPECT_EQ(run.status, 0) << run.output;
}

// A model filed under two names by USER01, then called by USER03 and filed
// under a third: each drawing's header holds the name it was filed under,
// the account that filed it first as creator and the one that filed it
// last as updater, which the lists show and a search by updater finds.
TEST_F(IdmSession, FilingUnderNewNamesKeepsTheNameAndTheAuthors) {
  ProgramRun run = session(
      "logon USER01\n"
      "idm startup\n"
      "new\n"
      "save model K:GRP1,USR001/N1\n"
      "expect idm 0\n"
      "save model K:GRP1,USR001/N2\n"
      "expect idm 0\n"
      "idm info K:GRP1,USR001/N2\n"
      "expect listed 1\n"
      "idm search K:GRP1,USR001 updater USER01\n"
      "expect listed 2\n",
      "pass01");
  ASSERT_EQ(run.status, 0) << run.output;
  run = session(
      "logon USER03\n"
      "idm startup\n"
      "open model K:GRP1,USR001/N1\n"
      "expect idm 0\n"
      "save model K:GRP1,USR001/N3\n"
      "expect idm 0\n"
      "idm search K:GRP1,USR001 updater USER03\n"
      "expect listed 1\n"
      "idm search K:GRP1,USR001 updater USER01\n"
      "expect listed 2\n",
      "pass03");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line : {"host:   K    GRP1 USR001 N3 ", " by USER01/USER03\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

  // The headers as the server keeps them.
  std::map<std::string, std::string> headers;
  for (const auto& e : std::filesystem::recursive_directory_iterator(daemon_.root()))
    if (e.path().extension() == ".dwg") {
      const std::string file = testsupport::read_file(e.path().string());
      ASSERT_GE(file.size(), DWG_HDR_V3_OFFSET + sizeof(DwgHeaderV3));
      DwgHeaderV3 h;
      std::memcpy(&h, file.data() + DWG_HDR_V3_OFFSET, sizeof h);
      headers[e.path().stem().string()] = std::string(h.name, sizeof h.name) + "|" +
                                          std::string(h.create_user, sizeof h.create_user) + "|" +
                                          std::string(h.update_user, sizeof h.update_user);
    }
  EXPECT_EQ(headers, (std::map<std::string, std::string>{{"N1", "N1                  |USER01  |USER01  "},
                                                         {"N2", "N2                  |USER01  |USER01  "},
                                                         {"N3", "N3                  |USER01  |USER03  "}}));
}
