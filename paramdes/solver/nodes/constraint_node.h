// A constraint of the graph: a dimension between two geometries (d_node), a
// radius on one circle or ellipse (r_node) or an equation over variables.
// It lies in one constraint list of its system and reaches its geometry
// nodes through links in their link lists.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_CONSTRAINT_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_CONSTRAINT_NODE_H

#include <cstdint>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/kit/invariant.h"
#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/node_lists.h"

namespace ksl {

class d_node;
class r_node;
class e_node;
class node_visitor;
class numeric_group;

// How many constraints alive act on touch(): a member of each kind that
// overrides it.  While there are none, a walk that only touches constraints
// can pass over the constraints without reading them.
struct touch_census {
  static inline int live = 0;
  touch_census() { ++live; }
  touch_census(const touch_census&) { ++live; }
  touch_census& operator=(const touch_census&) { return *this; }
  ~touch_census() { --live; }
};

// The virtual operations keep the order in which the node classes list their
// overrides.
class constraint_node : public list_element {
 public:
  explicit constraint_node(constraint_list* list);
  ~constraint_node() override;

  // Erases the value variable, deletes the record, unlinks and deletes the
  // node.
  virtual void erase();
  virtual int32_t set_state(int32_t code) {
    KSL_INVARIANT(is_node_state(code), "a constraint node takes a node state");
    return state = code;
  }
  virtual dimension_record* record() { return record_; }
  virtual void lower_state(int32_t code) {
    KSL_INVARIANT(is_node_state(code), "a constraint node takes a node state");
    if (code < state) set_state(code);
  }
  virtual d_status merge_status(d_status s);
  // Start of an evaluation.
  virtual int reset();
  virtual void restore_ends() {}
  virtual void retire_solved() {}
  // Clears the value link when it is the given link.
  virtual bool drop_value_variable(node_link* link);
  virtual void retire(int32_t code) {}
  virtual int update_pair() { return 0; }
  virtual void retire_value_link() {}
  // Does nothing here; the few kinds that act on it hold a touch_census.
  virtual void touch() {}
  virtual void queue_value_variable(node_list* list) {}
  virtual d_node* as_d_node() { return nullptr; }
  virtual r_node* as_r_node() { return nullptr; }
  virtual e_node* as_e_node() { return nullptr; }
  virtual double residual(numeric_group* ns) { return 0.0; }
  virtual void notify_hook() {}
  virtual void queue_geometries(node_list* list) {}
  // Walks the graph from the constraint's geometries; with no visitor the
  // argument is the mark bit to clear.
  virtual void traverse(node_visitor* visitor, uint32_t argument) {}
  virtual bool measure(double* value) { return false; }
  virtual bool value_for(node_link* link, double* value) { return measure(value); }
  virtual bool consistent_with(geometry_node* variable) { return false; }
  virtual void finish(int32_t code) {}
  virtual void hide_unsolved_links(numeric_group* ns) {}
  virtual void queue_dependants(node_list* list) {}
  virtual void queue_unsolved(numeric_group* ns, node_list* list) {}
  virtual void* group() { return group_; }
  virtual bool value_determined() { return false; }
  virtual int32_t d_type() const { return 0; }
  virtual bool satisfied(int ignored, int mode) { return false; }
  virtual bool value_free() { return false; }
  virtual void report_all(int32_t longevity_value) {}
  virtual bool record_test_for(const dimension_record* r, const geometry_node* node) {
    return false;
  }
  virtual bool record_test_for_pair(const dimension_record* r, const geometry_node* first,
                                    const geometry_node* second) {
    return false;
  }

  // Every change of the record goes through here, which keeps its type
  // beside the list links (record_type) and counts the symmetries.
  void set_record(dimension_record* r);
  // How many constraints alive carry a symmetry or a half of one: while
  // there are none, no node can be one of a symmetric pair, and the test
  // need not read a node's links to learn it.
  static inline int symmetries_live = 0;
  void lower_to_not_changed() { lower_state(kStateNotChanged); }
  d_status status_of_state() const;
  static d_status status_of(int32_t state);
  // Of two statuses the one of lower rank; on equal rank the given one.
  static d_status better_d_status(d_status present, d_status given);
  void save_state();
  void swap_saved();
  void prepare_rerun();
  void report_changed_status();
  void set_longevity_default(bool flag);
  void traverse_with_mark(uint32_t mark) { traverse(nullptr, mark); }
  bool is_d_node() { return as_d_node() != nullptr; }
  bool is_r_node() { return as_r_node() != nullptr; }
  bool is_e_node() { return as_e_node() != nullptr; }
  bool is_angular_d_node();
  geometry_node* value_variable() const;
  constraint_list* list() const { return static_cast<constraint_list*>(owning_list()); }

