// Questions about parts: which part holds an element, where a part lies
// and how deep, whether it is shown, shared or marked, what it holds, and
// whether a model holds parts at all.  A query that works in another model
// makes it current and restores the current model before it returns.
#ifndef TARVEX_PARTSFN_MODEL_PART_QUERIES_H
#define TARVEX_PARTSFN_MODEL_PART_QUERIES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Containment and position.
// The part holding an element: a part element gives itself and its header,
// any other element the part whose header is its container.  0; 1 when
// the element's model cannot be made current; 25 when its container is no
// part header.
int32_t C_parts_ckinpart(const ElemPtr* element, ElemPtr* part, ElemPtr* header);
// The same, always through the container.
int32_t C_parts_ckinprt2(const ElemPtr* element, ElemPtr* part, ElemPtr* header);
// *flag 1 when the view or detail above the part (climbing through the
// parts that hold it) is the current one, else 0; 0, or the part check's
// code.
int32_t C_parts_ckpcurvd(const ElemPtr* part, int32_t* flag);
// 1 unless the element is a part header or a view-level element (3005,
// 3007, 3099); 11 when the part headers from it up to its view (itself
// included) plus extra_depth reach 101, else 0.
int32_t C_parts_cknestpa(const ElemPtr* element, int32_t extra_depth);
// 1 when the element is shown and so is every part above it, else 0.
int32_t C_parts_chkshopa(const ElemPtr* element);
// 1 for a reference part element whose container is neither a reference
// view (3007, sub-type 100) nor the header of a reference part.
int32_t parts_is_free_ref(const ElemPtr* element);
// The part's z value plus those of the parts it lies in, up to the outer
// part (or the top); 0, or the first failing code.
int32_t C_parts_gtzanaly(const ElemPtr* part, const ElemPtr* outer, double* z);

// Kinds and marks.
int32_t C_parts_cknrefpa(const ElemPtr* element);  // 1: an own part element whose marker word is set
// 0 unless a part element; kinds 10, 11, 20, 21: 1 when its marker word is
// set; 30: 1 when the marker word or the box flag is set; other sub-types 1.
int32_t C_parts_ckmarkpa(const ElemPtr* element);
int32_t C_parts_ckshared(const ElemPtr* element);  // 1: its header lies in a parent set of two or more
// Flags of parts_ckcontents.
enum PartsContents : int32_t {
  PARTS_HOLDS_DETAIL = 1,       // an element of type 2001
  PARTS_HOLDS_REFERENCE = 2,    // a reference part element (or is one)
  PARTS_HOLDS_SYMBOL = 4,       // an element of type 2002, sub-type 0 or 1
  PARTS_HOLDS_BLANK_ID = 8,     // the part's id and suffix are blank (or it has none)
  PARTS_HOLDS_LIBRARY = 0x10,   // a library part element (or is one)
};
// 0 when the part holds what the flags ask for, 1 when not; 0 when no
// flag of 0x1F is given.
int32_t parts_ckcontents(int32_t flags, const ElemPtr* part);

// Existence.
int32_t C_parts_ckexist(ElemPtr ptr);  // 1 when the pointer's model holds a part header
// The part headers of a model by kind (counts[0..4]: kinds 10, 11, 20, 21,
// 30) and *flag 1 when there is any; 0, or 101 when the model cannot be
// made current.
int32_t C_parts_ckpexist(int32_t model, int32_t* counts, int32_t* flag);
int32_t C_parts_ckexstrp();  // 1 when a part header of the current model is of kind 30

}  // extern "C"

#endif
