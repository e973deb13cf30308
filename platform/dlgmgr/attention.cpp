// Operator attention: each call takes the next action of the session script
// and checks it against the mask; the read calls answer from it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/elem_shape.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using dlgmgr_host::Action;
using namespace dlgmgr_state;

namespace {

// Used by angle_outputs to turn degrees into radians.
constexpr double kPi = 3.14159265358979323846;

std::string hex(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(v));
  return buf;
}

// Opens a failure message with the script's name, the line and the source text of the action, so
// that the failing step can be found in the script.
std::string where(const Action& a) {
  return state().script_name + " line " + std::to_string(a.line) + " '" + a.source + "'";
}

std::string elem_text(const ElemPtr& e) { return std::to_string(e.model) + "/" + std::to_string(e.elem); }

// The attention code of an action and whether the mask admits it.
bool admitted(int32_t mask, const Action& a, int32_t* code) {
  switch (a.kind) {
    case Action::kPick: *code = DLM_ATTN_PICK; return mask & 0x1;
    case Action::kPoint: *code = DLM_ATTN_POSITION; return mask & 0x2;
    case Action::kKey: case Action::kText: *code = DLM_ATTN_KEYIN; return mask & 0x4;
    case Action::kBack: *code = DLM_ATTN_REPLY; return mask & 0x8;
    case Action::kAck: *code = DLM_ATTN_REPLY; return mask & DLM_MASK_ACK;
    case Action::kMenu: *code = DLM_ATTN_MENU; return true;
    case Action::kEnd: *code = DLM_ATTN_END; return true;
    case Action::kWindow: *code = DLM_ATTN_WINDOW; return mask & DLM_MASK_WINDOW;
    default: *code = 0; return false;
  }
}

// Resolves a pick into the latest-attention state; a reason when it fails.
std::string take_pick(const Action& a) {
  State& s = state();
  ElemPtr e{}, m{};
  if (a.by_pointer) {
    e = a.elem;
    if (!a.name.empty() && !dlgmgr_host::resolve_pick_name(a.name, &e)) return "no element named " + a.name;
    // A model of 0 stands for the current model, filled in before the element is looked up and
    // reported.
    if (e.model == 0) e.model = MD.current_instance;
    if (C_mgqry_getgt(&e) == 0) return "no element " + elem_text(e);
    m = e;
    coreutil_shape::Shape shape;
    // Stays the position when the script gives none and the element yields no outline point.
    s.position[0] = s.position[1] = 0.0;
    if (a.named_at) {
      // The pick position the script gives: which end, side or segment is
      // meant.
      s.position[0] = a.x, s.position[1] = a.y;
    } else if (coreutil_shape::shape_of(e, &shape)) {
      const coreutil_shape::Shape* basic = &shape;
      while (basic->compound && !basic->members.empty()) basic = &basic->members.front();
      if (!basic->pieces.empty()) {
        std::vector<double> pts = coreutil_shape::outline(basic->pieces.front());
        if (pts.size() >= 2) s.position[0] = pts[0], s.position[1] = pts[1];
      }
    }
  } else {
    double at[2] = {a.x, a.y}, d = 0.0;
    if (C_mgqry_nearelm(at, &e, &m, &d) != 0) return "nothing to pick";
    s.position[0] = a.x, s.position[1] = a.y;
  }
  s.picked = e;
  s.member = m;
  int32_t third, length;
  // The types are read now, since DLM_attn_select hands them out later without a query of its own
  // for a plain pick.
  C_mgqry_gethdr(&e, &s.picked_type[0], &s.picked_type[1], &third, &length);
  C_mgqry_gethdr(&m, &s.member_type[0], &s.member_type[1], &third, &length);
  s.has_position = true;
  return "";
}

// Checks a menu pick against the shown menu; a reason when it cannot be made.
std::string take_menu(const Action& a) {
  State& s = state();
  // Group -1 is a menu attention without a choice: it passes with no menu shown, and
  // DLM_attn_mnuslt then answers -1 for both group and item.
  if (a.group == -1) return "";
  int32_t block = current_block(s.menu_blocks);
  MenuBlock& b = s.menus[block];
  if (block == 0 || b.current_menu == 0) return "no menu is shown";
  if (a.group <= 0 || a.item <= 0) return "no such menu item";
  if (!item_enabled(b, b.current_menu, a.group, a.item)) return "the menu item is greyed";
  b.chosen[{b.current_menu, a.group}] = a.item;
  return "";
}

