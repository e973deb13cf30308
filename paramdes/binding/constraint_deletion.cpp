/*
 * Takes constraint sets out of the model together with the tags, bits and auxiliary elements that
 * belong to them. A single deletion first asks whether the set is in use, unlinks it when the mode
 * says so, drops the tags of members that no other constraint set holds, then collects the
 * elements to erase and removes the set. Collecting reads the members through the set, so it has
 * to finish before the set goes. Clearing the whole view shares the collect and remove steps, but
 * neither asks about use nor unlinks.
 */
#include "paramdes/binding/constraint_deletion.h"

#include <vector>

#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coreutil/coreutil.h"

namespace {

bool del_is_dimension_set(int32_t type) { return type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032; }

// Removes the tag of an element (a compound's from its member 0).
void del_drop_tag(const ElemPtr& e) {
  ElemPtr owner{};
  pdu_tag_owner(&e, &owner);
  C_meers_deladta(&owner, 0, kPduTagCode);
}

// The members of a set from 1 on.
std::vector<ElemPtr> del_members(const ElemPtr& set) {
  std::vector<ElemPtr> out;
  int32_t n = pdu::member_count(set);
  for (int32_t i = 1; i < n; ++i) {
    ElemPtr m{};
    if (pdu::set_member(set, i, &m)) out.push_back(m);
  }
  return out;
}

void del_add_member(const ElemPtr& set, int32_t i, std::vector<ElemPtr>* erase) {
  ElemPtr m{};
  if (pdu::set_member(set, i, &m)) erase->push_back(m);
}

// The auxiliary elements a set gives to erase, with what a dimension set
// undoes on its way out (step 4 of a deletion).
std::vector<ElemPtr> del_collect(const ElemPtr& set) {
  std::vector<ElemPtr> erase;
  del_add_member(set, 0, &erase);
  int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
  if (type == ELEM_CONSTR_SET_3030) {
    if (kind == kPduAxisSet) {
      del_add_member(set, 2, &erase);
      del_add_member(set, 3, &erase);
    } else if (kind == kPduMidpointSet) {
      del_add_member(set, 3, &erase);
    }
    return erase;
  }
  if (!del_is_dimension_set(type)) return erase;
  // Collecting is not a pure query: this call takes the expression's counts back, so a driving set
  // must be collected once only, and only when it is really going.
  if (type == ELEM_CONSTR_SET_3031) pdu_dim_eval(2, &set, nullptr, nullptr);
  int32_t state = pdu_dimdisp_get(&set);
  // A non-zero display state means the set holds one more element in last place, so in a set of 6
  // members it is member 5.
  if (state != 0) del_add_member(set, pdu::member_count(set) - 1, &erase);
  if (state == 2) {
    ElemPtr dimension{};
    if (pdu::set_member(set, 1, &dimension)) pdu_dimval_sign(0, &dimension);
  }
  if (kind >= 2 && kind <= 4) {
    del_add_member(set, 3, &erase);
    del_add_member(set, 4, &erase);
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&set, attr);
    // Each count word guards its own fixed index: with the first zero and the second not, member 6
    // is collected and member 5 is left.
    if (attr[kPduHelpCountWord1] != 0) del_add_member(set, 5, &erase);
    if (attr[kPduHelpCountWord2] != 0) del_add_member(set, 6, &erase);
  } else if (kind == 8 && type == ELEM_CONSTR_SET_3031) {
    del_add_member(set, 4, &erase);
  } else if (kind == 9 && type == ELEM_CONSTR_SET_3031) {
    del_add_member(set, 5, &erase);
  }
  return erase;
}

// Clears the bits, takes the set away (its members are let go; the model
// database's member release would erase the geometry it holds alone) and
// erases what was collected.
void del_remove(const ElemPtr& set, const std::vector<ElemPtr>& erase) {
  // Clearing the bits walks the members through the set, so it must come before the set is
  // deleted.
  C_pdu_csetdel(&set);
  C_meers_delset(&set);
  for (const ElemPtr& e : erase) {
    int32_t st = 0;
    C_mgers_erasee(&e, &st);
  }
}

// The elements of the current view in the traversal classes given.
std::vector<ElemPtr> del_view_elements(std::vector<int32_t> classes) {
  classes.resize(kTraversalClassSlots, 0);
  return pdu::traversal_elements(classes, 0);
}

}  // namespace

