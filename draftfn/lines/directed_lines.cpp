// Items 3, 4 and 5 of the line family: a line through a point, parallel
// or square to a line, a circle's tangent or a curve's tangent, or at an
// angle keyed, shown, taken from a line plus a step or bisecting two
// lines; with the family's four extents.  After a line, the next pick,
// position or key-in starts the next one at once.
#include <cmath>

#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kDirParallel = 3, kDirSquare = 4, kDirAngled = 5;
constexpr int32_t kDirMaskThrough = 7, kDirMaskPick = 1, kDirMaskCircle = 9, kDirMaskAngle = 15,
                  kDirMaskStep = 13, kDirMaskClosing = 15;
constexpr int32_t kDirMsgThrough = 5, kDirMsgClosing = 6, kDirMsgPosition = 7;
constexpr int32_t kDirMsgDirection = 16, kDirMsgSquareTo = 17, kDirMsgCirclePoint = 18;
constexpr int32_t kDirMsgLengthFrom = 19, kDirMsgLengthCentred = 45;
constexpr int32_t kDirMsgAngle = 21, kDirMsgStep = 22, kDirMsgDegrees = 42, kDirMsgDms = 43;
constexpr int32_t kDirMsgPickLine = 50;
constexpr int32_t kDirMsgCrossFirst = 78, kDirMsgCrossClosing = 79, kDirMsgOverhang = 80;
constexpr int32_t kDirMsgSquareFirst = 81, kDirMsgSquareClosing = 82;
constexpr int32_t kDirShowOn = 1, kDirShowOff = 2, kDirShowEnd = 3;
constexpr int32_t kDirCurvePolyline = 3, kDirCurveEllipse = 1;
// A centre line reaches the size plus the overhang either way (items 3
// and 4 in the model, item 5 in view units).
constexpr double kDirSizeFactor = 2.0;
constexpr double kDirSizeFactorView = 2.0;
// The side of a circle's pick: below this it counts as the negative side.
constexpr double kDirSide = 0.0;
// The first extent of a line through a direction element without one.
constexpr double kDirWide = 1000.0;
// The bisector is half the sum of the two directions.
constexpr double kDirBisect = 0.5;
// The directions of the two points of item 5's cross line differ by a
// half turn.
constexpr double kDirCrossTurn = 3.14159265358979323846;

const ElemPtr kDirStep{0, 0};

double dir_dot(const double* n, const double* p) { return n[0] * p[0] + n[1] * p[1]; }

// The foot of a point on a line record.
void dir_foot(const double* line, double* p) { fklc_pointat(line, fklc_param(line, p), p); }

}  // namespace

int32_t fklc_bisect(const ElemPtr* line1, const ElemPtr* line2, const double* pick1, const double* pick2, double* a,
                    double* angle) {
  if (C_mgqry_getgt(line1) != ELEM_LINE || C_mgqry_getgt(line2) != ELEM_LINE) return 2;
  double l1[5], l2[5], f1[2], f2[2], x[2];
  C_mgqry_retrve(line1, 5, 0, l1);
  C_mgqry_retrve(line2, 5, 0, l2);
  C_intsc_ptxln(pick1, l1, f1);
  C_intsc_ptxln(pick2, l2, f2);
  double axis[5];
  fklc_view(axis);
  int32_t parallel = 0;
  C_intsc_lnxln2(l1, l2, x, &parallel);
  if (parallel != 0) {
    C_intsc_ptxpt(f1, f2, a);
    double nv[2];
    C_geom_t2dvc(2, axis, l1, nv);
    *angle = C_func1_atanx(-nv[0], nv[1]);
    return 1;
  }
  double a1 = 0.0, a2 = 0.0;
  C_geom_v2ang(axis, x, f1, &a1);
  C_geom_v2ang(axis, x, f2, &a2);
  *angle = (a1 + a2) * kDirBisect;
  return 0;
}

namespace {

// One call of item 3, 4 or 5.
class DirectedLines {
 public:
  DirectedLines(int32_t item, int32_t choice) : item_(item), choice_(choice) {}

