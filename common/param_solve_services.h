// Services of the parametric data binding that the parts preview calls
// while the operator tries other values on a called drawing: the solver
// link, the drawing's parameter table, parameter and definition texts,
// dimension members and checks, and the solve with its display.  paramdes
// exports them; partsfn reaches them through these declarations.
#ifndef TARVEX_COMMON_PARAM_SOLVE_SERVICES_H
#define TARVEX_COMMON_PARAM_SOLVE_SERVICES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Links every view of the current model to the solver (0); unlinks them
// and deletes their systems (0).
int32_t C_pdu_mlink(void);
int32_t C_pdu_mbreak(void);
// Entry i of a parameter table: 0, or 1 when there is no such entry.
// fields[0] is 1 when a definition set shows the parameter.
int32_t C_pdu_rtcprm(const ElemPtr* table, int32_t i, char* name, char* text, double* value, int32_t* fields);
// 1 and the definition set (kind 100) that names the parameter, else 0.
int32_t C_pdu_fndparm(const char* name, ElemPtr* set);
// What a picked element stands for: 1 a driving dimension, 2 the text of
// a definition set, 3 a value text of a value list, 4 a value group, others
// (0 and below) nothing to change; the set examined last in *set.
int32_t C_pdu_qrypls(const ElemPtr* element, ElemPtr* set);
// "NAME=VALUE": 0 name (20 characters, blank-padded) and the offset of the
// value; 1 no name; 2 a name alone.
int32_t C_pdu_lexprm(const char* text, int32_t length, char* name, int32_t* offset);
// The index of a name in the drawing's table, -1 when absent.
int32_t C_pdu_prmfind(const char* name);
// An arithmetic text, its names the drawing's parameters: 0 without a
// letter (copied), 1 with one (the value "%g"), -1 when it cannot be
// evaluated (value 0).
int32_t C_pdu_rtext(const char* text, int32_t length, char* buffer, int32_t* out_length, double* value);
// flags 2 writes *value into the named entry, 1 reads it, 3 exchanges:
// the index, or -1.
int32_t C_pdu_prmval(int32_t flags, const char* name, double* value);
// A set's shown members drawn normally (1) or highlighted (2).
void C_pdu_brtset(int32_t mode, const ElemPtr* set);
// The constrained elements taken off the display (0), drawn (1) or
// highlighted (2).
int32_t C_pdu_dspctl(int32_t mode, int32_t flag);
// Member 0 of a dimension (its value) and its first text member.
int32_t C_pdu_getdmem(const ElemPtr* dimension, ElemPtr* first, ElemPtr* text);
// 0 when the value suits a set of the type and kind, 1 refused.
int32_t C_pdu_chkdmval(int32_t policy, int32_t type, int32_t kind, double value);
// The dependent-element state (0 while values vary, 1 after).
int32_t C_pdu_varyutl_set(int32_t mode);
// Takes the changed dimension values (mode 1) or ends that state (0): 0
// nothing, 1 taken, 2 a value impossible, 100 a text not rewritten.
int32_t C_pdu_newdim(int32_t mode);
// Solves every view: the sum of the six status counters (0 solved).
int32_t C_pdu_newform(int32_t mode, const ElemPtr* element, int32_t* counts);
// Highlights the elements of one bad-status kind.
int32_t C_pdu_showbad(int32_t category);
// Undoes the last solve and writes the geometry back.
int32_t C_pdu_oldform(void);

}  // extern "C"

#endif
