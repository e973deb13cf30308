// Item 1 of element editing on curves and ellipses: where a curve meets a
// boundary or the foot of a position, which end moves, the new shown range
// written as (segment, parameter) positions, and the saved range restored
// or the other end moved instead.
//
// Crossings and feet are taken on the whole curve, not only on its shown
// range, so that a curve shortened at the pick can be cut again further
// out or lengthened to a boundary beyond its shown end: the range is opened
// for the query and put back at once.
#include <cmath>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kCurveEllipse = 1;
constexpr int32_t kCurveChain = 3;
constexpr int32_t kEllipseSegments = 4;
// The closed-curve test: both end coordinates within this many pick
// tolerances.
constexpr double kCurveClosedShare = 1.0;
constexpr double kCurveHalfTurn = 3.141592653589793;

struct CurvePos {
  int32_t segment = 1;
  double param = 0.0;
};

bool curve_before(const CurvePos& a, const CurvePos& b) {
  return a.segment < b.segment || (a.segment == b.segment && a.param < b.param);
}
bool curve_same(const CurvePos& a, const CurvePos& b) { return a.segment == b.segment && a.param == b.param; }
CurvePos curve_start(const fked::CurveRange& r) { return {r.start_segment, r.start}; }
CurvePos curve_end(const fked::CurveRange& r) { return {r.end_segment, r.end}; }

int32_t curve_sub(const ElemPtr* e) {
  int32_t header[kElemAttrWords] = {};
  C_mgqry_retrvh(e, header);
  return header[1] & 0xFFFF;
}

// A curve parameter (segment plus fraction) as a position; the end of the
// last segment stays on it.
CurvePos curve_pos(double u, int32_t segments) {
  CurvePos p;
  p.segment = static_cast<int32_t>(std::floor(u));
  p.param = u - p.segment;
  if (p.segment > segments) {
    p.segment = segments;
    p.param = 1.0;
  }
  return p;
}

void curve_draw(const ElemPtr* e, int32_t flag) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, e, &status);
}

// Writes a range with the curve's closure values as they are.
bool curve_write(const ElemPtr* e, const fked::CurveRange& now, CurvePos s, CurvePos t) {
  fked::CurveRange r = now;
  r.start_segment = s.segment;
  r.start = s.param;
  r.end_segment = t.segment;
  r.end = t.param;
  curve_draw(e, 1);
  const bool ok = fked::set_curve_range(e, r);
  curve_draw(e, 0);
  return ok;
}

// The curve's range opened to its whole definition while it lives.
class CurveOpened {
 public:
  explicit CurveOpened(const ElemPtr* e) : e_(*e) {
    ok_ = fked::curve_range(e, &saved_);
    if (!ok_) return;
    fked::CurveRange whole = saved_;
    whole.start_segment = 1;
    whole.start = 0.0;
    whole.end_segment = saved_.segments;
    whole.end = 1.0;
    ok_ = fked::set_curve_range(e, whole);
  }
  ~CurveOpened() {
    if (ok_) fked::set_curve_range(&e_, saved_);
  }
  CurveOpened(const CurveOpened&) = delete;
  CurveOpened& operator=(const CurveOpened&) = delete;
  bool ok() const { return ok_; }
  int32_t segments() const { return saved_.segments; }

 private:
  ElemPtr e_;
  fked::CurveRange saved_;
  bool ok_ = false;
};

// The position of the whole curve nearest a point.
bool curve_project(const ElemPtr* e, const double* point, CurvePos* pos) {
  CurveOpened open(e);
  double u = 0.0, near[2];
  if (!open.ok() || C_splin_nearpt(e, point, &u, near) != 0) return false;
  *pos = curve_pos(u, open.segments());
  return true;
}

// The position of the shown curve the operator picked.
bool curve_picked(const ElemPtr* e, const double* pick, CurvePos* pos) {
  return fked_cvparm(e, pick, &pos->segment, &pos->param) != FKED_AFTER;
}

double curve_u(const CurvePos& p) { return p.segment + p.param; }

}  // namespace

