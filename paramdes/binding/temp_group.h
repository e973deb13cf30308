// The temporary group during a group edit: the hidden parametric elements
// that the operator cannot pick are taken out of it and put back with the
// sets of the grouped elements, and the membership saved around the edit.
#ifndef TARVEX_PARAMDES_BINDING_TEMP_GROUP_H
#define TARVEX_PARAMDES_BINDING_TEMP_GROUP_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Takes every hidden element with the parametric bit out of the group: 0.
int32_t C_pdu_pdtmp_del(void);
// 1 when a set of a grouped element (constraint sets other than the axis
// direction sets; with flag also parameter sets) has a visible member
// outside the group, else 0.  Only while the group is in state 1 (or 4
// with flag); otherwise 0.
int32_t C_pdu_pdtmp_chk(int32_t flag);
// The hidden members of those sets join the group: 0; 1 a set has a
// visible member outside the group; -1 no memory.  Nothing is added
// unless the answer is 0.
int32_t C_pdu_pdtmp_add(int32_t flag);

// The hooks around a group edit.
int32_t C_pdu_group_beg(void);
int32_t C_pdu_group_end(void);
int32_t C_pdu_group_chk(void);
int32_t C_pdu_group_pdsav(void);
void C_pdu_group_pdrst(void);
void C_pdu_group_pdend(void);

}  // extern "C"

#endif
