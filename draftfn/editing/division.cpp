// Item 2 of element editing, division at a point: a line, an arc or a
// curve is shortened at the pick and a copy carries the rest, one display
// pixel's model length apart; the division can be moved to an indicated position,
// taken back and made again, and every line of the temporary group can be
// divided at its middle (rolled back whole when a copy fails).
#include <algorithm>
#include <cmath>

#include "draftfn/editing/editing_routines.h"
#include "draftfn/frame/family_loops.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/dlgmgr/pick_positions.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kDivSubMenu = 3;
constexpr int32_t kDivScratchModel = 5089;
constexpr double kDivArcGapFactor = 1.0;
// A picked curve parameter is taken within these bounds of its segment.
constexpr double kDivCurveLow = 0.0;
constexpr double kDivCurveHigh = 1.0;
constexpr int32_t kDivLinkedCurve = 2;
constexpr int32_t kDivEllipse = 1;
constexpr int32_t kDivChainCurve = 3;
constexpr int32_t kDivBaseWord = 10;

// Messages of block 8 this item shows.
constexpr int32_t kDivMsgGroup = 19;     // the step back divides the group
constexpr int32_t kDivMsgNext = 9;       // pick the next element, indicate or step back
constexpr int32_t kDivMsgFailed = 30;    // the division could not be stored
constexpr int32_t kDivMsgNoSave = 51;    // the drawing could not be saved for the group

// The masks of the two prompts.
constexpr int32_t kDivMaskPick = 1;
constexpr int32_t kDivMaskPickBack = 9;
constexpr int32_t kDivMaskAll = 11;

// The row read by the last first division; a move reads only an arc's
// centre and radius into it and keeps its angles.
double div_scratch[5] = {};
// The closure pair of the curve last divided, handed back unchanged with
// every range written to it.
double div_closure[2] = {};

bool div_held(const ElemPtr& e) { return e.elem != 0; }

void div_screen(const ElemPtr& e, int32_t flag) {
  if (div_held(e)) fked::screen(e, flag);
}

void div_bright(int32_t mode, const ElemPtr& e) {
  if (div_held(e)) C_disp_bright(mode, &e);
}

void div_fix(const ElemPtr& e) {
  int32_t status = 0;
  C_mgrpl_elmupd(&e, &status);
}

void div_set(const ElemPtr& e, int32_t index, double value) { C_mgrpl_replce(&e, 1, index, &value); }

bool div_copy(const ElemPtr& element, ElemPtr* copy) {
  int32_t status = 1;
  if (C_mgcrt_cpyelt(&element, copy, &status) != 0 || status != 0) {
    *copy = ElemPtr{0, 0};
    return false;
  }
  fked_cpyhdr(&element, copy);
  return true;
}

int32_t div_sub(const ElemPtr& e) {
  int32_t header[kElemAttrWords] = {};
  C_mgqry_retrvh(&e, header);
  return header[1] & 0xFFFF;
}

// The whole drawing back from the scratch copy taken before a group
// division.
void div_rollback() {
  C_group_inttmp();
  FKEDCM.group_flag = 0;
  const int32_t instance = MD.current_instance;
  C_mdlut_mdlrstr(instance, kDivScratchModel);
  C_mltmi_miattr(instance, 3, 0);
  C_mltmi_miattr(instance, 3, 1);
  C_mltmi_miactv(instance);
  int32_t status = 0;
  const ElemPtr none{0, 0};
  SSR_ssr_ssr(1, 0, &none, &status);
}

enum class DivStep { kDone, kWalk, kStatus };

