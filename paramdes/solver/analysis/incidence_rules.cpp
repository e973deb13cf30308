// Analysis rules on incidences, tangencies and symmetry axes: a point or a
// circle on two lines of one direction makes them one line; a line through
// a circle's centre and its touching point stands perpendicular to the
// tangent; a geometry tied alike to two mirror images lies on the axis; two
// lines through the same two points (or touching the same two circles) are
// one line unless the points are one, and circles through three common
// points are one circle.
// Each adds the implied internal dimension and retires the constraint that
// it makes redundant.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/analysis/visitors.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_index.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_entries.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

bool both_fixed(const geometry_node* a, const geometry_node* b) { return a->is_fixed() && b->is_fixed(); }

// Whether a visible constraint other than a parallel one, and without a
// value variable, joins the two nodes.
bool joined_otherwise(const geometry_node* a, const geometry_node* b) {
  return find_visible_dimension(a, [&](d_link* l, d_node* d) {
           return l->far_node() == b && d->d_type() != KSL_PARALLEL && !d->value_link;
         }) != nullptr;
}

// Two set members can be merged only inside one set.
bool sets_allow(const geometry_node* a, const geometry_node* b) {
  geometry_node* sa = a->owning_set();
  geometry_node* sb = b->owning_set();
  return !(sa && sb) || sa == sb;
}

// A second line q on the point or circle makes one line with L.  A line
// whose direction is said against an angle keeps its drawn direction,
// whatever class its relation puts it in: made one with a line of that
// class, it would carry its conflict to that line and to the points on it.
bool can_merge_lines(geometry_node* l, geometry_node* q) {
  return is_line(q) && q->same_direction(l) && q->rigid_part != l->rigid_part &&
         !both_fixed(q, l) && !direction_said_against_angle(l, nullptr) &&
         !direction_said_against_angle(q, nullptr);
}

d_node* add_dim(geometry_node* a, geometry_node* b, int32_t type, constraint_list* list) {
  return a->add_internal_d_node(b, type, list, nullptr, true);
}

d_node* add_coincident_with_parallel(geometry_node* a, geometry_node* b, constraint_list* list,
                                     bool always) {
  d_node* d = add_dim(a, b, KSL_COINCIDENT, list);
  d->add_implied_parallel(list, always);
  return d;
}

// The direction classes of the lines a point meets through its own
// coincidences (or a circle touches through its own tangencies), kept while
// the node's links stay as they are (the classes hold through a pass of the
// rules): a point that carries every line of a drawing, or a circle every
// line touches, is read once, not once for each of them.  Answers true
// where it cannot tell (the node in a rigid group).
class coincident_directions {
 public:
  explicit coincident_directions(int32_t type) : type_(type) {}

  // Whether p meets a line of l's direction through a link of the type
  // other than c, which joins p and l.
  bool may_meet(geometry_node* p, const geometry_node* l, const d_node* c) {
    if (l->direction_class == 0) return false;
    auto [it, fresh] = of_.try_emplace(p);
    entry& e = it->second;
    if (fresh || e.changes != p->dimension_links->changes()) {
      e.changes = p->dimension_links->changes();
      e.grouped = false;
      e.classes.clear();
      each_visible_dimension(p, [&](d_link* link, d_node* d) {
        if (d->rigid) e.grouped = true;
        else if (d->d_type() == type_ && is_line(link->far_node()))
          e.classes.push_back({link->far_node()->direction_class, 1});
      });
      // Sorted and counted in place: one block per point, however many
      // lines it carries.
      std::sort(e.classes.begin(), e.classes.end());
      size_t kept = 0;
      for (size_t i = 0; i < e.classes.size(); ++i) {
        if (kept > 0 && e.classes[kept - 1].first == e.classes[i].first)
          ++e.classes[kept - 1].second;
        else
          e.classes[kept++] = e.classes[i];
      }
      e.classes.resize(kept);
    }
    if (e.grouped) return true;
    auto found = std::lower_bound(e.classes.begin(), e.classes.end(),
                                  std::pair<int32_t, int>{l->direction_class, 0});
    if (found == e.classes.end() || found->first != l->direction_class) return false;
    // c's own link at p, when counted, is not another line.
    const d_link* own = c->link1()->holder() == p ? c->link1() : c->link1()->partner;
    bool counted = own && own->holder() == p && !own->hidden && !c->rigid &&
                   is_line(own->far_node()) &&
                   own->far_node()->direction_class == l->direction_class;
    return found->second > (counted ? 1 : 0);
  }

 private:
  struct entry {
    uint64_t changes = 0;
    bool grouped = false;
    std::vector<std::pair<int32_t, int>> classes;  // (direction class, lines), by class
  };
  int32_t type_;
  std::unordered_map<geometry_node*, entry> of_;
};

// Point on two lines of one direction class.
bool point_on_parallel_lines(d_node* c, geometry_node* p, geometry_node* l, constraint_list* i,
                             coincident_directions& directions) {
  // Only a second line of l's direction can be merged with it.
  if (!directions.may_meet(p, l, c)) return false;
  pointer_stack links;
  p->collect_links_of_type(KSL_COINCIDENT, links, nullptr);
  bool acted = false;
  void* v;
  while (links.pop(&v)) {
    auto* link = static_cast<d_link*>(v);
    d_node* other = dimension_of(link);
    if (other == c || link->hidden) continue;
    geometry_node* q = link->far_node();
    if (!can_merge_lines(l, q) || joined_otherwise(q, l) || !sets_allow(q, l)) continue;
    add_dim(l, q, KSL_COINCIDENT, i);
    other->retire(kStateRetired);
    acted = true;
  }
  return acted;
}

// Circle touching two lines of one direction class on the same side.
bool circle_on_parallel_lines(d_node* c, geometry_node* k, geometry_node* l, constraint_list* i,
                              coincident_directions& directions) {
  // Only a second line of l's direction can be merged with it.
  if (!directions.may_meet(k, l, c)) return false;
  help_point* here = c->record()->help_point_of(k->geometry);
  pointer_stack links;
  k->collect_links_of_type(KSL_TANGENT, links, nullptr);
  bool acted = false;
  void* v;
  while (links.pop(&v)) {
    auto* link = static_cast<d_link*>(v);
    d_node* other = dimension_of(link);
    if (other == c || link->hidden) continue;
    geometry_node* q = link->far_node();
    if (!can_merge_lines(l, q)) continue;
    geometry_node* own = link->holder();
    help_point* there = other->record()->help_point_of(own->geometry);
    if (!circles_same_side(k->geometry, own->geometry, l->geometry, q->geometry, here, there))
      continue;
    if (joined_otherwise(q, l) || !sets_allow(q, l)) continue;
    add_dim(l, q, KSL_COINCIDENT, i);
    other->retire(kStateRetired);
    acted = true;
  }
  return acted;
}

