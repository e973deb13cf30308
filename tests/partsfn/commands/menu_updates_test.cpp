// Menu enabling, the menu bar, the display options and the busy indicator.
#include "partsfn/commands/menu_updates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_mode.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

using Item = std::tuple<int32_t, int32_t, int32_t>;  // menu, row, item

// Each test reads what the menu calls wrote to the dialog transcript, either as whole text or line
// by line, so the transcript has to start empty.
class MenuUpdatesTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    // DisplayOptionsAndGreyedItems compares the whole transcript without clearing it first, so
    // nothing written during set-up may remain.
    dlgmgr_host::clear_transcript();
  }
  // The enabled flag each item was given last ("menu enabled" lines).
  static std::map<Item, int32_t> enabled() {
    // A later line for the same item overwrites the earlier one. The block is parsed but left out
    // of the key: "menu enabled 7 2 1 6 1" becomes {2, 1, 6} with flag 1.
    std::map<Item, int32_t> out;
    std::istringstream in(transcript());
    for (std::string line; std::getline(in, line);) {
      int32_t block = 0, menu = 0, row = 0, item = 0, flag = 0;
      // Only a line that yields all five numbers counts, which skips the other transcript lines.
      // %d also reads negative items such as -2.
      if (std::sscanf(line.c_str(), "menu enabled %d %d %d %d %d", &block, &menu, &row, &item, &flag) == 5)
        out[{menu, row, item}] = flag;
    }
    return out;
  }
};

TEST_F(MenuUpdatesTest, EveryMenuIsEnabledByTheModelsState) {
  constexpr int32_t kAll = -2;
  // The enumerators index Row::expect and are compared with >=, so their order must match the
  // columns.
  enum State { kNoParts, kPartsNoFlags, kPartsFlags, kPartMode };
  struct Row {
    Item item;
    int32_t expect[4];  // by state
  } rows[] = {
      {{1, 1, 2}, {0, 0, 1, 0}},     // filing: parts, flag 0x40, not in part sub-mode
      {{1, 1, 3}, {0, 1, 1, 1}},     // update: parts exist
      {{1, 1, 4}, {0, 0, 1, 1}},     // bill of materials: flag 0x2000
      {{1, 2, kAll}, {0, 0, 0, 1}},  // part colour: part sub-mode
      {{1, 24, kAll}, {0, 0, 0, 1}},
      {{2, 1, 2}, {0, 1, 1, 1}},  // own parts in view
      {{2, 1, 6}, {0, 0, 0, 1}},  // part mode
      {{3, 3, 1}, {0, 0, 1, 1}},  // flag 0x20
      {{6, 2, 1}, {0, 1, 1, 1}},
      {{6, 3, 1}, {0, 0, 0, 0}},  // never
      {{7, 2, 2}, {0, 1, 1, 1}},
      {{7, 2, 3}, {0, 0, 1, 1}},  // flag 0x80
      {{11, 2, 2}, {0, 0, 0, 0}},  // no contour data
      {{14, 4, kAll}, {0, 0, 0, 0}},
      {{15, 2, 1}, {0, 0, 1, 1}},
      {{15, 3, kAll}, {0, 0, 0, 0}},
      {{18, 1, 4}, {0, 1, 1, 1}},
      {{23, 4, 1}, {0, 1, 1, 1}},
      {{23, 4, 2}, {0, 1, 1, 1}},
  };
  // The states build on each other within one model: the part made for kPartsNoFlags is still
  // there for the two states after it. The loop order therefore matters.
  for (State state : {kNoParts, kPartsNoFlags, kPartsFlags, kPartMode}) {
    SCOPED_TRACE(state);
    if (state == kPartsNoFlags) make_part(10);
    // Both later states have all four bits set, so the 0 for {1, 1, 2} in kPartMode comes from the
    // active part and not from a missing flag.
    PARTSSYS.flags = state >= kPartsFlags ? 0x20 | 0x40 | 0x80 | 0x2000 : 0;
    if (state == kPartMode) {
      Part p = make_part(10);
      ASSERT_EQ(C_parts_stactive(1, &p.element), 0);
    }
    // Drops anything logged while the state was prepared, so the map holds only what the next call
    // writes.
    dlgmgr_host::clear_transcript();
    C_parts_dsblmenu(0);
    std::map<Item, int32_t> got = enabled();
    for (const Row& r : rows) {
      auto it = got.find(r.item);
      // An item without a line is a failure, not a disabled item. The assertion also stops the
      // test before the end iterator is dereferenced.
      ASSERT_NE(it, got.end()) << std::get<0>(r.item) << " " << std::get<1>(r.item) << " " << std::get<2>(r.item);
      EXPECT_EQ(it->second, r.expect[state])
          << std::get<0>(r.item) << " " << std::get<1>(r.item) << " " << std::get<2>(r.item);
    }
  }
}

