// The phase chains behind evaluate, re_evaluate and undo_evaluation.  Each
// step answers TRUE or FALSE; the first FALSE takes the failure path, which
// leaves every node unsolved and reports nothing.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_EVALUATION_CHAIN_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_EVALUATION_CHAIN_H

#include "paramdes/solver/ksl.h"

namespace ksl {

class constraint_system;
class geometry_node;

void run_evaluate(constraint_system& sys, int count, geometry_node* given[]);
logical run_re_evaluate(constraint_system& sys, int count, geometry_node* given[], logical full);
void run_undo(constraint_system& sys);

// The steps, for the chains above and their tests.
bool start_evaluation(constraint_system& sys, int re);
void set_up_analysis(constraint_system& sys);
bool analyse(constraint_system& sys, int count, geometry_node* given[]);
bool prepare_placement(constraint_system& sys);
void settle_definitions(constraint_system& sys, int mode);
bool report(constraint_system& sys);
void fail_evaluation(constraint_system& sys);

}  // namespace ksl

#endif
