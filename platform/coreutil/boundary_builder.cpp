// The boundary builder: a chain of picked lines, arcs and curves closed end
// to end, or the smallest closed chain of the current view around an
// indicated position.
#include "platform/coreutil/boundary_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kEndTolerance = 1e-6;
// The builder takes picks, positions and the reply at any time.
constexpr int32_t kInputMask = 1 | 2 | 8;

coreutil_host::BoundaryOperator g_operator = nullptr;
double g_chord_tolerance = 0.01;

// What the builder keeps between its calls for the boundary in hand.
struct Chain {
  double start[2] = {0, 0}, end[2] = {0, 0};
};
Chain g_chain;

bool same_point(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]) <= kEndTolerance; }

// The ends of an element that can bound a region; a full circle starts and
// ends at its start angle.  False for any other element.
bool ends_of(const ElemPtr& e, double* s, double* t) {
  const int32_t type = C_mgqry_getgt(&e);
  if (type != 2 && type != 3 && type != 15) return false;
  int32_t status = 1;
  if (C_mgqry_endpts(&e, s, t, nullptr, nullptr, &status) == 0 && status == 0) return true;
  double arc[5];
  if (type != 3 || C_mgqry_retrve(&e, 5, 0, arc) != 0) return false;
  s[0] = t[0] = arc[0] + arc[2] * std::cos(arc[3]);
  s[1] = t[1] = arc[1] + arc[2] * std::sin(arc[3]);
  return true;
}

// Points along an element from its start to its end (arcs and curves
// finely enough for an inside test).
std::vector<std::pair<double, double>> trace(const ElemPtr& e) {
  std::vector<std::pair<double, double>> out;
  double s[2], t[2];
  if (!ends_of(e, s, t)) return out;
  const int32_t type = C_mgqry_getgt(&e);
  constexpr int kSteps = 64;
  out.push_back({s[0], s[1]});
  if (type == 3) {
    double arc[5] = {0, 0, 0, 0, 0};
    C_mgqry_retrve(&e, 5, 0, arc);
    for (int k = 1; k < kSteps; ++k) {
      const double a = arc[3] + (arc[4] - arc[3]) * k / kSteps;
      out.push_back({arc[0] + arc[2] * std::cos(a), arc[1] + arc[2] * std::sin(a)});
    }
  } else if (type == 15) {
    int32_t spans = 0, s0 = 0, s1 = 0;
    double f0 = 0, f1 = 0, closure[2];
    if (C_splin_spinfo(&e, &spans, &s0, &f0, &s1, &f1, closure) == 0) {
      double u0 = s0 + f0, u1 = s1 + f1;
      if (u1 <= u0) u1 += spans;  // a range that wraps
      for (int k = 1; k < kSteps; ++k) {
        double u = u0 + (u1 - u0) * k / kSteps, p[2], d1[2], d2[2];
        if (u >= spans + 1) u -= spans;
        if (C_splin_evlpar(&e, u, p, d1, d2) == 0) out.push_back({p[0], p[1]});
      }
    }
  }
  out.push_back({t[0], t[1]});
  return out;
}

double polygon_area(const std::vector<std::pair<double, double>>& p) {
  double a = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const auto& u = p[k];
    const auto& v = p[(k + 1) % p.size()];
    a += u.first * v.second - v.first * u.second;
  }
  return a / 2;
}

bool inside(const std::vector<std::pair<double, double>>& p, const double* q) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const auto& a = p[i];
    const auto& b = p[j];
    if ((a.second > q[1]) != (b.second > q[1]) &&
        q[0] < (b.first - a.first) * (q[1] - a.second) / (b.second - a.second) + a.first)
      in = !in;
  }
  return in;
}

struct Piece {
  ElemPtr e;
  double s[2], t[2];
};