// Delivers a window event to the window's object; a reason when it cannot be.
std::string take_window(const Action& a) {
  State& s = state();
  auto w = s.windows.find(a.window);
  if (w == s.windows.end() || !w->second.shown) return "window " + std::to_string(a.window) + " is not shown";
  if (a.object_kind == DLM_KIND_CLOSED) {
    w->second.shown = false;
    return "";
  }
  if (a.object_kind == DLM_KIND_RESIZE) return "";
  Object& o = w->second.objects[a.object];
  if (o.kind != 0 && o.kind != a.object_kind) return "object " + std::to_string(a.object) + " is of another kind";
  if (!o.enabled) return "object " + std::to_string(a.object) + " is disabled";
  o.kind = a.object_kind;
  switch (a.object_kind) {
    case DLM_KIND_BUTTON: o.button = a.text == "0" ? 0 : 1; break;  // "0": a toggle switched off
    case DLM_KIND_KEYIN:
      if (o.keyin_protected) return "key-in " + std::to_string(a.object) + " is protected";
      // The length is counted in bytes, so a double-byte character uses two of the field's places.
      if (static_cast<int32_t>(a.text.size()) > o.keyin_max) return "the text is longer than the field takes";
      // The focus coming to the field, or leaving it untyped, keeps its text.
      if (a.event == 0 || a.event == DLM_EVENT_KEYED || !a.text.empty()) o.keyin = a.text;
      break;
    case DLM_KIND_LIST:
      if (a.item > static_cast<int32_t>(o.lines.size())) return "the list has no line " + std::to_string(a.item);
      if (!o.select_flag) return "the list takes no picks";
      o.chosen_line = a.item;
      // A list with a single highlight drops the old one first; otherwise the picked lines add up.
      if (o.one_highlight) o.highlighted.clear();
      o.highlighted.insert(a.item);
      break;
    case DLM_KIND_DRAW: {
      s.position[0] = a.x, s.position[1] = a.y;
      s.has_position = true;
      // A pick in the area (event 1) picks the nearest element there.
      ElemPtr e{}, m{};
      // With any other event, or when nothing is near, the picked element becomes 0/0 while the
      // position stays valid. DLM_attn_selpart then reports no pick, but DLM_attn_ind still
      // answers.
      double d = 0.0;
      if ((a.event == 0 || a.event == DLM_EVENT_PRESSED) && C_mgqry_nearelm(s.position, &e, &m, &d) != 0)
        e = m = ElemPtr{0, 0};
      s.picked = e;
      s.member = m;
      break;
    }
    // A position outside the range is brought to the nearer limit instead of failing the script.
    case DLM_KIND_SCROLL: o.scroll_pos = std::clamp(a.item, o.scroll_min, o.scroll_max); break;
  }
  return "";
}

// Gives the transcript text of an accepted action. For a pick it reads the state, not the action,
// so it must run after take_pick has stored the element and member.
std::string describe(const Action& a) {
  State& s = state();
  switch (a.kind) {
    case Action::kPick: return "pick " + elem_text(s.picked) + " member " + elem_text(s.member);
    case Action::kPoint: return "point " + fmt_double(a.x) + " " + fmt_double(a.y);
    case Action::kKey: return "key " + a.text;
    case Action::kText: return "text " + a.text;
    case Action::kMenu: return "menu " + std::to_string(a.group) + " " + std::to_string(a.item);
    case Action::kWindow:
      return "window " + std::to_string(a.window) + " " + std::to_string(a.object) + " kind " +
             std::to_string(a.object_kind) + (a.text.empty() ? "" : " " + a.text);
    default: return a.word;
  }
}

