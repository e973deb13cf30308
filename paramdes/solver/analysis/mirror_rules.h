// Mirror relations shared by the analysis rules: which geometry is the
// mirror image of which in an axis, carrying a relation over to the mirror
// images (adding what is missing) or retiring the mirror images of a
// constraint that became redundant, and the reflection tests that decide
// between two readings of a symmetric configuration by the present
// positions.
//
// Relation types: a contact relation is a dimension of type 2, 6 or 7; a
// plain relation one of type 2, 4, 5, 6 or 7.  The group kind of a geometry
// is 1 for points and circles, 2 for lines and ellipses, 0 otherwise.
//
// The reflection tests read geometry records in the current configuration
// and answer 1 (consistent with a reflection in the axis) or 0; a test only
// fails on a strict disagreement, so degenerate positions pass.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_MIRROR_RULES_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_MIRROR_RULES_H

#include <cstdint>
#include <span>

#include "paramdes/solver/geometry/geometry_record.h"

namespace ksl {

class constraint_list;
class d_link;
class d_node;
class geometry_node;
class pointer_stack;

// Group kind of a geometry type for geometry_node::collect_links_both.
int mirror_group_kind(int32_t g_type);
bool is_contact_relation(int32_t d_type);
bool is_plain_relation(int32_t d_type);

// g and h are mirror images in the axis: same g_type, and either one rigid
// part holding g as its own image, or a symmetric dimension about the axis's
// rigid part reached from g's rigid part into h's.
bool are_mirrors(geometry_node* g, geometry_node* h, geometry_node* axis);

// Carries the relation of type t between a and b to their mirror images,
// recursively.  With a list, every missing relation is added there as an
// internal dimension and every relation found or added gets the mark bit;
// without one, every existing relation is retired with state 10 except keep
// and those whose first geometry has a non-zero ordinal (protected).
// visited_a / visited_b hold the pairs already met (depth by depth).
// Answers true when it added a dimension.
bool propagate_to_mirrors(d_node* keep, int32_t t, geometry_node* a, geometry_node* b,
                          pointer_stack& visited_a, pointer_stack& visited_b, uint32_t mark,
                          constraint_list* list);

// Retires the mirror images of c (never c itself, nor keep).
void retire_mirrors(d_node* c, d_node* keep);
// Retires the mirror images of c, except those whose first geometry is the
// first geometry of one of the protected constraints.
void retire_mirrors_except(d_node* c, std::span<d_node* const> protect);

// A relation g-d and a relation h-d' of the same type whose far ends are
// mirror images in the axis; d outside h's rigid part, d' outside g's, and
// neither in the rigid part of a geometry to avoid (null entries ignored).
// Types 2, 6 and 7; 4 and 5 too with angular.  g's links are popped (last
// collected first), h's read from the top; the first pair found is given
// out.  False when there is none.
bool find_mirrored_relation(geometry_node* g, geometry_node* h, geometry_node* axis,
                            std::span<geometry_node* const> avoid, bool angular, d_link** g_link,
                            d_link** h_link);

// |dot(g, X) dot(h, X)| < |cross(g, X) cross(h, X)| with the directions.
bool nearer_perpendicular(geometry_node* g, geometry_node* h, geometry_node* axis);
// The two line directions are more than about 45 degrees apart.
bool wide_angle(geometry_node* l1, geometry_node* l2);

// Reflection tests on geometry records.
int mirror_test_circle_point(const geometry_record& k, const geometry_record& k2,
                             const geometry_record& p, const geometry_record& p2,
                             const geometry_record& x);
int mirror_test_point_line(const geometry_record& g, const geometry_record& g2,
                           const geometry_record& l, const geometry_record& l2,
                           const geometry_record& x);
int mirror_test_triangle(const geometry_record& p, const geometry_record& p2,
                         const geometry_record& q, const geometry_record& q2,
                         const geometry_record& r, const geometry_record& r2);
int mirror_test_points_line(const geometry_record& p, const geometry_record& p2,
                            const geometry_record& q, const geometry_record& q2,
                            const geometry_record& l, const geometry_record& l2,
                            const geometry_record& x);
int mirror_test_line_points(const geometry_record& p, const geometry_record& p2,
                            const geometry_record& l, const geometry_record& l2,
                            const geometry_record& r, const geometry_record& r2,
                            const geometry_record& x);
int mirror_test_line_lines(const geometry_record& p, const geometry_record& p2,
                           const geometry_record& l, const geometry_record& l2,
                           const geometry_record& m, const geometry_record& m2,
                           const geometry_record& x);
int mirror_test_circle_triple(const geometry_record& c, const geometry_record& c2,
                              const geometry_record& a, const geometry_record& b,
                              const geometry_record& d, const geometry_record& d2,
                              const geometry_record& e, const geometry_record& e2,
                              const geometry_record& x);
int mirror_test_lines_point(const geometry_record& l1, const geometry_record& l2,
                            const geometry_record& a, const geometry_record& b,
                            const geometry_record& x);
// The circles touch from inside (the point of k2 nearest to k lies on the
// same side of both centres).
int mirror_circles_coincide(const geometry_record& k, const geometry_record& k2,
                            const geometry_record& x);

// The type-triple dispatch: C, C' the candidate mirror pair, A, B a mirrored
// pair tied to them by a relation of type t_ab, D, D' a second mirrored pair
// tied by t_cd, X the axis; same: A and D of the same class.
int triple_test(const geometry_record& c, const geometry_record& c2, const geometry_record& a,
                const geometry_record& b, int32_t t_ab, const geometry_record& d,
                const geometry_record& d2, int32_t t_cd, const geometry_record& x, bool same);

// On-axis tests: C tied alike to A and to its mirror B in X.
int on_axis_test(const geometry_record& a, const geometry_record& b, const geometry_record& c,
                 const geometry_record& x);
int on_axis_test_pair(const geometry_record& a, const geometry_record& b,
                      const geometry_record& d, const geometry_record& c,
                      const geometry_record& x);
int on_axis_test_pairs(const geometry_record& a, const geometry_record& b,
                       const geometry_record& d, const geometry_record& d2,
                       const geometry_record& c, const geometry_record& x);

}  // namespace ksl

#endif
