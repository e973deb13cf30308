// The rules of the structural analysis, in the order the evaluation driver
// runs them.  Each takes some of the geometry list (G), the dimension list
// (D), the internal dimension list (I) and the radius list (R).  Rules that
// answer TRUE changed the graph: the driver then starts its rule loop again.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_ANALYSIS_RULES_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_ANALYSIS_RULES_H

#include <cstdint>
#include <vector>

#include "paramdes/solver/nodes/node_entries.h"
#include "paramdes/solver/ksl.h"

namespace ksl {

class node_list;
class constraint_list;
class d_node;
class geometry_node;
class link_list;

// Rule 1: numbers the geometry into groups; where fixed geometry already
// agrees, adds internal dimensions into the scratch list, which the driver
// moves into I when its loop ends.  *concentrics (when given) tells whether
// any of them is a concentric: the others are coincidences, parallels and
// perpendiculars.
logical rule_fixed_coincidences(node_list* g, constraint_list* scratch,
                                bool* concentrics = nullptr);
// Rules 2 and 3: retire dimensions within one group, and the second of two
// equal dimensions between the same groups.
logical rule_same_group_dims(constraint_list* d, constraint_list* i);
logical rule_duplicate_dims(node_list* g);
// Rules 4, 5, 6, 10 and 13.
logical rule_concentric_points(node_list* g, constraint_list* i);
logical rule_coincident_circles(node_list* g, constraint_list* i);
logical rule_symmetric_axes(node_list* g, constraint_list* i);
logical rule_line_circle_coincidences(node_list* g, constraint_list* i);
logical rule_circle_ellipse_coincidences(node_list* g, constraint_list* i);
// Rules 7, 8 and 9.
logical rule_incident_pairs(constraint_list* d, constraint_list* i);
// A dimension of D with its place in D, counted from 0.
struct placed_dimension {
  int32_t place;
  d_node* dimension;
};
// Whether rule 7 can act on the dimension: its type alone decides.
bool incident_kind(const d_node* d);
// Rule 7 with D's walk going over the given dimensions only, those of an
// incident kind in list order; the rest of D takes its abort polls, which
// fall as the full walk makes them.
logical rule_incident_pairs(constraint_list* d, constraint_list* i,
                            const placed_dimension* candidates, int count);
logical rule_tangent_perpendicular(constraint_list* d, constraint_list* i);
logical rule_symmetric_triples(constraint_list* d, constraint_list* i);
// Rule 11: answers the number of symmetric dimensions it added.
int32_t rule_symmetric_partners(node_list* g, constraint_list* d, constraint_list* i);
// Rule 12, at most once per analysis.
logical rule_symmetric_perpendicular(constraint_list* d, constraint_list* i, node_list* g);
// Rules 14 to 17, 20 and 21, once after the loop when classes were numbered.
logical rule_point_stars(node_list* g);
logical rule_circle_chains(node_list* g);
logical rule_curve_links(node_list* g);
logical rule_line_circle_chains(node_list* g);
logical rule_direction_groups(node_list* g);
// The nodes rule 21 can pass over, read from the dimensions: every relation
// and rigid coincidence linked to the geometry (more do no harm).  The rule
// sets nothing aside in a group whose relations are too few to test: a
// node's group is the nodes rigid coincidences join it to, and the
// relations it collects are among those its nodes hold.  A group of several
// nodes may start at any node and hold fixed geometry or not, so it is
// judged by least_freedoms, the fewest freedoms of any node's kind; nodes
// is about how many nodes hold the dimensions (a size hint).  Where every
// relation between two fixed geometries is retired already, as the
// analysis retires what fixed ends determine before the rule (symmetric
// halves and equal radii aside, which the filter looks out for), a fixed
// node alone in its group has nothing to test.  The
// relations are taken for simple by their type alone, so no end may be an
// ellipse, a parametric curve, a set or a node without geometry.
class preplace_filter {
 public:
  preplace_filter(const std::vector<d_node*>& dims, int32_t least_freedoms, int nodes,
                  bool fixed_pairs_retired = false);
  ~preplace_filter();
  preplace_filter(const preplace_filter&) = delete;
  preplace_filter& operator=(const preplace_filter&) = delete;
  bool passes_over(const geometry_node* k) const;

 private:
  struct entry;
  int32_t index_of(const link_list* node);
  int32_t root(int32_t i);
  std::vector<entry> entries_;
  node_entries index_;
  int32_t least_freedoms_;
  bool fixed_pairs_retired_;
};
// Rule 21; with a filter, the nodes it passes over are not looked at.
logical rule_preplace(node_list* g, const preplace_filter* filter = nullptr);
// Rule 18, over the driver's table of class buckets.
logical rule_order_groups(node_list** table, int length);
// Rule 19.
logical rule_symmetry_sides(node_list* g, constraint_list* d, constraint_list* i);

}  // namespace ksl

#endif