// A or B its own mirror makes them one; two lines of one direction class
// are either one line across the axis or parallel to it.
bool symmetric_pair_step(d_node* c, constraint_list* i) {
  geometry_node* a = c->first_end();
  geometry_node* b = c->second_end();
  geometry_node* x = c->axis();
  if (!x || !(is_point(a) || is_line(a))) return false;
  if (is_own_mirror(a, x) || is_own_mirror(b, x)) {
    if (a->rigid_part != b->rigid_part) add_coincident_with_parallel(a, b, i, false);
    c->retire(kStateRetired);
    return true;
  }
  if (!is_line(a)) return false;
  if (a->same_direction(b)) {
    if (a->same_direction(x)) return false;
    if (nearer_perpendicular(a, b, x)) {
      if (a->rigid_part != b->rigid_part) add_dim(a, b, KSL_COINCIDENT, i);
      add_dim(a, x, KSL_PERPENDICULAR, i);
      c->retire(kStateRetired);
      return true;
    }
    add_dim(a, x, KSL_PARALLEL, i);
    return true;
  }
  if (a->same_direction(x)) {
    add_dim(b, x, KSL_PARALLEL, i);
    return true;
  }
  if (b->same_direction(x)) {
    add_dim(a, x, KSL_PARALLEL, i);
    return true;
  }
  return false;
}

// Lines through A and through its mirror B, both across the axis, are one.
bool perpendicular_lines_step(d_node* c, constraint_list* i) {
  geometry_node* a = c->first_end();
  geometry_node* b = c->second_end();
  geometry_node* x = c->axis();
  if (!x || a->rigid_part == b->rigid_part) return false;
  pointer_stack links_a, links_b;
  a->collect_links(links_a, nullptr);
  b->collect_links(links_b, nullptr);
  bool acted = false;
  for (int m = 0; m < links_a.count(); ++m) {
    d_link* la = link_at(links_a, m);
    int32_t type = dimension_of(la)->d_type();
    geometry_node* l1 = la->far_node();
    if (!is_contact_relation(type) || !is_line(l1) || l1->rigid_part == b->rigid_part) continue;
    for (int n = 0; n < links_b.count(); ++n) {
      d_link* lb = link_at(links_b, n);
      geometry_node* l2 = lb->far_node();
      if (dimension_of(lb)->d_type() != type || !is_line(l2)) continue;
      if (l1->rigid_part == l2->rigid_part || l1->rigid_part == x->rigid_part ||
          l2->rigid_part == x->rigid_part)
        continue;
      if (!l1->perpendicular_direction(x) || !l2->perpendicular_direction(x)) continue;
      if (!mirror_test_lines_point(l1->geometry, l2->geometry, a->geometry, b->geometry,
                                   x->geometry))
        continue;
      add_coincident_with_parallel(l1, l2, i, true);
      acted = true;
    }
  }
  return acted;
}

// The directions met by coincidence at points and by tangency at circles.
struct contact_directions {
  coincident_directions at_points{KSL_COINCIDENT};
  coincident_directions at_circles{KSL_TANGENT};
};

bool incident_step(d_node* c, constraint_list* i, contact_directions& directions) {
  geometry_node* a = c->first_end();
  geometry_node* b = c->second_end();
  switch (c->d_type()) {
    case KSL_COINCIDENT:
      if (is_point(a) && is_line(b)) return point_on_parallel_lines(c, a, b, i, directions.at_points);
      if (is_line(a) && is_point(b)) return point_on_parallel_lines(c, b, a, i, directions.at_points);
      return false;
    case KSL_TANGENT:
      if (is_circle(a) && is_line(b)) return circle_on_parallel_lines(c, a, b, i, directions.at_circles);
      if (is_line(a) && is_circle(b)) return circle_on_parallel_lines(c, b, a, i, directions.at_circles);
      return false;
    case KSL_SYMMETRIC: {
      bool acted = symmetric_pair_step(c, i);
      if (!c->link1()->hidden) acted = perpendicular_lines_step(c, i) || acted;
      return acted;
    }
    default:
      return false;
  }
}

// Walks the list with the step over every constraint whose first link is
// visible.  Dimensions the step adds go to the front of I and are not
// visited in the same walk.  *aborted is set when the application asked to
// stop.
template <typename Step>
bool walk(constraint_list* list, bool* aborted, Step step) {
  bool acted = false, stopped = false;
  walk_list<constraint_node>(*list, [&](constraint_node* c) {
    if (poll_abort(false)) {
      stopped = *aborted = true;
      return false;
    }
    d_node* d = c->as_d_node();
    if (d && !d->link1()->hidden && step(d)) acted = true;
    return true;
  });
  return acted && !stopped;
}

// Whether line m passes through the centre of circle k: one of its
// coincident links reaches k's position class, or reaches a point z where
// a circle concentric with k touches a line parallel to l.  In the second
// case the dimension m-z is given out as protected.
bool through_centre(geometry_node* m, geometry_node* k, geometry_node* l, geometry_node* p,
                    d_node** protect) {
  pointer_stack links;
  m->collect_links_of_type(KSL_COINCIDENT, links, nullptr);
  for (int n = 0; n < links.count(); ++n) {
    if (link_at(links, n)->far_node()->same_position(k)) return true;
  }
  for (int n = 0; n < links.count(); ++n) {
    d_link* mz = link_at(links, n);
    geometry_node* z = mz->far_node();
    if (!is_point(z) || z->rigid_part == p->rigid_part) continue;
    pointer_stack zl;
    z->collect_links_of_type(KSL_COINCIDENT, zl, nullptr);
    for (int s_i = 0; s_i < zl.count(); ++s_i) {
      geometry_node* s = link_at(zl, s_i)->far_node();
      if (!s->same_position(k)) continue;
      for (int l_i = 0; l_i < zl.count(); ++l_i) {
        geometry_node* l2 = link_at(zl, l_i)->far_node();
        if (l_i == s_i || !l2->same_direction(l)) continue;
        pointer_stack st;
        s->collect_links_of_type(KSL_TANGENT, st, nullptr);
        for (int t = 0; t < st.count(); ++t) {
          if (link_at(st, t)->far_node()->rigid_part == l2->rigid_part) {
            *protect = dimension_of(mz);
            return true;
          }
        }
      }
    }
  }
  return false;
}

bool tangent_perpendicular(d_node* c, geometry_node* k, geometry_node* l, constraint_list* i) {
  pointer_stack from_k;
  k->collect_links_of_type(KSL_COINCIDENT, from_k, nullptr);
  void* v;
  while (from_k.pop(&v)) {
    geometry_node* p = static_cast<d_link*>(v)->far_node();
    if (!is_point(p)) continue;
    pointer_stack from_p;
    p->collect_links_of_type(KSL_COINCIDENT, from_p, nullptr);
    bool touching = false;
    for (int n = 0; n < from_p.count() && !touching; ++n)
      touching = link_at(from_p, n)->far_node()->rigid_part == l->rigid_part;
    if (!touching) continue;
    for (int n = 0; n < from_p.count(); ++n) {
      d_link* pm = link_at(from_p, n);
      geometry_node* m = pm->far_node();
      if (!is_line(m) || m->rigid_part == l->rigid_part) continue;
      if (m->same_direction(l) || m->perpendicular_direction(l)) continue;
      d_node* protect = nullptr;
      if (!through_centre(m, k, l, p, &protect)) continue;
      add_dim(l, m, KSL_PERPENDICULAR, i);
      d_node* on_m = dimension_of(pm);
      on_m->retire(kStateRetired);
      retire_mirrors(on_m, protect);
      return true;
    }
  }
  (void)c;
  return false;
}

