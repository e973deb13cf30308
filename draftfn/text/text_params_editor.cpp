// Block 17, texts: the parameter window (pop-up 29) in which the operator
// sets the look of new texts.  The text family edits FKTXC2 (module 17);
// the compound-text family edits FKTXP3 (module 13) through the same
// fields.  The family's settings follow the model's current text
// parameters: every accepted value is written to both, so that new texts
// take it at once and cancel puts both back.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kWindow = 29;
constexpr int32_t kCanvas = 1;
constexpr int32_t kMsgRefused = 129;
constexpr double kTenthsMax = 999.9;    // the largest tenths value the field takes
using fktx::kSteppedMax;
using fktx::kSteppedStep;
constexpr double kEqualFactor = 1.0;    // fktx_pequal: tolerance squared times this
constexpr int32_t kMsgNoSample = 304;
// Where the sample window stood and whether it was zoomed, kept from one
// opening to the next.
int32_t sample_zoomed = 0;
int32_t sample_place[4] = {0, 0, 0, 0};

// The preview item (1 to 6) of a step: the ratio steps show the items of
// their base steps; 0 for the steps without one.
int32_t step_preview(int32_t step) {
  if (step >= 1 && step <= 6) return step;
  if (step >= 13 && step <= 16) return step - 12;
  return 0;
}

// The preview item highlighted (0 none) gives way to `item`: the old one is
// shown normal and the new one highlighted.  The pictures are the elements
// of the canvas's visual menu.
void show_preview(int32_t* shown, int32_t item) {
  ElemPtr e{0, 0};
  if (*shown != 0 && DLM_pop_VisualMenuGetPtr(kWindow, kCanvas, *shown, &e) == 0 && e.elem != 0)
    C_disp_bright(1, &e);
  *shown = item;
  if (item != 0 && DLM_pop_VisualMenuGetPtr(kWindow, kCanvas, item, &e) == 0 && e.elem != 0) C_disp_bright(2, &e);
}

// The window's view of the settings.
struct View {
  double height, width, pitch, line_pitch, tenths, angle, stepped;
  int32_t style, switch_a, switch_b, horizontal, vertical, code;
};

// Fields of the steps 1 to 8 and 13 to 16 (0: none).
int32_t step_field(int32_t step) {
  static const int32_t f[17] = {0, 8, 2, 3, 4, 5, 6, 9, 7, 0, 0, 0, 0, 20, 21, 25, 30};
  return step >= 1 && step <= 16 ? f[step] : 0;
}
// The focus to the step's field; the steps of the switches and the origin
// have none, and give it to the height.
void focus_step(int32_t step) { DLM_pop_ChangeFocus(kWindow, step_field(step) != 0 ? step_field(step) : 8); }
int32_t field_step(int32_t field) {
  for (int32_t s = 1; s <= 16; ++s)
    if (step_field(s) == field && field != 0) return s;
  return 0;
}

// The sizes the module edits: FKTXC2's or FKTXP3's.
struct Sizes {
  double *height, *width, *spacing, *line_gap;
  int32_t* tenths;
};
Sizes sizes(int32_t module) {
  if (module == 13) return {&FKTXP3.height, &FKTXP3.width, &FKTXP3.spacing, &FKTXP3.line_gap, &FKTXP3.tenths};
  return {&FKTXC2.height, &FKTXC2.width, &FKTXC2.spacing, &FKTXC2.line_gap, &FKTXC2.tenths};
}

void show_number(int32_t field, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%8.5f", v);
  DLM_pop_SetKeyinText(kWindow, field, buf);
}

// The switches and the first attribute word, which a TextParams record
// carries, from the family's settings and back (the text's other two
// attribute words are given and taken with C_cptxt_txtattr).
void give_switches(int32_t* p) {
  p[fktx::kParamSwitchA] = FKTXC2.switch_a;
  p[fktx::kParamSwitchB] = FKTXC2.switch_b;
  p[fktx::kParamAttribute] = FKTXC2.attrs[0];
}
void take_switches(const int32_t* p) {
  FKTXC2.switch_a = p[fktx::kParamSwitchA] != 0 ? 1 : 0;
  FKTXC2.switch_b = p[fktx::kParamSwitchB] != 0 ? 1 : 0;
  FKTXC2.attrs[0] = p[fktx::kParamAttribute];
}

