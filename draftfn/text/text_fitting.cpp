// Block 17, texts, item 3, choice 8: texts fitted to a length.  The
// character width and spacing of a text are scaled so that its extent
// equals the length; the dimension line of a dimension's text follows by
// a share of the change.  Fitting the operator's selection works on a
// copy of the drawing (scratch model 5210) that the operator can compare
// with the drawing before the copy takes its place.
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kFitMsgStoreFailed = 28;
constexpr int32_t kFitMsgLength = 27;
constexpr int32_t kFitMsgCopyFailed = 65;
// A text is not stretched or squeezed beyond twice or half its width:
// further, its characters no longer read as the same type.
constexpr double kFitRatioLimit = 2.0;
// The dimension line follows half the text's change: the text is centred
// on it, so each side of the text grows by half.
constexpr double kFitShare = 0.5;
// Lengths, widths and heights at or below it are taken as none.
constexpr double kFitNull = 1e-9;
constexpr int32_t kFitInstance = 5210;  // the scratch model of the compared copy

struct FitState {
  double length = 0.0;
  int32_t step = 0;  // 0 none, 1 first point, 2 first line, 3 a length
  double first[2] = {0.0, 0.0};
  ElemPtr first_line{0, 0};
  int32_t temp = 0;      // the copy exists (its instance number)
  int32_t source = 0;    // the drawing's instance
  int32_t shown = 0;     // 1 the copy, 2 the source
  bool alternative = false;
  ElemPtr last{0, 0}, last_member{0, 0};  // the last fitted pick
  int32_t last_type[2] = {0, 0};
};

bool fit_is_dimension(int32_t type, int32_t sub) { return type == ELEM_DIM_3015 || (type == 3019 && sub != 12); }

// The line members of a dimension of a sub-kind, first found.
ElemPtr fit_member(const ElemPtr& dimension, int32_t sub) {
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(&dimension, &is_set, &count, &parents);
  for (int32_t i = 0; is_set && i < count; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&dimension, 1, i, &m) != 1) continue;
    const int32_t t = C_mgqry_getgt(&m);
    if ((t == ELEM_LINE || t == ELEM_CIRCLE) && C_mgqry_getsgt(&m) == sub) return m;
  }
  return ElemPtr{0, 0};
}

// The text of a dimension, its first plain text member.
ElemPtr fit_dimtext(const ElemPtr& dimension) {
  int32_t is_set = 0, count = 0, parents = 0;
  C_meqry_qryset(&dimension, &is_set, &count, &parents);
  for (int32_t i = 0; is_set && i < count; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&dimension, 1, i, &m) == 1 && C_mgqry_getgt(&m) == ELEM_TEXT) return m;
  }
  return ElemPtr{0, 0};
}

void fit_selection(double length) {
  ElemPtr e{0, 0}, next{};
  while (C_group_nxttmp(&e, &next) == 0 && next.elem != 0) {
    e = next;
    // The selection names the drawing's elements: the copy holds them by
    // the same numbers.
    ElemPtr in_copy{MD.current_instance, e.elem};
    int32_t type[2] = {C_mgqry_getgt(&in_copy), C_mgqry_getsgt(&in_copy) & 0xFFFF};
    const ElemPtr member = fit_is_dimension(type[0], type[1]) ? fit_dimtext(in_copy) : in_copy;
    (void)fktx_fitone(length, &in_copy, type, &member);
  }
}

}  // namespace

int32_t fktx_fit(double length, const ElemPtr* text, double* old) {
  int32_t params[kTextParamWords] = {}, sub = 0, status = 0;
  if (C_mgqry_getdleng(text) <= 16 || C_cptxt_brktxt(2, text, &sub, nullptr, params, nullptr, nullptr, &status) != 0)
    return 1;
  if (std::fabs(fktx::param_float(params, fktx::kParamHeight)) <= kFitNull) return 1;
  double extent[2] = {0.0, 0.0};
  C_cptxt_txtext(text, extent);
  const double w = std::fabs(extent[0]);
  if (w <= kFitNull) {
    DLM_msg_pcmsg(kFitMsgStoreFailed);
    return 1;
  }
  *old = w;
  const double r = length / w;
  if (!(r > 0.0) || r > kFitRatioLimit || 1.0 / r > kFitRatioLimit) {
    DLM_msg_pcmsg(kFitMsgStoreFailed);
    return 1;
  }
  for (int i : {fktx::kParamWidth, fktx::kParamSpacing})
    fktx::set_param_float(params, i, fktx::param_float(params, i) * r);
  fktx::show(*text, 1);
  C_cptxt_modtxt(2, text, sub, nullptr, params, 0, nullptr, &status);
  fktx::show(*text, 0);
  return status == 100 ? 1 : 0;
}

