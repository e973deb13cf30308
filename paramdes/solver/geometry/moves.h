// Moves on the current configuration: each composes a new motion after the
// existing one of the first geometry g (the configuration index must be 1
// or 2); none calls the application except to read geometry.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_MOVES_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_MOVES_H

#include <functional>

#include "paramdes/solver/geometry/geometry_record.h"

namespace ksl {

// Mirror images in a line.
void reflect_point(vec* out, const vec& p, const geometry_record& line);
void reflect_direction(vec* out, const vec& v, const geometry_record& line);

// Turn g's direction onto other's (sense odd) or its opposite (sense even).
void g_align_direction(geometry_record& g, const geometry_record& other, int sense);
void g_make_parallel(geometry_record& g, const geometry_record& other);
void g_make_perpendicular(geometry_record& g, const geometry_record& other);
void g_make_identical(geometry_record& g, const geometry_record& other);
void g_make_coincident(geometry_record& g, const geometry_record& other);
void g_match_radius(geometry_record& g, const geometry_record& other);
// g onto the mirror image of other in the axis line.
void g_mirror_of(geometry_record& g, const geometry_record& other, const geometry_record& axis,
                 int sense);
// g onto other of the same type.
void g_move_onto(geometry_record& g, const geometry_record& other, int sense);
// g onto its own mirror image.
void g_reflect(geometry_record& g, const geometry_record& axis);

// A uniform scaling by factor about centre.
struct scaling_record {
  double factor = 1.0;
  vec centre{0.0, 0.0};
};
vec scale_point(const scaling_record& s, const vec& p);
bool is_unit_scale(const scaling_record& s);
// Points, lines, circles and ellipses follow the scaling (radii too);
// other types are left as they are.
void g_scale_about(const scaling_record& s, geometry_record& g);

// Maps a point or a line through the point mapping of a solved
// construction; other types are left as they are.
using point_mapping = std::function<vec(const vec&)>;
void g_apply_construction(const point_mapping& map, geometry_record& g);

// Composes into t the motion that carries g1 onto g2 (same type); the
// optional guide pair g3, g4 fixes what the first pair leaves free, and the
// answer says whether the motion also carries g3 onto g4.  Without rotate
// the motion is only translated.
logical g_onto_transform(transform_record& t, const geometry_record& g1,
                         const geometry_record& g2, const geometry_record* g3,
                         const geometry_record* g4, bool rotate);

}  // namespace ksl

#endif
