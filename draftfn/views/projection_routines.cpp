// The routines that carry what a view holds into the active view: one
// point through the perspective record, the point transfer with or without
// it, a text's origin, angles and sizes, the image of a circle, and the
// repair of an ellipse record whose one axis has collapsed.
#include <cmath>
#include <vector>

#include "draftfn/views/view_routines.h"

namespace fkce {

namespace {

// Stored text angles are tenths of a degree: these take them to radians
// and back.
constexpr double kTextAngleScale = M_PI;
constexpr double kTextAngleDivisor = 1800.0;
constexpr double kTextAngleFactor = 1800.0 / M_PI;
// The upright direction is a quarter turn from the baseline; a mirrored
// image (the angle from baseline to upright negative) is measured from
// three quarters.
constexpr double kTextQuarterOffset = M_PI / 2.0;
constexpr double kTextSecondOffset = -M_PI / 2.0;
constexpr double kTextSlantThreshold = 0.0;
// A carried text direction this short, or an angle this small between the
// baseline and the upright, leaves no text.
constexpr double kTextLengthFloor = 1.0e-9;
constexpr double kTextAngleFloor = 1.0e-6;

// An axis this short against the other has collapsed.
constexpr double kAxisFloor = 1.0000000000000003e-15;
constexpr double kAxisRepair = 1e-05;
constexpr double kAxisDivisor = 1.0;

// A curve's segments run from parameter 0 to 1.  Each segment is looked at
// in steps of a twentieth; a look whose tangent has turned by more than
// about three degrees since the last one gives a sample.  A curve of more
// segments than kLongCurve gives one sample a segment.
constexpr double kCurveStart = 0.0;
constexpr double kCurveEnd = 1.0;
constexpr double kCurveStep = 0.05;
constexpr double kCurveTurn = 0.9985;
constexpr int32_t kLongCurve = 49;
constexpr int32_t kMaxSamples = 200;
constexpr int32_t kMsgTooManySamples = 16;
constexpr int32_t kStoreMode = 7;

// Half the length of a stored projection line, in sheet units.
constexpr double kProjectionReach = 1000.0;
constexpr double kParallelTol = 1.0e-9;

// Sixteen bits of a stored angle, the upper half of its slot left alone.
void store_angle(int32_t* slot, double radians) {
  const auto value = static_cast<int16_t>(static_cast<int32_t>(radians * kTextAngleFactor));
  *slot = static_cast<int32_t>((static_cast<uint32_t>(*slot) & 0xFFFF0000u) | static_cast<uint16_t>(value));
}

double stored_angle(int32_t slot) { return static_cast<int16_t>(slot & 0xFFFF) * kTextAngleScale / kTextAngleDivisor; }

}  // namespace

int32_t perspt(const double* record, const Projection& p, const double* in, double* out) {
  double v[3], m[3];
  if (p.source_plane[2] == 0.0) return 1;
  C_geom_t2dpt(2, p.source_axis, in, v);
  v[2] = (p.source_plane[3] - (p.source_plane[0] * v[0] + p.source_plane[1] * v[1])) / p.source_plane[2];
  C_geom_vwspt(3, p.source_space, v, m);
  for (int i = 0; i < 3; ++i) m[i] *= record[12 + i];
  C_geom_vwspt(2, p.space, m, v);
  const double e = record[15], z = v[2];
  if (std::fabs(e - z) < UNITS.angle_tol) return 1;
  // Every coordinate is scaled by the same factor, taken with the depth
  // before the division.
  const double k = e / (e - z);
  const double sheet[2] = {k * v[0], k * v[1]};
  C_geom_t2dpt(1, p.axis, sheet, out);
  return 0;
}

int32_t transfer(const Projection& p, const double* in, double* out) {
  if (p.perspective) return perspt(p.record, p, in, out);
  return C_geom_vwtrpt(3, in, p.source_axis, p.source_space, p.axis, p.space, p.source_plane, out) == 0 ? 0 : 1;
}

int32_t prjtext(const Projection& p, TextFields* t) {
  const double o[2] = {t->origin[0], t->origin[1]};
  const double a1 = stored_angle(*t->baseline);
  const double a2 = a1 + kTextQuarterOffset - stored_angle(*t->slant);
  const double u1[2] = {o[0] + std::cos(a1), o[1] + std::sin(a1)};
  const double u2[2] = {o[0] + std::cos(a2), o[1] + std::sin(a2)};
  double co[2], cu1[2], cu2[2];
  if (transfer(p, o, co) != 0 || transfer(p, u1, cu1) != 0 || transfer(p, u2, cu2) != 0) return 1;
  const double g[2] = {cu1[0] - co[0], cu1[1] - co[1]}, h[2] = {cu2[0] - co[0], cu2[1] - co[1]};
  const double lg = std::hypot(g[0], g[1]), lh = std::hypot(h[0], h[1]);
  if (!(lg > kTextLengthFloor) || !(lh > kTextLengthFloor)) return 1;
  // The angle from the baseline to the upright, signed: negative for a
  // mirrored image.
  double phi = C_func1_atanx(g[0] * h[1] - g[1] * h[0], g[0] * h[0] + g[1] * h[1]);
  if (phi > M_PI) phi -= 2.0 * M_PI;
  if (std::fabs(phi) < kTextAngleFloor) return 1;
  const double s = std::sin(phi);
  *t->across *= s;
  *t->across2 *= s;
  store_angle(t->baseline, C_func1_atanx(g[1], g[0]));
  t->origin[0] = co[0];
  t->origin[1] = co[1];
  *t->along *= lg;
  *t->along2 *= lg;
  store_angle(t->slant, (phi >= kTextSlantThreshold ? kTextQuarterOffset : kTextSecondOffset) - phi);
  return 0;
}

void repair_ellipse(double* record) {
  double* g = record + 2;
  double* h = record + 4;
  const double lg = (std::fabs(g[0]) + std::fabs(g[1])) * UNITS.unit_length / kAxisDivisor;
  const double lh = (std::fabs(h[0]) + std::fabs(h[1])) * UNITS.unit_length / kAxisDivisor;
  if (lg < kAxisFloor && kAxisFloor < lh) {
    g[0] = -kAxisRepair * h[1];
    g[1] = kAxisRepair * h[0];
  } else if (lh < kAxisFloor && kAxisFloor < lg) {
    h[0] = -kAxisRepair * g[1];
    h[1] = kAxisRepair * g[0];
  }
}

int32_t circle_image(const Projection& p, const double* centre, double radius, CircleImage* out) {
  const double px[2] = {centre[0] + radius, centre[1]}, py[2] = {centre[0], centre[1] + radius};
  double c[2], ex[2], ey[2];
  if (transfer(p, centre, c) != 0 || transfer(p, px, ex) != 0 || transfer(p, py, ey) != 0) return 1;
  // The images of two square radii are conjugate semi-diameters a and b;
  // the axes are the singular directions of the matrix [a b].
  const double a[2] = {ex[0] - c[0], ex[1] - c[1]}, b[2] = {ey[0] - c[0], ey[1] - c[1]};
  const double sxx = a[0] * a[0] + b[0] * b[0], syy = a[1] * a[1] + b[1] * b[1];
  const double sxy = a[0] * a[1] + b[0] * b[1];
  const double det = a[0] * b[1] - a[1] * b[0];
  const double mean = 0.5 * (sxx + syy), spread = std::hypot(0.5 * (sxx - syy), sxy);
  const double major = std::sqrt(mean + spread);
  const double minor = std::sqrt(std::fmax(mean - spread, 0.0));
  const double theta = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
  const double ux = std::cos(theta), uy = std::sin(theta);
  out->centre[0] = c[0];
  out->centre[1] = c[1];
  out->turn = det < 0.0 ? -1 : 1;
  out->record[0] = c[0];
  out->record[1] = c[1];
  out->record[2] = major * ux;
  out->record[3] = major * uy;
  // The second axis keeps the turning sense of the image.
  out->record[4] = -out->turn * minor * uy;
  out->record[5] = out->turn * minor * ux;
  out->record[6] = 0.0;
  out->record[7] = 2.0 * M_PI;
  out->circle = std::fabs(major - minor) < UNITS.angle_tol;
  out->radius = major;
  repair_ellipse(out->record);
  return 0;
}

namespace {

// The point and unit-or-not tangent at a segment's parameter.
bool curve_at(const ElemPtr& q, int32_t segment, double u, bool unit, double* point, double* tangent) {
  if (C_splin_evlpar(&q, segment + u, point, tangent, nullptr) != 0) return false;
  if (unit) {
    const double l = std::hypot(tangent[0], tangent[1]);
    if (l > 0.0) tangent[0] /= l, tangent[1] /= l;
  }
  return true;
}

double cosine(const double* a, const double* b) {
  const double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]);
  return la > 0.0 && lb > 0.0 ? (a[0] * b[0] + a[1] * b[1]) / (la * lb) : 1.0;
}

