// The list-window definitions: the selection by window code, the builders
// with each window's values, the size rules, and the library memory of the
// description windows.
#include "partsfn/display/window_defs.h"

#include <cstring>

#include "partsfn/display/bom_windows.h"
#include "partsfn/display/desc_windows.h"
#include "partsfn/display/drawing_previews.h"
#include "partsfn/display/library_search.h"
#include "partsfn/display/library_windows.h"
#include "partsfn/display/param_preview.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/table_calls.h"
#include "partsfn/display/tree_windows.h"
#include "partsfn/display/view_list.h"
#include "partsfn/display/window_records.h"
#include "partsfn/display/window_run.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

enum class SizeRule { kNone, kPixel, kCharacter, kKeyinWidth };
// What a shown definition that is found again gets before it is used.
enum class Reuse {
  kAsKept,
  kModeAgain,         // the mode set again, stored
  kOptionsModeAgain,  // options and mode set again, stored
  kBomOptions,        // options 2 and 3 from the table's display mode, stored
  kLibraryCheck,      // rebuilt for another library (description windows)
};

struct WindowSpec {
  int32_t window;
  int32_t width, height;  // nominal, pixels
  SizeRule rule;
  int32_t min_width, min_height, margin_width, margin_height;
  const int32_t* stored_size;        // width and height; null without
  const int32_t* stored_placement;   // null: the caller's placement only
  const char* title_field;           // 20 characters of a shared block
  const char* default_title;
  Reuse reuse;
};

// The window values, in one table read at the first definition (the shared
// blocks are another library's).
const WindowSpec* spec_of(int32_t window) {
  using R = Reuse;
  using S = SizeRule;
  static const WindowSpec specs[] = {
      {65, 510, 310, S::kCharacter, 60, 1, 2, 6, PARTSLIB.window_size, nullptr, PARTSLIB.window_title,
       "LIBRARY-LIST", R::kAsKept},
      {66, 370, 100, S::kKeyinWidth, 0, 0, 0, 0, nullptr, nullptr, PARTSCOM.desc_title, "", R::kLibraryCheck},
      {67, 580, 295, S::kCharacter, 60, 1, 2, 5, PARTSCOM.tree_size, nullptr, PARTSCOM.tree_title, "TREE",
       R::kOptionsModeAgain},
      {68, 395, 260, S::kKeyinWidth, 0, 0, 0, 0, nullptr, nullptr, PARTSCOM.search_title, "", R::kLibraryCheck},
      {69, 580, 295, S::kCharacter, 60, 1, 2, 6, PARTSCOM.tree_size, nullptr, PARTSCOM.tree_title, "TREE",
       R::kModeAgain},
      {70, 380, 310, S::kKeyinWidth, 0, 0, 0, 0, nullptr, nullptr, PARTSCOM.search_title, "", R::kLibraryCheck},
      {71, 500, 460, S::kPixel, 500, 220, 0, 0, PARTSCOM.preview_size, nullptr, PARTSCOM.preview_title, "DRAWING",
       R::kModeAgain},
      {72, 360, 260, S::kCharacter, 20, 1, 2, 2, PARTSCOM.view_list_size, nullptr, PARTSCOM.view_list_title,
       "VIEW-LIST", R::kAsKept},
      {73, 500, 460, S::kPixel, 500, 220, 0, 0, PARTSCOM.preview_size, nullptr, PARTSCOM.preview_title, "DRAWING",
       R::kAsKept},
      {74, 500, 460, S::kPixel, 500, 220, 0, 0, PARTSCOM.preview_size, nullptr, PARTSCOM.preview_title, "DRAWING",
       R::kAsKept},
      {75, 265, 150, S::kNone, 0, 0, 0, 0, nullptr, nullptr, PARTSCOM.sort_title, "SORT", R::kAsKept},
      {100, 500, 500, S::kPixel, 500, 300, 0, 0, TABLE.bom_size, &TABLE.bom_placement, TABLE.bom_title, "BOM",
       R::kBomOptions},
      {101, 390, 205, S::kNone, 0, 0, 0, 0, nullptr, &TABLE.output_placement, TABLE.output_title, "LIST-OUT",
       R::kAsKept},
      {102, 380, 235, S::kCharacter, 50, 1, 2, 4, TABLE.format_size, &TABLE.format_placement, TABLE.format_title,
       "FORMAT-LIST", R::kAsKept},
      {103, 495, 250, S::kCharacter, 55, 4, 6, 6, TABLE.info_size, &TABLE.info_placement, TABLE.info_title,
       "FORMAT-INFORMATION", R::kAsKept},
      {127, 175, 430, S::kPixel, 175, 200, 0, 0, HIDDEN.size, nullptr, HIDDEN.title, "HD-STYLE", R::kAsKept},
  };
  for (const WindowSpec& s : specs)
    if (s.window == window) return &s;
  return nullptr;
}

