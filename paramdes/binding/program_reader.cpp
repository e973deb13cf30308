// The line reader of parametric programs: from a line file, or from the
// program text loaded in PDFILE.
#include <algorithm>
#include <cstring>

#include "idmsys/sys/line_file.h"
#include "paramdes/binding/program_chars.h"
#include "paramdes/binding/program_file.h"
#include "platform/coredata/coredata.h"

namespace {

// A line of a line file is read whole (the line service keeps this many
// characters of it) and cut here.
constexpr int kFileLineMax = 1023;
// The rest of a long line of a text stream is read in pieces of this many
// characters and dropped.
constexpr int kSkipPiece = 256;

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

// A line of the file cut to `length` characters, its rest skipped.  The
// programs are opened as text streams: there the rest of a long line is
// read and dropped up to its newline, so that no part of it, however long,
// is read as a line of its own.  A line file hands out the lines its
// service stored.
int file_line(int next, int file, int length, char* line) {
  line[0] = '\0';
  const bool stream = SYS_file_seek(file, 1, 0) == 0;
  if (next == 0 && (stream ? SYS_file_seek(file, 0, 0) : SYS_file_setln(file, 0)) != 0) return PROG_LINE_END;
  if (!stream) {
    char whole[kFileLineMax + 1];
    if (SYS_file_getln(file, whole, sizeof whole) != 0) return PROG_LINE_END;
    size_t keep = std::min(std::strlen(whole), static_cast<size_t>(length));
    std::memcpy(line, whole, keep);
    line[keep] = '\0';
    return PROG_LINE;
  }
  if (SYS_file_getln(file, line, length + 1) != 0) {
    line[0] = '\0';
    return PROG_LINE_END;
  }
  // A piece that filled its room may have more of the line behind it; a
  // shorter piece (an empty one included) took the newline.
  char rest[kSkipPiece + 1];
  for (size_t got = std::strlen(line), room = static_cast<size_t>(length); got == room; room = kSkipPiece) {
    if (SYS_file_getln(file, rest, sizeof rest) != 0) break;
    got = std::strlen(rest);
  }
  return PROG_LINE;
}

}  // namespace

extern "C" {

int fkpd_prog_getln(int next, int file, int length, char* line) {
  if (length < 0) length = 0;
  return PDFILE.read_from_memory ? memory_line(next, length, line) : file_line(next, file, length, line);
}

int pdu_prog_fopen(const char* path) { return SYS_file_open(path, "rt", 3); }

void fkpd_prog_rewind() { PDFILE.read_position = 0; }

int fkpd_prog_getc(char* c) {
  const PdfileState& text = PDFILE.current;
  if (text.text == nullptr || PDFILE.read_position < 0 || PDFILE.read_position >= text.size) return -1;
  *c = text.text[PDFILE.read_position++];
  return static_cast<unsigned char>(*c);
}

}  // extern "C"
