// Items 1 and 2 of the line family: lines along the current view's
// horizontal axis and across it, through a picked, shown or keyed point,
// with the family's four extents; after a line the switch of choice group 4
// lets keyed values place a parallel copy of the last line.
#include <cmath>

#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kAxisSwitchGroup = 4;
constexpr int32_t kAxisSwitchItem = 4;
constexpr int32_t kAxisMaskFirst = 7;
constexpr int32_t kAxisMaskClosing = 15;
constexpr int32_t kAxisMaskSecond = 4;
constexpr int32_t kAxisMsgThrough = 5, kAxisMsgClosing = 6, kAxisMsgPosition = 7;
constexpr int32_t kAxisMsgEchoX = 8, kAxisMsgEchoY = 9, kAxisMsgSecond = 15;
constexpr int32_t kAxisMsgLengthFrom = 12, kAxisMsgLengthCentred = 45;
constexpr int32_t kAxisMsgCrossFirst = 78, kAxisMsgCrossClosing = 79, kAxisMsgOverhang = 80;
constexpr int32_t kAxisShowOff = 2, kAxisShowOn = 1, kAxisShowEnd = 3;
// A centre line reaches the circle's radius plus the overhang either way.
constexpr double kAxisSizeFactor = 2.0;
// The middle of the last line.
constexpr double kAxisMiddle = 0.5;
// The wide span a line gets before it is crossed with an end element.
constexpr double kAxisWideSpan = 1000.0;
constexpr double kAxisWideDivisor = 1.0;

// The display flag of the BOUND element, one an item: set while the
// operator has switched it off.
int32_t axis_bound_off[2] = {0, 0};

struct AxisItem {
  int32_t menu;           // the sub-menu that holds the switch
  int32_t first_full;     // first-step prompt of the full-length choice
  int32_t closing_full;   // closing prompt of the full-length choice
  int32_t echo;           // echo of the single keyed coordinate
  int32_t coordinate;     // the view coordinate that value sets (0 x, 1 y)
};
constexpr AxisItem kAxisItems[2] = {{2, 3, 4, kAxisMsgEchoY, 1}, {3, 1, 2, kAxisMsgEchoX, 0}};

const AxisItem& axis_item() { return kAxisItems[FKLCMN.item == 2 ? 1 : 0]; }
int32_t& axis_flag() { return axis_bound_off[FKLCMN.item == 2 ? 1 : 0]; }

void axis_bound_end() {
  if (axis_flag()) C_mgrpl_sho(kAxisShowEnd, &BOUND.shown);
  axis_flag() = 0;
}

// The point of parameter t of a line in view coordinates.
void axis_view_point(const double* axis, const double* line, double t, double* out) {
  double p[2];
  fklc_pointat(line, t, p);
  C_geom_t2dpt(2, axis, p, out);
}

}  // namespace

int32_t fklc_axpick(int32_t phase, int32_t choice, int32_t* code, ElemPtr* elem, int32_t* type, double* position) {
  const AxisItem& it = axis_item();
  int32_t mask = kAxisMaskFirst, prompt = kAxisMsgThrough;
  if (phase == 1) {
    DLM_menu_enabled(1, it.menu, kAxisSwitchGroup, -2);
    FKLCMN.two_state = DLM_menu_query(kAxisSwitchGroup);
    mask = kAxisMaskClosing;
    prompt = kAxisMsgClosing;
    if (choice == 2 || (choice == 1 && FKLCMN.two_state != 1)) prompt = it.closing_full;
    if (choice == 4) prompt = kAxisMsgCrossClosing;
  } else {
    if (choice == 2) prompt = it.first_full;
    if (choice == 4) prompt = kAxisMsgCrossFirst;
  }
  int32_t result = 0;
  for (;;) {
    DLM_msg_pcmsg(prompt);
    if (choice == 4) DLM_msg_pcmsgd(kAxisMsgOverhang, 1, &FKLCMN.overhang);
    DLM_attn_attn(mask, code);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (*code == DLM_ATTN_PICK) {
      ElemPtr member{};
      int32_t member_type[2] = {0, 0};
      DLM_attn_select(elem, type, &member, member_type, position);
    } else if (*code == DLM_ATTN_POSITION) {
      DLM_attn_ind(position);
    } else if (*code == DLM_ATTN_REPLY) {
      C_mgrpl_sho(axis_flag() ? kAxisShowOn : kAxisShowOff, &BOUND.shown);
      axis_flag() = 1 - axis_flag();
      continue;
    } else if (*code == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group == kAxisSwitchGroup) {
        FKLCMN.two_state = item == 1 ? 1 : 2;
        continue;
      }
      result = 1;
    } else if (*code == DLM_ATTN_END) {
      result = 2;
    }
    break;
  }
  DLM_menu_enabled(0, it.menu, kAxisSwitchGroup, -2);
  return result;
}

