// Items 7, 8 and 10: the active view moved and turned, rescaled, and made
// the base view.  A move or rescale re-places every element of the view
// from the old placement to the new one; the view's frame in space stays.
#include <cmath>
#include <cstring>

#include "draftfn/views/view_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkce {

namespace {

constexpr int32_t kMsgScaleAsk = 33;
constexpr int32_t kMsgScaleFixed = 34;
constexpr int32_t kMsgScaleRatio = 35;
constexpr int32_t kMsgRebaseAsk = 36;
constexpr int32_t kMsgBase = 47;
constexpr int32_t kMsgBaseTurn = 48;
constexpr int32_t kMsgAngle = 49;
constexpr int32_t kMsgDx = 50;
constexpr int32_t kMsgDy = 51;
constexpr int32_t kMsgAngleShown = 53;
constexpr int32_t kMsgDxShown = 54;
constexpr int32_t kMsgDyShown = 55;
constexpr int32_t kMsgTurnRefused = 71;
constexpr int32_t kMsgBaseTaken = 84;

constexpr double kTurnTol = 1.0e-9;   // the display must not be turned
constexpr double kAxisTol = 1.0e-12;  // a cosine or sine this small is 0
// One rescale must leave a view more than a thousandth of its scale: a
// scale keyed negative (taken as the lower limit) is refused with message
// 35 and asked again on every view of scale 0.1 and above, instead of
// shrinking the view and all in it that many times.
constexpr double kRatioLimit = 0.001;

// A wait inside the instance traversal of the drafting instances.
int32_t drafting_wait(int32_t mask) {
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(2, 0, 1);
  const int32_t a = wait(mask);
  C_mltmi_mistrv(2);
  return a;
}

bool turn_allowed() {
  double record[48];
  DLM_disp_state(record);
  return std::fabs(record[41]) <= kTurnTol;
}

bool picked_point(bool axis_elements, double* at) {
  const ElemPtr under = read_pick().under;
  const int32_t t = C_mgqry_getgt(&under);
  if (t != ELEM_POINT && !(axis_elements && t == ELEM_GEOM_2000)) return false;
  return C_mgqry_retrve(&under, 2, 0, at) == 0;
}

// Re-places every element of the current view from one placement to
// another and draws it again; an element the model cannot re-place stays.
void replace_all(const double* from, const double* to, const ElemPtr& skip, int32_t token) {
  ElemPtr at{0, 0}, next{};
  int32_t status = 0;
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    if (C_mgqry_ptrchk(&next, &status) != 0 || status != 0) break;
    at = next;
    if (next == skip) continue;
    ElemPtr result = next;
    int32_t st = 0;
    if (C_mgrpl_trelem(10, from, to, &next, &result, &st) == 0 && st == 0) SSR_ssr_ssr(5, 0, &next, &token);
  }
}

// The view's axis record taken from placement O to placement N, as its
// elements are.
void carry_axis(const double* axis, const double* o, const double* n, double* out) {
  double local[2], dir[2];
  C_geom_t2dpt(2, o, axis, local);
  C_geom_t2dpt(1, n, local, out);
  C_geom_t2dvc(2, o, axis + 2, dir);
  C_geom_t2dvc(1, n, dir, out + 2);
  out[4] = axis[4] * n[4] / o[4];
}

// One displacement coordinate: 0 and the value, or the attention.
int32_t displacement(int32_t ask, int32_t clear_line, int32_t shown, const double* keyed_axis, const double* p0,
                     int32_t index, double* d) {
  for (;;) {
    C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 1);
    DLM_msg_pcmsg(ask);
    const int32_t a = drafting_wait(kMaskPick | kMaskPosition | kMaskKeyin | kMaskBack);
    DLM_msg_clrlin(clear_line);
    double at[2], k[2];
    if (a == DLM_ATTN_PICK) {
      if (!picked_point(false, at)) continue;
      C_geom_t2dpt(2, keyed_axis, at, k);
      *d = k[index] - p0[index];
    } else if (a == DLM_ATTN_POSITION) {
      DLM_attn_ind(at);
      C_geom_t2dpt(2, keyed_axis, at, k);
      *d = k[index] - p0[index];
    } else if (a == DLM_ATTN_KEYIN) {
      int32_t n = 0;
      DLM_attn_keydbl(1, &n, d);
      if (n < 1) continue;
    } else if (a == DLM_ATTN_REPLY) {
      *d = 0.0;
    } else {
      return a;
    }
    show(shown, *d);
    return 0;
  }
}

