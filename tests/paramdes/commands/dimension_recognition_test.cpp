// Dimension recognition over small drawings: distance dimensions matched
// to points, to line ends and to a line's length; angles, radii,
// diameters and chamfers; a radius carried round a closed chain of equal
// fillets; values that do not match the geometry and dimensions already
// in a set passed by.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/set_data.h"
#include "recognition_fixture.h"

namespace {

class DimensionRecognitionTest : public RecognitionTest {
 protected:
  // Overwrites a double of the dimension's value member (0 the value, 1
  // the rotation of a rotated dimension).
  static void set_value(const ElemPtr& dimension, int32_t index, double v) {
    ElemPtr member{};
    ASSERT_EQ(C_meqry_getmem(&dimension, 1, 0, &member), 1);
    ASSERT_EQ(C_mgrpl_replce(&member, 1, index, &v), 0);
  }
  static ElemPtr store(int32_t type, int32_t sub, std::vector<double> d) {
    int32_t tmpl[kElemAttrWords] = {type, sub, 1}, st = 1;
    ElemPtr e{};
    EXPECT_EQ(C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st), 0);
    return e;
  }
  // A chamfer dimension: a leader from the tip on the chamfer line out to
  // its text.
  static ElemPtr chamfer_dim(double x, double y, double value, const std::string& text) {
    double p[2] = {x, y}, q[2] = {x + 20, y - 20}, rec[5];
    int32_t st = 1;
    C_geom_ptlpt(p, q, rec, &st);
    std::vector<ElemPtr> m = {store(ELEM_SET_DATA, DRAFT_ROLE_VALUE, {value, 0.0}),
                              store(ELEM_LINE, DRAFT_ROLE_DIM_LINE, {rec[0], rec[1], rec[2], rec[3], rec[4]}),
                              qvw::draft_text(q[0], q[1], text)};
    ElemPtr dim{};
    st = 1;
    EXPECT_EQ(C_mecrt_makset(ELEM_DIM_3015, 11, 3, m.data(), &dim, &st), 0);
    C_mgrpl_sho(1, &dim);
    return dim;
  }
};

TEST_F(DimensionRecognitionTest, DistancesMatchPointsLineEndsAndLengths) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    int32_t kinds;
    int32_t set_kind, sets, points, vertices;  // sets of 3031 of the kind; points and vertex sets afterwards
  } cases[] = {
      {"two points along the axis",
       [] {
         qvw::draft_point(0, 0), qvw::draft_point(100, 0);
         qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "");
       },
       0x100, 3, 1, 2, 0},
      {"two points across the axis",
       [] {
         qvw::draft_point(0, 0), qvw::draft_point(0, 40);
         qvw::draft_dim_linear(DRAFT_DIM_VERTICAL, 0, 0, 0, 40, -10, "");
       },
       0x100, 4, 1, 2, 0},
      {"two points on a slant, point to point",
       [] {
         qvw::draft_point(0, 0), qvw::draft_point(30, 40);
         qvw::draft_dim_linear(DRAFT_DIM_ALIGNED, 0, 0, 30, 40, 10, "");
       },
       0x100, 1, 1, 2, 0},
      {"extension lines of different length along the axis",
       [] {
         qvw::draft_point(0, 0), qvw::draft_point(100, 50);
         qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 50, 60, "");
       },
       0x100, 3, 1, 2, 0},
      {"a free line's length, vertex recognition on",
       [] {
         qvw::draft_line(0, 0, 100, 0);
         qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "");
       },
       0x101, 3, 1, 2, 2},
      {"a free line's length, vertex recognition off",
       [] {
         qvw::draft_line(0, 0, 100, 0);
         qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "");
       },
       0x100, 3, 0, 0, 0},
      {"a point and the end of a line across the dimension line",
       [] {
         qvw::draft_point(0, 0), qvw::draft_line(100, 0, 100, 30);
         qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "");
       },
       0x101, 3, 1, 2, 1},
      {"two parallel lines across the dimension line",
       [] {
         qvw::draft_line(0, 0, 0, 30), qvw::draft_line(100, 0, 100, 30);
         qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 30, 100, 30, 40, "");
       },
       0x101, 3, 1, 2, 2},
      {"distances off", [] {
         qvw::draft_point(0, 0), qvw::draft_point(100, 0);
         qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "");
       },
       0xE00, 3, 0, 2, 0},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    c.draw();
    ASSERT_EQ(passes(c.kinds, 0), 0);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3031, c.set_kind), c.sets);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3031), c.sets);
    EXPECT_EQ(points(), c.points);
    EXPECT_EQ(vertices(), c.vertices);
  }
}

