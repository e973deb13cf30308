// qvparts on the example files of examples/parts/: the part tree as a
// drafter draws it, the parts system file's libraries and formats, and the
// nesting of a part three levels down.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Result of one run of the tool. exit_code keeps -1 when the command could not be started or its
// shell did not exit normally, so a test that expects 0, 1 or 2 fails in both cases.
struct QvpartsRun {
  int exit_code = -1;
  std::string out;
};

// Runs the tool through the shell and collects what it prints. Because args is shell text, a part
// id such as KEY|1 has to come in single quotes, or the shell would take the bar for a pipe.
QvpartsRun qvparts(const std::string& args) {
  std::string command = TARVEX_BIN_DIR;
  command += "/qvparts ";
  command += args;
  // Standard error is joined to standard output, so a test finds messages in out whichever stream
  // they were written to.
  command += " 2>&1";
  QvpartsRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  // Appends just the n bytes read each time, since the last block is usually shorter than the
  // buffer and carries no terminator.
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  // pclose waits for the command and gives its wait status. It comes after the read loop has met
  // the end of the output, so a long listing cannot be cut off.
  int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The first literal is made a std::string because two plain character pointers cannot be added.
// The path ends in a slash, so file names are appended directly.
const std::string kExamples = std::string(TARVEX_SOURCE_DIR) + "/examples/parts/";

TEST(Qvparts, TheTreeOfTheExampleDrawing) {
  QvpartsRun r = qvparts("tree " + kExamples + "PUMP.DWG");
  EXPECT_EQ(r.exit_code, 0);
  // The whole listing is compared, so the order of parts, the indentation of two blanks per level
  // and the number format all count. BOLT|M8 is expected twice, once under each part that uses it,
  // and is marked shared in both places.
  EXPECT_EQ(r.out,
            "view FR\n"
            "  10 ASSEMBLY|A  z 0  contours 0  \"PUMP ASSEMBLY\"\n"
            "    10 BODY|1  z 5  contours 1  \"PUMP BODY\"\n"
            "      11 BOLT|M8  z 1  contours 0  shared  \"HEX BOLT M8\"\n"
            "      10 SEAL|1  z 0.5  contours 0  \"LIP SEAL\"\n"
            "    10 IMPELLER|1  z 2  contours 0  \"IMPELLER\"\n"
            "      10 SHAFT|1  z 1  contours 0  \"DRIVE SHAFT\"\n"
            "        11 KEY|1  z 0.5  contours 0  \"FEATHER KEY\"\n"
            "  10 COVER|1  z 8  contours 0  \"END COVER\"\n"
            "    11 BOLT|M8  z 1  contours 0  shared  \"HEX BOLT M8\"\n"
            "view SD\n"
            "  30 -  refers to G1,USER01,MOTOR  contours 0\n"
            "detail 61\n"
            "  20 PLATE|1  z 0  contours 0  \"BASE PLATE\"\n");
}

TEST(Qvparts, TheExampleSystemFile) {
  QvpartsRun r = qvparts("sysfile " + kExamples + "QVPARTS4.BIN");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // rfind with position 0 can match at the start alone, which makes this a test that the output
  // begins with the flags line.
  EXPECT_EQ(r.out.rfind("flags 0x30f3\n", 0), 0u) << r.out;
  // These lines are looked for anywhere in the output, so their order among each other is not
  // checked.
  for (const char* line : {"library 1 MECH \"MECHANICAL PARTS\" group G1 user USER01\n",
                           "library 2 ELEC \"ELECTRICAL PARTS\" group G2 user USER02\n",
                           "library 3 Pipe \"PIPING\" group G3 user USER03\n",
                           "  line 3 column 81 length 40 key 3 \"LINE 3\"\n",
                           "bom 1 STANDARD titles \"NO.\" \"PART ID\" \"QTY\" text height 3.5 row height 7 direction 1\n",
                           "bom 2 WIDE titles \"NO.\" \"PART ID\" \"QTY\" text height 3.5 row height 7 direction 1\n",
                           "  column 2 code 1 width 50 alignment 2\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  // Together with the lines found above, this holds the listing to libraries 1 to 3 and, below, to
  // boms 1 and 2.
  EXPECT_EQ(r.out.find("library 4"), std::string::npos);
  EXPECT_EQ(r.out.find("bom 3"), std::string::npos);
}

TEST(Qvparts, ThePartsOfAnIdWithTheirNesting) {
  QvpartsRun r = qvparts("find " + kExamples + "PUMP.DWG 'KEY|1'");
  EXPECT_EQ(r.exit_code, 0);
  // The chain runs from the part outwards, and the last line adds the z values along it: 0.5 + 1 +
  // 2 + 0 = 3.5.
  EXPECT_EQ(r.out,
            "11 KEY|1  z 0.5  contours 0  \"FEATHER KEY\"\n"
            "  in 10 SHAFT|1  z 1  contours 0  \"DRIVE SHAFT\"\n"
            "  in 10 IMPELLER|1  z 2  contours 0  \"IMPELLER\"\n"
            "  in 10 ASSEMBLY|A  z 0  contours 0  \"PUMP ASSEMBLY\"\n"
            "  outermost ASSEMBLY|A\n"
            "  z in all 3.5\n");
  // BOLT without its second half still finds BOLT|M8. One of its uses lies in COVER|1, where z in
  // all is 1 + 8 = 9.
  r = qvparts("find " + kExamples + "PUMP.DWG BOLT");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("  outermost COVER|1\n  z in all 9\n"), std::string::npos) << r.out;
}

// Counts the places where what begins in text. The search resumes one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa". An empty what would match at every
// position.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A part copied to a point and a part erased with the parts nested in it:
// the saved drawing's tree shows the copy beside the original, and the
// erased part gone with its seal and its use of the shared bolt.
TEST(Qvparts, CopyAndEraseSaveTheChangedDrawing) {
  // mkdtemp writes the final name over the X's, so this must be a writable array, and out can be
  // built from it only after the call has succeeded.
  char dir[] = "/tmp/qvparts-edit-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/OUT.DWG";
  QvpartsRun r = qvparts("copy " + kExamples + "PUMP.DWG 'SEAL|1' FR 200 100 -o " + out);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::string tree = qvparts("tree " + out).out;
  // The example drawing has one seal, so the original and its copy make two.
  EXPECT_EQ(count_of(tree, "SEAL|1"), 2u) << tree;
  // The erase starts again from PUMP.DWG and writes over OUT.DWG. The copied seal is therefore not
  // in this drawing, and the count of 0 below concerns the original's seal alone.
  r = qvparts("erase " + kExamples + "PUMP.DWG 'BODY|1' -o " + out);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  tree = qvparts("tree " + out).out;
  EXPECT_EQ(count_of(tree, "BODY|1"), 0u) << tree;
  EXPECT_EQ(count_of(tree, "SEAL|1"), 0u) << tree;
  // The original tree lists the bolt under BODY|1 and under COVER|1; only the use under the cover
  // is left.
  EXPECT_EQ(count_of(tree, "BOLT|M8"), 1u) << tree;
  EXPECT_EQ(count_of(tree, "IMPELLER|1"), 1u) << tree;
  // The erased part's element went with it: no use without a header.
  EXPECT_EQ(count_of(tree, " 0 - "), 0u) << tree;
  // The search above needs a blank before the 0, so a headerless line at the very start of the
  // output is looked for separately.
  EXPECT_EQ(tree.rfind("0 - ", 0), std::string::npos) << tree;
  // rmdir removes only an empty directory, so the drawing has to go first.
  std::remove(out.c_str());
  rmdir(dir);
}

// share, activate, library and local change the drawing as the tree then
// shows it; the refusals of the parts module name its result code.
TEST(Qvparts, PartKindsSharingAndTheActivePart) {
  char dir[] = "/tmp/qvparts-kinds-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/OUT.DWG", pump = kExamples + "PUMP.DWG";
  // One command without its output option, text the result must contain, and an id that must have
  // vanished from the tree. An empty gone means that nothing is checked for absence.
  struct Case {
    std::string args, shows, gone;
  } cases[] = {
      // IMPELLER becomes a use of SEAL and takes its contents: its shaft
      // and key go, its z value stays.
      {"share " + pump + " 'SEAL|1' 'IMPELLER|1'", "    10 SEAL|1  z 2  contours 0  shared", "SHAFT|1"},
      {"library " + pump + " 'SEAL|1' MECH", "      11 SEAL|1  z 0.5  contours 0  \"LIP SEAL\"\n", ""},
      {"local " + pump + " 'KEY|1'", "        10 KEY|1  z 0.5", ""},
      {"activate " + pump + " 'SHAFT|1'", "      10 SHAFT|1  z 1", ""},
  };
  // Each command reads the untouched PUMP.DWG and replaces OUT.DWG, so the cases do not build on
  // one another and may be reordered.
  for (const Case& c : cases) {
    QvpartsRun r = qvparts(c.args + " -o " + out);
    ASSERT_EQ(r.exit_code, 0) << c.args << ": " << r.out;
    QvpartsRun tree = qvparts("tree " + out);
    ASSERT_EQ(tree.exit_code, 0) << c.args << ": " << tree.out;
    EXPECT_NE(tree.out.find(c.shows), std::string::npos) << c.args << ":\n" << tree.out;
    // The guard is needed because count_of finds an empty string at every position and would never
    // return 0.
    if (!c.gone.empty()) { EXPECT_EQ(count_of(tree.out, c.gone), 0u) << tree.out; }
  }
  // For refusals, shows is looked for in the command's own output instead of a tree. KEY|1 is
  // already listed with 11 and SEAL|1 with 10, the numbers that library and local would give them.
  const Case refused[] = {
      {"activate " + pump + " 'KEY|1'", "activating KEY|1 failed: parts result 1", ""},
      {"library " + pump + " 'KEY|1' MECH", "parts result 1", ""},
      {"local " + pump + " 'SEAL|1'", "parts result 1", ""},
      {"library " + pump + " 'SEAL|1' TOOLONGNAME", "usage: qvparts library", ""},
      {"share " + pump + " 'SEAL|1' NONE", "no part carries the id NONE", ""},
  };
  for (const Case& c : refused) {
    QvpartsRun r = qvparts(c.args + " -o " + out);
    // The expected code follows from the expected text: the case whose text starts with "usage: "
    // wants 2, the others 1. A new usage case must keep that beginning.
    EXPECT_EQ(r.exit_code, c.shows.rfind("usage: ", 0) == 0 ? 2 : 1) << c.args;
    EXPECT_NE(r.out.find(c.shows), std::string::npos) << c.args << ": " << r.out;
  }
  std::remove(out.c_str());
  rmdir(dir);
}

// A failure exits 1 with a message; a wrong use 2 with the usage.
TEST(Qvparts, FailuresExitWith1AndAMessage) {
  // message need only occur somewhere in the output, so a path printed before it does no harm.
  struct Case {
    std::string args, message;
  } cases[] = {
      {"find " + kExamples + "PUMP.DWG NONE", "qvparts: no part carries the id NONE\n"},
      {"tree " + kExamples + "missing.dwg", "missing.dwg"},
      {"sysfile " + kExamples + "PUMP.DWG", "the parts system file is bad (-111)"},
      {"sysfile /nonexistent/QVPARTS4.BIN", "no such file"},
      {"frobnicate", "usage: qvparts"},
      {"erase " + kExamples + "PUMP.DWG NONE -o /tmp/none.dwg", "no part carries the id NONE"},
      {"copy " + kExamples + "PUMP.DWG 'SEAL|1' XX 0 0 -o /tmp/none.dwg", "has no view XX"},
      {"copy " + kExamples + "PUMP.DWG 'SEAL|1' FR zero 0 -o /tmp/none.dwg", "usage: qvparts copy"},
  };
  for (const Case& c : cases) {
    QvpartsRun r = qvparts(c.args);
    // Here "usage: " may stand anywhere in the expected message. The unknown command and the copy
    // with X given as zero thus want 2, the rest 1.
    EXPECT_EQ(r.exit_code, c.message.find("usage: ") != std::string::npos ? 2 : 1) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
  }
}

// Every wrong use names the word at fault before the command's usage,
// exits 2 and writes nothing.
TEST(Qvparts, AWrongWordIsNamed) {
  // One fixed path serves all cases, since none of them may create it. A file already lying there
  // would fail the last check.
  const std::string pump = kExamples + "PUMP.DWG", out = "/tmp/qvparts-never-made.dwg";
  struct Case {
    std::string args, named;
  } cases[] = {
      {"applist bogus x", "unknown command applist bogus"},
      {"applist read V:G,U/M --user U01 --bogus", "unknown option --bogus"},
      {"applist read V:G,U/M", "--user USERID is missing"},
      {"copy " + pump + " 'ASSEMBLY|A' FR abc 2 -o " + out, "X abc is not a number"},
      {"copy " + pump + " 'ASSEMBLY|A' FR 1 2y -o " + out, "Y 2y is not a number"},
      {"erase " + pump + " 'SEAL|1' -o " + out + " --bogus", "unknown option --bogus"},
      {"erase " + pump + " 'SEAL|1' extra -o " + out, "extra is one word too many"},
      {"erase " + pump + " 'SEAL|1' -o", "-o lacks its value"},
      {"erase " + pump + " 'SEAL|1'", "-o OUT is missing"},
      {"share " + pump + " 'SEAL|1' -o " + out, "3 words wanted, 2 given"},
      {"place V:G,U/M ID " + pump + " FR 1 1 -o " + out + " --user U01 --svg", "--svg lacks its value"},
      {"place V:G,U/M ID " + pump + " FR 1 one -o " + out + " --user U01", "Y one is not a number"},
      {"reference " + pump + " FR V:G,U/M 1 1 -o " + out, "--user USERID is missing"},
      {"rebuild " + pump + " -o " + out + " --user U01 --svg a.svg", "--svg and --view go together"},
      {"tree " + pump + " more", "tree takes DRAWING: more is one word too many"},
  };
  for (const Case& c : cases) {
    QvpartsRun r = qvparts(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args << ": " << r.out;
    // The match is anchored at the start and includes the newline, so the named fault must be the
    // complete first line, with nothing after it.
    EXPECT_EQ(r.out.rfind("qvparts: " + c.named + "\n", 0), 0u) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find("usage: qvparts"), std::string::npos) << c.args << ": " << r.out;
  }
  // access with F_OK asks only whether the file exists; a nonzero result means that no case has
  // written a drawing.
  EXPECT_NE(access(out.c_str(), F_OK), 0);
}

}  // namespace