TEST_F(MenuUpdatesTest, OneMenuSetsOnlyItsItemsAndOthersOnlyTheMenuBar) {
  C_parts_dsblmenu(7);
  std::map<Item, int32_t> got = enabled();
  // The exact size together with the two lookups rules out any further item.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got.count({7, 2, 2}) && got.count({7, 2, 3}));
  for (int32_t menu : {5, 99}) {
    dlgmgr_host::clear_transcript();
    C_parts_dsblmenu(menu);
    EXPECT_TRUE(enabled().empty());
    EXPECT_TRUE(transcript_has("menu bar group 128 off")) << transcript();
  }
}

TEST_F(MenuUpdatesTest, MenuBarFollowsThePartsOfTheModel) {
  ASSERT_EQ(C_parts_gtinitfl(), 0);
  C_parts_dsblmbar();
  EXPECT_EQ(C_parts_gtinitfl(), 1);  // the first use marks the parts initialised
  EXPECT_TRUE(transcript_has("menu bar group 128 off"));
  EXPECT_TRUE(transcript_has("menu bar view items"));
  Part p = make_part(10);
  // Both words start from zero here and again before the second call, so the change of item 4 from
  // 1 to 2 comes from the part made active.
  PARTSC2.nested_highlight_off = PARTSC2.isolated_display_off = 0;
  dlgmgr_host::clear_transcript();
  C_parts_dsblmbar();
  // Outside part sub-mode: item 38 greyed, both display options off.
  EXPECT_TRUE(transcript_has("menu bar group 128 on"));
  EXPECT_FALSE(transcript_has("menu bar 33 1 0"));
  EXPECT_TRUE(transcript_has("menu bar 38 1 0"));
  EXPECT_TRUE(transcript_has("menu change 7 5 4 1"));
  EXPECT_TRUE(transcript_has("menu change 7 5 5 1"));
  ASSERT_EQ(C_parts_stactive(1, &p.element), 0);
  PARTSC2.nested_highlight_off = PARTSC2.isolated_display_off = 0;
  dlgmgr_host::clear_transcript();
  C_parts_dsblmbar();
  EXPECT_FALSE(transcript_has("menu bar 38 1 0"));
  EXPECT_TRUE(transcript_has("menu change 7 5 4 2"));
}

TEST_F(MenuUpdatesTest, DisplayOptionsAndGreyedItems) {
  PARTSC2.part_colour = 1;
  C_parts_chngmenu(1);
  PARTSC2.part_colour = 0;
  C_parts_chngmenu(0);
  C_parts_chngmenu(3);
  C_parts_graymenu(21, 3, -2);
  C_parts_graymenu(11, 3, 2);
  C_parts_graymenu(31, 3, 2);
  // Comparing the whole text fixes the order and number of lines. Part colour 1 gives value 2 and
  // colour 0 gives value 1; the three greying calls add only two lines.
  EXPECT_EQ(transcript(),
            "menu change 7 1 2 2\n"
            "menu change 7 1 2 1\n"
            "menu change 7 5 4 2\n"
            "menu change 7 5 5 2\n"
            "menu enabled 7 -1 3 -2 0\n"
            "menu enabled 7 -1 3 2 1\n");
}

TEST_F(MenuUpdatesTest, BusyIndicatorByKindSwitchAndValue) {
  struct Case {
    int32_t kind, when, switch_word;  // index into PARTSCOM.busy_switches
    bool shows;
  } cases[] = {
      {10, 1, 0, true},  {10, 0, 0, false}, {40, 2, 1, true},  {50, 0, 2, false}, {60, 1, 3, true},
      {70, 2, 3, false}, {20, 1, 4, false}, {20, 0, 4, true},  {30, 3, 4, true},  {30, 2, 4, false},
      {80, 2, 4, true},  {90, 1, 4, false},
  };
  // Each case runs with its switch off and then on. Kind 10 with when 1 writes nothing at first,
  // then the on and off lines; with when 0 it stays silent even with the switch set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.when);
    for (bool on : {false, true}) {
      // Clearing the whole block leaves the case's own switch as the only one that can be set.
      PARTSCOM = PartscomBlock{};
      PARTSCOM.busy_switches[c.switch_word] = on ? 1 : 0;
      dlgmgr_host::clear_transcript();
      C_parts_busycurs(c.kind, c.when, 21);
      C_parts_busycurs(c.kind, c.when, 11);
      C_parts_busycurs(c.kind, c.when, 31);
      EXPECT_EQ(transcript(), on && c.shows ? "busy on\nbusy off\n" : "");
    }
  }
  PARTSCOM.busy_switches[4] = 1;
  // Kind 30 with when 3 showed the indicator above with switch 4 set; under this mode the same
  // call must write nothing.
  C_parts_stmodbat(1);
  dlgmgr_host::clear_transcript();
  C_parts_busycurs(30, 3, 21);
  // Reset before the check, so the mode does not carry over into later tests.
  C_parts_stmodbat(0);
  EXPECT_EQ(transcript(), "");
}

}  // namespace
