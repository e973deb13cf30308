// The hidden-line run over drawings whose answers were worked out by hand:
// which parts hide which elements by depth, holes, nesting, scope 2
// without marks, and the contour store's bound; seeded drawings against an
// independent clipping and the index against the full walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "partsfn/model/active_part.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/tables/hidden_run.h"
#include "platform/coreutil/coreutil_host.h"
#include "tools/hidden/hidden_drawing.h"

namespace {

std::string run(const std::string& drawing, int32_t scope = 1, int32_t* result = nullptr, int32_t indexed = 1) {
  parts_hide_indexed(indexed);
  std::vector<parts_hidden::Item> items;
  parts_hidden::Outcome out;
  std::string error;
  if (!parts_hidden::read_drawing(drawing, &items, &error) || !parts_hidden::run_drawing(items, "", &out, &error, scope))
    return "error: " + error;
  parts_hide_indexed(1);
  if (result) *result = out.result;
  std::string text;
  for (const std::string& l : out.elements) text += l + "\n";
  return text;
}

struct Case {
  const char* what;
  const char* drawing;
  const char* expected;
};

TEST(HiddenRunTest, PartsHideWhatLiesBehindTheirContours) {
  const Case cases[] = {
      {"equal z values do not hide each other",
       "part A 5\nloop 0 0 10 0 10 10 0 10\nline 2 5 8 5\n"
       "part B 5\nloop 5 0 15 0 15 10 5 10\nline 6 3 14 3\n",
       "1 line none\n2 line none\n"},
      {"z 10 hides a member at z 5 and free elements; z -5 hides nothing at the root",
       "part FRONT 10\nloop 0 0 10 0 10 10 0 10\n"
       "part BACK 5\nloop 5 0 15 0 15 10 5 10\nline 6 3 14 3\n"
       "part DEEP -5\nloop 20 0 30 0 30 10 20 10\n"
       "free\nline -5 5 35 5\npoint 25 5\n",
       "1 line (6.000,3.000)-(10.000,3.000)\n2 line (0.000,5.000)-(15.000,5.000)\n3 point none\n"},
      {"a nested part's depth is summed: 10 + 2 hides a sibling at 10 + 1",
       "part OUTER 10\npart INNER 2 in OUTER\nloop 0 0 10 0 10 10 0 10\n"
       "part SIB 1 in OUTER\nloop 20 20 30 20 30 30 20 30\nline 2 5 8 5\n",
       "1 line (2.000,5.000)-(8.000,5.000)\n"},
      {"a hole lets elements through; arcs are cut at the contour",
       "part P 10\nloop 0 0 10 0 10 10 0 10\ncircle 5 5 2\n"
       "free\nline -1 5 11 5\narc 5 5 4 0 360\narc 5 5 6 90 180\npoint 5 5\n",
       "1 line (0.000,5.000)-(3.000,5.000) (7.000,5.000)-(10.000,5.000)\n"
       "2 arc (9.000,5.000)-(9.000,5.000)\n3 arc (1.683,10.000)-(0.000,8.317)\n4 point none\n"},
      {"a polyline is hidden segment by segment, behind two parts",
       "part PLATE 10\nloop 0 0 10 0 10 10 0 10\npart BLOCK 5\nloop 5 5 15 5 15 15 5 15\n"
       "free\npolyline -2 8 8 8 8 20\n",
       "1 polyline (0.000,8.000)-(8.000,15.000)\n"},
      {"a model without parts changes nothing", "line 0 0 10 10\npoint 1 1\n", "1 line none\n2 point none\n"},
      {"an end angle below the start runs counter-clockwise through 0, as the main program stores the arc",
       "part P 10\nloop 0 0 10 0 10 10 0 10\nfree\narc 0 5 3 300 60\narc 0 5 3 60 300\n",
       "1 arc (1.500,2.402)-(1.500,7.598)\n2 arc (1.500,7.598)-(0.000,8.000) (0.000,2.000)-(1.500,2.402)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.drawing), c.expected) << c.what;
}

// The index of contour boxes gives the same stretches as trying every
// contour, on a seeded drawing of overlapping parts (squares and circles,
// equal and nested depths) with lines, arcs, point lists and points.
TEST(HiddenRunTest, TheContourIndexGivesWhatTheFullWalkGives) {
  std::mt19937 random(20261215);
  const auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  std::string t;
  char line[256];
  for (int i = 0; i < 60; ++i) {
    const double x = uni(0, 80), y = uni(0, 80), r = uni(3, 9);
    std::snprintf(line, sizeof line, "part P%d %d%s\n", i, static_cast<int>(uni(0, 5)),
                  i % 7 == 6 ? (" in P" + std::to_string(i - 1)).c_str() : "");
    t += line;
    if (i % 2 == 0)
      std::snprintf(line, sizeof line, "loop %.3f %.3f %.3f %.3f %.3f %.3f\n", x - r, y - r, x + r, y - r, x, y + r);
    else
      std::snprintf(line, sizeof line, "circle %.3f %.3f %.3f\n", x, y, r);
    t += line;
    std::snprintf(line, sizeof line,
                  "line %.3f %.3f %.3f %.3f\narc %.3f %.3f %.3f 10 300\npolyline %.3f %.3f %.3f %.3f %.3f %.3f\n"
                  "point %.3f %.3f\n",
                  uni(0, 90), uni(0, 90), uni(0, 90), uni(0, 90), uni(0, 90), uni(0, 90), uni(1, 6), uni(0, 90),
                  uni(0, 90), uni(0, 90), uni(0, 90), uni(0, 90), uni(0, 90), uni(0, 90), uni(0, 90));
    t += line;
  }
  t += "free\n";
  for (int i = 0; i < 30; ++i) {
    std::snprintf(line, sizeof line, "line %.3f %.3f %.3f %.3f\n", uni(-10, 100), uni(-10, 100), uni(-10, 100),
                  uni(-10, 100));
    t += line;
  }
  const std::string plain = run(t, 1, nullptr, 0), indexed = run(t, 1, nullptr, 1);
  EXPECT_EQ(indexed, plain);
  // Enough of it hidden to mean something.
  int hidden = 0;
  for (size_t at = 0; (at = plain.find(")-(", at)) != std::string::npos; ++at) ++hidden;
  EXPECT_GT(hidden, 60) << plain;
}

// Seeded drawings checked against an independent computation: random
// convex contours (triangles and quadrilaterals, counter-clockwise) at z
// above 0, random free lines; the hidden part of a line is the union of its
// clips by each polygon (parametric clipping against every edge), compared
// end point by end point.
TEST(HiddenRunTest, FreeLinesBehindRandomConvexPartsMatchAnIndependentClipping) {
  std::mt19937 random(20261216);
  const auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  struct Poly {
    std::vector<double> xy;
  };
  std::vector<Poly> polys;
  std::string t;
  char buf[256];
  for (int i = 0; i < 25; ++i) {
    const double cx = uni(10, 90), cy = uni(10, 90), r = uni(4, 12), a0 = uni(0, 6.28);
    const int n = i % 2 == 0 ? 3 : 4;
    Poly p;
    for (int k = 0; k < n; ++k) {
      const double a = a0 + 6.283185307179586 * k / n;
      p.xy.push_back(std::round((cx + r * std::cos(a)) * 1000) / 1000);
      p.xy.push_back(std::round((cy + r * std::sin(a)) * 1000) / 1000);
    }
    polys.push_back(p);
    std::snprintf(buf, sizeof buf, "part P%d %d\nloop", i, 1 + i % 4);
    t += buf;
    for (double v : p.xy) std::snprintf(buf, sizeof buf, " %.3f", v), t += buf;
    t += "\n";
  }
  t += "free\n";
  std::vector<std::array<double, 4>> lines;
  for (int i = 0; i < 60; ++i) {
    std::array<double, 4> l = {std::round(uni(0, 100)), std::round(uni(0, 100)) + 0.25, std::round(uni(0, 100)),
                               std::round(uni(0, 100)) + 0.75};
    lines.push_back(l);
    std::snprintf(buf, sizeof buf, "line %.3f %.3f %.3f %.3f\n", l[0], l[1], l[2], l[3]);
    t += buf;
  }
  const std::string got = run(t);
  std::istringstream in(got);
  std::string row;
  int checked = 0, hidden = 0;
  for (size_t k = 0; k < lines.size() && std::getline(in, row); ++k) {
    const auto& l = lines[k];
    const double dx = l[2] - l[0], dy = l[3] - l[1];
    // The oracle: parameters u in [0, 1] inside each polygon, merged.
    std::vector<std::pair<double, double>> in_parts;
    for (const Poly& p : polys) {
      double u0 = 0, u1 = 1;
      const size_t n = p.xy.size() / 2;
      for (size_t e = 0; e < n && u0 < u1; ++e) {
        const double ax = p.xy[2 * e], ay = p.xy[2 * e + 1];
        const double bx = p.xy[2 * ((e + 1) % n)], by = p.xy[2 * ((e + 1) % n) + 1];
        // Inside: left of the edge (counter-clockwise polygon).
        const double nx = -(by - ay), ny = bx - ax;
        const double f0 = nx * (l[0] - ax) + ny * (l[1] - ay), fd = nx * dx + ny * dy;
        if (std::fabs(fd) < 1e-12) {
          if (f0 < 0) u1 = -1;
          continue;
        }
        const double u = -f0 / fd;
        if (fd > 0) u0 = std::max(u0, u);
        else u1 = std::min(u1, u);
      }
      if (u1 - u0 > 1e-9) in_parts.push_back({u0, u1});
    }
    std::sort(in_parts.begin(), in_parts.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& iv : in_parts) {
      if (!merged.empty() && iv.first <= merged.back().second + 1e-9) merged.back().second = std::max(merged.back().second, iv.second);
      else merged.push_back(iv);
    }
    std::string want = std::to_string(k + 1) + " line";
    if (merged.empty()) want += " none";
    for (const auto& [a, b] : merged) {
      char s2[160];
      const auto f = [](double v) { return std::fabs(v) < 5e-4 ? 0.0 : v; };
      std::snprintf(s2, sizeof s2, " (%.3f,%.3f)-(%.3f,%.3f)", f(l[0] + a * dx), f(l[1] + a * dy), f(l[0] + b * dx),
                    f(l[1] + b * dy));
      want += s2;
    }
    // Stretches that touch only at a vertex are left to the hand-made cases.
    bool clear = true;
    for (size_t i = 0; i + 1 < merged.size(); ++i) clear = clear && merged[i + 1].first - merged[i].second > 1e-3;
    for (const auto& [a, b] : merged) clear = clear && b - a > 1e-3;
    if (!clear) continue;
    EXPECT_EQ(row, want) << "line " << k + 1;
    ++checked;
    hidden += !merged.empty();
  }
  EXPECT_GT(checked, 50);
  EXPECT_GT(hidden, 15);
}

// The picture draws a line solid where it is seen and dashed where a part
// hides it, in the style the model names (9 when none: dashed).
TEST(HiddenRunTest, ThePictureDashesTheHiddenStretches) {
  std::vector<parts_hidden::Item> items;
  parts_hidden::Outcome out;
  std::string error;
  const std::string svg = ::testing::TempDir() + "hidden_run_test.svg";
  ASSERT_TRUE(parts_hidden::read_drawing("part P 10\nloop 0 0 10 0 10 10 0 10\nfree\nline -5 3 20 3\n", &items, &error));
  ASSERT_TRUE(parts_hidden::run_drawing(items, svg, &out, &error)) << error;
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<line x1=\"-5\" y1=\"-3\" x2=\"0\" y2=\"-3\"/><g class=\"hidden\" stroke-dasharray="),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<line x1=\"0\" y1=\"-3\" x2=\"10\" y2=\"-3\"/></g><line x1=\"10\" y1=\"-3\" x2=\"20\""),
            std::string::npos);
  std::remove(svg.c_str());
}

