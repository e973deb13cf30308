// Links between constraints and the geometry nodes they constrain.  A link
// sits in a link list of its geometry node and names the constraint at its
// other side.  The visible links are always the first ones of a list; hidden
// links follow them.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NODE_LINK_H
#define TARVEX_PARAMDES_SOLVER_NODES_NODE_LINK_H

#include <cstdint>

#include "paramdes/solver/kit/list.h"

namespace ksl {

class geometry_node;
class constraint_node;
class node_link;
class d_link;

class link_list : public list_head, public pool_allocated {
 public:
  explicit link_list(geometry_node* owner) : owner(owner) {}
  inline node_link* first_link() const;
  inline node_link* next_link(const node_link* l) const;

  // The count first, into the padding behind the list head, which the
  // walks read with the first link.
  int32_t visible = 0;
  geometry_node* owner;
  // Links removed from the list, for what remembers links of it.
  uint64_t removals = 0;
  // Moves when a dimension with a link in the list may have become or
  // ceased to be plainly rigid (d_node::is_plain_rigid), or had its rigid
  // flag changed, while its link stayed, and when a plainly rigid link
  // leaves: a kept choice of the list's rigid links is made again.
  uint64_t rigid_changes = 0;
  // The last link found by its place (visible_link_at), and the list's
  // change count then.
  mutable uint64_t place_changes = ~uint64_t{0};
  mutable node_link* place_link = nullptr;
  mutable int32_t place_index = 0;
  // The node's number in the side table last filled with it (see
  // nodes/node_entries.h).
  mutable int32_t table_entry = -1;
};

// Whether the first `visible` links of the list are exactly its links not
// hidden: what every walk over visible links relies on.
bool visible_links_lead(const link_list* links);

class node_link : public list_element {
 public:
  // At the head of the list, visible.
  node_link(constraint_node* constraint, link_list* list);
  void remove() override;

  // A visible link moves to the back and becomes hidden; answers its list,
  // or null when it was hidden already.
  link_list* hide();
  // A hidden link moves to the head and becomes visible; null when visible.
  link_list* unhide();
  // The node whose list holds the link; a set member answers its set.
  geometry_node* geometry() const;
  // The node whose list holds the link, set member or not.
  geometry_node* holder() const { return list() ? list()->owner : nullptr; }
  // Into the dimension link list of another node, at its head (a hidden link
  // stays hidden, at the back).
  void move_to_node(geometry_node* node);
  // The far end of a chain of free nodes that each hang on the one visible
  // link of this dimension's partner.
  d_link* chain_end() const;
  // Whether the constraint acts on the centre only at this end.
  bool acts_on_centre_only() const;
  // Whether this end acts on the centre of the other node, a circle.
  bool touches_circle(const geometry_node* other) const;
  // Tells the owning system's notification hook about this end.
  void notify_hook() const;

  link_list* list() const { return static_cast<link_list*>(owning_list()); }

  int32_t hidden = 0;
  constraint_node* constraint;
};

// One per end of a dimension node.
class d_link : public node_link {
 public:
  using node_link::node_link;
  // The node at the other end (the holder of the partner's list).
  geometry_node* far_node() const { return partner ? partner->holder() : nullptr; }
  d_link* partner = nullptr;
};

// The link of a radius constraint to its circle or ellipse.
class r_link : public node_link {
 public:
  using node_link::node_link;
};

// The link of a radius tie into the link list of its radius helper node.
class helper_link : public node_link {
 public:
  using node_link::node_link;
};

inline node_link* link_list::first_link() const { return static_cast<node_link*>(first()); }
inline node_link* link_list::next_link(const node_link* l) const {
  return static_cast<node_link*>(after(l));
}

// Coefficient and application term of one term of an equation.
struct term_record {
  double coefficient = 0.0;
  void* term = nullptr;
};

// A term of an equation, or the value link of a constraint whose value a
// variable node carries (then without term record), in the variable's list.
class equation_term : public node_link {
 public:
  equation_term(constraint_node* constraint, link_list* list, const term_record* term = nullptr);
  ~equation_term() override;

  term_record* term = nullptr;  // owned
};

}  // namespace ksl

#endif
