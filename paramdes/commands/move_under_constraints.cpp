// Moving constrained geometry: the selection chain, the translate and
// rotate loops with their diagnosis, the rigid moves between the view axis
// and its moved copy, and the solve that fixes the moved nodes around one
// re-evaluation before every view is evaluated with them as changed nodes.
#include "paramdes/commands/move_under_constraints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dependent_elements.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/binding/solver_tags.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/constraint_cycle.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/value_modification.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Collects elements into a chain of blocks, moves them rigidly by mapping them from one axis to a
// changed copy of it, and lets the solver bring the rest of the drawing into line. fkpd_move_menu
// drives it: fkpd_move_collect fills the chain, then the translate or rotate command runs a
// MoveLoop. Each move takes a snapshot first, transforms the chain, and calls fkpd_move_solve,
// whose total of problem counts decides the loop's next state. The chain, its cursor, the list of
// saved fix geometry and the moved flag are file-wide, so one selection exists at a time, and it
// must be freed before another is begun.
constexpr int32_t kMuRowMove = 4;
constexpr int32_t kMuFixKind = 13;
constexpr int32_t kMuFixRecords = 100;
constexpr int32_t kMuMsgRefused = 92;
constexpr int32_t kMuMsgNoMemory = 70;
constexpr int32_t kMuMsgEmpty = 276;

// Head of the chain. Slots are filled from the front without gaps, so the first 0 ends the
// selection; fkpd_sel_toggle and fkpd_sel_next both depend on that.
MoveSelBlock* g_sel_first = nullptr;
// One model number serves the whole chain, because the slots hold element words only. It is taken
// from the element toggled last.
int32_t g_sel_model = 0;
MoveSelBlock* g_sel_block = nullptr;  // the cursor
int32_t g_sel_slot = 0;
// Set by fkpd_move_solve and cleared through fkpd_move_flag(0).
int32_t g_moved = 0;
fkpd::MoveSolveTrace g_solve_trace;

// A saved line or circle with its five geometry values. A member whose elem is 0 marks a free
// record.
struct MoveFixRecord {
  ElemPtr member;
  double geometry[5];
};
struct MoveFixBlock {
  MoveFixRecord records[kMuFixRecords];
  MoveFixBlock* next;
};
MoveFixBlock* g_fix_first = nullptr;

int32_t mu_sel_count() {
  int32_t n = 0;
  for (MoveSelBlock* b = g_sel_first; b; b = b->next)
    for (int32_t w : b->elements) n += w != 0;
  return n;
}

// The slot after (block, slot) in chain order; false at the end.
bool mu_sel_after(MoveSelBlock** block, int32_t* slot) {
  // From slot 98 this steps to 99 and answers true; from 99 the count reaches 100, so the walk
  // goes to slot 0 of the next block, or ends if there is none.
  if (++*slot < kFkpdSelBlockSlots) return true;
  *block = (*block)->next;
  *slot = 0;
  return *block != nullptr;
}

// Frees the selection after drawing it normally.
void mu_sel_drop() {
  // The drawing step walks the chain, so it has to come before the blocks are freed.
  fkpd_sel_show(0);
  fkpd_sel_free();
}

// A pick is used when the element and the basic member picked are one
// element: false otherwise.
bool mu_pick(ElemPtr* element) {
  ElemPtr member{};
  int32_t type[2] = {}, member_type[2] = {};
  double at[2] = {};
  DLM_attn_select(element, type, &member, member_type, at);
  return element->elem != 0 && element->elem == member.elem;
}

// The part of a move the two kinds share: the loop of prompts, answers and
// diagnosis around `answer`, which turns an attention into a move (true
// with the move made) or leaves it alone.
struct MoveLoop {
  std::function<void(int32_t state)> prompt;  // the prompt and the mask of states 0 and 1
  std::function<bool(int32_t attn, int32_t* pending)> answer;
  std::function<void()> moved_back;  // after the reply key took the move back
  // Bit n-1 lets attention n through: 12 is 4 + 8 and admits attentions 3 and 4. The prompt
  // callback must set it for states 0 and 1; run sets it for state 2.
  int32_t mask = 0;
  int32_t state = 0;  // 0 waiting, 1 solved, 2 solved with problems
  int32_t total = 0, diag = 0;
  int32_t counts[kFkpdDiagRows] = {};
  // True while a snapshot is held that still has to be restored or released.
  bool saved = false;

