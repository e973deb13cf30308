// Base behaviour of the classification, reduction and placement operations
// of geometry nodes.  What is here is the part the node model relies on:
// queueing and retiring of links, the simple answers of fixed and
// conflicting nodes, and the gathering of linked groups.  Nodes that need a
// closed-form placement or a split are left to the resolving passes.
#include "paramdes/solver/analysis/node_reduction.h"

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {
template <typename F>
void each_visible(link_list* links, F f) {
  if (!links) return;
  node_link* l = links->first_link();
  for (int i = 0, n = links->visible; l && i < n; ++i) {
    node_link* next = links->next_link(l);
    f(l);
    l = next;
  }
}
}  // namespace

int geometry_node::classify(geometry_node** partner, pointer_stack* stack) {
  if (partner) *partner = nullptr;
  if (geometry_node* set = owning_set()) return set->classify(partner, stack);
  if (state == kStateConflict) return 0;
  if (is_fixed()) return equation_count() == 0 ? 3 : 0;
  return 0;
}

int geometry_node::reduce(node_list* target, node_list* pending, constraint_list* internal) {
  class_code = classify(nullptr, nullptr);
  return 0;
}

void geometry_node::queue_constraints(node_list* list) {
  each_visible(radius_links, [&](node_link* l) { l->constraint->queue_value_variable(list); });
  each_visible(dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    if (!d || d->is_analysis_only()) return;
    d->queue_value_variable(list);
    reduce_into(static_cast<d_link*>(l)->far_node(), list);
  });
}

int geometry_node::resolve_step(geometry_node** partner, int argument) {
  if (owning_set()) return -1;
  class_code = classify(partner, nullptr);
  return -1;
}

void geometry_node::retire_links(int32_t code) {
  each_visible(dimension_links, [&](node_link* l) {
    auto* dl = static_cast<d_link*>(l);
    l->constraint->set_state(code);
    dl->partner->hide();
    dl->partner->notify_hook();
    l->constraint->retire_value_link();
  });
}

int geometry_node::place_by_pairs() { return 0; }

bool geometry_node::place(int mode, int argument, int flag) {
  touch_constraints();
  if (state == kStateSolved && !is_fixed() && root_choice != -1) set_under_defined();
  return true;
}

void geometry_node::set_under_defined() { set_state(kStateUnderDefined); }

void geometry_node::touch_constraints() {
  each_visible(dimension_links, [](node_link* l) { l->constraint->touch(); });
}

double placement_priority(geometry_node* node) { return node->placement_weight; }

geometry_node* reduce_into(geometry_node* node, node_list* list) {
  if (!node || node->classify(nullptr, nullptr) == 0) return nullptr;
  node->move_to_list_unless_home(list);
  return node;
}

bool gather_linked(geometry_node* node, pointer_stack& stack, uint32_t bit, int kind,
                   bool count_flag, int count, constraint_node* arrival) {
  if (node->mark & bit) return true;
  if (node->owning_set()) return false;
  if (count_flag) {
    int limit = node->geometry.type == KSL_POINT ? 3 : (node->freedoms > 0 ? node->freedoms : 0);
    bool over = false;
    each_visible(node->dimension_links, [&](node_link* l) {
      d_node* d = l->constraint->as_d_node();
      if (d && !d->ends_related(kind) && !d->value_link && ++count > limit) over = true;
    });
    if (over) return false;
  }
  node->mark |= bit;
  stack.push(node);
  bool ok = true;
  each_visible(node->dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    if (!ok || !d || d == arrival || !d->fixes_kind(kind)) return;
    ok = gather_linked(static_cast<d_link*>(l)->far_node(), stack, bit, kind, count_flag, count, d);
  });
  return ok;
}

void collect_code_links(geometry_node* node, int code, pointer_stack& stack) {
  // The equal-radius group (code 5) and the cluster partner (code 4) are
  // collected by their own nodes; every other code takes the links that are
  // not analysis-only, with at most one equal-radius link.
  if (code == 4 || code == 5) return;
  bool equal_radius_taken = false;
  each_visible(node->dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    if (!d || d->is_analysis_only()) return;
    if (d->d_type() == KSL_EQUAL_RADIUS) {
      if (equal_radius_taken) return;
      equal_radius_taken = true;
    }
    stack.push(l);
  });
}

}  // namespace ksl
