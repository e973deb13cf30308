// Dimension constraints through sub-menu 7, run against scripts: the
// classification that chooses the distance item, the measured ends of the
// picked lines, the undo that takes back the points made for a dimension,
// the refusals, and the kinds that are not plain distances (angle vertex,
// radius and diameter, symmetric distance, chamfer).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "command_fixture.h"
#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/constraint_menu.h"
#include "paramdes/commands/dimension_constraints.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Runs scripted picks through the dimension sub-menu and checks what remains in the drawing: the
// set that holds the dimension, the points made at line ends, and the messages in the transcript.
// Elements go into `names` before a script runs, because its picks look them up there. A second
// run on the same drawing starts from whatever the first one kept, so several tests undo with
// `back`, compare dumps, then repeat the picks and keep the result. The angle vertex, the
// tolerance relation, the classification and the chamfer checks are also called directly, without
// picks.
class DimensionTest : public ConstraintCommandTest {
 protected:
  int32_t dim(const std::string& text) { return run(text, [] { return fkpd_con_dim(); }); }
  // The dimension set of a kind that holds the dimension, 0/0 for none.
  ElemPtr dim_set(const char* name, int32_t type, int32_t kind) {
    ElemPtr set{0, 0};
    C_pdu_tstpcs(&names[name], type, kind, &set);
    return set;
  }
  // The closing newline keeps a short number from matching the start of a longer one, as 16 would
  // in 163. `run` clears the transcript before the entry starts, so only the latest script is
  // searched.
  bool said(int32_t message) const {
    return transcript().find("message 6 " + std::to_string(message) + "\n") != std::string::npos;
  }
  // One character for each end of the line, start first: `p` where a point is tied to it, `-`
  // where none is. "-p" thus means a point at the end only.
  std::string ends(const ElemPtr& curve) {
    ElemPtr s{0, 0}, e{0, 0};
    pdu_line_endelms(&curve, &s, &e);
    return std::string(s.elem != 0 ? "p" : "-") + (e.elem != 0 ? "p" : "-");
  }
  ElemPtr linear(int32_t style, double x1, double y1, double x2, double y2, double at, const std::string& text = "") {
    return qvw::draft_dim_linear(style, x1, y1, x2, y2, at, text);
  }
};

TEST_F(DimensionTest, ALineAlongTheDimensionTakesBothEndsAndUndoTakesThemBack) {
  names["B"] = qvw::draft_line(0, 0, 100, 0);
  names["D"] = linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10);
  // The dump leaves out the solver's handles and status words, which change with every link and
  // solve. Two equal dumps therefore mean equal geometry and sets.
  const std::string before = unlinked_dump();
  EXPECT_EQ(dim("pick @D\npick @B 50 0\nback\nend\n"), 6);
  EXPECT_TRUE(said(163)) << transcript();
  EXPECT_TRUE(said(152)) << transcript();
  EXPECT_EQ(dim_set("D", ELEM_CONSTR_SET_3031, 1).elem, 0);
  // The missing set alone would not show that the two end points went too; the whole dump does.
  EXPECT_EQ(unlinked_dump(), before);
  // Kept: a driving distance between two new points at the line's ends.
  EXPECT_EQ(dim("pick @D\npick @B 50 0\nend\n"), 6);
  ElemPtr set = dim_set("D", ELEM_CONSTR_SET_3031, 1);
  ASSERT_NE(set.elem, 0);
  // The single pick at the middle of B supplied both ends of the distance.
  EXPECT_EQ(ends(names["B"]), "pp");
  // The dimension is in a set now: picked again it is refused.
  EXPECT_EQ(dim("pick @D\nend\n"), 6);
  EXPECT_TRUE(said(192)) << transcript();
}

