// The walk over the constraint graph and the spreading of the not-changed
// and not-consistent states.
#include <initializer_list>
#include <vector>

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/model_visitors.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/visible_links.h"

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

// geometry_node::traverse walks with a stack of its own, so the depth of the
// walk does not grow with the drawing.  A frame holds where the walk of one
// node stands; advance() takes it to the next node to go to, in the order
// the walk has always had: the dimensions (each far node, then the value
// variable of the dimension), the copies, the copied node, the wrapped
// node, the owner, the set, the value variables of the radii, the third
// geometries of dimensions that measure their own value, the radius
// helpers and the partners of half-symmetric dimensions.
//
// Every node is still entered through its own traverse, so a node class
// with a walk of its own keeps it.  When the base walk is entered for the
// very node a running walk is going to, it hands the node back to that walk
// as a new frame instead of starting a walk of its own.
struct walk_frame {
  enum phase_t : uint8_t {
    kDimensionFar,
    kDimensionValue,
    kCopies,
    kCopied,
    kWrapped,
    kOwner,
    kSet,
    kRadiusValuesFirst,
    kRadiusValues,
    kOwnValueDims,
    kOwnValueNext,
    kRadiusHelpers,
    kHalfDims,
    kHalfNext,
    kDone
  };
  geometry_node* node;
  node_link* arrival;
  geometry_node* set;
  node_link* l = nullptr;
  node_link* next = nullptr;
  int i = 0;
  visible_list_cursor<walk_count::live> radius{};
  phase_t phase = kDimensionFar;
};

class node_walk {
 public:
  node_walk(node_visitor* v, uint32_t m) : v_(v), m_(m) {}

  void push(geometry_node* n, node_link* arrival) {
    walk_frame f{n, arrival, n->owning_set()};
    f.l = n->dimension_links->first_link();
    frames_.push_back(f);
  }

  // Whether the base walk entered for n belongs to this walk.
  bool claims(const geometry_node* n) const { return n == entering_; }

  void run() {
    while (!frames_.empty()) {
      geometry_node* child = nullptr;
      node_link* from = nullptr;
      if (!advance(frames_.back(), &child, &from)) {
        frames_.pop_back();
        continue;
      }
      if (!child) continue;
      entering_ = child;
      child->traverse(v_, from, m_);
      entering_ = nullptr;
    }
  }

 private:
  geometry_node* value_variable_of(constraint_node* c) const {
    if (!c->value_link) return nullptr;
    if (v_ && !v_->follow_value_variable(c->value_link)) return nullptr;
    return c->value_variable();
  }