// A line divided (modes 1 to 3); kStatus leaves *status as the answer.
DivStep div_line(int32_t mode, const ElemPtr& e, ElemPtr* copy, double* point, double g, bool group,
                 int32_t* status) {
  const int32_t sub = div_sub(e);
  const bool upper = sub >= 1 && sub <= 6;
  double row[5];
  if (C_mgqry_retrve(&e, 5, 0, row) != 0) {
    *status = 1;
    return group ? DivStep::kWalk : DivStep::kStatus;
  }
  if (mode == 1) {
    FKEDCM.original_start = row[3];
    FKEDCM.original_end = row[4];
  }
  if (mode == 3) {
    double start[2], end[2];
    fked_endpts(&e, start, end);
    C_intsc_ptxpt(start, end, point);
  }
  double foot[2];
  C_intsc_ptxln(point, row, foot);
  const double u = fked::line_param(row, foot), low = u - g, high = u + g;
  if (mode == 2) {
    if (!(low > FKEDCM.original_start && high < FKEDCM.original_end)) {
      *status = 1;
      return DivStep::kStatus;
    }
    div_screen(e, 1);
    div_screen(*copy, 1);
    if (upper) {
      div_set(e, 3, high);
      div_set(*copy, 4, low);
    } else {
      div_set(e, 4, low);
      div_set(*copy, 3, high);
    }
    return DivStep::kDone;
  }
  if (row[3] > low || row[4] < high) {
    *status = 1;
    return group ? DivStep::kWalk : DivStep::kStatus;
  }
  if (!div_copy(e, copy)) {
    *status = 2;
    return DivStep::kStatus;
  }
  div_set(*copy, upper ? 4 : 3, upper ? low : high);
  div_fix(*copy);
  if (FKMODE.no_display == 0) div_screen(e, 1);
  div_set(e, upper ? 3 : 4, upper ? high : low);
  div_fix(e);
  return DivStep::kDone;
}

// An arc divided (modes 1 and 2): the gap starts at the picked angle and
// runs forward.
DivStep div_arc(int32_t mode, const ElemPtr& e, ElemPtr* copy, const double* point, double g, int32_t* status) {
  *status = 1;
  if (C_mgqry_retrve(&e, mode == 1 ? 5 : 3, 0, div_scratch) != 0) return DivStep::kStatus;
  if (mode == 1) {
    FKEDCM.original_start = div_scratch[3];
    FKEDCM.original_end = div_scratch[4];
  }
  double theta = C_func1_atanx(point[1] - div_scratch[1], point[0] - div_scratch[0]);
  const double w = g / div_scratch[2];
  if (theta < div_scratch[3]) theta += fked::kFullTurn;
  else if (theta > div_scratch[4]) theta -= fked::kFullTurn;
  double high = theta + w * kDivArcGapFactor;
  if (!(div_scratch[3] < theta && div_scratch[4] > high)) return DivStep::kStatus;
  if (mode == 2) {
    if (!(FKEDCM.original_end > high)) return DivStep::kStatus;
    if (FKEDCM.original_start >= theta) {
      if (!(theta + fked::kFullTurn < FKEDCM.original_end)) return DivStep::kStatus;
      theta += fked::kFullTurn;
      high += fked::kFullTurn;
    }
    div_screen(e, 1);
    div_screen(*copy, 1);
    div_set(e, 4, theta);
    div_set(*copy, 3, high);
    div_fix(*copy);
    return DivStep::kDone;
  }
  if (!div_copy(e, copy)) {
    *status = 2;
    return DivStep::kStatus;
  }
  div_set(*copy, 3, high);
  div_fix(*copy);
  if (FKMODE.no_display == 0) div_screen(e, 1);
  div_set(e, 4, theta);
  div_fix(e);
  return DivStep::kDone;
}

// A curve position: a segment and the parameter within it.
struct DivPos {
  int32_t segment = 1;
  double param = 0.0;
};

bool div_after(const DivPos& a, const DivPos& b) {
  return a.segment > b.segment || (a.segment == b.segment && a.param > b.param);
}

DivPos div_pos(double u, int32_t segments) {
  DivPos p{static_cast<int32_t>(std::floor(u)), 0.0};
  p.param = u - p.segment;
  if (p.segment > segments) p = DivPos{segments, 1.0};
  return p;
}

