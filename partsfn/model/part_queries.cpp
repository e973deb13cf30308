// Questions about parts: containment, position, depth, show state, marks,
// contents and existence.
#include "partsfn/model/part_queries.h"

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_queries {

using namespace parts_links;

// The part whose header holds the element directly.
int32_t through_owner(const ElemPtr* element, ElemPtr* part, ElemPtr* header) {
  ElemPtr owner = owner_of(*element);
  ElemPtr found{0, 0};
  // Both outputs are written after the check has passed, so on PARTS_NOT_IN_PART the caller's
  // variables keep what they held.
  if (C_parts_ckphptr(&owner, &found) != PARTS_OK) return PARTS_NOT_IN_PART;
  if (part) *part = found;
  if (header) *header = owner;
  return PARTS_OK;
}

// The links are read with the element's own model current, so that model is made current first and
// the saved one is put back at the end. With itself set, an element that fails the part check
// still gets its answer through its container.
int32_t in_part(const ElemPtr* element, ElemPtr* part, ElemPtr* header, bool itself) {
  if (!element) return PARTS_BAD_POINTER;
  int32_t saved = MD.current_instance;
  if (C_mltmi_micrnt(element->model) != 0) return PARTS_BAD_POINTER;
  int32_t rc;
  ElemPtr own_header{0, 0};
  if (itself && C_parts_ckpaptr(element, &own_header) == PARTS_OK) {
    if (part) *part = *element;
    if (header) *header = own_header;
    rc = PARTS_OK;
  } else {
    rc = through_owner(element, part, header);
  }
  if (saved != 0) C_mltmi_micrnt(saved);
  return rc;
}

// The view-level element above a part element, climbing through the parts
// that hold it; 0/0 when the climb ends elsewhere.
ElemPtr view_above(const ElemPtr& part) {
  // A round climbs two links: from a part element to its container, and from that header to its
  // own part element. For P1 in the header of P2, which lies in view V, round one moves to P2 and
  // round two returns V. The guard ends a climb over links that run in a circle.
  ElemPtr at = part;
  for (int32_t guard = 0; guard < kClimbGuard; ++guard) {
    ElemPtr up = owner_of(at);
    int32_t type = C_mgqry_getgt(&up);
    if (is_view_level(type)) return up;
    if (type != PARTS_TYPE_HEADER) return ElemPtr{0, 0};
    at = element_of(up);
    if (at.elem == 0) return ElemPtr{0, 0};
  }
  return ElemPtr{0, 0};
}

// The first member that fits one of the flags ends the walk, so several flags ask for one or the
// other, not for all of them together.
bool holds_member(int32_t flags, const ElemPtr& header) {
  parts_links::TraversalState walk;
  C_mgoper_sttrvs(6, 0, 0, 0, 0, 0, 0, 0, 1);
  C_meqry_stnexte(&header);
  ElemPtr prev{0, 0}, next{0, 0};
  while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
    prev = next;
    int32_t type = C_mgqry_getgt(&next);
    int32_t kind = C_mgqry_getsgt(&next);
    if ((flags & PARTS_HOLDS_DETAIL) && type == 2001) return true;
    if ((flags & PARTS_HOLDS_SYMBOL) && type == 2002 && (kind == 0 || kind == 1)) return true;
    // The remaining tests concern part elements, so members of other types go back to the walk
    // before the class is asked for.
    if (type != PARTS_TYPE_ELEMENT) continue;
    int32_t part_class = C_parts_ckpaclas(&next);
    if ((flags & PARTS_HOLDS_REFERENCE) && part_class == PART_CLASS_REFERENCE) return true;
    if ((flags & PARTS_HOLDS_LIBRARY) && part_class == PART_CLASS_LIBRARY) return true;
  }
  return false;
}

}  // namespace parts_queries

