// The codes of a flowed text: their tags (layout codes and the runs of
// characters measured differently), their line-breaking classes, the
// widths of lines and runs in quarter cells, and the pouring of the whole
// code buffer into the lines of the frame.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "draftfn/text/flow_text.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/nlslib/nlslib.h"

namespace {

// Reads the code buffer of a flowed text and decides which codes go on which line of the frame.
// fktx_cdtag sorts codes into plain characters, runs and layout codes; fktx_lnfill adds up their
// widths, with fktx_runwidth measuring whole runs and fktx_brkadj moving a break that falls badly.
// flow_lines takes the line table through this and enlarges it while codes are left over. The
// buffer in FKTXL1 and the table in FKTXL2 are shared state and must be set up before fktx_lnflow
// is called.
constexpr int32_t kOpens = 0x10000;
constexpr int32_t kInternal = 0x20000;
constexpr int32_t kCloses = 0x40000;
constexpr int32_t kLayout = 0x80000;
constexpr int32_t kBreakTag = 0x80001;
constexpr int32_t kParagraphTag = 0x80002;
constexpr int32_t kIndentTag = 0x80004;
constexpr int32_t kEscapeTag = 0x80008;
// Runs of these types can hold several rows, and the widest row gives their width.
constexpr int32_t kStackedTypes = 0xF0;
constexpr int32_t kRunLookahead = 255;
constexpr int32_t kLineCodes = 256;

// Shift-JIS characters that may not start a line.
constexpr uint16_t kNoStart[] = {
    0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x814A, 0x814B, 0x814C, 0x8151,
    0x8152, 0x8153, 0x8154, 0x8155, 0x8157, 0x8158, 0x815B, 0x815C, 0x815D, 0x8160, 0x8166, 0x8168, 0x816A,
    0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A, 0x817C, 0x8184, 0x818B, 0x818C, 0x818D,
    0x818E, 0x8193, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x8340, 0x8342,
    0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396, 0xFA56, 0xFA57};
// Shift-JIS characters that may not end a line.
constexpr uint16_t kNoEnd[] = {0x8165, 0x8167, 0x8169, 0x816B, 0x816D, 0x816F, 0x8171, 0x8173, 0x8175,
                               0x8177, 0x8179, 0x8183, 0x8188, 0x818F, 0x8190, 0x8191, 0x8192, 0x8194,
                               0x8197, 0x8198, 0x81A6, 0x81A7, 0xFA59, 0xFA5A, 0xFA5B};

int32_t type_of(int32_t tag) { return tag & 0xFFFF; }
bool stacked_type(int32_t type) { return (type & kStackedTypes) != 0; }
// Quarter cells a character takes: 2 is half a cell, 4 a whole one.
int32_t unit_of(int32_t type) { return type == 0x10 ? 2 : type == 0x20 ? 3 : 4; }
int32_t tag_at(int32_t i) { return fktx_cdtag(fktx_cdat(i), fktx_cdat(i + 1)); }
bool ends_line(int32_t tag) { return tag == kBreakTag || tag == kParagraphTag; }

// An escape takes the next code as a character when that code is a layout
// or run code other than a hanging indent or a paragraph end.
bool escapes_next(int32_t i) {
  int32_t t = tag_at(i + 1);
  return t != 0 && t != kIndentTag && t != kParagraphTag;
}

int32_t class_at(int32_t i) { return fktx_cdclass(fktx_cdat(i)); }

// Here a is the last code of the line and a + 1 may not start the next. A positive result takes
// codes up onto the line, a negative one sends codes down, 0 leaves the break. If a + 2 may start
// a line, a + 1 goes up; otherwise a goes down, with a - 1 as well when a may not start a line
// either.
int32_t brkpull(int32_t kind, int32_t a) {
  if (class_at(a + 2) != 1) return 1;
  if (kind == 0) return class_at(a - 1) != 2 ? -1 : 0;
  return class_at(a - 1) == 1 || class_at(a - 2) == 2 ? 0 : -2;
}

// Here a may not end the line, so it goes down if the code before it may end one. Failing that,
// one code more is taken up, or two for kind 1, where a + 1 may not end a line either.
int32_t brkpush(int32_t kind, int32_t a) {
  if (class_at(a - 1) != 2) return -1;
  if (kind == 0) return class_at(a + 2) != 1 ? 1 : 0;
  return class_at(a + 2) == 2 || class_at(a + 3) == 1 ? 0 : 2;
}

int32_t brkshift(int32_t pos) {
  const int32_t a = pos - 1, b = class_at(a), c = class_at(pos);
  int32_t d = 0;
  if (b != 2) {
    if (c != 1) return 0;
    d = brkpull(b, a);
  } else if (c == 2) {
    d = brkpush(1, a);
  } else if (c == 1) {
    d = brkpull(0, a);
  } else {
    d = brkpush(0, a);
  }
  // With d = -2 and a line-ending code at pos - 2, d becomes -1, so that code stays on the line
  // above.
  if (ends_line(tag_at(pos + d))) ++d;
  if (d == 0) return 0;
  // The break moves over the plain codes between the old and the new place.
  int32_t from = d > 0 ? pos : pos + d, to = d > 0 ? pos + d : pos, plain = 0;
  for (int32_t i = from; i < to; ++i) {
    int32_t code = fktx_cdat(i);
    if (code == 0) break;
    if (fktx_cdtag(code, fktx_cdat(i + 1)) == 0) ++plain;
  }
  return d > 0 ? plain : -plain;
}

}  // namespace

