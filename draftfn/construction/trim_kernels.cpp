// The trim-side, trim and offset-step kernels of the construction family.
// A corner, fillet or chamfer cuts each element back (or extends it) to
// where the new geometry meets it, keeping the side the operator picked.
#include <cmath>
#include <cstring>

#include "draftfn/construction/construction_kernels.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Decides which side of a cut an element keeps, and moves the element's end to that cut.
// fkcn_keepside finds a reference point for each element, and kn_flag compares it with the cut in
// the terms of the element type: segment and parameter for curves, direction for lines, angle for
// arcs. fkcn_trimel saves the old data in FKCNC2.copy and then rewrites the range or polyline
// vertex. The kernels share FKCNC2, whose p1 is the reference kn_flag reads, so fkcn_keepside
// changes it for a corner and puts it back before returning.
constexpr double kTrSideFactor = 4.0;        // the minimum distance s in display units
constexpr double kTrAngleTol = 1.0e-3;       // equal directions in the line test
constexpr double kTrEllipseWrap = 1.0;       // segment+parameter gap that wraps round an ellipse
constexpr double kTrUpperAngle = 2.0 * M_PI; // upper bound of an arc's start
constexpr double kTrSpanBound = 2.0 * M_PI;  // largest span of an arc
constexpr double kTrTurn = 2.0 * M_PI;

double kn_tol() { return UNITS.distance_tol; }

int32_t kn_type(const ElemPtr* e, int32_t* sub, int32_t* words) {
  int32_t type = 0, s = 0, third = 0, len = 0;
  C_mgqry_gethdr(e, &type, &s, &third, &len);
  if (sub) *sub = s;
  if (words) *words = len;
  return type;
}

void kn_erase(const ElemPtr& e) {
  int32_t st = 0;
  C_mgers_erasee(&e, &st);
}

// The segment and parameter of the curve point nearest p.  The whole curve
// is searched, not only its shown range, so that a cut outside the range
// is found where it lies; the range is put back at once.
bool kn_curve_foot(const ElemPtr* curve, const double* p, int32_t* k, double* t) {
  // Both reads come before the range is widened, so a failure here leaves the curve untouched.
  int32_t spans = 0;
  double range[4];
  if (C_splin_range(curve, &spans, nullptr, nullptr) != 0 || spans < 1) return false;
  if (C_mgqry_retrve(curve, 4, 0, range) != 0) return false;
  const double whole[4] = {1.0, 0.0, static_cast<double>(spans), 1.0};
  C_mgrpl_replce(curve, 4, 0, whole);
  double u = 0.0;
  const int32_t rc = C_splin_nearpt(curve, p, &u, nullptr);
  // The range is restored before the search result is tested, so a failed search cannot leave the
  // whole curve shown.
  C_mgrpl_replce(curve, 4, 0, range);
  if (rc != 0 || u < 1.0) return false;  // no foot on any segment
  *k = static_cast<int32_t>(std::floor(u));
  *t = u - *k;
  // The far end of the last segment comes out as the start of one that does not exist: with 4
  // spans, u = 5.0 gives k = 5, t = 0, which becomes k = 4, t = 1.
  if (*k > spans) *k = spans, *t = 1.0;
  return true;
}

