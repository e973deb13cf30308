/*
 * Gathers the geometries tied to one start node by position or direction constraints into a small
 * numeric system, with their neighbours as boundary, and judges, solves or builds that system.
 * collect() walks the group twice, first to count and perhaps refuse, then to fill arrays of the
 * counted size; mark bits carry the group from one pass to the next. classify() weighs freedoms
 * against equations without solving. The function table at the end offers these steps, each call
 * with a system of its own.
 */
#include "paramdes/solver/numeric/local_system.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_collector.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/nodes/visible_links.h"
#include "paramdes/solver/numeric/numeric_node.h"

namespace ksl {

namespace {

void add_variable(node_collector& c, geometry_node* v) {
  if (auto* variable = dynamic_cast<variable_node*>(v)) variable->collect(c);
}

bool walk_cluster(geometry_node* node, node_collector& c, int kind, uint32_t mark, int* running,
                  constraint_node* arrival, std::vector<geometry_node*>* trail);

}  // namespace

bool check_cluster(geometry_node* node, node_collector& c, int kind, uint32_t mark, int* running,
                   constraint_node* arrival) {
  // A failing walk clears marks only along its own path; the trail also holds nodes of branches
  // that had already ended well. After a successful count the marks stay set, because the fill
  // pass enters only marked nodes.
  std::vector<geometry_node*> trail;
  bool ok = walk_cluster(node, c, kind, mark, running, arrival, &trail);
  // A failed count pass leaves no node marked.
  if (!ok)
    for (geometry_node* n : trail) n->mark &= ~mark;
  return ok;
}

namespace {

bool walk_cluster(geometry_node* node, node_collector& c, int kind, uint32_t mark, int* running,
                  constraint_node* arrival, std::vector<geometry_node*>* trail) {
  // Such a node ends the walk unmarked, so reaching it from several sides is no cycle.
  if (node->owning_set() || node->geometry.type == KSL_SET || node->is_fixed()) {
    collector_add_neighbour(c, node);
    return true;
  }
  const bool count = c.fill == 0;
  if (count) {
    if (node->mark & mark) return false;  // reached twice: a cycle
    node->mark |= mark;
    trail->push_back(node);
  } else {
    // The fill pass uses up the marks, so a second arrival adds nothing.
    if (!(node->mark & mark)) return true;
    node->mark &= ~mark;
  }
  collector_add_geometry(c, node);
  // Budget 0 and first false switch off the limit tests below in the fill pass. In the count pass,
  // running is shared along the walk: equations of earlier nodes count against each later node's
  // own budget.
  int32_t budget = 0, allowance = 0;
  bool first = false;
  if (count) {
    budget = std::max<int32_t>(node->freedoms, 0);
    allowance = node->has_free_rotation() ? 1 : 0;
    first = arrival == nullptr;
  } else {
    *running = 0;
  }
  // Angular equations of the start node wait here until an outgoing constraint with a value
  // variable adds them to running; later ones then go straight into running.
  int angular = 0;
  int fixing = 0;
  auto fail = [&] {
    if (count) node->mark &= ~mark;
    return false;
  };
  bool ok = all_visible_links(node->dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    if (!d || d->is_analysis_only()) return true;
    geometry_node* far = static_cast<d_link*>(l)->far_node();
    geometry_node* variable = d->value_variable();
    if (!d->ends_related(kind) || far->is_fixed()) {
      if (budget > 0 && !variable) {
        if (first && d->is_angular()) {
          angular += d->equation_count;
          // With budget 3 and allowance 1, a running count of 2 passes here and 3 fails.
          if (angular > 0 && *running > budget - allowance) return false;
        } else {
          *running += d->equation_count;
        }
        if (*running > budget) return false;
      } else if (first) {
        *running += angular;
        if (*running > budget) return false;
        first = false;
      }
      collector_add_neighbour(c, far);
      if (variable) add_variable(c, variable);
    } else if (l == d->link1() && variable) {
      add_variable(c, variable);
    }
    // Besides the constraint it was reached by, a node with a budget may have one fixing
    // constraint; a second refuses the group.
    if (budget > 0 && d != arrival && d->fixes_kind(kind) && ++fixing > 1) return false;
    collector_add_constraint(c, d);
    return true;
  });
  if (!ok) return fail();
  ok = all_visible_links(node->radius_links, [&](node_link* l) {
    constraint_node* r = l->constraint;
    collector_add_constraint(c, r);
    if (geometry_node* variable = r->value_variable()) {
      add_variable(c, variable);
      return true;
    }
    *running += 1;
    return !(budget > 0 && *running > budget);
  });
  if (!ok) return fail();
  // The arrival constraint is skipped, else the count pass would step back and report a cycle.
  ok = all_visible_links(node->dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    if (!d || d->is_analysis_only() || d == arrival || !d->fixes_kind(kind)) return true;
    return walk_cluster(static_cast<d_link*>(l)->far_node(), c, kind, mark, running, d, trail);
  });
  if (!ok) return fail();
  return true;
}

}  // namespace

