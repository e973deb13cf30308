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

TEST(ProgramReader, FileLinesAreCutOnlyOverText) {
  testsupport::TempDir dir;
  std::string path = dir.file("long.txt");
  testsupport::write_file(path, "PARAMETRIC-FILE-V3.10\r\n" + kPadded + "\n" + kLong + "\n");
  int file = SYS_file_open(path.c_str(), "r", 3);
  ASSERT_NE(file, 0);
  std::vector<Read> got = read_all(file, kPduLineMax);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].line, "PARAMETRIC-FILE-V3.10");
  EXPECT_EQ(got[1].code, PROG_LINE);  // only blanks were cut off
  EXPECT_EQ(got[1].line, kPadded.substr(0, 80));
  EXPECT_EQ(got[2].code, PROG_LINE_CUT);
  EXPECT_EQ(got[2].line, kLong.substr(0, 80));
  EXPECT_EQ(got[3].code, PROG_LINE_END);
  got = read_all(file, 3);  // next 0 rewinds the file
  EXPECT_EQ(got[0].code, PROG_LINE_CUT);
  EXPECT_EQ(got[0].line, "PAR");
  SYS_file_close(file);
}

}  // namespace
