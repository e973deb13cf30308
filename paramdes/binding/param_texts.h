// Parameter texts and parameter sets (3012) over the whole drawing: the
// reading of "NAME = value" texts, finding the definition set of a
// parameter, rebuilding the table's usage fields from the sets, and
// highlighting a set.
#ifndef TARVEX_PARAMDES_BINDING_PARAM_TEXTS_H
#define TARVEX_PARAMDES_BINDING_PARAM_TEXTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Reads "NAME = ..." from `length` bytes: 0 with the name (upper case,
// blank-padded to 20, no terminator) and the offset of the first non-blank
// character after "="; 1 no name (no letter first, or more than 8
// characters); 2 no "=" or nothing after it.
int32_t C_pdu_lexprm(const char* text, int32_t length, char* name, int32_t* offset);

// Evaluates an arithmetic text whose names stand for the values of the
// drawing's parameters: 0 when it holds 1 to 32 characters and no letter
// (the text copied to buffer as it is), else 1 with the value written
// "%g" into buffer (32 bytes, NUL-terminated when it fits); -1 with the
// value 0 and an empty buffer when it names no parameter of the table or
// is no arithmetic text.
int32_t C_pdu_rtext(const char* text, int32_t length, char* buffer, int32_t* out_length, double* value);

// 1 and the set when a definition set (kind 100) of any view names the
// parameter (NUL-terminated or 20 characters blank-padded), else 0.
// Traversal and view are left as they were.
int32_t C_pdu_fndparm(const char* name, ElemPtr* set);

// Rebuilds the defining-set and reference-count fields of the drawing's
// table from the sets of every view; the stored values of the driving
// dimensions are refreshed.  0.
int32_t C_pdu_cptbfix(void);

// Mode 1 draws every shown member of the set normally, mode 2 highlighted;
// other modes do nothing.
void C_pdu_brtset(int32_t mode, const ElemPtr* set);

// Deletes the parameter sets (3012, kinds 100 to 102) of every parametric
// text of the temporary group, clearing the defining-set field of the
// parameters they name: 1 when a set was deleted, else 0.
int32_t pdu_tmp_prmsets_delete(void);

}  // extern "C"

#include <vector>

namespace pdu {

// The elements of one type (-1 every type) in traversal class 7 of the current view (or of
// every view), the classes saved and put back; the walk ends before the
// caller changes anything.
std::vector<ElemPtr> class7_walk(int32_t all_views, int32_t type);

}  // namespace pdu

#endif
