// A free circle that touches two fixed parallel lines has half their
// distance as its radius, whatever else is said of it; equal radii carry
// that radius along their chain.  A radius value on such a chain that
// disagrees is a value against relations.  The analysis, reading the
// circles one at a time in the order made, gives up the tangency that
// closes the contradiction on the first circle it meets, and then cannot
// place the rest of the chain: every further circle's sides say the radius
// again.  So the contradiction is weighed here, before the analysis, as
// the whole drawing makes it: of the constraints whose leaving out alone
// ends it (the value; an equal radius that is the chain's only tie between
// the value and every circle its sides settle; a tangency of the only
// settled circle that no other pair of sides replaces) the one made last is
// set aside, and the rest solved as if it were not drawn.
#include "paramdes/solver/driver/parallel_radius_conflicts.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/radius_node.h"

namespace ksl {

namespace {

bool radii_differ(double a, double b) { return std::fabs(a - b) > res_linear() * std::max(1.0, std::fabs(a)); }

bool read_circle(const geometry_node* g) {
  return g && g->geometry.type == KSL_CIRCLE && !g->geometry.internal && !g->owning_set();
}

bool fixed_line(const geometry_node* g) {
  return g && g->geometry.type == KSL_LINE && !g->geometry.internal && g->is_fixed_geometry();
}

struct side {
  geometry_node* line;
  constraint_node* tangency;
};

struct circle_entry {
  geometry_node* node;
  std::vector<side> sides;
  std::vector<std::pair<int, constraint_node*>> equal;  // other circle, equal radius
  std::vector<constraint_node*> values;
  bool unread = false;  // fixed, or tied by an equal radius to a circle the pass does not read
};

// The radius the sides settle, 0 where none do, -1 where they disagree.
// skip leaves one tangency out.
double settled_radius(const circle_entry& e, const std::unordered_set<constraint_node*>& gone,
                      const constraint_node* skip) {
  double r = 0.0;
  for (size_t i = 0; i < e.sides.size(); ++i) {
    if (e.sides[i].tangency == skip || gone.count(e.sides[i].tangency)) continue;
    const vec a = g_line_point(e.sides[i].line->geometry), u = vec_unit(g_line_direction(e.sides[i].line->geometry));
    for (size_t j = i + 1; j < e.sides.size(); ++j) {
      if (e.sides[j].tangency == skip || gone.count(e.sides[j].tangency)) continue;
      const vec b = g_line_point(e.sides[j].line->geometry), w = vec_unit(g_line_direction(e.sides[j].line->geometry));
      if (std::fabs(vec_cross(u, w)) > res_angular()) continue;
      const double d = std::fabs(vec_cross(vec_sub(b, a), u));
      if (d <= res_linear()) continue;
      if (r > 0.0 && radii_differ(r, d / 2)) return -1.0;
      r = d / 2;
    }
  }
  return r;
}

double value_of(constraint_node* c) {
  int kind = 0;
  double value = 0.0;
  c->as_r_node()->target_value(&kind, &value);
  return value;
}

}  // namespace

void find_parallel_radius_conflicts(constraint_system& sys, std::vector<constraint_node*>* out) {
  std::unordered_set<constraint_node*> gone(out->begin(), out->end());
  std::vector<circle_entry> circles;
  std::unordered_map<geometry_node*, int> index;
  auto entry = [&](geometry_node* g) {
    auto [it, added] = index.try_emplace(g, static_cast<int>(circles.size()));
    if (added) circles.push_back(circle_entry{g, {}, {}, {}, g->is_fixed_geometry()});
    return it->second;
  };
  std::vector<constraint_node*> values;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    if (!r || !r->app || gone.count(d)) return;
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (d->d_type() == KSL_EQUAL_RADIUS && read_circle(a) && read_circle(b) && a != b) {
      const int x = entry(a), y = entry(b);
      circles[static_cast<size_t>(x)].equal.emplace_back(y, d);
      circles[static_cast<size_t>(y)].equal.emplace_back(x, d);
    } else if (d->d_type() == KSL_EQUAL_RADIUS) {
      for (geometry_node* g : {a, b})
        if (read_circle(g)) circles[static_cast<size_t>(entry(g))].unread = true;
    } else if (d->d_type() == KSL_TANGENT) {
      if (fixed_line(a)) std::swap(a, b);
      if (read_circle(a) && !a->is_fixed_geometry() && fixed_line(b))
        circles[static_cast<size_t>(entry(a))].sides.push_back(side{b, d});
    }
  });
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* radius = c->as_r_node();
    const dimension_record* r = c->record();
    if (!radius || radius->is_radius_link() || radius->value_link || !r || !r->app || gone.count(c)) return;
    if (r->type != KSL_RADIUS || !read_circle(radius->circle()) || radius->circle()->is_fixed_geometry()) return;
    circles[static_cast<size_t>(entry(radius->circle()))].values.push_back(c);
    values.push_back(c);
  });
  std::stable_sort(values.begin(), values.end(),
                   [](const constraint_node* x, const constraint_node* y) { return x->serial() < y->serial(); });
  // The walk's tables, kept across values and put back only where a walk
  // went: a fresh table per value made many values on many circles cost
  // their product.
  const size_t n = circles.size();
  std::vector<int> order, depth(n, -1), low(n, 0), parent(n, -1), against(n, 0), settles(n, 0), below(n, 0);
  std::vector<constraint_node*> up(n, nullptr);
  for (constraint_node* v : values) {
    for (int i : order) {
      const size_t k = static_cast<size_t>(i);
      depth[k] = parent[k] = -1, low[k] = against[k] = settles[k] = below[k] = 0, up[k] = nullptr;
    }
    order.clear();
    if (gone.count(v)) continue;
    const double want = value_of(v);
    // The chain of the value's circle, walked from it depth first (a stack,
    // for long strips): the order found, each circle's parent link, and the
    // earliest reach of each subtree for the links that alone join it.
    const int start = index.at(v->as_r_node()->circle());
    std::vector<std::pair<int, size_t>> stack{{start, 0}};
    depth[static_cast<size_t>(start)] = low[static_cast<size_t>(start)] = 0;
    order.push_back(start);
    while (!stack.empty()) {
      auto& [at, next] = stack.back();
      const circle_entry& e = circles[static_cast<size_t>(at)];
      if (next < e.equal.size()) {
        const auto [to, link] = e.equal[next++];
        if (gone.count(link) || link == up[static_cast<size_t>(at)]) continue;
        const size_t t = static_cast<size_t>(to);
        if (depth[t] >= 0) {
          low[static_cast<size_t>(at)] = std::min(low[static_cast<size_t>(at)], depth[t]);
          continue;
        }
        depth[t] = low[t] = depth[static_cast<size_t>(at)] + 1;
        up[t] = link;
        parent[t] = at;
        order.push_back(to);
        stack.emplace_back(to, 0);
        continue;
      }
      const int done = at;
      stack.pop_back();
      if (parent[static_cast<size_t>(done)] >= 0) {
        const size_t p = static_cast<size_t>(parent[static_cast<size_t>(done)]);
        low[p] = std::min(low[p], low[static_cast<size_t>(done)]);
      }
    }
    // A value on a circle no equal radius ties to another is weighed
    // against the circle's own sides by the analysis.
    if (order.size() < 2) continue;
    // What the chain says against the value: circles its sides settle, and
    // the other values, each counted on its circle.
    bool readable = true;
    double settled = 0.0;
    for (int i : order) {
      const circle_entry& e = circles[static_cast<size_t>(i)];
      const double r = settled_radius(e, gone, nullptr);
      if (e.unread || r < 0.0 || (r > 0.0 && settled > 0.0 && radii_differ(settled, r))) readable = false;
      if (r > 0.0) {
        settled = r;
        settles[static_cast<size_t>(i)] = radii_differ(want, r) ? 1 : 0;
      }
      for (constraint_node* w : e.values)
        if (w != v && !gone.count(w) && radii_differ(want, value_of(w))) ++against[static_cast<size_t>(i)];
      against[static_cast<size_t>(i)] += settles[static_cast<size_t>(i)];
    }
    if (!readable || settled <= 0.0 || !radii_differ(want, settled)) continue;
    int total = 0;
    for (int i : order) total += against[static_cast<size_t>(i)];
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const size_t i = static_cast<size_t>(*it);
      below[i] += against[i];
      if (parent[i] >= 0) below[static_cast<size_t>(parent[i])] += below[i];
    }
    // The enders, the latest made kept; a changed value goes itself.
    constraint_node* chosen = v;
    auto consider = [&](constraint_node* c) {
      if (c->serial() > chosen->serial()) chosen = c;
    };
    const dimension_record* record = v->record();
    const bool changed = record && record->value_changed();
    if (!changed) {
      for (int i : order) {
        const size_t k = static_cast<size_t>(i);
        // A link that alone joins the subtree below it, where all that
        // contradicts the value lies.
        if (parent[k] >= 0 && low[k] > depth[static_cast<size_t>(parent[k])] && total == below[k]) consider(up[k]);
        if (settles[k] && total == settles[k])
          for (const side& s : circles[k].sides)
            if (!gone.count(s.tangency) && settled_radius(circles[k], gone, s.tangency) == 0.0) consider(s.tangency);
      }
    }
    gone.insert(chosen);
    out->push_back(chosen);
  }
}

}  // namespace ksl