TEST(HiddenRunTest, ScopeTwoWithoutMarksHidesNothing) {
  int32_t result = -1;
  EXPECT_EQ(run("part A 10\nloop 0 0 10 0 10 10 0 10\npart B 5\nline 2 2 8 8\nfree\nline 1 1 9 1\n", 2, &result),
            "1 line none\n2 line none\n");
  EXPECT_EQ(result, 0);
}

// An interrupt after the first free element stops the run there: the
// members of parts (pass 3) are left alone and the run answers -8.
TEST(HiddenRunTest, AnInterruptInTheFreeElementsSkipsThePartMembers) {
  std::vector<parts_hidden::Item> items;
  parts_hidden::Built built;
  std::string error;
  ASSERT_TRUE(parts_hidden::read_drawing("part FRONT 10\nloop 0 0 10 0 10 10 0 10\npart BACK 5\nline 1 1 9 1\n"
                                         "free\nline -1 5 11 5\nline -1 6 11 6\n",
                                         &items, &error));
  ASSERT_TRUE(parts_hidden::build_drawing(items, &built, &error)) << error;
  coreutil_host::answer_abort(1);
  EXPECT_EQ(C_parts_exechide(1, 0), -8);
  const std::vector<std::string> lines = parts_hidden::report_drawing(built);
  EXPECT_EQ(lines, (std::vector<std::string>{"1 line none", "2 line (0.000,5.000)-(10.000,5.000)", "3 line none"}));
}

