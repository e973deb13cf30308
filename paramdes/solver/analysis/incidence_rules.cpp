// Analysis rules on incidences, tangencies and symmetry axes: a point or a
// circle on two lines of one direction makes them one line; a line through
// a circle's centre and its touching point stands perpendicular to the
// tangent; a geometry tied alike to two mirror images lies on the axis.
// Each adds the implied internal dimension and retires the constraint that
// it makes redundant.
#include <array>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/analysis/symmetric_pair_tests.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {

d_node* dim(const d_link* l) { return l->constraint->as_d_node(); }

d_link* link_at(const pointer_stack& s, int i) {
  void* p = nullptr;
  return s.get(i, &p) ? static_cast<d_link*>(p) : nullptr;
}

bool is_line(const geometry_node* n) { return n->geometry.type == KSL_LINE; }
bool is_point(const geometry_node* n) { return n->geometry.type == KSL_POINT; }
bool is_circle(const geometry_node* n) { return g_is_circle(n->geometry.type); }

bool both_fixed(const geometry_node* a, const geometry_node* b) { return a->is_fixed() && b->is_fixed(); }

// Whether a visible constraint other than a parallel one, and without a
// value variable, joins the two nodes.
bool joined_otherwise(const geometry_node* a, const geometry_node* b) {
  const link_list* links = a->dimension_links;
  const node_link* l = links->first_link();
  for (int i = 0; l && i < links->visible; ++i, l = links->next_link(l)) {
    auto* dl = static_cast<const d_link*>(l);
    d_node* d = dim(dl);
    if (d && dl->far_node() == b && d->d_type() != KSL_PARALLEL && !d->value_link) return true;
  }
  return false;
}

// Two set members can be merged only inside one set.
bool sets_allow(const geometry_node* a, const geometry_node* b) {
  geometry_node* sa = a->owning_set();
  geometry_node* sb = b->owning_set();
  return !(sa && sb) || sa == sb;
}

// A second line q on the point or circle makes one line with L.
bool can_merge_lines(geometry_node* l, geometry_node* q) {
  return is_line(q) && q->same_direction(l) && q->rigid_part != l->rigid_part &&
         !both_fixed(q, l);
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

// Point on two lines of one direction class.
bool point_on_parallel_lines(d_node* c, geometry_node* p, geometry_node* l, constraint_list* i) {
  pointer_stack links;
  p->collect_links_of_type(KSL_COINCIDENT, links, nullptr);
  bool acted = false;
  void* v;
  while (links.pop(&v)) {
    auto* link = static_cast<d_link*>(v);
    d_node* other = dim(link);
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
bool circle_on_parallel_lines(d_node* c, geometry_node* k, geometry_node* l, constraint_list* i) {
  help_point* here = c->record()->help_point_of(k->geometry);
  pointer_stack links;
  k->collect_links_of_type(KSL_TANGENT, links, nullptr);
  bool acted = false;
  void* v;
  while (links.pop(&v)) {
    auto* link = static_cast<d_link*>(v);
    d_node* other = dim(link);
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
    int32_t type = dim(la)->d_type();
    geometry_node* l1 = la->far_node();
    if (!is_contact_relation(type) || !is_line(l1) || l1->rigid_part == b->rigid_part) continue;
    for (int n = 0; n < links_b.count(); ++n) {
      d_link* lb = link_at(links_b, n);
      geometry_node* l2 = lb->far_node();
      if (dim(lb)->d_type() != type || !is_line(l2)) continue;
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

bool incident_step(d_node* c, constraint_list* i) {
  geometry_node* a = c->first_end();
  geometry_node* b = c->second_end();
  switch (c->d_type()) {
    case KSL_COINCIDENT:
      if (is_point(a) && is_line(b)) return point_on_parallel_lines(c, a, b, i);
      if (is_line(a) && is_point(b)) return point_on_parallel_lines(c, b, a, i);
      return false;
    case KSL_TANGENT:
      if (is_circle(a) && is_line(b)) return circle_on_parallel_lines(c, a, b, i);
      if (is_line(a) && is_circle(b)) return circle_on_parallel_lines(c, b, a, i);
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
  bool acted = false;
  for (constraint_node* c = list->first_node(); c;) {
    constraint_node* next = list->next_node(c);
    if (poll_abort(false)) {
      *aborted = true;
      return false;
    }
    d_node* d = c->as_d_node();
    if (d && !d->link1()->hidden && step(d)) acted = true;
    c = next;
  }
  return acted;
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
            *protect = dim(mz);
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
      d_node* on_m = dim(pm);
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
    int32_t type = dim(la)->d_type();
    geometry_node* cg = la->far_node();
    if (!is_contact_relation(type) || cg->rigid_part == b->rigid_part) continue;
    for (int n = 0; n < links_b.count(); ++n) {
      d_link* lb = link_at(links_b, n);
      geometry_node* c2 = lb->far_node();
      if (dim(lb)->d_type() != type || c2->geometry.type != cg->geometry.type) continue;
      if (c2->rigid_part != cg->rigid_part || x->rigid_part == cg->rigid_part) continue;
      if (is_own_mirror(cg, x)) continue;
      if (on_axis_step(cg, c2, a, b, x, i)) ++acted;
    }
  }
  return acted != 0;
}

}  // namespace

logical rule_incident_pairs(constraint_list* d, constraint_list* i) {
  bool aborted = false;
  auto step = [&](d_node* c) { return incident_step(c, i); };
  bool over_d = walk(d, &aborted, step);
  if (aborted) return FALSE;
  bool over_i = walk(i, &aborted, step);
  if (aborted) return FALSE;
  return over_d || over_i ? TRUE : FALSE;
}

logical rule_tangent_perpendicular(constraint_list* d, constraint_list* i) {
  for (constraint_node* n = d->first_node(); n; n = d->next_node(n)) {
    d_node* c = n->as_d_node();
    if (!c || c->d_type() != KSL_TANGENT || c->link1()->hidden) continue;
    geometry_node* a = c->first_end();
    geometry_node* b = c->second_end();
    if (is_circle(a) && is_line(b) && tangent_perpendicular(c, a, b, i)) return TRUE;
    if (is_line(a) && is_circle(b) && tangent_perpendicular(c, b, a, i)) return TRUE;
  }
  return FALSE;
}

logical rule_symmetric_triples(constraint_list* d, constraint_list* i) {
  bool aborted = false;
  auto step = [&](d_node* c) { return symmetric_triple(c, i); };
  if (walk(d, &aborted, step)) return TRUE;
  if (aborted) return FALSE;
  bool over_i = walk(i, &aborted, step);
  return over_i && !aborted ? TRUE : FALSE;
}

}  // namespace ksl
