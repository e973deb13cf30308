// The evaluation driver through the programming interface and the recording
// application: the order of the structural rules and their abort polls, the
// failure path, re-evaluation answers, undo, retired dimensions and help
// points.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "paramdes/solver/driver/evaluation_chain.h"
#include "paramdes/solver/driver/placement_queue.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

void trace_into_sequence(const char* label) { ksl_test::rec().sequence.push_back(label); }

class EvaluationDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  void TearDown() override { set_driver_trace(nullptr); }

  geometry_node* add(g_type type, vec p = {0, 0}, vec d = {1, 0}, double r = 1.0) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    apps.back()->type = type;
    apps.back()->p = p;
    apps.back()->d = d;
    apps.back()->r = r;
    return sys.add_g(apps.back().get());
  }
  ksl_test::dimension* dim(d_type type, double value = 0) {
    dims.push_back(std::make_unique<ksl_test::dimension>());
    dims.back()->type = type;
    dims.back()->value = value;
    return dims.back().get();
  }
  constraint_system& record() { return system_record(sys); }
  int reports() const {
    const auto& r = ksl_test::rec();
    return r.count("g_status") + r.count("d_status") + r.count("transform") +
           r.count("set_radius") + r.count("new_underdefined_status") +
           r.count("dimension_point_update");
  }

  std::vector<std::unique_ptr<ksl_test::geometry>> apps;
  std::vector<std::unique_ptr<ksl_test::dimension>> dims;
  dimension_system sys;  // destroyed before the application data
};

TEST_F(EvaluationDriverTest, RulesRunInTheirOrderWithAPollBeforeEach) {
  // A distance between two lines adds its implied parallel once, which runs
  // the first rules a second time.
  geometry_node* l = add(KSL_LINE, {0, 0}, {1, 0});
  geometry_node* m = add(KSL_LINE, {0, 5}, {1, 0});
  add(KSL_POINT, {3, 3});
  sys.add_d(dim(KSL_DISTANCE, 5), l, m);
  ksl_test::reset_recorder();
  set_driver_trace(trace_into_sequence);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);

  const std::vector<std::string> first_rules = {
      "rule_fixed_coincidences", "rule_same_group_dims",   "rule_duplicate_dims",
      "rule_concentric_points",  "rule_coincident_circles", "rule_symmetric_axes",
      "rule_incident_pairs",     "rule_tangent_perpendicular"};
  // The two lines (a distance and the implied parallel) and the point are
  // all placed in closed form, so no resolving pass follows the rules.
  std::vector<std::string> expected = {"Original configuration"};
  expected.insert(expected.end(), first_rules.begin(), first_rules.end());
  expected.insert(expected.end(), first_rules.begin(), first_rules.end());
  for (const char* r :
       {"rule_symmetric_triples", "rule_line_circle_coincidences", "rule_symmetric_partners",
        "rule_symmetric_perpendicular", "rule_circle_ellipse_coincidences", "rule_point_stars",
        "rule_circle_chains", "rule_curve_links", "rule_line_circle_chains", "rule_order_groups",
        "rule_symmetry_sides", "rule_direction_groups", "rule_preplace", "Pruned configuration"})
    expected.push_back(r);

  const auto& seq = ksl_test::rec().sequence;
  std::vector<std::string> labels;
  std::copy_if(seq.begin(), seq.end(), std::back_inserter(labels),
               [](const std::string& s) { return s != "abort"; });
  EXPECT_EQ(labels, expected);

  // Every rule is preceded by a poll, except those that run right after
  // another: rules 5 and 6 after rule 4, rule 18 after rule 17.
  for (size_t i = 0; i < seq.size(); ++i) {
    if (seq[i].rfind("rule_", 0) != 0) continue;
    bool follows = seq[i] == "rule_coincident_circles" || seq[i] == "rule_symmetric_axes" ||
                   seq[i] == "rule_order_groups";
    ASSERT_GT(i, 0u);
    EXPECT_EQ(seq[i - 1] == "abort", !follows) << seq[i];
  }
  // The implied parallel lives in the internal list until the next discard.
  EXPECT_EQ(record().internal_dimension_list.count(), 1);
  EXPECT_EQ(record().state, kReported);
  sys.fix(l);
  EXPECT_EQ(record().internal_dimension_list.count(), 0);
}

