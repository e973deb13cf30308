// The script, the transcript and the failure of a run.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/dlgmgr/dlgmgr_state.h"
#include "platform/coreutil/coreutil_host.h"

namespace dlgmgr_state {

// Holds the one State the calls share and drives a run from it. A parsed script supplies the
// actions: peek_action plays any cursor lines and shows the next action, and take_action steps
// past it. Calls append their records to the transcript, and check_expect walks its messages
// behind a mark of its own, expect_from, so whatever clears the transcript must move that mark
// too. The first failure is kept until reset. The remaining calls let a host set up texts,
// pictures, cursor and answers before or during a run.
State& state() {
  static State s;
  return s;
}

void record(const std::string& text) { state().transcript.push_back(dlgmgr_host::Record{text, false, 0, 0}); }

// The menu bar's group calls of coreutil are noted in the transcript.
const bool dlg_menu_bar_notes = [] {
  // The constant exists to make this call while the program's statics are initialised. A note
  // arriving that early still finds a State, because state() builds it on first use.
  coreutil_host::set_note_sink([](const char* text) { record(text); });
  return true;
}();

// coreutil's abort poll answers 2 when the script's next action is the
// interrupt key, taking it as DLM_attn_peek does (which notes it).
const bool dlg_abort_poll = [] {
  coreutil_host::set_abort_poll([]() -> int32_t { return DLM_attn_peek(DLM_PEEK_INTERRUPT) != 0 ? 2 : 0; });
  return true;
}();

// The message flag, block and number are what check_expect compares. The values go into the text
// alone, so an expectation cannot tell two messages apart by their values.
void record_message(int32_t block, int32_t number, const std::string& values) {
  std::string text = "message " + std::to_string(block) + " " + std::to_string(number);
  if (!values.empty()) text += " " + values;
  state().transcript.push_back(dlgmgr_host::Record{text, true, block, number});
}

// The innermost block is the last one pushed. The setblock calls refuse numbers of 0 and below, so
// 0 always means that no block is set.
int32_t current_block(const std::vector<int32_t>& stack) { return stack.empty() ? 0 : stack.back(); }

std::string fmt_double(double v) {
  char buf[40];
  // Ten significant digits without trailing zeros: 2.50 gives 2.5 and one third gives
  // 0.3333333333.
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

void take_cursor_lines() {
  State& s = state();
  while (s.next < s.actions.size() && s.actions[s.next].kind == dlgmgr_host::Action::kCursor) {
    // The position moves on before the line is played, so a drag callback that peeks at the script
    // itself cannot play the same line again.
    const dlgmgr_host::Action& a = s.actions[s.next++];
    if (a.word == "drag" && a.args.size() == 2) {
      drag_to(a.x, a.y);  // the cursor moves without the button held
      continue;
    }
    if (a.word == "drag") {
      // Any drag without exactly two arguments is read as four numbers, so it must carry at least
      // four.
      for (int i = 0; i < 4; ++i) s.drag[i] = std::stod(a.args[static_cast<size_t>(i)]);
      s.has_drag = true;
      record("drag " + fmt_double(s.drag[0]) + " " + fmt_double(s.drag[1]) + " " + fmt_double(s.drag[2]) + " " +
             fmt_double(s.drag[3]));
      // The callbacks run once, at the second point of the drag, and not along the way to it.
      drag_to(s.drag[2], s.drag[3]);
      continue;
    }
    s.cursor_x = static_cast<int32_t>(a.x);
    s.cursor_y = static_cast<int32_t>(a.y);
    record("cursor " + std::to_string(s.cursor_x) + " " + std::to_string(s.cursor_y));
  }
}

}  // namespace dlgmgr_state

namespace dlgmgr_host {

using dlgmgr_state::state;

// The pick names and the hooks set in coreutil lie outside State and outlast this.
void reset() { state() = dlgmgr_state::State{}; }

void refuse_window(int32_t window) { state().refused_windows.insert(window); }

// The callback is taken out of the state before it runs. It therefore answers one key press per
// registration, and one that registers again while running keeps its new registration. The answer
// is -1 when none is registered.
int32_t function_key() {
  dlgmgr_state::State& s = state();
  auto callback = s.fkey_callback;
  void* data = s.fkey_data;
  s.fkey_callback = nullptr;
  s.fkey_data = nullptr;
  if (!callback) return -1;
  return callback(data);
}

// Parsing goes into a local list, so a script that fails to parse leaves the loaded one as it was.
// A good one starts at its first action, while the transcript and any failure so far are kept.
bool load_script_text(const std::string& text, const std::string& name, std::string* error) {
  std::vector<Action> actions;
  std::string why;
  if (!parse_script(text, &actions, &why)) {
    if (error) *error = name + ": " + why;
    return false;
  }
  dlgmgr_state::State& s = state();
  s.script_name = name;
  s.actions = std::move(actions);
  s.next = 0;
  return true;
}

bool load_script_file(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return load_script_text(text.str(), path, error);
}

// Peeking can run drag callbacks and add records, since cursor lines are played first. The pointer
// leads into the action list, so it must not be kept across a reset or a newly loaded script; it
// is null at the end.
const Action* peek_action() {
  dlgmgr_state::take_cursor_lines();
  dlgmgr_state::State& s = state();
  return s.next < s.actions.size() ? &s.actions[s.next] : nullptr;
}

// Cursor lines are not played here, so peek first: otherwise the step may pass over a cursor line
// without moving the cursor.
void take_action() {
  dlgmgr_state::State& s = state();
  if (s.next < s.actions.size()) ++s.next;
}

void set_host_handler(HostHandler handler) { state().host_handler = std::move(handler); }

namespace {
PickNames& dlg_pick_names_holder() {
  static PickNames names;
  return names;
}
}  // namespace

void set_pick_names(PickNames names) { dlg_pick_names_holder() = std::move(names); }

// The element is zeroed before the lookup, so with no names set the caller gets false and a null
// element.
bool resolve_pick_name(const std::string& name, ElemPtr* element) {
  *element = ElemPtr{0, 0};
  return dlg_pick_names_holder() && dlg_pick_names_holder()(name, element);
}

// Tests only the next message after the mark and moves the mark past it, match or not, so one
// message answers one expectation and none can be skipped. With 3 1 and then 3 2 shown, expecting
// 3 2 first fails with "shown was 3 1". Records that are no messages are passed over.
bool check_expect(const Action& a) {
  dlgmgr_state::State& s = state();
  std::string where = s.script_name + " line " + std::to_string(a.line) + " '" + a.source + "': ";
  for (size_t i = s.expect_from; i < s.transcript.size(); ++i) {
    const Record& r = s.transcript[i];
    if (!r.message) continue;
    s.expect_from = i + 1;
    if (r.block == a.group && r.number == a.item) return true;
    fail(where + "expected message " + std::to_string(a.group) + " " + std::to_string(a.item) + ", shown was " +
         std::to_string(r.block) + " " + std::to_string(r.number));
    return false;
  }
  fail(where + "expected message " + std::to_string(a.group) + " " + std::to_string(a.item) + ", none was shown");
  return false;
}

void fail(const std::string& why) {
  dlgmgr_state::State& s = state();
  // Later failures are dropped, so the text names the first one.
  if (s.failed) return;
  s.failed = true;
  s.failure = why;
  dlgmgr_state::record("failed: " + why);
}

bool failed() { return state().failed; }
const std::string& failure() { return state().failure; }

const std::vector<Record>& transcript() { return state().transcript; }

std::string transcript_text() {
  std::string out;
  for (const Record& r : state().transcript) out += r.text + "\n";
  return out;
}

void clear_transcript() {
  state().transcript.clear();
  // The mark is an index into the transcript; left as it was, it would pass over the first
  // messages recorded next.
  state().expect_from = 0;
}

void note(const std::string& text) {
  dlgmgr_state::record("host: " + text);
  // Messages shown before a note can no longer meet an expectation.
  state().expect_from = state().transcript.size();
}

void set_text(int32_t block, int32_t number, const std::string& text) { state().texts[{block, number}] = text; }

bool load_texts(const std::string& text, const std::string& name, std::string* error) {
  std::istringstream in(text);
  std::string line;
  // Blank and comment lines are counted too, so an error names the line as an editor shows it. The
  // texts read before a bad line stay set.
  for (int number = 1; std::getline(in, line); ++number) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] == '#') continue;
    std::istringstream words(line);
    int32_t block = 0, n = 0;
    std::string rest;
    if (!(words >> block >> n) || block <= 0 || n <= 0) {
      if (error) *error = name + " line " + std::to_string(number) + ": BLOCK NUMBER TEXT expected";
      return false;
    }
    std::getline(words, rest);
    // "7 3  Hole %1" stores "Hole %1" for block 7, number 3: blanks before the text go, those
    // after it stay.
    size_t from = rest.find_first_not_of(" \t");
    set_text(block, n, from == std::string::npos ? "" : rest.substr(from));
  }
  return true;
}

