// Windows, objects, values, events and drawing of the uikit stand-in.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/uikit/uikit.h"
#include "platform/uikit/uikit_drawing.h"
#include "platform/uikit/uikit_journal.h"

// Holds windows and their objects in memory, reads them from text resource descriptions, and plays
// operator input against them while a journal records what happens. The helpers and the UI_ calls
// share one State, reached through st(). Input comes from a source callback or a queue, is checked
// and carried out by uikit_apply, and reaches the program through handlers registered per object
// and event kind. Mapping a modal window runs a nested loop over that input until the window is
// unmapped. The first failure is kept, and UI_uiapi_EventUpdate pulls nothing more until it is
// taken.
struct UiObject {
  int window_no = 0;
  int object_no = 0;  // 0 for the window itself
  std::string kind;
  int width = 0, height = 0, x = 0, y = 0;
  bool modal = false;
  bool mapped = false;
  bool initialised = false;
  UiObject* parent = nullptr;
  std::map<int, int> ints;
  std::map<int, std::string> texts;
  std::vector<std::unique_ptr<UiObject>> objects;  // a window's objects
  UiObject* window = nullptr;                      // an object's window
  int min_width = 0, min_height = 0;
  // A list's rows (each of its columns' texts), selection and positions.
  std::vector<std::vector<std::string>> rows;
  // Per row: 0 not selected, kUiWholeRow, or the column of its selected
  // cell (multi-column lists select one cell of a row).
  std::vector<int> selected;
  // Rows and columns count from 1; a current row of 0 means none was chosen yet. sel_walk is the
  // row the selection walk returned last, where UI_uiapi_LBoxGoSelNext resumes.
  int top_row = 1, cur_row = 0, cur_col = 0, sel_walk = 0;
  int display_mode = 0;  // 1 while drawing is switched off
  uikit::Picture* picture = nullptr;  // what was drawn into it
  UiObject() = default;
  // An object owns its children and releases its picture when destroyed, so a copy would release
  // the picture twice. UI_uiapi_DupObject copies the wanted fields one by one instead.
  UiObject(const UiObject&) = delete;
  UiObject& operator=(const UiObject&) = delete;
  ~UiObject() { uikit::drop_picture(picture); }
};

namespace {

constexpr size_t kMaxPath = 4096;
// Negative, so it cannot meet a column number, and not 0, so plain truth tests on a selected entry
// count it as selected.
constexpr int kUiWholeRow = -1;

struct Resource {
  std::string name;
  std::map<int, std::unique_ptr<UiObject>> windows;
  std::map<int, std::string> strings;
};

struct Handler {
  UiObject* object;
  int event;
  UiEventHandler handler;
  void* client;
};

struct Alarm {
  int ms;
  UiAlarmHandler handler;
  void* client;
};

struct State {
  std::vector<std::string> search_path;
  std::string language;
  std::map<int, std::unique_ptr<Resource>> resources;
  // Starts at 1 because UI_uiapi_LoadResourceFile returns 0 for failure. Handles only grow until
  // reset(), so the ordered resource map is walked in load order.
  int next_handle = 1;
  std::vector<Handler> handlers;
  std::vector<Alarm> alarms;
  std::vector<UiRgb> colours;
  std::vector<std::string> journal;
  int screen_width = 1024, screen_height = 768;
  UiHelpValidate help_validate = nullptr;
  int help_mode = 0;
  uikit::OperatorSource source;
  // Used only while no operator source is set.
  std::deque<uikit::OperatorInput> queued;
  // The modal windows whose loops run, the innermost last.
  std::vector<UiObject*> modal_loops;
  std::string failure;
};

State& st() {
  // Built on the first call, so it is ready even when another file's static initialiser calls in
  // here early.
  static State s;
  return s;
}

void note(const std::string& line) { st().journal.push_back(line); }

std::string name_of(const UiObject* o) {
  return std::to_string(o->window_no) + "/" + std::to_string(o->object_no);
}

std::string host_path(std::string p) {
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Reads a resource description; false when a line does not parse.
bool parse_resource(std::istream& in, Resource& res) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::string word;
    if (!(ls >> word) || word[0] == '#') continue;
    if (word == "window") {
      int n, w, h;
      // Number, width and height are required. Only the word "modal" after them makes the window
      // modal; a missing or different word leaves it modeless.
      if (!(ls >> n >> w >> h) || n <= 0 || w < 0 || h < 0) return false;
      auto win = std::make_unique<UiObject>();
      win->window_no = n;
      win->kind = "window";
      win->width = w;
      win->height = h;
      std::string flag;
      win->modal = (ls >> flag) && flag == "modal";
      // A second window line with the same number replaces the first window together with the
      // objects read for it so far.
      res.windows[n] = std::move(win);
    } else if (word == "object") {
      int wn, on;
      std::string kind;
      if (!(ls >> wn >> on >> kind) || on <= 0) return false;
      auto it = res.windows.find(wn);
      // The window is looked up among those already read, so an object line must come after its
      // window's line or the whole description is rejected.
      if (it == res.windows.end()) return false;
      auto obj = std::make_unique<UiObject>();
      obj->window_no = wn;
      obj->object_no = on;
      obj->kind = kind;
      int g[4] = {};
      // The geometry is taken whole or not at all: with fewer than four numbers the object keeps 0
      // for position and size.
      if (ls >> g[0] >> g[1] >> g[2] >> g[3]) obj->x = g[0], obj->y = g[1], obj->width = g[2], obj->height = g[3];
      // The window lives on the heap behind a unique_ptr, so this pointer holds as long as the
      // window does, even when the map grows.
      obj->window = it->second.get();
      it->second->objects.push_back(std::move(obj));
    } else if (word == "string") {
      int n;
      if (!(ls >> n)) return false;
      // One blank separates the number from the text; further blanks
      // belong to the text.
      std::string text;
      // With two blanks, "string 5  OK" stores " OK". A bare "string 5" stores an empty text and
      // still parses.
      if (ls.peek() == ' ' || ls.peek() == '\t') ls.get();
      std::getline(ls, text);
      res.strings[n] = text;
    } else {
      return false;
    }
  }
  return true;
}

// Each handler gets a copy of the event, or with `shared` the event itself,
// as the handlers before it left it.
int uikit_fire(UiObject* object, UiEvent& ev, bool shared = false) {
  // The matching handlers are collected before the first one runs, because a handler may register
  // or unregister others and so change the list being walked. One registered during the delivery
  // is therefore not called for this event, and one unregistered during it still is.
  std::vector<Handler> matching;
  for (const auto& h : st().handlers)
    if (h.object == object && h.event == ev.kind) matching.push_back(h);
  for (const auto& h : matching) {
    UiEvent copy = ev;
    h.handler(object, shared ? &ev : &copy, h.client);
  }
  // The number of handlers called, not anything they answered.
  return static_cast<int>(matching.size());
}

