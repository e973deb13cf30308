// Windows, objects, values, events and drawing of the uikit stand-in.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/uikit/uikit.h"
#include "platform/uikit/uikit_journal.h"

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
};

struct UiAttributePacket {
  int kind, flags;
};

struct UiCanvas {
  UiObject* object;
};

namespace {

constexpr size_t kMaxPath = 4096;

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
  int next_handle = 1;
  std::vector<Handler> handlers;
  std::vector<Alarm> alarms;
  std::vector<UiRgb> colours;
  std::vector<std::string> journal;
  int screen_width = 1024, screen_height = 768;
};

State& st() {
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
      if (!(ls >> n >> w >> h) || n <= 0 || w < 0 || h < 0) return false;
      auto win = std::make_unique<UiObject>();
      win->window_no = n;
      win->kind = "window";
      win->width = w;
      win->height = h;
      std::string flag;
      win->modal = (ls >> flag) && flag == "modal";
      res.windows[n] = std::move(win);
    } else if (word == "object") {
      int wn, on;
      std::string kind;
      if (!(ls >> wn >> on >> kind) || on <= 0) return false;
      auto it = res.windows.find(wn);
      if (it == res.windows.end()) return false;
      auto obj = std::make_unique<UiObject>();
      obj->window_no = wn;
      obj->object_no = on;
      obj->kind = kind;
      obj->window = it->second.get();
      it->second->objects.push_back(std::move(obj));
    } else if (word == "string") {
      int n;
      if (!(ls >> n)) return false;
      // One blank separates the number from the text; further blanks
      // belong to the text.
      std::string text;
      if (ls.peek() == ' ' || ls.peek() == '\t') ls.get();
      std::getline(ls, text);
      res.strings[n] = text;
    } else {
      return false;
    }
  }
  return true;
}

uint32_t checksum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

namespace uikit {

const std::vector<std::string>& journal() { return st().journal; }
void clear_journal() { st().journal.clear(); }

int fire_event(UiObject* object, int kind) {
  std::vector<Handler> matching;
  for (const auto& h : st().handlers)
    if (h.object == object && h.event == kind) matching.push_back(h);
  for (const auto& h : matching) {
    UiEvent ev{};
    ev.kind = kind;
    h.handler(object, &ev, h.client);
  }
  return static_cast<int>(matching.size());
}

int fire_alarms() {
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

void reset() { st() = State{}; }

}  // namespace uikit

extern "C" {

int UI_uiapi_SetResourceSearchPath(const char* path, const char* language) {
  if (path == nullptr || std::strlen(path) >= kMaxPath) return 1;
  if (language) st().language = language;
  st().search_path.clear();
  std::string p = path;
  size_t i = 0;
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
  for (std::string dir : st().search_path) {
    for (size_t at; (at = dir.find("%L")) != std::string::npos;) dir.replace(at, 2, st().language);
    std::ifstream in(host_path(dir) + "/" + name + ".res");
    if (!in) continue;
    auto res = std::make_unique<Resource>();
    res->name = name;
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
    UiObject* w = h.object->window ? h.object->window : h.object;
    auto found = it->second->windows.find(w->window_no);
    return found != it->second->windows.end() && found->second.get() == w;
  });
  note("unload " + it->second->name);
  st().resources.erase(it);
  return 0;
}

const char* UI_uiapi_FindStringById(int handle, int number) {
  auto it = st().resources.find(handle);
  if (it == st().resources.end()) return nullptr;
  auto s = it->second->strings.find(number);
  return s == it->second->strings.end() ? nullptr : s->second.c_str();
}

UiObject* UI_uiapi_FindWinById(int handle, int number) {
  auto it = st().resources.find(handle);
  if (it == st().resources.end()) return nullptr;
  auto w = it->second->windows.find(number);
  return w == it->second->windows.end() ? nullptr : w->second.get();
}

UiObject* UI_uiapi_FindObjectByWin(UiObject* window, int number) {
  if (window == nullptr) return nullptr;
  for (auto& o : window->objects)
    if (o->object_no == number) return o.get();
  return nullptr;
}

int UI_uiapi_WinSetParent(UiObject* parent, UiObject* window) {
  if (window == nullptr) return 1;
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
  return 0;
}

int UI_uiapi_UnmapObject(UiObject* window) {
  if (window == nullptr) return 1;
  window->mapped = false;
  note("unmap " + std::to_string(window->window_no));
  return 0;
}

int UI_uiapi_UpdateObject(UiObject* window) {
  if (window == nullptr) return 1;
  note("update " + std::to_string(window->window_no));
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
      case UI_ATTR_ENABLED:
      case UI_ATTR_TOGGLE:
      case UI_ATTR_HIDDEN:
      case UI_ATTR_HELP:
        object->ints[attr] = va_arg(ap, int);
        shown = std::to_string(object->ints[attr]);
        break;
      default:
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
        int* g = va_arg(ap, int*);
        g[0] = object->x, g[1] = object->y, g[2] = object->width, g[3] = object->height;
        break;
      }
      case UI_ATTR_LABEL:
      case UI_ATTR_FIELD_TEXT:
        *va_arg(ap, const char**) = object->texts[attr].c_str();
        break;
      case UI_ATTR_ENABLED:
      case UI_ATTR_TOGGLE:
      case UI_ATTR_HIDDEN:
      case UI_ATTR_HELP:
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
  st().handlers.push_back({object, event, handler, client});
  return 0;
}