// The on-axis step for C, tied alike to A and to its mirror B (C' the
// geometry tied to B), by C's type.
bool on_axis_step(geometry_node* cg, geometry_node* c2, geometry_node* a, geometry_node* b,
                  geometry_node* x, constraint_list* i) {
  const geometry_record& ar = a->geometry;
  const geometry_record& br = b->geometry;
  const geometry_record& xr = x->geometry;
  switch (cg->geometry.type) {
    case KSL_POINT:
      if (!on_axis_test(ar, br, cg->geometry, xr)) return false;
      add_dim(cg, x, KSL_COINCIDENT, i);
      return true;
    case KSL_LINE:
      if (!on_axis_test(ar, br, cg->geometry, xr)) return false;
      add_dim(cg, x, KSL_PERPENDICULAR, i);
      return true;
    case KSL_ELLIPSE:
      if (lies_on_axis(cg, x)) {
        if (!is_point(a) && !is_line(a)) return false;
        add_dim(cg, x, nearer_perpendicular(cg, c2, x) ? KSL_PERPENDICULAR : KSL_PARALLEL, i);
        return true;
      }
      if (!cg->same_direction(x) && !cg->perpendicular_direction(x)) return false;
      if (on_axis_test(ar, br, cg->geometry, xr)) {
        add_dim(cg->point_for(i), x, KSL_COINCIDENT, i);
        return true;
      }
      [[fallthrough]];
    case KSL_CIRCLE: {
      bool holds = false;
      if (is_line(a) && !a->perpendicular_direction(x)) {
        holds = on_axis_test(ar, br, cg->geometry, xr);
      } else {
        std::array<geometry_node*, 2> avoid{a, b};
        d_link* dl = nullptr;
        d_link* dl2 = nullptr;
        if (find_mirrored_relation(cg, c2, x, avoid, false, &dl, &dl2)) {
          geometry_node* d = dl->far_node();
          geometry_node* d2 = dl2->far_node();
          holds = d->rigid_part == d2->rigid_part
                      ? on_axis_test_pair(ar, br, d->geometry, cg->geometry, xr)
                      : on_axis_test_pairs(ar, br, d->geometry, d2->geometry, cg->geometry, xr);
        }
      }
      if (!holds) return false;
      add_dim(cg->point_for(i), x, KSL_COINCIDENT, i);
      return true;
    }
    default:
      return false;
  }
}

bool symmetric_triple(d_node* c, constraint_list* i) {
  if (c->d_type() != KSL_SYMMETRIC) return false;
  geometry_node* a = c->first_end();
  geometry_node* b = c->second_end();
  geometry_node* x = c->axis();
  if (!x || a->rigid_part == b->rigid_part) return false;
  pointer_stack links_a, links_b;
  a->collect_links(links_a, nullptr);
  b->collect_links(links_b, nullptr);
  int acted = 0;
  for (int m = 0; m < links_a.count(); ++m) {
    d_link* la = link_at(links_a, m);
    int32_t type = dimension_of(la)->d_type();
    geometry_node* cg = la->far_node();
    if (!is_contact_relation(type) || cg->rigid_part == b->rigid_part) continue;
    for (int n = 0; n < links_b.count(); ++n) {
      d_link* lb = link_at(links_b, n);
      geometry_node* c2 = lb->far_node();
      if (dimension_of(lb)->d_type() != type || c2->geometry.type != cg->geometry.type) continue;
      if (c2->rigid_part != cg->rigid_part || x->rigid_part == cg->rigid_part) continue;
      if (is_own_mirror(cg, x)) continue;
      if (on_axis_step(cg, c2, a, b, x, i)) ++acted;
    }
  }
  return acted != 0;
}

// ---------------------------------------------------------------------------
// Rule 10: lines and circles through the same geometry.

void dim_retire(d_node* d) {
  if (!d->link1()->hidden) d->retire(kStateRetired);
}

// Scaffold dimensions live in their own list while the rule runs.
bool is_scaffold(const d_node* d, const constraint_list* h) { return d->owning_list() == h; }

bool has_visible_links(const geometry_node* n) { return n->dimension_links->visible > 0; }

// The fixed points whose incidences on fixed lines the line patterns can
// read.  Two lines in fixed parts decide nothing through fixed common
// points, so a pattern that acts on a scaffold has a line in a part without
// fixed geometry, and that part reaches both common points through
// coincidences of its own: the points worth a scaffold on a line are those
// whose parts such a line part, holding two coincidences at least, reaches.
// The merges the patterns make keep the answer: two lines are merged only
// when both pass through both common points, two points only when a free
// line or circle reaches both.  Every point serves where the parts cannot
// be read so (sets, an unnumbered part) or a fixed circle takes scaffolds
// too.
class scaffold_points {
 public:
  // Reads one node of the list; the nodes may come in any order, and the
  // filter is ready once finish() ran.  With plain asked for, answers true
  // for a line whose visible dimensions it read and found no coincidence,
  // tangency or rigid dimension among: the line patterns find nothing to
  // start from there.  The rigid flags are read only where the types found
  // none, since they lie apart from the type.
  bool read(geometry_node* n, bool plain) {
    if (all_) return false;
    if (n->geometry.type == KSL_SET || n->rigid_part <= 0 || (n->is_fixed() && is_circle(n))) {
      all_ = true;
      return false;
    }
    if (n->is_fixed()) fixed_parts_.insert(n->rigid_part);
    if (!is_line(n)) return false;
    bool joined = false;
    each_visible_dimension(n, [&](d_link* l, d_node* d) {
      int32_t type = d->d_type();
      joined = joined || type == KSL_COINCIDENT || type == KSL_TANGENT;
      if (type != KSL_COINCIDENT || d->rigid) return;
      ++coincidences_[n->rigid_part];
      reached_.push_back({n->rigid_part, l->far_node()->rigid_part});
    });
    if (!plain || joined) return false;
    return !find_visible_dimension(n, [](d_link*, d_node* d) { return d->rigid != 0; });
  }
  // The parts that free line parts with two plain coincidences at least
  // reach through them.
  void finish() {
    if (!all_)
      for (const auto& [part, far] : reached_)
        if (!fixed_parts_.count(part) && coincidences_[part] >= 2) parts_.insert(far);
    reached_.clear();
  }
  // Whether the point r may serve a scaffold on a line (on a circle it
  // always may).
  bool serves_lines(const geometry_node* r) const {
    return all_ || parts_.count(r->rigid_part) != 0;
  }

 private:
  bool all_ = false;
  std::unordered_map<int32_t, int> coincidences_;
  std::unordered_set<int32_t> fixed_parts_;
  // A line's part and the part of a plain coincidence's far end, for each
  // plain coincidence of a line.
  std::vector<std::pair<int32_t, int32_t>> reached_;
  std::unordered_set<int32_t> parts_;
};

// Incidence scaffolds among the nodes of one list: every line or circle q
// with every point r (that has links) lying on it, where the filter (if
// any) lets the pair serve.
void incidence_scaffolds(node_list* list, constraint_list* h,
                         const scaffold_points* filter = nullptr) {
  double rl = res_linear(), ra = res_angular();
  std::vector<geometry_node*> points, line_points;
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* r) {
    if (!is_point(r) || !has_visible_links(r)) return;
    points.push_back(r);
    if (!filter || filter->serves_lines(r)) line_points.push_back(r);
  });
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* q) {
    if (!is_line(q) && !is_circle(q)) return;
    for (geometry_node* r : is_line(q) ? line_points : points)
      if (g_incident(q->geometry, r->geometry, nullptr, rl, ra)) add_dim(q, r, KSL_COINCIDENT, h);
  });
}

