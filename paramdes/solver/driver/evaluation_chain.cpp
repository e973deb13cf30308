#include "paramdes/solver/driver/evaluation_chain.h"

#include "paramdes/solver/api/constraint_system.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {

// Applies f to every node of the list from its head, descending into the
// member list of every set node.  The next node is taken before f runs.
template <typename F>
void each_node(node_list& list, F f) {
  geometry_node* n = list.first_node();
  while (n) {
    geometry_node* next = list.next_node(n);
    f(n);
    if (node_list* m = n->members()) each_node(*m, f);
    n = next;
  }
}

template <typename F>
void each_constraint(constraint_list& list, F f) {
  constraint_node* c = list.first_node();
  while (c) {
    constraint_node* next = list.next_node(c);
    f(c);
    c = next;
  }
}

// The geometry, solved and coupled lists, in this order.
template <typename F>
void each_placed_list(constraint_system& sys, F f) {
  each_node(sys.geometry_list, f);
  each_node(sys.solved_list, f);
  each_node(sys.coupled_list, f);
}

// The dimension, radius and equation lists.
template <typename F>
void each_application_constraint(constraint_system& sys, F f) {
  each_constraint(sys.dimension_list, f);
  each_constraint(sys.radius_list, f);
  each_constraint(sys.equation_list, f);
}

template <typename F>
void each_constraint_list(constraint_system& sys, F f) {
  each_constraint(sys.dimension_list, f);
  each_constraint(sys.internal_dimension_list, f);
  each_constraint(sys.radius_list, f);
  each_constraint(sys.internal_radius_list, f);
  each_constraint(sys.equation_list, f);
  each_constraint(sys.internal_equation_list, f);
}

void apply_all(constraint_system& sys) {
  each_placed_list(sys, [](geometry_node* n) { n->apply_to_application(); });
}

void report_all_statuses(constraint_system& sys) {
  each_placed_list(sys, [](geometry_node* n) { n->report_status(); });
  each_application_constraint(sys, [](constraint_node* c) { c->report_changed_status(); });
}

}  // namespace

bool start_evaluation(constraint_system& sys, int re) {
  sys.reuse = re;
  if (poll_abort(true)) return false;
  sys.load_kit_values();
  bool entered_undone = sys.state == kUndone;
  if (re && sys.state == kReported) {
    // Back to the application's geometry of before the last evaluation,
    // keeping that result as the saved one.
    sys.set_configuration(1);
    each_placed_list(sys, [](geometry_node* n) { n->invert_motion(); });
    each_placed_list(sys, [](geometry_node* n) { n->save_state(); });
    each_application_constraint(sys, [](constraint_node* c) { c->save_state(); });
    sys.state = kUndone;
    apply_all(sys);
    sys.set_configuration(0);
  } else if (re && entered_undone) {
    each_node(sys.coupled_list, [](geometry_node* n) { n->swap_saved(); });
    each_node(sys.solved_list, [](geometry_node* n) { n->swap_saved(); });
    each_node(sys.geometry_list, [](geometry_node* n) { n->swap_saved(); });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
  }
  if (sys.state == kUndone) {
    sys.reuse = kAnalysisReused;
    sys.set_configuration(1);
    each_node(sys.solved_list, [](geometry_node* n) { n->mark_solved(); });
    auto rerun = [](geometry_node* n) { n->init_status(true); };
    each_node(sys.solved_list, rerun);
    each_node(sys.geometry_list, rerun);
    each_node(sys.coupled_list, rerun);
    each_constraint_list(sys, [](constraint_node* c) { c->prepare_rerun(); });
    return true;
  }
  sys.reuse = kFullAnalysis;
  sys.drop_results(false);
  if (sys.geometry_list.empty()) return false;
  sys.set_configuration(1);
  set_up_analysis(sys);
  return true;
}

void set_up_analysis(constraint_system& sys) {
  each_node(sys.geometry_list, [](geometry_node* n) { n->restore_position(); });
  each_node(sys.geometry_list, [](geometry_node* n) { n->reset(); });
  each_constraint(sys.dimension_list, [](constraint_node* c) {
    c->reset();
    if (d_node* d = c->as_d_node()) d->capture_sense();
  });
  each_constraint(sys.radius_list, [](constraint_node* c) { c->reset(); });
  each_constraint(sys.equation_list, [](constraint_node* c) { c->reset(); });
  sys.placement_counter = 1;
}

