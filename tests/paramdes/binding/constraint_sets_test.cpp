// Constraint sets on a drafted drawing: creating every kind linked into
// the view's system, deleting it again, the refusals, store failures at
// every store, the queries and the selection masks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_deletion.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/selection_masks.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_systems.h"

namespace binding_test {
namespace {

// The drawing: a base line tied at both ends to the points P0 and P1,
// with the lines L1 and L2 standing on those points, two crossing lines,
// circles, loose points, a text, and a drafted dimension for every kind.
class ConstraintSetTest : public BindingTest {
 protected:
  // The order matters: the tables come first, then the link that creates the view's system, then
  // the axis set, and the vertex sets last, so that they are linked as they are made. Many
  // positions are chosen for one particular kind or refusal below, so moving an element can change
  // what a test proves.
  void SetUp() override {
    BindingTest::SetUp();
    // Table 1 holds the named parameters, which refs() reads back. Table 0 is the view's own, and
    // its first header word is the system that view_system() returns.
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
    ASSERT_NE(view_system(), 0);
    ASSERT_EQ(pdu_axis_ensure_linked(&axis), 0);
    // Member 1 of the axis set is its origin point, and members 2 and 3 are the lines along and
    // square to the axis. The axis kinds need these lines as partners.
    axis_along = member(axis, 2);
    axis_square = member(axis, 3);
    p0 = qvw::draft_point(0, 0);
    p1 = qvw::draft_point(40, 0);
    base = qvw::draft_line(0, 0, 40, 0);
    l1 = qvw::draft_line(0, 0, 0, 30);
    l2 = qvw::draft_line(40, 0, 20, 30);
    ElemPtr s{};
    // These ties are preconditions of later kinds: a mid-point set needs a line tied at its ends,
    // and a chamfer needs its lines tied to the base. The set handle is overwritten each time, as
    // only the existence of the sets counts.
    ASSERT_EQ(pdu_add_vtx(&p0, &base, 0, &s), 0);
    ASSERT_EQ(pdu_add_vtx(&p1, &base, 1, &s), 0);
    ASSERT_EQ(pdu_add_vtx(&p0, &l1, 0, &s), 0);
    ASSERT_EQ(pdu_add_vtx(&p1, &l2, 0, &s), 0);
    mid = qvw::draft_point(20, 5);
    // The two points lie half a unit apart, so a coincidence can be created between points that do
    // not yet coincide.
    q1 = qvw::draft_point(60, 0);
    q2 = qvw::draft_point(60, 0.5);
    v = qvw::draft_point(70, 0);
    lv = qvw::draft_line(70, 0, 90, 0);
    c1 = qvw::draft_circle(100, 50, 10);
    c2 = qvw::draft_circle(100, 50, 5);
    // The two lines leave (0, 60) at 45 degrees up and down, which makes them mirror images about
    // the horizontal through that point, with the point itself as apex.
    la = qvw::draft_line(0, 60, 10, 70);
    lb = qvw::draft_line(0, 60, 10, 50);
    pa = qvw::draft_point(0, 60);
    // The base line runs along y = 0, so these points mirror each other about it, as the symmetric
    // kind requires.
    s1 = qvw::draft_point(50, 10);
    s2 = qvw::draft_point(50, -10);
    t = qvw::draft_text(0, -20, "NOTE");
    d_points = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 40, 0, 0, "");
    d_horizontal = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 40, 0, -10, "");
    d_vertical = qvw::draft_dim_linear(DRAFT_DIM_VERTICAL, 50, 10, 50, -10, 60, "");
    d_angle = qvw::draft_dim_angle(base, l1, 8, "");
    d_angle8 = qvw::draft_dim_angle(la, lb, 5, "");
    d_radius = qvw::draft_dim_radial(DRAFT_DIM_RADIUS, c1, 45, "");
    d_diameter = qvw::draft_dim_radial(DRAFT_DIM_DIAMETER, c2, 30, "");
    d_chamfer = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 30, 40, 30, 40, "");
    // The tests make this same call after they draft or delete something and before they take the
    // next snapshot, so snapshots are compared in a like state.
    C_mgqry_update(1);
  }
  // The view's link to the solver is broken while the drawing still exists. A test may already
  // have broken it, so the result is not checked.
  void TearDown() override {
    C_pdu_mbreak();
    BindingTest::TearDown();
  }

  // The creations of every kind, each named, answering its result and set.
  struct Kind {
    std::string name;
    std::function<int32_t(ElemPtr*)> create;
  };
  // The lambdas capture the fixture, so the list must not outlive the test. Several kinds share
  // elements and dimensions, d_vertical serving three of them, so the loops delete one set before
  // they create the next.
  std::vector<Kind> kinds() {
    return {
        {"coincident", [this](ElemPtr* s) { return pdu_add_coin(&q1, &q2, s); }},
        {"vertex", [this](ElemPtr* s) { return pdu_add_vtx(&v, &lv, 0, s); }},
        {"concentric", [this](ElemPtr* s) { return pdu_add_conc(&c1, &c2, s); }},
        {"mid-point", [this](ElemPtr* s) { return pdu_add_mid(&mid, &base, s); }},
        {"coincident 6", [this](ElemPtr* s) { return pdu_add_gcon(6, &q1, &q2, s); }},
        {"tangent", [this](ElemPtr* s) { return pdu_add_gcon(7, &lv, &c1, s); }},
        {"parallel", [this](ElemPtr* s) { return pdu_add_gcon(8, &l1, &l2, s); }},
        {"perpendicular", [this](ElemPtr* s) { return pdu_add_gcon(9, &base, &l1, s); }},
        {"axis parallel 10", [this](ElemPtr* s) { return pdu_add_gcon(10, &l1, &axis_square, s); }},
        {"axis parallel 11", [this](ElemPtr* s) { return pdu_add_gcon(11, &base, &axis_along, s); }},
        {"direction", [this](ElemPtr* s) { return pdu_add_align(&t, &base, pdu_dir_opposite(&t, &base), s); }},
        {"fix", [this](ElemPtr* s) { return pdu_add_fix(&q1, s); }},
        {"distance 1", [this](ElemPtr* s) { return pdu_add_dim1(ELEM_CONSTR_SET_3031, &d_points, &p0, &p1, s); }},
        {"reference 1", [this](ElemPtr* s) { return pdu_add_dim1(ELEM_CONSTR_SET_3032, &d_points, &p0, &p1, s); }},
        {"distance 3", [this](ElemPtr* s) {
           return pdu_add_dimk(ELEM_CONSTR_SET_3031, 3, &d_horizontal, &axis_along, &p0, &p1, nullptr, nullptr, s);
         }},
        {"distance 2 circles", [this](ElemPtr* s) {
           // A circle stands in for a point here: the distance joins the circle c1 to the point
           // s2.
           return pdu_add_dimk(ELEM_CONSTR_SET_3031, 2, &d_vertical, &axis_square, &c1, &s2, nullptr, nullptr, s);
         }},
        {"distance 4", [this](ElemPtr* s) {
           return pdu_add_dimk(ELEM_CONSTR_SET_3032, 4, &d_vertical, &axis_square, &s1, &s2, nullptr, nullptr, s);
         }},
        {"angle", [this](ElemPtr* s) { return pdu_add_ang(ELEM_CONSTR_SET_3031, &d_angle, &base, &l1, &p0, s); }},
        {"radius", [this](ElemPtr* s) { return pdu_add_rad(ELEM_CONSTR_SET_3031, 6, &d_radius, &c1, s); }},
        {"diameter", [this](ElemPtr* s) { return pdu_add_rad(ELEM_CONSTR_SET_3031, 10, &d_diameter, &c2, s); }},
        {"symmetric", [this](ElemPtr* s) { return pdu_add_dim7(&d_vertical, &base, &s1, &s2, s); }},
        {"angle about an axis", [this](ElemPtr* s) {
           return pdu_add_ang8(&d_angle8, &axis_square, &la, &lb, &pa, s);
         }},
        {"chamfer", [this](ElemPtr* s) { return pdu_add_dim9(&d_chamfer, &base, &l1, &l2, s); }},
    };
  }

  std::string dump() { return coreutil_host::dump(model); }
  // Counts the records that carry a node, meaning those the solver has taken. A set that was only
  // stored and not linked gives 0.
  int32_t nodes_of(ElemPtr set) {
    int32_t linked = 0;
    for (int32_t n : record_nodes(set)) linked += n != 0;
    return linked;
  }
  // Returns how many driving expressions use the named parameter, which is the second of its four
  // fields.
  int32_t refs(const char* name) {
    ElemPtr table{};
    int32_t used = 0, fields[4] = {};
    C_pdu_qrycptb(1, &table, &used);
    C_pdu_rtcprm(&table, C_pdu_prmfind(name), nullptr, nullptr, nullptr, fields);
    return fields[1];
  }

  ElemPtr axis{}, axis_along{}, axis_square{};
  ElemPtr p0{}, p1{}, base{}, l1{}, l2{}, mid{}, q1{}, q2{}, v{}, lv{}, c1{}, c2{}, la{}, lb{}, pa{}, s1{}, s2{}, t{};
  ElemPtr d_points{}, d_horizontal{}, d_vertical{}, d_angle{}, d_angle8{}, d_radius{}, d_diameter{}, d_chamfer{};
};

