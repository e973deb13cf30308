// Item 3 of element editing: elements given their full extent (a line
// over the whole coordinate span, an arc made the full circle, a curve
// over all its segments), one at a time or the whole temporary group, with
// the step back swapping the old and the new extent; and the join of
// collinear lines or arcs of one circle, the first stretched over both and
// the second deleted once the join is settled.
#include <algorithm>
#include <cmath>

#include "draftfn/editing/editing_routines.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// A full line runs over the span of the line family's full lines.
constexpr double kFkedLineLow = -1000.0;
// Both bounds count unit lengths: fked_full multiplies them by UNITS.unit_length, so a unit length
// of 2 gives a full line from -2000 to 2000.
constexpr double kFkedLineHigh = 1000.0;
// Normals whose cross product stays below this are parallel.
constexpr double kFkedParallel = 1.0e-9;
// Normals whose dot product lies above this point the same way.
constexpr double kFkedSameWay = 0.0;
// A second arc that starts more than half a turn before the first is taken
// a turn later, so that the hull of the two bridges the shorter gap.
constexpr double kFkedTurnMargin = -3.141592653589793;

constexpr int32_t kFkedMaskPick = 1;
// Passed to DLM_attn_attn while a step back can be taken, in the loops that also handle
// DLM_ATTN_REPLY.
constexpr int32_t kFkedMaskPickBack = 9;
constexpr int32_t kFkedSubMenu = 4;


// Tested on the type the pick reports, so that such an element gets the refusal message. A type
// that passes here but has no full extent is turned down later by fked_full, which returns false.
bool fked_refused_type(int32_t type) {
  switch (type) {
    case 3015: case 3016: case 3019: case 3020: case 3021: case 3018: case 2002:
    case ELEM_CURVE_21: case 1000: case 2001: case 2110: case 2003:
      return true;
    default:
      return false;
  }
}

// The element's range (line or arc) or curve range into FKEDCM's saved
// values when `save`, then its full extent written; false for another type.
bool fked_full(const ElemPtr& e, bool save) {
  double range[2];
  switch (C_mgqry_getgt(&e)) {
    case ELEM_LINE:
    case ELEM_CIRCLE: {
      const bool line = C_mgqry_getgt(&e) == ELEM_LINE;
      // Two doubles from index 3 are the row's range: t1 and t2 of a line, a1 and a2 of an arc.
      if (save && C_mgqry_retrve(&e, 2, 3, range) == 0) {
        FKEDCM.original_start = range[0];
        FKEDCM.original_end = range[1];
      }
      // The element comes off the screen before its range changes; the caller draws it again once
      // the new range is stored.
      fked::screen(e, 1);
      range[0] = line ? UNITS.unit_length * kFkedLineLow : 0.0;
      range[1] = line ? UNITS.unit_length * kFkedLineHigh : fked::kFullTurn;
      C_mgrpl_replce(&e, 2, 3, range);
      return true;
    }
    case ELEM_CURVE_15: {
      fked::CurveRange r;
      if (!fked::curve_range(&e, &r)) return false;
      if (save) {
        FKEDCM.original_start = r.start;
        FKEDCM.original_end = r.end;
        FKEDCM.saved_segments[0] = r.start_segment;
        FKEDCM.saved_segments[1] = r.end_segment;
      }
      fked::screen(e, 1);
      // Segments count from 1 and each runs from 0 to 1, so a curve of 4 segments gets the range
      // (1, 0.0) to (4, 1.0).
      r.start_segment = 1;
      r.start = 0.0;
      r.end_segment = r.segments;
      r.end = 1.0;
      fked::set_curve_range(&e, r);
      return true;
    }
    default:
      return false;
  }
}

