// Copying the parametric data of the temporary group's elements into
// another view or part: the elements are copied with their tags, then the
// constraint, dimension and parameter sets that hold them, every member
// mapped to its copy and the axis lines to the target's own.  The whole
// model is saved first and put back on any failure.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/param_command_services.h"
#include "common/parts_services.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/core_block_list.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_tags.h"
#include "paramdes/binding/temp_group.h"
#include "paramdes/binding/view_param_data.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kCopyMode = 21;
constexpr int32_t kSetStoreMode = 15;
constexpr int32_t kMembersPerCall = 10;
constexpr int32_t kAxisAlongFirst = 10;
constexpr int32_t kAxisAlongSecond = 11;

// Element words of the sets met, each once; a word 0 is never an element.
struct VisitedWordTraits {
  static bool empty(int32_t w) { return w == 0; }
  static bool same(int32_t a, int32_t b) { return a == b; }
};
using VisitedList = paramdes::CoreBlockList<int32_t, VisitedWordTraits>;

struct CopyTarget {
  int32_t model = 0;
  ElemPtr first_axis{}, second_axis{};
};

std::vector<ElemPtr> pc_group() {
  std::vector<ElemPtr> out;
  ElemPtr cur{0, 0}, next{};
  while (C_group_nxttmp(&cur, &next) == 0 && next.elem != 0) out.push_back(cur = next);
  return out;
}

bool pc_component(const ElemPtr& e) {
  for (const ElemPtr& p : pdu::all_parents(e)) {
    int32_t t = C_mgqry_getgt(&p);
    if (t != ELEM_PARAM_SET && !pdu::is_cset_type(t)) return true;
  }
  return false;
}

// The copy of a member: an axis line of the target where the set stands
// for one, else the copy the element's work word names.
ElemPtr pc_map(const ElemPtr& set, int32_t i, const ElemPtr& member, const CopyTarget& target) {
  int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
  if (type == ELEM_CONSTR_SET_3030 && C_mgqry_gethidb(&member) == 1) {
    if (kind == kAxisAlongFirst) return target.first_axis;
    if (kind == kAxisAlongSecond) return target.second_axis;
  }
  if ((type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) && i == 2) {
    if (kind == 3) return target.first_axis;
    if (kind == 4) return target.second_axis;
  }
  return ElemPtr{target.model, C_mgqry_getwork(&member)};
}

// Copies one set: its data element, its members mapped, its header.  false
// when a store fails.
bool pc_copy_set(const ElemPtr& set, const CopyTarget& target, ElemPtr* made) {
  int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
  if (type != ELEM_PARAM_SET && !pdu::is_cset_type(type)) return true;
  ElemPtr data{};
  if (!pdu::set_member(set, 0, &data)) return false;
  int32_t attr[kElemAttrWords] = {};
  std::vector<int32_t> words(static_cast<size_t>(C_mgqry_getdleng(&data)));
  if (C_mgqry_retrvh(&data, attr) != 0 ||
      (!words.empty() && C_mgqry_retrve_l(&data, static_cast<int32_t>(words.size()), 0, words.data()) != 0))
    return false;
  ElemPtr new_data{};
  int32_t st = 1;
  C_mgoper_modset(1, kSetStoreMode);
  C_mgcrt_stoelm_l(attr, static_cast<int32_t>(words.size()), words.data(), &new_data, &st);
  C_mgoper_modset(2, kSetStoreMode);
  if (st != 0) return false;
  std::vector<ElemPtr> members{new_data};
  for (int32_t i = 1, n = pdu::member_count(set); i < n; ++i) {
    ElemPtr m{};
    if (!pdu::set_member(set, i, &m)) return false;
    ElemPtr mapped = pc_map(set, i, m, target);
    if (mapped.elem == 0) return false;
    members.push_back(mapped);
  }
  // Up to ten members go with the set, the rest in calls of ten.
  int32_t first = static_cast<int32_t>(members.size()) < kMembersPerCall ? static_cast<int32_t>(members.size())
                                                                          : kMembersPerCall;
  st = 1;
  if (C_mecrt_makset(type, kind, first, members.data(), made, &st) != 0 || st != 0) return false;
  for (size_t at = static_cast<size_t>(first); at < members.size(); at += kMembersPerCall) {
    int32_t n = static_cast<int32_t>(std::min<size_t>(kMembersPerCall, members.size() - at));
    if (C_merpl_addmem(made, n, members.data() + at) != 0) return false;
  }
  int32_t header[kElemAttrWords] = {};
  if (C_mgqry_retrvh(&set, header) != 0 || C_mgrpl_replch(made, header) != 0) return false;
  if (type == ELEM_CONSTR_SET_3031) {
    double old_value = 0.0, new_value = 0.0;
    pdu_dim_eval(0, made, &old_value, &new_value);
  }
  pdu_cset_setpdb(made);
  return true;
}

