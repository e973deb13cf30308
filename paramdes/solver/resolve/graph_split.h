// Resolving by graph split.  The constraint graph of the unresolved geometry
// is divided, by the Hopcroft-Tarjan split into biconnected and
// triconnected components, into blocks that hang on the rest at one
// geometry (made into a rigid_member_node) or at two (a rigid_pair_node).
// Every walk here keeps its own explicit stack, so the depth of the
// depth-first tree costs heap, not call stack.
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_GRAPH_SPLIT_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_GRAPH_SPLIT_H

#include <cstdint>
#include <deque>
#include <vector>

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/node_lists.h"
#include "paramdes/solver/resolve/resolving_links.h"

namespace ksl {

class d_link;
class d_node;
class geometry_node;
class node_link;
class rigid_node;
struct resolver_component;
struct resolver_edge;

// One rigid group of the graph.
struct resolver_vertex {
  geometry_node* node = nullptr;  // null for the two ground vertices
  int32_t number = 0;
  resolver_vertex* low1 = nullptr;
  resolver_vertex* low2 = nullptr;
  resolver_vertex* high = nullptr;
  resolver_vertex* first_child = nullptr;
  resolver_vertex* split_child = nullptr;
  resolver_edge* tree_in = nullptr;
  int32_t degree = 0;
  int32_t descendants = 1;
  std::vector<resolver_edge*> adjacency;
  resolver_vertex* father() const;
};

struct resolver_edge {
  node_link* link = nullptr;  // null for virtual edges and edges to ground
  bool starts_path = false;
  resolver_vertex* source = nullptr;
  resolver_vertex* target = nullptr;
  resolver_edge* twin = nullptr;
  resolver_component* component = nullptr;
  bool is_tree_arc() const;
};

struct resolver_component {
  std::vector<resolver_edge*> edges;  // the last one is the top edge
  int32_t kind = 1;                   // 0 bond, 1 triangle, 2 general
  int32_t split_class = 0;            // 0 one hinge, 1 separation pair, 2 root
  resolver_edge* parent_edge = nullptr;
  resolver_component* parent = nullptr;
  resolver_component* merged_into = nullptr;
  void add(resolver_edge* e);
};

// One strategy of one resolving pass.
class resolver {
 public:
  resolver(pointer_stack* derived_nodes, node_list* unresolved, node_list* pending,
           node_list* derived, constraint_list* internal_dimensions,
           constraint_list* internal_radii);
  virtual ~resolver();
  resolver(const resolver&) = delete;
  resolver& operator=(const resolver&) = delete;

  // Builds the graph reachable from the node, splits it and makes the
  // rigid nodes of its blocks; every reached node takes the mark.
  virtual void analyse(geometry_node* node, uint32_t mark);
  virtual int translation_only() const { return 1; }
  virtual bool accepts(const d_node* d) const;
  virtual bool is_ground(const resolver_vertex* v) const { return false; }
  virtual void low_from_child(resolver_vertex* v, resolver_vertex* w);
  virtual void low_from_frond(resolver_vertex* v, resolver_vertex* w);
  virtual void order_adjacency();
  virtual void number_vertices(resolver_vertex* root);
  virtual void before_tree_arc(resolver_edge* e, resolver_vertex* v, resolver_vertex* w);
  virtual void after_tree_arc(resolver_edge* e, resolver_vertex* v, resolver_vertex* w);
  virtual void at_frond(resolver_edge* e, resolver_vertex* v, resolver_vertex* w);
  virtual bool same_vertex(const resolver_vertex* a, const resolver_vertex* b) const {
    return a == b;
  }
  virtual bool splits_block(const resolver_vertex* v, const resolver_vertex* w) const;
  virtual void find_split_pairs(resolver_vertex* v, resolver_vertex* w);

  // Analyses every unmarked fixed node of the list, then every other
  // unmarked node; the copies made go back to the unresolved list.
  void run_over_list(uint32_t mark);

  // The components of the last analysis, kept for inspection until the
  // next one starts (the graph objects themselves are freed).
  struct component_summary {
    int32_t kind;
    int32_t split_class;
    int32_t edges;
  };
  const std::vector<component_summary>& last_components() const { return summary_; }

 protected:
  // Graph construction.
  resolver_vertex* new_vertex(geometry_node* node);
  resolver_edge* new_edge(resolver_vertex* source, resolver_vertex* target, node_link* link);
  resolver_component* new_component(int32_t kind, int32_t split_class);
  void build(geometry_node* start, uint32_t mark);
  resolver_vertex* build_group(geometry_node* node, uint32_t mark, node_link* arrival);