// The base of a linked curve (word 10 of a curve of sub-kind 2), 0 none.
int32_t div_base(const ElemPtr& e, int32_t sub) {
  int32_t word = 0;
  if (sub != kDivLinkedCurve || C_mgqry_getdleng(&e) <= kDivBaseWord) return 0;
  return C_mgqry_retrve_l(&e, 1, kDivBaseWord, &word) == 0 ? word : 0;
}

// Writes a curve's range: through the range call, or for a linked curve as
// the four doubles its shown range is kept in.
bool div_curve_range(const ElemPtr& e, int32_t base, const DivPos& from, const DivPos& to) {
  if (base == 0) return C_splin_setrng(&e, from.segment, from.param, to.segment, to.param, div_closure) == 0;
  const double four[4] = {static_cast<double>(from.segment), from.param, static_cast<double>(to.segment), to.param};
  return C_mgrpl_replce(&e, 4, 0, four) == 0;
}

// A curve's range: through the curve information call, or for a linked
// curve from its four doubles with its base's segment count.
bool div_read_range(const ElemPtr& e, int32_t base, fked::CurveRange* r) {
  if (base == 0) return fked::curve_range(&e, r);
  const ElemPtr geometry = fked::curve_geometry(e);
  double four[4];
  if (geometry.elem == 0 || C_splin_range(&geometry, &r->segments, nullptr, nullptr) != 0 ||
      C_mgqry_retrve(&e, 4, 0, four) != 0)
    return false;
  r->start_segment = static_cast<int32_t>(four[0]);
  r->start = four[1];
  r->end_segment = static_cast<int32_t>(four[2]);
  r->end = four[3];
  r->closure[0] = r->closure[1] = 0.0;
  return true;
}

// A copy of a linked curve registered with its base; a refused
// registration takes the copy back.
bool div_curve_copy(const ElemPtr& e, int32_t sub, ElemPtr* copy) {
  int32_t status = 1;
  if (C_mgcrt_cpyelt(&e, copy, &status) != 0 || status != 0) {
    *copy = ElemPtr{0, 0};
    return false;
  }
  if (sub == kDivLinkedCurve) {
    C_mecrt_lnkreg(copy, &status);
    if (status == kCoreStoreRefused) {
      C_mecrt_lnkund(copy);
      *copy = ElemPtr{0, 0};
      return false;
    }
  }
  fked_cpyhdr(&e, copy);
  return true;
}

