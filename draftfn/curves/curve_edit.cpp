// Item 5 of the curve family: editing a smooth point curve by its defining
// points.  The entry picks the curve and runs the operation chosen in menu
// 4; operations 2 to 5 pick points by the point marks kept in FKCVCM, and
// operations 2 to 4 end in the keep-or-undo dialogue of the new curve.
#include "draftfn/curves/curve_edit.h"
#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

namespace st = fkcv_steps;
namespace ed = fkcv_edit;

constexpr int32_t kEdMenu = 4;
constexpr int32_t kEdAbortMask = draftfn_calls::kMaskAcknowledge;

int32_t g_edit_operation = 0;  // the current operation, 1 to 5 (0 none)

// What each operation keeps between its returns to the entry on one curve.
struct EdChoices {
  // Each number counts from 1 among the marks of one curve, 0 for none: after belongs to the
  // insert, chosen to delete and move, picked to the split. They outlive a return to the entry, so
  // an operation resumed on the same curve finds its point again.
  int32_t after = 0, chosen = 0, picked = 0;
};
EdChoices g_edit_choices;

void ed_draw(int32_t flag, const ElemPtr& e) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, &e, &status);
}

void ed_erase(const ElemPtr& e) {
  int32_t status = 0;
  C_mgers_erasee(&e, &status);
}

// The marks listed in FKCVCM taken off the display and erased (only those
// still there as marks); the count goes to 0.
void ed_take_marks() {
  // The count is held to 0..200 because mark_element indexes FKCVCM.mark without a check of its
  // own.
  const int32_t count = FKCVCM.marks < 0 ? 0 : (FKCVCM.marks > ed::kMaxPoints ? ed::kMaxPoints : FKCVCM.marks);
  for (int32_t k = 1; k <= count; ++k) {
    const ElemPtr m = ed::mark_element(k);
    if (!st::valid(m) || !ed::is_type(m, ed::kMarkType, ed::kMarkSub)) continue;
    ed_draw(1, m);
    ed_erase(m);
  }
  FKCVCM.marks = 0;
}

enum class EdNext { kPick, kRun, kLeave, kAbort };

}  // namespace

namespace fkcv_edit {

bool is_type(const ElemPtr& e, int32_t type, int32_t sub) {
  int32_t t = 0, s = 0, third = 0, length = 0;
  return C_mgqry_gethdr(&e, &t, &s, &third, &length) == 0 && t == type && s == sub;
}

// The order of the tests decides the result. A readable, unlocked curve of 201 points gives
// kCheckTooLong for every operation; one of 200 gives kCheckLimit for 1 and 2, as an insert has no
// room left. With 2 points, 3 and 5 are refused: a delete would leave a single point, and a split
// needs an inner one.
int32_t check(int32_t operation, const ElemPtr& curve) {
  if (!is_type(curve, 15, 0)) return kCheckWrong;
  const int32_t n = raw_point_count(curve);
  if (n < 0) return kCheckWrong;
  if (state_word(curve) != 0) return kCheckLocked;
  if (n > kMaxPoints) return kCheckTooLong;
  switch (operation) {
    case 1: return n == kMaxPoints ? kCheckLimit : 0;
    case 2: return n >= kMaxPoints ? kCheckLimit : 0;
    case 3: case 5: return n < 3 ? kCheckLimit : 0;
    default: return 0;
  }
}

int32_t check_message(int32_t operation, int32_t result) {
  switch (result) {
    case 0: return 0;
    case kCheckLocked: return 80;
    case kCheckTooLong: return 70;  // more points than the marks can hold
    case kCheckLimit:
      if (operation == 2) return 70;
      if (operation == 3) return 71;
      if (operation == 5) return 72;
      return 58;
    default: return 58;
  }
}

void settle(bool kept, const ElemPtr& curve, int32_t attention) {
  if (kept) {
    // The marks go before the step mark is set, so that a later step back does not return them to
    // the model.
    ed_take_marks();
    C_mgqry_update(1);
  } else {
    C_mgqry_update(0);
    // The step back has already removed the marks stored since the last step mark, so just the
    // count is cleared.
    FKCVCM.marks = 0;
  }
  if (attention == DLM_ATTN_PICK || attention == DLM_ATTN_MENU) fkcv_markers(2, &curve);
  else C_disp_bright(1, &curve);
}

ElemPtr mark_element(int32_t k) { return ElemPtr{MD.current_instance, FKCVCM.mark[k - 1]}; }

int32_t mark_number(const ElemPtr& mark) {
  const int32_t count = FKCVCM.marks > kMaxPoints ? kMaxPoints : FKCVCM.marks;
  for (int32_t k = 1; k <= count; ++k)
    if (mark == mark_element(k)) return k;
  return 0;
}

}  // namespace fkcv_edit