// The step back: the saved extent and the element's own exchanged.
bool fked_swap_saved(const ElemPtr& e) {
  switch (C_mgqry_getgt(&e)) {
    case ELEM_LINE:
    case ELEM_CIRCLE: {
      double now[2];
      if (C_mgqry_retrve(&e, 2, 3, now) != 0) return false;
      // The saved range is copied out before the element's present one overwrites it. Because the
      // two are exchanged, a second step back undoes the first: with 0 to 5 saved and -1000 to
      // 1000 shown, one call shows 0 to 5 and saves -1000 to 1000.
      const double kept[2] = {FKEDCM.original_start, FKEDCM.original_end};
      FKEDCM.original_start = now[0];
      FKEDCM.original_end = now[1];
      fked::screen(e, 1);
      C_mgrpl_replce(&e, 2, 3, kept);
      return true;
    }
    case ELEM_CURVE_15: {
      fked::CurveRange r;
      if (!fked::curve_range(&e, &r)) return false;
      // A copy of the shown range, needed because r is overwritten with the saved one before the
      // saved values are refilled.
      const fked::CurveRange now = r;
      r.start_segment = FKEDCM.saved_segments[0];
      r.start = FKEDCM.original_start;
      r.end_segment = FKEDCM.saved_segments[1];
      r.end = FKEDCM.original_end;
      FKEDCM.saved_segments[0] = now.start_segment;
      FKEDCM.original_start = now.start;
      FKEDCM.saved_segments[1] = now.end_segment;
      FKEDCM.original_end = now.end;
      fked::screen(e, 1);
      fked::set_curve_range(&e, r);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Kind 1 gives one element its full extent and saves the old one, kind 2 exchanges the two, and
// kind 3 gives the full extent to the temporary group without saving. Status stays 1 when kind 1
// or 2 meets a parametric element or a type without a range. Kind 2 relies on the values saved by
// the last kind 1, so it must be given the same element.
void fked_restfull(int32_t kind, const ElemPtr* element, int32_t* status) {
  *status = 1;
  if (kind == 1) {
    if (fked::pdelm(element) != 0 || !fked_full(*element, true)) return;
    fked::rmvhdinf(element);
    fked::screen(*element, 0);  // the display library shows what the model shows again
    C_disp_bright(3, element);
    *status = 0;
  } else if (kind == 2) {
    if (fked::pdelm(element) != 0 || !fked_swap_saved(*element)) return;
    fked::rmvhdinf(element);
    fked::screen(*element, 0);
    *status = 0;
  } else if (kind == 3) {
    ElemPtr at{0, 0}, next{0, 0};
    while (C_group_nxttmp(&at, &next) == 0 && next.elem != 0) {
      // The walk moves on before the tests below, so a skipped element does not stop it or come up
      // again. Skipped elements do not affect the status either.
      at = next;
      if (fked::pdelm(&next) != 0 || !fked_full(next, false)) continue;
      fked::rmvhdinf(&next);
      fked::screen(next, 0);
    }
    C_group_inttmp();
    // With the flag cleared, the next fked_rstmnu does not offer the group change again.
    FKEDCM.group_flag = 0;
    *status = 0;
  }
}

// Drives the item: menu item 1 gives full extents and any other item goes to fked_join. Returns 2
// when a menu pick ends it, else 1. While changed is set, current is the element whose old extent
// is saved and which a reply swaps back.
int32_t fked_rstmnu() {
  C_mltmi_mitrvs(1, 0, 1);
  C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
  DLM_menu_setid(kFkedSubMenu);
  ElemPtr current{0, 0};
  bool changed = false, offer = FKEDCM.group_flag == 1;
  int32_t attention = 0, group = 0;
  int32_t item = DLM_menu_query(1);
  auto leave = [&]() {
    if (changed) C_disp_bright(1, &current);
    return attention == DLM_ATTN_MENU ? 2 : 1;
  };
  if (item == 0) {
    attention = draftfn_frame::ask(fked::kMsgItem, draftfn_calls::kMaskMenuOrEnd);
    if (attention == DLM_ATTN_END) return leave();
    DLM_attn_mnuslt(&group, &item);
    if (group == -1) return leave();
  }
  for (;;) {
    // fked_join answers 2 for a menu pick, which is then read here as the next item; any other
    // result ends the command.
    if (item != 1) {
      int32_t result = 0;
      fked_join(&result);
      // Set again because fked_join put in its own values.
      C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
      if (result != 2) {
        attention = DLM_ATTN_END;
        return leave();
      }
      attention = DLM_ATTN_MENU;
      DLM_attn_mnuslt(&group, &item);
      if (group == -1) return leave();
      continue;
    }
    DLM_msg_pcmsg(fked::kMsgSelect);
    int32_t mask = kFkedMaskPick;
    if (changed || offer) {
      DLM_msg_pcmsg(changed ? fked::kMsgStepBack : fked::kMsgGroupOffer);
      mask = kFkedMaskPickBack;
    }
    DLM_attn_attn(mask, &attention);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (attention == DLM_ATTN_END) return leave();
    if (attention == DLM_ATTN_MENU) {
      DLM_attn_mnuslt(&group, &item);
      if (group == -1) return leave();
      if (changed) C_disp_bright(1, &current);
      changed = false;
      continue;
    }
    if (attention == DLM_ATTN_REPLY) {
      int32_t status = 1;
      // The same reply serves both offers: after a change it swaps the extents of current,
      // otherwise it treats the whole group. changed stays set after a swap, so further replies go
      // back and forth.
      fked_restfull(changed ? 2 : 3, &current, &status);
      if (status == 0) {
        FKEDCM.group_used = 1;
        offer = false;
      } else {
        DLM_msg_pcmsg(fked::kMsgRefusedBack);
      }
      continue;
    }
    // A pick.
    if (changed) C_disp_bright(1, &current);
    ElemPtr picked{0, 0}, member{0, 0};
    int32_t type[2] = {}, member_type[2] = {};
    double at[2] = {};
    DLM_attn_select(&picked, type, &member, member_type, at);
    if (fked::pdelm(&picked) != 0 || fked_refused_type(type[0])) {
      DLM_msg_pcmsg(fked::kMsgRefusedPick);
      continue;
    }
    int32_t status = 1;
    fked_restfull(1, &picked, &status);
    // current moves to the new pick only on success, since the saved extent then belongs to that
    // element.
    changed = status == 0;
    if (changed) {
      current = picked;
      C_disp_bright(2, &current);
    }
    offer = false;
  }
}

// Widens the range in row a to cover b as well; the model is left to the caller. On a refusal the
// result is 1 and a is unchanged.
void fked_joinln(const ElemPtr* first, double* a, const ElemPtr* second, const double* b, int32_t* result) {
  (void)first, (void)second;
  *result = 1;
  // For unit normals the cross product is the sine of the angle between the lines, near 0 for
  // either direction.
  if (std::fabs(a[0] * b[1] - a[1] * b[0]) > kFkedParallel) {
    DLM_msg_pcmsg(fked::kMsgRefusedJoin);
    return;
  }
  // Opposite normals describe the same line with c and the parameters negated. Rows (0, 1, 5) and
  // (0, -1, -5) give k = -1, and -5 times -1 matches 5; a second range of 2 to 5 then reads -5 to
  // -2.
  const double k = a[1] * b[1] + a[0] * b[0] > kFkedSameWay ? 1.0 : -1.0;
  if (std::fabs(a[2] - b[2] * k) > UNITS.distance_tol) {
    DLM_msg_pcmsg(fked::kMsgRefusedJoin);
    return;
  }
  // The second range in the first line's direction.
  const double u = k > 0 ? b[3] : -b[4], v = k > 0 ? b[4] : -b[3];
  // The result is the hull, so a gap is filled: 0 to 4 joined with 6 to 9 gives 0 to 9.
  if (a[3] > u) a[3] = u;
  if (a[4] < v) a[4] = v;
  *result = 0;
}

void fked_joinarc(const ElemPtr* first, double* a, const ElemPtr* second, const double* b, int32_t* result) {
  (void)first, (void)second;
  *result = 1;
  const double tol = UNITS.distance_tol;
  if (std::fabs(a[0] - b[0]) > tol || std::fabs(a[1] - b[1]) > tol || std::fabs(a[2] - b[2]) > tol) {
    DLM_msg_pcmsg(fked::kMsgRefusedJoin);
    return;
  }
  double b1 = b[3], b2 = b[4];
  // With a first arc from 6.0 to 6.2 and a second from 0.2 to 1.0, the difference of -5.8 lies
  // below the margin, so the second becomes about 6.483 to 7.283. The hull is then 6.0 to 7.283
  // instead of 0.2 to 6.2.
  while (b1 - a[3] < kFkedTurnMargin) {
    b1 += fked::kFullTurn;
    b2 += fked::kFullTurn;
  }
  const double lo = std::min({a[3], a[4], b1, b2}), hi = std::max({a[3], a[4], b1, b2});
  a[3] = lo;
  // Arcs that together cover more than a turn are cut to one full turn from the lower angle.
  a[4] = hi - lo > fked::kFullTurn ? lo + fked::kFullTurn : hi;
  *result = 0;
}

// Holds one first element and joins further picks to it in turn. Each join is shown at once but
// the second element is deleted only when the next pick, menu pick or end settles it. The result
// is 2 for a menu pick, else 3.
void fked_join(int32_t* result) {
  C_mltmi_mitrvs(1, 0, 1);
  C_mgoper_sttrvs(2, 3, 0, 0, 0, 0, 0, 0, 0);
  int32_t kind = 0, attention = 0;
  ElemPtr first{0, 0}, second{0, 0}, member{0, 0};
  double first_row[5] = {}, second_row[5] = {}, before[2] = {}, joined[2] = {};
  int32_t type[2] = {}, member_type[2] = {}, first_type = 0;
  double at[2] = {};
  bool undone = false;
  // Keeps first_row in step with the model, so that the next join starts from the range really
  // stored.
  auto write_range = [&](const double* range) {
    C_mgrpl_replce(&first, 2, 3, range);
    std::copy(range, range + 2, first_row + 3);
  };
  // The first element.
  for (;;) {
    DLM_msg_pcmsg(fked::kMsgFirst);
    DLM_attn_attn(kFkedMaskPick, &attention);
    DLM_msg_clrmsg(fked::kMsgRefusedPick);
    if (attention == DLM_ATTN_MENU || attention == DLM_ATTN_END) {
      *result = attention == DLM_ATTN_MENU ? 2 : 3;
      return;
    }
    if (attention != DLM_ATTN_PICK) break;
    DLM_attn_select(&first, type, &member, member_type, at);
    first_type = C_mgqry_getgt(&first);
    // Element and member agree when the pick is not part of a larger owner; only such elements are
    // joined.
    const bool plain = first.model == member.model && first.elem == member.elem;
    if (!plain || (first_type != ELEM_LINE && first_type != ELEM_CIRCLE) ||
        C_mgqry_retrve(&first, 5, 0, first_row) != 0 ||
        (first_type == ELEM_CIRCLE && first_row[3] == 0.0 && first_row[4] == fked::kFullTurn)) {
      DLM_msg_pcmsg(fked::kMsgRefusedPick);
      continue;
    }
    kind = first_type == ELEM_LINE ? 1 : 2;
    C_disp_bright(2, &first);
    break;
  }
  // Further elements, each joined to the first.
  bool picked = false;
  for (;;) {
    // A pick that settled the previous join is used directly, without prompting for another.
    if (!picked) {
      DLM_msg_pcmsg(fked::kMsgSecond);
      DLM_attn_attn(kFkedMaskPick, &attention);
      DLM_msg_clrmsg(fked::kMsgRefusedPick);
      if (attention != DLM_ATTN_PICK) {
        C_disp_bright(1, &first);
        break;
      }
    }
    picked = false;
    DLM_attn_select(&second, type, &member, member_type, at);
    if (second.model != member.model || second.elem != member.elem || C_mgqry_getgt(&second) != first_type) {
      DLM_msg_pcmsg(fked::kMsgRefusedPick);
      continue;
    }
    if (second.model == first.model && second.elem == first.elem) {
      DLM_msg_pcmsg(fked::kMsgRefusedJoin);
      continue;
    }
    if (C_mgqry_gethlw(&second) == 1) {
      DLM_msg_pcmsg(fked::kMsgMarked);
      continue;
    }
    if (C_mgqry_retrve(&second, 5, 0, second_row) != 0) continue;
    // Kept for the step back, because the join routines change first_row in place.
    std::copy(first_row + 3, first_row + 5, before);
    int32_t merged = 1;
    if (kind == 1) fked_joinln(&first, first_row, &second, second_row, &merged);
    else fked_joinarc(&first, first_row, &second, second_row, &merged);
    if (merged != 0) continue;
    std::copy(first_row + 3, first_row + 5, joined);
    C_mgrpl_replce(&first, 2, 3, before);
    // Both elements leave the screen while the model still holds the old range; the joined range
    // is written after that.
    C_mgrpl_sho(2, &first);
    C_mgrpl_sho(2, &second);
    C_mgrpl_replce(&first, 2, 3, joined);
    fked::rmvhdinf(&first);
    fked::rmvhdinf(&second);
    C_mgrpl_sho(1, &first);
    C_disp_bright(2, &first);
    DLM_msg_pcmsg(fked::kMsgJoined);
    undone = false;
    // Settle the join, or show it taken back and again.
    for (;;) {
      DLM_attn_attn(kFkedMaskPickBack, &attention);
      if (attention == DLM_ATTN_PICK || attention == DLM_ATTN_MENU || attention == DLM_ATTN_END) {
        int32_t status = 0;
        // A join that stands deletes the second element; one that was taken back leaves it in the
        // model.
        if (!undone) C_mgers_erasee(&second, &status);
        undone = false;
        C_mgqry_update(1);
        break;
      }
      if (attention != DLM_ATTN_REPLY) continue;
      C_disp_bright(1, &first);
      C_mgrpl_sho(2, &first);
      // The second element is on the screen only while the join is undone, so it is hidden when
      // the join is shown again and drawn when it is taken back.
      if (undone) C_mgrpl_sho(2, &second);
      write_range(undone ? joined : before);
      C_mgrpl_sho(1, &first);
      if (!undone) C_mgrpl_sho(1, &second);
      C_disp_bright(2, &first);
      undone = !undone;
      DLM_msg_pcmsg(fked::kMsgJoined);
    }
    if (attention != DLM_ATTN_PICK) {
      C_disp_bright(1, &first);
      break;
    }
    picked = true;  // this pick is the next element to join
  }
  *result = attention == DLM_ATTN_MENU ? 2 : 3;
}
