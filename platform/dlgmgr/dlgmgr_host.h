// Control of the dialog manager stand-in for the host program and tests:
// the session script, the transcript, text tables and the failure of a run.
#ifndef TARVEX_PLATFORM_DLGMGR_DLGMGR_HOST_H
#define TARVEX_PLATFORM_DLGMGR_DLGMGR_HOST_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dlgmgr/session_script.h"

namespace dlgmgr_host {

// One line of the transcript.  Messages carry their block and number.
struct Record {
  std::string text;
  bool message = false;
  int32_t block = 0, number = 0;
};

// Drops the script, the transcript, menus, windows, texts and the failure.
void reset();

// Loads a script (replacing the one before); false with a message naming
// the line when it cannot be read or parsed.  `name` names the script in
// reports.
bool load_script_text(const std::string& text, const std::string& name, std::string* error);
bool load_script_file(const std::string& path, std::string* error);

// The host's walk over the script: the next action not yet taken (null at
// the end), and taking it.
const Action* peek_action();
void take_action();

// Host actions met while a command waits for the operator are handed to
// this handler; it answers false (with a reason) to refuse one, which fails
// the run.  Without a handler every host action there fails the run.
using HostHandler = std::function<bool(const Action&, std::string* why)>;
void set_host_handler(HostHandler handler);

// Names of elements that `pick @NAME` picks: the host resolves a name to
// its element (false: no such name).  Without a resolver no name resolves;
// reset() keeps the resolver.
using PickNames = std::function<bool(const std::string& name, ElemPtr* element)>;
void set_pick_names(PickNames names);
bool resolve_pick_name(const std::string& name, ElemPtr* element);

// Checks an `expect message` action against the transcript: the first
// message recorded after the action taken before it (or after the message
// the previous check matched) must be the one named.  False fails the run.
bool check_expect(const Action& a);

// The run's failure: once failed, every attention answers 6 (end) so the
// command leaves, and the host stops.  The first reason is kept.
void fail(const std::string& why);
bool failed();
const std::string& failure();

const std::vector<Record>& transcript();
// The last value of the command switch (DLM_cmd_switch).
int32_t command_switch();
std::string transcript_text();  // the records, one a line
void clear_transcript();
// Adds a line of the host's own ("host: TEXT") to the transcript; it counts
// as an action taken for the checks of `expect message`.
void note(const std::string& text);

// Texts of text blocks; a text not set reads "T<block>/<number>".  %1 to %9
// are filled from the values of DLM_text_gettextx.
void set_text(int32_t block, int32_t number, const std::string& text);
// Texts from a text file: one a line, "BLOCK NUMBER TEXT" ('#' begins a
// comment line; the text runs to the line's end, %N.D shows a double value
// with D decimals).  False with a message naming the line for a line that
// is not understood; the lines before it are kept.
bool load_texts(const std::string& text, const std::string& name, std::string* error);
// The element that shows item `item` (from 1) of a drawing area's visual
// menu once it is allocated; false when there is no such item.
bool set_picture(int32_t window, int32_t object, int32_t item, const ElemPtr& element);

// The pictures of a drawing area's visual menu, kept with the area as its
// resource: every allocation of N items shows the first N of them (an
// allocated menu at once).  False when the window or the drawing area is
// not defined.
bool set_pictures(int32_t window, int32_t object, const std::vector<ElemPtr>& elements);

// The current pop-up drawing target, (0, 0) the main window.
void draw_target(int32_t* window, int32_t* object);

// Exposes a drawing area: runs its expose callback (DLM_pop_SetExposeCallback)
// and answers its result; -1 when it has none.
int32_t expose(int32_t window, int32_t object);

// The display: its size (1280 by 1024 after reset; 0 by 0 makes
// DLM_ulib_QryDisplaySize answer nothing) and the cursor position (0, 0
// after reset; a script line `cursor X Y` moves it too).
void set_display_size(int32_t width, int32_t height);
void set_cursor(int32_t x, int32_t y);

// Answers for the next message boxes, in order: the button code each
// answers (0: no box could be shown).  Without one a box answers its
// default button.
void answer_message_box(int32_t code);

// A function-key event: runs the call-back DLM_mbar_fkevent registered (once)
// and answers its result; -1 when none is registered.
int32_t function_key();

// Fault: the next DLM_pop_MakeWindow of this window answers 1 (and makes
// nothing).
void refuse_window(int32_t window);

// What is wrong with the stand-in's window definitions ("" when nothing).
const std::string& window_definitions_error();

// The display-window record's refresh word (0 by default) and the number
// of instance updates made since reset().
void set_window_refresh(int32_t word);
int32_t instance_updates();

}  // namespace dlgmgr_host

#endif