// A curve divided (modes 1 and 2): the gap ends at the picked position and
// runs one pixel's curve length back from it.  The originals of a first
// division are the curve's range then; a move measures against them.
DivStep div_curve(int32_t mode, const ElemPtr& e, ElemPtr* copy, const double* point, int32_t segment,
                  double parameter, double g, int32_t* status) {
  *status = 1;
  const int32_t sub = div_sub(e), base = div_base(e, sub);
  // A linked curve is walked on its base, whose positions it shares.
  const ElemPtr geometry = fked::curve_geometry(e);
  fked::CurveRange now;
  if (geometry.elem == 0 || !div_read_range(e, base, &now)) return DivStep::kStatus;
  std::copy(now.closure, now.closure + 2, div_closure);
  if (mode == 1) {
    FKEDCM.original_start = now.start;
    FKEDCM.original_end = now.end;
    FKEDCM.saved_segments[0] = now.start_segment;
    FKEDCM.saved_segments[1] = now.end_segment;
  }
  const DivPos start{FKEDCM.saved_segments[0], FKEDCM.original_start};
  const DivPos end{FKEDCM.saved_segments[1], FKEDCM.original_end};
  int32_t standing = sub;
  if (base != 0) {
    const ElemPtr b{e.model, base};
    standing = C_mgqry_getsgt(&b) & 0xFFFF;
  }
  // A move finds its position on the curve as it was before the division;
  // the element's range is put back when the move is refused.
  fked::CurveRange whole = now;
  whole.start_segment = start.segment;
  whole.start = start.param;
  whole.end_segment = end.segment;
  whole.end = end.param;
  const bool reopen = mode == 2 && geometry.elem == e.elem;
  if (reopen && !fked::set_curve_range(&e, whole)) return DivStep::kStatus;
  auto refuse = [&]() {
    if (reopen) fked::set_curve_range(&e, now);
    return DivStep::kStatus;
  };
  // A position indicated instead of picked (a move, or a move after a step
  // back that divides anew) carries no segment: it is projected as well.
  DivPos p{segment, parameter};
  if (standing == kDivChainCurve || mode == 2 || segment == 0) {
    double u = 0.0, near[2];
    if (C_splin_nearpt(&geometry, point, &u, near) != 0) return refuse();
    p = div_pos(u, now.segments);
    // Across the seam of a wrapping range every position lies after the
    // end; only a forward range has positions past it.
    if (!div_after(start, end) && div_after(p, end)) return refuse();
  } else if (!(parameter >= kDivCurveLow && parameter <= kDivCurveHigh)) {
    return refuse();
  }
  double u_back = 0.0, at[2], tangent[2];
  int32_t reached = 1;
  if (C_splin_advnce(&geometry, p.segment + p.param, -g, &u_back, at, tangent, &reached) != 0 || reached != 0)
    return refuse();
  const DivPos r = div_pos(u_back, now.segments);
  if (standing != kDivEllipse) {
    if (div_after(start, r)) return refuse();
  } else if (div_after(end, start) && !div_after(r, start)) {
    return refuse();
  }
  if (mode == 2) {
    div_screen(e, 1);
    div_screen(*copy, 1);
    div_curve_range(e, base, start, r);
    div_curve_range(*copy, base, p, end);
    return DivStep::kDone;
  }
  if (!div_curve_copy(e, sub, copy)) {
    *status = 2;
    return DivStep::kStatus;
  }
  if (FKMODE.no_display == 0) div_screen(e, 1);
  if (!div_curve_range(e, base, start, r) || !div_curve_range(*copy, base, p, end)) {
    *status = 2;
    return DivStep::kStatus;
  }
  return DivStep::kDone;
}

// The step back of a curve: as for lines and arcs, with the positions and
// their segments saved and written through the curve calls.
int32_t div_back_curve(const ElemPtr& e, ElemPtr* copy) {
  const int32_t sub = div_sub(e), base = div_base(e, sub);
  int32_t* seg = FKEDCM.saved_segments;
  fked::CurveRange info;
  if (div_held(*copy)) {
    fked::CurveRange other;
    if (!div_read_range(e, base, &info) || !div_read_range(*copy, base, &other)) return 2;
    std::copy(info.closure, info.closure + 2, div_closure);
    FKEDCM.second_range[0] = info.start;
    FKEDCM.second_range[1] = info.end;
    seg[2] = info.start_segment;
    seg[3] = info.end_segment;
    FKEDCM.third_range[0] = other.start;
    FKEDCM.third_range[1] = other.end;
    seg[4] = other.start_segment;
    seg[5] = other.end_segment;
    div_screen(e, 1);
    div_curve_range(e, base, DivPos{seg[0], FKEDCM.original_start}, DivPos{seg[1], FKEDCM.original_end});
    C_mgqry_update(1);
    div_screen(*copy, 1);
    C_disp_bright(1, copy);
    int32_t status = 0;
    if (sub == kDivLinkedCurve) C_meers_lnkdel(copy, &status);
    else C_mgers_erasee(copy, &status);
    if (status != 0) return 2;
    fked::rmvhdinf(&e);
    *copy = ElemPtr{0, 0};
    div_screen(e, 0);
    return 0;
  }
  if (!div_curve_copy(e, sub, copy)) return 2;
  if (fked_derive(&e, copy) != 0) return 2;
  if (div_read_range(e, base, &info)) std::copy(info.closure, info.closure + 2, div_closure);
  fked::rmvhdinf(&e);
  fked::rmvhdinf(copy);
  div_screen(e, 1);
  if (!div_curve_range(e, base, DivPos{seg[2], FKEDCM.second_range[0]}, DivPos{seg[3], FKEDCM.second_range[1]}) ||
      !div_curve_range(*copy, base, DivPos{seg[4], FKEDCM.third_range[0]}, DivPos{seg[5], FKEDCM.third_range[1]}))
    return 2;
  C_disp_bright(3, &e);
  C_disp_bright(3, copy);
  return 0;
}

