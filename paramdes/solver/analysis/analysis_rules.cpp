// The rules of the structural analysis.  None is installed yet: each leaves
// the graph as it is and answers FALSE, so the driver's rule loop runs one
// pass and the reduction sees the graph as the application gave it.
#include "paramdes/solver/analysis/analysis_rules.h"

namespace ksl {

logical rule_fixed_coincidences(node_list*, constraint_list*) { return FALSE; }
logical rule_same_group_dims(constraint_list*, constraint_list*) { return FALSE; }
logical rule_duplicate_dims(node_list*) { return FALSE; }
logical rule_concentric_points(node_list*, constraint_list*) { return FALSE; }
logical rule_coincident_circles(node_list*, constraint_list*) { return FALSE; }
logical rule_symmetric_axes(node_list*, constraint_list*) { return FALSE; }
logical rule_line_circle_coincidences(node_list*, constraint_list*) { return FALSE; }
logical rule_circle_ellipse_coincidences(node_list*, constraint_list*) { return FALSE; }
logical rule_incident_pairs(constraint_list*, constraint_list*) { return FALSE; }
logical rule_tangent_perpendicular(constraint_list*, constraint_list*) { return FALSE; }
logical rule_symmetric_triples(constraint_list*, constraint_list*) { return FALSE; }
logical rule_matching_dims(node_list*, constraint_list*, constraint_list*) { return FALSE; }
logical rule_symmetric_perpendicular(constraint_list*, constraint_list*, node_list*) {
  return FALSE;
}
logical rule_point_stars(node_list*) { return FALSE; }
logical rule_circle_chains(node_list*) { return FALSE; }
logical rule_curve_links(node_list*) { return FALSE; }
logical rule_line_circle_chains(node_list*) { return FALSE; }
logical rule_direction_groups(node_list*) { return FALSE; }
logical rule_preplace(node_list*) { return FALSE; }
logical rule_order_groups(node_list**, int) { return FALSE; }
logical rule_symmetry_sides(node_list*, constraint_list*, constraint_list*) { return FALSE; }

}  // namespace ksl
