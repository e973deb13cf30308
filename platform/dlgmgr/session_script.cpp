// Reading the session script.
#include "platform/dlgmgr/session_script.h"

#include <cctype>
#include <initializer_list>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/coreutil/drawing_range.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace dlgmgr_host {
namespace {

// Turns the text of a session script into a list of Actions, or into a message about the first
// line that does not read. parse_script cuts the text into lines and words, parse_line checks the
// words and fills the fields that fit the action, and number_out_of_range then looks at the size
// of the numbers. That order matters, because the last step indexes arguments whose count
// parse_line has checked. No action is carried out here: many host actions are only checked, and
// their values travel on as words in args.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxActions = 1000000;

// Accepts a whole decimal word that fits 32 bits; "12x", an empty word and 3000000000 are refused.
// *out changes only on success.
bool to_int(const std::string& s, int32_t* out) {
  if (s.empty()) return false;
  // strtol sets errno on overflow but does not clear it otherwise, so it has to start at 0.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // long may be wider than 32 bits, so the range is tested apart from errno.
  if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// Like to_int, for a floating-point word. "inf" and "nan" pass here, so callers that need a usable
// size must test for it, as pixel does, or leave it to number_out_of_range.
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
  // Element numbers start at 1. "@12" gives model 0 and element 12, and "@3/12" gives model 3 and
  // element 12; a written model must be above 0, so "@0/12" is refused.
  if (e <= 0) return false;
  *out = ElemPtr{m, e};
  return true;
}

// Gives the kind for a word, or 0 if there is none. focus and leave are key-in events, so they
// share its kind, and parse_line tells them apart by the word. Scroll and resize are known by word
// only, not by number.
int32_t object_kind(const std::string& s) {
  if (s == "button") return DLM_KIND_BUTTON;
  if (s == "keyin" || s == "focus" || s == "leave") return DLM_KIND_KEYIN;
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
  // With a blank line i is already npos here; the search then finds nothing and the result is
  // empty.
  i = line.find_first_of(" \t", i);
  if (i == std::string::npos) return "";
  i = line.find_first_not_of(" \t", i);
  if (i == std::string::npos) return "";
  size_t j = line.find_last_not_of(" \t");
  // Blanks inside the rest are kept, which joining the words of args would lose: "text  a  b "
  // gives "a  b" with both inner blanks.
  return line.substr(i, j - i + 1);
}

// The toolkit events of `ui` and the number of values each takes.
bool ui_event_fits(const std::string& event, size_t values) {
  // values counts only the words after the event name. An unknown event fits nothing, so it gets
  // the same message as a wrong count.
  if (event == "press" || event == "toggle" || event == "close") return values == 0;
  if (event == "text" || event == "confirm") return true;
  if (event == "password" || event == "activate" || event == "help") return values == 1;
  if (event == "select") return values >= 1;
  if (event == "spin") return values == 1;
  return false;
}

// The checks of the drawing that the host carries out (`expect WHAT ...`):
// the least and the most number of words after WHAT, and how they read.
struct DrawingCheck {
  // what is the word matched after expect; least and most do not count it, and usage ends up in
  // the error message.
  const char* what;
  size_t least, most;
  const char* usage;
};

// A line holds at most kMaxLine bytes, so it cannot reach this many words and the upper limit has
// no effect.
constexpr size_t kCheckOpen = 100000;  // any number of values
constexpr DrawingCheck kDrawingChecks[] = {
    {"dump", 1, 1, "FILE"},
    {"at", 3, 3, "NAME X Y"},
    {"ends", 5, 5, "NAME X1 Y1 X2 Y2"},
    {"radius", 2, 2, "NAME R"},
    {"distance", 3, 3, "NAME1 NAME2 D"},
    {"value", 2, 2, "NAME V"},
    {"text", 2, kCheckOpen, "NAME TEXT"},
    {"param", 2, 2, "NAME V"},
    {"count", 3, 3, "TYPE SUBTYPE N"},
    {"data", 3, kCheckOpen, "NAME FIRST V..."},
    {"words", 3, kCheckOpen, "NAME FIRST W..."},
    {"points", 3, kCheckOpen, "NAME X1 Y1 ..."},
    {"hidden", 1, kCheckOpen, "NAME [X1 Y1 X2 Y2 ...]"},
    {"on", 3, 4, "NAME X Y [TOL]"},
    {"ellipse", 6, 6, "NAME CX CY A B DEGREES"},
    {"segment", 5, 5, "NAME X1 Y1 X2 Y2"},
    {"tips", 3, kCheckOpen, "NAME X1 Y1 ..."},
    {"touches", 2, 2, "NAME1 NAME2"},
    {"gone", 1, 1, "NAME"},
    {"shown", 2, 2, "NAME 0|1"},
    {"header", 3, 3, "NAME WORD VALUE"},
    {"block", 4, kCheckOpen, "BLOCK OFFSET double|int V..."},
    {"row", 5, kCheckOpen, "WINDOW LIST LINE COLUMN TEXT"},
    {"view", 6, 6, "NAME X Y COS SIN SCALE"},
    {"viewdef", 13, 13, "NAME V1 ... V12"},
    {"active", 1, 1, "NAME"},
};

// A null result means the word is no drawing check; parse_line then goes on to the later forms of
// expect.
const DrawingCheck* drawing_check(const std::string& what) {
  for (const DrawingCheck& c : kDrawingChecks)
    if (what == c.what) return &c;
  return nullptr;
}

// Parses one line; an empty message when it is fine.
std::string parse_line(Action& a) {
  // w and v refer into a itself, so the branches below may fill other fields but must not change
  // word or args.
  const std::string& w = a.word;
  const auto& v = a.args;
  // Tests the number of arguments, both ends included. It stands first in the conditions because
  // || and && stop there, before a missing v[0] or v[1] is touched.
  auto count = [&](size_t lo, size_t hi) { return v.size() >= lo && v.size() <= hi; };
  if (w == "menu") {
    a.kind = Action::kMenu;
    if (!count(2, 2) || !to_int(v[0], &a.group) || !to_int(v[1], &a.item)) return "menu takes GROUP ITEM";
  } else if (w == "pick") {
    a.kind = Action::kPick;
    // An element number is tried first, then a name, then a plain position. "@12" sets elem; "@A"
    // sets name to "A"; "@A 1 2" also keeps the position and sets named_at. "@12 1 2" fits none of
    // them, since a name must begin with a letter.
    if (count(1, 1) && to_elem(v[0], &a.elem)) {
      a.by_pointer = true;
    } else if ((count(1, 1) || count(3, 3)) && v[0].size() > 1 && v[0][0] == '@' &&
               std::isalpha(static_cast<unsigned char>(v[0][1]))) {
      a.by_pointer = true;
      a.name = v[0].substr(1);
      if (v.size() == 3) {
        if (!to_double(v[1], &a.x) || !to_double(v[2], &a.y)) return "pick @NAME takes X Y";
        a.named_at = true;
      }
    } else if (!count(2, 2) || !to_double(v[0], &a.x) || !to_double(v[1], &a.y)) {
      return "pick takes X Y or @ELEMENT (or @NAME [X Y])";
    }
  } else if (w == "point") {
    a.kind = Action::kPoint;
    if (!count(2, 2) || !to_double(v[0], &a.x) || !to_double(v[1], &a.y)) return "point takes X Y";
  } else if (w == "key") {
    a.kind = Action::kKey;
    if (v.empty()) return "key takes one value or more";
    // Taken from the source line rather than args, so the blanks between several values stay as
    // written.
    a.text = rest_after_word(a.source);
  } else if (w == "text") {
    a.kind = Action::kText;
    // An empty text is allowed here, unlike key.
    a.text = rest_after_word(a.source);
  } else if (w == "back" && count(1, 1)) {
    // Has to come before the plain back below, which refuses arguments. Both give kBack; the word
    // outscale stays in args to tell them apart.
    a.kind = Action::kBack;
    if (v[0] != "outscale") return "back takes nothing or outscale";
  } else if (w == "back" || w == "end" || w == "ack" || w == "interrupt") {
    a.kind = w == "back" ? Action::kBack : w == "end" ? Action::kEnd : w == "ack" ? Action::kAck : Action::kInterrupt;
    if (!v.empty()) return w + " takes nothing";
  } else if (w == "window") {
    a.kind = Action::kWindow;
    if (v.size() < 3 || !to_int(v[0], &a.window) || !to_int(v[1], &a.object) || a.window <= 0 || a.object < 0)
      return "window takes WINDOW OBJECT KIND [VALUE]";
    // Word and number forms meet here, so the checks below go by object_kind, except for focus and
    // leave, which only the word shows.
    a.object_kind = object_kind(v[2]);
    if (a.object_kind == 0) return "window: KIND is button, keyin, focus, leave, list, draw, scroll, resize or close";
    // The focus coming to a key-in field, or leaving it with what was typed.
    if (v[2] == "focus") a.event = DLM_EVENT_FOCUS_IN;
    if (v[2] == "leave") a.event = DLM_EVENT_FOCUS_OUT;
    if (v[2] == "focus" && v.size() > 3) return "window ... focus takes no value";
    // The words are joined with single blanks, so a run of blanks in typed text shrinks to one.
    // The text is filled for the other kinds too, where it repeats their values.
    for (size_t i = 3; i < v.size(); ++i) a.text += (i > 3 ? " " : "") + v[i];
    // A list line may name its event (13 chosen, 21 chosen again); a
    // drawing-area event its type (1 a pick, 2 the start of an area, 14 a
    // redraw).
    auto event_code = [&](size_t at, std::initializer_list<int32_t> codes) {
      // The code is optional: without the word a.event stays as it was and QryEventType uses the
      // default for the kind. A word that is present must be one of the listed codes.
      if (v.size() <= at) return true;
      if (!to_int(v[at], &a.event)) return false;
      for (int32_t c : codes)
        if (c == a.event) return true;
      return false;
    };
    // The size is tested before v[3] and v[4] are read. "window 3 4 draw 10 20 2" gives x 10, y 20
    // and event 2.
    if (a.object_kind == DLM_KIND_DRAW &&
        (v.size() < 5 || v.size() > 6 || !to_double(v[3], &a.x) || !to_double(v[4], &a.y) || !event_code(5, {1, 2, 14})))
      return "window ... draw takes X Y [1|2|14]";
    // Lines count from 1, as in the list calls; "window 3 4 list 2 21" gives item 2 and event 21.
    if (a.object_kind == DLM_KIND_LIST &&
        (v.size() < 4 || v.size() > 5 || !to_int(v[3], &a.item) || a.item < 1 || !event_code(4, {13, 21})))
      return "window ... list takes the line number [13|21]";
    if (a.object_kind == DLM_KIND_BUTTON && v.size() > 3 && (v.size() != 4 || (v[3] != "0" && v[3] != "1")))
      return "window ... button takes nothing, 0 (a toggle switched off) or 1";
    if (a.object_kind == DLM_KIND_SCROLL && (v.size() != 4 || !to_int(v[3], &a.item)))
      return "window ... scroll takes the thumb position";
  } else if (w == "ui") {
    a.kind = Action::kHost;
    // Window and object are only checked; the numbers are not stored in the action but stay in
    // args.
    int32_t window = 0, object = 0;
    if (v.size() < 3 || !to_int(v[0], &window) || !to_int(v[1], &object) || window <= 0 || object < 0)
      return "ui takes WINDOW OBJECT EVENT [VALUE]";
    // Three words come before the values: window, object and event. "ui 3 4 select 1 2" therefore
    // passes 2.
    if (!ui_event_fits(v[2], v.size() - 3))
      return "ui: EVENT is press, text TEXT, confirm [TEXT], password VARIABLE, select ROW..., activate ROW, "
             "spin up|down, toggle, help ITEM or close";
  } else if (w == "answer") {
    a.kind = Action::kHost;
    if (!count(1, 1) || !to_int(v[0], &a.item)) return "answer takes a number";
  } else if (w == "file") {
    a.kind = Action::kHost;
    if (!count(1, 1)) return "file takes PATH or cancel";
  } else if (w == "uisave" || w == "uirows") {
    a.kind = Action::kHost;
    // The slash is the only check of the WINDOW/OBJECT form here.
    if (!count(2, 2) || v[0].find('/') == std::string::npos) return w + " takes WINDOW/OBJECT FILE";
  } else if (w == "dialog") {
    a.kind = Action::kHost;
    if (v.empty()) return "dialog takes ENTRY WORD...";
  } else if (w == "expect" && !v.empty() && v[0] == "file") {
    // expect has several forms. The ones with a known second word are tried first, and what is
    // left must be expect message, further down.
    a.kind = Action::kHost;
    if (!count(3, 3)) return "expect file takes FILE GOLDEN";
  } else if (w == "expect" && !v.empty() && (v[0] == "idm" || v[0] == "listed" || v[0] == "report" || v[0] == "returned")) {
    a.kind = Action::kHost;
    if (!count(2, 2) || !to_int(v[1], &a.item)) return "expect " + v[0] + " takes a number";
  } else if (w == "expect" && !v.empty() && drawing_check(v[0])) {
    a.kind = Action::kHost;
    const DrawingCheck* c = drawing_check(v[0]);
    // One is added because v[0] is the name of the check: "at" needs 3 words after it, so 4
    // arguments in all.
    bool fits = count(c->least + 1, c->most + 1);
    // Points come in pairs.
    if (v[0] == "points" && (v.size() - 2) % 2 != 0) fits = false;
    if (!fits) return "expect " + v[0] + " takes " + c->usage;
    // Drops expect, text and NAME, so the wanted text keeps its inner blanks.
    if (v[0] == "text") a.text = rest_after_word(rest_after_word(rest_after_word(a.source)));
    if (v[0] == "row") {
      a.text = a.source;
      // Six words go: expect, row, WINDOW, LIST, LINE and COLUMN. What remains is the text of the
      // column.
      for (int i = 0; i < 6; ++i) a.text = rest_after_word(a.text);
    }
  } else if (w == "name" && v.size() >= 2 && v[1] == "last") {
    // Comes before the form with a position, which would otherwise claim "name N last LINE" with
    // its three arguments.
    a.kind = Action::kHost;
    if (!count(2, 4)) return "name takes NAME last [TYPE [SUBTYPE]]";
  } else if (w == "name") {
    a.kind = Action::kHost;
    if (!count(3, 4)) return "name takes NAME X Y [TYPE] or NAME last [TYPE [SUBTYPE]]";
  } else if (w == "dump") {
    a.kind = Action::kHost;
    if (!count(1, 1)) return "dump takes FILE";
  } else if (w == "expect") {
    a.kind = Action::kExpect;
    if (!count(3, 3) || v[0] != "message" || !to_int(v[1], &a.group) || !to_int(v[2], &a.item))
      return "expect takes message BLOCK NUMBER";
  } else if (w == "choose") {
    a.kind = Action::kHost;
    if (v.empty() || !to_int(v[0], &a.item)) return "choose takes ANSWER [TEXT]";
    // Drops choose and the answer number; the text keeps its inner blanks, and without one a.text
    // stays empty.
    if (v.size() > 1) a.text = rest_after_word(rest_after_word(a.source));
  } else if (w == "logon") {
    a.kind = Action::kHost;
    if (!count(1, 1)) return "logon takes USERID";
  } else if (w == "idm") {
    a.kind = Action::kHost;
    if (v.empty()) return "idm takes an action";
  } else if (w == "translate") {
    a.kind = Action::kHost;
    if (v.empty()) return "translate takes an action";
  } else if (w == "drag") {
    a.kind = Action::kCursor;
    // The end point is checked for being numeric but not stored: x and y hold the first pair, and
    // the second is found in args.
    double to[2] = {0.0, 0.0};
    if ((v.size() != 2 && v.size() != 4) || !to_double(v[0], &a.x) || !to_double(v[1], &a.y) ||
        (v.size() == 4 && (!to_double(v[2], &to[0]) || !to_double(v[3], &to[1]))))
      return "drag takes X Y or X1 Y1 X2 Y2";
  } else if (w == "cursor") {
    a.kind = Action::kCursor;
    int32_t x = 0, y = 0;
    if (!count(2, 2) || !to_int(v[0], &x) || !to_int(v[1], &y)) return "cursor takes X Y";
    // Cursor positions are whole numbers, unlike those of drag, but share the same x and y fields.
    a.x = x, a.y = y;
  } else if (w == "new") {
    a.kind = Action::kHost;
    int32_t type = 0;
    if (v.size() > 1 || (v.size() == 1 && !to_int(v[0], &type))) return "new takes nothing or a model type";
  } else if (w == "run") {
    a.kind = Action::kHost;
    if (v.empty()) return "run takes ENTRY [ARG...]";
  } else if (w == "open" || w == "save") {
    a.kind = Action::kHost;
    // open model LOCATION and save model LOCATION name a managed drawing.
    bool managed = v.size() == 2 && v[0] == "model";
    // "open model A" and "open A" both pass, while "open A B" fails because its first word is not
    // model.
    if (!managed && !count(1, 1)) return w + " takes one name";
  } else if (w == "draw") {
    a.kind = Action::kHost;
    if (v.size() < 2) return "draw takes WHAT NAME ...";
  } else if (w == "numitem") {
    a.kind = Action::kHost;
    if (!count(4, 5)) return "numitem takes NAME DRAWN RX RY [follow]";
  } else if (w == "env") {
    a.kind = Action::kHost;
    if (!count(2, 2)) return "env takes NAME VALUE";
  } else if (w == "fkey") {
    a.kind = Action::kHost;
    if (!v.empty()) return "fkey takes nothing";
  } else if (w == "svg") {
    a.kind = Action::kHost;
    // `svg WINDOW/OBJECT FILE area` pictures what the area shows through
    // its display parameters; a view's picture may take `like EARLIER` and
    // `title TEXT...` (the host reads them).
    const bool area = v.size() >= 1 && v[0].find('/') != std::string::npos;
    // With a slash in the first word the line may have only area as a third word. For a view, the
    // words after the file are not checked here.
    if (v.size() < 2 || (area && (v.size() > 3 || (v.size() == 3 && v[2] != "area"))))
      return "svg takes VIEW FILE [like EARLIER] [title TEXT...], or WINDOW/OBJECT FILE [area]";
  } else if (w == "catalogue") {
    a.kind = Action::kHost;
    if (!count(1, 1)) return "catalogue takes FILE";
  } else if (w == "pixel") {
    a.kind = Action::kHost;
    double length = 0.0;
    // Written as !(length > 0.0) so that "nan", which to_double accepts, is refused as well.
    if (!count(1, 1) || !to_double(v[0], &length) || !(length > 0.0)) return "pixel takes a LENGTH above 0";
  } else {
    return "unknown action '" + w + "'";
  }
  return "";
}

// A coordinate or a keyed value that no drawing can hold: the first
// number of a position (pick, point, drag, a drawing-area event, name,
// numitem), of the pixel size or of a key-in whose magnitude is beyond the drawing's range or
// that is not finite; an empty message when there is none.
std::string number_out_of_range(const Action& a) {
  std::vector<std::string> words;
  // Words that are no numbers, such as "@A", may be in the list; the loop below passes over them.
  if (a.word == "pick" || a.word == "point" || a.word == "drag" || a.word == "pixel") {
    words = a.args;
  } else if (a.word == "key") {
    std::string text = a.text;
    // Commas separate values too, so "5,1e200" is tested as 5 and 1e200 instead of passing as one
    // word that is no number.
    for (char& c : text)
      if (c == ',') c = ' ';
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
  } else if (a.word == "window" && a.object_kind == DLM_KIND_DRAW) {
    // These two exist because parse_line has already demanded at least five arguments for a
    // drawing area.
    words = {a.args[3], a.args[4]};
  } else if ((a.word == "name" || a.word == "numitem") && a.args.size() >= 3) {
    // Skips NAME for name, and NAME and DRAWN for numitem, so a name made of digits is not taken
    // for a coordinate.
    words.assign(a.args.begin() + (a.word == "name" ? 1 : 2), a.args.end());
  }
  for (const std::string& w : words) {
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // A word counts as a number only if strtod uses all of it, so "12mm" and an empty match are
    // passed over.
    if (end == w.c_str() || *end != '\0') continue;  // no number
    if (!coreutil_range::coordinate_ok(v)) return "number '" + w + "' out of range (magnitude above 1e150)";
  }
  return "";
}

}  // namespace

