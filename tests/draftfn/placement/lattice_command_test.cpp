// Item 4 of the placement family under the scripted dialog manager: a new
// lattice set up through its states, the refused spacings and counts, the
// spacing lists, the area, the subdivision and the reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace lattice_command_test {

// Runs C_fkap_ltcset against scripted answers and judges it by the stored lattice record, the
// messages shown and the recorded menu changes. A test calls begin first, which resets the state
// shared through MD and FKAPCM, then loads a script, then runs the command, which takes its
// answers from that script. Only afterwards is the record read back through lattice. One test
// walks a table of short dialogues; the other checks the order of events after a reset.
class LatticeCommand : public FrameTest {
 protected:
  void begin(bool existing) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    ssrlib_host::reset();
    SSR_ltc_erase(MD.current_instance);
    DLM_menu_setblock(1);
    DLM_msg_setblock(1);
    int32_t view = 0;
    C_meqry_getax(&view, FKAPCM.axis);
    // Spacing 10 and subdivision 1 are set for every run because the command works on the shared
    // FKAPCM. A row that leaves the subdivision at 3 would otherwise change the start of the next
    // one.
    FKAPCM.spacing[0] = FKAPCM.spacing[1] = 10.0;
    FKAPCM.subdivision = 1;
    if (existing) {
      LatticeRecord r{};
      int32_t st = 1;
      // The existing lattice gets spacing 4, not the 10 held in FKAPCM, so a test can tell which
      // of the two a value came from.
      ASSERT_EQ(C_mecrt_ltcdef(4.0, 4.0, &r, &st), 0);
      C_mgqry_update(1);
    }
  }
  static bool lattice(LatticeRecord* r) {
    int32_t st = 1;
    // A record with spacing 0 counts as no lattice, even when the read itself succeeds.
    return C_meqry_ltcrec(1, r, &st) == 0 && r->spacing[0] != 0.0;
  }
};

TEST_F(LatticeCommand, StatesAndTheirRefusals) {
  struct Row {
    const char* name;
    bool existing;
    const char* script;
    int32_t result;
    // Gets the record read back after the command; the subdivision rows ignore it and look at
    // FKAPCM instead.
    std::function<void(const LatticeRecord&)> check;
    std::vector<const char*> shown;
  };
  const std::vector<Row> rows = {
      {"new: origin, one spacing for both, no area", false, "menu 1 1\nkey 5 6\nkey 20\nback\nend\n", 1,
       [](const LatticeRecord& r) {
         EXPECT_EQ(r.origin[0], 5.0);
         EXPECT_EQ(r.origin[1], 6.0);
         EXPECT_EQ(r.spacing[0], 20.0);
         EXPECT_EQ(r.spacing[1], 20.0);
         EXPECT_EQ(r.display, 1);
         EXPECT_EQ(r.area[2], 0.0);
       },
       {"1/10", "1/11", "1/13", "1/23"}},
      {"the smallest spacing refused", false, "menu 1 1\nback\nkey 0.001 5\nkey 0.002 5\nback\nend\n", 1,
       [](const LatticeRecord& r) {
         // Of the two pairs keyed, 0.001 5 is refused with message 89 and 0.002 5 is taken.
         EXPECT_EQ(r.spacing[0], 0.002);
         EXPECT_EQ(r.spacing[1], 5.0);
       },
       {"1/89"}},
      {"an angle and an area ordered", false,
       "menu 1 1\nkey 1\nkey 90\nback\npoint 30 40\nkey 10\nkey 5\nend\n", 1,
       [](const LatticeRecord& r) {
         // The angle is keyed in degrees and recorded in radians, so 90 becomes pi/2.
         EXPECT_NEAR(r.angle, M_PI / 2, 1e-12);
         // The first corner is 30 40 and the second is keyed as 10, then 5. The record holds the
         // lower values first, whatever order the corners came in.
         EXPECT_EQ(r.area[0], 10.0);
         EXPECT_EQ(r.area[1], 5.0);
         EXPECT_EQ(r.area[2], 30.0);
         EXPECT_EQ(r.area[3], 40.0);
         EXPECT_EQ(count("rubber band 2 30 40"), 1) << "the band from the first corner";
       },
       {"1/12", "1/24", "1/66"}},
      {"a second corner of the neutral values asked again", false,
       "menu 1 1\nback\nback\nkey 1 1\nkey 0\nkey 0\nkey 4 4\nend\n", 1,
       [](const LatticeRecord& r) { EXPECT_EQ(r.area[2], 4.0); }, {"1/25"}},
      {"lists: x keyed, y copied for a new lattice", false, "menu 1 1\nmenu 5 2\nback\nkey 5 10\nback\nback\nend\n",
       1,
       [](const LatticeRecord& r) {
         EXPECT_EQ(r.count[0], 2);
         // Only the x list was keyed, as 5 10; the y list must have the same two entries.
         EXPECT_EQ(r.count[1], 2);
         EXPECT_EQ(r.list[1][1], 10.0);
       },
       {"1/15", "1/20", "1/21", "1/17"}},
      {"existing: the subdivision from 1 to 10", true, "menu 1 4\nkey 0\nkey 11\nkey 3\nend\n", 1,
       [](const LatticeRecord&) { EXPECT_EQ(FKAPCM.subdivision, 3); }, {"1/82", "1/84"}},
      {"existing: attention 4 sets the subdivision to 1", true, "menu 1 4\nkey 7\nmenu 1 4\nback\nmenu -1 0\n", 0,
       [](const LatticeRecord&) { EXPECT_EQ(FKAPCM.subdivision, 1); }, {"1/83"}},
      {"existing: the listing steps back to the origin", true, "menu 1 2\nback\nback\nback\nend\n", 1,
       [](const LatticeRecord& r) { EXPECT_EQ(r.spacing[0], 4.0); }, {"1/26", "1/68", "1/27"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin(row.existing);
    script(row.script);
    EXPECT_EQ(C_fkap_ltcset(), row.result);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    LatticeRecord r{};
    ASSERT_TRUE(lattice(&r));
    row.check(r);
    for (const char* m : row.shown) EXPECT_TRUE(shown(m)) << m;
  }
}

// The reset erases the lattice, greys the global items and starts as for
// a new lattice; the lattice written after it is drawn with its display
// on.
TEST_F(LatticeCommand, ResetStartsAsNew) {
  begin(true);
  script("menu 1 3\nback\nmenu 1 1\nback\nkey 8\nback\nend\n");
  EXPECT_EQ(C_fkap_ltcset(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  const std::vector<std::string> r = records();
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i] == text) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(at("menu bar 26 1 0"), 0);
  EXPECT_GE(at("menu bar 27 1 0"), 0);
  // Both calls give the first match, or -1 for none, so this proves that the items were greyed
  // before the origin was asked for.
  EXPECT_GT(at("message 1 10"), at("menu bar 27 1 0"));
  LatticeRecord lat{};
  ASSERT_TRUE(lattice(&lat));
  // 8 is the keyed value; 4 would be the erased lattice and 10 the spacing preset in begin.
  EXPECT_EQ(lat.spacing[0], 8.0);
  EXPECT_EQ(lat.display, 1);
  EXPECT_TRUE(ssrlib_host::lattice_drawn(MD.current_instance));
  // The number after the item tells what is set, 1 for enabled and 0 for ticked, so the display
  // item is ticked exactly once.
  EXPECT_EQ(count("menu bar 27 0 1"), 1);
}

}  // namespace lattice_command_test
