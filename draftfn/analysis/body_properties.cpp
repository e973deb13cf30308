// The body a region makes: the region's moments moved into axes fitted to
// the body (the axis of revolution, or the side view's normal), the exact
// volume integrals there, and the result turned back into the region view
// and placed into model axes.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "draftfn/analysis/mass_properties.h"

namespace draftfn_analysis {

namespace {

constexpr double kSmall = kStripThreshold;       // an axis this close to x runs along x
constexpr double kRevolvedVolume = kMassThreshold;
constexpr double kExtrudedVolume = 1e-12;
constexpr double kHalfTurnRadians = M_PI;

// The 3 by 3 transpose of a row-major matrix.
void transpose3(const double* a, double* t) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[3 * j + i] = a[3 * i + j];
}

// Turns a body result's first moments and inertia tensor by the rotation
// q (rows): the vector becomes q v, the tensor q I q^T.
void rotate_body(MpResult* r, const double* q) {
  double* v = r->v;
  const double m[3] = {v[2], v[3], v[4]};
  for (int i = 0; i < 3; ++i) v[2 + i] = q[3 * i] * m[0] + q[3 * i + 1] * m[1] + q[3 * i + 2] * m[2];
  const double inertia[9] = {v[5], -v[8], -v[9], -v[8], v[6], -v[10], -v[9], -v[10], v[7]};
  double qt[9], tmp[9], out[9];
  transpose3(q, qt);
  fkan_mat3mul(q, inertia, tmp);
  fkan_mat3mul(tmp, qt, out);
  v[5] = out[0];
  v[6] = out[4];
  v[7] = out[8];
  v[8] = -out[1];
  v[9] = -out[2];
  v[10] = -out[5];
}

// Moves a body of mass m by d: its first moments gain m d, the moments
// about the origin the cross terms of the move (the parallel-axis rule
// written with the first moments, so a body of any mass moves the same).
void translate_body(MpResult* r, double m, const double* d) {
  double* v = r->v;
  const double sx = v[2], sy = v[3], sz = v[4];
  v[2] += m * d[0];
  v[3] += m * d[1];
  v[4] += m * d[2];
  const double qx = 2.0 * sx * d[0] + m * d[0] * d[0];
  const double qy = 2.0 * sy * d[1] + m * d[1] * d[1];
  const double qz = 2.0 * sz * d[2] + m * d[2] * d[2];
  v[5] += qy + qz;
  v[6] += qx + qz;
  v[7] += qx + qy;
  v[8] += sx * d[1] + sy * d[0] + m * d[0] * d[1];
  v[9] += sx * d[2] + sz * d[0] + m * d[0] * d[2];
  v[10] += sy * d[2] + sz * d[1] + m * d[1] * d[2];
}

// The rotation about z by theta (rows): body axes back into the region's.
void turn_about_z(double theta, double* q) {
  const double c = std::cos(theta), s = std::sin(theta);
  const double m[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) q[k] = m[k];
}

// The largest of |a + r cos(phi - psi)| for phi from lo to hi: at the ends
// of the sweep, or where the cosine is 1 or -1 within it.
double swept_reach(double a, double r, double psi, double lo, double hi) {
  if (hi - lo >= 2.0 * M_PI) return std::max(std::fabs(a + r), std::fabs(a - r));
  double best = std::max(std::fabs(a + r * std::cos(lo - psi)), std::fabs(a + r * std::cos(hi - psi)));
  for (const double sign : {1.0, -1.0}) {
    double u = std::fmod(psi + (sign > 0 ? 0.0 : M_PI) - lo, 2.0 * M_PI);
    if (u < 0) u += 2.0 * M_PI;
    if (lo + u <= hi) best = std::max(best, std::fabs(a + sign * r));
  }
  return best;
}

// The body's reach: the largest |coordinate| in model axes of the box of
// the body the loop's points make, each point carried through the body's
// frame (turned by theta about z, moved by shift, then placed by the view
// into the model), swept along its arc or taken at both faces.
double body_reach(int32_t mode, double theta, const double* shift, double alpha, double beta, double s1, double s2,
                  double i1, double i2) {
  const MpSession& ms = mp_session();
  double g[9], q[9], m[9];
  fkan_viewmat(ms.placement, g);
  turn_about_z(theta, q);
  fkan_mat3mul(g, q, m);
  double t[3];
  for (int k = 0; k < 3; ++k) t[k] = g[3 * k] * shift[0] + g[3 * k + 1] * shift[1] + ms.placement[9 + k];
  const std::vector<double>& pts = loop_points();
  const double c = std::cos(theta), sn = std::sin(theta);
  double reach = 0.0;
  for (size_t i = 0; i + 1 < pts.size(); i += 2) {
    const double dx = pts[i] - shift[0], dy = pts[i + 1] - shift[1];
    const double x = c * dx + sn * dy, y = -sn * dx + c * dy;
    for (int k = 0; k < 3; ++k) {
      const double* row = m + 3 * k;
      if (mode == kModeRevolved) {
        const double b = y * row[1], e = y * row[2];
        reach = std::max(reach, swept_reach(row[0] * x + t[k], std::hypot(b, e), std::atan2(e, b),
                                            beta - alpha / 2.0, beta + alpha / 2.0));
      } else {
        for (double z : {s1 * y + i1, s2 * y + i2})
          reach = std::max(reach, std::fabs(row[0] * x + row[1] * y + row[2] * z + t[k]));
      }
    }
  }
  return reach;
}

double g_body_reach = 0.0;

}  // namespace

