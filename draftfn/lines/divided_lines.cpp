// Item 10 of the line family: the lines that divide the space between two
// picked lines into N equal parts, parallel lines at equal spacing or lines
// through the crossing at equal angles between the picked arms.
#include <cmath>

#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kDivMsgFirst = 88, kDivMsgClosing = 89, kDivMsgCount = 90, kDivMsgBadCount = 91;
constexpr int32_t kDivMaskPick = 5, kDivMaskClosing = 13;
constexpr int32_t kDivLowest = 2, kDivHighest = 9999;
// The whole that N divides: the weights a and b of a line sum to it.
constexpr double kDivWhole = 1.0;
// Normals of two parallel lines further apart than this run opposite ways.
constexpr double kDivNormalGap = 1.0;
// Picks with s0.s1 below this lie on opposite sides of the crossing.
constexpr double kDivSide = 0.0;
constexpr double kDivTurn = 6.283185307179586;
constexpr double kDivHalfTurn = 3.141592653589793;
constexpr int32_t kDivShowOff = 2, kDivShowOn = 1;

// The division count, kept from call to call.
int32_t div_count = 2;

const ElemPtr kDivStep{0, 0};

}  // namespace

int32_t fklc_divide(int32_t temporary, const ElemPtr* lines, int32_t choice, int32_t n, const double picks[2][2]) {
  const double w = kDivWhole / n;
  double l0[5], l1[5], x[2] = {0.0, 0.0};
  if (C_mgqry_retrve(&lines[0], 5, 0, l0) != 0 || C_mgqry_retrve(&lines[1], 5, 0, l1) != 0) return 1;
  int32_t parallel = 0;
  C_intsc_lnxln(l0, l1, x, &parallel);
  ElemPtr made{};
  if (parallel != 0) {
    if (std::fabs(l0[0] - l1[0]) > kDivNormalGap || std::fabs(l0[1] - l1[1]) > kDivNormalGap) C_geom_lnrev(l1);
    if (choice == 2) fklc_fullspan(l0);
    for (int32_t i = 1; i < n; ++i) {
      const double a = i * w, b = (n - i) * w;
      double l[5] = {l0[0], l0[1], a * l0[2] + b * l1[2], l0[3], l0[4]};
      if (choice == 3) {
        l[3] = a * l0[3] + b * l1[3];
        l[4] = a * l0[4] + b * l1[4];
      }
      if (fklc_putline(temporary, 1, l, &made) != 0) return 1;
    }
    return 0;
  }
  const double s0 = fklc_param(l0, x) - fklc_param(l0, picks[0]);
  const double s1 = fklc_param(l1, x) - fklc_param(l1, picks[1]);
  if (s0 * s1 < kDivSide) C_geom_lnrev(l1);
  const double th0 = std::atan2(-l0[0], l0[1]);
  double th1 = std::atan2(-l1[0], l1[1]);
  const double r0 = fklc_param(l0, x), r1 = fklc_param(l1, x);
  if (th1 < th0) th1 += kDivTurn;
  if (th1 - th0 > kDivHalfTurn) th1 -= kDivTurn;
  for (int32_t i = 1; i < n; ++i) {
    const double a = i * w, b = (n - i) * w;
    double l[5];
    fklc_normal(b * th1 + a * th0, l);
    l[2] = l[0] * x[0] + l[1] * x[1];
    const double u = fklc_param(l, x);
    if (choice == 1) {
      l[3] = l0[3] + (u - r0);
      l[4] = l0[4] + (u - r0);
    } else if (choice == 2) {
      fklc_fullspan(l);
    } else {
      l[3] = a * (l0[3] - r0) + b * (l1[3] - r1) + u;
      l[4] = a * (l0[4] - r0) + b * (l1[4] - r1) + u;
    }
    if (fklc_putline(temporary, 1, l, &made) != 0) return 1;
  }
  return 0;
}

namespace {

// One call of item 10.
class DividedLines {
 public:
  explicit DividedLines(int32_t choice) : choice_(choice) {}

  int32_t run() {
    double axis[5];
    fklc_view(axis);
    C_mgqry_update(1);
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
    const int32_t result = loop();
    if (count_ == 1) C_disp_bright(1, &lines_[0]);
    C_mgoper_rsttrv(2);
    return result;
  }

 private:
  int32_t loop() {
    for (;;) {
      DLM_msg_pcmsg(state_ == 0 ? kDivMsgFirst : kDivMsgClosing);
      DLM_msg_pcmsgi(kDivMsgCount, 1, &div_count);
      int32_t code = 0;
      DLM_attn_attn(state_ == 0 ? kDivMaskPick : kDivMaskClosing, &code);
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      if (code == DLM_ATTN_REPLY) {
        if (state_ == 1) {
          C_mgrpl_sho(kDivShowOff, &kDivStep);
          state_ = 2;
        } else if (state_ == 2) {
          C_mgrpl_sho(kDivShowOn, &kDivStep);
          state_ = 1;
        }
        continue;
      }
      if (state_ != 0) {
        C_mgqry_update(state_ == 1 ? 1 : 0);
        state_ = 0;
      }
      switch (code) {
        case DLM_ATTN_PICK:
          if (pick() != 0) return 1;
          break;
        case DLM_ATTN_KEYIN: key(); break;
        case DLM_ATTN_MENU: return 0;
        case DLM_ATTN_END: return 1;
        default: break;
      }
    }
  }

  // A pick: 1 when the model is full and the family ends, else 0.
  int32_t pick() {
    ElemPtr elem{}, member{};
    int32_t type[2] = {0, 0}, member_type[2] = {0, 0};
    double pos[2] = {0.0, 0.0};
    DLM_attn_select(&elem, type, &member, member_type, pos);
    if (type[0] != ELEM_LINE) return 0;
    C_disp_bright(2, &elem);
    lines_[count_] = elem;
    picks_[count_][0] = pos[0], picks_[count_][1] = pos[1];
    if (count_ == 0) {
      count_ = 1;
      return 0;
    }
    count_ = 0;
    C_disp_bright(1, &lines_[0]);
    C_disp_bright(1, &lines_[1]);
    if (fklc_divide(0, lines_, choice_, div_count, picks_) != 0) {
      C_mgqry_update(0);
      fklc_waitend();
      return 1;
    }
    int32_t drawn = 0;
    SSR_ssr_ssr(3, 0, &kDivStep, &drawn);
    if (drawn == 1) {
      state_ = 1;
    } else {
      C_ovut2_redraw();
    }
    return 0;
  }

  static void key() {
    int32_t keyed = 0, values[2] = {0, 0};
    DLM_attn_keyint(2, &keyed, values);
    if (keyed == 1 && values[0] >= kDivLowest && values[0] <= kDivHighest) div_count = values[0];
    else DLM_msg_pcmsg(kDivMsgBadCount);
  }

  int32_t choice_;
  int32_t state_ = 0, count_ = 0;
  ElemPtr lines_[2] = {};
  double picks_[2][2] = {};
};

}  // namespace

extern "C" int32_t C_fklc_divline(int32_t choice) { return DividedLines(choice).run(); }
