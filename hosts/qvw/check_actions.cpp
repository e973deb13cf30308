/*
 * Runs the checking words of a script against the open drawing: `name` binds a name to an element,
 * `dump` writes the drawing as text, and `expect` compares something found with the values the
 * script gives. check_host_action is the way in; it claims the words that belong here, insists on
 * an open drawing and passes on to check_name or check_expect, which picks the check by its first
 * argument. A check that fails gives its reason in *why. Bound names live in one map for the whole
 * process and are joined by two resolvers set from outside, so a name has to be bound or drawn
 * before an `expect` can use it.
 */
#include "hosts/qvw/check_actions.h"

#include <cerrno>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/coredata/block_lookup.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/elem_shape.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace qvw {
namespace {

using dlgmgr_host::Action;

// Holds instance and pointer pairs, not elements. An entry stays when its element is deleted,
// which `expect gone` depends on; it goes away only through forget_given_names, or is replaced
// when the name is bound again.
std::map<std::string, ElemPtr>& given_names() {
  static std::map<std::string, ElemPtr> names;
  return names;
}

// Empty until set_drawn_names is called, so named_element tests it before calling it. It is asked
// only after the given names have yielded no live element.
NameResolver& drawn_names() {
  static NameResolver resolver;
  return resolver;
}

// The counterpart that known_name asks. It is kept apart from drawn_names because `expect gone`
// needs the pointer of a drawn element that may no longer live.
NameResolver& drawn_pointers() {
  static NameResolver resolver;
  return resolver;
}

// The drawing worked on, whatever instance a command made current.
int32_t check_drawing() { return MD.active_instance ? MD.active_instance : MD.current_instance; }

// Ten significant digits are finer than the tolerance of check_agree, so a found value that fails
// a check also looks different from the expected one in the report.
std::string check_num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The tolerance is absolute for expected values up to 1 and relative above: 0.001 allows 1e-6,
// 2000 allows 0.002. It scales with the expected value, so the order of the arguments matters. A
// NaN found agrees with nothing.
bool check_agree(double found, double expected) {
  return std::fabs(found - expected) <= 1e-6 * std::max(1.0, std::fabs(expected));
}

// The whole word must be a number: "12mm" stops at the m and fails. The empty word needs its own
// test, because strtod then ends on the terminator as after a good number. "inf" and "nan" parse
// but are not finite, and 1e999 sets errno. *v is written even when the result is false.
bool check_number(const std::string& s, double* v) {
  errno = 0;
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && errno == 0 && std::isfinite(*v);
}

// Parses the numbers of a check's words; false with a reason.
bool check_numbers(const std::vector<std::string>& words, size_t first, size_t count, double* out,
                   std::string* why) {
  // The caller must make sure that words has at least first + count entries. When a word fails,
  // the numbers before it are already in out.
  for (size_t i = 0; i < count; ++i) {
    if (!check_number(words[first + i], &out[i])) {
      *why = "'" + words[first + i] + "' is no number";
      return false;
    }
  }
  return true;
}

// The wording is made to follow "found " in a report. Type 0 is what C_mgqry_getgt gives for a
// pointer without a live element.
std::string check_type_name(int32_t type) {
  switch (type) {
    case ELEM_POINT: return "a point";
    case ELEM_LINE: return "a line";
    case ELEM_CIRCLE: return "a circle";
    case ELEM_TEXT: return "a text";
    case ELEM_DIM_3015: case ELEM_DIM_3016: return "a dimension";
    case 0: return "no element";
    default: return "an element of type " + std::to_string(type);
  }
}

// Asks for the type even after the name was resolved, so an element that comes from the drawn
// names must be live as well. On success *type is never 0.
bool check_elem(const std::string& name, ElemPtr* e, int32_t* type, std::string* why) {
  if (!named_element(name, e) || (*type = C_mgqry_getgt(e)) == 0) {
    *why = "no element named " + name;
    return false;
  }
  return true;
}

// Circles and arcs share one type, so "arc" also accepts a full circle. Other words must be whole
// numbers from 1 up, such as "21". 0 is refused because callers use it to mean that no type was
// given.
bool check_type_word(const std::string& w, int32_t* type) {
  static const std::pair<const char*, int32_t> words[] = {
      {"point", ELEM_POINT}, {"line", ELEM_LINE}, {"circle", ELEM_CIRCLE}, {"arc", ELEM_CIRCLE},
      {"text", ELEM_TEXT},   {"dim", ELEM_DIM_3015},
  };
  for (const auto& [word, t] : words)
    if (w == word) return *type = t, true;
  double v = 0;
  if (!check_number(w, &v) || v != std::trunc(v) || v < 1 || v > INT32_MAX) return false;
  *type = static_cast<int32_t>(v);
  return true;
}

// Every live element of the drawing, in pointer order.
std::vector<ElemPtr> check_elements() {
  std::vector<ElemPtr> out;
  // MODEL is read without naming an instance, so the drawing must be current during the walk. The
  // instance found on entry is put back afterwards, and callers may rely on that.
  int32_t k = check_drawing(), was = MD.current_instance;
  if (k == 0) return out;
  if (k != was) C_mltmi_micrnt(k);
  // Element headers lie 12 words apart from word 1 on, so the pointers tried are 1, 13, 25 and so
  // on up to header_end. A type of 0 marks one that holds no live element.
  for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
    ElemPtr e{k, p};
    if (C_mgqry_getgt(&e) != 0) out.push_back(e);
  }
  if (k != was) C_mltmi_micrnt(was);
  return out;
}

// A point's position, a circle's or arc's centre, a text's origin.
bool check_position(const ElemPtr& e, int32_t type, double* at) {
  if (type == ELEM_POINT || type == ELEM_CIRCLE) return C_mgqry_retrve(&e, 2, 0, at) == 0;
  if (type == ELEM_TEXT) {
    // Only the first pair of positions, the origin, is used; the array has room for all eight
    // doubles.
    double positions[8] = {};
    int32_t length = 0;
    if (C_cptxt_brktxt(1, &e, nullptr, positions, nullptr, &length, nullptr, nullptr) != 0) return false;
    at[0] = positions[0], at[1] = positions[1];
    return true;
  }
  return false;
}

