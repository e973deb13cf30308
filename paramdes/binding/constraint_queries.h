// Questions about an element's constraint sets, the acceptable values of
// a dimension, the statuses of a geometric set, and the parametric and
// erase-protect bits of a set and its members.
//
// The parent sets of an element are taken in the order the model database
// lists them.  The class of a set: 1 an axis set (3030 kind 1), 2 every
// other constraint set (3030, 3031, 3032), 0 anything else.
#ifndef TARVEX_PARAMDES_BINDING_CONSTRAINT_QUERIES_H
#define TARVEX_PARAMDES_BINDING_CONSTRAINT_QUERIES_H

#include <cstdint>
#include <vector>

#include "common/elem.h"
#include "common/param_data_services.h"

extern "C" {

int32_t pdu_cset_class(const ElemPtr* set);
// The parent sets of class above `limit`, the first `skip` passed over, at
// most `maximum` copied into out: the number copied.
int32_t pdu_cset_list(int32_t limit, const ElemPtr* element, int32_t maximum, int32_t skip, ElemPtr* out);
// 1 for a parent of the type and kind a, 2 for kind b, 0 none; the first
// match wins.
int32_t pdu_tstpcs2(const ElemPtr* element, int32_t type, int32_t kind_a, int32_t kind_b, ElemPtr* set);
// 1 when a parent set of the type and kind of `element` also holds
// `other` (that set in *set), else 0.
int32_t pdu_cset_common(int32_t type, int32_t kind, const ElemPtr* element, const ElemPtr* other, ElemPtr* set);
// 3031 or 3032, the type of the dimension's first dimension set, or -1.
int32_t pdu_dimset_find(const ElemPtr* dimension, ElemPtr* set);
// 1 when the set's dimension (member 1) has two driving sets or more and
// this set is the first of them.
int32_t pdu_dimset_shared(const ElemPtr* set);
// Member 0 of a drafting dimension and its first text member: 0 (0/0 for
// what it lacks).
int32_t C_pdu_getdmem(const ElemPtr* dimension, ElemPtr* first, ElemPtr* text);
// What a picked element stands for.  A text of a parameter set: 2 (kind
// 100), 5 (kind 101, the text is member 1), 3 (kind 101, another member),
// 4 (kind 102, the text is member 1), -3 none.  A drafting dimension: -1
// when its stored value is negative, else 1 (a driving set), -2 (a
// reference set), -4 (none).  Any other element 0.  The set examined last
// is left in *set.
int32_t C_pdu_qrypls(const ElemPtr* element, ElemPtr* set);
// The same for value stepping, a dimension's stored value in *value: 2, 3
// (kind 101, the text is not member 1), 4, -3; 1, -2, -4, -1; 0.
int32_t pdu_elm_stepkind(const ElemPtr* element, double* value);
// 0 when the value is acceptable, 1 refused.  Only type 3031 is checked:
// policy 1 refuses a negative value, policy 2 one that is not negative;
// then the angle kinds 5 and 8 refuse a magnitude of 360 or more, kinds
// 6, 7 and 10 one of 1e-8 or less.
int32_t C_pdu_chkdmval(int32_t policy, int32_t type, int32_t kind, double value);
// For a geometric set: the d_status 1 to 4 of every linked record of its
// first group sets flags[status - 1]; a vertex set whose line failed its
// last update sets flags[4].  1 when a flag was set.
int32_t pdu_gset_dstatus(const ElemPtr* set, int32_t* flags);
// 1 when at least `count` of the elements are held by an axis or fix set.
int32_t pdu_count_fixed(int32_t count, const ElemPtr* elements);
// 2 when the member has no parametric bit; 1 when another parent of it
// carries the parametric bit (its bits stay); else clears both bits of
// the member and answers 0.
int32_t C_pdu_cseters(const ElemPtr* member, const ElemPtr* set);
// C_pdu_cseters for every member, then clears both bits of the set when
// it carries the erase-protect bit.
void C_pdu_csetdel(const ElemPtr* set);

}  // extern "C"

namespace pdu {

bool is_cset_type(int32_t type);
// The parent sets of an element, in order, whatever their type.
std::vector<ElemPtr> all_parents(const ElemPtr& e);

}  // namespace pdu

#endif
