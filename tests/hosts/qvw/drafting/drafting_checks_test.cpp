// The checks with which drafting sessions prove their geometry, through
// qvw: each passing on a small drawing and failing with a wrong value,
// naming its line and what it found; and the drafting families' session,
// whose copy with one wrong number fails naming that line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_in_dir.h"
#include "support/temp_dir.h"

namespace {

using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

int drafting_qvw(const std::string& dir, const std::string& script, std::string* out, std::string* err) {
  return testsupport::run_in_dir(dir, "qvw", {"-M", "qvw_drafting_test_family", script}, out, err);
}

// L touches C from above; A is a quarter arc that C2 touches from outside
// and C3 only where A is not drawn; FAR lies 20 above C's top.  S is a
// smooth curve through three points, K a chain of two segments.
const char* const kDrawing =
    "new\n"
    "draw line L 0 10 50 10\n"
    "draw circle C 25 0 10\n"
    "draw arc A 0 0 5 0 90\n"
    "draw polyline P 0 0 10 0 10 10\n"
    "draw line FAR 0 30 50 30\n"
    "draw point Q 3 4\n"
    "draw circle C2 10 0 5\n"
    "draw circle C3 -10 0 5\n"
    "draw curve S 0 0 10 5 20 0\n"
    "draw chain K 0 0 10 0 10 10\n";

struct CheckCase {
  std::string lines;  // after the drawing; the last line is the one judged
  std::string found;  // "" passes, else a part of the failure
};

template <size_t N>
void expect_cases(const std::string& drawing, const CheckCase (&cases)[N]);

TEST(DraftingChecks, EachPassesAndFailsNamingItsLine) {
  const CheckCase cases[] = {
      {"expect touches L C", ""},
      {"expect touches C2 A", ""},
      {"expect touches A C2", ""},
      {"expect touches FAR C", "found them 20 apart"},
      {"expect touches C3 A", "off A as drawn"},
      {"expect touches L P", "found P an element of type 21"},
      {"expect segment L 0 10 50 10", ""},
      {"expect segment L 50 10 0 10", ""},
      {"expect segment A 0 5 5 0", ""},
      {"expect segment L 0 10 50 11", "found 0 10 50 10"},
      {"expect segment P 0 0 10 10", "found an element of type 21"},
      {"expect on P 10 5", ""},
      {"expect on P 5 0.001 0.01", ""},
      {"expect on C 25 10", ""},
      {"expect on A 3 4", ""},
      {"expect on A -3 4", "away"},
      {"expect on P 5 5", "found it 5 away"},
      {"expect points P 0 0 10 0 10 10", ""},
      {"expect points P 0 0 10 0", "found 3 points 0 0 10 0 10 10"},
      {"expect points P 0 0 10 0 10 11", "found 3 points"},
      {"expect points L 0 10 50 10", "found a line"},
      {"expect points S 0 0 10 5 20 0", ""},
      {"expect points S 0 0 20 0", "found 3 points 0 0 10 5 20 0"},
      {"expect points K 0 0 10 0 10 10", ""},
      {"expect on S 10 5", ""},
      {"expect on K 10 5", ""},
      {"expect on K 5 5", "found it 5 away"},
      {"expect data C 0 25 0 10", ""},
      {"expect data C 2 11", "found 10"},
      {"expect words P 0 0 1074266112", ""},
      {"expect words P 0 0 3", "found 0 1074266112"},
      {"expect header L 0 2", ""},
      {"expect header C2 2 1", ""},
      {"expect header L 0 3", "found 2"},
      {"expect header L 12 0", "is no word of the attribute record"},
      {"expect shown L 1", ""},
      {"expect shown L 0", "found 1"},
      {"expect gone P", "found an element of type 21"},
      {"expect gone NOBODY", "no element named NOBODY"},
      {"expect block UNITS 8 double 0.001", ""},
      {"expect block FKCMC2 92 int 0", ""},
      {"expect block FKCMC2 92 int 1", "found 0"},
      {"expect block FKCMC2 96 int 0", "FKCMC2 has 96 bytes"},
      {"expect block NOPE 0 int 0", "no block NOPE"},
      {"name N last\nexpect points N 0 0 10 0 10 10", ""},
      {"name N last circle\nexpect at N -10 0", ""},
      {"name N last point\nexpect at N 3 4", ""},
      {"name N last line\nexpect segment N 0 30 50 30", ""},
      {"name N last 2 0\nexpect segment N 0 30 50 30", ""},
      {"name N last 21 1", "no element of that type to name"},
      {"name N last 1 1e20", "'1e20' is no sub-type"},
      {"name N last 1e20", "'1e20' is no element type"},
      {"expect data C 1e12 1", "'1e12' is no index"},
      {"run C_fkzy_mainzy\npick @P 10 5\nexpect gone P", ""},
      {"run C_fkzy_mainzy\npick @P 10 5\nexpect shown P 1", "no element named P"},
      {"run C_fkan_mainan\nmenu 1 1\nmenu 1 1\npick @L 25 10\nexpect row 136 3 1 2  50.0000 \nend", ""},
      {"run C_fkan_mainan\nmenu 1 1\nmenu 1 1\npick @L 25 10\nexpect row 136 3 1 2 49", "found '50.0000'"},
      {"run C_fkan_mainan\nmenu 1 1\nmenu 1 1\npick @L 25 10\nexpect row 136 3 1 3 x", "found 2 columns"},
      {"expect row 136 3 1 2 50", "found no such list line"},
      {"expect row 136 3 1", "expect row takes WINDOW LIST LINE COLUMN TEXT"},
      {"expect data C", "expect data takes NAME FIRST V..."},
      {"expect points P 0 0 10", "expect points takes NAME X1 Y1 ..."},
      {"name N last 1 0 0", "name takes NAME last [TYPE [SUBTYPE]]"},
  };
  expect_cases(kDrawing, cases);
}

// Runs each case after the drawing: a case with nothing to find passes, any
// other fails on its last line naming what it found.
template <size_t N>
void expect_cases(const std::string& drawing, const CheckCase (&cases)[N]) {
  TempDir dir;
  int drawing_lines = 0;
  for (char c : drawing) drawing_lines += c == '\n';
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.lines);
    write_file(dir.file("c.qvs"), drawing + c.lines + "\n");
    std::string out, err;
    int rc = drafting_qvw(dir.path(), "c.qvs", &out, &err);
    if (c.found.empty()) {
      EXPECT_EQ(rc, 0) << err << out;
      continue;
    }
    int lines = drawing_lines + 1;
    for (char ch : c.lines) lines += ch == '\n';
    std::string last = c.lines.substr(c.lines.rfind('\n') == std::string::npos ? 0 : c.lines.rfind('\n') + 1);
    bool parse = c.found.find(" takes ") != std::string::npos;
    EXPECT_EQ(rc, parse ? 2 : 1) << err << out;
    EXPECT_NE(err.find("line " + std::to_string(lines) + (parse ? ": " : " '" + last + "'")), std::string::npos)
        << err;
    EXPECT_NE(err.find(c.found), std::string::npos) << err;
  }
}