TEST_F(DimensionTest, TheClassificationChoosesTheDistanceItem) {
  // The first two rows differ only in `second`, which moves the class from 0 to 1 under the same
  // prompt. The last two measure points that are not level, y 0 and 20 for the horizontal one and
  // x 0 and 20 for the vertical one. Both are class 2, and only the prompt, 165 or 166, tells them
  // apart.
  struct Case {
    const char* what;
    int32_t style;
    double y2, x2, at;
    double second;  // the dimension's second set-data value
    int32_t klass, prompt;
  } cases[] = {
      {"equal extension lines", DRAFT_DIM_HORIZONTAL, 0, 100, -10, 0, 0, 163},
      {"equal, second value set", DRAFT_DIM_HORIZONTAL, 0, 100, -10, 0.5, 1, 163},
      {"unequal, along the axis", DRAFT_DIM_HORIZONTAL, 20, 100, -10, 0, 2, 165},
      {"unequal, across the axis", DRAFT_DIM_VERTICAL, 100, 20, -10, 0, 2, 166},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElemPtr d = linear(c.style, 0, 0, c.x2, c.y2, c.at);
    ElemPtr value{};
    ASSERT_TRUE(pdu::set_member(d, 0, &value));
    // Member 0 of the dimension is its value element; this overwrites one double at offset 1
    // there, before the dimension is classified.
    ASSERT_EQ(C_mgrpl_replce(&value, 1, 1, &c.second), 0);
    double orientation[2];
    EXPECT_EQ(fkpd_dim_classify(&d, orientation), c.klass);
    names["D"] = d;
    EXPECT_EQ(dim("pick @D\nend\n"), 6);
    EXPECT_TRUE(said(c.prompt)) << transcript();
  }
}

TEST_F(DimensionTest, LinesSquareToTheDimensionMeetItAtTheirNearerEnds) {
  names["L"] = qvw::draft_line(0, 0, 0, 50);
  // R is drawn from the top down, against L, so the nearer end at y 50 is the end of L but the
  // start of R. A rule that took the same end of both lines would fail below. The picks at y 25
  // are halfway and favour neither end.
  names["R"] = qvw::draft_line(100, 50, 100, 0);
  names["D"] = linear(DRAFT_DIM_HORIZONTAL, 0, 50, 100, 50, 60);
  EXPECT_EQ(dim("pick @D\npick @L 0 25\npick @R 100 25\nend\n"), 6);
  EXPECT_TRUE(said(129)) << transcript();
  EXPECT_NE(dim_set("D", ELEM_CONSTR_SET_3031, 1).elem, 0);
  EXPECT_EQ(ends(names["L"]), "-p");
  EXPECT_EQ(ends(names["R"]), "p-");
}

TEST_F(DimensionTest, AReferenceDimensionAfterACentreLineIsRefusedAndTheLineForgotten) {
  names["C"] = qvw::draft_line(50, -20, 50, 20);
  names["B"] = qvw::draft_line(0, 0, 100, 0);
  // Apart from its text this is the dimension D of the first test, yet its set is looked for under
  // type 3032 instead of 3031.
  names["R"] = linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "(100)");
  // R is picked twice on purpose. The first pick, made while C is held, is refused and drops C;
  // the second starts afresh, and B completes it.
  EXPECT_EQ(dim("pick @C\npick @R\npick @R\npick @B 50 0\nend\n"), 6);
  EXPECT_TRUE(said(191)) << transcript();
  // The second pick was a reference distance without a centre line.
  EXPECT_NE(dim_set("R", ELEM_CONSTR_SET_3032, 1).elem, 0);
  EXPECT_TRUE(said(176)) << transcript();
}

TEST_F(DimensionTest, ASymmetricDistanceAboutACentreLine) {
  names["C"] = qvw::draft_line(50, -20, 50, 20);
  names["P"] = qvw::draft_point(20, 0);
  names["Q"] = qvw::draft_point(80, 0);
  // The points at x 20 and 80 both lie 30 from the centre line at x 50, so the drawing is already
  // symmetric when the set is made.
  names["D"] = linear(DRAFT_DIM_HORIZONTAL, 20, 0, 80, 0, -10);
  EXPECT_EQ(dim("pick @C\npick @D\npick @P\npick @Q\nend\n"), 6);
  EXPECT_TRUE(said(172)) << transcript();
  EXPECT_NE(dim_set("D", ELEM_CONSTR_SET_3031, 7).elem, 0);
}

TEST_F(DimensionTest, DiameterSubTypesMakeKindTenAndRadiusSubTypesKindSix) {
  struct Case {
    int32_t sub, kind, message;
  } cases[] = {{16, 10, 141}, {15, 6, 167}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    names["C"] = qvw::draft_circle(0, 0, 10);
    ElemPtr d = qvw::draft_dim_radial(DRAFT_DIM_DIAMETER, names["C"], 45, "");
    // Both rounds draw the same diameter dimension, so the sub-type written here is what decides
    // the kind and the prompt. It has to be changed before the pick.
    ASSERT_EQ(C_mgrpl_chgsgt(&d, c.sub), 0);
    names["D"] = d;
    EXPECT_EQ(dim("pick @D\npick @C 10 0\nend\n"), 6);
    EXPECT_TRUE(said(c.message)) << transcript();
    EXPECT_NE(dim_set("D", ELEM_CONSTR_SET_3031, c.kind).elem, 0);
  }
}

