// The line reader: the loaded text and line files, long lines of both.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/sys/line_file.h"
#include "paramdes/binding/program_file.h"
#include "platform/coredata/coredata.h"
#include "support/temp_dir.h"

namespace {

// A program text loaded in PDFILE, read from memory, for one test.
class LoadedText {
 public:
  explicit LoadedText(const std::string& text) : text_(text) {
    PDFILE.current.text = text_.data();
    PDFILE.current.size = static_cast<int32_t>(text_.size());
    PDFILE.current.loaded = 1;
    PDFILE.read_from_memory = 1;
    fkpd_prog_rewind();
  }
  ~LoadedText() { PDFILE = PdfileBlock{}; }

 private:
  std::string text_;
};

struct Read {
  int code;
  std::string line;
};

std::vector<Read> read_all(int file, int length) {
  std::vector<Read> out;
  std::string buf(static_cast<size_t>(length) + 1, '\0');
  for (int next = 0;; next = 1) {
    int code = fkpd_prog_getln(next, file, length, buf.data());
    out.push_back({code, buf.c_str()});
    if (code == PROG_LINE_END) return out;
  }
}

const std::string kLong = "X = 1" + std::string(80, ' ') + "+ 2";  // 88 characters
const std::string kPadded = "Y = 2" + std::string(80, ' ');       // 85, blanks past 80

TEST(ProgramReader, LoadedTextCutsLongLines) {
  LoadedText text(std::string("PARAMETRIC-FILE-V3.10\0", 22) + kLong + '\0' + kPadded + '\0' + "Z = 3");
  std::vector<Read> got = read_all(0, kPduLineMax);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].code, PROG_LINE);
  EXPECT_EQ(got[1].code, PROG_LINE_CUT);
  EXPECT_EQ(got[1].line, kLong.substr(0, 80));
  EXPECT_EQ(got[2].code, PROG_LINE_CUT);  // the loaded text reports every longer line
  EXPECT_EQ(got[3].code, PROG_LINE);      // the last line needs no NUL
  EXPECT_EQ(got[3].line, "Z = 3");
  EXPECT_EQ(got[4].code, PROG_LINE_END);
  // next 0 rewinds.
  std::string first(81, '\0');
  ASSERT_EQ(fkpd_prog_getln(0, 0, 80, first.data()), PROG_LINE);
  EXPECT_STREQ(first.c_str(), "PARAMETRIC-FILE-V3.10");

  int line = 0;
  EXPECT_EQ(fkpd_prog_check(0, &line), -7);
  EXPECT_EQ(line, 2);
}

// A line of the file is cut at the length asked without a word and the
// rest of it skipped, however long it is: no part of it is read as a
// further line.  Programs are opened as text streams; a line file (opened
// with "r") reads the same up to the line service's own cut.
TEST(ProgramReader, FileLinesAreCutAndTheirRestSkipped) {
  testsupport::TempDir dir;
  const std::string huge = "X = 1" + std::string(5000, ' ') + "+ FOO";
  const std::string exact(80, 'A');
  std::string path = dir.file("long.txt");
  testsupport::write_file(path, "PARAMETRIC-FILE-V3.10\r\n" + kPadded + "\n" + kLong + "\n" + huge + "\r\n" + exact +
                                    "\r\n" + exact + "\nZ = 3");
  for (const char* mode : {"stream", "line file"}) {
    SCOPED_TRACE(mode);
    int file = std::string(mode) == "stream" ? pdu_prog_fopen(path.c_str()) : SYS_file_open(path.c_str(), "r", 3);
    ASSERT_NE(file, 0);
    for (int pass = 0; pass < 2; ++pass) {  // next 0 rewinds the file
      std::vector<Read> got = read_all(file, kPduLineMax);
      const bool stream = std::string(mode) == "stream";
      std::vector<std::string> want = {"PARAMETRIC-FILE-V3.10", kPadded.substr(0, 80), kLong.substr(0, 80),
                                       huge.substr(0, 80), exact, exact, "Z = 3"};
      if (!stream) want.resize(4);  // the line service splits a line of more than 2043 characters
      ASSERT_GE(got.size(), want.size() + 1);
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].code, PROG_LINE) << i;
        EXPECT_EQ(got[i].line, want[i]) << i;
      }
      if (stream) {
        EXPECT_EQ(got.size(), want.size() + 1);
      }
      EXPECT_EQ(got.back().code, PROG_LINE_END);
    }
    SYS_file_close(file);
  }
}

// The checker takes a file's long line as cut: the statement X = 1 stands
// and the tail after the blanks is never read; the same program as a
// loaded text is refused with -7 on that line.
TEST(ProgramReader, TheCheckerReadsALongFileLineAsCut) {
  testsupport::TempDir dir;
  const std::string body = std::string("VARIABLE-STATEMENT\n") + "X = 1" + std::string(1100, ' ') + "+ FOO\nY = 2\n";
  std::string path = dir.file("cut.txt");
  testsupport::write_file(path, "PARAMETRIC-FILE-V3.10\n" + body);
  int file = pdu_prog_fopen(path.c_str());
  ASSERT_NE(file, 0);
  int line = 0;
  EXPECT_EQ(fkpd_prog_check(file, &line), 0);
  EXPECT_EQ(line, 4);
  SYS_file_close(file);

  std::string loaded = "PARAMETRIC-FILE-V3.10\n" + body;
  for (char& c : loaded)
    if (c == '\n') c = '\0';
  LoadedText text(loaded);
  line = 0;
  EXPECT_EQ(fkpd_prog_check(0, &line), -7);
  EXPECT_EQ(line, 3);
}

}  // namespace