double last_body_reach() { return g_body_reach; }

void fkan_mat3mul(const double* a, const double* b, double* c) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

void fkan_mat2mul(const double* a, const double* b, double* c) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) c[2 * i + j] = a[2 * i] * b[j] + a[2 * i + 1] * b[2 + j];
}

void fkan_viewmat(const double* placement, double* g) {
  // The placement keeps the rotation by columns.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[3 * i + j] = placement[3 * j + i];
}

// The integrals of (x - dx)^p (y - dy)^q by their binomial expansions.
void fkan_momshift(const RegionMoments& s, RegionMoments* out, double dx, double dy) {
  const double* S = s.v;
  RegionMoments r;
  double* o = r.v;
  o[0] = S[0];
  o[1] = S[1] - S[0] * dx;
  o[2] = S[2] - S[0] * dy;
  o[3] = S[3] - 2.0 * dy * S[2] + S[0] * dy * dy;
  o[4] = S[4] - 2.0 * dx * S[1] + S[0] * dx * dx;
  o[5] = S[5] - dx * S[2] - dy * S[1] + S[0] * dx * dy;
  o[6] = S[6] - dy * (S[0] * dy * dy + 3.0 * S[3] - 3.0 * dy * S[2]);
  o[7] = S[7] - dx * (S[0] * dx * dx + 3.0 * S[4] - 3.0 * dx * S[1]);
  o[8] = S[8] - dx * (S[0] * dy * dy + S[3] - 2.0 * dy * S[2]) - dy * (2.0 * S[5] - dy * S[1]);
  o[9] = S[9] - dy * (S[0] * dx * dx + S[4] - 2.0 * dx * S[1]) - dx * (2.0 * S[5] - dx * S[2]);
  o[10] = S[10];
  *out = r;
}

// The moments in axes turned by theta: x' = c x + s y, y' = -s x + c y.
// The second moments turn as the area's inertia tensor; the third ones are
// the cubes of x' and y' expanded.
void fkan_momrot(const RegionMoments& s, RegionMoments* out, double theta) {
  const double* S = s.v;
  const double c = std::cos(theta), n = std::sin(theta);
  RegionMoments r;
  double* o = r.v;
  o[0] = S[0];
  o[1] = c * S[1] + n * S[2];
  o[2] = -n * S[1] + c * S[2];
  const double rot[4] = {c, n, -n, c}, rot_t[4] = {c, -n, n, c};
  const double j[4] = {S[3], -S[5], -S[5], S[4]};
  double tmp[4], jr[4];
  fkan_mat2mul(rot, j, tmp);
  fkan_mat2mul(tmp, rot_t, jr);
  o[3] = jr[0];
  o[4] = jr[3];
  o[5] = -jr[1];
  // S6 y3, S7 x3, S8 x y2, S9 x2 y.
  const double c2 = c * c, n2 = n * n;
  o[6] = -n * n2 * S[7] + 3.0 * n2 * c * S[9] - 3.0 * n * c2 * S[8] + c * c2 * S[6];
  o[7] = c * c2 * S[7] + 3.0 * c2 * n * S[9] + 3.0 * c * n2 * S[8] + n * n2 * S[6];
  o[8] = c * n2 * S[7] + (n * n2 - 2.0 * n * c2) * S[9] + (c * c2 - 2.0 * n2 * c) * S[8] + n * c2 * S[6];
  o[9] = -n * c2 * S[7] + (c * c2 - 2.0 * c * n2) * S[9] + (2.0 * c2 * n - n * n2) * S[8] + n2 * c * S[6];
  o[10] = S[10];
  *out = r;
}

