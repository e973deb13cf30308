// The sketch application: answers every solver callback from a sketch, adds
// its geometries and dimensions to a dimension_system, evaluates and prints
// the result.
#ifndef TARVEX_TOOLS_SKETCH_SKETCH_APP_H
#define TARVEX_TOOLS_SKETCH_SKETCH_APP_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "paramdes/solver/ksl.h"
#include "tools/sketch/sketch_file.h"

namespace sketch {

// A geometry's numbers, held in place: the solver asks for them through the
// callbacks again and again, and on a large sketch a separate block per
// geometry would cost a cache miss on nearly every call.
class geometry_values {
 public:
  static constexpr size_t kMost = 6;  // an ellipse's

  geometry_values() = default;
  explicit geometry_values(const std::vector<double>& from);

  size_t size() const { return count_; }
  double& operator[](size_t i) { return v_[i]; }
  double operator[](size_t i) const { return v_[i]; }
  const double* begin() const { return v_; }
  const double* end() const { return v_ + count_; }
  bool operator==(const geometry_values&) const = default;

 private:
  double v_[kMost] = {};
  size_t count_ = 0;
};

// What the application holds while the solver runs.  The type fields copy
// the source's, so that the callbacks answer without reading the sketch.
struct app_geometry {
  const geometry* source;
  ksl::g_type type;
  geometry_values values;  // current numbers, moved by the solver's hand-backs
  ksl::g_status status = ksl::G_UNKNOWN;
  int underdefined = 0;
};

struct app_dimension {
  const dimension* source;
  ksl::d_type type;
  ksl::dir_type direction_kind;
  double value;  // as written (degrees for an angle)
  ksl::d_status status = ksl::D_UNKNOWN;
};

struct run_options {
  std::vector<std::pair<std::string, double>> changes;  // --change NAME=value
  std::string svg_path;                                 // --svg FILE, empty for none
  // --xmit FILE: the solver's debug transmit file of the sketch as read,
  // written after the geometries, dimensions and fixes are added and before
  // the evaluation; empty for none.
  std::string xmit_path;
};

struct run_result {
  std::vector<app_geometry> before;  // as read
  std::vector<app_geometry> after;   // after the last evaluation
  std::vector<ksl::d_status> dimension_status;
  std::vector<bool> refused;         // dimensions the solver would not take
  bool xmit_written = false;         // the debug transmit file was asked and written
  // The evaluation (or the re-evaluation after the changes) left geometry
  // non-algebraic, so it was undone and run again with non-algebraic
  // solving on.
  bool non_algebraic_retry = false;
  // Wall-clock seconds of the evaluation and of the re-evaluation after the
  // changes (0 when there were none); the benchmarks read them.
  double evaluate_seconds = 0.0;
  double re_evaluate_seconds = 0.0;
};

// Builds the system from the sketch, evaluates (again with non-algebraic
// solving on when geometry came back non-algebraic; then re-evaluates after
// the changes) and fills the result.  Answers false with a message when a change
// names no dimension with a value.
bool run_sketch(const sketch& s, const run_options& options, run_result* result,
                std::string* error);

// One line per geometry, then one per dimension.
void print_result(const sketch& s, const run_result& r, std::FILE* out);

}  // namespace sketch

#endif
