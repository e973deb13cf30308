// The constraint definition cycle and what goes with it.
#include "paramdes/commands/constraint_cycle.h"

#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/commands/main_command.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Runs the dialogue shared by the constraint definition sub-commands. first_picks enters the
// sub-menu and waits for a first element, then hands over to a cycle; con_cycle repeats prompt,
// wait, pick, solve and undo through the hooks of a ConKind, and pair_pick serves as the body of a
// pick hook. Attention results travel back up: a menu or end result leaves the cycle, and a result
// of 1 carries a pending pick into the next one.
constexpr int32_t kCcMsgSameOrNotHere = 191;
constexpr int32_t kCcMsgExists = 192;
constexpr int32_t kCcMsgNoConstraint = 96;
constexpr int32_t kCcMsgValueRefused = 85;
constexpr int32_t kCcMsgMade = 147;
constexpr int32_t kCcMsgSolved = 152;
constexpr int32_t kCcMsgOneProblem = 32;
constexpr int32_t kCcMsgProblems = 35;
constexpr int32_t kCcMaskSolved = 9;
constexpr int32_t kCcMaskOneProblem = 0x200008;
constexpr int32_t kCcMaskProblems = 0x20000C;
constexpr int32_t kCcAttnPick = 1;
constexpr int32_t kCcAttnKeyin = 3;
constexpr int32_t kCcAttnReply = 4;

fkpd::CycleTrace g_cycle_trace;

void cc_clear(bool line3) {
  DLM_msg_clrlin(2);
  if (line3) DLM_msg_clrlin(3);
}

}  // namespace

extern "C" {

// A row's index is also the index of its solve count, so the rows must keep the order of the
// counts; next_diag relies on it.
const FkpdDiagRow fkpd_diag_table[kFkpdDiagRows] = {
    {2, 87}, {3, 86}, {4, 85}, {5, 84}, {8, 83}, {7, 82},
};

int32_t fkpd_add_result(int32_t result) {
  int32_t message = 0;
  switch (result) {
    case 0: case 1: return 0;
    case 2: message = kCcMsgSameOrNotHere; break;
    case 6: message = kCcMsgExists; break;
    case 7: message = kFkpdMsgStoreFailed; break;
    case 8: message = kCcMsgNoConstraint; break;
    case 9: message = kCcMsgValueRefused; break;
    // An unlisted result is refused as well, but without a message.
    default: return -1;
  }
  DLM_msg_pcmsg(message);
  return -1;
}

}  // extern "C"

