// The peer solver's side of the solver benchmarks (SolveSpace's solver
// library): a drawing of points, segments, circles and constraints in one
// workplane, built the way a user of the library draws it, and the strips
// of rectangles that the sketch generator's "strip" and "point_strip" draw
// for the kit.  Shared by bench_solver_peer and the whole-process driver
// peer-strip.
#ifndef TARVEX_BENCH_SOLVER_PEER_DRAWING_H
#define TARVEX_BENCH_SOLVER_PEER_DRAWING_H

#include <cstring>  // slvs.h uses memset without including it
#include <slvs.h>

#include "tools/sketch/sketch_file.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace peer {

// A workplane in group 1 (with everything fixed), the drawing in group 2.
class peer_drawing {
 public:
  static constexpr Slvs_hGroup kFixed = 1;
  static constexpr Slvs_hGroup kFree = 2;

  peer_drawing() {
    double qw, qx, qy, qz;
    Slvs_MakeQuaternion(1, 0, 0, 0, 1, 0, &qw, &qx, &qy, &qz);
    Slvs_hParam o = param(kFixed, 0), p1 = param(kFixed, 0), p2 = param(kFixed, 0);
    Slvs_hEntity origin = entity(Slvs_MakePoint3d(next_entity_, kFixed, o, p1, p2));
    Slvs_hParam n0 = param(kFixed, qw), n1 = param(kFixed, qx), n2 = param(kFixed, qy),
                n3 = param(kFixed, qz);
    normal_ = entity(Slvs_MakeNormal3d(next_entity_, kFixed, n0, n1, n2, n3));
    plane_ = entity(Slvs_MakeWorkplane(next_entity_, kFixed, origin, normal_));
  }