// The step back: the copy taken away and the element given its range
// before the division, or, with no copy, the two pieces of the last step
// back made again.
int32_t div_back(const ElemPtr& e, ElemPtr* copy) {
  const int32_t type = C_mgqry_getgt(&e);
  if (type == ELEM_CURVE_15) return div_back_curve(e, copy);
  if (type != ELEM_LINE && type != ELEM_CIRCLE) return 1;
  if (div_held(*copy)) {
    C_mgqry_retrve(&e, 2, 3, FKEDCM.second_range);
    C_mgqry_retrve(copy, 2, 3, FKEDCM.third_range);
    div_screen(e, 1);
    const double original[2] = {FKEDCM.original_start, FKEDCM.original_end};
    C_mgrpl_replce(&e, 2, 3, original);
    div_fix(e);
    C_mgqry_update(1);
    div_screen(*copy, 1);
    C_disp_bright(1, copy);
    int32_t status = 0;
    C_mgers_erasee(copy, &status);
    if (status != 0) return 2;
    fked::rmvhdinf(&e);
    *copy = ElemPtr{0, 0};
    div_screen(e, 0);
    return 0;
  }
  if (!div_copy(e, copy)) return 2;
  if (fked_derive(&e, copy) != 0) return 2;
  C_mgrpl_replce(copy, 2, 3, FKEDCM.third_range);
  div_fix(*copy);
  div_screen(e, 1);
  C_mgrpl_replce(&e, 2, 3, FKEDCM.second_range);
  div_fix(e);
  fked::rmvhdinf(&e);
  fked::rmvhdinf(copy);
  div_screen(e, 0);
  div_screen(*copy, 0);
  return 0;
}

// The group walk: the next member that is not parametric, or false at the
// end of the group.
bool div_next(ElemPtr* at) {
  ElemPtr next{0, 0};
  while (C_group_nxttmp(at, &next) == 0 && next.elem != 0) {
    *at = next;
    if (fked::pdelm(&next) == 0) return true;
  }
  return false;
}

int32_t div_operate(int32_t mode, ElemPtr* element, ElemPtr* copy, double* point, int32_t segment,
                    double parameter) {
  const double g = SSR_qval_MMPixel();
  if (mode == 2 && !div_held(*copy)) mode = 1;
  if (mode == 4) {
    const int32_t status = div_back(*element, copy);
    if (status == 0) C_mgqry_update(1);
    return status;
  }
  const bool group = mode == 3;
  ElemPtr walk{0, 0};
  if (group && !div_next(&walk)) {
    C_group_inttmp();
    FKEDCM.group_flag = 0;
    C_mgqry_update(1);
    return 0;
  }
  for (;;) {
    if (group) {
      *element = walk;
      *copy = ElemPtr{0, 0};
    }
    int32_t status = 0;
    DivStep step = DivStep::kWalk;
    const int32_t type = C_mgqry_getgt(element);
    if (type == ELEM_LINE) {
      step = div_line(mode, *element, copy, point, g, group, &status);
    } else if (type == ELEM_CIRCLE && !group) {
      step = div_arc(mode, *element, copy, point, g, &status);
    } else if (type == ELEM_CURVE_15 && !group) {
      step = div_curve(mode, *element, copy, point, segment, parameter, g, &status);
    } else if (!group) {
      return 1;
    }
    if (step == DivStep::kStatus) return status;
    if (step == DivStep::kDone) {
      if (mode == 2) {
        fked::rmvhdinf(element);
        fked::rmvhdinf(copy);
        div_screen(*element, 0);
        div_screen(*copy, 0);
        C_mgqry_update(1);
        return 0;
      }
      if (fked_derive(element, copy) != 0) return 2;
      fked::rmvhdinf(element);
      fked::rmvhdinf(copy);
      if (FKMODE.no_display == 1) {
        C_mgqry_update(1);
        return 0;
      }
      if (!group) {
        C_disp_bright(3, element);
        C_disp_bright(3, copy);
        C_mgqry_update(1);
        return 0;
      }
      div_screen(*element, 0);
      div_screen(*copy, 0);
    }
    if (!div_next(&walk)) {
      C_group_inttmp();
      FKEDCM.group_flag = 0;
      C_mgqry_update(1);
      return 0;
    }
  }
}

