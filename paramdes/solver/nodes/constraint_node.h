// A constraint of the graph: a dimension between two geometries (d_node), a
// radius on one circle or ellipse (r_node) or an equation over variables.
// It lies in one constraint list of its system and reaches its geometry
// nodes through links in their link lists.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_CONSTRAINT_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_CONSTRAINT_NODE_H

#include <cstdint>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/node_lists.h"

namespace ksl {

class d_node;
class r_node;
class e_node;

class constraint_node : public list_element {
 public:
  explicit constraint_node(constraint_list* list);
  ~constraint_node() override;

  // Erases the value variable, deletes the record, unlinks and deletes the
  // node.
  virtual void erase();
  virtual int32_t set_state(int32_t code) { return state = code; }
  virtual dimension_record* record() { return record_; }
  virtual d_status merge_status(d_status s);
  // Start of an evaluation.
  virtual int reset();
  virtual void restore_ends() {}
  virtual void retire(int32_t code) {}
  virtual d_node* as_d_node() { return nullptr; }
  virtual r_node* as_r_node() { return nullptr; }
  virtual e_node* as_e_node() { return nullptr; }
  virtual int32_t d_type() const { return 0; }
  virtual void report_all(int32_t longevity_value) {}

  void lower_state(int32_t code) {
    if (code < state) set_state(code);
  }
  void lower_to_not_changed() { lower_state(kStateNotChanged); }
  d_status status_of_state() const;
  static d_status better_d_status(d_status a, d_status b);
  void save_state();
  void swap_saved();
  void prepare_rerun();
  void report_changed_status();
  void set_longevity_default(bool flag);
  bool is_d_node() { return as_d_node() != nullptr; }
  bool is_r_node() { return as_r_node() != nullptr; }
  bool is_e_node() { return as_e_node() != nullptr; }
  geometry_node* value_variable() const;
  constraint_list* list() const { return static_cast<constraint_list*>(owning_list()); }

  int32_t state = kStateUnsolved;
  int32_t previous_state = kStateUnsolved;
  dimension_record* record_ = nullptr;  // owned
  node_link* first_link = nullptr;
  node_link* value_link = nullptr;
  void* group = nullptr;
  int32_t longevity = kNoPendingChange;
  int32_t type_field = 0;
  d_status status = D_UNKNOWN;
  d_status previous_status = D_UNKNOWN;
};

// A dimension between two geometry nodes.
class d_node : public constraint_node {
 public:
  // Links an end into each node's dimension links (partners of each other).
  d_node(ad_candidate* candidate, geometry_node* first, geometry_node* second,
         constraint_list* list, void* app_dimension);

  void erase() override;
  int reset() override;
  void restore_ends() override;
  void retire(int32_t code) override;
  d_node* as_d_node() override { return this; }
  int32_t d_type() const override { return record_->type; }

  // Counts its equations and makes its end links and value link visible.
  void activate();
  // Records which of the possible arrangements the two ends are in.
  void capture_sense();
  void count_equations();
  geometry_node* first_end() const { return link1()->geometry(); }
  geometry_node* second_end() const { return link1()->partner->geometry(); }
  d_link* link1() const { return static_cast<d_link*>(first_link); }

  int32_t sense = 0;
  int32_t equation_count = 1;
  int32_t rigid = 0;
  geometry_node* initial_first = nullptr;
  geometry_node* initial_second = nullptr;
  d_node* substitute = nullptr;

 private:
  void compute_rigid();
};

// A radius dimension on one circle or ellipse.
class r_node : public constraint_node {
 public:
  r_node(ad_candidate* candidate, geometry_node* node, constraint_list* list, void* app_dimension);

  void erase() override;
  r_node* as_r_node() override { return this; }
  int32_t d_type() const override { return record_->type; }
  geometry_node* circle() const { return first_link->geometry(); }
};

}  // namespace ksl

#endif
