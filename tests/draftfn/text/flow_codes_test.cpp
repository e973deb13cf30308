// Pouring codes into the lines of a frame: breaks, paragraph ends,
// hanging indents, escapes, runs, the line-breaking classes and the limit
// on lines, each against a layout worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/text/flow_text.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"

namespace {

// Sequences are written one character per code: ',' stands for the
// ideographic comma (Shift-JIS 0x8141), '<' for the opening corner bracket
// (0x8175), '#' for a paragraph end, '~' for a hanging indent, '\\' for an
// escape; every other character is its single-byte code.
std::vector<uint16_t> codes_of(const std::string& s) {
  // The bytes of a code are swapped: the lead byte sits in the low half, so Shift-JIS 0x8141 goes
  // in as 0x4181, and a single-byte 'A' fills the high half as 0x4100.
  std::vector<uint16_t> out;
  for (char ch : s) {
    switch (ch) {
      case ',': out.push_back(0x4181); break;
      case '<': out.push_back(0x7581); break;
      case '#': out.push_back(kFlowParagraphEnd); break;
      case '~': out.push_back(kFlowIndent); break;
      case '\\': out.push_back(kFlowEscape); break;
      // Going through unsigned char first keeps a character above 0x7F from being sign-extended by
      // the shift.
      default: out.push_back(static_cast<uint16_t>(static_cast<unsigned char>(ch) << 8));
    }
  }
  return out;
}

// Turns the codes from up to but not including to back into the notation of codes_of, so that a
// layout can be compared as plain strings.
std::string text_of(int32_t from, int32_t to) {
  std::string s;
  for (int32_t i = from; i < to; ++i) {
    switch (uint16_t c = FKTXL1.codes[i]) {
      case 0x4181: s += ','; break;
      case 0x7581: s += '<'; break;
      case kFlowParagraphEnd: s += '#'; break;
      case kFlowIndent: s += '~'; break;
      case kFlowEscape: s += '\\'; break;
      default: s += static_cast<char>(c >> 8);
    }
  }
  return s;
}

class FlowCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    UNITS.distance_tol = 0.001;
    FKCMDW.line_break = 1;
    ASSERT_EQ(fktx_lninit(), 0);
  }
  // The switch is a global that outlives the test, so the rules are turned off again here.
  void TearDown() override { FKCMDW.line_break = 0; }
  // A frame `cells` character pitches wide (pitch 4, no spacing) and
  // `lines` line pitches high, filled with `codes`.
  static int32_t flow(const std::vector<uint16_t>& codes, int32_t cells, double lines = 2.5) {
    // The line pitch is height 8 plus gap 2. With the default 2.5 pitches the frame has room for
    // two lines, and longer texts must make the table grow.
    const double w = 4.0 * cells, h = 10.0 * lines;
    const double xy[] = {0, 0, w, 0, w, h, 0, h, 0, 0};
    EXPECT_EQ(fktx_lnbuild(xy, 4, 8, 4, 0, 2), 0);
    // fktx_cdappend refuses a batch that is too long, so the codes go in by 200. An empty vector
    // skips the loop and just builds the frame. The buffer is not emptied here; the caller does
    // that with fktx_lninit.
    for (size_t at = 0; at < codes.size(); at += 200) {
      int32_t n = static_cast<int32_t>(std::min<size_t>(200, codes.size() - at));
      EXPECT_EQ(fktx_cdappend(codes.data() + at, n), 0);
    }
    return fktx_lnflow();
  }
  // Line i runs from its own start to the start of the next entry, so the last entry only closes
  // the table and gives no string. Empty lines at the end are dropped, while empty lines between
  // others are kept.
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (int32_t i = 0; i + 1 < FKTXL1.lines; ++i) {
      std::string s = text_of(FKTXL2.table[i].start, FKTXL2.table[i + 1].start);
      if (!s.empty() || i + 2 < FKTXL1.lines) out.push_back(s);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

// Widths are counted in cells, not codes. In "A[BC[DEFG" the stacked B and C take half a cell
// each, so A, the run, D and E fill the four cells. In "A[BCDEFGHIJ" the run is not closed, and
// the six codes B to G fill the three cells after A.
TEST_F(FlowCodes, LinesByHand) {
  struct Case {
    const char* what;
    std::string text;
    int32_t cells;
    int16_t rules;
    std::vector<std::string> want;
  } cases[] = {
      {"full lines", "ABCDEFGHIJ", 4, 1, {"ABCD", "EFGH", "IJ"}},
      {"a break that fits is taken into the line", "AB$CDEFGH", 4, 1, {"AB$", "CDEF", "GH"}},
      {"a paragraph end likewise", "AB#CD", 4, 1, {"AB#", "CD"}},
      {"an escaped break is a character", "AB\\$CD", 4, 1, {"AB\\$C", "D"}},
      {"a comma never starts a line", "ABCD,EF", 4, 1, {"ABCD,", "EF"}},
      {"an opening bracket never ends a line", "ABC<DEF", 4, 1, {"ABC", "<DEF"}},
      {"rules off: the comma starts the line", "ABCD,EF", 4, 0, {"ABCD", ",EF"}},
      {"rules off: the bracket ends the line", "ABC<DEF", 4, 0, {"ABC<", "DEF"}},
      {"two lines narrower than three cells keep no rules", "AB,CD", 2, 1, {"AB", ",C", "D"}},
      {"a closed half-width run", "A[BC[DEFG", 4, 1, {"A[BC[DE", "FG"}},
      {"an unclosed run counts one cell", "A\tBCDEFG", 4, 1, {"A\tBC", "DEFG"}},
      {"an unclosed stacked run stacks the rest", "A[BCDEFGHIJ", 4, 1, {"A[BCDEFG", "HIJ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(fktx_lninit(), 0);
    FKCMDW.line_break = c.rules;
    ASSERT_EQ(flow(codes_of(c.text), c.cells), 0);
    EXPECT_EQ(lines(), c.want);
    // The closing entry starts at the code count, which shows that no code was lost; this works
    // because each character of the text makes one code.
    EXPECT_EQ(FKTXL2.table[FKTXL1.lines - 1].start, static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(FKTXL1.appended, 0);
  }
}

// The first line holds nine codes in eight cells because the indent mark takes no cell. The second
// starts at 16, and its break ends the indent, so the third is back at 0. A height of 3.5 pitches
// gives these three lines plus the closing entry.
TEST_F(FlowCodes, HangingIndentLastsToTheNextBreak) {
  ASSERT_EQ(flow(codes_of("ABC~DEFGHIJ$KLMNOP"), 8, 3.5), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"ABC~DEFGH", "IJ$", "KLMNOP"}));
  EXPECT_DOUBLE_EQ(FKTXL2.table[0].left, 0);
  EXPECT_DOUBLE_EQ(FKTXL2.table[1].left, 16);  // four pitches in
  EXPECT_DOUBLE_EQ(FKTXL2.table[2].left, 0);
}

// A width of 4 is one cell, so the three stacked codes of the row CDE give 6. A closed run leaves
// pos behind its closer, here 8; an unclosed one returns 101, counts one cell and leaves pos just
// behind the opener.
TEST_F(FlowCodes, RunWidths) {
  struct Case {
    std::string text;  // the run's opener first
    int32_t rc, width, pos;
  } cases[] = {
      {"[AB$CDE[", 0, 6, 8},   // stacked rows: the widest row
      {"[ABC", 101, 4, 1},     // never closed
      {"\tA[BC[D", 101, 4, 1},  // a stacked closer ends a plain run unclosed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(fktx_lninit(), 0);
    std::vector<uint16_t> codes = codes_of(c.text);
    ASSERT_EQ(fktx_cdappend(codes.data(), static_cast<int32_t>(codes.size())), 0);
    int32_t pos = 0, width = 0;
    EXPECT_EQ(fktx_runwidth(fktx_cdtag(codes[0], codes[1]), &pos, FKTXL1.count, &width), c.rc);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(pos, c.pos);
  }
}

// The tag can depend on the following code: 0x1400 gives three different results for three
// successors. Class 1 may not start a line, class 2 may not end one, and 0 is free.
TEST_F(FlowCodes, TagsAndClasses) {
  struct Tag {
    int32_t code, next, tag;
  } tags[] = {{0x1400, 0x0400, 0x18000}, {0x1400, 0x1300, -1}, {0x1400, 0x4100, 0},
              {0x1500, 0x1100, 0x10020}, {0x1500, 0x1000, 0x10040}, {0x9081, 0, 0x80001},
              {0x6D81, 0, 0x50010},      {0xFF02, 0, 0x80004},      {0x4100, 0, 0}};
  for (const Tag& t : tags) EXPECT_EQ(fktx_cdtag(t.code, t.next), t.tag) << std::hex << t.code;
  struct Class {
    int32_t code, cls;
  } classes[] = {{0x4181, 1}, {0x4C81, 1}, {0x4D81, 0}, {0x9F82, 1}, {0x5AFA, 2}, {0x7581, 2}, {0xA781, 2},
                 {0x4100, 0}, {0x2C00, 1}};  // ',' mapped to the ideographic comma below
  // A single-byte code is classed through its entry in this table, so 0x2C00 gets the class of the
  // ideographic comma. The entry is global and is cleared again at the end.
  FKTXCT.codes[static_cast<unsigned char>(',')] = 0x4181;
  for (const Class& c : classes) EXPECT_EQ(fktx_cdclass(c.code), c.cls) << std::hex << c.code;
  // With the rules off even the comma falls into class 0.
  FKCMDW.line_break = 0;
  EXPECT_EQ(fktx_cdclass(0x4181), 0);
  FKTXCT.codes[static_cast<unsigned char>(',')] = 0;
}

// The cases sit on the edges of the accepted ranges: behind lead byte 0x81 the second byte may be
// 0x40 or 0xFC, but not 0x3F or 0xFD. A return of 4 means refused.
TEST_F(FlowCodes, AcceptedCodes) {
  struct Case {
    int32_t code, rc;
  } cases[] = {{0x4100, 0}, {0, 4},      {0x0102, 0}, {0x1D02, 0}, {0x1E02, 4}, {0xFE02, 0}, {0xFF02, 0},
               {0x0002, 4}, {0x4081, 0}, {0xFC81, 0}, {0x3F81, 4}, {0xFD81, 4}, {0x4101, 4}, {0x40A0, 4}};
  for (const Case& c : cases) EXPECT_EQ(C_fktx_dbcls(c.code), c.rc) << std::hex << c.code;
}

// 4200 codes at four to a line need 1050 lines. The table stops at 1000 entries, the last of them
// closing, so 999 lines with 3996 codes are kept.
TEST_F(FlowCodes, AThousandLinesAtMost) {
  const std::vector<uint16_t> many(4200, 0x4100);
  EXPECT_EQ(flow(many, 4), 14);  // just appended: cut to 1000 lines
  EXPECT_EQ(FKTXL1.lines, 1000);
  EXPECT_EQ(FKTXL1.count, 999 * 4);
  EXPECT_EQ(fktx_lnflow(), 0);  // what is left fits
  ASSERT_EQ(fktx_lninit(), 0);
  EXPECT_EQ(flow({}, 4), 0);
  for (int at = 0; at < 4200; at += 200) ASSERT_EQ(fktx_cdappend(many.data(), 200), 0);
  // Clearing the mark makes the codes look like older text, which the next call reports as too
  // long but does not shorten.
  FKTXL1.appended = 0;
  EXPECT_EQ(fktx_lnflow(), 14);  // not just appended: nothing cut
  EXPECT_EQ(FKTXL1.count, 4200);
}

TEST_F(FlowCodes, GoingOnFromTheSettledLinesLaysOutTheSame) {
  // Long enough that the table grows many times, with indents and
  // breaks carried across the growths, and once past 1000 lines.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "AB~CDEFGHIJKLMNOP$QR,STU<VWX[YZ[#";
  for (size_t size : {text.size(), std::string::size_type{7000}}) {
    SCOPED_TRACE(size);
    std::vector<uint16_t> codes = codes_of(text);
    // The text has 1320 codes; the larger size pads it with plain characters, six to a line, until
    // the limit is passed.
    codes.resize(size, 0x4100);
    std::vector<FlowLine> tables[2];
    int32_t rcs[2], counts[2];
    for (int run = 0; run < 2; ++run) {
      ASSERT_EQ(fktx_lninit(), 0);
      ASSERT_EQ(flow({}, 6), 0);
      for (size_t at = 0; at < codes.size(); at += 200)
        ASSERT_EQ(fktx_cdappend(codes.data() + at, static_cast<int32_t>(std::min<size_t>(200, codes.size() - at))), 0);
      rcs[run] = run ? fktx_lnflow_again() : fktx_lnflow();
      counts[run] = FKTXL1.count;
      // The table is copied because the second run builds its own in the same place.
      tables[run].assign(FKTXL2.table, FKTXL2.table + FKTXL1.lines);
    }
    EXPECT_EQ(rcs[0], rcs[1]);
    EXPECT_EQ(counts[0], counts[1]);
    ASSERT_EQ(tables[0].size(), tables[1].size());
    EXPECT_GT(tables[0].size(), 100u);
    for (size_t i = 0; i < tables[0].size(); ++i) {
      const FlowLine &a = tables[0][i], &b = tables[1][i];
      // The coordinates are compared exactly, without a tolerance: going on from settled lines
      // must give the same values as a full layout.
      ASSERT_TRUE(a.start == b.start && a.left == b.left && a.y == b.y && a.right == b.right &&
                  a.start_x == b.start_x)
          << "line " << i;
    }
  }
}

}  // namespace
