// The phase chains behind evaluate, re_evaluate and undo_evaluation, and the
// steps they run.  Each step answers TRUE or FALSE; the first FALSE takes the
// failure path, which leaves every node unsolved and reports nothing.
//
// evaluate:     start, analysis, anchors, before placement, configuration 2,
//               prepare, perturb, generic pass, configuration 1, prepare,
//               real pass, settle definitions, apply anchors, report.
// re_evaluate:  start (re-using the analysis of a reported evaluation),
//               anchors or a full analysis, then the placement as above (the
//               generic half only when asked), report.
// undo:         swap the saved solution back and hand it to the application.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_EVALUATION_CHAIN_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_EVALUATION_CHAIN_H

#include "paramdes/solver/ksl.h"

#include <vector>

namespace ksl {

class constraint_system;
class constraint_list;
class constraint_node;
class geometry_node;

void run_evaluate(constraint_system& sys, int count, geometry_node* given[]);
logical run_re_evaluate(constraint_system& sys, int count, geometry_node* given[], logical full);
void run_undo(constraint_system& sys);

// Start and set-up (evaluation_chain.cpp).
bool start_evaluation(constraint_system& sys, int re);
void set_up_analysis(constraint_system& sys);

// Analysis and reduction (analysis_pass.cpp).
bool analyse(constraint_system& sys, int count, geometry_node* given[]);
// The structural rules in their fixed order; false when an abort ended them.
bool run_rule_loop(constraint_system& sys);
// Retires the dimensions of the list that fixed geometry already decides
// (and, with the radius list, the radii on fixed circles and set members).
void retire_determined(constraint_system& sys, constraint_list& dimensions, bool with_radii);
bool reduction_cycles(constraint_system& sys);
bool resolving_pass(constraint_system& sys, bool stalled = false);

// Placement, report and undo (placement.cpp).
bool build_anchors(constraint_system& sys, int count, geometry_node* given[]);
void apply_anchors(constraint_system& sys);
bool before_placement(constraint_system& sys);
bool prepare_placement(constraint_system& sys);
void perturb(constraint_system& sys);
bool place_pass(constraint_system& sys, int real_pass);
void settle_definitions(constraint_system& sys, int mode);
// What the last round left free of the placed geometry (the kFree bits):
// where its real solution and the generic one differ, as
// settle_definitions reads it.
uint32_t left_free(constraint_system& sys, geometry_node* n);
bool satisfaction_check(constraint_system& sys, int mode);
bool report(constraint_system& sys);
// Whether a round placed on a reused analysis still holds with the values
// it was given: nothing newly not consistent, and every constraint left out
// or found redundant before met (unless it was the conflict already).  A
// change that leads into a conflict needs the analysis made afresh.
bool reused_round_holds(constraint_system& sys);
// Whether the geometry as the last round placed it meets every one of the
// constraints (each left out of that round).
bool left_out_all_met(constraint_system& sys, const std::vector<constraint_node*>& left_out);
// Whether the last round gave the application constraint up: not
// consistent, left out and missed, or left unplaced and missed.
bool round_gave_up(constraint_system& sys, constraint_node* c);
void undo(constraint_system& sys);
void fail_evaluation(constraint_system& sys);

// The trace points of the driver.  The analysis calls the hook with the
// labels "Original configuration", "Pruned configuration" and "End of
// resolving pass", and with the name of every structural rule just before
// the rule runs.  No hook is installed by default.
using driver_trace_fn = void (*)(const char* label);
void set_driver_trace(driver_trace_fn hook);
void driver_trace(const char* label);

// The closing satisfaction check of an evaluation runs only while this
// switch is not 0; the kit leaves it 0.
extern int satisfaction_check_switch;

}  // namespace ksl

#endif
