// Symmetry reduction after the analysis sweeps.  Sides (rule 19): of two
// mirrored halves only one keeps its contacts, the other's are implied by
// the symmetry; a symmetric dimension implied by two others about
// perpendicular axes is retired or relaxed.  Components (rule 20): where a symmetric dimension
// relates two geometries whose parallel, perpendicular or concentric
// neighbours are already related by symmetric dimensions about an axis of
// the same direction family, the directional (mode 3) or positional (mode
// 1) component of those further symmetric dimensions is implied and is
// relaxed.
#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/analysis/visitors.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

inline constexpr int kPositional = 1;
inline constexpr int kDirectional = 3;

// Whether the symmetric dimension's first half still takes part in the
// mode (a dimension not yet split into halves takes part in both).
bool first_half_accepts(d_node* d, int mode) {
  auto* half = static_cast<symmetric_half_d_node*>(d->symmetric_hook58());
  return !half || half->accepts(mode);
}

bool aligned(const geometry_node* a, const geometry_node* b) {
  return a->same_direction(b) || a->perpendicular_direction(b);
}

// From v (whose mirror is v2 about x) through constraints of the mode's
// kind to s, then through s's open symmetric dimensions about an axis
// aligned with x: one whose other end stands to v2 as s stands to v has
// its component of the mode relaxed.
void walk_component(geometry_node* v, geometry_node* v2, geometry_node* x, d_node* start, int mode,
                    uint32_t bit) {
  v->mark |= bit;
  pointer_stack links;
  v->collect_links(links, nullptr);
  void* p;
  while (links.pop(&p)) {
    auto* l = static_cast<d_link*>(p);
    d_node* joining = dimension_of(l);
    geometry_node* s = l->far_node();
    if (!joining || !joining->is_kind(mode) || (s->mark & bit)) continue;
    pointer_stack symmetric;
    s->collect_open_links_of_type(KSL_SYMMETRIC, symmetric, nullptr);
    void* q;
    while (symmetric.pop(&q)) {
      auto* sl = static_cast<d_link*>(q);
      d_node* c = dimension_of(sl);
      geometry_node* y = c->axis();
      if (!y || !aligned(y, x)) continue;
      geometry_node* p4 = sl->far_node();
      if (!v2->related_by(p4, joining->d_type())) continue;
      if (!sl->hidden && c != start) c->symmetric_hook61(mode);
      if (!(s->mark & bit)) walk_component(s, p4, x, start, mode, bit);
    }
  }
}

void component_step(geometry_node* k, int mode, uint32_t rule_bit, node_list* g) {
  k->mark |= rule_bit;
  each_visible_dimension(k, [&](d_link* dl, d_node* d) {
    if (d->d_type() != KSL_SYMMETRIC || !d->axis() || !first_half_accepts(d, mode)) return;
    d->symmetric_hook62(mode);
    mark_bit walk_bit;
    uint32_t bit = walk_bit.take();
    if (bit) {
      walk_component(k, dl->far_node(), d->axis(), d, mode, bit);
      g->clear_marks(bit);
    }
  });
}

// ---------------------------------------------------------------------------
// Rule 19.

bool is_symmetric(const d_node* d) { return d && d->d_type() == KSL_SYMMETRIC && d->axis(); }

// A visible symmetric dimension whose first link is visible.
bool open_symmetric(const d_node* d) { return is_symmetric(d) && !d->link1()->hidden; }


// The far ends of x's links of the type, as a stack of links.
void links_of(geometry_node* x, int32_t type, pointer_stack& out, bool open = false) {
  if (open)
    x->collect_open_links_of_type(type, out, nullptr);
  else
    x->collect_links_of_type(type, out, nullptr);
}

template <typename F>
void each_dimension(constraint_list* d, constraint_list* i, F&& f) {
  for (constraint_list* list : {d, i}) {
    if (!list) continue;
    walk_list_next_after<constraint_node>(*list, [&](constraint_node* c) {
      if (d_node* dn = c->as_d_node()) f(dn);
    });
  }
}

