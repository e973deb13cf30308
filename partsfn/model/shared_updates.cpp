// Updates of the shared uses of parts.
#include "partsfn/model/shared_updates.h"

#include <vector>

#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/part_edits.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

using namespace parts_links;

// Brings the other uses of an edited part into line with it. C_parts_sharedpa saves the model and
// runs phase 1, in which each use is emptied, receives a copy of the master moved to its own
// placement and takes over the copy's header. If a use fails, the saved model is restored and
// phase 2 empties and marks the uses instead. The marker word links the runs: a use marked by
// phase 2 is picked up by a later run over the whole model.
constexpr int32_t kSharedBackup = 7001;
constexpr int32_t kSharedCopyCode = 31;
constexpr int32_t kSharedAxisDoubles = 5;
constexpr int32_t kSharedSilent = 2;
constexpr int32_t kSharedRedraw = 2;
constexpr uint32_t kSharedUpdateMessage = 85;
constexpr int32_t kSharedNestedList = 4;
// Both bits must be set. After a successful update only the attention bit goes, so flags of 3
// become 1.
constexpr int32_t kSharedCellFlags = 3;  // part mode and an unexpected attention
constexpr int32_t kSharedAttentionBit = 2;

bool shared_own_unmarked(const ElemPtr& part) {
  return C_parts_ckpaclas(&part) == PART_CLASS_OWN && C_mgqry_gethlw(&part) == 0;
}

// The other uses of the master: the part elements of the other members of
// its header's parent set.
std::vector<ElemPtr> shared_other_uses(const ElemPtr& master_header) {
  std::vector<ElemPtr> uses;
  ElemPtr set{0, 0};
  // A master whose header has no parent set has no other uses, and the empty result counts as
  // success.
  if (C_mgqry_getpar(&master_header, 1, 0, &set) < 1 || set.elem == 0) return uses;
  for (int32_t i = 0;; ++i) {
    ElemPtr member{0, 0};
    if (C_meqry_getmem(&set, 1, i, &member) < 1 || member.elem == 0) break;
    if (same(member, master_header)) continue;
    ElemPtr use = element_of(member);
    if (use.elem != 0) uses.push_back(use);
  }
  return uses;
}

void shared_erase_display(const ElemPtr& use, int32_t message_mode, int32_t display_mode) {
  if (display_mode != kSharedRedraw || message_mode == kSharedSilent) return;
  int32_t status = 0;
  SSR_ssr_ssr(5, 1, &use, &status);
}

// The copied header and the headers nested in it join the part-header list.
int32_t shared_register_copy(const ElemPtr& header) {
  int32_t rc = C_parts_gtnestpa(2, kSharedNestedList, &header, 0);
  std::vector<int32_t> headers;
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kSharedNestedList)); n && n->element != 0; n = n->forward)
    headers.push_back(n->element);
  // The numbers are already copied out, so the list is cleared before the result is tested and a
  // failure does not leave it filled.
  C_parts_clrarea(1 << kSharedNestedList);
  if (rc != PARTS_OK) return PARTS_NO_MEMORY;
  for (int32_t h : headers) {
    ElemPtr e{header.model, h};
    rc = parts_header_list_add(&e);
    if (rc != PARTS_OK) return rc;
  }
  return PARTS_OK;
}

