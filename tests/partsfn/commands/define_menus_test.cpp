// The define menu and the change-placement menu, and the library settings
// item they share: the refusals, and the part's
// library window shown display-only and left.
#include "partsfn/commands/define_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "partsfn/display/desc_windows.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_queries.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class DefineMenusTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    parts_pop_set_callbacks(66, ListWinCallback{&parts_desc_content}, ListWinCallback{&parts_desc_event});
    PARTSSYS.flags = 0x20;
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    LibRecord lib{};
    std::memset(&lib, ' ', offsetof(LibRecord, line_count));
    std::memcpy(lib.name, "MECH", 4);
    lib.line_count = 1;
    lib.lines[0].column = 1;
    lib.lines[0].length = 20;
    lib.lines[0].key = 1;
    std::memset(lib.lines[0].title, ' ', sizeof lib.lines[0].title);
    std::memcpy(lib.lines[0].title, "NAME", 4);
    lib.display_order[0] = 1;
    PARTSLIB.current = PARTSLIB.import = lib;
  }
  Part part(const char* id) {
    Part p = make_part(PART_KIND_OWN);
    PartId pid{};
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
    PartDesc desc{};
    std::memset(desc.text, ' ', sizeof desc.text);
    std::memcpy(desc.text, "HEX BOLT", 8);
    C_parts_stdesc(1, &p.element, desc);
    return p;
  }
  static bool shown(uint32_t number) { return transcript_has("message 7 " + std::to_string(number)); }
};

TEST_F(DefineMenusTest, LibrarySettingsRefuseWithoutTheSettingOrAnId) {
  Part named = part("BOLT|1");
  Part blank = part("");
  struct Case {
    const char* name;
    int32_t flags;
    ElemPtr part;
    int32_t result;
    uint32_t message;
  } cases[] = {
      {"no library settings in the system file", 0, named.element, 10, 100},
      {"a blank id", 0x20, blank.element, 41, 310},
      {"no part", 0x20, ElemPtr{0, 0}, 41, 310},
  };
  for (const Case& c : cases) {
    PARTSSYS.flags = c.flags;
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_library_settings(3, 1, &c.part, &refusal), c.result) << c.name;
    EXPECT_TRUE(shown(c.message)) << c.name << "\n" << transcript();
    EXPECT_EQ(refusal, static_cast<int32_t>(parts_message_id(kPartsMessageBlock, c.message))) << c.name;
    EXPECT_FALSE(transcript_has("window make 66")) << c.name;
  }
}

// Menu 4 from the submenu: the view's first own part becomes active, its
// library window shows its description display-only, and a pick outside
// the menu leaves it.
TEST_F(DefineMenusTest, ThePlacementMenuShowsTheActivePartsLibraryWindow) {
  Part p = part("BOLT|1");
  script("menu 3 1\nwindow 66 3 button\nmenu -1 1\n");
  dlgmgr_host::clear_transcript();
  int32_t refusal = 0;
  EXPECT_EQ(parts_placement_menu(&refusal), 5);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  EXPECT_EQ(active, p.element);
  for (const char* line : {"menu show 7 4", "menu enabled 7 4 3 1 1", "message 7 21 MECH    ", "protected 66 4 1",
                           "label 66 2 NAME                ", "keyin 66 4 HEX BOLT", "clear field 7 21",
                           "menu change 7 4 3 0"})
    EXPECT_TRUE(transcript_has(line)) << line << "\n" << transcript();
}

TEST_F(DefineMenusTest, ThePlacementMenuOffersNoLibrarySettingsToAPartWithoutId) {
  part("");
  script("menu -1 1\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_placement_menu(&refusal), 5);
  EXPECT_TRUE(transcript_has("menu enabled 7 4 3 1 0")) << transcript();
}

TEST_F(DefineMenusTest, ThePlacementMenuNeedsAnOwnPart) {
  int32_t refusal = 0;
  EXPECT_EQ(parts_placement_menu(&refusal), 28);
  EXPECT_TRUE(shown(27)) << transcript();
}

TEST_F(DefineMenusTest, ThePartIdItemStoresAKeyedIdThatPasses) {
  Part p = part("BOLT|1");
  part("NUT|1");
  DLM_menu_setid(4);
  struct Case {
    const char* script;
    int32_t result;
    const char* id;    // the part's id afterwards
    uint32_t refusal;  // 0 none
  } cases[] = {
      {"text BOLT|2\n", 0, "BOLT|2", 0},
      {"menu 2 1\ntext BOLT|3\n", 0, "BOLT|3", 0},  // its own item asks again
      {"text NUT|1\nend\n", 6, "BOLT|3", 325},      // another part's id
      {"menu 3 1\n", 5, "BOLT|3", 0},
      {"end\n", 6, "BOLT|3", 0},
  };
  for (const Case& c : cases) {
    script(c.script);
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_part_id(2, 1, &p.element, &refusal), c.result) << c.script;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.script << dlgmgr_host::failure();
    PartId id{};
    C_parts_gtpartid(3, &p.element, &id);
    char flat[kPartFlatIdBytes] = {};
    C_parts_flatid(PARTS_ID_AND_SUFFIX | PARTS_FLAT_TRIM, id, flat);
    EXPECT_STREQ(flat, c.id) << c.script;
    EXPECT_TRUE(shown(4)) << c.script << transcript();
    EXPECT_EQ(shown(325), c.refusal == 325) << c.script << transcript();
  }
}