// A point P and its mirror P': P on a line s and on a circle c that s
// touches; s mirrored about X's rigid part onto a parallel line e that P'
// is on and that touches a t concentric with c.  P' on t is implied.
void point_contact_chain(d_node* sym) {
  geometry_node* p = sym->first_end();
  geometry_node* p2 = sym->second_end();
  geometry_node* x = sym->axis();
  if (!is_point(p)) return;
  pointer_stack on_p;
  links_of(p, KSL_COINCIDENT, on_p);
  for (int a = 0; a < on_p.count(); ++a) {
    geometry_node* s = link_at(on_p, a)->far_node();
    if (!is_line(s)) continue;
    for (int b = 0; b < on_p.count(); ++b) {
      geometry_node* c = link_at(on_p, b)->far_node();
      if (!is_circle(c) || !link_into(s, c, KSL_TANGENT, true)) continue;
      pointer_stack mirrors;
      links_of(s, KSL_SYMMETRIC, mirrors);
      for (int m = 0; m < mirrors.count(); ++m) {
        d_link* se = link_at(mirrors, m);
        geometry_node* e = se->far_node();
        geometry_node* axis = dimension_of(se)->axis();
        if (!axis || axis->rigid_part != x->rigid_part || !is_line(e) || !e->same_direction(s))
          continue;
        if (!link_into(p2, e, KSL_COINCIDENT)) continue;
        pointer_stack from_e;
        links_of(e, KSL_TANGENT, from_e, true);
        for (int n = 0; n < from_e.count(); ++n) {
          geometry_node* t = link_at(from_e, n)->far_node();
          if (!t->same_position(c)) continue;
          pointer_stack on_p2;
          links_of(p2, KSL_COINCIDENT, on_p2);
          for (int k = 0; k < on_p2.count(); ++k) {
            d_link* l = link_at(on_p2, k);
            if (!l->hidden && l->far_node()->rigid_part == t->rigid_part)
              dimension_of(l)->retire(kStateRetired);
          }
        }
      }
    }
  }
}

// A line L and its parallel mirror L' about X, with circles of one family
// touching L, L' and X; a line h that the family touches and its parallel
// mirror o about Y touch the family alike, so one of the tangencies X-e,
// Y-e is implied.
void line_contact_chain(d_node* sym, uint32_t bit) {
  geometry_node* l = sym->first_end();
  geometry_node* l2 = sym->second_end();
  geometry_node* x = sym->axis();
  if (!is_line(l) || !l2->same_direction(l) || (l->mark & bit)) return;
  l->mark_rigid_group(bit, nullptr);
  l2->mark_rigid_group(bit, nullptr);
  x->mark_rigid_group(bit, nullptr);
  pointer_stack from_l, from_l2, from_x;
  links_of(l, KSL_TANGENT, from_l);
  links_of(l2, KSL_TANGENT, from_l2);
  links_of(x, KSL_TANGENT, from_x);
  for (int a = 0; a < from_l.count(); ++a) {
    geometry_node* s = link_at(from_l, a)->far_node();
    if (!is_circle(s)) continue;
    for (int b = 0; b < from_l2.count(); ++b) {
      geometry_node* p3 = link_at(from_l2, b)->far_node();
      if (!is_circle(p3) || !p3->same_position(s)) continue;
      for (int c = 0; c < from_x.count(); ++c) {
        d_link* xe = link_at(from_x, c);
        geometry_node* e = xe->far_node();
        if (!is_circle(e) || !e->same_position(s)) continue;
        pointer_stack from_s;
        links_of(s, KSL_TANGENT, from_s);
        for (int n = 0; n < from_s.count(); ++n) {
          geometry_node* h = link_at(from_s, n)->far_node();
          if (!is_line(h) || h->rigid_part == l->rigid_part || (h->mark & bit)) continue;
          pointer_stack mirrors;
          links_of(h, KSL_SYMMETRIC, mirrors);
          for (int m = 0; m < mirrors.count(); ++m) {
            d_link* ho = link_at(mirrors, m);
            d_node* h_sym = dimension_of(ho);
            geometry_node* o = ho->far_node();
            geometry_node* y = h_sym->axis();
            if (!y || !is_line(o) || !o->same_direction(h)) continue;
            if (!link_into(o, p3, KSL_TANGENT)) continue;
            d_link* ye = link_into(y, e, KSL_TANGENT);
            if (!ye) continue;
            if (xe->hidden && ye->hidden) continue;
            line_contact_chain(h_sym, bit);
            if (!xe->hidden)
              dimension_of(xe)->retire(kStateRetired);
            else if (!ye->hidden)
              dimension_of(ye)->retire(kStateRetired);
            return;
          }
        }
      }
    }
  }
}

