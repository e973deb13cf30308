// Item 7 of the text family: flowed texts.  Row 1 of menu 7 chooses what
// to do with them (edit one through the text input, make one from the
// texts inside a new frame, pour one into another frame, dissolve some),
// row 2 how a frame is drawn (a rectangle or a polygon).  The texts are
// laid out with the settings kept in FKTXLS.
#include <cmath>
#include <cstring>

#include "draftfn/draftfn.h"
#include "draftfn/text/flow_store.h"
#include "draftfn/text/flow_text.h"
#include "draftfn/text/text_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/text_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kFlowMenu = 7;
constexpr int32_t kFlwLeft = 1000;
constexpr int32_t kFlwNoRoom = 204;           // fewer than two free set numbers
constexpr double kFlwZeroThreshold = 1.0e-9;  // a keyed height at or within it changes nothing
constexpr double kFlwPitchThreshold = 0.0;    // pitches at or below it cannot lay out a text
constexpr double kFlwPitchFactor = 2.0;
constexpr double kFlwSignThreshold = 0.0;  // a width below it is taken as its size

// Messages and prompts of block 17.
enum : int32_t {
  kFlwMsgFacilityOff = 14,
  kFlwMsgFacilityOffEnglish = 49,
  kFlwPromptItem = 29,
  kFlwPromptPick = 111,
  kFlwPromptPickFrame = 112,
  kFlwPromptSettings = 113,
  kFlwMsgConfirm = 115,
  kFlwMsgConfirmFrame = 116,
  kFlwMsgSettingsTaken = 117,
  kFlwMsgNoMemory = 118,
  kFlwMsgFrameRefused = 119,
  kFlwMsgPourRefused = 120,
  kFlwMsgNoFlowedText = 121,
  kFlwMsgStoreFailed = 123,
  kFlwMsgTooManyTexts = 124,
  kFlwPromptPickMore = 127,
  kFlwMsgDissolved = 128,
  kFlwMsgOtherFlow = 129,
  kFlwMsgTooManyLines = 131,
  kFlwMsgNoSetNumbers = 132,
  kFlwMsgSetLimit = 133,
  kFlwMsgParamSet = 134,
  kFlwMsgConstraint = 135,
};

void flw_frame_name(const FlowGroup& group, char* name) {
  std::memset(name, 0, flowed_text::kFrameSetPrefixLength + flowed_text::kIdentifierLength + 1);
  std::memcpy(name, flowed_text::kFrameSetPrefix, flowed_text::kFrameSetPrefixLength);
  std::memcpy(name + flowed_text::kFrameSetPrefixLength, group.id, flowed_text::kIdentifierLength);
}

// A temporary frame element goes off the highlight list and out of the
// model, for good: the family's closing take-back must not bring it back.
void flw_drop_frame(ElemPtr* element) {
  if (element->elem == 0) return;
  int32_t status = 0;
  fktx_hlist(0, element);
  C_mgers_erasee(element, &status);
  C_mgqry_update(1);
  *element = ElemPtr{0, 0};
}

// Lays the lines out in the frame; a frame refused, or one of too many
// lines, is told.  fktx_lnbuild's result.
int32_t flw_lay_out(const FrameRec& frame) {
  FlowSettings s{};
  fktx_prmcopy(&s);
  const int32_t r = fktx_lnbuild(&frame.xy[0][0], frame.count - 1, s.height, s.width, s.spacing, s.line_gap);
  if (r != 0) DLM_msg_pcmsg(r == 14 ? kFlwMsgTooManyLines : kFlwMsgFrameRefused);
  return r;
}

// Reads a frame of the kind chosen into *out: kind 1 a rectangle through
// fktx_rectin in rect_mode (adjusted from start's when start is given),
// any other kind a polygon through fktx_polyin in poly_mode.  The input's
// result.
int32_t flw_read_frame(int32_t kind, int32_t rect_mode, const FrameRec* start, int32_t poly_mode, FrameRec* out) {
  *out = FrameRec{};
  if (kind != 1) return fktx_polyin(poly_mode, out);
  double v[10] = {};
  if (start != nullptr) {
    std::memcpy(v, start->xy, sizeof v);
    out->element = start->element;
  }
  const int32_t r = fktx_rectin(rect_mode, &out->element, v);
  if (r == 0) {
    out->count = 5;
    std::memcpy(out->xy, v, sizeof v);
  }
  return r;
}

