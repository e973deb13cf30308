// List-window definitions: the selection by code, the size rules, the
// values of new definitions and what a kept one gets when it is reused.
#include "partsfn/display/window_defs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"

namespace {

class WindowDefsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    set_library(&PARTSLIB.current, "CURLIB", 2);
    set_library(&PARTSLIB.import, "IMPLIB", 3);
  }
  static void set_library(LibRecord* r, const char* name, int32_t lines) {
    std::memset(r->name, 0, sizeof r->name);
    std::memcpy(r->name, name, std::strlen(name));
    r->line_count = lines;
  }
  // A definition built for a code and marked shown, as after its window
  // was displayed.
  static ListWinDef shown(int32_t code) {
    ListWinDef d{};
    int32_t rc = parts_pop_seldef(code, &d);
    EXPECT_TRUE(rc == POP_DONE || rc == POP_DEFAULTS) << rc;
    parts_pop_markrec(d.window);
    return d;
  }
  static int32_t size_w(const ListWinDef& d) { return list_win_width(d.flags); }
  static int32_t size_h(const ListWinDef& d) { return list_win_height(d.flags); }
};

TEST_F(WindowDefsTest, TheCodeChoosesWindowAndModeInTestOrder) {
  struct Case {
    int32_t code, result, window, mode;
  } cases[] = {
      {0x20001, POP_UNSUPPORTED, 0, 0},   // kind bit 17
      {0xA0001, POP_UNSUPPORTED, 0, 0},   // bit 17 is tested before bit 19
      {0x200003, POP_DEFAULTS, 68, 0},    // 0x1 before 0x2
      {0x200028, POP_DEFAULTS, 68, 4},    // 0x20 before 0x8
      {0x200004, POP_DEFAULTS, 70, 1},
      {0x200002, POP_DEFAULTS, 70, 2},
      {0x10011, POP_DEFAULTS, 67, 4},     // 0x10 before 0x1
      {0x10028, POP_DEFAULTS, 67, 5},
      {0x10006, POP_DEFAULTS, 69, 1},
      {0x30001, POP_DEFAULTS, 67, 0},     // bit 16 before bit 17
      {0x60004, POP_DEFAULTS, 71, 2},     // bit 18 before bit 17
      {0x40008, POP_DEFAULTS, 73, 3},
      {0x80004, POP_DEFAULTS, 66, 1},
      {0x100004, POP_DEFAULTS, 65, 1},
      {0x400000, POP_DEFAULTS, 72, 0},    // always the view list
      {0x800004, POP_DEFAULTS, 74, 2},
      {0x1000000, POP_DEFAULTS, 75, 0},
      {0x200000C, POP_DEFAULTS, 103, 0},  // 0x4 before 0x8
      {0x2000008, POP_DEFAULTS, 101, 0},
      {0x4000001, POP_DEFAULTS, 127, 0},
      {0x800001, POP_NO_WINDOW, 0, 0},    // no low bit of the kind
      {0x10000, POP_NO_WINDOW, 0, 0},
      {0x8000001, POP_NO_WINDOW, 0, 0},   // no kind
      {0, POP_NO_WINDOW, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    PARTS_POP_clear_wininfo();
    ListWinDef d{};
    EXPECT_EQ(parts_pop_seldef(c.code, &d), c.result);
    EXPECT_EQ(d.window, c.window);
    EXPECT_EQ(list_win_mode(d.flags), c.mode);
  }
}

TEST_F(WindowDefsTest, SizesComeFromTheRequestOrTheStoredDefaultWithinTheDisplay) {
  PARTSCOM.tree_size[0] = 500, PARTSCOM.tree_size[1] = 500;
  PARTSCOM.preview_size[0] = 2000, PARTSCOM.preview_size[1] = 300;
  struct Case {
    int32_t display_w, display_h, req_w, req_h;
    int32_t tree_w, tree_h;  // window 67 (character rule, 60 x 1, margins 2 and 5)
    int32_t draw_w, draw_h;  // window 71 (pixel rule, 500 x 220, in pixels / 20)
  } cases[] = {
      {1280, 1024, 0, 0, 180, 37, 64, 15},      // 1280/7 - 2 and 1024/24 - 5; 2000 cut to 1280
      {1280, 1024, 100, 20, 100, 20, 64, 15},   // a request in range is taken; 100 x 20 is below 71's minimum
      {1280, 1024, 181, 38, 180, 37, 64, 15},   // a request above the maximum is not
      {1280, 1024, 600, 400, 180, 37, 30, 20},  // in 71's range
      {0, 0, 0, 0, 144, 27, 51, 15},            // no display size: 1024 by 768
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.display_w << " " << c.req_w << " " << c.req_h);
    dlgmgr_host::set_display_size(c.display_w, c.display_h);
    parts_pop_setreq(0, c.req_w, c.req_h);
    PARTS_POP_clear_wininfo();
    ListWinDef tree{}, draw{};
    parts_pop_def_tree(0, &tree);
    parts_pop_def_draw(0, &draw);
    EXPECT_EQ(size_w(tree), c.tree_w);
    EXPECT_EQ(size_h(tree), c.tree_h);
    EXPECT_EQ(size_w(draw), c.draw_w);
    EXPECT_EQ(size_h(draw), c.draw_h);
  }

  // A stored default of 0 gives the minimum.
  dlgmgr_host::set_display_size(1280, 1024);
  parts_pop_setreq(0, 0, 0);
  int32_t w = 0, h = 0;
  PARTSCOM.preview_size[0] = PARTSCOM.preview_size[1] = 0;
  parts_pop_size_draw(500, 220, &w, &h);
  EXPECT_EQ(w, 25);
  EXPECT_EQ(h, 11);
  HIDDEN.size[0] = HIDDEN.size[1] = 0;
  parts_pop_size_hdstyle(175, 200, &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 10);
  TABLE.info_size[0] = TABLE.info_size[1] = 0;
  parts_pop_size_fmtinfo(55, 4, &w, &h);
  EXPECT_EQ(w, 55);
  EXPECT_EQ(h, 4);
  // The flags word holds at most 255 columns.
  dlgmgr_host::set_display_size(2560, 1024);
  PARTSLIB.window_size[0] = 300, PARTSLIB.window_size[1] = 10;
  parts_pop_size_lib(60, 1, &w, &h);
  EXPECT_EQ(w, 255);
  EXPECT_EQ(h, 10);
}

