// Incidence and tangency rules: a point or a circle on two lines of one
// direction merges the lines; a line through a circle's centre and its
// touching point is made perpendicular to the tangent.
#include <cmath>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

class IncidenceRulesTest : public ksl_test::RuleGraphTest {
 protected:
  constraint_list* d() { return &cs().dimension_list; }
  constraint_list* i() { return &cs().internal_dimension_list; }
  // Counts the retired dimensions, then retires the rest and erases what
  // the rule added, for the next case.
  int retired_then_cleared(const std::vector<d_node*>& on) {
    int count = 0;
    for (d_node* d : on) count += retired(d);
    for (d_node* d : on)
      if (!retired(d)) d->retire(kStateRetired);
    while (constraint_node* c = i()->first_node()) c->erase();
    return count;
  }
};

TEST_F(IncidenceRulesTest, PointOnTwoParallelLinesMergesThemUnlessKeptApart) {
  struct Case {
    const char* name;
    bool parallel;
    bool distance;
    bool fires;
    int others;  // further lines through the point, each of its own direction
  } cases[] = {
      {"parallel lines", true, false, true, 0},
      {"parallel lines a distance apart", true, true, false, 0},
      {"lines of different directions", false, false, false, 0},
      {"parallel lines among many through the point", true, false, true, 40},
      {"many lines through the point, none parallel", false, false, false, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    geometry_node* p = add(KSL_POINT, {0, 0});
    std::vector<d_node*> on_others;
    for (int k = 0; k < c.others; ++k) {
      double a = 0.05 * (k + 1);
      on_others.push_back(
          join(KSL_COINCIDENT, p, add(KSL_LINE, {0, 0}, 1.0, {std::cos(a), std::sin(a)})));
    }
    geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* q = add(KSL_LINE, {0, 0.1}, 1.0, {1, 0.01});
    d_node* on_l = join(KSL_COINCIDENT, p, l);
    d_node* on_q = join(KSL_COINCIDENT, p, q);
    if (c.parallel) join(KSL_PARALLEL, l, q);
    if (c.distance) join(KSL_DISTANCE, l, q, 1.0);
    number();
    int before = internal_count();
    EXPECT_EQ(rule_incident_pairs(d(), i()) == TRUE, c.fires);
    EXPECT_EQ(internal_between(l, q, KSL_COINCIDENT), c.fires ? 1 : 0);
    EXPECT_EQ(internal_count() - before, c.fires ? 1 : 0);
    EXPECT_EQ(retired(on_l) + retired(on_q), c.fires ? 1 : 0);
    // What is left to merge has been merged: a second run adds nothing.
    before = internal_count();
    rule_incident_pairs(d(), i());
    EXPECT_EQ(internal_count(), before);
    // Keep the cases apart.
    on_others.push_back(on_l);
    on_others.push_back(on_q);
    for (d_node* x : on_others)
      if (!retired(x)) x->retire(kStateRetired);
  }
}

TEST_F(IncidenceRulesTest, OverItsCandidatesTheRuleActsAndPollsAsTheFullWalk) {
  // A point on two parallel lines, their coincidences placed among other
  // dimensions of D; the rule given only the dimensions of an incident kind
  // merges the lines and makes one poll for each constraint of D and I.
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* q = add(KSL_LINE, {0, 0.1}, 1.0, {1, 0.01});
  geometry_node* far = add(KSL_POINT, {5, 5});
  join(KSL_DISTANCE, p, far, 7);
  d_node* on_l = join(KSL_COINCIDENT, p, l);
  join(KSL_PARALLEL, l, q);
  d_node* on_q = join(KSL_COINCIDENT, p, q);
  join(KSL_DISTANCE, q, far, 5);
  number();
  std::vector<placed_dimension> candidates;
  int32_t place = 0;
  for (constraint_node* c = d()->first_node(); c; c = d()->next_node(c), ++place)
    if (d_node* dim = c->as_d_node(); dim && incident_kind(dim))
      candidates.push_back({place, dim});
  ASSERT_EQ(candidates.size(), 2u);

  // An abort at the poll before the first coincidence stops the rule
  // before it acts, after as many polls as the full walk makes.
  ksl_test::reset_recorder();
  ksl_test::rec().abort_from = candidates[0].place + 1;
  const int count = static_cast<int>(candidates.size());
  EXPECT_FALSE(rule_incident_pairs(d(), i(), candidates.data(), count));
  EXPECT_EQ(ksl_test::rec().count("abort"), candidates[0].place + 1);
  EXPECT_EQ(internal_count(), 0);
  EXPECT_EQ(retired(on_l) + retired(on_q), 0);

  kit().abort_latch = false;
  ksl_test::reset_recorder();
  EXPECT_TRUE(rule_incident_pairs(d(), i(), candidates.data(), count));
  EXPECT_EQ(internal_between(l, q, KSL_COINCIDENT), 1);
  EXPECT_EQ(retired(on_l) + retired(on_q), 1);
  EXPECT_EQ(ksl_test::rec().count("abort"), d()->count() + i()->count());
}

// Among many lines that touch the circle, each of its own direction, the
// two parallel ones on one side are found wherever they stand; a second
// run, after the merge, finds nothing more.
TEST_F(IncidenceRulesTest, CircleTouchingTwoParallelLinesOnOneSideMergesThem) {
  for (int others : {0, 40}) {
    SCOPED_TRACE(others);
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
    std::vector<d_node*> all;
    auto other_lines = [&](int from) {
      for (int n = from; n < others; n += 2) {
        const double a = 0.1 + 0.05 * n;
        geometry_node* o = add(KSL_LINE, {std::sin(a), -std::cos(a)}, 1.0, {std::cos(a), std::sin(a)});
        all.push_back(join(KSL_TANGENT, k, o));
      }
    };
    other_lines(0);
    geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
    geometry_node* q = add(KSL_LINE, {3, 1}, 1.0, {1, 0});
    // A line across the circle touches on the other side: not the same line.
    geometry_node* far = add(KSL_LINE, {0, -1}, 1.0, {1, 0});
    d_node* t_l = join(KSL_TANGENT, k, l);
    other_lines(1);
    d_node* t_q = join(KSL_TANGENT, k, q);
    all.insert(all.end(), {join(KSL_TANGENT, k, far), join(KSL_PARALLEL, l, q), join(KSL_PARALLEL, l, far)});
    number();
    EXPECT_TRUE(rule_incident_pairs(d(), i()));
    EXPECT_EQ(internal_between(l, q, KSL_COINCIDENT), 1);
    EXPECT_EQ(internal_between(l, far, KSL_COINCIDENT) + internal_between(q, far, KSL_COINCIDENT), 0);
    EXPECT_EQ(retired(t_l) + retired(t_q), 1);
    const int before = internal_count();
    rule_incident_pairs(d(), i());
    EXPECT_EQ(internal_count(), before);
    all.insert(all.end(), {t_l, t_q});
    EXPECT_EQ(retired_then_cleared(all), 1);
  }
}

// Circle K touching L at P, and a line M through P and K's centre point C.
TEST_F(IncidenceRulesTest, RadiusThroughTheTouchingPointIsPerpendicularToTheTangent) {
  for (bool internal_tangent : {false, true}) {
    SCOPED_TRACE(internal_tangent);
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
    geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
    geometry_node* p = add(KSL_POINT, {0, 1});
    geometry_node* c = add(KSL_POINT, {0, 0});
    geometry_node* m = add(KSL_LINE, {0, 0}, 1.0, {0.01, 1});
    d_node* tangent = internal_tangent
                          ? k->add_internal_d_node(l, KSL_TANGENT, i(), nullptr, true)
                          : join(KSL_TANGENT, k, l);
    join(KSL_COINCIDENT, k, p);
    join(KSL_COINCIDENT, p, l);
    d_node* p_on_m = join(KSL_COINCIDENT, p, m);
    join(KSL_COINCIDENT, c, m);
    join(KSL_CONCENTRIC, c, k);
    number();
    EXPECT_EQ(rule_tangent_perpendicular(d(), i()) == TRUE, !internal_tangent);
    EXPECT_EQ(internal_between(l, m, KSL_PERPENDICULAR), internal_tangent ? 0 : 1);
    EXPECT_EQ(retired(p_on_m), !internal_tangent);
    if (!retired(tangent)) tangent->retire(kStateRetired);
  }
}

// Two free lines through the same two free points: one line when they are
// drawn nearer parallel than 45 degrees, else the two points are one.  More
// lines through one of the points (the centre of a star) change nothing.
TEST_F(IncidenceRulesTest, TwoLinesThroughTwoPointsMergeTheLinesOrThePoints) {
  struct Case {
    double degrees;
    int others;         // further lines through one of the points only
    bool at_first;      // through p1, else through p2
  } cases[] = {
      {10.0, 0, true}, {60.0, 0, true},  {10.0, 12, true},
      {60.0, 12, true}, {10.0, 12, false}, {60.0, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.others << " more lines at p"
                                    << (c.at_first ? 1 : 2));
    double a = c.degrees * M_PI / 180.0;
    geometry_node* p1 = add(KSL_POINT, {0, 0});
    geometry_node* p2 = add(KSL_POINT, {10, 0});
    std::vector<d_node*> on;
    for (int k = 0; k < c.others; ++k) {
      double b = 0.2 * (k + 1);
      geometry_node* at = c.at_first ? p1 : p2;
      on.push_back(join(KSL_COINCIDENT, at,
                        add(KSL_LINE, at == p1 ? vec{0, 0} : vec{10, 0}, 1.0,
                            {std::cos(b), std::sin(b)})));
    }
    geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* t = add(KSL_LINE, {0, 0}, 1.0, {std::cos(a), std::sin(a)});
    for (auto [p, line] : {std::pair{p1, l}, {p2, l}, {p1, t}, {p2, t}})
      on.push_back(join(KSL_COINCIDENT, p, line));
    number();
    EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()), TRUE);
    bool lines = c.degrees < 45.0;
    EXPECT_EQ(internal_between(l, t, KSL_COINCIDENT), lines ? 1 : 0);
    EXPECT_EQ(internal_between(p1, p2, KSL_COINCIDENT), lines ? 0 : 1);
    EXPECT_EQ(retired_then_cleared(on), 2);
  }
}