namespace {

// One call of item 1 or 2.
class AxisLines {
 public:
  explicit AxisLines(int32_t choice) : choice_(choice) {}

  int32_t run() {
    fklc_view(axis_);
    scale_ = axis_[4];
    C_mgqry_update(1);
    FKLCMN.two_state = DLM_menu_query(kAxisSwitchGroup);
    axis_flag() = 0;
    if (FKLCMN.item == 2) {
      n_[0] = axis_[2], n_[1] = axis_[3];
    } else {
      n_[0] = -axis_[3], n_[1] = axis_[2];
    }
    set_line(line_, 0.0);
    set_line(last_, 0.0);
    model_length_ = std::fabs(FKLCMN.length * scale_);
    for (;;) {
      int32_t code = 0, type[2] = {0, 0};
      ElemPtr elem{};
      double pos[2] = {0.0, 0.0};
      const int32_t left = fklc_axpick(phase_, choice_, &code, &elem, type, pos);
      // The switch counts only as read at the closing prompt.
      const int32_t switched = phase_ == 1 && FKLCMN.two_state == 2 ? 2 : 1;
      if (left != 0) {
        axis_bound_end();
        return left - 1;
      }
      if (phase_ == 1) {
        if (axis_flag()) axis_bound_end();
        else C_tool1_dpsto(line_, last_, 5);
        C_mgqry_update(1);
        phase_ = 0;
      }
      const int32_t outcome = construct(code, elem, type, pos, switched);
      if (outcome >= 0) return outcome;
    }
  }

 private:
  // The line of the call's normal through offset c.
  void set_line(double* l, double c) const {
    l[0] = n_[0], l[1] = n_[1], l[2] = c, l[3] = 0.0, l[4] = 0.0;
  }
  void through(const double* p) { line_[2] = n_[0] * p[0] + n_[1] * p[1]; }
  static const ElemPtr& none() {
    static const ElemPtr empty{0, 0};
    return empty;
  }

  // One line from the input of the step: -1 to go on with the next step,
  // else the command's result.
  int32_t construct(int32_t code, const ElemPtr& elem, const int32_t* type, const double* pos, int32_t state) {
    free_ = 0;
    store_q_ = 0;
    double len = 0.0;
    bool centred = false;
    if (code == DLM_ATTN_PICK) {
      switch (type[0]) {
        case ELEM_POINT:
        case ELEM_GEOM_2001:
          if (C_mgqry_retrve(&elem, 2, 0, p_) != 0) return -1;
          break;
        case ELEM_LINE:
        case ELEM_CURVE_21:
          if (fklc_keypoint(&elem, type[0], pos, p_) != 0) return -1;
          break;
        case ELEM_CURVE_15: {
          if (type[1] == 3) return -1;
          const double dir[2] = {-n_[1], n_[0]};
          int32_t status = 1;
          double u = 0.0;
          if (C_splin_tandir(&elem, dir, pos, p_, &u, &status) != 0 || status != 0) return reject();
          free_ = 1;
          break;
        }
        case ELEM_CIRCLE: {
          double c[5];
          if (C_mgqry_retrve(&elem, 5, 0, c) != 0) return -1;
          if (choice_ == 4) {
            C_geom_v2sto(c, p_);
            len = (c[2] + FKLCMN.overhang * scale_) * kAxisSizeFactor;
            if (len <= UNITS.distance_tol) return reject();
            FKLCMN.length = len / scale_;
            centred = true;
            break;
          }
          const double side = (pos[0] - c[0]) * n_[0] + (pos[1] - c[1]) * n_[1];
          const double r = side < UNITS.distance_tol ? -c[2] : c[2];
          p_[0] = c[0] + r * n_[0];
          p_[1] = c[1] + r * n_[1];
          free_ = 1;
          break;
        }
        default: return -1;
      }
    } else if (code == DLM_ATTN_POSITION) {
      DLM_msg_pcmsg(kAxisMsgPosition);
      C_geom_v2sto(pos, p_);
      free_ = 1;
    } else if (code == DLM_ATTN_KEYIN) {
      const int32_t keyed = keyed_point(state);
      if (keyed == kRepeat) return -1;
      if (keyed != kKeyedPoint) return keyed;
      if (state == 2) {
        // The last line moved through the keyed point.
        C_tool1_dpsto(last_, line_, 5);
        through(p_);
        if (choice_ == 3 || choice_ == 4) {
          len = model_length_;
          centred = true;
        } else {
          fklc_pointat(line_, line_[3], p_);
          fklc_pointat(line_, line_[4], q_);
          free_ = store_q_ = choice_ == 1 ? 1 : 0;
          return store(FKLC_REDRAW);
        }
      }
    } else {
      return -1;
    }
    set_line(line_, 0.0);
    through(p_);
    if (!centred) {
      if (choice_ == 2) {
        fklc_fullspan(line_);
        free_ = store_q_ = 0;
        return store(FKLC_REDRAW);
      }
      store_q_ = 1;
      FklcLength in;
      const int32_t got = fklc_lenstep(choice_ == 1 ? kAxisMsgLengthFrom : kAxisMsgLengthCentred, choice_, true, &in);
      if (got == 1 || got == 2) return got - 1;
      if (got == 3) return reject();
      if (in.picked) {
        line_[3] = -UNITS.unit_length * kAxisWideSpan / kAxisWideDivisor;
        line_[4] = UNITS.unit_length * kAxisWideSpan / kAxisWideDivisor;
        const int32_t end = fklc_endpick(line_, &in.elem, in.pick, p_, q_);
        if (end == FKLC_FULL) return full();
        if (end != FKLC_STORED) return reject();
        return store(FKLC_REDRAW);
      }
      model_length_ = std::fabs(in.view_length * scale_);
      if (choice_ == 1) {
        const int32_t side = fklc_lenspan(1, line_, p_, q_, model_length_);
        if (side != 0) return side - 1;
        return store(FKLC_REDRAW);
      }
      len = model_length_;
    }
    // Centred on P; the cross line of choice 4 goes first.
    int32_t cross = FKLC_REDRAW;
    fklc_ctrspan(&free_, &store_q_, len, p_, line_);
    if (choice_ == 4) {
      double k[5] = {n_[1], -n_[0], n_[1] * p_[0] - n_[0] * p_[1], 0.0, 0.0};
      int32_t fp = 0, fq = 0;
      fklc_ctrspan(&fp, &fq, len, p_, k);
      cross = fklc_stoline(k, scale_, choice_, 0, p_, 0, q_);
      if (cross == FKLC_FULL) return full();
      if (cross == FKLC_TOO_SHORT) return reject();
    }
    return store(cross);
  }

