// Points tied by coincidences to a fixed line (or fixed on it) move along
// it only, and a distance between two of them fixes their separation along
// the line, in the sense the drawing gives them.  Where two or more such
// distances close loops that cannot hold, the analysis saw each loop as an
// over-defined group, and groups that share points were solved as one
// numeric system as long as the stretch between them, at a cost that grows
// as its cube.  These contradictions are read here before the analysis:
// the distances are taken in the order made and their points joined into
// classes with known separations (a union-find with offsets), and one that
// closes a loop its length misses is the one made last of that loop, set
// aside as the fixed-place conflicts are.  Only what the drawing settles
// is read: a distance whose points are not both on the line when it is
// made, or whose drawn points are too near each other to say their order
// along the line, is left to the analysis, and so is every loop through it.
#include "paramdes/solver/driver/line_distance_conflicts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {

bool plain_point(const geometry_node* g) {
  return g->geometry.type == KSL_POINT && !g->geometry.internal && !g->owning_set();
}

// The points of one fixed line, each with its place along the line
// measured from the class root (off), once joined.
class line_points {
 public:
  explicit line_points(geometry_node* line)
      : at_(g_position(line->geometry)), u_(vec_unit(g_line_direction(line->geometry))) {}
  double along(geometry_node* p) const { return vec_dot(vec_sub(g_position(p->geometry), at_), u_); }
  // Read from the line itself, so that a line no point is put on keeps no
  // table.
  static bool on_line(geometry_node* line, geometry_node* p) {
    const vec at = g_position(line->geometry), u = vec_unit(g_line_direction(line->geometry));
    return std::fabs(vec_cross(vec_sub(g_position(p->geometry), at), u)) <= res_linear();
  }
  void add(geometry_node* p) {
    if (index_.try_emplace(p, static_cast<int>(parent_.size())).second) {
      parent_.push_back(static_cast<int>(parent_.size()));
      off_.push_back(0.0);
      fixed_.push_back(p->is_fixed_geometry());
      place_.push_back(along(p));
    }
  }
  // The root of p's class, with p's place from the root in *off.
  int root(geometry_node* p, double* off) {
    int i = index_.at(p);
    double o = 0.0;
    while (parent_[static_cast<size_t>(i)] != i) {
      o += off_[static_cast<size_t>(i)];
      i = parent_[static_cast<size_t>(i)];
    }
    // Paths are shortened to the root, keeping each offset.
    int j = index_.at(p);
    double rest = o;
    while (parent_[static_cast<size_t>(j)] != j) {
      const int next = parent_[static_cast<size_t>(j)];
      const double step = off_[static_cast<size_t>(j)];
      parent_[static_cast<size_t>(j)] = i;
      off_[static_cast<size_t>(j)] = rest;
      rest -= step;
      j = next;
    }
    *off = o;
    return i;
  }
  // Says q lies gap further along than p: false where that contradicts
  // what the class (or two fixed places) holds already.
  bool join(geometry_node* p, geometry_node* q, double gap) {
    double op = 0.0, oq = 0.0;
    const int rp = root(p, &op), rq = root(q, &oq);
    if (rp == rq) return std::fabs(oq - op - gap) <= res_linear();
    // q's root lies op + gap - oq from p's root.
    const double shift = op + gap - oq;
    const size_t a = static_cast<size_t>(rp), b = static_cast<size_t>(rq);
    if (fixed_[a] && fixed_[b] && std::fabs(place_[b] - place_[a] - shift) > res_linear()) return false;
    parent_[b] = rp;
    off_[b] = shift;
    if (!fixed_[a] && fixed_[b]) {
      fixed_[a] = true;
      place_[a] = place_[b] - shift;
    }
    return true;
  }

 private:
  vec at_, u_;
  std::unordered_map<geometry_node*, int> index_;
  std::vector<int> parent_;
  std::vector<double> off_;
  std::vector<char> fixed_;
  std::vector<double> place_;  // of a class with a fixed point: its root's place
};

