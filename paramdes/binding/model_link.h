// Linking the model to the solver: every tagged geometry becomes a
// geometry node of its view's system, every record of every constraint set
// a dimension or radius node (or a fix), and unlinking takes all of it out
// again.  Node handles are kept in the model: a geometry's in word 0 of its
// SolverTag, a record's in its node word (0 while unlinked).
#ifndef TARVEX_PARAMDES_BINDING_MODEL_LINK_H
#define TARVEX_PARAMDES_BINDING_MODEL_LINK_H

#include <cstdint>
#include <functional>
#include <vector>

#include "common/elem.h"

extern "C" {

// 1 for an element the solver takes as geometry: points, lines, circles,
// texts, elements 2000 and 2001, and 2002 of sub-kind 0.
int32_t pdu_is_geom(const ElemPtr* element);

// Adds the tag owner to the current system (its model made current for
// pointers) and keeps the node in the tag; takes it out and clears the
// word.
void pdu_link_geom(const ElemPtr* element);
void pdu_unlink_geom(const ElemPtr* element);

// Links a constraint set by its type and kind: axis and fix sets fix their
// members, the other geometric sets (3030 kinds 2 to 12) and the dimension
// sets (3031, 3032 kinds 1 to 10) give their records to the solver;
// anything else is ignored.
void pdu_link_cset(const ElemPtr* set);
void pdu_link_cset_dims(const ElemPtr* set, int32_t type, int32_t kind);
void pdu_link_cset_fix(const ElemPtr* set);
// The reverse: fix sets free their members again, other sets erase every
// record's node and clear its word.
void pdu_unlink_cset(const ElemPtr* set);

// Links every view of the current model (or the one system of a part model
// or a model without views): 0.  Every tagged geometry is linked first and
// every constraint set after, whatever order the model keeps them in.
int32_t C_pdu_mlink(void);
// Unlinks every view (sets before geometry) and deletes its system: 0.
int32_t C_pdu_mbreak(void);

}  // extern "C"

namespace pdu {

// Runs `per_view` with each system of the current model current: the one
// system of a part model or a model without views (all_views 1: walks see
// every element), else every view that has a system, activated in turn
// from the first view around the ring (all_views 0).  The current model is
// made current for element pointers first; afterwards the view that was
// active is active again with its system, and the axis and the traversal
// state are as they were.
void visit_systems(const std::function<void(int32_t all_views)>& per_view);

// The elements of the traversal of `classes` (the first eight count) in
// walk order, only those of `type` when it is not negative.  The walk is
// read whole before the caller works on any element, since creating sets
// changes the traversal classes.
std::vector<ElemPtr> traversal_elements(const std::vector<int32_t>& classes, int32_t all_views, int32_t type = -1);

}  // namespace pdu

#endif
