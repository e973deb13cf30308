// The operations of one system, as dimension_system runs them once it has
// counted the call and opened its journal lines: each works on the system's
// record and calls the layers below.
#ifndef TARVEX_PARAMDES_SOLVER_API_SYSTEM_OPERATIONS_H
#define TARVEX_PARAMDES_SOLVER_API_SYSTEM_OPERATIONS_H

#include "paramdes/solver/ksl.h"

namespace ksl {

geometry_node* system_add_g(constraint_system& s, void* geometry);
d_node* system_add_d(constraint_system& s, void* dimension, geometry_node* g1, geometry_node* g2);
r_node* system_add_r(constraint_system& s, void* dimension, geometry_node* g);
void system_erase_g(constraint_system& s, geometry_node* g);
void system_erase_d(constraint_system& s, d_node* d);
void system_erase_r(constraint_system& s, r_node* r);
d_status system_status_d(const d_node* d);
d_status system_status_r(const r_node* r);
void system_fix(constraint_system& s, geometry_node* g);
void system_evaluate(constraint_system& s, int count, geometry_node* given[], solve_mode mode);
logical system_re_evaluate(constraint_system& s, int count, geometry_node* given[], logical full,
                           solve_mode mode);
void system_undo_evaluation(constraint_system& s);
void system_set_non_algebraic(constraint_system& s, logical on);
logical system_debug_xmit(constraint_system& s);

}  // namespace ksl

#endif