// The characters of a text, or of a dimension's value text.
bool check_chars(const ElemPtr& e, int32_t type, std::string* chars) {
  // A text is read directly. For another element the first text among its set members stands in,
  // so later texts of a dimension are not compared, and an element that is no set yields false.
  ElemPtr text = e;
  if (type != ELEM_TEXT) {
    int32_t is_set = 0, members = 0, parents = 0;
    C_meqry_qryset(&e, &is_set, &members, &parents);
    text = ElemPtr{0, 0};
    for (int32_t i = 0; is_set && i < members && text.elem == 0; ++i) {
      ElemPtr m{};
      if (C_meqry_getmem(&e, 1, i, &m) == 1 && C_mgqry_getgt(&m) == ELEM_TEXT) text = m;
    }
    if (text.elem == 0) return false;
  }
  // Asked twice: the first call, without a buffer, only gives the length, and the second fills a
  // buffer made from it with one character to spare.
  int32_t length = 0;
  if (C_cptxt_brktxt(3, &text, nullptr, nullptr, nullptr, &length, nullptr, nullptr) != 0) return false;
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  C_cptxt_brktxt(3, &text, nullptr, nullptr, nullptr, &length, buffer.data(), nullptr);
  chars->assign(buffer.data(), static_cast<size_t>(length));
  return true;
}

// The dump of the drawing, its own instance written "@" (in the first line
// and in the pointers of set members), so that a drawing reads the same
// whatever instance it was opened into.
std::string check_dump() {
  int32_t k = check_drawing();
  std::string raw = coreutil_host::dump(k), out;
  // The blank in front and the slash behind keep other numbers whole: for instance 3, " 3/25"
  // becomes " @/25" while " 13/25" stays as it is.
  const std::string head = "instance " + std::to_string(k) + "\n", own = " " + std::to_string(k) + "/";
  size_t at = 0;
  if (raw.rfind(head, 0) == 0) {
    out = "instance @\n";
    at = head.size();
  }
  // Copies the text up to each match, writes the neutral form and goes on behind the match. The
  // rest after the last match is added on return.
  for (size_t next; (next = raw.find(own, at)) != std::string::npos; at = next + own.size())
    out += raw.substr(at, next - at) + " @/";
  return out + raw.substr(at);
}

// Opened in binary so that the bytes are compared as stored, with no translation of line ends. An
// empty file counts as read and gives an empty text.
bool check_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// The first line where two texts differ, for the report.
std::string check_first_difference(const std::string& found, const std::string& expected) {
  std::istringstream a(found), b(expected);
  std::string la, lb;
  for (int line = 1;; ++line) {
    bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
    // Both texts ended together without a differing line. getline drops the line end, so texts
    // that differ only in a final newline also end up here.
    if (!ha && !hb) return "";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(line) + " reads '" + (ha ? la : "<end>") + "', the file has '" +
             (hb ? lb : "<end>") + "'";
  }
}

// Word 11 of an element's header in the stand-in model database is its
// creation serial: the element stored last has the highest.
constexpr int32_t kCheckSerialWord = 11;

// `name NAME last [TYPE [SUBTYPE]]`: the live element stored last, of that
// type and sub-type when given.
bool check_name_last(const Action& a, std::string* why) {
  const auto& v = a.args;
  int32_t want = 0, want_sub = 0;
  if (v.size() >= 3 && !check_type_word(v[2], &want)) return *why = "'" + v[2] + "' is no element type", false;
  double sub = 0;
  if (v.size() == 4) {
    if (!check_number(v[3], &sub) || sub != std::trunc(sub) || std::fabs(sub) > INT32_MAX)
      return *why = "'" + v[3] + "' is no sub-type", false;
    want_sub = static_cast<int32_t>(sub);
  }
  // check_elements puts back the instance it finds, so the drawing is made current here first.
  // MD4H below is indexed by the pointer alone, and would otherwise be read while another instance
  // is current.
  int32_t k = check_drawing(), was = MD.current_instance;
  if (k != was) C_mltmi_micrnt(k);
  ElemPtr best{};
  uint32_t best_serial = 0;
  for (const ElemPtr& e : check_elements()) {
    int32_t t = 0, st = 0, third = 0, length = 0;
    C_mgqry_gethdr(&e, &t, &st, &third, &length);
    // The sub-type is tested by the number of arguments, not by its value, because 0 is a sub-type
    // a script may ask for. For the type, 0 can safely mean that none was given.
    if ((want != 0 && t != want) || (v.size() == 4 && st != want_sub)) continue;
    uint32_t serial = static_cast<uint32_t>(MD4H[e.elem + kCheckSerialWord]);
    // The first match is taken whatever its serial, so even a serial of 0 can win. After that only
    // a higher one replaces it.
    if (best.elem == 0 || serial > best_serial) best = e, best_serial = serial;
  }
  if (k != was) C_mltmi_micrnt(was);
  if (best.elem == 0) return *why = "no element" + std::string(want ? " of that type" : "") + " to name", false;
  given_names()[v[0]] = best;
  return true;
}

// `name NAME X Y [TYPE]` binds the name to the element drawn nearest to the point. It measures the
// drawn form, so elements without a shape cannot be named this way.
bool check_name(const Action& a, std::string* why) {
  const auto& v = a.args;
  if (v[1] == "last") return check_name_last(a, why);
  double at[2];
  if (!check_numbers(v, 1, 2, at, why)) return false;
  int32_t want = 0;
  if (v.size() == 4 && !check_type_word(v[3], &want)) {
    *why = "'" + v[3] + "' is no element type";
    return false;
  }
  ElemPtr best{};
  double best_d = std::numeric_limits<double>::infinity();
  bool best_compound = false;
  for (const ElemPtr& e : check_elements()) {
    coreutil_shape::Shape s;
    if (!coreutil_shape::shape_of(e, &s)) continue;
    // The word "dim" is read as type 3015 but stands for both dimension types here.
    if (want != 0 && !(s.type == want || (want == ELEM_DIM_3015 && s.type == ELEM_DIM_3016))) continue;
    // Distances within 1e-12 count as a tie. If a member at 0.5 is met first, its compound at 0.5
    // replaces it; if the compound is met first, the member is not nearer by enough to take its
    // place. Between two plain elements the one met first, with the lower pointer, stays.
    double d = coreutil_shape::distance(s, at[0], at[1]);
    // A compound wins a tie with its own members.
    if (d < best_d - 1e-12 || (d <= best_d + 1e-12 && s.compound && !best_compound)) {
      best = e, best_d = d, best_compound = s.compound;
    }
  }
  if (best.elem == 0) {
    *why = "no element" + std::string(want ? " of that type" : "") + " to name";
    return false;
  }
  given_names()[v[0]] = best;
  return true;
}

