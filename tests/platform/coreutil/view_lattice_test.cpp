#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

class ViewLattice : public ModelTest {
 protected:
  // The grid of the current view as the drafting commands read it.
  struct Grid {
    ElemPtr element{};
    int32_t result[5] = {};
    int32_t definition[4] = {};
    double x[kLatticeListMax] = {}, y[kLatticeListMax] = {};
    int32_t status = -1;
  };
  Grid grid() {
    Grid g;
    C_meqry_grid(1, &g.element, g.result, g.definition, g.x, g.y, &g.status);
    return g;
  }
  static std::vector<double> map(const Grid& g, int32_t mode, double x, double y, int32_t* i, int32_t* j) {
    double p[2] = {x, y};
    EXPECT_EQ(C_geom_gridmap(mode, p, i, j, g.definition, g.x, g.y, g.result[3], g.result[4]), 0);
    return {p[0], p[1]};
  }
};

// A view has no lattice until one is made; the default and a written
// record are read back, and another view keeps its own.
TEST_F(ViewLattice, DefaultWrittenAndReadPerView) {
  LatticeRecord r{};
  int32_t status = -1;
  EXPECT_EQ(C_meqry_ltcrec(1, &r, &status), 1);
  EXPECT_EQ(grid().status, 1);
  ASSERT_EQ(C_mecrt_ltcdef(2.5, 4.0, &r, &status), 0);
  EXPECT_EQ(C_mecrt_ltcdef(1.0, 1.0, &r, &status), 2);
  LatticeRecord back{};
  ASSERT_EQ(C_meqry_ltcrec(1, &back, &status), 0);
  EXPECT_EQ(back.spacing[0], 2.5);
  EXPECT_EQ(back.spacing[1], 4.0);
  EXPECT_EQ(back.subdivision, 1);
  EXPECT_EQ(back.display, 1);
  EXPECT_EQ(back.second, 0);
  back.second = 1;
  back.count[0] = 2, back.list[0][0] = 1.0, back.list[0][1] = 3.0;
  ASSERT_EQ(C_meqry_ltcrec(2, &back, &status), 0);
  ASSERT_EQ(C_meqry_ltcrec(1, &r, &status), 0);
  EXPECT_EQ(r.second, 1);
  const Grid g = grid();
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.result[1], 1);
  EXPECT_EQ(g.result[3], 2);  // the x list
  EXPECT_EQ(g.result[4], 1);  // the regular y spacing
  EXPECT_EQ(g.x[1], 3.0);
  EXPECT_EQ(g.y[0], 4.0);
  EXPECT_EQ(g.definition[3], 2);
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const ElemPtr other = coreutil_host::make_view("V2", axis);
  ASSERT_EQ(C_mgoper_activv(&other), 0);
  EXPECT_EQ(C_meqry_ltcrec(1, &r, &status), 1);
  EXPECT_EQ(grid().status, 1);
}