int32_t fktx_fitdim(double length, const ElemPtr* dimension, int32_t /*type*/, const ElemPtr* text) {
  double old = 0.0;
  if (fktx_fit(length, text, &old) != 0) return 1;
  double change = (length - old) * kFitShare;
  const ElemPtr line = fit_member(*dimension, DRAFT_ROLE_DIM_LINE);
  const ElemPtr six = fit_member(*dimension, DRAFT_ROLE_DIM_LINE2), five = fit_member(*dimension, DRAFT_ROLE_TEXT_BASE);
  ElemPtr target = six.elem != 0 ? six : five;
  if (target.elem == 0) {
    if ((C_mgqry_getsgt(dimension) & 0xFFFF) != 11) return 0;
    target = line;
  }
  if (target.elem == 0) return 0;
  double r[5];
  if (C_mgqry_retrve(&target, 5, 0, r) != 0) return 1;
  int32_t item = 4;
  if (C_mgqry_getgt(&target) == ELEM_CIRCLE) {
    if (r[2] <= kFitNull || std::fabs(change / r[2]) > 1.0) return 1;
    change = std::asin(change / r[2]);
    double d[5];
    if (line.elem != 0 && C_mgqry_retrve(&line, 5, 0, d) == 0 && r[4] != d[3]) item = 3, change = -change;
  }
  r[item] += change;
  fktx::show(target, 1);
  C_mgrpl_replce(&target, 5, 0, r);
  fktx::show(target, 0);
  return 0;
}

int32_t fktx_fitone(double length, const ElemPtr* text, const int32_t* type, const ElemPtr* member) {
  double old = 0.0;
  if (type[0] == ELEM_TEXT && (type[1] & 0xFFFF) != 4) return fktx_fit(length, text, &old);
  if (fit_is_dimension(type[0], type[1] & 0xFFFF) && member && C_mgqry_getgt(member) == ELEM_TEXT)
    return fktx_fitdim(length, text, type[0], member);
  return 1;
}

namespace {

// The copy ended: when it is shown it takes the drawing's place; then it
// is released.
void fit_viewend(FitState& s) {
  if (s.temp == 0) return;
  if (MD.current_instance == s.temp) {
    C_mdlut_mdlrstr(s.source, kFitInstance);
    C_mltmi_miactv(s.source);
  }
  const int32_t k = C_mltmi_mifind(kFitInstance);
  if (k != 0) C_mltmi_miclos(k);
  if (MD.current_instance != s.source) C_mltmi_miactv(s.source);
  s.temp = 0;
  s.shown = 0;
}

// The other of the two drawings shown, the selection marked in both.
void fit_viewswap(FitState& s) {
  const int32_t other = s.shown == 1 ? s.source : s.temp;
  ElemPtr e{0, 0}, next{};
  while (C_group_nxttmp(&e, &next) == 0 && next.elem != 0) {
    e = next;
    const ElemPtr there{other, e.elem};
    C_disp_bright(2, &there);
  }
  C_mltmi_miactv(other);
  s.shown = s.shown == 1 ? 2 : 1;
}

bool fit_setlength(FitState& s, double length) {
  if (!(std::fabs(length) > kFitNull) || !std::isfinite(length)) {
    DLM_msg_pcmsg(kFitMsgStoreFailed);
    s.step = 0;
    return false;
  }
  s.length = std::fabs(length);
  s.step = 3;
  DLM_msg_pcmsgd(kFitMsgLength, 1, &s.length);
  return true;
}

}  // namespace