  // The move itself, after `shift` was prepared by the caller.
  void move(const std::function<void()>& shift) {
    // Taken before anything is changed. When it fails, shift is not called, so neither the
    // geometry nor the caller's base point moves.
    if (pdu_snapshot(0) != 0) {
      DLM_msg_pcmsg(kMuMsgNoMemory);
      return;
    }
    saved = true;
    C_pdu_dspctl(0, 0);
    shift();
    // A negative total means that memory ran out. It is reported and then counted as 0, so the
    // loop goes on in state 1 with the snapshot still held for the reply key.
    total = fkpd_move_solve(counts);
    if (total < 0) {
      DLM_msg_pcmsg(kMuMsgNoMemory);
      total = 0;
    }
    if (total == 0) {
      C_pdu_dspctl(1, 0);
      state = 1;
    } else {
      // The row found is kept in diag, from where attention 3 steps on to the next problem.
      diag = fkpd::next_diag(counts, kFkpdDiagRows - 1);
      C_pdu_showbad(fkpd_diag_table[diag].category);
      DLM_msg_pcmsg(fkpd_diag_table[diag].message);
      state = 2;
    }
  }

  // Runs until an attention ends the command and returns that attention. A nonzero `pending` is
  // handled at once without a prompt, which is how a key-in that came before the loop is used as
  // its first answer.
  int32_t run(int32_t pending) {
    int32_t attn = 0;
    for (;;) {
      attn = pending;
      pending = 0;
      if (attn == 0) {
        if (state == 2) {
          DLM_msg_pcmsg(total == 1 ? 32 : 35);
          // With a single problem there is no other to step to, so only the reply key (8) is
          // admitted; with more, attention 3 (4) is admitted too, giving 12 in the low bits.
          mask = total == 1 ? 0x200008 : 0x20000C;
        } else {
          prompt(state);
        }
        // The selection is highlighted just for the wait, and not in state 2, where the problem
        // elements are being shown instead.
        if (state != 2) fkpd_sel_show(1);
        DLM_attn_attn(mask, &attn);
        if (state != 2) fkpd_sel_show(0);
      }
      // The state is cleared before the attention is handled, so the tests below need the value it
      // had.
      int32_t before = state;
      if (attn != kFkpdAttnEnd) state = 0;
      DLM_msg_clrlin(3);
      // In state 2 attention 3 means the next problem, not a key-in. State 2 is set again because
      // it was cleared just above, and without it the next pass would prompt for a new move.
      if (attn == 3 && before == 2) {
        state = 2;
        diag = fkpd::next_diag(counts, diag);
        C_pdu_showbad(fkpd_diag_table[diag].category);
        DLM_msg_pcmsg(fkpd_diag_table[diag].message);
        continue;
      }
      // The reply key takes the move back. The end key does the same in state 2, so a move that
      // left problems is not kept when the command ends.
      if (attn == 4 || (attn == kFkpdAttnEnd && before == 2)) {
        if (saved) {
          pdu_snapshot(1);
          // The snapshot is restored first and then released; with `saved` cleared, the exit below
          // does not release it a second time.
          pdu_snapshot(2);
          saved = false;
          moved_back();
        }
        if (attn == 4) continue;
        break;
      }
      // Leaves with the move as it stands; the snapshot is released after the loop without being
      // restored.
      if (attn >= kFkpdAttnMenu) break;
      // The answer may put an attention that interrupted it into `pending`, and the next pass
      // handles that one instead of prompting.
      answer(attn, &pending);
    }
    if (saved) pdu_snapshot(2);
    return attn;
  }
};

}  // namespace

namespace fkpd {

// The reference is to the file's single trace, so the next solve overwrites what the caller sees
// through it.
const MoveSolveTrace& last_move_solve() { return g_solve_trace; }

}  // namespace fkpd

