// Block 17, texts: the stepped value of texts.  A stepped value is a whole
// part and a fraction of whole steps; 0 is no stepped value.  Read from a
// key-in or a picked text, snapped to the steps, and given to one picked
// text or every text of the selection (item 3, choice 9).
#include <cmath>
#include <cstdio>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kStpMsgBadValue = 61;
constexpr int32_t kStpMsgValue = 60, kStpMsgNewValue = 62;
// The fraction in steps: F = (v - K) * A + B; it goes up to the next step
// when it lies nearer to it (by more than 0, less than D).
constexpr double kSnapA = 1.0 / fktx::kSteppedStep, kSnapB = 0.0, kSnapC = 1.0, kSnapD = 1.0;

constexpr int32_t kTextType1010 = 1010;

// A plain text of type 1000 or 1010, of no compound and not of sub-kind 4.
bool stp_plain(const ElemPtr& e) {
  const int32_t type = C_mgqry_getgt(&e);
  if (type != ELEM_TEXT && type != kTextType1010) return false;
  if ((C_mgqry_getsgt(&e) & 0xFFFF) == 4) return false;
  ElemPtr parent{};
  return !(C_mgqry_getpar(&e, 1, 0, &parent) == 1 && parent.elem != 0);
}

bool stp_read(const ElemPtr& e, int32_t* params) {
  int32_t sub = 0, status = 0;
  return C_cptxt_brktxt(2, &e, &sub, nullptr, params, nullptr, nullptr, &status) == 0;
}

}  // namespace

double fktx_snap(double v) {
  const double k = std::floor(v);
  const double f = (v - k) * kSnapA + kSnapB;
  double l = std::trunc(f);
  if (l < f && (f - l) > (l + kSnapC - f) && (f - l) - (l + kSnapC - f) < kSnapD) l += 1.0;
  return l * fktx::kSteppedStep + k;
}

int32_t fktx_keystep(double* value) {
  double v[2] = {0.0, 0.0};
  int32_t n = 0;
  if (DLM_attn_keydbl(2, &n, v) == 0 && n == 1 && std::isfinite(v[0])) {
    if (v[0] == 0.0) {
      *value = 0.0;
      return 0;
    }
    if (v[0] >= fktx::kSteppedStep && v[0] <= fktx::kSteppedMax) {
      *value = fktx_snap(v[0]);
      return 0;
    }
  }
  DLM_msg_pcmsg(kStpMsgBadValue);
  return 1;
}

int32_t fktx_pickstep(double* value) {
  C_mgoper_rsttrv(1);
  ElemPtr e{}, m{};
  int32_t t[2] = {0, 0}, mt[2] = {0, 0}, params[kTextParamWords] = {};
  double at[2];
  const bool ok = DLM_attn_select(&e, t, &m, mt, at) == 2 && stp_plain(e) && stp_read(e, params);
  C_mgoper_rsttrv(2);
  if (!ok) return 1;
  *value = fktx::param_float(params, fktx::kParamStepped);
  return 0;
}

int32_t fktx_stepvalue(const ElemPtr* text, double value) {
  int32_t changed = 0;
  auto one = [&](const ElemPtr& e) {
    int32_t params[kTextParamWords] = {}, sub = 0, status = 0;
    if (!stp_plain(e) || C_cptxt_brktxt(2, &e, &sub, nullptr, params, nullptr, nullptr, &status) != 0) return;
    C_disp_bright(3, &e);
    fktx::show(e, 1);
    fktx::set_param_float(params, fktx::kParamStepped, value);
    C_cptxt_modtxt(2, &e, sub, nullptr, params, 0, nullptr, &status);
    fktx::show(e, 0);
    if (status != 100) ++changed;
  };
  if (text && text->elem != 0) {
    one(*text);
  } else {
    ElemPtr e{0, 0}, next{};
    while (C_group_nxttmp(&e, &next) == 0 && next.elem != 0) e = next, one(e);
    if (changed) FKTXCM.changed = 1;
  }
  if (changed) C_mgqry_update(1);
  return changed ? 0 : 1;
}

