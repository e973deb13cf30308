/*
 * Runs one sketch through the solver and prints the outcome. run_sketch copies the sketch's
 * geometries and dimensions into a local application, points `current` at it and gives the solver
 * the addresses of the copies. The extern "C" callbacks cast those addresses back, to read types
 * and numbers and to store moved numbers and statuses. The copies must therefore stay in place
 * while the system lives. As `current` is one global, only one run can be in progress at a time.
 * print_result then writes the final numbers and statuses as text.
 */
#include "tools/sketch/sketch_app.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

namespace sketch {

namespace {

// The application the callbacks answer from; set while run_sketch runs.
struct application {
  // Must not grow or be reordered once add_g has been given an element's address.
  // KSL_dimension_point also relies on the elements lying side by side in the sketch's order.
  std::vector<app_geometry> geometries;
  std::vector<app_dimension> dimensions;
  // The solver's node for each geometry, as add_g answered it; a distance
  // measured against a line names the line by its node.
  std::vector<ksl::geometry_node*> nodes;
};
application* current = nullptr;

// The handle is the address passed to add_g, so this cast holds only for a geometry's callbacks; a
// dimension's handle goes through dim.
app_geometry& geo(void* handle) { return *static_cast<app_geometry*>(handle); }
app_dimension& dim(void* handle) { return *static_cast<app_dimension*>(handle); }

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

// Numbers beyond kMost are dropped and unused places stay 0: a point's two numbers give size 2,
// and index 2 reads 0.
geometry_values::geometry_values(const std::vector<double>& from) : count_(std::min(from.size(), kMost)) {
  std::copy_n(from.begin(), count_, v_);
}

bool run_sketch(const sketch& s, const run_options& options, run_result* result,
                std::string* error) {
  // Names are checked before anything is built, so a bad one returns with *result untouched, and
  // the later loop can use find_dimension's answer as an index without a test.
  for (const auto& change : options.changes) {
    int di = s.find_dimension(change.first);
    if (di < 0 || !s.dimensions[di].has_value) {
      *error = "--change: no dimension with a value named '" + change.first + "'";
      return false;
    }
  }

  application app;
  app.geometries.reserve(s.geometries.size());
  // Each copy points back into s, and result->before and result->after carry those pointers on, so
  // s must outlive the result with its vectors unchanged.
  for (const geometry& g : s.geometries) app.geometries.push_back({&g, g.type, geometry_values(g.values)});
  app.dimensions.reserve(s.dimensions.size());
  for (const dimension& d : s.dimensions) app.dimensions.push_back({&d, d.type, d.direction_kind, d.value});
  result->before = app.geometries;
  current = &app;

  {
    // The inner scope destroys the system while app and `current` still exist, so a callback made
    // during the destruction would still find its data.
    ksl::dimension_system system;
    std::vector<ksl::geometry_node*>& nodes = app.nodes;
    nodes.reserve(app.geometries.size());
    // Filled in the sketch's order, so an index into s.geometries is also an index here; g1, g2,
    // fixes, given and direction_line depend on that.
    for (app_geometry& g : app.geometries) nodes.push_back(system.add_g(&g));

    std::vector<ksl::d_node*> d_nodes(app.dimensions.size(), nullptr);
    std::vector<ksl::r_node*> r_nodes(app.dimensions.size(), nullptr);
    result->refused.assign(app.dimensions.size(), false);
    for (size_t i = 0; i < app.dimensions.size(); ++i) {
      const dimension& d = *app.dimensions[i].source;
      if (d.is_radius)
        r_nodes[i] = system.add_r(&app.dimensions[i], nodes[d.g1]);
      else
        d_nodes[i] = system.add_d(&app.dimensions[i], nodes[d.g1], nodes[d.g2]);
      // Each dimension fills at most one of the two slots. Both null means the solver refused it,
      // and its status below stays D_UNKNOWN.
      result->refused[i] = !d_nodes[i] && !r_nodes[i];
    }
    for (int gi : s.fixes) system.fix(nodes[gi]);
    if (!options.xmit_path.empty()) {
      system.set_xmit_file(options.xmit_path.c_str());
      result->xmit_written = system.debug_xmit() == ksl::TRUE;
    }

    std::vector<ksl::geometry_node*> given;
    for (int gi : s.given) given.push_back(nodes[gi]);
    int count = static_cast<int>(given.size());
    using clock = std::chrono::steady_clock;
    auto seconds_since = [](clock::time_point t0) {
      return std::chrono::duration<double>(clock::now() - t0).count();
    };
    // Geometry that only a numeric solution places comes back
    // non-algebraic: the evaluation is undone and run again with
    // non-algebraic solving on, as a drafting application does.  Once on,
    // it stays on.
    auto non_algebraic_found = [&] {
      // One retry serves the whole run: if the first evaluation used it, non-algebraic solving is
      // already on and the check after the re-evaluation has nothing left to switch.
      if (result->non_algebraic_retry) return false;
      bool found = false;
      // These statuses were stored by KSL_g_status while the solver ran.
      for (const app_geometry& g : app.geometries) found |= g.status == ksl::G_NON_ALGEBRAIC;
      if (!found) return false;
      system.undo_evaluation();
      system.set_non_algebraic(ksl::TRUE);
      result->non_algebraic_retry = true;
      return true;
    };
    clock::time_point t0 = clock::now();
    system.evaluate(count, given.data(), ksl::KSL_STANDARD_SOLVE);
    if (non_algebraic_found()) system.evaluate(count, given.data(), ksl::KSL_STANDARD_SOLVE);
    // Includes the undone first attempt when there was a retry.
    result->evaluate_seconds = seconds_since(t0);

    if (!options.changes.empty()) {
      // The new value goes into the application's copy, where KSL_dimension_value reads it; s
      // stays as written. When a name is given twice, the last value wins.
      for (const auto& change : options.changes)
        app.dimensions[s.find_dimension(change.first)].value = change.second;
      t0 = clock::now();
      system.re_evaluate(count, given.data(), ksl::TRUE, ksl::KSL_STANDARD_SOLVE);
      // A changed value may bring a group to a numeric solution that the
      // evaluation did not reach (a contradiction settled).
      if (non_algebraic_found())
        system.re_evaluate(count, given.data(), ksl::TRUE, ksl::KSL_STANDARD_SOLVE);
      result->re_evaluate_seconds = seconds_since(t0);
    }

    // Refused dimensions get an entry too, so that the list keeps the same indices as
    // s.dimensions.
    result->dimension_status.clear();
    for (size_t i = 0; i < app.dimensions.size(); ++i) {
      ksl::d_status st = ksl::D_UNKNOWN;
      if (d_nodes[i]) st = system.status_d(d_nodes[i]);
      if (r_nodes[i]) st = system.status_r(r_nodes[i]);
      result->dimension_status.push_back(st);
    }
  }
  app.nodes.clear();  // they went with the system
  current = nullptr;
  result->after = app.geometries;
  return true;
}

// r must come from a successful run over this same s, since r.dimension_status is read by the
// index of s.dimensions.
void print_result(const sketch& s, const run_result& r, std::FILE* out) {
  // Written through a buffer of our own: on a large sketch the stream's
  // formatting of every number costs more than the evaluation's report.
  // The numbers read as "%.10g" prints them.
  std::string text;
  text.reserve(64 * (r.after.size() + s.dimensions.size()));
  char number[64];
  auto flush = [&] {
    std::fwrite(text.data(), 1, text.size(), out);
    text.clear();
  };
  for (const app_geometry& g : r.after) {
    text += g.source->name;
    for (double v : g.values) {
      text += ' ';
      // to_chars writes no terminating zero, hence the end pointer. Ten significant digits take at
      // most 17 characters, as in -1.234567891e-100, so the buffer is large enough and the error
      // code is not looked at.
      char* end = std::to_chars(number, number + sizeof number, v, std::chars_format::general, 10).ptr;
      text.append(number, end);
    }
    // The name may be null, and appending a null pointer to a string is undefined, so a fixed word
    // stands in.
    const char* status = ksl::g_status_name(g.status);
    text += ' ';
    text += status ? status : "G_UNKNOWN";
    text += '\n';
    // Past 65536 bytes the text is written out and emptied, which bounds what waits in memory; the
    // flush after both loops writes the rest.
    if (text.size() > (1u << 16)) flush();
  }
  for (size_t i = 0; i < s.dimensions.size(); ++i) {
    const char* name = ksl::d_status_name(r.dimension_status[i]);
    text += s.dimensions[i].name;
    text += ' ';
    text += name ? name : "D_UNKNOWN";
    text += '\n';
    if (text.size() > (1u << 16)) flush();
  }
  flush();
}

}  // namespace sketch

using ksl::vec;

// The callbacks, answered from the current sketch.
extern "C" {

ksl::g_type KSL_g_identify(void* g) { return sketch::geo(g).type; }

// The callbacks read numbers by position, in the order of the sketch file: a point or centre at 0
// and 1, the direction of a line or ellipse at 2 and 3, a circle's radius at 2, an ellipse's major
// and minor radii at 4 and 5.
void KSL_point_point(vec* out, void* g) {
  const auto& v = sketch::geo(g).values;
  *out = {v[0], v[1]};
}

void KSL_line_point(vec* out, void* g) {
  const auto& v = sketch::geo(g).values;
  *out = {v[0], v[1]};
}

void KSL_line_direction(vec* out, void* g) {
  const auto& v = sketch::geo(g).values;
  *out = {v[2], v[3]};
}

void KSL_circle_center(vec* out, void* g) {
  const auto& v = sketch::geo(g).values;
  *out = {v[0], v[1]};
}

double KSL_circle_radius(void* g) { return sketch::geo(g).values[2]; }

void KSL_ellipse_center(vec* out, void* g) {
  const auto& v = sketch::geo(g).values;
  *out = {v[0], v[1]};
}

void KSL_ellipse_direction(vec* out, void* g) {
  const auto& v = sketch::geo(g).values;
  *out = {v[2], v[3]};
}

double KSL_ellipse_major_radius(void* g) { return sketch::geo(g).values[4]; }
double KSL_ellipse_minor_radius(void* g) { return sketch::geo(g).values[5]; }

// A sketch holds no parametric curves.
ksl::logical KSL_parametric_limits(double*, double*, void*) { return ksl::FALSE; }
void KSL_parametric_evaluator(vec*, vec*, vec*, void*, double) {}
void KSL_parametric_direction(vec*, void*) {}

ksl::d_type KSL_dimension_type(void* d) { return sketch::dim(d).type; }

double KSL_dimension_value(void* d) {
  const sketch::app_dimension& a = sketch::dim(d);
  // Only angles are converted, from degrees to radians: 90 is answered as about 1.5708. The stored
  // value stays in degrees, so a change is given in degrees too.
  return a.type == ksl::KSL_ANGLE ? a.value * sketch::kDegree : a.value;
}

// Writes only the output that belongs to the answer: *direction for a fixed direction, *line for a
// perpendicular or parallel one. Either pointer may be null.
ksl::dir_type KSL_directed_distance(void* d, vec* direction, void** line) {
  const sketch::app_dimension& a = sketch::dim(d);
  if (a.direction_kind == ksl::KSL_NOT_DIRECTED) return ksl::KSL_NOT_DIRECTED;
  const sketch::dimension& s = *a.source;
  switch (s.direction_kind) {
    case ksl::KSL_FIXED_DIRECTION:
      if (direction) *direction = s.direction;
      return ksl::KSL_FIXED_DIRECTION;
    case ksl::KSL_PERPENDICULAR_TO_LINE:
    case ksl::KSL_PARALLEL_TO_LINE:
      // The line is answered as its solver node, not as its app_geometry. The node list is
      // complete before the first add_d, so the lookup works from then on.
      if (line) *line = sketch::current->nodes[s.direction_line];
      return s.direction_kind;
    default:
      return ksl::KSL_NOT_DIRECTED;
  }
}

ksl::update_result KSL_dimension_point(vec* out, void* d, void* g) {
  const sketch::dimension& s = *sketch::dim(d).source;
  const sketch::app_geometry& a = sketch::geo(g);
  // The handle is an element of the vector, so the pointer difference is its index (2 for the
  // third geometry), the same index that help_point::geometry holds.
  int gi = static_cast<int>(&a - sketch::current->geometries.data());
  for (const sketch::help_point& h : s.help) {
    if (h.geometry == gi) {
      *out = h.point;
      return ksl::KSL_DONE;
    }
  }
  return ksl::KSL_NOT_DONE;
}

double KSL_dimension_parameter(void*, void*) { return 0.0; }

// A sketch holds no equations or variables.
ksl::e_type KSL_equation_type(void*) { return ksl::KSL_LINEAR_EQUATION; }
double KSL_equation_constant_value(void*) { return 0.0; }
double KSL_equation_coefficient_value(void*, void*, void*) { return 0.0; }
ksl::update_result KSL_equation_derivative_value(void*, void*, void*, double*) { return ksl::KSL_NOT_DONE; }
double KSL_equation_residual(void*) { return 0.0; }
int KSL_inequality_minimum(double*, void*) { return 0; }
int KSL_inequality_maximum(double*, void*) { return 0; }
double KSL_variable_start_value(void*) { return 0.0; }

ksl::update_result KSL_transform(const double m[3][3], void* g) {
  sketch::app_geometry& a = sketch::geo(g);
  auto& v = a.values;
  // Applies the first two rows of m to (x, y, 1). With rows (0, -1, 5) and (1, 0, 0), the point
  // (2, 1) goes to (4, 2). Both results are computed before either is stored, because the second
  // row still needs the old x.
  auto move = [&](double& x, double& y) {
    double nx = m[0][0] * x + m[0][1] * y + m[0][2];
    double ny = m[1][0] * x + m[1][1] * y + m[1][2];
    x = nx;
    y = ny;
  };
  // A direction takes the rotation without the shift: under the same m, (1, 0) becomes (0, 1), not
  // (5, 1).
  auto turn = [&](double& x, double& y) {
    double nx = m[0][0] * x + m[0][1] * y;
    double ny = m[1][0] * x + m[1][1] * y;
    x = nx;
    y = ny;
  };
  // Every type keeps its position in the first two numbers. Radii are not touched here; they
  // arrive through the KSL_set_ callbacks.
  move(v[0], v[1]);
  if (a.type == ksl::KSL_LINE || a.type == ksl::KSL_ELLIPSE) turn(v[2], v[3]);
  return ksl::KSL_DONE;
}

ksl::update_result KSL_set_radius(double r, void* g) {
  sketch::app_geometry& a = sketch::geo(g);
  // The type must be tested first: in a line or an ellipse values[2] is part of the direction, and
  // a radius stored there would turn it.
  if (a.type != ksl::KSL_CIRCLE) return ksl::KSL_NOT_DONE;
  a.values[2] = r;
  return ksl::KSL_DONE;
}

ksl::update_result KSL_set_major_radius(double r, void* g) {
  sketch::app_geometry& a = sketch::geo(g);
  if (a.type != ksl::KSL_ELLIPSE) return ksl::KSL_NOT_DONE;
  a.values[4] = r;
  return ksl::KSL_DONE;
}

ksl::update_result KSL_set_minor_radius(double r, void* g) {
  sketch::app_geometry& a = sketch::geo(g);
  if (a.type != ksl::KSL_ELLIPSE) return ksl::KSL_NOT_DONE;
  a.values[5] = r;
  return ksl::KSL_DONE;
}

// Help points of a sketch stay as written.
void KSL_dimension_point_update(const vec*, void*, void*) {}
void KSL_dimension_parameter_update(double, void*, void*) {}
void KSL_variable_new_value(double, void*) {}

int KSL_g_status(ksl::g_status, ksl::g_status now, void* g) {
  // Only the latest status is kept; run_sketch looks at it to decide on a retry, and print_result
  // prints it.
  sketch::geo(g).status = now;
  return 0;
}

void KSL_new_underdefined_status(int, int now, void* g) { sketch::geo(g).underdefined = now; }

void KSL_d_status(ksl::d_status, ksl::d_status now, void* d) { sketch::dim(d).status = now; }
void KSL_v_status(ksl::g_status, ksl::g_status, void*) {}
void KSL_e_status(ksl::d_status, ksl::d_status, void*) {}

int KSL_abort(void) { return 0; }

double KSL_autodim_weight(ksl::d_type, double, void*, void*, const vec*, const vec*, double, double) {
  return 0.0;
}

void KSL_automatic_dimension(ksl::d_type, double, void*, void*, void*, void*, const vec*, const vec*,
                             double, double) {}

}  // extern "C"