extern "C" {

// Only forgets the pointers. Blocks still in the chain must be released first, as fkpd_sel_free
// does before it calls this.
void fkpd_sel_reset(void) {
  g_sel_first = nullptr;
  g_sel_block = nullptr;
  g_sel_slot = 0;
}

// Adds the element, or removes it when it is already selected. As the chain is packed, reaching a
// 0 slot proves that the element is absent, and that slot can take it. A new block is needed only
// when every slot is in use; -1 means it could not be had, and the chain is then unchanged.
int32_t fkpd_sel_toggle(const ElemPtr* element) {
  g_sel_model = element->model;
  MoveSelBlock* last = nullptr;
  for (MoveSelBlock* b = g_sel_first; b; b = b->next) {
    last = b;
    for (int32_t i = 0; i < kFkpdSelBlockSlots; ++i) {
      if (b->elements[i] == 0) {
        b->elements[i] = element->elem;
        C_disp_bright(2, element);
        return 0;
      }
      if (b->elements[i] != element->elem) continue;
      C_disp_bright(1, element);
      // Every later slot moves down one place, across blocks.
      MoveSelBlock* at = b;
      int32_t slot = i;
      // With 7, 8, 9, 0 and 7 removed, the slots become 8, 9, 0 and the loop stops on copying the
      // 0. If the chain is full to its last slot there is no 0 to copy, so that slot is cleared
      // directly. Blocks emptied this way stay in the chain.
      for (;;) {
        MoveSelBlock* from = at;
        int32_t next = slot;
        if (!mu_sel_after(&from, &next)) {
          at->elements[slot] = 0;
          break;
        }
        at->elements[slot] = from->elements[next];
        if (from->elements[next] == 0) break;
        at = from;
        slot = next;
      }
      return 0;
    }
  }
  auto* block = static_cast<MoveSelBlock*>(C_subcore_malloc(sizeof(MoveSelBlock)));
  if (!block) return -1;
  // The other 99 slots must read as empty before the block is linked, since 0 is the end mark.
  std::fill(std::begin(block->elements), std::end(block->elements), 0);
  block->next = nullptr;
  block->elements[0] = element->elem;
  (last ? last->next : g_sel_first) = block;
  C_disp_bright(2, element);
  return 0;
}

void fkpd_sel_free(void) {
  for (MoveSelBlock* b = g_sel_first; b;) {
    // The link has to be read before the block that holds it is freed.
    MoveSelBlock* next = b->next;
    std::free(b);
    b = next;
  }
  fkpd_sel_reset();
}

// Highlights the selection for mode 1 and draws it normally for other modes. The returned count
// also serves fkpd_move_collect as its test for an empty selection.
int32_t fkpd_sel_show(int32_t mode) {
  int32_t n = 0;
  for (MoveSelBlock* b = g_sel_first; b; b = b->next)
    for (int32_t w : b->elements) {
      if (w == 0) continue;
      ElemPtr e{g_sel_model, w};
      C_disp_bright(mode == 1 ? 2 : 1, &e);
      ++n;
    }
  return n;
}

// Has to be called before a walk with fkpd_sel_next, and again if the chain was changed, since the
// cursor points into a block.
void fkpd_sel_rewind(void) {
  g_sel_block = g_sel_first;
  g_sel_slot = 0;
}

int32_t fkpd_sel_next(ElemPtr* element) {
  // The walk ends at the first empty slot, or at a null cursor when the last block was full: after
  // the hundredth element of a single block, the step below leaves no block.
  if (!g_sel_block || g_sel_block->elements[g_sel_slot] == 0) return -1;
  *element = ElemPtr{g_sel_model, g_sel_block->elements[g_sel_slot]};
  if (!mu_sel_after(&g_sel_block, &g_sel_slot)) g_sel_block = nullptr;
  return 0;
}

int32_t fkpd_move_check(const ElemPtr* element) {
  if (C_pdu_qrygsb(element) == 0 || pdu_is_geom(element) == 0) return -1;
  ElemPtr set{};
  // Kind 13 is the fix set; fkpd_move_fixsave searches for sets of the same kind.
  if (C_pdu_tstpcs(element, ELEM_CONSTR_SET_3030, kMuFixKind, &set) == 1) return -2;
  return 0;
}

int32_t fkpd_move_flag(int32_t mode) {
  if (mode == 0) g_moved = 0;
  return mode == 0 ? 0 : g_moved;
}

// Runs the whole command, from the choice of translation or rotation to the attention that ends
// it. Each pass collects a selection, moves it and frees it. Attentions that interrupt a step are
// put in `pending` and handled by the next pass as if they had come from its own prompt.
int32_t fkpd_move_menu(void) {
  DLM_menu_enabled(0, kFkpdModifyMenu, 2, -2);
  DLM_menu_enabled(0, kFkpdModifyMenu, 3, -2);
  DLM_menu_enabled(1, kFkpdModifyMenu, kMuRowMove, -2);
  int32_t item = DLM_menu_query(kMuRowMove);
  if (item == 0) {
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(kFkpdMsgChoose);
    int32_t attn = 0;
    DLM_attn_attn(0, &attn);
    if (attn != kFkpdAttnMenu) return kFkpdAttnEnd;
    int32_t row = 0;
    DLM_attn_mnuslt(&row, &item);
    if (row != kMuRowMove) return attn;
  }
  DLM_msg_clrlin(3);
  DLM_msg_clrlin(2);
  int32_t group = C_group_chktmp();
  // A state other than 0 and 1 is reset and then treated like no group, since group mode needs
  // exactly 1.
  if (group != 0 && group != 1) C_group_inttmp();
  bool group_mode = group == 1;
  // 9 is 1 + 8, so the reply key, which takes the whole group, is admitted only in group mode.
  int32_t mask = group_mode ? 9 : 1;
  bool group_moved = false;
  fkpd_move_flag(0);
  fkpd_sel_reset();

  int32_t pending = 0, last = 0;
  for (bool done = false; !done;) {
    int32_t attn = pending;
    pending = 0;
    if (attn == 0) {
      C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
      DLM_msg_pcmsg(group_mode ? 216 : 109);
      DLM_attn_attn(mask | 0x1000000, &attn);
      DLM_msg_clrlin(3);
    }
    last = attn;
    int32_t collected = 1;
    ElemPtr e{};
    if (attn == 1) {
      if (!mu_pick(&e)) continue;
      if (fkpd_move_check(&e) != 0) {
        DLM_msg_pcmsg(kMuMsgRefused);
        continue;
      }
      collected = fkpd_move_collect(&e);
    } else if (attn == 4 && group_mode) {
      ElemPtr at{0, 0}, next{};
      bool failed = false;
      while (C_group_nxttmp(&at, &next) == 0 && next.elem != 0) {
        // The position advances before the tests, so an element that is skipped does not stop the
        // walk or get visited again.
        at = next;
        if (C_meqry_cmpchk(&at) != 0 || C_mgrpl_elmsho(&at) != 1 || C_mgqry_gethidb(&at) != 0 ||
            fkpd_move_check(&at) != 0)
          continue;
        if (fkpd_sel_toggle(&at) != 0) {
          DLM_msg_pcmsg(kMuMsgNoMemory);
          mu_sel_drop();
          // The break leaves only the walk over the group, so this flag carries the failure out to
          // the command loop.
          failed = true;
          break;
        }
      }
      if (failed) continue;
      if (mu_sel_count() == 0) {
        DLM_msg_pcmsg(kMuMsgRefused);
        continue;
      }
      // The group is already in the chain, so no first element is passed; toggling one again would
      // remove it.
      collected = fkpd_move_collect(nullptr);
    } else if (attn == kFkpdAttnMenu) {
      int32_t row = 0, picked = 0;
      DLM_attn_mnuslt(&row, &picked);
      if (row == -1 || row == 1) break;
      // The old selection is given up whichever row was chosen, and only a choice in row 4 changes
      // the kind of move.
      fkpd_sel_free();
      if (row == kMuRowMove) item = picked;
      continue;
    } else {
      break;
    }
    // The selection is not freed here: the menu branch or the end of the function does that when
    // the pending attention is handled.
    if (collected >= kFkpdAttnMenu) {
      pending = collected;
      continue;
    }
    if (collected != 0) continue;
    int32_t result = item == 2 ? fkpd_move_rotate() : fkpd_move_translate();
    last = result;
    // Drawn normally while the chain still exists, as it is freed a few lines below.
    if (result == kFkpdAttnMenu) fkpd_sel_show(0);
    if (group_mode && fkpd_move_flag(1) == 1) group_moved = true;
    fkpd_sel_free();
    if (result == kFkpdAttnEnd) done = true;
    else pending = result >= kFkpdAttnMenu ? result : 0;
  }
  fkpd_sel_free();
  // Once a solve has run in group mode, the temporary group is reset on leaving.
  if (group_moved) C_group_inttmp();
  return last;
}

// Adds picks until the reply key completes the selection. Picking a selected element again removes
// it, so the reply key can find the chain empty, and that is refused. Interrupting attentions are
// returned with the chain left in place, and the caller must free it.
int32_t fkpd_move_collect(const ElemPtr* first) {
  if (first && first->elem != 0 && fkpd_sel_toggle(first) != 0) {
    DLM_msg_pcmsg(kMuMsgNoMemory);
    return -1;
  }
  DLM_msg_pcmsg(224);
  for (;;) {
    int32_t attn = 0;
    DLM_attn_attn(0x1000009, &attn);
    DLM_msg_clrlin(3);
    if (attn >= kFkpdAttnMenu) {
      fkpd_sel_show(0);
      return attn;
    }
    if (attn == 4) {
      if (fkpd_sel_show(0) > 0) return 0;
      DLM_msg_pcmsg(kMuMsgEmpty);
      return -1;
    }
    ElemPtr e{};
    if (attn != 1 || !mu_pick(&e)) continue;
    if (fkpd_move_check(&e) != 0) {
      DLM_msg_pcmsg(kMuMsgRefused);
    } else if (fkpd_sel_toggle(&e) != 0) {
      DLM_msg_pcmsg(kMuMsgNoMemory);
      // Running short of memory here gives up everything selected so far, not just the last pick.
      mu_sel_drop();
      return -1;
    }
  }
}

// Gets the missing second number from a picked point or from a key-in. For a point, its second
// coordinate in the view axis is used: a point at (40, 25) in the view gives 25. The caller puts a
// nonzero result into the loop as its pending attention.
int32_t fkpd_move_keysecond(const double* axis, double first, double* second) {
  DLM_msg_pcmsg(219);
  DLM_msg_pcmsgd(259, 1, &first);
  fkpd_sel_show(1);
  int32_t attn = 0;
  DLM_attn_attn(5, &attn);
  fkpd_sel_show(0);
  if (attn == 1) {
    ElemPtr point{};
    double at[2] = {}, in_view[2] = {};
    DLM_attn_select(&point, nullptr, nullptr, nullptr, nullptr);
    if (C_mgqry_retrve(&point, 2, 0, at) != 0) return attn;
    C_geom_t2dpt(2, axis, at, in_view);
    *second = in_view[1];
    return 0;
  }
  if (attn == 3) {
    int32_t keyed = 0;
    DLM_attn_keydbl(1, &keyed, second);
    return keyed >= 1 ? 0 : attn;
  }
  return attn;
}

// `mode` records how the move is measured: 0 by keyed displacements alone, 1 from a picked base
// point, 2 from the origin of the view axis. Displacements are kept twice, in model coordinates
// for the geometry and in view coordinates for the message.
int32_t fkpd_move_translate(void) {
  C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
  DLM_msg_pcmsg(225);
  fkpd_sel_show(1);
  int32_t attn = 0;
  DLM_attn_attn(13, &attn);
  fkpd_sel_show(0);
  int32_t view_word = 0;
  double axis[5] = {};
  C_meqry_getax(&view_word, axis);
  int32_t mode = 0, pending = 0;
  double base[2] = {}, base_view[2] = {}, moved[2] = {}, moved_view[2] = {};
  if (attn == 1) {
    ElemPtr point{};
    DLM_attn_select(&point, nullptr, nullptr, nullptr, nullptr);
    if (C_mgqry_retrve(&point, 2, 0, base) != 0) return attn;
    C_geom_t2dpt(2, axis, base, base_view);
    mode = 1;
  } else if (attn == 3) {
    // The key-in is not read here but handed to the loop as its first attention, so the answer
    // below reads it like any later one.
    pending = 3;
  } else if (attn == 4) {
    // The origin has view coordinates (0, 0), which base_view already holds.
    base[0] = axis[0], base[1] = axis[1];
    mode = 2;
  } else {
    return attn;
  }
  MoveLoop loop;
  loop.prompt = [&](int32_t state) {
    DLM_msg_pcmsg(mode == 0 ? 226 : 218);
    if (state == 1) DLM_msg_pcmsg(147);
    // Without a base point only a key-in (4) makes sense; with one, picks and indicated positions
    // are admitted too (7). State 1 adds the reply key (8), which gives 12 and 15.
    loop.mask = state == 1 ? (mode == 0 ? 12 : 15) : (mode == 0 ? 4 : 7);
  };
  auto move_by = [&](const double* d, const double* dv) {
    loop.move([&] {
      // The base follows the geometry, so the next target is measured from where the elements now
      // are: base (10, 0) and target (30, 5) give a displacement of (20, 5) and a new base of (30,
      // 5). This happens inside the shift, so a failed snapshot leaves the base alone.
      if (mode != 0) {
        base[0] += d[0], base[1] += d[1];
        base_view[0] += dv[0], base_view[1] += dv[1];
      }
      moved[0] = d[0], moved[1] = d[1];
      moved_view[0] = dv[0], moved_view[1] = dv[1];
      DLM_msg_pcmsgd(260, 2, dv);
      C_pdu_dspctl(0, 0);
      fkpd_move_shift(d);
    });
  };
  loop.answer = [&](int32_t a, int32_t* next) {
    double target[2] = {}, view[2] = {}, d[2] = {}, dv[2] = {};
    if (a == 1 || a == 2) {
      // A picked or indicated target has nothing to be measured from in this mode.
      if (mode == 0) return false;
      if (a == 1) {
        ElemPtr point{};
        DLM_attn_select(&point, nullptr, nullptr, nullptr, nullptr);
        if (C_mgqry_retrve(&point, 2, 0, target) != 0) return false;
      } else if (DLM_attn_ind(target) != 0) {
        return false;
      }
      C_geom_t2dpt(2, axis, target, view);
      d[0] = target[0] - base[0], d[1] = target[1] - base[1];
      dv[0] = view[0] - base_view[0], dv[1] = view[1] - base_view[1];
    } else if (a == 3) {
      int32_t keyed = 0;
      double v[2] = {};
      DLM_attn_keydbl(2, &keyed, v);
      if (keyed < 1) return false;
      // A single keyed number is taken as the first component and the second is asked for. If
      // another attention comes instead, it goes to the loop through `next` and no move is made.
      if (keyed == 1 && (*next = fkpd_move_keysecond(axis, v[0], &v[1])) != 0) return false;
      dv[0] = v[0], dv[1] = v[1];
      double m[2] = {};
      C_geom_t2dpt(1, axis, dv, m);
      // The conversion gives a position, so the origin of the axis is subtracted to leave a
      // displacement. With an unturned axis at (100, 50), a keyed (10, 0) becomes (110, 50) and
      // then (10, 0).
      d[0] = m[0] - axis[0], d[1] = m[1] - axis[1];
    } else {
      return false;
    }
    move_by(d, dv);
    return true;
  };
  loop.moved_back = [&] {
    if (mode == 0) return;
    // Undoes the base's share of the last move, so that it matches the restored geometry. The
    // amounts are then zeroed, and a repeated call would subtract nothing.
    base[0] -= moved[0], base[1] -= moved[1];
    base_view[0] -= moved_view[0], base_view[1] -= moved_view[1];
    moved[0] = moved[1] = moved_view[0] = moved_view[1] = 0.0;
  };
  return loop.run(pending);
}

// Turns the selection about a picked point or the origin of the view axis. The angle comes only
// from the keyboard, and the centre stays the same for all turns of one visit.
int32_t fkpd_move_rotate(void) {
  C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
  DLM_msg_pcmsg(217);
  fkpd_sel_show(1);
  int32_t attn = 0;
  DLM_attn_attn(9, &attn);
  fkpd_sel_show(0);
  int32_t view_word = 0;
  double axis[5] = {}, centre[2] = {};
  C_meqry_getax(&view_word, axis);
  if (attn == 1) {
    ElemPtr point{};
    DLM_attn_select(&point, nullptr, nullptr, nullptr, nullptr);
    if (C_mgqry_retrve(&point, 2, 0, centre) != 0) return attn;
  } else if (attn == 4) {
    centre[0] = axis[0], centre[1] = axis[1];
  } else {
    return attn;
  }
  MoveLoop loop;
  loop.prompt = [&](int32_t state) {
    DLM_msg_pcmsg(220);
    if (state == 1) DLM_msg_pcmsg(147);
    loop.mask = state == 1 ? 12 : 4;
  };
  loop.answer = [&](int32_t a, int32_t*) {
    if (a != 3) return false;
    double radians = 0.0, degrees = 0.0;
    int32_t parts[3] = {};
    if (DLM_attn_keyang(&radians, &degrees, parts) != 0) return false;
    DLM_msg_pcmsgi(261, 3, parts);
    loop.move([&] {
      C_pdu_dspctl(0, 0);
      fkpd_move_turn(centre, radians);
    });
    return true;
  };
  // A turn leaves the centre where it was, so there is nothing to put back beside the geometry.
  loop.moved_back = [] {};
  return loop.run(0);
}

// Moves every selected element from the view axis to its moved copy.
static void mu_transform(const double* axis, const double* copy) {
  ElemPtr e{}, out{};
  int32_t status = 0;
  // The cursor may stand anywhere after earlier walks, so it is set to the start to reach the
  // whole chain.
  fkpd_sel_rewind();
  while (fkpd_sel_next(&e) == 0) C_mgrpl_trelem(10, axis, copy, &e, &out, &status);
}

void fkpd_move_shift(const double* displacement) {
  int32_t view_word = 0;
  double axis[5] = {}, copy[5] = {};
  C_meqry_getax(&view_word, axis);
  C_tool1_dpsto(axis, copy, 5);
  // The two axes share their directions and differ only in origin, (0, 0) against the
  // displacement, so mapping from one to the other is a pure shift.
  axis[0] = axis[1] = 0.0;
  copy[0] = displacement[0], copy[1] = displacement[1];
  mu_transform(axis, copy);
}

void fkpd_move_turn(const double* centre, double angle) {
  int32_t view_word = 0;
  double axis[5] = {}, copy[5] = {};
  C_meqry_getax(&view_word, axis);
  C_tool1_dpsto(axis, copy, 5);
  // Both axes have their origin at the centre, so that point maps onto itself and only the
  // direction differs.
  axis[0] = copy[0] = centre[0];
  axis[1] = copy[1] = centre[1];
  const double u = axis[2], v = axis[3];
  // The direction is turned by the angle: (1, 0) turned by 90 degrees becomes (0, 1).
  copy[2] = u * std::cos(angle) - v * std::sin(angle);
  copy[3] = u * std::sin(angle) + v * std::cos(angle);
  mu_transform(axis, copy);
}

// Expects the geometry to be moved already. It lists the nodes of the selection, fixes them,
// re-evaluates once with C_pdu_newform, puts the fix sets' members back and evaluates the views
// with the listed nodes. On -1 neither the counts nor the moved flag are touched.
int32_t fkpd_move_solve(int32_t* counts) {
  // Of 250 selected elements the first 200 are listed and the first 100 of those are fixed; 150
  // give 150 listed and 100 fixed.
  int32_t n = std::min(mu_sel_count(), static_cast<int32_t>(kFkpdMoveNodesMax));
  // Asks for at least one entry, since a request for zero bytes may return null and would look
  // like a shortage of memory.
  auto* nodes = static_cast<int32_t*>(C_subcore_malloc(sizeof(int32_t) * static_cast<size_t>(std::max(n, 1))));
  if (!nodes) return -1;
  ElemPtr e{}, last{0, 0};
  fkpd_sel_rewind();
  for (int32_t i = 0; i < n && fkpd_sel_next(&e) == 0; ++i) {
    nodes[i] = pdu_tag_getnode(&e);
    last = e;
  }
  // Must come before the re-evaluation, because the saved values are the ones that are written
  // back after it.
  if (fkpd_move_fixsave(0) != 0) {
    std::free(nodes);
    return -1;
  }
  int32_t fixed = std::min(n, static_cast<int32_t>(kFkpdMoveFixedMax));
  g_solve_trace = fkpd::MoveSolveTrace{n, fixed};
  for (int32_t i = 0; i < fixed; ++i) pdu_ds_fix(nodes[i]);
  if (C_pdu_newform(0, &last, counts) > 0) C_pdu_oldform();
  // Fixed a second time, so the nodes are held for the evaluation below as they were for the
  // re-evaluation above.
  for (int32_t i = 0; i < fixed; ++i) pdu_ds_fix(nodes[i]);
  fkpd_move_fixsave(1);
  int32_t total = fkpd_move_evaluate(n, nodes, counts);
  std::free(nodes);
  g_moved = 1;
  return total;
}

// Visits each system and adds the results of its elements to `counts`, which is cleared first. The
// returned total therefore covers all the systems visited, and 0 means that no problem was
// counted.
int32_t fkpd_move_evaluate(int32_t count, const int32_t* nodes, int32_t* counts) {
  std::fill(counts, counts + kFkpdDiagRows, 0);
  int32_t flag = 0;
  ElemPtr moved_view{};
  // Read before the visit begins, because the current view is a different one inside the callback.
  C_meqry_getvdt(&flag, &moved_view);
  pdu::visit_systems([&](int32_t all_views) {
    int32_t here = 0;
    ElemPtr view{};
    C_meqry_getvdt(&here, &view);
    pdu_varyutl_save();
    pdu_dimval_refresh();
    // The node list goes only to the system of all views and to the view in which the move was
    // made; the others are evaluated without changed nodes.
    if (all_views != 0 || view.elem == moved_view.elem) pdu_ds_evaluate_list(count, nodes);
    else pdu_ds_evaluate(0, 0);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, all_views);
    // The elements are gathered first, so the walk is over before their results are applied.
    std::vector<ElemPtr> elements;
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte3(&at, &next) == 0 && next.elem != 0) elements.push_back(at = next);
    for (const ElemPtr& e : elements) pdu_elm_result(all_views != 0 ? 1 : 0, &e, counts);
    C_pdu_varyutl_chg(0);
  });
  int32_t total = 0;
  for (int32_t i = 0; i < kFkpdDiagRows; ++i) total += counts[i];
  return total;
}

