// The stand-in main program and the scripted operator together: a small
// command family run in-process and through qvw, loaded by name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "platform/ssrlib/svg_scan.h"
#include "support/temp_dir.h"
#include "support/run_in_dir.h"

extern "C" int32_t C_fkzz_mainzz();

namespace {

using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

std::string demo(const std::string& name) { return std::string(TARVEX_SOURCE_DIR) + "/tests/hosts/qvw/" + name; }

ElemPtr store(int32_t type, int32_t sub, std::vector<double> d) {
  int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = -1;
  ElemPtr e{};
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
  EXPECT_EQ(st, 0);
  return e;
}

ElemPtr text(double x, double y, float height, const std::string& chars) {
  double pos[2] = {x, y};
  int32_t params[kTextParamWords] = {}, st = -1;
  std::memcpy(&params[0], &height, sizeof height);
  std::memcpy(&params[1], &height, sizeof height);
  ElemPtr e{};
  C_cptxt_maktxt(0, 0, pos, params, static_cast<int32_t>(chars.size()), chars.data(), &e, &st);
  EXPECT_EQ(st, 0);
  return e;
}

// The demo drawing: one element of each kind (point, line, arc, circle, two
// curves, a polyline, a text and a dimension), written as a drawing file.
void write_demo_drawing(const std::string& path) {
  coreutil_host::reset();
  int32_t k = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ASSERT_NE(coreutil_host::make_view("V1", axis).elem, 0);
  store(1, 0, {10, 10});
  store(2, 0, {0, 1, 0, 0, 100});                   // y = 0, x 0..100
  store(2, 0, {-1, 0, -100, 0, 60});                // x = 100, y 0..60
  store(3, 0, {50, 40, 20, 0, 3.141592653589793});  // upper half circle
  store(3, 0, {150, 110, 15, 0, 6.283185307179586});
  store(15, 0, {1, 0, 2, 1, 0, 80, 35.36, 35.36, 1, 0, 1, 0, 50, 0, 40, 110, 50, 0, 1, 0, 1, 0, 35.36, -35.36, 80, 80, 0});
  store(15, 3, {1, 0, 2, 1, 120, 0, 140, 30, 160, 0});  // chain of two segments
  store(21, 0, {4, 120, 50, 140, 70, 160, 50, 180, 70});
  text(0, 130, 6, "TARVEX demo");
  ElemPtr dim[4] = {store(2, 1, {0, 1, -15, 0, 100}), store(2, 2, {-1, 0, 0, -18, -2}),
                    store(2, 3, {-1, 0, -100, -18, -2}), text(44, -13, 5, "100")};
  ElemPtr set{};
  int32_t st = -1;
  C_mecrt_makset(ELEM_DIM_3015, 0, 4, dim, &set, &st);
  ASSERT_EQ(st, 0);
  C_mgqry_update(1);
  ASSERT_EQ(coreutil_host::save_drawing(k, path), coreutil_host::kDrawingOk);
  coreutil_host::reset();
}

// Runs qvw in a directory; its exit status, standard output and error.
int run_qvw(const std::string& dir, const std::vector<std::string>& args, std::string* out, std::string* err) {
  return testsupport::run_in_dir(dir, "qvw", args, out, err);
}

// What the family records for a pick of the circle and the radius 8, from
// the end of the host's open to its return.
const char* kFamilyTranscript =
    "menu block 30\n"
    "msg block 30\n"
    "menu show 30 1\n"
    "menu change 30 1 1 1\n"
    "menu enabled 30 -1 1 3 0\n"
    "message 30 1\n"
    "attn 0x1: pick 1/%C member 1/%C\n"
    "withdraw 30 1\n"
    "message 30 2\n"
    "attn 0x4: key 8\n"
    "message 30 3 8\n"
    "message 30 5\n"
    "attn 0x200000: ack\n"
    "msg endblock 30\n"
    "menu endblock 30\n";

std::string family_transcript(int32_t circle) {
  std::string t = kFamilyTranscript, c = std::to_string(circle);
  for (size_t at; (at = t.find("%C")) != std::string::npos;) t.replace(at, 2, c);
  return t;
}

class FamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    dlgmgr_host::reset();
    ssrlib_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    view_ = coreutil_host::make_view("V1", axis);
    int32_t tmpl[kElemAttrWords] = {2, 0, 1}, st = 0;
    const double line[5] = {0, 1, 0, 0, 100};
    C_mgcrt_stoelm(tmpl, 5, line, nullptr, &line_, &st);
    tmpl[0] = 3;
    const double circle[5] = {150, 110, 15, 0, 6.283185307179586};
    C_mgcrt_stoelm(tmpl, 5, circle, nullptr, &circle_, &st);
    C_mgqry_update(1);
  }
  void TearDown() override {
    dlgmgr_host::reset();
    ssrlib_host::reset();
    coreutil_host::reset();
  }
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "family", &error)) << error;
  }
  ElemPtr view_{}, line_{}, circle_{};
};