extern "C" {

// Mode 2 marks the curve's points and highlights it; mode 1 clears the marks and returns it to
// normal brightness. Old marks go first in both, so a repeated call does not pile up a second set.
// An element that is no smooth curve gives 1 and leaves the old marks alone.
int32_t fkcv_markers(int32_t mode, const ElemPtr* curve) {
  if (!st::valid(*curve) || !ed::is_type(*curve, 15, 0)) return 1;
  ed_take_marks();
  if (mode == 2) {
    const int32_t n = ed::point_count(*curve);
    if (n == 0) return 1;  // never more marks than FKCVCM holds
    for (int32_t k = 1; k <= n; ++k) {
      double d[5] = {0, 0, 0.0, 0.0, st::kTurn};
      ElemPtr m{};
      // After four leading values each span takes ten, so point k starts at 10k - 6: point 1 at 4,
      // point 2 at 14. The two coordinates land in d[0] and d[1]; the rest of d keeps its preset
      // values.
      const int32_t status = C_mgqry_retrve(curve, 2, 10 * k - 6, d) == 0
                                 ? st::store_aid(ed::kMarkType, ed::kMarkSub, d, 5, &m)
                                 : 1;
      if (status != 0) {
        // The count covers just the marks stored so far, so failing at point 3 leaves 2 for the
        // next call to remove. A refused store clears them at once instead.
        FKCVCM.marks = k - 1;
        if (status != st::kStoreRefused) return 1;
        ed_take_marks();
        C_disp_bright(1, curve);
        return st::kStoreRefused;
      }
      FKCVCM.mark[k - 1] = m.elem;
      FKCVCM.marks = k;
    }
    for (int32_t k = 1; k <= n; ++k) ed_draw(0, ed::mark_element(k));
  }
  C_disp_bright(mode, curve);
  return 0;
}

int32_t fkcv_confirm(ElemPtr* new_curve, ElemPtr* curve, int32_t* attention) {
  DLM_msg_clrlin(ed::kMessageLine);
  DLM_msg_pcmsg(66);
  bool old_shown = false;
  // The argument old tells which curve is on display before the swap; the other takes its place,
  // with marks and highlight.
  const int32_t a = st::keep_or_undo_wait(9, ed::kMessageLine, &old_shown, [&](bool old) {
    const ElemPtr shown = old ? *curve : *new_curve;
    const ElemPtr other = old ? *new_curve : *curve;
    fkcv_markers(1, &shown);
    st::show(st::kModeOff, shown);
    st::show(st::kModeAgain, other);
    C_disp_bright(2, &other);
    if (fkcv_markers(2, &other) != 0) return false;
    DLM_msg_pcmsg(old ? 66 : 75);
    return true;
  });
  if (a == -1) {
    *attention = st::wait(0);
    return 0;
  }
  *attention = a;
  DLM_msg_clrlin(ed::kMessageLine);
  // The old curve is erased by hand when the new one is kept. In the opposite case the step back
  // in settle removes the new one.
  if (!old_shown) {
    C_mgers_releas(0, curve);
    ed_erase(*curve);
    *curve = *new_curve;
  }
  *new_curve = ElemPtr{0, 0};
  ed::settle(!old_shown, *curve, a);
  return 0;
}

// Returns 0 or the refused store. A menu pick that ended the operation is turned into the next
// operation here, 0 meaning that the command is left; an item outside 1 to 5 changes nothing.
int32_t fkcv_editop(int32_t* attention, int32_t* operation, ElemPtr* curve) {
  int32_t r = 0;
  switch (*operation & 0xFFFF) {
    case 1: r = fkcv_endtan(curve, attention); break;
    case 2: r = fkcv_insert(curve, &g_edit_choices.after, attention); break;
    case 3: case 4: r = fkcv_delmov(*operation & 0xFFFF, curve, &g_edit_choices.chosen, attention); break;
    case 5: r = fkcv_split(curve, &g_edit_choices.picked, attention); break;
    default: break;
  }
  if (r == st::kStoreRefused) {
    DLM_attn_attn(kEdAbortMask, attention);
  } else if (*attention == DLM_ATTN_MENU) {
    int32_t group = 0, item = 0;
    DLM_attn_mnuslt(&group, &item);
    if (group == -1) *operation = 0;
    else if (item >= 1 && item <= 5) *operation = item;
  }
  return r;
}

void C_fkcv_edit(int32_t* end) {
  DLM_msg_clrlin(ed::kMessageLine);
  C_mgoper_rsttrv(1);
  // This step mark bounds the first undo: without it the step back in settle could go past the
  // start of the command.
  C_mgqry_update(1);
  int32_t view_word = 0;
  double axis[5] = {};
  C_meqry_getax(&view_word, axis);
  C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
  FKCVCM.marks = 0;
  ElemPtr curve{0, 0};
  g_edit_choices = EdChoices{};
  DLM_menu_setid(kEdMenu);
  g_edit_operation = DLM_menu_query(1);
  int32_t attention = 0;
  EdNext next = EdNext::kPick;
  // Each round either waits for a curve or runs the current operation on it. A menu pick that ends
  // a run stays in kRun, so the newly chosen operation works on the same curve at once.
  while (next == EdNext::kPick || next == EdNext::kRun) {
    if (next == EdNext::kPick) {
      DLM_msg_pcmsg(59);
      attention = st::wait(1);
      DLM_msg_clrlin(ed::kMessageLine);
      if (attention == DLM_ATTN_PICK) {
        const ElemPtr picked = st::read_pick().sel;
        if (!st::valid(picked)) continue;
        if (!ed::is_type(picked, 15, 0)) {
          DLM_msg_pcmsg(58);
          continue;
        }
        const int32_t message = ed::check_message(g_edit_operation, ed::check(g_edit_operation, picked));
        if (message != 0) {
          DLM_msg_pcmsg(message);
          continue;
        }
        // Mark numbers count the points of one curve, so they are dropped for another; picking the
        // same curve again keeps them.
        if (!(picked == curve)) g_edit_choices = EdChoices{};
        curve = picked;
        next = EdNext::kRun;
      } else if (attention == DLM_ATTN_MENU) {
        int32_t group = 0, item = 0;
        DLM_attn_mnuslt(&group, &item);
        if (group == -1) next = EdNext::kLeave;
        else if (item >= 1 && item <= 5) g_edit_operation = item;
      } else if (attention == DLM_ATTN_END) {
        next = EdNext::kLeave;
      }
      continue;
    }
    // Run the current operation on the curve.
    if (g_edit_operation == 1) {
      C_disp_bright(2, &curve);
      fkcv_editop(&attention, &g_edit_operation, &curve);
      if (attention == DLM_ATTN_MENU) {
        if (g_edit_operation == 0) {
          C_disp_bright(1, &curve);
          next = EdNext::kLeave;
        }
        continue;
      }
      C_disp_bright(1, &curve);
      next = attention == DLM_ATTN_END ? EdNext::kLeave : EdNext::kPick;
      continue;
    }
    if (g_edit_operation < 1 || g_edit_operation > 5) {
      next = EdNext::kPick;
      continue;
    }
    const int32_t marked = fkcv_markers(2, &curve);
    if (marked == st::kStoreRefused) {
      C_disp_bright(1, &curve);
      next = EdNext::kAbort;
      continue;
    }
    if (marked != 0) {
      DLM_msg_pcmsg(84);
      next = EdNext::kPick;
      continue;
    }
    fkcv_editop(&attention, &g_edit_operation, &curve);
    if (attention == DLM_ATTN_MENU) {
      if (g_edit_operation == 0) {
        fkcv_markers(1, &curve);
        next = EdNext::kLeave;
      } else if (g_edit_operation == 1) {
        // Operation 1 keeps its arrow in the first two entries of FKCVCM.mark. The marks have to
        // go first, or the arrow's numbers would be read as marks.
        fkcv_markers(1, &curve);
      }
      continue;
    }
    fkcv_markers(1, &curve);
    next = attention == DLM_ATTN_END ? EdNext::kLeave : EdNext::kPick;
  }
  if (next == EdNext::kAbort) {
    DLM_attn_attn(kEdAbortMask, end);
  } else {
    *end = attention;
  }
  C_mgoper_rsttrv(2);
}

}  // extern "C"