// The fixed lines tied to the first fixed line with links by a scaffold
// angle, unless parallel or perpendicular to it.
void angle_scaffolds(node_list* list, constraint_list* h) {
  double rl = res_linear(), ra = res_angular();
  geometry_node* first = nullptr;
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    if (!is_line(n)) return;
    if (!first) {
      if (has_visible_links(n)) first = n;
      return;
    }
    if (!g_parallel(first->geometry, n->geometry, rl, ra) &&
        !g_perpendicular(first->geometry, n->geometry, rl, ra))
      add_dim(first, n, KSL_ANGLE, h);
  });
}

// The contact point of the dimension on the circle, when its record holds
// help points; false otherwise (the nearest point is used then).
bool contact_on(d_node* d, geometry_node* circle, help_point& out) {
  dimension_record* rec = d->record();
  if (!rec || !rec->has_help_point(circle->geometry)) return false;
  bool first = d->first_end() == circle;
  geometry_node* other = first ? d->second_end() : d->first_end();
  return d_find_contact_on(circle->geometry, other->geometry, *rec, d->current_sense(), out,
                           first);
}

// Whether L and T touch the circles c and l alike.
bool touch_alike(geometry_node* l_line, geometry_node* t, geometry_node* c, geometry_node* l,
                 d_node* lc, d_node* ll, d_node* tc, d_node* tl) {
  std::unique_ptr<help_point> h1(new_help_point(c->geometry)),
      h2(new_help_point(c->geometry)), h3(new_help_point(l->geometry)),
      h4(new_help_point(l->geometry));
  bool f1 = contact_on(lc, c, *h1), f2 = contact_on(tc, c, *h2);
  bool f3 = contact_on(ll, l, *h3), f4 = contact_on(tl, l, *h4);
  return same_orientation(l_line->geometry, l_line->geometry, c->geometry, c->geometry,
                          t->geometry, t->geometry, l->geometry, l->geometry,
                          f1 ? h1.get() : nullptr, f2 ? h2.get() : nullptr,
                          f3 ? h3.get() : nullptr, f4 ? h4.get() : nullptr) != FALSE;
}

// A coincident or distance link from c's rigid part into l's; or c and l
// on two lines of one second line class in different rigid parts.
bool coincidence_test(geometry_node* c, geometry_node* l) {
  pointer_stack from_c;
  c->collect_links(from_c, nullptr);
  for (int i = 0; i < from_c.count(); ++i) {
    d_link* link = link_at(from_c, i);
    int32_t t = dimension_of(link)->d_type();
    if ((t == KSL_COINCIDENT || t == KSL_DISTANCE) && link->far_node()->rigid_part == l->rigid_part)
      return true;
  }
  pointer_stack on_c, on_l;
  c->collect_links_of_type(KSL_COINCIDENT, on_c, nullptr);
  l->collect_links_of_type(KSL_COINCIDENT, on_l, nullptr);
  for (int i = 0; i < on_l.count(); ++i) {
    geometry_node* r = link_at(on_l, i)->far_node();
    if (!is_line(r)) continue;
    for (int j = 0; j < on_c.count(); ++j) {
      geometry_node* s = link_at(on_c, j)->far_node();
      if (is_line(s) && s->rigid_part != r->rigid_part && s->same_line_group(r)) return true;
    }
  }
  return false;
}

bool in_fixed_part(geometry_node* n) { return n->fixed_in_rigid_group(nullptr) != nullptr; }

// Whether T reaches a geometry parallel or perpendicular to it by class
// through L's angle-like dimensions.
bool equal_direction_reached(geometry_node* l_line, geometry_node* t) {
  equal_search_visitor v(t);
  l_line->traverse(&v, nullptr, 0);
  l_line->visit_and_release(&v);
  return v.found != nullptr;
}

// The dimension of x's first link into y's rigid part of the type.
d_link* link_into_part(geometry_node* x, geometry_node* y, int32_t type) {
  pointer_stack links;
  x->collect_links_of_type(type, links, nullptr);
  for (int i = 0; i < links.count(); ++i)
    if (link_at(links, i)->far_node()->rigid_part == y->rigid_part) return link_at(links, i);
  return nullptr;
}

struct line_pair {
  geometry_node* l;   // L
  geometry_node* t;   // T
  geometry_node* c;   // first common geometry
  geometry_node* e;   // second common geometry (l of the description)
  d_node* lc;
  d_node* le;
  d_node* tc;
  d_node* te;
  int32_t kind;
};

// Merges the two lines, or the two common geometries; scaffold dimensions
// are never retired, the matching one of the other line is instead.
bool merge(const line_pair& p, bool lines, constraint_list* i, constraint_list* h) {
  if (lines) {
    if (!sets_allow(p.l, p.t)) return false;
    add_coincident_with_parallel(p.l, p.t, i, false);
    dim_retire(is_scaffold(p.lc, h) ? p.tc : p.lc);
    dim_retire(is_scaffold(p.le, h) ? p.te : p.le);
  } else {
    if (!sets_allow(p.c, p.e)) return false;
    add_coincident_with_parallel(p.c, p.e, i, false);
    dim_retire(is_scaffold(p.lc, h) ? p.le : p.lc);
    dim_retire(is_scaffold(p.tc, h) ? p.te : p.tc);
  }
  return true;
}

// Decides one pair of lines L, T through (or touching) c and l.  Answers
// true when it merged something.
bool decide_pair(line_pair& p, constraint_list* i, constraint_list* h) {
  // Another relation between the two lines already decides them.
  pointer_stack from_t;
  p.t->collect_links(from_t, nullptr);
  int angular = 0;
  int32_t remembered = -1;
  for (int n = 0; n < from_t.count(); ++n) {
    d_link* link = link_at(from_t, n);
    if (link->far_node()->rigid_part != p.l->rigid_part) continue;
    int32_t type = dimension_of(link)->d_type();
    if (type == KSL_DISTANCE) return false;
    if (type == KSL_ANGLE || type == KSL_PARALLEL || type == KSL_PERPENDICULAR ||
        type == KSL_SYMMETRIC) {
      if (++angular >= 2) return false;
      remembered = type;
    }
  }
  bool parallel = p.l->same_direction(p.t);
  bool perpendicular = p.l->perpendicular_direction(p.t);
  bool e = !parallel && !perpendicular && equal_direction_reached(p.l, p.t);
  int f;
  if (in_fixed_part(p.l) && in_fixed_part(p.t)) {
    if (in_fixed_part(p.c) || in_fixed_part(p.e) || parallel) return false;
    f = 2;
  } else if (parallel) {
    f = 1;
  } else if (perpendicular || e) {
    f = 2;
  } else if (remembered == KSL_ANGLE || remembered == KSL_PERPENDICULAR) {
    f = 2;
  } else if (remembered == KSL_PARALLEL) {
    f = 1;
  } else {
    f = 0;
  }
  int g = 0;
  if (p.kind == KSL_COINCIDENT) {
    if (in_fixed_part(p.c) && in_fixed_part(p.e)) {
      if (p.c->same_position(p.e)) return false;
      g = 2;
    } else {
      g = coincidence_test(p.c, p.e) ? 2 : 0;
    }
  }
  bool lines;
  if (f && g) {
    if (f == g) return false;
    lines = f == 1;
  } else if (f) {
    if (f != 1) return false;
    lines = true;
  } else if (g) {
    if (g != 2) return false;
    lines = true;
  } else {
    double dot = vec_dot(g_line_direction(p.t->geometry), g_line_direction(p.l->geometry));
    lines = std::fabs(dot) >= 0.70710678;
  }
  return merge(p, lines, i, h);
}

