// A geometry of the constraint graph: one per application geometry added
// with add_g, and one per internal geometry the kit makes for itself.  It
// holds the kit's record of the geometry, its freedom count (negated while
// the geometry is fixed), its solve state and reported statuses, the class
// numbers of the structural analysis, and the two link lists through which
// it reaches its constraints.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_GEOMETRY_NODE_H
#define TARVEX_PARAMDES_SOLVER_NODES_GEOMETRY_NODE_H

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/invariant.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/nodes/centre_tie_index.h"
#include "paramdes/solver/nodes/far_link_index.h"
#include "paramdes/solver/nodes/rigid_link_index.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/node_lists.h"

namespace ksl {

class constraint_system;
class constraint_node;
class d_node;
class r_node;
class node_visitor;
class pointer_stack;

// Solve states shared by geometry and constraint nodes (their state
// fields).  A state only goes down while one evaluation runs (lower_state),
// so the order matters.
enum node_state : int32_t {
  kStateNonAlgebraic = 0,
  kStateReset = 1,
  kStateConflict = 2,
  kStateNumericOver = 3,
  kStateTakenOver = 4,
  kStateNotConsistent = 5,
  kStateNotChanged = 6,
  kStateSolved = 7,
  kStateWellDefined = 8,
  kStateUnderDefined = 9,
  kStateRetired = 10,
  kStateImplied = 11,
  kStateUnsolved = 12,
};

// Whether the code is one of the node states: a code outside them would
// only show later, as a status nobody can tell.
inline bool is_node_state(int32_t code) {
  return code >= kStateNonAlgebraic && code <= kStateUnsolved;
}

// What the local classification (classify) makes of a node, and so how the
// reduction takes it (class_code keeps the last answer).
enum node_class : int32_t {
  kNotReducible = 0,           // nothing to do now
  kDirectionSplit = 1,         // a direction node takes the line's angular links
  kCentreSplit = 2,            // a centre node takes the circle's centre links
  kPlacedByLinks = 3,          // placed by its own links (a set: solved whole)
  kCluster = 4,                // solved with a partner as a cluster node
  kSymmetricPair = 5,          // solved with its mirror image as a symmetric pair
  kSetOneCarrier = 6,          // a set on one carrier of its members
  kSetOneCarrierAngular = 7,   // the same, with angular dimensions
  kSetTwoCarriers = 8,         // a set on two carriers
  kSetTwoCarriersAngular = 9,  // the same, with angular dimensions
  kSetLineFan = 10,            // a set's lines of one direction, one other carrier
  kSetTie = 11,                // a set with two set-to-set ties: a tie is released
  kLocalNumericLine = 12,      // a lone line whose rotation alone is over-constrained:
                               // direction split, then local numeric group
  kLocalNumeric = 13,          // the cluster around the node balances: local numeric group
};

// Longevity of a pending change.
enum change_longevity : int32_t {
  kChangedUntilReEvaluate = 0,
  kChangedUntilEvaluate = 1,
  kNoPendingChange = 2,
};

// A list element that takes a sequence number when it is linked into a list
// that numbers its elements.
class numbered_element : public list_element {
 public:
  numbered_element() = default;
  numbered_element(node_list* list, list_element* before = nullptr);
  int32_t sequence = 0;
};

// A node's freedoms.  Every write moves the kit's growth epoch on: a node
// that becomes fixed can anchor a group that an earlier walk found free.
class freedom_count {
 public:
  explicit freedom_count(int32_t v = 0) : v_(v) {}
  freedom_count(const freedom_count& o) : v_(o.v_) { ++kit().growth_epoch; }
  freedom_count& operator=(const freedom_count& o) { return *this = o.v_; }
  freedom_count& operator=(int32_t v) {
    v_ = v;
    ++kit().growth_epoch;
    return *this;
  }
  operator int32_t() const { return v_; }  // NOLINT
  freedom_count& operator--() { return *this = v_ - 1; }
  freedom_count& operator++() { return *this = v_ + 1; }
  freedom_count& operator-=(int32_t d) { return *this = v_ - d; }
  freedom_count& operator+=(int32_t d) { return *this = v_ + d; }