// One move of the view; 0 to go on, else the attention that ends it.
int32_t move_once(ViewRecords* v, ElemPtr* saved) {
  C_mltmi_micrnt(MD.current_instance);
  const WindowRecord window = window_record();
  int32_t second[4] = {};
  const bool refresh = C_ovut2_dspqry(second) == 0;
  active_view(v);
  const double* a = v->axis;
  bool turn = false;
  C_meoper_curelm(1, saved);
  double p[2] = {0.0, 0.0}, p0[2] = {0.0, 0.0}, theta = 0.0;
  for (;;) {
    DLM_msg_pcmsg(turn ? kMsgBaseTurn : kMsgBase);
    C_mgoper_sttrvs(1, 6, 0, 0, 0, 0, 0, 0, 1);
    int32_t at = drafting_wait(kMaskPick | kMaskBack);
    DLM_msg_clrlin(10);
    if (at == DLM_ATTN_REPLY) {
      if (turn_allowed()) turn = true;
      else DLM_msg_pcmsg(kMsgTurnRefused);
      continue;
    }
    if (at != DLM_ATTN_PICK) return at;
    if (!picked_point(true, p)) continue;
    DLM_msg_pcmsg(kMsgBaseTaken);
    C_geom_t2dpt(2, a, p, p0);
    if (!turn) break;
    DLM_msg_pcmsg(kMsgAngle);
    at = wait(kMaskKeyin);
    DLM_msg_clrlin(10);
    if (at != DLM_ATTN_KEYIN) return at;
    if (!turn_allowed()) {
      DLM_msg_pcmsg(kMsgTurnRefused);
      turn = false;
      continue;
    }
    double degrees = 0.0;
    int32_t n = 0, dms[3] = {0, 0, 0};
    DLM_attn_keydbl(1, &n, &degrees);
    C_func1_angcnv(2, &theta, &degrees, dms);
    DLM_msg_pcmsgi(kMsgAngleShown, 3, dms);
    break;
  }
  double dx = 0.0, dy = 0.0;
  if (const int32_t at = displacement(kMsgDx, 10, kMsgDxShown, a, p0, 0, &dx); at != 0) return at;
  if (const int32_t at = displacement(kMsgDy, 2, kMsgDyShown, a, p0, 1, &dy); at != 0) return at;
  const double len = std::hypot(a[2], a[3]);
  const double o[5] = {p[0], p[1], a[2] / len, a[3] / len, a[4]};
  double n[5] = {0.0, 0.0, o[2], o[3], a[4]};
  const double d[2] = {dx, dy};
  double moved[2];
  C_geom_t2dpt(1, a, d, moved);
  n[0] = moved[0] - a[0] + p[0];
  n[1] = moved[1] - a[1] + p[1];
  if (turn) {
    double c = std::cos(theta), s = std::sin(theta);
    if (std::fabs(c) < kAxisTol) c = 0.0, s = s < 0.0 ? -1.0 : 1.0;
    else if (std::fabs(s) < kAxisTol) s = 0.0, c = c < 0.0 ? -1.0 : 1.0;
    const double l = std::hypot(c, s);
    n[2] = c / l, n[3] = s / l;
  }
  C_mgoper_activv(&v->view);
  C_meoper_curelm(3, saved);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  const int32_t token = SSR_ssr_inst(0, 1, FKOVY2.mode == 1 ? FKOVY2.instance[0] : v->view.model);
  window_bracket(window, 1);
  double axis[5];
  carry_axis(a, o, n, axis);
  replace_all(o, n, ElemPtr{0, 0}, token);
  C_meoper_vwaxis(&v->view, axis);
  window_bracket(window, 0);
  if (refresh) {
    int32_t scratch = 0;
    SSR_ssr_ssr(5, 0, second, &scratch);
  }
  return 0;
}