// The whole drawing is compared as text, so a tag, mark or table entry left behind by a deletion
// shows up even though no check names it.
TEST_F(ConstraintSetTest, EveryKindLinksAndDeletingLeavesTheDrawingAsItWas) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    std::string before = dump();
    ElemPtr set{};
    ASSERT_EQ(k.create(&set), 0);
    EXPECT_EQ(C_mgqry_getpdb(&set), 1);
    EXPECT_EQ(C_mgqry_getersb(&set), 1);
    // Type and kind are read back from the set itself, because they decide whether nodes can be
    // expected at all.
    int32_t type = C_mgqry_getgt(&set), kind = C_mgqry_getsgt(&set);
    // A fix set fixes its member; a reference distance of two points has
    // nothing the solver takes.
    if (!(type == ELEM_CONSTR_SET_3030 && kind == kPduFixSet) && !(type == ELEM_CONSTR_SET_3032 && kind == 1)) {
      EXPECT_GT(nodes_of(set), 0);
    }
    EXPECT_EQ(pdu_cset_delete_linked(&set), 0);
    C_mgqry_update(1);
    EXPECT_EQ(dump(), before);
  }
}

// For every kind the refused store moves on by one until a creation gets through. A creation with
// three stores would fail with 0, 1 and 2 passing and succeed with 3, so each of its stores has
// been the refused one once.
TEST_F(ConstraintSetTest, AStoreRefusedAtAnyStoreLeavesTheDrawingAsItWas) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    std::string before = dump();
    for (int passing = 0;; ++passing) {
      SCOPED_TRACE(passing);
      // The bound ends the loop if a creation keeps failing for a reason other than the refused
      // store.
      ASSERT_LT(passing, 40);
      coreutil_host::fail_stores_after(passing, 1);
      ElemPtr set{};
      int32_t rc = k.create(&set);
      // The refusal is lifted before anything else is done, because on success it may still be
      // pending and would then hit the deletion.
      coreutil_host::fail_stores(0);
      if (rc == 0) {
        EXPECT_EQ(pdu_cset_delete_linked(&set), 0);
        C_mgqry_update(1);
        EXPECT_EQ(dump(), before);
        break;
      }
      // A refused store has its own answer, 7, and the creation must already have undone its
      // earlier stores when it returns.
      EXPECT_EQ(rc, 7);
      EXPECT_EQ(dump(), before);
    }
  }
}

