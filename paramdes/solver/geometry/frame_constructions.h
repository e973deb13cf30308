// Frame constructions: a group of points and lines that up to three
// dimensions tie to the rest keeps its shape up to a linear deformation, a
// stretch along two axes and a change of the angle between them.  Affine
// maps keep incidence and parallelism, so the group's coincident and
// parallel dimensions still hold after it.  construct_placement finds the
// deformation (the construction frame) that brings the dimensions to their
// values; frame_point maps a point through it.
//
// Construction kinds: with t1, t2 the numbers of line ends of the
// distance-like dimensions of slots 1 and 2 and n the number of angle
// dimensions, kind = t1 + 4 t2 + 16 n, or 32 + 16 n without distance-like
// dimensions.  Slot 0 holds the angle dimension when there is one.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_FRAME_CONSTRUCTIONS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_FRAME_CONSTRUCTIONS_H

#include <cstdint>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"

namespace ksl {

// X = a u + b v maps to scale_u a u + scale_v b R(u), where R(u) is u
// turned counter-clockwise by the angle (cos_angle, sin_angle).  Linear:
// the origin stays.
struct construction_frame {
  vec axis_u{1.0, 0.0};
  vec axis_v{0.0, 1.0};
  double scale_u = 1.0;
  double scale_v = 1.0;
  double cos_angle = 0.0;
  double sin_angle = 1.0;
  int is_identity = 0;
};

// One constraint slot of a construction: the geometry at its two ends, its
// target value and its record (null: the slot is empty).  The record's
// first flag word tells the side the present configuration is on (2: the
// construction must reflect the value to keep it).
struct construction_slot {
  const geometry_record* first = nullptr;
  const geometry_record* second = nullptr;
  double value = 0.0;
  const dimension_record* record = nullptr;
};

// 1 constructed; 0 no admissible construction; -1 degenerate or a kind
// that no construction handles.  shared_line is the construction node's
// special flag (kinds 17 and 20: the point-line dimension's line is held
// with the points of the point distance).  The frame may be partly written
// on 0 and -1.
int construct_placement(construction_frame* frame, const construction_slot& slot1,
                        const construction_slot& slot2, const construction_slot& slot0,
                        int32_t kind, int32_t shared_line);

vec frame_point(const construction_frame& frame, const vec& point);

// A construction has no alternative solutions to record: always 0.
int no_construction(int32_t kind);

// Roots of a x^2 + b x + c = 0: the count (0, 1 or 2, larger root first;
// a double root counts twice), -1 when a and b both vanish.
int solve_quadratic(double a, double b, double c, double* first, double* second);

// The one of x and y nearer 1 on a ratio scale (ties give y).
double nearer_unit_ratio(double x, double y);

// The angle of (x, y) in [0, 2 pi).
double angle_of(double y, double x);

}  // namespace ksl

#endif