// The start-side flag of one element against the reference point P1.
int32_t kn_flag(const ElemPtr* e, const double* cut, double s, int32_t* f) {
  // A flag of 1 means that P1 lies on the start side of the cut. The return value is 0 when the
  // flag is set, 1 when the side cannot be determined and 2 when the work point is refused.
  const double* p1 = FKCNC2.p1;
  int32_t sub = 0;
  const int32_t type = kn_type(e, &sub, nullptr);
  if (type == 15) {
    int32_t kp = 0, kr = 0;
    double tp = 0.0, tr = 0.0;
    if (!kn_curve_foot(e, cut, &kp, &tp) || !kn_curve_foot(e, p1, &kr, &tr)) return 1;
    *f = (kr < kp || (kr == kp && tp > tr)) ? 1 : 0;
    // On subtype 1 a wide gap means the short way round crosses the seam, so the order is
    // reversed. With the cut at 1.2 and P1 at 3.0 the flag is first 0, and the gap of 1.8 turns it
    // to 1.
    if (sub == 1 && std::fabs((kp + tp) - (kr + tr)) > kTrEllipseWrap) *f = 1 - *f;
    return 0;
  }
  // The foot of P1 through a work point; P1 off the element decides by
  // the nearer end.
  int32_t tmpl[kElemAttrWords] = {1, 0, 1};
  ElemPtr point{};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, 2, p1, nullptr, &point, &st);
  if (st == 100) return 2;
  double foot[2] = {0.0, 0.0};
  int32_t ist = 0;
  C_intsc_point(e, &point, FKCNC2.p1, FKCNC2.p2, foot, &ist);
  // Erased before any of the later returns, so the work point does not stay in the model.
  kn_erase(point);
  double e1[2], e2[2], g1[2], g2[2];
  int32_t est = 0;
  if (C_mgqry_endpts(e, e1, e2, g1, g2, &est) != 0 || est != 0) return 1;
  const bool on = ist == 0 && std::hypot(foot[0] - p1[0], foot[1] - p1[1]) <= kn_tol();
  if (!on) {
    *f = std::hypot(e2[0] - p1[0], e2[1] - p1[1]) >= std::hypot(e1[0] - p1[0], e1[1] - p1[1]) ? 1 : 0;
    return 0;
  }
  if (type == 2 || type == 21) {
    const double len = std::hypot(e1[0] - e2[0], e1[1] - e2[1]);
    const double d1 = std::hypot(e1[0] - cut[0], e1[1] - cut[1]);
    const double d2 = std::hypot(e2[0] - cut[0], e2[1] - cut[1]);
    // With the cut close to an end or beyond the line, directions no longer tell the sides apart;
    // the end farther from the cut gives the kept side.
    if (d1 < s || d2 < s || d1 > len || d2 > len) {
      *f = d1 >= d2 ? 1 : 0;
      return 0;
    }
    const double a1 = C_func1_atanx(cut[1] - e1[1], cut[0] - e1[0]);
    const double a2 = C_func1_atanx(cut[1] - foot[1], cut[0] - foot[0]);
    // Seen from the start and from the foot, the cut lies in the same direction only if the foot
    // is on the start side. For a line from x = 0 to 10 cut at 6, a foot at 2 gives 1 and a foot
    // at 8 gives 0. The second test accepts equal directions that fall on either side of a full
    // turn.
    const double diff = std::fabs(a1 - a2);
    *f = (diff < kTrAngleTol || std::fabs(diff - kTrTurn) < kTrAngleTol) ? 1 : 0;
    return 0;
  }
  if (type != 3) return 1;
  double c[5];
  if (C_mgqry_retrve(e, 5, 0, c) != 0) return 1;
  const double cut_angle = C_func1_atanx(cut[1] - c[1], cut[0] - c[0]);
  const double foot_angle = C_func1_atanx(foot[1] - c[1], foot[0] - c[0]);
  double start = c[3], end = c[4], phi = cut_angle;
  if (start < 0.0) {
    start += kTrTurn;
    end += kTrTurn;
  } else if (end <= 0.0) {
    end += kTrTurn;
  }
  if (start > phi) phi += kTrTurn;
  // The cut lies inside the arc: a foot up to half a turn ahead of it is on the end side, anything
  // farther counts as behind it. With the cut at 1.0, a foot at 2.0 gives 0, while one at 0.5
  // becomes 6.78 and gives 1.
  if (end > phi) {
    double psi = foot_angle;
    while (psi < cut_angle) psi += kTrTurn;
    *f = (psi < cut_angle || psi > cut_angle + M_PI) ? 1 : 0;
  } else {
    double psi = foot_angle;
    if (psi < start) psi += kTrTurn;
    *f = psi <= phi ? 1 : 0;
    // The cut lies outside the arc and may be nearer going backwards. For an arc from 0 to 1 with
    // the foot at 0.5, a cut at 2 gives 1, but a cut at 6 is 5.5 away and flips the flag to 0.
    if (std::fabs(phi - psi) > M_PI) *f = 1 - *f;
  }
  return 0;
}

}  // namespace