TEST_F(DimensionRecognitionTest, AValueOffTheGeometryOrASetAlreadyMadeIsPassedBy) {
  ElemPtr p0 = qvw::draft_point(0, 0), p1 = qvw::draft_point(100, 0);
  ElemPtr dim = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "");
  set_value(dim, 0, 100.0 + 3.0 * PDTOLER.tol_dim_length);
  ASSERT_EQ(passes(0x100, 0), 0);
  EXPECT_EQ(count(ELEM_CONSTR_SET_3031), 0);
  // Nothing recognised leaves no axis set behind either.
  EXPECT_EQ(count(ELEM_CONSTR_SET_3030, kPduAxisSet), 0);
  set_value(dim, 0, 100.0 + 0.5 * PDTOLER.tol_dim_length);
  ASSERT_EQ(passes(0x100, 0), 0);
  ElemPtr set{};
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3031, 3, &p0, &p1, &set), 1);
  // A second run leaves the dimension of the set alone.
  ASSERT_EQ(passes(0x100, 0), 0);
  EXPECT_EQ(count(ELEM_CONSTR_SET_3031), 1);
}

TEST_F(DimensionRecognitionTest, AReferenceTextMakesAReferenceSet) {
  qvw::draft_point(0, 0), qvw::draft_point(100, 0);
  qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, "(100)");
  ASSERT_EQ(passes(0x100, 0), 0);
  EXPECT_EQ(count(ELEM_CONSTR_SET_3031), 0);
  EXPECT_EQ(count(ELEM_CONSTR_SET_3032, 3), 1);
}

TEST_F(DimensionRecognitionTest, DistanceClasses) {
  const double a[2] = {1, 0}, b[2] = {0, 1}, threshold = std::sin(PDTOLER.tol_dim_direction);
  struct Case {
    const char* what;
    std::function<ElemPtr()> draw;
    double rotation;
    int32_t cls;
  } cases[] = {
      {"horizontal", [] { return qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, ""); }, 0, 3},
      {"vertical", [] { return qvw::draft_dim_linear(DRAFT_DIM_VERTICAL, 0, 0, 0, 40, -10, ""); }, 0, 4},
      {"aligned on a slant", [] { return qvw::draft_dim_linear(DRAFT_DIM_ALIGNED, 0, 0, 30, 40, 10, ""); }, 0, 1},
      {"between the points", [] { return qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 30, 40, 0, ""); }, 0, 1},
      {"rotated, along the axis",
       [] { return qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 100, 0, -10, ""); }, 0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElemPtr dim = c.draw();
    if (c.rotation != 0.0) set_value(dim, 1, c.rotation);
    double s[2], p1[2], p2[2];
    EXPECT_EQ(fkpd_autodim_distclass(&dim, b, a, threshold, s, p1, p2), c.cls);
  }
}

TEST_F(DimensionRecognitionTest, AnglesMeetAtAPointOrGetOne) {
  struct Case {
    const char* what;
    bool apart;  // the lines stop short of their corner
    bool joined;  // a point at the corner holds both lines
  } cases[] = {{"lines meeting at a point", false, true}, {"lines apart", true, false}};
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    const double o = c.apart ? 10 : 0;
    ElemPtr l1 = qvw::draft_line(o, 0, 50, 0), l2 = qvw::draft_line(0.6 * o, 0.8 * o, 30, 40), s{};
    if (c.joined) {
      ElemPtr p = qvw::draft_point(0, 0);
      ASSERT_EQ(pdu_add_vtx(&p, &l1, 0, &s), 0);
      ASSERT_EQ(pdu_add_vtx(&p, &l2, 0, &s), 0);
    }
    qvw::draft_dim_angle(l1, l2, 20, "");
    ASSERT_EQ(passes(0x200, 0), 0);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3031, 5), 1);
    EXPECT_EQ(points(), 1);
  }
}

TEST_F(DimensionRecognitionTest, RadiiAndDiameters) {
  ElemPtr c1 = qvw::draft_circle(0, 0, 10), c2 = qvw::draft_circle(50, 0, 8), s{};
  qvw::draft_dim_radial(DRAFT_DIM_RADIUS, c1, 45, "");
  qvw::draft_dim_radial(DRAFT_DIM_DIAMETER, c2, 30, "");
  // An arc on the carrier of a third circle, coincident with it, holds
  // a radius already: the circle gets none of its own.
  ElemPtr c3 = qvw::draft_circle(100, 0, 5), arc = qvw::draft_arc(100, 0, 5, 0, 90), other = qvw::draft_circle(0, 40, 5);
  ElemPtr held = qvw::draft_dim_radial(DRAFT_DIM_RADIUS, other, 0, "");
  ASSERT_EQ(pdu_add_gcon(6, &c3, &arc, &s), 0);
  ASSERT_EQ(pdu_add_rad(ELEM_CONSTR_SET_3031, 6, &held, &arc, &s), 0);
  qvw::draft_dim_radial(DRAFT_DIM_RADIUS, c3, 200, "");
  ASSERT_EQ(passes(0x400, 0), 0);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3031, 6, &c1, &c1, &s), 1);
  EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3031, 10, &c2, &c2, &s), 1);
  EXPECT_EQ(count(ELEM_CONSTR_SET_3031, 6), 2);
  EXPECT_EQ(count(ELEM_CONSTR_SET_3031, 10), 1);
}