// Line patterns for L: two lines through the same two points (or touching
// the same two circles) are one line, or the two points are one.
// What the line patterns read of the links, gathered once and kept across
// the lines of one pass of the rule while the links stay as they are (any
// pattern that acts clears it): for each second common geometry e (and
// kind), e's first link into each rigid part, as link_into_part finds it,
// and for each part the geometries known to link into it; the lines at
// each common geometry; which geometry sits in a fixed part.  The walks
// from fixed geometry go through all the fixed geometry, and every fixed
// line through a fixed point asks for them again.
class pattern_links {
 public:
  // Room for an entry per geometry of the list read: the table of a large
  // drawing is made once at its size, not doubled into place block by block.
  explicit pattern_links(size_t geometries) {
    index_.clear(geometries);
    memo_.reserve(geometries);
  }
  // e's first link into each rigid part, ordered by part.
  struct part_link {
    int32_t part;
    d_link* link;
    int32_t at;  // place in the order link_into_part reads them
  };
  // A run of entries of one of the tables below: valid until the table
  // grows, so it is read before the next entry is made there.
  template <typename T>
  struct run {
    const T* first;
    const T* last;
    const T* begin() const { return first; }
    const T* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
    const T& operator[](size_t a) const { return first[a]; }
  };
  run<part_link> of(geometry_node* e, int k, int32_t kind) {
    const int32_t m = entry_of(e);
    if (memo_[m].of_begin[k] < 0) {
      pointer_stack links;
      e->collect_links_of_type(kind, links, nullptr);
      // Taken from the top, as link_into_part reads them; the first for a
      // part is the one it would find, and sorting by place within a part
      // keeps it first.
      std::vector<part_link>& all = parts_[k];
      const size_t from = all.size();
      void* p;
      while (links.pop(&p)) {
        auto* l = static_cast<d_link*>(p);
        all.push_back({l->far_node()->rigid_part, l, static_cast<int32_t>(all.size() - from)});
      }
      const auto first = all.begin() + static_cast<std::ptrdiff_t>(from);
      std::sort(first, all.end(), [](const part_link& a, const part_link& b) {
        return a.part != b.part ? a.part < b.part : a.at < b.at;
      });
      all.erase(std::unique(first, all.end(),
                            [](const part_link& a, const part_link& b) { return a.part == b.part; }),
                all.end());
      memo_[m].of_begin[k] = static_cast<int32_t>(from);
      memo_[m].of_end[k] = static_cast<int32_t>(all.size());
      for (size_t a = from; a < all.size(); ++a) note_into(all[a].part, k, e);
    }
    return slice(parts_[k], memo_[m].of_begin[k], memo_[m].of_end[k]);
  }
  d_link* first_link(geometry_node* e, geometry_node* t, int k, int32_t kind) {
    const auto links = of(e, k, kind);
    auto found = std::lower_bound(links.begin(), links.end(), t->rigid_part,
                                  [](const part_link& a, int32_t part) { return a.part < part; });
    return found == links.end() || found->part != t->rigid_part ? nullptr : found->link;
  }
  // How many geometries are known to link into the part, and each of them
  // in the order they became known.
  size_t linking_count(int32_t part, int k) const {
    const part_entry* at = into(part, k);
    return at ? static_cast<size_t>(at->count) : 0;
  }
  template <typename F>
  void each_linking_into(int32_t part, int k, F f) const {
    const part_entry* at = into(part, k);
    for (int32_t m = at ? at->head : -1; m >= 0; m = into_nodes_[k][static_cast<size_t>(m)].next)
      f(into_nodes_[k][static_cast<size_t>(m)].node);
  }

  // The places of each geometry among the links of the line being read
  // (same, of the kind), noted at once for all of them; of() is asked for
  // each in order.
  void note_places(const std::vector<d_link*>& same, int k, int32_t kind) {
    ++place_round_[k];
    std::vector<int32_t>& next = next_place_[k];
    next.assign(same.size(), -1);
    std::vector<int32_t> entries(same.size());
    for (size_t n = 0; n < same.size(); ++n) {
      geometry_node* e = same[n]->far_node();
      entries[n] = entry_of(e);
      of(e, k, kind);
    }
    std::vector<place_head>& heads = place_heads_[k];
    if (heads.size() < memo_.size()) heads.resize(memo_.size());
    // From the last place back, so that each geometry's places run in order.
    for (size_t n = same.size(); n-- > 0;) {
      place_head& h = heads[static_cast<size_t>(entries[n])];
      if (h.round != place_round_[k]) {
        h.round = place_round_[k];
        h.first = -1;
      }
      next[n] = h.first;
      h.first = static_cast<int32_t>(n);
    }
  }
  // Calls f with each place of e that note_places found, in order.
  template <typename F>
  void each_place(const geometry_node* e, int k, F f) const {
    const int32_t m = index_.find(e->dimension_links);
    if (m < 0 || static_cast<size_t>(m) >= place_heads_[k].size()) return;
    const place_head& h = place_heads_[k][static_cast<size_t>(m)];
    if (h.round != place_round_[k]) return;
    for (int32_t n = h.first; n >= 0; n = next_place_[k][static_cast<size_t>(n)]) f(n);
  }

  // The lines that a common geometry c reaches by links of the kind, in
  // link_at order; once split, each with whether it sits in a fixed part,
  // and the same without those in fixed parts.  Only a line in a fixed part
  // asks for the split: the walk of every line's rigid group is spared
  // where the lines at c are many and the line asking is free.
  struct line_at {
    d_link* link;
    geometry_node* t;
    bool fixed;
  };
  struct lines_at {
    run<line_at> all, free;
    int32_t entry;
  };
  lines_at lines_at_c(geometry_node* c, int k, int32_t kind, bool split) {
    const int32_t m = entry_of(c);
    std::vector<line_at>& all = lines_[k];
    if (memo_[m].lines_begin[k] < 0) {
      memo_[m].lines_begin[k] = static_cast<int32_t>(all.size());
      pointer_stack from_c;
      c->collect_links_of_type(kind, from_c, nullptr);
      for (int a = 0; a < from_c.count(); ++a) {
        d_link* link = link_at(from_c, a);
        geometry_node* t = link->far_node();
        if (is_line(t)) all.push_back({link, t, false});
      }
      memo_[m].lines_end[k] = static_cast<int32_t>(all.size());
    }
    if (split && memo_[m].free_begin[k] < 0) {
      const int32_t from = memo_[m].lines_begin[k], to = memo_[m].lines_end[k];
      std::vector<line_at>& free = free_lines_[k];
      const int32_t free_from = static_cast<int32_t>(free.size());
      for (int32_t a = from; a < to; ++a) {
        // fixed_part may add entries, but not lines.
        const bool fixed = fixed_part(all[static_cast<size_t>(a)].t);
        all[static_cast<size_t>(a)].fixed = fixed;
        if (!fixed) free.push_back(all[static_cast<size_t>(a)]);
      }
      memo_[m].free_begin[k] = free_from;
      memo_[m].free_end[k] = static_cast<int32_t>(free.size());
    }
    const entry& e = memo_[m];
    lines_at found{slice(all, e.lines_begin[k], e.lines_end[k]), {nullptr, nullptr}, m};
    if (e.free_begin[k] >= 0) found.free = slice(free_lines_[k], e.free_begin[k], e.free_end[k]);
    return found;
  }
  // The places in all (or in free) of the lines at c of each rigid part,
  // made when first asked: most common geometries never need them.
  const std::unordered_map<int32_t, std::vector<int>>& by_part(const lines_at& at, int k,
                                                                bool free_only) {
    auto [it, fresh] = by_part_[k][free_only ? 1 : 0].try_emplace(at.entry);
    if (fresh) {
      const run<line_at>& from = free_only ? at.free : at.all;
      for (size_t a = 0; a < from.size(); ++a)
        it->second[from[a].t->rigid_part].push_back(static_cast<int>(a));
    }
    return it->second;
  }
  bool fixed_part(geometry_node* n) {
    const int32_t m = entry_of(n);
    if (memo_[m].fixed < 0) memo_[m].fixed = in_fixed_part(n) ? 1 : 0;
    return memo_[m].fixed == 1;
  }