  Slvs_hEntity point(double x, double y, bool fixed) {
    Slvs_hGroup g = fixed ? kFixed : kFree;
    Slvs_hParam u = param(g, x), v = param(g, y);
    Slvs_hEntity h = entity(Slvs_MakePoint2d(next_entity_, g, plane_, u, v));
    at_[h] = {x, y};
    return h;
  }
  Slvs_hEntity segment(Slvs_hEntity a, Slvs_hEntity b, bool fixed = false) {
    Slvs_hEntity h = entity(Slvs_MakeLineSegment(next_entity_, fixed ? kFixed : kFree, plane_, a, b));
    ends_[h] = {a, b};
    return h;
  }
  // A circle of a given radius: the radius is no unknown, and *radius (when
  // asked) names it for a later change (set_param).
  Slvs_hEntity circle(Slvs_hEntity centre, double r, Slvs_hParam* radius = nullptr) {
    Slvs_hParam rp = param(kFixed, r);
    if (radius) *radius = rp;
    Slvs_hEntity d = entity(Slvs_MakeDistance(next_entity_, kFixed, plane_, rp));
    return entity(Slvs_MakeCircle(next_entity_, kFree, plane_, centre, normal_, d));
  }
  void set_param(Slvs_hParam h, double value) { params_[h - 1].val = value; }
  // Answers the constraint's index, for a later change of its value.
  size_t constrain(int type, double value, Slvs_hEntity pa, Slvs_hEntity pb, Slvs_hEntity ea,
                   Slvs_hEntity eb) {
    constraints_.push_back(Slvs_MakeConstraint(static_cast<Slvs_hConstraint>(constraints_.size() + 1),
                                               kFree, type, plane_, value, pa, pb, ea, eb));
    return constraints_.size() - 1;
  }
  // The four sides of a rectangle from its corners, counterclockwise from
  // the lower left: the bottom and the top level, the sides upright.
  void upright_rectangle(Slvs_hEntity c0, Slvs_hEntity c1, Slvs_hEntity c2, Slvs_hEntity c3) {
    segment(c0, c1);
    segment(c1, c2);
    segment(c2, c3);
    segment(c3, c0);
    constrain(SLVS_C_HORIZONTAL, 0, c0, c1, 0, 0);
    constrain(SLVS_C_VERTICAL, 0, c0, c3, 0, 0);
    constrain(SLVS_C_HORIZONTAL, 0, c3, c2, 0, 0);
    constrain(SLVS_C_VERTICAL, 0, c1, c2, 0, 0);
  }
  // A point-to-line distance keeps the side the drawing shows: the peer's
  // distance is signed.
  size_t point_line_distance(Slvs_hEntity p, Slvs_hEntity line, double value) {
    const auto& [a, b] = ends_.at(line);
    const xy &A = at_.at(a), &B = at_.at(b), &P = at_.at(p);
    double cross = (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
    return constrain(SLVS_C_PT_LINE_DISTANCE, cross > 0 ? -value : value, p, 0, line, 0);
  }
  void set_value(size_t constraint, double value) {
    double& v = constraints_[constraint].valA;
    v = v < 0 ? -std::fabs(value) : std::fabs(value);
  }

  // Every parameter, with the values of the last solve.
  const std::vector<Slvs_Param>& params() const { return params_; }

  // The unknowns the peer is given: the parameters of the free group.
  size_t unknowns() const {
    size_t n = 0;
    for (const Slvs_Param& p : params_) n += p.group == kFree;
    return n;
  }

  // Solves group 2; answers the peer's result code.  Past 65,535 handles of
  // one kind the library stops the whole program on a handle it holds twice
  // ("Handle isn't unique", met with 80,000 constraints), so such a drawing
  // is answered as too many unknowns without calling it.
  int solve() {
    constexpr size_t kHandleLimit = 0xFFFF;
    if (params_.size() > kHandleLimit || entities_.size() > kHandleLimit ||
        constraints_.size() > kHandleLimit)
      return SLVS_RESULT_TOO_MANY_UNKNOWNS;
    Slvs_System sys{};
    sys.param = params_.data();
    sys.params = static_cast<int>(params_.size());
    sys.entity = entities_.data();
    sys.entities = static_cast<int>(entities_.size());
    sys.constraint = constraints_.data();
    sys.constraints = static_cast<int>(constraints_.size());
    sys.calculateFaileds = 0;
    Slvs_Solve(&sys, kFree);
    return sys.result;
  }

 private:
  struct xy {
    double x, y;
  };
  Slvs_hParam param(Slvs_hGroup g, double value) {
    params_.push_back(Slvs_MakeParam(next_param_, g, value));
    return next_param_++;
  }
  Slvs_hEntity entity(Slvs_Entity e) {
    entities_.push_back(e);
    return next_entity_++;
  }

  std::vector<Slvs_Param> params_;
  std::vector<Slvs_Entity> entities_;
  std::vector<Slvs_Constraint> constraints_;
  Slvs_hParam next_param_ = 1;
  Slvs_hEntity next_entity_ = 1;
  Slvs_hEntity normal_ = 0, plane_ = 0;
  std::unordered_map<Slvs_hEntity, xy> at_;
  std::unordered_map<Slvs_hEntity, std::pair<Slvs_hEntity, Slvs_hEntity>> ends_;
};

// Where two lines, each a point and a direction, meet (the first line's
// point when they are parallel).
inline std::pair<double, double> meet(double px, double py, double dx, double dy, double qx, double qy,
                                      double ex, double ey) {
  double den = dx * ey - dy * ex;
  if (std::fabs(den) < 1e-300) return {px, py};
  double t = ((qx - px) * ey - (qy - py) * ex) / den;
  return {px + t * dx, py + t * dy};
}

// The strips of rectangles sharing their sides, as the sketch generator's
// "strip" (uprights joined by distances between lines) and "point_strip"
// (corners as points on a base line and a top line) draw them, in the
// lightest form the peer has for the same drawing: a fixed corner B0 at
// the origin and, for each upright i, a bottom corner B_i and a top corner
// T_i joined by a vertical segment; consecutive bottoms horizontal at their
// width apart; consecutive tops horizontal; the height once, from B0 to T0.
// The peer solves horizontals and verticals by substitution, so what it
// iterates on is one width per upright and the height.  Each corner starts
// where the sketch draws it (a line strip's corners where its uprights meet
// the base and the top).  Answers each width constraint's index, upright by
// upright (w1..wN), or an empty list when the sketch is neither strip.
inline std::vector<size_t> strip_of_sketch(peer_drawing& p, const sketch::sketch& s) {
  auto g = [&](const std::string& name, ksl::g_type type) -> const std::vector<double>* {
    int i = s.find_geometry(name);
    return i >= 0 && s.geometries[i].type == type ? &s.geometries[i].values : nullptr;
  };
  auto value = [&](const std::string& name, double otherwise) {
    int i = s.find_dimension(name);
    return i >= 0 && s.dimensions[i].has_value ? s.dimensions[i].value : otherwise;
  };
  const bool points = g("B1", ksl::KSL_POINT) != nullptr;
  const std::vector<double>* top = g("top", ksl::KSL_LINE);
  const std::vector<double>* base = g("base", ksl::KSL_LINE);
  if (!top || !base || (!points && !g("v1", ksl::KSL_LINE))) return {};
  auto corner = [&](int i, bool upper) -> std::pair<double, double> {
    const std::string n = std::to_string(i);
    if (points) {
      const std::vector<double>* c = g((upper ? "T" : "B") + n, ksl::KSL_POINT);
      return c ? std::pair{(*c)[0], (*c)[1]} : std::pair{0.0, 0.0};
    }
    const std::vector<double>& v = *g("v" + n, ksl::KSL_LINE);
    const std::vector<double>& l = upper ? *top : *base;
    return meet(v[0], v[1], v[2], v[3], l[0], l[1], l[2], l[3]);
  };
  std::vector<size_t> widths;
  Slvs_hEntity b_prev = p.point(0, 0, true);
  auto [tx, ty] = corner(0, true);
  Slvs_hEntity t_prev = p.point(tx, ty, false);
  p.segment(b_prev, t_prev);
  p.constrain(SLVS_C_VERTICAL, 0, b_prev, t_prev, 0, 0);
  p.constrain(SLVS_C_PT_PT_DISTANCE, value("h", 10), b_prev, t_prev, 0, 0);
  for (int i = 1; points ? g("B" + std::to_string(i), ksl::KSL_POINT) : g("v" + std::to_string(i), ksl::KSL_LINE);
       ++i) {
    auto [bx, by] = corner(i, false);
    auto [ux, uy] = corner(i, true);
    Slvs_hEntity b = p.point(bx, by, false), t = p.point(ux, uy, false);
    p.segment(b, t);
    p.constrain(SLVS_C_VERTICAL, 0, b, t, 0, 0);
    p.constrain(SLVS_C_HORIZONTAL, 0, b_prev, b, 0, 0);
    p.constrain(SLVS_C_HORIZONTAL, 0, t_prev, t, 0, 0);
    widths.push_back(p.constrain(SLVS_C_PT_PT_DISTANCE, value("w" + std::to_string(i), 0), b_prev, b, 0, 0));
    b_prev = b;
    t_prev = t;
  }
  return widths;
}

}  // namespace peer

#endif