// The family's settings into the current text parameters, and back.
void settings_to_params() {
  int32_t p[kTextParamWords] = {};
  C_cptxt_txtprm(2, p);
  fktx::set_param_float(p, fktx::kParamHeight, FKTXC2.height);
  fktx::set_param_float(p, fktx::kParamWidth, FKTXC2.width);
  fktx::set_param_float(p, fktx::kParamSpacing, FKTXC2.spacing);
  fktx::set_param_float(p, fktx::kParamLineGap, FKTXC2.line_gap);
  fktx::set_param_float(p, fktx::kParamStepped, FKTXC2.stepped);
  p[fktx::kParamAngle] = FKTXC2.angle;
  p[fktx::kParamTenths] = FKTXC2.tenths;
  p[fktx::kParamStyle] = FKTXC2.style;
  give_switches(p);
  C_cptxt_txtprm(0, p);
}

}  // namespace

void fktx::settings_from_params(const int32_t* p) {
  FKTXC2.height = fktx::param_float(p, fktx::kParamHeight);
  FKTXC2.width = fktx::param_float(p, fktx::kParamWidth);
  FKTXC2.spacing = fktx::param_float(p, fktx::kParamSpacing);
  FKTXC2.line_gap = fktx::param_float(p, fktx::kParamLineGap);
  FKTXC2.stepped = fktx::param_float(p, fktx::kParamStepped);
  FKTXC2.angle = p[fktx::kParamAngle];
  FKTXC2.tenths = p[fktx::kParamTenths];
  FKTXC2.style = p[fktx::kParamStyle];
  take_switches(p);
}

namespace {

// Puts the current text parameters and the family's settings to `p`.
void set_params(int32_t* p) {
  C_cptxt_txtprm(0, p);
  fktx::settings_from_params(p);
}

// What cancel puts back.
struct Saved {
  int32_t params[kTextParamWords];
  double p3[4];
  int32_t p3_tenths;
  int32_t switches[2];
  int32_t attrs[3];
};

}  // namespace

static int32_t fktx_pequal(double a, double b) {
  return std::fabs(a - b) < UNITS.distance_tol * UNITS.distance_tol * kEqualFactor ? 1 : 0;
}

static int32_t fktx_pcollect(int32_t module, View* view) {
  const Sizes s = sizes(module);
  *view = View{};
  view->height = *s.height;
  view->width = *s.width;
  view->pitch = *s.width + *s.spacing;
  view->line_pitch = *s.line_gap + *s.height;
  view->tenths = *s.tenths / 10.0;
  if (module == 17) {
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(2, p);
    view->angle = FKTXC2.angle / 10.0;
    view->stepped = FKTXC2.stepped;
    view->style = FKTXC2.style;
    view->switch_a = FKTXC2.switch_a;
    view->switch_b = FKTXC2.switch_b;
    view->code = p[fktx::kParamOrigin];
    view->horizontal = p[fktx::kParamHorizontal];
    view->vertical = p[fktx::kParamVertical];
  }
  return 0;
}

static int32_t fktx_porgtext(int32_t h, int32_t v, int32_t code, char* label) {
  // The label is put together from the dialog manager's text block 19:
  // horizontal 1 to 5, vertical 6 to 10, code 11 to 14.
  label[0] = 0;
  size_t used = 0;
  auto append = [label, &used](int32_t number) {
    char part[128] = "";
    DLM_text_gettext(number, sizeof part, part);
    const size_t n = std::strlen(part);
    std::memcpy(label + used, part, n + 1);
    used += n;
  };
  DLM_text_setblock(19);
  if (h >= 0 && h <= 4) append(1 + h);
  if (v >= 0 && v <= 4) append(6 + v);
  if (code >= 0 && code <= 3) append(11 + code);
  DLM_text_endblock(19);
  return 0;
}