// The smallest closed chain of the current view's lines, arcs and curves
// (not temporary ones) around q: single closed elements, and chains whose
// every end meets exactly one other end.  False when none holds q.
bool chain_around(const double* q, std::vector<ElemPtr>* list, std::vector<int32_t>* sides) {
  ElemPtr view{}, at{0, 0}, next{};
  int32_t flag = 0;
  C_meqry_getvdt(&flag, &view);
  std::vector<Piece> pieces;
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    at = next;
    ElemPtr owner{};
    Piece p{next, {}, {}};
    // Temporary elements (marks, copies shown for a step) bound nothing.
    int32_t type = 0, sub = 0, ordinary = 0, length = 0;
    C_mgqry_gethdr(&next, &type, &sub, &ordinary, &length);
    if (ordinary == 0 || !ends_of(next, p.s, p.t)) continue;
    if (view.elem != 0 && (C_meqry_elmvw(&next, &owner) != 0 || owner.elem != view.elem)) continue;
    pieces.push_back(p);
  }
  // Ends that meet, by a key of their rounded position.
  auto key = [](const double* p) {
    return std::make_pair(std::llround(p[0] / kEndTolerance / 10), std::llround(p[1] / kEndTolerance / 10));
  };
  std::map<std::pair<long long, long long>, std::vector<size_t>> at_end;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (same_point(pieces[k].s, pieces[k].t)) continue;
    at_end[key(pieces[k].s)].push_back(k);
    at_end[key(pieces[k].t)].push_back(k);
  }
  double best = 0;
  std::vector<bool> seen(pieces.size(), false);
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (seen[k]) continue;
    seen[k] = true;
    std::vector<ElemPtr> chain{pieces[k].e};
    std::vector<int32_t> senses{kSideForward};
    std::vector<std::pair<double, double>> outline = trace(pieces[k].e);
    bool closed = same_point(pieces[k].s, pieces[k].t);
    if (!closed) {
      // Follow the ends from this element's end until it comes back.
      const double* first = pieces[k].s;
      double here[2] = {pieces[k].t[0], pieces[k].t[1]};
      size_t last = k;
      for (;;) {
        const auto& meet = at_end[key(here)];
        if (meet.size() != 2) break;
        const size_t n = meet[0] == last ? meet[1] : meet[0];
        if (n == last || n == k) {
          closed = n == k && same_point(here, first);
          break;
        }
        if (seen[n]) break;
        seen[n] = true;
        const bool forward = same_point(pieces[n].s, here);
        auto pts = trace(pieces[n].e);
        if (!forward) std::reverse(pts.begin(), pts.end());
        outline.insert(outline.end(), pts.begin() + 1, pts.end());
        chain.push_back(pieces[n].e);
        senses.push_back(forward ? kSideForward : kSideBackward);
        const double* to = forward ? pieces[n].t : pieces[n].s;
        here[0] = to[0];
        here[1] = to[1];
        last = n;
        if (same_point(here, first)) {
          closed = at_end[key(here)].size() == 2;
          break;
        }
      }
    }
    if (!closed || chain.size() > static_cast<size_t>(kBoundaryMaxElements) || !inside(outline, q)) continue;
    const double area = std::fabs(polygon_area(outline));
    if (list->empty() || area < best) {
      best = area;
      *list = chain;
      *sides = senses;
    }
  }
  return !list->empty();
}

int32_t refuse(int32_t error) {
  BOUND.error = error;
  return 4;
}

// Adds a picked element to the chain in hand; 200 when it closes it.
int32_t add_pick(int32_t* ctl, ElemPtr* list, int32_t* sides, const ElemPtr& e) {
  double s[2], t[2];
  if (!ends_of(e, s, t)) return refuse(-5);
  int32_t& n = ctl[2];
  if (n >= kBoundaryMaxElements) return refuse(-5);
  for (int32_t k = 0; k < n; ++k)
    if (list[k].model == e.model && list[k].elem == e.elem) return refuse(-2);
  Chain& c = g_chain;
  if (n == 0) {
    list[0] = e;
    sides[0] = kSideForward;
    n = 1;
    C_tool1_dpsto(s, c.start, 2);
    C_tool1_dpsto(t, c.end, 2);
    return same_point(s, t) ? kBoundaryComplete : 0;
  }
  // The first element's sense is known once the second meets one of its ends.
  if (n == 1 && !same_point(s, c.end) && !same_point(t, c.end) && (same_point(s, c.start) || same_point(t, c.start))) {
    sides[0] = kSideBackward;
    std::swap(c.start[0], c.end[0]);
    std::swap(c.start[1], c.end[1]);
  }
  int32_t side;
  if (same_point(s, c.end)) {
    side = kSideForward;
    C_tool1_dpsto(t, c.end, 2);
  } else if (same_point(t, c.end)) {
    side = kSideBackward;
    C_tool1_dpsto(s, c.end, 2);
  } else {
    return refuse(-2);
  }
  list[n] = e;
  sides[n] = side;
  ++n;
  return same_point(c.end, c.start) ? kBoundaryComplete : 0;
}

}  // namespace

