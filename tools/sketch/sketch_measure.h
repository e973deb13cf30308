// Where a dimension of a sketch lies on one state of its geometry, and the
// value it measures there.  The picture draws every dimension from this,
// and labels it, before the evaluation, with the value measured on the
// drawing.
#ifndef TARVEX_TOOLS_SKETCH_SKETCH_MEASURE_H
#define TARVEX_TOOLS_SKETCH_SKETCH_MEASURE_H

#include <vector>

#include "tools/sketch/sketch_app.h"

namespace sketch {

enum class dimension_form {
  none,     // a relation (parallel, tangent, ...): nothing to draw
  linear,   // a distance
  angular,  // an angle
  radial,   // a radius, a major or a minor radius
};

struct dimension_place {
  dimension_form form = dimension_form::none;
  // linear: the two ends measured; radial: the centre (a) and the rim (b);
  // angular: the vertex (a).
  ksl::vec a{0.0, 0.0};
  ksl::vec b{0.0, 0.0};
  // linear: the unit direction the length is measured along; angular: the
  // unit directions of the first and the second geometry.
  ksl::vec u{1.0, 0.0};
  ksl::vec w{0.0, 1.0};
  bool has_vertex = true;  // angular: the two lines meet
  bool slides = false;     // linear between two parallel lines: any place along them will do
  double value = 0.0;      // the length, the radius, or the angle in degrees
};

dimension_place place_dimension(const dimension& d, const std::vector<app_geometry>& gs);

// The point of a geometry nearest to p (a line's foot, a circle's or an
// ellipse's rim).
ksl::vec nearest_on(const app_geometry& g, ksl::vec p);

// A line's (or an ellipse's main axis') unit direction.
ksl::vec unit_direction(const app_geometry& g);

// Where two lines meet; false for parallel lines.
bool lines_meet(const app_geometry& l1, const app_geometry& l2, ksl::vec* at);
// The same, of the lines through p1 and p2 along the unit directions d1
// and d2.
bool lines_meet(ksl::vec p1, ksl::vec d1, ksl::vec p2, ksl::vec d2, ksl::vec* at);

}  // namespace sketch

#endif