  void clear() {
    index_.clear();
    memo_.clear();
    ++round_;
    for (int k = 0; k < 2; ++k) {
      parts_[k].clear();
      lines_[k].clear();
      free_lines_[k].clear();
      into_other_[k].clear();
      into_nodes_[k].clear();
      ++place_round_[k];
      by_part_[k][0].clear();
      by_part_[k][1].clear();
    }
  }

 private:
  // What is known of one geometry, by kind: its run of part links, its run
  // of lines (and of free lines once split), or -1 where not yet known; and
  // whether it sits in a fixed part (-1: not yet known).
  struct entry {
    int32_t of_begin[2] = {-1, -1};
    int32_t of_end[2] = {0, 0};
    int32_t lines_begin[2] = {-1, -1};
    int32_t lines_end[2] = {0, 0};
    int32_t free_begin[2] = {-1, -1};
    int32_t free_end[2] = {0, 0};
    int8_t fixed = -1;
  };
  // The geometries known to link into a part, for the parts noted in this
  // round of the memo: a list through into_nodes_, first to last.
  struct part_entry {
    uint64_t round = 0;
    int32_t head = -1, tail = -1, count = 0;
  };
  struct linking_node {
    geometry_node* node;
    int32_t next;
  };
  struct place_head {
    uint64_t round = 0;
    int32_t first = -1;
  };

  template <typename T>
  static run<T> slice(const std::vector<T>& v, int32_t from, int32_t to) {
    return {v.data() + from, v.data() + to};
  }
  int32_t entry_of(const geometry_node* n) {
    int32_t m = index_.find(n->dimension_links);
    if (m < 0) {
      m = index_.add(n->dimension_links);
      memo_.emplace_back();
    }
    return m;
  }
  const part_entry* into(int32_t part, int k) const {
    if (part < 0) {
      auto it = into_other_[k].find(part);
      return it == into_other_[k].end() ? nullptr : &it->second;
    }
    const size_t p = static_cast<size_t>(part);
    return p < into_[k].size() && into_[k][p].round == round_ ? &into_[k][p] : nullptr;
  }
  void note_into(int32_t part, int k, geometry_node* e) {
    part_entry* at;
    if (part < 0) {
      at = &into_other_[k][part];
    } else {
      const size_t p = static_cast<size_t>(part);
      if (p >= into_[k].size()) into_[k].resize(p + 1);
      at = &into_[k][p];
    }
    if (at->round != round_) *at = {round_, -1, -1, 0};
    const auto m = static_cast<int32_t>(into_nodes_[k].size());
    into_nodes_[k].push_back({e, -1});
    if (at->tail >= 0) {
      into_nodes_[k][static_cast<size_t>(at->tail)].next = m;
    } else {
      at->head = m;
    }
    at->tail = m;
    ++at->count;
  }

  // Entries are numbered by node through the node's own link list, so a
  // lookup reads memory the walk has read already, where a table keyed by
  // address would miss the cache at every lookup of a large drawing.
  node_entries index_;
  std::vector<entry> memo_;
  std::vector<part_link> parts_[2];
  std::vector<line_at> lines_[2], free_lines_[2];
  // By part number, stamped with the round that filled them: a pattern
  // that acts clears the memo, and clearing every part's list each time
  // would cost the drawing's size per act.
  std::vector<part_entry> into_[2];
  std::unordered_map<int32_t, part_entry> into_other_[2];  // parts below 0
  std::vector<linking_node> into_nodes_[2];
  uint64_t round_ = 1;
  std::vector<place_head> place_heads_[2];
  std::vector<int32_t> next_place_[2];
  uint64_t place_round_[2] = {0, 0};
  std::unordered_map<int32_t, std::unordered_map<int32_t, std::vector<int>>> by_part_[2][2];
};