// The keyed values: words of the latest key-in, separated by blanks or
// commas, up to the first that is not a number.
// The numbers of the latest key-in by position.  Commas separate the
// positions, blanks the numbers within one; a position left empty between
// commas (or before the first) is a number not keyed, whose buffer value
// stays.  The numbers end at the first word that is no number.
std::vector<std::optional<double>> keyed_numbers() {
  std::vector<std::optional<double>> out;
  State& s = state();
  if (!s.has_current || (s.current.kind != Action::kKey && s.current.kind != Action::kText)) return out;
  const std::string& t = s.current.text;
  size_t at = 0;
  for (;;) {
    size_t comma = t.find(',', at);
    std::string field = t.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const char* p = field.c_str();
    bool any = false;
    for (;;) {
      while (*p == ' ' || *p == '\t') ++p;
      if (*p == '\0') break;
      char* end = nullptr;
      double v = std::strtod(p, &end);
      if (end == p || !(*end == '\0' || *end == ' ' || *end == '\t') || !std::isfinite(v)) return out;
      out.push_back(v);
      any = true;
      p = end;
    }
    if (comma == std::string::npos) break;
    // A field with no number still takes its place, so that the numbers after it keep their
    // positions.
    if (!any) out.push_back(std::nullopt);
    at = comma + 1;
  }
  return out;
}

// Accepts one number as decimal degrees, or three as degrees, minutes and seconds; any other count
// or an empty position is refused.
bool keyed_angle(double* degrees) {
  std::vector<std::optional<double>> v = keyed_numbers();
  for (const auto& x : v)
    if (!x) return false;
  if (v.size() == 1) {
    *degrees = *v[0];
    return true;
  }
  if (v.size() == 3) {
    // The sign is taken from the sign bit because -0 compares equal to 0: "-0 30 0" has to give
    // -0.5, not 0.5. Minutes and seconds are added to the size of the degrees before the sign is
    // applied.
    double sign = std::signbit(*v[0]) ? -1.0 : 1.0;
    *degrees = sign * (std::fabs(*v[0]) + *v[1] / 60.0 + *v[2] / 3600.0);
    return true;
  }
  return false;
}

}  // namespace

namespace dlgmgr_state {

// Each output may be null and is then left out.
void angle_outputs(double degrees, double* radians, double* deg_out, int32_t* dms) {
  if (radians) *radians = degrees * kPi / 180.0;
  if (deg_out) *deg_out = degrees;
  if (dms) {
    double a = std::fabs(degrees);
    int32_t d = static_cast<int32_t>(a);
    double rest = (a - d) * 60.0;
    int32_t m = static_cast<int32_t>(rest);
    int32_t sec = static_cast<int32_t>(std::lround((rest - m) * 60.0));
    // Rounding the seconds can reach 60, which carries upwards: 29.9999 splits into 29, 59 and 60
    // seconds, and comes out as 30 0 0.
    if (sec == 60) sec = 0, ++m;
    if (m == 60) m = 0, ++d;
    dms[0] = degrees < 0 ? -d : d, dms[1] = m, dms[2] = sec;
  }
}

}  // namespace dlgmgr_state