TEST_F(WindowDefsTest, KeyinWidthsOfTheDescriptionWindows) {
  struct Case {
    int32_t stored, width;
  } cases[] = {{9, 30}, {51, 30}, {10, 10}, {50, 50}, {0x10A, 10}, {0, 30}};
  for (const Case& c : cases) {
    PARTS_POP_clear_wininfo();
    PARTSCOM.desc_keyin_width = c.stored;
    PARTSCOM.search_keyin_width = c.stored;
    ListWinDef desc{}, srch{};
    parts_pop_def_desc(0, &desc);
    parts_pop_def_srch(0, &srch);
    EXPECT_EQ(list_win_height(desc.flags), c.width) << c.stored;
    EXPECT_EQ(list_win_height(srch.flags), c.width) << c.stored;
  }
}

TEST_F(WindowDefsTest, ANewDefinitionTakesTitlesPlacementsAndOptions) {
  ListWinDef d{};
  EXPECT_EQ(parts_pop_def_tree(4, &d), POP_DEFAULTS);  // nothing but built-in defaults
  EXPECT_STREQ(d.title, "TREE");
  EXPECT_EQ(d.flags & kListWinOptions, kListWinOption1 | kListWinOption2);
  EXPECT_EQ(d.width, 580);
  EXPECT_EQ(d.height, 295);

  PARTS_POP_clear_wininfo();
  std::memcpy(PARTSCOM.tree_title, "PART-TREE-OF-A-MODEL", 20);  // full, not terminated
  EXPECT_EQ(parts_pop_def_treeimp(1, &d), POP_DONE);
  EXPECT_EQ(d.title, PARTSCOM.tree_title);
  EXPECT_EQ(d.flags & kListWinOptions, 0);

  // The caller's placement, else a stored one of the window's block.
  PARTS_POP_clear_wininfo();
  parts_pop_setreq(5, 0, 0);
  EXPECT_EQ(parts_pop_def_sort(0, &d), POP_DONE);
  EXPECT_EQ(list_win_placement(d.flags), 5);
  EXPECT_EQ(list_win_width(d.flags), 0);  // no size bits
  parts_pop_setreq(0, 0, 0);
  TABLE.bom_placement = 3;
  TABLE.bom_size[0] = 600, TABLE.bom_size[1] = 400;
  EXPECT_EQ(parts_pop_def_bom(0, &d), POP_DONE);
  EXPECT_EQ(list_win_placement(d.flags), 3);
  EXPECT_EQ(d.flags & kListWinOptions, 0);
  EXPECT_EQ(TABLE.detail_switch, 1);
  EXPECT_EQ(TABLE.list_switch, 1);
  EXPECT_EQ(size_w(d), 30);
  TABLE.output_placement = 20;  // no placement code
  EXPECT_EQ(parts_pop_def_listout(0, &d), POP_DEFAULTS);
  EXPECT_EQ(list_win_placement(d.flags), 0);
  EXPECT_STREQ(d.title, "LIST-OUT");
  EXPECT_EQ(parts_pop_def_drawpd(1, &d), POP_DEFAULTS);
  EXPECT_EQ(d.flags & kListWinOptions, kListWinOptions);

  // Description windows: the library record shown and its line count.
  PARTSCOM.desc_layout_switch = 1;
  PARTSCOM.search_layout_switch = 1;
  EXPECT_EQ(parts_pop_def_desc(1, &d), POP_DEFAULTS);
  EXPECT_EQ(d.extra, &PARTSLIB.current);
  EXPECT_EQ(d.flags & kListWinOptions, kListWinOption2);
  EXPECT_EQ(list_win_width(d.flags), 2);
  EXPECT_STREQ(d.title, "");
  PARTS_POP_clear_wininfo();
  EXPECT_EQ(parts_pop_def_desc(0, &d), POP_DEFAULTS);
  EXPECT_EQ(d.extra, &PARTSLIB.import);
  EXPECT_EQ(d.flags & kListWinOptions, kListWinOption1 | kListWinOption2);
  EXPECT_EQ(list_win_width(d.flags), 3);
  EXPECT_EQ(parts_pop_def_srchimp(1, &d), POP_DEFAULTS);
  EXPECT_EQ(d.extra, &PARTSLIB.current);
  EXPECT_EQ(d.flags & kListWinOptions, kListWinOption1);
  EXPECT_EQ(list_win_width(d.flags), 3);  // the lines and the id line
  PARTSLIB.import.line_count = 21;
  EXPECT_EQ(parts_pop_def_srch(0, &d), POP_DEFAULTS);
  EXPECT_EQ(d.extra, &PARTSLIB.import);
  EXPECT_EQ(list_win_width(d.flags), 1);

  // Window 66 with a count outside 1 to 20 is refused and nothing is kept.
  PARTS_POP_clear_wininfo();
  EXPECT_EQ(parts_pop_def_desc(0, &d), POP_BAD_ARG);
  PARTSLIB.import.line_count = 0;
  EXPECT_EQ(parts_pop_def_desc(0, &d), POP_BAD_ARG);
  EXPECT_EQ(parts_pop_getrec(66, &d), POP_NOT_FOUND);
}

