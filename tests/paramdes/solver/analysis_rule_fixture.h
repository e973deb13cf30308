// Small graphs for the analysis rule tests: the dimensions reset as at the
// start of an evaluation, the rigid parts and classes numbered as the rule
// loop numbers them, and questions about what a rule left behind.
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_ANALYSIS_RULE_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_SOLVER_ANALYSIS_RULE_FIXTURE_H

#include <cmath>
#include <memory>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl_test {

class AnalysisRuleTest : public GraphTest {
 protected:
  ksl::node_list* g() { return &cs().geometry_list; }
  ksl::constraint_list* d() { return &cs().dimension_list; }
  ksl::constraint_list* i() { return &cs().internal_dimension_list; }

  ksl::geometry_node* point(double x, double y) { return add(ksl::KSL_POINT, {x, y}); }
  ksl::geometry_node* circle(double x, double y, double r) { return add(ksl::KSL_CIRCLE, {x, y}, r); }
  // A line through (x, y) at the given angle in degrees.
  ksl::geometry_node* line(double x, double y, double degrees) {
    double a = degrees * M_PI / 180.0;
    return add(ksl::KSL_LINE, {x, y}, 1.0, {std::cos(a), std::sin(a)});
  }
  ksl::geometry_node* fixed(ksl::geometry_node* n) {
    n->freedoms = -std::abs(n->freedoms);
    return n;
  }
  // The interface makes no symmetric dimension: the kit's own, in D.
  ksl::d_node* symmetric(ksl::geometry_node* a, ksl::geometry_node* b, ksl::geometry_node* axis) {
    return a->add_internal_d_node(b, ksl::KSL_SYMMETRIC, d(), axis, false);
  }

  // Resets every dimension and numbers rigid parts and classes.
  void prepare() {
    ksl::poll_abort(true);
    for (ksl::constraint_node* c = d()->first_node(); c; c = d()->next_node(c)) c->reset();
    number();
  }
  void number() {
    ksl::node_list& list = *g();
    for (ksl::geometry_node* n = list.first_node(); n; n = list.next_node(n)) {
      n->rigid_part = 0;
      n->clear_classes();
    }
    int32_t next = 1;
    for (ksl::geometry_node* n = list.first_node(); n; n = list.next_node(n))
      next = n->number_rigid_parts(next);
    cs().group_counter = next - 1;
    int32_t klass = 1, second = 1;
    for (ksl::geometry_node* n = list.first_node(); n; n = list.next_node(n)) {
      int perpendicular = 0;
      klass = n->number_classes(klass, second, &perpendicular);
    }
  }

  // The visible dimensions of a list of the type joining a and b (either
  // way round).
  static int count_between(ksl::constraint_list* list, int32_t type, ksl::geometry_node* a,
                           ksl::geometry_node* b) {
    int n = 0;
    for (ksl::constraint_node* c = list->first_node(); c; c = list->next_node(c)) {
      ksl::d_node* dim = c->as_d_node();
      if (!dim || dim->d_type() != type || dim->link1()->hidden) continue;
      ksl::geometry_node* x = dim->first_end();
      ksl::geometry_node* y = dim->second_end();
      if ((x == a && y == b) || (x == b && y == a)) ++n;
    }
    return n;
  }
  static int count_type(ksl::constraint_list* list, int32_t type) {
    int n = 0;
    for (ksl::constraint_node* c = list->first_node(); c; c = list->next_node(c))
      if (ksl::d_node* dim = c->as_d_node(); dim && dim->d_type() == type && !dim->link1()->hidden)
        ++n;
    return n;
  }
};

}  // namespace ksl_test

#endif
