// Local classification, reduction and placement of geometry nodes: the
// free routines beside the geometry_node operations of the same family.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NODE_REDUCTION_H
#define TARVEX_PARAMDES_SOLVER_NODES_NODE_REDUCTION_H

#include <cstdint>

namespace ksl {

class geometry_node;
class geometry_record;
class dimension_record;
class constraint_node;
class node_list;
class pointer_stack;
class d_link;

// Computes, stores and answers the weight by which the placement queue
// orders ready nodes: 2.0 for at most one placing link, 0.0 for three, 1.0
// for a circle with a free radius, else how well the two loci cross.
double placement_priority(geometry_node* node);
// The two-link weight from the own-end geometries, far geometries and
// records of the two links.
double two_link_weight(const geometry_record& x1, const geometry_record& f1,
                       const dimension_record& r1, const geometry_record& x2,
                       const geometry_record& f2, const dimension_record& r2);
// Queues the node that stands for the geometry (unless it is solved
// already) and answers it; null when there is nothing to do for it.
geometry_node* reduce_into(geometry_node* node, node_list* list);
// While the geometry list is sorted by resolve steps nothing changes the
// links, classes or freedoms that a walk along distances between lines
// reads, so the walk's answer for a group of lines, when it does not
// depend on the line it starts from, is kept for the other members.  The
// sorting opens a round and closes it; anything inside that may change
// the graph (a trial solve) ends the round early.
void open_line_walk_memo();
void close_line_walk_memo();

// Whether the node's resolve step answers 0 while its class is not a centre
// split.
bool not_placeable(geometry_node* node);
// Depth first through the dimensions that fix the kind: marks and pushes
// every node reached.  FALSE at a set member, or when counting and a node's
// unrelated links exceed its freedoms; asked to stop at a fixed geometry,
// FALSE too as soon as one is ahead (the group then holds it).
bool gather_linked(geometry_node* node, pointer_stack& stack, uint32_t bit, int kind,
                   bool count_flag, int count, constraint_node* arrival, bool stop_at_fixed = false);
// The links that leave the group that dimensions of the kind join.
void collect_group_links(geometry_node* node, int kind, pointer_stack& stack);
// Pushes the links that a node class uses.
void collect_code_links(geometry_node* node, int code, pointer_stack& stack);
// Whether the circle can carry the radius its group's leaving dimensions
// settle: every member of its rigid group has a free radius and no member is
// tied by an equal radius or a relation of the partner kind.
bool is_radius_carrier(geometry_node* m, int kind);
// Every radius constraint of the node retires its value link.
void retire_radius_values(geometry_node* node);
// Whether three links of a point or circle cannot place it (their far ends
// are placed in a way that leaves the node undetermined).
bool triple_degenerate(geometry_node* node, d_link* la, d_link* lb, d_link* lc, bool no_touch);

}  // namespace ksl

#endif