bool line_patterns(geometry_node* l_line, uint32_t done, constraint_list* i, constraint_list* h,
                   pattern_links& links, pointer_stack* group) {
  pointer_stack popped;
  l_line->collect_links_of_types(KSL_COINCIDENT, KSL_TANGENT, popped, 0, nullptr, group);
  // L's links of each kind, collected once: the loops below ask for them for
  // every common geometry, and a line through many fixed points has many.
  std::vector<d_link*> same_of[2];
  pointer_index index_of[2];  // first place of a link in same_of
  bool collected[2] = {false, false};
  // Whether the places in same_of of each far geometry are noted.
  bool placed[2] = {false, false};
  struct candidate {
    d_link* ct_link;
    geometry_node* t;
    bool fixed;
  };
  // Lines that both sit in fixed parts decide nothing through two fixed
  // common geometries (decide_pair answers no at once): those candidates
  // are not tried.  A fixed line meets every fixed point on it through a
  // scaffold, so trying them all would cost the cube of the fixed geometry.
  const bool fixed_l = links.fixed_part(l_line);
  std::vector<int> lines_at_c;             // places at c of the lines tried
  std::vector<std::pair<int, int>> tries;  // (place of e, place of T at c)
  void* v;
  while (popped.pop(&v)) {
    auto* lc_link = static_cast<d_link*>(v);
    geometry_node* c = lc_link->far_node();
    if (lc_link->hidden || g_reduced_type(c->geometry.type) != 0) continue;
    int32_t kind = is_circle(c) ? KSL_TANGENT : KSL_COINCIDENT;
    if (dimension_of(lc_link)->d_type() != kind) continue;
    int k = kind == KSL_TANGENT ? 1 : 0;
    if (!collected[k]) {
      // In link_at order: the top of the stack first.
      pointer_stack links;
      l_line->collect_links_of_type(kind, links, nullptr);
      index_of[k].reset(static_cast<size_t>(links.count()));
      void* p;
      while (links.pop(&p)) {
        same_of[k].push_back(static_cast<d_link*>(p));
        if (index_of[k].find(p) < 0)
          index_of[k].insert(p, static_cast<int32_t>(same_of[k].size()) - 1);
      }
      collected[k] = true;
    }
    const std::vector<d_link*>& same = same_of[k];
    const int at = index_of[k].find(lc_link);
    if (at < 0) continue;
    // One try: the second common geometry at place n of L's links, and the
    // line T at c; true when it decided the pair.  fixed_e is the memo of
    // e's fixed part for the tries of one place.
    auto try_pair = [&](size_t n, const candidate& ct, int& fixed_e) {
      d_link* le_link = same[n];
      geometry_node* e = le_link->far_node();
      if (le_link->hidden || e->rigid_part == c->rigid_part) return false;
      if (kind == KSL_TANGENT ? !is_circle(e) : !is_point(e)) return false;
      geometry_node* t = ct.t;
      if (ct.fixed) {
        if (fixed_e < 0) fixed_e = links.fixed_part(e) ? 1 : 0;
        if (fixed_e) return false;
      }
      d_link* et_link = links.first_link(e, t, k, kind);
      if (!et_link) return false;
      line_pair p{l_line, t, c, e, dimension_of(lc_link), dimension_of(le_link),
                  dimension_of(ct.ct_link), dimension_of(et_link), kind};
      if (kind == KSL_TANGENT && !touch_alike(l_line, t, c, e, p.lc, p.le, p.tc, p.te))
        return false;
      return decide_pair(p, i, h);
    };

    // No second common geometry after c: nothing to try, and the lines at
    // c, a walk of all of c's links, are not needed.
    const size_t places = same.size() - static_cast<size_t>(at) - 1;
    if (places == 0) continue;

    // The other lines T at c: they depend on c alone, not on the second
    // common geometry.  Tries name them by their place at c.
    const bool fixed_c = fixed_l && links.fixed_part(c);
    const auto at_c = links.lines_at_c(c, k, kind, fixed_l);
    const auto& lines_c = fixed_c ? at_c.free : at_c.all;
    auto refused = [&](const pattern_links::line_at& ct) {
      return (ct.t->mark & done) || ct.t->rigid_part == l_line->rigid_part;
    };
    auto try_at = [&](size_t n, int a, int& fixed_e) {
      const pattern_links::line_at& ct = lines_c[a];
      return try_pair(n, {ct.link, ct.t, fixed_l && ct.fixed}, fixed_e);
    };
    // The tries go by place of e, then by T.  Only an e that links into T's
    // part can make one, so where that is the smaller side the tries are
    // found from the parts: from the parts the second common geometries
    // link into when they are fewer than the lines at c (the centre of a
    // star), else from the geometries known to link into the lines' parts
    // when they are fewer than the places times the lines.
    tries.clear();
    size_t parts_of_e = 0;
    for (size_t n = at + 1; n < same.size() && parts_of_e < lines_c.size(); ++n)
      parts_of_e += links.of(same[n]->far_node(), k, kind).size();
    if (parts_of_e < lines_c.size()) {
      const auto& by_part = links.by_part(at_c, k, fixed_c);
      for (size_t n = at + 1; n < same.size(); ++n) {
        geometry_node* e = same[n]->far_node();
        if (e->rigid_part == c->rigid_part) continue;
        for (const auto& into : links.of(e, k, kind)) {
          auto in_part = by_part.find(into.part);
          if (in_part == by_part.end()) continue;
          for (int a : in_part->second)
            if (!refused(lines_c[a])) tries.emplace_back(static_cast<int>(n), a);
        }
      }
    } else {
      lines_at_c.clear();
      for (size_t a = 0; a < lines_c.size(); ++a)
        if (!refused(lines_c[a])) lines_at_c.push_back(static_cast<int>(a));
      if (lines_at_c.empty()) continue;
      if (!placed[k]) {
        links.note_places(same, k, kind);
        placed[k] = true;
      }
      size_t reached = 0;
      for (int a : lines_at_c) reached += links.linking_count(lines_c[a].t->rigid_part, k);
      if (reached >= places * lines_at_c.size()) {
        for (size_t n = at + 1; n < same.size(); ++n) {
          int fixed_e = -1;
          for (int a : lines_at_c)
            if (try_at(n, a, fixed_e)) return true;
        }
        continue;
      }
      for (int a : lines_at_c) {
        links.each_linking_into(lines_c[a].t->rigid_part, k, [&](geometry_node* e) {
          // What try_pair refuses for e at every place is not tried.
          if (e->rigid_part == c->rigid_part) return;
          links.each_place(e, k, [&](int n) {
            if (n > at) tries.emplace_back(n, a);
          });
        });
      }
    }
    std::sort(tries.begin(), tries.end());
    int fixed_e = -1, last = -1;
    for (const auto& [n, a] : tries) {
      if (n != last) fixed_e = -1;
      last = n;
      if (try_at(static_cast<size_t>(n), a, fixed_e)) return true;
    }
  }
  return false;
}

bool joins_fixed(const d_link* l) { return l->holder()->is_fixed() && l->far_node()->is_fixed(); }

// Circle patterns for K: three common points of two circles make them one
// circle; two common points on one side of the line of centres are one.
int circle_patterns(geometry_node* k, uint32_t done, constraint_list* i) {
  pointer_stack on_k;
  k->collect_links_of_type(KSL_COINCIDENT, on_k, nullptr);
  int acted = 0;
  int count = on_k.count();
  // Nothing below acts unless s0 lies on another circle than k: a pitch
  // circle carrying many points that lie on nothing else is not taken pair
  // by pair.
  auto on_other_circle = [&](geometry_node* s0) {
    pointer_stack from_s0;
    s0->collect_links_of_type(KSL_COINCIDENT, from_s0, nullptr);
    for (int n = 0; n < from_s0.count(); ++n) {
      geometry_node* p = link_at(from_s0, n)->far_node();
      if (is_circle(p) && !(p->mark & done) && p->rigid_part != k->rigid_part) return true;
    }
    return false;
  };
  for (int a = 0; a < count; ++a) {
    d_link* ks0 = link_at(on_k, a);
    geometry_node* s0 = ks0->far_node();
    if (kit().walk_shortcuts && !on_other_circle(s0)) continue;
    for (int b = a + 1; b < count; ++b) {
      d_link* ks = link_at(on_k, b);
      geometry_node* s = ks->far_node();
      if (s->rigid_part == s0->rigid_part) continue;
      pointer_stack from_s0;
      s0->collect_links_of_type(KSL_COINCIDENT, from_s0, nullptr);
      for (int n = 0; n < from_s0.count(); ++n) {
        d_link* s0p = link_at(from_s0, n);
        geometry_node* p = s0p->far_node();
        if (!is_circle(p) || (p->mark & done) || p->rigid_part == k->rigid_part) continue;
        d_link* sp = link_into_part(s, p, KSL_COINCIDENT);
        if (!sp) continue;
        if (ks0->hidden || ks->hidden || s0p->hidden || sp->hidden) continue;
        bool further = false;
        for (int c = b + 1; c < count; ++c) {
          d_link* kl = link_at(on_k, c);
          geometry_node* l = kl->far_node();
          if (kl->hidden || !is_point(l) || l->rigid_part == s0->rigid_part ||
              l->rigid_part == s->rigid_part)
            continue;
          d_link* lp = link_into_part(l, p, KSL_COINCIDENT);
          if (!lp) continue;
          if (circles_within_points(k->geometry, p->geometry, s0->geometry, s->geometry,
                                    l->geometry) &&
              !joins_fixed(s0p) && !joins_fixed(sp) && !joins_fixed(lp)) {
            add_dim(k, p, KSL_COINCIDENT, i);
            dim_retire(dimension_of(s0p));
            dim_retire(dimension_of(sp));
            dim_retire(dimension_of(lp));
          } else if (same_side(k->geometry, s0->geometry, p->geometry, s->geometry) &&
                     !joins_fixed(ks) && !joins_fixed(sp)) {
            add_dim(s0, s, KSL_COINCIDENT, i);
            dim_retire(dimension_of(ks));
            dim_retire(dimension_of(sp));
          } else if (same_side(k->geometry, s0->geometry, p->geometry, l->geometry) &&
                     !joins_fixed(kl) && !joins_fixed(lp)) {
            add_dim(s0, l, KSL_COINCIDENT, i);
            dim_retire(dimension_of(kl));
            dim_retire(dimension_of(lp));
          } else if (same_side(k->geometry, s->geometry, p->geometry, l->geometry)) {
            add_dim(l, s, KSL_COINCIDENT, i);
            dim_retire(dimension_of(kl));
            dim_retire(dimension_of(lp));
          } else {
            break;
          }
          further = true;
          ++acted;
          break;
        }
        if (further) continue;
        if (same_side(k->geometry, s0->geometry, p->geometry, s->geometry) && !joins_fixed(ks) &&
            !joins_fixed(sp)) {
          add_dim(s0, s, KSL_COINCIDENT, i);
          dim_retire(dimension_of(ks));
          dim_retire(dimension_of(sp));
          ++acted;
        }
      }
    }
  }
  return acted;
}

}  // namespace

