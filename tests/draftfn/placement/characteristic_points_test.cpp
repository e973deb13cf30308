// Item 3 of the placement family under the scripted dialog manager: the
// characteristic points of each kind of element, the walk over every
// element, the take-back toggle and a refused store.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/placement/placement_points.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace characteristic_points_test {

using Points = std::vector<std::pair<double, double>>;

// Fixture that stores elements of the kinds under test and runs C_fkap_chrpnt against a script of
// picks and attentions. The points it places are ordinary elements of type 1, so tests find them
// by listing that type afterwards.
class CharacteristicPoints : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    begin(0);
  }
  void TearDown() override {
    // The point mode is a setting outside the fixture, so walk mode is switched off again before
    // the next test.
    C_meqry_pntmod(2, 0);
    FrameTest::TearDown();
  }
  // Prepares a fresh run in the given point mode, 0 for single picks and 1 for the walk. SetUp()
  // has already called it with 0, so a walk test calls it again before storing its elements.
  void begin(int32_t mode) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    DLM_menu_setblock(1);
    DLM_msg_setblock(1);
    C_meqry_getax(&view_word, FKAPCM.axis);
    C_mgoper_sttrvs(2, 3, 4, 5, 6, 7, 0, 0, 0);
    fkap::reset_template();
    C_meqry_pntmod(2, mode);
    DLM_menu_setid(1);
  }
  ElemPtr put(int32_t type, int32_t sub, std::vector<double> d) {
    int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  ElemPtr line(double x0, double y0, double x1, double y1, int32_t sub = 0) {
    const double p[2] = {x0, y0}, q[2] = {x1, y1};
    double l[5];
    int32_t st = 1;
    // Two equal points have no direction, so the call fails and the values are filled in by hand.
    // With normal (1, 0) the line runs along (0, -1), hence the negated y: (5, 5) gives 1, 0, 5,
    // -5, -5.
    if (C_geom_ptlpt(p, q, l, &st) != 0) {
      // A line of no length: its normal along x, both parameters alike.
      l[0] = 1, l[1] = 0, l[2] = x0, l[3] = l[4] = -y0;
    }
    // The pair of pointers is a range, so the vector holds the five values of the line.
    return put(ELEM_LINE, sub, {l, l + 5});
  }
  ElemPtr text(double x, double y) {
    const double anchor[2] = {x, y};
    int32_t params[kTextParamWords] = {}, st = 1;
    ElemPtr e{};
    C_merpl_puttxt(1, anchor, params, 2, "AB", &e, &st);
    return e;
  }
  // Groups elements that are already stored. Calls inside a braced member list are evaluated left
  // to right, so members are stored in the order they are written, which the expected points
  // follow.
  ElemPtr set(int32_t type, int32_t sub, std::vector<ElemPtr> members) {
    ElemPtr e{};
    int32_t st = 1;
    C_mecrt_makset(type, sub, static_cast<int32_t>(members.size()), members.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The points stored after `before` elements of type 1.
  static Points points_from(size_t before) {
    Points out;
    // Relies on elements() listing points in the order they were stored, so those after the first
    // `before` entries are the new ones.
    const std::vector<ElemPtr> all = elements(ELEM_POINT);
    for (size_t i = before; i < all.size(); ++i) {
      const std::vector<double> d = data(all[i]);
      out.emplace_back(d[0], d[1]);
    }
    return out;
  }
  int32_t view_word = 0;
};

// Compares in order, so callers that can't rely on the order sort first. The size check is fatal
// and leaves this helper, which keeps the loop from reading past the end of a shorter list; the
// calling test goes on.
void expect_points(const Points& found, const Points& want) {
  ASSERT_EQ(found.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(found[i].first, want[i].first, 1e-9) << i;
    EXPECT_NEAR(found[i].second, want[i].second, 1e-9) << i;
  }
}

// Each listed kind of element gives its points, in order; an unlisted kind
// gives none and no message.
TEST_F(CharacteristicPoints, PointsByElementKind) {
  constexpr double kTwoPi = 2.0 * M_PI;
  // The element is made by a function and not stored in the table, so it is created only after
  // begin() has prepared the run for its row.
  struct Row {
    const char* name;
    std::function<ElemPtr(CharacteristicPoints&)> make;
    Points want;
  };
  const std::vector<Row> rows = {
      {"line", [](auto& t) { return t.line(0, 100, 40, 100); }, {{0, 100}, {40, 100}}},
      {"line of zero length", [](auto& t) { return t.line(5, 5, 5, 5); }, {{5, 5}}},
      {"arc", [](auto& t) { return t.put(ELEM_CIRCLE, 0, {0, 0, 10, 0, M_PI / 2}); }, {{10, 0}, {0, 10}, {0, 0}}},
      {"full circle", [](auto& t) { return t.put(ELEM_CIRCLE, 0, {60, 60, 5, 0, kTwoPi}); }, {{65, 60}, {60, 60}}},
      {"2000", [](auto& t) { return t.put(ELEM_GEOM_2000, 0, {3, 4, 9, 9}); }, {{3, 4}}},
      {"2003", [](auto& t) { return t.put(ELEM_PART, 0, {7, 8, 1, 0, 1}); }, {{7, 8}}},
      {"polyline", [](auto& t) { return t.put(ELEM_CURVE_21, 0, {3, 0, 0, 10, 0, 10, 5}); },
       {{0, 0}, {10, 0}, {10, 5}}},
      {"polyline curve", [](auto& t) { return t.put(ELEM_CURVE_15, 3, {1, 0, 2, 1, 0, 0, 4, 0, 4, 3}); },
       {{0, 0}, {4, 0}, {4, 3}}},
      {"text", [](auto& t) { return t.text(20, 30); }, {{20, 30}}},
      {"frame", [](auto& t) { return t.put(kFrameType, 0, {0, 0, 4, 2}); },
       {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {2, 1}}},
      {"dimension: line ends by sub-kind, then its text",
       [](auto& t) {
         // The line of sub-kind 2 gives only its start (0, 0), the one of sub-kind 1 both its
         // ends; the text adds its anchor (5, 6).
         return t.set(ELEM_DIM_3015, 0, {t.line(0, 0, 0, 5, 2), t.line(10, 0, 10, 5, 1), t.text(5, 6)});
       },
       {{0, 0}, {10, 0}, {10, 5}, {5, 6}}},
      {"dimension of sub-kind 11: nothing", [](auto& t) { return t.set(ELEM_DIM_3016, 11, {t.line(0, 0, 0, 5, 1)}); },
       {}},
      {"2001 with a definition",
       [](auto& t) {
         // A quarter turn takes (x, y) to (10 - y, 20 + x): (1, 0) lands on (10, 21) and (0, 2) on
         // (8, 20). The text's point is expected at (1, 1), unplaced.
         const ElemPtr e = t.set(ELEM_GEOM_2001, 0, {t.put(ELEM_POINT, 0, {1, 0}), t.put(ELEM_POINT, 0, {0, 2}),
                                                     t.text(1, 1)});
         // Placed at (10, 20), turned a quarter.
         const double placement[5] = {10, 20, 0, 1, 1};
         // The five placement doubles need ten data words, so the data are extended before they
         // are written.
         EXPECT_EQ(C_mgcrt_expdata(&e, 10), 0);
         EXPECT_EQ(C_mgrpl_replce(&e, 5, 0, placement), 0);
         return e;
       },
       {{10, 21}, {8, 20}, {1, 1}}},
      {"2001 mirrored (data word 10 = 1)",
       [](auto& t) {
         // Mirroring flips y before the shift to (10, 20), so (1, 2) becomes (11, 20 - 2) = (11,
         // 18).
         const ElemPtr e = t.set(ELEM_GEOM_2001, 0, {t.put(ELEM_POINT, 0, {1, 2})});
         const double placement[5] = {10, 20, 1, 0, 1};
         const int32_t mirror = 1;
         // Twelve words this time: the placement fills words 0 to 9 and the mirror flag goes into
         // word 10.
         EXPECT_EQ(C_mgcrt_expdata(&e, 12), 0);
         EXPECT_EQ(C_mgrpl_replce(&e, 5, 0, placement), 0);
         EXPECT_EQ(C_mgrpl_replce_l(&e, 1, 10, &mirror), 0);
         return e;
       },
       {{11, 18}}},
      {"2001 in line style 1, not mirrored",
       [](auto& t) {
         const ElemPtr e = t.set(ELEM_GEOM_2001, 0, {t.put(ELEM_POINT, 0, {1, 2})});
         const double placement[5] = {10, 20, 1, 0, 1};
         EXPECT_EQ(C_mgcrt_expdata(&e, 12), 0);
         EXPECT_EQ(C_mgrpl_replce(&e, 5, 0, placement), 0);
         int32_t record[kElemAttrWords] = {};
         C_mgqry_retrvh(&e, record);
         // Only header word 3 is 1 here, not data word 10, so the point must come out unmirrored
         // at (11, 20 + 2) = (11, 22). This keeps the two words from being mixed up.
         record[3] = 1;
         C_mgrpl_replch(&e, record);
         return e;
       },
       {{11, 22}}},
      {"compound of sub-kind 1: its lines' ends",
       [](auto& t) { return t.set(ELEM_COMPOUND_TEXT, 1, {t.line(0, 0, 3, 0), t.text(9, 9)}); },
       {{0, 0}, {3, 0}}},
      {"compound: its reference point", [](auto& t) { return t.set(ELEM_COMPOUND_TEXT, 0, {t.text(9, 8)}); },
       {{9, 8}}},
      {"2002 naming a symbol of the symbol table: the symbol's point, placed",
       [](auto& t) {
         const ElemPtr symbol = t.set(3011, 2, {t.put(ELEM_POINT, 0, {1, 0})});
         // The table's first entry is the symbol's element number, and symbol number 1 below
         // refers to it, so symbols are counted from 1.
         const int32_t table[4] = {symbol.elem, 0, 0, 0}, tmpl[kElemAttrWords] = {3004, 0, 1};
         ElemPtr at{};
         int32_t st = 1;
         C_mgcrt_stoelm_l(tmpl, 4, table, &at, &st);
         EXPECT_EQ(st, 0);
         // Placed at (10, 20), turned a quarter; data word 11 the symbol's number.
         double d[6] = {10, 20, 0, 1, 1, 0};
         const int32_t number = 1;
         // Six doubles make twelve words, so word 11 is the last one, the second half of d[5]. An
         // integer copied there leaves the placement in d[0] to d[4] untouched.
         std::memcpy(reinterpret_cast<int32_t*>(d) + 11, &number, sizeof number);
         return t.put(ELEM_GEOM_2002, 0, {d, d + 6});
       },
       {{10, 21}}},
      {"2002 of sub-kind 6 without a definition: its reference point",
       [](auto& t) { return t.put(ELEM_GEOM_2002, 6, {5, 1, 2, 9, 2, 9, 10, 1, 10, 1, 2}); }, {{5, 6}}},
      {"unlisted: a view's data", [](auto& t) { return t.put(3009, 0, {1, 1}); }, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin(0);
    const ElemPtr e = row.make(*this);
    C_mgqry_update(1);
    // Some rows store points of their own as members, so the count is taken after the element is
    // made and those points aren't mistaken for results.
    const size_t before = elements(ELEM_POINT).size();
    script("pick @" + std::to_string(e.elem) + "\nend\n");
    // The call returns 1 when the script finishes with "end" and 0 when it finishes with a menu
    // pick, as the later tests show.
    EXPECT_EQ(C_fkap_chrpnt(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    C_mgqry_update(1);
    expect_points(points_from(before), row.want);
    // The message belongs to a pick that placed something, so rows without points must not show
    // it.
    EXPECT_EQ(shown("1/57"), !row.want.empty());
  }
}

// With the walk mode, attention 4 places the points of every element the
// traversal meets (the view's axis element, type 2000, first: its origin),
// and nothing twice at a full circle's start.
TEST_F(CharacteristicPoints, WalkOverEveryElement) {
  begin(1);
  line(0, 100, 40, 100);
  put(ELEM_CIRCLE, 0, {60, 60, 5, 0, 2 * M_PI});
  C_mgqry_update(1);
  // In the script "back" stands for attention 4, which starts the walk here because nothing has
  // been placed yet.
  script("back\nend\n");
  EXPECT_EQ(C_fkap_chrpnt(), 1);
  C_mgqry_update(1);
  expect_points(points_from(0), {{0, 0}, {0, 100}, {40, 100}, {65, 60}, {60, 60}});
  EXPECT_TRUE(shown("1/34"));
}

// Attention 4 after the points takes them back and shows them again; the
// points taken back when the wait ends are gone.
TEST_F(CharacteristicPoints, TakeBackToggle) {
  const ElemPtr l = line(0, 100, 40, 100);
  C_mgqry_update(1);
  const std::string pick = "pick @" + std::to_string(l.elem) + "\n";
  // The pick places two points, "back" removes them and "end" leaves while they are removed, so
  // none may remain.
  script(pick + "back\nend\n");
  EXPECT_EQ(C_fkap_chrpnt(), 1);
  C_mgqry_update(1);
  EXPECT_TRUE(points_from(0).empty());
  // The second "back" restores the two points. The next pick adds the same two again and the menu
  // pick ends the wait with them in place, so each end of the line is found twice.
  script(pick + "back\nback\n" + pick + "menu 5 1\n");
  EXPECT_EQ(C_fkap_chrpnt(), 0);
  C_mgqry_update(1);
  Points kept = points_from(0);
  // Sorted by x and then y, so the check doesn't depend on where restored points stand in the
  // listing.
  std::sort(kept.begin(), kept.end());
  expect_points(kept, {{0, 100}, {0, 100}, {40, 100}, {40, 100}});
}

// A refused store ends the walk, keeps the points stored before it and
// waits for a menu pick or the end.
TEST_F(CharacteristicPoints, RefusedStoreEndsTheWalk) {
  begin(1);
  line(0, 100, 40, 100);
  line(0, 0, 10, 0);
  C_mgqry_update(1);
  // Set after the lines are stored, so their own stores don't use up the three that succeed. Those
  // go to the axis origin and both ends of the first line; the fourth, for the second line's
  // start, is refused.
  coreutil_host::fail_stores_after(3, 1);
  script("back\nmenu 5 1\n");
  EXPECT_EQ(C_fkap_chrpnt(), 0);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  Points kept = points_from(0);
  std::sort(kept.begin(), kept.end());
  // The (0, 0) in this list is the point of the view's axis element and not the start of the
  // second line, which has the same coordinates.
  expect_points(kept, {{0, 0}, {0, 100}, {40, 100}});
  EXPECT_FALSE(shown("1/57"));
}

}  // namespace characteristic_points_test
