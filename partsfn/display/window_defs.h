// The list-window definitions: from a window code to the ListWinDef of the
// window to open (which window, in which mode, with which title, placement,
// size, options and callbacks), one builder per window, the size rules, and
// the library each description window was last built for.
#ifndef TARVEX_PARTSFN_DISPLAY_WINDOW_DEFS_H
#define TARVEX_PARTSFN_DISPLAY_WINDOW_DEFS_H

#include <cstdint>

#include "partsfn/display/list_windows.h"

extern "C" {

// Window code: bits 16 to 26 the kind (tested in the order 16, 18, 17, 19
// and upward), the low bits the window and its mode.
enum ListWinKind : int32_t {
  PARTS_WIN_TREE = 0x10000,
  PARTS_WIN_UNSUPPORTED = 0x20000,
  PARTS_WIN_DRAWING = 0x40000,
  PARTS_WIN_DESCRIPTION = 0x80000,
  PARTS_WIN_LIBRARY = 0x100000,
  PARTS_WIN_SEARCH = 0x200000,
  PARTS_WIN_VIEWS = 0x400000,
  PARTS_WIN_PARAMETRIC = 0x800000,
  PARTS_WIN_SORT = 0x1000000,
  PARTS_WIN_BOM = 0x2000000,
  PARTS_WIN_HIDDEN = 0x4000000,
};

// The definition for a window code (each call first reads PARTS_POP_EXTEND):
// 0, or POP_DEFAULTS when a new definition took nothing but built-in
// defaults (both success); POP_BAD_ARG for a description window whose
// library has not 1 to 20 description lines; POP_NO_WINDOW for a code that
// names no window; POP_UNSUPPORTED for kind bit 17.
int32_t parts_pop_seldef(int32_t code, ListWinDef* def);

// The builders, one per window, given the mode; the same results.  A kept
// definition that was shown is reused (as each window's rules say);
// otherwise a new one is built and kept in the window records.
int32_t parts_pop_def_lib(int32_t mode, ListWinDef* def);       // 65
int32_t parts_pop_def_desc(int32_t mode, ListWinDef* def);      // 66
int32_t parts_pop_def_tree(int32_t mode, ListWinDef* def);      // 67
int32_t parts_pop_def_srch(int32_t mode, ListWinDef* def);      // 68
int32_t parts_pop_def_treeimp(int32_t mode, ListWinDef* def);   // 69
int32_t parts_pop_def_srchimp(int32_t mode, ListWinDef* def);   // 70
int32_t parts_pop_def_draw(int32_t mode, ListWinDef* def);      // 71
int32_t parts_pop_def_view(int32_t mode, ListWinDef* def);      // 72
int32_t parts_pop_def_drawful(int32_t mode, ListWinDef* def);   // 73
int32_t parts_pop_def_drawpd(int32_t mode, ListWinDef* def);    // 74
int32_t parts_pop_def_sort(int32_t mode, ListWinDef* def);      // 75
int32_t parts_pop_def_bom(int32_t mode, ListWinDef* def);       // 100
int32_t parts_pop_def_listout(int32_t mode, ListWinDef* def);   // 101
int32_t parts_pop_def_fmtlist(int32_t mode, ListWinDef* def);   // 102
int32_t parts_pop_def_fmtinfo(int32_t mode, ListWinDef* def);   // 103
int32_t parts_pop_def_hdstyle(int32_t mode, ListWinDef* def);   // 127

// The size of a window by its rule, given its minimum: for each of width
// and height the caller's request (parts_pop_getreq) when it lies between
// the minimum and the maximum, else the window's stored default, cut to
// the maximum and raised to the minimum.  Pixel windows (71, 73, 74, 100,
// 127): the maximum is the display's, the result is in pixels / 20.
// Character windows: the maximum is the display's width / 7 and height /
// 24 less the window's margins, the result in columns and rows.  0.
int32_t parts_pop_size_lib(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_tree(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_treeimp(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_draw(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_view(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_bom(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_fmtlist(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_fmtinfo(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);
int32_t parts_pop_size_hdstyle(int32_t min_width, int32_t min_height, int32_t* width, int32_t* height);

// The library each description window (66, 68, 70) was last built for:
// "keep" remembers the 8-character name, "same" is 1 when a name equals
// the remembered one byte for byte.
void parts_pop_desclib_keep(const char* name);
int32_t parts_pop_desclib_same(const char* name);
void parts_pop_srchlib_keep(const char* name);
int32_t parts_pop_srchlib_same(const char* name);
void parts_pop_srchimplib_keep(const char* name);
int32_t parts_pop_srchimplib_same(const char* name);

// The callbacks the builders put into a window's definitions.  A window
// whose callbacks are not built has none, and opening it fails (3003);
// tests install their own here.  False for a window without a builder.
bool parts_pop_set_callbacks(int32_t window, ListWinCallback content, ListWinCallback event);
// The callbacks a window's definitions get now; false for a window without
// a builder.
bool parts_pop_get_callbacks(int32_t window, ListWinCallback* content, ListWinCallback* event);

}  // extern "C"

#endif