struct Samples {
  std::vector<double> points, tangents;
  bool full = false;
};

// One sample: the carried point, and the carried tip of the tangent less
// the carried point.  0, 1 when a point fails, 2 when the samples are full.
int32_t record(const Projection& p, const double* point, const double* tangent, Samples* s) {
  if (static_cast<int32_t>(s->points.size() / 2) >= kMaxSamples) {
    DLM_msg_pcmsg(kMsgTooManySamples);
    s->full = true;
    return 2;
  }
  const double tip[2] = {point[0] + tangent[0], point[1] + tangent[1]};
  double cp[2], ct[2];
  if (transfer(p, point, cp) != 0 || transfer(p, tip, ct) != 0) return 1;
  s->points.insert(s->points.end(), {cp[0], cp[1]});
  s->tangents.insert(s->tangents.end(), {ct[0] - cp[0], ct[1] - cp[1]});
  return 0;
}

// Samples one segment from u0 (to u1 in the last segment, else to its
// end).  0, 1 when a point fails, 2 when the samples are full.
int32_t sample_segment(const Projection& p, const ElemPtr& q, int32_t segment, double u0, bool last, double u1,
                       bool once, bool unit, Samples* s) {
  double point[2], tangent[2], prev[2];
  if (!curve_at(q, segment, u0, unit, point, tangent)) return 1;
  if (int32_t r = record(p, point, tangent, s); r != 0) return r;
  if (last && u0 >= u1) return 0;
  if (once && !last) return 0;
  prev[0] = tangent[0], prev[1] = tangent[1];
  double u = u0;
  for (;;) {
    u = std::fmin(u + kCurveStep, kCurveEnd);
    if (last && u >= u1) {
      if (!curve_at(q, segment, u1, unit, point, tangent)) return 1;
      return record(p, point, tangent, s);
    }
    if (u >= kCurveEnd) return 0;
    if (!curve_at(q, segment, u, unit, point, tangent)) return 1;
    if (!once && cosine(tangent, prev) <= kCurveTurn) {
      if (int32_t r = record(p, point, tangent, s); r != 0) return r;
    }
    prev[0] = tangent[0], prev[1] = tangent[1];
  }
}

}  // namespace

