// Collecting parts into the bill of materials: nested parts in both
// collection modes, the area, view, group and pick passes, and the parts
// of a row found and brightened again.
#include <gtest/gtest.h>

#include <vector>

#include "partsfn/tables/bom_collect_walk.h"
#include "partsfn/tables/bom_table.h"
#include "tests/partsfn/tables/bom_fixture.h"

namespace {

// Each test starts from the empty row table and cleared temporary group that BomTest sets up, and
// checks a pass mainly by the text of the rows it leaves.
class BomCollectTest : public BomTest {
 protected:
  // A holds B and C, each with an id of its own.
  struct Nest {
    ElemPtr a, b, c;
  };
  // B and C are placed under A's header rather than under A itself, because the header is what
  // makes a part nested. The x offsets of 1 and 2 keep the three placement points apart.
  Nest nest(double x = 0.0, double y = 0.0) {
    Nest n;
    n.a = place("N", "A", x, y);
    n.b = place("N", "B", x + 1, y, header_of(n.a));
    n.c = place("N", "C", x + 2, y, header_of(n.a));
    return n;
  }
  // A part counts as bright when the temporary group reports it as a member with flag 1; the
  // header check also rejects a part whose header cannot be found.
  bool bright(const ElemPtr& part) {
    ElemPtr h = header_of(part);
    int32_t flag = 0;
    C_group_sbinqtmp(&part, &flag);
    return flag == 1 && !elem_is_null(h);
  }
};

TEST_F(BomCollectTest, ModeOneTakesNestedPartsAndModeTwoThePartAlone) {
  Nest n = nest();
  ElemPtr a = n.a;
  EXPECT_EQ(C_parts_dscrecs(2, 0, &a), 1);
  EXPECT_EQ(rows_text(), "N|A|1\n");
  // A is already collected from the mode 2 call, so its quantity stays at 1 and only B and C add
  // rows.
  EXPECT_EQ(C_parts_dscrecs(1, 0, &a), 1);
  EXPECT_EQ(rows_text(), "N|A|1\nN|B|1\nN|C|1\n");
  EXPECT_TRUE(bright(n.c));
  // Released in mode 2: only A's row changes, its nested parts stay.
  EXPECT_EQ(C_parts_dscrecs(2, 1, &a), 1);
  EXPECT_EQ(rows_text(), "N|B|1\nN|C|1\n");
  EXPECT_FALSE(bright(n.a));
  EXPECT_TRUE(bright(n.b));
  // A has no row left by now, yet releasing it in mode 1 still reaches B and C and empties the
  // table.
  EXPECT_EQ(C_parts_dscrecs(1, 1, &a), 1);
  EXPECT_EQ(rows_text(), "");
}

TEST_F(BomCollectTest, NestedWalkVisitsEachPartBeforeItsNestedOnes) {
  ElemPtr a = place("W", "A");
  ElemPtr b = place("W", "B", 0, 0, header_of(a));
  ElemPtr b1 = place("W", "B1", 0, 0, header_of(b));
  ElemPtr c = place("W", "C", 0, 0, header_of(a));
  place("W", "OUTSIDE");
  // The walk starts from A's header, so A itself is not reported and OUTSIDE, which is not under
  // it, is never reached.
  ElemPtr cursor = header_of(a), part{}, header{};
  int32_t depth = 1;
  std::vector<ElemPtr> seen;
  while (bom_nested_next(1, &cursor, &part, &header, &depth) == 1) {
    seen.push_back(part);
    // Continuing from the header of the part just found lets the walk go down into it: after B
    // comes B1, and only then C.
    cursor = header;
  }
  EXPECT_EQ(seen, (std::vector<ElemPtr>{b, b1, c}));
}

TEST_F(BomCollectTest, TheAreaTestIsStrictAndClimbsToTheContainingPart) {
  // With x = 10.0 this point lies exactly on the rectangle's side, so the strict comparison leaves
  // it out.
  place("R", "EDGE", 10.0, 5.0);
  place("R", "INSIDE", 5.0, 5.0);
  ElemPtr outer = place("R", "OUTER", 8.0, 8.0);
  place("R", "NESTED", 50.0, 50.0, header_of(outer));
  const double corners[4] = {10.0, 10.0, 0.0, 0.0};  // any corner order
  int32_t found = 0, added = 0;
  ASSERT_EQ(bom_collect_area(0, corners, &found, &added), 0);
  // Both results are 1 although three rows appear, so they cannot be read as counts of the parts.
  EXPECT_EQ(found, 1);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(rows_text(), "R|INSIDE|1\nR|NESTED|1\nR|OUTER|1\n");
  ElemPtr nested_found{};
  const double rect[4] = {0.0, 0.0, 10.0, 10.0};
  ElemPtr nested_part = place("R", "DEEP", 60.0, 60.0, header_of(outer));
  // DEEP lies at 60, 60, outside the rectangle, but its container OUTER at 8, 8 is inside; the
  // result 0 therefore comes with OUTER as the part found, not DEEP.
  EXPECT_EQ(bom_part_in_area(rect, &nested_part, &nested_found), 0);
  EXPECT_EQ(nested_found, outer);
}

TEST_F(BomCollectTest, AViewPassCollectsItsPartsAndReleasesThemAgain) {
  const double axis[5] = {100.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr side = coreutil_host::make_view("SD", axis);
  place("V", "FRONT");
  place("V", "SIDE", 0, 0, side);
  char name[4] = {};
  ASSERT_EQ(bom_current_view_name(name), 1);
  EXPECT_STREQ(name, "V1");
  EXPECT_EQ(bom_view_name_exists("SD"), 1);
  EXPECT_EQ(bom_view_name_exists("XX"), 0);
  int32_t found = 0, added = 0;
  ASSERT_EQ(bom_collect_view(0, "SD", 0, &found, &added), 0);
  // FRONT was placed without a parent and so went into the current view, V1, which a pass over SD
  // leaves alone.
  EXPECT_EQ(rows_text(), "V|SIDE|1\n");
  ASSERT_EQ(bom_collect_view(0, "SD", 1, &found, &added), 0);
  EXPECT_EQ(rows_text(), "");
  ElemPtr current{};
  int32_t kind = 0;
  C_meqry_getvdt(&kind, &current);
  // Collecting from another view must leave the current view as it was.
  EXPECT_EQ(current, view);
}

TEST_F(BomCollectTest, GroupAndPickCollectThroughTheTreeWindowsCall) {
  Nest n = nest();
  coreutil_host::select(n.a);
  int32_t found = 0, added = 0;
  ASSERT_EQ(bom_collect_group(1, &found, &added), 0);
  // Only A was selected, so its nested parts B and C are not taken along.
  EXPECT_EQ(rows_text(), "N|A|1\n");
  // A line under B's header stands in for the element picked on the screen; the pick has to find B
  // from it.
  ElemPtr member = example_parts::line_in(header_of(n.b), 0, 0, 1, 1);
  C_mgqry_update(1);
  EXPECT_EQ(bom_collect_picked(2, &member), 1);
  EXPECT_EQ(rows_text(), "N|A|1\nN|B|1\n");
  EXPECT_EQ(bom_collect_picked(2, &member), 1);  // collected already: released
  EXPECT_EQ(rows_text(), "N|A|1\n");
  EXPECT_EQ(bom_collect_picked(3, &member), BOM_BAD_KIND);
}

TEST_F(BomCollectTest, BrighteningWalksOnceAndFindsWhatTheNthSearchFinds) {
  const double axis[5] = {100.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr side = coreutil_host::make_view("SD", axis);
  std::vector<ElemPtr> bolts;
  for (int32_t i = 0; i < 4; ++i) {
    bolts.push_back(place("MECH", "BOLT", i, 0));
    place("MECH", "NUT", i, 1);
  }
  ElemPtr holder = place("OWN", "FRAME");
  bolts.push_back(place("MECH", "BOLT", 0, 0, header_of(holder)));
  bolts.push_back(place("MECH", "BOLT", 0, 0, side));
  // The key is padded with zeros, while the fixture stores library names padded with blanks, and
  // the two must still match.
  BomRowKey key{};
  std::memcpy(key.library, "MECH", 4);
  std::memcpy(key.part_id, "BOLT", 4);
  std::vector<ElemPtr> nth;
  ElemPtr part{};
  // Search numbers start at 1, and the first failing number ends the list; 0 is refused further
  // down.
  for (int32_t n = 1; bom_row_find_part(n, key, &part) == 0; ++n) nth.push_back(part);
  std::vector<ElemPtr> once;
  ASSERT_EQ(bom_walk::row_parts(key, 0, &once), 0);
  EXPECT_EQ(once, nth);
  // Comparing with the placement order also fixes the sequence: the four bolts of the current
  // view, the one nested in FRAME, then the one in view SD, with the nuts skipped.
  EXPECT_EQ(once, bolts);
  EXPECT_EQ(bom_row_find_part(0, key, &part), BOM_BAD_INDEX);
  EXPECT_EQ(bom_row_brighten(2, key), 0);
  ElemPtr member = example_parts::line_in(header_of(bolts[5]), 0, 0, 1, 1);
  (void)member;
  BomRowKey none{};
  std::memcpy(none.library, "MECH", 4);
  std::memcpy(none.part_id, "WASHER", 6);
  EXPECT_EQ(bom_row_brighten(2, none), BOM_NOT_FOUND);
}

TEST_F(BomCollectTest, TheWalkOverAllPartsRestartsOnAnInvalidPointer) {
  ElemPtr a = place("P", "A");
  ElemPtr b = place("P", "B");
  ElemPtr part{0, 0};
  ASSERT_EQ(bom_next_part(&part), 0);
  EXPECT_EQ(part, a);
  ASSERT_EQ(bom_next_part(&part), 0);
  EXPECT_EQ(part, b);
  EXPECT_EQ(bom_next_part(&part), BOM_NOT_FOUND);
  // The pointer is cleared by hand here, because 0/0 is what sends the walk back to the first
  // part.
  part = ElemPtr{0, 0};
  ASSERT_EQ(bom_next_part(&part), 0);
  EXPECT_EQ(part, a);
}

}  // namespace
