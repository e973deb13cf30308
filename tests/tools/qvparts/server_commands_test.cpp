// qvparts against a drawing server of the test's own, with the volume K of
// the server SRV1 and the own-host volume L: the pump's assembly placed
// from the pump filed on K, under the call privilege; the pump filed as
// MOTOR on L shown inside a reference part of another drawing, filed again
// with a second body, and the rebuilt reference part showing the change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ssrlib/svg_scan.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using Segment = std::array<long, 4>;  // x1 y1 x2 y2 as drawn, rounded

const std::string kRefExamples = std::string(TARVEX_SOURCE_DIR) + "/examples/parts/";
const std::string kRefLocation = "L:GRP1,USR001/MOTOR";

// The line segments of a picture, in picture coordinates (y down).
std::vector<Segment> ref_segments(const std::string& svg) {
  svgscan::Picture pic = svgscan::scan(svg);
  std::vector<Segment> out;
  if (!pic.well_formed) return out;
  for (const svgscan::Group& g : pic.groups)
    for (const svgscan::Tag& t : g.shapes)
      if (t.name == "line")
        out.push_back({std::lround(svgscan::num(t, "x1")), std::lround(svgscan::num(t, "y1")),
                       std::lround(svgscan::num(t, "x2")), std::lround(svgscan::num(t, "y2"))});
  std::sort(out.begin(), out.end());
  return out;
}

// The pump body's outline (80 by 40 from its origin) moved to x and each
// y, as the picture draws them.
std::vector<Segment> ref_bodies_at(long x, std::vector<long> ys) {
  std::vector<Segment> out;
  for (long y : ys)
    out.insert(out.end(), {{x, -y, x + 80, -y}, {x + 80, -y, x + 80, -y - 40}, {x + 80, -y - 40, x, -y - 40},
                           {x, -y - 40, x, -y}});
  std::sort(out.begin(), out.end());
  return out;
}

class QvpartsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon_.running()) << daemon_.output();
    admin({"host", "add", "SRV1"});
    admin({"volume", "add", "SRV1", "K:"});
    admin({"host", "add", "QVLOCAL"});
    admin({"logon-required", "QVLOCAL", "no"});
    admin({"account", "add", "QVLOCAL", "LOCAL", "--admin"}, "loc12345\n");
    admin({"group", "add", "SRV1", "GRP1", "USR001"});
    admin({"account", "add", "SRV1", "USER01"}, "pw123456\n");
    admin({"grant", "SRV1", "USER01", "GRP1", "*", "1", "2", "3"});
    admin({"account", "add", "SRV1", "USER03"}, "pw654321\n");
    admin({"grant", "SRV1", "USER03", "GRP1", "*", "2"});
    for (const char* d : {"drive_C", "drive_S", "drive_S/TARVEX", "drive_L", "drive_L/GRP1", "drive_L/GRP1/USR001"})
      ASSERT_EQ(mkdir(dir_.file(d).c_str(), 0700), 0) << d;
    testsupport::write_file(dir_.file("drive_S/TARVEX/QVFILE4.SYS"),
                            "QVSERVER=K:QVW_SRV1/K\nQVSERVER=L:QVW_QVLOCAL/L\nPRPRPRPR=K\nDRWVOL=L:GRP1,USR001\n");
    testsupport::write_file(dir_.file("drive_S/TARVEX/TARVEX4.SYS"), "");
    env_ = {{"QVDRIVE_C", dir_.file("drive_C")},       {"QVDRIVE_S", dir_.file("drive_S")},
            {"QVDRIVE_L", dir_.file("drive_L")},       {"QVVOL", "S"},
            {"TARVEX_REGISTRY", dir_.file("reg.ini")}, {"TARVEX_PASSWORD", "pw123456"}};
  }

  void admin(const std::vector<std::string>& args, const std::string& input = "") {
    testsupport::ProgramRun run = daemon_.admin(args, input);
    ASSERT_EQ(run.status, 0) << run.output;
  }

  // The drawing file filed at the location by the main program.
  void file_as(const std::string& drawing, const std::string& location = kRefLocation) {
    const std::string script = dir_.file("file.qvs");
    testsupport::write_file(script, "logon USER01\nexpect idm 0\nopen " + drawing + "\nsave model " + location +
                                        "\nexpect idm 0\n");
    testsupport::ProgramRun run = testsupport::run_program("qvw", {script}, env_);
    ASSERT_EQ(run.status, 0) << run.output;
  }

  testsupport::ProgramRun qvparts(std::vector<std::string> args, const char* user = "USER01",
                                  const char* password = "pw123456") {
    args.insert(args.end(), {"--user", user});
    testsupport::EnvList env = env_;
    env.emplace_back("TARVEX_PASSWORD", password);
    return testsupport::run_program("qvparts", args, env);
  }

  testsupport::QvDaemon daemon_;
  testsupport::TempDir dir_;
  testsupport::EnvList env_;
};