// The answers differ by reason: 6 for a constraint or line end already taken, 1 for an axis set
// that exists, 5 for a line without tied ends, and 2 for members that do not suit the kind.
TEST_F(ConstraintSetTest, Refusals) {
  ElemPtr s{};
  ASSERT_EQ(pdu_add_coin(&q1, &q2, &s), 0);
  std::string before = dump();
  ElemPtr fixed{};
  // The fixed circle is there for the radius case, since a radius cannot drive a circle that is
  // fixed.
  ASSERT_EQ(pdu_add_fix(&c2, &fixed), 0);
  // Both help points, at x = 95 and x = 99, lie left of the centre at x = 100. They pick the same
  // side of the circle, so no distance is left between them.
  ElemPtr same_side = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 95, 50, 99, 50, 70, "");
  C_mgqry_update(1);
  // The snapshot is taken again because the fix set and the new dimension have changed the drawing
  // since the first one.
  before = dump();
  struct Case {
    const char* name;
    std::function<int32_t()> create;
    int32_t result;
  } cases[] = {
      {"the same coincidence twice", [&] { return pdu_add_coin(&q1, &q2, &s); }, 6},
      {"an axis set exists", [&] { return pdu_axis_ensure_linked(&s); }, 1},
      {"a circle with itself, help points on one side",
       [&] { return pdu_add_dimk(ELEM_CONSTR_SET_3031, 3, &same_side, &axis_along, &c1, &c1, nullptr, nullptr, &s); },
       2},
      {"a radius on a fixed circle", [&] { return pdu_add_rad(ELEM_CONSTR_SET_3031, 10, &d_diameter, &c2, &s); }, 2},
      {"the same line twice", [&] { return pdu_add_gcon(8, &l1, &l1, &s); }, 2},
      {"a vertex end taken", [&] { return pdu_add_vtx(&v, &base, 0, &s); }, 6},
      {"a mid-point on an untied line", [&] { return pdu_add_mid(&mid, &lv, &s); }, 5},
      {"points closer than 1e-5",
       [&] { return pdu_add_dim1(ELEM_CONSTR_SET_3031, &d_points, &p0, &p0, &s); }, 2},
      {"symmetric points on one side", [&] { return pdu_add_dim7(&d_vertical, &base, &s1, &q2, &s); }, 2},
      {"a chamfer whose line is not tied", [&] { return pdu_add_dim9(&d_chamfer, &base, &l1, &lv, &s); }, 2},
      {"fixing a circle with a radius", [&] {
         ElemPtr r{};
         // The radius is created inside the case, and it stays in the drawing. This case must
         // therefore remain last, or the snapshots of those after it would no longer match.
         EXPECT_EQ(pdu_add_rad(ELEM_CONSTR_SET_3031, 6, &d_radius, &c1, &r), 0);
         return pdu_add_fix(&c1, &s);
       }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.create(), c.result);
    // The refused fix is exempt from the comparison because its own preparation added a radius
    // set.
    if (std::string(c.name) != "fixing a circle with a radius") {
      EXPECT_EQ(dump(), before);
    }
  }
}