// A line through many points and a second line through two of them: the
// pair is found from the second line's side (only two points reach it) and
// the lines are one.  With several such drawings apart, one walk finds each
// pair: where one acts, what the walk had read of the links is read afresh
// for the next.
TEST_F(IncidenceRulesTest, ALineThroughManyPointsMeetsTheLineThroughTwoOfThem) {
  const std::vector<std::vector<std::pair<int, int>>> cases = {
      {{1, 6}}, {{1, 6}, {2, 5}, {0, 7}}, {{3, 4}, {7, 0}}};
  for (const auto& through : cases) {
    SCOPED_TRACE(testing::Message() << through.size() << " drawings");
    std::vector<std::pair<geometry_node*, geometry_node*>> pairs;
    std::vector<d_node*> on;
    for (size_t k = 0; k < through.size(); ++k) {
      const double y = 5.0 * static_cast<double>(k);
      geometry_node* t = add(KSL_LINE, {0, y}, 1.0, {std::cos(0.1), std::sin(0.1)});
      // The newest line leads the rule: L, through the many points.
      geometry_node* l = add(KSL_LINE, {0, y}, 1.0, {1, 0});
      std::vector<geometry_node*> points;
      for (int p = 0; p < 8; ++p) {
        points.push_back(add(KSL_POINT, {2.0 * p, y}));
        on.push_back(join(KSL_COINCIDENT, points.back(), l));
      }
      on.push_back(join(KSL_COINCIDENT, points[static_cast<size_t>(through[k].first)], t));
      on.push_back(join(KSL_COINCIDENT, points[static_cast<size_t>(through[k].second)], t));
      pairs.emplace_back(l, t);
    }
    number();
    EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()), TRUE);
    for (auto [l, t] : pairs) EXPECT_EQ(internal_between(l, t, KSL_COINCIDENT), 1);
    EXPECT_EQ(retired_then_cleared(on), 2 * static_cast<int>(through.size()));
  }
}

