// The numeric system: a coupled group of geometries whose constraints no
// construction can solve, taken as one system of residual equations.  Its
// free geometries become unknown columns, every constraint one or more
// residual rows (residual_term), and the group is solved by a damped Newton
// iteration with step limits and a line search.  Before that, `solve` asks
// whether the group is numerically well defined: a rank test of the Jacobian
// at a generic position.
//
// The geometry and the terms come from the set-up hooks: collect() walks
// the constraint graph from the start node and gathers the free geometry,
// the placed geometry it reaches (the boundary) and the constraints among
// them; build_terms() makes the rows of each set-up from the constraint
// entries and share_unknowns() lets entries share columns.  Entries and
// terms may also be added directly (add_geometry, add_boundary, and a term
// builder), which is all a group of bare geometry records needs.
//
// A node points at its entry (geometry_node::numeric_entry) only while a
// set-up of solve or iterate runs.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_NUMERIC_SYSTEM_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_NUMERIC_SYSTEM_H

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/nodes/numeric_entry.h"
#include "paramdes/solver/nodes/numeric_hooks.h"
#include "paramdes/solver/numeric/residual_term.h"

namespace ksl {

class constraint_node;
class d_node;
class geometry_node;
class typed_internal_d_node;
class node_list;

// One constraint of the group: its node, the earlier entry it duplicates
// (0 none, k entry k - 1: it builds no term) and the term built for it.
struct constraint_entry {
  constraint_node* node = nullptr;
  int duplicate = 0;
  residual_term* term = nullptr;
  int dependent = 0;  // over-defined by the last rank-deficiency resolution
  // Rows of the term (bit i: its row i) that the rank test found dependent
  // and the solution meets all the same: the iteration steps without them,
  // and the constraint reports over-defined while its geometry is solved.
  unsigned redundant_rows = 0;
  // Of those rows, the ones the solution does not meet: a conflict given up
  // so that the rest of the group is placed.  The iteration neither steps
  // by them nor asks them, and the constraint reports not consistent.
  unsigned conflict_rows = 0;
  // Every row of the term is among the redundant ones: the constraint says
  // nothing the rest of the group does not.
  bool wholly_redundant = false;
  // A repeat whose rows the iteration keeps, another constraint's row left
  // out in their place (stands_in): that one reports solved, this one
  // over-defined (redundancy_is_consistent).
  bool repeat_kept = false;
  bool stands_in = false;
};

// The application's dimension that a constraint of a group stands for: a
// radius tie to a helper whose circle has its radius given stands for
// that radius dimension; any other stands for itself.
constraint_node* stood_for(constraint_node* c);

// Outcomes of solve.
inline constexpr int kNumericFailed = 0;
inline constexpr int kNumericWellDefined = 1;
inline constexpr int kNumericDeficiencyResolved = 2;

// The most choices a conflict is tried with, the most row orders read for
// them, and the most rows of a group that tries more than the first: each
// choice costs a Gram-Schmidt over the rows and an iteration.
inline constexpr size_t kConflictChoices = 8;
inline constexpr int kConflictOrders = 32;
inline constexpr int kConflictSearchRows = 100;

// The angle scale a new system starts with, per unit of res_size.
inline constexpr double kInitialAngleScaleFactor = 0.057295779513082325;

class numeric_system : public numeric_group {
 public:
  numeric_system(geometry_node* start, int first_pass);
  virtual ~numeric_system();
  numeric_system(const numeric_system&) = delete;
  numeric_system& operator=(const numeric_system&) = delete;

  // Gathers the group; false when there is nothing to solve.
  virtual bool collect();

  // 0 failed, 1 well defined, 2 rank deficiency resolved.
  int solve(double* condition, int allow_rank_handling);
  // 0 failed, 1 solved, 2 rank deficiency found.
  int iterate(int allow_rank_handling, int spare);
  // Iterates from the application's positions, where the real
  // configuration starts, then moves the solution by the generic motion
  // and iterates again; the outcome of the second iteration, and the
  // positions it started from when either iteration fails.
  int iterate_from_real_start();
  // Out of memory during solve or iterate: geometry back at its saved
  // positions, terms and node back pointers gone, the evaluation abandoned
  // (numeric_memory.h).
  void abandon();

  // Hands the group back: its geometry, and the free part of its
  // boundary, into the list.
  void release(node_list* list);
  // Takes the group as solved without a derived node (non-algebraic).
  void accept(node_list* list, node_list* second);
  // Applies the solution when a derived node takes the system over.
  void settle(node_list* list, node_list* second);
  bool has_geometry(const geometry_node* node, bool also_boundary) const final;
  bool has_constraint(const constraint_node* node) const final;
  // The node that stands for the geometry inside the system.
  geometry_node* representative(geometry_node* node) final;
  // Whether the solution needs a derived node even in the second pass.
  bool needs_node();
  // Whether the group cannot be solved numerically at all.
  bool refused();
  // Every geometry and constraint (set members and radius links too) to
  // the state.
  void set_states(int32_t state);
  // The geometry and constraints that the last rank-deficiency resolution
  // found over-defined back to state 3.
  void mark_over_defined();

