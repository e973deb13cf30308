// The eight part checks.
#include "partsfn/model/part_checks.h"

#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_model.h"
#include "platform/coreutil/coreutil.h"

namespace parts_checks {

// Decides whether a pointer names a usable part element or part header, and into which class the
// part falls. One shared routine tests pointer, type and sub-type in that order, and a sub-type
// outside the five known kinds is refused. The exported functions wrap it: two return the kind,
// two go on to fetch the partner element, and two reduce the kind to a class. The last two judge
// only an element type, without any of these tests.
bool is_kind(int32_t subtype) {
  switch (subtype) {
    case PART_KIND_OWN:
    case PART_KIND_LIBRARY:
    case PART_KIND_PARAMETRIC:
    case PART_KIND_PARAM_LIBRARY:
    case PART_KIND_REFERENCE:
      return true;
    default:
      return false;
  }
}

// Pointer, type, sub-type: 0 with the sub-type, 1, or `refusal`.
int32_t check(const ElemPtr* ptr, int32_t type, int32_t refusal, int32_t* kind) {
  // Starts as invalid, so a pointer check that leaves the word unset is refused as well.
  int32_t invalid = 1;
  if (!ptr || C_mgqry_ptrchk(ptr, &invalid) != 0 || invalid != 0) return PARTS_BAD_POINTER;
  if (C_mgqry_getgt(ptr) != type) return refusal;
  int32_t subtype = C_mgqry_getsgt(ptr);
  if (!is_kind(subtype)) return refusal;
  *kind = subtype;
  return PARTS_OK;
}

// The parametric kinds share the class of their plain counterparts: PART_KIND_PARAM_LIBRARY gives
// PART_CLASS_LIBRARY, just as PART_KIND_LIBRARY does.
int32_t class_of(int32_t kind) {
  switch (kind) {
    case PART_KIND_OWN:
    case PART_KIND_PARAMETRIC:
      return PART_CLASS_OWN;
    case PART_KIND_LIBRARY:
    case PART_KIND_PARAM_LIBRARY:
      return PART_CLASS_LIBRARY;
    case PART_KIND_REFERENCE:
      return PART_CLASS_REFERENCE;
    default:
      return PART_CLASS_NONE;
  }
}

// A check, then the other element of the part, which lies in the same
// model as the one checked.
int32_t check_and_link(const ElemPtr* ptr, ElemPtr* out, int32_t (*check)(const ElemPtr*, int32_t*),
                       int32_t (*link)(const ElemPtr*, ElemPtr*)) {
  int32_t kind = 0;
  int32_t rc = check(ptr, &kind);
  if (rc != PARTS_OK) return rc;
  ElemPtr found{0, 0};
  link(ptr, &found);
  // Only the element number is taken from the link, and it is 0 when the link stores nothing. A
  // failed check returns earlier and leaves *out untouched.
  if (out) *out = ElemPtr{ptr->model, found.elem};
  return PARTS_OK;
}

}  // namespace parts_checks

extern "C" {

int32_t C_parts_ckpakind(const ElemPtr* ptr, int32_t* kind) {
  int32_t found = 0;
  int32_t rc = parts_checks::check(ptr, PARTS_TYPE_ELEMENT, PARTS_NOT_PART_ELEMENT, &found);
  if (rc == PARTS_OK && kind) *kind = found;
  return rc;
}

int32_t C_parts_ckphkind(const ElemPtr* ptr, int32_t* kind) {
  if (kind) *kind = 0;
  int32_t found = 0;
  int32_t rc = parts_checks::check(ptr, PARTS_TYPE_HEADER, PARTS_NOT_PART_HEADER, &found);
  if (rc == PARTS_OK && kind) *kind = found;
  return rc;
}

int32_t C_parts_ckpaptr(const ElemPtr* ptr, ElemPtr* header) {
  return parts_checks::check_and_link(ptr, header, C_parts_ckpakind, C_meqry_getpahdr);
}

int32_t C_parts_ckphptr(const ElemPtr* ptr, ElemPtr* part) {
  return parts_checks::check_and_link(ptr, part, C_parts_ckphkind, C_meqry_getpaptr);
}

int32_t C_parts_ckpaclas(const ElemPtr* ptr) {
  int32_t kind = 0;
  return C_parts_ckpakind(ptr, &kind) == PARTS_OK ? parts_checks::class_of(kind) : PART_CLASS_NONE;
}

int32_t C_parts_ckphclas(const ElemPtr* ptr) {
  int32_t kind = 0;
  return C_parts_ckphkind(ptr, &kind) == PARTS_OK ? parts_checks::class_of(kind) : PART_CLASS_NONE;
}

int32_t C_parts_ckelmtyp(int32_t type) {
  switch (type) {
    case PARTS_TYPE_ORIGIN:
    case PARTS_TYPE_ELEMENT:
      return 0;
    case 2005:  // counts with the parts only at test level 0
      // The test level is read on every call, so the answer for 2005 can change during a session.
      return C_parts_gttstmlv() == 0 ? 0 : 1;
    default:
      return 1;
  }
}

int32_t C_parts_ckelmptr(const ElemPtr* ptr) { return C_parts_ckelmtyp(C_mgqry_getgt(ptr)); }

}  // extern "C"
