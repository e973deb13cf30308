// A view looking at the model from an oblique direction: one of eight
// preset directions of menu set 5 (a quarter turn about the vertical axis,
// turned over or not) or three keyed angles; its origin in space, placement,
// scale and name.
#include <cmath>

#include "draftfn/views/view_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkce {

namespace {

constexpr int32_t kMsgOriginPosition = 17;
constexpr int32_t kMsgOrientation = 21;
constexpr int32_t kMsgOrigin = 22;
constexpr int32_t kMsgAngles = 67;

constexpr int32_t kPresetWindow = 120;
constexpr int32_t kPresetClose = 9;

// The isometric frame shortens each model axis to sqrt(0.707107^2 + 0.408248^2) = 0.816497 in the
// view plane. Times 1.224745 that is 1.0, so edges along the axes keep their true length at this
// default.
constexpr double kPresetScale = 1.224745;
constexpr double kAngleScale = 1.0;
constexpr double kDirectionTol = 1.0e-6;

// The rotation about the vertical axis by (b, d), in degrees.
constexpr double kTurn[4] = {0.0, 90.0, -90.0, 180.0};
// The isometric frame's constant vectors, normalised before use.
constexpr double kA[3] = {0.707106871, -0.40824838, 0.577350195};
constexpr double kB[3] = {0.707106871, 0.40824838, -0.577350195};
constexpr double kC[3] = {0.0, 0.81649663, 0.577350195};

// The input must not be a zero vector, as its length is the divisor. The length is taken before
// the first write, so in and out may be the same array.
void normalised(const double* in, double* out) {
  const double n = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
  for (int i = 0; i < 3; ++i) out[i] = in[i] / n;
}

// Numbers the presets 1 to 8 with b changing fastest: b = 2, d = 1, f = 2 gives 2 + 0 + 4 = 6. The
// result is in range only if all three arguments are 1 or 2.
int32_t preset_code(int32_t b, int32_t d, int32_t f) { return b + 2 * (d - 1) + 4 * (f - 1); }
bool in_lists(int32_t v) { return v == 1 || v == 2; }

// The axis pick run on the reply key at the orientation prompt: sets up its
// unit vectors and leaves the direction to the preset (the flag stays 0).
int32_t isoaxis(int32_t* flag, double* record, int32_t* choices, int32_t* attention) {
  (void)choices;
  *flag = 0;
  const double start[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < 9; ++i) record[i] = start[i];
  *attention = 0;
  return 0;
}

// Each pass of the outer loop asks for orientation, origin, placement, scale and name, then
// creates the view. A menu pick at one of these prompts sets menu_pick, which skips the remaining
// questions and leads to the menu code at the bottom. The next pass starts afresh, with only b, d
// and f carried over. Returns 0 when the reply key follows a creation, otherwise the attention
// that ended the work.
int32_t define_oblique(int32_t* b, int32_t* d, int32_t* f, bool* created) {
  C_mgoper_sttrvs(1, 2, 3, 0, 0, 0, 0, 0, 0);
  const WindowRecord window = window_record();
  ViewRecords p;
  active_view(&p);
  const ElemPtr base = base_view();
  int32_t axis_flag = 0;
  double axis_pick[9] = {};
  for (;;) {
    // Start of a definition.
    C_mltmi_micrnt(MD.current_instance);
    bool keyed = false;
    double angles[3] = {0.0, 0.0, 0.0};
    int32_t a = 0;
    bool menu_pick = false;
    if (C_mecrt_crtest(129, 1) == 1) {
      DLM_msg_pcmsg(C_meqry_mkind() == 3 ? kMsgCreationKind : kMsgRefused);
      if (wait(draftfn_calls::kMaskAcknowledge) == DLM_ATTN_END) return DLM_ATTN_END;
    }
    DLM_msg_pcmsg(kMsgOrientation);
    a = wait(kMaskKeyin | kMaskBack);
    if (a == DLM_ATTN_KEYIN) {
      keyed = true;
      int32_t n = 0;
      DLM_attn_keydbl(3, &n, angles);
      DLM_msg_pcmsgd(kMsgAngles, 3, angles);
      for (double& x : angles) {
        // The conversion writes radians back into x, so the keyed degrees are handed over in a
        // copy. Message 67 comes before the loop and so shows the angles as keyed.
        double degrees = x;
        int32_t dms[3] = {0, 0, 0};
        C_func1_angcnv(2, &x, &degrees, dms);
      }
    } else if (a == DLM_ATTN_REPLY) {
      int32_t choices[3] = {*b, *d, *f}, att = 0;
      isoaxis(&axis_flag, axis_pick, choices, &att);
      *b = choices[0], *d = choices[1], *f = choices[2];
      if (att == DLM_ATTN_MENU) menu_pick = true;
      else if (att == DLM_ATTN_END) return DLM_ATTN_END;
    } else if (a == DLM_ATTN_MENU) {
      menu_pick = true;
    } else {
      return a;
    }
    double origin[3] = {0.0, 0.0, 0.0};
    double place[2] = {0.0, 0.0};
    double scale = keyed ? kAngleScale : kPresetScale;
    char name[3] = {' ', ' ', '\0'};
    while (!menu_pick) {
      DLM_msg_pcmsg(kMsgOrigin);
      a = wait(kMaskPick | kMaskPosition | kMaskKeyin | kMaskBack);
      double depth_now = 0.0, view_point[3] = {0.0, 0.0, 0.0};
      // The reply, menu and end keys come back as their own attention codes. Another non-zero
      // status means that no point was obtained, and the origin is asked for again.
      const int32_t st = pt3dq(0, a, &depth_now, origin, view_point);
      if (st == DLM_ATTN_REPLY) {
        origin[0] = origin[1] = origin[2] = 0.0;
      } else if (st == DLM_ATTN_MENU) {
        menu_pick = true;
        break;
      } else if (st == DLM_ATTN_END) {
        return DLM_ATTN_END;
      } else if (st != 0) {
        continue;
      }
      break;
    }
    while (!menu_pick) {
      DLM_msg_pcmsg(kMsgPlacement);
      a = wait(kMaskPick | kMaskPosition | kMaskKeyin | kMaskBack);
      DLM_msg_clrlin(3);
      double values[2] = {0.0, 0.0};
      int32_t st = 0;
      C_fkut_attnpos(0, a, place, values, &st);
      // Codes from DLM_ATTN_END up end the definition, while a lower non-zero status other than a
      // menu pick repeats the placement prompt.
      if (st == 0) break;
      if (st == DLM_ATTN_MENU) menu_pick = true;
      else if (st >= DLM_ATTN_END) return st;
    }
    if (!menu_pick) {
      a = ask_scale(scale, false, &scale);
      if (a == DLM_ATTN_MENU) menu_pick = true;
      else if (a != 0) return a;
    }
    if (!menu_pick) {
      // ask_name gets a copy because it takes a pointer it could write through; base itself is
      // needed unchanged for the creation below.
      ElemPtr lookup = base;
      a = ask_name(name, &lookup);
      if (a == DLM_ATTN_MENU) menu_pick = true;
      else if (a != 0) return a;
    }
    if (!menu_pick) {
      double definition[12];
      if (keyed) C_geom_frmang(angles, origin, definition);
      else preset_definition(*b, *d, 1, origin, definition);
      // preset_definition was given 1 for f, so a preset is turned over once, here. Passing *f
      // there as well would negate the same three entries twice and cancel the turn.
      if (*f == 2) {
        definition[3] = -definition[3];
        definition[4] = -definition[4];
        definition[8] = -definition[8];
      }
      // The placement record holds the position, the cosine and sine of the direction, and the
      // scale; 1 and 0 mean that the view is not turned on the drawing.
      double axis[5] = {place[0], place[1], 1.0, 0.0, scale};
      if (axis_flag) {
        double w[3] = {0.0, 0.0, 0.0}, wv[3];
        if (std::fabs(axis_pick[2]) > kDirectionTol) w[0] = axis_pick[2];
        else if (std::fabs(axis_pick[5]) > kDirectionTol) w[1] = axis_pick[5];
        else if (std::fabs(axis_pick[8]) > kDirectionTol) w[2] = axis_pick[8];
        C_geom_vwsvc(2, definition, w, wv);
        const double n = std::hypot(wv[0], wv[1]);
        if (n > 0.0) axis[2] = wv[1] / n, axis[3] = wv[0] / n;
      }
      window_bracket(window, 1);
      int32_t error = 0;
      ElemPtr made{};
      C_fkce_cmpwk0(&base, name, definition, axis, &made, &error);
      if (error != 0) {
        if (wait(draftfn_calls::kMaskAcknowledge) == DLM_ATTN_END) {
          C_mgqry_update(0);
          return DLM_ATTN_END;
        }
      }
      window_bracket(window, 0);
      const ElemPtr none{0, 0};
      int32_t scratch = 0;
      SSR_ssr_ssr(3, 0, &none, &scratch);
      report_change();
      DLM_msg_pcmsg(kMsgCreated);
      *created = *created || error == 0;
      a = wait(kMaskBack);
      if (a == DLM_ATTN_REPLY) {
        C_mgrpl_sho(2, &none);
        return 0;
      }
      C_mgqry_update(1);
      if (a != DLM_ATTN_MENU) return a;
    }
    // A menu pick: the choice lists of menu set 5 and the preset window.
    int32_t menu = 0, item = 0;
    DLM_attn_mnuslt(&menu, &item);
    // Lists 1 to 3 each set one choice and restart the definition, list 4 opens the preset window,
    // and another menu is left to the caller.
    if (menu >= 1 && menu <= 3) {
      (menu == 1 ? *b : menu == 2 ? *d : *f) = item;
      continue;
    }
    if (menu != 4) return DLM_ATTN_MENU;
    *b = DLM_menu_query(1), *d = DLM_menu_query(2), *f = DLM_menu_query(3);
    const int32_t code = in_lists(*b) && in_lists(*d) && in_lists(*f) ? preset_code(*b, *d, *f) : 1;
    // The four lists are switched off while the window is up. They are switched on again before
    // the result is looked at, so a window that could not be made does not leave them off.
    for (int32_t list = 1; list <= 4; ++list) DLM_menu_enabled(0, 5, list, -2);
    int32_t att = 0, chosen = 0;
    const int32_t ran = preset_window(code, &att, &chosen);
    DLM_menu_setid(5);
    for (int32_t list = 1; list <= 4; ++list) DLM_menu_enabled(1, 5, list, -2);
    if (ran != 0) continue;
    if (att == DLM_ATTN_WINDOW) {
      // The inverse of preset_code: button 6 gives b = 5 % 2 + 1 = 2, d = 5 / 2 % 2 + 1 = 1 and f
      // = 5 / 4 + 1 = 2. The menu is changed too, because the next opening of the window reads the
      // choices back from it.
      if (chosen >= 1 && chosen <= 8) {
        *b = (chosen - 1) % 2 + 1;
        *d = (chosen - 1) / 2 % 2 + 1;
        *f = (chosen - 1) / 4 + 1;
        DLM_menu_change(5, 1, *b);
        DLM_menu_change(5, 2, *d);
        DLM_menu_change(5, 3, *f);
      }
      continue;
    }
    // After the close button att is 0, and the loop begins a new definition, as it does for
    // attentions other than the end key.
    if (att == DLM_ATTN_END) return DLM_ATTN_END;
  }
}

}  // namespace