// The element picked as a member of a dimension or compound: 0 taken, 1
// refused with message 32.  A dimension gives only its member lines of
// sub-kind 2 or 3.
int32_t div_owner(const ElemPtr& picked, const int32_t* type, const int32_t* member_type) {
  if (type[0] >= 9000 && type[0] <= 9500) return 1;
  if (type[0] == ELEM_COMPOUND_TEXT || type[0] == 2002) return 1;
  int32_t owner_pair[2];
  fked::picked_owner(picked, type, owner_pair);
  const int32_t owner = owner_pair[0];
  if (owner == ELEM_COMPOUND_TEXT || owner == 2002) return 1;
  const bool dimension = owner == 3015 || owner == 3016 || (owner >= 3019 && owner <= 3021);
  if (!dimension) return 0;
  return member_type[0] == ELEM_LINE && (member_type[1] == 2 || member_type[1] == 3) ? 0 : 1;
}

}  // namespace

void fked_divop(int32_t mode, ElemPtr* element, ElemPtr* copy, double* point, int32_t segment, double parameter,
                int32_t* status) {
  if (mode == 3) {
    if (C_mdlut_mdlsave(MD.current_instance, kDivScratchModel) != 0) {
      *status = 212;
      return;
    }
  }
  *status = div_operate(mode, element, copy, point, segment, parameter);
  if (mode == 3) {
    if (*status == 2) div_rollback();
    C_mltmi_miclos(C_mltmi_mifind(kDivScratchModel));
  } else if (*status == 2) {
    // A piece half made is taken back with the rest of the step.
    C_mgqry_update(0);
    int32_t gone = 1;
    if (div_held(*copy)) C_mgqry_ptrchk(copy, &gone);
    if (gone != 0) *copy = ElemPtr{0, 0};
  }
}