extern "C" {

// The low byte is the character's first byte. The result is 0 for an accepted code and 4 for a
// refused one; a low byte of 0 marks a single-byte code, so 0x4100 is accepted.
int32_t C_fktx_dbcls(int32_t code) {
  const int32_t low = code & 0xFF, high = (code >> 8) & 0xFF;
  if ((code & 0xFFFF) == 0) return 4;
  if (low == 0) return 0;
  if (low == 2) return (high >= 0x01 && high <= 0x1D) || high == 0xFE || high == 0xFF ? 0 : 4;
  if (!NLS_code_sjischk(low)) return 4;
  return high >= 0x40 && high <= 0xFC ? 0 : 4;
}

// Gives 0 for a plain character and -1 for a code without a type. As -1 has every bit set, callers
// must rule it out before testing a tag's bits.
int32_t fktx_cdtag(int32_t code, int32_t next) {
  switch (code & 0xFFFF) {
    case 0x0300: return kEscapeTag;
    case 0x0900: return 0x10400;
    case 0x1400:
      switch (next & 0xFFFF) {
        case 0x0400: return 0x18000;
        case 0x0500: return 0x48000;
        case 0x0600: return 0x14000;
        case 0x0700: return 0x44000;
        case 0x1100: return 0x11000;
        case 0x1200: return 0x41000;
        case 0x1300: return -1;
        default: return 0;
      }
    case 0x1500:
      switch (next & 0xFFFF) {
        case 0x0100:
        case 0x1100: return 0x10020;
        case 0x1000: return 0x10040;
        default: return 0;
      }
    // Type 0xF0 shares a bit with every stacked type, so this one code closes any of them.
    case 0x1600: return 0x400F0;
    case 0x1C00: return 0x10800;
    case 0x1D00: return 0x10200;
    case 0x1E00: return 0x20E00;
    case 0x1F00: return 0x40E00;
    case 0x2400:
    case 0x9081: return kBreakTag;
    case 0x5B00:
    // The open and close bits are both set because the same code starts the run and ends it.
    case 0x6D81: return 0x50010;
    case 0x7C00:
    case 0x6281: return 0x50100;
    case 0xFE02: return kParagraphTag;
    case 0xFF02: return kIndentTag;
    case 0xFF00: return -1;
    default: return 0;
  }
}

int32_t fktx_cdclass(int32_t code) {
  if (FKCMDW.line_break != 1) return 0;
  code &= 0xFFFF;
  // A single-byte code is first mapped through FKTXCT, then the bytes are swapped to the tables'
  // order: 0x4181 becomes 0x8141, which may not start a line. The tables must stay in ascending
  // order for the binary search.
  if ((code & 0xFF) == 0) code = FKTXCT.codes[code >> 8];
  const uint16_t sjis = static_cast<uint16_t>(((code & 0xFF) << 8) | ((code >> 8) & 0xFF));
  if (std::binary_search(std::begin(kNoStart), std::end(kNoStart), sjis)) return 1;
  if (std::binary_search(std::begin(kNoEnd), std::end(kNoEnd), sjis)) return 2;
  return 0;
}

int32_t fktx_cdat(int32_t index) {
  // Positions outside the buffer read as 0, so callers can look behind or ahead without checking
  // the range.
  if (!FKTXL1.codes || index < 0 || index >= FKTXL1.count) return 0;
  return FKTXL1.codes[index];
}

// Measures the run opened at *pos. On 0, *width is its width and *pos the place to go on from; on
// 101 no proper close was found before limit, and the opener alone counts as one cell.
int32_t fktx_runwidth(int32_t tag, int32_t* pos, int32_t limit, int32_t* width) {
  const int32_t type = type_of(tag), opener = *pos;
  const bool stacked = stacked_type(type);
  const int32_t unit = unit_of(type);
  int32_t w = 0, widest = 0;
  bool escape = false;
  for (int32_t i = opener + 1; i < limit;) {
    const int32_t code = fktx_cdat(i), t = tag_at(i);
    if (escape || t == 0 || (t == kEscapeTag && !escapes_next(i))) {
      w += unit, escape = false, ++i;
      continue;
    }
    if (t == kEscapeTag) {
      escape = true, ++i;
      continue;
    }
    const int32_t ttype = t == -1 ? 0 : type_of(t);
    const int32_t len = code == 0x1400 || code == 0x1500 ? 2 : 1;
    if (t != -1 && (ttype & type)) {
      // Closing is tested before opening, or a code with both bits could never end its run.
      if (t & kCloses) {
        *width = std::max(w, widest);
        *pos = i + len;
        return 0;
      }
      if (t & kInternal) {
        if (type & 0xC00) w += unit;
      } else if (t & kOpens) {
        if (stacked_type(ttype) && ttype != 0x10) {
          if (!stacked) break;
          // A further opener of the run's own type starts a new row.
          widest = std::max(widest, w), w = 0;
        } else {
          w += unit;
        }
      }
      ++i;
      continue;
    }
    if (t != -1 && (t & kCloses) && !(ttype & 0x100)) {
      if (stacked) {
        *width = std::max(w, widest);
        *pos = stacked_type(ttype) && type != 0x10 ? i : (type == 0x10 ? i : i + len);
        return 0;
      }
      if (stacked_type(ttype)) break;
      w += unit, ++i;
      continue;
    }
    if (t != -1 && (t & (kOpens | kCloses))) {
      if (stacked || stacked_type(ttype)) {
        int32_t p = i, nested = 0;
        // The result can be ignored: even an unclosed inner run moves p on by one code, so the
        // loop still advances.
        fktx_runwidth(t, &p, limit, &nested);
        w += nested, i = p;
        continue;
      }
      if (ttype & 0x100) {
        w += unit, ++i;
        continue;
      }
      if ((type & 0x100) || (ttype & 0xF00) || (type & 0xF00)) break;
      int32_t p = i, nested = 0;
      fktx_runwidth(t, &p, limit, &nested);
      w += nested, i = p;
      continue;
    }
    if (t == kBreakTag && stacked) {
      widest = std::max(widest, w), w = 0, ++i;
      continue;
    }
    break;  // any other layout code leaves the run open
  }
  *width = 4;
  *pos = opener + 1;
  return 101;
}

// Returns the position where the next line starts. Without cells no character fits, so the text
// passes on to the next line.
int32_t fktx_lnfill(int32_t cells, int32_t pos, int32_t* notfull, double* indent) {
  const int32_t limit = 4 * cells, count = FKTXL1.count;
  int32_t base = 0, row = 0, widest = 0, unit = 4;
  bool stacked = false, escape = false;
  auto width = [&] { return std::max(row, widest) + base; };
  auto add = [&](int32_t n) { (stacked ? row : base) += n; };
  auto finish = [&](int32_t at) {
    if (width() < limit) *notfull = 1;
    return std::min(at, count);
  };
  *notfull = 0;
  int32_t i = pos;
  while (i < count) {
    const int32_t t = tag_at(i);
    if (escape) {
      add(unit), escape = false, ++i;
      continue;
    }
    if (t == 0) {
      add(unit);
    } else if ((t == kBreakTag && !stacked) || t == kParagraphTag) {
      *indent = 0.0;
      // The line-ending code needs a free cell. With 10 cells the limit is 40: at width 36 the
      // code is taken, at 37 it starts the next line.
      return finish(width() <= limit - 4 ? i + 1 : i);
    } else if (t == kBreakTag) {
      widest = std::max(widest, row), row = 0;
    } else if (t != -1 && (t & kOpens)) {
      if (width() >= limit) return finish(cells >= 3 ? fktx_brkadj(i) : i);
      int32_t p = i, w = 0;
      const int32_t type = type_of(t);
      // A run is not split: at width 36 of 40 a run of 12 still stays whole, and the next
      // character goes to the next line. A stacked run that does not close within the lookahead
      // sets the unit for the rest of the line instead.
      if (fktx_runwidth(t, &p, std::min(i + kRunLookahead, count), &w) == 101 && stacked_type(type)) {
        unit = unit_of(type), stacked = true, row = 0;
      } else if (stacked) {
        row += w * unit / 4;
      } else {
        base += w;
      }
      i = p;
      continue;
    } else if (t == kIndentTag) {
      // Only the first indent code since the last line end counts. With base = 12 the following
      // lines are indented by 4 pitches.
      if (*indent == 0.0) *indent = (base / 4 + 1) * FKTXL1.char_pitch;
    } else if (t == kEscapeTag && escapes_next(i)) {
      escape = true, ++i;
      continue;
    } else {
      add(unit);
    }
    if (width() > limit) return finish(cells >= 3 ? fktx_brkadj(i) : i);
    ++i;
  }
  return finish(i);
}

int32_t fktx_brkadj(int32_t pos) {
  // A break right after a line-ending code, or at the end of the text, is already right and must
  // not move.
  if (ends_line(tag_at(pos - 1)) || fktx_cdat(pos) == 0) return pos;
  return pos + brkshift(pos);
}

// Lays the lines out from `first` on, carrying the position and the
// hanging indent the lines above left; answers the closing entry's start.
static int32_t lay_lines(int32_t first, int32_t pos, double* indent) {
  FlowLine* t = FKTXL2.table;
  const int32_t closing = FKTXL1.lines - 1;
  int32_t notfull = 0;
  for (int32_t i = first; i < closing; ++i) {
    t[i].start = pos;
    t[i].left = t[i].start_x + *indent;
    const int32_t cells = static_cast<int32_t>((t[i].right - t[i].left) / FKTXL1.char_pitch);
    // A line takes at most 256 codes, even when more would fit its width.
    pos = std::min(fktx_lnfill(cells, pos, &notfull, indent), t[i].start + kLineCodes);
  }
  t[closing].start = pos;
  return pos;
}

// The text grows the table 20 lines at a time until it fits.  Lines above
// the old closing entry keep their geometry when the table grows, so with
// `resume` the layout goes on from there instead of starting again: the
// lines come out the same.
static int32_t flow_lines(bool resume) {
  if (!FKTXL1.codes) return 3;
  if (FKTXL1.lines <= 1) return 0;
  double indent = 0.0;
  int32_t pos = lay_lines(0, 0, &indent);
  while (pos < FKTXL1.count && FKTXL1.lines <= kFlowMaxLines) {
    // Read before the table grows: the old closing entry becomes the first of the new lines.
    const int32_t settled = FKTXL1.lines - 1;
    // Near the top the steps shrink to 2: 970 lines become 990, but 980 become 982.
    int32_t more = FKTXL1.lines + 20 > 999 ? FKTXL1.lines + 2 : FKTXL1.lines + 20;
    int32_t rc = fktx_lnextend(more);
    if (rc) return rc;
    if (resume) {
      pos = lay_lines(settled, pos, &indent);
    } else {
      indent = 0.0;
      pos = lay_lines(0, 0, &indent);
    }
  }
  int32_t rc = 0;
  if (FKTXL1.lines > kFlowMaxLines) {
    rc = 14;
    // Appended text is cut to what the largest table holds, the start of its closing entry
    // becoming the new code count. Otherwise the count stays and only the 14 tells of it.
    if (FKTXL1.appended) {
      FKTXL1.lines = kFlowMaxLines;
      FKTXL1.count = FKTXL2.table[kFlowMaxLines - 1].start;
    }
  }
  FKTXL1.appended = 0;
  return rc;
}

int32_t fktx_lnflow(void) { return flow_lines(true); }

// Starts again from the first line after each growth, with position and indent back at zero.
int32_t fktx_lnflow_again(void) { return flow_lines(false); }

}  // extern "C"