  // Entries of bare geometry records (the collector fills them from nodes).
  numeric_entry& add_geometry(geometry_record* record, geometry_node* node = nullptr);
  numeric_entry& add_boundary(geometry_record* record, geometry_node* node = nullptr);
  // A free member of a set entry: no unknowns of its own.
  numeric_entry& add_member(geometry_record* record, geometry_node* node);
  constraint_entry& add_constraint(constraint_node* node);
  // Called at each set-up with the rank-test flag; makes the terms (when
  // unset, the terms of the constraint entries are made).
  std::function<void(numeric_system&)> term_builder;

  // Building blocks of the set-ups and the iteration.
  void compute_scales();
  void order_entries();
  void generic_position(double factor);
  void setup_entries();
  void setup_block(numeric_entry& entry);
  void ground(bool iteration);
  void follow_boundary();
  bool ground_curve();
  void freeze_unneeded();
  void ground_scale();
  void find_duplicates();
  void assign_columns();
  // Next free row, taken by a new term.
  int take_rows(int count);
  void build_jacobian();
  double residual_norm();
  bool all_satisfied(double factor);
  void apply_step(const double* step);
  bool freeze_small_radii();
  // After a perturbation: shared unknowns again, constraint values taken,
  // rotation centres of curves refreshed.
  void setup_partials_after_move();
  int newton();
  // The rows the iteration steps by: empty when every row does, else every
  // row but the constraints' redundant ones.
  std::vector<int> kept_rows() const;
  // The rows the residual norm leaves out: the conflict rows, or while a
  // conflict is probed every redundant row.
  std::vector<int> given_up_rows() const;
  void delete_terms();
  void restore_positions();
  void attach_entries();
  void detach_entries();
  // Copies that stand in for a node of the group at a constraint's end
  // (see attach_entries), pointed at the node's entry while attached.
  std::vector<geometry_node*> stand_ins;

