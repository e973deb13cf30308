// The stand-in's side for tests and sessions: what the toolkit was asked to
// show, and the events it delivers on request.
#ifndef TARVEX_PLATFORM_UIKIT_UIKIT_JOURNAL_H
#define TARVEX_PLATFORM_UIKIT_UIKIT_JOURNAL_H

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
// Objects are named by window and object number (a window is <n>/0).
const std::vector<std::string>& journal();
void clear_journal();

// Delivers an event of the kind to the handlers registered on the object;
// the number of handlers called.
int fire_event(UiObject* object, int kind);
// Runs every registered alarm once; the number run.
int fire_alarms();

bool is_mapped(UiObject* window);
bool is_initialised(UiObject* window);
// The number of a window or object (0 for a window itself), or -1.
int window_number(UiObject* object);
int object_number(UiObject* object);

// The screen that GetDeviceInfo reports (1024 x 768 at start).
void set_screen(int width, int height);

// Forgets every resource file, handler, alarm, colour and journal line.
void reset();

}  // namespace uikit

#endif
