// The code buffer and the line table of flowed texts: frames cut into
// lines, frames refused, the table grown past its closing entry, codes
// read back by line and column.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftfn/text/flow_text.h"
#include "platform/coredata/coredata.h"

namespace {

class FlowLines : public ::testing::Test {
 protected:
  void SetUp() override {
    UNITS.distance_tol = 0.001;
    ASSERT_EQ(fktx_lninit(), 0);
  }
  // Closed outline of the given vertices (the first repeated at the end).
  static int32_t build(std::vector<double> xy, double height = 8, double width = 4) {
    xy.push_back(xy[0]);
    xy.push_back(xy[1]);
    return fktx_lnbuild(xy.data(), static_cast<int32_t>(xy.size() / 2) - 1, height, width, 0.0, 2.0);
  }
  static void append(std::vector<uint16_t> codes) {
    ASSERT_EQ(fktx_cdappend(codes.data(), static_cast<int32_t>(codes.size())), 0);
  }
};

// Line pitch 10, character pitch 4 throughout.
TEST_F(FlowLines, FramesAndTheirLines) {
  struct Case {
    const char* what;
    std::vector<double> xy;
    int32_t rc, lines;
    double left, right;  // of the first line
  } cases[] = {
      {"2.5 pitches high", {0, 0, 40, 0, 40, 25, 0, 25}, 0, 3, 0, 40},
      {"exactly two pitches", {0, 0, 40, 0, 40, 20, 0, 20}, 0, 3, 0, 40},
      {"300 pitches wide, cut to the cell limit", {0, 0, 1200, 0, 1200, 25, 0, 25}, 0, 3, 0, 255 * 4},
      {"L-shape, narrower below", {0, 0, 20, 0, 20, 10, 40, 10, 40, 20, 0, 20}, 0, 3, 0, 40},
      {"slanted edge", {0, 0, 40, 0, 30, 25, 0, 25}, 2, -1, 0, 0},
      {"a band crossed in two intervals", {0, 0, 40, 0, 40, 30, 30, 30, 30, 10, 10, 10, 10, 30, 0, 30}, 2, -1, 0, 0},
      {"edges crossing each other", {0, 0, 40, 0, 40, 20, 20, 20, 20, -10, 0, -10}, 2, -1, 0, 0},
      {"no height", {0, 0, 40, 0, 40, 0.0001, 0, 0.0001}, 2, -1, 0, 0},
      {"a line of one pitch", {0, 0, 4, 0, 4, 25, 0, 25}, 2, -1, 0, 0},
      {"more than 1000 lines", {0, 0, 40, 0, 40, 10100, 0, 10100}, 14, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(build(c.xy), c.rc);
    // For a refused frame the -1 and the zeros in the case are only fillers, so the table is not
    // looked at.
    if (c.rc) continue;
    EXPECT_EQ(FKTXL1.lines, c.lines);
    EXPECT_DOUBLE_EQ(FKTXL2.table[0].left, c.left);
    EXPECT_DOUBLE_EQ(FKTXL2.table[0].right, c.right);
    // Lines are measured down from the top of the frame, read here from the last vertex. A new
    // accepted case must therefore end its list with a vertex on the top edge.
    EXPECT_DOUBLE_EQ(FKTXL2.table[0].y, c.xy.back() - 10);
    EXPECT_DOUBLE_EQ(FKTXL2.table[1].y, c.xy.back() - 20);
  }
  EXPECT_DOUBLE_EQ(FKTXL1.line_pitch, 10);
  EXPECT_DOUBLE_EQ(FKTXL1.char_pitch, 4);
  std::vector<double> two = {0, 0, 40, 0, 40, 20};
  EXPECT_EQ(fktx_lnbuild(two.data(), 2, 8, 4, 0, 2), 1);   // fewer than three edges
  std::vector<double> tiny = {0, 0, 40, 0, 40, 25, 0, 25, 0, 0};
  EXPECT_EQ(fktx_lnbuild(tiny.data(), 4, 0.004, 4, 0, 0), 1);  // pitch within the tolerance
  std::vector<double> open = {0, 0, 40, 0, 40, 25, 0, 25, 0, 5};
  EXPECT_EQ(fktx_lnbuild(open.data(), 4, 8, 4, 0, 2), 2);  // the outline does not close
  EXPECT_EQ(fktx_lnbuild(tiny.data(), 4, 8, 0, 0, 2), 2);  // no character pitch
  // A pitch of a thousand tolerances: the cuts on the frame's corners
  // still get off them.
  EXPECT_EQ(fktx_lnbuild(tiny.data(), 4, 1, 1, 0, 0), 0);
  // A frame 25 high at pitch 1 gives 25 lines and the closing entry.
  EXPECT_EQ(FKTXL1.lines, 26);
  // Settings that are no numbers.
  for (double bad : {std::nan(""), HUGE_VAL}) {
    // NaN fails every ordered comparison, so a simple range check could let it pass. Each setting
    // gets NaN and infinity in turn while the others stay valid.
    EXPECT_EQ(fktx_lnbuild(tiny.data(), 4, bad, 4, 0, 2), 1);
    EXPECT_EQ(fktx_lnbuild(tiny.data(), 4, 8, bad, 0, 2), 1);
    EXPECT_EQ(fktx_lnbuild(tiny.data(), 4, 8, 4, bad, 2), 1);
    EXPECT_EQ(fktx_lnbuild(tiny.data(), 4, 8, 4, 0, bad), 1);
  }
}

TEST_F(FlowLines, StepsKeepTheNarrowerBand) {
  // Wide above, narrow below: the band that reaches the step gets the
  // common part of both cuts.
  ASSERT_EQ(build({0, 0, 20, 0, 20, 15, 40, 15, 40, 30, 0, 30}), 0);
  ASSERT_EQ(FKTXL1.lines, 4);
  // The step lies at y 15, inside the second band from 20 down to 10. That band is cut to the
  // narrower 20, though its upper half would reach 40.
  double right[] = {40, 20, 20};
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(FKTXL2.table[i].right, right[i]) << i;
}

// A batch of 257 codes is taken only when its last code is a paragraph end. Refused batches, among
// them an empty one and a null pointer, leave both the count and the appended mark at zero.
TEST_F(FlowLines, AppendedCodes) {
  std::vector<uint16_t> codes(257, 0x4100);
  EXPECT_EQ(fktx_cdappend(codes.data(), 257), 1);
  EXPECT_EQ(fktx_cdappend(codes.data(), 0), 1);
  EXPECT_EQ(fktx_cdappend(nullptr, 1), 1);
  EXPECT_EQ(FKTXL1.count, 0);
  EXPECT_EQ(FKTXL1.appended, 0);
  codes.back() = kFlowParagraphEnd;
  // A different first code marks where each batch begins: the second must start at index 257,
  // right behind the paragraph end of the first.
  codes[0] = 0x4200;
  ASSERT_EQ(fktx_cdappend(codes.data(), 257), 0);
  ASSERT_EQ(fktx_cdappend(codes.data(), 3), 0);
  EXPECT_EQ(FKTXL1.count, 260);
  EXPECT_GE(FKTXL1.capacity, 260);
  EXPECT_EQ(FKTXL1.appended, 10);
  EXPECT_EQ(FKTXL1.codes[0], 0x4200);
  EXPECT_EQ(FKTXL1.codes[256], kFlowParagraphEnd);
  EXPECT_EQ(FKTXL1.codes[257], 0x4200);
  ASSERT_EQ(fktx_lninit(), 0);
  EXPECT_EQ(FKTXL1.count, 0);
  EXPECT_EQ(FKTXL1.codes[0], 0);
}

// Lines and columns count from 1, and x is the column less one times the pitch of 4. Code 12 says
// the buffer was too short and holds what fitted; 13 says the column lies behind the last code, as
// column 3 of "DE", where x is still given as 8.
TEST_F(FlowLines, CodesByLineAndColumn) {
  ASSERT_EQ(build({0, 0, 40, 0, 40, 25, 0, 25}), 0);
  append({0x4100, 0x4200, 0x4300, 0x4400, 0x4500});
  FKTXL2.table[1].start = 3;  // hand layout: "ABC" / "DE"
  FKTXL2.table[2].start = 5;
  struct Case {
    int32_t line, column, n, rc, got;
    double x, y;
    uint16_t first;
  } cases[] = {
      {1, 1, 10, 0, 3, 0, 15, 0x4100},  {1, 2, 1, 12, 1, 4, 15, 0x4200}, {2, 2, 10, 0, 1, 4, 5, 0x4500},
      {2, 3, 10, 13, 0, 8, 5, 0},       {1, 0, 10, 0, 10, -1, -1, 0},     {1, 257, 10, 0, 10, -1, -1, 0},
      {0, 1, 10, 0, 10, -1, -1, 0},     {19, 1, 10, 0, 10, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " column " << c.column);
    uint16_t got[10] = {};
    // Values that no valid position gives show whether the call wrote anything. Lines or columns
    // out of range return 0 but leave x, y, n and the buffer as they were, so the return code
    // alone does not prove that codes were read.
    double x = -1, y = -1;
    int32_t n = c.n;
    EXPECT_EQ(fktx_lnpos(c.line, c.column, &x, &y, got, &n), c.rc);
    EXPECT_EQ(n, c.got);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    EXPECT_EQ(got[0], c.first);
  }
  uint16_t got[10];
  double x, y;
  int32_t n = 2;
  EXPECT_EQ(fktx_lnget(1, &x, &y, got, &n), 12);
  // n carries the room in and the number of codes out, so it is raised again for the next line.
  n = 10;
  EXPECT_EQ(fktx_lnget(2, &x, &y, got, &n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(got[1], 0x4500);
  EXPECT_EQ(fktx_lnget(3, &x, &y, got, &n), 7);
  EXPECT_EQ(fktx_lnget(1000, &x, &y, got, &n), 14);
}

TEST_F(FlowLines, TheTableGrowsBelowItsLastLine) {
  ASSERT_EQ(build({0, 0, 40, 0, 40, 25, 0, 25}), 0);
  append({0x4100, 0x4200, 0x4300});
  // The closing entry has to start at the code count; the entries added below take over this
  // start.
  FKTXL2.table[2].start = 3;
  EXPECT_EQ(fktx_lnextend(0), 1);
  EXPECT_EQ(fktx_lnextend(2), 0);
  EXPECT_EQ(FKTXL1.lines, 3);
  // Asking past the closing entry extends the table first.
  double x, y;
  uint16_t got[4];
  int32_t n = 4;
  EXPECT_EQ(fktx_lnpos(16, 1, &x, &y, got, &n), 13);
  EXPECT_EQ(FKTXL1.lines, 17);
  EXPECT_GE(FKTXL1.table_capacity, 19);
  for (int i = 2; i < 17; ++i) {
    SCOPED_TRACE(i);
    // All added entries start at the code count, so they are empty lines. Their y goes on by the
    // pitch below the frame's bottom at 0, from -5 to -145, and the right edge stays at 40.
    EXPECT_EQ(FKTXL2.table[i].start, 3);
    EXPECT_DOUBLE_EQ(FKTXL2.table[i].y, 25 - 10.0 * (i + 1));
    EXPECT_DOUBLE_EQ(FKTXL2.table[i].right, 40);
  }
  EXPECT_EQ(FKTXL2.table[0].start, 0);  // the lines above are kept
  EXPECT_DOUBLE_EQ(FKTXL2.table[1].y, 5);
}

// The first argument of C_fktx_svpair chooses the action: 0 stores the pair, 1 reads it back, 2
// resets it to 1 and 1. A pair with a zero in it is not stored, so 3 and 4 survive the second
// call.
TEST_F(FlowLines, ExportsCopyTheTableAndKeepAPair) {
  ASSERT_EQ(build({0, 0, 40, 0, 40, 25, 0, 25}), 0);
  EXPECT_EQ(C_fktx_stlist(4, 5, 6), 0);
  EXPECT_EQ(FKTXL3.words[2], 6);
  EXPECT_DOUBLE_EQ(FKTXL4.table[1].y, 5);
  int32_t pair[2] = {3, 4};
  C_fktx_svpair(0, pair);
  int32_t refused[2] = {0, 9};
  C_fktx_svpair(0, refused);
  int32_t out[2] = {};
  C_fktx_svpair(1, out);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 4);
  C_fktx_svpair(2, nullptr);
  // The pair handed over with 2 is not stored: reading back gives 1 and 1, not 3 and 4.
  C_fktx_svpair(2, pair);
  C_fktx_svpair(1, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 1);
}

}  // namespace
