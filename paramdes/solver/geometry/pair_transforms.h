// The rigid motions (and radius scalings) that carry one geometry onto,
// parallel to, perpendicular to, or onto the mirror image of another.  They
// do not move a geometry: each composes its motion after the motion already
// in the transform t that the caller supplies, reading positions and
// directions in the current configuration.  Rotations are about the moved
// geometry's position, so a translation that follows can be computed from
// its present position.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_PAIR_TRANSFORMS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_PAIR_TRANSFORMS_H

#include "paramdes/solver/geometry/geometry_record.h"

namespace ksl {

// Turns g's direction onto other's, or onto its opposite when that is the
// smaller turn.
void align_directions(const geometry_record& g, const geometry_record& other, transform_record& t);
// Turns g's direction onto other's (sense odd) or onto its opposite (sense
// even).
void align_directions_sense(const geometry_record& g, const geometry_record& other, int sense,
                            transform_record& t);
// Turns g's direction perpendicular to other's, by the smaller turn.
void perpendicular_directions(const geometry_record& g, const geometry_record& other,
                              transform_record& t);
void translate_onto(const geometry_record& g, const geometry_record& other, transform_record& t);
// Multiplies the radius scales by other's radii over g's (circles and
// ellipses; a zero radius of g leaves t unchanged).
void scale_radii(const geometry_record& g, const geometry_record& other, transform_record& t);
// The whole motion that carries g onto other of the same type.
void transfer_transform(const geometry_record& g, const geometry_record& other, transform_record& t);

// The motion that puts g onto the mirror image of source in the axis line.
// side 2 makes a line or ellipse run opposite to the mirrored direction.
void match_transform(const geometry_record& g, const geometry_record& source,
                     const geometry_record& axis, int side, transform_record& t);
void mirror_point_move(const geometry_record& g, const geometry_record& source,
                       const geometry_record& axis, transform_record& t);
void mirror_line_move(const geometry_record& g, const geometry_record& source,
                      const geometry_record& axis, int side, transform_record& t);
void mirror_ellipse_move(const geometry_record& g, const geometry_record& source,
                         const geometry_record& axis, int side, transform_record& t);

}  // namespace ksl

#endif
