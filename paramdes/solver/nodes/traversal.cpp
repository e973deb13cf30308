// The walk over the constraint graph and the spreading of the not-changed
// and not-consistent states.
#include <initializer_list>
#include <vector>

#include "paramdes/solver/analysis/visitors.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_visitor.h"

namespace ksl {

bool geometry_node::visit_step(node_visitor* visitor, uint32_t bit) {
  if (visitor) {
    uint32_t b = visitor->bit();
    // Without a bit the walk could not tell where it has been.
    if (!b || (mark & b)) return true;
    mark |= b;
    return !visitor->visit(this);
  }
  if (bit && (mark & bit)) {
    mark &= ~bit;
    return false;
  }
  return true;
}

namespace {
// The end of the chained or partner dimension that corresponds to the end
// of the link.
geometry_node* corresponding_end(node_link* l, d_node* other) {
  if (!other) return nullptr;
  return l == l->constraint->first_link ? other->first_end() : other->second_end();
}
}  // namespace

void geometry_node::traverse(node_visitor* v, node_link* arrival, uint32_t bit) {
  if (visit_step(v, bit)) return;
  uint32_t m = v ? v->bit() : bit;
  auto walk = [&](geometry_node* n, node_link* from) {
    if (n) n->traverse(v, from, m);
  };
  auto walk_value_variable = [&](constraint_node* c) {
    if (!c->value_link) return;
    if (v && !v->follow_value_variable(c->value_link)) return;
    walk(c->value_variable(), nullptr);
  };
  geometry_node* set = owning_set();

  for (node_link* l = dimension_links->first_link(); l;) {
    node_link* next = dimension_links->next_link(l);
    auto* dl = static_cast<d_link*>(l);
    bool skip = l == arrival || !dl->partner || (set && dl->partner->geometry() == set) ||
                (v && !v->follow(l));
    if (!skip) {
      walk(dl->far_node(), dl->partner);
      walk_value_variable(l->constraint);
    }
    l = next;
  }
  for (int i = 0; geometry_node* c = member_at(i); ++i)
    if (!v || v->follow_copy(c)) walk(c, nullptr);
  if (geometry_node* c = copied_node())
    if (!v || v->follow_copied_node(this)) walk(c, nullptr);
  if (geometry_node* w = wrapped_node())
    if (!v || v->follow_wrapped(this)) walk(w, nullptr);
  if (owner && (!v || v->follow_owner_node(this))) walk(owner, nullptr);
  if (set && (!v || v->follow_set(set))) walk(set, nullptr);

  auto each_radius = [&](auto f) {
    if (!radius_links) return;
    node_link* l = radius_links->first_link();
    for (int i = 0; l && i < radius_links->visible; ++i) {
      node_link* next = radius_links->next_link(l);
      f(l->constraint);
      l = next;
    }
  };
  each_radius([&](constraint_node* r) {
    if (v) v->see_radius(r);
    walk_value_variable(r);
  });
  for (node_link* l = dimension_links->first_link(); l; l = dimension_links->next_link(l)) {
    d_node* d = l->constraint->as_d_node();
    if (!d || !d->measures_own_value()) continue;
    walk(v ? v->third_geometry(l) : corresponding_end(l, d->chain_next()), nullptr);
  }
  each_radius([&](constraint_node* c) {
    r_node* r = c->as_r_node();
    if (!r || !r->is_radius_link()) return;
    if (!v || v->follow_radius_helper(r)) walk(r->helper(), nullptr);
  });
  for (node_link* l = dimension_links->first_link(); l; l = dimension_links->next_link(l)) {
    d_node* d = l->constraint->as_d_node();
    if (!d || d->d_type() != kSymmetricHalf) continue;
    walk(v ? v->internal13_partner(l) : corresponding_end(l, d->partner_half()), nullptr);
  }
}

void geometry_node::visit_and_release(node_visitor* visitor) {
  traverse(nullptr, nullptr, visitor->bit());
  visitor->give_back();
}

void geometry_node::spread_not_changed() {
  not_changed_visitor v;
  traverse(&v, nullptr, 0);
  visit_and_release(&v);
}

void geometry_node::spread_not_consistent() {
  set_not_consistent();
  if (dimension_links->visible == 0) return;
  pointer_stack links;
  node_link* l = dimension_links->first_link();
  for (int i = 0; l && i < dimension_links->visible; ++i, l = dimension_links->next_link(l))
    links.push(l);
  mark_group_not_consistent(links);
}

void geometry_node::spread_not_consistent_from(geometry_node* first, geometry_node* second) {
  not_consistent_visitor v;
  for (geometry_node* n : {first, second}) {
    if (!n) continue;
    n->set_not_consistent();
    n->traverse(&v, nullptr, 0);
    n->unmark_reachable(v.bit());
  }
  v.give_back();
}

namespace {
geometry_node* far_of(node_link* l) { return static_cast<d_link*>(l)->far_node(); }

// The link at index i in push order.
node_link* pushed(const pointer_stack& s, int i) {
  void* p = nullptr;
  s.get(s.count() - 1 - i, &p);
  return static_cast<node_link*>(p);
}

// Walks from start towards end, each node to the far node of its first
// link, and answers the first node for which f holds, or null.  The walk
// ends at end, at a node without links, or where it comes back on itself.
template <typename F>
geometry_node* walk_chain(geometry_node* start, geometry_node* end, uint32_t bit, F f) {
  std::vector<geometry_node*> seen;
  geometry_node* found = nullptr;
  for (geometry_node* n = start; n && !(n->mark & bit);) {
    if (f(n)) {
      found = n;
      break;
    }
    if (n == end) break;
    n->mark |= bit;
    seen.push_back(n);
    node_link* first = n->dimension_links->first_link();
    n = first ? far_of(first) : nullptr;
  }
  for (geometry_node* n : seen) n->mark &= ~bit;
  return found;
}
}  // namespace

void geometry_node::nearest_pair(node_link* a, node_link* b, geometry_node** p_out,
                                 geometry_node** q_out) {
  geometry_node* p = a->chain_end()->geometry();
  geometry_node* q = b->chain_end()->geometry();
  if (p != q) {
    mark_bit mb;
    uint32_t bit = mb.take();
    bool found = false;
    if (geometry_node* n = walk_chain(far_of(a), p, bit, [&](geometry_node* x) {
          return x->common_constraint(q, true) != nullptr;
        })) {
      p = n;
      found = true;
    } else if (geometry_node* n2 = walk_chain(far_of(b), q, bit, [&](geometry_node* x) {
                 return x->common_constraint(p, true) != nullptr;
               })) {
      q = n2;
      found = true;
    }
    if (!found && far_of(a) != p) {
      // Mark the first chain, then meet it from the second.
      mark_bit chain;
      uint32_t cb = chain.take();
      std::vector<geometry_node*> first_chain;
      walk_chain(far_of(a), p, bit, [&](geometry_node* x) {
        x->mark |= cb;
        first_chain.push_back(x);
        return false;
      });
      geometry_node* meet =
          walk_chain(far_of(b), q, bit, [&](geometry_node* x) { return (x->mark & cb) != 0; });
      for (geometry_node* x : first_chain) x->mark &= ~cb;
      if (meet) p = q = meet;
    }
  }
  *p_out = p;
  *q_out = q;
}

bool geometry_node::pair_markable(geometry_node* p, geometry_node* q, constraint_node** common) {
  *common = nullptr;
  if (p == q) return true;
  *common = p->common_constraint(q, true);
  if (*common) return !p->has_free_radius() && !q->has_free_radius();
  return p->is_fixed() && q->is_fixed();
}

void geometry_node::mark_group_not_consistent(pointer_stack& links) {
  int count = links.count();
  if (count == 0) return;
  not_consistent_visitor v;
  uint32_t bit = v.bit();
  std::vector<geometry_node*> group;
  auto mark_all = [&](std::initializer_list<geometry_node*> nodes) {
    for (geometry_node* n : nodes) n->mark |= bit;
  };
  auto lower_and_walk = [&](constraint_node* c) {
    c->lower_state(kStateNotConsistent);
    c->traverse(&v, 0);
    c->traverse_with_mark(bit);
  };
  if (count == 1) {
    far_of(pushed(links, 0))->set_not_consistent();
  } else if (count == 2) {
    geometry_node *p, *q;
    nearest_pair(pushed(links, 0), pushed(links, 1), &p, &q);
    constraint_node* c;
    if (pair_markable(p, q, &c)) {
      mark_all({p, q});
      if (c) lower_and_walk(c);
      group = {p, q};
    }
  } else if (count == 3) {
    geometry_node *x, *y, *y2, *z;
    nearest_pair(pushed(links, 0), pushed(links, 1), &x, &y);
    nearest_pair(pushed(links, 1), pushed(links, 2), &y2, &z);
    constraint_node *c1, *c2, *c3;
    if (pair_markable(x, y, &c1) && pair_markable(y, z, &c2) && pair_markable(z, x, &c3)) {
      for (constraint_node* c : {c1, c2, c3}) {
        if (!c) continue;
        mark_all({x, y, z});
        lower_and_walk(c);
      }
      group = {x, y, z};
    }
  }
  for (int i = 0; i < count; ++i) {
    for (geometry_node* n : group) n->mark |= bit;
    geometry_node* own = pushed(links, i)->holder();
    own->traverse(&v, nullptr, 0);
    own->unmark_reachable(bit);
  }
  for (geometry_node* n : group) n->mark &= ~bit;
  v.give_back();
}

}  // namespace ksl
