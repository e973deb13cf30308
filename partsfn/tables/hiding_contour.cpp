// Reading a part's contour piece by piece, and the boxes of contours and
// arcs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/curve_library.h"

namespace {

constexpr double kHcTurn = 6.283185307179586;
constexpr double kHcQuarter = 1.5707963267948966;
constexpr double kHcHalf = 3.141592653589793;
// Points of a curve that enter a contour's box.
constexpr int32_t kHcBoxSegmentPoints = 200;
constexpr int32_t kHcBoxListPoints = 1000;

// A double fills two words of the contour and need not be aligned for its type, hence the copy.
double hc_double(const int32_t* w) {
  double d;
  std::memcpy(&d, w, sizeof d);
  return d;
}

// Checks that `words` more words remain but does not move the cursor. The count is 64 bits wide
// and the remainder is found by subtraction, so a huge stored length cannot overflow the test.
bool hc_take(ContourCursor& c, int64_t words) {
  return words >= 0 && c.pos >= 0 && c.pos <= c.count && words <= c.count - c.pos;
}

// A count held in a double: a whole number from 0 to `most`, else -1.
int32_t hc_count(double v, int32_t most) {
  // The negated comparison also turns a value that is not a number into -1. A fraction is cut off:
  // 3.7 gives 3.
  if (!(v >= 0.0) || v > most) return -1;
  return static_cast<int32_t>(v);
}

// The line is normal (l0, l1), distance l2, parameter t: the line {0, 1, 5} at t = 2 gives the
// point (2, 5).
void hc_line_point(const double* l, double t, double* p) {
  p[0] = l[2] * l[0] + t * l[1];
  p[1] = l[2] * l[1] - t * l[0];
}

void hc_reverse_points(std::vector<double>& xy) {
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i < n / 2; ++i) {
    std::swap(xy[2 * i], xy[2 * (n - 1 - i)]);
    std::swap(xy[2 * i + 1], xy[2 * (n - 1 - i) + 1]);
  }
}

// The points of a type-15 point-list piece between its boundaries.
int32_t hc_list_curve(const double* head, const double* pts, int32_t npts, bool reverse, ContourPiece& piece) {
  // The head holds start segment, start fraction, end segment and end fraction. Segment k joins
  // points k and k + 1, counted from 1, so the end segment may be at most npts - 1; a start after
  // the end is refused.
  const double fs = head[1], fe = head[3];
  if (!(head[0] >= 1.0) || !(head[2] >= head[0]) || head[2] > npts - 1) return kHideFailed;
  const auto s = static_cast<int32_t>(head[0]), e = static_cast<int32_t>(head[2]);
  auto at = [pts](int32_t k) { return pts + 2 * (k - 1); };
  piece.kind = ContourPiece::kPoints;
  // The ends are interpolated and the whole points between are copied. A head of {1, 0.5, 2, 0.25}
  // over (0, 0), (10, 0), (10, 10) gives (5, 0), (10, 0), (10, 2.5).
  piece.xy.push_back(at(s)[0] + fs * (at(s + 1)[0] - at(s)[0]));
  piece.xy.push_back(at(s)[1] + fs * (at(s + 1)[1] - at(s)[1]));
  for (int32_t k = s + 1; k <= e; ++k) piece.xy.insert(piece.xy.end(), {at(k)[0], at(k)[1]});
  piece.xy.push_back(at(e)[0] + fe * (at(e + 1)[0] - at(e)[0]));
  piece.xy.push_back(at(e)[1] + fe * (at(e + 1)[1] - at(e)[1]));
  if (reverse) hc_reverse_points(piece.xy);
  return 0;
}

// A type-15 piece's words (after the length word, without the direction
// word) as a span.
int32_t hc_piece_span(const int32_t* w, int32_t words, int32_t sub, CurveSpan& span) {
  // Subtype 2 stores a fifth double, the offset, before the segment data, so its head is two words
  // longer.
  const int32_t head = sub == 2 ? 10 : 8;
  if (words < head) return kHideFailed;
  span.start_seg = hc_double(w);
  span.start_frac = hc_double(w + 2);
  span.end_seg = hc_double(w + 4);
  span.end_frac = hc_double(w + 6);
  span.offset = sub == 2 ? hc_double(w + 8) : 0.0;
  const int32_t n = (words - head) / 2;
  span.data.resize(static_cast<size_t>(n));
  if (n > 0) std::memcpy(span.data.data(), w + head, sizeof(double) * static_cast<size_t>(n));
  // Normalising moves a start at fraction 1 or an end at fraction 0 onto the neighbouring segment,
  // so the range has no empty piece at its ends.
  parts_normalise_span(span);
  return 0;
}

