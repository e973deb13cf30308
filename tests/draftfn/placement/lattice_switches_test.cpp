// The global menu's lattice switches: item 26 flips the lattice record's
// second switch, item 27 its display (drawn or taken off), other items
// nothing; the items follow the view's lattice, greyed without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace lattice_switches_test {

class LatticeSwitches : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ssrlib_host::reset();
    SSR_ltc_erase(MD.current_instance);
  }
  static LatticeRecord lattice() {
    LatticeRecord r{};
    int32_t st = 1;
    EXPECT_EQ(C_meqry_ltcrec(1, &r, &st), 0);
    return r;
  }
  static void make_lattice(int32_t display, int32_t second) {
    LatticeRecord r{};
    int32_t st = 1;
    ASSERT_EQ(C_mecrt_ltcdef(10.0, 10.0, &r, &st), 0);
    r.display = display, r.second = second;
    ASSERT_EQ(C_meqry_ltcrec(2, &r, &st), 0);
  }
  // The last record that starts with the text, "" none.
  static std::string last(const std::string& start) {
    std::string found;
    for (const std::string& r : records())
      if (r.rfind(start, 0) == 0) found = r;
    return found;
  }
};

TEST_F(LatticeSwitches, SwitchesFlipTheRecordAndTheMenus) {
  const struct {
    const char* name;
    std::vector<int32_t> items;
    int32_t display, second;  // the record after the calls
    const char* bar;          // the last menu bar record
    const char* menu;         // the last menu change of block 1
  } rows[] = {
      {"25 does nothing", {25}, 1, 0, "", ""},
      {"26 flips the switch", {26}, 1, 1, "menu bar 26 0 1", "menu change 1 5 3 1"},
      {"26 twice restores it", {26, 26}, 1, 0, "menu bar 26 0 0", "menu change 1 5 3 2"},
      {"27 takes the display off", {27}, 0, 0, "menu bar 27 0 0", "menu change 1 5 2 2"},
      {"27 twice draws it again", {27, 27}, 1, 0, "menu bar 27 0 1", "menu change 1 5 2 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    ssrlib_host::reset();
    make_lattice(1, 0);
    SSR_ltc_draw(MD.current_instance);
    for (int32_t item : row.items) EXPECT_EQ(C_fkap_tglvw(item), 0);
    const LatticeRecord r = lattice();
    EXPECT_EQ(r.display, row.display);
    EXPECT_EQ(r.second, row.second);
    EXPECT_EQ(ssrlib_host::lattice_drawn(MD.current_instance), row.display == 1);
    EXPECT_EQ(last("menu bar"), row.bar);
    EXPECT_EQ(last("menu change"), row.menu);
  }
}

// Without a lattice the switches do nothing; the drawing of a lattice too
// fine to draw gives the notice.
TEST_F(LatticeSwitches, NoLatticeAndNothingDrawn) {
  EXPECT_EQ(C_fkap_tglvw(27), 0);
  EXPECT_EQ(C_fkap_tglvw(26), 0);
  EXPECT_EQ(last("menu bar"), "");
  LatticeRecord r{};
  int32_t st = 1;
  EXPECT_NE(C_meqry_ltcrec(1, &r, &st), 0);

  make_lattice(0, 0);
  r = lattice();
  r.spacing[0] = r.spacing[1] = 1e-6;
  ASSERT_EQ(C_meqry_ltcrec(2, &r, &st), 0);
  EXPECT_EQ(C_fkap_tglvw(27), 0);
  EXPECT_EQ(lattice().display, 1);
  EXPECT_FALSE(ssrlib_host::lattice_drawn(MD.current_instance));
  EXPECT_TRUE(shown("1/4"));
}

// The items follow the lattice: enabled and ticked by its switches, or
// unticked and greyed without one.
TEST_F(LatticeSwitches, ItemsFollowTheLattice) {
  const struct {
    const char* name;
    int32_t lattice;  // -1 none, else display + 2 * second
    std::vector<std::string> bar;
  } rows[] = {
      {"none", -1, {"menu bar 26 1 0", "menu bar 26 0 0", "menu bar 27 1 0", "menu bar 27 0 0"}},
      {"displayed", 1, {"menu bar 26 1 1", "menu bar 26 0 0", "menu bar 27 1 1", "menu bar 27 0 1"}},
      {"switch on, not displayed", 2,
       {"menu bar 26 1 1", "menu bar 26 0 1", "menu bar 27 1 1", "menu bar 27 0 0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    if (row.lattice >= 0) make_lattice(row.lattice & 1, row.lattice >> 1);
    C_fkap_tglref();
    std::vector<std::string> bar;
    for (const std::string& r : records())
      if (r.rfind("menu bar", 0) == 0) bar.push_back(r);
    EXPECT_EQ(bar, row.bar);
  }
}

}  // namespace lattice_switches_test
