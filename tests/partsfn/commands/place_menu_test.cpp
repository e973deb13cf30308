// Placing parts of the current model again: copies and shared uses, the
// nesting limit, the climb from a nested library part, the placement loop's
// relative steps and a placement that cannot be finished.
#include "partsfn/commands/place_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "partsfn/display/messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_mode.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/part_edits.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

class PlaceMenuTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    DLM_menu_setblock(7);
    DLM_msg_setblock(kPartsMessageBlock);
    for (int32_t v : {11, 12, 13}) C_parts_paglval(PARTS_GV_SET, v, nullptr);
    C_parts_stimpmod(0);
  }
  ElemPtr view() {
    ElemPtr v{0, 0};
    C_parts_getvdp(&v);
    return v;
  }
  // The part elements lying directly in the container.
  std::vector<ElemPtr> parts_in(const ElemPtr& container) {
    std::vector<ElemPtr> out;
    for (const ElemPtr& e : members(container))
      if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT) out.push_back(e);
    return out;
  }
  static ElemPtr set_of(const ElemPtr& part) {
    ElemPtr set{0, 0};
    const ElemPtr header = header_of(part);
    C_mgqry_getstptr(&header, &set);
    return set;
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
};

TEST_F(PlaceMenuTest, CopiesAndSharedUsesOfOwnAndLibraryParts) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t shared;
  } cases[] = {
      {"own part copied", PART_KIND_OWN, 0},
      {"own part shared", PART_KIND_OWN, 1},
      {"library part shared", PART_KIND_LIBRARY, 1},
  };
  for (const Case& c : cases) {
    Part source = make_part(c.kind);
    member_of(source.header);
    const PlacementAxis axis{50.0, 20.0, 0.0, 1.0, 2.0};
    ElemPtr made{0, 0};
    ASSERT_EQ(parts_place_copy(c.shared, &axis, 7.5, 1, &source.element, &made), 0) << c.name;
    ASSERT_NE(made.elem, 0) << c.name;
    double placed[5] = {};
    C_mgqry_retrve(&made, 5, 0, placed);
    EXPECT_DOUBLE_EQ(placed[0], 50.0) << c.name;
    EXPECT_DOUBLE_EQ(placed[3], 1.0) << c.name;
    EXPECT_DOUBLE_EQ(placed[4], 2.0) << c.name;
    double z = 0.0;
    int32_t contour = 0;
    C_parts_gtzvalue(&made, &z);
    C_parts_gtcontsw(&made, &contour);
    EXPECT_EQ(z, 7.5) << c.name;
    EXPECT_EQ(contour, 1) << c.name;
    EXPECT_EQ(members(header_of(made)).size(), members(source.header).size()) << c.name;
    // A shared use of an own part lies in one set with its source; a copy
    // in none, and so does a library part, which is shared only through
    // its library drawing.
    const ElemPtr set = set_of(made);
    const bool in_set = c.shared && c.kind == PART_KIND_OWN;
    EXPECT_EQ(set.elem != 0, in_set) << c.name;
    if (in_set) {
      EXPECT_EQ(set, set_of(source.element)) << c.name;
    }
    EXPECT_EQ(C_parts_gtimppa(), 0) << c.name;
  }
}

TEST_F(PlaceMenuTest, APartThatCannotBeFinishedIsTakenAwayAgain) {
  Part source = make_part(PART_KIND_OWN);
  member_of(source.header);
  const size_t before = parts_in(view()).size();
  // The copy's own stores pass (header, part element, member), the set
  // that makes it a shared use cannot be stored.
  coreutil_host::fail_stores_after(3, 1);
  const PlacementAxis axis{5.0, 5.0, 1.0, 0.0, 1.0};
  ElemPtr made{0, 0};
  EXPECT_EQ(parts_place_copy(1, &axis, 3.0, 1, &source.element, &made), 100);
  EXPECT_EQ(made.elem, 0);
  EXPECT_EQ(parts_in(view()).size(), before);
}

