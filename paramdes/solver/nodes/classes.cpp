// Rigid parts, direction, position and radius classes, line groups, levels
// and the placement rank.  While a pass runs, nodes reached through the
// pass's ties carry the tentative number t of the class being built and are
// joined to it rather than given a class of their own.
#include <utility>
#include <vector>

#include "paramdes/solver/analysis/node_reduction.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {
int32_t tentative(int32_t a) { return a > 0 ? a + 1 : a - 1; }

// The visible dimension link at position i, or null.
d_link* visible_at(const geometry_node* n, int i) {
  if (i >= n->dimension_links->visible) return nullptr;
  node_link* l = n->dimension_links->first_link();
  while (l && i-- > 0) l = n->dimension_links->next_link(l);
  return static_cast<d_link*>(l);
}

// Walks the visible dimensions by position.  f answers true when it
// retired the dimension: the link that now stands at the same position is
// taken next.
template <typename F>
void each_visible_retiring(geometry_node* n, F f) {
  for (int i = 0;;) {
    d_link* l = visible_at(n, i);
    if (!l) return;
    d_node* d = l->constraint->as_d_node();
    if (!(d && f(l, d))) ++i;
  }
}

template <typename F>
void each_visible(const geometry_node* n, F f) {
  link_list* links = n->dimension_links;
  node_link* l = links->first_link();
  for (int i = 0, count = links->visible; l && i < count; ++i) {
    node_link* next = links->next_link(l);
    if (d_node* d = l->constraint->as_d_node()) f(static_cast<d_link*>(l), d);
    l = next;
  }
}

// Every node of the list and of the member lists of set nodes in it.
template <typename F>
void each_in_list(node_list* list, F f) {
  if (!list) return;
  for (geometry_node* n = list->first_node(); n; n = list->next_node(n)) {
    f(n);
    if (node_list* m = n->members())
      for (geometry_node* k = m->first_node(); k; k = m->next_node(k)) f(k);
  }
}

// The other members of the set that holds n.
template <typename F>
void each_other_member(geometry_node* n, F f) {
  geometry_node* set = n->owning_set();
  node_list* m = set ? set->members() : nullptr;
  if (!m) return;
  for (geometry_node* k = m->first_node(); k; k = m->next_node(k))
    if (k != n) f(k);
}

// Whether circle b has the radius of a.  A node that is no circle has no
// radius to share, and its record is not asked for one.
bool same_radius_value(const geometry_node* a, const geometry_node* b) {
  if (!g_is_circle(a->geometry.type) || !g_is_circle(b->geometry.type)) return false;
  return g_same_radius(a->geometry, b->geometry, res_linear()) != FALSE;
}
}  // namespace

// Rigid parts.

int32_t geometry_node::number_rigid_parts(int32_t next) {
  switch (geometry.type) {
    case KSL_PARAMETRIC:
      rigid_part = next;
      return next + 1;
    case KSL_SET: {
      rigid_part = next;
      int32_t n = next + 1;
      if (node_list* m = members())
        for (geometry_node* k = m->first_node(); k; k = m->next_node(k)) n = k->number_rigid_parts(n);
      return n;
    }
    case kNoGeometry:
      rigid_part = -1;
      return next;
    default:
      return next + spread_rigid_part(next, nullptr);
  }
}

// Only which nodes are reached matters, so the walk keeps its own stack and
// its depth does not grow with the part.
void geometry_node::mark_part_through_analysis(int32_t negated) {
  std::vector<geometry_node*> todo{this};
  while (!todo.empty()) {
    geometry_node* n = todo.back();
    todo.pop_back();
    if (n->rigid_part == negated) continue;
    n->rigid_part = negated;
    each_visible(n, [&](d_link* l, d_node* d) {
      if (d->is_analysis_only() && d->rigid) todo.push_back(l->far_node());
    });
  }
}

int geometry_node::spread_rigid_part(int32_t n, d_node* arrival) {
  if (!arrival ? rigid_part != 0 : rigid_part == n) return 0;
  mark_part_through_analysis(-n);
  rigid_part = n;
  if (is_fixed()) {
    each_visible(this, [&](d_link* l, d_node* d) {
      geometry_node* far = l->far_node();
      if (d->is_analysis_only() && far->rigid_part == -n) far->spread_rigid_part(n, d);
    });
  }
  // Members of one set that lie on each other move as one.
  each_other_member(this, [&](geometry_node* m) {
    if (m->rigid_part != 0 || m->dimension_links->visible == 0) return;
    if (g_coincident(geometry, m->geometry, res_linear(), res_angular()))
      m->spread_rigid_part(n, nullptr);
  });
  each_visible_retiring(this, [&](d_link* l, d_node* d) {
    if (d == arrival || d->is_analysis_only() || !d->rigid) return false;
    geometry_node* far = l->far_node();
    if (far->rigid_part == n || far->rigid_part == -n) {
      d->retire(kStateRetired);
      return true;
    }
    far->spread_rigid_part(n, d);
    return false;
  });
  return 1;
}