  // What the sweeps over the constraint list read (the state, the record
  // for the type, the first link for the ends) lies first.  The record's
  // type is kept in the padding behind the list links, so that a sweep
  // asking d_type does not touch the record; a type that does not fit is
  // read from the record.
  static constexpr int16_t kTypeNotKept = INT16_MIN;
  int16_t record_type = kTypeNotKept;
  int32_t state = kStateUnsolved;
  dimension_record* record_ = nullptr;  // owned
  node_link* first_link = nullptr;
  int32_t type_field = 0;
  int32_t previous_state = kStateUnsolved;
  node_link* value_link = nullptr;
  void* group_ = nullptr;
  int32_t longevity = kNoPendingChange;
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
  void retire_solved() override;
  void retire(int32_t code) override;
  int update_pair() override;
  void retire_value_link() override;
  void queue_value_variable(node_list* list) override;
  d_node* as_d_node() override { return this; }
  void notify_hook() override;
  void queue_geometries(node_list* list) override;
  void traverse(node_visitor* visitor, uint32_t argument) override;
  bool measure(double* value) override;
  bool value_for(node_link* link, double* value) override;
  void finish(int32_t code) override;
  void queue_dependants(node_list* list) override;
  // The first end whose geometry is not an unknown of the numeric system
  // (else the second): its link is hidden, or its geometry queued.
  void hide_unsolved_links(numeric_group* ns) override;
  void queue_unsolved(numeric_group* ns, node_list* list) override;
  void* group() override;
  bool value_determined() override;
  int32_t d_type() const override {
    KSL_INVARIANT(record_type == kTypeNotKept || record_type == record_->type,
                  "a dimension keeps its record's type");
    return record_type != kTypeNotKept ? record_type : record_->type;
  }
  // Mode 2 writes a warning to the standard error stream when not satisfied.
  bool satisfied(int ignored, int mode) override;
  // The same test taken between the given geometries in place of the ends
  // (the application's geometries of a dimension whose ends are copies).
  bool satisfied_between(const geometry_record& g1, const geometry_record& g2, int mode);
  bool value_free() override;
  void report_all(int32_t longevity_value) override;
  bool record_test_for_pair(const dimension_record* r, const geometry_node* first,
                            const geometry_node* second) override;

  // Added operations, in the order the dimension classes override them.
  // The measure kind: KSL_ANGLE for the angular types, KSL_DISTANCE for the
  // distance types, else the type.
  virtual int32_t record_class() const;
  // The target of the dimension for the numeric solver.
  virtual bool measure_with_sense(int* kind, double* value);
  // The offset that a typed internal dimension keeps: none here.
  virtual vec offset_vector(int order) { return {0.0, 0.0}; }
  virtual int32_t count_equations();
  // Whether the value is measured from another pair of geometries.
  virtual bool measures_own_value() const { return false; }
  virtual d_node* represented_dimension() { return this; }
  virtual d_node* chain_next() { return nullptr; }
  virtual bool is_chain_head() const { return false; }
  // The owner's joined flag for a typed internal dimension; 0 here.
  virtual int chain_hook45() { return 0; }
  virtual bool substitute_hook() const { return false; }
  virtual dimension_record* solver_record() { return record(); }
  // The symmetry axis of a symmetric dimension; none here.
  virtual geometry_node* axis() const { return nullptr; }
  virtual int32_t current_sense() const { return sense; }
  // Stores the contact points of the present solution into the record's
  // help points.
  virtual void update_help_points();
  virtual bool is_angular() const;
  virtual bool centre_only_at(const geometry_node* node) const;
  // Counts its equations and makes its end links and value link visible.
  virtual void activate();
  virtual void retire_and_queue(node_list* list);
  virtual bool ends_in_sets() const;
  virtual bool pruned_hook(vec* help) { return false; }
  virtual d_node* symmetric_parent() { return nullptr; }
  // The two halves of a symmetric dimension; null here.
  virtual d_node* symmetric_hook58() { return nullptr; }
  virtual d_node* symmetric_hook59() { return nullptr; }
  virtual bool is_within_one_set() const;
  // A part of a symmetry (kind 3 direction, kind 1 position) is implied by
  // other constraints; nothing here.
  virtual void symmetric_hook61(int kind) {}
  virtual void symmetric_hook62(int kind) {}
  // Whether a perpendicular chain's other pair is reached; 0 here.
  virtual int typed_hook63() { return 0; }
  virtual bool is_analysis_only() const { return false; }
  virtual d_node* partner_half() { return nullptr; }
  virtual void hide_chain_links() {}
  virtual void unhide_chain_links() {}