  int32_t run() {
    fklc_view(axis_);
    scale_ = axis_[4];
    C_mgqry_update(1);
    h_ = 0;
    bool have_input = false;
    for (;;) {
      if (!have_input) {
        show_prompt(kDirMsgThrough, item_ == kDirSquare ? kDirMsgSquareFirst : kDirMsgCrossFirst);
        const int32_t left = wait(kDirMaskThrough);
        if (left != 0) return left - 1;
      }
      have_input = false;
      const int32_t result = construct();
      if (result == kDirDone) {
        const int32_t closing = close();
        if (closing != kDirNext) return closing;
        have_input = true;
      } else if (result != kDirAgain) {
        return result;
      }
    }
  }

 private:
  // Results of the steps besides the command's own 0 and 1.
  static constexpr int32_t kDirAgain = -1;  // back to the first step
  static constexpr int32_t kDirDone = -2;   // a line was stored
  static constexpr int32_t kDirNext = -3;   // the closing input starts the next line

  void show_prompt(int32_t plain, int32_t cross) {
    if (choice_ == 4) {
      DLM_msg_pcmsg(cross);
      DLM_msg_pcmsgd(kDirMsgOverhang, 1, &FKLCMN.overhang);
    } else {
      DLM_msg_pcmsg(plain);
    }
  }
  // An attention into the input fields: 0, 1 menu pick, 2 end.
  int32_t wait(int32_t mask) {
    ElemPtr member{};
    int32_t member_type[2] = {0, 0};
    const int32_t left = fklc_attnpick(mask, &code_, &elem_, type_, &member, member_type, pos_);
    DLM_msg_clrlin(3);
    return left;
  }
  int32_t reject() {
    fklc_rejmsg(&kDirStep);
    return kDirAgain;
  }
  static int32_t full() {
    fklc_waitend();
    return 1;
  }
  void set_normal(double nx, double ny) { line_[0] = nx, line_[1] = ny; }

  // Steps 1 to 6 from the input in code_: a result of the command,
  // kDirAgain or kDirDone.
  int32_t construct() {
    m_ = 0.0;
    free_ = 0;
    store_q_ = 0;
    curve_ = ElemPtr{0, 0};
    bool direction_known = false;
    if (code_ == DLM_ATTN_PICK) {
      C_geom_v2sto(pos_, a_);
      switch (type_[0]) {
        case ELEM_POINT:
        case ELEM_GEOM_2001:
          if (C_mgqry_retrve(&elem_, 2, 0, p_) != 0) return kDirAgain;
          break;
        case ELEM_LINE:
        case ELEM_CURVE_21:
          if (fklc_keypoint(&elem_, type_[0], pos_, p_) != 0) return kDirAgain;
          break;
        case ELEM_CIRCLE: {
          double c[5];
          if (C_mgqry_retrve(&elem_, 5, 0, c) != 0) return kDirAgain;
          C_geom_v2sto(c, p_);
          m_ = c[2];
          free_ = 1;
          break;
        }
        case ELEM_CURVE_15: {
          const int32_t kind = C_mgqry_getsgt(&elem_);
          if (kind == kDirCurvePolyline) return kDirAgain;
          if (item_ == kDirAngled) {
            C_geom_v2sto(pos_, p_);
            curve_ = elem_;
            break;
          }
          if (item_ == kDirSquare && choice_ == 4 && kind == kDirCurveEllipse) return ellipse_lines();
          const int32_t got = curve_through();
          if (got != 0) return got;
          direction_known = true;
          break;
        }
        default: return kDirAgain;
      }
    } else if (code_ == DLM_ATTN_POSITION) {
      DLM_msg_pcmsg(kDirMsgPosition);
      C_geom_v2sto(pos_, p_);
      C_geom_v2sto(pos_, a_);
      free_ = 1;
    } else if (code_ == DLM_ATTN_KEYIN) {
      const int32_t keyed = fklc_keypos(p_, &free_);
      if (keyed == 3) return kDirAgain;
      if (keyed != 0) return keyed - 1;
      C_geom_v2sto(p_, a_);
    } else {
      return kDirAgain;
    }
    if (!direction_known) {
      const int32_t got = item_ == kDirAngled ? angle_step() : direction_step();
      if (got != 0) return got;
    }
    // Step 3, the offset: a picked circle is touched on the side of the
    // pick, except by the centre lines of choice 4.
    line_[2] = dir_dot(line_, p_);
    if (choice_ != 4 && m_ != 0.0) {
      const double side[2] = {a_[0] - p_[0], a_[1] - p_[1]};
      line_[2] += dir_dot(line_, side) < kDirSide ? -m_ : m_;
    }
    return extent();
  }

