// Rank-deficiency resolution of the numeric system: which part of a group
// the dependent rows of the rank test reach.
//
// The terms that own a dependent row mark their geometry and constraints
// over-defined (state 3).  The marking then spreads along the constraints
// that tie positions (concentric, rigid) and then directions (parallel,
// perpendicular) together: a path of such constraints between two marked
// geometries is marked too, since a dependency between the two holds along
// it.  What stays unmarked is solvable on its own.
#include <vector>

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/numeric/numeric_memory.h"
#include "paramdes/solver/numeric/numeric_system.h"

namespace ksl {

namespace {

// One walk from a marked geometry.  The walk stays on geometry that the
// system holds and is not fixed; each geometry is entered once (the mark
// bit), and every mark is cleared again where it was set.
class spread_walk {
 public:
  spread_walk(numeric_system& system, int kind, uint32_t bit)
      : system_(system), kind_(kind), bit_(bit) {}

  void run(geometry_node* start) {
    start_ = start;
    numeric_allocation_point();
    visited_.push_back(start);
    start->mark |= bit_;
    walk(start);
    for (geometry_node* g : visited_) g->mark &= ~bit_;
    visited_.clear();
    path_.clear();
  }

 private:
  bool marked(geometry_node* g) {
    geometry_node* r = system_.representative(g);
    return r->state == kStateNumericOver;
  }

  bool eligible(d_link* l, d_node* d) const {
    if (!d || (l->hidden && (!l->partner || l->partner->hidden))) return false;
    if (d->is_analysis_only() || !d->is_kind(kind_)) return false;
    if (!system_.first_pass && d->measures_own_value()) return false;
    return true;
  }

  void walk(geometry_node* g) {
    for (d_link* l = first_dimension_link(g); l; l = next_dimension_link(g, l)) {
      d_node* d = l->constraint->as_d_node();
      if (!eligible(l, d)) continue;
      geometry_node* far = l->far_node();
      if (!far || far->is_fixed() || !entry_of(far) || (far->mark & bit_)) continue;
      path_.push_back(d);
      if (far != start_ && marked(far)) {
        // A dependency holds along the whole path.
        for (d_node* p : path_) {
          p->set_state(kStateNumericOver);
          for (d_link* e : {p->link1(), p->link2()})
            if (geometry_node* n = e->holder()) n->set_state(kStateNumericOver);
        }
      } else {
        far->mark |= bit_;
        visited_.push_back(far);
        walk(far);
      }
      path_.pop_back();
    }
  }

  numeric_system& system_;
  const int kind_;
  const uint32_t bit_;
  geometry_node* start_ = nullptr;
  std::vector<d_node*> path_;
  std::vector<geometry_node*> visited_;
};

}  // namespace

// The over-defined marks (state 3) stay on the group for the derived node
// and the report; every other node, placed geometry included, gets back
// the state it had.
bool numeric_system::resolve_deficiency() {
  numeric_allocation_point();
  struct saved_state {
    geometry_node* node;
    int32_t state;
    bool group;
  };
  std::vector<saved_state> before;
  std::vector<int32_t> constraint_before;
  for (auto& e : boundary)
    if (e->node) before.push_back({e->node, e->node->state, false});
  for (auto& e : entries)
    if (e->node) before.push_back({e->node, e->node->state, true});
  for (auto& c : constraints) constraint_before.push_back(c.node->state);

  for (auto& e : entries)
    if (e->node) e->node->set_state(kStateNotChanged);
  for (auto& c : constraints) c.node->set_state(kStateNotChanged);
  for (auto& e : entries) e->dependent = 0;
  for (list_element* t = terms.first(); t; t = terms.after(t)) {
    auto* term = static_cast<residual_term*>(t);
    for (int i = 0; i < term->row_count; ++i) {
      if (term->first_row + i < static_cast<int>(row_flags.size()) &&
          !row_flags[term->first_row + i]) {
        term->mark_dependent();
        break;
      }
    }
  }

  // Positions first (concentric, rigid: kind 1), then directions
  // (parallel, perpendicular: kind 3).
  mark_bit walk_bit;
  if (const uint32_t bit = walk_bit.take()) {
    for (int kind : {1, 3}) {
      spread_walk walk(*this, kind, bit);
      for (auto& e : entries) {
        geometry_node* n = e->node;
        if (!n) continue;
        const int32_t cls = kind == 1 ? n->position_class : n->direction_class;
        if (cls != 0 && representative(n)->state == kStateNumericOver) walk.run(n);
      }
    }
  }

  // Every over-defined constraint has the first row of its term (or of the
  // term of the constraint it repeats) flagged dependent.
  for (auto& c : constraints) {
    if (c.node->state != kStateNumericOver) continue;
    residual_term* t = c.term;
    if (!t && c.duplicate > 0 && c.duplicate <= static_cast<int>(constraints.size()))
      t = constraints[c.duplicate - 1].term;
    if (t && t->first_row >= 0 && t->first_row < static_cast<int>(row_flags.size()))
      row_flags[t->first_row] = 0;
  }

  bool resolved = false;
  // A bare geometry record has no state: its dependent flag stands in.
  for (auto& e : entries) {
    if (e->node && e->node->state == kStateNumericOver) e->dependent = 1;
    if (e->node ? e->node->state == kStateNotChanged : !e->dependent) resolved = true;
  }
  for (auto& c : constraints) {
    if (c.node->state == kStateNotChanged) resolved = true;
    c.dependent = c.node->state == kStateNumericOver ? 1 : 0;
  }

  for (const saved_state& b : before)
    if (!b.group || b.node->state != kStateNumericOver) b.node->state = b.state;
  for (size_t i = 0; i < constraints.size(); ++i)
    if (constraints[i].node->state != kStateNumericOver)
      constraints[i].node->state = constraint_before[i];
  return resolved;
}

void numeric_system::mark_over_defined() {
  for (auto& e : entries)
    if (e->node && e->dependent) e->node->set_state(kStateNumericOver);
  for (auto& c : constraints)
    if (c.dependent) c.node->set_state(kStateNumericOver);
}

}  // namespace ksl
