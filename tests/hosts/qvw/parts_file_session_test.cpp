// The filing session tests/hosts/qvw/parts_file.qvs against a drawing
// server set up here with qvserveradm: volume L of the workstation's own
// drawing server SRV2 with the library group GRP1 and user USR001, the account USER01 with every right there,
// and a parts system file whose LIBRARY section names library L1 at that
// location.  After the script the parts registry of L1 holds plain
// registrations only, of the drawings the script filed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "server_session.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "tests/partsfn/model/sysfile_builder.h"

namespace {

namespace sb = sysfile_builder;

class DISABLED_PartsFileSession : public ServerSessionTest {
 protected:
  void SetUp() override {
    add_hosts();
    // The library volume L lies on the drawing server of this workstation
    // (SRV2, named by QVOWNHOST), as a parts library must.
    admin({"host", "add", "SRV2"});
    admin({"volume", "add", "SRV2", "L"});
    for (const char* host : {"SRV1", "SRV2"}) {
      admin({"group", "add", host, "GRP1", "USR001"});
      admin({"account", "add", host, "USER01"}, "pass01\n");
      admin({"grant", host, "USER01", "GRP1", "*", "1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12", "13",
             "14", "15", "16"});
    }
    ASSERT_TRUE(daemon_.start());
    std::filesystem::create_directories(dir_.file("drive_S/TARVEX"));
    std::filesystem::create_directories(dir_.file("work"));
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVFILE4.SYS"),
                            "QVSERVER=K:QVW_SRV1/K\nQVSERVER=L:QVW_SRV2/L\nPRPRPRPR=K\nDRWVOL=K:GRP1,USR001\n");
    testsupport::write_file(dir_.file("drive_S/TARVEX/TARVEX4.SYS"), "");
    // The parts system file: the standard sections, the library section
    // on volume K with the one library L1 of GRP1, USR001.
    std::vector<sb::Section> sections = sb::standard_sections();
    for (sb::Section& s : sections) {
      // Ten reference parts may be shown in full.
      if (s.name == "COMMON") s.items.push_back(sb::int_item(sb::kCommon, 701, 10));
      if (s.name != "LIBRARY") continue;
      sb::Item volume{sb::kLibrary * 65536 + 201, {}};
      sb::put_text(volume.value, "L", 4, '\0');  // the volume's name as the data manager knows it
      s.items.push_back(volume);
      s.items.push_back(sb::int_item(sb::kLibrary, 1011, 80));  // the library list's width and lines
      s.items.push_back(sb::int_item(sb::kLibrary, 1012, 10));
      s.records = {sb::library("L1", "LIBRARY ONE", "GRP1", "USR001", 1)};
    }
    const sb::Bytes bytes = sb::build(sections);
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
  }

  testsupport::ProgramRun session(const std::string& script) {
    testsupport::EnvList env = {{"QVDRIVE_S", dir_.file("drive_S")},
                                {"QVVOL", "S"},
                                {"QVOWNHOST", "SRV2"},
                                {"TARVEX_REGISTRY", dir_.file("settings.ini")},
                                {"TARVEX_PASSWORD", "pass01"}};
    const std::string back = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_.file("work"));
    testsupport::ProgramRun run = testsupport::run_program("qvw", {script}, env);
    std::filesystem::current_path(back);
    return run;
  }

  // The registrations of L1 as "id:drawing", "*" before a marked key,
  // read without a logon (as the administrator) once the session is over.
  std::string registry() {
    daemon_.stop();
    admin({"logon-required", "SRV2", "no"});
    admin({"account", "add", "SRV2", "ADMIN", "--admin"}, "passad\n");
    EXPECT_TRUE(daemon_.start());
    testsupport::EnvGuard socket("QVSERVERSOCKET", daemon_.socket().c_str());
    dwgtp::reset_for_tests();
    std::vector<char> records(340 * 10);
    std::string out;
    for (int first = 1;; first += 10) {
      int count = 0;
      const int rc = C_par_gfndpid("SRV2", "L1", "L", "GRP1", "USR001", first, first + 9, ' ',
                                   "                    ", &count, records.data());
      if (rc != 0) return "registry error " + std::to_string(rc);
      if (count <= 0) break;
      for (int i = 0; i < count; ++i) {
        const char* r = records.data() + 340 * i;
        std::string id(r + 52, 16), drawing(r + 12, 20);
        const bool marked = static_cast<unsigned char>(r[12]) >= 0x7F;
        if (marked) drawing.assign(r + 32, 20);
        auto trim = [](std::string s) { return s.substr(0, s.find_first_of(std::string(" \0", 2))); };
        out += (out.empty() ? "" : " ") + trim(id) + ":" + (marked ? "*" : "") + trim(drawing);
      }
    }
    dwgtp::reset_for_tests();
    return out;
  }
};

// CTest runs it as session_parts_file (the suite is left out of the
// program's per-suite tests so that it runs once).
TEST_F(DISABLED_PartsFileSession, RunsTheScript) {
  testsupport::ProgramRun run = session(std::string(TARVEX_SOURCE_DIR) + "/tests/hosts/qvw/parts_file.qvs");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("pass01"), std::string::npos);
  EXPECT_EQ(registry(), "BOLT:LIB2 PLATE:LIB1");
  std::printf("%s", run.output.c_str());
}

// CTest runs it as session_parts_param_place: a parametric part filed
// and placed from the same library through its preview.
class DISABLED_PartsParamPlaceSession : public DISABLED_PartsFileSession {};
TEST_F(DISABLED_PartsParamPlaceSession, RunsTheScript) {
  testsupport::ProgramRun run =
      session(std::string(TARVEX_SOURCE_DIR) + "/tests/hosts/qvw/parts_param_place.qvs");
  EXPECT_EQ(run.status, 0) << run.output;
  std::printf("%s", run.output.c_str());
  // The pictures of the preview's area before and after the change go to
  // the build tree.
  const std::filesystem::path out = std::filesystem::path(TARVEX_BIN_DIR).parent_path() / "parts_preview";
  std::filesystem::create_directories(out);
  for (const char* name : {"parts_param_place_before.svg", "parts_param_place_after.svg"}) {
    const std::string picture = dir_.file(std::string("work/") + name);
    ASSERT_TRUE(std::filesystem::exists(picture)) << name;
    std::filesystem::copy_file(picture, out / name, std::filesystem::copy_options::overwrite_existing);
  }
}

// CTest runs it as session_parts_place: library parts placed by id, a
// view placed by drawing id, the placed parts brought up to date and a
// reference part switched to its box, with pictures of each stage kept in
// the test's folder.
TEST_F(DISABLED_PartsFileSession, PlacesFromTheLibrary) {
  testsupport::ProgramRun run = session(std::string(TARVEX_SOURCE_DIR) + "/tests/hosts/qvw/parts_place.qvs");
  EXPECT_EQ(run.status, 0) << run.output;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.file("work")))
    if (entry.path().extension() == ".svg")
      std::filesystem::copy_file(entry.path(), entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  std::printf("%s", run.output.c_str());
}

}  // namespace
