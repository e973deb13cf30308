// Pop-up windows: lists, labels, key-in fields, buttons and drawing areas,
// and the event behind attention 10.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using dlgmgr_host::Action;
using namespace dlgmgr_state;

namespace {

// Keeps pop-up windows and their objects as plain data in the shared State and writes many of the
// changes to the transcript through record. A call finds its window with window_of or its object
// with object_of, which adds the object on first use, then checks its arguments and changes or
// reads the fields. Most setters answer 0 when done and 1 when refused. Events come the other way:
// QryEventType translates the current action in State into the numbers a program asks for. The
// drawing target is held both in State and in coreutil_host, so the two have to change together.
constexpr size_t kListTextMax = 255;  // bytes of a list line handed out
// The largest maximum SetKeyinMax accepts, in bytes; a buffer for such a text needs one byte more
// for the closing NUL.
constexpr int32_t kKeyinLimit = 4096;

std::string ids(int32_t w, int32_t o) { return std::to_string(w) + " " + std::to_string(o); }

// A made window, or a defined one whether made or not (kept from its last
// making, or as its definition has it).
Window* window_of(int32_t w) {
  auto& windows = state().windows;
  auto it = windows.find(w);
  // The kept entry goes before the definition, otherwise what was changed in a defined window
  // would be lost at the next lookup.
  if (it != windows.end()) return &it->second;
  Window defined;
  if (!defined_window(w, &defined)) return nullptr;
  // The definition is copied into the state when first needed, so a label or key-in text set
  // before the window is made is still there for later calls.
  return &(windows[w] = defined);
}

// The object of a made window, created on first use with the given kind.
Object* object_of(int32_t w, int32_t o, int32_t kind = 0) {
  Window* win = window_of(w);
  if (!win || o < 0) return nullptr;
  // A new number adds an object with default values, so even a getter such as GetObjectSize can
  // leave an object behind.
  Object& obj = win->objects[o];
  // A kind is given only to an object that has none. One made earlier with another kind keeps it,
  // which is why some callers compare obj->kind again after this call.
  if (obj.kind == 0) obj.kind = kind;
  return &obj;
}

// Writes at most max bytes and a closing NUL, so out must hold max + 1 bytes: 256 for a list line.
// The cut counts bytes, not characters.
void copy_out(const std::string& s, size_t max, char* out) {
  size_t n = std::min(s.size(), max);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

// Reads s as one number with nothing but blanks around it: " 12.5 " gives 12.5, while "12.5mm" and
// an empty text are refused. *v can be overwritten on a refusal too, so the callers read into a
// local and pass it on only after success.
bool parse_number(const std::string& s, double* v) {
  const char* p = s.c_str();
  while (*p == ' ') ++p;
  // strtod leaves errno alone when it succeeds, so an old error would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  *v = std::strtod(p, &end);
  // strtod accepts "inf" and "nan" without an error; the isfinite test keeps them out of values
  // and angles.
  if (end == p || errno != 0 || !std::isfinite(*v)) return false;
  while (*end == ' ') ++end;
  return *end == '\0';
}

}  // namespace

extern "C" {

// A number listed in refused_windows fails this one time: erase takes it off the list, so the next
// attempt can succeed.
int32_t DLM_pop_MakeWindow(int32_t w) {
  if (w <= 0 || state().refused_windows.erase(w) > 0) return 1;
  Window defined;
  if (defined_window(w, &defined)) {
    // With what it kept, or as defined; its lists are filled anew.
    Window* win = window_of(w);
    win->made = true;
    for (auto& [number, object] : win->objects) {
      // Highlights and the chosen line are numbers into lines and have to go with them;
      // SelListItem indexes lines by chosen_line without checking it against the size.
      object.lines.clear();
      object.highlighted.clear();
      object.chosen_line = 0;
    }
  } else {
    // Without a definition nothing is kept: an earlier window of this number is replaced, objects
    // included.
    state().windows[w] = Window{};
  }
  record("window make " + std::to_string(w));
  return 0;
}

int32_t DLM_pop_DisplayWindow(int32_t w) {
  Window* win = window_of(w);
  // Finding the window is not enough, as window_of also answers for a defined window that has not
  // been made.
  if (!win || !win->made) return 1;
  win->shown = true;
  record("window display " + std::to_string(w));
  return 0;
}

int32_t DLM_pop_CloseWindow(int32_t w) {
  Window* win = window_of(w);
  if (!win || !win->made) return 1;
  Window defined;
  // A defined window keeps its entry, and with it the texts and settings its next making starts
  // from. Another window is erased with its objects, so win must not be used after this step.
  if (defined_window(w, &defined)) win->made = win->shown = false;
  else state().windows.erase(w);
  // A closed window cannot stay the drawing target. State and the display both go back to 0 0, the
  // pair ChgDrawActive takes for no area.
  if (state().draw_window == w) {
    state().draw_window = state().draw_object = 0;
    coreutil_host::set_draw_target(0, 0);
  }
  record("window close " + std::to_string(w));
  return 0;
}

int32_t DLM_pop_SetWindowLabel(int32_t w, const char* title) {
  Window* win = window_of(w);
  if (!win || !title) return 1;
  win->label = title;
  record("window label " + std::to_string(w) + " " + win->label);
  return 0;
}

int32_t DLM_pop_GetWindowMode(int32_t w, int32_t* mode) {
  Window* win = window_of(w);
  *mode = win ? win->mode : 0;
  return win ? 0 : 1;
}

int32_t DLM_pop_SetWindowMode(int32_t w, int32_t mode) {
  Window* win = window_of(w);
  if (!win || (mode != 0 && mode != 1)) return 1;
  win->mode = mode;
  record("window mode " + std::to_string(w) + " " + std::to_string(mode));
  return 0;
}

int32_t DLM_pop_SetWindowMinSize(int32_t w, int32_t width, int32_t height) {
  Window* win = window_of(w);
  if (!win || width < 0 || height < 0) return 1;
  // The size is only checked and written down; it is not stored in the window.
  record("window min size " + std::to_string(w) + " " + std::to_string(width) + " " + std::to_string(height));
  return 0;
}

// Describes the current action if it is a window action; otherwise the code is -1 and window,
// object, kind and value are 0. The script line "window 3 4 list 2 21" gives window 3, object 4,
// and a rec of the list kind, code 21 and value 2. Null pointers are skipped, and the code is also
// the return value.
int32_t DLM_pop_QryEventType(int32_t* window, int32_t* object, int32_t* rec) {
  State& s = state();
  bool event = s.has_current && s.current.kind == Action::kWindow;
  const Action& a = s.current;
  int32_t code = -1, value = 0;
  if (event) {
    switch (a.object_kind) {
      case DLM_KIND_CLOSED: code = DLM_EVENT_CLOSED; break;
      case DLM_KIND_BUTTON: code = DLM_EVENT_PRESSED, value = 1; break;
      // A code carried by the action goes before the default: the script's focus and leave set
      // one, while plain typed text has none and counts as DLM_EVENT_KEYED.
      case DLM_KIND_KEYIN: code = a.event ? a.event : DLM_EVENT_KEYED; break;
      case DLM_KIND_LIST: code = a.event ? a.event : DLM_EVENT_LINE, value = a.item; break;
      case DLM_KIND_DRAW: code = a.event ? a.event : DLM_EVENT_PRESSED; break;
      case DLM_KIND_SCROLL: code = DLM_EVENT_SCROLLED, value = a.item; break;
      case DLM_KIND_RESIZE: code = DLM_EVENT_RESIZED; break;
    }
  }
  if (window) *window = event ? a.window : 0;
  // Closing concerns the window as a whole, so the object number is given as 0 whatever the action
  // holds.
  if (object) *object = event ? (a.object_kind == DLM_KIND_CLOSED ? 0 : a.object) : 0;
  // The commas keep all three assignments under the one null test; rec needs room for three
  // integers.
  if (rec) rec[0] = event ? a.object_kind : 0, rec[1] = code, rec[2] = value;
  return code;
}

int32_t DLM_pop_SetObjectEvent(int32_t w, int32_t o, int32_t event) {
  Object* obj = object_of(w, o);
  if (!obj) return 1;
  obj->event = event;
  return 0;
}

int32_t DLM_pop_SetLabel(int32_t w, int32_t o, const char* text) {
  Object* obj = object_of(w, o);
  if (!obj || !text) return 1;
  obj->label = text;
  record("label " + ids(w, o) + " " + obj->label);
  return 0;
}

int32_t DLM_pop_GetObjectSize(int32_t w, int32_t o, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  Object* obj = object_of(w, o);
  if (!obj) return 1;
  *x = obj->x, *y = obj->y, *width = obj->width, *height = obj->height;
  return 0;
}

int32_t DLM_pop_SetObjectSize(int32_t w, int32_t o, int32_t x, int32_t y, int32_t width, int32_t height) {
  Object* obj = object_of(w, o);
  if (!obj || width < 0 || height < 0) return 1;
  obj->x = x, obj->y = y, obj->width = width, obj->height = height;
  return 0;
}

int32_t DLM_pop_DeleteObject(int32_t w, int32_t o) {
  Window* win = window_of(w);
  // The number is free again afterwards: CopyObject can take it, and object_of would start a new
  // object under it.
  if (!win || win->objects.erase(o) == 0) return 1;
  record("delete object " + ids(w, o));
  return 0;
}

int32_t DLM_pop_SetButtonFlag(int32_t w, int32_t o, int32_t flag) {
  Object* obj = object_of(w, o, DLM_KIND_BUTTON);
  if (!obj) return 1;
  obj->button = flag ? 1 : 0;
  record("button " + ids(w, o) + " " + std::to_string(obj->button));
  return 0;
}

int32_t DLM_pop_GetButtonFlag(int32_t w, int32_t o) {
  Object* obj = object_of(w, o, DLM_KIND_BUTTON);
  return obj ? obj->button : 0;
}

int32_t DLM_pop_SetEnabledFlag(int32_t w, int32_t o, int32_t flag) {
  Object* obj = object_of(w, o);
  if (!obj) return 1;
  obj->enabled = flag ? 1 : 0;
  record("enabled " + ids(w, o) + " " + std::to_string(obj->enabled));
  return 0;
}

int32_t DLM_pop_SetShowFlag(int32_t w, int32_t o, int32_t flag) {
  Object* obj = object_of(w, o);
  if (!obj) return 1;
  obj->shown = flag ? 1 : 0;
  record("shown " + ids(w, o) + " " + std::to_string(obj->shown));
  return 0;
}

int32_t DLM_pop_SetKeyinText(int32_t w, int32_t o, const char* text) {
  Object* obj = object_of(w, o, DLM_KIND_KEYIN);
  if (!obj || !text) return 1;
  // The text is cut to keyin_max bytes: with a maximum of 4, "ABCDEF" is kept, and recorded, as
  // "ABCD".
  obj->keyin.assign(text, std::min(std::strlen(text), static_cast<size_t>(obj->keyin_max)));
  record("keyin " + ids(w, o) + " " + obj->keyin);
  return 0;
}

int32_t DLM_pop_CopyObject(int32_t w, int32_t o, int32_t copy) {
  Window* win = window_of(w);
  if (!win || copy < 0) return 1;
  auto from = win->objects.find(o);
  // The copy needs a free number, so an existing object is not overwritten.
  if (from == win->objects.end() || win->objects.count(copy) != 0) return 1;
  Object c = from->second;
  // Content stays with the original: typed text, lines, highlights and choice start empty. What is
  // not cleared here, such as kind, label, size and key-in maximum, carries over.
  c.keyin.clear();
  c.lines.clear();
  c.highlighted.clear();
  c.chosen_line = 0;
  win->objects[copy] = c;
  record("copy object " + ids(w, o) + " " + std::to_string(copy));
  return 0;
}

int32_t DLM_pop_SetKeyinEditFlag(int32_t w, int32_t o, int32_t flag) {
  Object* obj = object_of(w, o, DLM_KIND_KEYIN);
  // object_of does not change the kind of an existing object, so a list or button under this
  // number is turned away here.
  if (!obj || obj->kind != DLM_KIND_KEYIN) return 1;
  obj->keyin_protected = flag ? 1 : 0;
  record("protected " + ids(w, o) + " " + std::to_string(obj->keyin_protected));
  return 0;
}

int32_t DLM_pop_SetKeyinNLSFlag(int32_t w, int32_t o, int32_t flag) {
  Object* obj = object_of(w, o, DLM_KIND_KEYIN);
  if (!obj || obj->kind != DLM_KIND_KEYIN) return 1;
  obj->keyin_nls = flag ? 1 : 0;
  return 0;
}

int32_t DLM_pop_GetKeyinText(int32_t w, int32_t o, char* text) {
  Object* obj = object_of(w, o, DLM_KIND_KEYIN);
  if (!obj || !text) return 1;
  // The caller's buffer must hold keyin_max + 1 bytes.
  copy_out(obj->keyin, static_cast<size_t>(obj->keyin_max), text);
  return 0;
}

int32_t DLM_pop_GetKeyinValue(int32_t w, int32_t o, double* value) {
  Object* obj = object_of(w, o, DLM_KIND_KEYIN);
  double v = 0.0;
  if (!obj || !parse_number(obj->keyin, &v)) return 1;
  *value = v;
  return 0;
}

int32_t DLM_pop_GetKeyinAngle(int32_t w, int32_t o, double* radians, double* degrees, int32_t* dms) {
  Object* obj = object_of(w, o, DLM_KIND_KEYIN);
  double v = 0.0;
  // A text that is no number leaves the three outputs untouched; otherwise angle_outputs fills
  // them from the value read.
  if (!obj || !parse_number(obj->keyin, &v)) return 1;
  angle_outputs(v, radians, degrees, dms);
  return 0;
}

int32_t DLM_pop_SetKeyinMax(int32_t w, int32_t o, int32_t maximum) {
  Object* obj = object_of(w, o, DLM_KIND_KEYIN);
  if (!obj || maximum < 0 || maximum > kKeyinLimit) return 1;
  obj->keyin_max = maximum;
  // A shorter maximum cuts the present text at once, to keep it within the limit GetKeyinText
  // relies on. Raising the maximum later does not bring the cut part back.
  if (obj->keyin.size() > static_cast<size_t>(maximum)) obj->keyin.resize(static_cast<size_t>(maximum));
  return 0;
}

int32_t DLM_pop_AddListItem(int32_t w, int32_t list, int32_t column, const char* text, int32_t, int32_t position) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (!obj || !text || column < 0 || position < 0) return 1;
  auto& lines = obj->lines;
  if (position == 0 || position > static_cast<int32_t>(lines.size())) {
    // Only position 0 stands for the last line here. A position past the end starts a new line,
    // even for a further column.
    if (column > 1 && !lines.empty() && position == 0) {
      lines.back() += "\t" + std::string(text);  // a further column of the last line
    } else {
      lines.emplace_back(text);
      // Lets the transcript show the number the new line really got instead of 0 or a position
      // past the end.
      position = static_cast<int32_t>(lines.size());
    }
  } else if (column > 1) {
    lines[static_cast<size_t>(position - 1)] += "\t" + std::string(text);
  } else {
    lines[static_cast<size_t>(position - 1)] = text;
  }
  record("list add " + ids(w, list) + " " + std::to_string(position) + " " + text);
  return 0;
}

int32_t DLM_pop_DelListItem(int32_t w, int32_t list, int32_t one, int32_t position) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (!obj) return 1;
  // With one equal to 0 the whole list is emptied and position is ignored.
  if (one == 0) {
    obj->lines.clear();
    obj->highlighted.clear();
    obj->chosen_line = 0;
  } else {
    if (position < 1 || position > static_cast<int32_t>(obj->lines.size())) return 1;
    obj->lines.erase(obj->lines.begin() + (position - 1));
    std::set<int32_t> moved;
    for (int32_t h : obj->highlighted)
      if (h != position) moved.insert(h > position ? h - 1 : h);
    obj->highlighted = moved;
    if (obj->chosen_line == position) obj->chosen_line = 0;
    else if (obj->chosen_line > position) --obj->chosen_line;
  }
  record("list delete " + ids(w, list) + " " + (one == 0 ? std::string("all") : std::to_string(position)));
  return 0;
}

