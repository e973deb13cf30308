// Questions about two or more geometries in the current configuration:
// parallel, coincident, incident, symmetric, on the same side; the total
// order of geometries and a scalar key of one.  Tolerances are passed by
// the caller (the kit passes res_linear and res_angular); every comparison
// is strict.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_PREDICATES_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_PREDICATES_H

#include <cstdint>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"

namespace ksl {

// Directions.
logical g_perpendicular_to(const vec& v, const geometry_record& a);
logical g_parallel(const geometry_record& a, const geometry_record& b, double lin, double ang);
logical g_perpendicular(const geometry_record& a, const geometry_record& b, double lin, double ang);
// The crossing of the two lines' positions along their directions; FALSE
// (out untouched) when they are parallel within res_angular.
logical line_intersection(const geometry_record& a, const geometry_record& b, vec* out);

// Positions and sizes.
logical g_same_position(const geometry_record& a, const geometry_record& b, double lin, double ang);
logical g_same_radius(const geometry_record& a, const geometry_record& b, double tol);
logical g_same_placement(const geometry_record& a, const geometry_record& b);

// Coincidence and incidence.
logical g_coincident(const geometry_record& a, const geometry_record& b, double lin, double ang);
// distance (may be null) receives the point's distance when a point and
// another type are compared.
logical g_incident(const geometry_record& a, const geometry_record& b, double* distance,
                   double lin, double ang);
logical g_touching(const geometry_record& a, const geometry_record& b, double tol);
logical g_equivalent(const geometry_record& a, const geometry_record& b);

// Symmetry about an axis line.
logical g_mirror_point_matches(const geometry_record& axis, const vec& q, const vec& p, double tol);
logical g_mirror_line_matches(const geometry_record& axis, const vec& q, const vec& u, const vec& p,
                              const vec& v, double lin, double ang);
logical g_symmetric(const geometry_record& a, const geometry_record& b,
                    const geometry_record& axis, double lin, double ang);

// Sides and orientation.
logical same_side(const geometry_record& a, const geometry_record& b, const geometry_record& c,
                  const geometry_record& d);
logical circles_within_points(const geometry_record& c1, const geometry_record& c2,
                              const geometry_record& p, const geometry_record& q,
                              const geometry_record& r);
// Help points may be null.
logical same_orientation(const geometry_record& g1, const geometry_record& g2,
                         const geometry_record& x1, const geometry_record& x2,
                         const geometry_record& h1, const geometry_record& h2,
                         const geometry_record& y1, const geometry_record& y2,
                         const help_point* hp1, const help_point* hp2, const help_point* hp3,
                         const help_point* hp4);
logical circles_same_side(const geometry_record& c1, const geometry_record& c2,
                          const geometry_record& l1, const geometry_record& l2,
                          const help_point* hp1, const help_point* hp2);

// Total order, -1 or 1, never 0.  The last tie-break is the creation serial
// of each geometry (1 when a's is the smaller), so that the order does not
// depend on addresses.
int g_compare(const geometry_record& a, const geometry_record& b, int64_t serial_a,
              int64_t serial_b);
// The values g_compare reads of one geometry, read at once, so that a
// comparison may be made later without asking the application again: while
// the geometry is neither moved nor retyped, g_compare_keys on two keys
// answers what g_compare answers on their geometries.
struct g_order_key {
  int32_t type = kNoGeometry;
  vec position{};
  double size1 = 0.0;        // a circle's radius, an ellipse's major radius
  double size2 = 0.0;        // an ellipse's minor radius
  double direction_x = 0.0;  // a line's or an ellipse's |direction x|
  int64_t serial = 0;
};
// Whether two keys hold the same values (a NaN matching a NaN).
bool g_same_order_key(const g_order_key& a, const g_order_key& b);
g_order_key g_order_key_of(const geometry_record& r, int64_t serial);
int g_compare_keys(const g_order_key& a, const g_order_key& b);
// A scalar mixing a geometry's defining values with powers of pi.
double g_signature(const geometry_record& a);

}  // namespace ksl

#endif
