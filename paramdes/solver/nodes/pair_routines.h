// Closed-form placement of one dimension between two geometries.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_PAIR_ROUTINES_H
#define TARVEX_PARAMDES_SOLVER_NODES_PAIR_ROUTINES_H

namespace ksl {

class d_link;
class geometry_node;

// Places the dimension of the link between its two geometries, moving the
// target node.  Without target nothing moves: the routine only records in
// the record's first flag word which solution branch the present
// configuration is on.  1 placed, 0 not applicable, -1 no routine applies
// or the placement failed.
int solve_pair(d_link* first, geometry_node* target);

}  // namespace ksl

#endif
