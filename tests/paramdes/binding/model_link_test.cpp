// Linking the model to one solver system per view and unlinking it again.
#include "paramdes/binding/model_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_handles.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/solver/ksl.h"

namespace binding_test {
namespace {

// The handle baseline is taken after the base fixture is ready, so a test that ends with
// handle_count() equal to it shows that linking and unlinking left no system or node behind.
class LinkTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    base_handles = pdu::handle_count();
  }
  // The current view's system, made with its table.
  int32_t make_system() {
    EXPECT_EQ(C_pdu_putcptb(0, 1), 0);
    EXPECT_EQ(pdu_sys_create_view(), 0);
    return view_system();
  }
  // The words become a data element placed at index 0, so the caller's members start at index 1 in
  // the finished set. The vector is taken by value because this insertion changes it.
  ElemPtr set_of_words(int32_t type, int32_t kind, const std::vector<int32_t>& words, std::vector<ElemPtr> members) {
    members.insert(members.begin(), store_words(kPduSetDataType, kPduSetDataKind, words));
    ElemPtr set{};
    int32_t st = -1;
    C_mecrt_makset(type, kind, static_cast<int32_t>(members.size()), members.data(), &set, &st);
    EXPECT_EQ(st, 0);
    return set;
  }

  int base_handles = 0;
};

// One view with its two tagged points, the fix set on a and the dimension set between a and b.
struct ViewParts {
  ElemPtr view, a, b, fix, distance;
};

// Three views are linked in one call, unlinked, linked again and unlinked, with stored words and
// the handle count checked at the end.
TEST_F(LinkTest, EveryViewGetsItsOwnSystemAndUnlinkingClearsEveryWord) {
  std::vector<ViewParts> views;
  for (const char* id : {"V1", "V2", "V3"}) {
    ViewParts v;
    // The first pass reuses the fixture's view; the later passes add new ones.
    v.view = views.empty() ? view : add_view(id, {0, 0, 1, 0, 1});
    ASSERT_EQ(C_mgoper_activv(&v.view), 0);
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
    v.a = tagged(point(0, 0));
    v.b = tagged(point(8, 1));
    ElemPtr dim = dimension(10);
    EXPECT_EQ(pdu_mkset_fix(&v.a, &v.fix), 0);
    // The points lie sqrt(65), about 8.06, apart while the dimension asks for 10, so the geometry
    // does not already satisfy the set.
    EXPECT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &dim, &v.a, &v.b, &v.distance), 0);
    views.push_back(v);
  }
  // The middle view is made current, neither the first nor the last created, so ending there
  // cannot be a by-product of the order in which views are visited.
  ASSERT_EQ(C_mgoper_activv(&views[1].view), 0);
  ASSERT_EQ(C_pdu_mlink(), 0);
  std::vector<int32_t> systems;
  for (const ViewParts& v : views) {
    ASSERT_EQ(C_mgoper_activv(&v.view), 0);
    systems.push_back(view_system());
    EXPECT_NE(systems.back(), 0);
    EXPECT_GT(pdu_tag_getnode(&v.a), 0);
    EXPECT_GT(pdu_tag_getnode(&v.b), 0);
    EXPECT_NE(record_nodes(v.distance)[0], 0);
  }
  EXPECT_NE(systems[0], systems[1]);
  EXPECT_NE(systems[1], systems[2]);
  EXPECT_NE(systems[0], systems[2]);
  // Linking ends in the view that was current, with its system selected.
  ASSERT_EQ(C_mgoper_activv(&views[1].view), 0);
  // The loop above left the last view current, hence the activation before this. Breaking and
  // linking again also shows that cleared words can be filled a second time.
  ASSERT_EQ(C_pdu_mbreak(), 0);
  ASSERT_EQ(C_pdu_mlink(), 0);
  ElemPtr current{};
  int32_t single = 0;
  C_meqry_getvdt(&single, &current);
  EXPECT_EQ(current, views[1].view);
  // Evaluation works on the selected system alone: b of the middle view gets a status, while b of
  // the first view stays unknown although it is linked too.
  pdu_ds_evaluate(0, 0);
  EXPECT_NE(tag_status(views[1].b), ksl::G_UNKNOWN);
  EXPECT_EQ(tag_status(views[0].b), ksl::G_UNKNOWN);
  EXPECT_EQ(C_pdu_mbreak(), 0);
  for (const ViewParts& v : views) {
    ASSERT_EQ(C_mgoper_activv(&v.view), 0);
    EXPECT_EQ(view_system(), 0);
    EXPECT_EQ(pdu_tag_getnode(&v.a), 0);
    EXPECT_EQ(pdu_tag_getnode(&v.b), 0);
    EXPECT_EQ(record_nodes(v.distance), std::vector<int32_t>{0});
    EXPECT_EQ(record_nodes(v.fix), std::vector<int32_t>{0});
  }
  EXPECT_EQ(pdu::handle_count(), base_handles) << "every system and node was withdrawn";
}

