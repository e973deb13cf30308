// Item 2 of element editing, division at a point: a line or an arc is
// shortened at the pick and a copy carries the rest, one display pixel's
// model length apart; the division can be moved to an indicated position,
// taken back and made again, and every line of the temporary group can be
// divided at its middle (rolled back whole when a copy fails).
#include <algorithm>

#include "draftfn/editing/editing_routines.h"
#include "draftfn/frame/family_loops.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kDivSubMenu = 3;
constexpr int32_t kDivScratchModel = 5089;
constexpr double kDivArcGapFactor = 1.0;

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

bool div_held(const ElemPtr& e) { return e.elem != 0; }

void div_screen(const ElemPtr& e, int32_t flag) {
  if (!div_held(e)) return;
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, &e, &status);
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

// The step back: the copy taken away and the element given its range
// before the division, or, with no copy, the two pieces of the last step
// back made again.
int32_t div_back(const ElemPtr& e, ElemPtr* copy) {
  const int32_t type = C_mgqry_getgt(&e);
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

int32_t div_operate(int32_t mode, ElemPtr* element, ElemPtr* copy, double* point) {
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
  int32_t owner = type[0];
  if (owner == ELEM_LINE) {
    ElemPtr parents[4] = {};
    const int32_t n = std::min(C_mgqry_getpar(&picked, 4, 0, parents), 4);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t t = C_mgqry_getgt(&parents[i]);
      if (t == ELEM_COMPOUND_TEXT || t == 2002 || (t >= 3015 && t <= 3021 && t != 3017)) owner = t;
    }
  }
  if (owner == ELEM_COMPOUND_TEXT || owner == 2002) return 1;
  const bool dimension = owner == 3015 || owner == 3016 || (owner >= 3019 && owner <= 3021);
  if (!dimension) return 0;
  return member_type[0] == ELEM_LINE && (member_type[1] == 2 || member_type[1] == 3) ? 0 : 1;
}

}  // namespace

void fked_divop(int32_t mode, ElemPtr* element, ElemPtr* copy, double* point, int32_t segment, double parameter,
                int32_t* status) {
  (void)segment;
  (void)parameter;
  if (mode == 3) {
    if (C_mdlut_mdlsave(MD.current_instance, kDivScratchModel) != 0) {
      *status = 212;
      return;
    }
  }
  *status = div_operate(mode, element, copy, point);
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
        if (member_type[0] == ELEM_LINE || member_type[0] == ELEM_CIRCLE) {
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
        int32_t status = 0;
        fked_divop(mode, &a, &b, point, 0, 0.0, &status);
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
      DLM_msg_pcmsg(fked::kMsgItem);
      DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, &attention);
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
