// The walks over the links of a geometry node, written once.  The visible
// links are the first ones of a link list and the hidden ones follow them
// (node_link.h).  Every walk reads each next link before it calls f, so f
// may hide, move or remove the link it is given.  How many links the
// visible walk takes is read once, before the walk (walk_count::once, the
// rule), or again at every step (walk_count::live: links that f hides or
// moves away shorten the walk, links it shows lengthen it; for the few
// walks whose f changes the list they walk and whose results depend on
// it).  The cursors let a walk that keeps its own stack take one link, go
// elsewhere and come back.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_VISIBLE_LINKS_H
#define TARVEX_PARAMDES_SOLVER_NODES_VISIBLE_LINKS_H

#include "paramdes/solver/kit/invariant.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

enum class walk_count { once, live };

// The first visible link of the list (none for a null list) for which
// f(link) answers true, first to last; null when there is none.
template <walk_count kCount = walk_count::once, typename F>
node_link* find_visible_link(const link_list* links, F f) {
  if (!links) return nullptr;
  KSL_INVARIANT(visible_links_lead(links), "a walk starts on a list whose visible links lead");
  node_link* l = links->first_link();
  for (int i = 0, count = links->visible;
       l && i < (kCount == walk_count::live ? links->visible : count); ++i) {
    node_link* next = links->next_link(l);
    if (f(l)) return l;
    l = next;
  }
  return nullptr;
}

// Calls f(link) for every visible link of the list, first to last.
template <walk_count kCount = walk_count::once, typename F>
void each_visible_link(const link_list* links, F f) {
  find_visible_link<kCount>(links, [&](node_link* l) {
    f(l);
    return false;
  });
}

// Whether f(link) answers true for every visible link of the list; the
// walk stops at the first false.
template <walk_count kCount = walk_count::once, typename F>
bool all_visible_links(const link_list* links, F f) {
  return !find_visible_link<kCount>(links, [&](node_link* l) { return !f(l); });
}

// The first visible dimension link of the node for which f(link,
// dimension) answers true, or null; links without a dimension are passed
// over.
template <walk_count kCount = walk_count::once, typename F>
d_link* find_visible_dimension(const geometry_node* n, F f) {
  return static_cast<d_link*>(find_visible_link<kCount>(n->dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    return d && f(static_cast<d_link*>(l), d);
  }));
}

// Whether f(link, dimension) answers true for every visible dimension link
// of the node; the walk stops at the first false.
template <walk_count kCount = walk_count::once, typename F>
bool all_visible_dimensions(const geometry_node* n, F f) {
  return !find_visible_dimension<kCount>(n, [&](d_link* l, d_node* d) { return !f(l, d); });
}

// Calls f(link, dimension) for every visible dimension link of the node
// that carries a dimension, first to last.
template <walk_count kCount = walk_count::once, typename F>
void each_visible_dimension(const geometry_node* n, F f) {
  find_visible_dimension<kCount>(n, [&](d_link* l, d_node* d) {
    f(l, d);
    return false;
  });
}

// The first link of the list, hidden ones included, for which f(link)
// answers true, or null.
template <typename F>
node_link* find_link(const link_list* links, F f) {
  if (!links) return nullptr;
  for (node_link* l = links->first_link(); l;) {
    node_link* next = links->next_link(l);
    if (f(l)) return l;
    l = next;
  }
  return nullptr;
}

// Calls f(link) for every link of the list, hidden ones included.
template <typename F>
void each_link(const link_list* links, F f) {
  find_link(links, [&](node_link* l) {
    f(l);
    return false;
  });
}

// Calls f(link) for every dimension link of the node, hidden ones
// included.
template <typename F>
void each_dimension_link(const geometry_node* n, F f) {
  each_link(n->dimension_links, [&](node_link* l) { f(static_cast<d_link*>(l)); });
}

// The first hidden link of the list, the one after the visible ones, or
// null.
inline node_link* first_hidden_link(const link_list* links) {
  node_link* l = links->first_link();
  for (int i = 0; l && i < links->visible; ++i) l = links->next_link(l);
  return l;
}

// The visible dimension link at position i of the node, or null: for the
// walks that keep their place by position, so that the link after one the
// walk hid comes next.
inline d_link* visible_link_at(const geometry_node* n, int i) {
  const link_list* links = n->dimension_links;
  if (i >= links->visible) return nullptr;
  // Walks that take the links one place after another go on from the last
  // place while the list has not changed, so that a node carrying every
  // link of a drawing is not walked from its head for each of them.
  node_link* l = links->first_link();
  int at = 0;
  if (links->place_changes == links->changes() && links->place_index <= i && links->place_link) {
    l = links->place_link;
    at = links->place_index;
  }
  while (l && at < i) {
    l = links->next_link(l);
    ++at;
  }
  links->place_changes = links->changes();
  links->place_index = i;
  links->place_link = l;
  return static_cast<d_link*>(l);
}

// Resumes a visible walk over any link list (none for a null list), with
// the count read as kCount says.
template <walk_count kCount>
struct visible_list_cursor {
  const link_list* links = nullptr;
  node_link* next = nullptr;
  int i = 0;
  int count = 0;
  visible_list_cursor() = default;
  explicit visible_list_cursor(const link_list* l)
      : links(l), next(l ? l->first_link() : nullptr), count(l ? l->visible : 0) {}
  node_link* take() {
    if (!next || i >= (kCount == walk_count::live ? links->visible : count)) return nullptr;
    node_link* l = next;
    next = links->next_link(l);
    ++i;
    return l;
  }
};

// Resumes each_visible_link over a node's dimension links (a link with no
// dimension is still counted).
struct visible_cursor : visible_list_cursor<walk_count::once> {
  visible_cursor() = default;
  explicit visible_cursor(const geometry_node* n) : visible_list_cursor(n->dimension_links) {}
  d_link* take(const geometry_node*) { return static_cast<d_link*>(visible_list_cursor::take()); }
};

// Resumes each_link over a node's dimension links: the next link is read
// up front.
struct link_cursor {
  node_link* next;
  explicit link_cursor(const geometry_node* n) : next(n->dimension_links->first_link()) {}
  d_link* take(const geometry_node* n) {
    node_link* l = next;
    if (l) next = n->dimension_links->next_link(l);
    return static_cast<d_link*>(l);
  }
};

// A search that reads the next link only once it is done with the last
// one, and (kVisibleOnly) the visible count at every step, so that what it
// did at one link decides where it goes on; it ends at the first null.
template <bool kVisibleOnly>
struct live_cursor {
  node_link* last = nullptr;
  int i = 0;
  d_link* take(const geometry_node* n) {
    link_list* links = n->dimension_links;
    node_link* l = last ? links->next_link(last) : (i == 0 ? links->first_link() : nullptr);
    if (!l || (kVisibleOnly && i >= links->visible)) {
      last = nullptr;
      i = -1;
      return nullptr;
    }
    last = l;
    ++i;
    return static_cast<d_link*>(l);
  }
};
using live_visible_cursor = live_cursor<true>;
using live_link_cursor = live_cursor<false>;

}  // namespace ksl

#endif