  // A curve through its tangent point along a picked line's direction
  // (items 3 and 4): 0, or a result.
  int32_t curve_through() {
    DLM_msg_pcmsg(kDirMsgPickLine);
    const ElemPtr curve = elem_;
    double n[2];
    for (;;) {
      const int32_t left = wait(kDirMaskPick);
      if (left != 0) return left - 1;
      if (code_ == DLM_ATTN_PICK && C_mgqry_lnnorm(&elem_, n) == 0) break;
    }
    if (item_ == kDirParallel) set_normal(n[0], n[1]);
    else set_normal(-n[1], n[0]);
    line_[3] = -kDirWide, line_[4] = kDirWide;
    return tangent_point(curve);
  }

  // P: where the curve's tangent runs along the line, nearest the first
  // pick.  0, or kDirAgain after the refusal.
  int32_t tangent_point(const ElemPtr& curve) {
    double dir[2] = {-line_[1], line_[0]};
    if (line_[1] == 0.0) dir[0] = 0.0;
    double u = 0.0;
    int32_t status = 1;
    if (C_splin_tandir(&curve, dir, a_, p_, &u, &status) != 0 || status != 0) return reject();
    free_ = 1;
    return 0;
  }

  // Item 4, choice 4, an ellipse: its two centre lines, each the axis'
  // length plus the overhang at both ends.
  int32_t ellipse_lines() {
    double c[2], a1[2], a2[2];
    int32_t status = 1;
    if (C_mgqry_ellaxs(&elem_, c, a1, a2, &status) != 0 || status != 0) return reject();
    double u[2], len1 = 0.0;
    C_geom_v2norm(a1, u, &len1);
    const double len2 = std::hypot(a2[0], a2[1]);
    C_geom_v2sto(c, p_);
    set_normal(u[0], u[1]);
    line_[2] = dir_dot(line_, c);
    const double main_len = (len2 + FKLCMN.overhang * scale_) * kDirSizeFactor;
    const double cross_len = (len1 + FKLCMN.overhang * scale_) * kDirSizeFactor;
    if (main_len <= UNITS.distance_tol || cross_len <= UNITS.distance_tol) return reject();
    fklc_ctrspan(&free_, &store_q_, main_len, p_, line_);
    double k[5];
    cross_of(k, cross_len);
    return store_pair(k);
  }

  // Step 2 of items 3 and 4: the direction element.  0, or a result.
  int32_t direction_step() {
    const int32_t prompt = item_ == kDirParallel ? kDirMsgDirection : kDirMsgSquareTo;
    for (;;) {
      DLM_msg_pcmsg(prompt);
      const int32_t left = wait(kDirMaskPick);
      if (left != 0) return left - 1;
      if (code_ != DLM_ATTN_PICK) continue;
      double r[5];
      if (type_[0] == ELEM_LINE || type_[0] == ELEM_CURVE_21) {
        if (fklc_lineof(&elem_, type_[0], pos_, r) != 0) continue;
        if (item_ == kDirParallel) set_normal(r[0], r[1]);
        else set_normal(r[1], -r[0]);
        line_[3] = r[3], line_[4] = r[4];
        return 0;
      }
      if (type_[0] == ELEM_CIRCLE) {
        double c[5], q[2];
        C_mgqry_retrve(&elem_, 5, 0, c);
        const int32_t got = circle_point(q);
        if (got != 0) return got;
        int32_t status = 1;
        C_geom_ptlpt(q, c, r, &status);
        if (status != 0) return reject();
        if (item_ == kDirParallel) set_normal(r[1], -r[0]);
        else set_normal(r[0], r[1]);
        line_[3] = r[3], line_[4] = r[4];
        return 0;
      }
      if (type_[0] == ELEM_CURVE_15) {
        double tl[5], t[2], len = 0.0;
        int32_t span = 0;
        if (C_splin_tanpck(&elem_, pos_, tl, &span) != 0) return reject();
        const double along[2] = {tl[1], -tl[0]};
        if (C_geom_v2norm(along, t, &len) != 0) return reject();
        if (item_ == kDirParallel) set_normal(-t[1], t[0]);
        else set_normal(t[0], t[1]);
        line_[3] = -kDirWide, line_[4] = kDirWide;
        return 0;
      }
    }
  }

