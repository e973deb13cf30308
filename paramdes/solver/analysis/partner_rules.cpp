// The rules that close every analysis sweep: mirrored partners of geometry
// tied alike to a mirrored pair (rule 11), relations carried to mirror
// images with the axes and lines that reflections imply (rule 12, once per
// analysis), and centres put on the lines that tangencies imply (rule 13,
// whose false answer ends the sweeps).
#include <algorithm>
#include <compare>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/mirror_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

// Parallel and perpendicular relations fix a direction; partner_step uses this to tell when a
// relation has already used up the rotation of the geometry it constrains.
bool is_angular_relation(int32_t t) { return t == KSL_PARALLEL || t == KSL_PERPENDICULAR; }

// C has a symmetric dimension whose axis is perpendicular to x and whose
// other end is parallel to other.
bool mirrored_across(geometry_node* c, geometry_node* x, geometry_node* other) {
  return find_visible_dimension(c, [&](d_link* l, d_node* d) {
           return d->d_type() == KSL_SYMMETRIC && d->axis() &&
                  d->axis()->perpendicular_direction(x) && l->far_node()->same_direction(other);
         }) != nullptr;
}

// The partner step of rule 11 for one symmetric dimension; answers the
// number of symmetric dimensions added (each pushed onto the walk's stack).
int partner_step(d_node* sym, constraint_list* i, pointer_stack& walk) {
  // The search looks for a c tied to a and a c2 tied to b by the same type of relation. They are
  // made a mirrored pair once the relations shown to be mirrored use up all the freedoms of c, so
  // that nothing is left by which c2 could differ from the image of c.
  geometry_node* a = sym->first_end();
  geometry_node* b = sym->second_end();
  geometry_node* x = sym->axis();
  if (!x) return 0;
  pointer_stack la, lb;
  a->collect_links(la, nullptr);
  b->collect_links(lb, nullptr);
  int added = 0;
  for (int ia = 0; ia < la.count(); ++ia) {
    d_link* link_a = link_at(la, ia);
    d_node* t = dimension_of(link_a);
    int32_t type = t->d_type();
    if (!is_plain_relation(type)) continue;
    geometry_node* c = link_a->far_node();
    // r says that the rotation of c is already accounted for by an angular relation. It is passed
    // on negated to find_mirrored_relation, and it bars the parallel-to-axis case below.
    bool r = a->has_free_rotation() && is_angular_relation(type);
    for (int ib = 0; ib < lb.count(); ++ib) {
      d_link* link_b = link_at(lb, ib);
      if (dimension_of(link_b)->d_type() != type) continue;
      geometry_node* c2 = link_b->far_node();
      if (c2->geometry.type != c->geometry.type || c2->rigid_part == c->rigid_part) continue;
      if (are_mirrors(c, c2, x) || is_own_mirror(c, x) || is_own_mirror(c2, x)) continue;
      // f is what remains free in c after the shared relation and, where the radii are known to be
      // equal, one more for the radius. For instance 3 freedoms, a one-equation tangency and equal
      // radii leave 3 - 1 - 1 = 1, so one more mirrored equation is needed; 0 is accepted at once.
      int f = g_freedoms(c->geometry.type) - t->equation_count - (c->same_radius(c2) ? 1 : 0);
      bool accept = f == 0;
      if (!accept) {
        geometry_node* d = nullptr;
        geometry_node* d2 = nullptr;
        int32_t u = 0;
        int h = 0;
        bool along = (c->same_direction(x) && c2->same_direction(x)) ||
                     (c->perpendicular_direction(x) && c2->perpendicular_direction(x)) ||
                     mirrored_across(c, x, c2) || mirrored_across(c2, x, c);
        // Directions that are already mirrored in x count as one more equation. They are stated as
        // if c and c2 were both parallel to the axis itself, hence d = d2 = x and h = f - 1.
        if (c->has_free_rotation() && !r && along) {
          d = d2 = x;
          u = KSL_PARALLEL;
          r = true;
          h = f - 1;
        } else {
          // The ends already used are left out of the search, so that the relation being tested is
          // not counted a second time.
          geometry_node* avoid[] = {a, b};
          d_link* gl = nullptr;
          d_link* hl = nullptr;
          if (!find_mirrored_relation(c, c2, x, avoid, !r, &gl, &hl)) continue;
          d = gl->far_node();
          d2 = hl->far_node();
          u = dimension_of(gl)->d_type();
          h = f - dimension_of(gl)->equation_count;
          r = c->has_free_rotation() && is_angular_relation(u);
        }
        // A remainder after two relations calls for a third whose equation count is exactly h; one
        // with more or fewer equations is turned down. In this branch the type of the third
        // relation is not passed on, only the geometry of all three pairs.
        if (h != 0) {
          geometry_node* avoid[] = {a, b, d, d2};
          d_link* gl = nullptr;
          d_link* hl = nullptr;
          accept = find_mirrored_relation(c, c2, x, avoid, !r, &gl, &hl) &&
                   dimension_of(gl)->equation_count == h &&
                   mirror_test_circle_triple(c->geometry, c2->geometry, a->geometry, b->geometry,
                                             d->geometry, d2->geometry, gl->far_node()->geometry,
                                             hl->far_node()->geometry, x->geometry);
        } else {
          // The two relations use up every freedom here, so the test needs only their types and
          // the geometry at their ends.
          accept = triple_test(c->geometry, c2->geometry, a->geometry, b->geometry, type,
                               d->geometry, d2->geometry, u, x->geometry, a->same_class(d));
        }
      }
      if (!accept) continue;
      // The new dimension goes onto the stack the caller is popping, so a pair found here is
      // itself searched for further pairs. The break then leaves at most one partner for each link
      // of a.
      walk.push(c->add_internal_d_node(c2, KSL_SYMMETRIC, i, x, true));
      ++added;
      break;
    }
  }
  return added;
}