// A name given by `name` or drawn, whether or not its element still lives.
bool known_name(const std::string& name, ElemPtr* element) {
  auto it = given_names().find(name);
  if (it != given_names().end()) return *element = it->second, true;
  // A given name hides a drawn one here even when its element is dead. named_element differs: it
  // goes on to the drawn names in that case.
  return drawn_pointers() && drawn_pointers()(name, element);
}

// `expect data NAME FIRST V...` (doubles) and `expect words NAME FIRST W...`
// (32-bit words) of the element's data from index FIRST.
bool check_values(const Action& a, const ElemPtr& e, std::string* why) {
  const auto& v = a.args;
  double first = 0;
  if (!check_number(v[2], &first) || first != std::trunc(first) || first < 0 || first > INT32_MAX)
    return *why = "'" + v[2] + "' is no index", false;
  // The first three arguments are the check's word, the name and the index; everything after them
  // is an expected value.
  size_t count = v.size() - 3;
  std::vector<double> want(count);
  if (!check_numbers(v, 3, count, want.data(), why)) return false;
  std::string found;
  bool same = true;
  if (v[0] == "data") {
    std::vector<double> d(count);
    if (C_mgqry_retrve(&e, static_cast<int32_t>(count), static_cast<int32_t>(first), d.data()) != 0)
      return *why = "found no doubles " + v[2] + " on", false;
    // Goes on after a mismatch so that the report shows all the values found, not just those up to
    // the first wrong one.
    for (size_t i = 0; i < count; ++i) {
      same = same && check_agree(d[i], want[i]);
      found += (i ? " " : "") + check_num(d[i]);
    }
  } else {
    std::vector<int32_t> w(count);
    if (C_mgqry_retrve_l(&e, static_cast<int32_t>(count), static_cast<int32_t>(first), w.data()) != 0)
      return *why = "found no words " + v[2] + " on", false;
    for (size_t i = 0; i < count; ++i) {
      // Words are compared exactly. Every 32-bit integer has an exact double, so the conversion
      // cannot hide a difference.
      same = same && static_cast<double>(w[i]) == want[i];
      found += (i ? " " : "") + std::to_string(w[i]);
    }
  }
  // The comma sets the reason and then yields false. The other checks use the same form, so *why
  // is left alone when a check holds.
  return same || (*why = "found " + found, false);
}

// The points of a polyline, or the defining points of a curve of type 15:
// sub-type 0, a smooth point curve of n = L / 20 + 1 points, point k at
// double 10k - 6; sub-type 3, a chain of segments of m = (L - 8) / 4
// points, point k at double 2k + 2 (L the data length in words).  False
// for another element.
bool check_defining_points(const ElemPtr& e, int32_t type, std::vector<double>* out) {
  int32_t t = 0, sub = 0, third = 0, length = 0;
  C_mgqry_gethdr(&e, &t, &sub, &third, &length);
  // The length counts 32-bit words, two to a double. It may be 0 or less, which is why the
  // vector's size is clamped before n is tested.
  int32_t n = length / 2;
  std::vector<double> d(static_cast<size_t>(std::max(n, 0)));
  if (n < 1 || C_mgqry_retrve(&e, n, 0, d.data()) != 0) return false;
  size_t first = 0, step = 2, count = 0;
  // This type stores its number of points in double 0 and the coordinates from double 1 on, so
  // three points fill doubles 1 to 6. The count comes from the data and is checked against the
  // length below.
  if (type == ELEM_CURVE_21) {
    if (d[0] < 0 || d[0] != std::trunc(d[0])) return false;
    first = 1, count = static_cast<size_t>(d[0]);
  } else if (type == ELEM_CURVE_15 && sub == 0 && length >= 34) {
    // The shortest length accepted, 34 words or 17 doubles, gives 34 / 20 + 1 = 2 points, at
    // doubles 4 and 14.
    first = 4, step = 10, count = static_cast<size_t>(length / 20 + 1);
  } else if (type == ELEM_CURVE_15 && sub == 3 && length >= 16) {
    // 16 words give (16 - 8) / 4 = 2 points, at doubles 4 and 6, which just fills the 8 doubles.
    first = 4, count = static_cast<size_t>((length - 8) / 4);
  } else {
    return false;
  }
  // Zero points must be ruled out first, since count - 1 would wrap around. The sum is one past
  // the last double read: for the 34-word curve 4 + 10 + 2 = 16, within its 17.
  if (count == 0 || first + step * (count - 1) + 2 > d.size()) return false;
  out->clear();
  for (size_t k = 0; k < count; ++k) {
    out->push_back(d[first + step * k]);
    out->push_back(d[first + step * k + 1]);
  }
  return true;
}

bool check_points(const Action& a, const ElemPtr& e, int32_t type, std::string* why) {
  const auto& v = a.args;
  std::vector<double> want(v.size() - 2), found;
  if (!check_numbers(v, 2, want.size(), want.data(), why)) return false;
  if (!check_defining_points(e, type, &found)) return *why = "found " + check_type_name(type), false;
  // The numbers of coordinates are compared first, because the loop indexes found by the length of
  // want. A different number of points fails without comparing any.
  bool same = found.size() == want.size();
  for (size_t i = 0; same && i < want.size(); ++i) same = check_agree(found[i], want[i]);
  if (same) return true;
  std::string text;
  for (size_t i = 0; i < found.size(); ++i) text += (i ? " " : "") + check_num(found[i]);
  return *why = "found " + std::to_string(found.size() / 2) + " points " + text, false;
}