// The extent: the area's corners ordered and widened to the lattice
// lines around them.
TEST_F(ViewLattice, ExtentFromCornersSpacingsAndLists) {
  struct Row {
    double origin[2], angle, spacing[2];
    int32_t nx;
    double list[3], area[4], extent[4];
  } rows[] = {
      {{0, 0}, 0, {10, 5}, 0, {}, {23, 12, -3, 1}, {-10, 0, 30, 15}},
      {{1, 1}, 0, {2, 2}, 0, {}, {1, 1, 5, 5}, {0, 0, 4, 4}},
      {{0, 0}, 0, {0, 5}, 3, {1, 2, 3}, {0, 0, 7.5, 5}, {0, 0, 9, 5}},  // lines at 0 1 3 6 7 9
      {{0, 0}, M_PI / 2, {2, 2}, 0, {}, {0, 0, 3, 5}, {0, -4, 6, 0}},  // turned: y along the lattice's x
      {{0, 0}, 0, {2, 2}, 0, {}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // no area
  };
  for (const Row& row : rows) {
    LatticeRecord r{};
    r.origin[0] = row.origin[0], r.origin[1] = row.origin[1], r.angle = row.angle;
    r.spacing[0] = row.spacing[0], r.spacing[1] = row.spacing[1];
    r.count[0] = row.nx;
    for (int k = 0; k < row.nx; ++k) r.list[0][k] = row.list[k];
    for (int k = 0; k < 4; ++k) r.area[k] = row.area[k];
    ASSERT_EQ(C_meqry_ltcext(&r), 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.extent[k], row.extent[k], 1e-12) << row.area[0] << " " << k;
  }
}

// Cell indices of a point and the point of cell indices, on a turned view
// and a turned lattice with a spacing list, whole and subdivided.
TEST_F(ViewLattice, MapsPointsToCellsAndBack) {
  const double axis[5] = {100.0, 0.0, 0.0, 1.0, 2.0};  // view x along model y, two model units a view unit
  const ElemPtr v = coreutil_host::make_view("V3", axis);
  ASSERT_EQ(C_mgoper_activv(&v), 0);
  LatticeRecord r{};
  int32_t status = -1;
  ASSERT_EQ(C_mecrt_ltcdef(1.0, 3.0, &r, &status), 0);
  r.origin[0] = 10.0, r.origin[1] = 0.0;
  r.count[0] = 2, r.list[0][0] = 1.0, r.list[0][1] = 2.0;  // x lines at 0 1 3 4 6 ...
  r.subdivision = 2;
  ASSERT_EQ(C_meqry_ltcrec(4, &r, &status), 0);
  const Grid g = grid();
  ASSERT_EQ(g.status, 0);
  struct Row {
    int32_t mode;
    double view[2];
    int32_t i, j;
    double node[2];
  } rows[] = {
      {1, {13.9, 2.0}, 3, 1, {14.0, 3.0}},
      {1, {5.4, -1.6}, -3, -1, {5.5 - 0.5, -3.0}},  // lines at -1, -3, -4 behind the origin
      {3, {13.9, 2.0}, 6, 1, {14.0, 1.5}},  // halves: 0 .5 1 2 3 3.5 4 ...
      {3, {11.6, 0.8}, 3, 1, {12.0, 1.5}},
  };
  for (const Row& row : rows) {
    double model[2];
    C_geom_t2dpt(1, axis, row.view, model);
    int32_t i = 0, j = 0;
    map(g, row.mode, model[0], model[1], &i, &j);
    EXPECT_EQ(i, row.i) << row.view[0];
    EXPECT_EQ(j, row.j) << row.view[0];
    const std::vector<double> back = map(g, row.mode + 1, 0, 0, &i, &j);
    double node[2];
    C_geom_t2dpt(2, axis, back.data(), node);
    EXPECT_NEAR(node[0], row.node[0], 1e-9) << row.view[0];
    EXPECT_NEAR(node[1], row.node[1], 1e-9) << row.view[0];
  }
  int32_t i = 0, j = 0;
  double p[2] = {0, 0};
  const int32_t bad[4] = {g.definition[0], 0, 1, 1};
  EXPECT_EQ(C_geom_gridmap(1, p, &i, &j, bad, g.x, g.y, 2, 1), 1);
  EXPECT_EQ(C_geom_gridmap(5, p, &i, &j, g.definition, g.x, g.y, 2, 1), 1);
}

TEST_F(ViewLattice, SmallCallsOfThePolylineCommand) {
  EXPECT_EQ(C_func1_sign(2.0, -0.5), -2.0);
  EXPECT_EQ(C_func1_sign(-2.0, 0.0), 2.0);
  EXPECT_EQ(C_func1_sign(-2.0, 3.0), 2.0);
  // The last point of a polyline goes; a single point stays.
  const ElemPtr pl = store(ELEM_CURVE_21, 0, {3, 0, 0, 1, 1, 2, 2});
  int32_t status = -1;
  ASSERT_EQ(C_mgers_pllast(&pl, &status), 0);
  std::vector<double> d(5);
  C_mgqry_retrve(&pl, 5, 0, d.data());
  EXPECT_EQ(d, (std::vector<double>{2, 0, 0, 1, 1}));
  EXPECT_EQ(C_mgqry_getdleng(&pl), 10);
  ASSERT_EQ(C_mgers_pllast(&pl, &status), 0);
  EXPECT_EQ(C_mgers_pllast(&pl, &status), 1);
  const ElemPtr pt = point(1, 1);
  EXPECT_EQ(C_mgers_pllast(&pt, &status), 1);
  // The whole-view redraw keeps only what the brightness mark keeps.
  const ElemPtr kept = point(2, 2);
  C_disp_bright(2, &pt);
  C_disp_bright(2, &kept);
  C_mgrpl_setbrtb(1, &kept);
  ASSERT_EQ(C_disp_redrvw(1), 0);
  constexpr int32_t kHighlighted = 0x800;
  int32_t a[kElemAttrWords], b[kElemAttrWords];
  C_mgqry_retrvh(&pt, a);
  C_mgqry_retrvh(&kept, b);
  EXPECT_EQ(a[9] & kHighlighted, 0);
  EXPECT_EQ(b[9] & kHighlighted, kHighlighted);
}

}  // namespace
