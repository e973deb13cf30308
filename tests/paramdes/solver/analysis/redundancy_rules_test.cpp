// Redundant incidence and tangency rules: the one constraint that the
// others of a pattern imply is retired, and only when the whole pattern is
// there.
#include <cmath>
#include <string>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

class RedundancyRulesTest : public ksl_test::RuleGraphTest {
 protected:
  // A circle with its centre point.
  geometry_node* circle_with_centre(vec c, geometry_node** centre) {
    geometry_node* k = add(KSL_CIRCLE, c, 1.0);
    *centre = add(KSL_POINT, c);
    join(KSL_CONCENTRIC, *centre, k);
    return k;
  }

  // K touches Q and g at one point p4 of the line s through the centres of
  // K and Q (and of g too, with g_centre_on_s): the rule on the line of
  // centres retires p4 on g exactly then.  `around` (centre, place) may add
  // geometry about a centre, called after K and again after the pattern.
  template <typename Around>
  void check_shared_touching_point(bool g_centre_on_s, Around around) {
    geometry_node *ck, *cq;
    geometry_node* k = circle_with_centre({0, 0}, &ck);
    around(ck, vec{0, 0});
    geometry_node* q = circle_with_centre({2, 0}, &cq);
    geometry_node* g = add(KSL_CIRCLE, {3, 0}, 2.0);
    geometry_node* cg = add(KSL_POINT, {3, 0});
    geometry_node* s = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* p4 = add(KSL_POINT, {1, 0});
    std::vector<d_node*> all{join(KSL_CONCENTRIC, cg, g), join(KSL_TANGENT, k, q),
                             join(KSL_TANGENT, k, g),     join(KSL_COINCIDENT, ck, s),
                             join(KSL_COINCIDENT, cq, s), join(KSL_COINCIDENT, p4, k),
                             join(KSL_COINCIDENT, p4, q)};
    if (g_centre_on_s) all.push_back(join(KSL_COINCIDENT, cg, s));
    d_node* p4g = join(KSL_COINCIDENT, p4, g);
    around(ck, vec{0, 0});
    around(cg, vec{3, 0});
    number();
    rule_line_circle_chains(&cs().geometry_list);
    EXPECT_EQ(retired(p4g), g_centre_on_s);
    all.push_back(p4g);
    for (d_node* x : all)
      if (!retired(x)) x->retire(kStateRetired);
  }
};

// Two unit circles touching at P on the line M through both centres: P on
// M follows from P on both circles.
TEST_F(RedundancyRulesTest, PointOnTheLineOfCentresIsImplied) {
  for (bool on_second_circle : {true, false}) {
    SCOPED_TRACE(on_second_circle);
    geometry_node *ck, *cs_centre;
    geometry_node* k = circle_with_centre({0, 0}, &ck);
    geometry_node* s = circle_with_centre({2, 0}, &cs_centre);
    geometry_node* m = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* p = add(KSL_POINT, {1, 0});
    join(KSL_TANGENT, k, s);
    join(KSL_COINCIDENT, ck, m);
    join(KSL_COINCIDENT, cs_centre, m);
    join(KSL_COINCIDENT, p, k);
    d_node* p_on_m = join(KSL_COINCIDENT, p, m);
    if (on_second_circle) join(KSL_COINCIDENT, p, s);
    number();
    rule_point_stars(&cs().geometry_list);
    // With only two links on P the point patterns do not look at it.
    EXPECT_EQ(retired(p_on_m), on_second_circle);
    if (!retired(p_on_m)) p_on_m->retire(kStateRetired);
  }
}

