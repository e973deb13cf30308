// Placements of a point-like geometry or a line (or a rigid group of two
// such geometries, which moves as a whole) that two dimensions tie to two
// geometries already placed: two distances, a distance and an angle, and
// the internal symmetric halves.  Placements compose into out and answer
// the freedoms fixed (2) or -1; recorders answer the sense code that tells
// which of the alternative solutions the present drawing shows.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_TWO_DIMENSION_PLACEMENTS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_TWO_DIMENSION_PLACEMENTS_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

int place_two_distances(pair_problem& p1, pair_problem& p2, int sense_code, transform_record& out,
                        int translate_only);
int record_two_distances(pair_problem& p1, pair_problem& p2, int translate_only);
int place_distance_angle(pair_problem& pd, pair_problem& pa, transform_record& out);
int place_angle_half(pair_problem& pa, pair_problem& ph, transform_record& out);
int place_symmetric_half(pair_problem& ps, pair_problem& ph, transform_record& out);
int place_two_halves(pair_problem& p1, pair_problem& p2, transform_record& out);
int record_symmetric_half(pair_problem& ps, pair_problem& ph);
int record_two_halves(pair_problem& p1, pair_problem& p2);

// The routines behind the two-distance tables.
int place_point_two_circles(pair_problem& p1, pair_problem& p2, int sense_code,
                            transform_record& out);
int place_pair_two_circles(pair_problem& p1, pair_problem& p2, int sense_code,
                           transform_record& out);
int record_two_circles(pair_problem& p1, pair_problem& p2);
int place_point_circle_line(pair_problem& pc, pair_problem& pl, int sense_code,
                            transform_record& out);
int record_circle_line(pair_problem& pc, pair_problem& pl);
int place_lines_two_points(pair_problem& p1, pair_problem& p2, transform_record& out);
int place_lines_two_points_rigid(pair_problem& p1, pair_problem& p2, int sense_code,
                                 transform_record& out);
int place_point_two_lines(pair_problem& p1, pair_problem& p2, transform_record& out);
int place_point_two_lines_rigid(pair_problem& p1, pair_problem& p2, int sense_code,
                                transform_record& out);
int record_points_along_line(pair_problem& p1, pair_problem& p2);

}  // namespace ksl

#endif