// One rescale of the view; 0 to go on, else the attention that ends it.
int32_t scale_once(ViewRecords* v, ElemPtr* saved) {
  const WindowRecord window = window_record();
  int32_t mode = 0, off = 0;
  C_mltmi_scmode(1, &mode);
  C_mltmi_scmode(2, &off);
  active_view(v);
  C_mltmi_scmode(2, &mode);
  double a[5], n[5];
  std::memcpy(a, v->axis, sizeof a);
  std::memcpy(n, a, sizeof n);
  C_meoper_curelm(1, saved);
  bool fixed = false;
  double f[2] = {0.0, 0.0};
  for (;;) {
    show(fixed ? kMsgScaleFixed : kMsgScaleAsk, n[4]);
    C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 1);
    const int32_t at = drafting_wait(kMaskPick | kMaskKeyin | kMaskBack);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    if (at == DLM_ATTN_PICK) {
      if (picked_point(false, f)) fixed = true;
      continue;
    }
    if (at != DLM_ATTN_KEYIN && at != DLM_ATTN_REPLY) return at;
    if (at == DLM_ATTN_KEYIN) {
      double value = 0.0;
      int32_t k = 0;
      DLM_attn_keydbl(1, &k, &value);
      if (k < 1 || std::fabs(value) <= kZero) continue;
      n[4] = value;
    }
    if (n[4] < kScaleLow) n[4] = kLowScale;
    else if (n[4] > kScaleHigh) n[4] = kHighScale;
    show(kMsgScaleShown, n[4]);
    if (n[4] / a[4] <= kRatioLimit) {
      DLM_msg_pcmsg(kMsgScaleRatio);
      continue;
    }
    break;
  }
  if (fixed) {
    const double ratio = n[4] / a[4];
    n[0] = f[0] - (f[0] - a[0]) * ratio;
    n[1] = f[1] - (f[1] - a[1]) * ratio;
  }
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  ElemPtr at{0, 0}, next{};
  int32_t status = 0, scratch = 0;
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    if (C_mgqry_ptrchk(&next, &status) != 0 || status != 0) break;
    at = next;
    SSR_ssr_ssr(5, 1, &next, &scratch);
  }
  window_bracket(window, 1);
  C_mgoper_activv(&v->view);
  ElemPtr k{};
  C_mltmi_scmode(2, &off);
  C_meoper_curelm(3, saved);
  C_meoper_curelm(4, &k);
  C_mltmi_scmode(2, &mode);
  ElemPtr result = k;
  int32_t st = 0;
  if (k.elem != 0 && C_mgrpl_trelem(10, a, n, &k, &result, &st) == 0 && st == 0) SSR_ssr_ssr(5, 0, &k, &scratch);
  replace_all(a, n, k, scratch);
  const double len = std::hypot(n[2], n[3]);
  n[2] /= len, n[3] /= len;
  C_meoper_vwaxis(&v->view, n);
  window_bracket(window, 0);
  DLM_disp_instupd();
  return 0;
}

// A view change step after step, with the instance traversal of the whole
// model, until a step answers an attention; then the view worked on active
// again and the element current as it was.
void change_steps(int32_t (*once)(ViewRecords*, ElemPtr*), int32_t* attention) {
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  ViewRecords v;
  ElemPtr saved{};
  while ((*attention = once(&v, &saved)) == 0) {
  }
  C_mltmi_mistrv(2);
  C_mgoper_activv(&v.view);
  C_meoper_curelm(3, &saved);
}

}  // namespace

void move(int32_t* attention) {
  change_steps(move_once, attention);
  C_mgoper_psrst();
}

void scale(int32_t* attention) {
  change_steps(scale_once, attention);
  const int32_t none[8] = {};
  C_mgoper_pckflt(none, 0, 0);
}

void rebase(int32_t* attention) {
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  ViewRecords v;
  active_view(&v);
  char name[3] = {' ', ' ', '\0'};
  int32_t error = 1;
  C_meqry_vwname(2, name, &v.view, &error);
  if (name[0] == kBaseName[0] && name[1] == kBaseName[1]) {
    DLM_msg_pcmsg(kMsgIsBase);
    int32_t a = 0;
    do a = wait(draftfn_calls::kMaskMenuOrEnd);
    while (a != DLM_ATTN_MENU && a != DLM_ATTN_END);
    *attention = a;
    C_mltmi_mistrv(2);
    return;
  }
  double t[12];
  C_meqry_vwdef(&v.view, t);
  DLM_msg_pcmsg(kMsgRebaseAsk);
  const int32_t a = wait(kMaskBack);
  if (a != DLM_ATTN_REPLY) {
    *attention = a;
    C_mltmi_mistrv(2);
    return;
  }
  ElemPtr k{};
  C_meoper_curelm(4, &k);
  C_meoper_curelm(3, &k);
  ElemPtr b = base_view();
  C_meoper_vwname(&b, name);
  C_meoper_vwname(&v.view, kBaseName);
  const ElemPtr none{0, 0};
  ElemPtr w{}, at{};
  C_meqry_nextv(&none, &w);
  at = w;
  do {
    double d[12], r[12];
    C_meqry_vwdef(&at, d);
    for (int i = 0; i < 3; ++i) C_geom_vwsvc(2, t, d + 3 * i, r + 3 * i);
    C_geom_vwspt(2, t, d + 9, r + 9);
    C_meoper_vwdef(&at, r);
    ElemPtr next{};
    if (C_meqry_nextv(&at, &next) != 0) break;
    at = next;
  } while (at != w);
  report_change();
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 8, 1);
  int32_t scratch = 0;
  SSR_ssr_ssr(1, 0, &none, &scratch);
  C_mgoper_rsttrv(2);
  *attention = 0;
  C_mltmi_mistrv(2);
}

}  // namespace fkce