// The placement item of menu 4: a position indicated or keyed becomes the
// part's origin at the view's direction and scale; a pick of another item
// leaves the placement as it was.
TEST_F(DefineMenusTest, ThePlacementItemWritesTheOriginToThePart) {
  Part p = part("BOLT|1");
  DLM_menu_setid(4);
  struct Case {
    const char* script;
    int32_t result;
    double x, y;
  } cases[] = {
      {"point 10 20\n", 0, 10.0, 20.0},
      {"text 5,6\n", 0, 5.0, 6.0},
      {"text 7\nkey 8\n", 0, 7.0, 8.0},  // the second number asked for
      {"menu 3 1\n", 5, 7.0, 8.0},
  };
  for (const Case& c : cases) {
    script(c.script);
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0, placed = 0;
    EXPECT_EQ(parts_part_place(4, 2, 2, &p.element, &placed, &refusal), c.result) << c.script;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.script << dlgmgr_host::failure();
    EXPECT_EQ(placed, c.result == 0 ? 1 : 0) << c.script;
    double placement[5] = {};
    ASSERT_EQ(C_mgqry_retrve(&p.element, 5, 0, placement), 0);
    EXPECT_DOUBLE_EQ(placement[0], c.x) << c.script;
    EXPECT_DOUBLE_EQ(placement[1], c.y) << c.script;
    EXPECT_DOUBLE_EQ(placement[2], 1.0) << c.script;
    EXPECT_DOUBLE_EQ(placement[3], 0.0) << c.script;
    EXPECT_DOUBLE_EQ(placement[4], 1.0) << c.script;
    EXPECT_EQ(shown(304), c.result == 0) << c.script << transcript();
  }
}

// A change of placement takes the view off the display and draws it
// again once the part and its origin element carry the new placement.
TEST_F(DefineMenusTest, AChangeOfPlacementRedrawsTheView) {
  Part p = part("BOLT|1");
  DLM_menu_setid(4);
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  const std::string shown_view = std::to_string(view.model) + "/" + std::to_string(view.elem);
  const size_t before = ssrlib_host::journal().size();
  script("point 10 20\n");
  int32_t refusal = 0, placed = 0;
  ASSERT_EQ(parts_part_place(4, 2, 2, &p.element, &placed, &refusal), 0);
  const std::vector<std::string>& journal = ssrlib_host::journal();
  const auto first = journal.begin() + static_cast<std::ptrdiff_t>(before);
  const auto off = std::find(first, journal.end(), "off " + shown_view);
  ASSERT_NE(off, journal.end());
  EXPECT_NE(std::find(off, journal.end(), "draw " + shown_view), journal.end());
}

// Menu 3: each new part is asked for its id and then its placement; only a
// part with both survives, made active, and attention 4 takes it back.
class DefineMenuTest : public DefineMenusTest {
 protected:
  static int32_t own_parts() {
    ElemPtr view{0, 0};
    C_parts_getvdp(&view);
    int32_t counts[5] = {}, any = 0;
    C_parts_ckpexist(view.model, counts, &any);
    return counts[0];
  }
  // Part elements in the model, and those of them whose header is gone.
  static int32_t part_elements(bool orphans_only = false) {
    int32_t n = 0;
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      ElemPtr e{MD.current_instance, p};
      if (C_mgqry_getgt(&e) != PARTS_TYPE_ELEMENT) continue;
      ElemPtr h = header_of(e);
      if (!orphans_only || h.elem == 0 || C_mgqry_getgt(&h) != PARTS_TYPE_HEADER) ++n;
    }
    return n;
  }
  static std::string active_id() {
    ElemPtr active{0, 0};
    if (C_parts_gtactpa(&active) != 0) return "";
    PartId id{};
    C_parts_gtpartid(3, &active, &id);
    char flat[kPartFlatIdBytes] = {};
    C_parts_flatid(PARTS_ID_AND_SUFFIX | PARTS_FLAT_TRIM, id, flat);
    return flat;
  }
};

