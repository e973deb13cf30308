// The routines that carry what a view holds into the active view: one
// point through the perspective record, the point transfer with or without
// it, a text's origin, angles and sizes, the image of a circle, and the
// repair of an ellipse record whose one axis has collapsed.
#include <cmath>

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

}  // namespace fkce