// Phase 1 of rule 12: every relation carried over to the mirror images.
bool relations_to_mirrors(constraint_list* d, constraint_list* i, uint32_t m) {
  bool added = false;
  for (constraint_list* list : {d, i}) {
    walk_list_next_after<constraint_node>(*list, [&](constraint_node* c) {
      d_node* dim = c->as_d_node();
      if (!dim || (dim->mark & m)) return;
      int32_t type = dim->d_type();
      geometry_node* a = dim->first_end();
      geometry_node* b = dim->second_end();
      bool carried = type == KSL_CONCENTRIC || type == KSL_PERPENDICULAR ||
                     (type == KSL_PARALLEL && a->rigid_part != b->rigid_part) ||
                     (type == KSL_COINCIDENT && !dim->rigid) ||
                     (type == KSL_TANGENT && dim->record_flag() == 0);
      if (!carried) return;
      pointer_stack va, vb;
      if (propagate_to_mirrors(dim, type, a, b, va, vb, m, i)) added = true;
    });
  }
  // The bit is used again by parallel_images within the same rule, and it must not stay behind on
  // the dimensions of either list.
  d->clear_marks(m);
  i->clear_marks(m);
  return added;
}

// Links without an axis are left out, which is why the searches below can use axis() of each
// collected link without testing it.
void symmetric_links(geometry_node* v, pointer_stack& out) {
  each_visible_dimension(v, [&](d_link* l, d_node* d) {
    if (d->d_type() == KSL_SYMMETRIC && d->axis()) out.push(l);
  });
}

// A null on either side answers false; axes_search relies on this while its path is still too
// short to have three earlier axes.
bool same_part(const geometry_node* p, const geometry_node* q) {
  return p && q && p->rigid_part == q->rigid_part;
}

// Phase 2 of rule 12: four reflections alternating between two axes that
// lead back to the start make the axes perpendicular.
bool axes_search(geometry_node* v, int k, geometry_node* x1, geometry_node* x2, geometry_node* x3,
                 constraint_list* i) {
  // The ordinal is the depth at which the node was reached, with 0 for a node not yet visited. It
  // stays set when the search backs out, so a node is entered once for the whole list.
  v->ordinal = k;
  pointer_stack links;
  symmetric_links(v, links);
  while (d_link* l = pop_link(links)) {
    geometry_node* y = dimension_of(l)->axis();
    geometry_node* s = l->far_node();
    if (s->ordinal > 0) {
      // The path ran s, x3, x2, x1, v, and y closes it. Starting from ordinal 1, v stands at 4 and
      // 4 == 1 + 3, so the loop has four reflections; y matching x2 and x1 matching x3 makes them
      // alternate. The same_part tests must come first, since they also rule out null axes before
      // x1 is used.
      if (k == s->ordinal + 3 && same_part(y, x2) && same_part(x1, x3) &&
          !x1->perpendicular_direction(x2) && !x1->find_constraint(KSL_PERPENDICULAR, y)) {
        x1->add_internal_d_node(x2, KSL_PERPENDICULAR, i, nullptr, true);
        return true;
      }
    } else if (s->ordinal == 0 && axes_search(s, k + 1, y, x1, x2, i)) {
      return true;
    }
  }
  return false;
}

