// One geometry of a numeric system: the geometry it moves, its work block,
// the matrix column of each freedom and which freedoms are held.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NUMERIC_ENTRY_H
#define TARVEX_PARAMDES_SOLVER_NODES_NUMERIC_ENTRY_H

#include <memory>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/partials.h"
#include "paramdes/solver/geometry/transform_record.h"

namespace ksl {

class geometry_node;

struct numeric_entry {
  // Slots by freedom: 0 and 1 the position (a line's normal offset in 0), the
  // rotation in 1 for a line and in 2 for a curve or set, a circle's radius
  // in 2, an ellipse's major radius in 3 and minor radius in 4.
  geometry_node* node = nullptr;       // null for a bare geometry record
  geometry_record* record = nullptr;
  std::unique_ptr<partials> block;
  int column[kMaxFreedoms] = {-1, -1, -1, -1, -1};  // negative: no unknown
  int frozen[kMaxFreedoms] = {0, 0, 0, 0, 0};
  int representative = 0;  // 0 itself, k > 0 entry k - 1, k < 0 boundary entry -k - 1
  int sign = 0;            // rotation increment applied negated
  int opposite = 0;        // a line pointing against the line whose columns it shares
  int boundary = 0;        // placed already: no unknowns
  int dependent = 0;       // marked by a dependent row of the rank test
  transform_record saved;  // the current configuration when the system took it
  // Per slot: the earlier entry (a boundary entry: the slot is frozen) and
  // its slot whose column this slot takes; null: the slot is its own.
  numeric_entry* share[kMaxFreedoms] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  int share_slot[kMaxFreedoms] = {-1, -1, -1, -1, -1};
};

// The freedoms an entry moves: those of its geometry type, one for a
// variable (which has no geometry).
int entry_freedoms(const numeric_entry& e);

}  // namespace ksl

#endif