// A line L whose only way to the two points runs through a rigid tie to
// the line X through them, and a line T through the same points.  L leads
// the list, so its patterns find the pair (L, T) through its rigid group
// before T's own walk could pair T with X; the walk shortcuts, which pass
// over lines without a coincidence, tangency or rigid dimension, must not
// pass over L.
TEST_F(IncidenceRulesTest, ALineHeldRigidlyToALineThroughTwoPointsMeetsTheOtherLine) {
  const bool was = kit().walk_shortcuts;
  for (bool shortcuts : {true, false}) {
    SCOPED_TRACE(shortcuts ? "walk shortcuts" : "full walks");
    kit().walk_shortcuts = shortcuts;
    // The newest node leads the list.
    geometry_node* x = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* t = add(KSL_LINE, {0, 0}, 1.0, {std::cos(0.17), std::sin(0.17)});
    geometry_node* p1 = add(KSL_POINT, {0, 0});
    geometry_node* p2 = add(KSL_POINT, {10, 0});
    geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
    d_node* tie = join(KSL_DISTANCE, l, x, 1.0);
    tie->rigid = 1;
    std::vector<d_node*> on{join(KSL_COINCIDENT, p1, x), join(KSL_COINCIDENT, p2, x),
                            join(KSL_COINCIDENT, p1, t), join(KSL_COINCIDENT, p2, t)};
    number();
    ASSERT_EQ(l->rigid_part, x->rigid_part);
    EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()), TRUE);
    EXPECT_EQ(internal_between(l, t, KSL_COINCIDENT), 1);
    EXPECT_EQ(internal_between(x, t, KSL_COINCIDENT), 0);
    EXPECT_EQ(retired_then_cleared(on), 2);
    EXPECT_FALSE(any_marked());
    tie->retire(kStateRetired);
  }
  kit().walk_shortcuts = was;
}