bool perpendicular_axes(node_list* g, constraint_list* i) {
  bool added = false;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* p) {
    if (p->ordinal != 0) return;
    pointer_stack links;
    symmetric_links(p, links);
    // A closed loop needs two symmetric links at its start, so a node with fewer is not searched
    // from.
    if (links.count() > 1 && axes_search(p, 1, nullptr, nullptr, nullptr, i)) added = true;
  });
  // The next search takes an ordinal of 0 for not visited, so the depths must not outlive this
  // phase.
  g->clear_node_ordinals();
  return added;
}

// Phase 3 of rule 12: reflections in two perpendicular axes give a
// parallel image.
struct parallel_walk {
  uint32_t m;
  constraint_list* i;
  pointer_stack marked;
  bool added = false;

  // xp is the axis of the last step, vp the node before v and vpp the one before that. Walking p,
  // q, s calls walk(s, axis, q, p), so s is compared with p two steps back: two reflections in
  // perpendicular axes make a half turn, which leaves a line parallel to itself.
  void walk(geometry_node* v, geometry_node* xp, geometry_node* vp, geometry_node* vpp) {
    if (vpp && !v->same_direction(vpp) && !v->find_constraint(KSL_PARALLEL, vpp)) {
      v->add_internal_d_node(vpp, KSL_PARALLEL, i, nullptr, true);
      added = true;
    }
    v->mark |= m;
    marked.push(v);
    pointer_stack links;
    symmetric_links(v, links);
    while (d_link* l = pop_link(links)) {
      geometry_node* y = dimension_of(l)->axis();
      geometry_node* q = l->far_node();
      // The first step may take any axis, as there is none to compare with. Later steps need an
      // axis perpendicular to the last, known either from the directions or from a perpendicular
      // constraint, which includes those perpendicular_axes has just added.
      bool across = !xp || y->perpendicular_direction(xp) || y->find_constraint(KSL_PERPENDICULAR, xp);
      if (across && !(q->mark & m)) walk(q, y, v, vp);
    }
  }
};

bool parallel_images(constraint_list* d, constraint_list* i, uint32_t m) {
  parallel_walk w{m, i, {}};
  for (constraint_list* list : {d, i}) {
    walk_list_next_after<constraint_node>(*list, [&](constraint_node* c) {
      d_node* dim = c->as_d_node();
      if (!dim || dim->d_type() != KSL_SYMMETRIC || !dim->first_end()->has_free_rotation()) return;
      for (geometry_node* end : {dim->first_end(), dim->second_end()}) {
        if (end->mark & m) continue;
        // Each walk goes through a node once, so what it pairs depends on where it starts. Both
        // ends are therefore tried, and the marks are taken off in between so that the second walk
        // is not cut short by the first.
        w.walk(end, nullptr, nullptr, nullptr);
        void* p;
        while (w.marked.pop(&p)) static_cast<geometry_node*>(p)->mark &= ~m;
      }
    });
  }
  return w.added;
}

// The order of the operands matters: q is the one asked, so its kind chooses between position and
// direction, as in later_of_class.
bool has_class_of(geometry_node* k, geometry_node* q) { return q->same_class(k); }

// Whether one of p's coincident links ends at a geometry of c's position
// class.
bool passes_through(geometry_node* p, geometry_node* c) {
  // Serves as the guard against duplicates: callers add a coincidence with p only when this
  // answers false.
  pointer_stack on;
  p->collect_links_of_type(KSL_COINCIDENT, on, nullptr);
  for (int n = 0; n < on.count(); ++n)
    if (link_at(on, n)->far_node()->same_position(c)) return true;
  return false;
}

