// Hiding curves: point-list curves cut segment by segment as lines, type-15
// curves split into line and arc pieces within a tolerance, cut piece by
// piece and mapped back onto the curve as (segment, fraction) pairs.
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/curve_library.h"

namespace {

constexpr double kHvTurn = 6.283185307179586;
// Written as the segment number of a pair that is to be left out. It is larger than the segment
// numbers in use, so sorting by segment puts these pairs last.
constexpr double kHvDropped = 99999.9;
constexpr int32_t kHvMaxPieces = 100;
constexpr double kHvRelative = 0.00001;
// The centre of the arc that stands for a line lies this many line lengths away.
constexpr double kHvFlatFactor = 10000.0;
// Parameters after the seam of a closed curve count four segments on.
constexpr double kHvWrap = 4.0;

struct HvPiece {
  int32_t type;  // 2 line, 3 arc
  // A line holds unit normal x and y, distance and parameter range; an arc holds centre, radius
  // and its two angles.
  double d[5];
  // The piece's range as fractions of the base segment, which is what maps a cut back onto the
  // curve.
  double f0, f1;
};

// The Bezier form of segment k (from 1) of a span; false when it lies
// outside the data or its weights are not positive.
bool hv_bezier(const CurveSpan& span, int32_t k, double* bez, int32_t* rational) {
  if (k < 1 || k > span.segments()) return false;
  // Segments are records of ten doubles numbered from 1; a non-zero sixth value marks the segment
  // as rational.
  const double* rec = span.data.data() + 10 * (k - 1);
  *rational = rec[5] != 0.0 ? 1 : 0;
  return C_splin_blnbay(rec, *rational, bez) == 0;
}

// The point of the offset curve at fraction f of a base segment: the base
// point moved by the distance along the base's left normal (-ty, tx).
bool hv_offset_point(const double* bez, int32_t rational, double distance, double f, double* out) {
  const double h = 1e-7;
  double a[2], b[2];
  // The tangent comes from two points close to f on either side. At 0 and 1 the clamp leaves a
  // one-sided difference, so the ends of a segment work too.
  if (C_splin_baypt(bez, rational, std::max(0.0, f - h), a) != 0 ||
      C_splin_baypt(bez, rational, std::min(1.0, f + h), b) != 0 || C_splin_baypt(bez, rational, f, out) != 0)
    return false;
  const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
  // Where the two points coincide there is no direction, and so no normal to move along.
  if (!(len > 0.0)) return false;
  // With the tangent (1, 0) and distance 2 the point moves by (0, 2), to the left of the running
  // direction.
  out[0] -= distance * (b[1] - a[1]) / len;
  out[1] += distance * (b[0] - a[0]) / len;
  return true;
}

// A piece of the offset curve in place of the base's piece: the line
// through the offset points at its two ends, or the arc through them and
// the one at its middle (a line when the three lie on one), so that
// neighbouring pieces meet on the offset curve itself.
bool hv_offset_piece(const double* bez, int32_t rational, double distance, HvPiece& p) {
  double s[2], m[2], e[2];
  if (!hv_offset_point(bez, rational, distance, p.f0, s) ||
      !hv_offset_point(bez, rational, distance, 0.5 * (p.f0 + p.f1), m) ||
      !hv_offset_point(bez, rational, distance, p.f1, e))
    return false;
  const double ux = m[0] - s[0], uy = m[1] - s[1], vx = e[0] - s[0], vy = e[1] - s[1];
  // The sign says which way the three points turn. For s = (1, 0), m = (0, 1), e = (-1, 0) it is
  // 2, so the piece runs counter-clockwise; the centre comes out as (0, 0) and the angles as 0 and
  // half a turn.
  const double cross = ux * vy - uy * vx;
  // The limit grows with the squared lengths, so whether three points count as lying on one line
  // does not depend on the drawing's scale.
  if (p.type == ELEM_CIRCLE && std::fabs(cross) > 1e-12 * (ux * ux + uy * uy + vx * vx + vy * vy)) {
    const double uu = ux * ux + uy * uy, vv = vx * vx + vy * vy;
    const double cx = s[0] + (vy * uu - uy * vv) / (2.0 * cross), cy = s[1] + (ux * vv - vx * uu) / (2.0 * cross);
    // Counter-clockwise from start to end: the piece runs so when its
    // middle turns left of the chord.
    const double* from = cross > 0.0 ? s : e;
    const double* to = cross > 0.0 ? e : s;
    double a1 = std::atan2(from[1] - cy, from[0] - cx), a2 = std::atan2(to[1] - cy, to[0] - cx);
    // Keeps a2 above a1, as the stored arcs need, when the piece crosses the angle where atan2
    // jumps.
    if (a2 <= a1) a2 += kHvTurn;
    const double d[5] = {cx, cy, std::hypot(s[0] - cx, s[1] - cy), a1, a2};
    std::copy(d, d + 5, p.d);
    return true;
  }
  int32_t status = 0;
  C_geom_ptlpt(s, e, p.d, &status);
  // An arc whose three offset points lie on one line ends up here too, so its type has to change
  // with its data.
  p.type = ELEM_LINE;
  return status == 0;
}

// Splits one run of segments into pieces (of the offset curve when the
// span has an offset); false when the curve library cannot fit one.  The
// split stops once there are more than `most`.
bool hv_split_run(const CurveSpan& span, int32_t s0, double f0, int32_t s1, double f1, double tol, int32_t most,
                  std::vector<HvPiece>& out) {
  for (int32_t k = s0; k <= s1; ++k) {
    double bez[12];
    int32_t rational = 0;
    if (!hv_bezier(span, k, bez, &rational)) return false;
    double from = k == s0 ? f0 : 0.0;
    const double to = k == s1 ? f1 : 1.0;
    while (from < to) {
      HvPiece p{};
      int32_t kind = 2;
      double reached = from;
      // Fits one line or arc from `from` as far as the tolerance allows and gives the fraction it
      // reached; the next piece starts there, so the pieces leave no gap.
      C_getcr(bez, rational, tol, from, to, &kind, p.d, &reached);
      // `kind` was set to 2 before the call, so a call that leaves it untouched also counts as
      // failure.
      if (kind == 2) return false;
      p.type = kind == 1 ? ELEM_LINE : ELEM_CIRCLE;
      p.f0 = from;
      p.f1 = reached;
      if (span.offset != 0.0 && !hv_offset_piece(bez, rational, span.offset, p)) return false;
      out.push_back(p);
      // Stopping with one piece too many is still success here; hv_split sees the excess and
      // answers 0.
      if (static_cast<int32_t>(out.size()) > most) return true;
      from = reached;
    }
  }
  return true;
}

// Answers the number of pieces, 0 when more than `most` would be needed, or -1 when a segment
// cannot be fitted. parts_curve_to_arcs relies on the difference to try again with a looser
// tolerance.
int32_t hv_split(const CurveSpan& span, double tol, int32_t most, std::vector<HvPiece>& out) {
  out.clear();
  const auto s0 = parts_segment_number(span.start_seg), s1 = parts_segment_number(span.end_seg);
  // A segment needs at least one piece, so a range of `most` segments or more is given up before
  // any fitting.
  if (s1 - s0 + 1 >= most) return 0;
  const bool wrapped = s1 < s0 || (s1 == s0 && span.end_frac < span.start_frac);
  bool ok;
  if (wrapped) {
    // A range that passes the seam is split as two runs: from the start to the last segment, then
    // from segment 1 to the end.
    ok = hv_split_run(span, s0, span.start_frac, span.segments(), 1.0, tol, most, out) &&
         hv_split_run(span, 1, 0.0, s1, span.end_frac, tol, most, out);
  } else {
    ok = hv_split_run(span, s0, span.start_frac, s1, span.end_frac, tol, most, out);
  }
  if (!ok) return -1;
  if (static_cast<int32_t>(out.size()) > most) return 0;
  return static_cast<int32_t>(out.size());
}

// The span restricted to one segment between two fractions.
CurveSpan hv_segment(const CurveSpan& span, int32_t k, double f0, double f1) {
  CurveSpan s;
  s.start_seg = s.end_seg = k;
  s.start_frac = f0;
  s.end_frac = f1;
  s.offset = span.offset;
  // All the segment data are copied, not just this segment's, so the segment number k stays valid
  // in the new span.
  s.data = span.data;
  return s;
}

double hv_segment_length(const CurveSpan& span) {
  double bez[12];
  int32_t rational = 0;
  const auto k = parts_segment_number(span.start_seg);
  if (!hv_bezier(span, k, bez, &rational)) return 0.0;
  // The end fraction is used only when it lies beyond the start in the same segment; otherwise the
  // length runs to the segment's end.
  const double to = span.end_seg == span.start_seg && span.end_frac > span.start_frac ? span.end_frac : 1.0;
  return C_splin_baylnx(bez, rational, span.start_frac, to);
}

// A line piece as an arc of a huge radius through its two ends.
HiddenArc hv_flat_arc(const double* l) {
  const double p[2] = {l[2] * l[0] + l[3] * l[1], l[2] * l[1] - l[3] * l[0]};
  const double q[2] = {l[2] * l[0] + l[4] * l[1], l[2] * l[1] - l[4] * l[0]};
  const double far = kHvFlatFactor * (l[4] - l[3]);
  // Putting the centre on the normal's side makes the line's running direction counter-clockwise
  // about it, which agrees with flag 0.
  const double c[2] = {0.5 * (p[0] + q[0]) + far * l[0], 0.5 * (p[1] + q[1]) + far * l[1]};
  HiddenArc a{c[0], c[1], std::hypot(q[0] - c[0], q[1] - c[1]), C_func1_atanx(p[1] - c[1], p[0] - c[0]),
              C_func1_atanx(q[1] - c[1], q[0] - c[0]), 0};
  // The direction may jump by a turn between the two ends; lowering a1 keeps the sweep running
  // upwards from a1 to a2.
  if (a.a1 > a.a2) a.a1 -= kHvTurn;
  return a;
}

// `v` is what the cut returned: a line parameter or an angle, depending on the piece.
void hv_piece_point(const HvPiece& p, double v, double* out) {
  if (p.type == ELEM_LINE) {
    out[0] = p.d[2] * p.d[0] + v * p.d[1];
    out[1] = p.d[2] * p.d[1] - v * p.d[0];
  } else {
    out[0] = p.d[0] + p.d[2] * std::cos(v);
    out[1] = p.d[1] + p.d[2] * std::sin(v);
  }
}

bool hv_near(const double* p, const double* q, double tol) {
  return std::fabs(p[0] - q[0]) < tol && std::fabs(p[1] - q[1]) < tol;
}

// Sorts pairs by segment (dropped ones last), then by fraction within runs
// of one segment; answers the kept count.
int32_t hv_sort_pairs(std::vector<CurvePair>& pairs, double tol) {
  // The sort takes the pairs as a flat run of doubles, segment then fraction; its last argument
  // picks which of the two is the key, and its range includes both ends.
  auto* flat = reinterpret_cast<double*>(pairs.data());
  const auto n = static_cast<int32_t>(pairs.size());
  parts_sort_pairs(flat, 0, n - 1, 0);
  for (int32_t i = 0; i < n;) {
    int32_t j = i;
    while (j + 1 < n && std::fabs(pairs[j + 1].seg - pairs[i].seg) < tol) ++j;
    // The fraction is meaningful within one segment alone, so each run of equal segment numbers is
    // sorted by itself.
    parts_sort_pairs(flat, i, j, 1);
    i = j + 1;
  }
  int32_t kept = 0;
  while (kept < n && pairs[kept].seg != kHvDropped) ++kept;
  return kept;
}

// The segments of a run of the cut: from (s0, f0) to (s1, f1).
int32_t hv_cut_run(const CurveSpan& span, int32_t s0, double f0, int32_t s1, double f1, const int32_t* words,
                   int32_t count, std::vector<CurvePair>& pairs) {
  const double tol = UNITS.distance_tol, tol10 = parts_hidden_tol();
  std::vector<double> values(kHideMaxValues);
  std::vector<HvPiece> pieces;
  // Points kept from the previous piece (its first and last), and where
  // their pairs lie.
  double prev_pts[2][2] = {};
  int32_t prev_idx[2] = {-1, -1};
  for (int32_t k = s0; k <= s1; ++k) {
    const CurveSpan seg = hv_segment(span, k, k == s0 ? f0 : 0.0, k == s1 ? f1 : 1.0);
    // A range that begins at its own end has no length and would give no pieces, which the next
    // test would take for a failure.
    if (seg.start_frac >= seg.end_frac) continue;
    // Needing more than kHvMaxPieces pieces fails the whole cut, just as a failed fit does.
    if (hv_split(seg, parts_segment_tolerance(seg), kHvMaxPieces, pieces) < 1) return kHideFailed;
    double bez[12];
    int32_t rational = 0;
    if (!hv_bezier(span, k, bez, &rational)) return kHideFailed;
    for (const HvPiece& p : pieces) {
      const int32_t n = p.type == ELEM_LINE ? parts_cut_line(p.d, words, count, values.data())
                                            : parts_cut_arc(p.d, words, count, values.data());
      if (n < 0) return kHideFailed;
      if (n == 0) continue;
      std::vector<std::array<double, 2>> pts(static_cast<size_t>(n));
      std::vector<bool> drop(static_cast<size_t>(n), false);
      for (int32_t i = 0; i < n; ++i) hv_piece_point(p, values[i], pts[i].data());
      // A stretch running through the joint of two pieces stays one.
      for (int32_t mine : {0, n - 1}) {
        for (int e = 0; e < 2 && !drop[mine]; ++e) {
          if (prev_idx[e] < 0 || pairs[prev_idx[e]].seg == kHvDropped) continue;
          if (hv_near(pts[mine].data(), prev_pts[e], tol)) {
            drop[mine] = true;
            // Both partners must go. Dropping one would leave an odd count, and every later
            // from/to pair would be shifted.
            pairs[prev_idx[e]].seg = kHvDropped;
          }
        }
      }
      int32_t first = -1, last = -1;
      for (int32_t i = 0; i < n; ++i) {
        if (drop[i]) continue;
        double frac = 0;
        // The search is kept to the piece's own fractions, so a curve that comes near itself does
        // not draw the point to another place.
        const bool placed = parts_project_on_segment(span, k, p.f0, p.f1, pts[i].data(), &frac) == 0;
        // After a failed projection the fraction tried first is still accepted if it lies in the
        // piece's range; otherwise the point is left out and HIDDEN.incomplete records that the
        // result has a gap.
        if (!placed && !(frac >= p.f0 - tol10 && frac <= p.f1 + tol10)) {
          HIDDEN.incomplete = 1;
          continue;
        }
        if (static_cast<int32_t>(pairs.size()) >= kHideMaxPairs) return kHideFailed;
        pairs.push_back(CurvePair{static_cast<double>(k), frac});
        if (first < 0) first = i;
        last = i;
        // Indices into `pairs` are kept rather than pointers, because the list may move as it
        // grows.
        if (i == first) prev_idx[0] = static_cast<int32_t>(pairs.size()) - 1;
        prev_idx[1] = static_cast<int32_t>(pairs.size()) - 1;
      }
      if (first >= 0) {
        std::copy(pts[first].begin(), pts[first].end(), prev_pts[0]);
        std::copy(pts[last].begin(), pts[last].end(), prev_pts[1]);
      } else {
        // With no point of this piece stored there is nothing for the next one to join to.
        prev_idx[0] = prev_idx[1] = -1;
      }
    }
  }
  return 0;
}

}  // namespace