TEST_F(EvaluationDriverTest, AnAbortAtAnyPollLeavesEverythingUnsolvedAndReportsNothing) {
  geometry_node* l = add(KSL_LINE, {0, 0}, {1, 0});
  geometry_node* m = add(KSL_LINE, {0, 5}, {1, 0});
  geometry_node* c = add(KSL_CIRCLE, {9, 9}, {1, 0}, 2);
  d_node* d = sys.add_d(dim(KSL_DISTANCE, 5), l, m);
  r_node* r = sys.add_r(dim(KSL_RADIUS, 2), c);
  // Count the polls of a whole evaluation first.
  ksl_test::reset_recorder();
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  int polls = ksl_test::rec().count("abort");
  ASSERT_GT(polls, 20);

  for (int k : {1, 2, 5, polls / 2, polls - 2}) {
    SCOPED_TRACE(k);
    ksl_test::reset_recorder();
    ksl_test::rec().abort_from = k;
    sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
    EXPECT_EQ(ksl_test::rec().count("abort"), k);  // latched after the first TRUE
    EXPECT_EQ(reports(), 0);
    EXPECT_EQ(record().state, kNoAnalysis);
    for (geometry_node* n : {l, m, c}) EXPECT_EQ(n->state, kStateUnsolved);
    EXPECT_EQ(d->state, kStateUnsolved);
    EXPECT_EQ(r->state, kStateUnsolved);
    EXPECT_EQ(record().internal_dimension_list.count(), 0);
    EXPECT_EQ(record().geometry_list.count(), 3);
    EXPECT_TRUE(record().coupled_list.empty());
    EXPECT_TRUE(record().queue_list.empty());
    EXPECT_EQ(record().placement_queue, nullptr);
  }
}

TEST_F(EvaluationDriverTest, ReEvaluateAnswersWhetherTheAnalysisWasReused) {
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {4, 0});
  sys.add_d(dim(KSL_DISTANCE, 4), p, q);
  // Without a held analysis a full one runs.
  EXPECT_EQ(sys.re_evaluate(0, nullptr, TRUE, KSL_STANDARD_SOLVE), FALSE);
  EXPECT_EQ(record().state, kReported);
  EXPECT_EQ(sys.re_evaluate(0, nullptr, FALSE, KSL_STANDARD_SOLVE), TRUE);
  EXPECT_EQ(sys.re_evaluate(0, nullptr, TRUE, KSL_STANDARD_SOLVE), TRUE);
  geometry_node* given[] = {q};
  EXPECT_EQ(sys.re_evaluate(1, given, TRUE, KSL_STANDARD_SOLVE), TRUE);
  EXPECT_EQ(q->group_index, 0);
  EXPECT_EQ(p->group_index, -1);
  // Another solve mode discards the analysis.
  EXPECT_EQ(sys.re_evaluate(0, nullptr, FALSE, KSL_RELAXATION_SOLVE), FALSE);
  sys.evaluate(0, nullptr, KSL_RELAXATION_SOLVE);
  EXPECT_EQ(sys.re_evaluate(0, nullptr, FALSE, KSL_RELAXATION_SOLVE), TRUE);
  // After an undo the analysis is re-used as well.
  sys.undo_evaluation();
  EXPECT_EQ(record().state, kUndone);
  EXPECT_EQ(sys.re_evaluate(0, nullptr, FALSE, KSL_RELAXATION_SOLVE), TRUE);
  EXPECT_EQ(record().state, kReported);

  // A failed start answers FALSE and changes nothing more.
  ksl_test::reset_recorder();
  ksl_test::rec().abort_answer = 1;
  EXPECT_EQ(sys.re_evaluate(0, nullptr, FALSE, KSL_RELAXATION_SOLVE), FALSE);
  EXPECT_EQ(record().state, kReported);
  EXPECT_EQ(reports(), 0);
}

