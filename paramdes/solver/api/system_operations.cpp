/*
 * Carries out the interface's operations as free functions on a constraint system that the caller
 * passes in. Changes to constraints or to the fixed state drop the analysis results before they
 * touch a node, while adding geometry leaves them in place. Evaluation is passed on to the driver
 * once the mode is stored in the system.
 */
#include "paramdes/solver/api/system_operations.h"

#include "paramdes/solver/api/debug_xmit.h"
#include "paramdes/solver/driver/evaluation_chain.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/set_node.h"

namespace ksl {

geometry_node* system_add_g(constraint_system& s, void* geometry) {
  // The type is asked for the record here and again by the node's own
  // record; a set gets a set node with an empty member list.
  geometry_record probe(geometry);
  geometry_node* node = probe.type == KSL_SET ? new set_node(geometry, &s.geometry_list, 0)
                                              : new geometry_node(geometry, &s.geometry_list, 0);
  // Counted up before use, so each node added to this system gets a new serial, even after others
  // are erased.
  node->serial = ++s.serial_counter;
  return node;
}

d_node* system_add_d(constraint_system& s, void* dimension, geometry_node* g1, geometry_node* g2) {
  if (!dimension || !g1 || !g2 || g1 == g2) return nullptr;
  {
    dimension_record probe(dimension, nullptr);
    // A type that does not fit is refused here, before drop_results, so the failed call costs no
    // results. The probe lives only in this block and is gone before the node makes its own
    // record.
    if (!d_type_fits(probe.type, g1->geometry.type, g2->geometry.type)) return nullptr;
  }
  s.drop_results(false);
  auto* d = new d_node(nullptr, g1, g2, &s.dimension_list, dimension);
  d->activate();
  d->capture_sense();
  return d;
}

r_node* system_add_r(constraint_system& s, void* dimension, geometry_node* g) {
  if (!dimension || !g) return nullptr;
  {
    dimension_record probe(dimension, nullptr);
    // A radius dimension has one end, so the marker kNoSecondGeometry stands in for the second
    // type.
    if (!d_type_fits(probe.type, g->geometry.type, kNoSecondGeometry)) return nullptr;
  }
  s.drop_results(false);
  return new r_node(nullptr, g, &s.radius_list, dimension);
}

void system_erase_g(constraint_system& s, geometry_node* g) {
  // Runs even for a null node, so the call drops the results in any case.
  s.drop_results(false);
  s.set_aside.clear();  // it may name a constraint that goes
  if (g) g->erase();
}

void system_erase_d(constraint_system& s, d_node* d) {
  s.drop_results(false);
  s.set_aside.clear();  // it may name a constraint that goes
  if (d) d->erase();
}

void system_erase_r(constraint_system& s, r_node* r) {
  s.drop_results(false);
  s.set_aside.clear();  // it may name a constraint that goes
  if (r) r->erase();
}

d_status system_status_d(const d_node* d) { return d ? d->status : D_UNKNOWN; }
d_status system_status_r(const r_node* r) { return r ? r->status : D_UNKNOWN; }

void system_fix(constraint_system& s, geometry_node* g) {
  s.drop_results(false);
  if (g) g->toggle_fixed();
}

void system_evaluate(constraint_system& s, int count, geometry_node* given[], solve_mode m) {
  s.mode = m;
  run_evaluate(s, count, given);
}

logical system_re_evaluate(constraint_system& s, int count, geometry_node* given[], logical full,
                           solve_mode m) {
  // Compared before the new mode is stored; results of the old mode must not be reused under
  // another.
  if (m != s.mode) s.drop_results(false);
  s.mode = m;
  return run_re_evaluate(s, count, given, full);
}

void system_undo_evaluation(constraint_system& s) {
  s.load_kit_values();
  run_undo(s);
}

void system_set_non_algebraic(constraint_system& s, logical on) {
  s.non_algebraic = on;
  s.drop_results(false);
}

logical system_debug_xmit(constraint_system& s) {
  s.load_kit_values();
  s.drop_results(false);
  for (constraint_node* c = s.dimension_list.first_node(); c; c = s.dimension_list.next_node(c))
    if (d_node* d = c->as_d_node()) d->activate();
  // Radius dimensions are made visible through their link, where distance dimensions are activated
  // as a whole.
  for (constraint_node* c = s.radius_list.first_node(); c; c = s.radius_list.next_node(c))
    if (c->first_link) c->first_link->unhide();
  logical written = write_debug_xmit(s, s.xmit_file.c_str());
  // Needs true: the state is already kNoAnalysis, and a plain call would return without undoing
  // the preparation.
  s.drop_results(true);
  return written;
}

}  // namespace ksl
