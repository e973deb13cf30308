// The session script's checks of the drawing, through qvw: a script that
// names the elements of a drawing by position and passes every check, and
// the same script with one wrong line, which fails the run naming that
// line and what was found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "paramdes/binding/param_tables.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/run_in_dir.h"
#include "support/temp_dir.h"


namespace {

using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

std::string checks_script() {
  std::string path = TARVEX_SOURCE_DIR;
  path += "/tests/hosts/qvw/checks_demo.qvs";
  return read_file(path);
}

int checks_run_qvw(const std::string& dir, const std::string& script, std::string* out, std::string* err,
                   bool family = false) {
  std::vector<std::string> args;
  if (family) args = {"-M", "qvw_test_family"};
  args.push_back(script);
  return testsupport::run_in_dir(dir, "qvw", args, out, err);
}

class CheckActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drawing of the script: two points, a line, a circle, a text, a
    // dimension of 30 with its dimension line at height 50, and a
    // parameter table that holds W = 12.5.
    coreutil_host::reset();
    int32_t k = coreutil_host::new_model();
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    ASSERT_NE(coreutil_host::make_view("V1", axis).elem, 0);
    store(ELEM_POINT, 0, {0, 0});
    store(ELEM_POINT, 0, {30, 40});
    store(ELEM_LINE, 0, {-0.8, 0.6, 0, 0, 50});  // (0, 0) to (30, 40)
    store(ELEM_CIRCLE, 0, {60, 10, 5, 0, 6.283185307179586});
    text(5, 60, "HELLO");
    ElemPtr members[3] = {store(ELEM_SET_DATA, 0, {30.0}), store(ELEM_LINE, 1, {0, 1, 50, 0, 30}),
                          text(12, 51, "30")};
    ElemPtr dim{};
    int32_t st = -1;
    C_mecrt_makset(ELEM_DIM_3015, 1, 3, members, &dim, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(C_pdu_putcptb(1, 2), 0);
    ASSERT_EQ(C_pdu_prmadd("W", 12.5), 0);
    C_mgqry_update(1);
    ASSERT_EQ(coreutil_host::save_drawing(k, dir.file("drawing.dwg")), coreutil_host::kDrawingOk);
    coreutil_host::reset();
  }
  static ElemPtr store(int32_t type, int32_t sub, std::vector<double> d) {
    int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = -1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static ElemPtr text(double x, double y, const std::string& chars) {
    double pos[2] = {x, y};
    ElemPtr e{};
    int32_t st = -1;
    C_cptxt_maktxt(2, 0, pos, nullptr, static_cast<int32_t>(chars.size()), chars.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The script with line n (1-based) replaced.
  static std::string with_line(int n, const std::string& line) {
    std::string s = checks_script(), out;
    size_t at = 0;
    for (int i = 1; at < s.size(); ++i) {
      size_t end = s.find('\n', at);
      out += (i == n ? line : s.substr(at, end - at)) + "\n";
      at = end + 1;
    }
    return out;
  }
  static int line_of(const std::string& start) {
    std::string s = checks_script();
    size_t at = s.find("\n" + start);
    return at == std::string::npos ? -1 : static_cast<int>(std::count(s.begin(), s.begin() + at + 1, '\n')) + 1;
  }
  TempDir dir;
};

TEST_F(CheckActionsTest, ScriptNamesElementsAndPassesEveryCheck) {
  write_file(dir.file("checks.qvs"), checks_script());
  std::string out, err;
  ASSERT_EQ(checks_run_qvw(dir.path(), "checks.qvs", &out, &err), 0) << err << out;
  EXPECT_NE(out.find("host: name SLOPE 15 21 line\n"), std::string::npos) << out;
  EXPECT_NE(out.find("host: expect dump drawn.txt\n"), std::string::npos) << out;
  // The dump names the drawing's own instance "@", wherever it was opened.
  std::string dump = read_file(dir.file("drawn.txt"));
  EXPECT_EQ(dump.rfind("instance @\n", 0), 0u) << dump.substr(0, 40);
  EXPECT_NE(dump.find(" @/"), std::string::npos);
}

TEST_F(CheckActionsTest, OneWrongLineFailsTheRunNamingIt) {
  struct Case {
    const char* replaced;  // the start of the line replaced
    const char* line;      // what stands there instead
    const char* found;     // what the failure reports
  } cases[] = {
      {"expect at P2", "expect at P2 30 40.001", "found 30 40"},
      {"expect at C1", "expect at SLOPE 60 10", "found a line"},
      {"expect ends SLOPE 0 0 30 40\nexpect radius", "expect ends SLOPE 30 40 0 0", "found 0 0 30 40"},
      {"expect radius", "expect radius C1 6", "found 5"},
      {"expect distance P1", "expect distance P1 P2 49.99", "found 50"},
      {"expect value", "expect value D1 31", "found 30"},
      {"expect text D1", "expect text D1 31", "found '30'"},
      {"expect param", "expect param W 12", "found 12.5"},
      {"expect param", "expect param NONE 1", "found no parameter NONE"},
      {"expect count 1", "expect count 1 0 3", "found 2"},
      {"expect at T1", "expect at NOBODY 1 1", "no element named NOBODY"},
      {"name SLOPE", "name SLOPE 15 21 9999", "no element of that type to name"},
      {"expect dump", "expect dump drawing.dwg", "found another drawing: line 1"},
  };
  for (const Case& c : cases) {
    int n = line_of(c.replaced);
    ASSERT_GT(n, 0) << c.replaced;
    write_file(dir.file("wrong.qvs"), with_line(n, c.line));
    std::string out, err;
    EXPECT_EQ(checks_run_qvw(dir.path(), "wrong.qvs", &out, &err), 1) << c.line << "\n" << err;
    std::string where = "wrong.qvs line " + std::to_string(n) + " '" + c.line + "': ";
    EXPECT_NE(err.find(where), std::string::npos) << err;
    EXPECT_NE(err.find(c.found), std::string::npos) << c.line << ": " << err;
  }
}

TEST_F(CheckActionsTest, ScriptDrawsAndPassesEveryCheck) {
  // A drawing that holds only the parameter W, which the script draws on.
  coreutil_host::reset();
  int32_t k = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ASSERT_NE(coreutil_host::make_view("V1", axis).elem, 0);
  ASSERT_EQ(C_pdu_putcptb(1, 2), 0);
  ASSERT_EQ(C_pdu_prmadd("W", 12.5), 0);
  C_mgqry_update(1);
  ASSERT_EQ(coreutil_host::save_drawing(k, dir.file("params.dwg")), coreutil_host::kDrawingOk);
  coreutil_host::reset();
  std::string script = read_file(std::string(TARVEX_SOURCE_DIR) + "/tests/hosts/qvw/checks_draw.qvs");
  write_file(dir.file("draw.qvs"), script);
  std::string out, err;
  ASSERT_EQ(checks_run_qvw(dir.path(), "draw.qvs", &out, &err), 0) << err << out;
  // One wrong number fails the run at its line.
  size_t at = script.find("expect radius C1 5\n");
  ASSERT_NE(at, std::string::npos);
  int n = static_cast<int>(std::count(script.begin(), script.begin() + static_cast<long>(at), '\n')) + 1;
  write_file(dir.file("draw.qvs"), script.replace(at, 18, "expect radius C1 4"));
  EXPECT_EQ(checks_run_qvw(dir.path(), "draw.qvs", &out, &err), 1);
  EXPECT_NE(err.find("draw.qvs line " + std::to_string(n) + " 'expect radius C1 4': found 5"), std::string::npos)
      << err;
}

TEST_F(CheckActionsTest, ChecksWhileACommandWaits) {
  // The test family draws a circle of the keyed radius about a picked one.
  const std::string script =
      "open drawing.dwg\n"
      "name C 65 10 circle\n"
      "run C_fkzz_mainzz\n"
      "pick @C\n"  // a name that `name` gave is picked too
      "expect radius C 5\n"
      "expect count 3 * 1\n"
      "key 8\n"
      "expect message 30 3\n"
      "ack\n"
      "expect count 3 * 2\n";
  write_file(dir.file("during.qvs"), script);
  std::string out, err;
  ASSERT_EQ(checks_run_qvw(dir.path(), "during.qvs", &out, &err, true), 0) << err << out;
  EXPECT_NE(out.find("host: expect count 3 * 1\n"), std::string::npos) << out;
  write_file(dir.file("during.qvs"), script.substr(0, script.find("expect count 3 * 1")) + "expect count 3 * 2\nkey 8\n");
  EXPECT_EQ(checks_run_qvw(dir.path(), "during.qvs", &out, &err, true), 1);
  EXPECT_NE(err.find("during.qvs line 6 'expect count 3 * 2': found 1"), std::string::npos) << err;
}

}  // namespace