// Reads the flow's frame (flw_read_frame's modes and start) into *out and
// lays the lines out in it: 0, or the answer that left.  A frame read and
// left goes (unless it is `keep`); a pick of a frame kind on the menu (row
// 2) reads the frame again of that kind, and `unmark` puts the menu back
// when a free frame (kind 2) is left by the menu's end.
int32_t flw_frame_laid_out(int32_t kind, int32_t rect_mode, const FrameRec* start, int32_t poly_mode,
                           const ElemPtr& keep, void (*unmark)(), FrameRec* out) {
  for (;;) {
    const int32_t r = flw_read_frame(kind, rect_mode, start, poly_mode, out);
    if (r == 0) break;
    if (out->element.elem != 0 && out->element != keep) flw_drop_frame(&out->element);
    if (r == kFlwLeft && FKTXLS.attention == DLM_ATTN_MENU) {
      if (kind == 2 && FKTXLS.picked_row == -1) unmark();
      if (FKTXLS.picked_row == 2) {
        kind = FKTXLS.picked_choice;
        continue;
      }
    }
    return r;
  }
  return kind == 1 ? flw_lay_out(*out) : 0;
}

int32_t flw_select_text(ElemPtr* text) {
  int32_t type[2] = {0, 0};
  ElemPtr member{};
  int32_t member_type[2] = {0, 0};
  double at[2] = {0.0, 0.0};
  DLM_attn_select(text, type, &member, member_type, at);
  return type[0];
}

int32_t flw_wait(int32_t mask) { return fktx_lswait(mask, &FKTXLS.attention); }

}  // namespace