// Stores the record in the first free place, adding a block when all are full. `geometry` must
// have five values. -1 means that no block could be had, and the list is then unchanged.
int32_t fkpd_move_fixadd(const ElemPtr* member, const double* geometry) {
  MoveFixBlock* last = nullptr;
  for (MoveFixBlock* b = g_fix_first; b; b = b->next) {
    last = b;
    for (MoveFixRecord& r : b->records)
      if (r.member.elem == 0) {
        r.member = *member;
        std::copy(geometry, geometry + 5, r.geometry);
        return 0;
      }
  }
  auto* block = static_cast<MoveFixBlock*>(C_subcore_malloc(sizeof(MoveFixBlock)));
  if (!block) return -1;
  // Only the member is cleared, as the geometry of a free record is not read.
  for (MoveFixRecord& r : block->records) r.member = ElemPtr{0, 0};
  block->next = nullptr;
  (last ? last->next : g_fix_first) = block;
  block->records[0].member = *member;
  std::copy(geometry, geometry + 5, block->records[0].geometry);
  return 0;
}

void fkpd_move_fixfree(void) {
  for (MoveFixBlock* b = g_fix_first; b;) {
    MoveFixBlock* next = b->next;
    std::free(b);
    b = next;
  }
  g_fix_first = nullptr;
}