TEST_F(EvaluationDriverTest, UndoTwiceReturnsTheFirstSolution) {
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {4, 0});
  d_node* d = sys.add_d(dim(KSL_DISTANCE, 4), p, q);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  // The free pair is placed by its distance.
  ASSERT_EQ(sys.status_d(d), D_SOLVED);
  // The second solution: both ends fixed, the dimension not changed.
  sys.fix(p);
  sys.fix(q);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  ASSERT_EQ(sys.status_d(d), D_NOT_CHANGED);

  ksl_test::reset_recorder();
  sys.undo_evaluation();
  EXPECT_EQ(sys.status_d(d), D_SOLVED);
  ASSERT_EQ(ksl_test::rec().d_statuses.size(), 1u);
  EXPECT_EQ(ksl_test::rec().d_statuses[0].previous, D_NOT_CHANGED);
  EXPECT_EQ(ksl_test::rec().d_statuses[0].now, D_SOLVED);
  sys.undo_evaluation();
  EXPECT_EQ(sys.status_d(d), D_NOT_CHANGED);
  EXPECT_EQ(ksl_test::rec().d_statuses.size(), 2u);
  EXPECT_EQ(record().state, kReported);
}

TEST_F(EvaluationDriverTest, UndoHandsTheMotionBackAndForth) {
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {4, 0});
  sys.add_d(dim(KSL_DISTANCE, 5), p, q);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  // Stand in for a placement that moved q by (1, 2) in the real
  // configuration.
  q->geometry.config[0].set_translation({1, 2});
  ksl_test::reset_recorder();
  sys.undo_evaluation();
  sys.undo_evaluation();
  const auto& t = ksl_test::rec().transforms;
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].geometry, apps[1].get());
  EXPECT_DOUBLE_EQ(t[0].m[0][2], -1.0);
  EXPECT_DOUBLE_EQ(t[0].m[1][2], -2.0);
  EXPECT_DOUBLE_EQ(t[1].m[0][2], 1.0);
  EXPECT_DOUBLE_EQ(t[1].m[1][2], 2.0);
}

TEST_F(EvaluationDriverTest, ConstraintsOnFixedGeometryReportNotChanged) {
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {4, 0});
  geometry_node* c = add(KSL_CIRCLE, {9, 0}, {1, 0}, 2);
  geometry_node* free_point = add(KSL_POINT, {1, 1});
  d_node* fixed_pair = sys.add_d(dim(KSL_DISTANCE, 4), p, q);
  d_node* free_pair = sys.add_d(dim(KSL_DISTANCE, 4), p, free_point);
  r_node* radius = sys.add_r(dim(KSL_RADIUS, 2), c);
  for (geometry_node* n : {p, q, c}) sys.fix(n);
  ksl_test::reset_recorder();
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(sys.status_d(fixed_pair), D_NOT_CHANGED);
  EXPECT_EQ(sys.status_r(radius), D_NOT_CHANGED);
  EXPECT_EQ(sys.status_d(free_pair), D_SOLVED);  // placed by its distance
  int not_changed = 0;
  for (const auto& s : ksl_test::rec().d_statuses) not_changed += s.now == D_NOT_CHANGED;
  EXPECT_EQ(not_changed, 2);
}

TEST_F(EvaluationDriverTest, HelpPointsAreReadAndHandedBack) {
  geometry_node* p = add(KSL_POINT, {10, 0});
  geometry_node* c = add(KSL_CIRCLE, {0, 0}, {1, 0}, 2);
  ksl_test::dimension* a = dim(KSL_DISTANCE, 8);
  a->help[apps[1].get()] = {0, 2};  // on the circle, away from the point
  d_node* d = sys.add_d(a, p, c);
  ASSERT_EQ(d->record()->help_point_count(), 1);
  vec h;
  ASSERT_TRUE(d->record()->get_help_point(c->geometry, &h));
  EXPECT_DOUBLE_EQ(h.y, 2.0);

  ksl_test::reset_recorder();
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  // The help point is taken to where the dimension touches the circle and
  // handed back.
  ASSERT_EQ(ksl_test::rec().help_updates.size(), 1u);
  const auto& u = ksl_test::rec().help_updates[0];
  EXPECT_EQ(u.dimension, a);
  EXPECT_EQ(u.geometry, apps[1].get());
  EXPECT_NEAR(u.point.x, 2.0, 1e-9);
  EXPECT_NEAR(u.point.y, 0.0, 1e-9);

  // Undo gives the application its own help point back; a second undo the
  // solver's again.
  sys.undo_evaluation();
  ASSERT_EQ(ksl_test::rec().help_updates.size(), 2u);
  EXPECT_NEAR(ksl_test::rec().help_updates[1].point.y, 2.0, 1e-9);
  sys.undo_evaluation();
  ASSERT_EQ(ksl_test::rec().help_updates.size(), 3u);
  EXPECT_NEAR(ksl_test::rec().help_updates[2].point.x, 2.0, 1e-9);
}