 private:
  int32_t v_;
};

// The virtual operations keep the order in which the node classes list their
// overrides.
class geometry_node : public numbered_element {
 public:
  // Linked at the head of the list; the type is asked (the designated
  // record's for an internal node), the freedom count set from it.
  geometry_node(void* handle, node_list* list, int32_t internal);
  // Detached, with an empty record: for classes that initialise the node
  // part themselves.
  geometry_node();
  ~geometry_node() override;

  // The end of the node and of every constraint on it.
  virtual void erase();
  // After an analysis: an internal node erases itself; any other node lets
  // go of its copies and owner.
  virtual void drop();
  virtual geometry_node* copied_node() { return nullptr; }
  virtual bool is_auxiliary() const { return false; }
  virtual void begin_copy() {}
  virtual void end_copy() {}
  virtual int is_internal() const { return geometry.internal; }
  virtual int placement_kind() { return owner ? owner->placement_kind() : 0; }
  // Exchanges root choices 1 and 2; answers the new choice.
  virtual int flip_root();
  virtual geometry_node* wrapped_node() { return nullptr; }
  virtual geometry_node* underlying_node() { return this; }
  virtual void merge_status(g_status status);
  virtual void set_not_changed();
  virtual void set_not_consistent();
  virtual void spread_not_changed();
  virtual void spread_not_consistent();
  virtual int32_t rotation_freedoms() const;
  virtual bool is_fixed() const { return is_fixed_geometry(); }
  virtual int32_t fixed_freedoms(int32_t* free_count);
  virtual void set_member_states(int32_t state) {}
  virtual void swap_saved();
  virtual void save_state();
  virtual void settle_definition(int mode);
  virtual void propagate_motion(int moved_flag, const transform_record& t, double* radius) {}
  virtual int compare_position(geometry_node* other);
  virtual void copy_hook(geometry_node* node) {}
  // Local classification, reduction and placement.
  virtual int classify(geometry_node** partner, pointer_stack* stack);
  virtual int reduce(node_list* target, node_list* pending, constraint_list* internal);
  virtual void queue_constraints(node_list* list);
  virtual int resolve_step(geometry_node** partner, int argument);
  virtual void retire_links(int32_t code);
  virtual int place_by_pairs();
  virtual bool place(int mode, int argument, int flag);
  virtual void set_under_defined();
  virtual void touch_constraints();
  virtual void reset();
  virtual void update_fixed_flag() {}
  virtual bool check_hook(constraint_node* c) { return false; }
  virtual void set_state_v(int32_t code) { set_state(code); }
  // Walks everything connected to the node (see traversal.cpp).  With no
  // visitor the walk clears the given mark bit where it goes.
  virtual void traverse(node_visitor* visitor, node_link* arrival, uint32_t mark);
  virtual void apply_to_application();
  virtual void report_status();
  virtual void invert_motion();
  virtual void hide_chain_links();
  virtual void unhide_chain_links();
  virtual void hide_member_links() {}
  virtual void unhide_member_links() {}
  virtual node_list* members() { return nullptr; }
  virtual void copy_geometry_to(const transform_record& t) { g_apply_transform(t, geometry); }
  virtual void restore_position();
  // Whether the node is placed from its drawing turned round (see
  // drawn_turned_round).
  virtual bool turned_round_as_drawn() const { return drawn_turned_round != 0; }
  virtual bool move_by(double index, double size, int flag);
  virtual bool query_hook(geometry_node* node) { return false; }
  // One step of the numeric solver on the node's numeric entry.
  virtual void project_work(const double* step, int count);
  virtual void merge_into(geometry_node* node, int flag) {}
  virtual int copy_joined() { return 0; }
  virtual void restore_member_copies() {}
  virtual void merge_member_status() {}
  virtual void settle_internal_members() {}
  virtual double signature();
  virtual void take_constraint_value() {}
  virtual bool is_variable() const { return false; }
  virtual void set_solved();
  virtual void prepare_variable() {}
  virtual void report_all(int32_t longevity_value);
  // Reports the status afresh (as from unknown, with no under-defined
  // directions), then leaves the previous status unknown.
  void report_status_afresh();