// The distance from (x, y) to an element's own geometry, not to the
// polyline it is drawn with: a curve of type 15 through the curve
// library's nearest point, an arc to its circle within its sweep and to
// its nearer end outside it, a compound to its nearest member; everything
// else (points, lines, polylines, texts) is drawn as it is.
double check_exact_distance(const coreutil_shape::Shape& s, double x, double y) {
  double best = std::numeric_limits<double>::infinity();
  if (s.compound) {
    for (const coreutil_shape::Shape& m : s.members) best = std::min(best, check_exact_distance(m, x, y));
    return best;
  }
  const double at[2] = {x, y};
  double foot[2], u = 0.0;
  // Returns at once when the curve library finds a foot point. If it reports a failure, the curve
  // is measured by its drawn pieces below like any other element.
  if (s.type == ELEM_CURVE_15 && C_splin_nearpt(&s.elem, at, &u, foot) == 0)
    return std::hypot(x - foot[0], y - foot[1]);
  for (const coreutil_shape::Piece& p : s.pieces) {
    if (p.kind != coreutil_shape::Piece::kArc) {
      // The shape is copied with just this piece in it, so that the library's distance for whole
      // shapes can measure one piece.
      coreutil_shape::Shape one = s;
      one.pieces = {p};
      best = std::min(best, coreutil_shape::distance(one, x, y));
      continue;
    }
    constexpr double kTurn = 6.283185307179586;
    double sweep = p.a1 - p.a0;
    // Brings the sweep into one turn. From 3π/2 to π/2 the difference is -π, which becomes π. The
    // inner fmod may be negative; adding a turn and reducing again gives a value from 0 up to a
    // turn. A full circle comes out as 0, which the next line turns back into a whole turn.
    if (sweep >= kTurn || sweep <= 0.0) sweep = std::fmod(std::fmod(sweep, kTurn) + kTurn, kTurn);
    if (sweep == 0.0) sweep = kTurn;
    // How far round from the start of the arc the point lies. With the arc from 3π/2 to π/2, a
    // point at angle 0 is π/2 along and so within the sweep of π.
    const double along = std::fmod(std::fmod(std::atan2(y - p.cy, x - p.cx) - p.a0, kTurn) + kTurn, kTurn);
    if (along <= sweep) {
      best = std::min(best, std::fabs(std::hypot(x - p.cx, y - p.cy) - p.r));
      continue;
    }
    for (double a : {p.a0, p.a0 + sweep})
      best = std::min(best, std::hypot(x - p.cx - p.r * std::cos(a), y - p.cy - p.r * std::sin(a)));
  }
  return best;
}

// `expect on NAME X Y [TOL]`: the point lies on the element's own geometry.
bool check_on(const Action& a, const ElemPtr& e, std::string* why) {
  const auto& v = a.args;
  double n[3] = {0, 0, 0};
  if (!check_numbers(v, 2, v.size() - 2, n, why)) return false;
  coreutil_shape::Shape shape;
  if (!coreutil_shape::shape_of(e, &shape)) return *why = "found no drawn form", false;
  double d = check_exact_distance(shape, n[0], n[1]);
  // The third number is used only when the script gave it. Otherwise the tolerance grows with the
  // coordinates: at 2000 10 it is 0.002, near the origin 1e-6.
  double tol = v.size() == 5 ? n[2] : 1e-6 * std::max({1.0, std::fabs(n[0]), std::fabs(n[1])});
  return d <= tol || (*why = "found it " + check_num(d) + " away", false);
}

// Whether an angle lies on the arc from a0 counter-clockwise to a1, within
// the tolerance (as an arc length on radius r).
bool check_on_arc(double angle, double a0, double a1, double r, double tol) {
  constexpr double kTurn = 6.283185307179586;
  double sweep = a1 - a0;
  // A full circle must be accepted before the reduction, which would turn its sweep into 0.
  if (sweep >= kTurn - 1e-12) return true;
  sweep = std::fmod(std::fmod(sweep, kTurn) + kTurn, kTurn);
  double at = std::fmod(std::fmod(angle - a0, kTurn) + kTurn, kTurn);
  double slack = r > 0 ? tol / r : 0.0;
  // The second test catches an angle a hair before a0, which the reduction has turned into almost
  // a whole turn. The slack is an angle: a tolerance of 1e-6 on radius 0.5 allows 2e-6.
  return at <= sweep + slack || at >= kTurn - slack;
}