TEST_F(FamilyTest, InProcessRunRecordsThePromptsPickKeyInAndMessages) {
  script("pick 150 96\nkey 8\nexpect message 30 3\nack\n");
  ASSERT_EQ(C_fkzz_mainzz(), 1);
  // The expect line sits in the script between the key-in and the ack: the
  // attention that takes the ack checks it.
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(dlgmgr_host::transcript_text(), family_transcript(circle_.elem));
  EXPECT_EQ(dlgmgr_host::peek_action(), nullptr);
  // The picked circle is drawn highlighted; the new circle of radius 8 is drawn.
  std::vector<ElemPtr> shown = ssrlib_host::shown(view_);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], circle_);
  double made[5];
  ASSERT_EQ(C_mgqry_retrve(&shown[1], 5, 0, made), 0);
  EXPECT_DOUBLE_EQ(made[2], 8.0);
  int32_t attr[kElemAttrWords];
  C_mgqry_retrvh(&circle_, attr);
  EXPECT_TRUE(attr[9] & 0x800);
}

TEST_F(FamilyTest, PickOfAnotherKindIsReportedAndAskedAgain) {
  script("pick 50 1\npick @" + std::to_string(circle_.elem) + "\nkey 0\nkey 2.5\nack\n");
  ASSERT_EQ(C_fkzz_mainzz(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  std::string t = dlgmgr_host::transcript_text();
  EXPECT_NE(t.find("attn 0x1: pick 1/" + std::to_string(line_.elem) + " "), std::string::npos) << t;
  EXPECT_NE(t.find("message 30 4 2\n"), std::string::npos) << t;  // the type of a line
  EXPECT_NE(t.find("message 30 3 2.5\n"), std::string::npos) << t;
}

TEST_F(FamilyTest, ActionTheMaskRefusesStopsTheRunNamingTheLine) {
  struct Case {
    const char* script;
    const char* reason;
  } cases[] = {
      {"# a position where a pick is asked\npoint 1 2\n", "family line 2 'point 1 2': not admitted by mask 0x1"},
      {"pick 150 96\nback\n", "family line 2 'back': not admitted by mask 0x4"},
      {"pick 150 96\nkey 8\nkey 3\n", "family line 3 'key 3': not admitted by mask 0x200000"},
      {"pick 150 96\n", "the script ended while a command waits (mask 0x4)"},
      {"menu 1 1\nmenu 1 3\n", "family line 2 'menu 1 3': the menu item is greyed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    dlgmgr_host::reset();
    script(c.script);
    EXPECT_EQ(C_fkzz_mainzz(), 1);  // the family leaves on the end that a failed run answers
    ASSERT_TRUE(dlgmgr_host::failed());
    EXPECT_NE(dlgmgr_host::failure().find(c.reason), std::string::npos) << dlgmgr_host::failure();
    std::string t = dlgmgr_host::transcript_text();
    EXPECT_NE(t.find("menu endblock 30\n"), std::string::npos) << t;
  }
}

TEST(QvwSession, RunsTheDemoScriptThroughTheFamilyLoadedByName) {
  TempDir dir;
  write_demo_drawing(dir.file("demo.dwg"));
  write_file(dir.file("session_demo.qvs"), read_file(demo("session_demo.qvs")));
  std::string out, err;
  ASSERT_EQ(run_qvw(dir.path(), {"-M", "qvw_test_family", "session_demo.qvs"}, &out, &err), 0) << err << out;
  // The circle of the demo drawing is its fifth element: pointer 85 after
  // the model header (1), the view (13) and the view's axis element (25).
  EXPECT_NE(out.find("host: run C_fkzz_mainzz\n" + family_transcript(85) + "host: returned 1\n"), std::string::npos)
      << out;

  svgscan::Picture before = svgscan::scan(read_file(dir.file("before.svg")));
  svgscan::Picture after = svgscan::scan(read_file(dir.file("after.svg")));
  ASSERT_TRUE(before.well_formed && after.well_formed);
  int circles_before = 0, circles_after = 0, lit = 0;
  for (const auto& g : before.groups) circles_before += g.cls == "circle";
  for (const auto& g : after.groups) {
    circles_after += g.cls.rfind("circle", 0) == 0;
    lit += g.cls == "circle highlight";
  }
  EXPECT_EQ(circles_before, 1);
  EXPECT_EQ(circles_after, 2);
  EXPECT_EQ(lit, 1);

  // The saved drawing opens again with the new circle, and is drawn as it
  // was when it was saved.
  write_file(dir.file("reopen.qvs"), "open after.dwg\nsvg V1 again.svg\n");
  ASSERT_EQ(run_qvw(dir.path(), {"reopen.qvs"}, &out, &err), 0) << err;
  EXPECT_EQ(read_file(dir.file("again.svg")), read_file(dir.file("after.svg")));
  int32_t k = 0;
  ASSERT_EQ(coreutil_host::load_drawing(dir.file("after.dwg"), &k), coreutil_host::kDrawingOk);
  ElemPtr made{k, 205};  // the circle of radius 8 follows the dimension set (193)
  double radius = 0;
  ASSERT_EQ(C_mgqry_retrve(&made, 1, 2, &radius), 0);
  EXPECT_DOUBLE_EQ(radius, 8.0);
  coreutil_host::reset();
}

TEST(QvwSession, OpenOfAFileThatIsNoDrawingFailsNamingIt) {
  TempDir dir;
  write_file(dir.file("notes.dwg"), "view V1 0 0 1 0 1\n");
  write_file(dir.file("s.qvs"), "open notes.dwg\n");
  std::string out, err;
  EXPECT_EQ(run_qvw(dir.path(), {"s.qvs"}, &out, &err), 1);
  EXPECT_NE(err.find("s.qvs line 1 'open notes.dwg': notes.dwg: not a drawing that holds a model"), std::string::npos)
      << err;
}

// Saving writes a regular file or a new name and nothing else: a link, a
// pipe or a folder under the name is refused, named, and left as it was.
TEST(QvwSession, SaveRefusesWhatIsNoRegularFile) {
  TempDir dir;
  write_file(dir.file("real.dwg"), "keep");
  write_file(dir.file("old.dwg"), "old");
  ASSERT_EQ(symlink("real.dwg", dir.file("link.dwg").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.dwg", dir.file("dangling.dwg").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.dwg").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder.dwg").c_str(), 0700), 0);
  for (const char* name : {"link.dwg", "dangling.dwg", "pipe.dwg", "folder.dwg"}) {
    SCOPED_TRACE(name);
    write_file(dir.file("s.qvs"), std::string("new\nsave ") + name + "\n");
    std::string out, err;
    EXPECT_EQ(run_qvw(dir.path(), {"s.qvs"}, &out, &err), 1);
    EXPECT_NE(err.find(std::string("'save ") + name + "': " + name + ": the file cannot be written"), std::string::npos)
        << err;
  }
  struct stat st;
  ASSERT_EQ(lstat(dir.file("link.dwg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(dir.file("dangling.dwg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere.dwg")));
  ASSERT_EQ(lstat(dir.file("pipe.dwg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(read_file(dir.file("real.dwg")), "keep");

  // A regular file is replaced, a new name made.
  write_file(dir.file("s.qvs"), "new\nsave old.dwg\nsave new.dwg\n");
  std::string out, err;
  ASSERT_EQ(run_qvw(dir.path(), {"s.qvs"}, &out, &err), 0) << err;
  for (const char* name : {"old.dwg", "new.dwg"}) {
    int32_t k = 0;
    EXPECT_EQ(coreutil_host::load_drawing(dir.file(name), &k), coreutil_host::kDrawingOk) << name;
  }
  coreutil_host::reset();
}

TEST(QvwSession, FailuresNameTheScriptLineAndEndWithStatusOne) {
  struct Case {
    std::string script;
    int status;
    std::string reason;
  } cases[] = {
      {"new\nrun C_fkzz_mainzz\nexpect message 30 2\nend\n", 1,
       "s.qvs line 3 'expect message 30 2': expected message 30 2, shown was 30 1"},
      {"new\nrun C_fkzz_mainzz\npick 0 0\n", 1, "s.qvs line 3 'pick 0 0': nothing to pick"},
      {"new\npick 0 0\n", 1, "s.qvs line 2 'pick 0 0': no command waits"},
      {"run C_fkzz_mainzz\n", 1, "no drawing is open"},
      {"new\nrun C_nosuch\n", 1, "no loaded module has the entry C_nosuch"},
      {"new\nrun C_fkzz_mainzz\nrun C_fkzz_mainzz\n", 1, "s.qvs line 3 'run C_fkzz_mainzz': 'run' while a command waits"},
      {"new\nfly away\n", 2, "s.qvs: line 2: unknown action 'fly'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    write_file(dir.file("s.qvs"), c.script);
    std::string out, err;
    EXPECT_EQ(run_qvw(dir.path(), {"-M", "qvw_test_family", "s.qvs"}, &out, &err), c.status);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

// Numbers that no drawing holds and NUL bytes are refused with the
// script's file and line, before anything is drawn; the largest numbers
// given draw, save, open and picture with finite numbers only.
TEST(QvwSession, NumbersNoDrawingHoldsAndNulBytesAreRefusedWithTheLine) {
  struct Case {
    std::string script;
    int status;
    std::string reason;
  } cases[] = {
      {"new\ndraw circle C1 1e308 1e308 1e308\nsvg V1 out.svg\n", 1,
       "s.qvs line 2 'draw circle C1 1e308 1e308 1e308': number '1e308' out of range (magnitude above 1e150)"},
      {"new\ndraw line L1 0 0 1e400 0\n", 1, "s.qvs line 2 'draw line L1 0 0 1e400 0': number '1e400' out of range"},
      {"new\ndraw dim D1 horizontal 0 0 -2e150 0 5\n", 1, "number '-2e150' out of range"},
      {"new\npick 1e200 0\n", 2, "s.qvs: line 2: number '1e200' out of range (magnitude above 1e150)"},
      {"new\nkey 5, 1e300\n", 2, "s.qvs: line 2: number '1e300' out of range"},
      {"new\nwindow 1 2 draw nan 0\n", 2, "s.qvs: line 2: number 'nan' out of range"},
      {std::string("new\ndraw text T1 0 0 A\0B\n", 25), 2, "s.qvs: line 2: NUL byte in the line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    write_file(dir.file("s.qvs"), c.script);
    std::string out, err;
    EXPECT_EQ(run_qvw(dir.path(), {"s.qvs"}, &out, &err), c.status);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.svg")));
  }
  TempDir dir;
  // What the session draws, it saves and opens again, however large:
  // values worked out from the numbers given (a line's distances along
  // it, a curve's coefficients) lie beyond them.
  write_file(dir.file("s.qvs"),
             "new\ndraw circle C1 1e150 -1e150 1e150\ndraw arc A1 0 5 3 300 60\n"
             "draw line L1 -1e150 -1e150 1e150 1e150\ndraw curve S1 0 0 1e150 1e150 -1e150 -1e150 1e150 -1e150\n"
             "draw ellipse E1 -1e150 1e150 1e150 1e150 45\ndraw dim D1 aligned -1e150 -1e150 1e150 1e150 1e150\n"
             "save big.dwg\nopen big.dwg\nsvg V1 out.svg\n");
  std::string out, err;
  ASSERT_EQ(run_qvw(dir.path(), {"s.qvs"}, &out, &err), 0) << err;
  const std::string svg = read_file(dir.file("out.svg"));
  EXPECT_NE(svg.find("<circle"), std::string::npos) << svg;
  EXPECT_NE(svg.find("class=\"dimension\""), std::string::npos) << svg;
  EXPECT_EQ(svg.find("inf"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
}

}  // namespace