TEST_F(EvaluationDriverTest, GivenGeometryIsIndexedAndAnchored) {
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {4, 0});
  geometry_node* r = add(KSL_POINT, {8, 0});
  sys.add_d(dim(KSL_DISTANCE, 4), p, q);
  sys.fix(p);
  geometry_node* given[] = {r, q};
  sys.evaluate(2, given, KSL_STANDARD_SOLVE);
  EXPECT_EQ(r->group_index, 0);
  EXPECT_EQ(q->group_index, 1);
  EXPECT_EQ(p->group_index, -1);
  // One record per group and pass: {q, p} and {r}.
  EXPECT_EQ(record().anchors.count(), 4);
  EXPECT_EQ(kit().mark_mask, 0u);
  // The minimum-move solve builds none and numbers levels from the given.
  sys.evaluate(2, given, KSL_MINIMUM_MOVE_SOLVE);
  EXPECT_EQ(record().anchors.count(), 0);
  EXPECT_EQ(r->level, 1);
  EXPECT_EQ(q->level, 2);
  EXPECT_EQ(p->level, -1);  // fixed
}

// Both solve modes that build anchors carry the free group back onto its
// given point: Q stays at (4, 0) and P takes the whole change, to (-1, 0).
TEST_F(EvaluationDriverTest, GivenGeometryStaysInEitherAnchoredSolveMode) {
  for (solve_mode mode : {KSL_STANDARD_SOLVE, KSL_RELAXATION_SOLVE}) {
    SCOPED_TRACE(mode);
    ksl_test::geometry pa, qa;
    qa.p = {4, 0};
    dimension_system fresh;
    geometry_node* p = fresh.add_g(&pa);
    geometry_node* q = fresh.add_g(&qa);
    fresh.add_d(dim(KSL_DISTANCE, 5), p, q);
    geometry_node* given[] = {q};
    ksl_test::reset_recorder();
    fresh.evaluate(1, given, mode);
    auto moved = [](void* g, vec at) {
      for (const auto& t : ksl_test::rec().transforms)
        if (t.geometry == g)
          at = {t.m[0][0] * at.x + t.m[0][1] * at.y + t.m[0][2],
                t.m[1][0] * at.x + t.m[1][1] * at.y + t.m[1][2]};
      return at;
    };
    vec pm = moved(&pa, {0, 0}), qm = moved(&qa, {4, 0});
    EXPECT_NEAR(pm.x, -1.0, 1e-9);
    EXPECT_NEAR(pm.y, 0.0, 1e-9);
    EXPECT_NEAR(qm.x, 4.0, 1e-9);
    EXPECT_NEAR(qm.y, 0.0, 1e-9);
  }
}

TEST_F(EvaluationDriverTest, TwoEvaluationsReportTheSameAndPerturbOnlyTheGenericConfiguration) {
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {4, 0});
  geometry_node* l = add(KSL_LINE, {0, 1}, {0, 1});
  geometry_node* r = add(KSL_POINT, {1, 5});
  sys.add_d(dim(KSL_DISTANCE, 4), p, q);
  sys.add_d(dim(KSL_DISTANCE, 1), r, l);
  sys.fix(l);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  // Every dimension holds as drawn: the real configuration is untouched.
  // In the generic configuration the free geometry is perturbed and placed
  // again; the fixed line stays.
  transform_record first_q = q->geometry.config[1];
  EXPECT_FALSE(first_q.is_identity());
  EXPECT_TRUE(q->geometry.config[0].is_identity());
  EXPECT_TRUE(r->geometry.config[0].is_identity());
  EXPECT_TRUE(l->geometry.config[1].is_identity());
  ksl_test::reset_recorder();
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(reports(), 0);  // nothing changed
  EXPECT_DOUBLE_EQ(q->geometry.config[1].tx, first_q.tx);
  EXPECT_DOUBLE_EQ(q->geometry.config[1].c, first_q.c);
}