static int32_t fktx_pshow(int32_t module, const View* v) {
  show_number(8, v->height);
  show_number(20, v->height);
  show_number(2, v->width);
  show_number(3, v->pitch);
  show_number(4, v->line_pitch);
  show_number(5, v->tenths);
  const double h = v->height != 0.0 ? v->height : 1.0;
  show_number(21, v->width / h);
  show_number(25, v->pitch / h);
  show_number(30, v->line_pitch / h);
  if (module != 17) return 0;
  show_number(6, v->angle);
  show_number(9, v->stepped);
  char style[16];
  std::snprintf(style, sizeof style, "%3d", v->style);
  DLM_pop_SetKeyinText(kWindow, 7, style);
  // A switch's button is set exactly when the switch is 0.
  DLM_pop_SetButtonFlag(kWindow, 23, v->switch_a == 0 ? 1 : 0);
  DLM_pop_SetButtonFlag(kWindow, 24, v->switch_b == 0 ? 1 : 0);
  char label[512];
  fktx_porgtext(v->horizontal, v->vertical, v->code, label);
  DLM_pop_SetLabel(kWindow, 19, label);
  return 0;
}

static void refresh(int32_t module) {
  View v;
  fktx_pcollect(module, &v);
  fktx_pshow(module, &v);
}

static int32_t fktx_pfield(int32_t module, int32_t step) {
  const Sizes s = sizes(module);
  double value = 0.0;
  const int32_t field = step_field(step);
  if (field == 0 || DLM_pop_GetKeyinValue(kWindow, field, &value) != 0) return 2;
  const double h = *s.height, w = *s.width, sp = *s.spacing, g = *s.line_gap;
  switch (step) {
    case 1:
      if (fktx_pequal(value, h)) return 3;
      if (value == 0.0) return 2;
      *s.line_gap = h + g - value;  // the line pitch stays
      *s.height = value;
      break;
    case 2:
      if (fktx_pequal(value, w)) return 3;
      if (value == 0.0) return 2;
      *s.spacing = w + sp - value;  // the pitch stays
      *s.width = value;
      break;
    case 3:
      if (fktx_pequal(value, w + sp)) return 3;
      if (value == 0.0) return 2;
      *s.spacing = value - w;
      break;
    case 4:
      if (fktx_pequal(value, g + h)) return 3;
      if (value == 0.0) return 2;
      *s.line_gap = value - h;
      break;
    case 5: {
      if (value < 0.0 || value > kTenthsMax) return 2;
      const int32_t t = static_cast<int32_t>(std::lround(value * 10.0));
      if (t == *s.tenths && t != 0) return 3;
      *s.tenths = t;
      break;
    }
    case 6: {
      if (module != 17) return 2;
      const int32_t a = static_cast<int32_t>(std::lround(std::fmod(value, 360.0) * 10.0));
      if (a == FKTXC2.angle && a != 0) return 3;
      FKTXC2.angle = a;
      break;
    }
    case 7:
      if (module != 17) return 2;
      if (fktx_pequal(value, FKTXC2.stepped)) return 3;
      if (value < 0.0 || value > kSteppedMax) return 2;
      if (value == 0.0) {
        FKTXC2.stepped = 0.0;
      } else if (value >= kSteppedStep) {
        FKTXC2.stepped = fktx_snap(value);
      }
      break;
    case 8: {
      if (module != 17 || !(std::fabs(value) < 1e9)) return 2;
      int32_t n = static_cast<int32_t>(value);
      if (n == FKTXC2.style && n != 0) return 3;
      if (n < 2 || n > 255) n = 0;
      FKTXC2.style = n;
      break;
    }
    case 13: {
      if (fktx_pequal(value, h)) return 3;
      if (value == 0.0 || h == 0.0) return 2;
      const double f = value / h;
      *s.height = value;
      *s.width = w * f;
      *s.spacing = sp * f;
      *s.line_gap = g * f;
      break;
    }
    case 14: case 15: case 16:
      if (value <= 0.0) return 2;
      if (step == 14) *s.width = value * h;
      if (step == 15) *s.spacing = value * h - w;
      if (step == 16) *s.line_gap = value * h - h;
      break;
    default: return 2;
  }
  // Texts keep their sizes as single floats: a value that would leave one
  // of them infinite or not a number is refused and the old sizes stay.
  auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; };
  if (!fits(*s.height) || !fits(*s.width) || !fits(*s.spacing) || !fits(*s.line_gap)) {
    *s.height = h, *s.width = w, *s.spacing = sp, *s.line_gap = g;
    return 2;
  }
  if (module == 13) FKTXP3.state = 1;
  if (module == 17) settings_to_params();
  refresh(module);
  return 0;
}

