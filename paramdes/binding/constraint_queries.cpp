/*
 * Answers questions about the constraint and parameter sets around an element, mostly by walking
 * its parent sets in model database order. Where a single set is wanted the first match decides,
 * so the order of the parents is part of the result. The set class lets one limit choose what
 * counts: 0 takes all constraint sets, 1 leaves the axis sets out. The last two functions change
 * the model instead, clearing the parametric and erase-protect bits when a set is about to go.
 */
#include "paramdes/binding/constraint_queries.h"

#include <cmath>

#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kQryParamDefinition = 100;
constexpr int32_t kQryParamValueList = 101;
constexpr int32_t kQryParamValueGroup = 102;

bool qry_is_dimension(const ElemPtr& e) {
  int32_t t = C_mgqry_getgt(&e);
  return t == ELEM_DIM_3015 || t == ELEM_DIM_3016;
}

// The classification of a text held by parameter sets, shared by the pick
// and the value stepping; `name_of_list` is what a kind-101 set whose
// member 1 is the text answers (0: such a set is passed over).
int32_t qry_text_kind(const ElemPtr& text, int32_t name_of_list, ElemPtr* set) {
  // The first parameter set that gives an answer ends the search; one that gives none is passed
  // over but stays in *set, so *set can be filled although the result is -3.
  for (const ElemPtr& p : pdu::all_parents(text)) {
    if (C_mgqry_getgt(&p) != ELEM_PARAM_SET) continue;
    *set = p;
    ElemPtr first{};
    bool is_first = pdu::set_member(p, 1, &first) && first == text;
    switch (C_mgqry_getsgt(&p)) {
      case kQryParamDefinition: return 2;
      case kQryParamValueList:
        if (!is_first) return 3;
        // For a text that is member 1 of a kind-101 set the pick answers 5 at once. Value stepping
        // passes 0 here and searches on, so the same text can still answer 4 through a kind-102
        // set, or else -3.
        if (name_of_list) return name_of_list;
        break;
      case kQryParamValueGroup:
        if (is_first) return 4;
        break;
      default:
        break;
    }
  }
  return -3;
}

// The classification of a drafting dimension by its first dimension set
// and its stored value.
int32_t qry_dimension_kind(const ElemPtr& dim, ElemPtr* set, double* value) {
  double v = 0.0;
  C_meqry_getsdt(&dim, 1, 0, &v);
  if (value) *value = v;
  // The set is looked up before the sign is tested, so the caller gets it even with the answer -1.
  // The sign outranks the type: a driving set with a stored value of -5 answers -1, not 1.
  int32_t type = pdu_dimset_find(&dim, set);
  if (v < 0.0) return -1;
  if (type == ELEM_CONSTR_SET_3031) return 1;
  if (type == ELEM_CONSTR_SET_3032) return -2;
  return -4;
}

}  // namespace

namespace pdu {

bool is_cset_type(int32_t type) {
  return type == ELEM_CONSTR_SET_3030 || type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032;
}

// The result is a copy, so a caller may delete sets while it walks the list. Parents that cannot
// be read are left out, which can make it shorter than the reported count.
std::vector<ElemPtr> all_parents(const ElemPtr& e) {
  std::vector<ElemPtr> out;
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&e, &is_set, &members, &parents);
  for (int32_t i = 0; i < parents; ++i) {
    ElemPtr p{};
    if (C_mgqry_getpar(&e, 1, i, &p) == 1 && !elem_is_null(p)) out.push_back(p);
  }
  return out;
}

}  // namespace pdu