  // The point of a circle's tangent: a picked point element, or P for the
  // reply.  0, or a result.
  int32_t circle_point(double* q) {
    for (;;) {
      DLM_msg_pcmsg(kDirMsgCirclePoint);
      ElemPtr e{}, member{};
      int32_t type[2] = {0, 0}, member_type[2] = {0, 0}, code = 0;
      double pos[2];
      const int32_t left = fklc_attnpick(kDirMaskCircle, &code, &e, type, &member, member_type, pos);
      if (left != 0) return left - 1;
      if (code == DLM_ATTN_REPLY) {
        C_geom_v2sto(p_, q);
        return 0;
      }
      if (code == DLM_ATTN_PICK && type[0] == ELEM_POINT && C_mgqry_retrve(&e, 2, 0, q) == 0) return 0;
    }
  }

  // Step 2 of item 5: the angle (view terms) and the normal.  0, or a
  // result.
  int32_t angle_step() {
    for (;;) {
      double degrees = 0.0;
      int32_t dms[3] = {0, 0, 0};
      C_func1_angcnv(1, &FKLCMN.angle, &degrees, dms);
      DLM_msg_pcmsgi(kDirMsgAngle, 3, dms);
      const int32_t left = wait(kDirMaskAngle);
      if (left != 0) return left - 1;
      if (code_ == DLM_ATTN_POSITION) {
        DLM_msg_pcmsg(kDirMsgPosition);
        C_geom_v2ang(axis_, p_, pos_, &FKLCMN.angle);
      } else if (code_ == DLM_ATTN_KEYIN) {
        DLM_attn_keyang(&FKLCMN.angle, &degrees, dms);
      } else if (code_ == DLM_ATTN_PICK) {
        const int32_t got = angle_from_pick();
        if (got == kDirAgain) continue;
        if (got != 0) return got;
      }
      break;
    }
    double degrees = 0.0;
    int32_t dms[3] = {0, 0, 0};
    C_func1_angcnv(1, &FKLCMN.angle, &degrees, dms);
    DLM_msg_pcmsgi(kDirMsgDms, 3, dms);
    DLM_msg_pcmsgd(kDirMsgDegrees, 1, &degrees);
    fklc_normal(C_func1_atanx(axis_[3], axis_[2]) + FKLCMN.angle, line_);
    line_[3] = 0.0, line_[4] = 1.0;
    if (curve_.elem != 0) {
      const ElemPtr curve = curve_;
      if (tangent_point(curve) != 0) return kDirAgain;
    }
    return 0;
  }

