// Kind changes of parts: library, local, parametric.
#include "partsfn/model/part_kinds.h"

#include <vector>

#include "common/param_data_services.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_membership.h"

namespace {

using namespace parts_links;

constexpr int32_t kKindsLoneSetType = 3030;
constexpr int32_t kKindsLoneSetKind = 1;

// The kind written to a part element and its header.
void kinds_set(const ElemPtr& part, const ElemPtr& header, int32_t kind) {
  C_mgrpl_chgsgt(&part, kind);
  C_mgrpl_chgsgt(&header, kind);
}

// Calls fn on each direct member of the header until it answers true;
// whether one did.
template <class Fn>
bool kinds_any_member(const ElemPtr& header, Fn fn) {
  // Puts the traversal classes and instance scope back on return, so the class selection made next
  // does not outlast this call.
  TraversalState traversal;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  C_meqry_stnexte(&header);
  ElemPtr at{0, 0}, next{0, 0};
  bool found = false;
  // The walk resumes from the member last handed to fn and stops at its first true answer. An
  // error of the step ends it like the end of the members does, with false unless fn had answered
  // true.
  while (!found && C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    found = fn(next);
    at = next;
  }
  // There is no return inside the loop, so the start element is cleared whether or not a member
  // was found.
  C_meqry_stnexte(nullptr);
  return found;
}

}  // namespace

extern "C" {

int32_t C_parts_chgglobl(int32_t mode, const ElemPtr* part, const char* library) {
  if (mode != 2) return PARTS_BAD_ARG;
  if (C_parts_ckpaclas(part) != PART_CLASS_OWN) return PARTS_BAD_POINTER;
  ElemPtr header = header_of(*part);
  PartDesc desc;
  // A part without a description by id skips both calls. The handover and the store run while the
  // part still has its own kind; the kind is written last, so a failing store leaves it unchanged.
  if (C_parts_gtdesc(1, part, &desc) == PARTS_OK) {
    int32_t rc = parts_desc_handover(part);
    if (rc == PARTS_OK) rc = C_parts_stdesc(2, part, desc);
    if (rc != PARTS_OK) return rc;
  }
  int32_t rc = C_parts_stlibnam(part, library);
  if (rc != PARTS_OK) return rc;
  kinds_set(*part, header, C_mgqry_getsgt(part) == PART_KIND_PARAMETRIC ? PART_KIND_PARAM_LIBRARY : PART_KIND_LIBRARY);
  return PARTS_OK;
}

int32_t parts_chgglobl_members(const ElemPtr* part, const char* library) {
  if (C_mgqry_getgt(part) != PARTS_TYPE_ELEMENT) return PARTS_NOT_PART_ELEMENT;
  ElemPtr header = header_of(*part), set{0, 0};
  if (C_mgqry_getpar(&header, 1, 0, &set) < 1 || set.elem == 0) return C_parts_chgglobl(2, part, library);
  for (int32_t guard = 0; guard < kClimbGuard; ++guard) {
    ElemPtr first{0, 0};
    // Index 0 is asked for on each pass because C_parts_rmshared has just taken the previous first
    // header out of the set. With three uses, the fourth pass finds no member and returns.
    if (C_meqry_getmem(&set, 1, 0, &first) < 1 || first.elem == 0) return PARTS_OK;
    ElemPtr use = element_of(first);
    int32_t rc = C_parts_chgglobl(2, &use, library);
    if (rc == PARTS_OK) rc = C_parts_rmshared(&use);
    if (rc != PARTS_OK) return rc;
  }
  return PARTS_OK;
}

int32_t C_parts_chglocal(const ElemPtr* part) {
  if (C_parts_ckpaclas(part) != PART_CLASS_LIBRARY) return PARTS_BAD_POINTER;
  // The part, then every part enclosing it up to the outermost.
  std::vector<ElemPtr> chain{*part};
  // The chain is complete before the first kind changes, so the climb does not depend on the edits
  // below.
  each_enclosing(*part, [&](const ElemPtr& up, const ElemPtr&) {
    chain.push_back(up);
    return true;
  });
  for (const ElemPtr& at : chain) {
    ElemPtr header = header_of(at);
    kinds_set(at, header, C_mgqry_getsgt(&at) == PART_KIND_PARAM_LIBRARY ? PART_KIND_PARAMETRIC : PART_KIND_OWN);
    C_meers_deladta(&header, 0, PARTS_ATTR_LIBRARY);
    PartDesc own, by_id;
    // The description is copied before its attribute is deleted. If the id then still yields a
    // description, that one stands and the copy is dropped; otherwise the copy is stored by id.
    if (parts_read_desc(&at, &own) == PARTS_OK) {
      C_meers_deladta(&header, 0, PARTS_ATTR_DESC);
      if (C_parts_gtdesc(1, &at, &by_id) != PARTS_OK) {
        int32_t rc = C_parts_stdesc(1, &at, own);
        if (rc != PARTS_OK) return rc;
      }
    }
  }
  return PARTS_OK;
}

int32_t C_parts_chparmpa(const ElemPtr* part) {
  ElemPtr header{0, 0};
  int32_t rc = C_parts_ckpaptr(part, &header);
  if (rc != PARTS_OK) return rc;
  bool parametric = kinds_any_member(header, [](const ElemPtr& m) {
    int32_t sets = C_pdu_qrycsp(0, &m);
    if (sets <= 0) return false;
    ElemPtr lone{0, 0};
    // Two or more sets make the member count whatever their types. With exactly one, the test
    // against the lone set decides.
    return C_pdu_tstpcs(&m, kKindsLoneSetType, kKindsLoneSetKind, &lone) == 0 || sets > 1;
  });
  int32_t kind = C_mgqry_getsgt(part), to = kind;
  // The four tests read the old kind, not `to`, so at most one applies: 11 with constraints
  // becomes 21, and 21 without them becomes 11. A kind outside the four stays as it is.
  if (parametric && kind == PART_KIND_OWN) to = PART_KIND_PARAMETRIC;
  if (parametric && kind == PART_KIND_LIBRARY) to = PART_KIND_PARAM_LIBRARY;
  if (!parametric && kind == PART_KIND_PARAMETRIC) to = PART_KIND_OWN;
  if (!parametric && kind == PART_KIND_PARAM_LIBRARY) to = PART_KIND_LIBRARY;
  if (to != kind) kinds_set(*part, header, to);
  return PARTS_OK;
}

int32_t parts_has_param_elem(const ElemPtr* header) {
  return kinds_any_member(*header, [](const ElemPtr& m) { return C_pdu_pdelm(&m, 1, 1, 1) != 0; }) ? 1 : 0;
}

}  // extern "C"