// Equal circles each through the other's centre: the second incidence is
// implied, but only when their radii are tied; K may find its centre at the
// end of a chain of circles each concentric with the one before.
TEST_F(RedundancyRulesTest, EqualCirclesThroughEachOthersCentre) {
  for (int chain : {0, 5}) {
    for (bool equal : {true, false}) {
      SCOPED_TRACE(std::to_string(chain) + (equal ? " equal" : " not equal"));
      geometry_node *c, *c2;
      geometry_node* k = circle_with_centre({0, 0}, &c);
      for (int i = 0; i < chain; ++i) {
        geometry_node* next = add(KSL_CIRCLE, {0, 0}, 1.0);
        join(KSL_CONCENTRIC, k, next);
        k = next;
      }
      geometry_node* r = circle_with_centre({1, 0}, &c2);
      if (equal) join(KSL_EQUAL_RADIUS, k, r);
      d_node* c_on_r = join(KSL_COINCIDENT, c, r);
      d_node* c2_on_k = join(KSL_COINCIDENT, c2, k);
      number();
      EXPECT_EQ(rule_circle_chains(&cs().geometry_list) == TRUE, equal);
      EXPECT_EQ(retired(c_on_r) + retired(c2_on_k), equal ? 1 : 0);
      // A second run retires nothing new.
      rule_circle_chains(&cs().geometry_list);
      EXPECT_EQ(retired(c_on_r) + retired(c2_on_k), equal ? 1 : 0);
      for (d_node* d : {c_on_r, c2_on_k})
        if (!retired(d)) d->retire(kStateRetired);
    }
  }
}

// Three unit circles touching pairwise without a fourth geometry tied to
// all three: no tangency is implied.
TEST_F(RedundancyRulesTest, TangentTriangleWithoutACommonNeighbourKeepsAll) {
  {
    const bool with_inner = false;
    double h = std::sqrt(3.0);
    struct circle {
      vec c;
      double r;
      geometry_node* node;
    };
    std::vector<circle> circles{{{0, 0}, 1.0, nullptr}, {{2, 0}, 1.0, nullptr},
                                {{1, h}, 1.0, nullptr}};
    if (with_inner) circles.push_back({{1, h / 3}, 2 / h - 1, nullptr});
    for (circle& c : circles) c.node = add(KSL_CIRCLE, c.c, c.r);
    // Each tangency carries its contact point as help point on both circles.
    std::vector<d_node*> tangents;
    for (size_t a = 0; a < circles.size(); ++a) {
      for (size_t b = a + 1; b < circles.size(); ++b) {
        const circle& ca = circles[a];
        const circle& cb = circles[b];
        vec u = vec_unit(vec_sub(cb.c, ca.c));
        double sign = vec_length(vec_sub(cb.c, ca.c)) < ca.r ? -1.0 : 1.0;
        vec contact = vec_add(ca.c, vec_scale(u, sign * ca.r));
        dims.push_back(std::make_unique<ksl_test::dimension>());
        dims.back()->type = KSL_TANGENT;
        dims.back()->help[apps[apps.size() - circles.size() + a].get()] = contact;
        dims.back()->help[apps[apps.size() - circles.size() + b].get()] = contact;
        tangents.push_back(sys.add_d(dims.back().get(), ca.node, cb.node));
        ASSERT_NE(tangents.back(), nullptr);
      }
    }
    // The contacts are sought by the senses an evaluation captures first.
    for (d_node* d : tangents) {
      d->reset();
      d->capture_sense();
    }
    number();
    rule_curve_links(&cs().geometry_list);
    int count = 0;
    for (d_node* d : tangents) count += retired(d);
    EXPECT_EQ(count, with_inner ? 1 : 0);
    for (d_node* d : tangents)
      if (!retired(d)) d->retire(kStateRetired);
  }
}