// Gives a position on a segment joint a single form: a start belongs to the segment after it, an
// end to the one before. With four segments a start of 4 at 1.0 becomes 1 at 0.0, and an end of 1
// at 0.0 becomes 4 at 1.0.
void parts_normalise_span(CurveSpan& span) {
  const double tol10 = parts_hidden_tol();
  const int32_t n = span.segments();
  if (std::fabs(span.start_frac - 1.0) < tol10) {
    span.start_seg += 1.0;
    span.start_frac = 0.0;
    if (span.start_seg > n) span.start_seg = 1.0;
  }
  if (std::fabs(span.end_frac) < tol10) {
    span.end_seg -= 1.0;
    span.end_frac = 1.0;
    if (span.end_seg < 1.0) span.end_seg = n;
  }
}

// The C entry to hv_split, with its answers: the number of pieces, 0 for too many, -1 for failure.
// An output array may be null and is then skipped; the others need room for max_pieces entries,
// and `pieces` for five doubles each.
extern "C" int32_t C_parts_splitrp(const CurveSpan* span, double tolerance, int32_t max_pieces, int32_t* types,
                                   double* pieces, double* start_fractions, double* end_fractions) {
  if (!span) return -1;
  try {
    std::vector<HvPiece> out;
    const int32_t n = hv_split(*span, tolerance, max_pieces, out);
    for (int32_t i = 0; i < n; ++i) {
      if (types) types[i] = out[i].type;
      if (pieces) std::copy(out[i].d, out[i].d + 5, pieces + 5 * i);
      if (start_fractions) start_fractions[i] = out[i].f0;
      if (end_fractions) end_fractions[i] = out[i].f1;
    }
    return n;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

double parts_segment_tolerance(const CurveSpan& span) {
  // A hundred-thousandth of the segment's length, but at least the distance tolerance: a length of
  // 1000 gives 0.01 if the distance tolerance is smaller. A segment whose length cannot be found
  // counts as 0 and gets the distance tolerance.
  return std::max(kHvRelative * hv_segment_length(span), UNITS.distance_tol);
}

// Turns the span into arcs alone, lines included, and appends them to `arcs` in running order; the
// caller clears the list. After a failure some arcs may already have been added.
int32_t parts_curve_to_arcs(const CurveSpan& span, std::vector<HiddenArc>& arcs) {
  try {
    const int32_t segs = span.segments();
    const auto s0 = parts_segment_number(span.start_seg), s1 = parts_segment_number(span.end_seg);
    if (s0 < 1 || s0 > segs || s1 < 1 || s1 > segs) return kHideFailed;
    const double start = span.start_seg + span.start_frac, end = span.end_seg + span.end_frac;
    // The segments in running order, each with its fractions.
    struct Run {
      int32_t k;
      double f0, f1;
    };
    std::vector<Run> runs;
    auto add = [&runs](int32_t a, double fa, int32_t b, double fb) {
      for (int32_t k = a; k <= b; ++k) runs.push_back(Run{k, k == a ? fa : 0.0, k == b ? fb : 1.0});
    };
    // An end equal to the start takes the other branch and goes all the way round, as a closed
    // curve does.
    if (start < end) {
      add(s0, span.start_frac, s1, span.end_frac);
    } else {
      add(s0, span.start_frac, segs, 1.0);
      add(1, 0.0, s1, span.end_frac);
    }
    std::vector<HvPiece> pieces;
    for (const Run& r : runs) {
      if (r.f0 >= r.f1) continue;
      const CurveSpan seg = hv_segment(span, r.k, r.f0, r.f1);
      const double tol = kHvRelative * hv_segment_length(seg);
      int32_t n = hv_split(seg, tol, kHvMaxPieces, pieces);
      // Too many pieces is not yet a failure: the split is tried once more, ten times coarser. A
      // failed fit, -1, is not tried again.
      if (n == 0) n = hv_split(seg, 10.0 * tol, kHvMaxPieces, pieces);
      if (n < 1) return kHideFailed;
      double bez[12];
      int32_t rational = 0;
      if (!hv_bezier(span, r.k, bez, &rational)) return kHideFailed;
      // `flat` takes five doubles for an arc. `pts` takes the curve's points at the joints, one
      // more than there are arcs, and C_bnd_getdirs works out the arcs' directions from the two
      // together.
      std::vector<double> flat, pts;
      for (const HvPiece& p : pieces) {
        const HiddenArc a = p.type == ELEM_LINE ? hv_flat_arc(p.d) : HiddenArc{p.d[0], p.d[1], p.d[2], p.d[3], p.d[4], 0};
        flat.insert(flat.end(), {a.cx, a.cy, a.r, a.a1, a.a2});
        double q[2];
        if (C_splin_baypt(bez, rational, p.f0, q) != 0) return kHideFailed;
        pts.insert(pts.end(), {q[0], q[1]});
      }
      // The loop stored the start of each piece, so the end of the last one is still missing.
      double q[2];
      if (C_splin_baypt(bez, rational, pieces.back().f1, q) != 0) return kHideFailed;
      pts.insert(pts.end(), {q[0], q[1]});
      std::vector<int32_t> flags(pieces.size());
      if (C_bnd_getdirs(flat.data(), n, pts.data(), std::max(tol, 1e-9), flags.data()) != 0) return kHideFailed;
      for (int32_t i = 0; i < n; ++i) {
        const double* f = &flat[5 * static_cast<size_t>(i)];
        arcs.push_back(HiddenArc{f[0], f[1], f[2], f[3], f[4], flags[i]});
      }
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}

int32_t parts_project_on_segment(const CurveSpan& span, int32_t seg, double f0, double f1, const double* point,
                                 double* fraction) {
  double bez[12];
  int32_t rational = 0;
  *fraction = f0;
  if (!hv_bezier(span, seg, bez, &rational)) return 1;
  // The range is searched in four quarters in turn and the first success wins, so the search can
  // fail in one part and still find the point in another.
  for (int q = 0; q < 4; ++q) {
    int32_t status = 1;
    double f = f0;
    C_splin_prjrp2(bez, rational, point, f0 + (f1 - f0) * q / 4, f0 + (f1 - f0) * (q + 1) / 4, &f, &status);
    // If all the quarters fail, the caller is left with the first quarter's fraction, which
    // hv_cut_run may still accept.
    if (q == 0) *fraction = f;
    if (status == 0) {
      *fraction = f;
      return 0;
    }
  }
  return 1;
}

// Fills `span` from a type-15 element, bringing its subtypes to one layout of ten-double segments
// so that the cutting code needs just one form. Memory failure is not caught here;
// parts_hide_curve catches it.
int32_t parts_curve_span(const ElemPtr* e, CurveSpan& span) {
  int32_t type = 0, sub = 0, third = 0, words = 0;
  if (C_mgqry_gethdr(e, &type, &sub, &third, &words) != 0 || type != ELEM_CURVE_15 || words < 8)
    return kHideFailed;
  std::vector<double> d(static_cast<size_t>(words / 2));
  if (C_mgqry_retrve(e, static_cast<int32_t>(d.size()), 0, d.data()) != 0) return kHideFailed;
  span.start_seg = d[0];
  span.start_frac = d[1];
  span.end_seg = d[2];
  span.end_frac = d[3];
  span.offset = 0.0;
  span.data.clear();
  if (sub == 2) {
    // An offset curve: its own range and distance on its base's segments
    // (the base named by its eleventh word, in its own model).
    int32_t base_word = 0;
    if (d.size() < 5 || C_mgqry_retrve_l(e, 1, 10, &base_word) != 0 || base_word == 0) return kHideFailed;
    const ElemPtr base{e->model, base_word};
    CurveSpan of_base;
    // A base that is itself an offset curve is refused, so the call goes one level deep at most
    // and cannot loop.
    if (C_mgqry_getsgt(&base) == 2 || parts_curve_span(&base, of_base) != 0) return kHideFailed;
    span.offset = d[4];
    // The base's data alone are taken; the range set above stays the offset curve's own.
    span.data = std::move(of_base.data);
  } else if (sub == 3) {
    const auto m = static_cast<int32_t>((d.size() - 4) / 2);
    if (m < 2) return kHideFailed;
    for (int32_t k = 0; k + 1 < m; ++k) {
      const double* p = &d[4 + 2 * k];
      const double dx = p[2] - p[0], dy = p[3] - p[1];
      // A straight segment is stored with the chord as both tangents and a zero sixth value, so
      // hv_bezier treats it as not rational. The step from (0, 0) to (10, 0) becomes 0, 0, 10, 0,
      // 1, 0, 1, 0, 10, 0.
      span.data.insert(span.data.end(), {p[0], p[1], dx, dy, 1, 0, 1, 0, dx, dy});
    }
    // The last point closes the data, since a segment's end is read from the start of the record
    // after it.
    span.data.insert(span.data.end(), {d[4 + 2 * (m - 1)], d[5 + 2 * (m - 1)]});
  } else {
    span.data.assign(d.begin() + 4, d.end());
  }
  const int32_t n = span.segments();
  // The ranges are checked before normalising, which wraps around the number of segments. The
  // negated tests also refuse values that are not numbers.
  if (n < 1 || !(span.start_seg >= 1) || span.start_seg > n || !(span.end_seg >= 1) || span.end_seg > n)
    return kHideFailed;
  parts_normalise_span(span);
  return 0;
}

int32_t parts_cut_polyline(const double* data, int32_t ndoubles, const int32_t* words, int32_t count,
                           CurvePair* out) {
  // The first double is the number of points and the rest are coordinates, so 7 doubles hold at
  // most 3 points. The test comes before the cast, so that a bad count cannot reach it.
  if (ndoubles < 1 || !(data[0] >= 0) || data[0] > (ndoubles - 1) / 2) return kHideFailed;
  const auto n = static_cast<int32_t>(data[0]);
  const double tol10 = parts_hidden_tol();
  try {
    std::vector<CurvePair> pairs;
    std::vector<double> values(kHideMaxValues);
    int32_t prev_first = -1, prev_last = -1;
    for (int32_t k = 1; k < n; ++k) {
      const double* p = data + 1 + 2 * (k - 1);
      double line[5];
      int32_t status = 0;
      C_geom_ptlpt(p, p + 2, line, &status);
      // Two equal points make no line. The remembered cuts are dropped, so no joining is tried
      // across such a step.
      if (status != 0) {
        prev_first = prev_last = -1;
        continue;
      }
      const int32_t m = parts_cut_line(line, words, count, values.data());
      if (m < 0) return kHideFailed;
      // `out` has no size of its own in the call; the total is kept to kHideMaxPairs, which is the
      // room parts_hide_polyline gives it.
      if (static_cast<int32_t>(pairs.size()) + m > kHideMaxPairs) return kHideFailed;
      const auto base = static_cast<int32_t>(pairs.size());
      for (int32_t i = 0; i < m; ++i)
        pairs.push_back(CurvePair{static_cast<double>(k), (values[i] - line[3]) / (line[4] - line[3])});
      if (m == 0) {
        // An uncut segment separates the stretches before and after it, so the next one has
        // nothing to join to.
        prev_first = prev_last = -1;
        continue;
      }
      // An interval running through the vertex stays one.
      bool done = false;
      for (int32_t mine : {base, base + m - 1}) {
        for (int32_t theirs : {prev_first, prev_last}) {
          if (done || theirs < 0 || pairs[theirs].seg == kHvDropped) continue;
          // Adding segment and fraction makes the two sides of a vertex equal: segment 2 at 1.0
          // and segment 3 at 0.0 are both 3.0.
          const double a = pairs[mine].seg + pairs[mine].frac, b = pairs[theirs].seg + pairs[theirs].frac;
          if (std::fabs(a - b) < tol10) {
            pairs[mine].seg = kHvDropped;
            pairs[theirs].seg = kHvDropped;
            // One joint is removed for each segment at most, so a later match cannot take away a
            // second pair.
            done = true;
          }
        }
      }
      prev_first = base;
      prev_last = base + m - 1;
    }
    const int32_t kept = hv_sort_pairs(pairs, tol10);
    std::copy(pairs.begin(), pairs.begin() + kept, out);
    return kept;
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}

int32_t parts_cut_curve(const CurveSpan& span, const int32_t* words, int32_t count, CurvePair* out) {
  try {
    std::vector<CurvePair> pairs;
    const auto s0 = parts_segment_number(span.start_seg), s1 = parts_segment_number(span.end_seg);
    // A span that passes the seam is refused; parts_hide_curve divides it in two before calling.
    if (s0 < 1 || s1 > span.segments() || s1 < s0) return kHideFailed;
    const int32_t rc = hv_cut_run(span, s0, span.start_frac, s1, span.end_frac, words, count, pairs);
    if (rc < 0) return rc;
    int32_t kept = hv_sort_pairs(pairs, parts_hidden_tol());
    // Values are read as from/to couples, so an odd one left at the end is dropped: 5 becomes 4.
    kept &= ~1;
    std::copy(pairs.begin(), pairs.begin() + kept, out);
    return kept;
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}

int32_t parts_hide_polyline(const ElemPtr* e, const int32_t* words, int32_t count, const double* box,
                            int32_t style, int32_t* changed) {
  const int32_t len = C_mgqry_getdleng(e);
  if (len < 2) return kHideFailed;
  try {
    std::vector<double> d(static_cast<size_t>(len / 2));
    if (C_mgqry_retrve(e, static_cast<int32_t>(d.size()), 0, d.data()) != 0) return kHideFailed;
    HideBox own;
    // Reading stops at the stored number of points or at the end of the data, whichever comes
    // first.
    for (size_t k = 1; k + 1 < d.size() && static_cast<double>((k - 1) / 2) < d[0]; k += 2) own.add(d[k], d[k + 1]);
    if (!own.overlaps(box)) return 0;
    std::vector<CurvePair> pairs(kHideMaxPairs);
    const int32_t n = parts_cut_polyline(d.data(), static_cast<int32_t>(d.size()), words, count, pairs.data());
    if (n < 0) return kHideFailed;
    if (n == 0) return 0;
    std::vector<double> values(static_cast<size_t>(n));
    // The stored form is one number, segment plus fraction: halfway along segment 3 is 3.5.
    for (int32_t i = 0; i < n; ++i) values[i] = pairs[i].seg + pairs[i].frac;
    parts_hide_show(e, 1);
    const int32_t rc = parts_hide_merge_result(C_parts_addhdxpt(e, values.data(), n, style));
    parts_hide_show(e, 0);
    if (rc == 0 && changed) *changed = 1;
    return rc;
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}

int32_t parts_hide_curve(const ElemPtr* e, const int32_t* words, int32_t count, const double* box, int32_t style,
                         int32_t* changed) {
  try {
    CurveSpan span;
    if (parts_curve_span(e, span) != 0) return kHideFailed;
    const int32_t segs = span.segments();
    const int32_t sub = C_mgqry_getsgt(e);
    HideBox own;
    if (sub == 2) {
      // An offset curve is cut without a box test.
    } else if (sub == 3) {
      for (size_t k = 0; k + 1 < span.data.size(); k += 10) own.add(span.data[k], span.data[k + 1]);
      own.add(span.data[span.data.size() - 2], span.data.back());
    } else {
      for (int32_t k = 0; k < segs; ++k) {
        const double* s = &span.data[10 * static_cast<size_t>(k)];
        own.add(s[0], s[1]);
        // The curve's own box is built as hc_box_segments builds a contour's: from the segment
        // ends and the crossings of their end tangents.
        const double *d0 = s + 2, *d1 = s + 8, *q = s + 10;
        const double den = d0[0] * d1[1] - d0[1] * d1[0];
        if (std::fabs(den) > 1e-12) {
          const double u = ((q[0] - s[0]) * d1[1] - (q[1] - s[1]) * d1[0]) / den;
          own.add(s[0] + u * d0[0], s[1] + u * d0[1]);
        }
      }
      own.add(span.data[10 * static_cast<size_t>(segs)], span.data[10 * static_cast<size_t>(segs) + 1]);
    }
    if (sub != 2 && !own.overlaps(box)) return 0;
    const double tol10 = parts_hidden_tol();
    // Start and end as single numbers, in the same form as the cuts, so they can be compared
    // directly with them.
    const double S = span.start_seg + span.start_frac, E = span.end_seg + span.end_frac;
    std::vector<CurvePair> pairs(kHideMaxPairs);
    std::vector<double> values;
    // An end equal to the start also counts as passing the seam, so a closed curve is cut as two
    // runs.
    const bool wrapped = !(E > S);
    if (!wrapped) {
      const int32_t n = parts_cut_curve(span, words, count, pairs.data());
      if (n < 0) return kHideFailed;
      for (int32_t i = 0; i < n; ++i) values.push_back(pairs[i].seg + pairs[i].frac);
    } else {
      CurveSpan first = span, second = span;
      // The first run goes to the end of the last segment and the second begins at segment 1. For
      // four segments, 3.5 to 1.25 becomes 3.5 to 5 and 1 to 1.25, the latter then counted as 5 to
      // 5.25.
      first.end_seg = segs;
      first.end_frac = 1.0;
      second.start_seg = 1.0;
      second.start_frac = 0.0;
      const int32_t n1 = parts_cut_curve(first, words, count, pairs.data());
      if (n1 < 0) return kHideFailed;
      for (int32_t i = 0; i < n1; ++i) values.push_back(pairs[i].seg + pairs[i].frac);
      const int32_t n2 = parts_cut_curve(second, words, count, pairs.data());
      if (n2 < 0) return kHideFailed;
      std::vector<double> more;
      // The second run counts on from the seam as the stored intervals do.
      for (int32_t i = 0; i < n2; ++i) more.push_back(pairs[i].seg + pairs[i].frac + kHvWrap);
      // A stretch running through the seam stays one.
      if (!values.empty() && !more.empty() && std::fabs(values.back() - (segs + 1)) < tol10 &&
          std::fabs(more.front() - (1 + kHvWrap)) < tol10) {
        // The value at the end of the first run and the one at the start of the second are the
        // same place on the curve; removing both joins the two stretches.
        values.pop_back();
        more.erase(more.begin());
      }
      values.insert(values.end(), more.begin(), more.end());
    }
    if (values.empty()) return 0;
    // The end is shifted in the same way as the second run's values, so that the comparison below
    // holds for both cases.
    const double end = wrapped ? E + kHvWrap : E;
    bool at_start = false, at_end = false;
    if (std::fabs(values.front() - S) < tol10) {
      // Snapping to the exact start and end keeps small projection errors out of the stored
      // intervals.
      values.front() = S;
      at_start = true;
    }
    if (std::fabs(values.back() - end) < tol10) {
      values.back() = end;
      at_end = true;
    }
    // Two values, one at each end, mean a single stretch over the whole curve; more would leave a
    // visible gap.
    const bool whole = at_start && at_end && values.size() == 2;
    parts_hide_show(e, 1);
    const int32_t rc = parts_hide_merge_result(C_parts_addhdxpt(e, values.data(), static_cast<int32_t>(values.size()), style));
    // This call follows the store whether or not it succeeded, so the pair of parts_hide_show
    // calls is kept before the failure is returned.
    parts_hide_show(e, 0);
    if (rc != 0) return rc;
    if (changed) *changed = 1;
    return whole ? kHideWhole : 0;
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}