void fked_divide(int32_t* attention) {
  ElemPtr a{0, 0}, b{0, 0};
  double point[2] = {};
  int32_t mode = 1, stage = 1;
  enum class Step { kFirst, kSecond, kPick, kOperate, kEnd } step = Step::kFirst;
  for (;;) {
    switch (step) {
      case Step::kFirst: {
        C_mltmi_mitrvs(1, 0, 1);
        C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
        DLM_msg_pcmsg(fked::kMsgSelect);
        if (FKEDCM.group_flag == 1) DLM_msg_pcmsg(kDivMsgGroup);
        DLM_attn_attn(FKEDCM.group_flag == 1 ? kDivMaskPickBack : kDivMaskPick, attention);
        DLM_msg_clrlin(draftfn_calls::kCycleLine);
        if (*attention == DLM_ATTN_PICK) {
          stage = 1;
          step = Step::kPick;
        } else if (*attention == DLM_ATTN_REPLY) {
          mode = 3;
          step = Step::kOperate;
        } else if (*attention == DLM_ATTN_MENU || *attention == DLM_ATTN_END) {
          step = Step::kEnd;
        }
        break;
      }
      case Step::kSecond:
        C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
        DLM_msg_pcmsg(kDivMsgNext);
        DLM_msg_pcmsg(fked::kMsgStepBack);
        DLM_attn_attn(kDivMaskAll, attention);
        DLM_msg_clrlin(draftfn_calls::kCycleLine);
        if (*attention == DLM_ATTN_PICK) {
          stage = 2;
          div_bright(1, a);
          div_bright(1, b);
          step = Step::kPick;
        } else if (*attention == DLM_ATTN_POSITION) {
          DLM_attn_ind(point);
          mode = 2;
          step = Step::kOperate;
        } else if (*attention == DLM_ATTN_REPLY) {
          mode = 4;
          step = Step::kOperate;
        } else if (*attention == DLM_ATTN_MENU || *attention == DLM_ATTN_END) {
          step = Step::kEnd;
        }
        break;
      case Step::kPick: {
        ElemPtr picked{0, 0}, member{0, 0};
        int32_t type[2] = {}, member_type[2] = {};
        DLM_attn_select(&picked, type, &member, member_type, point);
        step = Step::kFirst;
        if (fked::pdelm(&picked) != 0 || div_owner(picked, type, member_type) != 0) {
          DLM_msg_pcmsg(fked::kMsgRefusedPick);
          break;
        }
        if (member_type[0] == ELEM_CURVE_21) {
          div_bright(1, a);
          div_bright(1, b);
          a = b = ElemPtr{0, 0};
          ElemPtr first{0, 0}, second{0, 0};
          const int32_t result = fked_divpl(&member, point, attention, &first, &second);
          if (result == 0 && FKMODE.no_display == 0) step = Step::kPick;  // the dialogue ended on a new pick
          if (result == 1) DLM_msg_pcmsg(fked::kMsgRefusedJoin);
          if (result == 70) DLM_msg_pcmsg(kDivMsgFailed);
          if (result == 80 || result == 90) step = Step::kEnd;
          break;
        }
        if (member_type[0] == ELEM_LINE || member_type[0] == ELEM_CIRCLE || member_type[0] == ELEM_CURVE_15) {
          if (stage == 2) {
            div_bright(1, a);
            div_bright(1, b);
          }
          a = member;
          b = ElemPtr{0, 0};
          mode = 1;
          step = Step::kOperate;
        }
        break;
      }
      case Step::kOperate: {
        int32_t status = 0, segment = 0;
        double parameter = 0.0;
        if (mode == 1 && C_mgqry_getgt(&a) == ELEM_CURVE_15) {
          DLM_attn_pckqry(4, &segment, nullptr);
          DLM_attn_pckqry(5, nullptr, &parameter);
        }
        fked_divop(mode, &a, &b, point, segment, parameter, &status);
        step = Step::kFirst;
        if (status == 0) {
          if (mode == 3) {
            FKEDCM.group_used = 1;
          } else {
            div_bright(2, a);
            div_bright(2, b);
            step = Step::kSecond;
          }
        } else if (status == 1) {
          div_bright(1, a);
          div_bright(1, b);
          DLM_msg_pcmsg(mode == 3 ? fked::kMsgRefusedBack : fked::kMsgRefusedJoin);
        } else if (status == 212) {
          DLM_msg_pcmsg(kDivMsgNoSave);
        } else {
          DLM_msg_pcmsg(kDivMsgFailed);
          if (mode != 3) {
            div_bright(1, a);
            div_bright(1, b);
          }
        }
        break;
      }
      case Step::kEnd:
        div_bright(1, a);
        div_bright(1, b);
        return;
    }
  }
}

int32_t fked_divmnu() {
  DLM_menu_setid(kDivSubMenu);
  for (;;) {
    const int32_t item = DLM_menu_query(1);
    int32_t attention = 0;
    if (item == 0) {
      attention = draftfn_frame::prompt_wait(fked::kMsgItem);
    } else if (item == 2 || item == 3) {
      fked_gapfit(item, &attention);
    } else {
      fked_divide(&attention);
    }
    if (attention == DLM_ATTN_END) return 1;
    int32_t menu = 0, picked = 0;
    DLM_attn_mnuslt(&menu, &picked);
    if (menu == -1) return 2;
  }
}
