// The stand-in's side for tests and sessions: what the toolkit was asked to
// show, and the events it delivers on request.
#ifndef TARVEX_PLATFORM_UIKIT_UIKIT_JOURNAL_H
#define TARVEX_PLATFORM_UIKIT_UIKIT_JOURNAL_H

#include <functional>
#include <string>
#include <vector>

#include "platform/uikit/uikit.h"

namespace uikit {

// One line per operation, in order:
//   "load <name>"  "unload <name>"  "parent <window> <parent window>"
//   "init <window>"  "uninit <window>"  "map <window>"  "unmap <window>"
//   "update <window>"  "set <window>/<object> <attribute> <value>"
//   "alarm <milliseconds>"  "unalarm"
//   "draw <window>/<object> <width>x<height> at <x>,<y> <checksum of the
//   pixels>"
//   "message <mode> <icon> <style> <style> <text>"  "answer <n>"
//   "help <help value> <file> <command>"  "cursor <window> <name>"
//   "operator <window>/<object> <action> [<value>]" (a password as "*")
//   "notice <window> <kind>" (after a close: the kind its handlers left)
//   "filedialog <kind> <owner window> <title>|<directory>|<file>"
//   "file <path>" or "file cancel" (the file dialog's answer)
// Objects are named by window and object number (a window is <n>/0).
const std::vector<std::string>& journal();
void clear_journal();

// Delivers an event of the kind to the handlers registered on the object;
// the number of handlers called.
int fire_event(UiObject* object, int kind);
// Delivers an event of the kind for a list item (row, column, detail) to
// the list's handlers, the selection left as it is; the number called.
int fire_item_event(UiObject* list, int kind, int row, int column, int detail);
// Runs every registered alarm once; the number run.
int fire_alarms();

bool is_mapped(UiObject* window);
bool is_initialised(UiObject* window);
// The number of a window or object (0 for a window itself), or -1.
int window_number(UiObject* object);
int object_number(UiObject* object);

// The screen that GetDeviceInfo reports (1024 x 768 at start).
void set_screen(int width, int height);

// The operator's input to modal windows and message dialogs.
//   action "press" (event 1), "text" (values[0] into the field, event 1),
//   "confirm" (the text of the values, if any, into the field, then event
//   1 with detail 19: the text was confirmed),
//   "password" (the environment variable values[0] into the field, event
//   1; the value is never recorded), "select" (values: the items selected
//   alone, event 20), "activate" (values[0] the item, selected alone, event
//   1 with detail 4), "spin"
//   ("up" 14 or "down" 13, event 1), "toggle" (517 flipped, event 1),
//   "help" (values[0] the help item, event 21 on the window), "close"
//   (the window's frame closed: event 19 with detail 2 on the window, then
//   a modeless window is unmapped).  A list item
//   is "ROW" (the whole row) or "ROW:COLUMN" (one cell); the event carries
//   its row, column and text.
struct OperatorInput {
  bool answer = false;  // an answer to a message dialog
  int value = 0;        // the answer
  bool file = false;    // an answer to a file dialog: values[0] the path
                        // chosen, no values a cancel
  int window = 0, object = 0;
  std::string action;
  std::vector<std::string> values;
  std::string where;  // named in a failure
};

// Where modal loops and message dialogs take the operator's input.  The
// source fills *in and answers true; with due_only it gives only events
// that are already due (EventUpdate): events for a window that is mapped
// (window_mapped).  Without a source the queue below is used.
using OperatorSource = std::function<bool(OperatorInput* in, bool due_only)>;
void set_operator_source(OperatorSource source);
// Whether the input is an event for a window that is mapped now and not
// behind a running modal window (only the innermost modal window takes
// the operator's input, with the modeless windows it is the parent of).
bool window_mapped(const OperatorInput& in);
void queue_input(const OperatorInput& in);
void queue_event(int window, int object, const std::string& action, std::vector<std::string> values = {});
void queue_answer(int answer);
// The answer to the next file dialog: the path chosen, "" a cancel.
void queue_file(const std::string& path);
// The first failure of operator input since the last call (an event for a
// window that is not mapped, a modal window waiting with no input left, a
// message dialog or file dialog without an answer), and clears it; "" when
// none.  A failed modal window is unmapped, a failed message dialog
// answers 4, a failed file dialog reports failure.
std::string take_failure();

// Forgets every resource file, handler, alarm, colour and journal line.
void reset();

}  // namespace uikit

#endif