  // State and status.
  void set_state(int32_t code) {
    KSL_INVARIANT(is_node_state(code), "a geometry node takes a node state");
    state = code;
  }
  bool lower_state(int32_t code);
  void mark_solved();
  g_status status_of_state() const;
  static g_status status_of(int32_t state);
  void merge_g_status(g_status status);
  void init_status(bool restore);
  void set_longevity_default(bool flag);
  void toggle_fixed();
  void init_freedoms() { freedoms = g_freedoms(geometry.type); }
  int32_t radius_freedoms() const { return g_size_freedoms(geometry.type); }
  void ensure_radius_list();
  void settle_fixed(int code, node_list* list) {}

  // Copies standing for this node, newest first.
  void attach_derived(geometry_node* copy);
  void detach_derived(geometry_node* copy);
  geometry_node* member_at(int i) const;
  // The null-terminated array of the copies, newest first (null: none).
  geometry_node** copies_array() const { return rare_kept() ? rare_kept()->copies : nullptr; }

  // Where the node lives.
  node_list* list() const { return static_cast<node_list*>(owning_list()); }
  geometry_node* owning_set() const;
  geometry_node* owning_node();
  constraint_system* owning_system() const;
  void move_to_list(node_list* to, geometry_node* before = nullptr);
  void move_to_list_unless_home(node_list* to);
  void move_to_transform(const transform_record& t);

  // Counts.
  int32_t radius_equation_count() const;
  int32_t size_equation_count() const;
  int32_t equation_count() const;
  // Whether equation_count() is above 0, read only up to the first
  // equation (a fixed node can carry every link of a drawing).
  bool has_equations() const;
  int32_t free_after_radius() const;
  int32_t free_count(int mode) const;

  // Whether the geometry itself has no freedom left.  The one test of a
  // fixed geometry; is_fixed asks the node, which a set answers by its
  // members.
  bool is_fixed_geometry() const { return geometry.type != kNoGeometry && freedoms <= 0; }

  // Type tests.
  bool has_free_radius() const;
  bool acts_as_point() const;
  bool is_curve() const { return ksl::is_curve(geometry); }
  bool has_position_point() const;
  bool has_free_rotation() const { return rotation_freedoms() >= 1 && !is_variable(); }
  bool is_point_kind(bool flag) const;
  bool pair_allowed(const geometry_node* other, bool flag) const;
  bool is_free_simple() const;
  bool is_free_simple2() const { return is_free_simple(); }
  bool is_free_point_or_line() const;

  // Internal constraints around the node.
  d_node* add_internal_d_node(geometry_node* other, int32_t type, constraint_list* internal,
                              geometry_node* axis, bool spread);
  r_node* add_internal_r_node(constraint_list* internal, int32_t type);
  // A typed internal dimension to the other node (no rigid-part spreading);
  // the caller chains it with its twin.
  d_node* add_internal_dimension(geometry_node* other, constraint_list* internal, int32_t type);
  // The helper carrying this circle's shared radius, made with its first
  // tie when there is none; null for a circle whose radius is carried.
  geometry_node* radius_helper(node_list* list, constraint_list* internal_radii);
  geometry_node* point_for(constraint_list* internal);
  r_node* radius_link() const;

  // Traversal and spreading (traversal.cpp).
  bool visit_step(node_visitor* visitor, uint32_t mark);
  void unmark_reachable(uint32_t bit) { traverse(nullptr, nullptr, bit); }
  void visit_and_release(node_visitor* visitor);
  static void spread_not_consistent_from(geometry_node* first, geometry_node* second);
  static void mark_group_not_consistent(pointer_stack& links);
  static bool pair_markable(geometry_node* p, geometry_node* q, constraint_node** common);
  static void nearest_pair(node_link* a, node_link* b, geometry_node** p, geometry_node** q);

