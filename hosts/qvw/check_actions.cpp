#include "hosts/qvw/check_actions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/elem_shape.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace qvw {
namespace {

using dlgmgr_host::Action;

std::map<std::string, ElemPtr>& given_names() {
  static std::map<std::string, ElemPtr> names;
  return names;
}

NameResolver& drawn_names() {
  static NameResolver resolver;
  return resolver;
}

// The drawing worked on, whatever instance a command made current.
int32_t check_drawing() { return MD.active_instance ? MD.active_instance : MD.current_instance; }

std::string check_num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

bool check_agree(double found, double expected) {
  return std::fabs(found - expected) <= 1e-6 * std::max(1.0, std::fabs(expected));
}

bool check_number(const std::string& s, double* v) {
  errno = 0;
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && errno == 0 && std::isfinite(*v);
}

// Parses the numbers of a check's words; false with a reason.
bool check_numbers(const std::vector<std::string>& words, size_t first, size_t count, double* out,
                   std::string* why) {
  for (size_t i = 0; i < count; ++i) {
    if (!check_number(words[first + i], &out[i])) {
      *why = "'" + words[first + i] + "' is no number";
      return false;
    }
  }
  return true;
}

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

bool check_elem(const std::string& name, ElemPtr* e, int32_t* type, std::string* why) {
  if (!named_element(name, e) || (*type = C_mgqry_getgt(e)) == 0) {
    *why = "no element named " + name;
    return false;
  }
  return true;
}

bool check_type_word(const std::string& w, int32_t* type) {
  static const std::pair<const char*, int32_t> words[] = {
      {"point", ELEM_POINT}, {"line", ELEM_LINE}, {"circle", ELEM_CIRCLE}, {"arc", ELEM_CIRCLE},
      {"text", ELEM_TEXT},   {"dim", ELEM_DIM_3015},
  };
  for (const auto& [word, t] : words)
    if (w == word) return *type = t, true;
  double v = 0;
  if (!check_number(w, &v) || v != std::trunc(v) || v < 1) return false;
  *type = static_cast<int32_t>(v);
  return true;
}

// Every live element of the drawing, in pointer order.
std::vector<ElemPtr> check_elements() {
  std::vector<ElemPtr> out;
  int32_t k = check_drawing(), was = MD.current_instance;
  if (k == 0) return out;
  if (k != was) C_mltmi_micrnt(k);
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
  const std::string head = "instance " + std::to_string(k) + "\n", own = " " + std::to_string(k) + "/";
  size_t at = 0;
  if (raw.rfind(head, 0) == 0) {
    out = "instance @\n";
    at = head.size();
  }
  for (size_t next; (next = raw.find(own, at)) != std::string::npos; at = next + own.size())
    out += raw.substr(at, next - at) + " @/";
  return out + raw.substr(at);
}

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
    if (!ha && !hb) return "";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(line) + " reads '" + (ha ? la : "<end>") + "', the file has '" +
             (hb ? lb : "<end>") + "'";
  }
}

bool check_name(const Action& a, std::string* why) {
  const auto& v = a.args;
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
    if (want != 0 && !(s.type == want || (want == ELEM_DIM_3015 && s.type == ELEM_DIM_3016))) continue;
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
    if (count == n[0]) return true;
    return mismatch(std::to_string(count));
  }
  if (what == "param") {
    if (!check_numbers(v, 2, 1, n, why)) return false;
    using PrmVal = int32_t (*)(int32_t, const char*, double*);
    auto prmval = reinterpret_cast<PrmVal>(find("C_pdu_prmval"));
    if (!prmval) return *why = "no loaded module has C_pdu_prmval", false;
    double value = 0.0;
    if (prmval(1, v[1].c_str(), &value) < 0) return mismatch("no parameter " + v[1]);
    return check_agree(value, n[0]) || mismatch(check_num(value));
  }
  if (!check_elem(v[1], &e, &type, why)) return false;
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
    if ((type != ELEM_LINE && type != ELEM_CIRCLE) || C_mgqry_endpts(&e, s, t, d1, d2, &status) != 0 || status != 0)
      return mismatch(check_type_name(type));
    if (check_agree(s[0], n[0]) && check_agree(s[1], n[1]) && check_agree(t[0], n[2]) && check_agree(t[1], n[3]))
      return true;
    return mismatch(check_num(s[0]) + " " + check_num(s[1]) + " " + check_num(t[0]) + " " + check_num(t[1]));
  }
  if (what == "radius") {
    if (!check_numbers(v, 2, 1, n, why)) return false;
    double r = 0.0;
    if (type != ELEM_CIRCLE || C_mgqry_retrve(&e, 1, 2, &r) != 0) return mismatch(check_type_name(type));
    return check_agree(r, n[0]) || mismatch(check_num(r));
  }
  if (what == "distance") {
    ElemPtr f{};
    int32_t ftype = 0;
    if (!check_elem(v[2], &f, &ftype, why) || !check_numbers(v, 3, 1, n, why)) return false;
    double p[2], q[2];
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
    value = std::fabs(value);
    return check_agree(value, n[0]) || mismatch(check_num(value));
  }
  if (what == "text") {
    std::string chars;
    if ((type != ELEM_TEXT && type != ELEM_DIM_3015 && type != ELEM_DIM_3016) || !check_chars(e, type, &chars))
      return mismatch(check_type_name(type));
    return chars == a.text || mismatch("'" + chars + "'");
  }
  *why = "not a check";
  return false;
}

}  // namespace

bool named_element(const std::string& name, ElemPtr* element) {
  auto it = given_names().find(name);
  if (it != given_names().end() && C_mgqry_getgt(&it->second) != 0) {
    *element = it->second;
    return true;
  }
  return drawn_names() && drawn_names()(name, element);
}

void set_drawn_names(NameResolver resolver) { drawn_names() = std::move(resolver); }

void forget_given_names() { given_names().clear(); }

bool check_host_action(const Action& a, const SymbolFinder& find, bool* handled, std::string* why) {
  *handled = a.kind == Action::kHost &&
             (a.word == "name" || a.word == "dump" ||
              (a.word == "expect" && !a.args.empty() && a.args[0] != "idm" && a.args[0] != "listed"));
  if (!*handled) return false;
  dlgmgr_host::note(a.source);
  if (check_drawing() == 0) return *why = "no drawing is open (new or open comes first)", false;
  if (a.word == "name") return check_name(a, why);
  if (a.word == "dump") {
    std::ofstream out(a.args[0], std::ios::binary | std::ios::trunc);
    out << check_dump();
    if (!out.flush()) return *why = a.args[0] + ": cannot be written", false;
    return true;
  }
  return check_expect(a, find, why);
}

}  // namespace qvw