  // Records which of the possible arrangements the two ends are in.
  void capture_sense();
  // The direction along which a directed distance between geometries that
  // are not lines is measured (when out is given); KSL_NOT_DIRECTED for
  // every other dimension, and for a direction relative to a geometry that
  // is not a line node of this system.  The reference line node of a
  // direction relative to a line is given out (when line is given).
  dir_type directed_direction(vec* out, geometry_node** line = nullptr);
  // The deviation measure of the satisfaction test; false when it cannot be
  // taken.
  bool check_measure(double* m, bool with_target);
  bool check_measure(const geometry_record& g1, const geometry_record& g2, double* m,
                     bool with_target);
  // The value the dimension asks for now.
  double present_value();
  // Flips the bits in the mark word; true when any of them was set before.
  bool toggle_mark(uint32_t bits);
  bool joins_parts();
  bool has_rival();
  bool line_parallel_to(const vec& direction) const;
  // Adds a parallel between two lines that a distance keeps apart; true when
  // one was added.
  bool add_implied_parallel(constraint_list* list, bool always);
  d_node* find_parallel() const;
  // Whether find_parallel finds one, read from the end with fewer links.
  bool has_parallel() const;
  bool same_ends(const d_node* other) const;
  // Whether the other dimension, of the same type between the same two
  // geometries, asks for what this one asks: the same value (an angle
  // measured from the other end runs the other way round).
  bool asks_as(d_node* other);
  int record_flag() const { return record_->help_point_count(); }
  bool sense_in_range() const { return sense >= 10 && sense <= 17; }
  void flip_end(const geometry_node* node);
  // The state of a retired dimension after an evaluation.
  void settle_retired_state();
  void update_application() { record_->update_application(); }
  void swap_help_points() { record_->swap_help_points(); }
  bool is_concentric() const { return type_field == KSL_CONCENTRIC || type_field == kOffsetConcentric; }
  bool is_line_distance() const;
  bool is_simple_relation() const;
  // Types that carry a value: distance, angle, radius, identical, the
  // ellipse radii and the internal offset concentric.
  bool is_valued() const;
  bool is_plain_rigid() const;
  // Tells the link lists of both ends that is_plain_rigid, or the rigid
  // flag, may answer otherwise than before (see link_list::rigid_changes).
  void note_rigidity_change();
  bool is_kind(int k) const;
  int kind_code() const;
  bool fixes_kind(int k) const;
  bool ends_related(int k) const;
  bool in_internal_list() const;
  bool is_set_aside() const { return state == kStateTakenOver || state == kStateImplied; }
  bool is_equal_radius() const { return type_field == KSL_EQUAL_RADIUS; }
  void hide_links();
  void unhide_links();
  d_node* acting_node();

  geometry_node* first_end() const { return link1()->holder(); }
  geometry_node* second_end() const { return link1()->partner->holder(); }
  d_link* link1() const { return static_cast<d_link*>(first_link); }
  d_link* link2() const { return link1()->partner; }

  // The small fields lie together, in the padding behind the constraint's
  // own, so that a dimension takes 144 bytes.
  int32_t rigid = 0;
  int16_t sense = 0;  // a measure orientation or direction quadrant: small
  int16_t equation_count = 1;
  // Retired by the analysis as said again by the rest of the drawing (a
  // tangency that two equal circles between parallel sides imply): once
  // placed, it reports over-defined where the geometry meets it.  2: a
  // relation to fixed geometry that the part's other relations already
  // place; it reports over-defined only where nothing else on the part
  // does (a value said after it is the repeat then).
  int32_t implied = 0;
  geometry_node* initial_first = nullptr;
  geometry_node* initial_second = nullptr;
  d_node* substitute = nullptr;

 private:
  void compute_rigid();
};

// The dimension at the other side of a link, or null.
inline d_node* dimension_of(const node_link* l) { return l->constraint->as_d_node(); }

// The i-th link from the top of a stack of links (0 the last pushed).
inline d_link* link_at(const pointer_stack& s, int i) {
  void* p = nullptr;
  s.get(i, &p);
  return static_cast<d_link*>(p);
}

// The end of the other dimension that corresponds to the end of the link
// (its first end for the first link), or null without one.
inline geometry_node* corresponding_end(const node_link* l, const d_node* other) {
  if (!other) return nullptr;
  return l == l->constraint->first_link ? other->first_end() : other->second_end();
}

}  // namespace ksl

// The radius node classes complete the constraint family.
#include "paramdes/solver/nodes/radius_node.h"

#endif
