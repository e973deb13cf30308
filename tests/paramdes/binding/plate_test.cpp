// A plate drawn by the main program's drafting and made parametric: four
// lines on their corner points, a hole with a centre line across it, a
// width, a height and a diameter dimension.  A new width re-solves the
// drawing: the lines pass through the moved points, the dimensions follow
// the geometry, the hole and its centre line move with the right-hand
// edge; the undo puts everything back.  Pictures of the view are written
// before and after.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dependent_elements.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/dim_relayout.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/solve_views.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace binding_test {
namespace {

using PlateFlags = std::vector<int32_t>;

class PlateTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    ssrlib_host::reset();
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
    ASSERT_EQ(pdu_axis_ensure_linked(&axis), 0);
    ElemPtr along = member(axis, 2), square = member(axis, 3);
    // Corners from the lower left, counter-clockwise; the lines between.
    const double at[4][2] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    for (int i = 0; i < 4; ++i) corner[i] = qvw::draft_point(at[i][0], at[i][1]);
    for (int i = 0; i < 4; ++i) {
      const double* a = at[i];
      const double* b = at[(i + 1) % 4];
      edge[i] = qvw::draft_line(a[0], a[1], b[0], b[1]);
    }
    hole = qvw::draft_circle(60, 20, 5);
    centre_line = qvw::draft_line(52, 20, 68, 20);
    middle = qvw::draft_point(60, 20);
    width = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 60, 0, -10, "");
    height = qvw::draft_dim_linear(DRAFT_DIM_VERTICAL, 0, 0, 0, 40, -10, "");
    diameter = qvw::draft_dim_radial(DRAFT_DIM_DIAMETER, hole, 45, "");
    ASSERT_EQ(C_mgqry_update(1), 0);

    ElemPtr s{};
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(pdu_add_vtx(&corner[i], &edge[i], 0, &s), 0) << i;
      ASSERT_EQ(pdu_add_vtx(&corner[(i + 1) % 4], &edge[i], 1, &s), 0) << i;
    }
    ASSERT_EQ(pdu_add_fix(&corner[0], &s), 0);
    for (int i = 0; i < 4; ++i) {
      ElemPtr& line = i % 2 == 0 ? along : square;
      ASSERT_EQ(pdu_add_align(&edge[i], &line, pdu_dir_opposite(&edge[i], &line), &s), 0) << i;
    }
    ASSERT_EQ(pdu_add_dimk(ELEM_CONSTR_SET_3031, 3, &width, &along, &corner[0], &corner[1], nullptr, nullptr, &s), 0);
    width_set = s;
    ASSERT_EQ(pdu_add_dimk(ELEM_CONSTR_SET_3031, 4, &height, &square, &corner[0], &corner[3], nullptr, nullptr, &s),
              0);
    ASSERT_EQ(pdu_add_rad(ELEM_CONSTR_SET_3031, 10, &diameter, &hole, &s), 0);
    ASSERT_EQ(pdu_add_mid(&middle, &edge[1], &s), 0);
    ASSERT_EQ(pdu_add_conc(&hole, &middle, &s), 0);
    ASSERT_EQ(C_pdu_varyutl_set(0), 0);
    SSR_mlsr_ModelExpose(model, 1);
  }
  void TearDown() override {
    C_pdu_varyutl_set(1);
    C_pdu_mbreak();
    BindingTest::TearDown();
  }

  PlateFlags newform(int32_t mode) {
    int32_t counts[kPduSolveFlags] = {-1, -1, -1, -1, -1, -1};
    int32_t r = C_pdu_newform(mode, &width, counts);
    PlateFlags f(counts, counts + kPduSolveFlags);
    int32_t sum = 0;
    for (int32_t v : f) sum += v;
    EXPECT_EQ(r, sum);
    return f;
  }

  // A new width in the value element and the text of the width dimension.
  void write_width(double w) {
    ElemPtr value{}, text{};
    ASSERT_EQ(C_pdu_getdmem(&width, &value, &text), 0);
    ASSERT_EQ(C_mgrpl_replce(&value, 1, 0, &w), 0);
    ASSERT_EQ(C_fkgp1_strdtx(&text, w), 0);
  }

  struct DimPicture {
    std::vector<double> line, ext1, ext2;
    pdu::Pt text{};
  };
  DimPicture dim_picture(ElemPtr dim) {
    C_fkdm2_dmprim(&dim);
    DimPicture p;
    p.line = doubles(DMSPC.component[0], 5);
    if (DMSPC.component[2].elem) p.ext1 = doubles(DMSPC.component[2], 5);
    if (DMSPC.component[3].elem) p.ext2 = doubles(DMSPC.component[3], 5);
    ElemPtr t = DMSPC.component[4];
    int32_t w[4];
    C_mgqry_retrve_l(&t, 4, 3, w);
    std::memcpy(p.text.data(), w, sizeof w);
    return p;
  }

  void picture(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(TARVEX_BIN_DIR).parent_path() / "binding";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(ssrlib_host::write_svg(view, (dir / name).string(), &error)) << error;
  }

  // The line runs between the two points, in either direction (a line
  // that the solve turned round is rebuilt the other way).
  static void expect_segment(ElemPtr line, const double* p, const double* q) {
    double s[2], e[2];
    int32_t st = 1;
    ASSERT_EQ(C_mgqry_endpts(&line, s, e, nullptr, nullptr, &st), 0);
    bool forwards = std::hypot(s[0] - p[0], s[1] - p[1]) < 1e-6 && std::hypot(e[0] - q[0], e[1] - q[1]) < 1e-6;
    bool backwards = std::hypot(s[0] - q[0], s[1] - q[1]) < 1e-6 && std::hypot(e[0] - p[0], e[1] - p[1]) < 1e-6;
    EXPECT_TRUE(forwards || backwards) << "(" << s[0] << ", " << s[1] << ") - (" << e[0] << ", " << e[1] << ")";
  }

  // Where the text lies along the dimension line, as a fraction of it.
  static double text_fraction(const DimPicture& p) {
    pdu::Line l{p.line[0], p.line[1], p.line[2], p.line[3], p.line[4]};
    return (pdu::line_param(l, p.text) - l[3]) / (l[4] - l[3]);
  }

  ElemPtr axis{}, corner[4]{}, edge[4]{}, hole{}, centre_line{}, middle{}, width{}, height{}, diameter{}, width_set{};
};

