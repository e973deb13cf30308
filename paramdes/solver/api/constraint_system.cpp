/*
 * Keeps the model of one system in lists of geometry nodes and constraints, and runs the
 * application's operations on it. Adding a constraint, erasing a node and fixing geometry go
 * through drop_results before they change the model; it erases what an analysis made and brings
 * the nodes back to the geometry list. The evaluating methods set the solve mode and hand the
 * system to the evaluation chain. Tolerances and the configuration index are held both here and in
 * the kit, which load_kit_values brings into line.
 */
#include "paramdes/solver/api/constraint_system.h"

#include "paramdes/solver/api/debug_xmit.h"
#include "paramdes/solver/driver/evaluation_chain.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/set_node.h"

namespace ksl {

namespace {
void no_notification(void*, void*) {}

// Asks for the first node again each time, because erase destroys the node just visited. The loop
// ends only if erase takes the node out of the list.
void erase_all(constraint_list& list) {
  while (constraint_node* c = list.first_node()) c->erase();
}

void release_anchors(list_head& anchors) {
  while (list_element* a = anchors.first()) a->remove();
}
}  // namespace

constraint_system::constraint_system(dimension_system* owner_object)
    : res_linear(kDefaultResLinear),
      res_angular(kDefaultResAngular),
      notification_hook(no_notification),
      owner(owner_object) {
  kit().res_linear = res_linear;
  kit().res_angular = res_angular;
  clear_mark_mask();
  set_configuration(1);
}

constraint_system::~constraint_system() {
  // Forced with true, so that the internal constraints go even when no analysis is on record.
  drop_results(true);
  // Whatever an interrupted analysis left in the work lists goes back first,
  // so that every node is erased exactly once.
  queue_list.move_all(&geometry_list);
  holding_list.move_all(&geometry_list);
  // Constraints go before the geometry nodes they are attached to.
  erase_all(dimension_list);
  erase_all(radius_list);
  erase_all(equation_list);
  while (geometry_node* g = geometry_list.first_node()) g->erase();
  delete placement_queue;
}

void constraint_system::load_kit_values() {
  kit().res_linear = res_linear;
  kit().res_angular = res_angular;
  kit().configuration_index = configuration_index;
}

void constraint_system::set_configuration(int32_t index) {
  configuration_index = index;
  kit().configuration_index = index;
}

// Returns the system to the state before analysis. Without discard it does nothing when no
// analysis is on record; with discard it always runs.
void constraint_system::drop_results(bool discard) {
  if (state == kNoAnalysis && !discard) return;
  erase_all(internal_dimension_list);
  erase_all(internal_radius_list);
  erase_all(internal_equation_list);
  release_anchors(anchors);
  for (constraint_node* c = dimension_list.first_node(); c; c = dimension_list.next_node(c))
    c->restore_ends();
  // These nodes must be back before the two passes below, which reach only what is in the geometry
  // list.
  coupled_list.move_all(&geometry_list);
  parked_list.move_all(&geometry_list);
  solved_list.move_all(&geometry_list);

  // Every node goes to a scratch list and back, which keeps the order of the
  // geometry list; an internal node erases itself when dropped.
  node_list scratch(this);
  while (geometry_node* g = geometry_list.first_node()) {
    // The first pass restores the copies of every node before the second pass drops any.
    g->restore_member_copies();
    g->move_to(&scratch, nullptr);
  }
  while (geometry_node* g = scratch.first_node()) {
    // The node moves first and is dropped last, since drop may delete it; g must not be used after
    // that.
    g->move_to(&geometry_list, nullptr);
    g->drop();
  }
  if (placement_queue) {
    placement_queue->clear();
    delete placement_queue;
    placement_queue = nullptr;
  }
  // From here on a call with discard false returns at once, until an analysis changes the state.
  state = kNoAnalysis;
}

geometry_node* constraint_system::add_g(void* geometry) {
  // The type is asked for the record here and again by the node's own
  // record; a set gets a set node with an empty member list.
  geometry_record probe(geometry);
  geometry_node* node = probe.type == KSL_SET ? new set_node(geometry, &geometry_list, 0)
                                              : new geometry_node(geometry, &geometry_list, 0);
  node->serial = ++serial_counter;
  return node;
}

// Gives null for a missing argument, for the same node at both ends, or for a type that does not
// fit the two geometries. These checks come before drop_results, so a refused dimension leaves the
// results as they were.
d_node* constraint_system::add_d(void* dimension, geometry_node* g1, geometry_node* g2) {
  if (!dimension || !g1 || !g2 || g1 == g2) return nullptr;
  {
    dimension_record probe(dimension, nullptr);
    if (!d_type_fits(probe.type, g1->geometry.type, g2->geometry.type)) return nullptr;
  }
  drop_results(false);
  auto* d = new d_node(nullptr, g1, g2, &dimension_list, dimension);
  d->activate();
  d->capture_sense();
  return d;
}

r_node* constraint_system::add_r(void* dimension, geometry_node* g) {
  if (!dimension || !g) return nullptr;
  {
    dimension_record probe(dimension, nullptr);
    if (!d_type_fits(probe.type, g->geometry.type, kNoSecondGeometry)) return nullptr;
  }
  drop_results(false);
  return new r_node(nullptr, g, &radius_list, dimension);
}

void constraint_system::erase_g(geometry_node* g) {
  drop_results(false);
  if (g) g->erase();
}

void constraint_system::erase_d(d_node* d) {
  drop_results(false);
  if (d) d->erase();
}

void constraint_system::erase_r(r_node* r) {
  drop_results(false);
  if (r) r->erase();
}

d_status constraint_system::status_d(const d_node* d) const { return d ? d->status : D_UNKNOWN; }
d_status constraint_system::status_r(const r_node* r) const { return r ? r->status : D_UNKNOWN; }

void constraint_system::fix(geometry_node* g) {
  drop_results(false);
  if (g) g->toggle_fixed();
}

void constraint_system::evaluate(int count, geometry_node* given[], solve_mode m) {
  mode = m;
  run_evaluate(*this, count, given);
}

logical constraint_system::re_evaluate(int count, geometry_node* given[], logical full,
                                       solve_mode m) {
  // Results found in another mode are dropped; with the same mode they stay for run_re_evaluate.
  // The test must come before mode is overwritten.
  if (m != mode) drop_results(false);
  mode = m;
  return run_re_evaluate(*this, count, given, full);
}

void constraint_system::undo_evaluation() {
  load_kit_values();
  run_undo(*this);
}

void constraint_system::set_non_algebraic(logical on) {
  non_algebraic = on;
  drop_results(false);
}

logical constraint_system::debug_xmit() {
  load_kit_values();
  drop_results(false);
  for (constraint_node* c = dimension_list.first_node(); c; c = dimension_list.next_node(c))
    if (d_node* d = c->as_d_node()) d->activate();
  for (constraint_node* c = radius_list.first_node(); c; c = radius_list.next_node(c))
    if (c->first_link) c->first_link->unhide();
  logical written = write_debug_xmit(*this, xmit_file.c_str());
  // The earlier drop left the state at kNoAnalysis, so only a forced one undoes the activation and
  // unhiding above.
  drop_results(true);
  return written;
}

}  // namespace ksl