extern "C" {

int32_t pdu_cset_class(const ElemPtr* set) {
  int32_t type = C_mgqry_getgt(set);
  if (!pdu::is_cset_type(type)) return 0;
  return type == ELEM_CONSTR_SET_3030 && C_mgqry_getsgt(set) == kPduAxisSet ? 1 : 2;
}

// A line held by the axis set and one fix set gives 2 with limit 0 and 1 with limit 1.
int32_t C_pdu_qrycsp(int32_t limit, const ElemPtr* element) {
  int32_t n = 0;
  for (const ElemPtr& p : pdu::all_parents(*element))
    if (pdu_cset_class(&p) > limit) ++n;
  return n;
}

int32_t pdu_cset_list(int32_t limit, const ElemPtr* element, int32_t maximum, int32_t skip, ElemPtr* out) {
  int32_t copied = 0, seen = 0;
  for (const ElemPtr& p : pdu::all_parents(*element)) {
    if (pdu_cset_class(&p) <= limit) continue;
    // Only sets that passed the class test use up the skip. With skip 2, maximum 3 and seven
    // matching sets, the third to the fifth are copied; out needs room for `maximum` entries.
    if (seen++ < skip) continue;
    if (copied >= maximum) break;
    out[copied++] = p;
  }
  return copied;
}

// A negative kind accepts every kind of the type. *set is zeroed first, so it reads 0/0 when
// nothing matches.
int32_t C_pdu_tstpcs(const ElemPtr* element, int32_t type, int32_t kind, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  for (const ElemPtr& p : pdu::all_parents(*element)) {
    if (C_mgqry_getgt(&p) != type || (kind >= 0 && C_mgqry_getsgt(&p) != kind)) continue;
    *set = p;
    return 1;
  }
  return 0;
}

// Kind a has no priority over kind b: if a parent of kind b is listed first, the answer is 2 even
// though one of kind a follows.
int32_t pdu_tstpcs2(const ElemPtr* element, int32_t type, int32_t kind_a, int32_t kind_b, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  for (const ElemPtr& p : pdu::all_parents(*element)) {
    if (C_mgqry_getgt(&p) != type) continue;
    int32_t kind = C_mgqry_getsgt(&p);
    if (kind != kind_a && kind != kind_b) continue;
    *set = p;
    return kind == kind_a ? 1 : 2;
  }
  return 0;
}

int32_t pdu_cset_common(int32_t type, int32_t kind, const ElemPtr* element, const ElemPtr* other, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  for (const ElemPtr& p : pdu::parent_sets(*element, type, kind)) {
    int32_t n = pdu::member_count(p);
    // The search starts at member 1 because member 0 is the set's own data element, not geometry
    // it relates.
    for (int32_t i = 1; i < n; ++i) {
      ElemPtr m{};
      if (pdu::set_member(p, i, &m) && m == *other) {
        *set = p;
        return 1;
      }
    }
  }
  return 0;
}

int32_t pdu_dimset_find(const ElemPtr* dimension, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  for (const ElemPtr& p : pdu::all_parents(*dimension)) {
    int32_t type = C_mgqry_getgt(&p);
    if (type != ELEM_CONSTR_SET_3031 && type != ELEM_CONSTR_SET_3032) continue;
    *set = p;
    return type;
  }
  return -1;
}

// With driving sets A and B listed in that order, A answers 1 and B answers 0. After B is deleted
// A is alone and answers 0 too, which is what makes it deletable.
int32_t pdu_dimset_shared(const ElemPtr* set) {
  ElemPtr dim{};
  if (!pdu::set_member(*set, 1, &dim)) return 0;
  std::vector<ElemPtr> driving = pdu::parent_sets(dim, ELEM_CONSTR_SET_3031, -1);
  return driving.size() >= 2 && driving.front() == *set ? 1 : 0;
}

int32_t C_pdu_getdmem(const ElemPtr* dimension, ElemPtr* first, ElemPtr* text) {
  *first = ElemPtr{0, 0};
  *text = ElemPtr{0, 0};
  pdu::set_member(*dimension, 0, first);
  int32_t n = pdu::member_count(*dimension);
  // The search includes member 0, so a dimension whose first member is a text returns that element
  // in both outputs.
  for (int32_t i = 0; i < n; ++i) {
    ElemPtr m{};
    if (pdu::set_member(*dimension, i, &m) && C_mgqry_getgt(&m) == ELEM_TEXT) {
      *text = m;
      break;
    }
  }
  return 0;
}

int32_t C_pdu_qrypls(const ElemPtr* element, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (C_mgqry_getgt(element) == ELEM_TEXT) return qry_text_kind(*element, 5, set);
  if (qry_is_dimension(*element)) return qry_dimension_kind(*element, set, nullptr);
  return 0;
}

// *value is written for drafting dimensions only; for a text or any other element it keeps what
// the caller put there.
int32_t pdu_elm_stepkind(const ElemPtr* element, double* value) {
  ElemPtr set{};
  if (C_mgqry_getgt(element) == ELEM_TEXT) return qry_text_kind(*element, 0, &set);
  if (qry_is_dimension(*element)) return qry_dimension_kind(*element, &set, value);
  return 0;
}

int32_t C_pdu_chkdmval(int32_t policy, int32_t type, int32_t kind, double value) {
  if (type != ELEM_CONSTR_SET_3031) return 0;
  if (policy == 1 && value < 0.0) return 1;
  // Written as a negation so that zero is refused under policy 2 as well.
  if (policy == 2 && !(value < 0.0)) return 1;
  // The limits apply to the magnitude because policy 2 lets negative values through: -400 for kind
  // 5 passes the sign test and is refused here, while -359 is accepted.
  double m = std::fabs(value);
  if ((kind == 5 || kind == 8) && m >= 360.0) return 1;
  if ((kind == 6 || kind == 7 || kind == 10) && m <= 1e-8) return 1;
  return 0;
}

// `flags` needs five entries. They are only ever set to 1, never cleared, so the caller must zero
// them first and can gather several sets into one array.
int32_t pdu_gset_dstatus(const ElemPtr* set, int32_t* flags) {
  if (C_mgqry_getgt(set) != ELEM_CONSTR_SET_3030) return 0;
  pdu::SetData sd;
  if (!pdu::sdata_load(*set, &sd)) return 0;
  int32_t any = 0;
  pdu::sdata_walk(sd.words, true, [&](const pdu::SetRecord& r) {
    if (r.node == 0) return;
    int32_t st = pdu_ds_status_d(r.node);
    if (st >= 1 && st <= 4) {
      flags[st - 1] = 1;
      any = 1;
    }
  });
  if (C_mgqry_getsgt(set) == kPduVertexSet) {
    ElemPtr line{};
    int32_t flag = 0, status = 0, third = 0;
    if (pdu::set_member(*set, 2, &line) && pdu_tag_state(0, &line, &flag, &status, &third) >= 0 && flag) {
      flags[4] = 1;
      any = 1;
    }
  }
  return any;
}

int32_t pdu_count_fixed(int32_t count, const ElemPtr* elements) {
  int32_t fixed = 0;
  for (int32_t i = 0; i < count; ++i) {
    ElemPtr s{};
    if (pdu_tstpcs2(&elements[i], ELEM_CONSTR_SET_3030, kPduAxisSet, kPduFixSet, &s) != 0) ++fixed;
  }
  // With a count of 0 this answers 1, so an empty list passes as fixed.
  return fixed >= count ? 1 : 0;
}

int32_t C_pdu_cseters(const ElemPtr* member, const ElemPtr* set) {
  if (C_mgqry_getpdb(member) == 0) return 2;
  // The set being released is left out of the search, since its own bit may still be on. A point
  // shared by two marked sets keeps its bits when the first is released and loses them with the
  // second.
  for (const ElemPtr& p : pdu::all_parents(*member))
    if (p != *set && C_mgqry_getpdb(&p) != 0) return 1;
  C_mgrpl_setpdb(0, member);
  C_merpl_setersb(0, member);
  return 0;
}

void C_pdu_csetdel(const ElemPtr* set) {
  int32_t n = pdu::member_count(*set);
  // Member 0 is included here, unlike in the searches, because the data element has to lose its
  // bits as well.
  for (int32_t i = 0; i < n; ++i) {
    ElemPtr m{};
    if (pdu::set_member(*set, i, &m)) C_pdu_cseters(&m, set);
  }
  if (C_mgqry_getersb(set) != 0) {
    C_mgrpl_setpdb(0, set);
    C_merpl_setersb(0, set);
  }
}

}  // extern "C"