// Classes.

void geometry_node::clear_classes() {
  direction_class = 0;
  position_class = 0;
  radius_class = 0;
  line_group = 0;
}

int32_t geometry_node::number_classes(int32_t n, int32_t& k, int* perpendicular) {
  *perpendicular = 0;
  switch (geometry.type) {
    case KSL_LINE: {
      int32_t r = spread_direction_class(n, perpendicular, nullptr);
      k += spread_line_group(k, nullptr);
      return n + r;
    }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      int32_t r = spread_position_class(n, nullptr);
      k += spread_radius_class(k, nullptr);
      return n + r;
    }
    case KSL_ELLIPSE: {
      int32_t r = spread_direction_class(n, perpendicular, nullptr);
      return n + r + spread_position_class(n + r, nullptr);
    }
    case KSL_POINT:
      return n + spread_position_class(n, nullptr);
    case KSL_PARAMETRIC:
      return n + spread_direction_class(n, perpendicular, nullptr);
    case KSL_SET: {
      direction_class = n;
      position_class = n + 1;
      int32_t next = n + 2;
      if (node_list* m = members()) {
        for (geometry_node* g = m->first_node(); g; g = m->next_node(g)) {
          if (g->dimension_links->visible == 0) continue;
          int f = 0;
          next = g->number_classes(next, k, &f);
          *perpendicular += f;
        }
      }
      return next;
    }
    default:
      return n;
  }
}

void geometry_node::mark_direction_tentative(int32_t t) {
  if (direction_class == t) return;
  direction_class = t;
  bool line = geometry.type == KSL_LINE;
  each_visible(this, [&](d_link* l, d_node* d) {
    if (d->rigid && !line)
      l->far_node()->mark_direction_tentative(t);
    else if (d->is_analysis_only() && d->d_type() == KSL_PARALLEL)
      l->far_node()->mark_direction_tentative(t);
    else if (d->is_analysis_only() && d->d_type() == KSL_PERPENDICULAR)
      l->far_node()->mark_direction_tentative(-t);
  });
}

void geometry_node::join_direction_class(int32_t a, int32_t t, int* perpendicular) {
  if (direction_class == t)
    spread_direction_class(a, perpendicular, nullptr);
  else if (direction_class == -t)
    spread_direction_class(-a, perpendicular, nullptr);
}

int geometry_node::spread_direction_class(int32_t a, int* perpendicular, d_node* arrival) {
  int32_t t = tentative(a);
  if (direction_class == 0) mark_direction_tentative(t);
  if (direction_class != t) return 0;
  direction_class = a;
  bool line = geometry.type == KSL_LINE;
  if (is_fixed()) {
    each_visible(this, [&](d_link* l, d_node* d) {
      bool tie = (d->rigid && !line) ||
                 (d->is_analysis_only() &&
                  (d->d_type() == KSL_PARALLEL || d->d_type() == KSL_PERPENDICULAR));
      if (tie) l->far_node()->join_direction_class(a, t, perpendicular);
    });
  }
  each_other_member(this, [&](geometry_node* m) {
    if (m->direction_class == 0 || !m->has_free_rotation()) return;
    if (m->direction_class == t)
      m->spread_direction_class(a, perpendicular, nullptr);
    else if (m->direction_class == -t)
      m->spread_direction_class(-a, perpendicular, nullptr);
  });
  each_visible_retiring(this, [&](d_link* l, d_node* d) {
    if (d == arrival || d->is_analysis_only()) return false;
    geometry_node* far = l->far_node();
    int32_t c = far->direction_class;
    if (d->d_type() == KSL_PARALLEL) {
      if (c == a || c == t) {
        d->retire(kStateRetired);
        return true;
      }
      if (c != 0)
        set_state(kStateConflict);
      else
        far->spread_direction_class(a, perpendicular, d);
    } else if (d->d_type() == KSL_PERPENDICULAR) {
      *perpendicular = 1;
      if (c == -a || c == -t) {
        d->retire(kStateRetired);
        return true;
      }
      if (c != 0)
        set_state(kStateConflict);
      else
        far->spread_direction_class(-a, perpendicular, d);
    } else if (d->rigid && !line) {
      far->spread_direction_class(a, perpendicular, d);
    }
    return false;
  });
  return 1;
}

void geometry_node::mark_position_tentative(int32_t t) {
  if (position_class == t) return;
  position_class = t;
  each_visible(this, [&](d_link* l, d_node* d) {
    if (d->rigid || (d->is_analysis_only() && d->is_kind(1)))
      l->far_node()->mark_position_tentative(t);
  });
}