// Two lines touching the same two circles: one line when they touch them
// on the same side; the two outer tangents above and below stay apart.
TEST_F(IncidenceRulesTest, TwoLinesTouchingTwoCirclesAlikeAreOneLine) {
  for (double t_y : {1.1, -1.0}) {
    SCOPED_TRACE(t_y);
    geometry_node* c = add(KSL_CIRCLE, {0, 0}, 1.0);
    geometry_node* e = add(KSL_CIRCLE, {10, 0}, 1.0);
    geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
    geometry_node* t = add(KSL_LINE, {0, t_y}, 1.0, {1, 0});
    std::vector<d_node*> touching{join(KSL_TANGENT, c, l), join(KSL_TANGENT, e, l),
                                  join(KSL_TANGENT, c, t), join(KSL_TANGENT, e, t)};
    number();
    bool alike = t_y > 0;
    EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()) == TRUE, alike);
    EXPECT_EQ(internal_between(l, t, KSL_COINCIDENT), alike ? 1 : 0);
    for (d_node* d : touching)
      if (!retired(d)) d->retire(kStateRetired);
    while (constraint_node* n = i()->first_node()) n->erase();
  }
}

// A fixed line T through a fixed point r carries only a scaffold incidence
// while the rule runs.  Merging the points retires the real incidence of T
// in place of the scaffold, and no scaffold is left behind.
TEST_F(IncidenceRulesTest, ScaffoldIncidenceOnFixedGeometryIsNeverRetired) {
  for (double degrees : {10.0, 60.0}) {
    SCOPED_TRACE(degrees);
    double a = degrees * M_PI / 180.0;
    geometry_node* r = fixed(KSL_POINT, {0, 0});
    geometry_node* t = fixed(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* p = add(KSL_POINT, {10, 0});
    geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {std::cos(a), std::sin(a)});
    d_node* lr = join(KSL_COINCIDENT, r, l);
    d_node* lp = join(KSL_COINCIDENT, p, l);
    d_node* tp = join(KSL_COINCIDENT, p, t);
    number();
    EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()), TRUE);
    bool lines = degrees < 45.0;
    EXPECT_EQ(internal_between(l, t, KSL_COINCIDENT), lines ? 1 : 0);
    EXPECT_EQ(internal_between(p, r, KSL_COINCIDENT), lines ? 0 : 1);
    // Two real incidences go whichever line led; the scaffold T-r is gone.
    EXPECT_EQ(retired(lr) + retired(lp) + retired(tp), 2);
    EXPECT_EQ(internal_between(t, r, KSL_COINCIDENT), 0);
    int links_to_r = 0;
    for (node_link* n = t->dimension_links->first_link(); n; n = t->dimension_links->next_link(n))
      links_to_r += static_cast<d_link*>(n)->far_node() == r;
    EXPECT_EQ(links_to_r, 0);
    for (d_node* d : {lr, lp, tp})
      if (!retired(d)) d->retire(kStateRetired);
    while (constraint_node* n = i()->first_node()) n->erase();
    sys.fix(r);
    sys.fix(t);
  }
}

// A free line through two fixed points that lie on a fixed line is that
// line, read through the scaffold incidences of the fixed line; a fixed
// point of it with one free line through it alone changes nothing.
TEST_F(IncidenceRulesTest, FreeLineThroughTwoFixedPointsOfAFixedLineIsThatLine) {
  geometry_node* t = fixed(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* r1 = fixed(KSL_POINT, {0, 0});
  geometry_node* r2 = fixed(KSL_POINT, {10, 0});
  geometry_node* r3 = fixed(KSL_POINT, {20, 0});
  geometry_node* l = add(KSL_LINE, {0, 0.01}, 1.0, {1, 0.001});
  geometry_node* m = add(KSL_LINE, {20, 0}, 1.0, {0, 1});
  d_node* l1 = join(KSL_COINCIDENT, r1, l);
  d_node* l2 = join(KSL_COINCIDENT, r2, l);
  d_node* m3 = join(KSL_COINCIDENT, r3, m);
  number();
  EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()), TRUE);
  EXPECT_EQ(internal_between(l, t, KSL_COINCIDENT), 1);
  EXPECT_EQ(internal_between(m, t, KSL_COINCIDENT), 0);
  EXPECT_EQ(retired(l1) + retired(l2), 2);
  EXPECT_EQ(retired(m3), 0);
}

