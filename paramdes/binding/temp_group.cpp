// The temporary group around a group edit.
#include "paramdes/binding/temp_group.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/core_block_list.h"
#include "paramdes/binding/selection_masks.h"
#include "paramdes/binding/set_data.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kAxisDirectionFirst = 10;  // 3030 kinds 10 and 11: along an axis line
constexpr int32_t kAxisDirectionLast = 11;

// Element pointers, each element once.
struct GroupPtrTraits {
  static bool empty(const ElemPtr& p) { return p.elem == 0; }
  static bool same(const ElemPtr& a, const ElemPtr& b) { return a.elem == b.elem && a.model == b.model; }
};
using PtrList = paramdes::CoreBlockList<ElemPtr, GroupPtrTraits>;

// The state is the result that C_pdu_group_chk reports, 1 when no edit is open. The saved list and
// the anchor pass from C_pdu_group_pdsav to C_pdu_group_pdrst.
struct GroupEdit {
  int32_t state = 1;
  PtrList saved;
  int32_t model = 0;
  ElemPtr anchor{0, 0};
};
GroupEdit g_edit;

// Callers delete from the group or add to it, so they walk this copy and not the group itself.
std::vector<ElemPtr> tg_members() {
  std::vector<ElemPtr> out;
  ElemPtr cur{0, 0}, next{};
  while (C_group_nxttmp(&cur, &next) == 0 && next.elem != 0) out.push_back(cur = next);
  return out;
}

bool tg_is_set_type(int32_t type) { return type == ELEM_PARAM_SET || pdu::is_cset_type(type); }

// An element held by a compound (a dimension's line, say) goes with it.
bool tg_compound_member(const ElemPtr& e) {
  for (const ElemPtr& p : pdu::all_parents(e))
    if (!tg_is_set_type(C_mgqry_getgt(&p))) return true;
  return false;
}

// Parameter sets count only with flag set and a kind from 100 to 102. Constraint sets count
// whatever the flag, except 3030 sets along an axis.
bool tg_watched_set(const ElemPtr& set, int32_t flag) {
  int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
  if (type == ELEM_PARAM_SET) return flag != 0 && kind >= 100 && kind <= 102;
  if (!pdu::is_cset_type(type)) return false;
  return !(type == ELEM_CONSTR_SET_3030 && kind >= kAxisDirectionFirst && kind <= kAxisDirectionLast);
}

// 1 when a set of the element has a visible member outside the group;
// hidden members go to `collect` when given (-1 when it cannot grow).
int pdu_tmp_helper(PtrList* collect, int32_t flag, const ElemPtr& e) {
  if (tg_compound_member(e)) return 0;
  for (const ElemPtr& set : pdu::all_parents(e)) {
    if (!tg_watched_set(set, flag)) continue;
    int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
    // In these sets a hidden member 2 is not collected; a visible one outside the group still
    // gives 1.
    bool direction_line = (type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) && (kind == 3 || kind == 4);
    for (int32_t i = 1, n = pdu::member_count(set); i < n; ++i) {
      ElemPtr m{};
      if (!pdu::set_member(set, i, &m)) continue;
      if (C_mgqry_gethidb(&m) == 1) {
        if (collect && !(direction_line && i == 2) && collect->add(m) != 0) return -1;
      } else if (C_group_inqtmp(&m) == 0) {
        return 1;
      }
    }
  }
  return 0;
}

bool tg_state_ok(int32_t flag) {
  int32_t state = C_group_chktmp();
  return state == 1 || (flag != 0 && state == 4);
}

}  // namespace

extern "C" {

// C_pdu_pdtmp_chk and C_pdu_pdtmp_add call this first, so that hidden elements left by an earlier
// addition are not examined as members in their own right.
int32_t C_pdu_pdtmp_del(void) {
  for (const ElemPtr& e : tg_members())
    if (C_mgqry_gethidb(&e) == 1 && C_mgqry_getpdb(&e) != 0) C_group_deltmp(&e);
  return 0;
}

int32_t C_pdu_pdtmp_chk(int32_t flag) {
  if (!tg_state_ok(flag)) return 0;
  C_pdu_pdtmp_del();
  for (const ElemPtr& e : tg_members())
    if (pdu_tmp_helper(nullptr, flag, e) == 1) return 1;
  return 0;
}

int32_t C_pdu_pdtmp_add(int32_t flag) {
  if (!tg_state_ok(flag)) return 0;
  C_pdu_pdtmp_del();
  PtrList collected;
  // Nothing joins the group until every member has passed; on 1 or -1 the collected elements are
  // dropped. Those that do join are not searched for sets of their own.
  for (const ElemPtr& e : tg_members())
    if (int rc = pdu_tmp_helper(&collected, flag, e); rc != 0) return rc;
  collected.each([](const ElemPtr& e) { C_group_addtmp(&e); });
  return 0;
}

int32_t C_pdu_group_beg(void) {
  if (GPCOM.area_switch != 0 || GPCOM.state3652 != 0) {
    g_edit.state = 1;
    return 1;
  }
  if (GPCOM.state152 != 0) {
    g_edit.state = 0;
    return 0;
  }
  int32_t rc = C_pdu_pdtmp_add(0);
  g_edit.state = rc;
  // A result of 1, a visible set member outside the group, is not returned here but stays in state
  // for C_pdu_group_chk.
  return rc == -1 ? -1 : 0;
}

int32_t C_pdu_group_end(void) {
  g_edit.state = 1;
  return C_pdu_pdtmp_del();
}

int32_t C_pdu_group_chk(void) {
  int32_t state = g_edit.state;
  // A failure is reported once; the next call answers 1.
  if (state == -1) g_edit.state = 1;
  return state;
}

// Saves the members for which C_pdu_pdelm answers 1 and takes the first of the others as the
// anchor. If the list cannot grow it is emptied, so that a partial one is never restored.
int32_t C_pdu_group_pdsav(void) {
  g_edit.saved.clear();
  g_edit.anchor = ElemPtr{0, 0};
  if (GPCOM.state3652 != 0) return 0;
  g_edit.model = MD.current_instance;
  for (const ElemPtr& e : tg_members()) {
    if (C_pdu_pdelm(&e, 1, 1, 0) == 1) {
      if (g_edit.saved.add(e) != 0) {
        g_edit.saved.clear();
        return -1;
      }
    } else if (g_edit.anchor.elem == 0) {
      g_edit.anchor = e;
    }
  }
  return 0;
}

void C_pdu_group_pdrst(void) {
  // When the check answers 0 for the anchor, the saved elements are forgotten instead of
  // regrouped. Without an anchor the test is skipped.
  if (g_edit.anchor.elem != 0 && C_group_chkgpbit(&g_edit.anchor) == 0) {
    g_edit.saved.clear();
    return;
  }
  auto regroup = [](const ElemPtr& e) {
    C_group_addtmp(&e);
    if (C_mgrpl_elmsho(&e) == 1 && C_mgqry_getbrtb(&e) == 0) C_disp_bright(2, &e);
  };
  g_edit.saved.each([&](const ElemPtr& e) {
    regroup(e);
    ElemPtr piece{};
    // A saved element may have been split, so its pieces, numbered from 1, are regrouped as well
    // until none is answered.
    for (int32_t i = 1; C_meqry_splchk(&e, i, &piece) == 0 && piece.elem != 0; ++i) regroup(piece);
  });
}

void C_pdu_group_pdend(void) {
  g_edit.saved.clear();
  g_edit.anchor = ElemPtr{0, 0};
}

}  // extern "C"