TEST_F(EvaluationDriverTest, NodesReadyThroughFreeGeometryWaitInThePlacementQueue) {
  // A point tied only to another free point is ready but not reducible at
  // once: it is queued, which gives it the weight of its one link, rather
  // than reduced straight away in list order.
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {4, 0});
  sys.add_d(dim(KSL_DISTANCE, 4), p, q);
  ASSERT_EQ(p->placement_weight, 0.0);
  ASSERT_EQ(q->placement_weight, 0.0);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(std::max(p->placement_weight, q->placement_weight), 2.0);
  EXPECT_EQ(p->status, G_UNDER_DEFINED);
  EXPECT_EQ(q->status, G_UNDER_DEFINED);
}

TEST_F(EvaluationDriverTest, ThePlacementQueueBreaksTiesByPositionAndSkipsNodesThatLeft) {
  // In the standard solve the larger weight comes first; within the angular
  // resolution the weights tie and the larger x, then the earlier node.
  geometry_node* a = add(KSL_POINT, {1, 0});
  geometry_node* b = add(KSL_POINT, {3, 0});
  geometry_node* c = add(KSL_POINT, {2, 0});
  geometry_node* d = add(KSL_POINT, {3, 0});
  geometry_node* heavy = add(KSL_POINT, {0, 0});
  geometry_node* gone = add(KSL_POINT, {5, 0});
  constraint_system& s = record();
  s.mode = KSL_STANDARD_SOLVE;
  s.placement_queue = new_placement_queue(s);
  for (geometry_node* n : {a, b, c, d, heavy, gone}) {
    queue_push(s, n, n == heavy ? 2.0 : 1.0 + (n == c ? 1e-12 : 0.0));
    n->move_to_list(&s.queue_list);
  }
  gone->move_to_list(&s.geometry_list);
  std::vector<geometry_node*> popped;
  while (geometry_node* n = queue_pop(s)) {
    popped.push_back(n);
    n->move_to_list(&s.geometry_list);
  }
  EXPECT_EQ(popped, (std::vector<geometry_node*>{heavy, b, d, c, a}));
  EXPECT_EQ(s.placement_queue->count(), 0);
}

TEST_F(EvaluationDriverTest, AQueuedGeometryThatMovesIsCaughtWhereAssertionsAreOn) {
#ifdef NDEBUG
  GTEST_SKIP() << "the invariants are compiled out with NDEBUG";
#else
  // The queue orders ties by the positions read when the nodes were
  // queued; a geometry moved while it waits would be ordered where it was.
  geometry_node* a = add(KSL_POINT, {1, 0});
  geometry_node* b = add(KSL_POINT, {2, 0});
  constraint_system& s = record();
  s.placement_queue = new_placement_queue(s);
  queue_push(s, a, 1.0);
  queue_push(s, b, 1.0);
  apps[1]->p = {4, 0};  // b, at the root
  EXPECT_DEATH(queue_push(s, add(KSL_POINT, {3, 0}), 1.0), "keeps its position key");
#endif
}

// What the application sees of one evaluation: every rule the driver names
// and every poll, in order, then the callbacks with their arguments.
struct evaluation_seen {
  std::vector<std::string> sequence;
  std::map<std::string, int> calls;
  std::vector<std::vector<double>> transforms;
  std::vector<std::tuple<int, int, void*>> statuses;
  bool operator==(const evaluation_seen&) const = default;
};

struct drawing_case {
  const char* name;
  std::vector<ksl_test::geometry> geometry;
  // Type, value and the two geometries (second -1: a radius) of each.
  std::vector<std::tuple<d_type, double, int, int>> dimensions;
  int fixed;  // -1: nothing fixed
};

