// The probes of the resolving pre-pass (resolve/prepass.h): around a node,
// whether exactly one open constraint ties its structure to the rest (a
// step node would solve it) or up to three dimensions hold it in one of the
// patterns a construction node solves.  The rigid nodes ask the same
// question before they offer their blocks to reduction.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_PREPASS_PROBES_H
#define TARVEX_PARAMDES_SOLVER_NODES_PREPASS_PROBES_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_visitor.h"

namespace ksl {

// True when one of the nodes (null entries allowed) would qualify for a
// step node or, failing that for all, for a construction; nothing is built.
bool prepass_possible(geometry_node* const* nodes, int count);

// What a construction probe found around a node.
struct construction_probe {
  bool ok = true;
  int plain_count = 0;  // non-angular dimensions met
  int angular_count = 0;
  d_node* plain[3] = {nullptr, nullptr, nullptr};
  d_node* angular[2] = {nullptr, nullptr};
  int32_t direction = 0;  // the absolute direction class of the perpendiculars
};

// The pattern number of a probe's dimensions: point-point, point-line and
// line-line pairs of the first two non-angular dimensions (0, 1, 2 each,
// the second counted four times) plus 16 per angular dimension, or 32 plus
// 16 per angular dimension without non-angular ones.  -1 for a pattern that
// no construction handles, or one that it handles but that these
// dimensions would leave undetermined.  The special flag is set for the
// angle patterns whose point-line line is held with the points.
int32_t construction_key(const construction_probe& probe, int32_t* special);

// The probes of one pass share its mark: a node that an earlier probe
// reached is not probed again, and a probe that arrives there goes no
// further.  Each probe walks with a bit of its own, which it clears at
// once; the pass mark stays until the pass clears everything it set.
class probe_visitor : public node_visitor {
 public:
  probe_visitor(uint32_t pass, std::vector<geometry_node*>& touched)
      : pass_(pass), touched_(touched) {}
  bool visit(geometry_node* node) override {
    if (node->mark & pass_) return false;
    node->mark |= pass_;
    touched_.push_back(node);
    if (!admits(node)) ok = false;
    return true;
  }
  bool see_constraint(constraint_node* c) override {
    if (!c->value_free()) ok = false;
    return true;
  }
  bool follow_value_variable(node_link*) override { return true; }
  bool follow_equation(node_link*) override { return true; }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool follow_copy(geometry_node*) override { return false; }

  bool ok = true;

 protected:
  virtual bool admits(geometry_node* node) const = 0;

 private:
  uint32_t pass_;
  std::vector<geometry_node*>& touched_;
};

// Counts the open dimensions and radius equations around a node; every
// reached geometry must be free and simple.
class step_probe_visitor : public probe_visitor {
 public:
  using probe_visitor::probe_visitor;
  bool follow(node_link* link) override {
    if (link->hidden || link->constraint->is_angular_d_node()) return false;
    d_node* d = link->constraint->as_d_node();
    // A dimension met again right after itself counts once.
    if (ok && d && !d->value_free() && d != last_dimension) {
      ++dimensions;
      last_dimension = d;
    }
    return true;
  }
  void see_radius(constraint_node* c) override {
    r_node* r = c->as_r_node();
    if (!ok || !r || r->value_free()) return;
    radius_equations += r->active_equations();
    last_radius = r;
  }

  // Exactly one open constraint, and a dimension that joins two parts
  // without a rival.
  bool candidate() const {
    if (!ok || dimensions + radius_equations != 1) return false;
    if (dimensions == 1) return last_dimension->joins_parts() && !last_dimension->has_rival();
    return last_radius != nullptr;
  }

  int dimensions = 0;
  d_node* last_dimension = nullptr;
  int radius_equations = 0;
  r_node* last_radius = nullptr;

 protected:
  bool admits(geometry_node* node) const override { return node->is_free_simple(); }
};

// Collects up to three non-angular and two angular dimensions around a
// node; every reached geometry must be a free point or line.
class construction_probe_visitor : public probe_visitor {
 public:
  using probe_visitor::probe_visitor;
  bool follow(node_link* link) override {
    if (link->hidden) return false;
    d_node* d = link->constraint->as_d_node();
    if (!ok || !d) return true;
    int32_t type = d->d_type();
    if (type == KSL_PARALLEL || type == KSL_COINCIDENT) return true;
    construction_probe& p = found;
    if (d->is_angular()) {
      if (std::find(p.angular, p.angular + p.angular_count, d) != p.angular + p.angular_count)
        return true;
      if (p.angular_count == 2) {
        ok = false;
        return true;
      }
      p.angular[p.angular_count++] = d;
      if (type == KSL_PERPENDICULAR) {
        int32_t a = std::abs(d->first_end()->direction_class);
        int32_t b = std::abs(d->second_end()->direction_class);
        if (a != 0 && a == b) {
          if (p.direction == 0)
            p.direction = a;
          else if (p.direction != a)
            ok = false;
        }
      }
      return true;
    }
    int stored = std::min(p.plain_count, 3);
    if (std::find(p.plain, p.plain + stored, d) != p.plain + stored) return true;
    if (p.plain_count < 3) p.plain[p.plain_count] = d;
    ++p.plain_count;
    return true;
  }

  construction_probe found;

 protected:
  bool admits(geometry_node* node) const override { return node->is_free_point_or_line(); }
};

// Runs a probe from the node and clears the probe's own bit again.
template <typename Probe>
void run_probe(geometry_node* node, Probe& probe) {
  node->traverse(&probe, nullptr, 0);
  node->visit_and_release(&probe);
}

// Whether the probe's dimensions make a construction; its key and special
// flag are given out.
bool construction_candidate(const construction_probe& p, int32_t* key, int32_t* special);
// Takes the pass bit off every touched node and forgets them.
void clear_pass_mark(std::vector<geometry_node*>& touched, uint32_t bit);

}  // namespace ksl

#endif
