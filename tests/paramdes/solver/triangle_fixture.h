// A drawn circle and three references with their dimensions, as the
// triangle placements and recorders see them: rim problems carry the
// present rim distance as their value and the orientation code the kit
// measures for the drawing; a centre problem carries the centre's present
// distance from its reference.
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_TRIANGLE_FIXTURE_H
#define TARVEX_TESTS_PARAMDES_SOLVER_TRIANGLE_FIXTURE_H

#include <cmath>
#include <memory>
#include <vector>

#include "paramdes/solver/geometry/circle_three_dimensions.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl_test {

struct triangle_fixture {
  enum ref_kind { point, line, circle };
  struct reference {
    ref_kind kind;
    ksl::vec p;
    ksl::vec d{1, 0};  // line direction
    double r = 1.0;    // circle radius
    bool centre = false;  // the dimension acts on the circle's centre
  };

  explicit triangle_fixture(ksl::vec c, double r) {
    circle_app.type = ksl::KSL_CIRCLE;
    circle_app.p = c;
    circle_app.r = r;
    drawn = std::make_unique<ksl::geometry_record>(&circle_app);
    problems.reserve(3);
  }

  // Adds a reference and its problem, the value measured on the drawing.
  ksl::pair_problem& add(const reference& ref) {
    auto app = std::make_unique<geometry>();
    app->type = ref.kind == point ? ksl::KSL_POINT
                : ref.kind == line ? ksl::KSL_LINE
                                   : ksl::KSL_CIRCLE;
    app->p = ref.p;
    app->d = ksl::vec_unit(ref.d);
    app->r = ref.r;
    refs.push_back(std::make_unique<ksl::geometry_record>(app.get()));
    apps.push_back(std::move(app));
    dims.push_back(std::make_unique<ksl::dimension_record>(
        nullptr, new ksl::ad_candidate(ksl::KSL_DISTANCE, 0.0)));
    ksl::pair_problem p{drawn.get(), refs.back().get(), dims.back().get(), 1, 0, 0.0};
    if (ref.centre) {
      ksl::vec c = ksl::g_circle_center(*drawn);
      p.value = ref.kind == line
                    ? std::fabs(ksl::vec_cross(ksl::vec_sub(c, ref.p), ksl::vec_unit(ref.d)))
                    : ksl::vec_length(ksl::vec_sub(c, ksl::g_position(*refs.back())));
    } else {
      p.orientation = ksl::measure_orientation(*drawn, *refs.back(), *dims.back());
      // The value whose effective value is the present rim distance (the
      // effective value is affine in the value).
      double m = ksl::circle_triangle::rim_measure(p);
      p.value = 0.0;
      double t0 = ksl::circle_triangle::rim_value(p);
      p.value = 1.0;
      double t1 = ksl::circle_triangle::rim_value(p);
      p.value = (m - t0) / (t1 - t0);
    }
    problems.push_back(p);
    return problems.back();
  }

  // The circle moved by t: its centre and radius.
  ksl::vec moved_centre(const ksl::transform_record& t) const {
    ksl::geometry_record g = *drawn;
    ksl::g_apply_transform(t, g);
    return ksl::g_circle_center(g);
  }
  double moved_radius(const ksl::transform_record& t) const {
    ksl::geometry_record g = *drawn;
    ksl::g_apply_transform(t, g);
    return ksl::g_circle_radius(g);
  }
  // Whether every dimension holds for the circle moved by t: the rim
  // measure equals the effective value, the centre distance the value.
  bool holds(const ksl::transform_record& t, double tol) const {
    ksl::geometry_record g = *drawn;
    ksl::g_apply_transform(t, g);
    for (size_t i = 0; i < problems.size(); ++i) {
      ksl::pair_problem p = problems[i];
      p.moving = &g;
      double have, want;
      if (p.orientation == ksl::kNoOrientation) {
        ksl::vec c = ksl::g_circle_center(g);
        have = refs[i]->type == ksl::KSL_LINE
                   ? std::fabs(ksl::vec_cross(ksl::vec_sub(c, ksl::g_line_point(*refs[i])),
                                              ksl::g_line_direction(*refs[i])))
                   : ksl::vec_length(ksl::vec_sub(c, ksl::g_position(*refs[i])));
        want = std::fabs(p.value);
      } else {
        have = ksl::circle_triangle::rim_measure(p);
        want = ksl::circle_triangle::rim_value(p);
      }
      if (!(std::fabs(have - want) < tol)) return false;
    }
    return true;
  }

  geometry circle_app;
  std::unique_ptr<ksl::geometry_record> drawn;  // the drawn circle
  std::vector<std::unique_ptr<geometry>> apps;
  std::vector<std::unique_ptr<ksl::geometry_record>> refs;
  std::vector<std::unique_ptr<ksl::dimension_record>> dims;
  std::vector<ksl::pair_problem> problems;  // reserved for three: add keeps addresses
  triangle_fixture(const triangle_fixture&) = delete;
  triangle_fixture& operator=(const triangle_fixture&) = delete;
};

}  // namespace ksl_test

#endif