  // Takes the frame on to its next node; false once the node is done.  A
  // null node is a step that goes nowhere.
  bool advance(walk_frame& f, geometry_node** out, node_link** from) {
    geometry_node* n = f.node;
    node_visitor* v = v_;
    for (;;) {
      switch (f.phase) {
        case walk_frame::kDimensionFar: {
          if (!f.l) {
            f.i = 0;
            f.phase = walk_frame::kCopies;
            break;
          }
          f.next = n->dimension_links->next_link(f.l);
          auto* dl = static_cast<d_link*>(f.l);
          bool skip = f.l == f.arrival || !dl->partner ||
                      (f.set && dl->partner->geometry() == f.set) || (v && !v->follow(f.l));
          if (skip) {
            f.l = f.next;
            break;
          }
          f.phase = walk_frame::kDimensionValue;
          *out = dl->far_node();
          *from = dl->partner;
          return true;
        }
        case walk_frame::kDimensionValue: {
          node_link* l = f.l;
          f.l = f.next;
          f.phase = walk_frame::kDimensionFar;
          *out = value_variable_of(l->constraint);
          return true;
        }
        case walk_frame::kCopies: {
          geometry_node* c = n->member_at(f.i);
          if (!c) {
            f.phase = walk_frame::kCopied;
            break;
          }
          ++f.i;
          if (!v || v->follow_copy(c)) *out = c;
          return true;
        }
        case walk_frame::kCopied:
          f.phase = walk_frame::kWrapped;
          if (geometry_node* c = n->copied_node())
            if (!v || v->follow_copied_node(n)) *out = c;
          return true;
        case walk_frame::kWrapped:
          f.phase = walk_frame::kOwner;
          if (geometry_node* w = n->wrapped_node())
            if (!v || v->follow_wrapped(n)) *out = w;
          return true;
        case walk_frame::kOwner:
          f.phase = walk_frame::kSet;
          if (n->owner && (!v || v->follow_owner_node(n))) *out = n->owner;
          return true;
        case walk_frame::kSet:
          f.phase = walk_frame::kRadiusValuesFirst;
          if (f.set && (!v || v->follow_set(f.set))) *out = f.set;
          return true;
        case walk_frame::kRadiusValuesFirst:
          f.radius = visible_list_cursor<walk_count::live>(n->radius_links);
          f.phase = walk_frame::kRadiusValues;
          break;
        case walk_frame::kRadiusValues: {
          node_link* l = f.radius.take();
          if (!l) {
            f.l = n->dimension_links->first_link();
            f.phase = walk_frame::kOwnValueDims;
            break;
          }
          constraint_node* r = l->constraint;
          if (v) v->see_radius(r);
          *out = value_variable_of(r);
          return true;
        }
        case walk_frame::kOwnValueDims: {
          if (!f.l) {
            f.radius = visible_list_cursor<walk_count::live>(n->radius_links);
            f.phase = walk_frame::kRadiusHelpers;
            break;
          }
          f.phase = walk_frame::kOwnValueNext;
          d_node* d = f.l->constraint->as_d_node();
          if (!d || !d->measures_own_value()) break;
          *out = v ? v->third_geometry(f.l) : corresponding_end(f.l, d->chain_next());
          return true;
        }
        case walk_frame::kOwnValueNext:
          f.l = n->dimension_links->next_link(f.l);
          f.phase = walk_frame::kOwnValueDims;
          break;
        case walk_frame::kRadiusHelpers: {
          node_link* l = f.radius.take();
          if (!l) {
            f.l = n->dimension_links->first_link();
            f.phase = walk_frame::kHalfDims;
            break;
          }
          constraint_node* c = l->constraint;
          r_node* r = c->as_r_node();
          if (!r || !r->is_radius_link()) break;
          if (!v || v->follow_radius_helper(r)) *out = r->helper();
          return true;
        }
        case walk_frame::kHalfDims: {
          if (!f.l) {
            f.phase = walk_frame::kDone;
            break;
          }
          f.phase = walk_frame::kHalfNext;
          d_node* d = f.l->constraint->as_d_node();
          if (!d || d->d_type() != kSymmetricHalf) break;
          *out = v ? v->internal13_partner(f.l) : corresponding_end(f.l, d->partner_half());
          return true;
        }
        case walk_frame::kHalfNext:
          f.l = n->dimension_links->next_link(f.l);
          f.phase = walk_frame::kHalfDims;
          break;
        case walk_frame::kDone:
          return false;
      }
    }
  }

  node_visitor* v_;
  uint32_t m_;
  std::vector<walk_frame> frames_;
  geometry_node* entering_ = nullptr;
};

// The walk running on this thread, if any.  Initial-exec: the main program
// loads this library with dlopen, and a word in the static TLS block needs
// no block of its own per thread (the sanitizers' leak check misreads such
// dynamically made blocks at exit and stops with a fault).
__attribute__((tls_model("initial-exec"))) thread_local node_walk* running_walk = nullptr;
}  // namespace

void geometry_node::traverse(node_visitor* v, node_link* arrival, uint32_t bit) {
  if (visit_step(v, bit)) return;
  if (running_walk && running_walk->claims(this)) {
    running_walk->push(this, arrival);
    return;
  }
  node_walk walk(v, v ? v->bit() : bit);
  walk.push(this, arrival);
  struct running {
    node_walk* outer = running_walk;
    explicit running(node_walk* w) { running_walk = w; }
    ~running() { running_walk = outer; }
  } scope(&walk);
  walk.run();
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
  each_visible_link(dimension_links, [&](node_link* l) { links.push(l); });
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