void hc_box_points(const double* pts, int32_t n, HideBox& box) {
  for (int32_t k = 0; k < n; ++k) box.add(pts[2 * k], pts[2 * k + 1]);
}

// The box of a segment curve: its segment ends and the crossing of each
// segment's end tangents.
void hc_box_segments(const double* data, int32_t ndoubles, int32_t points, HideBox& box) {
  // A segment takes ten doubles: its start point at 0, its start tangent at 2 and its end tangent
  // at 8; its end point is the start of the next record. The last point has just two doubles,
  // hence the test of 10 * k + 1.
  for (int32_t k = 0; k < points && 10 * k + 1 < ndoubles; ++k) {
    const double* s = data + 10 * k;
    box.add(s[0], s[1]);
    // The last stored point has no segment after it and so adds no tangent crossing.
    if (10 * k + 11 >= ndoubles) continue;
    const double *d0 = s + 2, *d1 = s + 8, *q = s + 10;
    const double den = d0[0] * d1[1] - d0[1] * d1[0];
    // Parallel end tangents do not cross, so the segment adds nothing beyond its ends.
    if (std::fabs(den) < 1e-12) continue;
    // u is how far along the start tangent the end tangent's line is met. From (0, 0) with tangent
    // (1, 0) to (2, 3) with tangent (0, 1), u is 2 and the corner is (2, 0).
    const double u = ((q[0] - s[0]) * d1[1] - (q[1] - s[1]) * d1[0]) / den;
    box.add(s[0] + u * d0[0], s[1] + u * d0[1]);
  }
}

}  // namespace

void HideBox::add(double x, double y) {
  // With the arguments in this order a coordinate that is not a number leaves the bound as it was.
  x0 = std::min(x0, x);
  x1 = std::max(x1, x);
  y0 = std::min(y0, y);
  y1 = std::max(y1, y);
}

// `b` is ordered x0, x1, y0, y1, as parts_contour_box writes it. Boxes that merely touch count as
// overlapping.
bool HideBox::overlaps(const double* b) const { return x0 <= b[1] && x1 >= b[0] && y0 <= b[3] && y1 >= b[2]; }

void parts_arc_box(const double* arc, HideBox& box) {
  double a1 = arc[3], a2 = arc[4];
  // Whole turns are added until the start is not negative, because the axis test below tries 0, 1
  // and 2 added turns but no negative ones. A start of -1 becomes 5.283, and the end moves with
  // it.
  if (std::isfinite(a1) && std::isfinite(a2) && a1 < 0) {
    const double k = std::ceil(-a1 / kHcTurn);
    a1 += k * kHcTurn;
    a2 += k * kHcTurn;
  }
  box.add(arc[0] + arc[2] * std::cos(a1), arc[1] + arc[2] * std::sin(a1));
  box.add(arc[0] + arc[2] * std::cos(a2), arc[1] + arc[2] * std::sin(a2));
  // Besides its ends, an arc can reach furthest where it crosses an axis direction. For 5.283 to
  // 7.283 the direction 0 fits after one turn, 6.283, so the rightmost point is added.
  for (const double d : {0.0, kHcQuarter, kHcHalf, -kHcQuarter}) {
    bool on = false;
    for (int k = 0; k < 3 && !on; ++k) {
      const double v = d + k * kHcTurn;
      on = v >= a1 && v <= a2;
    }
    if (on) box.add(arc[0] + arc[2] * std::cos(d), arc[1] + arc[2] * std::sin(d));
  }
}

int32_t parts_read_loops(ContourCursor& c) {
  if (!hc_take(c, 1)) return kHideFailed;
  // A negative stored count reads as no loops, so a negative answer means that the words ran out.
  return std::max(c.words[c.pos++], 0);
}

int32_t parts_read_loop_header(ContourCursor& c) {
  if (!hc_take(c, 1)) return kHideFailed;
  // The number of pieces is the upper half of the header word, read as a signed 16-bit value:
  // 0x00040001 gives 4, and a negative count gives 0.
  return std::max<int32_t>(static_cast<int16_t>(static_cast<uint32_t>(c.words[c.pos++]) >> 16), 0);
}