local_system::local_system(geometry_node* node) : numeric_system(node, 1) {}

bool local_system::collect() {
  // A refused walk leaves collected unset, so the next call walks again.
  if (collected) return !entries.empty();
  mark_bit collector_bit, walk_bit;
  node_collector c;
  c.mark = collector_bit.take();
  uint32_t walk = walk_bit.take();
  if (!c.mark || !walk) return false;
  int kind = start->geometry.type == KSL_LINE ? 3 : 1;
  int running = 0;
  if (!check_cluster(start, c, kind, walk, &running, nullptr)) return false;
  c.geometries.assign(c.geometry_count, nullptr);
  c.constraints.assign(c.constraint_count, nullptr);
  c.neighbours.assign(c.neighbour_count, nullptr);
  collector_reset(c);
  running = 0;
  // The result needs no test: the fill pass has no limit that could refuse.
  check_cluster(start, c, kind, walk, &running, nullptr);
  collector_unmark(c);
  for (int32_t i = 0; i < c.geometry_count; ++i)
    add_geometry(&c.geometries[i]->geometry, c.geometries[i]);
  for (int32_t i = 0; i < c.neighbour_count; ++i)
    add_boundary(&c.neighbours[i]->geometry, c.neighbours[i]);
  bool angular_seen = false;
  for (int32_t i = 0; i < c.constraint_count; ++i) {
    constraint_node* k = c.constraints[i];
    d_node* d = k->as_d_node();
    if (mode_value && d && d->is_angular()) {
      if (angular_seen) continue;  // only the first angular dimension stays
      angular_seen = true;
    }
    add_constraint(k);
  }
  collected = 1;
  return !entries.empty();
}

int local_system::classify() {
  if (!collect() || entries.empty()) return kNotReducible;
  int r = 0, p = 0, s = 0, geometries = 0;
  for (auto& e : entries) {
    geometry_node* n = e->node;
    int32_t rot = n->rotation_freedoms(), rad = n->radius_freedoms();
    r += rot;
    s += rad;
    if (n->freedoms > 0)
      p += n->freedoms - rad - rot;
    else
      p -= rot + rad;
    if (!n->is_variable()) ++geometries;
  }
  for (auto& entry : constraints) {
    constraint_node* k = entry.node;
    if (d_node* d = k->as_d_node()) {
      if (d->is_angular())
        r -= 1;
      else
        p -= d->equation_count;
    } else if (k->as_r_node()) {
      s -= 1;
    } else if (e_node* e = k->as_e_node()) {
      (e->has_angular_variable() ? r : p) -= 1;
    }
  }
  // A shortage in p may be covered by r or s: r = 1, p = -1, s = 0 sums to 0 and is accepted,
  // while r = -1, p = 2 is not.
  if (r >= 0 && s >= 0 && (p >= 0 || r + p + s >= 0)) return kLocalNumeric;
  if (entries[0]->node->geometry.type == KSL_LINE && r < 0 && p == 0 && geometries == 1)
    return kLocalNumericLine;
  return kNotReducible;
}

int local_system::solve(double* out, int mode) {
  // Set before collecting, since collect() filters angular dimensions by the mode and keeps its
  // result.
  mode_value = mode;
  return numeric_system::solve(out, 0);
}

namespace {

int classify_cluster(geometry_node* node) {
  local_system local(node);
  return local.classify();
}

bool cluster_solves(geometry_node* node, double* weight, int mode) {
  local_system local(node);
  return local.solve(weight, mode) == kNumericWellDefined;
}

int build_numeric_group(geometry_node* node, node_list* done_list, node_list* work_list) {
  auto local = std::make_unique<local_system>(node);
  if (!local->collect()) return 0;
  // Taken before the move, which leaves local null.
  local_system* system = local.get();
  new numeric_node(std::move(local), done_list);
  system->settle(done_list, work_list);
  return 1;
}

const local_numeric_ops kLocalSystemOps = {classify_cluster, cluster_solves, build_numeric_group};

}  // namespace

const local_numeric_ops* local_system_ops() { return &kLocalSystemOps; }

}  // namespace ksl