TEST_F(DefineMenuTest, OnlyAPartWithIdAndPlacementSurvives) {
  struct Case {
    const char* name;
    const char* script;
    int32_t result;
    int32_t parts;   // own parts afterwards
    const char* id;  // the active part's id afterwards ("" none)
    bool undone;     // 7/327 shown
  } cases[] = {
      {"left at once", "menu -1 1\n", 5, 0, "", false},
      {"left after the id", "text BOLT|1\nmenu -1 1\n", 5, 0, "", false},
      {"ended after the id", "text BOLT|1\nend\n", 6, 0, "", false},
      {"complete", "text BOLT|1\npoint 10 20\nend\n", 6, 1, "BOLT|1", false},
      {"complete, then its id changed", "text BOLT|1\npoint 10 20\nmenu 2 1\ntext BOLT|2\nend\n", 6, 1, "BOLT|2",
       false},
      {"complete, taken back, the next one left", "text BOLT|1\npoint 10 20\nback\nend\n", 6, 0, "", true},
      {"taken back, the next one complete", "text BOLT|1\npoint 1 2\nback\ntext NUT|1\npoint 3 4\nend\n", 6, 1,
       "NUT|1", true},
  };
  for (const Case& c : cases) {
    DLM_menu_change(3, 2, 0);  // the menu entered with nothing chosen
    script(c.script);
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_define_menu(&refusal), c.result) << c.name;
    EXPECT_FALSE(dlgmgr_host::failed()) << c.name << dlgmgr_host::failure() << "\n" << transcript();
    EXPECT_EQ(own_parts(), c.parts) << c.name;
    // A part taken back or left goes with its part element.
    EXPECT_EQ(part_elements(), c.parts) << c.name;
    EXPECT_EQ(part_elements(true), 0) << c.name;
    EXPECT_EQ(active_id(), c.id) << c.name;
    EXPECT_EQ(shown(327), c.undone) << c.name << "\n" << transcript();
    EXPECT_TRUE(shown(4)) << c.name;
    ElemPtr active{0, 0};
    if (C_parts_gtactpa(&active) == 0) {
      double placement[5] = {};
      ASSERT_EQ(C_mgqry_retrve(&active, 5, 0, placement), 0) << c.name;
      EXPECT_TRUE(placement[0] != 0.0 && placement[4] == 1.0) << c.name;
      C_parts_exitpmod();
      parts_erase_whole(&active);  // the next case starts from an empty view
    }
  }
}

// In part mode the new part hangs under the active part's header, attention
// 4 makes the former part active again, and an active part that would be
// dropped as empty refuses the menu.
TEST_F(DefineMenuTest, InPartModeTheNewPartNestsInTheActivePart) {
  Part outer = part("PLATE|1");
  ASSERT_EQ(C_parts_stactive(1, &outer.element), 0);
  script("text BOLT|1\npoint 1 2\nback\ntext NUT|1\npoint 3 4\nend\n");
  int32_t refusal = 0;
  EXPECT_EQ(parts_define_menu(&refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(shown(327)) << transcript();
  EXPECT_TRUE(transcript_has("message 7 12 BOLT            |1   ")) << transcript();  // the part taken back
  EXPECT_EQ(own_parts(), 2);
  EXPECT_EQ(part_elements(), 2);
  EXPECT_EQ(part_elements(true), 0);
  EXPECT_EQ(active_id(), "NUT|1");
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  const std::vector<ElemPtr> nested = members(outer.header);
  EXPECT_NE(std::find(nested.begin(), nested.end(), active), nested.end());

  Part empty = part("");
  ASSERT_EQ(C_parts_stactive(1, &empty.element), 0);
  dlgmgr_host::clear_transcript();
  refusal = 0;
  EXPECT_EQ(parts_define_menu(&refusal), 0);
  EXPECT_EQ(refusal, static_cast<int32_t>(parts_message_id(kPartsMessageBlock, 311)));
  EXPECT_EQ(own_parts(), 3);
}

}  // namespace