// The assembly, placed twice into view FR of the pump, is drawn at both
// points beside the pump's own body; an operator without the call
// privilege on the library's group is refused with 2038.
TEST_F(QvpartsServerTest, PlaceDrawsTheAssemblyAtEachPointUnderTheCallPrivilege) {
  file_as(kRefExamples + "PUMP.DWG", "K:GRP1,USR001/PLAN1");
  const std::string once = dir_.file("ONCE.DWG"), twice = dir_.file("TWICE.DWG");
  testsupport::ProgramRun run =
      qvparts({"place", "K:GRP1,USR001/PLAN1", "ASSEMBLY|A", kRefExamples + "PUMP.DWG", "FR", "300", "0", "-o", once});
  ASSERT_EQ(run.status, 0) << run.output;
  run = qvparts({"place", "K:GRP1,USR001/PLAN1", "ASSEMBLY|A", once, "FR", "300", "160", "-o", twice, "--svg",
                 dir_.file("placed.svg")});
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<Segment> drawn = ref_segments(testsupport::read_file(dir_.file("placed.svg")));
  std::vector<Segment> want = ref_bodies_at(300, {0, 160}), own = ref_bodies_at(0, {0});
  want.insert(want.end(), own.begin(), own.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(drawn, want);

  run = qvparts({"place", "K:GRP1,USR001/PLAN1", "ASSEMBLY|A", kRefExamples + "PUMP.DWG", "FR", "300", "0", "-o",
                 dir_.file("NOT.DWG")},
                "USER03", "pw654321");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("calling K:GRP1,USR001/PLAN1 failed: parts result 2038"), std::string::npos)
      << run.output;
}

// The reference part in view SD of a copy of the pump shows MOTOR's front
// view at 200 0; after MOTOR gains a second body at 0 100 and is filed
// again, the rebuild (on the start-up's volume of drawings) shows both
// bodies there, and the tree the second body's parts.
TEST_F(QvpartsServerTest, AReferencePartShowsTheDrawingAndARebuildShowsItsChange) {
  file_as(kRefExamples + "PUMP.DWG");
  const std::string ref = dir_.file("REF.DWG"), ref2 = dir_.file("REF2.DWG");
  testsupport::ProgramRun run = qvparts({"reference", kRefExamples + "PUMP.DWG", "SD", kRefLocation, "200", "0", "-o",
                                         ref, "--svg", dir_.file("ref.svg")});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ref_segments(testsupport::read_file(dir_.file("ref.svg"))), ref_bodies_at(200, {0}));
  std::string tree = testsupport::run_program("qvparts", {"tree", ref}).output;
  EXPECT_NE(tree.find("  30 -  refers to GRP1,USR001,MOTOR  contours 0\n    30 -  contours 0\n"), std::string::npos)
      << tree;

  run = testsupport::run_program(
      "qvparts", {"copy", kRefExamples + "PUMP.DWG", "BODY|1", "FR", "0", "100", "-o", dir_.file("CHANGED.DWG")});
  ASSERT_EQ(run.status, 0) << run.output;
  file_as(dir_.file("CHANGED.DWG"));
  run = qvparts({"rebuild", ref, "-o", ref2, "--svg", dir_.file("ref2.svg"), "--view", "SD"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ref_segments(testsupport::read_file(dir_.file("ref2.svg"))), ref_bodies_at(200, {0, 100}));
  std::string rebuilt = testsupport::run_program("qvparts", {"tree", ref2}).output;
  EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), '\n') - std::count(tree.begin(), tree.end(), '\n'), 3)
      << "the second body with its bolt and seal:\n" << rebuilt;
}

// Only drawings on volumes of the own host can be referenced; a drawing
// that is not there leaves the part empty, and the drawing saved.
TEST_F(QvpartsServerTest, ReferencesTheServerRefusesOrCannotFind) {
  file_as(kRefExamples + "PUMP.DWG");
  const std::string out = dir_.file("OUT.DWG");
  testsupport::ProgramRun run =
      qvparts({"reference", kRefExamples + "PUMP.DWG", "SD", "K:GRP1,USR001/MOTOR", "0", "0", "-o", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("building K:GRP1,USR001/MOTOR failed: parts result 2001"), std::string::npos)
      << run.output;
  run = qvparts({"reference", kRefExamples + "PUMP.DWG", "SD", "L:GRP1,USR001/NONE", "0", "0", "-o", out});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("left empty (the drawing could not be called)"), std::string::npos) << run.output;
  std::string tree = testsupport::run_program("qvparts", {"tree", out}).output;
  EXPECT_NE(tree.find("  30 -  refers to GRP1,USR001,NONE  contours 0\ndetail"), std::string::npos) << tree;
}

}  // namespace