int32_t fktx_fitpick(int32_t* choice) {
  int32_t found = 0;
  fktx_selhas(3, &found);
  const bool selection = found != 0;
  FitState s;
  s.source = MD.current_instance;
  int32_t& att = FKTXCM.attention;
  while (*choice == 8 && att != DLM_ATTN_END) {
    if (s.step != 3) DLM_msg_clrlin(3);
    DLM_msg_pcmsg(s.step != 3 ? 23 : s.temp ? 63 : selection ? 55 : 26);
    C_mltmi_mitrvs(2, 0, 1);
    C_mgoper_sttrvs(1, 2, 5, 7, 0, 0, 0, 0, 0);  // 7: this model's dimensions
    if (s.step == 1 || s.step == 2) {
      // The second point or line of the length.
      DLM_msg_pcmsg(s.step == 1 ? 24 : 25);
      C_mgoper_sttrvs(s.step, 0, 0, 0, 0, 0, 0, 0, 0);
      fktx_attn(s.step == 1 ? 3 : 9, &att);
      ElemPtr e{}, m{};
      int32_t t[2] = {0, 0}, mt[2] = {0, 0};
      double at[2] = {0, 0}, p[2] = {0, 0};
      if (s.step == 1 && att == DLM_ATTN_PICK && DLM_attn_select(&e, t, &m, mt, at) == 2 && fktx::is_point(t[0]) &&
          C_mgqry_retrve(&e, 2, 0, p) == 0) {
        fit_setlength(s, p[0] - s.first[0]);
      } else if (s.step == 1 && att == DLM_ATTN_POSITION && DLM_attn_ind(p) == 0) {
        fit_setlength(s, p[0] - s.first[0]);
      } else if (s.step == 2 && att == DLM_ATTN_PICK && DLM_attn_select(&e, t, &m, mt, at) == 2 &&
                 t[0] == ELEM_LINE) {
        double a[5], b[5];
        C_mgqry_retrve(&s.first_line, 5, 0, a);
        C_mgqry_retrve(&e, 5, 0, b);
        // Parallel lines: the distance between them along their normal.
        const double cross = a[0] * b[1] - a[1] * b[0];
        if (std::fabs(cross) <= 1e-9) {
          const double dot = a[0] * b[0] + a[1] * b[1];
          fit_setlength(s, a[2] - (dot > 0 ? b[2] : -b[2]));
        } else {
          DLM_msg_pcmsg(kFitMsgStoreFailed);
          s.step = 0;
        }
      } else if (s.step == 2 && att == DLM_ATTN_REPLY) {
        double a[5];
        C_mgqry_retrve(&s.first_line, 5, 0, a);
        fit_setlength(s, (a[4] - a[3]) * a[1]);  // its extent in x
      } else if (att == DLM_ATTN_MENU) {
        fktx_menuwait(choice);
      } else if (att != DLM_ATTN_END) {
        s.step = 0;
      }
      continue;
    }
    const bool wide = s.step == 3 && (selection || s.temp);
    fktx_attn(wide ? 15 : 7, &att);
    if (att != DLM_ATTN_REPLY) {
      s.alternative = false;
      if (s.temp && att != DLM_ATTN_PICK) fit_viewend(s);
    }
    if (att == DLM_ATTN_PICK) {
      ElemPtr e{}, m{};
      int32_t t[2] = {0, 0}, mt[2] = {0, 0};
      double at[2] = {0, 0};
      DLM_attn_select(&e, t, &m, mt, at);
      if (fktx::is_point(t[0])) {
        if (C_mgqry_retrve(&e, 2, 0, s.first) == 0) s.step = 1;
      } else if (t[0] == ELEM_LINE && s.step != 3) {
        s.first_line = e;
        s.step = 2;
      } else if (s.step == 3) {
        if (fktx::pdelm(e, 1, 0, 0) != 0) {
          DLM_msg_pcmsg(70);
        } else if (fktx_fitone(s.length, &e, t, &m) == 0) {
          s.last = e, s.last_member = m, s.last_type[0] = t[0], s.last_type[1] = t[1];
          C_mgqry_update(1);
        }
      }
    } else if (att == DLM_ATTN_POSITION) {
      if (DLM_attn_ind(s.first) == 0) s.step = 1;
    } else if (att == DLM_ATTN_KEYIN) {
      double v = 0.0;
      int32_t n = 0;
      if (DLM_attn_keydbl(1, &n, &v) == 0 && n >= 1) fit_setlength(s, v);
    } else if (att == DLM_ATTN_REPLY && s.step == 3) {
      if (selection && !s.temp) {
        if (C_mdlut_mdlsave(s.source, kFitInstance) != 0 || C_mltmi_mifind(kFitInstance) == 0) {
          DLM_msg_pcmsg(kFitMsgCopyFailed);  // nothing applied
          continue;
        }
        s.temp = C_mltmi_mifind(kFitInstance);
        C_mltmi_miactv(s.temp);
        s.shown = 1;
        fit_selection(s.length);
        s.alternative = true;
        FKTXCM.changed = 1;
      } else if (s.temp && s.alternative) {
        fit_viewswap(s);
      } else if (s.last.elem != 0 && C_mgqry_getgt(&s.last) != 0) {
        if (fktx_fitone(s.length, &s.last, s.last_type, &s.last_member) == 0) C_mgqry_update(1);
      }
    } else if (att == DLM_ATTN_MENU) {
      fktx_menuwait(choice);
    }
  }
  fit_viewend(s);
  return att;
}
