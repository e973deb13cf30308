// How the parts functions step between the elements of the part tree: an
// element's container (the element one level up), a part header's part
// element and back, the view-level elements, and the brackets that save
// and restore the model state around a walk.
#ifndef TARVEX_PARTSFN_MODEL_PART_LINKS_H
#define TARVEX_PARTSFN_MODEL_PART_LINKS_H

#include <cstdint>
#include <vector>

#include "common/elem.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_links {

// Most levels a climb up the part tree takes before it gives up (the
// nesting limit, with room for a malformed model).
constexpr int32_t kClimbGuard = 1000;
constexpr int32_t kNestingLimit = 100;

inline bool is_view_level(int32_t type) { return type == 3005 || type == 3007 || type == 3099; }

// The element one level up (0/0 none).
inline ElemPtr owner_of(const ElemPtr& e) {
  ElemPtr owner{0, 0};
  C_mgqry_getvwptr(&e, &owner);
  return owner;
}

// The part element of a part header and the header of a part element, in
// the caller's model (0/0 none).
inline ElemPtr element_of(const ElemPtr& header) {
  ElemPtr out{0, 0};
  if (C_meqry_getpaptr(&header, &out) != 0 || out.elem == 0) return ElemPtr{0, 0};
  return ElemPtr{header.model, out.elem};
}
inline ElemPtr header_of(const ElemPtr& part) {
  ElemPtr out{0, 0};
  if (C_meqry_getpahdr(&part, &out) != 0 || out.elem == 0) return ElemPtr{0, 0};
  return ElemPtr{part.model, out.elem};
}

inline bool is_header(const ElemPtr& e) { return C_mgqry_getgt(&e) == PARTS_TYPE_HEADER; }
inline bool valid(const ElemPtr& e) {
  int32_t status = 1;
  return C_mgqry_ptrchk(&e, &status) == 0 && status == 0;
}
inline bool same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

// Calls fn(header) for the part headers of a model in part-header order
// (the ring of C_meqry_nextp, once round) until fn answers false.
template <class Fn>
void for_each_header(int32_t model, Fn fn) {
  ElemPtr first{0, 0}, at{model, 0}, next{0, 0};
  int32_t status = 0;
  while (C_meqry_nextp(&at, &next, &status) == 0 && next.elem != 0 && !same(next, first)) {
    if (first.elem == 0) first = next;
    if (!fn(next)) return;
    at = next;
  }
}

// Calls fn(part element, part header) for each part enclosing the element
// (a part element or any member), innermost first, until fn answers false
// or the container reached is no part header.
template <class Fn>
void each_enclosing(const ElemPtr& element, Fn fn) {
  ElemPtr at = element;
  for (int32_t guard = 0; guard < kClimbGuard; ++guard) {
    ElemPtr up = owner_of(at);
    if (!is_header(up)) return;
    ElemPtr part = element_of(up);
    if (part.elem == 0 || !fn(part, up)) return;
    at = part;
  }
}

// Calls fn(cell element, is detail, cell information) for every view and
// then every detail of the model that has cell information, each once.
// fn may change the information; it is stored back when fn answers true.
template <class Fn>
void for_each_cell(int32_t model, Fn fn) {
  for (bool details : {false, true}) {
    ElemPtr first{0, 0}, at{model, 0}, next{0, 0};
    while ((details ? C_meqry_nextd(&at, &next) : C_meqry_nextv(&at, &next)) == 0 && next.elem != 0 &&
           !same(next, first)) {
      if (first.elem == 0) first = next;
      at = next;
      CelInfo info{};
      int32_t got = details ? C_cel_gtdtinf(1, next.elem, &info, nullptr) : C_cel_gtavinf(1, next.elem, &info, nullptr);
      if (got != 0 || !fn(next, details, info)) continue;
      if (details) C_cel_addtinf(1, next.elem, &info);
      else C_cel_adavinf(1, next.elem, &info);
    }
  }
}

// The elements of the sub-temporary group (sub) or of the temporary
// group, in its order.
inline std::vector<ElemPtr> group_elements(bool sub) {
  std::vector<ElemPtr> out;
  ElemPtr prev{0, 0}, next{0, 0};
  while ((sub ? C_group_sbnxttmp(&prev, &next) : C_group_nxttmp(&prev, &next)) == 0 && next.elem != 0) {
    out.push_back(next);
    prev = next;
  }
  return out;
}
inline std::vector<ElemPtr> sub_group() { return group_elements(true); }
inline std::vector<ElemPtr> temp_group() { return group_elements(false); }

// The current view or detail of the current instance.
inline ElemPtr current_view_or_detail() {
  int32_t flag = 0;
  ElemPtr e{0, 0};
  C_meqry_getvdt(&flag, &e);
  return e;
}

// Saves the current and active instances and the current view or detail,
// and puts them back when it goes.
class ModelState {
 public:
  ModelState() : current_(MD.current_instance), active_(MD.active_instance) { C_meqry_getvdp(view_); }
  ~ModelState() {
    C_meoper_setvdp(view_);
    if (active_ != 0 && MD.active_instance != active_) C_mltmi_miactv(active_);
    if (current_ != 0 && MD.current_instance != current_) C_mltmi_micrnt(current_);
  }
  ModelState(const ModelState&) = delete;
  ModelState& operator=(const ModelState&) = delete;

 private:
  int32_t current_;
  int32_t active_;
  int32_t view_[4] = {};
};

// Saves the traversal classes (reset to all) and the instance traversal
// scope, and puts them back when it goes.
class TraversalState {
 public:
  TraversalState() {
    C_mgoper_rsttrv(1);
    C_mltmi_mistrv(1);
  }
  ~TraversalState() {
    C_mltmi_mistrv(2);
    C_mgoper_rsttrv(2);
  }
  TraversalState(const TraversalState&) = delete;
  TraversalState& operator=(const TraversalState&) = delete;
};

}  // namespace parts_links

#endif
