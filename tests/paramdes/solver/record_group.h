// Application geometries with their geometry records, and candidate
// dimension records, kept alive for as long as a test's system uses them.
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_RECORD_GROUP_H
#define TARVEX_TESTS_PARAMDES_SOLVER_RECORD_GROUP_H

#include <memory>
#include <vector>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl_test {

struct record_group {
  std::vector<std::unique_ptr<geometry>> apps;
  std::vector<std::unique_ptr<ksl::geometry_record>> records;
  std::vector<std::unique_ptr<ksl::dimension_record>> dims;

  ksl::geometry_record* add(const geometry& g) {
    apps.push_back(std::make_unique<geometry>(g));
    records.push_back(std::make_unique<ksl::geometry_record>(apps.back().get()));
    return records.back().get();
  }
  ksl::dimension_record* dim(int32_t type, double value) {
    dims.push_back(std::make_unique<ksl::dimension_record>(nullptr, new ksl::ad_candidate(type, value)));
    return dims.back().get();
  }
};

}  // namespace ksl_test

#endif