// Fills nine direction entries and then the origin. Entries 0 to 2, 3 to 5 and 6 to 8 are the
// view's horizontal, vertical and depth axes in model coordinates; a, bp and c supply the columns.
void preset_definition(int32_t b, int32_t d, int32_t f, const double* origin, double* definition) {
  double a[3], bp[3], c[3];
  normalised(kA, a);
  normalised(kB, bp);
  normalised(kC, c);
  // The index runs over b first: b = 1, d = 2 gives entry 2, which is -90 degrees. Values other
  // than 1 and 2 would read outside the table.
  double theta = kTurn[2 * (d - 1) + (b - 1)], degrees = theta;
  int32_t dms[3] = {0, 0, 0};
  C_func1_angcnv(2, &theta, &degrees, dms);
  const double ct = std::cos(theta), st = std::sin(theta);
  // Turning about the vertical axis mixes the first two columns and leaves c alone. At 90 degrees
  // the first column becomes bp and the second becomes -a.
  for (int k = 0; k < 3; ++k) {
    definition[3 * k] = a[k] * ct + bp[k] * st;
    definition[3 * k + 1] = bp[k] * ct - a[k] * st;
    definition[3 * k + 2] = c[k];
  }
  // Mirrors the vertical and depth axes so that the model is seen from the other side. The frame
  // stays right-angled and right-handed because the horizontal axis has no vertical component
  // (c[0] is 0).
  if (f == 2) {
    definition[3] = -definition[3];
    definition[4] = -definition[4];
    definition[8] = -definition[8];
  }
  for (int i = 0; i < 3; ++i) definition[9 + i] = origin[i];
}