  // A keyed point into p_ (model coordinates): kKeyedPoint when there is
  // one, kRepeat when the step asks again, else the command's result.
  int32_t keyed_point(int32_t state) {
    double v[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
    int32_t keyed = 0;
    DLM_attn_keydbl(2, &keyed, v);
    if (choice_ == 4 && keyed == 1) {
      FKLCMN.overhang = v[0];
      return kRepeat;
    }
    if (state == 2) axis_view_point(axis_, last_, (last_[3] + last_[4]) * kAxisMiddle, b);
    double view[2] = {0.0, 0.0};
    if (choice_ == 2 || (choice_ == 1 && state == 2)) {
      const int32_t i = axis_item().coordinate;
      view[i] = b[i] + v[0];
      DLM_msg_pcmsgd(axis_item().echo, 1, &v[0]);
      free_ = choice_ == 2 ? 0 : 1;
    } else {
      DLM_msg_pcmsgd(kAxisMsgEchoX, 1, &v[0]);
      if (keyed < 2) {
        DLM_msg_pcmsg(kAxisMsgSecond);
        int32_t code = 0;
        do {
          DLM_attn_attn(kAxisMaskSecond, &code);
          if (code == DLM_ATTN_MENU) return 0;
          if (code == DLM_ATTN_END) return 1;
        } while (code != DLM_ATTN_KEYIN);
        DLM_attn_keydbl(1, &keyed, &v[1]);
      }
      DLM_msg_pcmsgd(kAxisMsgEchoY, 1, &v[1]);
      view[0] = b[0] + v[0];
      view[1] = b[1] + v[1];
      free_ = 1;
    }
    C_geom_t2dpt(1, axis_, view, p_);
    return kKeyedPoint;
  }

  // The store; cross is what the cross line's store gave (FKLC_REDRAW
  // when there is none).
  int32_t store(int32_t cross) {
    const int32_t stored = fklc_stoline(line_, scale_, choice_, free_, p_, store_q_, q_);
    if (stored == FKLC_FULL) return full();
    if (stored == FKLC_TOO_SHORT) return reject();
    phase_ = 1;
    if (stored == FKLC_REDRAW) {
      C_ovut2_redraw();
      if (cross == FKLC_REDRAW) phase_ = 0;
    }
    return -1;
  }
  int32_t reject() {
    fklc_rejmsg(&none());
    phase_ = 0;
    return -1;
  }
  static int32_t full() {
    fklc_waitend();
    return 1;
  }

  static constexpr int32_t kKeyedPoint = -1;
  static constexpr int32_t kRepeat = -2;
  int32_t choice_;
  int32_t phase_ = 0;
  double axis_[5] = {};
  double scale_ = 1.0;
  double n_[2] = {0.0, 1.0};
  double line_[5] = {}, last_[5] = {};
  double p_[2] = {}, q_[2] = {};
  int32_t free_ = 0, store_q_ = 0;
  double model_length_ = 0.0;
};

int32_t axis_line(int32_t choice) { return AxisLines(choice).run(); }

}  // namespace

extern "C" {

int32_t C_fklc_horline(int32_t choice) { return axis_line(choice); }
int32_t C_fklc_verline(int32_t choice) { return axis_line(choice); }

}  // extern "C"