static int32_t fktx_pnext(int32_t module, int32_t* step, int32_t* preview) {
  int32_t s = *step;
  if (s >= 13 && s <= 16) s = s - 13 + 2;
  else if ((module == 13 && s >= 5) || (module == 17 && s >= 8)) s = 1;
  else s += 1;
  *step = s;
  if (s < 7) show_preview(preview, s);
  DLM_pop_ChangeFocus(kWindow, step_field(s));
  return 0;
}

static int32_t fktx_papply(int32_t module, const ElemPtr* text) {
  if (module == 13) return fktx::p13_give(*text);
  fktx::show(*text, 1);
  int32_t p[kTextParamWords] = {}, sub = 0, length = 0, status = 0;
  double positions[6] = {};
  if (C_cptxt_brktxt(2, text, &sub, positions, p, &length, nullptr, &status) == 0) {
    const Sizes s = sizes(module);
    fktx::set_param_float(p, fktx::kParamHeight, *s.height);
    fktx::set_param_float(p, fktx::kParamWidth, *s.width);
    fktx::set_param_float(p, fktx::kParamSpacing, *s.spacing);
    fktx::set_param_float(p, fktx::kParamLineGap, *s.line_gap);
    p[fktx::kParamTenths] = *s.tenths;
    if (module == 17) {
      // A parametric text keeps its angle.
      if (fktx::pdelm(*text, 1, 0, 0) == 0) p[fktx::kParamAngle] = FKTXC2.angle;
      fktx::set_param_float(p, fktx::kParamStepped, FKTXC2.stepped);
      p[fktx::kParamStyle] = FKTXC2.style;
      give_switches(p);
    }
    KANJI.next_text_set = KANJI.current_set;
    C_cptxt_modtxt(2, text, sub, nullptr, p, 0, nullptr, &status);
    // The attribute words go with the rest of the look: when the model
    // refuses them, the text keeps its old look whole.
    if (status != 100 && C_cptxt_txtattr(2, text, FKTXC2.attrs) != 0) C_mgqry_update(0);
    else if (status != 100) C_mgqry_update(1);
  }
  fktx::show(*text, 0);
  return 0;
}

int32_t fktx_ptake(const ElemPtr* text) {
  int32_t p[kTextParamWords] = {}, status = 0;
  if (C_cptxt_brktxt(2, text, nullptr, nullptr, p, nullptr, nullptr, &status) != 0) return 1;
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  for (int i : {fktx::kParamHeight, fktx::kParamWidth, fktx::kParamSpacing, fktx::kParamLineGap,
                fktx::kParamStepped, fktx::kParamAngle, fktx::kParamTenths, fktx::kParamStyle,
                fktx::kParamSwitchA, fktx::kParamSwitchB, fktx::kParamAttribute})
    current[i] = p[i];
  set_params(current);
  C_cptxt_txtattr(1, text, FKTXC2.attrs);
  return 0;
}

static int32_t fktx_preset(int32_t module) {
  if (module == 13) {
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(1, p);
    FKTXP3.height = fktx::param_float(p, fktx::kParamHeight);
    FKTXP3.width = fktx::param_float(p, fktx::kParamWidth);
    FKTXP3.spacing = fktx::param_float(p, fktx::kParamSpacing);
    FKTXP3.line_gap = fktx::param_float(p, fktx::kParamLineGap);
    FKTXP3.words[0] = FKTXP3.words[1] = 0;
    FKTXP3.state = 2;
  } else {
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(1, p);
    if (FKTXDF.mask & 1) p[fktx::kParamHorizontal] = FKTXDF.horizontal;
    if (FKTXDF.mask & 2) p[fktx::kParamVertical] = FKTXDF.vertical;
    if (FKTXDF.mask & 4) p[fktx::kParamOrigin] = FKTXDF.code;
    set_params(p);
  }
  refresh(module);
  return 0;
}

