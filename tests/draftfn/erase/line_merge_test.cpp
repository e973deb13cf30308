// The overlapping-line merge: the pair rules on two-line fixtures, the
// priority and owner rules, and on random fixtures the coverage of every
// carrier line kept while lines of one priority no longer overlap; the
// lookup of lines by carrier gives the models the walk gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/erase/line_merge.h"
#include "tests/draftfn/erase/erase_fixture.h"

namespace {

using Ends = std::array<double, 4>;

// Puts lines on known carriers into the current set, runs the merge and compares what is left with
// a table, with the coverage computed beforehand or with the model the other search gives. The
// tests share the fixture's tolerance and the global switch between walk and lookup. Lines are
// built first, then taken, then merged, because the merge works on the current set.
class LineMerge : public EraseTest {
 protected:
  void TearDown() override {
    // The switch is a global that outlives the fixture, so one test's choice would otherwise carry
    // over into the next.
    draftfn_erase::g_merge_by_carrier = true;
    EraseTest::TearDown();
  }
  static void expect_ends(const ElemPtr& e, const Ends& want) {
    const Ends got = ends(e);
    // Far tighter than the distance tolerance of 0.01, so an end moved from 10.005 to 10 fails.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "end word " << k;
  }
};

// Compared exactly, as a marker; no line in the table has an end near 1e9.
constexpr Ends kGone = {1e9, 0, 0, 0};

// Two lines on the x axis, the first taken first.
TEST_F(LineMerge, PairRules) {
  // The order of the two ends gives a line its sense: 15, 5 runs towards lower x.
  struct Case {
    const char* name;
    double i0, i1;
    int32_t si;
    double j0, j1;
    int32_t sj;
    int32_t whole;
    Ends want_i, want_j;  // kGone: erased
    int32_t message;      // 0 none
  };
  // Styles 0, 1, 2 and 3 have priorities 2, 1, 3 and 0. Style 0 on 0 to 10 against style 2 on 5 to
  // 15 is therefore cut back to 0 to 5. With equal priorities the first line grows to 0 to 15
  // instead, and the second goes only when whole is 1. A higher line on 3 to 7 inside a lower one
  // on 0 to 10 changes nothing; a cut there would leave two pieces.
  const Case cases[] = {
      {"coincident, one style, whole", 0, 10, 0, 0, 10, 0, 1, {0, 0, 10, 0}, kGone, 58},
      {"partial overlap, one style, whole", 0, 10, 0, 5, 15, 0, 1, {0, 0, 15, 0}, kGone, 58},
      {"partial overlap, one style, not whole", 0, 10, 0, 5, 15, 0, 0, {0, 0, 15, 0}, {5, 0, 15, 0}, 59},
      {"second within the first", 0, 10, 0, 2, 8, 0, 1, {0, 0, 10, 0}, kGone, 58},
      {"end to end", 0, 10, 0, 10, 20, 0, 1, {0, 0, 10, 0}, {10, 0, 20, 0}, 0},
      {"within tolerance of end to end", 0, 10, 0, 10.005, 20, 0, 1, {0, 0, 10, 0}, {10.005, 0, 20, 0}, 0},
      {"apart", 0, 10, 0, 11, 20, 0, 1, {0, 0, 10, 0}, {11, 0, 20, 0}, 0},
      {"style 2 over the end of style 0", 0, 10, 0, 5, 15, 2, 0, {0, 0, 5, 0}, {5, 0, 15, 0}, 59},
      {"style 0 over the start of style 2", 5, 15, 2, 0, 10, 0, 0, {5, 0, 15, 0}, {0, 0, 5, 0}, 59},
      {"opposite sense cut back keeps its sense", 0, 10, 0, 15, 5, 2, 0, {0, 0, 5, 0}, {15, 0, 5, 0}, 59},
      {"opposite sense, lower one cut", 10, 0, 0, 5, 15, 2, 0, {5, 0, 0, 0}, {5, 0, 15, 0}, 59},
      {"lower within higher is dropped", 2, 8, 1, 0, 10, 0, 1, kGone, {0, 0, 10, 0}, 58},
      {"higher strictly inside lower", 0, 10, 0, 3, 7, 2, 1, {0, 0, 10, 0}, {3, 0, 7, 0}, 0},
      {"lower sharing an end with higher", 0, 10, 0, 0, 4, 2, 0, {4, 0, 10, 0}, {0, 0, 4, 0}, 59},
      {"style 3 has priority 0", 0, 10, 3, 0, 10, 0, 1, kGone, {0, 0, 10, 0}, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    const ElemPtr i = styled_line(c.i0, 0, c.i1, 0, c.si);
    const ElemPtr j = styled_line(c.j0, 0, c.j1, 0, c.sj);
    take({i, j});
    fkcm_ovlmrg(c.whole);
    for (const auto& [e, want] : {std::pair{i, c.want_i}, std::pair{j, c.want_j}}) {
      if (want == kGone) {
        EXPECT_FALSE(exists(e));
      } else {
        // Ends the test here, since the end words of an erased element would mean nothing.
        ASSERT_TRUE(exists(e));
        expect_ends(e, want);
      }
    }
    // The whole list is compared, so a case that expects no message fails on any, and a second
    // message fails too.
    const std::vector<std::string> msgs = messages();
    EXPECT_EQ(msgs, c.message ? std::vector<std::string>{"19/" + std::to_string(c.message)}
                              : std::vector<std::string>{});
  }
}

// A line with an owner counts with the priority of style 1; a line of a
// dimension-like owner is hidden and marked when its sub-type is 2 or 3.
TEST_F(LineMerge, OwnersAndRefusal) {
  // By style alone this line would win with 3 against 2; being a member lowers it to 1, so it is
  // the one cut.
  const ElemPtr owned = styled_line(0, 0, 10, 0, 2);
  compound_of(3012, 0, {owned});
  const ElemPtr plain = styled_line(5, 0, 15, 0, 0);
  take({owned, plain});
  fkcm_ovlmrg(0);
  expect_ends(owned, {0, 0, 5, 0});
  expect_ends(plain, {5, 0, 15, 0});

  for (int32_t sub : {1, 2}) {
    SCOPED_TRACE(sub);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    const ElemPtr base = styled_line(0, 0, 10, 0, 0);
    const ElemPtr member = styled_line(2, 0, 8, 0, 0, sub);
    const ElemPtr dim = compound_of(3019, 0, {member});
    // The set holds the compound and not its member, so the merge has to reach the line through
    // its owner.
    take({base, dim});
    fkcm_ovlmrg(1);
    EXPECT_TRUE(exists(member));
    EXPECT_EQ(C_mgqry_gethlw(&member), sub == 2 ? 1 : 0);
    expect_ends(base, {0, 0, 10, 0});
  }

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  erase_defaults();
  const ElemPtr a = styled_line(0, 0, 10, 0), b = styled_line(0, 0, 10, 0);
  take({a, b});
  // Set after erase_defaults, which clears the block. The two lines coincide, so without the
  // refusal the second would be erased.
  FKCMC2.kept = 501;
  fkcm_ovlmrg(1);
  EXPECT_TRUE(exists(a) && exists(b));
  EXPECT_EQ(messages(), std::vector<std::string>{"19/56"});
}

// Random lines of styles 0 to 2 on a few carriers (either sense, integer
// ends): after the merge with whole elements each carrier is covered as
// before and no two lines of one priority overlap.
struct Carrier {
  double ox, oy, dx, dy;
};
// The directions have length 1 (0.36 + 0.64 for the third), so a position along a carrier is a
// distance: 5 on the third is (6, 2). The first two are parallel, so direction alone does not tell
// them apart.
const Carrier kCarriers[] = {{0, 0, 1, 0}, {0, 7, 1, 0}, {3, -2, 0.6, 0.8}};

struct RandomLine {
  int carrier;
  double t0, t1;
  int32_t style;
};

// The generator comes by reference so that successive trials go on in one sequence. The
// distributions may give other values under another standard library, so a trial number names the
// same lines only within one.
std::vector<RandomLine> random_lines(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(2, 7), carrier(0, 2), t(0, 20), style(0, 2), flip(0, 1);
  std::vector<RandomLine> out;
  for (int n = count(rng); n > 0; --n) {
    int a = t(rng), b = t(rng);
    // Avoids a line of no length; 20 and 20 become 20 and 21, so ends can reach 21.
    if (a == b) b = a + 1;
    // Whatever order was drawn, flip 1 ends high to low and flip 0 low to high: 3, 8 with flip 1
    // becomes 8, 3.
    if ((a < b) == (flip(rng) == 1)) std::swap(a, b);
    out.push_back({carrier(rng), static_cast<double>(a), static_cast<double>(b), style(rng)});
  }
  return out;
}

// Spans (low, high) along a carrier, joined where they meet.
using Spans = std::vector<std::pair<double, double>>;
// Sorting by the low end means only the last joined span can meet the next: 0 to 10, 5 to 15 and
// 20 to 25 give 0 to 15 and 20 to 25. The 1e-6 joins spans that rounding has parted.
Spans union_of(Spans s) {
  std::sort(s.begin(), s.end());
  Spans out;
  for (const auto& p : s) {
    if (!out.empty() && p.first <= out.back().second + 1e-6) {
      // The larger end is kept because a span may lie within the last one, as 2 to 8 does in 0 to
      // 10.
      out.back().second = std::max(out.back().second, p.second);
    } else {
      out.push_back(p);
    }
  }
  return out;
}

// Projects both ends on the carrier, the inverse of how the lines are placed: (6, 2) on the third
// gives 3 * 0.6 + 4 * 0.8 = 5. The sense is dropped.
std::pair<double, double> span_on(const Carrier& c, const std::array<double, 4>& e) {
  const double a = (e[0] - c.ox) * c.dx + (e[1] - c.oy) * c.dy, b = (e[2] - c.ox) * c.dx + (e[3] - c.oy) * c.dy;
  return {std::min(a, b), std::max(a, b)};
}

TEST_F(LineMerge, RandomCoverageKept) {
  // Indexed by style; it has to agree with the order the merge itself uses.
  constexpr int32_t kPriority[3] = {2, 1, 3};
  std::mt19937 rng(1904);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    const std::vector<RandomLine> lines = random_lines(rng);
    std::vector<ElemPtr> stored;
    std::map<int, Spans> before;
    for (const RandomLine& l : lines) {
      const Carrier& c = kCarriers[l.carrier];
      stored.push_back(styled_line(c.ox + l.t0 * c.dx, c.oy + l.t0 * c.dy, c.ox + l.t1 * c.dx, c.oy + l.t1 * c.dy,
                                   l.style));
      // Taken from the drawn numbers, not read back, so the expected coverage does not depend on
      // the merge or on ends.
      before[l.carrier].push_back({std::min(l.t0, l.t1), std::max(l.t0, l.t1)});
    }
    take(stored);
    fkcm_ovlmrg(1);
    std::map<int, Spans> after;
    std::map<int, std::vector<std::pair<std::pair<double, double>, int32_t>>> kept;
    for (size_t k = 0; k < stored.size(); ++k) {
      if (!exists(stored[k])) continue;
      const int c = lines[k].carrier;
      const auto s = span_on(kCarriers[c], ends(stored[k]));
      after[c].push_back(s);
      kept[c].push_back({s, kPriority[lines[k].style]});
    }
    for (auto& [c, spans] : before) {
      // A carrier that lost all its lines gets an empty entry here and fails the size check.
      const Spans want = union_of(spans), got = union_of(after[c]);
      // Must stop on a mismatch, as the loop below indexes both lists by one count.
      ASSERT_EQ(want.size(), got.size()) << "carrier " << c;
      for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(want[k].first, got[k].first, 1e-9) << "carrier " << c;
        EXPECT_NEAR(want[k].second, got[k].second, 1e-9) << "carrier " << c;
      }
    }
    for (auto& [c, list] : kept)
      for (size_t x = 0; x < list.size(); ++x)
        for (size_t y = x + 1; y < list.size(); ++y) {
          // Lines of different priority may still overlap, as when a higher one lies strictly
          // inside a lower one.
          if (list[x].second != list[y].second) continue;
          // Negative when the spans are apart: 0 to 5 and 8 to 10 give -3.
          const double overlap = std::min(list[x].first.second, list[y].first.second) -
                                 std::max(list[x].first.first, list[y].first.first);
          EXPECT_LE(overlap, 0.01) << "carrier " << c << " lines " << x << ", " << y;
        }
  }
}

