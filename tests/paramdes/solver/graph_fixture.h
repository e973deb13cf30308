// A small constraint graph built through the programming interface on the
// recording test application, for the node-model tests.
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_GRAPH_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_SOLVER_GRAPH_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl_test {

// Gives a test a dimension_system to fill: add() and join() create an application record, keep it
// in apps or dims, and return the node the system makes for it. SetUp resets the kit before each
// test, and cs() opens the system's record to tests that look inside it.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }

  ksl::geometry_node* add(ksl::g_type type, ksl::vec p = {0, 0}, double r = 1.0,
                          ksl::vec d = {1, 0}) {
    // Each record has its own heap block, so the address handed to the system stays good when the
    // vector grows.
    apps.push_back(std::make_unique<geometry>());
    apps.back()->type = type;
    apps.back()->p = p;
    apps.back()->r = r;
    apps.back()->d = d;
    return sys.add_g(apps.back().get());
  }
  ksl::d_node* join(ksl::d_type type, ksl::geometry_node* a, ksl::geometry_node* b,
                    double value = 0) {
    dims.push_back(std::make_unique<dimension>(dimension_of(type, value)));
    ksl::d_node* d = sys.add_d(dims.back().get(), a, b);
    EXPECT_NE(d, nullptr);
    return d;
  }
  ksl::constraint_system& cs() { return system_record(sys); }

  std::vector<std::unique_ptr<geometry>> apps;
  std::vector<std::unique_ptr<dimension>> dims;
  ksl::dimension_system sys;  // destroyed before the application data
};

}  // namespace ksl_test

#endif
