// The element offset kernels shared by the construction, offset and view
// families: one offset copy of a line, circle, text, ellipse or polyline,
// and the style copy from a source element to a new one.
#include <cmath>
#include <cstring>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/offset/offset_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/offset_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/offset_curves.h"
#include "platform/coreutil/part_edits.h"
#include "platform/coreutil/style_groups.h"

namespace {

constexpr int32_t kOfsStoreMode = 6;
constexpr double kOfsCircleTol = 1.0e-6;    // smallest radius of a circle copy
constexpr double kOfsTextAngleUnit = 2.0 * M_PI / 65536.0;  // a full turn in 16 bits
constexpr double kOfsBound = 1.0e-9;          // zero of the sign tests
constexpr double kOfsAxisFactor = 1.0;       // applied to the semi-axes in the collapse test
constexpr double kOfsInsideBound = 1.0;      // x'^2/a^2 + y'^2/b^2 on the ellipse

// Only the polyline kernel reads the pick position; the others work from the reference point
// alone.
struct OfsRef {
  double px, py;      // reference point
  double pickx, picky;  // pick position on the element
};

// The status starts at 1, so only an explicit 0 from the store counts as success. The element
// kernels turn anything else into their status 3.
int32_t ofs_store(int32_t type, int32_t sub, const double* d, int32_t n, ElemPtr* result) {
  int32_t tmpl[kElemAttrWords] = {type, sub, 1};
  int32_t st = 1;
  C_mgcrt_stoelm(tmpl, n, d, nullptr, result, &st);
  return st;
}

void ofs_erase(const ElemPtr& e) {
  int32_t st = 0;
  C_mgers_erasee(&e, &st);
}

// h is the reference point's place along the unit normal, on the same scale as the line's own
// constant. In modes 0 and 6 the sign of the distance is flipped, not set, so it should come in
// positive. With normal (0, 1), constant 2 and distance 3, a reference at y = 5 gives constant 5;
// one at y = 0 turns the distance into -3 and gives -1. The caller gets the signed value back.
int32_t ofs_line(int32_t mode, const ElemPtr* element, const OfsRef& ref, double* distance, ElemPtr* result) {
  double l[5];
  if (C_mgqry_retrve(element, 5, 0, l) != 0) return 2;
  const double h = l[0] * ref.px + l[1] * ref.py;
  if (mode == 1) {
    *distance = h - l[2];
    l[2] = h;
  } else {
    if ((mode == 0 || mode == 6) && l[2] > h) *distance = -*distance;
    l[2] += *distance;
  }
  return ofs_store(2, 0, l, 5, result) == 0 ? 0 : 3;
}

// Works like the line, with the radius in place of the constant: positive grows the circle. Radius
// 5, distance 1 and a reference 2 from the centre give distance -1 and radius 4.
int32_t ofs_circle(int32_t mode, const ElemPtr* element, const OfsRef& ref, double* distance, ElemPtr* result) {
  double c[5];
  if (C_mgqry_retrve(element, 5, 0, c) != 0) return 2;
  const double h = std::hypot(ref.px - c[0], ref.py - c[1]);
  if (mode == 1) {
    *distance = h - c[2];
    c[2] = h;
  } else {
    if ((mode == 0 || mode == 6) && c[2] > h) *distance = -*distance;
    c[2] += *distance;
  }
  // Written as a negated test so that a radius that is not a number is refused too. The distance
  // has already been changed by then, even though no copy is made.
  if (!(c[2] > kOfsCircleTol)) return 2;
  return ofs_store(3, 0, c, 5, result) == 0 ? 0 : 3;
}

// The copy keeps the whole text record and moves only its base point, along the normal (-sin, cos)
// of the base line. Mode 1 takes the distance from the reference; only mode 0 picks the side from
// it.
int32_t ofs_text(int32_t mode, const ElemPtr* element, int32_t sub, int32_t words, const OfsRef& ref,
                 double* distance, ElemPtr* result) {
  // The base point fills words 3 to 6, so a shorter record cannot hold it.
  if (words < 7) return 2;
  std::vector<int32_t> rec(static_cast<size_t>(words));
  if (C_mgqry_retrve_l(element, words, 0, rec.data()) != 0) return 2;
  // The low half of word 2 is a signed 16-bit angle: 16384 gives a quarter turn, and values with
  // the top bit set give negative angles.
  const double theta = static_cast<int16_t>(rec[2] & 0xFFFF) * kOfsTextAngleUnit;
  double x0 = 0.0, y0 = 0.0;
  // The doubles begin at an odd word, so they are copied bytewise rather than read through a
  // double pointer that might be misaligned.
  std::memcpy(&x0, &rec[3], sizeof x0);
  std::memcpy(&y0, &rec[5], sizeof y0);
  const double m = y0 * std::cos(theta) - x0 * std::sin(theta);
  const double o = ref.py * std::cos(theta) - ref.px * std::sin(theta);
  if (mode == 1) *distance = o - m;
  else if (mode == 0 && o < m) *distance = -*distance;
  x0 -= *distance * std::sin(theta);
  y0 += *distance * std::cos(theta);
  std::memcpy(&rec[3], &x0, sizeof x0);
  std::memcpy(&rec[5], &y0, sizeof y0);
  int32_t tmpl[kElemAttrWords] = {1000, sub == 4 ? 0 : sub, 1};
  int32_t st = 1;
  C_mgcrt_stoelm_l(tmpl, words, rec.data(), result, &st);
  return st == 0 ? 0 : 3;
}

// The crossing of two lines a x + b y = c; false when they are parallel.
bool ofs_cross(const double* l1, const double* l2, double* p) {
  // With unit normals the determinant is the sine of the angle between the lines, which makes the
  // bound below a test of angle. The lines x = 3 and y = 4 give 1 and the point (3, 4).
  const double det = l1[0] * l2[1] - l1[1] * l2[0];
  if (std::fabs(det) < 1.0e-12) return false;
  p[0] = (l1[2] * l2[1] - l1[1] * l2[2]) / det;
  p[1] = (l1[0] * l2[2] - l1[2] * l2[0]) / det;
  return true;
}

// Needs a unit normal, since s is used as the distance from q to the line. For the line y = 5 and
// q = (2, 3), s is -2 and the foot is (2, 5).
void ofs_foot(const double* l, const double* q, double* p) {
  const double s = l[0] * q[0] + l[1] * q[1] - l[2];
  p[0] = q[0] - s * l[0];
  p[1] = q[1] - s * l[1];
}

int32_t ofs_polyline(int32_t mode, const ElemPtr* element, const OfsRef& ref, double* distance, ElemPtr* result) {
  int32_t k = 0, st = 2;
  double line[5];
  const double pick[2] = {ref.pickx, ref.picky};
  if (C_mgqry_plseg(1, element, pick, &k, line, &st) != 0 || st == 2) return 1;
  int32_t n = 0;
  C_mgqry_plseg(2, element, nullptr, &n, line, &st);
  const double at[2] = {ref.px, ref.py};
  // This replaces the line found for the pick, so the side and the mode 1 distance are measured
  // from the segment found for the reference point. The pick merely has to find a segment.
  if (C_mgqry_plseg(1, element, at, &k, line, &st) != 0 || st == 2 || n < 1) return 1;
  const double h = line[0] * ref.px + line[1] * ref.py;
  if (mode == 1) *distance = h - line[2];
  else if (mode == 0 && line[2] > h) *distance = -*distance;
  // The vertices are computed here, in place of construction elements in
  // the model; parallel neighbours meet at the foot of the old vertex.
  std::vector<double> d(static_cast<size_t>(2 * (n + 1) + 1), 0.0);
  // The record is the vertex count followed by x, y pairs, and n segments have n + 1 vertices.
  // Three segments give a count of 4 and nine doubles, with the vertices at 1, 3, 5 and 7.
  d[0] = n + 1;
  std::vector<double> src(d.size());
  if (C_mgqry_retrve(element, static_cast<int32_t>(src.size()), 0, src.data()) != 0) return 2;
  double prev[5] = {}, cur[5] = {};
  for (int32_t s = 1; s <= n; ++s) {
    int32_t seg = s;
    if (C_mgqry_plseg(3, element, nullptr, &seg, cur, &st) != 0 || st != 0) return 2;
    // The segment is moved before it is crossed and before it becomes prev, so both lines at a
    // corner are already offset when they meet.
    cur[2] += *distance;
    double* v = &d[static_cast<size_t>(2 * s - 1)];
    const double* old = &src[static_cast<size_t>(2 * s - 1)];
    if (s == 1 || !ofs_cross(prev, cur, v)) ofs_foot(cur, old, v);
    std::memcpy(prev, cur, sizeof prev);
  }
  // The last vertex has no following segment to cross, so it is dropped square onto the last moved
  // one, as the first vertex was onto the first.
  ofs_foot(prev, &src[static_cast<size_t>(2 * n + 1)], &d[static_cast<size_t>(2 * n + 1)]);
  return ofs_store(21, 0, d.data(), static_cast<int32_t>(d.size()), result) == 0 ? 0 : 3;
}

// An offset curve on the picked curve's base (never an offset of an
// offset curve): the old offset plus the distance.
int32_t ofs_curve(int32_t mode, const ElemPtr* element, int32_t sub, const OfsRef& ref, double* distance,
                  ElemPtr* result) {
  ElemPtr base = *element;
  int32_t base_sub = sub, word10 = 0;
  double old = 0.0;
  if (sub == 2) {
    // An offset curve keeps its offset in double 4 (words 8 and 9) and its base element's number
    // in word 10, the same layout that is written further down.
    double five[5];
    if (C_mgqry_retrve(element, 5, 0, five) != 0 || C_mgqry_retrve_l(element, 1, 10, &word10) != 0) return 2;
    if (word10 == 0) return 1;
    base = ElemPtr{element->model, word10};
    old = five[4];
    base_sub = C_mgqry_getsgt(&base);
  }
  const double p[2] = {ref.px, ref.py};
  double f[2], t[2];
  int32_t st = 1;
  // The foot and tangent come from the picked curve, not from its base, so the distance counts
  // from what was picked. An old offset of 2 and a distance of 3 give 5 from the base.
  if (C_mgqry_crvnpt(element, p, f, t, &st) != 0 || st != 0) return 2;
  const double dx = p[0] - f[0], dy = p[1] - f[1];
  // The cross product of tangent and offset vector is positive to the left of the curve. Tangent
  // (1, 0) and a reference 2 below the foot give -2.
  if (mode == 1) {
    *distance = std::copysign(std::hypot(dx, dy), t[0] * dy - t[1] * dx);
  } else if (mode == 0 && t[1] * dx > t[0] * dy) {
    *distance = -*distance;
  }
  const double offset = old + *distance;
  double p1[2], p2[2], e1[2], e2[2];
  if (base_sub == 4) {
    if (C_mgqry_endpts(&base, p1, p2, e1, e2, &st) != 0 || st != 0) return 2;
    // A positive product with the offset means the copy goes to the side on which the chord lies
    // from the start direction. There the offset may not exceed the chord's length: a chord of 4
    // refuses 5.
    const double cross = e1[0] * (p2[1] - p1[1]) - e1[1] * (p2[0] - p1[0]);
    if (cross * offset > kOfsBound && std::fabs(offset) > std::hypot(p2[0] - p1[0], p2[1] - p1[1]) / kOfsAxisFactor)
      return 2;
  } else if (base_sub == 1) {
    EllArcData arc{};
    if (C_mgqry_endpts(&base, p1, p2, e1, e2, &st) != 0 || st != 0) return 2;
    C_fkan1_ellarc(&base, &arc, &st);
    if (st != 0) return 2;
    // The sign tells which way the ellipse runs about its centre. After the next line a positive o
    // means inward for either direction, and just that case is limited.
    const double sc = e1[0] * (p1[1] - arc.centre[1]) - e1[1] * (p1[0] - arc.centre[0]);
    const double o = sc > kOfsBound ? -offset : offset;
    if (o > kOfsBound) {
      double c[2], u[2], v[2];
      // Without the axes the offset is held to nothing.
      if (C_mgqry_ellaxs(&base, c, u, v, &st) != 0 || st != 0) return 2;
      // An inward offset may not exceed the shorter semi-axis: with semi-axes 5 and 3, an offset
      // of 4 is refused.
      if (std::fabs(offset) > std::fmin(std::hypot(u[0], u[1]), std::hypot(v[0], v[1]))) return 2;
    }
  }
  double head[4];
  if (C_mgqry_retrve(element, 4, 0, head) != 0 || C_mgqry_elmchk(element) == 0) return 2;
  int32_t words[kOffsetCurveWords] = {};
  std::memcpy(words, head, sizeof head);
  std::memcpy(&words[8], &offset, sizeof offset);
  words[10] = base.elem;
  result->model = 0;
  int32_t tmpl[kElemAttrWords] = {15, 2, 1};
  C_mgcrt_stoelm_l(tmpl, kOffsetCurveWords, words, result, &st);
  if (st != 0) return 3;
  C_mgrpl_replce_l(result, 1, 10, &base.elem);
  if (C_mgcrt_ofsfin(result, &st) != 0 || st != 0) {
    // The element is already stored at this point, so it must be erased or an unfinished curve
    // would stay in the model. The erase keeps its own status, which leaves st intact for the
    // choice below.
    ofs_erase(*result);
    return st == kCoreStoreRefused ? 3 : 2;
  }
  return 0;
}

// The header-copy path: style words and style groups from the source.
int32_t ofs_header_copy(const ElemPtr* source, const ElemPtr* copy) {
  int32_t from[kElemAttrWords] = {}, to[kElemAttrWords] = {};
  C_mgqry_retrvh(source, from);
  C_mgqry_retrvh(copy, to);
  // Word 6 is the owner pointer in this model database: it stays.
  for (int w : {3, 4, 5, 7}) to[w] = from[w];
  C_mgrpl_replch(copy, to);
  int32_t acode = 0, bcode = 0, bint = 0;
  double areal = 0.0, breal = 0.0;
  if (C_styl2_rdstya(source, &acode, &areal) != 0 || C_styl2_rdstyb(source, &bcode, &bint, &breal) != 0) return 1;
  if (acode >= 200 && C_styl2_wrstya(copy, acode, areal) != 0) return 1;
  if (bcode == 100 && C_styl2_wrstyb(copy, bcode, bint, breal) != 0) return 3;
  return 0;
}

}  // namespace

