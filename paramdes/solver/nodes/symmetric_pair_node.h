// Two geometries X and Y that a symmetric dimension makes mirror images in
// an axis, placed together: X is placed by the dimensions of both members
// (Y's seen through the mirror) and Y then follows as X's mirror image.  A
// dimension between X and Y themselves (a direct link) is handled by the
// direct routines below; every other combination goes through the mirrored
// entries of the placement dispatch.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_SYMMETRIC_PAIR_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_SYMMETRIC_PAIR_NODE_H

#include <cstdint>
#include <vector>

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

class d_link;
class d_node;
class dimension_record;
class pointer_stack;
struct pair_problem;

class symmetric_pair_node : public geometry_node {
 public:
  // No geometry of its own, linked at the head of the list.  The links are
  // taken from the stack bottom first (the order they were collected in);
  // an equal-radius link between X and Y is kept aside, not placed by.
  symmetric_pair_node(pointer_stack& links, d_node* symmetric, node_list* list);
  ~symmetric_pair_node() override = default;

  void erase() override;
  int is_internal() const override { return 1; }
  int placement_kind() override { return 3; }
  void spread_not_changed() override;
  void spread_not_consistent() override;
  int place_by_pairs() override;
  bool place(int ignored, int carry, int record_moves) override;
  void set_under_defined() override;
  void hide_chain_links() override;
  void unhide_chain_links() override;

  // X: the first end of the symmetric dimension; Y: its second end.
  geometry_node* first_member() const;
  geometry_node* second_member() const;
  geometry_node* axis_node() const;
  // The links that place: all of them but the kept-back angular one of a
  // line triple.
  int placing_count() const { return link_count - line_triple; }

  std::vector<d_link*> links;
  int link_count = 0;
  d_node* symmetric = nullptr;
  d_node* equal_radius = nullptr;
  int direct = 0;       // some link joins X and Y
  int line_triple = 0;  // X a line with three links; the angular one kept last
};

// Records the sense, retires the pair's links and takes X and Y over; 1 when
// reduced, 0 otherwise (the builder then erases the node).
int pair_reduce(symmetric_pair_node* node, node_list* work_list);

// With the member that has exactly one radius constraint (X first): both
// radii set to its target, 1; a target below the linear resolution -1;
// neither member with exactly one radius constraint 0.
int settle_pair_radius(geometry_node* x, geometry_node* y);

// Direct routines: sense recording and placement of a pair whose link
// (the first one given) joins X and Y.  They move the members themselves.
int record_direct_one(d_node* symmetric, d_link* link);
int record_direct_two(d_node* symmetric, d_link* la, d_link* lb);
int place_direct_one(d_node* symmetric, d_link* link, int sense_code);
int place_direct_two(d_node* symmetric, d_link* la, d_link* lb, int sense_code);

// Their leaves.  p is the direct problem of a link L (moving = L's own
// end, reference = its far end); a and b those of two links, a the direct
// one; axis the axis's geometry record; x and y the two members, whose
// geometry the problems' moving records are.
int record_symmetric_point(pair_problem& p, const geometry_record& axis);
int record_symmetric_lines(pair_problem& p, const geometry_record& axis);
int place_symmetric_points(pair_problem& p, const geometry_record& axis, geometry_node* x,
                           geometry_node* y);
int place_symmetric_lines(pair_problem& p, const geometry_record& axis, int sense_code,
                          geometry_node* x, geometry_node* y);
int record_point_pair_and_one(pair_problem& a, pair_problem& b, const geometry_record& axis);
int place_point_pair_and_one(pair_problem& a, pair_problem& b, const geometry_record& axis,
                             int sense_code, geometry_node* x, geometry_node* y);
int record_line_pair_and_point(pair_problem& a, pair_problem& b, const geometry_record& axis);
int place_line_pair_and_point(pair_problem& a, pair_problem& b, const geometry_record& axis,
                              int sense_code, geometry_node* x, geometry_node* y);
int record_line_pair_distance(pair_problem& a, pair_problem& b, const geometry_record& axis);
int place_line_pair_distance(pair_problem& a, pair_problem& b, const geometry_record& axis,
                             const dimension_record& symmetric_record, int sense_code,
                             geometry_node* x, geometry_node* y);

}  // namespace ksl

#endif