// A 3016 radius dimension whose dimension line, stored from (0, 0) to
// (100, 0), carries a data member: one of eight words holds the drawn
// extent t1 = 20, t2 = 60 in its last two doubles, so the points are
// (60, 0) on the circle and (20, 0) at its centre; a member of another
// length is not an extent and the stored line's ends (100, 0) and (0, 0)
// hold.
TEST_F(DimensionRecognitionTest, ARadiusDimensionLineTakesItsExtentFromItsDataMember) {
  struct Case {
    const char* what;
    std::vector<double> member;  // the dimension line's member 0
    double value;
    const char* text;
    int32_t near_sets, far_sets;  // radius sets on the circle about (20, 0) and on the one about (0, 0)
  } cases[] = {
      {"eight words: the extent 20..60", {0.0, 0.0, 20.0, 60.0}, 40, "R40", 1, 0},
      {"six words: the stored line", {0.0, 20.0, 60.0}, 100, "R100", 0, 1},
      {"six words, the extent's radius", {0.0, 20.0, 60.0}, 40, "R40", 0, 0},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    ElemPtr near = qvw::draft_circle(20, 0, 40), far = qvw::draft_circle(0, 0, 100), s{};
    ElemPtr data = store(ELEM_SET_DATA, 2, c.member), line{};
    int32_t st = 1;
    ASSERT_EQ(C_mecrt_makset(ELEM_LINE, DRAFT_ROLE_DIM_LINE, 1, &data, &line, &st), 0);
    double p[2] = {0, 0}, q[2] = {100, 0}, rec[5];
    ASSERT_EQ(C_geom_ptlpt(p, q, rec, &st), 0);
    ASSERT_EQ(C_mgcrt_expdata(&line, 10), 0);
    ASSERT_EQ(C_mgrpl_replce(&line, 5, 0, rec), 0);
    std::vector<ElemPtr> m = {store(ELEM_SET_DATA, DRAFT_ROLE_VALUE, {c.value, 0.0}), line,
                              qvw::draft_text(60, 5, c.text)};
    ElemPtr dim{};
    ASSERT_EQ(C_mecrt_makset(ELEM_DIM_3016, 5, 3, m.data(), &dim, &st), 0);
    C_mgrpl_sho(1, &dim);
    ASSERT_EQ(passes(0x400, 0), 0);
    EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3031, 6, &near, &near, &s), c.near_sets);
    EXPECT_EQ(pdu_cset_common(ELEM_CONSTR_SET_3031, 6, &far, &far, &s), c.far_sets);
  }
}

TEST_F(DimensionRecognitionTest, ChamfersAtASymmetricCornerOnly) {
  struct Case {
    const char* what;
    double rise;  // where the upright line starts above the corner
    const char* text;
    int32_t sets;
  } cases[] = {
      {"a symmetric corner", 10, "10", 1},
      {"a corner off-centre", 12, "11.04", 0},
      {"a reference chamfer", 10, "(10)", 0},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    qvw::draft_line(0, 0, 90, 0), qvw::draft_line(100, c.rise, 100, 50), qvw::draft_line(90, 0, 100, c.rise);
    chamfer_dim(95, c.rise / 2, std::hypot(10, c.rise) / std::sqrt(2.0), c.text);
    ASSERT_EQ(passes(0x801, 0), 0);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3031, 9), c.sets);
  }
}

TEST_F(DimensionRecognitionTest, ARadiusCarriesRoundAClosedChainOfEqualFillets) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    if (!closed) TearDown(), SetUp();
    qvw::draft_line(10, 0, 90, 0), qvw::draft_line(100, 10, 100, 40);
    qvw::draft_line(90, 50, 10, 50);
    if (closed) qvw::draft_line(0, 40, 0, 10);
    ElemPtr first = qvw::draft_arc(90, 10, 10, 270, 360);
    qvw::draft_arc(90, 40, 10, 0, 90), qvw::draft_arc(10, 40, 10, 90, 180), qvw::draft_arc(10, 10, 10, 180, 270);
    qvw::draft_dim_radial(DRAFT_DIM_RADIUS, first, 315, "");
    ASSERT_EQ(passes(0x401, 0), 0);
    EXPECT_EQ(count(ELEM_CONSTR_SET_3031, 6), closed ? 4 : 1);
  }
}

}  // namespace