// A distance between the two lines keeps them apart: nothing is merged.
TEST_F(IncidenceRulesTest, LinesWithADistanceBetweenThemAreLeftAlone) {
  geometry_node* p1 = add(KSL_POINT, {0, 0});
  geometry_node* p2 = add(KSL_POINT, {10, 0});
  geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* t = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
  join(KSL_COINCIDENT, p1, l);
  join(KSL_COINCIDENT, p2, l);
  join(KSL_COINCIDENT, p1, t);
  join(KSL_COINCIDENT, p2, t);
  join(KSL_DISTANCE, l, t, 1.0);
  number();
  EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()), FALSE);
  EXPECT_EQ(internal_count(), 0);
}

// Two circles K and P with common points: three points make them one
// circle; two on one side of the line of centres are one point; two on
// opposite sides are the two crossings and stay.
TEST_F(IncidenceRulesTest, CirclesThroughCommonPoints) {
  struct Case {
    const char* name;
    vec p_centre;
    std::vector<vec> points;
    int merged_circles;
    int merged_points;
  } cases[] = {
      {"three common points", {0.001, 0}, {{5, 0}, {0, 5}, {-5, 0}}, 1, 0},
      {"two on one side", {6, 0}, {{3, 4}, {3.1, 3.9}}, 0, 1},
      {"two on opposite sides", {6, 0}, {{3, 4}, {3, -4}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 5.0);
    geometry_node* p = add(KSL_CIRCLE, c.p_centre, 5.0);
    std::vector<geometry_node*> points;
    std::vector<d_node*> on;
    for (vec v : c.points) {
      points.push_back(add(KSL_POINT, v));
      on.push_back(join(KSL_COINCIDENT, points.back(), k));
      on.push_back(join(KSL_COINCIDENT, points.back(), p));
    }
    number();
    logical acted = rule_line_circle_coincidences(&cs().geometry_list, i());
    EXPECT_EQ(acted == TRUE, c.merged_circles + c.merged_points > 0);
    EXPECT_EQ(internal_between(k, p, KSL_COINCIDENT), c.merged_circles);
    int merged = 0;
    for (size_t a = 0; a < points.size(); ++a)
      for (size_t b = a + 1; b < points.size(); ++b)
        merged += internal_between(points[a], points[b], KSL_COINCIDENT);
    EXPECT_EQ(merged, c.merged_points);
    int retired_count = 0;
    for (d_node* d : on) retired_count += retired(d);
    EXPECT_EQ(retired_count, c.merged_circles ? 3 : 2 * c.merged_points);
    for (d_node* d : on)
      if (!retired(d)) d->retire(kStateRetired);
    while (constraint_node* n = i()->first_node()) n->erase();
  }
}

// A line touching one of two circles through three common points leads
// the list and finds nothing.  Passing it by takes its rigid group out of
// the rule, not the circle it touches: the circles are still one.
TEST_F(IncidenceRulesTest, ALineTouchingACircleLeavesTheCirclesPatternsToRun) {
  const bool was = kit().walk_shortcuts;
  for (bool shortcuts : {true, false}) {
    SCOPED_TRACE(shortcuts ? "walk shortcuts" : "full walks");
    kit().walk_shortcuts = shortcuts;
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 5.0);
    geometry_node* p = add(KSL_CIRCLE, {0.001, 0}, 5.0);
    std::vector<d_node*> on;
    for (vec v : {vec{5, 0}, vec{0, 5}, vec{-5, 0}}) {
      geometry_node* s = add(KSL_POINT, v);
      on.push_back(join(KSL_COINCIDENT, s, k));
      on.push_back(join(KSL_COINCIDENT, s, p));
    }
    // The newest node leads the list.
    geometry_node* a = add(KSL_LINE, {0, -5}, 1.0, {1, 0});
    on.push_back(join(KSL_TANGENT, a, k));
    number();
    EXPECT_EQ(rule_line_circle_coincidences(&cs().geometry_list, i()), TRUE);
    EXPECT_EQ(internal_between(k, p, KSL_COINCIDENT), 1);
    EXPECT_EQ(retired_then_cleared(on), 3);
    EXPECT_FALSE(any_marked());
  }
  kit().walk_shortcuts = was;
}

}  // namespace
}  // namespace ksl