  // Path search and its pieces.
  void search_paths(resolver_vertex* root);
  void close_bond(resolver_vertex* v, resolver_vertex* x);
  void make_block(resolver_edge* e, resolver_vertex* v, resolver_vertex* w);
  resolver_edge* copy_tree_arc_into(resolver_component* c, resolver_vertex* v);
  void push_triple(int32_t h, resolver_vertex* a, resolver_vertex* b);
  static bool in_subtree(const resolver_vertex* x, const resolver_vertex* root);
  resolver_edge* top_edge() const { return edge_stack_.empty() ? nullptr : edge_stack_.back(); }
  resolver_edge* pop_edge();

  // After the split.
  void settle_parents();
  resolver_component* live(resolver_component* c) const;
  void merge_component(resolver_component* c, resolver_component* parent);
  void merge_components();
  void make_rigid_nodes();
  bool make_member_node(resolver_component* c);
  bool make_pair_node(resolver_component* c);
  int32_t hinge_dimension_type(resolver_component* c, geometry_node* a, geometry_node* b);
  void free_graph();

  pointer_stack* derived_nodes_;
  node_list temporary_;
  node_list* unresolved_;
  node_list* pending_;
  node_list* derived_;
  constraint_list* internal_dimensions_;
  constraint_list* internal_radii_;
  std::vector<resolver_edge*> edge_stack_;
  struct triple {
    int32_t h;
    resolver_vertex* a;  // null: end-of-segment marker
    resolver_vertex* b;
  };
  std::vector<triple> triples_;
  std::deque<resolver_vertex> vertices_;
  std::deque<resolver_component> components_;
  std::deque<resolver_edge> edges_;
  std::vector<geometry_node*> numbered_nodes_;
  std::vector<d_link*> pending_links_;  // candidate edges of the vertex just built
  chain_verdicts chain_verdicts_;       // kept while one split is built
  int32_t counter_ = 0;
  bool new_path_ = true;
  resolver_vertex* ground1_ = nullptr;
  resolver_vertex* ground2_ = nullptr;
  std::vector<component_summary> summary_;
};

// The three strategies of the split, run in this order by resolve.
//
// The rotating split: every dimension makes an edge, and the rigid nodes of
// its blocks may also rotate.
class rotating_split : public resolver {
 public:
  using resolver::resolver;
  int translation_only() const override { return 0; }
};

// The translating split: angular dimensions make no edges and the rigid
// nodes only translate.
class translating_split : public resolver {
 public:
  using resolver::resolver;
  bool accepts(const d_node* d) const override;
};

// The sliding split: the lines of one direction class stand together for
// the ground, and a block that hangs on one point and on that ground (it
// may slide along the class's direction) becomes a pair node.  Run once per
// direction class that holds more than one line of the analysed part.
class sliding_split : public resolver {
 public:
  using resolver::resolver;
  void analyse(geometry_node* node, uint32_t mark) override;
  bool accepts(const d_node* d) const override;
  bool is_ground(const resolver_vertex* v) const override;
  void low_from_child(resolver_vertex* v, resolver_vertex* w) override;
  void low_from_frond(resolver_vertex* v, resolver_vertex* w) override;
  void order_adjacency() override;
  void number_vertices(resolver_vertex*) override {}
  void before_tree_arc(resolver_edge*, resolver_vertex*, resolver_vertex*) override {}
  void after_tree_arc(resolver_edge*, resolver_vertex*, resolver_vertex*) override {}
  void at_frond(resolver_edge*, resolver_vertex*, resolver_vertex*) override {}
  bool same_vertex(const resolver_vertex* a, const resolver_vertex* b) const override;
  bool splits_block(const resolver_vertex* v, const resolver_vertex* w) const override;
  void find_split_pairs(resolver_vertex* v, resolver_vertex* w) override;

  int32_t direction_class() const { return direction_; }

 private:
  // The ground line a vertex's subtree reaches (kept in low2), or null.
  resolver_vertex* ground_reach(const resolver_vertex* v) const;
  bool is_resolving_line(const geometry_node* n) const;

  int32_t direction_ = 0;
};

// The resolving step after the pre-pass: the rotating, the translating and
// the sliding split, then the
// rigid nodes are offered to reduction or dissolved.  True when an offer
// made progress.
bool resolve(constraint_list* internal_dimensions, constraint_list* internal_radii,
             node_list* unresolved, node_list* pending, node_list* derived);

// Makes a copy of the node and of every node rigidly tied to it, each
// attached as the newest copy of its node, with a transferred dimension for
// every rigid link crossed (and for a parallel that keeps two of its lines
// apart).  A copied circle shares its radius with the circle through the
// circle's radius helper (made in the list when there is none), tied to it
// in the internal radius list; without that list it keeps its own radius.
// Answers the node's copy.
geometry_node* copy_rigid_group(geometry_node* node, node_list* into, constraint_list* internal,
                                constraint_list* internal_radii = nullptr);

}  // namespace ksl

#endif