bool analyse(constraint_system& sys, int count, geometry_node* given[]) {
  // No analysis rule, reduction or resolving pass runs yet: every node stays
  // unsorted in the geometry list, as it was reset.
  (void)count;
  (void)given;
  if (poll_abort(false)) return false;
  sys.holding_list.move_all(&sys.coupled_list);
  sys.state = kAnalysed;
  return true;
}

bool prepare_placement(constraint_system& sys) {
  each_node(sys.solved_list, [](geometry_node* n) {
    n->restore_position();
    n->end_copy();
  });
  each_node(sys.solved_list, [](geometry_node* n) { n->mark_solved(); });
  auto restore = [](geometry_node* n) {
    n->restore_position();
    n->end_copy();
  };
  each_node(sys.coupled_list, restore);
  each_node(sys.parked_list, restore);
  each_constraint_list(sys, [](constraint_node* c) { c->prepare_rerun(); });
  for (geometry_node* n = sys.coupled_list.first_node(); n; n = sys.coupled_list.next_node(n))
    n->set_state_v(n->state);
  return true;
}

void settle_definitions(constraint_system& sys, int mode) {
  for (geometry_node* n = sys.solved_list.first_node(); n; n = sys.solved_list.next_node(n)) {
    if (!n->is_internal() && n->state >= kStateSolved && n->state <= kStateUnderDefined)
      n->settle_definition(mode);
  }
}

bool report(constraint_system& sys) {
  each_constraint_list(sys, [](constraint_node* c) { c->merge_status(c->status_of_state()); });
  auto merge_application = [](geometry_node* n) {
    if (!n->is_internal()) n->merge_status(n->status_of_state());
  };
  auto merge_internal = [](geometry_node* n) {
    if (n->is_internal()) n->merge_status(n->status_of_state());
  };
  each_node(sys.coupled_list, merge_application);
  each_node(sys.solved_list, merge_application);
  each_node(sys.coupled_list, merge_internal);
  each_node(sys.solved_list, merge_internal);
  apply_all(sys);
  sys.set_configuration(0);
  report_all_statuses(sys);
  sys.state = kReported;
  clear_mark_mask();
  return true;
}

void fail_evaluation(constraint_system& sys) {
  sys.drop_results(true);
  for (geometry_node* n = sys.geometry_list.first_node(); n; n = sys.geometry_list.next_node(n)) {
    n->set_state(kStateUnsolved);
    n->take_flag();
  }
  each_application_constraint(sys, [](constraint_node* c) {
    c->set_state(kStateUnsolved);
    c->take_flag();
  });
}

void run_evaluate(constraint_system& sys, int count, geometry_node* given[]) {
  bool ok = start_evaluation(sys, 0) && analyse(sys, count, given);
  if (ok) {
    sys.set_configuration(2);
    prepare_placement(sys);
    sys.set_configuration(1);
    prepare_placement(sys);
    settle_definitions(sys, 2);
    report(sys);
  }
  if (!ok) {
    fail_evaluation(sys);
    return;
  }
  poll_abort(false);
}

logical run_re_evaluate(constraint_system& sys, int count, geometry_node* given[], logical full) {
  if (!start_evaluation(sys, 1)) return FALSE;
  bool ok = true;
  if (sys.reuse == kFullAnalysis) ok = analyse(sys, count, given);
  if (ok) {
    if (full) {
      sys.set_configuration(2);
      prepare_placement(sys);
      sys.set_configuration(1);
    }
    prepare_placement(sys);
    if (full) settle_definitions(sys, 2);
    report(sys);
  }
  if (!ok) {
    fail_evaluation(sys);
    return FALSE;
  }
  return sys.reuse != kFullAnalysis ? TRUE : FALSE;
}

void run_undo(constraint_system& sys) {
  sys.set_configuration(1);
  if (sys.state == kReported || sys.state == kUndone) {
    each_placed_list(sys, [](geometry_node* n) { n->invert_motion(); });
    each_placed_list(sys, [](geometry_node* n) { n->swap_saved(); });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
    sys.state = sys.state == kReported ? kUndone : kReported;
  } else {
    sys.drop_results(false);
    each_node(sys.geometry_list, [](geometry_node* n) { n->invert_motion(); });
    each_node(sys.geometry_list, [](geometry_node* n) { n->swap_saved(); });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
  }
  apply_all(sys);
  sys.set_configuration(0);
  report_all_statuses(sys);
}

}  // namespace ksl