// The lookup by carrier lists the lines the walk lists, in its order: the
// merged models are the same, on sets with compounds and lines off the
// carriers too.
TEST_F(LineMerge, LookupGivesTheWalksModel) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    // Drawn once for each trial, outside the inner loop, so both ways work on the same lines.
    const std::vector<RandomLine> lines = random_lines(rng);
    // 0 adds nothing, 1 a compound, 2 a compound and a loose point.
    const int extra = trial % 3;
    std::string dumps[2];
    for (int way = 0; way < 2; ++way) {
      start({0.0, 0.0, 1.0, 0.0, 1.0});
      erase_defaults();
      draftfn_erase::g_merge_by_carrier = way == 1;
      std::vector<ElemPtr> stored;
      for (const RandomLine& l : lines) {
        const Carrier& c = kCarriers[l.carrier];
        // Style 1 lines get sub-type 2, which brings in the hiding of members of dimension-like
        // owners.
        stored.push_back(styled_line(c.ox + l.t0 * c.dx, c.oy + l.t0 * c.dy, c.ox + l.t1 * c.dx,
                                     c.oy + l.t1 * c.dy, l.style, l.style == 1 ? 2 : 0));
      }
      std::vector<ElemPtr> set = stored;
      // The first line is then in the set twice over, by itself and through its owner.
      if (extra >= 1) set.push_back(compound_of(3019, 0, {stored[0], point_of(1, 1)}));
      if (extra == 2) set.push_back(point_of(4, 4));
      take(set);
      // The remainders by 2 and by 3 together run through all six pairings of whole and extra
      // elements every six trials.
      fkcm_ovlmrg(trial % 2);
      dumps[way] = coreutil_host::dump(MD.current_instance);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
  }
}

}  // namespace
