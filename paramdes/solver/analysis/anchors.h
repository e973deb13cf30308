// Anchor pairs: the one or two fixed geometries through which a group of
// given geometries is held where the application has it.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_ANCHORS_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_ANCHORS_H

#include "paramdes/solver/geometry/transform_record.h"
#include "paramdes/solver/ksl.h"

namespace ksl {

class geometry_node;

struct anchor_pair {
  geometry_node* first = nullptr;
  geometry_node* second = nullptr;
  logical complete = FALSE;
  logical started = FALSE;
};

// Offers a node to the pair (see anchors.cpp for which are kept).
void anchor_add(anchor_pair* pair, geometry_node* node);
logical anchor_complete(const anchor_pair* pair);
// A copy of both nodes, marked complete and started.
anchor_pair anchor_copy(const anchor_pair* pair);
// The rigid motion that brings the anchor geometry from where it now lies
// back to where the application holds it.
void anchor_apply(const anchor_pair* pair, transform_record* out, int pass_flag);

}  // namespace ksl

#endif