// The callbacks each window's definitions carry; none until built (a
// window without its content callback is not shown).
struct WindowCallbacks {
  int32_t window;
  ListWinCallback content, event;
};
WindowCallbacks g_window_callbacks[] = {
    {65, {&parts_lib_content}, {&parts_lib_event}},
    {66, {&parts_desc_content}, {&parts_desc_event}}, {67, {&parts_tree_content}, {&parts_tree_event}},
    {68, {&parts_srch_content}, {&parts_srch_event}},  {69, {&parts_treeimp_content}, {&parts_treeimp_event}},
    {70, {&parts_srchimp_content}, {&parts_srchimp_event}},
    {71, {&parts_draw_content}, {&parts_draw_event}},  {72, {&parts_view_content}, {&parts_view_event}},
    {73, {&parts_drawful_content}, {&parts_drawful_event}}, {74, {&parts_drawpd_content}, {&parts_drawpd_event}},
    {75, {&parts_sort_content}, {&parts_sort_event}},
    {100, {&parts_bom_content}, {&parts_bom_event}},
    {101, {&parts_listout_content}, {&parts_listout_event}},
    {102, {&parts_bomfmt_content}, {&parts_bomfmt_event}},
    {103, {&parts_bominfo_content}, {&parts_bominfo_event}},
    {127, {&parts_hdstyle_content}, {&parts_hdstyle_event}},
};

WindowCallbacks* callbacks_of(int32_t window) {
  for (WindowCallbacks& c : g_window_callbacks)
    if (c.window == window) return &c;
  return nullptr;
}

// The library names the description windows were last built for.
char g_desclib[9], g_srchlib[9], g_srchimplib[9];

void lib_keep(char* kept, const char* name) {
  std::memcpy(kept, name, 8);
  kept[8] = '\0';
}
int32_t lib_same(const char* kept, const char* name) { return std::memcmp(kept, name, 8) == 0 ? 1 : 0; }

// The stored width and height of a size rule (flags bits 24 to 31 and 16
// to 23, at most 255 each).
void size_by_rule(const WindowSpec& s, int32_t min_width, int32_t min_height, int32_t* width, int32_t* height) {
  int32_t dw = 0, dh = 0;
  parts_pop_dspsize(&dw, &dh);
  int32_t max_w = dw, max_h = dh;
  if (s.rule == SizeRule::kCharacter) max_w = dw / 7 - s.margin_width, max_h = dh / 24 - s.margin_height;
  int32_t placement = 0, req_w = 0, req_h = 0;
  parts_pop_getreq(&placement, &req_w, &req_h);
  auto pick = [](int32_t request, int32_t stored, int32_t lo, int32_t hi) {
    if (request >= lo && request <= hi) return request;
    int32_t v = stored > hi ? hi : stored;
    return v < lo ? lo : v;
  };
  int32_t w = pick(req_w, s.stored_size ? s.stored_size[0] : 0, min_width, max_w);
  int32_t h = pick(req_h, s.stored_size ? s.stored_size[1] : 0, min_height, max_h);
  if (s.rule == SizeRule::kPixel) w /= 20, h /= 20;
  // The flags word holds 8 bits of each.
  *width = w > 255 ? 255 : w;
  *height = h > 255 ? 255 : h;
}

int32_t size_of(int32_t window, int32_t min_width, int32_t min_height, int32_t* width, int32_t* height) {
  size_by_rule(*spec_of(window), min_width, min_height, width, height);
  return POP_DONE;
}

int32_t with_mode(int32_t flags, int32_t mode) { return list_win_with(flags, kListWinModeShift, 0xF, mode); }