  // Set-up hooks.
  virtual void build_terms();
  // Lets later entries take the columns of earlier ones they are one
  // geometry, rigid part or class with (shared_unknowns.cpp).
  virtual void share_unknowns();
  void clear_shares();
  // Moves the sharing entries back into their relations.
  void impose_shares();
  // Whether the shared columns hold the dimension (its row would be zero).
  bool held_by_shares(d_node* d);
  bool chain_held_by_shares(typed_internal_d_node* d, numeric_entry* a, numeric_entry* b);
  // Whether the entries of the two nodes share the radius column.
  bool radius_shared(geometry_node* a, geometry_node* b);
  // Whether a relation without a number that the shared columns hold was
  // made after a relation, or a distance or an angle, which the rank
  // test found dependent (dependent: rows firmest first): the order cannot
  // tell which of them is given up while the held one has no row.  So too
  // an equal radius made after a radius value found dependent, on a circle
  // whose radius column it shares;
  // repeat_only where such a value is said twice on its chain: set apart,
  // only a repeat settles the group, never a value given up.
  bool later_relation_held(const std::vector<int>& dependent, bool* repeat_only);
  void settle_shared_freezes();
  void share_rotation_scales();
  // Puts the later geometry of a symmetric pair at the mirror image of the
  // earlier one, so that the iteration starts near a solution
  // (mirror_start.cpp).
  void place_mirror_partners();
  // Marks the ends of the dependent rows; answers whether the deficiency is
  // resolved.
  virtual bool resolve_deficiency();
  // Whether the group's dependent rows are redundant but consistent: the
  // iteration without them, from where the geometry lies, meets them too.
  // The rows dependent on those of constraints made before them are tried
  // first.  Marks the constraints' redundant rows when it does.
  bool redundancy_is_consistent();
  // Whether an over-defined group that no choice of redundant rows meets
  // whole is met once the rows of a conflict are given up: the rows left
  // out (dependent) are those that dependent_rows finds over the rows
  // firmest first, so a value relating two geometries that the others
  // place already goes before a radius, a radius before a coincidence or a
  // tangency, and no row of a construction's own is given up.  A row given
  // up that the solution does not meet must be a distance's, an angle's, a
  // radius's or a relation's without a number (which the rows firmest
  // first find dependent only on other relations, the one made last): only
  // such a conflict is given up, and only in a group that holds geometry
  // of the drawing.  Marks the redundant rows, and of them
  // the conflict rows, when it is.
  bool conflict_is_separable(const std::vector<int>& dependent);
  // Gives up the rows of a conflict: first those dependent on the firmer
  // rows before them (first, found by dependent_rows over firmest); when
  // that gives up more than one constraint, or fails, each other choice of
  // conflict_choices, and the one that gives up the fewest is taken (a
  // conflict is the least that the rest of the group cannot meet); a group
  // of more than kConflictSearchRows rows tries the first alone.
  // generic is the Jacobian at the generic position; unfreeze puts back
  // the radii that the trials froze.
  bool separate_conflict(const std::vector<double>& generic, const std::vector<int>& firmest,
                         const std::vector<int>& first, const std::function<void()>& unfreeze);
  // The other choices of rows a conflict could give up, read off the
  // Jacobian at the generic position: for each value between two
  // geometries (the later first), the rows dependent when it is taken last
  // of all, alone and after each other such value.
  std::vector<std::vector<int>> conflict_choices(const std::vector<double>& generic,
                                                 const std::vector<int>& firmest,
                                                 const std::vector<int>& first) const;
  // The choices of rows a conflict could give up, one for each constraint
  // that may be given up (a value or a relation without one), from the one
  // made last: the rows dependent when its rows are taken last of all,
  // paired with its index among the constraints.
  std::vector<std::pair<size_t, std::vector<int>>> made_last_choices(const std::vector<double>& generic,
                                                                     const std::vector<int>& firmest,
                                                                     const std::vector<int>& first) const;
  // Of a row that the order finds dependent, the repeat: the row itself,
  // or where it is one of a constraint of more rows (a concentric made
  // last, which the rest leave free in its other rows), the row of the
  // latest single-row constraint made before that one without which the
  // rows in_order are independent.
  int whole_repeat_row(const std::vector<double>& matrix, const std::vector<int>& in_order, int row) const;
  // The rows dependent when the rows of the constraint at index are taken
  // last of all, after the others firmest first (sorted).
  std::vector<int> made_last_rows(const std::vector<double>& generic, const std::vector<int>& firmest,
                                  size_t index) const;
  // Fills relation_given_radii at the generic position: the radius values
  // said again on an equal-radius chain whose rows the group's relations
  // (no value among them) make dependent.
  void find_relation_given_radii();
  // The rows firmest first, by keep_rank (a relation without a value
  // ranked with the values) and then in the order made; with
  // made_order, the construction's own rows and then the application's
  // constraints in the order they were made.
  std::vector<int> rows_firmest_first(bool made_order) const;
  // The rows that Gram-Schmidt on the Jacobian's rows, taken in the order
  // given, finds dependent on the rows before them.
  std::vector<int> dependent_rows(const std::vector<int>& in_order);
  // The same over the rows of a Jacobian kept from before; a row counts as
  // dependent when what is left of it is below parallel (the square of the
  // sine of its angle to the rows before).
  std::vector<int> dependent_rows_of(const std::vector<double>& matrix,
                                     const std::vector<int>& in_order,
                                     double parallel = 1e-12) const;
  // Whether the rows in_order without left_out, at the present positions,
  // are dependent within the tolerance: curves that touch rather than cross
  // (their meeting point is then found only to about the square root of
  // the tolerance along them).
  bool rows_touch(const std::vector<int>& in_order, const std::vector<int>& left_out);
  // Marks the rows on their constraints as redundant; false when a row
  // belongs to no constraint that could report it.
  bool mark_redundant_rows(const std::vector<int>& rows);
  // Whether the iteration from the saved positions meets the rows kept.
  bool meets_kept_rows();
  // The constraints with redundant rows to state 3 (over-defined), or to
  // not consistent when some of them are conflict rows; with the final
  // flag, the duplicates too (earlier, state 3 would read as a dependent
  // row to the passes that follow).
  void mark_redundant(bool final);
  // A set member's entry answers its set's entry (null: none).
  virtual numeric_entry* set_entry_of(numeric_entry& member);

  geometry_node* start;
  std::vector<std::unique_ptr<numeric_entry>> entries;
  std::vector<std::unique_ptr<numeric_entry>> boundary;
  std::vector<std::unique_ptr<numeric_entry>> members;
  std::vector<constraint_entry> constraints;
  std::vector<constraint_node*> radius_links;
  int unknown_count = 0;
  int row_count = 0;
  int order = 0;
  int first_pass;
  int outcome = kNumericFailed;
  std::vector<int> row_flags;
  int rank_test = 0;
  int moved = 0;
  double length_scale = 0.0;
  vec reference{0.0, 0.0};
  list_head terms;

  // Work arrays of the iteration, N x N and N.
  std::vector<double> jacobian;
  std::vector<double> residual;
  std::vector<double> limits;
  int iterations = 0;  // Newton iterations of the last iterate()
  // Set while the rank test tries the iteration: nothing is committed.
  bool probing = false;
  // Set while the rank test tries the group with a conflict given up.
  bool probing_conflict = false;
  // Radius values said again on their chain that the group's relations
  // give all the same: given up as values, not held with the relations.
  std::vector<const constraint_node*> relation_given_radii;
  // Rows that residual_norm counts as met (given_up_rows, set by newton).
  std::vector<int> given_up;
  // Set where relations contradict and one that a class of directions,
  // positions or radii would hold was made after the one the rank test
  // found dependent: entries share columns only as one geometry or rigid
  // part, so that every relation has its rows and the one made last is
  // the one given up (kept for the iteration after the rank test).
  int relations_apart = 0;

 private:
  int solve_group(double* condition, int allow_rank_handling);
  int iterate_group(int allow_rank_handling);
};

}  // namespace ksl

#endif