int32_t fkpd_move_fixsave(int32_t mode) {
  if (mode != 0) {
    for (MoveFixBlock* b = g_fix_first; b; b = b->next)
      for (const MoveFixRecord& r : b->records)
        if (r.member.elem != 0) C_mgrpl_replce(&r.member, 5, 0, r.geometry);
    // The list is freed after use, so the next save starts empty and does not write old geometry
    // back.
    fkpd_move_fixfree();
    return 0;
  }
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 0);
  std::vector<ElemPtr> sets;
  ElemPtr at{0, 0}, next{};
  while (C_mgqry_nexte3(&at, &next) == 0 && next.elem != 0) {
    at = next;
    if (C_mgqry_getgt(&at) == ELEM_CONSTR_SET_3030 && C_mgqry_getsgt(&at) == kMuFixKind) sets.push_back(at);
  }
  for (const ElemPtr& set : sets) {
    ElemPtr member{};
    // Only the first member of a fix set is looked at, and anything but a line or circle is
    // skipped, because the records hold five-value geometry.
    if (C_meqry_getmem(&set, 1, 1, &member) != 1) continue;
    int32_t type = C_mgqry_getgt(&member);
    if (type != ELEM_LINE && type != ELEM_CIRCLE) continue;
    double geometry[5] = {};
    C_mgqry_retrve(&member, 5, 0, geometry);
    if (fkpd_move_fixadd(&member, geometry) != 0) {
      // A partial list is dropped, so a later write-back cannot restore some members and miss
      // others.
      fkpd_move_fixfree();
      return -1;
    }
  }
  return 0;
}

}  // extern "C"