// Phase 1 for one use.
int32_t shared_update_use(const ElemPtr& use, int32_t message_mode, int32_t display_mode, int32_t selection,
                          const ElemPtr& master, const ElemPtr& master_header) {
  int32_t status = 0;
  // Tested before the selection, so in this case unmarked uses are erased as well.
  if (C_parts_ckdoersp(&master) == 1) return C_mgers_erasee(&use, &status) == 0 ? PARTS_OK : PARTS_NO_MEMORY;
  if (selection == 1 && C_mgqry_gethlw(&use) == 0) return PARTS_OK;
  if (message_mode != kSharedSilent) {
    C_parts_dspmsg(parts_message_id_of(7, kSharedUpdateMessage));
    C_parts_msgid3(21, &use);
  }
  // Both placements are read before the use is emptied. The copy is carried from the first to the
  // second: with equal direction and scale, a master at (0, 0) and a use at (100, 50), a point at
  // (10, 0) lands at (110, 50).
  double master_axis[kSharedAxisDoubles], use_axis[kSharedAxisDoubles];
  C_mgqry_retrve(&master, kSharedAxisDoubles, 0, master_axis);
  C_mgqry_retrve(&use, kSharedAxisDoubles, 0, use_axis);
  ElemPtr container = owner_of(use);
  ElemPtr container_part = is_header(container) ? element_of(container) : ElemPtr{0, 0};
  // A use inside a marked container part is passed over and counts as done. For a container that
  // is no part header the element stays 0 and the test does not apply.
  if (container_part.elem != 0 && C_mgqry_gethlw(&container_part) != 0) return PARTS_OK;

  // The display state is read now because the emptying and the swap come before the place where it
  // is put back.
  bool shown = C_mgrpl_elmsho(&use) == 1;
  int32_t show_flag = C_mgqry_getshob(&use), second_show = C_mgqry_getshob2(&use);
  C_mecrt_ststoelm(&container);
  shared_erase_display(use, message_mode, display_mode);
  if (C_parts_erasepa(2, &use) != PARTS_OK) return PARTS_NO_MEMORY;
  parts_desc_handover(&use);

  C_parts_stshrdpa(1);
  C_parts_stsetnam(1);
  ElemPtr copy{0, 0};
  int32_t rc = C_mgrpl_trelem(kSharedCopyCode, master_axis, use_axis, &master, &copy, &status);
  // Both switches go off before the result is looked at, so a failed copy does not leave them on.
  C_parts_stshrdpa(0);
  C_parts_stsetnam(0);
  C_mecrt_ststoelm(nullptr);
  if (rc != 0 || status != 0 || copy.elem == 0) return rc != 0 ? rc : PARTS_MODEL_FULL;

  // Z value and contour switch are the use's own, not the master's, so they go onto the copy
  // before the swap. Where the use gives none, the copy is left as it is.
  double z = 0.0;
  if (C_parts_gtzvalue(&use, &z) == PARTS_OK && C_parts_stzvalue(&copy, z) != PARTS_OK) return PARTS_MODEL_FULL;
  int32_t contour = 0;
  if (C_parts_gtcontsw(&use, &contour) == PARTS_OK && C_parts_stcontsw(&copy, contour) != PARTS_OK)
    return PARTS_MODEL_FULL;
  C_mgrpl_chghlw(&use, 0);
  // The use element survives and takes the copied header; the copy is left with the old one, and
  // erasing it below removes both. The header has to be read again after this line.
  parts_swap_headers(&use, &copy);
  ElemPtr new_header = header_of(use);
  rc = shared_register_copy(new_header);
  if (rc != PARTS_OK) return rc;
  C_mgrpl_chghcolr(&use, C_mgqry_gethcolr(&master));
  // The kind is set on element and header alike, so the two do not disagree.
  int32_t kind = C_mgqry_getsgt(&master_header);
  C_mgrpl_chgsgt(&use, kind);
  C_mgrpl_chgsgt(&new_header, kind);
  if (C_parts_erasepa(1, &copy) != PARTS_OK || C_mgers_erasez(&copy, &status) != 0) return PARTS_NO_MEMORY;

  if (shown) {
    if (display_mode == kSharedRedraw && message_mode != kSharedSilent) C_mgrpl_sho(11, &use);
  } else {
    C_mgrpl_setshob(show_flag, &use);
    C_mgrpl_setshob2(second_show, &use);
    if (second_show != 0) parts_nested_members_display(4, &use);
  }
  return PARTS_OK;
}

// Phase 2 for one use: emptied, marked out of date, the master's id given.
int32_t shared_repair_use(const ElemPtr& use, int32_t message_mode, int32_t display_mode, const ElemPtr& master) {
  shared_erase_display(use, message_mode, display_mode);
  // The result is kept but not acted on until the end, so a use that could not be emptied is still
  // marked and given the master's id.
  int32_t rc = C_parts_erasepa(2, &use);
  parts_desc_handover(&use);
  C_mgrpl_chghlw(&use, 1);
  PartId id{};
  if (C_parts_gtpartid(3, &master, &id) == PARTS_OK) C_parts_stpartid(3, &use, id);
  if (display_mode == kSharedRedraw && message_mode != kSharedSilent) C_mgrpl_sho(11, &use);
  return rc;
}

}  // namespace