// `expect touches NAME1 NAME2`: a line, arc or circle touches a circle or
// arc, at a point that lies on both as they are drawn.  Worked out here
// from the elements' data, apart from the drafting code.
bool check_touches(const std::string& first, const std::string& second, std::string* why) {
  ElemPtr a{}, b{};
  int32_t ta = 0, tb = 0;
  if (!check_elem(first, &a, &ta, why) || !check_elem(second, &b, &tb, why)) return false;
  // Only the first name may be a line, so a script must put the circle or arc second.
  if (tb != ELEM_CIRCLE) return *why = "found " + second + " " + check_type_name(tb), false;
  if (ta != ELEM_LINE && ta != ELEM_CIRCLE) return *why = "found " + first + " " + check_type_name(ta), false;
  double da[5], db[5];
  C_mgqry_retrve(&a, 5, 0, da);
  C_mgqry_retrve(&b, 5, 0, db);
  const double cx = db[0], cy = db[1], r = db[2];
  const double tol = 1e-6 * std::max({1.0, std::fabs(cx), std::fabs(cy), r});
  double px = 0, py = 0, gap = 0;
  bool on_first = true;
  if (ta == ELEM_LINE) {
    // Line: n.p = c with the unit normal n; its points c n + t (ny, -nx).
    double nx = da[0], ny = da[1], c = da[2];
    // The distance of the centre from the line, with its side as the sign. For the line y = 0 (n =
    // (0, 1), c = 0) and a circle of radius 5 about (3, 5) it is 5, so the gap is 0 and the foot
    // of the perpendicular is (3, 0).
    double signed_d = nx * cx + ny * cy - c;
    gap = std::fabs(std::fabs(signed_d) - r);
    px = cx - signed_d * nx, py = cy - signed_d * ny;
    double t = ny * px - nx * py;
    // t is the foot's place along the line, 3 in that case. The two ends may be stored in either
    // order, hence the minimum and maximum.
    on_first = t >= std::min(da[3], da[4]) - tol && t <= std::max(da[3], da[4]) + tol;
  } else {
    double dx = da[0] - cx, dy = da[1] - cy, d = std::hypot(dx, dy), ra = da[2];
    // Without a distance between the centres there is no direction to divide out below.
    if (d <= tol) return *why = "found them concentric", false;
    // Circles touch from outside at the sum of the radii and from inside at their difference:
    // radii 5 and 2 touch at centre distances 7 and 3. The nearer of the two cases is judged.
    double outer = std::fabs(d - (ra + r)), inner = std::fabs(d - std::fabs(ra - r));
    gap = std::min(outer, inner);
    // The touching point lies on the line of the centres.
    double ux = dx / d, uy = dy / d;
    // (ux, uy) points from the second centre to the first. When the second circle lies inside the
    // first, they touch on the side away from the first centre: radius 5 about (0, 0) and radius 2
    // about (3, 0) touch at (5, 0). In the other cases the point lies towards the first centre.
    if (inner < outer && r < ra) px = cx - r * ux, py = cy - r * uy;
    else px = cx + r * ux, py = cy + r * uy;
    on_first = check_on_arc(std::atan2(py - da[1], px - da[0]), da[3], da[4], ra, tol);
  }
  if (gap > tol) return *why = "found them " + check_num(gap) + " apart", false;
  bool on_second = check_on_arc(std::atan2(py - cy, px - cx), db[3], db[4], r, tol);
  if (on_first && on_second) return true;
  return *why = "found them touching at " + check_num(px) + " " + check_num(py) + ", off " +
                (on_first ? second : first) + " as drawn",
         false;
}

// `expect block BLOCK OFFSET double|int V...`: a field of a shared data
// block at a byte offset.
bool check_block(const Action& a, std::string* why) {
  const auto& v = a.args;
  coredata::BlockView block;
  if (!coredata::find_block(v[1].c_str(), &block)) return *why = "no block " + v[1], false;
  double offset = 0;
  if (!check_number(v[2], &offset) || offset != std::trunc(offset) || offset < 0)
    return *why = "'" + v[2] + "' is no byte offset", false;
  if (v[3] != "double" && v[3] != "int") return *why = "block takes double or int", false;
  size_t width = v[3] == "double" ? sizeof(double) : sizeof(int32_t), count = v.size() - 4;
  // Added up as doubles, so a huge offset cannot overflow. This must come before the offset is
  // converted and used in an address.
  if (offset + static_cast<double>(width * count) > static_cast<double>(block.size))
    return *why = v[1] + " has " + std::to_string(block.size) + " bytes", false;
  std::vector<double> want(count);
  if (!check_numbers(v, 4, count, want.data(), why)) return false;
  const char* at = static_cast<const char*>(block.address) + static_cast<size_t>(offset);
  std::string found;
  bool same = true;
  for (size_t i = 0; i < count; ++i) {
    double value = 0;
    if (width == sizeof(double)) {
      // Copied byte by byte, because the offset a script gives need not be aligned for the type.
      std::memcpy(&value, at + i * width, sizeof value);
      same = same && check_agree(value, want[i]);
    } else {
      int32_t word = 0;
      std::memcpy(&word, at + i * width, sizeof word);
      value = word;
      same = same && value == want[i];
    }
    found += (i ? " " : "") + check_num(value);
  }
  return same || (*why = "found " + found, false);
}

// `expect row WINDOW LIST LINE COLUMN TEXT`: a column of a list line of a
// pop-up window (the columns of a line are joined by tabs); TEXT `near X T`
// takes a number within T of X.
bool check_row(const Action& a, std::string* why) {
  double n[4];
  if (!check_numbers(a.args, 1, 4, n, why)) return false;
  char line[1024] = "";
  if (DLM_pop_GetListItem(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), static_cast<int32_t>(n[2]), line) != 0)
    return *why = "found no such list line", false;
  std::string rest = line, column;
  // Columns count from 1. For column 2 of "a\tb\tc" the first round takes "a" and leaves "b\tc",
  // the second takes "b".
  for (int c = 1; c <= static_cast<int>(n[3]); ++c) {
    size_t tab = rest.find('\t');
    column = rest.substr(0, tab);
    // No tab left means this is the line's last column. That is right if it is the one wanted;
    // otherwise the line has too few.
    if (tab == std::string::npos) {
      rest.clear();
      if (c < static_cast<int>(n[3])) return *why = "found " + std::to_string(c) + " columns in '" + line + "'", false;
    } else {
      rest = rest.substr(tab + 1);
    }
  }
  auto trim = [](std::string s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  if (trim(column) == trim(a.text)) return true;
  // `near X T`: a number within T of X.
  double want = 0, tolerance = 0;
  char tail = 0;
  // The third conversion is there to fail: anything after the tolerance would make the result 3,
  // and the text would not count as a `near` form.
  if (std::sscanf(trim(a.text).c_str(), "near %lf %lf %c", &want, &tolerance, &tail) == 2) {
    char* end = nullptr;
    const std::string shown = trim(column);
    const double got = std::strtod(shown.c_str(), &end);
    // The whole cell must be a number. An empty cell, or one that reads "12.5 mm", does not match.
    if (end != shown.c_str() && *end == '\0' && std::fabs(got - want) <= tolerance) return true;
  }
  return *why = "found '" + trim(column) + "'", false;
}