int32_t fktx_steppick(int32_t* choice) {
  int32_t& att = FKTXCM.attention;
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  C_mltmi_mitrvs(2, 0, 1);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  double value = 0.0;
  att = 0;
  while (att < DLM_ATTN_MENU) {
    // 1. The text, or the selection.
    C_mltmi_mitrvs(1, 0, 1);
    int32_t found = 0;
    fktx_selhas(1, &found);
    DLM_msg_clrmsg(kStpMsgValue);
    DLM_msg_pcmsg(found ? 53 : 18);
    fktx_attn(found ? 9 : 1, &att);
    ElemPtr text{0, 0};
    bool all = false;
    if (att == DLM_ATTN_PICK) {
      ElemPtr m{};
      int32_t t[2] = {0, 0}, mt[2] = {0, 0}, params[kTextParamWords] = {};
      double at[2];
      DLM_attn_select(&text, t, &m, mt, at);
      if (!stp_plain(text) || !stp_read(text, params)) continue;
      if (fktx::pdelm(text, 1, 0, 0) != 0) {
        DLM_msg_pcmsg(70);
        continue;
      }
      value = fktx::param_float(params, fktx::kParamStepped);
      DLM_msg_pcmsgd(kStpMsgValue, 1, &value);
      C_disp_bright(2, &text);
    } else if (att == DLM_ATTN_REPLY && found) {
      fktx_selbright(1, 1);
      all = true;
    } else {
      if (att < DLM_ATTN_MENU) continue;
      break;
    }
    // 2. The value, picked from another text or keyed.
    for (;;) {
      DLM_msg_pcmsgd(kStpMsgNewValue, 1, &value);
      fktx_attn(13, &att);
      DLM_msg_clrmsg(kStpMsgBadValue);
      if (att == DLM_ATTN_PICK) {
        if (fktx_pickstep(&value) != 0) continue;
      } else if (att == DLM_ATTN_KEYIN) {
        if (fktx_keystep(&value) != 0) continue;
      }
      break;
    }
    // 3. Applied, or the highlight taken away.
    if (att < DLM_ATTN_MENU) {
      fktx_stepvalue(all ? nullptr : &text, value);
    }
    if (all) fktx_selbright(0, 1);
    else if (text.elem != 0) C_disp_bright(1, &text);
  }
  if (att == DLM_ATTN_MENU) fktx_menuend(choice);
  else *choice = 0;
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  return att;
}

// The stepped-value window (pop-up 28), opened from the parameter window:
// the settings' stepped value edited while the texts that carry it, or
// every text with a stepped value, are marked in the drawing.
namespace {

constexpr int32_t kStpWindow = 28;
constexpr int32_t kStpField = 2, kStpMarkValue = 3, kStpMarkAll = 4;
constexpr int32_t kStpMsgRefused = 129;
// In the window, values below it are taken as keyed, not snapped: small
// values pick out texts that carry them exactly.
constexpr double kStpKeptBelow = 0.1;
// A text carries a stepped value from this magnitude on.
constexpr double kStpMarkLeast = 1e-6;

void stp_show(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.5f", value);
  DLM_pop_SetKeyinText(kStpWindow, kStpField, text);
}

// The settings' stepped value, and the current text parameters with it.
void stp_store(double value) {
  FKTXC2.stepped = value;
  int32_t p[kTextParamWords] = {};
  C_cptxt_txtprm(2, p);
  fktx::set_param_float(p, fktx::kParamStepped, value);
  C_cptxt_txtprm(0, p);
}

}  // namespace