int geometry_node::spread_position_class(int32_t a, d_node* arrival) {
  int32_t t = a + 1;
  if (position_class == 0) mark_position_tentative(t);
  if (position_class != t) return 0;
  position_class = a;
  if (is_fixed()) {
    each_visible(this, [&](d_link* l, d_node* d) {
      geometry_node* far = l->far_node();
      if (d->rigid || (d->is_analysis_only() && d->is_kind(1) && far->position_class == t))
        far->spread_position_class(a, d);
    });
  }
  each_other_member(this, [&](geometry_node* m) {
    if (m->position_class == t) m->spread_position_class(a, nullptr);
  });
  each_visible_retiring(this, [&](d_link* l, d_node* d) {
    if (d == arrival || d->is_analysis_only()) return false;
    geometry_node* far = l->far_node();
    if (d->type_field == KSL_CONCENTRIC) {
      if (far->position_class == a || far->position_class == t) {
        d->retire(kStateRetired);
        return true;
      }
      far->spread_position_class(a, d);
    } else if (d->rigid) {
      far->spread_position_class(a, d);
    }
    return false;
  });
  return 1;
}

void geometry_node::offer_radius_tentative(const geometry_node* from, int32_t t) {
  if (radius_class != 0 || geometry.type == kNoGeometry || !is_fixed()) return;
  if (!g_is_circle(geometry.type) || !same_radius_value(this, from)) return;
  mark_radius_tentative(t);
}

void geometry_node::mark_radius_tentative(int32_t t) {
  if (radius_class == t) return;
  radius_class = t;
  if (is_fixed())
    each_in_list(list(), [&](geometry_node* n) {
      if (n != this) n->offer_radius_tentative(this, t);
    });
  if (owning_set())
    each_other_member(this, [&](geometry_node* m) {
      if (m->dimension_links->visible > 0 && m->radius_class == 0 && g_is_circle(m->geometry.type) &&
          same_radius_value(this, m))
        m->mark_radius_tentative(t);
    });
  each_visible(this, [&](d_link* l, d_node* d) {
    if (d->rigid) l->far_node()->mark_radius_tentative(t);
  });
}

void geometry_node::join_radius_class(int32_t a, int32_t t) {
  if (radius_class == t) spread_radius_class(a, nullptr);
}

int geometry_node::spread_radius_class(int32_t a, d_node* arrival) {
  int32_t t = tentative(a);
  if (radius_class == 0) mark_radius_tentative(t);
  if (radius_class != t) return 0;
  radius_class = a;
  if (is_fixed())
    each_in_list(list(), [&](geometry_node* n) {
      if (n != this) n->join_radius_class(a, t);
    });
  each_other_member(this, [&](geometry_node* m) { m->join_radius_class(a, t); });
  each_visible_retiring(this, [&](d_link* l, d_node* d) {
    if (d == arrival) return false;
    geometry_node* far = l->far_node();
    if (d->d_type() == KSL_EQUAL_RADIUS) {
      if (far->radius_class == a || far->radius_class == t) {
        d->retire(kStateRetired);
        if (is_fixed() && far->is_fixed()) d->set_state(kStateConflict);
        return true;
      }
      if (owning_set() && far->owning_set() && same_radius_value(this, far)) {
        d->retire(kStateRetired);
        far->spread_radius_class(a, nullptr);
        return true;
      }
      far->spread_radius_class(a, d);
    } else if (d->rigid) {
      far->spread_radius_class(a, d);
    }
    return false;
  });
  return 1;
}

// Line groups: lines joined by line distances, and fixed lines of one
// direction.  The walk keeps its own stack, and each list's fixed lines are
// scanned once per group (every fixed line of the direction reached by the
// scan would scan the same list again).
int geometry_node::spread_line_group(int32_t g, d_node* arrival) {
  if (!arrival ? line_group != 0 : line_group == g) return 0;
  struct step {
    geometry_node* node;
    d_node* arrival;
  };
  std::vector<step> work{{this, arrival}};
  std::vector<std::pair<node_list*, int32_t>> scanned;  // (list, direction class)
  bool first = true;
  while (!work.empty()) {
    step s = work.back();
    work.pop_back();
    geometry_node* n = s.node;
    if (!first && (!s.arrival ? n->line_group != 0 : n->line_group == g)) continue;
    first = false;
    n->line_group = g;
    if (n->is_fixed()) {
      std::pair<node_list*, int32_t> key{n->list(), n->direction_class};
      bool done = false;
      for (const auto& k : scanned) done = done || k == key;
      if (!done) {
        scanned.push_back(key);
        each_in_list(n->list(), [&](geometry_node* m) {
          if (m == n || !n->same_direction(m)) return;
          geometry_node* set = m->owning_set();
          if (m->is_fixed() || (set && set->is_fixed())) work.push_back({m, nullptr});
        });
      }
    }
    each_other_member(n, [&](geometry_node* m) {
      if (n->same_direction(m)) work.push_back({m, nullptr});
    });
    each_visible(n, [&](d_link* l, d_node* d) {
      if (d != s.arrival && d->is_line_distance() && !d->value_link)
        work.push_back({l->far_node(), d});
    });
  }
  return 1;
}

