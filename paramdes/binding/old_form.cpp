// Dimension sets in the old form (the expression only in the dimension's
// text) and the current form (a hidden copy of the expression and a
// display state), converted over the drawing, its details and its parts.
#include "paramdes/binding/old_form.h"

#include <vector>

#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/view_param_data.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

std::vector<ElemPtr> of_dimension_sets(int32_t all_views) {
  std::vector<ElemPtr> sets = pdu::class7_walk(all_views, ELEM_CONSTR_SET_3031);
  for (const ElemPtr& s : pdu::class7_walk(all_views, ELEM_CONSTR_SET_3032)) sets.push_back(s);
  return sets;
}

// Calls f in the drawing (every view), then in every detail and every
// part made current, until f answers non-zero.
template <typename F>
int32_t of_each_context(F f) {
  pdu::ViewContext context;
  C_mltmi_mistrv(1);
  C_mgoper_setmcurp(nullptr, MD.current_instance);
  int32_t rc = f(1);
  ElemPtr start{0, 0}, first{}, next{};
  if (rc == 0 && C_meqry_nextd(&start, &first) == 0 && first.elem != 0) {
    for (ElemPtr d = first; rc == 0;) {
      context.enter(d);
      rc = f(0);
      if (C_meqry_nextd(&d, &next) != 0 || next.elem == 0 || next.elem == first.elem) break;
      d = next;
    }
  }
  ElemPtr part{0, 0};
  int32_t status = 0;
  for (bool started = false; rc == 0 && C_meqry_nextp(&part, &next, &status) == 0 && next.elem != 0;) {
    if (status == 0 || (status == 1 && started)) break;  // none, or back at the first
    started = true;
    context.enter(next);
    rc = f(0);
    part = next;
  }
  C_mltmi_mistrv(2);
  return rc;
}

}  // namespace

extern "C" {

int32_t pdu_filver_set(int32_t mode, const ElemPtr* set) {
  ElemPtr dimension{}, first{};
  if (!pdu::set_member(*set, 1, &dimension)) return 0;
  if (pdu_dimset_find(&dimension, &first) < 0 || first.elem != set->elem) return 0;
  int32_t state = pdu_dimdisp_get(set);
  if (mode == 0) {
    double value = 0.0;
    if (state != 0 || !pdu::dim_value(dimension, &value) || value >= 0.0) return 0;
    ElemPtr copy{};
    if (pdu_dimtxt_copy(&dimension, &copy) != 0 || !pdu::add_text_copy(*set, copy)) return -2;
    pdu_dimdisp_put(1, set);
    return 0;
  }
  if (state == 0) return 0;
  if (state == 2) pdu_dim_eval_all(2, &dimension);
  pdu::drop_text_copy(*set);
  pdu_dimdisp_put(0, set);
  if (state == 2) pdu_dimval_sign(0, &dimension);
  return 0;
}

int32_t C_pdu_filver(int32_t mode) {
  int32_t rc = of_each_context([mode](int32_t all_views) {
    for (const ElemPtr& s : of_dimension_sets(all_views)) {
      ElemPtr owner = pdu::owner_view(s);
      if (owner.elem != 0 && C_mgqry_getgt(&owner) == ELEM_VIEW) C_mgoper_activv(&owner);
      if (pdu_filver_set(mode, &s) != 0) return -1;
    }
    return 0;
  });
  return rc == 0 ? 0 : -1;
}

int32_t C_pdu_chkver(void) {
  return of_each_context([](int32_t all_views) {
    for (const ElemPtr& s : of_dimension_sets(all_views))
      if (pdu_dimdisp_get(&s) != 0) return 1;
    return 0;
  });
}

int32_t C_pdu_cvtpdset(void) {
  int32_t model = MD.current_instance, attributes = 0;
  C_mltmi_drmatr(1, model, &attributes);
  if (attributes & kModelConvertedBit) return 0;
  int32_t active = MD.active_instance;
  C_mltmi_miactv(model);
  int32_t rc = C_pdu_filver(0);
  if (active != 0) C_mltmi_miactv(active);
  C_mltmi_micrnt(model);
  return rc == 0 ? 0 : 1;
}

}  // extern "C"