namespace coreutil_host {
void set_boundary_operator(BoundaryOperator op) { g_operator = op; }
void set_chord_tolerance(double tolerance) { g_chord_tolerance = tolerance; }
}  // namespace coreutil_host

extern "C" {

int32_t C_bnd_create(int32_t* ctl, const int32_t*, void*, ElemPtr* list, int32_t* sides, int32_t) {
  if (!g_operator) return 6;
  // A pick or position the caller took just before (word 1 names it) is
  // used once: word 1 is cleared with it.
  coreutil_host::BoundaryInput in;
  g_operator(0, &in);
  const bool fresh = (ctl[1] == 1 || ctl[1] == 2) && in.code == ctl[1];
  ctl[1] = 0;
  if (!fresh) g_operator(kInputMask, &in);
  BOUND.last_attention = in.code;
  switch (in.code) {
    case 1:
      return add_pick(ctl, list, sides, in.element);
    case 2: {
      std::vector<ElemPtr> found;
      std::vector<int32_t> senses;
      if (!chain_around(in.position, &found, &senses)) return refuse(-1);
      for (int32_t k = 0; k < ctl[2]; ++k) sides[k] = kSideFree;
      for (size_t k = 0; k < found.size(); ++k) {
        list[k] = found[k];
        sides[k] = senses[k];
      }
      ctl[2] = static_cast<int32_t>(found.size());
      return kBoundaryComplete;
    }
    case 4:
      // The reply takes the last pick back.
      if (ctl[2] == 0) return 4;
      sides[--ctl[2]] = kSideFree;
      if (ctl[2] >= 1) {
        double s[2], t[2];
        ends_of(list[ctl[2] - 1], s, t);
        C_tool1_dpsto(sides[ctl[2] - 1] == kSideForward ? t : s, g_chain.end, 2);
      }
      return 0;
    default:
      return in.code;
  }
}

int32_t C_bnd_lstattn(int32_t* last_attention) {
  const int32_t a = *last_attention;
  return a == 15 ? 0 : a;
}

int32_t C_bnd_startpt(const ElemPtr* list, int32_t side, double* point) {
  double s[2], t[2];
  if (!ends_of(list[0], s, t)) return 1;
  C_tool1_dpsto(side == kSideBackward ? t : s, point, 2);
  return 0;
}

double C_bnd_chainlen(int32_t, int32_t count, const ElemPtr* list, double old_length) {
  double total = 0;
  bool any = false;
  for (int32_t k = 0; k < count; ++k) {
    const ElemPtr& e = list[k];
    double d[5];
    switch (C_mgqry_getgt(&e)) {
      case 2:
        if (C_mgqry_retrve(&e, 5, 0, d) == 0) total += std::fabs(d[4] - d[3]), any = true;
        break;
      case 3:
        if (C_mgqry_retrve(&e, 5, 0, d) == 0) total += d[2] * std::fabs(d[4] - d[3]), any = true;
        break;
      case 15:
        if (C_splin_crvlen(&e, d) == 0) total += d[0], any = true;
        break;
      default:
        break;
    }
  }
  return any ? total : old_length;
}

int32_t C_geom_endmatch(const double* start, const double* end, const double* point) {
  if (same_point(start, point)) return 1;
  return same_point(end, point) ? 2 : 0;
}

int32_t C_mgqry_chordtol(double* values) {
  values[0] = g_chord_tolerance;
  return 0;
}

}  // extern "C"