int32_t DLM_pop_LBoxAddEnd(int32_t w, int32_t list, const char* text) {
  // Column 1 with position 0 makes a new last line; the 3 goes to a parameter AddListItem ignores.
  return DLM_pop_AddListItem(w, list, 1, text, 3, 0);
}

int32_t DLM_pop_SelListItem(int32_t w, int32_t list, int32_t* line, char* text) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (!obj) return 1;
  *line = obj->chosen_line;
  if (text) copy_out(obj->chosen_line > 0 ? obj->lines[static_cast<size_t>(obj->chosen_line - 1)] : "",
                     kListTextMax, text);
  return 0;
}

int32_t DLM_pop_GetListItem(int32_t w, int32_t list, int32_t position, char* text) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (!obj || !text || position < 1 || position > static_cast<int32_t>(obj->lines.size())) return 1;
  copy_out(obj->lines[static_cast<size_t>(position - 1)], kListTextMax, text);
  return 0;
}

int32_t DLM_pop_SetListHighlight(int32_t w, int32_t list, int32_t mode, int32_t line) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (obj && mode == 5) {
    // Mode 5 takes the highlight off every line, whatever the line, and
    // the list shows one highlighted line at a time from then on.
    obj->highlighted.clear();
    obj->one_highlight = true;
    record("list highlight " + ids(w, list) + " all off");
    return 0;
  }
  // The line is checked only after mode 5 has been dealt with, since that mode works on an empty
  // list too.
  if (!obj || line < 1 || line > static_cast<int32_t>(obj->lines.size())) return 1;
  if (mode == 8) {
    obj->highlighted.erase(line);
  } else {
    if (obj->one_highlight) obj->highlighted.clear();
    obj->highlighted.insert(line);
  }
  record("list highlight " + ids(w, list) + " " + std::to_string(line) + (mode == 8 ? " off" : " on"));
  return 0;
}

