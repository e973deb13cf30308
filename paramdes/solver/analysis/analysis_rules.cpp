// The rules of the structural analysis.  None is installed yet: each leaves
// the graph as it is and answers FALSE, so the driver's rule loop runs one
// pass and the reduction sees the graph as the application gave it.
#include "paramdes/solver/analysis/analysis_rules.h"

namespace ksl {

logical rule_line_circle_coincidences(node_list*, constraint_list*) { return FALSE; }
logical rule_order_groups(node_list**, int) { return FALSE; }
logical rule_symmetry_sides(node_list*, constraint_list*, constraint_list*) { return FALSE; }

}  // namespace ksl