int UI_uiapi_UnregisterEventHandler(UiObject* object, int event, UiEventHandler handler) {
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
  std::erase_if(st().alarms, [&](const Alarm& a) { return a.handler == handler; });
  note("unalarm");
  return 0;
}

int UI_uidsp_GetDeviceInfo(UiObject* window, int32_t info[4]) {
  if (info == nullptr) return 1;
  info[0] = st().screen_width & 0xFFFF;
  info[1] = st().screen_height & 0xFFFF;
  info[2] = 8;
  info[3] = 0;
  return 0;
}

UiAttributePacket* UI_uidsp_CreateAttributePacketEx(int kind, int flags) {
  return new UiAttributePacket{kind, flags};
}

int UI_uidsp_DestroyAttributePacket(UiAttributePacket* packet) {
  delete packet;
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
  if (size < 54 || p[0] != 'B' || p[1] != 'M') return 1;
  uint32_t offset = le32(p + 10), info_size = le32(p + 14);
  int32_t width = static_cast<int32_t>(le32(p + 18)), height = static_cast<int32_t>(le32(p + 22));
  uint16_t planes = le16(p + 26), bits = le16(p + 28);
  uint32_t compression = le32(p + 30), used = le32(p + 46);
  bool top_down = height < 0;
  int64_t rows = top_down ? -static_cast<int64_t>(height) : height;
  if (info_size < 40 || planes != 1 || compression != 0 || (bits != 1 && bits != 4 && bits != 8)) return 1;
  if (width <= 0 || width > 16384 || rows <= 0 || rows > 16384) return 1;
  uint32_t colours = 1u << bits;
  if (used == 0 || used > colours) used = colours;
  uint64_t palette_at = 14ull + info_size;
  uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  if (palette_at + 4ull * used > size || offset < palette_at || offset + stride * rows > size) return 1;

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
    const unsigned char* row = p + offset + stride * (top_down ? r : rows - 1 - r);
    for (int32_t c = 0; c < width; ++c) {
      uint32_t bit = static_cast<uint32_t>(c) * bits;
      uint8_t byte = row[bit / 8];
      uint8_t v = bits == 8 ? byte : static_cast<uint8_t>((byte >> (8 - bits - bit % 8)) & (colours - 1));
      pixels[r * width + c] = v;
    }
  }
  image->width = width;
  image->height = static_cast<int32_t>(rows);
  image->bits = bits;
  image->palette = palette;
  image->pixels = pixels;
  return 0;
}

void UI_uidsp_FreeDSImage(UiDsImage* image) {
  if (image == nullptr) return;
  std::free(image->palette);
  std::free(image->pixels);
  *image = UiDsImage{};
}

int UI_uidsp_SetAdaptiveRGBValue(int red, int green, int blue) {
  auto& table = st().colours;
  UiRgb want{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
  int best = 0;
  long best_d = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    long dr = table[i].red - want.red, dg = table[i].green - want.green, db = table[i].blue - want.blue;
    long d = dr * dr + dg * dg + db * db;
    if (d == 0) return static_cast<int>(i);
    if (best_d < 0 || d < best_d) best_d = d, best = static_cast<int>(i);
  }
  if (table.size() < 256) {
    table.push_back(want);
    return static_cast<int>(table.size() - 1);
  }
  return best;  // the table is full: the nearest colour
}

UiCanvas* UI_uidsp_OpenCanvas(UiObject* canvas_object, UiAttributePacket* packet) {
  if (canvas_object == nullptr || packet == nullptr) return nullptr;
  return new UiCanvas{canvas_object};
}

int UI_uidsp_CloseCanvas(UiCanvas* canvas) {
  delete canvas;
  return 0;
}

int UI_uidsp_DrawDSImage(UiCanvas* canvas, const UiDsImage* image, int x, int y, int width, int height) {
  if (canvas == nullptr || image == nullptr || image->pixels == nullptr) return 1;
  char sum[16];
  std::snprintf(sum, sizeof sum, "%08x",
                checksum(image->pixels, static_cast<size_t>(image->width) * static_cast<size_t>(image->height)));
  note("draw " + name_of(canvas->object) + " " + std::to_string(width) + "x" + std::to_string(height) + " at " +
       std::to_string(x) + "," + std::to_string(y) + " " + sum);
  return 0;
}

}  // extern "C"