int32_t DLM_pop_GetListHighlightCount(int32_t w, int32_t list) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  return obj ? static_cast<int32_t>(obj->highlighted.size()) : 0;
}

int32_t DLM_pop_GetListHighlightPos(int32_t w, int32_t list, int32_t* positions) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (!obj) return 0;
  int32_t i = 0;
  for (int32_t h : obj->highlighted) positions[2 * i] = h, positions[2 * i + 1] = 0, ++i;
  return i;
}

int32_t DLM_pop_SetListPosition(int32_t w, int32_t list, int32_t, int32_t, int32_t line) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  // The line is not compared with the length of the list, so the position can be set before the
  // lines are added.
  if (!obj || line < 1) return 1;
  obj->top_line = line;
  return 0;
}

int32_t DLM_pop_SetListWidth(int32_t w, int32_t list, int32_t width) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (!obj || width <= 0) return 1;
  record("list width " + ids(w, list) + " " + std::to_string(width));
  return 0;
}

int32_t DLM_pop_SelListFlag(int32_t w, int32_t list, int32_t flag) {
  Object* obj = object_of(w, list, DLM_KIND_LIST);
  if (!obj) return 1;
  obj->select_flag = flag ? 1 : 0;
  record("list select " + ids(w, list) + " " + std::to_string(obj->select_flag));
  return 0;
}

