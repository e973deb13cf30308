// A recording test application for the solver: it answers the callbacks
// from small in-memory geometries and dimensions and records every call.
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_TEST_APP_H
#define TARVEX_TESTS_PARAMDES_SOLVER_TEST_APP_H

#include <map>
#include <string>
#include <vector>

#include "paramdes/solver/ksl.h"

namespace ksl_test {

struct geometry {
  ksl::g_type type = ksl::KSL_POINT;
  ksl::vec p{0, 0};  // position, line point or centre
  ksl::vec d{1, 0};  // line or major-axis direction
  double r = 1.0;    // radius or major radius
  double minor = 0.5;
  ksl::update_result answer = ksl::KSL_DONE;  // answer to hand-backs
  // A parametric curve: its point and derivatives at t (each output may be
  // null), and its limits when it has them; d is its reference direction.
  void (*curve)(double t, ksl::vec* p, ksl::vec* d1, ksl::vec* d2) = nullptr;
  bool has_limits = false;
  double upper = 0.0;
  double lower = 0.0;
};

struct dimension {
  ksl::d_type type = ksl::KSL_DISTANCE;
  double value = 0.0;
  // Help points by application geometry; KSL_dimension_point answers
  // KSL_NOT_DONE (writing nothing) for a geometry without one.
  std::map<void*, ksl::vec> help;
  ksl::dir_type direction_kind = ksl::KSL_NOT_DIRECTED;
  ksl::vec direction{1, 0};
  void* reference = nullptr;
};

// A test dimension of a type and value.
inline dimension dimension_of(ksl::d_type type, double value) {
  dimension d;
  d.type = type;
  d.value = value;
  return d;
}

// The parabola y = x * x, as a parametric curve of the test application.
inline void parabola(double t, ksl::vec* p, ksl::vec* d1, ksl::vec* d2) {
  if (p) *p = {t, t * t};
  if (d1) *d1 = {1, 2 * t};
  if (d2) *d2 = {0, 2};
}

struct help_update {
  void* dimension;
  void* geometry;
  ksl::vec point;
};

struct transform_call {
  void* geometry;
  double m[3][3];
};

struct status_call {
  int previous;
  int now;
  void* handle;
};

// The one recorder the callbacks write into; reset by each fixture.
struct recorder {
  std::map<std::string, int> calls;  // count per callback name
  std::vector<transform_call> transforms;
  std::vector<std::pair<void*, double>> radii;
  std::vector<status_call> g_statuses;
  std::vector<status_call> underdefined;
  std::vector<status_call> d_statuses;
  std::vector<help_update> help_updates;
  // Every KSL_abort call, and whatever the test adds, in order.
  std::vector<std::string> sequence;
  int abort_answer = 0;  // answered by KSL_abort
  int abort_from = 0;    // when not 0: the poll from which abort_answer is 1
  int total() const;
  int count(const std::string& name) const;
};

recorder& rec();
void reset_recorder();
// Puts the kit-wide state back as a fresh kit has it (tolerances,
// configuration, mark bits, abort latch, journal, angle scale) and empties
// the recorder: what every fixture does first.  The creation counter goes
// on, so that serials stay unique and increasing.
void reset_kit();

}  // namespace ksl_test

#endif