int32_t prjcurve(const Projection& p, bool erase, const ElemPtr& source, const ElemPtr& view, ElemPtr* made) {
  int32_t n = 0, i0 = 0, i1 = 0;
  double u0 = 0.0, u1 = 0.0, closure[2] = {};
  if (C_splin_spinfo(&source, &n, &i0, &u0, &i1, &u1, closure) != 0 || n < 1) return 1;
  const bool once = n > kLongCurve;
  // A range starting at a segment's end starts at the next segment's
  // beginning; when it also ends at a segment's beginning before its start
  // segment, it ends at the previous segment's end.
  if (u0 == kCurveEnd) {
    if (u1 == kCurveStart && i1 < i0) {
      i0 = i0 + 1 > n ? 1 : i0 + 1;
      u0 = kCurveStart;
      i1 = i1 == 1 ? n : i1 - 1;
      u1 = kCurveEnd;
    } else if (u1 != kCurveStart) {
      i0 = i0 + 1 > n ? 1 : i0 + 1;
      u0 = kCurveStart;
    }
  }
  const bool wraps = i1 < i0;
  const bool unit = p.perspective && erase;
  Samples s;
  int32_t segment = i0;
  double start = u0;
  for (bool second_lap = false;;) {
    const bool last = segment == i1 && (!wraps || second_lap);
    const int32_t r = sample_segment(p, source, segment, start, last, u1, once, unit, &s);
    if (r == 1) return 1;
    if (r == 2 || last) break;
    start = kCurveStart;
    if (++segment > n) {
      if (!wraps || second_lap) break;
      second_lap = true;
      segment = 1;
    }
  }
  // Unit tangents and the chords between samples; a sample closer than the
  // tolerance to the one before ends the samples there.
  const int32_t count0 = static_cast<int32_t>(s.points.size() / 2);
  std::vector<double> chords;
  int32_t count = count0;
  for (int32_t k = 0; k < count0; ++k) {
    double* t = &s.tangents[2 * k];
    const double l = std::hypot(t[0], t[1]);
    if (!(l > UNITS.distance_tol)) return 1;
    t[0] /= l, t[1] /= l;
  }
  for (int32_t k = 0; k + 1 < count0; ++k) {
    const double d = std::hypot(s.points[2 * k + 2] - s.points[2 * k], s.points[2 * k + 3] - s.points[2 * k + 1]);
    if (d < UNITS.distance_tol) {
      count = k + 1;
      break;
    }
    chords.push_back(d);
  }
  if (count < 2) return 1;
  chords.resize(static_cast<size_t>(count - 1));
  chords.push_back(0.0);
  C_mgoper_activv(&view);
  int32_t header[10] = {15, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  int32_t status = 0;
  ElemPtr n_out{};
  C_mgoper_modset(1, kStoreMode);
  const int32_t rc = C_mgcrt_stocrv(header, count, s.points.data(), s.tangents.data(), chords.data(), &n_out, &status);
  C_mgoper_modset(2, kStoreMode);
  if (rc != 0 || status != 0) return 100;
  if (erase) {
    int32_t es = 0;
    C_mgers_erasee(&source, &es);
  }
  if (made) *made = n_out;
  return 0;
}

int32_t project(int32_t circle, const double* axis, const double* space, const double* source_space,
                const double* source_axis, const double* data, const double* pick, double* line) {
  (void)circle;  // a circle is projected by its centre: data[0], data[1]
  (void)pick;
  double v[3] = {0.0, 0.0, 0.0}, m[3], pv[3], dv[3], at[2], u[2];
  C_geom_t2dpt(2, source_axis, data, v);
  C_geom_vwspt(3, source_space, v, m);
  C_geom_vwspt(2, space, m, pv);
  C_geom_vwsvc(2, space, source_space + 6, dv);
  C_geom_t2dpt(1, axis, pv, at);
  C_geom_t2dvc(1, axis, dv, u);
  const double l = std::hypot(u[0], u[1]);
  // The source's direction of view seen end-on: every depth is one point.
  if (!(l > kParallelTol)) return 1;
  u[0] /= l, u[1] /= l;
  line[0] = -u[1];
  line[1] = u[0];
  line[2] = line[0] * at[0] + line[1] * at[1];
  const double t = u[0] * at[0] + u[1] * at[1];
  line[3] = t - kProjectionReach;
  line[4] = t + kProjectionReach;
  return 0;
}

int32_t clip(const double* w, const double* c1, const double* c2, double* line) {
  // The point at t is c (a, b) + t (b, -a); on it a boundary's side value
  // is linear in t.  The strip is where both sides agree with w's.
  const double a = line[0], b = line[1], c = line[2];
  double lo = std::fmin(line[3], line[4]), hi = std::fmax(line[3], line[4]);
  for (const double* bd : {c1, c2}) {
    const double side = bd[0] * w[0] + bd[1] * w[1] - bd[2];
    if (std::fabs(side) < UNITS.distance_tol) return 1;
    const double s0 = bd[0] * c * a + bd[1] * c * b - bd[2];
    const double k = bd[0] * b - bd[1] * a;
    const double sign = side > 0.0 ? 1.0 : -1.0;
    if (std::fabs(k) < 1e-12) {
      if (sign * s0 < 0.0) return 1;
      continue;
    }
    const double t = -s0 / k;
    if (sign * k > 0.0) lo = std::fmax(lo, t);
    else hi = std::fmin(hi, t);
  }
  if (!(hi - lo > UNITS.distance_tol)) return 1;
  if (line[3] <= line[4]) line[3] = lo, line[4] = hi;
  else line[3] = hi, line[4] = lo;
  return 0;
}

void ellnorm(const ElemPtr& ellipse) {
  int32_t spans = 0, status = 1;
  double u0 = 0.0, u1 = 0.0, p1[2], p2[2];
  EllipseRecord r{};
  if (C_splin_range(&ellipse, &spans, &u0, &u1) != 0 || C_splin_evlpar(&ellipse, u0, p1, nullptr, nullptr) != 0 ||
      C_splin_evlpar(&ellipse, u1, p2, nullptr, nullptr) != 0)
    return;
  if (C_mgqry_rdell(&ellipse, &r, &status) != 0 || status != 0) return;
  double data[47];
  if (C_mgcrt_elldat(&r, data, &status) != 0 || status != 0) return;
  if (C_mgrpl_replce(&ellipse, 47, 0, data) != 0) return;
  // A closed ellipse keeps the full range the data brought.
  if (std::hypot(p2[0] - p1[0], p2[1] - p1[1]) < UNITS.distance_tol) return;
  double a = 0.0, b = 0.0, foot[2];
  if (C_splin_nearpt(&ellipse, p1, &a, foot) != 0 || C_splin_nearpt(&ellipse, p2, &b, foot) != 0) return;
  const double ka = std::fmin(std::floor(a), 4.0), kb = std::fmin(std::floor(b), 4.0);
  const double range[4] = {ka, a - ka, kb, b - kb};
  C_mgrpl_replce(&ellipse, 4, 0, range);
}

}  // namespace fkce