// Returns 1 if the window cannot be made, and then leaves both outputs untouched. Otherwise
// returns 0, and *chosen is written only when *attention is DLM_ATTN_WINDOW.
int32_t preset_window(int32_t code, int32_t* attention, int32_t* chosen) {
  if (DLM_pop_MakeWindow(kPresetWindow) != 0) return 1;
  for (int32_t i = 1; i <= 8; ++i) DLM_pop_SetButtonFlag(kPresetWindow, i, i == code ? 1 : 0);
  DLM_pop_DisplayWindow(kPresetWindow);
  *attention = 0;
  for (;;) {
    const int32_t a = wait(DLM_MASK_WINDOW);
    if (a != DLM_ATTN_WINDOW) {
      *attention = a;
      break;
    }
    int32_t window = 0, object = 0, record[3] = {};
    DLM_pop_QryEventType(&window, &object, record);
    // Events of other windows are passed over and the wait goes on.
    if (window != kPresetWindow) continue;
    if (object >= 1 && object <= 8) {
      *chosen = object;
      *attention = DLM_ATTN_WINDOW;
      break;
    }
    // Closing leaves *attention at 0, which tells the caller that nothing was chosen.
    if (object == kPresetClose || object == 0) break;
  }
  DLM_pop_CloseWindow(kPresetWindow);
  return 0;
}

