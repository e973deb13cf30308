// The parts list windows: the window request record that an opener hands
// to a window and gets its choice back in, the list-window definition
// (ListWinDef) from which a window is opened, and the two callbacks that
// fill a window and run it.
#ifndef TARVEX_PARTSFN_DISPLAY_LIST_WINDOWS_H
#define TARVEX_PARTSFN_DISPLAY_LIST_WINDOWS_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

extern "C" {

// The window request record of C_parts_winadmin, owned and cleared by the
// opener, read and written by the window's callbacks.
constexpr int32_t kWinRequestChoiceBytes = 520;
struct WinRequest {
  int32_t opener;        // input of some windows; 0 otherwise
  ElemPtr element;       // the part or element the window is about; the chosen element
  int32_t line;          // 1-based chosen line or row, 0 or below for none
  char choice[kWinRequestChoiceBytes];  // per window: a PartId first, then a drawing or library name
  int32_t option;        // input of the part tree window
  int32_t window_mode;   // 1 or 0 asks for that dialog-manager window mode; others keep it
};

// The callbacks of a window (content: fills and lays out the window once it
// is made; event: runs it until it is to close).  Both take the address of
// their result word (a PopCode), the window id, words 2 to 7 of the
// definition, both callbacks, the extra word and the request, and return 1
// for success, 0 otherwise, setting the result word either way.  The
// function is held in a record so that a callback can be handed the
// callbacks themselves.
struct ListWinCallback {
  int32_t (*fn)(int32_t* result, int32_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                const char* title, int32_t flags, ListWinCallback content, ListWinCallback event, void* extra,
                WinRequest* request);
};

// A list-window definition: ten words in the system's own terms, here an
// in-memory record (it is never stored) whose title, callbacks and extra
// word are pointers.  Copied by value between the functions of the layer.
struct ListWinDef {
  int32_t window;          // the dialog-manager window (65 to 75, 100 to 103, 127)
  int32_t x, y;            // always 0
  int32_t width, height;   // nominal size in pixels
  const char* title;       // a title field of a shared block (20 characters, not
                           // necessarily terminated) or a built-in title
  int32_t flags;           // below
  ListWinCallback content;
  ListWinCallback event;
  void* extra;             // windows 66, 68, 70: the LibRecord shown; else null
};

// The flags word.
constexpr int32_t kListWinShown = 0x1;    // displayed from this definition
constexpr int32_t kListWinOption1 = 0x2;  // options of each window, bits 1 to 3
constexpr int32_t kListWinOption2 = 0x4;
constexpr int32_t kListWinOption3 = 0x8;
constexpr int32_t kListWinOptions = 0xE;
constexpr int kListWinModeShift = 4;       // bits 4 to 7: the mode chosen by the window code
constexpr int kListWinPlacementShift = 8;  // bits 8 to 15: placement code 0 to 19
constexpr int kListWinHeightShift = 16;    // bits 16 to 23: height in rows, or pixels / 20
constexpr int kListWinWidthShift = 24;     // bits 24 to 31: width in columns, or pixels / 20
constexpr int32_t list_win_field(int32_t flags, int shift, int32_t mask) {
  return static_cast<int32_t>((static_cast<uint32_t>(flags) >> shift) & static_cast<uint32_t>(mask));
}
constexpr int32_t list_win_mode(int32_t flags) { return list_win_field(flags, kListWinModeShift, 0xF); }
constexpr int32_t list_win_placement(int32_t flags) { return list_win_field(flags, kListWinPlacementShift, 0xFF); }
constexpr int32_t list_win_height(int32_t flags) { return list_win_field(flags, kListWinHeightShift, 0xFF); }
constexpr int32_t list_win_width(int32_t flags) { return list_win_field(flags, kListWinWidthShift, 0xFF); }
// The flags word with one field replaced.
constexpr int32_t list_win_with(int32_t flags, int shift, int32_t mask, int32_t value) {
  uint32_t f = static_cast<uint32_t>(flags) & ~(static_cast<uint32_t>(mask) << shift);
  return static_cast<int32_t>(f | ((static_cast<uint32_t>(value) & static_cast<uint32_t>(mask)) << shift));
}

// The characters of a window title field.
constexpr int32_t kListWinTitleChars = 20;

}  // extern "C"

#endif