int32_t side_links(const pointer_stack& side) {
  int32_t sum = 0;
  for (int i = 0; i < side.count(); ++i) {
    void* v = nullptr;
    side.get(i, &v);
    sum += static_cast<geometry_node*>(v)->dimension_links->visible;
  }
  return sum;
}

// The nodes of one side of the axis: every contact not yet handled keeps
// its place and its mirror images go.
void keep_side_contacts(const pointer_stack& side, uint32_t done_bit) {
  for (int i = 0; i < side.count(); ++i) {
    void* v = nullptr;
    side.get(i, &v);
    auto* node = static_cast<geometry_node*>(v);
    pointer_stack contacts;
    each_visible_dimension(node, [&](d_link* l, d_node* d) {
      if (d->d_type() == KSL_TANGENT || d->d_type() == KSL_COINCIDENT) contacts.push(l);
    });
    void* p;
    while (contacts.pop(&p)) {
      auto* link = static_cast<d_link*>(p);
      d_node* d = dimension_of(link);
      if (link->hidden || (d->mark & done_bit)) continue;
      retire_mirrors(d, d);
      d->mark |= done_bit;
    }
  }
}

void collect_side(geometry_node* start, geometry_node* axis, uint32_t side_bit,
                  pointer_stack& out) {
  side_collect_visitor v(out, axis, side_bit);
  start->traverse(&v, nullptr, 0);
  start->visit_and_release(&v);
}

void keep_one_side(node_list* g, constraint_list* d, constraint_list* i) {
  mark_bit node_mark, constraint_mark;
  uint32_t m1 = node_mark.take();
  uint32_t m2 = constraint_mark.take();
  if (!m1 || !m2) return;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* p) {
    if (p->mark & m1) return;
    d_link* first = find_visible_dimension(p, [](d_link*, d_node* d) { return is_symmetric(d); });
    if (!first) return;
    geometry_node* s = first->far_node();
    geometry_node* axis = dimension_of(first)->axis();
    pointer_stack p_side, s_side;
    collect_side(p, axis, m1, p_side);
    collect_side(s, axis, m1, s_side);
    bool p_first = side_links(p_side) >= side_links(s_side);
    keep_side_contacts(p_first ? p_side : s_side, m2);
    keep_side_contacts(p_first ? s_side : p_side, m2);
  });
  g->clear_marks(m1);
  d->clear_marks(m2);
  i->clear_marks(m2);
}

// Links leaving the node's group (joined by the constraints of its group
// kind), read by index.
void group_links(geometry_node* n, pointer_stack& out) {
  mark_bit mb;
  uint32_t bit = mb.take();
  if (!bit) return;
  int kind = mirror_group_kind(n->geometry.type);
  n->collect_links_both2(kind, -1, &out, bit);
  n->collect_links_both2(kind, -1, nullptr, bit);
}

