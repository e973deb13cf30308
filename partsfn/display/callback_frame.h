// What the callbacks of every parts list window share: the layout of a
// content callback by the window's row of the layout table, the event loop
// of an event callback, and the small button functions.
#ifndef TARVEX_PARTSFN_DISPLAY_CALLBACK_FRAME_H
#define TARVEX_PARTSFN_DISPLAY_CALLBACK_FRAME_H

#include <cstdint>

extern "C" {

// Lays a window out for its flags word: nothing when the shown bit is set
// (the window keeps the operator's geometry); only placed when the width
// and height asked are the window's defaults (and for windows 75 and 101
// always); else the window and its list or drawing area grow by the
// difference times the window's units, the objects below it move down and
// those at its lower right move down and right, and the window's minimum
// size becomes its new size.  A shrink leaves the list or drawing area at
// least one column wide and one line high (the objects beyond it move by
// what it took).  1, or 0 with the window code in *code (27 a
// dialog-manager call failed, 22 a window without a layout).
int32_t parts_pop_layout(int32_t window, int32_t flags, int32_t* code);

// One event of a window's event loop.
struct PopWindowEvent {
  int32_t object;  // the object (the button of a push button event)
  int32_t kind;    // the object kind: 4 button, 6 key-in, 7 list, 11 drawing area
  int32_t code;    // the event code (10 key-in completed; 13, 21 a list line; 1, 2 a drawing area)
  int32_t value;   // the event's value (list line, button flag)
};
// What a window does with attentions beside its own events.
enum PopLoopRule : int32_t {
  POP_LOOP_ENDS_ON_4 = 1,         // attention 4 ends the window (32)
  POP_LOOP_PASSES_ATTENTIONS = 2, // attentions 1, 2 and 3 end it (37, 36, 35)
};
constexpr int32_t kPopAttnMode = 64;       // window events
constexpr int32_t kPopAttnModeReply = 72;  // window events and attention 4
// Lets the list object of a window report chosen lines: 0, or 27.
int32_t parts_pop_list_events(int32_t window, int32_t list);
// Waits for the next event of the window in the attention mode (64 or
// 72); an attention filter installed in PARTSC3 gives its own mode and
// sees every attention first, a non-zero answer ending the window.  Events
// of other windows are ignored.  1 with the event, or 0 with the window
// code that ends the window (31 a menu pick, 33 the end, and by the rules
// 32 and 37, 36, 35; 34 for an attention the filter ended on that has no
// code of its own).
int32_t parts_pop_next_event(int32_t window, int32_t mode, int32_t rules, PopWindowEvent* event, int32_t* code);

// One-of-many buttons: the current button goes off, the new one on and
// becomes the current one.
void parts_radio_select(int32_t window, int32_t button, int32_t* current);
// The button on when state is 1, else off; the other button always off.
void parts_pair_buttons(int32_t state, int32_t window, int32_t button, int32_t other);
// Windows 66, 68 and 70: deletes the copied key-in objects 100 to 99 +
// count and their labels 200 to 199 + count.  1 with *result 0; 0 with 27
// when a deletion fails, 22 for another window.
int32_t parts_keyin_drop_copies(int32_t* result, int32_t window, int32_t count);

}  // extern "C"

#endif
