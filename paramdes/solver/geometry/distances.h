// Distances, nearest points and contact points of geometries in the current
// configuration.  Nothing here moves a geometry.  Every case with an ellipse
// goes to the ellipse routines, every contact with a parametric curve to the
// curve's own; a curve solve that fails answers through a set flag or FALSE.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_DISTANCES_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_DISTANCES_H

#include "paramdes/solver/geometry/extent_box.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"

namespace ksl {

// Writes the flag when the caller asked for one.
inline void set_flag(int* flag, int value) {
  if (flag) *flag = value;
}

// The foot of the perpendicular from p on the line.
vec line_foot(const vec& p, const geometry_record& line);
// The point of the circle (centre c, radius r) nearest p: c + r unit(p - c),
// so c + (r, 0) for the centre itself.
vec circle_nearest_point(const vec& p, const vec& c, double r);

// Distance of p to g; 0 for parametric curves, sets and no geometry.
double point_distance(const vec& p, const geometry_record& g);

// The point of g nearest p.  The flag (may be null) receives non-zero when
// a curve solve failed or the type has no nearest point; out is then p.
void nearest_point(vec* out, const vec& p, const geometry_record& g, int* flag);

// A pair of nearest points: out1 on g2, out2 on g1.  The flag (may be null)
// receives non-zero when no pair could be found.
void nearest_points(vec* out1, vec* out2, const geometry_record& g1, const geometry_record& g2,
                    int* flag);

// The contact points of g1 and g2 into result1 and result2, chosen from the
// current help points start1 and start2 (the same objects may be passed as
// starts and results).  FALSE when none were found.
logical contact_points(const geometry_record& g1, const help_point& start1,
                       const geometry_record& g2, const help_point& start2, help_point& result1,
                       help_point& result2);

// Adds the extent of g to the box; lines, sets and no geometry add nothing.
void g_extend_box(const geometry_record& g, extent_box& box);

}  // namespace ksl

#endif