static int32_t fktx_popen(int32_t module, Saved* saved, int32_t* preview) {
  if (int32_t rc = DLM_pop_MakeWindow(kWindow); rc != 0) return rc;
  DLM_pop_VisualMenuAllocate(kWindow, kCanvas, module == 13 ? 7 : 6);
  double parms[4] = {};
  DLM_pop_GetDrawParms(kWindow, kCanvas, parms);
  parms[0] = -30.5;
  DLM_pop_SetDrawParms(kWindow, kCanvas, parms);
  refresh(module);
  C_cptxt_txtprm(2, saved->params);
  saved->p3[0] = FKTXP3.height, saved->p3[1] = FKTXP3.width;
  saved->p3[2] = FKTXP3.spacing, saved->p3[3] = FKTXP3.line_gap;
  saved->p3_tenths = FKTXP3.tenths;
  saved->switches[0] = FKTXC2.switch_a, saved->switches[1] = FKTXC2.switch_b;
  std::memcpy(saved->attrs, FKTXC2.attrs, sizeof saved->attrs);
  if (module == 13)
    for (int32_t o : {6, 7, 9, 15, 16, 17, 19, 22, 23, 24, 26}) DLM_pop_SetEnabledFlag(kWindow, o, 0);
  if (int32_t rc = DLM_pop_DisplayWindow(kWindow); rc != 0) {
    DLM_pop_CloseWindow(kWindow);
    return rc;
  }
  show_preview(preview, 1);
  DLM_pop_ChangeFocus(kWindow, 8);
  return 0;
}

static void put_back(int32_t module, Saved* saved) {
  if (module == 13) {
    FKTXP3.height = saved->p3[0], FKTXP3.width = saved->p3[1];
    FKTXP3.spacing = saved->p3[2], FKTXP3.line_gap = saved->p3[3];
    FKTXP3.tenths = saved->p3_tenths;
  } else {
    set_params(saved->params);
    FKTXC2.switch_a = saved->switches[0], FKTXC2.switch_b = saved->switches[1];
    std::memcpy(FKTXC2.attrs, saved->attrs, sizeof FKTXC2.attrs);
  }
}

static void close_window(int32_t module, bool* open, int32_t* preview) {
  if (!*open) return;
  show_preview(preview, 0);
  DLM_pop_FreeDrawArea(kWindow, kCanvas);
  DLM_pop_CloseWindow(kWindow);
  if (module == 13)
    for (int32_t o : {6, 7, 9, 15, 16, 17, 19, 22, 23, 24, 26}) DLM_pop_SetEnabledFlag(kWindow, o, 1);
  *open = false;
}