  // Link collectors and group searches (graph_searches.cpp).
  void collect_links(pointer_stack& stack, d_node* arrival);
  void collect_links_of_type(int32_t type, pointer_stack& stack, d_node* arrival);
  // collect_links(stack, nullptr) that also gives the whole rigid group the
  // (non-zero) bit, as mark_rigid_group(bit, nullptr) does, and answers what
  // fixed_in_rigid_group(nullptr) answers: one walk of the group for three.
  geometry_node* collect_group_links(pointer_stack& stack, uint32_t bit);
  // With a group stack, every node of the rigid group the walk enters
  // (this one first) is pushed there.
  bool collect_links_of_types(int32_t type1, int32_t type2, pointer_stack& stack, int limit,
                              d_node* arrival, pointer_stack* group = nullptr);
  void collect_links_both(int kind, pointer_stack* stack, uint32_t bit);
  void collect_links_both2(int kind, int32_t type, pointer_stack* stack, uint32_t bit);
  void collect_open_links_of_type(int32_t type, pointer_stack& stack, d_node* arrival);
  void collect_open_links_of_types(int32_t type1, int32_t type2, pointer_stack& stack,
                                   d_node* arrival);
  void collect_group(uint32_t bit, pointer_stack* stack, bool through_rigid_links = false);
  void collect_rigid_group(pointer_stack& stack, node_link* arrival);
  void mark_rigid_group(uint32_t bit, node_link* arrival);
  geometry_node* fixed_in_rigid_group(node_link* arrival);
  geometry_node* find_fixed_through(int kind, uint32_t bit);
  geometry_node* find_point_in_group(uint32_t bit, node_link* arrival);
  bool find_path(geometry_node* target, int kind, pointer_stack& stack, uint32_t bit,
                 node_link* arrival);
  constraint_node* common_constraint(geometry_node* other, bool both_ways);
  constraint_node* find_link_to(geometry_node* other, int32_t type);
  constraint_node* find_constraint(int32_t type, geometry_node* other);
  // A line joined to this node (coincident to a point, tangent to anything
  // else) whose line point lies at the given point, which is parallel
  // (mode KSL_PARALLEL) or perpendicular (any other mode) to the reference
  // line, and whose coincident group holds a parallel dimension to the
  // reference line.  The joining dimension is given out.
  geometry_node* find_line_through(const vec& point, geometry_node* reference, int mode,
                                   constraint_node** joining);
  void process_rigid_group();
  void mark_direction_group(uint32_t bit, bool clear, node_link* arrival);
  void tidy_circle_group(constraint_node* arrival);
  static void share_radius_helpers(pointer_stack& nodes);
  void tidy_line_group(bool flag);
  int tie_directions(constraint_list* internal);
  int collect_internal_parallels(pointer_stack& stack, node_link* arrival);

  // Rigid parts, classes, levels and placement rank (classes.cpp).
  int32_t number_rigid_parts(int32_t next);
  int spread_rigid_part(int32_t n, d_node* arrival);
  void mark_part_through_analysis(int32_t negated);
  void clear_classes();
  int32_t number_classes(int32_t n, int32_t& second_counter, int* perpendicular);
  int spread_direction_class(int32_t a, int* perpendicular, d_node* arrival);
  void mark_direction_tentative(int32_t t);
  void join_direction_class(int32_t a, int32_t t, int* perpendicular);
  int spread_position_class(int32_t a, d_node* arrival);
  void mark_position_tentative(int32_t t);
  int spread_radius_class(int32_t a, d_node* arrival);
  void mark_radius_tentative(int32_t t);
  void offer_radius_tentative(const geometry_node* from, int32_t t);
  void join_radius_class(int32_t a, int32_t t);
  int spread_line_group(int32_t g, d_node* arrival);
  bool same_direction(const geometry_node* other) const;
  bool perpendicular_direction(const geometry_node* other) const;
  bool same_position(const geometry_node* other) const;
  bool same_radius(const geometry_node* other) const;
  bool same_line_group(const geometry_node* other) const;
  bool same_class(const geometry_node* other) const;
  bool same_carrier(const geometry_node* other) const;
  bool same_class_by(const geometry_node* other, int kind) const;
  bool related_by(const geometry_node* other, int kind) const;
  void number_levels(int32_t level_value, geometry_node* root, int parity);
  int placement_rank();

