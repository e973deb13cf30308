#include "paramdes/binding/solve_views.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/drafting_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dependent_elements.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/dim_relayout.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/binding/solver_tags.h"
#include "paramdes/solver/ksl.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// g_status values that the solve counts.
enum {
  kSolveOver = 2,
  kSolveNonAlgebraic = 3,
  kSolveNotConsistent = 4,
  kSolveNotChanged = 5,
  kSolveUnder = 7,
};
constexpr int32_t kSolveFlagFailed = 4;
constexpr int32_t kSolveFlagUnder = 5;
constexpr int32_t kSolveFailedCategory = 8;
constexpr double kSolveZeroValue = 1e-10;
constexpr int32_t kSolveCurveType = 15;

int32_t solve_sum(const int32_t* counts) {
  int32_t sum = 0;
  for (int i = 0; i < kPduSolveFlags; ++i) sum += counts[i];
  return sum;
}

// The elements of the current traversal after the classes are set; the
// walk ends before anything is changed.
std::vector<ElemPtr> solve_walk(int32_t all_views, int32_t last_class) {
  std::vector<int32_t> classes;
  for (int32_t i = 0; i < last_class && i < 8; ++i) classes.push_back(i + 1);
  return pdu::traversal_elements(classes, all_views);
}

std::vector<ElemPtr> solve_sets_walk(int32_t all_views) {
  return pdu::traversal_elements({7}, all_views, ELEM_CONSTR_SET_3031);
}

// 1 when the model is walked as one system (no views): walks then see
// every element.
int32_t solve_scope() {
  int32_t flag = 0;
  ElemPtr v{};
  C_meqry_getvdt(&flag, &v);
  return flag == 1 || C_parts_ckpartmd(1, MD.current_model) != 0 ? 1 : 0;
}

int32_t solve_current_view() {
  int32_t flag = 0;
  ElemPtr v{};
  C_meqry_getvdt(&flag, &v);
  return v.elem;
}

// Brings an element up to date after a solve or an undo by its type.
void solve_update(const ElemPtr& e) {
  switch (C_mgqry_getgt(&e)) {
    case ELEM_LINE:
      pdu_line_update(&e);
      break;
    case ELEM_CIRCLE:
      pdu_circle_update(&e);
      break;
    case ELEM_CURVE_15:
    case ELEM_CURVE_21:
      pdu_curve_update(&e);
      break;
    case ELEM_TEXT:
    case ELEM_GEOM_2001:
    case ELEM_GEOM_2002:
    case ELEM_COMPOUND_TEXT:
      pdu_geom_update(&e);
      break;
    case ELEM_DIM_3015:
    case ELEM_DIM_3016:
      pdu_dim_relayout(&e);
      break;
    default:
      break;
  }
}

// The same-side test of a kind-7 dimension set: members 2, 3 and 4 a line
// and two points; true when both points lie on one side of the line (or
// one of them on it).
bool solve_same_side(const ElemPtr& set) {
  ElemPtr line{}, p{}, q{};
  if (!pdu::set_member(set, 2, &line) || !pdu::set_member(set, 3, &p) || !pdu::set_member(set, 4, &q)) return false;
  if (C_mgqry_getgt(&line) != ELEM_LINE || C_mgqry_getgt(&p) != ELEM_POINT || C_mgqry_getgt(&q) != ELEM_POINT)
    return false;
  double rec[5], a[2], b[2];
  if (C_mgqry_retrve(&line, 5, 0, rec) != 0 || C_mgqry_retrve(&p, 2, 0, a) != 0 || C_mgqry_retrve(&q, 2, 0, b) != 0)
    return false;
  double da = rec[0] * a[0] + rec[1] * a[1] - rec[2];
  double db = rec[0] * b[0] + rec[1] * b[1] - rec[2];
  return da * db >= 0.0;
}

// The category of a tagged element for the diagnosis: 8 when its update
// failed, else its g_status.
int32_t solve_category(const ElemPtr& e) {
  int32_t flag = 0, status = 0, third = 0;
  if (pdu_tag_state(0, &e, &flag, &status, &third) < 0) return 0;
  return flag != 0 ? kSolveFailedCategory : status;
}

int32_t solve_pass(int32_t mode, const ElemPtr* element, int32_t* counts, bool second) {
  std::fill(counts, counts + kPduSolveFlags, 0);
  const int32_t active = solve_current_view();
  int32_t changed_node = 0;
  if (element && element->elem != 0) changed_node = std::max(pdu_tag_getnode(element), 0);
  pdu::visit_systems([&](int32_t all_views) {
    if (second) pdu_ds_set_non_algebraic(1);
    pdu_varyutl_save();
    int32_t node = all_views != 0 || solve_current_view() == active ? changed_node : 0;
    if (mode != 0) pdu_ds_evaluate(node != 0 ? 1 : 0, node);
    else pdu_ds_re_evaluate(node != 0 ? 1 : 0, node);
    for (const ElemPtr& e : solve_walk(all_views, 7)) pdu_elm_result(mode, &e, counts);
    C_pdu_varyutl_chg(0);
  });
  return solve_sum(counts);
}