// With a set (its index), the geometries after it are its members.
evaluation_seen evaluate_drawing(drawing_case& w, std::vector<ksl_test::dimension>& dims,
                                 bool shortcuts, int set = -1) {
  ksl_test::reset_kit();
  kit().walk_shortcuts = shortcuts;
  dimension_system s;
  std::vector<geometry_node*> nodes;
  for (ksl_test::geometry& g : w.geometry) nodes.push_back(s.add_g(&g));
  for (size_t k = set + 1; set >= 0 && k < nodes.size(); ++k)
    nodes[k]->move_to_list(nodes[set]->members());
  for (size_t k = 0; k < w.dimensions.size(); ++k) {
    auto [type, value, a, b] = w.dimensions[k];
    dims[k] = ksl_test::dimension_of(type, value);
    if (b < 0)
      s.add_r(&dims[k], nodes[a]);
    else
      s.add_d(&dims[k], nodes[a], nodes[b]);
  }
  if (w.fixed >= 0) s.fix(nodes[w.fixed]);
  set_driver_trace(trace_into_sequence);
  s.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  set_driver_trace(nullptr);
  kit().walk_shortcuts = true;

  const ksl_test::recorder& r = ksl_test::rec();
  evaluation_seen seen{r.sequence, r.calls, {}, {}};
  for (const ksl_test::transform_call& t : r.transforms)
    seen.transforms.push_back({&t.m[0][0], &t.m[0][0] + 9});
  for (const auto* list : {&r.g_statuses, &r.d_statuses, &r.underdefined})
    for (const ksl_test::status_call& c : *list)
      seen.statuses.emplace_back(c.previous, c.now, c.handle);
  return seen;
}

TEST_F(EvaluationDriverTest, RulesADrawingCannotFeedAreSkippedKeepingTheirPolls) {
  // Rules that act only on circles, curves, symmetries or tangencies are
  // skipped on a drawing without them, and the duplicate rule where no two
  // dimensions of its kinds join the same parts; the application sees
  // exactly what it sees when every rule runs, polls included.
  auto at = [](g_type type, vec p, vec d = {1, 0}, double r = 1.0) {
    ksl_test::geometry g;
    g.type = type;
    g.p = p;
    g.d = d;
    g.r = r;
    return g;
  };
  drawing_case cases[] = {
      {"lines and a point",
       {at(KSL_LINE, {0, 0}), at(KSL_LINE, {0, 5}, {1, 0.01}), at(KSL_POINT, {3, 0.2}),
        at(KSL_LINE, {1, 0}, {0.02, 1})},
       {{KSL_DISTANCE, 5, 0, 1}, {KSL_COINCIDENT, 0, 0, 2}, {KSL_COINCIDENT, 0, 3, 2},
        {KSL_PERPENDICULAR, 0, 0, 3}},
       0},
      {"a circle touching two lines",
       {at(KSL_LINE, {0, 0}), at(KSL_CIRCLE, {2, 2.2}, {1, 0}, 2),
        at(KSL_LINE, {0, 4.1}, {1, 0.01})},
       {{KSL_TANGENT, 0, 0, 1}, {KSL_TANGENT, 0, 1, 2}, {KSL_RADIUS, 2, 1, -1}},
       0},
      {"a point on two concentric circles",
       {at(KSL_CIRCLE, {0, 0}, {1, 0}, 3), at(KSL_CIRCLE, {0.1, 0}, {1, 0}, 3.2),
        at(KSL_POINT, {3, 0.1})},
       {{KSL_CONCENTRIC, 0, 0, 1}, {KSL_COINCIDENT, 0, 2, 0}, {KSL_COINCIDENT, 0, 2, 1}},
       0},
      {"a point on an ellipse",
       {at(KSL_ELLIPSE, {0, 0}, {1, 0}, 4), at(KSL_POINT, {4.1, 0}), at(KSL_LINE, {0, 0})},
       {{KSL_COINCIDENT, 0, 1, 0}, {KSL_COINCIDENT, 0, 1, 2}},
       2},
      // The second point's coincidence repeats the first's between the same
      // two rigid parts, written from the other end.
      {"two coincident points each on an upright",
       {at(KSL_LINE, {0, 0}), at(KSL_POINT, {1, 0.1}), at(KSL_POINT, {1.05, 0.1}),
        at(KSL_LINE, {1, 0}, {0.02, 1})},
       {{KSL_COINCIDENT, 0, 1, 2}, {KSL_COINCIDENT, 0, 1, 3}, {KSL_COINCIDENT, 0, 3, 2},
        {KSL_PERPENDICULAR, 0, 0, 3}, {KSL_DISTANCE, 2, 0, 1}},
       0},
      // Directions and positions of several classes, drawn interleaved: the
      // geometry list is ordered by class before the placement, directly
      // where no tangency is drawn and through the bucket table where every
      // rule runs, and the placement's calls follow that order.
      {"uprights, a top and points drawn out of class order",
       {at(KSL_LINE, {0, 0}), at(KSL_POINT, {3, 0.1}), at(KSL_LINE, {1, 0}, {0.02, 1}),
        at(KSL_POINT, {1.1, 4}), at(KSL_LINE, {6, 0}, {0.01, 1}), at(KSL_LINE, {0, 5}, {1, 0.02}),
        at(KSL_POINT, {6.2, 5.1})},
       {{KSL_COINCIDENT, 0, 1, 0}, {KSL_PERPENDICULAR, 0, 0, 2}, {KSL_PARALLEL, 0, 2, 4},
        {KSL_DISTANCE, 5, 2, 4}, {KSL_COINCIDENT, 0, 3, 2}, {KSL_PARALLEL, 0, 0, 5},
        {KSL_DISTANCE, 5, 0, 5}, {KSL_COINCIDENT, 0, 6, 4}, {KSL_COINCIDENT, 0, 6, 5},
        {KSL_DISTANCE, 2, 1, 2}},
       0},
  };
  for (drawing_case& w : cases) {
    SCOPED_TRACE(w.name);
    std::vector<ksl_test::dimension> dims(w.dimensions.size());
    evaluation_seen spared = evaluate_drawing(w, dims, true);
    evaluation_seen walked = evaluate_drawing(w, dims, false);
    EXPECT_GT(std::count(spared.sequence.begin(), spared.sequence.end(), "abort"), 20);
    EXPECT_TRUE(spared == walked);
    EXPECT_EQ(spared.sequence, walked.sequence);
  }
}