// The parameter is added as W and used as w, so names are matched without regard to case. The
// expression w+h fails with 8 because h is not known, and 5-w fails with 9 because 5 - 40 = -35 is
// no radius.
TEST_F(ConstraintSetTest, DrivingExpressionsCountTheirParameters) {
  ASSERT_EQ(C_pdu_prmadd("W", 40.0), 0);
  ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 40, 0, 0, "w");
  // The negative sign marks a value that comes from an expression; the distance itself is 40.
  ASSERT_TRUE(pdu::set_dim_value(d, -40.0));
  ElemPtr unknown = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 40, 0, 0, "w+h");
  ASSERT_TRUE(pdu::set_dim_value(unknown, -40.0));
  ElemPtr negative = qvw::draft_dim_radial(DRAFT_DIM_RADIUS, c1, 10, "5-w");
  ASSERT_TRUE(pdu::set_dim_value(negative, -10.0));
  C_mgqry_update(1);
  ElemPtr s{};
  EXPECT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &unknown, &p0, &p1, &s), 8);
  // The parameter w was known here, but a creation that fails must not leave a use of it counted.
  EXPECT_EQ(refs("W"), 0);
  EXPECT_EQ(pdu_add_rad(ELEM_CONSTR_SET_3031, 6, &negative, &c1, &s), 9);
  EXPECT_EQ(refs("W"), 0);
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &d, &p0, &p1, &s), 0);
  EXPECT_EQ(refs("W"), 1);
  EXPECT_EQ(pdu_dimdisp_get(&s), 1);
  EXPECT_EQ(pdu_cset_delete_linked(&s), 0);
  // Deleting the set gives its use back, which returns the count to where it began.
  EXPECT_EQ(refs("W"), 0);
}