// Rewrites a dimension's text from a value, taken off the display and
// drawn again around the change when `shown`: false when it failed.
bool solve_rewrite(const ElemPtr& dimension, double value, bool shown) {
  ElemPtr first{}, text{};
  C_pdu_getdmem(&dimension, &first, &text);
  int32_t st = 0;
  if (shown) SSR_ssr_ssr(5, 1, &dimension, &st);
  int32_t rc = elem_is_null(text) ? 1 : C_fkgp1_strdtx(&text, value);
  if (shown) SSR_ssr_ssr(5, 0, &dimension, &st);
  return rc == 0;
}

// Mode 0 takes an element off the display, 1 draws it normally, 2
// highlighted.
void solve_show(int32_t mode, const ElemPtr& e) {
  int32_t st = 0;
  if (mode == 0) SSR_ssr_ssr(5, 1, &e, &st);
  else if (mode == 1) C_disp_bright(1, &e);
  else if (mode == 2) C_disp_bright(2, &e);
}

// The elements of a view that belong to a constraint set and are shown.
template <typename Visit>
void solve_each_shown_constrained(int32_t all_views, int32_t last_class, Visit visit) {
  for (const ElemPtr& e : solve_walk(all_views, last_class))
    if (C_mgrpl_elmsho(&e) == 1 && C_pdu_qrycsp(0, &e) != 0) visit(e);
}

}  // namespace

extern "C" {

int32_t pdu_elm_dimstat(const ElemPtr* element, int32_t* counts) {
  int32_t set_flag = 0;
  for (const ElemPtr& set : pdu::all_parents(*element)) {
    int32_t type = C_mgqry_getgt(&set);
    if (type != ELEM_CONSTR_SET_3031 && type != ELEM_CONSTR_SET_3032) continue;
    int32_t kind = C_mgqry_getsgt(&set);
    pdu::SetData sd;
    if (pdu::sdata_load(set, &sd)) {
      pdu::sdata_walk(sd.words, true, [&](const pdu::SetRecord& r) {
        if (r.node == 0) return;
        int32_t status = (kind == 6 || kind == 10) ? pdu_ds_status_r(r.node) : pdu_ds_status_d(r.node);
        if (status >= 1 && status <= 4) {
          counts[status - 1] = 1;
          set_flag = 1;
        }
      });
    }
    if (kind == 7 && solve_same_side(set)) {
      counts[2] = 1;
      set_flag = 1;
    }
  }
  return set_flag;
}

}  // extern "C"

namespace {

// Whether the solve gave up a relation of the element's (a coincidence, a
// tangency, a midpoint, ...) that contradicts the others: the element is
// then placed by the rest and reads well defined, so the failure is told
// through the relation's own status.
bool solve_relation_given_up(const ElemPtr& element) {
  bool given_up = false;
  for (const ElemPtr& set : pdu::parent_sets(element, ELEM_CONSTR_SET_3030, -1)) {
    pdu::SetData sd;
    if (!pdu::sdata_load(set, &sd)) continue;
    pdu::sdata_walk(sd.words, false, [&](const pdu::SetRecord& r) {
      given_up |= r.node != 0 && pdu_ds_status_d(r.node) == ksl::D_NOT_CONSISTENT;
    });
  }
  return given_up;
}

}  // namespace

