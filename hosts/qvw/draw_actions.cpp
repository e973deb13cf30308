#include "hosts/qvw/draw_actions.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "draftfn/draftfn.h"
#include "hosts/qvw/drafting.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_range.h"
#include "platform/ssrlib/ssrlib.h"

namespace qvw {
namespace {

// The sub-type that marks a drafting dimension as a chamfer's.
constexpr int32_t kDrawDimChamfer = 11;

std::map<std::string, ElemPtr>& draw_names() {
  static std::map<std::string, ElemPtr> names;
  return names;
}

// A whole word as a number; one too large for a double reads as infinite,
// which the range check then refuses by name.
bool draw_number(const std::string& s, double* v) {
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0';
}

// The numbers args[from .. from + n); false when any is no number, or is
// a coordinate or size that no drawing can hold (*why then says which).
bool draw_numbers(const std::vector<std::string>& args, size_t from, size_t n, std::vector<double>* out,
                  std::string* why) {
  out->clear();
  if (args.size() < from + n) return false;
  for (size_t i = 0; i < n; ++i) {
    double v;
    const std::string& word = args[from + i];
    if (!draw_number(word, &v)) return false;
    if (!coreutil_range::coordinate_ok(v)) {
      *why = "number '" + word + "' out of range (magnitude above 1e150)";
      return false;
    }
    out->push_back(v);
  }
  return true;
}

// The text after the word at index `word` of the action's line (words as
// the script split them), blanks around it dropped.
std::string draw_rest(const dlgmgr_host::Action& a, size_t word) {
  const std::string& line = a.source;
  size_t i = 0;
  for (size_t w = 0; w <= word + 1; ++w) {  // the action word, then args[0 .. word]
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return "";
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
  }
  i = line.find_first_not_of(" \t", i);
  if (i == std::string::npos) return "";
  size_t j = line.find_last_not_of(" \t");
  return line.substr(i, j - i + 1);
}

bool draw_named(const std::string& name, int32_t type, ElemPtr* e, std::string* why) {
  if (!drawn_element(name, e) || C_mgqry_getgt(e) != type) {
    *why = "no " + std::string(type == ELEM_LINE ? "line" : "circle") + " named " + name;
    return false;
  }
  return true;
}

bool draw_dimension(const dlgmgr_host::Action& a, ElemPtr* made, std::string* why) {
  const std::vector<std::string>& v = a.args;
  if (v.size() < 3) {
    *why = "draw dim takes NAME STYLE ...";
    return false;
  }
  const std::string& style = v[2];
  size_t numbers_from = 3, count = 0;
  int32_t code = 0;
  bool chamfer = false;
  if (style == "horizontal") code = DRAFT_DIM_HORIZONTAL, count = 5;
  else if (style == "vertical") code = DRAFT_DIM_VERTICAL, count = 5;
  else if (style == "aligned") code = DRAFT_DIM_ALIGNED, count = 5;
  else if (style == "points") code = DRAFT_DIM_POINTS, count = 4;
  else if (style == "chamfer") code = DRAFT_DIM_ALIGNED, count = 5, chamfer = true;
  else if (style == "radius") code = DRAFT_DIM_RADIUS, count = 1, numbers_from = 4;
  else if (style == "diameter") code = DRAFT_DIM_DIAMETER, count = 1, numbers_from = 4;
  else if (style == "angle") code = DRAFT_DIM_ANGLE, count = 1, numbers_from = 5;
  else {
    *why = "no dimension style " + style;
    return false;
  }
  size_t end = numbers_from + count;
  std::string text;
  if (v.size() > end) {
    if (v[end] != "text" || v.size() == end + 1) {
      *why = "a dimension ends with text TEXT";
      return false;
    }
    text = draw_rest(a, end);
  }
  std::vector<double> n;
  if (!draw_numbers(v, numbers_from, count, &n, why)) {
    if (why->empty()) *why = "draw dim " + style + ": numbers expected";
    return false;
  }
  if (code <= DRAFT_DIM_POINTS) {
    *made = draft_dim_linear(code, n[0], n[1], n[2], n[3], count == 5 ? n[4] : 0.0, text);
    // A chamfer's dimension is laid out as an aligned one along the
    // chamfer line and marked by its sub-type.
    if (chamfer && !elem_is_null(*made) && C_mgrpl_chgsgt(made, kDrawDimChamfer) != 0) {
      *why = "draw dim chamfer: the sub-type could not be set";
      return false;
    }
  } else if (code != DRAFT_DIM_ANGLE) {
    ElemPtr circle{};
    if (!draw_named(v[3], ELEM_CIRCLE, &circle, why)) return false;
    *made = draft_dim_radial(code, circle, n[0], text);
  } else {
    ElemPtr l1{}, l2{};
    if (!draw_named(v[3], ELEM_LINE, &l1, why) || !draw_named(v[4], ELEM_LINE, &l2, why)) return false;
    *made = draft_dim_angle(l1, l2, n[0], text);
  }
  return true;
}

// A polyline (type 21) through the points (x, y pairs) in the current
// view: its point count as a double, then the points.
ElemPtr draw_polyline(const std::vector<double>& points) {
  std::vector<double> data;
  data.push_back(static_cast<double>(points.size() / 2));
  data.insert(data.end(), points.begin(), points.end());
  int32_t tmpl[kElemAttrWords] = {ELEM_CURVE_21, 0, 1};
  ElemPtr e{0, 0};
  int32_t status = 1;
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(data.size()), data.data(), nullptr, &e, &status);
  return status == 0 ? e : ElemPtr{0, 0};
}

// A curve (type 15) through the points: sub-type 0 the smooth curve with
// free ends that the curve family's first item makes (the spline kernel
// through C_fksp1_dspl3d), sub-type 3 the chain of segments (the common
// curve header, double 2 the segment count, then the points).
ElemPtr draw_curve(int32_t sub, const std::vector<double>& points) {
  int32_t count = static_cast<int32_t>(points.size() / 2), ndoubles = 0;
  std::vector<double> data;
  if (sub == 0) {
    data.resize(static_cast<size_t>(10 * count + 7));
    if (C_fksp1_dspl3d(2, count, 0, points.data(), nullptr, data.data(), &ndoubles) != 0) return ElemPtr{0, 0};
    data.resize(static_cast<size_t>(ndoubles));
  } else {
    data = {1.0, 0.0, static_cast<double>(count - 1), 1.0};
    data.insert(data.end(), points.begin(), points.end());
  }
  int32_t tmpl[kElemAttrWords] = {ELEM_CURVE_15, sub, 1};
  ElemPtr e{0, 0};
  int32_t status = 1;
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(data.size()), data.data(), nullptr, &e, &status);
  return status == 0 ? e : ElemPtr{0, 0};
}

