// Hidden-line editing geometry: where an element meets two boundaries, and
// the one or two intervals of it that lie between them.
#include "partsfn/tables/hidden_edit.h"

#include <cmath>
#include <vector>

#include "common/drafting_services.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kTurn = 6.283185307179586;

// A temporary copy of an element, erased when it goes.
class TempCopy {
 public:
  explicit TempCopy(const ElemPtr* source) {
    int32_t status = 0;
    if (!source || C_mgcrt_cpyelt(source, &copy_, &status) != 0 || status != 0) copy_ = ElemPtr{0, 0};
  }
  ~TempCopy() {
    int32_t status = 0;
    if (copy_.elem != 0) C_mgers_erasee(&copy_, &status);
  }
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;
  const ElemPtr* get() const { return &copy_; }
  bool ok() const { return copy_.elem != 0; }

 private:
  ElemPtr copy_{0, 0};
};

// A curve parameter as one number: the whole segment (read with 0.1 added)
// and the fraction, so that the end of a segment and the start of the next
// compare equal.
double curve_value(double segment, double fraction) { return std::floor(segment + 0.1) + fraction; }

void put_curve(double* out, double s0, double f0, double s1, double f1) {
  out[0] = s0, out[1] = f0, out[2] = s1, out[3] = f1;
}

int32_t hide_line(const ElemPtr* e, const double* row, const double* reference, const double* p1, const double* p2,
                  double* result) {
  if (C_fkrl1_rlbval(1, 2, e, row, reference, p1, p2, result, nullptr) == 1) return kEditOneInterval;
  double t1 = 0.0, t2 = 0.0;
  const int32_t s1 = C_fkrl1_rlldta(row, p1, &t1), s2 = C_fkrl1_rlldta(row, p2, &t2);
  const double start = row[3], end = row[4];
  double a = 0.0, b = 0.0;
  if (s1 == 0 && s2 == 1) a = start, b = t1;
  else if (s1 == 0 && s2 == 2) a = t1, b = end;
  else if (s1 == 1 && s2 == 0) a = start, b = t2;
  else if (s1 == 2 && s2 == 0) a = t2, b = end;
  else if ((s1 == 1 && s2 == 2) || (s1 == 2 && s2 == 1)) a = start, b = end;
  else return kEditRefused;
  result[0] = a, result[1] = b;
  return kEditOneInterval;
}

int32_t hide_arc(const double* arc, const double* p1, const double* p2, double* result) {
  double al1 = 0.0, al2 = 0.0;
  const int32_t s1 = C_fkrl1_rlcdta(arc, p1, &al1), s2 = C_fkrl1_rlcdta(arc, p2, &al2);
  double a1 = arc[3], a2 = arc[4];
  if (s1 == 0 && s2 == 0) {
    if (al1 > 0 && parts_compare_tol(al2, 0.0) == 0) al2 = kTurn;
    if (al2 >= al1) {
      result[0] = al1, result[1] = al2;
      return kEditOneInterval;
    }
    result[0] = al1, result[1] = a2, result[2] = a1, result[3] = al2;
    return kEditTwoIntervals;
  }
  if (s1 == 1 && s2 == 0) {
    if (al2 - a1 > kTurn) al2 -= kTurn;
    result[0] = a1, result[1] = al2;
    return kEditOneInterval;
  }
  if (s1 == 0 && s2 == 1) {
    if (a2 - al1 > kTurn) a2 -= kTurn;
    result[0] = al1, result[1] = a2;
    return kEditOneInterval;
  }
  return kEditRefused;
}