int32_t DLM_pop_ChgDrawActive(int32_t w, int32_t o) {
  State& s = state();
  if (w == 0 && o == 0) {
    // 0 0 means no drawing area and is handled before the lookup, as there is no window 0 to find.
    s.draw_window = s.draw_object = 0;
  } else {
    // A refusal returns before anything is changed, so the earlier target stays in force.
    if (!object_of(w, o, DLM_KIND_DRAW)) return 1;
    s.draw_window = w, s.draw_object = o;
  }
  // The display learns it too: clearing its window then clears the area.
  coreutil_host::set_draw_target(s.draw_window, s.draw_object);
  record("draw target " + ids(w, o));
  return 0;
}

int32_t DLM_pop_GetDrawParms(int32_t w, int32_t o, double* rec) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  if (!obj) return 1;
  // Copies the whole draw field, so rec must be at least as large; SetDrawParms reads the same
  // amount back.
  std::memcpy(rec, obj->draw, sizeof obj->draw);
  return 0;
}

int32_t DLM_pop_SetDrawParms(int32_t w, int32_t o, const double* rec) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  if (!obj) return 1;
  std::memcpy(obj->draw, rec, sizeof obj->draw);
  return 0;
}

int32_t DLM_pop_FreeDrawArea(int32_t w, int32_t o) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  if (!obj) return 1;
  // The target is reset only if it is this very area; another active area is left alone. The
  // object itself and its display parameters stay.
  if (state().draw_window == w && state().draw_object == o) {
    state().draw_window = state().draw_object = 0;
    coreutil_host::set_draw_target(0, 0);
  }
  record("draw free " + ids(w, o));
  return 0;
}