int32_t fktx_stepmark(int32_t mode, double value) {
  const bool highlight = FKDISP.highlight == 2;
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  if (mode == 0) {
    // The marks taken away: the highlights, or the whole display drawn
    // again.
    int32_t status = 0;
    if (highlight) C_disp_redrvw(1);
    else SSR_ssr_ssr(1, 0, nullptr, &status);
    C_mgoper_rsttrv(2);
    return 0;
  }
  if (highlight) C_disp_redrvw(1);
  else SSR_ssr_ClearWindow();
  ElemPtr at{0, 0}, next{};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    at = next;
    int32_t type = 0, sub = 0, ordinary = 0, length = 0, params[kTextParamWords] = {};
    C_mgqry_gethdr(&at, &type, &sub, &ordinary, &length);
    ElemPtr parent{};
    if (ordinary == 0 || (C_mgqry_getpar(&at, 1, 0, &parent) == 1 && parent.elem != 0) || !stp_read(at, params))
      continue;
    const double v = fktx::param_float(params, fktx::kParamStepped);
    const bool marked = mode == 1 ? v >= kStpMarkLeast && std::fabs(v - value) <= UNITS.angle_tol
                                  : std::fabs(v) >= kStpMarkLeast;
    if (!marked) continue;
    if (highlight) C_disp_bright(2, &at);
    else fktx::show(at, 0);
  }
  C_mgoper_rsttrv(2);
  return 0;
}

int32_t fktx_stepwin() {
  DLM_pop_StackWindow(kStpWindow, 1);
  if (DLM_pop_MakeWindow(kStpWindow) != 0) return DLM_ATTN_MENU;
  double value = FKTXC2.stepped;
  stp_show(value);
  fktx_stepmark(1, value);
  DLM_pop_SetButtonFlag(kStpWindow, kStpMarkValue, 1);
  DLM_pop_SetEnabledFlag(kStpWindow, kStpField, 1);
  DLM_pop_ChangeFocus(kStpWindow, kStpField);
  DLM_pop_DisplayWindow(kStpWindow);
  int32_t att = 0;
  while (att != DLM_ATTN_MENU && att != DLM_ATTN_END) {
    att = 0;
    DLM_attn_attn(1 | DLM_MASK_WINDOW, &att);
    DLM_msg_clrmsg(kStpMsgRefused);
    if (att == DLM_ATTN_PICK) {
      double picked = 0.0;
      if (fktx_pickstep(&picked) != 0) continue;
      DLM_pop_SetButtonFlag(kStpWindow, kStpMarkValue, 1);
      DLM_pop_SetEnabledFlag(kStpWindow, kStpField, 1);
      DLM_pop_ChangeFocus(kStpWindow, kStpField);
      fktx_stepmark(1, picked);
      stp_show(picked);
      continue;
    }
    if (att != DLM_ATTN_WINDOW) continue;
    int32_t window = 0, object = 0, record[4] = {};
    DLM_pop_QryEventType(&window, &object, record);
    if (window != kStpWindow) continue;
    if (record[0] == DLM_KIND_KEYIN && object == kStpField) {
      double v = 0.0;
      if (DLM_pop_GetKeyinValue(kStpWindow, kStpField, &v) != 0 || !std::isfinite(v) || v < 0.0 ||
          v > fktx::kSteppedMax) {
        DLM_msg_pcmsg(kStpMsgRefused);
        stp_show(FKTXC2.stepped);
        continue;
      }
      value = v < kStpKeptBelow ? v : fktx_snap(v);
      stp_show(value);
      stp_store(value);
      fktx_stepmark(1, value);
    } else if (record[0] == DLM_KIND_BUTTON && object == kStpMarkValue) {
      DLM_pop_SetEnabledFlag(kStpWindow, kStpField, 1);
      stp_show(FKTXC2.stepped);
      DLM_pop_ChangeFocus(kStpWindow, kStpField);
      fktx_stepmark(1, FKTXC2.stepped);
    } else if (record[0] == DLM_KIND_BUTTON && object == kStpMarkAll) {
      DLM_pop_SetEnabledFlag(kStpWindow, kStpField, 0);
      fktx_stepmark(2, 0.0);
    } else if (record[0] == DLM_KIND_BUTTON || record[0] == DLM_KIND_CLOSED) {
      att = DLM_ATTN_MENU;  // the window's own end
    }
  }
  fktx_stepmark(0, 0.0);
  DLM_pop_CloseWindow(kStpWindow);
  return att;
}
