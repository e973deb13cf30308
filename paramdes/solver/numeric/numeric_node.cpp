#include "paramdes/solver/numeric/numeric_node.h"

#include <algorithm>
#include <utility>

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"

namespace ksl {

namespace {

void own_entries(numeric_system& system, geometry_node* owner) {
  for (auto* list : {&system.entries, &system.members})
    for (auto& e : *list)
      if (e->node) e->node->owner = owner;
}

// Notes the application's constraints that the group gave up as its
// conflict, each once: the evaluation runs again without them.  A radius
// the group found said twice is noted too, when all its rows were left
// out: a copy of its circle, by which geometry hangs off the group, kept
// the circle's drawn radius while the group was reduced, and what hangs
// on the copy is not placed from this solution (a point on the circle at
// the drawn radius).  Without the radius, the analysis places the circle
// and what hangs on it as if it were not drawn, and the report tells it
// over-defined.  Other values said twice stay with the group, which
// weighs them together.  A substitute stands for the dimension it
// replaced, a radius tie for the radius dimension it holds a copy to, the
// copy carried into a part split off the graph for the dimension it was
// copied from (given up there and not noted, the dimension would still
// place what the part's solution left free); a constraint the analysis
// made itself is not the application's and is not noted.
void note_given_up(numeric_system& system, constraint_system& sys) {
  for (const constraint_entry& c : system.constraints) {
    const bool said_twice = c.wholly_redundant && c.redundant_rows && !c.stands_in;
    if (!c.conflict_rows && !said_twice) continue;
    constraint_node* n = stood_for(c.node);
    if (d_node* d = n->as_d_node()) {
      d = d->represented_dimension();
      n = d->substitute_hook() ? static_cast<substitute_d_node*>(d)->replaced : d;
    }
    const constraint_list* l = n->list();
    if (l != &sys.dimension_list && l != &sys.radius_list && l != &sys.equation_list) continue;
    if (!c.conflict_rows && l != &sys.radius_list) continue;
    if (std::find(sys.given_up.begin(), sys.given_up.end(), n) == sys.given_up.end())
      sys.given_up.push_back(n);
  }
}

}  // namespace

// --- numeric_node -------------------------------------------------------------

numeric_node::numeric_node(std::unique_ptr<numeric_system> s, node_list* list)
    : geometry_node(nullptr, list, 1), system(std::move(s)) {
  own_entries(*system, this);
  set_state(kStateSolved);
}

void numeric_node::erase() {
  system.reset();
  geometry_node::erase();
}

void numeric_node::spread_not_changed() {
  if (!system->entries.empty() && system->entries[0]->node)
    system->entries[0]->node->spread_not_changed();
}

void numeric_node::spread_not_consistent() {
  system->set_states(kStateNotConsistent);
  // The links by which the group hangs on the rest of the graph.
  pointer_stack links;
  for (auto& c : system->constraints) {
    d_node* d = c.node->as_d_node();
    if (!d) continue;
    const bool first = system->has_geometry(d->first_end(), false);
    const bool second = system->has_geometry(d->second_end(), false);
    if (first != second) links.push(first ? d->link1() : d->link2());
  }
  if (links.count() > 0) mark_group_not_consistent(links);
}

bool numeric_node::place(int final_pass, int mode, int flag) {
  (void)mode;
  if (state != kStateSolved) return true;
  int r = system->iterate(0, 0);
  // The generic configuration starts from the application's positions
  // moved by the generic motion.  From there the iteration may find no
  // solution (it ends in a local minimum of the residuals) where the real
  // configuration, started from the positions themselves, solves the
  // group: left where the motion put it, the group would be judged free
  // and reported under-defined, though well defined at its solution.  It
  // is solved from the real start instead and then moved off and solved
  // again, so that only a motion its constraints do not take back tells a
  // freedom.
  if (r == kNumericFailed && !final_pass) r = system->iterate_from_real_start();
  if (r == kNumericFailed) {
    set_under_defined();
    return false;
  }
  if (r == kNumericDeficiencyResolved) {
    touch_constraints();
    if (constraint_system* sys = owning_system()) sys->placement_flag = FALSE;
    return true;
  }
  set_under_defined();
  system->mark_redundant(final_pass != 0);
  if (constraint_system* sys = owning_system()) note_given_up(*system, *sys);
  if (flag && system->moved) moved = 1;
  return true;
}

void numeric_node::set_under_defined() {
  system->set_states(kStateUnderDefined);
  for (auto& c : system->constraints) c.node->set_state(kStateSolved);
  set_state(kStateUnderDefined);
  touch_constraints();
}

void numeric_node::touch_constraints() {
  for (auto& c : system->constraints) c.node->touch();
}

// --- partial_numeric_node -----------------------------------------------------

partial_numeric_node::partial_numeric_node(std::unique_ptr<numeric_system> s, node_list* list,
                                           node_list* extra)
    : geometry_node(nullptr, list, 1), system(std::move(s)) {
  system->release(extra);
  system->set_states(kStateNotChanged);
  // What the rank test found dependent is reported over-defined; the rest
  // of the group stays where it was.
  system->mark_over_defined();
  own_entries(*system, this);
}

void partial_numeric_node::erase() {
  system.reset();
  geometry_node::erase();
}

bool partial_numeric_node::place(int final_pass, int mode, int flag) {
  (void)final_pass;
  (void)mode;
  set_under_defined();
  if (flag) moved = 1;
  return true;
}

void partial_numeric_node::set_under_defined() {
  system->set_states(kStateNotChanged);
  system->mark_over_defined();
  if (state == kStateSolved) set_state(kStateUnderDefined);
}

}  // namespace ksl