int32_t DLM_pop_GetWindowAllParm(int32_t width, int32_t height, double centre_x, double centre_y, double extent_x,
                                 double extent_y, double pass, double unit, double* record) {
  if (!record || width <= 0 || height <= 0 || unit <= 0.0) return 1;
  // The scale that shows the extents within the usable size, one model
  // unit taking `unit` pixels at scale 1.
  double sx = extent_x > 0.0 ? width / (extent_x * unit) : 0.0;
  double sy = extent_y > 0.0 ? height / (extent_y * unit) : 0.0;
  // The smaller scale wins so that both extents fit. With 400 by 300 pixels, extents 100 by 50 and
  // unit 2, sx is 400 / 200 = 2 and sy is 300 / 100 = 3, so the scale is 2. An extent that is not
  // positive has no say, and with neither the scale is 1.
  double scale = sx > 0.0 && sy > 0.0 ? std::min(sx, sy) : sx > 0.0 ? sx : sy > 0.0 ? sy : 1.0;
  record[0] = centre_x, record[1] = centre_y, record[2] = pass, record[3] = scale;
  return 0;
}

int32_t DLM_pop_VisualMenuAllocate(int32_t w, int32_t o, int32_t size) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  if (!obj || obj->kind != DLM_KIND_DRAW || size < 1) return 1;
  obj->pictures.assign(static_cast<size_t>(size), ElemPtr{0, 0});
  // Given pictures fill the items from the front. With 3 given, a size of 5 leaves items 4 and 5
  // as {0, 0}, and a size of 2 drops the third.
  for (size_t i = 0; i < obj->pictures.size() && i < obj->given_pictures.size(); ++i)
    obj->pictures[i] = obj->given_pictures[i];
  // An earlier choice may lie beyond the new size, so the menu starts with none.
  obj->picture = 0;
  record("visual menu " + ids(w, o) + " " + std::to_string(size));
  return 0;
}

