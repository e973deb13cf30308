// Deleting constraint sets with everything made for them: one set, every
// set of an element, or every set of the current view.
#ifndef TARVEX_PARAMDES_BINDING_CONSTRAINT_DELETION_H
#define TARVEX_PARAMDES_BINDING_CONSTRAINT_DELETION_H

#include <cstdint>

#include "common/elem.h"
#include "common/param_data_services.h"

extern "C" {

// 5 when the set may not be deleted, else 0: a vertex set whose line
// carries a mid-point set, or whose point and line a chamfer set (3031
// kind 9) relates; an axis set whose axis lines are held by other sets
// too; the first of several driving sets of one dimension.
int32_t pdu_cset_inuse(const ElemPtr* set);
// Deletes a set (mode 1: unlinked from the current system first): its
// members held by no other set lose their tags, the SetData and the
// auxiliary elements of its kind are erased, a driving dimension's counts
// are taken back and a dimension shown by value gets its plain value back.
// 0, or 5 when the set is in use (nothing changes).
int32_t pdu_cset_delete(int32_t mode, const ElemPtr* set);
int32_t pdu_cset_delete_linked(const ElemPtr* set);
int32_t pdu_cset_delete_unlinked(const ElemPtr* set);
// Every constraint set of an element (not the axis set), in two passes
// from the last parent to the first: 0, or 1 when a set stayed because it
// is in use.
int32_t pdu_elm_csets_delete(int32_t mode, const ElemPtr* element);
int32_t pdu_elm_csets_delete_linked(const ElemPtr* element);
int32_t pdu_elm_csets_delete_unlinked(const ElemPtr* element);

}  // extern "C"

#endif
