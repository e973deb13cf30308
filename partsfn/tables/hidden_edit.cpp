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

// A place on a curve: its segment and the fraction within it.
struct CurvePos {
  double seg = 0, fr = 0;
};

constexpr int32_t kMaxPassages = 100;

// The passages of a curve through a point: the point's projections on it
// that lie within the curve's shown range (lo to hi, across the seam when
// hi is below lo) and within the tolerance of the point, a passage equal
// to the one before skipped.
std::vector<CurvePos> passages(const ElemPtr* e, const double* point, double lo, double hi) {
  std::vector<CurvePos> out;
  int32_t count = 0, spans[kMaxPassages];
  double fractions[kMaxPassages];
  if (C_splin_prjrp(e, point, kMaxPassages, &count, spans, fractions) != 0) return out;
  const double tol = std::fabs(UNITS.distance_tol);
  const bool wraps = hi < lo;
  for (int32_t k = 0; k < count; ++k) {
    const double u = curve_value(spans[k], fractions[k]);
    const bool after_start = parts_compare_tol(u, lo) != 2, before_end = parts_compare_tol(u, hi) != 1;
    if (wraps ? !(after_start || before_end) : !(after_start && before_end)) continue;
    double at[2], d1[2], d2[2];
    if (C_splin_evlpar(e, spans[k] + fractions[k], at, d1, d2) != 0) continue;
    const double dx = at[0] - point[0], dy = at[1] - point[1];
    if (dx * dx + dy * dy > tol * tol) continue;
    if (!out.empty() && parts_compare_tol(curve_value(out.back().seg, out.back().fr), u) == 0) continue;
    out.push_back(CurvePos{static_cast<double>(spans[k]), fractions[k]});
  }
  return out;
}

// The passage nearest in parameter to `target`.
CurvePos nearest_passage(const std::vector<CurvePos>& list, double target) {
  CurvePos best = list.front();
  for (const CurvePos& c : list)
    if (std::fabs(curve_value(c.seg, c.fr) - target) < std::fabs(curve_value(best.seg, best.fr) - target)) best = c;
  return best;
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
  // A curve shown from its first segment to the end of its last is closed
  // only when it comes back to its start (an ellipse does): a chain shown
  // whole has two ends, and a stretch on it runs between its two places,
  // whichever comes first.
  double first[2], last[2], t1[2], t2[2];
  int32_t ends = 0;
  const bool meets = C_mgqry_endpts(e, first, last, t1, t2, &ends) == 0 && ends == 0 &&
                     parts_compare_tol(first[0], last[0]) == 0 && parts_compare_tol(first[1], last[1]) == 0;
  const bool closed = (meets && s0 == 1 && parts_compare_tol(f0, 0.0) == 0 && s1 == segments &&
                       parts_compare_tol(f1, 1.0) == 0) ||
                      (s1 == s0 - 1 && parts_compare_tol(f0 + f1, 1.0) == 0);
  double seg1 = 0, fr1 = 0, seg2 = 0, fr2 = 0;
  int32_t st1 = C_fkrl1_rlsdta(e, p1, &seg1, &fr1), st2 = C_fkrl1_rlsdta(e, p2, &seg2, &fr2);
  if (sub != 1) {
    // Other kinds: an absent point counts as not on the curve.
    if (absent & 1) st1 = 2;
    if (absent & 2) st2 = 2;
    if (st1 == 2 && st2 == 2) return kEditRefused;
    // Each present point by where the curve passes it: one passage
    // replaces the point's parameter, several are a list to choose from.
    const double lo = curve_value(s0, f0), hi = curve_value(s1, f1);
    std::vector<CurvePos> list1, list2;
    if (!(absent & 1)) list1 = passages(e, p1, lo, hi);
    if (!(absent & 2)) list2 = passages(e, p2, lo, hi);
    const auto take = [](const CurvePos& c, double* seg, double* fr, int32_t* st) {
      *seg = c.seg, *fr = c.fr, *st = 0;
    };
    if (list1.size() == 1) take(list1[0], &seg1, &fr1, &st1);
    if (list2.size() == 1) take(list2[0], &seg2, &fr2, &st2);
    if (st1 == 2 || st2 == 2) {
      // From the present point to the end of the curve nearer the absent
      // boundary's stand-in.
      const double* missing = st1 == 2 ? p1 : p2;
      if (C_mgqry_endpts(e, first, last, t1, t2, &ends) != 0 || ends != 0) return kEditRefused;
      const bool to_end = C_geom_nearpt(first, last, missing) == 2;
      const std::vector<CurvePos>& list = st1 == 2 ? list2 : list1;
      CurvePos at{st1 == 2 ? seg2 : seg1, st1 == 2 ? fr2 : fr1};
      if (list.size() > 1) at = nearest_passage(list, to_end ? hi : lo);
      if (to_end) put_curve(out, at.seg, at.fr, s1, f1);
      else put_curve(out, s0, f0, at.seg, at.fr);
      return kEditOneInterval;
    }
    if (list1.size() > 1 && list2.size() > 1) {
      // The two passages nearest each other.
      CurvePos a = list1.front(), b = list2.front();
      for (const CurvePos& c : list1) {
        const CurvePos d = nearest_passage(list2, curve_value(c.seg, c.fr));
        if (std::fabs(curve_value(c.seg, c.fr) - curve_value(d.seg, d.fr)) <
            std::fabs(curve_value(a.seg, a.fr) - curve_value(b.seg, b.fr)))
          a = c, b = d;
      }
      take(a, &seg1, &fr1, &st1);
      take(b, &seg2, &fr2, &st2);
    } else if (list1.size() > 1) {
      take(nearest_passage(list1, curve_value(seg2, fr2)), &seg1, &fr1, &st1);
    } else if (list2.size() > 1) {
      take(nearest_passage(list2, curve_value(seg1, fr1)), &seg2, &fr2, &st2);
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
