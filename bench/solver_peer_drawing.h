// The peer solver's side of the solver benchmarks (SolveSpace's solver
// library): a drawing of points, segments, circles and constraints in one
// workplane, built the way a user of the library draws it, and the strip of
// rectangles that the sketch generator's "strip" draws for the kit.  Shared
// by bench_solver_peer and the whole-process driver peer-strip.
#ifndef TARVEX_BENCH_SOLVER_PEER_DRAWING_H
#define TARVEX_BENCH_SOLVER_PEER_DRAWING_H

#include <cstring>  // slvs.h uses memset without including it
#include <slvs.h>

#include <cmath>
#include <cstddef>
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
  Slvs_hEntity circle(Slvs_hEntity centre, double r) {
    Slvs_hParam rp = param(kFree, r);
    Slvs_hEntity d = entity(Slvs_MakeDistance(next_entity_, kFree, plane_, rp));
    return entity(Slvs_MakeCircle(next_entity_, kFree, plane_, centre, normal_, d));
  }
  // Answers the constraint's index, for a later change of its value.
  size_t constrain(int type, double value, Slvs_hEntity pa, Slvs_hEntity pb, Slvs_hEntity ea,
                   Slvs_hEntity eb) {
    constraints_.push_back(Slvs_MakeConstraint(static_cast<Slvs_hConstraint>(constraints_.size() + 1),
                                               kFree, type, plane_, value, pa, pb, ea, eb));
    return constraints_.size() - 1;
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

// The strip of rectangles sharing their sides: a fixed corner at the
// origin with its upright (drawn 0.2 off at the top), then one upright for
// each foot in feet (its x at the base; drawn a little off the solution),
// each joined to the one before by a bottom and a top segment, kept square
// (horizontal bottom, vertical upright), 10 high and 20 from the one before.
// Answers each width constraint's index, upright by upright.
inline std::vector<size_t> upright_chain(peer_drawing& p, const std::vector<double>& feet) {
  std::vector<size_t> widths;
  widths.reserve(feet.size());
  Slvs_hEntity b_prev = p.point(0, 0, true);
  Slvs_hEntity t_prev = p.point(0.2, 9.5, false);
  p.segment(b_prev, t_prev);
  p.constrain(SLVS_C_VERTICAL, 0, b_prev, t_prev, 0, 0);
  p.constrain(SLVS_C_PT_PT_DISTANCE, 10, b_prev, t_prev, 0, 0);
  for (double x : feet) {
    Slvs_hEntity b = p.point(x, 0.1, false);
    Slvs_hEntity t = p.point(x - 0.1, 9.7, false);
    p.segment(b_prev, b);
    p.segment(t_prev, t);
    p.segment(b, t);
    p.constrain(SLVS_C_HORIZONTAL, 0, b_prev, b, 0, 0);
    widths.push_back(p.constrain(SLVS_C_PT_PT_DISTANCE, 20, b_prev, b, 0, 0));
    p.constrain(SLVS_C_VERTICAL, 0, b, t, 0, 0);
    p.constrain(SLVS_C_PT_PT_DISTANCE, 10, b, t, 0, 0);
    b_prev = b;
    t_prev = t;
  }
  return widths;
}

}  // namespace peer

#endif
