// The part tree window 67 run under a scripted operator (a line chosen, a
// long tree read in pages), and the toggles of parts in and out of the
// temporary group on small part trees.
#include "partsfn/display/tree_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "partsfn/display/desc_windows.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/work_lists.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coreutil/coreutil.h"

namespace {

// A library record of two description lines for the search window.
LibRecord tree_bom_library() {
  LibRecord lib{};
  std::memset(&lib, ' ', offsetof(LibRecord, line_count));
  std::memcpy(lib.name, "MECH", 4);
  lib.line_count = 2;
  for (int32_t i = 0; i < 2; ++i) {
    lib.lines[i].column = 1 + 20 * i;
    lib.lines[i].length = 20;
    lib.lines[i].key = i + 1;
    std::memset(lib.lines[i].title, ' ', sizeof lib.lines[i].title);
    std::memcpy(lib.lines[i].title, "LINE", 4);
    lib.display_order[i] = i + 1;
  }
  return lib;
}

class TreeWindowsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    parts_pop_set_callbacks(67, ListWinCallback{&parts_tree_content}, ListWinCallback{&parts_tree_event});
    PARTSCOM.tree_indent = 2;
    PARTSCOM.tree_size[0] = 80;
    PARTSCOM.tree_size[1] = 10;
    C_group_sbclrtmp();
  }
  void TearDown() override {
    C_group_sbclrtmp();
    parts_pop_freelinemap();
    DisplayTest::TearDown();
  }
  Part part(int32_t kind, const char* id, const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p = make_part_in(kind, parent);
    PartId pid{};
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
    return p;
  }
  static bool grouped(const Part& p) {
    int32_t flag = 0;
    return C_group_sbinqtmp(&p.element, &flag) == 0 && flag != 0;
  }
  static int32_t toggle(const Part& p) {
    ElemPtr none{0, 0};
    int32_t state = -1;
    return parts_tempgroup_toggle(67, WOD_PARTS_TREE_LST_CHOOSE, &none, &none, &p.element, &state);
  }
  // The tree of the view in window 67, mode 0, with the script.
  int32_t choose(const std::string& text, ElemPtr* chosen) {
    script(text);
    dlgmgr_host::clear_transcript();
    PartId id{};
    return C_parts_dsptree(1, 1, 0, &view, chosen, &id);
  }
  // The rows area as the bill-of-materials command makes it; closed
  // with C_parts_tblend.
  static void open_bom_rows() {
    TABLE = TableBlock{};
    ASSERT_EQ(bom_rows_alloc(), 0);
    TABLE.layout = std::calloc(1, sizeof(BomLayout));
    TABLE.state = std::calloc(1, sizeof(BomTableState));
    TABLE.element_slots = std::calloc(1, sizeof(BomElementSlots));
    C_parts_tblinit();
  }
  static std::vector<int32_t> highlighted_lines() {
    const int32_t count = DLM_pop_GetListHighlightCount(67, WOD_PARTS_TREE_LST_CHOOSE);
    std::vector<int32_t> positions(2 * static_cast<size_t>(std::max(count, 0)) + 2, 0);
    DLM_pop_GetListHighlightPos(67, WOD_PARTS_TREE_LST_CHOOSE, positions.data());
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < count; ++i) lines.push_back(positions[2 * static_cast<size_t>(i)]);
    return lines;
  }
  static int32_t listed_lines() {
    int32_t lines = 0;
    for (char text[300]; DLM_pop_GetListItem(67, WOD_PARTS_TREE_LST_CHOOSE, lines + 1, text) == 0;) ++lines;
    return lines;
  }
};

TEST_F(TreeWindowsTest, AChosenLineEndsTheWindowWithItsPart) {
  Part a = part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B", a.header);
  part(PART_KIND_OWN, "C");
  struct Case {
    const char* event;
    ElemPtr part;
  } cases[] = {{"window 67 2 list 2\n", b.element}, {"window 67 2 list 1 21\n", a.element}};
  for (const Case& c : cases) {
    ElemPtr chosen{};
    ASSERT_EQ(choose(c.event, &chosen), 0) << c.event;
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(chosen, c.part) << c.event;
    EXPECT_TRUE(transcript_has("window close 67")) << transcript();
  }
  ElemPtr chosen{9, 9};
  EXPECT_EQ(choose("window 67 5 button\n", &chosen), 3001);
}