// Reads one piece and moves the cursor past it. `piece` is cleared first and may be reused. After
// a failure the cursor may stand inside the piece, so reading cannot go on from there.
int32_t parts_read_piece(ContourCursor& c, ContourPiece& piece) {
  piece.kind = ContourPiece::kEmpty;
  piece.xy.clear();
  piece.arcs.clear();
  try {
    if (!hc_take(c, 1)) return kHideFailed;
    const auto header = static_cast<uint32_t>(c.words[c.pos++]);
    const int32_t sub = static_cast<int16_t>(header & 0xFFFF);
    const int32_t type = static_cast<int16_t>(header >> 16);
    const int32_t* w = c.words + c.pos;
    switch (type) {
      case ELEM_LINE:
      case ELEM_CIRCLE: {
        // Five doubles and a direction word make 11 words.
        if (!hc_take(c, 11)) return kHideFailed;
        double d[5];
        std::memcpy(d, w, sizeof d);
        const int32_t dir = w[10];
        c.pos += 11;
        if (type == ELEM_CIRCLE) {
          // A radius that is zero, negative or not finite is refused here, since later code
          // divides tolerances by it.
          if (!(d[2] > 0) || !std::isfinite(d[2])) return kHideFailed;
          piece.kind = ContourPiece::kArcs;
          // A reversed arc keeps its angles in order and carries the direction in its flag, while
          // a reversed line has its points swapped.
          piece.arcs.push_back(HiddenArc{d[0], d[1], d[2], d[3], d[4], dir != 0 ? 1 : 0});
          return 0;
        }
        piece.kind = ContourPiece::kPoints;
        piece.xy.resize(4);
        hc_line_point(d, d[3], &piece.xy[0]);
        hc_line_point(d, d[4], &piece.xy[2]);
        if (dir != 0) hc_reverse_points(piece.xy);
        return 0;
      }
      case ELEM_CURVE_21: {
        if (!hc_take(c, 2)) return kHideFailed;
        // The count is limited by the words that remain, four to a point, before 4 * n + 3 is
        // worked out, so that sum cannot overflow.
        const int32_t n = hc_count(hc_double(w), (c.count - c.pos) / 4);
        // Two words of count, four for each point and one direction word: three points make 15
        // words.
        const int32_t body = 4 * n + 3;
        if (n < 0 || !hc_take(c, body)) return kHideFailed;
        piece.kind = ContourPiece::kPoints;
        piece.xy.resize(2 * static_cast<size_t>(n));
        if (n > 0) std::memcpy(piece.xy.data(), w + 2, sizeof(double) * 2 * static_cast<size_t>(n));
        if (w[body - 1] == 1) hc_reverse_points(piece.xy);
        c.pos += body;
        return 0;
      }
      case ELEM_CURVE_15: {
        if (!hc_take(c, 1)) return kHideFailed;
        const int32_t length = w[0];
        // The length counts the words after it, with the direction word last. It is widened to 64
        // bits before one is added, so the largest length cannot wrap round.
        if (length < 1 || !hc_take(c, int64_t{length} + 1)) return kHideFailed;
        // The cursor passes the whole piece before its content is interpreted; `body` still points
        // into it.
        c.pos += length + 1;
        const int32_t* body = w + 1;
        const int32_t dir = body[length - 1];
        const int32_t words = length - 1;
        // A point list has eight words of range and then four words for each point.
        if (sub == 3) {
          if (words < 8) return kHideFailed;
          double head[4];
          std::memcpy(head, body, sizeof head);
          const int32_t npts = (words - 8) / 4;
          std::vector<double> pts(2 * static_cast<size_t>(npts));
          if (npts > 0) std::memcpy(pts.data(), body + 8, sizeof(double) * pts.size());
          return hc_list_curve(head, pts.data(), npts, dir != 0, piece);
        }
        // Offset curves are not followed: their offset side is not known.
        CurveSpan span;
        if (sub == 2 || hc_piece_span(body, words, sub, span) != 0) return kHideFailed;
        if (parts_curve_to_arcs(span, piece.arcs) != 0) return kHideFailed;
        piece.kind = ContourPiece::kArcs;
        if (dir != 0) {
          // Running a curve backwards needs both steps: the arcs in reverse order and the
          // direction of each turned round.
          std::reverse(piece.arcs.begin(), piece.arcs.end());
          for (HiddenArc& a : piece.arcs) a.flag = a.flag ? 0 : 1;
        }
        return 0;
      }
      default:
        // A piece of another type is left as kEmpty with success, and the cursor has moved past
        // its header word alone.
        return 0;
    }
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}

// Writes x0, x1, y0, y1 and answers 0, or fails as soon as the words cannot be read.
int32_t parts_contour_box(const int32_t* words, int32_t count, double* out) {
  HideBox box;
  ContourCursor c{words, count, 0};
  const int32_t loops = parts_read_loops(c);
  if (loops < 0) return kHideFailed;
  for (int32_t l = 0; l < loops; ++l) {
    const int32_t pieces = parts_read_loop_header(c);
    if (pieces < 0) return kHideFailed;
    for (int32_t p = 0; p < pieces; ++p) {
      if (!hc_take(c, 1)) return kHideFailed;
      // The header is looked at without moving the cursor, so that parts_read_piece can read it
      // again for the other types.
      const auto header = static_cast<uint32_t>(c.words[c.pos]);
      const int32_t sub = static_cast<int16_t>(header & 0xFFFF);
      const int32_t type = static_cast<int16_t>(header >> 16);
      const int32_t* w = c.words + c.pos + 1;
      if (type == ELEM_CURVE_15) {
        // Boxed from the stored points, not from the read arcs.
        if (!hc_take(c, 2) || w[0] < 1 || !hc_take(c, int64_t{w[0]} + 2)) return kHideFailed;
        const int32_t words15 = w[0] - 1, head = sub == 2 ? 10 : 8;
        if (words15 < head) return kHideFailed;
        std::vector<double> d(static_cast<size_t>((words15 - head) / 2));
        if (!d.empty()) std::memcpy(d.data(), w + 1 + head, sizeof(double) * d.size());
        const auto nd = static_cast<int32_t>(d.size());
        if (sub == 3) {
          hc_box_points(d.data(), std::min(nd / 2, kHcBoxListPoints), box);
        } else {
          // The data hold one point more than there are segments: two segments are 22 doubles, and
          // 22 / 10 + 1 gives 3 points.
          hc_box_segments(d.data(), nd, std::min(nd / 10 + 1, kHcBoxSegmentPoints), box);
          if (sub == 2) {
            // The offset is the fifth double after the length word. Its size widens the running
            // box on all sides, whichever side of its base the curve lies on.
            const double off = std::fabs(hc_double(w + 9));
            box.add(box.x0 - off, box.y0 - off);
            box.add(box.x1 + off, box.y1 + off);
          }
        }
        c.pos += w[0] + 2;
        continue;
      }
      ContourPiece piece;
      if (parts_read_piece(c, piece) != 0) return kHideFailed;
      for (size_t k = 0; k + 1 < piece.xy.size(); k += 2) box.add(piece.xy[k], piece.xy[k + 1]);
      for (const HiddenArc& a : piece.arcs) {
        const double arc[5] = {a.cx, a.cy, a.r, a.a1, a.a2};
        parts_arc_box(arc, box);
      }
    }
  }
  out[0] = box.x0;
  out[1] = box.x1;
  out[2] = box.y0;
  out[3] = box.y1;
  return 0;
}

namespace {

// The point on the segment from p to q (within tol/10 of its line and of
// its ends).
bool hc_on_segment(const double* pt, const double* p, const double* q, double tol10) {
  double line[5];
  int32_t status = 0;
  C_geom_ptlpt(p, q, line, &status);
  // Two equal points make no line, so the test becomes one of nearness to p; parts_on_boundary
  // uses this for a piece of a single point.
  if (status != 0) return std::fabs(pt[0] - p[0]) <= tol10 && std::fabs(pt[1] - p[1]) <= tol10;
  if (std::fabs(line[0] * pt[0] + line[1] * pt[1] - line[2]) > tol10) return false;
  const double t = line[1] * pt[0] - line[0] * pt[1];
  return (t >= line[3] && t <= line[4]) || std::fabs(t - line[3]) < tol10 || std::fabs(t - line[4]) < tol10;
}

bool hc_on_arc(const double* pt, const double* a, double tol10) {
  if (!(a[2] > 0)) return false;
  // Rescales the shared angular tolerance to this radius. parts_on_boundary saves the old value
  // before and puts it back after.
  HIDDEN.angular_tol = tol10 / a[2];
  const double q = (pt[0] - a[0]) * (pt[0] - a[0]) + (pt[1] - a[1]) * (pt[1] - a[1]) - a[2] * a[2];
  if (std::fabs(q) > tol10) return false;
  const double dir = C_func1_atanx(pt[1] - a[1], pt[0] - a[0]);
  return parts_angle_inside(dir, a[3], a[4]) || parts_angle_equal(dir, a[3]) || parts_angle_equal(dir, a[4]);
}

bool hc_on_curve(const double* pt, const CurveSpan& span, double tol) {
  const int32_t segs = span.segments();
  const auto s0 = parts_segment_number(span.start_seg), s1 = parts_segment_number(span.end_seg);
  if (s0 < 1 || s0 > segs || s1 < 1 || s1 > segs) return false;
  std::vector<std::array<double, 3>> runs;  // segment, from, to
  // The range passes the seam when its end comes before its start. With four segments, 3 at 0.5 to
  // 1 at 0.25 becomes segment 3 from 0.5 to 1, segment 4 whole and segment 1 from 0 to 0.25.
  const bool wrapped = s1 < s0 || (s1 == s0 && span.end_frac < span.start_frac);
  auto add = [&runs](int32_t a, double fa, int32_t b, double fb) {
    for (int32_t k = a; k <= b; ++k) runs.push_back({double(k), k == a ? fa : 0.0, k == b ? fb : 1.0});
  };
  if (wrapped) {
    add(s0, span.start_frac, segs, 1.0);
    add(1, 0.0, s1, span.end_frac);
  } else {
    add(s0, span.start_frac, s1, span.end_frac);
  }
  for (const auto& r : runs) {
    double f = 0;
    // A projection that fails on one segment does not decide the matter; the remaining segments
    // are still tried.
    if (parts_project_on_segment(span, static_cast<int32_t>(r[0]), r[1], r[2], pt, &f) != 0) continue;
    const double* rec = span.data.data() + 10 * (static_cast<int32_t>(r[0]) - 1);
    double bez[12], q[2];
    const int32_t rational = rec[5] != 0.0 ? 1 : 0;
    if (C_splin_blnbay(rec, rational, bez) != 0 || C_splin_baypt(bez, rational, f, q) != 0) continue;
    // The point is on the curve when the curve's point at the projected fraction agrees with it in
    // x and in y within the full distance tolerance.
    if (std::fabs(q[0] - pt[0]) < tol && std::fabs(q[1] - pt[1]) < tol) return true;
  }
  return false;
}

}  // namespace

// Answers 1 or 0 and has no failure code: a contour that cannot be read, or a lack of memory, also
// gives 0.
int32_t parts_on_boundary(const double* pt, const int32_t* words, int32_t count) {
  const double tol = UNITS.distance_tol, tol10 = parts_hidden_tol();
  const double saved = HIDDEN.angular_tol;
  int32_t found = 0;
  try {
    ContourCursor c{words, count, 0};
    const int32_t loops = parts_read_loops(c);
    for (int32_t l = 0; l < loops && !found; ++l) {
      const int32_t pieces = parts_read_loop_header(c);
      if (pieces < 0) break;
      for (int32_t p = 0; p < pieces && !found; ++p) {
        if (!hc_take(c, 1)) break;
        const auto header = static_cast<uint32_t>(c.words[c.pos]);
        const int32_t sub = static_cast<int16_t>(header & 0xFFFF);
        const int32_t type = static_cast<int16_t>(header >> 16);
        const int32_t* w = c.words + c.pos + 1;
        // Curves other than point lists are tested against their stored segments rather than the
        // arcs that parts_read_piece would fit to them.
        if (type == ELEM_CURVE_15 && sub != 3) {
          if (!hc_take(c, 2) || w[0] < 1 || !hc_take(c, int64_t{w[0]} + 2)) break;
          CurveSpan span;
          if (hc_piece_span(w + 1, w[0] - 1, sub, span) == 0) found = hc_on_curve(pt, span, tol) ? 1 : 0;
          c.pos += w[0] + 2;
          continue;
        }
        ContourPiece piece;
        if (parts_read_piece(c, piece) != 0) break;
        for (size_t k = 0; k + 3 < piece.xy.size() && !found; k += 2)
          found = hc_on_segment(pt, &piece.xy[k], &piece.xy[k + 2], tol10) ? 1 : 0;
        if (piece.xy.size() == 2) found = hc_on_segment(pt, &piece.xy[0], &piece.xy[0], tol10) ? 1 : 0;
        for (const HiddenArc& a : piece.arcs) {
          const double arc[5] = {a.cx, a.cy, a.r, a.a1, a.a2};
          if (!found) found = hc_on_arc(pt, arc, tol10) ? 1 : 0;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    found = 0;
  }
  // ArcCut::run calls this between its own angle tests, so the tolerance must come back unchanged.
  HIDDEN.angular_tol = saved;
  return found;
}
