// The review of a recognition whose solve reports problems (menu 15):
// reject, automatic correction, step-by-step re-run and the one-by-one
// walk through the troublesome constraints.
#include <cstdlib>
#include <vector>

#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/solver_tags.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/recognition.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kRvMsgCounts = 370, kRvMsgConfirm = 31, kRvMsgQuestion = 325, kRvMsgNumber = 371;
constexpr int32_t kRvMsgInUse = 389, kRvMsgNoBlock = 70;
constexpr int32_t kRvAbortMessage = 101;
// The review menu: its items are greyed and enabled by number (menu -1 would
// reach every menu of the block).
constexpr int32_t kRvReviewMenu = 15;
constexpr int32_t kRvHiddenDisplay = 2;

// Links the type and kind of a set to the message shown before its question. A pair without a row
// gets the question alone.
struct RvKindMessage {
  int32_t type, kind, message;
};
constexpr RvKindMessage kRvKindMessages[] = {
    {3030, 3, 154},  {3030, 4, 161},  {3030, 6, 159},  {3030, 7, 160},  {3030, 8, 155},  {3030, 9, 156},
    {3030, 10, 157}, {3030, 11, 158}, {3031, 1, 163},  {3031, 3, 165},  {3031, 4, 166},  {3031, 6, 167},
    {3031, 5, 168},  {3031, 9, 174},  {3031, 10, 141}, {3032, 1, 176},  {3032, 3, 178},  {3032, 4, 179},
    {3032, 6, 180},  {3032, 5, 181},  {3032, 10, 142},
};

// The row number is also the slot number in FkpdReviewSlots, so moving a row changes what is
// deleted first. Kind 3 of type 3030 stands last in the three tables and goes when nothing else is
// left.
struct RvPriority {
  int32_t type, kind;
};
// The order in which automatic correction deletes the sets of the most
// troubled element, by its type.
constexpr RvPriority kRvPointOrder[] = {{3030, 6}, {3030, 4}, {3031, 5}, {3031, 9}, {3031, 1}, {3031, 3},
                                        {3031, 4}, {3032, 5}, {3032, 1}, {3032, 3}, {3032, 4}, {3030, 3}};
constexpr RvPriority kRvLineOrder[] = {{3030, 9}, {3030, 8}, {3030, 11}, {3030, 10}, {3030, 7},
                                       {3030, 6}, {3031, 5}, {3031, 9},  {3032, 5},  {3030, 3}};
constexpr RvPriority kRvCircleOrder[] = {{3030, 4},  {3030, 7}, {3030, 6},  {3031, 6},
                                         {3031, 10}, {3032, 6}, {3032, 10}, {3030, 3}};
// The point table is the longest with 12 rows; lines use 10 and circles 8 of the same slots. Those
// two tables must not outgrow it.
static_assert(sizeof(kRvPointOrder) / sizeof(kRvPointOrder[0]) == kFkpdReviewSlots, "one slot per row");

// The trouble counts of one correction pass: blocks of 1000 pairs and a link.
constexpr int32_t kRvCachePairs = 1000;
struct RvCachePair {
  ElemPtr element;
  int32_t count;
};
// New blocks go in front, so the head is the one block that may be partly filled.
struct RvCacheBlock {
  RvCachePair pair[kRvCachePairs];
  int32_t used;
  RvCacheBlock* next;
};
RvCacheBlock* g_rv_cache = nullptr;

void rv_cache_free() {
  while (g_rv_cache != nullptr) {
    RvCacheBlock* next = g_rv_cache->next;
    free(g_rv_cache);
    g_rv_cache = next;
  }
}

// The cached count of an element, or -1.
int32_t rv_cache_find(const ElemPtr& e) {
  // A count of 0 is cached as well, which is why a miss is reported as -1.
  for (RvCacheBlock* b = g_rv_cache; b != nullptr; b = b->next) {
    for (int32_t i = 0; i < b->used; ++i) {
      if (b->pair[i].element == e) return b->pair[i].count;
    }
  }
  return -1;
}

// Does not look for an existing pair; the caller asks rv_cache_find first. False means that no
// block could be allocated.
bool rv_cache_add(const ElemPtr& e, int32_t count) {
  if (g_rv_cache == nullptr || g_rv_cache->used == kRvCachePairs) {
    auto* block = static_cast<RvCacheBlock*>(C_subcore_malloc(sizeof(RvCacheBlock)));
    if (block == nullptr) return false;
    block->used = 0;
    block->next = g_rv_cache;
    g_rv_cache = block;
  }
  g_rv_cache->pair[g_rv_cache->used++] = {e, count};
  return true;
}

