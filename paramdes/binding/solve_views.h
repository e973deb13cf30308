// Solving every view after a change and counting the results.
//
// The outcome of a solve is six flags (each 0 or 1), the SolveCounts:
//   0 over-defined geometry or dimension         (diagnosis category 2)
//   1 non-algebraic                              (3)
//   2 not consistent, or a kind-7 dimension set whose two points lie on
//     the same side of its line                  (4)
//   3 not changed                                (5)
//   4 an element's update after the solve failed (8)
//   5 under-defined visible geometry, only in solve mode 2 (7)
//
// Every operation visits the single system of the model, or every view
// that has one, and leaves the active view, its system, the axis and the
// traversal state as they were (pdu::visit_systems).
#ifndef TARVEX_PARAMDES_BINDING_SOLVE_VIEWS_H
#define TARVEX_PARAMDES_BINDING_SOLVE_VIEWS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum { kPduSolveFlags = 6 };

// Solves every view: mode 0 re-evaluates, 1 evaluates, 2 evaluates and
// flags under-defined geometry.  `element` is the element the operator
// changed (its element word 0 for none); its node is handed to the solver
// in the view that was active at the call.  When a pass in a non-zero
// mode ends non-algebraic, it is undone and run once more with
// non-algebraic solving on, and that pass's result stands.  The sum of the
// six flags (0: everything solved).
int32_t C_pdu_newform(int32_t mode, const ElemPtr* element, int32_t* counts);
// Undoes the last evaluation of every view and writes the geometry back:
// 0.
int32_t C_pdu_oldform(void);
// Takes the values of the driving dimensions from their expressions:
// mode 10 clears every dimension's work flag; modes 0 and 1 rewrite the
// text of a dimension that shows its value when the value changed (mode 1
// takes it off the display and draws it again around that), mode 11 only
// marks it with the work flag, modes 12 and 13 rewrite the marked ones
// (13 around display calls).  0 nothing evaluated, 1 values taken, 2 a
// value is impossible (highlighted in modes 1 and 13), 100 a text could
// not be rewritten.
int32_t C_pdu_newdim(int32_t mode);
// Draws the constrained elements of every view: mode 0 takes them off the
// display (before a change), 1 draws them normally, 2 highlighted; a non-zero flag leaves out the sets
// and compound elements (traversal class 7).  Then the dependent elements
// in the same mode.  1 when an element was drawn.
int32_t C_pdu_dspctl(int32_t mode, int32_t flag);
// Highlights the constrained elements of a diagnosis category (2, 3, 4, 5
// or 8; anything else is 7) and draws the others normally.
int32_t C_pdu_showbad(int32_t category);

// Every driving dimension set of the current view takes its value from
// its expression (no reference counting).
void pdu_dimval_refresh(void);
// The shown elements of the current view that belong to a constraint set
// (leaving out sets and compound elements, traversal class 7, when `flag`
// is non-zero): mode 0 takes them off the display, 1 draws them normally,
// 2 highlighted.  Their number.
int32_t pdu_pdelm_show(int32_t mode, int32_t flag);

// One element after a solve: brought up to date by its type, its statuses
// counted.  1 when a status flag was set by a tagged element's g_status or
// by pdu_elm_dimstat.
int32_t pdu_elm_result(int32_t mode, const ElemPtr* element, int32_t* counts);
// The d_status of every linked record of the first group of each
// dimension set (3031, 3032) holding the element, and the same-side test
// of kind 7: 1 when a flag was set.
int32_t pdu_elm_dimstat(const ElemPtr* element, int32_t* counts);

}  // extern "C"

#endif