// The far ends of a circle's tangent links filed by class, so that the
// pairs of one class are found without testing every pair: a circle touched
// by thousands of lines of as many directions has few or none.  An entry is
// (kind, reduced type, class, link index), kind 0 for the position class and
// 1 for the direction class; same_class answers by the first end's kind.
class tangent_class_index {
 public:
  explicit tangent_class_index(pointer_stack& tangents) {
    for (int n = 0; n < tangents.count(); ++n) {
      const geometry_node* r = link_at(tangents, n)->far_node();
      int32_t reduced = g_reduced_type(r->geometry.type);
      // Class 0 stands for no class and is not filed, otherwise unrelated geometry would appear to
      // share one. A far end with both classes gets two entries.
      if (r->position_class != 0) entries_.push_back({0, reduced, r->position_class, n});
      if (r->direction_class != 0) entries_.push_back({1, reduced, r->direction_class, n});
    }
    std::sort(entries_.begin(), entries_.end());
  }

  // The indices after a, in order, of the far ends r for which
  // q->same_class(r) holds.
  std::vector<int> later_of_class(const geometry_node* q, int a) const {
    std::vector<int> found;
    int32_t kind, cls;
    // Geometry of other types, an ellipse for instance, has no class to look up here and gets an
    // empty answer.
    switch (q->geometry.type) {
      case KSL_POINT:
      case KSL_CIRCLE:
      case kCarriedRadiusCircle: kind = 0, cls = q->position_class; break;
      case KSL_LINE: kind = 1, cls = q->direction_class; break;
      default: return found;
    }
    if (cls == 0) return found;
    // The search starts at the first entry of the class with an index above a, so each pair is met
    // once. With lines of direction class 7 at links 1, 3 and 4, a = 1 gives the key index 2 and
    // the answer 3, 4.
    entry key{kind, g_reduced_type(q->geometry.type), cls, a + 1};
    for (auto e = std::lower_bound(entries_.begin(), entries_.end(), key); e != entries_.end(); ++e) {
      if (e->kind != key.kind || e->reduced != key.reduced || e->cls != key.cls) break;
      found.push_back(e->index);
    }
    return found;
  }

 private:
  // The defaulted comparison goes by the order of declaration, so index must stay last: entries of
  // one class then lie side by side with rising indices, as later_of_class needs.
  struct entry {
    int32_t kind, reduced, cls;
    int index;
    auto operator<=>(const entry&) const = default;
  };
  std::vector<entry> entries_;
};

// K held between Q and R of one class: its centre's middle line p2 takes
// the centre of every other circle held between them.
bool parallel_tangents(geometry_node* k, constraint_list* i) {
  pointer_stack tangents;
  k->collect_links_of_type(KSL_TANGENT, tangents, nullptr);
  if (tangents.count() < 2) return false;
  geometry_node* p = nullptr;
  {
    // The inner block limits the bit to this one search. If no bit can be had, p stays null and
    // the rule does nothing for k.
    mark_bit bit;
    if (bit.take()) p = k->find_point_in_group(bit.bit(), nullptr);
  }
  if (!p) return false;
  bool circle = g_is_circle(k->geometry.type);
  pointer_stack middles;
  p->collect_links_of_type(KSL_COINCIDENT, middles, nullptr);
  // Without a coincidence on the centre there can be no middle line, so the index is not built.
  if (middles.count() == 0) return false;
  const tangent_class_index index(tangents);
  for (int a = 0; a < tangents.count(); ++a) {
    geometry_node* q = link_at(tangents, a)->far_node();
    bool q_line = q->geometry.type == KSL_LINE;
    if (!q_line && !(circle && g_is_circle(q->geometry.type))) continue;
    for (int b : index.later_of_class(q, a)) {
      geometry_node* r = link_at(tangents, b)->far_node();
      for (int c = 0; c < middles.count(); ++c) {
        geometry_node* p2 = link_at(middles, c)->far_node();
        // p2 already carries the centre of k and shares the class of q. Between the lines y = 0
        // and y = 4 the centre of k is at y = 2, so a parallel p2 through it is y = 2, and every
        // other circle or ellipse touching both lines has its centre there too.
        if (!has_class_of(q, p2)) continue;
        pointer_stack q_tangents;
        q->collect_links_of_type(KSL_TANGENT, q_tangents, nullptr);
        for (int e = 0; e < q_tangents.count(); ++e) {
          geometry_node* p4 = link_at(q_tangents, e)->far_node();
          bool held = g_is_circle(p4->geometry.type) ||
                      (q_line && p4->geometry.type == KSL_ELLIPSE);
          if (!held || p4->rigid_part == k->rigid_part) continue;
          pointer_stack r_tangents;
          r->collect_links_of_type(KSL_TANGENT, r_tangents, nullptr);
          for (int f = 0; f < r_tangents.count(); ++f) {
            // The second tangency is matched by rigid part and not by node, so it may belong to
            // another node of the same part as p4.
            if (link_at(r_tangents, f)->far_node()->rigid_part != p4->rigid_part) continue;
            if (passes_through(p2, p4)) continue;
            p4->point_for(i)->add_internal_d_node(p2, KSL_COINCIDENT, i, nullptr, true);
            // One coincidence is added per call; the true answer keeps the sweeps going, and a
            // later one can find the next.
            return true;
          }
        }
      }
    }
  }
  return false;
}