logical rule_incident_pairs(constraint_list* d, constraint_list* i) {
  bool aborted = false;
  contact_directions directions;
  auto step = [&](d_node* c) { return incident_step(c, i, directions); };
  bool over_d = walk(d, &aborted, step);
  if (aborted) return FALSE;
  bool over_i = walk(i, &aborted, step);
  if (aborted) return FALSE;
  return over_d || over_i ? TRUE : FALSE;
}

bool incident_kind(const d_node* d) {
  int32_t type = d->d_type();
  return type == KSL_COINCIDENT || type == KSL_TANGENT || type == KSL_SYMMETRIC;
}

logical rule_incident_pairs(constraint_list* d, constraint_list* i,
                            const placed_dimension* candidates, int count) {
  bool aborted = false;
  contact_directions directions;
  auto step = [&](d_node* c) { return incident_step(c, i, directions); };
  // The poll before each constraint of D, up to the next candidate.
  bool over_d = false;
  int32_t due = 0;
  for (int k = 0; k < count; ++k) {
    const placed_dimension& c = candidates[k];
    for (; due <= c.place; ++due)
      if (poll_abort(false)) return FALSE;
    if (!c.dimension->link1()->hidden && step(c.dimension)) over_d = true;
  }
  for (const int32_t length = d->count(); due < length; ++due)
    if (poll_abort(false)) return FALSE;
  bool over_i = walk(i, &aborted, step);
  if (aborted) return FALSE;
  return over_d || over_i ? TRUE : FALSE;
}

logical rule_tangent_perpendicular(constraint_list* d, constraint_list* i) {
  bool acted = false;
  // The circles with no coincidence of their own nor a rigid group to reach
  // one through: the step finds no point on them.  A circle that every line
  // of a drawing touches is read once, not once for each tangency; the walk
  // stops at the first step that acts, so nothing changes before.
  std::unordered_map<geometry_node*, bool> bare;
  auto step = [&](d_node* c, geometry_node* k, geometry_node* l) {
    auto [at, fresh] = bare.try_emplace(k, false);
    if (fresh)
      at->second = !find_visible_dimension(
          k, [](d_link*, d_node* x) { return x->rigid || x->d_type() == KSL_COINCIDENT; });
    return !at->second && tangent_perpendicular(c, k, l, i);
  };
  walk_list_next_after<constraint_node>(*d, [&](constraint_node* n) {
    d_node* c = n->as_d_node();
    if (!c || c->d_type() != KSL_TANGENT || c->link1()->hidden) return true;
    geometry_node* a = c->first_end();
    geometry_node* b = c->second_end();
    acted = (is_circle(a) && is_line(b) && step(c, a, b)) || (is_line(a) && is_circle(b) && step(c, b, a));
    return !acted;
  });
  return acted ? TRUE : FALSE;
}

logical rule_symmetric_triples(constraint_list* d, constraint_list* i) {
  bool aborted = false;
  auto step = [&](d_node* c) { return symmetric_triple(c, i); };
  if (walk(d, &aborted, step)) return TRUE;
  if (aborted) return FALSE;
  bool over_i = walk(i, &aborted, step);
  return over_i && !aborted ? TRUE : FALSE;
}

logical rule_line_circle_coincidences(node_list* g, constraint_list* i) {
  constraint_system* sys = g->system;
  // One walk reads the scaffold filter, sets the fixed geometry apart and
  // finds the sets that stay, in list order.  With the walk shortcuts it
  // also marks the free lines the filter found without a coincidence,
  // tangency or rigid dimension (plain lines).  The scaffolds join fixed
  // geometry and set members only, and a pattern changes links only when
  // it acts, so until one acts a plain line stays so: its patterns would
  // find nothing, and its rigid group is the line alone.
  mark_bit pb;
  const uint32_t plain = kit().walk_shortcuts ? pb.take() : 0;
  scaffold_points filter;
  node_list fixed(sys);
  std::vector<node_list*> member_lists;
  // The fixed nodes move once the walk is done, in their order: the walk
  // then reads the list's copied order to the end.
  std::vector<geometry_node*> apart;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* n) {
    const bool set_apart = n->is_fixed() && n->geometry.type != KSL_SET;
    bool plain_line = filter.read(n, plain && !set_apart);
    if (set_apart) {
      apart.push_back(n);
    } else {
      if (plain_line) n->mark |= plain;
      if (node_list* members = n->members()) member_lists.push_back(members);
    }
  });
  each_fetched(apart, [&fixed](geometry_node* n) { n->move_to_list(&fixed); });
  filter.finish();
  constraint_list h(sys);
  incidence_scaffolds(&fixed, &h, &filter);
  angle_scaffolds(&fixed, &h);
  for (node_list* members : member_lists) incidence_scaffolds(members, &h);
  fixed.move_all(g);

  int acted = 0;
  mark_bit mb;
  if (uint32_t done = mb.take()) {
    pattern_links links(static_cast<size_t>(g->count()));
    // The rigid group of a line as its patterns' first walk entered it.
    // Until a pattern acts the links stay as they were, and no node of an
    // undone line's group is done (the done mark covers whole groups, or a
    // plain line alone), so these are the nodes mark_rigid_group would
    // reach: with the walk shortcuts the group is not walked again.  A
    // fixed line with every line of a drawing on it is read once, not twice.
    pointer_stack group;
    walk_list_next_after<geometry_node>(*g, [&](geometry_node* q) {
      if (q->mark & done) return;
      if (acted == 0 && (q->mark & plain)) {
        q->mark |= done;
        return;
      }
      const int before = acted;
      const bool noted = kit().walk_shortcuts && is_line(q);
      if (is_line(q))
        acted += line_patterns(q, done, i, &h, links, noted ? &group : nullptr) ? 1 : 0;
      else if (is_circle(q))
        acted += circle_patterns(q, done, i);
      // A pattern that acted changed the links.
      if (acted != before) links.clear();
      if (noted && acted == 0) {
        void* v;
        while (group.pop(&v)) static_cast<geometry_node*>(v)->mark |= done;
        return;
      }
      group.drain();
      q->mark_rigid_group(done, nullptr);
    });
    g->clear_marks(done | plain);
  } else if (plain) {
    g->clear_marks(plain);
  }
  while (constraint_node* c = h.first_node()) c->erase();
  return acted ? TRUE : FALSE;
}

}  // namespace ksl