  // The angle from a picked point or line (then the step, or a second line
  // to bisect): 0, kDirAgain for another type, or a result.
  int32_t angle_from_pick() {
    if (type_[0] == ELEM_POINT) {
      double q[2];
      C_mgqry_retrve(&elem_, 2, 0, q);
      C_geom_v2ang(axis_, p_, q, &FKLCMN.angle);
      return 0;
    }
    double n[2], r[5];
    if (type_[0] == ELEM_LINE) {
      if (C_mgqry_lnnorm(&elem_, n) != 0) return kDirAgain;
    } else if (type_[0] == ELEM_CURVE_21) {
      int32_t k = 0, status = 2;
      if (C_mgqry_plseg(1, &elem_, pos_, &k, r, &status) != 0 || status == 2) return kDirAgain;
      n[0] = r[0], n[1] = r[1];
    } else {
      return kDirAgain;
    }
    double nv[2];
    C_geom_t2dvc(2, axis_, n, nv);
    FKLCMN.angle = C_func1_atanx(-nv[0], nv[1]);
    double degrees = 0.0;
    int32_t dms[3] = {0, 0, 0};
    C_func1_angcnv(1, &FKLCMN.angle, &degrees, dms);
    DLM_msg_pcmsgi(kDirMsgDms, 3, dms);
    const ElemPtr first = elem_;
    const double first_pick[2] = {pos_[0], pos_[1]};
    for (;;) {
      double step_degrees = 0.0;
      C_func1_angcnv(1, &FKLCMN.angle_step, &step_degrees, dms);
      DLM_msg_pcmsgd(kDirMsgStep, 1, &step_degrees);
      const int32_t left = wait(kDirMaskStep);
      if (left != 0) return left - 1;
      if (code_ == DLM_ATTN_KEYIN) {
        DLM_attn_keyang(&FKLCMN.angle_step, &step_degrees, dms);
        FKLCMN.angle += FKLCMN.angle_step;
        return 0;
      }
      if (code_ == DLM_ATTN_REPLY) {
        FKLCMN.angle += FKLCMN.angle_step;
        return 0;
      }
      if (code_ == DLM_ATTN_PICK && type_[0] == ELEM_LINE &&
          fklc_bisect(&first, &elem_, first_pick, pos_, a_, &FKLCMN.angle) != 2)
        return 0;
    }
  }

  // Step 4, the extent, then the stores: a result, kDirAgain or kDirDone.
  int32_t extent() {
    if (choice_ == 2) {
      fklc_fullspan(line_);
      free_ = store_q_ = 0;
      return store_pair(nullptr);
    }
    if (choice_ == 4 && m_ != 0.0) {
      double len = (m_ + FKLCMN.overhang * scale_) * kDirSizeFactor;
      if (item_ == kDirAngled) len = std::fabs((m_ / scale_ + FKLCMN.overhang) * kDirSizeFactorView) * scale_;
      if (len <= UNITS.distance_tol) return reject();
      FKLCMN.length = len / scale_;
      fklc_ctrspan(&free_, &store_q_, len, p_, line_);
      return cross_and_store(len);
    }
    store_q_ = 1;
    FklcLength in;
    const int32_t got =
        fklc_lenstep(choice_ == 1 ? kDirMsgLengthFrom : kDirMsgLengthCentred, choice_, false, &in);
    if (got == 1 || got == 2) return got - 1;
    if (got == 3) return reject();
    if (in.picked) {
      if (m_ != 0.0) dir_foot(line_, p_);
      const int32_t end = fklc_endpick(line_, &in.elem, in.pick, p_, q_);
      if (end == FKLC_FULL) return full();
      if (end != FKLC_STORED) return reject();
      return store_pair(nullptr);
    }
    const double len = std::fabs(in.view_length * scale_);
    if (choice_ == 1) {
      if (item_ == kDirAngled && m_ != 0.0) dir_foot(line_, p_);
      const int32_t side = fklc_lenspan(item_ == kDirAngled ? 1 : 2, line_, p_, q_, len);
      if (side != 0) return side - 1;
      return store_pair(nullptr);
    }
    fklc_ctrspan(&free_, &store_q_, len, p_, line_);
    if (choice_ == 4) return cross_and_store(len);
    return store_pair(nullptr);
  }

  // The perpendicular through P, centred, of length len.
  void cross_of(double* k, double len) const {
    k[0] = line_[1], k[1] = -line_[0];
    k[2] = dir_dot(k, p_);
    int32_t fp = 0, fq = 0;
    fklc_ctrspan(&fp, &fq, len, p_, k);
  }

