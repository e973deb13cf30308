// Drawn forms of elements and the nearest-element query of a pick.
#include "platform/coreutil/elem_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/curve_elements.h"
#include "platform/coreutil/drawing_range.h"

namespace coreutil_shape {
namespace {

constexpr double kTurn = 6.283185307179586;
// Ends the recursion of shape_at even if sets contain each other: compounds at depths 0 to 7 are
// opened, one at depth 8 has no form.
constexpr int kMaxDepth = 8;         // compound inside compound, at most
constexpr int kArcSamples = 48;      // per full turn
constexpr int kCubicSamples = 16;    // per Bezier segment
constexpr int kConicSamples = 32;

// The data length counts words, two to a double, so 10 words give the five doubles a line or
// circle needs.
std::vector<double> doubles_of(const ElemPtr& e) {
  int32_t words = C_mgqry_getdleng(&e);
  std::vector<double> d(static_cast<size_t>(std::max(words, 0) / 2));
  if (!d.empty()) C_mgqry_retrve(&e, static_cast<int32_t>(d.size()), 0, d.data());
  return d;
}

// Outline and distance both take the sweep from here, so an arc is picked over the same range as
// it is drawn.
double sweep_of(const Piece& p) { return coreutil_range::arc_sweep(p.a0, p.a1); }

// Whether every number of a piece lies in the range a drawing holds: a
// piece beyond it has no drawn form, so that no picture, pick or bound
// works with a value that overflows.
bool in_range(const Piece& p) {
  using coreutil_range::stored_ok;
  for (double v : p.xy)
    if (!stored_ok(v)) return false;
  return stored_ok(p.cx) && stored_ok(p.cy) && stored_ok(p.r) && stored_ok(p.height) &&
         coreutil_range::angle_ok(p.a0) && coreutil_range::angle_ok(p.a1);
}

// A Hermite span (p0, m0, p1, m1) as one Bezier segment appended to xy.
void add_hermite(std::vector<double>& xy, const double* p0, const double* m0, const double* p1, const double* m1) {
  // The first span puts in its start point; later ones begin at the end point already there and
  // add six numbers each. Outline relies on this layout. The inner control points lie a third of
  // the tangent from the ends: from (0, 0) with tangent (3, 0), the first is (1, 0).
  if (xy.empty()) xy.insert(xy.end(), {p0[0], p0[1]});
  xy.insert(xy.end(), {p0[0] + m0[0] / 3.0, p0[1] + m0[1] / 3.0, p1[0] - m1[0] / 3.0, p1[1] - m1[1] / 3.0, p1[0],
                       p1[1]});
}

// Curves (type 15): the shown range of the curve library's spans, each
// polynomial piece as one Bezier segment, a chain, a rational curve
// (conic, ellipse) or an offset curve as points along it.
bool curve_piece(const ElemPtr& e, int32_t sub, Piece* p) {
  std::vector<cu_curve::Piece> pieces;
  if (!cu_curve::shown_pieces(e, &pieces)) return false;
  const bool cubic = sub != 3 && std::none_of(pieces.begin(), pieces.end(), [](const auto& c) { return c.rational || c.offset != 0.0; });
  if (!cubic) {
    p->kind = Piece::kPolyline;
    return cu_curve::outline(e, kConicSamples, &p->xy);
  }
  p->kind = Piece::kCubic;
  for (const auto& c : pieces) {
    double a[2], b[2], da[2], db[2], dd[2];
    cu_curve::eval(c, c.f0, a, da, dd);
    cu_curve::eval(c, c.f1, b, db, dd);
    // The derivatives are per unit of the curve's own parameter, while a Bezier segment runs from
    // 0 to 1, so they are scaled by the length shown. A span shown from 0.25 to 0.75 halves its
    // tangents.
    const double w = c.f1 - c.f0;
    const double m0[2] = {da[0] * w, da[1] * w}, m1[2] = {db[0] * w, db[1] * w};
    add_hermite(p->xy, a, m0, b, m1);
  }
  return true;
}

// Adds one piece on success and none on failure. The caller has already set the element, type and
// sub-type in out.
bool basic_shape(const ElemPtr& e, int32_t type, int32_t sub, Shape* out) {
  Piece p;
  if (type == ELEM_TEXT) {
    int32_t subtype = 0, params[kTextParamWords] = {}, length = 0, status = 1;
    double positions[6] = {};
    // The length first, then the characters into a buffer of that size.
    if (C_cptxt_brktxt(0, &e, &subtype, positions, params, &length, nullptr, &status) != 0 || length < 0)
      return false;
    std::string chars(static_cast<size_t>(length), '\0');
    if (length > 0 && C_cptxt_brktxt(3, &e, &subtype, nullptr, nullptr, &length, chars.data(), &status) != 0)
      return false;
    float height;
    static_assert(sizeof height == sizeof params[0]);
    // The parameter words hold the bits of floats, so they are copied bitwise; a conversion from
    // the integer would give another number.
    std::memcpy(&height, &params[0], sizeof height);
    p.kind = Piece::kText;
    p.xy = {positions[0], positions[1]};
    // Zero, negative and NaN heights become 1.0; an infinite one stays and is refused by in_range.
    p.height = height > 0 ? height : 1.0;
    // The angle is kept in tenths of a degree: 900 is 90 degrees, or 1.5708 radians.
    p.angle = params[5] / 10.0 * kTurn / 360.0;
    float width = 0.0f, gap = 0.0f;
    std::memcpy(&width, &params[1], sizeof width);
    std::memcpy(&gap, &params[2], sizeof gap);
    p.char_width = std::isfinite(width) && width > 0.0f ? width : 0.0;
    p.char_gap = std::isfinite(gap) ? gap : 0.0;
    p.alignment = params[10];
    // Must come before the characters are moved into the piece.
    p.drawn_chars = C_tool1_txtrlen(subtype, length, chars.data());
    p.text = std::move(chars);
    if (!in_range(p)) return false;
    out->pieces.push_back(std::move(p));
    return true;
  }
  std::vector<double> d = doubles_of(e);
  switch (type) {
    case ELEM_POINT:
      if (d.size() < 2) return false;
      p.kind = Piece::kPoint;
      p.xy = {d[0], d[1]};
      break;
    case ELEM_GEOM_2002:
      // An end mark (sub-type 5: x, y, 0, 0, 2 pi) is picked at its point.
      if (sub != 5 || d.size() < 2) return false;
      p.kind = Piece::kPoint;
      p.xy = {d[0], d[1]};
      break;
    case ELEM_LINE: {
      if (d.size() < 5) return false;
      // The first two doubles are the line's normal, the third its distance from the origin along
      // it, and the last two the ends measured along (ny, -nx). Normal (0, 1), distance 5 and ends
      // 2 and 8 give the line from (2, 5) to (8, 5).
      double nx = d[0], ny = d[1], c = d[2];
      p.kind = Piece::kLine;
      p.xy = {c * nx + d[3] * ny, c * ny - d[3] * nx, c * nx + d[4] * ny, c * ny - d[4] * nx};
      break;
    }
    case ELEM_CIRCLE:
      if (d.size() < 5) return false;
      p.kind = Piece::kArc;
      p.cx = d[0], p.cy = d[1], p.r = d[2], p.a0 = d[3], p.a1 = d[4];
      break;
    case ELEM_CURVE_15:
      if (!curve_piece(e, sub, &p)) return false;
      break;
    case ELEM_CURVE_21: {
      if (d.empty()) return false;
      // The first double is the number of points, and their coordinates follow: three points need
      // at least seven doubles. A negative or NaN count becomes 0 and is refused.
      size_t n = static_cast<size_t>(std::max(0.0, d[0]));
      if (n < 2 || 1 + 2 * n > d.size()) return false;
      p.kind = Piece::kPolyline;
      p.xy.assign(d.begin() + 1, d.begin() + 1 + 2 * static_cast<long>(n));
      break;
    }
    default:
      return false;
  }
  if (!in_range(p)) return false;
  out->pieces.push_back(std::move(p));
  return true;
}

// An arrow head of a drafting dimension (element 3009 of sub-kind 3, its
// tip as two doubles): two strokes back from the tip along the dimension
// line (the member line or arc of sub-kind 1 drawn before it), towards the
// line's inside.
bool arrow_head_shape(const ElemPtr& e, const Shape& dimension, Shape* out) {
  if (C_mgqry_getgt(&e) != ELEM_SET_DATA || C_mgqry_getsgt(&e) != 3) return false;
  if (dimension.type != ELEM_DIM_3015 && dimension.type != ELEM_DIM_3016) return false;
  std::vector<double> tip = doubles_of(e);
  if (tip.size() < 2) return false;
  const Piece* line = nullptr;
  for (const Shape& m : dimension.members)
    if ((m.type == ELEM_LINE || m.type == ELEM_CIRCLE) && m.subtype == 1 && !m.pieces.empty()) {
      line = &m.pieces.front();
      break;
    }
  if (!line) return false;
  // Turning the line or arc into points lets both be handled alike; for an arc the first or last
  // chord stands in for the tangent.
  std::vector<double> pts = outline(*line);
  if (pts.size() < 4) return false;
  // The direction into the line from the end nearer the tip.
  size_t n = pts.size();
  // When both ends are equally near, the start of the line is taken.
  double ds = std::hypot(pts[0] - tip[0], pts[1] - tip[1]), de = std::hypot(pts[n - 2] - tip[0], pts[n - 1] - tip[1]);
  double dx, dy, total = 0;
  for (size_t i = 0; i + 3 < n; i += 2) total += std::hypot(pts[i + 2] - pts[i], pts[i + 3] - pts[i + 1]);
  if (ds <= de) dx = pts[2] - pts[0], dy = pts[3] - pts[1];
  else dx = pts[n - 4] - pts[n - 2], dy = pts[n - 3] - pts[n - 1];
  double l = std::hypot(dx, dy);
  if (l <= 0 || total <= 0) return false;
  dx /= l, dy /= l;
  // The head is 3 units long, or a third of a line shorter than 9. With length 30, tip (0, 0) and
  // direction (1, 0), the strokes run from (3, 0.9) to the tip and on to (3, -0.9).
  double size = std::min(3.0, total / 3.0), half = size * 0.3;
  Piece p;
  p.kind = Piece::kPolyline;
  p.xy = {tip[0] + size * dx - half * dy, tip[1] + size * dy + half * dx, tip[0], tip[1],
          tip[0] + size * dx + half * dy, tip[1] + size * dy - half * dx};
  if (!in_range(p)) return false;
  out->elem = e;
  out->type = ELEM_SET_DATA;
  out->subtype = 3;
  out->pieces.push_back(std::move(p));
  return true;
}

// Appends to out, so it must be handed an empty shape, as shape_of and the member loop do. On
// failure out may be partly filled and is not to be used.
bool shape_at(const ElemPtr& e, Shape* out, int depth) {
  int32_t type = 0, sub = 0, third = 0, length = 0;
  if (C_mgqry_gethdr(&e, &type, &sub, &third, &length) != 0 || type == 0) return false;
  out->elem = e;
  out->type = type;
  out->subtype = sub;
  if (!is_compound_type(type)) return basic_shape(e, type, sub, out);
  if (depth >= kMaxDepth) return false;
  int32_t is_set = 0, count = 0;
  C_meqry_qryset(&e, &is_set, &count, nullptr);
  if (!is_set) return false;
  out->compound = true;
  std::vector<ElemPtr> members(static_cast<size_t>(count));
  if (count > 0) C_meqry_getmem(&e, count, 0, members.data());
  for (const ElemPtr& m : members) {
    Shape ms;
    // Members without a drawn form are dropped unless they are arrow heads. An arrow head looks
    // for its line among the members already added, so this loop must keep the set's own order.
    if (shape_at(m, &ms, depth + 1)) out->members.push_back(std::move(ms));
    else if (arrow_head_shape(m, *out, &ms)) out->members.push_back(std::move(ms));
  }
  // A compound with no drawable member has no form itself, so a pick passes over it.
  return !out->members.empty();
}

// The foot of the perpendicular is held between the ends: from (13, 4) to the segment (0, 0) to
// (10, 0) the distance is 5, taken to the end. A segment of no length counts as its start point.
double segment_distance(double x, double y, double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}


}  // namespace

// ELEM_SET_DATA must stay outside the compounds: shape_at then finds no basic shape for it, and
// its caller goes on to try arrow_head_shape.
bool is_compound_type(int32_t type) {
  switch (type) {
    case ELEM_SET_DATA: case ELEM_PARENT_SET: case ELEM_PARAM_SET:
    case ELEM_CONSTR_SET_3030: case ELEM_CONSTR_SET_3031: case ELEM_CONSTR_SET_3032:
      return false;
    default:
      return (type >= 3014 && type <= 3021 && type != 3017) || (type >= 9000 && type <= 9500);
  }
}

bool shape_of(const ElemPtr& e, Shape* out) {
  *out = Shape{};
  return shape_at(e, out, 0);
}

// Gives x, y pairs in drawing order. Text yields just its position, so a pick measures to that
// point and not to the characters.
std::vector<double> outline(const Piece& p) {
  std::vector<double> pts;
  switch (p.kind) {
    case Piece::kPoint: case Piece::kLine: case Piece::kPolyline: case Piece::kText:
      return p.xy;
    case Piece::kArc: {
      double sweep = sweep_of(p);
      // A tenth of a turn takes 5 steps, 4.8 rounded up, and so 6 points; small arcs get at least
      // 4 steps.
      int n = std::max(4, static_cast<int>(std::ceil(kArcSamples * sweep / kTurn)));
      for (int i = 0; i <= n; ++i) {
        double a = p.a0 + sweep * i / n;
        pts.insert(pts.end(), {p.cx + p.r * std::cos(a), p.cy + p.r * std::sin(a)});
      }
      return pts;
    }
    case Piece::kCubic: {
      if (p.xy.size() < 8) return p.xy;
      pts.insert(pts.end(), {p.xy[0], p.xy[1]});
      // Here s is the first control point of a segment, and the two numbers before it are the
      // start shared with the previous one. Fourteen numbers make two segments, at s = 2 and 8.
      // Step 0 is left out, as that point is already in the list.
      for (size_t s = 2; s + 6 <= p.xy.size(); s += 6) {
        const double* q = &p.xy[s - 2];
        for (int i = 1; i <= kCubicSamples; ++i) {
          double t = static_cast<double>(i) / kCubicSamples, u = 1 - t;
          double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
          pts.insert(pts.end(), {b0 * q[0] + b1 * q[2] + b2 * q[4] + b3 * q[6],
                                 b0 * q[1] + b1 * q[3] + b2 * q[5] + b3 * q[7]});
        }
      }
      return pts;
    }
  }
  return pts;
}

// For a compound, the distance is that of its nearest member, and member receives the basic
// element found at the bottom of any nesting. With nothing to measure the answer is infinity.
double distance(const Shape& s, double x, double y, ElemPtr* member) {
  double best = std::numeric_limits<double>::infinity();
  if (s.compound) {
    for (const Shape& m : s.members) {
      ElemPtr inner{};
      double d = distance(m, x, y, &inner);
      if (d < best) {
        best = d;
        if (member) *member = m.compound ? inner : m.elem;
      }
    }
    return best;
  }
  for (const Piece& p : s.pieces) {
    if (p.kind == Piece::kArc) {
      // Measured from the arc's start, the angle compares directly with the sweep even where the
      // arc crosses 0. For an arc from 5.236 to 7.330, a point at 0.5 comes to 1.547, within the
      // sweep of 2.094. Points outside the sweep are measured against the outline below, which
      // includes the arc's ends.
      double a = coreutil_range::turn_angle(std::atan2(y - p.cy, x - p.cx) - p.a0);
      if (a <= sweep_of(p)) {
        best = std::min(best, std::fabs(std::hypot(x - p.cx, y - p.cy) - p.r));
        continue;
      }
    }
    std::vector<double> pts = outline(p);
    // A lone point has no segment for the loop below to measure.
    if (pts.size() == 2) best = std::min(best, std::hypot(x - pts[0], y - pts[1]));
    for (size_t i = 2; i + 1 < pts.size(); i += 2)
      best = std::min(best, segment_distance(x, y, pts[i - 2], pts[i - 1], pts[i], pts[i + 1]));
  }
  if (member) *member = s.elem;
  return best;
}

}  // namespace coreutil_shape