void uikit_fail(const std::string& why) {
  // Later failures are usually consequences of the first, so only the first is kept, until
  // take_failure() empties it.
  if (st().failure.empty()) st().failure = why;
}

UiObject* uikit_find_window(int number);

bool uikit_pull(uikit::OperatorInput* in, bool due_only) {
  // A source replaces the queue altogether; inputs already queued stay where they are while it is
  // set.
  if (st().source) return st().source(in, due_only);
  if (st().queued.empty()) return false;
  // An input that is not due stays at the front and holds back those behind it, which keeps the
  // operator's order. Message and file answers are never due, so they wait for the dialog calls,
  // which pull with due_only false.
  if (due_only && !uikit::window_mapped(st().queued.front())) return false;
  *in = st().queued.front();
  st().queued.pop_front();
  return true;
}

UiObject* uikit_find_window(int number) {
  // The mapped window of that number first, then any.
  UiObject* any = nullptr;
  // Several loaded resources may have a window of the same number. The mapped one is what the
  // operator sees, so it wins over an unmapped one with a lower handle.
  for (auto& [handle, res] : st().resources) {
    auto w = res->windows.find(number);
    if (w == res->windows.end()) continue;
    if (w->second->mapped) return w->second.get();
    if (!any) any = w->second.get();
  }
  return any;
}

// Whether a running modal window keeps the operator from the window: only
// the innermost modal window takes input, with the modeless windows it is
// the parent of.
bool uikit_blocked(const UiObject* window) {
  if (st().modal_loops.empty()) return false;
  const UiObject* top = st().modal_loops.back();
  // If modal window 5 opened modal window 10, window 5 is blocked although its own loop is still
  // running, and stays so until the loop of 10 ends.
  return window != top && (window->modal || window->parent != top);
}

bool uikit_is_list(const UiObject* o) { return o && o->kind == "list"; }
// Lists and fields carry items; a field's items are its history list.
bool uikit_has_items(const UiObject* o) { return uikit_is_list(o) || (o && o->kind == "field"); }

// Selects the rows alone (column 0), or the cell of the column in each.
void uikit_select_only(UiObject* list, const std::vector<int>& rows, int column) {
  // Drops the old selection and brings the vector back to one entry per row; rows outside the list
  // are then skipped.
  list->selected.assign(list->rows.size(), 0);
  for (int r : rows)
    if (r >= 1 && r <= static_cast<int>(list->rows.size())) list->selected[r - 1] = column > 0 ? column : kUiWholeRow;
  // The current cell follows the last row given, and a whole row counts as its column 1. With no
  // rows the selection is cleared but the current cell stays.
  if (!rows.empty()) list->cur_row = rows.back(), list->cur_col = column > 0 ? column : 1;
}


// A list that was changed, scrolled or switched on draws its shown cells
// when the change is done.
struct UikitRedraw {
  UiObject* list;
  // Runs on each way out of the calling function, error returns included. It is set up before the
  // arguments are checked, hence the test for null and for the kind.
  ~UikitRedraw() {
    if (list && list->kind == "list") uikit::draw_list(list);
  }
};