namespace fked {

bool curve_foot(const ElemPtr* curve, const double* point, double* foot) {
  CurveOpened open(curve);
  double u = 0.0;
  return open.ok() && C_splin_nearpt(curve, point, &u, foot) == 0;
}

bool curve_crossing(const ElemPtr* curve, const ElemPtr* boundary, const double* near, double* cut) {
  CurveOpened open(curve);
  int32_t status = 1;
  if (!open.ok()) return false;
  C_intsc_point(curve, boundary, near, near, cut, &status);
  return status == 0;
}

bool curve_lengths(const ElemPtr* curve, const double* pick, double* to_start, double* to_end) {
  fked::CurveRange r;
  CurvePos at;
  if (!curve_range(curve, &r) || !curve_picked(curve, pick, &at)) return false;
  const double us = curve_u(curve_start(r)), ue = curve_u(curve_end(r)), up = curve_u(at);
  const double last = r.segments + 1.0;
  // Along the shown range, which may run across the seam of a closed curve.
  auto along = [&](double a, double b, double* length) {
    if (a <= b) return C_splin_parlen(curve, a, b, length) == 0;
    double head = 0.0, tail = 0.0;
    if (C_splin_parlen(curve, a, last, &head) != 0 || C_splin_parlen(curve, 1.0, b, &tail) != 0) return false;
    *length = head + tail;
    return true;
  };
  return along(us, up, to_start) && along(up, ue, to_end);
}

bool curve_position(const ElemPtr* curve, const double* point, int32_t* segment, double* param) {
  CurvePos at;
  if (!curve_project(curve, point, &at)) return false;
  *segment = at.segment;
  *param = at.param;
  return true;
}

bool curve_closed(const ElemPtr* curve) {
  double s[2], e[2];
  fked_endpts(curve, s, e);
  const double tol = fked::pick_tolerance();
  return std::fabs(s[0] - e[0]) < tol && std::fabs(s[1] - e[1]) < tol;
}

}  // namespace fked

void fked_sidcv(int32_t mode, const ElemPtr* edited, const ElemPtr* boundary, const double* pick,
                const double* point, double* line, int32_t* side, int32_t* status) {
  *status = 1;
  double s[2], e[2];
  fked_endpts(edited, s, e);
  const double* cut = FKEDCM.cut_point;
  int32_t header[kElemAttrWords] = {};
  if (mode != 3) C_mgqry_retrvh(boundary, header);
  const int32_t type = header[0], sub = header[1] & 0xFFFF;
  const bool point_like =
      type == ELEM_POINT || type == 2001 || type == 2003 || (type == 2002 && (sub == 0 || sub == 1));
  if (mode == 3 || point_like || type == ELEM_CURVE_15) {
    int32_t coincide = 0;
    C_geom_ptlpt(point, cut, line, &coincide);
    if (coincide != 0) {
      // The edit point lies on the cut: the pick's side of the cut along
      // the curve itself.
      CurvePos p, c;
      if (!curve_project(edited, pick, &p) || !curve_project(edited, cut, &c)) return;
      *side = curve_before(p, c) ? 1 : 2;
      *status = 0;
      return;
    }
  } else if (type == ELEM_LINE) {
    if (C_mgqry_retrve(boundary, 5, 0, line) != 0) return;
  } else if (type == ELEM_CIRCLE) {
    double c[5];
    if (C_mgqry_retrve(boundary, 5, 0, c) != 0) return;
    auto inside = [&](const double* q) { return std::hypot(q[0] - c[0], q[1] - c[1]) < c[2]; };
    const bool in_s = inside(s), in_e = inside(e), in_p = inside(pick);
    if (in_s == in_e) {
      auto apart = [&](const double* q) {
        double d = std::fabs(std::atan2(pick[1] - c[1], pick[0] - c[0]) - std::atan2(q[1] - c[1], q[0] - c[0]));
        if (d > kCurveHalfTurn) d = fked::kFullTurn - d;
        return d;
      };
      *side = apart(s) <= apart(e) ? 1 : 2;
    } else {
      *side = in_s == in_p ? 1 : 2;
    }
    *status = 0;
    return;
  } else {
    return;
  }
  const double vs = line[0] * s[0] + line[1] * s[1] - line[2], vp = line[0] * pick[0] + line[1] * pick[1] - line[2];
  *side = vs * vp > 0.0 ? 1 : 2;
  *status = 0;
}