// `expect ellipse NAME CX CY A B DEGREES`: the ellipse as coreutil reads it
// back: its centre, its semi-axes and the direction of the first, taken
// modulo a half turn.
bool check_ellipse(const Action& a, const ElemPtr& e, std::string* why) {
  double n[5];
  if (!check_numbers(a.args, 2, 5, n, why)) return false;
  EllipseRecord r{};
  int32_t status = 1;
  if (C_mgqry_rdell(&e, &r, &status) != 0) return *why = "found no ellipse", false;
  const double semi_a = std::hypot(r.major[0], r.major[1]), semi_b = std::hypot(r.minor[0], r.minor[1]);
  double degrees = std::atan2(r.major[1], r.major[0]) * 180.0 / std::numbers::pi;
  // The difference is brought into -90 to 90, so directions on either side of the half turn
  // compare as close. Found 179.9999999 for an expected 0, it becomes -0.0000001 and agrees.
  double turn = std::fmod(degrees - n[4], 180.0);
  if (turn > 90.0) turn -= 180.0;
  if (turn < -90.0) turn += 180.0;
  if (check_agree(r.centre[0], n[0]) && check_agree(r.centre[1], n[1]) && check_agree(semi_a, n[2]) &&
      check_agree(semi_b, n[3]) && check_agree(n[4] + turn, n[4]))
    return true;
  *why = "found " + check_num(r.centre[0]) + " " + check_num(r.centre[1]) + " " + check_num(semi_a) + " " +
         check_num(semi_b) + " " + check_num(degrees);
  return false;
}

// `expect view NAME X Y COS SIN SCALE` (the view's axis record),
// `expect viewdef NAME V1 ... V12` (its definition record) and `expect
// active NAME` (the active view) on the current model.
bool check_view(const Action& a, std::string* why) {
  const auto& v = a.args;
  // View names have two characters padded with blanks, so "A" is looked up as "A ". Characters
  // after the second are ignored.
  char name[3] = {' ', ' ', '\0'};
  for (size_t i = 0; i < 2 && i < v[1].size(); ++i) name[i] = v[1][i];
  if (v[0] == "active") {
    int32_t state = 1;
    ElemPtr active{};
    char found[3] = {};
    int32_t error = 1;
    // With 2 as its first argument C_meqry_vwname fills in the name for a view; the call further
    // down passes 1 and fills in the view for a name.
    if (C_meqry_actvw(&state, &active) != 0 || C_meqry_vwname(2, found, &active, &error) != 0)
      return *why = "found no active view", false;
    return std::string(found) == name || (*why = "found " + std::string(found), false);
  }
  ElemPtr view{MD.current_instance, 0};
  int32_t error = 1;
  if (C_meqry_vwname(1, name, &view, &error) != 0) return *why = "no view " + v[1], false;
  // The axis record has five numbers and the definition record twelve; both arrays are sized for
  // the larger.
  const size_t count = v[0] == "view" ? 5 : 12;
  double want[12] = {}, found[12] = {};
  if (!check_numbers(v, 2, count, want, why)) return false;
  if (v[0] == "view") C_meqry_vwaxis(&view, found);
  else C_meqry_vwdef(&view, found);
  bool same = true;
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    same = same && check_agree(found[i], want[i]);
    text += (i ? " " : "") + check_num(found[i]);
  }
  return same || (*why = "found " + text, false);
}

// `expect hidden NAME [X1 Y1 X2 Y2 ...]`: the stretches of a line the
// parts module recorded as hidden, by their ends in the order they lie
// along it; none given, nothing of it is hidden.
bool check_hidden(const Action& a, const ElemPtr& e, int32_t type, const SymbolFinder& find, std::string* why) {
  const auto& v = a.args;
  using Count = int32_t (*)(const ElemPtr*);
  using Read = int32_t (*)(const ElemPtr*, double*);
  // The functions are looked up by name at run time, so this host does not link to the module that
  // has them. Without that module the check fails with a reason instead of calling a null pointer.
  auto count = reinterpret_cast<Count>(find("C_parts_gethdnum"));
  auto read = reinterpret_cast<Read>(find("C_parts_gethdinf"));
  if (!count || !read) return *why = "no loaded module has C_parts_gethdnum", false;
  if (type != ELEM_LINE) return *why = "hidden takes a line", false;
  if ((v.size() - 2) % 4 != 0) return *why = "hidden takes four numbers a stretch", false;
  std::vector<double> want(v.size() - 2);
  if (!check_numbers(v, 2, want.size(), want.data(), why)) return false;
  const int32_t n = std::max(count(&e), 0);
  // Each stretch takes three doubles. The second and third are the places of its two ends along
  // the line; the first is not used here.
  std::vector<double> slots(3 * static_cast<size_t>(n)), found;
  double l[5];
  if (n > 0 && (read(&e, slots.data()) < 0 || C_mgqry_retrve(&e, 5, 0, l) != 0))
    return *why = "found no stretches", false;
  for (int32_t i = 0; i < n; ++i)
    for (double t : {slots[3 * i + 1], slots[3 * i + 2]}) {
      // Turns a place t along the line into a point, c n + t (ny, -nx). For n = (0, 1), c = 2 and
      // t = 3 that is (3, 2).
      found.push_back(l[2] * l[0] + t * l[1]);
      found.push_back(l[2] * l[1] - t * l[0]);
    }
  bool same = found.size() == want.size();
  std::string text;
  for (size_t i = 0; i < found.size(); ++i) {
    // The equal sizes tested above guard this index: once same is false, want is no longer read,
    // while the report still gathers what was found.
    same = same && check_agree(found[i], want[i]);
    text += (i ? " " : "") + check_num(found[i]);
  }
  return same || (*why = "found " + (text.empty() ? std::string("nothing hidden") : text), false);
}