  // What a walk over the dimensions of a kind (0 to 3, see gather_linked)
  // found: the node reaches fixed geometry, going on by its own link to a
  // node that reaches it too, or to the fixed geometry itself.  It holds
  // while the kit's loose epoch stays and the fixed geometry stays fixed: a
  // chain of circles each concentric with the one before, from a fixed
  // point, is walked back to the point once, not once per circle.
  struct fixed_reach {
    uint64_t epoch = 0;
    const node_link* link = nullptr;
    geometry_node* fixed = nullptr;
  };
  // What the walks and the graph split keep for only a few nodes (see
  // rare_memos_of): the reaches of fixed geometry, the indexes of a node
  // with many links and the copies standing for the node.
  struct rare_memos : pool_allocated {
    rare_memos() = default;
    rare_memos(const rare_memos&) = delete;
    rare_memos& operator=(const rare_memos&) = delete;
    ~rare_memos() {
      if (copies) std::free(copies - copies_room);
    }
    fixed_reach reaches[4];
    uint64_t fixed_end_epoch = 0;  // the loose epoch at which a reach ended here
    // The growth epoch at which the node's visible links were found to hold
    // no rigid dimension (see collect_group): until it moves, the node's
    // rigid group is the node alone.
    uint64_t lone_rigid_epoch = ~uint64_t{0};
    // The links the centre tie walks read, for a node with many (see
    // centre_ties_of).
    std::unique_ptr<centre_tie_index> centre_ties;
    // The links a walk through rigid dimensions may cross, for a node with
    // many (see plain_rigid_links_of).
    std::unique_ptr<rigid_link_index> plain_rigid;
    // The visible dimension links by far end, for a node with many (see
    // far_links_of).
    std::unique_ptr<far_link_index> far_links;
    // The node's first visible equal radius link (null: none), for a node
    // with many links, as found at the growth epoch and link removals given
    // (see has_equal_radius_link in geometry_node.cpp).
    node_link* equal_radius_link = nullptr;
    uint64_t equal_radius_epoch = ~uint64_t{0};
    uint64_t equal_radius_removals = 0;
    geometry_node** copies = nullptr;  // null-terminated, newest first
    // The array is filled from the back of its block: a graph split adds a
    // copy to its base for every block it takes off, so the newest goes
    // into the spare slots before the first entry (doubling the block when
    // none is left) and the count answers member_at without a walk.
    int32_t copies_count = 0;
    int32_t copies_room = 0;  // spare slots before copies[0]
  };
  // What the group walks remember of a node: kept apart from the node and
  // made the first time a walk keeps something, so that the sweeps over the
  // node list, which never read it, pass over less memory.  A third to two
  // thirds of the nodes of a drawing come to hold one; the rest of what a
  // node may keep, which few do, lies one step further (rare).
  struct walk_memos : pool_allocated {
    // The visible links of the node that join it to its group (see
    // collect_joined in node_reduction.cpp), in the order of its list, as
    // found at the growth epoch and link removals given: until either
    // moves, links only hide, which keeps the order of the rest.
    std::vector<node_link*> joining_links;
    uint64_t joining_epoch = ~uint64_t{0};
    uint64_t joining_removals = 0;
    // The line group walk remembered for this node while the geometry list
    // is sorted (see open_line_walk_memo in node_reduction.h): round and
    // entry.
    uint64_t walk_memo_round = 0;
    int32_t walk_memo_entry = 0;
    std::unique_ptr<rare_memos> rare;
  };