extern "C" {

int32_t pdu_elm_result(int32_t mode, const ElemPtr* element, int32_t* counts) {
  if (C_pdu_qrycsp(0, element) == 0) return 0;
  bool tagged = C_pdu_qrygsb(element) == 1;
  int32_t flag = 0, status = 0, third = 0;
  if (tagged && pdu_tag_state(0, element, &flag, &status, &third) >= 0) {
    flag = 0;
    pdu_tag_state(1, element, &flag, &status, &third);
  }
  solve_update(*element);
  if (!tagged) return pdu_elm_dimstat(element, counts);
  if (pdu_tag_state(0, element, &flag, &status, &third) < 0) return 0;
  if (flag != 0) counts[kSolveFlagFailed] = 1;
  if (solve_relation_given_up(*element)) {
    counts[kSolveNotConsistent - kSolveOver] = 1;
    return 1;
  }
  switch (status) {
    case kSolveOver:
    case kSolveNonAlgebraic:
    case kSolveNotConsistent:
    case kSolveNotChanged:
      counts[status - kSolveOver] = 1;
      return 1;
    case kSolveUnder:
      if (mode == 2 && C_mgqry_gethidb(element) == 0) counts[kSolveFlagUnder] = 1;
      return 1;
    default:
      return 0;
  }
}

int32_t C_pdu_newform(int32_t mode, const ElemPtr* element, int32_t* counts) {
  int32_t result = solve_pass(mode, element, counts, false);
  if (result != 0 && mode != 0 && counts[1] != 0) {
    C_pdu_oldform();
    result = solve_pass(mode, element, counts, true);
  }
  return result;
}

int32_t C_pdu_oldform(void) {
  pdu::visit_systems([](int32_t all_views) {
    pdu_ds_undo_evaluation();
    int32_t scratch[kPduSolveFlags] = {};
    for (const ElemPtr& e : solve_walk(all_views, 7)) pdu_elm_result(0, &e, scratch);
    C_pdu_varyutl_chg(1);
  });
  return 0;
}

int32_t C_pdu_newdim(int32_t mode) {
  int32_t result = 0;
  pdu::visit_systems([&](int32_t all_views) {
    for (const ElemPtr& set : solve_sets_walk(all_views)) {
      ElemPtr dimension{};
      if (!pdu::set_member(set, 1, &dimension)) continue;
      if (mode == 10) {
        C_mgrpl_chgwork(&dimension, 0);
        continue;
      }
      double stored = 0.0;
      pdu::dim_value(dimension, &stored);
      double old_value = -stored, new_value = 0.0;
      int32_t rc = pdu_dim_eval(1, &set, nullptr, &new_value);
      if (rc == -1) continue;
      if (old_value <= kSolveZeroValue) old_value = 0.0;
      // A negative result is refused and leaves the stored value: it
      // differs from any value a dimension can hold.
      bool differs = rc == 2 || (rc == 0 && new_value != old_value);
      if (rc != 0) new_value = old_value;
      bool rewrite_ok = true;
      if (pdu_dimdisp_get(&set) == 2 && differs) {
        if ((mode == 0 || mode == 1) && rc != 2) rewrite_ok = solve_rewrite(dimension, new_value, mode == 1);
        else if (mode == 11) C_mgrpl_chgwork(&dimension, 1);
      }
      if ((mode == 12 || mode == 13) && C_mgqry_getwork(&dimension) == 1)
        rewrite_ok = solve_rewrite(dimension, new_value, mode == 13) && rewrite_ok;
      if (!rewrite_ok || result == 100) {
        result = 100;
        continue;
      }
      if (C_pdu_chkdmval(0, ELEM_CONSTR_SET_3031, C_mgqry_getsgt(&set), new_value) != 0 || rc > 0) {
        result = 2;
        if (mode == 1 || mode == 13) C_disp_bright(2, &dimension);
      } else {
        result = std::max(result, 1);
      }
    }
  });
  return result;
}

int32_t C_pdu_dspctl(int32_t mode, int32_t flag) {
  int32_t drawn = 0;
  pdu::visit_systems([&](int32_t all_views) {
    solve_each_shown_constrained(all_views, flag != 0 ? 6 : 7, [&](const ElemPtr& e) {
      solve_show(mode, e);
      drawn = 1;
      // A curve's split pieces are drawn with it.
      if (C_mgqry_getgt(&e) != kSolveCurveType) return;
      ElemPtr piece{};
      for (int32_t i = 1; C_meqry_splchk(&e, i, &piece) == 0 && piece.elem != 0; ++i) solve_show(mode, piece);
    });
    C_pdu_varyutl_dsp(static_cast<uint32_t>(mode));
  });
  return drawn;
}

void pdu_dimval_refresh(void) {
  C_mgoper_rsttrv(1);
  for (const ElemPtr& set : solve_sets_walk(solve_scope())) pdu_dim_eval(1, &set, nullptr, nullptr);
  C_mgoper_rsttrv(2);
}

int32_t pdu_pdelm_show(int32_t mode, int32_t flag) {
  int32_t count = 0;
  C_mgoper_rsttrv(1);
  solve_each_shown_constrained(solve_scope(), flag != 0 ? 6 : 7, [&](const ElemPtr& e) {
    solve_show(mode, e);
    ++count;
  });
  C_mgoper_rsttrv(2);
  return count;
}

int32_t C_pdu_showbad(int32_t category) {
  int32_t selected = 5;
  switch (category) {
    case 2: selected = 0; break;
    case 3: selected = 1; break;
    case 4: selected = 2; break;
    case 5: selected = 3; break;
    case 8: selected = 4; break;
    default: break;
  }
  pdu::visit_systems([&](int32_t all_views) {
    solve_each_shown_constrained(all_views, 7, [&](const ElemPtr& e) {
      if (C_pdu_qrygsb(&e) == 1) {
        C_disp_bright(solve_category(e) == category ? 2 : 1, &e);
        return;
      }
      int32_t flags[kPduSolveFlags] = {};
      pdu_elm_dimstat(&e, flags);
      if (flags[selected] != 0) C_disp_bright(2, &e);
      else if (selected != 5) C_disp_bright(1, &e);
    });
    C_pdu_varyutl_dsp(1);
  });
  return 0;
}

}  // extern "C"
