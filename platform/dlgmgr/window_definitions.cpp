// The stand-in's window definitions (windows.def, built into the library):
// the objects, kinds and rectangles a window has when it is first made, and
// the showing of drawing windows that the model database hands over.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

namespace dlgmgr_state {
extern const char kWindowDefinitions[];  // windows_def.cpp, made from windows.def
}  // namespace dlgmgr_state

using namespace dlgmgr_state;

namespace {

struct WindowDefinitions {
  std::map<int32_t, Window> windows;
  std::string error;  // the first fault of the text, "" when none
};

int32_t definition_kind(const std::string& word) {
  if (word == "label") return DLM_KIND_LABEL;
  if (word == "list") return DLM_KIND_LIST;
  if (word == "keyin") return DLM_KIND_KEYIN;
  if (word == "button" || word == "toggle") return DLM_KIND_BUTTON;
  if (word == "draw") return DLM_KIND_DRAW;
  if (word == "panel") return DLM_KIND_PANEL;
  if (word == "scroll") return DLM_KIND_SCROLL;
  return 0;
}

bool definition_int(const std::string& word, int32_t* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (*end != '\0' || v < -100000 || v > 100000) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// One line's window or object; a reason when it cannot be read.
std::string definition_line(const std::string& line, WindowDefinitions& defs, Window** current) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  bool window = w[0] == "window";
  // window ID NAME X Y WIDTH HEIGHT, or NUMBER KIND X Y WIDTH HEIGHT [NAME]
  size_t at = window ? 3 : 2;
  int32_t number = 0, rect[4] = {};
  if (w.size() < at + 4 || w.size() > 7 || !definition_int(w[window ? 1 : 0], &number))
    return window ? "window takes ID NAME X Y WIDTH HEIGHT" : "an object takes NUMBER KIND X Y WIDTH HEIGHT [NAME]";
  for (size_t i = 0; i < 4; ++i)
    if (!definition_int(w[at + i], &rect[i])) return "a rectangle takes four whole numbers";
  if (rect[2] < 0 || rect[3] < 0) return "a width or height below 0";
  Object* o = nullptr;
  if (window) {
    if (number < 0 || defs.windows.count(number)) return "window " + w[1] + " is negative or defined twice";
    *current = &defs.windows[number];
    (*current)->made = false;
    o = &(*current)->objects[0];
  } else {
    if (!*current) return "an object before the first window";
    int32_t kind = definition_kind(w[1]);
    if (kind == 0) return "unknown kind '" + w[1] + "'";
    if (number <= 0 || (*current)->objects.count(number)) return "object " + w[0] + " is not above 0 or defined twice";
    o = &(*current)->objects[number];
    o->kind = kind;
  }
  o->x = rect[0], o->y = rect[1], o->width = rect[2], o->height = rect[3];
  return "";
}

const WindowDefinitions& window_definitions() {
  static const WindowDefinitions defs = [] {
    WindowDefinitions d;
    std::istringstream in(kWindowDefinitions);
    std::string line;
    Window* current = nullptr;
    for (int number = 1; std::getline(in, line); ++number) {
      size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      std::string why = definition_line(line.substr(start), d, &current);
      if (!why.empty() && d.error.empty()) d.error = "windows.def line " + std::to_string(number) + ": " + why;
    }
    return d;
  }();
  return defs;
}

// Shows a window whose drawing areas show a drawing, for the model
// database's C_dwgut_DisplayWindow: the window is displayed and each of
// its drawing areas drawn.
int32_t display_drawing_window(int32_t window) {
  if (DLM_pop_DisplayWindow(window) != 0) return 1;
  for (const auto& [number, object] : state().windows[window].objects)
    if (object.kind == DLM_KIND_DRAW) record("draw area " + std::to_string(window) + " " + std::to_string(number));
  return 0;
}

const bool drawing_windows_handed_over = (coreutil_host::set_window_display(&display_drawing_window), true);

}  // namespace

namespace dlgmgr_state {

bool defined_window(int32_t window, Window* out) {
  const auto& windows = window_definitions().windows;
  auto it = windows.find(window);
  if (it == windows.end()) return false;
  *out = it->second;
  return true;
}

}  // namespace dlgmgr_state

namespace dlgmgr_host {

const std::string& window_definitions_error() { return window_definitions().error; }

}  // namespace dlgmgr_host