// The answer tells where the vertex came from: 1 for a point made by the call, 0 for one already
// there, -1 for none.
TEST_F(DimensionTest, TheVertexOfAnAngle) {
  ElemPtr a = qvw::draft_line(0, 0, 10, 0), b = qvw::draft_line(20, 0, 30, 0);
  ElemPtr up = qvw::draft_line(0, 5, 10, 5);
  // The picks select the ends: 9 is nearest to x 10 on `a` and 21 nearest to x 20 on `b`, which
  // puts the new point at (10 + 20) / 2 = 15.
  double at_a[2] = {9, 0}, at_b[2] = {21, 0}, at_up[2] = {5, 5};
  ElemPtr p{0, 0};
  // Collinear: a new point in the middle of the picked ends.
  EXPECT_EQ(fkpd_angle_vertex(&a, &b, at_a, at_b, &p), 1);
  double where[2] = {};
  ASSERT_EQ(C_mgqry_retrve(&p, 2, 0, where), 0);
  EXPECT_NEAR(where[0], 15, 1e-9);
  EXPECT_NEAR(where[1], 0, 1e-9);
  fkpd_angle_vertex_erase();
  EXPECT_EQ(C_mgqry_getgt(&p), 0);
  // Parallel lines apart have none.
  EXPECT_EQ(fkpd_angle_vertex(&a, &up, at_a, at_up, &p), -1);
  // Lines meeting at a vertex point use it.
  ElemPtr v = qvw::draft_point(0, 0), c = qvw::draft_line(0, 0, 0, 10), s{};
  // Only `c` is tied to `v`; `a` merely starts at the same place, and that is enough for the point
  // to be used.
  ASSERT_EQ(pdu_add_vtx(&v, &c, 0, &s), 0);
  double at_c[2] = {0, 1}, at_a0[2] = {1, 0};
  EXPECT_EQ(fkpd_angle_vertex(&a, &c, at_a0, at_c, &p), 0);
  EXPECT_EQ(p, v);
}

TEST_F(DimensionTest, AnAngleMakesItsVertexPointAndUndoErasesIt) {
  names["A"] = qvw::draft_line(0, 0, 10, 0);
  names["B"] = qvw::draft_line(0, 0, 10, 10);
  names["D"] = qvw::draft_dim_angle(names["A"], names["B"], 8, "");
  const std::string before = unlinked_dump();
  EXPECT_EQ(dim("pick @D\npick @A 5 0\npick @B 5 5\nback\nend\n"), 6);
  EXPECT_TRUE(said(168)) << transcript();
  EXPECT_TRUE(said(152)) << transcript();
  EXPECT_EQ(unlinked_dump(), before);
  EXPECT_EQ(dim("pick @D\npick @A 5 0\npick @B 5 5\nend\n"), 6);
  ElemPtr set = dim_set("D", ELEM_CONSTR_SET_3031, 5), vertex{};
  // In an angle's set, kind 5, member 4 is the vertex point.
  ASSERT_TRUE(pdu::set_member(set, 4, &vertex));
  double at[2] = {};
  ASSERT_EQ(C_mgqry_retrve(&vertex, 2, 0, at), 0);
  EXPECT_NEAR(at[0], 0, 1e-6);
  EXPECT_NEAR(at[1], 0, 1e-6);
  // Another dimension made and taken back leaves the kept vertex alone.
  names["E"] = linear(DRAFT_DIM_HORIZONTAL, 0, 0, 10, 0, -5);
  // E runs from (0,0) to (10,0), so one of its ends falls on the kept vertex. The undo may erase
  // only points made for E itself.
  EXPECT_EQ(dim("pick @E\npick @A 5 0\nback\nend\n"), 6);
  EXPECT_EQ(C_mgqry_getgt(&vertex), ELEM_POINT);
}

