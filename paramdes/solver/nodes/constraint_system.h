// The internal record behind one dimension_system: its state, every node
// and constraint list, the analysis it holds and its own tolerances.  The
// operations that the front door runs on it are in api/system_operations.h;
// here are only what the layers below the front door do to the record.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_CONSTRAINT_SYSTEM_H
#define TARVEX_PARAMDES_SOLVER_NODES_CONSTRAINT_SYSTEM_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/kit/priority_queue.h"
#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/node_lists.h"

namespace ksl {

// System states.
enum system_state : int32_t {
  kNoAnalysis = 0,
  kAnalysed = 2,
  kReported = 3,
  kUndone = 6,
};

// Re-use codes of an evaluation.
enum analysis_reuse : int32_t {
  kFullAnalysis = 0,
  kReEvaluationAsked = 1,
  kAnalysisReused = 2,
};

// What the last structural analysis cost: the sweeps of the rule loop and
// the rule calls, after-loop rules included (read by benchmarks).
struct analysis_counters {
  int32_t sweeps = 0;
  int32_t rule_calls = 0;
};

class constraint_system {
 public:
  explicit constraint_system(dimension_system* owner);
  // Frees every node, constraint, list and the analysis; calls nothing.
  ~constraint_system();
  constraint_system(const constraint_system&) = delete;
  constraint_system& operator=(const constraint_system&) = delete;

  // Drops the results; discards the analysis when one is held or when asked.
  void drop_results(bool discard);
  // Loads this system's tolerances and configuration index into the kit.
  void load_kit_values();
  // Sets the configuration index in the record and in the kit.
  void set_configuration(int32_t index);

  int32_t state = kNoAnalysis;
  int32_t reuse = kFullAnalysis;
  node_list geometry_list{this};
  node_list queue_list{this};
  node_list solved_list{this, &placement_counter};
  node_list coupled_list{this};
  node_list parked_list{this};
  constraint_list dimension_list{this};
  constraint_list internal_dimension_list{this};
  constraint_list internal_radius_list{this};
  constraint_list radius_list{this};
  constraint_list equation_list{this};
  constraint_list internal_equation_list{this};
  list_head anchors;
  priority_queue* placement_queue = nullptr;
  node_list holding_list{this};
  double res_linear;
  double res_angular;
  int32_t configuration_index = 1;
  logical non_algebraic = FALSE;
  solve_mode mode = KSL_STANDARD_SOLVE;
  int32_t group_counter = 0;
  bool journal_on = false;  // the call journal's switch
  int32_t journal_depth = 0;  // nesting of journalled public calls
  // Where debug_xmit writes: set by the front door when it makes the
  // system ("ksldebug.xmt" in the current directory) unless the application
  // names another file.
  std::string xmit_file;
  void (*notification_hook)(void* dimension, void* geometry);
  dimension_system* owner;
  logical placement_flag = TRUE;
  int32_t placement_counter = 1;
  int32_t serial_counter = 0;  // serials of application geometry nodes
  // Variable nodes made with a value term for a constraint: while none is,
  // no constraint of the system carries a value variable.
  int32_t value_terms = 0;
  analysis_counters analysis_cost;  // reset at the start of every rule loop
  // The constraints that a numeric group gave up as the smallest set in
  // conflict during this round of an evaluation (each once), and those the
  // later rounds set aside for it (kept while the analysis is reused).
  std::vector<constraint_node*> given_up;
  std::vector<constraint_node*> set_aside;
  // The placements of this round's real pass that found no place: closed
  // forms (two distances whose circles do not meet), and numeric groups.
  int32_t placement_misses = 0;
  int32_t numeric_misses = 0;
  // The values given again between the same geometries (or on the same
  // circle) that the analysis left out, keeping one that most of them
  // agree with; dropped with the analysis.
  std::vector<constraint_node*> repeated;
  // Those of them that are angles saying again the direction a parallel or
  // perpendicular gives: the relation leaves the line's sense as drawn, so
  // they are met by the line either way round.
  std::vector<constraint_node*> restated;
  // Of those, the angle made before the relation that holds for it, with
  // that relation: the repeat is the one made last, so where the relation
  // solves the two are reported the other way round.
  std::vector<std::pair<constraint_node*, constraint_node*>> restated_first;
  // A touching left out of four on two equal circles between two lines
  // that a distance made after it holds parallel, with that distance:
  // where the rest say the distance whole (its offset too), it is the one
  // repeat and the touching solved.
  std::vector<std::pair<constraint_node*, constraint_node*>> restated_by_width;
  // The relation (an equal radius) told the repeat in such a touching's
  // place, with a distance made after the relation that alone holds the
  // two lines parallel: where the rest say the distance whole, it is the
  // one repeat and the relation solved.
  std::vector<std::pair<constraint_node*, constraint_node*>> relation_before_width;
  // Angles left out where a distance between two lines, which makes them
  // parallel, says their direction again, on their own pair or with other
  // angles through a chain: the distance places an offset the angle does
  // not, so neither is the other's repeat, and the angle is reported solved
  // where met.
  std::vector<constraint_node*> restated_through;
  // The free lines whose drawn sense the analysis turned round, so that
  // the angles a distance between lines says again hold as directed.
  std::vector<geometry_node*> turned_round;
  // The distances between such a line and another with the senses they were
  // made with: read again against the turned line while the turn lasts.
  std::vector<std::pair<constraint_node*, int32_t>> turned_senses;
  // Whether free lines take their senses from angles alone, from a fixed
  // line (turned round or not): a changed angle may ask the other sense.
  bool senses_from_angles = false;
  // Ends the turns: the lines as drawn, the distances' senses as made.
  void drop_turns();
  // Given geometry that the evaluation does not hold where it was drawn:
  // held, its group came out not consistent where placed in the group's
  // own order it solves (cleared when an evaluation starts).
  std::unordered_set<const geometry_node*> released_holds;
};

// The record behind a system, for the kit's own tests: the application
// never sees it (ksl.h names this function a friend of dimension_system).
inline constraint_system& system_record(dimension_system& s) { return *s.system_; }

}  // namespace ksl

#endif