const PlateFlags kPlateClean(kPduSolveFlags, 0);

TEST_F(PlateTest, ANewWidthReSolvesTheDrawing) {
  picture("plate_drawn.svg");
  EXPECT_EQ(newform(1), kPlateClean);
  expect_point(doubles(corner[2], 2).data(), 60, 40);
  expect_ends(centre_line, 52, 20, 68, 20);
  const DimPicture before = dim_picture(width);

  std::vector<std::vector<double>> geometry;
  auto snapshot = [&] {
    std::vector<std::vector<double>> g;
    for (ElemPtr p : corner) g.push_back(doubles(p, 2));
    for (ElemPtr l : edge) g.push_back(doubles(l, 5));
    g.push_back(doubles(hole, 5));
    g.push_back(doubles(centre_line, 5));
    return g;
  };
  geometry = snapshot();

  write_width(80);
  EXPECT_EQ(newform(1), kPlateClean);
  expect_point(doubles(corner[1], 2).data(), 80, 0);
  expect_point(doubles(corner[2], 2).data(), 80, 40);
  const double moved[4][2] = {{0, 0}, {80, 0}, {80, 40}, {0, 40}};
  for (int i = 0; i < 4; ++i) expect_segment(edge[i], moved[i], moved[(i + 1) % 4]);
  expect_point(doubles(hole, 2).data(), 80, 20);
  expect_ends(centre_line, 72, 20, 88, 20);

  // The width dimension follows: its second extension line stands on the
  // moved corner, its line spans the new width at the old height, and the
  // text keeps its place along the line.
  const DimPicture after = dim_picture(width);
  ASSERT_EQ(after.ext2.size(), 5u);
  pdu::Line e2{after.ext2[0], after.ext2[1], after.ext2[2], after.ext2[3], after.ext2[4]};
  pdu::Pt s2 = pdu::line_start(e2);
  EXPECT_NEAR(s2[0], 80, 1e-6);
  EXPECT_NEAR(s2[1], 0, 1e-6);
  pdu::Line dl{after.line[0], after.line[1], after.line[2], after.line[3], after.line[4]};
  pdu::Pt a = pdu::line_start(dl), b = pdu::line_end(dl);
  EXPECT_NEAR(pdu::dist(a, b), 80, 1e-6);
  EXPECT_NEAR(a[1], -10, 1e-6);
  EXPECT_NEAR(b[1], -10, 1e-6);
  EXPECT_NEAR(text_fraction(after), text_fraction(before), 0.02);
  picture("plate_wider.svg");

  // The undo puts every point, line and circle back where it stood.
  EXPECT_EQ(C_pdu_oldform(), 0);
  EXPECT_EQ(snapshot(), geometry);
}

// The width given by the parameter W follows a change of W.
TEST_F(PlateTest, AWidthGivenByAParameterFollowsIt) {
  ASSERT_EQ(C_pdu_prmadd("W", 60.0), 0);
  ElemPtr value{}, text{};
  ASSERT_EQ(C_pdu_getdmem(&width, &value, &text), 0);
  ASSERT_EQ(pdu_dimtxt_rewrite(&width, 1, 3, "W", 1, 60.0), 0);
  ASSERT_EQ(pdu_dimdisp_set(2, &width_set), 0);
  EXPECT_EQ(newform(1), kPlateClean);
  double w = 75.0;
  ASSERT_GE(C_pdu_prmval(2, "W", &w), 0);
  EXPECT_EQ(C_pdu_newdim(1), 1);
  EXPECT_EQ(newform(1), kPlateClean);
  expect_point(doubles(corner[1], 2).data(), 75, 0);
  expect_point(doubles(hole, 2).data(), 75, 20);
  std::string shown;
  C_pdu_getdmem(&width, &value, &text);
  pdu::text_read(text, &shown, nullptr);
  EXPECT_EQ(shown, "75");
  picture("plate_parameter.svg");
}

}  // namespace
}  // namespace binding_test