extern "C" int32_t C_fktx1_prmedt(int32_t module, int32_t item, int32_t* caller_state, int32_t* picked_item) {
  if (module != 13 && module != 17) return 1;
  DLM_msg_clrlin(3);
  int32_t found = 0;
  if (module == 13) {
    // A fresh start of the family loads the standard settings; otherwise
    // they are kept.
    if (FKTXP3.state == 0 && caller_state && *caller_state == 100) {
      C_fkct1_txprm(0);
      FKTXP3.words[0] = FKTXP3.words[1] = 0;
    } else {
      C_fkct1_txprm(1);
    }
    fktx_p13sel(item, &found);
    fktx_p13bright(1, item);
  }
  if (module == 17) {
    DLM_msg_setblock(13);
    fktx_selhas(2, &found);
    fktx_selbright(1, 2);
  }
  // The family's settings start from the current text parameters.
  if (module == 17) {
    int32_t p[kTextParamWords] = {};
    C_cptxt_txtprm(2, p);
    fktx::settings_from_params(p);
  }
  Saved saved{};
  int32_t preview = 0;  // the preview item highlighted
  // The brightening of what the window was opened for put back.
  auto unbright = [&] {
    if (module == 17) {
      fktx_selbright(0, 2);
      DLM_msg_endblock(13);
    } else {
      fktx_p13bright(0, item);
    }
  };
  int32_t rc = fktx_popen(module, &saved, &preview);
  if (rc != 0) {
    unbright();
    return rc;
  }
  bool open = true;
  int32_t step = 1;
  bool accepted = false;
  bool look = false;  // the look-taking mode: a picked text gives its look
  // The focus was sent back to the step's field after a window on top: the
  // field events it brings are not the operator's.
  bool focus_return = false;
  for (;;) {
    if (!accepted) {
      static const int32_t base13[17] = {0, 401, 405, 409, 413, 417, 421, 423, 425, 0, 0, 0, 0, 401, 427, 431, 431};
      static const int32_t base17[17] = {0, 403, 407, 411, 415, 419, 421, 423, 425, 0, 0, 0, 0, 403, 429, 433, 433};
      int32_t prompt = 0;
      if (open && step >= 1 && step <= 16) prompt = (module == 13 ? base13 : base17)[step];
      if (open && look) prompt = module == 13 ? 435 : 436;
      if (!open) prompt = module == 13 ? 437 : 439;
      if (prompt != 0) DLM_msg_pcmsg(prompt + (found || look ? 0 : 1));
    }
    accepted = false;
    const int32_t mask = (!open ? (found ? 9 : 1) : look ? 9 : (found ? 13 : 5)) | DLM_MASK_WINDOW;
    int32_t attn = 0;
    rc = DLM_attn_attn(mask, &attn);
    DLM_msg_clrlin(3);
    if (attn == DLM_ATTN_REPLY && look && open) {
      // The sample window over the parameter window; a menu pick or an end
      // it hands back is handled below.
      DLM_pop_SetEnabledFlag(kWindow, 0, 0);
      const int32_t r = fktx_samplewin(module, &sample_zoomed, sample_place);
      DLM_pop_SetEnabledFlag(kWindow, 0, 1);
      look = false;
      refresh(module);
      if (module == 13) FKTXP3.state = 1;
      if (r == kMsgNoSample) DLM_msg_pcmsg(kMsgNoSample), accepted = true;
      if (step != 1) focus_step(step), focus_return = true;
      if (r != DLM_ATTN_MENU && r != DLM_ATTN_END) continue;
      attn = r;
    }
    if (attn == DLM_ATTN_MENU || attn == DLM_ATTN_END) {
      int32_t menu = 0, pick = 0;
      if (attn == DLM_ATTN_MENU) DLM_attn_mnuslt(&menu, &pick);
      if (attn == DLM_ATTN_MENU && open && module == 17 && menu == fktx::kItemMenu && pick == 5) continue;
      if (attn == DLM_ATTN_MENU && open && module == 13 && menu == 1 && pick == 1) continue;
      if (open) {
        close_window(module, &open, &preview);
        put_back(module, &saved);
      }
      if (attn == DLM_ATTN_END) {
        if (module == 13 && caller_state) *caller_state = 6;
        if (module == 17) FKTXCM.attention = DLM_ATTN_END, FKTXCM.current_item = 0;
        break;
      }
      if (module == 13) {
        // A pick outside the block's menus leaves with the item of menu 1;
        // any other opens the window again.
        if (menu != -1) {
          if (fktx_popen(module, &saved, &preview) == 0) open = true, step = 1;
          continue;
        }
        DLM_menu_setid(1);
        if (picked_item) *picked_item = DLM_menu_query(1);
        if (caller_state) *caller_state = 5;
      } else {
        FKTXCM.attention = DLM_ATTN_MENU;
        FKTXCM.picked_menu = menu, FKTXCM.picked_item = pick;
        if (menu == fktx::kItemMenu) fktx::hand_item(pick);
      }
      break;
    }
    if (attn == DLM_ATTN_PICK && module == 13) {
      ElemPtr e{0, 0}, m{0, 0};
      int32_t t[2] = {0, 0}, mt[2] = {0, 0};
      double at[2];
      if (DLM_attn_select(&e, t, &m, mt, at) != 2) continue;
      const int32_t sub = t[1] & 0xFFFF;
      const bool plain = t[0] == ELEM_TEXT && sub != 4;
      const bool compound = t[0] == ELEM_COMPOUND_TEXT && fktx::p13_matches(item, e);
      if (look && (plain || (t[0] == ELEM_COMPOUND_TEXT && sub != 5))) {
        if (C_fkct1_txtake(plain ? 1 : 2, &e) != 0) continue;
        FKTXP3.state = 1;
        DLM_msg_pcmsg(441);
        accepted = true;
        refresh(module);
        look = false;
      } else if (!look && compound) {
        fktx_papply(module, &e);
      }
      continue;
    }
    if (attn == DLM_ATTN_PICK) {
      ElemPtr e{0, 0};
      int32_t status = 0;
      fktx_pickcur(0, &e, &status);
      if (status != 0 || e.elem == 0) continue;
      if (look && module == 17) {
        // A compound text gives the look of its picked member text.
        ElemPtr member{0, 0};
        if (C_cptxt_spttxt(&e, &member) != 0 || fktx_ptake(&member) != 0) continue;
        DLM_msg_pcmsg(442);
        accepted = true;
        refresh(module);
        look = false;
      } else if (C_mgqry_getgt(&e) == ELEM_TEXT) {
        fktx_papply(module, &e);
      }
      continue;
    }
    if (attn == DLM_ATTN_REPLY) {
      if (module == 13) {
        if (fktx_p13all(item) == 0) FKACTV.compound_texts = 1;
        fktx_p13bright(1, item);
      }
      if (module == 17) {
        int32_t failed = 0;
        fktx_selapply(7, nullptr, &failed);
        if (failed == 0) FKTXCM.changed = 1;
        fktx_selbright(1, 2);
        C_mgqry_update(1);
      }
      continue;
    }
    if (attn != DLM_ATTN_WINDOW) continue;
    int32_t window = 0, object = 0, record[4] = {};
    const int32_t answer = DLM_pop_QryEventType(&window, &object, record);
    const int32_t kind = record[0];
    if (window != kWindow) continue;
    if (kind == DLM_KIND_KEYIN) {
      const int32_t s = field_step(object);
      if (s == 0) continue;
      step = s;
      if (answer == DLM_EVENT_FOCUS_IN) {
        // The focus came to the field: its preview item is highlighted
        // (none for the stepped value and the style), unless the focus
        // only came back after a window on top.
        if (!focus_return || step == 1) show_preview(&preview, step_preview(step));
        focus_return = false;
        continue;
      }
      if (step_preview(step) != 0) show_preview(&preview, step_preview(step));
      if (answer == DLM_EVENT_FOCUS_OUT && focus_return) continue;
      const int32_t r = fktx_pfield(module, step);
      if (r == 2) {
        DLM_msg_pcmsg(kMsgRefused);
        refresh(module);
        accepted = true;  // the message stays in place of the prompt
      } else if (answer != DLM_EVENT_FOCUS_OUT) {
        // A value left behind by moving the focus away is taken, but the
        // step stays with the field the operator went to.
        fktx_pnext(module, &step, &preview);
      }
    } else if (kind == DLM_KIND_BUTTON) {
      // The switches and the origin are steps of their own (9, 10, 11),
      // with no field for the focus to come back to.
      if (object == 23) FKTXC2.switch_a = DLM_pop_GetButtonFlag(kWindow, 23) ? 0 : 1, step = 9;
      if (object == 24) FKTXC2.switch_b = DLM_pop_GetButtonFlag(kWindow, 24) ? 0 : 1, step = 10;
      if (module == 17 && (object == 23 || object == 24)) settings_to_params();  // new texts take it too
      if (object == 27) look = true;
      if (object == 22 && module == 17) {
        // The stepped-value window on top; its end ends the editor too.
        if (fktx_stepwin() == DLM_ATTN_END) {
          close_window(module, &open, &preview);
          put_back(module, &saved);
          FKTXCM.attention = DLM_ATTN_END, FKTXCM.current_item = 0;
          break;
        }
        refresh(module);
        focus_return = step != 1;
      }
      if (object == 26 && module == 17) {
        // The origin window on top: its choices go into the current
        // parameters; its end hands the wait back here.
        const int32_t r = fktx_origin(1);
        if (r == DLM_ATTN_END || r == DLM_ATTN_MENU) {
          close_window(module, &open, &preview);
          put_back(module, &saved);
          break;
        }
        refresh(module);
        show_preview(&preview, preview);
        step = 11;
      }
      if (object == 28) {
        fktx_preset(module);
        show_preview(&preview, preview);
        DLM_msg_pcmsg(443);
        accepted = true;
        if (module == 13) FKTXP3.state = 2;
      }
      if (object == 18) close_window(module, &open, &preview);
      if (object == 29) {
        close_window(module, &open, &preview);
        put_back(module, &saved);
      }
      if (open && object != 27) focus_step(step);
    } else if (kind == DLM_KIND_DRAW) {
      look = false;
      int32_t p = 0;
      double at[2] = {0.0, 0.0};
      if (DLM_attn_ind(at) == 0 && DLM_pop_VisualMenuSelect(kWindow, kCanvas, at) == 0 &&
          DLM_pop_VisualMenuGetNo(kWindow, kCanvas, &p) == 0 && p >= 1 && p <= 6) {
        step = p;
        show_preview(&preview, p);
        DLM_pop_ChangeFocus(kWindow, step_field(step));
      }
    } else if (kind == DLM_KIND_CLOSED) {
      show_preview(&preview, 0);
      open = false;
    }
  }
  close_window(module, &open, &preview);
  unbright();
  return rc;
}