TEST_F(EvaluationDriverTest, SetsAndTheirMembersSeeTheSameWhereWalksAreJoined) {
  // The set up, the placement and the report join walks over the nodes and
  // over the members of sets, and walk only the internal nodes and the sets
  // when merging statuses: the application sees what it sees with every
  // walk made, where a set's status is passed on to its members and to the
  // members' copies.
  auto at = [](g_type type, vec p, vec d = {1, 0}) {
    ksl_test::geometry g;
    g.type = type;
    g.p = p;
    g.d = d;
    return g;
  };
  // A line, a point, then the set: two points and a line.
  std::vector<ksl_test::geometry> drawing = {
      at(KSL_LINE, {0, 0}),   at(KSL_POINT, {1, 3.1}), at(KSL_SET, {0, 0}),
      at(KSL_POINT, {2, 0.1}), at(KSL_POINT, {5, 1}),   at(KSL_LINE, {2, 0.1}, {1, 0.02})};
  drawing_case cases[] = {
      {"a member point both on the line and off it", drawing,
       {{KSL_COINCIDENT, 0, 3, 0}, {KSL_DISTANCE, 2, 3, 0}, {KSL_DISTANCE, 5, 4, 1}}, 0},
      {"a set held by a member and over defined", drawing,
       {{KSL_COINCIDENT, 0, 3, 0}, {KSL_PARALLEL, 0, 5, 0}, {KSL_PERPENDICULAR, 0, 5, 0},
        {KSL_DISTANCE, 5, 4, 1}},
       4},
      {"two members at one from a fixed point and from each other", drawing,
       {{KSL_DISTANCE, 1, 3, 1}, {KSL_DISTANCE, 1, 4, 1}, {KSL_DISTANCE, 1, 3, 4}}, 1},
  };
  for (drawing_case& w : cases) {
    SCOPED_TRACE(w.name);
    std::vector<ksl_test::dimension> dims(w.dimensions.size());
    evaluation_seen spared = evaluate_drawing(w, dims, true, 2);
    evaluation_seen walked = evaluate_drawing(w, dims, false, 2);
    EXPECT_FALSE(spared.statuses.empty());
    EXPECT_TRUE(spared == walked);
  }
}

}  // namespace
}  // namespace ksl