// The attribute switch has to be tested as well, because the menu reading leaves header_copy at
// its earlier value while attribute copying is on.
bool fkos::store_mode6() { return FKOSCM.active == 0 || (FKOSCM.attribute_copy == 0 && FKOSCM.header_copy != 0); }

// Attribute copying wins over header copying. While the family is not active the copy is left as
// it was stored.
int32_t fkos::style_tail(const ElemPtr* source, const ElemPtr* copy) {
  if (FKOSCM.active == 0) return 0;
  if (FKOSCM.attribute_copy != 0) {
    int32_t err = 0;
    C_fkos1_cpyatr(source, copy, &err);
    return err != 0 ? 3 : 0;
  }
  return FKOSCM.header_copy != 0 ? ofs_header_copy(source, copy) : 0;
}

extern "C" {

// Any failure erases the copy, so the caller must not use it once error is not 0. Since the style
// tail returns early when the family is inactive, the inactive branch below serves direct calls.
void C_fkos1_cpyatr(const ElemPtr* source, const ElemPtr* copy, int32_t* error) {
  *error = 0;
  int32_t from[kElemAttrWords] = {}, to[kElemAttrWords] = {};
  const auto fail = [&](int32_t code) {
    *error = code;
    ofs_erase(*copy);
  };
  if (C_mgqry_retrvh(source, from) != 0) return fail(1);
  const int32_t type = C_mgqry_getgt(copy);
  int32_t sw[kInheritSwitches] = {};
  C_styl2_gtinhert(sw);
  C_mgqry_retrvh(copy, to);
  // Word 6 is the owner pointer in this model database: only word 7 of the
  // pair is a style word here.
  if (FKOSCM.active == 0) to[7] = from[7];
  to[5] = sw[3] ? from[5] : FKDFST.header_word5;
  if (C_mgrpl_replch(copy, to) != 0) return fail(1);
  const bool drafted = type == 2 || type == 3 || type == 21 || type == 15;
  int32_t acode = 0;
  double areal = 0.0;
  if (sw[0]) {
    if (int32_t r = C_styl2_rdstya(source, &acode, &areal); r != 0) return fail(r);
  } else if (drafted) {
    // A positive override wins, -1 forces code 0, and other values fall back to the drafting
    // default.
    acode = FKDFS2.style_a_override > 0 ? FKDFS2.style_a_override
            : FKDFS2.style_a_override == -1 ? 0 : FKDFST.style_a_code;
  }
  if (int32_t r = C_styl2_wrstya(copy, acode, areal); r != 0) return fail(r);
  int32_t bcode = 0, bint = 0;
  double breal = 0.0;
  if (int32_t r = C_styl2_rdstyb(source, &bcode, &bint, &breal); r != 0) return fail(r);
  const bool s1 = sw[1] != 0, s2 = sw[2] != 0;
  // In short, the second switch decides for code 100 and the first for the other codes. Style b
  // that is not kept comes from the defaults, or is cleared for other element types and for style
  // a code 8.
  const bool keep = (s1 && s2) || (s2 && !s1 && bcode == 100) || (s1 && !s2 && bcode != 100);
  if (!keep) {
    if (drafted && acode != 8) {
      bcode = FKDFS2.style_b_code;
      bint = FKDFS2.style_b_int;
      breal = FKDFS2.style_b_real;
    } else {
      bcode = 0;
      bint = 0;
      breal = 0.0;
    }
  }
  if (int32_t r = C_styl2_wrstyb(copy, bcode, bint, breal); r != 0) return fail(r);
  if (sw[4] && source->model == copy->model) {
    if (int32_t r = C_styl2_cpmdat(source, copy); r != 0) return fail(r);
  }
}

// The copy is a similar ellipse about the same centre, not a curve at constant distance: rho is
// the change of the first semi-axis, and the other changes in proportion.
void C_fkos1_ofsell(int32_t mode, const ElemPtr* element, const double* reference, double* distance,
                    ElemPtr* result, int32_t* status) {
  *status = 0;
  double c[2], u[2], v[2];
  EllipseRecord rec{};
  int32_t st = 1;
  if (C_mgqry_ellaxs(element, c, u, v, &st) != 0 || st != 0 || C_mgqry_rdell(element, &rec, &st) != 0) {
    *status = 2;
    return;
  }
  const double a = std::hypot(u[0], u[1]), b = std::hypot(v[0], v[1]);
  // Both semi-axes must be positive before the ratio is formed, as it is divided by further down.
  if (!(a > 0.0) || !(b > 0.0)) {
    *status = 2;
    return;
  }
  const double r = b / a, theta = C_func1_atanx(u[1], u[0]);
  const double dx = reference[0] - c[0], dy = reference[1] - c[1];
  const double xp = std::cos(theta) * dx + std::sin(theta) * dy;
  const double yp = std::cos(theta) * dy - std::sin(theta) * dx;
  double rho = 0.0;
  if (mode == 1) {
    // This is the first semi-axis of the similar ellipse through the reference. Semi-axes 4 and 2
    // with a point at (0, 3) in the ellipse's own axes give 6, so rho is 2. The distance is handed
    // back without its sign.
    rho = std::sqrt(xp * xp + (yp / r) * (yp / r)) - a;
    *distance = std::fabs(rho);
  } else {
    rho = std::fabs(*distance);
    const bool inside = xp * xp / (a * a) + yp * yp / (b * b) < kOfsInsideBound;
    // A positive distance goes towards the reference's side and a negative one away from it. The
    // caller's distance is not changed here.
    if ((*distance > 0.0 && inside) || (*distance < 0.0 && !inside)) rho = -rho;
  }
  if ((a + rho) * kOfsAxisFactor < UNITS.distance_tol || (b + rho * r) * kOfsAxisFactor < UNITS.distance_tol) {
    *status = 2;
    return;
  }
  // Every point moves along its radius from the centre by the factor
  // (a + rho) / a: the same ellipse scaled about its centre, rebuilt in the
  // model's own quarter form (its quarters are rational spans).
  const double f = (a + rho) / a;
  // Scaling both axis vectors by one factor keeps direction and proportion: semi-axes 4 and 2 with
  // rho 2 become 6 and 3.
  for (int i = 0; i < 2; ++i) {
    rec.major[i] *= f;
    rec.minor[i] *= f;
  }
  double e[47];
  if (C_mgcrt_elldat(&rec, e, &st) != 0) {
    *status = 2;
    return;
  }
  *status = ofs_store(15, 1, e, 47, result) == 0 ? 0 : 3;
}

void C_fkos1_ofselm(int32_t mode, const ElemPtr* element, const double* reference, double* distance,
                    ElemPtr* result, int32_t* status) {
  *status = 0;
  int32_t type = 0, sub = 0, third = 0, words = 0;
  C_mgqry_gethdr(element, &type, &sub, &third, &words);
  const bool mode6 = fkos::store_mode6();
  // The mode is set here and released after the style tail, so a new case must break out of the
  // switch; a return in between would skip the release.
  if (mode6) C_mgoper_modset(1, kOfsStoreMode);
  // Four doubles are read whatever the element type, so the caller must supply the pick position
  // too.
  const OfsRef ref{reference[0], reference[1], reference[2], reference[3]};
  int32_t s = 1;
  switch (type) {
    case 2: s = ofs_line(mode, element, ref, distance, result); break;
    case 3: s = ofs_circle(mode, element, ref, distance, result); break;
    case 1000: s = ofs_text(mode, element, sub, words, ref, distance, result); break;
    case 21: s = ofs_polyline(mode, element, ref, distance, result); break;
    case 15:
      if (sub == 1 && FKOSC2.ellipse_switch == 1) C_fkos1_ofsell(mode, element, reference, distance, result, &s);
      else if (sub == 3) s = 1;
      else s = ofs_curve(mode, element, sub, ref, distance, result);
      break;
    default: s = 1;
  }
  // Styles are copied only onto a copy that was made; a failure here replaces the kernel's 0.
  if (s == 0) s = fkos::style_tail(element, result);
  if (mode6) C_mgoper_modset(2, kOfsStoreMode);
  *status = s;
}

}  // extern "C"
