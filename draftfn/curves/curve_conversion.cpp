// Item 4 of the curve family: a conic arc or an ellipse turned into a
// smooth point curve through points sampled along its shown part.  The new
// curve takes the old one's place (attributes and index number) at once;
// taking it back restores the old curve, going on moves the new geometry
// into the old element.
#include <cmath>

#include "draftfn/curves/curve_edit.h"
#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

namespace st = fkcv_steps;

constexpr double kCvScreen = 1.0;   // A: the curve's length counted in screen units
constexpr double kCvPerSample = 10.0;  // B: screen units a sample stands for
constexpr double kCvSpan = 1.0;     // P: the parameter length of one span
constexpr double kCvSnap = 0.5;     // Q: a last sample nearer the end than Q steps goes
constexpr int32_t kCvMostPoints = 100;
constexpr int32_t kCvLeastSamples = 2, kCvMostSamples = 10;
constexpr int32_t kCvGrowthFailed = 4;  // the message flag of a table that could not grow

// The points kept along the walk: each a new point at some distance from
// the one before, with a usable tangent.
struct CvSamples {
  const ElemPtr* curve;
  double* points;
  double* tangents;
  int32_t count = 0;
  double last_u = 0;
  bool full() const { return count >= kCvMostPoints; }
  bool add(double u) {
    if (full()) return false;
    double p[2], d[2];
    if (C_splin_evlpar(curve, u, p, d, nullptr) != 0) return false;
    if (count > 0 && std::hypot(p[0] - points[2 * count - 2], p[1] - points[2 * count - 1]) < UNITS.distance_tol)
      return false;
    const double len = std::hypot(d[0], d[1]);
    if (!(len > UNITS.distance_tol)) return false;
    points[2 * count] = p[0], points[2 * count + 1] = p[1];
    tangents[2 * count] = d[0] / len, tangents[2 * count + 1] = d[1] / len;
    ++count;
    last_u = u;
    return true;
  }
};

// Walks from (span a, t a) to (span b, t b) in steps of dt, the regular
// samples only.
void cv_walk(CvSamples& s, int32_t sa, double ta, int32_t sb, double tb, double dt) {
  int32_t span = sa;
  double t = ta;
  while (!s.full() && (span < sb || t < tb)) {
    s.add(span + t);
    t += dt;
    while (t > kCvSpan && span < sb) span += 1, t -= kCvSpan;
    if (span == sb && t > tb) t = tb;
  }
}

void cv_draw(const ElemPtr& e) {
  int32_t status = 0;
  SSR_ssr_ssr(5, 0, &e, &status);
}

// Points entry `number + 1` of the current model's index table at an
// element; when the table cannot grow the message flag is raised and the
// entry stays unwritten.
void cv_index_entry(int32_t number, const ElemPtr& e) {
  const int32_t model = MD.current_model > 0 ? MD.current_model : MD.current_instance;
  if (C_mgrpl_idxent(model, number + 1, e.elem) == st::kStoreRefused) {
    C_subcore_msgflg(kCvGrowthFailed);
    return;
  }
  C_mgrpl_idxupd(&e);
}

// The old curve named again by its index number (the new one by none).
void cv_index_back(const ElemPtr& old, const ElemPtr& made, int32_t number) {
  if (number == 0) return;
  C_mgrpl_idxnum(&made, 0);
  C_mgrpl_idxnum(&old, number);
  cv_index_entry(number, old);
}

bool cv_convertible(const ElemPtr& e) {
  int32_t type = 0, sub = 0, third = 0, length = 0;
  if (C_mgqry_gethdr(&e, &type, &sub, &third, &length) != 0 || type != 15) return false;
  if ((sub & 0xFFFF) != 1 && (sub & 0xFFFF) != 4) return false;
  int32_t words[2] = {1, 0};
  return length >= 2 && C_mgqry_retrve_l(&e, 2, length - 2, words) == 0 && words[0] == 0;
}

}  // namespace

