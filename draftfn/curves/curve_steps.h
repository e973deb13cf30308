// What the curve family's commands share: the stores of their display aids
// (marks, arrows, point elements), the arrow length, the nearer end of a
// picked element and the leaving of a command.
#ifndef TARVEX_DRAFTFN_CURVES_CURVE_STEPS_H
#define TARVEX_DRAFTFN_CURVES_CURVE_STEPS_H

#include <cmath>
#include <cstdint>

#include "draftfn/frame/drafting_calls.h"
#include "draftfn/frame/prompt_step.h"

namespace fkcv_steps __attribute__((visibility("hidden"))) {

constexpr double kTurn = 6.283185307179586;
constexpr int32_t kModeShow = 1, kModeOff = 2, kModeAway = 3, kModeAgain = 11;
constexpr int32_t kArrowPen = 80;
constexpr int32_t kCurveStoreMode = 15;  // the store bracket of curves and arrows
constexpr int32_t kStoreRefused = kCoreStoreRefused;
constexpr int32_t kDegreesToRadians = 2;  // angle conversion mode of a keyed angle

inline bool valid(const ElemPtr& e) {
  int32_t st = 1;
  return e.elem != 0 && C_mgqry_ptrchk(&e, &st) == 0 && st == 0;
}

inline void show(int32_t mode, const ElemPtr& e) {
  if (e.elem != 0) C_mgrpl_sho(mode, &e);
}

// Every display aid of the running step off the display, then the step
// mark: 1 keeps what was stored, 0 erases it.
inline void clear_aids() {
  const ElemPtr none{0, 0};
  C_mgrpl_sho(kModeOff, &none);
}

// The arrow length: UNITS' first double times the current window's scale.
inline double arrow_length() {
  double parms[4] = {0, 0, 0, 1.0};
  DLM_pop_GetDrawParms(0, 0, parms);
  const double scale = parms[3] > 0 ? parms[3] : 1.0;
  const double unit = UNITS.unit_length > 0 ? UNITS.unit_length : 1.0;
  return unit * scale;
}

// A display aid: stored for the running step, header word 3 set during
// the store.
inline int32_t store_aid(int32_t type, int32_t sub, const double* data, int32_t n, ElemPtr* out) {
  int32_t header[kElemAttrWords] = {type, sub, 1, 1};
  int32_t st = kStoreRefused;
  C_mgcrt_stoelt(header, n, data, nullptr, out, &st);
  return st;
}

// The moving mark of the last point: a circle of radius 0.
inline int32_t store_mark(const double* at, ElemPtr* out) {
  const double d[5] = {at[0], at[1], 0.0, 0.0, kTurn};
  const int32_t st = store_aid(3, 0, d, 5, out);
  if (st == 0) show(kModeShow, *out);
  return st;
}

inline void move_mark(const ElemPtr& mark, const double* at) {
  if (!valid(mark)) return;
  show(kModeOff, mark);
  C_mgrpl_replce(&mark, 2, 0, at);
  show(kModeShow, mark);
}

// A point element of the model at an indicated or keyed point.
inline int32_t store_point(const double* at, ElemPtr* out) {
  int32_t header[kElemAttrWords] = {1, 0, 1};
  int32_t st = kStoreRefused;
  C_mgcrt_stoelm(header, 2, at, nullptr, out, &st);
  if (st == 0) show(kModeShow, *out);
  return st;
}

// The line record of an arrow from `at` along the unit vector; false when
// it cannot be formed.
inline bool arrow_line(const double* at, const double* unit, double length, double* line) {
  const double tip[2] = {at[0] + unit[0] * length, at[1] + unit[1] * length};
  int32_t st = 1;
  C_geom_ptlpt(at, tip, line, &st);
  return st == 0;
}

// A tangent arrow (type 2, header words 3 = 1 and 7 = 80) stored between
// the curve store brackets and shown.
inline int32_t store_arrow(const double* line, ElemPtr* out) {
  int32_t header[kElemAttrWords] = {2, 0, 1, 1, 0, 0, 0, kArrowPen};
  int32_t st = kStoreRefused;
  C_mgoper_modset(1, kCurveStoreMode);
  C_mgcrt_stoelm(header, 5, line, nullptr, out, &st);
  C_mgoper_modset(2, kCurveStoreMode);
  if (st == 0) show(kModeShow, *out);
  return st;
}

inline bool unit(double* v) {
  double u[2], len = 0;
  if (C_geom_v2norm(v, u, &len) != 0) return false;
  v[0] = u[0];
  v[1] = u[1];
  return true;
}

// The picked element's end nearer the pick position, and its tangent
// there; false when it has no ends.
inline bool nearer_end(const ElemPtr& e, const double* pick, double* end, double* tangent, double* first_tangent) {
  double a[2], b[2], t1[2], t2[2];
  int32_t st = 1;
  if (C_mgqry_endpts(&e, a, b, t1, t2, &st) != 0 || st != 0) return false;
  const bool first = C_geom_nearpt(a, b, pick) == 1;
  end[0] = first ? a[0] : b[0];
  end[1] = first ? a[1] : b[1];
  tangent[0] = first ? t1[0] : t2[0];
  tangent[1] = first ? t1[1] : t2[1];
  if (first_tangent) first_tangent[0] = t1[0], first_tangent[1] = t1[1];
  return true;
}

// The pick of the latest attention: the selected element with its type,
// the element actually hit with its type, and the pick position.
struct Pick {
  ElemPtr sel{}, hit{};
  int32_t type = 0, hit_type = 0;
  double at[2] = {};
};
inline Pick read_pick() {
  Pick p;
  int32_t type[2] = {}, hit_type[2] = {};  // type and sub-type
  DLM_attn_select(&p.sel, type, &p.hit, hit_type, p.at);
  p.type = type[0];
  p.hit_type = hit_type[0];
  return p;
}

// The model is full: the acknowledgement into the end word.
inline void abort_wait(int32_t* end) { DLM_attn_attn(draftfn_calls::kMaskAcknowledge, end); }

inline int32_t wait(int32_t mask) { return draftfn_frame::attention(mask); }

// The wait of a keep-or-undo in the mask: the reply key shows the other of
// the changed curve and the old one (the message line cleared first when
// one is given; swap does it, told whether the old one shows, and answers
// false to end the wait at once; old_shown follows every swap), a pick on
// no element is waited past.  The attention that ended the wait, -1 when
// swap ended it.
template <class Swap>
int32_t keep_or_undo_wait(int32_t mask, int32_t line, bool* old_shown, Swap&& swap) {
  for (;;) {
    const int32_t a = wait(mask);
    if (a == DLM_ATTN_REPLY) {
      if (line != 0) DLM_msg_clrlin(line);
      const bool go_on = swap(*old_shown);
      *old_shown = !*old_shown;
      if (!go_on) return -1;
      continue;
    }
    if (a == DLM_ATTN_PICK && !valid(read_pick().sel)) continue;
    return a;
  }
}

}  // namespace fkcv_steps

#endif