void fkcn_keepside(int32_t mode, ElemPtr* first, ElemPtr* second, const double* cut, int32_t* first_flag,
                   int32_t* second_flag, int32_t* status) {
  *status = 0;
  // The distance follows the display scale but never drops below the model tolerance; it serves
  // both as the fillet radius and as the near-end limit in kn_flag.
  double s = SSR_qval_MMPixel() * kTrSideFactor;
  if (s < kn_tol()) s = kn_tol();
  const int count = mode == 0 ? 2 : 1;
  ElemPtr* elements[2] = {first, second};
  // Both pointers are read whatever the mode, so second must point to an element even when only
  // the first is examined.
  ElemPtr caller[2] = {*first, *second};
  ElemPtr segment[2] = {};
  // A polyline is worked on through its picked segment, stored as a line
  // for the time of the call.
  for (int i = 0; i < count && *status == 0; ++i) {
    if (kn_type(elements[i], nullptr, nullptr) != 21) continue;
    const ElemPtr& item_first = FKCNCM.elements[0];
    const bool is_first = caller[i].model == item_first.model && caller[i].elem == item_first.elem;
    int32_t k = 0, pst = 2;
    double line[5];
    if (C_mgqry_plseg(1, elements[i], is_first ? FKCNCM.pick1 : FKCNCM.pick2, &k, line, &pst) != 0 || pst == 2) {
      *status = 1;
      break;
    }
    int32_t tmpl[kElemAttrWords] = {2};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, 5, line, nullptr, &segment[i], &st);
    if (st != 0) {
      *status = 2;
      break;
    }
    *elements[i] = segment[i];
  }
  const Fkcnc2Block saved = FKCNC2;
  double second_ref[2] = {0.0, 0.0};
  if (*status == 0 && mode == 0) {
    // The reference points of a corner are the touching points of a small
    // fillet between the two elements.
    double record[4] = {saved.p1[0], saved.p1[1], saved.p2[0], saved.p2[1]};
    double arc[5], corner[2], t1[2], t2[2];
    int32_t separate = 0, st = 0;
    fkcn_fillet(first, second, 0, 0, &separate, s, record, arc, corner, t1, t2, &st);
    if (st != 0) {
      *status = st == 2 ? 2 : 1;
    } else {
      FKCNC2.p1[0] = t1[0], FKCNC2.p1[1] = t1[1];
      FKCNC2.p2[0] = t2[0], FKCNC2.p2[1] = t2[1];
      second_ref[0] = t2[0], second_ref[1] = t2[1];
    }
  }
  int32_t flags[2] = {0, 0};
  for (int i = 0; i < count && *status == 0; ++i) {
    // kn_flag looks only at p1, so the second element's touching point has to be moved there.
    if (i == 1) FKCNC2.p1[0] = second_ref[0], FKCNC2.p1[1] = second_ref[1];
    *status = kn_flag(elements[i], cut, s, &flags[i]);
  }
  if (*status == 0) {
    *first_flag = flags[0];
    if (mode == 0) *second_flag = flags[1];
  }
  // Copies back four doubles, which relies on p1 and p2 standing first in the block.
  if (mode == 0) std::memcpy(&FKCNC2, &saved, 4 * sizeof(double));
  // Runs after failures too, so that the work lines are erased and the caller's pointers name the
  // polylines again.
  for (int i = 0; i < 2; ++i) {
    if (segment[i].elem == 0) continue;
    kn_erase(segment[i]);
    *elements[i] = caller[i];
  }
}