// Options 1 to 3 of the part tree window by its mode.
int32_t tree_options(int32_t mode) {
  if (mode == 4) return kListWinOption1 | kListWinOption2;
  if (mode == 5) return kListWinOption1 | kListWinOption3;
  return kListWinOption1;
}

// The display mode word of the bill-of-materials table state that TABLE
// addresses (its 15th word), 0 without a table.
constexpr int kBomStateDisplayModeWord = 14;
int32_t bom_options() {
  int32_t display_mode = TABLE.state ? static_cast<const int32_t*>(TABLE.state)[kBomStateDisplayModeWord] : 0;
  if (display_mode == 1) return kListWinOption2;
  if (display_mode == 2) return kListWinOption3;
  return 0;
}

// The library record a description window shows.  Window 66: mode 1 the
// current record (option 1 clear), others the import record (option 1
// set); its count of lines must lie within 1 to 20.  Windows 68 and 70:
// the import record (70 in mode 1: the current one), the count of lines
// plus the id line (1 when the count lies outside 1 to 20).
int32_t describe_library(int32_t window, int32_t mode, ListWinDef* def) {
  LibRecord* record = &PARTSLIB.import;
  int32_t count = 0;
  if (window == 66) {
    if (mode == 1) record = &PARTSLIB.current;
    def->flags = mode == 1 ? def->flags & ~kListWinOption1 : def->flags | kListWinOption1;
    count = record->line_count;
    if (count < 1 || count > 20) return POP_BAD_ARG;
  } else {
    if (window == 70 && mode == 1) record = &PARTSLIB.current;
    count = record->line_count >= 1 && record->line_count <= 20 ? record->line_count + 1 : 1;
  }
  def->flags = list_win_with(def->flags, kListWinWidthShift, 0xFF, count);
  def->extra = record;
  return POP_DONE;
}

// The library a description window checks its kept definition against.
const char* checked_library(int32_t window) {
  return window == 66 ? PARTSLIB.current.name : PARTSLIB.import.name;
}

void library_keep(int32_t window, const char* name) {
  lib_keep(window == 66 ? g_desclib : window == 68 ? g_srchlib : g_srchimplib, name);
}

int32_t library_same(int32_t window, const char* name) {
  return lib_same(window == 66 ? g_desclib : window == 68 ? g_srchlib : g_srchimplib, name);
}

int32_t reuse_definition(const WindowSpec& s, int32_t mode, ListWinDef* def) {
  switch (s.reuse) {
    case Reuse::kAsKept: return POP_DONE;
    case Reuse::kModeAgain: def->flags = with_mode(def->flags, mode); break;
    case Reuse::kOptionsModeAgain:
      def->flags = with_mode((def->flags & ~kListWinOptions) | tree_options(mode), mode);
      break;
    case Reuse::kBomOptions:
      def->flags = (def->flags & ~(kListWinOption2 | kListWinOption3)) | bom_options();
      break;
    case Reuse::kLibraryCheck: {
      const char* name = checked_library(s.window);
      if (library_same(s.window, name)) return POP_DONE;
      // Built for another library: the copied description lines go (they
      // may not exist; errors do not matter), and the window is laid out
      // anew for this one.
      for (int32_t i = 0; i <= list_win_width(def->flags) - 2; ++i) {
        DLM_pop_DeleteObject(s.window, 100 + i);
        DLM_pop_DeleteObject(s.window, 200 + i);
      }
      def->flags &= ~kListWinShown;
      library_keep(s.window, name);
      def->flags |= s.window == 66 ? kListWinOption3 : kListWinOption2;
      if (int32_t rc = describe_library(s.window, mode, def); rc != POP_DONE) return rc;
      def->flags = with_mode(def->flags, mode);
      break;
    }
  }
  parts_pop_putrec(def);
  return POP_DONE;
}

// Options of a new definition.
int32_t new_options(int32_t window, int32_t mode) {
  switch (window) {
    case 66: return PARTSCOM.desc_layout_switch != 0 ? kListWinOption2 : 0;
    case 67: return tree_options(mode);
    case 68: case 70: return PARTSCOM.search_layout_switch != 0 ? kListWinOption1 : 0;
    case 74: return kListWinOptions;
    default: return 0;
  }
}

// The width of the description key-ins: the low byte of the stored width,
// 30 when it is not within 10 to 50.
int32_t keyin_width(int32_t stored) {
  int32_t w = stored & 0xFF;
  return w >= 10 && w <= 50 ? w : 30;
}