// Three circles touching at one point with a fourth geometry on or
// touching all three there: one relation is implied.  The contacts of the
// three tangencies must agree on each circle, so three circles touching at
// three different points (above) never fire.
TEST_F(RedundancyRulesTest, TangentTriangleAtOneTouchingPointDropsOneTangency) {
  for (int32_t common : {int32_t(KSL_COINCIDENT), int32_t(KSL_TANGENT)}) {
    SCOPED_TRACE(common);
    size_t base = apps.size();
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
    geometry_node* q = add(KSL_CIRCLE, {2, 0}, 1.0);   // outside K
    geometry_node* r = add(KSL_CIRCLE, {3, 0}, 2.0);   // holds Q
    std::vector<d_node*> tangents;
    const int ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    geometry_node* nodes[3] = {k, q, r};
    for (const auto& e : ends) {
      dims.push_back(std::make_unique<ksl_test::dimension>());
      dims.back()->type = KSL_TANGENT;
      dims.back()->help[apps[base + e[0]].get()] = {1, 0};
      dims.back()->help[apps[base + e[1]].get()] = {1, 0};
      tangents.push_back(sys.add_d(dims.back().get(), nodes[e[0]], nodes[e[1]]));
      ASSERT_NE(tangents.back(), nullptr);
    }
    for (d_node* d : tangents) {
      d->reset();
      d->capture_sense();
    }
    // The common neighbour: the touching point, or the common tangent.
    geometry_node* p = common == KSL_COINCIDENT ? add(KSL_POINT, {1, 0})
                                                : add(KSL_LINE, {1, 0}, 1.0, {0, 1});
    std::vector<d_node*> ties;
    for (geometry_node* n : nodes) ties.push_back(join(static_cast<d_type>(common), p, n));
    number();
    rule_curve_links(&cs().geometry_list);
    // Six relations at one point leave one surplus equation; with the
    // common tangent the line itself may close the triangle, so the one
    // retired may be a tangency of the line.
    int count = 0;
    for (d_node* d : tangents) count += retired(d);
    int ties_retired = 0;
    for (d_node* d : ties) ties_retired += retired(d);
    EXPECT_EQ(count + ties_retired, 1);
    if (common == KSL_COINCIDENT) {
      EXPECT_EQ(count, 1);
    }
    for (d_node* d : tangents)
      if (!retired(d)) d->retire(kStateRetired);
    for (d_node* d : ties) d->retire(kStateRetired);
  }
}

// Two pairs of concentric equal rings: K and S (radius 1) touch the line Q,
// r and p (radius 2, concentric with K and S) touch a line q parallel to Q.
// One of the four tangencies is implied, but only when p's radius is tied
// to r's.
TEST_F(RedundancyRulesTest, ConcentricEqualRingsOnParallelTangents) {
  for (bool equal : {true, false}) {
    SCOPED_TRACE(equal);
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
    geometry_node* s = add(KSL_CIRCLE, {4, 0}, 1.0);
    geometry_node* r = add(KSL_CIRCLE, {0, 0}, 2.0);
    geometry_node* p = add(KSL_CIRCLE, {4, 0}, 2.0);
    geometry_node* line_q = add(KSL_LINE, {0, -1}, 1.0, {1, 0});
    geometry_node* line_q2 = add(KSL_LINE, {0, -2}, 1.0, {1, 0});
    std::vector<d_node*> all{join(KSL_CONCENTRIC, k, r), join(KSL_CONCENTRIC, s, p),
                             join(KSL_EQUAL_RADIUS, k, s), join(KSL_PARALLEL, line_q, line_q2)};
    if (equal) all.push_back(join(KSL_EQUAL_RADIUS, r, p));
    std::vector<d_node*> tangents{join(KSL_TANGENT, k, line_q), join(KSL_TANGENT, s, line_q),
                                  join(KSL_TANGENT, r, line_q2), join(KSL_TANGENT, p, line_q2)};
    number();
    rule_circle_chains(&cs().geometry_list);
    int count = 0;
    for (d_node* d : tangents) count += retired(d);
    EXPECT_EQ(count, equal ? 1 : 0);
    for (d_node* d : tangents)
      if (!retired(d)) d->retire(kStateRetired);
    for (d_node* d : all) d->retire(kStateRetired);
  }
}