// Walks the elements in turn and keeps the nearest one that has a drawn form. Answers 1 with a
// zero element, and dist left alone, when there is none.
extern "C" int32_t C_mgqry_nearelm(const double* point, ElemPtr* element, ElemPtr* member, double* dist) {
  using namespace coreutil_shape;
  *element = ElemPtr{0, 0};
  if (member) *member = ElemPtr{0, 0};
  double best = std::numeric_limits<double>::infinity();
  bool best_compound = false;
  ElemPtr cur{0, 0}, next{};
  while (C_mgqry_nexte(&cur, &next) == 0 && next.elem != 0) {
    // Moved on before the checks below, since a continue would otherwise fetch the same element
    // again.
    cur = next;
    Shape s;
    if (!shape_of(cur, &s)) continue;
    ElemPtr m{};
    double d = distance(s, point[0], point[1], &m);
    // A compound wins a tie with its own member: a pick on a dimension line
    // picks the dimension when its class is admitted.
    bool better = d < best - 1e-12 || (d <= best + 1e-12 && s.compound && !best_compound);
    // In a tie between two elements of the same class, compound or not, the earlier one stays.
    if (!better) continue;
    best = d;
    best_compound = s.compound;
    *element = cur;
    if (member) *member = m;
  }
  if (element->elem == 0) return 1;
  if (dist) *dist = best;
  return 0;
}
