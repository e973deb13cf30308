// Element pointers, element type codes and traversal classes of the model
// database, shared by every module.
#ifndef TARVEX_COMMON_ELEM_H
#define TARVEX_COMMON_ELEM_H

#include <cstdint>

extern "C" {

// An element of the model database: the model (instance) number and the
// element's pointer within that model; {0, 0} is no element.  Stored and
// passed whole, by address.
struct ElemPtr {
  int32_t model;
  int32_t elem;
};
static_assert(sizeof(ElemPtr) == 8, "ElemPtr is two 32-bit words");

}  // extern "C"

inline bool elem_is_null(const ElemPtr& e) { return e.model == 0 && e.elem == 0; }
inline bool operator==(const ElemPtr& a, const ElemPtr& b) {
  return a.model == b.model && a.elem == b.elem;
}
inline bool operator!=(const ElemPtr& a, const ElemPtr& b) { return !(a == b); }

// Element type codes (the sub-kind is a separate 16-bit word).
using ElemType = int32_t;
enum ElemTypeCode : int32_t {
  ELEM_POINT = 1,
  ELEM_LINE = 2,
  ELEM_CIRCLE = 3,  // circle or arc
  ELEM_CURVE_15 = 15,
  ELEM_CURVE_21 = 21,
  ELEM_TEXT = 1000,
  ELEM_GEOM_2000 = 2000,
  ELEM_GEOM_2001 = 2001,
  ELEM_GEOM_2002 = 2002,
  ELEM_PART = 2003,
  ELEM_PARAM_SET = 3012,
  ELEM_DIM_3015 = 3015,
  ELEM_DIM_3016 = 3016,
  ELEM_COMPOUND_TEXT = 3018,
  ELEM_CONSTR_SET_3030 = 3030,
  ELEM_CONSTR_SET_3031 = 3031,
  ELEM_CONSTR_SET_3032 = 3032,
  ELEM_PART_HEADER = 3410,
  ELEM_MODEL_HEADER = 3001,
  ELEM_VIEW = 3005,
  ELEM_DETAIL = 3007,
  ELEM_SET_DATA = 3009,
  ELEM_PARENT_SET = 3011,
  ELEM_PARAM_TABLE = 3131,
  ELEM_PART_LIST = 3400,
};

// Selection works on traversal classes 1 to 8; a traversal set call takes
// this many class slots.
constexpr int kTraversalClassSlots = 8;
constexpr int kTraversalClassNone = 0;
constexpr int kTraversalClassUnknown = 9999;

#endif