namespace fkpd {

// With counts {0, 2, 0, 0, 1, 0}, starting from 5 gives 1, from 1 gives 4, and from 4 wraps round
// to 1. The sixth step is from itself, so a lone problem is found again.
int32_t next_diag(const int32_t* counts, int32_t from) {
  for (int32_t step = 1; step <= kFkpdDiagRows; ++step) {
    int32_t i = (from + step) % kFkpdDiagRows;
    if (counts[i] != 0) return i;
  }
  return from;
}

int32_t submenu_entry(int32_t menu, int32_t* item) {
  DLM_menu_setid(menu);
  *item = DLM_menu_query(1);
  if (*item == 0) {
    cc_clear(true);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    int32_t attn = 0;
    DLM_attn_attn(0, &attn);
    if (attn != kFkpdAttnMenu) return attn;
    int32_t row = 0;
    DLM_attn_mnuslt(&row, item);
    // The menu pick named no item of this sub-menu, so it is passed up for the caller to act on.
    if (*item == -1) return kFkpdAttnMenu;
  }
  cc_clear(true);
  return -1;
}

// The item keeps its old value when the answer is false.
bool submenu_repick(int32_t* item) {
  int32_t row = -1, picked = -1;
  DLM_attn_mnuslt(&row, &picked);
  if (row == -1 || picked == -1) return false;
  *item = picked;
  return true;
}

// State 0 has nothing to report, 1 follows a clean solve and 2 a failed one whose problems are on
// show. The loop body still runs for an end of command, so that a failed set can be taken back
// before leaving.
int32_t con_cycle(ConKind& k) {
  int32_t state = 0, result = 0, diag = 0, mask = k.base_mask, attn = 0;
  int32_t counts[kPduSolveFlags] = {};
  auto trace = [&] { g_cycle_trace = CycleTrace{state, result, diag, mask}; };
  k.leave = -1;
  // A kind that starts with its pick skips the first prompt and wait.
  bool waited = !k.start_with_pick;
  if (!waited) attn = kCcAttnPick;
  while (attn < kFkpdAttnMenu) {
    // The state is reset right after the wait, but the undo below must know whether the last solve
    // failed.
    int32_t was = state;
    if (waited) {
      // The prompt.
      if (state == 2) {
        DLM_msg_pcmsg(result == 1 ? kCcMsgOneProblem : kCcMsgProblems);
        if (k.prompt) k.prompt(state);
      } else {
        if (k.prompt) k.prompt(state);
        if (state == 1) DLM_msg_pcmsg(kCcMsgMade);
      }
      // Display and wait; a key-in steps through the diagnosis.
      for (;;) {
        bool lit = false;
        if (result != 0) {
          C_pdu_showbad(fkpd_diag_table[diag].category);
          DLM_msg_pcmsg(fkpd_diag_table[diag].message);
        } else {
          C_pdu_dspctl(1, 0);
          if (k.highlight) {
            k.highlight(2);
            lit = true;
          }
        }
        trace();
        DLM_attn_attn(mask | k.mask_extra, &attn);
        // Only what this pass highlighted is drawn normally again; a diagnosis pass never called
        // the hook.
        if (lit) k.highlight(1);
        if (attn != kCcAttnKeyin) break;
        diag = next_diag(counts, diag);
      }
      mask = k.base_mask;
      if (attn != kFkpdAttnEnd) state = 0;
      result = 0;
      cc_clear(k.clear_line3);
    }
    waited = true;
    k.attn = attn;

    // A reply takes back the last set whatever its solve gave; ending the command takes it back
    // only after a failed solve. The geometry is put back before the sets are deleted, and
    // clearing last_set keeps a second reply from undoing it twice.
    if ((attn == kCcAttnReply || (attn == kFkpdAttnEnd && was == 2)) && k.last_set.elem != 0) {
      C_pdu_dspctl(0, 0);
      C_pdu_oldform();
      if (k.restore) k.restore();
      C_pdu_dspctl(1, 0);
      if (k.drop) k.drop();
      else pdu_cset_delete_linked(&k.last_set);
      if (k.remove_aux) k.remove_aux();
      k.last_set = ElemPtr{0, 0};
      // The undo is finished: what it erased goes for good.
      C_mgqry_update(1);
    } else if (attn == kCcAttnPick && k.pick) {
      ElemPtr solve_element{0, 0};
      // Reset before each pick, since a pick may change the mode for its own set only.
      k.solve_mode = 1;
      if (k.pick(&solve_element) == 0) {
        C_pdu_dspctl(0, 0);
        if (k.save) k.save();
        result = C_pdu_newform(k.solve_mode, &solve_element, counts);
        if (result != 0 && k.resolve) result = k.resolve(result, counts);
        if (result != 0) {
          // Starting from the last row makes the search begin at row 0.
          diag = next_diag(counts, kFkpdDiagRows - 1);
          state = 2;
          mask = result == 1 ? kCcMaskOneProblem : kCcMaskProblems;
        } else if (k.solved && !k.solved()) {
          k.last_set = ElemPtr{0, 0};
        } else {
          state = 1;
          mask = kCcMaskSolved;
          DLM_msg_pcmsg(kCcMsgSolved);
        }
      }
    }
    // Checked even when the pick made no set, since that is how pair_pick ends a cycle; the end of
    // the command takes precedence.
    if (k.leave >= 0) return attn == kFkpdAttnEnd ? attn : k.leave;
  }
  return attn;
}

int32_t pair_pick(ConKind& k, int32_t item, bool* first_pair, const std::function<bool()>& new_first,
                  const std::function<int32_t(int32_t chained)>& pick, const ElemPtr& set, const ElemPtr& first,
                  ElemPtr* solve_element) {
  int32_t rc = 0;
  if (*first_pair || item == 1) {
    if (!*first_pair && !new_first()) return 1;
    *first_pair = false;
    rc = pick(0);
  } else {
    rc = pick(1);
  }
  if (rc > 0) {
    if (rc != 1) k.leave = rc;
    return 1;
  }
  if (rc < 0) {
    // Leaving with 0 sends first_picks back to its prompt for a new first element; with another
    // item the cycle continues with the old one.
    if (item == 1) k.leave = 0;
    return -1;
  }
  // set and first are references, so what the pick just wrote to them is seen here.
  k.last_set = set;
  *solve_element = first;
  return 0;
}

int32_t first_picks(int32_t menu, int32_t mask, const std::function<void()>& prompt,
                    const std::function<bool(int32_t item, const FirstPick&)>& accept,
                    const std::function<int32_t(int32_t item, const FirstPick&)>& cycle) {
  int32_t item = 0;
  if (int32_t rc = submenu_entry(menu, &item); rc >= 0) return rc;
  bool have_pick = false;
  for (;;) {
    int32_t attn = kCcAttnPick;
    if (!have_pick) {
      prompt();
      DLM_attn_attn(mask, &attn);
    }
    have_pick = false;
    if (attn == kFkpdAttnEnd) return attn;
    if (attn == kFkpdAttnMenu) {
      if (!submenu_repick(&item)) return attn;
      cc_clear(true);
      continue;
    }
    if (attn != kCcAttnPick) continue;
    FirstPick p;
    ElemPtr hit{};
    int32_t t[2] = {}, hit_type[2] = {};
    DLM_attn_select(&p.element, t, &hit, hit_type, p.at);
    p.type = t[0], p.sub = t[1], p.alone = hit == p.element;
    if (!accept(item, p)) continue;
    int32_t rc = cycle(item, p);
    if (rc == kFkpdAttnEnd) return rc;
    if (rc == kFkpdAttnMenu) {
      if (!submenu_repick(&item)) return rc;
      continue;
    }
    // The cycle ended on a pick not yet consumed, so the next pass skips prompt and wait and
    // selects it as the first element.
    have_pick = rc == 1;
  }
}

const CycleTrace& last_cycle() { return g_cycle_trace; }

}  // namespace fkpd