// The normal at the point where circle K touches line Q passes through K's
// centre.
bool touching_point(geometry_node* k, constraint_list* i) {
  pointer_stack tangents;
  k->collect_open_links_of_type(KSL_TANGENT, tangents, nullptr);
  pointer_stack points;
  k->collect_links_of_type(KSL_COINCIDENT, points, nullptr);
  for (int a = 0; a < tangents.count(); ++a) {
    geometry_node* q = link_at(tangents, a)->far_node();
    if (q->geometry.type != KSL_LINE) continue;
    for (int b = 0; b < points.count(); ++b) {
      geometry_node* s = link_at(points, b)->far_node();
      if (s->geometry.type != KSL_POINT) continue;
      pointer_stack on;
      s->collect_links_of_type(KSL_COINCIDENT, on, nullptr);
      bool on_q = false;
      // The point counts as lying on q when it is coincident with anything in the rigid part of q.
      for (int c = 0; c < on.count() && !on_q; ++c)
        on_q = link_at(on, c)->far_node()->rigid_part == q->rigid_part;
      if (!on_q) continue;
      for (int c = 0; c < on.count(); ++c) {
        geometry_node* p3 = link_at(on, c)->far_node();
        // With a circle about (0, 5) touching y = 0 at s = (0, 0), the line x = 0 through s is
        // perpendicular to q and must contain the centre.
        if (p3->geometry.type != KSL_LINE || !p3->perpendicular_direction(q)) continue;
        if (passes_through(p3, k)) break;
        k->point_for(i)->add_internal_d_node(p3, KSL_COINCIDENT, i, nullptr, true);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int32_t rule_symmetric_partners(node_list*, constraint_list* d, constraint_list* i) {
  // The symmetric dimensions of both lists are gathered before any is worked on, because
  // partner_step adds to the internal list.
  pointer_stack walk;
  for (constraint_list* list : {d, i})
    walk_list_next_after<constraint_node>(*list, [&](constraint_node* c) {
      if (d_node* dim = c->as_d_node(); dim && dim->d_type() == KSL_SYMMETRIC) walk.push(dim);
    });
  int32_t count = 0;
  void* p;
  while (walk.pop(&p)) {
    // An abort ends the search early; the pairs added so far stay and are counted.
    if (poll_abort(false)) break;
    auto* sym = static_cast<d_node*>(p);
    if (sym->link1()->hidden) continue;
    count += partner_step(sym, i, walk);
  }
  return count;
}

logical rule_symmetric_perpendicular(constraint_list* d, constraint_list* i, node_list* g) {
  if (!any_symmetric_dimension(d) && !any_symmetric_dimension(i)) return FALSE;
  mark_bit bit;
  uint32_t m = bit.take();
  if (!m) return FALSE;
  // All three phases run whatever the earlier ones found. The perpendicular axes come before the
  // parallel images, which read those constraints.
  bool added = relations_to_mirrors(d, i, m);
  if (perpendicular_axes(g, i)) added = true;
  if (parallel_images(d, i, m)) added = true;
  return added ? TRUE : FALSE;
}

logical rule_circle_ellipse_coincidences(node_list* g, constraint_list* i) {
  bool added = false;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* n) {
    if (g_is_circle(n->geometry.type)) {
      if (parallel_tangents(n, i)) added = true;
      if (touching_point(n, i)) added = true;
    } else if (n->geometry.type == KSL_ELLIPSE) {
      if (parallel_tangents(n, i)) added = true;
    }
  });
  return added ? TRUE : FALSE;
}

}  // namespace ksl