// The arrow tips of a drawn dimension, in member order; a wrong tip or
// count, or an element that is no dimension, fails naming what it found.
TEST(DraftingChecks, ArrowTipsOfADimension) {
  const CheckCase cases[] = {
      {"expect tips D 0 50 30 50", ""},
      {"expect tips D 0 50 31 50", "found 0 50 30 50"},
      {"expect tips D 0 50", "found 0 50 30 50"},
      {"expect tips D 0 50 30", "each tip is a pair of numbers"},
      {"expect tips L 0 0", "found a line"},
      {"expect tips D 0", "expect tips takes NAME X1 Y1 ..."},
  };
  expect_cases("new\ndraw dim D horizontal 0 0 30 40 50\ndraw line L 0 0 10 0\n", cases);
}

// pick @NAME X Y picks the named element at that pick position.
TEST(DraftingChecks, NamedPickAtAPosition) {
  TempDir dir;
  std::string script = kDrawing;
  script += "run C_fkzy_mainzy\npick @L 40 10\n";
  write_file(dir.file("p.qvs"), script);
  std::string out, err;
  ASSERT_EQ(drafting_qvw(dir.path(), "p.qvs", &out, &err), 0) << err << out;
  EXPECT_NE(out.find("message 31 1 40 10"), std::string::npos) << out;
}

std::string frame_session() {
  std::string path = TARVEX_SOURCE_DIR;
  path += "/tests/hosts/qvw/drafting_frame.qvs";
  return read_file(path);
}

// The families' session passes and writes its pictures; a copy with one
// wrong number fails naming that line.
TEST(DraftingChecks, FrameSessionAndAWrongNumber) {
  TempDir dir;
  std::string script = frame_session(), out, err;
  write_file(dir.file("frame.qvs"), script);
  ASSERT_EQ(drafting_qvw(dir.path(), "frame.qvs", &out, &err), 0) << err;
  EXPECT_NE(read_file(dir.file("drafting_frame.svg")).find("<polyline points=\"0,0 10,0 10,-10\"/>"),
            std::string::npos);

  const std::string right = "expect segment L 50 10 0 10", wrong = "expect segment L 50 10 0 11";
  size_t at = script.find(right);
  ASSERT_NE(at, std::string::npos);
  int line = 1;
  for (size_t i = 0; i < at; ++i) line += script[i] == '\n';
  script.replace(at, right.size(), wrong);
  write_file(dir.file("wrong.qvs"), script);
  EXPECT_EQ(drafting_qvw(dir.path(), "wrong.qvs", &out, &err), 1);
  EXPECT_NE(err.find("wrong.qvs line " + std::to_string(line) + " '" + wrong + "': found 0 10 50 10"),
            std::string::npos)
      << err;
}

}  // namespace
