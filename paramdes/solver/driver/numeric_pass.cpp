#include "paramdes/solver/driver/numeric_pass.h"

#include <memory>
#include <new>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/numeric_memory.h"
#include "paramdes/solver/numeric/numeric_node.h"
#include "paramdes/solver/numeric/numeric_system.h"

namespace ksl {

namespace {

// A node from which a numeric group may start: free, not taken by another
// numeric system (state 0), not solved, and with geometry unless it is a
// variable.
bool may_start_group(geometry_node* q) {
  geometry_node* u = q->underlying_node();
  if (!u || u->is_fixed() || q->is_fixed()) return false;
  if (q->state == kStateNonAlgebraic || q->state == kStateSolved) return false;
  return q->geometry.type != kNoGeometry || q->is_variable();
}

}  // namespace

bool numeric_pass(constraint_system& sys, int first_pass) {
  if (sys.coupled_list.empty()) return false;
  node_list scratch(&sys);
  sys.coupled_list.move_all(&scratch);
  bool result = false;
  while (!result) {
    geometry_node* q = scratch.first_node();
    if (!q) break;
    if (!may_start_group(q)) {
      q->move_to_list(&sys.coupled_list);
      continue;
    }
    if (poll_abort(false)) break;
    bool out_of_memory = false;
    try {
      numeric_allocation_point();
      auto system = std::make_unique<numeric_system>(q, first_pass);
      double condition = 0.0;
      const int answer = system->solve(&condition, 1);
      if (poll_abort(false)) break;
      if (answer == kNumericWellDefined) {
        if (sys.non_algebraic || system->needs_node() || sys.mode == KSL_RELAXATION_SOLVE) {
          result = true;
          numeric_system* s = system.get();
          // A failed allocation of the node leaves the system with us.
          numeric_allocation_point();
          new numeric_node(std::move(system), &sys.solved_list);
          s->settle(&sys.solved_list, &sys.geometry_list);
        } else {
          system->accept(&sys.holding_list, &sys.geometry_list);
        }
        if (!sys.geometry_list.empty()) result = true;
      } else if (answer == kNumericDeficiencyResolved) {
        numeric_allocation_point();
        new partial_numeric_node(std::move(system), &sys.solved_list, &sys.holding_list);
      } else {
        system->release(&sys.coupled_list);
      }
    } catch (const std::bad_alloc&) {
      // The group's nodes are still in the lists the pass found them in;
      // the evaluation is abandoned.
      out_of_memory = true;
    }
    if (out_of_memory) {
      numeric_out_of_memory();
      break;
    }
    // A start node the group did not take is not offered again.
    if (q->list() == &scratch) q->move_to_list(&sys.coupled_list);
  }
  if (kit().abort_latch) sys.holding_list.move_all(&sys.geometry_list);
  scratch.move_all(&sys.coupled_list);
  return result;
}

}  // namespace ksl