// Reads the arguments by position without testing how many there are, so each check must arrive
// with its full number of words. Checks that need no live element come first; the rest follow the
// lookup by check_elem.
bool check_expect(const Action& a, const SymbolFinder& find, std::string* why) {
  const auto& v = a.args;
  const std::string& what = v[0];
  double n[5] = {};
  ElemPtr e{};
  int32_t type = 0;
  auto mismatch = [&](const std::string& found) {
    *why = "found " + found;
    return false;
  };
  if (what == "dump") {
    std::string expected, found = check_dump();
    if (!check_file(v[1], &expected)) return *why = v[1] + ": cannot be read", false;
    if (found == expected) return true;
    return mismatch("another drawing: " + check_first_difference(found, expected));
  }
  if (what == "count") {
    int32_t want[2] = {0, 0};
    bool any[2] = {v[1] == "*", v[2] == "*"};
    if (!any[0] && !check_type_word(v[1], &want[0])) return *why = "'" + v[1] + "' is no element type", false;
    if (!any[1]) {
      if (!check_numbers(v, 2, 1, n, why)) return false;
      want[1] = static_cast<int32_t>(n[0]);
    }
    if (!check_numbers(v, 3, 1, n, why)) return false;
    int32_t count = 0;
    for (const ElemPtr& x : check_elements()) {
      int32_t t = 0, sub = 0, third = 0, length = 0;
      C_mgqry_gethdr(&x, &t, &sub, &third, &length);
      if ((any[0] || t == want[0]) && (any[1] || sub == want[1])) ++count;
    }
    // The number is compared as given, so an expected 2.5 never holds.
    if (count == n[0]) return true;
    return mismatch(std::to_string(count));
  }
  if (what == "param") {
    if (!check_numbers(v, 2, 1, n, why)) return false;
    using PrmVal = int32_t (*)(int32_t, const char*, double*);
    // Looked up at run time like the functions of check_hidden. A result below 0 is reported as a
    // parameter that does not exist.
    auto prmval = reinterpret_cast<PrmVal>(find("C_pdu_prmval"));
    if (!prmval) return *why = "no loaded module has C_pdu_prmval", false;
    double value = 0.0;
    if (prmval(1, v[1].c_str(), &value) < 0) return mismatch("no parameter " + v[1]);
    return check_agree(value, n[0]) || mismatch(check_num(value));
  }
  if (what == "block") return check_block(a, why);
  if (what == "row") return check_row(a, why);
  if (what == "view" || what == "viewdef" || what == "active") return check_view(a, why);
  if (what == "gone") {
    ElemPtr was{};
    // Uses known_name, since check_elem would reject the very element whose absence is to be
    // confirmed. A name that was never bound still fails, so a misspelt one does not pass as gone.
    if (!known_name(v[1], &was)) return *why = "no element named " + v[1], false;
    int32_t t = C_mgqry_getgt(&was);
    return t == 0 || mismatch(check_type_name(t));
  }
  if (what == "touches") return check_touches(v[1], v[2], why);
  // From here on e is a live element and type is its type. An unknown check word also gets this
  // far, so a bad name is reported before a bad word.
  if (!check_elem(v[1], &e, &type, why)) return false;
  if (what == "data" || what == "words") return check_values(a, e, why);
  if (what == "points") return check_points(a, e, type, why);
  if (what == "hidden") return check_hidden(a, e, type, find, why);
  if (what == "on") return check_on(a, e, why);
  if (what == "ellipse") return check_ellipse(a, e, why);
  if (what == "segment") {
    if (!check_numbers(v, 2, 4, n, why)) return false;
    double s[2], t[2], d1[2], d2[2];
    int32_t status = 1;
    if ((type != ELEM_LINE && type != ELEM_CIRCLE) || C_mgqry_endpts(&e, s, t, d1, d2, &status) != 0 || status != 0)
      return mismatch(check_type_name(type));
    auto same = [&](const double* p, double x, double y) { return check_agree(p[0], x) && check_agree(p[1], y); };
    // The ends may be given in either order, unlike `ends` below, which wants the start first.
    if ((same(s, n[0], n[1]) && same(t, n[2], n[3])) || (same(s, n[2], n[3]) && same(t, n[0], n[1]))) return true;
    return mismatch(check_num(s[0]) + " " + check_num(s[1]) + " " + check_num(t[0]) + " " + check_num(t[1]));
  }
  if (what == "tips") {
    if (type != ELEM_DIM_3015 && type != ELEM_DIM_3016) return mismatch(check_type_name(type));
    size_t count = v.size() - 2;
    if (count % 2 != 0) return *why = "each tip is a pair of numbers", false;
    std::vector<double> want(count);
    if (!check_numbers(v, 2, count, want.data(), why)) return false;
    int32_t is_set = 0, members = 0, parents = 0;
    C_meqry_qryset(&e, &is_set, &members, &parents);
    std::vector<double> found;
    for (int32_t i = 0; is_set && i < members; ++i) {
      ElemPtr m{};
      double tip[2];
      // Arrow tips are read from the members with type ELEM_SET_DATA and sub-type 3, whose first
      // two doubles are the position. They are compared in member order, so a script has to list
      // them in that order.
      if (C_meqry_getmem(&e, 1, i, &m) == 1 && C_mgqry_getgt(&m) == ELEM_SET_DATA && C_mgqry_getsgt(&m) == 3 &&
          C_mgqry_retrve(&m, 2, 0, tip) == 0)
        found.insert(found.end(), tip, tip + 2);
    }
    bool same = found.size() == want.size();
    std::string text;
    for (size_t i = 0; i < found.size(); ++i) {
      same = same && check_agree(found[i], want[i]);
      text += (i ? " " : "") + check_num(found[i]);
    }
    return same || mismatch(text.empty() ? std::string("no arrow tip") : text);
  }
  if (what == "shown") {
    if (v[2] != "0" && v[2] != "1") return *why = "shown takes 0 or 1", false;
    bool shown = ssrlib_host::is_shown(e);
    return shown == (v[2] == "1") || mismatch(shown ? "1" : "0");
  }
  if (what == "header") {
    double word = 0, value = 0;
    if (!check_number(v[2], &word) || word != std::trunc(word) || word < 0 || word >= kElemAttrWords)
      return *why = "'" + v[2] + "' is no word of the attribute record", false;
    if (!check_number(v[3], &value) || value != std::trunc(value)) return *why = "'" + v[3] + "' is no word", false;
    int32_t record[kElemAttrWords] = {};
    if (C_mgqry_retrvh(&e, record) != 0) return mismatch("no attribute record");
    int32_t found = record[static_cast<int>(word)];
    // Compared in 64 bits, so an expected value too large for a word fails instead of wrapping
    // round to one that matches.
    return found == static_cast<int64_t>(value) || mismatch(std::to_string(found));
  }
  if (what == "at") {
    double at[2];
    if (!check_numbers(v, 2, 2, n, why)) return false;
    if (!check_position(e, type, at)) return mismatch(check_type_name(type));
    if (check_agree(at[0], n[0]) && check_agree(at[1], n[1])) return true;
    return mismatch(check_num(at[0]) + " " + check_num(at[1]));
  }
  if (what == "ends") {
    if (!check_numbers(v, 2, 4, n, why)) return false;
    double s[2], t[2], d1[2], d2[2];
    int32_t status = 1;
    if ((type != ELEM_LINE && type != ELEM_CIRCLE && type != ELEM_CURVE_15) ||
        C_mgqry_endpts(&e, s, t, d1, d2, &status) != 0 || status != 0)
      return mismatch(check_type_name(type));
    if (check_agree(s[0], n[0]) && check_agree(s[1], n[1]) && check_agree(t[0], n[2]) && check_agree(t[1], n[3]))
      return true;
    return mismatch(check_num(s[0]) + " " + check_num(s[1]) + " " + check_num(t[0]) + " " + check_num(t[1]));
  }
  if (what == "radius") {
    if (!check_numbers(v, 2, 1, n, why)) return false;
    double r = 0.0;
    // The type is tested first, because double 2 is the radius only in the data of a circle or
    // arc.
    if (type != ELEM_CIRCLE || C_mgqry_retrve(&e, 1, 2, &r) != 0) return mismatch(check_type_name(type));
    return check_agree(r, n[0]) || mismatch(check_num(r));
  }
  if (what == "distance") {
    ElemPtr f{};
    int32_t ftype = 0;
    if (!check_elem(v[2], &f, &ftype, why) || !check_numbers(v, 3, 1, n, why)) return false;
    double p[2], q[2];
    // Texts are refused here although check_position could give their origin; only points and
    // centres are measured between.
    if ((type != ELEM_POINT && type != ELEM_CIRCLE) || !check_position(e, type, p))
      return mismatch(v[1] + " " + check_type_name(type));
    if ((ftype != ELEM_POINT && ftype != ELEM_CIRCLE) || !check_position(f, ftype, q))
      return mismatch(v[2] + " " + check_type_name(ftype));
    double d = std::hypot(p[0] - q[0], p[1] - q[1]);
    return check_agree(d, n[0]) || mismatch(check_num(d));
  }
  if (what == "value") {
    if (!check_numbers(v, 2, 1, n, why)) return false;
    double value = 0.0;
    if ((type != ELEM_DIM_3015 && type != ELEM_DIM_3016) || C_meqry_getsdt(&e, 1, 0, &value) != 0)
      return mismatch(check_type_name(type));
    // The sign of the stored value is dropped, so a script gives the size of the dimension as a
    // positive number.
    value = std::fabs(value);
    return check_agree(value, n[0]) || mismatch(check_num(value));
  }
  if (what == "text") {
    std::string chars;
    if ((type != ELEM_TEXT && type != ELEM_DIM_3015 && type != ELEM_DIM_3016) || !check_chars(e, type, &chars))
      return mismatch(check_type_name(type));
    // A script's text cannot carry the blanks around it: those of the
    // element's are not compared.
    const size_t from = chars.find_first_not_of(' '), to = chars.find_last_not_of(' ');
    // Blanks inside the text still count, and a text of blanks alone compares as empty. The report
    // shows the characters untrimmed.
    const std::string inner = from == std::string::npos ? std::string() : chars.substr(from, to - from + 1);
    return inner == a.text || mismatch("'" + chars + "'");
  }
  *why = "not a check";
  return false;
}

}  // namespace

