// The constraint definition cycle and what goes with it.
#include "paramdes/commands/constraint_cycle.h"

#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/commands/main_command.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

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
    default: return -1;
  }
  DLM_msg_pcmsg(message);
  return -1;
}

}  // extern "C"

namespace fkpd {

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
    if (*item == -1) return kFkpdAttnMenu;
  }
  cc_clear(true);
  return -1;
}

bool submenu_repick(int32_t* item) {
  int32_t row = -1, picked = -1;
  DLM_attn_mnuslt(&row, &picked);
  if (row == -1 || picked == -1) return false;
  *item = picked;
  return true;
}

int32_t con_cycle(ConKind& k) {
  int32_t state = 0, result = 0, diag = 0, mask = k.base_mask, attn = 0;
  int32_t counts[kPduSolveFlags] = {};
  auto trace = [&] { g_cycle_trace = CycleTrace{state, result, diag, mask}; };
  k.leave = -1;
  // A kind that starts with its pick skips the first prompt and wait.
  bool waited = !k.start_with_pick;
  if (!waited) attn = kCcAttnPick;
  while (attn < kFkpdAttnMenu) {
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
      k.solve_mode = 1;
      if (k.pick(&solve_element) == 0) {
        C_pdu_dspctl(0, 0);
        if (k.save) k.save();
        result = C_pdu_newform(k.solve_mode, &solve_element, counts);
        if (result != 0 && k.resolve) result = k.resolve(result, counts);
        if (result != 0) {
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
    if (k.leave >= 0) return attn == kFkpdAttnEnd ? attn : k.leave;
  }
  return attn;
}

const CycleTrace& last_cycle() { return g_cycle_trace; }

}  // namespace fkpd
