// Item 2 of block 3: ellipses from a centre, the two axis lengths and the
// direction of the first axis, in view units and view degrees; scaled
// copies and changes of a picked ellipse; the four-line and conjugate
// ellipses started from a picked line or the first-axis prompt.
#include <cmath>

#include "draftfn/circles/circle_steps.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkci_steps {
namespace axes __attribute__((visibility("hidden"))) {

constexpr double kAxisFactor = 2.0;  // the operator keys whole axis lengths: semi-axis = length / 2
constexpr double kZero = 0.0;        // an axis length equal to it is asked again
constexpr double kDegree = 57.29577951308232;

// The last values of the edits of the first axis, second axis and direction.
double g_edit_axis1 = 0.0, g_edit_axis2 = 0.0, g_edit_angle = 0.0;

struct State {
  double angle = 0.0, scale = 1.0;  // the view's
  double view[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  double centre[2] = {};
  ElemPtr centre_elem{};  // the element picked with the centre, if any
  ElemPtr ellipse{};
  EllipseRecord rec{};
  bool copy = false, edit = false;
};

double length(const double* v) { return std::hypot(v[0], v[1]); }
double shown(const double* v, const State& s) { return length(v) * kAxisFactor / s.scale; }
double semi(double display, const State& s) { return std::fabs(display / kAxisFactor) * s.scale; }
double deg_to_rad(double degrees) {
  double r = 0.0;
  int32_t dms[3] = {};
  C_func1_angcnv(2, &r, &degrees, dms);
  return r;
}
void echo_all() {
  say(22, FKCICM.axis1);
  say(24, FKCICM.axis2);
  say(26, FKCICM.axis_angle);
}
bool too_short(double v) { return !(std::fabs(v) > UNITS.distance_tol); }
bool same_element(const ElemPtr& a, const ElemPtr& b) { return a.elem != 0 && a.elem == b.elem && a.model == b.model; }

// One keyed value (3) or the kept one (4) into *value: 0, or the attention.
int32_t length_input(int32_t a, double* value) {
  if (a == DLM_ATTN_KEYIN) {
    int32_t n = 0;
    double keyed = 0.0;
    if (DLM_attn_keydbl(1, &n, &keyed) != 0 || n != 1) return -1;
    if (too_short(keyed)) {
      DLM_msg_pcmsg(84);
      return -1;
    }
    *value = std::fabs(keyed);
    return 0;
  }
  return a == DLM_ATTN_REPLY ? 0 : a;
}

// The result of a construction of lines mapped onto the command: 0 or 1
// to return, -2 for the first prompt, else the attention to dispatch.
int32_t from_lines(int32_t r) {
  if (r == DLM_ATTN_MENU) return 0;
  if (r == DLM_ATTN_END) return 1;
  if (r == -1 || r == 0) return -2;
  return 100 + r;
}

// The edit phase of the picked ellipse: 0 or 1, or -2 for the first prompt.
int32_t edit_phase(State& s) {
  if (FKOVY2.mode == 1 && C_mgqry_elmchk(&s.ellipse) == 0) return -2;
  for (int32_t k = 1; k <= 4; ++k) DLM_menu_enabled(1, 4, 1, k);
  int32_t item = DLM_menu_query(1);
  C_disp_bright(2, &s.ellipse);
  for (;;) {
    int32_t a = 0;
    bool changed = false;
    const EllipseRecord before = s.rec;
    const double kept_values[3] = {FKCICM.axis1, FKCICM.axis2, FKCICM.axis_angle};
    if (item == 1) {
      DLM_msg_pcmsg(18);
      a = wait(7);
      double at[2] = {}, value = 0.0;
      int32_t status = FKUT_POS_NOTHING;
      C_fkut_attnpos(0, a, at, &value, &status);
      if (status == FKUT_POS_POINT) {
        C_geom_v2sto(at, s.rec.centre);
        changed = true;
      } else if (status == FKUT_POS_PICK) {
        fkcv_steps::read_pick();
        continue;
      } else {
        a = status;
      }
    } else if (item == 2 || item == 3) {
      double& kept = item == 2 ? g_edit_axis1 : g_edit_axis2;
      double& current = item == 2 ? FKCICM.axis1 : FKCICM.axis2;
      if (too_short(kept)) kept = current;
      say(item == 2 ? 83 : 23, kept);
      a = wait(12);
      const int32_t r = length_input(a, &kept);
      if (r == -1) continue;
      if (r == 0) {
        double* v = item == 2 ? s.rec.major : s.rec.minor;
        C_geom_v2scl(kept / current, v, v);
        current = kept;
        changed = true;
      }
    } else if (item == 4) {
      say(25, g_edit_angle);
      a = wait(13);
      double w = 0.0;
      if (a == DLM_ATTN_PICK) {
        const fkcv_steps::Pick p = fkcv_steps::read_pick();
        double n[2];
        if (p.type != 2 || C_mgqry_retrve(&p.sel, 2, 0, n) != 0) continue;
        w = C_func1_atanx(-n[0], n[1]);
        g_edit_angle = (w - s.angle) * kDegree;
        FKCICM.axis_angle = g_edit_angle;
        changed = true;
      } else if (a == DLM_ATTN_KEYIN || a == DLM_ATTN_REPLY) {
        if (a == DLM_ATTN_KEYIN) {
          double r = 0.0;
          int32_t dms[3] = {};
          if (DLM_attn_keyang(&r, &g_edit_angle, dms) != 0) continue;
        }
        g_edit_angle = std::fmod(g_edit_angle, 360.0);
        FKCICM.axis_angle = g_edit_angle;
        w = g_edit_angle / kDegree + s.angle;
        changed = true;
      }
      if (changed) {
        const double a1 = length(s.rec.major), b1 = length(s.rec.minor);
        s.rec.major[0] = std::cos(w) * a1;
        s.rec.major[1] = std::sin(w) * a1;
        s.rec.minor[0] = -std::sin(w) * b1;
        s.rec.minor[1] = std::cos(w) * b1;
      }
    } else {
      DLM_msg_pcmsg(47);
      a = wait(0);
    }
    if (changed) {
      int32_t st = 1;
      SSR_ssr_ssr(5, 1, &s.ellipse, &st);
      C_mgrpl_chgell(&s.ellipse, &s.rec, &st);
      int32_t drawn_st = 1;
      SSR_ssr_ssr(5, 0, &s.ellipse, &drawn_st);
      C_disp_bright(2, &s.ellipse);
      if (st == kStoreFull) {
        // The ellipse kept its old shape: hold what it is and ask the same item again.
        s.rec = before;
        FKCICM.axis1 = kept_values[0];
        FKCICM.axis2 = kept_values[1];
        FKCICM.axis_angle = kept_values[2];
        continue;
      }
      echo_all();
      continue;
    }
    if (a == DLM_ATTN_MENU) {
      int32_t group = 0, picked = 0;
      DLM_attn_mnuslt(&group, &picked);
      if (group == 1) {
        item = picked;
        continue;
      }
      C_disp_bright(1, &s.ellipse);
      return 0;
    }
    if (a == DLM_ATTN_END) {
      C_disp_bright(1, &s.ellipse);
      return 1;
    }
  }
}

// A picked ellipse's axes and direction shown and held: the copy flag,
// and the edit flag when its word 92 is 0.
void take_ellipse(State& s, const fkcv_steps::Pick& p) {
  int32_t st = 1;
  EllipseRecord r{};
  if (C_mgqry_rdell(&p.sel, &r, &st) != 0 || st != 0) {
    if (p.hit_type != 2) DLM_msg_pcmsg(16);
    return;
  }
  FKCICM.axis1 = shown(r.major, s);
  FKCICM.axis2 = shown(r.minor, s);
  FKCICM.axis_angle = (C_func1_atanx(r.major[1], r.major[0]) - s.angle) * kDegree;
  echo_all();
  s.ellipse = p.sel;
  s.rec = r;
  s.copy = true;
  int32_t word = 1;
  if (C_mgqry_retrve_l(&p.sel, 1, 92, &word) == 0 && word == 0) s.edit = true;
}

// The first axis: 0 with a, the result of a construction (as from_lines),
// or 1000 to ask again.
int32_t first_axis(State& s, double* a) {
  constexpr int32_t kAgain = 1000;
  DLM_msg_clrlin(2);
  say(s.copy ? 21 : 20, FKCICM.axis1);
  const int32_t att = wait(s.copy ? 12 : 15);
  DLM_msg_clrlin(3);
  double end[2] = {}, line[5] = {};
  bool conj = false, on_line = false;
  if (att == DLM_ATTN_KEYIN) {
    int32_t n = 0;
    double keyed[2] = {};
    if (DLM_attn_keydbl(2, &n, keyed) != 0 || n < 1) return kAgain;
    if (n == 1) {
      if (too_short(keyed[0])) {
        DLM_msg_pcmsg(84);
        return kAgain;
      }
      FKCICM.axis1 = std::fabs(keyed[0]);
    } else {
      C_geom_t2dpt(1, s.view, keyed, end);
      echo(4, 5, end);
      conj = true;
    }
  } else if (att == DLM_ATTN_PICK || att == DLM_ATTN_POSITION) {
    double value = 0.0;
    int32_t status = FKUT_POS_NOTHING;
    C_fkut_attnpos(0, att, end, &value, &status);
    if (status == FKUT_POS_PICK) {
      const fkcv_steps::Pick p = fkcv_steps::read_pick();
      if (p.type != 2 || C_mgqry_retrve(&p.sel, 5, 0, line) != 0) return kAgain;
      if (std::fabs(side(line, s.centre)) < UNITS.distance_tol) {
        DLM_msg_pcmsg(16);
        return kAgain;
      }
      const double t = side(line, s.centre);
      end[0] = s.centre[0] - t * line[0];
      end[1] = s.centre[1] - t * line[1];
      conj = on_line = true;
    } else if (status == FKUT_POS_POINT) {
      if (att == DLM_ATTN_PICK && same_element(fkcv_steps::read_pick().sel, s.centre_elem)) {
        DLM_msg_pcmsg(16);
        return kAgain;
      }
      conj = true;
    } else {
      return kAgain;
    }
  } else if (att == DLM_ATTN_MENU) {
    return 0 + 2000;
  } else if (att != DLM_ATTN_REPLY) {
    return 1 + 2000;
  }
  if (conj) return from_lines(fkci_ellconj(on_line ? 1 : 0, s.centre, end, line)) + 3000;
  if (FKCICM.axis1 == kZero) return kAgain;
  say(22, FKCICM.axis1);
  *a = semi(FKCICM.axis1, s);
  return 0;
}

int32_t run() {
  State s;
  DLM_menu_setid(4);
  DLM_menu_change(4, 1, 0);
  for (int32_t k = 1; k <= 4; ++k) DLM_menu_enabled(0, 4, 1, k);
  C_mgqry_update(1);
  int32_t view_word = 0;
  C_meqry_getax(&view_word, s.view);
  s.angle = C_func1_atanx(s.view[3], s.view[2]);
  s.scale = s.view[4] != 0.0 ? s.view[4] : 1.0;
  int32_t pending = -1;  // an attention to dispatch at the first prompt
  for (;;) {
    // 1. The first prompt.
    int32_t att = pending;
    pending = -1;
    if (att < 0) {
      DLM_msg_pcmsg(s.edit ? 46 : 19);
      att = wait(s.edit ? 15 : 7);
    }
    DLM_msg_clrlin(2);
    DLM_msg_clrmsg(16);
    DLM_msg_clrlin(3);
    double value = 0.0;
    int32_t status = FKUT_POS_NOTHING;
    C_fkut_attnpos(0, att, s.centre, &value, &status);
    if (status == FKUT_POS_PICK) {
      const fkcv_steps::Pick p = fkcv_steps::read_pick();
      if (s.edit) {
        echo_all();
      } else if (C_mgqry_elmchk(&p.sel) != 0) {
        if (p.type == 15) take_ellipse(s, p);
        if (p.type == 2) {
          const int32_t r = from_lines(fkci_ell4lin(p.sel));
          if (r == 0 || r == 1) return r;
          if (r >= 100) pending = r - 100;
        }
      }
      continue;
    }
    if (status == FKUT_POS_BACK) {
      if (s.edit) {
        const int32_t r = edit_phase(s);
        if (r == 0 || r == 1) return r;
      }
      continue;
    }
    if (status == FKUT_POS_MENU) return 0;
    if (status == FKUT_POS_END) return 1;
    if (status != FKUT_POS_POINT) continue;
    s.centre_elem = att == DLM_ATTN_PICK ? fkcv_steps::read_pick().sel : ElemPtr{};
    // 2. The first axis (or a construction from lines).
    double a = 0.0;
    int32_t r = 1000;
    while (r == 1000) r = first_axis(s, &a);
    if (r >= 2000 && r < 3000) return r - 2000;
    if (r >= 3000) {
      r -= 3000;
      if (r == 0 || r == 1) return r;
      if (r >= 100) pending = r - 100;
      continue;
    }
    EllipseRecord e{};
    if (s.copy) {
      // 3. A scaled copy of the picked ellipse at the new centre.
      const double q = a / length(s.rec.major);
      e = s.rec;
      C_geom_v2sto(s.centre, e.centre);
      C_geom_v2scl(q, s.rec.major, e.major);
      C_geom_v2scl(q, s.rec.minor, e.minor);
      FKCICM.axis2 *= q;
      say(24, FKCICM.axis2);
      say(26, FKCICM.axis_angle);
      s.copy = false;
    } else {
      // 4. The second axis.
      double b = 0.0;
      for (;;) {
        say(23, FKCICM.axis2);
        const int32_t at = wait(12);
        const int32_t k = length_input(at, &FKCICM.axis2);
        if (k == DLM_ATTN_MENU) return 0;
        if (k == DLM_ATTN_END) return 1;
        if (k != 0 || FKCICM.axis2 == kZero) continue;
        break;
      }
      say(24, FKCICM.axis2);
      b = semi(FKCICM.axis2, s);
      // 5. The direction.
      double u[2] = {1.0, 0.0};
      for (;;) {
        say(25, FKCICM.axis_angle);
        const int32_t at = wait(13);
        DLM_msg_clrlin(2);
        double phi = 0.0;
        if (at == DLM_ATTN_PICK) {
          const fkcv_steps::Pick p = fkcv_steps::read_pick();
          double n[2];
          if (p.hit_type != 2 || C_mgqry_retrve(&p.hit, 2, 0, n) != 0) continue;
          u[0] = n[1];
          u[1] = -n[0];
          break;
        }
        if (at == DLM_ATTN_KEYIN) {
          int32_t dms[3] = {};
          if (DLM_attn_keyang(&phi, &FKCICM.axis_angle, dms) != 0) continue;
        } else if (at == DLM_ATTN_REPLY) {
          phi = deg_to_rad(FKCICM.axis_angle);
        } else if (at == DLM_ATTN_MENU) {
          return 0;
        } else if (at == DLM_ATTN_END) {
          return 1;
        } else {
          continue;
        }
        say(26, FKCICM.axis_angle);
        u[0] = std::cos(phi + s.angle);
        u[1] = std::sin(phi + s.angle);
        break;
      }
      e = ellipse_record(s.centre, a, b, u);
    }
    // 6. Store, show, and wait for it to be kept or taken back.
    e.start = 0.0;
    e.end = kTurn;
    int32_t header[kElemAttrWords] = {15, 1, 1};
    int32_t st = kStoreFull;
    ElemPtr made{};
    C_mgcrt_stoell(header, &e, &made, &st);
    if (st == kStoreFull) continue;
    if (drawn(made) == 0) {
      C_ovut2_redraw();
      DLM_msg_clrlin(2);
      continue;
    }
    const int32_t next = fkci_ellnext(made, 27);
    if (next == DLM_ATTN_MENU) return 0;
    if (next == DLM_ATTN_END) return 1;
    DLM_msg_clrlin(3);
    s.edit = false;
    pending = next;
  }
}

}  // namespace axes
}  // namespace fkci_steps

// Ellipses by centre, axes and direction until the end (1) or a pick of
// another menu (0).
extern "C" int32_t C_fkci_ellaxes(void) { return fkci_steps::axes::run(); }