// The nesting limit of 100 levels: the source's depth and the part
// headers from the active part up to its view added.
TEST_F(PlaceMenuTest, PlacingIntoTheActivePartStopsBeyondAHundredLevels) {
  // The source holds one nested part: two levels.
  Part source = make_part(PART_KIND_OWN);
  member_of(make_part_in(PART_KIND_OWN, source.header).header);
  std::vector<Part> chain{make_part(PART_KIND_OWN)};
  for (int32_t level = 2; level <= 100; ++level) chain.push_back(make_part_in(PART_KIND_OWN, chain.back().header));
  struct Case {
    size_t levels;  // headers from the target up to the view
    int32_t result;
  } cases[] = {{98, 6}, {99, 11}};  // 100 and 101 levels
  for (const Case& c : cases) {
    const Part& target = chain[c.levels - 1];
    ASSERT_EQ(C_parts_stactive(1, &target.element), 0);
    script("end\n");
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(parts_place_existing_start(&source.element, &target.header, &target.element, 0, &refusal), c.result)
        << c.levels;
    EXPECT_EQ(transcript_has("message 7 35"), c.result == 11) << c.levels << "\n" << transcript();
    EXPECT_EQ(transcript_has("message 7 57"), c.result != 11) << c.levels;
  }
}

TEST_F(PlaceMenuTest, ANestedLibraryPartIsPlacedAsItsOutermostLibraryPart) {
  Part own = make_part(PART_KIND_OWN);
  Part outer = make_part_in(PART_KIND_LIBRARY, own.header);
  Part inner = make_part_in(PART_KIND_LIBRARY, outer.header);
  member_of(inner.header);
  script("point 100 0\nend\n");
  int32_t refusal = 0;
  ElemPtr v = view();
  EXPECT_EQ(parts_place_existing_start(&inner.element, &v, nullptr, 0, &refusal), 6);
  const std::vector<ElemPtr> placed = parts_in(v);
  ASSERT_EQ(placed.size(), 2u);  // the own part and the new one
  // The new part is a copy of the outer library part, the inner one in it.
  EXPECT_EQ(C_mgqry_getsgt(&placed[1]), PART_KIND_LIBRARY);
  EXPECT_EQ(parts_in(header_of(placed[1])).size(), 1u);
}

// Each point after a placement is asked relative to the part just placed;
// a key-in of placement values that answers 0 starts from the source again.
TEST_F(PlaceMenuTest, TheLoopPlacesRelativeToTheLastPartUntilValuesAreKeyed) {
  Part source = make_part(PART_KIND_OWN);
  member_of(source.header);
  DLM_menu_setid(7);
  script("menu 2 2\n" + pick(source.element) + "point 10 0\npoint 20 0\nmenu 2 1\ntext 2\npoint 30 0\nend\n");
  dlgmgr_host::clear_transcript();
  int32_t refusal = 0;
  EXPECT_EQ(parts_place_menu(&refusal), 6);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(parts_in(view()).size(), 4u);
  // The prompts of the steps in order: 57 asks from the source, 60 from
  // the part placed last (the step the key-in interrupted, then again
  // from the source after it).
  std::string steps;
  const std::string t = transcript();
  for (size_t at = t.find("message 7 "); at != std::string::npos; at = t.find("message 7 ", at + 1)) {
    const std::string number = t.substr(at + 10, t.find('\n', at) - at - 10);
    if (number == "57" || number == "60") steps += number + " ";
  }
  EXPECT_EQ(steps, "57 60 60 57 60 ") << t;
  double scale = 0.0;
  C_parts_paglval(PARTS_GV_GET, 11, &scale);
  EXPECT_EQ(scale, 2.0);
}

TEST_F(PlaceMenuTest, ARefusedSourceShowsItsMessage) {
  make_part(PART_KIND_OWN);
  script("menu 2 2\ntext NOSUCH|1\nend\n");
  DLM_menu_setid(7);
  dlgmgr_host::clear_transcript();
  int32_t refusal = 0;
  EXPECT_EQ(parts_place_menu(&refusal), 6);
  EXPECT_TRUE(transcript_has("message 7 26")) << transcript();
}

}  // namespace