// Returns true with the actions in script order, or false with *error set at the first bad line;
// *actions then still holds the lines read before it. Blank and comment lines give no action, and
// *error is not touched on success.
bool parse_script(const std::string& text, std::vector<Action>* actions, std::string* error) {
  actions->clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before a line can be skipped, so messages and a.line match the numbering of the
    // script.
    ++number;
    // getline leaves the carriage return of a CR LF ending, which would otherwise count towards
    // the length and stay in source.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Measured with the comment still in place, so an overlong comment is refused too.
    if (line.size() > kMaxLine) {
      *error = "line " + std::to_string(number) + ": too long";
      return false;
    }
    // A NUL would end the line wherever it is shown again, and the reason
    // with it.
    if (line.find('\0') != std::string::npos) {
      *error = "line " + std::to_string(number) + ": NUL byte in the line";
      return false;
    }
    size_t hash = line.find('#');
    // A '#' inside a text key-in is part of the text.
    std::string head = line.substr(0, line.find_first_of(" \t#", line.find_first_not_of(" \t")));
    if (hash != std::string::npos && head != "text") line.erase(hash);
    std::istringstream words(line);
    Action a;
    a.line = number;
    // Stored after the comment is cut, so the texts that rest_after_word takes from it do not
    // include the comment.
    a.source = line;
    // Nothing is left of a blank or comment line, so parse_line always gets a word.
    if (!(words >> a.word)) continue;
    for (std::string w; words >> w;) a.args.push_back(w);
    std::string why = parse_line(a);
    // Only for a line parse_line accepted, as this step indexes args without counting them again.
    if (why.empty()) why = number_out_of_range(a);
    // The environment is set before the host loads anything.
    if (why.empty() && a.word == "env" && !actions->empty() && actions->back().word != "env")
      why = "env comes before the first action";
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    // Tested before adding, so exactly kMaxActions actions are accepted and the next one is an
    // error.
    if (actions->size() >= kMaxActions) {
      *error = "line " + std::to_string(number) + ": too many actions";
      return false;
    }
    actions->push_back(std::move(a));
  }
  return true;
}

}  // namespace dlgmgr_host