int32_t DLM_pop_VisualMenuGetPtr(int32_t w, int32_t o, int32_t item, ElemPtr* element) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  // Cleared before the checks, so a refused call does not leave an old element with the caller.
  if (element) *element = ElemPtr{0, 0};
  if (!obj || item < 1 || item > static_cast<int32_t>(obj->pictures.size())) return 1;
  if (element) *element = obj->pictures[static_cast<size_t>(item - 1)];
  return 0;
}

int32_t DLM_pop_VisualMenuGetNo(int32_t w, int32_t o, int32_t* item) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  if (item) *item = obj ? obj->picture : 0;
  // Item 0 means nothing is chosen yet, which is reported as 1 just like a missing object.
  return obj && obj->picture > 0 ? 0 : 1;
}

int32_t DLM_pop_VisualMenuSelect(int32_t w, int32_t o, const double* position) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  if (!obj || !position || obj->pictures.empty()) return 1;
  // The stand-in's pictures lie in a row, one unit each: the pick's x
  // names the item.
  int32_t item = static_cast<int32_t>(std::floor(position[0]));
  // Item n covers x from n up to, but not including, n + 1: 2.7 picks item 2, while 0.5 falls to 0
  // and is refused. A refused pick keeps the earlier choice.
  if (item < 1 || item > static_cast<int32_t>(obj->pictures.size())) return 1;
  obj->picture = item;
  record("visual menu " + ids(w, o) + " item " + std::to_string(item));
  return 0;
}