TEST_F(WindowDefsTest, AShownDefinitionIsReusedByEachWindowsRule) {
  ListWinDef first = shown(0x100001);  // library list, mode 0
  ListWinDef d{};
  EXPECT_EQ(parts_pop_seldef(0x100004, &d), POP_DONE);
  EXPECT_EQ(d.flags, first.flags | kListWinShown);  // as kept: still mode 0

  shown(0x10011);  // tree, mode 4
  EXPECT_EQ(parts_pop_seldef(0x10028, &d), POP_DONE);
  EXPECT_EQ(list_win_mode(d.flags), 5);
  EXPECT_EQ(d.flags & kListWinOptions, kListWinOption1 | kListWinOption3);
  ListWinDef kept{};
  parts_pop_getrec(67, &kept);
  EXPECT_EQ(kept.flags, d.flags);

  shown(0x40001);  // drawing preview, mode 0
  EXPECT_EQ(parts_pop_seldef(0x40004, &d), POP_DONE);
  EXPECT_EQ(list_win_mode(d.flags), 2);

  // The bill of materials follows the table's display mode.
  int32_t table_state[20] = {};
  TABLE.state = table_state;
  shown(0x2000001);
  struct Case {
    int32_t display_mode, options;
  } cases[] = {{1, kListWinOption2}, {2, kListWinOption3}, {0, 0}, {3, 0}};
  for (const Case& c : cases) {
    table_state[14] = c.display_mode;
    EXPECT_EQ(parts_pop_seldef(0x2000001, &d), POP_DONE);
    EXPECT_EQ(d.flags & kListWinOptions, c.options) << c.display_mode;
  }
  TABLE.state = nullptr;
}

TEST_F(WindowDefsTest, ADescriptionWindowBuiltForAnotherLibraryIsLaidOutAgain) {
  ListWinDef d = shown(0x200001);  // search window for IMPLIB: 3 lines and the id line
  EXPECT_EQ(list_win_width(d.flags), 4);
  EXPECT_EQ(parts_pop_srchlib_same("IMPLIB\0\0"), 1);
  for (int32_t o : {100, 101, 102, 200, 201, 202}) DLM_pop_SetObjectSize(68, o, 0, 0, 10, 10);

  ListWinDef again{};
  EXPECT_EQ(parts_pop_seldef(0x200001, &again), POP_DONE);  // the same library: unchanged
  EXPECT_EQ(again.flags, d.flags | kListWinShown);

  set_library(&PARTSLIB.import, "OTHERLIB", 5);
  dlgmgr_host::clear_transcript();
  EXPECT_EQ(parts_pop_seldef(0x200010, &again), POP_DONE);
  EXPECT_EQ(transcript(), "delete object 68 100\ndelete object 68 200\n"
                          "delete object 68 101\ndelete object 68 201\n"
                          "delete object 68 102\ndelete object 68 202\n");
  EXPECT_EQ(again.flags & kListWinShown, 0);
  EXPECT_NE(again.flags & kListWinOption2, 0);  // reused
  EXPECT_EQ(list_win_width(again.flags), 6);
  EXPECT_EQ(list_win_mode(again.flags), 3);
  EXPECT_EQ(parts_pop_srchlib_same("OTHERLIB"), 1);
  ListWinDef kept{};
  parts_pop_getrec(68, &kept);
  EXPECT_EQ(kept.flags, again.flags);

  // Window 66 checks the current library and refuses a count out of range.
  shown(0x80004);
  set_library(&PARTSLIB.current, "NEWLIB", 0);
  EXPECT_EQ(parts_pop_seldef(0x80004, &again), POP_BAD_ARG);
}

}  // namespace
