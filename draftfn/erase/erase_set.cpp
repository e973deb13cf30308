// Block 19: the erase of the current set shared by the items, the marking
// of the elements that may not go, and the reading of pending menu picks.
#include <set>
#include <utility>

#include "draftfn/erase/erase_commands.h"
#include "platform/coredata/drafting_blocks.h"

namespace {

using namespace draftfn_erase;  // NOLINT: the family's own helpers

using SetKey = std::pair<int32_t, int32_t>;

// Erases or removes one element of the set by its element state; true when
// the element was handled (the walk then starts again from the beginning).
bool delset_one(const ElemPtr& e, const Header& h, int32_t state, int32_t* result) {
  if (state == 0) {
    if (h.type == 3011 && h.sub == 2) return false;
    if (is_compound(h.type)) {
      const int32_t kept = FKCMC2.removal;
      FKCMC2.removal = 0;
      C_mgcur_remove(&e);
      FKCMC2.removal = 1;
      C_mgcur_remove(&e);
      FKCMC2.removal = kept;
      C_meers_setutl(&e, 4);
    } else if (h.type == 15 && h.sub == 2) {
      int32_t st = 0;
      C_mgcur_remcrv(&e, &st);
    } else {
      int32_t st = 0;
      C_mgers_erasee(&e, &st);
    }
    *result = 0;
    return true;
  }
  if (state == 1) {
    const int32_t k = FKCMC2.slot_index;
    const bool slot_ok = k >= 0 && k < 5;
    const int32_t kept_removal = FKCMC2.removal, kept_slot = slot_ok ? FKCMC2.slot[k] : 0;
    FKCMC2.removal = 1;
    if (slot_ok) FKCMC2.slot[k] = FKCMC2.kept;
    C_mgcur_remove(&e);
    FKCMC2.removal = kept_removal;
    if (slot_ok) FKCMC2.slot[k] = kept_slot;
    return true;
  }
  return false;
}

}  // namespace

// The walk starts again from the beginning after every element it handles,
// since the model takes that element out of the set.  An element that the
// model keeps there (an erase that failed) would be met again and again:
// the elements handled are remembered and passed over, and the walk ends
// when a pass from the beginning handles nothing new.
void fkcm_delset(int32_t flag, int32_t* result) {
  *result = 4;
  if (flag != 1) {
    C_mgcur_releas();
    return;
  }
  std::set<SetKey> handled;
  for (int pass = 0; pass < 2; ++pass) {
    ElemPtr at{0, 0}, e{};
    while (C_mgcur_nextcs(&at, &e) == 0 && e.elem != 0) {
      at = e;
      if (handled.count({e.model, e.elem})) continue;
      if (C_mgcur_memflg(&e) != 1 && C_mgcur_qrycur() == 0) continue;
      const Header h = header_of(e);
      const int32_t state = C_mgcur_elmstt(&e);
      if (delset_one(e, h, state, result)) {
        handled.insert({e.model, e.elem});
        at = ElemPtr{0, 0};
      }
    }
  }
  C_mgcur_releas();
}

void fkcm_markall(int32_t mode) {
  ElemPtr at{0, 0}, e{};
  while (C_mgcur_nextvw(&at, &e) == 0 && e.elem != 0) {
    at = e;
    const Header h = header_of(e);
    if (C_mgcur_elmstt(&e) != 1 && !(h.type == 1 && h.third != 0)) continue;
    const int32_t kept = FKCMC2.removal;
    FKCMC2.removal = 1;
    C_mgcur_mrkout(&e);
    FKCMC2.removal = 0;
    C_mgcur_mrkout(&e);
    if (mode == 100) C_disp_bright(1, &e);
    FKCMC2.removal = kept;
  }
  C_mgcur_mrkbeg(mode == 100 ? 0 : mode);
}

namespace {

int32_t pickm_flag(int32_t wanted, int32_t* flag) {
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  if (group != wanted) return 0;
  *flag = DLM_menu_query(wanted) == 1 ? 1 : 0;
  return 1;
}

}  // namespace

int32_t fkcm_pickm1(int32_t* flag) { return pickm_flag(1, flag); }
int32_t fkcm_pickm3(int32_t* flag) { return pickm_flag(3, flag); }

int32_t fkcm_pickm2(int32_t* value) {
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  if (group != 2) return 0;
  *value = item;
  return 1;
}