int32_t DLM_pop_SetExposeCallback(int32_t w, int32_t o, DlmExposeCallback callback) {
  Object* obj = object_of(w, o, DLM_KIND_DRAW);
  if (!obj || obj->kind != DLM_KIND_DRAW) return 1;
  obj->expose = callback;
  return 0;
}

int32_t DLM_pop_SetScrollMinMax(int32_t w, int32_t o, int32_t minimum, int32_t maximum, int32_t step) {
  Object* obj = object_of(w, o, DLM_KIND_SCROLL);
  if (!obj || obj->kind != DLM_KIND_SCROLL || minimum > maximum) return 1;
  obj->scroll_min = minimum, obj->scroll_max = maximum, obj->scroll_step = step;
  // A new range pulls the thumb inside: at 80, a range of 0 to 50 moves it to 50. std::clamp
  // requires minimum <= maximum, which the check above ensures.
  obj->scroll_pos = std::clamp(obj->scroll_pos, minimum, maximum);
  record("scroll " + ids(w, o) + " range " + std::to_string(minimum) + " " + std::to_string(maximum));
  return 0;
}

int32_t DLM_pop_SetScrollThumbSize(int32_t w, int32_t o, int32_t size) {
  Object* obj = object_of(w, o, DLM_KIND_SCROLL);
  if (!obj || obj->kind != DLM_KIND_SCROLL || size < 1) return 1;
  obj->scroll_size = size;
  return 0;
}

int32_t DLM_pop_SetScrollThumbPos(int32_t w, int32_t o, int32_t position) {
  Object* obj = object_of(w, o, DLM_KIND_SCROLL);
  if (!obj || obj->kind != DLM_KIND_SCROLL) return 1;
  // A position outside the range is moved to the nearer end, not refused, so the range should be
  // set first.
  obj->scroll_pos = std::clamp(position, obj->scroll_min, obj->scroll_max);
  record("scroll " + ids(w, o) + " at " + std::to_string(obj->scroll_pos));
  return 0;
}

int32_t DLM_pop_GetScrollThumbPos(int32_t w, int32_t o, int32_t* position) {
  Object* obj = object_of(w, o, DLM_KIND_SCROLL);
  if (!obj || obj->kind != DLM_KIND_SCROLL || !position) return 1;
  *position = obj->scroll_pos;
  return 0;
}

int32_t DLM_pop_ChangeFocus(int32_t w, int32_t o) {
  if (!object_of(w, o)) return 1;
  record("focus " + ids(w, o));
  return 0;
}

int32_t DLM_ulib_QryDisplaySize(int32_t* width, int32_t* height) {
  const State& s = state();
  // Without a positive size in State the call fails and leaves both outputs as they were.
  if (s.display_width <= 0 || s.display_height <= 0) return 1;
  *width = s.display_width;
  *height = s.display_height;
  return 0;
}

int32_t DLM_ulib_qrycrpos(int32_t* x, int32_t* y) {
  // Runs before the position is read, so the answer is the state as this call leaves it.
  take_cursor_lines();
  *x = state().cursor_x;
  *y = state().cursor_y;
  return 0;
}

}  // extern "C"
