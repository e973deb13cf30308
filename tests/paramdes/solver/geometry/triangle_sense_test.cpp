// The triangle sense recorders against their placements: recorded on a
// drawn circle, the placement reproduces the drawing from the drawn values,
// and after a small change of the values it keeps the drawn arrangement
// (the nearby solution) with every dimension met.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "paramdes/solver/geometry/triangle_sense.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/triangle_fixture.h"

namespace ksl {
namespace {

using fixture = ksl_test::triangle_fixture;
using ref = fixture::reference;

class TriangleSenseTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

// A random drawing for each reference pattern.
struct drawing_maker {
  std::mt19937 rng{20261214};
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  vec somewhere(double span) { return {uniform(-span, span), uniform(-span, span)}; }
  vec direction() {
    double a = uniform(0.0, 2.0 * std::numbers::pi);
    return {std::cos(a), std::sin(a)};
  }
  // A point-like reference: a point, or now and then a circle.
  ref point_like() {
    if (uniform(0, 1) < 0.25) return {fixture::circle, somewhere(10), {1, 0}, uniform(0.2, 1.5)};
    return {fixture::point, somewhere(10)};
  }
  ref any_line() { return {fixture::line, somewhere(10), direction()}; }
  ref on_rim(const vec& c, double r) { return {fixture::point, vec_add(c, vec_scale(direction(), r))}; }
  ref tangent(const vec& c, double r) {
    vec n = direction();
    return {fixture::line, vec_add(c, vec_scale(n, r)), vec_perp(n)};
  }
};

// Fills f with the pattern's references in the placement's argument order.
void draw(triangle_label label, drawing_maker& dm, fixture& f, const vec& c, double r) {
  using L = triangle_label;
  ref centre_point{fixture::point, dm.somewhere(10), {1, 0}, 1, true};
  ref centre_line = dm.any_line();
  centre_line.centre = true;
  switch (label) {
    case L::ppp: f.add(dm.point_like()); f.add(dm.point_like()); f.add(dm.point_like()); break;
    case L::ppl: f.add(dm.point_like()); f.add(dm.point_like()); f.add(dm.any_line()); break;
    case L::pll: f.add(dm.point_like()); f.add(dm.any_line()); f.add(dm.any_line()); break;
    case L::lll: f.add(dm.any_line()); f.add(dm.any_line()); f.add(dm.any_line()); break;
    case L::pp_ip: f.add(dm.on_rim(c, r)); f.add(dm.on_rim(c, r)); f.add(centre_point); break;
    case L::pl_ip: {
      // Through P1, touching the line; P3 on the line's normal through P1,
      // on either side of it (or anywhere when P1 is the touching point).
      ref tangent = dm.tangent(c, r);
      bool on_line = dm.uniform(0, 1) < 0.3;
      ref p1 = on_line ? ref{fixture::point, tangent.p} : dm.on_rim(c, r);
      if (!on_line) {
        vec normal = vec_perp(vec_unit(tangent.d));
        centre_point.p = vec_add(p1.p, vec_scale(normal, dm.uniform(-8, 8)));
      }
      f.add(p1);
      f.add(tangent);
      f.add(centre_point);
      break;
    }
    case L::ll_ip: f.add(dm.any_line()); f.add(dm.any_line()); f.add(centre_point); break;
    case L::pp_il: f.add(dm.point_like()); f.add(dm.point_like()); f.add(centre_line); break;
    case L::pl_il: f.add(dm.point_like()); f.add(dm.any_line()); f.add(centre_line); break;
    case L::ll_il: f.add(dm.any_line()); f.add(dm.any_line()); f.add(centre_line); break;
    default: break;
  }
}

TEST_F(TriangleSenseTest, RecordedDrawingsArePlacedBackAndKeptUnderSmallChanges) {
  using L = triangle_label;
  const struct {
    L label;
    bool zero_rim;  // the placement takes only rim values of 0
  } patterns[] = {{L::ppp, false},  {L::ppl, false},  {L::pll, false},  {L::lll, false},
                  {L::pp_ip, true}, {L::pl_ip, true}, {L::ll_ip, false}, {L::pp_il, false},
                  {L::pl_il, false}, {L::ll_il, false}};
  drawing_maker dm;
  for (const auto& pattern : patterns) {
    int placed = 0;
    for (int round = 0; round < 60; ++round) {
      vec c = dm.somewhere(3);
      double r = dm.uniform(1.0, 4.0);
      fixture f(c, r);
      draw(pattern.label, dm, f, c, r);
      pair_problem* p = f.problems.data();
      testing::Message drawing;
      drawing << "pattern " << static_cast<int>(pattern.label) << " round " << round << ": circle ("
              << c.x << ", " << c.y << ") r " << r;
      for (const auto& a : f.apps)
        drawing << "; type " << a->type << " (" << a->p.x << ", " << a->p.y << ") dir (" << a->d.x
                << ", " << a->d.y << ") r " << a->r;
      SCOPED_TRACE(drawing);
      int sense = record_triangle(pattern.label, p[0], p[1], p[2]);
      ASSERT_NE(sense, -1);

      transform_record same;
      ASSERT_EQ(place_triangle(pattern.label, p[0], p[1], p[2], sense, same), 3);
      vec x = f.moved_centre(same);
      EXPECT_NEAR(x.x, c.x, 1e-7);
      EXPECT_NEAR(x.y, c.y, 1e-7);
      EXPECT_NEAR(f.moved_radius(same), r, 1e-7);

      // Small changes: every dimension met, by the solution nearest the
      // drawing among those the other codes give.
      for (int i = 0; i < 3; ++i)
        if (!pattern.zero_rim || p[i].orientation == 0) p[i].value += dm.uniform(-1e-4, 1e-4);
      transform_record changed;
      int answer = place_triangle(pattern.label, p[0], p[1], p[2], sense, changed);
      if (answer == -1) continue;  // the change left no admissible circle
      ++placed;
      EXPECT_EQ(answer, 3);
      EXPECT_TRUE(f.holds(changed, 1e-7));
      auto off = [&](const transform_record& t) {
        return vec_length(vec_sub(f.moved_centre(t), c)) + std::fabs(f.moved_radius(t) - r);
      };
      double kept = off(changed);
      for (int other = 1; other <= 4; ++other) {
        transform_record t;
        if (place_triangle(pattern.label, p[0], p[1], p[2], other, t) == 3) {
          EXPECT_LE(kept, off(t) + 1e-9) << "code " << other << " lies nearer";
        }
      }
    }
    // Small changes of generic drawings almost always keep a solution.
    EXPECT_GE(placed, 55) << static_cast<int>(pattern.label);
  }
}

TEST_F(TriangleSenseTest, WorkedThreePointFixture) {
  // The circle through (0, 0), (4, 0), (0, 3): both roots of the radius
  // equation are +-2.5; the present one is the root the code's bit 0 = 0
  // takes, the centre lies on the positive side of P1 -> P2.
  fixture f({2, 1.5}, 2.5);
  f.add({fixture::point, {0, 0}});
  f.add({fixture::point, {4, 0}});
  f.add({fixture::point, {0, 3}});
  pair_problem* p = f.problems.data();
  EXPECT_EQ(record_circle_three_points(p[0], p[1], p[2]), 3);

  // Three collinear points: the side of the centre alone decides (3 or 4).
  fixture above({1, 2}, 1.5), below({1, -2}, 1.5);
  for (fixture* g : {&above, &below}) {
    g->add({fixture::point, {0, 0}});
    g->add({fixture::point, {2, 0}});
    g->add({fixture::point, {5, 0}});
  }
  pair_problem* a = above.problems.data();
  pair_problem* b = below.problems.data();
  EXPECT_EQ(record_circle_three_points(a[0], a[1], a[2]), 3);
  EXPECT_EQ(record_circle_three_points(b[0], b[1], b[2]), 4);
}

TEST_F(TriangleSenseTest, DegenerateDrawings) {
  // Coincident point references.
  {
    fixture f({0, 0}, 2);
    f.add({fixture::point, {3, 0}});
    f.add({fixture::point, {3, 0}});
    f.add({fixture::point, {0, 5}});
    pair_problem* p = f.problems.data();
    EXPECT_EQ(record_circle_three_points(p[0], p[1], p[2]), -1);
    EXPECT_EQ(record_circle_two_points_centre_point(p[0], p[1], p[2]), 0);
  }
  {
    fixture f({0, 0}, 2);
    f.add({fixture::point, {3, 0}});
    f.add({fixture::point, {3, 0}});
    f.add({fixture::line, {0, -4}, {1, 0}});
    pair_problem* p = f.problems.data();
    EXPECT_EQ(record_circle_two_points_line(p[0], p[1], p[2]), -1);
  }
  // Two lines on one side of the centre: oriented towards it, they run
  // the same way.
  {
    fixture f({0, 0}, 1);
    f.add({fixture::point, {0, 1}});
    f.add({fixture::line, {0, -3}, {1, 0}});
    f.add({fixture::line, {0, -5}, {1, 0}});
    pair_problem* p = f.problems.data();
    EXPECT_EQ(record_circle_point_two_lines(p[0], p[1], p[2]), -1);
  }
  // The pattern without a choice answers 0 and records its lines' sides.
  {
    fixture f({0, 0}, 1);
    f.add({fixture::line, {0, -1}, {-1, 0}});  // the centre on the positive side: 1
    f.add({fixture::line, {-1, 0}, {0, -1}});  // on the negative side: 2
    f.add({fixture::line, {3, 0}, {0, 1}});
    pair_problem* p = f.problems.data();
    EXPECT_EQ(record_circle_three_lines(p[0], p[1], p[2]), 0);
    EXPECT_EQ(p[0].dimension->flags1, 1);
    EXPECT_EQ(p[1].dimension->flags1, 2);
    EXPECT_EQ(p[2].dimension->flags1, 2);
    EXPECT_EQ(record_circle_two_lines_centre_line(p[0], p[1], p[2]), 0);
  }
}

}  // namespace
}  // namespace ksl