bool is_line_distance(d_node* d) {
  if (d->d_type() != KSL_DISTANCE || d->value_link || d->measures_own_value()) return false;
  if (!plain_point(d->first_end()) || !plain_point(d->second_end())) return false;
  vec direction{};
  void* line = nullptr;
  return d->record()->directed_distance(&direction, &line) == KSL_NOT_DIRECTED;
}

}  // namespace

void find_line_distance_conflicts(constraint_system& sys, std::vector<constraint_node*>* out) {
  const std::unordered_set<constraint_node*> aside(out->begin(), out->end());
  std::vector<d_node*> relations;
  // The fixed lines are gathered in the same walk, from every dimension.
  std::vector<geometry_node*> fixed_lines;
  bool changed = false;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    for (geometry_node* g : {d->first_end(), d->second_end()})
      if (g->geometry.type == KSL_LINE && g->is_fixed_geometry() && !g->geometry.internal && !g->owning_set())
        fixed_lines.push_back(g);
    const dimension_record* r = d->record();
    if (!r || !r->app || aside.count(d)) return;
    changed = changed || r->value_changed();
    if (d->d_type() == KSL_COINCIDENT || is_line_distance(d)) relations.push_back(d);
  });
  // A changed value may be the one to give up in place of the one made
  // last: the analysis weighs it.
  if (changed || relations.size() < 3) return;
  // A value given again between the same two points is weighed by the
  // analysis against its copies (the fewest that disagree give way), and
  // no loop through those points is read here.
  std::map<std::pair<geometry_node*, geometry_node*>, int> said;
  auto pair_of = [](d_node* d) {
    geometry_node *a = d->first_end(), *b = d->second_end();
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  };
  for (d_node* d : relations)
    if (d->d_type() == KSL_DISTANCE) ++said[pair_of(d)];
  std::stable_sort(relations.begin(), relations.end(),
                   [](const d_node* x, const d_node* y) { return x->serial() < y->serial(); });
  // Each point is read on the first fixed line it is tied to; a point on
  // two is read on neither.
  std::unordered_map<geometry_node*, geometry_node*> line_of;
  // A line's points are kept from the first point put on it: a drawing of
  // many fixed lines with few points on them keeps few.
  std::unordered_map<geometry_node*, line_points> lines;
  auto points_of = [&](geometry_node* line) -> line_points& {
    return lines.try_emplace(line, line).first->second;
  };
  auto put_on = [&](geometry_node* p, geometry_node* line) {
    auto [it, added] = line_of.try_emplace(p, line);
    if (!added && it->second != line) it->second = nullptr;
    if (it->second) points_of(line).add(p);
  };
  std::sort(fixed_lines.begin(), fixed_lines.end());
  fixed_lines.erase(std::unique(fixed_lines.begin(), fixed_lines.end()), fixed_lines.end());
  auto is_fixed_line = [&](geometry_node* g) {
    return std::binary_search(fixed_lines.begin(), fixed_lines.end(), g);
  };
  for (d_node* d : relations) {
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (d->d_type() == KSL_COINCIDENT) {
      if (b->geometry.type == KSL_LINE) std::swap(a, b);
      if (a->geometry.type == KSL_LINE && is_fixed_line(a) && plain_point(b)) put_on(b, a);
      continue;
    }
    // A fixed point is on every fixed line through it from the start.
    for (geometry_node* p : {a, b})
      if (p->is_fixed_geometry() && !line_of.count(p))
        for (geometry_node* l : fixed_lines)
          if (line_points::on_line(l, p)) put_on(p, l);
    auto la = line_of.find(a), lb = line_of.find(b);
    if (la == line_of.end() || lb == line_of.end() || !la->second || la->second != lb->second) continue;
    if ((a->is_fixed_geometry() && b->is_fixed_geometry()) || said[pair_of(d)] > 1) continue;
    line_points& pts = points_of(la->second);
    const double value = d->record()->value();
    const double drawn = pts.along(b) - pts.along(a);
    // Only a drawing that says which way along the line b lies from a.
    if (!(value > res_linear()) || std::fabs(drawn) < 0.5 * value) continue;
    if (!pts.join(a, b, drawn > 0 ? value : -value)) out->push_back(d);
  }
}

}  // namespace ksl
