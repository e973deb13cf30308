// Example sketches for the tests: where they lie, and a sketch read and
// solved with the accessors the tests look at.
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_SKETCHES_SOLVED_SKETCH_H
#define TARVEX_TESTS_PARAMDES_SOLVER_SKETCHES_SOLVED_SKETCH_H

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "tools/sketch/sketch_app.h"

namespace sketch {

// One degree, in radians.
constexpr double kDeg = std::numbers::pi / 180.0;

// A sketch of tools/sketch/examples, by file name.
inline std::string example(const std::string& name) {
  std::string path = TARVEX_SOURCE_DIR;
  path += "/tools/sketch/examples/";
  return path + name;
}

struct solved_sketch {
  sketch s;
  run_result r;
  bool ran = false;

  // Reads and solves; a failure is reported to the running test.
  bool load(const std::string& path, const run_options& options = {}) {
    std::string error;
    ran = read_sketch_file(path, &s, &error) && run_sketch(s, options, &r, &error);
    EXPECT_TRUE(ran) << path << ": " << error;
    return ran;
  }
  const geometry_values& values(const char* name) const {
    return r.after.at(s.find_geometry(name)).values;
  }
  ksl::g_status status(const char* name) const { return r.after.at(s.find_geometry(name)).status; }
  ksl::d_status dimension(const char* name) const {
    return r.dimension_status.at(s.find_dimension(name));
  }
  // Every dimension solved but the one given up (not consistent) and the
  // one said twice (over-defined); an empty name for neither.
  void expect_given_up_and_repeat(const std::string& given_up, const std::string& repeat) const {
    for (const auto& d : s.dimensions) {
      const ksl::d_status want = d.name == given_up ? ksl::D_NOT_CONSISTENT
                                 : d.name == repeat ? ksl::D_OVER_DEFINED
                                                    : ksl::D_SOLVED;
      EXPECT_EQ(dimension(d.name.c_str()), want) << d.name;
    }
  }
};

}  // namespace sketch

#endif