int32_t define_window(int32_t window, int32_t mode, ListWinDef* def) {
  const WindowSpec& s = *spec_of(window);
  if (parts_pop_findrec(window, def) == POP_DONE) return reuse_definition(s, mode, def);

  int32_t rc = POP_DEFAULTS;
  *def = ListWinDef{};
  def->window = window;
  def->width = s.width;
  def->height = s.height;
  int32_t placement = 0, req_w = 0, req_h = 0;
  parts_pop_getreq(&placement, &req_w, &req_h);
  if (placement == 0 && s.stored_placement && *s.stored_placement >= 0 && *s.stored_placement <= 19)
    placement = *s.stored_placement;
  if (placement != 0) rc = POP_DONE;
  int32_t flags = list_win_with(0, kListWinPlacementShift, 0xFF, placement);
  if (s.rule == SizeRule::kPixel || s.rule == SizeRule::kCharacter) {
    int32_t w = 0, h = 0;
    size_by_rule(s, s.min_width, s.min_height, &w, &h);
    flags = list_win_with(list_win_with(flags, kListWinWidthShift, 0xFF, w), kListWinHeightShift, 0xFF, h);
  } else if (s.rule == SizeRule::kKeyinWidth) {
    int32_t stored = window == 66 ? PARTSCOM.desc_keyin_width : PARTSCOM.search_keyin_width;
    flags = list_win_with(flags, kListWinHeightShift, 0xFF, keyin_width(stored));
  }
  def->flags = with_mode(flags | new_options(window, mode), mode);
  if (s.reuse == Reuse::kLibraryCheck) {
    if (int32_t lib_rc = describe_library(window, mode, def); lib_rc != POP_DONE) return lib_rc;
    library_keep(window, checked_library(window));
  }
  if (window == 100) TABLE.detail_switch = TABLE.list_switch = 1;
  if (s.title_field[0] != '\0') {
    def->title = s.title_field;
    rc = POP_DONE;
  } else {
    def->title = s.default_title;
  }
  const WindowCallbacks* cb = callbacks_of(window);
  def->content = cb->content;
  def->event = cb->event;
  // A definition that cannot be kept is still opened; it is built anew
  // next time.
  parts_pop_addrec(def);
  return rc;
}

// The windows and modes the low bits of a code choose within its kind,
// tested in order; bit 0 matches any code.
struct LowBit {
  int32_t bit, window, mode;
};
struct KindRow {
  int32_t kind;
  LowBit choices[6];
  int32_t count;
};
constexpr KindRow kKindRows[] = {
    {PARTS_WIN_TREE, {{0x10, 67, 4}, {0x1, 67, 0}, {0x20, 67, 5}, {0x8, 67, 3}, {0x2, 69, 1}, {0x4, 69, 2}}, 6},
    {PARTS_WIN_DRAWING, {{0x1, 71, 0}, {0x2, 71, 1}, {0x4, 71, 2}, {0x8, 73, 3}}, 4},
    {PARTS_WIN_UNSUPPORTED, {}, 0},
    {PARTS_WIN_DESCRIPTION, {{0x1, 66, 0}, {0x4, 66, 1}}, 2},
    {PARTS_WIN_LIBRARY, {{0x1, 65, 0}, {0x4, 65, 1}}, 2},
    {PARTS_WIN_SEARCH, {{0x1, 68, 0}, {0x2, 70, 2}, {0x4, 70, 1}, {0x10, 68, 3}, {0x20, 68, 4}, {0x8, 68, 5}}, 6},
    {PARTS_WIN_VIEWS, {{0, 72, 0}}, 1},
    {PARTS_WIN_PARAMETRIC, {{0x2, 74, 1}, {0x4, 74, 2}}, 2},
    {PARTS_WIN_SORT, {{0, 75, 0}}, 1},
    {PARTS_WIN_BOM, {{0x1, 100, 0}, {0x2, 102, 0}, {0x4, 103, 0}, {0x8, 101, 0}}, 4},
    {PARTS_WIN_HIDDEN, {{0x1, 127, 0}}, 1},
};

}  // namespace