// Linking the axis set fixes both lines and unlinking must release them. The second round would
// expose a fix left over from the first.
TEST_F(LinkTest, AnAxisSetLinkedTwiceLeavesItsLinesFree) {
  ElemPtr origin = tagged(point(0, 0));
  ElemPtr second = tagged(line(0, -50, 0, 50)), first = tagged(line(-50, 0, 50, 0));
  ElemPtr axis{};
  ASSERT_EQ(C_pdu_crtaxis(&origin, &second, &first, &axis), 0);
  int32_t system = make_system();
  ASSERT_NE(system, 0);
  // The geometry gets its nodes before the set, whose link refers to them.
  for (ElemPtr e : {origin, second, first}) pdu_link_geom(&e);
  for (int round = 0; round < 2; ++round) {
    pdu_link_cset(&axis);
    EXPECT_EQ(tag_status(first), ksl::G_FIXED) << round;
    EXPECT_EQ(tag_status(second), ksl::G_FIXED) << round;
    EXPECT_NE(tag_status(origin), ksl::G_FIXED) << "a point origin is not fixed";
    pdu_unlink_cset(&axis);
    EXPECT_NE(tag_status(first), ksl::G_FIXED) << round;
    EXPECT_NE(tag_status(second), ksl::G_FIXED) << round;
  }
  pdu_ds_evaluate(0, 0);
  EXPECT_EQ(tag_status(first), ksl::G_UNDER_DEFINED);
  EXPECT_EQ(tag_status(second), ksl::G_UNDER_DEFINED);
  pdu_sys_delete_view();
}

// Four sets are linked together: a reference angle, a driving angle, a vertex set on text and a
// set with an untagged member. The word of each record shows whether the solver took it.
TEST_F(LinkTest, OnlyTheRecordsTheSolverTakesAreLinked) {
  ElemPtr l1 = tagged(line(0, 0, 10, 0)), l2 = tagged(line(0, 0, 0, 10)), v = tagged(point(0, 0));
  ElemPtr dim = dimension(90), reference{}, driving{};
  ASSERT_EQ(pdu_mkset_angle(ELEM_CONSTR_SET_3032, &dim, &l1, &l2, &v, 0, 0, &reference), 0);
  ASSERT_EQ(pdu_mkset_angle(ELEM_CONSTR_SET_3031, &dim, &l1, &l2, &v, 0, 0, &driving), 0);
  // A vertex set whose second member is a compound text: no geometry.
  ElemPtr t = text(0, 0, "T"), c = compound({t, text(5, 0, "U")}), p = tagged(point(1, 1)), on_text{};
  ASSERT_EQ(C_pdu_apgsb(&c), 0);
  ASSERT_EQ(pdu_mkset_vertex(&p, &c, 0, &on_text), 0);
  // A record whose member is not tagged.
  ElemPtr untagged = point(3, 3), loose{};
  ASSERT_EQ(pdu_mkset_gcon(2, &untagged, &p, &loose), 0);
  ASSERT_NE(make_system(), 0);
  for (ElemPtr e : {l1, l2, v, p, t}) pdu_link_geom(&e);
  for (ElemPtr s : {reference, driving, on_text, loose}) pdu_link_cset(&s);
  std::vector<int32_t> ref = record_nodes(reference), drv = record_nodes(driving);
  // The angle set holds three records. In the reference form only record 0, the dimension, stays
  // at zero; the driving form links all three.
  ASSERT_EQ(ref.size(), 3u);
  EXPECT_EQ(ref[0], 0) << "the reference dimension itself";
  EXPECT_NE(ref[1], 0);
  EXPECT_NE(ref[2], 0);
  for (int32_t n : drv) EXPECT_NE(n, 0);
  EXPECT_EQ(record_nodes(on_text), std::vector<int32_t>{0});
  EXPECT_EQ(record_nodes(loose), std::vector<int32_t>{0});
  for (ElemPtr s : {reference, driving}) pdu_unlink_cset(&s);
  EXPECT_EQ(record_nodes(driving), (std::vector<int32_t>{0, 0, 0}));
  pdu_sys_delete_view();
  EXPECT_EQ(pdu::handle_count(), base_handles);
}

