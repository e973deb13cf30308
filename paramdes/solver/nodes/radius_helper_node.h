// A radius shared by several circles, carried as an unknown of its own:
// each circle is tied to the helper by a radius_link_node, so that the
// helper's one freedom replaces the circles' separate radius freedoms.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_RADIUS_HELPER_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_RADIUS_HELPER_NODE_H

#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

class radius_link_node;
class r_node;

class radius_helper_node : public geometry_node {
 public:
  // No geometry, solve state 1, no links yet.
  radius_helper_node(geometry_node* circle, node_list* list);
  ~radius_helper_node() override;

  // Erases every radius link on the helper, then the helper.
  void erase() override;
  int is_internal() const override { return 1; }
  // Reduced only when no helper link is visible any more.
  int reduce(node_list* target, node_list* pending, constraint_list* internal) override;
  int resolve_step(geometry_node** partner, int argument) override;
  bool place(int mode, int argument, int flag) override;
  void set_under_defined() override;

  // Whether the radius is given: the helper's circle is fixed or has a
  // visible radius constraint that is not a tie.
  bool radius_given() const;
  // The visible radius dimension on the helper's circle (null: none).
  r_node* radius_dimension() const;
  // The radius a solved radius dimension gives the helper's circle (for
  // the tie of a copy, one still waiting in the analysis too), or the
  // radius of the circle when it is fixed, answering true; else the
  // radius of the first tied circle in state 1, else of the last, as
  // drawn or placed, answering false.
  bool radius_of(double* radius, const geometry_node* tied) const;
  // The circle whose radius radius_of reads (null: none).
  geometry_node* radius_source() const;
  void hide_helper_link(radius_link_node* r);
  void queue_for(radius_link_node* r, node_list* list);
  bool equation_test(const radius_link_node* r) const;
  void release_link(radius_link_node* r);
  void queue_circle(node_list* list);

  link_list* helper_links;
  geometry_node* circle;
};

}  // namespace ksl

#endif
