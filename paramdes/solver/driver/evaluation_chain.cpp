#include "paramdes/solver/driver/evaluation_chain.h"

#include <vector>

#include "paramdes/solver/driver/fixed_place_conflicts.h"
#include "paramdes/solver/driver/line_distance_conflicts.h"
#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/driver/placement_queue.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/node_visitor.h"

namespace ksl {

namespace {
driver_trace_fn trace_hook = nullptr;
}  // namespace

int satisfaction_check_switch = 0;

void set_driver_trace(driver_trace_fn hook) { trace_hook = hook; }

void driver_trace(const char* label) {
  if (trace_hook) trace_hook(label);
}

namespace {

// Whether the application changed a value of a constraint that the last
// analysis left out of every placed group: a numeric group that found no
// solution (its constraints still in the reset state), or a conflict of
// classes.  Placing again on that analysis would not read the value, and
// the group would stay as the old values left it, where the new ones may
// agree (or contradict in another way).  So too with any changed value
// while the analysis gave a constraint up: it weighed the values against
// each other as they were, and a new value may end the contradiction.
bool unplaced_value_changed(constraint_system& sys) {
  bool changed = false, given_up = false;
  auto value_changed = [](constraint_node* c) {
    const dimension_record* r = c->record();
    return r && r->value_changed();
  };
  each_application_constraint(sys, [&](constraint_node* c) {
    given_up = given_up || c->state == kStateNotConsistent;
    if (changed || (c->state != kStateReset && c->state != kStateConflict)) return;
    changed = value_changed(c);
  });
  // Values are read only where a constraint was given up: a drawing
  // without a conflict reads none here.
  if (!changed && given_up)
    each_application_constraint(sys, [&](constraint_node* c) { changed = changed || value_changed(c); });
  return changed;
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
    each_d_node(sys.dimension_list, [](d_node* d) { d->swap_help_points(); });
    each_placed_list(sys, [](geometry_node* n) { n->save_state(); });
    each_application_constraint(sys, [](constraint_node* c) { c->save_state(); });
    sys.state = kUndone;
    each_d_node(sys.dimension_list, [](d_node* d) { d->update_application(); });
    each_placed_list(sys, [](geometry_node* n) { n->apply_to_application(); });
    sys.set_configuration(0);
  } else if (re && entered_undone) {
    each_node(sys.coupled_list, [](geometry_node* n) { n->swap_saved(); });
    each_node(sys.solved_list, [](geometry_node* n) { n->swap_saved(); });
    each_node(sys.geometry_list, [](geometry_node* n) { n->swap_saved(); });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
    each_d_node(sys.dimension_list, [](d_node* d) { d->swap_help_points(); });
  }
  // The application's geometry is now as the last analysis read it: with a
  // changed value in a group that analysis did not place, the analysis is
  // made again, as for a drawing given with the new value.
  if (sys.state == kUndone && unplaced_value_changed(sys)) sys.drop_results(false);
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
  if (kit().walk_shortcuts) {
    // One walk restores, resets, flags and prepares each node, where the
    // full form walks the geometry four times.  Each step reads and writes
    // its own node (a set's restore and fixed flag read its members'
    // positions and freedoms, which no reset changes), and the constraint
    // resets between move no geometry and change no freedoms.
    auto set_up = [](geometry_node* k) {
      k->restore_position();
      k->reset();
      k->update_fixed_flag();
    };
    each_top_node(sys.geometry_list, [&](geometry_node* n) {
      set_up(n);
      n->prepare_variable();
      if (node_list* m = n->members()) each_node(*m, set_up);
    });
  } else {
    each_node(sys.geometry_list, [](geometry_node* n) { n->restore_position(); });
    each_node(sys.geometry_list, [](geometry_node* n) { n->reset(); });
  }
  each_constraint(sys.dimension_list, [](constraint_node* c) {
    c->reset();
    if (d_node* d = c->as_d_node()) d->capture_sense();
  });
  each_constraint(sys.radius_list, [](constraint_node* c) { c->reset(); });
  each_constraint(sys.equation_list, [](constraint_node* c) { c->reset(); });
  if (!kit().walk_shortcuts) {
    each_node(sys.geometry_list, [](geometry_node* n) { n->update_fixed_flag(); });
    each_top_node(sys.geometry_list, [](geometry_node* n) { n->prepare_variable(); });
  }
  // The equations' own preparation joins here once equation nodes exist.
  delete sys.placement_queue;
  sys.placement_queue = new_placement_queue(sys);
  sys.placement_counter = 1;
}

namespace {

// An evaluation runs again at most this many times, each time with the
// conflicts found so far set aside.
constexpr int kConflictRounds = 4;

// Whether the given geometries are exactly those of the last evaluation, in
// the same order.
bool same_given(constraint_system& sys, int count, geometry_node* given[]) {
  for (int i = 0; i < count; ++i)
    if (!given[i] || given[i]->group_index != i) return false;
  bool other = false;
  auto check = [&](geometry_node* n) {
    if (n->group_index >= count) other = true;
  };
  each_node(sys.solved_list, check);
  each_node(sys.coupled_list, check);
  each_node(sys.geometry_list, check);
  return !other;
}

// One round of an evaluation up to the report: the analysis (unless a
// re-evaluation reuses it), the generic pass (when full) and the real
// pass.  The constraints set aside are retired before the analysis reads
// the graph, which then solves what the rest determines as if they were
// not drawn.  False when the evaluation failed (and was dropped).
bool evaluation_round(constraint_system& sys, int count, geometry_node* given[], int re,
                      bool full, int round) {
  sys.given_up.clear();
  if (!start_evaluation(sys, re)) {
    // A re-evaluation that cannot start keeps the last results, unless an
    // earlier round has already replaced them.
    if (re == 0 || round > 0) fail_evaluation(sys);
    return false;
  }
  // A new analysis starts from every constraint: a changed value may have
  // settled a conflict found before.
  if (round == 0 && sys.reuse == kFullAnalysis) sys.set_aside.clear();
  bool ok;
  if (sys.reuse != kFullAnalysis) {
    ok = same_given(sys, count, given) || build_anchors(sys, count, given);
  } else {
    // Relations that tie one place to two fixed places are read before the
    // classes would take both places in, the one made last set aside.
    find_fixed_place_conflicts(sys, &sys.set_aside);
    // So too distances along a fixed line whose loops cannot hold.
    find_line_distance_conflicts(sys, &sys.set_aside);
    for (constraint_node* c : sys.set_aside) c->retire(kStateNotConsistent);
    ok = analyse(sys, count, given) && build_anchors(sys, count, given);
  }
  ok = ok && before_placement(sys);
  // A first evaluation checks the dimensions after each pass.
  const bool check = re == 0;
  if (ok && full) {
    sys.set_configuration(2);
    ok = prepare_placement(sys);
    if (ok) {
      perturb(sys);
      ok = place_pass(sys, 0) && (!check || satisfaction_check(sys, 1));
    }
    if (ok) sys.set_configuration(1);
  }
  ok = ok && prepare_placement(sys) && place_pass(sys, 1) &&
       (!check || satisfaction_check(sys, 2));
  if (!ok) fail_evaluation(sys);
  return ok;
}

// Reaches the group of a node that came out not consistent, up to its
// fixed geometry, where groups meet without moving one another.
class failed_group_visitor : public node_visitor {
 public:
  bool visit(geometry_node* node) override { return !node->is_fixed(); }
};

bool not_consistent(const constraint_node* c) { return c->state == kStateNotConsistent; }

// Held given geometry is placed first and the rest of its group around it;
// where the group's dimensions cannot keep it where it was drawn, that
// placement fails or gives up constraints, and the group would come out
// not consistent although it solves with the given geometry moved.  The
// given geometry of every group left with a geometry or an application
// constraint not consistent is released, so that the next evaluation
// places it in the group's own order.  True when one was released.
bool release_failed_holds(constraint_system& sys, int count, geometry_node* given[]) {
  if (sys.mode == KSL_MINIMUM_MOVE_SOLVE || count <= 0 || !given) return false;
  bool any = !sys.placement_flag;
  each_application_constraint(sys, [&](constraint_node* c) { any = any || not_consistent(c); });
  if (!any) return false;
  failed_group_visitor v;
  std::vector<geometry_node*> seeds;
  each_placed_list(sys, [&](geometry_node* n) {
    bool failed = n->state == kStateNotConsistent;
    for (node_link* l = n->dimension_links->first_link(); l && !failed;
         l = n->dimension_links->next_link(l))
      failed = l->constraint && not_consistent(l->constraint);
    if (!failed || (n->mark & v.bit())) return;
    seeds.push_back(n);
    n->traverse(&v, nullptr, 0);
  });
  bool released = false;
  for (int i = 0; i < count; ++i)
    if (given[i] && (given[i]->mark & v.bit()))
      released = sys.released_holds.insert(given[i]).second || released;
  for (geometry_node* n : seeds) n->traverse(nullptr, nullptr, v.bit());
  v.give_back();
  return released;
}

// Rounds of an evaluation until no numeric group gives up a conflict.  A
// group that finds the smallest set of constraints in conflict gives it up
// and solves the rest of its group; but geometry placed from the group
// through copies (a block carried onto its hinges) was reduced while the
// conflict still stood, and is not placed from that solution.  So the
// evaluation runs again with the set aside, which the report then tells by
// whether the solution meets it.  A re-evaluation whose changed values
// lead into a conflict that the reused analysis cannot see (a round that
// does not hold) runs again on a new analysis, and so does an evaluation
// that could not keep held given geometry where it was drawn (see
// release_failed_holds).  False when a round failed.
bool evaluation_rounds(constraint_system& sys, int count, geometry_node* given[], int re,
                       bool full) {
  sys.released_holds.clear();
  // conflict_round counts the rounds since the analysis last started
  // afresh for released given geometry.
  for (int round = 0, conflict_round = 0;; ++round, ++conflict_round) {
    if (!evaluation_round(sys, count, given, re, full, round)) return false;
    bool afresh = sys.reuse != kFullAnalysis && !reused_round_holds(sys);
    // Given geometry released runs the evaluation again on a new analysis,
    // which takes no conflict found with the geometry held.
    const bool release = release_failed_holds(sys, count, given);
    if (release) conflict_round = -1;
    afresh = afresh || release;
    if (!release && (conflict_round == kConflictRounds || (sys.given_up.empty() && !afresh))) break;
    sys.set_aside.insert(sys.set_aside.end(), sys.given_up.begin(), sys.given_up.end());
    // The round is not reported: the next one starts from the states and
    // statuses the last report gave, so that the changes it reports are
    // measured against those.
    each_placed_list(sys, [](geometry_node* n) {
      if (!n->is_internal()) n->swap_saved();
    });
    each_application_constraint(sys, [](constraint_node* c) { c->swap_saved(); });
    if (afresh) {
      // The conflicts found before were found with other values, or with
      // given geometry held.
      sys.drop_results(false);
      sys.set_aside.clear();
    }
  }
  return true;
}

}  // namespace

void run_evaluate(constraint_system& sys, int count, geometry_node* given[]) {
  if (!evaluation_rounds(sys, count, given, 0, true)) return;
  settle_definitions(sys, 2);
  apply_anchors(sys);
  report(sys);
  poll_abort(false);
}

logical run_re_evaluate(constraint_system& sys, int count, geometry_node* given[], logical full) {
  if (!evaluation_rounds(sys, count, given, 1, full != FALSE)) return FALSE;
  if (full) settle_definitions(sys, 2);
  apply_anchors(sys);
  report(sys);
  return sys.reuse != kFullAnalysis ? TRUE : FALSE;
}

void run_undo(constraint_system& sys) { undo(sys); }

}  // namespace ksl