// K mirrored to q about Sx and to p4 about Sy; p4's mirror g about Sx and
// q's mirror t about o.  When o is Sy's mirror in Sx, or Sy itself standing
// perpendicular to Sx, the symmetry q-t follows from the others.
void implied_symmetries(geometry_node* k) {
  pointer_stack leaving;
  group_links(k, leaving);
  for (int i = 0; i < leaving.count(); ++i) {
    d_link* li = link_at(leaving, i);
    d_node* di = dimension_of(li);
    if (!open_symmetric(di) || li->hidden) continue;
    geometry_node* sx = di->axis();
    geometry_node* q = li->far_node();
    for (int j = 0; j < leaving.count(); ++j) {
      d_link* lj = link_at(leaving, j);
      d_node* dj = dimension_of(lj);
      if (j == i || lj->hidden || !is_symmetric(dj)) continue;
      geometry_node* sy = dj->axis();
      geometry_node* p4 = lj->far_node();
      if (p4->same_position(q) || p4->rigid_part == q->rigid_part) continue;
      if (q->same_direction(p4) && sx->perpendicular_direction(sy) && i < j)
        dj->symmetric_hook61(kDirectional);
      pointer_stack from_p4, from_q;
      group_links(p4, from_p4);
      group_links(q, from_q);
      for (int a = 0; a < from_p4.count(); ++a) {
        d_link* pg = link_at(from_p4, a);
        d_node* dg = dimension_of(pg);
        if (!is_symmetric(dg) || pg->hidden || dg->axis()->rigid_part != sx->rigid_part) continue;
        geometry_node* g = pg->far_node();
        if (g->same_class(k)) continue;
        for (int b = 0; b < from_q.count(); ++b) {
          d_link* qt = link_at(from_q, b);
          d_node* dt = dimension_of(qt);
          if (!is_symmetric(dt) || qt->hidden || dt == di) continue;
          geometry_node* t = qt->far_node();
          geometry_node* o = dt->axis();
          if (t->rigid_part != g->rigid_part || (q->is_fixed() && t->is_fixed())) continue;
          // About Sy itself the two reflections give the same image only
          // when they commute, that is when the axes are perpendicular;
          // without that the q-t symmetry still carries an equation.
          if (o->rigid_part == sy->rigid_part) {
            if (!sx->perpendicular_direction(sy)) continue;
            if (is_circle(q) && is_circle(t) && (is_point(li->holder()) || is_point(p4)))
              dt->symmetric_hook61(kPositional);
            else
              dt->retire(kStateRetired);
          } else if (are_mirrors(o, sy, sx)) {
            dt->retire(kStateRetired);
          }
        }
      }
    }
  }
}

// Whether a node of the list, or a member of a set in it, has a visible
// link to a symmetric dimension.
bool reaches_symmetric(node_list* list) {
  bool found = false;
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    node_list* members = n->members();
    found = find_visible_dimension(n, [](d_link*, d_node* d) { return is_symmetric(d); }) ||
            (members && reaches_symmetric(members));
    return !found;
  });
  return found;
}

}  // namespace

logical rule_direction_groups(node_list* g) {
  mark_bit mb;
  uint32_t bit = mb.take();
  if (!bit) return FALSE;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* k) {
    if (k->has_free_rotation() && !(k->mark & bit)) component_step(k, kDirectional, bit, g);
  });
  g->clear_marks(bit);
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* k) {
    if (k->has_position_point() && !(k->mark & bit)) component_step(k, kPositional, bit, g);
  });
  g->clear_marks(bit);
  return FALSE;
}

logical rule_symmetry_sides(node_list* g, constraint_list* d, constraint_list* i) {
  // Contact chains on mirrored pairs.
  each_dimension(d, i, [](d_node* sym) {
    if (open_symmetric(sym)) point_contact_chain(sym);
  });
  {
    mark_bit mb;
    uint32_t bit = mb.take();
    if (bit) {
      each_dimension(d, i, [bit](d_node* sym) {
        if (open_symmetric(sym)) line_contact_chain(sym, bit);
      });
      g->clear_marks(bit);
    }
  }
  keep_one_side(g, d, i);
  if (poll_abort(false)) return FALSE;
  // Each node's walk reads its whole group, which can be as long as the
  // drawing; without a symmetric dimension in sight no walk finds one.
  if (!reaches_symmetric(g)) return FALSE;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* k) { implied_symmetries(k); });
  return FALSE;
}

}  // namespace ksl