// The point q2 is shared by both sets and q1 belongs to the first alone. After the first is
// deleted, q1 must lose its tag and mark while q2 keeps them.
TEST_F(ConstraintSetTest, DeletionKeepsWhatOtherSetsHold) {
  ElemPtr coin{}, par{};
  ASSERT_EQ(pdu_add_coin(&q1, &q2, &coin), 0);
  ASSERT_EQ(pdu_add_gcon(6, &q2, &v, &par), 0);
  ASSERT_EQ(pdu_cset_delete_linked(&coin), 0);
  EXPECT_EQ(C_pdu_qrygsb(&q1), 0);
  EXPECT_EQ(C_mgqry_getpdb(&q1), 0);
  EXPECT_EQ(C_pdu_qrygsb(&q2), 1);
  EXPECT_EQ(C_mgqry_getpdb(&q2), 1);
  EXPECT_EQ(C_mgqry_getersb(&q2), 1);
  // A vertex set used by a mid-point set stays.
  ElemPtr m{};
  ASSERT_EQ(pdu_add_mid(&mid, &base, &m), 0);
  ElemPtr vertex{};
  ASSERT_EQ(C_pdu_tstpcs(&base, ELEM_CONSTR_SET_3030, kPduVertexSet, &vertex), 1);
  C_mgqry_update(1);
  std::string before = dump();
  // The answer 5 refuses the deletion, because the mid-point set relies on the line's ends being
  // tied. The drawing must be unchanged after it.
  EXPECT_EQ(pdu_cset_delete_linked(&vertex), 5);
  EXPECT_EQ(dump(), before);
  // The two passes take the mid-point set, then the vertex sets.
  EXPECT_EQ(pdu_elm_csets_delete_linked(&base), 0);
  EXPECT_EQ(C_pdu_qrycsp(0, &base), 0);
  // A type of 0 means the element no longer exists, so the mid-point set went along with the
  // vertex sets.
  EXPECT_EQ(C_mgqry_getgt(&m), 0);
}

TEST_F(ConstraintSetTest, FreeingTheViewLeavesTheOrigin) {
  ElemPtr s{};
  ASSERT_EQ(pdu_add_mid(&mid, &base, &s), 0);
  ASSERT_EQ(pdu_add_rad(ELEM_CONSTR_SET_3031, 6, &d_radius, &c1, &s), 0);
  // The origin has to be fetched now, because its membership in the axis set is gone once the view
  // is freed.
  ElemPtr origin = member(axis, 1);
  // The solver's link is broken first, and freeing then removes the sets and tags from the
  // drawing. The axis set and its lines go too, but the origin point survives.
  ASSERT_EQ(C_pdu_mbreak(), 0);
  EXPECT_EQ(C_pdu_mfree(), 0);
  EXPECT_EQ(C_pdu_qrycsp(0, &base), 0);
  EXPECT_EQ(C_pdu_qrygsb(&base), 0);
  EXPECT_EQ(C_mgqry_getgt(&axis), 0);
  EXPECT_EQ(C_mgqry_getgt(&axis_along), 0);
  EXPECT_EQ(C_mgqry_getgt(&origin), ELEM_GEOM_2000);
}

