// The drawing of the hidden-line test application: read, built in a fresh
// model with one view, run and reported.
#include "tools/hidden/hidden_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <sstream>

#include "partsfn/model/contours.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_model.h"
#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hidden_run.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_range.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace parts_hidden {
namespace {

// Turns the text of a drawing into a model, runs the hidden-line calculation on it and words the
// hidden stretches as text. read_drawing checks syntax and number counts and yields items;
// build_drawing replays them in order into a freshly reset model; run_drawing then calls
// C_parts_exechide and has report_drawing query each kept element. The model, the tolerance in
// UNITS and the current store target are global state, so elements of one Built must be reported
// before another drawing is built. Failures come back as false with a message in the error string.
constexpr double kPi = 3.14159265358979323846;

// How many numbers each word takes: exactly n, or (negative) pairs, at
// least -n numbers.
int arity(const std::string& w) {
  // The word "part" is absent because read_drawing parses it separately; -1000 marks a word that
  // is not known. A loop's -6 means at least three points, a polyline's -4 at least two.
  if (w == "tol") return 1;
  if (w == "free") return 0;
  if (w == "point") return 2;
  if (w == "line") return 4;
  if (w == "circle") return 3;
  if (w == "arc") return 5;
  if (w == "loop") return -6;
  if (w == "polyline") return -4;
  return -1000;
}

// Values that would round to zero are printed as plain 0.000, so -0.0004 does not come out as
// "-0.000" and reports compare equal as text.
std::string fmt(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
  return b;
}

std::string stretch(double x1, double y1, double x2, double y2) {
  return " (" + fmt(x1) + "," + fmt(y1) + ")-(" + fmt(x2) + "," + fmt(y2) + ")";
}

// Stores into whatever target C_mecrt_ststoelm last set, so callers set that first. An element of
// 0/0 means failure, and callers test elem for 0.
ElemPtr store(int32_t type, const std::vector<double>& d) {
  int32_t tmpl[kElemAttrWords] = {type, 0, 1}, status = 0;
  ElemPtr e{0, 0};
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &status);
  return status == 0 ? e : ElemPtr{0, 0};
}

// A line is stored as the five numbers C_geom_ptlpt derives from the two points, not as the points
// themselves; report turns them back into coordinates. A failed derivation gives 0/0 without
// storing anything.
ElemPtr store_line(double x1, double y1, double x2, double y2) {
  const double p[2] = {x1, y1}, q[2] = {x2, y2};
  double l[5];
  int32_t status = 0;
  C_geom_ptlpt(p, q, l, &status);
  return status == 0 ? store(2, {l[0], l[1], l[2], l[3], l[4]}) : ElemPtr{0, 0};
}

// The hidden stretches of an element as the report gives them.
std::string report(const std::string& kind, const ElemPtr& e) {
  // The count reflects the hidden-line run, so C_parts_exechide has to come first, as run_drawing
  // does. A point has no stretches: a count of 1 means it is hidden.
  const int32_t n = C_parts_gethdnum(&e);
  if (kind == "point") return n == 1 ? " hidden" : " none";
  if (n <= 0) return " none";
  const bool curve = kind == "polyline";
  // A polyline stretch takes five numbers, with a segment and a fraction for each end; lines and
  // arcs take three, with one parameter for each end. The first number of each slot is not used
  // here.
  std::vector<double> slots(static_cast<size_t>(n) * (curve ? 5 : 3));
  C_parts_gethdinf(&e, slots.data());
  std::string out;
  if (kind == "line") {
    double l[5];
    C_mgqry_retrve(&e, 5, 0, l);
    for (int32_t i = 0; i < n; ++i) {
      // l[0], l[1] is the line's normal and l[2] its distance from the origin along it; t runs
      // along (l[1], -l[0]). With normal (0,1), distance 5 and t = 3 the point is (3,5).
      const double t0 = slots[3 * i + 1], t1 = slots[3 * i + 2];
      out += stretch(l[2] * l[0] + t0 * l[1], l[2] * l[1] - t0 * l[0], l[2] * l[0] + t1 * l[1],
                     l[2] * l[1] - t1 * l[0]);
    }
  } else if (kind == "arc") {
    double a[5];
    C_mgqry_retrve(&e, 5, 0, a);
    for (int32_t i = 0; i < n; ++i) {
      // The parameters are angles in radians about the centre a[0], a[1] with radius a[2]. Just
      // the two end points are printed, not which way round the arc goes.
      const double s = slots[3 * i + 1], t = slots[3 * i + 2];
      out += stretch(a[0] + a[2] * std::cos(s), a[1] + a[2] * std::sin(s), a[0] + a[2] * std::cos(t),
                     a[1] + a[2] * std::sin(t));
    }
  } else {
    const int32_t len = C_mgqry_getdleng(&e);
    // The length is halved to get the number of doubles, which sizes the buffer for the whole
    // polyline: the point count, then the x,y pairs.
    std::vector<double> d(static_cast<size_t>(len / 2));
    C_mgqry_retrve(&e, static_cast<int32_t>(d.size()), 0, d.data());
    const auto at = [&](double seg, double frac, double* x, double* y) {
      const auto k = static_cast<size_t>(seg);  // from 1
      const size_t last = static_cast<size_t>(d[0]);
      // The segment is held within 1 to points - 1, so that p[2] and p[3] stay inside the data.
      // For points (0,0) (4,0) (4,2), segment 2 at fraction 0.5 starts at d[3] and gives (4,1).
      const size_t i = std::min(std::max<size_t>(k, 1), last > 1 ? last - 1 : 1);
      const double* p = &d[1 + 2 * (i - 1)];
      *x = p[0] + frac * (p[2] - p[0]);
      *y = p[1] + frac * (p[3] - p[1]);
    };
    for (int32_t i = 0; i < n; ++i) {
      double x1, y1, x2, y2;
      at(slots[5 * i + 1], slots[5 * i + 2], &x1, &y1);
      at(slots[5 * i + 3], slots[5 * i + 4], &x2, &y2);
      out += stretch(x1, y1, x2, y2);
    }
  }
  return out;
}

}  // namespace