void fked_trimcv(const ElemPtr* edited, bool first, bool group, bool keep, int32_t* side, const double* pick,
                 const double* cut, int32_t* status) {
  *status = 1;
  fked::CurveRange now;
  if (!fked::curve_range(edited, &now)) return;
  const int32_t sub = curve_sub(edited);
  if (first) {
    FKEDCM.original_start = now.start;
    FKEDCM.original_end = now.end;
    FKEDCM.saved_segments[0] = now.start_segment;
    FKEDCM.saved_segments[1] = now.end_segment;
  }
  // The cut's own position, but where the curve was picked when the pick
  // itself is the cut (the first change of a single edit).  With the kept
  // boundary the pick only chose the element: the cut is the boundary's.
  CurvePos g;
  if (sub == kCurveChain || !first || group || keep) {
    if (!curve_project(edited, cut, &g)) return;
  } else if (!curve_picked(edited, pick, &g)) {
    return;
  }
  double s[2], e[2];
  fked_endpts(edited, s, e);
  const double tol = fked::pick_tolerance();
  if (sub != kCurveEllipse && std::fabs(s[0] - e[0]) <= tol * kCurveClosedShare &&
      std::fabs(s[1] - e[1]) <= tol * kCurveClosedShare)
    FKEDCM.closed = 1;
  if (!keep && (*side == 0 || group)) {
    if (std::fabs(pick[0] - s[0]) <= tol && std::fabs(pick[1] - s[1]) <= tol) {
      *side = 1;
      g = curve_start(now);
    } else if (std::fabs(pick[0] - e[0]) <= tol && std::fabs(pick[1] - e[1]) <= tol) {
      *side = 2;
      g = curve_end(now);
    }
  }
  if (*side == 0) *side = 1;
  const CurvePos cs = curve_start(now), ce = curve_end(now);
  CurvePos ns = cs, ne = ce;
  if (sub == kCurveEllipse) {
    if (*side == 1) ns = g;
    else ne = g;
    if (curve_same(ns, ne)) {
      ns = {1, 0.0};
      ne = {kEllipseSegments, 1.0};
    }
  } else {
    if (group || keep) {
      if (*side == 1) {
        if (curve_before(ce, g)) ne = g;
        else ns = g;
      } else if (curve_before(g, cs)) {
        ns = g;
      } else {
        ne = g;
      }
    } else {
      const CurvePos os{FKEDCM.saved_segments[0], FKEDCM.original_start};
      const CurvePos oe{FKEDCM.saved_segments[1], FKEDCM.original_end};
      if (curve_before(g, os)) {
        ns = g;
        ne = *side == 1 ? oe : os;
      } else if (curve_before(oe, g)) {
        ns = *side == 1 ? oe : os;
        ne = g;
      } else {
        ns = *side == 1 ? g : os;
        ne = *side == 1 ? oe : g;
      }
    }
    if (curve_same(ns, ne)) {
      // A closed curve cut at one position is the whole curve again; an
      // open one would be left without length.
      if (FKEDCM.closed != 1) return;
      ns = {1, 0.0};
      ne = {now.segments, 1.0};
    }
  }
  if (!curve_write(edited, now, ns, ne)) return;
  *status = 0;
}

void fked_restore_curve(int32_t kind, const ElemPtr* curve, int32_t* side, int32_t* status) {
  *status = 0;
  fked::CurveRange now;
  if (!fked::curve_range(curve, &now)) {
    *status = 2;
    return;
  }
  const CurvePos os{FKEDCM.saved_segments[0], FKEDCM.original_start};
  const CurvePos oe{FKEDCM.saved_segments[1], FKEDCM.original_end};
  int32_t fixed = 0;
  if (kind == 1 || kind == 3) {
    curve_write(curve, now, os, oe);
    C_mgrpl_elmupd(curve, &fixed);
    return;
  }
  const CurvePos cs = curve_start(now), ce = curve_end(now);
  CurvePos ns, ne;
  if (curve_sub(curve) == kCurveEllipse) {
    // The complementary part of the ellipse; the whole one stays whole.
    ns = ce;
    ne = cs;
    if (ns.segment == kEllipseSegments && ns.param == 1.0 && ne.segment == 1 && ne.param == 0.0) {
      ns = {1, 0.0};
      ne = {kEllipseSegments, 1.0};
    }
  } else {
    // The saved position on the moving side comes back; the cut position,
    // the current end that is not the saved one of the other side, stays.
    const CurvePos back = *side == 1 ? os : oe, other = *side == 1 ? oe : os;
    const CurvePos swap = curve_same(cs, other) ? ce : cs;
    FKEDCM.swap_segment = swap.segment;
    FKEDCM.swap_value = swap.param;
    ns = curve_before(swap, back) ? swap : back;
    ne = curve_before(swap, back) ? back : swap;
    if ((curve_same(ns, os) && curve_same(ne, oe)) || curve_same(ns, ne)) {
      ns = os;
      ne = oe;
    }
  }
  curve_write(curve, now, ns, ne);
  C_mgrpl_elmupd(curve, &fixed);
  *side = *side == 1 ? 2 : 1;
}