// A given name comes first, but only while its element lives. After that the name falls through to
// the drawn names, so a drawn element of the same name can take over.
bool named_element(const std::string& name, ElemPtr* element) {
  auto it = given_names().find(name);
  if (it != given_names().end() && C_mgqry_getgt(&it->second) != 0) {
    *element = it->second;
    return true;
  }
  return drawn_names() && drawn_names()(name, element);
}

// Replaces the resolver set before. An empty one switches drawn names off.
void set_drawn_names(NameResolver resolver) { drawn_names() = std::move(resolver); }

void set_drawn_pointers(NameResolver resolver) { drawn_pointers() = std::move(resolver); }

// Needed when a drawing gives way to another: a name left over would resolve to whatever live
// element then has the same instance and pointer, as named_element tests nothing more.
void forget_given_names() { given_names().clear(); }

// When the action is not one of these words, *handled is false and so is the result, with *why
// untouched. A caller must therefore look at *handled before it takes false as a failed check.
// `expect idm` and `expect listed` are left to others.
bool check_host_action(const Action& a, const SymbolFinder& find, bool* handled, std::string* why) {
  *handled = a.kind == Action::kHost &&
             (a.word == "name" || a.word == "dump" ||
              (a.word == "expect" && !a.args.empty() && a.args[0] != "idm" && a.args[0] != "listed"));
  if (!*handled) return false;
  dlgmgr_host::note(a.source);
  // Holds for every word handled here, even for checks such as `expect row` that read no element.
  if (check_drawing() == 0) return *why = "no drawing is open (new or open comes first)", false;
  if (a.word == "name") return check_name(a, why);
  if (a.word == "dump") {
    std::ofstream out(a.args[0], std::ios::binary | std::ios::trunc);
    out << check_dump();
    // The flush forces the buffered bytes out while the result can still be tested. A file that
    // did not open fails here too, since its stream is already in a failed state.
    if (!out.flush()) return *why = a.args[0] + ": cannot be written", false;
    return true;
  }
  return check_expect(a, find, why);
}

}  // namespace qvw