bool uikit_to_int(const std::string& s, int* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole word must be the number: "12a" stops at the "a" and fails. strtol clamps a value too
  // large for a long, which then falls outside the limits, and the limits also make the cast to
  // int exact. On failure the result is left unwritten.
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

// "ROW" (the whole row, column 0) or "ROW:COLUMN" (one cell) of a list;
// false when the list has no such item.
bool uikit_list_item(const UiObject* list, const std::string& word, int* row, int* column) {
  size_t colon = word.find(':');
  *column = 0;
  if (colon != std::string::npos && (!uikit_to_int(word.substr(colon + 1), column) || *column < 1)) return false;
  // Without a colon the substring is the whole word. "3:2" gives row 3 and column 2, "3" gives row
  // 3 and column 0.
  if (!uikit_to_int(word.substr(0, colon), row) || *row < 1 || *row > static_cast<int>(list->rows.size()))
    return false;
  // The cell must exist in that very row, since rows may have different numbers of cells. Column 0
  // passes for each row.
  return *column <= static_cast<int>(list->rows[static_cast<size_t>(*row - 1)].size());
}

// Carries out one operator event; false with the failure recorded.
bool uikit_apply(const uikit::OperatorInput& in) {
  auto fail = [&](const std::string& why) {
    uikit_fail((in.where.empty() ? "" : in.where + ": ") + why);
    return false;
  };
  // The dialog calls pull their own answers. One that arrives here means the input is out of step
  // with the program, so it is a failure and not skipped.
  if (in.answer) return fail("an answer, but no message dialog is open");
  if (in.file) return fail("a file answer, but no file dialog is open");
  UiObject* win = uikit_find_window(in.window);
  if (win == nullptr || !win->mapped) return fail("window " + std::to_string(in.window) + " is not mapped");
  if (uikit_blocked(win))
    return fail("window " + std::to_string(in.window) + " is behind the modal window " +
                std::to_string(st().modal_loops.back()->window_no));
  UiObject* obj = in.object == 0 ? win : UI_uiapi_FindObjectByWin(win, in.object);
  std::string name = std::to_string(in.window) + "/" + std::to_string(in.object);
  if (obj == nullptr) return fail("window " + std::to_string(in.window) + " has no object " + std::to_string(in.object));
  // An object whose enabled attribute was never set counts as enabled, as in UI_uiapi_VaGetValues.
  auto enabled = obj->ints.find(UI_ATTR_ENABLED);
  if (enabled != obj->ints.end() && enabled->second == 0) return fail("object " + name + " is disabled");
  UiEvent ev{};
  // The kind for the actions that do not set their own below; a press needs nothing beyond it.
  ev.kind = UI_EV_ACTIVATE;
  std::string shown = in.action;
  const auto& v = in.values;
  if (in.action == "press") {
  } else if (in.action == "text") {
    std::string text;
    // The words are joined again with single blanks: "new" and "name" become "new name".
    for (size_t i = 0; i < v.size(); ++i) text += (i ? " " : "") + v[i];
    obj->texts[UI_ATTR_FIELD_TEXT] = text;
    // Points into the object's stored text, not into the local string, so handlers see the text
    // the field now holds.
    ev.text = obj->texts[UI_ATTR_FIELD_TEXT].c_str();
    shown += " " + text;
  } else if (in.action == "confirm") {
    if (obj->kind != "field") return fail("object " + name + " is not a field");
    // Without values the operator confirms what the field already shows, so its text is left
    // alone.
    if (!v.empty()) {
      std::string text;
      for (size_t i = 0; i < v.size(); ++i) text += (i ? " " : "") + v[i];
      obj->texts[UI_ATTR_FIELD_TEXT] = text;
      shown += " " + text;
    }
    ev.detail = 19;
    ev.text = obj->texts[UI_ATTR_FIELD_TEXT].c_str();
  } else if (in.action == "password") {
    if (v.size() != 1) return fail("password takes the name of an environment variable");
    const char* value = std::getenv(v[0].c_str());
    if (value == nullptr) return fail("the environment has no " + v[0]);
    obj->texts[UI_ATTR_FIELD_TEXT] = value;
    // The journal gets a star in place of the value. The event carries no text either; a handler
    // reads it from the object.
    shown += " *";
  } else if (in.action == "select" || in.action == "activate") {
    if (!uikit_is_list(obj)) return fail("object " + name + " is not a list");
    std::vector<int> rows;
    int column = 0;
    for (const std::string& w : v) {
      int r = 0, c = 0;
      if (!uikit_list_item(obj, w, &r, &c)) return fail("list " + name + " has no item " + w);
      // "2:3 4:3" is accepted as two cells of column 3, while "2:3 4" mixes a cell with a whole
      // row and is refused. The selection is one kind at a time because uikit_select_only takes a
      // single column.
      if (!rows.empty() && c != column) return fail("the items of one select are all rows or cells of one column");
      rows.push_back(r);
      column = c;
      shown += " " + w;
    }
    if (in.action == "activate" && rows.size() != 1) return fail("activate takes one item");
    // Reached only after each item was checked, so a refused input leaves the old selection in
    // place. A select without items clears the selection and still fires its event.
    uikit_select_only(obj, rows, column);
    if (in.action == "select") ev.kind = UI_EV_LIST_SELECT;
    if (in.action == "activate") ev.detail = 4;
    if (!rows.empty()) {
      const auto& cells = obj->rows[static_cast<size_t>(rows.back() - 1)];
      // A whole-row item is reported as column 1. If the row has no cells at all, the event gets
      // an empty text instead of a read past the row's end.
      ev.row = rows.back(), ev.column = column > 0 ? column : 1;
      ev.text = static_cast<int>(cells.size()) < ev.column ? "" : cells[static_cast<size_t>(ev.column - 1)].c_str();
    }
  } else if (in.action == "spin") {
    if (v.size() != 1 || (v[0] != "up" && v[0] != "down")) return fail("spin takes up or down");
    ev.spin = v[0] == "up" ? 14 : 13;
    shown += " " + v[0];
  } else if (in.action == "toggle") {
    // A toggle that was never set reads as 0, so the first toggle turns it on.
    obj->ints[UI_ATTR_TOGGLE] = obj->ints[UI_ATTR_TOGGLE] ? 0 : 1;
  } else if (in.action == "help") {
    int item = 0;
    if (v.size() != 1 || !uikit_to_int(v[0], &item)) return fail("help takes the help item");
    ev.kind = UI_EV_HELP;
    ev.help_item = item;
    ev.detail = 51;
    shown += " " + v[0];
    // Help goes to the window's handlers, whichever object was addressed; the journal line keeps
    // the addressed object because name was built earlier.
    obj = win;
    if (st().help_validate) {
      UiEvent request = ev;
      request.kind = 4;  // a help request, validated before it is served
      // Any answer but 0 refuses the request. That is a normal outcome: it is journalled, no
      // handler is called, and true lets the modal loop go on.
      if (st().help_validate(win, &request, st().help_mode) != 0) {
        note("operator " + name + " " + shown + " refused");
        return true;
      }
    }
  } else if (in.action == "close") {
    // The window's frame closed: the window notice (detail 2) to the
    // window's handlers, whose answer is the kind they leave in it
    // ("notice <window> <kind>"); a modeless window is then taken off the
    // screen, a modal one is left to its handlers.
    ev.kind = UI_EV_WIN_NOTICE2;
    ev.detail = 2;
    obj = win;
    // Written before the handlers run, so whatever they add to the journal stands between this
    // line and the notice line.
    note("operator " + name + " " + shown);
    uikit_fire(obj, ev, true);
    note("notice " + std::to_string(in.window) + " " + std::to_string(ev.kind));
    // A handler may have unmapped the window already; the test keeps a second unmap line out of
    // the journal.
    if (!win->modal && win->mapped) UI_uiapi_UnmapObject(win);
    return true;
  } else {
    return fail("unknown operator action '" + in.action + "'");
  }
  // The order matters to whoever reads the journal: the operator's line first, then the drawing,
  // then what the handlers do. The list is drawn here because uikit_select_only only changes its
  // state.
  note("operator " + name + " " + shown);
  if (in.action == "select" || in.action == "activate") uikit::draw_list(obj);
  // The count is ignored, so an input that no handler listens for still counts as carried out.
  uikit_fire(obj, ev);
  return true;
}

uint32_t le32(const unsigned char* p) {
  // Put together byte by byte, so neither the host's byte order nor the alignment of p matters: 01
  // 02 00 00 gives 1 + 512 = 513. The top byte is widened first because shifting it as an int
  // could reach the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

namespace uikit {

const std::vector<std::string>& journal() { return st().journal; }
void clear_journal() { st().journal.clear(); }

int fire_event(UiObject* object, int kind) {
  UiEvent ev{};
  ev.kind = kind;
  return uikit_fire(object, ev);
}

int fire_item_event(UiObject* list, int kind, int row, int column, int detail) {
  UiEvent ev{};
  ev.kind = kind, ev.row = row, ev.column = column, ev.detail = detail;
  // The event is fired even when the list has no such cell, only without a text. Unlike operator
  // input, this leaves the selection and the current row alone.
  if (uikit_is_list(list) && row >= 1 && row <= static_cast<int>(list->rows.size())) {
    const auto& cells = list->rows[static_cast<size_t>(row - 1)];
    if (column >= 1 && column <= static_cast<int>(cells.size())) ev.text = cells[static_cast<size_t>(column - 1)].c_str();
  }
  return uikit_fire(list, ev);
}

int fire_alarms() {
  // Works on a copy, since an alarm handler may register or unregister alarms. Each alarm fires
  // once per call, whatever its interval.
  std::vector<Alarm> alarms = st().alarms;
  for (const auto& a : alarms) a.handler(a.client);
  return static_cast<int>(alarms.size());
}

bool is_mapped(UiObject* window) { return window && window->mapped; }
bool is_initialised(UiObject* window) { return window && window->initialised; }
int window_number(UiObject* object) { return object ? object->window_no : -1; }
int object_number(UiObject* object) { return object ? object->object_no : -1; }

void set_screen(int width, int height) {
  st().screen_width = width;
  st().screen_height = height;
}

bool window_mapped(const OperatorInput& in) {
  // Answers belong to dialogs and not to a window, so they must not be looked up by window number.
  if (in.answer || in.file) return false;
  UiObject* w = uikit_find_window(in.window);
  return w != nullptr && w->mapped && !uikit_blocked(w);
}

void set_operator_source(OperatorSource source) { st().source = std::move(source); }
void queue_input(const OperatorInput& in) { st().queued.push_back(in); }
void queue_event(int window, int object, const std::string& action, std::vector<std::string> values) {
  OperatorInput in;
  in.window = window, in.object = object, in.action = action, in.values = std::move(values);
  st().queued.push_back(in);
}
void queue_answer(int answer) {
  OperatorInput in;
  in.answer = true, in.value = answer;
  st().queued.push_back(in);
}
void queue_file(const std::string& path) {
  OperatorInput in;
  in.file = true;
  // An empty path queues an answer without values, which UI_uiapi_FileDialog takes as a cancel.
  if (!path.empty()) in.values.push_back(path);
  st().queued.push_back(in);
}
std::string take_failure() {
  std::string f = std::move(st().failure);
  // A moved-from string may hold anything, and uikit_fail records a new failure only if this one
  // is empty.
  st().failure.clear();
  return f;
}

// Destroys the loaded windows, so object pointers and strings handed out before must not be used
// afterwards. Handlers, alarms, queue, source and journal go too, handles start at 1 again, and
// the screen is 1024 by 768. It must not be called from a handler, as the running event code still
// uses the old objects.
void reset() { st() = State{}; }

// A reference, so that the drawing code can set or replace the picture in place; the object's
// destructor drops it.
Picture*& picture_of(UiObject* object) { return object->picture; }
void note_line(const std::string& line) { note(line); }
// The handlers get copies, so the caller's event comes back unchanged.
int deliver(UiObject* object, UiEvent* event) { return uikit_fire(object, *event); }
bool has_handler(UiObject* object, int kind) {
  for (const auto& h : st().handlers)
    if (h.object == object && h.event == kind) return true;
  return false;
}
const std::vector<UiRgb>& adaptive_colours() { return st().colours; }
bool list_shows(UiObject* list) {
  return uikit_is_list(list) && list->display_mode == 0 && list->window != nullptr && list->window->mapped;
}

UiObject* find_object(int window, int object) {
  UiObject* w = uikit_find_window(window);
  return object == 0 ? w : UI_uiapi_FindObjectByWin(w, object);
}

}  // namespace uikit

extern "C" {

int UI_uiapi_SetResourceSearchPath(const char* path, const char* language) {
  if (path == nullptr || std::strlen(path) >= kMaxPath) return 1;
  // Without a language the earlier one stays in force, while the path is replaced in full.
  if (language) st().language = language;
  st().search_path.clear();
  std::string p = path;
  size_t i = 0;
  // For "a;;b", i goes 0, 2, 3 and then 5: "a" is kept, the empty piece at 2 is skipped, and "b"
  // ends at the string's end because a missing semicolon counts as one there.
  while (i <= p.size()) {
    size_t semi = p.find(';', i);
    if (semi == std::string::npos) semi = p.size();
    if (semi > i) st().search_path.push_back(p.substr(i, semi - i));
    i = semi + 1;
  }
  return 0;
}

int UI_uiapi_LoadResourceFile(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  // A copy, so that the stored path keeps its %L and a language set later still applies to it.
  // With language "en", "res/%L" becomes "res/en".
  for (std::string dir : st().search_path) {
    for (size_t at; (at = dir.find("%L")) != std::string::npos;) dir.replace(at, 2, st().language);
    std::ifstream in(host_path(dir) + "/" + name + ".res");
    if (!in) continue;
    auto res = std::make_unique<Resource>();
    res->name = name;
    // Only a file that cannot be opened sends the search on to the next directory. One that opens
    // but does not parse ends it with 0, so a broken description is not hidden by another further
    // down the path.
    if (!parse_resource(in, *res)) return 0;
    int handle = st().next_handle++;
    st().resources[handle] = std::move(res);
    note(std::string("load ") + name);
    return handle;
  }
  return 0;
}

int UI_uiapi_UnloadResourceFile(int handle) {
  auto it = st().resources.find(handle);
  if (it == st().resources.end()) return 1;
  // Handlers of the file's objects go with them.
  std::erase_if(st().handlers, [&](const Handler& h) {
    // An object leads to its window; a window has no window pointer and stands for itself. The
    // pointers are compared as well as the numbers, because another resource may have a window
    // with the same number whose handlers must stay.
    UiObject* w = h.object->window ? h.object->window : h.object;
    auto found = it->second->windows.find(w->window_no);
    return found != it->second->windows.end() && found->second.get() == w;
  });
  note("unload " + it->second->name);
  // Last, because the handler test above reads the objects and the note reads the name, and both
  // are gone after this.
  st().resources.erase(it);
  return 0;
}

const char* UI_uiapi_FindStringById(int handle, int number) {
  auto it = st().resources.find(handle);
  if (it == st().resources.end()) return nullptr;
  auto s = it->second->strings.find(number);
  // The text belongs to the resource and is valid until that is unloaded.
  return s == it->second->strings.end() ? nullptr : s->second.c_str();
}

UiObject* UI_uiapi_FindWinById(int handle, int number) {
  auto it = st().resources.find(handle);
  if (it == st().resources.end()) return nullptr;
  auto w = it->second->windows.find(number);
  return w == it->second->windows.end() ? nullptr : w->second.get();
}

UiObject* UI_uiapi_FindObjectByWin(UiObject* window, int number) {
  // Lets callers pass the result of a window lookup straight on, as find_object does. If two
  // objects share a number, the first one read is found.
  if (window == nullptr) return nullptr;
  for (auto& o : window->objects)
    if (o->object_no == number) return o.get();
  return nullptr;
}

int UI_uiapi_WinSetParent(UiObject* parent, UiObject* window) {
  if (window == nullptr) return 1;
  // Only stores the link. It matters while a modal window runs, when uikit_blocked lets through
  // modeless windows with that window as their parent.
  window->parent = parent;
  note("parent " + std::to_string(window->window_no) + " " + (parent ? std::to_string(parent->window_no) : "0"));
  return 0;
}

int UI_uiapi_InitWindow(UiObject* window) {
  if (window == nullptr) return 1;
  window->initialised = true;
  note("init " + std::to_string(window->window_no));
  return 0;
}

int UI_uiapi_UninitWindow(UiObject* window) {
  if (window == nullptr) return 1;
  window->initialised = false;
  note("uninit " + std::to_string(window->window_no));
  return 0;
}

int UI_uiapi_MapObject(UiObject* window) {
  if (window == nullptr) return 1;
  window->mapped = true;
  note("map " + std::to_string(window->window_no));
  // Comes after mapped is set, because list_shows answers false for lists of an unmapped window.
  for (auto& o : window->objects) uikit::draw_list(o.get());
  if (!window->modal || window->object_no != 0) return 0;
  // The modal loop: the operator's events until a handler unmaps the window.
  st().modal_loops.push_back(window);
  while (window->mapped) {
    uikit::OperatorInput in;
    // With no input left the wait could never end, so the failure is recorded and the window
    // unmapped to let the caller go on. A failed input ends the loop in the same way.
    if (!uikit_pull(&in, false)) {
      uikit_fail("window " + std::to_string(window->window_no) + " waits for the operator");
      UI_uiapi_UnmapObject(window);
      break;
    }
    if (!uikit_apply(in)) UI_uiapi_UnmapObject(window);
  }
  st().modal_loops.pop_back();
  return 0;
}

int UI_uiapi_EventUpdate(void) {
  uikit::OperatorInput in;
  // Takes only what is due, and stops at a recorded failure, including one a handler or dialog
  // left during the previous input.
  while (st().failure.empty() && uikit_pull(&in, true))
    if (!uikit_apply(in)) break;
  return 0;
}

UiObject* UI_uiapi_DupObject(UiObject* object) {
  // A window has no window pointer, so only objects inside a window can be duplicated.
  if (object == nullptr || object->window == nullptr) return nullptr;
  UiObject* window = object->window;
  int number = 0;
  // One more than the highest number in use is free: objects 1, 2 and 7 give the copy number 8.
  for (const auto& o : window->objects) number = std::max(number, o->object_no);
  auto copy = std::make_unique<UiObject>();
  copy->window_no = object->window_no;
  copy->object_no = number + 1;
  copy->kind = object->kind;
  copy->width = object->width, copy->height = object->height, copy->x = object->x, copy->y = object->y;
  // Attributes and texts are taken over. Rows, selection, picture and handlers are not, so the
  // copy starts without them.
  copy->ints = object->ints;
  copy->texts = object->texts;
  copy->window = window;
  copy->min_width = object->min_width, copy->min_height = object->min_height;
  // Taken before the move, after which copy is empty; the object itself stays at its address.
  UiObject* made = copy.get();
  window->objects.push_back(std::move(copy));
  note("dup " + std::to_string(made->window_no) + "/" + std::to_string(object->object_no) + " " +
       std::to_string(made->object_no));
  return made;
}

int UI_uiapi_DeleteObject(UiObject* object) {
  if (object == nullptr || object->window == nullptr) return 1;
  UiObject* window = object->window;
  // The handlers go first, as they hold the bare pointer, and the note is written while the object
  // still exists. The last erase destroys it, so the caller's pointer is dead afterwards.
  std::erase_if(st().handlers, [&](const Handler& h) { return h.object == object; });
  note("delete " + std::to_string(object->window_no) + "/" + std::to_string(object->object_no));
  std::erase_if(window->objects, [&](const std::unique_ptr<UiObject>& o) { return o.get() == object; });
  return 0;
}

int UI_uiapi_ObjectGainFocus(UiObject* object) {
  if (object == nullptr) return 1;
  note("focus " + std::to_string(object->window_no) + "/" + std::to_string(object->object_no));
  return 0;
}

int UI_uiapi_EventHandler(int code, UiEvent* event) {
  note("eventhandler " + std::to_string(code) + (event ? " " + std::to_string(event->kind) : ""));
  // The event passed in is only journalled; the work is the operator input that is due.
  return UI_uiapi_EventUpdate();
}

int UI_uiapi_UnmapObject(UiObject* window) {
  if (window == nullptr) return 1;
  // Clearing the flag is all that ends a modal loop: UI_uiapi_MapObject tests it after each input,
  // so the handler that unmaps the window still runs to its end.
  window->mapped = false;
  note("unmap " + std::to_string(window->window_no));
  return 0;
}

int UI_uiapi_UpdateObject(UiObject* window) {
  if (window == nullptr) return 1;
  note("update " + std::to_string(window->window_no));
  // A canvas is redrawn by its own expose handler. The loop walks the window's object list itself,
  // so such a handler must not duplicate or delete objects of this window.
  if (window->mapped)
    for (auto& o : window->objects)
      if (o->kind == "canvas") uikit::fire_event(o.get(), UI_EV_EXPOSE);
  return 0;
}

int UI_uiapi_VaSetValues(UiObject* object, ...) {
  if (object == nullptr) return 1;
  va_list ap;
  va_start(ap, object);
  int rc = 0;
  // The arguments are an attribute followed by its values, repeated, with 0 as the end. The
  // attribute alone decides how many values are read, four for the geometry and two for the
  // minimum size, so a wrong count shifts all that follows.
  for (int attr = va_arg(ap, int); attr != 0 && rc == 0; attr = va_arg(ap, int)) {
    std::string shown;
    switch (attr) {
      case UI_ATTR_GEOMETRY: {
        object->x = va_arg(ap, int);
        object->y = va_arg(ap, int);
        object->width = va_arg(ap, int);
        object->height = va_arg(ap, int);
        shown = std::to_string(object->x) + " " + std::to_string(object->y) + " " + std::to_string(object->width) +
                " " + std::to_string(object->height);
        break;
      }
      case UI_ATTR_LABEL:
      case UI_ATTR_FIELD_TEXT: {
        const char* text = va_arg(ap, const char*);
        object->texts[attr] = text ? text : "";
        shown = object->texts[attr];
        break;
      }
      case UI_ATTR_MIN_SIZE:
        object->min_width = va_arg(ap, int);
        object->min_height = va_arg(ap, int);
        shown = std::to_string(object->min_width) + " " + std::to_string(object->min_height);
        break;
      case UI_ATTR_ENABLED:
      case UI_ATTR_TOGGLE:
      case UI_ATTR_HIDDEN:
      case UI_ATTR_HELP:
      case UI_ATTR_LIST_COLOUR:
      case UI_ATTR_LIST_COLUMNS:
      case UI_ATTR_LIST_SELMODE:
      case UI_ATTR_LIST_VIEW:
        object->ints[attr] = va_arg(ap, int);
        shown = std::to_string(object->ints[attr]);
        break;
      default:
        // How many values an unknown attribute has cannot be told, so reading stops here.
        // Attributes set before it keep their new values.
        rc = 1;
        continue;
    }
    note("set " + name_of(object) + " " + std::to_string(attr) + " " + shown);
  }
  va_end(ap);
  return rc;
}

int UI_uiapi_VaGetValues(UiObject* object, ...) {
  if (object == nullptr) return 1;
  va_list ap;
  va_start(ap, object);
  int rc = 0;
  for (int attr = va_arg(ap, int); attr != 0 && rc == 0; attr = va_arg(ap, int)) {
    switch (attr) {
      case UI_ATTR_GEOMETRY: {
        // One pointer to four ints, where setting takes four separate values; the minimum size
        // likewise fills two ints.
        int* g = va_arg(ap, int*);
        g[0] = object->x, g[1] = object->y, g[2] = object->width, g[3] = object->height;
        break;
      }
      // Hands out a pointer into the object's own text, valid until that text changes. A text
      // never set is created empty, so the result is not null.
      case UI_ATTR_LABEL:
      case UI_ATTR_FIELD_TEXT:
        *va_arg(ap, const char**) = object->texts[attr].c_str();
        break;
      case UI_ATTR_MIN_SIZE: {
        int* m = va_arg(ap, int*);
        m[0] = object->min_width, m[1] = object->min_height;
        break;
      }
      case UI_ATTR_ENABLED: {
        // Objects are enabled until told otherwise.
        auto it = object->ints.find(attr);
        *va_arg(ap, int*) = it == object->ints.end() ? 1 : it->second;
        break;
      }
      // These read as 0 when they were never set, unlike the enabled attribute above.
      case UI_ATTR_TOGGLE:
      case UI_ATTR_HIDDEN:
      case UI_ATTR_HELP:
      case UI_ATTR_LIST_COLOUR:
      case UI_ATTR_LIST_COLUMNS:
      case UI_ATTR_LIST_SELMODE:
      case UI_ATTR_LIST_VIEW:
        *va_arg(ap, int*) = object->ints[attr];
        break;
      default:
        rc = 1;
    }
  }
  va_end(ap);
  return rc;
}

int UI_uiapi_RegisterEventHandler(UiObject* object, int event, UiEventHandler handler, void* client) {
  if (object == nullptr || handler == nullptr) return 1;
  // Registering a handler again for the same event only changes its client.
  for (Handler& h : st().handlers)
    if (h.object == object && h.event == event && h.handler == handler) {
      h.client = client;
      return 0;
    }
  // Handlers are called in the order they were registered. The same function for another object or
  // event is an entry of its own.
  st().handlers.push_back({object, event, handler, client});
  return 0;
}

int UI_uiapi_UnregisterEventHandler(UiObject* object, int event, UiEventHandler handler) {
  // Finding nothing to remove is no error.
  std::erase_if(st().handlers, [&](const Handler& h) {
    return h.object == object && h.event == event && h.handler == handler;
  });
  return 0;
}

int UI_uiapi_RegisterEvAlarm(int milliseconds, UiAlarmHandler handler, void* client) {
  if (handler == nullptr) return 1;
  st().alarms.push_back({milliseconds, handler, client});
  note("alarm " + std::to_string(milliseconds));
  return 0;
}

int UI_uiapi_UnregisterEvAlarm(UiAlarmHandler handler) {
  // Removes each alarm with this function, whatever its interval or client.
  std::erase_if(st().alarms, [&](const Alarm& a) { return a.handler == handler; });
  note("unalarm");
  return 0;
}

UiObject* UI_uiapi_GetNextWin(UiObject* previous) {
  // Null starts the walk at the first window; otherwise it runs up to the previous one and returns
  // the next, by resource handle and then by window number. The window after the last, or after an
  // unknown one, is null.
  bool take = previous == nullptr;
  for (auto& [handle, res] : st().resources)
    for (auto& [number, win] : res->windows) {
      if (take) return win.get();
      if (win.get() == previous) take = true;
    }
  return nullptr;
}

int UI_uiapi_SetCursor(UiObject* window, const char* name) {
  if (window == nullptr) return 1;
  note("cursor " + std::to_string(window->window_no) + " " + (name ? name : ""));
  return 0;
}

int UI_uiapi_SetHelpValidateCallback(int mode, UiHelpValidate callback) {
  st().help_mode = mode;
  // A null callback switches the validation off, and help requests then go straight to the
  // window's handlers.
  st().help_validate = callback;
  return 0;
}

int UI_uiapi_HelpControl(int help_value, const char* file, int command, int reserved) {
  (void)reserved;
  note("help " + std::to_string(help_value) + " " + (file ? file : "") + " " + std::to_string(command));
  return 0;
}

int UI_uiapi_MessageDialog(UiMessageRequest* request) {
  if (request == nullptr || request->text == nullptr) return 1;
  const int32_t* w = request->words;
  note("message " + std::to_string(w[2]) + " " + std::to_string(w[9]) + " " + std::to_string(w[11]) + " " +
       std::to_string(w[12]) + " " + request->text);
  uikit::OperatorInput in;
  // Stands as the answer when the operator gives none or gives some other input.
  int answer = 4;
  if (!uikit_pull(&in, false)) {
    uikit_fail("a message dialog waits for an answer: " + std::string(request->text));
  } else if (!in.answer) {
    uikit_fail((in.where.empty() ? "" : in.where + ": ") + "a message dialog waits for an answer");
  } else {
    answer = in.value;
  }
  // Filled in whether or not an answer came, and the call still returns 0; a missing answer shows
  // only in the recorded failure.
  request->words[22] = answer;
  note("answer " + std::to_string(answer));
  return 0;
}

int UI_uiapi_FileDialog(UiFileRequest* request) {
  if (request == nullptr) return 1;
  auto text = [](const char* t) { return std::string(t ? t : ""); };
  note("filedialog " + std::to_string(request->kind) + " " +
       (request->owner ? std::to_string(request->owner->window_no) : std::string("-")) + " " + text(request->title) +
       "|" + text(request->directory) + "|" + text(request->file));
  // Cleared first, so a cancel or a failure leaves no earlier choice behind.
  request->chosen = 0;
  request->path = nullptr;
  uikit::OperatorInput in;
  if (!uikit_pull(&in, false) || !in.file) {
    uikit_fail((in.where.empty() ? "" : in.where + ": ") + "a file dialog waits for an answer");
    return 1;
  }
  // A cancel is a success too: callers tell it from a choice by chosen, not by the result.
  if (in.values.empty()) {
    note("file cancel");
    return 0;
  }
  note("file " + in.values[0]);
  request->chosen = 1;
  // A copy made with strdup, which the caller releases with free.
  request->path = strdup(in.values[0].c_str());
  return request->path != nullptr ? 0 : 1;
}

int UI_uiapi_ListAddItems(UiObject* list, const char* const* texts, int count, int select, int mode, int row,
                          int column) {
  UikitRedraw redraw{list};
  if (!uikit_has_items(list) || count < 0 || (count > 0 && texts == nullptr)) return 1;
  auto& rows = list->rows;
  // Brings the selection up to one entry per row, so that the inserts below hit the same index in
  // both vectors.
  list->selected.resize(rows.size(), 0);
  if (mode == 0) {
    // Inserts before the given row and appends when there is no such row. In a list of 3, row 2
    // gives index 1 and pushes the old second row down, while row 0 or 4 gives index 3, the end.
    size_t at = (row <= 0 || row > static_cast<int>(rows.size())) ? rows.size() : static_cast<size_t>(row - 1);
    for (int i = 0; i < count; ++i) {
      rows.insert(rows.begin() + static_cast<long>(at + i), std::vector<std::string>{texts[i] ? texts[i] : ""});
      list->selected.insert(list->selected.begin() + static_cast<long>(at + i), select ? kUiWholeRow : 0);
    }
    return 0;
  }
  // Sets a single cell from the first text, growing the list as needed. Row 5, column 2 in a list
  // of 3 rows adds two rows and leaves an empty first cell in row 5.
  if (mode == 3) {
    if (row < 1 || column < 1 || count < 1) return 1;
    if (static_cast<int>(rows.size()) < row) rows.resize(static_cast<size_t>(row)), list->selected.resize(rows.size(), 0);
    auto& cols = rows[static_cast<size_t>(row - 1)];
    if (static_cast<int>(cols.size()) < column) cols.resize(static_cast<size_t>(column));
    cols[static_cast<size_t>(column - 1)] = texts[0] ? texts[0] : "";
    if (select) list->selected[static_cast<size_t>(row - 1)] = kUiWholeRow;
    return 0;
  }
  return 1;
}

int UI_uiapi_ListDeleteItems(UiObject* list, int row, int count) {
  UikitRedraw redraw{list};
  if (!uikit_has_items(list) || row < 1 || row > static_cast<int>(list->rows.size()) || count < 0) return 1;
  size_t from = static_cast<size_t>(row - 1);
  // A count of 0 deletes to the end, and a larger count than there are rows is cut: with 5 rows,
  // row 4 and count 10, from is 3 and n is 2.
  size_t n = count == 0 ? list->rows.size() - from : std::min(list->rows.size() - from, static_cast<size_t>(count));
  list->rows.erase(list->rows.begin() + static_cast<long>(from), list->rows.begin() + static_cast<long>(from + n));
  // The rows are already gone, so their size plus n is the old row count. The selection gets that
  // length first so that the same range can be cut from it.
  list->selected.resize(list->rows.size() + n, 0);
  list->selected.erase(list->selected.begin() + static_cast<long>(from),
                       list->selected.begin() + static_cast<long>(from + n));
  return 0;
}

int UI_uiapi_ListSetPosition(UiObject* list, int row) {
  if (!uikit_has_items(list) || row < 1) return 1;
  list->top_row = row;
  uikit::draw_list(list);
  return 0;
}

int UI_uiapi_ListSetDisplay(UiObject* list, int mode) {
  if (!uikit_is_list(list) || (mode != 0 && mode != 1)) return 1;
  // While the mode is 1, list_shows answers false. Switching back to 0 draws the list with the
  // changes made in between.
  list->display_mode = mode;
  uikit::draw_list(list);
  return 0;
}

int UI_uiapi_ListSelectItems(UiObject* list, const int* rows, int count, int code, int column) {
  if (!uikit_has_items(list) || count < 0 || (count > 0 && rows == nullptr) || code < 0 || code > 3 || column < 0)
    return 1;
  list->selected.resize(list->rows.size(), 0);
  // Code 2 replaces the selection, 1 and 3 add to it, and 0 takes the given rows out. Codes 2 and
  // 3 also move the current cell and fire the select event, as if the operator had chosen.
  if (code == 2) list->selected.assign(list->rows.size(), 0);
  for (int i = 0; i < count; ++i) {
    int r = rows[i];
    // Stops at the first bad row: the rows before it keep their new state, and no event is fired.
    if (r < 1 || r > static_cast<int>(list->rows.size())) return 1;
    list->selected[static_cast<size_t>(r - 1)] = code == 0 ? 0 : column > 0 ? column : kUiWholeRow;
  }
  if (code >= 2) {
    UiEvent ev{};
    ev.kind = UI_EV_LIST_SELECT;
    // An event for an empty choice names no row, and the current cell stays.
    if (count > 0) {
      ev.row = rows[count - 1], ev.column = column > 0 ? column : 1;
      list->cur_row = ev.row, list->cur_col = ev.column;
    }
    uikit_fire(list, ev);
  }
  return 0;
}

int UI_uiapi_ListGetInfo(UiObject* list, int row, int column, UiListInfo* info) {
  if (!uikit_has_items(list) || info == nullptr || row < 1 || row > static_cast<int>(list->rows.size()) || column < 1)
    return 1;
  *info = UiListInfo{};
  const auto& cols = list->rows[static_cast<size_t>(row - 1)];
  list->selected.resize(list->rows.size(), 0);
  info->words[0] = row;
  info->words[1] = column;
  const int selected = list->selected[static_cast<size_t>(row - 1)];
  // A row selected as a whole counts for each of its columns. If only the cell in column 3 is
  // selected, asking for column 3 gives 1 and for column 2 gives 0.
  info->words[2] = selected == kUiWholeRow || selected == column ? 1 : 0;
  info->words[3] = static_cast<int32_t>(list->rows.size());
  info->words[4] = static_cast<int32_t>(cols.size());
  info->words[5] = list->top_row;
  // The texts are strdup copies that belong to the caller. A column past the row's last cell is no
  // error; its text is simply not filled in.
  if (column <= static_cast<int>(cols.size())) info->texts[0] = strdup(cols[static_cast<size_t>(column - 1)].c_str());
  std::string joined;
  // The whole row as one text, its cells separated by tabs.
  for (size_t i = 0; i < cols.size(); ++i) joined += (i ? "\t" : "") + cols[i];
  info->texts[1] = strdup(joined.c_str());
  auto label = list->texts.find(UI_ATTR_LABEL);
  if (label != list->texts.end()) info->texts[2] = strdup(label->second.c_str());
  return 0;
}

int UI_uiapi_LBoxGoSelFirst(UiObject* list) {
  if (!uikit_is_list(list)) return 0;
  // Rewinds the walk. Call this once and then UI_uiapi_LBoxGoSelNext until it returns 0: with rows
  // 2 and 4 of 4 selected, the results are 2, 4 and 0.
  list->sel_walk = 0;
  return UI_uiapi_LBoxGoSelNext(list);
}

int UI_uiapi_LBoxGoSelNext(UiObject* list) {
  if (!uikit_is_list(list)) return 0;
  for (int r = list->sel_walk + 1; r <= static_cast<int>(list->selected.size()); ++r)
    if (list->selected[static_cast<size_t>(r - 1)]) return list->sel_walk = r;
  // Parks the walk at the end, so further calls keep returning 0 until it is rewound or the list
  // grows.
  list->sel_walk = static_cast<int>(list->selected.size());
  return 0;
}

int UI_uiapi_LBoxCurRow(UiObject* list) { return uikit_is_list(list) ? list->cur_row : 0; }
int UI_uiapi_LBoxCurCol(UiObject* list) { return uikit_is_list(list) ? list->cur_col : 0; }

int UI_uiapi_LBoxGetSelCount(UiObject* list) {
  if (!uikit_is_list(list)) return 0;
  int n = 0;
  // Counts rows; a selected cell and a whole selected row each add one.
  for (int c : list->selected) n += c ? 1 : 0;
  return n;
}

char* UI_uiapi_Strcpy(char* destination, const char* source) {
  if (destination == nullptr) return nullptr;
  // The destination must have room for the source and its terminator, as no length is passed. A
  // null source gives an empty string.
  return std::strcpy(destination, source ? source : "");
}

// Null compares equal to the empty string.
int UI_uiapi_Strcmp(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }

int UI_uidsp_GetDeviceInfo(UiObject* window, int32_t info[4]) {
  if (info == nullptr) return 1;
  // Only the low 16 bits are reported: 1024 stays 1024, while 70000 would come out as 4464.
  info[0] = st().screen_width & 0xFFFF;
  info[1] = st().screen_height & 0xFFFF;
  info[2] = 8;
  info[3] = 0;
  return 0;
}

int UI_uidsp_Read_MSBMP_File(const char* path, UiDsImage* image) {
  if (path == nullptr || image == nullptr) return 1;
  *image = UiDsImage{};
  std::ifstream in(host_path(path), std::ios::binary);
  if (!in) return 1;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  // 54 bytes are the 14-byte file header and the 40-byte info header. The check must come before
  // the reads below, which go up to byte 49.
  if (size < 54 || p[0] != 'B' || p[1] != 'M') return 1;
  uint32_t offset = le32(p + 10), info_size = le32(p + 14);
  int32_t width = static_cast<int32_t>(le32(p + 18)), height = static_cast<int32_t>(le32(p + 22));
  uint16_t planes = le16(p + 26), bits = le16(p + 28);
  uint32_t compression = le32(p + 30), used = le32(p + 46);
  bool top_down = height < 0;
  // A negative height marks rows stored from the top down. It is widened before the sign changes
  // because the smallest 32-bit value has no positive counterpart.
  int64_t rows = top_down ? -static_cast<int64_t>(height) : height;
  // Accepts uncompressed palette images of 1, 4 or 8 bits per pixel only; the unpacking below
  // relies on it.
  if (info_size < 40 || planes != 1 || compression != 0 || (bits != 1 && bits != 4 && bits != 8)) return 1;
  // The limits keep the pixel buffer to at most 16384 * 16384 = 268435456 bytes.
  if (width <= 0 || width > 16384 || rows <= 0 || rows > 16384) return 1;
  uint32_t colours = 1u << bits;
  // In this format 0 means the full palette; a larger count than the depth allows is cut.
  if (used == 0 || used > colours) used = colours;
  uint64_t palette_at = 14ull + info_size;
  // Stored rows are padded to a multiple of 4 bytes: 10 pixels of 4 bits are 40 bits, so (40 + 31)
  // / 32 = 2 words, or 8 bytes.
  uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  // Palette and pixel rows must lie wholly inside the file, since the loops below read without
  // further checks. The sums are done in 64 bits so that large header values cannot wrap.
  if (palette_at + 4ull * used > size || offset < palette_at || offset + stride * rows > size) return 1;

  // Sized for each value a pixel can take, not just for the used entries, so that a pixel beyond
  // those finds a zeroed colour instead of running off the table.
  auto* palette = static_cast<UiRgb*>(std::calloc(colours, sizeof(UiRgb)));
  auto* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width * rows)));
  if (palette == nullptr || pixels == nullptr) {
    std::free(palette);
    std::free(pixels);
    return 1;
  }
  for (uint32_t i = 0; i < used; ++i) {
    const unsigned char* e = p + palette_at + 4 * i;  // blue, green, red, unused
    palette[i] = UiRgb{e[2], e[1], e[0]};
  }
  for (int64_t r = 0; r < rows; ++r) {
    // Rows are stored bottom up unless marked otherwise, so with 3 rows output row 0 comes from
    // stored row 2. The result is top down in both cases.
    const unsigned char* row = p + offset + stride * (top_down ? r : rows - 1 - r);
    for (int32_t c = 0; c < width; ++c) {
      uint32_t bit = static_cast<uint32_t>(c) * bits;
      uint8_t byte = row[bit / 8];
      // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 is shifted by 8 - 4 - 0 =
      // 4 and pixel 1 by 8 - 4 - 4 = 0; the mask then removes the neighbour's bits.
      uint8_t v = bits == 8 ? byte : static_cast<uint8_t>((byte >> (8 - bits - bit % 8)) & (colours - 1));
      pixels[r * width + c] = v;
    }
  }
  // Filled in only once everything has succeeded, so a failed read hands the caller no buffers to
  // free.
  image->width = width;
  image->height = static_cast<int32_t>(rows);
  image->bits = bits;
  image->palette = palette;
  image->pixels = pixels;
  return 0;
}

void UI_uidsp_FreeDSImage(UiDsImage* image) {
  if (image == nullptr) return;
  // Both buffers came from malloc or calloc, hence free. Blanking the image afterwards makes a
  // second call harmless.
  std::free(image->palette);
  std::free(image->pixels);
  *image = UiDsImage{};
}

int UI_uidsp_SetAdaptiveRGBValue(int red, int green, int blue) {
  auto& table = st().colours;
  UiRgb want{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
  int best = 0;
  // Negative until a first colour was measured. As only a smaller distance replaces the best one,
  // ties go to the lower index.
  long best_d = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    long dr = table[i].red - want.red, dg = table[i].green - want.green, db = table[i].blue - want.blue;
    long d = dr * dr + dg * dg + db * db;
    // An exact match reuses its entry, so a colour is not added twice.
    if (d == 0) return static_cast<int>(i);
    if (best_d < 0 || d < best_d) best_d = d, best = static_cast<int>(i);
  }
  // While there is room a new colour gets its own entry, however close another is. Entries are not
  // moved here, so an index given out earlier keeps its colour.
  if (table.size() < 256) {
    table.push_back(want);
    return static_cast<int>(table.size() - 1);
  }
  return best;  // the table is full: the nearest colour
}

}  // extern "C"