// A row of circles touching the line Q, two of them of one radius and
// touching the parallel Q2 too: of the pair's four tangencies one is
// implied, wherever the pair stands in the row, but only when the radii are
// tied; the other circles keep theirs, whether their radius is their own or
// tied to the pair's (the whole row of one radius: a circle that touches Q
// alone has no second geometry of Q's class for a match).
TEST_F(RedundancyRulesTest, EqualPairBetweenParallelsInARowOfCircles) {
  const int kRow = 12;
  enum { kUntied, kTiedPair, kTiedRow };
  for (int at : {0, 5, kRow - 2}) {
    for (int tied : {kUntied, kTiedPair, kTiedRow}) {
      SCOPED_TRACE(testing::Message() << "pair at " << at << " tied " << tied);
      geometry_node* q = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
      geometry_node* q2 = add(KSL_LINE, {0, 2}, 1.0, {1, 0});
      std::vector<d_node*> all{join(KSL_PARALLEL, q, q2)};
      std::vector<d_node*> pair, rest;
      geometry_node* first = nullptr;
      geometry_node* last = nullptr;
      for (int i = 0; i < kRow; ++i) {
        const bool in_pair = i == at || i == at + 1;
        const double r = in_pair || tied == kTiedRow ? 1.0 : 0.3 + 0.05 * i;
        geometry_node* c = add(KSL_CIRCLE, {3.0 * i, r}, r);
        (in_pair ? pair : rest).push_back(join(KSL_TANGENT, c, q));
        if (tied == kTiedRow && last) all.push_back(join(KSL_EQUAL_RADIUS, last, c));
        last = c;
        if (!in_pair) continue;
        pair.push_back(join(KSL_TANGENT, c, q2));
        if (first && tied == kTiedPair) all.push_back(join(KSL_EQUAL_RADIUS, first, c));
        first = c;
      }
      number();
      rule_circle_chains(&cs().geometry_list);
      int count = 0;
      for (d_node* d : pair) count += retired(d);
      EXPECT_EQ(count, tied != kUntied ? 1 : 0);
      for (d_node* d : rest) EXPECT_FALSE(retired(d));
      for (auto* list : {&pair, &rest, &all})
        for (d_node* d : *list)
          if (!retired(d)) d->retire(kStateRetired);
    }
  }
}

// Rule 17 on a line through a centre q and two touching points: circles A
// (about q) and B touch at r; circles C (about q) and D (about B's centre)
// touch at u.  L through q and r is the line of centres, so u on L is
// implied; without the second touching there is nothing to retire.
TEST_F(RedundancyRulesTest, CollinearTouchingPointsOnTheLineOfCentres) {
  for (bool second_touching : {true, false}) {
    SCOPED_TRACE(second_touching);
    geometry_node* q = add(KSL_POINT, {0, 0});
    geometry_node* a = add(KSL_CIRCLE, {0, 0}, 1.0);
    geometry_node* b = add(KSL_CIRCLE, {3, 0}, 2.0);
    geometry_node* c = add(KSL_CIRCLE, {0, 0}, 5.0);
    geometry_node* d = add(KSL_CIRCLE, {3, 0}, 2.0);
    geometry_node* r = add(KSL_POINT, {1, 0});
    geometry_node* u = add(KSL_POINT, {5, 0});
    geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    std::vector<d_node*> all{join(KSL_CONCENTRIC, q, a), join(KSL_CONCENTRIC, q, c),
                             join(KSL_CONCENTRIC, b, d), join(KSL_TANGENT, a, b),
                             join(KSL_COINCIDENT, r, a), join(KSL_COINCIDENT, r, b),
                             join(KSL_COINCIDENT, u, c), join(KSL_COINCIDENT, u, d)};
    if (second_touching) all.push_back(join(KSL_TANGENT, c, d));
    d_node* lq = join(KSL_COINCIDENT, q, l);
    d_node* lr = join(KSL_COINCIDENT, r, l);
    d_node* lu = join(KSL_COINCIDENT, u, l);
    number();
    EXPECT_EQ(rule_line_circle_chains(&cs().geometry_list) == TRUE, second_touching);
    // Exactly one of the touching points loses its incidence; L keeps two.
    EXPECT_FALSE(retired(lq));
    EXPECT_EQ(retired(lr) + retired(lu), second_touching ? 1 : 0);
    EXPECT_EQ(rule_line_circle_chains(&cs().geometry_list), FALSE);
    all.insert(all.end(), {lq, lr, lu});
    for (d_node* x : all)
      if (!retired(x)) x->retire(kStateRetired);
  }
}