int32_t hide_curve(const ElemPtr* e, int32_t absent, const double* p1, const double* p2, double* out) {
  int32_t segments = 0, s0 = 0, s1 = 0;
  double f0 = 0.0, f1 = 0.0, closure[2] = {};
  if (C_splin_spinfo(e, &segments, &s0, &f0, &s1, &f1, closure) != 0) return kEditRefused;
  int32_t sub = 0, type = 0, third = 0, length = 0;
  C_mgqry_gethdr(e, &type, &sub, &third, &length);
  const bool closed = (s0 == 1 && parts_compare_tol(f0, 0.0) == 0 && s1 == segments &&
                       parts_compare_tol(f1, 1.0) == 0) ||
                      (s1 == s0 - 1 && parts_compare_tol(f0 + f1, 1.0) == 0);
  double seg1 = 0, fr1 = 0, seg2 = 0, fr2 = 0;
  int32_t st1 = C_fkrl1_rlsdta(e, p1, &seg1, &fr1), st2 = C_fkrl1_rlsdta(e, p2, &seg2, &fr2);
  if (sub != 1) {
    // Other kinds: an absent point counts as not on the curve.
    if (absent & 1) st1 = 2;
    if (absent & 2) st2 = 2;
    if (st1 == 2 && st2 == 2) return kEditRefused;
    if (st1 == 2 || st2 == 2) {
      // From the present point to the end of the curve nearer the absent
      // boundary's stand-in.
      const double* missing = st1 == 2 ? p1 : p2;
      const double seg = st1 == 2 ? seg2 : seg1, fr = st1 == 2 ? fr2 : fr1;
      double first[2], last[2], t1[2], t2[2];
      int32_t status = 0;
      if (C_mgqry_endpts(e, first, last, t1, t2, &status) != 0 || status != 0) return kEditRefused;
      if (C_geom_nearpt(first, last, missing) == 2) put_curve(out, seg, fr, s1, f1);
      else put_curve(out, s0, f0, seg, fr);
      return kEditOneInterval;
    }
  } else {
    if ((st1 == 1 && st2 == 1) || st1 == 2 || st2 == 2) return kEditRefused;
  }
  if (st1 == 0 && st2 == 0) {
    const double v1 = curve_value(seg1, fr1), v2 = curve_value(seg2, fr2);
    if (v1 <= v2 + 1e-12) {
      put_curve(out, seg1, fr1, seg2, fr2);
      return kEditOneInterval;
    }
    if (closed) {
      put_curve(out, seg1, fr1, s1, f1);
      put_curve(out + 4, s0, f0, seg2, fr2);
      return kEditTwoIntervals;
    }
    put_curve(out, seg2, fr2, seg1, fr1);
    return kEditOneInterval;
  }
  // One point found: towards the side where the other point's parameter lies.
  const bool first_found = st1 == 0;
  const double seg = first_found ? seg1 : seg2, fr = first_found ? fr1 : fr2;
  const double other = first_found ? curve_value(seg2, fr2) : curve_value(seg1, fr1);
  if (other >= curve_value(seg, fr)) put_curve(out, seg, fr, s1, f1);
  else put_curve(out, s0, f0, seg, fr);
  return kEditOneInterval;
}

}  // namespace

int32_t parts_compare_tol(double a, double b) {
  const double tol = std::fabs(UNITS.distance_tol);
  if (std::fabs(a - b) <= tol) return 0;
  return a > b ? 1 : 2;
}

extern "C" int32_t C_parts_elhide(const ElemPtr* element, int32_t absent, const double* reference,
                                  const double* point1, const double* point2, double* result, double* curve_result) {
  if (!element || !point1 || !point2) return kEditRefused;
  const int32_t type = C_mgqry_getgt(element);
  double row[5];
  if (type == 2 || type == 3) {
    if (C_mgqry_retrve(element, 5, 0, row) != 0 || !result) return kEditRefused;
    return type == 2 ? hide_line(element, row, reference, point1, point2, result)
                     : hide_arc(row, point1, point2, result);
  }
  if (type == 15 && curve_result) return hide_curve(element, absent, point1, point2, curve_result);
  return kEditRefused;
}

int32_t parts_edit_stretch(const ElemPtr* element, const ElemPtr* boundary1, const ElemPtr* boundary2,
                           const double* element_pick, const double* pick1, const double* pick2, double* result) {
  const TempCopy e(element), b1(boundary1), b2(boundary2);
  if (!e.ok() || !b1.ok() || !b2.ok()) return kEditRefused;
  const int32_t type = C_mgqry_getgt(e.get());
  double p1[2], p2[2];
  int32_t status1 = 1, status2 = 1;
  C_intsc_point(e.get(), b1.get(), pick1, pick1, p1, &status1);
  C_intsc_point(e.get(), b2.get(), pick2, pick2, p2, &status2);
  int32_t absent = 0;
  if (status1 != 0) absent |= 1, p1[0] = pick1[0], p1[1] = pick1[1];
  if (status2 != 0) absent |= 2, p2[0] = pick2[0], p2[1] = pick2[1];
  if ((absent != 0 && (type == 2 || type == 3)) || absent == 3) return kEditRefused;
  if (parts_compare_tol(p1[0], p2[0]) == 0 && parts_compare_tol(p1[1], p2[1]) == 0) return kEditRefused;
  const double* reference = type == 3 ? element_pick : p1;
  double line_result[4] = {}, curve_result[8] = {};
  const int32_t rc = C_parts_elhide(e.get(), absent, reference, p1, p2, line_result, curve_result);
  if (rc != kEditOneInterval && rc != kEditTwoIntervals) return kEditRefused;
  const int32_t intervals = rc == kEditTwoIntervals ? 2 : 1;
  if (type == 15) {
    for (int32_t i = 0; i < 4 * intervals; ++i) result[i] = curve_result[i];
  } else {
    for (int32_t i = 0; i < 2 * intervals; ++i) result[i] = line_result[i];
  }
  return rc;
}