extern "C" {

void fkcv_nsample(double scale, double length, int32_t* samples, int32_t spans) {
  const double unit = UNITS.unit_length > 0 ? UNITS.unit_length : 1.0;
  const double s = scale > 0 ? scale : 1.0;
  const double per_span = ((length * kCvScreen) / (unit * s)) / (spans > 0 ? spans : 1) / kCvPerSample;
  const int32_t k = per_span >= kCvMostSamples ? kCvMostSamples : static_cast<int32_t>(per_span);
  *samples = k < kCvLeastSamples ? kCvLeastSamples : k;
}

void fkcv_sample(const ElemPtr* curve, int32_t* n, double* points, double* tangents, double* chords) {
  *n = 0;
  int32_t spans = 0;
  double header[4];
  if (C_splin_range(curve, &spans, nullptr, nullptr) != 0 || spans < 1 || C_mgqry_retrve(curve, 4, 0, header) != 0)
    return;
  auto span_of = [&](double v) {
    const int32_t k = static_cast<int32_t>(v);
    return k < 1 ? spans : (k > spans ? 1 : k);
  };
  const int32_t s0 = span_of(header[0]), s1 = span_of(header[2]);
  const double t0 = header[1], t1 = header[3];
  double length = 0;
  C_splin_parlen(curve, 1.0, spans + 1.0, &length);
  int32_t view_word = 0;
  double axis[5] = {0, 0, 1, 0, 1};
  C_meqry_getax(&view_word, axis);
  int32_t k = kCvLeastSamples;
  fkcv_nsample(axis[4], length, &k, spans);
  const double dt = kCvSpan / k;
  CvSamples s{curve, points, tangents};
  if (s1 + t1 < s0 + t0) {
    // Across the seam of a closed curve: to its end, then on from its start.
    cv_walk(s, s0, t0, spans, kCvSpan, dt);
    cv_walk(s, 1, 0.0, s1, t1, dt);
  } else {
    cv_walk(s, s0, t0, s1, t1, dt);
  }
  if (!s.full()) {
    const double stop = s1 + t1;
    if (s.count > 2 && std::fabs(stop - s.last_u) < kCvSnap * dt) --s.count;
    s.add(stop);
  }
  for (int32_t i = 0; i + 1 < s.count; ++i)
    chords[i] = std::hypot(points[2 * i + 2] - points[2 * i], points[2 * i + 3] - points[2 * i + 1]);
  *n = s.count;
}

void C_fkcv_convert(int32_t* end) {
  const int32_t header[kElemAttrWords] = {15, 0, 1};
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  C_mgoper_sttrvs(4, 0, 0, 0, 0, 0, 0, 0, 0);
  bool ready = true;
  ElemPtr old{0, 0}, made{0, 0};
  int32_t number = 0;  // the old curve's index number
  DLM_msg_clrlin(fkcv_edit::kMessageLine);
  for (;;) {
    int32_t a = 0;
    if (ready) {
      number = 0;
      DLM_msg_pcmsg(55);
      a = st::wait(1);
    } else {
      DLM_msg_pcmsg(56);
      a = st::wait(9);
    }
    DLM_msg_clrlin(fkcv_edit::kMessageLine);
    if (!ready && a == DLM_ATTN_REPLY) {
      // Taken back: the old curve as it was.
      st::show(st::kModeOff, made);
      cv_index_back(old, made, number);
      int32_t status = 0;
      C_mgers_erasee(&made, &status);
      st::show(st::kModeShow, old);
      ready = true;
      continue;
    }
    if (!ready) {
      // Made final: the new geometry moves into the old element, which
      // keeps its index number.
      C_disp_bright(1, &made);
      C_mgrpl_trnsfr(&made, &old, 0);
      cv_index_back(old, made, number);
      int32_t status = 0;
      C_mgers_erasee(&made, &status);
      C_mgrpl_sho(st::kModeAgain, &old);
      cv_draw(old);
      ready = true;
    }
    if (a != DLM_ATTN_PICK) {
      *end = a;
      break;
    }
    const st::Pick pk = st::read_pick();
    if (!st::valid(pk.sel)) continue;
    if (!cv_convertible(pk.sel)) {
      DLM_msg_pcmsg(58);
      continue;
    }
    const int32_t picked_number = C_mgqry_idxnum(&pk.sel);
    double points[2 * kCvMostPoints], tangents[2 * kCvMostPoints], chords[kCvMostPoints];
    int32_t n = 0;
    fkcv_sample(&pk.sel, &n, points, tangents, chords);
    if (n < 2) {
      DLM_msg_pcmsg(11);
      continue;
    }
    int32_t status = st::kStoreRefused;
    C_mgoper_modset(1, st::kCurveStoreMode);
    C_mgcrt_stocrv(header, n, points, tangents, chords, &made, &status);
    C_mgoper_modset(2, st::kCurveStoreMode);
    if (status != 0) continue;
    old = pk.sel;
    st::show(st::kModeOff, old);
    C_mgrpl_carryov(1, &old, &made);
    number = picked_number;
    if (number != 0) {
      C_mgrpl_idxnum(&made, number);
      cv_index_entry(number, made);
    }
    C_mgrpl_idxnum(&old, 0);
    C_disp_bright(2, &made);
    ready = false;
  }
  C_splin_reset();
  C_mltmi_mistrv(2);
}

}  // extern "C"
