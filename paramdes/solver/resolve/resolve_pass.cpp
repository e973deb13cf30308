// The resolving step's graph split: the rotating, the translating and the
// sliding split over the unresolved list, then every rigid node made is
// offered to reduction or dissolved.
#include <unordered_set>
#include <vector>

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/resolve/graph_split.h"
#include "paramdes/solver/resolve/resolving_links.h"

namespace ksl {

namespace {
bool any_unfixed(node_list* list) {
  // The first free node answers, mostly at the head: copying the whole
  // order would cost more than the walk.
  for (geometry_node* n = list->first_node(); n; n = list->next_node(n))
    if (!n->is_fixed_geometry()) return true;
  return false;
}

// Clears the whole mark word of every node of the lists and of every
// constraint on their dimension links.
void take_flags(std::initializer_list<node_list*> lists) {
  for (node_list* list : lists)
    walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
      n->take_flag();
      link_list* links = n->dimension_links;
      for (node_link* l = links->first_link(); l; l = links->next_link(l))
        l->constraint->take_flag();
    });
}

// Moves both links of an internal dimension to the front of their lists.
// The order of the visible links changes, which what remembers them in
// order (a node's joining links, its centre ties) must learn.
void links_to_front(d_node* d) {
  if (!d) return;
  ++kit().growth_epoch;
  d->link1()->move_to_front();
  d->link2()->move_to_front();
}

std::vector<rigid_node*> pop_all(pointer_stack& stack) {
  std::vector<rigid_node*> out;  // newest first
  void* p;
  while (stack.pop(&p)) out.push_back(static_cast<rigid_node*>(p));
  return out;
}
}  // namespace

bool resolve(constraint_list* internal_dimensions, constraint_list* internal_radii,
             node_list* unresolved, node_list* pending, node_list* derived) {
  if (!any_unfixed(unresolved)) return false;
  number_for_resolving(unresolved);
  mark_bit bit;
  uint32_t mark = bit.take();
  if (!mark) return false;
  pointer_stack rigid_nodes;
  // The dependants recorded for further analysis, in recording order,
  // with the rigid node each came from.
  struct dependant_entry {
    rigid_node* from;
    geometry_node* node;
    d_node* dimension;
  };
  std::vector<dependant_entry> dependants;

  {
    rotating_split rotating(&rigid_nodes, unresolved, pending, derived, internal_dimensions,
                            internal_radii);
    rotating.run_over_list(mark);
  }
  {
    std::vector<rigid_node*> made = pop_all(rigid_nodes);
    for (rigid_node* r : made) {
      d_node* second = nullptr;
      geometry_node* g = r->dependant(&second);
      dependants.push_back({r, g, second});
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) rigid_nodes.push(*it);
  }
  {
    translating_split translating(&rigid_nodes, unresolved, pending, derived, internal_dimensions,
                                  internal_radii);
    for (auto it = dependants.rbegin(); it != dependants.rend(); ++it) {
      links_to_front(it->dimension);
      if (it->node && !(it->node->mark & mark)) translating.analyse(it->node, mark);
    }
    translating.run_over_list(mark);
  }
  take_flags({unresolved, pending, derived});

  // Readiness: wait, keep and analyse further, or dissolve.
  {
    std::vector<rigid_node*> made = pop_all(rigid_nodes);
    std::vector<rigid_node*> kept;
    for (rigid_node* r : made) {
      int ready = r->readiness();
      if (ready == 2) {
        // Its copies and copy dimension are gone with it.
        for (dependant_entry& e : dependants)
          if (e.from == r) e = {nullptr, nullptr, nullptr};
        r->dissolve(1);
        continue;
      }
      if (ready == 1) {
        d_node* second = nullptr;
        geometry_node* g = r->dependant(&second);
        dependants.push_back({r, g, second});
      }
      kept.push_back(r);
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) rigid_nodes.push(*it);
  }
  {
    // The last recorded first: those of the readiness test, then the
    // rotating split's from the oldest rigid node's to the newest's.
    sliding_split sliding(&rigid_nodes, unresolved, pending, derived, internal_dimensions,
                          internal_radii);
    for (auto it = dependants.rbegin(); it != dependants.rend(); ++it) {
      links_to_front(it->dimension);
      if (it->node && !(it->node->mark & mark)) sliding.analyse(it->node, mark);
    }
    dependants.clear();
    sliding.run_over_list(mark);
  }
  take_flags({unresolved, pending, derived});

  bool progress = false;
  {
    std::vector<rigid_node*> made = pop_all(rigid_nodes);
    // A dissolve merges copies back; a pair of this pass that hinged on one
    // of them is dissolved with it, and so on for the pairs those dissolves
    // displace.  Only what is still kept at the end counts as progress.
    const std::unordered_set<rigid_node*> of_this_pass(made.begin(), made.end());
    std::unordered_set<rigid_node*> gone;
    std::vector<rigid_node*> kept;
    auto is_gone = [&](rigid_node* r) { return gone.count(r) != 0; };
    auto dissolve_with_displaced = [&](rigid_node* first) {
      std::vector<rigid_node*> todo{first};
      while (!todo.empty()) {
        rigid_node* r = todo.back();
        todo.pop_back();
        if (is_gone(r)) continue;
        displaced_watch watch;
        r->dissolve(1);
        gone.insert(r);
        for (rigid_node* d : watch.displaced)
          if (!is_gone(d) && of_this_pass.count(d)) todo.push_back(d);
      }
    };
    for (rigid_node* r : made) {
      if (is_gone(r)) continue;
      if (r->offer(pending))
        kept.push_back(r);
      else
        dissolve_with_displaced(r);
    }
    for (rigid_node* r : kept)
      if (!is_gone(r)) progress = true;
  }
  unresolved->clear_node_ordinals();
  pending->clear_node_ordinals();
  take_flags({unresolved, pending, derived});
  return progress;
}

}  // namespace ksl