int32_t rv_wait(int32_t mask) {
  int32_t attn = 0;
  DLM_attn_attn(mask, &attn);
  return attn;
}

// Goes back to the model state taken by pdu_snapshot(0), so constraints made since then are gone
// and their element pointers must not be used.
void rv_restore() { pdu_snapshot(1); }

// Solves the current instance's model; the callers read 0 as solved and other values as trouble
// that remains.
int32_t rv_solve() {
  int32_t counts[6] = {};
  const ElemPtr none{0, 0};
  return C_pdu_newform(1, &none, counts);
}

bool rv_is_set_type(int32_t type) {
  return type == ELEM_CONSTR_SET_3030 || type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032;
}

// A constraint set with a bad solver status.
bool rv_troubled_set(const ElemPtr& set) {
  int32_t type = C_mgqry_getgt(&set);
  if (type == ELEM_CONSTR_SET_3030) {
    // Sets of type 3030 carry their own status. For 3031 and 3032 it is asked of the first member,
    // the dimension, and a set without one counts as untroubled.
    int32_t flags[5] = {};
    return pdu_gset_dstatus(&set, flags) != 0;
  }
  if (type != ELEM_CONSTR_SET_3031 && type != ELEM_CONSTR_SET_3032) return false;
  ElemPtr dimension{};
  int32_t counts[8] = {};
  return pdu::set_member(set, 1, &dimension) && pdu_elm_dimstat(&dimension, counts) != 0;
}

// A geometry whose tag holds the update failure or a g_status of 2 to 5.
bool rv_troubled_element(const ElemPtr& e) {
  int32_t flag = 0, status = 0, third = 0;
  // A negative answer means there is no state to judge, so the element is not reported.
  if (pdu_tag_state(0, &e, &flag, &status, &third) < 0) return false;
  return flag != 0 || (status >= 2 && status <= 5);
}

// The elements of traversal class 7 (or of classes 1 to 7) in model order.
std::vector<ElemPtr> rv_walk(bool all_classes) {
  return all_classes ? pdu::traversal_elements({1, 2, 3, 4, 5, 6, 7}, 0) : pdu::traversal_elements({7}, 0);
}

bool rv_exists(const ElemPtr& e) {
  // Starts as not existing, so the element counts as present when the check itself clears the
  // status.
  int32_t status = 1;
  C_mgqry_ptrchk(&e, &status);
  return status == 0;
}

// The next constraint set after `set`, or none.
ElemPtr rv_next_set(const ElemPtr& set) {
  bool after = false;
  for (const ElemPtr& e : rv_walk(false)) {
    if (after && rv_is_set_type(C_mgqry_getgt(&e))) return e;
    if (e == set) after = true;
  }
  return ElemPtr{0, 0};
}

void rv_show_counts(const int32_t* counts) { DLM_msg_pcmsgi(kRvMsgCounts, 3, counts); }

// The members of a set shown for a question and back.
struct RvShown {
  ElemPtr element;
  int32_t display;
  bool bright;
};

// Shows the visible members differently for the time of a question and returns what is needed to
// put them back. The result must go to rv_unshow_members before the set is deleted.
std::vector<RvShown> rv_show_members(const ElemPtr& set) {
  std::vector<RvShown> shown;
  ElemPtr m{};
  for (int32_t i = 1; pdu::set_member(set, i, &m); ++i) {
    if (C_mgqry_gethidb(&m) != 0) continue;
    int32_t attr[kElemAttrWords] = {}, status = 0;
    C_mgqry_retrvh(&m, attr);
    // Taken before brightness and display word are overwritten; this is the sole record of the
    // former look.
    RvShown s{m, attr[5], C_mgqry_getbrtb(&m) != 0};
    if (s.bright) C_disp_bright(1, &m);
    attr[5] = kRvHiddenDisplay;
    C_mgrpl_replch(&m, attr);
    SSR_ssr_ssr(5, 0, &m, &status);
    shown.push_back(s);
  }
  return shown;
}