extern "C" {

int32_t fktx_prmset(int32_t kind, ElemPtr* text) {
  int32_t* p = FKTXLS.params;
  bool read = false;
  if (kind == 1 && text) {
    int32_t sub = 0, length = 0, status = 0;
    read = C_cptxt_brktxt(2, text, &sub, nullptr, p, &length, nullptr, &status) == 0 && status == 0;
  }
  if (!read) C_cptxt_txtprm(2, p);
  int32_t result = 0;
  if (kind == 2) {
    int32_t keyed = 0;
    double value = 0.0;
    DLM_attn_keydbl(1, &keyed, &value);
    if (keyed >= 1 && std::fabs(value) > kFlwZeroThreshold)
      fktx::scale_sizes(p, value);
    else
      result = 1;
  }
  double w = fktx::param_float(p, fktx::kParamWidth), s = fktx::param_float(p, fktx::kParamSpacing);
  if (w + s <= kFlwPitchThreshold) {
    if (w > kFlwPitchThreshold || s > kFlwPitchThreshold) {
      if (std::fabs(s) >= std::fabs(w)) {
        s = std::fabs(s) - std::fabs(w) * kFlwPitchFactor;
      } else {
        s = -s;
        w = std::fabs(w);
      }
    } else {
      w = std::fabs(w);
      s = std::fabs(s);
    }
    fktx::set_param_float(p, fktx::kParamWidth, w);
    fktx::set_param_float(p, fktx::kParamSpacing, s);
  }
  const double h = fktx::param_float(p, fktx::kParamHeight), g = fktx::param_float(p, fktx::kParamLineGap);
  if (g + h <= kFlwPitchThreshold) fktx::set_param_float(p, fktx::kParamLineGap, std::fabs(g + h) - h);
  p[fktx::kParamAngle] = 0;
  p[fktx::kParamHorizontal] = 0;
  p[fktx::kParamVertical] = 3;
  p[kTextParamWords - 1] = 0;
  return result;
}

int32_t fktx_prmcopy(FlowSettings* out) {
  const int32_t* p = FKTXLS.params;
  out->height = fktx::param_float(p, fktx::kParamHeight);
  out->width = fktx::param_float(p, fktx::kParamWidth);
  if (out->width < kFlwSignThreshold) out->width = -out->width;
  out->spacing = fktx::param_float(p, fktx::kParamSpacing);
  out->line_gap = fktx::param_float(p, fktx::kParamLineGap);
  out->stepped = fktx::param_float(p, fktx::kParamStepped);
  out->angle = p[fktx::kParamAngle];
  out->last = p[kTextParamWords - 1];
  return 0;
}

int32_t fktx_prmecho(void) {
  const double height = fktx::param_float(FKTXLS.params, fktx::kParamHeight);
  const double angle = FKTXLS.params[fktx::kParamAngle];
  DLM_msg_pcmsgd(1, 1, &height);
  DLM_msg_pcmsgd(5, 1, &angle);
  return 0;
}

int32_t fktx_prmpick(void) {
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  DLM_msg_pcmsg(kFlwPromptSettings);
  int32_t result = kFlwLeft;
  for (;;) {
    const int32_t a = flw_wait(13);
    if (a == DLM_ATTN_PICK) {
      ElemPtr text{};
      if (flw_select_text(&text) != ELEM_TEXT) continue;
      const int32_t r = fktx_prmset(1, &text);
      if (r == 0) DLM_msg_pcmsg(kFlwMsgSettingsTaken);
      if (r == 0 || r == 1) {
        result = 0;
        break;
      }
      continue;
    }
    if (a == DLM_ATTN_KEYIN) {
      if (fktx_prmset(2, nullptr) == 0) DLM_msg_pcmsg(kFlwMsgSettingsTaken);
      result = 0;
      break;
    }
    if (a == DLM_ATTN_REPLY) {
      fktx_prmset(0, nullptr);
      result = 0;
      break;
    }
    if (a == DLM_ATTN_MENU && FKTXLS.picked_row == 2) {
      FKTXLS.frame_kind = FKTXLS.picked_choice;
      continue;
    }
    break;  // a position, a menu pick of row 1 or outside, the end
  }
  C_mgoper_rsttrv(2);
  return result;
}

int32_t fktx_flwpick(int32_t mode, FrameRec* frame, FlowGroup* group) {
  if (mode != 1 && mode != 3 && mode != 4) return kFlowBadMode;
  *group = FlowGroup{};
  *frame = FrameRec{};
  int32_t prompt = mode == 3 ? kFlwPromptPickFrame : kFlwPromptPick, mask = mode == 3 ? 9 : 1;
  if (mode != 3) FKTXLS.frame_kind = 0;
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  int32_t taken = 0, result = kFlwLeft;
  bool picked = false;
  for (;;) {
    DLM_msg_pcmsg(prompt);
    const int32_t a = flw_wait(mask);
    if (a == DLM_ATTN_PICK) {
      ElemPtr text{};
      if (flw_select_text(&text) != ELEM_TEXT || C_mgqry_elmchk(&text) == 0) continue;
      int32_t status = 0;
      if (C_mgqry_ptrchk(&text, &status) != 0 || status != 0) continue;
      if (mode != 4 && fktx_lninit() != 0) {
        DLM_msg_pcmsg(kFlwMsgNoMemory);
        continue;
      }
      FrameRec f{};
      FlowGroup g = mode == 4 ? *group : FlowGroup{};
      const int32_t r = fktx_flwread(mode, &text, taken, &f, &g);
      if (r != 0) {
        if (r == kFlowTooManyTexts)
          DLM_msg_pcmsg(kFlwMsgTooManyTexts);
        else if (r == kFlowConstraint)
          DLM_msg_pcmsg(kFlwMsgConstraint);
        else if (r == kFlowParamSet)
          DLM_msg_pcmsg(kFlwMsgParamSet);
        else if (r == -1)
          DLM_msg_pcmsg(kFlwMsgNoFlowedText);
        if (f.element.elem != 0) flw_drop_frame(&f.element);
        continue;
      }
      if (mode == 4) {
        if (picked && g.set == group->set) continue;  // the same flowed text again
        if (picked) {
          C_disp_bright(1, &group->set);
          flw_drop_frame(&frame->element);
        } else {
          prompt = kFlwPromptPickMore;
          mask = 9;
        }
        fktx_hlist(1, &f.element);
        C_disp_bright(2, &g.set);
        *frame = f;
        *group = g;
        picked = true;
        continue;
      }
      fktx_hlist(1, &f.element);
      *frame = f;
      *group = g;
      result = 0;
      break;
    }
    if (a == DLM_ATTN_MENU && FKTXLS.picked_row == 2) {
      FKTXLS.frame_kind = FKTXLS.picked_choice;
      continue;
    }
    if (a == DLM_ATTN_REPLY) {
      if (mode == 4) {
        // Accepts the last flowed text picked; with none picked there is
        // nothing to dissolve.
        result = picked ? 0 : kFlwLeft;
        break;
      }
      if (mode == 1) break;  // nothing picked to edit
      DLM_msg_pcmsg(kFlwPromptSettings);
      int32_t r = -1, b = 0;
      for (;;) {
        b = flw_wait(13);
        if (b == DLM_ATTN_PICK) {
          ElemPtr text{};
          if (flw_select_text(&text) != ELEM_TEXT) continue;
          r = fktx_prmset(1, &text);
        } else if (b == DLM_ATTN_KEYIN) {
          r = fktx_prmset(2, nullptr);
        } else if (b == DLM_ATTN_REPLY) {
          r = fktx_prmset(0, nullptr);
        }
        break;
      }
      if (b != DLM_ATTN_PICK && b != DLM_ATTN_KEYIN && b != DLM_ATTN_REPLY) break;
      if (r == 0) DLM_msg_pcmsg(kFlwMsgSettingsTaken);
      if (r == 0 || r == 1) taken = 1;
      continue;
    }
    break;
  }
  if (mode == 4 && picked) C_disp_bright(1, &group->set);
  C_mgoper_rsttrv(2);
  return result;
}

int32_t fktx_flwconf(void) {
  FKTXLS.confirming = 1;
  do {
    DLM_msg_pcmsg(kFlwMsgConfirm);
    flw_wait(5);
  } while (FKTXLS.attention == DLM_ATTN_PICK);
  int32_t result = 0;
  if (FKTXLS.attention != DLM_ATTN_KEYIN || DLM_tin_getelm() != 0) {
    DLM_tin_reselm();
    DLM_tin_end();
    result = FKTXLS.attention == DLM_ATTN_KEYIN ? kListNone : kFlwLeft;
  } else {
    result = DLM_tin_end();
  }
  FKTXLS.confirming = 0;
  return result;
}

namespace {

// The line table made ready and a flowed text picked for the sub-commands
// that work on one (fktx_flwpick's mode and result); what stops them is
// told.
int32_t flw_pick_flowed(int32_t mode, FrameRec* frame, FlowGroup* group) {
  if (int32_t rc = fktx_lninit()) {
    DLM_msg_pcmsg(kFlwMsgNoMemory);
    return rc;
  }
  const int32_t result = fktx_flwpick(mode, frame, group);
  if (result == -1) DLM_msg_pcmsg(kFlwMsgNoFlowedText);
  return result;
}

}  // namespace

int32_t fktx_flwedit(void) {
  FrameRec frame{};
  FlowGroup group{};
  int32_t result = flw_pick_flowed(1, &frame, &group);
  if (result == 0) {
    C_disp_bright(2, &group.set);
    C_fktx_bsybgn();
    DLM_tin_start();
    if (DLM_tin_putelm(&group.set, 0) != 0) {
      DLM_tin_end();
      DLM_msg_pcmsg(kFlwMsgStoreFailed);
      result = kFlwMsgStoreFailed;
    } else {
      result = fktx_flwconf();
      if (result == 0) C_mgqry_update(1);
    }
  }
  flw_drop_frame(&frame.element);
  C_fktx_bsyend();
  if (group.set.elem != 0) C_disp_bright(1, &group.set);
  return result;
}

int32_t fktx_flwmake(int32_t* created) {
  int32_t highest = 0, maximum = 0;
  C_meqry_setnum(3, &highest, &maximum);
  if (maximum < highest + 2) {
    if (FKTXLS.picked_row == 1 && FKTXLS.picked_choice == 2) DLM_msg_pcmsg(kFlwMsgNoSetNumbers);
    return kFlwNoRoom;
  }
  if (int32_t rc = fktx_lninit()) {
    DLM_msg_pcmsg(kFlwMsgNoMemory);
    return rc;
  }
  int32_t kind = DLM_menu_query(2);
  if (*created == 0) {
    fktx_prmset(0, nullptr);
    fktx_prmecho();
    if (int32_t rc = fktx_prmpick()) return rc;
    *created = 1;
  }
  FrameRec frame{};
  FlowGroup group{};
  bool bright = false;
  int32_t result = 0;
  if (int32_t r = flw_frame_laid_out(kind, 1, nullptr, 9, ElemPtr{0, 0}, [] { DLM_menu_change(-1, 1, 2); }, &frame)) {
    result = r;
    goto end;
  }
  {
    const int32_t collected = fktx_lscollect(kListFlow, frame.count, &frame.xy[0][0]);
    if (collected == kListOtherFlow) DLM_msg_pcmsg(kFlwMsgOtherFlow);
    if (collected == kListFull) {
      DLM_msg_pcmsg(kFlwMsgTooManyTexts);
      result = kListFull;
      goto end;
    }
    fktx_lsbright(2);
    int32_t r = fktx_lsselect(kListFlow);
    if (r == kFlwLeft && FKTXLS.attention == DLM_ATTN_MENU && FKTXLS.picked_row == -1) {
      FKTXLS.picked_choice = 0;
      result = kFlwLeft;
      goto end;
    }
    if (r != 0) {
      result = r;
      goto end;
    }
    r = fktx_flwnew(&frame, &group);
    if (r == kFlowSetsUsedUp) {
      DLM_msg_pcmsg(kFlwMsgSetLimit);
    } else if (r != 0) {
      DLM_msg_pcmsg(kFlwMsgStoreFailed);
      result = r;
      goto end;
    }
    C_fktx_bsybgn();
    const int32_t input_mode = DLM_tin_getmode();
    const bool own_display = input_mode == 1 || input_mode == 2;
    const bool listed = FKTXLS.listed > 0 && collected == 0;
    if (own_display && listed) {
      fktx_lsdraw(0);
      C_disp_bright(2, &group.set);
      bright = true;
    } else if (listed) {
      C_mgrpl_setdsp(17, &group.set);
    }
    DLM_tin_start();
    r = DLM_tin_putelm(&group.set, 0);
    if (r != 0) {
      DLM_tin_end();
      DLM_msg_pcmsg(kFlwMsgStoreFailed);
      r = kFlwMsgStoreFailed;
    } else {
      r = fktx_flwconf();
    }
    if (r != 0) {
      // Refused, or the input could not take it: the new flowed text goes
      // again, and so does everything made for it; the texts it was made
      // from stay as they were.
      char name[32];
      C_mgrpl_setdsp(17, &group.set);
      flw_frame_name(group, name);
      fktx_flwdel(&group, name);
      C_mgqry_update(0);
      bright = false;
      result = r;
      goto end;
    }
    if (!own_display && listed) {
      fktx_lsdraw(0);
      C_mgrpl_setdsp(16, &group.set);
      fktx_setshow(&group);
    }
    C_mgqry_update(1);
    result = fktx_orgdel(2, &group);
    C_mgqry_update(1);
  }
end:
  if (result != 0) {
    flw_drop_frame(&frame.element);
    fktx_lsbright(1);
    fktx_lsmark(3, 0, nullptr);
  }
  if (result == kFlwLeft) {
    fktx_prmset(0, nullptr);
    fktx_prmecho();
  } else {
    FKTXLS.attention = 0;
  }
  C_fktx_bsyend();
  if (bright) C_disp_bright(1, &group.set);
  flw_drop_frame(&frame.element);
  return result;
}

int32_t fktx_flwrefr(void) {
  FrameRec frame{};
  FlowGroup group{};
  int32_t result = flw_pick_flowed(3, &frame, &group);
  if (result != 0) return result;
  ElemPtr old = frame.element;
  // A rectangle is adjusted from where it was; any other frame is drawn
  // afresh.
  const int32_t mode = frame.count == 5 ? 3 : 1;
  fktx_lsbright(2);
  int32_t kind = FKTXLS.frame_kind;
  if (kind == 0) kind = DLM_menu_query(2);
  if (kind == 0) kind = mode == 3 ? 1 : 2;
  FrameRec next{};
  auto unmark = [] {
    DLM_menu_change(kFlowMenu, 1, 3);
    DLM_menu_change(kFlowMenu, 2, 2);
  };
  if (int32_t r = flw_frame_laid_out(kind, mode, mode == 3 ? &frame : nullptr, 11, old, unmark, &next)) {
    result = r;
    goto end;
  }
  DLM_msg_pcmsg(kFlwMsgConfirmFrame);
  if (flw_wait(8) != DLM_ATTN_REPLY) {
    result = kFlwLeft;
    goto end;
  }
  if (int32_t r = fktx_lnflow()) {
    DLM_msg_pcmsg(r == 14 ? kFlwMsgTooManyLines : kFlwMsgPourRefused);
    result = r;
    goto end;
  }
  fktx_lsbright(-1);
  if (int32_t r = fktx_frmsto(3, &next, &group)) {
    DLM_msg_pcmsg(kFlwMsgStoreFailed);
    result = r;
    goto end;
  }
  result = fktx_flwwrit(3, &group);
  if (result == kFlowSetsUsedUp)
    DLM_msg_pcmsg(kFlwMsgSetLimit);
  else if (result != 0)
    DLM_msg_pcmsg(kFlwMsgStoreFailed);
end:
  if (next.element != old) flw_drop_frame(&next.element);
  flw_drop_frame(&old);
  if (result != 0) {
    fktx_lsbright(1);
    fktx_lsmark(3, 0, nullptr);
  }
  fktx_prmset(0, nullptr);
  if (result == 0 || result == kFlwLeft) fktx_prmecho();
  return result;
}

int32_t fktx_flwfree(void) {
  FrameRec frame{};
  FlowGroup group{};
  const int32_t result = fktx_flwpick(4, &frame, &group);
  if (result == -1) DLM_msg_pcmsg(kFlwMsgNoFlowedText);
  if (result == 0 && group.set.elem != 0) {
    char name[32];
    flw_frame_name(group, name);
    if (fktx_flwdel(&group, name) == 0) {
      C_mgqry_update(1);
      DLM_msg_pcmsg(kFlwMsgDissolved);
    }
  }
  flw_drop_frame(&frame.element);
  return result;
}

int32_t fktx_flwmain(void) {
  if (KANJI.double_byte_input == 0) {
    DLM_msg_pcmsg(FKTXEN.words[4] == 81 ? kFlwMsgFacilityOffEnglish : kFlwMsgFacilityOff);
    DLM_msg_clrlin(2);
    DLM_msg_pcmsg(kFlwPromptItem);
    FKTXCM.attention = 0;
    DLM_attn_attn(0, &FKTXCM.attention);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    if (FKTXCM.attention == DLM_ATTN_MENU) DLM_attn_mnuslt(&FKTXCM.picked_menu, &FKTXCM.picked_item);
    return FKTXCM.attention;
  }
  fktx_lsinit(kListFlow);
  DLM_menu_setid(kFlowMenu);
  FKTXLS.attention = DLM_ATTN_MENU;
  FKTXLS.picked_row = 1;
  FKTXLS.picked_choice = DLM_menu_query(1);
  int32_t created = 0;
  for (;;) {
    if (FKTXLS.picked_row == 1) {
      int32_t choice = FKTXLS.picked_choice;
      DLM_menu_enabled(choice == 2 || choice == 3 ? 1 : 0, kFlowMenu, 2, -2);
      fktx_lsmark(3, 0, nullptr);
      int32_t r = kFlwLeft;
      if (choice == 1)
        r = fktx_flwedit();
      else if (choice == 2)
        r = fktx_flwmake(&created);
      else if (choice == 3)
        r = fktx_flwrefr();
      else if (choice == 4)
        r = fktx_flwfree();
      else
        flw_wait(0);  // no choice yet: the operator picks one
      if (choice >= 1 && choice <= 4 &&
          (r != kFlwLeft ||
           (FKTXLS.attention == DLM_ATTN_MENU && FKTXLS.picked_row == -1 && FKTXLS.picked_choice == 0))) {
        FKTXLS.picked_row = 1;
        if (r == kFlwNoRoom) {
          choice = 1;
        } else if (r == -1) {
          DLM_menu_change(1, 14, 0);
          break;
        }
        FKTXLS.picked_choice = choice;
        DLM_menu_change(-1, 1, choice);
        continue;
      }
    }
    if (FKTXLS.attention == DLM_ATTN_MENU && FKTXLS.picked_row == 2) {
      FKTXLS.frame_kind = FKTXLS.picked_choice;
      flw_wait(0);
      continue;
    }
    if (FKTXLS.attention == DLM_ATTN_MENU) {
      if (FKTXLS.picked_row == -1) break;
      if (FKTXLS.picked_row == 1 && FKTXLS.picked_choice == 2) created = 0;
    } else if (FKTXLS.attention == DLM_ATTN_END) {
      break;
    }
  }
  return fktx_lsstat();
}

}  // extern "C"