  // Choice 4: the cross line with the main line.  Item 5 builds it from
  // the main line's stored ends: the main line is stored once to read
  // them and taken back again.
  int32_t cross_and_store(double len) {
    double k[5];
    if (item_ != kDirAngled) {
      cross_of(k, len);
      return store_pair(k);
    }
    ElemPtr once{};
    if (fklc_putline(0, 1, line_, &once) == kCoreStoreRefused) return full();
    double e0[2], e1[2], t0[2], t1[2];
    int32_t status = 1;
    C_mgqry_endpts(&once, e0, e1, t0, t1, &status);
    C_mgqry_update(0);
    const double mid[2] = {(e0[0] + e1[0]) / 2, (e0[1] + e1[1]) / 2};
    const double half = C_geom_v2dist(mid, e0);
    const double phi = C_func1_atanx(e0[1] - mid[1], e0[0] - mid[0]);
    const double k0[2] = {mid[0] + half * std::sin(phi), mid[1] - half * std::cos(phi)};
    const double k1[2] = {mid[0] + half * std::sin(phi + kDirCrossTurn), mid[1] - half * std::cos(phi + kDirCrossTurn)};
    C_geom_ptlpt(k0, k1, k, &status);
    if (status != 0) return reject();
    return store_pair(k, true);
  }

  // Steps 5 and 6: the cross line (when there is one) and the line, in
  // that order unless cross_last.  A result, kDirAgain or kDirDone.
  int32_t store_pair(const double* cross, bool cross_last = false) {
    int32_t cross_got = FKLC_REDRAW;
    auto store_cross = [&]() {
      cross_got = fklc_stoline(cross, scale_, choice_, 0, p_, 0, q_);
      return cross_got;
    };
    if (cross && !cross_last) {
      const int32_t got = store_cross();
      if (got == FKLC_FULL) return full();
      if (got == FKLC_TOO_SHORT) return reject();
    }
    const int32_t got = fklc_stoline(line_, scale_, choice_, free_, p_, store_q_, q_);
    if (got == FKLC_FULL) return full();
    if (got == FKLC_TOO_SHORT) return reject();
    if (cross && cross_last) {
      const int32_t last = store_cross();
      if (last == FKLC_FULL) return full();
      if (last == FKLC_TOO_SHORT) return reject();
    }
    if (got == FKLC_REDRAW) {
      C_ovut2_redraw();
      if (cross_got == FKLC_REDRAW) return kDirAgain;
    }
    return kDirDone;
  }

  // Step 7, the closing prompt: the reply switches the new elements off
  // the display and on again; they stay in the model.  The command's
  // result, or kDirNext with the input of the next line.
  int32_t close() {
    h_ = 0;
    for (;;) {
      show_prompt(kDirMsgClosing, item_ == kDirSquare ? kDirMsgSquareClosing : kDirMsgCrossClosing);
      const int32_t left = wait(kDirMaskClosing);
      if (code_ == DLM_ATTN_REPLY && left == 0) {
        C_mgrpl_sho(h_ == 0 ? kDirShowOff : kDirShowOn, &kDirStep);
        h_ = 1 - h_;
        continue;
      }
      if (h_ == 1) C_mgrpl_sho(kDirShowEnd, &kDirStep);
      h_ = 0;
      if (left != 0) return left - 1;
      C_mgqry_update(1);
      return kDirNext;
    }
  }

  int32_t item_, choice_;
  double axis_[5] = {};
  double scale_ = 1.0;
  int32_t h_ = 0;
  // The input of the step.
  int32_t code_ = 0, type_[2] = {0, 0};
  ElemPtr elem_{};
  double pos_[2] = {};
  // The construction.
  double p_[2] = {}, q_[2] = {}, a_[2] = {};
  double line_[5] = {};
  double m_ = 0.0;
  int32_t free_ = 0, store_q_ = 0;
  ElemPtr curve_{};
};

}  // namespace

extern "C" {

int32_t C_fklc_parline(int32_t choice) { return DirectedLines(kDirParallel, choice).run(); }
int32_t C_fklc_perline(int32_t choice) { return DirectedLines(kDirSquare, choice).run(); }
int32_t C_fklc_angline(int32_t choice) { return DirectedLines(kDirAngled, choice).run(); }

}  // extern "C"