// Stops at the first wrong line, leaving the items read before it in the list. Names of parts are
// not checked against each other here; build_drawing does that.
bool read_drawing(const std::string& text, std::vector<Item>* items, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  items->clear();
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so messages and item.line match the line
    // in the text.
    ++number;
    const std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    Item item;
    item.line = number;
    if (!(words >> item.word)) continue;
    const auto bad = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (item.word == "part") {
      double z = 0;
      if (!(words >> item.name >> z)) return bad("part NAME Z [in PARENT]");
      item.values.push_back(z);
      std::string in_word;
      // The parent is optional, but "in" without a name after it is an error, as is any other word
      // in its place.
      if (words >> in_word) {
        if (in_word != "in" || !(words >> item.parent)) return bad("part NAME Z [in PARENT]");
      }
      std::string rest;
      if (words >> rest) return bad("more than a part line takes");
    } else {
      const int n = arity(item.word);
      if (n == -1000) return bad("unknown item " + item.word);
      std::string w;
      while (words >> w) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        // The whole word must be a finite number: "3x" fails on the leftover character, and "inf"
        // or "nan", which strtod accepts, fail on isfinite.
        if (end == w.c_str() || *end != '\0' || !std::isfinite(v)) return bad("not a number: " + w);
        item.values.push_back(v);
      }
      const auto k = static_cast<int>(item.values.size());
      // A fixed word needs its exact count; a list of points needs an even count of at least -n. A
      // loop with 4 numbers is too short and one with 7 has half a point, so both are refused.
      if (n >= 0 ? k != n : (k < -n || k % 2 != 0)) return bad("wrong count of numbers for " + item.word);
      if (item.word == "circle" && !(item.values[2] > 0)) return bad("a circle needs a radius above 0");
    }
    items->push_back(item);
  }
  return true;
}