TEST_F(LinkTest, ABrokenSetIsLinkedUpToItsBreak) {
  ElemPtr a = tagged(point(0, 0)), b = tagged(point(5, 0)), l = tagged(line(0, 0, 10, 0));
  // A coincidence record, then a group of format 2 that hides two more.
  std::vector<int32_t> words(3);
  // Each record here is a header, a node word and a member word. The first fills words 0 to 2, the
  // broken group starts at 3 and the tail at 7, so the node words checked below are 1, 4 and 8.
  pdu_sdata_sethdr(&words[0], 0, 0, 1);
  words[2] = 0x00020001;
  int32_t bad = 0;
  pdu_sdata_sethdr(&bad, 2, 0, 1);
  words.insert(words.end(), {bad, 0, 0x00030001, 0});
  int32_t tail = 0;
  pdu_sdata_sethdr(&tail, 0, 0, 1);
  words.insert(words.end(), {tail, 0, 0x00030002});
  ElemPtr set = set_of_words(ELEM_CONSTR_SET_3030, 2, words, {a, b, l});
  ASSERT_NE(make_system(), 0);
  for (ElemPtr e : {a, b, l}) pdu_link_geom(&e);
  // Pending output is written first so that it cannot end up in the captured text, which is
  // compared whole.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  pdu_link_cset(&set);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "set data broken!\n");
  std::vector<int32_t> w = sdata_words(set);
  EXPECT_NE(w[1], 0) << "the record before the break";
  EXPECT_EQ(w[4], 0) << "nothing past the break is touched";
  EXPECT_EQ(w[8], 0);
  pdu_sys_delete_view();
}

// The model walk meets this set before its point and line. Linking sets in walk order would find
// members without nodes, so geometry has to be linked first.
TEST_F(LinkTest, ASetStoredBeforeItsGeometryIsLinked) {
  // Two slots freed first, so that the set takes pointers below its
  // geometry's and the model walks it first.
  ElemPtr d1 = point(0, 0), d2 = point(0, 0);
  // Both are created while the two slots are still occupied, which leaves the lower pointers for
  // the set and its data element.
  ElemPtr p = point(2, 3), l = line(0, 0, 10, 0), set{};
  ASSERT_EQ(C_mgqry_update(1), 0);
  int32_t st = 0;
  C_mgers_erasee(&d1, &st);
  C_mgers_erasee(&d2, &st);
  ASSERT_EQ(C_mgqry_update(1), 0);
  ASSERT_EQ(pdu_mkset_vertex(&p, &l, 0, &set), 0);
  // These two checks guard the setup: without the lower pointers the test would pass without
  // trying the order it is about.
  ASSERT_LT(set.elem, p.elem);
  ASSERT_LT(member(set, 0).elem, p.elem);
  tagged(p);
  tagged(l);
  ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
  ASSERT_EQ(C_pdu_mlink(), 0);
  EXPECT_NE(record_nodes(set)[0], 0);
  // The point starts at (2, 3), 3 away from the line along y = 0, so a zero distance afterwards
  // shows that the constraint was really solved.
  pdu_ds_evaluate(0, 0);
  std::vector<double> q = doubles(p, 2), rec = doubles(l, 5);
  EXPECT_NEAR(C_geom_reldis(rec.data(), q.data()), 0.0, 1e-9) << "the point lies on the line";
  ASSERT_EQ(C_pdu_mbreak(), 0);
  EXPECT_EQ(record_nodes(set)[0], 0);
}

TEST_F(LinkTest, WordsTheTableDoesNotHoldNeverReachTheSolver) {
  ElemPtr a = tagged(point(0, 0)), b = tagged(point(5, 0)), dim = dimension(5), set{};
  ASSERT_EQ(pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &dim, &a, &b, &set), 0);
  ASSERT_NE(make_system(), 0);
  pdu_link_geom(&a);
  // This node number is kept so that it can be written back once its system is gone.
  int32_t old = pdu_tag_getnode(&a);
  // A drawing saved while linked, or forged: b's word names no node, a's
  // names a node of a system that is gone.
  ASSERT_EQ(pdu_tag_setnode(&b, 12345), 0);
  pdu_sys_delete_view();
  ASSERT_NE(make_system(), 0);
  ASSERT_EQ(pdu_tag_setnode(&a, old), 0);
  // Both members carry nonzero words, yet neither names a node of the present system, so the set's
  // record must stay at zero.
  pdu_link_cset(&set);
  EXPECT_EQ(record_nodes(set), std::vector<int32_t>{0});
  // The stale and the invented number are passed straight to the solver calls, which must ignore
  // them; the status query answers unknown and the handle count ends at its baseline.
  pdu_ds_fix(old);
  pdu_ds_erase_g(12345);
  pdu_unlink_geom(&a);
  EXPECT_EQ(pdu_ds_status_d(old), ksl::D_UNKNOWN);
  pdu_ds_evaluate(1, 12345);
  pdu_sys_delete_view();
  EXPECT_EQ(pdu::handle_count(), base_handles);
}

}  // namespace
}  // namespace binding_test