// In part mode the run works over the active part alone: its own contour
// hides at depth 0 (its own z left out) what lies in parts nested in it
// below 0; its direct members, parts above 0 and the view's elements stay
// as they were.
TEST(HiddenRunTest, InPartModeTheActivePartIsTheRoot) {
  std::vector<parts_hidden::Item> items;
  parts_hidden::Built built;
  std::string error;
  ASSERT_TRUE(parts_hidden::read_drawing("part OUTER 10\nloop 0 0 10 0 10 10 0 10\nline 2 4 8 4\n"
                                         "part LOW -3 in OUTER\nline 2 5 8 5\npart HIGH 2 in OUTER\nline 2 6 8 6\n"
                                         "free\nline -5 5 15 5\n",
                                         &items, &error));
  ASSERT_TRUE(parts_hidden::build_drawing(items, &built, &error)) << error;
  ElemPtr outer{0, 0}, next{};
  for (ElemPtr at{0, 0}; outer.elem == 0 && C_mgqry_nexte(&at, &next) == 0 && next.elem != 0; at = next)
    if (C_mgqry_getgt(&next) == PARTS_TYPE_ELEMENT) outer = next;
  ASSERT_EQ(C_parts_stactive(1, &outer), 0);
  ASSERT_EQ(C_parts_exechide(1, 0), 0);
  EXPECT_EQ(parts_hidden::report_drawing(built),
            (std::vector<std::string>{"1 line none", "2 line (2.000,5.000)-(8.000,5.000)", "3 line none", "4 line none"}));
  ElemPtr active{};
  C_parts_gtactpa(&active);
  EXPECT_EQ(active.elem, outer.elem);
}

