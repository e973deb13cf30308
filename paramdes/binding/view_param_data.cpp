// Freeing, erasing and cleaning the parametric data of a view, and the
// snapshot of the whole model that the parametric command takes back.
#include "paramdes/binding/view_param_data.h"

#include <vector>

#include "common/param_command_services.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/solver_systems.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Removes parametric data at three scopes: the sets of the temporary group's elements, a whole
// view, detail or part, and the leftovers of a view with nothing constrained in it. The calls act
// on the current view, so a ViewContext saves that state, enter moves it to the owner and the
// destructor puts it back. The modes of pdu_snapshot share one saved model: mode 0 must succeed
// before mode 1 restores anything.
struct Snapshot {
  bool held = false;
  int32_t model = 0;
};
Snapshot g_snapshot;

bool vpd_view_type(int32_t type) {
  return type == ELEM_VIEW || type == ELEM_DETAIL || type == ELEM_PART_HEADER;
}

int32_t vpd_view_count() {
  int32_t n = 0;
  ElemPtr cur{0, 0}, next{};
  while (C_meqry_nextv(&cur, &next) == 0 && next.elem != 0) {
    // The first step is exempt, since cur is still 0/0; later, a walk that stays on the same view
    // ends here.
    if (n > 0 && next.elem == cur.elem) break;
    if (++n > 1) break;  // several is all that matters
    cur = next;
  }
  return n;
}

bool vpd_table_empty(int32_t which) {
  ElemPtr table{};
  int32_t used = 0;
  // A failed query counts as not empty, so a table that cannot be read is kept.
  return C_pdu_qrycptb(which, &table, &used) >= 0 && used == 0;
}

// The view's table goes with the solver system whose handle it holds.
void vpd_erase_view_table() {
  pdu_sys_delete_view();
  pdu_cptb_erase(0);
}

}  // namespace

namespace pdu {

ViewContext::ViewContext() {
  C_meqry_getvdp(view_);
  C_meoper_ptrax(11, axis_);
  part_ = C_mgqry_getmcurp(MD.current_instance);
}

ViewContext::~ViewContext() {
  ElemPtr part{MD.current_instance, part_};
  C_mgoper_setmcurp(part_ ? &part : nullptr, MD.current_instance);
  C_meoper_setvdp(view_);
  C_meoper_ptrax(13, axis_);
}

void ViewContext::enter(const ElemPtr& owner) {
  int32_t type = C_mgqry_getgt(&owner);
  // For a view or detail the current part is cleared, so the one set before does not stay current.
  C_mgoper_setmcurp(type == ELEM_PART_HEADER ? &owner : nullptr, owner.model);
  if (type == ELEM_VIEW) C_mgoper_activv(&owner);
  else if (type == ELEM_DETAIL) C_mgoper_activd(1, &owner);
  C_mecrt_ststoelm(&owner);
}

ElemPtr owner_view(const ElemPtr& element) {
  ElemPtr cur = element, up{};
  for (int depth = 0; depth < 64; ++depth) {
    // A lookup error, a zero owner or an element that owns itself ends the climb with 0/0. The
    // element itself is not tested, only its owners.
    if (C_mgqry_getvwptr(&cur, &up) != 0 || up.elem == 0 || up.elem == cur.elem) break;
    if (vpd_view_type(C_mgqry_getgt(&up))) return up;
    cur = up;
  }
  return ElemPtr{0, 0};
}

}  // namespace pdu

extern "C" {

void pdu_pdclean(void) {
  bool constrained = false;
  for (const ElemPtr& e : pdu::class7_walk(0, -1)) constrained = constrained || pdu_cset_class(&e) == 2;
  if (constrained) return;
  C_pdu_mfree();
  if (vpd_table_empty(0)) vpd_erase_view_table();
  if (vpd_view_count() > 1 && vpd_table_empty(1)) pdu_cptb_erase(1);
}

int32_t C_pdu_pdfree(void) {
  ElemPtr first{0, 0};
  if (C_group_nxttmp(&first, &first) != 0 || first.elem == 0) return -1;
  // Lives until the return, so pdu_pdclean below still works on the owner's view.
  pdu::ViewContext context;
  ElemPtr owner = pdu::owner_view(first);
  if (owner.elem != 0) context.enter(owner);
  std::vector<ElemPtr> group;
  // The group is listed in full first, as deleting sets during the walk could change what it steps
  // through.
  ElemPtr cur{0, 0}, next{};
  while (C_group_nxttmp(&cur, &next) == 0 && next.elem != 0) group.push_back(cur = next);
  // The second pass takes the sets that the first left because another
  // element of the group still held them.
  for (int pass = 0; pass < 2; ++pass)
    for (const ElemPtr& e : group) pdu_elm_csets_delete_unlinked(&e);
  pdu_tmp_prmsets_delete();
  pdu_pdclean();
  return 0;
}

int32_t C_pdu_pders(const ElemPtr* element) {
  if (!vpd_view_type(C_mgqry_getgt(element)) || element->model != MD.current_instance) return -1;
  pdu::ViewContext context;
  context.enter(*element);
  C_pdu_mfree();
  C_pdu_cptfree();
  vpd_erase_view_table();
  return 0;
}

int32_t pdu_snapshot(int32_t mode) {
  switch (mode) {
    case 0: {
      // Cleared first, so a failed save leaves nothing for mode 1 to restore.
      g_snapshot.held = false;
      g_snapshot.model = MD.current_instance;
      C_pdu_mbreak();
      int32_t rc = C_mdlut_mdlsave(g_snapshot.model, kPduScratchModel);
      // Relinked before the result is tested, so the link is back after a failed save too.
      C_pdu_mlink();
      if (rc != 0) return -1;
      g_snapshot.held = true;
      return 0;
    }
    case 1:
      if (!g_snapshot.held) return 0;
      C_pdu_mbreak();
      C_mdlut_mdlrstr(g_snapshot.model, kPduScratchModel);
      C_pdu_mlink();
      SSR_mlsr_ModelExpose(g_snapshot.model, 1);
      return 0;
    case 2:
      C_mltmi_miclos(C_mltmi_mifind(kPduScratchModel));
      g_snapshot.held = false;
      return 0;
  }
  return 0;
}

int32_t pdu_snapshot_held(void) { return g_snapshot.held ? 1 : 0; }

}  // extern "C"