extern "C" {

int32_t C_parts_ckinpart(const ElemPtr* element, ElemPtr* part, ElemPtr* header) {
  return parts_queries::in_part(element, part, header, true);
}

int32_t C_parts_ckinprt2(const ElemPtr* element, ElemPtr* part, ElemPtr* header) {
  return parts_queries::in_part(element, part, header, false);
}

int32_t C_parts_ckpcurvd(const ElemPtr* part, int32_t* flag) {
  // Cleared ahead of the part check, so that the flag reads 0 after a failure too.
  if (flag) *flag = 0;
  int32_t kind = 0;
  int32_t rc = C_parts_ckpakind(part, &kind);
  if (rc != PARTS_OK) return rc;
  ElemPtr view = parts_queries::view_above(*part);
  ElemPtr current = parts_links::current_view_or_detail();
  // A climb that ended outside a view gives element 0, which must not be taken for a match with an
  // empty current view.
  if (flag && view.elem != 0 && view.model == MD.current_instance && view.elem == current.elem) *flag = 1;
  return PARTS_OK;
}

int32_t C_parts_cknestpa(const ElemPtr* element, int32_t extra_depth) {
  using namespace parts_links;
  int32_t type = element ? C_mgqry_getgt(element) : 0;
  if (type != PARTS_TYPE_HEADER && !is_view_level(type)) return 1;
  int32_t depth = 0;
  // One round counts one header. For H2 inside H1 inside a view the depth is 2: extra_depth 98
  // gives 100 and passes, 99 gives 101 and returns PARTS_LIMIT.
  for (ElemPtr at = *element; is_header(at) && depth <= kClimbGuard; ++depth) {
    ElemPtr part = element_of(at);
    if (part.elem == 0) {
      // The break skips the loop's own increment, so a header without a part element is counted
      // here.
      ++depth;
      break;
    }
    at = owner_of(part);
  }
  return depth + extra_depth >= kNestingLimit + 1 ? PARTS_LIMIT : PARTS_OK;
}

int32_t C_parts_chkshopa(const ElemPtr* element) {
  using namespace parts_links;
  if (!element || C_mgrpl_elmsho(element) == 0) return 0;
  int32_t shown = 1;
  // The callback's result steers the climb: true goes on to the next part above, false stops at
  // the first hidden one. An element with no part above it keeps the 1 set before.
  each_enclosing(*element, [&](const ElemPtr& part, const ElemPtr&) {
    shown = C_mgqry_getshob(&part) != 0 ? 1 : 0;
    return shown == 1;
  });
  return shown;
}

int32_t parts_is_free_ref(const ElemPtr* element) {
  using namespace parts_links;
  int32_t kind = 0;
  if (C_parts_ckpakind(element, &kind) != PARTS_OK || kind != PART_KIND_REFERENCE) return 0;
  ElemPtr up = owner_of(*element);
  int32_t type = C_mgqry_getgt(&up);
  if (type == 3007 && C_mgqry_getsgt(&up) == 100) return 0;
  if (type == PARTS_TYPE_HEADER && C_mgqry_getsgt(&up) == PART_KIND_REFERENCE) return 0;
  return 1;
}

int32_t C_parts_gtzanaly(const ElemPtr* part, const ElemPtr* outer, double* z) {
  using namespace parts_links;
  *z = 0.0;
  double own = 0.0;
  int32_t rc = C_parts_gtzvalue(part, &own);
  if (rc != PARTS_OK) return rc;
  *z = own;
  // The climb stops at outer before adding its value. With z values 2 for the part, 5 for the part
  // around it and 10 for outer, the result is 7; with a null outer it is 17. When a part above
  // fails, *z keeps the sum reached so far.
  each_enclosing(*part, [&](const ElemPtr& above, const ElemPtr&) {
    if (outer && same(above, *outer)) return false;
    rc = C_parts_gtzvalue(&above, &own);
    if (rc == PARTS_OK) *z += own;
    return rc == PARTS_OK;
  });
  return rc;
}

int32_t C_parts_cknrefpa(const ElemPtr* element) {
  int32_t kind = 0;
  if (C_parts_ckpakind(element, &kind) != PARTS_OK) return 0;
  return (kind == PART_KIND_OWN || kind == PART_KIND_PARAMETRIC) && C_mgqry_gethlw(element) != 0 ? 1 : 0;
}

int32_t C_parts_ckmarkpa(const ElemPtr* element) {
  if (!element || C_mgqry_getgt(element) != PARTS_TYPE_ELEMENT) return 0;
  switch (C_mgqry_getsgt(element)) {
    case PART_KIND_OWN:
    case PART_KIND_LIBRARY:
    case PART_KIND_PARAMETRIC:
    case PART_KIND_PARAM_LIBRARY:
      return C_mgqry_gethlw(element) != 0 ? 1 : 0;
    case PART_KIND_REFERENCE:
      return C_mgqry_gethlw(element) != 0 || C_meqry_getnbxb(element) != 0 ? 1 : 0;
    default:
      return 1;
  }
}

int32_t C_parts_ckshared(const ElemPtr* element) {
  ElemPtr header = parts_links::header_of(*element);
  if (!parts_links::is_header(header)) return 0;
  ElemPtr set{0, 0};
  // The parent set at index 0 is the one examined. A set whose single member is this header does
  // not count as sharing, hence the test for more than one.
  if (C_mgqry_getpar(&header, 1, 0, &set) < 1 || set.elem == 0) return 0;
  int32_t members = 0;
  C_meqry_qryset(&set, nullptr, &members, nullptr);
  return members > 1 ? 1 : 0;
}

int32_t parts_ckcontents(int32_t flags, const ElemPtr* part) {
  if ((flags & 0x1F) == 0) return 0;
  ElemPtr header{0, 0};
  int32_t kind = 0;
  if (C_parts_ckpaptr(part, &header) != PARTS_OK) return 1;
  C_parts_ckpakind(part, &kind);
  // An id that cannot be read counts as blank. When the id is not blank the other flags still get
  // their turn, so 8 and 1 together ask for a blank id or a detail.
  if (flags & PARTS_HOLDS_BLANK_ID) {
    PartId id{};
    if (C_parts_gtpartid(PARTS_CMP_ID | PARTS_CMP_SUFFIX, part, &id) != PARTS_OK ||
        C_parts_spaceid(PARTS_CMP_ID | PARTS_CMP_SUFFIX, id) == 1)
      return 0;
  }
  // The part's own kind can settle these two flags without a walk through its members.
  if ((flags & PARTS_HOLDS_REFERENCE) && kind == PART_KIND_REFERENCE) return 0;
  if ((flags & PARTS_HOLDS_LIBRARY) && (kind == PART_KIND_LIBRARY || kind == PART_KIND_PARAM_LIBRARY)) return 0;
  // If PARTS_HOLDS_BLANK_ID was the one flag given, it has been answered already and the members
  // need not be walked.
  if ((flags & (PARTS_HOLDS_DETAIL | PARTS_HOLDS_REFERENCE | PARTS_HOLDS_SYMBOL | PARTS_HOLDS_LIBRARY)) == 0) return 1;
  return parts_queries::holds_member(flags, header) ? 0 : 1;
}

int32_t C_parts_ckexist(ElemPtr ptr) {
  parts_links::ModelState model;
  if (C_mltmi_micrnt(ptr.model) != 0) return 0;
  C_mltmi_mistrv(1);
  C_mltmi_mitrve(1, &ptr);
  // The search starts at element 0 of the model, so the element number in ptr does not shift its
  // start.
  ElemPtr start{ptr.model, 0}, next{0, 0};
  int32_t status = 0;
  // The result is kept in a variable because the closing C_mltmi_mistrv(2) has to run before the
  // return, whether or not a part header turned up.
  bool found = C_meqry_nextp(&start, &next, &status) == 0 && next.elem != 0;
  C_mltmi_mistrv(2);
  return found ? 1 : 0;
}

int32_t C_parts_ckpexist(int32_t model, int32_t* counts, int32_t* flag) {
  static const int32_t kKinds[5] = {PART_KIND_OWN, PART_KIND_LIBRARY, PART_KIND_PARAMETRIC, PART_KIND_PARAM_LIBRARY,
                                    PART_KIND_REFERENCE};
  // counts needs room for five entries. They and the flag are cleared before the model is
  // switched, so they read 0 when the switch fails.
  for (int32_t i = 0; i < 5; ++i) counts[i] = 0;
  *flag = 0;
  parts_links::ModelState state;
  if (C_mltmi_micrnt(model) != 0) return PARTS_NOT_CURRENT;
  parts_links::for_each_header(model, [&](const ElemPtr& header) {
    int32_t kind = C_mgqry_getsgt(&header);
    // The index in kKinds is the index in counts. A header of some other kind raises no count but
    // still sets the flag.
    for (int32_t i = 0; i < 5; ++i)
      if (kind == kKinds[i]) ++counts[i];
    *flag = 1;
    return true;
  });
  return PARTS_OK;
}

int32_t C_parts_ckexstrp() {
  int32_t found = 0;
  parts_links::for_each_header(MD.current_instance, [&](const ElemPtr& header) {
    // The walk stops at the first reference header, so a later header cannot overwrite the 1.
    found = C_mgqry_getsgt(&header) == PART_KIND_REFERENCE ? 1 : 0;
    return found == 0;
  });
  return found;
}

}  // extern "C"