// A tree of exactly 25 parts takes a whole page and an empty second one;
// one part more makes a second page of one line.  Every line is in the
// line map and the last one can be chosen.
TEST_F(TreeWindowsTest, LongTreesAreReadPageByPage) {
  for (int32_t count : {25, 26}) {
    SetUp();
    std::vector<Part> parts;
    for (int32_t i = 0; i < count; ++i) parts.push_back(part(PART_KIND_OWN, ("P" + std::to_string(i)).c_str()));
    ElemPtr chosen{};
    ASSERT_EQ(choose("window 67 2 list " + std::to_string(count) + "\n", &chosen), 0) << count;
    EXPECT_EQ(listed_lines(), count);
    EXPECT_EQ(chosen, parts.back().element) << count;
    int32_t element = 0, line = 0;
    EXPECT_EQ(parts_pop_elemofline(count, &element), 1);
    EXPECT_EQ(element, parts.back().element.elem);
    EXPECT_EQ(parts_pop_lineofelem(parts.front().element.elem, &line), 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(parts_pop_elemofline(count + 1, &element), 0);
    TearDown();
  }
  SetUp();
}

TEST_F(TreeWindowsTest, TheActivePartsLineIsHighlightedInMode0) {
  part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B");
  WinRequest request{};
  request.element = b.element;
  int32_t result = -1;
  ASSERT_EQ(DLM_pop_MakeWindow(67), 0);
  TreeLineFilter filters[kTreeFilterModes];
  parts_tree_filters(filters);
  ElemPtr root = view;
  ASSERT_EQ(C_parts_gtnestpa(4, 0, &root, 0), 0);
  ASSERT_EQ(parts_pop_filltree(&result, 67, WOD_PARTS_TREE_LST_CHOOSE, &request, filters[0]), 1);
  EXPECT_EQ(request.line, 2);
  int32_t positions[8] = {};
  ASSERT_EQ(DLM_pop_GetListHighlightPos(67, WOD_PARTS_TREE_LST_CHOOSE, positions), 1);
  EXPECT_EQ(positions[0], 2);
  C_parts_clrarea(1);
}

TEST_F(TreeWindowsTest, ANestedPartOfALibraryPartTogglesTheWholeLibraryPart) {
  Part lib = part(PART_KIND_LIBRARY, "L");
  Part inner = part(PART_KIND_LIBRARY, "N", lib.header);
  EXPECT_EQ(toggle(inner), 0);
  EXPECT_TRUE(grouped(lib));
  EXPECT_TRUE(grouped(inner));
  EXPECT_EQ(toggle(inner), 0);
  EXPECT_FALSE(grouped(lib));
  EXPECT_FALSE(grouped(inner));
}

TEST_F(TreeWindowsTest, TakingAPartOutTakesItsNestedAndEnclosingPartsOut) {
  Part a = part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B", a.header);
  Part c = part(PART_KIND_OWN, "C", b.header);
  Part other = part(PART_KIND_OWN, "D");
  ASSERT_EQ(toggle(a), 0);
  ASSERT_EQ(toggle(other), 0);
  EXPECT_TRUE(grouped(a) && grouped(b) && grouped(c));
  EXPECT_EQ(toggle(b), 0);
  EXPECT_FALSE(grouped(a));
  EXPECT_FALSE(grouped(b));
  EXPECT_FALSE(grouped(c));
  EXPECT_TRUE(grouped(other));
}

TEST_F(TreeWindowsTest, RefusedPartsLeaveTheGroupAsItWas) {
  Part a = part(PART_KIND_OWN, "A");
  Part s = part(PART_KIND_OWN, "S", a.header);
  Part twin = part(PART_KIND_OWN, "S");
  share(s.header, twin.header);
  Part under_shared = part(PART_KIND_OWN, "U", s.header);
  Part erased = part(PART_KIND_OWN, "E");
  C_merpl_setersb(1, &erased.element);
  Part hiding = part(PART_KIND_OWN, "H");
  Part hidden = part(PART_KIND_OWN, "HH", hiding.header);
  C_mgrpl_setshob(0, &hiding.element);
  C_mgqry_update(1);
  for (const Part* p : {&under_shared, &erased, &hidden}) {
    dlgmgr_host::clear_transcript();
    EXPECT_EQ(toggle(*p), POP_NOT_FOUND);
    EXPECT_FALSE(grouped(*p));
    EXPECT_TRUE(transcript_has("label 67 1 T0/346")) << transcript();
  }
  ElemPtr none{0, 0}, first{0, 0};
  C_group_sbnxttmp(&none, &first);
  EXPECT_EQ(first.elem, 0);
}

// Mode 4 waits for window events alone with its object 4 greyed while no
// line is highlighted; a chosen part with its nested parts highlights
// lines, and the window then also admits attention 4 and enables object 4.
TEST_F(TreeWindowsTest, TheSelectionWindowsMaskFollowsItsHighlightedLines) {
  Part a = part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B", a.header);
  Part c = part(PART_KIND_OWN, "C");
  script("window 67 2 list 1\nwindow 67 4 button\n");
  dlgmgr_host::clear_transcript();
  ElemPtr chosen{};
  PartId id{};
  C_parts_dsptree(16, 1, 0, &view, &chosen, &id);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  const std::string t = transcript();
  EXPECT_NE(t.find("enabled 67 4 0\nattn 0x40: window 67 2 kind 7 1"), std::string::npos) << t;
  EXPECT_NE(t.find("enabled 67 4 1\nattn 0x48: window 67 4 kind 4"), std::string::npos) << t;
  EXPECT_TRUE(grouped(a));
  EXPECT_TRUE(grouped(b));
  EXPECT_FALSE(grouped(c));
}

// Mode 3 collects a chosen part's bill-of-materials rows (kind 2 the part
// alone, any other kind with its nested parts), and a second choice
// releases them; after each choice exactly the lines of collected parts
// are highlighted.
TEST_F(TreeWindowsTest, TheBillOfMaterialsWindowMarksCollectedParts) {
  Part a = part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B", a.header);
  Part c = part(PART_KIND_OWN, "C");
  struct Case {
    int32_t kind;
    const char* lines;      // the lines chosen, one after the other
    bool a, b, c;           // collected afterwards
    std::vector<int32_t> highlighted;
  } cases[] = {
      {1, "1", true, true, false, {1, 2}},
      {2, "1", true, false, false, {1}},
      {0, "1 3", true, true, true, {1, 2, 3}},
      {1, "1 3 1", false, false, true, {3}},
      {2, "2 3 3", false, true, false, {2}},
  };
  for (const Case& k : cases) {
    C_group_sbclrtmp();
    open_bom_rows();
    std::string text;
    for (const char* l = k.lines; *l; ++l)
      if (*l != ' ') text += std::string("window 67 2 list ") + *l + "\n";
    script(text + "window 67 5 button\n");
    dlgmgr_host::clear_transcript();
    ElemPtr chosen{};
    PartId id{};
    EXPECT_EQ(C_parts_dsptree(8, k.kind, 0, &view, &chosen, &id), 3001) << k.lines;
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(grouped(a), k.a) << k.kind << " " << k.lines;
    EXPECT_EQ(grouped(b), k.b) << k.kind << " " << k.lines;
    EXPECT_EQ(grouped(c), k.c) << k.kind << " " << k.lines;
    EXPECT_EQ(highlighted_lines(), k.highlighted) << k.kind << " " << k.lines << "\n" << transcript();
    C_parts_tblend();
  }
}

// The search button of mode 3 finds a part in the search window and
// collects it with its nested parts; its lines are highlighted and the
// window stays open for more.  A part that yields no row (a blank id) is
// refused with the window's message.
TEST_F(TreeWindowsTest, TheBillOfMaterialsWindowCollectsAPartFoundBySearch) {
  parts_pop_set_callbacks(68, ListWinCallback{&parts_srch_content}, ListWinCallback{&parts_srch_event});
  PARTSLIB.current = tree_bom_library();
  PARTSLIB.import = tree_bom_library();
  Part a = part(PART_KIND_OWN, "A");
  Part b = part(PART_KIND_OWN, "B", a.header);
  Part c = part(PART_KIND_OWN, "C");
  open_bom_rows();
  script("window 67 3 button\nwindow 68 5 keyin A\nwindow 68 14 button\nwindow 68 4 button\n"
         "window 67 5 button\n");
  dlgmgr_host::clear_transcript();
  ElemPtr chosen{};
  PartId id{};
  EXPECT_EQ(C_parts_dsptree(8, 1, 0, &view, &chosen, &id), 3001);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_TRUE(grouped(a));
  EXPECT_TRUE(grouped(b));
  EXPECT_FALSE(grouped(c));
  EXPECT_EQ(highlighted_lines(), (std::vector<int32_t>{1, 2})) << transcript();
  EXPECT_EQ(TABLE.row_count, 2);
  C_parts_tblend();

  Part blank = part(PART_KIND_OWN, " ");
  open_bom_rows();
  C_group_sbclrtmp();
  dlgmgr_host::clear_transcript();
  ASSERT_EQ(DLM_pop_MakeWindow(67), 0);
  TreeLineFilter filters[kTreeFilterModes];
  parts_tree_filters(filters);
  WinRequest request{};
  request.element = view;
  int32_t result = -1;
  ElemPtr root = view;
  ASSERT_EQ(C_parts_gtnestpa(4, 0, &root, 0), 0);
  ASSERT_EQ(parts_pop_filltree(&result, 67, WOD_PARTS_TREE_LST_CHOOSE, &request, filters[3]), 1);
  C_parts_clrarea(1);
  EXPECT_EQ(parts_tree_markbom(67, WOD_PARTS_TREE_LST_CHOOSE, 2, &blank.element), POP_DLGMGR_FAILED);
  EXPECT_TRUE(transcript_has("label 67 1 T0/345")) << transcript();
  EXPECT_FALSE(grouped(blank));
  EXPECT_TRUE(highlighted_lines().empty());
  C_parts_tblend();
}

}  // namespace