extern "C" {

int32_t parts_update_shares(int32_t phase, int32_t message_mode, int32_t display_mode, int32_t selection,
                            const ElemPtr* master, const ElemPtr* master_header) {
  for (const ElemPtr& use : shared_other_uses(*master_header)) {
    // The uses were gathered beforehand, and updating one may have removed another from the model.
    if (!valid(use)) continue;
    int32_t rc = phase == 1 ? shared_update_use(use, message_mode, display_mode, selection, *master, *master_header)
                            : shared_repair_use(use, message_mode, display_mode, *master);
    if (rc != PARTS_OK) return rc;
  }
  return PARTS_OK;
}

int32_t parts_update_all_shares(int32_t phase, int32_t message_mode, int32_t) {
  int32_t model = MD.current_instance;
  // The edited active parts of the views, then of the details.
  int32_t rc = PARTS_OK;
  // Once a use has failed, the remaining cells are skipped. The callback returns true only where
  // it has changed the cell's flags.
  for_each_cell(model, [&](const ElemPtr&, bool, CelInfo& info) {
    if (rc != PARTS_OK || info.part == 0 || (info.flags & kSharedCellFlags) != kSharedCellFlags) return false;
    ElemPtr part{model, info.part};
    if (!valid(part) || !shared_own_unmarked(part)) return false;
    ElemPtr header = header_of(part);
    rc = parts_update_shares(phase, message_mode, kSharedRedraw, 2, &part, &header);
    if (rc != PARTS_OK) return false;
    info.flags &= ~kSharedAttentionBit;
    return true;
  });
  if (rc != PARTS_OK) return rc;
  // The out-of-date uses of every part.
  std::vector<ElemPtr> headers;
  // The headers are gathered first because the updates create and erase headers; each is checked
  // again before use.
  for_each_header(model, [&](const ElemPtr& h) {
    headers.push_back(h);
    return true;
  });
  for (const ElemPtr& h : headers) {
    if (!valid(h)) continue;
    ElemPtr part = element_of(h);
    // A marked part is itself out of date and must not serve as master. Selection 1 then touches
    // only the marked uses of the good ones.
    if (part.elem == 0 || !valid(part) || !shared_own_unmarked(part)) continue;
    rc = parts_update_shares(phase, message_mode, kSharedRedraw, 1, &part, &h);
    if (rc != PARTS_OK) return rc;
  }
  return PARTS_OK;
}

int32_t C_parts_sharedpa(int32_t message_mode, int32_t scope, const ElemPtr* part) {
  ElemPtr header{0, 0};
  if (scope == 2) {
    if (C_parts_ckpaptr(part, &header) != PARTS_OK || !shared_own_unmarked(*part)) return PARTS_BAD_POINTER;
  }
  int32_t model = MD.current_instance;
  if (C_mdlut_mdlsave(model, kSharedBackup) != 0) return PARTS_NO_MEMORY;
  int32_t view[4] = {};
  C_meqry_getvdp(view);
  int32_t model_mode = C_parts_gtmodelm();
  // The previous mode is put back at the end on both paths.
  C_parts_stmodelm(1);
  auto run = [&](int32_t phase) {
    return scope == 2 ? parts_update_shares(phase, message_mode, kSharedRedraw, 2, part, &header)
                      : parts_update_all_shares(phase, message_mode, scope);
  };
  int32_t rc = run(1);
  if (rc != PARTS_OK) {
    C_mdlut_mdlrstr(model, kSharedBackup);
    C_mltmi_miattr(model, 3, 1);
    C_mltmi_miactv(model);
    C_init1_intsym(1);
    // Runs on the restored model, so every use is treated alike, including those phase 1 had
    // already updated. Its result is dropped, and the caller gets the code of the failure in phase
    // 1.
    run(2);
  }
  C_mgqry_update(1);
  C_parts_dwgclose(C_mltmi_mifind(kSharedBackup));
  C_meoper_setvdp(view);
  C_parts_stmodelm(model_mode);
  if (message_mode != kSharedSilent) {
    C_parts_clrmsg(parts_message_id_of(7, kSharedUpdateMessage));
    if (rc != PARTS_OK) C_parts_wdwssr(PARTS_WDW_CLEAR | PARTS_WDW_REDRAW | 2);
    C_parts_msgid3(11, part);
  }
  return rc;
}

}  // extern "C"