// The region extruded between z = s1 y + i1 and z = s2 y + i2, the z
// integrals done in closed form.  Slot 1 is the volume, the others carry
// the density.
void fkan_plateprp(const RegionMoments& s, double s1, double s2, double i1, double i2, double density,
                   MpResult* out) {
  const double* S = s.v;
  const double ds = s2 - s1, di = i2 - i1, q2 = i2 * i2 - i1 * i1, m = i2 * s2 - i1 * s1;
  const double p2 = s2 * s2 - s1 * s1, q3 = i2 * i2 * i2 - i1 * i1 * i1;
  const double x1 = i2 * i2 * s2 - i1 * i1 * s1, x2 = i2 * s2 * s2 - i1 * s1 * s1;
  const double p3 = s2 * s2 * s2 - s1 * s1 * s1;
  const double r = density;
  double* v = out->v;
  v[1] = S[2] * ds + S[0] * di;
  v[2] = r * (S[5] * ds + S[1] * di);
  v[3] = r * (S[2] * di + S[3] * ds);
  v[4] = r * ((S[0] * q2 + S[3] * p2) * 0.5 + S[2] * m);
  v[5] = r * ((p3 / 3.0 + ds) * S[6] + (di + x2) * S[3] + S[0] * q3 / 3.0 + S[2] * x1);
  v[6] = r * ((S[0] * q3 + S[6] * p3) / 3.0 + S[4] * di + S[9] * ds + S[3] * x2 + S[2] * x1);
  v[7] = r * ((S[3] + S[4]) * di + (S[9] + S[6]) * ds);
  v[8] = r * (S[5] * di + S[8] * ds);
  v[9] = r * ((S[1] * q2 + S[8] * p2) / 2.0 + S[5] * m);
  v[10] = r * ((S[2] * q2 + S[6] * p2) / 2.0 + S[3] * m);
}

// The region (y >= 0) swept about the x axis from beta - alpha/2 to
// beta + alpha/2: the angular integrals of the sweep in closed form.
void fkan_revprp(const RegionMoments& s, double alpha, double beta, double density, MpResult* out) {
  const double* S = s.v;
  const double h = std::sin(alpha / 2.0), r = density;
  const double sa = std::sin(alpha), c2b = std::cos(2.0 * beta);
  double* v = out->v;
  v[1] = alpha * S[2];
  v[2] = r * alpha * S[5];
  v[3] = r * 2.0 * S[3] * h * std::cos(beta);
  v[4] = r * 2.0 * S[3] * h * std::sin(beta);
  v[5] = r * alpha * S[6];
  v[6] = r * ((alpha - sa * c2b) * S[6] / 2.0 + alpha * S[9]);
  v[7] = r * ((alpha + sa * c2b) * S[6] / 2.0 + alpha * S[9]);
  v[8] = r * 2.0 * S[8] * h * std::cos(beta);
  v[9] = r * 2.0 * S[8] * h * std::sin(beta);
  v[10] = r * S[6] * sa * std::sin(beta) * std::cos(beta);
}

void fkan_tomodel(MpResult* r, const double* placement, double density) {
  double g[9];
  fkan_viewmat(placement, g);
  rotate_body(r, g);
  translate_body(r, r->v[1] * density, placement + 9);
}

void fkan_moveto(MpResult* r, const double* point) {
  const double d[3] = {r->at[0] - point[0], r->at[1] - point[1], r->at[2] - point[2]};
  translate_body(r, r->v[1], d);
  for (int k = 0; k < 3; ++k) r->at[k] = point[k];
}

