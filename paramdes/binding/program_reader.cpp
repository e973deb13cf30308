// The line reader of parametric programs: from a line file, or from the
// program text loaded in PDFILE.
#include <cstring>

#include "idmsys/sys/line_file.h"
#include "paramdes/binding/program_chars.h"
#include "paramdes/binding/program_file.h"
#include "platform/coredata/coredata.h"

namespace {

// The line service keeps this many characters of a line.
constexpr int kFileLineMax = 1023;

int memory_line(int next, int length, char* line) {
  if (next == 0) fkpd_prog_rewind();
  char c = 0;
  if (fkpd_prog_getc(&c) < 0) {
    line[0] = '\0';
    return PROG_LINE_END;
  }
  int n = 0;
  bool cut = false;
  for (int got = 0; got >= 0 && c != '\0'; got = fkpd_prog_getc(&c)) {
    if (n < length) line[n++] = c;
    else cut = true;  // the rest of the line is skipped
  }
  line[n] = '\0';
  return cut ? PROG_LINE_CUT : PROG_LINE;
}

// The whole line is read, so that a line longer than `length` is cut in
// the open: its statement would otherwise be checked and run without its
// end.  Blanks past the cut lose nothing.
int file_line(int next, int file, int length, char* line) {
  line[0] = '\0';
  if (next == 0 && SYS_file_setln(file, 0) != 0) return PROG_LINE_END;
  char whole[kFileLineMax + 1];
  if (SYS_file_getln(file, whole, sizeof whole) != 0) return PROG_LINE_END;
  size_t size = std::strlen(whole);
  size_t keep = size < static_cast<size_t>(length) ? size : static_cast<size_t>(length);
  std::memcpy(line, whole, keep);
  line[keep] = '\0';
  for (size_t i = keep; i < size; ++i)
    if (!prog_chars::blank(whole[i])) return PROG_LINE_CUT;
  return PROG_LINE;
}

}  // namespace

extern "C" {

int fkpd_prog_getln(int next, int file, int length, char* line) {
  if (length < 0) length = 0;
  return PDFILE.read_from_memory ? memory_line(next, length, line) : file_line(next, file, length, line);
}

void fkpd_prog_rewind() { PDFILE.read_position = 0; }

int fkpd_prog_getc(char* c) {
  const PdfileState& text = PDFILE.current;
  if (text.text == nullptr || PDFILE.read_position < 0 || PDFILE.read_position >= text.size) return -1;
  *c = text.text[PDFILE.read_position++];
  return static_cast<unsigned char>(*c);
}

}  // extern "C"
