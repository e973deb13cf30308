// The program's journal and transmit-file options, run as the program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"
#include "tests/paramdes/solver/golden.h"

namespace {

using testsupport::read_file;

const std::string kSketch = std::string(TARVEX_SOURCE_DIR) + "/tests/fixtures/ksl/two_points.sketch";

// Runs ksl-sketch with the arguments; its standard output and error go to
// the given files.  Answers the exit code.
int run(const std::string& arguments, const std::string& out, const std::string& err) {
  std::string command = "'";
  command += TARVEX_BIN_DIR;
  command += "/ksl-sketch' " + arguments + " >'" + out + "' 2>'" + err + "'";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SketchOptionsTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string out = dir.file("out");
  std::string err = dir.file("err");
};

TEST_F(SketchOptionsTest, JournalAndTransmitFileOfTheSketch) {
  std::string journal = dir.file("run.journal");
  std::string xmit = dir.file("run.xmt");
  ASSERT_EQ(run("--journal '" + journal + "' --xmit '" + xmit + "' '" + kSketch + "'", out, err),
            0)
      << read_file(err);
  // The transmit file shows the sketch as read.
  ksl_test::expect_golden("two_points.xmt", read_file(xmit));

  // The journal up to the evaluation: creation, adds, the fix and the
  // transmit file, none of which depends on the solve.
  std::string text = ksl_test::comparable_journal(read_file(journal));
  size_t evaluation = text.find(" -> evaluate( 0 NULL KSL_STANDARD_SOLVE )\n");
  ASSERT_NE(evaluation, std::string::npos) << text;
  ksl_test::expect_golden("two_points.journal", text.substr(0, text.rfind('\n', evaluation) + 1));
  // The status queries close the journal.
  EXPECT_NE(text.find("-> status_r( %@"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  // The result lines still go to the standard output, alone.
  EXPECT_EQ(read_file(out).rfind("P 0 0 ", 0), 0u) << read_file(out);
}

TEST_F(SketchOptionsTest, JournalToTheStandardOutputComesFirst) {
  ASSERT_EQ(run("--journal - '" + kSketch + "'", out, err), 0) << read_file(err);
  std::string text = read_file(out);
  EXPECT_EQ(text.rfind("1 dimension_system(  ) : %0x", 0), 0u) << text;
  size_t results = text.find("\nP 0 0 ");
  ASSERT_NE(results, std::string::npos);
  EXPECT_NE(text.rfind("-> status_r(", results), std::string::npos);
}

TEST_F(SketchOptionsTest, HelpGoesToTheStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    ASSERT_EQ(run(option, out, err), 0) << option;
    EXPECT_EQ(read_file(out).rfind("usage: ksl-sketch", 0), 0u) << read_file(out);
    EXPECT_NE(read_file(out).find("--svg FILE"), std::string::npos);
    EXPECT_EQ(read_file(err), "");
  }
}

TEST_F(SketchOptionsTest, FilesThatCannotBeWrittenOrRead) {
  std::string missing = dir.file("missing/file");
  std::string huge = dir.file("huge.sketch");
  testsupport::write_file(huge, "point A 0 0\npoint B 1e308 0\n");
  struct row {
    std::string arguments;
    int code;
    std::string message;
  };
  const row rows[] = {
      {"--xmit '" + missing + "' '" + kSketch + "'", 1, "cannot write the transmit file"},
      {"--journal '" + missing + "' '" + kSketch + "'", 1, "cannot write the journal"},
      {"'" + kSketch + "' --journal", 2, "ksl-sketch: --journal lacks its argument"},
      {"'" + kSketch + "' --change", 2, "ksl-sketch: --change lacks its argument"},
      {"'" + kSketch + "' --svg", 2, "ksl-sketch: --svg lacks its argument"},
      {"--change length=abc '" + kSketch + "'", 2, "ksl-sketch: --change length=abc: 'abc' is not a number"},
      {"--change =3 '" + kSketch + "'", 2, "ksl-sketch: --change takes NAME=value, not '=3'"},
      {"--xmit '' '" + kSketch + "'", 2, "--xmit's argument is empty"},
      {"'" + dir.path() + "'", 2, "is a directory"},
      {"'" + huge + "'", 2, "huge.sketch:2: number '1e308' out of range"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(run(r.arguments, out, err), r.code) << r.arguments;
    EXPECT_NE(read_file(err).find(r.message), std::string::npos) << read_file(err);
  }
}

}  // namespace
