// Radius constraints: an r_node holds the radius (or an ellipse's major or
// minor radius) of one circle or ellipse; a radius_link_node ties a circle
// to the radius_helper_node that carries a radius several circles share.
// Included by constraint_node.h; include that header.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_RADIUS_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_RADIUS_NODE_H

#include <cstdint>
#include <functional>

#include "paramdes/solver/nodes/constraint_node.h"

namespace ksl {

class radius_helper_node;

class r_node : public constraint_node {
 public:
  // Without application dimension and candidate the node has no record.
  r_node(ad_candidate* candidate, geometry_node* node, constraint_list* list, void* app_dimension);

  void erase() override;
  int reset() override;
  void retire_solved() override;
  void retire(int32_t code) override;
  void queue_value_variable(node_list* list) override;
  r_node* as_r_node() override { return this; }
  double residual(numeric_group* ns) override;
  void queue_geometries(node_list* list) override;
  void traverse(node_visitor* visitor, uint32_t argument) override;
  bool measure(double* value) override;
  void finish(int32_t code) override;
  void queue_dependants(node_list* list) override;
  bool value_determined() override;
  int32_t d_type() const override { return record_ ? record_->type : KSL_RADIUS; }
  // Mode 2 writes a warning to the standard error stream when not satisfied.
  bool satisfied(int ignored, int mode) override;
  bool value_free() override { return value_link != nullptr; }
  void report_all(int32_t longevity_value) override;
  bool record_test_for(const dimension_record* r, const geometry_node* node) override;

  // Added operations, in the order radius_link_node overrides them.
  // The circle's radius was placed: solved, link hidden.
  virtual void retire_solved_link();
  // The value variable was placed: solved, value link hidden.
  virtual void retire_value_link2();
  // 1 while the link to the circle is visible.
  virtual int32_t active_equations() const { return first_link && !first_link->hidden ? 1 : 0; }
  virtual bool target_value(int* kind, double* value) const;
  virtual bool is_radius_link() const { return false; }
  virtual bool is_last_helper_link() const { return false; }
  virtual void queue_circle(node_list* list);
  // The freedoms taken from the circle: none when a variable carries the
  // value.
  virtual int32_t takes_freedom(int mode) const { return value_link ? 0 : 1; }
  virtual void queue_helper(node_list* list) {}
  virtual geometry_node* helper() const { return nullptr; }
  virtual void mark_sides() {}
  virtual void clear_sides() {}
  virtual bool set_candidate_value(double value);
  virtual bool accepts_any(int flag) const { return true; }

  // The circle or ellipse, even when it is a set member.
  geometry_node* circle() const { return first_link->holder(); }
};

class radius_link_node : public r_node {
 public:
  radius_link_node(geometry_node* circle, radius_helper_node* helper, constraint_list* list);

  void erase() override;
  void queue_value_variable(node_list* list) override;
  void finish(int32_t code) override;
  void retire_solved_link() override;
  void retire_value_link2() override;
  int32_t active_equations() const override;
  bool target_value(int* kind, double* value) const override;
  bool is_radius_link() const override { return true; }
  bool is_last_helper_link() const override;
  void queue_circle(node_list* list) override;
  int32_t takes_freedom(int mode) const override;
  void queue_helper(node_list* list) override;
  geometry_node* helper() const override;
  void mark_sides() override;
  void clear_sides() override;
  bool set_candidate_value(double) override { return false; }
  bool accepts_any(int flag) const override { return flag && active_equations() == 1; }

  // Erases the helper with both its links when they are its last two,
  // else this link alone.
  void dissolve();
  radius_helper_node* helper_node() const;

  helper_link* link_to_helper;
  int32_t equation_mode = 0;  // 0 counted, 1 one equation, 2 none
};

// The first value read of each kind of radius (a circle's radius, an
// ellipse's major and minor radius), against which the later ones of that
// kind are compared.
struct said_radii {
  double first[3] = {0.0, 0.0, 0.0};
  bool have[3] = {false, false, false};
};

// Reads the values the radius dimensions on the circle ask, in link
// order, against the first value read so far of the same kind (an
// ellipse's major and minor radius are two values, not one said twice):
// true at the first that differs from it by more than the kit's
// resolution.  Walked along an equal-radius chain it tells radii said
// differently for circles that must be equal.
bool said_radius_differs(const geometry_node* circle, said_radii* read);

// Calls visit with the circle and then with each circle that equal radii
// make one with it, until visit answers true; answers whether one did.
bool any_on_equal_radius_chain(const geometry_node* circle,
                               const std::function<bool(const geometry_node*)>& visit);

}  // namespace ksl

#endif
