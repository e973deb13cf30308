/*
 * Splits a graph of geometric constraints at cut vertices and separation pairs, and turns the
 * pieces into derived rigid nodes that can be solved apart and then carried into place. For one
 * start node, resolver::analyse builds the graph of rigid groups depth first, orders and renumbers
 * it, runs the path search that cuts off components, then settles parents, merges and makes the
 * nodes. These steps share the vertex, edge, component and triple containers, and each relies on
 * the numbers and list orders the one before it left, so their sequence is fixed. The
 * sliding_split class reuses the pipeline once per line direction, treating all lines of that
 * direction as one ground. Copies of hinge geometry gather in temporary_ and join the unresolved
 * list when a run over it ends.
 */
#include "paramdes/solver/resolve/graph_split.h"

#include <algorithm>
#include <cstdlib>

#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/nodes/visible_links.h"
#include "paramdes/solver/resolve/derived_nodes.h"
#include "paramdes/solver/resolve/resolving_links.h"

namespace ksl {

// The root has no tree arc and so no father. Several callers then put the vertex itself in the
// father's place.
resolver_vertex* resolver_vertex::father() const { return tree_in ? tree_in->source : nullptr; }

// Holds for both numberings: a tree child is numbered after its parent, and a frond leads back to
// an equal or smaller number. An edge into a ground line of the sliding split can break this, so
// search_paths tests for ground as well.
bool resolver_edge::is_tree_arc() const { return source->number < target->number; }

// Kind 0 is a bond of parallel edges, kind 1 a triangle and kind 2 anything larger. The fourth
// edge turns kind 1 into 2, but merge_component inserts edges without coming through here, so
// triangles merged into a longer polygon stay kind 1.
void resolver_component::add(resolver_edge* e) {
  e->component = this;
  edges.push_back(e);
  if (kind == 1 && edges.size() > 3) kind = 2;
}

resolver::resolver(pointer_stack* derived_nodes, node_list* unresolved, node_list* pending,
                   node_list* derived, constraint_list* internal_dimensions,
                   constraint_list* internal_radii)
    : derived_nodes_(derived_nodes),
      temporary_(unresolved->system),
      unresolved_(unresolved),
      pending_(pending),
      derived_(derived),
      internal_dimensions_(internal_dimensions),
      internal_radii_(internal_radii) {}

// The graph goes first, because it clears the vertex pointers held by nodes that outlive the
// resolver. Copies still waiting in temporary_ are then handed to the unresolved list.
resolver::~resolver() {
  free_graph();
  temporary_.move_all(unresolved_);
}

bool resolver::accepts(const d_node* d) const { return d->state != kStateNonAlgebraic; }

// An angular dimension says nothing about where a block sits once its direction is given, so it
// makes no edge in a split that only translates.
bool translating_split::accepts(const d_node* d) const {
  return d->state != kStateNonAlgebraic && !d->is_angular();
}

// Nothing below w reaches above v, so removing v cuts that subtree off. With v numbered 4, a low1
// of 4 splits and a low1 of 2 does not.
bool resolver::splits_block(const resolver_vertex* v, const resolver_vertex* w) const {
  return w->low1->number >= v->number;
}

// Keeps low1 and low2 the two smallest distinct vertices reached. If v has 3 and 5 and its child w
// has 1 and 4, low2 becomes 3 (the smaller of 3 and 4) and low1 becomes 1. low2 must be set first,
// since it reads the old low1.
void resolver::low_from_child(resolver_vertex* v, resolver_vertex* w) {
  if (w->low1->number < v->low1->number) {
    v->low2 = v->low1->number < w->low2->number ? v->low1 : w->low2;
    v->low1 = w->low1;
  } else if (w->low1 == v->low1) {
    if (w->low2->number < v->low2->number) v->low2 = w->low2;
  } else if (w->low1->number < v->low2->number) {
    v->low2 = w->low1;
  }
}

// A target equal to low1 changes nothing, which keeps low2 distinct from it.
void resolver::low_from_frond(resolver_vertex* v, resolver_vertex* w) {
  if (w->number < v->low1->number) {
    v->low2 = v->low1;
    v->low1 = w;
  } else if (w->number > v->low1->number && w->number < v->low2->number) {
    v->low2 = w;
  }
}

// Numbers start at 1. Low points and child pointers that refer to the vertex itself mean that
// nothing has been found yet. The address is kept by edges, nodes and frames, so the container
// must not move its elements as it grows.
resolver_vertex* resolver::new_vertex(geometry_node* node) {
  resolver_vertex& v = vertices_.emplace_back();
  v.node = node;
  v.number = ++counter_;
  v.low1 = v.low2 = v.first_child = v.split_child = &v;
  return &v;
}

// Only the edge record is made here: entering it in an adjacency list, on the edge stack or in a
// component, and keeping the degrees, is left to the caller.
resolver_edge* resolver::new_edge(resolver_vertex* source, resolver_vertex* target,
                                  node_link* link) {
  resolver_edge& e = edges_.emplace_back();
  e.source = source;
  e.target = target;
  e.link = link;
  return &e;
}

// split_class tells how the component was cut: 0 at a single vertex, 1 at a pair of vertices, 2
// for what remains at the root. The later steps choose their treatment by it, and no nodes are
// made for class 2.
resolver_component* resolver::new_component(int32_t kind, int32_t split_class) {
  resolver_component& c = components_.emplace_back();
  c.kind = kind;
  c.split_class = split_class;
  return &c;
}

namespace {
bool group_holds_fixed(const std::vector<geometry_node*>& group) {
  for (geometry_node* n : group)
    if (n->is_fixed_geometry()) return true;
  return false;
}

bool fixed_for_resolving(geometry_node* n) {
  return n->is_fixed_geometry() || n->is_fixed();
}
}  // namespace

// Creates the vertex of the node's rigid group (walking rigid links and set
// members without recursion) and collects the links that may make edges.
resolver_vertex* resolver::build_group(geometry_node* node, uint32_t mark, node_link* arrival) {
  (void)arrival;
  resolver_vertex* v = new_vertex(node);
  std::vector<geometry_node*> group;
  std::vector<geometry_node*> todo{node};
  // A node gets its vertex before it waits on the list, here and in take, so a group with a cycle
  // of rigid links enters each node once.
  node->resolver_vertex = v;
  while (!todo.empty()) {
    geometry_node* n = todo.back();
    todo.pop_back();
    n->mark |= mark;
    group.push_back(n);
    // free_graph uses this list to reset the vertex pointers of the nodes.
    numbered_nodes_.push_back(n);
    auto take = [&](geometry_node* m) {
      if (!m || m->resolver_vertex) return;
      m->resolver_vertex = v;
      todo.push_back(m);
    };
    if (node_list* members = n->members())
      for (geometry_node* m = members->first_node(); m; m = members->next_node(m)) take(m);
    each_dimension_link(n, [&](d_link* l) {
      if (!is_resolving_link(l, chain_verdicts_)) return;
      if (rigid_link(l->constraint->as_d_node())) take(l->far_node());
    });
  }
  // ground1_ is set only when the analysis started from fixed geometry, so without such a start
  // fixed groups get no ground edges.
  if (group_holds_fixed(group) && !is_ground(v) && ground1_) {
    // Fixed geometry hangs on the ground.
    resolver_edge* e = new_edge(v, ground1_, nullptr);
    v->adjacency.push_back(e);
    ++v->degree;
    ++ground1_->degree;
    low_from_frond(v, ground1_);
    // The first group has no arrival link and gets its tree arc from ground2_ in build. Later
    // fixed groups need both edges made here. Either way each fixed group is tied to the two
    // ground vertices, which are tied to each other, and so stands as rigidly placed.
    if (arrival) {
      e = new_edge(v, ground2_, nullptr);
      v->adjacency.push_back(e);
      ++v->degree;
      ++ground2_->degree;
      low_from_frond(v, ground2_);
    }
  }
  // The candidate links wait in the expansion frames; a vertex keeps the
  // list only while it is being expanded.
  pending_links_.clear();
  // A ground vertex offers no links, so the walk stops there. In the sliding split, parts that
  // meet only at a line of the chosen direction are therefore reached from separate starts.
  if (!is_ground(v))
    for (geometry_node* n : group)
      each_dimension_link(n, [&](d_link* l) {
        if (!is_resolving_link(l, chain_verdicts_)) return;
        d_node* d = l->constraint->as_d_node();
        // Rigid links lie inside the group and were used up in forming it; making edges of them
        // would give loops.
        if (rigid_link(d) || !accepts(d)) return;
        pending_links_.push_back(l);
      });
  return v;
}

// Depth first with explicit frames, so long constraint chains cannot exhaust the call stack. A
// frame whose child is set is waiting for that subtree: when it comes back to the top, it first
// adds the child's descendant count and low points to its own, then goes on with its links.
void resolver::build(geometry_node* start, uint32_t mark) {
  chain_verdicts_.clear();
  struct frame {
    resolver_vertex* v;
    std::vector<d_link*> links;
    size_t next;
    node_link* arrival;
    resolver_vertex* child;  // being expanded below this frame
  };
  std::vector<frame> frames;
  resolver_vertex* root;
  // A fixed start hangs below two artificial vertices: ground1_ gets number 1, ground2_ number 2
  // and the start group 3. The frames are laid out as if the walk had come down through them, so
  // the counts and low points pass up as usual. Both grounds must exist before build_group, which
  // attaches fixed groups to them.
  if (fixed_for_resolving(start)) {
    ground1_ = new_vertex(nullptr);
    ground2_ = new_vertex(nullptr);
    resolver_edge* e = new_edge(ground1_, ground2_, nullptr);
    ground1_->adjacency.push_back(e);
    ground2_->tree_in = e;
    ++ground1_->degree;
    ++ground2_->degree;
    frames.push_back({ground1_, {}, 0, nullptr, ground2_});
    frames.push_back({ground2_, {}, 0, nullptr, nullptr});
    resolver_vertex* v = build_group(start, mark, nullptr);
    e = new_edge(ground2_, v, nullptr);
    ground2_->adjacency.push_back(e);
    v->tree_in = e;
    ++ground2_->degree;
    ++v->degree;
    frames.back().child = v;
    // The frame takes its own copy of the links, because the next call of build_group clears
    // pending_links_.
    frames.push_back({v, pending_links_, 0, nullptr, nullptr});
    root = ground1_;
  } else {
    root = build_group(start, mark, nullptr);
    frames.push_back({root, pending_links_, 0, nullptr, nullptr});
  }
  (void)root;
  while (!frames.empty()) {
    frame& f = frames.back();
    if (f.child) {
      resolver_vertex* w = f.child;
      f.child = nullptr;
      f.v->descendants += w->descendants;
      low_from_child(f.v, w);
      continue;
    }
    if (f.next >= f.links.size()) {
      frames.pop_back();
      continue;
    }
    d_link* l = f.links[f.next++];
    resolver_vertex* v = f.v;
    geometry_node* far = l->far_node();
    auto* w = static_cast<resolver_vertex*>(far->resolver_vertex);
    // Both ends are in the same rigid group, so the link neither makes an edge nor counts towards
    // the degree.
    if (w == v) continue;
    // Each end adds to its own degree when it scans the link. The arrival link therefore counts
    // here too, though its edge was already made from the other end.
    ++v->degree;
    // Compares the link itself, not the vertex it leads to: a second link between the same two
    // groups goes on and becomes a parallel edge.
    if (l == f.arrival) continue;
    if (!w) {
      w = build_group(far, mark, l->partner);
      resolver_edge* e = new_edge(v, w, l);
      v->adjacency.push_back(e);
      w->tree_in = e;
      // Set before the push, which may move the frames and leave f dangling.
      f.child = w;
      frames.push_back({w, pending_links_, 0, l->partner, nullptr});
    } else if (is_ground(w) || w->number <= v->number) {
      // A link seen from the upper end to a finished descendant is passed over, because the
      // descendant already made the edge. Ground vertices do not scan their links, so an edge to
      // one is made from this side whatever its number.
      v->adjacency.push_back(new_edge(v, w, l));
      low_from_frond(v, w);
    }
  }
}

// A bucket sort over all vertices at once, which puts parallel edges next to each other and the
// deepest reaching ones first. For v numbered 5, a tree arc with low1 2 and low2 3 gets key 6, a
// frond to 2 gets 7, and a tree arc with low1 2 and low2 5 gets 8. The largest key is 3n + 2,
// hence 3n + 3 buckets.
void resolver::order_adjacency() {
  size_t n = vertices_.size();
  // A bridge's low1 is its own target, numbered up to n.
  std::vector<std::vector<resolver_edge*>> buckets(3 * n + 3);
  for (resolver_vertex& v : vertices_) {
    for (resolver_edge* e : v.adjacency) {
      resolver_vertex* w = e->target;
      size_t b;
      if (w->tree_in == e)
        b = w->low2->number < v.number ? 3 * w->low1->number : 3 * w->low1->number + 2;
      else
        b = 3 * w->number + 1;
      buckets[b].push_back(e);
    }
    v.adjacency.clear();
  }
  for (auto& bucket : buckets)
    for (resolver_edge* e : bucket) e->source->adjacency.push_back(e);
}

// The Hopcroft-Tarjan numbering: a vertex takes the counter after its
// subtree, counting down from n.  Every comparison in the walk reads the
// first numbers; the new ones are written at the end.
void resolver::number_vertices(resolver_vertex* root) {
  std::vector<int32_t> fresh(vertices_.size() + 1);
  std::vector<resolver_vertex*> order;
  int32_t counter = static_cast<int32_t>(vertices_.size());
  struct frame {
    resolver_vertex* v;
    size_t next;
  };
  std::vector<frame> frames{{root, 0}};
  new_path_ = true;
  while (!frames.empty()) {
    frame& f = frames.back();
    resolver_vertex* v = f.v;
    if (f.next >= v->adjacency.size()) {
      // A leaf without any edge ends a path just as a frond does.
      if (v->adjacency.empty()) new_path_ = true;
      // The counter drops as vertices finish, so a subtree takes a run of consecutive numbers with
      // its root the lowest. In a root with children A and B, where A has one leaf, the leaf gets
      // 4, A 3, B 2 and the root 1. in_subtree depends on this.
      fresh[v->number] = counter--;
      order.push_back(v);
      frames.pop_back();
      continue;
    }
    resolver_edge* e = v->adjacency[f.next++];
    resolver_vertex* w = e->target;
    // The first edge walked after a path has ended begins the next one. before_tree_arc, at_frond
    // and after_tree_arc act on this flag.
    if (new_path_) {
      e->starts_path = true;
      new_path_ = false;
    }
    // The first edge that does not lead to the father decides, so first_child can also be the
    // target of a frond, with a smaller number than v. The chain test in find_split_pairs compares
    // the numbers for that reason.
    if (v->first_child == v && w != v->father()) v->first_child = w;
    if (w->tree_in == e) {
      // Each later child overwrites the earlier one, which leaves the last child that stays in v's
      // block.
      if (!splits_block(v, w)) v->split_child = w;
      frames.push_back({w, 0});
    } else {
      // The first frond to arrive settles high; later ones leave it alone.
      if (!w->high) w->high = v;
      new_path_ = true;
    }
  }
  for (resolver_vertex* v : order) v->number = fresh[v->number];
}

// The stack must not be empty. The loops look at top_edge() first, and the other callers rely on
// edges known to have been pushed.
resolver_edge* resolver::pop_edge() {
  resolver_edge* e = edge_stack_.back();
  edge_stack_.pop_back();
  return e;
}

// Valid once number_vertices has given subtrees consecutive numbers: a root numbered 3 with 4
// descendants, itself included, covers 3 to 6.
bool resolver::in_subtree(const resolver_vertex* x, const resolver_vertex* root) {
  return x->number >= root->number && x->number < root->number + root->descendants;
}

// A triple proposes a and b as a separation pair whose cut-off part reaches up to number h.
// Triples with a higher a are swallowed by the new one, which keeps the greatest h and the b of
// the last one removed: with (7, 4, 5) on top, pushing (6, 2, 6) leaves (7, 2, 5). A marker, whose
// a is null, stops the merging.
void resolver::push_triple(int32_t h, resolver_vertex* a, resolver_vertex* b) {
  while (!triples_.empty() && triples_.back().a && triples_.back().a->number > a->number) {
    h = std::max(h, triples_.back().h);
    b = triples_.back().b;
    triples_.pop_back();
  }
  triples_.push_back({h, a, b});
}

void resolver::before_tree_arc(resolver_edge* e, resolver_vertex* v, resolver_vertex* w) {
  if (!e->starts_path) return;
  // The subtree of w ends at this number: w at 5 with 3 descendants gives 7. The triple belongs to
  // the path v lies on, so it goes below the marker that opens the new path.
  if (!splits_block(v, w)) push_triple(w->number + w->descendants - 1, w->low1, v);
  triples_.push_back({0, nullptr, nullptr});
}

void resolver::at_frond(resolver_edge* e, resolver_vertex* v, resolver_vertex* w) {
  if (e->starts_path) push_triple(v->number, w, v);
}

void resolver::after_tree_arc(resolver_edge* e, resolver_vertex* v, resolver_vertex* w) {
  // The path that began with this arc is finished, so its candidates go, together with their
  // marker.
  if (e->starts_path) {
    while (!triples_.empty()) {
      bool marker = !triples_.back().a;
      triples_.pop_back();
      if (marker) break;
    }
  }
  if (splits_block(v, w) || !v->high) return;
  // A frond enters v from a vertex numbered above h, outside the part the triple would cut off,
  // while v lies strictly between a and b. The pair no longer separates that part, so the triple
  // is dropped.
  while (!triples_.empty() && triples_.back().a) {
    const triple& t = triples_.back();
    if (!(t.a->number < v->number && t.b->number > v->number && t.h < v->high->number)) break;
    triples_.pop_back();
  }
}

// A copy of v's tree arc takes over the arc's link and twin and goes into
// the component with a new reversed edge, which becomes the arc's twin: the
// arc stays in place and stands for the component.
resolver_edge* resolver::copy_tree_arc_into(resolver_component* c, resolver_vertex* v) {
  resolver_edge* arc = v->tree_in;
  resolver_edge* copy = new_edge(arc->source, arc->target, arc->link);
  copy->twin = arc->twin;
  // Twins must point at each other, so the former partner is turned to the copy before the arc
  // gets its new twin.
  if (copy->twin) copy->twin->twin = copy;
  arc->link = nullptr;
  c->add(copy);
  resolver_edge* reversed = new_edge(v, arc->source, nullptr);
  reversed->twin = arc;
  arc->twin = reversed;
  // Last on purpose: a component of class 1 ends with its virtual edge. settle_parents,
  // merge_component and make_pair_node all find the connection to the parent through edges.back().
  c->add(reversed);
  return reversed;
}

// Gathers the parallel edges from v to x on top of the stack into one bond, leaving a single edge
// in the graph. Three such edges lower both degrees by three, and the virtual edge put back raises
// them by one.
void resolver::close_bond(resolver_vertex* v, resolver_vertex* x) {
  resolver_component* c = new_component(0, 1);
  while (resolver_edge* e = top_edge()) {
    if (e->source != v || !same_vertex(e->target, x)) break;
    c->add(pop_edge());
    --v->degree;
    --x->degree;
  }
  resolver_vertex* father = v->father() ? v->father() : v;
  // When x is the father, the tree arc runs parallel to these edges too. It joins the bond through
  // its copy and then stands for it, so no new edge goes on the stack and the arc's own share of
  // the degrees stays.
  if (same_vertex(x, father) && v->tree_in) {
    copy_tree_arc_into(c, v);
    return;
  }
  resolver_edge* a = new_edge(v, x, nullptr);
  resolver_edge* b = new_edge(v, x, nullptr);
  a->twin = b;
  b->twin = a;
  c->add(a);
  edge_stack_.push_back(b);
  ++v->degree;
  ++x->degree;
}

// Cuts off the part below w that is joined to the rest at v alone. The arc was pushed just before
// the call, so it is popped first and added again after the others, because make_member_node reads
// the hinge from the last edge.
void resolver::make_block(resolver_edge* arc, resolver_vertex* v, resolver_vertex* w) {
  bool root = v->number == 1 && w->number == 2;
  resolver_component* c = new_component(1, root ? 2 : 0);
  c->parent_edge = root ? arc : v->tree_in;
  pop_edge();
  // Stays true while the other edges all lead from w straight back to v. Two links between the
  // groups thus give a bond, and so does a bridge, whose only edge is the arc. Kind 0 is set at
  // the end because add may have changed the kind.
  bool bond = true;
  while (resolver_edge* e = top_edge()) {
    // The root block takes whatever is left on the stack, with no subtree test.
    if (!root && !in_subtree(e->source, w) && !in_subtree(e->target, w)) break;
    pop_edge();
    c->add(e);
    --e->source->degree;
    --e->target->degree;
    if (!(e->source == w && e->target == v)) bond = false;
  }
  c->add(arc);
  --v->degree;
  --w->degree;
  if (bond) c->kind = 0;
}

// Tries the pairs with v as their upper vertex, shrinking the graph after each one and taking the
// lower end x as the new w, until neither a triple at v nor a chain is left. The arc from v to w
// is on top of the stack on entry.
void resolver::find_split_pairs(resolver_vertex* v, resolver_vertex* w) {
  // Type-2 pairs.
  for (;;) {
    bool triple_at_v = !triples_.empty() && triples_.back().a == v;
    bool chain = w->degree == 2 && w->first_child->number > w->number;
    if (!triple_at_v && !chain) break;
    if (triple_at_v) {
      const triple& t = triples_.back();
      // b hangs directly below a, so the triple encloses no part of its own and is dropped. Both
      // conditions are then tested afresh.
      resolver_vertex* bf = t.b->father() ? t.b->father() : t.b;
      if (bf == t.a) {
        triples_.pop_back();
        continue;
      }
    }
    resolver_edge* pair_edge = nullptr;
    resolver_edge* remaining;
    resolver_vertex* x;
    if (chain) {
      resolver_component* c = new_component(1, 1);
      // The top two edges are the arc from v to w and the edge from w to x. With a virtual edge
      // from x to v they form a triangle, and w, having degree 2, is finished.
      c->add(pop_edge());
      resolver_edge* e2 = pop_edge();
      c->add(e2);
      x = e2->target;
      --v->degree;
      --x->degree;
      resolver_edge* a = new_edge(x, v, nullptr);
      remaining = new_edge(v, x, nullptr);
      a->twin = remaining;
      remaining->twin = a;
      c->add(a);
      if (resolver_edge* t = top_edge(); t && t->source == x && t->target == v) pair_edge = pop_edge();
    } else {
      triple t = triples_.back();
      triples_.pop_back();
      resolver_component* c = new_component(1, 1);
      while (resolver_edge* e = top_edge()) {
        int32_t s = e->source->number, g = e->target->number;
        // An edge belongs to the cut-off part when both its ends lie between a and h. With a at 2
        // and h at 7, an edge from 6 to 3 is taken and one from 6 to 1 ends the loop.
        if (!(s >= t.a->number && s <= t.h && g >= t.a->number && g <= t.h)) break;
        pop_edge();
        // A real edge joining the two hinges is not part of the piece; it is parallel to the
        // virtual edge and goes into a bond with it below. Its degrees are taken off there, not
        // here.
        if (!pair_edge && ((e->source == t.a && e->target == t.b) ||
                           (e->source == t.b && e->target == t.a))) {
          pair_edge = e;
          continue;
        }
        c->add(e);
        --e->source->degree;
        --e->target->degree;
      }
      resolver_edge* a = new_edge(t.b, t.a, nullptr);
      remaining = new_edge(t.a, t.b, nullptr);
      a->twin = remaining;
      remaining->twin = a;
      c->add(a);
      x = t.b;
    }
    if (pair_edge) {
      resolver_component* bond = new_component(0, 1);
      bond->add(pair_edge);
      bond->add(remaining);
      resolver_edge* a = new_edge(x, v, nullptr);
      resolver_edge* b = new_edge(v, x, nullptr);
      a->twin = b;
      b->twin = a;
      bond->add(a);
      remaining = b;
      --v->degree;
      --x->degree;
    }
    edge_stack_.push_back(remaining);
    // The virtual edge is now x's tree arc, so father() gives v although the vertices between have
    // been cut away.
    x->tree_in = remaining;
    ++v->degree;
    ++x->degree;
    // The former child may have just been cut off; x takes its place if it lay in that child's
    // subtree.
    if (in_subtree(v->first_child, v) && in_subtree(x, v->first_child)) v->first_child = x;
    if (in_subtree(x, v->split_child)) v->split_child = x;
    w = x;
  }

  // Type-1 pair.
  if (w->low2->number < v->number) return;
  resolver_vertex* father = v->father();
  // True when v reaches no lower than its father, or than itself at the root. With v at 3 and its
  // father at 2, a low1 of 2 makes f true and a low1 of 1 makes it false.
  bool f = v->low1->number >= (father ? father->number : v->number);
  if (f && v->first_child == v->split_child) return;
  resolver_component* c = new_component(1, 1);
  while (resolver_edge* e = top_edge()) {
    if (!in_subtree(e->source, w) && !in_subtree(e->target, w)) break;
    c->add(pop_edge());
    --e->source->degree;
    --e->target->degree;
  }
  resolver_vertex* low = w->low1;
  resolver_edge* a = new_edge(v, low, nullptr);
  resolver_edge* remaining = new_edge(v, low, nullptr);
  a->twin = remaining;
  remaining->twin = a;
  c->add(a);
  // low is numbered below v, so v will no longer pass for a chain vertex with a child.
  if (v->first_child == w) v->first_child = low;
  if (!f) {
    if (resolver_edge* t = top_edge(); t && t->source == v && t->target == low) {
      resolver_component* bond = new_component(0, 1);
      bond->add(pop_edge());
      bond->add(remaining);
      resolver_edge* a2 = new_edge(v, low, nullptr);
      resolver_edge* b2 = new_edge(v, low, nullptr);
      a2->twin = b2;
      b2->twin = a2;
      bond->add(a2);
      remaining = b2;
      --v->degree;
      --low->degree;
    }
  }
  // If low is the father and f is false, the virtual edge would run parallel to v's tree arc. The
  // two then form a bond that the arc stands for, and as the arc already counts in the degrees,
  // nothing is pushed or added.
  if (low != (father ? father : v) || f) {
    edge_stack_.push_back(remaining);
    ++v->degree;
    ++low->degree;
  } else if (v->tree_in) {
    resolver_component* bond = new_component(0, 1);
    resolver_edge* arc = v->tree_in;
    resolver_edge* copy = new_edge(arc->source, arc->target, arc->link);
    copy->twin = arc->twin;
    if (copy->twin) copy->twin->twin = copy;
    arc->link = nullptr;
    bond->add(copy);
    bond->add(remaining);
    resolver_edge* reversed = new_edge(v, arc->source, nullptr);
    reversed->twin = arc;
    arc->twin = reversed;
    bond->add(reversed);
  }
}

// The main walk, with explicit frames in place of recursion. A frame with descended set has just
// had its child's subtree completed and handles the return through that arc before it takes the
// next edge.
void resolver::search_paths(resolver_vertex* root) {
  struct frame {
    resolver_vertex* v;
    size_t next;
    resolver_vertex* r;
    bool bond_pending;
    bool root_flag;
    resolver_edge* descended;
  };
  std::vector<frame> frames{{root, 0, nullptr, false, false, nullptr}};
  while (!frames.empty()) {
    frame& f = frames.back();
    resolver_vertex* v = f.v;
    if (resolver_edge* e = f.descended) {
      f.descended = nullptr;
      resolver_vertex* w = e->target;
      // The arc goes on after all edges of the subtree, so the cutting methods find it on top and
      // the subtree's edges right below it.
      edge_stack_.push_back(e);
      if (splits_block(v, w))
        make_block(e, v, w);
      else
        find_split_pairs(v, w);
      after_tree_arc(e, v, w);
      // Remembering the last target lets the next edge to the same vertex be recognised as
      // parallel.
      f.r = w;
      continue;
    }
    if (f.next >= v->adjacency.size()) {
      if (f.root_flag) {
        resolver_component* c = new_component(1, 2);
        while (!edge_stack_.empty()) c->add(pop_edge());
      } else if (f.bond_pending) {
        close_bond(v, f.r);
      }
      frames.pop_back();
      continue;
    }
    resolver_edge* e = v->adjacency[f.next++];
    resolver_vertex* w = e->target;
    // Parallel edges are neighbours in the adjacency order, so a different target means the bond
    // is complete. It has to be closed before anything else is pushed above its edges.
    if (f.bond_pending && !same_vertex(w, f.r)) {
      if (f.root_flag)
        v->split_child = v;
      else
        close_bond(v, f.r);
      f.bond_pending = false;
    }
    if (!e->is_tree_arc() || is_ground(w)) {
      // An edge from 1 to 2 counts as a tree arc by its numbers, so it gets here only when its
      // target is ground. What is left on the stack at the end then forms the root component.
      if (v->number == 1 && w->number == 2) f.root_flag = true;
      at_frond(e, v, w);
      resolver_vertex* father = v->father() ? v->father() : v;
      // An edge to the father is parallel to the tree arc. It calls for a bond of its own only if
      // v reaches below the father or has a child further down in its block; otherwise these edges
      // are the whole block, and make_block gives it kind 0.
      if (same_vertex(w, father) &&
          (v->low1->number < father->number || v->split_child->number > v->number)) {
        if (father->number == 1 && v->number == 2)
          v->split_child = v;
        else
          f.bond_pending = true;
      } else if (f.r && same_vertex(w, f.r)) {
        f.bond_pending = true;
      }
      edge_stack_.push_back(e);
      f.r = w;
      continue;
    }
    before_tree_arc(e, v, w);
    // Set before the push, which may invalidate f.
    f.descended = e;
    frames.push_back({w, 0, nullptr, false, false, nullptr});
  }
}

resolver_component* resolver::live(resolver_component* c) const {
  while (c && c->merged_into) c = c->merged_into;
  return c;
}

// Must run before any merging, which removes the virtual edges that the parents are read from. The
// walk along twins is limited by the number of edges so that it ends even if they lead in a
// circle, and its result is taken only if it stops at an edge without a twin.
void resolver::settle_parents() {
  size_t limit = edges_.size();
  for (resolver_component& c : components_) {
    if (c.split_class != 0 || !c.parent_edge) continue;
    resolver_edge* e = c.parent_edge;
    for (size_t steps = 0; e->twin && steps < limit; ++steps) {
      resolver_component* other = e->twin->component;
      resolver_edge* found = nullptr;
      if (other && e->link)
        for (resolver_edge* x : other->edges)
          if (x->link == e->link && x != e) found = x;
      if (!found) break;
      e = found;
    }
    if (!e->twin) c.parent_edge = e;
  }
  for (resolver_component& c : components_) {
    if (c.split_class == 1 && !c.edges.empty() && c.edges.back()->twin)
      c.parent = c.edges.back()->twin->component;
    else if (c.parent_edge)
      c.parent = c.parent_edge->component;
  }
}

// Dissolves c into its parent. For class 1 the virtual edge and its twin vanish and c's edges take
// the twin's place, or go to the end if the twin is not found. Otherwise they go in front, so that
// the parent's last edge remains last.
void resolver::merge_component(resolver_component* c, resolver_component* parent) {
  if (c->split_class == 1 && !c->edges.empty()) {
    resolver_edge* top = c->edges.back();
    c->edges.pop_back();
    resolver_edge* twin = top->twin;
    auto at = std::find(parent->edges.begin(), parent->edges.end(), twin);
    if (at != parent->edges.end()) at = parent->edges.erase(at);
    for (resolver_edge* e : c->edges) e->component = parent;
    parent->edges.insert(at, c->edges.begin(), c->edges.end());
  } else {
    for (resolver_edge* e : c->edges) e->component = parent;
    parent->edges.insert(parent->edges.begin(), c->edges.begin(), c->edges.end());
  }
  // Merging two bonds or two polygons keeps the kind; a mixture becomes kind 2.
  if (parent->kind != c->kind) parent->kind = 2;
  c->edges.clear();
  // Other components may still name c as their parent; live() follows this pointer to where its
  // edges went.
  c->merged_into = parent;
}

void resolver::merge_components() {
  if (components_.empty()) return;
  // The last component made is passed over as a source of merging, here and in make_rigid_nodes,
  // though it can still receive others.
  for (size_t i = 0; i + 1 < components_.size(); ++i) {
    resolver_component* c = &components_[i];
    if (c->merged_into || c->split_class != 1) continue;
    resolver_component* p = live(c->parent);
    if (!p || p == c) continue;
    // Neighbouring bonds form one larger bond, and neighbouring polygons one larger polygon, so
    // the virtual edge between them separates nothing useful.
    if ((c->kind == 0 && p->kind == 0) || (c->kind == 1 && p->kind == 1)) merge_component(c, p);
  }
}

void resolver::make_rigid_nodes() {
  for (size_t i = 0; i + 1 < components_.size(); ++i) {
    resolver_component* c = &components_[i];
    if (c->merged_into || c->edges.empty() || c->split_class == 2) continue;
    bool made = c->split_class == 0 ? make_member_node(c) : make_pair_node(c);
    // A component that cannot be given a node goes back to its parent, so its links are resolved
    // together with the parent's.
    if (!made) {
      resolver_component* p = live(c->parent);
      if (p && p != c) merge_component(c, p);
    }
  }
}

namespace {
// Moves the link of an edge end that sits at a copied hinge onto the newest
// copy of the node that holds it.
void move_to_copy(node_link* link) {
  // Virtual edges have no link unless make_pair_node gave them one.
  if (!link) return;
  geometry_node* holder = link->holder();
  if (geometry_node* copy = holder->member_at(0)) link->move_to_node(copy);
}

node_link* partner_of(node_link* link) {
  return link ? static_cast<d_link*>(link)->partner : nullptr;
}

// The first fixed node reached depth first through rigid dimensions, else
// the node itself.
geometry_node* hinge_anchor(geometry_node* node) {
  if (node->is_fixed()) return node;
  mark_bit bit;
  // Without a free mark bit the search cannot tell which nodes it has seen, so the node itself
  // serves as the anchor.
  if (!bit.take()) return node;
  uint32_t b = bit.bit();
  std::vector<geometry_node*> todo{node}, seen{node};
  node->mark |= b;
  geometry_node* found = nullptr;
  while (!todo.empty() && !found) {
    geometry_node* n = todo.back();
    todo.pop_back();
    each_dimension_link(n, [&](d_link* l) {
      d_node* d = l->constraint->as_d_node();
      // The walk over the links cannot be broken off from inside, so once a fixed node is found
      // the remaining links are ignored.
      if (found || !d->rigid || !rigid_link(d)) return;
      geometry_node* far = l->far_node();
      if (far->mark & b) return;
      far->mark |= b;
      seen.push_back(far);
      if (far->is_fixed())
        found = far;
      else
        todo.push_back(far);
    });
  }
  for (geometry_node* n : seen) n->mark &= ~b;
  return found ? found : node;
}
}  // namespace

namespace {
// A step node scales its structure once the structure is placed.  When a
// split makes the step's scaled part a block that the new rigid node
// carries onto its hinges, the scaling has to come before the carry; the
// step notes the rigid node, and the order is settled once the analysis
// has placed everything in the solved list.
void scale_before_carry(geometry_node* original, geometry_node* copy, geometry_node* rigid) {
  auto* step = dynamic_cast<step_node*>(original->owner);
  if (!step || step->list() != rigid->list() || !step->scales(copy)) return;
  step->add_carrier(rigid);
}
}  // namespace

// Handles a block hanging on one vertex. The hinge is the lower-numbered end of the last edge. Its
// rigid group is copied, the block's links move to the copies, and the new rigid node ties the
// copy to the block. Returns false when the hinge has no node (an artificial ground), a negative
// ordinal or an unsuitable kind, and the block is then merged into its parent.
bool resolver::make_member_node(resolver_component* c) {
  resolver_edge* top = c->edges.back();
  resolver_vertex* hv = top->is_tree_arc() ? top->source : top->target;
  geometry_node* h = hv->node;
  if (!h || h->ordinal < 0 || !h->is_point_kind(translation_only())) return false;
  geometry_node* copy = copy_rigid_group(h, &temporary_, internal_dimensions_, internal_radii_);
  for (resolver_edge* e : c->edges) {
    // An edge's link belongs to its source end and the partner to its target end, so the two ends
    // move separately. The copies must exist by now, as the links go to the newest one.
    if (e->source == hv) move_to_copy(e->link);
    if (e->target == hv) move_to_copy(partner_of(e->link));
  }
  h->process_rigid_group();
  auto* member = new rigid_member_node(copy, derived_, translation_only());
  scale_before_carry(h, copy, member);
  derived_nodes_->push(member);
  return true;
}

// Chooses the relation for the hinge pair, the first matching case winning: two fixed incident
// hinges, two lines, two points or circles under translation, then a real coincidence found in a
// bond, and a plain distance if nothing else fits.
int32_t resolver::hinge_dimension_type(resolver_component* c, geometry_node* a, geometry_node* b) {
  geometry_node* ua = a->underlying_node();
  geometry_node* ub = b->underlying_node();
  if (ua->is_fixed() && ub->is_fixed()) {
    double distance = 0.0;
    if (g_incident(ua->geometry, ub->geometry, &distance, res_linear(), res_angular()))
      return KSL_COINCIDENT;
  }
  if (a->geometry.type == KSL_LINE && b->geometry.type == KSL_LINE)
    return a->perpendicular_direction(b) ? KSL_PERPENDICULAR : KSL_ANGLE;
  auto point_or_circle = [](const geometry_node* n) {
    return n->geometry.type == KSL_POINT || g_is_circle(n->geometry.type);
  };
  if (translation_only() && point_or_circle(a) && point_or_circle(b)) return kOffsetConcentric;
  // The bond between the hinges can be the component itself or its parent, which may since have
  // been merged into another.
  for (resolver_component* k : {c, live(c->parent)}) {
    if (!k || k->kind != 0) continue;
    d_node* real = nullptr;
    int count = 0;
    for (resolver_edge* e : k->edges)
      if (e->link) {
        ++count;
        real = e->link->constraint->as_d_node();
      }
    // Just one real link may be in the bond; with two or more, no single dimension speaks for the
    // pair.
    if (count != 1 || !real || real->d_type() != KSL_COINCIDENT) continue;
    geometry_node* p = real->first_end();
    geometry_node* q = real->second_end();
    bool same = (p->same_carrier(a) && q->same_carrier(b)) || (p->same_carrier(b) && q->same_carrier(a));
    if (!same) continue;
    bool circle_point = (g_is_circle(p->geometry.type) && q->geometry.type == KSL_POINT) ||
                        (g_is_circle(q->geometry.type) && p->geometry.type == KSL_POINT);
    return circle_point ? KSL_DISTANCE : KSL_COINCIDENT;
  }
  return KSL_DISTANCE;
}

namespace {
// Whether a value settles the circle's radius: it is fixed, or has a
// radius value of its own or a tie to a helper whose radius is given.
bool radius_valued(geometry_node* g) {
  if (g->is_fixed()) return true;
  return find_visible_link(g->radius_links, [](node_link* l) {
           r_node* r = l->constraint->as_r_node();
           return r && (!r->is_radius_link() || static_cast<radius_link_node*>(r)->helper_node()->radius_given());
         }) != nullptr;
}

// A block that only translates and hangs on a point (or circle) and a
// line keeps, between them, the point's distance from the line: the block
// may slide along the line.  Fixed geometry of the block that the slide
// would move (a line across it, a fixed point or circle) holds the block
// where it is, and the point with it on a locus the distance does not
// tell (a circle of given radius touching the block's circle, which a
// fixed edge and a side place): the distance would drop that relation and
// say again what the circle's tangencies to its sides say, and the circle
// stayed where drawn along them, the touching not consistent.  Such a
// block is no pair.  A circle whose radius no value settles keeps the
// pair: the distance is what carries the radius the block finds to it (a
// strip of equal circles held from an edge, its value made last).
bool holds_to_line_hinge(resolver_component* c, resolver_vertex* av, resolver_vertex* bv) {
  geometry_node* line = av->node->geometry.type == KSL_LINE ? av->node : bv->node;
  geometry_node* point = line == av->node ? bv->node : av->node;
  // If neither hinge is a line, line holds bv's node and this test ends the matter; with two
  // lines, point is a line as well. The sliding condition concerns just the mixed case.
  if (line->geometry.type != KSL_LINE || point->geometry.type == KSL_LINE) return true;
  if (g_is_circle(point->geometry.type) && !radius_valued(point)) return true;
  for (resolver_edge* e : c->edges)
    for (resolver_vertex* v : {e->source, e->target}) {
      geometry_node* n = v->node;
      if (v == av || v == bv || !n || !fixed_for_resolving(n)) continue;
      if (n->geometry.type != KSL_LINE || !n->same_direction(line)) return false;
    }
  return true;
}
}  // namespace

// Handles a block hanging on two vertices: hinges of point kind are copied, the block moves to the
// copies, and one internal dimension on each side records the relation between the hinges. Where a
// hinge is not of point kind, both sides share the same node.
bool resolver::make_pair_node(resolver_component* c) {
  resolver_edge* top = c->edges.back();
  resolver_edge* twin = top->twin;
  if (!twin) return false;
  resolver_vertex* av = twin->source;
  resolver_vertex* bv = twin->target;
  geometry_node* a = av->node;
  geometry_node* b = bv->node;
  bool t = translation_only() != 0;
  if (!a || !b || a->ordinal < 0 || b->ordinal < 0 || !a->pair_allowed(b, t)) return false;
  if (t && !holds_to_line_hinge(c, av, bv)) return false;
  // Removed only after all refusals: when this returns false, merge_component expects the virtual
  // edge still at the end and pops it itself.
  c->edges.pop_back();
  geometry_node* hinge[2] = {a, b};
  geometry_node* block[2] = {a, b};
  bool copied[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    if (!hinge[i]->is_point_kind(t)) continue;
    // The copies come before the anchor is sought, because the block side is the newest copy of
    // whichever node the anchor turns out to be.
    copy_rigid_group(hinge[i], &temporary_, internal_dimensions_, internal_radii_);
    copied[i] = true;
    hinge[i] = hinge_anchor(hinge[i]);
    block[i] = hinge[i]->member_at(0);
  }
  int32_t type = hinge_dimension_type(c, a, b);
  for (resolver_edge* e : c->edges) {
    if ((e->source == av && copied[0]) || (e->source == bv && copied[1])) move_to_copy(e->link);
    if ((e->target == av && copied[0]) || (e->target == bv && copied[1]))
      move_to_copy(partner_of(e->link));
  }
  // The relation the block keeps between its two hinges, once between the
  // hinges and once between their copies; the block side is chained after
  // the hinge side, and the rigid pair node holds the chain.
  auto* real = static_cast<typed_internal_d_node*>(
      hinge[0]->add_internal_dimension(hinge[1], internal_dimensions_, type));
  auto* copy = static_cast<typed_internal_d_node*>(
      block[0]->add_internal_dimension(block[1], internal_dimensions_, type));
  // The parent's virtual edge now carries a real dimension. When the parent is processed later,
  // this link is moved and counted like any other.
  twin->link = real->link1();
  real->chain(copy);
  if (copied[0]) a->process_rigid_group();
  if (copied[1]) b->process_rigid_group();
  auto* pair = new rigid_pair_node(copy, real, block[0], copied[0], block[1], copied[1], derived_,
                                   translation_only());
  real->owner = copy->owner = pair;
  copy->designated = real->designated = copy;
  if (copied[0]) scale_before_carry(a, block[0], pair);
  if (copied[1]) scale_before_carry(b, block[1], pair);
  derived_nodes_->push(pair);
  return true;
}

// The nodes outlive the graph, so their vertex pointers are reset while the list of numbered nodes
// still exists; otherwise the next build would take them for visited and follow dangling pointers.
void resolver::free_graph() {
  for (geometry_node* n : numbered_nodes_) n->resolver_vertex = nullptr;
  numbered_nodes_.clear();
  vertices_.clear();
  edges_.clear();
  components_.clear();
  edge_stack_.clear();
  triples_.clear();
  counter_ = 0;
  new_path_ = true;
  ground1_ = ground2_ = nullptr;
}

void resolver::analyse(geometry_node* node, uint32_t mark) {
  if (node->geometry.type == kNoGeometry) return;
  free_graph();
  summary_.clear();
  build(node, mark);
  // The first vertex made is the root: ground1_ for a fixed start, else the start's own group. The
  // renumbering gives it 1 again, as it finishes last.
  resolver_vertex* root = &vertices_.front();
  order_adjacency();
  number_vertices(root);
  search_paths(root);
  settle_parents();
  merge_components();
  make_rigid_nodes();
  // Taken before the graph is freed. As each call clears the summary, it describes the latest
  // analysis alone.
  for (resolver_component& c : components_)
    if (!c.merged_into)
      summary_.push_back({c.kind, c.split_class, static_cast<int32_t>(c.edges.size())});
  free_graph();
}

// The first pass starts from fixed nodes, so parts holding fixed geometry are analysed with the
// ground in place; the second takes what the first did not mark. The copies are moved before the
// marks are cleared, because they inherit the mark word of their originals.
void resolver::run_over_list(uint32_t mark) {
  for (int pass = 0; pass < 2; ++pass)
    walk_list_next_after<geometry_node>(*unresolved_, [&](geometry_node* n) {
      if (n->mark & mark) return;
      if (fixed_for_resolving(n) != (pass == 0)) return;
      analyse(n, mark);
    });
  temporary_.move_all(unresolved_);
  unresolved_->clear_marks(mark);
  pending_->clear_marks(mark);
}

// ---------------------------------------------------------------------------
// The sliding split.

bool sliding_split::accepts(const d_node* d) const {
  return d->state != kStateNonAlgebraic && !d->is_angular();
}

bool sliding_split::is_resolving_line(const geometry_node* n) const {
  return n->geometry.type == KSL_LINE && n->ordinal >= 0;
}

bool sliding_split::is_ground(const resolver_vertex* v) const {
  return v->node && is_resolving_line(v->node) && v->node->direction_class == direction_;
}

bool sliding_split::same_vertex(const resolver_vertex* a, const resolver_vertex* b) const {
  if (a == b) return true;
  // Every line of the class stands for the one ground.
  return is_ground(a) && is_ground(b) && a != ground1_ && a != ground2_ && b != ground1_ &&
         b != ground2_;
}

// Cutting at single vertices is limited to the root arc; below it this class looks just for pairs
// of a point and the ground.
bool sliding_split::splits_block(const resolver_vertex* v, const resolver_vertex* w) const {
  return v->number == 1 && w->number == 2;
}

// low2 has another meaning in this class: a ground line reached from the vertex or from below it,
// or the vertex itself if there is none. low1 alone serves as the low point.
resolver_vertex* sliding_split::ground_reach(const resolver_vertex* v) const {
  return v->low2 != v ? v->low2 : nullptr;
}

void sliding_split::low_from_frond(resolver_vertex* v, resolver_vertex* w) {
  if (is_ground(w))
    v->low2 = w;
  else if (w->number < v->low1->number)
    v->low1 = w;
}

// A ground child passes on no low point, since it is a boundary and not part of the subtree's
// structure. A reach that v already has is kept over one from a child.
void sliding_split::low_from_child(resolver_vertex* v, resolver_vertex* w) {
  if (is_ground(w)) {
    v->low2 = w;
    return;
  }
  if (w->low1->number < v->low1->number) v->low1 = w->low1;
  if (!ground_reach(v) && ground_reach(w)) v->low2 = ground_reach(w);
}

// Edges that reach below the vertex first, then the edges into ground
// lines, each group in the reverse of its former order, then the rest.
void sliding_split::order_adjacency() {
  std::vector<resolver_edge*> low, ground, rest;
  for (resolver_vertex& v : vertices_) {
    low.clear();
    ground.clear();
    rest.clear();
    for (resolver_edge* e : v.adjacency) {
      if (is_ground(e->target))
        ground.push_back(e);
      else if (e->target->low1->number < v.number)
        low.push_back(e);
      else
        rest.push_back(e);
    }
    v.adjacency.assign(low.rbegin(), low.rend());
    v.adjacency.insert(v.adjacency.end(), ground.rbegin(), ground.rend());
    v.adjacency.insert(v.adjacency.end(), rest.begin(), rest.end());
    for (resolver_edge* e : v.adjacency)
      if (e->target->tree_in == e && !is_ground(e->target)) v.split_child = e->target;
  }
}

// A block below w that hangs on the point v and on the ground w reaches.
void sliding_split::find_split_pairs(resolver_vertex* v, resolver_vertex* w) {
  if (!v->node || !v->node->is_point_kind(translation_only() != 0)) return;
  resolver_vertex* father = v->father();
  // The last child of a root, or of a point hanging directly on the ground, leaves nothing on the
  // other side of the pair.
  if (w == v->split_child && (v->number == 1 || (father && is_ground(father)))) return;
  resolver_vertex* g = ground_reach(w);
  if (w->low1->number < v->number || !g) return;

  resolver_component* c = new_component(1, 1);
  while (resolver_edge* e = top_edge()) {
    // Takes the subtree's edges and the arc into w. Degrees are not kept up here, as only the
    // chain test of the base class reads them.
    if (!in_subtree(e->source, w) && e->target != w) break;
    c->add(pop_edge());
  }
  auto virtual_pair = [&](resolver_edge** second) {
    resolver_edge* a = new_edge(v, g, nullptr);
    resolver_edge* b = new_edge(v, g, nullptr);
    a->twin = b;
    b->twin = a;
    *second = b;
    return a;
  };
  resolver_edge* remaining;
  c->add(virtual_pair(&remaining));

  if (father && father->number == 1 && is_ground(father) && v->number == 2) {
    v->split_child = v;
    edge_stack_.push_back(remaining);
    return;
  }
  if (!(v->number == 1 && v->split_child == v)) {
    // A direct edge from v to any line of the direction is parallel to the virtual edge, so the
    // two are put in a bond and a new virtual edge stands for both.
    if (resolver_edge* t = top_edge(); t && t->source == v && is_ground(t->target)) {
      resolver_component* bond = new_component(0, 1);
      bond->add(pop_edge());
      bond->add(remaining);
      bond->add(virtual_pair(&remaining));
    }
    if (father && is_ground(father) && v->tree_in) {
      resolver_component* bond = new_component(0, 1);
      bond->add(remaining);
      copy_tree_arc_into(bond, v);
      return;
    }
  }
  edge_stack_.push_back(remaining);
}

// Repeats the base analysis for each direction class that has at least two lines in the part
// reachable from the node. The walk bit collects the part, and the fresh bit keeps one direction's
// starts from being analysed twice.
void sliding_split::analyse(geometry_node* node, uint32_t mark) {
  chain_verdicts_.clear();
  node->mark |= mark;
  if (!first_dimension_link(node)) return;
  // The walk should begin at something other than a line, so the first neighbour is used if it is
  // not a line itself.
  if (is_resolving_line(node)) {
    geometry_node* far = first_dimension_link(node)->far_node();
    if (!is_resolving_line(far)) node = far;
  }
  mark_bit walk_bit;
  uint32_t wb = walk_bit.take();
  if (!wb) return;

  // The part reachable through accepted links, without recursion.
  std::vector<geometry_node*> part{node};
  node->mark |= wb | mark;
  // Indexed because part grows during the loop, which would invalidate iterators.
  for (size_t i = 0; i < part.size(); ++i) {
    geometry_node* n = part[i];
    each_dimension_link(n, [&](d_link* l) {
      if (!is_resolving_link(l, chain_verdicts_) || !accepts(l->constraint->as_d_node())) return;
      geometry_node* far = l->far_node();
      if (far->mark & wb) return;
      far->mark |= wb | mark;
      part.push_back(far);
    });
  }
  for (geometry_node* n : part) n->mark &= ~wb;

  int32_t c = 0;
  for (geometry_node* n : part)
    if (is_resolving_line(n)) c = std::max(c, std::abs(n->direction_class));
  if (c == 0) return;
  // Classes run from -c to c, so adding c gives the index: with c at 2 there are five counters and
  // class -1 uses the second.
  std::vector<int32_t> lines(2 * c + 1, 0);
  std::vector<geometry_node*> collected, fixed;
  for (geometry_node* n : part) {
    bool line = is_resolving_line(n);
    if (line) ++lines[n->direction_class + c];
    if (fixed_for_resolving(n))
      fixed.push_back(n);
    else if (!line)
      collected.push_back(n);
  }
  if (collected.empty()) return;
  if (std::find(collected.begin(), collected.end(), node) == collected.end())
    collected.push_back(node);
  // Fixed geometry comes last, so analyses begin from free nodes where they can.
  for (geometry_node* f : fixed)
    if (f != node) collected.push_back(f);

  mark_bit fresh_bit;
  uint32_t fresh = fresh_bit.take();
  if (!fresh) return;
  for (int32_t k = -c; k <= c; ++k) {
    // With a single line of this direction there are no separate ground lines to be treated as
    // one.
    if (lines[k + c] <= 1) continue;
    direction_ = k;
    std::vector<geometry_node*> starts;
    for (geometry_node* n : collected) {
      if (n->mark & fresh) continue;
      if (is_resolving_line(n) && n->direction_class == k) continue;
      starts.push_back(n);
      // The qualified call runs the base analysis and not this method again. It marks the nodes it
      // reaches with fresh, so later starts in the same piece are skipped.
      resolver::analyse(n, fresh);
    }
    // Clear the fresh mark where the analyses set it.
    std::vector<geometry_node*> todo;
    for (geometry_node* n : starts)
      if (n->mark & fresh) {
        n->mark &= ~fresh;
        todo.push_back(n);
      }
    while (!todo.empty()) {
      geometry_node* n = todo.back();
      todo.pop_back();
      each_dimension_link(n, [&](d_link* l) {
        d_node* d = l->constraint->as_d_node();
        if (!d || d->state == kStateNonAlgebraic || d->is_analysis_only()) return;
        if (d->is_angular() && d->d_type() != KSL_PARALLEL) return;
        geometry_node* far = l->far_node();
        if (!(far->mark & fresh)) return;
        far->mark &= ~fresh;
        todo.push_back(far);
      });
    }
  }
  // Copies take the mark word of their nodes: leave no fresh bit behind.
  for (geometry_node* n : part) n->mark &= ~fresh;
  temporary_.clear_marks(fresh);
  direction_ = 0;
}

// Copies the node and all it reaches through rigid dimensions, then the dimensions themselves, and
// returns the newest copy of the node, or null when no mark bit is free. Nodes are copied during
// the walk and dimensions after it, when both ends are sure to have a copy.
geometry_node* copy_rigid_group(geometry_node* node, node_list* into, constraint_list* internal,
                                constraint_list* internal_radii) {
  mark_bit bit;
  if (!bit.take()) return nullptr;
  uint32_t b = bit.bit();
  std::vector<geometry_node*> todo{node}, seen{node};
  std::vector<d_node*> crossed;
  node->mark |= b;
  auto make_copy = [&](geometry_node* n) {
    // A set gets a set copy, whose members are copied with it.
    geometry_node* copy;
    if (auto* set = dynamic_cast<set_node*>(n))
      copy = new set_copy_node(set, into);
    else
      copy = new geometry_copy_node(n, into);
    n->attach_derived(copy);
    // The walk bit is left out, as only the originals are cleaned at the end. The other marks
    // carry over, so a copy of an analysed node counts as analysed.
    copy->mark = n->mark & ~b;
    copy->ordinal = n->ordinal;
    if (n->geometry.type == kCarriedRadiusCircle) {
      // Its radius is carried elsewhere: so is the copy's.
      copy->geometry.type = kCarriedRadiusCircle;
      note_joins_changed();
      copy->init_freedoms();
    } else if (g_is_circle(n->geometry.type) && internal_radii) {
      // The copy and its circle share one radius through the helper.
      if (auto* helper = static_cast<radius_helper_node*>(n->radius_helper(into, internal_radii))) {
        auto* tie = new radius_link_node(copy, helper, internal_radii);
        tie->reset();
      }
    }
  };
  make_copy(node);
  std::vector<d_link*> indexed;
  while (!todo.empty()) {
    geometry_node* n = todo.back();
    todo.pop_back();
    auto cross = [&](d_link* l) {
      d_node* d = l->constraint->as_d_node();
      if (!d || !rigid_link(d)) return;
      // Fixed geometry is where it is for every block: a tie the kit made
      // between two fixed lines (the lines of one direction) says nothing a
      // copy must carry, and crossing it copied every fixed line of the
      // class with each copy of one of them.
      if (n->geometry.type == KSL_LINE && l->far_node()->geometry.type == KSL_LINE &&
          n->is_fixed_geometry() && l->far_node()->is_fixed_geometry() && d->in_internal_list())
        return;
      // Each dimension is crossed once: its bit is toggled on the way.
      if (d->mark & b) return;
      d->mark |= b;
      // Recorded even when the far node was already seen, so a dimension that closes a cycle is
      // transferred too.
      crossed.push_back(d);
      geometry_node* far = l->far_node();
      if (!(far->mark & b)) {
        far->mark |= b;
        seen.push_back(far);
        make_copy(far);
        todo.push_back(far);
      }
    };
    // From a node numbered for resolving, only a plainly rigid dimension
    // can be crossed (a negative far end differs from it): a node with
    // many links reads those alone, in the order of its list.  The few are
    // taken out first, as the walk makes copies.
    const rigid_link_index* x = n->ordinal >= 0 ? plain_rigid_links_of(n) : nullptr;
    if (x) {
      indexed = x->links;
      for (d_link* l : indexed) cross(l);
    } else {
      each_dimension_link(n, cross);
    }
  }
  auto transfer = [&](d_node* d, geometry_node* a, geometry_node* c) {
    auto* t = new transferred_d_node(a->member_at(0), c->member_at(0), d, internal);
    t->reset();
    t->capture_sense();
    // It holds the copies together as the dimension holds the originals,
    // so the copies form one rigid group and merge back as one.
    const bool was_plain = t->is_plain_rigid();
    const int32_t was_rigid = t->rigid;
    t->rigid = d->rigid;
    // Reported only on a real change, compared with the state before the rigidity was taken over.
    if (t->is_plain_rigid() != was_plain || t->rigid != was_rigid) t->note_rigidity_change();
    note_joins_changed();
    return t;
  };
  std::vector<std::pair<d_node*, d_node*>> parallels;  // transferred, its parallel
  for (d_node* d : crossed) {
    d_node* t = transfer(d, d->first_end(), d->second_end());
    if (d_node* par = d->find_parallel())
      if (!(par->mark & b)) parallels.emplace_back(t, par);
  }
  // A parallel that keeps two copied lines apart goes with them: the kit's
  // own as an implied parallel, any other as a transfer of what it stands
  // for.  One that was crossed itself has been transferred already.
  for (auto& [t, par] : parallels) {
    d_node* represented = par->represented_dimension();
    if (represented->in_internal_list())
      t->add_implied_parallel(internal, true);
    else
      transfer(represented, par->first_end(), par->second_end());
  }
  for (d_node* d : crossed) d->mark &= ~b;
  for (geometry_node* n : seen) n->mark &= ~b;
  return node->member_at(0);
}

}  // namespace ksl