void fkcn_trimel(int32_t mode, ElemPtr* element, int32_t copy_index, const double* cut, const double* near1,
                 const double* near2, int32_t segment, int32_t* end_side, const double* polyline_pick,
                 int32_t* status) {
  (void)mode;
  (void)near1;
  (void)near2;
  (void)polyline_pick;
  *status = 0;
  int32_t sub = 0, words = 0;
  const int32_t type = kn_type(element, &sub, &words);
  double d[10] = {};
  int32_t n = 0;
  if (type == 21) {
    int32_t k = segment;
    double line[5];
    int32_t pst = 2;
    if (C_mgqry_plseg(3, element, nullptr, &k, line, &pst) != 0) {
      *status = 1;
      return;
    }
    d[0] = line[0], d[1] = line[1];
    n = 2;
  } else {
    n = words / 2 < 10 ? words / 2 : 10;
    if (n > 0 && C_mgqry_retrve(element, n, 0, d) != 0) {
      *status = 2;
      return;
    }
  }
  // copy_index counts from 1. The untrimmed data is saved before any change, and a copy that would
  // not fit is skipped without an error.
  const int32_t at = copy_index - 1;
  if (at >= 0 && at + n <= static_cast<int32_t>(sizeof FKCNC2.copy / sizeof(double)))
    std::memcpy(&FKCNC2.copy[at], d, sizeof(double) * static_cast<size_t>(n));
  // Side 0 keeps the start and moves the end to the cut; for lines, arcs and curves the other side
  // moves the start.
  const int32_t k = *end_side;
  if (type == 2) {
    // Position along the line in the record's own parameter. For the line y = 2 with normal (0,
    // 1), a cut at (7, 2) gives t = 7, so a range of 2 to 10 becomes 2 to 7 on side 0 and 7 to 10
    // on side 1. The swap keeps the range ascending when the cut lies past the kept end.
    const double t = d[1] * cut[0] - d[0] * cut[1];
    double lo = k == 0 ? d[3] : t, hi = k == 0 ? t : d[4];
    if (hi < lo) std::swap(lo, hi);
    d[3] = lo, d[4] = hi;
  } else if (type == 3) {
    const double theta = C_func1_atanx(cut[1] - d[1], cut[0] - d[0]);
    const double r = d[2];
    if (k == 1) {
      d[3] = theta;
    } else if (std::fabs(d[3] - theta) * r <= kn_tol()) {
      // An end cut back onto the start would leave an arc of no length, so it is stored as a full
      // circle.
      d[3] = 0.0, d[4] = kTrTurn;
      C_mgrpl_replce(element, n, 0, d);
      return;
    } else {
      d[4] = theta;
    }
    if (d[3] > kTrUpperAngle) d[3] -= kTrTurn;
    if (d[3] >= kTrUpperAngle) d[3] -= kTrTurn, d[4] -= kTrTurn;
    // Brings the end within one turn after the start. Moving the start of an arc from 5.0 to 7.28
    // to 0.5 makes a span of 6.78, so the end drops to 1.0; an end set to 1.0 behind a start of
    // 5.0 rises to 7.28.
    if (d[4] - d[3] > kTrSpanBound) d[4] -= kTrTurn;
    if (d[4] < d[3]) d[4] += kTrTurn;
    // An arc shorter than the tolerance is refused before the write, so the element keeps its old
    // range.
    if (std::fabs(d[4] - d[3]) * r < kn_tol()) {
      *status = 1;
      return;
    }
  } else if (type == 15) {
    int32_t spans = 0, kp = 0;
    double tp = 0.0;
    if (C_splin_range(element, &spans, nullptr, nullptr) != 0 || !kn_curve_foot(element, cut, &kp, &tp)) {
      *status = 1;
      return;
    }
    const double ks = d[0], ts = d[1], ke = d[2], te = d[3];
    if (k == 0) {
      // On subtype 1 a cut before the start would reverse the range, so the start opens to the
      // beginning of the curve: 3, 0.5 to 5, 0.2 cut at 2, 0.4 becomes 1, 0 to 2, 0.4. The other
      // side opens the end likewise.
      if (sub == 1 && (kp < ks || (kp == ks && tp < ts))) d[0] = 1.0, d[1] = 0.0;
      d[2] = kp, d[3] = tp;
    } else {
      if (sub == 1 && (ke < kp || (ke == kp && te < tp))) d[2] = spans, d[3] = 1.0;
      d[0] = kp, d[1] = tp;
    }
    // Only the four range values are written back, even if more of the record was read.
    n = 4;
  } else if (type != 21) {
    *status = 2;
    return;
  }
  if (type == 21) {
    int32_t count = 0;
    double line[5];
    int32_t pst = 2;
    C_mgqry_plseg(2, element, nullptr, &count, line, &pst);
    int32_t vertex = segment + 1;
    // Segment 4 moves vertex 5 on either side. The first segment moves vertex 1, except that side
    // 0 of a single-segment polyline moves vertex 2.
    if (segment <= 1) vertex = (count == 1 && k == 0) ? 2 : 1;
    C_mgrpl_replce(element, 2, 2 * vertex - 1, cut);
    return;
  }
  C_mgrpl_replce(element, n, 0, d);
}

void fkcn_offstep(ElemPtr* first_out, ElemPtr* second_out, int32_t mode, const ElemPtr* element, double* distance,
                  ElemPtr* result, const double* polyline_pick, int32_t* status) {
  *first_out = ElemPtr{0, 0};
  *second_out = ElemPtr{0, 0};
  *result = ElemPtr{0, 0};
  // The last two values stay zero unless the element is a polyline and a pick was supplied, so
  // polyline_pick may be null.
  double reference[4] = {FKCNC2.p2[0], FKCNC2.p2[1], 0.0, 0.0};
  if (kn_type(element, nullptr, nullptr) == 21 && polyline_pick)
    reference[2] = polyline_pick[0], reference[3] = polyline_pick[1];
  C_fkos1_ofselm(mode, element, reference, distance, result, status);
}