TEST_F(ConstraintSetTest, Queries) {
  ElemPtr origin = member(axis, 1);
  // The first argument selects what is counted: with 1 the axis set is left out, with 0 it is
  // included. The base line has its two vertex sets.
  EXPECT_EQ(C_pdu_qrycsp(1, &origin), 0);
  EXPECT_EQ(C_pdu_qrycsp(0, &origin), 1);
  EXPECT_EQ(C_pdu_qrycsp(1, &base), 2);
  ElemPtr list[4];
  EXPECT_EQ(pdu_cset_list(0, &base, 4, 1, list), 1);
  // Each row is one value check. A driving radius of 0 is refused but a reference one is not, and
  // 2e-8 is large enough to pass. A full 360 degrees is refused while -359 passes. Policy 1
  // refuses a negative value and policy 2 a positive one.
  struct Val {
    int32_t policy, type, kind;
    double value;
    int32_t refused;
  } vals[] = {
      {0, 3031, 6, 0.0, 1},  {0, 3032, 6, 0.0, 0},   {0, 3031, 6, 2e-8, 0}, {0, 3031, 5, 360.0, 1},
      {0, 3031, 8, -359.0, 0}, {1, 3031, 1, -1.0, 1}, {2, 3031, 1, 1.0, 1},  {2, 3031, 1, -1.0, 0},
      {0, 3031, 7, 1e-8, 1}, {0, 3031, 2, 0.0, 0},
  };
  for (const Val& c : vals) EXPECT_EQ(C_pdu_chkdmval(c.policy, c.type, c.kind, c.value), c.refused) << c.kind;
  ElemPtr set{};
  // The answer is -4 for a dimension in no set and -2 for one held by a reference set, which is
  // then returned. An element that is no dimension gives 0.
  EXPECT_EQ(C_pdu_qrypls(&d_points, &set), -4);
  ElemPtr s{};
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3032, &d_points, &p0, &p1, &s), 0);
  EXPECT_EQ(C_pdu_qrypls(&d_points, &set), -2);
  EXPECT_EQ(set, s);
  EXPECT_EQ(pdu_dimset_find(&d_points, &set), ELEM_CONSTR_SET_3032);
  EXPECT_EQ(C_pdu_qrypls(&base, &set), 0);
  ASSERT_EQ(pdu_add_rad(ELEM_CONSTR_SET_3031, 6, &d_radius, &c1, &s), 0);
  double value = 0;
  EXPECT_EQ(pdu_elm_stepkind(&d_radius, &value), 1);
  // The value is the radius of c1, read from the dimension.
  EXPECT_EQ(value, 10.0);
  EXPECT_EQ(pdu_dim_axisdir(&d_horizontal), 0);
  EXPECT_EQ(pdu_dim_axisdir(&d_vertical), 1);
  double a[2], b[2];
  ASSERT_EQ(pdu_dim_extpts(&d_vertical, a, b), 0);
  EXPECT_EQ(a[1], 10.0);
  EXPECT_EQ(b[1], -10.0);
}

// The masks form a stack: argument 0 of C_pdu_selcnt empties it, 1 adds a level, 2 removes one and
// 9 reports the depth.
TEST_F(ConstraintSetTest, SelectionMasks) {
  EXPECT_EQ(C_pdu_selcnt(0), 0);
  EXPECT_EQ(C_pdu_selmode(), 1);
  EXPECT_EQ(C_pdu_selqry(&base), 1);
  EXPECT_EQ(C_pdu_selqry(&q1), 0);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(C_pdu_selcnt(1), i);
  // Fifteen levels are the limit. A sixteenth is refused with -1 and leaves the depth at 15, as
  // the next check shows.
  EXPECT_EQ(C_pdu_selcnt(1), -1);
  EXPECT_EQ(C_pdu_selcnt(9), 15);
  // The changed mask applies to the top level alone, so the base line can be selected again once
  // that level is removed.
  EXPECT_EQ(C_pdu_selmask(0, 1, 0), 0);
  EXPECT_EQ(C_pdu_selqry(&base), 0);
  EXPECT_EQ(C_pdu_selcnt(2), 14);
  EXPECT_EQ(C_pdu_selqry(&base), 1);
  C_pdu_selcnt(0);
  // Removing a level from an empty stack is refused with -1.
  EXPECT_EQ(C_pdu_selcnt(2), -1);
  // A dimension held by a set is a compound element; a kind-103
  // parameter set never refuses.
  ElemPtr s{};
  ASSERT_EQ(pdu_add_rad(ELEM_CONSTR_SET_3031, 6, &d_radius, &c1, &s), 0);
  // The second flag alone refuses the held dimension, and the first alone lets it through.
  EXPECT_EQ(C_pdu_pdelm(&d_radius, 1, 0, 0), 0);
  EXPECT_EQ(C_pdu_pdelm(&d_radius, 0, 1, 0), 1);
  ElemPtr params[2] = {t, q1};
  ElemPtr p103{}, p100{};
  int32_t st = 1;
  ASSERT_EQ(C_mecrt_makset(ELEM_PARAM_SET, 103, 1, &params[0], &p103, &st), 0);
  EXPECT_EQ(C_pdu_pdelm(&t, 1, 1, 1), 0);
  ASSERT_EQ(C_mecrt_makset(ELEM_PARAM_SET, 100, 1, &params[1], &p100, &st), 0);
  // The third flag covers parameter sets: q1, in a set of kind 100, is refused with that flag
  // alone and passes when it is the one left off.
  EXPECT_EQ(C_pdu_pdelm(&q1, 0, 0, 1), 1);
  EXPECT_EQ(C_pdu_pdelm(&q1, 1, 1, 0), 0);
}

}  // namespace
}  // namespace binding_test
