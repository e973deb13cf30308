// A constraint graph prepared the way the analysis loop prepares it before
// a rule runs: rigid parts and classes numbered over the geometry list.
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_RULE_GRAPH_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_SOLVER_RULE_GRAPH_FIXTURE_H

#include <vector>

#include "paramdes/solver/nodes/constraint_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl_test {

class RuleGraphTest : public GraphTest {
 protected:
  ksl::geometry_node* fixed(ksl::g_type type, ksl::vec p = {0, 0}, double r = 1.0,
                            ksl::vec d = {1, 0}) {
    ksl::geometry_node* n = add(type, p, r, d);
    sys.fix(n);
    return n;
  }
  // Answers the number of classes.
  int32_t number() {
    ksl::node_list& list = cs().geometry_list;
    for (auto* n = list.first_node(); n; n = list.next_node(n)) n->rigid_part = 0;
    int32_t next = 1;
    for (auto* n = list.first_node(); n; n = list.next_node(n)) next = n->number_rigid_parts(next);
    cs().group_counter = next - 1;
    for (auto* n = list.first_node(); n; n = list.next_node(n)) n->clear_classes();
    int32_t classes = 1;
    int32_t second = 1;
    for (auto* n = list.first_node(); n; n = list.next_node(n)) {
      int perpendicular = 0;
      classes = n->number_classes(classes, second, &perpendicular);
    }
    return classes - 1;
  }
  // The internal dimensions of the given type between the two nodes.
  int internal_between(ksl::geometry_node* a, ksl::geometry_node* b, int32_t type) {
    int found = 0;
    ksl::constraint_list& list = cs().internal_dimension_list;
    for (auto* c = list.first_node(); c; c = list.next_node(c)) {
      ksl::d_node* d = c->as_d_node();
      if (!d || d->d_type() != type) continue;
      if ((d->first_end() == a && d->second_end() == b) ||
          (d->first_end() == b && d->second_end() == a))
        ++found;
    }
    return found;
  }
  // A symmetric dimension about the axis, as the analysis makes one.
  ksl::d_node* symmetric(ksl::geometry_node* a, ksl::geometry_node* b, ksl::geometry_node* axis) {
    return a->add_internal_d_node(b, ksl::KSL_SYMMETRIC, &cs().internal_dimension_list, axis,
                                  false);
  }
  int internal_count() { return cs().internal_dimension_list.count(); }
  // Whether a node of the geometry list still carries a mark bit.
  bool any_marked() {
    ksl::node_list& l = cs().geometry_list;
    for (auto* n = l.first_node(); n; n = l.next_node(n))
      if (n->mark) return true;
    return false;
  }
  static bool retired(const ksl::d_node* d) { return d->state == ksl::kStateRetired; }
};

}  // namespace ksl_test

#endif
