// Solver systems: one dimension_system per view (or one for a part model or
// a model without views), kept in word 0 of the view's parameter table
// header, and the wrappers through which the binding drives the current
// one.
//
// Systems and nodes are handles of the binding's table (solver_handles.h).
// A wrapper given a handle that the current system does not hold does
// nothing and answers 0 (or D_UNKNOWN): a stale or foreign word never
// reaches the kit.  Application pointers are element pointers within the
// model made current for pointers, or -1 - code for a GeomConCode record.
#ifndef TARVEX_PARAMDES_BINDING_SOLVER_SYSTEMS_H
#define TARVEX_PARAMDES_BINDING_SOLVER_SYSTEMS_H

#include <cstdint>

extern "C" {

// Creates a system and makes it current: its handle, 0 when it could not
// be created.
int32_t pdu_ds_create(void);
// Releases a system with everything it holds; the current system is
// cleared when it was this one.
void pdu_ds_delete(int32_t system);
void pdu_ds_select(int32_t system);

int32_t pdu_ds_add_g(int32_t pointer);
int32_t pdu_ds_add_d(int32_t pointer, int32_t node1, int32_t node2);
int32_t pdu_ds_add_r(int32_t pointer, int32_t node);
void pdu_ds_erase_g(int32_t node);
void pdu_ds_erase_d(int32_t node);
void pdu_ds_erase_r(int32_t node);
// Toggles a geometry between fixed and free.
void pdu_ds_fix(int32_t node);
int32_t pdu_ds_status_d(int32_t node);
int32_t pdu_ds_status_r(int32_t node);

// Evaluates with the one node given (flag non-zero), or with none.
void pdu_ds_evaluate(int32_t flag, int32_t node);
int32_t pdu_ds_re_evaluate(int32_t flag, int32_t node);
void pdu_ds_evaluate_list(int32_t count, const int32_t* nodes);
void pdu_ds_undo_evaluation(void);
void pdu_ds_set_non_algebraic(int32_t flag);
int32_t pdu_ds_debug_xmit(void);

// The system of the current view (its parameter table of C_pdu_qrycptb
// (0, ...)): create one into header word 0 (0, or 1 without a table or
// when creation failed); delete it and write 0 (1 without a table); make
// it current (1 without a table or system).
int32_t pdu_sys_create_view(void);
int32_t pdu_sys_delete_view(void);
int32_t pdu_sys_select_view(void);

}  // extern "C"

#endif
