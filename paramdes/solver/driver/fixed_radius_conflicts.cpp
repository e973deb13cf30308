// The analysis gathers the circles that equal radii tie into one radius
// class and carries their shared radius once.  Where the class holds a
// fixed circle and a radius dimension as well, the radius is said twice and
// the circle with the value was left unplaced, over-defined with all its
// constraints, as two values on a chain of free circles are: there nothing
// tells which value goes.  The fixed circle's radius is no value said but
// the chain's, held by the equal radii, so that the contradiction is one of
// a value against relations, and the one made last gives way.  The radius
// dimensions and equal radii are read here in the order made, the circles
// joined into classes (a union-find) that know a fixed radius or the value
// said on them; one that says the radius of a class already settled by a
// fixed circle is set aside before the analysis, as the fixed-place
// conflicts are, and the rest solved as if it were not drawn.  A class
// whose values disagree among themselves, or that reaches a circle the
// pass does not read (one of a set, a construction's), is left to the
// analysis as it was.
#include "paramdes/solver/driver/fixed_radius_conflicts.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "paramdes/solver/driver/node_walks.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/radius_node.h"

namespace ksl {

namespace {

struct radius_class {
  int parent;
  bool fixed = false;   // holds a fixed circle, whose radius is value
  bool said = false;    // else a radius dimension said value
  bool unread = false;  // left to the analysis
  double value = 0.0;
};

bool differ(double a, double b) { return std::fabs(a - b) > res_linear() * std::max(1.0, std::fabs(a)); }

class radius_classes {
 public:
  int of(geometry_node* n) {
    auto [it, added] = index_.try_emplace(n, static_cast<int>(classes_.size()));
    if (added) {
      radius_class c{it->second};
      if (n->geometry.internal || n->owning_set()) {
        c.unread = true;
      } else if (n->is_fixed_geometry()) {
        c.fixed = g_radius_of_kind(KSL_RADIUS, &c.value, n->geometry);
        c.unread = !c.fixed;
      }
      classes_.push_back(c);
    }
    return root(it->second);
  }
  radius_class& at(int i) { return classes_[static_cast<size_t>(i)]; }
  int root(int i) {
    while (at(i).parent != i) i = at(i).parent = at(at(i).parent).parent;
    return i;
  }
  // Joins y into x; what either knows, the class knows.
  void join(int x, int y) {
    radius_class &a = at(x), &b = at(y);
    a.unread |= b.unread;
    if (b.fixed || (b.said && !a.fixed && !a.said)) {
      a.fixed |= b.fixed;
      a.said = b.said && !b.fixed;
      a.value = b.value;
    } else if (b.said && a.said && differ(a.value, b.value)) {
      a.unread = true;
    }
    b.parent = x;
  }

 private:
  std::unordered_map<geometry_node*, int> index_;
  std::vector<radius_class> classes_;
};

bool plain_circle(const geometry_node* g) { return g && g->geometry.type == KSL_CIRCLE; }

}  // namespace

void find_fixed_radius_conflicts(constraint_system& sys, std::vector<constraint_node*>* out) {
  const std::unordered_set<constraint_node*> aside(out->begin(), out->end());
  std::vector<constraint_node*> said;
  bool equal = false;
  each_d_node(sys.dimension_list, [&](d_node* d) {
    const dimension_record* r = d->record();
    if (!r || !r->app || d->d_type() != KSL_EQUAL_RADIUS || aside.count(d)) return;
    if (!plain_circle(d->first_end()) || !plain_circle(d->second_end())) return;
    said.push_back(d);
    equal = true;
  });
  if (!equal) return;
  each_constraint(sys.radius_list, [&](constraint_node* c) {
    r_node* radius = c->as_r_node();
    const dimension_record* r = c->record();
    if (!radius || radius->is_radius_link() || radius->value_link || !r || !r->app || aside.count(c)) return;
    if (r->type != KSL_RADIUS || !plain_circle(radius->circle())) return;
    said.push_back(c);
  });
  std::stable_sort(said.begin(), said.end(),
                   [](const constraint_node* x, const constraint_node* y) { return x->serial() < y->serial(); });
  radius_classes t;
  for (constraint_node* c : said) {
    if (r_node* radius = c->as_r_node()) {
      // A value on a fixed circle is the circle's own matter.
      if (radius->circle()->is_fixed_geometry()) continue;
      radius_class& k = t.at(t.of(radius->circle()));
      if (k.unread) continue;
      int kind = 0;
      double value = 0.0;
      radius->target_value(&kind, &value);
      if (k.fixed) {
        out->push_back(c);
      } else if (!k.said) {
        k.said = true;
        k.value = value;
      } else if (differ(k.value, value)) {
        k.unread = true;
      }
      continue;
    }
    d_node* d = c->as_d_node();
    geometry_node* a = d->first_end();
    geometry_node* b = d->second_end();
    if (a->is_fixed_geometry() && b->is_fixed_geometry()) continue;
    int x = t.of(a), y = t.of(b);
    if (x == y) continue;
    if (t.at(y).fixed) std::swap(x, y);
    const radius_class &kx = t.at(x), &ky = t.at(y);
    // The equal radius brings a value onto a radius a fixed circle
    // settles, or two fixed radii together: it closes the contradiction,
    // or says the radius again.  Where the two fixed radii agree, the
    // analysis weighs them as before.
    const bool closes = !kx.unread && !ky.unread && kx.fixed &&
                        (ky.fixed ? differ(kx.value, ky.value) : ky.said);
    if (closes)
      out->push_back(d);
    else
      t.join(x, y);
  }
}

}  // namespace ksl
