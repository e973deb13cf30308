// The resolving pre-pass: a geometry that exactly one open constraint ties
// to the rest becomes a step node that solves it at once; failing that, a
// geometry tied by up to three dimensions in one of the known patterns
// becomes a construction node.
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_PREPASS_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_PREPASS_H

#include <cstdint>

namespace ksl {

class d_node;
class geometry_node;
class node_list;

// True when a step node or a construction node was made.  The new nodes go
// into the derived list, the geometry they free into the pending list.
bool resolve_prepass(node_list* unresolved, node_list* pending, node_list* derived);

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

}  // namespace ksl

#endif