void rv_unshow_members(const std::vector<RvShown>& shown) {
  for (const RvShown& s : shown) {
    int32_t attr[kElemAttrWords] = {};
    // The attributes are read again and one word is put back, so the other words keep their
    // present values.
    C_mgqry_retrvh(&s.element, attr);
    attr[5] = s.display;
    C_mgrpl_replch(&s.element, attr);
    C_disp_bright(s.bright ? 2 : 1, &s.element);
  }
}

// Reads a menu pick: false when the row or item is -1.
bool rv_pick(int32_t* item) {
  int32_t row = 0;
  DLM_attn_mnuslt(&row, item);
  return row != -1 && *item != -1;
}

}  // namespace

extern "C" {

// Counts the sets that trouble an element, by status 1 exactly, while rv_troubled_set accepts
// other non-zero values too. Sets of type 3032 add nothing. Example: three 3030 sets with the
// statuses 1, 1 and 2 give 2.
int32_t fkpd_review_elmcount(const ElemPtr* element) {
  int32_t count = 0;
  for (const ElemPtr& set : pdu::all_parents(*element)) {
    int32_t type = C_mgqry_getgt(&set);
    if (type == ELEM_CONSTR_SET_3030) {
      int32_t flags[5] = {};
      if (pdu_gset_dstatus(&set, flags) == 1) ++count;
    } else if (type == ELEM_CONSTR_SET_3031) {
      ElemPtr dimension{};
      int32_t counts[8] = {};
      if (pdu::set_member(set, 1, &dimension) && pdu_elm_dimstat(&dimension, counts) == 1) ++count;
    }
  }
  return count;
}

// Fills counts with the troubled elements, the troubled sets of class 2 and those of them from
// first_set on. Mode 1 brightens the elements, other modes take the brightness back. Counts may be
// null if the numbers are not wanted.
void fkpd_review_mark(int32_t mode, const ElemPtr* first_set, int32_t* counts) {
  int32_t local[3] = {};
  if (counts == nullptr) counts = local;
  counts[0] = counts[1] = counts[2] = 0;
  bool in_run = false;
  for (const ElemPtr& e : rv_walk(true)) {
    // The run's sets are recognised by model order: what follows its first set belongs to it. With
    // a null first_set the third count stays 0.
    if (first_set != nullptr && !elem_is_null(*first_set) && e == *first_set) in_run = true;
    if (rv_is_set_type(C_mgqry_getgt(&e))) {
      if (pdu_cset_class(&e) == 2 && rv_troubled_set(e)) {
        ++counts[1];
        if (in_run) ++counts[2];
      }
      continue;
    }
    if (C_mgrpl_elmsho(&e) != 1 || C_mgqry_gethidb(&e) != 0 || C_pdu_qrycsp(0, &e) == 0) continue;
    // Unmarking uses the same test as marking. It has to run before the solver state changes, or
    // elements that are no longer troubled would stay bright.
    if (!rv_troubled_element(e)) continue;
    ++counts[0];
    C_disp_bright(mode == 1 ? 2 : 1, &e);
  }
}

// Takes one set into the election of the most troubled element. Called for the run's sets in turn,
// it leaves the elected element and, by priority, its sets in the slots. Returns -1 when the cache
// has no memory.
int32_t fkpd_review_score(const ElemPtr* set, FkpdReviewSlots* slots) {
  // A set that is in use is not offered for deletion, so it has no say in the election.
  if (!rv_troubled_set(*set) || pdu_cset_inuse(set) != 0) return 0;
  const int32_t set_type = C_mgqry_getgt(set), set_kind = C_mgqry_getsgt(set);
  ElemPtr m{};
  for (int32_t i = 1; pdu::set_member(*set, i, &m); ++i) {
    int32_t type = C_mgqry_getgt(&m);
    if (type < ELEM_POINT || type > ELEM_CIRCLE || C_mgrpl_elmsho(&m) != 1 || C_mgqry_gethidb(&m) != 0) continue;
    int32_t count = rv_cache_find(m);
    if (count < 0) {
      count = fkpd_review_elmcount(&m);
      if (!rv_cache_add(m, count)) return -1;
    }
    if (count == 0) continue;
    if (elem_is_null(slots->elected)) {
      // Example: the elected element has count 2 and a member with 3 appears; it takes over. At
      // equal counts the higher type number wins, and at equal type the earlier element stays.
      slots->elected = m, slots->count = count, slots->type = type;
    } else if (!(m == slots->elected) &&
               (count > slots->count || (count == slots->count && type > slots->type))) {
      slots->elected = m, slots->count = count, slots->type = type;
      // The slots belong to the former element. Clearing them loses no set of the new one: counts
      // are fixed during a pass, so it would have been elected at its first scored set already.
      for (ElemPtr& s : slots->slot) s = ElemPtr{0, 0};
    }
    if (!(m == slots->elected)) continue;
    const RvPriority* order = kRvPointOrder;
    size_t rows = sizeof(kRvPointOrder) / sizeof(kRvPointOrder[0]);
    if (slots->type == ELEM_LINE) order = kRvLineOrder, rows = sizeof(kRvLineOrder) / sizeof(kRvLineOrder[0]);
    if (slots->type == ELEM_CIRCLE)
      order = kRvCircleOrder, rows = sizeof(kRvCircleOrder) / sizeof(kRvCircleOrder[0]);
    for (size_t k = 0; k < rows; ++k) {
      if (order[k].type != set_type || order[k].kind != set_kind) continue;
      // The first set of a row is kept; further sets of the same type and kind wait for a later
      // pass.
      if (elem_is_null(slots->slot[k])) slots->slot[k] = *set;
      break;
    }
  }
  return 0;
}

// Repeats score, delete and solve until the solve succeeds, a deletion is refused or the run has
// no sets left. Returns -1 without a set to start from or to delete, otherwise 0 or the
// interruption code. On return first_set is the first set still left, or null.
int32_t fkpd_review_autofix(const ElemPtr*, ElemPtr* first_set) {
  if (elem_is_null(*first_set)) return -1;
  ElemPtr mark{0, 0};
  bool interrupted = false;
  int32_t status = 0;
  while (!elem_is_null(*first_set)) {
    FkpdReviewSlots slots{};
    bool stopped = false, in_run = false;
    for (const ElemPtr& e : rv_walk(false)) {
      // Sets before the run's first one are passed over, so constraints that existed earlier are
      // not chosen for deletion.
      if (e == *first_set) in_run = true;
      if (!in_run || !rv_is_set_type(C_mgqry_getgt(&e))) continue;
      if (fkpd_review_score(&e, &slots) != 0) {
        stopped = true;
        break;
      }
    }
    // The counts hold for one solve; after the next deletion they would be out of date.
    rv_cache_free();
    ElemPtr candidate{0, 0};
    // The slots stand in priority order, so the first one filled is the set to delete.
    for (const ElemPtr& s : slots.slot) {
      if (!elem_is_null(s)) {
        candidate = s;
        break;
      }
    }
    if (!elem_is_null(mark)) {
      SSR_ssr_ssr(5, 1, &mark, &status);
      C_pdu_oldform();
      C_disp_bright(2, &mark);
    } else {
      C_pdu_oldform();
    }
    // Asked once per pass, before the deletion, so an interruption does not fall between a
    // deletion and its solve.
    if (C_subcore_abort(1, 0) == 2) {
      interrupted = true;
      break;
    }
    // Running out of memory ends like finding no candidate: the ranking would be incomplete, so
    // nothing is deleted on its strength.
    if (elem_is_null(candidate) || stopped) {
      if (!elem_is_null(mark)) C_disp_bright(1, &mark);
      return -1;
    }
    if (!elem_is_null(mark)) C_disp_bright(1, &mark);
    mark = slots.elected;
    C_disp_bright(2, &mark);
    // The successor has to be found while the set still exists, otherwise the next pass would have
    // no place to start.
    if (candidate == *first_set) *first_set = rv_next_set(candidate);
    int32_t kept = pdu_cset_delete_linked(&candidate);
    SSR_ssr_ssr(5, 1, &mark, &status);
    int32_t solved = rv_solve();
    C_disp_bright(2, &mark);
    if (kept != 0 || solved == 0) break;
  }
  if (!elem_is_null(mark)) C_disp_bright(1, &mark);
  return interrupted ? kFkpdRunInterrupted : 0;
}

// Asks about one set. Returns 0 when its deletion solved the model, 4 when trouble remains, and
// otherwise the attention that ended the wait, with the set untouched.
int32_t fkpd_review_one(const ElemPtr* set, ElemPtr* first_set) {
  for (;;) {
    std::vector<RvShown> shown = rv_show_members(*set);
    int32_t attn = rv_wait(12);
    rv_unshow_members(shown);
    if (attn == kFkpdAttnMenu) {
      int32_t item = 0;
      // Item 4 is the walk that is already going on, so the same set is simply asked again.
      if (rv_pick(&item) && item == 4) continue;
      return kFkpdAttnMenu;
    }
    if (attn != 4) return attn;
    // Marks are cleared and the successor is found before the deletion, since both need the
    // present state.
    fkpd_review_mark(0, first_set, nullptr);
    if (*set == *first_set) *first_set = rv_next_set(*set);
    C_pdu_dspctl(0, 0);
    C_pdu_oldform();
    C_pdu_dspctl(1, 0);
    int32_t kept = pdu_cset_delete_linked(set);
    if (kept == 5) DLM_msg_pcmsg(kRvMsgInUse);
    C_pdu_dspctl(0, 0);
    int32_t solved = rv_solve();
    C_pdu_dspctl(1, 0);
    // The result 5 means the set was kept because it is in use. The marks are then drawn again and
    // the question returns for the same set.
    if (kept != 5) return solved == 0 ? 0 : 4;
    fkpd_review_mark(1, first_set, nullptr);
  }
}

// Passes over the troubled sets until one pass asks no question. A solve that succeeds ends it at
// once with 0; menu and end attentions go back to the caller.
int32_t fkpd_review_each(const ElemPtr*, ElemPtr* first_set) {
  if (elem_is_null(*first_set)) return -1;
  bool found = true;
  int32_t counts[3] = {};
  while (found) {
    found = false;
    fkpd_review_mark(1, first_set, counts);
    rv_show_counts(counts);
    int32_t number = 0;
    bool in_run = false;
    for (const ElemPtr& set : rv_walk(false)) {
      if (!elem_is_null(*first_set) && set == *first_set) in_run = true;
      // The walk is a list taken before the deletions. A set in it may have gone with a linked one
      // or been cured by a solve in between, so both are checked again here.
      if (!in_run || !rv_is_set_type(C_mgqry_getgt(&set)) || !rv_exists(set) || !rv_troubled_set(set)) continue;
      const int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
      for (const RvKindMessage& k : kRvKindMessages) {
        if (k.type == type && k.kind == kind) {
          DLM_msg_pcmsg(k.message);
          break;
        }
      }
      ++number;
      DLM_msg_pcmsg(kRvMsgQuestion);
      // The total dates from the start of the pass and is not lowered by deletions made during it.
      const int32_t which[2] = {number, counts[2]};
      DLM_msg_pcmsgi(kRvMsgNumber, 2, which);
      int32_t rc = fkpd_review_one(&set, first_set);
      if (rc == 0) return 0;
      if (rc == kFkpdAttnMenu) {
        DLM_msg_clrlin(3);
        rv_show_counts(counts);
        return kFkpdAttnMenu;
      }
      if (rc == kFkpdAttnEnd) return kFkpdAttnEnd;
      // A set that was skipped, or deleted without curing the model, calls for another pass.
      found = true;
    }
  }
  fkpd_review_mark(0, first_set, counts);
  C_pdu_dspctl(0, 0);
  C_pdu_oldform();
  // No troubled set was left to ask about; a last solve decides between 0 and -1.
  int32_t solved = rv_solve();
  C_pdu_dspctl(1, 0);
  return solved != 0 ? -1 : 0;
}

// Returns 0 when the result stands or was rejected by item 1, -1 after a failure, or an attention
// or interruption code. The item carried out last is left in *item.
int32_t fkpd_auto_review(int32_t scope, int32_t kinds, const ElemPtr* first_point, ElemPtr* first_set,
                         int32_t* item) {
  int32_t counts[3] = {};
  fkpd_review_mark(1, first_set, counts);
  rv_show_counts(counts);
  // Without troubled sets of this run, items 2 and 4 would have nothing to work on.
  if (counts[2] == 0) {
    DLM_menu_enabled(0, kRvReviewMenu, 1, 2);
    DLM_menu_enabled(0, kRvReviewMenu, 1, 4);
  }
  DLM_msg_pcmsg(kFkpdMsgChoose);
  int32_t attn = rv_wait(0);
  if (attn != kFkpdAttnMenu) {
    rv_restore();
    return attn;
  }
  int32_t pick = 0;
  if (!rv_pick(&pick)) {
    rv_restore();
    return kFkpdAttnMenu;
  }
  DLM_msg_clrlin(3);
  rv_show_counts(counts);
  int32_t result = 0, pending = 0;
  for (;;) {
    // Item 4 asks about its sets one by one and needs no confirmation. For the others a new menu
    // pick replaces the old one and is confirmed in turn; the end attention restores the model.
    if (pick != 4) {
      DLM_msg_pcmsg(kRvMsgConfirm);
      attn = rv_wait(8);
      if (attn == kFkpdAttnEnd) {
        rv_restore();
        return kFkpdAttnEnd;
      }
      if (attn == kFkpdAttnMenu) {
        if (!rv_pick(&pick)) {
          rv_restore();
          return kFkpdAttnMenu;
        }
        continue;
      }
    }
    *item = pick;
    if (pick == 2 || pick == 4) fkpd_review_mark(0, first_set, nullptr);
    if (pick == 1) {
      rv_restore();
    } else if (pick == 2) {
      DLM_msg_clrlin(2);
      DLM_msg_clrlin(3);
      DLM_msg_mmdisp();
      // Interruption is armed around the correction alone and switched off straight after,
      // whatever the outcome.
      C_subcore_abort(0, kRvAbortMessage);
      int32_t rc = fkpd_review_autofix(first_point, first_set);
      C_subcore_abort(2, 0);
      if (rc == -1) {
        rv_restore();
        result = -1;
      } else {
        // An interrupted correction is not restored: the deletions made so far stay, and the
        // caller learns of it by the code.
        if (rc == kFkpdRunInterrupted) result = kFkpdRunInterrupted;
        SSR_mlsr_ModelExpose(MD.current_instance, 1);
      }
    } else if (pick == 3) {
      rv_restore();
      PDAUTO.step_mode = 1;
      // The restore removed the sets and marks of the first run, so pointers to them are cleared
      // before the re-run sets new ones.
      PDAUTO.first_set = ElemPtr{0, 0};
      for (ElemPtr& m : PDAUTO.step_marks) m = ElemPtr{0, 0};
      fkpd_auto_clear();
      // A new snapshot is needed for the re-run, because its own failure must be able to go back
      // to this state.
      if (pdu_snapshot(0) != 0) {
        pending = kRvMsgNoBlock;
        result = -1;
      } else {
        DLM_msg_clrlin(2);
        DLM_msg_clrlin(3);
        DLM_msg_mmdisp();
        C_subcore_abort(0, kRvAbortMessage);
        int32_t rc = fkpd_auto_points(scope, kinds);
        // The curves start when the points ended with 0; an error or an interruption there skips
        // them. The lists are freed in either case.
        if (rc == 0) rc = fkpd_auto_curves(scope, kinds);
        fkpd_auto_free();
        C_subcore_abort(2, 0);
        for (ElemPtr& m : PDAUTO.step_marks) {
          if (!elem_is_null(m)) C_disp_bright(1, &m);
        }
        PDAUTO.step_mode = 0;
        // The sets of the first run went with the restore: the re-run's
        // first set stands for the result from here on.
        *first_set = PDAUTO.first_set;
        if (rc == kFkpdRunStoreFailed || rc == kFkpdRunNoBlock) {
          // The message is held back until the message line has been cleared at the end, which
          // would otherwise wipe it out.
          pending = rc == kFkpdRunStoreFailed ? kFkpdMsgStoreFailed : kRvMsgNoBlock;
          rv_restore();
          result = -1;
        } else if (rc == kFkpdRunInterrupted) {
          result = kFkpdRunInterrupted;
        } else {
          // A completed re-run is solved once, and its outcome does not change the result. An
          // interrupted one is left unsolved.
          rv_solve();
        }
        SSR_mlsr_ModelExpose(MD.current_instance, 1);
      }
    } else if (pick == 4) {
      int32_t rc = fkpd_review_each(first_point, first_set);
      if (rc == -1) {
        rv_restore();
        result = -1;
      } else if (rc > 0) {
        result = rc;
        if (rc == kFkpdAttnEnd) {
          rv_restore();
          return kFkpdAttnEnd;
        }
        // The walk was left through the menu, so the new pick is read and handled by the same
        // loop. The result goes back to 0 because the attention has been dealt with.
        if (!rv_pick(&pick)) {
          rv_restore();
          return kFkpdAttnMenu;
        }
        result = 0;
        continue;
      }
    }
    break;
  }
  DLM_msg_clrlin(3);
  if (pending != 0) DLM_msg_pcmsg(pending);
  return result;
}

}  // extern "C"