// Builds the point in view coordinates first, two values from the attention and the third from the
// depth question, then takes it into model space. Returns 0 with model filled, or a non-zero
// status with model not written.
int32_t pt3dq(int32_t refuse_single, int32_t attention, double* depth, double* model, double* view_point) {
  ViewRecords v;
  active_view(&v);
  ElemPtr saved{};
  C_meoper_curelm(1, &saved);
  ElemPtr source = v.view;
  // w is the view whose frame carries the point into space: the active view, unless a picked point
  // brings in its own.
  ViewRecords w = v;
  int32_t status = 0;
  bool ask_depth = true;
  switch (attention) {
    case DLM_ATTN_PICK: {
      const ElemPtr under = read_pick().under;
      double xy[2];
      if (C_mgqry_getgt(&under) != ELEM_POINT || C_mgqry_retrve(&under, 2, 0, xy) != 0) {
        status = 1;
        break;
      }
      source = under;
      view_records(under, &w);
      C_geom_t2dpt(2, w.axis, xy, view_point);
      break;
    }
    case DLM_ATTN_POSITION: {
      double xy[2] = {0.0, 0.0};
      DLM_attn_ind(xy);
      DLM_msg_pcmsg(kMsgOriginPosition);
      C_geom_t2dpt(2, v.axis, xy, view_point);
      break;
    }
    case DLM_ATTN_KEYIN: {
      double keyed[3] = {0.0, 0.0, 0.0};
      int32_t n = 0;
      DLM_attn_keydbl(3, &n, keyed);
      // A single keyed number is taken as x, and y is asked for separately; the reply key keeps y
      // at 0. With refuse_single set the lone number gives status 3 instead.
      if (n == 1) {
        if (refuse_single) {
          status = 3;
          break;
        }
        show(kMsgX, keyed[0]);
        keyed[1] = 0.0;
        show(kMsgAskY, keyed[1]);
        const int32_t a = wait(kMaskKeyin | kMaskBack);
        if (a > DLM_ATTN_REPLY) {
          DLM_msg_clrlin(3);
          status = 3;
          break;
        }
        if (a == DLM_ATTN_KEYIN) {
          int32_t k = 0;
          DLM_attn_keydbl(1, &k, &keyed[1]);
        }
        show(kMsgY, keyed[1]);
      } else {
        show(kMsgX, keyed[0]);
        show(kMsgY, keyed[1]);
      }
      view_point[0] = keyed[0], view_point[1] = keyed[1];
      // A third number is the depth itself: keying 10, 20, 5 gives the view point (10, 20, 5) with
      // no depth question, and *depth keeps its old value.
      if (n >= 3) {
        show(kMsgZ, keyed[2]);
        view_point[2] = keyed[2];
        ask_depth = false;
      }
      break;
    }
    default:
      status = attention;
      break;
  }
  // *depth goes in as the value offered and is updated only on success. The active view and
  // current element are put back whatever the answer was.
  if (status == 0 && ask_depth) {
    C_mgoper_sttrvs(1, 2, 0, 0, 0, 0, 0, 0, 1);
    status = fkce::depth(source, *depth, &view_point[2]);
    C_mgoper_activv(&v.view);
    C_meoper_curelm(3, &saved);
    if (status == 0) *depth = view_point[2];
  }
  if (status == 0) C_geom_vwspt(3, w.space, view_point, model);
  C_mgoper_sttrvs(1, 2, 0, 0, 0, 0, 0, 0, 0);
  return status;
}

void defiso(int32_t* attention) {
  DLM_menu_setid(5);
  ElemPtr saved{};
  C_meoper_curelm(1, &saved);
  ViewRecords p;
  active_view(&p);
  int32_t b = DLM_menu_query(1), d = DLM_menu_query(2), f = DLM_menu_query(3);
  // An unset choice falls back to 1, since b and d index kTurn: b = 0 with d = 1 would read entry
  // -1.
  if (!in_lists(b)) b = 1;
  if (!in_lists(d)) d = 1;
  if (!in_lists(f)) f = 1;
  bool created = false;
  *attention = define_oblique(&b, &d, &f, &created);
  // The earlier view and current element come back only if no view was created during the whole
  // call; one success among several definitions is enough to skip this.
  if (!created) {
    C_mgoper_activv(&p.view);
    C_meoper_curelm(3, &saved);
  }
  const int32_t none[8] = {};
  C_mgoper_pckflt(none, 0, 0);
}

}  // namespace fkce