extern "C" {

// Waits for one attention by working through the script until an action yields one. Expectations
// and host actions met on the way are carried out and do not end the wait. The function returns 0
// in every case; a failure shows as the end code with has_current false, so the read calls that
// depend on it find nothing.
int32_t DLM_attn_attn(int32_t mask, int32_t* code) {
  State& s = state();
  *code = DLM_ATTN_END;
  s.has_current = false;
  s.has_position = false;
  std::string prompt = "attn " + hex(mask);
  // Once the session has failed, each wait ends at once and takes no further action from the
  // script.
  if (s.failed) return 0;
  for (;;) {
    const Action* a = dlgmgr_host::peek_action();
    if (!a) {
      dlgmgr_host::fail(s.script_name + ": the script ended while a command waits (mask " + hex(mask) + ")");
      return 0;
    }
    if (a->kind == Action::kExpect) {
      // Copied first, as the check runs after the action has been taken from the script.
      Action copy = *a;
      dlgmgr_host::take_action();
      if (!dlgmgr_host::check_expect(copy)) return 0;
      continue;
    }
    if (a->kind == Action::kHost) {
      Action copy = *a;
      std::string why = "a host action while a command waits";
      // The action is taken only after the handler has accepted it. The handler may replace the
      // default reason, which is reported if it refuses.
      if (s.host_handler && s.host_handler(copy, &why)) {
        dlgmgr_host::take_action();
        continue;
      }
      dlgmgr_host::fail(where(copy) + ": " + why);
      return 0;
    }
    int32_t c = 0;
    if (!admitted(mask, *a, &c)) {
      dlgmgr_host::fail(where(*a) + ": not admitted by mask " + hex(mask));
      return 0;
    }
    Action taken = *a;
    dlgmgr_host::take_action();
    // Marks the transcript before the action is carried out, so that the mark lies ahead of this
    // attention's own record and whatever the command writes in answer.
    s.expect_from = s.transcript.size();
    std::string why;
    if (taken.kind == Action::kPick) why = take_pick(taken);
    else if (taken.kind == Action::kMenu) why = take_menu(taken);
    else if (taken.kind == Action::kWindow) why = take_window(taken);
    else if (taken.kind == Action::kPoint) {
      s.position[0] = taken.x, s.position[1] = taken.y;
      s.has_position = true;
    }
    if (!why.empty()) {
      dlgmgr_host::fail(where(taken) + ": " + why);
      return 0;
    }
    // Set only after the action succeeded; the read calls below answer from this until the next
    // wait clears it.
    s.current = taken;
    s.current_code = c;
    s.has_current = true;
    *code = c;
    drag_end();
    record(prompt + ": " + describe(taken));
    return 0;
  }
}

// Takes the next action only if it is an interrupt; anything else stays for the next wait. An
// interrupt not fetched here is refused by DLM_attn_attn, as no mask admits it.
int32_t DLM_attn_peek(int32_t) {
  const Action* a = dlgmgr_host::peek_action();
  if (state().failed || !a || a->kind != Action::kInterrupt) return 0;
  dlgmgr_host::take_action();
  record("interrupt");
  return DLM_PEEK_INTERRUPT;
}

// Returns 0 with the element or 1 with 0/0. It uses what was stored at the wait, whereas
// DLM_attn_select looks again in the drawing current at the call.
int32_t DLM_attn_selpart(ElemPtr* element) {
  State& s = state();
  // An operator's pick, or a pick in a drawing area that met an element.
  bool pick = s.has_current && (s.current.kind == Action::kPick ||
                                (s.current.kind == Action::kWindow && s.current.object_kind == DLM_KIND_DRAW &&
                                 s.picked.elem != 0));
  if (element) *element = pick ? s.picked : ElemPtr{0, 0};
  return pick ? 0 : 1;
}

int32_t DLM_attn_offer(const ElemPtr* element) {
  if (!element) return 1;
  record("offer " + std::to_string(element->model) + "/" + std::to_string(element->elem));
  return 0;
}

// A pick in a pop-up's drawing area (its event 1) meets the nearest element
// of the drawing the caller has made current for that area by the time it
// asks, as the picture of the area is not the drawing current at the wait.
static bool draw_area_pick(State& s) {
  const Action& a = s.current;
  if (!s.has_current || a.kind != Action::kWindow || a.object_kind != DLM_KIND_DRAW ||
      (a.event != 0 && a.event != DLM_EVENT_PRESSED))
    return false;
  ElemPtr e{}, m{};
  double d = 0.0;
  if (C_mgqry_nearelm(s.position, &e, &m, &d) != 0) return false;
  s.picked = e;
  s.member = m;
  int32_t third, length;
  C_mgqry_gethdr(&e, &s.picked_type[0], &s.picked_type[1], &third, &length);
  C_mgqry_gethdr(&m, &s.member_type[0], &s.member_type[1], &third, &length);
  return true;
}

int32_t DLM_attn_select(ElemPtr* element, int32_t* type, ElemPtr* member, int32_t* member_type, double* position) {
  State& s = state();
  // An operator's pick is answered as stored; only a window event leads to the new query.
  bool pick = s.has_current && (s.current.kind == Action::kPick || draw_area_pick(s));
  if (element) *element = pick ? s.picked : ElemPtr{0, 0};
  if (type) type[0] = pick ? s.picked_type[0] : 0, type[1] = pick ? s.picked_type[1] : 0;
  if (member) *member = pick ? s.member : ElemPtr{0, 0};
  if (member_type) member_type[0] = pick ? s.member_type[0] : 0, member_type[1] = pick ? s.member_type[1] : 0;
  if (position) position[0] = pick ? s.position[0] : 0.0, position[1] = pick ? s.position[1] : 0.0;
  return pick ? 2 : 0;
}

// Answers after a point, a pick or a drawing area event alike. Without a position it returns 1 and
// leaves the point untouched.
int32_t DLM_attn_ind(double* point) {
  State& s = state();
  if (!s.has_position) return 1;
  point[0] = s.position[0];
  point[1] = s.position[1];
  return 0;
}

int32_t DLM_attn_mnuslt(int32_t* group, int32_t* item) {
  State& s = state();
  bool menu = s.has_current && s.current.kind == Action::kMenu;
  *group = menu && s.current.group > 0 ? s.current.group : -1;
  *item = menu && s.current.group > 0 ? s.current.item : -1;
  return menu ? 0 : 1;
}

// The length is -1 when there is no key-in, which sets that case apart from an empty text of
// length 0.
int32_t DLM_attn_keytext(int32_t maximum, int32_t* length, char* buffer) {
  State& s = state();
  *length = -1;
  if (!s.has_current || (s.current.kind != Action::kKey && s.current.kind != Action::kText) || maximum < 0) return 1;
  const std::string& t = s.current.text;
  // Cut at the maximum, never inside a double-byte character.
  size_t n = 0;
  while (n < t.size()) {
    // With a maximum of 3, two double-byte characters are cut to 2 bytes. A lead byte that ends
    // the text counts as a single byte.
    size_t step = sys::sjis_lead(static_cast<unsigned char>(t[n])) && n + 1 < t.size() ? 2 : 1;
    if (n + step > static_cast<size_t>(maximum)) break;
    n += step;
  }
  std::memcpy(buffer, t.data(), n);
  // A text that fills the buffer exactly gets no terminator, so the caller must go by the length.
  if (n < static_cast<size_t>(maximum)) buffer[n] = '\0';
  *length = static_cast<int32_t>(n);
  return 0;
}

// Empty positions count towards keyed but leave their value as the caller set it: "1,,3" gives 3
// keyed and does not touch values[1].
int32_t DLM_attn_keydbl(int32_t largest, int32_t* keyed, double* values) {
  std::vector<std::optional<double>> v = keyed_numbers();
  int32_t n = 0;
  for (; n < largest && n < static_cast<int32_t>(v.size()); ++n)
    if (v[static_cast<size_t>(n)]) values[n] = *v[static_cast<size_t>(n)];
  *keyed = n;
  return n > 0 ? 0 : 1;
}

int32_t DLM_attn_keyint(int32_t largest, int32_t* keyed, int32_t* values) {
  std::vector<std::optional<double>> v = keyed_numbers();
  int32_t n = 0;
  for (; n < largest && n < static_cast<int32_t>(v.size()); ++n) {
    if (!v[static_cast<size_t>(n)]) continue;
    double x = *v[static_cast<size_t>(n)];
    // The first number that is not whole or does not fit 32 bits ends the list: "4,2.5,7" gives
    // one value.
    if (x != std::trunc(x) || x < INT32_MIN || x > INT32_MAX) break;
    values[n] = static_cast<int32_t>(x);
  }
  *keyed = n;
  return n > 0 ? 0 : 1;
}

// Returns 1 and writes no output when the key-in is not an angle.
int32_t DLM_attn_keyang(double* radians, double* degrees, int32_t* dms) {
  double d = 0.0;
  if (!keyed_angle(&d)) return 1;
  angle_outputs(d, radians, degrees, dms);
  return 0;
}

// The text is taken by its length and needs no terminator; a null text is accepted only with
// length 0.
int32_t DLM_attn_edttxt(int32_t length, const char* text) {
  if (length < 0 || (length > 0 && !text)) return 1;
  record("edit text " + std::string(text ? text : "", static_cast<size_t>(length)));
  return 0;
}

int32_t DLM_attn_busy(int32_t on) {
  state().busy = on ? 1 : 0;
  record(on ? "busy on" : "busy off");
  return 0;
}

}  // extern "C"
