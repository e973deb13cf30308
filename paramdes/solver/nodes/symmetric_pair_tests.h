// Questions about geometries that a symmetric dimension makes mirror images
// of each other in an axis: whether a geometry is its own mirror, whether two
// are mirrors, which is a node's partner, and whether a node and its partner
// form a pair that the symmetric pair node can place (local code 5).  Group
// comparisons use the rigid part numbers; only visible links are seen.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_SYMMETRIC_PAIR_TESTS_H
#define TARVEX_PARAMDES_SOLVER_NODES_SYMMETRIC_PAIR_TESTS_H

namespace ksl {

class constraint_node;
class d_node;
class geometry_node;
class node_list;
class pointer_stack;

// Whether g is its own mirror image in the axis.
bool is_own_mirror(geometry_node* g, geometry_node* axis);
// Whether g's concentric or rigid group has a coincident dimension to the
// axis's group.
bool lies_on_axis(geometry_node* g, geometry_node* axis);
// Whether b is a's mirror image in the axis.
bool mirror_images(geometry_node* a, geometry_node* b, geometry_node* axis);
// Flag clear: same class; flag set: mirror images, or two lines of one
// direction class along or across the axis.
bool mirror_related(geometry_node* a, geometry_node* b, geometry_node* axis, bool flag);
// The node's mirror image (the node itself when self-symmetric), or null.
geometry_node* symmetric_partner(geometry_node* node, geometry_node* axis);
// Whether a symmetric dimension to the partner's group about the axis's
// group is reached from the node through rigid dimensions.
bool reaches_symmetric(geometry_node* node, geometry_node* partner, geometry_node* axis,
                       constraint_node* skip);
// kSymmetricPair when the node and its partner form a placeable symmetric
// pair, else kNotReducible.
int symmetric_pair_test(geometry_node* node);
// Pushes the links of the pair (the node's, then its partner's) and gives
// out the symmetric dimension; equal-radius links only when asked for.
// Answers the partner, or null when the node has none.
geometry_node* collect_symmetric_links(geometry_node* node, pointer_stack& stack, d_node** out,
                                       bool with_equal_radius);
// -1 not placeable, 1 some reached geometry is itself classifiable, 0
// otherwise.
int symmetric_readiness(geometry_node* node);
// 1 when a symmetric pair node was built in the list and reduced itself
// into the target list, else 0.
int build_symmetric_pair(geometry_node* node, node_list* list, node_list* target);
// Sets (and answers) the node's placement weight.
double symmetric_pair_weight(geometry_node* node);
// Whether one of the node's visible links is a symmetric half.
bool has_internal13_link(geometry_node* node);

}  // namespace ksl

#endif