extern "C" {

int32_t pdu_cset_inuse(const ElemPtr* set) {
  int32_t type = C_mgqry_getgt(set), kind = C_mgqry_getsgt(set);
  if (type == ELEM_CONSTR_SET_3030 && kind == kPduVertexSet) {
    ElemPtr point{}, line{}, other{};
    pdu::set_member(*set, 1, &point);
    pdu::set_member(*set, 2, &line);
    if (C_pdu_tstpcs(&line, ELEM_CONSTR_SET_3030, kPduMidpointSet, &other)) return 5;
    if (pdu_cset_common(ELEM_CONSTR_SET_3031, 9, &point, &line, &other)) return 5;
    return 0;
  }
  if (type == ELEM_CONSTR_SET_3030 && kind == kPduAxisSet) {
    // The axis set itself is one of the sets counted on its lines, so a count of 1 is normal and 2
    // means that another constraint set holds the line.
    for (int32_t i = 2; i <= 3; ++i) {
      ElemPtr line{};
      if (pdu::set_member(*set, i, &line) && C_pdu_qrycsp(0, &line) >= 2) return 5;
    }
    return 0;
  }
  if (type == ELEM_CONSTR_SET_3031 && pdu_dimset_shared(set) == 1) return 5;
  return 0;
}

int32_t pdu_cset_delete(int32_t mode, const ElemPtr* set) {
  if (pdu_cset_inuse(set) == 5) return 5;
  const ElemPtr s = *set;
  if (mode == 1) pdu_unlink_cset(&s);
  for (const ElemPtr& m : del_members(s)) {
    // The set still exists here and counts as one holder. A point held by this set and one other
    // gives 2 and keeps its tag; with this set alone it gives 1 and loses it. In mode 1 the
    // geometry is unlinked before its tag is dropped.
    if (C_pdu_qrycsp(0, &m) > 1 || C_pdu_qrygsb(&m) != 1) continue;
    if (mode == 1 && pdu_is_geom(&m)) pdu_unlink_geom(&m);
    del_drop_tag(m);
  }
  // The argument is evaluated before the call starts, so the members are read while the set is
  // still there.
  del_remove(s, del_collect(s));
  return 0;
}

int32_t pdu_cset_delete_linked(const ElemPtr* set) { return pdu_cset_delete(1, set); }
int32_t pdu_cset_delete_unlinked(const ElemPtr* set) { return pdu_cset_delete(0, set); }

// Deleting one set can release another: a vertex set refused because its line carries a mid-point
// set becomes free once that set is gone. The second pass picks up such sets from a fresh parent
// list, and only its refusals count in the result.
int32_t pdu_elm_csets_delete(int32_t mode, const ElemPtr* element) {
  int32_t stayed = 0;
  for (int pass = 0; pass < 2; ++pass) {
    stayed = 0;
    std::vector<ElemPtr> parents = pdu::all_parents(*element);
    // Going backwards lets several driving sets of one dimension go in a single pass: the first is
    // refused while others exist, but by the time it is reached the later ones have been deleted.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
      if (pdu_cset_class(&*it) != 2 || C_mgqry_getgt(&*it) == 0) continue;
      if (pdu_cset_delete(mode, &*it) == 5) stayed = 1;
    }
  }
  return stayed;
}

int32_t pdu_elm_csets_delete_linked(const ElemPtr* element) { return pdu_elm_csets_delete(1, element); }
int32_t pdu_elm_csets_delete_unlinked(const ElemPtr* element) { return pdu_elm_csets_delete(0, element); }

int32_t C_pdu_mfree(void) {
  C_mgoper_rsttrv(1);
  // The first driving set that is not the first of several on its
  // dimension.
  for (const ElemPtr& e : del_view_elements({7})) {
    if (C_mgqry_getgt(&e) != ELEM_CONSTR_SET_3031 || pdu_dimset_shared(&e) != 0) continue;
    del_remove(e, del_collect(e));
    break;
  }
  // The list is complete before anything is deleted, so it can still name elements erased along
  // with an earlier set; the type test below passes over those. Class 7, which yields the sets,
  // comes ahead of the geometry classes.
  for (const ElemPtr& e : del_view_elements({7, 1, 2, 3, 4, 5, 6})) {
    if (C_mgqry_getgt(&e) == 0) continue;
    int32_t type = C_mgqry_getgt(&e), kind = C_mgqry_getsgt(&e);
    if (type == ELEM_CONSTR_SET_3030 && kind != kPduAxisSet) {
      std::vector<ElemPtr> erase;
      del_add_member(e, 0, &erase);
      if (kind == kPduMidpointSet) del_add_member(e, 3, &erase);
      del_remove(e, erase);
    } else if (del_is_dimension_set(type)) {
      del_remove(e, del_collect(e));
    } else if (C_pdu_qrygsb(&e) == 1) {
      del_drop_tag(e);
    }
  }
  // Axis sets go last because dimension sets of kinds 2 to 4 use their axis lines as directions,
  // and those sets were removed in the walk before.
  for (const ElemPtr& e : del_view_elements({7})) {
    if (C_mgqry_getgt(&e) != ELEM_CONSTR_SET_3030 || C_mgqry_getsgt(&e) != kPduAxisSet) continue;
    std::vector<ElemPtr> erase;
    del_add_member(e, 0, &erase);
    del_add_member(e, 2, &erase);
    del_add_member(e, 3, &erase);
    del_remove(e, erase);
  }
  C_mgoper_rsttrv(2);
  return 0;
}

}  // extern "C"