// Items count from 1, and the picture list is never lengthened here.
bool set_picture(int32_t window, int32_t object, int32_t item, const ElemPtr& element) {
  auto w = state().windows.find(window);
  if (w == state().windows.end()) return false;
  auto o = w->second.objects.find(object);
  if (o == w->second.objects.end() || item < 1 || item > static_cast<int32_t>(o->second.pictures.size()))
    return false;
  o->second.pictures[static_cast<size_t>(item - 1)] = element;
  return true;
}

bool set_pictures(int32_t window, int32_t object, const std::vector<ElemPtr>& elements) {
  auto& windows = state().windows;
  // A window not yet in the state is entered from its definition, so its pictures can be given
  // early.
  if (windows.find(window) == windows.end()) {
    dlgmgr_state::Window defined;
    if (!dlgmgr_state::defined_window(window, &defined)) return false;
    windows[window] = defined;
  }
  auto o = windows[window].objects.find(object);
  if (o == windows[window].objects.end() || o->second.kind != DLM_KIND_DRAW) return false;
  o->second.given_pictures = elements;
  // given_pictures keeps the whole list, but only existing slots are filled: five elements for
  // three slots set three, and one element leaves the other two slots alone.
  for (size_t i = 0; i < o->second.pictures.size() && i < elements.size(); ++i) o->second.pictures[i] = elements[i];
  return true;
}

void draw_target(int32_t* window, int32_t* object) {
  *window = state().draw_window;
  *object = state().draw_object;
}

int32_t expose(int32_t window, int32_t object) {
  auto w = state().windows.find(window);
  if (w == state().windows.end()) return -1;
  auto o = w->second.objects.find(object);
  if (o == w->second.objects.end() || !o->second.expose) return -1;
  // Recorded before the call, so that whatever the callback records comes after it.
  record("expose " + std::to_string(window) + " " + std::to_string(object));
  return o->second.expose(0, window, object);
}

void set_display_size(int32_t width, int32_t height) {
  state().display_width = width;
  state().display_height = height;
}

void set_cursor(int32_t x, int32_t y) {
  state().cursor_x = x;
  state().cursor_y = y;
}

// DLM_msg_msgboxxb uses these up in the order given, then falls back to its default button.
void answer_message_box(int32_t code) { state().message_box_answers.push_back(code); }

}  // namespace dlgmgr_host