// A square around the unit circle: the diagonal u through the corner p4 and
// the centre passes through the opposite corner m.
// Lines of their own directions touch the circle too, before and among
// the sides: a line alone in its direction is no side.
TEST_F(RedundancyRulesTest, DiagonalOfAnInscribedParallelogram) {
  for (int others : {0, 30}) {
    for (bool through_centre : {true, false}) {
      SCOPED_TRACE(testing::Message() << through_centre << " among " << others);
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
      geometry_node* top = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
      geometry_node* bottom = add(KSL_LINE, {0, -1}, 1.0, {1, 0});
      geometry_node* right = add(KSL_LINE, {1, 0}, 1.0, {0, 1});
      geometry_node* left = add(KSL_LINE, {-1, 0}, 1.0, {0, 1});
      geometry_node* p4 = add(KSL_POINT, {1, 1});
      geometry_node* m = add(KSL_POINT, {-1, -1});
      geometry_node* u = add(KSL_LINE, {0, 0}, 1.0, {std::sqrt(0.5), std::sqrt(0.5)});
      geometry_node* c = add(KSL_POINT, {0, 0});
      all.insert(all.end(), {join(KSL_TANGENT, k, top), join(KSL_TANGENT, k, bottom)});
      other_lines(1);
      all.insert(all.end(), {join(KSL_TANGENT, k, right), join(KSL_TANGENT, k, left),
                             join(KSL_PARALLEL, top, bottom), join(KSL_PARALLEL, right, left),
                             join(KSL_COINCIDENT, p4, top), join(KSL_COINCIDENT, p4, right),
                             join(KSL_COINCIDENT, m, bottom), join(KSL_COINCIDENT, m, left),
                             join(KSL_CONCENTRIC, c, k)});
      d_node* p4u = join(KSL_COINCIDENT, p4, u);
      d_node* mu = join(KSL_COINCIDENT, m, u);
      if (through_centre) all.push_back(join(KSL_COINCIDENT, c, u));
      number();
      rule_line_circle_chains(&cs().geometry_list);
      EXPECT_EQ(retired(p4u) + retired(mu), through_centre ? 1 : 0);
      all.insert(all.end(), {p4u, mu});
      for (d_node* x : all)
        if (!retired(x)) x->retire(kStateRetired);
    }
  }
}

// K touches Q and g at one point p4 of the line s through the three
// centres: p4 on K and Q is the touching point, so p4 on g is implied.
TEST_F(RedundancyRulesTest, SharedTouchingPointOnTheLineOfCentres) {
  for (bool g_centre_on_s : {true, false}) {
    SCOPED_TRACE(g_centre_on_s);
    check_shared_touching_point(g_centre_on_s, [](geometry_node*, vec) {});
  }
}

// The patterns above found among many circles about each centre, made
// before and after them: the rules read a group that sends no link of the
// kind they look for once and pass its other members by, and the ring
// circles, read first or last, must not hide the pattern's own links.
TEST_F(RedundancyRulesTest, PatternsAmongManyRingsAboutTheirCentres) {
  constexpr int kRings = 40;
  auto rings = [&](geometry_node* centre, vec at) {
    for (int i = 0; i < kRings / 2; ++i) join(KSL_CONCENTRIC, centre, add(KSL_CIRCLE, at, 3.0 + i));
  };
  for (bool equal : {true, false}) {
    SCOPED_TRACE(equal);
    geometry_node* c = add(KSL_POINT, {0, 0});
    rings(c, {0, 0});
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
    join(KSL_CONCENTRIC, c, k);
    geometry_node* c2 = add(KSL_POINT, {1, 0});
    geometry_node* r = add(KSL_CIRCLE, {1, 0}, 1.0);
    join(KSL_CONCENTRIC, c2, r);
    if (equal) join(KSL_EQUAL_RADIUS, k, r);
    d_node* c_on_r = join(KSL_COINCIDENT, c, r);
    d_node* c2_on_k = join(KSL_COINCIDENT, c2, k);
    rings(c, {0, 0});
    rings(c2, {1, 0});
    number();
    EXPECT_EQ(rule_circle_chains(&cs().geometry_list) == TRUE, equal);
    EXPECT_EQ(retired(c_on_r) + retired(c2_on_k), equal ? 1 : 0);
    rule_circle_chains(&cs().geometry_list);
    EXPECT_EQ(retired(c_on_r) + retired(c2_on_k), equal ? 1 : 0);
    for (d_node* d : {c_on_r, c2_on_k})
      if (!retired(d)) d->retire(kStateRetired);
  }
  for (bool g_centre_on_s : {true, false}) {
    SCOPED_TRACE(g_centre_on_s);
    check_shared_touching_point(g_centre_on_s, rings);
  }
}

}  // namespace
}  // namespace ksl