// On failure the model and built may be partly filled, since nothing is rolled back; the next call
// starts by resetting both hosts and clearing the elements.
bool build_drawing(const std::vector<Item>& items, Built* built, std::string* error) {
  coreutil_host::reset();
  ssrlib_host::reset();
  if (coreutil_host::new_model() == 0) {
    *error = "no model";
    return false;
  }
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const ElemPtr view = coreutil_host::make_view("V1", axis);
  built->view = view;
  // The tolerance is settled before anything is built, so a tol line applies to the whole drawing
  // wherever it stands. With several, the last one wins; with none, 0.01 holds.
  UNITS.distance_tol = 0.01;
  for (const Item& i : items)
    if (i.word == "tol") UNITS.distance_tol = i.values[0];

  // Headers by part name, filled as parts are made, so a parent must stand on an earlier line than
  // its child.
  std::map<std::string, ElemPtr> headers;
  ElemPtr current{0, 0}, current_part{0, 0};  // the current part's header and element; 0/0 the view
  std::vector<std::pair<std::string, ElemPtr>>& elements = built->elements;
  elements.clear();
  const PlacementAxis place{0.0, 0.0, 1.0, 0.0, 1.0};
  for (const Item& i : items) {
    const auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(i.line) + ": " + why;
      return false;
    };
    const std::vector<double>& v = i.values;
    if (i.word == "part") {
      ElemPtr parent = view;
      if (!i.parent.empty()) {
        auto found = headers.find(i.parent);
        if (found == headers.end()) return fail("no earlier part " + i.parent);
        parent = found->second;
      }
      ElemPtr header{}, part{};
      if (headers.count(i.name)) return fail("a second part " + i.name);
      if (C_parts_createph(0, PART_KIND_OWN, &place, &header) != 0 ||
          parts_store_part_element(PART_KIND_OWN, &header, &parent, &place, &part) != 0)
        return fail("the part cannot be made");
      C_parts_stzvalue(&part, v[0]);
      C_parts_stcontsw(&part, 1);
      // From here on, contours and elements go into this part, until another part or a free line
      // changes the target.
      headers[i.name] = header;
      current = header;
      current_part = part;
    } else if (i.word == "free") {
      current = current_part = ElemPtr{0, 0};
    } else if (i.word == "loop" || i.word == "circle") {
      if (current.elem == 0) return fail("a contour needs a part");
      // The pieces are drawn in the part as its outline, and the contour
      // takes them.
      std::vector<ElemPtr> pieces;
      // The pieces must be stored in the part's header, so the target is set around the storing
      // and cleared again before any failure can return.
      C_mecrt_ststoelm(&current);
      if (i.word == "circle") {
        pieces.push_back(store(3, {v[0], v[1], v[2], 0.0, 2 * kPi}));
      } else {
        const size_t n = v.size() / 2;
        for (size_t k = 0; k < n; ++k) {
          // The last point joins back to the first, so the drawing need not repeat it: with three
          // points, k = 2 gives j = 0. Repeating it would ask for a line between two equal points.
          const size_t j = (k + 1) % n;
          pieces.push_back(store_line(v[2 * k], v[2 * k + 1], v[2 * j], v[2 * j + 1]));
        }
      }
      C_mecrt_ststoelm(nullptr);
      for (const ElemPtr& p : pieces)
        if (p.elem == 0) return fail("a piece of the loop cannot be made (two equal points?)");
      std::vector<int32_t> directions(pieces.size(), 0);
      int32_t number = 0;
      const int32_t rc = C_parts_ctcont(&current, static_cast<int32_t>(pieces.size()), pieces.data(), pieces.data(),
                                        directions.data(), &number);
      // The pieces are handled before rc is tested, so this step happens even when the contour was
      // refused.
      for (const ElemPtr& p : pieces) {
        int32_t status = 0;
        SSR_ssr_ssr(5, 0, &p, &status);
      }
      if (rc != 0) return fail("the contour cannot be stored (" + std::to_string(rc) + ")");
    } else if (i.word != "tol") {
      // After a free line, or before the first part, there is no current header and the null
      // target is used.
      C_mecrt_ststoelm(current.elem != 0 ? &current : nullptr);
      ElemPtr e{0, 0};
      if (i.word == "point") e = store(1, {v[0], v[1]});
      else if (i.word == "line") e = store_line(v[0], v[1], v[2], v[3]);
      else if (i.word == "arc") {
        // Stored as the main program stores a keyed arc: counter-clockwise
        // from the start, so an end below the start goes round to it.
        double a0 = 0.0, a1 = 0.0;
        coreutil_range::arc_of_degrees(v[3], v[4], &a0, &a1);
        e = store(3, {v[0], v[1], v[2], a0, a1});
      }
      else {
        // The point count goes first, then the coordinates: "0 0 4 0 4 2" becomes 3, 0, 0, 4, 0,
        // 4, 2. report relies on this layout.
        std::vector<double> d{static_cast<double>(v.size() / 2)};
        d.insert(d.end(), v.begin(), v.end());
        e = store(21, d);
      }
      C_mecrt_ststoelm(nullptr);
      if (e.elem == 0) return fail("the element cannot be made");
      int32_t status = 0;
      SSR_ssr_ssr(5, 0, &e, &status);
      // Parts and contours are not entered, so the report numbers points, lines, arcs and
      // polylines alone, in drawing order.
      elements.emplace_back(i.word, e);
    }
    C_mgqry_update(1);
  }

  return true;
}

std::vector<std::string> report_drawing(const Built& built) {
  std::vector<std::string> lines;
  for (size_t k = 0; k < built.elements.size(); ++k)
    lines.push_back(std::to_string(k + 1) + " " + built.elements[k].first +
                    report(built.elements[k].first, built.elements[k].second));
  return lines;
}

// The code of the hidden-line run goes into out->result and does not stop the report; callers must
// look at it themselves. False means the build or the picture failed, and in the latter case out
// is already filled. An empty svg name skips the picture.
bool run_drawing(const std::vector<Item>& items, const std::string& svg, Outcome* out, std::string* error,
                 int32_t scope) {
  Built built;
  if (!build_drawing(items, &built, error)) return false;
  out->result = C_parts_exechide(scope, 0);
  out->elements = report_drawing(built);
  return svg.empty() || ssrlib_host::write_svg(built.view, svg, error);
}

}  // namespace parts_hidden