int32_t fkan_bodyprp(int32_t mode, double alpha, double beta, double s1, double s2, double i1, double i2) {
  const MpSession& ms = mp_session();
  const double rho = ms.density;
  MpResult& out = body_slot();
  out = MpResult{};
  // The region's sums are about its first point r; the body is integrated
  // about a point p of its own (view axes) and only the point, not the
  // moments, is carried out to the model.
  RegionMoments s = saved_local_moments();
  const double* r = saved_reference();
  double theta = 0.0, shift[2] = {0, 0}, p[3] = {r[0], r[1], 0.0};
  const double sweep_centre = beta;
  if (mode == kModeRevolved) {
    const double a = ms.axis_line[0], b = ms.axis_line[1], c = ms.axis_line[2];
    theta = std::atan2(a, -b);
    // The axis point nearest the region's first point: the move to it is
    // across the axis and as short as the region's distance from it.
    const double t = (a * r[0] + b * r[1] - c) / (a * a + b * b);
    shift[0] = r[0] - t * a;
    shift[1] = r[1] - t * b;
    p[0] = shift[0];
    p[1] = shift[1];
    fkan_momshift(s, &s, shift[0] - r[0], shift[1] - r[1]);
    fkan_momrot(s, &s, theta);
    if (s.v[2] < kSignThreshold) {
      // The region on the negative side of the axis: its mirror image,
      // swept half a turn further round.
      for (int k : {2, 5, 6, 9}) s.v[k] = -s.v[k];
      beta += kHalfTurnRadians;
    }
    fkan_revprp(s, alpha, beta, rho, &out);
    if (std::fabs(out.v[1]) < kRevolvedVolume) return 1;
  } else {
    theta = std::atan2(ms.direction[1], ms.direction[0]);
    fkan_momrot(s, &s, theta);
    // The face planes seen from r: z = s y + i with y now measured from r,
    // and z from the middle of the faces there.
    const double ry = -std::sin(theta) * r[0] + std::cos(theta) * r[1];
    const double h1 = s1 * ry + i1, h2 = s2 * ry + i2;
    p[2] = (h1 + h2) / 2.0;
    fkan_plateprp(s, s1, s2, h1 - p[2], h2 - p[2], rho, &out);
    if (std::fabs(out.v[1]) < kExtrudedVolume) return 1;
  }
  double q[9], g[9];
  turn_about_z(theta, q);
  rotate_body(&out, q);
  fkan_viewmat(ms.placement, g);
  rotate_body(&out, g);
  for (int k = 0; k < 3; ++k)
    out.at[k] = ms.placement[9 + k] + g[3 * k] * p[0] + g[3 * k + 1] * p[1] + g[3 * k + 2] * p[2];
  out.v[11] = rho;
  out.v[12] = out.v[1];
  out.v[13] = s.v[10];
  out.v[0] = 1.0;
  out.v[1] *= rho;
  // About the body's own centroid: the shift is within the body, so the
  // parallel-axis terms are of the body's own size.
  const double m = out.v[1];
  if (m != 0.0) {
    const double centroid[3] = {out.at[0] + out.v[2] / m, out.at[1] + out.v[3] / m, out.at[2] + out.v[4] / m};
    fkan_moveto(&out, centroid);
    out.v[2] = out.v[3] = out.v[4] = 0.0;
  }
  g_body_reach = body_reach(mode, theta, shift, alpha, sweep_centre, s1, s2, i1, i2);
  return 0;
}

int32_t fkan_mpcentr(double* out) {
  MpResult& t = mp_session().totals;
  double* v = t.v;
  // Totals without mass or volume have no centroid and no density.
  if (!(std::fabs(v[1]) >= kMassThreshold) || !(std::fabs(v[12]) >= kMassThreshold)) return 1;
  const double m = v[1];
  v[11] = v[1] / v[12];
  // The centroid relative to the point the totals are about, then placed.
  const double cx = v[2] / m, cy = v[3] / m, cz = v[4] / m;
  v[5] -= m * (cy * cy + cz * cz);
  v[6] -= m * (cx * cx + cz * cz);
  v[7] -= m * (cx * cx + cy * cy);
  v[8] -= m * cx * cy;
  v[9] -= m * cx * cz;
  v[10] -= m * cy * cz;
  v[2] = t.at[0] + cx;
  v[3] = t.at[1] + cy;
  v[4] = t.at[2] + cz;
  for (int k = 0; k < kMpSlots; ++k) out[k] = v[k];
  return 0;
}

}  // namespace draftfn_analysis