// Relation tests: a class of 0 is no class.

bool geometry_node::same_direction(const geometry_node* o) const {
  return direction_class != 0 && direction_class == o->direction_class;
}

bool geometry_node::perpendicular_direction(const geometry_node* o) const {
  return direction_class != 0 && o->direction_class != 0 &&
         direction_class + o->direction_class == 0;
}

bool geometry_node::same_position(const geometry_node* o) const {
  return position_class != 0 && position_class == o->position_class;
}

bool geometry_node::same_radius(const geometry_node* o) const {
  return radius_class != 0 && radius_class == o->radius_class;
}

bool geometry_node::same_line_group(const geometry_node* o) const {
  return line_group != 0 && line_group == o->line_group;
}

bool geometry_node::same_class(const geometry_node* o) const {
  if (g_reduced_type(geometry.type) != g_reduced_type(o->geometry.type)) return false;
  switch (geometry.type) {
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return same_position(o);
    case KSL_LINE:
      return same_direction(o);
    default:
      return false;
  }
}

bool geometry_node::same_carrier(const geometry_node* o) const {
  if (g_reduced_type(geometry.type) != g_reduced_type(o->geometry.type)) return false;
  switch (geometry.type) {
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return same_position(o);
    case KSL_LINE:
    case KSL_ELLIPSE:
      return rigid_part == o->rigid_part;
    default:
      return false;
  }
}

bool geometry_node::same_class_by(const geometry_node* o, int kind) const {
  switch (kind) {
    case 1: return same_position(o);
    case 2: return rigid_part == o->rigid_part;
    case 3: return same_direction(o);
    default: return false;
  }
}

bool geometry_node::related_by(const geometry_node* o, int kind) const {
  switch (kind) {
    case 2: return same_position(o);
    case 4: return same_direction(o);
    case 5: return perpendicular_direction(o);
    default: return false;
  }
}

// Levels.

namespace {
// The distance of a node from the root of a level numbering, as a distance
// dimension between the two would measure it; 0.0 where none can be
// measured (two lines that are not parallel).
double root_distance(const geometry_node* root, const geometry_node* n) {
  double value = 0.0;
  if (!measure_dimension(KSL_DISTANCE, &value, root->geometry, n->geometry)) return 0.0;
  return value;
}
}  // namespace

void geometry_node::number_levels(int32_t l, geometry_node* root, int parity) {
  if (is_fixed()) return;
  if (level != -1 && (l >= level || this == root)) return;
  if (!root) root = this;
  level = l;
  placement_weight = this == root ? 0.0 : root_distance(root, this);
  for (node_link* k = dimension_links->first_link(); k; k = dimension_links->next_link(k)) {
    if (poll_abort(false)) return;
    d_node* d = k->constraint->as_d_node();
    if (!d) continue;
    int32_t next = d->is_simple_relation() ? l : l + 1;
    int p = parity;
    if (d->d_type() == KSL_PERPENDICULAR) {
      ++p;
      if (p % 2 == 0) next = l - 1;
    }
    if (geometry_node* v = d->value_variable())
      if (v->is_variable()) static_cast<variable_node*>(v)->number_levels(l);
    static_cast<d_link*>(k)->far_node()->number_levels(next, root, p);
  }
}

int geometry_node::placement_rank() {
  if (!has_free_radius()) return 1;
  pointer_stack links;
  collect_code_links(this, class_code, links);
  if (links.count() < 3) return 1;
  int key = 0;
  static const int kTypeWeight[3] = {4, 2, 1};
  static const int kTouchWeight[3] = {8, 16, 32};
  for (int i = 0; i < 3; ++i) {
    void* p;
    links.get(i, &p);
    auto* l = static_cast<d_link*>(p);
    key += kTypeWeight[i] * g_reduced_type(l->far_node()->geometry.type);
    if (l->touches_circle(this)) key += kTouchWeight[i];
  }
  switch (key) {
    case 9: case 10: case 17: case 20: case 34: case 36:
      return -5;
    case 15: case 23: case 39:
      return -3;
    case 12: case 18: case 33:
      return 0;
    default:
      return 1;
  }
}

}  // namespace ksl
