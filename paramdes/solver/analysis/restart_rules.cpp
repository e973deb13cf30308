// Rules that restart the analysis sweep when they act: points concentric
// with the same geometry (rule 4), circles that must be one circle (rule 5)
// and geometry mirrored twice in one axis or once in two axes (rule 6).
#include <unordered_map>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

// Pushes every point reached from v through visible concentric or rigid
// dimensions other than the one it came by; other geometry is walked on.
// The walked nodes take the mark so that a cycle ends the walk.
void reach_points(geometry_node* v, d_node* arrival, pointer_stack& points, pointer_stack& walked,
                  uint32_t mark) {
  v->mark |= mark;
  walked.push(v);
  each_visible_dimension(v, [&](d_link* l, d_node* d) {
    if (d == arrival || !d->is_kind(1)) return;
    geometry_node* far = l->far_node();
    if (far->geometry.type == KSL_POINT)
      points.push(far);
    else if (!(far->mark & mark))
      reach_points(far, d, points, walked, mark);
  });
}

d_node* add_coincident(geometry_node* a, geometry_node* b, constraint_list* i) {
  return a->add_internal_d_node(b, KSL_COINCIDENT, i, nullptr, true);
}

// A geometry has one mirror image per axis: two symmetric dimensions about
// the same axis node make their far ends one geometry.
bool merge_double_images(node_list* g, constraint_list* i) {
  bool acted = false;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* v) {
    pointer_stack links;
    v->collect_links_of_type(KSL_SYMMETRIC, links, nullptr);
    for (int a = 0; a < links.count(); ++a) {
      d_link* la = link_at(links, a);
      geometry_node* x = dimension_of(la)->axis();
      if (la->hidden || !x) continue;
      for (int b = a + 1; b < links.count(); ++b) {
        d_link* lb = link_at(links, b);
        if (lb->hidden || dimension_of(lb)->axis() != x) continue;
        geometry_node* r = la->far_node();
        geometry_node* p3 = lb->far_node();
        if (r->rigid_part == p3->rigid_part) continue;
        add_coincident(r, p3, i)->add_implied_parallel(i, false);
        d_node* twin = dimension_of(lb);
        twin->retire(kStateRetired);
        twin->set_state(kStateImplied);
        acted = true;
      }
    }
  });
  return acted;
}

// A circle touching its own mirror image: the touching is implied by the
// symmetry unless one of them touches the axis.
bool mirror_tangency(geometry_node* v, geometry_node* s, geometry_node* x, constraint_list* i) {
  pointer_stack tangents;
  v->collect_links_of_type(KSL_TANGENT, tangents, nullptr);
  d_link* touching = nullptr;
  for (int k = 0; k < tangents.count() && !touching; ++k) {
    d_link* l = link_at(tangents, k);
    if (l->far_node()->rigid_part == s->rigid_part) touching = l;
  }
  if (!touching) return false;
  dimension_of(touching)->retire(kStateRetired);
  for (geometry_node* n : {v, s}) {
    pointer_stack own;
    n->collect_links_of_type(KSL_TANGENT, own, nullptr);
    for (int k = 0; k < own.count(); ++k)
      if (link_at(own, k)->far_node()->rigid_part == x->rigid_part) return false;
  }
  if (mirror_circles_coincide(v->geometry, s->geometry, x->geometry))
    add_coincident(v, s, i);
  else
    v->add_internal_d_node(x, KSL_TANGENT, i, nullptr, true);
  return true;
}

bool merge_touching_mirrors(node_list* g, constraint_list* i) {
  bool acted = false;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* v) {
    if (!g_is_circle(v->geometry.type)) return;
    pointer_stack links;
    snapshot_visible(v, links);
    for (int k = 0; k < links.count(); ++k) {
      d_link* l = snapshot_at(links, k);
      d_node* d = dimension_of(l);
      if (l->hidden || d->d_type() != KSL_SYMMETRIC || !d->axis()) continue;
      if (mirror_tangency(v, l->far_node(), d->axis(), i)) acted = true;
    }
  });
  return acted;
}

