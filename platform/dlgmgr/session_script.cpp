// Reading the session script.
#include "platform/dlgmgr/session_script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/dlgmgr/dlgmgr.h"

namespace dlgmgr_host {
namespace {

constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxActions = 1000000;

bool to_int(const std::string& s, int32_t* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool to_double(const std::string& s, double* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || errno != 0) return false;
  *out = v;
  return true;
}

// "@E" or "@MODEL/E".
bool to_elem(const std::string& s, ElemPtr* out) {
  if (s.size() < 2 || s[0] != '@') return false;
  std::string body = s.substr(1);
  size_t slash = body.find('/');
  int32_t m = 0, e = 0;
  if (slash == std::string::npos) {
    if (!to_int(body, &e)) return false;
  } else if (!to_int(body.substr(0, slash), &m) || !to_int(body.substr(slash + 1), &e) || m <= 0) {
    return false;
  }
  if (e <= 0) return false;
  *out = ElemPtr{m, e};
  return true;
}

int32_t object_kind(const std::string& s) {
  if (s == "button") return DLM_KIND_BUTTON;
  if (s == "keyin") return DLM_KIND_KEYIN;
  if (s == "list") return DLM_KIND_LIST;
  if (s == "draw") return DLM_KIND_DRAW;
  if (s == "close") return DLM_KIND_CLOSED;
  if (s == "scroll") return DLM_KIND_SCROLL;
  if (s == "resize") return DLM_KIND_RESIZE;
  int32_t k = 0;
  if (to_int(s, &k) && (k == DLM_KIND_BUTTON || k == DLM_KIND_KEYIN || k == DLM_KIND_LIST || k == DLM_KIND_DRAW ||
                        k == DLM_KIND_CLOSED))
    return k;
  return 0;
}

// The rest of the line after the first word, blanks around it dropped.
std::string rest_after_word(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  i = line.find_first_of(" \t", i);
  if (i == std::string::npos) return "";
  i = line.find_first_not_of(" \t", i);
  if (i == std::string::npos) return "";
  size_t j = line.find_last_not_of(" \t");
  return line.substr(i, j - i + 1);
}

// The checks of the drawing that the host carries out (`expect WHAT ...`):
// the number of words after WHAT (for text: at least), -1 for another word.
int32_t drawing_check_args(const std::string& what) {
  static const std::pair<const char*, int32_t> checks[] = {
      {"dump", 1},  {"at", 3},    {"ends", 5},  {"radius", 2}, {"distance", 3},
      {"value", 2}, {"text", 2}, {"param", 2}, {"count", 3},
  };
  for (const auto& [word, n] : checks)
    if (what == word) return n;
  return -1;
}

std::string drawing_check_usage(const std::string& what) {
  if (what == "dump") return "FILE";
  if (what == "at") return "NAME X Y";
  if (what == "ends") return "NAME X1 Y1 X2 Y2";
  if (what == "distance") return "NAME1 NAME2 D";
  if (what == "text") return "NAME TEXT";
  if (what == "count") return "TYPE SUBTYPE N";
  return "NAME " + std::string(what == "radius" ? "R" : "V");
}

// Parses one line; an empty message when it is fine.
std::string parse_line(Action& a) {
  const std::string& w = a.word;
  const auto& v = a.args;
  auto count = [&](size_t lo, size_t hi) { return v.size() >= lo && v.size() <= hi; };
  if (w == "menu") {
    a.kind = Action::kMenu;
    if (!count(2, 2) || !to_int(v[0], &a.group) || !to_int(v[1], &a.item)) return "menu takes GROUP ITEM";
  } else if (w == "pick") {
    a.kind = Action::kPick;
    if (count(1, 1) && to_elem(v[0], &a.elem)) {
      a.by_pointer = true;
    } else if (count(1, 1) && v[0].size() > 1 && v[0][0] == '@' &&
               std::isalpha(static_cast<unsigned char>(v[0][1]))) {
      a.by_pointer = true;
      a.name = v[0].substr(1);
    } else if (!count(2, 2) || !to_double(v[0], &a.x) || !to_double(v[1], &a.y)) {
      return "pick takes X Y or @ELEMENT";
    }
  } else if (w == "point") {
    a.kind = Action::kPoint;
    if (!count(2, 2) || !to_double(v[0], &a.x) || !to_double(v[1], &a.y)) return "point takes X Y";
  } else if (w == "key") {
    a.kind = Action::kKey;
    if (v.empty()) return "key takes one value or more";
    a.text = rest_after_word(a.source);
  } else if (w == "text") {
    a.kind = Action::kText;
    a.text = rest_after_word(a.source);
  } else if (w == "back" && count(1, 1)) {
    a.kind = Action::kBack;
    if (v[0] != "outscale") return "back takes nothing or outscale";
  } else if (w == "back" || w == "end" || w == "ack" || w == "interrupt") {
    a.kind = w == "back" ? Action::kBack : w == "end" ? Action::kEnd : w == "ack" ? Action::kAck : Action::kInterrupt;
    if (!v.empty()) return w + " takes nothing";
  } else if (w == "window") {
    a.kind = Action::kWindow;
    if (v.size() < 3 || !to_int(v[0], &a.window) || !to_int(v[1], &a.object) || a.window <= 0 || a.object < 0)
      return "window takes WINDOW OBJECT KIND [VALUE]";
    a.object_kind = object_kind(v[2]);
    if (a.object_kind == 0) return "window: KIND is button, keyin, list, draw, scroll, resize or close";
    for (size_t i = 3; i < v.size(); ++i) a.text += (i > 3 ? " " : "") + v[i];
    if (a.object_kind == DLM_KIND_DRAW &&
        (v.size() != 5 || !to_double(v[3], &a.x) || !to_double(v[4], &a.y)))
      return "window ... draw takes X Y";
    if (a.object_kind == DLM_KIND_LIST && (v.size() != 4 || !to_int(v[3], &a.item) || a.item < 1))
      return "window ... list takes the line number";
    if (a.object_kind == DLM_KIND_SCROLL && (v.size() != 4 || !to_int(v[3], &a.item)))
      return "window ... scroll takes the thumb position";
  } else if (w == "expect" && !v.empty() && (v[0] == "idm" || v[0] == "listed")) {
    a.kind = Action::kHost;
    if (!count(2, 2) || !to_int(v[1], &a.item)) return "expect " + v[0] + " takes a number";
  } else if (w == "expect" && !v.empty() && drawing_check_args(v[0]) >= 0) {
    a.kind = Action::kHost;
    int32_t n = drawing_check_args(v[0]);
    if (v[0] == "text" ? v.size() < 3 : v.size() != static_cast<size_t>(n) + 1)
      return "expect " + v[0] + " takes " + drawing_check_usage(v[0]);
    if (v[0] == "text") a.text = rest_after_word(rest_after_word(rest_after_word(a.source)));
  } else if (w == "name") {
    a.kind = Action::kHost;
    if (!count(3, 4)) return "name takes NAME X Y [TYPE]";
  } else if (w == "dump") {
    a.kind = Action::kHost;
    if (!count(1, 1)) return "dump takes FILE";
  } else if (w == "expect") {
    a.kind = Action::kExpect;
    if (!count(3, 3) || v[0] != "message" || !to_int(v[1], &a.group) || !to_int(v[2], &a.item))
      return "expect takes message BLOCK NUMBER";
  } else if (w == "logon") {
    a.kind = Action::kHost;
    if (!count(1, 1)) return "logon takes USERID";
  } else if (w == "idm") {
    a.kind = Action::kHost;
    if (v.empty()) return "idm takes an action";
  } else if (w == "cursor") {
    a.kind = Action::kCursor;
    int32_t x = 0, y = 0;
    if (!count(2, 2) || !to_int(v[0], &x) || !to_int(v[1], &y)) return "cursor takes X Y";
    a.x = x, a.y = y;
  } else if (w == "new") {
    a.kind = Action::kHost;
    if (!v.empty()) return "new takes nothing";
  } else if (w == "open" || w == "run" || w == "save") {
    a.kind = Action::kHost;
    // open model LOCATION and save model LOCATION name a managed drawing.
    bool managed = w != "run" && v.size() == 2 && v[0] == "model";
    if (!managed && !count(1, 1)) return w + " takes one name";
  } else if (w == "draw") {
    a.kind = Action::kHost;
    if (v.size() < 2) return "draw takes WHAT NAME ...";
  } else if (w == "svg") {
    a.kind = Action::kHost;
    if (!count(2, 2)) return "svg takes VIEW FILE";
  } else {
    return "unknown action '" + w + "'";
  }
  return "";
}

}  // namespace

bool parse_script(const std::string& text, std::vector<Action>* actions, std::string* error) {
  actions->clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) {
      *error = "line " + std::to_string(number) + ": too long";
      return false;
    }
    size_t hash = line.find('#');
    // A '#' inside a text key-in is part of the text.
    std::string head = line.substr(0, line.find_first_of(" \t#", line.find_first_not_of(" \t")));
    if (hash != std::string::npos && head != "text") line.erase(hash);
    std::istringstream words(line);
    Action a;
    a.line = number;
    a.source = line;
    if (!(words >> a.word)) continue;
    for (std::string w; words >> w;) a.args.push_back(w);
    std::string why = parse_line(a);
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (actions->size() >= kMaxActions) {
      *error = "line " + std::to_string(number) + ": too many actions";
      return false;
    }
    actions->push_back(std::move(a));
  }
  return true;
}

}  // namespace dlgmgr_host
