// Ellipses and elliptic arcs as type-15 curves of sub-type 1: the common
// curve header, four rational spans (quarter k of the swept angle at
// double 4 + 10k, each the exact rational quadratic of its quarter written
// as a cubic in Hermite form, derivatives of the weighted coordinates),
// the end point at doubles 44 and 45 (for a whole ellipse the start again)
// and the state word and a spare word in double 46.
#include <cmath>
#include <cstring>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kElDoubles = 47;

constexpr double kElTurn = 6.283185307179586;

void el_at(const EllipseRecord& r, double t, double* p) {
  p[0] = r.centre[0] + r.major[0] * std::cos(t) + r.minor[0] * std::sin(t);
  p[1] = r.centre[1] + r.major[1] * std::cos(t) + r.minor[1] * std::sin(t);
}

}  // namespace

extern "C" {

int32_t C_mgcrt_elldat(const EllipseRecord* r, double* d, int32_t* status) {
  if (status) *status = 1;
  const double sweep = r ? r->end - r->start : 0.0;
  if (!r || !(std::fabs(sweep) > 1e-12 && std::fabs(sweep) <= kElTurn + 1e-12) ||
      !(std::fabs(r->major[0] * r->minor[1] - r->major[1] * r->minor[0]) > 0))
    return 1;
  const double quarter = sweep / 4, c = std::cos(quarter / 2);
  const double head[4] = {1.0, 0.0, 4.0, 1.0};
  std::memcpy(d, head, sizeof head);
  for (int k = 0; k < 4; ++k) {
    const double t0 = r->start + quarter * k, mid = t0 + quarter / 2;
    double a[2], b[2], apex[2];
    el_at(*r, t0, a);
    el_at(*r, t0 + quarter, b);
    for (int i = 0; i < 2; ++i)
      apex[i] = r->centre[i] + (r->major[i] * std::cos(mid) + r->minor[i] * std::sin(mid)) / c;
    double* s = d + 4 + 10 * k;
    const double span[10] = {a[0], a[1], 2 * (c * apex[0] - a[0]), 2 * (c * apex[1] - a[1]), 1.0, 2 * (c - 1),
                             1.0, 2 * (1 - c), 2 * (b[0] - c * apex[0]), 2 * (b[1] - c * apex[1])};
    std::memcpy(s, span, sizeof span);
    if (k == 3) d[44] = b[0], d[45] = b[1];
  }
  d[46] = 0.0;
  if (status) *status = 0;
  return 0;
}

int32_t C_mgcrt_stoell(const int32_t* header, const EllipseRecord* r, ElemPtr* out, int32_t* status) {
  double d[kElDoubles];
  if (out) *out = ElemPtr{0, 0};
  if (C_mgcrt_elldat(r, d, status) != 0) return 1;
  int32_t tmpl[kElemAttrWords] = {15, 1, 1};
  if (header) std::memcpy(tmpl, header, 8 * sizeof(int32_t));
  tmpl[0] = 15;
  tmpl[1] = 1;
  return C_mgcrt_stoelm(tmpl, kElDoubles, d, nullptr, out, status);
}

int32_t C_mgqry_rdell(const ElemPtr* e, EllipseRecord* r, int32_t* status) {
  if (status) *status = 1;
  int32_t type = 0, sub = 0, third = 0, length = 0;
  double d[kElDoubles];
  if (!e || C_mgqry_gethdr(e, &type, &sub, &third, &length) != 0 || type != 15 || (sub & 0xFFFF) != 1 ||
      length < 2 * kElDoubles || C_mgqry_retrve(e, kElDoubles, 0, d) != 0)
    return 1;
  // Quarter 0: its start P0, the weight's slope 2 (c - 1) with c the cosine
  // of half a quarter, and the derivative of the point, 2 sin(q/2) E'(t0).
  const double c = 1 + d[9] / 2;
  if (!(c > 0 && c < 1)) return 1;
  const double q = 2 * std::acos(c), s = std::sin(q / 2);
  const double p0[2] = {d[4], d[5]}, p1[2] = {d[14], d[15]};
  const double v[2] = {(d[6] - d[9] * p0[0]) / (2 * s), (d[7] - d[9] * p0[1]) / (2 * s)};
  // P1 - C = (P0 - C) cos q + E'(t0) sin q gives the centre.
  double centre[2], u[2];
  for (int i = 0; i < 2; ++i) {
    centre[i] = (p1[i] - p0[i] * std::cos(q) - v[i] * std::sin(q)) / (1 - std::cos(q));
    u[i] = p0[i] - centre[i];
  }
  // (u, v) are conjugate semi-diameters at the start; the axes are the
  // pair square to each other, the start parameter measured from them.
  double turn = 0;
  const double uv = u[0] * v[0] + u[1] * v[1], uu = u[0] * u[0] + u[1] * u[1], vv = v[0] * v[0] + v[1] * v[1];
  if (std::fabs(uv) > 1e-12 * (uu + vv)) {
    turn = 0.5 * std::atan2(2 * uv, uu - vv);
  }
  const double ct = std::cos(turn), st = std::sin(turn);
  r->centre[0] = centre[0];
  r->centre[1] = centre[1];
  for (int i = 0; i < 2; ++i) {
    r->major[i] = u[i] * ct + v[i] * st;
    r->minor[i] = -u[i] * st + v[i] * ct;
  }
  r->start = turn == 0 ? 0.0 : std::fmod(kElTurn - turn, kElTurn);
  const double sweep = 4 * q;
  r->end = r->start + (std::fabs(sweep - kElTurn) < 1e-9 ? kElTurn : sweep);
  if (status) *status = 0;
  return 0;
}

int32_t C_mgrpl_chgell(const ElemPtr* e, const EllipseRecord* r, int32_t* status) {
  EllipseRecord old;
  double d[kElDoubles];
  if (C_mgqry_rdell(e, &old, status) != 0 || C_mgcrt_elldat(r, d, status) != 0) return 1;
  if (cu::take_store_refusal() || C_mgrpl_replce(e, kElDoubles - 1, 0, d) != 0) {
    if (status) *status = kCoreStoreRefused;
    return kCoreStoreRefused;
  }
  if (status) *status = 0;
  return 0;
}

int32_t C_mgqry_ellcen(const ElemPtr* e, double* centre, int32_t* status) {
  EllipseRecord r;
  if (C_mgqry_rdell(e, &r, status) != 0) return 1;
  centre[0] = r.centre[0];
  centre[1] = r.centre[1];
  return 0;
}

int32_t C_mgqry_ellaxs(const ElemPtr* e, double* centre, double* major, double* minor, int32_t* status) {
  if (cu::db().faults.axis_refusals > 0) {
    --cu::db().faults.axis_refusals;
    *status = 1;
    return 1;
  }
  EllipseRecord r;
  if (C_mgqry_rdell(e, &r, status) != 0) return 1;
  std::memcpy(centre, r.centre, sizeof r.centre);
  std::memcpy(major, r.major, sizeof r.major);
  std::memcpy(minor, r.minor, sizeof r.minor);
  return 0;
}

}  // extern "C"

namespace coreutil_host {
void refuse_ellipse_axes(int n) { cu::db().faults.axis_refusals = n; }
}  // namespace coreutil_host