// One image in two axes: the axes are one, or (for a line) perpendicular.
bool merge_axes(node_list* g, constraint_list* i) {
  bool acted = false;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* v) {
    pointer_stack links;
    v->collect_links_of_type(KSL_SYMMETRIC, links, nullptr);
    for (int a = 0; a < links.count(); ++a) {
      d_link* la = link_at(links, a);
      geometry_node* x = dimension_of(la)->axis();
      geometry_node* p2 = la->far_node();
      if (!x || is_own_mirror(v, x)) continue;
      for (int b = a + 1; b < links.count(); ++b) {
        d_link* lb = link_at(links, b);
        geometry_node* y = dimension_of(lb)->axis();
        if (!y || lb->far_node()->rigid_part != p2->rigid_part || y->rigid_part == x->rigid_part)
          continue;
        if (v->geometry.type != KSL_LINE || x->same_direction(y)) {
          add_coincident(x, y, i)->add_implied_parallel(i, false);
          acted = true;
        } else if (!x->perpendicular_direction(y) && wide_angle(x, y) &&
                   !x->find_constraint(KSL_PERPENDICULAR, y)) {
          // The classes are numbered once per sweep: the mirror image's own
          // pass must not add the same perpendicular again.
          x->add_internal_d_node(y, KSL_PERPENDICULAR, i, nullptr, true);
          acted = true;
        }
      }
    }
  });
  return acted;
}

}  // namespace

logical rule_concentric_points(node_list* g, constraint_list* i) {
  mark_bit part_bit, walk_bit;
  uint32_t part = part_bit.take();
  uint32_t walk = walk_bit.take();
  if (!part || !walk) return FALSE;
  bool added = false;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* p) {
    if (p->geometry.type != KSL_POINT || (p->mark & part)) return;
    pointer_stack concentric;
    p->collect_links_of_type(KSL_CONCENTRIC, concentric, nullptr);
    pointer_stack points, walked;
    while (d_link* l = pop_link(concentric)) {
      geometry_node* q = l->far_node();
      if (q->geometry.type == KSL_POINT) {
        points.push(q);
        continue;
      }
      // The walk from q also reaches p again, through the popped dimension.
      reach_points(q, nullptr, points, walked, walk);
      void* w;
      while (walked.pop(&w)) static_cast<geometry_node*>(w)->mark &= ~walk;
    }
    void* pt;
    while (points.pop(&pt)) {
      auto* point = static_cast<geometry_node*>(pt);
      if (point->rigid_part == p->rigid_part) continue;
      add_coincident(p, point, i);
      added = true;
    }
    p->mark_rigid_group(part, nullptr);
  });
  g->clear_marks(part);
  return added ? TRUE : FALSE;
}

logical rule_coincident_circles(node_list* g, constraint_list* i) {
  bool added = false;
  // Circles of one radius class on which radius values disagree are not one
  // circle: no value settles the class's radius, each keeps its own drawn
  // radius, and a coincidence between them would carry one circle's move
  // onto the other.  Read once a class: a class joins many circles.
  std::unordered_map<int32_t, bool> disagreeing;
  auto values_disagree = [&](const geometry_node* c) {
    auto [at, fresh] = disagreeing.try_emplace(c->radius_class, false);
    if (fresh) {
      said_radii read;
      at->second = any_on_equal_radius_chain(c, [&](const geometry_node* o) { return said_radius_differs(o, &read); });
    }
    return at->second;
  };
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* q) {
    if (!g_is_circle(q->geometry.type)) return;
    pointer_stack links;
    snapshot_visible(q, links);
    for (int k = 0; k < links.count(); ++k) {
      d_link* l = snapshot_at(links, k);
      if (l->hidden) continue;
      d_node* c = dimension_of(l);
      geometry_node* p4 = l->far_node();
      if (!p4->has_position_point() || p4->rigid_part == q->rigid_part) continue;
      if (q->same_position(p4) && q->same_radius(p4)) {
        if (values_disagree(q)) continue;
        add_coincident(q, p4, i);
        added = true;
      } else if (c->d_type() == KSL_TANGENT && g_is_circle(p4->geometry.type) &&
                 q->same_position(p4)) {
        c->retire(kStateRetired);
        add_coincident(q, p4, i);
        added = true;
      } else if (c->d_type() == KSL_COINCIDENT && p4->geometry.type == KSL_POINT) {
        // A point on two concentric circles makes them one circle.
        pointer_stack on;
        p4->collect_links_of_type(KSL_COINCIDENT, on, nullptr);
        while (d_link* m = pop_link(on)) {
          d_node* e = dimension_of(m);
          geometry_node* d = m->far_node();
          if (e == c || m->hidden || !g_is_circle(d->geometry.type) || !q->same_position(d) ||
              d->rigid_part == q->rigid_part)
            continue;
          e->retire(kStateRetired);
          add_coincident(q, d, i);
          added = true;
        }
      }
    }
  });
  return added ? TRUE : FALSE;
}

logical rule_symmetric_axes(node_list* g, constraint_list* i) {
  if (!any_symmetric_link(g)) return FALSE;
  if (merge_double_images(g, i)) return TRUE;
  if (merge_touching_mirrors(g, i)) return TRUE;
  return merge_axes(g, i) ? TRUE : FALSE;
}

}  // namespace ksl