// A whole ellipse: semi-axis a along the direction (degrees), b across it.
ElemPtr draw_ellipse(double cx, double cy, double a, double b, double degrees) {
  const double t = degrees * 3.14159265358979323846 / 180.0, c = std::cos(t), s = std::sin(t);
  const EllipseRecord r = {{cx, cy}, {a * c, a * s}, {-b * s, b * c}, 0.0, 6.283185307179586};
  int32_t header[kElemAttrWords] = {ELEM_CURVE_15, 1, 1};
  ElemPtr e{0, 0};
  int32_t status = 1;
  C_mgcrt_stoell(header, &r, &e, &status);
  return status == 0 ? e : ElemPtr{0, 0};
}

}  // namespace

bool drawn_pointer(const std::string& name, ElemPtr* element) {
  auto it = draw_names().find(name);
  if (it == draw_names().end()) return false;
  *element = it->second;
  return true;
}

bool drawn_element(const std::string& name, ElemPtr* element) {
  auto it = draw_names().find(name);
  if (it == draw_names().end() || C_mgqry_getgt(&it->second) == 0) return false;
  *element = it->second;
  return true;
}

void forget_drawn_names() { draw_names().clear(); }

bool draw_host_action(const dlgmgr_host::Action& a, std::string* why) {
  const std::vector<std::string>& v = a.args;
  if (v.size() < 2) {
    *why = "draw takes WHAT NAME ...";
    return false;
  }
  const std::string& what = v[0];
  const std::string& name = v[1];
  ElemPtr made{0, 0};
  std::vector<double> n;
  if (what == "point" && v.size() == 4 && draw_numbers(v, 2, 2, &n, why)) {
    made = draft_point(n[0], n[1]);
  } else if (what == "line" && v.size() == 6 && draw_numbers(v, 2, 4, &n, why)) {
    made = draft_line(n[0], n[1], n[2], n[3]);
  } else if (what == "circle" && v.size() == 5 && draw_numbers(v, 2, 3, &n, why)) {
    made = draft_circle(n[0], n[1], n[2]);
  } else if (what == "arc" && v.size() == 7 && draw_numbers(v, 2, 5, &n, why)) {
    made = draft_arc(n[0], n[1], n[2], n[3], n[4]);
  } else if (what == "text" && v.size() >= 5 && draw_numbers(v, 2, 2, &n, why)) {
    made = draft_text(n[0], n[1], draw_rest(a, 3));
  } else if (what == "note" && v.size() >= 5 && draw_numbers(v, 2, 2, &n, why)) {
    made = draft_text(n[0], n[1], draw_rest(a, 3), 0, 0);
  } else if (what == "polyline" && v.size() >= 6 && v.size() % 2 == 0 &&
             draw_numbers(v, 2, v.size() - 2, &n, why)) {
    made = draw_polyline(n);
  } else if ((what == "curve" || what == "chain") && v.size() >= 6 && v.size() % 2 == 0 &&
             draw_numbers(v, 2, v.size() - 2, &n, why)) {
    made = draw_curve(what == "curve" ? 0 : 3, n);
  } else if (what == "ellipse" && v.size() == 7 && draw_numbers(v, 2, 5, &n, why)) {
    made = draw_ellipse(n[0], n[1], n[2], n[3], n[4]);
  } else if (what == "dim") {
    if (!draw_dimension(a, &made, why)) return false;
  } else {
    if (why->empty()) *why = "draw " + what + ": not understood";
    return false;
  }
  if (elem_is_null(made)) {
    *why = "draw " + what + " " + name + ": nothing could be drawn";
    return false;
  }
  draw_names()[name] = made;
  // The main program's drawing is done and drawn: a command's take-back
  // of its own step never reaches it.
  C_mgqry_update(1);
  int32_t status = 0;
  SSR_ssr_ssr(5, 0, &made, &status);
  return true;
}

}  // namespace qvw