extern "C" {

int32_t parts_pop_seldef(int32_t code, ListWinDef* def) {
  parts_pop_extread();
  for (const KindRow& row : kKindRows) {
    if (!(code & row.kind)) continue;
    if (row.kind == PARTS_WIN_UNSUPPORTED) return POP_UNSUPPORTED;
    for (int32_t i = 0; i < row.count; ++i) {
      const LowBit& c = row.choices[i];
      if (c.bit == 0 || (code & c.bit)) return define_window(c.window, c.mode, def);
    }
    return POP_NO_WINDOW;
  }
  return POP_NO_WINDOW;
}

int32_t parts_pop_def_lib(int32_t mode, ListWinDef* def) { return define_window(65, mode, def); }
int32_t parts_pop_def_desc(int32_t mode, ListWinDef* def) { return define_window(66, mode, def); }
int32_t parts_pop_def_tree(int32_t mode, ListWinDef* def) { return define_window(67, mode, def); }
int32_t parts_pop_def_srch(int32_t mode, ListWinDef* def) { return define_window(68, mode, def); }
int32_t parts_pop_def_treeimp(int32_t mode, ListWinDef* def) { return define_window(69, mode, def); }
int32_t parts_pop_def_srchimp(int32_t mode, ListWinDef* def) { return define_window(70, mode, def); }
int32_t parts_pop_def_draw(int32_t mode, ListWinDef* def) { return define_window(71, mode, def); }
int32_t parts_pop_def_view(int32_t mode, ListWinDef* def) { return define_window(72, mode, def); }
int32_t parts_pop_def_drawful(int32_t mode, ListWinDef* def) { return define_window(73, mode, def); }
int32_t parts_pop_def_drawpd(int32_t mode, ListWinDef* def) { return define_window(74, mode, def); }
int32_t parts_pop_def_sort(int32_t mode, ListWinDef* def) { return define_window(75, mode, def); }
int32_t parts_pop_def_bom(int32_t mode, ListWinDef* def) { return define_window(100, mode, def); }
int32_t parts_pop_def_listout(int32_t mode, ListWinDef* def) { return define_window(101, mode, def); }
int32_t parts_pop_def_fmtlist(int32_t mode, ListWinDef* def) { return define_window(102, mode, def); }
int32_t parts_pop_def_fmtinfo(int32_t mode, ListWinDef* def) { return define_window(103, mode, def); }
int32_t parts_pop_def_hdstyle(int32_t mode, ListWinDef* def) { return define_window(127, mode, def); }

int32_t parts_pop_size_lib(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(65, mw, mh, w, h); }
int32_t parts_pop_size_tree(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(67, mw, mh, w, h); }
int32_t parts_pop_size_treeimp(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(69, mw, mh, w, h); }
int32_t parts_pop_size_draw(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(71, mw, mh, w, h); }
int32_t parts_pop_size_view(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(72, mw, mh, w, h); }
int32_t parts_pop_size_bom(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(100, mw, mh, w, h); }
int32_t parts_pop_size_fmtlist(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(102, mw, mh, w, h); }
int32_t parts_pop_size_fmtinfo(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(103, mw, mh, w, h); }
int32_t parts_pop_size_hdstyle(int32_t mw, int32_t mh, int32_t* w, int32_t* h) { return size_of(127, mw, mh, w, h); }

void parts_pop_desclib_keep(const char* name) { lib_keep(g_desclib, name); }
int32_t parts_pop_desclib_same(const char* name) { return lib_same(g_desclib, name); }
void parts_pop_srchlib_keep(const char* name) { lib_keep(g_srchlib, name); }
int32_t parts_pop_srchlib_same(const char* name) { return lib_same(g_srchlib, name); }
void parts_pop_srchimplib_keep(const char* name) { lib_keep(g_srchimplib, name); }
int32_t parts_pop_srchimplib_same(const char* name) { return lib_same(g_srchimplib, name); }

bool parts_pop_set_callbacks(int32_t window, ListWinCallback content, ListWinCallback event) {
  WindowCallbacks* c = callbacks_of(window);
  if (!c) return false;
  c->content = content;
  c->event = event;
  return true;
}

bool parts_pop_get_callbacks(int32_t window, ListWinCallback* content, ListWinCallback* event) {
  const WindowCallbacks* c = callbacks_of(window);
  if (!c) return false;
  *content = c->content;
  *event = c->event;
  return true;
}

}  // extern "C"
