// Help points: the definite point on a geometry where a dimension is
// measured.  A point help point holds a point (points, lines, circles); a
// curve help point holds a parameter of its ellipse or parametric curve and
// evaluates the curve for its point.  Owners free them with plain delete.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_HELP_POINT_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_HELP_POINT_H

#include <memory>

#include "paramdes/solver/geometry/geometry_record.h"

namespace ksl {

class help_point {
 public:
  virtual ~help_point() = default;
  // The point in the current configuration.
  virtual vec point() const = 0;
  virtual double parameter() const { return 0.0; }
  virtual void copy(const help_point& other) = 0;
  virtual void set_point(const vec&) {}
  virtual void set_parameter(double) {}
  virtual bool is_point() const = 0;
};

class point_help_point : public help_point {
 public:
  vec point() const override { return p; }
  void copy(const help_point& other) override { p = other.point(); }
  void set_point(const vec& v) override { p = v; }
  bool is_point() const override { return true; }

  vec p{0.0, 0.0};
};

class curve_help_point : public help_point {
 public:
  // The record must outlive the help point; it is read in its current
  // configuration at each use.
  explicit curve_help_point(const geometry_record& curve) : record(&curve) {}
  vec point() const override;
  double parameter() const override { return t; }
  void copy(const help_point& other) override { t = other.parameter(); }
  // On an ellipse: the parameter of the point's direction from the centre.
  // A parametric curve keeps its parameter.
  void set_point(const vec& p) override;
  void set_parameter(double v) override { t = v; }
  bool is_point() const override { return false; }

  double t = 0.0;
  const geometry_record* record;
};

// A curve help point for ellipses and parametric curves, a point help point
// (at the origin) for everything else.
std::unique_ptr<help_point> new_help_point(const geometry_record& g);

}  // namespace ksl

#endif