  // The analysis sweeps the geometry list many times and tests a few
  // fields of every node: those lie first, after the list links (state,
  // freedoms, the dimension links, the class numbers of the structural
  // analysis, the owner), then the record, whose type they test; what the
  // walks through links, the placing and the reporting read follows.  What
  // only some walks keep lies apart (walk_memos), so that a node takes six
  // cache lines.
  int32_t state = kStateUnsolved;
  freedom_count freedoms{0};  // 0 or less: fixed
  // Points at the node's own link list, which the node holds so that a
  // walk reaching the node through a link (holder) reads the node's own
  // memory; null once the node is erased.
  link_list* dimension_links;
  int32_t rigid_part = -1;
  int32_t direction_class = 0;
  int32_t position_class = 0;
  int32_t radius_class = 0;
  int32_t line_group = 0;
  int32_t class_code = kNotReducible;  // a node_class
  int32_t level = -1;
  int32_t partner_kind = 0;
  geometry_node* owner = nullptr;
  link_list* radius_links = nullptr;
  geometry_record geometry;
  link_list own_dimension_links;
  int32_t moved = 0;
  int32_t group_index = -1;
  int32_t serial = 0;  // creation number given by add_g
  uint32_t free_walk = 0;  // the remembered free group the node lies in (0: none)
  int32_t saved_state : 8 = kStateUnsolved;
  int32_t root_choice : 8 = 0;  // -1 to 2
  int32_t longevity : 8 = kNoPendingChange;
  // Kept at its drawn place in this evaluation: its place would follow
  // from a radius that no holding dimension settles.
  int8_t kept_drawn = 0;
  // Placed in this evaluation from a line whose direction nothing settles
  // (two relations contradict on it), directly or down a chain: placed
  // from the line as it stands, but never well defined.
  int8_t on_unsettled_direction = 0;
  // A free line whose drawn sense the analysis turned round to the one the
  // angles ask: held by relations that keep a line's sense as it lies, it
  // is placed from its drawing turned a half turn about its own point.
  int8_t drawn_turned_round = 0;
  g_status status = G_UNKNOWN;
  g_status previous_status = G_UNKNOWN;
  // Free-motion bits (kFreeRadius to kFreePosition).
  uint32_t underdefined_mask : 16 = 0;
  uint32_t previous_underdefined_mask : 16 = 0;
  double placement_weight = 0.0;
  void* resolver_vertex = nullptr;
  void* numeric_entry = nullptr;
  mutable std::unique_ptr<walk_memos> walk_kept;

  // The node's walk memos, made on the first ask.
  walk_memos& walk_memos_of() {
    if (!walk_kept) walk_kept = std::make_unique<walk_memos>();
    return *walk_kept;
  }
  // The node's rare memos (null: none made).
  rare_memos* rare_kept() const { return walk_kept ? walk_kept->rare.get() : nullptr; }
  // The node's rare memos, made on the first ask.
  rare_memos& rare_memos_of() const {
    if (!walk_kept) walk_kept = std::make_unique<walk_memos>();
    if (!walk_kept->rare) walk_kept->rare = std::make_unique<rare_memos>();
    return *walk_kept->rare;
  }
  // Whether a remembered reach of the node goes on by the link (by any
  // link, for null).
  bool goes_to_fixed_by(const node_link* link) const {
    const rare_memos* m = rare_kept();
    if (!m) return false;
    for (const fixed_reach& r : m->reaches)
      if ((r.link == link || !link) && r.epoch == kit().loose_epoch) return true;
    return false;
  }

 protected:
  void free_copies();
};

// The type tests of geometry_record.h asked of a node's geometry.
inline bool is_point(const geometry_node* n) { return is_point(n->geometry); }
inline bool is_line(const geometry_node* n) { return is_line(n->geometry); }
inline bool is_circle(const geometry_node* n) { return is_circle(n->geometry); }
inline bool is_ellipse(const geometry_node* n) { return is_ellipse(n->geometry); }

// The visible dimension links of a node, first to last, and the far node of
// a dimension link.
inline d_link* first_dimension_link(const geometry_node* n) {
  return static_cast<d_link*>(n->dimension_links->first_link());
}
inline d_link* next_dimension_link(const geometry_node* n, const node_link* l) {
  return static_cast<d_link*>(n->dimension_links->next_link(l));
}

// How many loops of direction relations that contradict themselves the
// direction walks have taken out so far (classes.cpp).
int64_t direction_loops_taken_out();

// Whether the free line n holds its direction by a parallel or
// perpendicular (other than except, which may be null) that an angle on the
// same pair contradicts: the line keeps its drawn direction, whatever class
// the relation puts it in (classes.cpp).
bool direction_said_against_angle(geometry_node* n, d_node* except);

}  // namespace ksl

#endif