// Copies every element of the group into the target, leaving the copy's
// word in the source's work word.
int pc_copy_elements(const std::vector<ElemPtr>& group, const CopyTarget& target) {
  double frame[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  C_meoper_ptrax(1, nullptr);
  for (const ElemPtr& e : group) {
    if (pc_component(e)) continue;
    ElemPtr copy{};
    int32_t st = 1;
    if (C_mgrpl_trelem(kCopyMode, frame, frame, &e, &copy, &st) != 0 || st != 0 || copy.elem == 0) return -2;
    int32_t mode = C_parts_gtmodelm();
    C_parts_stmodelm(1);
    C_mgrpl_chgwork(&e, copy.elem);
    C_parts_stmodelm(mode);
    if (C_pdu_qrygsb(&e) != 0) {
      C_meers_deladta(&copy, 0, kPduTagCode);
      if (C_pdu_apgsb(&copy) != 0) return -2;
    }
  }
  (void)target;
  return 0;
}

int pc_visit(const std::vector<ElemPtr>& group, VisitedList* visited) {
  for (const ElemPtr& e : group) {
    if (pc_component(e)) continue;
    for (const ElemPtr& p : pdu::all_parents(e)) {
      int32_t type = C_mgqry_getgt(&p), kind = C_mgqry_getsgt(&p);
      ElemPtr entered{0, 0};
      // The target has an axis set of its own (step 3): the source's is
      // not copied, its origin being no element of the group.
      if ((type == ELEM_PARAM_SET && kind >= 100 && kind <= 102) ||
          (type == ELEM_CONSTR_SET_3030 && kind != kPduAxisSet))
        entered = p;
      else if (type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) pdu::set_member(p, 1, &entered);
      if (entered.elem != 0 && visited->add(entered.elem) != 0) return -1;
    }
  }
  return 0;
}

int pc_copy_visited(const std::vector<int32_t>& words, const CopyTarget& target, bool parameters) {
  for (int32_t w : words) {
    ElemPtr e{target.model, w};
    int32_t type = C_mgqry_getgt(&e);
    ElemPtr made{};
    if (!parameters && type == ELEM_CONSTR_SET_3030) {
      if (!pc_copy_set(e, target, &made)) return -2;
    } else if (!parameters && (type == ELEM_DIM_3015 || type == ELEM_DIM_3016)) {
      for (const ElemPtr& p : pdu::all_parents(e)) {
        int32_t t = C_mgqry_getgt(&p);
        if ((t == ELEM_CONSTR_SET_3031 || t == ELEM_CONSTR_SET_3032) && !pc_copy_set(p, target, &made)) return -2;
      }
    } else if (parameters && type == ELEM_PARAM_SET) {
      if (!pc_copy_set(e, target, &made)) return -2;
      int32_t kind = C_mgqry_getsgt(&made);
      ElemPtr text{};
      std::string chars;
      if ((kind != 100 && kind != 101) || !pdu::set_member(made, 1, &text) || !pdu::text_read(text, &chars, nullptr))
        continue;
      char name[kPduParamNameChars + 1] = {};
      double value = 0.0;
      int32_t rc = C_fkpd_asignprm(chars.data(), static_cast<int32_t>(chars.size()), name, &value);
      int32_t index = rc == 0 || rc == 2 ? C_pdu_prmfind(name) : -1;
      ElemPtr table{};
      int32_t used = 0;
      char n[kPduParamNameChars], t[kPduParamTextChars];
      double v = 0.0;
      int32_t fields[4] = {};
      if (index < 0 || C_pdu_qrycptb(1, &table, &used) < 0 || C_pdu_rtcprm(&table, index, n, t, &v, fields) != 0)
        continue;
      fields[0] = kind == 100 ? 1 : 2;
      pdu_putcprm(&table, index, n, t, v, fields);
    }
  }
  return 0;
}

// The parameters no copied set or expression uses are dropped.
void pc_drop_unused() {
  ElemPtr table{};
  int32_t used = 0;
  if (C_pdu_qrycptb(1, &table, &used) < 0) return;
  for (int32_t i = used - 1; i >= 0; --i) {
    char n[kPduParamNameChars + 1] = {}, t[kPduParamTextChars];
    double v = 0.0;
    int32_t fields[4] = {};
    if (C_pdu_rtcprm(&table, i, n, t, &v, fields) == 0 && fields[0] == 0 && fields[1] == 0) pdu_prmdel(n);
  }
}

// Steps 2 to 8 of the copy; the caller restores the model on failure.
int pc_run(const ElemPtr& target_view, pdu::ViewContext& context) {
  std::vector<ElemPtr> group = pc_group();
  if (group.empty()) return -1;
  // The source's parameters.
  context.enter(pdu::owner_view(group.front()));
  std::vector<ParamEntry> source;
  ElemPtr table{};
  int32_t used = 0;
  if (C_pdu_qrycptb(1, &table, &used) >= 0) {
    for (int32_t i = 0; i < used; ++i) {
      ParamEntry e{};
      int32_t fields[4] = {};
      double value = 0.0;  // the entry's double is not aligned for a pointer
      if (C_pdu_rtcprm(&table, i, e.name, e.text, &value, fields) != 0) continue;
      e.value = value;
      e.field3 = static_cast<int16_t>(fields[2]);
      e.field4 = static_cast<int16_t>(fields[3]);
      source.push_back(e);
    }
  }
  context.enter(target_view);
  if (C_pdu_qrycptb(0, &table, &used) < 0 && C_pdu_putcptb(0, kPduParamGrowth) != 0) return -2;
  if (C_pdu_qrycptb(1, &table, &used) >= 0 && used > 0) return -3;
  if (!source.empty()) {
    if (C_pdu_putcptb(1, static_cast<int32_t>(source.size())) != 0 || C_pdu_qrycptb(1, &table, &used) < 0) return -2;
    for (size_t i = 0; i < source.size(); ++i) {
      const ParamEntry& e = source[i];
      int32_t fields[4] = {0, 0, e.field3, e.field4};
      if (pdu_putcprm(&table, static_cast<int32_t>(i), e.name, e.text, e.value, fields) != 0) return -2;
    }
  }
  // The target's axis lines.
  CopyTarget target;
  target.model = target_view.model;
  ElemPtr axis{};
  if (pdu_axis_ensure(0, &axis) == 7 || !pdu::set_member(axis, 2, &target.first_axis) ||
      !pdu::set_member(axis, 3, &target.second_axis))
    return -2;
  if (int rc = pc_copy_elements(group, target); rc != 0) return rc;
  VisitedList visited;
  if (pc_visit(group, &visited) != 0) return -1;
  std::vector<int32_t> words;
  visited.each([&](int32_t w) { words.push_back(w); });
  if (int rc = pc_copy_visited(words, target, false); rc != 0) return rc;
  if (C_pdu_qrycptb(1, &table, &used) >= 0 && used > 0) {
    if (int rc = pc_copy_visited(words, target, true); rc != 0) return rc;
  }
  visited.clear();
  C_pdu_pdtmp_del();
  pc_drop_unused();
  return 0;
}

}  // namespace

extern "C" {

int32_t C_pdu_pdcopy(const ElemPtr* target) {
  int32_t type = C_mgqry_getgt(target);
  if ((type != ELEM_VIEW && type != ELEM_DETAIL && type != ELEM_PART_HEADER) || target->model != MD.current_instance)
    return -4;
  // The scratch model holds the command's snapshot while one is taken.
  if (pdu_snapshot_held()) return -1;
  if (int32_t rc = C_pdu_pdtmp_add(1); rc != 0) {
    C_pdu_pdtmp_del();
    return rc;
  }
  int32_t model = MD.current_instance;
  if (C_mdlut_mdlsave(model, kPduScratchModel) != 0) return -1;
  pdu_pdcopy_mark(1);
  int32_t rc = 0;
  {
    pdu::ViewContext context;
    rc = pc_run(*target, context);
  }
  if (rc != 0) C_mdlut_mdlrstr(model, kPduScratchModel);
  C_mltmi_miclos(C_mltmi_mifind(kPduScratchModel));
  pdu_pdcopy_mark(0);
  return rc;
}

}  // extern "C"