// Type 1 is a point (x, y), 2 a line as normal and offset, 3 a circle as centre and radius. The
// answer is 0 for lying on one another, 1 for touching and -1 for neither. For example, `r` is
// 0.995 from the centre (0, 1), within 0.01 of radius 1, so 0; the centres of `circle` and
// `inside` are 0.5 apart, which equals 1 - 0.5, so 1.
TEST_F(DimensionTest, RelationsWithinTolerances) {
  const double tol[3] = {0.01, 0.01, 0.01};
  const double p[2] = {1, 0}, q[2] = {1.005, 0}, r[2] = {0, 0.005};
  const double x_axis[3] = {0, 1, 0}, x_axis_back[3] = {0, -1, 0}, shifted[3] = {0, 1, 2};
  const double circle[3] = {0, 1, 1}, same[3] = {0.005, 1, 1}, inside[3] = {0, 1.5, 0.5};
  struct Case {
    const char* what;
    int32_t ta;
    const double* a;
    int32_t tb;
    const double* b;
    int32_t answer;
  } cases[] = {
      {"points together", 1, p, 1, q, 0},
      {"point on a line", 1, p, 2, x_axis, 0},
      {"line and point", 2, shifted, 1, p, -1},
      {"point on a circle", 1, r, 3, circle, 0},
      {"point off a circle", 1, q, 3, circle, -1},
      {"the same line both ways", 2, x_axis, 2, x_axis_back, 0},
      {"parallel lines apart", 2, x_axis, 2, shifted, -1},
      {"a line touching a circle", 2, x_axis, 3, circle, 1},
      {"circles on one another", 3, circle, 3, same, 0},
      {"circles touching inside", 3, circle, 3, inside, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fkpd_tol_relation(c.ta, c.a, c.tb, c.b, tol), c.answer);
  }
}

TEST_F(DimensionTest, AChamferWhoseEndsHaveOneNeighbourEachNeedsNoMorePicks) {
  names["H"] = qvw::draft_line(0, 0, 8, 0);
  names["K"] = qvw::draft_line(8, 0, 10, 2);
  names["V"] = qvw::draft_line(10, 2, 10, 10);
  ElemPtr p = qvw::draft_point(8, 0), q = qvw::draft_point(10, 2), s{};
  // The four vertex sets chain H, p, K, q and V together. Each end of K then leads to exactly one
  // other line, so the pick of K alone settles the chamfer.
  ASSERT_EQ(pdu_add_vtx(&p, &names["H"], 1, &s), 0);
  ASSERT_EQ(pdu_add_vtx(&p, &names["K"], 0, &s), 0);
  ASSERT_EQ(pdu_add_vtx(&q, &names["K"], 1, &s), 0);
  ASSERT_EQ(pdu_add_vtx(&q, &names["V"], 0, &s), 0);
  ElemPtr d = linear(DRAFT_DIM_ALIGNED, 8, 0, 10, 2, -3);
  ASSERT_EQ(C_mgrpl_chgsgt(&d, 11), 0);
  names["D"] = d;
  EXPECT_EQ(dim("pick @D\npick @K 9 1\nend\n"), 6);
  EXPECT_TRUE(said(174)) << transcript();
  ElemPtr set = dim_set("D", ELEM_CONSTR_SET_3031, 9);
  ASSERT_NE(set.elem, 0);
  EXPECT_EQ(fkpd_chamfer_check(&names["K"], &names["H"], &names["V"], &p, &q), 0);
  // A solve that turns it inside out (V now runs down from the chamfer)
  // takes the set back with message 91.
  FkpdDimRecord snapshot[kFkpdDimRecords] = {};
  // Taken before V is altered, since the recheck below is handed this earlier state.
  fkpd_dim_snapshot(0, &d, snapshot);
  double down[5];
  ElemPtr v_down = qvw::draft_line(10, 2, 10, -10);
  ASSERT_EQ(C_mgqry_retrve(&v_down, 5, 0, down), 0);
  // Overwriting V's five values in place keeps the element and its sets; only its far end moves,
  // from (10, 10) to (10, -10).
  ASSERT_EQ(C_mgrpl_replce(&names["V"], 5, 0, down), 0);
  // The empty script serves to clear the transcript, so message 91 can only come from this call.
  EXPECT_EQ(run("", [&] { return fkpd_dim_chamfer_recheck(&set, &d, snapshot); }), -1);
  EXPECT_TRUE(said(91)) << transcript();
  EXPECT_EQ(dim_set("D", ELEM_CONSTR_SET_3031, 9).elem, 0);
  // The corner on the chamfer's own side is no chamfer.
  ElemPtr out = qvw::draft_line(8, 0, 10, 2);
  ElemPtr h2 = qvw::draft_line(12, -4, 8, 0), v2 = qvw::draft_line(10, 2, 14, -2);
  EXPECT_EQ(fkpd_chamfer_check(&out, &h2, &v2, &p, &q), -1);
}

}  // namespace