// Recovery takes the recorded stretches away: first those of the view's own
// elements, then those of the members of every part below the view.
TEST(HiddenRunTest, RecoveryTakesTheStretchesAwayLevelByLevel) {
  std::vector<parts_hidden::Item> items;
  parts_hidden::Built built;
  std::string error;
  ASSERT_TRUE(parts_hidden::read_drawing("part FRONT 10\nloop 0 0 10 0 10 10 0 10\npart BACK 5\nline 1 1 9 1\n"
                                         "part INNER 1 in BACK\nline 1 2 9 2\nfree\nline -1 5 11 5\n",
                                         &items, &error));
  ASSERT_TRUE(parts_hidden::build_drawing(items, &built, &error)) << error;
  ASSERT_EQ(C_parts_exechide(1, 0), 0);
  const std::vector<std::string> all = {"1 line (1.000,1.000)-(9.000,1.000)", "2 line (1.000,2.000)-(9.000,2.000)",
                                        "3 line (0.000,5.000)-(10.000,5.000)"};
  ASSERT_EQ(parts_hidden::report_drawing(built), all);
  EXPECT_EQ(C_parts_RecoverNonParts(), 0);
  EXPECT_EQ(parts_hidden::report_drawing(built), (std::vector<std::string>{all[0], all[1], "3 line none"}));
  EXPECT_EQ(C_parts_RecoverParts(&built.view), 0);
  EXPECT_EQ(parts_hidden::report_drawing(built), (std::vector<std::string>{"1 line none", "2 line none", "3 line none"}));
}

// The store takes the first 500 records in its table and then blocks of
// 500, at most 100 of them: a record beyond is refused, not stored.
TEST(HiddenRunTest, TheContourStoreRefusesRecordsBeyondItsHundredBlocks) {
  parts_contour_store(0, 0, nullptr);
  int32_t refused = 0;
  for (int32_t n = 1; n <= 50501; ++n) {
    HidingContour r;
    r.z = n;
    refused += parts_contour_store(1, 0, &r);
  }
  EXPECT_EQ(parts_contour_store(3, 0, nullptr), 50499);
  EXPECT_EQ(refused, 2);
  HidingContour back;
  ASSERT_EQ(parts_contour_store(2, 50499, &back), 0);
  EXPECT_EQ(back.z, 50499.0);
  EXPECT_EQ(parts_contour_store(2, 50500, &back), 1);
  parts_contour_store(0, 0, nullptr);
  EXPECT_EQ(parts_contour_store(3, 0, nullptr), 0);
}

}  // namespace
